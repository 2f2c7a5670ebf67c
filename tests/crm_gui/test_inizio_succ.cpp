// The start of a follow-up confirmed in its dialog with the keyboard: times checked as they are
// left, the category looked up, the confirmation refused while a value is missing.

#include "crm/activities/forms/inizio_succ.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/kdb_edit.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Drives the modal follow-up dialog through real key presses and mouse clicks, then checks what
// its caller gets back. The fixture holds scripted messages, a company database with one category
// and a starting set of values. Because the dialog call blocks, each test first queues its steps
// on a timer, then makes the call, and the steps run inside the dialog's own event loop. Two tests
// open the dialog directly, one confirming and one cancelling; the last reaches it through the
// module that creates the follow-up and reads the saved row.
struct InizioSucc : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    // Times are decimals whose fraction is minutes, not hundredths of an hour: 10.20 is 10:20. The
    // final 0 means no category chosen yet.
    TDatiInizioSucc Dati{EncodeDate(2026, 3, 2), 10.20, 11.35, 0};

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        Ditta.Esegui(QStringLiteral(
            "INSERT INTO xcom_TipologiaAtt (IdTipologiaAtt, DsTipologiaAtt) VALUES (3, 'Commerciale');"));
    }

    // Runs `passi` on the dialog once it is shown and active.
    static void SulDialogo(const std::function<void(Tfwlra0056d *)> &passi)
    {
        // The steps are copied into the timer, but what they capture by reference belongs to the
        // test, so the blocking call must run before that test returns. An ASSERT that fails
        // inside the steps ends only the steps, not the test.
        QTimer::singleShot(0, [passi] {
            auto *d = qobject_cast<Tfwlra0056d *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QApplication::setActiveWindow(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            passi(d);
            // Whatever failed above, the dialog must not stay open.
            if (d->isVisible())
                d->reject();
        });
    }
    static void Scrivi(TKDBEdit *e, const QString &testo)
    {
        e->setFocus();
        // Select all first, so the typing replaces the old text instead of adding to it. No Tab is
        // sent: each caller chooses how the field is left.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
    }
};

} // namespace

TEST_F(InizioSucc, RegoleDelDialogoDaTastiera)
{
    QStringList prima;
    QString titolo, descrizione;
    bool apertoDopoF10 = false;
    SulDialogo([&](Tfwlra0056d *d) {
        titolo = d->windowTitle();
        // Taken before any typing, since the start time at index 1 is compared again after Escape.
        for (QWidget *w : {static_cast<QWidget *>(d->eDataInizio), static_cast<QWidget *>(d->eOraIni),
                           static_cast<QWidget *>(d->eOraFin), static_cast<QWidget *>(d->eIdTipologiaAtt)})
            prima << static_cast<QLineEdit *>(w)->text();

        // A time out of the day is told by the time check alone and kept from the record.
        Scrivi(d->eOraIni, QStringLiteral("25"));
        QTest::keyClick(d->eOraIni, Qt::Key_Tab);
        EXPECT_TRUE(d->eOraIni->hasFocus());
        // Comparing the whole list also proves that no second message was shown.
        EXPECT_EQ(Ui.TestiMessaggi(),
                  QStringList{QStringLiteral("Attenzione indicare un ora compresa tra 1 e 00")});
        EXPECT_DOUBLE_EQ(d->Dati().OraIni, 10.20);
        QTest::keyClick(d->eOraIni, Qt::Key_Escape); // the typing dropped, the stored time back
        EXPECT_EQ(d->eOraIni->text(), prima[1]);

        // An unknown category is refused; a known one shows its description.
        Ui.Messaggi.clear();
        // SetUp inserts category 3 alone, so 7 cannot be found and the record keeps its 0.
        Scrivi(d->eIdTipologiaAtt, QStringLiteral("7"));
        QTest::keyClick(d->eIdTipologiaAtt, Qt::Key_Tab);
        EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Tipologia non trovata")});
        EXPECT_EQ(d->Dati().IdTipologiaAtt, 0);
        Scrivi(d->eIdTipologiaAtt, QStringLiteral("3"));
        QTest::keyClick(d->eIdTipologiaAtt, Qt::Key_Tab);
        descrizione = d->_DsTipologia->text();

        // A start at midnight cannot be confirmed: F10 tells it and the dialog stays.
        Ui.Messaggi.clear();
        // Zero passes the time check without a message; it is the confirmation that refuses it.
        Scrivi(d->eOraIni, QStringLiteral("0"));
        QTest::keyClick(d->eOraIni, Qt::Key_F10);
        EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Controllare i dati impostati! ")});
        // Stored now and checked after the call, when the dialog is closed.
        apertoDopoF10 = d->isVisible();

        Scrivi(d->eOraIni, QStringLiteral("9"));
        // The 9 is still being typed when the button is clicked, so the confirmation must take it
        // in as well.
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    // A copy, because the call writes the confirmed values into its argument.
    TDatiInizioSucc dati = Dati;
    EXPECT_TRUE(EseguiInizioSucc(nullptr, dati));
    EXPECT_EQ(titolo, QStringLiteral("Data Inizio attività successiva"));
    // Stops here if the steps never ran, as the indexing below would go past an empty list.
    ASSERT_EQ(prima.size(), 4);
    EXPECT_EQ(prima[0], QStringLiteral("02/03/2026"));
    EXPECT_EQ(descrizione, QStringLiteral("Commerciale"));
    EXPECT_TRUE(apertoDopoF10);
    EXPECT_EQ(dati.DataInizio, EncodeDate(2026, 3, 2));
    EXPECT_DOUBLE_EQ(dati.OraIni, 9);
    EXPECT_DOUBLE_EQ(dati.OraFin, 11.35);
    EXPECT_EQ(dati.IdTipologiaAtt, 3);
}

TEST_F(InizioSucc, ChiusoSenzaConfermaLasciaIValori)
{
    SulDialogo([&](Tfwlra0056d *d) {
        // 18 is a valid hour, so no message is expected, and cancelling must leave 11.35 in the
        // caller's values.
        Scrivi(d->eOraFin, QStringLiteral("18"));
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    TDatiInizioSucc dati = Dati;
    EXPECT_FALSE(EseguiInizioSucc(nullptr, dati));
    EXPECT_DOUBLE_EQ(dati.OraFin, 11.35);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(InizioSucc, IlSeguitoPrendeLInizioConfermatoNelDialogo)
{
    // The dialog hook, the clock and the current user outlive this test, so they are put back
    // after the call.
    InstallaDialogoInizioSucc();
    UtenteCorrente().Data = EncodeDate(2026, 3, 5);
    // The time is a fraction of a day: 10.5 / 24 is 10:30, later stored as 10.30.
    ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + 10.5 / 24; });
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, FlStato, DurataMinima) VALUES ('VIS', 0, 1);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdTipoAttivita, IdOperatore, DataChiusura)
  VALUES (500, 2026, 7, 'VIS', 4, '2026-02-27 00:00:00');
)"));
    TXClientTable vecchio, nuovo, assegnati;
    // The old and new activity are two separate tables open on xcom_Movimenti; the third is on
    // xcom_MovimentiD.
    for (TXClientTable *t : {&vecchio, &nuovo, &assegnati}) {
        t->SetDBConnection(&Ditta.Db);
        t->SetXTableName(t == &assegnati ? QStringLiteral("xcom_MovimentiD")
                                         : QStringLiteral("xcom_Movimenti"));
        t->SetXWhereVuoto(QStringLiteral("KMovimenti = -1"));
        t->Open();
    }
    // The old table must stand on activity 500 before it is handed over as the source.
    ASSERT_TRUE(vecchio.Locate(QStringLiteral("KMovimenti"), 500, {}));
    TXCOM_MovAttivitaSucc d;
    d.DSMold = &vecchio;
    d.DSMnew = &nuovo;
    d.DSDnew = &assegnati;
    d.IdTipoAttivitaSucc = QStringLiteral("VIS");
    d.FlModDataOraSucc = true;
    QString proposta;
    SulDialogo([&](Tfwlra0056d *dlg) {
        proposta = dlg->eDataInizio->text() + QLatin1Char(' ') + dlg->eOraIni->text();
        Scrivi(dlg->eDataInizio, QStringLiteral("09/03/2026"));
        // F10 is pressed with the date still in its editor, so the saved 9 March shows that the
        // key takes it in first.
        QTest::keyClick(dlg->eDataInizio, Qt::Key_F10);
    });
    const bool fatto = Modulo.MOV_AttivitaSuccessiva(d);
    // Restored before the ASSERT below, which would leave the test early and pass these settings
    // on to later ones.
    ImpostaDialogoInizioSucc(nullptr);
    ImpostaOrologioCRM(nullptr);
    UtenteCorrente() = TUtenteCorrente();
    ASSERT_TRUE(fatto) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    // The first ten characters are the date alone: the user's 5 March, not the old activity's
    // closing date of 27 February.
    EXPECT_EQ(proposta.left(10), QStringLiteral("05/03/2026"));
    const qint64 k = nuovo.FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
    EXPECT_EQ(
        Ditta.Valore(QStringLiteral("SELECT DataInizio FROM xcom_Movimenti WHERE KMovimenti = %1").arg(k))
            .toString(),
        QStringLiteral("2026-03-09 00:00:00"));
    // The steps changed only the date, so the time is still the one proposed from the clock.
    EXPECT_DOUBLE_EQ(
        Ditta.Valore(QStringLiteral("SELECT OraIni FROM xcom_Movimenti WHERE KMovimenti = %1").arg(k))
            .toDouble(),
        10.30);
}
