#include "shell/mainwindow/main_window.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/client_dataset.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "platform/registro.h"
#include "reports/printing/dlg_spool.h"
#include "shell/gestore_errori.h"
#include "shell/mainwindow/opzioni.h"
#include "shell/mainwindow/viste_principali.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/cursori.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/dati_ini.h"
#include "ui/forms/parametri_salvati_dlg.h"
#include "ui/spool.h"
#include "ui/ui_services_widget.h"
#include "ui_scriptata.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// A child form as the data forms behave towards the main window: it tells it of its focus and of
// its closing, and may refuse to close (an activity being edited whose question got No).
class FiglioProva : public QWidget {
public:
    TDataSource *Sorgente = nullptr;
    bool Rifiuta = false;
    int Domande = 0;

protected:
    void focusInEvent(QFocusEvent *) override
    {
        if (IFinestraPrincipale *f = FinestraPrincipale())
            f->MDIGetFocus(this, Sorgente, Sorgente ? crTutti : crNessuno);
    }
    void closeEvent(QCloseEvent *e) override
    {
        ++Domande;
        if (Rifiuta) {
            e->ignore();
            return;
        }
        if (IFinestraPrincipale *f = FinestraPrincipale())
            f->MDIChildClose(this);
        e->accept();
    }
};

// The registry in a temporary folder, the settings back to their defaults, a scripted UI.
struct Ambiente {
    QTemporaryDir dir;
    UiScriptata ui;
    Ambiente()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("utente")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("macchina")));
        DatiINI() = TIDatiINI();
        DatiINI().REG_PATH_BASE = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");
        UtenteCorrente() = TUtenteCorrente();
    }
    ~Ambiente()
    {
        DatiINI() = TIDatiINI();
        UtenteCorrente() = TUtenteCorrente();
        FileSystemAbilitato = true;
    }
};

// The login database's users table, as the window holds it for the settings rows.
void TabellaUtenti(TXTable &utenti, TXDatabase &login)
{
    utenti.SetDatabase(&login);
    utenti.UsaDizionario = false;
    utenti.SetTableName(QStringLiteral("Utenti"));
}

FiglioProva *AggiungiFiglio(TFMDIMainBase &f, TDataSource *sorgente = nullptr)
{
    auto *c = new FiglioProva;
    c->Sorgente = sorgente;
    c->setFocusPolicy(Qt::StrongFocus);
    c->resize(200, 120);
    QMdiSubWindow *s = f.AreaMDI()->addSubWindow(c);
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->show();
    return c;
}

void Mostra(TFMDIMainBase &f)
{
    f.setEnabled(true);
    f.resize(900, 600);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
}
}  // namespace

TEST(FinestraPrincipale, ComponentiENomi)
{
    Ambiente a;
    TFMDIMainBase f;
    EXPECT_FALSE(f.isEnabled());
    const QStringList ordine = {"SBExit", "sbMenu", "sbMenuP", "DBMainNavWrite", "DBMainNavPost", "sbVisualizza",
                                "DBMainNavRead", "sbRicerca", "SbNavigation", "sbFileStore", "sbManut",
                                "DBMainNavPostX", "DBMainNavWriteX", "sbSpool", "btnAnteprima", "btnStampa",
                                "sbLeggiParametri", "sbSalvaParametri", "sbHelpC", "SBHelp"};
    QStringList trovati;
    for (QObject *o : f.Pulsantiera->children())
        if (ordine.contains(o->objectName()))
            trovati << o->objectName();
    EXPECT_EQ(trovati, ordine);
    // The search hint took the key of the table.
    EXPECT_EQ(f.sbRicerca->toolTip(), QStringLiteral("Trova (F9)"));
    EXPECT_EQ(f.sbRicerca->statusTip(), QStringLiteral("Effettua ricerca sulla tabella"));
    EXPECT_EQ(f.btnStampa->toolTip(), QStringLiteral("Stampa (Ctrl+F2)"));
    EXPECT_EQ(f.sbSpool->toolTip(), QStringLiteral("Stampe di spool (Shift+F2)"));
    EXPECT_FALSE(f.sbRicerca->isEnabled());
    EXPECT_FALSE(f.btnStampa->isEnabled());
    EXPECT_TRUE(f.mnuRecordVoce->isVisible() == false);
    // The fixed entries of "Utilità" keep the tag the user's commands are rebuilt around.
    for (QAction *a : f.MUtilita->actions())
        EXPECT_EQ(a->property("Tag").toInt(), 999) << a->objectName().toStdString();
    EXPECT_EQ(f.minimumSize().height(), 350);
    EXPECT_EQ(f.findChild<QObject *>(QStringLiteral("MainMenuSplitter")) != nullptr, true);
}

// A window freed without being closed (a failed start, a test) leaves the controls' hooks empty: its
// own data controls, freed after it, and any other control call nothing of it.
TEST(FinestraPrincipale, LiberataSenzaChiusuraLasciaVuotiGliAgganciDeiControlli)
{
    Ambiente a;
    {
        TFMDIMainBase f;
        Mostra(f);
        auto *campo = new TKDBEdit(f.Pulsantiera);
        campo->show();
        campo->setFocus();
        EXPECT_TRUE(ProcAbilitaPulsanti);
        EXPECT_TRUE(ProcKHint);
    }
    EXPECT_FALSE(ProcAbilitaPulsanti);
    EXPECT_FALSE(ProcKHint);
    TKDBEdit fuori;
    fuori.SetKHint(QStringLiteral("Campo"));
}

TEST(FinestraPrincipale, BarraDiAvanzamento)
{
    Ambiente a;
    TFMDIMainBase f;
    Mostra(f);
    f.HintLabel->setText(QStringLiteral("un suggerimento"));
    f.InizializzaProgressBar(10, QStringLiteral("Copia in corso"));
    EXPECT_TRUE(f.Percentuale->isVisible());
    EXPECT_EQ(f.CPercentuale->text(), QStringLiteral(" Copia in corso   "));
    EXPECT_TRUE(f.HintLabel->text().isEmpty());
    EXPECT_EQ(f.ProgressBar->maximum(), 10);
    f.PosizioneProgressBar(7);
    EXPECT_EQ(f.ProgressBar->value(), 7);
    f.InizializzaProgressBar(0, QStringLiteral("niente"));
    EXPECT_FALSE(f.Percentuale->isVisible());
    // Hidden, the position is not taken.
    f.PosizioneProgressBar(3);
    EXPECT_EQ(f.ProgressBar->value(), 7);

    // The application's progress goes to the bar, and Esc asks to stop.
    UiServicesWidget servizi(QStringLiteral("Prova"));
    InstallaUiServices(&servizi);
    Ui().ProgressoInizio(QStringLiteral("Esportazione"), 100);
    EXPECT_TRUE(f.Percentuale->isVisible());
    EXPECT_EQ(f.CPercentuale->text(), QStringLiteral(" Esportazione   "));
    EXPECT_TRUE(Ui().ProgressoAvanza(10));
    EXPECT_EQ(f.ProgressBar->value(), 10);
    QTest::keyClick(f.SBExit, Qt::Key_Escape);
    EXPECT_FALSE(Ui().ProgressoAvanza(11));
    Ui().ProgressoFine();
    EXPECT_FALSE(f.Percentuale->isVisible());
    EXPECT_TRUE(f.HintLabel->isVisible());
    InstallaUiServices(&a.ui);
    // The next work starts uncancelled.
    f.InizializzaProgressBar(5, QStringLiteral("x"));
    EXPECT_FALSE(f.ProgressoAnnullato());
    f.ChiudiProgressBar();
}

TEST(FinestraPrincipale, SuggerimentoTastiAccorciato)
{
    Ambiente a;
    TFMDIMainBase f;
    Mostra(f);
    f.ShowKHint(nullptr, QStringLiteral("F9 ricerca"));
    EXPECT_TRUE(f.kHintCaption->isVisible());
    EXPECT_EQ(f.kHintCaption->text(), QStringLiteral(" F9 ricerca"));
    EXPECT_TRUE(f.kHintCaption->toolTip().isEmpty());
    const QString lungo = QString(400, QLatin1Char('x'));
    f.ShowKHint(nullptr, lungo);
    EXPECT_TRUE(f.kHintCaption->text().endsWith(QStringLiteral("...")));
    EXPECT_LT(f.kHintCaption->fontMetrics().horizontalAdvance(f.kHintCaption->text()), f.kHintCaption->width());
    EXPECT_EQ(f.kHintCaption->toolTip(), QLatin1Char(' ') + lungo);
    f.ShowKHint(nullptr, QString());
    EXPECT_FALSE(f.kHintCaption->isVisible());
}

TEST(FinestraPrincipale, MenuRecordSegueLaFormAttiva)
{
    Ambiente a;
    TFMDIMainBase f;
    Mostra(f);
    TXMemTable t;
    TDataSource ds;
    ds.SetDataSet(&t);
    FiglioProva *c = AggiungiFiglio(f, &ds);
    c->setFocus();
    QTest::qWait(20);
    // A memory table: the bar's navigators have it, the record menu stays hidden.
    EXPECT_EQ(f.DBMainNavRead->DataSource(), &ds);
    EXPECT_EQ(f.DBMainNavWriteX->DataSource(), &ds);
    EXPECT_FALSE(f.mnuRecordVoce->isVisible());
    EXPECT_EQ(f.SBExit->toolTip(), QStringLiteral("Chiudi"));

    FiglioProva *d = AggiungiFiglio(f);
    d->setFocus();
    QTest::qWait(20);
    EXPECT_FALSE(f.mnuRecordVoce->isVisible());
    for (TDBNavigatore *n : {f.DBMainNavRead, f.DBMainNavWrite, f.DBMainNavPost, f.DBMainNavPostX, f.DBMainNavWriteX})
        EXPECT_EQ(n->DataSource(), nullptr) << n->objectName().toStdString();
    EXPECT_TRUE(f.MCloseChild->isEnabled());

    // The last child gone: exit again, the control buttons off.
    f.AbilitaPulsantiControllo(true, true, true, true);
    d->parentWidget()->close();
    c->parentWidget()->close();
    QTest::qWait(20);
    EXPECT_EQ(f.SBExit->toolTip(), QStringLiteral("Uscita"));
    EXPECT_FALSE(f.sbRicerca->isEnabled());
    EXPECT_FALSE(f.MCloseChild->isEnabled());
}

// The dashboard after the login follows the user's own setting, whatever the start-up set before
// it: automatic (0, also when the user's text has no key) hides while a form has the focus and
// returns when the last one closes; 1 always shown; 2 only through its button.
TEST(FinestraPrincipale, DashboardSecondoLImpostazioneDellUtente)
{
    struct Caso {
        const char *Testo;
        bool Iniziale, ConFiglio, DopoChiusura;
    };
    const Caso casi[] = {
        {"", true, false, true},
        {"[Generale]\r\nTipoDashboard=0\r\n", true, false, true},
        {"[Generale]\r\nTipoDashboard=1\r\n", true, true, true},
        {"[Generale]\r\nTipoDashboard=2\r\n", false, false, false},
    };
    const bool nuovoAspetto = NewLook().UseNewLook();
    const QString cartella = NewLook().ResourceFolder();
    NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    NewLook().SetUseNewLook(true);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Testo);
        Ambiente a;
        DatiINI().TipoDashboard = 2;
        DatiINI().LeggiTestoOpzioni(QString::fromLatin1(c.Testo));
        TFMDIMainBase f;
        f.AggiornaImmaginiPulsanti();
        f.ImpostaPannelloTile();
        Mostra(f);
        EXPECT_TRUE(f.SBTilesVisibile());
        EXPECT_EQ(f.TileContainerPanel->isVisible(), c.Iniziale);
        FiglioProva *figlio = AggiungiFiglio(f);
        figlio->setFocus();
        QTest::qWait(20);
        EXPECT_EQ(f.TileContainerPanel->isVisible(), c.ConFiglio);
        figlio->parentWidget()->close();
        QTest::qWait(20);
        EXPECT_EQ(f.TileContainerPanel->isVisible(), c.DopoChiusura);
        // The button opens and closes it in every mode.
        ASSERT_TRUE(f.SBTiles->isVisible());
        QTest::mouseClick(f.SBTiles, Qt::LeftButton);
        EXPECT_EQ(f.TileContainerPanel->isVisible(), !c.DopoChiusura);
        QTest::mouseClick(f.SBTiles, Qt::LeftButton);
        EXPECT_EQ(f.TileContainerPanel->isVisible(), c.DopoChiusura);
    }
    NewLook().SetUseNewLook(nuovoAspetto);
    NewLook().SetResourceFolder(cartella);
}

// In the tree window's modes it is given the whole width between the two bars, not only the
// MDI area beside the dashboard.
TEST(FinestraPrincipale, MenuAdAlberoNellAreaTraLeBarre)
{
    struct VisteRegistrate : IVisteMenu {
        QList<QRect> Aree;
        void Visualizza(int, const QRect &area) override { Aree << area; }
    } viste;
    InstallaVisteMenu(&viste);
    const bool nuovoAspetto = NewLook().UseNewLook();
    const QString cartella = NewLook().ResourceFolder();
    NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    NewLook().SetUseNewLook(true);
    for (int modo : {0, 1, 2}) {
        SCOPED_TRACE(modo);
        Ambiente a;
        DatiINI().TipoOpenMenu = modo;
        DatiINI().TipoDashboard = 0;
        TFMDIMainBase f;
        f.AggiornaImmaginiPulsanti();
        f.ImpostaPannelloTile();
        f.ImpostaMenu();
        Mostra(f);
        ASSERT_TRUE(f.TileContainerPanel->isVisible());
        viste.Aree.clear();
        QTest::mouseClick(f.sbMenu, Qt::LeftButton);
        ASSERT_EQ(viste.Aree.size(), 1);
        const QPoint alto(0, f.ButtonBar->geometry().bottom() + 1);
        const QPoint basso(f.width() - 1, f.statusBar()->geometry().top() - 1);
        EXPECT_EQ(viste.Aree[0], QRect(f.mapToGlobal(alto), f.mapToGlobal(basso)));
        EXPECT_GT(viste.Aree[0].width(), f.AreaMDI()->width());
    }
    NewLook().SetUseNewLook(nuovoAspetto);
    NewLook().SetResourceFolder(cartella);
    InstallaVisteMenu(nullptr);
}

TEST(FinestraPrincipale, EscSoloSenzaFigli)
{
    Ambiente a;
    TFMDIMainBase f;
    Mostra(f);
    FiglioProva *c = AggiungiFiglio(f);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_TRUE(a.ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_EQ(c->Domande, 0);
    EXPECT_TRUE(f.isVisible());

    c->parentWidget()->close();
    QTest::qWait(10);
    a.ui.RispondiIndice(1);  // No
    QTest::keyClick(&f, Qt::Key_Escape);
    ASSERT_EQ(a.ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(a.ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Si desidera terminare l'applicazione ?"));
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_Escape);  // Yes by default
    EXPECT_FALSE(f.isVisible());
}

TEST(FinestraPrincipale, UscitaConFiglioCheRifiuta)
{
    Ambiente a;
    DatiINI().ConfermaUscita = false;
    TFMDIMainBase f;
    Mostra(f);
    FiglioProva *c = AggiungiFiglio(f);
    c->Rifiuta = true;
    // The bar's exit closes the active child, which refuses.
    f.MUscitaClick(false, true);
    EXPECT_EQ(c->Domande, 1);
    EXPECT_TRUE(c->isVisible());
    // Closing the window asks the child its own question; its No keeps the program open.
    f.MUscita->trigger();
    EXPECT_EQ(c->Domande, 2);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.NumeroFigli(), 1);
    c->Rifiuta = false;
    f.MUscita->trigger();
    EXPECT_EQ(c->Domande, 3);
    EXPECT_FALSE(f.isVisible());
}

TEST(FinestraPrincipale, ChiusuraScriveLeImpostazioni)
{
    for (bool riavvio : {false, true}) {
        Ambiente a;
        TXDatabase db;
        ApriLoginProva(a.dir, db);
        TXTable utenti;
        TabellaUtenti(utenti, db);
        DatiINI().IdApplicazione = 90;
        DatiINI().ConfermaUscita = false;
        DatiINI().IntervalloNote = 17;
        DatiINI().ColoreSfondo = 2;
        UtenteCorrente().Codice = 7;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
        TFMDIMainBase f;
        f.TUtenti = &utenti;
        f.FIsRestarting = riavvio;
        Mostra(f);
        f.close();
        TRegistro reg;
        ASSERT_TRUE(reg.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Preferenze"), false));
        EXPECT_EQ(reg.LeggiStringa(QStringLiteral("Ditta")), QStringLiteral("DEMO"));
        EXPECT_EQ(reg.LeggiStringa(QStringLiteral("Utente")), QStringLiteral("7"));
        EXPECT_EQ(reg.LeggiStringa(QStringLiteral("Colore")), QString::number(DatiINI().GetColoreSfondo()));
        // The settings row, only when not restarting.
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte WHERE IdUtente = 7")).toInt(),
                  riavvio ? 0 : 1)
            << riavvio;
    }
}

TEST(FinestraPrincipale, OpzioniECambioUtenteConFigliAperti)
{
    Ambiente a;
    QStringList errori;
    ProcGestioneEccezioni = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EXError &x) {
            errori << x.Message();
        }
    };
    TFMDIMainBase f;
    int opzioni = 0, login = 0;
    f.OpzioniFRM = [&](QWidget *, bool &) { ++opzioni; };
    f.LoginUtente = [&](TFMDIMainBase *) { ++login; return false; };
    Mostra(f);
    AggiungiFiglio(f);
    f.MOpzioni->trigger();
    f.MLoginUtente->trigger();
    EXPECT_EQ(errori, QStringList(2, QStringLiteral("E' necessario chiudere prima tutte le finestre dell'applicazione!")));
    EXPECT_EQ(opzioni + login, 0);
    // Without children both run; a cancelled login tells the window the user stays.
    qDeleteAll(f.AreaMDI()->subWindowList());
    int dopo = 0;
    f.OnAfterCambioUtente = [&](QObject *) { ++dopo; };
    f.MOpzioni->trigger();
    f.MLoginUtente->trigger();
    EXPECT_EQ(opzioni, 1);
    EXPECT_EQ(login, 1);
    EXPECT_EQ(dopo, 1);
    EXPECT_TRUE(f.isVisible());
    ProcGestioneEccezioni = nullptr;
}

TEST(FinestraPrincipale, UtilitaSenzaFunzioniDiFileSystem)
{
    Ambiente a;
    DatiINI().MenuUtilita.SetText(QStringLiteral("-0=SEP\nEditor=/usr/bin/true"));
    for (bool fs : {true, false}) {
        FileSystemAbilitato = fs;
        TFMDIMainBase f;
        f.CaricaMenuUtilita(f.MUtilita);
        QList<QAction *> utente;
        for (QAction *x : f.MUtilita->actions())
            if (x->property("Tag").toInt() != 999)
                utente << x;
        ASSERT_EQ(utente.size(), 2);
        EXPECT_TRUE(utente[0]->isSeparator());
        EXPECT_EQ(utente[1]->text(), QStringLiteral("Editor"));
        EXPECT_EQ(utente[1]->isEnabled(), fs);
        EXPECT_EQ(f.MConfiguraUtilita->isEnabled(), fs);
        EXPECT_TRUE(f.SepUtilita->isVisible() || !f.isVisible());
    }
}

TEST(FinestraPrincipale, StatisticheSeguonoIDiritti)
{
    Ambiente a;
    TMDIMainForm f;
    const struct {
        bool riuscita;
        int livello;
        bool atteso;
    } casi[] = {{true, 0, true}, {true, 2, true}, {true, 3, false}, {false, 0, false}};
    for (const auto &c : casi) {
        f.LivelloAccessoStatistiche = [&](int &l) {
            l = c.livello;
            return c.riuscita;
        };
        EXPECT_EQ(f.StatisticheAbilitate(), c.atteso) << c.livello << c.riuscita;
    }
    // A failed lookup grants nothing on the entry either.
    QStringList scelte;
    f.LivelloAccessoStatistiche = [](int &) { return false; };
    f.mnuSSTP->trigger();
    EXPECT_LT(UtenteCorrente().ScelteABL.IndexOf(QStringLiteral("SSTP0001F")), 0);
    f.LivelloAccessoStatistiche = [](int &l) {
        l = 1;
        return true;
    };
    f.mnuSSTP->trigger();
    EXPECT_GE(UtenteCorrente().ScelteABL.IndexOf(QStringLiteral("SSTP0001F")), 0);
}

TEST(FinestraPrincipale, VersioneEDataDiInstallazione)
{
    Ambiente a;
    TMDIMainForm f;
    EXPECT_EQ(f.lblCRMversione->text(), QStringLiteral("Versione da 5.4 - 19-11-23"));
    EXPECT_EQ(f.TestoSysInfo(), QStringLiteral("Versione da 5.4 - 19-11-23"));
    f.DataInstallazione = QDate(2024, 3, 15);
    EXPECT_EQ(f.TestoSysInfo(), QStringLiteral("Versione da 5.4 - 19-11-23 (Installata il 15/03/2024)"));
    EXPECT_EQ(MDIMainForm, &f);
    // The memo entries sit in "File", the system information in "?".
    EXPECT_EQ(f.mnuMemorandum->title(), QStringLiteral("Memora&ndum"));
    EXPECT_TRUE(f.mnuAiuto->actions().contains(f.mnuSysInfo));
}

TEST(FinestraPrincipale, ImmaginiDellaBarra)
{
    Ambiente a;
    const QString cartella = NewLook().ResourceFolder();
    NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    NewLook().SetUseNewLook(true);
    {
        TFMDIMainBase f;
        // Every name resolves: a missing one would raise "Risorsa ... non trovata.".
        EXPECT_NO_THROW(f.AggiornaImmaginiPulsanti());
        for (QToolButton *b : {f.SBExit, f.sbMenu, f.sbMenuP, f.sbVisualizza, f.sbRicerca, f.SbNavigation,
                               f.sbFileStore, f.sbManut, f.sbSpool, f.btnAnteprima, f.btnStampa, f.sbLeggiParametri,
                               f.sbSalvaParametri, f.sbHelpC, f.SBHelp, f.SBTiles})
            EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_FALSE(f.imgLogo->pixmap().isNull());
        QImage griglia;
        EXPECT_NO_THROW(NewLook().Buttons().AssignTo(QStringLiteral("Toolbar/Griglia"), griglia, Qt::white));
    }
    NewLook().SetUseNewLook(false);
    NewLook().SetResourceFolder(cartella);
}

TEST(FinestraPrincipale, VociDelMenuRecordPremonoIlNavigatore)
{
    Ambiente a;
    TFMDIMainBase f;
    Mostra(f);
    TXCustomClientDataSet t;
    t.FieldDefs.Add(QStringLiteral("N"), ftInteger, 0);
    t.CreateDataSet();
    for (int i = 1; i <= 3; ++i)
        t.AppendRecord({i});
    t.First();
    TDataSource ds;
    ds.SetDataSet(&t);
    // As the data forms do: the window hears of each move and change of state.
    ds.OnDataChange = [&](TDataSource *s, TField *) { f.ChildStateChange(nullptr, s); };
    ds.OnStateChange = [&](TDataSource *s) { f.ChildStateChange(nullptr, s); };
    AggiungiFiglio(f, &ds)->setFocus();
    QTest::qWait(20);
    ASSERT_EQ(f.DBMainNavRead->DataSource(), &ds);
    // Not a memory table: the record menu is offered and follows the position.
    EXPECT_TRUE(f.mnuRecordVoce->isVisible());
    EXPECT_FALSE(f.MRPrimo->isEnabled());
    f.MRUltimo->trigger();
    EXPECT_EQ(t.RecNo(), 3);
    f.MRPrecedente->trigger();
    EXPECT_EQ(t.RecNo(), 2);
    f.MRPrimo->trigger();
    EXPECT_EQ(t.RecNo(), 1);
    f.MRSuccessivo->trigger();
    EXPECT_EQ(t.RecNo(), 2);
    f.MRModifica->trigger();
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_TRUE(f.MRSalva->isEnabled());
    EXPECT_FALSE(f.MRModifica->isEnabled());
    f.MRAnnulla->trigger();
    EXPECT_EQ(t.State(), dsBrowse);
    f.MRNuovo->trigger();
    EXPECT_EQ(t.State(), dsInsert);
    f.MRAnnulla->trigger();
    EXPECT_EQ(t.RecordCount(), 3);
}

namespace {
// A parameter form: the saved sets are keyed by its class name.
class FormParametriProva : public FiglioProva {
    Q_OBJECT
};

// A memory table of parameters on a temporary company, for the saved-parameter commands.
struct ParametriProva {
    TXDatabase db;
    TXMemTable mem;
    ParametriProva(const QTemporaryDir &dir)
    {
        const QString file = CreaAziendaDiProva(dir, QString());
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        QFile f(dir.filePath(QStringLiteral("diz/ParFin.defm")));
        f.open(QIODevice::WriteOnly);
        f.write("_VERSIONE_=1\nNota=7|0|0|1|1|0|||0|0|0|0|0|||||Nota\nAnno=2|0|0|1|1|0|||0|0|0|0|0|||||Anno\n");
        f.close();
        db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        db.SetTipoDataBase(tdbSQLite);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        mem.SetDatabase(&db);
        mem.SetTableName(QStringLiteral("ParFin"));
        mem.Open();
    }
};
}  // namespace

// The two parameter buttons follow the form that takes the focus, save its parameters through the
// company context's dialog and recall them from the menu under the button.
TEST(FinestraPrincipale, ParametriSalvatiDellaFormAttiva)
{
    Ambiente a;
    UtenteCorrente().Codice = 5;
    ParametriProva par(a.dir);
    TMDIMainForm f;
    TDMIBase contesto;
    ASSERT_NE(contesto.ParametriSalvati, nullptr);
    contesto.ParametriSalvati->LoadSaveParamsManager = CreaLoadSaveParamsManager();
    contesto.ParametriSalvati->LoadSaveParamsManager->Initialize(&par.db);
    Mostra(f);
    auto *form = new FormParametriProva;
    ProcFormParametri = [&](QObject *o, TXFormParametri &p) {
        if (o != form)
            return false;
        p.Form = form;
        p.DataSet = &par.mem;
        return true;
    };
    form->setFocusPolicy(Qt::StrongFocus);
    f.AreaMDI()->addSubWindow(form)->show();
    form->setFocus();
    QTest::qWait(20);
    // No set yet: saving only.
    EXPECT_TRUE(f.sbSalvaParametri->isEnabled());
    EXPECT_FALSE(f.sbLeggiParametri->isEnabled());

    par.mem.FieldByName(QStringLiteral("Nota"))->SetAsString(QStringLiteral("clienti del nord"));
    par.mem.FieldByName(QStringLiteral("Anno"))->SetAsInteger(2024);
    bool salvato = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFDlgFormParamsSave *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->edNome, Qt::LeftButton);
        QTest::keyClicks(d->edNome, QStringLiteral("Nord"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        salvato = !d->isVisible();
    });
    QTest::mouseClick(f.sbSalvaParametri, Qt::LeftButton);
    EXPECT_TRUE(salvato);
    EXPECT_EQ(par.db.ValoreSQL(QStringLiteral("SELECT NomeSelezione FROM ParametriEsecuzione WHERE Programma = "
                                              "'FORMPARAMETRIPROVA' AND IdUtente = 5"))
                  .toString(),
              QStringLiteral("Nord"));
    // The saved set turns the import on at once.
    EXPECT_TRUE(f.sbLeggiParametri->isEnabled());

    par.mem.FieldByName(QStringLiteral("Nota"))->SetAsString(QStringLiteral("altro"));
    par.mem.FieldByName(QStringLiteral("Anno"))->SetAsInteger(1999);
    QTest::mouseClick(f.sbLeggiParametri, Qt::LeftButton);
    QMenu *menu = contesto.ParametriSalvati->pmParametri();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Under the button (moved sideways only to stay on the screen).
    EXPECT_EQ(menu->pos().y(), f.sbLeggiParametri->mapToGlobal(f.sbLeggiParametri->rect().bottomLeft()).y());
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Nord"));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(par.mem.FieldByName(QStringLiteral("Nota"))->AsString(), QStringLiteral("clienti del nord"));
    EXPECT_EQ(par.mem.FieldByName(QStringLiteral("Anno"))->AsInteger(), 2024);

    // A form without parameters takes the focus: both off; back on the parameter form, both on.
    EXPECT_FALSE(menu->isVisible());
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    FiglioProva *altra = AggiungiFiglio(f);
    altra->setFocus();
    QTest::qWait(20);
    EXPECT_FALSE(f.sbSalvaParametri->isEnabled());
    EXPECT_FALSE(f.sbLeggiParametri->isEnabled());
    f.AreaMDI()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
    form->setFocus();
    QTest::qWait(20);
    EXPECT_TRUE(f.sbSalvaParametri->isEnabled());
    EXPECT_TRUE(f.sbLeggiParametri->isEnabled());
    ProcFormParametri = nullptr;
}

// A new zoom asks the program to restart: the window writes the settings row and the panels'
// widths once, on its way out, and closes without the exit question; its closing writes the row
// no more (the restart may have changed what another process reads). Without the restart program,
// or when it does not start, the program goes on as before.
TEST(FinestraPrincipale, RiavvioDopoLeOpzioni)
{
    enum class Esito { Riavviato, SenzaProgramma, NonParte };
    for (Esito esito : {Esito::Riavviato, Esito::SenzaProgramma, Esito::NonParte}) {
        Ambiente a;
        TXDatabase db;
        ApriLoginProva(a.dir, db);
        TXTable utenti;
        TabellaUtenti(utenti, db);
        DatiINI().IdApplicazione = 90;
        DatiINI().ConfermaUscita = true;
        DatiINI().IntervalloNote = 17;
        UtenteCorrente().Codice = 7;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
        TFMDIMainBase f;
        f.TUtenti = &utenti;
        f.FCurrentConfigName = QStringLiteral("Sede");
        QStringList avvii;
        f.RiavvioDisponibile = [&] { return esito != Esito::SenzaProgramma; };
        f.AvviaRiavvio = [&](const QString &configurazione) {
            avvii << configurazione;
            // Changed after the row was written: the closing must not store it.
            DatiINI().IntervalloNote = 99;
            return esito == Esito::Riavviato;
        };
        Mostra(f);
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<TOpzioni *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->cbScaleForm->setCurrentIndex(2);
            QTest::mouseClick(dlg->BtnOkey, Qt::LeftButton);
        });
        f.MOpzioni->trigger();
        const QString riga = QStringLiteral("SELECT Opzioni FROM UtentiDitte WHERE IdUtente = 7");
        const int caso = int(esito);
        ASSERT_EQ(a.ui.Messaggi.size(), 1) << caso;  // the zoom's message
        if (esito == Esito::SenzaProgramma) {
            EXPECT_TRUE(avvii.isEmpty());
            EXPECT_FALSE(f.FIsRestarting);
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(db.ValoreSQL(riga).isNull());
            continue;
        }
        EXPECT_EQ(avvii, QStringList{QStringLiteral("Sede")}) << caso;
        EXPECT_TRUE(db.ValoreSQL(riga).toString().contains(QStringLiteral("IntervalloNote=17"))) << caso;
        if (esito == Esito::NonParte) {
            // Still running: the exit asks, and its closing stores the settings of the moment.
            EXPECT_FALSE(f.FIsRestarting);
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(DatiINI().ConfermaUscita);
            f.close();
            EXPECT_EQ(a.ui.Domande.size() + a.ui.MessaggiPersonalizzati.size(), 1);
            EXPECT_TRUE(db.ValoreSQL(riga).toString().contains(QStringLiteral("IntervalloNote=99")));
            continue;
        }
        EXPECT_TRUE(f.FIsRestarting);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(DatiINI().ConfermaUscita);
        EXPECT_TRUE(a.ui.Domande.isEmpty());
        EXPECT_TRUE(a.ui.MessaggiPersonalizzati.isEmpty());
        EXPECT_TRUE(db.ValoreSQL(riga).toString().contains(QStringLiteral("IntervalloNote=17")));
        // The last user and company still go to the preferences for the restarted program.
        TRegistro reg;
        ASSERT_TRUE(reg.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Preferenze"), false));
        EXPECT_EQ(reg.LeggiStringa(QStringLiteral("Utente")), QStringLiteral("7"));
    }
}

// An error that reached the application's handler: a duplicate key on the login database, where
// the window's users table lives, reads as such; the hourglass is taken away. Before the window
// has its users table, the company's server decides (here SQL Server, which words it otherwise).
TEST(FinestraPrincipale, ChiaveDuplicataDalGestoreDegliErrori)
{
    Ambiente a;
    TXDatabase login;
    ApriLoginProva(a.dir, login);
    login.ExecuteDirect(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente) VALUES (3, 'Rossi')"));
    TXDatabase azienda;
    azienda.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    azienda.SetTipoDataBase(tdbSQLServer);
    TXTable utenti;
    TabellaUtenti(utenti, login);
    utenti.Open();
    ProcGestioneEccezioni = MostraEccezione;
    QPushButton nuovo(QStringLiteral("Nuovo"));
    QObject::connect(&nuovo, &QPushButton::clicked, [&] {
        ProteggiEvento([&] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            utenti.Append();
            utenti.FieldByName(QStringLiteral("IdUtente"))->SetAsInteger(3);
            utenti.FieldByName(QStringLiteral("DsUtente"))->SetAsString(QStringLiteral("Bianchi"));
            utenti.Post();
        });
    });
    nuovo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nuovo));
    QString senzaFinestra;
    {
        QTest::mouseClick(&nuovo, Qt::LeftButton);
        utenti.Cancel();
        ASSERT_EQ(a.ui.Messaggi.size(), 1);
        senzaFinestra = a.ui.Messaggi[0].testo;
        EXPECT_TRUE(senzaFinestra.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
            << senzaFinestra.toStdString();
        a.ui.Messaggi.clear();
    }
    {
        TFMDIMainBase f;
        f.TUtenti = &utenti;
        QTest::mouseClick(&nuovo, Qt::LeftButton);
        utenti.Cancel();
        ASSERT_EQ(a.ui.Messaggi.size(), 1);
        EXPECT_EQ(a.ui.Messaggi[0].testo, QStringLiteral("Chiave duplicata: impossibile salvare il record"));
        EXPECT_EQ(a.ui.Messaggi[0].tipo, TTipoMessaggio::Errore);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(login.ValoreSQL(QStringLiteral("SELECT DsUtente FROM Utenti WHERE IdUtente = 3")).toString(),
              QStringLiteral("Rossi"));
    ProcGestioneEccezioni = nullptr;
}

// A change of user that logged someone in restarts the program: the restart gets the
// configuration's name and the window closes without the exit question; a restart that does not
// start says so and the window closes all the same.
TEST(FinestraPrincipale, CambioUtenteRiavvia)
{
    for (bool parte : {true, false}) {
        Ambiente a;
        DatiINI().ConfermaUscita = true;
        TFMDIMainBase f;
        f.FCurrentConfigName = QStringLiteral("Sede");
        QStringList avvii;
        int prima = 0;
        f.OnBeforeCambioUtente = [&](QObject *) { ++prima; };
        f.LoginUtente = [](TFMDIMainBase *) { return true; };
        f.AvviaRiavvio = [&](const QString &configurazione) {
            avvii << configurazione;
            return parte;
        };
        Mostra(f);
        f.MLoginUtente->trigger();
        EXPECT_EQ(prima, 1);
        EXPECT_EQ(avvii, QStringList{QStringLiteral("Sede")});
        EXPECT_TRUE(f.FIsRestarting);
        EXPECT_FALSE(DatiINI().ConfermaUscita);
        EXPECT_FALSE(f.isVisible()) << parte;
        // No exit question; only the warning of a restart that did not start.
        ASSERT_EQ(a.ui.MessaggiPersonalizzati.size(), parte ? 0 : 1);
        if (!parte) {
            EXPECT_EQ(a.ui.MessaggiPersonalizzati[0].testo,
                      QStringLiteral("Non è stato possibile riavviare automaticamente l'applicazione!\nOccorre "
                                     "effettuare un nuovo avvio manuale."));
            EXPECT_EQ(a.ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
        }
    }
}

// The zoom and the hand come from the program's own resources as screen cursors 1 and 3, each
// with its hot spot on the drawing; grids with a double-click action take the hand.
TEST(FinestraPrincipale, CursoriDalleRisorse)
{
    Ambiente a;
    DimenticaCursoriSchermo();
    CursoreDoppioClic = 0;
    EXPECT_EQ(CursoreGriglieDoppioClic().shape(), Qt::PointingHandCursor);
    {
        TMDIMainForm f;
        EXPECT_EQ(CursoreDoppioClic, crKDitino);
        const std::pair<int, QPoint> attesi[] = {{crKZoom, {12, 12}}, {crKDitino, {12, 1}}};
        for (const auto &[numero, punta] : attesi) {
            ASSERT_TRUE(CursoreSchermoRegistrato(numero)) << numero;
            const QCursor c = CursoreSchermo(numero);
            EXPECT_EQ(c.shape(), Qt::BitmapCursor);
            EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
            EXPECT_EQ(c.hotSpot(), punta);
            EXPECT_GT(c.pixmap().toImage().pixelColor(punta).alpha(), 0) << numero;
        }
        TKDBGriglia g;
        g.OnDblClick = [](TKDBGriglia *) {};
        g.Loaded();
        EXPECT_EQ(g.viewport()->cursor().pixmap().cacheKey(), CursoreSchermo(crKDitino).pixmap().cacheKey());
        g.OnDblClick = nullptr;
        g.Loaded();
        EXPECT_EQ(g.viewport()->cursor().shape(), Qt::ArrowCursor);
    }
    DimenticaCursoriSchermo();
    CursoreDoppioClic = 0;
}

#include "test_finestra.moc"

// The button and the "File" entry both open the saved prints of the private folder and show the
// chosen one.
TEST(FinestraPrincipale, StampeDiSpoolDalPulsanteEDalMenu)
{
    Ambiente a;
    QTemporaryDir spool;
    {
        QFile f(spool.filePath(QStringLiteral("Etichette.kpa")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Spool().PathPrivata = spool.path();
    QStringList mostrate;
    const TMostraStampaSalvata prima =
        std::exchange(FunzioneMostraStampaAghi(), [&mostrate](QWidget *, const QString &file) { mostrate << file; });
    TFMDIMainBase f;
    Mostra(f);
    const auto scegli = [] {
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<TfXDlgSpool *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Apri"));
            ASSERT_EQ(d->Lista->topLevelItemCount(), 1);
            d->Lista->setCurrentItem(d->Lista->topLevelItem(0));
            QTest::mouseClick(d->btOk, Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
    };
    scegli();
    QTest::mouseClick(f.sbSpool, Qt::LeftButton);
    scegli();
    f.mnuStampeSpool->trigger();
    FunzioneMostraStampaAghi() = prima;
    Spool() = TXSpool();
    EXPECT_EQ(mostrate, QStringList(2, spool.filePath(QStringLiteral("Etichette.kpa"))));
}

// The desktop's opener answers for the file: an opener that fails or is missing is told as not
// opened; one still at work after the wait (it waits for its program) as opened.
TEST(AperturaFile, LaRispostaDellApritore)
{
    const struct {
        const char *Programma;
        QStringList Argomenti;
        bool Atteso;
    } casi[] = {{"true", {}, true},
                {"false", {}, false},
                {"sh", {QStringLiteral("-c"), QStringLiteral("exit 3")}, false},
                {"/percorso/che/non/esiste/apritore", {}, false},
                {"sleep", {QStringLiteral("2")}, true}};
    for (const auto &c : casi)
        EXPECT_EQ(UiServicesWidget::AvviaApertura(QLatin1String(c.Programma), c.Argomenti, 300), c.Atteso) << c.Programma;
}
