#include "crm/registra_crm.h"

#include "crm/activities/forms/codici_attivita.h"
#include "crm/activities/forms/configurazione_utenti.h"
#include "crm/activities/forms/inizio_succ.h"
#include "crm/activities/forms/progressivi.h"
#include "crm/activities/module/dmi_xcom_web.h"
#include "crm/activities/module/scelte_crm.h"
#include "ui/forms/registro_scelte.h"

void RegistraClassiCRM()
{
    RegistraClasseScelta<TFwlra0010f>();
    InstallaDialogoInizioSucc();
    RegistraClasseScelta<TFwlra0006f>();
    RegistraClasseScelta<TFwlra0007f>();
    RegistraClasseDataModule(QStringLiteral("TDMIXCOMScelte"), TDMIXCOMScelte::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIXCOMWEB"), TDMIXCOMWEB::staticMetaObject, false, false);
    RegistraOperazioneScelta(QStringLiteral("WLRA0008F"), EseguiConfigurazioneUtenti);
}
