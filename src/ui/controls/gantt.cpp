/*
 * Draws a Gantt chart as two linked panes under a title strip: row texts on the left, days with
 * bars on the right. TGantt builds the widgets, and its Disegna paints whichever of the four areas
 * a paint box asks for. Bars are child windows inside a window for their row; the model holds
 * their geometry and colours, and Applica makes the windows follow it. FRowIndex, a row's place
 * among the visible rows, decides its band and must be refreshed before bars are placed. While
 * FUpdating is set, sizing and painting are held back.
 */
#include "ui/controls/gantt.h"

#include "base/formato.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

namespace {
QColor Evidenziato() { return QApplication::palette().color(QPalette::Highlight); }
QColor TitoloAttivo() { return QApplication::palette().color(QPalette::Highlight); }

// A panel of its own colour and no frame; it keeps the colour it was given.
QFrame *NuovoPannello(QWidget *parent, const QColor &colore)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, colore);
    f->setPalette(pal);
    return f;
}

// Platform rectangles exclude their right and bottom edges.
QRect Rettangolo(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// A line as the platform draws it: the end point is left out.
void Linea(QPainter &p, int x1, int y1, int x2, int y2)
{
    // Qt paints the end point, so the end is pulled back one pixel against the direction of
    // travel: 0 to 10 becomes 0 to 9. An empty line has to return first, as drawLine would still
    // paint one dot for it.
    if (x1 == x2 && y1 == y2)
        return;
    const int dx = x2 > x1 ? -1 : x2 < x1 ? 1 : 0;
    const int dy = y2 > y1 ? -1 : y2 < y1 ? 1 : 0;
    p.drawLine(x1, y1, x2 + dx, y2 + dy);
}

// Outline of a platform rectangle in the pen, the inside in the brush.
void Rettangolo(QPainter &p, int l, int t, int r, int b)
{
    // With a one-pixel pen drawRect covers one column and one row more than the size it is given.
    // For l = 0 and r = 10 the width passed is 9, and columns 0 to 9 are painted. Empty or
    // inverted rectangles draw nothing.
    if (r <= l || b <= t)
        return;
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
}

// Divides with truncation and gives 0 for a zero divisor, so a day whose TotalValue is 0 gets a
// stretch of no width instead of a division by zero during a paint.
int Div(int a, int b) { return b == 0 ? 0 : int(qint64(a) / b); }

TGanttLarghezzaTesto Misura(const QFontMetrics &fm)
{
    // The metrics are captured by copy, so the returned function does not depend on the caller's
    // object.
    return [fm](const QString &t) { return fm.horizontalAdvance(t); };
}

// Captions are drawn on one line.
QString UnaRiga(QString t)
{
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}
} // namespace

// ---- colours and fonts

TGanttColors::TGanttColors(TGantt *gantt)
    : FGantt(gantt), FBorderGrid(128, 128, 128), FLeftTitle(TitoloAttivo()), FRightTitle(TitoloAttivo()),
      FLeftBackground(Qt::white), FRightBackground(Qt::white), FRightExtraBackground(Qt::white),
      FClosedPeriod(255, 0, 0), FStoppedPeriod(192, 192, 192), FItemsFinished(0, 0, 128),
      FItemsBackground(Qt::white), FItemsExternBorder(Qt::black), FItemsUnselectedBorder(160, 160, 164),
      FItemsSelectedBorder(Evidenziato()), FItemsLinkedBorder(166, 202, 240), FGroupsBackground(160, 160, 164)
{
}

// Generates the colour setters. An equal colour returns early and costs no repaint; otherwise the
// colour is stored before the action runs, because the action reads it back through the getter.
#define KP7_GANTT_SET(nome, azione)                       \
    void TGanttColors::Set##nome(const QColor &c)         \
    {                                                     \
        if (F##nome == c)                                 \
            return;                                       \
        F##nome = c;                                      \
        azione;                                           \
    }
// The grid colour also paints the splitter handle, which takes it from a style sheet and not from
// a paint, so it needs its own call. The item colours further down go through ApplyItemColors,
// since each bar holds a copy of them.
KP7_GANTT_SET(BorderGrid, FGantt->ColoreSplitter(); FGantt->Ridisegna())
KP7_GANTT_SET(LeftTitle, FGantt->Ridisegna())
KP7_GANTT_SET(RightTitle, FGantt->Ridisegna())
KP7_GANTT_SET(LeftBackground, FGantt->Ridisegna())
KP7_GANTT_SET(RightBackground, FGantt->Ridisegna())
KP7_GANTT_SET(RightExtraBackground, FGantt->Ridisegna())
KP7_GANTT_SET(ClosedPeriod, FGantt->Ridisegna())
KP7_GANTT_SET(StoppedPeriod, FGantt->Ridisegna())
KP7_GANTT_SET(GroupsBackground, FGantt->Ridisegna())
KP7_GANTT_SET(ItemsFinished, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsBackground, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsExternBorder, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsUnselectedBorder, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsSelectedBorder, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsLinkedBorder, FGantt->ApplyItemColors())
#undef KP7_GANTT_SET

TGanttFonts::TGanttFonts(TGantt *gantt) : FGantt(gantt)
{
    FLeftTitle.setBold(true);
}

void TGanttFonts::SetLeftTitle(const QFont &f) { FLeftTitle = f; FGantt->Ridisegna(); }
void TGanttFonts::SetRightTitle(const QFont &f) { FRightTitle = f; FGantt->Ridisegna(); }
void TGanttFonts::SetLeft(const QFont &f) { FLeft = f; FGantt->Ridisegna(); }
void TGanttFonts::SetItems(const QFont &f)
{
    // The font is stored for bars made later, then handed to the existing bar windows. Bars
    // without a window are skipped.
    FItems = f;
    for (int i = 0; i < FGantt->NumeroBarre(); ++i)
        if (auto *w = static_cast<TGanttControl *>(FGantt->Barra(i)->Widget))
            w->setFont(f);
}

// ---- images

namespace {
QImage CaricaBottone(const char *nome)
{
    QImage img(QStringLiteral(":/kp7/gantt/%1.png").arg(QLatin1String(nome)));
    if (img.isNull()) {
        // Without the resource the button is still a 9 x 9 square, never a hole in the pane.
        img = QImage(9, 9, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // The painter ends with this block, before the image is returned. With a one-pixel pen the
        // 8 by 8 rectangle reaches the last row and column of the 9 by 9 image.
        QPainter p(&img);
        p.setPen(QColor(127, 127, 127));
        p.drawRect(0, 0, 8, 8);
    }
    return img;
}
} // namespace

const QImage &TGanttImages::ExpandButton()
{
    // Loaded at the first use and kept. The substitute square is not null either, so a missing
    // resource is looked up once and not at every paint.
    if (FExpandButton.isNull())
        FExpandButton = CaricaBottone("GANTT_EXPAND_BUTTON");
    return FExpandButton;
}

const QImage &TGanttImages::CollapseButton()
{
    if (FCollapseButton.isNull())
        FCollapseButton = CaricaBottone("GANTT_COLLAPSE_BUTTON");
    return FCollapseButton;
}

// ---- paint boxes

TGanttPaintBox::TGanttPaintBox(QWidget *parent, TGantt *gantt, int quale) : QWidget(parent), FGantt(gantt), FQuale(quale)
{
    // Qt does not clear the background for an opaque widget, so the drawing methods start by
    // filling the area they repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGanttPaintBox::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    FGantt->Disegna(FQuale, p, e->rect());
}

void TGanttPaintBox::mousePressEvent(QMouseEvent *e)
{
    // The base handler ignores the press, so after this it goes on to the pane behind the paint
    // box.
    FGantt->setFocus();
    QWidget::mousePressEvent(e);
}

// A click counts at the release and inside the box, so moving out before letting go cancels it. On
// the left pane it may toggle a group; on the chart pane it reaches a spot without a bar and
// clears the selection.
void TGanttPaintBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The release that closes a double click is no click of its own.
    if (FDopoDoppio) {
        FDopoDoppio = false;
        return;
    }
    if (!rect().contains(e->position().toPoint()))
        return;
    // Exceptions must not leave an event handler, as Qt does not support throwing through its
    // event loop.
    try {
        if (FQuale == TGantt::Sinistra)
            FGantt->ClickSinistra(e->position().toPoint());
        else if (FQuale == TGantt::Client)
            FGantt->ItemSelected(nullptr);
    } catch (...) {
    }
}

void TGanttPaintBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Qt sends press, release, double click, release. The mark makes the second release pass
    // unnoticed; without it a double click would end with one more click.
    FDopoDoppio = true;
    try {
        if (FQuale == TGantt::Sinistra)
            FGantt->DoppioClickSinistra(e->position().toPoint());
    } catch (...) {
    }
}

// ---- timer and scroll boxes

TGanttTimer::TGanttTimer(TGanttScrollBox *scrollBox) : QTimer(scrollBox), FScrollBox(scrollBox)
{
    // The interval sets the pace of scrolling at the edges: at most one single step in each
    // direction ten times a second.
    setInterval(100);
}

void TGanttTimer::Enable()
{
    // The connection is remembered, so a second Enable without a Disable between them does not
    // make Tick run twice per timeout.
    if (!FCollegamento)
        FCollegamento = connect(this, &QTimer::timeout, this, [this] { Tick(); });
    start();
}

void TGanttTimer::Disable()
{
    if (FCollegamento)
        disconnect(FCollegamento);
    // Resetting the handle is what lets the next Enable connect again.
    FCollegamento = {};
    stop();
}

// Runs during a drag. It scrolls the pane while the cursor is near an edge, then moves the dragged
// bar again, because scrolling shifts the content without a mouse move that would bring the bar
// along.
void TGanttTimer::Tick()
{
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        // A release that never reached the bar (the mouse taken by another window) must not leave
        // its row spread over the pane, above the other rows.
        try {
            if (FScrollBox->Trascinata)
                FScrollBox->Trascinata->FineAllargamento();
        } catch (...) {
        }
        Disable();
        return;
    }
    // The timer rests while the tick works and starts again at the end, so a slow scroll does not
    // pile up timeouts.
    const bool attivo = isActive();
    stop();
    QWidget *vp = FScrollBox->viewport();
    // UltimaPosizione is in screen coordinates, so the viewport's edges are converted to the
    // screen as well before they are compared.
    const QPoint c = FScrollBox->UltimaPosizione;
    const QPoint o = vp->mapToGlobal(QPoint(0, 0));
    // With the top edge at 300, a cursor from 280 to 320 scrolls up by one step. The vertical and
    // the horizontal tests are separate, so a cursor in a corner scrolls both ways in the same
    // tick.
    const int alto = o.y(), basso = o.y() + vp->height(), sinistra = o.x(), destra = o.x() + vp->width();
    // The distances are absolute: just outside an edge scrolls as well as just inside.
    if (std::abs(c.y() - alto) <= 20)
        FScrollBox->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (std::abs(c.y() - basso) <= 20)
        FScrollBox->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (std::abs(c.x() - sinistra) <= 20)
        FScrollBox->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (std::abs(c.x() - destra) <= 20)
        FScrollBox->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The dragged bar keeps following the cursor over the content that moved under it.
    try {
        // The cursor has not moved, but the pane has, so the same screen position now gives
        // another place on the pane.
        if (FScrollBox->Trascinata)
            FScrollBox->Trascinata->Trascina(c);
    } catch (...) {
    }
    if (attivo)
        start();
}

// Joins the two panes. Vertical movement is passed to the other scroll box, and horizontal
// movement shifts the title box by the same amount. The two vertical bars drive each other without
// a loop, because setting a scroll bar to the value it already has emits nothing. ScrollBox and
// Title are filled in by the chart after construction, hence the tests.
TGanttScrollBox::TGanttScrollBox(QWidget *parent, TGantt *gantt)
    : QScrollArea(parent), FGantt(gantt), FTimer(new TGanttTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    // The chart sizes the contents itself from columns, days and rows; a resizable area would
    // stretch them to the viewport.
    setWidgetResizable(false);
    // Both bars always shown, so the two panes keep the same client height and their rows aligned.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (ScrollBox)
            ScrollBox->verticalScrollBar()->setValue(v);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (Title)
            Title->move(-v, 0);
    });
}

void TGanttScrollBox::resizeEvent(QResizeEvent *e) { QScrollArea::resizeEvent(e); }

void TGanttScrollBox::wheelEvent(QWheelEvent *e)
{
    // The chart moves both panes together.
    e->ignore();
}

// ---- row and bar windows

TGanttFinestraRiga::TGanttFinestraRiga(QWidget *pannello, QWidget *paintBox, const TGanttRow *riga)
    : QWidget(pannello), Riga(riga), FPaintBox(paintBox)
{
    setFocusPolicy(Qt::NoFocus);
}

void TGanttFinestraRiga::Inoltra(QMouseEvent *e)
{
    // The paint box gets the click as if the window were not there; what it ignores goes on to the
    // pane, the paint box's parent and this window's.
    try {
        // The point goes from this window to the pane and from there into the paint box. The paint
        // box can then compare it with its own rectangle, while the scene and screen positions
        // stay as they were.
        QMouseEvent copia(e->type(), FPaintBox->mapFrom(parentWidget(), mapToParent(e->position())),
                          e->scenePosition(), e->globalPosition(), e->button(), e->buttons(), e->modifiers(),
                          e->pointingDevice());
        QCoreApplication::sendEvent(FPaintBox, &copia);
        // The answer is copied back, so a click the paint box ignored is ignored here too and Qt
        // passes it on to the parent.
        e->setAccepted(copia.isAccepted());
    } catch (...) {
    }
}

// The window starts without a parent; BarraCreata puts it into the window of its row. Applica
// needs that parent and must not run earlier.
TGanttControl::TGanttControl(TGanttBarra *barra, TGanttScrollBox *scrollBox, TGantt *gantt)
    : QWidget(nullptr), FBarra(barra), FScrollBox(scrollBox), FGantt(gantt)
{
    // Not marked opaque: with thousands of sibling bars every repaint would clip against each.
    setFocusPolicy(Qt::NoFocus);
}

// Brings the window in line with the model: place, hint, text and visibility. For a row window at
// y = 120, a bar with Top 124 lies at y = 4 inside it. Negative sizes from the model count as 0.
void TGanttControl::Applica()
{
    if (!FBarra)
        return;
    // Every row-pane paint lays every bar out: only what changed costs anything. The model places
    // the bar on the pane; its window lies in its row's.
    const QPoint o = parentWidget()->pos();
    const QRect g(FBarra->Left - o.x(), FBarra->Top - o.y(), std::max(FBarra->Width, 0),
                  std::max(FBarra->Height, 0));
    if (geometry() != g)
        setGeometry(g);
    if (toolTip() != FBarra->Hint)
        setToolTip(FBarra->Hint);
    if (FTesto != FBarra->Text) {
        FTesto = FBarra->Text;
        update();
    }
    // isVisibleTo tells whether the bar itself is shown, apart from its row window. isVisible
    // would say no for all bars of a hidden row and cause needless calls.
    if (isVisibleTo(parentWidget()) != FBarra->Visible)
        setVisible(FBarra->Visible);
}

QWidget *TGanttControl::Pannello() const { return FGantt->FScrollBoxContainerClient; }

// Used by the timer when a drag ends without a release reaching the bar. Without a parent there is
// no row window to narrow.
void TGanttControl::FineAllargamento()
{
    if (parentWidget())
        FGantt->RestringiFinestra(Finestra());
}

// Paints a bar from its own top left corner, so the painter's origin must be there. The order is
// background, border, status square, progress line, text. It takes no widget, so a bar can be
// drawn on another painter too.
void DisegnaBarraGantt(QPainter &p, const TGanttBarra &b, int finishedPercent, bool showStatus, const QFont &font,
                       const QColor &coloreTesto)
{
    const int w = b.Width, h = b.Height, bw = b.FBorderWidth;
    p.fillRect(QRect(0, 0, w, h), b.Color);
    p.setBrush(Qt::NoBrush);
    p.setPen(b.FExternBorderColor);
    // Selection wins over being linked, so a bar that is both shows the selected colour.
    const QColor stato = b.FSelected ? b.FSelectedBorderColor : b.FLinked ? b.FLinkedBorderColor : b.FUnselectedBorderColor;
    // The outermost ring has the extern colour, and the pen then changes for the rings inside.
    // With a width of 3 that makes one extern ring and two in the state colour; a width of 0 draws
    // no border.
    for (int i = 0; i < bw; ++i) {
        Rettangolo(p, i, i, w - i, h - i);
        p.setPen(stato);
    }
    int inizio = 0;
    // Narrow bars get neither square nor progress line. With a border of 2 the limit is 18, so a
    // bar must be at least 19 pixels wide.
    if (2 * bw + 14 < w) {
        if (showStatus) {
            p.setPen(Qt::black);
            p.setBrush(b.FStatusColor);
            // The square is 8 pixels wide and stands 2 pixels inside the border. The text area
            // then begins at bw + 12, which leaves 2 free pixels after it.
            Rettangolo(p, bw + 2, bw + 2, bw + 10, bw + 10);
            p.setBrush(Qt::NoBrush);
            inizio = bw + 12;
        }
        if (finishedPercent > 0) {
            // For a bar 104 pixels wide, 50 percent gives 100 * 50 / 100 = 50, so the line covers
            // columns 4 to 49. At 100 percent it ends at column 99, four pixels before the bar's
            // end. Two adjacent lines make it two pixels thick.
            const int len = Div((w - 4) * finishedPercent, 100);
            if (len > 0) {
                p.setPen(b.FFinishedPercentColor);
                Linea(p, 4, h - bw - 3, len, h - bw - 3);
                Linea(p, 4, h - bw - 2, len, h - bw - 2);
            }
        }
    }
    const QString testo = UnaRiga(b.Text);
    p.setFont(font);
    const QFontMetrics fm(font);
    // The text is drawn whole or not at all, as it is not shortened here. Line breaks have already
    // become blanks, so the measured width is that of the single line drawn.
    if (fm.horizontalAdvance(testo) < w - inizio - 2 * bw) {
        p.setPen(coloreTesto);
        p.drawText(Rettangolo(inizio, 0, w, h), Qt::AlignCenter | Qt::TextSingleLine, testo);
    }
}

void TGanttControl::paintEvent(QPaintEvent *)
{
    // A bar without a row item has no progress to ask for, so it stays unpainted.
    if (!FBarra || !FBarra->FRowItem)
        return;
    try {
        QPainter p(this);
        DisegnaBarraGantt(p, *FBarra, FBarra->FRowItem->FinishedPercent(), FGantt->ShowStatus, font(),
                          FGantt->Fonts()->ItemsColor);
        ++FGantt->FDisegniBarre;
    } catch (...) {
    }
}

// The left button selects the bar and starts a drag at once, without waiting for a movement. A
// plain click on a movable bar therefore passes through the release handler's OnMoved as well.
void TGanttControl::mousePressEvent(QMouseEvent *e)
{
    try {
        if (e->button() == Qt::LeftButton) {
            // Lifts the bar above the other bars in its row window. Lifting it above the other
            // rows is left to AllargaFinestra.
            raise();
            if (OnSelect)
                OnSelect(this);
            // The item is read after the selection handler, which may have changed the bar.
            const TGanttRowItem *it = RowItem();
            if (it && it->MoveType() != mtNone && parentWidget()) {
                FScrollBox->EnableTimer();
                // Bar and cursor are both recorded in coordinates of the whole pane. These stay
                // valid when the row window is widened below or the pane is scrolled during the
                // drag.
                FStartDragPoint = PosizionePannello();
                FCursoreIniziale = Pannello()->mapFromGlobal(e->globalPosition().toPoint());
                FScrollBox->UltimaPosizione = e->globalPosition().toPoint();
                // From here the timer can move the bar too, so the start positions and the last
                // cursor position are stored before this.
                FScrollBox->Trascinata = this;
                FTrascinamento = true;
                // The bar may now cross into the other rows' bands.
                FGantt->AllargaFinestra(Finestra());
            }
        } else if (e->button() == Qt::RightButton) {
            // A right click selects first; the menu comes with the context-menu request.
            if (OnSelect)
                OnSelect(this);
        }
    } catch (...) {
    }
}

// Moves the window alone; the model does not change until the drop. The bar shifts by as much as
// the cursor has moved on the pane: with the bar starting at x = 100 and the cursor going from 120
// to 150, the bar lies at 130. The mouse handler and the timer both come through here.
void TGanttControl::Trascina(const QPoint &globale)
{
    if (!FTrascinamento || !FBarra || !FBarra->FRowItem || !parentWidget())
        return;
    QWidget *pannello = Pannello();
    const QPoint c = pannello->mapFromGlobal(globale);
    int left = FStartDragPoint.x() + c.x() - FCursoreIniziale.x();
    // The bar is kept within the pane. For a bar wider than the pane the second test has the last
    // word.
    if (left < 0)
        left = 0;
    if (left > pannello->width() - width())
        left = pannello->width() - width();
    // Unless a row is found below, the bar keeps the height it started from. A bar of type mtRow
    // does so throughout the drag.
    int top = FStartDragPoint.y();
    if (FBarra->FRowItem->MoveType() != mtRow) {
        const int rh = FGantt->RowHeight();
        if (rh > 0) {
            // Snaps to the band under the cursor, 4 pixels below its top: with a row height of 40
            // and the cursor at y = 95, 40 * 2 + 4 = 84.
            const int t = rh * (c.y() / rh) + 4;
            // Only a row takes a bar: over a group or past the rows it keeps its own band.
            TGanttCustomRow *sotto = nullptr;
            // Counts visible rows only, since hidden ones take no band. For t = 84 and a height of
            // 40 the row found is the one with a = 2, whose band runs from 80 to 119.
            int a = 0;
            for (int i = 0; i < FGantt->Rows()->Count(); ++i) {
                TGanttCustomRow *r = FGantt->Rows()->Row(i);
                if (!r->IsVisible())
                    continue;
                if (a * rh <= t && t < (a + 1) * rh) {
                    sotto = r;
                    break;
                }
                ++a;
            }
            if (dynamic_cast<TGanttRow *>(sotto))
                top = t;
        }
    }
    // The position worked out is on the pane, while move expects one inside the parent, which is
    // the row window.
    move(QPoint(left, top) - parentWidget()->pos());
}

void TGanttControl::mouseMoveEvent(QMouseEvent *e)
{
    if (!FTrascinamento)
        return;
    try {
        FScrollBox->UltimaPosizione = e->globalPosition().toPoint();
        Trascina(FScrollBox->UltimaPosizione);
    } catch (...) {
    }
}

// Ends the drag and reports the drop. The drag state is cleared and the timer stopped before the
// handler is called, so no tick can move the bar while the drop is handled.
void TGanttControl::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !FTrascinamento)
        return;
    FTrascinamento = false;
    if (FScrollBox->Trascinata == this)
        FScrollBox->Trascinata = nullptr;
    // The window pointer is guarded because the row window can be deleted together with its last
    // bar.
    FScrollBox->DisableTimer();
    // The drop's handler may release this bar, or every bar of its row.
    const QPointer<TGanttFinestraRiga> finestra = Finestra();
    try {
        // The drop is read from the window's position, so it has to be reported before the row
        // window narrows and puts its bars back where the model has them.
        if (OnMoved)
            OnMoved(this);
        if (finestra)
            FGantt->RestringiFinestra(finestra);
    } catch (...) {
    }
}

void TGanttControl::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    try {
        if (OnDblClick)
            OnDblClick(this);
    } catch (...) {
    }
}

void TGanttControl::contextMenuEvent(QContextMenuEvent *e)
{
    // popup returns at once, so the menu does not hold up this handler.
    if (FPopupMenu)
        FPopupMenu->popup(e->globalPos());
}

// ---- the chart

TGantt::TGantt(QWidget *parent)
    : QFrame(parent), FColors(std::make_unique<TGanttColors>(this)), FFonts(std::make_unique<TGanttFonts>(this))
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    FVertScrollBarSize = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const TGanttColors &c = *FColors;

    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(0, 0, 0, 0);
    principale->setSpacing(0);

    FContainerTitles = NuovoPannello(this, c.LeftTitle());
    FContainerTitles->setFixedHeight(FTitleHeight);
    auto *titoli = new QHBoxLayout(FContainerTitles);
    titoli->setContentsMargins(0, 0, 0, 0);
    titoli->setSpacing(0);
    FPaintBoxContainerLeft = NuovoPannello(FContainerTitles, c.LeftTitle());
    // The extra pixel matches the splitter handle below, so the border between the two titles
    // stands above the one between the panes.
    FPaintBoxContainerLeft->setFixedWidth(FLeftWidth + 1);
    FPaintBoxTitleLeft = new TGanttPaintBox(FPaintBoxContainerLeft, this, TitoloColonne);
    FPaintBoxTitleLeft->setGeometry(0, 0, 0, FTitleHeight);
    FPaintBoxContainerClient = NuovoPannello(FContainerTitles, c.RightTitle());
    FPaintBoxTitleClient = new TGanttPaintBox(FPaintBoxContainerClient, this, TitoloDate);
    FPaintBoxTitleClient->setGeometry(0, 0, 1, FTitleHeight);
    titoli->addWidget(FPaintBoxContainerLeft);
    titoli->addWidget(FPaintBoxContainerClient, 1);
    principale->addWidget(FContainerTitles);

    FContainer = NuovoPannello(this, Qt::white);
    auto *corpo = new QHBoxLayout(FContainer);
    corpo->setContentsMargins(0, 0, 0, 0);
    FSplitter = new QSplitter(Qt::Horizontal, FContainer);
    FSplitter->setHandleWidth(1);
    FSplitter->setChildrenCollapsible(false);
    ColoreSplitter();
    corpo->addWidget(FSplitter);
    principale->addWidget(FContainer, 1);

    FContainerLeft = NuovoPannello(FSplitter, c.LeftBackground());
    FContainerLeft->setMinimumWidth(FMinLeftWidth);
    auto *sinistra = new QVBoxLayout(FContainerLeft);
    sinistra->setContentsMargins(0, 0, 0, 0);
    FScrollBoxLeft = new TGanttScrollBox(FContainerLeft, this);
    FScrollBoxLeft->Title = FPaintBoxTitleLeft;
    FScrollBoxLeft->verticalScrollBar()->setSingleStep(40);
    FPaintBoxLeft = new TGanttPaintBox(nullptr, this, Sinistra);
    FPaintBoxLeft->resize(0, 1);
    // The paint box is made without a parent because setWidget gives it one, and the scroll area
    // owns it from then on.
    FScrollBoxLeft->setWidget(FPaintBoxLeft);
    // The viewport shows below and beside the contents when these are smaller, so it takes the
    // pane's colour too.
    FScrollBoxLeft->viewport()->setAutoFillBackground(true);
    FScrollBoxLeft->viewport()->setPalette(FContainerLeft->palette());
    sinistra->addWidget(FScrollBoxLeft);

    FContainerClient = NuovoPannello(FSplitter, c.RightBackground());
    auto *destra = new QVBoxLayout(FContainerClient);
    destra->setContentsMargins(0, 0, 0, 0);
    FScrollBoxClient = new TGanttScrollBox(FContainerClient, this);
    FScrollBoxClient->Title = FPaintBoxTitleClient;
    FScrollBoxClient->verticalScrollBar()->setSingleStep(32);
    FScrollBoxClient->horizontalScrollBar()->setSingleStep(70);
    FScrollBoxContainerClient = NuovoPannello(nullptr, c.RightBackground());
    FScrollBoxContainerClient->resize(1, 1);
    // The paint box is the first child of the pane, so the row windows made later lie above it and
    // the bars show over the day grid.
    FPaintBoxClient = new TGanttPaintBox(FScrollBoxContainerClient, this, Client);
    FPaintBoxClient->setGeometry(0, 0, 1, 1);
    FScrollBoxClient->setWidget(FScrollBoxContainerClient);
    FScrollBoxClient->viewport()->setAutoFillBackground(true);
    FScrollBoxClient->viewport()->setPalette(FContainerClient->palette());
    destra->addWidget(FScrollBoxClient);

    // Tied in both directions, so that scrolling either pane vertically moves the other.
    FScrollBoxLeft->ScrollBox = FScrollBoxClient;
    FScrollBoxClient->ScrollBox = FScrollBoxLeft;
    // When the chart is resized the right pane takes the difference and the left one keeps its
    // width.
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({FLeftWidth, 1000});
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] { SplitterSpostato(); });

    // A click on any part of the chart gives it the keyboard focus.
    for (QWidget *w : std::initializer_list<QWidget *>{FContainerTitles, FPaintBoxContainerLeft, FPaintBoxContainerClient,
                                                       FContainer, FContainerLeft, FContainerClient,
                                                       FScrollBoxContainerClient, FScrollBoxLeft->viewport(),
                                                       FScrollBoxClient->viewport()}) {
        // The parts do not take the focus themselves; the filter passes it to the chart when one
        // of them is pressed.
        w->installEventFilter(this);
        w->setFocusPolicy(Qt::NoFocus);
    }
    FScrollBoxLeft->setFocusPolicy(Qt::NoFocus);
    FScrollBoxClient->setFocusPolicy(Qt::NoFocus);
}

TGantt::~TGantt()
{
    // The bars go before the widget parts they point at.
    Rows()->Clear();
}

bool TGantt::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress)
        setFocus();
    // The event is not swallowed, so the pressed part still handles its click.
    return QFrame::eventFilter(o, e);
}

// Asks for a repaint of the four areas. update only marks them, so several calls in a row end in
// one paint. FRidisegni counts the requests, while FDisegni counts the paints carried out.
void TGantt::Ridisegna()
{
    ++FRidisegni;
    FPaintBoxTitleLeft->update();
    FPaintBoxTitleClient->update();
    FPaintBoxLeft->update();
    FPaintBoxClient->update();
}

// The handle is coloured through a style sheet, which has to be rebuilt whenever the grid colour
// changes.
void TGantt::ColoreSplitter()
{
    FSplitter->setStyleSheet(
        QStringLiteral("QSplitter::handle { background: %1; }").arg(FColors->BorderGrid().name()));
}

// Derives the widths of the contents from the columns and the visible days. It is also called from
// the title paints, so it resizes a widget only when its width really differs.
void TGantt::AggiornaLarghezze()
{
    const int colonne = std::max(Columns()->MaxWidth(), 0);
    if (FPaintBoxLeft->width() != colonne)
        FPaintBoxLeft->resize(colonne, FPaintBoxLeft->height());
    // The left title is wider than the columns by the scroll bar and the splitter handle: columns
    // of 200, a bar of 17 and a handle of 1 give 218. It thus also fills the strip above the
    // scroll bar.
    const int titolo = colonne + FVertScrollBarSize + FSplitter->handleWidth();
    if (FPaintBoxTitleLeft->width() != titolo)
        FPaintBoxTitleLeft->resize(titolo, FPaintBoxTitleLeft->height());
    // The extra pixel holds the line that closes the last day: 10 days of 70 give 701, and the
    // line stands at x = 700. The width stays at least 1 without any days.
    const int giorni = std::max(DateCellWidth() * VisibleDateCount() + 1, 1);
    if (FScrollBoxContainerClient->width() != giorni)
        FScrollBoxContainerClient->resize(giorni, FScrollBoxContainerClient->height());
    if (FPaintBoxClient->width() != giorni) {
        FPaintBoxClient->resize(giorni, FPaintBoxClient->height());
        // Row windows span the whole pane, so they follow its width; their heights depend on the
        // rows and stay.
        for (const auto &[riga, f] : FFinestreRighe)
            f->resize(giorni, f->height());
    }
    if (FPaintBoxTitleClient->width() != giorni)
        FPaintBoxTitleClient->resize(giorni, FPaintBoxTitleClient->height());
}

void TGantt::UpdateRowsHeight()
{
    // Between BeginUpdate and EndUpdate the panes are sized once, by EndUpdate.
    if (FUpdating)
        return;
    // Five visible rows of 40 give 201, the last pixel being the bottom line of the last row. All
    // three widgets get the same height, which keeps the two panes scrolling alike.
    const int h = std::max(Rows()->VisibleCount() * RowHeight() + 1, 1);
    FPaintBoxLeft->resize(FPaintBoxLeft->width(), h);
    FScrollBoxContainerClient->resize(FScrollBoxContainerClient->width(), h);
    FPaintBoxClient->resize(FPaintBoxClient->width(), h);
    // During a drag one row window covers the whole pane, so it has to grow or shrink with it.
    if (FAllargata)
        PosizionaFinestra(FAllargata);
    ++FRidisegni;
    FPaintBoxLeft->update();
    FPaintBoxClient->update();
}

// Fits the left pane to its columns: no wider than columns plus scroll bar, but not below the
// minimum. With a wanted width of 300, columns of 200 and a bar of 17 it becomes 217, or 250 when
// the minimum is 250. FLeftWidth keeps the wanted width, so the pane can widen again when columns
// are added.
void TGantt::FitLeftWidth()
{
    const int colonne = Columns()->MaxWidth();
    // Without columns there is nothing to fit to, and the present width stays.
    if (colonne <= 0)
        return;
    int w = FLeftWidth;
    if (colonne + FVertScrollBarSize < w)
        w = colonne + FVertScrollBarSize;
    if (w < FMinLeftWidth)
        w = FMinLeftWidth;
    FContainerLeft->setMinimumWidth(std::min(FMinLeftWidth, w));
    const int totale = FSplitter->width() - FSplitter->handleWidth();
    FSplitter->setSizes({w, std::max(totale - w, 1)});
    FContainerLeft->resize(w, FContainerLeft->height());
    // The title above the left pane is as wide as pane and handle together, so the titles stay
    // aligned with the panes.
    FPaintBoxContainerLeft->setFixedWidth(w + FSplitter->handleWidth());
}

// The width reached by dragging becomes the wanted one, then it is fitted to the columns and the
// listener is told. setSizes does not emit splitterMoved, so the fitting does not come back here.
void TGantt::SplitterSpostato()
{
    FLeftWidth = FContainerLeft->width();
    FitLeftWidth();
    if (OnLeftSizeChanged)
        OnLeftSizeChanged(this);
}

void TGantt::SetTitleHeight(int v)
{
    if (v == FTitleHeight)
        return;
    FTitleHeight = v;
    // The value is stored as given, while the widgets get no negative height.
    const int h = std::max(v, 0);
    FContainerTitles->setFixedHeight(h);
    FPaintBoxContainerLeft->setFixedHeight(h);
    FPaintBoxTitleLeft->resize(FPaintBoxTitleLeft->width(), h);
    FPaintBoxContainerClient->setFixedHeight(h);
    FPaintBoxTitleClient->resize(FPaintBoxTitleClient->width(), h);
    ++FRidisegni;
    FPaintBoxTitleLeft->update();
    FPaintBoxTitleClient->update();
}

void TGantt::SetLeftWidth(int v)
{
    // The wanted width is stored first because FitLeftWidth reads it and may settle on another for
    // the pane.
    FLeftWidth = v;
    FContainerLeft->resize(std::max(v, 0), FContainerLeft->height());
    FitLeftWidth();
    ++FRidisegni;
}

void TGantt::SetMinLeftWidth(int v)
{
    FMinLeftWidth = v;
    FContainerLeft->setMinimumWidth(std::max(v, 0));
    FitLeftWidth();
    ++FRidisegni;
}

void TGantt::SetDateCellWidth(int v)
{
    if (v == FDateCellWidth)
        return;
    FDateCellWidth = v;
    // One step of the horizontal bar is one day.
    FScrollBoxClient->horizontalScrollBar()->setSingleStep(std::max(v, 1));
    // The old offset in pixels would show another day under the new width, so the chart returns to
    // the first one. The title is moved directly as well, because a bar already at 0 emits no
    // change.
    FScrollBoxClient->horizontalScrollBar()->setValue(0);
    FPaintBoxTitleClient->move(0, 0);
    AggiornaLarghezze();
    ++FRidisegni;
    FPaintBoxTitleClient->update();
    FPaintBoxClient->update();
    // The bars' positions depend on the day width, so each row lays its bars out again.
    for (int i = 0; i < Rows()->Count(); ++i)
        if (auto *r = dynamic_cast<TGanttRow *>(Rows()->Row(i)))
            r->LayoutItems();
}

void TGantt::SetRowHeight(int v)
{
    if (v == FRowHeight)
        return;
    FRowHeight = v;
    // The wheel handler takes its step from the left bar, so this also makes one wheel event
    // scroll by one row.
    FScrollBoxLeft->verticalScrollBar()->setSingleStep(std::max(v, 1));
    // The bars move to their new bands at the next paint of the row pane.
    UpdateRowsHeight();
}

void TGantt::SetDateFormat(const QString &v)
{
    if (v == FDateFormat)
        return;
    FDateFormat = v;
    ++FRidisegni;
    FPaintBoxTitleClient->update();
}

void TGantt::SetShowGroupBars(bool v)
{
    if (v == FShowGroupBars)
        return;
    FShowGroupBars = v;
    ++FRidisegni;
    FPaintBoxClient->update();
}

void TGantt::SetItemsBorderWidth(int v)
{
    if (v == FItemsBorderWidth)
        return;
    // Bars carry their own border width, so existing ones are updated here and new ones take
    // FItemsBorderWidth in BarraCreata. A negative width counts as 0 for the bars.
    for (int i = 0; i < NumeroBarre(); ++i) {
        Barra(i)->FBorderWidth = std::max(v, 0);
        BarraRidisegna(Barra(i));
    }
    FItemsBorderWidth = v;
}

void TGantt::ApplyItemColors()
{
    // BarraCreata copies the same six colours into a new bar; a colour added to one list belongs
    // in the other as well.
    for (int i = 0; i < NumeroBarre(); ++i) {
        TGanttBarra *b = Barra(i);
        b->Color = FColors->ItemsBackground();
        b->FFinishedPercentColor = FColors->ItemsFinished();
        b->FExternBorderColor = FColors->ItemsExternBorder();
        b->FUnselectedBorderColor = FColors->ItemsUnselectedBorder();
        b->FSelectedBorderColor = FColors->ItemsSelectedBorder();
        b->FLinkedBorderColor = FColors->ItemsLinkedBorder();
        BarraRidisegna(b);
    }
}

TGanttControl *TGantt::Controllo(const TGanttRowItem *item) const
{
    // Gives null for no item, for an item without a bar and for a bar without a window, so callers
    // can pass on what they have.
    return item && item->Barra() ? static_cast<TGanttControl *>(item->Barra()->Widget) : nullptr;
}

// Gives a new model bar its looks and its window. The bar must already know its row item, because
// that row decides the window it is put in. It starts with an empty geometry until Applica places
// it.
void TGantt::BarraCreata(TGanttBarra *b)
{
    b->Color = FColors->ItemsBackground();
    b->FFinishedPercentColor = FColors->ItemsFinished();
    b->FExternBorderColor = FColors->ItemsExternBorder();
    b->FUnselectedBorderColor = FColors->ItemsUnselectedBorder();
    b->FSelectedBorderColor = FColors->ItemsSelectedBorder();
    b->FLinkedBorderColor = FColors->ItemsLinkedBorder();
    b->FBorderWidth = std::max(FItemsBorderWidth, 0);
    // CreateItemControl: the bar window, in its row's window on the chart pane.
    auto *w = new TGanttControl(b, FScrollBoxClient, this);
    TGanttFinestraRiga *f = FinestraRiga(b->FRowItem->Row());
    w->setParent(f);
    // BarraRilasciata takes this count down again, and at 0 the row window is removed.
    ++f->Barre;
    w->setFont(FFonts->Items());
    w->setGeometry(0, 0, 0, 0);
    w->OnSelect = [this](TGanttControl *c) { ItemSelected(c); };
    w->OnMoved = [this](TGanttControl *c) { ItemMoved(c); };
    w->OnDblClick = [this](TGanttControl *c) { ItemDblClick(c); };
    w->FPopupMenu = ItemPopupMenu;
    // A bar made during a bulk change shows at EndUpdate, with the others: shown one by one it would
    // join the windows to repaint, each clipped against all the bars above it.
    if (!FUpdating) {
        PosizionaFinestra(f);
        w->show();
    }
    // The link from model to window is set last, when the window is complete.
    b->Widget = w;
}

void TGantt::BarraAggiornata(TGanttBarra *b)
{
    if (auto *w = static_cast<TGanttControl *>(b->Widget)) {
        // The row window is placed first, because Applica subtracts its position from the bar's.
        PosizionaFinestra(w->Finestra());
        w->Applica();
    }
}

void TGantt::BarraRidisegna(TGanttBarra *b)
{
    if (auto *w = static_cast<TGanttControl *>(b->Widget))
        w->update();
}

// Takes a bar's window away and, with the last bar of a row, the row's window too. Everything that
// could still lead to these windows is cleared before they are deleted.
void TGantt::BarraRilasciata(TGanttBarra *b)
{
    auto *w = static_cast<TGanttControl *>(b->Widget);
    b->Widget = nullptr;
    if (!w)
        return;
    // The drag timer reads this pointer at each tick, so it must not keep a window that is going.
    if (FScrollBoxClient->Trascinata == w)
        FScrollBoxClient->Trascinata = nullptr;
    w->Rilascia();
    TGanttFinestraRiga *f = w->Finestra();
    const bool ultima = --f->Barre == 0;
    // The row may be about to disappear, so its key leaves the map and the window forgets it.
    // PosizionaFinestra hides a window without a row.
    if (ultima) {
        FFinestreRighe.erase(f->Riga);
        f->Riga = nullptr;
    }
    // The bar whose drop is being handled goes once its own handling has returned; the others at
    // once (thousands of deferred deletions would each search the whole event queue).
    if (w == FInGestione) {
        w->hide();
        w->deleteLater();
    } else {
        delete w;
    }
    // The row's window goes with its last bar, and no sooner than the bar being handled in it.
    if (ultima) {
        // The handled bar may still be a child of this window even when another bar was the last
        // to go. If a drop's handler releases A, the dragged bar, and then B from the same row, A
        // still waits for its deferred deletion when B takes the count to 0. Deleting the window
        // then would delete A with it.
        if (FInGestione && FInGestione->parentWidget() == f) {
            f->hide();
            f->deleteLater();
        } else {
            delete f;
        }
    }
}

TGanttFinestraRiga *TGantt::FinestraRiga(const TGanttRow *riga)
{
    // The lookup itself creates the map entry, and filling the reference stores the new window in
    // it.
    TGanttFinestraRiga *&f = FFinestreRighe[riga];
    if (!f) {
        f = new TGanttFinestraRiga(FScrollBoxContainerClient, FPaintBoxClient, riga);
        // A dragged bar stays above every row, those made during its drop's handling too.
        if (FAllargata)
            FAllargata->raise();
    }
    return f;
}

// Places a row window in one of three ways: over the whole pane during a drag, over its band when
// the row is visible, or hidden. It reads FRowIndex, which must be up to date.
void TGantt::PosizionaFinestra(TGanttFinestraRiga *f)
{
    QRect banda;
    if (f->Allargata) {
        banda = QRect(0, 0, FScrollBoxContainerClient->width(), FScrollBoxContainerClient->height());
    } else if (f->Riga && f->Riga->FRowIndex >= 0) {
        // A linked bar rises by LinkedRaiseOffset into its band's 4-pixel margin, or past it.
        const int rh = RowHeight();
        // A positive offset beyond 4 extends the window upwards and a negative one downwards. With
        // an offset of 6, a height of 40 and index 3, su is 2 and giu is 0: the window starts at
        // 118 and is 42 high, so a raised bar is not cut off.
        const int su = std::max(LinkedRaiseOffset - 4, 0), giu = std::max(-LinkedRaiseOffset - 4, 0);
        banda = QRect(0, rh * f->Riga->FRowIndex - su, FScrollBoxContainerClient->width(),
                      std::max(rh, 0) + su + giu);
    } else {
        // A row of a closed group, or one gone: an empty window would take the clicks of the bars
        // now in its band.
        if (!f->isHidden())
            f->hide();
        return;
    }
    if (f->geometry() != banda)
        f->setGeometry(banda);
    // A row made during a bulk change shows at EndUpdate, its bars with it: each bar shown in a
    // visible window asks that window for a layout, a request Qt looks for among all the events
    // posted so far (each shown bar posts its own repaint).
    if (f->isHidden() && !FUpdating)
        f->show();
}

// Stretches a row window over the whole pane for a drag, since a child window is clipped to its
// parent and the bar could not leave its band otherwise. At most one window is widened, so an
// earlier one is narrowed first.
void TGantt::AllargaFinestra(TGanttFinestraRiga *f)
{
    if (f->Allargata)
        return;
    if (FAllargata)
        RestringiFinestra(FAllargata);
    const QPoint o = f->pos();
    // The flag has to be set before PosizionaFinestra, which chooses the rectangle by it.
    f->Allargata = true;
    FAllargata = f;
    // The drag's events stay with the pressed bar whatever lies under the cursor, so the window
    // can let the mouse through to the other rows' bars beneath it.
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    f->raise();
    PosizionaFinestra(f);
    // The bars are shifted by as much as the window moved, so they stay where they were on the
    // pane. From y = 120 to 0 the shift is 120, and a bar at 4 inside the window goes to 124.
    const QPoint d = o - f->pos();
    for (QObject *o2 : f->children())
        if (o2->isWidgetType())
            static_cast<QWidget *>(o2)->move(static_cast<QWidget *>(o2)->pos() + d);
}

// Undoes AllargaFinestra. The flag is cleared before the window is placed, so that it returns to
// its band, or is hidden if its row no longer has one.
void TGantt::RestringiFinestra(TGanttFinestraRiga *f)
{
    if (!f->Allargata)
        return;
    f->Allargata = false;
    if (FAllargata == f)
        FAllargata = nullptr;
    f->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    const QPoint o = f->pos();
    PosizionaFinestra(f);
    const QPoint d = o - f->pos();
    // Back in the band, each bar where the model has it (the drop's handler has placed the dragged one).
    for (QObject *o2 : f->children()) {
        if (!o2->isWidgetType())
            continue;
        // The cast holds because the widgets in a row window are bars; another kind of child
        // widget must not be put there.
        auto *c = static_cast<TGanttControl *>(o2);
        if (c->Barra())
            c->Applica();
        else
            c->move(c->pos() + d);
    }
}

void TGantt::AggiornaAltezzeRighe()
{
    // Rows know their band as soon as they exist, so the bars of a bulk fill are placed as they are
    // made, on top of the others, and need not move once thousands of windows lie above them.
    int r = 0;
    for (int i = 0; i < Rows()->Count(); ++i) {
        TGanttCustomRow *row = Rows()->Row(i);
        // Visible rows are numbered from 0 without gaps and hidden ones get -1. A closed group at
        // 1 with two hidden rows leaves both at -1, and the next group gets 2.
        row->FRowIndex = row->IsVisible() ? r++ : -1;
    }
    UpdateRowsHeight();
}

void TGantt::RidisegnaTitoloDate()
{
    AggiornaLarghezze();
    ++FRidisegni;
    FPaintBoxTitleClient->update();
}

void TGantt::RidisegnaClient()
{
    ++FRidisegni;
    FPaintBoxClient->update();
}

void TGantt::RidisegnaTitoloColonne()
{
    // The widths come first and the left pane is fitted afterwards, as the number and width of the
    // columns may have changed.
    AggiornaLarghezze();
    FitLeftWidth();
    ++FRidisegni;
    FPaintBoxTitleLeft->update();
}

void TGantt::RidisegnaTutto()
{
    AggiornaLarghezze();
    UpdateRowsHeight();
    Ridisegna();
}

// Freezes the chart's painting, or releases it. On release the rows are renumbered and their bars
// laid out before updates are enabled again, so the first paint finds the bars in place.
void TGantt::BloccaDisegno(bool blocca)
{
    if (!blocca) {
        // The bars take their bands while the window is still frozen: moved one by one later, each
        // move would clip against thousands of sibling bars. The row-pane paint then finds them placed.
        int r = 0;
        for (int i = 0; i < Rows()->Count(); ++i) {
            TGanttCustomRow *row = Rows()->Row(i);
            row->FRowIndex = row->IsVisible() ? r++ : -1;
            row->LayoutItems();
        }
    }
    setUpdatesEnabled(!blocca);
}

// ---- selection, drops, wheel, group buttons

void TGantt::ItemSelected(TGanttControl *sender)
{
    // The old list is copied because FLinkedItems is emptied and filled again below. Its items are
    // read once more after the listener returns, so the listener must not delete them.
    const std::vector<TGanttRowItem *> copia = FLinkedItems;
    if (FSelectedItem) {
        FSelectedItem->FSelected = false;
        BarraRidisegna(FSelectedItem);
        FSelectedItem = nullptr;
    }
    TGanttRowItem *item = nullptr;
    if (sender && sender->Barra()) {
        FSelectedItem = sender->Barra();
        FSelectedItem->FSelected = true;
        BarraRidisegna(FSelectedItem);
        item = sender->RowItem();
    }
    FLinkedItems.clear();
    if (OnItemSelectionChange)
        OnItemSelectionChange(item, FLinkedItems);
    auto contiene = [](const std::vector<TGanttRowItem *> &l, TGanttRowItem *i) {
        return std::find(l.begin(), l.end(), i) != l.end();
    };
    // With A and B linked before and B and C now, A is released, C is marked and B is not touched.
    for (TGanttRowItem *i : copia)
        if (!contiene(FLinkedItems, i) && i->Barra())
            SetCollegata(i->Barra(), false);
    for (TGanttRowItem *i : FLinkedItems)
        if (!contiene(copia, i) && i->Barra())
            SetCollegata(i->Barra(), true);
    setFocus();
}

void TGantt::ItemDblClick(TGanttControl *sender)
{
    if (OnItemDblClick && sender && sender->RowItem())
        OnItemDblClick(sender->RowItem());
}

// Turns the place where a bar was dropped into a row, a day and a value within that day, and lets
// the listener decide. Without a listener or a target row nothing changes, and the release handler
// puts the bar back when it narrows the row window.
void TGantt::ItemMoved(TGanttControl *sender)
{
    if (!OnItemMoved || !sender || !sender->RowItem())
        return;
    TGanttRowItem *item = sender->RowItem();
    // While this is set, BarraRilasciata defers the deletion of the dragged bar, whose own mouse
    // handler is still running further up the call stack.
    FInGestione = sender;
    // Clears FInGestione on all ways out, the early returns and exceptions from the listener
    // included.
    struct Fine {
        TGanttControl *&p;
        ~Fine() { p = nullptr; }
    } fine{FInGestione};
    const int rh = RowHeight(), w = DateCellWidth();
    const QPoint dove = sender->PosizionePannello();
    const int top = dove.y(), left = dove.x();
    TGanttCustomRow *bersaglio = nullptr;
    // Finds the visible row whose band holds the bar's top, in the same way as Trascina. A group
    // found here is refused by the cast below.
    if (rh > 0) {
        int a = 0;
        for (int i = 0; i < Rows()->Count(); ++i) {
            TGanttCustomRow *r = Rows()->Row(i);
            if (!r->IsVisible())
                continue;
            if (a * rh <= top && top < (a + 1) * rh) {
                bersaglio = r;
                break;
            }
            ++a;
        }
    }
    auto *riga = dynamic_cast<TGanttRow *>(bersaglio);
    if (!riga)
        return;
    TDateTime data = 0;
    int valore = 0;
    const TGanttCalendar *cal = riga->Calendar();
    // The row's calendar is searched with the day index that IsDateVisible expects, so both
    // calendars must begin with the same day. If no day is found data stays 0, and the listener is
    // not called.
    if (cal->Count() > 0 && w > 0) {
        int b = 0;
        for (int i = 0; i < cal->Count(); ++i) {
            if (!IsDateVisible(i))
                continue;
            if (b * w <= left && left < (b + 1) * w) {
                data = cal->Date(i)->Date();
                // The offset inside the day is scaled to the day's value: with cells of 70, left =
                // 175 lies 35 pixels into day 2, and a TotalValue of 480 gives 480 * 35 / 70 =
                // 240.
                valore = Div(cal->Date(i)->TotalValue() * (left - b * w), w);
                break;
            }
            ++b;
        }
    }
    bool consenti = false;
    // Between groups only a bar of type mtAll may move; within its group the others may change row
    // too. consenti starts as false, so a listener that does not set it refuses the drop.
    if (data > 0 && (item->Row()->Group() == riga->Group() || item->MoveType() == mtAll)) {
        OnItemMoved(item, data, valore, riga, consenti);
        // A handler that moved or deleted the item itself has done the drop's work.
        if (!sender->Barra()) {
            riga->LayoutItems();
            RidisegnaClient();
            return;
        }
        if (consenti && riga != item->Row()) {
            TGanttRow *vecchia = item->Row();
            // A change of row makes a new item in the target row, copies the old one into it and
            // then deletes the old. The copy must come first, and from here item means the new
            // one.
            TGanttRowItem *nuovo = riga->Items()->Add();
            nuovo->Assign(*item);
            vecchia->Items()->Delete(item);
            item = nuovo;
            // The old bar is gone, so the selection has to point to its successor.
            if (nuovo->Barra()->FSelected)
                FSelectedItem = nuovo->Barra();
            if (OnItemAfterMoved)
                OnItemAfterMoved(nuovo, vecchia);
        }
    }
    // A refused drop comes through here as well, so the window is brought back in line with the
    // item.
    if (item->Barra())
        item->UpdateControl();
    if (consenti)
        RidisegnaClient();
}

// Scrolls both panes by one step of the left bar. Updates are off meanwhile, so the panes are
// repainted together and not one after the other.
void TGantt::wheelEvent(QWheelEvent *e)
{
    QScrollBar *v = FScrollBoxLeft->verticalScrollBar();
    setUpdatesEnabled(false);
    const int passo = v->singleStep();
    if (e->angleDelta().y() < 0)
        v->setValue(v->value() + passo);
    else
        v->setValue(v->value() - passo);
    FScrollBoxClient->verticalScrollBar()->setValue(v->value());
    // During a bulk change the chart has to stay frozen, so updates are not switched on here.
    setUpdatesEnabled(!FUpdating);
    e->accept();
}

void TGantt::ClickSinistra(const QPoint &p)
{
    // The button rectangles are those recorded by the last paint of the left pane.
    for (int i = 0; i < FGroupImages.Count(); ++i) {
        const TGanttGroupImage &g = FGroupImages.GroupImages(i);
        if (g.FImageRect.contains(p)) {
            // The loop ends right after the toggle, because g refers into a list that the next
            // paint of the pane clears and fills again.
            g.FGroup->Toggle();
            break;
        }
    }
    setFocus();
}

void TGantt::DoppioClickSinistra(const QPoint &p)
{
    const int rh = RowHeight();
    for (int i = 0; i < FGroupImages.Count(); ++i) {
        const TGanttGroupImage &g = FGroupImages.GroupImages(i);
        // Here the whole height of the group's row counts, not just its button. A point on the
        // edge shared by two rows belongs to the upper one, which comes first in the list.
        if (g.FCellTop <= p.y() && p.y() <= g.FCellTop + rh) {
            g.FGroup->Toggle();
            break;
        }
    }
}

// ---- the four paints

void TGantt::Disegna(int quale, QPainter &p, const QRect &area)
{
    // During a bulk change rows and calendar may be half built, so nothing is drawn from them.
    if (FUpdating)
        return;
    // Nothing a paint meets (a bar off its calendar, a bad pattern) may leave it.
    try {
        switch (quale) {
        case TitoloColonne: DisegnaTitoloColonne(p); break;
        case TitoloDate: DisegnaTitoloDate(p); break;
        case Sinistra: DisegnaSinistra(p, area); break;
        default: DisegnaClient(p, area); break;
        }
        // Reached by a paint that ran to its end; an interrupted one is not counted.
        ++FDisegni[size_t(quale)];
    } catch (const std::exception &e) {
        qWarning("Gantt: disegno interrotto: %s", e.what());
    } catch (...) {
    }
}

void TGantt::DisegnaTitoloColonne(QPainter &p)
{
    if (FUpdating)
        return;
    AggiornaLarghezze();
    const int h = FPaintBoxTitleLeft->height();
    const int larghezza = FPaintBoxTitleLeft->width();
    p.fillRect(QRect(0, 0, larghezza, h), FColors->LeftTitle());
    p.setFont(FFonts->LeftTitle());
    const QFontMetrics fm(FFonts->LeftTitle());
    const auto misura = Misura(fm);
    // Centres the line of text in the height; the drawing call needs the baseline, hence the
    // ascent added to y later.
    const int y = (h - fm.height()) / 2;
    int x = 0;
    for (int j = 0; j < Columns()->Count(); ++j) {
        const TGanttColumn &c = Columns()->Column(j);
        p.setPen(FColors->BorderGrid());
        Linea(p, x, 0, x, h);
        // The caption is made one line before it is shortened, so the measured text is the one
        // drawn.
        const QString t = EllipsisText(UnaRiga(c.Caption), c.Width, c.Alignment, misura);
        p.setPen(FFonts->LeftTitleColor);
        p.drawText(TextLeft(x, t, c.Alignment, c.Width, misura), y + fm.ascent(), t);
        x += c.Width;
    }
    p.setPen(FColors->BorderGrid());
    Linea(p, 0, 0, larghezza, 0);
    Linea(p, 0, h - 1, larghezza, h - 1);
}

void TGantt::DisegnaTitoloDate(QPainter &p)
{
    if (FUpdating)
        return;
    const int n = VisibleDateCount();
    AggiornaLarghezze();
    const int h = FPaintBoxTitleClient->height();
    const int w = DateCellWidth();
    const int larghezza = FPaintBoxTitleClient->width();
    p.fillRect(QRect(0, 0, larghezza, h), FColors->RightTitle());
    p.setFont(FFonts->RightTitle());
    const QFontMetrics fm(FFonts->RightTitle());
    const auto misura = Misura(fm);
    const int y = (h - fm.height()) / 2;
    int c = 0;
    for (int i = 0; i < GlobalCalendar()->Count(); ++i) {
        if (!IsDateVisible(i))
            continue;
        const TDateTime giorno = GlobalCalendar()->Date(i)->Date();
        QString titolo = FormatDateTime(FDateFormat, giorno);
        // The listener gets the formatted day and may replace it. Line breaks are taken out
        // afterwards, so its text is covered too.
        if (OnDataTitle)
            OnDataTitle(giorno, titolo);
        titolo = UnaRiga(titolo);
        p.setPen(FFonts->RightTitleColor);
        p.drawText(TextLeft(w * c, titolo, TGanttAllineamento::Centro, w, misura), y + fm.ascent(), titolo);
        p.setPen(FColors->BorderGrid());
        Linea(p, w * c, 0, w * c, h);
        ++c;
    }
    p.setPen(FColors->BorderGrid());
    // Days draw their left edge, so the right edge of the last one is added here, at w * n.
    Linea(p, w * n, 0, w * n, h);
    Linea(p, 0, 0, larghezza, 0);
    Linea(p, 0, h - 1, larghezza, h - 1);
}

// Besides drawing the texts, this paint numbers the rows, lays out their bars and records the
// group buttons for the mouse handlers. This happens for all visible rows, whatever part is
// repainted, so later clicks and bar positions do not depend on the area.
void TGantt::DisegnaSinistra(QPainter &p, const QRect &area)
{
    if (FUpdating)
        return;
    const int rh = RowHeight();
    const int larghezza = std::max(FPaintBoxLeft->width(), Columns()->MaxWidth());
    const QRect zona = area.isValid() ? area : QRect(0, 0, larghezza, FPaintBoxLeft->height());
    p.fillRect(zona, FColors->LeftBackground());
    QFont font = FFonts->Left();
    // The list is built anew at each paint, so buttons of groups that have moved or gone do not
    // stay behind.
    FGroupImages.Clear();
    int r = 0;
    for (int i = 0; i < Rows()->Count(); ++i) {
        TGanttCustomRow *row = Rows()->Row(i);
        row->FRowIndex = -1;
        if (!row->IsVisible())
            continue;
        auto *gruppo = dynamic_cast<TGanttGroup *>(row);
        auto *riga = dynamic_cast<TGanttRow *>(row);
        // Group rows are written in bold, so font and metrics are set again for each row.
        font.setBold(gruppo != nullptr);
        p.setFont(font);
        const QFontMetrics fm(font);
        const auto misura = Misura(fm);
        row->FRowIndex = r;
        row->LayoutItems();
        // Rows outside the area to repaint get their index, bars and button, not their texts.
        const bool fuori = rh > 0 && (rh * (r + 1) < zona.top() || rh * r > zona.bottom() + 1);
        int x = 0;
        for (int j = 0; j < Columns()->Count(); ++j) {
            const TGanttColumn &c = Columns()->Column(j);
            p.setPen(FColors->BorderGrid());
            Linea(p, x, rh * r, x, rh * (r + 1));
            int indent = 0;
            if (j == 0 && gruppo) {
                const QImage &img = gruppo->Expanded() ? FImages.CollapseButton() : FImages.ExpandButton();
                // Centres the button in the row: with a height of 40, an image of 9 and r = 2, the
                // top is 15 + 80 = 95.
                const int top = (rh - img.height()) / 2 + rh * r;
                if (!fuori)
                    p.drawImage(5, top, img);
                FGroupImages.Add(QRect(5, top, img.width(), img.height()), rh * r, gruppo);
                // The text of a group starts after the button, and that of a row inside a group is
                // set in by 18. Both concern the first column alone.
                indent = img.width() + 5;
            } else if (j == 0 && riga && riga->Group()) {
                indent = 18;
            }
            if (!fuori) {
                // The room for the text is the column less the indent, so a shortened text does
                // not run into the next column.
                const QString t = EllipsisText(UnaRiga(row->ColumnValues(j)), c.Width - indent, c.Alignment, misura);
                const int y = (rh - fm.height()) / 2 + rh * r;
                p.setPen(FFonts->LeftColor);
                p.drawText(TextLeft(x + indent, t, c.Alignment, c.Width, misura), y + fm.ascent(), t);
            }
            x += c.Width;
        }
        p.setPen(FColors->BorderGrid());
        Linea(p, 0, rh * (r + 1), larghezza, rh * (r + 1));
        ++r;
    }
}

// Paints the day grid below the bar windows: first the cells of the visible rows, then the group
// bars in a second pass, so that no row's background covers them.
void TGantt::DisegnaClient(QPainter &p, const QRect &area)
{
    if (FUpdating)
        return;
    const int n = VisibleDateCount();
    const int w = DateCellWidth(), rh = RowHeight();
    const int larghezza = FPaintBoxClient->width();
    const QRect zona = area.isValid() ? area : QRect(0, 0, larghezza, FPaintBoxClient->height());
    p.fillRect(zona, FColors->RightBackground());
    const TGanttCalendar *globale = GlobalCalendar();
    // The days with a column, once for every row.
    std::vector<int> giorni;
    giorni.reserve(size_t(globale->Count()));
    for (int i = 0; i < globale->Count(); ++i)
        if (IsDateVisible(i))
            giorni.push_back(i);
    int a = 0;
    for (int k = 0; k < Rows()->Count(); ++k) {
        TGanttCustomRow *row = Rows()->Row(k);
        if (!row->IsVisible())
            continue;
        // The bottom line of a row lies on the first pixel of the next band, so from the second
        // row on the fill starts one pixel lower. With a height of 40, row 1 is filled from 41 and
        // the line at 40 stays.
        const int top = rh * a + (a > 0 ? 1 : 0), bottom = rh * (a + 1);
        // What lies outside the area to repaint is clipped anyway; it is not drawn at all.
        if (rh > 0 && (bottom < zona.top() || rh * a > zona.bottom() + 1)) {
            ++a;
            continue;
        }
        auto *riga = dynamic_cast<TGanttRow *>(row);
        // Groups have no calendar of their own here and show the closed periods of the global one.
        const TGanttCalendar *cal = riga ? riga->Calendar() : globale;
        for (size_t q = 0; q < giorni.size(); ++q) {
            const int i = giorni[q];
            const int x = w * int(q);
            // An extra date of 0 means none is set. The background is filled first, so closed and
            // stopped periods show above it.
            if (ExtraDate() != 0 && globale->Date(i)->Date() >= ExtraDate())
                p.fillRect(Rettangolo(x, top, x + w, bottom), FColors->RightExtraBackground());
            // A row's calendar may be shorter than the global one; its missing days show the plain
            // background.
            if (i < cal->Count()) {
                const TGanttDate *d = cal->Date(i);
                // Closed time is drawn at the right end of the day: 120 of 480 in a cell of 70
                // gives 17 pixels, from x + 53 on.
                if (d->ClosedValue() > 0)
                    p.fillRect(Rettangolo(x + w - Div(d->ClosedValue() * w, d->TotalValue()), top, x + w, bottom),
                               FColors->ClosedPeriod());
                // Stopped time grows from the left end and is drawn last, so it covers closed time
                // where the two meet. Group rows do not show it.
                if (riga && d->StoppedValue() > 0)
                    p.fillRect(Rettangolo(x, top, x + Div(d->StoppedValue() * w, d->TotalValue()), bottom),
                               FColors->StoppedPeriod());
            }
            p.setPen(FColors->BorderGrid());
            Linea(p, x, rh * a, x, rh * (a + 1));
        }
        p.setPen(FColors->BorderGrid());
        Linea(p, w * n, rh * a, w * n, rh * (a + 1));
        Linea(p, 0, rh * (a + 1), larghezza, rh * (a + 1));
        ++a;
    }
    if (!FShowGroupBars)
        return;
    a = 0;
    for (int k = 0; k < Rows()->Count(); ++k) {
        TGanttCustomRow *row = Rows()->Row(k);
        auto *gruppo = dynamic_cast<TGanttGroup *>(row);
        // The top is taken before the counter moves on, so it belongs to this row; hidden rows do
        // not advance it.
        const int t = rh * a;
        if (row->IsVisible())
            ++a;
        if (!gruppo || (rh > 0 && (t + rh < zona.top() || t > zona.bottom() + 1)))
            continue;
        TGanttRangeGruppo range;
        try {
            range = CalcGroupRange(gruppo);
        } catch (const EXError &) {
            // A bar off its row's calendar leaves its group without a bar, never the paint broken.
            continue;
        }
        // A negative start date means the group has no range to show.
        if (range.StartDate < 0)
            continue;
        const TGanttLimiti l = CalcItemBounds(globale, range.StartValue, range.StartDate, range.EndDate, range.EndValue);
        // R is the last column of the bar itself: a left of 70 and a width of 140 give 209.
        const int L = l.Left, R = l.Left + l.Width - 1;
        p.setPen(FColors->ItemsExternBorder());
        p.setBrush(FColors->GroupsBackground());
        // A short group is drawn as a plain box, because the two end points, 8 pixels wide each,
        // would not fit side by side.
        if (R - L < 16) {
            Rettangolo(p, L, t + 4, R, t + rh - 8);
        } else {
            // The outline is a bar with a point hanging down at each end. An end cut off by the
            // visible days has no point, which shows that the group goes on beyond it.
            QPolygon contorno;
            contorno << QPoint(L, t + 4);
            if (l.StartClipped)
                contorno << QPoint(L, t + rh - 16);
            else
                contorno << QPoint(L, t + rh - 8) << QPoint(L + 8, t + rh - 16);
            if (l.EndClipped)
                contorno << QPoint(R, t + rh - 16);
            else
                contorno << QPoint(R - 8, t + rh - 16) << QPoint(R, t + rh - 8);
            contorno << QPoint(R, t + 4) << QPoint(L, t + 4);
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(contorno);
            // The body is filled inside the outline, from one pixel below the top edge down to
            // where the points begin.
            p.fillRect(Rettangolo(L + 1, t + 5, R, t + rh - 16), FColors->GroupsBackground());
            p.setPen(FColors->GroupsBackground());
            // Fills the two points line by line, each one pixel shorter than the one above. On the
            // left, step 0 covers L + 1 to L + 7 and step 6 covers L + 1 alone; step 7 is empty,
            // and Linea draws nothing.
            for (int k2 = 0; k2 <= 7; ++k2) {
                if (!l.StartClipped)
                    Linea(p, L + 1, t + rh - 16 + k2, L + 8 - k2, t + rh - 16 + k2);
                if (!l.EndClipped)
                    Linea(p, R - 1, t + rh - 16 + k2, R - 8 + k2, t + rh - 16 + k2);
            }
        }
        p.setBrush(Qt::NoBrush);
    }
}
