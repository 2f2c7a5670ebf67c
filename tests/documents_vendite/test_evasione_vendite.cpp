// The fulfilment state of orders, offers and delivery notes: the rows as later documents take
// them, their quantity details, the heads' states, the order heads' references to the collecting
// documents, the reserved flag, the sales users, the projects and the packing causal.
#include "ditta_vendite.h"

#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/valori_campo.h"
#include <QSqlRecord>
#include "data/query.h"
#include "documents/sales/dmis_con.h"
#include "documents/sales/dmis_ofc.h"
#include "documents/sales/dmis_orc.h"
#include "documents/sales/dmis_pkg.h"
#include "documents/sales/evasione_vendite.h"
#include "documents/services/dmis_bas.h"

namespace
{
struct EvasioneVendite : DittaVendite {
    std::unique_ptr<TDMISOrc> Orc;
    std::unique_ptr<TDMISOfc> Ofc;
    std::unique_ptr<TDMISPkg> Pkg;
    TXClientTable RigheOrd, TesteOrd, RigheOff, TesteOff, RigheDdt, TesteDdt;
    TXQuery Doc, Det;

    EvasioneVendite()
    {
        Orc.reset(CreaDataModule<TDMISOrc>(nullptr));
        Orc->SetDatabase(&Db);
        Ofc.reset(CreaDataModule<TDMISOfc>(nullptr));
        Ofc->SetDatabase(&Db);
        Pkg.reset(CreaDataModule<TDMISPkg>(nullptr));
        Pkg->SetDatabase(&Db);
        // Row types: 1 goods taken by every document, 2 description, 3 taken by none.
        Esegui(QStringLiteral("INSERT OR IGNORE INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Spese')"));
        // 0, 2 and 4 are the document types of delivery notes, orders and offers. One arg fills
        // every %1, so each gets the same three row types, and only type 1 has the export flags
        // and FlProdotto set.
        for (int doc : {0, 2, 4})
            Esegui(QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, "
                                  "FlEsportaOrd, FlEsportaBol, FlEsportaFat, FlEsportaPak, FlProdotto) VALUES "
                                  "(%1, '', 1, 0, 1, 1, 1, 1, 1), (%1, '', 2, 2, 0, 0, 0, 0, 0), "
                                  "(%1, '', 3, 0, 0, 0, 0, 0, 0)")
                       .arg(doc));
        Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero) VALUES "
                              "(1, 'ON', 2026, 1, 1), (2, 'ON', 2026, 1, 2)"));
        // Row 11 has 10 pieces and four different amounts, 100, 1000, 120 and 1200, so a share of
        // the quantity gives four distinct results and a swapped column shows at once.
        Esegui(QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliR, KOrdiniCliT, NumOrdine, TipoRigo, QuantitaOrd, "
                              "ImportoNN, ControvaloreNN, ImportoLordo, ControvaloreL) VALUES "
                              "(11, 1, 1, 1, 10, 100, 1000, 120, 1200), (12, 1, 2, 2, 0, 0, 0, 0, 0), "
                              "(13, 1, 3, 3, 1, 5, 50, 5, 50)"));
        Esegui(QStringLiteral("INSERT INTO OfferteCliTeste (KOfferteCliT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
        Esegui(QStringLiteral("INSERT INTO OfferteCliRighe (KOfferteCliR, KOfferteCliT, NumOrdine, TipoRigo, "
                              "QuantitaOrd, ImportoNN, ControvaloreNN) VALUES (21, 1, 1, 1, 10, 100, 1000), "
                              "(22, 1, 2, 1, 5, 50, 500)"));
        Esegui(QStringLiteral("INSERT INTO BolleCliTeste (KBolleCliT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
        Esegui(QStringLiteral("INSERT INTO BolleCliRighe (KBolleCliR, KBolleCliT, NumOrdine, TipoRigo, Quantita) "
                              "VALUES (31, 1, 1, 1, 8)"));
        // Called once TipiRigoCfg is filled and before any update that depends on the row types;
        // the destructor empties the cache again, so a later fixture does not inherit it.
        InizializzaCacheTipiRigoDoc();
        // No row inserted here has key -1, so the tables open empty and a module has to reach the
        // row it updates by its key.
        auto apri = [this](TXClientTable &t, const char *tabella, const char *chiave) {
            t.SetDBConnection(&Db);
            t.SetXTableName(QLatin1String(tabella));
            t.SetIndexFieldNames(QLatin1String(chiave));
            t.SetXWhereVuoto(QLatin1String(chiave) + QStringLiteral(" = -1"));
            t.Open();
        };
        apri(RigheOrd, "OrdiniCliRighe", "KOrdiniCliR");
        apri(TesteOrd, "OrdiniCliTeste", "KOrdiniCliT");
        apri(RigheOff, "OfferteCliRighe", "KOfferteCliR");
        apri(TesteOff, "OfferteCliTeste", "KOfferteCliT");
        apri(RigheDdt, "BolleCliRighe", "KBolleCliR");
        apri(TesteDdt, "BolleCliTeste", "KBolleCliT");
        Doc.SetDatabase(&Db);
        Det.SetDatabase(&Db);
    }
    ~EvasioneVendite() override
    {
        // The cache and the modules go here, ahead of the tables, the queries and the inherited
        // Db, which are destroyed only after this body ends.
        SvuotaCacheTipiRigoDoc();
        Pkg.reset();
        Ofc.reset();
        Orc.reset();
    }

    // The fulfilling row: "name value" pairs as the columns of a one-row query.
    TDataSet *Rigo(const QString &colonne)
    {
        Doc.Close();
        Doc.SetSQL(QStringLiteral("SELECT ") + colonne);
        Doc.Open();
        return &Doc;
    }
    // Reads the database and not the client table, so it shows what was really posted. Every value
    // becomes a double, so integer and real columns compare alike with literals such as 1.; a
    // missing row gives an empty list.
    QVariantList RigaOrd(int k, const char *colonne)
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT %1 FROM OrdiniCliRighe WHERE KOrdiniCliR = %2")
                                    .arg(QLatin1String(colonne))
                                    .arg(k));
        QVariantList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toDouble();
        return r;
    }
};

// An order row of 10 taken by delivery notes: its quantities, state and fulfilled values.
TEST_F(EvasioneVendite, RigoOrdineConsegneSaldoAnnullatoRimosso)
{
    const char *col = "FlStato, QuantitaSpe, QuantitaSal, ImportoSpedito, ControvSpedito, ImportoSpeditoL, ControvSpeditoL";
    // Operation 2 adds the row's quantity. 4 of 10 gives state 1 and four tenths of each value:
    // 100 to 40, 1000 to 400, 120 to 48, 1200 to 480.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("11 AS KOrdineR, 4 AS Quantita, 0 AS QuantitaSaldo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, col), (QVariantList{1., 4., 0., 40., 400., 48., 480.}));
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("11 AS KOrdineR, 6 AS Quantita, 0 AS QuantitaSaldo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, col), (QVariantList{2., 10., 0., 100., 1000., 120., 1200.}));
    // The second delivery removed, then the first: back to open with nothing fulfilled.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 0, 0, Rigo("11 AS KOrdineR"), &RigheOrd, 6, 0));
    EXPECT_EQ(RigaOrd(11, col), (QVariantList{1., 4., 0., 40., 400., 48., 480.}));
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 0, 0, Rigo("11 AS KOrdineR"), &RigheOrd, 4, 0));
    EXPECT_EQ(RigaOrd(11, col), (QVariantList{0., 0., 0., 0., 0., 0., 0.}));
    // A delivery of 4 balancing 6 closes the row with its whole values.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 1, 0, Rigo("11 AS KOrdineR, 4 AS Quantita, 6 AS QuantitaSaldo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, col), (QVariantList{2., 4., 6., 100., 1000., 120., 1200.}));
    // Another order fulfils through KOrdineRigo and QuantitaOrd.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 2, 0, Rigo("11 AS KOrdineRigo"), &RigheOrd, 4, 6));
    // Quantita 99 is a decoy: for document type 2 the 5 in QuantitaOrd counts, so the row ends in
    // state 1 with 5 shipped.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 2, 0, Rigo("11 AS KOrdineRigo, 5 AS QuantitaOrd, 99 AS Quantita"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato, QuantitaSpe"), (QVariantList{1., 5.}));
    // Cancelled in full with nothing shipped: fulfilled; any other TipoOp only recomputes.
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET QuantitaSpe = 0, QuantitaAnn = 10 WHERE KOrdiniCliR = 11"));
    // With all 10 cancelled nothing is left to ship, so the recomputation gives state 2 and the
    // full 100. The 4 in the row is not added, because operation 0 is neither 2 nor 3.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(0, 0, 0, Rigo("11 AS KOrdineR, 4 AS Quantita"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato, QuantitaSpe, ImportoSpedito"), (QVariantList{2., 0., 100.}));
    // A row of no quantity fulfils no value and divides by nothing.
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET QuantitaOrd = 0, QuantitaAnn = 0 WHERE KOrdiniCliR = 13"));
    // With 0 ordered nothing is open: row 13 comes out in state 2 with ImportoSpedito 5, its whole
    // ImportoNN.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(0, 0, 0, Rigo("13 AS KOrdineR"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(13, "FlStato, ImportoSpedito"), (QVariantList{2., 5.}));
    // A missing row: false, no message.
    EXPECT_FALSE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("999 AS KOrdineR, 1 AS Quantita"), &RigheOrd, 0, 0));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(EvasioneVendite, RigoOrdineDescrizionePrelievoValore)
{
    // Description rows follow the fulfilling row's balancing flag.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("12 AS KOrdineR, 1 AS FlSaldoRigo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(12, "FlStato"), QVariantList{2.});
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 0, 0, Rigo("12 AS KOrdineR, 1 AS FlSaldoRigo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(12, "FlStato"), QVariantList{0.});

    // A picking list moves only the picked quantity; the note from that picking row gives it back.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 16, 0, Rigo("11 AS KOrdineR, 4 AS Quantita"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato, QuantitaPre, QuantitaSpe"), (QVariantList{0., 4., 0.}));
    // KPrelieviR marks a note made from a picking row: the 4 pieces leave QuantitaPre as they
    // enter QuantitaSpe, otherwise they would be counted in both.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("11 AS KOrdineR, 4 AS Quantita, 7 AS KPrelieviR"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato, QuantitaPre, QuantitaSpe"), (QVariantList{1., 0., 4.}));
    // The removal has to mirror this and return the 4 to QuantitaPre, where the removal of the
    // picking list below then finds them.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 0, 0, Rigo("11 AS KOrdineR, 7 AS KPrelieviR"), &RigheOrd, 4, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato, QuantitaPre, QuantitaSpe"), (QVariantList{0., 4., 0.}));
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 16, 0, Rigo("11 AS KOrdineR"), &RigheOrd, 4, 0));
    EXPECT_EQ(RigaOrd(11, "QuantitaPre"), QVariantList{0.});

    // By value: the amounts add up and the counter-values follow them; CONAI and RAEE untouched.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 1, 1, Rigo("11 AS KOrdineR, 30 AS ImportoNN, 36 AS ImportoLordo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato, ImportoSpedito, ControvSpedito, ImportoSpeditoL, ControvSpeditoL"),
              (QVariantList{1., 30., 300., 36., 360.}));
    // By value, the amounts to take back come from the row itself, so it must carry them again;
    // the two trailing arguments are 0 here.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 1, 1, Rigo("11 AS KOrdineR, 30 AS ImportoNN, 36 AS ImportoLordo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato, ImportoSpedito, ControvSpeditoL"), (QVariantList{0., 0., 0.}));
    // A picking list fulfils no value: false, and the row is not left in edit.
    EXPECT_FALSE(Orc->AggiornaRigoOrdine(2, 16, 1, Rigo("11 AS KOrdineR, 30 AS ImportoNN"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigheOrd.State(), dsBrowse);
    EXPECT_EQ(RigaOrd(11, "ImportoSpedito"), QVariantList{0.});
}

// Offers take quantities from notes, invoices and orders only; delivery notes count QuantitaEva.
TEST_F(EvasioneVendite, RigoOffertaEBolla)
{
    // Document type 2 is an order, so QuantitaOrd 4 is taken and Quantita 9 ignored: 4 of 10 gives
    // 40 of 100 and 400 of 1000.
    EXPECT_TRUE(Ofc->AggiornaRigoOfferta(2, 2, Rigo("21 AS KOffertaR, 4 AS QuantitaOrd, 9 AS Quantita"), &RigheOff, 0, 0));
    QSqlQuery q = Db.Esegui(QStringLiteral("SELECT FlStato, QuantitaSpe, ImportoSpedito, ControvSpedito FROM OfferteCliRighe WHERE KOfferteCliR = 21"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ((QVariantList{q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()}),
              (QVariantList{1, 4., 40., 400.}));
    // Type 3 does not fulfil offers. The call still returns true, so a caller cannot tell from the
    // result that the quantity stayed at 4.
    EXPECT_TRUE(Ofc->AggiornaRigoOfferta(2, 3, Rigo("21 AS KOffertaR, 6 AS Quantita"), &RigheOff, 0, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT QuantitaSpe FROM OfferteCliRighe WHERE KOfferteCliR = 21")).toDouble(), 4.);

    // 3 of the note's 8 pieces give state 1. The text reads 3.0 because SQLite writes a real
    // number with its decimal part.
    EXPECT_TRUE(Modulo->AggiornaRigoDDT(2, Rigo("31 AS KBollaR, 3 AS Quantita"), &RigheDdt, 0, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato || '/' || QuantitaEva FROM BolleCliRighe")).toString(),
              QStringLiteral("1/3.0"));
    // 3 already counted, 3 more and 2 balanced make 8, which closes the row.
    EXPECT_TRUE(Modulo->AggiornaRigoDDT(2, Rigo("31 AS KBollaR, 3 AS Quantita, 2 AS QuantitaSaldo"), &RigheDdt, 0, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato || '/' || QuantitaSal FROM BolleCliRighe")).toString(),
              QStringLiteral("2/2.0"));
}

// The head state from the rows' counts, per member: the first condition that holds.
TEST(EvasioneStatoTesta, TabellaPerMembro)
{
    struct Caso {
        // c[i] is the number of rows in state i, from 0 to 3; the other fields are the head states
        // expected from those counts for an order, an offer and a note.
        int c[4];
        int ordine, offerta, bolla;
    };
    // The members differ here only where state 3 appears. Two rows in state 3 give 3 for orders
    // and offers but 0 for notes; one open row beside one in state 3 gives 1 for orders and 0 for
    // the others. Rows in state 2 beside one in state 3 give 2 everywhere, and no rows at all give
    // 0.
    const Caso casi[] = {
        {{0, 0, 0, 0}, 0, 0, 0}, {{0, 0, 0, 2}, 3, 3, 0}, {{0, 0, 2, 1}, 2, 2, 2}, {{1, 1, 0, 0}, 1, 1, 1},
        {{1, 0, 1, 0}, 1, 1, 1}, {{1, 0, 0, 1}, 1, 0, 0}, {{2, 0, 0, 0}, 0, 0, 0},
    };
    for (const Caso &k : casi) {
        EXPECT_EQ(StatoTestaDaConteggi(MembroOrdini(), k.c), k.ordine);
        EXPECT_EQ(StatoTestaDaConteggi(MembroOfferte(), k.c), k.offerta);
        EXPECT_EQ(StatoTestaDaConteggi(MembroBolle(), k.c), k.bolla);
    }
}

TEST_F(EvasioneVendite, StatoTestaOrdineOffertaBolla)
{
    // Product row in state 2, the row no document takes follows the head.
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET FlStato = 2 WHERE KOrdiniCliR = 11"));
    // Row 11 alone decides: rows 12 and 13 have types that no document takes, so they stay out of
    // the count and cannot hold the order open. Row 13 is then written with the head's state, and
    // goes back to 0 with it below.
    EXPECT_TRUE(Orc->AggiornaStatoTestaOrdine(1, &TesteOrd, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM OrdiniCliTeste WHERE KOrdiniCliT = 1")).toInt(), 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM OrdiniCliRighe WHERE KOrdiniCliR = 13")).toInt(), 2);
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET FlStato = 0 WHERE KOrdiniCliR = 11"));
    EXPECT_TRUE(Orc->AggiornaStatoTestaOrdine(1, &TesteOrd, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM OrdiniCliTeste WHERE KOrdiniCliT = 1")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM OrdiniCliRighe WHERE KOrdiniCliR = 13")).toInt(), 0);
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET FlStato = 3 WHERE KOrdiniCliR = 11"));
    EXPECT_TRUE(Orc->AggiornaStatoTestaOrdine(1, &TesteOrd, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM OrdiniCliTeste WHERE KOrdiniCliT = 1")).toInt(), 3);
    // The caller's own head: written, neither searched nor posted.
    TesteOrd.Locate(QStringLiteral("KOrdiniCliT"), 2, {});
    TesteOrd.Edit();
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET KOrdiniCliT = 2, FlStato = 1 WHERE KOrdiniCliR = 11"));
    EXPECT_TRUE(Orc->AggiornaStatoTestaOrdine(2, &TesteOrd, true));
    EXPECT_EQ(TesteOrd.State(), dsEdit);
    EXPECT_EQ(InteroCampo(&TesteOrd, QStringLiteral("FlStato")), 1);
    TesteOrd.Cancel();
    EXPECT_FALSE(Orc->AggiornaStatoTestaOrdine(99, &TesteOrd, false));

    // The offer is accepted the first time it reaches 1, not when it goes straight to 2.
    UtenteCorrente().Codice = 7;
    UtenteCorrente().Data = 46000;
    Esegui(QStringLiteral("UPDATE OfferteCliRighe SET FlStato = 2"));
    EXPECT_TRUE(Ofc->AggiornaStatoTestaOfferta(1, &TesteOff, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato || '/' || FlAccettazione FROM OfferteCliTeste")).toString(),
              QStringLiteral("2/0"));
    // Row 22 open beside row 21 in state 2 makes the head 1, and this is the moment when
    // FlAccettazione and user 7 are stored.
    Esegui(QStringLiteral("UPDATE OfferteCliRighe SET FlStato = 0 WHERE KOfferteCliR = 22"));
    EXPECT_TRUE(Ofc->AggiornaStatoTestaOfferta(1, &TesteOff, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato || '/' || FlAccettazione || '/' || IdOpeAccettazione FROM "
                                    "OfferteCliTeste")).toString(),
              QStringLiteral("1/1/7"));
    UtenteCorrente().Codice = 8;
    Esegui(QStringLiteral("UPDATE OfferteCliRighe SET FlStato = 0"));
    // The head falls to 0 and reaches 1 again under user 8; the 7 still stored shows that a later
    // arrival does not overwrite the first acceptance.
    EXPECT_TRUE(Ofc->AggiornaStatoTestaOfferta(1, &TesteOff, false));
    Esegui(QStringLiteral("UPDATE OfferteCliRighe SET FlStato = 1"));
    EXPECT_TRUE(Ofc->AggiornaStatoTestaOfferta(1, &TesteOff, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdOpeAccettazione FROM OfferteCliTeste")).toInt(), 7);

    // A delivery note whose rows are of no type taken later stays open.
    Esegui(QStringLiteral("UPDATE BolleCliRighe SET FlStato = 2"));
    EXPECT_TRUE(Modulo->AggiornaStatoTestaDDT(1, &TesteDdt, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM BolleCliTeste")).toInt(), 2);
    // With type 3 the note has no row that counts, so its head drops from 2 to 0 although the row
    // itself is still in state 2.
    Esegui(QStringLiteral("UPDATE BolleCliRighe SET TipoRigo = 3"));
    EXPECT_TRUE(Modulo->AggiornaStatoTestaDDT(1, &TesteDdt, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM BolleCliTeste")).toInt(), 0);
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(EvasioneVendite, DettagliRigoOrdine)
{
    // KDettDocEva ties a fulfilling detail to the one it fulfils. Of the details of note row 50,
    // 201 and 202 will point to order details 101 and 102, 203 to the offer detail 103, and 204 to
    // none. An order update therefore moves 3 and 1 pieces and ignores the 2 and the 9.
    Esegui(QStringLiteral("INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) "
                          "VALUES (101, 2, 1, 11, 'L1', 6), (102, 2, 1, 11, 'L2', 4), (103, 4, 1, 21, 'L1', 5), "
                          "(201, 0, 5, 50, 'L1', 3), (202, 0, 5, 50, 'L2', 1), (203, 0, 5, 50, 'L1', 2), "
                          "(204, 0, 5, 50, 'L9', 9)"));
    Esegui(QStringLiteral("UPDATE DettQtaDoc SET KDettDocEva = 101, QuantitaSaldo = 1 WHERE KDettQta = 201"));
    Esegui(QStringLiteral("UPDATE DettQtaDoc SET KDettDocEva = 102 WHERE KDettQta = 202"));
    // A detail of an offer and one without its fulfilled detail are skipped.
    Esegui(QStringLiteral("UPDATE DettQtaDoc SET KDettDocEva = 103 WHERE KDettQta = 203"));
    // Det is not opened here: the method opens it and, as checked below, leaves it closed and
    // without a filter, so the same query serves all the calls.
    Det.SetSQL(QStringLiteral("SELECT * FROM DettQtaDoc WHERE FlTipoDocumento = 0"));
    // doc is the address of the shared Doc, so from the picking call onwards it shows the picking
    // row.
    auto *doc = Rigo("5 AS KBolleCliT, 50 AS KBolleCliR, 11 AS KOrdineR");
    // Prints each fulfilled detail as key:shipped/balanced/picked, so 101:3/1/0 means 3 shipped, 1
    // balanced and none picked.
    auto det = [this] {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT KDettQta, QuantitaSpe, QuantitaSal, QuantitaPre FROM DettQtaDoc "
                                               "WHERE KDettQta IN (101, 102, 103) ORDER BY 1"));
        while (q.next())
            r << QStringLiteral("%1:%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble()).arg(q.value(3).toDouble());
        return r.join(QLatin1Char(' '));
    };
    // The first argument is 0 to add and 1 to take back, unlike the 2 and 3 of AggiornaRigoOrdine.
    EXPECT_TRUE(Orc->AggiornaDettaglioRigoOrdine(0, 0, &RigheOrd, doc, &Det));
    EXPECT_EQ(det(), QStringLiteral("101:3/1/0 102:1/0/0 103:0/0/0"));
    EXPECT_FALSE(Det.Active());
    EXPECT_FALSE(Det.Filtered());
    EXPECT_TRUE(Orc->AggiornaDettaglioRigoOrdine(1, 0, &RigheOrd, doc, &Det));
    EXPECT_EQ(det(), QStringLiteral("101:0/0/0 102:0/0/0 103:0/0/0"));
    // A picking list moves the picked quantity of the detail.
    EXPECT_TRUE(Orc->AggiornaDettaglioRigoOrdine(0, 16, &RigheOrd, Rigo("5 AS KPrelieviT, 50 AS KPrelieviR, 11 AS KOrdineR"), &Det));
    EXPECT_EQ(det(), QStringLiteral("101:0/0/3 102:0/0/1 103:0/0/0"));
    // Another TipoOp, or a fulfilled row that is missing: false.
    EXPECT_FALSE(Orc->AggiornaDettaglioRigoOrdine(5, 0, &RigheOrd, doc, &Det));
    EXPECT_FALSE(Orc->AggiornaDettaglioRigoOrdine(0, 0, &RigheOrd, Rigo("5 AS KBolleCliT, 50 AS KBolleCliR, 98 AS KOrdineR"), &Det));
    EXPECT_EQ(det(), QStringLiteral("101:0/0/3 102:0/0/1 103:0/0/0"));
    // The offer's detail through its own module.
    EXPECT_TRUE(Ofc->AggiornaDettaglioRigoOfferta(0, 0, &RigheOff, Rigo("5 AS KBolleCliT, 50 AS KBolleCliR, 21 AS KOffertaR"), &Det));
    EXPECT_EQ(det(), QStringLiteral("101:0/0/3 102:0/0/1 103:2/0/0"));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(EvasioneVendite, PrenotatoRiferimentiUtentiProgettiPacking)
{
    // Reserved: every product row has picked goods.
    EXPECT_TRUE(Orc->AggiornaPrenotatoTestaOrdine(1, &TesteOrd, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlPrenotato FROM OrdiniCliTeste WHERE KOrdiniCliT = 1")).toInt(), 0);
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET QuantitaPre = 2 WHERE KOrdiniCliR = 11"));
    EXPECT_TRUE(Orc->AggiornaPrenotatoTestaOrdine(1, &TesteOrd, false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlPrenotato FROM OrdiniCliTeste WHERE KOrdiniCliT = 1")).toInt(), 1);
    EXPECT_TRUE(Orc->AggiornaPrenotatoTestaOrdine(2, &TesteOrd, false)); // no product rows: unchanged
    EXPECT_FALSE(Orc->AggiornaPrenotatoTestaOrdine(99, &TesteOrd, false));

    // The order heads point to the note, to the invoice directly or through the note, only while free.
    Esegui(QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliR, KOrdiniCliT, NumOrdine, TipoRigo) VALUES (14, 2, 1, 1)"));
    Esegui(QStringLiteral("UPDATE BolleCliRighe SET KOrdineRifR = 11"));
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero) VALUES (9, 2026, 1, 1)"));
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliR, KFattCliT, NumOrdine, KOrdineRifR) VALUES "
                          "(91, 9, 1, 14), (92, 9, 2, 0)"));
    // Lists note/invoice for the order heads; the sorted subquery is there so that they come out
    // in key order.
    auto rif = [this] {
        return Valore(QStringLiteral("SELECT GROUP_CONCAT(KBolleCliT || '/' || KFattCliT, ' ') FROM (SELECT * FROM "
                                     "OrdiniCliTeste ORDER BY KOrdiniCliT)")).toString();
    };
    // Starts with text, to tell an error string cleared by the call from one never touched.
    QString err = QStringLiteral("x");
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(false, 0, 1, err));
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(rif(), QStringLiteral("1/0 0/0"));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(false, 1, 9, err));
    EXPECT_EQ(rif(), QStringLiteral("1/0 0/9"));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(true, 0, 1, err));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(true, 1, 9, err));
    EXPECT_EQ(rif(), QStringLiteral("0/0 0/0"));
    // Invoiced through the note: the invoice row 92 invoices the note's row.
    Esegui(QStringLiteral("UPDATE BolleCliRighe SET KFatturaR = 92"));
    Esegui(QStringLiteral("UPDATE FattureCliRighe SET KOrdineRifR = 0"));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(false, 0, 1, err)); // invoiced: the note takes nothing
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(false, 1, 9, err));
    EXPECT_EQ(rif(), QStringLiteral("0/9 0/0"));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(false, 4, 9, err));

    // Sales users: a responsible with two users, an approver with a minimum.
    EXPECT_TRUE(Orc->TestNessunUtenteComm());
    // Users 2, 3 and 4 all name user 1 as their responsible; 4 differs from 3 only by FlUtilizzo
    // 1.
    Esegui(QStringLiteral("INSERT INTO OrdiniCliAddetti (IdUtente, IdResponsabile, FlApprovazione, ImportoMin, "
                          "FlUtilizzo) VALUES (1, 0, 1, 500, 0), (2, 1, 0, 0, 0), (3, 1, 0, 0, 0), (4, 1, 0, 0, 1)"));
    EXPECT_FALSE(Orc->TestNessunUtenteComm());
    // -1 is neither 500 nor 0, so both values checked below must have been written by the method.
    double minimo = -1;
    EXPECT_EQ(Orc->CheckUtenteCommerciale(1, 0, minimo), 1);
    EXPECT_EQ(minimo, 500);
    // User 1 gets 1 for user 3 but 0 for user 4, whose FlUtilizzo is 1. User 9 is not in the
    // table: the result is 0 and the minimum goes from 500 back to 0.
    EXPECT_EQ(Orc->CheckUtenteCommerciale(1, 3, minimo), 1);
    EXPECT_EQ(Orc->CheckUtenteCommerciale(1, 4, minimo), 0);
    EXPECT_EQ(Orc->CheckUtenteCommerciale(2, 2, minimo), 0);
    EXPECT_EQ(Orc->CheckUtenteCommerciale(9, 0, minimo), 0);
    EXPECT_EQ(minimo, 0);

    // Projects of the order's rows, but those in state 1.
    Esegui(QStringLiteral("INSERT INTO Progetti (IdProgetto, FlStato) VALUES ('P1', 0), ('P2', 1), ('P3', 0)"));
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET IdProgetto = 'P1' WHERE KOrdiniCliR = 11"));
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET IdProgetto = 'P2' WHERE KOrdiniCliR = 13"));
    // The digits are the states of P1, P2 and P3. True writes 2 and false writes 0 to P1; P2 keeps
    // its 1 both times, and P3, named by no row of the order, keeps its 0.
    EXPECT_TRUE(Orc->AggiornaStatoProgetti(true, 1));
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(FlStato, '') FROM (SELECT * FROM Progetti ORDER BY 1)")).toString(),
              QStringLiteral("210"));
    EXPECT_TRUE(Orc->AggiornaStatoProgetti(false, 1));
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(FlStato, '') FROM (SELECT * FROM Progetti ORDER BY 1)")).toString(),
              QStringLiteral("010"));

    // The packing causal keeps the commitment or leaves it.
    Esegui(QStringLiteral("INSERT INTO CausaliPacking (IdCausale, FlImpegnatoDoc) VALUES ('PI', 1), ('PL', 0)"));
    Esegui(QStringLiteral("INSERT INTO PackingTeste (KPackingT, IdCausale, Numero) VALUES (1, 'PI', 1), (2, 'PL', 2)"));
    Esegui(QStringLiteral("INSERT INTO PackingRighe (KPackingT, NumOrdine, KPackingR) VALUES (1, 1, 41), (2, 1, 42)"));
    // The result is the opposite of FlImpegnatoDoc: PI has 1 and gives false, PL has 0 and gives
    // true. Packing row 43 does not exist and also gives true.
    EXPECT_FALSE(Pkg->TestTipoAggImpegnato(41));
    EXPECT_TRUE(Pkg->TestTipoAggImpegnato(42));
    EXPECT_TRUE(Pkg->TestTipoAggImpegnato(43));
}

// The statements branched by server: SQL Server's joined UPDATEs, SQLite's subqueries.
TEST(EvasioneTestiServer, AggiornamentiRamificati)
{
    // The document type goes into the text as a literal, while the state, the key and the three
    // excluded row types stay named parameters. The four export flags at 0 select the rows that no
    // document takes.
    EXPECT_EQ(TestoAggRigheNoEsp(true, 2),
              QStringLiteral("UPDATE R SET R.FLStato = :NewStato FROM OrdiniCliRighe R INNER JOIN TipiRigoCfg C ON ( "
                             "R.TipoRigo = C.TipoRigo AND C.FlTipoDocumento = 2 AND C.IdCausale = '' ) WHERE "
                             "R.kOrdiniCliT = :KOrdine AND R.TipoRigo <> :TipoRigoRAE AND R.TipoRigo <> :TipoRigoCONAI "
                             "AND R.TipoRigo <> :TipoRigoCONAI_SA AND C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0 AND "
                             "C.FlEsportaFat = 0 AND C.FlEsportaPak = 0"));
    // Same filter with the join turned into an IN subquery. The two forms must pick the same rows,
    // so a condition changed in one belongs in the other too.
    EXPECT_EQ(TestoAggRigheNoEsp(false, 2),
              QStringLiteral("UPDATE OrdiniCliRighe SET FlStato = :NewStato WHERE KOrdiniCliT = :KOrdine AND TipoRigo <> "
                             ":TipoRigoRAE AND TipoRigo <> :TipoRigoCONAI AND TipoRigo <> :TipoRigoCONAI_SA AND TipoRigo "
                             "IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 2 AND IdCausale = '' AND "
                             "FlEsportaOrd = 0 AND FlEsportaBol = 0 AND FlEsportaFat = 0 AND FlEsportaPak = 0)"));
    // For notes the table and the key parameter change, and FlEsportaBol comes before
    // FlEsportaOrd; only these fragments are compared.
    EXPECT_TRUE(TestoAggRigheNoEsp(true, 0).contains(
        QStringLiteral("FROM BolleCliRighe R INNER JOIN TipiRigoCfg C ON ( R.TipoRigo = C.TipoRigo AND "
                       "C.FlTipoDocumento = 0 AND C.IdCausale = '' ) WHERE R.KBolleCliT = :KDdt")));
    EXPECT_TRUE(TestoAggRigheNoEsp(true, 0).contains(
        QStringLiteral("C.FlEsportaBol = 0 AND C.FlEsportaOrd = 0 AND C.FlEsportaFat = 0 AND C.FlEsportaPak = 0")));
    // The parameters are still named here; the SQL Server test receives the same statement with ?
    // in their place, so a change of wording touches both tests.
    EXPECT_EQ(TDMISOrc::TestoAggStatoProgetti(true),
              QStringLiteral("UPDATE P SET P.FLStato = :NewStato FROM OrdiniCliTeste OCT INNER JOIN OrdiniCliRighe OCR ON "
                             "OCT.KOrdiniCliT = OCR.KOrdiniCliT INNER JOIN Progetti P ON OCR.IdProgetto = P.IdProgetto "
                             "WHERE OCT.KOrdiniCliT = :KTesta AND P.FlStato != 1"));
    EXPECT_EQ(TDMISOrc::TestoAggStatoProgetti(false),
              QStringLiteral("UPDATE Progetti SET FlStato = :NewStato WHERE FlStato <> 1 AND IdProgetto IN (SELECT "
                             "IdProgetto FROM OrdiniCliRighe WHERE KOrdiniCliT = :KTesta)"));
    // Only the opening is checked: the SQL Server form updates through the alias OT and the other
    // must not. The full SQL Server wording is compared in test_evasione_sql_server.cpp.
    for (bool server : {true, false}) {
        EXPECT_EQ(TDMISOrc::TestoAggiornaRifDDT(server).startsWith(QStringLiteral("UPDATE OT SET ")), server);
        EXPECT_EQ(TDMISOrc::TestoAggiornaRifFAT(server).startsWith(QStringLiteral("UPDATE OT SET ")), server);
        EXPECT_EQ(TDMISOrc::TestoAggiornaRifFATDdt(server).startsWith(QStringLiteral("UPDATE OT SET ")), server);
    }
}
// The document services with the engine's call for the residual totals recorded instead of run
// (or failing when told), the contribution module real.
class TDMISBasSpiaEvasioneVendite : public TDMISBas
{
  public:
    using TDMISBas::TDMISBas;
    bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) override
    {
        // Thrown before anything is recorded, so a failed request leaves no line in Chiamate.
        if (!Errore.isEmpty())
            throw EXError(Errore);
        // The name of the totals table shows which member the request is for. A data set that is
        // not a TXClientTable gives a dash, and missing rows give -1 below.
        auto *totali = dynamic_cast<TXClientTable *>(Param.DSTotali);
        Chiamate << QStringLiteral("%1 %2 op%3 flag%4 righe%5 testa%6")
                        .arg(Param.FlTipoDocumento)
                        .arg(totali ? totali->XTableName() : QStringLiteral("-"))
                        .arg(Param.TipoOperazione)
                        .arg(Flag ? 1 : 0)
                        .arg(Param.DSR ? Param.DSR->RecordCount() : -1)
                        .arg(ChiaveTesta(Param.DST));
        return true;
    }
    QStringList Chiamate;
    QString Errore;

  private:
    // The order of the names matters: an order head also has a KBolleCliT column, its reference to
    // a note, so KOrdiniCliT has to be tried first. A null head, or one with none of the three
    // fields, gives -1.
    static int ChiaveTesta(TDataSet *testa)
    {
        for (const char *c : {"KOrdiniCliT", "KOfferteCliT", "KBolleCliT"})
            if (TField *f = testa ? testa->FindField(QLatin1String(c)) : nullptr)
                return f->AsInteger();
        return -1;
    }
};

// Adds the services that the updates rely on: Con for the contribution rows and Bas for the
// totals. The tests never pass them to Orc, Ofc or Modulo, yet the calls arrive in Bas, so it has
// to exist before the first update.
struct EvasioneVenditeServizi : EvasioneVendite {
    std::unique_ptr<TDMISBasSpiaEvasioneVendite> Bas;
    std::unique_ptr<TDMISCon> Con;

    EvasioneVenditeServizi()
    {
        // The user's modules and the configuration are in place before Con is created.
        // TipoRigoConai 36 has to match the type of rows 15 and 35 inserted below.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCON")});
        Config(QStringLiteral("SCON"), QStringLiteral("FlGesConai=1\nFlGesConaiSORC=1\nFlGesConaiSOFC=1\n"
                                                      "FlGesConaiSVEN=1\nTipoRigoConai=36\nTipoRigoConaiSA=37"));
        Bas = std::make_unique<TDMISBasSpiaEvasioneVendite>(nullptr);
        Bas->SetDatabase(&Db);
        Con.reset(CreaDataModule<TDMISCon>(nullptr));
        Con->SetDatabase(&Db);
        // The contribution rows of order row 11 (2 kg valued 3) and of the note's row 31.
        Esegui(QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliR, KOrdiniCliT, NumOrdine, TipoRigo, QuantitaOrd, "
                              "ImportoNN, ControvaloreNN) VALUES (15, 1, 4, 36, 2, 3, 3)"));
        Esegui(QStringLiteral("INSERT INTO BolleCliRighe (KBolleCliR, KBolleCliT, NumOrdine, TipoRigo, Quantita) "
                              "VALUES (35, 1, 2, 36, 1)"));
        // A link is identified by document type as well as by row: order row 11 goes with 15, note
        // row 31 with 35.
        Esegui(QStringLiteral("INSERT INTO CPConaiDatiDoc (FlTipoDocumento, KRigoDoc, KRigoCONAI, KTestaDoc) VALUES "
                              "(2, 11, 15, 1), (0, 31, 35, 1)"));
    }
    ~EvasioneVenditeServizi() override
    {
        Con.reset();
        Bas.reset();
    }
    // Puts the number of the message type before the text, because orders and notes show the same
    // failure with different types, 2 and 0.
    QStringList MostratiConTipo() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << QString::number(int(m.tipo)) + QLatin1Char(' ') + m.testo;
        return r;
    }
};

// The contribution rows of an order row carry its state with the state's quantities and values;
// fulfilment by value leaves them alone; a note's rows carry only the state.
TEST_F(EvasioneVenditeServizi, RigheConaiSeguonoIlRigoEvaso)
{
    // State, quantity, amount, counter-value and balanced quantity of the contribution row.
    auto conai = [this] {
        QStringList r;
        // QString::number keeps six significant digits, so a computed 0.8 prints as 0.8 despite
        // binary rounding.
        for (const QVariant &v : RigaOrd(15, "FlStato, QuantitaSpe, ImportoSpedito, ControvSpedito, QuantitaSal"))
            r << QString::number(v.toDouble());
        return r.join(QLatin1Char(' '));
    };
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("11 AS KOrdineR, 4 AS Quantita, 0 AS QuantitaSaldo"), &RigheOrd, 0, 0));
    // 4 of 10: 2 kg x 4/10, 3 x 40/100, 3 x 400/1000 at the base currency's decimals (none here).
    EXPECT_EQ(conai(), QStringLiteral("1 0.8 1.2 1 0"));
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("11 AS KOrdineR, 6 AS Quantita, 0 AS QuantitaSaldo"), &RigheOrd, 0, 0));
    EXPECT_EQ(conai(), QStringLiteral("2 2 3 3 0"));
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 0, 0, Rigo("11 AS KOrdineR"), &RigheOrd, 6, 0));
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(3, 0, 0, Rigo("11 AS KOrdineR"), &RigheOrd, 4, 0));
    EXPECT_EQ(conai(), QStringLiteral("0 0 0 0 0"));
    // Open with 2 balanced and nothing shipped: only the balanced share.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("11 AS KOrdineR, 0 AS Quantita, 2 AS QuantitaSaldo"), &RigheOrd, 0, 0));
    EXPECT_EQ(conai(), QStringLiteral("0 0 0 0 0.4"));
    // By value: the contribution rows are not touched.
    EXPECT_TRUE(Orc->AggiornaRigoOrdine(2, 1, 1, Rigo("11 AS KOrdineR, 30 AS ImportoNN, 36 AS ImportoLordo"), &RigheOrd, 0, 0));
    EXPECT_EQ(RigaOrd(11, "FlStato"), QVariantList{1.});
    EXPECT_EQ(conai(), QStringLiteral("0 0 0 0 0.4"));

    // 3 of 8 puts note row 31 in state 1, and row 35 receives the same state.
    EXPECT_TRUE(Modulo->AggiornaRigoDDT(2, Rigo("31 AS KBollaR, 3 AS Quantita"), &RigheDdt, 0, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM BolleCliRighe WHERE KBolleCliR = 35")).toInt(), 1);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();

    // A failing update of the contribution rows: the member's message, false; the row stays posted.
    Esegui(QStringLiteral("ALTER TABLE CPConaiDatiDoc RENAME TO CPConaiDatiDocAltrove"));
    EXPECT_FALSE(Orc->AggiornaRigoOrdine(2, 0, 0, Rigo("11 AS KOrdineR, 1 AS Quantita, 0 AS QuantitaSaldo"), &RigheOrd, 0, 0));
    EXPECT_FALSE(Modulo->AggiornaRigoDDT(2, Rigo("31 AS KBollaR, 1 AS Quantita"), &RigheDdt, 0, 0));
    const QStringList m = MostratiConTipo();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("2 Errore in aggiornamento riferimenti CONAI collegati: "))) << m[0].toStdString();
    EXPECT_TRUE(m[1].startsWith(QStringLiteral("0 Errore in aggiornamento riferimenti CONAI collegati: "))) << m[1].toStdString();
    // Nothing was shipped before, so this 1 comes from the call that returned false: the result
    // does not mean that nothing was written, and a caller that wants the row unchanged has to
    // undo it.
    EXPECT_EQ(RigaOrd(11, "QuantitaSpe"), QVariantList{1.});
    EXPECT_EQ(RigheOrd.State(), dsBrowse);
}

// Every head update refreshes the totals still to fulfil of its member, with operation 1 over the
// document's rows, also on the caller's own head; a failure there is the member's message and false.
TEST_F(EvasioneVenditeServizi, TotaliDaEvadereDopoLoStatoTesta)
{
    EXPECT_TRUE(Orc->AggiornaStatoTestaOrdine(1, &TesteOrd, false));
    EXPECT_TRUE(Ofc->AggiornaStatoTestaOfferta(1, &TesteOff, false));
    EXPECT_TRUE(Modulo->AggiornaStatoTestaDDT(1, &TesteDdt, false));
    TesteOrd.Locate(QStringLiteral("KOrdiniCliT"), 2, {});
    TesteOrd.Edit();
    EXPECT_TRUE(Orc->AggiornaStatoTestaOrdine(2, &TesteOrd, true));
    EXPECT_EQ(TesteOrd.State(), dsEdit);
    TesteOrd.Cancel();
    // A missing head asks for nothing.
    EXPECT_FALSE(Orc->AggiornaStatoTestaOrdine(99, &TesteOrd, false));
    // Each line gives type, totals table, operation, flag, number of rows and head key. Order 1
    // has 4 rows because contribution row 15 is among them, and the note has 2 with row 35. Order
    // 2 has no rows and is still asked for.
    EXPECT_EQ(Bas->Chiamate, QStringList({"2 OrdiniCliTot op1 flag1 righe4 testa1", "4 OfferteCliTot op1 flag1 righe2 testa1",
                                          "0 BolleCliTot op1 flag1 righe2 testa1", "2 OrdiniCliTot op1 flag1 righe0 testa2"}));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();

    // From here each request throws. The methods catch the exception, show its text and return
    // false, and the order table ends in browse, not in edit.
    Bas->Errore = QStringLiteral("Totali non calcolati");
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET FlStato = 2 WHERE KOrdiniCliR = 11"));
    EXPECT_FALSE(Orc->AggiornaStatoTestaOrdine(1, &TesteOrd, false));
    EXPECT_FALSE(Modulo->AggiornaStatoTestaDDT(1, &TesteDdt, false));
    EXPECT_EQ(MostratiConTipo(), QStringList({"2 Totali non calcolati", "0 Totali non calcolati"}));
    EXPECT_EQ(TesteOrd.State(), dsBrowse);
}
} // namespace
