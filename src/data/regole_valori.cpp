/*
 * Brings values into the form a dictionary field keeps, both on a write and when a new record
 * starts. NormalizzaValoreDizionario changes the caller's value in place, choosing its rule by the
 * kind of the field. The initial values share one path: ValoreInizialeDizionario looks up the row
 * of the definition and hands it to ValoreInizialeRigo, which turns the default text into the
 * column's type. Nothing is kept between calls; counters come from the database passed in, which
 * may be null.
 */
#include "data/regole_valori.h"

#include "base/formato.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/sql_testo.h"

namespace {
bool SoloCifre(const QString &s)
{
    // An empty text counts as not numeric, so it is never padded into a row of zeros.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool IsIntero(TFieldType t) { return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint; }
bool IsReale(TFieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd || t == ftSingle; }
}  // namespace

void NormalizzaValoreDizionario(TField *campo, QVariant &valore, const TXRigoTabDef *r, TUsoMaiuscole uso,
                                bool senzaRifilatura)
{
    if (campo->FieldKind() != fkData)
        return;
    const TField::TGenere genere = campo->Genere();
    if (genere == TField::TGenere::Data) {
        if (!valore.isNull()) {
            // The -1 stands for "not a zero date": a value of another type keeps it and passes
            // through unchanged.
            double giorni = -1;
            if (valore.typeId() == QMetaType::QDateTime)
                giorni = DataDaQDateTime(valore.toDateTime());
            else if (valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Int ||
                     valore.typeId() == QMetaType::LongLong)
                giorni = valore.toDouble();
            if (giorni == 0)
                valore = QVariant();
        }
        return;
    }
    if (genere == TField::TGenere::Numero) {
        auto *n = static_cast<TXNumericField *>(campo);
        // A null float becomes 0.0 directly; other values are rounded to the display format, so
        // what is stored matches what is shown.
        if (n->TipoNumero() == tnFloat)
            valore = valore.isNull() ? 0.0 : ArrotondaAlFormato(n->DisplayFormat(), valore.toDouble());
        else if ((n->TipoNumero() == tnSmallint || n->TipoNumero() == tnInteger) && valore.isNull())
            valore = 0;
        return;
    }
    if (IsIntero(campo->DataType()) || campo->DataType() == ftAutoInc) {
        if (valore.isNull())
            valore = 0;
        return;
    }
    if (genere == TField::TGenere::Testo) {
        QString t = valore.isNull() ? QString() : valore.toString();
        // Cut at the NUL, the text would be stored other than the user gave it.
        // The field's label is made only for the message.
        if (t.contains(QChar(u'\0')))
            ControllaCarattereNullo(t, campo->DisplayLabel());
        // With a size of 6, "42" becomes "000042"; "4A" stays as it is.
        if (r && r->Formato() == 1 && SoloCifre(t) && campo->Size() > t.size())
            t = t.rightJustified(campo->Size(), QLatin1Char('0'));
        if (RichiedeMaiuscolo(uso, r))
            t = t.toUpper();
        if (r)
            ControllaApici(r, t, campo->DisplayLabel());
        // Cuts trailing blanks, not leading ones or tabs; a text of blanks alone becomes empty.
        if (!senzaRifilatura) {
            int fine = t.size();
            // Read without detaching: the text is still the caller's until it is cut.
            while (fine > 0 && std::as_const(t)[fine - 1] == u' ')
                --fine;
            t.truncate(fine);
        }
        valore = t;
    }
}

QVariant ValoreInizialeDizionario(const TFieldDef &colonna, TField *campo, const TXTabellaDef *def, TXDatabase *db,
                                  const QString &tabella)
{
    return ValoreInizialeRigo(colonna, campo, def ? def->GetCampo(colonna.Name) : nullptr, db, tabella);
}

QVariant ValoreInizialeRigo(const TFieldDef &colonna, TField *campo, const TXRigoTabDef *r, TXDatabase *db,
                            const QString &tabella)
{
    const TFieldType tipo = colonna.DataType;
    // Tested before the default is read, so on a local database this column takes the counter
    // whatever its row says.
    if (db && db->TipoDataBase() == tdbLocale && IsIntero(tipo) &&
        colonna.Name.compare(QLatin1String("Contatore"), Qt::CaseInsensitive) == 0)
        return db->GetContatore(tabella);
    QString testo;
    if (r)
        testo = r->DefaultVal();
    else if (IsIntero(tipo) || IsReale(tipo) || tipo == ftAutoInc)
        testo = QStringLiteral("0");
    const bool contatore = testo.compare(QLatin1String("+++"), Qt::CaseInsensitive) == 0;
    if (tipo == ftString)
        return testo;
    // The field's size wins over the column's; with neither, the text stays whole. With a size of
    // 3, "ABCDE" starts as "ABC".
    if (tipo == ftWideString)
        return testo.left(campo && campo->Size() > 0 ? campo->Size() : (colonna.Size > 0 ? colonna.Size : testo.size()));
    if (IsIntero(tipo)) {
        if (contatore)
            return db ? db->GetContatore(tabella) : testo.toInt();
        bool ok = false;
        // Text that is empty, not a number or too large for an int gives 0.
        const int v = testo.trimmed().toInt(&ok);
        return ok ? v : 0;
    }
    if (tipo == ftAutoInc)
        return contatore ? QVariant(db ? db->GetContatore(tabella) : 0) : QVariant();
    if (IsReale(tipo)) {
        double v = 0;
        return TryStrToFloat(testo.trimmed(), v) ? v : 0.0;
    }
    if (IsTipoData(tipo)) {
        // A zero date means no date and becomes null, as it does on a write.
        const TDateTime d = DataDefault(testo);
        return d != 0 ? QVariant(d) : QVariant();
    }
    return QVariant();
}
