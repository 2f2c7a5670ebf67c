/*
 * Exercises the login dialog on a small user database, from the list of users and companies to the
 * filled-in current user. The fixture prepares five users who each fall under a different rule,
 * and each test adds the password policy it needs before opening the dialog. Keys and clicks go to
 * the real widgets; the outcome is read from the dialog's result, the scripted messages, the
 * global current user and the database. That user, the policy, the exception handler and the menu
 * hook outlive a single test, so they are reset around each one.
 */
#include "base/cripta.h"
#include "eccezioni_raccolte.h"
#include "base/tdatetime.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "shell/hook_login.h"
#include "shell/login_dlg.h"
#include "shell/password_dlg.h"
#include "shell/password_policy.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/dati_ini.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Midnight of the day that many days ago, already in quotes for use in an SQL statement. Counting
// from today keeps the inactivity tests valid on whatever day they run.
QString Giorno(int giorniFa)
{
    return QStringLiteral("'") + QDate::currentDate().addDays(-giorniFa).toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 00:00:00'");
}

class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApriLoginProva(dir, db);
        // The menu has two lines, of which only the second names a function. The first test
        // therefore expects two menu entries and the list made of an empty string and ATTIVITA.
        Esegui("UPDATE Applicazioni SET Menu = '10;CRM;;' || char(10) || '1010;Attività;ATTIVITA;', "
               "Moduli = 'CRM;Gestione CRM', TipoMaiuscole = 2 WHERE IdApplicazione = 90");
        // The database paths are relative and have to be completed with the program folder. The
        // spool setting carries the prefix 90, the number of the application under test.
        Esegui("INSERT INTO Ditte (IdDitta, DsDitta, TipoDataBase, Params, Varie) VALUES "
               "('DEMO', 'Demo', 5, 'DataBase=Aziende/DEMO.db', '90#Spool=/srv/spool'), "
               "('ALTRA', 'Altra ditta', 5, 'DataBase=Aziende/ALTRA.db', NULL)");
        // The group has no menu of its own, and the first test expects the two entries of the
        // application's menu.
        Esegui("INSERT INTO GruppiUtenti (IdApplicazione, IdGruppoUtenti, Menu) VALUES (90, 0, NULL)");
        // Anna: two companies; Bruno: bound to this account; Carlo: bound to another; Dario: only
        // the settings row, no company; Elena: outside the password rules.
        Utente(1, "Anna", "Segreta1!");
        // The account name is asked for at run time, so Bruno matches whoever runs the tests.
        Utente(2, "Bruno", "", NomeUtenteSistema());
        Utente(3, "Carlo", "x", QStringLiteral("un_altro_utente"));
        Utente(4, "Dario", "dario");
        Utente(5, "Elena", "e");
        Esegui("UPDATE Utenti SET FlNoPasswordPolicy = 1, FlAdmin = 1 WHERE IdUtente = 5");
        // The last row belongs to application 91 while the dialog is prepared for 90, so it must
        // not add anything to the lists.
        Esegui("INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, MenuP, OpzioniADM) VALUES "
               "(90, 'DEMO', 0, 1, 'preferito', 'Opz=1'), (90, 'ALTRA', 0, 1, NULL, NULL), "
               "(90, 'DEMO', 0, 2, NULL, NULL), (90, 'DEMO', 0, 3, NULL, NULL), (90, '', 0, 4, NULL, NULL), "
               "(90, 'DEMO', 0, 5, NULL, NULL), (91, 'DEMO', 0, 6, NULL, NULL)");
        LiberaPasswordPolicy();
        utenti.SetDatabase(&db);
        utenti.UsaDizionario = false;
        utenti.SetTableName(QStringLiteral("Utenti"));
        QFile cfg(dir.filePath(QStringLiteral("prova.config")));
        cfg.open(QIODevice::WriteOnly);
        // The dictionary folder is written without a final slash, and the login must add it. The
        // templates folder is left out, so it is expected under the program folder.
        cfg.write("[Connessione]\nTipoDB=5\nDatabase=login.db\n[Cartelle]\nDizionario=/srv/diz\n");
        cfg.close();
        UtenteCorrente() = TUtenteCorrente();
        ProcGestioneEccezioni = RaccogliEccezioni(errori);
        // The hook counts its calls in this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        InstallaInizializzaMenuLogin([this] { ++menuInizializzati; });
    }
    void TearDown() override
    {
        InstallaInizializzaMenuLogin(nullptr);
        ProcGestioneEccezioni = nullptr;
        LiberaPasswordPolicy();
        UtenteCorrente() = TUtenteCorrente();
    }
    // The statements contain accented letters, which have to be decoded as UTF-8.
    void Esegui(const char *sql) { db.ExecuteDirect(QString::fromUtf8(sql)); }
    // Stores the password exactly as given, without scrambling. An empty account becomes NULL,
    // meaning that the user is not bound to any.
    void Utente(int id, const char *nome, const QString &pwd, const QString &nt = QString())
    {
        // The three texts go through a single arg call, so a percent sign followed by a digit
        // inside one of them would not be taken for a placeholder.
        db.ExecuteDirect(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente, PWDUtente, NTUserName) VALUES (%1, %2, %3, %4)")
                             .arg(id)
                             .arg(QuotedStrN(QString::fromUtf8(nome)), QuotedStrN(pwd),
                                  nt.isEmpty() ? QStringLiteral("NULL") : QuotedStrN(nt)));
    }
    // Adds the policy row, then releases the loaded policy so that the new one is read. As the
    // tests use the values, the first is the minimum length, the third the days a password lasts
    // and the sixth the days of inactivity allowed. To be called before the dialog is opened.
    void Policy(const char *valori)
    {
        db.ExecuteDirect(QStringLiteral("INSERT INTO PasswordPolicy VALUES (0, %1)").arg(QLatin1String(valori)));
        LiberaPasswordPolicy();
    }
    // Returns the dialog filled and on screen; the defaults of -1 and an empty string preselect
    // nothing. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<TFUTLogin> Dialogo(int utente = -1, const QString &ditta = QString())
    {
        auto d = std::make_unique<TFUTLogin>();
        d->Prepara(&utenti, 90, NomeUtenteSistema());
        d->FileConfigurazione = dir.filePath(QStringLiteral("prova.config"));
        d->CartellaProgramma = dir.path();
        EXPECT_TRUE(d->InitDati(UtenteCorrente(), utente, ditta, nullptr));
        d->show();
        // Focus checks and typed keys depend on the window being active, so the helper waits for
        // that.
        QApplication::setActiveWindow(d.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    // Moves with the arrow keys so that the combo box reacts as it would to a user. The assertion
    // also protects the loop, which would not end if the text were missing and the index were -1.
    void Scegli(QComboBox *c, const QString &testo)
    {
        const int i = c->findText(testo);
        ASSERT_GE(i, 0) << testo.toStdString();
        c->setFocus();
        while (c->currentIndex() != i)
            QTest::keyClick(c, c->currentIndex() < i ? Qt::Key_Down : Qt::Key_Up);
    }
    void Digita(QLineEdit *e, const QString &t)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
    QVariant Colonna(const char *c, int utente)
    {
        return db.ValoreSQL(QStringLiteral("SELECT %1 FROM Utenti WHERE IdUtente = %2").arg(QLatin1String(c)).arg(utente));
    }
    // Gives an empty string when nothing was shown, so a missing message fails the comparison and
    // does not crash the test.
    QString UltimoMessaggio() const { return ui.Messaggi.isEmpty() ? QString() : ui.Messaggi.last().testo; }

    QTemporaryDir dir;
    TXDatabase db;
    TXTable utenti;
    UiScriptata ui;
    QStringList errori;
    int menuInizializzati = 0;
};

// Runs `f` on the password dialog once it is shown modally (pending events may be processed
// before it opens, so the check repeats until it is there).
void SulCambioPassword(std::function<void(TFUTPassword *)> f)
{
    // The modal dialog blocks its caller until it closes, so the action must be scheduled
    // beforehand. The timer keeps firing inside the dialog's own event loop.
    auto *t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        if (auto *p = qobject_cast<TFUTPassword *>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, since a click can process events and let the timer
            // fire again. Deletion is deferred because the timer is still executing its own slot.
            t->stop();
            t->deleteLater();
            f(p);
        }
    });
    t->start();
}

}  // namespace

TEST_F(Login, PasswordSbagliataPoiAccesso)
{
    Policy("0, 0, 0, 0, 0, 0");
    auto d = Dialogo(-1, QStringLiteral("NESSUNA"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Accesso azienda"));
    // Carlo is bound to another account: not listed.
    ASSERT_EQ(d->dUtenti->count(), 4);
    EXPECT_EQ(d->dUtenti->itemText(0), QStringLiteral("Anna"));
    // The identifiers follow the order of the names in the combo box, so position 0 is Anna and 1.
    // The gap at 3 is Carlo.
    EXPECT_EQ(d->cUtenti, QStringList({"1", "2", "4", "5"}));
    EXPECT_EQ(d->dDitte->currentText(), QStringLiteral("Altra ditta"));  // unknown company: the first
    EXPECT_TRUE(UtenteCorrente().MultiDitte);
    EXPECT_TRUE(d->PassWord->hasFocus());

    // Moves off the preselected company, so the checks at the end prove that the user's choice is
    // what counts.
    Scegli(d->dDitte, QStringLiteral("Demo"));
    QTest::keyClicks(d->PassWord, QStringLiteral("sbagliata"));
    QTest::keyClick(d->PassWord, Qt::Key_Return);
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("PassWord non valida per l'utente Anna"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->PassWord->hasFocus());
    EXPECT_EQ(d->PassWord->selectedText(), QStringLiteral("SBAGLIATA"));  // the field types upper case
    // A refused attempt must not be recorded as an access.
    EXPECT_TRUE(Colonna("UltimoAccesso", 1).isNull());

    // The wrong text was left selected, so typing replaces it. The field turns this into
    // SEGRETA1!, which matches ignoring case, while the current user receives the stored spelling
    // Segreta1!.
    QTest::keyClicks(d->PassWord, QStringLiteral("segreta1!"));  // stored in mixed case
    QTest::keyClick(d->PassWord, Qt::Key_Return);
    EXPECT_TRUE(errori.isEmpty()) << errori.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const TUtenteCorrente &u = UtenteCorrente();
    EXPECT_EQ(u.Codice, 1);
    EXPECT_EQ(u.Nome, QStringLiteral("Anna"));
    EXPECT_EQ(u.Password, QStringLiteral("Segreta1!"));
    EXPECT_FALSE(u.Admin);
    EXPECT_EQ(u.TipoMaiuscole, 2);
    EXPECT_DOUBLE_EQ(u.Data, Date());
    EXPECT_EQ(u.DatiDitta.Id, QStringLiteral("DEMO"));
    // The stored key is spelled DataBase and is found here as Database, so the lookup must ignore
    // case.
    EXPECT_EQ(u.DatiDitta.dbParams.Values(QStringLiteral("Database")), dir.filePath(QStringLiteral("Aziende/DEMO.db")));
    EXPECT_EQ(u.DatiDitta.PublicSpool, QStringLiteral("/srv/spool"));
    EXPECT_EQ(u.Cartelle.Dizionario, QStringLiteral("/srv/diz/"));
    EXPECT_EQ(u.Cartelle.Modelli, dir.path() + QStringLiteral("/Modelli/"));
    EXPECT_EQ(u.Moduli.Lista(), QStringList({"CRM"}));
    EXPECT_EQ(u.Menu.Count(), 2);
    EXPECT_EQ(u.ScelteABL.Lista(), QStringList({"", "ATTIVITA"}));
    EXPECT_EQ(u.MenuP.Lista(), QStringList({"preferito"}));
    EXPECT_EQ(u.Opzioni.Values(QStringLiteral("Opz")), QStringLiteral("1"));
    // Once in total: the refused attempt must not have prepared the menu.
    EXPECT_EQ(menuInizializzati, 1);
    EXPECT_EQ(QDate::fromString(Colonna("UltimoAccesso", 1).toString().left(10), Qt::ISODate), QDate::currentDate());
}

TEST_F(Login, UtenteWindowsFuoriRegoleESenzaDitte)
{
    // A seven-day deactivation and a strict policy apply to no one of these.
    Policy("20, 2, 1, 0, 0, 7");
    auto d = Dialogo(2, QStringLiteral("DEMO"));
    EXPECT_EQ(d->dUtenti->currentText(), QStringLiteral("Bruno"));
    // Bruno is recognised by his system account, so there is no password to type.
    EXPECT_FALSE(d->PassWord->isEnabled());
    EXPECT_FALSE(d->Label2->isEnabled());
    // He has a single company, whereas Anna, with two, turns this on in the previous test.
    EXPECT_FALSE(UtenteCorrente().MultiDitte);
    QTest::mouseClick(d->IdOk, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_EQ(UtenteCorrente().Codice, 2);

    auto e = Dialogo();
    // Dario's only row has an empty company, so the list stays empty and OK is refused before any
    // password is typed.
    Scegli(e->dUtenti, QStringLiteral("Dario"));
    EXPECT_TRUE(e->PassWord->isEnabled());
    EXPECT_EQ(e->dDitte->count(), 0);
    QTest::mouseClick(e->IdOk, Qt::LeftButton);
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("E' necessario selezionare un utente ed un'azienda!"));
    EXPECT_TRUE(e->isVisible());

    Scegli(e->dUtenti, QStringLiteral("Elena"));
    // One character is accepted under a minimum of 20 because Elena is marked as exempt from the
    // policy.
    QTest::keyClicks(e->PassWord, QStringLiteral("E"));
    QTest::mouseClick(e->IdOk, Qt::LeftButton);
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_TRUE(UtenteCorrente().Admin);
    EXPECT_EQ(UtenteCorrente().Password, QStringLiteral("e"));
}

TEST_F(Login, UtenteDisattivato)
{
    Policy("0, 0, 0, 0, 0, 30");
    // 31 days against a limit of 30 must be refused; the second half tries exactly 30, which is
    // still allowed. Together they pin the limit down to the day.
    db.ExecuteDirect(QStringLiteral("UPDATE Utenti SET UltimoAccesso = %1 WHERE IdUtente = 1").arg(Giorno(31)));
    auto d = Dialogo(1, QStringLiteral("DEMO"));
    QTest::keyClicks(d->PassWord, QStringLiteral("SEGRETA1!"));
    QTest::keyClick(d->PassWord, Qt::Key_Return);
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("L'utente Anna non ha eseguito un accesso da almeno 30 giorni ed è "
                                                "stato disabilitato.\r\rContattare l'amministratore del sistema."));
    EXPECT_TRUE(d->isVisible());
    // Still empty, so the refusal came before any company data was loaded.
    EXPECT_EQ(UtenteCorrente().DatiDitta.Id, QString());

    db.ExecuteDirect(QStringLiteral("UPDATE Utenti SET UltimoAccesso = %1 WHERE IdUtente = 1").arg(Giorno(30)));
    auto e = Dialogo(1, QStringLiteral("DEMO"));
    QTest::keyClicks(e->PassWord, QStringLiteral("SEGRETA1!"));
    QTest::keyClick(e->PassWord, Qt::Key_Return);
    EXPECT_EQ(e->result(), QDialog::Accepted);
}

TEST_F(Login, PasswordScadutaCambiataPoiAccesso)
{
    // Scrambled passwords, 90 days of validity: a password never changed has expired.
    Policy("8, 2, 90, 1, 3, 0");
    // The fixture stores passwords as plain text, but this policy expects them scrambled, so
    // Anna's is rewritten.
    db.ExecuteDirect(QStringLiteral("UPDATE Utenti SET PWDUtente = %1 WHERE IdUtente = 1")
                         .arg(QuotedStrN(CriptaTesto(QStringLiteral("Segreta1!")))));
    auto d = Dialogo(1, QStringLiteral("DEMO"));
    QTest::keyClicks(d->PassWord, QStringLiteral("segreta1!"));
    // Set up before Return is pressed, because that key press does not come back until the
    // password dialog has closed.
    SulCambioPassword([](TFUTPassword *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Cambia password [Anna]"));
        p->OldPWD->setText(QStringLiteral("Segreta1!"));
        p->NewPWD->setText(QStringLiteral("Nuova#2026"));
        p->VerificaPWD->setText(QStringLiteral("Nuova#2026"));
        QTest::mouseClick(p->IdOk, Qt::LeftButton);
    });
    QTest::keyClick(d->PassWord, Qt::Key_Return);
    ASSERT_GE(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi.first().testo, QStringLiteral("La password dell'utente Anna è scaduta.\r\rE' necessario "
                                                        "cambiare la password."));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(DecriptaTesto(Colonna("PWDUtente", 1).toString()), QStringLiteral("Nuova#2026"));
    EXPECT_EQ(d->PassWord->text(), QStringLiteral("NUOVA#2026"));  // put back for the new confirmation
    EXPECT_EQ(d->focusWidget(), d->PassWord);

    // The second Return logs in without retyping anything. The change has just been recorded, so
    // the password no longer counts as expired.
    QTest::keyClick(d->PassWord, Qt::Key_Return);
    EXPECT_TRUE(errori.isEmpty()) << errori.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(UtenteCorrente().Password, QStringLiteral("Nuova#2026"));
}

TEST_F(Login, PasswordDeboleCambioAnnullato)
{
    // Segreta1! is correct but has 9 characters against the 12 required, so the login demands a
    // change although the password matches.
    Policy("12, 0, 0, 0, 0, 0");
    auto d = Dialogo(1, QStringLiteral("DEMO"));
    QTest::keyClicks(d->PassWord, QStringLiteral("SEGRETA1!"));
    SulCambioPassword([](TFUTPassword *p) { QTest::mouseClick(p->IDCancel, Qt::LeftButton); });
    QTest::mouseClick(d->IdOk, Qt::LeftButton);
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("La password deve ssere lunga almeno 12 caratteri.\r\rE' necessario "
                                                "cambiare la password."));
    EXPECT_TRUE(d->isVisible());
    // After cancelling, the typed password stays in the field and no company is loaded, so the
    // user is back where they started.
    EXPECT_EQ(d->PassWord->text(), QStringLiteral("SEGRETA1!"));
    EXPECT_EQ(UtenteCorrente().DatiDitta.Id, QString());
}

TEST_F(Login, AccessoAutomaticoDallIngresso)
{
    // The login entry with no dialog registered makes this one; an automatic login shows nothing.
    Policy("0, 0, 0, 0, 0, 0");
    TDatiAutoLogin a;
    a.AutoLogin = true;
    a.IdUtente = 1;
    a.IdDitta = QStringLiteral("ALTRA");
    a.DataCorrente = 46000;
    ASSERT_TRUE(EseguiLogin(nullptr, 1, QStringLiteral("ALTRA"), &utenti, 90, nullptr, a, 46000, dir.path()));
    EXPECT_EQ(UtenteCorrente().DatiDitta.Id, QStringLiteral("ALTRA"));
    // The date comes from the login data, not from today's date as in a login by hand.
    EXPECT_DOUBLE_EQ(UtenteCorrente().Data, 46000);
    EXPECT_EQ(menuInizializzati, 1);
    // An automatic login is recorded as an access too.
    EXPECT_FALSE(Colonna("UltimoAccesso", 1).isNull());

    a.IdUtente = 3;  // bound to another account
    EXPECT_FALSE(EseguiLogin(nullptr, 3, QStringLiteral("DEMO"), &utenti, 90, nullptr, a, 46000, dir.path()));
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Utente non valido."));
    // Dario is a listed user, so he passes the check that stopped Carlo and fails on the company
    // instead, with a message of its own.
    a.IdUtente = 4;
    EXPECT_FALSE(EseguiLogin(nullptr, 4, QString(), &utenti, 90, nullptr, a, 46000, dir.path()));
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Ditta non valida per l'utente."));
}

TEST_F(Login, SplashVersioneDistributoreLogo)
{
    Policy("0, 0, 0, 0, 0, 0");
    // 300 by 20 exceeds only the width limit of 200, so one dimension out of range is enough. The
    // pixels do not matter, just the size.
    QImage(300, 20, QImage::Format_ARGB32).save(dir.filePath(QStringLiteral("KP7LogoPartner.png")), "PNG");
    QObject about;
    about.setProperty("Versione", QStringLiteral("Versione 7.1"));
    // The names are separated by vertical bars, and the third one must land in the third label.
    about.setProperty("Distributore", QStringLiteral("Primo|Secondo|Terzo|Quarto"));
    TXSplashLogonForm s;
    s.Prepara(&utenti, 90, NomeUtenteSistema());
    s.CartellaProgramma = dir.path();
    // The splash form is filled but not shown, so what is checked below is set by InitDati alone.
    ASSERT_TRUE(s.InitDati(UtenteCorrente(), 1, QStringLiteral("DEMO"), &about));
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(s.VersionLabel->text(), QStringLiteral("Versione 7.1"));
    EXPECT_EQ(s.Partner03Label->text(), QStringLiteral("Terzo"));
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Le dimensioni del logo partner possono essere al massimo 200 di "
                                                "larghezza e 60 di altezza."));
    // The oversized logo is left out, yet the form is still usable: InitDati returned true.
    EXPECT_TRUE(s.LogoPartnerImage->pixmap().isNull());
}

TEST_F(Login, UtentiIlleggibili)
{
    // Without this table the users' companies cannot be read. The database belongs to this test
    // alone, so dropping it affects no other.
    db.ExecuteDirect(QStringLiteral("DROP TABLE UtentiDitte"));
    // Built by hand because the Dialogo helper expects InitDati to succeed.
    TFUTLogin d;
    d.Prepara(&utenti, 90, NomeUtenteSistema());
    EXPECT_FALSE(d.InitDati(UtenteCorrente(), 1, QString(), nullptr));
}

TEST_F(Login, ErroreNellaLetturaDellaDittaLasciaApertoIlDialogo)
{
    Policy("0, 0, 0, 0, 0, 0");
    auto d = Dialogo(1, QStringLiteral("DEMO"));
    // Dropped after the dialog has filled its lists, so the error arises on confirmation, when the
    // company's data is read.
    db.ExecuteDirect(QStringLiteral("DROP TABLE GruppiUtenti"));
    QTest::keyClicks(d->PassWord, QStringLiteral("SEGRETA1!"));
    QTest::keyClick(d->PassWord, Qt::Key_Return);
    // Reported through the application's handler, never out of the event handler.
    EXPECT_EQ(errori.size(), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The menu hook must not run for a login that failed halfway.
    EXPECT_EQ(menuInizializzati, 0);
}
