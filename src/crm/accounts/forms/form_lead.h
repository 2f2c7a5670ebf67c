#pragma once
// The lead registry of the CRM: prospects kept in the customers' layout, with their contact
// persons, delivery addresses, destinations and CRM card, numbered by the form, warned about
// phones, e-mails and VAT numbers already known, and turned into a provisional customer or a
// customer by "Trasforma". The rules are regole_lead.h's; this form binds them to its widgets.

#include "crm/accounts/forms/regole_lead.h"
#include "ui/forms/form_dati.h"

#include <QHash>
#include <memory>

class QPushButton;
class TFFrameDatiCFP;
class TKDBEdit;
class TXContatoreConti;
class TXDataSource;
class TXQuery;
class TXTable;

class TFWlra0027f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0027f(QWidget *owner = nullptr);
    ~TFWlra0027f() override;

    // The code field's search applied to the form: the table reopened on it (base_conti.h).
    void ApplicaRicerca(const QString &TestoRicerca, const QString &OrdineRicerca);
    // "Trasforma": the conversion dialog on the lead shown; true when it converted the lead.
    bool Trasforma();
    // The print: the range dialog, then the synthetic or analytic list.
    void Stampa(bool Anteprima);

    TXTable *TMain;
    TXTable *TRSContatti;
    TXQuery *qIDMCliFor, *lkDestinazioni;
    TXDataSource *dsContatti, *dsIDMCliFor, *dsDestinazioni;
    TKPageControl *KPageControl;
    QWidget *tsAnagrafica, *tsCommerciale, *tsContatti, *tsRecapiti, *tsDestinazioni, *tsDatiCRM;
    QPushButton *btTrasforma, *btnContatti, *btnIDMCliFor, *btnManutenzione;
    TFFrameDatiCFP *FFrameDatiCFP = nullptr;
    // Every edit of the lead by its field name.
    QHash<QString, TKDBEdit *> Edit;

    // --- state
    bool CalcolaCodice = false;
    QString vFiltroBase;
    TXRegoleLead &Regole() { return *FRegole; }

    // The page's detail datasets opened, the others closed.
    void CambioPagina();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    class TAmbiente;
    void CollegaCampi();
    void RecordMostrato();
    void NuovoLead();
    void FineDuplica();
    void PrimaDelSalvataggio();
    void DopoIlSalvataggio();
    void PrimaDellEliminazione();
    void AbilitaPulsanti();
    void Manutenzione(const QString &Scelta);
    int ImpostazioneUtente(const char *Campo) const;
    QString Codice() const;
    bool Scheda(int Operazione);

    TParametriConto FParametri;
    std::unique_ptr<TAmbiente> FAmbiente;
    std::unique_ptr<TXRegoleLead> FRegole;
    std::unique_ptr<TXContatoreConti> FContatore;
    std::unique_ptr<TXEliminazioneLead> FEliminazione;
    bool FFormScrive = false;
};

// Registers the form with the class registry of the choices and its conversion dialog.
void RegistraFormLead();
