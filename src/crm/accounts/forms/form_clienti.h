#pragma once
// The customer registry of the CRM: the customers of the company with their contacts, delivery
// addresses, destinations, price lists and contracts, balances, articles and CRM card. The rules
// are the shared account base's (base_conti.h); this form binds them to its widgets.

#include "crm/accounts/forms/base_conti.h"
#include "ui/forms/form_dati.h"

#include <QHash>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TFFrameDatiCFP;
class TKDBEdit;
class TKDBGriglia;
class TKLabel;
class TXContatoreConti;
class TXDataSource;
class TXQuery;
class TXTable;

class TFwlra0051f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0051f(QWidget *owner = nullptr);
    ~TFwlra0051f() override;

    // --- the four operations of the account forms, in this order
    virtual QString GetChiaveContatore();
    virtual qint64 GetContatoreCodice();
    virtual void SetContatoreCodice(qint64 n);
    Q_INVOKABLE virtual void InitForm();

    void PreparaPosizionamento(bool &Posiziona, bool &Posizionato) override;

    // The code field's search applied to the form: the table reopened on it (see base_conti.h).
    void ApplicaRicerca(const QString &TestoRicerca, const QString &OrdineRicerca);
    // Positions the form on a customer through its filter; false when not found.
    bool Posiziona(const QString &Codice);

    TXTable *TMain;
    TXTable *TSaldiCLiFor;
    TXTable *TRSContatti;
    TXQuery *qIDMCliFor, *lkDestinazioni, *lkListini, *qScontiCM, *qScontiSI, *QContratti, *lkSaldi, *lkDatiIva,
        *qProdotti, *qVarianti;
    TXDataSource *dsSaldi, *dsContatti, *dsIDMCliFor, *dsDestinazioni, *dsListini, *dsScontiCM, *dsScontiSI,
        *dsContratti, *dsLkSaldi, *dsDatiIva, *dsProdotti, *dsVarianti;
    TKPageControl *pcMain;
    TKPageControl *pcContatti, *pcListini;
    QWidget *tsAnagrafica, *tsContatti, *tsContabilita, *tsCommerciale, *tsSpedizione, *tsDestinazioni, *tsListini,
        *tsSaldi, *tsArticoli, *tsVarianti, *tsDatiLirra;
    QWidget *tsSubContatti, *tsRecapiti;
    QPushButton *btNuovaAttivita, *btManContatti, *btManRecapiti, *btManDestinazioni, *btAggiorna, *btDettaglio,
        *btUltVendite;
    TKLabel *lOrdini, *lDaFatturare, *lFatturato, *lScoperto;
    QLabel *lContratto;
    TFFrameDatiCFP *FrameDatiCFP = nullptr;
    // Every edit by its field name.
    QHash<QString, TKDBEdit *> Edit;

    // --- state
    bool CalcolaCodice() const;
    bool InInserimento = false;
    QString vFiltroBase;
    bool VisPrezziMaga = false;
    TXCodiceDuplicato Duplicato;
    TXRegoleConto &Regole() { return *FRegole; }
    const TImpostazioniConto &Impostazioni() const { return FImpostazioni; }

    // The tab's datasets opened and the others closed.
    void CambioPagina();
    // "&Aggiorna": the balances recomputed and read again.
    void AggiornaSaldi();
    // The balance analysis on the labels' switches (orders, to invoice, invoiced, uncovered).
    void ApriAnalisiSaldi(bool Ordini, bool DaFatturare, bool Fatturato, bool Scoperto);
    // "Ult. vendite".
    void ApriUltimeVendite();
    void NuovaAttivita();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    class TAmbiente;
    void CollegaCampi();
    void RecordMostrato();
    void NuovoCliente();
    void PrimaDelSalvataggio();
    void DopoIlSalvataggio();
    void PosizionaSaldi();
    void AggiornaEtichetteSaldi();
    void AbilitaPulsanti();
    void Manutenzione(const QString &Scelta);
    int ImpostazioneUtente(const char *Campo) const;

    TImpostazioniConto FImpostazioni;
    TParametriConto FParametri;
    std::unique_ptr<TAmbiente> FAmbiente;
    std::unique_ptr<TXRegoleConto> FRegole;
    std::unique_ptr<TXContatoreConti> FContatore;
    bool FFormScrive = false;
    bool FRiprova = false;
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
