// The fixed-assets module on a small company: a movement posted and reversed into the yearly
// totals and the card, the sums over years, the state of a card in a year, the asset book, and the
// checks made before a movement.
#include "ditta_cespiti.h"

#include "accounting/registra_contabilita.h"

#include <gtest/gtest.h>

namespace
{
// Each total moves by amount times factor, and FlTipoTotali decides whether the civil column
// follows. All the movements of one year share one totals row, which is why the second check can
// expect a single row for 2024 after three causals.
TEST(Cespiti, FattoriTipoTotaliEImportoCivile)
{
    DittaCespiti d;
    d.Scheda(1);
    // Fiscal only, factor -1: the fiscal total goes down, the civil one stays; the reversal
    // brings it back.
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("FIS3"), 100, 70));
    // 100 times the factor -1 gives -100. The civil amount of 70 is passed so that a wrongly moved
    // Totale03C would show up as -70 and not as 0.
    EXPECT_EQ(d.Totale(1, 2024, QStringLiteral("Totale03")), -100);
    EXPECT_EQ(d.Totale(1, 2024, QStringLiteral("Totale03C")), 0);
    ASSERT_TRUE(d.Storna(1));
    EXPECT_EQ(d.Totale(1, 2024, QStringLiteral("Totale03")), 0);

    // A purchase without a civil amount moves the civil totals by the fiscal one; a depreciation
    // without one moves them by 0.
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("ACQ"), 1000, 0));
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("AO"), 200, 0));
    // The purchase brings totals 01 and 14 to 1000 on both sides, its missing civil amount being
    // taken as 1000. The depreciation then takes 200 from the fiscal residual, 1000 - 200 = 800,
    // and nothing from the civil one, which stays at 1000.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT Totale01, Totale01C, Totale05, Totale05C, Totale14, Totale14C FROM "
                                     "TotaliCespiti WHERE IdScheda = 1")),
              QStringList{QStringLiteral("1000 1000 200 0 800 1000")});
    // With its own civil amount the purchase moves the civil totals by it.
    ASSERT_TRUE(d.Movimento(false, 1, 2025, QStringLiteral("ACQ"), 50, 40));
    EXPECT_EQ(d.Totale(1, 2025, QStringLiteral("Totale01C")), 40);
    // Every factor 0: a totals row all zeros, nothing else.
    ASSERT_TRUE(d.Movimento(false, 1, 2026, QStringLiteral("ZERO"), 10, 10));
    EXPECT_EQ(d.Totale(1, 2026, QStringLiteral("Totale01")), 0);
    EXPECT_TRUE(d.Avvisi().isEmpty()) << d.Avvisi().join(QLatin1Char('\n')).toStdString();
}

// A purchase writes the start of depreciation and the supplier on the card, a sale or disposal
// writes the state and the date of leaving, and a reversal takes back what its own movement wrote.
TEST(Cespiti, DataInizioECessioneImpostateEAnnullate)
{
    DittaCespiti d;
    d.Scheda(1);
    d.Scheda(2);
    ASSERT_TRUE(d.Movimento(false, 1, 2023, QStringLiteral("ACQ"), 1000, 0, GiornoCes(2023, 3, 1)));
    // FO and 00000007 are the account that Movimento puts on every row; the purchase copies it to
    // the card as the supplier.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT DataInizioAmm, IdFornitoreTp, IdFornitore FROM SchedeCespiti WHERE IdScheda = 1")),
              QStringList{QStringLiteral("2023-03-01 00:00:00 FO 00000007")});
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("VEN"), 600, 0, GiornoCes(2024, 9, 1)));
    ASSERT_TRUE(d.Movimento(false, 2, 2024, QStringLiteral("DIS"), 0, 0, GiornoCes(2024, 10, 1)));
    // The sale gives state 1 and the disposal state 2, each with the movement's own date. The
    // disposal goes through with an amount of 0.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT IdScheda, FlStato, DataCessione FROM SchedeCespiti ORDER BY 1")),
              (QStringList{QStringLiteral("1 1 2024-09-01 00:00:00"), QStringLiteral("2 2 2024-10-01 00:00:00")}));
    // Key 2 is the sale and key 1 the purchase, undone from the latest backwards. The disposal of
    // card 2, key 3, stays posted.
    ASSERT_TRUE(d.Storna(2));
    ASSERT_TRUE(d.Storna(1));
    // The zero date is written as no date.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT FlStato, DataCessione, DataInizioAmm, IdFornitore FROM SchedeCespiti WHERE "
                                     "IdScheda = 1")),
              QStringList{QStringLiteral("0   ")});
}

// Follows the two fields a depreciation keeps on the card: the last depreciated year and the count
// of anticipated years. The keys matter for the reversals: the loop gives card 1 the odd ones 1,
// 3, 5 and card 2 the even ones 2, 4, 6; the movement of 2025 is 7 and the reduced one 8.
TEST(Cespiti, AmmortamentoAnticipatoEStorni)
{
    DittaCespiti d;
    d.Scheda(1, QStringLiteral("FlTipoAmm, DataInizioAmm|1, '2022-01-10 00:00:00'"));
    d.Scheda(2, QStringLiteral("FlTipoAmm, FlBeneUsato, DataInizioAmm|1, 1, '2022-01-10 00:00:00'"));
    // A new asset counts three years of anticipated depreciation, a second-hand one one year.
    for (int anno : {2022, 2023, 2024}) {
        ASSERT_TRUE(d.Movimento(false, 1, anno, QStringLiteral("AO"), 100));
        ASSERT_TRUE(d.Movimento(false, 2, anno, QStringLiteral("AO"), 100));
    }
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("NumEserciziAnt")), QStringLiteral("3"));
    EXPECT_EQ(d.CampoScheda(2, QStringLiteral("NumEserciziAnt")), QStringLiteral("1"));
    ASSERT_TRUE(d.Movimento(false, 1, 2025, QStringLiteral("AO"), 100));
    // The fourth year moves the last depreciated year on to 2025, but the count has reached its
    // limit of three and stays there.
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("NumEserciziAnt")), QStringLiteral("3"));
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("EsercizioAmmFis")), QStringLiteral("2025"));
    // Both cards are at their limit, 3 of 3 and 1 of 1, so a further anticipated depreciation must
    // be refused by an exception. ADD_FAILURE is reached only when nothing is thrown.
    for (int scheda : {1, 2}) {
        try {
            d.Ces->ControllaCausaleMovimentoCespite(QStringLiteral("AA"), scheda, GiornoCes(2025, 12, 31));
            ADD_FAILURE() << scheda;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Ammortamento anticipato gia' eseguito completamente"));
        }
    }
    // Reversing the last year's depreciation gives back the year before, which has depreciation.
    ASSERT_TRUE(d.Storna(7));
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("EsercizioAmmFis")), QStringLiteral("2024"));
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("NumEserciziAnt")), QStringLiteral("2"));
    // A reduced depreciation beside the ordinary one in 2024: reversing one of them leaves 2024
    // the last year, since the year still has depreciation.
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("AR"), 30));
    ASSERT_TRUE(d.Storna(8));
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("EsercizioAmmFis")), QStringLiteral("2024"));
    EXPECT_TRUE(d.Avvisi().isEmpty()) << d.Avvisi().join(QLatin1Char('\n')).toStdString();
}

// With no earlier depreciation to fall back on, the reversal brings the last year to 0. The
// purchase of the same year does not count as depreciation and keeps its totals: the residual goes
// 1000, 900 and back to 1000.
TEST(Cespiti, StornoDellUnicoAmmortamento)
{
    DittaCespiti d;
    d.Scheda(1);
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("ACQ"), 1000));
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("AO"), 100));
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("EsercizioAmmFis")), QStringLiteral("2024"));
    ASSERT_TRUE(d.Storna(2));
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("EsercizioAmmFis")), QStringLiteral("0"));
    EXPECT_EQ(d.CampoScheda(1, QStringLiteral("NumEserciziAnt")), QStringLiteral("0"));
    EXPECT_EQ(d.Totale(1, 2024, QStringLiteral("Totale05")), 0);
    EXPECT_EQ(d.Totale(1, 2024, QStringLiteral("Totale14")), 1000);
}

TEST(Cespiti, MovimentoSenzaCausaleOSchedaAvvisaENonScriveNulla)
{
    DittaCespiti d;
    d.Scheda(1);
    // The three refusals are a code that does not exist, an empty code and a card that does not
    // exist. Each returns false and leaves one warning, in this order.
    EXPECT_FALSE(d.Movimento(false, 1, 2024, QStringLiteral("XX"), 10));
    EXPECT_FALSE(d.Movimento(false, 1, 2024, QString(), 10));
    EXPECT_FALSE(d.Movimento(false, 99, 2024, QStringLiteral("ACQ"), 10));
    EXPECT_EQ(d.Avvisi(), (QStringList{QStringLiteral("Causale movimento <XX> non trovata!"),
                                       QStringLiteral("Causale movimento <> non trovata!"),
                                       QStringLiteral("Errore in lettura scheda <99>")}));
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM TotaliCespiti")).toInt(), 0);
    // A refusal must not leave either table in the middle of an insert or an edit, or the next
    // posting would start from a half-written row.
    EXPECT_EQ(d.Totali->State(), dsBrowse);
    EXPECT_EQ(d.Schede->State(), dsBrowse);
    // Amounts left NULL in the caller's row move nothing.
    d.Mov->Append();
    d.Mov->FieldByName(QStringLiteral("IdScheda"))->SetAsInteger(1);
    d.Mov->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2024);
    d.Mov->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("ACQ"));
    ASSERT_TRUE(d.Ces->AggiornaTotaliSchede(false, d.Mov.get(), d.Causali.get(), d.Totali.get(), d.Schede.get()));
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT Totale01, Totale11C FROM TotaliCespiti")), QStringList{QStringLiteral("0 0")});
}

// The array counts from 0 while the columns count from 01, so t[0] is Totale01, t[4] is Totale05,
// t[13] is Totale14 and t[19] is Totale20. The fourth argument picks the fiscal totals with 0 and
// the civil ones with 1.
TEST(Cespiti, TotaliSommatiSuGliEsercizi)
{
    DittaCespiti d;
    d.Scheda(1);
    ASSERT_TRUE(d.Movimento(false, 1, 2023, QStringLiteral("ACQ"), 1000, 900));
    ASSERT_TRUE(d.Movimento(false, 1, 2024, QStringLiteral("AO"), 100, 90));
    ASSERT_TRUE(d.Movimento(false, 1, 2025, QStringLiteral("AO"), 100, 80));
    // The twentieth total is read like the others, and there is no twenty-first.
    ASSERT_TRUE(d.Movimento(false, 1, 2025, QStringLiteral("TUTT"), 7, 7));
    TXTotaliCespiti t{};
    ASSERT_TRUE(d.Ces->CalcolaTotali(1, 2023, 2024, 0, t));
    // Fiscal, 2023 and 2024: cost 1000, fund 100, residual 1000 - 100 = 900. Total 20 is still 0
    // because its movement belongs to 2025.
    EXPECT_EQ(t[0], 1000);
    EXPECT_EQ(t[4], 100);
    EXPECT_EQ(t[13], 900);
    EXPECT_EQ(t[19], 0);
    ASSERT_TRUE(d.Ces->CalcolaTotali(1, 2023, 2025, 1, t));
    // Civil, with 2025 included: cost 900, fund 90 + 80 = 170, residual 900 - 170 = 730.
    EXPECT_EQ(t[0], 900);
    EXPECT_EQ(t[4], 170);
    EXPECT_EQ(t[13], 730);
    EXPECT_EQ(t[19], 7);
    static_assert(std::tuple_size_v<TXTotaliCespiti> == 20);
    // Years without totals: zeros, false.
    t.fill(5);
    EXPECT_FALSE(d.Ces->CalcolaTotali(1, 2026, 2026, 0, t));
    EXPECT_EQ(t, TXTotaliCespiti{});
    EXPECT_FALSE(d.Ces->CalcolaTotali(99, 2020, 2030, 0, t));
}

// The state asked for depends on the year as well as on the card. Card 2, sold on 10 May 2024, is
// 0 in 2023, 1 in 2024 and 2 in 2025. Card 4 has state 3 and no date, and still gives 2. Card 6
// has a date outside every fiscal year and card 7 none at all, and both are refused.
TEST(Cespiti, StatoDellaSchedaNellEsercizio)
{
    DittaCespiti d;
    d.Scheda(1);
    d.Scheda(2, QStringLiteral("FlStato, DataCessione|1, '2024-05-10 00:00:00'"));
    d.Scheda(3, QStringLiteral("FlStato, DataCessione|2, '2024-05-10 00:00:00'"));
    d.Scheda(4, QStringLiteral("FlStato|3"));
    d.Scheda(5, QStringLiteral("FlStato|7"));
    d.Scheda(6, QStringLiteral("FlStato, DataCessione|1, '2030-05-10 00:00:00'"));
    d.Scheda(7, QStringLiteral("FlStato|1"));
    struct Caso {
        int scheda, esercizio;
        bool esito;
        int stato;
        const char *avviso;
    };
    const Caso casi[] = {
        {1, 2024, true, 0, nullptr},
        {2, 2024, true, 1, nullptr},
        {2, 2025, true, 2, nullptr},
        {2, 2023, true, 0, nullptr},
        {3, 2025, true, 2, nullptr},
        {4, 2024, true, 2, nullptr},
        {5, 2024, false, -1, "Stato 7 non valido per la scheda 5"},
        {6, 2024, false, -1, "Data di cessione non valida per la scheda 6"},
        {7, 2024, false, -1, "Data di cessione non valida per la scheda 7"},
        {99, 2024, false, -1, "Scheda cespiti 99 non trovata"},
    };
    for (const Caso &c : casi) {
        d.Ui.MessaggiPersonalizzati.clear();
        int stato = -1;
        EXPECT_EQ(d.Ces->LeggiStatoCespite(c.esercizio, c.scheda, stato), c.esito) << c.scheda << " " << c.esercizio;
        EXPECT_EQ(stato, c.stato) << c.scheda << " " << c.esercizio;
        // The unknown date's own message comes first from the general ledger.
        EXPECT_EQ(d.Avvisi().value(d.Avvisi().size() - 1), c.avviso ? QLatin1String(c.avviso) : QString())
            << c.scheda << " " << c.esercizio;
    }
}

TEST(Cespiti, LibroStampatoEPrimoEsercizioAperto)
{
    DittaCespiti d;
    // Values other than zero, so that the zeros expected after the call show that both arguments
    // are written even when no book was printed.
    TDateTime data = 5;
    int esercizio = 9;
    d.Ces->CalcoloDataLibro(data, esercizio);
    EXPECT_EQ(esercizio, 0);
    EXPECT_EQ(data, 0);
    EXPECT_EQ(d.Ces->LeggiEsercizioBase(), 0);
    // A zero date is no printed book, though its ISO text sorts after "01/01/1900".
    d.Esegui(QStringLiteral("INSERT INTO ProtCespiti (Esercizio, DataStampaLibro) VALUES (2023, '2024-02-20 00:00:00'), "
                            "(2024, '1899-12-30 00:00:00'), (2025, NULL), (2026, NULL);"));
    d.Ces->CalcoloDataLibro(data, esercizio);
    EXPECT_EQ(esercizio, 2023);
    EXPECT_EQ(data, GiornoCes(2024, 2, 20));
    // 2025 is the first of these years with a NULL date; 2024 holds the zero date, which is not
    // NULL.
    EXPECT_EQ(d.Ces->LeggiEsercizioBase(), 2025);
    // On SQLite the limit is written in ISO form, because dates there are compared as text.
    EXPECT_EQ(TDMIBCes::SqlDataLibro(d.Db).value(1), QStringLiteral("WHERE DataStampaLibro > '1900-01-01 00:00:00'"));
}

TEST(Cespiti, ClasseETotaliDeiMovimentiPerCausale)
{
    DittaCespiti d;
    d.Scheda(1);
    ASSERT_TRUE(d.Movimento(false, 1, 2023, QStringLiteral("AO"), 100));
    ASSERT_TRUE(d.Movimento(false, 1, 2025, QStringLiteral("AO"), 120.5));
    // An unknown or empty code gives 0, which is also the class of real causals such as PLU, so 0
    // does not prove that a causal is missing.
    EXPECT_EQ(d.Ces->TestClasseCausale(QStringLiteral("AO")), 3);
    EXPECT_EQ(d.Ces->TestClasseCausale(QStringLiteral("DIS")), 6);
    EXPECT_EQ(d.Ces->TestClasseCausale(QStringLiteral("XX")), 0);
    EXPECT_EQ(d.Ces->TestClasseCausale(QString()), 0);
    EXPECT_DOUBLE_EQ(d.Ces->TotaleMovimentiCausale(1, QStringLiteral("AO")), 220.5);
    EXPECT_EQ(d.Ces->CalcolaUltimoEsercizioCausale(1, QStringLiteral("AO")), 2025);
    // The apostrophe must reach the query as part of the code and not end the literal; no movement
    // has that causal, so the sum is 0.
    EXPECT_EQ(d.Ces->TotaleMovimentiCausale(1, QStringLiteral("O'X")), 0);
    EXPECT_EQ(d.Ces->CalcolaUltimoEsercizioCausale(2, QStringLiteral("AO")), 0);
}

// A table of causal, card and date against the message expected, where an empty text means the
// movement is allowed. For a purchase the fiscal year counts, not the day: card 3 starts on 1
// March 2024, so 2 January 2024 passes and 2 January 2025 does not. A revaluation needs a year
// already depreciated, which card 2 has and card 1 lacks.
TEST(Cespiti, ControlliPrimaDelMovimento)
{
    DittaCespiti d;
    d.Scheda(1);
    d.Scheda(2, QStringLiteral("EsercizioAmmFis, DataInizioAmm|2023, '2023-01-10 00:00:00'"));
    d.Scheda(3, QStringLiteral("DataInizioAmm|'2024-03-01 00:00:00'"));
    d.Scheda(4, QStringLiteral("FlStato, DataCessione, DataInizioAmm|1, '2024-05-01 00:00:00', '2022-01-01 00:00:00'"));
    d.Scheda(5, QStringLiteral("FlStato, DataInizioAmm|2, '2022-01-01 00:00:00'"));
    d.Scheda(6, QStringLiteral("DataInizioAmm|'2021-03-01 00:00:00'"));
    struct Caso {
        const char *causale;
        int scheda;
        TDateTime data;
        const char *errore;
    };
    const Caso casi[] = {
        {"XX", 1, GiornoCes(2024, 1, 1), "Causale XX non esistente"},
        {"ACQ", 99, GiornoCes(2024, 1, 1), "Scheda 99 inesistente"},
        {"ACQ", 1, GiornoCes(2024, 1, 1), ""},
        {"ACQ", 2, GiornoCes(2024, 1, 1), "Ammortamento già iniziato"},
        {"ACQ", 3, GiornoCes(2024, 12, 31), ""},
        {"ACQ", 3, GiornoCes(2025, 1, 2), "Data movimento non corretta"},
        {"ACQ", 3, GiornoCes(2024, 1, 2), ""},
        // Start of depreciation in a closed year: the year cannot be told, so not the same.
        {"ACQ", 6, GiornoCes(2021, 6, 1), "Data movimento non corretta"},
        {"VEN", 4, GiornoCes(2024, 6, 1), "Cespite già dismesso"},
        {"DIS", 5, GiornoCes(2024, 6, 1), "Cespite già dismesso"},
        {"VEN", 3, GiornoCes(2024, 6, 1), ""},
        {"AO", 1, GiornoCes(2024, 6, 1), "Data messa in esercizio assente"},
        {"AO", 4, GiornoCes(2024, 6, 1), "Cespite gia' venduto o dismesso"},
        {"AO", 3, GiornoCes(2024, 6, 1), ""},
        {"AA", 3, GiornoCes(2024, 6, 1), ""},
        {"RVO", 1, GiornoCes(2024, 6, 1), "Cespite mai ammortizzato"},
        {"RVO", 2, GiornoCes(2024, 6, 1), ""},
        {"PLU", 5, GiornoCes(2024, 6, 1), ""},
    };
    for (const Caso &c : casi) {
        QString errore;
        try {
            d.Ces->ControllaCausaleMovimentoCespite(QLatin1String(c.causale), c.scheda, c.data);
        } catch (const EXError &e) {
            errore = e.Message();
        }
        // The expected texts hold accented letters in plain literals, hence the reading as UTF-8.
        EXPECT_EQ(errore, QString::fromUtf8(c.errore)) << c.causale << " " << c.scheda;
    }
}

// Three years of use from 2023 cover 2023, 2024 and 2025, so the last day of 2025 is still inside
// and the first of 2026 is outside. The answer is also false for a causal that is neither sale nor
// disposal, a card without the credit and a card already sold; an unknown card throws.
TEST(Cespiti, VenditaNelPeriodoDiUtilizzoConCreditoImposta)
{
    DittaCespiti d;
    d.Scheda(1, QStringLiteral("PercCreditoImposta, AnnoInizioUtilizzo, AnniUtilizzo|6, 2023, 3"));
    d.Scheda(2);
    d.Scheda(3, QStringLiteral("PercCreditoImposta, AnnoInizioUtilizzo, AnniUtilizzo, FlStato|6, 2023, 3, 1"));
    EXPECT_TRUE(d.Ces->VenditaCespiteConCreditoImpostaAttivo(QStringLiteral("VEN"), 1, GiornoCes(2025, 12, 31)));
    EXPECT_TRUE(d.Ces->VenditaCespiteConCreditoImpostaAttivo(QStringLiteral("DIS"), 1, GiornoCes(2024, 1, 1)));
    EXPECT_FALSE(d.Ces->VenditaCespiteConCreditoImpostaAttivo(QStringLiteral("VEN"), 1, GiornoCes(2026, 1, 1)));
    EXPECT_FALSE(d.Ces->VenditaCespiteConCreditoImpostaAttivo(QStringLiteral("AO"), 1, GiornoCes(2024, 1, 1)));
    EXPECT_FALSE(d.Ces->VenditaCespiteConCreditoImpostaAttivo(QStringLiteral("VEN"), 2, GiornoCes(2024, 1, 1)));
    EXPECT_FALSE(d.Ces->VenditaCespiteConCreditoImpostaAttivo(QStringLiteral("VEN"), 3, GiornoCes(2024, 1, 1)));
    EXPECT_THROW(d.Ces->VenditaCespiteConCreditoImpostaAttivo(QStringLiteral("VEN"), 99, GiornoCes(2024, 1, 1)), EXError);
}

// The other folders reach the module made at start-up through the context's services.
TEST(Cespiti, RaggiuntoDaiServiziDelContesto)
{
    DittaCespiti d;
    d.Scheda(1, QStringLiteral("FlStato|3"));
    RegistraClassiContabilita();
    // The cast turns the module into its interface, the type the service returns, so that like
    // pointers are compared.
    ASSERT_EQ(ServiziContabilita()->Ces(), static_cast<IDMIBCes *>(d.Ces.get()));
    EXPECT_EQ(d.Ces->objectName(), QStringLiteral("DMIBCes"));
    int stato = -1;
    EXPECT_TRUE(ServiziContabilita()->Ces()->LeggiStatoCespite(2024, 1, stato));
    EXPECT_EQ(stato, 2);
    d.Ces.reset();
    EXPECT_EQ(ServiziContabilita()->Ces(), nullptr);
}
} // namespace
