#include "warehouse/dmi_bclv.h"

#include "context/moduli.h"

TDMIBClv *DMIBClv = nullptr;

TDMIBClv::TDMIBClv()
{
    ImpostaTestModuloProduzione([this] { return ModuloProduzione_Attivo(); });
}

TDMIBClv::~TDMIBClv()
{
    ImpostaTestModuloProduzione({});
}

bool TDMIBClv::ModuloProduzione_Attivo()
{
    return ModuloAttivo(QStringLiteral("SPRB"));
}
