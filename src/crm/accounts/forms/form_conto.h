#pragma once
// What the customer and supplier registries share: the account table with its rules (base_conti.h),
// the pages every account has (registry, contacts and delivery addresses, price lists, balances,
// articles and variants, CRM card), the code counter, the searches, the balances and the way a
// record is created, saved, shown and left. A registry form builds its own pages with the helpers
// here and answers the few hooks where customers and suppliers part.

#include "crm/accounts/forms/base_conti.h"
#include "ui/forms/form_dati.h"

#include <QHash>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QLabel;
class QPushButton;
class TFFrameDatiCFP;
class TKDBEdit;
class TKDBGriglia;
class TKDBMemo;
class TKLabel;
class TXContatoreConti;
class TXDataSource;
class TXQuery;
class TXTable;

class TFFormConto : public TFDBChild {
    Q_OBJECT
public:
    ~TFFormConto() override;

    // --- the operations of the account forms, in this order
    virtual QString GetChiaveContatore();
    virtual qint64 GetContatoreCodice();
    virtual void SetContatoreCodice(qint64 n);
    Q_INVOKABLE virtual void InitForm();

    void PreparaPosizionamento(bool &Posiziona, bool &Posizionato) override;

    // The code field's search applied to the form: the table reopened on it (see base_conti.h).
    void ApplicaRicerca(const QString &TestoRicerca, const QString &OrdineRicerca);
    // Positions the form on an account through its filter; false when not found.
    bool Posiziona(const QString &Codice);

    TXTable *TMain;
    TXTable *TRSContatti;
    TXQuery *qIDMCliFor, *lkDestinazioni, *lkListini, *qScontiCM, *qScontiSI, *QContratti, *lkSaldi, *lkDatiIva,
        *qProdotti, *qVarianti;
    TXDataSource *dsSaldi = nullptr, *dsContatti, *dsIDMCliFor, *dsDestinazioni, *dsListini, *dsScontiCM,
                 *dsScontiSI, *dsContratti, *dsLkSaldi, *dsDatiIva, *dsProdotti, *dsVarianti;
    TKPageControl *pcMain = nullptr;
    TKPageControl *pcContatti = nullptr, *pcListini = nullptr;
    QWidget *tsAnagrafica = nullptr, *tsContatti = nullptr, *tsContabilita = nullptr, *tsCommerciale = nullptr,
            *tsSpedizione = nullptr, *tsListini = nullptr, *tsSaldi = nullptr, *tsArticoli = nullptr,
            *tsVarianti = nullptr, *tsDatiLirra = nullptr;
    QWidget *tsSubContatti = nullptr, *tsRecapiti = nullptr;
    QPushButton *btManContatti = nullptr, *btManRecapiti = nullptr, *btAggiorna = nullptr, *btDettaglio = nullptr;
    TKLabel *lOrdini = nullptr, *lDaFatturare = nullptr, *lFatturato = nullptr, *lScoperto = nullptr;
    QLabel *lContratto = nullptr;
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

protected:
    TFFormConto(QWidget *owner, const TImpostazioniConto &Impostazioni, bool UsaDuplicaRecord);

    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

    // --- building blocks of a registry's pages
    using TColonne = std::initializer_list<std::pair<const char *, const char *>>;
    static TXQuery *Query(QObject *owner, const char *nome, const QString &sql);
    static TXDataSource *Sorgente(QObject *owner, const char *nome, TDataSet *ds);
    static TKDBGriglia *Griglia(QWidget *padre, const char *nome, TXDataSource *sorgente, TColonne colonne, int x,
                                int y, int w, int h);
    static QPushButton *Pulsante(QWidget *padre, const char *nome, const QString &testo, int x, int y, int w = 110);
    static TKLabel *Etichetta(QWidget *padre, const char *nome, const QString &testo, int x, int y);
    static TKDBMemo *Memo(QWidget *padre, TXDataSource *ds, const char *campo, int x, int y, int w, int h);
    // An edit with its label (placed 130 points to the left unless given); the record's edits on the
    // pages are kept in Edit by their field.
    TKDBEdit *NuovoEdit(QWidget *padre, TXDataSource *ds, const char *campo, int x, int y, int w,
                        const char *etichetta, int xl = -1);
    // The description beside a coded edit: read-only, never reached by the Tab key.
    TKDBEdit *Descrizione(QWidget *padre, const char *campo, int x, int y, int w);
    void NuovaPagina(QWidget *&w, const char *nome, const char *titolo);

    // The columns of the two pages' first rows, as every registry lays them out.
    static constexpr int c1 = 150, c2 = 620;
    // The code, name and additional name above the pages, read-only.
    void CreaIntestazione();
    // The pages of every registry in their order; the sixth is the registry's own kind of
    // destinations (the customer's destinations, the supplier's origins).
    void CreaPagine(QWidget *&PaginaDestinazioni, const char *Nome, const char *Titolo);
    // "Contabilità": the reference account of the other kind (its caption at xl unless -1), the
    // companies' group and the public body flag.
    void CreaPaginaContabilita(const char *EtichettaRiferimento, int xl = -1);
    // "Spedizione" from the zone to the kind of transport, with the delivery zone when asked;
    // returns the row reached.
    int CreaPaginaSpedizione(bool ZonaConsegna);
    void CreaPaginaAnagrafica();
    // The phones and addresses, then the contact persons and the delivery addresses in their grids.
    void CreaPaginaContatti(TColonne ColonneContatti, TColonne ColonneRecapiti);
    // "Commerciale" from its first row to the currency's; returns the row reached.
    int CreaCommercialeTesta();
    // The discounts (hidden from a user who may not see prices) and the excluded and fixed days.
    void CreaCommercialeSconti(int &y);
    void CreaPaginaListini();
    // The balances' grids, the four switching labels from y, and "&Aggiorna" and "&Dettaglio".
    void CreaPaginaSaldi(int y);
    void CreaPagineArticoli(const char *TitoloVariante);
    // A coded edit's search narrowed by the filter's condition, read when the search opens.
    void CondizioneRicerca(const char *Campo, std::function<QString()> Filtro);
    // Signals, searches and the table's events; called by the registry's constructor once every page
    // exists.
    void CollegaEventi();

    // --- where customers and suppliers part
    virtual QWidget *PaginaDestinazioni() const = 0;
    // The base filter of the table as the user may see it and the row limit.
    virtual void FiltroUtente();
    // The pages and buttons the user's settings show.
    virtual void PagineUtente() = 0;
    // The balances read again for the record shown.
    virtual void LeggiSaldi() = 0;
    virtual void SaldiInModifica() {}
    virtual void SaldiAnnullati() {}
    virtual void SaldiNuovoCodice(const QString &) {}
    virtual void SaldiNuovoConto() {}
    virtual void SaldiPrimaDelSalvataggio() {}
    virtual void SaldiDopoIlSalvataggio(const QString &) {}
    // The code field changed, written by the user or by the form.
    virtual void CodiceCambiato() {}
    // The pages' datasets after another record is shown.
    virtual void PagineDelRecord();
    virtual void AbilitaPulsanti();
    // Open price lists are read again when their page is shown, unless the registry keeps them.
    bool RileggiListini = true;

    void RecordMostrato();
    void NuovoConto();
    // The counter's next code and the working date as creation date, written by the form (a new
    // record's rules first).
    void AssegnaCodice(bool NuovoRecord);
    void AggiornaEtichetteSaldi();
    void Manutenzione(const QString &Scelta);
    int ImpostazioneUtente(const char *Campo) const;
    QString Codice() const;
    // Opens a dataset on the account's key; errors leave it closed (the page stays empty).
    static void ApriSuConto(TDataSet *ds, const QString &tp, const QString &conto, bool rileggi);

    TImpostazioniConto FImpostazioni;
    TParametriConto FParametri;
    std::unique_ptr<TXRegoleConto> FRegole;
    std::unique_ptr<TXContatoreConti> FContatore;
    bool FFormScrive = false;

private:
    void CollegaCampi();
    void PrimaDelSalvataggio();
    void DopoIlSalvataggio();
    std::unique_ptr<IAmbienteConto> FAmbiente;
};
