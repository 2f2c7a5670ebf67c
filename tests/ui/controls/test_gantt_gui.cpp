// The Gantt chart on the screen: pane sizes, what the panes and bars paint, selection with linked
// bars, the drag of each kind of bar with its drop, the auto-scroll, the shared scrolling, the wheel
// and the group buttons, all under real mouse events through the chart's window.

#include "ui/controls/gantt.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>
#include <QSpontaneKeyEvent>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

const TDateTime Lunedi = EncodeDate(2026, 12, 14);

// The window coordinates of a point of a widget: the events travel through the window, as a user's do.
QPoint InFinestra(QWidget *w, QPoint p) { return w->mapTo(w->window(), p); }
void Premi(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mousePress(w->window()->windowHandle(), b, {}, InFinestra(w, p));
}
void Muovi(QWidget *w, QPoint p) { QTest::mouseMove(w->window()->windowHandle(), InFinestra(w, p)); }
void Rilascia(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mouseRelease(w->window()->windowHandle(), b, {}, InFinestra(w, p));
}
void Clicca(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    Premi(w, p, b);
    Rilascia(w, p, b);
}

// A drag of a bar: pressed at a point of its own, moved and released at points of the chart pane.
struct Trascinamento {
    TGanttControl *c;
    QWidget *pane;
    QPoint da;
    Trascinamento(TGanttControl *bar, QPoint p = {5, 5})
        : c(bar), pane(bar->Pannello()), da(bar->PosizionePannello() + p)
    {
        Premi(c, p);
    }
    void Muovi(QPoint delta) { ::Muovi(pane, da + delta); }
    void Rilascia(QPoint delta) { ::Rilascia(pane, da + delta); }
};

QImage Immagine(QWidget *w) { return w->grab().toImage(); }

// A week: group "Reparto A" with two machines, group "Reparto B" with one, and a machine of its own.
struct Grafico {
    TGantt g;
    TGanttGroup *a = nullptr, *b = nullptr;
    TGanttRow *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *libera = nullptr;
    std::vector<std::tuple<TGanttRowItem *, TDateTime, int, TGanttRow *>> spostamenti;
    bool accetta = false;

    Grafico()
    {
        g.OnItemMoved = [this](TGanttRowItem *it, TDateTime d, int v, TGanttRow *r, bool &ok) {
            spostamenti.emplace_back(it, d, v, r);
            ok = accetta;
        };
        g.SetFromDate(Lunedi);
        g.SetToDate(Lunedi + 6);
        g.Columns()->Add().Caption = QStringLiteral("Macchina");
        g.Columns()->SetWidth(0, 150);
        g.BeginUpdate();
        a = g.Rows()->AddGroup();
        a->SetColumnValues(0, QStringLiteral("Reparto A"));
        a1 = a->AddRow();
        a1->SetColumnValues(0, QStringLiteral("Tornio 1"));
        a2 = a->AddRow();
        a2->SetColumnValues(0, QStringLiteral("Tornio 2"));
        b = g.Rows()->AddGroup();
        b->SetColumnValues(0, QStringLiteral("Reparto B"));
        b1 = b->AddRow();
        b1->SetColumnValues(0, QStringLiteral("Fresa"));
        libera = g.Rows()->AddRow();
        libera->SetColumnValues(0, QStringLiteral("Collaudo"));
        g.EndUpdate();
        g.resize(900, 300);
        g.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
        Mostra();
    }
    void Mostra() { QApplication::processEvents(); QApplication::processEvents(); }

    TGanttRowItem *Barra(TGanttRow *r, int g0, int v0, int g1, int v1, TGanttRowItemMoveType t = mtNone,
                         const QString &c = {})
    {
        TGanttRowItem *it = r->Items()->Add();
        it->SetStartDate(Lunedi + g0);
        it->SetStartValue(v0);
        it->SetEndDate(Lunedi + g1);
        it->SetEndValue(v1);
        it->SetCaption(c);
        it->SetMoveType(t);
        Mostra();
        return it;
    }
    TGanttControl *C(TGanttRowItem *it) { return g.Controllo(it); }
};

} // namespace

TEST(GanttGui, LarghezzeDeiPannelli)
{
    TGantt g;
    g.resize(1000, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const int sb = g.FVertScrollBarSize;
    EXPECT_GT(sb, 0);
    for (int w : {100, 100, 50}) {
        g.Columns()->Add();
        g.Columns()->SetWidth(g.Columns()->Count() - 1, w);
    }
    QApplication::processEvents();
    g.repaint();
    EXPECT_EQ(g.FPaintBoxLeft->width(), 250);
    EXPECT_EQ(g.FPaintBoxTitleLeft->width(), 250 + sb + 1);

    // LeftWidth keeps what it is given; the row pane fits the columns and the minimum.
    g.SetLeftWidth(400);
    g.Columns()->SetWidth(2, 100);   // 300 in all
    QApplication::processEvents();
    EXPECT_EQ(g.LeftWidth(), 400);
    EXPECT_EQ(g.FContainerLeft->width(), 300 + sb);
    EXPECT_EQ(g.FPaintBoxContainerLeft->width(), 300 + sb + 1);
    g.Columns()->Clear();
    g.Columns()->Add().Width = 100;
    g.Columns()->SetWidth(0, 100);
    QApplication::processEvents();
    EXPECT_EQ(g.FContainerLeft->width(), 180);
    g.SetLeftWidth(120);
    EXPECT_EQ(g.LeftWidth(), 120);
    EXPECT_EQ(g.FContainerLeft->width(), 180);
    g.SetMinLeftWidth(110);
    EXPECT_EQ(g.LeftWidth(), 120);
    EXPECT_EQ(g.MinLeftWidth(), 110);
    EXPECT_EQ(g.FContainerLeft->width(), 100 + sb < 110 ? 110 : std::min(120, 100 + sb));

    // The splitter moved by the user: LeftWidth follows, then the notification.
    int avvisi = 0;
    g.OnLeftSizeChanged = [&](TGantt *s) { EXPECT_EQ(s, &g); ++avvisi; };
    g.Columns()->SetWidth(0, 500);
    QApplication::processEvents();
    QSplitterHandle *maniglia = g.FSplitter->handle(1);
    const QPoint da(0, maniglia->height() / 2);
    QTest::mousePress(maniglia, Qt::LeftButton, {}, da);
    QTest::mouseMove(maniglia, da + QPoint(60, 0));
    QTest::mouseRelease(maniglia, Qt::LeftButton, {}, da + QPoint(60, 0));
    QApplication::processEvents();
    EXPECT_GE(avvisi, 1);
    EXPECT_EQ(g.LeftWidth(), g.FContainerLeft->width());
}

TEST(GanttGui, DisegnoDelleBarre)
{
    Grafico f;
    f.g.SetDateCellWidth(100);
    f.g.Colors()->SetItemsExternBorder(Qt::black);
    f.g.Colors()->SetItemsUnselectedBorder(QColor(160, 160, 164));
    f.g.Colors()->SetItemsFinished(QColor(0, 0, 128));
    TGanttRowItem *stretta = f.Barra(f.libera, 0, 0, 0, 200);   // 20 pixels: 2 x 3 + 14
    TGanttRowItem *larga = f.Barra(f.libera, 2, 0, 3, 40);      // 104 pixels
    stretta->SetFinishedPercent(100);
    larga->SetFinishedPercent(100);
    f.g.ShowStatus = true;
    stretta->SetStatusColor(Qt::green);
    larga->SetStatusColor(Qt::green);
    f.Mostra();
    ASSERT_EQ(f.C(stretta)->width(), 20);
    ASSERT_EQ(f.C(larga)->width(), 104);
    const int h = f.C(larga)->height();
    EXPECT_EQ(h, 24);

    const QImage s = Immagine(f.C(stretta));
    EXPECT_EQ(s.pixelColor(5, 5), QColor(Qt::white));   // no status square
    EXPECT_EQ(s.pixelColor(6, h - 6), QColor(Qt::white));   // no completion line

    const QImage l = Immagine(f.C(larga));
    EXPECT_EQ(l.pixelColor(0, 10), QColor(Qt::black));   // the outer ring
    EXPECT_EQ(l.pixelColor(1, 10), QColor(160, 160, 164));
    EXPECT_EQ(l.pixelColor(2, 10), QColor(160, 160, 164));
    EXPECT_EQ(l.pixelColor(103, 10), QColor(Qt::black));
    EXPECT_EQ(l.pixelColor(5, 5), QColor(Qt::black));   // the status square's outline
    EXPECT_EQ(l.pixelColor(8, 8), QColor(Qt::green));
    for (int y : {h - 3 - 3, h - 3 - 2}) {
        EXPECT_EQ(l.pixelColor(4, y), QColor(0, 0, 128)) << y;
        EXPECT_EQ(l.pixelColor(99, y), QColor(0, 0, 128)) << y;
        EXPECT_EQ(l.pixelColor(100, y), QColor(Qt::white)) << y;
        EXPECT_EQ(l.pixelColor(3, y), QColor(Qt::white)) << y;
        EXPECT_EQ(l.pixelColor(2, y), QColor(160, 160, 164)) << y;
    }

    // The caption is centred right of the status square; without the square, in the whole bar.
    auto centroTesto = [&](TGanttRowItem *it) {
        const QImage img = Immagine(f.C(it));
        int minX = 1000, maxX = -1;
        for (int x = 3; x < img.width() - 3; ++x)
            for (int y = 3; y < h - 7; ++y)
                if (qGray(img.pixel(x, y)) < 100 && !(x >= 5 && x <= 12 && y >= 5 && y <= 12))
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
        return maxX < 0 ? -1.0 : (minX + maxX) / 2.0;
    };
    larga->SetCaption(QStringLiteral("OP"));
    f.Mostra();
    EXPECT_NEAR(centroTesto(larga), (15 + 104) / 2.0, 2.0);
    f.g.ShowStatus = false;
    f.C(larga)->update();
    f.Mostra();
    EXPECT_NEAR(centroTesto(larga), 104 / 2.0, 2.0);
    // A caption that does not fit is not drawn at all.
    larga->SetCaption(QStringLiteral("Una descrizione molto lunga della fase"));
    f.Mostra();
    EXPECT_LT(centroTesto(larga), 0);

    // A palette change reaches the bars that exist; a selected bar shows the selection colour.
    f.g.Colors()->SetItemsExternBorder(Qt::red);
    f.g.Colors()->SetItemsSelectedBorder(Qt::blue);
    Clicca(f.C(larga), {50, 5});
    f.Mostra();
    const QImage sel = Immagine(f.C(larga));
    EXPECT_EQ(sel.pixelColor(0, 10), QColor(Qt::red));
    EXPECT_EQ(sel.pixelColor(1, 10), QColor(Qt::blue));
}

TEST(GanttGui, SelezioneEBarreCollegate)
{
    Grafico f;
    QMenu menu;
    menu.addAction(QStringLiteral("Dettaglio fase"));
    f.g.ItemPopupMenu = &menu;   // given to the bars made from now on
    TGanttRowItem *x = f.Barra(f.a1, 0, 0, 1, 500);
    TGanttRowItem *y = f.Barra(f.a2, 1, 0, 2, 500);
    TGanttRowItem *z = f.Barra(f.b1, 3, 0, 4, 500);
    std::vector<TGanttRowItem *> scelte;
    f.g.OnItemSelectionChange = [&](TGanttRowItem *it, std::vector<TGanttRowItem *> &collegati) {
        EXPECT_TRUE(collegati.empty());
        scelte.push_back(it);
        if (it == x)
            collegati = {y, z};
    };
    const int topY = f.C(y)->PosizionePannello().y(), topZ = f.C(z)->PosizionePannello().y();
    EXPECT_EQ(topY, 2 * 32 + 4);

    Clicca(f.C(x), {10, 5});
    f.Mostra();
    ASSERT_EQ(scelte.size(), 1u);
    EXPECT_EQ(scelte.back(), x);
    EXPECT_EQ(f.g.SelectedItem(), x->Barra());
    EXPECT_TRUE(x->Barra()->FSelected);
    EXPECT_EQ(f.C(y)->PosizionePannello().y(), topY - 2);   // linked bars are raised
    EXPECT_EQ(f.C(z)->PosizionePannello().y(), topZ - 2);
    EXPECT_TRUE(f.g.hasFocus() || !f.g.isActiveWindow());

    // A right click selects first: the list is emptied and y and z go back to their bands.
    Clicca(f.C(y), {10, 5}, Qt::RightButton);
    f.Mostra();
    ASSERT_EQ(scelte.size(), 2u);
    EXPECT_EQ(scelte.back(), y);
    EXPECT_FALSE(x->Barra()->FSelected);
    EXPECT_TRUE(y->Barra()->FSelected);
    EXPECT_FALSE(y->Barra()->FLinked);
    EXPECT_EQ(f.C(y)->PosizionePannello().y(), topY);
    EXPECT_EQ(f.C(z)->PosizionePannello().y(), topZ);
    // ... and the context menu the bar then asks for is the chart's.
    QContextMenuEvent richiesta(QContextMenuEvent::Mouse, {10, 5}, f.C(y)->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(f.C(y), &richiesta);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();

    // The empty chart pane clears the selection.
    Clicca(f.C(x), {10, 5});
    Clicca(f.g.FPaintBoxClient, {450, 150});
    f.Mostra();
    ASSERT_EQ(scelte.size(), 4u);
    EXPECT_EQ(scelte.back(), nullptr);
    EXPECT_EQ(f.g.SelectedItem(), nullptr);
    EXPECT_TRUE(f.g.LinkedItems().empty());
    EXPECT_EQ(f.C(y)->PosizionePannello().y(), topY);

    int doppi = 0;
    f.g.OnItemDblClick = [&](TGanttRowItem *it) { EXPECT_EQ(it, z); ++doppi; };
    QTest::mouseDClick(f.g.window()->windowHandle(), Qt::LeftButton, {}, InFinestra(f.C(z), {10, 5}));
    f.Mostra();
    EXPECT_EQ(doppi, 1);
}

TEST(GanttGui, TrascinamentoPerTipoDiSpostamento)
{
    Grafico f;
    const int rh = 32, w = 70;
    // mtRow: the bar follows the cursor along its row only, clamped at the pane's edges.
    TGanttRowItem *r = f.Barra(f.a1, 1, 0, 2, 0, mtRow);
    TGanttControl *c = f.C(r);
    const QPoint inizio = c->PosizionePannello();
    {
        Trascinamento t(c);
        t.Muovi({140, 2 * rh});
        EXPECT_EQ(c->PosizionePannello(), inizio + QPoint(140, 0));
        t.Muovi({-75, 0});
        EXPECT_EQ(c->PosizionePannello().x(), 0);
        t.Muovi({400, 0});
        EXPECT_EQ(c->PosizionePannello().x(), f.g.FScrollBoxContainerClient->width() - c->width());
        t.Muovi({140, 0});
        t.Rilascia({140, 0});
    }
    f.Mostra();
    // Dropped on day 3 one pixel in: offered to the caller, refused, back to its dates.
    ASSERT_EQ(f.spostamenti.size(), 1u);
    EXPECT_EQ(std::get<1>(f.spostamenti[0]), Lunedi + 3);
    EXPECT_EQ(std::get<2>(f.spostamenti[0]), 1000 * 1 / w);
    EXPECT_EQ(std::get<3>(f.spostamenti[0]), f.a1);
    EXPECT_EQ(c->PosizionePannello(), inizio);

    // mtGroup: snaps to the row under the cursor; a group's band or no row keeps its own.
    TGanttRowItem *g2 = f.Barra(f.a1, 0, 0, 1, 0, mtGroup);
    TGanttControl *cg = f.C(g2);
    const QPoint ig = cg->PosizionePannello();
    {
        Trascinamento t(cg);
        t.Muovi({0, rh});   // Tornio 2
        EXPECT_EQ(cg->PosizionePannello().y(), 2 * rh + 4);
        t.Muovi({0, -rh});   // the group's own row
        EXPECT_EQ(cg->PosizionePannello().y(), ig.y());
        t.Muovi({0, 5 * rh});   // past the rows
        EXPECT_EQ(cg->PosizionePannello().y(), ig.y());
        t.Muovi({0, 3 * rh});   // Fresa, of the other group: the drag shows it, the drop refuses it
        EXPECT_EQ(cg->PosizionePannello().y(), 4 * rh + 4);
        t.Rilascia({0, 3 * rh});
    }
    f.Mostra();
    EXPECT_EQ(f.spostamenti.size(), 1u);
    EXPECT_EQ(cg->PosizionePannello(), ig);

    // Within the group the drop is offered and, accepted, the item changes row.
    f.accetta = true;
    TGanttRowItem *nuovo = nullptr;
    TGanttRow *vecchia = nullptr;
    f.g.OnItemAfterMoved = [&](TGanttRowItem *it, TGanttRow *old) { nuovo = it, vecchia = old; };
    {
        Trascinamento t(cg);
        t.Muovi({w, rh});
        t.Rilascia({w, rh});
    }
    f.Mostra();
    ASSERT_EQ(f.spostamenti.size(), 2u);
    EXPECT_EQ(std::get<1>(f.spostamenti[1]), Lunedi + 1);
    EXPECT_EQ(std::get<3>(f.spostamenti[1]), f.a2);
    ASSERT_NE(nuovo, nullptr);
    EXPECT_NE(nuovo, g2);
    EXPECT_EQ(vecchia, f.a1);
    EXPECT_EQ(nuovo->Row(), f.a2);
    EXPECT_EQ(f.a1->Items()->Count(), 1);
    EXPECT_EQ(f.g.SelectedItem(), nuovo->Barra());
    EXPECT_TRUE(nuovo->Barra()->FSelected);
    // The handler did not change the dates: the new bar sits on them, in its new row.
    EXPECT_EQ(f.C(nuovo)->PosizionePannello(), QPoint(1, 2 * rh + 4));

    // mtAll: another group's row is offered too.
    TGanttRowItem *tutto = f.Barra(f.libera, 0, 0, 1, 0, mtAll);
    nuovo = nullptr;
    {
        Trascinamento t(f.C(tutto));
        t.Muovi({0, -rh});   // Fresa
        t.Rilascia({0, -rh});
    }
    f.Mostra();
    ASSERT_EQ(f.spostamenti.size(), 3u);
    EXPECT_EQ(std::get<3>(f.spostamenti[2]), f.b1);
    ASSERT_NE(nuovo, nullptr);
    EXPECT_EQ(nuovo->Row(), f.b1);
}

TEST(GanttGui, RilasciAccettatiSullaStessaRigaESenzaGiorni)
{
    Grafico f;
    TGanttRowItem *it = f.Barra(f.libera, 0, 0, 1, 0, mtRow);
    f.g.OnItemMoved = [&](TGanttRowItem *i, TDateTime d, int v, TGanttRow *, bool &ok) {
        ok = true;
        i->SetStartDate(d);
        i->SetStartValue(v);
        i->SetEndDate(d + 1);
        i->SetEndValue(v);
    };
    TGanttControl *c = f.C(it);
    const int prima = f.g.Disegni(TGantt::Client);
    {
        Trascinamento t(c);
        t.Muovi({140 + 35, 0});
        t.Rilascia({140 + 35, 0});
    }
    f.Mostra();
    // Accepted with new dates on the same row: the same item, laid out on them, the pane repainted.
    EXPECT_EQ(f.libera->Items()->Item(0), it);
    EXPECT_EQ(it->StartDate(), Lunedi + 2);
    EXPECT_EQ(it->StartValue(), 1000 * 36 / 70);
    EXPECT_EQ(c->PosizionePannello().x(), 1 + 140 + 514 * 70 / 1000);
    EXPECT_GT(f.g.Disegni(TGantt::Client), prima);

    // Accepted without changing the dates: the bar snaps back.
    f.g.OnItemMoved = [&](TGanttRowItem *, TDateTime, int, TGanttRow *, bool &ok) { ok = true; };
    const QPoint dove = c->PosizionePannello();
    {
        Trascinamento t(c);
        t.Muovi({100, 0});
        t.Rilascia({100, 0});
    }
    f.Mostra();
    EXPECT_EQ(c->PosizionePannello(), dove);

    // A handler that moves the item to the target row itself: the drop leaves it there.
    TGanttRowItem *spostato = nullptr;
    f.g.OnItemMoved = [&](TGanttRowItem *i, TDateTime, int, TGanttRow *r, bool &ok) {
        ok = true;
        spostato = f.g.MoveItemToNewRow(i, r);
    };
    TGanttRowItem *altro = f.Barra(f.a1, 0, 0, 1, 0, mtGroup);
    {
        Trascinamento t(f.C(altro));
        t.Muovi({0, 32});
        t.Rilascia({0, 32});
    }
    f.Mostra();
    ASSERT_NE(spostato, nullptr);
    EXPECT_EQ(spostato->Row(), f.a2);
    EXPECT_EQ(f.a1->Items()->Count(), 0);
    EXPECT_EQ(f.C(spostato)->PosizionePannello().y(), 2 * 32 + 4);

    // No day has a column: nothing is offered, the bar goes back.
    int offerti = 0;
    f.g.OnItemMoved = [&](TGanttRowItem *, TDateTime, int, TGanttRow *, bool &) { ++offerti; };
    for (int i = 0; i < 7; ++i)
        for (TGanttRow *r : {f.a1, f.a2, f.b1, f.libera})
            r->Calendar()->Date(i)->SetClosedValue(1000);
    f.g.ShowClosedDate = false;
    f.g.BeginUpdate();
    f.g.EndUpdate();
    f.Mostra();
    EXPECT_EQ(f.g.VisibleDateCount(), 0);
    {
        Trascinamento t(c, {0, 5});
        t.Muovi({30, 0});
        t.Rilascia({30, 0});
    }
    f.Mostra();
    EXPECT_EQ(offerti, 0);
}

TEST(GanttGui, ScorrimentoAutomaticoCondivisoERotella)
{
    TGantt g;
    g.OnItemMoved = [](TGanttRowItem *, TDateTime, int, TGanttRow *, bool &) {};
    g.SetFromDate(Lunedi);
    g.SetToDate(Lunedi + 59);
    g.Columns()->Add();
    g.BeginUpdate();
    TGanttRow *prima = nullptr;
    for (int i = 0; i < 40; ++i) {
        TGanttRow *r = g.Rows()->AddRow();
        r->SetColumnValues(0, QStringLiteral("Riga %1").arg(i));
        if (!prima)
            prima = r;
    }
    TGanttRowItem *it = prima->Items()->Add();
    it->SetStartDate(Lunedi + 1);
    it->SetEndDate(Lunedi + 2);
    it->SetMoveType(mtAll);
    g.EndUpdate();
    g.resize(800, 400);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QApplication::processEvents();
    QScrollBar *vl = g.FScrollBoxLeft->verticalScrollBar();
    QScrollBar *vc = g.FScrollBoxClient->verticalScrollBar();
    QScrollBar *hc = g.FScrollBoxClient->horizontalScrollBar();
    ASSERT_GT(vc->maximum(), 100);
    ASSERT_GT(hc->maximum(), 200);

    // Shared vertical position; the date header follows the horizontal one.
    vc->setValue(64);
    EXPECT_EQ(vl->value(), 64);
    vl->setValue(32);
    EXPECT_EQ(vc->value(), 32);
    hc->setValue(140);
    EXPECT_EQ(g.FPaintBoxTitleClient->x(), -140);
    hc->setValue(0);
    vc->setValue(0);

    // The wheel: 40 pixels a notch until RowHeight is set, then RowHeight; both panes.
    auto rotella = [&](int delta) {
        // Spontaneous, as a real wheel arrives: it travels up from the pane under the cursor.
        QWidget *sotto = g.FPaintBoxClient;
        const QPointF p(20, 20);
        QWheelEvent e(p, sotto->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(sotto, &e);   // sendEvent would take the spontaneity away
    };
    ASSERT_GT(vl->maximum(), 100);
    rotella(-120);
    EXPECT_EQ(vl->value(), 40);
    EXPECT_EQ(vc->value(), 40);
    rotella(120);
    EXPECT_EQ(vc->value(), 0);
    g.SetRowHeight(50);
    QApplication::processEvents();
    rotella(-120);
    EXPECT_EQ(vl->value(), 50);
    EXPECT_EQ(vc->value(), 50);
    rotella(120);
    // A new row height leaves the bars where they are until the row pane's next paint.
    g.SetRowHeight(32);
    EXPECT_EQ(g.Controllo(it)->PosizionePannello().y(), 4);
    EXPECT_EQ(g.Controllo(it)->height(), 50 - 8);
    g.FPaintBoxLeft->repaint();
    EXPECT_EQ(g.Controllo(it)->height(), 32 - 8);
    EXPECT_EQ(g.FPaintBoxClient->height(), 40 * 32 + 1);

    // The auto-scroll while a bar is dragged: near each edge, also just outside it.
    TGanttScrollBox *sb = g.FScrollBoxClient;
    TGanttControl *c = g.Controllo(it);
    Premi(c, {5, 5});
    ASSERT_TRUE(sb->Timer()->isActive());
    QWidget *vp = sb->viewport();
    const QPoint o = vp->mapToGlobal(QPoint(0, 0));
    struct Caso {
        QPoint cursore;
        int dv, dh;
    } casi[] = {
        {o + QPoint(300, vp->height() - 5), 32, 0},     // bottom edge
        {o + QPoint(300, vp->height() + 15), 32, 0},    // just below it
        {o + QPoint(300, 10), -32, 0},                   // top edge
        {o + QPoint(vp->width() - 5, 150), 0, 70},       // right edge
        {o + QPoint(-10, 150), 0, -70},                  // just left of the left edge
        {o + QPoint(300, 150), 0, 0},                    // the middle
    };
    vc->setValue(100);
    hc->setValue(280);
    for (const Caso &k : casi) {
        const int v0 = vc->value(), h0 = hc->value();
        sb->UltimaPosizione = k.cursore;
        sb->Timer()->Tick();
        EXPECT_EQ(vc->value() - v0, k.dv) << k.cursore.x() << "," << k.cursore.y();
        EXPECT_EQ(hc->value() - h0, k.dh) << k.cursore.x() << "," << k.cursore.y();
        EXPECT_EQ(vl->value(), vc->value());
        EXPECT_TRUE(sb->Timer()->isActive());
    }
    Rilascia(c, {5, 5});
    EXPECT_FALSE(sb->Timer()->isActive());
    // With the button up the tick stops the timer.
    sb->EnableTimer();
    sb->Timer()->Tick();
    EXPECT_FALSE(sb->Timer()->isActive());

    // A drag whose release never reaches the bar (the mouse taken by another window): the tick that
    // finds the button up gives the row's window its band back, no longer spread over the others.
    vc->setValue(0);
    hc->setValue(0);
    QMouseEvent premuto(QEvent::MouseButtonPress, QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c, &premuto);   // no window saw the button go down
    ASSERT_TRUE(c->InTrascinamento());
    QWidget *riga = c->parentWidget();
    EXPECT_EQ(riga->geometry(), g.FScrollBoxContainerClient->rect());
    EXPECT_TRUE(riga->testAttribute(Qt::WA_TransparentForMouseEvents));
    sb->Timer()->Tick();
    EXPECT_FALSE(sb->Timer()->isActive());
    EXPECT_EQ(riga->geometry(), QRect(0, 0, g.FScrollBoxContainerClient->width(), 32));
    EXPECT_FALSE(riga->testAttribute(Qt::WA_TransparentForMouseEvents));
    const TGanttBarra &b = *it->Barra();
    EXPECT_EQ(c->GeometriaPannello(), QRect(b.Left, b.Top, b.Width, b.Height));
}

TEST(GanttGui, BottoniDeiGruppi)
{
    Grafico f;
    TGanttRowItem *it = f.Barra(f.a2, 0, 0, 1, 0);
    ASSERT_EQ(f.g.GroupImages().Count(), 2);
    const TGanttGroupImage bottone = f.g.GroupImages().GroupImages(0);
    EXPECT_EQ(bottone.FGroup, f.a);
    EXPECT_EQ(bottone.FImageRect, QRect(5, (32 - 9) / 2, 9, 9));
    EXPECT_TRUE(f.C(it)->isVisible());

    // A click on the button collapses; a click beside it does nothing.
    Clicca(f.g.FPaintBoxLeft, {60, 16});
    f.Mostra();
    EXPECT_TRUE(f.a->Expanded());
    Clicca(f.g.FPaintBoxLeft, bottone.FImageRect.center());
    f.Mostra();
    EXPECT_FALSE(f.a->Expanded());
    EXPECT_FALSE(f.C(it)->isVisible());
    EXPECT_EQ(f.g.FPaintBoxLeft->height(), 4 * 32 + 1);
    // Group B moved up to the second band; a double click anywhere on it toggles it.
    QTest::mouseDClick(f.g.window()->windowHandle(), Qt::LeftButton, {}, InFinestra(f.g.FPaintBoxLeft, {120, 32 + 20}));
    f.Mostra();
    EXPECT_FALSE(f.b->Expanded());
    EXPECT_TRUE(f.a->Expanded() == false);

    // The button pictures come from the program's resources: a grey outline, transparent outside.
    const QImage piu = f.g.Images()->ExpandButton();
    const QImage meno = f.g.Images()->CollapseButton();
    ASSERT_EQ(piu.size(), QSize(9, 9));
    EXPECT_EQ(piu.pixelColor(0, 0), QColor(127, 127, 127));
    EXPECT_EQ(piu.pixelColor(4, 2), QColor(127, 127, 127));
    EXPECT_EQ(meno.pixelColor(4, 2).alpha(), 0);
    EXPECT_EQ(meno.pixelColor(3, 4), QColor(127, 127, 127));
}

TEST(GanttGui, PeriodiChiusiFermiExtraEBarreDiGruppo)
{
    Grafico f;
    f.g.Colors()->SetRightExtraBackground(QColor(255, 255, 200));
    f.g.SetExtraDate(Lunedi + 5);
    f.a1->Calendar()->Date(1)->SetClosedValue(500);
    f.a1->Calendar()->Date(1)->SetStoppedValue(250);
    f.g.SetShowGroupBars(true);
    f.Barra(f.a1, 1, 500, 1, 600);   // group A: seven pixels, a plain rectangle
    f.Barra(f.b1, 0, 0, 6, 1000);    // group B: the whole week, the summary shape
    f.Mostra();
    const QImage img = Immagine(f.g.FPaintBoxClient);
    const int rh = 32;
    const int y = rh + 16;   // Tornio 1's band
    EXPECT_EQ(img.pixelColor(70 + 10, y), QColor(192, 192, 192));   // stopped on the left
    EXPECT_EQ(img.pixelColor(70 + 30, y), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(70 + 40, y), QColor(255, 0, 0));        // closed on the right
    EXPECT_EQ(img.pixelColor(70 * 5 + 30, y), QColor(255, 255, 200)); // extra days
    EXPECT_EQ(img.pixelColor(70 * 4 + 30, y), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(0, y), QColor(128, 128, 128));           // day lines
    EXPECT_EQ(img.pixelColor(70 + 10, 2 * rh), QColor(128, 128, 128)); // row lines

    // Group A's bar: from 4 below the band's top to 8 above its bottom.
    const int l = 70 + 1 + 35;
    EXPECT_EQ(img.pixelColor(l + 3, 4 + 5), QColor(160, 160, 164));
    EXPECT_EQ(img.pixelColor(l, 4 + 5), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(l + 3, rh - 6), QColor(Qt::white));
    // Group B (third band) with both feet: the left foot's tip at the bottom-left.
    const int t = 3 * rh;
    EXPECT_EQ(img.pixelColor(3, t + rh - 14), QColor(160, 160, 164));
    EXPECT_EQ(img.pixelColor(1, t + rh - 14), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(30, t + rh - 12), QColor(Qt::white));   // under the body, past the foot
    EXPECT_EQ(img.pixelColor(30, t + 10), QColor(160, 160, 164));

    // A bar off its row's calendar leaves its group without a bar and the paint whole.
    TGanttRowItem *fuori = f.Barra(f.a2, 0, 0, 1, 0);
    fuori->SetStartDate(Lunedi - 3);
    const int prima = f.g.Disegni(TGantt::Client);
    f.g.FPaintBoxClient->repaint();
    EXPECT_EQ(f.g.Disegni(TGantt::Client), prima + 1);
    const QImage senza = Immagine(f.g.FPaintBoxClient);
    EXPECT_EQ(senza.pixelColor(l + 3, 4 + 5), QColor(Qt::white));
    EXPECT_EQ(senza.pixelColor(30, t + 10), QColor(160, 160, 164));
}

TEST(GanttGui, TitoliEAggiornamentoSilenzioso)
{
    Grafico f;
    f.g.SetDateFormat(QStringLiteral("dd/mm"));
    std::vector<TDateTime> chiesti;
    f.g.OnDataTitle = [&](TDateTime d, QString &t) {
        chiesti.push_back(d);
        if (d == Lunedi + 1)
            t.clear();
    };
    f.g.FPaintBoxTitleClient->repaint();
    ASSERT_EQ(chiesti.size(), 7u);
    EXPECT_EQ(chiesti.front(), Lunedi);
    const QImage img = Immagine(f.g.FPaintBoxTitleClient);
    EXPECT_EQ(img.width(), 70 * 7 + 1);
    auto scuri = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 2; y < 30; ++y)
                n += qGray(img.pixel(x, y)) < 60 ? 1 : 0;
        return n;
    };
    EXPECT_GT(scuri(5, 65), 0);
    EXPECT_EQ(scuri(75, 135), 0);   // an empty title: the line only
    EXPECT_EQ(img.pixelColor(70, 10), QColor(128, 128, 128));

    // Between BeginUpdate and EndUpdate the panes draw nothing; EndUpdate repaints them.
    f.g.BeginUpdate();
    int d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = f.g.Disegni(TGantt::Pannello(i));
    f.g.Rows()->AddRow()->SetColumnValues(0, QStringLiteral("Nuova"));
    f.Mostra();
    f.g.FPaintBoxClient->repaint();
    f.g.FPaintBoxLeft->grab();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.g.Disegni(TGantt::Pannello(i)), d[i]) << i;
    f.g.EndUpdate();
    f.Mostra();
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(f.g.Disegni(TGantt::Pannello(i)), d[i]) << i;
}

TEST(GanttGui, ValoriNonValidi)
{
    Grafico f;
    TGanttRowItem *it = f.Barra(f.a1, 0, 0, 1, 0, mtGroup);
    it->SetCaption(QStringLiteral("riga uno\nriga due"));
    it->SetFinishedPercent(250);
    f.g.SetItemsBorderWidth(-4);
    f.g.SetDateFormat(QStringLiteral("%%%"));
    f.a1->Calendar()->Date(0)->SetTotalValue(0);
    f.a1->Calendar()->Date(0)->SetClosedValue(10);
    f.Mostra();
    for (int v : {0, -10}) {
        f.g.SetRowHeight(v);
        f.g.SetDateCellWidth(v);
        f.g.SetTitleHeight(v);
        f.Mostra();
        f.g.grab();
        Premi(f.C(it), {0, 0});
        Muovi(f.C(it), {30, 40});
        Rilascia(f.C(it), {30, 40});
        f.Mostra();
    }
    f.g.SetRowHeight(32);
    f.g.SetDateCellWidth(70);
    f.g.SetTitleHeight(32);
    f.Mostra();
    EXPECT_EQ(it->Barra()->FBorderWidth, 0);
    EXPECT_EQ(f.C(it)->width(), 70);
    f.g.grab();
}

// A week of a turning and a milling department as a planner sees it: one group open, one closed,
// weekends closed, a stopped morning, group bars, a selected phase with the phases linked to it,
// status squares and completion lines; then a phase in the middle of a drag. With
// KP7_IMMAGINE_GANTT_PRODUZIONE set, both are photographed (the name, and the name with "_trascinamento").
TEST(GanttGui, GraficoDiProduzione)
{
    TGantt g;
    g.OnItemMoved = [](TGanttRowItem *, TDateTime, int, TGanttRow *, bool &) {};
    g.SetFromDate(EncodeDate(2026, 12, 14));
    g.SetToDate(EncodeDate(2026, 12, 27));
    g.SetDateFormat(QStringLiteral("ddd dd/mm"));
    g.SetDateCellWidth(90);
    g.SetRowHeight(34);
    g.ShowStatus = true;
    g.SetShowGroupBars(true);
    g.SetExtraDate(EncodeDate(2026, 12, 22));
    g.Colors()->SetLeftTitle(QColor(214, 224, 236));
    g.Colors()->SetRightTitle(QColor(214, 224, 236));
    g.Colors()->SetRightExtraBackground(QColor(250, 246, 226));
    g.Colors()->SetClosedPeriod(QColor(232, 150, 150));
    g.Colors()->SetStoppedPeriod(QColor(200, 200, 200));
    g.Colors()->SetItemsBackground(QColor(196, 222, 248));
    g.Colors()->SetItemsFinished(QColor(0, 90, 40));
    g.Colors()->SetGroupsBackground(QColor(120, 132, 150));
    g.Colors()->SetItemsSelectedBorder(QColor(230, 120, 0));
    g.Colors()->SetItemsLinkedBorder(QColor(60, 150, 230));
    g.Columns()->Add().Caption = QStringLiteral("Centro di lavoro");
    g.Columns()->SetWidth(0, 170);
    g.Columns()->Add().Caption = QStringLiteral("Ore");
    g.Columns()->SetWidth(1, 50);
    g.Columns()->SetAlignment(1, TGanttAllineamento::Destra);

    struct Fase {
        int riga, g0, v0, g1, v1, fatto;
        const char *testo;
        QColor stato;
    };
    const QColor verde(60, 180, 75), giallo(240, 200, 40), rosso(220, 60, 50);
    const Fase fasi[] = {
        {0, 0, 0, 1, 500, 100, "OdL 2601/10", verde},   {0, 1, 500, 3, 700, 60, "OdL 2604/10", giallo},
        {0, 7, 200, 9, 0, 0, "OdL 2611/10", Qt::white}, {1, 0, 300, 2, 400, 80, "OdL 2602/20", giallo},
        {1, 3, 0, 4, 900, 0, "OdL 2605/20", rosso},     {1, 8, 0, 10, 500, 0, "OdL 2612/20", Qt::white},
        {2, 1, 0, 2, 300, 40, "OdL 2603/10", giallo},   {2, 4, 100, 8, 600, 0, "OdL 2607/10", Qt::white},
        {3, 0, 500, 3, 200, 30, "OdL 2602/30", verde},  {4, 2, 0, 4, 500, 0, "OdL 2608/40", Qt::white},
        {5, 1, 0, 2, 800, 100, "Collaudo 2601", verde}, {5, 9, 0, 10, 400, 0, "Collaudo 2604", Qt::white},
    };
    g.BeginUpdate();
    std::vector<TGanttRow *> righe;
    TGanttGroup *tornitura = g.Rows()->AddGroup();
    tornitura->SetColumnValues(0, QStringLiteral("Reparto tornitura"));
    for (const char *m : {"Tornio CNC Mazak", "Tornio CNC Okuma", "Tornio plurimandrino"})
        righe.push_back(tornitura->AddRow()), righe.back()->SetColumnValues(0, QString::fromUtf8(m));
    TGanttGroup *fresatura = g.Rows()->AddGroup();
    fresatura->SetColumnValues(0, QStringLiteral("Reparto fresatura"));
    for (const char *m : {"Centro di lavoro DMG", "Fresatrice verticale"})
        righe.push_back(fresatura->AddRow()), righe.back()->SetColumnValues(0, QString::fromUtf8(m));
    righe.push_back(g.Rows()->AddRow());
    righe.back()->SetColumnValues(0, QStringLiteral("Collaudo finale"));
    for (size_t r = 0; r < righe.size(); ++r) {
        righe[r]->SetColumnValues(1, QString::number(40 - int(r) * 4));
        for (int d = 0; d < righe[r]->Calendar()->Count(); ++d)
            if (d % 7 >= 5)
                righe[r]->Calendar()->Date(d)->SetClosedValue(1000);
            else
                righe[r]->Calendar()->Date(d)->SetClosedValue(250);   // the evening after the shift
    }
    righe[0]->Calendar()->Date(4)->SetStoppedValue(500);   // a stopped morning for maintenance
    righe[2]->Calendar()->Date(3)->SetStoppedValue(600);
    righe[2]->Calendar()->Date(7)->SetStoppedValue(1000);
    std::vector<TGanttRowItem *> items;
    for (const Fase &f : fasi) {
        TGanttRowItem *it = righe[size_t(f.riga)]->Items()->Add();
        it->SetStartDate(g.FromDate() + f.g0);
        it->SetStartValue(f.v0);
        it->SetEndDate(g.FromDate() + f.g1);
        it->SetEndValue(f.v1);
        it->SetCaption(QString::fromUtf8(f.testo));
        it->SetHint(QString::fromUtf8(f.testo));
        it->SetFinishedPercent(f.fatto);
        it->SetStatusColor(f.stato);
        it->SetMoveType(mtGroup);
        items.push_back(it);
    }
    g.EndUpdate();
    fresatura->Collapse();
    g.OnItemSelectionChange = [&](TGanttRowItem *it, std::vector<TGanttRowItem *> &l) {
        if (it == items[3])
            l = {items[0], items[6]};   // the same order's other phases
    };
    g.resize(1100, 330);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QApplication::processEvents();
    Clicca(g.Controllo(items[3]), {30, 8});
    QApplication::processEvents();
    EXPECT_EQ(g.SelectedItem(), items[3]->Barra());
    EXPECT_EQ(g.LinkedItems().size(), 2u);
    EXPECT_FALSE(g.Controllo(items[8])->isVisible());   // its department is collapsed
    EXPECT_TRUE(g.Controllo(items[10])->isVisible());

    const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_GANTT_PRODUZIONE");
    if (!immagine.isEmpty()) {
        QTest::qWait(200);
        EXPECT_TRUE(g.grab().save(immagine, "PNG")) << immagine.toStdString();
    }
    // A phase dragged one row down and a day on, not yet dropped.
    TGanttControl *c = g.Controllo(items[7]);
    const QPoint da = c->PosizionePannello();
    Trascinamento t(c, {20, 10});
    t.Muovi({95, -34});
    QApplication::processEvents();
    EXPECT_EQ(c->PosizionePannello(), QPoint(da.x() + 95, 2 * 34 + 4));
    if (!immagine.isEmpty()) {
        QTest::qWait(200);
        QString nome = immagine;
        nome.insert(nome.lastIndexOf(QLatin1Char('.')), QStringLiteral("_trascinamento"));
        EXPECT_TRUE(g.grab().save(nome, "PNG")) << nome.toStdString();
    }
    t.Rilascia({95, -34});
    QApplication::processEvents();
    EXPECT_EQ(c->PosizionePannello(), da);   // nobody accepted it
}

namespace {

// The chart drawn as the benchmark's reference draws it, on an image of the chart's size: the four
// paints where the panes stand, each clipped to what its viewport shows, then the bars in sight over
// the chart pane where their windows are, the one given last (the dragged bar, on top). The zones
// are the visible pane areas, chart coordinates: what the comparison looks at. With a bar given,
// the chart pane only: the row pane's paint lays every bar out, the dragged one too.
QImage Riferimento(TGantt &g, const TGanttControl *sopra, std::vector<QRect> &zone)
{
    QImage img(g.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    zone.clear();
    const auto pannello = [&](QWidget *w, int quale, QWidget *vista) {
        const QPoint o = w->mapTo(&g, QPoint(0, 0));
        QRect area(w->mapFromGlobal(vista->mapToGlobal(QPoint(0, 0))), vista->size());
        area &= w->rect();
        zone.push_back(area.translated(o));
        p.save();
        p.setClipRect(area.translated(o));
        p.translate(o);
        g.Disegna(quale, p, area);
        p.restore();
    };
    if (!sopra) {
        pannello(g.FPaintBoxTitleLeft, TGantt::TitoloColonne, g.FPaintBoxContainerLeft);
        pannello(g.FPaintBoxTitleClient, TGantt::TitoloDate, g.FPaintBoxContainerClient);
        pannello(g.FPaintBoxLeft, TGantt::Sinistra, g.FScrollBoxLeft->viewport());
    }
    pannello(g.FPaintBoxClient, TGantt::Client, g.FScrollBoxClient->viewport());
    QWidget *vista = g.FScrollBoxClient->viewport();
    const QRect visibile(g.FScrollBoxContainerClient->mapFromGlobal(vista->mapToGlobal(QPoint(0, 0))),
                         vista->size());
    const QPoint o = g.FScrollBoxContainerClient->mapTo(&g, QPoint(0, 0));
    std::vector<TGanttControl *> barre;
    for (int i = 0; i < g.NumeroBarre(); ++i)
        if (TGanttControl *c = g.Controllo(g.Barra(i)->FRowItem); c && c != sopra)
            barre.push_back(c);
    if (sopra)
        barre.push_back(const_cast<TGanttControl *>(sopra));
    for (TGanttControl *c : barre) {
        const TGanttBarra &b = *c->Barra();
        const QRect r = c->GeometriaPannello();
        if (!c->isVisible() || !r.intersects(visibile))
            continue;
        p.save();
        p.setClipRect(QRect(o + r.topLeft(), r.size()) & QRect(o + visibile.topLeft(), visibile.size()));
        p.translate(o + r.topLeft());
        DisegnaBarraGantt(p, b, b.FRowItem->FinishedPercent(), g.ShowStatus, g.Fonts()->Items(), Qt::black);
        p.restore();
    }
    return img;
}

// The pixels of a picture of the chart, taken with its top-left corner at o (chart coordinates),
// that differ from the reference within the zones.
std::string Differenze(const QImage &foto, QPoint o, const QImage &rif, const std::vector<QRect> &zone)
{
    const QImage schermo = foto.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    std::string prima;
    for (const QRect &z : zone) {
        const QRect r = z & QRect(o, schermo.size());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (schermo.pixel(x - o.x(), y - o.y()) != rif.pixel(x, y) && n++ == 0)
                    prima = QStringLiteral("(%1,%2): %3 invece di %4")
                                .arg(x)
                                .arg(y)
                                .arg(schermo.pixelColor(x - o.x(), y - o.y()).name(),
                                     rif.pixelColor(x, y).name())
                                .toStdString();
    }
    return n == 0 ? std::string() : std::to_string(n) + " pixel diversi, il primo " + prima;
}

} // namespace

// Each row's bars lie in a window of the row's own: what the chart shows is still exactly the
// panes' paints with every bar over them, after a fill, scrolled, with a group closed, in the
// middle of a drag across rows (the row's window then spans the pane) and after the drop.
TEST(GanttGui, RigheInFinestreProprieComeIlDisegnoDiRiferimento)
{
    TGantt g;
    g.OnItemMoved = [](TGanttRowItem *, TDateTime, int, TGanttRow *, bool &) {};
    g.resize(900, 420);
    g.SetFromDate(Lunedi);
    g.SetToDate(Lunedi + 29);
    g.Columns()->Add().Caption = QStringLiteral("Macchina");
    g.Columns()->Add().Caption = QStringLiteral("Codice");
    g.Columns()->SetWidth(1, 60);
    g.ShowStatus = true;
    g.SetShowGroupBars(true);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    std::vector<TGanttGroup *> gruppi;
    std::vector<TGanttRowItem *> barre;
    g.BeginUpdate();
    TGanttGroup *gruppo = nullptr;
    for (int r = 0; r < 40; ++r) {
        if (r % 10 == 0) {
            gruppi.push_back(gruppo = g.Rows()->AddGroup());
            gruppo->SetColumnValues(0, QStringLiteral("Reparto %1").arg(r / 10));
        }
        TGanttRow *riga = gruppo->AddRow();
        riga->SetColumnValues(0, QStringLiteral("Macchina %1").arg(r));
        riga->SetColumnValues(1, QString::number(r * 7));
        for (int d = 0; d < riga->Calendar()->Count(); ++d)
            riga->Calendar()->Date(d)->SetClosedValue(d % 7 >= 5 ? 1000 : 300);
        for (int b = 0; b < 3; ++b) {
            TGanttRowItem *it = riga->Items()->Add();
            const int d0 = (b * 9 + r) % 26;
            it->SetStartDate(Lunedi + d0);
            it->SetStartValue(100 * (b % 5));
            it->SetEndDate(Lunedi + d0 + 1 + b % 3);
            it->SetEndValue(500);
            it->SetCaption(QStringLiteral("OdL %1/%2").arg(r).arg(b));
            it->SetFinishedPercent(b * 30);
            it->SetStatusColor(QColor(60 * b, 180, 75));
            it->SetMoveType(mtAll);
            barre.push_back(it);
        }
    }
    g.EndUpdate();
    QApplication::processEvents();

    QScrollBar *v = g.FScrollBoxClient->verticalScrollBar(), *h = g.FScrollBoxClient->horizontalScrollBar();
    std::unique_ptr<Trascinamento> trascinamento;
    TGanttControl *trascinata = nullptr;
    const struct {
        const char *caso;
        std::function<void()> passo;
    } casi[] = {
        {"riempito", [] {}},
        {"scorso", [&] { v->setValue(12 * 32); h->setValue(5 * 70); }},
        {"gruppo chiuso", [&] { gruppi[1]->Collapse(); }},
        {"trascinamento",
         [&] {
             // A bar of the first row in sight after the closed group, two rows down and half a
             // day on, over a bar of that row.
             trascinata = g.Controllo(barre[3 * 20 + 2]);
             ASSERT_TRUE(trascinata->isVisible());
             trascinamento = std::make_unique<Trascinamento>(trascinata);
             trascinamento->Muovi({35, 2 * 32});
         }},
        {"rilasciato", [&] { trascinamento->Rilascia({35, 2 * 32}); trascinata = nullptr; }},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.caso);
        k.passo();
        // The row pane's paint lays the bars out, whose moves are painted next.
        QApplication::processEvents();
        QApplication::processEvents();
        std::vector<QRect> zone;
        if (trascinata) {
            const QPoint dove = trascinata->PosizionePannello();
            EXPECT_EQ(dove, QPoint(trascinata->Barra()->Left + 35, trascinata->Barra()->Top + 2 * 32));
            EXPECT_EQ(trascinata->parentWidget()->geometry(), g.FScrollBoxContainerClient->rect());
            const QImage rif = Riferimento(g, trascinata, zone);
            // The chart pane grabbed whole, and what the window shows.
            QWidget *pane = g.FScrollBoxContainerClient;
            EXPECT_EQ(Differenze(pane->grab().toImage(), pane->mapTo(&g, QPoint(0, 0)), rif, zone), "");
            EXPECT_EQ(Differenze(g.screen()->grabWindow(g.winId()).toImage(), QPoint(0, 0), rif, zone), "");
            EXPECT_EQ(trascinata->PosizionePannello(), dove);
        } else {
            const QImage rif = Riferimento(g, nullptr, zone);
            EXPECT_EQ(zone.size(), 4u);
            EXPECT_EQ(Differenze(g.grab().toImage(), QPoint(0, 0), rif, zone), "");
            EXPECT_EQ(Differenze(g.screen()->grabWindow(g.winId()).toImage(), QPoint(0, 0), rif, zone), "");
            std::set<QWidget *> finestre;   // one window a row, the closed group's rows' too
            for (TGanttRowItem *it : barre)
                finestre.insert(g.Controllo(it)->parentWidget());
            EXPECT_EQ(finestre.size(), 40u);
        }
    }
}
