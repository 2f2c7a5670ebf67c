#include "ui/stile_pezzi.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>
#include <optional>

namespace {

// Beyond this many pieces (a widget under a crowd of opaque children) the element is drawn whole.
constexpr int kPezziMassimi = 64;

// Within a piece the style's own nested calls through the proxy are drawn straight: the piece's
// clip already holds them.
thread_local int tDentroPezzo = 0;

// Only the tab frame: a style may replace the painter's clip inside an element (Fusion's scroll
// bars clip their groove's edge so), and an element drawn so in bands would draw that part once a
// band; the tab frames of Qt's styles draw within the clip they are given.
bool DaDividere(QStyle::PrimitiveElement e) { return e == QStyle::PE_FrameTabWidget; }

// A whole translation from logical to device pixels, or nothing.
std::optional<QPoint> Spostamento(const QPainter *p)
{
    const QTransform t = p->deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return std::nullopt;
    return QPoint(int(t.dx()), int(t.dy()));
}

// The pieces, in device pixels, that the element is drawn through: the rectangles of the area the
// painter may paint (the widget's exposed region, within the painter's own clip). With a single
// rectangle as its clip the engine writes a cosmetic line's pixels directly, without spans, and
// the tab frames' fills are of opaque colours, which it writes directly too. Empty when the element
// is drawn whole: that area is one rectangle already, the painter maps logical onto device pixels
// with other than a whole translation (a scale, a fraction), or the pieces would be too many.
QList<QRect> Pezzi(QPainter *p, QPoint &spostamento)
{
    const std::optional<QPoint> s = Spostamento(p);
    if (!s)
        return {};
    spostamento = *s;
    const QPaintEngine *motore = p->paintEngine();
    if (!motore)
        return {};
    QRegion zona = motore->systemClip();
    if (p->hasClipping()) {
        const QRegion propria = p->clipRegion().translated(spostamento);
        zona = zona.isEmpty() ? propria : zona & propria;
    }
    if (zona.rectCount() <= 1 || zona.rectCount() > kPezziMassimi)
        return {};
    return QList<QRect>(zona.begin(), zona.end());
}

template <class F> void APezzi(const QStyleOption *o, QPainter *p, F &&disegna)
{
    struct TDentro {
        TDentro() { ++tDentroPezzo; }
        ~TDentro() { --tDentroPezzo; }
    } dentro;
    QPoint spostamento;
    const QList<QRect> pezzi = o && p && p->isActive() ? Pezzi(p, spostamento) : QList<QRect>();
    if (pezzi.isEmpty()) {
        disegna();
        return;
    }
    for (const QRect &pezzo : pezzi) {
        p->save();
        // Replacing the painter's clip: the piece lies within it, and the engine then keeps one
        // rectangle (the piece within the exposed region) instead of a region.
        p->setClipRect(pezzo.translated(-spostamento), Qt::ReplaceClip);
        disegna();
        p->restore();
    }
}

class TStilePezzi final : public QProxyStyle {
public:
    explicit TStilePezzi(QStyle *base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        if (tDentroPezzo == 0)
            ClipDelRettangoloEsposto(p);
        if (!DaDividere(e) || tDentroPezzo > 0) {
            QProxyStyle::drawPrimitive(e, o, p, w);
            return;
        }
        APezzi(o, p, [&] { QProxyStyle::drawPrimitive(e, o, p, w); });
    }

    void drawControl(ControlElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        if (tDentroPezzo == 0)
            ClipDelRettangoloEsposto(p);
        QProxyStyle::drawControl(e, o, p, w);
    }

    void drawComplexControl(ComplexControl c, const QStyleOptionComplex *o, QPainter *p,
                            const QWidget *w) const override
    {
        if (tDentroPezzo == 0)
            ClipDelRettangoloEsposto(p);
        QProxyStyle::drawComplexControl(c, o, p, w);
    }

};

}  // namespace

void ClipDelRettangoloEsposto(QPainter *p)
{
    if (!p || !p->isActive() || p->hasClipping() || !p->paintEngine())
        return;
    const QRegion esposta = p->paintEngine()->systemClip();
    if (esposta.rectCount() != 1)
        return;
    if (const std::optional<QPoint> s = Spostamento(p))
        p->setClipRect(esposta.boundingRect().translated(-*s));
}

QStyle *StileAPezzi(QStyle *base) { return new TStilePezzi(base); }

const QStyle *StileSottoPezzi(const QStyle *s)
{
    if (const auto *b = dynamic_cast<const TStilePezzi *>(s))
        return b->baseStyle();
    return s;
}

void InstallaStileAPezzi()
{
    QStyle *inVigore = QApplication::style();
    if (!inVigore || dynamic_cast<TStilePezzi *>(inVigore))
        return;
    QStyle *nuovo = QStyleFactory::create(inVigore->name());
    if (!nuovo)
        return;
    QApplication::setStyle(StileAPezzi(nuovo));
}
