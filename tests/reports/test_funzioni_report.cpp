/*
 * Checks the functions a report template can call, mostly by analysing an expression, evaluating
 * it to text and comparing that with the expected text. The plain tests cover the registry and the
 * number formats without a database, while the fixture tests read the data that DittaReport
 * prepares. The function registry, the formats, the current user and the forced configuration
 * values are reached through global functions, so a change made in one test can be seen by the
 * next. Functions must be registered before an expression naming them is analysed, which is why
 * registration comes first everywhere.
 */
#include "reports/engine/espressioni.h"
#include "reports/engine/funzioni_report.h"

#include "ditta_report.h"

#include "base/errori.h"
#include "data/query.h"

#include <gtest/gtest.h>

namespace
{

// Answers that no field exists, so an expression evaluated with it can draw on nothing but
// literals and registered functions.
class ContestoVuoto : public IContestoEspressione
{
  public:
    bool ValoreCampo(const QString &, const QString &, QVariant &) const override { return false; }
};

// The company of ditta_report.h, with the expressions evaluated outside any report.
class FunzioniDitta : public DittaReport
{
  protected:
    // Runs once before the first test of the fixture. Registering again after the plain tests is
    // harmless, because a repeated call adds nothing.
    static void SetUpTestSuite() { RegistraFunzioniReport(); }

    // Analyses the text anew at every call, so the function names are looked up in the registry
    // each time. Testo1 is the component name that error messages quote, and the test of the
    // faulty SQL relies on it.
    QString Valuta(const QString &espressione)
    {
        return TRBEspressione::Analizza(espressione).ValutaTesto(vuoto, QStringLiteral("Testo1"));
    }

    ContestoVuoto vuoto;
};

TEST(FunzioniReport, CategoriaZentrovaConLeFirmeEsatte)
{
    RegistraFunzioniReport();
    RegistraFunzioniReport();  // a second call changes nothing
    const auto zentrova = RegistroFunzioniReport().Funzioni(QStringLiteral("Zentrova"));
    QStringList firme;
    for (const auto &f : zentrova)
        firme << f->Firma();
    // The lists are compared in order, so this fixes the order of registration as well as the
    // spelling of the signatures.
    EXPECT_EQ(firme,
              (QStringList{
                  QStringLiteral("function FormatoNumero(const Formato: string): string;"),
                  QStringLiteral("function gUtente: TGUtente;"),
                  QStringLiteral("function LeggiConfigVar(const Modulo: string; const Configurazione: string; const "
                                 "Variabile: string): string;"),
                  QStringLiteral("function LeggiVoceFissa(const Voce: Integer; const Lingua: Integer): string;"),
                  QStringLiteral("function DbLookup(const TableName: string; const ResultFieldName: string; const "
                                 "WhereCondition: string): string;"),
              }));
    // ASSERT stops the test on a null result, since the next line dereferences the same lookup.
    // The search ignores case, while Nome gives the registered spelling.
    ASSERT_NE(RegistroFunzioniReport().Trova(QStringLiteral("DBLOOKUP")), nullptr);
    EXPECT_EQ(RegistroFunzioniReport().Trova(QStringLiteral("dblookup"))->Nome(), QStringLiteral("DbLookup"));
    EXPECT_EQ(RegistroFunzioniReport().Funzioni(QStringLiteral("Stringhe")).size(), 4);

    // A template read after the functions are removed no longer finds them; one read before keeps its own.
    const TRBEspressione prima = TRBEspressione::Analizza(QStringLiteral("UpperCase('a')"));
    // Names are resolved during analysis: the new analysis throws, while the expression analysed
    // earlier still evaluates.
    RimuoviFunzioniReport();
    EXPECT_THROW(TRBEspressione::Analizza(QStringLiteral("UpperCase('a')")), ERBException);
    ContestoVuoto vuoto;
    EXPECT_EQ(prima.ValutaTesto(vuoto, QString()), QStringLiteral("A"));
    // Put back because the registry is shared with the tests that follow.
    RegistraFunzioniReport();
}

TEST(FunzioniReport, FormatoNumeroPerNomeInQualsiasiMaiuscola)
{
    RegistraFunzioniReport();
    // A copy of the shared formats, which are overwritten below and restored at the end.
    TKFormati salva;
    salva.Assegna(Formati());
    // The position in the array is the number of the format, so the order must follow
    // TFormatoNumero and there must be at least NumeroFormatiNumero entries.
    const char *const nomi[] = {"fnNessuno",  "fnIntero",   "fnValoreIT",    "fnPrezzoIT",  "fnValoreES",
                                "fnPrezzoES", "fnCambio",   "fnQuantita",    "fnQuantitaSec", "fnQuantitaDB"};
    // A different mask for each format lets the result tell which one was chosen: fnPrezzoIT is
    // number 3 and must give "maschera 3".
    for (int k = 0; k < NumeroFormatiNumero; ++k)
        Formati().SetDisplay(TFormatoNumero(k), QStringLiteral("maschera %1").arg(k));
    ContestoVuoto vuoto;
    auto valuta = [&](const QString &nome) {
        return TRBEspressione::Analizza(QStringLiteral("FormatoNumero('%1')").arg(nome)).ValutaTesto(vuoto, QString());
    };
    for (int k = 1; k < NumeroFormatiNumero; ++k) {
        EXPECT_EQ(valuta(QLatin1StringView(nomi[k])), QStringLiteral("maschera %1").arg(k)) << nomi[k];
        EXPECT_EQ(valuta(QString::fromLatin1(nomi[k]).toUpper()), QStringLiteral("maschera %1").arg(k)) << nomi[k];
    }
    EXPECT_EQ(valuta(QStringLiteral("FNINTERO")), QStringLiteral("maschera 1"));
    // The whole name must match: a missing prefix or a trailing space falls back to format 0, the
    // same one fnNessuno gives.
    for (const char *altro : {"", "fnNessuno", "Intero", "fnIntero "})
        EXPECT_EQ(valuta(QLatin1StringView(altro)), QStringLiteral("maschera 0")) << altro;
    // The checks above are EXPECT, which carry on after a failure, so the formats are restored
    // even then.
    Formati().Assegna(salva);
}

TEST_F(FunzioniDitta, GUtenteLeggeLUtenteCorrenteAOgniLettura)
{
    // A reference to the shared user, so these assignments are what the expressions read.
    TUtenteCorrente &u = UtenteCorrente();
    u.Codice = 7;
    u.Nome = QStringLiteral("Mario");
    u.Admin = true;
    u.Data = EncodeDate(2026, 12, 15);
    u.DatiDitta.Id = QStringLiteral("D01");
    u.DatiDitta.Descrizione = QStringLiteral("Ditta Prova S.p.A.");
    // The folders go by position: dictionary, models, custom, temporary database, as the cases
    // below expect.
    u.Cartelle = {QStringLiteral("/diz/"), QStringLiteral("/mod/"), QStringLiteral("/cus/"), QStringLiteral("/tmp/db/")};
    // Parentheses after gUtente are optional and case is ignored. Id keeps its numeric type, so
    // adding 1 to 7 gives 8 and not "71", and the object on its own gives its class name.
    const struct {
        const char *espressione;
        const char *atteso;
    } casi[] = {
        {"gUtente.Id", "7"},
        {"gutente.NOME", "Mario"},
        {"gUtente.IsAdmin", "True"},
        {"gUtente().Data", "15/12/2026"},
        {"FormatDateTime('dd/mm/yy', gUtente.Data)", "15/12/26"},
        {"gUtente.DittaId", "D01"},
        {"gUtente.DittaDescrizione", "Ditta Prova S.p.A."},
        {"gUtente.CartellaDizionario", "/diz/"},
        {"gUtente.CartellaModelli", "/mod/"},
        {"gUtente.CartellaCustom", "/cus/"},
        {"gUtente.CartellaDbTemporaneo", "/tmp/db/"},
        {"gUtente.Id + 1", "8"},
        {"gUtente", "TGUtente"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Valuta(QString::fromUtf8(c.espressione)), QString::fromUtf8(c.atteso)) << c.espressione;
    // The cases above read these ten properties; a new one makes this fail until the count is
    // updated.
    EXPECT_EQ(TRBGUtenteClass().Proprieta().size(), 10);

    // Read again after a new login.
    const TRBEspressione nome = TRBEspressione::Analizza(QStringLiteral("gUtente.Nome"));
    // The expression was analysed while the name was Mario, so the value must be fetched at
    // evaluation and not kept from analysis.
    u.Nome = QStringLiteral("Lucia");
    EXPECT_EQ(nome.ValutaTesto(vuoto, QString()), QStringLiteral("Lucia"));
}

TEST_F(FunzioniDitta, LetturaDiConfigurazioniVociFisseEValori)
{
    // Inside an expression two quotes stand for one, so ''A2'' reaches the SQL as 'A2'. Missing
    // modules, variables, entries and rows give an empty text, not an error. Entry 10 in language
    // 3 gives its base text Fattura, since there is no translation to use.
    const struct {
        const char *espressione;
        const char *atteso;
    } casi[] = {
        {"LeggiConfigVar('MBAS', '01', 'Valuta')", "EUR"},
        {"LeggiConfigVar('mbas', '02', 'VALUTA')", "USD"},
        {"LeggiConfigVar('MBAS', '01', 'Intestazione')", "Ditta di prova"},
        {"LeggiConfigVar('MBAS', '01', 'Assente')", ""},
        {"LeggiConfigVar('MBAS', '01', 'Vuota')", ""},
        {"LeggiConfigVar('MBAS', '99', 'Valuta')", ""},
        // The module and number are quoted: a quote in them is text, not SQL.
        {"LeggiConfigVar('MBAS'' OR ''1''=''1', '01', 'Valuta')", ""},
        {"LeggiVoceFissa(10, 2)", "Invoice"},
        {"LeggiVoceFissa(10, 3)", "Fattura"},
        {"LeggiVoceFissa(11, 2)", "Bolla"},
        {"LeggiVoceFissa(99, 2)", ""},
        {"DbLookup('Articoli', 'Descrizione', 'IdArticolo = ''A2''')", "L'armadio"},
        {"DbLookup('Articoli', 'Descrizione', 'IdArticolo = ''ZZ''')", ""},
        {"DbLookup('Articoli', 'COUNT(*)', '')", "2"},
        {"DbLookup('Articoli', 'Descrizione', 'Descrizione LIKE ''%:%''')", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Valuta(QString::fromUtf8(c.espressione)), QString::fromUtf8(c.atteso)) << c.espressione;

    // Without a condition: the first row the database gives.
    const QString primo = db.ValoreSQL(QStringLiteral("SELECT Descrizione FROM Articoli")).toString();
    EXPECT_EQ(Valuta(QStringLiteral("DbLookup('Articoli', 'Descrizione', '')")), primo);

    // SQL() only builds the text, and WHERE appears just when there is a condition.
    TLookupValue l;
    l.TableName = QStringLiteral("Articoli");
    l.ResultFieldName = QStringLiteral("Prezzo");
    EXPECT_EQ(l.SQL(), QStringLiteral("SELECT Prezzo FROM Articoli"));
    l.WhereCondition = QStringLiteral("Stato = 1");
    EXPECT_EQ(l.SQL(), QStringLiteral("SELECT Prezzo FROM Articoli WHERE Stato = 1"));
    // The quote in the module is doubled within the literal. The variable is not part of the
    // query, which takes the Opzioni of the whole configuration.
    TConfigVar cv;
    cv.Modulo = QStringLiteral("MB'AS");
    cv.Configurazione = QStringLiteral("01");
    EXPECT_EQ(cv.SQL(), QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = N'MB''AS' AND NumConfig = N'01'"));
    // The LEFT JOIN keeps the entry when the language has no row, and ISNULL then takes the base
    // description.
    TVoceFissa vf;
    vf.IdVoce = 10;
    vf.IdLingua = 2;
    EXPECT_EQ(vf.SQL(), QStringLiteral("SELECT ISNULL( VFL.DsVoceFissa, VF.DsVoceFissa ) AS Voce FROM VociFisse VF "
                                       "LEFT JOIN VociFisseLingua VFL ON VFL.IdVoceFissa = VF.IdVoceFissa AND "
                                       "VFL.IdLingua = 2 WHERE VF.IdVoceFissa = 10"));

    // A fault of the template's SQL stops the print naming the component.
    try {
        Valuta(QStringLiteral("DbLookup('Inesistente', 'X', '')"));
        ADD_FAILURE() << "SQL errato accettato";
    } catch (const ERBException &e) {
        // Just the start is compared, because the rest depends on the database. Column 1 is where
        // the call begins in the expression.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Errore nell'espressione del componente 'Testo1' (colonna 1): DbLookup: ")))
            << e.Message().toStdString();
    }
}

TEST_F(FunzioniDitta, ValoriForzatiSoloConIlModuloBaseAttivo)
{
    // The key is module, configuration and variable joined by dots. The V after the equals sign is
    // not part of the value: Vforzata is read as forzata.
    ValoriConfigForzati().Add(QStringLiteral("MBAS.01.FORZATA=Vforzata"));
    UtenteCorrente().Moduli.Clear();
    EXPECT_EQ(Valuta(QStringLiteral("LeggiConfigVar('MBAS', '01', 'Forzata')")), QStringLiteral("originale"));
    UtenteCorrente().Moduli.Add(QStringLiteral("MBAS"));
    EXPECT_EQ(Valuta(QStringLiteral("LeggiConfigVar('MBAS', '01', 'Forzata')")), QStringLiteral("forzata"));
    // A variable without a forced entry still comes from the database, even with the module
    // active.
    EXPECT_EQ(Valuta(QStringLiteral("LeggiConfigVar('MBAS', '01', 'Valuta')")), QStringLiteral("EUR"));
}

TEST_F(FunzioniDitta, LaConnessionePrincipaleSiCercaDiNuovoDopoUnCambioDiDitta)
{
    // This first reading makes the main connection known, so the later steps test a connection
    // already found once.
    EXPECT_EQ(Valuta(QStringLiteral("DbLookup('Articoli', 'COUNT(*)', '')")), QStringLiteral("2"));
    EXPECT_EQ(TRBSqlConnections::Istanza().Main(), &db);

    // The company changes: the connection kept is renamed, another takes the name.
    CreaDatabaseSQLite(dir.filePath(QStringLiteral("altra.db")),
                       QStringLiteral("CREATE TABLE Articoli (IdArticolo VARCHAR(10)); INSERT INTO Articoli VALUES ('B1');"));
    db.Close();
    db.SetDatabaseName(QStringLiteral("Precedente"));
    {
        // Lives just for this block: once it is destroyed, no connection bears the main name.
        TXDatabase altra;
        Apri(altra, QStringLiteral("altra.db"));
        EXPECT_EQ(Valuta(QStringLiteral("DbLookup('Articoli', 'IdArticolo', '')")), QStringLiteral("B1"));
    }
    // That one is freed: nothing freed is used, and without a main connection the reading says so.
    try {
        Valuta(QStringLiteral("DbLookup('Articoli', 'IdArticolo', '')"));
        ADD_FAILURE() << "letto senza connessione";
    } catch (const ERBException &e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Impossibile trovare la connessione per il database principale.")))
            << e.Message().toStdString();
    }
    // Called directly, the function adds no component or column, so here the whole message is
    // compared.
    try {
        DbLookup(QStringLiteral("Articoli"), QStringLiteral("IdArticolo"), QString());
        ADD_FAILURE() << "letto senza connessione";
    } catch (const ERBException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossibile trovare la connessione per il database principale."));
    }
    // With its name back, db is found again and the count returns to the 2 rows of the first
    // reading.
    db.SetDatabaseName(QStringLiteral("GlobalDataBase"));
    EXPECT_EQ(Valuta(QStringLiteral("DbLookup('Articoli', 'COUNT(*)', '')")), QStringLiteral("2"));
}

TEST_F(FunzioniDitta, TestoConFormatoEValoriCodificatiDalDizionario)
{
    TXQuery q;
    q.SetDatabaseName(QStringLiteral("GlobalDataBase"));
    q.SetSQL(QStringLiteral("SELECT IdArticolo, Descrizione, Prezzo, Stato FROM Articoli ORDER BY IdArticolo"));
    q.Open();

    // The dictionary's number kind 7 is the foreign price; a field without a kind keeps the one given.
    EXPECT_EQ(FormatoXDBText(&q, QStringLiteral("Prezzo"), fnNessuno), fnPrezzoES);
    // The third argument is the format to fall back on, also returned when there is no query.
    EXPECT_EQ(FormatoXDBText(&q, QStringLiteral("Descrizione"), fnQuantita), fnQuantita);
    EXPECT_EQ(FormatoXDBText(nullptr, QStringLiteral("Prezzo"), fnIntero), fnIntero);

    // Values are compared as text, so 01 is not 1. A text with no match, such as 4, comes back
    // unchanged, whereas 3 gives an empty one.
    const struct {
        const char *testo;
        const char *atteso;
    } casi[] = {
        {"1", "Aperto"}, {"2", "Chiuso"}, {"3", ""}, {"4", "4"}, {"01", "01"}, {"Senza uguale", "Senza uguale"}, {"", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(TestoXDBText(&q, QStringLiteral("Stato"), QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso))
            << c.testo;
    EXPECT_EQ(TestoXDBText(&q, QStringLiteral("Descrizione"), QStringLiteral("1")), QStringLiteral("1"));
    // The pairs are separated by character 1, and when a value is repeated the first description
    // wins.
    EXPECT_EQ(DescrizioneValoreCodificato(QStringLiteral("1=Primo") + QChar(1) + QStringLiteral("1=Secondo"),
                                          QStringLiteral("1")),
              QStringLiteral("Primo"));
}

} // namespace
