#pragma once
// The lead registry of the CRM: prospects kept in the customers' layout, with their contact
// persons, delivery addresses, destinations and CRM card, numbered by the form, warned about
// phones, e-mails and VAT numbers already known, and turned into a provisional customer or a
// customer by "Trasforma". The rules are regole_lead.h's; the prospect base binds them.

#include "crm/accounts/forms/form_prospetto.h"

class TFWlra0027f : public TFAnagraficaProspetto {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0027f(QWidget *owner = nullptr);
    ~TFWlra0027f() override;

    // "Trasforma": the conversion dialog on the lead shown; true when it converted the lead.
    bool Trasforma() override;
    void Stampa(bool Anteprima) override;

protected:
    std::unique_ptr<TXRegoleLead> CreaRegole(const TParametriConto &Parametri, IAmbienteConto &Ambiente) override;
    void InizializzaScheda() override;
    bool NumerazioneAttiva() override { return true; }
    QStringList CampiConRegole() const override { return TXRegoleLead::CampiConRegole(); }
};

// Registers the form with the class registry of the choices and its conversion dialog.
void RegistraFormLead();
