/*
 * Shows the program's menu model as a window with two trees, the full menu and the favourites, and
 * also copies the model into a standard menu bar. Tree nodes carry a pointer to their menu item;
 * the current node decides whether the run button is enabled, and running it hands the item's
 * command to ProcSceltaMenu. Bar actions reach the same hook through their object names, looked up
 * in ListaVociMenu. TipoMenu tells which tree is in use, FUpdating silences selection changes
 * during a reload, and AutoClose lets the window close itself where a close by the user would be
 * refused.
 */
#include "shell/menu/kmenu.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "shell/menu/modello_menu.h"
#include "shell/menu/preferiti_dlg.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida.h"
#include "ui/controls/scala.h"
#include "ui/forms/finestra_principale.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

// Reset by the destructor when the window it points to is destroyed.
TKMenu *KMenu = nullptr;

namespace {
constexpr int RuoloVoce = Qt::UserRole;
constexpr int RuoloImmagine = Qt::UserRole + 1;
// Marks the bar actions inserted by InitStandardMenu, so that PulisciStandardMenu can tell them
// from the bar's other entries.
constexpr int TagVoceMenu = -9999;
const char *const ProprietaTag = "Tag";

// A tree node of a menu item. The item and the image are kept in the node and answered through
// data(): twenty thousand nodes are filled in one load, and only the text is stored the usual way.
class TNodoMenu : public QTreeWidgetItem {
public:
    TNodoMenu(TXMenuItem *voce, int immagine)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), FVoce(voce), FImmagine(immagine)
    {
        setText(0, voce->Description());
    }
    QVariant data(int colonna, int ruolo) const override
    {
        if (colonna == 0) {
            switch (ruolo) {
            case Qt::DecorationRole:
                // An open folder shows itself open.
                return TKMenu::Immagine(FImmagine == 0 && isExpanded() ? 1 : FImmagine);
            case RuoloVoce:
                // The pointer travels as an integer and VoceNodo turns it back. The node does not
                // own the item, so the trees must be reloaded before the model frees items they
                // still show.
                return QVariant::fromValue(quintptr(FVoce));
            case RuoloImmagine:
                return FImmagine;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(colonna, ruolo);
    }

private:
    TXMenuItem *FVoce;
    int FImmagine;
};

QTreeWidget *NuovoAlbero(QWidget *parent, const char *nome)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(QString::fromLatin1(nome));
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setIndentation(19);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setIconSize(QSize(16, 18));
    // Spares the view from measuring each row, which counts with thousands of nodes.
    t->setUniformRowHeights(true);
    // Makes the tree emit customContextMenuRequested, to which the constructor ties the popup
    // menus.
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    return t;
}

QPushButton *Pulsante(QWidget *parent, const char *nome, const QString &testo, const QString &hint)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// The keypad flag is masked out, so Enter on the numeric pad matches, while Ctrl+Return or
// Shift+F1 do not.
bool Tasto(const QKeyEvent *k, Qt::Key tasto)
{
    return k->key() == tasto && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The room the window manager's frame takes around a window: the window's own once it has been
// shown, else its owner's (same manager, same decorations); none without a manager.
QMargins Cornice(const QWidget *w)
{
    const auto margini = [](const QWidget *x) {
        const QRect f = x->frameGeometry(), g = x->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    QMargins m = w->isVisible() ? margini(w) : QMargins();
    if (m.isNull() && w->parentWidget() && w->parentWidget()->window()->isVisible())
        m = margini(w->parentWidget()->window());
    return m;
}

// The window, frame included, 5 pixels inside the area: its title bar never covers what lies above
// the area (the main window's button bar).
void Colloca(QWidget *w, const QRect &area, int larghezza)
{
    // setGeometry takes the rectangle without the frame, hence the subtraction. An area of
    // 1000x700 at 0,0 with width 495 gives 495x690 at 5,5; with a frame of 4 pixels and 30 on top,
    // the inside becomes 487x656 at 9,35.
    w->setGeometry(QRect(area.left() + 5, area.top() + 5, larghezza, area.height() - 10).marginsRemoved(Cornice(w)));
}

}  // namespace

QIcon TKMenu::Immagine(int indice)
{
    // Loaded once, at the first call, and shared afterwards; it needs the application object, as
    // pixmaps do. The number is padded to two digits, so the names run from Menu00.png to
    // Menu07.png.
    static const std::vector<QIcon> immagini = [] {
        std::vector<QIcon> v;
        for (int i = 0; i < 8; ++i)
            v.emplace_back(QPixmap(QStringLiteral(":/kp7/menu/Menu%1.png").arg(i, 2, 10, QLatin1Char('0'))));
        // A folder shows itself open while it is selected.
        v[0].addPixmap(QPixmap(QStringLiteral(":/kp7/menu/Menu01.png")), QIcon::Selected);
        return v;
    }();
    // An index outside 0 to 7, such as the -1 of a missing node, gives an empty icon.
    return indice >= 0 && indice < int(immagini.size()) ? immagini[std::size_t(indice)] : QIcon();
}

// A null menu means the global XMenu. Both trees are built here and stay for the window's life;
// Visualizza only switches which one is seen.
TKMenu::TKMenu(QWidget *owner, TXMenu *menu) : QWidget(owner, Qt::Tool), FXMenu(menu ? menu : &XMenu)
{
    setObjectName(QStringLiteral("KMenu"));
    setWindowTitle(QStringLiteral("Menù principale"));
    resize(292, 400);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    FCompleto = new QWidget(this);
    FCompleto->setObjectName(QStringLiteral("Completo"));
    auto *lc = new QVBoxLayout(FCompleto);
    lc->setContentsMargins(0, 0, 0, 0);
    FMenu = NuovoAlbero(FCompleto, "Menu");
    lc->addWidget(FMenu);
    FPersonalizzato = new QWidget(this);
    FPersonalizzato->setObjectName(QStringLiteral("Personalizzato"));
    auto *lp = new QVBoxLayout(FPersonalizzato);
    lp->setContentsMargins(0, 0, 0, 0);
    FMenuP = NuovoAlbero(FPersonalizzato, "MenuP");
    lp->addWidget(FMenuP);
    l->addWidget(FCompleto, 1);
    // Both containers have the same stretch, but one is hidden at a time, so the visible one fills
    // the room above the buttons.
    l->addWidget(FPersonalizzato, 1);
    FPersonalizzato->hide();

    auto *pulsanti = new QWidget(this);
    pulsanti->setObjectName(QStringLiteral("ContainerButtons"));
    auto *lb = new QHBoxLayout(pulsanti);
    lb->setContentsMargins(4, 4, 4, 4);
    FbtnTrova = Pulsante(pulsanti, "btnTrova", QStringLiteral("&Trova"), QStringLiteral("Trova voce di menù"));
    lb->addWidget(FbtnTrova);
    lb->addStretch();
    auto *destra = new QWidget(pulsanti);
    destra->setObjectName(QStringLiteral("ButtonsRight"));
    auto *ld = new QHBoxLayout(destra);
    ld->setContentsMargins(0, 0, 0, 0);
    FbtnEsegui = Pulsante(destra, "btnEsegui", QStringLiteral("&Esegui"), QStringLiteral("Esegue la voce di menù"));
    FbtnChiudi = Pulsante(destra, "btnChiudi", QStringLiteral("&Chiudi"), QStringLiteral("Chiude il menù"));
    FbtnEsegui->setDefault(true);
    ld->addWidget(FbtnEsegui);
    ld->addWidget(FbtnChiudi);
    lb->addWidget(destra);
    l->addWidget(pulsanti);

    FmnuTrova = new QAction(QStringLiteral("Trova"), this);
    FmnuTrova->setObjectName(QStringLiteral("mnuTrova"));
    FmnuTrova->setShortcut(QKeySequence(Qt::Key_F3));
    FmnuTrova->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once the action belongs to a widget. Visualizza disables the action
    // with the favourites, which turns F3 off as well.
    addAction(FmnuTrova);

    FPopupMNU = new QMenu(this);
    FPopupMNU->setObjectName(QStringLiteral("PopupMNU"));
    FmnuChiudiTutto = FPopupMNU->addAction(QStringLiteral("Chiudi tutto"));
    FmnuChiudiTutto->setObjectName(QStringLiteral("mnuChiudiTutto"));
    FmnuChiudiTutto->setStatusTip(QStringLiteral("Chiude tutte le voci del menù"));
    FPopupMNU->addSeparator();
    FmnuAggiungi = FPopupMNU->addAction(QStringLiteral("Aggiungi a preferiti"));
    FmnuAggiungi->setObjectName(QStringLiteral("mnuAggiungi"));
    FmnuAggiungi->setStatusTip(QStringLiteral("Aggiunge la voce selezionata alle scelte rapide"));
    FPopupMNUP = new QMenu(this);
    FPopupMNUP->setObjectName(QStringLiteral("PopupMNUP"));
    FmnuOrganizzaPreferiti = FPopupMNUP->addAction(QStringLiteral("Organizza preferiti..."));
    FmnuOrganizzaPreferiti->setObjectName(QStringLiteral("mnuOrganizzaPreferiti"));

    FFindDialog = new QDialog(this);
    FFindDialog->setObjectName(QStringLiteral("FindDialog"));
    FFindDialog->setWindowTitle(QStringLiteral("Trova"));
    auto *lf = new QHBoxLayout(FFindDialog);
    auto *etichetta = new QLabel(QStringLiteral("&Trova:"), FFindDialog);
    lf->addWidget(etichetta);
    FFindText = new QLineEdit(FFindDialog);
    FFindText->setObjectName(QStringLiteral("FindText"));
    etichetta->setBuddy(FFindText);
    lf->addWidget(FFindText, 1);
    auto *successivo = new QPushButton(QStringLiteral("Trova &successivo"), FFindDialog);
    successivo->setObjectName(QStringLiteral("FindNext"));
    successivo->setDefault(true);
    lf->addWidget(successivo);

    // Wraps a slot body in ProteggiEvento. EseguiScelta, for one, can throw, and Qt does not
    // support exceptions that leave a slot.
    auto protetto = [](auto f) { return [f] { ProteggiEvento(f); }; };
    connect(FbtnTrova, &QPushButton::clicked, this, protetto([this] { Trova(); }));
    connect(FmnuTrova, &QAction::triggered, this, protetto([this] { Trova(); }));
    connect(FbtnEsegui, &QPushButton::clicked, this, protetto([this] { EseguiScelta(); }));
    // The button is passed as the sender because ChiudiMenu treats a close asked by the user
    // differently from the one made before a choice runs. Escape passes the same button.
    connect(FbtnChiudi, &QPushButton::clicked, this, protetto([this] { ChiudiMenu(FbtnChiudi); }));
    connect(successivo, &QPushButton::clicked, this, protetto([this] { FindDialogFind(FFindText->text()); }));
    connect(FmnuChiudiTutto, &QAction::triggered, this, protetto([this] { mnuChiudiTuttoClick(); }));
    connect(FmnuAggiungi, &QAction::triggered, this, protetto([this] { mnuAggiungiClick(); }));
    connect(FmnuOrganizzaPreferiti, &QAction::triggered, this, protetto([this] { mnuOrganizzaPreferitiClick(); }));
    for (QTreeWidget *t : {FMenu, FMenuP}) {
        // Also emitted while a tree is being cleared, which is why MenuChange checks FUpdating.
        connect(t, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem *nodo) { ProteggiEvento([&] { MenuChange(nodo); }); });
        connect(t, &QTreeWidget::itemDoubleClicked, this, protetto([this] { EseguiScelta(); }));
        connect(t, &QWidget::customContextMenuRequested, this, [this, t](const QPoint &p) {
            ProteggiEvento([&] {
                // The state of "Aggiungi a preferiti" is refreshed just before the menu opens. The
                // position arrives in viewport coordinates, so the viewport must map it.
                PopupMNUPopup();
                (t == FMenu ? FPopupMNU : FPopupMNUP)->popup(t->viewport()->mapToGlobal(p));
            });
        });
    }

    ScalaForm(this);
    setMinimumSize(295, 250);
}

TKMenu::~TKMenu()
{
    // Compared first, so that destroying one window does not clear a pointer to another.
    if (KMenu == this)
        KMenu = nullptr;
}

TXMenuItem *TKMenu::VoceNodo(const QTreeWidgetItem *nodo)
{
    return nodo ? reinterpret_cast<TXMenuItem *>(nodo->data(0, RuoloVoce).value<quintptr>()) : nullptr;
}

int TKMenu::ImmagineNodo(const QTreeWidgetItem *nodo)
{
    return nodo ? nodo->data(0, RuoloImmagine).toInt() : -1;
}

// ---------------------------------------------------------------------------------------------
// The trees

void TKMenu::AggiornaMenu()
{
    // Both trees hold pointers into the same model, so they are reloaded together.
    CaricaMenu();
    CaricaPreferiti();
}

// Adds the item and, for a folder, its content recursively. A hidden item drops its whole subtree.
// Nodes are linked while still outside the tree, and only those without a parent go into radici.
void TKMenu::AggiungiNodo(QTreeWidgetItem *padre, TXMenuItem *voce, QList<QTreeWidgetItem *> &radici)
{
    if (voce->IsSeparator() || !voce->IsVisible())
        return;
    // Image 0 is kept for folders, so the other items move up by one: an ImageIndex of 2 shows
    // Menu03.png.
    auto *nodo = new TNodoMenu(voce, voce->IsFolder() ? 0 : voce->ImageIndex() + 1);
    if (padre)
        padre->addChild(nodo);
    else
        radici.append(nodo);
    if (voce->IsFolder())
        for (TXMenuItem *figlio : voce->Items())
            AggiungiNodo(nodo, figlio, radici);
}

void TKMenu::CaricaMenu()
{
    // Clearing and filling can change the current item; the flag holds back MenuChange, which is
    // then called once at the end, when the nodes are complete.
    FUpdating = true;
    FMenu->setUpdatesEnabled(false);
    FMenu->clear();
    QList<QTreeWidgetItem *> radici;
    // The favourites folder is left out here because CaricaPreferiti shows it in the other tree.
    for (TXMenuItem *voce : FXMenu->Items())
        if (voce->ID() != TXMenu::IdPreferiti)
            AggiungiNodo(nullptr, voce, radici);
    // One insertion for the whole forest, instead of one view update for each node.
    FMenu->addTopLevelItems(radici);
    FMenu->setUpdatesEnabled(true);
    FUpdating = false;
    MenuChange(FMenu->currentItem());
}

void TKMenu::CaricaPreferiti()
{
    FUpdating = true;
    FMenuP->setUpdatesEnabled(false);
    FMenuP->clear();
    // Without a favourites folder the tree stays empty, and Visualizza then falls back to the full
    // menu.
    if (TXMenuItem *cartella = FXMenu->FavoritesItem()) {
        QList<QTreeWidgetItem *> nodi;
        for (TXMenuItem *voce : cartella->Items()) {
            nodi.append(new TNodoMenu(voce, IndiceImmagine(voce->CommandType())));
        }
        FMenuP->addTopLevelItems(nodi);
    }
    FMenuP->setUpdatesEnabled(true);
    FUpdating = false;
    MenuChange(FMenuP->currentItem());
}

void TKMenu::MenuChange(QTreeWidgetItem *nodo)
{
    if (FUpdating)
        return;
    FbtnChiudi->setEnabled(true);
    // Only a node without children whose image is not ImmagineNonEseguibile can be run; no current
    // node disables the button. Return and Enter rely on this state too.
    FbtnEsegui->setEnabled(nodo && nodo->childCount() == 0 && ImmagineNodo(nodo) != ImmagineNonEseguibile);
    const TXMenuItem *voce = VoceNodo(nodo);
    const QString hint = voce ? voce->Hint() : QString();
    FMenu->setToolTip(hint);
    FMenuP->setToolTip(hint);
}

QTreeWidget *TKMenu::AlberoCorrente() const { return TipoMenu == 1 ? FMenuP : FMenu; }

// ---------------------------------------------------------------------------------------------
// Showing, running, closing

void TKMenu::Visualizza(int tipo, const QRect &area, bool ridimensiona)
{
    TipoMenu = tipo;
    // Empty favourites have nothing to show, so the request becomes one for the full menu.
    if (TipoMenu == 1 && FMenuP->topLevelItemCount() == 0)
        TipoMenu = 0;
    const bool menu = TipoMenu == 0;
    FCompleto->setVisible(menu);
    FCompleto->setEnabled(menu);
    FbtnTrova->setVisible(menu);
    FbtnTrova->setEnabled(menu);
    // Hiding the button would not stop F3: the action must be disabled too.
    FmnuTrova->setVisible(menu);
    FmnuTrova->setEnabled(menu);
    FPersonalizzato->setVisible(TipoMenu == 1);
    FPersonalizzato->setEnabled(TipoMenu == 1);
    setWindowTitle(menu ? QStringLiteral("Menù") : QStringLiteral("Preferiti"));
    if (ridimensiona) {
        MinDimensioni = area;
        // A window already visible keeps its place. The width is half the area, capped: where
        // ScalaValore(400) gives 400, an area 1200 wide gives 595, cut to 400, and one 700 wide
        // gives 345.
        if (!isVisible())
            Colloca(this, area, qMin((area.width() - 10) / 2, ScalaValore(400)));
    }
    MenuChange(AlberoCorrente()->currentItem());
    AutoClose = false;
    show();
    raise();
    AlberoCorrente()->setFocus();
}

void TKMenu::ImpostaBounds(const QRect &area)
{
    // Unlike Visualizza, this moves the window even while it is visible and does not cap its
    // width: an area 1200 wide gives 595.
    MinDimensioni = area;
    Colloca(this, area, (area.width() - 10) / 2);
}

// True only when a main window with an MDI area exists and no form is in it. Without a main window
// the answer is false, so the menu can be closed freely.
bool TKMenu::MdiSenzaFigli() const
{
    const IFinestraPrincipale *f = FinestraPrincipale();
    return f && f->AreaMDI() && f->AreaMDI()->subWindowList().isEmpty();
}

// Takes the command of the current node, closes the window and hands the command over. Nothing
// happens when the command is empty or, in the full menu, when the node cannot be run; the double
// click arrives here without passing through the button's state.
void TKMenu::EseguiScelta()
{
    QString comando;
    if (TipoMenu == 1) {
        if (const TXMenuItem *voce = VoceNodo(FMenuP->currentItem()))
            comando = voce->Command();
    } else {
        const QTreeWidgetItem *nodo = FMenu->currentItem();
        if (nodo && nodo->childCount() == 0 && ImmagineNodo(nodo) != ImmagineNonEseguibile)
            if (const TXMenuItem *voce = VoceNodo(nodo))
                comando = voce->Command();
    }
    if (comando.isEmpty())
        return;
    // With the flag up closeEvent accepts even when no form is open, and the null sender keeps
    // ChiudiMenu from closing the main window. The flag drops at once, so later closes are checked
    // again.
    AutoClose = true;
    ChiudiMenu(nullptr);
    AutoClose = false;
    // The window is the home while no form is open: it comes back however the choice ended.
    struct Ritorno {
        // The destructor also runs when the hook is missing or the choice throws. If the choice
        // opened a form in the MDI area, MdiSenzaFigli is false and the menu stays closed. The
        // menu object must outlive the choice.
        TKMenu *m;
        ~Ritorno()
        {
            if (m->MdiSenzaFigli())
                m->show();
        }
    } ritorno{this};
    if (!ProcSceltaMenu)
        throw EXError(QStringLiteral("Evento 'OnSceltaMenu' non assegnato!"));
    // The first four characters of the command go as the module, the whole command as the choice:
    // "ABCD12" is passed as "ABCD" and "ABCD12".
    ProcSceltaMenu(comando.left(4), comando);
}

void TKMenu::ChiudiMenu(QObject *sender)
{
    // With no form open, the close button and Escape close the main window instead of the menu.
    // MdiSenzaFigli has already established that the main window and its area exist.
    if (sender == FbtnChiudi && MdiSenzaFigli()) {
        FinestraPrincipale()->AreaMDI()->window()->close();
        return;
    }
    close();
}

void TKMenu::closeEvent(QCloseEvent *e)
{
    // Refuses a close from the window frame while no form is open, since the menu would leave the
    // main window empty.
    if (!AutoClose && MdiSenzaFigli())
        e->ignore();
    else
        e->accept();
}

void TKMenu::showEvent(QShowEvent *e)
{
    // Visualizza sets the focus itself; this covers the plain show() made when a choice ends.
    QWidget::showEvent(e);
    AlberoCorrente()->setFocus();
}

bool TKMenu::event(QEvent *e)
{
    // Accepting the override makes Qt deliver the key as an ordinary key press, which
    // keyPressEvent handles, instead of firing a shortcut bound to it elsewhere. F1 is claimed
    // only when there is a topic to show.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if ((Tasto(k, Qt::Key_F1) && !TopicHelp().isEmpty()) || Tasto(k, Qt::Key_Escape) ||
            Tasto(k, Qt::Key_Return) || Tasto(k, Qt::Key_Enter)) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void TKMenu::keyPressEvent(QKeyEvent *e)
{
    ProteggiEvento([&] {
        if (Tasto(e, Qt::Key_F1) && !TopicHelp().isEmpty()) {
            MostraHelp(TopicHelp());
        } else if (Tasto(e, Qt::Key_Return) || Tasto(e, Qt::Key_Enter)) {
            if (FbtnEsegui->isEnabled())
                EseguiScelta();
        } else if (Tasto(e, Qt::Key_Escape)) {
            ChiudiMenu(FbtnChiudi);
        } else {
            // A key event arrives accepted, so a key not handled here must be refused explicitly.
            e->ignore();
        }
    });
}

QString TKMenu::TopicHelp() const
{
    // Favourites answer with their command. In the full menu a node that can be run does the same,
    // while the others give "index_" and their ID, so an ID of "12" gives "index_12". An empty
    // result leaves F1 unhandled.
    if (TipoMenu == 1) {
        const TXMenuItem *voce = VoceNodo(FMenuP->currentItem());
        return voce ? voce->Command() : QString();
    }
    const QTreeWidgetItem *nodo = FMenu->currentItem();
    const TXMenuItem *voce = VoceNodo(nodo);
    if (!voce)
        return QString();
    if (nodo->childCount() == 0 && ImmagineNodo(nodo) != ImmagineNonEseguibile)
        return voce->Command();
    return QStringLiteral("index_") + voce->ID();
}

// ---------------------------------------------------------------------------------------------
// Find and popups

void TKMenu::Trova()
{
    // Shown without blocking, so the dialog stays open and the search can be repeated from the
    // node just found.
    FFindDialog->show();
    FFindDialog->raise();
    FFindText->setFocus();
}

void TKMenu::FindDialogFind(const QString &testo)
{
    // The two lists run in parallel over the whole tree, closed folders included, so the index
    // returned by TrovaDidascalia leads back to its node. The current node's position goes along
    // as the reference, or -1 when there is none.
    QList<QTreeWidgetItem *> nodi;
    QStringList didascalie;
    int selezionato = -1;
    for (QTreeWidgetItemIterator it(FMenu); *it; ++it) {
        if (*it == FMenu->currentItem())
            selezionato = int(nodi.size());
        nodi.append(*it);
        didascalie.append((*it)->text(0));
    }
    const int trovato = TrovaDidascalia(didascalie, selezionato, testo);
    if (trovato < 0) {
        Ui().Messaggio(QStringLiteral("Impossibile trovare il valore specificato!"), TTipoMessaggio::Informazione);
        return;
    }
    QTreeWidgetItem *nodo = nodi[trovato];
    // Opens the folders above the match before it becomes current; the selection change then
    // updates the run button through MenuChange.
    for (QTreeWidgetItem *p = nodo->parent(); p; p = p->parent())
        p->setExpanded(true);
    FMenu->setCurrentItem(nodo);
    FMenu->scrollToItem(nodo);
}

void TKMenu::PopupMNUPopup()
{
    const TXMenuItem *voce = VoceNodo(FMenu->currentItem());
    // Only commands not yet among the favourites can be added; with no current node the entry is
    // disabled.
    FmnuAggiungi->setEnabled(voce && voce->IsCommand() && !FXMenu->ContainsFavorite(voce));
}

void TKMenu::mnuAggiungiClick()
{
    const TXMenuItem *voce = VoceNodo(FMenu->currentItem());
    // Checked again because the action's state is refreshed only when a popup opens.
    if (!voce || !voce->IsCommand() || FXMenu->ContainsFavorite(voce))
        return;
    FXMenu->AddToFavorites(voce);
    CaricaPreferiti();
    // Optional callback, called once the favourites tree already shows the new entry.
    if (OnAfterSceltaRapida)
        OnAfterSceltaRapida();
}

void TKMenu::mnuChiudiTuttoClick()
{
    FMenu->collapseAll();
    if (QTreeWidgetItem *primo = FMenu->topLevelItem(0)) {
        FMenu->setCurrentItem(primo);
        FMenu->scrollToTop();
    }
    // Called directly because setCurrentItem emits nothing when the first node was already
    // current.
    MenuChange(FMenu->currentItem());
}

void TKMenu::mnuOrganizzaPreferitiClick()
{
    // A false answer leaves tree and callback alone.
    if (!TOrganizeFavoritesForm::ShowDialog(FXMenu))
        return;
    CaricaPreferiti();
    // With the last favourite gone the window turns to the full menu. The empty rectangle is not
    // used, since the last argument leaves the bounds alone.
    if (FMenuP->topLevelItemCount() > 0)
        MenuChange(FMenuP->currentItem());
    else
        Visualizza(0, QRect(), false);
    if (OnAfterSceltaRapida)
        OnAfterSceltaRapida();
}

// ---------------------------------------------------------------------------------------------
// The standard menu bar

void TKMenu::PulisciStandardMenu(QMenuBar *barra, int posizione)
{
    // Each removal moves the next action into the same position, so the list is read again every
    // time. With posizione 1 and a bar of File, two marked entries and Help, both marked ones go
    // and the loop stops at Help.
    for (;;) {
        const QList<QAction *> azioni = barra->actions();
        if (posizione < 0 || posizione >= azioni.size())
            break;
        QAction *a = azioni[posizione];
        if (a->property(ProprietaTag).toInt() != TagVoceMenu)
            break;
        barra->removeAction(a);
        // A submenu owns its menu action, so deleting the menu frees both; other actions are
        // deleted only when the bar is their parent.
        if (QMenu *m = a->menu())
            delete m;
        else if (a->parent() == barra)
            delete a;
    }
    // The names belonged to the actions just removed, and InitStandardMenu numbers again from 0.
    ListaVociMenu.Svuota();
}

// Sets up one action for a bar entry or a submenu entry. The counter is passed by reference
// through the whole recursion, so numbering continues from one submenu to the next.
void TKMenu::ImpostaVoce(QAction *azione, TXMenuItem *voce, int &numero)
{
    // A separator line draws as a line: its "-" is no caption.
    if (voce->IsSeparator())
        azione->setSeparator(true);
    else
        azione->setText(voce->Description());
    // Command types starting with X, in either case, are shown but cannot be chosen.
    if (voce->CommandType().startsWith(QLatin1Char('X'), Qt::CaseInsensitive))
        azione->setEnabled(false);
    // Commands starting with "[" get no name and use up no number. For the others, the name is the
    // key by which EseguiSceltaMNUStandard finds the command again.
    if (!voce->Command().startsWith(QLatin1Char('['))) {
        azione->setObjectName(ListaVociMenu.NomeVoce(numero, voce->Command()));
        ++numero;
    }
    azione->setStatusTip(voce->Hint());
    azione->setToolTip(voce->Hint());
    if (!voce->Command().isEmpty())
        connect(azione, &QAction::triggered, this,
                [this, azione] { ProteggiEvento([&] { EseguiSceltaMNUStandard(azione); }); });
}

void TKMenu::CaricaSottoMenu(QMenu *menu, TXMenuItem *cartella, int &numero)
{
    // Undoes what ImpostaVoce did to the folder's own action: a folder opens its submenu and runs
    // no command, and a disabled one would make its whole content unreachable.
    menu->menuAction()->disconnect(this);
    menu->menuAction()->setEnabled(true);
    for (TXMenuItem *figlio : cartella->Items()) {
        if (!figlio->IsVisible())
            continue;
        QAction *azione;
        if (figlio->IsFolder()) {
            auto *sotto = new QMenu(menu);
            azione = sotto->menuAction();
            // The folder takes its number before its content does, so numbers follow the order of
            // the menu.
            ImpostaVoce(azione, figlio, numero);
            sotto->setTitle(figlio->Description());
            menu->addAction(azione);
            CaricaSottoMenu(sotto, figlio, numero);
        } else {
            azione = new QAction(menu);
            ImpostaVoce(azione, figlio, numero);
            menu->addAction(azione);
            if (figlio->IsSeparator())
                menu->addSeparator();
        }
    }
}

// Replaces the marked run at posizione with the current model. The old entries must go first,
// because the new ones carry the same mark and the name list is emptied along with them.
void TKMenu::InitStandardMenu(QMenuBar *barra, int posizione)
{
    PulisciStandardMenu(barra, posizione);
    int numero = 0;
    auto inserisci = [&](QAction *a) {
        a->setProperty(ProprietaTag, TagVoceMenu);
        const QList<QAction *> azioni = barra->actions();
        // Inserting before a null action appends at the end. The position then advances, so
        // entries keep the model's order and stay ahead of what followed them on the bar.
        barra->insertAction(posizione < azioni.size() ? azioni[posizione] : nullptr, a);
        ++posizione;
    };
    for (TXMenuItem *voce : FXMenu->Items()) {
        // The favourites folder never reaches the bar.
        if (!voce->IsVisible() || voce == FXMenu->FavoritesItem())
            continue;
        if (voce->IsFolder()) {
            auto *sotto = new QMenu(barra);
            ImpostaVoce(sotto->menuAction(), voce, numero);
            sotto->setTitle(voce->Description());
            inserisci(sotto->menuAction());
            CaricaSottoMenu(sotto, voce, numero);
        } else {
            auto *a = new QAction(barra);
            ImpostaVoce(a, voce, numero);
            inserisci(a);
            if (voce->IsSeparator()) {
                auto *separatore = new QAction(barra);
                separatore->setSeparator(true);
                inserisci(separatore);
            }
        }
    }
}

void TKMenu::EseguiSceltaMNUStandard(QAction *voce)
{
    // Without a hook a bar choice does nothing, whereas EseguiScelta throws. A name missing from
    // the list is ignored as well, and the menu window is left as it is.
    if (!ProcSceltaMenu)
        return;
    if (const auto scelta = ListaVociMenu.SceltaDaNome(voce->objectName()))
        ProcSceltaMenu(scelta->first, scelta->second);
}
