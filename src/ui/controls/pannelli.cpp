/*
 * Provides two containers that either let their parent's background show through or fill
 * themselves with a colour, and a flat button that paints itself. In the containers each setter
 * stores its value and calls AggiornaSfondo, which applies the stored state through ApplicaSfondo;
 * a change of parent or a polish applies it again. The button keeps no visual state of its own:
 * paintEvent derives its look from the parent's colour and from whether it is hovered, pressed,
 * enabled or focused.
 */
#include "ui/controls/pannelli.h"

#include "ui/controls/controlli_comuni.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
// The parent's background shows through while the colour is automatic; otherwise the control
// fills itself with its own colour (the palette's window colour when none was given).
void ApplicaSfondo(QWidget *w, bool automatico, const QColor &colore)
{
    // With filling off, a colour set earlier may stay in the palette but is not painted.
    w->setAutoFillBackground(!automatico);
    if (!automatico && colore.isValid()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colore);
        w->setPalette(p);
    }
}

// Palette changes are left out on purpose: ApplicaSfondo sets a palette itself, and answering them
// would lead back into it.
bool CambiaSfondo(QEvent::Type t)
{
    return t == QEvent::ParentChange || t == QEvent::Polish;
}
} // namespace

// ---------------------------------------------------------------------------------------------

TXZEVPanel::TXZEVPanel(QWidget *parent) : QFrame(parent) { AggiornaSfondo(); }

void TXZEVPanel::SetXColoreAutomatico(bool v)
{
    FXColoreAutomatico = v;
    AggiornaSfondo();
}

void TXZEVPanel::SetColor(const QColor &c)
{
    FColor = c;
    AggiornaSfondo();
}

void TXZEVPanel::AggiornaSfondo()
{
    ApplicaSfondo(this, FXColoreAutomatico, FColor);
    update();
}

bool TXZEVPanel::event(QEvent *e)
{
    // The base class goes first, so the background applied afterwards is the one that stays.
    const bool r = QFrame::event(e);
    if (CambiaSfondo(e->type()))
        AggiornaSfondo();
    return r;
}

// ---------------------------------------------------------------------------------------------

TXZEVScrollBox::TXZEVScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The scroll area takes ownership of the content widget. setWidget also turns on the content's
    // background filling, which AggiornaSfondo then turns off again, so it has to run after this.
    setWidget(new QWidget);
    AggiornaSfondo();
}

void TXZEVScrollBox::SetXColoreAutomatico(bool v)
{
    FXColoreAutomatico = v;
    AggiornaSfondo();
}

void TXZEVScrollBox::SetColor(const QColor &c)
{
    FColor = c;
    AggiornaSfondo();
}

void TXZEVScrollBox::AggiornaSfondo()
{
    // The frame itself never fills: the viewport and the content carry the colour.
    setAutoFillBackground(false);
    ApplicaSfondo(viewport(), FXColoreAutomatico, FColor);
    if (widget())
        widget()->setAutoFillBackground(false);
    viewport()->update();
}

bool TXZEVScrollBox::event(QEvent *e)
{
    const bool r = QScrollArea::event(e);
    if (CambiaSfondo(e->type()))
        AggiornaSfondo();
    return r;
}

// ---------------------------------------------------------------------------------------------

TKPulsante::TKPulsante(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint the button when the pointer enters or leaves it.
    setAttribute(Qt::WA_Hover);
    resize(85, 25);
}

TKPulsante::TKPulsante(const QString &caption, QWidget *parent) : TKPulsante(parent) { setText(caption); }

QColor TKPulsante::ColoreGenitore() const
{
    // A button without a parent falls back to its own palette.
    const QWidget *p = parentWidget() ? parentWidget() : this;
    return p->palette().color(p->backgroundRole());
}

void TKPulsante::paintEvent(QPaintEvent *)
{
    ProteggiEvento([&] {
        QPainter p(this);
        const QColor sfondo = ColoreGenitore();
        p.fillRect(rect(), sfondo);
        p.setRenderHint(QPainter::Antialiasing, false);
        const bool sopra = underMouse();
        // Dragging the pointer off while holding the mouse button shows the normal look again. A
        // press from the keyboard looks pressed only if the pointer is over the button.
        const bool premuto = isDown() && sopra;
        // The grey outline would vanish on a background of exactly the same grey, so black is used
        // there.
        const QColor bordo = sfondo == QColor(0xC0, 0xC0, 0xC0) ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
        p.setBrush(Qt::NoBrush);
        if (premuto) {
            // Two outlines, the second half a pixel further in, make the pressed border heavier.
            p.setPen(QPen(bordo, 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 7.5, 7.5);
            p.setPen(QPen(bordo, 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 7.5, 7.5);
        } else {
            p.setPen(QPen(bordo, sopra ? 2 : 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7.5, 7.5);
        }

        const int flag = Qt::AlignCenter | Qt::TextShowMnemonic;
        // The measured text rectangle is kept because the pressed shift, the embossing and the
        // focus frame are all placed from it.
        QRect testo = fontMetrics().boundingRect(rect(), flag, text());
        if (premuto)
            testo.translate(1, 1);
        if (!isEnabled()) {
            // Embossed: the highlight one pixel right and down, the shadow on top.
            p.setPen(palette().color(QPalette::Light));
            p.drawText(testo.translated(1, 1), flag, text());
            p.setPen(palette().color(QPalette::Dark));
            p.drawText(testo, flag, text());
            // Leaves only the lambda; a disabled button gets neither the normal text nor a focus
            // frame.
            return;
        }
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(testo, flag, text());
        if (hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = testo.adjusted(-2, -1, 2, 1);
            o.backgroundColor = sfondo;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    });
}

void TKPulsante::keyPressEvent(QKeyEvent *e)
{
    // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out. Returning
    // after the click keeps the same key from being handled again by the base class; Space and
    // other keys go there.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        ProteggiEvento([&] { click(); });
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TKPulsante::enterEvent(QEnterEvent *e)
{
    QAbstractButton::enterEvent(e);
    // paintEvent reads underMouse() for the border's width, so the button must be redrawn when the
    // pointer comes in, and likewise when it leaves.
    update();
}

void TKPulsante::leaveEvent(QEvent *e)
{
    QAbstractButton::leaveEvent(e);
    update();
}
