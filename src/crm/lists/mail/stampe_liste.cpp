#include "crm/lists/mail/stampe_liste.h"

#include "base/ui_services.h"

void StampaListaInvio(QWidget *, const QString &) {}
void ApriStampaEtichette(QWidget *, const QString &, int) {}
