#pragma once
// The MDI main window every form opens in: button bar, menu bar, status bar with its progress, the
// navigation-menu and dashboard panels beside the MDI area, and the logic that follows the active
// form. It is the forms' main window and the company context's window fields; `TMDIMainForm`
// derives from it and fills the hooks.

#include "context/dmi_base.h"
#include "shell/mainwindow/regole_finestra.h"
#include "ui/forms/finestra_principale.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;
class TAboutDlg;
class TDBNavigatore;
class TDataSet;
class TXDatabase;
class TXTable;

using TAggiornaFinestraEvent = std::function<void(QObject *Sender, bool InitDataBase)>;
using TNotifyEvent = std::function<void(QObject *Sender)>;
// The options dialog: shown modally on the window; `riavvio` tells whether it asked for a restart.
using TDialogoOpzioni = std::function<void(QWidget *owner, bool &riavvio)>;

class TFMDIMainBase : public QMainWindow, public IFinestraPrincipale, public IServiziDitta {
    Q_OBJECT
public:
    explicit TFMDIMainBase(QWidget *parent = nullptr);
    ~TFMDIMainBase() override;

    // --- components
    QToolBar *ButtonBar;
    QWidget *Pulsantiera;
    QToolButton *SBExit, *sbMenu, *sbMenuP, *sbVisualizza, *sbRicerca, *SbNavigation, *sbFileStore, *sbManut,
        *sbSpool, *btnAnteprima, *btnStampa, *sbLeggiParametri, *sbSalvaParametri, *sbHelpC, *SBHelp,
        *sbKnowledge, *SBTiles;
    TDBNavigatore *DBMainNavWrite, *DBMainNavPost, *DBMainNavRead, *DBMainNavPostX, *DBMainNavWriteX;
    QLabel *imgLogo;
    QSplitter *Centro;
    QWidget *MainMenuContainerPanel;
    QLabel *lblCRMversione;
    QMdiArea *Area;
    QWidget *TileContainerPanel;
    QWidget *StatusBarPanel;
    QLabel *HintLabel;
    QWidget *Percentuale;
    QLabel *CPercentuale;
    QProgressBar *ProgressBar;
    QLabel *kHintCaption, *cEsercizio, *cSysData, *UserName, *imgProduttore;
    // Shown while the company's file store does not answer: its address and the reason.
    QLabel *cArchivio = nullptr;
    QLabel *cIMGSfondo;
    QMenu *mnuFile, *mnuRecord, *mnuFinestra, *mnuAiuto, *MUtilita, *MAffianca;
    QAction *mnuMenu, *mnuMenuP, *SepMenu, *MOpzioni, *MImpostaStampante, *MAssociazioneStampe, *mnuAnteprima,
        *mnuStampa, *mnuStampeSpool, *SepLogin, *MLoginUtente, *MCambiaPassword, *MUtilitaVoce, *MCloseChild,
        *MUscita;
    QAction *MRPrimo, *MRPrecedente, *MRSuccessivo, *MRUltimo, *MRNuovo, *MRElimina, *MRModifica, *MRSalva,
        *MRAnnulla, *MRRefresh, *mnuDuplica, *mnuRecordVoce;
    QAction *MSovrapponi, *MAffiancaVerticale, *MAffiancaOrizzontale, *MDisponiIcone;
    QAction *MGuida, *SepGuida, *MInformazioniSu;
    QAction *SepUtilita, *mnuSSTP, *SepSSTP, *mnuServizi, *mnuDuplicazioneDitta, *mnuBackupDatabase, *SepServizi1,
        *mnuManutenzioniServizio, *mnuManutenzioniAvanzate, *mnuDatabaseUtilities, *SepServizi2, *mnuManTab,
        *SepManTab, *mnuImportazione, *SepImportazione, *MConfiguraUtilita, *SepDopoUtilita;
    // Carry the two shortcuts of the window; they act only when no control took the key.
    QAction *LanciaHelp, *MNUUscitaESC;
    TAboutDlg *AboutDlg;
    // The login database's users table (bound by the descendant).
    TXTable *TUtenti = nullptr;

    // --- fields
    TDataSet *DataSetBarre = nullptr;
    int SavePosMenu = -1;
    bool Uscendo = false;
    QString KnowledgeBasePath;
    qint64 ProgressBarLastTick = 0;
    QString FCurrentConfigName;
    bool FIsRestarting = false;
    bool FAbilitaPaginaWeb = false;
    QString FPaginaWebURL;
    bool UsaManTab = true;
    TDialogoOpzioni OpzioniFRM;
    bool AutoEdit = false;
    bool MultiUser = true;
    int IdUtenteINI = 0;
    QString IdDittaINI;
    TAggiornaFinestraEvent BeforeAggiornaFinestra;
    TNotifyEvent OnBeforeCambioUtente;
    TNotifyEvent OnAfterCambioUtente;
    QString kUltimaSceltaHelp;
    TRegoleMenu RegoleMenu;

    // --- virtual operations, in their order
    virtual void AbilitaPulsantiControllo(bool ricerca, bool manutenzione, bool aiuto, bool navigazione);
    virtual void CaricaMenuUtilita(QMenu *menu);
    virtual void EseguiMenuUtilita(int tag);
    virtual void AbilitaCambiaVisualizzazione(bool abilita);
    virtual void AbilitaPreferiti();
    virtual void PosizionaSfondo();
    virtual bool StatisticheAbilitate();
    virtual void ImpostaPannelloMenu();
    virtual void ImpostaPannelloTile();
    virtual bool IsThemedApplication();
    virtual void PulsantieraPiatta();
    virtual void ImpostaReport(QWidget *report);
    void MDIChildClose(QWidget *form) override;
    void MDIGetFocus(QWidget *form, TDataSource *sorgente, TComandiRecord comandi) override;
    virtual void AggiornaFinestra(bool InitDataBase, TXDatabase *ASQLConnection);
    // The file store's state in the status bar: empty hides it.
    void MostraStatoArchivio(const QString &messaggio);
    virtual void AggiornaImmaginiPulsanti();
    void ChildStateChange(QWidget *form, TDataSource *sorgente) override;
    void InizializzaProgressBar(int vMax, const QString &Testo) override;
    void PosizioneProgressBar(int vPos) override;
    void ChiudiProgressBar() override;
    virtual void SceltaMenu(const QString &Modulo, const QString &Scelta);
    virtual void ImpostaMenu();
    virtual QString AggiustaCaption(int vWidth, const QString &Valore);
    void AttivaMdiChild(QWidget *form) override;
    void ChiudiMdiChild(QWidget *form) override;
    virtual void ShowPaginaWeb();

    // The key hint of the focused control (empty when it loses the focus).
    void ShowKHint(QObject *Sender, const QString &KHint);
    QString kUltimaScelta() const override { return FUltimaScelta; }
    void SetUltimaScelta(const QString &scelta) override { FUltimaScelta = scelta; }
    QMdiArea *AreaMDI() const override { return Area; }

    // --- the company context's fields
    void TerminaApplicazione() override;
    void ImpostaTabellaDitta(TDataSet *ditta) override;
    void ImpostaRagioneSocialeDitta(const QString &ragione) override;
    void ImpostaEsercizio(const QString &esercizio) override;
    void ImpostaPaginaWeb(bool abilita, const QString &url) override;
    bool Terminata() const { return FTerminata; }
    QString RagioneSocialeDitta() const { return FRagioneSocialeDitta; }

    // Progress: whether Esc asked to stop the work the bar shows (cleared by the next start).
    bool ProgressoAnnullato() const override { return FProgressoAnnullato; }
    bool UscitaInCorso() const override { return FChiusuraInCorso; }

    // --- the entries' handlers
    void MUscitaClick(bool daEsc = false, bool daPulsante = false);
    void mnuMenuClick(const QString &voce);
    void SBTilesClick();
    // Whether the bar offers the dashboard button; the button itself may be hidden by a bar too
    // narrow to hold it.
    bool SBTilesVisibile() const;
    void MOpzioniClick();
    void MLoginUtenteClick();
    void MenuRecordClick(int pulsante);
    void DuplicaClick();
    void StampaClick(bool anteprima);
    void GestioneHelp();
    void mnuSSTPClick();
    // The attachments of the active form's record, through the archiving data module.
    void sbFileStoreClick();
    // The attachments button for the form that has the focus: enabled when the form files its
    // records under a document class and the company keeps attachments somewhere; a form with a
    // class in a company without archiving leaves it disabled, its tip saying why.
    void AggiornaPulsanteAllegati(QWidget *form);
    void AffiancaFinestre(bool verticale);
    void DisponiIcone();
    // The exit question of `FormCloseQuery` and the closing steps; the writing of the settings.
    virtual bool FormCloseQuery();
    virtual void FormClose();
    void ScriviImpostazioni(bool salvaRiga);
    // The panels' widths and the settings row, before a restart (its closing writes neither).
    void ScriviImpostazioniRiavvio();
    // The hint of the button (short and long part, "|"-separated) as tooltip and status tip.
    static void ImpostaHint(QWidget *w, const QString &hint);
    static QString Hint(const QWidget *w);

    // The smallest width and height the window can be dragged to.
    QSize DimensioneMinima() const;
    // The active MDI child's form; the number of children.
    QWidget *FormAttiva() const;
    int NumeroFigli() const;
    TDataSource *SorgenteAttiva() const { return FSorgente; }
    TComandiRecord ComandiAttivi() const { return FComandi; }

    // The window's free client area between the bars, in screen coordinates.
    QRect AreaLibera() const;
    // A hook for the tests: the rights lookup of "SSTP0001F" (level, false when it fails).
    std::function<bool(int &livello)> LivelloAccessoStatistiche;
    // The help contents and the about box ("&Guida in linea", "&Informazioni su...").
    std::function<void()> MostraGuida, MostraInformazioni;
    // The login of a change of user; true when a user logged in (the program then restarts).
    std::function<bool(TFMDIMainBase *finestra)> LoginUtente;
    // The automatic restart: whether the restart program is there, and its start with the
    // connection configuration's name (true when it started).
    std::function<bool()> RiavvioDisponibile;
    std::function<bool(const QString &configurazione)> AvviaRiavvio;

protected:
    // The second step of the creation (the descendant adds its own before and after).
    virtual void FormCreate();
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;
    void ImpostaImpostazioniVisive();
    QAction *NuovaVoce(QMenu *menu, const char *nome, const QString &testo, const QString &hint = QString());
    void CreaCaption();

private:
    void CreaPulsanti();
    void CreaStatusBar();
    void CreaMenu();
    void CollegaMenu();
    void AggiornaVociFile();
    void AggiornaVociFinestra();
    void ChiudiFigliAttivi();
    void AggiornaTastiHint();
    QString FUltimaScelta;
    QString FRagioneSocialeDitta;
    TDataSource *FSorgente = nullptr;
    TComandiRecord FComandi = crNessuno;
    bool FTerminata = false;
    bool FProgressoAnnullato = false;
    bool FChiusuraInCorso = false;
    bool FChiusa = false;
    bool FCostruita = false;
    QAction *FAzioneSBTiles = nullptr;  // the bar shows or hides its widgets through their actions
};

// The product's name, used as the application title.
QString TitoloApplicazione();
