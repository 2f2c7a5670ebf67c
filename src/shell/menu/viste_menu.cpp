/*
 * Puts the navigation frame and the tree window behind one interface for the main window.
 * CreaViste builds both; a command picked in the frame goes on to ProcSceltaMenu, and a change of
 * favourites made there refreshes the tree window. The calls meant for the tree window test the
 * shared KMenu pointer first, so while it is null, as after Chiudi, they do nothing or answer
 * false.
 */
#include "shell/menu/viste_menu.h"

#include "shell/menu/kmenu.h"
#include "shell/menu/modello_menu.h"
#include "shell/menu/xmainmenu_frame.h"
#include "ui/controls/controlli_comuni.h"

#include <QApplication>
#include <QPalette>
#include <QTreeWidget>

namespace {
// A command chosen in the navigation panel goes where every menu choice goes.
void Scegli(TXMenuItem *voce)
{
    // The command's first four characters go ahead of the whole command: "ABCD12" is passed as
    // "ABCD" and "ABCD12".
    if (ProcSceltaMenu)
        ProcSceltaMenu(voce->Command().left(4), voce->Command());
}
}  // namespace

TVisteMenu::~TVisteMenu() = default;

void TVisteMenu::CreaViste(QWidget *pannelloMenu, QWidget *finestra, std::function<void()> dopoSceltaRapida)
{
    if (pannelloMenu) {
        FFrame = new TXMainMenuFrame(pannelloMenu);
        FFrame->SetBackgroundColor(QApplication::palette().color(QPalette::Button));
        FFrame->OnSelectMenu = Scegli;
        FFrame->OnPreferitiCambiati = [] {
            // KMenu is read when the favourites change, not captured, because the window is
            // created further down and may later be replaced or closed.
            if (KMenu)
                KMenu->AggiornaMenu();
        };
    }
    // A repeated call replaces the previous tree window; deleting a null pointer does nothing.
    delete KMenu;
    KMenu = new TKMenu(finestra);
    KMenu->OnAfterSceltaRapida = std::move(dopoSceltaRapida);
}

void TVisteMenu::InitializeMenu()
{
    if (FFrame)
        FFrame->InitializeMenu();
}

void TVisteMenu::AggiornaMenu()
{
    if (KMenu)
        KMenu->AggiornaMenu();
}

void TVisteMenu::Visualizza(int tipo, const QRect &area)
{
    // A null rectangle passes false as the last argument, which tells it apart from a real area.
    if (KMenu)
        KMenu->Visualizza(tipo, area, !area.isNull());
}

void TVisteMenu::ImpostaBounds(const QRect &area)
{
    if (KMenu)
        KMenu->ImpostaBounds(area);
}

void TVisteMenu::NascondiMenuAlbero()
{
    if (KMenu)
        KMenu->hide();
}

void TVisteMenu::MostraMenuAlbero()
{
    if (KMenu)
        KMenu->show();
}

bool TVisteMenu::MenuAlberoVisibile() const { return KMenu && KMenu->isVisible(); }

void TVisteMenu::AttivaMenuAlbero()
{
    if (KMenu) {
        KMenu->raise();
        KMenu->activateWindow();
    }
}

bool TVisteMenu::HaPreferiti() const { return KMenu && KMenu->MenuP()->topLevelItemCount() > 0; }

void TVisteMenu::InitStandardMenu(QMenuBar *barra, int posizione)
{
    if (KMenu && barra)
        KMenu->InitStandardMenu(barra, posizione);
}

void TVisteMenu::PulisciStandardMenu(QMenuBar *barra, int posizione)
{
    if (KMenu && barra)
        KMenu->PulisciStandardMenu(barra, posizione);
}

void TVisteMenu::SaveFavorites() { XMenu.SaveFavorites(); }

void TVisteMenu::Chiudi()
{
    delete KMenu;
    KMenu = nullptr;
    FFrame = nullptr;  // goes with its panel
}

void InstallaVisteMenuStandard()
{
    // Static, because the interface is given its address and uses it after this function returns.
    static TVisteMenu viste;
    InstallaVisteMenu(&viste);
}
