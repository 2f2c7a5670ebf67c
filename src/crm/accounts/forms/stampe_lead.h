#pragma once
// The lead list: synthetic (one line per lead) or analytic (one block per lead with its codes and
// their descriptions), over the leads with their CRM card, in the order and range chosen.

#include "reports/printing/modulo_report.h"

#include <memory>

class QWidget;
class TReport;

class TFWlra0027s : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit TFWlra0027s(QObject *owner = nullptr);
    // The analytic layout (ppReportA) in place of the synthetic one.
    void UsaAnalitica();
    bool Analitica() const { return FAnalitica; }

private:
    bool FAnalitica = false;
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
