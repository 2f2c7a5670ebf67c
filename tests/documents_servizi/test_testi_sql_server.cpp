// The document services' statements as SQL Server receives them, through the tests' TDS stand-in:
// the print notes as their batch with bound parameters, the product's weights with its codes as
// Unicode literals.
#include "documents/services/dmis_bas.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Members are destroyed from the last to the first: the module goes while its connection still
// exists, and the connection goes while the server it talks to is still there. Keep this order
// when adding members.
struct DocumentiServiziSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISBas> Modulo;

    DocumentiServiziSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaDocumentiTDS"));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
    }
};

TEST_F(DocumentiServiziSQLServer, NoteDiStampaComeBatchConParametri)
{
    // The second of the three rows holds a null text. The expected result has a single line break
    // between Prima and Seconda, so an empty note must be skipped and must not leave a blank line.
    Server.Risultato(QStringLiteral("FROM CfgNoteStampaDocs"),
                     {{{QStringLiteral("Note"), TServerTDSFinto::tcTesto}},
                      {{QStringLiteral("Prima")}, {QString()}, {QStringLiteral("Seconda")}}});
    EXPECT_EQ(Modulo->LeggiNoteDocumento(1, QStringLiteral("F'V"), EncodeDate(2026, 3, 2), QString()),
              QStringLiteral("Prima\r\nSeconda"));
    const QList<TServerTDSFinto::TRichiesta> r = Server.RichiesteUniformi(QStringLiteral("FROM CfgNoteStampaDocs"));
    // The statement must reach the server exactly once; the checks below index the list, so a
    // different count has to stop the test here.
    ASSERT_EQ(r.size(), 1);
    // The values do not appear in the text: each variable is set from a parameter marker, in the
    // order type, causal code, date. That order is what the indexes into Parametri rely on.
    EXPECT_EQ(r[0].Testo,
              QStringLiteral("DECLARE @FlTipoDocumento int DECLARE @IdCausale Nvarchar( 3 ) DECLARE @DataStampa datetime "
                             "SET @FlTipoDocumento = ? SET @IdCausale = ? SET @DataStampa = ? SELECT Note FROM "
                             "CfgNoteStampaDocs WHERE ( FlTipoDocumento = -1 OR FlTipoDocumento = @FlTipoDocumento ) AND ( "
                             "IdCausale = '' OR IdCausale = @IdCausale ) AND @DataStampa BETWEEN DataInizio AND DataFine "
                             "ORDER BY DataFine, DataInizio, Progressivo"));
    ASSERT_EQ(r[0].Parametri.size(), 3);
    EXPECT_EQ(r[0].Parametri[0].toInt(), 1);
    // The apostrophe arrives single, because a bound parameter needs no doubling. The weights test
    // below shows the other case, where the code is written into the statement.
    EXPECT_EQ(r[0].Parametri[1].toString(), QStringLiteral("F'V"));
}

TEST_F(DocumentiServiziSQLServer, PesiDelProdottoConCodiciTraApici)
{
    // The row is built in memory with no connection of its own; only the two codes are given a
    // value, and the other fields stay unset.
    auto rigo = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"IdProdotto", "IdImballo", "IDUM", "UmVolume"})
        rigo->FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    for (const char *c : {"QtaImballo", "NumeroImballi", "Quantita", "FattConvProd", "Volume", "PesoLordo", "PesoNetto"})
        rigo->FieldDefs.Add(QLatin1String(c), ftFloat);
    rigo->FieldDefs.Add(QStringLiteral("TipoRigo"), ftInteger);
    rigo->CreateDataSet();
    rigo->Append();
    // Both codes contain an apostrophe so that the quoting shows: O'K has to become N'O''K' in the
    // statement.
    rigo->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("O'K"));
    rigo->FieldByName(QStringLiteral("IdImballo"))->SetAsString(QStringLiteral("D'A"));
    rigo->Post();
    // No row-type configuration: the product is read and nothing else happens.
    Modulo->CalcolaPesiVolumeRigoDoc(rigo.get(), nullptr, -1, 0, true);
    // Comparing with a list of one text also proves that the product was read only once.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("AS PesoImballo")),
              QStringList{QStringLiteral("SELECT A.PesoLordo, A.PesoNetto, A.UmVolume, A.Volume, ISNULL( I.Peso, 0 ) AS "
                                         "PesoImballo FROM ArticoliProvv A LEFT JOIN Imballi I ON I.IdImballo = N'D''A' "
                                         "WHERE IdProdotto = N'O''K'")});
}
} // namespace
