// The general ledger's statements as SQL Server receives them, through the tests' TDS stand-in:
// the fiscal year of a date with the server's date literal.
#include "accounting/generale/dmib_cge.h"

#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

struct GeneraleSQLServer : ::testing::Test {
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TDMIBCge Modulo;
    GeneraleSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaGeneraleTDS"));
        Modulo.SetDatabase(&Db);
    }
};
} // namespace

TEST_F(GeneraleSQLServer, EsercizioDellaData)
{
    Server.Risultato(QStringLiteral("FROM ProtContabili"), {{{QStringLiteral("Esercizio"), TDS::tcIntero}}, {}});
    QString msg;
    EXPECT_EQ(Modulo.ControlloDataMC(EncodeDate(2023, 3, 31), msg, true), -1);
    TDatiProtCont e;
    EXPECT_FALSE(Modulo.LeggiDatiNumEsercizio(2024, e));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM ProtContabili")),
              (QStringList{QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec, "
                                          "EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale FROM ProtContabili WHERE "
                                          "DataInizio <= '03/31/2023' AND DataFine >= '03/31/2023'"),
                           QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec, "
                                          "EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale FROM ProtContabili WHERE "
                                          "Esercizio = 2024")}));
}
