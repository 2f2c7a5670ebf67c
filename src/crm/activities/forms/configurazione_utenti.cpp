/*
 * Lists the users of the current company in a tree and, for the one selected, builds at run time
 * the controls that edit that user's configuration, held in a memory table. A change of node first
 * settles unsaved changes, then clears the old controls, reopens the table, builds the new
 * controls, loads the values and resets the modified mark, in that order. Saving checks the
 * record, writes it and refreshes what the running program has already read. CambiaNodo and
 * InizializzazioneCampi tell changes made by the code from those made by the user. The entry
 * function at the end fills everything before showing the dialog.
 */
#include "crm/activities/forms/configurazione_utenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_databases.h"
#include "crm/activities/module/configurazione_utenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/dmi_xcom_web.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/lists/tables/controlli_configurazione.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dizionario.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/dati_ini.h"
#include "ui/forms/registro_dialoghi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace
{

// The hourglass for the span of a block.
struct TClessidra {
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor gives it
    // on exceptions too, and blocks may nest, as when filling the tree loads the first user.
    TClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TClessidra() { QApplication::restoreOverrideCursor(); }
};

QKeySequence TastoEsegui()
{
    // The ct constants count from 1 and the array from 0, hence the minus one.
    const TTastoStandard &t = TastiStandard[ctSalva - 1];
    // A key of zero means none is assigned, and F10 takes its place.
    return t.Tasto ? QKeySequence(QKeyCombination(t.Modificatori, Qt::Key(t.Tasto))) : QKeySequence(Qt::Key_F10);
}

// Windows colour values (blue in the high byte) to and from the screen's.
QColor ColoreSchermo(int colore)
{
    const auto c = static_cast<unsigned>(colore);
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
    // ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QIcon Campione(const QColor &colore)
{
    QPixmap p(16, 12);
    p.fill(colore);
    QPainter g(&p);
    g.setPen(Qt::black);
    // An outline drawn with a one-pixel pen covers one pixel more than the size given, so 15 by 11
    // just fits the 16 by 12 pixmap.
    g.drawRect(0, 0, 15, 11);
    return QIcon(p);
}

} // namespace

QIcon ImmagineUtenteCRM(int indice)
{
    // An index with no image gives an empty icon, not an error.
    return QIcon(QPixmap::fromImage(TDMIXCOM::img24x24().value(indice)));
}

// Returned by reference so that the program can assign the function that supplies the logon
// database. It is empty until then, so it must be tested before being called, as DatabaseLogon
// does.
std::function<TXDatabase *()> &ProcDatabaseLogonCRM()
{
    static std::function<TXDatabase *()> f;
    return f;
}

Tfwlra0008f::Tfwlra0008f(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fwlra0008f"));
    setWindowTitle(QStringLiteral("Configurazione Utenti"));
    QFont carattere = font();
    carattere.setPointSize(8);
    setFont(carattere);

    Tabella = new TXMemTable(this);
    Tabella->setObjectName(QStringLiteral("Tabella"));
    Tabella->SetTableName(QStringLiteral("xcom_UtentiConf"));
    dsTabella = new TDataSource(this);
    dsTabella->setObjectName(QStringLiteral("dsTabella"));
    dsTabella->SetDataSet(Tabella);

    auto *sinistra = new QWidget(this);
    auto *ls = new QVBoxLayout(sinistra);
    ls->setContentsMargins(4, 4, 4, 4);
    lblUtenti = new QLabel(QStringLiteral("Utenti:"), sinistra);
    lblUtenti->setObjectName(QStringLiteral("lblUtenti"));
    TVModuli = new QTreeWidget(sinistra);
    TVModuli->setObjectName(QStringLiteral("TVModuli"));
    TVModuli->setHeaderHidden(true);
    TVModuli->setRootIsDecorated(false);
    TVModuli->setIconSize(QSize(24, 24));
    ls->addWidget(lblUtenti);
    ls->addWidget(TVModuli, 1);

    auto *destra = new QWidget(this);
    auto *ld = new QVBoxLayout(destra);
    ld->setContentsMargins(4, 4, 4, 4);
    auto *testa = new QHBoxLayout;
    lblOpzioni = new QLabel(QStringLiteral(" Parametri"), destra);
    lblOpzioni->setObjectName(QStringLiteral("lblOpzioni"));
    QFont grassetto = lblOpzioni->font();
    grassetto.setBold(true);
    lblOpzioni->setFont(grassetto);
    edIdOperatore = new QLineEdit(destra);
    edIdOperatore->setObjectName(QStringLiteral("edIdOperatore"));
    edIdOperatore->setReadOnly(true);
    edIdOperatore->setFixedWidth(60);
    ed_dsUtente = new TKDBEdit(destra);
    ed_dsUtente->setObjectName(QStringLiteral("ed_dsUtente"));
    ed_dsUtente->SetDataSource(dsTabella);
    ed_dsUtente->SetDataField(QStringLiteral("DsOperatore"));
    lblWeb = new QLabel(destra);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    lblWeb->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    testa->addWidget(lblOpzioni);
    testa->addWidget(edIdOperatore);
    testa->addWidget(ed_dsUtente, 1);
    testa->addWidget(lblWeb);
    ld->addLayout(testa);
    ScrollBox = new QScrollArea(destra);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The inner widget is not stretched to the view: CreaControlli sizes it by hand to fit the
    // controls it has placed.
    ScrollBox->setWidgetResizable(false);
    ScrollInterno = new QWidget;
    ScrollInterno->setObjectName(QStringLiteral("ScrollInterno"));
    ScrollBox->setWidget(ScrollInterno);
    ld->addWidget(ScrollBox, 1);

    // The colour box and its label are made once and reused for each user. They stay out of
    // FControlli, so clearing the controls hides them but does not delete them.
    cpColoreUtente = new QComboBox(ScrollInterno);
    cpColoreUtente->setObjectName(QStringLiteral("cpColoreUtente"));
    // Entries with FF in the top byte are left out; ColoreSchermo drops that byte and would show
    // them as some other colour.
    for (const TColoreTabella &c : TabellaColori)
        if (c.Colore < 0xFF000000u)
            cpColoreUtente->addItem(Campione(ColoreSchermo(int(c.Colore))), QString::fromUtf8(c.Nome), int(c.Colore));
    cpColoreUtente->hide();
    lblColoreUtente = new QLabel(ScrollInterno);
    lblColoreUtente->setObjectName(QStringLiteral("lblColoreUtente"));
    lblColoreUtente->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblColoreUtente->hide();
    // activated comes only from a choice made by the user, even of the entry already current,
    // whereas currentIndexChanged also follows changes made by code.
    connect(cpColoreUtente, &QComboBox::activated, this, [this](int) { ProteggiEvento([this] { cpColoreUtenteClick(); }); });
    // Connected after the list is filled, because adding the first entry to an empty combo box
    // already changes the current index.
    connect(cpColoreUtente, &QComboBox::currentIndexChanged, this,
            [this](int i) { ProteggiEvento([this, i] { cpColoreUtenteItemSelected(i); }); });

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(sinistra);
    Splitter->addWidget(destra);
    Splitter->setStretchFactor(1, 1);
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(0, 0, 0, 0);
    principale->addWidget(Splitter);

    mnuF10 = TastoConfig(this, "mnuF10", QStringLiteral("Esegui"), TastoEsegui(), [this] { mnuF10Click(); });
    mnuEsc = TastoConfig(this, "mnuEsc", QStringLiteral("Chiudi"), QKeySequence(Qt::Key_Escape), [this] { mnuEscClick(); });

    connect(TVModuli, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *a, QTreeWidgetItem *p) { ProteggiEvento([&] { NodoCambiato(a, p); }); });

    if (QScreen *schermo = QGuiApplication::primaryScreen()) {
        const QRect r = schermo->availableGeometry();
        // An available area of 1920 by 1040 gives a dialog of 1720 by 840; small screens stop at
        // 400 by 300.
        resize(std::max(400, r.width() - 200), std::max(300, r.height() - 200));
    }
    // The 220 of the user list is repeated in LarghezzaScrollBox, which must change with it.
    Splitter->setSizes({220, std::max(200, width() - 220)});
    lblWeb->setText(ModuloWeb() ? QStringLiteral("Utenti abilitati al WEB") : QString());
}

// Tabella is a child object, deleted by the QObject destructor after this class's own members are
// gone. A field changing at that stage would call into a dialog already half destroyed.
Tfwlra0008f::~Tfwlra0008f()
{
    // The fields' handlers point at this dialog.
    for (TField *f : Tabella->Fields())
        f->OnChange = nullptr;
}

// A database set on the dialog wins over the shared one. The result can be null, so code that
// needs a connection must test it.
TXDatabase *Tfwlra0008f::DatabaseDitta() const
{
    if (FDitta)
        return FDitta;
    return DMIDataBases ? DMIDataBases->KDBBase : nullptr;
}

TXDatabase *Tfwlra0008f::DatabaseLogon() const
{
    if (FLogon)
        return FLogon;
    return ProcDatabaseLogonCRM() ? ProcDatabaseLogonCRM()() : nullptr;
}

// FModuloWeb has three states: negative follows the CRM parameters, 1 is on, anything else is off.
bool Tfwlra0008f::ModuloWeb() const { return FModuloWeb < 0 ? XCOM_Parametri().FlModuloWeb : FModuloWeb == 1; }

void Tfwlra0008f::SetModuloWeb(bool v)
{
    // Once set here, on or off, the CRM parameter is no longer consulted.
    FModuloWeb = v ? 1 : 0;
    lblWeb->setText(ModuloWeb() ? QStringLiteral("Utenti abilitati al WEB") : QString());
}

// The first user is loaded before the dialog is shown, so its controls are laid out on the
// estimate: a width of 1720 gives 1720 - 220 - 40 = 1460. Afterwards the viewport is measured,
// which leaves out the scroll bar.
int Tfwlra0008f::LarghezzaScrollBox() const
{
    // Before the first showing the layouts have not run yet: the width the splitter will give.
    if (!ScrollBox->isVisible())
        return std::max(300, width() - 220 - 40);
    return ScrollBox->viewport()->width();
}

bool Tfwlra0008f::Modificato() const { return Tabella->Active() && Tabella->Modificato(); }

// ---------------------------------------------------------------- users

void Tfwlra0008f::CaricaUtentiDitta()
{
    try {
        TXDatabase *logon = DatabaseLogon();
        TXDatabase *ditta = DatabaseDitta();
        // Thrown to the handler below, so a missing database is reported like any other failure
        // and the dialog can still open.
        if (!logon || !ditta)
            throw EXError(QStringLiteral("Database di accesso o della ditta non disponibile."));
        // Brings the users the logon database has for this company into the company's own
        // database, where they are missing.
        AggiungiUtentiMancanti(*ditta, LeggiUtentiLogon(*logon, UtenteCorrente().DatiDitta.Id));
    } catch (const std::exception &e) {
        MostraInformazione(TestoEccezione(e));
    }
}

void Tfwlra0008f::CaricaAlberoUtenti()
{
    setUpdatesEnabled(false);
    try {
        PulisciControlli();
        // Clearing the tree changes its current item. With the flag down NodoCambiato ignores
        // that, and does not ask about or load nodes that are being deleted.
        CambiaNodo = false;
        TVModuli->clear();
        ElencoUtenti.clear();
        QList<TUtenteLogon> utenti;
        if (TXDatabase *logon = DatabaseLogon())
            utenti = LeggiUtentiLogon(*logon, UtenteCorrente().DatiDitta.Id);
        for (const TUtenteLogon &u : utenti) {
            auto *nodo = new QTreeWidgetItem(TVModuli, QStringList{u.DsUtente});
            nodo->setIcon(0, ImmagineUtenteCRM(u.Admin ? 1 : 0));
            // Entry n belongs to top-level node n, and TVModuliChange finds the user by that
            // position. Sorting or removing nodes without doing the same here would load the wrong
            // user.
            ElencoUtenti.append(u.IdUtente);
        }
        CambiaNodo = true;
    } catch (const std::exception &e) {
        // The flag must come back up on failure too, or selecting a user would do nothing from
        // then on.
        CambiaNodo = true;
        MostraInformazione(TestoEccezione(e));
    }
    setUpdatesEnabled(true);
    // Done with the flag up again, so that selecting the first node loads that user. With no users
    // nothing is selected and the right side stays empty.
    if (TVModuli->topLevelItemCount() > 0)
        TVModuli->setCurrentItem(TVModuli->topLevelItem(0));
}

// ---------------------------------------------------------------- controls

void Tfwlra0008f::PulisciControlli()
{
    // The handlers go first: they work through Descrizioni, whose boxes are deleted just below.
    for (TField *f : Tabella->Fields())
        f->OnChange = nullptr;
    // The widgets are deleted at once, so FControlli and Descrizioni have to be emptied in the
    // same pass to leave no pointers to them.
    qDeleteAll(FControlli);
    FControlli.clear();
    Descrizioni.clear();
    MaxDescrizioni = 0;
    cpColoreUtente->hide();
    lblColoreUtente->hide();
    ScrollInterno->resize(1, 1);
}

bool Tfwlra0008f::CreaControlli()
{
    InizializzazioneCampi = true;
    // Lowers the flag however the function ends, by return or by exception. Left up, it would
    // refuse every later change of user and ignore the colour picked.
    struct TFine {
        bool &Flag;
        ~TFine() { Flag = false; }
    } fine{InizializzazioneCampi};
    TMisureConfig m;
    const QFontMetrics fm(font());
    m.LarghezzaCarattere = std::max(1, fm.averageCharWidth());
    m.LarghezzaM50 = fm.horizontalAdvance(QString(50, QLatin1Char('M')));
    m.LarghezzaScrollBox = LarghezzaScrollBox();
    // The object names already in use in the dialog, handed to the layout. They are collected
    // after PulisciControlli, so the previous user's controls no longer count among them.
    QSet<QString> riservati;
    for (QObject *o : findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            riservati.insert(o->objectName());
    TXDatabase *db = DatabaseDitta();
    const TLayoutConfig layout = LayoutConfigurazioneUtenti(
        CampiConfigurazioneUtenti(*Tabella), m, riservati,
        [db](const QString &descrittore) { return SQLDescrizioneRicerca(db, descrittore); });
    int altezza = 0;
    int larghezza = 0;
    for (const TControlloConfig &k : layout.Controlli) {
        CreaControllo(k);
        // The extent of the rightmost and lowest control plus a margin of 8. QRect::bottom is top
        // + height - 1, so a control at 100 with height 21 ends at 120 and asks for 128.
        altezza = std::max(altezza, k.Geometria.bottom() + 8);
        larghezza = std::max({larghezza, k.Geometria.right() + 8, k.GeometriaDescrizione.right() + 8});
    }
    ScrollInterno->resize(std::max(larghezza, m.LarghezzaScrollBox), altezza);
    return layout.Costruito;
}

void Tfwlra0008f::CreaControllo(const TControlloConfig &k)
{
    TField *campo = Tabella->FindField(k.Campo);
    // Colour is the one kind that does not create a widget: the fixed combo box is moved into
    // place and renamed like the others.
    QWidget *w = k.Tipo == TTipoControlloConf::Colore ? cpColoreUtente
                                                       : CreaControlloConfig(k, ScrollInterno, dsTabella, *Tabella);
    w->setObjectName(k.Nome);
    w->setGeometry(k.Geometria);
    w->show();
    // Only widgets created here are listed for deletion. With the colour box among them,
    // cpColoreUtente would point at a deleted object for the next user.
    if (w != cpColoreUtente)
        FControlli.append(w);
    if (!k.NomeEtichetta.isEmpty()) {
        QLabel *l = w == cpColoreUtente ? lblColoreUtente : new QLabel(ScrollInterno);
        l->setObjectName(k.NomeEtichetta);
        l->setText(k.Etichetta);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The label runs from 4 to its right edge with the text aligned right: an edge at 150
        // gives a width of 146, ending at 150.
        l->setGeometry(4, k.EtichettaTop, k.EtichettaDestra - 4, k.Geometria.height());
        l->show();
        if (l != lblColoreUtente)
            FControlli.append(l);
    }
    // A description needs a field to follow. Past kMaxDescrizioni the control is still created,
    // but without a box beside it.
    if (!k.NomeDescrizione.isEmpty() && MaxDescrizioni < kMaxDescrizioni && campo) {
        auto *d = new QLineEdit(ScrollInterno);
        d->setObjectName(k.NomeDescrizione);
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
        d->setGeometry(k.GeometriaDescrizione);
        d->show();
        FControlli.append(d);
        Descrizioni.append({d, k.Campo, k.SQLDescrizione, k.CodiceTesto});
        ++MaxDescrizioni;
        // The handler holds a bare pointer to the dialog, which is why both PulisciControlli and
        // the destructor take it off.
        campo->OnChange = [this](TField *f) { AggiornaDescrizioni(f); };
    }
}

void Tfwlra0008f::AggiornaDescrizioni(TField *campo)
{
    if (!campo)
        return;
    for (TDescrizione &d : Descrizioni) {
        // Field names are compared without regard to case, and the first box that matches is the
        // only one updated.
        if (d.Campo.compare(campo->FieldName(), Qt::CaseInsensitive) != 0 || !d.Etichetta)
            continue;
        const QString valore = campo->AsString().trimmed();
        // A width of 1 or less marks a box that has not been opened yet. It gets its real size
        // with the first description and from then on stays visible, even when emptied.
        const bool iniziale = d.Etichetta->width() <= 1;
        if (valore.isEmpty() && !iniziale) {
            d.Etichetta->clear();
            return;
        }
        if (valore.isEmpty() && iniziale) {
            // Nothing to describe yet: the box stays out of sight.
            d.Etichetta->clear();
            d.Etichetta->hide();
            return;
        }
        try {
            // The text comes before the resize, so a lookup that fails leaves an unopened box at
            // its first width and the next value tries again.
            d.Etichetta->setText(DescrizioneCodiceConfig(DatabaseDitta(), d.SQL, valore, d.Testo));
            if (iniziale) {
                // With a view of 1460 and the box at 400, 1460 - 400 - 30 leaves 1030; the box
                // takes that or the width of 50 letters M, whichever is smaller.
                const int spazio = std::max(1, LarghezzaScrollBox() - d.Etichetta->x() - 30);
                const int m50 = QFontMetrics(font()).horizontalAdvance(QString(50, QLatin1Char('M')));
                d.Etichetta->resize(std::min(m50, spazio), d.Etichetta->height());
                d.Etichetta->show();
            }
        } catch (const std::exception &) {
            d.Etichetta->clear();
            if (iniziale)
                d.Etichetta->hide();
        }
        return;
    }
}

// ---------------------------------------------------------------- showing and loading a user

void Tfwlra0008f::NodoCambiato(QTreeWidgetItem *attuale, QTreeWidgetItem *precedente)
{
    if (!CambiaNodo)
        return;
    // The question is asked only when a loaded user is being left: the order of the tests keeps it
    // away from the first selection, when there is no previous node.
    if (precedente && IdUtente >= 0 && !TVModuliChanging()) {
        // The tree has already moved when this runs, so a refusal has to put the selection back.
        // With the flag down that second change is ignored; the controls and IdUtente still belong
        // to the previous user.
        CambiaNodo = false;
        TVModuli->setCurrentItem(precedente);
        CambiaNodo = true;
        return;
    }
    if (attuale)
        TVModuliChange(attuale);
}

bool Tfwlra0008f::TVModuliChanging()
{
    // While the fields are being built or loaded the user cannot be left.
    if (InizializzazioneCampi)
        return false;
    return ChiediSalvataggio();
}

// True means the caller may go on, to another user or to closing. Cancel, a failed check and a
// failed save all give false and keep the edits on screen.
bool Tfwlra0008f::ChiediSalvataggio()
{
    if (!Modificato())
        return true;
    const TRispostaUi r = Ui().Domanda(
        QStringLiteral("La configurazione utente è stata modificata. Si desidera salvare le modifiche?"),
        TTipoMessaggio::Conferma, puSi | puNo | puAnnulla, TRispostaUi::Si);
    if (r == TRispostaUi::Annulla)
        return false;
    // The edits are not undone here: they go when the table is closed for the next user, or with
    // the dialog.
    if (r == TRispostaUi::No)
        return true;
    if (!ControllaConfigurazione(Tabella))
        return false;
    // EAbort is what Abort raises when the focused control refuses to be left. It stops the save
    // without a message; other exceptions are shown.
    try {
        SalvaConfigurazione();
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MostraErrore(TestoEccezione(e));
        return false;
    }
    return true;
}

void Tfwlra0008f::TVModuliChange(QTreeWidgetItem *nodo)
{
    TClessidra clessidra;
    ScrollBox->setUpdatesEnabled(false);
    // Turns repainting back on also when loading throws; otherwise the panel would stay frozen.
    struct TRiabilita {
        QWidget *W;
        ~TRiabilita() { W->setUpdatesEnabled(true); }
    } riabilita{ScrollBox};
    lblOpzioni->setText(QLatin1Char(' ') + nodo->text(0));
    PulisciControlli();
    const int posizione = TVModuli->indexOfTopLevelItem(nodo);
    // -1 stands for no user, which also lets NodoCambiato leave the node without asking.
    IdUtente = posizione >= 0 && posizione < ElencoUtenti.size() ? ElencoUtenti.at(posizione) : -1;
    edIdOperatore->setText(IdUtente >= 0 ? QString::number(IdUtente) : QString());
    // Closing drops the previous user's record, and the database is changed only while the table
    // is closed.
    Tabella->Close();
    if (DatabaseDitta() && Tabella->Database() != DatabaseDitta())
        Tabella->SetDatabase(DatabaseDitta());
    // The table must be open before CreaControlli, which takes the fields to lay out from it and
    // attaches handlers to them.
    Tabella->Open();
    const bool costruiti = CreaControlli();
    ScrollInterno->setVisible(costruiti);
    CaricaConfigurazione();
    // A value loaded equal to the one before changes nothing: every description is asked for.
    for (const TDescrizione &d : QList<TDescrizione>(Descrizioni))
        AggiornaDescrizioni(Tabella->FindField(d.Campo));
    ImpostaFormatiControlli(ScrollInterno, nullptr, 0);
    // The protections may have reset how the edits echo: the passwords stay masked.
    for (auto *e : ScrollInterno->findChildren<TKDBEdit *>())
        if (e->objectName().startsWith(QLatin1String("edPASSWORD"), Qt::CaseInsensitive) &&
            e->echoMode() == QLineEdit::Normal)
            e->setEchoMode(QLineEdit::Password);
    // Must stay last: loading writes into the table, and without this reset an untouched user
    // could be reported as modified on the next change of node.
    Tabella->SetModificato(false);
}

void Tfwlra0008f::CaricaConfigurazione()
{
    // Keeps the colour set below from being written back to the record by
    // cpColoreUtenteItemSelected.
    InizializzazioneCampi = true;
    struct TFine {
        bool &Flag;
        ~TFine() { Flag = false; }
    } fine{InizializzazioneCampi};
    try {
        TXDatabase *db = DatabaseDitta();
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        CaricaConfigurazioneUtente(*db, IdUtente, *Tabella);
        // The code is set after the load, so the record carries the selected user's code whatever
        // the load put there.
        if (TField *id = Tabella->FindField(QStringLiteral("IdOperatore")))
            id->SetAsInteger(IdUtente);
        if (TField *colore = Tabella->FindField(QStringLiteral("FlColoreAgenda")))
            ImpostaColore(colore->AsInteger());
    } catch (const std::exception &e) {
        MostraInformazione(TestoEccezione(e));
    }
}

void Tfwlra0008f::ImpostaColore(int colore)
{
    // A colour not in the list is added as a custom entry. It stays there for the users shown
    // later, so the same value is found the next time and not added twice.
    int i = cpColoreUtente->findData(colore);
    if (i < 0) {
        cpColoreUtente->addItem(Campione(ColoreSchermo(colore)), QStringLiteral("Personalizzato"), colore);
        i = cpColoreUtente->count() - 1;
    }
    cpColoreUtente->setCurrentIndex(i);
}

// Needs no check on InizializzazioneCampi, since only a choice by the user leads here.
void Tfwlra0008f::cpColoreUtenteClick()
{
    if (TField *f = Tabella->FindField(QStringLiteral("FlColoreAgenda")); f && cpColoreUtente->currentIndex() >= 0)
        f->SetAsInteger(cpColoreUtente->currentData().toInt());
}

void Tfwlra0008f::cpColoreUtenteItemSelected(int indice)
{
    // Also reached when the code moves the index, so nothing is written during a load or with the
    // table closed.
    if (InizializzazioneCampi || indice < 0 || !Tabella->Active())
        return;
    if (TField *f = Tabella->FindField(QStringLiteral("FlColoreAgenda")))
        f->SetAsInteger(cpColoreUtente->itemData(indice).toInt());
}

// ---------------------------------------------------------------- checking and saving

bool Tfwlra0008f::ControllaConfigurazione(TDataSet *tabella)
{
    TControlliConfigUtente controlli;
    TDMIXCOM *crm = DMIXCOM();
    TXDatabase *db = DatabaseDitta();
    // The codes are looked up where the agents' and the groups' lookups read them.
    auto esiste = [db](const QString &tabella, const QString &campo, const QString &codice) {
        // Table and field names are fixed by the callers just below; only the code comes from the
        // record, and it is quoted. Without a database every code is reported as not found.
        return db && db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + QStringLiteral(" WHERE ") + campo +
                                   QStringLiteral(" = ") + QuotedStrN(codice))
                             .toInt() > 0;
    };
    controlli.EsisteAgente = [esiste](const QString &c) { return esiste(QStringLiteral("Agenti"), QStringLiteral("IdAgente"), c); };
    controlli.EsisteGruppo = [esiste](const QString &c) {
        return esiste(QStringLiteral("xcom_GruppiAgenti"), QStringLiteral("IdGruppo"), c);
    };
    // Without the CRM module no address test is supplied to the check.
    if (crm)
        controlli.TestIndirizzo = [crm](const QString &indirizzo) { return crm->TestIndirizzo(indirizzo); };
    QString messaggio;
    try {
        // An empty message means the record is valid. An exception is turned into a message too,
        // so a check that could not finish blocks the save.
        messaggio = ControllaConfigurazioneUtente(*tabella, controlli);
    } catch (const std::exception &e) {
        messaggio = TestoEccezione(e);
    }
    if (messaggio.isEmpty())
        return true;
    MostraInformazione(messaggio);
    return false;
}

void Tfwlra0008f::SalvaConfigurazione()
{
    TXDatabase *db = DatabaseDitta();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // What is typed in the focused control belongs to the record.
    if (auto *u = dynamic_cast<IUscitaControllo *>(QApplication::focusWidget()))
        if (!u->EseguiUscita())
            Abort();
    SalvaConfigurazioneUtente(*db, IdUtente, *Tabella);
    // Reached only when the write has succeeded; if it throws, the record stays modified and can
    // be saved again. An error from the refreshes below, instead, arrives with the record already
    // written.
    Tabella->SetModificato(false);
    // The logged-in user's settings take effect at once, not at the next start.
    if (IdUtente == UtenteCorrente().Codice) {
        if (TDMIXCOM *crm = DMIXCOM(); crm && crm->lkUtenteAttivo())
            crm->LeggiConfigUtente(IdUtente, crm->lkUtenteAttivo());
        if (TDMIXCOM_InviaDocs *invio = DMIXCOM_InviaDocs())
            invio->CaricaFaxEmailConf(IdUtente);
    }
    if (ModuloWeb()) {
        // A function assigned to the dialog takes the place of the standard update.
        if (AggiornaUtentiWeb) {
            AggiornaUtentiWeb(0, IdUtente);
        } else {
            // Lives only for this call and needs the company database set before it updates
            // anything.
            TDMIXCOMWEB web;
            web.SetDatabaseDitta(db);
            web.AggiornaUtentiWeb(0, IdUtente);
        }
    }
}

// ---------------------------------------------------------------- keys and closing

void Tfwlra0008f::mnuF10Click()
{
    // The value being typed is brought into the record first, so that the check below sees it. A
    // control that refuses to be left stops the command.
    if (auto *u = dynamic_cast<IUscitaControllo *>(QApplication::focusWidget()))
        if (!u->EseguiUscita())
            return;
    if (!ControllaConfigurazione(Tabella))
        return;
    if (Ui().Domanda(QStringLiteral("Salvare le modifiche alla configurazione utente?"), TTipoMessaggio::Conferma,
                     puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
        return;
    // The dialog stays open after saving. An abort passes in silence because the control that
    // caused it still has the focus.
    try {
        SalvaConfigurazione();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraErrore(TestoEccezione(e));
    }
}

// Goes through closeEvent, so Esc asks about unsaved changes like the window's close button.
void Tfwlra0008f::mnuEscClick() { close(); }

bool Tfwlra0008f::FormCloseQuery() { return ChiediSalvataggio(); }

void Tfwlra0008f::closeEvent(QCloseEvent *e)
{
    // QDialog::closeEvent calls reject, overridden below, so one closing can pass through both
    // functions. They share FChiusuraApprovata to carry the approval from one to the other.
    if (!ChiudiConfig(FChiusuraApprovata, [this] { return FormCloseQuery(); }, [&] { QDialog::closeEvent(e); }))
        e->ignore();
}

void Tfwlra0008f::reject()
{
    ChiudiConfig(FChiusuraApprovata, [this] { return FormCloseQuery(); }, [this] { QDialog::reject(); });
}

void Tfwlra0008f::wheelEvent(QWheelEvent *e) { ScorriConfigConRotella(ScrollBox, e); }

// Only repaints: the controls keep the positions computed for the old width until a user is loaded
// again.
void Tfwlra0008f::SplitterMoved() { ScrollBox->update(); }

void EseguiConfigurazioneUtenti(QWidget *owner, const QVariantList &)
{
    // Destroyed on return even though it may have an owner; a QObject deleted early removes itself
    // from its parent.
    std::unique_ptr<Tfwlra0008f> dlg(CreaDialogo<Tfwlra0008f>(owner));
    {
        // The inner block ends the hourglass before exec, which does not return until the dialog
        // closes. Missing users are added first, so that the tree's first selection finds them in
        // the company's database.
        TClessidra clessidra;
        dlg->CaricaUtentiDitta();
        dlg->CaricaAlberoUtenti();
    }
    dlg->exec();
}
