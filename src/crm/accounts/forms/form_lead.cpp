/*
 * Adapts the prospect base to the leads: it supplies the settings, the rules and the card's kind,
 * and leaves the record handling to the base. Its own work is the conversion of the lead shown and
 * the print, which limits an agent to his own leads.
 */
#include "crm/accounts/forms/form_lead.h"

#include "crm/accounts/forms/dlg_trasforma_lead.h"
#include "crm/accounts/forms/stampe_lead.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/tabella.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

namespace {

TImpostazioniProspetto ImpostazioniFormLead()
{
    // The switches for pages and rows keep the defaults of TImpostazioniProspetto.
    TImpostazioniProspetto i;
    i.Titolo = QStringLiteral("Anagrafiche Lead");
    i.Tabella = QStringLiteral("xcom_Lead");
    i.Conto = ImpostazioniLead();
    i.Descrizioni = DescrizioniLead();
    i.Ricerche = RicercheLead();
    return i;
}

} // namespace

TFWlra0027f::TFWlra0027f(QWidget *owner) : TFAnagraficaProspetto(ImpostazioniFormLead(), owner) {}

TFWlra0027f::~TFWlra0027f() = default;

std::unique_ptr<TXRegoleLead> TFWlra0027f::CreaRegole(const TParametriConto &Parametri, IAmbienteConto &Ambiente)
{
    return std::make_unique<TXRegoleLead>(Parametri, *TMain, TMain->Database(), Ambiente);
}

void TFWlra0027f::InizializzaScheda()
{
    // Without the registry, contacts and documents a lead does not have.
    FFrameDatiCFP->InitForm(this, QStringLiteral("LE"));
}

bool TFWlra0027f::Trasforma()
{
    // A lead being typed or edited is refused, because the dialog works on TMain itself; the user
    // has to save or cancel first.
    if (!TMain->Active() || TMain->IsEmpty() || TMain->State() != dsBrowse)
        return false;
    std::unique_ptr<TFWlra0029d> d(CreaDialogo<TFWlra0029d>(this));
    d->InitForm(TMain);
    if (d->exec() != QDialog::Accepted)
        return false;
    // The record is read again after the conversion, then the edits, card and buttons are brought
    // in line with it.
    TMain->Refresh();
    RecordMostrato();
    return true;
}

void TFWlra0027f::Stampa(bool Anteprima)
{
    // The agent filter is built anew with the prefix L on the columns, unlike the form's own
    // filter. For other users the text is empty.
    StampaLead(this, windowTitle(), FParametri.UtenteAgente && DMIXCOM()
                                        ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("L.IdAgente1"),
                                                                      QStringLiteral("L.IdAgente2"), QString())
                                        : QString(),
               Anteprima);
}

void RegistraFormLead()
{
    RegistraClasseScelta<TFWlra0027f>();
    RegistraDlgTrasformaLead();
}
