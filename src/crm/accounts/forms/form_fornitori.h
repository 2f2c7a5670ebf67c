#pragma once
// The supplier registry of the CRM: the suppliers of the company with their contacts, origins,
// purchase price lists and contracts, balances, articles and CRM card. The customer form's twin:
// the rules are the shared account base's with the supplier's settings (base_conti.h).

#include "crm/accounts/forms/base_conti.h"
#include "ui/forms/form_dati.h"

#include <QHash>
#include <memory>

class QLabel;
class QPushButton;
class TFFrameDatiCFP;
class TKDBEdit;
class TKLabel;
class TXContatoreConti;
class TXDataSource;
class TXQuery;
class TXTable;

class TFwlra0052f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0052f(QWidget *owner = nullptr);
    ~TFwlra0052f() override;

    // --- the five operations of the supplier form, in this order
    virtual QString GetChiaveContatore();
    virtual qint64 GetContatoreCodice();
    virtual void SetContatoreCodice(qint64 n);
    // Called whenever another supplier is shown; a customised form hooks its own pages here.
    virtual void CambioFornitore();
    Q_INVOKABLE virtual void InitForm();

    void PreparaPosizionamento(bool &Posiziona, bool &Posizionato) override;

    // The code field's search applied to the form: the table reopened on it, its row limit kept.
    void ApplicaRicerca(const QString &TestoRicerca, const QString &OrdineRicerca);
    // Positions the form on a supplier through its filter; false when not found.
    bool Posiziona(const QString &Codice);

    TXTable *TMain;
    TXTable *TRSContatti;
    TXQuery *qSaldiCliFor, *qIDMCliFor, *lkDestinazioni, *lkListini, *qScontiCM, *qScontiSI, *QContratti, *lkSaldi,
        *lkDatiIva, *qProdotti, *qVarianti;
    TXDataSource *dsSaldi, *dsContatti, *dsIDMCliFor, *dsDestinazioni, *dsListini, *dsScontiCM, *dsScontiSI,
        *dsContratti, *dsLkSaldi, *dsDatiIva, *dsProdotti, *dsVarianti;
    TKPageControl *pcMain;
    TKPageControl *pcContatti, *pcListini;
    QWidget *tsAnagrafica, *tsContatti, *tsContabilita, *tsCommerciale, *tsSpedizione, *tsProvenienze, *tsListini,
        *tsSaldi, *tsArticoli, *tsVarianti, *tsDatiLirra;
    QWidget *tsSubContatti, *tsRecapiti;
    QPushButton *btManContatti, *btManRecapiti, *btAggiorna, *btDettaglio, *btUltAcquisti;
    TKLabel *lOrdini, *lDaFatturare, *lFatturato, *lScoperto, *lScontiTesta;
    QLabel *lContratto;
    TFFrameDatiCFP *FrameDatiCFP = nullptr;
    // Every edit by its field name.
    QHash<QString, TKDBEdit *> Edit;

    // --- state
    bool CalcolaCodice() const;
    bool InInserimento = false;
    // The record being saved is a new supplier: its balances row follows the post.
    bool NuovoRecord = false;
    // The last supplier code the form showed.
    QString UltimoCodice = QString(50, QLatin1Char('_'));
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
    // "Ult. acquisti".
    void ApriUltimiAcquisti();
    // "Sconti di testa:": the supplier's own price list in the suite.
    void ManutenzioneListino();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    class TAmbiente;
    void CollegaCampi();
    void RecordMostrato();
    void FornitoreMostrato();
    void NuovoFornitore();
    void FineDuplicazione();
    void PrimaDelSalvataggio();
    void DopoIlSalvataggio();
    void LeggiSaldi();
    void AggiornaEtichetteSaldi();
    void AbilitaPulsanti();
    void Manutenzione(const QString &Scelta);
    int ImpostazioneUtente(const char *Campo) const;
    QString Codice() const;

    TImpostazioniConto FImpostazioni;
    TParametriConto FParametri;
    std::unique_ptr<TAmbiente> FAmbiente;
    std::unique_ptr<TXRegoleConto> FRegole;
    std::unique_ptr<TXContatoreConti> FContatore;
    bool FFormScrive = false;
};

// Registers the form with the class registry of the choices.
void RegistraFormFornitori();
