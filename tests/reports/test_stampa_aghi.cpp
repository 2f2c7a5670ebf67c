/*
 * Exercises character-mode printing from descriptor text to delivered output. A test writes a
 * descriptor, LeggiDescrittoreStampa or SetDescrittore reads it, and StampaRiga, StampaMemo and
 * StampaCoda fill its templates from datasets into lines that Testo returns. SetDescrittore must
 * come before the first row, and again after EseguiStampa, which hands the text over. Delivery
 * goes through the UscitaAghi handler, shared by the whole program, so the test that installs one
 * also removes it.
 */
#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "reports/printing/stampa_aghi.h"
#include "reports/printing/uscita_aghi.h"
#include "stampa_qt.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Returns the text of an EXError, so a test can compare exact wording. If nothing is thrown the
// fixed text in brackets comes back and shows up in the failed comparison; exceptions of other
// types pass through.
QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QStringLiteral("(nessun errore)");
}

// Owns the temporary folder, so a descriptor or output file lasts as long as this object; it has
// to outlive the engines that use its paths.
class Descrittori
{
  public:
    // A descriptor file with this text (lines joined by CR LF).
    QString Scrivi(const QStringList &righe)
    {
        // The counter goes up on each call, so a test can write several descriptors without one
        // replacing another.
        const QString nome = FDir.filePath(QStringLiteral("d%1.rep").arg(++FNumero));
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is stored as Latin-1, one byte a character, so a descriptor here can hold only
        // characters of that set. The file is closed, and so flushed, when f goes out of scope at
        // the return.
        f.write(righe.join(QStringLiteral("\r\n")).toLatin1());
        return nome;
    }
    // Builds a path in the same folder without creating the file, which suits both outputs and a
    // name that must be missing.
    QString Percorso(const QString &nome) const { return FDir.filePath(nome); }

  private:
    QTemporaryDir FDir;
    int FNumero = 0;
};

// The rows' data: one record of every kind of value a template shows.
std::unique_ptr<TXCustomClientDataSet> Dati()
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    // The object name matters: it is what the message about an unknown field quotes.
    ds->setObjectName(QStringLiteral("cdsRighe"));
    ds->FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
    ds->FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
    ds->FieldDefs.Add(QStringLiteral("Qta"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("Data"), ftDate);
    ds->FieldDefs.Add(QStringLiteral("DataOra"), ftDateTime);
    ds->FieldDefs.Add(QStringLiteral("Note"), ftWideMemo);
    ds->CreateDataSet();
    // The single record is posted with no field set; Imposta later edits this same record, so
    // fields a case does not touch stay without a value.
    ds->Append();
    ds->Post();
    return ds;
}

// Works on the current record, which must exist, and posts at once so the engine reads the stored
// value. An invalid QVariant is how a case asks for a field without a value.
void Imposta(TDataSet &ds, const char *campo, const QVariant &v)
{
    ds.Edit();
    ds.FieldByName(QString::fromLatin1(campo))->SetAsVariant(v);
    ds.Post();
}

// A descriptor of one body kind with one row template and these body field definitions.
QStringList UnaRiga(const QString &modello, const QStringList &campi, int righePagina = 72)
{
    // The bar after "RR00=" marks where the template starts and is not printed, which lets a
    // template begin with spaces. "[Corpo.Campi]" must stay the last section, because the field
    // definitions are appended after it.
    QStringList r{QStringLiteral("[Generale]"),       QStringLiteral("RighePagina=%1").arg(righePagina),
                  QStringLiteral("[Corpo]"),          QStringLiteral("MaxTipiRiga=1"),
                  QStringLiteral("[Corpo.0]"),        QStringLiteral("Righe=1"),
                  QStringLiteral("RR00=|") + modello, QStringLiteral("[Corpo.Campi]")};
    return r + campi;
}

} // namespace

TEST(DescrittoreAghi, LimitiEParametriConILoroMessaggi)
{
    Descrittori d;
    const struct {
        QStringList testo;
        // Too many rows are reported as 100 whatever was asked, be it 101, 120 or 150, while a
        // field number is reported as written: 400 or 1000.
        const char *messaggio;
    } casi[] = {
        {{"[Intestazione]", "Righe=120"},
         "Troppe righe definite per l'intestazione di stampa (definite 100, massimo 99)."},
        {{"[Corpo]", "MaxTipiRiga=2", "[Corpo.1]", "Righe=101"},
         "Troppe righe definite per il corpo della stampa (definite 100, massimo 99)."},
        {{"[Terminazione]", "Righe=101"},
         "Troppe righe definite per la terminazione della stampa (definite 100, massimo 99)."},
        {{"[PieDiPagina]", "Righe=150"},
         "Troppe righe definite per il piede di pagina della stampa (definite 100, massimo 99)."},
        {{"[Intestazione.Campi]", "IC400=Nome"},
         "Troppi campi definiti per l'intestazione di stampa (definiti 400, massimo 399)."},
        {{"[Corpo.Campi]", "RC1=Nome", "RC1000=Nome"},
         "Troppi campi definiti per il corpo della stampa (definiti 1000, massimo 399)."},
        {{"[Terminazione.Campi]", "BC400=Nome"},
         "Troppi campi definiti per la terminazione della stampa (definiti 400, massimo 399)."},
        {{"[Corpo]", "MaxTipiRiga=66"},
         "Troppi tipi di riga definiti per il corpo della stampa (definiti 65, massimo 64)."},
        {{"[Generale]", "RighePagina=10", "[Terminazione]", "Righe=4", "Inizio=3", "[PieDiPagina]",
          "Righe=4"},
         "Parametri 'Piè di pagina' non validi!"},
        {{"[Generale]", "RighePagina=10", "[Intestazione]", "Righe=12"},
         "Parametro 'Numero righe corpo' non valido!"},
        {{"[Generale]", "RighePagina=72", "[Intestazione]", "Righe=6", "[Corpo]", "MaxRighe=70"},
         "Parametri 'Numero righe' non validi!"},
        {{"[Intestazione]", "Righe=6", "[Corpo]", "MaxRighe=44", "[Terminazione]", "Inizio=50"},
         "Parametri 'Numero righe' non validi!"},
        // Bad input the limits do not cover.
        {{"[Generale]", "RighePagina=0"}, "Parametro 'RighePagina' non valido!"},
        {{"[Generale]", "RighePagina=settanta"},
         "Descrittore di stampa: il valore 'settanta' di 'RighePagina' nella sezione 'Generale' non è un "
         "numero "
         "intero."},
        {{"[Corpo.Campi]", "RC=Nome"},
         "Descrittore di stampa: la chiave 'RC' della sezione 'Corpo.Campi' non indica il numero di un "
         "campo."},
        {{"[Corpo.Campi]", "RC1=Nome;dieci"},
         "Descrittore di stampa: il campo 'RC1' della sezione 'Corpo.Campi' ha un valore non numerico "
         "('dieci')."},
        {{"[Corpo.Campi]", "RC1=Importo;10;2;D;0;12"},
         "Descrittore di stampa: il campo 'RC1' della sezione 'Corpo.Campi' indica un formato numerico "
         "inesistente "
         "(12)."},
        {{"[Intestazione]", "Righe=1", "IR00=|" + QString(2000, QLatin1Char('x'))},
         "Descrittore di stampa: la riga 'IR00' della sezione 'Intestazione' è troppo lunga (2000 caratteri, "
         "massimo "
         "1999)."},
    };
    // The descriptor is cut to 80 characters in the failure text, since one case carries a
    // template of 2000.
    for (const auto &c : casi)
        EXPECT_EQ(Messaggio([&] { LeggiDescrittoreStampa(d.Scrivi(c.testo)); }),
                  QString::fromUtf8(c.messaggio))
            << c.testo.join(QLatin1Char(' ')).left(80).toStdString();

    const QString manca = d.Percorso(QStringLiteral("manca.rep"));
    EXPECT_EQ(Messaggio([&] { LeggiDescrittoreStampa(manca); }),
              QStringLiteral("Descrittore di stampa: '") + manca + QStringLiteral("' non trovato!"));
    // A template of 1999 characters is still taken.
    EXPECT_NO_THROW(
        LeggiDescrittoreStampa(d.Scrivi({"[Intestazione]", "Righe=1", "IR00=|" + QString(1999, 'x')})));
}

TEST(DescrittoreAghi, RigheDelCorpo)
{
    Descrittori d;
    // Without "MaxRighe" the body gets what the other parts leave: 72 - 6 - 4 - 2 = 60. When the
    // ending has a fixed first line, the body stops just before it: 50 - 6 - 1 = 43. A stated
    // "MaxRighe" that fits is taken as it is.
    const struct {
        QStringList testo;
        int righe;
    } casi[] = {
        {{"[Generale]", "RighePagina=72", "[Intestazione]", "Righe=6", "[Terminazione]", "Righe=4",
          "[PieDiPagina]", "Righe=2"},
         60},
        {{"[Intestazione]", "Righe=6", "[Terminazione]", "Righe=4", "Inizio=50"}, 43},
        {{"[Intestazione]", "Righe=6", "[Corpo]", "MaxRighe=20"}, 20},
        {{}, 72}, // nothing but the defaults
    };
    for (const auto &c : casi)
        EXPECT_EQ(LeggiDescrittoreStampa(d.Scrivi(c.testo)).Corpo.MaxRighe, c.righe) << c.righe;

    // Sections and keys without regard to case; "//" comments dropped from field definitions.
    const TXDescrittoreStampa x = LeggiDescrittoreStampa(
        d.Scrivi({"[GENERALE]", "margine=3", "[corpo.campi]", "RC7=Importo; 12 ;2;d;1;2 // the amount"}));
    EXPECT_EQ(x.Margine, 3);
    // The vector reaches up to the highest number used: RC7 alone gives eight entries, and the
    // seven before it exist with Definito false. The size is asserted first because the next line
    // indexes it.
    ASSERT_EQ(x.Corpo.Campi.size(), 8u);
    const TXCampi &c = x.Corpo.Campi[7];
    EXPECT_EQ(c.Nome, QStringLiteral("Importo"));
    // Blanks around a value are dropped, and the alignment letter below is turned to upper case.
    EXPECT_EQ(c.Larghezza, 12);
    EXPECT_EQ(c.Decimali, 2);
    EXPECT_EQ(c.Allineamento, QLatin1Char('D'));
    EXPECT_TRUE(c.IgnoraNULL);
    EXPECT_EQ(c.Formato, 2);
    EXPECT_FALSE(x.Corpo.Campi[3].Definito);
    // Defaults of a bare name.
    const TXCampi b = LeggiDescrittoreStampa(d.Scrivi({"[Corpo.Campi]", "RC0=Nome;;;X"})).Corpo.Campi[0];
    // A width of -1 stands for one that was not given, as opposed to a written 0. The unknown
    // alignment "X" falls back to 'S', left.
    EXPECT_EQ(b.Larghezza, -1);
    EXPECT_EQ(b.Allineamento, QLatin1Char('S'));
    EXPECT_FALSE(b.IgnoraNULL);
}

TEST(MotoreAghi, RiempimentoDeiModelli)
{
    Descrittori d;
    // This dataset serves as DSTesta: a field name written with a leading "%", such as "%Titolo",
    // is looked up here and not in the rows.
    auto testa = std::make_unique<TXCustomClientDataSet>();
    testa->FieldDefs.Add(QStringLiteral("Titolo"), ftWideString, 20);
    testa->CreateDataSet();
    testa->Append();
    testa->FieldByName(QStringLiteral("Titolo"))->SetAsString(QStringLiteral("Listino"));
    testa->Post();

    const QDate giorno(2024, 1, 2);
    // Dates are carried as a QDateTime at midnight. The width picks the form: 8 columns give
    // "02/01/24", 10 give "02/01/2024", and the time of a date-time field is left out at width 8.
    const QVariant data = QDateTime(giorno, QTime(0, 0));
    const QVariant dataOra = QDateTime(giorno, QTime(10, 30));
    // A definition reads name;width;decimals;alignment;blank when null or zero;format. Values are
    // laid over the template from the column of their placeholder. Text too wide is cut, but a
    // number becomes asterisks: "1.234.567,50" needs 12 columns and has 8. A suppressed zero
    // aligned left blanks just the two columns of "%1", so "A%1B" gives "A  B"; aligned right it
    // blanks all ten and covers the B.
    const struct {
        const char *modello;
        const char *campo;
        // Names the field that receives the value, which can differ from the field printed:
        // NUMEROPAGINA is no dataset field but the page number, four columns wide when its width
        // is 0.
        const char *nomeCampo;
        QVariant valore;
        // A "%" with no digit after it is plain text, and "//" starts a comment only in a
        // definition, never in the template: "100% %1 //" keeps both.
        const char *atteso;
    } casi[] = {
        {"%1", "Nome;8", "Nome", "ABCDEFGHIJKL", "ABCDEFGH"},
        {"%1", "Importo;8;2", "Importo", 1234567.5, "********"},
        {"%1", "Importo;12;2", "Importo", 1234567.5, "1.234.567,50"},
        {"%3xyz|", "Nome", "Nome", "AB", "ABxyz|"},    // "%3" takes two columns
        {"%3xyz|", "Nome", "Nome", "ABCDE", "ABCDE|"}, // and a longer value covers what follows
        {"%1     |", "Nome;7;0;C", "Nome", "AB", "  AB   |"},
        {"%1     |", "Nome;7;0;D", "Nome", "AB", "     AB|"},
        {"%1     |", "Nome;7;0;S", "Nome", "AB", "AB     |"},
        {"A%1B", "Importo;10;2;S;1", "Importo", 0.0, "A  B"},
        {"A%1B", "Importo;10;2;D;1", "Importo", 0.0, "A"}, // blanks to the width
        {"A%1B", "Importo;10;2;D;0", "Importo", 0.0, "A      0,00"},
        {"A%1B", "Qta;10;0;S;1", "Qta", 0, "A  B"},
        {"%1", "Importo;10;0;D;0;2", "Importo", 1234.56, "     1.235"},
        {"%1", "Importo;10;1", "Importo", 1234.56, "1.234,6"},
        {"%1", "Data;8", "Data", data, "02/01/24"},
        {"%1", "DataOra;8", "DataOra", dataOra, "02/01/24"},
        {"%1", "Data;10", "Data", data, "02/01/2024"},
        {"[%1]", "Data;8;0;S;1", "Data", QVariant(), "[  ]"},
        {"Pag.%1", "NUMEROPAGINA;0;0;D", "Nome", "", "Pag.   1"},
        {"Pag.%1", "numeropagina;2;0;D", "Nome", "", "Pag. 1"},
        {"100% %1 //", "Nome;5 // the name", "Nome", "AB", "100% AB //"},
        {"%1 %2", "%Titolo;10", "Nome", "", "Listino"},
        {"%1", "Note;40", "Note", "testo lungo del memo", "testo lungo del memo"},
        {"%1", "Note", "Note", "testo lungo del memo", "**********"}, // its display width
    };
    for (const auto &c : casi) {
        // The number in the key has to match the placeholder, so "%3" is defined as RC3. A
        // template that also uses "%2" gets a second definition, because printing an undefined
        // number raises an error.
        QStringList campi{QStringLiteral("RC1=") + QString::fromUtf8(c.campo)};
        if (QByteArray(c.modello).contains("%3"))
            campi = {QStringLiteral("RC3=") + QString::fromUtf8(c.campo)};
        if (QByteArray(c.modello).contains("%2"))
            campi << QStringLiteral("RC2=Nome;1");
        // Dataset and engine are new for each case, so neither an earlier value nor an earlier
        // line can affect the result.
        auto ds = Dati();
        Imposta(*ds, c.nomeCampo, c.valore);
        TXStampaAghi s;
        s.DSTesta = testa.get();
        s.DSRighe = ds.get();
        s.SetDescrittore(d.Scrivi(UnaRiga(QString::fromUtf8(c.modello), campi)));
        s.StampaRiga(0);
        // Asserted, not just expected, because first() needs a list that is not empty.
        ASSERT_EQ(s.Testo().size(), 1) << c.modello;
        EXPECT_EQ(s.Testo().first(), QString::fromUtf8(c.atteso)) << c.modello << " " << c.campo;
    }

    // Rows from the given dataset, then from DSRighe again: each value from its own.
    auto ds = Dati();
    auto altri = Dati();
    Imposta(*ds, "Nome", "uno");
    Imposta(*altri, "Nome", "altro");
    TXStampaAghi s;
    s.DSRighe = ds.get();
    s.SetDescrittore(d.Scrivi(UnaRiga(QStringLiteral("%1"), {QStringLiteral("RC1=Nome")})));
    s.StampaRiga(0);
    // The dataset argument holds for this call only; DSRighe is not replaced by it.
    s.StampaRiga(0, altri.get());
    s.StampaRiga(0);
    EXPECT_EQ(s.Testo(), (QStringList{"uno", "altro", "uno"}));

    // SetDescrittore accepts a template with an undefined number and a definition with an unknown
    // field name. Both errors come up only when a row that uses them is printed.
    s.SetDescrittore(d.Scrivi(UnaRiga(QStringLiteral("%1 %5"), {QStringLiteral("RC1=Nome")})));
    EXPECT_EQ(Messaggio([&] { s.StampaRiga(0); }),
              QStringLiteral("Descrittore di stampa: il campo 5 usato nella riga \"%1 %5\" non è definito."));
    s.SetDescrittore(d.Scrivi(UnaRiga(QStringLiteral("%1"), {QStringLiteral("RC1=Cognome")})));
    EXPECT_EQ(Messaggio([&] { s.StampaRiga(0); }),
              QStringLiteral("Stampa: campo 'Cognome' non trovato in 'cdsRighe'."));
    // UnaRiga declares one row kind, so 0 is the only valid index.
    EXPECT_EQ(Messaggio([&] { s.StampaRiga(3); }),
              QStringLiteral("Tipo di riga 3 non definito nel descrittore di stampa."));
}

TEST(MotoreAghi, PaginazioneConIntestazionePiedeECoda)
{
    Descrittori d;
    auto ds = Dati();
    Imposta(*ds, "Nome", "Riga");
    // The footer's "%2" is defined under "[Corpo.Campi]": the footer shares the field definitions
    // of the body, while the header has its own. "Riga" is four characters and covers "%1" with
    // two of the three blanks after it, giving "Riga a".
    const QString rep = d.Scrivi({"[Generale]",
                                  "RighePagina=12",
                                  "Margine=1",
                                  "[Intestazione]",
                                  "Righe=2",
                                  "IR00=|Pagina %1",
                                  "IR01=|----------",
                                  "[Intestazione.Campi]",
                                  "IC1=NUMEROPAGINA;2",
                                  "[Corpo]",
                                  "MaxTipiRiga=3",
                                  "[Corpo.0]",
                                  "Righe=3",
                                  "RR00=|%1   a",
                                  "RR01=|%1   b",
                                  "RR02=|%1   c",
                                  "[Corpo.1]",
                                  "Righe=0",
                                  "[Corpo.2]",
                                  "Righe=1",
                                  "RR00=|solo",
                                  "[Corpo.Campi]",
                                  "RC1=Nome",
                                  "RC2=NUMEROPAGINA;1",
                                  "[Terminazione]",
                                  "Righe=1",
                                  "Inizio=10",
                                  "BR00=|Totale",
                                  "[PieDiPagina]",
                                  "Righe=1",
                                  "PP00=|fine pagina %2"});
    TXStampaAghi s;
    s.DSRighe = ds.get();
    int intestazioni = 0;
    // Attached before any output, so the count includes the header of page one.
    s.OnStampaIntestazione = [&](TXStampaAghi *) { ++intestazioni; };
    s.SetDescrittore(rep);
    EXPECT_EQ(s.Descrizione().Corpo.MaxRighe, 7); // 10 - 2 - 1
    s.StampaRiga(0);
    s.StampaRiga(1); // a kind of no rows prints nothing
    s.StampaRiga(0);
    s.StampaRiga(0); // would pass the 7 body lines: footer, page break, header
    // Fills the page with blank lines up to the fixed first line of the ending, prints it and then
    // the footer, without a page break after it.
    s.StampaCoda(true);

    const QStringList attese{
        " Pagina 1", " ----------",    " Riga a", " Riga b", " Riga c", " Riga a",   " Riga b",
        " Riga c",   " fine pagina 1", " ",       " ",       " ",       " Pagina 2", " ----------",
        " Riga a",   " Riga b",        " Riga c", " ",       " ",       " ",         " ",
        " Totale",   " fine pagina 2"};
    EXPECT_EQ(s.Testo(), attese);
    EXPECT_EQ(intestazioni, 2);
    EXPECT_EQ(s.Pagina(), 2);
    // Counts the lines used on the current page: 2 + 3 + 4 + 1 + 1.
    EXPECT_EQ(s.Riga(), 11);
}

TEST(MotoreAghi, MemoACapoSuiCaratteriDiTaglio)
{
    Descrittori d;
    auto ds = Dati();
    Imposta(*ds, "Note", "Uno due tre,quattro\r\ncinque ABCDEFGHIJKLMNO fine");
    TXStampaAghi s;
    s.DSRighe = ds.get();
    // The position of "%1" in the row template gives the indentation, here four blanks, and the
    // definition gives the width, here 10. It is matched to the memo by field name, without regard
    // to case or the leading "%".
    s.SetDescrittore(d.Scrivi({"[Generale]", "RighePagina=20", "[Corpo]", "MaxTipiRiga=3", "[Corpo.0]",
                               "Righe=1", "RR00=|    %1", "[Corpo.1]", "Righe=1", "RR00=|%1", "[Corpo.2]",
                               "Righe=1", "RR00=|senza campi", "[Corpo.Campi]", "RC1=%note;10"}));
    TField *note = ds->FieldByName(QStringLiteral("Note"));
    s.StampaMemo(0, note);
    // Ten characters reach "Uno due tr", so the line goes back to the last blank; "tre," breaks
    // after its comma and "quattro" at the line end in the text. A word with no break point is
    // split after nine characters and a blank is added: "ABCDEFGHI " and then "JKLMNO ".
    EXPECT_EQ(s.Testo(), (QStringList{"    Uno due ", "    tre,", "    quattro", "    cinque ",
                                      "    ABCDEFGHI ", "    JKLMNO ", "    fine"}));
    // No indentation to take, or no definition of that name: nothing prints.
    s.StampaMemo(1, note);
    s.StampaMemo(2, note);
    s.StampaMemo(0, ds->FieldByName(QStringLiteral("Nome")));
    // Still the seven lines of the first call, so the three calls above added nothing.
    EXPECT_EQ(s.Testo().size(), 7);

    // A full body closes the page after the line that filled it.
    Imposta(*ds, "Note", "a b c d e f");
    TXStampaAghi p;
    p.DSRighe = ds.get();
    p.SetDescrittore(
        d.Scrivi({"[Generale]", "RighePagina=5", "[Intestazione]", "Righe=1", "IR00=|T", "[Corpo]",
                  "MaxTipiRiga=1", "[Corpo.0]", "Righe=1", "RR00=| %1", "[Corpo.Campi]", "RC1=Note;2"}));
    p.StampaMemo(0, ds->FieldByName(QStringLiteral("Note")));
    // Three memo lines and one empty line complete a page of five under its header. The sixth
    // letter fills the second page as well, so the print already ends with the header of a third.
    EXPECT_EQ(p.Testo(), (QStringList{"T", " a ", " b ", " c ", "", "T", " d ", " e ", " f", "", "T"}));
}

TEST(MotoreAghi, BarraturaDelRestoDellaPagina)
{
    Descrittori d;
    auto ds = Dati();
    TXStampaAghi s;
    s.DSRighe = ds.get();
    s.SetDescrittore(d.Scrivi(UnaRiga(QStringLiteral("riga"), {}, 10)));
    for (int i = 0; i < 3; ++i)
        s.StampaRiga(0);
    s.StampaBarratura(10);
    // After three rows the bar opens with a full line of ten asterisks, then a pair moves right
    // two columns a line and stays in its last position. It takes six lines, so 3 + 6 = 9 and the
    // last line of the page is left for the page break.
    EXPECT_EQ(s.Testo().mid(3), (QStringList{"**********", "**", "  **", "    **", "      **", "      **"}));
    s.SaltoPagina();
    EXPECT_EQ(s.Testo().size(), 10);
    EXPECT_EQ(s.Pagina(), 2);
    EXPECT_EQ(s.Riga(), 0);
}

TEST(MotoreAghi, StampaConsegnataAllUscitaOAUnFile)
{
    Descrittori d;
    auto ds = Dati();
    Imposta(*ds, "Nome", "Città");
    // "[Generale]" appears twice, once here and once from UnaRiga, and the font values given in
    // the first still count.
    const QString rep = d.Scrivi(QStringList{"[Generale]", "InizioFont=3", "FineFont=1"} +
                                 UnaRiga(QStringLiteral("%1"), {QStringLiteral("RC1=Nome")}));
    TXEmulazione emulazione;
    emulazione.Reset = QStringLiteral("1B40");

    // 150 lines at 72 a page: three pages in the preview, and three again once saved and reopened.
    TParametriUscitaAghi ricevuti;
    int pagine = 0, pagineSalvate = 0;
    qsizetype righe = 0;
    QString ksa;
    // The handler keeps references to the locals above, so it must be replaced before they go out
    // of scope.
    UscitaAghi() = [&](const TParametriUscitaAghi &p) {
        ricevuti = p;
        // The document is read inside the handler, while the engine and its temporary file still
        // exist.
        const TDocumentoAghi doc = TDocumentoAghi::DaFile(p.File, p.RighePagina);
        pagine = doc.TotalePagine();
        righe = doc.Righe().size();
        const QString kpa = d.Percorso(QStringLiteral("salvata.kpa"));
        doc.Salva(kpa);
        // A saved print needs its definition file beside it, under the name NomeFile derives,
        // before it is reopened: the rows per page written there let the copy be divided in the
        // same way.
        TDefinizioneStampaAghi def;
        def.Righe = p.RighePagina;
        def.Emulazione = p.Emulazione;
        def.Scrivi(TDefinizioneStampaAghi::NomeFile(kpa));
        pagineSalvate = TDocumentoAghi::DaStampaSalvata(kpa).TotalePagine();
    };
    {
        TXStampaAghi s;
        s.DSRighe = ds.get();
        // The path is kept now because it is checked again after the engine has been destroyed.
        ksa = s.FileTemporaneo();
        EXPECT_TRUE(QFileInfo(ksa).fileName().startsWith(QStringLiteral("ksa"))) << ksa.toStdString();
        // An engine that never had a descriptor gives a different message from one whose text was
        // already delivered, which is checked further down.
        EXPECT_EQ(Messaggio([&] { s.StampaRiga(0); }),
                  QStringLiteral("Stampa non inizializzata. Impossibile eseguire l'operazione!"));
        s.SetDescrittore(rep);
        for (int i = 0; i < 150; ++i)
            s.StampaRiga(0);
        s.EseguiStampa(dsAnteprima, QString(), emulazione);
        // 150 rows fill two pages of 72 and put 6 on a third; the last page is completed with
        // blank lines, so 3 * 72 = 216.
        EXPECT_EQ(righe, 216);
        EXPECT_EQ(pagine, 3);
        EXPECT_EQ(pagineSalvate, 3);
        // The handler gets the path of the engine's own temporary file, not of a copy.
        EXPECT_EQ(ricevuti.File, ksa);
        EXPECT_TRUE(ricevuti.Anteprima);
        EXPECT_FALSE(ricevuti.StampaDefault);
        EXPECT_EQ(ricevuti.RighePagina, 72);
        EXPECT_EQ(ricevuti.InizioFont, 3);
        EXPECT_EQ(ricevuti.FineFont, 1);
        EXPECT_EQ(ricevuti.Emulazione, emulazione);
        // The text went with the print.
        EXPECT_EQ(Messaggio([&] { s.StampaRiga(0); }),
                  QStringLiteral("File temporaneo non aperto. Impossibile eseguire l'operazione!"));

        // Setting the descriptor again starts a new print on the same engine.
        s.SetDescrittore(rep);
        s.StampaRiga(0);
        s.EseguiStampa(dsStampaDEF, QString(), emulazione);
        EXPECT_TRUE(ricevuti.StampaDefault);
        EXPECT_FALSE(ricevuti.Anteprima);

        // To a file: Windows-1252 with CR LF.
        const QString txt = d.Percorso(QStringLiteral("copia.txt"));
        s.SetDescrittore(rep);
        s.StampaRiga(0);
        s.StampaRiga(0);
        s.EseguiStampa(dsFile, txt, emulazione);
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The accented letter is the single byte E0, not the two of UTF-8. Only the two printed
        // rows are there, with no blank lines to fill the page.
        EXPECT_EQ(f.readAll(), QByteArray("Citt\xE0\r\nCitt\xE0\r\n"));

        // Removes the handler, which lets go of the references to this test's locals and also sets
        // up the case where no output is available.
        UscitaAghi() = nullptr;
        s.SetDescrittore(rep);
        EXPECT_EQ(Messaggio([&] { s.EseguiStampa(dsStampa, QString(), emulazione); }),
                  QStringLiteral("Anteprima e stampa in modalità carattere non disponibili."));
    }
    // The temporary file lives with the engine.
    EXPECT_FALSE(QFile::exists(ksa));
}

TEST(MotoreAghi, CambioDiDescrittoreNelMezzoDellaStampa)
{
    Descrittori d;
    auto ds = Dati();
    TXStampaAghi s;
    s.DSRighe = ds.get();
    s.SetDescrittore(d.Scrivi(UnaRiga(QStringLiteral("primo"), {}, 10)));
    s.StampaRiga(0);
    s.CambiaDescrittore(d.Scrivi(UnaRiga(QStringLiteral("secondo"), {}, 10)));
    s.StampaRiga(0);
    EXPECT_EQ(s.Testo(), (QStringList{"primo", "secondo"}));
    // Unlike the start of a new print, the change keeps the lines already printed and the position
    // on the page.
    EXPECT_EQ(s.Riga(), 2);
    // A descriptor that cannot be read leaves the print as it was.
    EXPECT_THROW(s.CambiaDescrittore(d.Percorso(QStringLiteral("manca.rep"))), EXError);
    // The failed change above raised its error before touching the current descriptor, so this row
    // still comes out with the second one.
    s.StampaRiga(0);
    EXPECT_EQ(s.Testo().last(), QStringLiteral("secondo"));
}
