// The withholding module's statements as SQL Server receives them, through the tests' TDS
// stand-in: a document's net amounts and the minimum contribution's bracket and paid amount.
#include "accounting/ritenute/dmib_rda.h"

#include "base/tdatetime.h"
#include "data/formati.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

struct RitenuteSQLServer : ::testing::Test {
    // Members are destroyed in reverse order, so Rda, which is handed a pointer to Db, goes before
    // Db, and Db before Server. Keep that order when adding members.
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TDMIBrda Rda;
    // Read by the member initializer, so before the constructor body sets 2; the destructor needs
    // this earlier value to leave the shared formats as it found them.
    int DecimaliPrima = Formati().GetDecimali(fnValoreIT);
    RitenuteSQLServer()
    {
        Formati().SetDecimali(fnValoreIT, 2);
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaRitenuteTDS"));
        Rda.SetDatabase(&Db);
    }
    ~RitenuteSQLServer() override { Formati().SetDecimali(fnValoreIT, DecimaliPrima); }
};
} // namespace

TEST_F(RitenuteSQLServer, ImportiNetti)
{
    // The values follow the column order. Only 1220 is checked after the call, and it differs from
    // the other four, so reading the wrong column would show.
    Server.Risultato(QStringLiteral("AS Netto"),
                     {{{QStringLiteral("Netto"), TDS::tcDecimale},
                       {QStringLiteral("TotaleDocumento"), TDS::tcDecimale},
                       {QStringLiteral("ImportoRda"), TDS::tcDecimale},
                       {QStringLiteral("ImportoInpsC"), TDS::tcDecimale},
                       {QStringLiteral("ImportoInailC"), TDS::tcDecimale}},
                      {{800.0, 1220.0, 200.0, 40.0, 0.0}}});
    // Columns but no rows: the journal search finds nothing, the case in which FlEnasarco is
    // expected to be false.
    Server.Risultato(QStringLiteral("FROM MovContabili MC"),
                     {{{QStringLiteral("IdContoTP"), TDS::tcTesto}, {QStringLiteral("IdConto"), TDS::tcTesto},
                       {QStringLiteral("FlTipoConto"), TDS::tcIntero}, {QStringLiteral("Dare"), TDS::tcDecimale},
                       {QStringLiteral("Avere"), TDS::tcDecimale}},
                      {}});
    TDatiDocumentoRit dati;
    dati.IdFornitore = QStringLiteral("F1");
    dati.NumDocumento = QStringLiteral("10");
    dati.DataDocumento = EncodeDate(2024, 3, 1);
    dati.TipoLettura = 0;
    ASSERT_TRUE(Rda.CalcolaImportiDocumento(dati));
    EXPECT_DOUBLE_EQ(dati.TotaleDocumento, 1220);
    EXPECT_FALSE(dati.FlEnasarco);

    const QList<TDS::TRichiesta> netti = Server.RichiesteUniformi(QStringLiteral("AS Netto"));
    ASSERT_EQ(netti.size(), 1);
    // Rows with FlTipoMovimento 0 add to each sum and all others subtract. The last condition lets
    // -1 switch off the filter on the movement type.
    EXPECT_EQ(netti[0].Testo,
              QStringLiteral(
                  "SELECT SUM( CASE WHEN FlTipoMovimento = 0 THEN NettoDaPagare ELSE NettoDaPagare * -1 END ) AS Netto, "
                  "SUM( CASE WHEN FlTipoMovimento = 0 THEN TotaleDocumento ELSE TotaleDocumento * -1 END ) AS "
                  "TotaleDocumento, SUM( CASE WHEN FlTipoMovimento = 0 THEN ImportoRda ELSE ImportoRda * -1 END ) AS "
                  "ImportoRda, SUM( CASE WHEN FlTipoMovimento = 0 THEN ImportoInpsC ELSE ImportoInpsC * -1 END ) AS "
                  "ImportoInpsC, SUM( CASE WHEN FlTipoMovimento = 0 THEN ImportoInailC ELSE ImportoInailC * -1 END ) AS "
                  "ImportoInailC FROM MovRitenute WHERE IdConto = ? AND NumDocumento = ? AND DataDocumento = ? AND ( ? = "
                  "-1 OR ? = FlTipoMovimento )"));
    ASSERT_EQ(netti[0].Parametri.size(), 5);
    EXPECT_EQ(netti[0].Parametri[0].toString(), QStringLiteral("F1"));
    EXPECT_EQ(netti[0].Parametri[1].toString(), QStringLiteral("10"));
    // TipoLettura is bound twice, once for the comparison with -1 and once for the one with
    // FlTipoMovimento; 0 therefore keeps only rows of type 0.
    EXPECT_EQ(netti[0].Parametri[3].toInt(), 0);
    EXPECT_EQ(netti[0].Parametri[4].toInt(), 0);
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM MovContabili MC")),
              QStringList{QStringLiteral(
                  "SELECT MX.IdContoTP, MX.IdConto, PX.FlTipoConto, MX.Dare, MX.Avere FROM MovContabili MC INNER JOIN "
                  "MovContabili MX ON MX.Esercizio = MC.Esercizio AND MX.Protocollo = MC.Protocollo AND MX.FlOrigine = 9 "
                  "INNER JOIN PianoConti PX ON PX.IdContoTP = MX.IdContoTP AND PX.IdConto = MX.IdConto WHERE "
                  "MC.IdContoTP = ? AND MC.IdConto = ? AND MC.NumDocumento = ? AND MC.DataDocumento = ? AND MC.FlOrigine "
                  "= 9")});
}

TEST_F(RitenuteSQLServer, Minimale)
{
    Server.Risultato(QStringLiteral("FROM AliquoteInps D"),
                     {{{QStringLiteral("Minimale"), TDS::tcDecimale}, {QStringLiteral("PeriodicitaMinimale"), TDS::tcIntero}},
                      {{100.0, 4}}});
    // This fragment also occurs in "AS TotaleDocumento" of the net amounts statement, so it suits
    // only a test that does not issue that one.
    Server.Risultato(QStringLiteral("AS Totale"), {{{QStringLiteral("Totale"), TDS::tcDecimale}}, {{20.0}}});
    // The expected 5 agrees with 100 / 4 = 25 for the period, less the 20 already paid.
    EXPECT_DOUBLE_EQ(Rda.VerificaMinimale(QStringLiteral("AG"), QStringLiteral("ENA"), 2024, 3, 1500, 0, 0), 5);

    const QList<TDS::TRichiesta> fascia = Server.RichiesteUniformi(QStringLiteral("FROM AliquoteInps D"));
    ASSERT_EQ(fascia.size(), 1);
    // Both bounds are inclusive, so an amount of 1500 fits a bracket 0-1500 as well as one
    // 1500-3000; the descending order makes TOP 1 take the one with the higher ImportoA.
    EXPECT_EQ(fascia[0].Testo,
              QStringLiteral("SELECT TOP 1 D.Minimale, D.PeriodicitaMinimale FROM AliquoteInps D INNER JOIN CodiciInps T ON "
                             "T.IdCodiceInps = D.IdCodiceInps WHERE D.IdCodiceInps = ? AND D.Anno = ? AND D.ImportoDa <= ? "
                             "AND D.ImportoA >= ? ORDER BY D.ImportoA DESC"));
    ASSERT_EQ(fascia[0].Parametri.size(), 4);
    EXPECT_EQ(fascia[0].Parametri[0].toString(), QStringLiteral("ENA"));
    EXPECT_EQ(fascia[0].Parametri[1].toInt(), 2024);
    EXPECT_DOUBLE_EQ(fascia[0].Parametri[2].toDouble(), 1500);
    EXPECT_DOUBLE_EQ(fascia[0].Parametri[3].toDouble(), 1500);

    const QList<TDS::TRichiesta> versato = Server.RichiesteUniformi(QStringLiteral("AS Totale"));
    ASSERT_EQ(versato.size(), 1);
    // SUM over no rows gives NULL, which ISNULL turns into 0 when nothing was paid. The account
    // type is a literal, hence four parameters.
    EXPECT_EQ(versato[0].Testo,
              QStringLiteral("SELECT ISNULL( SUM( ImportoInpsA + ImportoInpsC ), 0 ) AS Totale FROM MovRitenute WHERE "
                             "IdContoTP = 'FO' AND IdConto = ? AND DataFineComp >= ? AND DataFineComp <= ? AND "
                             "IdCodiceInps = ? AND FlTipoMovimento = 0"));
    ASSERT_EQ(versato[0].Parametri.size(), 4);
    EXPECT_EQ(versato[0].Parametri[0].toString(), QStringLiteral("AG"));
    EXPECT_EQ(versato[0].Parametri[1].toDateTime().date(), QDate(2024, 1, 1));
    // Month 3 with periodicity 4 gives January to March, and the last day is included by the <= on
    // DataFineComp.
    EXPECT_EQ(versato[0].Parametri[2].toDateTime().date(), QDate(2024, 3, 31));
    EXPECT_EQ(versato[0].Parametri[3].toString(), QStringLiteral("ENA"));
}
