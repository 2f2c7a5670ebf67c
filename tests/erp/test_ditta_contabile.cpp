// The accounting company of the postings: it opens, the purchasing module reads it, and the entry
// checker tells a sound entry from a broken one.
#include "erp/support/ditta_contabile_erp.h"

#include "data/dataset.h"
#include "data/lookup_table.h"
#include "erp/purchasing/dmis_acq.h"

namespace
{
// Adds the purchasing module to the accounting company; Db comes from the base, so it already
// exists when the constructor hands it to the module.
struct DittaContabileAcq : DittaContabileErp {
    std::unique_ptr<TDMISAcq> Modulo;
    DittaContabileAcq()
    {
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // The base, and Db with it, is destroyed after this body, so the module goes while its
    // database is still there.
    ~DittaContabileAcq() override { Modulo.reset(); }

    // An entry of a 100 + 22 purchase from F001 with its VAT head and row.
    void RegistrazioneSana()
    {
        // The entry balances: Dare 22 + 100 equals Avere 122, in both sets of amounts. The rows
        // are numbered in steps of 1024 and the VAT head repeats the 100 and 22 of its single row.
        // Each of these equalities is broken by a case further down, so a changed figure here must
        // keep them all.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo, DataMovimento, IdCausale) VALUES
    (1, 2025, 1, '2025-03-10 00:00:00', 'FA');
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, IdContoTp, IdConto, Dare, Avere,
                          DareDivisa, AvereDivisa, IdDivisa) VALUES
    (1, 1, 2025, 1, 1024, 'FO', 'F001', 0, 122, 0, 122, 'EUR'),
    (2, 1, 2025, 1, 2048, 'SC', '0201', 22, 0, 22, 0, 'EUR'),
    (3, 1, 2025, 1, 3072, 'SC', '0501', 100, 0, 100, 0, 'EUR');
INSERT INTO MovIvaT (KRegIvaT, KMovConT, Anno, TipoRegistro, NumRegistro, NRegistrazione, Imponibile, Imposta,
                     ImponibileDiv, ImpostaDiv) VALUES (1, 1, 2025, 4, 1, 1, 100, 22, 100, 22);
INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, IdIva, Imponibile, Imposta,
                    ImponibileDiv, ImpostaDiv) VALUES (1, 1, 2025, 4, 1, 1, '22', 100, 22, 100, 22);
)SQL"));
    }
};
}  // namespace

TEST_F(DittaContabileAcq, IlModuloLeggeLaDitta)
{
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProtContabili WHERE Esercizio IN (2024, 2025)")).toInt(), 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Divise WHERE IdDivisa IN ('EUR', 'USD')")).toInt(), 2);
    // Every series starts with its counters of the purchase, EU and receipts registers at zero.
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(NumUltFatturaA + NumUltFattureF + NUltFTRegistroV + NumUltCorr) "
                                    "FROM ProtIva WHERE Anno IN (2024, 2025)"))
                  .toInt(),
              0);
    // The fixed accounts: the company's, and the EU causals' own.
    EXPECT_EQ(LeggiContoFisso(QStringLiteral("IdIvaAcquisti")), QStringLiteral("0201"));
    EXPECT_EQ(LeggiContoFisso(QStringLiteral("IdIvaAcquistiC"), QStringLiteral("FE")), QStringLiteral("0206"));
    // A fixed account that the causal does not have reads as an empty string, so callers can test
    // for it.
    EXPECT_EQ(LeggiContoFisso(QStringLiteral("IdIvaAcquistiC"), QStringLiteral("FA")), QString());
    EXPECT_EQ(LeggiContoFisso(QStringLiteral("IdRiscontiA"), QStringLiteral("FA")), QStringLiteral("0801"));
    // The head is inserted before the lookup table is opened, so that key 960 is there to be
    // found.
    Esegui(QStringLiteral("INSERT INTO FattureForTeste (KFattForT, Anno, Serie, Numero, IdCausale, IdFornitore) "
                          "VALUES (960, 2025, 1, 7, 'FA', 'F001')"));
    TXlkTable *lk = Modulo->Datasets().Lookup(QStringLiteral("lkFattureForTeste"));
    // An assertion that stops the test, since the next lines dereference the pointer.
    ASSERT_NE(lk, nullptr);
    lk->Open();
    EXPECT_EQ(lk->Lookup(QStringLiteral("KFattForT"), 960, QStringLiteral("IdFornitore")).toString(),
              QStringLiteral("F001"));

    TXlkTable conti;
    conti.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    conti.SetTableName(QStringLiteral("PianoConti"));
    // The account type counts as well as the code: 0501 is accepted under SC and refused under FO.
    EXPECT_TRUE(Modulo->ContoValido(&conti, nullptr, QStringLiteral("FO"), QStringLiteral("F001"), 2));
    EXPECT_FALSE(Modulo->ContoValido(&conti, nullptr, QStringLiteral("FO"), QStringLiteral("F003"), 2));
    EXPECT_FALSE(Modulo->ContoValido(&conti, nullptr, QStringLiteral("SC"), QStringLiteral("0901"), 2));
    EXPECT_TRUE(Modulo->ContoValido(&conti, nullptr, QStringLiteral("SC"), QStringLiteral("0501"), 2));
    EXPECT_FALSE(Modulo->ContoValido(&conti, nullptr, QStringLiteral("FO"), QStringLiteral("0501"), 2));
}

TEST_F(DittaContabileAcq, IlControlloDistingueLeRegistrazioniRotte)
{
    // Each case pairs one statement that damages the sound entry with the exact text the checker
    // must return; two empty strings mean no damage and no error.
    struct Caso {
        const char *guasto;
        const char *atteso;
    };
    // With Dare at 99 the debit side is 22 + 99 = 121 against 122. The third row must be numbered
    // 3 x 1024 = 3072, so 4096 is reported. A VAT head at 21 no longer matches its row's 22, and a
    // row at 90 no longer matches the head's 100.
    const Caso casi[] = {
        {"", ""},
        {"UPDATE MovContabili SET Dare = 99 WHERE KMovCon = 3", "dare e avere diversi"},
        {"UPDATE MovContabili SET DareDivisa = 99 WHERE KMovCon = 3", "dare e avere in divisa diversi"},
        {"UPDATE MovContabili SET NumOrdine = 4096 WHERE KMovCon = 3", "NumOrdine 4096 invece di 3072"},
        {"UPDATE MovIvaT SET Imposta = 21 WHERE KRegIvaT = 1", "testata Iva 1 diversa dalle sue righe"},
        {"UPDATE MovIva SET ImponibileDiv = 90 WHERE KRegiva = 1", "testata Iva 1 diversa dalle sue righe"},
        {"DELETE FROM MovContabili", "registrazione senza righe"},
    };
    for (const Caso &c : casi) {
        // All four tables are emptied first, because the sound entry is inserted again with the
        // same keys and must not carry the previous case's damage.
        Esegui(QStringLiteral("DELETE FROM MovContabiliT; DELETE FROM MovContabili; DELETE FROM MovIvaT; DELETE FROM MovIva;"));
        RegistrazioneSana();
        if (*c.guasto)
            Esegui(QLatin1String(c.guasto));
        const QStringList errori = ControllaRegistrazioneErp(Db, 1);
        // The errors are joined before comparing, so a second, unexpected message fails the case
        // too.
        EXPECT_EQ(errori.join(QLatin1Char('|')), QLatin1String(c.atteso)) << c.guasto;
    }
}
