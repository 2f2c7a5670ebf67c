/*
 * Two linked lists let the user pick provisional accounts, give them new codes and start the run
 * that makes them definitive. FListe holds the real rows: a button, key, double click or drop
 * changes it, then Mostra rebuilds both widgets from it, so a widget row number is also an index
 * into FListe. Save and cancel arrive through tBase, a memory table whose post and cancel are
 * diverted to Definisci() and to closing. The constructor must finish before Carica(), which needs
 * FListe. AmbienteFormDefinizione supplies the services a run calls, and Elabora wraps the run
 * with progress and messages.
 */
#include "crm/accounts/forms/form_definizione_base.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "context/contatori_conti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/tasti_funzione.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

// ---------------------------------------------------------------------------- the lists

TListaDefinizione::TListaDefinizione(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    // No drop mark is drawn because the place of a drop means nothing: the form moves the selected
    // rows whatever the position.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Clicks and keys of the view open no editor; a code is edited through ModificaCodice, which
    // calls editItem itself.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Walks the rows from the top, so the indexes come out ascending and callers can take first() as
// the topmost selected row. The order of selectedItems() gives no such promise.
QList<int> TListaDefinizione::Selezionati() const
{
    QList<int> r;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            r << i;
    return r;
}

// The payload is this list's address and the number of rows, separated by a space: three rows
// dragged from a list at address 4096 give "4096 3". Accetta compares the first part with the
// address of the other list. The rows themselves are not carried, since the form reads them from
// the selection.
QMimeData *TListaDefinizione::mimeData(const QList<QTreeWidgetItem *> &voci) const
{
    auto *m = new QMimeData;
    m->setData(QLatin1String(kFormato),
               QByteArray::number(quintptr(this)) + ' ' + QByteArray::number(voci.size()));
    return m;
}

void TListaDefinizione::startDrag(Qt::DropActions azioni)
{
    // A drag needs a current row as well as a selection, because Accetta on the receiving list
    // refuses a source without one.
    const QList<QTreeWidgetItem *> voci = selectedItems();
    if (voci.isEmpty() || !currentItem())
        return;
    // One row shows its code; several show a stack with their number.
    QPixmap figura(voci.size() == 1 ? 160 : 176, voci.size() == 1 ? 20 : 28);
    figura.fill(Qt::transparent);
    {
        // The painter has a block of its own so that painting has ended before the pixmap is
        // handed to the drag.
        QPainter p(&figura);
        const QRect r(0, 0, 160, 20);
        if (voci.size() > 1) {
            p.setPen(palette().color(QPalette::Dark));
            p.setBrush(palette().color(QPalette::Base));
            p.drawRect(r.translated(8, 8));
            p.drawRect(r.translated(4, 4));
        }
        p.setPen(palette().color(QPalette::Text));
        p.setBrush(palette().color(QPalette::Highlight).lighter(170));
        // drawRect puts its right and bottom lines one pixel beyond the given size; shrinking by
        // one keeps them inside the 160 by 20 picture of a single row.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter,
                   voci.size() == 1 ? voci.first()->text(0) : QStringLiteral("%1 righe").arg(voci.size()));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(voci));
    drag->setPixmap(figura);
    // When a move is allowed it is the one action offered. The result is ignored, and nothing
    // after this call may use voci: a successful drop makes Mostra clear both lists, which deletes
    // those items.
    drag->exec(azioni & Qt::MoveAction ? Qt::MoveAction : azioni);
}

// Accepts a drag whose payload names the paired list as its source. A list's own rows are refused,
// because the address is then its own and not that of Altra; so is a drag from any other widget,
// which lacks the format.
bool TListaDefinizione::Accetta(const QDropEvent *e) const
{
    if (!Altra || !e->mimeData()->hasFormat(QLatin1String(kFormato)) || !Altra->currentItem())
        return false;
    const QByteArray d = e->mimeData()->data(QLatin1String(kFormato));
    return d.split(' ').value(0) == QByteArray::number(quintptr(Altra));
}

void TListaDefinizione::dragEnterEvent(QDragEnterEvent *e)
{
    if (Accetta(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListaDefinizione::dragMoveEvent(QDragMoveEvent *e)
{
    if (Accetta(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListaDefinizione::dropEvent(QDropEvent *e)
{
    if (!Accetta(e)) {
        e->ignore();
        return;
    }
    // The rows are moved by the form, never by the view.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (Rilascio)
        ProteggiEvento([this] { Rilascio(); });
}

// ---------------------------------------------------------------------------- the form

TXDatabase *DatabaseDefinizione()
{
    // The activities module's database comes first, then the company database of the base module.
    // The result is null when neither module exists, so callers have to check it.
    if (TDMIXCOM *m = DMIXCOM())
        return m->Database();
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

namespace
{

// Links a definition run to the application: moving the tables of an account, checking an export
// type and showing progress.
class TAmbienteForm : public IAmbienteDefinizione
{
  public:
    explicit TAmbienteForm(bool Esportazione) : FEsportazione(Esportazione) {}
    bool SpostaTabelle(const QString &TpVecchio, const QString &Vecchio, const QString &TpNuovo,
                       const QString &Nuovo) override
    {
        // Without the activities module the move is reported as failed instead of being skipped
        // silently.
        TDMIXCOM *m = DMIXCOM();
        return m && m->SpostaTabelle(TpVecchio, Vecchio, TpNuovo, Nuovo);
    }
    bool CheckTipoEsportazione(const QString &IdIva, int FlTipo) override
    {
        // An environment created without export checks answers false before the registries are
        // consulted; a missing registry service gives the same answer.
        if (!FEsportazione)
            return false;
        IServiziRegistri *r = ServiziRegistri();
        return r && r->CheckTipoEsportazione(IdIva, FlTipo);
    }
    void Avanza(int Fatte) override
    {
        Ui().ProgressoAvanza(Fatte);
        // Lets the progress repaint during the run. User events are delivered here too, which is
        // why closeEvent has to refuse a close while InCorso() holds.
        QCoreApplication::processEvents();
    }

  private:
    bool FEsportazione;
};

} // namespace

// Hands out one of two static objects that last as long as the program, so the caller must not
// delete the result. They hold no state besides the export flag and can be shared by several
// forms.
IAmbienteDefinizione &AmbienteFormDefinizione(bool Esportazione)
{
    static TAmbienteForm conLettere(true), senza(false);
    return Esportazione ? static_cast<IAmbienteDefinizione &>(conLettere) : senza;
}

// Starts with the short text and removes it once an icon has really been loaded. An exception
// while loading the picture is swallowed, so a missing image costs the icon and not the form.
QPushButton *PulsanteDefinizione(QWidget *genitore, const char *nome, const QString &testo,
                                 const QString &breve, const char *immagine, int x, int y)
{
    auto *b = new QPushButton(breve, genitore);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(x, y, 32, 26);
    b->setToolTip(testo);
    try {
        NewLook().SetButtonImage(QLatin1String(immagine), b, QColor(Qt::transparent));
        // Without the new look's pictures the button keeps a short text of its own.
        if (!b->icon().isNull())
            b->setText(QString());
    } catch (...) {
    }
    return b;
}

TFDefinizioneProvvB::TFDefinizioneProvvB(QWidget *owner, TFormDefinizione Forma)
    : TFDBChild(owner), FForma(std::move(Forma))
{
    TXDatabase *db = DatabaseDefinizione();

    auto *lbProv = new QLabel(FForma.Provvisori, this);
    lbProv->setGeometry(8, 8, 300, 18);
    lbCodifica = new QLabel(QStringLiteral("(Codifica automatica attiva)"), this);
    lbCodifica->setObjectName(QStringLiteral("lbCodifica"));
    lbCodifica->setGeometry(420, 8, 250, 18);
    lvProvvisori = new TListaDefinizione(this);
    lvProvvisori->setObjectName(FForma.ListaProvvisori);
    lvProvvisori->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Ragione sociale")});
    lvProvvisori->setGeometry(8, 28, 660, 200);
    lvProvvisori->setColumnWidth(0, 110);

    btIncludi = PulsanteDefinizione(this, "btIncludi", QStringLiteral("Aggiungi %1 (F11)").arg(FForma.Conto),
                                    QStringLiteral(">"), "Vari/Successivo", 676, 60);
    btIncludiTutto = PulsanteDefinizione(this, "btIncludiTutto", QStringLiteral("Aggiungi tutti (Shift+F11)"),
                                         QStringLiteral(">>"), "Vari/Ultimo", 676, 92);
    btEscludi = PulsanteDefinizione(this, "btEscludi", QStringLiteral("Annulla %1 (F11)").arg(FForma.Conto),
                                    QStringLiteral("<"), "Vari/Precedente", 676, 296);
    btEscludiTutto = PulsanteDefinizione(this, "btEscludiTutto", QStringLiteral("Annulla tutti  (Shift+F11)"),
                                         QStringLiteral("<<"), "Vari/Primo", 676, 328);

    auto *lbDef = new QLabel(FForma.Definitivi, this);
    lbDef->setGeometry(8, 236, 300, 18);
    lvDefinitivi = new TListaDefinizione(this);
    lvDefinitivi->setObjectName(FForma.ListaDefinitivi);
    lvDefinitivi->setHeaderLabels({QStringLiteral("Nuovo codice"), QStringLiteral("Vecchio codice"),
                                   QStringLiteral("Ragione sociale")});
    lvDefinitivi->setGeometry(8, 256, 660, 220);
    lvDefinitivi->setColumnWidth(0, 110);
    lvDefinitivi->setColumnWidth(1, 110);
    // Each list must know the other before a drag can be accepted; with Altra null, Accetta
    // refuses everything.
    lvProvvisori->Altra = lvDefinitivi;
    lvDefinitivi->Altra = lvProvvisori;
    // A drop on the definitive list includes and one on the provisional list excludes. Both run
    // the button's own handler, which works on the selection of the list the drag came from.
    lvDefinitivi->Rilascio = [this] { btIncludiClick(); };
    lvProvvisori->Rilascio = [this] { btEscludiClick(); };

    connect(btIncludi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btIncludiClick(); }); });
    connect(btIncludiTutto, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { btIncludiTuttoClick(); }); });
    connect(btEscludi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEscludiClick(); }); });
    connect(btEscludiTutto, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { btEscludiTuttoClick(); }); });
    connect(lvProvvisori, &QTreeWidget::itemDoubleClicked, this, [this] {
        ProteggiEvento([this] {
            if (!lvProvvisori->Selezionati().isEmpty())
                btIncludiClick();
        });
    });
    connect(lvDefinitivi, &QTreeWidget::itemDoubleClicked, this,
            [this] { ProteggiEvento([this] { btEscludiClick(); }); });
    // itemChanged also fires for changes made by code, so Mostra and CodiceModificato block the
    // signals while they write.
    connect(lvDefinitivi, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *voce, int colonna) {
        ProteggiEvento([&] { CodiceModificato(voce, colonna); });
    });

    // Only the window's save and cancel reach the form, through a one-field memory table kept in edit.
    tBase = new TXMemTable(this);
    tBase->setObjectName(QStringLiteral("tBase"));
    tBase->SetTableName(FForma.TabellaBase);
    tBase->SetDatabase(db);
    tBase->Open();
    tBase->Edit();
    // Saving runs Definisci(), then Abort() stops the post, so the table stays in edit and the
    // next save passes through here again.
    tBase->BeforePost = [this](TDataSet *) {
        Definisci();
        Abort();
    };
    tBase->BeforeCancel = [this](TDataSet *) {
        // The close is put off until the event loop runs again, so that the aborted cancel has
        // unwound first. Giving the form as context drops the call if the form is destroyed in the
        // meantime.
        QTimer::singleShot(0, this, [this] { close(); });
        Abort();
    };
    DSMain->SetDataSet(tBase);
    DSMain->Tag = -3;

    {
        TXTable tConti;
        tConti.SetDatabase(db);
        tConti.SetTableName(FForma.Tabella);
        // The impossible condition opens the table without reading any account; it is opened just
        // to learn from IsEsterna() whether it is external.
        tConti.XFiltro().Where = QStringLiteral("1 = 2");
        tConti.XFiltro().Active = true;
        tConti.Open();
        const bool esterna = tConti.IsEsterna();
        tConti.Close();
        // Automatic numbering needs the base module, whose configuration dataset is read here;
        // without it codes are not computed.
        FCalcolaCodice =
            DMIBase && NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaIntero, esterna,
                                              DMIBase->DataSet(QStringLiteral("lkConfigurazioni")));
    }
    FChiaveContatore = ChiaveContatoreTabella(FForma.Tabella, QStringLiteral("_CP"));
    // The starting number stays 0 and the counter is not touched unless codes are computed
    // automatically.
    qint64 kCodice = 0;
    if (FCalcolaCodice) {
        TXQuery qTmp;
        qTmp.SetDatabase(db);
        kCodice = TXContatoreConti(&qTmp, FChiaveContatore, true).GetContatoreCodice();
    }
    const QString esiste =
        QStringLiteral("SELECT COUNT(*) FROM ") + FForma.Tabella + QStringLiteral(" WHERE IdConto = ");
    // The lists receive a function that tells whether a code is already in the account table. It
    // keeps its own copy of the query text, but the database is held by pointer and must outlive
    // FListe. Without a database every code counts as free.
    FListe = std::make_unique<TXListeDefinizione>(
        FCalcolaCodice, kCodice,
        [db, esiste](const QString &c) { return db && db->ValoreSQL(esiste + QuotedStrN(c)).toInt() > 0; },
        FForma.Testi);
    ActiveControl = lvProvvisori;
}

void TFDefinizioneProvvB::FormCreate()
{
    TFDBChild::FormCreate();
    OnChildKeyPress = [this](QObject *, int k, Qt::KeyboardModifiers m, bool &c) { Tasto(k, m, c); };
}

// tBase is kept in edit, so its handlers are removed first: a post or cancel during destruction
// would otherwise run Definisci() or schedule a close on a form that is going away.
TFDefinizioneProvvB::~TFDefinizioneProvvB()
{
    tBase->BeforePost = nullptr;
    tBase->BeforeCancel = nullptr;
    DSMain->SetDataSet(nullptr);
}

// Reads the provisional accounts afresh and shows them; closeEvent also uses it to drop the
// choices made so far. Without a database the list is empty and the user gets the same message as
// when no account is found.
void TFDefinizioneProvvB::Carica()
{
    lbCodifica->setVisible(FListe->CalcolaCodice());
    QList<TRigaProvvisoria> righe;
    if (TXDatabase *db = DatabaseDefinizione())
        righe = LeggiProvvisori(db);
    FListe->Carica(righe);
    Mostra(lvProvvisori, -1);
    if (righe.isEmpty())
        Ui().Messaggio(FForma.NessunProvvisorio, TTipoMessaggio::Informazione);
}

// Rebuilds both widgets from FListe, then focuses the given list. A row outside the list, such as
// -1, gives it the focus without selecting anything; a null list leaves the focus where it was.
void TFDefinizioneProvvB::Mostra(TListaDefinizione *fuoco, int riga)
{
    // FMostra makes CodiceModificato ignore changes during the rebuild, in addition to the blocked
    // signals.
    FMostra = true;
    {
        const QSignalBlocker b1(lvProvvisori), b2(lvDefinitivi);
        lvProvvisori->clear();
        lvDefinitivi->clear();
        for (const TRigaProvvisoria &r : FListe->Provvisori())
            lvProvvisori->addTopLevelItem(new QTreeWidgetItem({r.Codice, r.RagioneSociale}));
        for (const TRigaDefinizione &r : FListe->Definitivi()) {
            auto *v = new QTreeWidgetItem({r.NuovoCodice, r.VecchioCodice, r.RagioneSociale});
            // editItem works on editable items alone, so the flag is needed even though the view's
            // own edit triggers are off. It covers all the columns, but ModificaCodice opens
            // column 0.
            v->setFlags(v->flags() | Qt::ItemIsEditable);
            lvDefinitivi->addTopLevelItem(v);
        }
    }
    FMostra = false;
    AggiornaPulsanti();
    if (fuoco) {
        fuoco->setFocus();
        if (riga >= 0 && riga < fuoco->topLevelItemCount()) {
            fuoco->setCurrentItem(fuoco->topLevelItem(riga));
            fuoco->topLevelItem(riga)->setSelected(true);
        }
    }
}

void TFDefinizioneProvvB::AggiornaPulsanti()
{
    // The buttons follow the content of the lists and not the selection, so they need refreshing
    // after a move and not after a click on a row.
    const bool su = !FListe->Provvisori().isEmpty(), giu = !FListe->Definitivi().isEmpty();
    btIncludi->setEnabled(su);
    btIncludiTutto->setEnabled(su);
    btEscludi->setEnabled(giu);
    btEscludiTutto->setEnabled(giu);
}

void TFDefinizioneProvvB::btIncludiClick()
{
    // The selection is read before anything moves, because Mostra deletes the items that carry it.
    // Its first row, or 0 when nothing is selected, is the starting point for choosing the row to
    // select afterwards.
    QList<int> sel = lvProvvisori->Selezionati();
    const int primo = sel.isEmpty() ? 0 : sel.first();
    const QStringList avvisi = FListe->Includi(sel);
    Mostra(lvProvvisori, TXListeDefinizione::RigaDopoSpostamento(primo, int(FListe->Provvisori().size())));
    // Warnings come after the redraw, so the user reads them with the new lists already on screen.
    for (const QString &a : avvisi)
        Ui().Messaggio(a, TTipoMessaggio::Avviso);
}

void TFDefinizioneProvvB::btIncludiTuttoClick()
{
    FListe->IncludiTutti();
    Mostra(lvProvvisori, -1);
}

void TFDefinizioneProvvB::btEscludiClick()
{
    // Mirrors btIncludiClick for the way back; the focus stays in the definitive list so that
    // several rows can be excluded in sequence.
    QList<int> sel = lvDefinitivi->Selezionati();
    const int primo = sel.isEmpty() ? 0 : sel.first();
    FListe->Escludi(sel);
    Mostra(lvDefinitivi, TXListeDefinizione::RigaDopoSpostamento(primo, int(FListe->Definitivi().size())));
}

void TFDefinizioneProvvB::btEscludiTuttoClick()
{
    FListe->EscludiTutti();
    Mostra(lvDefinitivi, -1);
}

// Opens the editor on the new code of the topmost selected row, even when several are selected.
// The typed text comes back through itemChanged to CodiceModificato.
void TFDefinizioneProvvB::ModificaCodice()
{
    const QList<int> sel = lvDefinitivi->Selezionati();
    if (sel.isEmpty())
        return;
    QTreeWidgetItem *v = lvDefinitivi->topLevelItem(sel.first());
    lvDefinitivi->setCurrentItem(v);
    lvDefinitivi->editItem(v, 0);
}

void TFDefinizioneProvvB::CodiceModificato(QTreeWidgetItem *voce, int colonna)
{
    if (FMostra || colonna != 0)
        return;
    const int riga = lvDefinitivi->indexOfTopLevelItem(voce);
    const QString avviso = FListe->ModificaCodice(riga, voce->text(0));
    {
        const QSignalBlocker b(lvDefinitivi);
        // The cell is rewritten with the code FListe now holds, whatever was typed, so widget and
        // list cannot differ. The signals are blocked because setText would call this method
        // again.
        voce->setText(0, FListe->Definitivi().value(riga).NuovoCodice);
    }
    if (avviso.isEmpty())
        return;
    Ui().Messaggio(avviso, TTipoMessaggio::Avviso);
    // After a warning the row is made current and selected again, ready for F2 to reopen the code.
    lvDefinitivi->setFocus();
    lvDefinitivi->setCurrentItem(voce);
    voce->setSelected(true);
}

void TFDefinizioneProvvB::Elabora(TXEsecuzioneDefinizione &Run, const std::function<bool()> &Esegui)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The progress runs up to the number of definitive rows, and the environment's Avanza moves it
    // forward. It is closed and the cursor restored before any message appears. Warnings are shown
    // after a failed run too, following its error.
    Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso.."), int(FListe->Definitivi().size()));
    const bool ok = Esegui();
    Ui().ProgressoFine();
    QApplication::restoreOverrideCursor();
    if (!ok)
        Ui().Messaggio(Run.Errore, TTipoMessaggio::Avviso);
    for (const QString &a : std::as_const(Run.Avvisi))
        Ui().Messaggio(a, TTipoMessaggio::Avviso);
}

// Handles the form's keys and clears Continua for those it uses; other keys go on their way. The
// save key calls Definisci() directly, without passing through tBase.
void TFDefinizioneProvvB::Tasto(int Key, Qt::KeyboardModifiers Shift, bool &Continua)
{
    Continua = true;
    if (ComandoDaTasto(Key, Shift) == ctSalva) {
        Continua = false;
        Definisci();
        return;
    }
    // The code editor is a child of the definitive list, so focus inside it counts as being in
    // that list. Focus anywhere else makes F11 include rows.
    const bool sotto = lvDefinitivi->hasFocus() || lvDefinitivi->isAncestorOf(QApplication::focusWidget());
    if (Key == Qt::Key_F11 && (Shift == Qt::NoModifier || Shift == Qt::ShiftModifier)) {
        // F11 is consumed even when there is no provisional row left to include.
        Continua = false;
        if (sotto)
            Shift == Qt::ShiftModifier ? btEscludiTuttoClick() : btEscludiClick();
        else if (!FListe->Provvisori().isEmpty())
            Shift == Qt::ShiftModifier ? btIncludiTuttoClick() : btIncludiClick();
        return;
    }
    if (Key == Qt::Key_F2 && Shift == Qt::NoModifier && sotto) {
        Continua = false;
        ModificaCodice();
    }
}

bool TFDefinizioneProvvB::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    // The lists' own keys are the form's before any shortcut of the window.
    const Qt::KeyboardModifiers mod =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // These keys are claimed when a list itself is the target, not its editor. The comparison uses
    // mod, which keeps Shift, Ctrl and Alt, so other modifier flags do not get in the way.
    const bool lista = figlio == lvProvvisori || figlio == lvDefinitivi;
    // The code being edited in place keeps Enter and Esc for itself.
    if (figlio != lvDefinitivi && lvDefinitivi->isAncestorOf(figlio) &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape))
        return false;
    if (verifica && lista &&
        ((e->key() == Qt::Key_F11 && (mod == Qt::NoModifier || mod == Qt::ShiftModifier)) ||
         (e->key() == Qt::Key_F2 && mod == Qt::NoModifier)))
        return true;
    return TFDBChild::TastoFiglio(figlio, e, verifica);
}

// A close is refused while a run is in progress or definitive rows are pending. In the second case
// answering yes reloads the lists but leaves the form open; with the definitive list empty, the
// next close goes through.
void TFDefinizioneProvvB::closeEvent(QCloseEvent *e)
{
    if (!IsClosed) {
        bool chiudi = true;
        ProteggiEvento([&] {
            if (InCorso()) {
                Ui().Messaggio(QStringLiteral("Elaborazione in corso. Attendere..."),
                               TTipoMessaggio::Informazione);
                chiudi = false;
            } else if (!FListe->Definitivi().isEmpty()) {
                if (Ui().Domanda(QStringLiteral("Annullo operazione ?"), TTipoMessaggio::Conferma,
                                 puSi | puNo, TRispostaUi::Si) == TRispostaUi::Si)
                    Carica();
                chiudi = false;
            }
        });
        if (!chiudi) {
            e->ignore();
            return;
        }
        // From here cancel and post must behave normally: with the handlers in place, a cancel
        // made by the base class while closing would be aborted and would schedule another close.
        tBase->BeforeCancel = nullptr;
        tBase->BeforePost = nullptr;
    }
    TFDBChild::closeEvent(e);
}
