#pragma once
// The customer registry of the CRM: the customers of the company with their contacts, delivery
// addresses, destinations, price lists and contracts, balances, articles and CRM card. What it
// shares with the supplier registry is the account form's (form_conto.h); the balances row it keeps
// itself, with the destinations and the agents' filter.

#include "crm/accounts/forms/form_conto.h"

#include <functional>

class QPushButton;
class TXTable;

class TFwlra0051f : public TFFormConto {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0051f(QWidget *owner = nullptr);
    ~TFwlra0051f() override;

    // The balances of the customer, kept by the form: a new customer gets its row with the post.
    TXTable *TSaldiCLiFor;
    QWidget *tsDestinazioni;
    QPushButton *btNuovaAttivita, *btManDestinazioni, *btUltVendite;

    // "Ult. vendite".
    void ApriUltimeVendite();
    void NuovaAttivita();

protected:
    QWidget *PaginaDestinazioni() const override { return tsDestinazioni; }
    void FiltroUtente() override;
    void PagineUtente() override;
    void LeggiSaldi() override;
    void SaldiInModifica() override;
    void SaldiAnnullati() override;
    void SaldiNuovoCodice(const QString &Codice) override;
    void SaldiNuovoConto() override;
    void SaldiPrimaDelSalvataggio() override;
    void SaldiDopoIlSalvataggio(const QString &Codice) override;
    void AbilitaPulsanti() override;
};

// The account analyses the form opens: the last sales (or purchases) of an account, modal, and the
// balance and risk analysis on its four switches (orders, to invoice, invoiced, uncovered), which
// answers whether it was shown. Installed by the analyses' module; unset, the form tells the user
// that they are not available.
extern std::function<void(QWidget *owner, const QString &IdConto, const QString &RagioneSociale, bool Acquisti)>
    ProcUltimeVenditeConto;
extern std::function<bool(QWidget *owner, const QString &IdContoTp, const QString &IdConto, bool Ordini,
                          bool DaFatturare, bool Fatturato, bool Scoperto)>
    ProcAnalisiSaldiConto;

// Registers the form with the class registry of the choices.
void RegistraFormClienti();
