/*
 * Enters the ERP data module classes in the class registry, pairing a name given as text with the
 * Qt meta-object of the class. No module is built here: each call hands over static class data,
 * which is why the full header of every module is included.
 */
#include "erp/erp.h"

#include "erp/apparel/dmis_mbas.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prl.h"
#include "erp/production/dmis_prp.h"
#include "erp/purchasing/dmis_acq.h"
#include "erp/purchasing/dmis_aft.h"
#include "erp/purchasing/dmis_off.h"
#include "erp/purchasing/dmis_orf.h"
#include "erp/purchasing/dmis_par.h"
#include "erp/purchasing/dmis_raf.h"
#include "erp/retail/dmis_ved.h"
#include "erp/salesforce/dmis_fvb.h"
#include "erp/upkeep/dmis_cla.h"
#include "erp/upkeep/dmis_lis.h"
#include "erp/upkeep/dmis_lpr.h"
#include "ui/forms/registri_classi.h"

void RegistraModuliErp()
{
    // The text is separate from the class it stands for, so the compiler does not notice when a
    // class is renamed and its string is not. Keep the exact spelling, capitals included: TDMISPRL
    // is written differently from TDMISPrp, and TDMIMBas has no S before the M. A new module needs
    // its include above and a call in this list.
    RegistraClasseDataModule(QStringLiteral("TDMISAcq"), TDMISAcq::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISAft"), TDMISAft::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISOrf"), TDMISOrf::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISRaf"), TDMISRaf::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISPar"), TDMISPar::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISOff"), TDMISOff::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISVed"), TDMISVed::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISFvb"), TDMISFvb::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISPrb"), TDMISPrb::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISPRL"), TDMISPRL::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISPrp"), TDMISPrp::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIMBas"), TDMIMBas::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISLis"), TDMISLis::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISLpr"), TDMISLpr::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISCla"), TDMISCla::staticMetaObject, false, false);
}
