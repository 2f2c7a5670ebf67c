// The demo's customer bills as the open-items module reads them: the open bank receipts due next
// month prepare into bills by each customer's grouping, the bill of last month covers both
// instalments of its invoice with exposure, the settled one sits in its bank list, and the bills'
// settings and fixed accounts are there.

#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "percorsi_prova.h"
#include "shell/demo.h"
#include "stampa_qt.h"

#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{
class DemoEffetti : public ::testing::Test {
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
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(Connessioni->Azienda.get());
        Modulo = std::make_unique<TDMIBPCF>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->SetCge(Cge.get());
        Config = std::make_unique<TXKP7Config>(Connessioni->Azienda.get());
        ConfigDitta = Config.get();
    }
    void TearDown() override
    {
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Modulo.reset();
        Cge.reset();
        Connessioni.reset();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    QStringList Righe(TXDatabase &db, const QString &sql)
    {
        QStringList r;
        QSqlQuery q = db.Esegui(sql);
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
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMIBPCF> Modulo;
    std::unique_ptr<TXKP7Config> Config;
};
QTemporaryDir *DemoEffetti::Dir = nullptr;
TAmbienteDemo *DemoEffetti::Demo = nullptr;

TEST_F(DemoEffetti, ScadenzePronteEdEffettiGenerati)
{
    // The open receipts prepare into bills: Vernici Gatti's two due on the same day share one.
    QFile f(PercorsoProva(ppRisorse, "/schema/locale.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    CreaDatabaseSQLite(Dir->filePath(QStringLiteral("locale.db")), QString::fromUtf8(f.readAll()));
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), Dir->filePath(QStringLiteral("locale.db")));
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Open();
    TXTable lavoro;
    lavoro.SetDatabase(&locale);
    lavoro.SetTableName(QStringLiteral("t_GenEffetti"));
    ASSERT_TRUE(Modulo->PreparaTempGenEff(QStringLiteral("RB"),
                                          QStringLiteral("S.TipoScadenza = 1 AND S.FlStato = 0 AND S.EsercizioEP = 0 AND "
                                                         "S.KScadenze BETWEEN 5000 AND 5999"),
                                          &lavoro, 0, EncodeDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)))
        << Ui.MessaggiPersonalizzati.size();
    const QStringList bills = Righe(locale, QStringLiteral("SELECT IdConto, COUNT(*) FROM t_GenEffetti GROUP BY ProtocolloEP "
                                                            "ORDER BY IdConto, COUNT(*)"));
    EXPECT_EQ(bills, (QStringList{QStringLiteral("00000005 1"), QStringLiteral("00000005 2"), QStringLiteral("00000007 1")}));

    // Last month's bill over both instalments: two bill rows, exposure open, one code on the item.
    EXPECT_EQ(Righe(*Connessioni->Azienda,
                    QStringLiteral("SELECT NumRata, Avere, Esposizione, FlStato, FlEsposizione, KEffetto = Esercizio * 100000 + "
                                   "5003 FROM Scadenze WHERE FlEffetto = 1 AND Protocollo = 5003 ORDER BY NumRata")),
              (QStringList{QStringLiteral("1 500 500 0 1 1"), QStringLiteral("2 300 300 0 1 1")}));
    // The settled one: positive outcome, in its printed bank list, instalment closed.
    EXPECT_EQ(Righe(*Connessioni->Azienda,
                    QStringLiteral("SELECT S.EsitoEffetto, S.FlEsito, S.FlStato, D.TipoDistinta, D.FlStampata FROM Scadenze S "
                                   "INNER JOIN DistinteEffetti D ON D.KDistinta = S.KDistinta WHERE S.ProtocolloEP = 102")),
              QStringList{QStringLiteral("1 1 1 1 1")});
    // The documents behind bill 101: its invoice.
    const int anno = Valore(QStringLiteral("SELECT EsercizioEP FROM Scadenze WHERE ProtocolloEP = 101 LIMIT 1")).toInt();
    ASSERT_TRUE(Modulo->ElencoDocumentiEffetto(anno, 101, 1));
    EXPECT_EQ(Modulo->DataSet(QStringLiteral("qElencoDocEP"))->FieldByName(QStringLiteral("NumDocumento"))->AsString() +
                  Modulo->DataSet(QStringLiteral("qElencoDocEP"))->FieldByName(QStringLiteral("_TipoDoc"))->AsString(),
              QStringLiteral("E-5003Fattura"));
    // Counters past the demo's bills; the fixed codes and the causal's side.
    EXPECT_GE(Valore(QStringLiteral("SELECT ProgrEffettoCli FROM ProtPartite WHERE Esercizio = %1").arg(anno)).toInt(), 101);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Segno FROM CausaliContab WHERE IdCausale = 'EFF'")).toString(), QStringLiteral("A"));
    EXPECT_EQ(Config->GetConfigVar(QStringLiteral("BPCF"), QStringLiteral("01"), QStringLiteral("FlContabEffetti"), -1), 0);
    EXPECT_EQ(Config->GetConfigVar(QStringLiteral("BNAM"), QStringLiteral("01"), QStringLiteral("FlRaggrNAM"), -1), 0);
    const QString bbas = Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BBAS' AND NumConfig = '03'"))
                             .toString();
    for (const char *c : {"IdCausContEff=EFF", "IdCliContoEffetti=", "IdDiffCambiAtt=", "IdDiffCambiPas=", "IdErarioRASubite=",
                          "IdErarioRASubiteAgg="})
        EXPECT_TRUE(bbas.contains(QLatin1String(c))) << c;
    // Every account the bills' postings name is in the chart of accounts.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PianoConti WHERE IdContoTp = 'SC' AND IdConto IN ('01030001', "
                                    "'01030002', '01030003', '08030001', '08030002', '02050001', '02050002')"))
                  .toInt(),
              7);
}

TEST_F(DemoEffetti, RigheDiRiemissioneDalLatoDellaConfigurazione)
{
    // A re-issue row credits the customer's instalment and carries the bill as exposure: the demo's
    // rows stand where the configuration puts the ones the manual bills' assignment writes.
    EXPECT_EQ(Righe(*Connessioni->Azienda, QStringLiteral("SELECT FlDare, FlAvere, FlEsposizione FROM CfgMovScadenze WHERE "
                                                          "IdTipoPagamento = 'RS' AND TipoPartita = 1 AND FlEffetto = 0")),
              QStringList{QStringLiteral("0 1 1")});
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE IdTipoMovimento = 'RS' AND FlEffetto = 0")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE IdTipoMovimento = 'RS' AND FlEffetto = 0 AND "
                                    "(IFNULL(Dare, 0) <> 0 OR IFNULL(Avere, 0) <= 0)"))
                  .toInt(),
              0);
}
} // namespace
