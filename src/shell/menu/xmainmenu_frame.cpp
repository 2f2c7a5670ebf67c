/*
 * Builds the navigation panel, with a clickable heading, a search box, the menu and a popup for
 * the favourites, and turns their events into calls on the menu. The constructor creates the
 * widgets but lists no entries; they appear with InitializeMenu or a search. Chosen commands leave
 * through OnSelectMenu and then OnAfterSelectMenu. A right click stores its entry in
 * FSelectedMenuItem, which the popup's add command reads later. Edits to the favourites are made
 * on FMenu and then announced through OnPreferitiCambiati.
 */
#include "shell/menu/xmainmenu_frame.h"

#include "shell/menu/modello_menu.h"
#include "shell/menu/preferiti_dlg.h"
#include "shell/menu/xmainmenu.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/risorse_immagini.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QIcon IconaRicerca()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pm);
}
}  // namespace

TXMainMenuTopPanel::TXMainMenuTopPanel(QWidget *parent) : QWidget(parent) {}

void TXMainMenuTopPanel::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the panel is ignored, so dragging off it cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        ProteggiEvento([this] { OnClick(); });
}

TXMainMenuFrame::TXMainMenuFrame(QWidget *parent, TXMenu *menu) : QWidget(parent), FMenu(menu ? menu : &XMenu)
{
    setObjectName(QStringLiteral("XMainMenuFrame"));
    auto *esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    auto *pannello = new QWidget(this);
    pannello->setObjectName(QStringLiteral("MainMenuPanel"));
    pannello->setAutoFillBackground(true);
    esterno->addWidget(pannello);
    auto *l = new QVBoxLayout(pannello);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    FTopPanel = new TXMainMenuTopPanel(pannello);
    FTopPanel->setObjectName(QStringLiteral("MainMenuTopPanel"));
    FTopPanel->setFixedHeight(41);
    FTopPanel->setCursor(Qt::PointingHandCursor);
    FTopPanel->setAutoFillBackground(true);
    QPalette pal = FTopPanel->palette();
    pal.setColor(QPalette::Window, ColoreDaWindows(3814912));
    pal.setColor(QPalette::WindowText, ColoreDaWindows(52479));
    FTopPanel->setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(11);
    FTopPanel->setFont(f);
    FTopPanel->OnClick = [this] { MainMenuTopPanelClick(); };
    FImage = new QLabel(FTopPanel);
    FImage->setObjectName(QStringLiteral("MainMenuImage"));
    // The picture and the title let the mouse through; otherwise they would cover parts of the
    // heading that must react to clicks.
    FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    FTitleLabel = new QLabel(QStringLiteral("Menù"), FTopPanel);
    FTitleLabel->setObjectName(QStringLiteral("MainMenuTitleLabel"));
    FTitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FTitleLabel->move(44, 14);
    l->addWidget(FTopPanel);

    FSearchBox = new QLineEdit(pannello);
    FSearchBox->setObjectName(QStringLiteral("MainMenuSearchBox"));
    // The box takes the focus by click and is skipped by the Tab key.
    FSearchBox->setFocusPolicy(Qt::ClickFocus);
    FSearchAction = FSearchBox->addAction(IconaRicerca(), QLineEdit::TrailingPosition);
    FSearchAction->setObjectName(QStringLiteral("MainMenuSearchAction"));
    auto *riquadro = new QVBoxLayout;
    riquadro->setContentsMargins(5, 5, 13, 2);
    riquadro->addWidget(FSearchBox);
    l->addLayout(riquadro);
    // Enter and the icon run the same search; typing alone changes nothing on screen.
    connect(FSearchBox, &QLineEdit::returnPressed, this, [this] { ProteggiEvento([this] { MainMenuSearchBoxInvokeSearch(); }); });
    connect(FSearchAction, &QAction::triggered, this, [this] { ProteggiEvento([this] { MainMenuSearchBoxInvokeSearch(); }); });

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("FavoritesPopupMenu"));
    FAggiungi = FPopup->addAction(QStringLiteral("Aggiungi a preferiti"));
    FAggiungi->setObjectName(QStringLiteral("AddToFavoritesMenuItem"));
    FPopup->addSeparator()->setObjectName(QStringLiteral("SeparatorMenuItem"));
    FOrganizza = FPopup->addAction(QStringLiteral("Organizza preferiti..."));
    FOrganizza->setObjectName(QStringLiteral("OrganizeFavoritesMenuItem"));
    connect(FAggiungi, &QAction::triggered, this, [this] { ProteggiEvento([this] { AggiungiPreferito(); }); });
    connect(FOrganizza, &QAction::triggered, this, [this] { ProteggiEvento([this] { OrganizzaPreferiti(); }); });

    auto *contenitore = new QWidget(pannello);
    contenitore->setObjectName(QStringLiteral("MainMenuContainer"));
    auto *cl = new QVBoxLayout(contenitore);
    cl->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the menu all the height that the heading and the search box leave.
    l->addWidget(contenitore, 1);
    TXResource &pacchetto = NewLook().MainMenu();
    FMainMenu = new TXMainMenu(contenitore, pacchetto, FMenu);
    // The frame's own callbacks are looked up at each call, so they may be set after construction,
    // as CreaViste does, or left empty.
    FMainMenu->OnSelectMenu = [this](TXMenuItem *voce) {
        if (OnSelectMenu)
            OnSelectMenu(voce);
    };
    FMainMenu->OnAfterSelectMenu = [this](TXMainMenu *) {
        if (OnAfterSelectMenu)
            OnAfterSelectMenu();
    };
    FMainMenu->OnShowPopupMenu = [this](TXMainMenuItem *e, int x, int y) { MainMenuShowPopup(e, x, y); };

    QImage icona;
    pacchetto.AssignTo(QStringLiteral("IconMenu"), icona);
    FImage->setPixmap(QPixmap::fromImage(icona));
    FImage->move(5, 5);
    // The label is in no layout, so it has to be sized to its picture here.
    FImage->adjustSize();

    if (parent) {
        // A layout the parent already has is kept and the frame is added to it; a new one is made
        // just when there is none.
        if (!parent->layout()) {
            auto *pl = new QVBoxLayout(parent);
            pl->setContentsMargins(0, 0, 0, 0);
        }
        parent->layout()->addWidget(this);
    }
    setVisible(true);
}

void TXMainMenuFrame::InitializeMenu() { FMainMenu->ShowRoot(); }

QColor TXMainMenuFrame::BackgroundColor() const { return FMainMenu->BackgroundColor(); }
void TXMainMenuFrame::SetBackgroundColor(const QColor &colore) { FMainMenu->SetBackgroundColor(colore); }

// With an empty box this lists the root, whatever folder was open.
void TXMainMenuFrame::MainMenuSearchBoxInvokeSearch() { FMainMenu->Search(FSearchBox->text()); }

void TXMainMenuFrame::MainMenuTopPanelClick()
{
    FSearchBox->clear();
    // After a search the first click returns to the folder browsed before it, and a second click
    // goes to the root.
    FMainMenu->ShowRoot();
}

void TXMainMenuFrame::MainMenuShowPopup(TXMainMenuItem *entry, int x, int y)
{
    // Stored even when null, so that a right click outside the entries does not leave the previous
    // entry as the target of the add command.
    FSelectedMenuItem = entry;
    // Folders cannot be added, nor can a command that is already a favourite; AggiungiPreferito
    // does not check again and relies on the disabled action.
    const bool aggiungi = entry && entry->MenuItem()->IsCommand() && !FMenu->ContainsFavorite(entry->MenuItem());
    const bool organizza = FMenu->ContainsFavorite(nullptr);
    FAggiungi->setEnabled(aggiungi);
    FOrganizza->setEnabled(organizza);
    // The point is relative to the entry when there is one, otherwise to the menu, whose event
    // filter has already converted it.
    const QWidget *origine = entry ? static_cast<QWidget *>(entry) : static_cast<QWidget *>(FMainMenu);
    // With both commands disabled the popup would offer nothing, so it is not opened.
    if (aggiungi || organizza)
        FPopup->popup(origine->mapToGlobal(QPoint(x, y)));
}

void TXMainMenuFrame::AggiungiPreferito()
{
    // Shown the next time the root is: the list on screen stays as it is.
    if (!FSelectedMenuItem)
        return;
    FMenu->AddToFavorites(FSelectedMenuItem->MenuItem());
    if (OnPreferitiCambiati)
        OnPreferitiCambiati();
}

void TXMainMenuFrame::OrganizzaPreferiti()
{
    // When the dialog returns false, the list on screen stays and nobody is notified.
    if (!TOrganizeFavoritesForm::ShowDialog(FMenu))
        return;
    // Entries point straight at menu items, so the list is built again before the other views hear
    // of the change. If a search was on screen, this also leaves it for the folder browsed before.
    FMainMenu->ShowRoot();
    if (OnPreferitiCambiati)
        OnPreferitiCambiati();
}
