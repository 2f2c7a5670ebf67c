// The fixed-assets module's sale computation and deferred tax revaluations on a small company: the
// deferral window over the fiscal years, the revaluations deferred by kind and kind of
// calculation, the value at disposal and the rows of a sale or disposal.
#include "ditta_cespiti.h"

#include <gtest/gtest.h>

namespace
{
const QStringList RivalutazioneBeni{
    QStringLiteral("IdCausaleRivBeniOrigine=RVO"),       QStringLiteral("IdCausaleRivBeniIncFondo=RIF"),
    QStringLiteral("IdCausaleRivBeniDecFondo=RDF"),      QStringLiteral("IdCausaleRivBeniOrigineStorno=RVOS"),
    QStringLiteral("IdCausaleRivBeniIncFondoStorno=RIFS"), QStringLiteral("IdCausaleRivBeniDecFondoStorno=RDFS")};

QString Righe(const std::vector<TDatiVenScheda> &v)
{
    QStringList r;
    for (const TDatiVenScheda &d : v)
        r << QStringLiteral("%1 %2 %3").arg(d.IdCausale).arg(d.Importo).arg(d.ImportoC);
    return r.join(QStringLiteral(" | "));
}

TEST(CespitiRivalutazioni, FinestraDelDifferimento)
{
    DittaCespiti d;
    struct Caso {
        int mov, diff, elab;
        bool esito;
    };
    const Caso casi[] = {
        {2022, 0, 2022, false}, {2022, 1, 2022, true},  {2022, 1, 2023, false}, {2022, 4, 2025, true},
        {2022, 4, 2026, false}, {2022, -3, 2022, false},
        // A chain of years that ends before the year processed, or a year that does not exist.
        {2025, 5, 2030, true},  {2019, 3, 2024, true},  {2022, 32767, 2030, true},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(d.Ces->RivalutazioniFiscali_ControllaEsercizio(c.mov, c.diff, c.elab), c.esito)
            << c.mov << " " << c.diff << " " << c.elab;
}

TEST(CespitiRivalutazioni, SenzaGestioneNienteDifferito)
{
    DittaCespiti d;
    d.Scheda(1);
    ASSERT_TRUE(d.Movimento(false, 1, 2022, QStringLiteral("ACQ"), 1000));
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("RVO"), 500));
    EXPECT_FALSE(d.Ces->RivalutazioneBeniAttiva());
    EXPECT_FALSE(d.Ces->RivalutazioneImmobiliAttiva());
    TXRivalutazioniSchede m{{7, TXTotaliCespiti{1}}};
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, 2024, 2, m), 0);
    // The caller's map is left as it was.
    EXPECT_EQ(m.size(), 1u);
    EXPECT_DOUBLE_EQ(d.Ces->CalcoloValoreCessione(1, 2022, 2024, 0), 1500);
    // Its causals switch the handling on with the default deferrals; a deferral of 0 off again.
    d.Bces(RivalutazioneBeni);
    EXPECT_TRUE(d.Ces->RivalutazioneBeniAttiva());
    d.Bces({QStringLiteral("NumEserciziDiffRivBeniCess=0")});
    EXPECT_FALSE(d.Ces->RivalutazioneBeniAttiva());
    d.Bces({QStringLiteral("NumEserciziDiffRivBeniCess=4"), QStringLiteral("NumEserciziDiffRivBeniAmm=0")});
    EXPECT_FALSE(d.Ces->RivalutazioneBeniAttiva());
}

TEST(CespitiRivalutazioni, RivalutazioneBeniDifferitaPerEsercizi)
{
    DittaCespiti d;
    d.Bces(RivalutazioneBeni);
    d.Scheda(1);
    d.Scheda(2, QStringLiteral("FlStato, DataCessione|1, '2024-06-30 00:00:00'"));
    for (int s : {1, 2}) {
        ASSERT_TRUE(d.Movimento(false, s, 2022, QStringLiteral("ACQ"), 1000));
        ASSERT_TRUE(d.Movimento(false, s, 2022, QStringLiteral("RVO"), 500));
    }
    const auto differito = [&](int esercizio, int tipo, int scheda) {
        TXRivalutazioniSchede m;
        d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, esercizio, tipo, m);
        const auto it = m.find(scheda);
        return it == m.end() ? QString() : QStringLiteral("%1 %2 %3").arg(it->second[10]).arg(it->second[11]).arg(it->second[13]);
    };
    // For the value at disposal four years: the year made and the next three.
    for (int anno : {2022, 2023, 2024, 2025})
        EXPECT_EQ(differito(anno, 2, 1), QStringLiteral("500 500 500")) << anno;
    EXPECT_EQ(differito(2026, 2, 1), QString());
    // No deferral limit: in and after the year made.
    EXPECT_EQ(differito(2026, 3, 1), QStringLiteral("500 500 500"));
    // For depreciation one year; after it a row still counts up to the year the asset ceased.
    EXPECT_EQ(differito(2022, 1, 1), QStringLiteral("500 500 500"));
    EXPECT_EQ(differito(2023, 1, 1), QString());
    EXPECT_EQ(differito(2024, 1, 2), QStringLiteral("500 500 500"));
    EXPECT_EQ(differito(2025, 1, 2), QString());
    // Another kind of calculation defers nothing.
    EXPECT_EQ(differito(2022, 7, 1), QString());

    // The card's own range and the totals in an array.
    TXTotaliCespiti t{};
    EXPECT_DOUBLE_EQ(d.Ces->RivalutazioniFiscali_ElaboraTotaliScheda(1, 0, 2025, 0, 2025, 2, t), 0);
    EXPECT_DOUBLE_EQ(t[10], 500);
    EXPECT_DOUBLE_EQ(d.Ces->RivalutazioniFiscali_ElaboraMovimentiScheda(1, 0, 2025, 0, 2025, 2), 500);
    EXPECT_DOUBLE_EQ(d.Ces->RivalutazioniFiscali_ElaboraMovimentiScheda(1, 0, 2025, 0, 2026, 2), 0);
    // One movement alone; movement years before the revaluation.
    TXRivalutazioniSchede m;
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 2, 2025, 2, m), 1);
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 2021, 0, 2025, 2, m), 0);
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(2, 0, 0, 0, 0, 2025, 2, m), 1);
    EXPECT_EQ(m.begin()->first, 2);
    // The value at disposal without what is still deferred.
    EXPECT_DOUBLE_EQ(d.Ces->CalcoloValoreCessione(1, 2022, 2025, 0), 1000);
    EXPECT_DOUBLE_EQ(d.Ces->CalcoloValoreCessione(1, 2022, 2026, 0), 1500);
    EXPECT_DOUBLE_EQ(d.Ces->CalcoloValoreCessione(1, 2022, 2025, 1), 1000);
}

TEST(CespitiRivalutazioni, ImmobiliSoloDelTipoImmobiliare)
{
    DittaCespiti d;
    d.Bces({QStringLiteral("FlRifNormativo=1"), QStringLiteral("FlTipoGestioneRivImm=1")});
    ASSERT_TRUE(d.Ces->RivalutazioneImmobiliAttiva());
    d.Scheda(1);
    d.Scheda(2);
    ASSERT_TRUE(d.Movimento(false, 1, 2022, QStringLiteral("RIM"), 800, 0, 0, 1));
    ASSERT_TRUE(d.Movimento(false, 2, 2022, QStringLiteral("RIM"), 800, 0, 0, 0));
    TXRivalutazioniSchede m;
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, 2027, 2, m), 1);
    EXPECT_DOUBLE_EQ(m[1][10], 800);
    // Five years for depreciation (2022 to 2026); for the value at disposal six, and the years
    // end before the sixth, which counts as inside.
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, 2026, 1, m), 1);
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, 2027, 1, m), 0);
    d.Esegui(QStringLiteral("INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, EsercizioPrec, EsercizioSucc) VALUES "
                            "(2027, '2027-01-01 00:00:00', '2027-12-31 00:00:00', 2026, 2028), "
                            "(2028, '2028-01-01 00:00:00', '2028-12-31 00:00:00', 2027, 0);"
                            "UPDATE ProtContabili SET EsercizioSucc = 2027 WHERE Esercizio = 2026;"));
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, 2027, 2, m), 1);
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, 2027, 1, m), 0);
    EXPECT_EQ(d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 0, 0, 2028, 2, m), 0);
}

// A card bought for 1000 in 2022, depreciated 600 ordinary and 400 anticipated: nothing left.
void SchedaAmmortizzata(DittaCespiti &d, int scheda)
{
    d.Scheda(scheda);
    ASSERT_TRUE(d.Movimento(false, scheda, 2022, QStringLiteral("ACQ"), 1000));
    ASSERT_TRUE(d.Movimento(false, scheda, 2023, QStringLiteral("AO"), 600));
    ASSERT_TRUE(d.Movimento(false, scheda, 2023, QStringLiteral("AA"), 400));
}

TEST(CespitiVendita, VenditaDiUnCespiteCompletamenteAmmortizzato)
{
    DittaCespiti d;
    SchedaAmmortizzata(d, 1);
    std::vector<TDatiVenScheda> v;
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 2, false, 1000, 0, 100, v), 3);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 600 0 | FAS 400 0 | PLU 100 0"));
    // Disposal: the disposal's fund causals, no proceeds, nothing to gain or lose.
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 6, false, 1000, 0, 0, v), 2);
    EXPECT_EQ(Righe(v), QStringLiteral("FOD 600 0 | FAD 400 0"));
    // Half of the value sold: half the funds, the proceeds against half the residual.
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 2, true, 500, 0, 50, v), 3);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 300 0 | FAS 200 0 | PLU 50 0"));
    // A sale value of 0 takes no share of the funds.
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 2, true, 0, 0, 80, v), 1);
    EXPECT_EQ(Righe(v), QStringLiteral("PLU 80 0"));
    // Another class: the fund rows keep the causals the caller put there.
    v = {{QStringLiteral("C1")}, {QStringLiteral("C2")}};
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 4, false, 1000, 0, 0, v), 2);
    EXPECT_EQ(Righe(v), QStringLiteral("C1 600 0 | C2 400 0"));
}

TEST(CespitiVendita, PerditaFiscaleConPlusvalenzaCivile)
{
    DittaCespiti d;
    d.Bces({QStringLiteral("FlTipoAmmortamento=2")});
    d.Scheda(1);
    ASSERT_TRUE(d.Movimento(false, 1, 2022, QStringLiteral("ACQ"), 1000, 1000));
    ASSERT_TRUE(d.Movimento(false, 1, 2023, QStringLiteral("AO"), 300, 500));
    std::vector<TDatiVenScheda> v(12);
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 2, false, 1000, 1000, 600, v), 3);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 300 500 | MIN 100 0 | PLU 0 100"));
    // Below both residuals: a loss on both sides in one row.
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 2, false, 1000, 1000, 450, v), 2);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 300 500 | MIN 250 50"));
    // A fiscal gain with a civil loss, on a card depreciated more for tax.
    d.Scheda(2);
    ASSERT_TRUE(d.Movimento(false, 2, 2022, QStringLiteral("ACQ"), 1000, 1000));
    ASSERT_TRUE(d.Movimento(false, 2, 2023, QStringLiteral("AO"), 500, 300));
    EXPECT_EQ(d.Ces->CalcoloVendita(2, 2022, 2024, 2, false, 1000, 1000, 600, v), 3);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 500 300 | PLU 100 0 | MIN 0 100"));
    // Without civil depreciation kept apart the civil amounts are 0.
    d.Bces({QStringLiteral("FlTipoAmmortamento=1")});
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 2, false, 1000, 1000, 600, v), 2);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 300 0 | MIN 100 0"));
}

TEST(CespitiVendita, RivalutazioneDifferitaStornataEIperammortamento)
{
    DittaCespiti d;
    d.Bces(RivalutazioneBeni + QStringList{QStringLiteral("IdCausaleAmmSuper=SUP"), QStringLiteral("IdCausaleAmmSuperS=SUPS")});
    d.Esegui(CausaleCespiti("SUP", 3, 1, {{5, 1}, {14, -1}}));
    d.Scheda(1);
    ASSERT_TRUE(d.Movimento(false, 1, 2022, QStringLiteral("ACQ"), 1000));
    ASSERT_TRUE(d.Movimento(false, 1, 2022, QStringLiteral("AO"), 200));
    ASSERT_TRUE(d.Movimento(false, 1, 2023, QStringLiteral("SUP"), 50));
    ASSERT_TRUE(d.Movimento(false, 1, 2022, QStringLiteral("RVO"), 300));
    std::vector<TDatiVenScheda> v;
    // Residual 1000 - 250 + 300; the deferred revaluation (300) comes out of value and residual.
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2024, 2, false, 1300, 0, 900, v), 4);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 200 0 | SUPS 50 0 | PLU 150 0 | RVOS 300 0"));
    // Once no longer deferred it stays in the value.
    EXPECT_EQ(d.Ces->CalcoloVendita(1, 2022, 2026, 2, false, 1300, 0, 900, v), 3);
    EXPECT_EQ(Righe(v), QStringLiteral("FOS 200 0 | SUPS 50 0 | MIN 150 0"));
}
} // namespace
