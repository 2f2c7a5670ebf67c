#include "shell/password_demo_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The demo's password typed twice: a mismatch keeps the dialog open with its reason, then the
// same text twice is taken.
TEST(PasswordDemo, DigitataDueVolte)
{
    TFPasswordDemo d;
    d.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QPushButton *ok = d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::keyClicks(d.ePassword(), QStringLiteral("Prova1"));
    QTest::keyClicks(d.eConferma(), QStringLiteral("Prova2"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.lErrore()->text(), QStringLiteral("Le due password non coincidono."));
    EXPECT_EQ(d.focusWidget(), d.ePassword());

    d.eConferma()->clear();
    QTest::keyClicks(d.eConferma(), QStringLiteral("Prova1"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Password(), QStringLiteral("Prova1"));
}
