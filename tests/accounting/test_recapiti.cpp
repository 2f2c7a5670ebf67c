// The document e-mail delivery module on a small company, and its statements as SQL Server
// receives them.
#include "accounting/recapiti/dmib_idm.h"
#include "accounting/registra_contabilita.h"

#include "base/errori.h"
#include "context/servizi_contabilita.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "reports/archiving/stampa_arch_doc.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Gives each test its own company in a temporary SQLite file, so a test may update or delete rows
// without touching the next one. Member order matters: destruction runs backwards, so the
// connection goes before the folder that holds its file.
struct Recapiti : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBIdm> Modulo;

    Recapiti()
    {
        const QString file = Dir.filePath(QStringLiteral("d.db"));
        // In IDMCliFor, FlTipoInvio 0 marks an e-mail row and 1 a fax row, FlTipoDocumento -1
        // stands for the types without a row of their own, and FlUtilizzo 1 marks an obsolete row.
        // The accounts differ in which of these rows they have. User 1 has a PDF folder but an
        // empty fax folder, user 3 has both empty, and user 2 has no row.
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdDestinazione SMALLINT, FlTipoDocumento SMALLINT,
  Nominativo VARCHAR(80) NOT NULL DEFAULT '', FlTipoInvio SMALLINT, Recapito VARCHAR(80), ElencoCC TEXT,
  IdTesto VARCHAR(8) NOT NULL DEFAULT '', FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
  FlRecapitoDefault SMALLINT NOT NULL DEFAULT 0,
  PRIMARY KEY (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento));
INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, FlTipoInvio, Recapito, ElencoCC,
  FlUtilizzo, FlRecapitoDefault) VALUES
  ('CL', '00000001', 0, 1, 0, 'uno@a.it', 'cc1@a.it;cc2@a.it', 0, 0),
  ('CL', '00000001', 0, -1, 1, '0521 111111', NULL, 0, 0),
  ('CL', '00000002', 0, 1, 1, '0521 222222', NULL, 0, 0),
  ('CL', '00000003', 0, -1, 0, 'tutti@a.it', 'cc3@a.it', 0, 1),
  ('CL', '00000003', 0, 1, 0, 'uno3@a.it', NULL, 0, 0),
  ('CL', '00000003', 2, 1, 0, 'dest@a.it', 'ccdest@a.it', 0, 0),
  ('CL', '00000004', 0, 1, 0, 'vecchio@a.it', NULL, 1, 0),
  ('CL', '00000005', 0, 1, 0, NULL, NULL, 0, 0);
CREATE TABLE PianoConti (IdContoTp VARCHAR(2), IdConto VARCHAR(10), RagioneSociale VARCHAR(80),
  EMail VARCHAR(80) NOT NULL DEFAULT '', EMailPEC VARCHAR(80) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO PianoConti VALUES ('CL', '00000001', 'Uno', 'conto1@a.it', 'pec1@a.it'),
  ('CL', '00000002', 'Due', '', 'pec2@a.it'), ('CL', '00000003', 'Tre', 'conto3@a.it', ''),
  ('CL', '00000005', 'Cinque', 'conto5@a.it', '');
CREATE TABLE IDMCfgParametri (KConfigurazione INTEGER PRIMARY KEY, PathTmpPdf VARCHAR(255), PathInvioFax VARCHAR(255),
  StampaModDefault SMALLINT, TipoServizio SMALLINT);
INSERT INTO IDMCfgParametri VALUES (1, '/ditta/pdf/', '/ditta/fax/', 2, 0);
CREATE TABLE IDMCfgUtenti (IdUtente INTEGER PRIMARY KEY, PathTmpPdf VARCHAR(255) NOT NULL DEFAULT '',
  PathInvioFax VARCHAR(255) NOT NULL DEFAULT '');
INSERT INTO IDMCfgUtenti VALUES (1, '/utente/pdf/', ''), (3, '', '');
CREATE TABLE IDMTestiInvio (IdTesto VARCHAR(8) PRIMARY KEY, DsTesto VARCHAR(50));
INSERT INTO IDMTestiInvio VALUES ('STD', 'Testo standard');
CREATE TABLE IDMRegistroEmail (KRegistroEMail INTEGER PRIMARY KEY, FlTipoDocumento SMALLINT, KDocumentoT INTEGER);
INSERT INTO IDMRegistroEmail VALUES (1, 1, 5), (2, 1, 7), (3, 1, 9), (4, 1, 11), (5, 2, 5), (6, 1, 12);
)"));
        Db.SetDatabaseName(QStringLiteral("DittaIdm"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        // The module is built before it is given a database; the connection handed over on the
        // next line is already open.
        Modulo = std::make_unique<TDMIBIdm>();
        Modulo->SetDatabase(&Db);
    }
    ~Recapiti() override
    {
        // The module is destroyed while the connection it was given still exists. The current user
        // is global to the process, so it is then put back to its default, or the code and modules
        // set by one test would leak into the next.
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Puts the whole register into one string of type:document pairs, in key order. The data as
    // created gives "1:5 1:7 1:9 1:11 2:5 1:12", so a single comparison also shows the rows that
    // had to stay unchanged.
    QString Registro()
    {
        return Db.ValoreSQL(QStringLiteral("SELECT group_concat(FlTipoDocumento || ':' || KDocumentoT, ' ') FROM "
                                           "(SELECT * FROM IDMRegistroEmail ORDER BY KRegistroEMail)"))
            .toString();
    }
    // Changes the delivery service of the company's single parameter row. The UPDATE goes straight
    // to the database, past the module's lookup.
    void Servizio(int tipo)
    {
        EseguiScriptSQL(Db, QStringLiteral("UPDATE IDMCfgParametri SET TipoServizio = %1").arg(tipo));
        // The lookup keeps the row it read a moment ago: read it afresh.
        Modulo->lkCfgParametri()->Close();
    }
};
} // namespace

TEST_F(Recapiti, IndirizzoEListaCopiePerChiaveEsatta)
{
    struct {
        const char *conto;
        int destinazione, tipo;
        const char *indirizzo, *copie;
    } casi[] = {
        {"00000001", 0, 1, "uno@a.it", "cc1@a.it;cc2@a.it"},
        // Type 2: no row of its own, the -1 row is a fax: the chart of accounts.
        {"00000001", 0, 2, "conto1@a.it", ""},
        // Only a fax row for the type and no -1 row: the certified address when EMail is empty.
        {"00000002", 0, 1, "pec2@a.it", ""},
        {"00000003", 0, 1, "uno3@a.it", ""},      // the type's e-mail row, NULL copies: no fall back
        {"00000003", 0, 5, "tutti@a.it", "cc3@a.it"},
        // A negative type: the address straight from the chart, the copies of the -1 row as given.
        {"00000003", 0, -1, "conto3@a.it", "cc3@a.it"},
        {"00000003", 2, 1, "dest@a.it", "ccdest@a.it"},
        // A destination never falls back to the account's own rows.
        {"00000003", 2, 4, "conto3@a.it", ""},
        // Obsolete rows still answer; an e-mail row without an address falls to the chart.
        {"00000004", 0, 1, "vecchio@a.it", ""},
        {"00000005", 0, 1, "conto5@a.it", ""},
        {"00000099", 0, 1, "", ""},
        {"X'Y", 0, 1, "", ""},
    };
    for (const auto &c : casi) {
        const QString conto = QString::fromLatin1(c.conto);
        EXPECT_EQ(Modulo->GetIndirizzoEMail(QStringLiteral("CL"), conto, c.destinazione, c.tipo),
                  QString::fromLatin1(c.indirizzo))
            << c.conto << " " << c.destinazione << " " << c.tipo;
        // The copies are resolved by a separate call on the same key and can end differently from
        // the address: account 1 with type 2 gets its address from the chart but no copies, since
        // the chart has no list of them.
        EXPECT_EQ(Modulo->GetIndirizzoEMailCC(QStringLiteral("CL"), conto, c.destinazione, c.tipo),
                  QString::fromLatin1(c.copie))
            << c.conto << " " << c.destinazione << " " << c.tipo;
    }
}

// CliForRecapitoIDM counts the rows in use for the type or -1, at the given destination or at
// destination 0 when marked as default. Account 3 at destination 7 is found through its default
// row; account 1 at destination 7 is not, because its rows have FlRecapitoDefault 0.
TEST_F(Recapiti, RecapitoAttivoEStampaOInvio)
{
    struct {
        const char *conto;
        int destinazione, tipo;
        bool atteso;
    } recapiti[] = {
        {"00000001", 0, 1, true},
        {"00000002", 0, 1, true},  // a fax row counts too
        {"00000004", 0, 1, false}, // obsolete
        {"00000003", 7, 1, true},  // the account's default address
        {"00000001", 7, 1, false},
        {"00000003", 2, 9, true},
        {"00000099", 0, 1, false},
    };
    for (const auto &r : recapiti)
        EXPECT_EQ(Modulo->CliForRecapitoIDM(QStringLiteral("CL"), QString::fromLatin1(r.conto), r.destinazione, r.tipo),
                  r.atteso)
            << r.conto << " " << r.destinazione;

    // Default copy 2; account 1 has an address for type 1, account 99 none. Document 12 is registered.
    struct {
        const char *conto;
        // With stampa 0 the answer is no just for the default copy of an account that has an
        // address. With 1 it is yes for that same copy, provided the document is not yet
        // registered. With 3 the default copy needs an address, with 4 it needs the lack of one,
        // and 9 answers yes in both cases tried.
        int copia, documento, stampa;
        bool atteso;
    } stampe[] = {
        {"00000001", 2, 10, 0, false}, {"00000001", 1, 10, 0, true},  {"00000099", 2, 10, 0, true},
        {"00000001", 2, 10, 1, true},  {"00000001", 2, 12, 1, false}, {"00000001", 1, 10, 1, false},
        {"00000001", 2, 10, 3, true},  {"00000099", 2, 10, 3, false}, {"00000099", 2, 10, 4, true},
        {"00000001", 1, 10, 4, false}, {"00000001", 2, 10, 9, true},  {"00000099", 1, 10, 9, true},
    };
    for (const auto &s : stampe)
        EXPECT_EQ(Modulo->CheckDatiPerStampa(QStringLiteral("CL"), QString::fromLatin1(s.conto), 0, s.copia, 1, s.documento,
                                             s.stampa),
                  s.atteso)
            << s.conto << " copia " << s.copia << " stampa " << s.stampa << " doc " << s.documento;

    // Without the parameter row the default copy is 1.
    EseguiScriptSQL(Db, QStringLiteral("DELETE FROM IDMCfgParametri"));
    // The deleted row would still be answered from the lookup's memory, leaving the default copy
    // at 2, so the lookup is closed to make it read again.
    Modulo->lkCfgParametri()->Close();
    EXPECT_TRUE(Modulo->CheckDatiPerStampa(QStringLiteral("CL"), QStringLiteral("00000099"), 0, 1, 1, 10, 4));
    EXPECT_FALSE(Modulo->CheckDatiPerStampa(QStringLiteral("CL"), QStringLiteral("00000099"), 0, 2, 1, 10, 4));
    // The same call gave true while the default copy was 2. Now copy 1 is the default and the
    // account has an address, so stampa 0 answers no.
    EXPECT_FALSE(Modulo->CheckDatiPerStampa(QStringLiteral("CL"), QStringLiteral("00000001"), 0, 1, 1, 10, 0));
}

// Services 0 and 2 let the sending go on without a question, 3 and -1 stop it without one, and 1
// leaves the choice to the user.
TEST_F(Recapiti, ConfermaDellInvio)
{
    Servizio(0);
    EXPECT_EQ(Modulo->GetTipoInvioEMail(), 0);
    EXPECT_TRUE(Modulo->CheckInvioEMail());
    Servizio(2);
    EXPECT_TRUE(Modulo->CheckInvioEMail());
    Servizio(3);
    EXPECT_FALSE(Modulo->CheckInvioEMail());
    Servizio(-1);
    EXPECT_FALSE(Modulo->CheckInvioEMail());
    // This must come before service 1 is set: it proves that the four services tried so far put no
    // question to the user.
    EXPECT_TRUE(Ui.Domande.isEmpty());
    // Service 1 asks, No being the default.
    Servizio(1);
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(Modulo->CheckInvioEMail());
    Ui.Rispondi(TRispostaUi::No);
    EXPECT_FALSE(Modulo->CheckInvioEMail());
    // No answer has been prepared for this third call, so the default applies. The count of three
    // below shows that the question was still asked.
    EXPECT_FALSE(Modulo->CheckInvioEMail());
    // An assertion rather than an expectation, so that a shorter list ends the test before its
    // first element is read.
    ASSERT_EQ(Ui.Domande.size(), 3);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Conferma invio ?"));
    EXPECT_EQ(Ui.Domande[0].tipo, TTipoMessaggio::Conferma);
    // Without the parameters both raise.
    EseguiScriptSQL(Db, QStringLiteral("DELETE FROM IDMCfgParametri"));
    Modulo->lkCfgParametri()->Close();
    for (int i = 0; i < 2; ++i) {
        try {
            // The results are dropped because only the exception matters; reaching the next line
            // means that the call did not raise.
            i == 0 ? Modulo->GetTipoInvioEMail() : Modulo->CheckInvioEMail();
            ADD_FAILURE() << "nessun errore";
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Impossibile trovare la configurazione del servizio Email-Fax."));
        }
    }
}

// Negating the key keeps the history of what was sent while freeing the number. The type is part
// of the match, so document 5 of type 2 keeps its key. A row already at -5 no longer matches 5, so
// a repeated deletion would not turn it positive again.
TEST_F(Recapiti, RegistroDeiDocumentiEliminati)
{
    // Documents 5, 7 and 9 of type 1 deleted: their rows stay, with the keys negated.
    Modulo->CheckRifDocIDM(1, 0, QStringLiteral("5,7,9"));
    EXPECT_EQ(Registro(), QStringLiteral("1:-5 1:-7 1:-9 1:11 2:5 1:12"));
    // A single key; the list is then not read.
    Modulo->CheckRifDocIDM(1, 11, QStringLiteral("1 OR 1=1"));
    EXPECT_EQ(Registro(), QStringLiteral("1:-5 1:-7 1:-9 1:-11 2:5 1:12"));
    // Blanks around the numbers; none registered: nothing changes.
    Modulo->CheckRifDocIDM(1, 0, QStringLiteral(" 100 , 101 "));
    // An empty list is accepted and does nothing, unlike a lone comma, which is refused below.
    Modulo->CheckRifDocIDM(1, 0, QString());
    EXPECT_EQ(Registro(), QStringLiteral("1:-5 1:-7 1:-9 1:-11 2:5 1:12"));
    // Anything but whole numbers and commas is refused before any statement.
    for (const char *lista : {"5;7", "1 OR 1=1", "12) OR (1=1", "5,,7", ",", "12 13", "5.0"}) {
        try {
            Modulo->CheckRifDocIDM(1, 0, QString::fromLatin1(lista));
            ADD_FAILURE() << lista;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Elenco documenti non valido <") + QLatin1String(lista) + QLatin1Char('>'));
        }
        // The method that writes to the register checks the list itself, so calling it directly
        // does not get past the check.
        EXPECT_THROW(Modulo->SetKRegistroMailDocEliminato(1, 0, QString::fromLatin1(lista)), EXError) << lista;
    }
    EXPECT_EQ(Registro(), QStringLiteral("1:-5 1:-7 1:-9 1:-11 2:5 1:12"));
    EXPECT_EQ(ElencoChiaviDocumenti(QStringLiteral(" 5 , 7 ")), QStringLiteral("5,7"));
    // The keys are rebuilt from their numeric values instead of being copied from the text, which
    // is why leading zeros disappear.
    EXPECT_EQ(ElencoChiaviDocumenti(QStringLiteral("007")), QStringLiteral("7"));
}

TEST_F(Recapiti, CartelleDellOggettoDiInvio)
{
    TXInviaDocEMail invio;
    // Both folders start with a value found in no table, so a folder left untouched by the call
    // would show up in the comparisons.
    invio.SetPathPDF(QStringLiteral("/prima/"));
    invio.PathInvioFax = QStringLiteral("/prima/");
    UtenteCorrente().Codice = 1;
    Modulo->SetPathDocumenti(&invio);
    EXPECT_EQ(invio.PathPDF(), QStringLiteral("/utente/pdf/"));
    EXPECT_EQ(invio.PathInvioFax, QStringLiteral("/ditta/fax/"));
    // User 2 has no row and user 3 has one with empty folders; both must get the company's
    // folders. Each folder is chosen on its own, as user 1 shows above with a PDF folder of the
    // user and a fax folder of the company.
    for (int utente : {2, 3}) {
        UtenteCorrente().Codice = utente;
        Modulo->SetPathDocumenti(&invio);
        EXPECT_EQ(invio.PathPDF(), QStringLiteral("/ditta/pdf/"));
        EXPECT_EQ(invio.PathInvioFax, QStringLiteral("/ditta/fax/"));
    }
    EseguiScriptSQL(Db, QStringLiteral("DELETE FROM IDMCfgParametri"));
    Modulo->lkCfgParametri()->Close();
    Modulo->SetPathDocumenti(&invio);
    // The current user is still 3, so neither table offers a folder. The old paths are emptied
    // rather than kept from the previous call.
    EXPECT_EQ(invio.PathPDF(), QString());
    EXPECT_EQ(invio.PathInvioFax, QString());
    // There is no result to compare here: the call with a null object just has to return without
    // an error.
    Modulo->SetPathDocumenti(nullptr);
}

// The module answers the context's services while it exists; the lookups of the address form.
TEST_F(Recapiti, ServiziDelContestoELookup)
{
    RegistraClassiContabilita();
    IServiziContabilita *s = ServiziContabilita();
    ASSERT_NE(s, nullptr);
    IDMIBIdm *idm = s->Idm();
    // The services must hand out the very module built by the fixture, not a second instance.
    ASSERT_EQ(idm, Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMIBIdm"));
    // An @ anywhere is enough for a yes, even with nothing around it; this is no check of the full
    // address syntax.
    struct {
        const char *testo;
        bool atteso;
    } indirizzi[] = {{"", false}, {"ufficio", false}, {"a@", true}, {"@", true}, {"mario.rossi@ditta.it", true}};
    for (const auto &i : indirizzi)
        EXPECT_EQ(idm->TestIndirizzo(QString::fromUtf8(i.testo)), i.atteso) << i.testo;
    TXlkTable *par = idm->Lookup(QStringLiteral("lkCfgParametri"));
    ASSERT_NE(par, nullptr);
    ASSERT_TRUE(par->Locate(QStringLiteral("KConfigurazione"), 1, {}));
    EXPECT_EQ(par->FieldByName(QStringLiteral("StampaModDefault"))->AsInteger(), 2);
    EXPECT_TRUE(Modulo->lkIDMTestiInvio()->Locate(QStringLiteral("IdTesto"), QStringLiteral("STD"), {}));
    EXPECT_FALSE(Modulo->lkIDMTestiInvio()->Locate(QStringLiteral("IdTesto"), QStringLiteral("X'Y"), {}));
    EXPECT_TRUE(Modulo->lkIDMCfgUtenti()->Locate(QStringLiteral("IdUtente"), 1, {}));
    EXPECT_EQ(idm->Lookup(QStringLiteral("lkAltro")), nullptr);
    // The company has a PianoConti table, yet the module does not offer a lookup of that name: a
    // name it does not know gives null.
    EXPECT_EQ(idm->Lookup(QStringLiteral("lkPianoConti")), nullptr);
    EXPECT_EQ(idm->GetIndirizzoEMail(QStringLiteral("CL"), QStringLiteral("00000001"), 0, 1), QStringLiteral("uno@a.it"));
    // Mass sending: module BIDM.
    EXPECT_FALSE(Modulo->InvioEMailMassivoConsentito());
    // The right is read from the current user at each call, so the module that already exists sees
    // the change at once.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BIDM")});
    EXPECT_TRUE(Modulo->InvioEMailMassivoConsentito());
    // Gone: the services no longer answer for it.
    Modulo.reset();
    EXPECT_EQ(s->Idm(), nullptr);
    EXPECT_EQ(DMIBIdm(), nullptr);
}

// With BIDM active the extension is looked for in the program's folder only; none there: the module
// works without it.
TEST(RecapitiEstensione, SenzaLibreriaIlModuloFunziona)
{
    // The modules must be set before the constructor runs, since that is where the extension is
    // looked for. No fixture cleans up here, so the test restores the global user itself at the
    // end.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BIDM")});
    {
        TDMIBIdm m;
        EXPECT_EQ(m.HModulo, nullptr);
        EXPECT_TRUE(m.TestIndirizzo(QStringLiteral("a@b")));
    }
    UtenteCorrente() = TUtenteCorrente();
}

// The statements as SQL Server receives them: the counts bound, the register's keys as numbers
// written back, a refused list never sent.
TEST(RecapitiSQLServer, IstruzioniComeTesto)
{
    UiScriptata ui;
    TServerTDSFinto server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaIdmTDS"));
    TDMIBIdm m;
    m.SetDatabase(&db);
    // Each canned answer is tied to a piece of statement text. One address found, no registered
    // document and default copy 2 are what stampa 1 needs to answer yes for copy 2.
    server.Risultato(QStringLiteral("FROM IDMCliFor"), {{{QStringLiteral("N"), TServerTDSFinto::tcIntero}}, {{1}}});
    server.Risultato(QStringLiteral("SELECT COUNT(*) FROM IDMRegistroEmail"),
                     {{{QStringLiteral("N"), TServerTDSFinto::tcIntero}}, {{0}}});
    server.Risultato(QStringLiteral("SELECT KRegistroEMail"), {{{QStringLiteral("KRegistroEMail"), TServerTDSFinto::tcIntero}}, {{4}}});
    server.Risultato(QStringLiteral("FROM IDMCfgParametri"),
                     {{{QStringLiteral("KConfigurazione"), TServerTDSFinto::tcIntero},
                       {QStringLiteral("StampaModDefault"), TServerTDSFinto::tcIntero}},
                      {{1, 2}}});
    EXPECT_TRUE(m.CheckDatiPerStampa(QStringLiteral("CL"), QStringLiteral("0'1"), 3, 2, 1, 10, 1));
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("FROM IDMCliFor")),
              QStringList{QStringLiteral(
                  "SELECT COUNT(*) FROM IDMCliFor WHERE IdContoTp = ? AND IdConto = ? AND ( FlTipoDocumento = ? OR "
                  "FlTipoDocumento = -1 ) AND FlUtilizzo = 0 AND ( IdDestinazione = ? OR ( ( IdDestinazione = 0 ) AND "
                  "( FlRecapitoDefault = 1 ) ) )")});
    // The values follow the order of the question marks, so type 1 comes before destination 3. The
    // account's quote travels unescaped because it is a bound value and not part of the text.
    EXPECT_EQ(server.RichiesteUniformi(QStringLiteral("FROM IDMCliFor"))[0].Parametri,
              (QVariantList{QStringLiteral("CL"), QStringLiteral("0'1"), 1, 3}));
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("COUNT(*) FROM IDMRegistroEmail")),
              QStringList{QStringLiteral("SELECT COUNT(*) FROM IDMRegistroEmail WHERE FlTipoDocumento = ? AND KDocumentoT = ?")});

    m.CheckRifDocIDM(1, 0, QStringLiteral(" 5 , 07 ,9"));
    EXPECT_THROW(m.CheckRifDocIDM(1, 0, QStringLiteral("5) OR (1=1")), EXError);
    // The key list is written into the statement text, so " 5 , 07 ,9" must arrive as 5,7,9.
    // Exactly two statements are expected although CheckRifDocIDM was called twice: the refused
    // call added none.
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("KDocumentoT IN")),
              (QStringList{QStringLiteral("SELECT KRegistroEMail FROM IDMRegistroEmail WHERE FlTipoDocumento = 1 AND "
                                          "KDocumentoT IN ( 5,7,9 )"),
                           QStringLiteral("UPDATE IDMRegistroEmail SET KDocumentoT = KDocumentoT * -1 WHERE "
                                          "FlTipoDocumento = 1 AND KDocumentoT IN ( 5,7,9 )")}));
    EXPECT_TRUE(server.TestiUniformi(QStringLiteral("OR (1=1")).isEmpty());
}
