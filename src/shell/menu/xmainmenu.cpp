/*
 * Shows one list of the menu tree, or the results of a search, as a column of painted entries
 * inside a scroll area. ShowItems is the one place where the list changes: it drops the old
 * entries, asks VociNavigazione for the new ones, and Disponi places them. A click travels from
 * the entry to SelectItem, which either opens a folder through ShowItems or hands a command to the
 * callbacks. The entries own no pictures; they borrow them from the two picture sets of their
 * menu, which must therefore outlive them. FLastItemsShowed remembers the folder last browsed, so
 * that ShowRoot can return to it after a search.
 */
#include "shell/menu/xmainmenu.h"

#include "base/errori.h"
#include "shell/menu/menu_viste_regole.h"
#include "shell/menu/modello_menu.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace {
const QColor ColoreTesto(60, 60, 60);

QImage Immagine(const TXResource &r, const QString &nome)
{
    QImage img;
    r.AssignTo(nome, img);
    return img;
}

// Pads to two digits, as the picture names need: area 3 gives "03" and so "Level0/Left03".
QString Numero(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

const QImage &Cerca(const std::map<int, QImage> &m, int area)
{
    // Uses find because the map is const and an unknown area has to raise an error, not yield an
    // empty picture.
    const auto it = m.find(area);
    if (it == m.end())
        throw EXError(QStringLiteral("Immagine non trovata."));
    return it->second;
}

// Whether the list is still one of the tree's: the favourites are rebuilt, and the list browsed
// before a search may have gone with them.
bool ListaNelMenu(const TXMenuItems &lista, const TXMenuItems *cercata)
{
    // Compares addresses and does not read through cercata, which may point to a list already
    // freed.
    if (&lista == cercata)
        return true;
    // Empty sublists are skipped, so an empty folder does not count as found and ShowRoot then
    // falls back to the root.
    for (TXMenuItem *v : lista)
        if (!v->Items().IsEmpty() && ListaNelMenu(v->Items(), cercata))
            return true;
    return false;
}
}  // namespace

TXMainMenuLevelZero::TXMainMenuLevelZero(const TXResource &r)
{
    for (int area = 1; area <= 8; ++area) {
        FLeftPictures[area] = Immagine(r, QStringLiteral("Level0/Left") + Numero(area));
        FIcons[area] = Immagine(r, QStringLiteral("Level0/Icon") + Numero(area));
    }
    FMiddlePicture = Immagine(r, QStringLiteral("Level0/Middle"));
    FRightPicture = Immagine(r, QStringLiteral("Level0/Right"));
}

const QImage &TXMainMenuLevelZero::GetLeftPicture(int area) const { return Cerca(FLeftPictures, area); }
const QImage &TXMainMenuLevelZero::GetIcon(int area) const { return Cerca(FIcons, area); }

TXMainMenuLevelOther::TXMainMenuLevelOther(const TXResource &r)
{
    FLeftPicture = Immagine(r, QStringLiteral("Left"));
    FMiddlePicture = Immagine(r, QStringLiteral("Middle"));
    FRightPicture = Immagine(r, QStringLiteral("Right"));
    // Pictures are numbered from 1 but stored from 0: "Icon01" is index 0 and "Icon06" is index 5.
    for (int i = 1; i <= 6; ++i)
        FIcons.push_back(Immagine(r, QStringLiteral("Icon") + Numero(i)));
}

const QImage &TXMainMenuLevelOther::Icon(int indice) const
{
    if (indice < 0 || indice >= int(FIcons.size()))
        throw EXError(QStringLiteral("Immagine non trovata."));
    return FIcons[std::size_t(indice)];
}

// ---------------------------------------------------------------------------------------------

TXMainMenuItem::TXMainMenuItem(TXMainMenu *menu, TXMenuItem *voce, int livello, const QString &hint,
                               QWidget *parent)
    : QWidget(parent), FMainMenu(menu), FMenuItem(voce)
{
    // Qt no longer clears the background before painting, so paintEvent must cover the whole
    // entry; Componi does so by filling it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    FImageIndex = voce->ImageIndex();
    FLabelCaption = voce->Description();
    FLevel = livello;
    FHint = hint;
    // AltezzaEntry reads the menu's pictures, so the menu must have loaded them before it creates
    // any entry. The height stays fixed, and Disponi relies on it.
    setFixedHeight(AltezzaEntry());
    AggiornaSuggerimento();
}

QString TXMainMenuItem::Suggerimento() const
{
    bool tagliata = false;
    try {
        // TestoVisibile looks up pictures to know the room left for the text, so it can throw for
        // an unknown area or icon index.
        tagliata = TestoVisibile() != FLabelCaption;
    } catch (const std::exception &) {
        // A missing picture is reported when the entry is painted; the tip keeps the hint.
    }
    if (!tagliata)
        return FHint;
    return FHint.isEmpty() ? FLabelCaption : FLabelCaption + QLatin1Char('\n') + FHint;
}

void TXMainMenuItem::AggiornaSuggerimento() { setToolTip(Suggerimento()); }

void TXMainMenuItem::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The width decides whether the caption is cut, so the tip has to be worked out again at each
    // resize.
    AggiornaSuggerimento();
}

bool TXMainMenuItem::LevelZero() const { return FMenuItem->Parent() == nullptr; }

int TXMainMenuItem::AltezzaEntry() const
{
    return LevelZero() ? FMainMenu->LevelZero().Middle().height() : FMainMenu->LevelOther().Middle().height();
}

void TXMainMenuItem::SetImageIndex(int valore)
{
    if (valore != FImageIndex) {
        FImageIndex = valore;
        update();
    }
}

void TXMainMenuItem::SetLabelCaption(const QString &valore)
{
    if (valore != FLabelCaption) {
        FLabelCaption = valore;
        AggiornaSuggerimento();
        update();
    }
}

void TXMainMenuItem::SetLevel(int valore)
{
    if (valore != FLevel) {
        FLevel = valore;
        FMainMenu->updateGeometry();
        update();
    }
}

int TXMainMenuItem::TestoX(const QImage &sinistra, const QImage &icona) const
{
    // The text starts right of whichever reaches further, the icon or the left picture. If
    // ScalaValore leaves values unchanged, an icon 24 wide and a left picture 30 wide give max(34,
    // 30) + 5 = 39.
    return qMax(icona.width() + ScalaValore(10), sinistra.width()) + ScalaValore(5);
}

QString TXMainMenuItem::TestoVisibile() const
{
    const bool zero = LevelZero();
    const QImage &sinistra = zero ? FMainMenu->LevelZero().GetLeftPicture(FMainMenu->Menu().Area(FMenuItem->ID()))
                                  : FMainMenu->LevelOther().Left();
    const QImage &icona = zero ? FMainMenu->LevelZero().GetIcon(FMainMenu->Menu().Area(FMenuItem->ID()))
                               : FMainMenu->LevelOther().Icon(FImageIndex);
    const QImage &destra = zero ? FMainMenu->LevelZero().Right() : FMainMenu->LevelOther().Right();
    QFont f = font();
    // Must be the same font as in Componi, underline included, or the text would be cut for a
    // width other than the one painted.
    f.setBold(true);
    f.setUnderline(FMouseOver);
    const QFontMetrics fm(f);
    // The room is what the start of the text and the right picture leave: in an entry 200 wide,
    // with text from 39 and a right picture of 10, it is 151 pixels.
    return TagliaDidascalia(FLabelCaption, width() - TestoX(sinistra, icona) - destra.width(),
                            [&fm](const QString &t) { return fm.horizontalAdvance(t); });
}

void TXMainMenuItem::Componi(QPainter &p, const QImage &sinistra, const QImage &mezzo, const QImage &destra,
                             const QImage &icona, int larghezza, int altezza) const
{
    const QColor sfondo = FMainMenu->BackgroundColor();
    p.fillRect(0, 0, larghezza, altezza, sfondo);
    p.drawImage(0, 0, sinistra);
    // A middle picture without width would keep x from advancing and the loop from ending. With
    // left 30, right 10, middle 50 and a total of 200, tiles go at 30, 80, 130 and 180.
    if (mezzo.width() > 0)
        for (int x = sinistra.width(); x < larghezza - destra.width(); x += mezzo.width())
            p.drawImage(x, 0, mezzo);
    // Wipes the part of the last tile that runs under the right picture, so that nothing shows
    // through its transparent pixels. In the example above the tile at 180 passes 190, where the
    // right picture begins.
    p.fillRect(QRect(QPoint(larghezza - destra.width(), 0), QPoint(larghezza, altezza)), sfondo);
    p.drawImage(larghezza - destra.width(), 0, destra);
    // Icon and text are centred in the height less 3 pixels: in an entry 30 high, an icon of 16
    // starts at (30 - 3 - 16) / 2 = 5.
    p.drawImage(ScalaValore(10), (altezza - 3 - icona.height()) / 2, icona);

    QFont f = font();
    f.setBold(true);
    f.setUnderline(FMouseOver);
    p.setFont(f);
    p.setPen(ColoreTesto);
    const QFontMetrics fm(f);
    const int y = (altezza - 3 - fm.height()) / 2;
    // drawText takes the baseline, not the top, hence the ascent added to y.
    p.drawText(TestoX(sinistra, icona), y + fm.ascent(), TestoVisibile());
}

void TXMainMenuItem::PaintLevelZero(QPainter &p, int larghezza, int altezza) const
{
    const TXMainMenuLevelZero &l = FMainMenu->LevelZero();
    const int area = FMainMenu->Menu().Area(FMenuItem->ID());
    Componi(p, l.GetLeftPicture(area), l.Middle(), l.Right(), l.GetIcon(area), larghezza, altezza);
}

void TXMainMenuItem::PaintLevelOther(QPainter &p, int larghezza, int altezza) const
{
    const TXMainMenuLevelOther &l = FMainMenu->LevelOther();
    Componi(p, l.Left(), l.Middle(), l.Right(), l.Icon(FImageIndex), larghezza, altezza);
}

void TXMainMenuItem::paintEvent(QPaintEvent *)
{
    ProteggiEvento([&] {
        // Drawn off screen first and copied in one go, so an entry never flickers.
        QPixmap bitmap(size() * devicePixelRatioF());
        // The pixmap is sized in device pixels while the painting code works in logical ones: at
        // ratio 1.5 an entry of 200 by 30 gets a pixmap of 300 by 45. Without this ratio the
        // drawing would fill just part of it.
        bitmap.setDevicePixelRatio(devicePixelRatioF());
        {
            // The inner block ends this painter before the pixmap is drawn on the widget.
            QPainter p(&bitmap);
            if (LevelZero())
                PaintLevelZero(p, width(), height());
            else
                PaintLevelOther(p, width(), height());
        }
        QPainter(this).drawPixmap(0, 0, bitmap);
    });
}

void TXMainMenuItem::enterEvent(QEnterEvent *)
{
    if (!FMouseOver) {
        FMouseOver = true;
        // The caption is underlined while the mouse is over the entry, so a change of state needs
        // a repaint.
        update();
    }
}

void TXMainMenuItem::leaveEvent(QEvent *)
{
    FMouseOver = false;
    update();
}

void TXMainMenuItem::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        FPremuto = true;
    } else if (e->button() == Qt::RightButton) {
        const QPoint p = e->position().toPoint();
        ProteggiEvento([&] { FMainMenu->ShowPopupMenu(this, p.x(), p.y()); });
    }
}

void TXMainMenuItem::mouseReleaseEvent(QMouseEvent *e)
{
    // A click needs press and release of the left button on the same entry; releasing outside
    // cancels it.
    const bool click = FPremuto && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    FPremuto = false;
    if (click) {
        // The menu frees this entry when it shows another list: nothing of it is used afterwards.
        TXMainMenu *menu = FMainMenu;
        ProteggiEvento([&] { menu->SelectItem(this); });
    }
}

void TXMainMenuItem::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double click is no new press: neither a click nor the popup.
    if (e->button() == Qt::LeftButton)
        FPremuto = true;
}

// ---------------------------------------------------------------------------------------------

TXMainMenu::TXMainMenu(QWidget *parent, const TXResource &pacchetto, TXMenu *menu)
    : QScrollArea(parent), FMenu(menu ? menu : &XMenu), FLevelZero(pacchetto), FLevelOther(pacchetto)
{
    setObjectName(QStringLiteral("XMainMenu"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    FContenuto = new QWidget;
    FContenuto->setAutoFillBackground(true);
    setWidget(FContenuto);
    viewport()->setAutoFillBackground(true);
    // Needs FContenuto, which must already exist here because the colour is stored in its palette.
    SetBackgroundColor(Qt::white);
    // Presses outside the entries land on the content widget or, where that does not reach, on the
    // viewport, so both are filtered.
    FContenuto->installEventFilter(this);
    viewport()->installEventFilter(this);
    if (parent) {
        // Fills the parent, as its only child.
        auto *l = parent->layout();
        if (l)
            l->addWidget(this);
    }
    setVisible(true);
}

TXMainMenu::~TXMainMenu() = default;

QColor TXMainMenu::BackgroundColor() const { return FContenuto->palette().color(QPalette::Window); }

void TXMainMenu::SetBackgroundColor(const QColor &colore)
{
    // The content widget and the viewport get the same colour so that no border shows between
    // them. The entries fill themselves with it too, and so are repainted below.
    for (QWidget *w : {static_cast<QWidget *>(FContenuto), viewport()}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, colore);
        w->setPalette(pal);
    }
    for (TXMainMenuItem *e : FItems)
        e->update();
}

void TXMainMenu::ShowRoot()
{
    // Order matters: the remembered list is looked for in the tree before it is dereferenced.
    // Without a search on screen the result is the root, even from inside a folder.
    if (FSearchShowing && FLastItemsShowed && ListaNelMenu(FMenu->Items(), FLastItemsShowed))
        ShowItems(*FLastItemsShowed, QString());
    else
        ShowItems(FMenu->Items(), QString());
}

void TXMainMenu::Search(const QString &testo) { ShowItems(FMenu->Items(), testo); }

// An empty text browses the given list; any other text searches it. The list is remembered by
// address, so it has to belong to the menu and not be a temporary.
void TXMainMenu::ShowItems(const TXMenuItems &items, const QString &testo)
{
    const bool ricerca = !testo.isEmpty();
    setUpdatesEnabled(false);
    for (TXMainMenuItem *e : FItems) {
        e->hide();
        // Deletion waits for the event loop because the entry being clicked may be the one whose
        // mouse handler led here. They are hidden at once since they stay children of the content
        // widget until then.
        e->deleteLater();
    }
    FItems.clear();
    if (ricerca) {
        // FLastItemsShowed is left alone, so several searches in a row still lead back to the
        // folder browsed before the first.
        FSearchShowing = true;
    } else {
        FLastItemsShowed = &items;
        FSearchShowing = false;
    }
    const std::vector<TVoceNavigazione> voci = VociNavigazione(items, testo);
    FItems.reserve(voci.size());
    for (const TVoceNavigazione &v : voci)
        FItems.push_back(new TXMainMenuItem(this, v.Voce, v.Livello, v.Hint, FContenuto));
    Disponi();
    // Children added to a parent already on screen stay hidden until shown; they are placed first,
    // so they do not appear in the wrong spot.
    for (TXMainMenuItem *e : FItems)
        e->show();
    verticalScrollBar()->setValue(0);
    setUpdatesEnabled(true);
}

void TXMainMenu::Disponi()
{
    // Inner margins 5 (4 at the top), each entry 1 pixel below the one before, its left margin its level.
    const int larghezza = FContenuto->width();
    int y = 4;
    for (TXMainMenuItem *e : FItems) {
        y += 1;
        const int x = 5 + e->MarginLeft();
        // With a content width of 300, a level 2 entry starts at 5 + 30 = 35 and is 300 - 5 - 35 =
        // 260 wide; qMax keeps a very narrow panel from giving a negative width.
        e->setGeometry(x, y, qMax(0, larghezza - 5 - x), e->height());
        y += e->height();
    }
    // The minimum height makes the scroll area scroll instead of squeezing the content. Two
    // entries 30 high sit at 5 and 36 and end at 66, which gives 71.
    FContenuto->setMinimumHeight(y + 5);
}

void TXMainMenu::SelectItem(TXMainMenuItem *entry)
{
    // The item belongs to the menu tree, not to the entry, so it stays usable after ShowItems has
    // scheduled the entry for deletion.
    TXMenuItem *voce = entry->MenuItem();
    if (!voce->IsCommand()) {
        ShowItems(voce->Items(), QString());
        return;
    }
    if (OnSelectMenu)
        OnSelectMenu(voce);
    if (OnAfterSelectMenu)
        OnAfterSelectMenu(this);
}

void TXMainMenu::ShowPopupMenu(TXMainMenuItem *entry, int x, int y)
{
    if (OnShowPopupMenu)
        OnShowPopupMenu(entry, x, y);
}

void TXMainMenu::wheelEvent(QWheelEvent *e)
{
    // One line per notch, as the scroll bar's arrows.
    const int delta = e->angleDelta().y();
    if (delta < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (delta > 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // Accepted even at the end of the range, so the wheel does not go on to scroll a parent.
    e->accept();
}

bool TXMainMenu::eventFilter(QObject *o, QEvent *e)
{
    if (o == FContenuto || o == viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::RightButton) {
                // Converted to this widget's coordinates, because a null entry tells the receiver
                // to measure from the menu. With the content scrolled down by 100, y 130 in it
                // becomes 30 here.
                const QPoint p = static_cast<QWidget *>(o)->mapTo(this, m->position().toPoint());
                ProteggiEvento([&] { ShowPopupMenu(nullptr, p.x(), p.y()); });
                return true;
            }
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            return true;
        } else if (o == FContenuto && e->type() == QEvent::Resize) {
            // Entries do not follow the content's width by themselves. Disponi sets a minimum
            // height that depends on the entries and not on the width, so a resize it causes
            // settles at once.
            Disponi();
        }
    }
    // The base class must see the remaining events: it watches the content widget's resizes to
    // update the scroll bars.
    return QScrollArea::eventFilter(o, e);
}
