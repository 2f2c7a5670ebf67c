#pragma once
// The supplier registry of the CRM: the suppliers of the company with their contacts, origins,
// purchase price lists and contracts, balances, articles and CRM card. The customer form's twin:
// the account form's pages and rules (form_conto.h) with the supplier's settings.

#include "crm/accounts/forms/form_conto.h"

class QPushButton;
class TKLabel;
class TXQuery;

class TFwlra0052f : public TFFormConto {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0052f(QWidget *owner = nullptr);
    ~TFwlra0052f() override;

    // Called whenever another supplier is shown; a customised form hooks its own pages here.
    virtual void CambioFornitore();
    void InitForm() override;

    TXQuery *qSaldiCliFor;
    QWidget *tsProvenienze;
    QPushButton *btUltAcquisti;
    TKLabel *lScontiTesta = nullptr;

    // The record being saved is a new supplier: its balances row follows the post.
    bool NuovoRecord = false;
    // The last supplier code the form showed.
    QString UltimoCodice = QString(50, QLatin1Char('_'));

    // "Ult. acquisti".
    void ApriUltimiAcquisti();
    // "Sconti di testa:": the supplier's own price list in the suite.
    void ManutenzioneListino();

protected:
    QWidget *PaginaDestinazioni() const override { return tsProvenienze; }
    void PagineUtente() override;
    void LeggiSaldi() override;
    void SaldiPrimaDelSalvataggio() override;
    void SaldiDopoIlSalvataggio(const QString &Codice) override;
    void CodiceCambiato() override { FornitoreMostrato(); }
    void PagineDelRecord() override;

private:
    void FornitoreMostrato();
    void FineDuplicazione();
};

// Registers the form with the class registry of the choices.
void RegistraFormFornitori();
