/*
 * Publishes the live module through a guarded pointer and lends the company context a production
 * test bound to that instance, which the destructor withdraws before the object goes.
 */
#include "warehouse/dmi_bclv.h"

#include "context/moduli.h"

#include <QPointer>

namespace
{
QPointer<TDMIBClv> FDMIBClv;
}

TDMIBClv::TDMIBClv(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBClv"));
    FDMIBClv = this;
    ImpostaTestModuloProduzione([this] { return ModuloProduzione_Attivo(); });
}

TDMIBClv::~TDMIBClv()
{
    ImpostaTestModuloProduzione({});
    if (FDMIBClv == this)
        FDMIBClv = nullptr;
}

bool TDMIBClv::ModuloProduzione_Attivo()
{
    return ModuloAttivo(QStringLiteral("SPRB"));
}

TDMIBClv *DMIBClv() { return FDMIBClv; }
