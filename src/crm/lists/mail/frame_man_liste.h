#pragma once
// "Manutenzione Lista": the rows of one send list in a grid with their edit panel below, the
// account, lead and contact checks of each row, and the row changes kept in memory until the
// owner applies them all together. The maintenance of the lists and the mass activities embed it.

#include "crm/lists/mail/liste_invio.h"
#include "ui/forms/posizioni_widget.h"

class QLabel;
class TDBNavigatore;
class TField;
class TKComboBox;
class TKDBEdit;
class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;

class TFFrameManListe : public TFXZEVFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFrameManListe(QWidget *parent = nullptr);
    ~TFFrameManListe() override;

    TXClientDataSet *cdsListaR;
    TXDataSource *dsListaR;
    TKDBGriglia *dbgLista;
    TDBNavigatore *navLista;
    TKComboBox *cbIdContoTp;
    TKDBEdit *eIdConto, *eRagioneSociale, *eEMail, *eTelFax, *eReferente, *eContatto, *eIdDestinazione;
    QLabel *lIdDestinazione;

    // The list the new rows go to, its kind, and the searches declared at creation.
    QString IdLista;
    int _TipoLista = 0;
    QString sRicerca;
    QString sRicercaDD;

    // Prepares the account types and the account search for a list kind (0 accounts, other leads).
    void InitCampi(int TipoLista);
    // The rows of a list (closing the ones shown, their pending changes dropped).
    void ImpostaSQL(const QString &codice);
    // Navigator and automatic editing, when the rows may be edited.
    void AbilitaModifica(bool si);
    // The row being edited posted when changed, else cancelled, then the pending changes applied;
    // false when any of them failed (they stay in memory).
    bool ApplicaRighe();
    // The account types the drop-down offers now.
    const QList<TVoceTipoConto> &TipiConto() const { return FTipi; }

private:
    void DopoApertura();
    void NuovaRiga();
    void ControllaConto(TField *f);
    void ControllaContatto(TField *f);
    void PrimaDelPost();
    QString FiltroAgenti() const;

    QList<TVoceTipoConto> FTipi;
    bool FCambioTipo = false;
};
