/*
 * Checks menu navigation at three depths. VociNavigazione is tested first as a plain function that
 * turns a set of items and a search text into a flat list with a level and a hint for each row.
 * Pannello then puts the TXMainMenu control on a bare window and Cornice puts the whole
 * TXMainMenuFrame on one, and the tests drive both with simulated clicks, keys and wheel turns.
 * After each action they compare the IDs on screen, in order, through Id. The menu on screen keeps
 * its state between actions, so the order of clicks and searches inside a test matters.
 */
#include "base/errori.h"
#include "menu_prova.h"
#include "shell/menu/menu_viste_regole.h"
#include "shell/menu/xmainmenu.h"
#include "shell/menu/xmainmenu_frame.h"
#include "ui/controls/controlli_comuni.h"
#include "percorsi_prova.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
// Order and duplicates are kept, so one comparison checks which rows are listed, where they stand
// and whether one appears twice.
QStringList Id(const std::vector<TVoceNavigazione> &voci)
{
    QStringList r;
    for (const auto &v : voci)
        r << v.Voce->ID();
    return r;
}

// The same reduction for the entries on screen, where the ID is reached through the menu item
// behind each widget.
QStringList Id(const std::vector<TXMainMenuItem *> &voci)
{
    QStringList r;
    for (const auto *v : voci)
        r << v->MenuItem()->ID();
    return r;
}

// It carries the ID of the ordinary item 1010, so a menu loaded with it holds two items that
// answer to that ID.
const QString Preferito1010 = QStringLiteral("1010;Clienti;WLRA0013F;M;Gestione clienti;1");
}  // namespace

TEST(VociNavigazione, CartellaConIlPercorsoPrimaEDentroSoloLeVociVisibili)
{
    MenuProva m;
    // The root: a folder with no child ("30") is not shown; "::" is, while browsing (punctuation
    // sorts before digits).
    EXPECT_EQ(Id(VociNavigazione(m.menu.Items(), QString())), (QStringList{"::", "10", "20"}));
    // The folders on the way first, then the items; the separator is left out.
    const auto voci = VociNavigazione(m.Voce("1020")->Items(), QString());
    // Here 10 and 1020 are the way down, and 102010 and 102020 are the content of the folder asked
    // for.
    EXPECT_EQ(Id(voci), (QStringList{"10", "1020", "102010", "102020"}));
    std::vector<int> livelli;
    for (const auto &v : voci)
        livelli.push_back(v.Livello);
    // The level is the depth on that way: 10 is at 0, 1020 at 1, and both children of 1020 at 2.
    EXPECT_EQ(livelli, (std::vector<int>{0, 1, 2, 2}));
    // While browsing, the hint is the item's own text; in a search it is replaced by the path.
    EXPECT_EQ(voci[0].Hint, QStringLiteral("Clienti e contatti"));
    // 1020 is listed as a closed folder here: its two children appear only when its own items are
    // passed in.
    EXPECT_EQ(Id(VociNavigazione(m.Voce("10")->Items(), QString())), (QStringList{"10", "1010", "1020", "1040"}));
}

TEST(VociNavigazione, RicercaSoloComandiConIlPercorsoSenzaLeVociSotto)
{
    MenuProva m(RigheMenuProva(), {Preferito1010});
    // The mixed case is deliberate, since the comparison must not depend on how the text is typed.
    const auto voci = VociNavigazione(m.menu.Items(), QStringLiteral("cLiEnTi"));
    // The favourite's copy as well as the original; nothing below "::"; no folder.
    EXPECT_EQ(Id(voci), (QStringList{"1010", "1010", "102010", "1040"}));
    QStringList hint;
    for (const auto &v : voci) {
        EXPECT_EQ(v.Livello, 0);
        hint << v.Hint;
    }
    // The path names the folders above the command, joined by " > ". It is what tells the two 1010
    // rows apart: "Preferiti" for the copy, "Anagrafiche" for the original.
    EXPECT_EQ(hint, (QStringList{"Preferiti", "Anagrafiche", "Anagrafiche > Contatti", "Anagrafiche"}));
    EXPECT_TRUE(VociNavigazione(m.menu.Items(), QStringLiteral("contatti")).size() == 2u);  // not the folder
    EXPECT_TRUE(VociNavigazione(m.menu.Items(), QStringLiteral("zzz")).empty());
    // Characters that mean something in search patterns must give an empty result like any other
    // text that no description contains.
    EXPECT_TRUE(VociNavigazione(m.menu.Items(), QStringLiteral("[*?%'")).empty());
}

TEST(VociNavigazione, RicercaSulleDescrizioniInMaiuscolo)
{
    // The description's upper-case form decides, accents and letters that grow in upper case too.
    MenuProva m({"10;Area;;;;1", "1010;Attività;WLRA0001F;G;;1", "1020;Straße;WLRA0002F;G;;1",
                 "1030;CITTÀ e paesi;WLRA0003F;G;;1", "1040;città;WLRA0004F;G;;1", "1050;fine SS;WLRA0005F;G;;1"});
    // Each case is a typed text and the IDs it must find. "ss" becomes "SS", which is in "STRASSE"
    // (1020) and in "FINE SS" (1050). "fine sss" becomes "FINE SSS", one letter more than 1050
    // has, so nothing matches. In "e p" the space counts as a character and finds "CITTÀ E PAESI".
    const struct {
        const char *testo;
        QStringList attesi;
    } casi[] = {
        {"attiv", {"1010"}},
        {"ATTIVITÀ", {"1010"}},
        {"ss", {"1020", "1050"}},
        {"città", {"1030", "1040"}},
        {"e p", {"1030"}},
        {"fine ss", {"1050"}},
        {"fine sss", {}},
    };
    for (const auto &c : casi) {
        // Adds the searched text to a failure message, which would otherwise not say which case of
        // the loop failed.
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Id(VociNavigazione(m.menu.Items(), QString::fromUtf8(c.testo))), c.attesi);
    }
}

namespace {
// The navigation menu on a window of its own.
struct Pannello {
    // Declared before the window so that it is destroyed after it: the control is built on that
    // window and is given a pointer to this menu.
    MenuProva m;
    QWidget finestra;
    TXMainMenu *menu;
    explicit Pannello(const QStringList &preferiti = {}, QSize dimensione = QSize(300, 500))
        : m(RigheMenuProva(), preferiti)
    {
        new QVBoxLayout(&finestra);
        // Without margins the control's width is the window's width, which the tests on positions
        // and on the cut caption rely on.
        finestra.layout()->setContentsMargins(0, 0, 0, 0);
        menu = new TXMainMenu(&finestra, PacchettoMenuProva(), &m.menu);
        finestra.resize(dimensione);
        finestra.show();
        menu->ShowRoot();
        // Lets pending layout and paint events run, so the tests read final positions.
        QApplication::processEvents();
    }
    // Returns the first entry with that ID, or null when it is not on screen. Clic looks it up
    // again each time, because opening a folder changes the entries.
    TXMainMenuItem *Entry(const QString &id) const
    {
        for (TXMainMenuItem *e : menu->Entries())
            if (e->MenuItem()->ID() == id)
                return e;
        return nullptr;
    }
    void Clic(const QString &id)
    {
        TXMainMenuItem *e = Entry(id);
        // A failed ASSERT leaves only this function: the calling test goes on, and its next
        // comparison of the entries normally fails too.
        ASSERT_TRUE(e) << id.toStdString();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(20, 10));
        QApplication::processEvents();
    }
};
}  // namespace

TEST(TXMainMenu, CartellaApertaMostraLAreaPoiIFigliRientrati15PixelPerLivello)
{
    Pannello p;
    ASSERT_EQ(Id(p.menu->Entries()), (QStringList{"::", "10", "20"}));
    p.Clic(QStringLiteral("10"));
    p.Clic(QStringLiteral("1020"));
    ASSERT_EQ(Id(p.menu->Entries()), (QStringList{"10", "1020", "102010", "102020"}));
    const auto &e = p.menu->Entries();
    EXPECT_TRUE(e[0]->LevelZero());
    // The height comes from the middle picture of the level's own set: one set for level zero,
    // another for all the deeper levels.
    EXPECT_EQ(e[0]->height(), p.menu->LevelZero().Middle().height());
    EXPECT_EQ(e[1]->height(), p.menu->LevelOther().Middle().height());
    const int sinistra = e[0]->geometry().left();
    // Five pixels of padding plus 15 per level: level 0 starts at 5, level 1 at 20 and level 2 at
    // 35.
    EXPECT_EQ(sinistra, 5);
    EXPECT_EQ(e[1]->geometry().left() - sinistra, 15);
    EXPECT_EQ(e[2]->geometry().left() - sinistra, 30);
    EXPECT_EQ(e[3]->geometry().left() - sinistra, 30);
    // Stacked in order, one pixel apart below the top padding.
    EXPECT_EQ(e[0]->geometry().top(), 5);
    for (std::size_t i = 1; i < e.size(); ++i)
        EXPECT_EQ(e[i]->geometry().top(), e[i - 1]->geometry().bottom() + 2);
    // All end at the same right margin.
    EXPECT_EQ(e[0]->geometry().right(), e[3]->geometry().right());
    // 1020 has no hint and its caption fits, so there is nothing for a tip to say.
    EXPECT_EQ(e[1]->toolTip(), QString());
    EXPECT_EQ(e[0]->toolTip(), QStringLiteral("Clienti e contatti"));
    EXPECT_FALSE(p.menu->SearchShowing());
}

TEST(TXMainMenu, ComandoScelto)
{
    Pannello p;
    TXMenuItem *scelto = nullptr;
    int dopo = 0;
    p.menu->OnSelectMenu = [&](TXMenuItem *v) {
        scelto = v;
        // The counter must still be 0 while the selection is handled, which proves that
        // OnAfterSelectMenu comes second.
        EXPECT_EQ(dopo, 0);
    };
    p.menu->OnAfterSelectMenu = [&](TXMainMenu *m) {
        EXPECT_EQ(m, p.menu);
        ++dopo;
    };
    p.Clic(QStringLiteral("20"));
    EXPECT_EQ(scelto, nullptr);  // a folder only opens
    p.Clic(QStringLiteral("2010"));
    ASSERT_TRUE(scelto);
    EXPECT_EQ(scelto->Command(), QStringLiteral("WLRW0001M"));
    EXPECT_EQ(dopo, 1);
    EXPECT_EQ(Id(p.menu->Entries()), (QStringList{"20", "2010"}));  // the list stays
}

// ShowRoot works in two steps. From a search it goes back to the folder that was open before, here
// 20; called again from that folder, it goes to the top level.
TEST(TXMainMenu, RicercaConPercorsiEShowRootTornaAllaCartella)
{
    Pannello p;
    p.Clic(QStringLiteral("20"));
    p.menu->Search(QStringLiteral("clienti"));
    ASSERT_EQ(Id(p.menu->Entries()), (QStringList{"1010", "102010", "1040"}));
    EXPECT_TRUE(p.menu->SearchShowing());
    for (const TXMainMenuItem *e : p.menu->Entries()) {
        EXPECT_EQ(e->Level(), 0);
        EXPECT_EQ(e->geometry().left(), 5);
    }
    EXPECT_EQ(p.menu->Entries()[1]->toolTip(), QStringLiteral("Anagrafiche > Contatti"));
    p.menu->ShowRoot();
    EXPECT_EQ(Id(p.menu->Entries()), (QStringList{"20", "2010"}));
    EXPECT_FALSE(p.menu->SearchShowing());
    p.menu->ShowRoot();
    EXPECT_EQ(Id(p.menu->Entries()), (QStringList{"::", "10", "20"}));
    // An empty text is not a search: at the top level the same folders stay listed.
    p.menu->Search(QString());
    EXPECT_EQ(Id(p.menu->Entries()), (QStringList{"::", "10", "20"}));
}

// After a search ShowRoot normally reopens the previous folder. Here that folder is deleted in the
// meantime, so the call has to end at the top level without reaching for the old item.
TEST(TXMainMenu, ShowRootNonTornaAUnaCartellaDiPreferitiEliminata)
{
    Pannello p({Preferito1010});
    p.Clic(QStringLiteral("^^"));
    ASSERT_EQ(Id(p.menu->Entries()), (QStringList{"^^", "1010"}));
    p.menu->Search(QStringLiteral("agenda"));
    // Every favourite deleted in the organiser: the folder browsed before the search is gone.
    p.m.menu.ClearFavorites();
    p.menu->ShowRoot();
    EXPECT_EQ(Id(p.menu->Entries()), (QStringList{"::", "10", "20"}));
}

TEST(TXMainMenu, DidascaliaTroppoLungaTagliataConTrePunti)
{
    Pannello p;
    p.Clic(QStringLiteral("10"));
    // The same entry is used through all the resizes below: a new width updates its visible text
    // and its tip without rebuilding the list.
    TXMainMenuItem *e = p.Entry(QStringLiteral("1010"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->TestoVisibile(), QStringLiteral("Clienti"));
    QFont f = e->font();
    // The caption is measured in bold; metrics of the plain font would give another width and
    // another cutting point.
    f.setBold(true);
    const QFontMetrics fm(f);
    // Room for "Clie..." exactly: text at 35 (icon 16 + 10, left picture 30, + 5), right picture 12,
    // the entry 20 from the left (level 1) and 5 from the right.
    const int spazio = fm.horizontalAdvance(QStringLiteral("Clie..."));
    // The fixed parts add up to 72 pixels, so if "Clie..." took 50 the window would be 122 wide.
    p.finestra.resize(spazio + 35 + 12 + 20 + 5, 500);
    QApplication::processEvents();
    EXPECT_EQ(e->TestoVisibile(), QStringLiteral("Clie..."));
    // Cut, the whole caption is the first line of the tip; whole again, the tip is the hint alone.
    EXPECT_EQ(e->toolTip(), QStringLiteral("Clienti\nGestione clienti"));
    p.finestra.resize(500, 500);
    QApplication::processEvents();
    EXPECT_EQ(e->toolTip(), QStringLiteral("Gestione clienti"));
    p.finestra.resize(40, 500);
    QApplication::processEvents();
    TXMainMenuItem *senzaHint = p.Entry(QStringLiteral("1020"));
    ASSERT_TRUE(senzaHint);
    // 1020 has no hint, so the tip is the whole caption alone, with no line break after it.
    EXPECT_EQ(senzaHint->toolTip(), QStringLiteral("Contatti"));
    p.finestra.resize(40, 500);
    QApplication::processEvents();
    // 40 pixels are less than the 72 of the fixed parts, so no room is left for text. The three
    // dots remain as the shortest form.
    EXPECT_EQ(e->TestoVisibile(), QStringLiteral("..."));
}

TEST(TXMainMenu, TastoDestroFuoriDalleVociEDoppioClic)
{
    Pannello p;
    struct Chiamata {
        TXMainMenuItem *e;
        QPoint pt;
    };
    std::vector<Chiamata> chiamate;
    // Records every request, so the tests can check how many arrive as well as what they carry.
    p.menu->OnShowPopupMenu = [&](TXMainMenuItem *e, int x, int y) { chiamate.push_back({e, QPoint(x, y)}); };
    QWidget *vuoto = p.menu->widget();
    // In a window 500 pixels high this point lies below the three entries, so the request carries
    // a null entry.
    QTest::mousePress(vuoto, Qt::RightButton, {}, QPoint(100, 400));
    QTest::mouseRelease(vuoto, Qt::RightButton, {}, QPoint(100, 400));
    // Press and release together give one request. It is the press that raises it, as the lone
    // press on entry 20 further down shows.
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate[0].e, nullptr);
    EXPECT_EQ(chiamate[0].pt, QPoint(100, 400));
    // The second press of a double click raises nothing, on the control or on an entry.
    QTest::mouseDClick(vuoto, Qt::RightButton, {}, QPoint(100, 400));
    TXMainMenuItem *e = p.Entry(QStringLiteral("20"));
    QTest::mouseDClick(e, Qt::RightButton, {}, QPoint(30, 7));
    EXPECT_EQ(chiamate.size(), 1u);
    QTest::mousePress(e, Qt::RightButton, {}, QPoint(30, 7));
    ASSERT_EQ(chiamate.size(), 2u);
    EXPECT_EQ(chiamate[1].e, e);
    // The point is relative to the entry that was pressed, not to the control.
    EXPECT_EQ(chiamate[1].pt, QPoint(30, 7));
}

TEST(TXMainMenu, LaRotellaScorreDiUnaRiga)
{
    // A window 90 pixels high is too short for the three entries, which is what gives the bar
    // something to scroll.
    Pannello p({}, QSize(300, 90));
    QScrollBar *barra = p.menu->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    const QPoint centro = p.menu->viewport()->rect().center();
    // 120 is the angle Qt reports for one notch of an ordinary wheel; negative values turn it
    // towards the user.
    QWheelEvent giu(centro, p.menu->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.menu->viewport(), &giu);
    // The end of the range can be closer than a full step: with a step of 26 and a maximum of 10,
    // one notch stops at 10.
    EXPECT_EQ(barra->value(), qMin(barra->singleStep(), barra->maximum()));
    QWheelEvent su(centro, p.menu->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.menu->viewport(), &su);
    EXPECT_EQ(barra->value(), 0);
}

// Asking a level's picture set for a page it lacks must raise EXError instead of returning an
// empty picture. Both sets are tried, and a request that can be met must not raise.
TEST(TXMainMenu, PaginaSenzaImmagineDellAreaSegnalata)
{
    Pannello p;
    EXPECT_THROW(p.menu->LevelZero().GetIcon(9), EXError);
    EXPECT_THROW(p.menu->LevelOther().Icon(6), EXError);
    EXPECT_NO_THROW(p.menu->LevelZero().GetLeftPicture(8));
}

// ---------------------------------------------------------------------------------------------

namespace {
struct Cornice {
    MenuProva m;
    QWidget finestra;
    TXMainMenuFrame *frame;
    explicit Cornice(const QStringList &preferiti = {}) : m(RigheMenuProva(), preferiti)
    {
        // The frame is given no picture package, unlike the control in Pannello, so the resource
        // folder is set before the frame is created.
        NewLook().SetResourceFolder(PercorsoProva(ppXResources));
        frame = new TXMainMenuFrame(&finestra, &m.menu);
        finestra.resize(300, 500);
        finestra.show();
        frame->InitializeMenu();
        QApplication::processEvents();
    }
    // A test can end with the popup still open. The body of a destructor runs before the members
    // are destroyed, so the frame still exists here.
    ~Cornice() { frame->FavoritesPopupMenu()->hide(); }
    TXMainMenuItem *Entry(const QString &id) const
    {
        for (TXMainMenuItem *e : frame->MainMenu()->Entries())
            if (e->MenuItem()->ID() == id)
                return e;
        return nullptr;
    }
    // The entry must be on screen, since it is not checked for null. A press is enough, because
    // the request for the popup comes with it.
    void Destro(const QString &id)
    {
        // Closes a popup left by an earlier press, so that its visibility afterwards speaks for
        // this press alone.
        frame->FavoritesPopupMenu()->hide();
        QTest::mousePress(Entry(id), Qt::RightButton, {}, QPoint(10, 5));
    }
    QStringList Voci() const { return Id(frame->MainMenu()->Entries()); }
};
}  // namespace

// The two commands are enabled independently: adding needs a command that is not yet a favourite,
// organising needs at least one favourite. The popup opens when at least one of them is available.
TEST(TXMainMenuFrame, AbilitazioneDelPopup)
{
    {
        Cornice c;
        // A folder without favourites: nothing to offer, nothing opens.
        c.Destro(QStringLiteral("10"));
        EXPECT_FALSE(c.frame->FavoritesPopupMenu()->isVisible());
        QTest::mouseClick(c.Entry(QStringLiteral("10")), Qt::LeftButton, {}, QPoint(10, 5));
        c.Destro(QStringLiteral("1010"));
        EXPECT_TRUE(c.frame->FavoritesPopupMenu()->isVisible());
        EXPECT_TRUE(c.frame->AddToFavoritesMenuItem()->isEnabled());
        EXPECT_FALSE(c.frame->OrganizeFavoritesMenuItem()->isEnabled());
    }
    {
        Cornice c({Preferito1010});
        c.Destro(QStringLiteral("10"));
        EXPECT_TRUE(c.frame->FavoritesPopupMenu()->isVisible());
        EXPECT_FALSE(c.frame->AddToFavoritesMenuItem()->isEnabled());
        EXPECT_TRUE(c.frame->OrganizeFavoritesMenuItem()->isEnabled());
        QTest::mouseClick(c.Entry(QStringLiteral("10")), Qt::LeftButton, {}, QPoint(10, 5));
        // Already among the favourites (by ID): not offered again.
        c.Destro(QStringLiteral("1010"));
        EXPECT_FALSE(c.frame->AddToFavoritesMenuItem()->isEnabled());
        c.Destro(QStringLiteral("1040"));
        EXPECT_TRUE(c.frame->AddToFavoritesMenuItem()->isEnabled());
    }
}

TEST(TXMainMenuFrame, PreferitoAggiuntoPoiClicSulTitolo)
{
    Cornice c;
    QTest::mouseClick(c.Entry(QStringLiteral("20")), Qt::LeftButton, {}, QPoint(10, 5));
    c.Destro(QStringLiteral("2010"));
    // Acts on the entry of the last right click, here 2010.
    c.frame->AddToFavoritesMenuItem()->trigger();
    EXPECT_TRUE(c.m.menu.ContainsFavorite(c.m.Voce(QStringLiteral("2010"))));
    // The folder on screen is not rebuilt.
    EXPECT_EQ(c.Voci(), (QStringList{"20", "2010"}));
    QTest::mouseClick(c.frame->TopPanel(), Qt::LeftButton, {}, c.frame->TitleLabel()->geometry().center());
    // From folder 20 the title leads to the top level, where the favourites folder "^^" now exists
    // and comes first.
    EXPECT_EQ(c.Voci(), (QStringList{"^^", "::", "10", "20"}));
    EXPECT_EQ(c.m.menu.Items()[0]->Items()[0]->Command(), QStringLiteral("WLRW0001M"));
}

TEST(TXMainMenuFrame, RicercaDallaCasellaEIlTitoloLaSvuota)
{
    Cornice c;
    // Tab must skip the search box, so the test gives it the focus explicitly before typing.
    EXPECT_EQ(c.frame->SearchBox()->focusPolicy() & Qt::TabFocus, 0);
    QTest::mouseClick(c.Entry(QStringLiteral("10")), Qt::LeftButton, {}, QPoint(10, 5));
    c.frame->SearchBox()->setFocus();
    QTest::keyClicks(c.frame->SearchBox(), QStringLiteral("agenda"));
    QTest::keyClick(c.frame->SearchBox(), Qt::Key_Return);
    EXPECT_EQ(c.Voci(), (QStringList{"102020", "2010"}));
    // The action searches for the text still in the box, so it gives the same list as the Return
    // key.
    c.frame->SearchAction()->trigger();
    EXPECT_EQ(c.Voci(), (QStringList{"102020", "2010"}));
    QTest::mouseClick(c.frame->TopPanel(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_TRUE(c.frame->SearchBox()->text().isEmpty());
    // The folder open before the search comes back, not the top level, as with ShowRoot on the
    // control.
    EXPECT_EQ(c.Voci(), (QStringList{"10", "1010", "1020", "1040"}));
}

TEST(TXMainMenuFrame, SceltaInoltrata)
{
    Cornice c;
    QString scelta;
    int dopo = 0;
    c.frame->OnSelectMenu = [&](TXMenuItem *v) { scelta = v->Command(); };
    c.frame->OnAfterSelectMenu = [&] { ++dopo; };
    QTest::mouseClick(c.Entry(QStringLiteral("20")), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(c.Entry(QStringLiteral("2010")), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(scelta, QStringLiteral("WLRW0001M"));
    // Two clicks but one call: opening folder 20 is not a choice. The frame's callback takes no
    // argument, unlike the control's.
    EXPECT_EQ(dopo, 1);
}
