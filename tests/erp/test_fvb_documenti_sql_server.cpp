// The documents import's statements as SQL Server receives them, through the tests' TDS stand-in:
// the batch details read with their device variable, and the deletions of a device document.
#include "erp/salesforce/dmis_fvb.h"

#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColTFvb(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto};
}
TServerTDSFinto::TColonna ColIFvb(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}
TServerTDSFinto::TColonna ColDFvb(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 4};
}

// Members are destroyed in reverse order of declaration. Modulo holds the address of Db, so it is
// declared after Db and goes first.
struct FvbDocumentiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISFvb> Modulo;

    FvbDocumentiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // The module is released while Db and Server are still alive. The current user is then
    // assigned a default value, so that nothing set on it during a test carries into the next.
    ~FvbDocumentiSQLServer() override
    {
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Gives the requests matching the fragment as comparable text: a statement without parameters
    // stays bare, one with parameters ends in their values, as in " [D'1]". A missing or extra
    // parameter therefore shows up as a plain difference of strings.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are left out, so the expected lists hold statements alone.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << (valori.isEmpty()
                      ? q.Testo
                      : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

// The details' batch goes as written, its variable set from the one parameter, and its rows are
// read past the SET; the embedded company gets the SELECT alone with the parameter in each place.
TEST_F(FvbDocumentiSQLServer, DettagliConLaVariabileDelDispositivo)
{
    // Heads and rows answer with their columns but no records; the details below are the one
    // result with data.
    Server.Risultato(QStringLiteral("FROM FVTMPDocumentiT DT WHERE"),
                     {{ColIFvb("KTesta"), ColIFvb("TipoDocumento")}, {}});
    Server.Risultato(QStringLiteral("FROM FVTMPDocumentiR DR WHERE"),
                     {{ColIFvb("KTesta"), ColIFvb("KRiga")}, {}});
    // Two lots, 4 and 6, of the same document row 71, so the check on the dataset can tell whether
    // both records arrive and in which order.
    Server.Risultato(
        QStringLiteral("DECLARE @IdDispositivo"),
        {{ColIFvb("KTesta"), ColIFvb("KRiga"), ColTFvb("IdVariante"), ColTFvb("IdLotto"), ColDFvb("Quantita"),
          ColIFvb("TipoDocumento"), ColDFvb("QuantitaDoc")},
         {{7, 71, QString(), QStringLiteral("L1"), QStringLiteral("4"), 0, QStringLiteral("4")},
          {7, 71, QString(), QStringLiteral("L2"), QStringLiteral("6"), 0, QStringLiteral("6")}}});
    // The apostrophe shows how the code travels: here it stays single because it is a parameter.
    // D'1 has three characters, matching the NVarchar(3) expected below.
    EXPECT_TRUE(Modulo->EseguiImportazioneDocumenti(QStringLiteral("D'1"), QStringLiteral("A01")));
    const QString select = QStringLiteral(
        "SELECT DR.KDocumentoT AS KTesta, DD.KDocumentoR AS KRiga, DR.IdVariante, DD.IdLotto, DD.Quantita, "
        "DT.FlTipoDocumento AS TipoDocumento, DD.QuantitaDoc FROM FVTMPDocumentiD DD INNER JOIN "
        "FVTMPDocumentiR DR ON DR.KDocumentoR = DD.KDocumentoR AND DR.IdDispositivo = @IdDispositivo INNER "
        "JOIN FVTMPDocumentiT DT ON DT.KDocumentoT = DR.KDocumentoT AND DT.KDocumentoT = DR.KDocumentoT AND "
        "DT.IdDispositivo = @IdDispositivo WHERE DD.IdDispositivo = @IdDispositivo");
    // The size is asserted before batch[0] is read, and it also fixes that the details are asked
    // for once.
    const QStringList batch = Istruzioni(QStringLiteral("FROM FVTMPDocumentiD"));
    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(batch[0], QStringLiteral("DECLARE @IdDispositivo NVarchar(3) SET @IdDispositivo = ? ") +
                            select + QStringLiteral(" [D'1]"));
    // The dataset is still filled after the import has returned, so it can be walked here by its
    // name in the module.
    TDataSet *dett = Modulo->DataSetModulo(QStringLiteral("cdsDocumentiRDett"));
    QStringList lotti;
    for (dett->First(); !dett->Eof(); dett->Next())
        lotti << dett->FieldByName(QStringLiteral("IdLotto"))->AsString() + QLatin1Char(' ') +
                     dett->FieldByName(QStringLiteral("QuantitaDoc"))->AsString();
    EXPECT_EQ(lotti, (QStringList{QStringLiteral("L1 4"), QStringLiteral("L2 6")}));
    // Both dialects must keep the same SELECT: simplified() evens out line breaks and indentation,
    // and the copy of select is needed because replace() changes the string it is called on.
    EXPECT_EQ(TestoDettagliDocumentiFvb(tdbSQLite).simplified(),
              QString(select).replace(QStringLiteral("@IdDispositivo"), QStringLiteral(":IdDispositivo")));
}

// The three deletions in their order, the device code quoted and the key a plain integer; the
// details are joined to this device's rows only.
TEST_F(FvbDocumentiSQLServer, EliminazioniDelDocumento)
{
    Modulo->EliminaDocumentoTemporaneo(QStringLiteral("D'1"), 42);
    // The order matters: the first statement finds the details through FVTMPDocumentiR, so with
    // the rows deleted earlier its join would match nothing and the details would stay. No
    // brackets follow the texts, since the values are written into the statements, with the
    // apostrophe doubled.
    EXPECT_EQ(
        Istruzioni(QStringLiteral("DELETE")),
        (QStringList{
            QStringLiteral(
                "DELETE DD FROM FVTMPDocumentiD DD INNER JOIN FVTMPDocumentiR DR ON DR.KDocumentoR = "
                "DD.KDocumentoR AND DR.KDocumentoT = 42 AND DR.IdDispositivo = N'D''1' WHERE "
                "DD.IdDispositivo = N'D''1'"),
            QStringLiteral("DELETE FVTMPDocumentiR WHERE KDocumentoT = 42 AND IdDispositivo = N'D''1'"),
            QStringLiteral("DELETE FVTMPDocumentiT WHERE KDocumentoT = 42 AND IdDispositivo = N'D''1'")}));
}
} // namespace
