// The demo's analytic accounting: the centres' balances are exactly the sums of the analytic rows,
// every year has its split rules and protocol, and the simulated year-end deferral is ready to post
// (balanced, with its simulated analytic movement on the accounts' fixed codes) and posts into one
// balanced entry carrying its analytic movement.

#include "accounting/analitica/dmib_can.h"
#include "accounting/generale/dmib_cge.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "shell/demo.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "stampa_qt.h"
#include "ui_scriptata.h"

namespace
{
// Building the demo is shared by the whole suite, while the connections are opened and closed
// around each test. All the tests therefore see the same database file, and one that writes to it
// must roll its changes back.
class DemoAnalitica : public ::testing::Test {
protected:
    // Runs once, before the first test. The settings path is set ahead of the preparation, which
    // writes settings, and the folder must exist before either.
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    // By now TearDown has closed the last test's connections, so deleting Dir can remove the
    // folder with the database files in it.
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override { Connessioni = ApriConnessioniDemo(*Demo); }
    void TearDown() override { Connessioni.reset(); }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // Turns each result row into one string with its columns separated by spaces, so that a whole
    // result can be compared with a literal list: a row of 2, 2 and 1 becomes "2 2 1". NULL and an
    // empty text both come out as nothing, and queries that must tell them apart use quote().
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Connessioni->Azienda->Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }

    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
    // GoogleTest builds a new fixture object for each test, so the messages collected here start
    // empty every time.
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
};
// What the posting asks of the registries: the fiscal year of a date, open or not.
struct RegistriDemoAnalitica final : IServiziRegistri {
    // Not owned, and null until ModuliDemoAnalitica sets it. LeggiEsercizio uses it without a
    // check, so it must be set before anything is posted.
    TXDatabase *Db = nullptr;
    // The object installs its own address as the process-wide service and the destructor puts null
    // there, so it must outlive the modules that ask for it.
    RegistriDemoAnalitica() { InstallaServiziRegistri(this); }
    ~RegistriDemoAnalitica() override { InstallaServiziRegistri(nullptr); }
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // Returns the fiscal year whose period contains the date, both ends included, or -1 if there
    // is none. With FlCheck a closed year, one with FlChiusura other than 0, gives -1 too; without
    // it the closed year is returned.
    int LeggiEsercizio(TDateTime vvData, bool FlCheck, bool) override
    {
        // The date is written as year, month, day and midnight, a form in which text order is also
        // date order, so 31 December still falls inside a year whose DataFine is that day at
        // midnight.
        QSqlQuery q = Db->Esegui(QStringLiteral("SELECT Esercizio, FlChiusura FROM ProtContabili WHERE DataInizio <= '%1' "
                                                "AND DataFine >= '%1'")
                                     .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), vvData) + QStringLiteral(" 00:00:00")));
        if (!q.next() || (FlCheck && q.value(1).toInt() != 0))
            return -1;
        return q.value(0).toInt();
    }
};

// The accounting services as start-up installs them, on the test's two modules.
struct ServiziDemoAnalitica final : IServiziContabilita {
    // Borrowed pointers: ModuliDemoAnalitica owns the two modules and fills these in once they
    // exist. Until then Cge() and Can() return null, as the other services here always do.
    TDMIBCan *Can_ = nullptr;
    TDMIBCge *Cge_ = nullptr;
    ServiziDemoAnalitica() { InstallaServiziContabilita(this); }
    ~ServiziDemoAnalitica() override { InstallaServiziContabilita(nullptr); }
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBCge *Cge() override { return Cge_; }
    IDMIBCan *Can() override { return Can_; }
};

QTemporaryDir *DemoAnalitica::Dir = nullptr;
TAmbienteDemo *DemoAnalitica::Demo = nullptr;

// The demo's keyed table on one table, read row by row as the postings hold them.
std::unique_ptr<TXClientTable> TabellaDemoAnalitica(TXDatabase *db, const char *nome, const char *chiave,
                                                    const char *vuoto)
{
    // The caller owns the table. The connection, name, key and condition are all set before Open.
    // Callers pass a condition such as KMovCon = -1 and reach the rows they need by key, as the
    // Locate calls of the invoice test do.
    auto t = std::make_unique<TXClientTable>();
    t->SetDBConnection(db);
    t->SetXTableName(QLatin1String(nome));
    t->SetIndexFieldNames(QLatin1String(chiave));
    t->SetXWhereVuoto(QLatin1String(vuoto));
    t->Open();
    return t;
}

// The company context, its settings and fixed accounts, and the general and analytic modules as
// start-up makes them on the demo; the process's settings, formats and fixed accounts as they
// were after.
struct ModuliDemoAnalitica {
    // Members are destroyed in reverse order of declaration. Being first, this one goes last,
    // after the modules that may ask it for a fiscal year; Servizi, declared last, goes first and
    // takes its pointers out of the global before Can and Cge are deleted.
    RegistriDemoAnalitica Registri;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TXKP7Config> Config;
    // This copy and the one of ApplConfig are taken by the member initialisers, so they hold the
    // values from before the constructor body loads the demo's own.
    TContiFissi Fissi = ContiFissi;
    TApplConfig Appl = ApplConfig;
    TKFormati Formati_;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMIBCan> Can;
    ServiziDemoAnalitica Servizi;

    explicit ModuliDemoAnalitica(TXDatabase *db)
    {
        // The first step, so the registry service can answer from the moment the context and the
        // modules are made.
        Registri.Db = db;
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Config = std::make_unique<TXKP7Config>(db);
        // A plain global pointer to an object owned here; the destructor has to take it back
        // before Config is deleted.
        ConfigDitta = Config.get();
        // The company's amounts in cents, as the post-login initialisation reads them.
        Formati_.Assegna(Formati());
        // Changes the process's formats from the company's table. The copy in Formati_ is taken
        // just before, otherwise the destructor would restore the demo's formats instead of the
        // earlier ones.
        Contesto->LeggiFormatiCampo(Contesto->DataSet(QStringLiteral("lkFormatiCampo")));
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failure is recorded
        // here and the construction goes on.
        EXPECT_TRUE(Contesto->LeggiContiFissi(nullptr));
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(db);
        Can = std::make_unique<TDMIBCan>();
        Can->SetDatabase(db);
        // The modules are published once both have been made and given their database, so no
        // caller reaches one that is half set up.
        Servizi.Cge_ = Cge.get();
        Servizi.Can_ = Can.get();
    }
    // The body runs before the members are destroyed, so the globals are restored while Config
    // still exists. ConfigDitta is cleared only if it still points to this object's settings; a
    // pointer installed by someone else in the meantime is left alone.
    ~ModuliDemoAnalitica()
    {
        ContiFissi = Fissi;
        ApplConfig = Appl;
        Formati().Assegna(Formati_);
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
    }
};

TEST_F(DemoAnalitica, SaldiDeiCentriUgualiAlleRighe)
{
    // Rows with nothing on either side are skipped, because the sums they are compared with come
    // from movements. Ordering by the five key columns lets the two lists be matched line by line.
    const QStringList saldi = Righe(QStringLiteral(
        "SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM ContiCCRSaldi WHERE Dare <> 0 OR Avere <> 0 "
        "ORDER BY 1, 2, 3, 4, 5"));
    // Without this, two empty results would be equal and the comparison would pass on a demo with
    // no balances.
    EXPECT_FALSE(saldi.isEmpty());
    // Rebuilds the balances from the movements. The month is cut from the date and cast, so '03'
    // becomes 3 like the stored number. Rounding to two decimals removes the binary remainder that
    // a sum of doubles can leave.
    EXPECT_EQ(saldi, Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', "
                                          "DataMovimento) AS INTEGER), ROUND(SUM(Dare), 2), ROUND(SUM(Avere), 2) FROM "
                                          "MovAnaliticaR GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5")));
}

// Checks the set-up data that postings depend on. The counting queries look for offenders and
// expect 0; the three on ContiCCR look for a single holder and expect 1.
TEST_F(DemoAnalitica, RegoleEProtocolliPerOgniEsercizio)
{
    // Three shares adding up to 100 on each split account and year, the years' analytic counters.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (SELECT IdConto, IdPeriodo FROM RipContiCCR GROUP BY IdConto, "
                                    "IdPeriodo HAVING ROUND(SUM(Percentuale), 2) <> 100)"))
                  .toInt(),
              0);
    // An accounting year without an analytic counterpart would leave a movement dated in it with
    // no counter to take its number from.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProtContabili P WHERE NOT EXISTS (SELECT 1 FROM ProtAnalitica A "
                                    "WHERE A.Esercizio = P.Esercizio)"))
                  .toInt(),
              0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiCCR WHERE FlUtilizzo = 1")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiCCR WHERE FlTransitorio = 1")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiCCR WHERE FlTipo > 0")).toInt(), 1);
    // The fixed codes are stored as one text with a Name=Value pair on each line.
    const QString fissi = Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BBAS' AND NumConfig = '03'"))
                              .toString();
    // Each entry must match a whole line, not part of one. So "IdCommessa=" demands that the
    // setting be present and blank, and IdRiscontiA=0110001 would not accept a longer account
    // code.
    for (const char *nome : {"IdContoCCR=AMM", "IdVoceCR=SERV", "IdCommessa=", "IdRiscontiA=0110001", "IdRiscontiP=0210001",
                             "IdRateiA=0110002", "IdRateiP=0210002"})
        EXPECT_TRUE(fissi.split(QLatin1Char('\n')).contains(QLatin1String(nome))) << nome;
}

TEST_F(DemoAnalitica, RisconteSimulatoProntoDaContabilizzare)
{
    // A list of one string also says there is just one simulated entry. "2 2 1" reads as FlOrigine
    // 2, two rows, and 1 for the equality of debit and credit, since SQLite returns a true
    // comparison as 1.
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.FlOrigine, COUNT(*), SUM(R.Dare) = SUM(R.Avere) FROM MovSimulazioneT T INNER "
                                   "JOIN MovSimulazione R ON R.KMovSimT = T.KMovSimT GROUP BY T.KMovSimT")),
              QStringList{QStringLiteral("2 2 1")});
    // The simulated analytic movement of the cost row, numbered in its year, on the split's centre.
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.FlTipoMovimento, T.FlTipo, T.Protocollo <= A.Progressivo, R.IdContoCCR, R.Avere "
                                   "FROM MovAnaliticaT T INNER JOIN MovAnaliticaR R ON R.KMovComT = T.KMovComT INNER JOIN "
                                   "MovSimulazione S ON S.KMovSim = T.KMovSim INNER JOIN ProtAnalitica A ON A.Esercizio = "
                                   "T.Esercizio")),
              QStringList{QStringLiteral("1 1 1 SERV 800")});
    // In descending order RAT comes before RAP. The first string therefore belongs to RAT, with
    // FlEsercizioPrec 0, and the second to RAP, where it is 1.
    EXPECT_EQ(Righe(QStringLiteral("SELECT FlContCosto, FlEsercizioPrec FROM CausaliContab WHERE IdCausale IN ('RAT', 'RAP') "
                                   "ORDER BY IdCausale DESC")),
              (QStringList{QStringLiteral("1 0"), QStringLiteral("1 1")}));
}

// Posts the simulation checked by the previous test and follows the 800 through the journal, the
// analytic rows and the centres' balances, then undoes it all.
TEST_F(DemoAnalitica, RisconteContabilizzatoConLaSuaAnalitica)
{
    TXDatabase *db = Connessioni->Azienda.get();
    // Must come before the posting, which needs the company settings, the fixed accounts and the
    // installed services. It is declared ahead of the rollback guard and so is still alive when
    // the guard runs.
    ModuliDemoAnalitica moduli(db);
    const auto tabella = [db](const char *nome, const char *chiave, const char *vuoto) {
        return TabellaDemoAnalitica(db, nome, chiave, vuoto);
    };
    // Nine tables are opened, one for each set of rows the posting reads or writes: account
    // balances, year counters, the simulation, the journal and the analytic part, heads and rows
    // separately. They share the connection, and so its transaction.
    auto saldi = tabella("ContiSaldi", "IdContoTp;IdConto;Esercizio", "Esercizio = -1");
    auto prot = tabella("ProtContabili", "Esercizio", "Esercizio = -1");
    auto simT = tabella("MovSimulazioneT", "KMovSimT", "KMovSimT = -1");
    auto simR = tabella("MovSimulazione", "KMovSim", "KMovSim = -1");
    auto movT = tabella("MovContabiliT", "KMovConT", "KMovConT = -1");
    auto movR = tabella("MovContabili", "KMovCon", "KMovCon = -1");
    auto anT = tabella("MovAnaliticaT", "KMovComT", "KMovComT = -1");
    auto anR = tabella("MovAnaliticaR", "KMovCom", "KMovCom = -1");
    auto saldiCom = tabella("ContiCCRSaldi", "IdContoCCR;IdContoTp;IdConto;Esercizio;Mese", "Esercizio = -1");
    // The one simulation of the demo, found by its FlOrigine of 2. The key is read before the
    // posting, which removes the row.
    const int kSim = Valore(QStringLiteral("SELECT KMovSimT FROM MovSimulazioneT WHERE FlOrigine = 2")).toInt();
    // Counted beforehand so the later check can ask for exactly one more head, whatever number of
    // entries the demo starts with.
    const int giornali = Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")).toInt();

    // Posted and looked at inside the window's transaction, then rolled back: the suite's demo keeps
    // its simulation for the other tests.
    db->StartTransaction();
    // The destructor rolls back on every way out of the test, including the return made by a
    // failed ASSERT_TRUE. Without it a failure would leave the simulation consumed for the tests
    // that share this database.
    struct Annulla {
        TXDatabase *Db;
        ~Annulla() { Db->Rollback(); }
    } annulla{db};
    const bool ok = moduli.Cge->ContabilizzaRettifiche(saldi.get(), prot.get(), simT.get(), simR.get(), movT.get(),
                                                       movR.get(), kSim, QStringLiteral("RAT"), 0, anT.get(), anR.get(),
                                                       saldiCom.get());
    // Fatal, because nothing below makes sense without a posted entry. value(0) on an empty list
    // gives a default element, so the failure text can be built even when no message was shown.
    ASSERT_TRUE(ok) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();

    // One new entry of two rows on the deferral causal, balanced, dated the simulation's day.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")).toInt(), giornali + 1);
    const int anno = QDate::currentDate().year();
    // Rows are numbered in steps of 1024, so the two are 1024 and 2048. Account 0110001, the
    // IdRiscontiA of the fixed codes, takes 800 in debit and the cost account 0609001 gives 800 in
    // credit, which balances the entry. The date is the last day of the current year, as is the
    // year of competence.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumOrdine, substr(DataMovimento, 1, 10), IdConto, Dare, Avere, EsercizioComp FROM "
                                   "MovContabili WHERE IdCausale = 'RAT' ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("1024 %1-12-31 0110001 800 0 %1").arg(anno),
                           QStringLiteral("2048 %1-12-31 0609001 0 800 %1").arg(anno)}));
    // The simulated analytic movement now hangs on the rent's journal row, an ordinary movement.
    const int rigo = Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE IdCausale = 'RAT' AND IdConto = '0609001'"))
                         .toInt();
    // Before posting, this movement had 1 in both flags. They must now be 0, and both its head and
    // its row must carry the key of the cost line just read. The centre SERV and the 800 in credit
    // are the same as in the simulation.
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.FlTipoMovimento, T.FlTipo, R.IdContoCCR, R.IdVoceCR, R.Avere FROM MovAnaliticaT T "
                                   "INNER JOIN MovAnaliticaR R ON R.KMovComT = T.KMovComT WHERE T.KMovCon = %1 AND R.KMovCon = %1")
                        .arg(rigo)),
              QStringList{QStringLiteral("0 0 SERV AFF 800")});
    // With the three counts at 0, the posting has turned the simulated movement into the real one
    // and deleted its source; a row left behind could be posted a second time.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT WHERE FlTipo = 1")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazioneT")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazione")).toInt(), 0);
    // The centres' balances still add up the analytic rows.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM ContiCCRSaldi "
                                   "WHERE Dare <> 0 OR Avere <> 0 ORDER BY 1, 2, 3, 4, 5")),
              Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) "
                                   "AS INTEGER), ROUND(SUM(Dare), 2), ROUND(SUM(Avere), 2) FROM MovAnaliticaR GROUP BY 1, "
                                   "2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5")));
    // Success must also be silent: a message shown along the way fails the test even though the
    // posting returned true.
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();

}
// Compares two ways of producing the same data. The analytic movements stored with the demo are
// read, deleted and generated again from the invoices, and the result must agree in all the listed
// columns and in the balances. The keys are left out, because rows written again need not get the
// old ones.
TEST_F(DemoAnalitica, FattureContabilizzateConLAnaliticaDelGeneratore)
{
    // Every column of the invoices' analytic heads and rows but their keys, in the postings' order.
    const QString movimenti = QStringLiteral(
        "SELECT quote(T.Esercizio), quote(T.Protocollo), quote(T.DataMovimento), quote(T.DataDocumento), "
        "quote(T.NumRegistro), quote(T.NumDocumento), quote(T.Descrizione1), quote(T.Descrizione2), quote(T.Note), "
        "quote(T.IdContoTp), quote(T.IdConto), quote(T.IdContropartitaTp), quote(T.IdContropartita), quote(T.EsercizioComp), "
        "quote(T.IdOperatore), quote(T.KMovCon), quote(T.KMovSim), quote(T.FlTipoMovimento), quote(T.FlTipo), T.Dare, "
        "T.Avere, quote(T.KMovComRif), quote(R.NumOrdine), quote(R.DataMovimento), quote(R.DataCompetenza), "
        "quote(R.IdContoTp), quote(R.IdConto), quote(R.Descrizione1), quote(R.Descrizione2), quote(R.Note), "
        "quote(R.IdContropartitaTp), quote(R.IdContropartita), quote(R.EsercizioComp), quote(R.KMovCon), "
        "quote(R.IdContoCCR), quote(R.IdVoceCR), quote(R.IdCommessa), R.Parametro, R.Percentuale, R.Dare, R.Avere, "
        "quote(R.DataInizioComp), quote(R.DataFineComp), quote(R.FlRibaltamento), quote(R.FlRipartizione), "
        "quote(R.FlOriginario) "
        "FROM MovAnaliticaT T LEFT JOIN MovAnaliticaR R ON R.KMovComT = T.KMovComT WHERE T.KMovCon <> 0 "
        "ORDER BY T.KMovCon, R.NumOrdine");
    // Read through the same text before and after the generation. Its amounts are not rounded
    // here, so the two readings must agree as stored.
    const QString saldi = QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM "
                                         "ContiCCRSaldi WHERE Dare <> 0 OR Avere <> 0 ORDER BY 1, 2, 3, 4, 5");
    // The goods row of each posted invoice (the second of its entry), with what the posting knows
    // of its document.
    const QString fatture = QStringLiteral(
        "SELECT M.KMovCon, M.KMovConT, 1, F.KFattCliT, F.Anno, F.IdCausale, F.Numero, "
        "CAST(strftime('%Y', F.DataDocumento) AS INTEGER), CAST(strftime('%m', F.DataDocumento) AS INTEGER), "
        "CAST(strftime('%d', F.DataDocumento) AS INTEGER), M.IdCausale, M.IdConto, M.Dare, M.Avere "
        "FROM FattureCliTeste F INNER JOIN MovContabili D ON D.KMovCon = F.KMovConDoc "
        "INNER JOIN MovContabili M ON M.KMovConT = D.KMovConT AND M.NumOrdine = 2048 WHERE F.FlContab = 1 "
        "UNION ALL "
        "SELECT M.KMovCon, M.KMovConT, 11, F.KFattForT, F.Anno, F.IdCausale, F.Numero, "
        "CAST(strftime('%Y', F.DataDocumento) AS INTEGER), CAST(strftime('%m', F.DataDocumento) AS INTEGER), "
        "CAST(strftime('%d', F.DataDocumento) AS INTEGER), M.IdCausale, M.IdConto, M.Dare, M.Avere "
        "FROM FattureForTeste F INNER JOIN MovContabili D ON D.KMovCon = F.KMovConDoc "
        "INNER JOIN MovContabili M ON M.KMovConT = D.KMovConT AND M.NumOrdine = 2048 WHERE F.FlContab = 1 "
        "ORDER BY 1");
    // Most columns pass through quote(), which keeps NULL, '' and 0 distinct where Righe alone
    // would blur the first two. Amounts and percentages are left bare, so a whole number stored as
    // integer or as real reads the same. The LEFT JOIN keeps a head that has no rows, which would
    // show up as an extra line.
    const QStringList scritti = Righe(movimenti);
    const QStringList saldiScritti = Righe(saldi);
    // Every posted invoice has its movement, one row per rule of its goods account.
    const int contabilizzate = Valore(QStringLiteral("SELECT (SELECT COUNT(*) FROM FattureCliTeste WHERE FlContab = 1) + "
                                                     "(SELECT COUNT(*) FROM FattureForTeste WHERE FlContab = 1)"))
                                   .toInt();
    // Rules out a demo with no posted invoices, where all the comparisons below would hold between
    // empty lists.
    EXPECT_GT(contabilizzate, 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT WHERE KMovCon <> 0")).toInt(), contabilizzate);
    // Three split rules on the goods account give three rows to a movement, so ten posted invoices
    // would mean thirty lines.
    EXPECT_EQ(scritti.size(), 3 * contabilizzate);

    // The stored movements and balances of the invoices are taken away and written again by the
    // generator, as the postings call it, inside a transaction that is rolled back.
    TXDatabase *db = Connessioni->Azienda.get();
    // Made before the transaction starts and destroyed after the rollback, so its loading of
    // formats and fixed accounts is not part of what is undone.
    ModuliDemoAnalitica moduli(db);
    db->StartTransaction();
    // Rolls back on all exits, including the early return taken when the generator refuses an
    // invoice. The tables declared further down are destroyed before it, so they are already gone
    // when the data return to their former state.
    struct Annulla {
        TXDatabase *Db;
        ~Annulla() { Db->Rollback(); }
    } annulla{db};
    // Rows first, heads second: the rows to remove are found through the heads, and once those are
    // deleted the subquery would match nothing.
    db->Esegui(QStringLiteral("DELETE FROM MovAnaliticaR WHERE KMovComT IN (SELECT KMovComT FROM MovAnaliticaT WHERE "
                              "KMovCon <> 0)"));
    db->Esegui(QStringLiteral("DELETE FROM MovAnaliticaT WHERE KMovCon <> 0"));
    db->Esegui(QStringLiteral("DELETE FROM ContiCCRSaldi"));
    // The balances start again from the rows that survive, those of movements with no journal row,
    // such as the simulated one. The generator then adds the invoices' amounts on top; starting
    // from the stored totals would count them twice.
    db->Esegui(QStringLiteral("INSERT INTO ContiCCRSaldi (IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere) "
                              "SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) "
                              "AS INTEGER), ROUND(SUM(Dare), 2), ROUND(SUM(Avere), 2) FROM MovAnaliticaR GROUP BY 1, 2, 3, "
                              "4, 5"));

    // Opened after the deletions, so none of these tables can hold a row that has just been
    // removed.
    auto rigo = TabellaDemoAnalitica(db, "MovContabili", "KMovCon", "KMovCon = -1");
    auto testa = TabellaDemoAnalitica(db, "MovContabiliT", "KMovConT", "KMovConT = -1");
    auto anT = TabellaDemoAnalitica(db, "MovAnaliticaT", "KMovComT", "KMovComT = -1");
    auto anR = TabellaDemoAnalitica(db, "MovAnaliticaR", "KMovCom", "KMovCom = -1");
    auto saldiCom = TabellaDemoAnalitica(db, "ContiCCRSaldi", "IdContoCCR;IdContoTp;IdConto;Esercizio;Mese", "Esercizio = -1");
    // The rows of a document on its goods account, as the postings' queries deliver them: the demo's
    // rows carry no analytic codes, and are all at the ordinary rate.
    const auto righe = [db](const char *tabella, const char *chiave, const char *conto) {
        // The query object is handed to the caller, who must keep it alive for as long as the
        // parameters given to the generator point to it.
        auto q = std::make_unique<TXQuery>();
        q->SetDatabase(db);
        q->UsaDizionario = false;
        // Gives one row per document, with its total as amount and 22 per cent as tax: 1000 yields
        // 220. The filters follow the parameters: the account may be blank or the goods account,
        // and at least one of the three flags must be 0. If either test fails, the document yields
        // no row.
        q->SetSQL(QStringLiteral("SELECT '' AS IdContoCCR, '' AS IdVoceCR, '' AS IdCommessa, SUM(ControvaloreNN) AS "
                                 "Importo, SUM(ControvaloreNN) AS ImportoScorporato, ROUND(SUM(ControvaloreNN) * 22 / 100, "
                                 "2) AS ImportoIva FROM %1 WHERE %2 = :%2 AND :IdConto IN ('', '%3') AND 0 IN "
                                 "(:FlNormali, :FlOmaggioImp, :FlOmaggioIva) GROUP BY %2")
                      .arg(QLatin1String(tabella), QLatin1String(chiave), QLatin1String(conto)));
        return q;
    };
    // Sales and purchases differ in table, key and goods account. The parameter is named after the
    // key column, so it is KFattCliT for one and KFattForT for the other.
    auto vendite = righe("FattureCliRighe", "KFattCliT", "04010001");
    auto acquisti = righe("FattureForRighe", "KFattForT", "03010001");
    // None of the demo's VAT is non-deductible.
    TXClientDataSet ivaInd;
    ivaInd.SetDBConnection(db);
    ivaInd.UsaDizionario = false;
    ivaInd.SetCommandText(QStringLiteral("SELECT '' AS IdConto, '' AS IdContoCCR, '' AS IdVoceCR, '' AS IdCommessa, NULL "
                                         "AS DataInizioComp, NULL AS DataFineComp, 0.0 AS IVA_Ind WHERE 1 = 0"));

    std::vector<QVariantList> elenco;
    // The result is copied out completely and the query ends with the loop, so no read is left
    // open on the connection while the generator writes through it.
    for (QSqlQuery q = db->Esegui(fatture); q.next();) {
        QVariantList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << q.value(i);
        elenco.push_back(v);
    }
    // The inner joins drop an invoice whose journal row cannot be found, and a second match would
    // repeat it. Equality with the number of posted invoices excludes both before any work is
    // done.
    ASSERT_EQ(int(elenco.size()), contabilizzate);
    // The positions follow the select list: 0 and 1 are the journal row and head, 2 the document
    // type, 3 to 6 its key, year, causal and number, 7 to 9 the date, 10 and 11 the posting's
    // causal and account, 12 and 13 debit and credit.
    for (const QVariantList &f : elenco) {
        // The generator is given the two tables, not the keys, so each must stand on this
        // invoice's record before the call. ASSERT stops the test rather than generate from the
        // previous invoice's row.
        ASSERT_TRUE(rigo->Locate(QStringLiteral("KMovCon"), f[0], {}));
        ASSERT_TRUE(testa->Locate(QStringLiteral("KMovConT"), f[1], {}));
        TParametriGenAnalitica p;
        p.TipoDoc = f[2].toInt();
        p.KTesta = f[3].toInt();
        p.Anno = f[4].toInt();
        p.Causale = f[5].toString();
        p.Numero = f[6].toInt();
        p.DataDoc = EncodeDate(f[7].toInt(), f[8].toInt(), f[9].toInt());
        p.IdCausaleCont = f[10].toString();
        p.IdConto = f[11].toString();
        // Type 1 marks the customer half of the union and 11 the supplier half, so the type also
        // decides which query reads the document's rows.
        p.qDatiRighe = p.TipoDoc == 1 ? vendite.get() : acquisti.get();
        p.TRigheCont = rigo.get();
        p.TTesteCont = testa.get();
        p.cdsTotIvaInd = &ivaInd;
        p.FlDefinitiva = true;
        // The goods row's side: purchases in debit, sales in credit, credit notes the other way.
        p.FlAvere = f[12].toDouble() != 0;
        // The goods row has its amount on one side and 0 on the other, so the sum gives the amount
        // whichever side it is: 0 + 500 and 500 + 0 are both 500.
        p.TotRicavo = f[12].toDouble() + f[13].toDouble();
        p.TRSSaldiCom = saldiCom.get();
        p.TRSMovComm = anR.get();
        p.TRSMovComT = anT.get();
        QStringList risultato;
        // Stops at the first refusal, because the comparisons below would then only report the
        // rows that were never generated.
        if (!moduli.Can->GeneraAnaliticaDaRigheDocumenti(p, risultato)) {
            ADD_FAILURE() << "rigo " << f[0].toInt() << ": " << risultato.join(QLatin1Char('\n')).toStdString()
                          << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();
            return;
        }
    }
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();

    // The generator's movements are the stored ones, column by column, and so are the balances.
    const QStringList generati = Righe(movimenti);
    // Not fatal, so that when the sizes differ the loop below still shows the first line where the
    // two lists part.
    EXPECT_EQ(generati.size(), scritti.size());
    // The bound is the shorter list, which keeps both indexes valid when the sizes differ. Only
    // the first difference is reported, since one extra or absent row would shift all that follow.
    for (qsizetype i = 0; i < std::min(generati.size(), scritti.size()); ++i)
        if (generati[i] != scritti[i]) {
            ADD_FAILURE() << "riga " << i << "\n generata: " << generati[i].toStdString() << "\n scritta:  "
                          << scritti[i].toStdString();
            break;
        }
    // Checks the rebuilt balances against those read at the start, covering the part computed from
    // the surviving rows as well as what the generator added.
    EXPECT_EQ(Righe(saldi), saldiScritti);
    // The centres' balances are their rows, to the cent.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, ROUND(Dare, 2), ROUND(Avere, 2) "
                                   "FROM ContiCCRSaldi WHERE Dare <> 0 OR Avere <> 0 ORDER BY 1, 2, 3, 4, 5")),
              Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) "
                                   "AS INTEGER), ROUND(SUM(Dare), 2), ROUND(SUM(Avere), 2) FROM MovAnaliticaR GROUP BY 1, "
                                   "2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5")));
}
} // namespace
