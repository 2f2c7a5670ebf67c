#pragma once
// The company context the account rules ask of a registry form: the CRM data module's lookups, the
// postal code's search window on the form's own edit, the price-list check and, for registries that
// have them, the default destination's.

#include "crm/accounts/forms/base_conti.h"

#include <functional>

class TKDBEdit;

class TAmbienteFormConto : public IAmbienteConto {
public:
    // Cap: the form's postal-code edit when the rules ask for its search (null: no search).
    TAmbienteFormConto(std::function<TKDBEdit *()> Cap, bool ControllaDestinazione);
    TDataSet *Lookup(const QString &Nome) override;
    // The search runs in the user's search mode; true when a row was chosen.
    bool RicercaCap(const QString &Cap) override;
    bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo) override;
    bool TestDestinazione(const QString &IdContoTp, int IdDestinazione, const QString &IdConto,
                          TDateTime Data) override;

private:
    std::function<TKDBEdit *()> FCap;
    bool FControllaDestinazione;
};
