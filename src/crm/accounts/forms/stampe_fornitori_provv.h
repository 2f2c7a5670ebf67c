#pragma once
// The provisional suppliers' list: synthetic (one line per supplier) or analytic (one block per
// supplier with its codes and their descriptions), in the range and order chosen.

#include "crm/accounts/forms/stampe_conti.h"

class Tfwlra0103s : public TfStampaConto {
    Q_OBJECT
public:
    explicit Tfwlra0103s(QObject *owner = nullptr);
};

// The built-in layouts, as the module holds them and the shipped templates are written from.
void CostruisciLayoutFornitoriProvvSintetica(TReport &r);
void CostruisciLayoutFornitoriProvvAnalitica(TReport &r);

// The module ready to print (query open, template loaded): TipoStampa 0 synthetic, 1 analytic;
// null when the query could not be opened (the warning was shown). Where and OrderBy name the
// supplier's columns without an alias.
std::unique_ptr<TfKP7ReportB> PreparaStampaFornitoriProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                          const QString &Where, const QString &OrderBy);

// The form's print: the range dialog over the provisional suppliers, then the list.
void StampaFornitoriProvv(QWidget *owner, const QString &Titolo, bool Anteprima);
