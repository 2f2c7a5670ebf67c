// The style wrapped for its tab frames paints the same pixels as the style alone, in Qt's two
// styles: on an image without a clip, within a clip with a hole (as a widget's exposed region under
// an opaque child), within a system clip with a hole and an offset, and within a scaled painter,
// which is drawn whole.

#include "ui/stile_pezzi.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QPen>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QRegion ConBuco = QRegion(0, 0, 520, 420).subtracted(QRegion(40, 60, 300, 250));

QImage Dipinto(const QRegion &sistema, const std::function<void(QPainter &)> &disegna)
{
    QImage img(520, 420, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xd4, 0xd0, 0xc8));
    // As the widgets' repaint sets it before their painter begins.
    img.paintEngine()->setSystemClip(sistema);
    {
        QPainter p(&img);
        disegna(p);
    }
    return img;
}

void Cornici(QStyle *s, QPainter &p)
{
    QStyleOptionTabWidgetFrame tab;
    tab.palette = s->standardPalette();
    tab.state = QStyle::State_Enabled;
    for (const QRect &r : {QRect(3, 5, 380, 400), QRect(390, 5, 120, 20), QRect(400, 40, 110, 370)}) {
        tab.rect = r;
        s->drawPrimitive(QStyle::PE_FrameTabWidget, &tab, &p, nullptr);
    }
}

// Lines as a grid and a frame draw them: opaque and translucent, aliased and smooth, solid and
// dotted, across and along the exposed area's edges.
void Linee(QPainter &p)
{
    for (const QColor &c : {QColor(0xa0, 0xa0, 0xa0), QColor(255, 255, 255, 30), QColor(0, 0, 0, 180)}) {
        p.setPen(QPen(c, 0));
        for (int y = 2; y < 420; y += 19)
            p.drawLine(0, y, 519, y);
        for (int x = 1; x < 520; x += 97)
            p.drawLine(x, 0, x, 419);
        p.drawRect(5, 5, 500, 400);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawLine(QPointF(0.5, 0.5), QPointF(517.3, 402.8));
        p.setPen(QPen(c, 0, Qt::DotLine));
        p.drawLine(QPointF(3.5, 410.5), QPointF(510.7, 12.2));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(10, 415, 500, 7);
    }
}

}  // namespace

// The exposed rectangle as the painter's own clip: the same pixels, by the engine's other path.
TEST(StilePezzi, LeLineeConIlRettangoloEspostoComeClip)
{
    for (const QRegion &sistema : {QRegion(30, 20, 400, 300), QRegion(0, 0, 520, 420)}) {
        const QImage atteso = Dipinto(sistema, [](QPainter &p) { Linee(p); });
        const QImage ottenuto = Dipinto(sistema, [](QPainter &p) {
            ClipDelRettangoloEsposto(&p);
            EXPECT_TRUE(p.hasClipping());
            Linee(p);
        });
        EXPECT_TRUE(ottenuto == atteso) << sistema.boundingRect().width();
    }
    // Exposed in two rectangles, or with a clip of its own: the painter is left alone.
    Dipinto(ConBuco, [](QPainter &p) {
        ClipDelRettangoloEsposto(&p);
        EXPECT_FALSE(p.hasClipping());
    });
    Dipinto(QRegion(30, 20, 400, 300), [](QPainter &p) {
        p.setClipRect(QRect(40, 30, 10, 10));
        ClipDelRettangoloEsposto(&p);
        EXPECT_EQ(p.clipBoundingRect(), QRectF(40, 30, 10, 10));
    });
}

TEST(StilePezzi, GliStessiPixelDelloStileDaSolo)
{
    const std::pair<QRegion, std::function<void(QPainter &)>> casi[] = {
        {QRegion(), [](QPainter &) {}},
        {QRegion(), [](QPainter &p) { p.setClipRegion(ConBuco); }},
        {ConBuco, [](QPainter &p) { p.translate(7, 3); }},
        {ConBuco, [](QPainter &p) { p.setClipRect(QRect(20, 0, 480, 380)); }},
        {QRegion(), [](QPainter &p) {
             p.setClipRegion(ConBuco);
             p.scale(1.5, 1.5);
         }},
    };
    for (const char *nome : {"fusion", "windows"}) {
        std::unique_ptr<QStyle> solo(QStyleFactory::create(QString::fromLatin1(nome)));
        std::unique_ptr<QStyle> pezzi(StileAPezzi(QStyleFactory::create(QString::fromLatin1(nome))));
        ASSERT_TRUE(solo && pezzi) << nome;
        EXPECT_EQ(StileSottoPezzi(pezzi.get())->name(), QString::fromLatin1(nome));
        EXPECT_EQ(StileSottoPezzi(solo.get()), solo.get());
        for (size_t i = 0; i < std::size(casi); ++i) {
            const auto &[sistema, prepara] = casi[i];
            const QImage atteso = Dipinto(sistema, [&](QPainter &p) {
                prepara(p);
                Cornici(solo.get(), p);
            });
            const QImage ottenuto = Dipinto(sistema, [&](QPainter &p) {
                prepara(p);
                Cornici(pezzi.get(), p);
            });
            EXPECT_TRUE(ottenuto == atteso) << nome << ", caso " << i;
        }
    }
}
