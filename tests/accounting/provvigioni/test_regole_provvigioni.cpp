// The commissions' arithmetic and texts without a database: the discount cascade, the list-price
// measure, the table's conditions and search key by the agent's ranks, and the order of the key's
// patterns.
#include "accounting/provvigioni/regole_provvigioni.h"

#include "context/record_condivisi.h"
#include "context/servizi_provvigioni.h"

#include <gtest/gtest.h>

namespace
{
// Nations, zones, categories, products... each ranked as given (12 values in the order of the
// agent's settings: nation, zone, category, product, amount, discount, list, currency, customer,
// activity, group, head discount).
TAgenteInfo AgenteRanghi(std::array<int, 12> r)
{
    TAgenteInfo a;
    a.Codice = QStringLiteral("001");
    a.FLValida = true;
    a.LivNazione = qint16(r[0]);
    a.LivZona = qint16(r[1]);
    a.LivCateg = qint16(r[2]);
    a.LivProdotto = qint16(r[3]);
    a.LivImporto = qint16(r[4]);
    a.LivSconto = qint16(r[5]);
    a.LivListino = qint16(r[6]);
    a.LivDivisa = qint16(r[7]);
    a.LivCliente = qint16(r[8]);
    a.LivAttivita = qint16(r[9]);
    a.LivGruppoPrv = qint16(r[10]);
    a.LivScontoT = qint16(r[11]);
    return a;
}

TParamCalcoloProvv RigaRegole()
{
    TParamCalcoloProvv p;
    p.Prodotto = QStringLiteral("P'1");
    p.Listino = QStringLiteral("L1");
    p.Divisa = QStringLiteral("EUR");
    p.Cliente = QStringLiteral("00000001");
    p.ImpNN = 1234.567;
    return p;
}

TInternalParamCalcoloProvv InterniRegole()
{
    TInternalParamCalcoloProvv i;
    i.Nazione = QStringLiteral("IT");
    i.Zona = QStringLiteral("NOR");
    i.CategoriaP = QStringLiteral("CA");
    i.Attivita = QStringLiteral("COM");
    i.GruppoPrv = QStringLiteral("G1");
    return i;
}
} // namespace

TEST(RegoleProvvigioni, ScontiInCascata)
{
    struct Caso {
        const char *nome;
        double prezzo;
        std::array<double, 5> r, t;
        int numR, numT, segno;
        double nr, ng, totR, totT, totG;
    };
    const Caso casi[] = {
        // 100 less 10 then 5 percent: 85.50, a row discount of 14.5 percent.
        {"cascata", 100, {10, 5, 0, 0, 0}, {}, 3, 2, -1, 85.5, 85.5, 14.5, 0, 14.5},
        // Head discounts follow the row's; the head's share measured on the row's net.
        {"testa", 100, {10, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, 3, 2, -1, 90, 81, 10, 10, 19},
        // A discount beyond the company's count counts nothing.
        {"oltre il numero", 100, {10, 5, 50, 0, 0}, {0, 0, 20, 0, 0}, 2, 2, -1, 85.5, 85.5, 14.5, 0, 14.5},
        // A price of 0 is measured on 1: the percentages stay those of the discounts.
        {"prezzo zero", 0, {20, 0, 0, 0, 0}, {}, 3, 2, -1, 0.8, 0.8, 20, 0, 20},
        // A discount of 100 leaves nothing to measure the head's share on.
        {"sconto totale", 50, {100, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, 3, 2, -1, 0, 0, 100, 0, 100},
        // A negative discount raises the price.
        {"maggiorazione", 100, {-50, 0, 0, 0, 0}, {}, 3, 2, -1, 150, 150, -50, 0, -50},
        // With the sign +1 discounts are written negative, and measured so.
        {"segno positivo", 100, {-10, -5, 0, 0, 0}, {}, 3, 2, 1, 85.5, 85.5, -14.5, 0, -14.5},
        // A count out of range is held to the five discounts.
        {"numero fuori misura", 100, {10, 10, 10, 10, 10}, {}, 9, -3, -1, 59.049, 59.049, 40.951, 0, 40.951},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Provvigioni::TScontiRiga s =
            Provvigioni::CalcolaScontiRiga(c.prezzo, c.r, c.t, c.numR, c.numT, c.segno);
        EXPECT_NEAR(s.NR, c.nr, 1e-9);
        EXPECT_NEAR(s.NG, c.ng, 1e-9);
        EXPECT_NEAR(s.TotScR, c.totR, 1e-9);
        EXPECT_NEAR(s.TotScT, c.totT, 1e-9);
        EXPECT_NEAR(s.TotScG, c.totG, 1e-9);
    }
}

TEST(RegoleProvvigioni, ScontiSulPrezzoDiListino)
{
    const Provvigioni::TScontiRiga s = Provvigioni::CalcolaScontiRiga(100, {}, {}, 3, 2, -1);
    double r = 0, g = 0;
    // 100 on a list price of 120: a discount of 16.67 percent.
    Provvigioni::ScontiSuListino(s, 120, -1, r, g);
    EXPECT_NEAR(r, 100.0 / 6, 1e-9);
    EXPECT_NEAR(g, 100.0 / 6, 1e-9);
    // Above the list price: no discount rather than a negative one.
    Provvigioni::ScontiSuListino(s, 80, -1, r, g);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    // With the sign +1 the negative value stays.
    Provvigioni::ScontiSuListino(s, 80, 1, r, g);
    EXPECT_NEAR(r, 25, 1e-9);
    // A list price of 0 changes nothing.
    r = g = 7;
    Provvigioni::ScontiSuListino(s, 0, -1, r, g);
    EXPECT_EQ(r, 7);
}

TEST(RegoleProvvigioni, CondizioniEChiaveDaiRanghi)
{
    struct Caso {
        const char *nome;
        std::array<int, 12> ranghi;
        double scR, scT, scG;
        QStringList colonne;
        QString condizioni;
        bool nessuna;
    };
    const QString zeri =
        QStringLiteral(" AND IdNazione = '' AND IdZona = '' AND IdCategoriaP = '' AND IdProdotto = ''"
                       " AND (ImportoMin = 0 AND ImportoMax = 0) AND (ScontoMin = 0 AND ScontoMax = 0)"
                       " AND IdListino = '' AND IdDivisa = '' AND IdConto = '' AND IdAttivita = ''"
                       " AND IdGruppoPrv = ''");
    const Caso casi[] = {
        {"nessun rango", {}, 0, 0, 0, {}, zeri, true},
        {"nazione e prodotto",
         {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         {QStringLiteral("IdNazione"), QStringLiteral("IdProdotto")},
         QStringLiteral(
             " AND (IdNazione = N'IT' OR IdNazione = '') AND IdZona = '' AND IdCategoriaP = ''"
             " AND (IdProdotto = N'P''1' OR IdProdotto = '') AND (ImportoMin = 0 AND ImportoMax = 0)"
             " AND (ScontoMin = 0 AND ScontoMax = 0) AND IdListino = '' AND IdDivisa = '' AND IdConto = ''"
             " AND IdAttivita = '' AND IdGruppoPrv = ''"),
         false},
        // Ranks 1 and 3: the key stops at the gap; the product still restricts the rows.
        {"ranghi 1 e 3",
         {1, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         {QStringLiteral("IdNazione")},
         QStringLiteral(
             " AND (IdNazione = N'IT' OR IdNazione = '') AND IdZona = '' AND IdCategoriaP = ''"
             " AND (IdProdotto = N'P''1' OR IdProdotto = '') AND (ImportoMin = 0 AND ImportoMax = 0)"
             " AND (ScontoMin = 0 AND ScontoMax = 0) AND IdListino = '' AND IdDivisa = '' AND IdConto = ''"
             " AND IdAttivita = '' AND IdGruppoPrv = ''"),
         false},
        // Two criteria ranked 1: the later one (the zone) takes the position.
        {"ranghi uguali",
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         {QStringLiteral("IdZona")},
         QStringLiteral(
             " AND (IdNazione = N'IT' OR IdNazione = '') AND (IdZona = N'NOR' OR IdZona = '')"
             " AND IdCategoriaP = '' AND IdProdotto = '' AND (ImportoMin = 0 AND ImportoMax = 0)"
             " AND (ScontoMin = 0 AND ScontoMax = 0) AND IdListino = '' AND IdDivisa = '' AND IdConto = ''"
             " AND IdAttivita = '' AND IdGruppoPrv = ''"),
         false},
        // Every code criterion in rank order, and the amount with two decimals and a point.
        {"tutti i codici",
         {9, 8, 7, 6, 1, 0, 5, 4, 3, 2, 1, 0},
         0,
         0,
         0,
         {QStringLiteral("IdGruppoPrv"), QStringLiteral("IdAttivita"), QStringLiteral("IdConto"),
          QStringLiteral("IdDivisa"), QStringLiteral("IdListino"), QStringLiteral("IdProdotto"),
          QStringLiteral("IdCategoriaP"), QStringLiteral("IdZona"), QStringLiteral("IdNazione")},
         QStringLiteral(
             " AND (IdNazione = N'IT' OR IdNazione = '') AND (IdZona = N'NOR' OR IdZona = '')"
             " AND (IdCategoriaP = N'CA' OR IdCategoriaP = '') AND (IdProdotto = N'P''1' OR IdProdotto = '')"
             " AND ( ImportoMin <= 1234.57 AND ImportoMax >= 1234.57) AND (ScontoMin = 0 AND ScontoMax = 0)"
             " AND (IdListino = N'L1' OR IdListino = '') AND (IdDivisa = N'EUR' OR IdDivisa = '')"
             " AND (IdConto = N'00000001' OR IdConto = '') AND (IdAttivita = N'COM' OR IdAttivita = '')"
             " AND (IdGruppoPrv = N'G1' OR IdGruppoPrv = '')"),
         false},
        // Only the amount ranked: no key, but the table is searched.
        {"solo importo",
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         {},
         QString(zeri).replace(QStringLiteral("(ImportoMin = 0 AND ImportoMax = 0)"),
                               QStringLiteral("( ImportoMin <= 1234.57 AND ImportoMax >= 1234.57)")),
         false},
        // Row and head discount both ranked: the overall discount, negative bands reversed.
        {"sconto globale negativo",
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2},
         5,
         3,
         -50,
         {},
         QString(zeri).replace(QStringLiteral("(ScontoMin = 0 AND ScontoMax = 0)"),
                               QStringLiteral("( ScontoMin >= -50.00 AND ScontoMax <= -50.00)")),
         false},
        {"sconto di riga",
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         14.5,
         3,
         20,
         {},
         QString(zeri).replace(QStringLiteral("(ScontoMin = 0 AND ScontoMax = 0)"),
                               QStringLiteral("( ScontoMin <= 14.50 AND ScontoMax >= 14.50)")),
         false},
        {"sconto di testa",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         14.5,
         3,
         20,
         {},
         QString(zeri).replace(QStringLiteral("(ScontoMin = 0 AND ScontoMax = 0)"),
                               QStringLiteral("( ScontoMin <= 3.00 AND ScontoMax >= 3.00)")),
         false},
        // A rank beyond twelve restricts the rows and takes no position; alone, nothing is searched.
        {"rango oltre 12",
         {13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         {},
         QString(zeri).replace(QStringLiteral(" AND IdNazione = ''"),
                               QStringLiteral(" AND (IdNazione = N'IT' OR IdNazione = '')")),
         true},
        // Negative ranks count as unused.
        {"rango negativo", {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, {}, zeri, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        TAgenteInfo a = AgenteRanghi(c.ranghi);
        a.TotScR = c.scR;
        a.TotScT = c.scT;
        a.TotScG = c.scG;
        const Provvigioni::TRicercaTabella r = Provvigioni::PreparaRicerca(a, RigaRegole(), InterniRegole());
        EXPECT_EQ(r.Condizioni, c.condizioni);
        EXPECT_EQ(r.Colonne, c.colonne);
        EXPECT_EQ(r.Valori.size(), c.colonne.size());
        EXPECT_EQ(r.Nessuna, c.nessuna);
    }
    EXPECT_EQ(Provvigioni::CondizioneTabella(QStringLiteral("0'1"), 2, QStringLiteral("'03/10/2025'"),
                                             QStringLiteral(" AND X")),
              QStringLiteral("IdAgente = N'0''1' AND Fascia = 2 AND DataInizioVal <= '03/10/2025' AND X"));
    EXPECT_EQ(Provvigioni::CondizioneTabella(QString(), 1, QStringLiteral("D"), QString()),
              QStringLiteral("IdAgente = '' AND Fascia = 1 AND DataInizioVal <= D"));
}

TEST(RegoleProvvigioni, OrdineDegliSchemiDiChiave)
{
    using L = QStringList;
    const QString _;
    struct Caso {
        const char *nome;
        L valori;
        std::vector<L> schemi;
    };
    const Caso casi[] = {
        {"nessuna chiave", {}, {L{}}},
        {"una colonna", {"A"}, {L{"A"}, L{_}}},
        {"una colonna vuota", {_}, {L{_}}},
        {"due colonne", {"A", "B"}, {L{"A", "B"}, L{"A", _}, L{_, "B"}, L{_, _}}},
        // Suffixes and prefixes of the valued run first, then the prefixes, then nothing.
        {"tre colonne",
         {"A", "B", "C"},
         {L{"A", "B", "C"}, L{"A", "B", _}, L{"A", _, _}, L{_, "B", "C"}, L{_, "B", _}, L{_, _, "C"},
          L{_, _, _}}},
        // An empty value ends the inner walk where the valued run holds nothing else.
        {"valore centrale vuoto", {"A", _, "C"}, {L{"A", _, "C"}, L{"A", _, _}, L{_, _, "C"}, L{_, _, _}}},
        {"primo valore vuoto", {_, "B"}, {L{_, "B"}, L{_, _}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Provvigioni::SchemiChiave(c.valori), c.schemi);
    }
}
