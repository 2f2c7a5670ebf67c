#pragma once
// The lead list: synthetic (one line per lead) or analytic (one block per lead with its codes and
// their descriptions), over the leads with their CRM card, in the order and range chosen.

#include "crm/accounts/forms/stampe_conti.h"

class TFWlra0027s : public TfStampaConto {
    Q_OBJECT
public:
    explicit TFWlra0027s(QObject *owner = nullptr);
};

// The built-in layouts, as the module holds them and the shipped templates are written from.
void CostruisciLayoutLeadSintetica(TReport &r);
void CostruisciLayoutLeadAnalitica(TReport &r);

// The module ready to print (query open, template loaded): TipoStampa 0 synthetic, 1 analytic;
// null when the query could not be opened (the warning was shown).
std::unique_ptr<TfKP7ReportB> PreparaStampaLead(QObject *owner, QWidget *finestra, int TipoStampa,
                                                const QString &Where, const QString &OrderBy);

// The form's print: the range dialog over the leads, then the list; FiltroAgenti: the agent
// user's condition on L.IdAgente1 and L.IdAgente2 (empty for others).
void StampaLead(QWidget *owner, const QString &Titolo, const QString &FiltroAgenti, bool Anteprima);
