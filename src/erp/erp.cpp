#include "erp/erp.h"

#include "erp/apparel/dmis_mbas.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prp.h"
#include "erp/purchasing/dmis_acq.h"
#include "erp/purchasing/dmis_aft.h"
#include "erp/retail/dmis_ved.h"
#include "erp/salesforce/dmis_fvb.h"
#include "ui/forms/registri_classi.h"

void RegistraModuliErp()
{
    RegistraClasseDataModule(QStringLiteral("TDMISAcq"), TDMISAcq::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISAft"), TDMISAft::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISVed"), TDMISVed::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISFvb"), TDMISFvb::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISPrb"), TDMISPrb::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISPrp"), TDMISPrp::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIMBas"), TDMIMBas::staticMetaObject, false, false);
}
