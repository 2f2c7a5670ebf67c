/*
 * Builds the program's MDI main window and carries out its commands. The constructor creates the
 * widgets, connects them and lets FormCreate install the process-wide hooks; AggiornaFinestra
 * later applies the current user's settings and rights. A child form hands over its data source
 * through MDIGetFocus, which binds the navigators, and ChildStateChange derives the record menu
 * from them; MDIChildClose resets the shared controls. Closing runs through closeEvent,
 * FormCloseQuery and FormClose, steered by the flags Uscendo, FChiusuraInCorso, FIsRestarting and
 * FTerminata.
 */
#include "shell/mainwindow/main_window.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "shell/gestore_errori.h"
#include "data/dataset.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "platform/registro.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "reports/printing/dlg_spool.h"
#include "shell/chiusura.h"
#include "shell/gestione_stampanti_dlg.h"
#include "shell/login_entry.h"
#include "shell/password_dlg.h"
#include "ui/forms/messaggi.h"
#include "platform/programmi.h"
#include "shell/mainwindow/menu_utilita.h"
#include "shell/mainwindow/opzioni.h"
#include "shell/mainwindow/servizi_programmi.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/riavvio.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/guida.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/dati_ini.h"
#include "ui/spool.h"
#include "ui/forms/form_dati.h"
#include "ui/forms/informazioni.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QString TitoloApplicazione() { return QStringLiteral("KP7 Lirra CRM"); }

// A named constant because the text is also compared: the notice is removed only if the status bar
// still shows exactly this message.
const QString TestoAttesaDatabase = QStringLiteral("In attesa del database, bloccato da un altro programma...");

namespace {
const char *const ProprietaTag = "Tag";
const char *const ProprietaHint = "Hint";
const QString ChiaveKnowledgeBase = QStringLiteral("\\SOFTWARE\\Zentrova\\KnowledgeBase");
const QString ProgrammaKnowledgeBase = QStringLiteral("KnowledgeBase");

// While a statement of the main thread waits for another program's lock the window cannot answer:
// the wait cursor and a line in the status bar say why, until control is back in the event loop.
bool AttesaDatabaseMostrata = false;
// Installed by FormCreate as the database's wait notice. The flag allows one cursor and one queued
// reset at a time, so repeated calls during the same wait change nothing. Without a main window of
// this class there is nowhere to show the notice and the call does nothing.
void MostraAttesaDatabase()
{
    auto *f = dynamic_cast<TFMDIMainBase *>(FinestraPrincipale());
    if (!f || AttesaDatabaseMostrata)
        return;
    AttesaDatabaseMostrata = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPointer<QStatusBar> barra = f->statusBar();
    barra->showMessage(TestoAttesaDatabase);
    // Painted now: the event loop will not run until the wait is over.
    barra->repaint();
    // A zero timer fires when the event loop runs again, which is the moment the blocking
    // statement has returned. The message is compared first so that a text put there in the
    // meantime is not wiped.
    QTimer::singleShot(0, f, [barra] {
        AttesaDatabaseMostrata = false;
        QGuiApplication::restoreOverrideCursor();
        if (barra && barra->currentMessage() == TestoAttesaDatabase)
            barra->clearMessage();
    });
}

// Counts from its own first call, which therefore returns about zero. Only differences between two
// results mean anything; PosizioneProgressBar uses them to space out its event processing without
// depending on the time of day.
qint64 Millisecondi()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

// Holds the window's painting for the length of a block.
struct BloccoAggiornamenti {
    // The earlier state is kept and put back, instead of simply enabling, so that a nested block
    // does not switch painting on while an outer one still holds it.
    explicit BloccoAggiornamenti(QWidget *w) : W(w), Prima(w->updatesEnabled()) { W->setUpdatesEnabled(false); }
    ~BloccoAggiornamenti() { W->setUpdatesEnabled(Prima); }
    QWidget *W;
    bool Prima;
};

QFrame *Smusso(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The cast to unsigned makes negative settings compare as large numbers: -16777201 is 0xFF00000F
// and takes the palette branch. An ordinary value is split by bytes, so 0x00C08040 gives red 64,
// green 128 and blue 192.
QColor ColoreWindows(int c)
{
    // Stored values keep the Windows order: red in the low byte. System colours go to the palette.
    if (static_cast<unsigned>(c) >= 0xFF000000u)
        return QApplication::palette().color(QPalette::Dark);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
}  // namespace

// The order matters. The bar, the status bar and the menus must exist before CollegaMenu connects
// them, and MostraGuida must be settled before FormCreate reads it to show or hide the help
// entries. FCostruita is set last, so resize and activation events that arrive during construction
// are ignored.
TFMDIMainBase::TFMDIMainBase(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIMainForm"));
    setWindowTitle(QStringLiteral("Titolo dell'applicazione"));
    // Read before the first widget is created, because CreaPulsanti and CreaStatusBar fix heights
    // and widths through ScalaValore and do not revisit them.
    if (DatiINIEsiste() || !DatiINI().REG_PATH_BASE.isEmpty())
        LeggiFattoreScala(DatiINI().REG_PATH_BASE);
    // The start-up enables the window once the data modules exist.
    setEnabled(false);
    CreaPulsanti();
    Centro = new QSplitter(Qt::Horizontal, this);
    Centro->setObjectName(QStringLiteral("Centro"));
    Centro->setChildrenCollapsible(false);
    MainMenuContainerPanel = new QWidget(Centro);
    MainMenuContainerPanel->setObjectName(QStringLiteral("MainMenuContainerPanel"));
    auto *lm = new QVBoxLayout(MainMenuContainerPanel);
    lm->setContentsMargins(0, 0, 0, 0);
    lblCRMversione = new QLabel(MainMenuContainerPanel);
    lblCRMversione->setObjectName(QStringLiteral("lblCRMversione"));
    lm->addWidget(lblCRMversione);
    Area = new QMdiArea(Centro);
    Area->setObjectName(QStringLiteral("AreaMDI"));
    Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TileContainerPanel = new QWidget(Centro);
    TileContainerPanel->setObjectName(QStringLiteral("TileContainerPanel"));
    auto *lt = new QVBoxLayout(TileContainerPanel);
    lt->setContentsMargins(0, 0, 0, 0);
    // This order gives the splitter indexes used elsewhere: 0 for the menu, 1 for the MDI area and
    // 2 for the tiles. ImpostaPannelloMenu writes size 0 and ImpostaPannelloTile size 2, so
    // inserting another pane here would shift them.
    Centro->addWidget(MainMenuContainerPanel);
    Centro->addWidget(Area);
    Centro->addWidget(TileContainerPanel);
    // Only the MDI area has a stretch factor, so the space gained or lost by resizing the window
    // goes to it and the side panels keep their widths.
    Centro->setStretchFactor(1, 1);
    // Handle i lies before widget i. Handle 0 is the one Qt keeps hidden, so the two real
    // splitters are 1 and 2.
    Centro->handle(1)->setObjectName(QStringLiteral("MainMenuSplitter"));
    Centro->handle(2)->setObjectName(QStringLiteral("TileSplitter"));
    MainMenuContainerPanel->hide();
    TileContainerPanel->hide();
    setCentralWidget(Centro);
    // The picture is a child of the viewport, the same parent the MDI children have, so it has to
    // be lowered to stay behind them. The event filter installed below recentres it whenever the
    // viewport changes size.
    cIMGSfondo = new QLabel(Area->viewport());
    cIMGSfondo->setObjectName(QStringLiteral("cIMGSfondo"));
    cIMGSfondo->hide();
    Area->viewport()->installEventFilter(this);
    CreaStatusBar();
    CreaMenu();
    CollegaMenu();
    AboutDlg = new TAboutDlg(this);
    AboutDlg->setObjectName(QStringLiteral("AboutDlg"));
    MostraInformazioni = [this] { AboutDlg->Execute(); };
    if (HelpDisponibile())
        MostraGuida = [] { MostraHelp(QString()); };
    // Logs in another user from the running program. The automatic login data start empty, so the
    // user is really asked, and what the login writes into them is dropped here because the caller
    // needs only the result. With no about box the splash variant is not chosen.
    LoginUtente = [](TFMDIMainBase *f) {
        TDatiAutoLogin nessuno;
        const TUtenteCorrente &u = UtenteCorrente();
        return EseguiLogin(f, u.Codice, u.DatiDitta.Id, f->TUtenti, DatiINI().IdApplicazione, nullptr, nessuno, Date());
    };
    OpzioniFRM = [this](QWidget *owner, bool &riavvio) { riavvio = EseguiOpzioni(owner, [this] { ImpostaMenu(); }); };
    RiavvioDisponibile = [] { return QFileInfo::exists(TXAutoLoginInfo::GetRestartProgramName()); };
    AvviaRiavvio = [](const QString &configurazione) { return TXAutoLoginInfo::RunAutoRestart(configurazione); };
    // The first window built becomes the main one and later ones leave it in place. The destructor
    // likewise withdraws the registration only when it names this object.
    if (!FinestraPrincipale())
        ImpostaFinestraPrincipale(this);
    FormCreate();
    FCostruita = true;
}

namespace
{
// The window whose hooks the controls call now.
const TFMDIMainBase *FinestraHookControlli = nullptr;
} // namespace

// Takes down what the constructor and FormCreate installed outside the object. Each shared pointer
// is cleared only if it still belongs to this window, because another one may have replaced it
// since.
TFMDIMainBase::~TFMDIMainBase()
{
    // The children go after this body: their last signals and events must not reach the window.
    disconnect(Area, nullptr, this, nullptr);
    Area->viewport()->removeEventFilter(this);
    // Makes resizeEvent and changeEvent return early from here on, before they reach the menu
    // rules or the views.
    FCostruita = false;
    // Needed when the window goes while a progress bar is still open: InizializzaProgressBar puts
    // the filter on the whole application, and normally ChiudiProgressBar removes it.
    qApp->removeEventFilter(this);
    if (FinestraPrincipale() == this)
        ImpostaFinestraPrincipale(nullptr);
    if (ServiziDitta() == this)
        InstallaServiziDitta(nullptr);
    // The notice looks up the main window at each call, so it can stay installed while another
    // window is registered and is withdrawn when none is left.
    if (FinestraPrincipale() == this || !FinestraPrincipale())
        TXDatabase::SetAvvisoAttesa(nullptr);
    // The controls' hooks point at this window: controls outliving it (its own children, freed
    // after this body, or others) must find them empty.
    if (FinestraHookControlli == this) {
        FinestraHookControlli = nullptr;
        ProcAbilitaPulsanti = nullptr;
        ProcKHint = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Construction

void TFMDIMainBase::CreaPulsanti()
{
    ButtonBar = new QToolBar(this);
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setMovable(false);
    ButtonBar->setFloatable(false);
    // The main window's context menu lists the toggle action of each toolbar. Hiding this one, and
    // refusing a context menu on the bar itself, keeps the user from removing the bar.
    ButtonBar->toggleViewAction()->setVisible(false);
    ButtonBar->setContextMenuPolicy(Qt::PreventContextMenu);
    ButtonBar->setFixedHeight(ScalaValore(36));
    addToolBar(Qt::TopToolBarArea, ButtonBar);
    Pulsantiera = new QWidget(ButtonBar);
    Pulsantiera->setObjectName(QStringLiteral("Pulsantiera"));
    auto *l = new QHBoxLayout(Pulsantiera);
    l->setContentsMargins(2, 0, 2, 0);
    l->setSpacing(1);
    // Creates one button of the bar; the part of the hint before the bar character becomes its
    // text, so "Uscita|Esce dall'applicazione" shows "Uscita". NoFocus is essential: the control
    // commands connected in CollegaMenu go to the focused widget, and a click that took the focus
    // would send them to the button instead.
    auto pulsante = [&](const char *nome, const QString &hint) {
        auto *b = new QToolButton(Pulsantiera);
        b->setObjectName(QLatin1String(nome));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        ImpostaHint(b, hint);
        b->setText(hint.section(QLatin1Char('|'), 0, 0));
        l->addWidget(b);
        return b;
    };
    // The navigation is spread over five navigators, each with its own few buttons, because
    // MDIGetFocus binds them separately: a form may be allowed to move through records without
    // being allowed to change them.
    auto navigatore = [&](const char *nome, TPulsantiNav pulsanti) {
        auto *n = new TDBNavigatore(Pulsantiera);
        n->setObjectName(QLatin1String(nome));
        n->SetVisibleButtons(pulsanti);
        n->setFocusPolicy(Qt::NoFocus);
        l->addWidget(n);
        return n;
    };
    SBExit = pulsante("SBExit", QStringLiteral("Uscita|Esce dall'applicazione"));
    sbMenu = pulsante("sbMenu", QStringLiteral("Menù|Apre il menù dell'applicazione"));
    sbMenuP = pulsante("sbMenuP", QStringLiteral("Preferiti|Apre il menù dei preferiti"));
    l->addWidget(Smusso(Pulsantiera));
    DBMainNavWrite = navigatore("DBMainNavWrite", Pulsante(nbInsert) | Pulsante(nbEdit));
    DBMainNavPost = navigatore("DBMainNavPost", Pulsante(nbPost));
    sbVisualizza = pulsante("sbVisualizza",
                            QStringLiteral("Cambia visualizzazione|Cambia il tipo di visualizzazione della maschera"));
    l->addWidget(Smusso(Pulsantiera));
    DBMainNavRead = navigatore("DBMainNavRead",
                               Pulsante(nbFirst) | Pulsante(nbPrior) | Pulsante(nbNext) | Pulsante(nbLast));
    sbRicerca = pulsante("sbRicerca", QStringLiteral("Trova%|Effettua ricerca sulla tabella"));
    SbNavigation = pulsante("SbNavigation", QStringLiteral("Naviga (Ctrl+D)|Richiama il menù di navigazione associato"));
    sbFileStore = pulsante("sbFileStore", QStringLiteral("Gestione documenti allegati"));
    sbManut = pulsante("sbManut", QStringLiteral("Manutenzione (Ctrl+W)"));
    l->addWidget(Smusso(Pulsantiera));
    DBMainNavPostX = navigatore("DBMainNavPostX", Pulsante(nbCancel));
    DBMainNavWriteX = navigatore("DBMainNavWriteX", Pulsante(nbDelete));
    l->addWidget(Smusso(Pulsantiera));
    sbSpool = pulsante("sbSpool", QStringLiteral("Stampe di spool%|Apre le stampe di spool"));
    btnAnteprima = pulsante("btnAnteprima", QStringLiteral("Anteprima%|Stampa il documento sulla finestra di anteprima"));
    btnStampa = pulsante("btnStampa", QStringLiteral("Stampa%|Stampa il documento"));
    l->addWidget(Smusso(Pulsantiera));
    sbLeggiParametri = pulsante("sbLeggiParametri", QStringLiteral("Importa parametri salvati"));
    sbSalvaParametri = pulsante("sbSalvaParametri", QStringLiteral("Salva parametri correnti"));
    l->addWidget(Smusso(Pulsantiera));
    sbHelpC = pulsante("sbHelpC", QStringLiteral("Help di campo (F1)"));
    SBHelp = pulsante("SBHelp", QStringLiteral("Aiuto|Apre il sommario della guida"));
    sbKnowledge = pulsante("sbKnowledge", QStringLiteral("Knowledge base|Apre la knowledge base"));
    ButtonBar->addWidget(Pulsantiera);
    // An empty widget that expands, so the dashboard button and the logo added after it sit at the
    // right end of the bar.
    auto *spazio = new QWidget(ButtonBar);
    spazio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ButtonBar->addWidget(spazio);
    SBTiles = new QToolButton(ButtonBar);
    SBTiles->setObjectName(QStringLiteral("SBTiles"));
    SBTiles->setAutoRaise(true);
    SBTiles->setFocusPolicy(Qt::NoFocus);
    ImpostaHint(SBTiles, QStringLiteral("Dashboard|Apre o chiude la dashboard"));
    SBTiles->setText(QStringLiteral("Dashboard"));
    // In a toolbar the visibility of an added widget is governed by the action that addWidget
    // returns, so that action is kept and SBTiles is shown and hidden through it.
    FAzioneSBTiles = ButtonBar->addWidget(SBTiles);
    imgLogo = new QLabel(ButtonBar);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    ButtonBar->addWidget(imgLogo);
    // These depend on a form or on a focused control, and none exists yet. MDIGetFocus,
    // AbilitaPulsantiControllo and AggiornaPulsanteAllegati enable them later according to what
    // the form offers.
    for (QWidget *w : {static_cast<QWidget *>(DBMainNavWrite), static_cast<QWidget *>(DBMainNavPost),
                       static_cast<QWidget *>(DBMainNavRead), static_cast<QWidget *>(DBMainNavPostX),
                       static_cast<QWidget *>(DBMainNavWriteX), static_cast<QWidget *>(sbRicerca),
                       static_cast<QWidget *>(SbNavigation), static_cast<QWidget *>(sbFileStore),
                       static_cast<QWidget *>(sbManut), static_cast<QWidget *>(btnAnteprima),
                       static_cast<QWidget *>(btnStampa), static_cast<QWidget *>(sbLeggiParametri),
                       static_cast<QWidget *>(sbSalvaParametri), static_cast<QWidget *>(sbHelpC),
                       static_cast<QWidget *>(sbVisualizza)})
        w->setEnabled(false);
}

// HintLabel and Percentuale have the same stretch and take turns in the same space: the progress
// methods hide one when they show the other. The panels on the right are permanent widgets, which
// temporary status messages do not cover.
void TFMDIMainBase::CreaStatusBar()
{
    QStatusBar *sb = statusBar();
    StatusBarPanel = sb;
    sb->setObjectName(QStringLiteral("StatusBarPanel"));
    sb->setSizeGripEnabled(false);
    sb->setFixedHeight(ScalaValore(28));
    HintLabel = new QLabel(sb);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    sb->addWidget(HintLabel, 1);
    Percentuale = new QWidget(sb);
    Percentuale->setObjectName(QStringLiteral("Percentuale"));
    auto *l = new QHBoxLayout(Percentuale);
    l->setContentsMargins(0, 0, 0, 0);
    CPercentuale = new QLabel(QStringLiteral(" Percentuale   "), Percentuale);
    CPercentuale->setObjectName(QStringLiteral("CPercentuale"));
    ProgressBar = new QProgressBar(Percentuale);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    l->addWidget(CPercentuale);
    l->addWidget(ProgressBar, 1);
    sb->addWidget(Percentuale, 1);
    Percentuale->hide();
    // The panels have a fixed, scaled width, so longer texts do not widen them. That is why
    // ShowKHint and AggiornaFinestra shorten their text to the panel before setting it.
    auto pannello = [&](const char *nome, int larghezza) {
        auto *p = new QLabel(sb);
        p->setObjectName(QLatin1String(nome));
        p->setFrameShape(QFrame::StyledPanel);
        p->setFixedWidth(ScalaValore(larghezza));
        sb->addPermanentWidget(p);
        return p;
    };
    cArchivio = new QLabel(sb);
    cArchivio->setObjectName(QStringLiteral("cArchivio"));
    cArchivio->setFrameShape(QFrame::StyledPanel);
    sb->addPermanentWidget(cArchivio);
    // Whichever is the program's main window shows the store's state, from the start-up on.
    AvvisoArchivioNonRaggiungibile() = [](const QString &messaggio) {
        // The lambda captures nothing and looks the window up when it is called, so it cannot hold
        // on to a window that has been destroyed.
        if (auto *f = dynamic_cast<TFMDIMainBase *>(FinestraPrincipale()))
            f->MostraStatoArchivio(messaggio);
    };
    // Shows the state already known at this point instead of waiting for the next notice. An empty
    // message leaves the panel hidden.
    MostraStatoArchivio(ArchivioNonRaggiungibile());
    kHintCaption = pannello("kHintCaption", 150);
    kHintCaption->hide();
    cEsercizio = pannello("cEsercizio", 60);
    cEsercizio->setAlignment(Qt::AlignCenter);
    cEsercizio->setToolTip(QStringLiteral("Esercizio"));
    cSysData = pannello("cSysData", 80);
    cSysData->setAlignment(Qt::AlignCenter);
    UserName = pannello("UserName", 150);
    imgProduttore = new QLabel(sb);
    imgProduttore->setObjectName(QStringLiteral("imgProduttore"));
    sb->addPermanentWidget(imgProduttore);
}

void TFMDIMainBase::MostraStatoArchivio(const QString &messaggio)
{
    cArchivio->setText(messaggio);
    cArchivio->setToolTip(messaggio);
    cArchivio->setVisible(!messaggio.isEmpty());
}

// A hint given here becomes the action's status tip, which event() diverts to HintLabel when the
// user moves over the entry.
QAction *TFMDIMainBase::NuovaVoce(QMenu *menu, const char *nome, const QString &testo, const QString &hint)
{
    QAction *a = menu->addAction(testo);
    a->setObjectName(QLatin1String(nome));
    if (!hint.isEmpty())
        a->setStatusTip(hint);
    return a;
}

// Creates the menus with their names, shortcuts and first enabled state, but no behaviour:
// CollegaMenu connects the entries afterwards, so an entry added here does nothing until it is
// also connected there.
void TFMDIMainBase::CreaMenu()
{
    auto *barra = new QMenuBar(this);
    barra->setObjectName(QStringLiteral("MDIMenu"));
    setMenuBar(barra);
    auto separatore = [](QMenu *m, const char *nome) {
        QAction *s = m->addSeparator();
        s->setObjectName(QLatin1String(nome));
        return s;
    };
    mnuFile = barra->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuMenu = NuovaVoce(mnuFile, "mnuMenu", VoceMenu);
    mnuMenuP = NuovaVoce(mnuFile, "mnuMenuP", VocePreferiti);
    SepMenu = separatore(mnuFile, "SepMenu");
    MOpzioni = NuovaVoce(mnuFile, "MOpzioni", QStringLiteral("&Opzioni..."));
    MImpostaStampante = NuovaVoce(mnuFile, "MImpostaStampante", QStringLiteral("Imposta &stampante..."));
    MAssociazioneStampe = NuovaVoce(mnuFile, "MAssociazioneStampe", QStringLiteral("Associazione stampe / stampanti..."));
    mnuAnteprima = NuovaVoce(mnuFile, "mnuAnteprima", QStringLiteral("Antep&rima di stampa"));
    mnuStampa = NuovaVoce(mnuFile, "mnuStampa", QStringLiteral("Stam&pa"));
    mnuStampeSpool = NuovaVoce(mnuFile, "mnuStampeSpool", QStringLiteral("St&ampe di spool"));
    SepLogin = separatore(mnuFile, "SepLogin");
    MLoginUtente = NuovaVoce(mnuFile, "MLoginUtente", QStringLiteral("&Login utente"));
    MCambiaPassword = NuovaVoce(mnuFile, "MCambiaPassword", QStringLiteral("Cambia pass&word"));
    MUtilita = new QMenu(QStringLiteral("&Utilità"), mnuFile);
    MUtilita->setObjectName(QStringLiteral("MUtilita"));
    MUtilitaVoce = mnuFile->addMenu(MUtilita);
    MUtilitaVoce->setObjectName(QStringLiteral("MUtilitaVoce"));
    MUtilitaVoce->setVisible(false);
    SepDopoUtilita = separatore(mnuFile, "SepDopoUtilita");
    SepDopoUtilita->setVisible(false);
    MCloseChild = NuovaVoce(mnuFile, "MCloseChild", QStringLiteral("C&hiudi finestra"));
    MUscita = NuovaVoce(mnuFile, "MUscita", QStringLiteral("&Esci"));
    MUscita->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    mnuAnteprima->setEnabled(false);
    mnuStampa->setEnabled(false);
    MCloseChild->setEnabled(false);

    // The fixed entries of "&Utilità": the user's commands are rebuilt around them.
    auto fissa = [](QAction *a) {
        a->setProperty(ProprietaTag, TagVoceFissaUtilita);
        return a;
    };
    SepUtilita = fissa(separatore(MUtilita, "SepUtilita"));
    mnuSSTP = fissa(NuovaVoce(MUtilita, "mnuSSTP", QStringLiteral("Statistiche+")));
    SepSSTP = fissa(separatore(MUtilita, "SepSSTP"));
    mnuServizi = fissa(NuovaVoce(MUtilita, "mnuServizi", QStringLiteral("&Servizi")));
    mnuDuplicazioneDitta = fissa(NuovaVoce(MUtilita, "mnuDuplicazioneDitta", QStringLiteral("&Duplicazione ditta")));
    mnuBackupDatabase = fissa(NuovaVoce(MUtilita, "mnuBackupDatabase", QStringLiteral("&Backup Database")));
    SepServizi1 = fissa(separatore(MUtilita, "SepServizi1"));
    mnuManutenzioniServizio =
        fissa(NuovaVoce(MUtilita, "mnuManutenzioniServizio", QStringLiteral("&Manutenzioni di servizio")));
    mnuManutenzioniAvanzate =
        fissa(NuovaVoce(MUtilita, "mnuManutenzioniAvanzate", QStringLiteral("M&anutenzioni avanzate")));
    mnuDatabaseUtilities = fissa(NuovaVoce(MUtilita, "mnuDatabaseUtilities", QStringLiteral("Database &utilities")));
    SepServizi2 = fissa(separatore(MUtilita, "SepServizi2"));
    mnuManTab = fissa(NuovaVoce(MUtilita, "mnuManTab", QStringLiteral("Manutenzione &Tabelle")));
    SepManTab = fissa(separatore(MUtilita, "SepManTab"));
    mnuImportazione = fissa(NuovaVoce(MUtilita, "mnuImportazione", QStringLiteral("Im&portazione dati")));
    SepImportazione = fissa(separatore(MUtilita, "SepImportazione"));
    MConfiguraUtilita = fissa(NuovaVoce(MUtilita, "MConfiguraUtilita", QStringLiteral("Configurazione utilità...")));
    // Everything but the configuration entry starts hidden. AggiornaFinestra shows the services
    // that the user's rights and the installed program files allow, once both are known.
    for (QAction *a : MUtilita->actions())
        if (a != MConfiguraUtilita)
            a->setVisible(false);

    mnuRecord = barra->addMenu(QStringLiteral("R&ecord"));
    mnuRecord->setObjectName(QStringLiteral("mnuRecord"));
    // A menu in the menu bar is shown and hidden through its action, which is kept because the
    // record menu appears only for forms with a usable data source.
    mnuRecordVoce = mnuRecord->menuAction();
    MRPrimo = NuovaVoce(mnuRecord, "MRPrimo", QStringLiteral("&Primo"));
    MRPrecedente = NuovaVoce(mnuRecord, "MRPrecedente", QStringLiteral("P&recedente"));
    MRSuccessivo = NuovaVoce(mnuRecord, "MRSuccessivo", QStringLiteral("&Successivo"));
    MRUltimo = NuovaVoce(mnuRecord, "MRUltimo", QStringLiteral("&Ultimo"));
    MRNuovo = NuovaVoce(mnuRecord, "MRNuovo", QStringLiteral("&Nuovo"));
    MRElimina = NuovaVoce(mnuRecord, "MRElimina", QStringLiteral("&Elimina"));
    MRModifica = NuovaVoce(mnuRecord, "MRModifica", QStringLiteral("&Modifica"));
    MRSalva = NuovaVoce(mnuRecord, "MRSalva", QStringLiteral("Sal&va"));
    MRAnnulla = NuovaVoce(mnuRecord, "MRAnnulla", QStringLiteral("&Annulla"));
    MRRefresh = NuovaVoce(mnuRecord, "MRRefresh", QStringLiteral("Refres&h"));
    mnuDuplica = NuovaVoce(mnuRecord, "mnuDuplica", QStringLiteral("&Duplica"));
    mnuDuplica->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

    mnuFinestra = barra->addMenu(QStringLiteral("Fi&nestra"));
    mnuFinestra->setObjectName(QStringLiteral("mnuFinestra"));
    MSovrapponi = NuovaVoce(mnuFinestra, "MSovrapponi", QStringLiteral("&Sovrapponi"));
    MAffianca = mnuFinestra->addMenu(QStringLiteral("&Affianca"));
    MAffianca->setObjectName(QStringLiteral("MAffianca"));
    MAffiancaVerticale = NuovaVoce(MAffianca, "MAffiancaVerticale", QStringLiteral("&Verticale"));
    MAffiancaOrizzontale = NuovaVoce(MAffianca, "MAffiancaOrizzontale", QStringLiteral("&Orizzontale"));
    MDisponiIcone = NuovaVoce(mnuFinestra, "MDisponiIcone", QStringLiteral("&Disponi icone"));

    mnuAiuto = barra->addMenu(QStringLiteral("&?"));
    mnuAiuto->setObjectName(QStringLiteral("mnuAiuto"));
    MGuida = NuovaVoce(mnuAiuto, "MGuida", QStringLiteral("&Guida in linea"));
    SepGuida = separatore(mnuAiuto, "SepGuida");
    MInformazioniSu = NuovaVoce(mnuAiuto, "MInformazioniSu", QStringLiteral("&Informazioni su..."));

    // Never shown: they carry the window's F1 and Esc, which act only when no control took the key.
    auto *nascosto = new QMenu(this);
    nascosto->setObjectName(QStringLiteral("PopupNascosto"));
    LanciaHelp = NuovaVoce(nascosto, "LanciaHelp", QStringLiteral("Help"));
    LanciaHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // With this context, inside a menu that is not shown, Qt does not trigger the shortcut by
    // itself. keyPressEvent tests the key and takes from the entry only whether it is enabled, so
    // disabling the entry switches the key off.
    LanciaHelp->setShortcutContext(Qt::WidgetShortcut);
    MNUUscitaESC = NuovaVoce(nascosto, "MNUUscitaESC", QStringLiteral("Uscita"));
    MNUUscitaESC->setShortcut(QKeySequence(Qt::Key_Escape));
    MNUUscitaESC->setShortcutContext(Qt::WidgetShortcut);
}

// Connects the menu entries and buttons to their methods. An entry and the button that doubles it,
// such as mnuStampa and btnStampa, call the same method and so cannot drift apart.
void TFMDIMainBase::CollegaMenu()
{
    // Accepts an action or a tool button and picks the matching signal; any other object is
    // silently ignored. The handlers run inside ProteggiEvento because some of them refuse by
    // throwing: MOpzioniClick, for one, raises EXError while children are open.
    auto collega = [this](QObject *o, auto f) {
        if (auto *a = qobject_cast<QAction *>(o))
            connect(a, &QAction::triggered, this, [f] { ProteggiEvento(f); });
        else if (auto *b = qobject_cast<QToolButton *>(o))
            connect(b, &QToolButton::clicked, this, [f] { ProteggiEvento(f); });
    };
    // The button asks to close the active child first and leaves the program only when there are
    // no children; the menu entry below goes straight to closing the whole window.
    collega(SBExit, [this] { MUscitaClick(false, true); });
    collega(MUscita, [this] { MUscitaClick(); });
    collega(mnuMenu, [this] { mnuMenuClick(VoceMenu); });
    collega(sbMenu, [this] { mnuMenuClick(VoceMenu); });
    collega(mnuMenuP, [this] { mnuMenuClick(VocePreferiti); });
    collega(sbMenuP, [this] { mnuMenuClick(VocePreferiti); });
    collega(SBTiles, [this] { SBTilesClick(); });
    collega(sbFileStore, [this] { sbFileStoreClick(); });
    collega(MOpzioni, [this] { MOpzioniClick(); });
    collega(MLoginUtente, [this] { MLoginUtenteClick(); });
    collega(MCambiaPassword, [this] { CambiaPassword(this, TUtenti); });
    collega(MImpostaStampante, [this] {
        QPrinter stampante;
        QPrintDialog dlg(&stampante, this);
        dlg.setObjectName(QStringLiteral("PrinterSetup"));
        dlg.exec();
    });
    collega(MAssociazioneStampe, [this] { ApriGesStampanti(this); });
    collega(mnuAnteprima, [this] { StampaClick(true); });
    collega(btnAnteprima, [this] { StampaClick(true); });
    collega(mnuStampa, [this] { StampaClick(false); });
    collega(btnStampa, [this] { StampaClick(false); });
    collega(mnuStampeSpool, [this] { ApriStampaSpool(this); });
    collega(sbSpool, [this] { ApriStampaSpool(this); });
    collega(MCloseChild, [this] {
        if (QMdiSubWindow *s = Area->activeSubWindow())
            s->close();
    });
    // The position in this array is the number MenuRecordClick casts to TNavigateBtn, so the order
    // must follow that enumeration. MRPrimo sends 0, MRNuovo 4 and MRRefresh 9; a new entry also
    // needs the loop's limit changed.
    const QAction *record[] = {MRPrimo, MRPrecedente, MRSuccessivo, MRUltimo, MRNuovo,
                               MRElimina, MRModifica, MRSalva, MRAnnulla, MRRefresh};
    for (int i = 0; i < 10; ++i)
        collega(const_cast<QAction *>(record[i]), [this, i] { MenuRecordClick(i); });
    collega(mnuDuplica, [this] { DuplicaClick(); });
    collega(MSovrapponi, [this] { Area->cascadeSubWindows(); });
    collega(MAffiancaVerticale, [this] { AffiancaFinestre(true); });
    collega(MAffiancaOrizzontale, [this] { AffiancaFinestre(false); });
    collega(MDisponiIcone, [this] { DisponiIcone(); });
    collega(MGuida, [this] { GestioneHelp(); });
    collega(MInformazioniSu, [this] {
        if (MostraInformazioni)
            MostraInformazioni();
    });
    // The button stays useful without a guide. FormCreate hides MGuida when there is none, and the
    // button then opens the information window, as its changed hint announces.
    collega(SBHelp, [this] {
        if (MGuida->isVisible())
            GestioneHelp();
        else if (MostraInformazioni)
            MostraInformazioni();
    });
    collega(mnuSSTP, [this] { mnuSSTPClick(); });
    collega(MConfiguraUtilita, [this] {
        if (ConfiguraMenuUtilita(DatiINI().MenuUtilita, QString(), this))
            CaricaMenuUtilita(MUtilita);
    });
    // The four control buttons send their internal command to the focused control.
    const std::pair<QToolButton *, int> comandi[] = {{sbRicerca, 2}, {sbManut, 3}, {sbHelpC, 1}, {SbNavigation, 4}};
    for (const auto &[b, c] : comandi) {
        const int comando = c;  // clang before 16 cannot capture a structured binding
        collega(b, [comando] {
            if (QWidget *w = QApplication::focusWidget())
                EseguiEventoInterno(w, comando);
        });
    }
    collega(sbKnowledge, [this] {
        QString parametri;
        if (QWidget *f = FormAttiva()) {
            // The first two letters of the class name are dropped. A form class called TFArticoli
            // would give the parameters "Arti Articoli": four letters, a space, then the whole
            // remaining name.
            const QString classe = QString::fromLatin1(f->metaObject()->className());
            parametri = classe.mid(2, 4) + QLatin1Char(' ') + classe.mid(2);
        }
        // The path is quoted so that an installation folder with spaces still counts as one
        // argument. With no active form the parameters are empty and the program starts without a
        // topic.
        EseguiProgramma(QStringLiteral("\"") + QDir(KnowledgeBasePath).filePath(ProgrammaKnowledgeBase) +
                        QStringLiteral("\" ") + parametri);
    });
    connect(mnuFile, &QMenu::aboutToShow, this, [this] { AggiornaVociFile(); });
    connect(mnuFinestra, &QMenu::aboutToShow, this, [this] { AggiornaVociFinestra(); });
    connect(Area, &QMdiArea::subWindowActivated, this, [this] { PosizionaSfondo(); });
}

// Second half of the construction, called once at the end of the constructor when the widgets and
// their connections exist. Besides setting first values it installs process-wide state, namely the
// controls' hooks, the company services and the database's wait notice, which the destructor has
// to take down again.
void TFMDIMainBase::FormCreate()
{
    // 1. the frames, the panels' minimum widths, the bar's look
    VisteMenu().CreaViste(MainMenuContainerPanel, this, [this] { AbilitaPreferiti(); });
    PannelloTiles().CreaFrame(TileContainerPanel);
    // These minimums are also the floor ImpostaPannelloMenu and ImpostaPannelloTile apply to the
    // saved widths, so they must be set before either runs.
    MainMenuContainerPanel->setMinimumWidth(ScalaValore(200));
    TileContainerPanel->setMinimumWidth(ScalaValore(220));
    FIsRestarting = false;
    PulsantieraPiatta();
    ProgressBarLastTick = 0;
    // 2. the knowledge base, when installed
    {
        TRegistro reg(TRadiceRegistro::Macchina);
        // A key that is absent or cannot be read is not an error: the path stays empty and the
        // button below stays hidden.
        try {
            if (reg.ApriChiave(ChiaveKnowledgeBase, false))
                KnowledgeBasePath = reg.LeggiStringa(QStringLiteral("PathInstallazione"));
        } catch (const std::exception &) {
        }
        // The empty path is tested first because QDir takes an empty path as the current folder,
        // where a program of the same name could be found by chance.
        sbKnowledge->setVisible(!KnowledgeBasePath.isEmpty() &&
                                QFileInfo(QDir(KnowledgeBasePath).filePath(ProgrammaKnowledgeBase)).isExecutable());
    }
    // 3. the background picture beside the executable
    {
        // Only the last suffix is removed from the executable's name: for crm.due.exe the pictures
        // looked for are crm.due.bmp and then crm.due.jpg, in the same folder. The bitmap wins
        // when both exist.
        const QString base = QFileInfo(QApplication::applicationFilePath()).absoluteDir().filePath(
            QFileInfo(QApplication::applicationFilePath()).completeBaseName());
        QString file = base + QStringLiteral(".bmp");
        if (!QFileInfo::exists(file))
            file = base + QStringLiteral(".jpg");
        QPixmap p;
        if (QFileInfo::exists(file) && p.load(file)) {
            cIMGSfondo->setPixmap(p);
            cIMGSfondo->resize(p.size());
            cIMGSfondo->show();
            cIMGSfondo->lower();
        }
        PosizionaSfondo();
    }
    // 4. shortcuts and hints from the key table
    AggiornaTastiHint();
    // 5.
    FUltimaScelta.clear();
    kUltimaSceltaHelp.clear();
    Spool().PathPubblica.clear();
    // On a screen of 1920 by 1080 this gives 1440 by 810, the size the window falls back to when
    // the user restores it.
    if (QScreen *s = QApplication::primaryScreen())
        setGeometry(0, 0, s->size().width() * 3 / 4, s->size().height() * 3 / 4);
    // Code that wants one of these callbacks has to assign it after the window is built, since a
    // value set earlier would be lost here.
    BeforeAggiornaFinestra = nullptr;
    OnBeforeCambioUtente = nullptr;
    OnAfterCambioUtente = nullptr;
    // 7.
    MultiUser = true;
    // The window built last owns the controls' hooks. Its destructor checks this pointer, so an
    // older window that is destroyed later does not empty the hooks of a newer one.
    FinestraHookControlli = this;
    ProcAbilitaPulsanti = [this](const TPulsantiControllo &p) {
        AbilitaPulsantiControllo(p.Ricerca, p.Manutenzione, p.Aiuto, p.Navigazione);
    };
    UsaManTab = true;
    MLoginUtente->setVisible(MultiUser);
    MCambiaPassword->setVisible(MultiUser);
    SepLogin->setVisible(MultiUser);
    // 8.
    setWindowTitle(TitoloApplicazione());
    setWindowIcon(QApplication::windowIcon());
    HintLabel->clear();
    ProcKHint = [this](const QString &h) { ShowKHint(nullptr, h); };
    InstallaServiziDitta(this);
    TXDatabase::SetAvvisoAttesa(MostraAttesaDatabase);
    // 9.
    mnuRecordVoce->setVisible(false);
    ImpostaHint(SBExit, QStringLiteral("Esce|Esce dall'applicazione"));
    // 10. help: the folder of the help pages decides
    const bool aiuto = static_cast<bool>(MostraGuida);
    MGuida->setVisible(aiuto);
    SepGuida->setVisible(aiuto);
    LanciaHelp->setEnabled(aiuto);
    if (!aiuto)
        ImpostaHint(SBHelp, QStringLiteral("Informazioni su...|Informazioni sull'applicazione"));
    // 11.
    RegoleMenu.LastMenu = VoceMenu;
    SavePosMenu = -1;
    Uscendo = false;
    setMinimumSize(DimensioneMinima());
    // The bounds above are those of the restored window; it opens maximised.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Takes the configurable keys from the key table and gives them to the menu entries, then writes
// the same keys into the buttons' hints so that both agree. A command without a key name keeps no
// shortcut.
void TFMDIMainBase::AggiornaTastiHint()
{
    if (!NomeTastoComando(ctPrecedente).isEmpty())
        MRPrecedente->setShortcut(QKeySequence(NomeTastoComando(ctPrecedente)));
    if (!NomeTastoComando(ctSuccessivo).isEmpty())
        MRSuccessivo->setShortcut(QKeySequence(NomeTastoComando(ctSuccessivo)));
    // The table starts at zero while the constant counts from one, hence the subtraction. One row
    // serves three commands: if it holds F2, then F2 opens the preview, Ctrl+F2 prints and
    // Shift+F2 opens the spool. With no key the three texts stay empty.
    const TTastoStandard stampa = TastiStandard[ctF2 - 1];
    QString tastoStampa, tastoStampaCtrl, tastoSpool;
    if (stampa.Tasto) {
        const QKeySequence k(stampa.Tasto), kc(Qt::CTRL | Qt::Key(stampa.Tasto)), ks(Qt::SHIFT | Qt::Key(stampa.Tasto));
        mnuAnteprima->setShortcut(k);
        mnuStampa->setShortcut(kc);
        mnuStampeSpool->setShortcut(ks);
        // Portable text gives the same key names whatever the language of the desktop, so the
        // hints do not change with it.
        tastoStampa = k.toString(QKeySequence::PortableText);
        tastoStampaCtrl = kc.toString(QKeySequence::PortableText);
        tastoSpool = ks.toString(QKeySequence::PortableText);
    }
    ImpostaHint(sbSpool, HintConTasto(Hint(sbSpool), tastoSpool));
    ImpostaHint(btnAnteprima, HintConTasto(Hint(btnAnteprima), tastoStampa));
    ImpostaHint(btnStampa, HintConTasto(Hint(btnStampa), tastoStampaCtrl));
    ImpostaHint(sbRicerca, HintConTasto(Hint(sbRicerca), NomeTastoComando(ctRicerca)));
}

// Wide enough to keep the buttons up to SBHelp in view. If SBHelp ends at x 900 the width is 925,
// but on a screen 800 wide it is cut to 780, because a minimum larger than the screen could not be
// honoured. The height is fixed at 350.
QSize TFMDIMainBase::DimensioneMinima() const
{
    int larghezza = SBHelp->mapTo(this, QPoint(SBHelp->width(), 0)).x() + 25;
    if (QScreen *s = QApplication::primaryScreen())
        larghezza = std::min(larghezza, s->size().width() - 20);
    return QSize(std::max(larghezza, 0), 350);
}

// ---------------------------------------------------------------------------------------------
// Hints

void TFMDIMainBase::ImpostaHint(QWidget *w, const QString &hint)
{
    // The full hint is kept in a property because Hint() must return both parts when
    // AggiornaTastiHint rewrites it. In "Stampa|Stampa il documento" the bar is at 6: the first
    // six letters become the tooltip and the rest the status tip. Without a bar both get the whole
    // text.
    w->setProperty(ProprietaHint, hint);
    const qsizetype p = hint.indexOf(QLatin1Char('|'));
    w->setToolTip(p < 0 ? hint : hint.left(p));
    w->setStatusTip(p < 0 ? hint : hint.mid(p + 1));
}

QString TFMDIMainBase::Hint(const QWidget *w) { return w->property(ProprietaHint).toString(); }

// Controls reach this through ProcKHint. An empty hint hides the panel and clears its old text and
// tooltip, so nothing stale shows when the panel returns.
void TFMDIMainBase::ShowKHint(QObject *Sender, const QString &KHint)
{
    (void)Sender;
    kHintCaption->setVisible(!KHint.isEmpty());
    if (KHint.isEmpty()) {
        kHintCaption->clear();
        kHintCaption->setToolTip(QString());
        return;
    }
    // The usable width is the panel's less both sides of its frame and 4 pixels: a panel of 150
    // with a frame of 1 leaves 144.
    const int larghezza = kHintCaption->width() - 2 * kHintCaption->frameWidth() - 4;
    const QString corto = AggiustaCaption(larghezza, KHint);
    kHintCaption->setText(QLatin1Char(' ') + corto);
    // The tooltip only helps when the panel could not show it all.
    kHintCaption->setToolTip(corto != KHint ? QLatin1Char(' ') + KHint : QString());
}

// Measures with the window's own font, so the result fits a label only as long as that label uses
// the same font.
QString TFMDIMainBase::AggiustaCaption(int vWidth, const QString &Valore)
{
    return AggiustaTesto(fontMetrics(), vWidth, Valore);
}

bool TFMDIMainBase::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        // The hints go to HintLabel, never over the status bar's panels; not while progress shows.
        if (Percentuale->isHidden())
            HintLabel->setText(static_cast<QStatusTipEvent *>(e)->tip());
        // Reported as handled even while progress hides the hint. Passed on, the event would make
        // QMainWindow show the tip as a temporary message, and that would cover HintLabel and
        // Percentuale.
        return true;
    }
    return QMainWindow::event(e);
}

// ---------------------------------------------------------------------------------------------
// Virtual operations

void TFMDIMainBase::AbilitaPulsantiControllo(bool ricerca, bool manutenzione, bool aiuto, bool navigazione)
{
    sbRicerca->setEnabled(ricerca);
    sbManut->setEnabled(manutenzione);
    sbHelpC->setEnabled(aiuto);
    SbNavigation->setEnabled(navigazione);
}

void TFMDIMainBase::CaricaMenuUtilita(QMenu *menu)
{
    ::CaricaMenuUtilita(menu, SepUtilita, MConfiguraUtilita, DatiINI().MenuUtilita, FileSystemAbilitato,
                        [this](int tag) { EseguiMenuUtilita(tag); });
}

void TFMDIMainBase::EseguiMenuUtilita(int tag) { ::EseguiMenuUtilita(DatiINI().MenuUtilita, tag); }

void TFMDIMainBase::AbilitaCambiaVisualizzazione(bool abilita)
{
    // No form of this system offers a second view.
    (void)abilita;
    sbVisualizza->setEnabled(false);
}

// Keeps the menu entry and the button in step. FormCreate also hands it to the menu views as a
// callback, so they can have the state read again.
void TFMDIMainBase::AbilitaPreferiti()
{
    const bool si = RegoleMenu.PreferitiAbilitati();
    mnuMenuP->setEnabled(si);
    sbMenuP->setEnabled(si);
}

// Centres the picture across and leaves a third of the free height above it. In a viewport of 1000
// by 700 a picture of 400 by 400 goes to 300, 100. When the picture is larger the offsets turn
// negative and its edges are cut off.
void TFMDIMainBase::PosizionaSfondo()
{
    if (cIMGSfondo->isHidden())
        return;
    const QSize libero = Area->viewport()->size() - cIMGSfondo->size();
    cIMGSfondo->move(libero.width() / 2, libero.height() / 3);
    cIMGSfondo->lower();
}

bool TFMDIMainBase::StatisticheAbilitate() { return true; }

// Applies the saved width and the opening mode to the side menu. The stored width is unscaled, so
// it passes through LimitaSchermo and ScalaValore first, and it counts only above the panel's
// minimum. Mode 4 is the one that keeps the panel open.
void TFMDIMainBase::ImpostaPannelloMenu()
{
    const int w = ScalaValore(LimitaSchermo(DatiINI().MenuWidth));
    if (w > MainMenuContainerPanel->minimumWidth())
        MainMenuContainerPanel->resize(w, MainMenuContainerPanel->height());
    MainMenuContainerPanel->setVisible(ModoMenuValido(DatiINI().TipoOpenMenu) == 4);
    // Asks whether the panel would show once the window does. isVisible would be false while the
    // window itself is still hidden, and the splitter sizes would then be skipped.
    if (MainMenuContainerPanel->isVisibleTo(this)) {
        QList<int> s = Centro->sizes();
        s[0] = std::max(w, MainMenuContainerPanel->minimumWidth());
        Centro->setSizes(s);
    }
    ImpostaMenu();
}

void TFMDIMainBase::ImpostaPannelloTile()
{
    const int w = ScalaValore(LimitaSchermo(DatiINI().DashboardWidth));
    const bool dashboard = NewLook().UseTileDashboard();
    // TipoDashboard 2 leaves the panel closed at first, but the button set below still appears, so
    // the user can open it by hand.
    TileContainerPanel->setVisible(dashboard && DatiINI().TipoDashboard != 2);
    if (TileContainerPanel->isVisibleTo(this)) {
        QList<int> s = Centro->sizes();
        // A saved width at or under the minimum is replaced, not raised to it: at a scale of 1,
        // with a minimum of 220, a saved 200 becomes 240 while a saved 300 stays 300.
        s[2] = std::max(w > TileContainerPanel->minimumWidth() ? w : ScalaValore(240), TileContainerPanel->minimumWidth());
        Centro->setSizes(s);
    }
    FAzioneSBTiles->setVisible(dashboard);
}

// Reads the action's own flag, which does not depend on the window being on screen, so
// AggiornaFinestra can rely on it before the first show.
bool TFMDIMainBase::SBTilesVisibile() const { return FAzioneSBTiles->isVisible(); }

bool TFMDIMainBase::IsThemedApplication()
{
    // Windows visual themes do not exist here: the style and palette give the look.
    return false;
}

void TFMDIMainBase::PulsantieraPiatta()
{
    for (QToolButton *b : Pulsantiera->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        b->setAutoRaise(true);
    for (TDBNavigatore *n : Pulsantiera->findChildren<TDBNavigatore *>(QString(), Qt::FindDirectChildrenOnly))
        n->SetFlat(true);
}

void TFMDIMainBase::ImpostaReport(QWidget *report) { (void)report; }

// Resets the bar, the menus and the side panels when a child goes. Because the closing child is
// still in the list, a count of 1 means it was the last and more than 1 means others remain.
// ImpostaMenu also calls this with a null form, just to bring the controls to their resting state.
void TFMDIMainBase::MDIChildClose(QWidget *form)
{
    // The closing child still counts.
    const int figli = NumeroFigli();
    PosizionaSfondo();
    mnuRecordVoce->setVisible(figli > 1 && DBMainNavRead->DataSource());
    if (figli > 1)
        AbilitaCambiaVisualizzazione(true);
    for (QWidget *w : {static_cast<QWidget *>(btnAnteprima), static_cast<QWidget *>(btnStampa),
                       static_cast<QWidget *>(sbFileStore), static_cast<QWidget *>(sbLeggiParametri),
                       static_cast<QWidget *>(sbSalvaParametri)})
        w->setEnabled(false);
    mnuAnteprima->setEnabled(false);
    mnuStampa->setEnabled(false);
    DataSetBarre = nullptr;
    // The source is dropped only when the closing form is the active one. Otherwise it belongs to
    // a form that stays open and still needs it.
    if (form && FSorgente && form == FormAttiva())
        FSorgente = nullptr;
    ShowKHint(this, QString());
    // Relies on the visibility set a few lines above. With the record menu gone, no control should
    // keep its command buttons enabled either.
    if (mnuRecordVoce->isVisible()) {
        ImpostaHint(SBExit, QStringLiteral("Chiudi|Chiude la finestra attiva"));
    } else {
        ImpostaHint(SBExit, QStringLiteral("Uscita|Esce dall'applicazione"));
        AbilitaPulsantiControllo(false, false, false, false);
    }
    // With two or more counted, a child remains that answers F1 itself, so the window's own help
    // key stays off until the last one is closing.
    LanciaHelp->setEnabled(figli < 2 && static_cast<bool>(MostraGuida));
    MCloseChild->setEnabled(figli > 1);
    // The side panels come back only after the last child. The two flags keep them from
    // reappearing while the window handles an exit command or closes its children one after
    // another, and an unshown window is left alone.
    if (isVisible() && figli <= 1 && !Uscendo && !FChiusuraInCorso) {
        if (RegoleMenu.UltimoFiglioChiuso(AreaLibera(), DatiINI().HideMenu, MainMenuContainerPanel->isVisible()))
            MainMenuContainerPanel->show();
        if (DatiINI().TipoDashboard == 0 && NewLook().UseTileDashboard())
            TileContainerPanel->show();
    }
}

// Called with the form that takes the focus, its data source and the commands it permits. It turns
// these into the state of the shared bar: printing, attachments, navigators, record menu and side
// panels. A null source is valid and leaves the navigators unbound.
void TFMDIMainBase::MDIGetFocus(QWidget *form, TDataSource *sorgente, TComandiRecord comandi)
{
    AbilitaCambiaVisualizzazione(true);
    auto *dati = qobject_cast<TFDBChildBase *>(form);
    // Printing is offered only by a form that has set a print handler; StampaClick makes the same
    // test again when the command arrives.
    const bool stampa = dati && dati->OnXStampa();
    btnAnteprima->setEnabled(stampa);
    btnStampa->setEnabled(stampa);
    mnuAnteprima->setEnabled(stampa);
    mnuStampa->setEnabled(stampa);
    AggiornaPulsanteAllegati(form);
    FSorgente = sorgente;
    FComandi = sorgente ? comandi : crNessuno;
    DataSetBarre = sorgente ? sorgente->DataSet() : nullptr;
    // crSoloNavigazione binds only the reading navigator, crSalvaAnnulla only the saving and
    // cancelling pair, and crTutti all five. A null source makes the three conditions false
    // whatever commands were passed.
    const bool dsR = sorgente && (comandi == crSoloNavigazione || comandi == crTutti);
    const bool dsW = sorgente && comandi == crTutti;
    const bool dsP = dsW || (sorgente && comandi == crSalvaAnnulla);
    DBMainNavRead->SetDataSource(dsR ? sorgente : nullptr);
    DBMainNavWrite->SetDataSource(dsW ? sorgente : nullptr);
    DBMainNavWriteX->SetDataSource(dsW ? sorgente : nullptr);
    DBMainNavPost->SetDataSource(dsP ? sorgente : nullptr);
    DBMainNavPostX->SetDataSource(dsP ? sorgente : nullptr);
    mnuRecordVoce->setVisible(MenuRecordVisibile(sorgente));
    // A navigator without a source is disabled as a whole. This has to follow the binding above,
    // since it reads the source back from each one.
    for (QWidget *n : {static_cast<QWidget *>(DBMainNavRead), static_cast<QWidget *>(DBMainNavWrite),
                       static_cast<QWidget *>(DBMainNavWriteX), static_cast<QWidget *>(DBMainNavPost),
                       static_cast<QWidget *>(DBMainNavPostX)})
        n->setEnabled(static_cast<TDBNavigatore *>(n)->DataSource() != nullptr);
    if (DataSetBarre) {
        // Takes the first bound source in the order read, write, post, because a form limited to
        // saving and cancelling has nothing in the reading navigator.
        TDataSource *primo = DBMainNavRead->DataSource() ? DBMainNavRead->DataSource()
                             : DBMainNavWrite->DataSource() ? DBMainNavWrite->DataSource()
                                                            : DBMainNavPost->DataSource();
        ChildStateChange(form, primo);
    }
    ImpostaHint(SBExit, QStringLiteral("Chiudi|Chiude la finestra attiva"));
    MCloseChild->setEnabled(true);
    // MDIChildClose undoes this when the last child goes, so the panels give their room to the
    // forms while the user works in them. With TipoDashboard 0 the tiles behave the same way.
    if (DatiINI().HideMenu && MainMenuContainerPanel->isVisible())
        MainMenuContainerPanel->hide();
    if (DatiINI().TipoDashboard == 0 && TileContainerPanel->isVisible())
        TileContainerPanel->hide();
    cIMGSfondo->lower();
}

// Works out the record entries from the sources bound to the navigators and ignores its arguments,
// so MDIGetFocus must bind them first. The same rules then cover both a change of form and a
// change of state in its data.
void TFMDIMainBase::ChildStateChange(QWidget *form, TDataSource *sorgente)
{
    (void)form, (void)sorgente;
    const TAbilitazioniRecord a =
        RegoleMenuRecord(StatoRecord(DBMainNavRead->DataSource(), DBMainNavWrite->DataSource(), DBMainNavPost->DataSource()));
    MRPrimo->setEnabled(a.Primo);
    MRPrecedente->setEnabled(a.Precedente);
    MRSuccessivo->setEnabled(a.Successivo);
    MRUltimo->setEnabled(a.Ultimo);
    MRSalva->setEnabled(a.Salva);
    MRAnnulla->setEnabled(a.Annulla);
    MRNuovo->setEnabled(a.Nuovo);
    MRElimina->setEnabled(a.Elimina);
    MRModifica->setEnabled(a.Modifica);
    mnuDuplica->setEnabled(a.Duplica);
}

// Brings the window in line with the current user. UtenteCorrente and DatiINI must already hold
// that user's values, since the side panels, colours, caption, status panels and service entries
// are all read from them.
void TFMDIMainBase::AggiornaFinestra(bool InitDataBase, TXDatabase *ASQLConnection)
{
    TIDatiINI &ini = DatiINI();
    // 1.-5.
    VisteMenu().InitializeMenu();
    ImpostaPannelloMenu();
    ImpostaPannelloTile();
    if (SBTilesVisibile())
        PannelloTiles().InizializzaTiles(ASQLConnection);
    AutoLoginInfo().AutoLogin = false;
    // The callback may end the program through TerminaApplicazione. The test right after it then
    // leaves before more work is done for a window that is about to go.
    if (BeforeAggiornaFinestra)
        BeforeAggiornaFinestra(this, InitDataBase);
    if (FTerminata)
        return;
    // The tiles are prepared before the callback but begin to refresh only here, so no refresh
    // starts if the callback ended the program.
    if (SBTilesVisibile())
        PannelloTiles().AvviaAggiornamentoTile();
    // 6. the user's settings reach the controls
    MultiUser = ini.GestioneUtenti;
    Spool().PathPubblica = UtenteCorrente().DatiDitta.PublicSpool;
    ::TipoRicerca = ini.TipoRicerca;
    ::TipoFocus = ini.TipoFocus;
    ::ColoreFocus = ColoreWindows(ini.GetColoreFocus());
    ::ColoreReadOnly = ColoreWindows(ini.GetColoreReadOnly());
    // 7. caption, user and working date
    TUtenteCorrente &u = UtenteCorrente();
    CreaCaption();
    const QString nome = u.Nome;
    // The name is shortened to the panel; the tooltip gives it in full only when something was
    // cut.
    const QString corto = AggiustaCaption(UserName->width() - 2 * UserName->frameWidth() - 4, nome);
    UserName->setText(QLatin1Char(' ') + corto);
    UserName->setToolTip(corto != nome ? nome : QString());
    cSysData->setText(QDateDaData(u.Data).toString(QStringLiteral("dd/MM/yyyy")));
    // 8. the fixed entries of "Utilità"
    const bool admin = u.Admin;
    mnuManTab->setVisible(admin && MultiUser && UsaManTab);
    SepManTab->setVisible(mnuManTab->isVisible());
    // Each of these needs both an administrator and the service's program file on disk, so a
    // service that is not installed leaves no dead entry. The backup entry below asks for the file
    // alone and is open to other users too.
    const std::pair<QAction *, TServizio> servizi[] = {
        {mnuServizi, TServizio::Servizi},
        {mnuDuplicazioneDitta, TServizio::DuplicazioneDitta},
        {mnuManutenzioniServizio, TServizio::ManutenzioniServizio},
        {mnuManutenzioniAvanzate, TServizio::ManutenzioniAvanzate},
        {mnuDatabaseUtilities, TServizio::DatabaseUtilities}};
    for (const auto &[a, s] : servizi)
        a->setVisible(admin && QFileInfo::exists(FileServizio(s)));
    mnuBackupDatabase->setVisible(QFileInfo::exists(FileServizio(TServizio::BackupDatabase)));
    const bool sstp = StatisticheAbilitate();
    mnuSSTP->setVisible(sstp);
    SepSSTP->setVisible(sstp);
    // A separator shows if at least one entry of its group does. The entries' visibility is read
    // back here, so this must come after the lines that set it.
    SepServizi1->setVisible(mnuServizi->isVisible() || mnuDuplicazioneDitta->isVisible() ||
                            mnuBackupDatabase->isVisible());
    SepServizi2->setVisible(mnuManutenzioniServizio->isVisible() || mnuManutenzioniAvanzate->isVisible() ||
                            mnuDatabaseUtilities->isVisible());
    mnuImportazione->setVisible(admin && QFileInfo::exists(FileServizio(TServizio::Importazione)) &&
                                !FileServizio(TServizio::Importazione).isEmpty());
    SepImportazione->setVisible(mnuImportazione->isVisible());
    // 9.-10.
    CaricaMenuUtilita(MUtilita);
    // Comes after MultiUser was taken from the settings, because the user, date and "Esercizio"
    // panels depend on it.
    ImpostaImpostazioniVisive();
    // 11.
    ImpostaMenu();
}

// Prefers the description from the login and falls back to the name set by
// ImpostaRagioneSocialeDitta. The dash is added in either case; when both names are empty that
// method sets the plain title instead of calling this one.
void TFMDIMainBase::CreaCaption()
{
    const QString ditta = UtenteCorrente().DatiDitta.Descrizione.trimmed();
    setWindowTitle(TitoloApplicazione() + QStringLiteral(" - ") +
                   (ditta.isEmpty() ? FRagioneSocialeDitta.trimmed() : ditta));
}

void TFMDIMainBase::ImpostaImpostazioniVisive()
{
    TIDatiINI &ini = DatiINI();
    AutoEdit = ini.ModificaAutomatica;
    statusBar()->setVisible(ini.VisualizzaStatusBar);
    for (QToolButton *b : ButtonBar->findChildren<QToolButton *>())
        b->setToolTipDuration(ini.DescrizioniComandi ? -1 : 0);
    // One condition rules the three panels together, so they appear or vanish as a group; without
    // user management they stay hidden whatever the setting says.
    const bool utente = ini.VisualizzaUtente && MultiUser;
    UserName->setVisible(utente);
    cSysData->setVisible(utente);
    cEsercizio->setVisible(utente);
    Area->setBackground(ColoreWindows(ini.GetColoreSfondo()));
    Area->viewport()->update();
}

// Without the new look the buttons keep the texts set in CreaPulsanti. With it they receive
// pictures prepared for the bar's button colour and switch to icons only; the text stays stored
// but is no longer drawn.
void TFMDIMainBase::AggiornaImmaginiPulsanti()
{
    if (!NewLook().UseNewLook())
        return;
    const std::pair<QToolButton *, const char *> immagini[] = {
        {SBExit, "Toolbar/Uscita"},         {sbMenu, "Toolbar/Menu"},          {sbMenuP, "Toolbar/Preferiti"},
        {sbVisualizza, "Toolbar/Maschera"}, {sbRicerca, "Toolbar/Ricerca"},    {SbNavigation, "Toolbar/Navigazione"},
        {sbFileStore, "Toolbar/Allegati"},  {sbManut, "Toolbar/CtrlW"},        {sbSpool, "Toolbar/Spool"},
        {btnAnteprima, "Toolbar/Anteprima"}, {btnStampa, "Toolbar/Stampa"},    {sbLeggiParametri, "Toolbar/LoadPar"},
        {sbSalvaParametri, "Toolbar/SavePar"}, {sbHelpC, "Toolbar/HelpCampo"}, {SBHelp, "Toolbar/Help"},
        {SBTiles, "Toolbar/Tiles"}};
    const QColor fondo = ButtonBar->palette().color(QPalette::Button);
    for (const auto &[b, nome] : immagini) {
        NewLook().SetButtonImage(QLatin1String(nome), b, fondo);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    QImage logo;
    NewLook().Loghi().AssignTo(QStringLiteral("KP7"), logo);
    imgLogo->setPixmap(QPixmap::fromImage(logo));
}

// Opens the progress display in place of the hint. A maximum of zero or less closes it instead,
// since a QProgressBar with the range 0 to 0 would show an endless busy animation.
void TFMDIMainBase::InizializzaProgressBar(int vMax, const QString &Testo)
{
    if (vMax <= 0) {
        ChiudiProgressBar();
        return;
    }
    HintLabel->clear();
    CPercentuale->setText(QLatin1Char(' ') + Testo + QStringLiteral("   "));
    ProgressBar->setRange(0, vMax);
    // Forgets an Esc from earlier work, which would otherwise stop the new one at its first check.
    FProgressoAnnullato = false;
    HintLabel->hide();
    Percentuale->show();
    // Placed on the application, not on the window, so Esc is noticed wherever the focus is.
    // Installing the same filter twice leaves a single entry, so several openings in a row need
    // one closing.
    qApp->installEventFilter(this);
    // Must follow Percentuale->show(), because the method returns at once while the panel is
    // hidden.
    PosizioneProgressBar(0);
}

// Long work calls this at each step. The value is set every time, while events are processed at
// most about four times a second, so frequent calls cost little.
void TFMDIMainBase::PosizioneProgressBar(int vPos)
{
    if (Percentuale->isHidden())
        return;
    ProgressBar->setValue(vPos);
    const qint64 adesso = Millisecondi();
    // With the last tick at 0, calls at 100 and 200 ms only set the value and a call at 300
    // processes events; the next chance comes after 550. Other handlers can run inside this call,
    // so the calling work must tolerate being re-entered.
    if (adesso - ProgressBarLastTick > 250) {
        // Long work on the main thread still repaints the window and hears Esc.
        QApplication::processEvents();
        ProgressBarLastTick = adesso;
    }
}

// Counterpart of InizializzaProgressBar: removes the application filter so that Esc works normally
// again, and gives the space back to the hint. Calling it with no progress open changes nothing
// that matters.
void TFMDIMainBase::ChiudiProgressBar()
{
    qApp->removeEventFilter(this);
    Percentuale->hide();
    HintLabel->show();
}

void TFMDIMainBase::SceltaMenu(const QString &Modulo, const QString &Scelta) { (void)Modulo, (void)Scelta; }

// Asks RegoleMenu for the state that belongs to the configured opening mode and applies it to the
// entries and buttons. It ends with MDIChildClose, so the other controls return to rest as well.
void TFMDIMainBase::ImpostaMenu()
{
    RegoleMenu.SetModo(DatiINI().TipoOpenMenu);
    TStatoMenu s;
    {
        // The inner braces limit the pause: painting resumes as soon as the menu bar has been
        // rearranged, and it does so even if the rules throw.
        BloccoAggiornamenti blocco(this);
        s = RegoleMenu.ImpostaMenu(menuBar(), 1);
    }
    sbMenu->setEnabled(s.Menu);
    mnuMenu->setVisible(s.Menu);
    mnuMenuP->setVisible(s.Preferiti);
    SepMenu->setVisible(s.Separatore);
    // Up to mode 2 the favourites follow the rules' answer. In higher modes only the button is
    // switched off here; the menu entry keeps the state it had.
    if (RegoleMenu.Modo() <= 2) {
        mnuMenuP->setEnabled(s.PreferitiAbilitati);
        sbMenuP->setEnabled(s.PreferitiAbilitati);
    } else {
        sbMenuP->setEnabled(false);
    }
    MDIChildClose(nullptr);
}

void TFMDIMainBase::AttivaMdiChild(QWidget *form) { (void)form; }

// A null form means any form and drops the source without conditions; otherwise only the active
// form's closing does.
void TFMDIMainBase::ChiudiMdiChild(QWidget *form)
{
    if (FSorgente && (!form || form == FormAttiva()))
        FSorgente = nullptr;
}

void TFMDIMainBase::ShowPaginaWeb() {}

// ---------------------------------------------------------------------------------------------
// The company context's fields

void TFMDIMainBase::TerminaApplicazione()
{
    // Raised before the event loops are left, because handlers still running on the way out test
    // it: AggiornaFinestra stops, and MUscitaClick and resizeEvent return at once.
    FTerminata = true;
    EsciDaiCicliEventi(1);
}

void TFMDIMainBase::ImpostaTabellaDitta(TDataSet *ditta) { (void)ditta; }

void TFMDIMainBase::ImpostaRagioneSocialeDitta(const QString &ragione)
{
    FRagioneSocialeDitta = ragione;
    // The caption names the company as the login did; the company's own name only stands in for a
    // login without description. A company read again (after its configuration) leaves it as it was.
    if (UtenteCorrente().DatiDitta.Descrizione.trimmed().isEmpty() && ragione.trimmed().isEmpty())
        setWindowTitle(TitoloApplicazione());
    else
        CreaCaption();
}

void TFMDIMainBase::ImpostaEsercizio(const QString &esercizio) { cEsercizio->setText(esercizio); }

void TFMDIMainBase::ImpostaPaginaWeb(bool abilita, const QString &url)
{
    FAbilitaPaginaWeb = abilita;
    FPaginaWebURL = url;
}

// ---------------------------------------------------------------------------------------------
// Children

QWidget *TFMDIMainBase::FormAttiva() const
{
    // While another program is in front, Qt may report no active child although some are open.
    // currentSubWindow then names the one that would be active again on return. The result is null
    // when there are no children, so callers have to test it.
    QMdiSubWindow *s = Area->activeSubWindow();
    if (!s && !Area->subWindowList().isEmpty())
        s = Area->currentSubWindow();
    return s ? s->widget() : nullptr;
}

// Counts minimised children too, and a child in the act of closing until it has left the list.
int TFMDIMainBase::NumeroFigli() const { return static_cast<int>(Area->subWindowList().size()); }

QRect TFMDIMainBase::AreaLibera() const
{
    // The whole width between the button bar and the status bar, whatever panels share it.
    const int alto = ButtonBar->isVisible() ? ButtonBar->geometry().bottom() + 1
                                            : (menuWidget() && menuWidget()->isVisible() ? menuWidget()->geometry().bottom() + 1 : 0);
    // Both limits are in window coordinates. With the bar's last row at 60 the free area starts at
    // 61, and a status bar starting at 700 leaves a height of 639. The result is clamped at zero
    // and its corner is converted to screen coordinates.
    const int basso = statusBar()->isVisible() ? statusBar()->geometry().top() : height();
    return QRect(mapToGlobal(QPoint(0, alto)), QSize(width(), qMax(0, basso - alto)));
}

void TFMDIMainBase::AffiancaFinestre(bool verticale)
{
    // Side by side or one above the other, each child one equal share of the client area.
    QList<QMdiSubWindow *> figli;
    // Minimised and hidden children take no share, so they do not leave gaps among the tiled ones.
    for (QMdiSubWindow *s : Area->subWindowList())
        if (!s->isMinimized() && s->isVisible())
            figli << s;
    if (figli.isEmpty())
        return;
    const QRect r = Area->viewport()->rect();
    const int n = static_cast<int>(figli.size());
    for (int i = 0; i < n; ++i) {
        // A maximised child has to be restored before it can take the geometry given below.
        figli[i]->showNormal();
        if (verticale) {
            // Integer division can leave a few pixels over, and the last child takes them: 1000
            // pixels for 3 children give 333, 333 and 334, starting at 0, 333 and 666. The rows
            // below work the same way.
            const int w = r.width() / n;
            figli[i]->setGeometry(i * w, 0, i == n - 1 ? r.width() - i * w : w, r.height());
        } else {
            const int h = r.height() / n;
            figli[i]->setGeometry(0, i * h, r.width(), i == n - 1 ? r.height() - i * h : h);
        }
    }
}

void TFMDIMainBase::DisponiIcone()
{
    // The minimised children in a row along the bottom edge, left to right.
    int x = 0;
    const int basso = Area->viewport()->height();
    for (QMdiSubWindow *s : Area->subWindowList())
        if (s->isMinimized()) {
            const QSize d = s->size();
            if (x + d.width() > Area->viewport()->width() && x > 0)
                x = 0;
            // Each window advances the row by its own width: two of 200 and 150 pixels land at 0
            // and 200, both resting on the lower edge.
            s->move(x, basso - d.height());
            x += d.width();
        }
}

// Runs each time the File menu opens. Changing options or user requires that no child is open, and
// both commands check again and throw, so this only spares the user the error.
void TFMDIMainBase::AggiornaVociFile()
{
    const bool nessuno = NumeroFigli() == 0;
    MLoginUtente->setEnabled(nessuno);
    MOpzioni->setEnabled(nessuno);
}

// Also refreshed at each opening of its menu, since arranging windows makes sense only when there
// is at least one.
void TFMDIMainBase::AggiornaVociFinestra()
{
    const bool figli = NumeroFigli() > 0;
    for (QAction *a : {MSovrapponi, MAffianca->menuAction(), MDisponiIcone})
        a->setEnabled(figli);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFMDIMainBase::mnuMenuClick(const QString &voce)
{
    // The mode is read again at each click because the options may have changed it since the last
    // one. The rules then decide what should happen, and this method carries out the part that
    // concerns the window's own widgets.
    RegoleMenu.SetModo(DatiINI().TipoOpenMenu);
    switch (RegoleMenu.MenuClick(voce, AreaLibera())) {
    case TRegoleMenu::emAlternaPannello:
        MainMenuContainerPanel->setVisible(!MainMenuContainerPanel->isVisible());
        if (MainMenuContainerPanel->isVisible()) {
            QList<int> s = Centro->sizes();
            s[0] = MainMenuContainerPanel->width() + 20;
            Centro->setSizes(s);
        }
        break;
    case TRegoleMenu::emMenuAlbero:
        AbilitaPreferiti();
        break;
    case TRegoleMenu::emNulla:
        break;
    }
}

void TFMDIMainBase::SBTilesClick() { TileContainerPanel->setVisible(!TileContainerPanel->isVisible()); }

void TFMDIMainBase::MenuRecordClick(int pulsante)
{
    // The ten record commands all pass through the reading navigator, whichever buttons it
    // displays. Without a source there, as for a form limited to saving and cancelling, the click
    // does nothing.
    if (DBMainNavRead->DataSource())
        DBMainNavRead->BtnClick(static_cast<TNavigateBtn>(pulsante));
}

void TFMDIMainBase::DuplicaClick()
{
    // Duplicating is a feature of TXTable; a source with another kind of data set, or no source,
    // is passed over silently.
    TDataSource *s = DBMainNavRead->DataSource();
    if (auto *t = s ? dynamic_cast<TXTable *>(s->DataSet()) : nullptr)
        t->DuplicaRecord();
}

// Finds the form at the moment of the click and tests the handler again, because the active form
// can differ from the one that last enabled the buttons. One handler serves both uses and learns
// from the flag whether to preview.
void TFMDIMainBase::StampaClick(bool anteprima)
{
    auto *dati = qobject_cast<TFDBChildBase *>(FormAttiva());
    if (dati && dati->OnXStampa())
        dati->OnXStampa()(dati, anteprima);
}

namespace
{
const QString kSuggerimentoAllegati = QStringLiteral("Gestione documenti allegati");

// Whether the company keeps attachments: its archiving installed a manager for them.
bool ArchiviazioneAllegati()
{
    // The pointer is tested first. sbFileStoreClick depends on this result before it calls through
    // DMIBArc.
    return DMIBArc && ArchiviazioneDocumentaleProgramma().AllManager();
}
} // namespace

// Three outcomes: a form without a document class gets a disabled button with the plain tooltip; a
// form with a class but a company without an archive gets a disabled button that explains why;
// with both, the button is enabled.
void TFMDIMainBase::AggiornaPulsanteAllegati(QWidget *form)
{
    auto *dati = qobject_cast<TXForm *>(form);
    const bool classe = dati && dati->XFileStore() && !dati->XFileStore()->ClasseDocumento.isEmpty();
    const bool archiviazione = ArchiviazioneAllegati();
    sbFileStore->setEnabled(classe && archiviazione);
    sbFileStore->setToolTip(classe && !archiviazione
                                ? kSuggerimentoAllegati +
                                      QStringLiteral(": non disponibile, la ditta non ha un'archiviazione documentale "
                                                     "per gli allegati (configurazione archiviazione e file store)")
                                : kSuggerimentoAllegati);
}

// Opens the attachments of the current record. Everything is checked again here, from the form to
// the archive to the record's state, because any of them may have changed since the button was
// enabled.
void TFMDIMainBase::sbFileStoreClick()
{
    auto *dati = qobject_cast<TXForm *>(FormAttiva());
    TXFileStore *fs = dati ? dati->XFileStore() : nullptr;
    if (!fs || fs->ClasseDocumento.isEmpty() || !ArchiviazioneAllegati()) {
        // The state changed since the form took the focus: the button tells it and goes off.
        AggiornaPulsanteAllegati(FormAttiva());
        MostraInformazione(QStringLiteral("La gestione dei documenti allegati non è disponibile per questa maschera."));
        return;
    }
    // A data set chosen by the form wins over the one behind the navigators, which serves forms
    // that name none.
    TDataSet *ds = fs->DataSet ? fs->DataSet.data() : DataSetBarre;
    // A record being inserted has no key yet: its attachments would land under an empty one.
    if (!ds || ds->IsEmpty() || (ds->State() != dsBrowse && ds->State() != dsEdit)) {
        MostraInformazione(ds && ds->State() == dsInsert
                               ? QStringLiteral("Salvare il record prima di gestirne i documenti allegati.")
                               : QStringLiteral("Nessun record di cui gestire i documenti allegati."));
        return;
    }
    // Builds the key from the listed fields in their given order: "Serie;Numero" on a record with
    // A and 15 gives "A;15". Empty parts are skipped, so a trailing semicolon does not ask for a
    // field without a name.
    QStringList valori;
    for (const QString &campo : fs->ComposizioneChiave.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        valori << ds->FieldByName(campo.trimmed())->AsString();
    DMIBArc->ADGestioneAllegati(dati, fs->ClasseDocumento, valori.join(QLatin1Char(';')), QString());
}

void TFMDIMainBase::GestioneHelp()
{
    if (MostraGuida)
        MostraGuida();
}

void TFMDIMainBase::mnuSSTPClick()
{
    const QString scelta = QStringLiteral("SSTP0001F");
    // A choice the window offers is a choice the user may open; only while the rights allow it.
    if (!StatisticheAbilitate())
        return;
    TUtenteCorrente &u = UtenteCorrente();
    // The choice is added once, so repeated clicks do not fill the list with copies. It must be
    // there before SceltaMenu is called, so that an override checking the user's choices finds it.
    if (u.ScelteABL.IndexOf(scelta) < 0)
        u.ScelteABL.Add(scelta);
    SceltaMenu(QStringLiteral("SSTP"), scelta);
}

// Three ways lead here. The button closes one child when there are any; Esc does nothing while
// children are open; the menu entry closes the window, whose closing then asks each child. Without
// children all three end in close().
void TFMDIMainBase::MUscitaClick(bool daEsc, bool daPulsante)
{
    if (Uscendo || FTerminata || QCoreApplication::closingDown())
        return;
    // Closing may show questions, and their event loops could deliver a second exit command. The
    // flag turns it away, and the guard object lowers it on each way out, exceptions included.
    Uscendo = true;
    struct Fine {
        bool &U;
        ~Fine() { U = false; }
    } fine{Uscendo};
    if (NumeroFigli() > 0) {
        if (daPulsante) {
            // When no child is active the last of the list is taken; the list cannot be empty here
            // because the children were counted just above.
            if (QMdiSubWindow *s = Area->activeSubWindow() ? Area->activeSubWindow() : Area->subWindowList().last())
                s->close();
        }
        // Esc with children open does nothing here: the forms have theirs.
        if (daEsc || daPulsante)
            return;
    }
    close();
}

// Stops at the first child that refuses, so the remaining ones are not even asked.
// FChiusuraInCorso is up for the whole loop so that MDIChildClose does not bring the side panels
// back in between. The loop runs over a copy of the list, which closing children does not disturb.
void TFMDIMainBase::ChiudiFigliAttivi()
{
    // Each child is asked its own question; one that refuses stays open (and so does the window).
    FChiusuraInCorso = true;
    for (QMdiSubWindow *s : Area->subWindowList()) {
        if (!s->close())
            break;
        QApplication::processEvents();
    }
    FChiusuraInCorso = false;
}

// Decides whether the window may close. The question is skipped for a restart or when the user has
// turned it off, and a "no" leaves the children untouched. The final answer depends on whether any
// child stayed open.
bool TFMDIMainBase::FormCloseQuery()
{
    if (!FIsRestarting && DatiINI().ConfermaUscita &&
        MostraMessaggio(QStringLiteral("Si desidera terminare l'applicazione ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    ChiudiFigliAttivi();
    return Area->subWindowList().isEmpty();
}

// Does the final saving and releases the views, once: FChiusa makes a second call return. The
// favourites are saved first, while the menu views that hold them are still open.
void TFMDIMainBase::FormClose()
{
    if (FChiusa)
        return;
    FChiusa = true;
    VisteMenu().SaveFavorites();
    // The program ends whether or not the settings could be written; the user hears it once.
    try {
        // For a restart the user's row was already written by ScriviImpostazioniRiavvio, so only
        // the registry values are written now.
        ScriviImpostazioni(!FIsRestarting);
    } catch (const std::exception &e) {
        Ui().Messaggio(QStringLiteral("Le impostazioni dell'utente non sono state salvate:\n") + MessaggioEccezione(e),
                       TTipoMessaggio::Avviso);
    }
    // The hooks go before the views are closed, so controls that react to the closing find nothing
    // to call.
    ProcKHint = nullptr;
    ProcAbilitaPulsanti = nullptr;
    PannelloTiles().Chiudi();
    VisteMenu().Chiudi();
}

// Saves in two places: company, user and colour in the registry, and the settings row in the users
// table when salvaRiga is true. The registry part catches its own failure, so the row is still
// written; an error from the row goes on to FormClose, which tells the user.
void TFMDIMainBase::ScriviImpostazioni(bool salvaRiga)
{
    TIDatiINI &ini = DatiINI();
    TUtenteCorrente &u = UtenteCorrente();
    try {
        TRegistro reg(TRadiceRegistro::Utente);
        if (reg.ApriChiave(ini.REG_PATH_BASE + QStringLiteral("Preferenze"), true)) {
            reg.ScriviStringa(QStringLiteral("Ditta"), u.DatiDitta.Id);
            reg.ScriviStringa(QStringLiteral("Utente"), QString::number(u.Codice));
            reg.ScriviStringa(QStringLiteral("Colore"), QString::number(ini.GetColoreSfondo()));
        }
    } catch (const std::exception &) {
        // A registry that refuses the values loses only the preferences of the next start.
    }
    if (salvaRiga)
        ScriviImpostazioniRiavvio();
}

// Starts from "do not close", so a failure inside the query keeps the window open. Once FChiusa is
// set, a further close event is accepted without asking anything again.
void TFMDIMainBase::closeEvent(QCloseEvent *e)
{
    bool chiudi = false;
    ProteggiEvento([&] { chiudi = FChiusa || FormCloseQuery(); });
    if (!chiudi) {
        e->ignore();
        return;
    }
    ProteggiEvento([&] { FormClose(); });
    e->accept();
}

void TFMDIMainBase::keyPressEvent(QKeyEvent *e)
{
    // Here only the keys no control and no child form took.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && MNUUscitaESC->isEnabled()) {
        ProteggiEvento([&] { MUscitaClick(true); });
        return;
    }
    // The enabled state of the hidden entry decides: with the help switched off the key goes on to
    // the base class like any other.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && LanciaHelp->isEnabled()) {
        ProteggiEvento([&] { GestioneHelp(); });
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// The base class lays out the window first, because AreaLibera reads the new positions of the
// bars. FCostruita keeps out the resize that FormCreate itself causes with setGeometry, and those
// that come during destruction.
void TFMDIMainBase::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    if (QCoreApplication::closingDown() || FTerminata || !FCostruita)
        return;
    RegoleMenu.SetModo(DatiINI().TipoOpenMenu);
    RegoleMenu.Ridimensiona(AreaLibera());
    PosizionaSfondo();
}

// The activation event arrives both when the window gains and when it loses the focus, so
// isActiveWindow picks out the gain. FCostruita excludes the time before the views exist.
void TFMDIMainBase::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // Back to the program: the tree window, when shown, takes the focus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && FCostruita)
        ProteggiEvento([] {
            if (VisteMenu().MenuAlberoVisibile())
                VisteMenu().AttivaMenuAlbero();
        });
}

// Serves two installations: the one on the MDI viewport, present for the window's whole life,
// which keeps the picture centred, and the one on the application, present only during progress,
// which listens for Esc.
bool TFMDIMainBase::eventFilter(QObject *o, QEvent *e)
{
    if (o == Area->viewport() && e->type() == QEvent::Resize)
        PosizionaSfondo();
    // While the bar shows long work, Esc asks to stop it, wherever the focus is.
    if (e->type() == QEvent::KeyPress && !Percentuale->isHidden() &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        // Only the wish is recorded; the long work has to look at the flag and stop by itself. The
        // key is consumed so that it does not also close a form underneath.
        FProgressoAnnullato = true;
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// Shows the options and applies their result at once. If they ask for a restart and one is
// possible, the settings are saved, the new instance is started and this window closes.
void TFMDIMainBase::MOpzioniClick()
{
    if (NumeroFigli() > 0)
        throw EXError(QStringLiteral("E' necessario chiudere prima tutte le finestre dell'applicazione!"));
    bool riavvio = false;
    // Kept for comparison afterwards: the menu is built again only if the user changed its opening
    // mode.
    const int modoPrima = DatiINI().TipoOpenMenu;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on each way out of the block, including an exception from the
        // options dialog.
        struct Ripristina {
            ~Ripristina() { QApplication::restoreOverrideCursor(); }
        } r;
        if (OpzioniFRM)
            OpzioniFRM(this, riavvio);
    }
    ImpostaImpostazioniVisive();
    if (DatiINI().TipoOpenMenu != modoPrima)
        VisteMenu().InitializeMenu();
    ImpostaPannelloMenu();
    ImpostaPannelloTile();
    ShowPaginaWeb();
    if (riavvio && RiavvioDisponibile && RiavvioDisponibile()) {
        // Set before the saving and the closing because both depend on it: FormCloseQuery then
        // asks nothing and FormClose does not write the settings row a second time.
        FIsRestarting = true;
        // Written before the new instance starts, so that it finds the new settings when it reads
        // them.
        ScriviImpostazioniRiavvio();
        if (AvviaRiavvio && AvviaRiavvio(FCurrentConfigName)) {
            DatiINI().ConfermaUscita = false;
            close();
        } else {
            // No restart is coming: the program goes on, and its closing asks and writes as usual.
            FIsRestarting = false;
        }
    }
}

// Saves the panel widths and the user's settings row. The widths are stored without the screen
// scale: at a factor of 1.5 a panel of 300 pixels is kept as 200, and ImpostaPannelloMenu makes
// 300 of it again. A hidden panel keeps the width saved earlier.
void TFMDIMainBase::ScriviImpostazioniRiavvio()
{
    // The widths and the settings row go now: the closing for the restart writes neither.
    if (MainMenuContainerPanel->isVisible())
        DatiINI().MenuWidth = DescalaValore(MainMenuContainerPanel->width());
    if (TileContainerPanel->isVisible())
        DatiINI().DashboardWidth = DescalaValore(TileContainerPanel->width());
    // A login database opened read-only keeps them: the login told the user so.
    if (TUtenti && !(TUtenti->Database() && TUtenti->Database()->ReadOnly()))
        DatiINI().ScriviDatiDB(*TUtenti, UtenteCorrente().Codice);
}

// Changes user by logging in again and restarting the program, so no data of the old session has
// to be converted. Like the options, it refuses while children are open.
void TFMDIMainBase::MLoginUtenteClick()
{
    if (NumeroFigli() > 0)
        throw EXError(QStringLiteral("E' necessario chiudere prima tutte le finestre dell'applicazione!"));
    // The favourites and settings must be saved before the login, because the login can change
    // UtenteCorrente and they would then be stored under the new user's code.
    VisteMenu().SaveFavorites();
    ScriviImpostazioniRiavvio();
    if (OnBeforeCambioUtente)
        OnBeforeCambioUtente(this);
    if (LoginUtente && LoginUtente(this)) {
        // A failed restart does not keep the old session alive: the login has already gone
        // through, so the user is told to start the program by hand and the window closes all the
        // same.
        if (!AvviaRiavvio || !AvviaRiavvio(FCurrentConfigName))
            MostraMessaggio(QStringLiteral("Non è stato possibile riavviare automaticamente l'applicazione!\n"
                                           "Occorre effettuare un nuovo avvio manuale."),
                            mtWarning, mbOK);
        DatiINI().ConfermaUscita = false;
        // Besides skipping the confirmation, this stops FormClose from writing the settings still
        // in memory into the row of the user who has just logged in.
        FIsRestarting = true;
        close();
        return;
    }
    // Reached only when the login was refused or cancelled. It lets the owner undo what
    // OnBeforeCambioUtente prepared; after a successful login it is not called, because the
    // program is ending.
    if (OnAfterCambioUtente)
        OnAfterCambioUtente(this);
}
