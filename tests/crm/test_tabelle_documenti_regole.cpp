// The rules of the tables that touch the suite's documents and articles, without widgets: the
// delivery addresses' types, checks and propagation statements, the print conditions, the article
// search's filter and the causes' search condition.

#include "crm/lists/tables/articoli_crm_regole.h"
#include "crm/lists/tables/recapiti_documenti_regole.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/dialetto_sqlite.h"
#include "data/script_sql.h"
#include "data/tabella.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

bool ConChiocciola(const QString &s) { return s.contains(QLatin1Char('@')); }

// Runs the action and returns the message of its refusal, or an empty text if it wasn't refused.
// Only EXError is caught, so another exception makes the test fail instead of passing for a
// refusal.
QString Rifiuto(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return {};
}

} // namespace

// Four answers depend on the account kind: the document types left out, the destination's label,
// the type proposed for a new row and the start of the duplicate message. In each case the
// proposed type isn't among those left out, so a new row starts from a type that can be chosen.
TEST(RecapitiDocumenti, TipiOffertiEtichettaENuovaRigaPerTipoConto)
{
    struct Caso {
        const char *tipo;
        QSet<int> esclusi;
        const char *etichetta;
        int nuovo;
        const char *duplicato;
    };
    // Shared by the three customer-like kinds. The supplier kind FO leaves out another set.
    const QSet<int> clienti{14, 12, 20, 22, 901};
    // The lower-case "le" shows that the kind is compared without case. FP proposes 12 as FO does,
    // but keeps the destination wording and leaves out only 901; an empty kind behaves like FP.
    const Caso casi[] = {
        {"CL", clienti, "Destinazione:", 1, "Tipo documento già presente per destinazione "},
        {"CP", clienti, "Destinazione:", 1, "Tipo documento già presente per destinazione "},
        {"le", clienti, "Destinazione:", 1, "Tipo documento già presente per destinazione "},
        {"FO", {0, 1, 2, 3, 4, 101, 300, 901}, "Provenienza:", 12, "Tipo documento già presente per provenienza "},
        {"FP", {901}, "Destinazione:", 12, "Tipo documento già presente per destinazione "},
        {"", {901}, "Destinazione:", 12, "Tipo documento già presente per destinazione "},
    };
    for (const Caso &c : casi) {
        const QString t = QLatin1String(c.tipo);
        EXPECT_EQ(TipiDocumentoEsclusi(t), c.esclusi) << c.tipo;
        EXPECT_EQ(EtichettaDestinazione(t), QString::fromUtf8(c.etichetta)) << c.tipo;
        EXPECT_EQ(TipoDocumentoNuovoRecapito(t), c.nuovo) << c.tipo;
        EXPECT_EQ(PrefissoDuplicato(t), QString::fromUtf8(c.duplicato)) << c.tipo;
    }
}

TEST(RecapitiDocumenti, ControlliDelRecapitoEDeiDestinatariInCopia)
{
    struct Caso {
        int canale;
        const char *recapito;
        const char *messaggio;
    };
    // Channel 0 needs an address that the function accepts, which is why "a@" passes here. Channel
    // 1 needs a number and refuses one that looks like an address. Channel 2 has no rule, so even
    // an empty value is accepted.
    const Caso recapiti[] = {
        {0, "", "E' necessario inserire un indirizzo email"},
        {0, "ufficio.acquisti", "Formato indirizzo non corretto."},
        {0, "a@", ""},
        {1, "", "E' necessario inserire un numero di fax"},
        {1, "0544 418198@fax.it", "Recapito non corretto per utilizzo fax."},
        {1, "0544 418198", ""},
        {2, "", ""},
    };
    for (const Caso &c : recapiti)
        EXPECT_EQ(Rifiuto([&] { ControllaRecapito(c.canale, QString::fromUtf8(c.recapito), ConChiocciola); }),
                  QString::fromUtf8(c.messaggio))
            << c.canale << " " << c.recapito;

    // 200 addresses of 6 characters and 199 separators make 1399 characters.
    const QString lungo = QStringList(200, QStringLiteral("a@b.it")).join(QLatin1Char(';'));
    ASSERT_GT(lungo.size(), 1300);
    struct CasoCC {
        QString elenco;
        bool accettato;
    };
    // An empty list is accepted, and so is one closing semicolon, but not an empty item between
    // two addresses. The long list with ";x" added shows that items far down the list are still
    // checked.
    const CasoCC elenchi[] = {
        {QString(), true},
        {QStringLiteral("a@b.it;c@d.it;"), true},
        {QStringLiteral("a@b.it"), true},
        {QStringLiteral("a@b.it;;c@d.it"), false},
        {QStringLiteral(";;"), false},
        {QStringLiteral("a@b.it;nessuno"), false},
        {lungo, true},
        {lungo + QStringLiteral(";x"), false},
    };
    // An empty message means that the list was accepted.
    for (const CasoCC &c : elenchi)
        EXPECT_EQ(Rifiuto([&] { ControllaElencoCC(c.elenco, ConChiocciola); }).isEmpty(), c.accettato)
            << c.elenco.left(40).toStdString();
    // A wrong item in the copy list gives the same message as a wrong main address.
    EXPECT_EQ(Rifiuto([] { ControllaElencoCC(QStringLiteral("x"), ConChiocciola); }),
              QStringLiteral("Formato indirizzo non corretto."));
}

// The types are listed on both sides, so a type added to or lost from the rule shows up.
TEST(RecapitiDocumenti, TipiCheChiedonoLaConfigurazioneDelleCopie)
{
    for (int t : {0, 1, 2, 3, 4, 12, 14, 20, 22, 101})
        EXPECT_TRUE(RichiedeConfigCopie(t)) << t;
    for (int t : {-1, 5, 10, 11, 300, 901})
        EXPECT_FALSE(RichiedeConfigCopie(t)) << t;
    // Type 20 uses the configuration of type 0, while 22 keeps its own: the number to look up
    // isn't always the document's.
    EXPECT_EQ(TipoDocumentoConfigCopie(20), 0);
    EXPECT_EQ(TipoDocumentoConfigCopie(22), 22);
}

// The old and new values are compared field by field, and only the changed ones enter the
// statements: the old value goes into the condition and the new one into the SET. Other addresses
// are therefore touched only where they held the same old data.
TEST(RecapitiDocumenti, PropagazioneTestoSQLServerEDomanda)
{
    // The values are in the order channel, name, address, copy list, text code.
    TValoriRecapito prima{0, QStringLiteral("Ufficio acquisti"), QStringLiteral("acq@rossi.it"),
                          QStringLiteral("a@rossi.it;"), QStringLiteral("STD")};
    TValoriRecapito dopo = prima;
    dopo.Recapito = QStringLiteral("acquisti@rossi.it");
    // The apostrophe must come out doubled in the statement, as N'D''O'.
    dopo.IdTesto = QStringLiteral("D'O");
    const TPropagazioneRecapito p =
        CalcolaPropagazione(QStringLiteral("CL"), QStringLiteral("00000001"), 2, prima, dopo);
    // The changed fields are listed by the captions shown to the user, not by column name: IdTesto
    // appears as "Testo invio". The question repeats this list.
    EXPECT_EQ(p.Cambiati, (QStringList{QStringLiteral("Recapito"), QStringLiteral("Testo invio")}));
    EXPECT_EQ(p.SqlConteggio, QStringLiteral("SELECT COUNT( * ) FROM IDMCliFor\nWHERE IdContoTp = N'CL' AND "
                                             "IdConto = N'00000001' AND IdDestinazione = 2 AND  Recapito = "
                                             "N'acq@rossi.it' AND  IdTesto = N'STD'"));
    // The update reuses the condition of the count, so the rows announced in the question are the
    // ones that get changed.
    EXPECT_EQ(p.SqlAggiorna, QStringLiteral("UPDATE IDMCliFor\nSET  Recapito = N'acquisti@rossi.it',  IdTesto = "
                                            "N'D''O'\nWHERE ") +
                                 p.Condizione);
    // Lines are separated by a carriage return alone, with an empty line before the final
    // question.
    EXPECT_EQ(p.Domanda, QStringLiteral("Sono stati trovati altri recapiti con i seguenti dati uguali: \r"
                                        "Recapito\rTesto invio\r\rApplicare le modifiche fatte agli altri recapiti ?"));

    // Every value, the copy list through its cast: the text column compares as a plain text.
    TValoriRecapito tutto{1, QStringLiteral("Sig. Bianchi"), QStringLiteral("0544 1"), QStringLiteral("x@y.it"),
                          QStringLiteral("FAX")};
    const TPropagazioneRecapito q = CalcolaPropagazione(QStringLiteral("FO"), QStringLiteral("00000002"), 0, prima, tutto);
    // With five changed fields the condition has five comparisons after the account and
    // destination. Channel 0 is compared as a number, without quotes. The cast is needed only for
    // comparing: the SET assigns ElencoCC directly.
    EXPECT_EQ(q.Condizione, QStringLiteral("IdContoTp = N'FO' AND IdConto = N'00000002' AND IdDestinazione = 0 AND  "
                                           "FlTipoInvio = 0 AND  Nominativo = N'Ufficio acquisti' AND  Recapito = "
                                           "N'acq@rossi.it' AND  CAST( ElencoCC AS NVARCHAR( 1024 ) ) = N'a@rossi.it;' "
                                           "AND  IdTesto = N'STD'"));
    EXPECT_TRUE(q.SqlAggiorna.contains(QStringLiteral("SET  FlTipoInvio = 1,  Nominativo = N'Sig. Bianchi',  "
                                                      "Recapito = N'0544 1',  ElencoCC = N'x@y.it',  IdTesto = N'FAX'")));

    // A change of case alone is no change.
    TValoriRecapito maiuscole = prima;
    // Two fields differ only in case, and the list of changes stays empty, so there would be
    // nothing to ask the user.
    maiuscole.Recapito = QStringLiteral("ACQ@ROSSI.IT");
    maiuscole.Nominativo = QStringLiteral("UFFICIO ACQUISTI");
    EXPECT_TRUE(CalcolaPropagazione(QStringLiteral("CL"), QStringLiteral("1"), 0, prima, maiuscole).Cambiati.isEmpty());
}

// The propagation's statements as SQLite runs them: a 901 row is counted and changed with the others.
TEST(RecapitiDocumenti, PropagazioneSuSQLiteConRigaInterna)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.db"));
    // Destination 2 has three equal rows, of types 1, 2 and 901. The other two rows each miss the
    // condition in one point: one belongs to destination 3, the other has a different address.
    CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2) COLLATE NOCASE, IdConto VARCHAR(8) COLLATE NOCASE,
  IdDestinazione SMALLINT, FlTipoDocumento SMALLINT, Nominativo VARCHAR(80), FlTipoInvio SMALLINT,
  Recapito VARCHAR(80), ElencoCC TEXT, IdTesto VARCHAR(8));
INSERT INTO IDMCliFor VALUES ('CL','00000001',2,1,'Acquisti',0,'acq@rossi.it','a@rossi.it;','STD');
INSERT INTO IDMCliFor VALUES ('CL','00000001',2,2,'Acquisti',0,'acq@rossi.it','a@rossi.it;','STD');
INSERT INTO IDMCliFor VALUES ('CL','00000001',2,901,'Acquisti',0,'acq@rossi.it','a@rossi.it;','STD');
INSERT INTO IDMCliFor VALUES ('CL','00000001',3,1,'Acquisti',0,'acq@rossi.it','a@rossi.it;','STD');
INSERT INTO IDMCliFor VALUES ('CL','00000001',2,4,'Acquisti',0,'altro@rossi.it','a@rossi.it;','STD');
)"));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("Propagazione"));
    // The database type and the file must be set before Open.
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    const TValoriRecapito prima{0, QStringLiteral("Acquisti"), QStringLiteral("acq@rossi.it"),
                                QStringLiteral("a@rossi.it;"), QStringLiteral("STD")};
    // Two fields change, so a row must hold both the old address and the old copy list to be
    // found.
    TValoriRecapito dopo = prima;
    dopo.Recapito = QStringLiteral("nuovo@rossi.it");
    dopo.ElencoCC = QStringLiteral("b@rossi.it");
    // The row just saved (type 1) holds the new values already.
    db.ExecuteDirect(QStringLiteral("UPDATE IDMCliFor SET Recapito = 'nuovo@rossi.it', ElencoCC = 'b@rossi.it' "
                                    "WHERE IdDestinazione = 2 AND FlTipoDocumento = 1"));
    const TPropagazioneRecapito p = CalcolaPropagazione(QStringLiteral("CL"), QStringLiteral("00000001"), 2, prima, dopo);
    // Types 2 and 901 are counted. Type 1 no longer holds the old values, so the row just saved
    // isn't reported as another one.
    EXPECT_EQ(db.ValoreSQL(p.SqlConteggio).toInt(), 2);
    db.ExecuteDirect(p.SqlAggiorna);
    // Three rows hold the new values: the two just updated and the one saved before.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM IDMCliFor WHERE Recapito = 'nuovo@rossi.it' AND "
                                          "ElencoCC = 'b@rossi.it'"))
                  .toInt(),
              3);
    // Another destination and another address keep theirs.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT Recapito FROM IDMCliFor WHERE IdDestinazione = 3")).toString(),
              QStringLiteral("acq@rossi.it"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT Recapito FROM IDMCliFor WHERE FlTipoDocumento = 4")).toString(),
              QStringLiteral("altro@rossi.it"));
}

TEST(RecapitiDocumenti, RicercaDelNominativoTraIContattiDelConto)
{
    // The condition is limited to the contacts of one account, and an apostrophe in the code is
    // doubled.
    EXPECT_EQ(CondizioneContattiRecapito(QStringLiteral("CL"), QStringLiteral("O'1")),
              QStringLiteral("Contatti.IdContoTp = N'CL' AND Contatti.IdConto = N'O''1'"));
    // The fax unless the channel is e-mail, whatever other channel the dictionary may add.
    EXPECT_EQ(RecapitoDaContatto(0, QStringLiteral("0544 1"), QStringLiteral("a@b.it")), QStringLiteral("a@b.it"));
    EXPECT_EQ(RecapitoDaContatto(1, QStringLiteral("0544 1"), QStringLiteral("a@b.it")), QStringLiteral("0544 1"));
    EXPECT_EQ(RecapitoDaContatto(2, QStringLiteral("0544 1"), QStringLiteral("a@b.it")), QStringLiteral("0544 1"));
}

// The kind is handled as a position in the semicolon list, so its order must match the numbers
// used here: 0 is CL, 1 is CP, 2 is LE and 3 is FO. Reordering the captions alone would print the
// wrong accounts.
TEST(RecapitiDocumenti, CondizioneDellaStampaEGruppi)
{
    EXPECT_EQ(TipiStampaRecapiti(), QStringLiteral("Clienti;Clienti Provv.;Lead;Fornitori"));
    EXPECT_EQ(TipoStampaRecapitiPredefinito(QStringLiteral("CL")), 0);
    EXPECT_EQ(TipoStampaRecapitiPredefinito(QStringLiteral("CP")), 1);
    EXPECT_EQ(TipoStampaRecapitiPredefinito(QStringLiteral("LE")), 2);
    EXPECT_EQ(TipoStampaRecapitiPredefinito(QStringLiteral("FO")), 3);
    EXPECT_EQ(CondizioneStampaRecapiti(0, QString(), QString()), QStringLiteral("M.IdContoTp = 'CL'"));
    // Both ends are included, and each is added only when filled in.
    EXPECT_EQ(CondizioneStampaRecapiti(3, QStringLiteral("00000001"), QStringLiteral("O'9")),
              QStringLiteral("M.IdContoTp = 'FO' AND M.IdConto >= N'00000001' AND M.IdConto <= N'O''9'"));
    // With no kind chosen the kind's condition is left out, and the text must not start with a
    // stray AND.
    EXPECT_EQ(CondizioneStampaRecapiti(-1, QString(), QStringLiteral("5")), QStringLiteral("M.IdConto <= N'5'"));
    // The code searches follow the kind chosen: the accounts of that kind, never their destinations.
    EXPECT_EQ(CondizioneRicercaStampaRecapiti(1), QStringLiteral("IdContoTp = 'CP' AND IdDestinazione = 0"));
    EXPECT_EQ(CondizioneRicercaStampaRecapiti(3), QStringLiteral("IdContoTp = 'FO' AND IdDestinazione = 0"));
    // A position outside the list drops the kind but keeps the limit to destination 0.
    EXPECT_EQ(CondizioneRicercaStampaRecapiti(7), QStringLiteral("IdDestinazione = 0"));
    // FP isn't among the kinds offered for the print, but its group has a label, the same as FO.
    const char *gruppi[][2] = {{"CL", "Cliente:"}, {"CP", "Cli.Provv.:"}, {"LE", "Lead:"}, {"FO", "Fornitore:"},
                               {"FP", "Fornitore:"}};
    for (const auto &g : gruppi)
        EXPECT_EQ(EtichettaGruppoRecapiti(QLatin1String(g[0])), QString::fromUtf8(g[1]));
}

TEST(ArticoliCRM, FiltroDellaRicercaConESenzaFiltroBase)
{
    // The search condition starts from FROM, because the filter puts its own SELECT in front of
    // it.
    const QString s = QStringLiteral("FROM Articoli WHERE DsProdotto LIKE N'%Caldaia%'");
    const QString o = QStringLiteral("IdProdotto");
    struct Caso {
        QString base;
        QString condizione;
        int max;
        QString atteso;
    };
    // The search becomes a subquery on the article code, added to the base filter with AND. The
    // ordering goes with the maximum: it decides which 1000 articles are taken, and SQL Server
    // refuses an ORDER BY in a subquery without TOP. With maximum 0 both disappear. A condition
    // that is empty or just spaces leaves the base filter as it was.
    const Caso casi[] = {
        {QString(), s, 1000,
         QStringLiteral(" Articoli.IdProdotto IN ( SELECT TOP 1000 Articoli.IdProdotto ") + s +
             QStringLiteral(" ORDER BY IdProdotto)")},
        {QString(), s, 0, QStringLiteral(" Articoli.IdProdotto IN ( SELECT Articoli.IdProdotto ") + s + QStringLiteral(")")},
        {QStringLiteral("FlUtilizzo = 0"), s, 1000,
         QStringLiteral("FlUtilizzo = 0 AND Articoli.IdProdotto IN ( SELECT TOP 1000 Articoli.IdProdotto ") + s +
             QStringLiteral(" ORDER BY IdProdotto)")},
        {QStringLiteral("FlUtilizzo = 0"), QString(), 1000, QStringLiteral("FlUtilizzo = 0")},
        {QString(), QStringLiteral("  "), 1000, QString()},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(FiltroRicercaArticoli(c.base, c.condizione, o, c.max), c.atteso) << c.base.toStdString();
    // SQLite gets the TOP of the sub-select as its own limit.
    const QString sqlite = AdattaSQLPerSQLite(QStringLiteral("SELECT * FROM Articoli WHERE ") + casi[0].atteso);
    // TOP must be gone as well as LIMIT present, since SQLite doesn't know the first.
    EXPECT_FALSE(sqlite.contains(QStringLiteral("TOP"))) << sqlite.toStdString();
    EXPECT_TRUE(sqlite.contains(QStringLiteral("LIMIT 1000"))) << sqlite.toStdString();
}

// The three outcomes are tried in sequence on one open table, each starting from the filter that
// the previous call left.
TEST(ArticoliCRM, FiltroApplicatoUgualeOppureRifiutato)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.db"));
    CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE Articoli (IdProdotto VARCHAR(22) NOT NULL PRIMARY KEY, DsProdotto VARCHAR(60), FlUtilizzo SMALLINT);
INSERT INTO Articoli VALUES ('A1', 'Caldaia', 0);
INSERT INTO Articoli VALUES ('A2', 'Caldaia vecchia', 1);
INSERT INTO Articoli VALUES ('B1', 'Split', 0);
)"));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("Articoli"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    TXTable t;
    t.SetDatabase(&db);
    t.SetTableName(QStringLiteral("Articoli"));
    t.SetIndexFieldNames(QStringLiteral("IdProdotto"));
    const QString base = QStringLiteral("FlUtilizzo = 0");
    // The base filter is set and activated before opening, so the first count already excludes A2,
    // whose FlUtilizzo is 1.
    t.XFiltro().Where = base;
    t.XFiltro().Active = true;
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2);
    // Two descriptions start with Cald, but A2 is removed by the base filter, which the search
    // keeps in front. One article remains.
    const QString cerca = FiltroRicercaArticoli(base, QStringLiteral("FROM Articoli WHERE DsProdotto LIKE 'Cald%'"),
                                                QStringLiteral("IdProdotto"), 1000);
    EXPECT_EQ(ApplicaFiltroArticoli(t, cerca, base), efarApplicato);
    EXPECT_EQ(t.RecordCount(), 1);
    // The filter differs from the current one only in case, and is reported as unchanged.
    EXPECT_EQ(ApplicaFiltroArticoli(t, cerca.toUpper(), base), efarInvariato);
    // A filter the database refuses: back to the base filter, never every article.
    EXPECT_EQ(ApplicaFiltroArticoli(t, base + QStringLiteral(" AND Colonna = 1"), base), efarFiltroBase);
    EXPECT_EQ(t.RecordCount(), 2);
    // The failed attempt must not leave the table closed.
    EXPECT_TRUE(t.Active());
}

// Each document type with causes has a lookup and a search of its own; the numbers in between,
// such as 3 and 13, have none.
TEST(CausaliAttivita, TipiDocumentoConLeLoroCausaliECondizioneDellaRicerca)
{
    const struct {
        int tipo;
        const char *lookup, *ricerca;
    } tipi[] = {{0, "lkCausBolleCli", "BBAS|CausaliBolleCli"}, {1, "lkCausFattCli", "BBAS|CausaliFattCli"},
                {2, "lkCausOrdCli", "BBAS|CausaliOrdCli"},     {4, "lkCausOffCli", "BBAS|CausaliOffCli"},
                {10, "lkCausBolleFor", "BBAS|CausaliBolleFor"}, {11, "lkCausFattFor", "BBAS|CausaliFattFor"},
                {12, "lkCausOrdFor", "BBAS|CausaliOrdFor"},     {14, "lkCausOffFor", "BBAS|CausaliOffFor"}};
    for (const auto &t : tipi) {
        const TCausaliTipoDocumento *c = CausaliTipoDocumento(t.tipo);
        // A type without causes gives a null pointer, so the assertion stops the test before the
        // pointer is used.
        ASSERT_NE(c, nullptr) << t.tipo;
        EXPECT_STREQ(c->Lookup, t.lookup);
        EXPECT_STREQ(c->Ricerca, t.ricerca);
    }
    for (int t : {-1, 3, 13, 300, 901})
        EXPECT_EQ(CausaliTipoDocumento(t), nullptr) << t;
    // With -1 no document type limits the search, and only causes with an empty code are left out.
    // Otherwise the type is compared as quoted text. Both conditions end with a space.
    EXPECT_EQ(CondizioneRicercaCausali(-1), QStringLiteral("IdCausale <> '' "));
    EXPECT_EQ(CondizioneRicercaCausali(11), QStringLiteral("FlTipoDocumento = '11' "));
}
