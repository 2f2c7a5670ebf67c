#include "crm/registra_crm.h"

#include "crm/activities/forms/inizio_succ.h"
#include "crm/activities/forms/progressivi.h"
#include "ui/forms/registro_scelte.h"

void RegistraClassiCRM()
{
    RegistraClasseScelta<TFwlra0010f>();
    InstallaDialogoInizioSucc();
}
