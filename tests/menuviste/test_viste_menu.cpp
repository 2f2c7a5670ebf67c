#include "data/utente_corrente.h"
#include "shell/menu/kmenu.h"
#include "shell/menu/modello_menu.h"
#include "shell/menu/viste_menu.h"
#include "shell/menu/xmainmenu.h"
#include "shell/menu/xmainmenu_frame.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"
#include "percorsi_prova.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// The logged-in user's menu, as the login leaves it; emptied again at the end.
struct MenuUtente {
    MenuUtente()
    {
        UtenteCorrente().Menu = TStringList(QStringList{QStringLiteral("10;Anagrafiche;;;;1"),
                                                        QStringLiteral("1010;Clienti;WLRA0013F;M;;1")});
        UtenteCorrente().MenuP = TStringList(QStringList{QStringLiteral("1010;Clienti;WLRA0013F;M;;1")});
        XMenu.Initialize();
        NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    }
    ~MenuUtente()
    {
        XMenu.Items().Clear();
        UtenteCorrente().Menu.Clear();
        UtenteCorrente().MenuP.Clear();
        ProcSceltaMenu = nullptr;
    }
};
}  // namespace

TEST(TVisteMenu, LeVisteNellaFinestraPrincipale)
{
    MenuUtente utente;
    QMainWindow finestra;
    auto *pannello = new QWidget;
    finestra.setCentralWidget(pannello);
    finestra.resize(800, 600);
    finestra.show();
    QStringList scelte;
    ProcSceltaMenu = [&](const QString &m, const QString &s) { scelte << m + '|' + s; };
    int avvisi = 0;
    TVisteMenu viste;
    viste.CreaViste(pannello, &finestra, [&] { ++avvisi; });

    // The frame fills the navigation panel and shows the root after the login.
    ASSERT_TRUE(viste.Frame());
    EXPECT_EQ(viste.Frame()->parentWidget(), pannello);
    viste.InitializeMenu();
    TXMainMenu *menu = viste.Frame()->MainMenu();
    ASSERT_EQ(menu->Entries().size(), 2u);
    QTest::mouseClick(menu->Entries()[1], Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(menu->Entries()[1], Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(scelte, QStringList{QStringLiteral("WLRA|WLRA0013F")});

    // The tree window: a tool window over the main window, with its trees loaded on request.
    ASSERT_TRUE(KMenu);
    EXPECT_EQ(KMenu->parentWidget(), &finestra);
    EXPECT_TRUE(KMenu->windowFlags() & Qt::Tool);
    EXPECT_FALSE(viste.HaPreferiti());
    viste.AggiornaMenu();
    EXPECT_TRUE(viste.HaPreferiti());
    viste.Visualizza(1, QRect(0, 0, 800, 600));
    EXPECT_TRUE(viste.MenuAlberoVisibile());
    EXPECT_EQ(KMenu->TipoMenu, 1);
    viste.NascondiMenuAlbero();
    EXPECT_FALSE(viste.MenuAlberoVisibile());
    KMenu->Menu()->setCurrentItem(KMenu->Menu()->topLevelItem(0)->child(0));
    XMenu.ClearFavorites();
    KMenu->mnuAggiungiClick();
    EXPECT_EQ(avvisi, 1);

    // A favourite added in the navigation panel reaches the tree window's favourites.
    XMenu.ClearFavorites();
    viste.AggiornaMenu();
    ASSERT_FALSE(viste.HaPreferiti());
    viste.Frame()->MainMenuTopPanelClick();
    menu->SelectItem(menu->Entries()[0]);
    ASSERT_EQ(menu->Entries().size(), 2u);
    viste.Frame()->MainMenuShowPopup(menu->Entries()[1], 5, 5);
    viste.Frame()->AddToFavoritesMenuItem()->trigger();
    EXPECT_TRUE(viste.HaPreferiti());
    viste.Frame()->FavoritesPopupMenu()->hide();

    QMenuBar *barra = finestra.menuBar();
    barra->addAction(QStringLiteral("&File"));
    viste.InitStandardMenu(barra, 1);
    EXPECT_EQ(barra->actions().size(), 2);
    viste.PulisciStandardMenu(barra, 1);
    EXPECT_EQ(barra->actions().size(), 1);

    viste.SaveFavorites();
    EXPECT_EQ(UtenteCorrente().MenuP.Count(), 1);
    viste.Chiudi();
    EXPECT_EQ(KMenu, nullptr);
}
