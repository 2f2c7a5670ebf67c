/*
 * Lists the configuration areas in a tree, lays out the chosen area's entries as bound controls,
 * and saves and logs the edited values. EseguiConfigurazioneApplicazione sets the visible levels,
 * loads the order and then the areas; selecting a node passes through NodoCambiato to
 * TVModuliChange, which opens the area's table, creates the controls and loads the stored values.
 * Leaving an area and closing the dialog both go through ChiediSalvataggio. InizializzazioneCampi
 * and CambiaNodo hold back reactions while the tree or the controls are being rebuilt, and
 * Elenco_OldValori keeps the loaded values that later comparisons start from.
 */
#include "crm/lists/tables/dlg_configurazione.h"

#include "base/errori.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/registro_eventi.h"
#include "crm/activities/module/configurazione_utenti.h"
#include "crm/lists/tables/controlli_configurazione.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dizionario.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/scala.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/forms/registro_dialoghi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace
{

// Qt stacks override cursors, so an instance in TVModuliChange can live inside the one of
// EseguiConfigurazioneApplicazione and each removes just its own. The destructor also restores the
// cursor when an exception leaves the block.
struct TClessidra {
    TClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TClessidra() { QApplication::restoreOverrideCursor(); }
};

QKeySequence TastoSalva()
{
    // The key constants count from one and the table from zero. An entry without a key falls back
    // to F10.
    const TTastoStandard &t = TastiStandard[ctSalva - 1];
    return t.Tasto ? QKeySequence(QKeyCombination(t.Modificatori, Qt::Key(t.Tasto))) : QKeySequence(Qt::Key_F10);
}

int Scalato(int v) { return ScalaValore(v); }

} // namespace

TfdlgWLRA_Configurazione::TfdlgWLRA_Configurazione(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fdlgWLRA_Configurazione"));
    setWindowTitle(QStringLiteral("Configurazione applicazione"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // The base dialog's buttons are not used here: saving and leaving go through the keys and the
    // window's close button.
    btOk->hide();
    btAnnulla->hide();

    Tabella = new TXMemTable(this);
    Tabella->setObjectName(QStringLiteral("Tabella"));
    dsTabella = new TDataSource(this);
    dsTabella->setObjectName(QStringLiteral("dsTabella"));
    dsTabella->SetDataSet(Tabella);

    TVModuli = new QTreeWidget(this);
    TVModuli->setObjectName(QStringLiteral("TVModuli"));
    TVModuli->setHeaderHidden(true);
    TVModuli->setRootIsDecorated(false);
    TVModuli->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *destra = new QWidget(this);
    auto *ld = new QVBoxLayout(destra);
    ld->setContentsMargins(0, 0, 0, 0);
    lblOpzioni = new QLabel(QStringLiteral(" Parametri"), destra);
    lblOpzioni->setObjectName(QStringLiteral("lblOpzioni"));
    QFont grassetto = lblOpzioni->font();
    grassetto.setBold(true);
    lblOpzioni->setFont(grassetto);
    ScrollBox = new QScrollArea(destra);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The inner widget is not fitted to the view: CreaCampi sizes it by hand from the geometry of
    // the controls, and PulisciCampi shrinks it again.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollInterno = new QWidget;
    ScrollInterno->setObjectName(QStringLiteral("ScrollInterno"));
    // ScrollInterno is created without a parent because the scroll area takes ownership of it
    // here.
    ScrollBox->setWidget(ScrollInterno);
    ld->addWidget(lblOpzioni);
    ld->addWidget(ScrollBox, 1);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(TVModuli);
    Splitter->addWidget(destra);
    // Extra width goes to the right pane, so the tree keeps its size when the dialog grows.
    Splitter->setStretchFactor(1, 1);
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(4, 4, 4, 4);
    principale->addWidget(Splitter);

    mnuEsc = TastoConfig(this, "mnuEsc", QStringLiteral("Esc"), QKeySequence(Qt::Key_Escape), [this] { mnuEscClick(); });
    mnuF10 = TastoConfig(this, "mnuF10", QStringLiteral("F10"), TastoSalva(), [this] { mnuF10Click(); });
    mnuHelp = new QAction(QStringLiteral("F1"), this);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(mnuHelp, &QAction::triggered, this, [] {
        ProteggiEvento([] { MostraHelp(QStringLiteral("WLRA0202D"), !HelpDisponibile()); });
    });
    addAction(mnuHelp);

    connect(TVModuli, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *a, QTreeWidgetItem *p) { ProteggiEvento([&] { NodoCambiato(a, p); }); });

    if (QScreen *schermo = QGuiApplication::primaryScreen()) {
        // The dialog fills the free screen area less a scaled margin, but is never smaller than
        // 500 by 400. If the scale leaves 80 as it is, an area of 1920 by 1040 gives 1840 by 960.
        const QRect r = schermo->availableGeometry();
        resize(std::max(500, r.width() - Scalato(80)), std::max(400, r.height() - Scalato(80)));
    }
    Splitter->setSizes({Scalato(200), std::max(300, width() - Scalato(200))});

    TXDatabase *db = DatabaseDitta();
    const QString file = db ? FileOrdinamentoAree(db->PathCustom(), db->Dizionario()) : QString();
    // The order file depends on the connection's custom path and dictionary, so SetDatabaseDitta
    // has to build this object again.
    CFGOrdConfig = std::make_unique<TIniFile>(file);
}

TfdlgWLRA_Configurazione::~TfdlgWLRA_Configurazione()
{
    // The handlers capture this dialog, while Tabella is a child object destroyed only after the
    // dialog's own members. Clearing them keeps a late field change from reaching a Descrizioni
    // list that is already gone.
    for (TField *f : Tabella->Fields())
        f->OnChange = nullptr;
}

TXDatabase *TfdlgWLRA_Configurazione::DatabaseDitta() const
{
    // A connection given through SetDatabaseDitta wins over the shared one. The result can be
    // null, so callers test it before use.
    if (FDitta)
        return FDitta;
    return DMIDataBases ? DMIDataBases->KDBBase : nullptr;
}

void TfdlgWLRA_Configurazione::SetDatabaseDitta(TXDatabase *db)
{
    // Call this before CaricaOrdinamento, which reads the order from the object replaced here. An
    // area already on screen is not reloaded.
    FDitta = db;
    const QString file = db ? FileOrdinamentoAree(db->PathCustom(), db->Dizionario()) : QString();
    CFGOrdConfig = std::make_unique<TIniFile>(file);
}

QString TfdlgWLRA_Configurazione::DescrittoreCorrente() const { return FDescrittore; }

// Tabella is closed until an area has been opened, and a closed table counts as unmodified.
bool TfdlgWLRA_Configurazione::Modificato() const { return Tabella->Active() && Tabella->Modificato(); }

int TfdlgWLRA_Configurazione::LarghezzaPannello() const
{
    // Before the first showing nothing is laid out yet: the room the splitter will give, less the
    // frames and a vertical scroll bar.
    if (!ScrollBox->isVisible())
        return std::max(300, width() - Scalato(200) - Splitter->handleWidth() - 8 - 2 * ScrollBox->frameWidth() -
                                 style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4);
    return ScrollBox->viewport()->width();
}

// ---------------------------------------------------------------- areas

void TfdlgWLRA_Configurazione::CaricaOrdinamento()
{
    // Cleared first, so that an earlier order does not survive when there is no file object.
    // CaricaAree uses this list and must therefore run afterwards.
    Ordinamento.clear();
    if (CFGOrdConfig)
        Ordinamento = LeggiOrdinamentoAree(*CFGOrdConfig);
}

void TfdlgWLRA_Configurazione::CaricaAree()
{
    if (InizializzazioneCampi)
        return;
    InizializzazioneCampi = true;
    // While this is false NodoCambiato ignores the selection changes caused by clearing and
    // filling the tree.
    CambiaNodo = false;
    setUpdatesEnabled(false);
    try {
        PulisciCampi();
        TVModuli->clear();
        lbModulo.clear();
        QList<TDescrittoreArea> descrittori;
        if (TXDatabase *db = DatabaseDitta()) {
            QStringList nomi;
            db->GetMemFileNames(nomi, QStringLiteral("CFG_WLRA*"));
            for (const QString &nome : std::as_const(nomi)) {
                QString titolo = nome;
                // An area's title is the label of the first row in its definition, or that row's
                // field name when the label is empty. Without a definition or rows the descriptor
                // name itself is shown.
                if (auto def = db->GetTabellaDef(nome, QStringLiteral(".defm")); def && !def->Lista().empty()) {
                    const TXRigoTabDef *r = def->Lista().front().get();
                    titolo = r->Etichetta().isEmpty() ? r->NomeCampo() : r->Etichetta();
                }
                descrittori.append({nome, titolo});
            }
        }
        for (const TAreaConfig &a : AreeConfigurazione(descrittori, Ordinamento, ModuloAttivo)) {
            // Tree items and lbModulo grow in step: a node's position in the tree is the index of
            // its descriptor, so the tree must not be sorted or filtered on its own.
            new QTreeWidgetItem(TVModuli, QStringList{a.Titolo});
            lbModulo << a.Descrittore;
        }
    } catch (const std::exception &e) {
        MostraErrore(TestoEccezione(e));
    }
    // Both flags are reset after the catch, so areas listed before an error remain usable.
    InizializzazioneCampi = false;
    CambiaNodo = true;
    // This selection comes after CambiaNodo is raised again, so its change signal opens the first
    // area.
    if (TVModuli->topLevelItemCount() > 0)
        TVModuli->setCurrentItem(TVModuli->topLevelItem(0));
    setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- controls

void TfdlgWLRA_Configurazione::PulisciCampi()
{
    // Focus moves to the tree first, so no control is deleted while it holds the focus.
    TVModuli->setFocus();
    for (TField *f : Tabella->Fields())
        f->OnChange = nullptr;
    // The entries hold plain pointers to line edits that are also in FControlli, so the list is
    // emptied before those are deleted.
    Descrizioni.clear();
    MaxDescrizioni = 0;
    // Deleting at once, not later, also removes the children from ScrollInterno, so their object
    // names are free when CreaCampi collects the reserved ones.
    qDeleteAll(FControlli);
    FControlli.clear();
    ScrollInterno->resize(1, 1);
}

bool TfdlgWLRA_Configurazione::CreaCampi()
{
    QFont carattere = font();
    // Qt rejects a point size of zero or less, hence the floor of 1.
    carattere.setPointSize(std::max(1, Scalato(8)));
    const QFontMetrics fm(carattere);
    TMisureConfig m;
    m.LarghezzaCarattere = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    m.LarghezzaM50 = fm.horizontalAdvance(QString(50, QLatin1Char('M')));
    m.LarghezzaScrollBox = LarghezzaPannello();
    m.Scala = std::max(100, GetFattoreScala());
    m.AltezzaEdit = std::max(21, fm.height() + 6);
    m.AltezzaElenco = m.AltezzaEdit;
    m.AltezzaSpunta = std::max(17, fm.height() + 2);
    m.LarghezzaTesto = [fm](const QString &t) { return fm.horizontalAdvance(t); };
    // Names already present in the panel are passed to the layout as reserved, next to the names
    // it gives to the new controls.
    QSet<QString> riservati;
    for (QObject *o : ScrollInterno->findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            riservati.insert(o->objectName());
    TXDatabase *db = DatabaseDitta();
    // The layout works only with fields, measures and rules and creates no widgets. Tabella must
    // already be open on the chosen area, because its fields are the input.
    const TLayoutConfig layout = LayoutCampiConfigurazione(
        CampiArea(*Tabella), m, RegoleLayoutArea(vvCampiVisibili, VisualizzaColori), riservati,
        [db](const QString &descrittore) { return SQLDescrizioneRicerca(db, descrittore); });
    int altezza = 0;
    for (const TControlloConfig &k : layout.Controlli) {
        CreaControllo(k);
        // The panel ends a scaled 8 below the lowest control, whatever the order of the entries:
        // with bottoms at 120 and 80 and a scale that keeps 8, the height is 128.
        altezza = std::max(altezza, k.Geometria.bottom() + Scalato(8));
    }
    // Every description box at the rightmost one, within the panel.
    ScrollInterno->resize(m.LarghezzaScrollBox, std::max(altezza, 1));
    // This first pass gives the description boxes created one pixel wide their real width, even
    // when the field is still empty.
    for (TDescrizioni &d : Descrizioni)
        AggiornaDescrizioni(Tabella->FindField(d.Campo));
    // False tells TVModuliChange to hide the panel and its heading and to skip loading the values.
    return layout.Costruito;
}

void TfdlgWLRA_Configurazione::CreaControllo(const TControlloConfig &k)
{
    // The field can be missing. The control is still created, but it gets no description box,
    // since there would be no field to carry the change handler.
    TField *campo = Tabella->FindField(k.Campo);
    QFont carattere = font();
    carattere.setPointSize(std::max(1, Scalato(8)));
    QWidget *w = CreaControlloConfig(k, ScrollInterno, dsTabella, *Tabella);
    w->setObjectName(k.Nome);
    w->setFont(carattere);
    w->setGeometry(k.Geometria);
    // Every widget made here goes into FControlli, because PulisciCampi deletes what that list
    // holds and nothing else.
    FControlli.append(w);
    // Bold and blue go to the label when there is one, otherwise to the control itself, as for an
    // entry that carries its own text.
    QWidget *aspetto = w;
    if (!k.NomeEtichetta.isEmpty()) {
        auto *l = new QLabel(ScrollInterno);
        l->setObjectName(k.NomeEtichetta);
        l->setText(k.Etichetta);
        l->setFont(carattere);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setBuddy(w);
        l->setGeometry(k.EtichettaSinistra, k.EtichettaTop, k.EtichettaLarghezza, k.Geometria.height());
        l->show();
        FControlli.append(l);
        aspetto = l;
    }
    if (k.Grassetto || k.Blu) {
        QFont f = aspetto->font();
        f.setBold(k.Grassetto);
        aspetto->setFont(f);
        if (k.Blu) {
            QPalette p = aspetto->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            aspetto->setPalette(p);
        }
    }
    if (!k.Suggerimento.isEmpty()) {
        aspetto->setToolTip(k.Suggerimento);
        w->setToolTip(k.Suggerimento);
    }
    w->show();
    if (!k.NomeDescrizione.isEmpty() && campo) {
        auto *d = new QLineEdit(ScrollInterno);
        d->setObjectName(k.NomeDescrizione);
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
        d->setFont(carattere);
        d->setGeometry(k.GeometriaDescrizione);
        d->show();
        FControlli.append(d);
        // The entry is added before the handler is set, so that a change always finds its box. The
        // handler finds the box again by field name instead of capturing a pointer to it.
        Descrizioni.append({d, k.Campo, k.SQLDescrizione, k.CodiceTesto});
        ++MaxDescrizioni;
        campo->OnChange = [this](TField *f) { AggiornaDescrizioni(f); };
    }
}

void TfdlgWLRA_Configurazione::AggiornaDescrizioni(TField *campo)
{
    if (!campo)
        return;
    for (TDescrizioni &d : Descrizioni) {
        // Field names are compared without regard to case, and the first matching entry ends the
        // search, so one call updates at most one box.
        if (d.Campo.compare(campo->FieldName(), Qt::CaseInsensitive) != 0 || !d.Etichetta)
            continue;
        const QString valore = campo->AsString().trimmed();
        // A width below 2 marks a box not sized yet. It goes on even with an empty value, so that
        // the sizing below takes place; a box already sized is just cleared.
        const bool iniziale = d.Etichetta->width() < 2;
        if (valore.isEmpty() && !iniziale) {
            d.Etichetta->clear();
            return;
        }
        try {
            QString testo;
            if (!valore.isEmpty()) {
                testo = DescrizioneCodiceConfig(DatabaseDitta(), d.SQL, valore, d.Testo);
            }
            d.Etichetta->setText(testo);
            if (d.Etichetta->width() == 1) {
                const QFontMetrics fm(font());
                // The box takes the width of 50 letters M or the room to its right less 30,
                // whichever is smaller. With a panel of 800, a box at 500 and 450 for the letters,
                // it becomes 270 wide.
                const int spazio = std::max(1, LarghezzaPannello() - d.Etichetta->x() - 30);
                d.Etichetta->resize(std::min(fm.horizontalAdvance(QString(50, QLatin1Char('M'))), spazio),
                                    d.Etichetta->height());
            }
        } catch (const std::exception &) {
            // A failed lookup is not reported, so a bad code or statement does not interrupt
            // typing. A box still unsized is set to 3 and hidden, which also keeps later calls
            // from treating it as new.
            d.Etichetta->clear();
            if (d.Etichetta->width() == 1) {
                d.Etichetta->resize(3, d.Etichetta->height());
                d.Etichetta->hide();
            }
        }
        return;
    }
}

// ---------------------------------------------------------------- choosing an area

void TfdlgWLRA_Configurazione::NodoCambiato(QTreeWidgetItem *attuale, QTreeWidgetItem *precedente)
{
    if (!CambiaNodo)
        return;
    // The tree has already moved when this runs, so a refusal has to select the former node again.
    // CambiaNodo is lowered around that, or the step back would itself count as a change and ask
    // again. The first selection has no former node and asks nothing.
    if (precedente && !TVModuliChanging()) {
        CambiaNodo = false;
        TVModuli->setCurrentItem(precedente);
        CambiaNodo = true;
        return;
    }
    if (attuale)
        TVModuliChange(attuale);
}

bool TfdlgWLRA_Configurazione::TVModuliChanging()
{
    if (InizializzazioneCampi || !CambiaNodo)
        return false;
    return ChiediSalvataggio();
}

void TfdlgWLRA_Configurazione::ScriviModificaInCorso()
{
    // Text still being typed belongs to the focused control until its exit handling has run, so
    // this must come before testing or saving the table. Focus on another kind of widget, or none,
    // needs nothing. A control that refuses its exit stops the whole operation through Abort.
    if (auto *u = dynamic_cast<IUscitaControllo *>(QApplication::focusWidget()))
        if (!u->EseguiUscita())
            Abort();
}

bool TfdlgWLRA_Configurazione::ChiediSalvataggio()
{
    try {
        ScriviModificaInCorso();
        if (!Modificato())
            return true;
        const TRispostaUi r = Ui().Domanda(
            QStringLiteral("La configurazione del modulo è stata modificata. Si desidera salvare le modifiche?"),
            TTipoMessaggio::Conferma, puSi | puNo | puAnnulla, TRispostaUi::Si);
        if (r == TRispostaUi::Annulla)
            return false;
        // The edits are not undone here: the caller goes on to close the dialog or to open another
        // area, and both drop them.
        if (r == TRispostaUi::No)
            return true;
        // Logged once saved: a failed save leaves no entry for a change that did not happen.
        SalvaConfigurazione();
        // Saving leaves Elenco_OldValori untouched, so the log can still compare the new values
        // with the loaded ones.
        RegistraModifiche(Tabella);
        return true;
    } catch (const EAbort &) {
        // A control that refused its exit keeps the user in the area without a further message.
        return false;
    } catch (const std::exception &e) {
        // The edits stay where they are, and so does the user.
        MostraErrore(TestoEccezione(e));
        return false;
    }
}

void TfdlgWLRA_Configurazione::TVModuliChange(QTreeWidgetItem *nodo)
{
    TClessidra clessidra;
    lblOpzioni->setText(QLatin1Char(' ') + nodo->text(0));
    InizializzazioneCampi = true;
    CambiaNodo = false;
    // Holding Shift while choosing an area turns this on for that one layout; TFine turns it off
    // again.
    VisualizzaColori = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    ScrollBox->setUpdatesEnabled(false);
    // The destructor restores painting and the flags on every way out, so an area that fails to
    // open does not leave the tree unresponsive.
    struct TFine {
        TfdlgWLRA_Configurazione *D;
        ~TFine()
        {
            D->ScrollBox->setUpdatesEnabled(true);
            D->VisualizzaColori = false;
            D->InizializzazioneCampi = false;
            D->CambiaNodo = true;
        }
    } fine{this};
    // The old table is closed and its controls are removed before the name changes, so no control
    // stays bound to fields of another area.
    Tabella->Close();
    PulisciCampi();
    const int posizione = TVModuli->indexOfTopLevelItem(nodo);
    // For a position outside the list, value() gives an empty name instead of failing.
    FDescrittore = lbModulo.value(posizione);
    if (DatabaseDitta())
        Tabella->SetDatabase(DatabaseDitta());
    Tabella->SetTableName(FDescrittore);
    Tabella->Open();
    const bool visibile = CreaCampi();
    ScrollBox->setVisible(visibile);
    lblOpzioni->setVisible(visibile);
    // Lowered ahead of TFine, because CaricaValori returns at once while this flag is set.
    InizializzazioneCampi = false;
    if (visibile) {
        CaricaValori();
        ImpostaFormatiControlli(ScrollInterno, nullptr, 0);
        // Runs after ImpostaFormatiControlli, so the hidden echo is the last setting applied to
        // edits whose name starts with edPASSWORD, in any letter case.
        for (auto *e : ScrollInterno->findChildren<TKDBEdit *>())
            if (e->objectName().startsWith(QLatin1String("edPASSWORD"), Qt::CaseInsensitive))
                e->setEchoMode(QLineEdit::Password);
    }
    // Filling the fields is not an edit by the user. Without this reset, leaving an untouched area
    // could ask to save it.
    Tabella->SetModificato(false);
}

void TfdlgWLRA_Configurazione::CaricaValori()
{
    if (InizializzazioneCampi)
        return;
    TXDatabase *db = DatabaseDitta();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // The descriptor name supplies both the module and the number under which the area's lines are
    // stored.
    TStringList memorizzati(LeggiOpzioniArea(*db, ModuloArea(FDescrittore), NumeroArea(FDescrittore)));
    // The returned list is the baseline for ValoreModificato, RipristinaValore and the change log.
    Elenco_OldValori = CaricaValoriArea(*Tabella, memorizzati);
    // Loops over a copy, so the walk does not depend on the member list while fields and boxes are
    // being updated.
    for (const TDescrizioni &d : QList<TDescrizioni>(Descrizioni))
        AggiornaDescrizioni(Tabella->FindField(d.Campo));
}

// ---------------------------------------------------------------- saving

void TfdlgWLRA_Configurazione::SalvaConfigurazione()
{
    TXDatabase *db = DatabaseDitta();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    ScriviModificaInCorso();
    const QString modulo = ModuloArea(FDescrittore);
    const QString numero = NumeroArea(FDescrittore);
    // The stored lines are read again at saving time, so the new ones are built against what the
    // database holds now and not against what was loaded when the area was opened.
    const TStringList memorizzati(LeggiOpzioniArea(*db, modulo, numero));
    const QStringList righe = RigheArea(*Tabella, memorizzati);
    SalvaOpzioniArea(*db, modulo, numero, righe,
                     [&](TDataSet &riga) { return AggiornaTabelleCollegate(modulo, &riga, righe); });
    // Reached only when the save did not raise, so after a failure the area still counts as
    // modified.
    Tabella->SetModificato(false);
    if (DMIBase)
        if (TDataSet *lk = DMIBase->DataSet(QStringLiteral("lkConfigurazioni")); lk && lk->Active())
            lk->Close();
}

bool TfdlgWLRA_Configurazione::RegistraModifiche(TDataSet *DataSet)
{
    vTestoLog.clear();
    try {
        ScriviModificaInCorso();
        TIntestazioneLog testa;
        testa.Utente = QString::number(UtenteCorrente().Codice) + QLatin1Char(' ') + UtenteCorrente().Nome;
        testa.DataOra = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        testa.NomePC = CartelleSpeciali().NomeComputer().left(1024);
        testa.Descrittore = FDescrittore;
        const TXTabellaDef *def = Tabella->TabellaDef().get();
        vTestoLog = TestoLogModifiche(*DataSet, Elenco_OldValori, testa, [def](const QString &campo) {
            // Tells the log builder which fields carry the password attribute. Without a
            // definition, or for a field unknown to it, the answer is false.
            int valore = -1;
            return def && def->GetCampo(campo) && GetAttributoCampo(def, campo, acPassword, valore) != 0;
        });
    } catch (const std::exception &) {
        // The log never stops a save.
        return true;
    }
    // An empty text means there is nothing to record, and no entry is made.
    if (!vTestoLog.isEmpty())
        RegistraLogEventi(QStringLiteral("CONFG"), -1, vTestoLog, DatabaseDitta());
    return true;
}

// Called from within SalvaOpzioniArea with the area's row and its new lines. Here it only agrees;
// a derived dialog can override it to update tables of its own.
bool TfdlgWLRA_Configurazione::AggiornaTabelleCollegate(const QString &, TDataSet *, const QStringList &) { return true; }

bool TfdlgWLRA_Configurazione::ValoreModificato(const QString &NomeCampo)
{
    // The leading :: is needed: without it the name would find this method and not the free
    // function.
    return ::ValoreModificato(Elenco_OldValori, Tabella->FindField(NomeCampo));
}

void TfdlgWLRA_Configurazione::RipristinaValore(const QString &NomeCampo)
{
    TField *f = Tabella->FindField(NomeCampo);
    if (!f)
        return;
    for (const QString &r : std::as_const(Elenco_OldValori))
        if (r.section(QLatin1Char('='), 0, 0).compare(NomeCampo, Qt::CaseInsensitive) == 0) {
            // Everything after the first equals sign is the value: "Titolo=a=b" restores "a=b" to
            // Titolo. A name missing from the list leaves the field as it is.
            f->SetAsString(r.section(QLatin1Char('='), 1));
            return;
        }
}

// ---------------------------------------------------------------- keys and closing

void TfdlgWLRA_Configurazione::mnuF10Click()
{
    ScriviModificaInCorso();
    // The question comes even when nothing was changed, and any answer but Yes leaves the edits in
    // place.
    if (Ui().Domanda(QStringLiteral("Salvare le modifiche alla configurazione del modulo?"), TTipoMessaggio::Conferma,
                     puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
        return;
    SalvaConfigurazione();
    RegistraModifiche(Tabella);
}

// Uses close() so that Esc takes the same path as the window's close button, with the same
// question.
void TfdlgWLRA_Configurazione::mnuEscClick() { close(); }

bool TfdlgWLRA_Configurazione::FormCloseQuery() { return ChiediSalvataggio(); }

void TfdlgWLRA_Configurazione::closeEvent(QCloseEvent *e)
{
    // The event must be ignored on refusal, or Qt would go on and close the window.
    if (!ChiudiConfig(FChiusuraApprovata, [this] { return FormCloseQuery(); }, [&] { TfdlgBase::closeEvent(e); }))
        e->ignore();
}

void TfdlgWLRA_Configurazione::reject()
{
    // No event has to be refused here: leaving out the base call is enough to keep the dialog
    // open.
    ChiudiConfig(FChiusuraApprovata, [this] { return FormCloseQuery(); }, [this] { TfdlgBase::reject(); });
}

void TfdlgWLRA_Configurazione::wheelEvent(QWheelEvent *e) { ScorriConfigConRotella(ScrollBox, e); }

// Only repaints. The controls keep the geometry computed by CreaCampi until an area is opened
// again.
void TfdlgWLRA_Configurazione::SplitterMoved() { ScrollBox->update(); }

void EseguiConfigurazioneApplicazione(QWidget *owner, const QVariantList &livelli)
{
    // The pointer deletes the dialog when the function ends, even if it has an owner.
    std::unique_ptr<TfdlgWLRA_Configurazione> dlg(CreaDialogo<TfdlgWLRA_Configurazione>(owner));
    // Levels not given stay hidden and those past the tenth are ignored: true, false, true shows
    // the first and the third. They must be set before CaricaAree, which already lays out the
    // first area.
    dlg->vvCampiVisibili.fill(false);
    for (qsizetype i = 0; i < livelli.size() && i < 10; ++i)
        dlg->vvCampiVisibili[static_cast<size_t>(i)] = livelli.at(i).toBool();
    {
        // The block ends before exec(), so the wait cursor is gone by the time the user can work
        // in the dialog.
        TClessidra clessidra;
        dlg->CaricaOrdinamento();
        dlg->CaricaAree();
    }
    dlg->exec();
}
