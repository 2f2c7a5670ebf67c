/*
 * Drives the edit controls with real key presses, double clicks and focus changes, and checks the
 * text, the beeps and the errors that follow. The fixture puts recording hooks in place of the
 * global ones, so beeps are counted in Beep and exception messages collect in Errori. A typical
 * test shows the window with Mostra, types, then calls Esci to make the control validate and
 * format its text. Searches and maintenance go through hooks that stand in for the real windows.
 */
#include "ui/controls/edit_k.h"
#include "eccezioni_raccolte.h"

#include "base/errori.h"
#include "base/formato.h"
#include "ui/controls/pagine.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with the edit under test and a second edit to move the focus to.
class EditK : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InizializzaModuloControlli();
        ProcBeep = [this] { ++Beep; };
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Finestra.resize(300, 200);
        Altro = new QLineEdit(&Finestra);
        Altro->move(10, 100);
    }
    // The hooks are global and hold references to this fixture or to a test's local variables, so
    // they must not outlive the test.
    void TearDown() override
    {
        ProcBeep = nullptr;
        ProcGestioneEccezioni = nullptr;
        ProcSceltaMenu = nullptr;
        ProcApriRicercaValori = nullptr;
    }
    // Keys and focus events only behave as for a user when the window is active, hence the wait
    // before the focus is set.
    void Mostra(QWidget *w)
    {
        Finestra.show();
        QApplication::setActiveWindow(&Finestra);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Finestra));
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Moving to the second edit sets off the exit check. Pending events are then processed, so
    // that a control that refuses the exit has the focus back before the test looks.
    void Esci()
    {
        Altro->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    QWidget Finestra;
    QLineEdit *Altro = nullptr;
    int Beep = 0;
    QStringList Errori;
};

TEST_F(EditK, NumEditRangeTieneIlFuocoConIlTestoSelezionato)
{
    auto *e = new TNumEdit(&Finestra);
    e->SetMinValue(1);
    e->SetMaxValue(99);
    Mostra(e);
    QTest::keyClicks(e, QStringLiteral("0"));
    Esci();
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Il valore deve essere compreso tra 1 e 99")});
    EXPECT_TRUE(e->hasFocus());
    // The selection matters to the next step: typing 42 replaces the 0 instead of following it.
    EXPECT_EQ(e->selectedText(), QStringLiteral("0"));

    // In range the focus leaves; with no range any value goes.
    QTest::keyClicks(e, QStringLiteral("42"));
    Esci();
    EXPECT_EQ(Errori.size(), 1);
    EXPECT_FALSE(e->hasFocus());
    EXPECT_EQ(e->AsInteger(), 42);
    // Zero for both limits switches the range off, so -5000 is accepted.
    e->SetMinValue(0);
    e->SetMaxValue(0);
    // Arriving by Tab selects the whole text of a line edit, so the new digits replace the 42.
    e->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(e, QStringLiteral("-5000"));
    Esci();
    EXPECT_EQ(Errori.size(), 1);
    EXPECT_EQ(e->text(), QStringLiteral("-5.000"));
}

TEST_F(EditK, NumEditCaratteriEFormato)
{
    auto *intero = new TNumEdit(&Finestra);
    Mostra(intero);
    EXPECT_EQ(intero->text(), QStringLiteral("0"));
    EXPECT_EQ(intero->width(), 70);
    // Only 1, 2 and 3 get in; the comma, the letter and the dot each cost one beep.
    QTest::keyClicks(intero, QStringLiteral("12,a.3"));
    EXPECT_EQ(intero->text(), QStringLiteral("123"));
    EXPECT_EQ(Beep, 3);

    auto *dec = new TNumEdit(&Finestra);
    dec->SetFormato(neDecimale);
    dec->SetDecimali(2);
    dec->show();
    dec->setFocus(Qt::TabFocusReason);
    // In a decimal field the typed dot is turned into the comma separator.
    QTest::keyClicks(dec, QStringLiteral("1234.5"));
    EXPECT_EQ(dec->text(), QStringLiteral("1234,5"));
    Esci();
    EXPECT_EQ(dec->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(dec->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(dec->AsFloat(), 1234.5);
    // Entering again undoes the display format: the thousands separator and the padding zero go,
    // and the text moves back to the left for editing.
    dec->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(dec->text(), QStringLiteral("1234,5"));
    EXPECT_EQ(dec->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    // Ctrl+0, on the main keyboard and on the pad, types three zeros.
    dec->selectAll();
    // The 7 replaces the selected text; two groups of three zeros then make 7000000.
    QTest::keyClicks(dec, QStringLiteral("7"));
    QTest::keyClick(dec, Qt::Key_0, Qt::ControlModifier);
    QTest::keyClick(dec, Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(dec->text(), QStringLiteral("7000000"));
    Esci();
    EXPECT_EQ(dec->text(), QStringLiteral("7.000.000,00"));

    // Halves go to the even neighbour.
    dec->setText(QStringLiteral("2,5"));
    EXPECT_EQ(dec->AsInteger(), 2);
    dec->setText(QStringLiteral("3,5"));
    EXPECT_EQ(dec->AsInteger(), 4);
    // A pasted text that is no number: the conversion message, focus kept.
    dec->setFocus(Qt::TabFocusReason);
    // setText goes past the key filter just as a paste does, so the bad text is only caught on
    // exit.
    dec->setText(QStringLiteral("12x"));
    Esci();
    EXPECT_EQ(Errori, QStringList{QStringLiteral("'12x' non è un valore in virgola mobile valido")});
    EXPECT_TRUE(dec->hasFocus());
    // Changing the decimals formats the text again, and one that cannot be read becomes zero.
    dec->SetDecimali(1);
    EXPECT_EQ(dec->text(), QStringLiteral("0,0"));
}

TEST_F(EditK, DataEditCompletaEControlla)
{
    auto *d = new TDataEdit(&Finestra);
    EXPECT_EQ(d->text(), DateToStr(Date()));
    d->SetFormato(deLungo);
    Mostra(d);
    d->selectAll();
    // The letter and the hyphen are refused with a beep each, leaving 010224, which the exit reads
    // as day, month and year and completes to 01/02/2024.
    QTest::keyClicks(d, QStringLiteral("01a-0224"));
    EXPECT_EQ(Beep, 2);
    EXPECT_EQ(d->text(), QStringLiteral("010224"));
    Esci();
    EXPECT_EQ(d->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(d->AsDateTime(), EncodeDate(2024, 2, 1));
    // A new format rewrites the text at once, with no need to leave the field.
    d->SetFormato(deCorto);
    EXPECT_EQ(d->text(), QStringLiteral("01/02/24"));

    d->setFocus(Qt::TabFocusReason);
    d->selectAll();
    // Five digits do not make a date: the exit fails and the text stays selected for retyping.
    QTest::keyClicks(d, QStringLiteral("12345"));
    Esci();
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Could not parse SQL TimeStamp string")});
    EXPECT_TRUE(d->hasFocus());
    EXPECT_EQ(d->selectedText(), QStringLiteral("12345"));

    // An empty text: kept with AccettaNulla, refused without.
    d->clear();
    d->SetAccettaNulla(true);
    Esci();
    EXPECT_EQ(d->text(), QString());
    EXPECT_EQ(Errori.size(), 1);
    // Accepting an empty text applies to the exit only; asking for its date still throws.
    EXPECT_THROW(d->AsDateTime(), EConvertError);
}

TEST_F(EditK, DataEditCalendarioSulTastoDiRicerca)
{
    auto *d = new TDataEdit(&Finestra);
    d->setText(QStringLiteral("31/01/2024"));
    // The dialog shows the day it opened on, then confirms 29 February.
    QDate aperta;
    // Must be called before the key or click that opens the dialog, because that call does not
    // return until the dialog closes. The timer fires inside the dialog's own event loop. The day
    // is captured by value, as the parameter is gone by then; an invalid day means cancel.
    const auto scegli = [&](const QDate &giorno) {
        QTimer::singleShot(0, [&aperta, giorno] {
            auto *dlg = qobject_cast<TfkdlgData *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            aperta = dlg->Calendario->selectedDate();
            if (giorno.isValid()) {
                dlg->Calendario->setSelectedDate(giorno);
                dlg->accept();
            } else {
                dlg->reject();
            }
        });
    };
    Mostra(d);
    scegli(QDate(2024, 2, 29));
    QTest::keyClick(d, Qt::Key_F9);
    EXPECT_EQ(aperta, QDate(2024, 1, 31));
    EXPECT_EQ(d->text(), QStringLiteral("29/02/2024"));
    // A text that is no date opens the calendar on today, and cancelling leaves the text alone.
    d->setText(QStringLiteral("xx"));
    scegli(QDate());
    QTest::mouseDClick(d, Qt::LeftButton);
    EXPECT_EQ(aperta, QDate::currentDate());
    EXPECT_EQ(d->text(), QStringLiteral("xx"));
}

// Ctrl+W is also Qt's key for closing an MDI subwindow, so the edit has to take it first.
TEST_F(EditK, CtrlWInUnaFinestraMdiApreLaManutenzioneENonChiude)
{
    QMdiArea area;
    area.resize(600, 400);
    auto *dentro = new QWidget;
    auto *e = new TKEdit(dentro);
    new QLineEdit(dentro);
    QMdiSubWindow *sub = area.addSubWindow(dentro);
    e->SetManutenzioneS(QStringLiteral("bbas0026f"));
    e->setText(QStringLiteral("C001"));
    QStringList chiamate;
    // RecordCTRLK is read inside the hook because the request exists only during the call: the
    // flag is on here and off again once the key press has returned.
    ProcSceltaMenu = [&](const QString &modulo, const QString &scelta) {
        chiamate << modulo + QLatin1Char(' ') + scelta + QLatin1Char(' ') + RecordCTRLK.Id.toString() +
                        (RecordCTRLK.Flag ? QStringLiteral(" on") : QStringLiteral(" off"));
    };
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    e->setFocus();
    QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(chiamate, QStringList{QStringLiteral("bbas bbas0026f C001 on")});
    EXPECT_FALSE(RecordCTRLK.Flag);
    EXPECT_TRUE(sub->isVisible());

    // A failing maintenance also clears the request.
    ProcSceltaMenu = [](const QString &, const QString &) { throw EXError(QStringLiteral("no")); };
    QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(RecordCTRLK.Flag);
    EXPECT_FALSE(RecordCTRLK.Id.isValid());
    ProcSceltaMenu = nullptr;
    ProcGestioneEccezioni = RaccogliEccezioni(Errori);
    // With no hook set, the key produces an error that reaches the exception handler.
    QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Errori.last(), QStringLiteral("Evento 'OnSceltaMenu' non assegnato!"));
}

TEST_F(EditK, RicercaValoriPrendeIlValoreScelto)
{
    auto *e = new TKEdit(&Finestra);
    e->Ricerca()->Tipo = trLookUp;
    e->SetRicercaCampo(QStringLiteral("Codice"));
    e->OnRicerca = [](QObject *, QString &where) { where = QStringLiteral("Tipo = 1"); };
    int fine = 0;
    e->OnEndRicerca = [&](QObject *) { ++fine; };
    QString condizione;
    int ordine = 99;
    // Plays the search window: notes the condition, field and current text it is given, then hands
    // back X9 as the chosen value.
    ProcApriRicercaValori = [&](QWidget *, TRicerca &, const QString &campo, int o, QStringList *ret,
                                const QString &w, QString &valore) {
        condizione = w + QLatin1Char('|') + campo + QLatin1Char('|') + valore;
        ordine = o;
        *ret = QStringList{QStringLiteral("Codice=X9")};
        valore = QStringLiteral("X9");
        return true;
    };
    Mostra(e);
    QTest::keyClicks(e, QStringLiteral("X"));
    QTest::keyClick(e, Qt::Key_F9);
    EXPECT_EQ(condizione, QStringLiteral("Tipo = 1|Codice|X"));
    EXPECT_EQ(ordine, -1);
    EXPECT_EQ(e->text(), QStringLiteral("X9"));
    EXPECT_EQ(e->RetRicerca, QStringList{QStringLiteral("Codice=X9")});
    EXPECT_EQ(fine, 1);
    // Without the search window: a beep.
    ProcApriRicercaValori = nullptr;
    // A double click starts the same search as F9.
    QTest::mouseDClick(e, Qt::LeftButton);
    EXPECT_EQ(Beep, 1);
}

TEST_F(EditK, LaCorniceRestaMentreUnAltraFinestraPrendeIlFuoco)
{
    auto *e = new TKEdit(&Finestra);
    e->move(20, 20);
    // With this setting the focus is shown by a separate frame widget, a child of the window, one
    // pixel larger than the edit on each side.
    TipoFocus = 2;
    Mostra(e);
    QWidget *cornice = Finestra.findChild<QWidget *>(QStringLiteral("CorniceFuoco"));
    ASSERT_NE(cornice, nullptr);
    EXPECT_TRUE(cornice->isVisible());
    EXPECT_EQ(cornice->geometry(), e->geometry().adjusted(-1, -1, 1, 1));
    // Sent by hand to imitate another window becoming active: the edit is still the focused
    // control of its own window, so the frame stays. Esci then moves the focus for real and hides
    // it.
    QFocusEvent finestra(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e, &finestra);
    EXPECT_TRUE(cornice->isVisible());
    Esci();
    EXPECT_FALSE(cornice->isVisible());
    // A global setting, put back for the tests that follow.
    TipoFocus = 0;
}

} // namespace

