// The CRM users' configuration dialog over a company with the CRM's tables and a login database:
// the users' tree, the built controls, leaving changed parameters, the execute key and the colour.

#include "crm/activities/forms/configurazione_utenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/dmi_xcom_web.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/lists/mail/regole_invio.h"
#include "data/query.h"
#include "server_smtp_finto.h"
#include "crm/ditta_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include "base/string_list.h"
#include "data/mem_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"
#include "crm/registra_crm.h"

#include "shell/menu/scelte.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// One name=value pair per CRLF line, the form that Parametro reads back through TStringList. The
// set is complete enough to pass the dialog's check before saving, and IdAgente=A1 matches the
// agent that SetUp inserts. FlColoreAgenda and FlTipoMailMassiva are absent on purpose of the
// tests that start from their unset state, so adding them here would change those starting points.
const QString kValido = QStringLiteral("FlSmtpBase=0\r\nHostSMTP=smtp.ditta.it\r\nPortaSMTP=25\r\nUserIdSMTP=crm\r\n"
                                       "PasswordSMTP=segreta\r\nUserDescrSMTP=CRM\r\nIdAgente=A1\r\n"
                                       "IndirizzoEmail=neri@ditta.it");

// Members are destroyed in reverse order, so the order matters: Dlg goes before Login and Ditta,
// whose addresses it was given, and Login goes before Dir, which holds its database file.
struct ConfigurazioneUtentiGUI : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    QTemporaryDir Dir;
    TXDatabase Login;
    std::unique_ptr<Tfwlra0008f> Dlg;
    QStringList Errori;

    // Builds two users with different histories: 3 has a CRM row with full parameters, while 5
    // exists just in the login database, so loading the dialog has to create its CRM row. The
    // databases, the current company and the exception handler must all be ready before
    // ApriDialogo, which loads the users at once.
    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral("INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('A1', 'Rossi');\n"
                                    "INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (3, 'Neri', '") +
                     kValido + QStringLiteral("');"));
        const QString file = Dir.filePath(QStringLiteral("login.db"));
        // The schema script runs first, then the rows that depend on it. Both users are linked to
        // company D1, the same id given to UtenteCorrente below; a different id in either place
        // would break the match.
        CreaDatabaseSQLite(file, LeggiRisorsa(PercorsoProva(ppRisorse, "/schema/login.sql")) +
                                     QStringLiteral("\nINSERT INTO Utenti (IdUtente, DsUtente, FlAdmin) VALUES "
                                                    "(3, 'Neri', 1), (5, 'Gialli', 0);\n"
                                                    "INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdUtente) VALUES "
                                                    "(90, 'D1', 3), (90, 'D1', 5);"));
        Login.SetDatabaseName(QStringLiteral("LoginGUI"));
        Login.SetTipoDataBase(tdbSQLite);
        Login.Params().SetValues(QStringLiteral("Database"), file);
        Login.Open();
        UtenteCorrente().DatiDitta.Id = QStringLiteral("D1");
        // Exceptions that reach the application's handler are gathered in Errori instead of being
        // shown, and the tests end by expecting that list to be empty.
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        ApriDialogo();
    }
    // Can be called again in the middle of a test: the assignment to Dlg destroys the previous
    // dialog, and the new one is built with whatever settings the company database has by then.
    void ApriDialogo()
    {
        Dlg = std::make_unique<Tfwlra0008f>();
        Dlg->SetDatabaseDitta(&Ditta.Db);
        Dlg->SetDatabaseLogon(&Login);
        Dlg->SetModuloWeb(false);
        Dlg->resize(900, 600);
        Dlg->show();
        QApplication::setActiveWindow(Dlg.get());
        // Simulated keys and focus changes need an active window. A failure here returns from this
        // helper before the users are loaded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dlg.get()));
        // The users are loaded before the tree that shows them. After both calls the first node is
        // current and its parameters are in the controls, which is the state each test starts
        // from.
        Dlg->CaricaUtentiDitta();
        Dlg->CaricaAlberoUtenti();
    }
    void TearDown() override
    {
        // The dialog goes first, while the exception handler, the current user and the connections
        // it uses are still in place.
        Dlg.reset();
        ProcGestioneEccezioni = nullptr;
        // The current user is shared by the whole process, so it is put back to its default to
        // keep company D1 out of later tests.
        UtenteCorrente() = TUtenteCorrente();
    }

    // Finds a control by its object name, which is a prefix plus the field name, as in edHostSMTP
    // for HostSMTP. The match is case sensitive, and the result is null when the name is missing
    // or the control is not a T.
    template <class T = QWidget> T *Controllo(const char *nome)
    {
        return Dlg->findChild<T *>(QString::fromLatin1(nome));
    }
    // Item rectangles are in viewport coordinates, so the click is sent to the viewport and not to
    // the tree itself.
    void CliccaUtente(int i)
    {
        QTreeWidgetItem *nodo = Dlg->TVModuli->topLevelItem(i);
        QTest::mouseClick(Dlg->TVModuli->viewport(), Qt::LeftButton, {}, Dlg->TVModuli->visualItemRect(nodo).center());
    }
    // Replaces the whole text as a user would: click, select all, type over. Empty text needs its
    // own branch, because typing no characters would leave the selected text in place. Focus stays
    // in the field, so a test that needs the field to be left must send Tab or click elsewhere.
    void Scrivi(const char *nome, const QString &testo)
    {
        auto *e = Controllo<QLineEdit>(nome);
        ASSERT_TRUE(e) << nome;
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        if (testo.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, testo);
    }
    // Reads the parameters stored in the database, not those in the dialog, so a test can tell a
    // saved change from one that is still pending.
    QString Parametro(int utente, const QString &nome)
    {
        TStringList righe;
        righe.SetText(Ditta.Valore(QStringLiteral("SELECT Parametri FROM xcom_Utenti WHERE IdOperatore = ") +
                                   QString::number(utente))
                          .toString());
        return righe.Values(nome);
    }
    QStringList Messaggi() const
    {
        QStringList m;
        for (const auto &x : Ui.Messaggi)
            m << x.testo;
        return m;
    }
    // The questions asked since the test began, not just the latest one, so the sizes the tests
    // expect are running totals.
    QStringList Domande() const
    {
        QStringList m;
        for (const auto &x : Ui.Domande)
            m << x.testo;
        return m;
    }
};

TEST_F(ConfigurazioneUtentiGUI, GliUtentiDelCRMEIParametriDelPrimo)
{
    // The user without a CRM row got one with the suite's description.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsOperatore FROM xcom_Utenti WHERE IdOperatore = 5")).toString(),
              QStringLiteral("Gialli"));
    ASSERT_EQ(Dlg->TVModuli->topLevelItemCount(), 2);
    // User 5 is listed although SetUp gave it no CRM row: it comes from the login database.
    EXPECT_EQ(Dlg->ElencoUtenti, (QList<int>{3, 5}));
    EXPECT_EQ(Dlg->TVModuli->currentItem(), Dlg->TVModuli->topLevelItem(0));
    EXPECT_EQ(Dlg->IdUtente, 3);
    EXPECT_EQ(Dlg->lblOpzioni->text(), QStringLiteral(" Neri"));
    EXPECT_EQ(Dlg->edIdOperatore->text(), QStringLiteral("3"));
    EXPECT_EQ(Dlg->lblWeb->text(), QString());
    EXPECT_EQ(Controllo<QLineEdit>("edHostSMTP")->text(), QStringLiteral("smtp.ditta.it"));
    auto *password = Controllo<QLineEdit>("edPasswordSMTP");
    ASSERT_TRUE(password);
    // Masking affects the display alone; text() still returns the real password, as the next check
    // shows.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("segreta"));
    EXPECT_EQ(Controllo<QLineEdit>("edIndirizzoEmail")->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(Dlg->cpColoreUtente->isVisible());
    // Filling the controls with the first user's parameters must not mark them as changed, or
    // leaving an untouched user would raise the save question.
    EXPECT_FALSE(Dlg->Tabella->Modificato());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigurazioneUtentiGUI, CambioUtenteAnnullatoTieneSelezioneEModifiche)
{
    Scrivi("edHostSMTP", QStringLiteral("smtp.nuovo.it"));
    // The answer is queued before the click because the question appears, and has to be answered,
    // while the click is still being handled.
    Ui.Rispondi(TRispostaUi::Annulla);
    CliccaUtente(1);
    EXPECT_EQ(Domande(), QStringList{QStringLiteral(
                             "La configurazione utente è stata modificata. Si desidera salvare le modifiche?")});
    // The click aimed at the second node, so the selection has to come back to the first;
    // otherwise the tree would point at one user while the controls show another.
    EXPECT_EQ(Dlg->TVModuli->currentItem(), Dlg->TVModuli->topLevelItem(0));
    EXPECT_EQ(Dlg->IdUtente, 3);
    EXPECT_EQ(Controllo<QLineEdit>("edHostSMTP")->text(), QStringLiteral("smtp.nuovo.it"));
    EXPECT_TRUE(Dlg->Tabella->Modificato());

    // Esc with the changes still there asks the same; Cancel keeps the dialog open.
    Ui.Rispondi(TRispostaUi::Annulla);
    QTest::keyClick(Dlg->TVModuli, Qt::Key_Escape);
    EXPECT_TRUE(Dlg->isVisible());
    // One question from the refused change of user plus one from Esc.
    EXPECT_EQ(Domande().size(), 2);

    // No: the other user, nothing saved.
    Ui.Rispondi(TRispostaUi::No);
    CliccaUtente(1);
    EXPECT_EQ(Dlg->IdUtente, 5);
    EXPECT_EQ(Dlg->lblOpzioni->text(), QStringLiteral(" Gialli"));
    EXPECT_EQ(Parametro(3, QStringLiteral("HostSMTP")), QStringLiteral("smtp.ditta.it"));
    EXPECT_FALSE(Dlg->Tabella->Modificato());

    // Back to the first with a change answered Yes: saved before leaving.
    Scrivi("edHostSMTP", QStringLiteral("smtp.gialli.it"));
    Ui.Rispondi(TRispostaUi::Si);
    CliccaUtente(0);
    // Gialli's parameters are incomplete: the check keeps the user where it is.
    EXPECT_EQ(Messaggi().value(0), QStringLiteral("Inserire Utente SMTP."));
    // Yes does not force the move: the save is refused by the check, so the user, the tree's
    // selection and the dialog stay on Gialli.
    EXPECT_EQ(Dlg->IdUtente, 5);
    EXPECT_EQ(Dlg->TVModuli->currentItem(), Dlg->TVModuli->topLevelItem(1));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigurazioneUtentiGUI, F10ControllaPrimaDiChiedereEPoiSalva)
{
    Scrivi("edIndirizzoEmail", QString());
    QTest::keyClick(Controllo("edIndirizzoEmail"), Qt::Key_F10);
    EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("Inserire indirizzo email di partenza.")});
    EXPECT_EQ(Ui.Messaggi.value(0).tipo, TTipoMessaggio::Informazione);
    // The check comes before the question, so an incomplete configuration gets its message and
    // nothing is asked. That is why no answer is queued for this first F10.
    EXPECT_TRUE(Domande().isEmpty());
    EXPECT_EQ(Parametro(3, QStringLiteral("IndirizzoEmail")), QStringLiteral("neri@ditta.it"));

    Scrivi("edIndirizzoEmail", QStringLiteral("neri@kp7.it"));
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(Controllo("edIndirizzoEmail"), Qt::Key_F10);
    EXPECT_EQ(Domande(), QStringList{QStringLiteral("Salvare le modifiche alla configurazione utente?")});
    EXPECT_EQ(Parametro(3, QStringLiteral("IndirizzoEmail")), QStringLiteral("neri@kp7.it"));
    EXPECT_FALSE(Dlg->Tabella->Modificato());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigurazioneUtentiGUI, IlColoreScelteVaInFlColoreAgendaComeIntero)
{
    QComboBox *cp = Dlg->cpColoreUtente;
    ASSERT_EQ(cp->currentData().toInt(), 0);  // black: the value 0 the user had
    // Focus is set directly because a mouse click would open the drop-down list; with the list
    // closed, Down moves straight to the next colour.
    cp->setFocus();
    QTest::keyClick(cp, Qt::Key_Down);
    // The value is read from the control instead of being written here, so the test holds whatever
    // colour comes second in the list.
    const int scelto = cp->currentData().toInt();
    EXPECT_NE(scelto, 0);
    EXPECT_EQ(Dlg->Tabella->FieldByName(QStringLiteral("FlColoreAgenda"))->AsInteger(), scelto);
    EXPECT_TRUE(Dlg->Tabella->Modificato());
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(cp, Qt::Key_F10);
    EXPECT_EQ(Parametro(3, QStringLiteral("FlColoreAgenda")), QString::number(scelto));

    // Loading another user's colour does not count as a change; a colour outside the list is kept.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Utenti SET Parametri = 'FlColoreAgenda=1193046' WHERE IdOperatore = 5;"));
    // The row was changed behind the dialog's back, so this also shows that a user's parameters
    // are read from the database when that user is selected.
    CliccaUtente(1);
    EXPECT_EQ(Dlg->IdUtente, 5);
    EXPECT_EQ(cp->currentData().toInt(), 1193046);
    EXPECT_FALSE(Dlg->Tabella->Modificato());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigurazioneUtentiGUI, DescrizioniDeiCodiciCercati)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_GruppiAgenti (IdGruppo, DsGruppo) VALUES ('NORD', 'Zona nord');"));
    // A definition of the parameters with two searched codes and a field named as the form's label.
    Ditta.Db.SetPathDizionario(PercorsoProva(ppProveCrm, "/dizionario_config/"));
    // The dialog opened by SetUp was built from the previous definition, so a new one is needed
    // for the changed dictionary path to show in the controls.
    ApriDialogo();
    auto *agente = Controllo<QLineEdit>("dsIdAgente");
    auto *gruppo = Controllo<QLineEdit>("dsIdGruppo");
    ASSERT_TRUE(agente && gruppo);
    EXPECT_EQ(agente->text(), QStringLiteral("Rossi"));
    EXPECT_GT(agente->width(), 1);
    EXPECT_TRUE(agente->isReadOnly());
    // The user's parameters have no IdGruppo, so its description box stays hidden, whereas
    // IdAgente is A1 and shows Rossi.
    EXPECT_FALSE(gruppo->isVisible());
    EXPECT_EQ(agente->x(), gruppo->x());
    EXPECT_EQ(Controllo<QLabel>("lblUtenti_01")->text(), QStringLiteral("Utenti:"));
    // This definition spells the field with a small p, and it is masked all the same.
    EXPECT_EQ(Controllo<QLineEdit>("edpasswordSMTP")->echoMode(), QLineEdit::Password);

    // Typed in lower case, the code still finds the NORD row. The description is checked after
    // Tab, when the field has been left.
    Scrivi("edIdGruppo", QStringLiteral("nord"));
    QTest::keyClick(Controllo("edIdGruppo"), Qt::Key_Tab);
    EXPECT_TRUE(gruppo->isVisible());
    EXPECT_EQ(gruppo->text(), QStringLiteral("Zona nord"));
    // A code with no row: an empty description in a box that keeps its room.
    Scrivi("edIdAgente", QStringLiteral("ZZ"));
    QTest::keyClick(Controllo("edIdAgente"), Qt::Key_Tab);
    EXPECT_EQ(agente->text(), QString());
    EXPECT_TRUE(agente->isVisible());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(ConfigurazioneUtentiGUI, ConIlModuloWebSenzaPasswordInizialeLaRigaCRMRestaSalvata)
{
    // The web login database is created where TDMIXCOMWEB looks for it for this company, with its
    // tables but no users, so the final count starts from zero.
    CreaDatabaseSQLite(TDMIXCOMWEB::FileLogonSQLite(Ditta.Db),
                       LeggiRisorsa(PercorsoProva(ppRisorse, "/crm/XCOM_Logon.sql")));
    Dlg->SetModuloWeb(true);
    EXPECT_EQ(Dlg->lblWeb->text(), QStringLiteral("Utenti abilitati al WEB"));
    Scrivi("edUserDescrSMTP", QStringLiteral("CRM Neri"));
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(Controllo("edUserDescrSMTP"), Qt::Key_F10);
    EXPECT_EQ(Parametro(3, QStringLiteral("UserDescrSMTP")), QStringLiteral("CRM Neri"));
    // A fatal check, because the next lines index the first message. The CRM row has been saved by
    // this point even though the web step reports an error.
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Errore);
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(QStringLiteral("Password iniziale degli utenti web non impostata")));
    // A separate connection under its own name reads the web database directly, to show that no
    // web user was added.
    TXDatabase web;
    web.SetDatabaseName(QStringLiteral("WebGUI"));
    web.SetTipoDataBase(tdbSQLite);
    web.Params().SetValues(QStringLiteral("Database"), TDMIXCOMWEB::FileLogonSQLite(Ditta.Db));
    web.Open();
    EXPECT_EQ(web.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM aspnet_Users")).toInt(), 0);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The dialog as the menu choice opens it: the class registered in its place, with the test's
// connections.
TXDatabase *gDittaScelta = nullptr;
TXDatabase *gLoginScelta = nullptr;

// A dialog created through its meta-object receives just an owner, so the test's connections reach
// it through the two globals, which must be set before the menu choice runs.
class Tfwlra0008fProva : public Tfwlra0008f {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor in the meta-object, which lets the dialog be created from
    // staticMetaObject alone.
    Q_INVOKABLE explicit Tfwlra0008fProva(QWidget *owner = nullptr) : Tfwlra0008f(owner)
    {
        SetDatabaseDitta(gDittaScelta);
        SetDatabaseLogon(gLoginScelta);
        SetModuloWeb(false);
    }
};

TEST_F(ConfigurazioneUtentiGUI, LaSceltaApreIlDialogoModaleConIControlliGiaDisposti)
{
    Dlg.reset();
    gDittaScelta = &Ditta.Db;
    gLoginScelta = &Login;
    RegistraClasseDialogo(QStringLiteral("Tfwlra0008f"), Tfwlra0008fProva::staticMetaObject);
    RegistraClassiCRM();
    // The menu's route finds the operation under the name it gives.
    EXPECT_FALSE(RotteNonRegistrate().contains(QStringLiteral("EseguiConfigurazioneUtenti")));
    const TOperazioneScelta scelta = OperazioneScelta(QStringLiteral("EseguiConfigurazioneUtenti"));
    ASSERT_TRUE(scelta);
    bool visto = false;
    int larghezzaHost = 0;
    // The menu choice runs the dialog modally and returns once it closes, so the steps are queued
    // beforehand and run inside the modal loop. If the active dialog is not the test's class,
    // visto stays false and the check after the loop fails.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<Tfwlra0008fProva *>(QApplication::activeModalWidget());
        if (!d)
            return;
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Configurazione Utenti"));
        EXPECT_EQ(d->IdUtente, 3);
        if (auto *e = d->findChild<QLineEdit *>(QStringLiteral("edHostSMTP")))
            larghezzaHost = e->width();
        // Nothing was changed, so Esc closes the dialog without a question and lets the menu
        // choice return.
        QTest::keyClick(d->TVModuli, Qt::Key_Escape);
    });
    scelta(nullptr, {});
    // The registry outlives this test, so the real class is put back under its name.
    RegistraClasseDialogo(QStringLiteral("Tfwlra0008f"), Tfwlra0008f::staticMetaObject);
    EXPECT_TRUE(visto);
    // Built before the first showing, the controls still got the scroll box's room.
    EXPECT_GT(larghezzaHost, 50);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

} // namespace

#include "test_configurazione_utenti.moc"

// The logged-in user's configuration saved: the sending settings follow at once, and a mass e-mail
// goes to the company's SMTP server without a restart.
TEST_F(ConfigurazioneUtentiGUI, LaConfigurazioneSalvataValeSubitoPerLInvio)
{
    // The server wants a login whose password differs from the one in the user's own parameters. A
    // message can therefore arrive just with the company's credentials, which is what ticking
    // FlSmtpBase should bring into use.
    TServerSmtpFinto::TConfigurazione c;
    c.Auth = true;
    c.Utente = QStringLiteral("crm");
    c.Password = QStringLiteral("segreta-ditta");
    TServerSmtpFinto smtp(c);
    TDMIXCOM crm;
    crm.SetDatabase(&Ditta.Db);
    TDMIXCOM_InviaDocs invio;
    invio.SetModuloCRM(&crm);
    const TUtenteCorrente salvato = UtenteCorrente();
    // User 3 is both the one logged in and the one being edited, so saving in the dialog concerns
    // the settings now in use.
    UtenteCorrente().Codice = 3;
    XCOM_Parametri().HostSMTP = QStringLiteral("127.0.0.1");
    XCOM_Parametri().PortaSMTP = smtp.Porta();
    XCOM_Parametri().UserIdSMTP = QStringLiteral("crm");
    XCOM_Parametri().PasswordSMTP = QStringLiteral("segreta-ditta");
    XCOM_Parametri().IndirizzoEmail = QStringLiteral("crm@ditta.it");
    // As the login loaded them: the user's own server, mass e-mail not set.
    invio.CaricaFaxEmailConf(3, false);
    EXPECT_EQ(EmailFaxConf().HostSMTP, QStringLiteral("smtp.ditta.it"));

    // "Usa SMTP dei parametri" ticked; "Invio e-mail massive": SMTP.
    auto *base = Controllo<QCheckBox>("chFlSmtpBase");
    ASSERT_TRUE(base);
    // A check box reacts on its box and label, not on the empty room to their right, so the click
    // lands near the left edge instead of at the centre.
    QTest::mouseClick(base, Qt::LeftButton, {}, QPoint(8, base->height() / 2));
    auto *massive = Controllo<QComboBox>("cbFlTipoMailMassiva");
    ASSERT_TRUE(massive);
    massive->setFocus();
    // Moves down until SMTP is shown, three steps at most, so a list without that entry ends in
    // the failed check below and not in an endless loop.
    for (int i = 0; i < 3 && massive->currentText() != QLatin1String("SMTP"); ++i)
        QTest::keyClick(massive, Qt::Key_Down);
    ASSERT_EQ(massive->currentText(), QStringLiteral("SMTP"));
    QTest::keyClick(massive, Qt::Key_Tab);
    EXPECT_EQ(Dlg->Tabella->FieldByName(QStringLiteral("FlSmtpBase"))->AsInteger(), 1);
    EXPECT_EQ(Dlg->Tabella->FieldByName(QStringLiteral("FlTipoMailMassiva"))->AsInteger(), 1);
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(Controllo("edIndirizzoEmail"), Qt::Key_F10);
    EXPECT_EQ(Parametro(3, QStringLiteral("FlSmtpBase")), QStringLiteral("1"));
    // Nothing reloads the settings between F10 and this line, so the change from smtp.ditta.it to
    // the company's host comes from the save itself.
    EXPECT_EQ(EmailFaxConf().HostSMTP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(EmailFaxConf().FlTipoMailMassiva, 1);

    // A recipient list of one constant row, with no table behind it. The sending data keeps its
    // address, so the query must stay alive until the e-mail has gone.
    TXQuery lista;
    lista.UsaDizionario = false;
    lista.SetDatabase(&Ditta.Db);
    lista.SetSQL(QStringLiteral("SELECT 'cliente@rossi.it' AS Email"));
    lista.Open();
    TEmailFaxInfo info;
    invio.CreateEmailFaxInfo(info);
    info.FlTipoInvio = 1;
    info.IdOperatore = 3;
    info.TLis = &lista;
    info.Oggetto = QStringLiteral("Offerta");
    info.Corpo = QStringLiteral("Prezzi nuovi");
    info.A = QStringLiteral("cliente@rossi.it");
    // Confirms that the saved choice leads to SMTP before anything is sent, so a wrong route is
    // not mistaken for a sending failure.
    ASSERT_EQ(ScegliMittente(info.FlTipoInvio, EmailFaxConf()), TMittenteEmail::SMTP);
    EXPECT_TRUE(invio.InviaEmailSMTP(info));
    invio.DestroyEmailFaxInfo(info);
    const QList<TServerSmtpFinto::TMessaggio> arrivati = smtp.Messaggi();
    ASSERT_EQ(arrivati.size(), 1);
    EXPECT_EQ(arrivati[0].Utente, QStringLiteral("crm"));
    EXPECT_EQ(arrivati[0].Destinatari.value(0), QByteArray("cliente@rossi.it"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join(QLatin1Char('|')).toStdString();
    UtenteCorrente() = salvato;
    // These settings are shared by the whole process and still point at this test's server, which
    // ends with the test.
    XCOM_Parametri() = TXCOM_Parametri();
    EmailFaxConf() = TEmailFaxConf();
}
