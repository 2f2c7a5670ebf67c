/*
 * Answers the account rules' requests from the running form and the CRM data module: lookups are
 * found by name, the postal code search runs on the form's own edit, and the price-list and
 * destination checks go on to free functions.
 */
#include "crm/accounts/forms/ambiente_form_conto.h"

#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_tk.h"

TAmbienteFormConto::TAmbienteFormConto(std::function<TKDBEdit *()> Cap, bool ControllaDestinazione)
    : FCap(std::move(Cap)), FControllaDestinazione(ControllaDestinazione)
{
}

TDataSet *TAmbienteFormConto::Lookup(const QString &Nome) { return DMIBase ? DMIBase->DataSet(Nome) : nullptr; }

bool TAmbienteFormConto::RicercaCap(const QString &)
{
    TKDBEdit *cap = FCap ? FCap() : nullptr;
    if (!cap || !ProcRicercaControllo)
        return false;
    bool scelto = false;
    const auto fine = cap->OnEndRicerca;
    // The edit's own handler is wrapped for this one search, so that its call marks a choice, and
    // is put back on both exits because the lambda refers to a local variable.
    cap->OnEndRicerca = [&scelto, fine](QObject *s) {
        scelto = true;
        if (fine)
            fine(s);
    };
    try {
        cap->EseguiRicerca(-1);
    } catch (...) {
        cap->OnEndRicerca = fine;
        throw;
    }
    cap->OnEndRicerca = fine;
    return scelto;
}

bool TAmbienteFormConto::TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo)
{
    return ::TestCodiceListino(Codice, TipoLis, AccettaNullo);
}

bool TAmbienteFormConto::TestDestinazione(const QString &IdContoTp, int IdDestinazione, const QString &IdConto,
                                          TDateTime Data)
{
    if (!FControllaDestinazione)
        return true;
    return ::TestDestinazione(DMIBase ? DMIBase->DataSet(QStringLiteral("lkDestinazioni")) : nullptr, IdContoTp,
                              IdConto, IdDestinazione, Data, -1);
}
