// The commission percentages of a document row on the small company: the agents loaded once per
// code, contracts winning for every agent, quantity bands, the table searched by the ranked
// criteria (gaps, equal ranks, bands, every agent's rows), the list-price measure of the discount,
// the product's and the agent's defaults, and the fields a document row gives.
#include "ditta_provvigioni.h"

#include "data/query.h"

#include <gtest/gtest.h>

namespace
{
struct ProvvigioniRighe : ::testing::Test {
    DittaProvvigioni D;
};
} // namespace

TEST_F(ProvvigioniRighe, AgenteCaricatoSoloAlCambioDiCodice)
{
    TProvvInfo info;
    // The same code, whatever its case and blanks, leaves the entry as it is.
    info.Agente1.Codice = QStringLiteral(" ab1");
    info.Agente1.LivZona = 5;
    D.Pra->InizializzaProvvAgente(1, QStringLiteral("AB1 "), info);
    EXPECT_EQ(info.Agente1.LivZona, 5);
    EXPECT_EQ(info.Agente1.Codice, QStringLiteral(" ab1"));

    D.Pra->InizializzaProvvAgente(1, QStringLiteral("001"), info);
    EXPECT_TRUE(info.Agente1.FLValida);
    EXPECT_EQ(info.Agente1.LivNazione, 1);
    EXPECT_EQ(info.Agente1.LivZona, 0);
    EXPECT_EQ(info.Agente1.LivProdotto, 2);
    EXPECT_EQ(info.Agente1.PercProvv, 3);

    D.Pra->InizializzaProvvAgente(2, QStringLiteral("009"), info);
    EXPECT_EQ(info.Agente2.LivSconto, 3);
    EXPECT_EQ(info.Agente2.LivListino, 1);
    EXPECT_EQ(info.Agente2.LivDivisa, 2);

    // An agent that does not exist: reset, its code kept, not valid.
    D.Pra->InizializzaProvvAgente(1, QStringLiteral("ZZZ"), info);
    EXPECT_FALSE(info.Agente1.FLValida);
    EXPECT_EQ(info.Agente1.Codice, QStringLiteral("ZZZ"));
    EXPECT_EQ(info.Agente1.LivNazione, 0);
    EXPECT_EQ(info.Agente1.PercProvv, 0);

    // Any other number than 1, 2 or 3 does nothing.
    const TProvvInfo prima = info;
    D.Pra->InizializzaProvvAgente(4, QStringLiteral("002"), info);
    D.Pra->InizializzaProvvAgente(0, QStringLiteral("002"), info);
    EXPECT_EQ(info.Agente1.Codice, prima.Agente1.Codice);
    EXPECT_EQ(info.Agente2.Codice, prima.Agente2.Codice);
    EXPECT_TRUE(info.Agente3.Codice.isEmpty());
}

TEST_F(ProvvigioniRighe, PercentualiPerAgenti)
{
    struct Caso {
        const char *nome;
        const char *a1, *a2, *a3;
        const char *prodotto, *cliente;
        double quantita;
        double p1, p2, p3;
    };
    const Caso casi[] = {
        // The first agent's contract on P1: the others get nothing, though their tables have rows.
        {"contratto del primo agente", "001", "004", "006", "P1", "00000001", 1, 8, 0, 0},
        // No contract: nation and product found; the second agent has no rows in band 2 and
        // falls to its default; the third agent is searched in band 2.
        {"tabella", "001", "004", "006", "P2", "00000001", 1, 10, 1.5, 31},
        // Nation found with a generic product.
        {"prodotto generico", "001", "", "", "P3", "00000001", 1, 10.5, 0, 0},
        // No nation row: the generic nation with the product.
        {"nazione generica", "001", "", "", "P3", "00000002", 1, 10.8, 0, 0},
        // Ranks all 0: the table is not searched; the product's percentage, else the agent's.
        {"ranghi a zero con prodotto", "002", "", "", "P1", "00000002", 1, 6, 0, 0},
        {"ranghi a zero senza percentuale di prodotto", "002", "", "", "P3", "00000002", 1, 4, 0, 0},
        {"ranghi a zero senza prodotto", "002", "", "", "", "00000002", 1, 4, 0, 0},
        // Ranks 1 and 3: only the nation is the key, the product still restricts the rows.
        {"ranghi 1 e 3", "003", "", "", "P3", "00000002", 1, 12, 0, 0},
        // Nation and zone both ranked 1: the zone's row, the nation excluding another.
        {"ranghi uguali", "004", "", "", "P3", "00000001", 1, 22, 0, 0},
        // The band of each agent: 1, then 2 for the second and the third.
        {"fasce", "006", "006", "006", "P3", "00000001", 1, 32, 31, 31},
        // The rows of every agent, only those valid at the date.
        {"righe per tutti", "007", "", "", "P3", "00000001", 1, 41, 0, 0},
        // Amount bands.
        {"importo", "008", "", "", "P3", "00000001", 1, 51, 0, 0},
        // A rank above 12 alone searches nothing: the agent's default.
        {"rango oltre 12", "013", "", "", "P3", "00000001", 1, 0.5, 0, 0},
        // Quantity bands of a contract, and a quantity outside every band.
        {"quantità nella prima fascia", "003", "", "", "P2", "00000002", 5, 5, 0, 0},
        {"quantità nella seconda fascia", "003", "", "", "P2", "00000002", 50, 4, 0, 0},
        {"quantità fuori fascia", "003", "", "", "P2", "00000002", 500, 12, 0, 0},
        // An agent that does not exist with a code, and one without rows in its band: the
        // product's percentage.
        {"agente inesistente", "ZZZ", "001", "", "P1", "00000002", 1, 6, 6, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const TProvvInfo info = D.Agenti(QLatin1String(c.a1), QLatin1String(c.a2), QLatin1String(c.a3));
        TParamCalcoloProvv p = DittaProvvigioni::Riga(QLatin1String(c.prodotto), QLatin1String(c.cliente));
        p.Quantita = c.quantita;
        if (QLatin1String(c.a1) == QLatin1String("008"))
            p.ImpNN = 500;
        const DittaProvvigioni::TTre t = D.Calcola(info, p);
        EXPECT_DOUBLE_EQ(t.P1, c.p1);
        EXPECT_DOUBLE_EQ(t.P2, c.p2);
        EXPECT_DOUBLE_EQ(t.P3, c.p3);
    }
    // The higher amount band.
    TParamCalcoloProvv p = DittaProvvigioni::Riga(QStringLiteral("P3"));
    p.ImpNN = 5000;
    EXPECT_EQ(D.Calcola(D.Agenti(QStringLiteral("008")), p).P1, 52);
}

TEST_F(ProvvigioniRighe, NessunAgenteValidoNessunaLettura)
{
    // No valid agent with a code: all 0 at once, even the contract of agent 1 is not read.
    TProvvInfo info;
    info.Agente1.Codice = QStringLiteral("001");
    const DittaProvvigioni::TTre t = D.Calcola(info, DittaProvvigioni::Riga(QStringLiteral("P1")));
    EXPECT_EQ(t.P1, 0);
    EXPECT_EQ(t.P2, 0);
    EXPECT_EQ(t.P3, 0);
    // The caller's record is left as it was.
    TProvvInfo caricato = D.Agenti(QStringLiteral("001"));
    TParamCalcoloProvv p = DittaProvvigioni::Riga(QStringLiteral("P3"));
    p.ScR1 = 10;
    D.Calcola(caricato, p);
    EXPECT_EQ(caricato.Agente1.TotScR, 0);
}

TEST_F(ProvvigioniRighe, DestinazioneCambiaZonaENazione)
{
    // Destination 1 has zone SUD: the equal-ranked agent 004 no longer finds NOR but the row
    // without a zone; the nation stays the customer's (the destination's is empty) and finds the
    // every-agent row.
    TParamCalcoloProvv p = DittaProvvigioni::Riga(QStringLiteral("P3"));
    EXPECT_EQ(D.Calcola(D.Agenti(QStringLiteral("004")), p).P1, 22);
    p.Dest = 1;
    EXPECT_EQ(D.Calcola(D.Agenti(QStringLiteral("004")), p).P1, 21);
    EXPECT_EQ(D.Calcola(D.Agenti(QStringLiteral("007")), p).P1, 41);
}

TEST_F(ProvvigioniRighe, ScontoMisuratoSulListinoSpeciale)
{
    TParamCalcoloProvv p = DittaProvvigioni::Riga(QStringLiteral("P3"));
    p.Listino = QStringLiteral("L1");
    p.Dest = 1;
    p.IdUmDoc = QStringLiteral("PZ");
    p.FattConvProd = 2;
    const TProvvInfo info = D.Agenti(QStringLiteral("009"));
    // No special price: no discount on the row, the band 0-5.
    EXPECT_EQ(D.Calcola(info, p).P1, 62);
    ASSERT_EQ(D.Registri.Richieste, 1);
    const TXParamLeggiPrezzoListino &r = D.Registri.UltimaRichiesta;
    EXPECT_EQ(r.IdListino, QStringLiteral("L1"));
    EXPECT_EQ(r.IdContoTp, QStringLiteral("CL"));
    EXPECT_EQ(r.IdConto, QStringLiteral("00000001"));
    EXPECT_EQ(r.IdDestinazione, 1);
    EXPECT_EQ(r.IdProdotto, QStringLiteral("P3"));
    EXPECT_EQ(r.IdDivisa, QStringLiteral("EUR"));
    EXPECT_EQ(r.DataTest, GiornoPra(2025, 3, 10));
    EXPECT_EQ(r.Cambio, 1);
    EXPECT_EQ(r.FlClasse, 1);
    EXPECT_EQ(r.FlTipoRicerca, 1);
    EXPECT_EQ(r.IdUm, QStringLiteral("PZ"));
    EXPECT_EQ(r.FattConv, 2);
    // The customer's special price 120: 100 is a discount of 16.67, the band 10-20.
    D.Registri.Listino.TipoListino = 2;
    D.Registri.Listino.Prezzo = 120;
    EXPECT_EQ(D.Calcola(info, p).P1, 61);
    // Another kind of list price is not a discount.
    D.Registri.Listino.TipoListino = 1;
    EXPECT_EQ(D.Calcola(info, p).P1, 62);
    // A discount on the row: the list price is not read.
    D.Registri.Richieste = 0;
    p.ScR1 = 10;
    EXPECT_EQ(D.Calcola(info, p).P1, 61);
    EXPECT_EQ(D.Registri.Richieste, 0);
    // Agents not ranking list and currency never read it.
    p.ScR1 = 0;
    D.Calcola(D.Agenti(QStringLiteral("001")), p);
    EXPECT_EQ(D.Registri.Richieste, 0);
}

TEST_F(ProvvigioniRighe, TabellaMancanteNonFermaIlCalcolo)
{
    // The table cannot be read: no table percentage, the product's applies.
    D.Esegui(QStringLiteral("DROP TABLE PercProvvigioni"));
    EXPECT_EQ(D.Calcola(D.Agenti(QStringLiteral("001")),
                        DittaProvvigioni::Riga(QStringLiteral("P3"), QStringLiteral("00000002")))
                  .P1,
              3);
}

namespace
{
// The module with the computation replaced: what a document row hands it.
struct PraRichiesta : TDMIBPra {
    TParamCalcoloProvv Ultima;
    void CalcolaProvvigioni(const TProvvInfo &, TParamCalcoloProvv &P, double &P1, double &P2,
                            double &P3) override
    {
        Ultima = P;
        P1 = 1;
        P2 = 2;
        P3 = 3;
    }
};
} // namespace

TEST_F(ProvvigioniRighe, CampiDellaRigaPerTipoDocumento)
{
    D.Esegui(QStringLiteral(
        "INSERT INTO TesteProva VALUES (1, 'CL', '00000001', 1, 4, 'LT', 'USD', 1, 2, 3, 4, 5, '2025-03-10 "
        "00:00:00');"
        "INSERT INTO RigheProva VALUES (1, 7, 'P1', 'LR', 10, 20, 30, 40, 50, 12.5, 3, 8, 'KG', 2.5);"));
    TXQuery testa, riga;
    testa.SetDatabase(&D.Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM TesteProva"));
    testa.Open();
    riga.SetDatabase(&D.Db);
    riga.SetSQL(QStringLiteral("SELECT * FROM RigheProva"));
    riga.Open();
    PraRichiesta pra;
    pra.SetDatabase(&D.Db);
    struct Caso {
        int tipo;
        const char *listino;
        double quantita, fattConv;
        int dest;
        bool provvisorio;
    };
    const Caso casi[] = {
        {0, "LR", 3, 2.5, 4, false},  {1, "LR", 3, 2.5, 4, false},  {2, "LR", 8, 2.5, 4, false},
        {4, "LR", 8, 2.5, 4, true},   {6, "LR", 3, 2.5, 0, false},  {101, "LR", 8, 1, 4, false},
        {10, "LT", 3, 2.5, 4, false}, {11, "LT", 3, 2.5, 4, false},
    };
    TProvvInfo info;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tipo);
        TParamCalcolaProvvDoc r{c.tipo, &testa, &riga, 99.5};
        double p1 = 0, p2 = 0, p3 = 0;
        pra.CalcoloProvvigioniDocumenti(r, info, p1, p2, p3);
        EXPECT_EQ(p3, 3);
        const TParamCalcoloProvv &p = pra.Ultima;
        EXPECT_EQ(p.Tipo, QStringLiteral("CL"));
        EXPECT_EQ(p.Cliente, QStringLiteral("00000001"));
        EXPECT_EQ(p.Dest, c.dest);
        EXPECT_EQ(p.Prodotto, QStringLiteral("P1"));
        EXPECT_EQ(p.Listino, QLatin1String(c.listino));
        EXPECT_EQ(p.Divisa, QStringLiteral("USD"));
        EXPECT_EQ((std::array<double, 5>{p.ScT1, p.ScT2, p.ScT3, p.ScT4, p.ScT5}),
                  (std::array<double, 5>{1, 2, 3, 4, 5}));
        EXPECT_EQ((std::array<double, 5>{p.ScR1, p.ScR2, p.ScR3, p.ScR4, p.ScR5}),
                  (std::array<double, 5>{10, 20, 30, 40, 50}));
        EXPECT_EQ(p.Prezzo, 12.5);
        EXPECT_EQ(p.ImpNN, 99.5);
        EXPECT_EQ(p.Quantita, c.quantita);
        EXPECT_EQ(p.DataDoc, GiornoPra(2025, 3, 10));
        EXPECT_EQ(p.IdUmDoc, QStringLiteral("KG"));
        EXPECT_EQ(p.FattConvProd, c.fattConv);
        EXPECT_EQ(p.FlProvvisorio, c.provvisorio);
    }
    // A head not sent to a destination has none.
    testa.Close();
    D.Esegui(QStringLiteral("UPDATE TesteProva SET FlTipoDest = 0"));
    testa.Open();
    TParamCalcolaProvvDoc r{1, &testa, &riga, 0};
    double p1 = 0, p2 = 0, p3 = 0;
    pra.CalcoloProvvigioniDocumenti(r, info, p1, p2, p3);
    EXPECT_EQ(pra.Ultima.Dest, 0);
}

TEST_F(ProvvigioniRighe, ProdottoProvvisorioDaArticoliProvv)
{
    // The provisional product's percentage comes from its own registry.
    TParamCalcoloProvv p = DittaProvvigioni::Riga(QStringLiteral("PP1"), QStringLiteral("00000002"));
    p.FlProvvisorio = true;
    EXPECT_EQ(D.Calcola(D.Agenti(QStringLiteral("002")), p).P1, 7);
    p.FlProvvisorio = false;
    EXPECT_EQ(D.Calcola(D.Agenti(QStringLiteral("002")), p).P1, 4);
}
