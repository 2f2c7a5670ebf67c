/*
 * Makes the module's windows reachable from the rest of the application: the choice forms are
 * registered by type, the two dialogs under their class names as text, and the visit tour and the
 * prints through their own install calls.
 */
#include "crm/lists/selection/registra_selezione.h"

#include "crm/lists/selection/codifiche_libere.h"
#include "crm/lists/selection/dlg_giro_visite.h"
#include "crm/lists/selection/dlg_selezioni_salvate.h"
#include "crm/lists/selection/selezione_anagrafiche_form.h"
#include "crm/lists/selection/stampe_selezione.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

void RegistraSelezioneAnagrafiche()
{
    RegistraClasseScelta<TFwlra0028f>();
    RegistraClasseScelta<Tfwlra0022d>();
    RegistraClasseScelta<Tfwlra0030d>();
    RegistraClasseDialogo(QStringLiteral("Tfwlra0063d"), Tfwlra0063d::staticMetaObject, false, false);
    InstallaGiroVisite();
    InstallaStampeSelezione();
    RegistraClasseDialogo(QStringLiteral("Tfwlra0048d"), Tfwlra0048d::staticMetaObject, false, false);
}
