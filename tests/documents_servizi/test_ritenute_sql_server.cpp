// The withholding row's statements as SQL Server receives them, through the tests' TDS stand-in:
// the row types bearing it with the empty causal as a Unicode literal, the account's row type with
// its values bound.
#include "documents/services/dmis_bas.h"

#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
struct RitenuteDocumentiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISBas> Modulo;

    RitenuteDocumentiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaRitenuteTDS"));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
    }
};

TEST_F(RitenuteDocumentiSQLServer, TipiDiRigoEAliquotaDelConto)
{
    Server.Risultato(QStringLiteral("FROM TipiRigoCFG"),
                     {{{QStringLiteral("TipoRigo"), TServerTDSFinto::tcIntero}}, {{1}, {36}, {3}}});
    EXPECT_EQ(Modulo->RitDocsListaTR(1, 38), QStringLiteral("(TipoRigo = 1 OR TipoRigo = 3)"));
    const QList<TServerTDSFinto::TRichiesta> lista = Server.RichiesteUniformi(QStringLiteral("FROM TipiRigoCFG"));
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].Testo, QStringLiteral("SELECT TipoRigo FROM TipiRigoCFG WHERE FlTipoDocumento = 1 AND IdCausale = N'' "
                                             "AND FlClasseRigo = 0 AND FlEscludiImporto = 0 AND TipoRigo <> 38"));

    Server.Risultato(QStringLiteral("FROM AliquoteDocsCF"),
                     {{{QStringLiteral("TipoRigoAliqDocs"), TServerTDSFinto::tcIntero}}, {{38}}});
    EXPECT_EQ(Modulo->GetTipoRigoRitDocsConto(QStringLiteral("CL"), QStringLiteral("C'01"), EncodeDate(2026, 3, 2)), 38);
    const QList<TServerTDSFinto::TRichiesta> conto = Server.RichiesteUniformi(QStringLiteral("FROM AliquoteDocsCF"));
    ASSERT_EQ(conto.size(), 1);
    EXPECT_EQ(conto[0].Parametri.value(1).toString(), QStringLiteral("C'01"));
}
} // namespace
