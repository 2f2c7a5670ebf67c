// The apparel module's barcode search, duplicate test and supplier counter as SQL Server receives
// them, through the tests' TDS stand-in.
#include "context/config/config_ditta.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "erp/apparel/dmis_mbas.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// The length is left out here, so a column that needs one, such as Opzioni in the fixture, is
// written out in full instead of going through this helper.
TServerTDSFinto::TColonna ColTBcMBas(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto};
}
TServerTDSFinto::TColonna ColIBcMBas(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}

// Db talks to Server, and both Config and Modulo hold a pointer to Db. Members are destroyed in
// reverse order of declaration, so Server and Db must stay declared before the two owners that use
// them.
struct BarcodeMBasSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMIMBas> Modulo;
    std::unique_ptr<TXKP7Config> Config;

    BarcodeMBasSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        // The answer is registered before Config and the module receive the database, so the MBAS
        // row is there whichever of them reads first.
        Server.Risultato(
            QStringLiteral("FROM Configurazioni"),
            {{ColTBcMBas("Modulo"),
              ColTBcMBas("NumConfig"),
              {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto, 500}},
             {{QStringLiteral("MBAS"), QStringLiteral("01"),
               QStringLiteral("TipoCalcoloBarcode=1\r\nRicVarianteLiv1=1\r\nRicVarianteLiv2=3")}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        // The global is a plain pointer and owns nothing. It is set before the module is created,
        // so the module finds this test's configuration from its first use.
        ConfigDitta = Config.get();
        Modulo = std::make_unique<TDMIMBas>(nullptr);
        Modulo->SetDatabase(&Db);
    }
    ~BarcodeMBasSQLServer() override
    {
        // The module goes first, while its database and configuration still exist. The global is
        // then cleared before its object is deleted, and only if it still points to this fixture's
        // one. The current user is global too and would otherwise carry over into the next test.
        Modulo.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

TEST_F(BarcodeMBasSQLServer, RicercaEDuplicatiComeTesto)
{
    // The answer has columns but no rows, so no search succeeds and the module has to go through
    // its whole sequence of queries.
    Server.Risultato(QStringLiteral("FROM VMVariantiBC"),
                     {{ColTBcMBas("IdProdotto"), ColTBcMBas("IdVariante"), ColTBcMBas("IdDimensioneD"),
                       ColTBcMBas("IdConto")},
                      {}});
    TsVMVariantiBC r;
    // The apostrophe in the code tests the quoting. The result is true even with no barcode row,
    // because the code itself comes back as the product.
    EXPECT_TRUE(Modulo->VMRicercaBarcode(QStringLiteral("80'1"), QStringLiteral("CL"), QStringLiteral("C01"),
                                         r, nullptr));
    EXPECT_EQ(r.IdProdotto.toStdString(), "80'1");
    const QString base =
        QStringLiteral("SELECT IdProdotto, IdVariante, IdDimensioneD, IdConto FROM VMVariantiBC WHERE "
                       "TipoCodice > 0 AND DsCodProdotto = N'80''1' AND IdContoTp = ");
    // The order matters: first the MG rows with an empty account, then those of customer C01, and
    // within each pair the rows with a size before those without. Filled values carry the N
    // prefix, while an empty one is sent as plain ''.
    const QStringList attesi{base + QStringLiteral("N'MG' AND IdConto = '' AND IdDimensioneD <> ''"),
                             base + QStringLiteral("N'MG' AND IdConto = '' AND IdDimensioneD = ''"),
                             base + QStringLiteral("N'CL' AND IdConto = N'C01' AND IdDimensioneD <> ''"),
                             base + QStringLiteral("N'CL' AND IdConto = N'C01' AND IdDimensioneD = ''")};
    // Runs of white space are reduced to one blank, so the comparison depends on the words of the
    // SQL and not on its layout.
    QStringList testi = Server.TestiUniformi(QStringLiteral("FROM VMVariantiBC"));
    for (QString &t : testi)
        t = t.simplified();
    EXPECT_EQ(testi.join(QLatin1Char('\n')).toStdString(), attesi.join(QLatin1Char('\n')).toStdString());

    // The trailing blank in the key keeps it from fitting longer table names that begin the same
    // way, such as VMDimensioniSCM.
    Server.Risultato(QStringLiteral("FROM VMDimensioni "),
                     {{ColTBcMBas("IdDimensione")}, {{QStringLiteral("BLU")}}});
    QString msg;
    // False means that the barcode is taken. The value being edited is excluded by the query
    // itself, so the returned row BLU belongs to another value and is the one named in the
    // message.
    EXPECT_FALSE(Modulo->VMCheckDuplBarcode(0, QStringLiteral("COL"), QStringLiteral("RO'S"), QString(),
                                            QStringLiteral("01"), msg));
    EXPECT_EQ(msg.toStdString(), "Attenzione, codice a barre già utilizzato per il codice <BLU>");
    EXPECT_EQ(
        Server.TestiUniformi(QStringLiteral("FROM VMDimensioni "))
            .join(QLatin1Char('\n'))
            .simplified()
            .toStdString(),
        "SELECT IdDimensione FROM VMDimensioni WHERE IdDimensioneT = N'COL' AND IdDimensione <> N'RO''S' AND "
        "Barcode = N'01'");
}

TEST_F(BarcodeMBasSQLServer, ContatoreDelFornitoreRiservato)
{
    // Another user raised the counter from 41 to 50 between the reading and the writing.
    Server.Risultato(QStringLiteral("SELECT Progressivo FROM VMFornitoriSigle"),
                     {{ColIBcMBas("Progressivo")}, {{50}}});
    // No row in the answer stands for an update that touched nothing, one empty row for an update
    // that touched one. So the write of 42 is lost and the write of 51 succeeds.
    Server.Risultato(QStringLiteral("SET Progressivo = 42"), {{}, {}});
    Server.Risultato(QStringLiteral("SET Progressivo = 51"), {{}, {{}}});
    Server.Risultato(QStringLiteral("FROM VMFornitoriSigle"),
                     {{ColTBcMBas("IdConto"), ColTBcMBas("Sigla"), ColIBcMBas("FlTipoCalcolo"),
                       ColIBcMBas("Progressivo"), ColIBcMBas("FlUtilizzo")},
                      {{QStringLiteral("F01"), QStringLiteral("AB "), 3, 41, 0}}});
    // The supplier is read with 41, the write of 42 fails, the counter is read again as 50 and 51
    // is written. The prefix 'AB ' loses its blank and the number is padded to six digits:
    // AB000051.
    EXPECT_EQ(Modulo->VMCercaProdottoDaSigla(QStringLiteral("F01"), QStringLiteral("X"), true).toStdString(),
              "AB000051");
    QStringList testi = Server.TestiUniformi(QStringLiteral("UPDATE VMFornitoriSigle"));
    for (QString &t : testi)
        t = t.simplified();
    // The old value in the WHERE clause is what reserves the number: if the counter has moved, the
    // update finds no row and the module must read again instead of overwriting.
    EXPECT_EQ(
        testi,
        (QStringList{
            QStringLiteral(
                "UPDATE VMFornitoriSigle SET Progressivo = 42 WHERE IdConto = N'F01' AND Progressivo = 41"),
            QStringLiteral("UPDATE VMFornitoriSigle SET Progressivo = 51 WHERE IdConto = N'F01' AND "
                           "Progressivo = 50")}));
}
} // namespace
