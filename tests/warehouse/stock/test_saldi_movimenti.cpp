// The balances a warehouse movement moves: stock by the causal's flags (with the last loads
// recomputed on a reversal), lots, phases, batches and projects. The tests play the caller: they
// pass their own client tables and, where it matters, open the transaction and roll it back.
#include "ditta_movimenti.h"

namespace
{

// --------------------------------------------------------------------------- stock balance

// Applying then taking back out restores every additive column; accounts and prices stay as the
// load set them, the average price follows the purchases.
TEST_F(SaldiMovimenti, ApplicareEStornareRestituisceLeColonneAdditive)
{
    // The average price follows the purchases.
    Db.StartTransaction();
    ASSERT_TRUE(Carica({.Causale = "PM", .Quantita = 10, .Valore = 100}));
    EXPECT_EQ(Saldo("PrezzoMedio"), QStringLiteral("10"));
    ASSERT_TRUE(Carica({.Causale = "PM", .Quantita = 5, .Valore = 80}));
    EXPECT_EQ(Saldo("PrezzoMedio"), QStringLiteral("12"));
    Db.Rollback();

    ASSERT_TRUE(Carica({.Quantita = 10, .Valore = 100, .Prezzo = 10}));
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("10"));
    EXPECT_EQ(Saldo("NumCarichi"), QStringLiteral("1"));
    ASSERT_TRUE(Carica({.Causale = "SV", .Quantita = 4, .Valore = 60, .Prezzo = 15, .Conto = "C1"}));
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("6"));
    EXPECT_EQ(Saldo("VenditeQta"), QStringLiteral("4"));
    EXPECT_EQ(Saldo("NumScarichi"), QStringLiteral("1"));
    // The free flags move nothing.
    EXPECT_EQ(Saldo("Libero1"), QStringLiteral("0"));
    const QString sql = QStringLiteral("SELECT * FROM EsistenzeArt WHERE IdProdotto = 'VITE'");
    const QStringList prima = Riga(sql);

    ASSERT_TRUE(Carica({.Quantita = 5, .Valore = 80, .Prezzo = 16, .Data = G(2026, 3, 5), .Conto = "F002"}));
    EXPECT_EQ(Saldo("IdContoUltCar"), QStringLiteral("F002"));
    ASSERT_TRUE(Applica(true));
    QStringList dopo = Riga(sql), attese = prima;
    // What the reversal does not take back: accounts, dates and prices of the last loads.
    for (const char *c : {"IdContoUltCar", "IdContoPenCar", "DataUltCarico", "PrezzoUltCar", "DataPenCarico",
                          "PrezzoPenCar", "CostoMercato"})
        for (QStringList *l : {&dopo, &attese})
            l->removeIf([c](const QString &s) { return s.startsWith(QLatin1String(c) + QLatin1Char('=')); });
    EXPECT_EQ(dopo, attese);
    EXPECT_EQ(Saldo("IdContoUltCar"), QStringLiteral("F002"));
    EXPECT_EQ(Saldo("PrezzoUltCar"), QStringLiteral("16"));
    EXPECT_EQ(Messaggi(), QString());
}

// The movement's columns are found again when the update is given another movement dataset, and
// when that one is opened again with its columns in another order.
TEST_F(SaldiMovimenti, ColonneDelMovimentoDaAltriDataset)
{
    Db.StartTransaction();
    const int k = Scrivi({.Quantita = 3, .Valore = 30, .Prezzo = 10});
    Scrivi({.Quantita = 5, .Valore = 50, .Prezzo = 10});
    ASSERT_TRUE(Applica(false));
    TXQuery mov;
    mov.SetDatabase(&Db);
    for (const char *colonne : {"Valore, Quantita, PrezzoMov", "PrezzoMov, Quantita, Valore"}) {
        mov.Close();
        mov.SetCommandText(QStringLiteral("SELECT %1, DataMovimento, IdCausale, IdProdotto, IdMagazzino1, Esercizio, "
                                          "KMovMag, IdConto FROM MovMagazzino WHERE KMovMag = %2")
                               .arg(QLatin1String(colonne))
                               .arg(k));
        mov.Open();
        ASSERT_TRUE(Modulo->AggiornaEsistenzeMagazzino(false, &mov, Causali, &Esist, true)) << colonne;
    }
    ASSERT_TRUE(Applica(false));
    // 5 + 3 + 3 + 5.
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("16"));
    EXPECT_EQ(Saldo("AcquistiQta"), QStringLiteral("16"));
    EXPECT_EQ(Saldo("AcquistiVal"), QStringLiteral("160"));
    EXPECT_EQ(Messaggi(), QString());
    Db.Rollback();
}

// The date positions by flag and price; the last price follows a load not older than the last
// one, the penultimate ones take what the row held before.
TEST_F(SaldiMovimenti, DateEPrezziDegliUltimiCarichi)
{
    struct Caso {
        const char *causale;
        double prezzo;
        TDateTime data;
        const char *dataUlt, *prezzoUlt, *dataPen, *prezzoPen;
    };
    // Each case after a first load on 01/03 at 10.
    const Caso casi[] = {
        {"CA", 12, G(2026, 3, 9), "2026-03-09", "12", "2026-03-01", "10"},
        // A load without a price moves neither date nor price with flag 1.
        {"CA", 0, G(2026, 3, 9), "2026-03-01", "10", "2026-03-01", "10"},
        // Flag 2 moves the date without a price, the price stays.
        {"C2", 0, G(2026, 3, 9), "2026-03-09", "10", "2026-03-01", "10"},
        // An earlier load moves neither the date nor the last price.
        {"CA", 7, G(2026, 2, 1), "2026-03-01", "10", "2026-03-01", "0"},
        // Flags 3 and -2 on the dates mean nothing.
        {"X3", 9, G(2026, 3, 9), "2026-03-01", "10", "", "0"},
    };
    for (const Caso &c : casi) {
        Db.StartTransaction();
        ASSERT_TRUE(Carica({.Quantita = 1, .Valore = 10, .Prezzo = 10}));
        ASSERT_TRUE(Carica({.Causale = c.causale, .Quantita = 1, .Valore = c.prezzo, .Prezzo = c.prezzo, .Data = c.data}));
        EXPECT_EQ(Saldo("substr(DataUltCarico, 1, 10)"), QLatin1String(c.dataUlt)) << c.causale << c.prezzo;
        EXPECT_EQ(Saldo("PrezzoUltCar"), QLatin1String(c.prezzoUlt)) << c.causale << c.prezzo;
        EXPECT_EQ(Saldo("substr(DataPenCarico, 1, 10)"), QLatin1String(c.dataPen)) << c.causale << c.prezzo;
        EXPECT_EQ(Saldo("PrezzoPenCar"), QLatin1String(c.prezzoPen)) << c.causale << c.prezzo;
        Db.Rollback();
    }
    // The unload's date and price, by their own flags.
    ASSERT_TRUE(Carica({.Causale = "SC", .Quantita = 1, .Valore = 8, .Prezzo = 8, .Data = G(2026, 4, 2)}));
    EXPECT_EQ(Saldo("substr(DataUltScaric, 1, 10)"), QStringLiteral("2026-04-02"));
    EXPECT_EQ(Saldo("PrezzoScarico"), QStringLiteral("8"));
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("-1"));
}

// The last loads recomputed from the movements left, by FlRicalcolaCostoUltimoCS.
TEST_F(SaldiMovimenti, RicalcoloDegliUltimiCarichiSulloStorno)
{
    struct Caso {
        int ricalcolo;
        const char *dataUlt, *prezzoUlt, *dataPen, *prezzoPen, *dataScar, *prezzoScar;
    };
    const Caso casi[] = {
        {0, "2026-03-20", "30", "2026-03-10", "20", "2026-03-25", "50"},
        {1, "2026-03-10", "20", "2026-03-01", "10", "2026-03-25", "50"},
        {2, "2026-03-20", "30", "2026-03-10", "20", "2026-03-05", "40"},
        {3, "2026-03-10", "20", "2026-03-01", "10", "2026-03-05", "40"},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'BMAG'; INSERT INTO Configurazioni (Modulo, "
                              "NumConfig, Opzioni) VALUES ('BMAG', '01', 'FlRicalcolaCostoUltimoCS=%1')")
                   .arg(c.ricalcolo));
        Db.StartTransaction();
        ASSERT_TRUE(Carica({.Quantita = 1, .Valore = 10, .Prezzo = 10, .Data = G(2026, 3, 1)}));
        ASSERT_TRUE(Carica({.Quantita = 1, .Valore = 20, .Prezzo = 20, .Data = G(2026, 3, 10)}));
        ASSERT_TRUE(Carica({.Causale = "SC", .Quantita = 1, .Valore = 40, .Prezzo = 40, .Data = G(2026, 3, 5)}));
        ASSERT_TRUE(Carica({.Causale = "SC", .Quantita = 1, .Valore = 50, .Prezzo = 50, .Data = G(2026, 3, 25)}));
        ASSERT_TRUE(Storna()); // the last unload
        ASSERT_TRUE(Carica({.Quantita = 1, .Valore = 30, .Prezzo = 30, .Data = G(2026, 3, 20)}));
        ASSERT_TRUE(Storna()); // the last load
        EXPECT_EQ(Saldo("substr(DataUltCarico, 1, 10)"), QLatin1String(c.dataUlt)) << c.ricalcolo;
        EXPECT_EQ(Saldo("PrezzoUltCar"), QLatin1String(c.prezzoUlt)) << c.ricalcolo;
        EXPECT_EQ(Saldo("substr(DataPenCarico, 1, 10)"), QLatin1String(c.dataPen)) << c.ricalcolo;
        EXPECT_EQ(Saldo("PrezzoPenCar"), QLatin1String(c.prezzoPen)) << c.ricalcolo;
        EXPECT_EQ(Saldo("substr(DataUltScaric, 1, 10)"), QLatin1String(c.dataScar)) << c.ricalcolo;
        EXPECT_EQ(Saldo("PrezzoScarico"), QLatin1String(c.prezzoScar)) << c.ricalcolo;
        Db.Rollback();
    }
}

// The only load taken back out leaves no last loads at all.
TEST_F(SaldiMovimenti, StornoDellUnicoCaricoAzzeraDateEPrezzi)
{
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', "
                          "'FlRicalcolaCostoUltimoCS=1')"));
    ASSERT_TRUE(Carica({.Quantita = 1, .Valore = 10, .Prezzo = 10}));
    ASSERT_TRUE(Carica({.Quantita = 1, .Valore = 12, .Prezzo = 12, .Data = G(2026, 3, 2)}));
    ASSERT_TRUE(Applica(true));
    Esegui(QStringLiteral("DELETE FROM MovMagazzino WHERE Protocollo = 1"));
    ASSERT_TRUE(Applica(true));
    EXPECT_EQ(Saldo("COALESCE(DataUltCarico, 0)"), QStringLiteral("0"));
    EXPECT_EQ(Saldo("COALESCE(DataPenCarico, 0)"), QStringLiteral("0"));
    EXPECT_EQ(Saldo("PrezzoUltCar"), QStringLiteral("0"));
    EXPECT_EQ(Saldo("PrezzoPenCar"), QStringLiteral("0"));
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("0"));
}

// Failures are warnings and false; the caller's rollback leaves nothing behind, and a flag past the
// last balance column names the column it would move.
TEST_F(SaldiMovimenti, ErroriDelSaldoDiMagazzino)
{
    Scrivi({.Causale = "ZZ", .Quantita = 1});
    EXPECT_FALSE(Applica(false));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Causale di magazzino <ZZ> non trovata!"));

    // Both datasets one column longer than the table: position 42 exists and has a flag.
    QStringList flag;
    for (const TPosizioneSaldo &p : PosizioniSaldo())
        flag << QString::fromLatin1(p.Flag);
    flag.insert(qsizetype(41), QStringLiteral("0 AS FlExtra"));
    TXQuery causali;
    causali.SetDatabase(&Db);
    causali.SetCommandText(QStringLiteral("SELECT IdCausale, %1 FROM CausaliMagaz").arg(flag.join(QStringLiteral(", "))));
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlLibero10 = 1 WHERE IdCausale = 'CA'"));
    Db.StartTransaction();
    Scrivi({.Quantita = 3, .Valore = 30, .Prezzo = 10});
    EXPECT_FALSE(Modulo->AggiornaEsistenzeMagazzino(false, &Mov, &causali, &Esist, true));
    // The balance has no column there: the flag is named.
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Gestione campo <FlLibero10> non prevista!"));
    // Left in edit for the caller, who rolls back.
    EXPECT_EQ(Esist.State(), dsInsert);
    Esist.Cancel();
    Db.Rollback();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM EsistenzeArt")), QStringLiteral("0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino")), QStringLiteral("1"));
}

// --------------------------------------------------------------------------- lots and phases

TEST_F(SaldiMovimenti, SaldiDeiLotti)
{
    const QString riga = QStringLiteral("SELECT Esistenza, QtaCarico, ProgrCaricoVal, substr(DataUltCarico, 1, 10), "
                                        "PrezzoUltCarico FROM LottiSaldi WHERE IdLotto = 'L1'");
    // A load and its reversal: the quantities return, the last load's date and price stay.
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), Dettaglio("", "", "L1", 4, 12), &Lotti, true, nullptr, 0));
    EXPECT_EQ(Valori(riga), QStringLiteral("4/8/24/2026-03-01/3"));
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(1, QStringLiteral("CA"), Dettaglio("", "", "L1", 4, 12, G(2026, 3, 9)), &Lotti,
                                           true, Causali, 2026));
    EXPECT_EQ(Valori(riga), QStringLiteral("0/0/0/2026-03-01/3"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esercizio FROM LottiSaldi")), QStringLiteral("2026"));

    // A product without any detail has no lot balance.
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), Dettaglio("", "", "", 4, 10), &Lotti, true, nullptr, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi")), QStringLiteral("1"));

    // A load that is also a return to the supplier loads once; a return alone takes back.
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("RF"), Dettaglio("", "", "L2", 3, 9), &Lotti, true, nullptr, 0));
    EXPECT_EQ(Valori(QStringLiteral("SELECT QtaCarico, ProgrCaricoVal FROM LottiSaldi WHERE IdLotto = 'L2'")),
              QStringLiteral("3/9"));
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("RS"), Dettaglio("", "", "L2", 1, 3), &Lotti, true, nullptr, 0));
    EXPECT_EQ(Valori(QStringLiteral("SELECT QtaCarico, ProgrCaricoVal, Esistenza FROM LottiSaldi WHERE IdLotto = 'L2'")),
              QStringLiteral("2/6/2"));

    // Value 0: flag 1 does not move the date, flag 2 does; with quantity 0 the unit price is 0.
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), Dettaglio("", "", "L3", 2, 0), &Lotti, true, nullptr, 0));
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("L2"), Dettaglio("", "", "L4", 2, 0), &Lotti, true, nullptr, 0));
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), Dettaglio("", "", "L5", 0, 7), &Lotti, true, nullptr, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COALESCE(DataUltCarico, 'vuota') FROM LottiSaldi WHERE IdLotto = 'L3'")),
              QStringLiteral("vuota"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT substr(DataUltCarico, 1, 10) FROM LottiSaldi WHERE IdLotto = 'L4'")),
              QStringLiteral("2026-03-01"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT PrezzoUltCarico, ProgrCaricoVal FROM LottiSaldi WHERE IdLotto = 'L5'")),
              QStringLiteral("0/14"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(SaldiMovimenti, ChiaviDeiSaldiDeiLotti)
{
    // Without "MBAS" the dimension is no key: two dimensions, one row.
    TDatiLotti d = Dettaglio("V1", "", "", 1, 1);
    d.IdDimensioneD = QStringLiteral("D1");
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), d, &Lotti, true, nullptr, 0));
    d.IdDimensioneD = QStringLiteral("D2");
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), d, &Lotti, true, nullptr, 0));
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT(*), SUM(Esistenza), MAX(IdDimensioneD) FROM LottiSaldi")),
              QStringLiteral("1/2/"));
    // A location kept only where the warehouse and the product keep locations.
    TDatiLotti l = Dettaglio("", "A1", "", 1, 1);
    l.Prodotto = QStringLiteral("LOC");
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), l, &Lotti, true, nullptr, 0));
    l.IdMagazzino = 2;
    l.IdLotto = QStringLiteral("L'1");
    ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), l, &Lotti, true, nullptr, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(IdMagazzino || ':' || Gruppo || ':' || IdLotto, ' ') FROM "
                                    "(SELECT * FROM LottiSaldi WHERE IdProdotto = 'LOC' ORDER BY IdMagazzino)")),
              QStringLiteral("1:A1: 2::L'1"));

    // Errors: no year for the date, an unknown causal.
    EXPECT_FALSE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), Dettaglio("", "", "L1", 1, 1, G(2030, 1, 2)), &Lotti,
                                            true, nullptr, 0));
    EXPECT_FALSE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("??"), Dettaglio("", "", "L1", 1, 1), &Lotti, true, nullptr, 0));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Esercizio di magazzino non trovato o non valido con la data del documento "
                                         "<02/01/2030>\nA:Causale di magazzino <\?\?> non trovata!"));
}

TEST_F(SaldiMovimenti, SaldiDelleFasi)
{
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM CLVEsistenzeArtFase");
    // No phase, the phase warehouse off, a causal that keeps no phases: nothing, and true.
    EXPECT_TRUE(Modulo->SCLV_AggiornaEsistenzeFasi(false, QStringLiteral("CA"), Dettaglio("", "", "", 1, 1), &Fasi, true, true, 0));
    EXPECT_TRUE(Modulo->SCLV_AggiornaEsistenzeFasi(false, QStringLiteral("NF"), Dettaglio("", "", "", 1, 1, G(2026, 3, 1), "F1"),
                                                   &Fasi, true, true, 0));
    CicliProva.Fasi = false;
    EXPECT_TRUE(Modulo->SCLV_AggiornaEsistenzeFasi(false, QStringLiteral("CA"), Dettaglio("", "", "", 1, 1, G(2026, 3, 1), "F1"),
                                                   &Fasi, true, true, 0));
    EXPECT_EQ(Valore(conta), QStringLiteral("0"));
    CicliProva.Fasi = true;

    // A product without details still has its phase row; the reversal sets no date or price;
    // a return to the supplier moves nothing in a phase.
    ASSERT_TRUE(Modulo->SCLV_AggiornaEsistenzeFasi(false, QStringLiteral("CA"), Dettaglio("", "", "", 5, 20, G(2026, 3, 1), "F1"),
                                                   &Fasi, true, true, 0));
    ASSERT_TRUE(Modulo->SCLV_AggiornaEsistenzeFasi(true, QStringLiteral("CA"), Dettaglio("", "", "", 2, 10, G(2026, 3, 9), "F1"),
                                                   &Fasi, true, true, 0));
    ASSERT_TRUE(Modulo->SCLV_AggiornaEsistenzeFasi(false, QStringLiteral("RS"), Dettaglio("", "", "", 1, 3, G(2026, 3, 9), "F1"),
                                                   &Fasi, true, true, 0));
    // Quantity 0: the unit price is 0, never infinite.
    ASSERT_TRUE(Modulo->SCLV_AggiornaEsistenzeFasi(false, QStringLiteral("CA"), Dettaglio("", "", "", 0, 5, G(2026, 3, 10), "F1"),
                                                   &Fasi, true, true, 0));
    EXPECT_EQ(Valori(QStringLiteral("SELECT Esistenza, QtaCarico, ProgrCaricoVal, substr(DataUltCarico, 1, 10), "
                                    "PrezzoUltCarico, IdFase FROM CLVEsistenzeArtFase")),
              QStringLiteral("2/6/30/2026-03-01/4/F1"));
    EXPECT_EQ(Messaggi(), QString());
}

// --------------------------------------------------------------------------- batches and projects

TEST_F(SaldiMovimenti, Partite)
{
    const QString riga = QStringLiteral("SELECT QuantitaCarico, QuantitaScarico, IdMagazzino, substr(DataInizio, 1, 10) "
                                        "FROM PartiteMaga WHERE Partita = 'P''1'");
    // The first load of a batch opens it with the movement's date and warehouse.
    Scrivi({.Causale = "PA", .Quantita = 10, .Data = G(2026, 2, 3), .Partita = "P'1"});
    ASSERT_TRUE(Modulo->AggiornaPartiteMagazzino(false, &Mov, Causali, &Partite, true));
    EXPECT_EQ(Valori(riga), QStringLiteral("10/0/1/2026-02-03"));
    Scrivi({.Causale = "PS", .Quantita = 6, .Partita = "P'1"});
    ASSERT_TRUE(Modulo->AggiornaPartiteMagazzino(false, &Mov, Causali, &Partite, true));
    Scrivi({.Causale = "PS", .Quantita = 4, .Partita = "P'1"});
    ASSERT_TRUE(Modulo->AggiornaPartiteMagazzino(false, &Mov, Causali, &Partite, true));
    EXPECT_EQ(Valori(riga), QStringLiteral("10/10/1/2026-02-03"));
    ASSERT_TRUE(Modulo->AggiornaPartiteMagazzino(true, &Mov, Causali, &Partite, true));
    EXPECT_EQ(Valori(riga), QStringLiteral("10/6/1/2026-02-03"));

    // Nothing without a batch; a batch causal without a sign, a missing batch where one is needed.
    Scrivi({.Causale = "PA", .Quantita = 1});
    EXPECT_TRUE(Modulo->AggiornaPartiteMagazzino(false, &Mov, Causali, &Partite, true));
    Scrivi({.Causale = "P0", .Quantita = 1, .Partita = "P2"});
    EXPECT_FALSE(Modulo->AggiornaPartiteMagazzino(false, &Mov, Causali, &Partite, true));
    Scrivi({.Causale = "PS", .Quantita = 1, .Partita = "P3"});
    EXPECT_FALSE(Modulo->AggiornaPartiteMagazzino(false, &Mov, Causali, &Partite, true));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Segno non valido\nA:Partita <P3> - Prodotto <VITE> non trovati "));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PartiteMaga")), QStringLiteral("1"));
}

TEST_F(SaldiMovimenti, EsistenzeDeiProgetti)
{
    const QString riga = QStringLiteral("SELECT Esistenza, QuantitaCarico, ValoreCarico, QuantitaScarico, ValoreScarico, "
                                        "PrezzoUltCarico, PrezzoMedio FROM EsistenzeProgetti WHERE IdProgetto = 'O''NEIL'");
    Scrivi({.Causale = "PA", .Quantita = 4, .Valore = 40, .Prezzo = 10, .Progetto = "O'NEIL"});
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(false, &Mov, Causali, &Progetti));
    Scrivi({.Causale = "PA", .Quantita = 2, .Valore = 32, .Prezzo = 16, .Progetto = "O'NEIL"});
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(false, &Mov, Causali, &Progetti));
    EXPECT_EQ(Valori(riga), QStringLiteral("6/6/72/0/0/16/12"));
    // The reversal of a load: quantities and average price follow, the last price stays.
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(true, &Mov, Causali, &Progetti));
    EXPECT_EQ(Valori(riga), QStringLiteral("4/4/40/0/0/16/10"));
    // An unload and its reversal.
    Scrivi({.Causale = "PS", .Quantita = 3, .Valore = 30, .Progetto = "O'NEIL"});
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(false, &Mov, Causali, &Progetti));
    EXPECT_EQ(Valori(riga), QStringLiteral("1/4/40/3/30/16/10"));
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(true, &Mov, Causali, &Progetti));
    EXPECT_EQ(Valori(riga), QStringLiteral("4/4/40/0/0/16/10"));
    // A causal without a sign posts the row and moves nothing; an unknown project is written too.
    Scrivi({.Causale = "PP", .Quantita = 3, .Valore = 30, .Progetto = "NESSUNO"});
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(false, &Mov, Causali, &Progetti));
    EXPECT_EQ(Valori(QStringLiteral("SELECT Esistenza, IdMagazzino FROM EsistenzeProgetti WHERE IdProgetto = 'NESSUNO'")),
              QStringLiteral("0/1"));
    // Project stock off: nothing moves.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlSaldiProgetto=0' WHERE Modulo = 'SCOM'"));
    Scrivi({.Causale = "PA", .Quantita = 9, .Valore = 9, .Progetto = "O'NEIL"});
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(false, &Mov, Causali, &Progetti));
    EXPECT_EQ(Valori(riga), QStringLiteral("4/4/40/0/0/16/10"));
    EXPECT_EQ(Messaggi(), QString());
}

} // namespace
