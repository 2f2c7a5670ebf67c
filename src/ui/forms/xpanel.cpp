/*
 * Lifts a panel out of its form into a framed, draggable window and puts it back, and keeps the
 * state of a progress display that can be cancelled. Attiva() records the panel's parent and the
 * focused control, then builds the frame and moves the panel into it; Disattiva() undoes this. The
 * frame owns what it contains, so the panel must leave before the frame is deleted. The progress
 * manager stops a cancelled operation by throwing from its next text change or step.
 */
#include "ui/forms/xpanel.h"

#include "base/errori.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/contenitori_tasti.h"
#include "ui/controls/scala.h"
#include "ui/controls/tasti_funzione.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>

namespace {
// Window updating off on the form while the panel changes place; back on when done.
class TBloccoAggiornamenti {
public:
    // A null widget makes the block do nothing. The destructor turns updating back on even when a
    // handler throws inside it.
    explicit TBloccoAggiornamenti(QWidget *w) : FForm(w ? w->window() : nullptr)
    {
        if (FForm)
            FForm->setUpdatesEnabled(false);
    }
    ~TBloccoAggiornamenti()
    {
        if (FForm)
            FForm->setUpdatesEnabled(true);
    }

private:
    QPointer<QWidget> FForm;
};

QKeySequence TastoSalva()
{
    // The ct constants count from 1, the table from 0. An entry without a key falls back to F10.
    const TTastoStandard &t = TastiStandard[ctSalva - 1];
    return t.Tasto ? QKeySequence(QKeyCombination(t.Modificatori, Qt::Key(t.Tasto))) : QKeySequence(Qt::Key_F10);
}
}  // namespace

TXPanelMoving::TXPanelMoving(QWidget *parent) : QFrame(parent) {}

bool TXPanelMoving::Trascina(QEvent *e)
{
    auto *m = static_cast<QMouseEvent *>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton || m->buttons() != Qt::LeftButton || m->modifiers() != Qt::NoModifier)
            return false;
        FTrascina = true;
        // The pointer's offset from the frame stays fixed while dragging: grabbed at 400 with the
        // frame at 100 it is 300, so the pointer at 420 puts the frame at 120.
        FPresa = m->globalPosition().toPoint() - pos();
        return true;
    case QEvent::MouseMove: {
        if (!FTrascina)
            return false;
        QPoint p = m->globalPosition().toPoint() - FPresa;
        // Inside the parent's client area.
        if (QWidget *padre = parentWidget()) {
            // In a parent 800 wide, a frame of 300 stays between 0 and 500. The inner max covers a
            // parent smaller than the frame, as std::clamp forbids an upper bound below the lower.
            p.setX(std::clamp(p.x(), 0, std::max(0, padre->width() - width())));
            p.setY(std::clamp(p.y(), 0, std::max(0, padre->height() - height())));
        }
        move(p);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!FTrascina)
            return false;
        FTrascina = false;
        return true;
    default: return false;
    }
}

bool TXPanelMoving::eventFilter(QObject *o, QEvent *e)
{
    if (o->isWidgetType() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                              e->type() == QEvent::MouseButtonRelease))
        return Trascina(e);
    return QFrame::eventFilter(o, e);
}

void TXPanelMoving::mousePressEvent(QMouseEvent *e)
{
    if (!Trascina(e))
        QFrame::mousePressEvent(e);
}

void TXPanelMoving::mouseMoveEvent(QMouseEvent *e)
{
    if (!Trascina(e))
        QFrame::mouseMoveEvent(e);
}

void TXPanelMoving::mouseReleaseEvent(QMouseEvent *e)
{
    if (!Trascina(e))
        QFrame::mouseReleaseEvent(e);
}

TXPanel::TXPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    hide();
}

TXPanel::~TXPanel()
{
    if (PanelParent) {
        // Out of the frame before the frame goes, so the panel is not destroyed twice.
        setParent(FGenitore);
        delete PanelParent;
    }
}

void TXPanel::Attiva()
{
    if (PanelParent)
        return;
    QWidget *genitore = parentWidget();
    if (!genitore)
        throw EXError(QStringLiteral("Il pannello %1 non ha un contenitore.").arg(objectName()));
    TBloccoAggiornamenti blocco(genitore);
    FGenitore = genitore;
    // Taken before the handler or the new focus can change it; the :: picks the free function over
    // the member of the same name.
    ControlloAttivo = ::ControlloAttivo();
    // Called before anything is built, so what it sets in Titolo, UsaESC, UsaF10, RelativoA or the
    // panel's size still counts.
    if (OnAttiva)
        OnAttiva(this);

    auto *cornice = new TXPanelMoving(genitore);
    PanelParent = cornice;
    cornice->setObjectName(objectName() + QStringLiteral("_Cornice"));
    cornice->setFrameStyle(QFrame::Panel | QFrame::Raised);
    cornice->setLineWidth(2);
    cornice->setAutoFillBackground(true);
    QPalette pal = cornice->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Active, QPalette::Highlight));
    cornice->setPalette(pal);
    // Room for 2 pixels at each side and for the title: unscaled, a 300 by 200 panel gets a 304 by
    // 220 frame and sits at 2, 18, leaving 2 below.
    cornice->resize(width() + 4, height() + ScalaValore(20));

    FPopMenu = new QMenu(cornice);
    FItemESC = FPopMenu->addAction(QStringLiteral("Annulla"));
    FItemESC->setShortcut(QKeySequence(Qt::Key_Escape));
    FItemESC->setEnabled(UsaESC);
    FItemF10 = FPopMenu->addAction(QStringLiteral("Salva"));
    FItemF10->setShortcut(TastoSalva());
    FItemF10->setEnabled(UsaF10);
    FItemALTF4 = FPopMenu->addAction(QStringLiteral("Alt+F4"));
    FItemALTF4->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // On the frame as well as in the menu, so that the shortcuts work with the menu closed while
    // the focus is in the frame. A disabled action's shortcut does not fire, which is how UsaESC
    // and UsaF10 act.
    for (QAction *a : {FItemESC, FItemF10, FItemALTF4}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        cornice->addAction(a);
    }
    connect(FItemESC, &QAction::triggered, this, [this] { ProteggiEvento([this] { Disattiva(false); }); });
    connect(FItemALTF4, &QAction::triggered, this, [this] { ProteggiEvento([this] { Disattiva(false); }); });
    connect(FItemF10, &QAction::triggered, this, [this] { ProteggiEvento([this] { Disattiva(true); }); });
    cornice->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cornice, &QWidget::customContextMenuRequested, this,
            [this, cornice](const QPoint &p) { FPopMenu->popup(cornice->mapToGlobal(p)); });

    LabelTitolo = new QLabel(Titolo, cornice);
    LabelTitolo->setObjectName(QStringLiteral("LabelTitolo"));
    LabelTitolo->setFont(QApplication::font("QMdiSubWindowTitleBar"));
    QPalette palTitolo = LabelTitolo->palette();
    palTitolo.setColor(QPalette::WindowText, pal.color(QPalette::Active, QPalette::HighlightedText));
    LabelTitolo->setPalette(palTitolo);
    LabelTitolo->move(5, 3);
    LabelTitolo->resize(cornice->width() - 10, ScalaValore(14));
    // The label covers the title strip, so its mouse events are handed to the frame's drag.
    LabelTitolo->installEventFilter(cornice);

    const auto bordo = [cornice](const QColor &c) {
        auto *s = new QFrame(cornice);
        s->setAutoFillBackground(true);
        QPalette p = s->palette();
        p.setColor(QPalette::Window, c);
        s->setPalette(p);
        return s;
    };
    const int w = cornice->width(), h = cornice->height();
    ShapeL = bordo(QColor(Qt::white));
    ShapeL->setGeometry(0, 0, 1, h);
    ShapeT = bordo(QColor(Qt::white));
    ShapeT->setGeometry(0, 0, w, 1);
    ShapeR = bordo(QColor(Qt::darkGray));
    ShapeR->setGeometry(w - 1, 0, 1, h);
    ShapeB = bordo(QColor(Qt::darkGray));
    ShapeB->setGeometry(0, h - 1, w, 1);

    // Changing parent hides a widget, hence the show() below.
    setParent(cornice);
    move(2, ScalaValore(18));
    // mapTo() needs RelativoA to be inside the panel's parent. A reference 100 by 20 at 200, 300
    // has its centre at 249, 309, which puts a 304 by 220 frame at 98, 200.
    QWidget *rif = RelativoA ? RelativoA.data() : genitore;
    const QPoint centro = rif == genitore ? genitore->rect().center() : rif->mapTo(genitore, rif->rect().center());
    QRect r = cornice->geometry();
    r.moveCenter(centro);
    cornice->move(r.topLeft());
    show();
    cornice->show();
    cornice->raise();
    // The first field able to take the focus gets it, otherwise the panel itself.
    const QList<QWidget *> campi = ListaTabOrder(this);
    QWidget *primo = nullptr;
    for (QWidget *c : campi)
        if (PuoPrendereFuoco(c)) {
            primo = c;
            break;
        }
    (primo ? primo : static_cast<QWidget *>(this))->setFocus();
}

void TXPanel::Disattiva(bool Salva)
{
    if (!PanelParent)
        return;
    {
        TBloccoAggiornamenti blocco(FGenitore);
        // Runs while the panel is still in its frame; an exception from it leaves the panel shown.
        if (OnPrimaDiDisattiva)
            OnPrimaDiDisattiva(this, Salva);
        hide();
        // Before the delete, or the frame would destroy the panel with its other children.
        setParent(FGenitore);
        delete PanelParent;
        LabelTitolo = nullptr;
        FPopMenu = nullptr;
        FItemESC = FItemF10 = FItemALTF4 = nullptr;
        ShapeL = ShapeT = ShapeR = ShapeB = nullptr;
        try {
            // Null if the control was destroyed meanwhile. An exception here is dropped so that
            // OnDisattiva is still called.
            if (ControlloAttivo)
                ControlloAttivo->setFocus();
        } catch (const std::exception &) {
        }
    }
    // Outside the block above: updating is on again and Attivo() is false, so the handler may call
    // Attiva() again.
    if (OnDisattiva)
        OnDisattiva(this, Salva);
}

// ---------------------------------------------------------------- progress

TXProgressManager::TXProgressManager() { Clear(); }

void TXProgressManager::CreateClone(const TXProgressManager &altro)
{
    // The label and the bar are shared, not duplicated: both managers then write to the same
    // widgets.
    FEtichetta = altro.FEtichetta;
    FProgressBar = altro.FProgressBar;
    FEtichettaText = altro.FEtichettaText;
    FEtichettaSubText = altro.FEtichettaSubText;
    FGestioneTerminato = altro.FGestioneTerminato;
    FInEsecuzione = altro.FInEsecuzione;
    FTerminato = altro.FTerminato;
    FTerminatoRaiseText = altro.FTerminatoRaiseText;
    FPosizione = altro.FPosizione;
    FMassimo = altro.FMassimo;
}

void TXProgressManager::Clear()
{
    // Before SetTesto(), which would throw for a running operation that was terminated.
    FInEsecuzione = false;
    FTerminato = false;
    SetTesto(QString());
    FEtichettaSubText.clear();
    ImpostaProgressBar(0, 100);
}

void TXProgressManager::ControllaTerminato() const
{
    if (FGestioneTerminato && FInEsecuzione && FTerminato)
        throw EXError(FTerminatoRaiseText.isEmpty() ? QStringLiteral("Esecuzione terminata dall'utente.")
                                                    : FTerminatoRaiseText);
}

void TXProgressManager::ImpostaProgressBar(int posizione, int valoreMax)
{
    FPosizione = posizione;
    FMassimo = valoreMax;
    if (FProgressBar) {
        // The maximum goes first, as QProgressBar ignores a value beyond it: 150 of 250 would be
        // lost while the maximum was still 100.
        FProgressBar->setMaximum(valoreMax);
        FProgressBar->setValue(posizione);
        // Lets pending input run; if that sets FTerminato during a cancellable run, the next text
        // change or step throws.
        QApplication::processEvents();
    }
}

void TXProgressManager::ImpostaProgressBar(const QString &testo, int posizione, int valoreMax)
{
    SetTesto(testo);
    ImpostaProgressBar(posizione, valoreMax);
}

void TXProgressManager::AvanzaProgressBar()
{
    ControllaTerminato();
    ++FPosizione;
    // The count may pass the maximum but the bar is held there: at 101 of 100 it shows 100.
    if (FProgressBar)
        FProgressBar->setValue(std::min(FPosizione, FProgressBar->maximum()));
}

void TXProgressManager::SetTesto(const QString &t)
{
    ControllaTerminato();
    FEtichettaText = t;
    if (FEtichetta)
        FEtichetta->setText(t);
}

void TXProgressManager::SetSubTesto(const QString &t)
{
    ControllaTerminato();
    FEtichettaSubText = t;
    // Joined with no separator, so the sub text brings its own: "Copia" and " 3/10" show "Copia
    // 3/10". A new sub text replaces the last.
    if (FEtichetta)
        FEtichetta->setText(FEtichettaText + t);
}

void TXProgressManager::SetInEsecuzione(bool v)
{
    // A new run forgets an earlier cancellation; ending one keeps FTerminato, so it can still be
    // read.
    if (v)
        FTerminato = false;
    FInEsecuzione = v;
}
