// The totals engine's row valuation: residual quantities, packaging contribution, row classes,
// commission bases against a price list, the renovation-labour split and the row table's capacity.

#include "ditta_totali_righe.h"

#include "data/campi.h"
#include "data/dataset.h"

namespace
{

// Flattens the first n entries of the engine's row table into one string, so a single comparison
// checks order, row type, VAT code and amount together. An entry with an empty VAT code keeps both
// colons, as in 36::40. The count must come from the calculation just run; a negative count gives
// an empty string.
QString TotRigheVoci(const TDMICalcoloTotaliDocs &m, int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i) {
        const TKRigheCalc &e = m.VCalc[i];
        r << QStringLiteral("%1:%2:%3").arg(e.TipoRigo).arg(e.IdIva).arg(e.Imponibile);
    }
    return r.join(QLatin1Char(' '));
}

} // namespace

struct TotaliRighe : DittaTotaliRighe {
    // Runs one document through the engine from opening it to valuing its rows, and returns the
    // number of entries written to VCalc, or -1 when the engine gives up. In the calls below, tipo
    // is 0 for delivery notes, 1 for invoices, 2 for orders and 4 for offers. With flag true only
    // what is still open is valued; with false the whole document is.
    int Calcola(const QString &testa, const QString &chiave, int k, const QString &righe, int tipo, bool flag,
                TXParam_TotaliDocs *fuori = nullptr)
    {
        ApriDocumento(testa, chiave, k, righe);
        TXParam_TotaliDocs P = Parametri(tipo);
        // Each calculation starts from empty results.
        Motore->CDati = {};
        // The same P passes through the header read and then the rows, so whatever the first call
        // leaves in it is there for the second.
        Motore->LeggiDatiTesta(P);
        const int n = Motore->CalcolaRighe(P, flag);
        // Copied only after the rows, so the caller sees the parameters as both engine calls left
        // them.
        if (fuori)
            *fuori = P;
        return n;
    }
};

TEST_F(TotaliRighe, ResiduoDiOrdiniEOfferte)
{
    // The residual is ordered less shipped, cancelled and balanced: row 101 gives 10 - 3 - 1 = 6,
    // row 102 gives 4 - 2 = 2, row 105 gives 10 - 2 - 3 = 5. The stored ImportoNetto values differ
    // from the residual amounts on purpose, so the two ways of valuing cannot be confused.
    Esegui(QStringLiteral(
        "INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Sconto1) VALUES (1, 'OC', 50);"
        "INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, QuantitaOrd, QuantitaSpe, "
        "QuantitaAnn, QuantitaSal, Prezzo, Sconto1, ImportoNetto, FlStato, IdIva) VALUES "
        "(1, 1, 101, 1, 10, 3, 1, 0, 5, 10, 45, 0, '22'),"   // 6 left at 5 less 10 %
        "(1, 2, 102, 1, 4, 2, 0, 0, 10, 0, 40, 1, '22'),"    // partly shipped: 2 left
        "(1, 3, 103, 1, 5, 5, 0, 0, 10, 0, 50, 2, '22'),"    // shipped: not valued
        "(1, 4, 104, 2, 0, 0, 0, 0, 0, 0, 0, 0, ''),"        // a description: no entry
        "(1, 5, 105, 1, 10, 2, 0, 3, 1, 0, 10, 1, '22');"    // 5 left after the balance
        "INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale) VALUES (1, 'OF');"
        "INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, KOfferteCliR, TipoRigo, QuantitaOrd, QuantitaSpe, "
        "QuantitaAnn, Prezzo, ImportoNetto, FlStato) VALUES (1, 1, 201, 1, 10, 2, 3, 4, 40, 1);"));
    // With the sign at -1 a stored discount of 10 lowers the price: 6 x 5 = 30 becomes 27.
    ApplConfig.SegnoSconto = -1;

    EXPECT_EQ(Calcola(QStringLiteral("OrdiniCliTeste"), QStringLiteral("KOrdiniCliT"), 1, QStringLiteral("OrdiniCliRighe"),
                      2, true),
              3);
    EXPECT_EQ(TotRigheVoci(*Motore, 3), QStringLiteral("1:22:27 1:22:20 1:22:5"));
    // The flag is true with 52 still open, so it does not mean that nothing is left. The
    // whole-order run on the same rows leaves it false.
    EXPECT_TRUE(Motore->CDati.FlDocEvaso);
    // 27 + 20 + 5. The header's discount of 50 is not taken off at this stage.
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleMerceLordo, 52);
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleProdotti, 52);

    // The whole order: the stored amounts of every valued row.
    EXPECT_EQ(Calcola(QStringLiteral("OrdiniCliTeste"), QStringLiteral("KOrdiniCliT"), 1, QStringLiteral("OrdiniCliRighe"),
                      2, false),
              4);
    // Row 103, skipped above as shipped, is back with its stored 50. The description row still
    // produces no entry, hence four entries from five rows.
    EXPECT_EQ(TotRigheVoci(*Motore, 4), QStringLiteral("1:22:45 1:22:40 1:22:50 1:22:10"));
    EXPECT_FALSE(Motore->CDati.FlDocEvaso);

    // An offer has nothing cancelled: 8 left, not 5.
    EXPECT_EQ(Calcola(QStringLiteral("OfferteCliTeste"), QStringLiteral("KOfferteCliT"), 1,
                      QStringLiteral("OfferteCliRighe"), 4, true),
              1);
    // 8 units at 4. The cancelled quantity of 3 is present in the row but does not count for
    // offers.
    EXPECT_DOUBLE_EQ(Motore->VCalc[0].Imponibile, 32);
}

TEST_F(TotaliRighe, BollaFatturataEContributoImballi)
{
    // On the type 36 rows the discount reduces the units subject to the contribution: 100 less 20
    // % is 80, which at 0.5 gives 40 in place of the stored 50. FlGenFattura = 1 marks both
    // delivery note rows as invoiced.
    Esegui(QStringLiteral(
        "INSERT INTO BolleCliTeste (KBolleCliT, IdCausale) VALUES (1, 'DT');"
        "INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, TipoRigo, Quantita, Prezzo, ImportoNetto, FlGenFattura) VALUES "
        "(1, 1, 1, 1, 10, 10, 1), (1, 2, 1, 1, 20, 20, 1);"
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale) VALUES (1, 'FV');"
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, Quantita, Prezzo, Sconto1, ImportoNetto) VALUES "
        "(1, 1, 36, 100, 0.5, 20, 50), (1, 2, 36, 100, 0.5, 0, 50);"
        "INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale) VALUES (1, 'OC');"
        "INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, QuantitaOrd, Prezzo, Sconto1, "
        "ImportoNetto) VALUES (1, 1, 301, 36, 100, 0.5, 20, 50);"));
    // Every row invoiced: nothing left, and the note is fulfilled.
    EXPECT_EQ(Calcola(QStringLiteral("BolleCliTeste"), QStringLiteral("KBolleCliT"), 1, QStringLiteral("BolleCliRighe"), 0,
                      true),
              0);
    // The count of 0 is a valid result here, distinct from the -1 of a failed calculation.
    EXPECT_TRUE(Motore->CDati.FlDocEvaso);

    // The contribution is due on 80 of the 100 units; without a discount the stored amount holds.
    ApplConfig.SegnoSconto = -1;
    EXPECT_EQ(Calcola(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QStringLiteral("FattureCliRighe"),
                      1, false),
              2);
    EXPECT_EQ(TotRigheVoci(*Motore, 2), QStringLiteral("36::40 36::50"));
    // An order takes the ordered quantity.
    EXPECT_EQ(Calcola(QStringLiteral("OrdiniCliTeste"), QStringLiteral("KOrdiniCliT"), 1, QStringLiteral("OrdiniCliRighe"),
                      2, false),
              1);
    // The order row fills only QuantitaOrd: 100 less 20 % at 0.5 is 40 again, not the stored 50.
    EXPECT_DOUBLE_EQ(Motore->VCalc[0].Imponibile, 40);
}

TEST_F(TotaliRighe, ClassiProvvigioniEListino)
{
    Configura(QStringLiteral("BPRA"), QStringLiteral("01"), QStringLiteral("FlTipoCalcolo=1"));
    // Type 40 is the one row 6 carries, which makes it the eco-tax row.
    Configura(QStringLiteral("BBAS"), QStringLiteral("08"), QStringLiteral("TipoRigoRAE=40"));
    Configura(QStringLiteral("BCAN"), QStringLiteral("01"), QStringLiteral("FlGesCommesse=1"));
    // One row for each class the engine tells apart, plus a description that yields no entry.
    // Discounts are stored here as -10, already negative, unlike the tests that set the sign to
    // -1.
    Esegui(QStringLiteral(
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, IdCliente, IdAgente1, Provvigione1) VALUES "
        "(1, 'FV', 'C1', '001', 4);"
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, IdIva, IdConto, IdContoCCR, Quantita, "
        "Prezzo, Sconto1, ImportoNetto, ImportoLordo, ImportoNN, IdListino, IdUm, FattConvProd, Provvigione1, "
        "FlTipoCostituzione, FlSospFattura) VALUES "
        "(1, 1, 1, 'CONS', '22', '0701005', 'CC1', 10, 10, -10, 120, 130, 0, 'L1', 'NR', 1, 4, 0, 0),"
        "(1, 2, 1, 'TUBO', 'E15', '', '', 10, 10, -10, 80, 95, 0, 'L1', 'NR', 1, 4, 0, -1),"
        "(1, 3, 3, 'TUBO', 'OM', '', '', 1, 200, 0, 200, 200, 150, '', '', 1, 0, 0, 0),"
        "(1, 4, 4, 'TUBO', 'OM', '', '', 1, 40, 0, 40, 40, 0, '', '', 1, 0, 0, 0),"
        "(1, 5, 5, '', '22', '', '', 1, 70, 0, 70, 70, 0, '', '', 1, 0, 0, -2),"
        "(1, 6, 40, '', '22', '', '', 1, 5, 0, 5, 5, 0, '', '', 1, 0, 2, 0),"
        "(1, 7, 2, '', '', '', '', 0, 0, 0, 0, 0, 0, '', '', 1, 0, 0, 0);"));
    Registri.Listino.TipoListino = 2;
    // Set before the calculation because rows without an account of their own take this one while
    // they are valued.
    Motore->ContoCRDef = QStringLiteral("0799001");
    TXParam_TotaliDocs P;
    ASSERT_EQ(Calcola(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QStringLiteral("FattureCliRighe"),
                      1, false, &P),
              6);
    // A suspended row enters negated; transfers, excluded and eco-tax rows with value 0.
    EXPECT_EQ(TotRigheVoci(*Motore, 6), QStringLiteral("1:22:120 -1:E15:80 3:OM:0 4:OM:40 5:22:0 40:22:0"));
    const auto &v = Motore->VCalc;
    // Commissions only on what the row sells above the list's 90 (10 x 10 less 10 %).
    EXPECT_DOUBLE_EQ(v[0].ImponibilePR, 30);
    EXPECT_DOUBLE_EQ(v[0].ImponibilePRL, 40);
    EXPECT_DOUBLE_EQ(v[1].ImponibilePR, 0);
    EXPECT_DOUBLE_EQ(v[1].ImponibilePRL, 5);
    EXPECT_EQ(Registri.RichiestaListino.IdListino, QStringLiteral("L1"));
    // The price list is asked for the customer in the header, not for the row's revenue account.
    EXPECT_EQ(Registri.RichiestaListino.IdConto, QStringLiteral("C1"));
    EXPECT_EQ(Registri.RichiestaListino.FlClasse, 1);
    EXPECT_EQ(Registri.RichiestaListino.FlTipoRicerca, 1);
    EXPECT_EQ(Registri.RichiestaListino.IdUm, QStringLiteral("NR"));
    // The transfer and the excluded row keep their commission base; the gift row has none.
    EXPECT_DOUBLE_EQ(v[2].ImponibilePR, 200);
    EXPECT_DOUBLE_EQ(v[4].ImponibilePR, 70);
    EXPECT_DOUBLE_EQ(v[3].ImponibilePR, 0);
    // The gift row loses the agent as well as the base, although the header names one.
    EXPECT_EQ(v[3].IdAgente1, QString());
    // The rows carry no agent, so this one comes from the header.
    EXPECT_EQ(v[0].IdAgente1, QStringLiteral("001"));
    EXPECT_DOUBLE_EQ(v[0].PercProvv1, 4);
    // Accounts and centres: the row's, else the defaults.
    EXPECT_EQ(v[0].IdContoRC, QStringLiteral("0701005"));
    EXPECT_EQ(v[0].IdContoCCR, QStringLiteral("CC1"));
    EXPECT_EQ(v[1].IdContoRC, QStringLiteral("0799001"));
    EXPECT_EQ(v[1].IdContoCCR, QStringLiteral("CCR-F"));
    EXPECT_FALSE(v[0].FlArrotondamento);
    EXPECT_TRUE(v[4].FlArrotondamento);

    const TKDati_TotaliDocs &d = Motore->CDati;
    EXPECT_DOUBLE_EQ(d.TotaleMerceLordo, 200);   // 120 + 80 + 0 + 0 of the valued rows
    EXPECT_DOUBLE_EQ(d.TotaleCessioni, 150);     // the transfer's ImportoNN
    // The gift's 40 is kept here and stays out of the goods total of 200.
    EXPECT_DOUBLE_EQ(d.TotaleOmaggi, 40);
    EXPECT_DOUBLE_EQ(d.TotaleRigheBollo, 80);    // the exempt code bearing stamp duty
    EXPECT_DOUBLE_EQ(d.TotaleRigheRDA, 120);     // the product subject to withholding
    EXPECT_DOUBLE_EQ(d.TotaleProdotti, 200);
    EXPECT_DOUBLE_EQ(d.TotaleNoProdotti, 0);
    // Read from the parameters rather than from CDati, which is why this test asks Calcola to hand
    // them back.
    EXPECT_EQ(P.FlSoggettoRDA, 3);
}

TEST_F(TotaliRighe, ManodoperaRistrutturazioni)
{
    Configura(QStringLiteral("BBAS"), QStringLiteral("00"), QStringLiteral("FlGesIvaRistrutturazioni=1"));
    // The code that receives the reduced-rate part of each split row.
    Motore->IdIvaRidottaRistr = QStringLiteral("10");
    // The labour amount sits in the header and is used up row by row in NumOrdine order. Each unit
    // of labour moves two units of row value to the reduced code, so a row moves the smaller of
    // its own value and twice the labour left, and consumes half of what it moved.
    Esegui(QStringLiteral(
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Numero, TotaleManodopera, IdEsenzione) VALUES "
        "(1, 'FV', 1, 1000, ''), (2, 'FV', 2, 1000, ''), (3, 'FV', 3, 1000, 'E15');"
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdIva, ImportoNetto) VALUES "
        "(1, 1, 1, '22', 3000), (1, 2, 1, '22', 500), (2, 1, 1, '22', 1500), (2, 2, 1, '22', 600),"
        "(3, 1, 1, '22', 3000);"));
    // For each invoice: its key, the number of entries, the entries themselves, the labour
    // assigned and the goods total. A split row makes two entries, the remainder first, and the
    // remainder is written even when it is 0.
    const struct {
        int k, n;
        const char *voci;
        double assegnata, merce;
    } casi[] = {
        // The row keeps 1000, 2000 go to the reduced code; later rows are not split.
        {1, 3, "1:22:1000 1:10:2000 1:22:500", 1000, 3500},
        // The whole 1500 moves (750 of labour); the next row moves twice the 250 left.
        {2, 4, "1:22:0 1:10:1500 1:22:100 1:10:500", 1000, 2100},
        // An exempt document is not split.
        {3, 1, "1:22:3000", 0, 3000},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(Calcola(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), c.k,
                          QStringLiteral("FattureCliRighe"), 1, false),
                  c.n)
            << c.k;
        EXPECT_EQ(TotRigheVoci(*Motore, c.n), QLatin1String(c.voci)) << c.k;
        // The second invoice reaches 1000 in two steps, 750 from the first row and 250 from the
        // second; the exempt one assigns nothing.
        EXPECT_DOUBLE_EQ(Motore->CDati.TotaleManodoperaAss, c.assegnata) << c.k;
        // A split row counts with its whole value.
        EXPECT_DOUBLE_EQ(Motore->CDati.TotaleMerceLordo, c.merce) << c.k;
    }
}

TEST_F(TotaliRighe, CapacitaETipoRigoNonValido)
{
    // The generated rows are divided so that invoice 1 gets 3,999 and invoice 2 gets 4,001, one
    // side of the limit each. Invoice 3 starts with a valid row, so its bad type 99 is met after
    // an entry has already been valued.
    Esegui(QStringLiteral(
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Numero, DataDocumento) VALUES "
        "(1, 'FV', 4, '2026-02-01 00:00:00'), (2, 'FV', 5, '2026-02-01 00:00:00'), (3, 'FV', 6, '2026-02-01 00:00:00');"
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 8000) "
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdIva, ImportoNetto) "
        "SELECT CASE WHEN I <= 3999 THEN 1 ELSE 2 END, I, 1, '22', 1 FROM N;"
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, ImportoNetto) VALUES (3, 1, 1, 10), (3, 2, 99, 5);"));
    // 3,999 rows fit.
    EXPECT_EQ(Calcola(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QStringLiteral("FattureCliRighe"),
                      1, false),
              3999);
    EXPECT_EQ(Messaggi(), QString());

    // The 4,000th row fills the table: the warning, and no partial totals.
    EXPECT_EQ(Calcola(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 2, QStringLiteral("FattureCliRighe"),
                      1, false),
              -1);
    const QString avviso = QStringLiteral("Attenzione: il documento <Fattura FV-5 del 01/02/2026: > contiene più di 4000 "
                                          "righe. I totali calcolati NON sono corretti. Contattare il servizio di "
                                          "assistenza");
    // Stops the test here if there is no message, since the next lines index the first one.
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Informazione);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].pulsanti.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, avviso);
    // The engine also keeps the text itself, besides showing it.
    EXPECT_EQ(Motore->vMessaggio, avviso);
    // Emptied so that the next size check counts only the message of the following calculation.
    Ui.MessaggiPersonalizzati.clear();

    // A row type the configuration lacks stops the rows with a warning.
    EXPECT_EQ(Calcola(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 3, QStringLiteral("FattureCliRighe"),
                      1, false),
              -1);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    // A warning, whereas the full table is reported as information.
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo,
              QStringLiteral("Fattura FV-6 del 01/02/2026: Tipo rigo non valido nel documento: 99"));
}

TEST_F(TotaliRighe, ColonnaMancanteDelleRighe)
{
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Numero) VALUES (1, 'FV', 1);"));
    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QStringLiteral("FattureCliRighe"));
    // This test does not use Calcola because it must replace the row dataset between building the
    // parameters and running the engine. P holds only a pointer to the query, so the query has to
    // outlive both engine calls.
    TXQuery righe;
    righe.SetDatabase(&Db);
    // The row has a type, a product and an amount but no IdIva column.
    righe.SetSQL(QStringLiteral("SELECT 1 AS TipoRigo, 'P' AS IdProdotto, 10 AS ImportoNetto"));
    TXParam_TotaliDocs P = Parametri(1);
    P.DSR = &righe;
    Motore->LeggiDatiTesta(P);
    // A missing column ends the calculation with -1, like a full table or an unknown row type.
    EXPECT_EQ(Motore->CalcolaRighe(P, false), -1);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    // The message must name the column that is missing; the rest of its wording is left free.
    EXPECT_TRUE(Ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("IdIva"))) << Ui.MessaggiPersonalizzati[0].testo.toStdString();
}
