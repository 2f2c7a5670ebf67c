#pragma once
// The provisional suppliers: suppliers the company is still evaluating, kept with the suppliers'
// registry data, their contact persons and their CRM card until the definition makes them
// suppliers. Numbered by the form when the company numbers its codes exactly so; printed as a
// list. The prospect base (form_prospetto.h) carries the record, its pages and card; the rules
// are regole_fornitori_provv.h's.

#include "crm/accounts/forms/form_prospetto.h"

class Tfwlra0103f : public TFAnagraficaProspetto {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0103f(QWidget *owner = nullptr);
    ~Tfwlra0103f() override;

    // --- the counter of the codes, in this order
    virtual QString GetChiaveContatore();
    virtual qint64 GetContatoreCodice();
    virtual void SetContatoreCodice(qint64 n);

    // The print: the range dialog, then the synthetic or analytic list.
    void Stampa(bool Anteprima) override;

protected:
    void FormCreate() override;
    std::unique_ptr<TXRegoleLead> CreaRegole(const TParametriConto &Parametri, IAmbienteConto &Ambiente) override;
    void InizializzaScheda() override;
    bool NumerazioneAttiva() override;
    QStringList CampiConRegole() const override;
};

// Registers the form with the class registry of the choices.
void RegistraFormFornitoriProvv();
