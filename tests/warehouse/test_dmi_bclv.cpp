/*
 * Checks that ModuloProduzioneAttivo() asks the live TDMIBClv, override included, and goes by the
 * current user's module list once that object is destroyed.
 */
#include "context/moduli.h"
#include "data/utente_corrente.h"
#include "warehouse/cicli/dmi_bclv.h"

#include <gtest/gtest.h>

namespace {
class CicliSenzaProduzione : public TDMIBClv {
public:
    bool ModuloProduzione_Attivo() override { return false; }
};

TEST(DMIBClv, LaProduzioneRispondeDalModuloFinCheEsiste)
{
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("sprb")});
    {
        TDMIBClv cicli;
        EXPECT_EQ(DMIBClv(), &cicli);
        EXPECT_TRUE(cicli.ModuloProduzione_Attivo());
        EXPECT_TRUE(ModuloProduzioneAttivo());
    }
    {
        // The list still holds sprb, so false can only come from the override.
        CicliSenzaProduzione cicli;
        EXPECT_FALSE(ModuloProduzioneAttivo());
    }
    EXPECT_EQ(DMIBClv(), nullptr);
    EXPECT_TRUE(ModuloProduzioneAttivo());
    // With no object alive, emptying the list alone flips the answer.
    UtenteCorrente().Moduli.Clear();
    EXPECT_FALSE(ModuloProduzioneAttivo());
}
}  // namespace
