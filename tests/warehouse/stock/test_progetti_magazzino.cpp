// A project's state and customer, and the base values of variants, locations and lots.
#include "ditta_magazzino.h"

namespace
{

using ProgettiMagazzino = DittaMagazzino;

TEST_F(ProgettiMagazzino, StatoDelProgetto)
{
    EXPECT_EQ(Modulo->GetInfoStatoProgetto(QString()), 255);
    EXPECT_EQ(Modulo->GetInfoStatoProgetto(QStringLiteral("NESSUNO")), 255);
    EXPECT_EQ(Modulo->GetInfoStatoProgetto(QStringLiteral("SOSPESO")), 2);
    EXPECT_EQ(Modulo->GetInfoStatoProgetto(QStringLiteral("O'NEIL")), 0);

    struct Caso {
        const char *progetto;
        TDateTime data;
        bool esito;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"APERTO", G(2026, 1, 5), true, ""},
        {"O'NEIL", G(2026, 1, 5), true, ""},
        // The code read back must be the one asked, letter case included.
        {"aperto", G(2026, 1, 5), false, "Progetto inesistente"},
        {"NESSUNO", G(2026, 1, 5), false, "Progetto inesistente"},
        {"", G(2026, 1, 5), false, ""},
        // An empty project with no date is still read.
        {"", 0, false, "Progetto inesistente"},
        {"SOSPESO", G(2026, 1, 5), false, "Il progetto <SOSPESO> risulta sospeso e non è utilizzabile"},
        {"CHIUSO", G(2023, 12, 15), true, ""},
        {"CHIUSO", G(2023, 12, 31), true, ""},
        // The closing day is usable all day long: an activity of the afternoon is no later.
        {"CHIUSO", G(2023, 12, 31) + 0.75, true, ""},
        {"CHIUSO", 0, true, ""},
        {"CHIUSO", G(2024, 1, 10), false, "Il progetto <CHIUSO> risulta chiuso in data <31/12/2023> e non è utilizzabile"},
        {"CHIUSOND", G(2023, 1, 1), false, "Il progetto <CHIUSOND> risulta chiuso e non è utilizzabile"},
        {"STRANO", G(2026, 1, 5), false, ""},
        {"NULLO", G(2026, 1, 5), false, ""},
    };
    for (const Caso &c : casi) {
        QString messaggio = QStringLiteral("prima");
        EXPECT_EQ(Modulo->GetInfoStatoProgetto(QString::fromUtf8(c.progetto), c.data, messaggio), c.esito) << c.progetto;
        EXPECT_EQ(messaggio, QString::fromUtf8(c.messaggio)) << c.progetto;
    }
    // Every path closes its query.
    EXPECT_FALSE(Modulo->SQL(QStringLiteral("XSQLGetStatoProgetto"))->Active());
}

TEST_F(ProgettiMagazzino, ClienteDelProgetto)
{
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("APERTO")), QStringLiteral("C1"));
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("FORN")), QString());
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("NESSUNO")), QString());

    struct Caso {
        const char *progetto, *cliente;
        int stato;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"APERTO", "C1", 0, ""},
        // The customer the company knows, whatever case the document wrote.
        {"APERTO", "c1", 0, ""},
        {"APERTO", "C2", 10, "Il progetto risulta assegnato ad altro cliente, proseguo ?"},
        {"APERTO", "C3", 3, "Il progetto risulta assegnato ad altro cliente e non è utilizzabile."},
        {"O'NEIL", "C2", 10, ""},
        // Without a main customer, or with an unknown one, the state is left as it was.
        {"FORN", "C1", -5, "Non è stato indicato il cliente principale per il progetto <FORN>"},
        {"NESSUNO", "C1", -5, "Non è stato indicato il cliente principale per il progetto <NESSUNO>"},
        {"APERTO", "X'9", -5, "Codice cliente <X'9> non presente in anagrafica clienti."},
    };
    for (const Caso &c : casi) {
        int stato = -5;
        EXPECT_EQ(Modulo->GetClienteProgetto(QString::fromUtf8(c.progetto), QString::fromUtf8(c.cliente), stato),
                  QString::fromUtf8(c.messaggio))
            << c.progetto << " " << c.cliente;
        EXPECT_EQ(stato, c.stato) << c.progetto << " " << c.cliente;
    }
}

TEST_F(ProgettiMagazzino, ValoriBase)
{
    EXPECT_TRUE(Modulo->IsLottoBase(QStringLiteral("lbase")));
    EXPECT_FALSE(Modulo->IsLottoBase(QStringLiteral("L1")));
    EXPECT_FALSE(Modulo->IsLottoBase(QString()));
    EXPECT_TRUE(Modulo->IsVarianteBase(QStringLiteral("VBase")));
    EXPECT_TRUE(Modulo->IsUbicazioneBase(QStringLiteral("BASE")));
    EXPECT_FALSE(Modulo->IsUbicazioneBase(QStringLiteral("A1")));
    // A company without base values: an empty code is the base one.
    Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo IN ('SLOT', 'SVVA', 'SBAS')"));
    EXPECT_TRUE(Modulo->IsLottoBase(QString()));
    EXPECT_TRUE(Modulo->IsVarianteBase(QString()));
    EXPECT_TRUE(Modulo->IsUbicazioneBase(QString()));
    EXPECT_FALSE(Modulo->IsLottoBase(QStringLiteral("L1")));
}

} // namespace
