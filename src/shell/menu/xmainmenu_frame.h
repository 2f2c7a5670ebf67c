#pragma once
// The navigation panel's frame: a title bar that leads back to the top of the menu, a search box
// and the navigation menu, with the favourites popup on a right click.

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class TXMainMenu;
class TXMainMenuItem;
class TXMenu;
class TXMenuItem;

// The title bar: a click anywhere on it (its picture and label included) leads to the top.
class TXMainMenuTopPanel : public QWidget {
    Q_OBJECT
public:
    explicit TXMainMenuTopPanel(QWidget *parent);
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class TXMainMenuFrame : public QWidget {
    Q_OBJECT
public:
    // Placed on `parent`, filling it; `menu` null: the process-wide `XMenu`. The package
    // "MainMenu" of the new look is read now.
    explicit TXMainMenuFrame(QWidget *parent, TXMenu *menu = nullptr);

    void InitializeMenu();
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor &colore);

    std::function<void(TXMenuItem *)> OnSelectMenu;
    std::function<void()> OnAfterSelectMenu;
    // The favourites changed here (one added, the organiser confirmed): the other views that show
    // them must reload, as they may still hold the favourites the organiser freed.
    std::function<void()> OnPreferitiCambiati;

    TXMainMenu *MainMenu() const { return FMainMenu; }
    TXMainMenuTopPanel *TopPanel() const { return FTopPanel; }
    QLabel *TitleLabel() const { return FTitleLabel; }
    QLineEdit *SearchBox() const { return FSearchBox; }
    QAction *SearchAction() const { return FSearchAction; }
    QMenu *FavoritesPopupMenu() const { return FPopup; }
    QAction *AddToFavoritesMenuItem() const { return FAggiungi; }
    QAction *OrganizeFavoritesMenuItem() const { return FOrganizza; }

    // The popup as a right click on the entry (none: outside any entry) at (x, y) opens it.
    void MainMenuShowPopup(TXMainMenuItem *entry, int x, int y);
    void MainMenuTopPanelClick();
    void MainMenuSearchBoxInvokeSearch();

private:
    void AggiungiPreferito();
    void OrganizzaPreferiti();

    TXMenu *FMenu;
    TXMainMenu *FMainMenu = nullptr;
    // The entry last right-clicked; it goes when the menu shows another list.
    QPointer<TXMainMenuItem> FSelectedMenuItem;
    TXMainMenuTopPanel *FTopPanel;
    QLabel *FImage;
    QLabel *FTitleLabel;
    QLineEdit *FSearchBox;
    QAction *FSearchAction;
    QMenu *FPopup;
    QAction *FAggiungi, *FOrganizza;
};
