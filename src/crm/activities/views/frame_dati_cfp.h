#pragma once
// The account's CRM data frame that every form showing an account embeds: the CRM data row with
// its classification, mass-sending flags and GDPR, the registry summary, and the account's
// contacts, history, attachments, documents, associations, information and competition. The host
// keeps the row in step with its own record through GestioneDati.
//
// The grids of the tabs are frames of other modules, created by class name through the frame
// registry ("TFFGrigliaMov", "TFFGrigliaAll", "TFFGrigliaContatti", "TFFrameDocumenti"): a grid
// not registered leaves its tab empty (the documents' tab hidden). The frame speaks to them
// through their query named "qRicerca" (history, contacts) and their invokable operations
// EseguoQuery (attachments) and InitForm (documents).

#include "ui/forms/posizioni_widget.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDataSource;
class TFStoreBaseManager;
class TGestioneDatiCFP;
class TKDBGriglia;
class TKDBEdit;
class TKPageControl;
class TRSDatiCFP;
class TXClientDataSet;
class TXQuery;
class TXStoredProc;

class TFFrameDatiCFP : public TXFrame {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFrameDatiCFP(QWidget *parent = nullptr);
    ~TFFrameDatiCFP() override;

    // --- virtual operations, in the order a replacing frame overrides them
    // Reloads the account's activity history.
    virtual void CaricaStoricoAttivita();
    // Binds the host form; a lead ("LE") has no registry summary, contacts or documents.
    virtual void InitForm(QWidget *AForm, const QString &IdContoTp);
    // Binds the host form only.
    virtual void InitForm3(QWidget *AForm);
    // Shows the registry summary and the contacts, on the summary.
    virtual void InitForm2();

    // The host's operation on the CRM row: 0 load, 1 edit, 2 delete, 3 cancel, 4 save. Never
    // raises: false after showing the error.
    Q_INVOKABLE bool GestioneDati(int TipoOpe, const QString &IdContoTp, const QString &IdConto, int IdDestinazione);

    QString vIdContoTp() const;
    QString vIdConto() const;
    int vIdDestinazione() const;
    int vIdDestinazioneCli() const;
    QWidget *HostForm() const { return _F; }

    TRSDatiCFP *DatiCFP() const { return FDati; }
    TDataSource *DSDatiCFP = nullptr;
    TKPageControl *DatiAggPageControl = nullptr;
    QWidget *tsDatiAnagrafici = nullptr;
    QWidget *tsDatiAgg1 = nullptr;
    QWidget *tsDatiAgg2 = nullptr;
    QWidget *tsDatiAgg3 = nullptr;
    QWidget *tsAssociazioni = nullptr;
    QWidget *tsConcorrenza = nullptr;
    QWidget *tsContatti = nullptr;
    QWidget *tsStorico = nullptr;
    QWidget *tsAllegati = nullptr;
    QWidget *tsDocumenti = nullptr;
    QWidget *pDateUltimi = nullptr;
    QPushButton *btAssociazioni = nullptr;
    QPushButton *btInformazioni = nullptr;
    QPushButton *btManutenzione = nullptr;
    QPushButton *btVisAllegato = nullptr;
    QPushButton *sbMaps = nullptr;
    QPlainTextEdit *mmAnagrafica = nullptr;
    TKDBEdit *eCodifica[5] = {};
    TKDBGriglia *grConcorrenza = nullptr;
    TKDBGriglia *grAssociazioni = nullptr;
    TKDBGriglia *grInformazioni = nullptr;
    TXQuery *qConcorrenza = nullptr;
    TXFrame *FrameStorico = nullptr;
    TXFrame *FrameAllegati = nullptr;
    TXFrame *FrameContatti = nullptr;
    TXFrame *FrameDocumenti = nullptr;
    TXStoredProc *spLeggeAnagrafica = nullptr;

    // Opens the account's address on the map, when the summary has an account.
    void sbMapsClick();
    // Refreshes what the active tab shows, then the contacts and the detail lists.
    void Aggiorna();
    // The frame's operations behind the buttons.
    void ApriAssociazioni();
    void ApriInformazioni();
    void ApriConcorrenza();
    void VisualizzaAllegato();

protected:
    // The query of a tab's grid frame; null when the frame is not there or has none.
    static TXClientDataSet *QueryDi(TXFrame *frame, const char *nome);

private:
    void CreaPagine();
    void CreaDatiAgg1(QWidget *p);
    void CreaDatiAgg2(QWidget *p);
    void CreaDatiAgg3(QWidget *p);
    void CreaAnagrafica(QWidget *p);
    void CreaDettagli();
    // The label of the description beside a code, named after the description.
    void Descrizione(QWidget *p, const QString &campo, int x, int y);
    TXFrame *CreaSottoFrame(const char *classe, QWidget *pagina);
    void AggiornaPulsanti();
    void CaricaRiepilogo();
    void CaricaAllegati();
    void CaricaDocumenti();
    void CaricaContatti();
    void CaricaDettagli();
    void ApriDettaglio(int tipo);
    void MostraErrore(const std::exception &e);

    TRSDatiCFP *FDati = nullptr;
    TGestioneDatiCFP *FGestione = nullptr;
    TXQuery *FAssociazioni = nullptr;
    TXQuery *FInformazioni = nullptr;
    QWidget *_F = nullptr;
    TFStoreBaseManager *FFStoreManager = nullptr;
    QLabel *FTelefoni = nullptr;
    QString FRiepilogoConto;
    QStringList FRiepilogo;
    QHash<QString, QString> FValoriRiepilogo;
};
