// The statements the reclassified balance and the courier module send to SQL Server, through the
// tests' TDS stand-in: the count of the periods, with the server's date literal, and the tariff's
// condition with the weight. The caller's datasets stay on the small SQLite company.
#include "ditta_registri_minori.h"

#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"

#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

// gtest builds a new fixture for each test, so scripted answers and recorded statements do not
// pass from one test to the next. Members die in reverse order: Db goes before the Server it is
// connected to.
struct RegistriMinoriSQLServer : ::testing::Test {
    DittaRegistriMinori Ditta;
    TDS Server;
    TXDatabase Db;
    RegistriMinoriSQLServer() { ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaRegistriMinoriTDS")); }
};

TEST_F(RegistriMinoriSQLServer, ConteggioDeiPeriodi)
{
    TDMIBAbi abi;
    abi.SetDatabase(&Db);
    // Two rows answer a request for three, so the count must come from the rows received, not from
    // the 3 in the formula: [RIC]*0 adds nothing and @NP3 gives 2.
    Server.Risultato(QStringLiteral("SELECT Top 3"),
                     {{{QStringLiteral("IdPeriodo"), TDS::tcTesto}}, {{QStringLiteral("A2025")}, {QStringLiteral("A2024")}}});
    Server.Risultato(QStringLiteral("FROM RBIndici"),
                     {{{QStringLiteral("IdModello"), TDS::tcTesto}, {QStringLiteral("IdIndice"), TDS::tcTesto},
                       {QStringLiteral("Formula"), TDS::tcTesto}},
                      {{QStringLiteral("CEE"), QStringLiteral("N"), QStringLiteral("[RIC]*0+@NP3")}}});
    // The Top 3 statement contains this fragment too. Its answer is scripted earlier, and
    // reordering the two could hand the count this empty set.
    Server.Risultato(QStringLiteral("FROM RBPeriodi"),
                     {{{QStringLiteral("IdPeriodo"), TDS::tcTesto}, {QStringLiteral("FlTipoPeriodo"), TDS::tcIntero}}, {}});
    Server.Risultato(QStringLiteral("FROM RBValoriBil"),
                     {{{QStringLiteral("IdModello"), TDS::tcTesto}, {QStringLiteral("IdPeriodo"), TDS::tcTesto},
                       {QStringLiteral("IdVoce"), TDS::tcTesto}, {QStringLiteral("Saldo"), TDS::tcDecimale}},
                      {}});
    EXPECT_EQ(abi.CalcolaValoreIndice(QStringLiteral("CEE"), QStringLiteral("ALTRO"), 0, QStringLiteral("N")), 2);
    // Comparing whole lists also requires that exactly one such statement was sent. The date
    // literal comes from the connection's own formatter, so the check holds whatever format it
    // uses.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("SELECT Top")),
              QStringList{QStringLiteral("SELECT Top 3 IdPeriodo FROM RBPeriodi WHERE FlTipoPeriodo = 0 AND DataInizio <= ") +
                          Db.FormatDataSQL(EncodeDate(2025, 1, 1)) + QStringLiteral(" ORDER BY DataInizio DESC")});
}

TEST_F(RegistriMinoriSQLServer, CondizioneDellaTariffa)
{
    TDMIBCor cor;
    cor.SetDatabase(&Db);
    Server.Risultato(QStringLiteral("FROM TipiTrasporto"),
                     {{{QStringLiteral("IdTipoTrasporto"), TDS::tcIntero}, {QStringLiteral("FlSpedizione"), TDS::tcIntero}},
                      {{4, 1}}});
    Server.Risultato(QStringLiteral("FROM Pagamenti"),
                     {{{QStringLiteral("IdPagamento"), TDS::tcTesto}, {QStringLiteral("IdTipoMovimento"), TDS::tcTesto}},
                      {{QStringLiteral("RD"), QStringLiteral("RD")}}});
    // The quote in the carrier's key must reach the tariff query doubled, as N'O''K'; left single,
    // it would end the literal after the O.
    Server.Risultato(QStringLiteral("FROM Spedizionieri"),
                     {{{QStringLiteral("IdSpedizione"), TDS::tcTesto}, {QStringLiteral("FlPosta"), TDS::tcIntero}},
                      {{QStringLiteral("O'K"), 1}}});
    Server.Risultato(QStringLiteral("FROM TariffeSpedT"),
                     {{{QStringLiteral("IdTariffa"), TDS::tcTesto}, {QStringLiteral("Tariffa"), TDS::tcDecimale}}, {}});
    auto mov = Ditta.Tabella(QStringLiteral("MovCorrieri"), QStringLiteral("KMovCorrieri"), QStringLiteral("KMovCorrieri = -1"));
    auto teste = Ditta.Tabella(QStringLiteral("BolleCliTeste"), QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliT = -1"));
    // Edit and the call below work on the current row, so the test stops here if document 7 is not
    // found.
    ASSERT_TRUE(teste->Locate(QStringLiteral("KBolleCliT"), 7, {}));
    teste->Edit();
    // 12.5 is exact in binary, so the 12.500 expected in the statement depends only on the three
    // decimals, not on rounding.
    teste->FieldByName(QStringLiteral("PesoLordo"))->SetAsFloat(12.5);
    // No tariff: the document goes without a movement, after the warning.
    EXPECT_TRUE(cor.AggiornaMovCorrieri(mov.get(), teste.get(), 0, 0));
    teste->Cancel();
    // Ascending Quantita after descending DataValidita puts first the smallest bracket that holds
    // the weight in the newest tariff: with brackets of 10, 20 and 50, 12.5 drops the 10 and meets
    // 20 first.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM TariffeSpedT")),
              QStringList{QStringLiteral("SELECT T.IdTariffa, T.DataValidita, T.ImpContrassegno, T.PerContrassegno, "
                                         "T.ImpMinimoGar, T.ImpDirittoFisso, R.Quantita, R.Tariffa, R.Inoltro FROM "
                                         "TariffeSpedT T INNER JOIN TariffeSpedR R ON R.KTariffaSpedT = T.KTariffaSpedT "
                                         "WHERE T.TipoOperatore = 1 AND T.IdSpedizione = N'O''K' AND T.IdTariffa = "
                                         "N'S''T' AND T.DataValidita <= ") +
                          Db.FormatDataSQL(EncodeDate(2025, 3, 10)) +
                          QStringLiteral(" AND R.Quantita >= 12.500 ORDER BY T.DataValidita DESC, R.Quantita")});
    EXPECT_EQ(Ditta.Avvisi().size(), 1);
}
} // namespace
