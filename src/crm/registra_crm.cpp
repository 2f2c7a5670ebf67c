#include "crm/registra_crm.h"

#include "crm/activities/forms/progressivi.h"
#include "crm/activities/module/avviso_dlg.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/servizi_ditta_crm.h"
#include "crm/activities/module/servizi_scelta_crm.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

void RegistraClassiCRM()
{
    // Never in place of a replacement registered before: a customised build keeps its own.
    RegistraClasseDataModule(QStringLiteral("TDMIXCOM"), TDMIXCOM::staticMetaObject, false, false);
    RegistraClasseScelta<TFwlra0010f>();
}

TServiziCRMInstallati::TServiziCRMInstallati()
    : FScelta(std::make_unique<TServiziSceltaCRM>()), FDitta(std::make_unique<TServiziDittaCRM>())
{
    InstallaServiziSceltaCRM(FScelta.get());
    InstallaServiziDittaCRM(FDitta.get());
    InstallaAvvisoCRM();
}

TServiziCRMInstallati::~TServiziCRMInstallati()
{
    if (&ServiziSceltaCRM() == FScelta.get())
        InstallaServiziSceltaCRM(nullptr);
    if (&ServiziDittaCRM() == FDitta.get())
        InstallaServiziDittaCRM(nullptr);
    ImpostaMostraAvvisoCRM(nullptr);
}
