#include "crm/lists/mail/conferma_messaggio.h"

#include "base/ui_services.h"
#include "platform/posta_smtp.h"

bool ConfermaMessaggioCRM(MessaggioPosta &)
{
    // TEMPORARY until the dialog lands.
    MostraInformazione(QStringLiteral("Anteprima del messaggio non disponibile"));
    return false;
}
