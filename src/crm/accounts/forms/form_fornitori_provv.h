#pragma once
// The provisional suppliers: suppliers the company is still evaluating, kept with the suppliers'
// registry data, their contact persons and their CRM card until the definition makes them
// suppliers. Numbered by the form when the company numbers its codes; printed as a list. The rules
// are regole_fornitori_provv.h's; this form binds them to its widgets.

#include "crm/accounts/forms/regole_fornitori_provv.h"
#include "ui/forms/form_dati.h"

#include <QHash>
#include <memory>

class QPushButton;
class TFFrameDatiCFP;
class TKDBEdit;
class TXContatoreConti;
class TXDataSource;
class TXTable;

class Tfwlra0103f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0103f(QWidget *owner = nullptr);
    ~Tfwlra0103f() override;

    // --- the counter of the codes, in this order
    virtual QString GetChiaveContatore();
    virtual qint64 GetContatoreCodice();
    virtual void SetContatoreCodice(qint64 n);

    // The print: the range dialog, then the synthetic or analytic list.
    void Stampa(bool Anteprima);

    TXTable *TMain;
    TXTable *TRSContatti;
    TXDataSource *dsContatti;
    TKPageControl *KPageControl;
    QWidget *tsAnagrafica, *tsCommerciale, *tsSpedizione, *tsContatti, *tsDatiCRM;
    QPushButton *btnManutenzione;
    TFFrameDatiCFP *FFrameDatiCFP = nullptr;
    // Every edit of the supplier by its field name.
    QHash<QString, TKDBEdit *> Edit;

    // --- state
    bool CalcolaCodice = false;
    TXRegoleFornitoriProvv &Regole() { return *FRegole; }

    // The contacts opened on their page, closed elsewhere.
    void CambioPagina();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void CollegaCampi();
    void RecordMostrato();
    void MostraSconti();
    void NuovoFornitore();
    void FineDuplica();
    void PrimaDelSalvataggio();
    void DopoIlSalvataggio();
    void PrimaDellEliminazione();
    void AbilitaPulsanti();
    QString Codice() const;
    bool Scheda(int Operazione);

    TParametriConto FParametri;
    std::unique_ptr<IAmbienteConto> FAmbiente;
    std::unique_ptr<TXRegoleFornitoriProvv> FRegole;
    std::unique_ptr<TXContatoreConti> FContatore;
    std::unique_ptr<TXEliminazioneFornitoreProvv> FEliminazione;
    bool FFormScrive = false;
};

// Registers the form with the class registry of the choices.
void RegistraFormFornitoriProvv();
