#pragma once
// What the main window asks of the views that live in it but are built elsewhere: the menu views
// (navigation frame, tree window, standard menu bar, favourites), the tile dashboard, the memos and
// the choice router. Each piece installs its own implementation at start-up; until then the window
// works with defaults that do nothing (empty panels, no memos, choices not handled).

#include <QRect>
#include <QString>

#include <functional>

class QMenuBar;
class QWidget;
class TXDatabase;

// The menu views. The window drives them by the user's menu mode (`TipoOpenMenu` 0-4): the tree
// window in modes 0-2, the menu bar's items in mode 3, the navigation frame in mode 4.
class IVisteMenu {
public:
    virtual ~IVisteMenu() = default;

    // Once, while the window is built: the navigation frame goes into `MainMenuContainerPanel`,
    // the tree window is created owned by the main window. `dopoSceltaRapida` is to be called
    // whenever the favourites change (a favourite added, the favourites organised).
    virtual void CreaViste(QWidget *pannelloMenu, QWidget *finestra, std::function<void()> dopoSceltaRapida)
    {
        (void)pannelloMenu, (void)finestra, (void)dopoSceltaRapida;
    }
    // After the login, and after the options when the menu mode changed: the navigation frame
    // shows the menu tree.
    virtual void InitializeMenu() {}
    // Reloads the tree window's trees (menu and favourites).
    virtual void AggiornaMenu() {}
    // Tree window: shown on page `tipo` (0 the menu, 1 the favourites) in the free client area
    // `area` (screen coordinates); its bounds when the window resizes; hidden; visible; focused.
    virtual void Visualizza(int tipo, const QRect &area) { (void)tipo, (void)area; }
    virtual void ImpostaBounds(const QRect &area) { (void)area; }
    virtual void NascondiMenuAlbero() {}
    virtual void MostraMenuAlbero() {}
    virtual bool MenuAlberoVisibile() const { return false; }
    virtual void AttivaMenuAlbero() {}
    // Whether the favourites tree has nodes.
    virtual bool HaPreferiti() const { return false; }
    // The menu tree as items of the menu bar from `posizione` on (mode 3), and their removal.
    virtual void InitStandardMenu(QMenuBar *barra, int posizione) { (void)barra, (void)posizione; }
    virtual void PulisciStandardMenu(QMenuBar *barra, int posizione) { (void)barra, (void)posizione; }
    // The favourites of the menu model copied into the current user's record (the window stores it).
    virtual void SaveFavorites() {}
    // The window is closing: the views it owns go.
    virtual void Chiudi() {}
};

// The tile dashboard, in `TileContainerPanel`.
class IPannelloTiles {
public:
    virtual ~IPannelloTiles() = default;
    // Once, while the window is built: the dashboard frame goes into the panel.
    virtual void CreaFrame(QWidget *pannelloTile) { (void)pannelloTile; }
    // After the login, only when the dashboard is on: the tiles for the company connection, then
    // their refresh in the background.
    virtual void InizializzaTiles(TXDatabase *connessione) { (void)connessione; }
    virtual void AvviaAggiornamentoTile() {}
    // The window is closing: the refresh stops and the frame goes.
    virtual void Chiudi() {}
};

// The memo windows' entry points, empty until the memos install them.
struct TAgganciMemo {
    // The memo module's databases when it has none yet (company, login).
    std::function<void(TXDatabase *ditta, TXDatabase *login)> ImpostaDatabase;
    // The user's open memos and those sent by others are shown.
    std::function<void()> VisualizzaPostINAperti;
    std::function<void()> NuovoPostIN;
    // Every open memo is stored; closed too when `chiudi`.
    std::function<void(bool chiudi)> ChiudiTuttiPostIN;
    // The program is ending: every memo window goes without being stored again.
    std::function<void()> LiberaTuttiPostIN;
    std::function<void()> ApriElencoPostIN;
};

// The choice router: the main window (the one handing over), the module code and the choice code.
using TRouterScelte = std::function<void(QWidget *finestra, const QString &modulo, const QString &scelta)>;

// Installed implementations (not owned; null puts the default back). The getters never return null.
void InstallaVisteMenu(IVisteMenu *viste);
IVisteMenu &VisteMenu();
void InstallaPannelloTiles(IPannelloTiles *tiles);
IPannelloTiles &PannelloTiles();
TAgganciMemo &AgganciMemo();
void InstallaRouterScelte(TRouterScelte router);
// Runs the installed router; false when none is installed.
bool InstradaScelta(QWidget *finestra, const QString &modulo, const QString &scelta);
