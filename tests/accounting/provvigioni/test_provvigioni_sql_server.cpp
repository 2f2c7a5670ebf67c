// The commissions module's statements as SQL Server receives them, through the tests' TDS
// stand-in: the contract's nested TOP 1 with its parameters, the commission table's query built for
// nation and product ranked 1 and 2 (then the every-agent rows), and the allocation table's.
#include "accounting/provvigioni/dmib_pra.h"

#include "context/record_condivisi.h"
#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

// Member order matters: C++ builds members as declared and destroys them in reverse, so Pra goes
// before the Db it points to, and Db before the Server it was set up on. gtest makes a new fixture
// for each test, so scripted answers and recorded requests do not pass from one test to the other.
struct ProvvigioniSQLServer : ::testing::Test {
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TDMIBPra Pra;
    ProvvigioniSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaProvvigioniTDS"));
        Pra.SetDatabase(&Db);
    }
};
} // namespace

// The scripted percentages differ so that the result tells its source: 6 is the product's own, 9
// belongs to a row of another nation and 7.5 to the every-agent row. Answers are tied to fragments
// of the statement text, so rewording the module's SQL can leave a statement without its answer.
TEST_F(ProvvigioniSQLServer, ContrattoETabellaComeTesto)
{
    // The document row carries only the product code; the category CA comes from this answer and
    // returns below among the contract's parameters.
    Server.Risultato(QStringLiteral("FROM Articoli"), {{{QStringLiteral("IdCategoriaP"), TDS::tcTesto},
                                                        {QStringLiteral("IdGruppoPrv"), TDS::tcTesto},
                                                        {QStringLiteral("Provvigione"), TDS::tcDecimale}},
                                                       {{QStringLiteral("CA"), QString(), 6.0}}});
    // Zone and activity feed the contract search even though the agent does not rank them; in the
    // table's query the same two criteria must be empty.
    Server.Risultato(QStringLiteral("FROM PianoConti"),
                     {{{QStringLiteral("IdNazione"), TDS::tcTesto},
                       {QStringLiteral("IdZona"), TDS::tcTesto},
                       {QStringLiteral("IdAttivita"), TDS::tcTesto}},
                      {{QStringLiteral("IT"), QStringLiteral("NOR"), QStringLiteral("COM")}}});
    // Columns without rows mean that no contract applies. A contract found here would win over the
    // table, and the two table queries checked at the end would not be needed.
    Server.Risultato(QStringLiteral("FROM ContrattiD"), {{{QStringLiteral("Provvigione"), TDS::tcDecimale},
                                                          {QStringLiteral("ProvvigioneQ"), TDS::tcDecimale},
                                                          {QStringLiteral("FlQuantita"), TDS::tcIntero},
                                                          {QStringLiteral("KContrattoT"), TDS::tcIntero}},
                                                         {}});
    // The agent's own query contains both this fragment and the broader one registered next, so
    // keep the narrower one first. The every-agent query has IdAgente = '' and fits only the
    // broader one.
    Server.Risultato(QStringLiteral("IdAgente = N'0''1'"),
                     {{{QStringLiteral("IdNazione"), TDS::tcTesto},
                       {QStringLiteral("IdProdotto"), TDS::tcTesto},
                       {QStringLiteral("PercProvvigione"), TDS::tcDecimale}},
                      {{QStringLiteral("FR"), QStringLiteral("P1"), 9.0}}});
    // The product is null here and has to count as the generic, empty code for this row to be
    // accepted.
    Server.Risultato(QStringLiteral("FROM PercProvvigioni"),
                     {{{QStringLiteral("IdNazione"), TDS::tcTesto},
                       {QStringLiteral("IdProdotto"), TDS::tcTesto},
                       {QStringLiteral("PercProvvigione"), TDS::tcDecimale}},
                      {{QStringLiteral("IT"), QString(), 7.5}}});

    TProvvInfo info;
    // The agent is filled by hand instead of being loaded, so no answer for the agents' table is
    // needed. Without both this flag and a code, the calculation would give 0 at once and send
    // nothing.
    info.Agente1.FLValida = true;
    // The apostrophe tells the two ways of passing a value apart: a bound parameter keeps it
    // single, a literal in the text must double it.
    info.Agente1.Codice = QStringLiteral("0'1");
    // Ranks 1 and 2 make the search key nation, then product. The patterns tried are IT with P1,
    // IT alone, P1 alone, then both empty: FR with P1 fits none of them, IT with no product fits
    // the second.
    info.Agente1.LivNazione = 1;
    info.Agente1.LivProdotto = 2;
    TParamCalcoloProvv p;
    p.Tipo = QStringLiteral("CL");
    p.Cliente = QStringLiteral("00000001");
    p.Prodotto = QStringLiteral("P1");
    p.Divisa = QStringLiteral("EUR");
    p.Prezzo = 10;
    p.Quantita = 3;
    p.DataDoc = EncodeDate(2025, 3, 10);
    double p1 = 0, p2 = 0, p3 = 0;
    Pra.CalcolaProvvigioni(info, p, p1, p2, p3);
    // The agent's own row is of another nation: the every-agent row with the generic product.
    EXPECT_EQ(p1, 7.5);

    const QList<TDS::TRichiesta> contratti = Server.RichiesteUniformi(QStringLiteral("FROM ContrattiD"));
    // ASSERT rather than EXPECT, since indexing an empty list below would be out of bounds.
    ASSERT_EQ(contratti.size(), 1);
    // The inner TOP 1 chooses the contract, the outer one its row. A criterion accepts its value
    // or an empty code, and descending order puts filled codes ahead of empty ones, the account
    // weighing most. SQL Server accepts ORDER BY in a subquery only together with TOP. The LEFT
    // JOIN keeps rows without quantity bands, which the IS NULL test then lets through.
    EXPECT_EQ(
        contratti[0].Testo,
        QStringLiteral(
            "SELECT TOP 1 D.Provvigione, Q.Provvigione AS ProvvigioneQ, T.FlQuantita, T.KContrattoT FROM "
            "ContrattiD "
            "D INNER JOIN ContrattiT T ON ( T.KContrattoT = D.KContrattoT ) LEFT JOIN ContrattiQ Q ON ( "
            "Q.KContrattoD = D.KContrattoD ) WHERE D.KContrattoT IN ( SELECT TOP 1 R.KContrattoT FROM "
            "ContrattiR R "
            "INNER JOIN ContrattiT T ON R.KContrattoT = T.KContrattoT INNER JOIN ContrattiD D ON "
            "D.KContrattoT = "
            "T.KContrattoT WHERE T.IdDivisa = ? AND ? BETWEEN T.DataInizio AND T.DataFine AND ( R.IdContoTp "
            "= ? "
            "OR R.IdContoTp = '' ) AND ( R.IdConto = ? OR R.IdConto = '' ) AND ( R.IdZona = ? OR R.IdZona = "
            "'' ) "
            "AND ( R.IdAttivita = ? OR R.IdAttivita = '' ) AND ( R.IdAgente = ? OR R.IdAgente = '' ) AND ( "
            "D.IdProdotto = ? OR D.IdProdotto = '' ) AND ( D.IdCategoriaP = ? OR D.IdCategoriaP = '' ) ORDER "
            "BY "
            "R.IdConto DESC , R.IdZona DESC , R.IdAttivita DESC , R.IdAgente DESC, D.IdProdotto DESC, "
            "D.IdCategoriaP DESC ) AND (D.IdProdotto = ? OR D.IdProdotto = '') AND (D.IdCategoriaP = ? OR "
            "D.IdCategoriaP = '') AND ( ( Q.QuantitaMin IS NULL ) OR ( Q.QuantitaMin <= ? AND Q.Quantita >= "
            "? ) ) "
            "ORDER BY D.IdProdotto DESC , D.IdCategoriaP DESC, Q.QuantitaMin"));
    const QVariantList &v = contratti[0].Parametri;
    // Thirteen markers: nine in the inner query, then product, category and twice the quantity in
    // the outer one. Parameters go by position, so moving a condition in the text means moving its
    // value too.
    ASSERT_EQ(v.size(), 13);
    EXPECT_EQ(v[0].toString(), QStringLiteral("EUR"));
    EXPECT_EQ(v[1].toDateTime().date(), QDate(2025, 3, 10));
    const QStringList testi{v[2].toString(), v[3].toString(), v[4].toString(),
                            v[5].toString(), v[6].toString(), v[7].toString(),
                            v[8].toString(), v[9].toString(), v[10].toString()};
    // P1 and CA appear twice because both the inner and the outer query filter on them. The
    // agent's code arrives as 0'1, with nothing doubled.
    EXPECT_EQ(testi, (QStringList{QStringLiteral("CL"), QStringLiteral("00000001"), QStringLiteral("NOR"),
                                  QStringLiteral("COM"), QStringLiteral("0'1"), QStringLiteral("P1"),
                                  QStringLiteral("CA"), QStringLiteral("P1"), QStringLiteral("CA")}));
    // The quantity is bound once for each end of the band, QuantitaMin and Quantita.
    EXPECT_EQ(v[11].toDouble(), 3);
    EXPECT_EQ(v[12].toDouble(), 3);

    // Criteria without a rank are required to be empty, not left out, so a row restricted to some
    // zone cannot slip in for an agent that ignores zones. The date is written month first:
    // 03/10/2025 is 10 March. Descending start dates bring the latest valid row first.
    const QString condizioni = QStringLiteral(
        " AND Fascia = 1 AND DataInizioVal <= '03/10/2025' AND (IdNazione = N'IT' OR IdNazione = '') AND "
        "IdZona = '' AND IdCategoriaP = '' AND (IdProdotto = N'P1' OR IdProdotto = '') AND (ImportoMin = 0 "
        "AND ImportoMax = 0) AND (ScontoMin = 0 AND ScontoMax = 0) AND IdListino = '' AND IdDivisa = '' AND "
        "IdConto = '' AND IdAttivita = '' AND IdGruppoPrv = '' ORDER BY DataInizioVal DESC");
    // The order is part of the check: the agent's own rows first, then those with an empty agent,
    // asked for because the first answer had no usable row. Only the agent differs between the two
    // texts.
    EXPECT_EQ(
        Server.TestiUniformi(QStringLiteral("FROM PercProvvigioni")),
        (QStringList{QStringLiteral("SELECT * FROM PercProvvigioni WHERE IdAgente = N'0''1'") + condizioni,
                     QStringLiteral("SELECT * FROM PercProvvigioni WHERE IdAgente = ''") + condizioni}));
}

// Here the codes are bound as parameters, while the table's query in the test above writes them
// into the text.
TEST_F(ProvvigioniSQLServer, AttribuzioneComeTesto)
{
    Server.Risultato(QStringLiteral("FROM Articoli"), {{{QStringLiteral("IdCategoriaP"), TDS::tcTesto},
                                                        {QStringLiteral("IdGruppoPrv"), TDS::tcTesto},
                                                        {QStringLiteral("Provvigione"), TDS::tcDecimale}},
                                                       {{QStringLiteral("CA"), QString(), 6.0}}});
    // Both of the customer's agents are null, so the 003 expected below can only come from the
    // allocation table.
    Server.Risultato(QStringLiteral("FROM Clienti"), {{{QStringLiteral("IdNazione"), TDS::tcTesto},
                                                       {QStringLiteral("IdZona"), TDS::tcTesto},
                                                       {QStringLiteral("IdAttivita"), TDS::tcTesto},
                                                       {QStringLiteral("IdAgente1"), TDS::tcTesto},
                                                       {QStringLiteral("IdAgente2"), TDS::tcTesto}},
                                                      {{QStringLiteral("IT"), QStringLiteral("NOR"),
                                                        QStringLiteral("COM"), QString(), QString()}}});
    // Registered before the agents' answer because "FROM AgentiAttrib" also contains "FROM
    // Agenti".
    Server.Risultato(QStringLiteral("FROM AgentiAttrib"),
                     {{{QStringLiteral("IdAgente"), TDS::tcTesto}}, {{QStringLiteral("003")}}});
    // The end date is read by the same statement as the discount flags, hence four columns. A null
    // end date leaves the agent in force; one on or before 10 March would empty the result.
    Server.Risultato(QStringLiteral("FROM Agenti"), {{{QStringLiteral("FlScontoPag"), TDS::tcIntero},
                                                      {QStringLiteral("FlScontiTesta"), TDS::tcIntero},
                                                      {QStringLiteral("FlScontiRigo"), TDS::tcIntero},
                                                      {QStringLiteral("DataTermine"), TDS::tcDataOra}},
                                                     {{0, 0, 0, QVariant()}}});
    EXPECT_EQ(Pra.CalcoloIdAgente(QStringLiteral("00000001"), QStringLiteral("P1"), 0, 2,
                                  EncodeDate(2025, 3, 10), false),
              QStringLiteral("003"));
    const QList<TDS::TRichiesta> r = Server.RichiesteUniformi(QStringLiteral("FROM AgentiAttrib"));
    ASSERT_EQ(r.size(), 1);
    // Descending order puts a filled code ahead of an empty one, so the first row is the most
    // specific, activity outweighing nation and so on down to the product. The start date comes
    // last and only decides between rows with equal codes.
    EXPECT_EQ(
        r[0].Testo,
        QStringLiteral(
            "SELECT IdAgente FROM AgentiAttrib WHERE ( IdAttivita = N'' OR IdAttivita = ? ) AND ( "
            "IdNazione = N'' OR IdNazione = ? ) AND ( IdZona = N'' OR IdZona = ? ) AND ( IdCategoriaP = "
            "N'' OR IdCategoriaP = ? ) AND ( IdProdotto = N'' OR IdProdotto = ? ) AND Fascia = ? AND "
            "DataInizioVal <= ? ORDER BY IdAttivita DESC, IdNazione DESC, IdZona DESC, IdCategoriaP "
            "DESC, IdProdotto DESC, DataInizioVal DESC"));
    // Five codes, the band and the date, in the order of the markers; positions 1 and 2, nation
    // and zone, are not compared.
    ASSERT_EQ(r[0].Parametri.size(), 7);
    EXPECT_EQ(r[0].Parametri[0].toString(), QStringLiteral("COM"));
    EXPECT_EQ(r[0].Parametri[3].toString(), QStringLiteral("CA"));
    EXPECT_EQ(r[0].Parametri[4].toString(), QStringLiteral("P1"));
    // The band is the fourth argument of the call, not derived from the customer or the product.
    EXPECT_EQ(r[0].Parametri[5].toInt(), 2);
    EXPECT_EQ(r[0].Parametri[6].toDateTime().date(), QDate(2025, 3, 10));
    // Seeing this statement shows that the agent found in the table is still checked against its
    // end date before being returned.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("DataTermine")),
              QStringList{QStringLiteral(
                  "SELECT FlScontoPag, FlScontiTesta, FlScontiRigo, DataTermine FROM Agenti WHERE "
                  "IdAgente = ?")});
}
