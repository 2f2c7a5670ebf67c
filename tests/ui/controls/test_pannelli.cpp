/*
 * Renders panels, scroll boxes and buttons into images and reads single pixels to check their
 * colours, and counts clicked signals to check how the button answers keys and mouse. Sfondo gives
 * a parent a known colour, which the children are then expected to show or react to. The colour
 * tests need no visible window, because grab() renders a hidden one too; the key test must show
 * and activate its window, since focus depends on it. Each test builds its own parents on the
 * stack, and these delete their children.
 */
#include "ui/controls/pannelli.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QWidget *Sfondo(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without this a child widget would leave its background unpainted and the palette colour
    // would not show.
    w->setAutoFillBackground(true);
    return w;
}

TEST(Pannelli, PannelloEScrollBoxMostranoLoSfondoDelGenitore)
{
    QWidget genitore;
    Sfondo(&genitore, Qt::red);
    genitore.resize(200, 200);
    auto *pannello = new TXZEVPanel(&genitore);
    pannello->setGeometry(10, 10, 50, 50);
    auto *box = new TXZEVScrollBox(&genitore);
    box->setGeometry(100, 10, 80, 80);
    EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
    QImage img = genitore.grab().toImage();
    // (30, 30) lies inside the panel and (140, 50) inside the scroll box, so each pixel checks one
    // of them.
    EXPECT_EQ(img.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(140, 50), QColor(Qt::red));

    // Their own colour once the automatic colour is off.
    pannello->SetXColoreAutomatico(false);
    pannello->SetColor(Qt::blue);
    box->SetXColoreAutomatico(false);
    box->SetColor(Qt::green);
    img = genitore.grab().toImage();
    EXPECT_EQ(img.pixelColor(30, 30), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(140, 50), QColor(Qt::green));

    // Moved onto another parent, the automatic panel shows the new one.
    pannello->SetXColoreAutomatico(true);
    // Becomes the panel's owner at setParent and deletes it; the scroll box stays with genitore.
    QWidget altro;
    Sfondo(&altro, Qt::yellow);
    altro.resize(100, 100);
    pannello->setParent(&altro);
    // setParent hides a widget, and grab() skips hidden children, so without this the yellow would
    // be the parent's alone.
    pannello->show();
    EXPECT_EQ(altro.grab().toImage().pixelColor(30, 30), QColor(Qt::yellow));
}

TEST(Pannelli, PulsanteDimensioniTastiEClick)
{
    QWidget genitore;
    genitore.resize(200, 100);
    auto *p = new TKPulsante(QStringLiteral("&Chiudi"), &genitore);
    EXPECT_EQ(p->size(), QSize(85, 25));
    EXPECT_TRUE(p->focusPolicy() & Qt::TabFocus);
    QSignalSpy click(p, &QAbstractButton::clicked);
    genitore.show();
    QApplication::setActiveWindow(&genitore);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&genitore));
    p->setFocus();
    // Return and the keypad's Enter must click like Space, with no default button involved.
    QTest::keyClick(p, Qt::Key_Return);
    EXPECT_EQ(click.count(), 1);
    QTest::keyClick(p, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(click.count(), 2);
    QTest::keyClick(p, Qt::Key_Space);
    EXPECT_EQ(click.count(), 3);
    // The accelerator clicks after the button's short pressed look.
    QTest::keyClick(&genitore, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return click.count() == 4; }));
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(click.count(), 5);
    // Pressed inside, released outside: no click.
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(40, 12));
    // Positions are relative to the button, which is 85 by 25, so (150, 60) is outside it.
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_EQ(click.count(), 5);
}

// The border follows the parent's colour: black on silver, silver on anything else tried here. The
// button isn't touched between the two grabs, so it has to pick the colour up by itself.
TEST(Pannelli, PulsanteBordoNeroSuSfondoArgento)
{
    QWidget genitore;
    genitore.resize(200, 100);
    auto *p = new TKPulsante(QStringLiteral("Ok"), &genitore);
    Sfondo(&genitore, QColor(0xC0, 0xC0, 0xC0));
    QImage img = p->grab().toImage();
    // x = 42 is the middle of the 85-pixel width, on the top border and away from the corners; (8,
    // 12) below is the button's face.
    EXPECT_EQ(img.pixelColor(42, 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(8, 12), QColor(0xC0, 0xC0, 0xC0));
    Sfondo(&genitore, Qt::white);
    img = p->grab().toImage();
    EXPECT_EQ(img.pixelColor(42, 1), QColor(0xC0, 0xC0, 0xC0));
    // The outermost corner isn't part of the button's shape and shows the parent.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
}

} // namespace
