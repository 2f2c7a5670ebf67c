// The demo's analytic accounting: the centres' balances are exactly the sums of the analytic rows,
// every year has its split rules and protocol, and the simulated year-end deferral is ready to post
// (balanced, with its simulated analytic movement on the accounts' fixed codes) and posts into one
// balanced entry carrying its analytic movement.

#include "accounting/analitica/dmib_can.h"
#include "accounting/generale/dmib_cge.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "shell/demo.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "stampa_qt.h"
#include "ui_scriptata.h"

namespace
{
class DemoAnalitica : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override { Connessioni = ApriConnessioniDemo(*Demo); }
    void TearDown() override { Connessioni.reset(); }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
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
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
};
// What the posting asks of the registries: the fiscal year of a date, open or not.
struct RegistriDemoAnalitica final : IServiziRegistri {
    TXDatabase *Db = nullptr;
    RegistriDemoAnalitica() { InstallaServiziRegistri(this); }
    ~RegistriDemoAnalitica() override { InstallaServiziRegistri(nullptr); }
    bool MBASTestProdotto(int, const QString &) override { return false; }
    int LeggiEsercizio(TDateTime vvData, bool FlCheck, bool) override
    {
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

TEST_F(DemoAnalitica, SaldiDeiCentriUgualiAlleRighe)
{
    const QStringList saldi = Righe(QStringLiteral(
        "SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM ContiCCRSaldi WHERE Dare <> 0 OR Avere <> 0 "
        "ORDER BY 1, 2, 3, 4, 5"));
    EXPECT_FALSE(saldi.isEmpty());
    EXPECT_EQ(saldi, Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', "
                                          "DataMovimento) AS INTEGER), SUM(Dare), SUM(Avere) FROM MovAnaliticaR GROUP BY 1, "
                                          "2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5")));
}

TEST_F(DemoAnalitica, RegoleEProtocolliPerOgniEsercizio)
{
    // Three shares adding up to 100 on each split account and year, the years' analytic counters.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (SELECT IdConto, IdPeriodo FROM RipContiCCR GROUP BY IdConto, "
                                    "IdPeriodo HAVING ROUND(SUM(Percentuale), 2) <> 100)"))
                  .toInt(),
              0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProtContabili P WHERE NOT EXISTS (SELECT 1 FROM ProtAnalitica A "
                                    "WHERE A.Esercizio = P.Esercizio)"))
                  .toInt(),
              0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiCCR WHERE FlUtilizzo = 1")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiCCR WHERE FlTransitorio = 1")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiCCR WHERE FlTipo > 0")).toInt(), 1);
    const QString fissi = Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BBAS' AND NumConfig = '03'"))
                              .toString();
    for (const char *nome : {"IdContoCCR=AMM", "IdVoceCR=SERV", "IdCommessa=", "IdRiscontiA=0110001", "IdRiscontiP=0210001",
                             "IdRateiA=0110002", "IdRateiP=0210002"})
        EXPECT_TRUE(fissi.split(QLatin1Char('\n')).contains(QLatin1String(nome))) << nome;
}

TEST_F(DemoAnalitica, RisconteSimulatoProntoDaContabilizzare)
{
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.FlOrigine, COUNT(*), SUM(R.Dare) = SUM(R.Avere) FROM MovSimulazioneT T INNER "
                                   "JOIN MovSimulazione R ON R.KMovSimT = T.KMovSimT GROUP BY T.KMovSimT")),
              QStringList{QStringLiteral("2 2 1")});
    // The simulated analytic movement of the cost row, numbered in its year, on the split's centre.
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.FlTipoMovimento, T.FlTipo, T.Protocollo <= A.Progressivo, R.IdContoCCR, R.Avere "
                                   "FROM MovAnaliticaT T INNER JOIN MovAnaliticaR R ON R.KMovComT = T.KMovComT INNER JOIN "
                                   "MovSimulazione S ON S.KMovSim = T.KMovSim INNER JOIN ProtAnalitica A ON A.Esercizio = "
                                   "T.Esercizio")),
              QStringList{QStringLiteral("1 1 1 SERV 800")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT FlContCosto, FlEsercizioPrec FROM CausaliContab WHERE IdCausale IN ('RAT', 'RAP') "
                                   "ORDER BY IdCausale DESC")),
              (QStringList{QStringLiteral("1 0"), QStringLiteral("1 1")}));
}

TEST_F(DemoAnalitica, RisconteContabilizzatoConLaSuaAnalitica)
{
    TXDatabase *db = Connessioni->Azienda.get();
    RegistriDemoAnalitica registri;
    registri.Db = db;
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    auto config = std::make_unique<TXKP7Config>(db);
    ConfigDitta = config.get();
    // The process's settings and fixed accounts as they were, before the context goes.
    struct Ripristina {
        TXKP7Config *Config;
        TContiFissi Fissi;
        ~Ripristina()
        {
            ContiFissi = Fissi;
            if (ConfigDitta == Config)
                ConfigDitta = nullptr;
        }
    } ripristina{config.get(), ContiFissi};
    ASSERT_TRUE(contesto->LeggiContiFissi(nullptr));
    auto cge = std::make_unique<TDMIBCge>();
    cge->SetDatabase(db);
    auto can = std::make_unique<TDMIBCan>();
    can->SetDatabase(db);
    ServiziDemoAnalitica servizi;
    servizi.Cge_ = cge.get();
    servizi.Can_ = can.get();
    const auto tabella = [db](const char *nome, const char *chiave, const char *vuoto) {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(db);
        t->SetXTableName(QLatin1String(nome));
        t->SetIndexFieldNames(QLatin1String(chiave));
        t->SetXWhereVuoto(QLatin1String(vuoto));
        t->Open();
        return t;
    };
    auto saldi = tabella("ContiSaldi", "IdContoTp;IdConto;Esercizio", "Esercizio = -1");
    auto prot = tabella("ProtContabili", "Esercizio", "Esercizio = -1");
    auto simT = tabella("MovSimulazioneT", "KMovSimT", "KMovSimT = -1");
    auto simR = tabella("MovSimulazione", "KMovSim", "KMovSim = -1");
    auto movT = tabella("MovContabiliT", "KMovConT", "KMovConT = -1");
    auto movR = tabella("MovContabili", "KMovCon", "KMovCon = -1");
    auto anT = tabella("MovAnaliticaT", "KMovComT", "KMovComT = -1");
    auto anR = tabella("MovAnaliticaR", "KMovCom", "KMovCom = -1");
    auto saldiCom = tabella("ContiCCRSaldi", "IdContoCCR;IdContoTp;IdConto;Esercizio;Mese", "Esercizio = -1");
    const int kSim = Valore(QStringLiteral("SELECT KMovSimT FROM MovSimulazioneT WHERE FlOrigine = 2")).toInt();
    const int giornali = Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")).toInt();

    // Posted and looked at inside the window's transaction, then rolled back: the suite's demo keeps
    // its simulation for the other tests.
    db->StartTransaction();
    struct Annulla {
        TXDatabase *Db;
        ~Annulla() { Db->Rollback(); }
    } annulla{db};
    const bool ok = cge->ContabilizzaRettifiche(saldi.get(), prot.get(), simT.get(), simR.get(), movT.get(), movR.get(), kSim,
                                                QStringLiteral("RAT"), 0, anT.get(), anR.get(), saldiCom.get());
    ASSERT_TRUE(ok) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();

    // One new entry of two rows on the deferral causal, balanced, dated the simulation's day.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")).toInt(), giornali + 1);
    const int anno = QDate::currentDate().year();
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumOrdine, substr(DataMovimento, 1, 10), IdConto, Dare, Avere, EsercizioComp FROM "
                                   "MovContabili WHERE IdCausale = 'RAT' ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("1024 %1-12-31 0110001 800 0 %1").arg(anno),
                           QStringLiteral("2048 %1-12-31 0609001 0 800 %1").arg(anno)}));
    // The simulated analytic movement now hangs on the rent's journal row, an ordinary movement.
    const int rigo = Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE IdCausale = 'RAT' AND IdConto = '0609001'"))
                         .toInt();
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.FlTipoMovimento, T.FlTipo, R.IdContoCCR, R.IdVoceCR, R.Avere FROM MovAnaliticaT T "
                                   "INNER JOIN MovAnaliticaR R ON R.KMovComT = T.KMovComT WHERE T.KMovCon = %1 AND R.KMovCon = %1")
                        .arg(rigo)),
              QStringList{QStringLiteral("0 0 SERV AFF 800")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT WHERE FlTipo = 1")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazioneT")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazione")).toInt(), 0);
    // The centres' balances still add up the analytic rows.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM ContiCCRSaldi "
                                   "WHERE Dare <> 0 OR Avere <> 0 ORDER BY 1, 2, 3, 4, 5")),
              Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) "
                                   "AS INTEGER), SUM(Dare), SUM(Avere) FROM MovAnaliticaR GROUP BY 1, 2, 3, 4, 5 "
                                   "ORDER BY 1, 2, 3, 4, 5")));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();

}
} // namespace
