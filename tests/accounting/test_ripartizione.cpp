// Apportioning a document row over the open instalments of its open item on a small company: the
// three modes, the remainder kept on an instalment of its own, settled items, zero amounts, the
// commissions split with their rounding, each share's agents, the limit of instalments, the
// withholding links of suppliers and the statement as SQL Server receives it.
#include "ditta_effetti.h"

#include "context/tipi_documento.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"



namespace
{
// Customer item 2024/7: instalments 1, 2 and 3 open for 100, 100 and 200 (agents A1, A2, A3), a
// settled instalment 4, and the credit-note row 50 on instalment 5 (agent NC).
constexpr const char *kRate = R"(
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  DataScadenza, Dare, Avere, DareDiv, AvereDiv, IdAgente1, IdAgente2, NumDocumento, DataDocumento)
VALUES (1, 1, 2024, 7, 1, 'CL', 'C1', 'FT', '2024-06-30 00:00:00', 100, 0, 100, 0, 'A1', 'B1', '15', '2024-05-31 00:00:00'),
  (2, 1, 2024, 7, 2, 'CL', 'C1', 'FT', '2024-07-31 00:00:00', 100, 0, 100, 0, 'A2', '', '15', '2024-05-31 00:00:00'),
  (3, 1, 2024, 7, 3, 'CL', 'C1', 'FT', '2024-08-31 00:00:00', 250, 0, 250, 0, 'A3', '', '15', '2024-05-31 00:00:00'),
  (4, 1, 2024, 7, 3, 'CL', 'C1', 'AC', '2024-08-31 00:00:00', 0, 50, 0, 50, '', '', '15', '2024-05-31 00:00:00'),
  (5, 1, 2024, 7, 4, 'CL', 'C1', 'FT', '2024-09-30 00:00:00', 80, 0, 80, 0, 'A4', '', '15', '2024-05-31 00:00:00'),
  (6, 1, 2024, 7, 4, 'CL', 'C1', 'AC', '2024-09-30 00:00:00', 0, 80, 0, 80, '', '', '15', '2024-05-31 00:00:00'),
  (50, 1, 2024, 7, 5, 'CL', 'C1', 'NC', '2024-06-15 00:00:00', 0, 300, 0, 300, 'NC', '', '3', '2024-06-15 00:00:00');
)";

struct Ripartizione : DittaEffetti::Ditta {
    std::unique_ptr<TXClientTable> Scad, ScadNew, ProvvT, ProvvR, ProvvTNew, ProvvRNew;
    Ripartizione() : Ditta(kRate)
    {
        Scad = Tabella("Scadenze", "KScadenze");
        ScadNew = Tabella("Scadenze", "KScadenze");
        ProvvT = Tabella("ProvvigioniT", "KProvviT");
        ProvvR = Tabella("ProvvigioniR", "KProvviR");
        ProvvTNew = Tabella("ProvvigioniT", "KProvviT");
        ProvvRNew = Tabella("ProvvigioniR", "KProvviR");
    }
    bool Ripartisci(int tipoAss, int tipoPartita = 1, const std::vector<double> &importi = {}, int esercizioBase = 0,
                    int protocolloBase = 0, int rataBase = 0, int chiave = 50)
    {
        return Modulo->RipartizioneDoc(chiave, tipoPartita, tipoAss, Scad.get(), ScadNew.get(), ProvvT.get(),
                                       ProvvR.get(), ProvvTNew.get(), ProvvRNew.get(), importi, esercizioBase,
                                       protocolloBase, rataBase);
    }
    void Importo(double v) { Esegui(QStringLiteral("UPDATE Scadenze SET Avere = %1, AvereDiv = %1 WHERE KScadenze = 50").arg(v)); }
    // The credit-note rows: instalment, amount, the share flag and the agent.
    QString Quote()
    {
        return Righe(QStringLiteral("SELECT NumRata, AvereDiv, FlLibero01, IdAgente1 FROM Scadenze WHERE "
                                    "IdTipoMovimento = 'NC' ORDER BY NumRata, KScadenze"));
    }
    QString Stati()
    {
        return Righe(QStringLiteral("SELECT DISTINCT NumRata, FlStato FROM Scadenze WHERE Protocollo = 7 ORDER BY 1"));
    }
};

TEST_F(Ripartizione, ModiRestoESaldate)
{
    struct Caso {
        const char *Nome;
        double Importo;
        int TipoAss;
        std::vector<double> VImporti;
        int RataBase;
        const char *Quote;
    };
    const Caso casi[] = {
        // In order: the note is used up and goes.
        {"in ordine", 300, 2, {}, 0, "1|100|1|A1\n2|100|1|A2\n3|100|1|A3"},
        // 100 more than the open 400: kept on an instalment of its own (largest number + 1).
        {"con resto", 500, 2, {}, 0, "1|100|1|A1\n2|100|1|A2\n3|200|1|A3\n6|100|0|NC"},
        {"in parti uguali", 100, 1, {}, 0, "1|33.34|1|A1\n2|33.33|1|A2\n3|33.33|1|A3"},
        // Instalment 2 may take 50 of the 30.
        {"importi dati", 30, 3, {0, 0, 50}, 2, "2|30|1|A2"},
        // Instalment 3 lies beyond the amounts given: it takes nothing; the 60 stay.
        {"importi corti", 100, 3, {0, 40}, 0, "1|40|1|A1\n6|60|0|NC"},
        // A mode that shares nothing out loses nothing.
        {"modo sconosciuto", 300, 9, {}, 0, "6|300|0|NC"},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM Scadenze"));
        Esegui(QString::fromLatin1(kRate));
        Importo(c.Importo);
        EXPECT_TRUE(Ripartisci(c.TipoAss, 1, c.VImporti, 2024, 7, c.RataBase)) << c.Nome;
        EXPECT_EQ(Quote(), QLatin1String(c.Quote)) << c.Nome;
        EXPECT_TRUE(Avvisi().isEmpty()) << c.Nome;
    }
    // The states of the instalments reached: the last case left 1 to 3 as they were.
    Esegui(QStringLiteral("DELETE FROM Scadenze"));
    Esegui(QString::fromLatin1(kRate));
    Importo(400);
    ASSERT_TRUE(Ripartisci(2));
    EXPECT_EQ(Stati(), QStringLiteral("1|1\n2|1\n3|1\n4|0"));

    // Every other instalment settled: renumbered only.
    Esegui(QStringLiteral("DELETE FROM Scadenze"));
    Esegui(QString::fromLatin1(kRate));
    Esegui(QStringLiteral("UPDATE Scadenze SET Dare = 0, DareDiv = 0 WHERE IdTipoMovimento = 'FT'"));
    EXPECT_TRUE(Ripartisci(2));
    EXPECT_EQ(Quote(), QStringLiteral("6|300|0|NC"));
    // A row of zero changes nothing; a row that is not there is refused.
    Importo(0);
    EXPECT_TRUE(Ripartisci(2));
    EXPECT_EQ(Quote(), QStringLiteral("6|0|0|NC"));
    EXPECT_FALSE(Ripartisci(2, 1, {}, 0, 0, 0, 999));
    EXPECT_TRUE(Avvisi().isEmpty());
}

TEST_F(Ripartizione, ProvvigioniDivisePerQuotaConArrotondamento)
{
    // A note of 100 with commissions of 10.00 on a base of 100, split 33.34, 33.33, 33.33.
    for (const bool perRigo : {false, true}) {
        Esegui(QStringLiteral("DELETE FROM Scadenze; DELETE FROM ProvvigioniT; DELETE FROM ProvvigioniR"));
        Esegui(QString::fromLatin1(kRate));
        Importo(100);
        Esegui(QStringLiteral("UPDATE Scadenze SET FlGenProvv = 1 WHERE KScadenze = 50"));
        Esegui(QStringLiteral("INSERT INTO ProvvigioniT VALUES (1, 50, 'AG', 100, 10, 100, 10, 0, 10)"));
        if (perRigo)
            Esegui(QStringLiteral("INSERT INTO ProvvigioniR VALUES (1, 1, 50, 100, 10, 100, 10, 10)"));
        Configura("BPRA", "01", perRigo ? "FlProvvRigo=1" : "FlProvvRigo=0");
        ASSERT_TRUE(Ripartisci(1)) << perRigo;
        EXPECT_TRUE(Avvisi().isEmpty());
        const QString nuove = QStringLiteral("33.34|3.34|33.34|3.34\n33.33|3.33|33.33|3.33\n33.33|3.33|33.33|3.33");
        const QString colonne = QStringLiteral("SELECT Imponibile, Provvigioni, ImponibileDiv, ProvvigioniDiv FROM ");
        EXPECT_EQ(Righe(colonne + QStringLiteral("ProvvigioniT WHERE KScadenze <> 50 ORDER BY KProvviT")), nuove) << perRigo;
        if (perRigo) {
            EXPECT_EQ(Righe(colonne + QStringLiteral("ProvvigioniR WHERE KScadenze <> 50 ORDER BY KProvviR")), nuove);
        }
        // Each new record on its share's row; the note's own records gone with it.
        EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM ProvvigioniT T INNER JOIN Scadenze S ON S.KScadenze = "
                                       "T.KScadenze AND S.IdTipoMovimento = 'NC' AND S.FlLibero01 = 1")),
                  QStringLiteral("3"));
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProvvigioniT WHERE KScadenze = 50")).toInt(), 0);
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProvvigioniR WHERE KScadenze = 50")).toInt(), 0);
    }

    // With a remainder the note keeps what was not assigned: 500 over 400 leaves a fifth.
    Configura("BPRA", "01", "FlProvvRigo=0");
    Esegui(QStringLiteral("DELETE FROM Scadenze; DELETE FROM ProvvigioniT; DELETE FROM ProvvigioniR"));
    Esegui(QString::fromLatin1(kRate));
    Importo(500);
    Esegui(QStringLiteral("UPDATE Scadenze SET FlGenProvv = 1 WHERE KScadenze = 50"));
    Esegui(QStringLiteral("INSERT INTO ProvvigioniT VALUES (1, 50, 'AG', 500, 50, 500, 50, 0, 10)"));
    ASSERT_TRUE(Ripartisci(2));
    EXPECT_EQ(Righe(QStringLiteral("SELECT Imponibile, Provvigioni FROM ProvvigioniT WHERE KScadenze = 50")),
              QStringLiteral("100|10"));
}

TEST_F(Ripartizione, LimiteDiRateEUnaPartitaDiCentocinquantaRate)
{
    // 150 open instalments: refused at the hundredth, nothing written.
    QStringList righe;
    for (int r = 1; r <= 150; ++r)
        righe << QStringLiteral("(%1, 1, 2024, 8, %2, 'CL', 'C1', 'FT', 10, 10)").arg(1000 + r).arg(r);
    Esegui(QStringLiteral("INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, "
                          "IdConto, IdTipoMovimento, Dare, DareDiv) VALUES ") +
           righe.join(QLatin1Char(',')));
    Esegui(QStringLiteral("UPDATE Scadenze SET Protocollo = 8, NumRata = 200 WHERE KScadenze = 50"));
    EXPECT_FALSE(Ripartisci(2));
    EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("Superato limite di rate gestite <100>")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE IdTipoMovimento = 'NC'")).toInt(), 1);
    // 99 open instalments are handled.
    Esegui(QStringLiteral("DELETE FROM Scadenze WHERE KScadenze > 1099"));
    EXPECT_TRUE(Ripartisci(2));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE IdTipoMovimento = 'NC'")).toInt(), 30);
}

TEST_F(Ripartizione, FornitoreSpostaLeRitenuteConIlModulo)
{
    // A supplier's credit note of 300 over an invoice of 400 in two instalments.
    Esegui(QStringLiteral(
        "INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, "
        "IdTipoMovimento, Dare, Avere, DareDiv, AvereDiv) VALUES (60, 2, 2024, 20, 1, 'FO', 'F1', 'FT', 0, 200, 0, 200), "
        "(61, 2, 2024, 20, 2, 'FO', 'F1', 'FT', 0, 200, 0, 200), (62, 2, 2024, 20, 3, 'FO', 'F1', 'NC', 300, 0, 300, 0); "
        "INSERT INTO MovRitenute VALUES (1, 62, 0), (2, 62, 77)"));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BRDA")});
    EXPECT_TRUE(Ripartisci(2, 2, {}, 0, 0, 0, 62));
    UtenteCorrente().Moduli = TStringList();
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumRata, DareDiv, FlLibero01 FROM Scadenze WHERE TipoScadenza = 2 AND "
                                   "IdTipoMovimento = 'NC' ORDER BY NumRata")),
              QStringLiteral("1|200|1\n2|100|1"));
    // The open record goes to the first share; the posted one stays.
    EXPECT_EQ(Righe(QStringLiteral("SELECT R.KMovRit, S.NumRata FROM MovRitenute R LEFT JOIN Scadenze S ON S.KScadenze "
                                   "= R.KScadenze ORDER BY 1")),
              QStringLiteral("1|1\n2|"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT NumRata, FlStato FROM Scadenze WHERE Protocollo = 20 ORDER BY 1")),
              QStringLiteral("1|1\n2|0"));
}

// A credit note and its invoice of different deferred-VAT kinds are not apportioned: the warning,
// the note renumbered when it was a share; with both deferred, the codes must agree when the
// company keeps deferred VAT on purchases.
TEST_F(Ripartizione, NotaDiCreditoEFatturaDevonoConcordareSullIvaDifferita)
{
    Esegui(QStringLiteral(R"(
CREATE VIEW vTipiDocumentoContab AS
SELECT 11 AS FlTipoDocumento, 'Fattura acquisto' AS DsTipoDocumento, 1 AS FlFattura, 0 AS FlNotaCredito, 1 AS FlSegno,
       1 AS FlDifferita, 0 AS FlSplitPay, 0 AS FlStorno, 0 AS FlTrasformaIva
UNION ALL SELECT 12, 'Nota di credito acquisto', 0, 1, -1, 1, 0, 0, 0
UNION ALL SELECT 13, 'Nota di credito immediata', 0, 1, -1, 0, 0, 0, 0;
INSERT INTO MovContabili (KMovCon, KMovConT) VALUES (80, 800), (81, 810);
INSERT INTO MovIvaT VALUES (1, 800, 11), (2, 810, 13);
INSERT INTO MovIva VALUES (1, 1, '22'), (2, 1, '10'), (3, 2, '22');
UPDATE Scadenze SET KMovCon = 80 WHERE KScadenze IN (1, 2, 3);
UPDATE Scadenze SET KMovCon = 81, FlLibero01 = 1 WHERE KScadenze = 50;
)"));
    TXElencoTipiDocContab tipi(&Db);
    Modulo->SetTipiDocumento(&tipi);
    EXPECT_TRUE(Ripartisci(2));
    EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("La nota di credito n. <3> del 15/06/2024 non è coerente con la fattura "
                                                   "a cui è stata associata (un documento è ad Iva differita, l'altro no)")});
    EXPECT_EQ(Quote(), QStringLiteral("6|300|0|NC"));

    // Both deferred, the note's codes 22 and 4 against the invoice's 10 and 22: told apart (under
    // deferred VAT on purchases) by their first codes.
    Esegui(QStringLiteral("UPDATE MovIvaT SET FlTipoDocumento = 12 WHERE KRegIvaT = 2; INSERT INTO MovIva VALUES (4, 2, "
                          "'4'); UPDATE Scadenze SET NumRata = 5, FlLibero01 = 1 WHERE KScadenze = 50"));
    Configura("BCGE", "01", "FlIvaDifferitaAcquisti=1");
    Configura("BCGE", "02", "MaxVolumeAffari=1000000");
    EXPECT_TRUE(Ripartisci(2));
    EXPECT_EQ(Avvisi(), QStringList{QStringLiteral(
                            "La nota di credito n. <3> del 15/06/2024 è soggetta ad Iva differita e non può essere "
                            "associata alla fattura scelta in quanto ci sono differenze fra i codici Iva utilizzati per "
                            "i due documenti. Si raccomanda di compensare i due documenti")});
    EXPECT_EQ(Quote(), QStringLiteral("6|300|0|NC"));
    // The same codes: apportioned.
    Esegui(QStringLiteral("UPDATE MovIva SET IdIva = '10' WHERE KRegiva = 4; UPDATE Scadenze SET NumRata = 5 WHERE "
                          "KScadenze = 50"));
    EXPECT_TRUE(Ripartisci(2));
    EXPECT_TRUE(Avvisi().isEmpty());
    EXPECT_EQ(Quote(), QStringLiteral("1|100|1|A1\n2|100|1|A2\n3|100|1|A3"));
    Modulo->SetTipiDocumento(nullptr);
}

TEST(RipartizioneSQLServer, SaldiDelleRateComeTesto)
{
    EXPECT_EQ(TDMIBPCF::CondizioneSaldiRate(1, 2024, 7, 50, 2, 0),
              QStringLiteral("S.TipoScadenza = 1 AND S.Esercizio = 2024 AND S.Protocollo = 7 AND S.KScadenze <> 50"));
    EXPECT_EQ(TDMIBPCF::CondizioneSaldiRate(2, 2024, 9, 51, 3, 2),
              QStringLiteral("S.TipoScadenza = 2 AND S.Esercizio = 2024 AND S.Protocollo = 9 AND S.KScadenze <> 51 AND "
                             "S.NumRata = 2"));
}
} // namespace
