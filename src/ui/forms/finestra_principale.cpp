/*
 * Hosts forms as sub-windows of the main window's MDI area, reached through the pointer kept here.
 * InserisciInAreaMDI wraps a form in a TXSottoFinestra, which replaces the platform's maximised
 * state with its own flag. A request to maximise is undone in event and becomes a call to
 * AlternaMassimizzazione, which switches between two geometries and then has AggiornaMenuSistema
 * bring the system menu into line.
 */
#include "ui/forms/finestra_principale.h"

#include "ui/controls/controlli_comuni.h"

#include <QAction>
#include <QChildEvent>
#include <QMdiArea>
#include <QMenu>
#include <QWindowStateChangeEvent>

namespace {
IFinestraPrincipale *Finestra = nullptr;
}

IFinestraPrincipale *FinestraPrincipale() { return Finestra; }
void ImpostaFinestraPrincipale(IFinestraPrincipale *finestra) { Finestra = finestra; }

TXSottoFinestra::TXSottoFinestra(QWidget *parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(systemMenu(), &QMenu::aboutToShow, this, [this] { AggiornaMenuSistema(); });
}

void TXSottoFinestra::SetMinDimW(const QSize &s)
{
    FMinDimW = s;
    setMinimumSize(s);
}

void TXSottoFinestra::AlternaMassimizzazione()
{
    QMdiArea *area = mdiArea();
    if (!area)
        return;
    // Going back does not recall the earlier geometry: the window returns to the top left corner
    // at FMinDimW, or keeps its current size when that is not valid.
    if (FMassimizzata)
        setGeometry(QRect(QPoint(0, 0), FMinDimW.isValid() ? FMinDimW : size()));
    else
        setGeometry(area->viewport()->rect());
    FMassimizzata = !FMassimizzata;
    AggiornaMenuSistema();
}

void TXSottoFinestra::SetForm(QWidget *form)
{
    FForm = form;
    setWidget(form);
}

bool TXSottoFinestra::event(QEvent *e)
{
    // A form freed on its own takes its window with it.
    if (e->type() == QEvent::ChildRemoved && FForm && static_cast<QChildEvent *>(e)->child() == FForm) {
        // The form may already be partly destroyed at this point, so its pointer is only compared
        // and cleared, never followed. The deletion is deferred because this code runs inside the
        // window's own event handler.
        FForm = nullptr;
        deleteLater();
    }
    if (e->type() == QEvent::WindowStateChange) {
        // Our own reset of the state: the sub-window must never learn of the maximised state.
        if (FRipristino)
            return true;
        const auto *ev = static_cast<QWindowStateChangeEvent *>(e);
        if ((windowState() & Qt::WindowMaximized) && !(ev->oldState() & Qt::WindowMaximized)) {
            // overrideWindowState sends another WindowStateChange at once, which re-enters this
            // method; the flag makes that nested call return before it reaches the base class.
            FRipristino = true;
            overrideWindowState(ev->oldState());
            FRipristino = false;
            ProteggiEvento([&] { AlternaMassimizzazione(); });
            return true;
        }
    }
    return QMdiSubWindow::event(e);
}

void TXSottoFinestra::AggiornaMenuSistema()
{
    // The platform's menu knows only the normal state: its items follow our two sizes instead.
    for (QAction *a : systemMenu()->actions()) {
        // Removing the ampersand and the case lets a caption such as "Ma&ximize" match "maximi".
        const QString t = a->text().remove(QLatin1Char('&')).toLower();
        if (t.startsWith(QLatin1String("maximi"))) {
            a->setEnabled(!FMassimizzata);
        } else if (t.startsWith(QLatin1String("restore"))) {
            a->setEnabled(FMassimizzata);
            // This method runs at every opening of the menu, so the property marks an action
            // already connected; without it the connections would pile up.
            if (!a->property("kp7Alterna").toBool()) {
                a->setProperty("kp7Alterna", true);
                connect(a, &QAction::triggered, this, [this] {
                    if (FMassimizzata)
                        ProteggiEvento([&] { AlternaMassimizzazione(); });
                });
            }
        }
    }
}

TXSottoFinestra *SottoFinestraForm(const QWidget *form)
{
    return form ? qobject_cast<TXSottoFinestra *>(form->parentWidget()) : nullptr;
}

TXSottoFinestra *InserisciInAreaMDI(QWidget *form)
{
    // A form that already sits in a sub-window gets that one back, so a repeated call creates no
    // second window.
    if (TXSottoFinestra *s = SottoFinestraForm(form))
        return s;
    IFinestraPrincipale *f = FinestraPrincipale();
    QMdiArea *area = f ? f->AreaMDI() : nullptr;
    if (!area)
        return nullptr;
    // Created without a parent only once the area is known to exist; addSubWindow then makes it
    // the area's child.
    auto *sotto = new TXSottoFinestra();
    sotto->SetForm(form);
    sotto->setWindowTitle(form->windowTitle());
    area->addSubWindow(sotto);
    // The sub-window shows the form's caption and closes with it.
    QObject::connect(form, &QWidget::windowTitleChanged, sotto, &QWidget::setWindowTitle);
    return sotto;
}
