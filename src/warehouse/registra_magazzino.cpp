#include "warehouse/registra_magazzino.h"

#include "warehouse/calendari_produzione.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/disponibilita/frame_disponibilita.h"
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/terzisti/dmis_clv.h"

void RegistraClassiMagazzino()
{
    RegistraClasseDataModule(QStringLiteral("TDMIBMag"), TDMIBMag::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBClv"), TDMIBClv::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBMat"), TDMIBMat::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISClv"), TDMISClv::staticMetaObject, false, false);
    // The company context, made before these modules, keeps the production calendars through them.
    InstallaCalendariProduzione();
    // The availability frame, for the hosts that ask for it by name.
    RegistraFrameDisponibilita();
}
