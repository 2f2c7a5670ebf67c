#include "shell/mainwindow/viste_principali.h"

namespace {
IVisteMenu gVisteVuote;
IPannelloTiles gTilesVuoti;
IVisteMenu *gViste = nullptr;
IPannelloTiles *gTiles = nullptr;
TAgganciMemo gMemo;
TRouterScelte gRouter;
} // namespace

void InstallaVisteMenu(IVisteMenu *viste) { gViste = viste; }
IVisteMenu &VisteMenu() { return gViste ? *gViste : gVisteVuote; }
void InstallaPannelloTiles(IPannelloTiles *tiles) { gTiles = tiles; }
IPannelloTiles &PannelloTiles() { return gTiles ? *gTiles : gTilesVuoti; }
TAgganciMemo &AgganciMemo() { return gMemo; }
void InstallaRouterScelte(TRouterScelte router) { gRouter = std::move(router); }

// The result tells that a router ran, not that it recognised the choice.
bool InstradaScelta(QWidget *finestra, const QString &modulo, const QString &scelta)
{
    if (!gRouter)
        return false;
    gRouter(finestra, modulo, scelta);
    return true;
}
