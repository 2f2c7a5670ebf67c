/*
 * Turns a print descriptor and datasets into pages of fixed-column text. LeggiDescrittoreStampa
 * parses and checks the INI file through TLettore, so that printing works on templates whose
 * placeholders are already located. TXStampaAghi then fills them row by row: RiempiModello asks
 * Valore for each field's text, ScriviRiga appends the line and advances FRiga, and the page
 * breaks follow from FRiga and the descriptor's limits. SetDescrittore must come first;
 * EseguiStampa ends the print, and further rows are refused until SetDescrittore is called again.
 */
#include "reports/printing/stampa_aghi.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ini_file.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "platform/cartelle_speciali.h"
#include "reports/printing/uscita_aghi.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace
{

const QString kNonInizializzata =
    QStringLiteral("Stampa non inizializzata. Impossibile eseguire l'operazione!");
const QString kNonAperto = QStringLiteral("File temporaneo non aperto. Impossibile eseguire l'operazione!");

// The names each block goes by in the limit messages.
struct TBlocco {
    const char *righe;
    const char *campi;
};
const TBlocco kIntestazione{"Troppe righe definite per l'intestazione di stampa (definite %1, massimo %2).",
                            "Troppi campi definiti per l'intestazione di stampa (definiti %1, massimo %2)."};
const TBlocco kCorpo{"Troppe righe definite per il corpo della stampa (definite %1, massimo %2).",
                     "Troppi campi definiti per il corpo della stampa (definiti %1, massimo %2)."};
const TBlocco kTerminazione{
    "Troppe righe definite per la terminazione della stampa (definite %1, massimo %2).",
    "Troppi campi definiti per la terminazione della stampa (definiti %1, massimo %2)."};
const TBlocco kPiede{"Troppe righe definite per il piede di pagina della stampa (definite %1, massimo %2).",
                     ""};

class TLettore
{
  public:
    explicit TLettore(const QString &percorso) : FIni(percorso) {}

    // A value that is there must be a number: a descriptor that says "abc" lines would otherwise be
    // printed with the default and nobody would know why.
    int Intero(const QString &sezione, const QString &chiave, int predefinito) const
    {
        const QString v = FIni.ReadString(sezione, chiave, QString());
        if (v.isEmpty())
            return predefinito;
        int n = 0;
        if (!TryStrToInt(v, n))
            throw EXError(
                QStringLiteral("Descrittore di stampa: il valore '%1' di '%2' nella sezione '%3' non è un "
                               "numero intero.")
                    .arg(v, chiave, sezione));
        return n;
    }

    // Reads one template for each index below `numero`. A missing key gives an empty line, so the
    // list has exactly `numero` entries or the call raises; the page counts made with NumeroRighe
    // rely on that.
    QList<TXRigaModello> Righe(const QString &sezione, const QString &prefisso, int numero,
                               const TBlocco &b) const
    {
        QList<TXRigaModello> r;
        for (int i = 0; i < numero; ++i) {
            // The limit is on the index, not on the count: 100 rows, 0 to 99, are accepted, and a
            // descriptor asking for 101 raises at i = 100.
            if (i > MaxRigheBlocco)
                throw EXError(QString::fromUtf8(b.righe).arg(i).arg(MaxRigheBlocco));
            const QString chiave = prefisso + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            // The first character keeps the leading blanks from the INI's trimming.
            const QString testo = FIni.ReadString(sezione, chiave, QString()).mid(1);
            if (testo.size() > MaxLunghezzaModello)
                throw EXError(
                    QStringLiteral("Descrittore di stampa: la riga '%1' della sezione '%2' è troppo lunga "
                                   "(%3 caratteri, massimo %4).")
                        .arg(chiave, sezione)
                        .arg(testo.size())
                        .arg(MaxLunghezzaModello));
            r.append(Modello(testo));
        }
        return r;
    }

    // Builds a table indexed by field number, which is what follows the first two characters of
    // the key. Keys may come in any order: with fields 1 and 5 the table has six entries, and the
    // gaps keep Definito false, which RiempiModello refuses when a row uses them.
    std::vector<TXCampi> Campi(const QString &sezione, const TBlocco &b) const
    {
        std::vector<TXCampi> campi;
        for (const QString &chiave : FIni.ReadSection(sezione)) {
            int numero = -1;
            if (!TryStrToInt(chiave.mid(2), numero) || numero < 0)
                throw EXError(
                    QStringLiteral("Descrittore di stampa: la chiave '%1' della sezione '%2' non indica il "
                                   "numero di un campo.")
                        .arg(chiave, sezione));
            if (numero > MaxCampiBlocco)
                throw EXError(QString::fromUtf8(b.campi).arg(numero).arg(MaxCampiBlocco));
            if (campi.size() <= size_t(numero))
                campi.resize(numero + 1);
            TXCampi &c = campi[numero];
            if (c.Definito) // the first of two equal keys wins, as for every INI value
                continue;
            c = Campo(FIni.ReadString(sezione, chiave, QString()), chiave, sezione);
        }
        return campi;
    }

    // In "Tot. %12" the "%" is at index 5 and the digits end before 8, so the entry is column 5,
    // length 3, field 12. The scan goes left to right and leaves the entries ordered by column,
    // which RiempiModello depends on.
    static TXRigaModello Modello(const QString &testo)
    {
        TXRigaModello m;
        m.Testo = testo;
        for (qsizetype i = 0; i < testo.size(); ++i) {
            if (testo.at(i) != QLatin1Char('%'))
                continue;
            qsizetype j = i + 1;
            while (j < testo.size() && testo.at(j).isDigit() && testo.at(j).unicode() < 128)
                ++j;
            if (j == i + 1)
                continue; // a "%" without digits is text
            bool ok = false;
            int numero = QStringView(testo).mid(i + 1, j - i - 1).toInt(&ok);
            if (!ok)
                numero = std::numeric_limits<int>::max(); // no such field: told when printed
            m.Segnaposti.push_back({int(i), int(j - i), numero});
            i = j - 1;
        }
        return m;
    }

  private:
    // Parses one definition by position. Absent or blank parts take the defaults, so
    // "Prezzo;10;2;D" means width 10, two decimals, right aligned, zeros shown and format 0. A
    // non-numeric width, decimals or format raises, whereas IgnoraNULL falls back to 0.
    TXCampi Campo(QString valore, const QString &chiave, const QString &sezione) const
    {
        // The remark must go before the split, or a ";" inside it would count as a separator.
        const qsizetype commento = valore.indexOf(QStringLiteral("//"));
        if (commento >= 0)
            valore.truncate(commento);
        const QStringList parti = valore.split(QLatin1Char(';'));
        auto parte = [&](int i) { return i < parti.size() ? parti.at(i).trimmed() : QString(); };
        auto numero = [&](int i, int predefinito) {
            const QString p = parte(i);
            int n = predefinito;
            if (!p.isEmpty() && !TryStrToInt(p, n))
                throw EXError(
                    QStringLiteral("Descrittore di stampa: il campo '%1' della sezione '%2' ha un valore non "
                                   "numerico ('%3').")
                        .arg(chiave, sezione, p));
            return n;
        };
        TXCampi c;
        c.Definito = true;
        c.Nome = parte(0);
        c.Larghezza = numero(1, -1);
        c.Decimali = numero(2, 0);
        const QString allineamento = parte(3).toUpper();
        if (allineamento.startsWith(QLatin1Char('C')) || allineamento.startsWith(QLatin1Char('D')))
            c.Allineamento = allineamento.at(0);
        c.IgnoraNULL = StrToIntDef(parte(4), 0) != 0;
        c.Formato = numero(5, 0);
        c.MascheraDecimali = QStringLiteral("#,##0.") + QString(qMax(0, c.Decimali), QLatin1Char('0'));
        // Valore casts this number to TFormatoNumero without checking it again.
        if (c.Formato < 0 || c.Formato >= NumeroFormatiNumero)
            throw EXError(
                QStringLiteral("Descrittore di stampa: il campo '%1' della sezione '%2' indica un formato "
                               "numerico inesistente (%3).")
                    .arg(chiave, sezione)
                    .arg(c.Formato));
        return c;
    }

    TIniFile FIni;
};

bool CampoData(TFieldType t)
{
    return t == ftDate || t == ftDateTime || t == ftTimeStamp;
}

bool CampoStringa(TFieldType t)
{
    return t == ftString || t == ftWideString;
}

bool CampoMemo(TFieldType t)
{
    return t == ftMemo || t == ftWideMemo || t == ftFmtMemo;
}

// Where the memo's line may be broken besides a blank.
bool CarattereDiTaglio(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '!':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '?': return true;
    default: return false;
    }
}

bool FineRiga(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

// After reading the sections, checks that header, body, closing block and footer fit in one page,
// so that the print methods need not. Negative row counts and a negative start line are taken as
// 0; a body MaxRighe below 1 asks for the height to be worked out from the rest.
TXDescrittoreStampa LeggiDescrittoreStampa(const QString &percorso)
{
    if (!QFileInfo(percorso).isFile())
        throw EXError(QStringLiteral("Descrittore di stampa: '") + percorso +
                      QStringLiteral("' non trovato!"));
    const TLettore l(percorso);
    TXDescrittoreStampa d;
    const QString generale = QStringLiteral("Generale");
    d.InizioFont = l.Intero(generale, QStringLiteral("InizioFont"), 0);
    d.FineFont = l.Intero(generale, QStringLiteral("FineFont"), 0);
    d.RighePagina = l.Intero(generale, QStringLiteral("RighePagina"), 72);
    d.Margine = l.Intero(generale, QStringLiteral("Margine"), 0);
    d.Larghezza = l.Intero(generale, QStringLiteral("Larghezza"), 0);

    const QString intestazione = QStringLiteral("Intestazione");
    d.Intestazione.NumeroRighe = qMax(0, l.Intero(intestazione, QStringLiteral("Righe"), 0));
    d.Intestazione.Righe =
        l.Righe(intestazione, QStringLiteral("IR"), d.Intestazione.NumeroRighe, kIntestazione);
    d.Intestazione.Campi = l.Campi(QStringLiteral("Intestazione.Campi"), kIntestazione);

    const QString corpo = QStringLiteral("Corpo");
    d.Corpo.MaxRighe = l.Intero(corpo, QStringLiteral("MaxRighe"), 0);
    const int tipi = l.Intero(corpo, QStringLiteral("MaxTipiRiga"), 0);
    // MaxTipiRiga is the highest kind while `tipi` is a count: 65 kinds, 0 to 64, pass, and 66
    // raises.
    if (tipi > MaxTipiRiga + 1)
        throw EXError(QStringLiteral(
                          "Troppi tipi di riga definiti per il corpo della stampa (definiti %1, massimo %2).")
                          .arg(tipi - 1)
                          .arg(MaxTipiRiga));
    for (int k = 0; k < tipi; ++k) {
        const QString sezione = corpo + QLatin1Char('.') + QString::number(k);
        TXBloccoRighe b;
        b.NumeroRighe = qMax(0, l.Intero(sezione, QStringLiteral("Righe"), 0));
        b.Righe = l.Righe(sezione, QStringLiteral("RR"), b.NumeroRighe, kCorpo);
        d.Corpo.Tipi.append(b);
    }
    d.Corpo.Campi = l.Campi(QStringLiteral("Corpo.Campi"), kCorpo);

    const QString terminazione = QStringLiteral("Terminazione");
    d.Terminazione.NumeroRighe = qMax(0, l.Intero(terminazione, QStringLiteral("Righe"), 0));
    d.Terminazione.RigaInizio = qMax(0, l.Intero(terminazione, QStringLiteral("Inizio"), 0));
    d.Terminazione.Righe =
        l.Righe(terminazione, QStringLiteral("BR"), d.Terminazione.NumeroRighe, kTerminazione);
    d.Terminazione.Campi = l.Campi(QStringLiteral("Terminazione.Campi"), kTerminazione);

    const QString piede = QStringLiteral("PieDiPagina");
    d.PieDipagina.NumeroRighe = qMax(0, l.Intero(piede, QStringLiteral("Righe"), 0));
    d.PieDipagina.Righe = l.Righe(piede, QStringLiteral("PP"), d.PieDipagina.NumeroRighe, kPiede);

    // Pages of no line could never be filled or closed.
    if (d.RighePagina < 1)
        throw EXError(QStringLiteral("Parametro 'RighePagina' non valido!"));
    const int H = d.Intestazione.NumeroRighe, T = d.Terminazione.NumeroRighe, I = d.Terminazione.RigaInizio,
              F = d.PieDipagina.NumeroRighe, P = d.RighePagina;
    // The footer must fit under the closing block: with P = 72, F = 6 and I = 60 that block may
    // have at most 6 rows.
    if (P - F < T + I)
        throw EXError(QStringLiteral("Parametri 'Piè di pagina' non validi!"));
    if (d.Corpo.MaxRighe < 1) {
        d.Corpo.MaxRighe = I > 0 ? I - H - 1 : P - H - T - F;
        if (d.Corpo.MaxRighe < 0)
            throw EXError(QStringLiteral("Parametro 'Numero righe corpo' non valido!"));
    }
    if (I > 0 ? d.Corpo.MaxRighe + H >= I : P - F < d.Corpo.MaxRighe + H + T)
        throw EXError(QStringLiteral("Parametri 'Numero righe' non validi!"));
    return d;
}

// A missing temporary name does not stop the construction: the reason is kept for EseguiStampa to
// raise, and rows can still be composed and read through Testo().
TXStampaAghi::TXStampaAghi(QObject *owner) : QObject(owner)
{
    FFileTMP = CartelleSpeciali().NomeFileTemporaneo(QStringLiteral("ksa"));
    if (FFileTMP.isEmpty())
        FErroreFileTMP = CartelleSpeciali().MotivoTempMancante();
}

TXStampaAghi::~TXStampaAghi()
{
    if (!FFileTMP.isEmpty())
        QFile::remove(FFileTMP);
}

// The reading comes first because it can raise: the previous descriptor, path and margin then stay
// as they were. Replacing FDStampa also drops the fields remembered in CampoTrovato.
void TXStampaAghi::Carica(const QString &percorso)
{
    FDStampa = LeggiDescrittoreStampa(percorso);
    FDescrittore = percorso;
    FMargine = QString(qMax(0, FDStampa.Margine), QLatin1Char(' '));
}

void TXStampaAghi::SetDescrittore(const QString &percorso)
{
    Carica(percorso);
    FResult.clear();
    FTestoAperto = true;
    FInizializzata = true;
    FPagina = 1;
    FRiga = 0;
}

// Does not open the text or mark the engine as initialized, so it cannot stand in for
// SetDescrittore at the start of a print. The new limits apply from the current line on.
void TXStampaAghi::CambiaDescrittore(const QString &percorso)
{
    Carica(percorso);
}

void TXStampaAghi::Controlla() const
{
    if (!FInizializzata)
        throw EXError(kNonInizializzata);
    if (!FTestoAperto)
        throw EXError(kNonAperto);
}

// Lines enter FResult through here alone, which keeps FRiga in step with the page. No page mark is
// written: a page is simply a fixed number of lines.
void TXStampaAghi::ScriviRiga(const QString &riga)
{
    FResult.append(FMargine.isEmpty() ? riga : FMargine + riga);
    ++FRiga;
}

// Gives the text of one field, fitted to its width. NUMEROPAGINA needs no dataset; a name starting
// with "%" is looked up in `testa`, any other in `righe`. An OnGetText handler on the field takes
// precedence over the descriptor's number and date formats.
QString TXStampaAghi::Valore(const TXCampi &campo, TDataSet *testa, TDataSet *righe) const
{
    QString valore;
    int larghezza = campo.Larghezza;
    bool taglia = false; // cut to the width, else asterisks
    if (campo.Nome.compare(QLatin1String("NUMEROPAGINA"), Qt::CaseInsensitive) == 0) {
        valore = QString::number(FPagina);
        if (larghezza <= 0)
            larghezza = 4;
    } else {
        const bool diTesta = campo.Nome.startsWith(QLatin1Char('%'));
        TDataSet *ds = diTesta ? testa : righe;
        if (!ds)
            throw EXError(QStringLiteral("Stampa: nessun dato per il campo '%1'.").arg(campo.Nome));
        // The field found last time is reused while it exists and belongs to the same dataset;
        // StampaRiga may pass another dataset for the same definition, and the field is then
        // searched by name again.
        TField *f = campo.CampoTrovato.data();
        if (!f || f->DataSet() != ds) {
            f = ds->FindField(diTesta ? campo.Nome.mid(1) : campo.Nome);
            if (!f)
                throw EXError(QStringLiteral("Stampa: campo '%1' non trovato in '%2'.")
                                  .arg(diTesta ? campo.Nome.mid(1) : campo.Nome, ds->objectName()));
            campo.CampoTrovato = f;
        }
        const TFieldType tipo = f->DataType();
        taglia = CampoStringa(tipo);
        if (larghezza < 1)
            larghezza = f->DisplayWidth();
        const bool data8 = larghezza == 8 && CampoData(tipo);
        if (campo.IgnoraNULL &&
            ((CampoData(tipo) && f->AsDateTime() <= 0) || (IsTipoNumerico(tipo) && f->AsFloat() == 0))) {
            valore.clear();
        } else if (CampoMemo(tipo)) {
            valore = f->AsString();
        } else if (IsTipoNumerico(tipo) && !f->OnGetText) {
            if (!f->IsNull())
                valore = FormatFloat(campo.Formato >= 1 ? Formato.GetDisplay(TFormatoNumero(campo.Formato))
                                                        : campo.MascheraDecimali,
                                     f->AsFloat());
        } else if (data8 && !f->OnGetText) {
            // A date at width 8 prints as dd/mm/yy; a date with its time too, its date being what fits.
            if (!f->IsNull())
                valore = FormatDateTime(QStringLiteral("dd/mm/yy"), f->AsDateTime());
        } else {
            valore = f->DisplayText();
            TDateTime d = 0;
            // A handler's text that reads as a date gets a two-digit year, since dd/mm/yyyy needs
            // 10 places and would become asterisks at width 8.
            if (data8 && !valore.isEmpty() && TryStrToDate(valore, d))
                valore = FormatDateTime(QStringLiteral("dd/mm/yy"), d);
        }
    }
    // Strings lose their tail, but a cut number would read as a different value: 12345 at width 4
    // prints "****".
    if (valore.size() > larghezza) {
        if (taglia)
            valore.truncate(qMax(0, larghezza));
        else
            valore = QString(qMax(0, larghezza), QLatin1Char('*'));
    } else if (valore.size() < larghezza) {
        // Blanks go in front only: a 5-character value at width 10 gets 2 when centred and 5 when
        // on the right. A left-aligned one is returned short.
        const qsizetype diff = larghezza - valore.size();
        if (campo.Allineamento == QLatin1Char('C'))
            valore.prepend(QString(diff / 2, QLatin1Char(' ')));
        else if (campo.Allineamento == QLatin1Char('D'))
            valore.prepend(QString(diff, QLatin1Char(' ')));
    }
    return valore;
}

// Writes over the template at fixed columns instead of inserting, so the text after a placeholder
// keeps its place unless a longer value covers it. A value shorter than its placeholder is padded
// so that no digit of the placeholder remains.
QString TXStampaAghi::RiempiModello(const TXRigaModello &modello, const std::vector<TXCampi> &campi,
                                    TDataSet *testa, TDataSet *righe) const
{
    QString r = modello.Testo;
    // What a long value covered is no longer template: a placeholder under it is not filled.
    qsizetype libero = 0;
    for (const TXRigaModello::TSegnaposto &s : modello.Segnaposti) {
        // In "%1 %2" a value of 5 characters covers columns 0 to 4, so the second placeholder, at
        // column 3, is gone and must not be written over the value.
        if (s.Colonna < libero)
            continue;
        if (s.Campo < 0 || size_t(s.Campo) >= campi.size() || !campi[s.Campo].Definito)
            throw EXError(
                QStringLiteral("Descrittore di stampa: il campo %1 usato nella riga \"%2\" non è definito.")
                    .arg(s.Campo)
                    .arg(modello.Testo.trimmed()));
        QString v = Valore(campi[s.Campo], testa, righe);
        if (v.size() < s.Lunghezza)
            v.append(QString(s.Lunghezza - v.size(), QLatin1Char(' ')));
        const qsizetype fine = s.Colonna + v.size();
        if (r.size() < fine)
            r.resize(fine, QLatin1Char(' '));
        r.replace(s.Colonna, v.size(), v);
        libero = fine;
    }
    qsizetype n = r.size();
    while (n > 0 && r.at(n - 1) == QLatin1Char(' '))
        --n;
    r.truncate(n);
    return r;
}

// DSTesta is passed for both datasets, so header fields are read from it with or without the "%".
// The callback runs first and can still change the data this header is about to print.
void TXStampaAghi::StampaIntestazione()
{
    if (OnStampaIntestazione)
        OnStampaIntestazione(this);
    for (const TXRigaModello &m : FDStampa.Intestazione.Righe)
        ScriviRiga(RiempiModello(m, FDStampa.Intestazione.Campi, DSTesta, DSTesta));
    FRiga = FDStampa.Intestazione.NumeroRighe;
}

// Written right after the last line, with the body's field table and DSRighe, even when StampaRiga
// was given another dataset.
void TXStampaAghi::StampaPiede()
{
    for (const TXRigaModello &m : FDStampa.PieDipagina.Righe)
        ScriviRiga(RiempiModello(m, FDStampa.Corpo.Campi, DSTesta, DSRighe));
}

void TXStampaAghi::NuovaPaginaSeServe(int righe)
{
    // With a 10-line header, MaxRighe 53 and FRiga 62, one more row makes 53 and fits; a block of
    // two makes 54 and moves whole to a new page.
    if (righe + FRiga - FDStampa.Intestazione.NumeroRighe <= FDStampa.Corpo.MaxRighe)
        return;
    StampaPiede();
    SaltoPagina();
    StampaIntestazione();
}

void TXStampaAghi::StampaRiga(int Tipo, TDataSet *DataSet)
{
    Controlla();
    if (Tipo < 0 || Tipo >= FDStampa.Corpo.Tipi.size())
        throw EXError(QStringLiteral("Tipo di riga %1 non definito nel descrittore di stampa.").arg(Tipo));
    const TXBloccoRighe &tipo = FDStampa.Corpo.Tipi.at(Tipo);
    if (tipo.NumeroRighe == 0)
        return;
    if (FRiga == 0)
        StampaIntestazione();
    NuovaPaginaSeServe(tipo.NumeroRighe);
    TDataSet *righe = DataSet ? DataSet : DSRighe.data();
    for (const TXRigaModello &m : tipo.Righe)
        ScriviRiga(RiempiModello(m, FDStampa.Corpo.Campi, DSTesta, righe));
}

// Breaks a memo over as many lines as it needs. The width comes from the first body field with the
// memo's name, with or without "%"; the first "%" in the kind's first row gives the indent, and
// the rest of that template is not printed. Without a usable width or row it returns before any
// header is begun.
void TXStampaAghi::StampaMemo(int Tipo, TField *Field)
{
    Controlla();
    if (!Field)
        return;
    if (Tipo < 0 || Tipo >= FDStampa.Corpo.Tipi.size())
        throw EXError(QStringLiteral("Tipo di riga %1 non definito nel descrittore di stampa.").arg(Tipo));
    const TXBloccoRighe &tipo = FDStampa.Corpo.Tipi.at(Tipo);
    int larghezza = 0;
    const QString nome = Field->FieldName();
    for (const TXCampi &c : FDStampa.Corpo.Campi) {
        if (c.Definito && (c.Nome.compare(nome, Qt::CaseInsensitive) == 0 ||
                           c.Nome.compare(QLatin1Char('%') + nome, Qt::CaseInsensitive) == 0)) {
            larghezza = c.Larghezza;
            break;
        }
    }
    if (larghezza <= 0 || tipo.Righe.isEmpty())
        return;
    // 1-based column of the placeholder, 0 when there is none: a "%" at index 10 gives 11 and an
    // indent of 10 blanks.
    const qsizetype colonna = tipo.Righe.first().Testo.indexOf(QLatin1Char('%')) + 1;
    if (colonna <= 1)
        return;
    const QString rientro(colonna - 1, QLatin1Char(' '));
    if (FRiga == 0)
        StampaIntestazione();
    NuovaPaginaSeServe(tipo.NumeroRighe);

    QString testo = Field->AsString();
    // Each turn takes `presi` characters for one line, then drops one line break and the blanks
    // after it. At width 10 "Merce fragile, urgente" gives "Merce ", "fragile, " and "urgente".
    while (!testo.isEmpty()) {
        qsizetype presi = qMin<qsizetype>(larghezza, testo.size());
        QString riga;
        // A line break within the width (or right after it) ends the line there.
        qsizetype a = 0;
        while (a < presi && !FineRiga(testo.at(a)))
            ++a;
        // A text starting with a break gives presi = 0 and prints an empty line; removing the
        // break further down keeps the loop moving.
        if (a < presi || (a == presi && presi < testo.size() && FineRiga(testo.at(presi)))) {
            presi = a;
            riga = testo.left(presi);
        } else if (presi < testo.size() && testo.at(presi) != QLatin1Char(' ')) {
            // The width ends inside a word, so look back for a place to cut; the cutting character
            // stays on this line.
            qsizetype taglio = presi - 1;
            while (taglio >= 0 && !CarattereDiTaglio(testo.at(taglio)))
                --taglio;
            if (taglio >= 0) {
                presi = taglio + 1;
                riga = testo.left(presi);
            } else {
                // A word longer than the width is broken one place early and closed with a blank.
                // At least one character must be taken, or a width of 1 would never end the loop.
                presi = qMax(1, larghezza - 1);
                riga = testo.left(presi) + QLatin1Char(' ');
            }
        } else {
            riga = testo.left(presi);
        }
        ScriviRiga(rientro + riga);
        // With MaxRighe 53 and a 10-line header the page is closed when FRiga reaches 62, and the
        // memo goes on under a new header.
        if (FRiga - FDStampa.Intestazione.NumeroRighe + 1 >= FDStampa.Corpo.MaxRighe) {
            StampaPiede();
            SaltoPagina();
            StampaIntestazione();
        }
        testo.remove(0, presi);
        // The pair is tested first so that it counts as one break; a second break stays and prints
        // as an empty line on the next turn.
        if (testo.startsWith(QLatin1String("\r\n")))
            testo.remove(0, 2);
        else if (!testo.isEmpty() && FineRiga(testo.at(0)))
            testo.remove(0, 1);
        qsizetype b = 0;
        while (b < testo.size() && testo.at(b) == QLatin1Char(' '))
            ++b;
        testo.remove(0, b);
    }
}

void TXStampaAghi::StampaCoda(bool PieDiPagina)
{
    Controlla();
    const int inizio = FDStampa.Terminazione.RigaInizio;
    if (inizio > 0)
        while (FRiga < inizio - 1)
            ScriviRiga(QString());
    for (const TXRigaModello &m : FDStampa.Terminazione.Righe)
        ScriviRiga(RiempiModello(m, FDStampa.Terminazione.Campi, DSTesta, DSCoda));
    if (PieDiPagina)
        StampaPiede();
}

// Fills the page with a bar of asterisks and then a "**" moving right by 2 at each line, stopping
// before the last line. With Dimensione 10 the indents are 0, 2, 4 and 6, and then stay at 6.
void TXStampaAghi::StampaBarratura(int Dimensione)
{
    Controlla();
    if (FRiga >= FDStampa.RighePagina || Dimensione <= 0)
        return;
    ScriviRiga(QString(Dimensione, QLatin1Char('*')));
    int rientro = 0;
    while (FRiga < FDStampa.RighePagina - 1) {
        ScriviRiga(QString(rientro, QLatin1Char(' ')) + QStringLiteral("**"));
        if (rientro + 4 < Dimensione)
            rientro += 2;
    }
}

// Pads up to RighePagina, the page length also handed to the output, so that the next page starts
// on its first line. FRiga back at 0 makes the next row or memo print the header.
void TXStampaAghi::SaltoPagina()
{
    Controlla();
    while (FRiga < FDStampa.RighePagina)
        ScriviRiga(QString());
    ++FPagina;
    FRiga = 0;
}

void TXStampaAghi::EseguiStampa(TXDestinazione Destinazione, const QString &NomeFile,
                                const TXEmulazione &Emulazione)
{
    Controlla();
    if (FFileTMP.isEmpty())
        throw EXError(FErroreFileTMP.isEmpty()
                          ? QStringLiteral("Impossibile creare il file temporaneo della stampa.")
                          : FErroreFileTMP);
    ScriviRigheTesto(FFileTMP, FResult);
    // The file holds the text from here on, so Testo() is empty even if a check below raises.
    FResult.clear();
    FTestoAperto = false;
    if (Destinazione == dsFile) {
        if (NomeFile.isEmpty())
            throw EXError(QStringLiteral("Nome del file della stampa non indicato."));
        ScriviRigheTesto(NomeFile, LeggiRigheTesto(FFileTMP));
        return;
    }
    // UscitaAghi() gives the function that previews and prints; printing to a file does not need
    // it and has already returned.
    if (!UscitaAghi())
        throw EXError(QStringLiteral("Anteprima e stampa in modalità carattere non disponibili."));
    TParametriUscitaAghi p;
    p.File = FFileTMP;
    p.Emulazione = Emulazione;
    p.RighePagina = FDStampa.RighePagina;
    p.StampaDefault = Destinazione == dsStampaDEF;
    p.Anteprima = Destinazione == dsAnteprima;
    p.FineFont = FDStampa.FineFont;
    p.InizioFont = FDStampa.InizioFont;
    UscitaAghi()(p);
}
