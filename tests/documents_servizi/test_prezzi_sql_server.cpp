// The row prices' statements as SQL Server receives them, through the tests' TDS stand-in: the
// minimum price list as its batch with bound parameters, the account's item codes with the codes as
// Unicode literals.
#include "documents/services/dmis_bas.h"

#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColonnaPrezzi(const char *nome, TServerTDSFinto::TTipoColonna tipo)
{
    return {QLatin1String(nome), tipo};
}

// The database connection and the two owned objects are declared after Server, so they are also
// destroyed before it. Ui comes first and outlives them all, which lets a test count the messages
// shown.
struct PrezziDocumentoSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISBas> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    // Copied by the member initialiser, before the constructor body changes the global settings,
    // so it holds the values the destructor has to put back.
    TApplConfig Config0 = ApplConfig;

    PrezziDocumentoSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaPrezziTDS"));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
    }
    ~PrezziDocumentoSQLServer() override
    {
        // The module goes first, while the configuration and the connection still exist. Members
        // are destroyed after this body, so leaving it to them would let it outlive the restored
        // globals.
        Modulo.reset();
        // ConfigDitta is a global pointer to an object this fixture owns. It is cleared while
        // Config is still alive, and only if it points there, so that no later test finds a
        // dangling pointer.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        ApplConfig = Config0;
    }
};

TEST_F(PrezziDocumentoSQLServer, ListinoMinimoComeBatchConParametri)
{
    // Answers are registered by a fragment of the statement and stand ready before the
    // configuration object is created. The price list code contains an apostrophe on purpose, to
    // show how it travels to the server.
    Server.Risultato(QStringLiteral("FROM Configurazioni"),
                     {{ColonnaPrezzi("Modulo", TServerTDSFinto::tcTesto), ColonnaPrezzi("NumConfig", TServerTDSFinto::tcTesto),
                       ColonnaPrezzi("Opzioni", TServerTDSFinto::tcTesto)},
                      {{QStringLiteral("SBAS"), QStringLiteral("03"), QStringLiteral("IdListinoMinimo=L'M")}}});
    // One price row with both flags at 0: the price is in the unit and the currency asked for, so
    // the minimum is the 10.00 of PrezzoDiv. The call below passes 9, under that minimum, and one
    // message is expected.
    Server.Risultato(QStringLiteral("FROM Listini T"),
                     {{ColonnaPrezzi("InUmA", TServerTDSFinto::tcIntero), ColonnaPrezzi("InDivG", TServerTDSFinto::tcIntero),
                       ColonnaPrezzi("IdUm", TServerTDSFinto::tcTesto), ColonnaPrezzi("PrezzoDiv", TServerTDSFinto::tcDecimale),
                       ColonnaPrezzi("PrezzoDG", TServerTDSFinto::tcDecimale)},
                      {{0, 0, QStringLiteral("PZ"), QStringLiteral("10.00"), QStringLiteral("0.00")}}});
    Config = std::make_unique<TXKP7Config>(&Db);
    ConfigDitta = Config.get();
    EXPECT_TRUE(Modulo->CheckPrezzoListinoMinimo(QStringLiteral("USD"), QStringLiteral("O'K"), QStringLiteral("PZ"),
                                                 EncodeDate(2026, 3, 2), 9, 1.1, 1, nullptr, false, true));
    EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    const QList<TServerTDSFinto::TRichiesta> r = Server.RichiesteUniformi(QStringLiteral("FROM Listini T"));
    ASSERT_EQ(r.size(), 1);
    // Each value is bound once, in a SET, and the query then reuses the variable as often as it
    // needs. The ORDER BY puts the requested unit before the article's first unit, then the
    // document currency before the management one. Asked for USD with EUR as management currency,
    // a EUR list gets InDivG 1 and sorts after a USD list of the same unit.
    EXPECT_EQ(r[0].Testo,
              QStringLiteral(
                  "DECLARE @IdListino Nvarchar( 3 ) DECLARE @IdDivisa Nvarchar( 3 ) DECLARE @IdDivisaGes Nvarchar( 3 ) "
                  "DECLARE @DataElab DateTime DECLARE @IdProdotto Nvarchar( 22 ) DECLARE @IdUm Nvarchar( 3 ) "
                  "SET @IdListino = ? SET @IdDivisa = ? SET @IdDivisaGes = ? SET @DataElab = ? SET @IdProdotto = ? "
                  "SET @IdUm = ? SELECT CASE WHEN D.IdUm = A.IdUM1 AND A.IdUm1 <> @IdUm THEN 1 ELSE 0 END InUmA, "
                  "CASE WHEN T.IdDivisa = @IdDivisaGes AND @IdDivisaGes <> @IdDivisa THEN 1 ELSE 0 END InDivG, D.IdUm, "
                  "CASE WHEN T.IdDivisa = @IdDivisa THEN D.Prezzo ELSE 0 END AS PrezzoDiv, "
                  "CASE WHEN T.IdDivisa = @IdDivisaGes THEN D.Prezzo ELSE 0 END AS PrezzoDG FROM Listini T "
                  "INNER JOIN LIstiniD D ON ( D.KListino = T.KListino AND @DataElab BETWEEN D.DataInizio AND D.DataFine ) "
                  "LEFT JOIN Articoli A ON ( A.IdProdotto = D.IdProdotto ) "
                  "WHERE T.IdListino = @IdListino AND ( T.IdDivisa = @IdDivisa OR T.IdDivisa = @IdDivisaGes ) "
                  "AND D.IdProdotto = @IdProdotto AND ( D.IdUm = @IdUm OR D.IdUm = A.IdUM1 ) "
                  "ORDER BY CASE WHEN D.IdUm = A.IdUM1 AND A.IdUm1 <> @IdUm THEN 1 ELSE 0 END, "
                  "CASE WHEN T.IdDivisa = @IdDivisaGes AND @IdDivisaGes <> @IdDivisa THEN 1 ELSE 0 END"));
    // The parameters follow the order of the SET clauses, so index 3 is @DataElab. The size is
    // asserted because the lines below index the list directly.
    ASSERT_EQ(r[0].Parametri.size(), 6);
    // A bound value arrives as it is: the apostrophe is single here, whereas the literals of the
    // next test need it doubled.
    EXPECT_EQ(r[0].Parametri[0].toString(), QStringLiteral("L'M"));
    EXPECT_EQ(r[0].Parametri[1].toString(), QStringLiteral("USD"));
    EXPECT_EQ(r[0].Parametri[2].toString(), QStringLiteral("EUR"));
    EXPECT_EQ(r[0].Parametri[4].toString(), QStringLiteral("O'K"));
    EXPECT_EQ(r[0].Parametri[5].toString(), QStringLiteral("PZ"));
}

TEST_F(PrezziDocumentoSQLServer, CodiciDelContoTraApici)
{
    auto rigo = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"DsCodProdotto", "Descrizione", "IdUm"})
        rigo->FieldDefs.Add(QLatin1String(c), ftWideString, 60);
    rigo->CreateDataSet();
    // The record must be in insert state when the module is called, because the call works on the
    // current record of this dataset. The Post comes after it.
    rigo->Append();
    Modulo->AssegnaArticoloCliForDoc(rigo.get(), QStringLiteral("CL"), QStringLiteral("D'A"), QStringLiteral("O'K"),
                                     QStringLiteral("X'1"));
    rigo->Post();
    // No answer is registered for ArticoliCliFor, and two statements are expected in this order:
    // first the search with the customer's own code, then the wider one by product alone. In both,
    // the apostrophes inside the N'...' literals are doubled, so D'A becomes N'D''A'.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM ArticoliCliFor")),
              QStringList({QStringLiteral("SELECT DsCodProdotto, DsProdottoCF AS DsProdotto FROM ArticoliCliFor WHERE FlUtilizzo = 0 "
                                          "AND IdContoTp = N'CL' AND IdConto = N'D''A' AND DsCodProdotto = N'X''1' AND "
                                          "IdProdotto = N'O''K' ORDER BY KArtCF"),
                           QStringLiteral("SELECT DsCodProdotto, DsProdottoCF AS DsProdotto FROM ArticoliCliFor WHERE FlUtilizzo = 0 "
                                          "AND IdContoTp = N'CL' AND IdConto = N'D''A' AND IdProdotto = N'O''K' ORDER BY KArtCF")}));
}
} // namespace
