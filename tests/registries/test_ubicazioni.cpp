// Whether a product is kept by storage location, in a warehouse or at all.
#include "ditta_registri.h"

#include "context/servizi_registri.h"

namespace
{

struct Ubicazioni : DittaRegistri {
    Ubicazioni()
    {
        Esegui(QStringLiteral(R"(
ALTER TABLE Articoli ADD COLUMN FlGesGruppi SMALLINT NOT NULL DEFAULT 0;
INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesGruppi) VALUES ('UB', 'A ubicazioni', 1), ('NU', 'Senza', 0);
CREATE TABLE Magazzini (IdMagazzino INTEGER NOT NULL PRIMARY KEY, FlUbicazioni SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Magazzini VALUES (1, 1), (2, 0);
)"));
    }
};

TEST_F(Ubicazioni, ProdottoEMagazzino)
{
    struct Caso {
        const char *prodotto;
        int magazzino;
        int flArt;
        bool atteso;
    };
    const Caso casi[] = {
        // The product's setting read, with the warehouse's or alone.
        {"UB", 1, -1, true}, {"UB", 2, -1, false}, {"NU", 1, -1, false}, {"UB", 0, -1, true},
        {"NU", 0, -1, false}, {"IGNOTO", 1, -1, false}, {"UB", 9, -1, false}, {"IGNOTO", 0, -1, false},
        // The caller's setting: only the warehouse is read, and not at all without one.
        {"NU", 1, 1, true}, {"UB", 1, 0, false}, {"UB", 2, 1, false}, {"X", 0, 1, true}, {"X", 0, 0, false},
        {"X", 9, 1, false},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->TestUbicazione(QLatin1String(c.prodotto), c.magazzino, c.flArt), c.atteso)
            << c.prodotto << " " << c.magazzino << " " << c.flArt;
    // The other folders reach the same answer through the registries' services.
    EXPECT_TRUE(TestUbicazione(QStringLiteral("UB"), 1, -1));
    EXPECT_FALSE(TestUbicazione(QStringLiteral("UB"), 2, -1));
}

} // namespace
