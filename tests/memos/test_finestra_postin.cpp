/*
 * Drives the memo windows and the memo list over demo databases prepared in a temporary folder,
 * checking both what the widgets show and what ends up in the PostIN table. The fixture points
 * settings shared by the whole process (databases, desktop size, UI services, current user,
 * application) at its own objects before a test and takes them back afterwards. Dialogs are
 * answered in advance, because the call that opens one does not return until it is closed: a timer
 * types into the title dialog, and scripted replies serve the confirmations. After closing a
 * single window the tests process events before they read the results.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "shell/memos/elenco_postin.h"
#include "shell/memos/finestra_postin.h"
#include "ui/dati_ini.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "ui_scriptata.h"

namespace {

// The demo databases with two users of the company, the memo unit pointed at them, user 1 logged in.
class FinestraPostIN : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Settings kept in the user's native format go to the temporary folder from here on.
        // QSettings applies the path only to objects created later, so this comes before the rest
        // of the preparation.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.filePath(QStringLiteral("impostazioni")));
        FConnessioni = ApriConnessioniDemo(PreparaAmbienteDemo(FDir.path()));
        TXDatabase &login = *FConnessioni->Login;
        // The demo's users are replaced so that exactly Mario (1) and Anna (2) exist; the sending
        // test counts on Mario being the only recipient offered to Anna.
        login.ExecuteDirect(QStringLiteral("DELETE FROM UtentiDitte"));
        login.ExecuteDirect(QStringLiteral("DELETE FROM Utenti"));
        login.ExecuteDirect(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente) VALUES (1, 'Mario'), (2, 'Anna')"));
        // Application 90 and company DEMO must match the values given below to DatiINI and to the
        // current user, or these rows would describe another context.
        login.ExecuteDirect(QStringLiteral("INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente) "
                                           "VALUES (90, 'DEMO', 0, 1), (90, 'DEMO', 0, 2)"));
        // Whole copy of the current user, taken before the first change so that TearDown can put
        // everything back in one assignment.
        FSalvaUtente = UtenteCorrente();
        UtenteCorrente().Codice = 1;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
        FSalvaApplicazione = DatiINI().IdApplicazione;
        DatiINI().IdApplicazione = 90;
        // The memo unit receives plain pointers; FConnessioni keeps the ownership, so TearDown
        // clears them before the fixture's members are destroyed.
        ImpostaDatabasePostIN(FConnessioni->Azienda.get(), FConnessioni->Login.get());
        // A fixed desktop makes the window positions expected by the tests independent of the real
        // screen.
        ImpostaDesktopPostIN([] { return QSize(1920, 1080); });
        InstallaUiServices(&FUi);
    }
    // The order matters: the memo windows close first, while the databases and the UI services are
    // still installed, because closing writes to PostIN. Only then are the shared pointers cleared
    // and the saved values restored.
    void TearDown() override
    {
        ChiudiTuttiPostIN(true);
        // topLevelWidgets() returns its own list, so deleting a window inside the loop does not
        // disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfPINElenco *>(w))
                delete w;
        InstallaUiServices(nullptr);
        ImpostaDatabasePostIN(nullptr, nullptr);
        ImpostaDesktopPostIN({});
        UtenteCorrente() = FSalvaUtente;
        DatiINI().IdApplicazione = FSalvaApplicazione;
    }

    // Reads a number from the company database, where the memos are; the users are in the login
    // database.
    int Valore(const QString &sql) { return FConnessioni->Azienda->ValoreSQL(sql).toInt(); }

    // Answers the title dialog that the next call opens.
    static void RispondiTitolo(const QString &titolo, bool conferma)
    {
        // Pending events run before the dialog opens: wait for it.
        auto *t = new QTimer(qApp);
        t->setInterval(5);
        // The captures are copies because RispondiTitolo returns before the timer fires. The later
        // ticks arrive in the event loop of the modal dialog itself, and a tick that finds no
        // title dialog leaves the timer running for another try.
        QObject::connect(t, &QTimer::timeout, t, [t, titolo, conferma] {
            auto *dlg = qobject_cast<TfPINOggetto *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            // Stopped before typing, since simulated keys can let events through and a second tick
            // would answer the same dialog again. The timer is deleted later because this code is
            // running from its own signal.
            t->stop();
            t->deleteLater();
            // With everything selected, the typed title replaces whatever text the dialog
            // proposes.
            dlg->Titolo()->selectAll();
            QTest::keyClicks(dlg->Titolo(), titolo);
            QTest::keyClick(dlg->Titolo(), conferma ? Qt::Key_Return : Qt::Key_Escape);
        });
        t->start();
    }

    // Declared before FConnessioni and therefore destroyed after it: the connections are gone
    // before the folder holding the demo environment is removed.
    QTemporaryDir FDir;
    std::unique_ptr<TConnessioniDemo> FConnessioni;
    TUtenteCorrente FSalvaUtente;
    int FSalvaApplicazione = -1;
    UiScriptata FUi;
};

// The same title is first refused with Escape and then confirmed with Return, so the difference
// between the two halves comes from the answer alone.
TEST_F(FinestraPostIN, NuovoMemoConTitoloOAnnullato)
{
    RispondiTitolo(QStringLiteral("Spesa"), false);
    NuovoPostIN(nullptr);
    // Two is the number of memos the demo starts with: a cancelled title adds no row and opens no
    // window.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostIN")), 2);
    EXPECT_TRUE(FinestrePostIN().isEmpty());

    RispondiTitolo(QStringLiteral("Spesa"), true);
    NuovoPostIN(nullptr);
    ASSERT_EQ(FinestrePostIN().size(), 1);
    TfPINMain *f = FinestrePostIN().first();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Spesa"));
    // A new memo starts 250 pixels from the right edge of the fixed desktop, at x = 1670.
    EXPECT_EQ(f->x(), 1920 - 250);
    EXPECT_FALSE(f->Da()->isVisibleTo(f));
    // Tab is typed into the text, not a move of the focus.
    f->activateWindow();
    f->Note()->setFocus();
    QTest::keyClicks(f->Note(), QStringLiteral("latte"));
    QTest::keyClick(f->Note(), Qt::Key_Tab);
    QTest::keyClicks(f->Note(), QStringLiteral("pane"));
    // The key is taken before closing because the window pointer is not used after close(); the
    // row is then looked up by this number.
    const int k = f->vKPostIT;
    f->close();
    QApplication::processEvents();
    // Nothing saved the text explicitly, so finding it here shows that closing the window writes
    // it, tab included.
    EXPECT_EQ(FConnessioni->Azienda->ValoreSQL(QStringLiteral("SELECT Messaggio FROM PostIN WHERE KPostIN = %1").arg(k)).toString(),
              QStringLiteral("latte\tpane"));
    EXPECT_EQ(FConnessioni->Azienda->ValoreSQL(QStringLiteral("SELECT Oggetto FROM PostIN WHERE KPostIN = %1").arg(k)).toString(),
              QStringLiteral("Spesa"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlAperta FROM PostIN WHERE KPostIN = %1").arg(k)), 0);
}

// Tells two ways of closing apart: a window closed by itself is stored with FlAperta 0, while
// ChiudiTuttiPostIN(true) stores 1, so that the memo counts as still open.
TEST_F(FinestraPostIN, ChiusoSalvaChiusoUscendoResteAperto)
{
    // 1900 + 180 = 2080 goes past the 1920 of the desktop, so the stored position cannot be used
    // as it is. The window opens at 1710 instead, where its right side falls at 1890.
    FConnessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE PostIN SET vLeft = 1900, vWidth = 180 WHERE KPostIN = 1"));
    TfPINMain *uno = ApriPostINFinestra(nullptr, 1, true, true);
    ASSERT_TRUE(uno);
    EXPECT_EQ(uno->x(), 1710);
    // Opening a memo that already has a window returns that window, so one key never gets two
    // editors here.
    EXPECT_EQ(ApriPostINFinestra(nullptr, 1, true, false), uno);
    EXPECT_FALSE(uno->mnuElimina()->isEnabled());
    // A key with no row gives a null pointer rather than an empty window.
    EXPECT_EQ(ApriPostINFinestra(nullptr, 99, true, true), nullptr);

    uno->close();
    QApplication::processEvents();
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlAperta FROM PostIN WHERE KPostIN = 1")), 0);

    ASSERT_TRUE(ApriPostINFinestra(nullptr, 2, true, true));
    // The flag is lowered behind the open window's back, so the 1 read at the end can only have
    // been written by ChiudiTuttiPostIN.
    FConnessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE PostIN SET FlAperta = 0 WHERE KPostIN = 2"));
    ChiudiTuttiPostIN(true);
    EXPECT_TRUE(FinestrePostIN().isEmpty());
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlAperta FROM PostIN WHERE KPostIN = 2")), 1);
}

TEST_F(FinestraPostIN, InviatoCompareAlDestinatarioConDa)
{
    // Anna writes the memo; further down the current user becomes Mario again to see the same row
    // from the recipient's side.
    UtenteCorrente().Codice = 2;
    RispondiTitolo(QStringLiteral("Per Mario"), true);
    NuovoPostIN(nullptr);
    ASSERT_EQ(FinestrePostIN().size(), 1);
    TfPINMain *f = FinestrePostIN().first();
    const int k = f->vKPostIT;
    // The menu is prepared before its actions are read, since the list of recipients depends on
    // the current user.
    f->PreparaMenu();
    const QList<QAction *> utenti = f->MenuInviaA()->actions();
    ASSERT_EQ(utenti.size(), 1);  // not the sender itself
    EXPECT_EQ(utenti.first()->text(), QStringLiteral("Mario"));
    utenti.first()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(FinestrePostIN().isEmpty());
    // Sending hands over the same row instead of copying it: IdUtente becomes the recipient,
    // IdUtenteDa the sender, and the sender's window closes.
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdUtente FROM PostIN WHERE KPostIN = %1").arg(k)), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdUtenteDa FROM PostIN WHERE KPostIN = %1").arg(k)), 2);

    UtenteCorrente().Codice = 1;
    VisualizzaPostINAperti(nullptr);
    // The demo's two memos plus the one just received; the sender had no window left open, so all
    // three come from this call.
    EXPECT_EQ(FinestrePostIN().size(), 3);
    TfPINMain *ricevuto = nullptr;
    for (TfPINMain *w : FinestrePostIN())
        if (w->vKPostIT == k)
            ricevuto = w;
    ASSERT_TRUE(ricevuto);
    EXPECT_TRUE(ricevuto->isVisible());
    EXPECT_TRUE(ricevuto->Da()->isVisibleTo(ricevuto));
    EXPECT_EQ(ricevuto->lblUtente()->text(), QStringLiteral("Anna"));
    EXPECT_EQ(ricevuto->windowTitle(), QStringLiteral("Per Mario"));
    // With KP7_IMMAGINE_MEMO naming a file, the received memo with its "Da" bar is photographed.
    const QString foto = qEnvironmentVariable("KP7_IMMAGINE_MEMO");
    if (!foto.isEmpty()) {
        ricevuto->Note()->setFocus();
        QTest::keyClicks(ricevuto->Note(), QStringLiteral("Preparare l'offerta per il cliente entro domani."));
        QTest::qWait(50);
        EXPECT_TRUE(ricevuto->grab().save(foto));
    }
}

TEST_F(FinestraPostIN, EliminazioneConfermataECollegatoSenzaMaschera)
{
    // The attachment gives PostINAll a row, so the count of 0 checked below shows that deleting a
    // memo takes its attachments along.
    TArchivioPostIN(*FConnessioni->Azienda).AggiungiAllegato(1, QStringLiteral("/tmp/nota.txt"));
    TfPINMain *uno = ApriPostINFinestra(nullptr, 1, true, true);
    ASSERT_TRUE(uno);
    // Each reply is queued before the call that asks: with No the function returns false and the
    // memo stays, with Si it returns true and the row goes.
    FUi.Rispondi(TRispostaUi::No);
    EXPECT_FALSE(uno->EliminaPostIN());
    FUi.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(uno->EliminaPostIN());
    QApplication::processEvents();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostIN WHERE KPostIN = 1")), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostINAll")), 0);

    // A memo marked as linked has to be detached from its record before deletion. That fails here,
    // so an EXError comes out and the row must survive the confirmed request.
    FConnessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE PostIN SET FlCollegata = 1 WHERE KPostIN = 2"));
    TfPINMain *due = ApriPostINFinestra(nullptr, 2, true, true);
    ASSERT_TRUE(due);
    EXPECT_FALSE(due->mnuInviaA()->isVisible());
    EXPECT_FALSE(due->Da()->isVisibleTo(due));
    FUi.Rispondi(TRispostaUi::Si);
    try {
        due->EliminaPostIN();
        // Reached only when no exception was thrown; without it the test would pass even if the
        // deletion went through.
        ADD_FAILURE() << "senza la maschera il memorandum collegato non si elimina";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Non è stato possibile scollegare il PostIn dal record.")));
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostIN WHERE KPostIN = 2")), 1);
}

TEST_F(FinestraPostIN, ElencoOrdinatoEApertura)
{
    // No user has code 7, so this memo's sender cannot be resolved and the list shows "Nessuno" in
    // its place.
    FConnessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE PostIN SET IdUtenteDa = 7 WHERE KPostIN = 1"));
    TfPINElenco *e = ApriElencoPostIN(nullptr);
    ASSERT_TRUE(e);
    QTreeWidget *l = e->Elenco();
    ASSERT_EQ(l->topLevelItemCount(), 2);
    // The list opens sorted by sender: "Anna" comes before "Nessuno".
    EXPECT_EQ(l->topLevelItem(0)->text(0), QStringLiteral("Anna"));
    EXPECT_EQ(l->topLevelItem(1)->text(0), QStringLiteral("Nessuno"));

    // The first call sorts by the second column, and the second call on the same column reverses
    // the order to descending.
    e->ElencoColumnClick(1);
    e->ElencoColumnClick(1);
    EXPECT_TRUE(e->ColumnOrderDesc);
    EXPECT_EQ(l->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(l->topLevelItem(0)->text(1), QStringLiteral("Riunione"));
    // With KP7_IMMAGINE_ELENCO_MEMO naming a file, the list is photographed.
    const QString foto = qEnvironmentVariable("KP7_IMMAGINE_ELENCO_MEMO");
    if (!foto.isEmpty()) {
        e->show();
        QTest::qWait(50);
        EXPECT_TRUE(e->grab().save(foto));
    }

    // After the descending sort the first row is "Riunione", memo 2, so the double click must
    // follow the sorted row and not the order of the keys.
    l->setCurrentItem(l->topLevelItem(0));
    e->ElencoDblClick();
    ASSERT_EQ(FinestrePostIN().size(), 1);
    EXPECT_EQ(FinestrePostIN().first()->vKPostIT, 2);
}

}  // namespace
