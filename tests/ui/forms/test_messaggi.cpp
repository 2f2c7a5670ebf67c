// The message routine, its collect mode and the messages dialog's pages.

#include "ui/applicazione.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"
#include "ui/controls/pagine.h"
#include "ui_scriptata.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {
// One row of the button table: the request, the scripted answer and what the box must then show
// and return.
struct CasoMessaggio {
    const char *nome;
    int tipo;
    TMsgDlgButtons pulsanti;
    // A position among the buttons shown, counted from 0, not a button constant.
    int predefinito;
    int risposta;  // index answered by the box, -1 closed without a choice
    QStringList attesi;
    // Differs from predefinito when that position does not exist: asking for 3 with two buttons
    // falls back to 0.
    int predefinitoAtteso;
    int risultato;
    const char *didascalia;
    TTipoMessaggio tipoUi;
};

// The flags choose one fixed button set. Retry with Cancel and Yes with No each win over OK, a
// lone Yes beside OK counts for nothing, and Help gets no button. The "to all" pair appears only
// when both its flags are given, and then Cancel is dropped. An error is shown as a warning.
TEST(MostraMessaggio, ButtonSetsDefaultsAndResults)
{
    const QString si = QStringLiteral("&Sì"), no = QStringLiteral("&No"), ann = QStringLiteral("Annulla"),
                  ok = QStringLiteral("OK");
    // Worked example: OK, Cancel and Retry become "&Riprova" and "Annulla", so answer 1 picks
    // Annulla and returns mrCancel. Closing without a choice returns mrCancel if a cancel button
    // is shown, mrOk if OK stands alone and mrNone for a yes/no question, so callers must not read
    // mrNone as a No.
    const CasoMessaggio casi[] = {
        {"ok e si: solo OK", mtConfirmation, mbOK | mbYes, 0, 0, {ok}, 0, mrOk, "Conferma", TTipoMessaggio::Conferma},
        {"ok annulla riprova: riprova/annulla", mtWarning, mbOK | mbCancel | mbRetry, 0, 1,
         {QStringLiteral("&Riprova"), ann}, 0, mrCancel, "Attenzione", TTipoMessaggio::Avviso},
        {"errore come avviso, No predefinito", mtError, mbYes | mbNo | mbCancel, 1, 2, {si, no, ann}, 1, mrCancel,
         "Attenzione", TTipoMessaggio::Avviso},
        {"si no con OK: si/no", mtInformation, mbYes | mbNo | mbOK, 0, 1, {si, no}, 0, mrNo, "Informazione",
         TTipoMessaggio::Informazione},
        {"interrompi riprova ignora", mtWarning, mbAbort | mbRetry | mbIgnore | mbHelp, 2, 2,
         {QStringLiteral("&Interrompi"), QStringLiteral("&Riprova"), QStringLiteral("&Ignora")}, 2, mrIgnore,
         "Attenzione", TTipoMessaggio::Avviso},
        {"ok annulla, quarto pulsante inesistente", mtInformation, mbOK | mbCancel, 3, 0, {ok, ann}, 0, mrOk,
         "Informazione", TTipoMessaggio::Informazione},
        {"personalizzato", mtCustom, mbOK | mbAll, 0, 0, {ok}, 0, mrOk, "Programma di prova",
         TTipoMessaggio::Personalizzato},
        {"si no chiuso senza scelta", mtConfirmation, mbYes | mbNo, 0, -1, {si, no}, 0, mrNone, "Conferma",
         TTipoMessaggio::Conferma},
        {"riprova annulla chiuso: annulla", mtWarning, mbRetry | mbCancel, 0, -1, {QStringLiteral("&Riprova"), ann},
         0, mrCancel, "Attenzione", TTipoMessaggio::Avviso},
        {"solo OK chiuso: OK", mtWarning, mbOK, 0, -1, {ok}, 0, mrOk, "Attenzione", TTipoMessaggio::Avviso},
        // A run over many items: the four buttons, "to all" answered by its own result, the default by position.
        {"si no a tutti", mtConfirmation, mbYes | mbNo | mbNoToAll | mbYesToAll, 1, 3,
         {si, no, QStringLiteral("N&o a tutti"), QStringLiteral("Sì a &tutti")}, 1, mrYesToAll, "Conferma",
         TTipoMessaggio::Conferma},
        {"no a tutti, quarto predefinito", mtConfirmation, mbYes | mbNo | mbNoToAll | mbYesToAll | mbCancel, 3, 2,
         {si, no, QStringLiteral("N&o a tutti"), QStringLiteral("Sì a &tutti")}, 3, mrNoToAll, "Conferma",
         TTipoMessaggio::Conferma},
        {"solo si a tutti: si/no", mtConfirmation, mbYes | mbNo | mbYesToAll, 0, 0, {si, no}, 0, mrYes, "Conferma",
         TTipoMessaggio::Conferma},
    };
    // The custom kind takes the application's title.
    const QString titolo = TitoloApplicazioneImpostato();
    ImpostaTitoloApplicazione(QStringLiteral("Programma di prova"));
    for (const CasoMessaggio &c : casi) {
        SCOPED_TRACE(c.nome);
        // A fresh recorder for each case, otherwise the count of one message below would hold only
        // for the first.
        UiScriptata ui;
        // Queued before the call, because MostraMessaggio returns only once the box has been
        // answered.
        ui.RispondiIndice(c.risposta);
        EXPECT_EQ(MostraMessaggio(QStringLiteral("testo\nsu due righe"), c.tipo, c.pulsanti, c.predefinito),
                  c.risultato);
        ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
        const auto &m = ui.MessaggiPersonalizzati[0];
        EXPECT_EQ(m.testo, QStringLiteral("testo\nsu due righe"));
        // List equality also checks the order, on which both the answer index and the default
        // position depend.
        EXPECT_EQ(m.pulsanti, c.attesi);
        EXPECT_EQ(m.predefinito, c.predefinitoAtteso);
        EXPECT_EQ(m.titolo, QString::fromUtf8(c.didascalia));
        EXPECT_EQ(m.tipo, c.tipoUi);
    }
    ImpostaTitoloApplicazione(titolo);
}

// While collecting, a message whose buttons are exactly mbOK is stored and answered mrOk without a
// box. Anything that asks for a decision must still reach the user, so it is shown and stays out
// of the collected text.
TEST(MostraMessaggio, CollectsOnlyOkAlone)
{
    UiScriptata ui;
    AvviaRaccoltaMessaggi();
    EXPECT_EQ(MostraMessaggio(QStringLiteral("A"), mtInformation, mbOK), mrOk);
    EXPECT_EQ(MostraMessaggio(QStringLiteral("B"), mtError, mbOK), mrOk);
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
    ui.RispondiIndice(1);
    EXPECT_EQ(MostraMessaggio(QStringLiteral("Domanda"), mtConfirmation, mbYes | mbNo), mrNo);
    // OK with another button is not "OK alone": shown.
    MostraMessaggio(QStringLiteral("C"), mtWarning, mbOK | mbHelp);
    // Only the question and "C" were shown; "A" and "B" went into the text.
    EXPECT_EQ(ui.MessaggiPersonalizzati.size(), 2);
    EXPECT_EQ(MessaggiRaccolti(), QStringLiteral("A\nB"));
    FineRaccoltaMessaggi();
    // The text outlives the mode; an OK message is shown again.
    EXPECT_EQ(MessaggiRaccolti(), QStringLiteral("A\nB"));
    MostraMessaggio(QStringLiteral("D"), mtWarning, mbOK);
    EXPECT_EQ(ui.MessaggiPersonalizzati.size(), 3);
    // Starting again empties the text of the previous run.
    AvviaRaccoltaMessaggi();
    EXPECT_EQ(MessaggiRaccolti(), QString());
    // The mode lasts until it is ended, so leaving it on would swallow the OK messages of later
    // tests.
    FineRaccoltaMessaggi();
}

// The texts are caption and content pairs: page n, counted from 0, reads items 2n and 2n+1 and
// shows only if its content is there and not empty. With three texts, page 2 has a caption at
// index 2 but nothing at index 3, so it stays hidden. A fifth pair is ignored, since there are
// four pages.
TEST(Segnalazioni, PageVisibility)
{
    const struct {
        QStringList testi;
        bool visibili[4];
    } casi[] = {
        {{"P1", "uno"}, {true, false, false, false}},
        {{"P1", "", "P2", "due"}, {false, true, false, false}},
        // Page 2 needs its caption and text both given; five texts do not show page 3.
        {{"P1", "uno", "P2"}, {true, false, false, false}},
        {{"P1", "uno", "P2", "due", "P3"}, {true, true, false, false}},
        {{"a", "1", "b", "2", "c", "3", "d", "4", "e", "5"}, {true, true, true, true}},
        {{"a", "1", "b", "2", "c", "3", "d", ""}, {true, true, true, false}},
        {{}, {false, false, false, false}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testi.join(QLatin1Char('|')).toStdString());
        const TPagineSegnalazioni p = PagineSegnalazioni(c.testi);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.Pagine[i].Visibile, c.visibili[i]) << "pagina " << i + 1;
    }
}

// The first pair has an empty text, so its tab is hidden and the second page becomes the active
// one. The copy button must take the text of that page.
TEST(Segnalazioni, DialogShowsPagesAndCopiesTheActiveOne)
{
    UiScriptata ui;
    std::unique_ptr<TfdlgSegnalazioni> d(CreaDialogo<TfdlgSegnalazioni>(nullptr));
    d->ImpostaSegnalazioni(QStringLiteral("Aggiornamento automatico listini"),
                           {QStringLiteral("Errori"), QString(), QStringLiteral("Listini aggiornati"),
                            QStringLiteral("L1\nL2")});
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Aggiornamento automatico listini"));
    // A hidden tab keeps its index, so the second pair is still found at position 1.
    EXPECT_FALSE(d->pcSegnalazioni->isTabVisible(0));
    EXPECT_TRUE(d->pcSegnalazioni->isTabVisible(1));
    EXPECT_EQ(d->pcSegnalazioni->tabText(1), QStringLiteral("Listini aggiornati"));
    // Return activates the button that closes, not the one that copies.
    EXPECT_TRUE(d->btAnnulla->isDefault());
    d->show();
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    EXPECT_EQ(ui.Appunti, QStringLiteral("L1\nL2"));
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(ui.MessaggiPersonalizzati[0].testo.startsWith(QStringLiteral("Le informazioni sono state copiate")));
    // "&Appunti" leaves the dialog open.
    EXPECT_TRUE(d->isVisible());
}

TEST(Segnalazioni, WidensToItsLongestLineWithinTheScreen)
{
    const QString riga = QStringLiteral("Prodotto <UPS-1000>: matricole <1> non coerenti con quantità inserita "
                                        "nel rigo 3 del documento 495");
    const struct {
        QString testo;
        bool piuLarga;
    } casi[] = {
        {QStringLiteral("breve"), false},
        {QStringLiteral("breve\n") + riga, true},
        // A line longer than any screen stops at the screen's width and scrolls.
        {riga.repeated(20), true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo.left(40).toStdString());
        std::unique_ptr<TfdlgSegnalazioni> d(CreaDialogo<TfdlgSegnalazioni>(nullptr));
        // Width before any text is set: the dialog may grow from here but short text must leave it
        // unchanged.
        const int prima = d->width();
        d->ImpostaSegnalazioni(QStringLiteral("Controllo matricole"), {QStringLiteral("Errori"), c.testo});
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        EXPECT_EQ(d->width() > prima, c.piuLarga);
        // The starting width is part of the limit because a small screen may be narrower than the
        // dialog's own design.
        EXPECT_LE(d->width(), std::max(prima, d->screen()->availableGeometry().width()));
        // The pages and both buttons stay inside the dialog, the buttons at its right edge.
        EXPECT_LE(d->pcSegnalazioni->geometry().right(), d->width());
        EXPECT_LE(d->btAnnulla->geometry().right(), d->width());
        // With a dialog 600 wide the button must start beyond 500, so it has to move along when
        // the dialog widens.
        EXPECT_GT(d->btAnnulla->x(), d->width() - 100);
        EXPECT_LT(d->btOk->geometry().right(), d->btAnnulla->x());
        // Leaves out the line repeated twenty times, which is meant not to fit; the single one is
        // about a hundred characters long.
        if (c.piuLarga && c.testo.size() < 200) {
            // Measured in the font of the text box and compared with its viewport, since the frame
            // and scroll bars take room from the widget's full width.
            const int serve = QFontMetrics(d->Testi[0]->font()).horizontalAdvance(riga);
            EXPECT_GE(d->Testi[0]->viewport()->width(), serve);
        }
    }
}

// Escape, Return and close() would each end an ordinary QDialog. Here all are refused, and only
// the agreed letter accepts, with Shift held or not.
TEST(ConfermaConTasto, OnlyTheLetterCloses)
{
    TfrmConfermaTasto f(QStringLiteral("Operazione conclusa"), mtInformation, QLatin1Char('X'));
    // The state is set by the constructor, so it can be read before the window is shown.
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
    auto *invito = f.findChild<QLabel *>(QStringLiteral("lbInvito"));
    ASSERT_TRUE(invito);
    EXPECT_EQ(invito->text(), QStringLiteral("Per proseguire premere X.   "));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::keyClick(&f, Qt::Key_B);
    QTest::keyClick(&f, Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Return);
    f.close();
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_X, Qt::ShiftModifier);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST(ConfermaConTasto, BlankDrawsALetterAndTheRoutineWaitsForIt)
{
    QChar lettera;
    // ConfermaConTasto blocks in its own event loop, so the keys must be scheduled before the
    // call; the timer fires once that loop runs and the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<TfrmConfermaTasto *>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        lettera = f->Pannello->FTasto;
        QTest::keyClick(f, Qt::Key_Escape);
        // Qt::Key values for the letters equal their character codes, so the drawn letter converts
        // directly into a key.
        QTest::keyClick(f, Qt::Key(lettera.unicode()));
    });
    ConfermaConTasto(QStringLiteral("Attendere"), mtWarning, QLatin1Char(' '));
    // If the dialog never appeared, lettera would still be a null character and fail here. A blank
    // key asks for a letter drawn from A to Y.
    EXPECT_GE(lettera, QLatin1Char('A'));
    EXPECT_LE(lettera, QLatin1Char('Y'));
}
}  // namespace
