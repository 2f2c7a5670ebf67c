#include "warehouse/registra_magazzino.h"

#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

void RegistraClassiMagazzino()
{
    RegistraClasseDataModule(QStringLiteral("TDMIBMag"), TDMIBMag::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBClv"), TDMIBClv::staticMetaObject, false, false);
}
