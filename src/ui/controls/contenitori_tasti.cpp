/*
 * Lets containers answer keys pressed in the controls inside them, and works out which widget
 * counts as "the control" for focus and tab order. The first container built installs one filter
 * on the application; for a key it climbs from the focused control to its window, asking each
 * container on the way. The focus helpers share ControlloEsterno, so a composite control and its
 * inner editor count as one.
 */
#include "ui/controls/contenitori_tasti.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {
class TFiltroTasti : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Qt asks with ShortcutOverride before a shortcut may fire; accepting it makes the key
        // arrive as a plain KeyPress, which comes through here again with `verifica` false.
        const bool verifica = e->type() == QEvent::ShortcutOverride;
        if (!verifica && e->type() != QEvent::KeyPress)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        // The key reaches the focused control first and then, unless taken, each of its parents:
        // containers answer only the first delivery.
        if (!w || w != QApplication::focusWidget())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        QWidget *figlio = ControlloEsterno(w);
        for (QWidget *p = figlio->parentWidget(); p; p = p->parentWidget()) {
            auto *c = dynamic_cast<TContenitoreTasti *>(p);
            if (c && c->TastoFiglio(figlio, k, verifica)) {
                k->accept();
                return true;
            }
            // Tested after the cast, so the window itself can be a container, but a dialog's keys
            // never reach the form that owns it.
            if (p->isWindow())
                break;
        }
        return false;
    }
};

// The application owns the filter; the QPointer turns null when it is destroyed, so a later
// application gets a new one.
QPointer<TFiltroTasti> Filtro;
}  // namespace

TContenitoreTasti::TContenitoreTasti()
{
    if (!Filtro && qApp) {
        Filtro = new TFiltroTasti(qApp);
        qApp->installEventFilter(Filtro);
    }
}

// Climbs as long as the parent names this widget its focus proxy: a line edit that is the proxy of
// its spin box gives the spin box. Null gives null.
QWidget *ControlloEsterno(QWidget *w)
{
    while (w && !w->isWindow() && w->parentWidget() && w->parentWidget()->focusProxy() == w)
        w = w->parentWidget();
    return w;
}

QWidget *ControlloAttivo() { return ControlloEsterno(QApplication::focusWidget()); }

bool PuoPrendereFuoco(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

bool HaTabStop(const QWidget *w) { return w && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// The focus chain is a ring, so the walk starts after the window and ends on meeting it again.
// Hidden and disabled controls are listed too. `contenitore` must not be null.
QList<QWidget *> ListaTabOrder(const QWidget *contenitore)
{
    QList<QWidget *> lista;
    const QWidget *finestra = contenitore->window();
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain()) {
        if (w->focusPolicy() == Qt::NoFocus || !contenitore->isAncestorOf(w))
            continue;
        if (ControlloEsterno(w) != w)
            continue;
        if (!lista.contains(w))
            lista.append(w);
    }
    return lista;
}
