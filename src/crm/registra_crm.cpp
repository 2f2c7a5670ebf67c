#include "crm/registra_crm.h"

#include "crm/activities/forms/configurazione_utenti.h"
#include "crm/activities/forms/progressivi.h"
#include "ui/forms/registro_scelte.h"

void RegistraClassiCRM()
{
    RegistraClasseScelta<TFwlra0010f>();
    RegistraOperazioneScelta(QStringLiteral("WLRA0008F"), EseguiConfigurazioneUtenti);
}
