#pragma once
// The activity editor's auxiliary dialogs: the users-and-resources choice over a caller's
// selection, the day's commitments of a movement, an account's phone contacts and the activity
// history to pick a movement from. Their rules are in regole_ausiliari.h.

#include "ui/forms/dialogo_base.h"

class QAction;
class QMenu;
class TDataSet;
class TFFGrigliaMov;
class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;
class TXQuery;

// "Selezione Utenti/Risorse": ticks rows of the caller's selection. The changes stay, whichever
// button closes it.
class TFwlra0037d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0037d(QWidget *owner = nullptr);
    ~TFwlra0037d() override;

    // The caller's selection (IdOperatore, DsOperatore, FlTipo, _DsGru, Selez; IdGruppo shown when
    // present), at its first row. A selection that cannot be modified loses the popup menu.
    void InitForm(TDataSet *TDati);

    TXDataSource *dsUteRis = nullptr;
    TKDBGriglia *dbgUteRis = nullptr;
    // Null once the selection turned out read-only.
    QMenu *PopupMenu = nullptr;
    QAction *mnuAzioni[6] = {};

    void dbgUteRisDblClick();

private:
    void MostraMenu(const QPoint &pos);
    TDataSet *FDati = nullptr;
};

// "Impegni utenti / risorse": the agenda commitments of a movement's start day, the movement
// itself left out, one row per assigned user or resource.
class Tfwlra0050d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0050d(QWidget *owner = nullptr);
    ~Tfwlra0050d() override;

    // DsMov's DataInizio and KMovimenti choose the rows; DsUte is not read.
    void InitForm_DaAttivita(TDataSet *DsMov, TDataSet *DsUte);

    TXDataSource *dsImpegni = nullptr;
    TKDBGriglia *dbgImpegni = nullptr;
};

// "Recapiti Telefonici": an account's and its contacts' numbers and addresses.
class Tfwlra0040d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0040d(QWidget *owner = nullptr);
    ~Tfwlra0040d() override;

    // True when there is a row to show.
    bool InitForm(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione);

    TXQuery *qTelefoni = nullptr;
    TXDataSource *dsTelefoni = nullptr;
    TKDBGriglia *dbgTelefoni = nullptr;
};

// "Storico Attivita": the movements of an account, of an account and type, or of a case; with
// "&Seleziona" the user picks one, read back in _KRecord.
class TFWlra0014d : public TfdlgBase {
    Q_OBJECT
    Q_PROPERTY(int _KRecord MEMBER _KRecord)
public:
    Q_INVOKABLE explicit TFWlra0014d(QWidget *owner = nullptr);

    // An empty type, kind or code, a destination or contact below 0 and a year 0 are not filters.
    void init(const QString &codAtt, const QString &codTp, int AIdDestinazione, int NumeroPra, int AnnoPra,
              bool FlSeleziona, int IdContatto, const QString &codConto);

    TFFGrigliaMov *FFGrigliaMov1 = nullptr;
    QPushButton *btSeleziona = nullptr;
    // The movement picked (0 none).
    int _KRecord = 0;

    void btSelezionaClick();

private:
    void SegnaMovimento();
    bool FSeleziona = false;
};

// --- the activity editor's buttons (the form calls them; errors go to the caller)
class TLogicaMovimentiAttivita;
// The users-and-resources choice on the movement's selection (read-only while browsing) or, with
// `successiva`, on the follow-up's recipients (only for recipients kind 2 on a movement in edit).
void ApriUtentiRisorseMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica, bool successiva);
// The selection being changed is posted first.
void ApriImpegniMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica);
// "Nessun riferimento telefonico presente !" when the account has no number.
void ApriTelefoniMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica);
// `da` is a TStoricoDa; a movement picked while browsing becomes the editor's.
void ApriStoricoMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica, int da);

// The editor's row of buttons for these dialogs, following its movement: "Storico" (account),
// "Storico" (account and type), "Storico Prat.", "Lista Recapiti", "Utenti/Risorse", "Sel.Utenti",
// "Verif.Impegni". The form deletes it before its logic.
class TDataSource;
class TLinkPulsantiAusiliari;
class TPulsantiAusiliari : public QWidget {
    Q_OBJECT
public:
    TPulsantiAusiliari(QWidget *form, TLogicaMovimentiAttivita *logica, TDataSource *sorgente);
    ~TPulsantiAusiliari() override;

    QPushButton *btStoricoCliente = nullptr;
    QPushButton *btStoricoAtt = nullptr;
    QPushButton *btStoricoPratica = nullptr;
    QPushButton *btTelefoni = nullptr;
    QPushButton *BtRisorse = nullptr;
    QPushButton *BtRisorseSucc = nullptr;
    QPushButton *BtImpegniUtenti = nullptr;

    // Enables the buttons by the movement's state (the data source calls it at every change).
    void AggiornaStato();

private:
    TLogicaMovimentiAttivita *FLogica;
    TLinkPulsantiAusiliari *FLink;
};
