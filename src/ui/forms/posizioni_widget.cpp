#include "ui/forms/posizioni_widget.h"

#include "base/errori.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"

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
QMdiSubWindow *SottoFinestra(QWidget *form) { return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr; }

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
    explicit TGestoreLayoutForm(QWidget *form) : QObject(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *form = static_cast<QWidget *>(parent());
        if (o != form)
            return false;
        switch (e->type()) {
        case QEvent::Show:
            if (!FCaricato) {
                FCaricato = true;
                FClasse = NomeClasseLayout(form);
                ProteggiEvento([&] { CaricaLayoutForm(form); });
            }
            break;
        case QEvent::Close:
            FChiusura = true;
            QTimer::singleShot(0, this, [this] { FChiusura = false; });
            break;
        case QEvent::Hide:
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
        auto *g = dynamic_cast<TGrigliaLayout *>(o);
        if (!g)
            continue;
        bool inFrame = false;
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

TFinestraLayout LeggiFinestraLayout(QWidget *form)
{
    TFinestraLayout f;
    f.NomeClasse = NomeClasseLayout(form);
    f.BordoDialogo = BordoDialogo(form);
    QWidget *c = Contenitore(form);
    const QRect g = c->geometry();
    f.Left = c->isWindow() ? c->pos().x() : g.left();
    f.Top = c->isWindow() ? c->pos().y() : g.top();
    f.Width = g.width();
    f.Height = g.height();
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
        TFinestraLayout f = LeggiFinestraLayout(form);
        m.LoadWindowsPosAndGrids(f);
        ApplicaFinestraLayout(form, f);
    }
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

void GestisciLayoutForm(QWidget *form) { new TGestoreLayoutForm(form); }

// ---------------------------------------------------------------- frames

TXFrame::TXFrame(QWidget *parent) : QFrame(parent) {}

TXFrame *TXFrame::CreateFrame(const QMetaObject &classe, QWidget *AParent)
{
    QObject *o = classe.newInstance(Q_ARG(QWidget *, AParent));
    auto *frame = qobject_cast<TXFrame *>(o);
    if (!frame) {
        delete o;
        throw EXError(QStringLiteral("La classe ") + QString::fromLatin1(classe.className()) +
                      QStringLiteral(" non è un frame creabile"));
    }
    ScalaForm(frame);
    frame->setAutoFillBackground(false);
    frame->setFrameShape(QFrame::NoFrame);
    if (frame->parentWidget() != AParent)
        frame->setParent(AParent);
    if (AParent) {
        QLayout *l = AParent->layout();
        if (!l) {
            l = new QVBoxLayout(AParent);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
        }
        l->addWidget(frame);
    }
    frame->show();
    return frame;
}

TFXZEVFrame::TFXZEVFrame(QWidget *parent) : TXFrame(parent) {}

void TFXZEVFrame::CaricaGriglieFrame()
{
    FCaricato = true;
    TXFormGridsAndPosManager &m = TXFormGridsAndPosManager::Instance();
    if (!m.Initialized())
        return;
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
