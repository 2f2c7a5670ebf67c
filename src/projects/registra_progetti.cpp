/*
 * Registers the TDMISCom and TDMISDba module classes by name with their meta-objects, and runs the
 * bill-of-materials and technical-sheet installers in the same call.
 */
#include "projects/registra_progetti.h"

#include "projects/distinta/espandi_distinta.h"
#include "projects/progetti/dmis_com.h"
#include "projects/costi/dmis_dba.h"
#include "projects/progetti/scheda_tecnica_progetto.h"

void RegistraClassiProgetti()
{
    RegistraClasseDataModule(QStringLiteral("TDMISCom"), TDMISCom::staticMetaObject, false, false);
    InstallaEspandiDistintaBase();
    RegistraClasseDataModule(QStringLiteral("TDMISDba"), TDMISDba::staticMetaObject, false, false);
    InstallaSchedeTecnicheProgetto();
}
