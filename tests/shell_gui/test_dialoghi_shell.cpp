/*
 * Drives the shell's dialogs with simulated clicks and keys, then compares what they show with
 * what they stored. The printer tests work on registry values kept in a temporary folder, the
 * password and login tests on a small user database, and the system information tests on empty
 * files posing as libraries. The login tests build on the password fixture and put a counting fake
 * in place of the real dialog, so they can tell a direct login from one that shows the window.
 * Settings object, exception handler, password policy, registered dialog and environment variable
 * are global to the process, so the fixtures set them up and release them around each test.
 */
#include "base/cripta.h"
#include "eccezioni_raccolte.h"
#include "base/errori.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "platform/registro.h"
#include "shell/gestione_stampanti_dlg.h"
#include "shell/login_entry.h"
#include "shell/password_dlg.h"
#include "shell/password_policy.h"
#include "shell/sys_info_dlg.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/dati_ini.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Ends with a separator because key names are appended straight to it.
const QString kRadice = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");

// Gives each test four stored assignments: two complete ones, one whose name lacks the initial K,
// and one for a printer that is not installed.
class Stampanti : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSettings applies a new path only to objects created afterwards, so both scopes are
        // redirected before anything opens the registry. This keeps the tests away from the
        // machine's real settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("macchina")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("utente")));
        CreaDatiINI({}, dir.filePath(QStringLiteral("KP7Lirra")), dir.path());
        DatiINI().REG_PATH_BASE = kRadice;
        TRegistro reg(TRadiceRegistro::Macchina);
        reg.ApriChiave(kRadice + QStringLiteral("Stampanti"), true);
        // The fields are separated by semicolons. The first test reads this one back as printer
        // Laser, preview on, 3 copies and the hide-copies box ticked.
        reg.ScriviStringa(QStringLiteral("KFatture"), QStringLiteral("Laser;1;3;1"));
        reg.ScriviStringa(QStringLiteral("KEtichette"), QStringLiteral("Laser;1;2;0;4;5"));
        reg.ScriviStringa(QStringLiteral("Altro"), QStringLiteral("X;1"));
        // A bare printer name: the fields after it are absent, and the dialog has to fall back to
        // no preview and 1 copy.
        reg.ScriviStringa(QStringLiteral("KVecchia"), QStringLiteral("Scomparsa"));
        // Saved here because Valore reads through a registry object of its own.
        reg.Salva();
    }
    void TearDown() override { DistruggiDatiINI(); }
    // Opens the registry afresh on each call, so it returns what has been saved and not what a
    // dialog still holds in memory.
    QString Valore(const QString &nome)
    {
        TRegistro reg(TRadiceRegistro::Macchina);
        reg.ApriChiave(kRadice + QStringLiteral("Stampanti"), false);
        return reg.LeggiStringa(nome);
    }
    QTemporaryDir dir;
};

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list itself. A failed ASSERT leaves only this helper; the calling test carries on.
void Seleziona(QListWidget *l, const QString &testo)
{
    const QList<QListWidgetItem *> v = l->findItems(testo, Qt::MatchExactly);
    ASSERT_EQ(v.size(), 1);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(v[0]).center());
}

}  // namespace

TEST_F(Stampanti, MostraModificaEConferma)
{
    // The installed printers are passed in, so the result does not depend on the machine.
    // Scomparsa is deliberately absent from them.
    TFGesStampanti dlg(nullptr, {QStringLiteral("Ink"), QStringLiteral("Laser")});
    dlg.show();
    ASSERT_EQ(dlg.lbStpAppl->count(), 3);  // "Altro" is not listed
    // The first report in the registry's order is selected (QSettings lists names sorted).
    ASSERT_EQ(dlg.lbStpAppl->currentItem()->text(), QStringLiteral("KEtichette"));
    Seleziona(dlg.lbStpAppl, QStringLiteral("KFatture"));
    EXPECT_EQ(dlg.lbStpSys->currentText(), QStringLiteral("Laser"));
    EXPECT_TRUE(dlg.Anteprima->isChecked());
    EXPECT_EQ(dlg.NrCopie->value(), 3);
    EXPECT_TRUE(dlg.HideCopie->isChecked());
    // KFatture has four fields and no fifth, and the paper format box stays hidden.
    EXPECT_FALSE(dlg.cbFormatoCarta->isVisible());

    Seleziona(dlg.lbStpAppl, QStringLiteral("KVecchia"));
    EXPECT_EQ(dlg.lbStpSys->currentIndex(), -1);  // no longer installed
    EXPECT_FALSE(dlg.Anteprima->isChecked());
    EXPECT_EQ(dlg.NrCopie->value(), 1);

    Seleziona(dlg.lbStpAppl, QStringLiteral("KEtichette"));
    // The fifth field of Laser;1;2;0;4;5 is the index selected in the paper format box.
    EXPECT_EQ(dlg.cbFormatoCarta->currentIndex(), 4);
    // The click lands near the left edge, on the box itself: the middle of a wide check box can
    // fall outside the area that reacts.
    QTest::mouseClick(dlg.Anteprima, Qt::LeftButton, {}, QPoint(5, dlg.Anteprima->height() / 2));
    dlg.NrCopie->setFocus();
    QTest::keyClick(dlg.NrCopie, Qt::Key_Up);  // the arrows store at once
    // From Laser;1;2;0;4;5 the click turns the preview from 1 to 0 and the arrow raises the copies
    // from 2 to 3. The rebuilt value ends at the fourth field, so 4 and 5 are gone.
    EXPECT_EQ(dlg.Assegnazioni.ListaStpAppl.Values(QStringLiteral("KEtichette")), QStringLiteral("Laser;0;3;0"));
    EXPECT_EQ(Valore(QStringLiteral("KEtichette")), QStringLiteral("Laser;1;2;0;4;5"));  // memory only until OK

    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Valore(QStringLiteral("KEtichette")), QStringLiteral("Laser;0;3;0"));
    // Confirming must change just the edited report. KVecchia was selected and displayed with
    // default values, yet it keeps its bare printer name, and the unlisted Altro survives as well.
    EXPECT_EQ(Valore(QStringLiteral("KFatture")), QStringLiteral("Laser;1;3;1"));
    EXPECT_EQ(Valore(QStringLiteral("Altro")), QStringLiteral("X;1"));
    EXPECT_EQ(Valore(QStringLiteral("KVecchia")), QStringLiteral("Scomparsa"));
}

TEST_F(Stampanti, AnnullaNonScriveESenzaDatiINIErrore)
{
    {
        // The inner block destroys the dialog before the settings object is taken away below.
        TFGesStampanti dlg(nullptr, {QStringLiteral("Laser")});
        dlg.show();
        QTest::mouseClick(dlg.HideCopie, Qt::LeftButton, {}, QPoint(5, dlg.HideCopie->height() / 2));
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Valore(QStringLiteral("KFatture")), QStringLiteral("Laser;1;3;1"));
    // TearDown destroys the settings again, so DistruggiDatiINI has to accept a second call.
    DistruggiDatiINI();
    try {
        TFGesStampanti dlg(nullptr, {});
        // Reached only if the constructor did not throw.
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Dati INI inesistente: impossibile utilizzare la funzione!"));
    }
}

namespace {

// A user database with Anna, who has a scrambled password, and Bruno, who has none, under a policy
// asking for at least 8 characters.
class CambioPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApriLoginProva(dir, db);
        db.ExecuteDirect(QStringLiteral("INSERT INTO PasswordPolicy VALUES (0, 8, 2, 90, 1, 3, 0)"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente, PWDUtente) VALUES (1, 'Anna', ") +
                         QuotedStrN(CriptaTesto(QStringLiteral("Vecchia1!"))) + QStringLiteral(")"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente) VALUES (2, 'Bruno')"));
        // Releases any policy loaded earlier, so that the row just inserted is the one applied.
        LiberaPasswordPolicy();
        utenti.SetDatabase(&db);
        utenti.UsaDizionario = false;
        utenti.SetTableName(QStringLiteral("Utenti"));
        utenti.Open();
        // Collects the errors reported through the application's handler, so a test can assert
        // that there were none.
        ProcGestioneEccezioni = RaccogliEccezioni(errori);
    }
    void TearDown() override
    {
        // The handler was built on this fixture's list, so it must be removed before the list is
        // destroyed.
        ProcGestioneEccezioni = nullptr;
        LiberaPasswordPolicy();
    }
    // Selecting everything first makes the typed keys replace the old text, so a field can be
    // refilled between attempts.
    void Scrivi(QLineEdit *e, const QString &t)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
    // Reads user 1 straight from the database, not through the table the dialog works on.
    QVariant Colonna(const char *c)
    {
        return db.ValoreSQL(QStringLiteral("SELECT %1 FROM Utenti WHERE IdUtente = 1").arg(QLatin1String(c)));
    }
    // Destruction runs backwards through these members: the table goes before its database, and
    // the database before the folder holding its file.
    QTemporaryDir dir;
    TXDatabase db;
    TXTable utenti;
    UiScriptata ui;
    QStringList errori;
};

}  // namespace

TEST_F(CambioPassword, RifiutiEPoiCambio)
{
    TUtenteCorrente uc;
    uc.Codice = 1;
    uc.Nome = QStringLiteral("Anna");
    TFUTPassword dlg;
    dlg.TUtenti = &utenti;
    dlg.FormInit(uc);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Cambia password [Anna]"));
    EXPECT_TRUE(dlg.OldPWD->isEnabled());

    // The new password fields are still empty, yet the message concerns the old one, so that check
    // comes first.
    Scrivi(dlg.OldPWD, QStringLiteral("sbagliata"));
    QTest::mouseClick(dlg.IdOk, Qt::LeftButton);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi.last().testo, QStringLiteral("Password non corretta !"));

    Scrivi(dlg.OldPWD, QStringLiteral("VECCHIA1!"));  // case does not matter
    // The two entries differ in one digit, 3 against 4, which is enough for the verification to
    // fail.
    Scrivi(dlg.NewPWD, QStringLiteral("Nuova123!"));
    Scrivi(dlg.VerificaPWD, QStringLiteral("Nuova124!"));
    QTest::mouseClick(dlg.IdOk, Qt::LeftButton);
    EXPECT_EQ(ui.Messaggi.last().testo, QStringLiteral("Verifica password non corretta !"));

    // Both entries agree, but 7 characters are fewer than the 8 required. The refusal empties the
    // two new fields and leaves the old password, which the next attempt does not type again.
    Scrivi(dlg.NewPWD, QStringLiteral("corta1!"));
    Scrivi(dlg.VerificaPWD, QStringLiteral("corta1!"));
    QTest::mouseClick(dlg.IdOk, Qt::LeftButton);
    EXPECT_EQ(ui.Messaggi.last().testo, QStringLiteral("La password deve ssere lunga almeno 8 caratteri."));
    EXPECT_TRUE(dlg.NewPWD->text().isEmpty());
    EXPECT_TRUE(dlg.VerificaPWD->text().isEmpty());
    EXPECT_TRUE(dlg.isVisible());

    Scrivi(dlg.NewPWD, QStringLiteral("Nuova123!"));
    // The verification differs only in case and is accepted. What gets stored is the spelling of
    // the first field, Nuova123!, and Return in the last field counts as pressing OK.
    Scrivi(dlg.VerificaPWD, QStringLiteral("nuova123!"));
    QTest::keyClick(dlg.VerificaPWD, Qt::Key_Return);
    EXPECT_TRUE(errori.isEmpty()) << errori.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.UC.Password, QStringLiteral("Nuova123!"));
    const QString memorizzata = Colonna("PWDUtente").toString();
    EXPECT_NE(memorizzata, QStringLiteral("Nuova123!"));  // the policy scrambles
    EXPECT_EQ(DecriptaTesto(memorizzata), QStringLiteral("Nuova123!"));
    EXPECT_EQ(Colonna("PasswordList").toString().count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(Colonna("UltimoCambioPassword").isNull());
}

TEST_F(CambioPassword, UtenteSenzaPasswordNonLaChiede)
{
    // Bruno's row was inserted without a password, so there is no old one to ask for.
    TUtenteCorrente uc;
    uc.Codice = 2;
    uc.Nome = QStringLiteral("Bruno");
    TFUTPassword dlg;
    dlg.TUtenti = &utenti;
    dlg.FormInit(uc);
    EXPECT_FALSE(dlg.OldPWD->isEnabled());
    EXPECT_FALSE(dlg.Label1->isEnabled());
}

namespace {

// Stands in for the login window and counts how it is used. The counters live outside because the
// login entry receives ownership of the dialog and may destroy it before the test looks at them.
struct DialogoFinto : ILoginDialog {
    // The only users it recognises; the test with user 9 relies on this.
    QList<int> utenti{1, 2};
    bool ditta = true;
    int *doLogin;
    int *esegui;
    DialogoFinto(int *d, int *e) : doLogin(d), esegui(e) {}
    void Prepara(TXTable *, int, const QString &) override {}
    bool InitDati(TUtenteCorrente &, int, const QString &, QObject *) override { return true; }
    bool ContieneUtente(int u) const override { return utenti.contains(u); }
    bool HaDittaSelezionata() const override { return ditta; }
    void DoLogin(const TDatiAutoLogin &) override { ++*doLogin; }
    // Returning false acts as a user who cancels, so a login that ends up here must fail.
    bool Esegui() override
    {
        ++*esegui;
        return false;
    }
};

class LoginPlugin : public CambioPassword {
protected:
    void SetUp() override
    {
        CambioPassword::SetUp();
        // The factory captures this fixture, so it must be unregistered in TearDown before the
        // counters disappear.
        RegistraDialogoLogin([this](bool) { return std::make_unique<DialogoFinto>(&doLogin, &esegui); });
    }
    void TearDown() override
    {
        RegistraDialogoLogin(nullptr);
        qunsetenv("KP7_PROVA_LOGON");
        CambioPassword::TearDown();
    }
    // Proposes user 1 and company DEMO with the date 46000, and passes the path of the test
    // plug-in. A test recognises the plug-in's answer because it differs from these values.
    bool Login(TDatiAutoLogin &a)
    {
        return EseguiLogin(nullptr, 1, QStringLiteral("DEMO"), &utenti, 90, nullptr, a, 46000,
                           PercorsoProva(ppPelvatorProva));
    }
    int doLogin = 0;
    int esegui = 0;
};

}  // namespace

TEST_F(LoginPlugin, RifiutoAccettazioneUtenteNonValido)
{
    TDatiAutoLogin a;
    // The variable tells the test plug-in what to answer. After a refusal the dialog is neither
    // logged in nor shown.
    qputenv("KP7_PROVA_LOGON", "rifiuta");
    EXPECT_FALSE(Login(a));
    EXPECT_EQ(doLogin + esegui, 0);

    // User 2 and ALTRA replace the proposed 1 and DEMO.
    qputenv("KP7_PROVA_LOGON", "2;ALTRA");
    EXPECT_TRUE(Login(a));
    EXPECT_TRUE(a.AutoLogin);
    EXPECT_EQ(a.IdUtente, 2);
    EXPECT_EQ(a.IdDitta, QStringLiteral("ALTRA"));
    // One day later than the 46000 passed in, so the date is not simply the argument handed back.
    EXPECT_DOUBLE_EQ(a.DataCorrente, 46001);
    EXPECT_EQ(doLogin, 1);
    EXPECT_EQ(esegui, 0);

    // A new object is needed: the first now has AutoLogin set, and an automatic login would not
    // consult the plug-in at all.
    TDatiAutoLogin b;
    qputenv("KP7_PROVA_LOGON", "9;ALTRA");
    EXPECT_FALSE(Login(b));
    ASSERT_FALSE(ui.Messaggi.isEmpty());
    EXPECT_EQ(ui.Messaggi.last().testo, QStringLiteral("Utente non valido."));
}

TEST_F(LoginPlugin, AutoLoginNonChiedeAlPlugin)
{
    // A restart's automatic login: the plug-in would refuse, but is not asked.
    qputenv("KP7_PROVA_LOGON", "rifiuta");
    TDatiAutoLogin a;
    a.AutoLogin = true;
    a.IdUtente = 1;
    a.IdDitta = QStringLiteral("DEMO");
    EXPECT_TRUE(Login(a));
    EXPECT_EQ(doLogin, 1);
    // Without an automatic login and without the plug-in: the dialog is shown.
    qputenv("KP7_PROVA_LOGON", "");
    // This folder holds no plug-in, so the fake's Esegui runs once and its false becomes the
    // result.
    TDatiAutoLogin nessuno;
    EXPECT_FALSE(EseguiLogin(nullptr, 1, {}, &utenti, 90, nullptr, nessuno, 46000, dir.path()));
    EXPECT_EQ(esegui, 1);
}

TEST(SysInfoDialogo, CampiEModuli)
{
    TfSysInfo dlg;
    TDatiSysInfo d;
    // The leading space is part of the text and must reach the field unchanged.
    d.edVersione = QStringLiteral(" 1.0");
    d.edSistemaO = QStringLiteral(" Debian (64 bit) (sessione terminal)");
    dlg.Mostra(d);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("System info"));
    EXPECT_EQ(dlg.Campo(QStringLiteral("edVersione"))->text(), QStringLiteral(" 1.0"));
    EXPECT_EQ(dlg.Campo(QStringLiteral("edSistemaO"))->text(), QStringLiteral(" Debian (64 bit) (sessione terminal)"));
    EXPECT_EQ(dlg.btOk->text(), QStringLiteral("&Stampa"));

    QTemporaryDir prog, custom;
    // The subfolder must exist first, because opening a file for writing does not create folders.
    QDir(custom.path()).mkdir(QStringLiteral("Packages"));
    // The files are created out of order and stay empty, so the module list can rely on their
    // names alone. Liba must come first, and liba.so.2 must lose both extension and version
    // number.
    for (const QString &f : {prog.filePath(QStringLiteral("libb.so")), prog.filePath(QStringLiteral("liba.so.2")),
                             custom.filePath(QStringLiteral("Packages/libc.so"))}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TfSysInfoModuli m(prog.path(), custom.path());
    EXPECT_EQ(m.windowTitle(), QStringLiteral("System info - Dettaglio moduli"));
    ASSERT_EQ(m.lvModuli->topLevelItemCount(), 3);
    EXPECT_EQ(m.lvModuli->topLevelItem(0)->text(0), QStringLiteral("liba"));
    EXPECT_EQ(m.lvModuli->topLevelItem(2)->text(0), QStringLiteral("libc"));
    EXPECT_EQ(m.lvModuli->currentItem(), m.lvModuli->topLevelItem(0));
}
