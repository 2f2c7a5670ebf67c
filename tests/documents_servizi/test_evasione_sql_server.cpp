// The fulfilment services' statements as SQL Server receives them, through the tests' TDS stand-in:
// the cancellations' count as its batch with the two values bound once each, and the acquired
// e-invoice's kind with its bound key.
#include "documents/services/dmis_bas.h"

#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
struct EvasioneSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISBas> Modulo;

    EvasioneSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaEvasioneTDS"));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
    }
};

TEST_F(EvasioneSQLServer, AnnullamentiComeBatchConParametri)
{
    // The single row carries a count of 2, and a count other than zero is what makes the check
    // answer true.
    Server.Risultato(QStringLiteral("FROM AnnullamentiOrdini"),
                     {{{QStringLiteral("Numero"), TServerTDSFinto::tcIntero}}, {{2}}});
    EXPECT_TRUE(Modulo->CheckAnnullamentoOrdini(12, 601));
    const QList<TServerTDSFinto::TRichiesta> r =
        Server.RichiesteUniformi(QStringLiteral("FROM AnnullamentiOrdini"));
    ASSERT_EQ(r.size(), 1);
    // Each value is bound once and copied into a variable, although the statement reads @FlTipoDoc
    // three times and @KTestaDoc twice.
    EXPECT_EQ(
        r[0].Testo,
        QStringLiteral(
            "DECLARE @FlTipoDoc integer DECLARE @KTestaDoc integer SET @FlTipoDoc = ? SET @KTestaDoc = ? "
            "SELECT COUNT( * ) FROM AnnullamentiOrdini A LEFT JOIN OrdiniCliRighe OC ON ( OC.KOrdiniCliT = "
            "@KTestaDoc AND OC.KOrdiniCliR = A.KOrdineR ) LEFT JOIN OrdiniForRighe ORF ON ( ORF.KOrdiniForT "
            "= @KTestaDoc AND ORF.KOrdiniForR = A.KOrdineR ) WHERE A.FlTipoDocumento = @FlTipoDoc AND ( ( "
            "@FlTipoDoc = 2 AND ISNULL( OC.KOrdiniCliT, 0 ) <> 0 ) OR ( @FlTipoDoc = 12 AND ISNULL( "
            "ORF.KOrdiniForT, 0 ) <> 0 ) )"));
    ASSERT_EQ(r[0].Parametri.size(), 2);
    EXPECT_EQ(r[0].Parametri[0].toInt(), 12);
    EXPECT_EQ(r[0].Parametri[1].toInt(), 601);
    // Other kinds and keys ask nothing.
    Server.AzzeraRegistro();
    // Kind 4 is neither 2 nor 12, and key 0 names no document. The log was emptied first, so the
    // request of the first call cannot hide a new one.
    EXPECT_FALSE(Modulo->CheckAnnullamentoOrdini(4, 601));
    EXPECT_FALSE(Modulo->CheckAnnullamentoOrdini(2, 0));
    EXPECT_TRUE(Server.TestiUniformi(QStringLiteral("AnnullamentiOrdini")).isEmpty());
}

TEST_F(EvasioneSQLServer, SulleAltreBasiLeVariabiliSonoParametriRipetuti)
{
    // Without the variables each use becomes a named parameter, so the counts 3 and 2 match the
    // uses in the batch above.
    const QString t = TDMISBas::TestoXSQLCheckAnnOrdini(false);
    EXPECT_FALSE(t.contains(QLatin1Char('@')));
    EXPECT_EQ(t.count(QStringLiteral(":FlTipoDocumento")), 3);
    EXPECT_EQ(t.count(QStringLiteral(":KTestaDoc")), 2);
}

TEST_F(EvasioneSQLServer, TipoDellaFatturaAcquisitaConChiaveLegata)
{
    Server.Risultato(QStringLiteral("FROM FeaFattureTeste"),
                     {{{QStringLiteral("TipoDocumento"), TServerTDSFinto::tcTesto},
                       {QStringLiteral("FlFattura"), TServerTDSFinto::tcIntero},
                       {QStringLiteral("FlNotaCredito"), TServerTDSFinto::tcIntero},
                       {QStringLiteral("FlNotaDebito"), TServerTDSFinto::tcIntero}},
                      {{QStringLiteral("TD05"), 0, 0, 1}}});
    // Only FlNotaDebito is set in the queued row, and that flag gives 2.
    EXPECT_EQ(Modulo->GetTipoDocFatAcquisite(42), 2);
    const QList<TServerTDSFinto::TRichiesta> r =
        Server.RichiesteUniformi(QStringLiteral("FROM FeaFattureTeste"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].Testo,
              QStringLiteral("SELECT T.TipoDocumento, V.FlFattura, V.FlNotaCredito, V.FlNotaDebito FROM "
                             "FeaFattureTeste T INNER JOIN VTipiDocumentoFE V ON V.TipoDocumento = "
                             "T.TipoDocumento WHERE T.KFatturaT = ?"));
    ASSERT_EQ(r[0].Parametri.size(), 1);
    EXPECT_EQ(r[0].Parametri[0].toInt(), 42);
}
} // namespace
