#include "base/errori.h"
#include "menu_prova.h"
#include "shell/menu/kmenu.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/finestra_principale.h"
#include "ui_scriptata.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// A main window with its MDI area, installed for the test's length; the choices it receives.
struct FinestraProva : IFinestraPrincipale {
    QMainWindow finestra;
    // Has no parent at first; setCentralWidget() passes it to the window, which then deletes it.
    QMdiArea *area = new QMdiArea;
    QStringList scelte;
    FinestraProva()
    {
        finestra.setCentralWidget(area);
        finestra.resize(800, 600);
        finestra.show();
        ImpostaFinestraPrincipale(this);
        // Each choice is kept as "module|command", for example "WLRA|WLRA0013F", so one string
        // comparison checks both.
        ProcSceltaMenu = [this](const QString &modulo, const QString &scelta) { scelte << modulo + '|' + scelta; };
    }
    // Both hooks refer to this object and must be cleared before it goes, or a later choice would
    // call into a destroyed window.
    ~FinestraProva() override
    {
        ImpostaFinestraPrincipale(nullptr);
        ProcSceltaMenu = nullptr;
    }
    QMdiArea *AreaMDI() const override { return area; }
    void AttivaMdiChild(QWidget *) override {}
    void ChiudiMdiChild(QWidget *) override {}
    void MDIGetFocus(QWidget *, TDataSource *, TComandiRecord) override {}
    void ChildStateChange(QWidget *, TDataSource *) override {}
    void MDIChildClose(QWidget *) override {}
    QString kUltimaScelta() const override { return QString(); }
    void InizializzaProgressBar(int, const QString &) override {}
    void ChiudiProgressBar() override {}
    // Any subwindow in the MDI area is enough to count as an open form.
    void ApriFiglio() { area->addSubWindow(new QWidget)->show(); }
};

// The order of the members matters: the tree is built on the menu in m and on the window in f, so
// both must exist before it.
struct AlberoProva {
    MenuProva m;
    FinestraProva f;
    TKMenu *k;
    explicit AlberoProva(const QStringList &preferiti = {}) : m(RigheMenuProva(), preferiti)
    {
        k = new TKMenu(&f.finestra, &m.menu);
        k->AggiornaMenu();
    }
    // The iterator also visits nodes inside collapsed folders. Null means the item has no node,
    // which is how the tests check that something was left out.
    QTreeWidgetItem *Nodo(QTreeWidget *t, const QString &id) const
    {
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if (TKMenu::VoceNodo(*it)->ID() == id)
                return *it;
        return nullptr;
    }
    void DoppioClic(QTreeWidget *t, QTreeWidgetItem *n)
    {
        t->setCurrentItem(n);
        // Brings the row into view first, since its rectangle is used as the click position; the
        // events go to the viewport because that is where an item view receives the mouse.
        t->scrollToItem(n);
        const QRect r = t->visualItemRect(n);
        // What the platform delivers for a double click: a click, then the second press.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
};

const QString PreferitoZ = QStringLiteral("102020;Agenda contatti;WLRA0030A;Z;;1");
const QString PreferitoM = QStringLiteral("1010;Clienti;WLRA0013F;M;Gestione clienti;1");
}  // namespace

TEST(TKMenu, AlberiConLeLoroImmagini)
{
    AlberoProva a({PreferitoM, PreferitoZ});
    QTreeWidget *menu = a.k->Menu();
    // Every root but the favourites; the empty folder and the separator are not there.
    ASSERT_EQ(menu->topLevelItemCount(), 3);
    // Punctuation sorts before digits: "::" is the first root.
    EXPECT_EQ(menu->topLevelItem(1)->text(0), QStringLiteral("Anagrafiche"));
    EXPECT_FALSE(a.Nodo(menu, QStringLiteral("1030")));
    EXPECT_EQ(TKMenu::ImmagineNodo(a.Nodo(menu, QStringLiteral("10"))), 0);
    EXPECT_EQ(TKMenu::ImmagineNodo(a.Nodo(menu, QStringLiteral("1010"))), 2);    // "m": M
    EXPECT_EQ(TKMenu::ImmagineNodo(a.Nodo(menu, QStringLiteral("102020"))), 1);  // another type
    ASSERT_EQ(a.k->MenuP()->topLevelItemCount(), 2);
    EXPECT_EQ(TKMenu::ImmagineNodo(a.k->MenuP()->topLevelItem(0)), 2);
    // The same type Z has image 7 among the favourites and image 1 in the full tree.
    EXPECT_EQ(TKMenu::ImmagineNodo(a.k->MenuP()->topLevelItem(1)), 7);

    // A folder shows the open image while it is open.
    QTreeWidgetItem *cartella = a.Nodo(menu, QStringLiteral("10"));
    // Equal cache keys mean that two icons share the same data, so the image is identified without
    // comparing pixels.
    EXPECT_EQ(cartella->icon(0).cacheKey(), TKMenu::Immagine(0).cacheKey());
    cartella->setExpanded(true);
    EXPECT_EQ(cartella->icon(0).cacheKey(), TKMenu::Immagine(1).cacheKey());
    cartella->setExpanded(false);
    EXPECT_EQ(cartella->icon(0).cacheKey(), TKMenu::Immagine(0).cacheKey());
}

TEST(TKMenu, PaginaPreferitiSenzaPreferitiMostraIlMenu)
{
    AlberoProva a;
    // The favourites page is asked for, but with no favourites TipoMenu falls back to 0 and the
    // full tree is shown.
    a.k->Visualizza(1, QRect(100, 50, 1000, 700), true);
    EXPECT_EQ(a.k->TipoMenu, 0);
    EXPECT_EQ(a.k->windowTitle(), QStringLiteral("Menù"));
    EXPECT_TRUE(a.k->Completo()->isVisible());
    EXPECT_FALSE(a.k->Personalizzato()->isVisible());
    EXPECT_TRUE(a.k->btnTrova()->isVisible());
    // Hidden before: the left half of the area, at most 400 wide. The window's frame stays inside
    // the area: its title bar never covers the button bar above it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(a.k));
    // A margin of 5 gives the corner (105, 55) and the height 700 - 10 = 690. Half the width less
    // the margin is 495, cut to 400.
    EXPECT_EQ(a.k->frameGeometry(), QRect(105, 55, 400, 690));
    a.k->ImpostaBounds(QRect(0, 0, 1000, 700));
    // On a visible window the limit of 400 does not apply: 1000 / 2 - 5 = 495.
    EXPECT_EQ(a.k->frameGeometry(), QRect(5, 5, 495, 690));
    EXPECT_EQ(a.k->MinDimensioni, QRect(0, 0, 1000, 700));
}

TEST(TKMenu, DoppioClicSuUnaCartellaLaApreSoltanto)
{
    AlberoProva a;
    a.k->Visualizza(0, QRect(), false);
    QTreeWidgetItem *cartella = a.Nodo(a.k->Menu(), QStringLiteral("10"));
    a.DoppioClic(a.k->Menu(), cartella);
    EXPECT_TRUE(cartella->isExpanded());
    // The double click left the folder selected, and a folder has nothing to run.
    EXPECT_FALSE(a.k->btnEsegui()->isEnabled());
    EXPECT_TRUE(a.f.scelte.isEmpty());
    a.f.ApriFiglio();  // a form open: the window may go after the choice
    a.DoppioClic(a.k->Menu(), a.Nodo(a.k->Menu(), QStringLiteral("1010")));
    // The module is the first four letters of the command: WLRA0013F gives WLRA.
    EXPECT_EQ(a.f.scelte, QStringList{QStringLiteral("WLRA|WLRA0013F")});
    EXPECT_FALSE(a.k->isVisible());
}

TEST(TKMenu, PreferitoDiTipoSconosciutoSoloColDoppioClic)
{
    AlberoProva a({PreferitoZ});
    a.k->Visualizza(1, QRect(), false);
    ASSERT_EQ(a.k->TipoMenu, 1);
    EXPECT_EQ(a.k->windowTitle(), QStringLiteral("Preferiti"));
    QTreeWidgetItem *n = a.k->MenuP()->topLevelItem(0);
    a.k->MenuP()->setCurrentItem(n);
    EXPECT_FALSE(a.k->btnEsegui()->isEnabled());
    // Return obeys the same condition as the disabled button, so a favourite of unknown type sends
    // nothing; only the double click runs it.
    QTest::keyClick(a.k->MenuP(), Qt::Key_Return);
    EXPECT_TRUE(a.f.scelte.isEmpty());
    a.DoppioClic(a.k->MenuP(), n);
    EXPECT_EQ(a.f.scelte, QStringList{QStringLiteral("WLRA|WLRA0030A")});
    // No form opened: the window is the home and comes back.
    EXPECT_TRUE(a.k->isVisible());
}

TEST(TKMenu, SenzaFinestreApertaNonSiChiudeEChiudiChiudeLApplicazione)
{
    AlberoProva a;
    a.k->Visualizza(0, QRect(), false);
    // With no form open the close request is refused and the menu stays on screen.
    a.k->close();
    EXPECT_TRUE(a.k->isVisible());
    // Escape acts differently from close(): it closes the main window.
    QTest::keyClick(a.k->Menu(), Qt::Key_Escape);
    EXPECT_FALSE(a.f.finestra.isVisible());
    EXPECT_TRUE(a.k->isVisible());
}

TEST(TKMenu, ConUnaFinestraApertaChiudiNascondeIlMenu)
{
    AlberoProva a;
    a.f.ApriFiglio();
    a.k->Visualizza(0, QRect(), false);
    QTest::mouseClick(a.k->btnChiudi(), Qt::LeftButton);
    EXPECT_FALSE(a.k->isVisible());
    EXPECT_TRUE(a.f.finestra.isVisible());
    // Shown again so that the window's own close is tried as well as the button; with a form open
    // both merely hide the menu.
    a.k->Visualizza(0, QRect(), false);
    a.k->close();
    EXPECT_FALSE(a.k->isVisible());
}

TEST(TKMenu, SceltaSenzaGestoreSegnalaERiportaIlMenu)
{
    AlberoProva a;
    // Must follow the construction of AlberoProva, whose window installs a handler of its own.
    ProcSceltaMenu = nullptr;
    QStringList errori;
    // The previous handler is put back by hand below: the replacement refers to the local list and
    // must not outlive this test.
    const TProcEccezione prima = ProcGestioneEccezioni;
    ProcGestioneEccezioni = [&](std::exception_ptr e) {
        try {
            // An exception_ptr can be inspected only by throwing it again; anything other than an
            // EXError would leave this handler.
            std::rethrow_exception(e);
        } catch (const EXError &x) {
            errori << x.Message();
        }
    };
    a.k->Visualizza(0, QRect(), false);
    a.k->Menu()->setCurrentItem(a.Nodo(a.k->Menu(), QStringLiteral("2010")));
    QTest::mouseClick(a.k->btnEsegui(), Qt::LeftButton);
    ProcGestioneEccezioni = prima;
    EXPECT_EQ(errori, QStringList{QStringLiteral("Evento 'OnSceltaMenu' non assegnato!")});
    // The choice failed, so the menu, hidden or not in the meantime, must be on screen again.
    EXPECT_TRUE(a.k->isVisible());
}

TEST(TKMenu, TrovaProsegueDallInizioEsiFermaPrimaDellaSelezione)
{
    AlberoProva a;
    UiScriptata ui;
    QTreeWidget *t = a.k->Menu();
    // After 1040 only "Attività" and "Agenda attività" remain, and neither contains "clienti", so
    // the search has to wrap round.
    t->setCurrentItem(a.Nodo(t, QStringLiteral("1040")));
    a.k->FindDialogFind(QStringLiteral("clienti"));
    // Past the end of the tree, from its first node ("::" first); the collapsed folder is opened.
    EXPECT_EQ(TKMenu::VoceNodo(t->currentItem())->ID(), QStringLiteral("::10"));
    EXPECT_TRUE(t->currentItem()->parent()->isExpanded());
    // Going on from "::10", the next match is 1010 and then 102010, inside the folder 1020. The
    // changing case of the text shows that case does not count.
    a.k->FindDialogFind(QStringLiteral("CLIENTI"));
    EXPECT_EQ(TKMenu::VoceNodo(t->currentItem())->ID(), QStringLiteral("1010"));
    a.k->FindDialogFind(QStringLiteral("Clienti"));
    EXPECT_EQ(TKMenu::VoceNodo(t->currentItem())->ID(), QStringLiteral("102010"));
    ASSERT_TRUE(ui.Messaggi.isEmpty());
    t->setCurrentItem(a.Nodo(t, QStringLiteral("2010")));
    // Only the selected node contains this text. The search goes all the way round and stops
    // before it, so the message appears and the selection stays.
    a.k->FindDialogFind(QStringLiteral("agenda attività"));
    EXPECT_EQ(TKMenu::VoceNodo(t->currentItem())->ID(), QStringLiteral("2010"));
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Impossibile trovare il valore specificato!"));
}

TEST(TKMenu, LaFinestraTrovaHaLaSuaScorciatoia)
{
    AlberoProva a;
    a.k->Visualizza(0, QRect(), false);
    a.k->Trova();
    QDialog *d = a.k->FindDialog();
    // Keyboard focus is reliable only in an active window, so the test waits before it relies on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    auto *etichetta = d->findChild<QLabel *>();
    ASSERT_TRUE(etichetta);
    EXPECT_EQ(etichetta->buddy(), a.k->FindText());  // "&Trova:" shows as a mnemonic, not as text
    // The focus is moved off the text field first, otherwise finding it there after Alt+T would
    // prove nothing.
    d->findChild<QPushButton *>(QStringLiteral("FindNext"))->setFocus();
    QTest::keyClick(d, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(a.k->FindText()->hasFocus());
    d->hide();
}

TEST(TKMenu, ArgomentoDellAiuto)
{
    AlberoProva a({PreferitoM});
    QTreeWidget *t = a.k->Menu();
    // With no node selected there is no topic. A folder then gives "index_" plus its ID, and a
    // command gives its own code.
    EXPECT_EQ(a.k->TopicHelp(), QString());
    t->setCurrentItem(a.Nodo(t, QStringLiteral("1020")));
    EXPECT_EQ(a.k->TopicHelp(), QStringLiteral("index_1020"));
    t->setCurrentItem(a.Nodo(t, QStringLiteral("102010")));
    EXPECT_EQ(a.k->TopicHelp(), QStringLiteral("WLRA0022D"));
    a.k->Visualizza(1, QRect(), false);
    a.k->MenuP()->setCurrentItem(a.k->MenuP()->topLevelItem(0));
    // On the favourites page the selection in MenuP decides, although the other tree still has
    // 102010 selected.
    EXPECT_EQ(a.k->TopicHelp(), QStringLiteral("WLRA0013F"));
}

TEST(TKMenu, AggiungiAiPreferitiDalMenu)
{
    AlberoProva a;
    int avvisi = 0;
    a.k->OnAfterSceltaRapida = [&] { ++avvisi; };
    QTreeWidget *t = a.k->Menu();
    t->setCurrentItem(a.Nodo(t, QStringLiteral("10")));
    // The popup's preparation sets the enabled state from the selected node, so it is called again
    // after each change of selection.
    a.k->PopupMNUPopup();
    // A folder cannot become a favourite.
    EXPECT_FALSE(a.k->mnuAggiungi()->isEnabled());
    t->setCurrentItem(a.Nodo(t, QStringLiteral("1040")));
    a.k->PopupMNUPopup();
    ASSERT_TRUE(a.k->mnuAggiungi()->isEnabled());
    a.k->mnuAggiungi()->trigger();
    EXPECT_EQ(avvisi, 1);
    ASSERT_EQ(a.k->MenuP()->topLevelItemCount(), 1);
    EXPECT_EQ(TKMenu::ImmagineNodo(a.k->MenuP()->topLevelItem(0)), 4);
    a.k->PopupMNUPopup();
    // Now that 1040 is among the favourites it cannot be added twice.
    EXPECT_FALSE(a.k->mnuAggiungi()->isEnabled());
    // Collapsing everything also moves the selection to the first root, since the node selected
    // before is no longer in view.
    a.k->mnuChiudiTuttoClick();
    EXPECT_EQ(t->currentItem(), t->topLevelItem(0));
    EXPECT_FALSE(t->topLevelItem(0)->isExpanded());
}

TEST(TKMenu, BarraDeiMenu)
{
    const QStringList righe = RigheMenuProva() + QStringList{
        QStringLiteral("40;Strumenti;;;;1"),
        QStringLiteral("4010;Voce disattivata;WLRA0090F;x;;1"),
        QStringLiteral("4020;Con spazio;wlra 0022;;;1"),
        QStringLiteral("50;Diretta;WLRA0099F;X;;1"),
    };
    MenuProva m(righe, {PreferitoM});
    FinestraProva f;
    // Lives on the stack and is declared after the menu and the window, so it is destroyed before
    // them.
    TKMenu k(&f.finestra, &m.menu);
    QMenuBar barra;
    QAction *file = barra.addAction(QStringLiteral("&File"));
    QAction *dopo = barra.addAction(QStringLiteral("&Finestra"));
    // Position 1 puts the new entries after "&File" and before "&Finestra".
    k.InitStandardMenu(&barra, 1);
    QList<QAction *> azioni = barra.actions();
    QStringList testi;
    for (QAction *a : azioni)
        testi << a->text();
    // No favourites, no empty folder; the window's own items stay where they were.
    EXPECT_EQ(testi, (QStringList{"&File", "Nascoste", "Anagrafiche", "Attività", "Strumenti", "Diretta", "&Finestra"}));
    EXPECT_EQ(azioni[0], file);
    EXPECT_EQ(azioni.last(), dopo);
    EXPECT_EQ(azioni[1]->property("Tag").toInt(), -9999);
    EXPECT_FALSE(azioni[5]->isEnabled());  // type "X" in the bar only
    EXPECT_TRUE(azioni[5]->objectName().startsWith(QLatin1String("mnu")));

    QMenu *strumenti = azioni[4]->menu();
    ASSERT_TRUE(strumenti);
    ASSERT_EQ(strumenti->actions().size(), 2);
    // The type is written "x" here and "X" on the direct entry: both forms disable the item.
    EXPECT_FALSE(strumenti->actions()[0]->isEnabled());
    QMenu *anagrafiche = azioni[2]->menu();
    ASSERT_TRUE(anagrafiche);
    QAction *clienti = anagrafiche->actions()[0];
    EXPECT_TRUE(clienti->objectName().contains(QLatin1String("_WLRA0013F")));
    // The object name is "mnu", a running number, an underscore and the command, which is how the
    // action knows what to run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mnu\\d+_WLRA0013F$")).match(clienti->objectName()).hasMatch());
    clienti->trigger();
    EXPECT_EQ(f.scelte, QStringList{QStringLiteral("WLRA|WLRA0013F")});

    // A command that cannot be part of a name runs through the list of the bar.
    QAction *spazio = strumenti->actions()[1];
    // The command has a space, so the name carries its index in ListaVociMenu instead: 0, the
    // first one stored there.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^mnu\\d+_IDX__0$")).match(spazio->objectName()).hasMatch())
        << spazio->objectName().toStdString();
    spazio->trigger();
    // The command is written in lower case in the row and arrives in upper case, module included.
    EXPECT_EQ(f.scelte.last(), QStringLiteral("WLRA|WLRA 0022"));

    // Clearing must start from the position used to build; it removes the inserted entries, leaves
    // the window's own two and empties the list of commands.
    k.PulisciStandardMenu(&barra, 1);
    testi.clear();
    for (QAction *a : barra.actions())
        testi << a->text();
    EXPECT_EQ(testi, (QStringList{"&File", "&Finestra"}));
    EXPECT_EQ(k.ListaVociMenu.Count(), 0);
    // Built again from the same position: the same items, the names counted from 0 again.
    k.InitStandardMenu(&barra, 1);
    // The window's two entries plus the five built from the menu.
    EXPECT_EQ(barra.actions().size(), 7);
    // A folder has no command, so its name ends at the underscore.
    EXPECT_EQ(barra.actions()[1]->objectName(), QStringLiteral("mnu0_"));
}
