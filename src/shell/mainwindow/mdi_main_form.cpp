#include "shell/mainwindow/mdi_main_form.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "shell/avvio_ditta.h"
#include "shell/gestore_errori.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/sys_info_dlg.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/cursori.h"
#include "ui/dati_ini.h"
#include "ui/forms/informazioni.h"
#include "ui/forms/parametri_salvati.h"
#include "ui/forms/parametri_salvati_dlg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

TMDIMainForm *MDIMainForm = nullptr;

namespace {
// The settings record's application and registry root, before the base reads the scale.
// The screen cursors drawn for the program: the file in the resources and its hot spot.
void CaricaCursoriSchermo()
{
    const struct {
        int Numero;
        const char *Risorsa;
        QPoint Punta;
    } cursori[] = {{crKZoom, ":/kp7/cursori/KCR_ZOOM.png", {12, 12}}, {crKDitino, ":/kp7/cursori/KCR_DITINO.png", {12, 1}}};
    for (const auto &c : cursori) {
        const QPixmap immagine(QString::fromLatin1(c.Risorsa));
        if (!immagine.isNull())
            ImpostaCursoreSchermo(c.Numero, QCursor(immagine, c.Punta.x(), c.Punta.y()));
    }
}

QWidget *PreparaDatiINI(QWidget *parent)
{
    DatiINI().IdApplicazione = 90;
    DatiINI().REG_PATH_BASE = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");
    return parent;
}
}  // namespace

TMDIMainForm::TMDIMainForm(QWidget *parent) : TFMDIMainBase(PreparaDatiINI(parent))
{
    CreaVoci();
    FormCreate();
}

TMDIMainForm::~TMDIMainForm()
{
    if (MDIMainForm == this)
        MDIMainForm = nullptr;
    if (ProcSceltaMenu)
        ProcSceltaMenu = nullptr;
}

void TMDIMainForm::CreaVoci()
{
    // "Memora&ndum" after the base entries of "&File".
    SepMemo = mnuFile->insertSeparator(MCloseChild);
    SepMemo->setObjectName(QStringLiteral("SepMemo"));
    mnuMemorandum = new QMenu(QStringLiteral("Memora&ndum"), mnuFile);
    mnuMemorandum->setObjectName(QStringLiteral("mnuMemorandum"));
    mnuFile->insertMenu(MCloseChild, mnuMemorandum);
    mnuNuovoMemo = NuovaVoce(mnuMemorandum, "mnuNuovoMemo", QStringLiteral("&Nuovo memorandum..."),
                             QStringLiteral("Crea un nuovo memorandum"));
    mnuElencoMemo = NuovaVoce(mnuMemorandum, "mnuElencoMemo", QStringLiteral("&Visualizza elenco"),
                              QStringLiteral("Visualizza l'elenco dei memorandum"));
    SepRicercaMemo = mnuMemorandum->addSeparator();
    mnuRicercaMemo = NuovaVoce(mnuMemorandum, "mnuRicercaMemo", QStringLiteral("&Ricerca nuovi"),
                               QStringLiteral("Ricerca eventuali memorandum inviati da altri utenti"));
    mnuFile->insertSeparator(MCloseChild);
    mnuSysInfo = NuovaVoce(mnuAiuto, "mnuSysInfo", QStringLiteral("&System info..."));

    auto collega = [this](QAction *a, auto f) { connect(a, &QAction::triggered, this, [f] { ProteggiEvento(f); }); };
    collega(mnuNuovoMemo, [] {
        if (AgganciMemo().NuovoPostIN)
            AgganciMemo().NuovoPostIN();
    });
    collega(mnuElencoMemo, [] {
        if (AgganciMemo().ApriElencoPostIN)
            AgganciMemo().ApriElencoPostIN();
    });
    collega(mnuRicercaMemo, [this] { VisualizzaNote(); });
    collega(mnuSysInfo, [this] { MostraSysInfoClick(); });
    const std::pair<QAction *, TServizio> servizi[] = {
        {mnuServizi, TServizio::Servizi},
        {mnuDuplicazioneDitta, TServizio::DuplicazioneDitta},
        {mnuBackupDatabase, TServizio::BackupDatabase},
        {mnuManutenzioniServizio, TServizio::ManutenzioniServizio},
        {mnuManutenzioniAvanzate, TServizio::ManutenzioniAvanzate},
        {mnuDatabaseUtilities, TServizio::DatabaseUtilities},
        {mnuImportazione, TServizio::Importazione}};
    for (const auto &[a, s] : servizi) {
        const TServizio servizio = s;
        collega(a, [this, servizio] { EseguiServizio(servizio); });
    }
    // The saved parameters of the form the user is on, kept by the company context.
    connect(sbLeggiParametri, &QToolButton::clicked, this, [this] {
        ProteggiEvento([this] {
            if (DMIBase)
                DMIBase->MostraMenuElencoParametri(FormAttiva(), sbLeggiParametri);
        });
    });
    connect(sbSalvaParametri, &QToolButton::clicked, this, [this] {
        ProteggiEvento([this] {
            if (DMIBase)
                DMIBase->SalvaParametri(FormAttiva());
        });
    });
}

void TMDIMainForm::FormCreate()
{
    // The base's steps ran in its constructor; these follow them.
    AboutDlg->Versione = VersioneMainForm;
    lblCRMversione->setText(VersioneMainForm);
    DataInstallazione = DataUltimaPatch(FilePatch());
    AboutDlg->setProperty("Tag", DataInstallazione);
    CaricaCursoriSchermo();
    CursoreDoppioClic = crKDitino;
    setWindowTitle(TitoloApplicazione());
    UsaManTab = false;
    MDIMainForm = this;
    OnAfterCambioUtente = [this](QObject *s) { AggiornaNote(s); };
    OnBeforeCambioUtente = [this](QObject *s) { ChiudiNote(s); };
    BeforeAggiornaFinestra = [this](QObject *s, bool init) { InizializzaDitta(s, init); };
    ProcSceltaMenu = [this](const QString &modulo, const QString &scelta) { SceltaMenu(modulo, scelta); };
    SceltaMenu(QStringLiteral("BNAV"), QStringLiteral("_BNAV0000D"));
}

void TMDIMainForm::InizializzaDitta(QObject *Sender, bool InitDataBase)
{
    (void)Sender;
    if (DMIBase && !InizializzaContestoDitta(*DMIBase, InitDataBase))
        return;
    TXDatabase *azienda = DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
    if (azienda && azienda->ReadOnly())
        MUtilita->setEnabled(false);
    // A company file the user cannot write (the file or its folder read-only) still opens, to be
    // consulted; the user learns it now, not at the exit when the memos cannot be stored.
    if (azienda && azienda->SolaLetturaSupporto() && FSolaLetturaAvvisata != azienda->NomePerMessaggi()) {
        FSolaLetturaAvvisata = azienda->NomePerMessaggi();
        Ui().Messaggio(QStringLiteral("Il database della ditta ") + azienda->NomePerMessaggi() +
                           QStringLiteral(" è aperto in sola lettura: i dati si possono consultare, ma le modifiche, "
                                          "i memo e le impostazioni della ditta non verranno salvati."),
                       TTipoMessaggio::Informazione);
    }
}

void TMDIMainForm::AggiornaNote(QObject *Sender)
{
    (void)Sender;
    VisualizzaNote();
}

void TMDIMainForm::ChiudiNote(QObject *Sender)
{
    (void)Sender;
    if (AgganciMemo().ChiudiTuttiPostIN)
        AgganciMemo().ChiudiTuttiPostIN(true);
}

void TMDIMainForm::VisualizzaNote()
{
    TAgganciMemo &m = AgganciMemo();
    if (m.ImpostaDatabase)
        m.ImpostaDatabase(DMIBase ? DMIBase->DatabaseAzienda() : nullptr, KDBLogon);
    if (m.VisualizzaPostINAperti)
        m.VisualizzaPostINAperti();
}

bool TMDIMainForm::StatisticheAbilitate()
{
    // A lookup that fails offers nothing: the rights decide, and unknown rights grant none.
    int livello = 3;
    if (LivelloAccessoStatistiche)
        return LivelloAccessoStatistiche(livello) && livello < 3;
    if (!DMIBase)
        return false;
    try {
        TXDatabase *azienda = DMIBase->DatabaseAzienda();
        if (!azienda)
            return false;
        TXQuery q;
        q.SetDatabase(azienda);
        int visibilita = 0;
        DMIBase->LeggiAccessiProgramma(&q, UtenteCorrente().Codice, QStringLiteral("SSTP0001F"), visibilita, livello);
    } catch (const std::exception &) {
        return false;
    }
    return livello < 3;
}

void TMDIMainForm::MDIChildClose(QWidget *form) { TFMDIMainBase::MDIChildClose(form); }

void TMDIMainForm::MDIGetFocus(QWidget *form, TDataSource *sorgente, TComandiRecord comandi)
{
    TFMDIMainBase::MDIGetFocus(form, sorgente, comandi);
    bool salva = false, leggi = false;
    TXComandiParametriSalvati *comandiParametri = DMIBase ? DMIBase->ParametriSalvati.get() : nullptr;
    if (comandiParametri) {
        // The company context comes after the window: its commands are bound here, where a form
        // they can act on has just taken the focus. A set saved or deleted then turns the import on
        // or off at once.
        QPointer<QToolButton> leggiParametri = sbLeggiParametri;
        comandiParametri->AbilitaImportaParametri = [leggiParametri](bool abilitato) {
            if (leggiParametri)
                leggiParametri->setEnabled(abilitato);
        };
    }
    if (TXLoadSaveParamsManager *g =
            form && comandiParametri ? comandiParametri->LoadSaveParamsManager.get() : nullptr) {
        salva = g->ConsentiSalvataggio(form);
        leggi = salva && g->EsistonoParametriSalvati(form);
    }
    sbSalvaParametri->setEnabled(salva);
    sbLeggiParametri->setEnabled(leggi);
}

void TMDIMainForm::AggiornaFinestra(bool InitDataBase, TXDatabase *ASQLConnection)
{
    if (!ASQLConnection && DMIBase)
        ASQLConnection = DMIBase->DatabaseAzienda();
    TFMDIMainBase::AggiornaFinestra(InitDataBase, ASQLConnection);
    if (Terminata())
        return;
    MUtilitaVoce->setVisible(true);
    SepDopoUtilita->setVisible(true);
}

void TMDIMainForm::SceltaMenu(const QString &Modulo, const QString &Scelta) { InstradaScelta(this, Modulo, Scelta); }

bool TMDIMainForm::FormCloseQuery()
{
    if (!TFMDIMainBase::FormCloseQuery())
        return false;
    // Open memos are stored and left open: they show again at the next start. Closing never
    // depends on that write: memos a read-only or locked company refuses are reported, once, and
    // the program ends all the same.
    if (AgganciMemo().ChiudiTuttiPostIN) {
        try {
            AgganciMemo().ChiudiTuttiPostIN(false);
        } catch (const std::exception &e) {
            Ui().Messaggio(QStringLiteral("I memorandum aperti non sono stati salvati:\n") + MessaggioEccezione(e),
                           TTipoMessaggio::Avviso);
        }
    }
    return true;
}

void TMDIMainForm::FormClose()
{
    // The close query stored the open memos as left open. Kept as windows, they would be closed
    // by the application's ending like any other window, and a memo closed is stored as closed.
    if (AgganciMemo().LiberaTuttiPostIN)
        AgganciMemo().LiberaTuttiPostIN();
    TFMDIMainBase::FormClose();
    if (KDBLogon)
        KDBLogon->Close();
}

QString TMDIMainForm::TestoSysInfo() const
{
    QString t = AboutDlg->Versione;
    if (DataInstallazione.isValid())
        t += QStringLiteral(" (Installata il ") + DataInstallazione.toString(QStringLiteral("dd/MM/yyyy")) +
             QLatin1Char(')');
    return t;
}

void TMDIMainForm::MostraSysInfoClick() { MostraSysInfo(this, TestoSysInfo()); }

void TMDIMainForm::EseguiServizio(TServizio servizio)
{
    TDatiServizio d;
    d.Programma = FileServizio(servizio);
    d.IdApplicazione = DatiINI().IdApplicazione;
    d.RegPathBase = DatiINI().REG_PATH_BASE;
    d.VersioneOffice = DatiINI().VersioneOffice;
    d.ConfigName = FCurrentConfigName;
    DatiConnessioniServizio(d, DMIBase ? DMIBase->DatabaseAzienda() : nullptr, KDBLogon);
    const QStringList argomenti = ArgomentiServizio(servizio, d);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool albero = VisteMenu().MenuAlberoVisibile();
    if (albero)
        VisteMenu().NascondiMenuAlbero();
    setUpdatesEnabled(false);
    struct Ripristina {
        TMDIMainForm *F;
        bool Albero;
        ~Ripristina()
        {
            if (Albero)
                VisteMenu().MostraMenuAlbero();
            F->setUpdatesEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } r{this, albero};
    AvviaServizio(argomenti);
}
