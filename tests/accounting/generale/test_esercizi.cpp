// The fiscal years of the general ledger: the date check every posting makes, the readings of a
// year, the years of a period, the list of later years, the opening date, the calendar year of
// prints and the guard before deleting an account.
#include "ditta_generale.h"

#include "accounting/registra_contabilita.h"
#include "base/errori.h"

#include <gtest/gtest.h>

namespace
{
struct CasoData {
    const char *Nome;
    TDateTime Data;
    bool FlStGiornaleSi;
    int Atteso;
    const char *Messaggio;
};
} // namespace

TEST(GeneraleEsercizi, ControlloDataMC)
{
    DittaGenerale d;
    const CasoData casi[] = {
        {"giorno di stampa, accettato", Giorno(2023, 3, 31), true, 2023, ""},
        {"giorno di stampa, rifiutato", Giorno(2023, 3, 31), false, -1, "Esercizio <2023>: libro giornale già stampato"},
        {"prima della stampa", Giorno(2023, 3, 30), true, -1, "Esercizio <2023>: libro giornale già stampato"},
        {"dopo la stampa", Giorno(2023, 4, 1), false, 2023, ""},
        {"anno chiuso non stampato", Giorno(2022, 5, 10), true, -1, "Esercizio <2022>: esercizio già chiuso"},
        // The journal's test comes before the closed year's.
        {"anno chiuso e stampato", Giorno(2022, 2, 1), true, -1, "Esercizio <2022>: libro giornale già stampato"},
        {"anno luglio-giugno", Giorno(2024, 1, 15), false, 2024, ""},
        {"fuori da ogni anno", Giorno(2030, 1, 1), true, -1, "Esercizio contabile con trovato per la data <01/01/2030>"},
        {"prima del primo anno", Giorno(2020, 12, 31), true, -1,
         "Esercizio contabile con trovato per la data <31/12/2020>"},
        {"data 0", 0, true, -1, "Esercizio contabile con trovato per la data <30/12/1899>"},
        {"data negativa", -5, true, -1, "Esercizio contabile con trovato per la data <25/12/1899>"},
        {"data 99999", 99999, true, -1, "Esercizio contabile con trovato per la data <13/10/2173>"},
    };
    for (const CasoData &c : casi) {
        QString msg = QStringLiteral("da svuotare");
        EXPECT_EQ(d.Modulo->ControlloDataMC(c.Data, msg, c.FlStGiornaleSi), c.Atteso) << c.Nome;
        EXPECT_EQ(msg, QString::fromUtf8(c.Messaggio)) << c.Nome;
    }
    // Nothing is shown: the caller shows or collects the reason.
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
}

TEST(GeneraleEsercizi, LetturaDatiEsercizio)
{
    DittaGenerale d;
    TDatiProtCont e;
    e.IdDivisa = QStringLiteral("LIT");
    ASSERT_TRUE(d.Modulo->LeggiDatiEsercizio(Giorno(2022, 6, 1), e, true));
    EXPECT_EQ(e.Esercizio, 2022);
    EXPECT_EQ(e.DataInizio, Giorno(2022, 1, 1));
    EXPECT_EQ(e.DataFine, Giorno(2022, 12, 31));
    EXPECT_EQ(e.DataStGiornale, Giorno(2022, 3, 31));
    EXPECT_EQ(e.ProtStGiornale, 120);
    EXPECT_EQ(e.EsercizioP, 2021);
    EXPECT_EQ(e.EsercizioS, 2023);
    EXPECT_TRUE(e.FlChiusura);
    EXPECT_TRUE(e.FlApertura);
    EXPECT_EQ(e.NumeroMesi, 12);
    // The currency is the caller's business.
    EXPECT_EQ(e.IdDivisa, QStringLiteral("LIT"));

    // The flags read true only at 1.
    d.Esegui(QStringLiteral("UPDATE ProtContabili SET FlChiusura = 2 WHERE Esercizio = 2024"));
    ASSERT_TRUE(d.Modulo->LeggiDatiNumEsercizio(2024, e));
    EXPECT_FALSE(e.FlChiusura);
    EXPECT_FALSE(e.FlApertura);
    EXPECT_EQ(e.DataStGiornale, 0);
    EXPECT_EQ(e.DataInizio, Giorno(2023, 7, 1));

    // No year: a warning only when asked for, the number's twin silent.
    EXPECT_FALSE(d.Modulo->LeggiDatiEsercizio(Giorno(2030, 2, 3), e, false));
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_FALSE(d.Modulo->LeggiDatiEsercizio(Giorno(2030, 2, 3), e, true));
    ASSERT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Nessun esercizio contabile trovato per la data <03/02/2030>"));
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_FALSE(d.Modulo->LeggiDatiNumEsercizio(1999, e));
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);

    // The registries' reading, with its messages on.
    EXPECT_EQ(d.Modulo->LeggiEsercizio(Giorno(2024, 2, 2), true), 77);
    EXPECT_EQ(d.Registri.DateLette, QList<TDateTime>{Giorno(2024, 2, 2)});
}

TEST(GeneraleEsercizi, EserciziDelPeriodo)
{
    DittaGenerale d;
    TDatiEserciziRange r;
    EXPECT_TRUE(d.Modulo->CalcolaDatiEserciziPeriodo(Giorno(2022, 5, 1), Giorno(2024, 1, 31), r));
    EXPECT_EQ(r.EseInizio, 2022);
    EXPECT_EQ(r.EsePrec, 2021);
    EXPECT_EQ(r.EseFine, 2024);
    EXPECT_EQ(r.DataFine, Giorno(2024, 6, 30));
    // Outside every year: nothing found, still true.
    EXPECT_TRUE(d.Modulo->CalcolaDatiEserciziPeriodo(Giorno(2019, 1, 1), Giorno(2031, 1, 1), r));
    EXPECT_EQ(r.EseInizio, -1);
    EXPECT_EQ(r.EsePrec, -1);
    EXPECT_EQ(r.EseFine, -1);
    EXPECT_EQ(r.DataFine, 0);
    // Overlapping years: the later one in start-date order wins.
    d.Esegui(QStringLiteral("INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, EsercizioPrec) VALUES "
                            "(3000, '2022-06-01 00:00:00', '2022-08-31 00:00:00', 42)"));
    EXPECT_TRUE(d.Modulo->CalcolaDatiEserciziPeriodo(Giorno(2022, 7, 1), Giorno(2022, 7, 2), r));
    EXPECT_EQ(r.EseInizio, 3000);
    EXPECT_EQ(r.EsePrec, 42);
    EXPECT_EQ(r.DataFine, Giorno(2022, 8, 31));
}

TEST(GeneraleEsercizi, ElencoEserciziSuccessivi)
{
    DittaGenerale d;
    TElencoEsercizi v;
    // From 2022 to the year holding 15 March 2024: 2023 ended before, 2024 holds it.
    ASSERT_EQ(d.Modulo->CalcolaElencoEsercizi(0, Giorno(2024, 3, 15), 2022, v), 2);
    EXPECT_EQ(v[0].Esercizio, 2023);
    EXPECT_EQ(v[0].DataFine, Giorno(2023, 6, 30));
    EXPECT_EQ(v[1].Esercizio, 2024);
    EXPECT_EQ(v[1].DataInizio, Giorno(2023, 7, 1));
    // The base year last: nothing after it.
    EXPECT_EQ(d.Modulo->CalcolaElencoEsercizi(0, Giorno(2031, 1, 1), 2025, v), 0);
    // A base year not in the table has position 0: every year counts, up to the date's.
    EXPECT_EQ(d.Modulo->CalcolaElencoEsercizi(0, Giorno(2022, 1, 1), 1990, v), 2);
    // A date after the last year gives every later year and no containing one.
    EXPECT_EQ(d.Modulo->CalcolaElencoEsercizi(0, Giorno(2031, 1, 1), 2023, v), 2);

    // 25 later years all ending before the date: the first 20.
    QString anni;
    for (int i = 0; i < 25; ++i)
        anni += QStringLiteral("INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine) VALUES (%1, '%1-07-01 00:00:00', "
                               "'%2-06-30 00:00:00');\n")
                    .arg(2025 + 1 + i)
                    .arg(2025 + 2 + i);
    d.Esegui(anni);
    d.Registri.LeggiPosizioni();
    ASSERT_EQ(d.Modulo->CalcolaElencoEsercizi(0, Giorno(2099, 1, 1), 2025, v), 20);
    EXPECT_EQ(v[0].Esercizio, 2026);
    EXPECT_EQ(v[19].Esercizio, 2045);
}

TEST(GeneraleEsercizi, DataApertura)
{
    DittaGenerale d(QStringLiteral(R"(
INSERT INTO MovContabili (KMovCon, EsercizioComp, DataMovimento, FlOrigine, IdCausale) VALUES
  (1, 2023, '2023-01-01 00:00:00', 7, ''), (2, 2023, '2023-01-01 00:00:00', 7, ''),
  (3, 2023, '2023-02-01 00:00:00', 0, 'GI'),
  (4, 2024, '2023-07-01 00:00:00', 0, 'AP'), (5, 2024, '2023-07-02 00:00:00', 7, '');
)"));
    EXPECT_EQ(d.Modulo->TrovaDataApertura(2023), Giorno(2023, 1, 1));
    // Two dates of opening entries: none is the date.
    EXPECT_EQ(d.Modulo->TrovaDataApertura(2024), 0);
    EXPECT_EQ(d.Modulo->TrovaDataApertura(2025), 0);
    // The causal reaches the statement as a literal, whatever it holds.
    ContiFissi.VFConto[0] = QStringLiteral("A'P:x");
    EXPECT_EQ(d.Modulo->TrovaDataApertura(2024), Giorno(2023, 7, 2));
}

TEST(GeneraleEsercizi, EsercizioDiStampa)
{
    DittaGenerale d;
    // A July-June year prints its starting calendar year.
    EXPECT_EQ(d.Modulo->GetEsercizioStampa(2024, 0, 0, true), 2023);
    EXPECT_EQ(d.Modulo->GetEsercizioStampa(2022, Giorno(2024, 1, 1), Giorno(2024, 2, 1), true), 2022);
    // The warehouse year: the first test date only when both are given.
    EXPECT_EQ(d.Modulo->GetEsercizioStampa(5, Giorno(2024, 2, 1), Giorno(2024, 3, 1), false), 2024);
    EXPECT_EQ(d.Modulo->GetEsercizioStampa(5, Giorno(2024, 2, 1), 0, false), 2023);
    // A year without dates gives year 0, hence -1.
    EXPECT_EQ(d.Modulo->GetEsercizioStampa(6, 0, 0, false), -1);
    try {
        d.Modulo->GetEsercizioStampa(1999, 0, 0, true);
        ADD_FAILURE() << "anno contabile mancante accettato";
    } catch (const EXError &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Errore in lettura esercizio selezionato."));
    }
    try {
        d.Modulo->GetEsercizioStampa(9, 0, 0, false);
        ADD_FAILURE() << "anno di magazzino mancante accettato";
    } catch (const EXError &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Esercizio di magazzino non trovato."));
    }
}

TEST(GeneraleEsercizi, ContoMovimentato)
{
    DittaGenerale d(QStringLiteral("INSERT INTO MovContabili (KMovCon, IdContoTp, IdConto) VALUES (1, 'SC', '01010001');"));
    EXPECT_NO_THROW(d.Modulo->BCGE_CheckContoMovimentato(QStringLiteral("SC"), QStringLiteral("05010001")));
    try {
        d.Modulo->BCGE_CheckContoMovimentato(QStringLiteral("SC"), QStringLiteral("01010001"));
        ADD_FAILURE() << "conto movimentato eliminabile";
    } catch (const EXError &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Impossibile eliminare: conto <01010001> movimentato in contabilità"));
    }
}

// The other folders reach the module made at start-up through the context's services.
TEST(GeneraleEsercizi, ServiziDelContesto)
{
    RegistraClassiContabilita();
    DittaGenerale d;
    ASSERT_NE(ServiziContabilita(), nullptr);
    IDMIBCge *cge = ServiziContabilita()->Cge();
    ASSERT_EQ(cge, d.Modulo.get());
    EXPECT_EQ(d.Modulo->objectName(), QStringLiteral("DMIBCge"));
    QString msg;
    EXPECT_EQ(cge->ControlloDataMC(Giorno(2024, 1, 15), msg, false), 2024);
    ASSERT_NE(cge->lkCausaliCont(), nullptr);
    EXPECT_TRUE(cge->lkCausaliCont()->Locate(QStringLiteral("IdCausale"), QStringLiteral("FV"), {}));
    d.Modulo.reset();
    EXPECT_EQ(ServiziContabilita()->Cge(), nullptr);
}
