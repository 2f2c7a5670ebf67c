// Pictures of the menu views over the demo's CRM menu, for the documentation: taken only when
// KP7_IMMAGINI_MENU names a folder (under Xvfb, so that the fonts are the desktop's).

#include "base/testo_ansi.h"
#include "data/utente_corrente.h"
#include "shell/menu/kmenu.h"
#include "shell/menu/modello_menu.h"
#include "shell/menu/xmainmenu.h"
#include "shell/menu/xmainmenu_frame.h"
#include "ui/controls/risorse_immagini.h"
#include "percorsi_prova.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Lets pending layout and painting finish before the grab. A picture that cannot be written fails
// the test but does not stop the ones after it.
void Salva(QWidget *w, const QString &cartella, const QString &nome)
{
    QApplication::processEvents();
    QTest::qWait(100);
    EXPECT_TRUE(w->grab().save(cartella + QLatin1Char('/') + nome)) << nome.toStdString();
}
}  // namespace

TEST(ImmaginiMenu, VisteSulMenuDellaDemo)
{
    const QString cartella = qEnvironmentVariable("KP7_IMMAGINI_MENU");
    if (cartella.isEmpty())
        GTEST_SKIP() << "KP7_IMMAGINI_MENU non impostata";
    QFile f(PercorsoProva(ppRisorse, "/demo/menu_crm.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    TUtenteCorrente utente;
    // The file's #SHRINK lines are not menu rows and are left out; trimming also removes a
    // carriage return left by the split on line feeds.
    for (const QString &r : righe) {
        if (r.startsWith(QLatin1String("#SHRINK")))
            continue;
        utente.Menu.Add(r.trimmed());
    }
    TXMenu menu(&utente);
    // Comes after the rows are in utente.Menu, since the tree is built from them.
    menu.Initialize();
    NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    // Two favourites, as the demo's first user has.
    int preferiti = 0;
    // Takes the first two commands with these prefixes in menu order, looking only at the direct
    // children of each area.
    for (TXMenuItem *area : menu.Items())
        for (TXMenuItem *v : area->Items())
            if (v->IsCommand() && preferiti < 2 && (v->Command().startsWith(QLatin1String("WLRA0051")) ||
                                                    v->Command().startsWith(QLatin1String("WLRA0018")))) {
                menu.AddToFavorites(v);
                ++preferiti;
            }

    QMainWindow finestra;
    finestra.setWindowTitle(QStringLiteral("KP7 Lirra CRM"));
    // Created without a parent: setCentralWidget() hands it to the window, and the layout does the
    // same for the panel and the MDI area.
    auto *centro = new QWidget;
    auto *l = new QHBoxLayout(centro);
    l->setContentsMargins(0, 0, 0, 0);
    auto *pannello = new QWidget;
    // The panel keeps 280 pixels of the window's 1000, and the MDI area, with stretch 1, takes
    // what remains.
    pannello->setFixedWidth(280);
    l->addWidget(pannello);
    l->addWidget(new QMdiArea, 1);
    finestra.setCentralWidget(centro);
    auto *frame = new TXMainMenuFrame(pannello, &menu);
    frame->SetBackgroundColor(QApplication::palette().color(QPalette::Button));
    finestra.resize(1000, 700);
    finestra.show();
    frame->InitializeMenu();
    Salva(&finestra, cartella, QStringLiteral("menu_navigazione.png"));
    TXMainMenu *m = frame->MainMenu();
    m->SelectItem(m->Entries()[1]);
    Salva(&finestra, cartella, QStringLiteral("menu_cartella.png"));
    // The search goes through real key presses, so the picture shows the state a user reaches by
    // typing and pressing Return.
    QTest::keyClicks(frame->SearchBox(), QStringLiteral("clienti"));
    QTest::keyClick(frame->SearchBox(), Qt::Key_Return);
    Salva(&finestra, cartella, QStringLiteral("menu_ricerca.png"));
    // The navigation panel leaves the window so that the next pictures show only the tree and the
    // menu bar.
    pannello->hide();

    TKMenu k(&finestra, &menu);
    k.AggiornaMenu();
    // The area is passed in screen coordinates, hence the mapToGlobal() of the window's corner.
    k.Visualizza(0, QRect(finestra.mapToGlobal(QPoint(0, 0)), QSize(1000, 700)), true);
    k.Menu()->topLevelItem(1)->setExpanded(true);
    k.Menu()->setCurrentItem(k.Menu()->topLevelItem(1)->child(1));
    QApplication::processEvents();
    QTest::qWait(100);
    // The tool window and the main window together, as the screen shows them.
    QPixmap schermo = finestra.grab();
    {
        // The tool window is drawn at its offset from the main one: with the main window at (100,
        // 50) and the tool at (105, 55) it lands at (5, 5). The inner block ends the painter
        // before the pixmap is saved.
        QPainter p(&schermo);
        p.drawPixmap(k.geometry().topLeft() - finestra.geometry().topLeft(), k.grab());
    }
    EXPECT_TRUE(schermo.save(cartella + QStringLiteral("/menu_albero.png")));
    k.hide();

    k.InitStandardMenu(finestra.menuBar(), 0);
    finestra.menuBar()->show();
    QApplication::processEvents();
    QMenu *area = finestra.menuBar()->actions().value(1)->menu();
    ASSERT_TRUE(area);
    // popup() returns at once, where exec() would wait for a choice, so the code can go on and
    // grab the open menu. It is placed under its entry in the bar.
    area->popup(finestra.menuBar()->mapToGlobal(finestra.menuBar()->actionGeometry(area->menuAction()).bottomLeft()));
    QApplication::processEvents();
    QTest::qWait(100);
    // grab() renders the main window alone; the open menu is a window of its own and is painted
    // over it below.
    QPixmap barra = finestra.grab();
    {
        QPainter p(&barra);
        p.drawPixmap(area->geometry().topLeft() - finestra.geometry().topLeft(), area->grab());
    }
    EXPECT_TRUE(barra.save(cartella + QStringLiteral("/menu_barra.png")));
    area->hide();
}
