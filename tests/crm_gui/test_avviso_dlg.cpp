#include "crm/activities/module/avviso_dlg.h"

#include "crm/activities/module/dmi_xcom.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs `passi` on the notice once it is shown.
void SulDialogo(const std::function<void(TfdlgAvviso *)> &passi)
{
    QTimer::singleShot(0, [passi] {
        auto *d = qobject_cast<TfdlgAvviso *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        passi(d);
    });
}

} // namespace

TEST(AvvisoCRM, CasellaLasciataOSpuntata)
{
    QString titolo, messaggio, casella;
    bool confermaVisibile = true;
    SulDialogo([&](TfdlgAvviso *d) {
        titolo = d->windowTitle();
        messaggio = d->LblMessaggio->text();
        casella = d->cbConferma->text();
        confermaVisibile = d->btOk->isVisible();
        EXPECT_EQ(d->btAnnulla->text(), QStringLiteral("&OK"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    EXPECT_TRUE(MostraAvviso(nullptr, QStringLiteral("Prima riga\nseconda riga"), QString()));
    EXPECT_EQ(titolo, QStringLiteral("Avviso"));
    EXPECT_EQ(messaggio, QStringLiteral("Prima riga\nseconda riga"));
    EXPECT_EQ(casella, QStringLiteral("Non visualizzare più questo messaggio"));
    EXPECT_FALSE(confermaVisibile);

    // Ticked with the mouse, closed with its button: the caller stops showing it.
    SulDialogo([&](TfdlgAvviso *d) {
        casella = d->cbConferma->text();
        QTest::mouseClick(d->cbConferma, Qt::LeftButton, {}, QPoint(6, d->cbConferma->height() / 2));
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(MostraAvviso(nullptr, QStringLiteral("x"), QStringLiteral("Non avvisare più oggi")));
    EXPECT_EQ(casella, QStringLiteral("Non avvisare più oggi"));
}

TEST(AvvisoCRM, ConflittiDiAgendaSulDialogo)
{
    InstallaAvvisoCRM();
    QString messaggio;
    SulDialogo([&](TfdlgAvviso *d) {
        messaggio = d->LblMessaggio->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(MostraAvvisoCRM(QStringLiteral("Attenzione !")));
    EXPECT_EQ(messaggio, QStringLiteral("Attenzione !"));
    ImpostaMostraAvvisoCRM({});
}
