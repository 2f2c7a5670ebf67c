// The reclassified balance: the formula's reading as pure functions, the value of indices over the
// periods of a small company, and the print's work table from a selection.
#include "ditta_registri_minori.h"

#include "accounting/bilancio/formule_bilancio.h"
#include "data/campi.h"
#include "data/tabella.h"

#include <gtest/gtest.h>

namespace
{
using namespace Bilancio;

TEST(FormuleBilancio, CodiciTraParentesi)
{
    const struct {
        const char *formula;
        QStringList codici;
    } casi[] = {
        {"[A]+[B]", {"A", "B"}},
        {"]x[A]", {}},
        {"[A][B", {"A"}},
        {"", {}},
        {"[", {}},
        {"[1#RIC]/[RIC]*100", {"1#RIC", "RIC"}},
        {"[A]]x[B]", {"A"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CodiciFormula(QString::fromUtf8(c.formula)), c.codici) << c.formula;
}

TEST(FormuleBilancio, PeriodoDiOgniCodice)
{
    const struct {
        const char *codice;
        const char *voce;
        int indietro;
    } casi[] = {
        {"RIC", "RIC", 0}, {"1#RIC", "RIC", 1}, {"9#RIC", "RIC", 9}, {"12#RIC", "RIC", 2},
        {"0#A", "A", -1},  {"x#A", "A", -1},    {"#A", "A", -1},     {"2#A#B", "A#B", 2},
    };
    for (const auto &c : casi) {
        const TRiferimentoVoce r = AnalizzaCodice(QString::fromUtf8(c.codice));
        EXPECT_EQ(r.Voce, QString::fromUtf8(c.voce)) << c.codice;
        EXPECT_EQ(r.Indietro, c.indietro) << c.codice;
    }
}

TEST(FormuleBilancio, ConteggioDeiPeriodi)
{
    QList<int> chiesti;
    const auto conta = [&chiesti](int n) {
        chiesti << n;
        return std::max(std::min(n, 2), 1);
    };
    EXPECT_EQ(SostituisciConteggiPeriodi(QStringLiteral("[A]/@NP3"), conta), QStringLiteral("[A]/2 "));
    EXPECT_EQ(SostituisciConteggiPeriodi(QStringLiteral("@NP1*@NPx+1"), conta), QStringLiteral("1 *1 +1"));
    EXPECT_EQ(SostituisciConteggiPeriodi(QStringLiteral("@@@"), conta), QStringLiteral("1 "));
    EXPECT_EQ(SostituisciConteggiPeriodi(QStringLiteral("@@@@@NP5"), conta), QStringLiteral("1 2 "));
    EXPECT_EQ(SostituisciConteggiPeriodi(QStringLiteral("[A]"), conta), QStringLiteral("[A]"));
    EXPECT_EQ(chiesti, (QList<int>{3, 1, 1, 1, 1, 5}));
}

struct Bilancio : ::testing::Test {
    DittaRegistriMinori D;
};

TEST_F(Bilancio, ListaCodiciNonAssegnata)
{
    EXPECT_FALSE(D.Abi->LeggiCodiciFormula(QStringLiteral("[A]"), nullptr));
    EXPECT_EQ(D.Avvisi(), QStringList{QStringLiteral("Struttura codici non inizializzata")});
    QStringList codici{QStringLiteral("vecchio")};
    EXPECT_TRUE(D.Abi->LeggiCodiciFormula(QStringLiteral("[A]+[B]"), &codici));
    EXPECT_EQ(codici, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(Bilancio, ValoreDegliIndici)
{
    const struct {
        const char *periodo;
        int tipo;
        const char *indice;
        double atteso;
    } casi[] = {
        {"25T1", 0, "SOMMA", 1750},
        {"25T1", 1, "SOMMA", 1820},
        {"25T1", 2, "SOMMA", 1550},
        {"25T1", 3, "SOMMA", 0},
        // The previous quarter over the quarter asked.
        {"25T1", 0, "CRESC", 0.8},
        {"25T1", 1, "CRESC", 1010.0 / 1300.0},
        {"25T1", 0, "DUE", 800},
        // Only one quarter before the second one.
        {"24T2", 0, "DUE", 0},
        // Three quarters start on or before the first of 2025.
        {"25T1", 0, "MEDIA", (1250.0 + 1000.0 + 800.0) / 3.0},
        {"24T4", 0, "MEDIA", (1000.0 + 800.0) / 3.0},
        {"25T1", 0, "DIV0", 0},
        {"25T1", 0, "ROTTO", 0},
        {"25T1", 0, "CHIUSA", 0},
        {"25T1", 0, "APERTA", 0},
        {"25T1", 0, "NESSUNO", 0},
        // A code without a period count before "#" keeps the period of the code before it.
        {"25T1", 0, "ZERO", 0},
        {"25T1", 0, "TIENI", 1750},
        {"25T1", 0, "CONTA", 1},
        // An unknown period: the years, up to the first of the working year.
        {"ALTRO", 0, "CONTA9", 2},
        {"25T1", 0, "CONTA9", 5},
    };
    for (const auto &c : casi)
        EXPECT_NEAR(D.Abi->CalcolaValoreIndice(QStringLiteral("CEE"), QString::fromUtf8(c.periodo), c.tipo,
                                               QString::fromUtf8(c.indice)),
                    c.atteso, 1e-9)
            << c.periodo << " " << c.tipo << " " << c.indice;
    // No period of the kind before the first of 2023: still one.
    UtenteCorrente().Data = EncodeDate(2023, 6, 1);
    EXPECT_EQ(D.Abi->CalcolaValoreIndice(QStringLiteral("CEE"), QStringLiteral("ALTRO"), 0, QStringLiteral("CONTA9")), 1);
    EXPECT_TRUE(D.Avvisi().isEmpty());
}

struct StampaBilancio : Bilancio {
    std::unique_ptr<TXQuery> Selezione, Pars;
    void Prepara(int tipoST, const QString &pars, const QString &righe)
    {
        D.Esegui(QStringLiteral("DELETE FROM SelezioneProva;") + righe);
        Selezione = D.Query(QStringLiteral("SELECT * FROM SelezioneProva ORDER BY Riga"));
        Pars = D.Query(pars);
        Esito = D.Abi->PreparaStampaBilancio(tipoST, Selezione.get(), Pars.get());
    }
    QStringList Lavoro()
    {
        return DittaRegistriMinori::Righe(D.Locale, QStringLiteral("SELECT IdVoce, DsVoce, NumOrdine, Dare, Avere, Saldo, "
                                                                   "DareP, AvereP, SaldoP FROM t_StBilancioRicl ORDER BY "
                                                                   "NumOrdine"));
    }
    bool Esito = false;
};

TEST_F(StampaBilancio, ConfrontoTraDuePeriodi)
{
    Prepara(0,
            QStringLiteral("SELECT 'CEE' AS IdModello, '25T1' AS IdPeriodo, 0 AS FlTipoBil, '24T4' AS IdPeriodoR, "
                           "1 AS FlTipoBilR"),
            QStringLiteral(
                "INSERT INTO SelezioneProva VALUES "
                "(1, 'CEE', 'RIC', 'Ricavi', 10, '25T1', 0, 100.004, 0, 100.004, 1, 1, 1, 2, 2, 2),"
                "(2, 'CEE', 'RIC', 'Ricavi', 10, '25T1', 0, 50.003, 0.001, 50.003, 1, 1, 1, 2, 2, 2),"
                "(3, 'CEE', 'RIC', 'Ricavi', 10, '24T4', 1, 9, 9, 9, 30.504, 0, 30.504, 7, 7, 7),"
                "(4, 'CEE', 'COS', 'Costi', 20, '25T1', 0, 10.126, 0, -10.126, 1, 1, 1, 2, 2, 2),"
                "(5, 'CEE', 'OLD', 'Voce dismessa', 30, '25T1', 0, 5, 5, 5, 5, 5, 5, 5, 5, 5),"
                "(6, 'CEE', 'XXX', 'Voce ignota', 35, '25T1', 0, 5, 5, 5, 5, 5, 5, 5, 5, 5),"
                "(7, 'CEE', 'MOL', 'Margine', 40, '24T4', 1, 9, 9, 9, 1.234, 0, 1.234, 7, 7, 7),"
                "(8, 'CEE', 'MOL', 'Margine', 40, '25T1', 0, 3.333, 0, 3.333, 1, 1, 1, 2, 2, 2);"));
    ASSERT_TRUE(Esito);
    // Two rows of an item add up rounded to the model's decimals (the reference row too, added to the
    // row the current period made); a first row alone is kept as read; items out of use or outside
    // the model are left out.
    EXPECT_EQ(Lavoro(), (QStringList{QStringLiteral("RIC Ricavi 10 150.01 0 150.01 30.5 0 30.5"),
                                     QStringLiteral("COS Costi 20 10.126 0 -10.126 0 0 0"),
                                     QStringLiteral("MOL Margine 40 3.33 0 3.33 1.234 0 1.234")}));
    EXPECT_TRUE(D.Avvisi().isEmpty());
}

TEST_F(StampaBilancio, PeriodoSoloEModelloSenzaDecimali)
{
    Prepara(1, QStringLiteral("SELECT 'M0' AS IdModello, '25T1' AS IdPeriodo, 2 AS FlTipoVal, '24T4' AS IdPeriodoR"),
            QStringLiteral("INSERT INTO SelezioneProva VALUES "
                           "(1, 'M0', 'RIC', 'Ricavi', 10, '25T1', 0, 1, 1, 1, 1, 1, 1, 10.4, 0, 10.4),"
                           "(2, 'M0', 'RIC', 'Ricavi', 10, '25T1', 0, 1, 1, 1, 1, 1, 1, 0.4, 0, 0.4),"
                           "(3, 'M0', 'RIC', 'Ricavi', 10, '24T4', 1, 1, 1, 1, 1, 1, 1, 7, 7, 7);"));
    ASSERT_TRUE(Esito);
    // No reference period in a single-period print: its rows add nothing.
    EXPECT_EQ(Lavoro(), QStringList{QStringLiteral("RIC Ricavi 10 11 0 11 0 0 0")});

    // The work table is emptied by the next print; a selection without items fails.
    Prepara(1, QStringLiteral("SELECT 'M0' AS IdModello, 0 AS FlTipoVal"), QString());
    ASSERT_TRUE(Esito);
    EXPECT_TRUE(Lavoro().isEmpty());
    Pars = D.Query(QStringLiteral("SELECT 'M0' AS IdModello"));
    Selezione = D.Query(QStringLiteral("SELECT 'RIC' AS Voce, 0 AS IndPer"));
    EXPECT_FALSE(D.Abi->PreparaStampaBilancio(1, Selezione.get(), Pars.get()));
    EXPECT_FALSE(D.Abi->PreparaStampaBilancio(1, nullptr, Pars.get()));
}
} // namespace
