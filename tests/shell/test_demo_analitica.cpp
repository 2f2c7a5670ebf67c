// The demo's analytic accounting: the centres' balances are exactly the sums of the analytic rows,
// every year has its split rules and protocol, and the simulated year-end deferral is ready to post
// (balanced, with its simulated analytic movement on the accounts' fixed codes).

#include "data/connection.h"
#include "shell/demo.h"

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
} // namespace
