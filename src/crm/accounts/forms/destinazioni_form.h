#pragma once
// The destinations of one account (the origins of a supplier): the rows of Destinazioni under the
// account's key with their address, commercial and shipping data, each with its own CRM card.

#include "crm/accounts/forms/regole_destinazioni.h"
#include "ui/forms/dialogo_base.h"
#include "ui/forms/form_dati.h"

class QAction;
class QLabel;
class QPushButton;
class TDataSource;
class TDBNavigatore;
class TFFrameDatiCFP;
class TKComboBox;
class TKDBCheckBox;
class TKDBEdit;
class TKDBMemo;
class TKLabel;
class TSceltaContoIntestazione;
class TXQuery;
class TXTable;

class TFwlra0062f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0062f(QWidget *owner = nullptr);
    ~TFwlra0062f() override;

    // Opens on the account the text names: characters 1-2 the type, 3-10 the code.
    Q_INVOKABLE virtual void InitForm(const QString &Chiave);

    TXQuery *lkCliForD;
    TXTable *tDestinazioni;
    TDataSource *dsDestinazioni;
    TDBNavigatore *Navigatore;
    TKPageControl *Pagine;
    QWidget *tsAnagrafici, *tsCommerciali, *tsSpedizione;
    TKDBEdit *eHIdConto, *eHRagioneSociale, *eHDatiAggiuntivi;
    // The account's kind: shown, and chosen with the code when the form was opened from the menu.
    TKComboBox *cbHIdContoTp;
    TSceltaContoIntestazione *SceltaConto;
    TKDBEdit *eIdDestinazione, *eRagioneSociale, *eDatiAggiuntivi, *eIndirizzo, *eIndirizzo2, *eIdCap, *eLocalita,
        *eIdProvincia, *eIdNazione, *eTelefono1, *eTelefono2, *eTelCellulare, *eTelFax, *eTelex, *eEMail,
        *eIndirizzoWEB, *eReferente, *eDataCreazione, *eDataObsoleto;
    TKDBEdit *eIdBanca, *eIdAgenzia, *eIdPagamento, *eIdEsclusione, *eIdAttivita, *eIdAgente1, *eIdAgente2, *eIdDivisa,
        *eIdListino;
    TKDBEdit *eIdZona, *eIdZonaConsegna, *eIdSpedizione1, *eIdSpedizione2, *eIdTipoTrasporto, *eIdPorto;
    TKDBMemo *mNote, *mNoteSpedizione;
    TKDBCheckBox *cbFlUtilizzo;
    TKComboBox *cbFlTipo;
    QPushButton *btSchedaCRM;
    QAction *mnuDuplica;
    QList<QWidget *> ControlliAgenti, ControlliZonaConsegna;
    QWidget *RigaListino = nullptr;
    QLabel *lIdListino = nullptr, *lNote = nullptr;

    TChiaveConto Chiave() const { return FChiave; }

    // The checks before a destination is saved, in their order; false when one stopped silently.
    bool ControlliSalvataggio();
    void Duplica();
    void SchedaCRMClick();
    void ObsoletoClick();
    // The postal code's locality and province, as the rule takes them.
    void RegolaCap();

protected:
    void closeEvent(QCloseEvent *e) override;
    void FormClose() override;

private:
    void CreaIntestazione();
    void CreaAnagrafici();
    void CreaCommerciali();
    void CreaSpedizione();
    void CollegaCampi();
    void IntestazioneLetta();
    // The header and the destinations on the account (none: nothing shown, nothing added).
    void ApriConto(const TChiaveConto &chiave);
    void CaricaTipi(bool fornitore);
    void ControllaCampo(const QString &campo);
    TXDatabase *Db() const;
    bool FInRicercaCap = false;
    bool FInDuplica = false;
    QString FRicercaListino;
    TChiaveConto FChiave;
};

// The CRM card of one destination, kept by the CRM data frame.
class TFWlraViewDDestinazioniCRM : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlraViewDDestinazioniCRM(QWidget *owner = nullptr);
    ~TFWlraViewDDestinazioniCRM() override;

    // Loads the card in edit; false after the frame has said why.
    bool EseguiUI(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);
    void EseguiClick();
    void ChiudiClick();

    QWidget *pClient;
    QPushButton *btEsegui, *btChiudi;
    TFFrameDatiCFP *Frame = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    QString FIdContoTp, FIdConto;
    int FIdDestinazione = 0;
};
