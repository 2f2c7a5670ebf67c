/*
 * Exercises the modal chooser that picks one configuration name from a list.
 * SelezionaConfigurazione does not return while its dialog is open, so each interactive test hands
 * Scegli an action that is queued first and then runs inside the dialog's own event loop. The
 * action must end by closing the dialog, or the call never comes back. The outcome is read from
 * the returned bool and from the index passed by reference, which changes only on acceptance.
 */
#include "ui/dati_ini.h"
#include "ui/forms/dlg_seleziona_config.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
const QStringList kNomi{QStringLiteral("Filiale"), QStringLiteral("Sede"), QStringLiteral("Magazzino")};

// Runs `azione` on the chooser once it is shown modally.
bool Scegli(int &indice, std::function<void(TFXdlgSelectConfig *)> azione)
{
    // Queued before the blocking call below: the timer can fire only once the dialog's event loop
    // is running. The action is captured by copy.
    QTimer::singleShot(0, [azione] {
        auto *dlg = qobject_cast<TFXdlgSelectConfig *>(QApplication::activeModalWidget());
        // ASSERT leaves only this lambda, not the test that called Scegli.
        ASSERT_NE(dlg, nullptr);
        dlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        azione(dlg);
    });
    return SelezionaConfigurazione(kNomi, indice);
}
}  // namespace

// Starts on row 1; Down moves to row 2 and Return accepts at once because TastoEnter is off, so
// the index comes back as 2.
TEST(SelezionaConfigurazione, FrecceEInvioScelgono)
{
    DatiINI().TastoEnter = false;
    int indice = 1;
    EXPECT_TRUE(Scegli(indice, [](TFXdlgSelectConfig *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Selezione configurazione"));
        EXPECT_EQ(d->lbConfigurazioni->currentRow(), 1);
        EXPECT_EQ(d->btOk->text(), QStringLiteral("&Seleziona"));
        EXPECT_EQ(d->btAnnulla->text(), QStringLiteral("&Termina"));
        QTest::keyClick(d->lbConfigurazioni, Qt::Key_Down);
        QTest::keyClick(d->lbConfigurazioni, Qt::Key_Return);
    }));
    EXPECT_EQ(indice, 2);
}

TEST(SelezionaConfigurazione, TerminaEdEscRifiutano)
{
    int indice = -5;
    EXPECT_FALSE(Scegli(indice, [](TFXdlgSelectConfig *d) {
        EXPECT_EQ(d->lbConfigurazioni->currentRow(), 0);  // a negative index selects the first
        QTest::keyClick(d->lbConfigurazioni, Qt::Key_Escape);
    }));
    EXPECT_EQ(indice, -5);
    EXPECT_FALSE(Scegli(indice, [](TFXdlgSelectConfig *d) { QTest::mouseClick(d->btAnnulla, Qt::LeftButton); }));
    int vuoto = 0;
    // Called without a queued action: with no names it has to return false by itself, since
    // nothing here would close a dialog.
    EXPECT_FALSE(SelezionaConfigurazione({}, vuoto));
}

TEST(SelezionaConfigurazione, DoppioClicConferma)
{
    int indice = 0;
    EXPECT_TRUE(Scegli(indice, [](TFXdlgSelectConfig *d) {
        QListWidget *l = d->lbConfigurazioni;
        const QRect r = l->visualItemRect(l->item(2));
        // Item views take mouse events on their viewport, and visualItemRect() gives viewport
        // coordinates. The single click comes first, as it does in a real double click.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }));
    EXPECT_EQ(indice, 2);
}

// With TastoEnter on, Return in the list only moves on to the button, and the dialog stays open.
// The selected row is never changed, so accepting with the mouse leaves the index at 0.
TEST(SelezionaConfigurazione, InvioSpostaIlFuocoConTastoEnter)
{
    DatiINI().TastoEnter = true;
    int indice = 0;
    EXPECT_TRUE(Scegli(indice, [](TFXdlgSelectConfig *d) {
        d->lbConfigurazioni->setFocus();
        QTest::keyClick(d->lbConfigurazioni, Qt::Key_Return);
        EXPECT_TRUE(d->btOk->hasFocus());
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->btOk, Qt::Key_Down);
        EXPECT_TRUE(d->btAnnulla->hasFocus());
        QTest::keyClick(d->btAnnulla, Qt::Key_Up);
        EXPECT_TRUE(d->btOk->hasFocus());
        QTest::keyClick(d->btOk, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_TRUE(d->lbConfigurazioni->hasFocus());
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    }));
    DatiINI().TastoEnter = false;
    EXPECT_EQ(indice, 0);
}
