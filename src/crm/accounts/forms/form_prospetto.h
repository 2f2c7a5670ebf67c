#pragma once
// What the registries of prospects (leads, provisional customers, provisional suppliers) share:
// the record over the accounts' column layout, the header, the registry and commercial pages, the
// contact persons, delivery addresses and destinations opened only on their pages, the CRM card
// following the record (and kept as the user left it when a save is refused), the numbering, the
// search filter, the delete as one unit. Each registry says how it differs through its settings
// and the hooks below.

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

// How one prospect registry differs from the others, fixed when its form is made.
struct TImpostazioniProspetto {
    QString Titolo;       // the window's caption
    QString Tabella;      // the record's table: "xcom_Lead"
    TImpostazioniConto Conto;  // kind, counter, search filter's table
    std::vector<TDescrizioneCodice> Descrizioni;
    QHash<QString, QString> Ricerche;
    bool Gruppo = true;   // the company group on the commercial page
    bool Agenti = true;   // the agents on the commercial page, an agent user seeing his own only
    bool Stato = true;    // the account's state, obsolete (10) opening the obsolescence date
    bool Trasforma = true;    // "Trasforma" in the header
    bool Recapiti = true;     // the pages of delivery addresses and destinations
    // A new row on the first page too (else only leaving the edit shows it).
    bool NuovoSullaPrimaPagina = false;
    // The account it became once defined, read only, with its label and description.
    QString CampoDefinito = QStringLiteral("IdCliente");
    QString EtichettaDefinito = QStringLiteral("Cliente definito:");
    QString DescrizioneDefinito = QStringLiteral("_DsClienteDef");
};

class TFAnagraficaProspetto : public TFDBChild {
    Q_OBJECT
public:
    ~TFAnagraficaProspetto() override;

    // The code field's search applied to the form: the table reopened on it (base_conti.h).
    void ApplicaRicerca(const QString &TestoRicerca, const QString &OrdineRicerca);
    // "Trasforma" on the account shown; true when it changed it. A registry without it changes nothing.
    virtual bool Trasforma() { return false; }
    // The print: the range dialog, then the synthetic or analytic list.
    virtual void Stampa(bool Anteprima) = 0;

    TXTable *TMain;
    TXTable *TRSContatti;
    TXQuery *qIDMCliFor, *lkDestinazioni;
    TXDataSource *dsContatti, *dsIDMCliFor, *dsDestinazioni;
    TKPageControl *KPageControl;
    // tsRecapiti, tsDestinazioni, btTrasforma, btnIDMCliFor and btnManutenzione are null where
    // the settings leave them out; tsSpedizione where the registry adds no shipping page.
    QWidget *tsAnagrafica, *tsCommerciale, *tsContatti, *tsRecapiti = nullptr, *tsDestinazioni = nullptr, *tsDatiCRM;
    QWidget *tsSpedizione = nullptr;
    QPushButton *btTrasforma = nullptr, *btnContatti, *btnIDMCliFor = nullptr, *btnManutenzione = nullptr;
    TFFrameDatiCFP *FFrameDatiCFP = nullptr;
    // Every edit of the record by its field name.
    QHash<QString, TKDBEdit *> Edit;

    // --- state
    bool CalcolaCodice = false;
    QString vFiltroBase;
    TXRegoleLead &Regole() { return *FRegole; }
    const TImpostazioniProspetto &Impostazioni() const { return FImp; }

    // The page's detail datasets opened, the others closed.
    void CambioPagina();

protected:
    explicit TFAnagraficaProspetto(const TImpostazioniProspetto &Impostazioni, QWidget *owner);
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

    // --- hooks, all called once the form is whole
    virtual std::unique_ptr<TXRegoleLead> CreaRegole(const TParametriConto &Parametri, IAmbienteConto &Ambiente) = 0;
    // The CRM card bound to the form.
    virtual void InizializzaScheda() = 0;
    // Whether the form numbers its new records, decided at the end of the creation.
    virtual bool NumerazioneAttiva() = 0;
    // The fields of the record whose rules the form binds.
    virtual QStringList CampiConRegole() const = 0;
    // The checks before a save (the form's own flags set).
    virtual void ControlliSalvataggio();
    virtual void FineDuplica();
    virtual void DopoIlSalvataggio();
    virtual void DopoAnnullamento() {}
    // An edit begins: the card follows. When the database refused a save the row comes back to
    // edit with the card still being typed: it stays as it is.
    virtual void DopoInizioModifica();
    virtual void PrimaDellInserimento() {}
    virtual void AbilitaPulsanti();
    virtual void RecordMostrato();
    // A change of a bound field, after the rules ran.
    virtual void CampoCambiato(const QString &Campo);

    // --- helpers for the forms' own widgets
    TKDBEdit *NuovoEdit(QWidget *padre, const char *campo, int x, int y, int w, const char *etichetta);
    TKDBEdit *NuovaDescrizione(QWidget *padre, const QString &campo, int x, int y, int w);
    // The ledger with its description and the definition date, on the registry page's next row.
    void RigaMastroEDefinizione();
    // "Spedizione" after the commercial page: the zone moved there, port, carriers, transport.
    void PaginaSpedizione();
    // The price list and the discounts on the commercial page, after its rows.
    void ListinoESconti();
    // Of the discounts only as many as the company's configuration counts (BBAS 01 FlNumScontiT,
    // FlNumScontiR, Predefinito when unset), each caption with its first field.
    void MostraSconti(int Predefinito);
    // The coded edits and their labels lead to no maintenance program.
    void TogliManutenzioni();
    QString Codice() const;
    bool Scheda(int Operazione);
    // The CRM card is being typed (new or edited, not yet saved).
    bool SchedaInModifica() const;
    void Manutenzione(const QString &Scelta);
    int ImpostazioneUtente(const char *Campo) const;
    // While the form writes fields itself their rules keep quiet.
    template <typename F> void ScriveLaForm(F &&f)
    {
        FFormScrive = true;
        try {
            f();
        } catch (...) {
            FFormScrive = false;
            throw;
        }
        FFormScrive = false;
    }

    TParametriConto FParametri;
    std::unique_ptr<TXContatoreConti> FContatore;
    std::unique_ptr<TXEliminazioneLead> FEliminazione;
    // The last y of the registry and commercial pages, for the forms' own rows.
    int FYAnagrafica = 0, FYCommerciale = 0;

private:
    void CollegaCampi();
    void NuovoRecord();
    void PrimaDellEliminazione();

    TImpostazioniProspetto FImp;
    std::unique_ptr<IAmbienteConto> FAmbiente;
    std::unique_ptr<TXRegoleLead> FRegole;
    bool FFormScrive = false;
};
