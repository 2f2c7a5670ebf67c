// The warehouse year of a date and the movement date check.
#include "ditta_magazzino.h"

namespace
{

using DateMagazzino = DittaMagazzino;

// Both dates would be refused with the warehouse active: 2030 has no row in ProtMagazzino and 2024
// is closed.
TEST_F(DateMagazzino, SenzaMagazzinoOgniDataVaBeneEdEsercizioZero)
{
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int esercizio = -1;
    EXPECT_TRUE(Modulo->TrovaEsercizioDallaData(G(2030, 1, 1), esercizio, true, true, true));
    EXPECT_EQ(esercizio, 0);
    EXPECT_TRUE(Modulo->ControllaDataMovimento(G(2024, 6, 1), true, true));
    EXPECT_EQ(Messaggi(), QString());
}

// Each case: the date, the flags (FlCheck, FlMessaggi, FlCheckDataVal), the answer, the year and
// the messages.
TEST_F(DateMagazzino, EsercizioDallaData)
{
    // esercizio is the year left in the output argument: 0 on every refusal, even when the date's
    // year was found, as with the closed 2024.
    struct Caso {
        TDateTime data;
        bool check, messaggi, dataVal;
        bool esito;
        int esercizio;
        const char *messaggio;
    };
    // Both limits include their own day. The journal is printed up to 28/02/2026, so that day is
    // refused and 01/03 passes; the valuation reaches 31/03/2026, so that day passes with an
    // information message and 01/04 passes silently.
    const Caso casi[] = {
        {G(2025, 5, 10), true, true, true, true, 2025, ""},
        {G(2030, 1, 1), true, true, true, false, 0, "A:Protocolli di magazzino non trovati per la data specificata <01/01/2030>"},
        {G(2030, 1, 1), true, false, true, false, 0, ""},
        {G(2024, 6, 1), true, true, true, false, 0, "A:Esercizio di magazzino chiuso <2024>"},
        // Without FlCheck a closed year is still the year of the date.
        {G(2024, 6, 1), false, true, true, true, 2024, ""},
        {G(2026, 2, 28), true, true, false, false, 0,
         "A:Data <28/02/2026> inferiore a data ultima stampa libro giornale di magazzino <28/02/2026>"},
        {G(2026, 3, 1), true, true, false, true, 2026, ""},
        {G(2026, 3, 31), true, true, true, true, 2026,
         "I:Data <31/03/2026> inferiore ad ultima valorizzazione magazzino <31/03/2026>"},
        {G(2026, 3, 31), true, false, true, true, 2026, ""},
        {G(2026, 4, 1), true, true, true, true, 2026, ""},
        // The valuation is looked at only with FlCheck.
        {G(2026, 3, 15), false, true, true, true, 2026, ""},
    };
    for (const Caso &c : casi) {
        int esercizio = -1;
        EXPECT_EQ(Modulo->TrovaEsercizioDallaData(c.data, esercizio, c.check, c.messaggi, c.dataVal), c.esito)
            << c.messaggio;
        EXPECT_EQ(esercizio, c.esercizio) << c.messaggio;
        // Reading the messages also empties them, so this check has to run for each case, even
        // those expecting none.
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.messaggio));
    }
}

// This check returns no year. Its journal and valuation messages begin with "Data documento",
// while those for a missing or closed year match TrovaEsercizioDallaData word for word.
TEST_F(DateMagazzino, ControlloDataMovimento)
{
    struct Caso {
        TDateTime data;
        bool messaggi, dataVal;
        bool esito;
        const char *messaggio;
    };
    // Turning messages off changes only what is shown: 2030, 2024 and 28/02/2026 stay refused in
    // silence. The valuation flag never changes the answer; on 31/03/2026 it only decides whether
    // the information appears.
    const Caso casi[] = {
        {G(2025, 5, 10), true, true, true, ""},
        // A refused date is said when messages are asked for.
        {G(2030, 1, 1), true, true, false, "A:Protocolli di magazzino non trovati per la data specificata <01/01/2030>"},
        {G(2030, 1, 1), false, true, false, ""},
        {G(2024, 6, 1), true, true, false, "A:Esercizio di magazzino chiuso <2024>"},
        {G(2024, 6, 1), false, true, false, ""},
        {G(2026, 2, 28), true, false, false,
         "A:Data documento <28/02/2026> inferiore a data ultima stampa libro giornale di magazzino <28/02/2026>"},
        {G(2026, 2, 28), false, false, false, ""},
        {G(2026, 3, 1), true, false, true, ""},
        {G(2026, 3, 31), true, true, true,
         "I:Data documento <31/03/2026> inferiore a data ultima valorizzazione magazzino <31/03/2026>"},
        {G(2026, 3, 31), true, false, true, ""},
        {G(2026, 4, 1), true, true, true, ""},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(Modulo->ControllaDataMovimento(c.data, c.messaggi, c.dataVal), c.esito) << c.messaggio;
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.messaggio));
    }
}

// Two years covering one date: the lower year answers.
TEST_F(DateMagazzino, DueEserciziSullaStessaDataVinceIlPrimo)
{
    // The added year overlaps 2026 from July to December and is closed, so choosing it for
    // 01/09/2026 would bring a refusal.
    Esegui(QStringLiteral("INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, FlChiusura) VALUES "
                          "(2027, '2026-07-01 00:00:00', '2027-06-30 00:00:00', 1)"));
    int esercizio = 0;
    EXPECT_TRUE(Modulo->TrovaEsercizioDallaData(G(2026, 9, 1), esercizio, true, true, true));
    EXPECT_EQ(esercizio, 2026);
    // No year comes back here, so acceptance is what shows that 2026, still open, was chosen over
    // the closed 2027.
    EXPECT_TRUE(Modulo->ControllaDataMovimento(G(2026, 9, 1), true, true));
    EXPECT_EQ(Messaggi(), QString());
}

// The module is the process's while it lives, and the other folders reach it through its services.
TEST_F(DateMagazzino, IlModuloSiInstallaEdEsceConLaSuaFine)
{
    EXPECT_EQ(DMIBMag(), Modulo);
    EXPECT_EQ(ServiziMagazzino(), Modulo);
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMIBMag"));
    // Every dataset in the definitions table must be reachable by its name; a failure prints the
    // one not found.
    for (const TDefDatasetModulo &d : DefinizioniDatasetMag())
        EXPECT_NE(Modulo->DataSet(QLatin1String(d.Nome)), nullptr) << d.Nome;
    // Deleted by hand ahead of its owner, to watch both global accessors go back to null while the
    // rest of the fixture is alive. The pointer is cleared so that nothing uses the dead module.
    delete Modulo;
    Modulo = nullptr;
    EXPECT_EQ(DMIBMag(), nullptr);
    EXPECT_EQ(ServiziMagazzino(), nullptr);
}

} // namespace
