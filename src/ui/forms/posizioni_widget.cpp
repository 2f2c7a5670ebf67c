/*
 * Carries window geometry and grid columns between live widgets and the layout manager, and
 * enlarges forms whose controls do not fit. Event filters drive the first part: at the first Show
 * the form is read into a record, the manager changes the record and it is applied back; a Close
 * followed at once by Hide reads the form again and passes it on for saving. TFXZEVFrame follows
 * the same path for its grids alone, watching the form around it, and GriglieLayout leaves a
 * frame's grids out of the form's list. The fitting part works on the visible controls and never
 * calls the manager.
 */
#include "ui/forms/posizioni_widget.h"

#include "base/errori.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {
// Looks at the direct parent only, so a widget deeper inside a form gives null, as a null form
// does.
QMdiSubWindow *SottoFinestra(QWidget *form) { return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr; }

// A form that never set the property gives an invalid variant, read as false: an ordinary
// resizable window.
bool BordoDialogo(const QWidget *form) { return form->property("BordoDialogo").toBool(); }

// The widget whose geometry is the window's: the MDI sub-window around a form, else the form.
QWidget *Contenitore(QWidget *form)
{
    QMdiSubWindow *sub = SottoFinestra(form);
    return sub ? static_cast<QWidget *>(sub) : form;
}

// Loads at the first showing, saves when a close was accepted (the hide that follows it at once):
// the form is whole at both moments. A refused close leaves no mark for a later hide, and the hide
// of a form being destroyed (its class is no longer the one loaded) saves nothing.
class TGestoreLayoutForm : public QObject {
public:
    // The form is the parent of its filter, so Qt deletes the two together and no one has to keep
    // the pointer.
    explicit TGestoreLayoutForm(QWidget *form) : QObject(form) { form->installEventFilter(this); }

protected:
    // Only observes: each path returns false, so the form still handles its own events.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *form = static_cast<QWidget *>(parent());
        if (o != form)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            // Show comes again after every hide. The flag is set before loading, so a load that
            // fails is not tried again and a later showing does not undo what the user has moved.
            if (!FCaricato) {
                FCaricato = true;
                FClasse = NomeClasseLayout(form);
                ProteggiEvento([&] { CaricaLayoutForm(form); });
            }
            break;
        case QEvent::Close:
            // The filter sees Close before the form has accepted or refused it, so it can only
            // leave a mark. The hide of an accepted close must come before the event loop's next
            // turn, when the zero timer removes the mark.
            FChiusura = true;
            QTimer::singleShot(0, this, [this] { FChiusura = false; });
            break;
        case QEvent::Hide:
            // While a form is being destroyed its metaObject() is that of a base class, so the
            // name differs from FClasse; saving then would write a half-destroyed form under
            // another class's key.
            if (FChiusura && FCaricato && NomeClasseLayout(form) == FClasse) {
                FChiusura = false;
                ProteggiEvento([&] { SalvaLayoutForm(form); });
            }
            break;
        default: break;
        }
        return false;
    }

private:
    bool FCaricato = false;
    bool FChiusura = false;
    QString FClasse;
};
}  // namespace

// Example: "app::TFormX" has "::" at 3, so mid(5) gives "TFormX". A class without Q_OBJECT reports
// its nearest base that has it, and so shares that base's layout.
QString NomeClasseLayout(const QObject *o)
{
    const QString nome = QString::fromLatin1(o->metaObject()->className());
    const int p = nome.lastIndexOf(QLatin1String("::"));
    return p < 0 ? nome : nome.mid(p + 2);
}

QList<TGrigliaLayout *> GriglieLayout(QWidget *formOFrame)
{
    QList<TGrigliaLayout *> griglie;
    for (QObject *o : formOFrame->findChildren<QObject *>()) {
        // TGrigliaLayout is not a QObject, so qobject_cast cannot reach it; dynamic_cast crosses
        // from the control to the interface.
        auto *g = dynamic_cast<TGrigliaLayout *>(o);
        if (!g)
            continue;
        bool inFrame = false;
        // The climb stops before formOFrame itself, so a frame asking for its own grids gets them,
        // while those of a frame nested in it are left out.
        for (QObject *p = o->parent(); p && p != formOFrame; p = p->parent())
            if (qobject_cast<TXFrame *>(p)) {
                inFrame = true;
                break;
            }
        if (!inFrame)
            griglie.append(g);
    }
    return griglie;
}

// The record only borrows the grid pointers: use it while the form's controls are alive.
TFinestraLayout LeggiFinestraLayout(QWidget *form)
{
    TFinestraLayout f;
    f.NomeClasse = NomeClasseLayout(form);
    f.BordoDialogo = BordoDialogo(form);
    QWidget *c = Contenitore(form);
    const QRect g = c->geometry();
    // For a window pos() includes the title bar and border, as move() expects, while geometry()
    // does not. With a 30 pixel title bar and pos 100, geometry().top() is 130; keeping 130 would
    // push the window down by 30 at every load.
    f.Left = c->isWindow() ? c->pos().x() : g.left();
    f.Top = c->isWindow() ? c->pos().y() : g.top();
    f.Width = g.width();
    f.Height = g.height();
    // The larger of the minimum set by hand and the one the content asks for; a widget without a
    // hint gives -1, which leaves 0.
    const QSize minimo = c->minimumSize().expandedTo(c->minimumSizeHint());
    f.MinWidth = std::max(minimo.width(), 0);
    f.MinHeight = std::max(minimo.height(), 0);
    QSize area;
    if (QMdiSubWindow *sub = SottoFinestra(form); sub && sub->mdiArea())
        area = sub->mdiArea()->viewport()->size();
    else if (c->isWindow() && c->screen())
        area = c->screen()->availableGeometry().size();
    f.ClientWidth = area.width();
    f.ClientHeight = area.height();
    f.Griglie = GriglieLayout(form);
    return f;
}

// Sets the geometry only: the manager has already changed the grids through the pointers in the
// record.
void ApplicaFinestraLayout(QWidget *form, const TFinestraLayout &f)
{
    QWidget *c = Contenitore(form);
    if (c->isWindow()) {
        c->move(f.Left, f.Top);
        c->resize(f.Width, f.Height);
    } else {
        c->setGeometry(f.Left, f.Top, f.Width, f.Height);
    }
}

void CaricaLayoutForm(QWidget *form)
{
    TXFormGridsAndPosManager &m = TXFormGridsAndPosManager::Instance();
    if (m.Initialized()) {
        // The record starts from the form's present geometry, so whatever the manager leaves
        // untouched is applied back unchanged.
        TFinestraLayout f = LeggiFinestraLayout(form);
        m.LoadWindowsPosAndGrids(f);
        ApplicaFinestraLayout(form, f);
    }
    // Done last, because a fixed size would block the resize above, and done even without an
    // initialised manager. AdattaFormAlContenuto later recognises such a dialog by its equal
    // minimum and maximum size.
    if (BordoDialogo(form)) {
        QWidget *c = Contenitore(form);
        c->setFixedSize(c->size());
    }
}

void SalvaLayoutForm(QWidget *form)
{
    TXFormGridsAndPosManager &m = TXFormGridsAndPosManager::Instance();
    if (m.Initialized())
        m.SaveWindowsPosAndGrids(LeggiFinestraLayout(form));
}

// Call it once per form, before the first showing: a form already on screen is loaded only at its
// next Show, and nothing is saved before a load.
void GestisciLayoutForm(QWidget *form) { new TGestoreLayoutForm(form); }

// ---------------------------------------------------------------- fitting the content

namespace
{

// A control whose children are its own parts, not controls placed on it.
bool Composto(const QWidget *w)
{
    // Scroll areas include grids, lists and text editors: what lies beyond their viewport can be
    // scrolled to, so it does not count as cut. An MDI sub-window holds another form, which is
    // measured on its own.
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QToolBar *>(w) ||
           qobject_cast<const QStatusBar *>(w) || qobject_cast<const QMenuBar *>(w) ||
           qobject_cast<const QSplitterHandle *>(w) || qobject_cast<const QProgressBar *>(w) ||
           qobject_cast<const QSlider *>(w) || qobject_cast<const QMdiSubWindow *>(w);
}

void Raccogli(QWidget *contenitore, QWidget *form, QList<TControlloVisibile> &lista)
{
    for (QObject *o : contenitore->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // isVisibleTo(form) asks whether the control shows when the form does, so those on the
        // hidden pages of a tab are skipped. Child windows such as dialogs have no place inside
        // the form.
        if (!w || w->isWindow() || !w->isVisibleTo(form) || w->width() <= 0 || w->height() <= 0)
            continue;
        lista.append(TControlloVisibile{w, contenitore});
        if (!Composto(w))
            Raccogli(w, form, lista);
    }
}

QString Nome(const QWidget *w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        n += QStringLiteral(" \"") + l->text() + QLatin1Char('"');
    else if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    return n;
}

QString TestoVisibile(QString t)
{
    // "&&" shows one "&", a single "&" marks the shortcut and is not drawn.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The pairs were set aside first, or this would remove them too: "Salva && &Chiudi" ends as
    // "Salva & Chiudi".
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The width the control's text needs beyond the control's own width (0: the text fits).
int TestoEccedente(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        // Wrapped, rich or multi-line text cannot be measured as one line, so it counts as
        // fitting.
        if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())) || l->text().contains(QLatin1Char('\n')))
            return 0;
        // Example: text 80, margin 2, frame 1 and no indent need 80 + 4 + 2 = 86; a label 70 wide
        // lacks 16. A negative indent, Qt's automatic one, adds nothing.
        const int serve = l->fontMetrics().horizontalAdvance(TestoVisibile(l->text())) + 2 * l->margin() +
                          2 * l->frameWidth() + (l->indent() > 0 ? l->indent() : 0);
        return std::max(0, serve - l->width());
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const auto *b = static_cast<const QAbstractButton *>(w);
        if (b->text().isEmpty())
            return 0;
        // The text's room is what the style leaves beside the indicator.
        QStyleOptionButton opzioni;
        // Copies the control's present rectangle and state, so the style works out the room for
        // the text at its actual width.
        opzioni.initFrom(b);
        opzioni.text = b->text();
        const QRect contenuto = b->style()->subElementRect(
            qobject_cast<const QCheckBox *>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opzioni, b);
        return std::max(0, b->fontMetrics().horizontalAdvance(TestoVisibile(b->text())) - contenuto.width());
    }
    if (const auto *b = qobject_cast<const QPushButton *>(w)) {
        if (b->text().isEmpty())
            return 0;
        // Example: text 50 with a 16 pixel icon needs 50 + 6 + 16 + 4 = 76, so a button 70 wide
        // lacks 6.
        int serve = b->fontMetrics().horizontalAdvance(TestoVisibile(b->text())) + 6;
        if (!b->icon().isNull())
            serve += b->iconSize().width() + 4;
        return std::max(0, serve - b->width());
    }
    return 0;
}

// True when the parent's layout holds the widget directly; that layout sets its geometry, and a
// size given by hand would not last.
bool InLayout(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    return p && p->layout() && p->layout()->indexOf(const_cast<QWidget *>(w)) >= 0;
}

} // namespace

QList<TControlloVisibile> ControlliVisibili(QWidget *form)
{
    QList<TControlloVisibile> lista;
    if (form)
        Raccogli(form, form, lista);
    return lista;
}

QStringList ControlliTagliati(QWidget *form)
{
    QStringList r;
    // Each control is compared with its direct container only; a panel that passes the form's edge
    // gets a line of its own. One control can give two lines, one for its position and one for its
    // text.
    for (const TControlloVisibile &c : ControlliVisibili(form)) {
        const QRect g = c.Controllo->geometry();
        // Example: a control at x 180, 40 wide, in a container 200 wide ends at 220 and is
        // reported.
        if (!c.Contenitore->rect().contains(g))
            r << QStringLiteral("%1 fuori da %2 (%3,%4 %5x%6 in %7x%8)")
                     .arg(Nome(c.Controllo), Nome(c.Contenitore))
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(c.Contenitore->width())
                     .arg(c.Contenitore->height());
        if (const int e = TestoEccedente(c.Controllo); e > 0)
            r << QStringLiteral("%1 tagliato di %2 pixel").arg(Nome(c.Controllo)).arg(e);
    }
    return r;
}

void AdattaFormAlContenuto(QWidget *form)
{
    if (!form)
        return;
    // Labels, check boxes and buttons placed by hand take the width of their text, where that
    // covers no other control (a frame drawn around them is no control).
    for (const TControlloVisibile &c : ControlliVisibili(form)) {
        QWidget *w = c.Controllo;
        if (!(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) || InLayout(w))
            continue;
        const int e = TestoEccedente(w);
        if (e <= 0)
            continue;
        // Grows to the right only; the left edge stays in line with the other controls.
        const QRect nuovo = w->geometry().adjusted(0, 0, e, 0);
        bool copre = false;
        for (QObject *o : c.Contenitore->children()) {
            auto *altro = qobject_cast<QWidget *>(o);
            // Only a sibling newly covered stops the widening: one that encloses the control, or
            // already overlaps it, is ignored. A label from 10 to 59 that needs 16 more would
            // reach 75, so an edit box at 65 leaves it cut, while one at 80 lets it grow.
            if (altro && altro != w && altro->isVisibleTo(form) && !altro->geometry().contains(w->geometry()) &&
                altro->geometry().intersects(nuovo) && !altro->geometry().intersects(w->geometry()))
                copre = true;
        }
        if (!copre)
            w->resize(nuovo.size());
    }
    // How far the controls pass the edges of their containers, seen from the form: the form grows
    // by as much, and its containers that follow it grow with it.
    int destra = 0, sotto = 0;
    // The list is collected again because the widening above may have pushed a control past an
    // edge.
    for (const TControlloVisibile &c : ControlliVisibili(form)) {
        const QRect g = c.Controllo->geometry();
        // The largest excess counts. Example: a control at x 180, 40 wide, has right() 219; a
        // container 200 wide has 199, so the excess is 20.
        destra = std::max(destra, g.right() - c.Contenitore->rect().right());
        sotto = std::max(sotto, g.bottom() - c.Contenitore->rect().bottom());
    }
    if (destra <= 0 && sotto <= 0)
        return;
    constexpr int Margine = 6;
    // The margin is added only on a side that overflows: an excess of 20 to the right and none
    // below gives dx 26 and dy 0.
    const int dx = destra > 0 ? destra + Margine : 0, dy = sotto > 0 ? sotto + Margine : 0;
    QWidget *finestra = form;
    QSize spazio;
    if (auto *s = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        finestra = s;
        if (s->mdiArea())
            spazio = s->mdiArea()->viewport()->size();
    } else if (form->isWindow() && form->screen()) {
        // size() leaves out the title bar and border, so their thickness is taken off the screen's
        // room. A form embedded in another widget gets no limit at all.
        spazio = form->screen()->availableGeometry().size() - (form->frameGeometry().size() - form->size());
    }
    QSize nuova = finestra->size() + QSize(dx, dy);
    // Limits the growth without ever shrinking the window. In an area 800 wide, a window of 790
    // asking for 816 gets 800, and one already 900 wide stays at 900.
    if (spazio.isValid())
        nuova = nuova.boundedTo(spazio.expandedTo(finestra->size()));
    if (finestra->minimumSize() == finestra->maximumSize()) {
        // A dialog the user cannot resize keeps a fixed size: the one that fits.
        finestra->setFixedSize(nuova);
    } else {
        // The maximum is raised first, because resize() would otherwise stop at the old one.
        if (finestra->maximumWidth() < nuova.width() || finestra->maximumHeight() < nuova.height())
            finestra->setMaximumSize(finestra->maximumSize().expandedTo(nuova));
        finestra->resize(nuova);
    }
    // Example: in an area 800 wide, a sub-window 300 wide at x 600 moves to 500. One wider than
    // the area would get a negative position and goes to 0.
    if (auto *s = qobject_cast<QMdiSubWindow *>(finestra)) {
        // Moved back inside the area when it would pass its edges.
        const QPoint p(std::max(0, std::min(s->x(), spazio.width() - nuova.width())),
                       std::max(0, std::min(s->y(), spazio.height() - nuova.height())));
        if (spazio.isValid())
            s->move(p);
    }
    // Lays out now instead of at the next event, so a caller can measure the controls at once. The
    // sub-window comes first, since its layout sizes the form that is laid out next.
    if (QLayout *l = finestra->layout())
        l->activate();
    if (finestra != form && form->layout())
        form->layout()->activate();
}

// ---------------------------------------------------------------- frames

TXFrame::TXFrame(QWidget *parent) : QFrame(parent) {}

TXFrame *TXFrame::CreateFrame(const QMetaObject &classe, QWidget *AParent)
{
    QObject *o = classe.newInstance(Q_ARG(QWidget *, AParent));
    auto *frame = qobject_cast<TXFrame *>(o);
    // Null both when the class has no matching invokable constructor (o is null, and deleting it
    // does nothing) and when the object made is not a TXFrame.
    if (!frame) {
        delete o;
        throw EXError(QStringLiteral("La classe ") + QString::fromLatin1(classe.className()) +
                      QStringLiteral(" non è un frame creabile"));
    }
    // Scaling comes before Colloca, whose show() may set off the loading of the frame's grids:
    // column widths are set in scaled pixels.
    ScalaForm(frame);
    frame->setAutoFillBackground(false);
    frame->setFrameShape(QFrame::NoFrame);
    Colloca(frame, AParent);
    return frame;
}

void TXFrame::Colloca(QWidget *frame, QWidget *AParent)
{
    if (frame->parentWidget() != AParent)
        frame->setParent(AParent);
    // A parent that already has a layout keeps its margins and the frame is added after what is
    // there. With a null parent the frame becomes a window of its own, and the caller must delete
    // it.
    if (AParent) {
        QLayout *l = AParent->layout();
        if (!l) {
            l = new QVBoxLayout(AParent);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
        }
        l->addWidget(frame);
    }
    // Needed because setParent() hides the widget.
    frame->show();
}

TFXZEVFrame::TFXZEVFrame(QWidget *parent) : TXFrame(parent) {}

void TFXZEVFrame::CaricaGriglieFrame()
{
    // Set before the check on the manager, so a first showing without an initialised manager is
    // not followed by another try.
    FCaricato = true;
    TXFormGridsAndPosManager &m = TXFormGridsAndPosManager::Instance();
    if (!m.Initialized())
        return;
    // Position and size stay at 0: the frame's place is up to its parent, and only the class name
    // and the grids are passed on.
    TFinestraLayout f;
    f.NomeClasse = NomeClasseLayout(this);
    f.Griglie = GriglieLayout(this);
    m.LoadFrameGrids(f);
}

void TFXZEVFrame::SalvaGriglieFrame()
{
    TXFormGridsAndPosManager &m = TXFormGridsAndPosManager::Instance();
    if (!m.Initialized())
        return;
    TFinestraLayout f;
    f.NomeClasse = NomeClasseLayout(this);
    f.Griglie = GriglieLayout(this);
    m.SaveFrameGrids(f);
}

bool TFXZEVFrame::event(QEvent *e)
{
    if (e->type() == QEvent::Show && !FCaricato) {
        ProteggiEvento([&] { CaricaGriglieFrame(); });
        // The form around the frame: the widget of its MDI sub-window, else its window.
        FFinestra = window();
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
                FFinestra = w;
                break;
            }
        if (FFinestra != this)
            FFinestra->installEventFilter(this);
    }
    return TXFrame::event(e);
}

bool TFXZEVFrame::eventFilter(QObject *o, QEvent *e)
{
    if (o == FFinestra) {
        // Same marking as in TGestoreLayoutForm: a hide without a close just before it saves
        // nothing, and clearing the mark at the hide makes one close save once.
        if (e->type() == QEvent::Close) {
            FChiusura = true;
            QTimer::singleShot(0, this, [this] { FChiusura = false; });
        } else if (e->type() == QEvent::Hide && FChiusura) {
            FChiusura = false;
            ProteggiEvento([&] { SalvaGriglieFrame(); });
        }
    }
    return TXFrame::eventFilter(o, e);
}
