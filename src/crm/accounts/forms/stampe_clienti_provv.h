#pragma once
// The provisional customers' list: synthetic (one line each) or analytic (one block each with its
// codes, their descriptions and the discounts), in the order and range chosen.

#include "crm/accounts/forms/stampe_conti.h"

class TFwlra0100s : public TfStampaConto {
    Q_OBJECT
public:
    explicit TFwlra0100s(QObject *owner = nullptr);
};

// The built-in layouts, as the module holds them and the shipped templates are written from.
void CostruisciLayoutClientiProvvSintetica(TReport &r);
void CostruisciLayoutClientiProvvAnalitica(TReport &r);

// The module ready to print (query open, template loaded): TipoStampa 0 synthetic, 1 analytic;
// null when the query could not be opened (the warning was shown).
std::unique_ptr<TfKP7ReportB> PreparaStampaClientiProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                        const QString &Where, const QString &OrderBy);

// The order of the range dialog's choice: its own text, else by code (0) or by name.
QString OrdineStampaClientiProvv(int Ordine, const QString &OrderByString);

// The form's print: the range dialog over the provisional customers, then the list; FiltroAgenti:
// the agent user's condition on IdAgente1 and IdAgente2 (empty for others).
void StampaClientiProvv(QWidget *owner, const QString &Titolo, const QString &FiltroAgenti, bool Anteprima);
