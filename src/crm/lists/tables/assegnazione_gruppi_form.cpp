/*
 * Lets the user drag members from a list onto a tree of groups, and saves the resulting
 * assignments only on request. InitForm loads Assegnazioni from the company database and fills
 * both trees from it. From then on each drop or removal goes to Assegnazioni first, and the tree
 * changes only if it agrees, so the two stay in step until btEseguiClick writes them. The trees
 * hold no rules: they pass drag events to the form through callbacks. The forms for users and
 * agents differ in their definition, and the agents' one also in its filter, texts and pictures.
 */
#include "crm/lists/tables/assegnazione_gruppi_form.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/module/immagini_crm.h"
#include "data/connection.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/finestra_principale.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QUuid>

namespace
{

// Each node carries its data in these roles, apart from its visible text. The members' list fills
// only rIdMembro and rDsMembro; NodoGU reads all five back from the groups' tree.
enum TRuolo { rIdGruppo = Qt::UserRole, rDsGruppo, rIdMembro, rDsMembro, rTipoNodo };

QIcon Icona(TImmagineCRM i) { return QIcon(QPixmap::fromImage(ImmaginiCRM24().at(i))); }

// Window updates held off while a tree is rebuilt, and given back however the rebuild ends. A
// widget whose parent holds them off already is left alone: disabling it on its own would keep it
// unpainted after the parent gives them back.
class TAggiornamentiSospesi {
public:
    // The previous state is read before anything changes. Under InitForm's guard on the whole
    // form, both trees already report false, so the guards in CaricaUtenti and CaricaGruppi do
    // nothing and the outer one ends the pause.
    explicit TAggiornamentiSospesi(QWidget *w) : FW(w), FPrima(w->updatesEnabled())
    {
        if (FPrima)
            w->setUpdatesEnabled(false);
    }
    ~TAggiornamentiSospesi()
    {
        if (FPrima)
            FW->setUpdatesEnabled(true);
    }
    // A copy would give the updates back twice, the first time too early.
    TAggiornamentiSospesi(const TAggiornamentiSospesi &) = delete;
    TAggiornamentiSospesi &operator=(const TAggiornamentiSospesi &) = delete;

private:
    QWidget *FW;
    bool FPrima;
};

} // namespace

// ---------------------------------------------------------------- the members' list

TListaMembri::TListaMembri(QWidget *parent)
    : QTreeWidget(parent), Marca(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QMimeData *TListaMembri::mimeData(const QList<QTreeWidgetItem *> &voci) const
{
    // Qt returns null when there are no items to describe, hence the fallback below.
    QMimeData *dati = QTreeWidget::mimeData(voci);
    if (!dati)
        dati = new QMimeData;
    // The stamp is created anew for each list, so a drop can tell this list from the same list in
    // another open window.
    dati->setData(QLatin1String(kFormato), Marca);
    return dati;
}

// ---------------------------------------------------------------- the groups' tree

TAlberoGruppi::TAlberoGruppi(QWidget *parent) : QTreeWidget(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Nodes can be dropped on this tree but not dragged out of it or between its groups.
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
}

void TAlberoGruppi::dragEnterEvent(QDragEnterEvent *e)
{
    // Whether the drop can land is told by the move over a node.
    e->acceptProposedAction();
}

void TAlberoGruppi::dragMoveEvent(QDragMoveEvent *e)
{
    // Starts as false, so a missing callback, or one that throws before answering, refuses the
    // drop.
    bool si = false;
    ProteggiEvento([&] { si = DragOver && DragOver(e->source(), e->mimeData(), e->position().toPoint()); });
    if (si)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TAlberoGruppi::dropEvent(QDropEvent *e)
{
    // The check is made again at the drop itself, since DragDrop relies on a target accepted at
    // this very point.
    bool si = false;
    ProteggiEvento([&] { si = DragOver && DragOver(e->source(), e->mimeData(), e->position().toPoint()); });
    if (!si) {
        e->ignore();
        return;
    }
    // Copy and not move: after a move Qt's item view removes the dragged rows from the source,
    // while a member must stay in the list for other groups. The base dropEvent is not called
    // either, so the new node comes only from TVGruUteDragDrop.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    ProteggiEvento([&] {
        if (DragDrop)
            DragDrop(e->position().toPoint());
    });
}

// ---------------------------------------------------------------- the form

TFAssegnazioneGruppi::TFAssegnazioneGruppi(QWidget *owner, const TDefinizioneAssegnazione &definizione)
    : TFDBChildPars(owner), Assegnazioni(definizione)
{
    setWindowTitle(definizione.Titolo);
    TVUtenti = new TListaMembri(this);
    TVUtenti->setObjectName(QStringLiteral("TVUtenti"));
    TVUtenti->setHeaderHidden(true);
    TVUtenti->setRootIsDecorated(false);
    TVUtenti->setIconSize(QSize(24, 24));
    TVUtenti->setGeometry(8, 8, 280, 420);

    TVGruUte = new TAlberoGruppi(this);
    TVGruUte->setObjectName(QStringLiteral("TVGruUte"));
    TVGruUte->setHeaderHidden(true);
    TVGruUte->setIconSize(QSize(24, 24));
    TVGruUte->setGeometry(296, 8, 320, 420);
    TVGruUte->DragOver = [this](QObject *s, const QMimeData *d, const QPoint &p) { return TVGruUteDragOver(s, d, p); };
    TVGruUte->DragDrop = [this](const QPoint &p) { TVGruUteDragDrop(p); };

    pmFunzioni = new QMenu(this);
    pmFunzioni->setObjectName(QStringLiteral("pmFunzioni"));
    // fai is captured by value because the connection outlives this constructor.
    const auto voce = [this](const char *nome, const QString &testo, std::function<void()> fai) {
        auto *a = new QAction(testo, this);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, [fai] { ProteggiEvento(fai); });
        pmFunzioni->addAction(a);
        return a;
    };
    mnuEspandi = voce("mnuEspandi", QStringLiteral("&Espandi Elenco"), [this] { mnuEspandiClick(); });
    mnuCompatta = voce("mnuCompatta", QStringLiteral("&Compatta Elenco"), [this] { mnuCompattaClick(); });
    pmFunzioni->addSeparator();
    mnuCancella = voce("mnuCancella", QStringLiteral("Elimina associazione"), [this] { mnuCancellaClick(); });
    mnuCancella->setShortcut(QKeySequence(Qt::Key_Delete));
    // Limits Delete to the widget that owns the action, so pressing it in the members' list
    // removes nothing.
    mnuCancella->setShortcutContext(Qt::WidgetShortcut);
    // The shortcut works where the user is: on the groups' tree.
    TVGruUte->addAction(mnuCancella);
    TVGruUte->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the point arrives in viewport coordinates, so the viewport must map it.
    connect(TVGruUte, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmFunzioni->popup(TVGruUte->viewport()->mapToGlobal(p)); });

    btEsegui->setText(QStringLiteral("&Salvataggio"));
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    // "&Chiudi" asks first; the base would close at once.
    disconnect(btChiudi, &QPushButton::clicked, this, nullptr);
    // Must follow the disconnect, which drops every clicked connection from this button to the
    // form and would take this one too.
    connect(btChiudi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btChiudiClick(); }); });

    spDimW->move(624, 476);
    // "Salvataggio" with its picture needs more than the base's width.
    btEsegui->resize(100, btEsegui->height());
    // Both buttons are placed back from spDimW, so it must be moved first. With it at 624, 476,
    // btEsegui goes to x 423 and ends at 523, and btChiudi starts at 531, 8 further on, both at y
    // 468.
    btEsegui->move(spDimW->x() - 85 - 100 - 16, spDimW->y() - 8);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 8);
    ActiveControl = TVUtenti;
}

bool TFAssegnazioneGruppi::InitForm()
{
    TXDatabase *db = DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile!"));
    // An empty text means loaded; otherwise it is the reason, shown to the user before the form
    // gives up with false. A missing database is an exception instead.
    const QString perche = Assegnazioni.Carica(*db);
    if (!perche.isEmpty()) {
        Ui().Messaggio(perche, TTipoMessaggio::Informazione);
        return false;
    }
    // Taken only after the message above, so the form still paints while that is open.
    TAggiornamentiSospesi sospesi(this);
    // Filled here and not in the constructor, where the agents' form would not yet have its
    // cbStatoAgenti nor its own MembriVisibili, TestoMembro and IconaMembro in effect.
    CaricaUtenti();
    CaricaGruppi();
    return true;
}

QString TFAssegnazioneGruppi::TestoMembro(const TObjNode &m) const { return m.DsMembro; }

// inGruppo tells a node under a group from a row of the members' list; here only the latter has a
// picture.
QIcon TFAssegnazioneGruppi::IconaMembro(bool inGruppo) const
{
    return inGruppo ? QIcon() : Icona(icUtente);
}

void TFAssegnazioneGruppi::CaricaUtenti()
{
    TAggiornamentiSospesi sospesi(TVUtenti);
    TVUtenti->clear();
    for (const TObjNode &m : MembriVisibili()) {
        auto *v = new QTreeWidgetItem(TVUtenti, {TestoMembro(m)});
        v->setIcon(0, IconaMembro(false));
        // The code and description are stored apart because the row's text may join them;
        // TVGruUteDragDrop reads these roles, not the text.
        v->setData(0, rIdMembro, m.IdMembro);
        v->setData(0, rDsMembro, m.DsMembro);
        v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    // A drop takes the list's current item, so one is set after each rebuild; with an empty list
    // there is none and a drop does nothing.
    if (TVUtenti->topLevelItemCount() > 0)
        TVUtenti->setCurrentItem(TVUtenti->topLevelItem(0));
}

// Used both for loading and after a drop, so the two kinds of node carry the same data. The text
// is the description alone, even for agents, whose list also shows the code.
QTreeWidgetItem *TFAssegnazioneGruppi::AggiungiNodoMembro(QTreeWidgetItem *gruppo, const TObjNodeGU &nodo)
{
    auto *v = new QTreeWidgetItem(gruppo, {nodo.DsMembro});
    v->setIcon(0, IconaMembro(true));
    v->setData(0, rIdGruppo, nodo.IdGruppo);
    v->setData(0, rDsGruppo, nodo.DsGruppo);
    v->setData(0, rIdMembro, nodo.IdMembro);
    v->setData(0, rDsMembro, nodo.DsMembro);
    v->setData(0, rTipoNodo, int(nodo.TipoNodo));
    v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return v;
}

void TFAssegnazioneGruppi::CaricaGruppi()
{
    TAggiornamentiSospesi sospesi(TVGruUte);
    TVGruUte->clear();
    QTreeWidgetItem *ultimo = nullptr;
    for (const TGruppoAssegnazioni &g : Assegnazioni.Gruppi()) {
        ultimo = new QTreeWidgetItem(TVGruUte, {g.Gruppo.DsGruppo});
        ultimo->setIcon(0, Icona(icGruppo));
        ultimo->setData(0, rIdGruppo, g.Gruppo.IdGruppo);
        ultimo->setData(0, rDsGruppo, g.Gruppo.DsGruppo);
        // rIdMembro and rDsMembro are left unset on a group, so NodoGU returns them empty.
        ultimo->setData(0, rTipoNodo, int(tnGruppo));
        ultimo->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
        for (const TObjNodeGU &m : g.Membri)
            AggiungiNodoMembro(ultimo, m);
    }
    // ultimo stays null when there are no groups.
    if (ultimo)
        TVGruUte->setCurrentItem(ultimo);
    TVGruUte->expandAll();
}

// A null item gives a default node, and a role never set reads as an empty text or 0.
TObjNodeGU TFAssegnazioneGruppi::NodoGU(const QTreeWidgetItem *voce)
{
    TObjNodeGU n;
    if (!voce)
        return n;
    n.IdGruppo = voce->data(0, rIdGruppo).toString();
    n.DsGruppo = voce->data(0, rDsGruppo).toString();
    n.IdMembro = voce->data(0, rIdMembro).toString();
    n.DsMembro = voce->data(0, rDsMembro).toString();
    n.TipoNodo = TTipoNodoGU(voce->data(0, rTipoNodo).toInt());
    return n;
}

bool TFAssegnazioneGruppi::TVGruUteDragOver(QObject *sorgente, const QMimeData *dati, const QPoint &punto) const
{
    const QTreeWidgetItem *v = TVGruUte->itemAt(punto);
    // Either proof is enough: the drag's source is this form's list or its viewport, or the data
    // bears this list's stamp. Data without the format reads as empty and cannot match, since
    // Marca is never empty.
    const bool dallaLista = (sorgente && (sorgente == TVUtenti || sorgente == TVUtenti->viewport())) ||
                            (dati && dati->data(QLatin1String(TListaMembri::kFormato)) == TVUtenti->Marca);
    if (!v)
        return false;
    // Empty space was refused above, so the rule is asked only about a real node.
    const TObjNodeGU n = NodoGU(v);
    return TAssegnazioniGruppi::RilascioAccettato(dallaLista, &n);
}

void TFAssegnazioneGruppi::TVGruUteDragDrop(const QPoint &punto)
{
    QTreeWidgetItem *bersaglio = TVGruUte->itemAt(punto);
    // The member comes from the list's current item and not from the dropped data, as pressing a
    // row to drag it makes it current.
    const QTreeWidgetItem *scelto = TVUtenti->currentItem();
    if (!bersaglio || !scelto)
        return;
    const TObjNodeGU gruppo = NodoGU(bersaglio);
    const TObjNode membro{scelto->data(0, rIdMembro).toString(), scelto->data(0, rDsMembro).toString()};
    // Assegnazioni decides before the tree is touched: an ignored drop ends silently, a duplicate
    // shows the definition's message, and only an added member gets a node.
    switch (Assegnazioni.Aggiungi(gruppo.IdGruppo, membro)) {
    case TAssegnazioniGruppi::TEsitoAggiunta::Ignorato:
        return;
    case TAssegnazioniGruppi::TEsitoAggiunta::Duplicato:
        Ui().Messaggio(Assegnazioni.Definizione().MsgDuplicato, TTipoMessaggio::Informazione);
        return;
    case TAssegnazioniGruppi::TEsitoAggiunta::Aggiunto:
        break;
    }
    // Starts from the group's data to keep its code and description, then lays the member over it.
    // TipoNodo must be replaced too, or the new node would pass for a group: G1 and member A7 give
    // IdGruppo G1, IdMembro A7 and the definition's member kind.
    TObjNodeGU nodo = gruppo;
    nodo.IdMembro = membro.IdMembro;
    nodo.DsMembro = membro.DsMembro;
    nodo.TipoNodo = Assegnazioni.Definizione().TipoMembro;
    AggiungiNodoMembro(bersaglio, nodo);
    bersaglio->setExpanded(true);
}

void TFAssegnazioneGruppi::mnuEspandiClick() { TVGruUte->expandAll(); }

void TFAssegnazioneGruppi::mnuCompattaClick() { TVGruUte->collapseAll(); }

void TFAssegnazioneGruppi::mnuCancellaClick()
{
    QTreeWidgetItem *v = TVGruUte->currentItem();
    if (!v)
        return;
    // The node goes only if Assegnazioni removed the association; deleting the item also takes it
    // out of the tree. The database is not touched until the save.
    if (Assegnazioni.Rimuovi(NodoGU(v)))
        delete v;
}

void TFAssegnazioneGruppi::Chiudi()
{
    // When the form sits in a subwindow, that window is closed, otherwise the form itself. No
    // question is asked here, as both callers have already asked theirs.
    if (TXSottoFinestra *s = SottoFinestraForm(this))
        s->close();
    else
        close();
}

void TFAssegnazioneGruppi::btEseguiClick()
{
    if (Ui().Domanda(Assegnazioni.Definizione().MsgConferma, TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::Si) != TRispostaUi::Si)
        return;
    TXDatabase *db = DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
    try {
        // Checked inside the try, so a missing database is reported like a failed save and leaves
        // the form open.
        if (!db)
            throw EXError(QStringLiteral("Database della ditta non disponibile!"));
        Assegnazioni.Salva(*db);
    } catch (const std::exception &e) {
        // The assignments arranged stay on screen, so that the user can save them again.
        Ui().Messaggio(TestoEccezione(e), TTipoMessaggio::Informazione);
        return;
    }
    // Reached only when Salva has not thrown.
    Chiudi();
}

void TFAssegnazioneGruppi::btChiudiClick()
{
    // Asked at each press, whether or not anything was changed; any answer but yes keeps the form
    // open.
    if (Ui().Domanda(QStringLiteral("Confermi abbandono modifiche ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::Si) != TRispostaUi::Si)
        return;
    Chiudi();
}

// ---------------------------------------------------------------- users and agents

Tfwlra0039f::Tfwlra0039f(QWidget *owner) : TFAssegnazioneGruppi(owner, DefinizioneUtentiGruppi())
{
}

Tfwlra0009f::Tfwlra0009f(QWidget *owner) : TFAssegnazioneGruppi(owner, DefinizioneAgentiGruppi())
{
    cbStatoAgenti = new QComboBox(this);
    cbStatoAgenti->setObjectName(QStringLiteral("cbStatoAgenti"));
    // The order must match the stati array in MembriVisibili, which is read by index.
    cbStatoAgenti->addItems({QStringLiteral("Attivi"), QStringLiteral("Non Attivi"), QStringLiteral("Tutti")});
    cbStatoAgenti->setCurrentIndex(0);
    cbStatoAgenti->setGeometry(8, 436, 160, 24);
    // Connected last, because filling the combo box already changes its index and would rebuild
    // the list before InitForm has loaded the members.
    connect(cbStatoAgenti, &QComboBox::currentIndexChanged, this, [this] { ProteggiEvento([this] { cbStatoAgentiSelect(); }); });
}

QList<TObjNode> Tfwlra0009f::MembriVisibili() const
{
    static const TStatoAgenti stati[] = {TStatoAgenti::Attivi, TStatoAgenti::NonAttivi, TStatoAgenti::Tutti};
    const int i = cbStatoAgenti->currentIndex();
    // Index 1 gives NonAttivi; no selection, which is -1, shows all the agents.
    return Assegnazioni.MembriFiltrati(i >= 0 && i < 3 ? stati[i] : TStatoAgenti::Tutti);
}

// Code 07 with description North shows as "07 - North".
QString Tfwlra0009f::TestoMembro(const TObjNode &m) const { return m.IdMembro + QStringLiteral(" - ") + m.DsMembro; }

QIcon Tfwlra0009f::IconaMembro(bool) const { return Icona(icAgente); }

void Tfwlra0009f::cbStatoAgentiSelect()
{
    TAggiornamentiSospesi sospesi(this);
    // Only the list is rebuilt, so assignments arranged but not yet saved survive a change of
    // filter.
    CaricaUtenti();
}
