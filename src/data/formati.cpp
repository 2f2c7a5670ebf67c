/*
 * Builds and keeps the pairs of display and edit masks used for numbers, one pair per kind, and
 * works out decimals from them. The masks are the only stored state: a decimal count is written
 * into both masks by `SetDecimali` and counted back from the display mask by `GetDecimali`. The
 * free functions overwrite the defaults set by the constructor, in the table passed to them or,
 * without one, in the table shared through `Formati()`.
 */
#include "data/formati.h"

#include "base/errori.h"

namespace
{

// Counts the digit placeholders after the decimal point of the positive section only: the
// negative and zero sections, quoted literals and the exponent are no decimals of the number.
int ContaDecimali(const QString &maschera)
{
    // A null character means outside a quoted literal; otherwise it holds the quote that must
    // close it, so a `'` inside `"..."` ends nothing. Traced: `#,##0.00#;-0.000` gives 3, since
    // the scan stops at the semicolon, and `0.00E+00` gives 2.
    QChar virgolette;
    bool dopoPunto = false;
    int n = 0;
    for (qsizetype i = 0; i < maschera.size(); ++i) {
        const QChar c = maschera[i];
        if (!virgolette.isNull()) {
            if (c == virgolette)
                virgolette = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            virgolette = c;
            continue;
        }
        if (c == u';')
            break;
        if (!dopoPunto) {
            dopoPunto = c == u'.';
            continue;
        }
        if ((c == u'E' || c == u'e') && i + 1 < maschera.size() &&
            (maschera[i + 1] == u'+' || maschera[i + 1] == u'-'))
            break;
        if (c == u'0' || c == u'#')
            ++n;
    }
    return n;
}

} // namespace

TKFormati::TKFormati(QObject *owner) : QObject(owner)
{
    // `fnNessuno` is in none of these lists, so its masks start empty and its decimals count as 0.
    for (TFormatoNumero f : {fnIntero, fnValoreIT, fnPrezzoIT}) {
        FFDisplay[f] = QStringLiteral("#,##0");
        FFEdit[f] = QStringLiteral("0");
    }
    for (TFormatoNumero f : {fnValoreES, fnPrezzoES, fnCambio}) {
        FFDisplay[f] = QStringLiteral("#,##0.000");
        FFEdit[f] = QStringLiteral("0.000");
    }
    for (TFormatoNumero f : {fnQuantita, fnQuantitaSec, fnQuantitaDB}) {
        FFDisplay[f] = QStringLiteral("#,##0.00");
        FFEdit[f] = QStringLiteral("0.00");
    }
}

int TKFormati::Indice(TFormatoNumero f)
{
    // The result indexes both arrays directly, so a number cast to the enum must be stopped here.
    // `fnNessuno` is accepted and has a slot of its own.
    if (f < fnNessuno || f > fnQuantitaDB)
        throw EXError(QStringLiteral("Tipo di formato numerico non valido: %1").arg(int(f)));
    return f;
}

void TKFormati::Assegna(const TKFormati &AFormati)
{
    FFDisplay = AFormati.FFDisplay;
    FFEdit = AFormati.FFEdit;
}

int TKFormati::GetDecimali(TFormatoNumero f) const
{
    return ContaDecimali(FFDisplay[Indice(f)]);
}

void TKFormati::SetDecimali(TFormatoNumero f, int n)
{
    // The kind is checked before either mask is written, so a refused kind leaves the table as it
    // was. With n = 3 the masks become `#,##0.000` and `0.000`.
    const int i = Indice(f);
    if (n <= 0) {
        FFDisplay[i] = QStringLiteral("#,##0");
        FFEdit[i] = QStringLiteral("0");
        return;
    }
    const QString zeri(n, u'0');
    FFDisplay[i] = QStringLiteral("#,##0.") + zeri;
    FFEdit[i] = QStringLiteral("0.") + zeri;
}

TKFormati &Formati()
{
    // Built at the first call and shared from then on: a change made through this reference is
    // seen by every later caller.
    static TKFormati formati;
    return formati;
}

TFormatoNumero FormatoDaCodiceDizionario(int codice, TFormatoNumero attuale)
{
    // 5, 6 and 7 do not follow the order of the kinds.
    static constexpr TFormatoNumero perCodice[] = {fnNessuno,     fnIntero,    fnValoreIT, fnPrezzoIT,
                                                   fnValoreES,    fnCambio,    fnQuantita, fnPrezzoES,
                                                   fnQuantitaSec, fnQuantitaDB};
    // The code is the array position: 5 gives `fnCambio`, 7 gives `fnPrezzoES`. The range test
    // comes first, so no other code reaches the array.
    return codice >= 1 && codice <= 9 ? perCodice[codice] : attuale;
}

void ImpostaFormatiDivisa(int decimali, TKFormati *t)
{
    TKFormati &tabella = t ? *t : Formati();
    const QString display =
        decimali > 0 ? QStringLiteral("#,##0.") + QString(decimali, u'0') : QStringLiteral("#,##0");
    // Unlike `SetDecimali`, the edit mask uses optional digits: 2 decimals give `#,##0.00` for
    // display and `#.##` for editing.
    const QString edit = decimali > 0 ? QStringLiteral("#.") + QString(decimali, u'#') : QStringLiteral("#");
    for (TFormatoNumero f : {fnValoreES, fnPrezzoES}) {
        tabella.SetDisplay(f, display);
        tabella.SetEdit(f, edit);
    }
}

bool ApplicaRigaFormatiCampo(const TRigaFormatiCampo &riga, TKFormati *t)
{
    bool ok = false;
    const int id = riga.IdFormato.toInt(&ok);
    // Here the number is the enum's own value, not a dictionary code: 5 is `fnPrezzoES` in this
    // row but `fnCambio` in `FormatoDaCodiceDizionario`.
    if (!ok || id < fnIntero || id > fnQuantitaDB)
        return false;
    const int decimali = riga.NumDecimali.toInt(&ok);
    TKFormati &tabella = t ? *t : Formati();
    const auto f = TFormatoNumero(id);
    // `ok` now tells about the decimals: a count that does not convert becomes 0. Both masks are
    // rewritten before the explicit ones, so with 3 decimals and only a display mask `#,##0.0`,
    // editing keeps `0.000` while `GetDecimali` returns 1.
    tabella.SetDecimali(f, ok ? decimali : 0);
    if (!riga.FormatoEdit.isEmpty())
        tabella.SetEdit(f, riga.FormatoEdit);
    if (!riga.FormatoDisplay.isEmpty())
        tabella.SetDisplay(f, riga.FormatoDisplay);
    return true;
}
