/*
 * Exercises two services against temporary SQLite companies: one opens a navigation form for a
 * search and a code, the other writes access events to LogAccessi. Navigation works as a registry:
 * a form is registered under its search name, frames are then attached to it, and opening a code
 * builds the form with the frames whose module the user's rows in Accessi allow. Both services
 * depend on the global current user, which the Diritti fixture sets and puts back. Most navigation
 * tests use a service of their own; the last two go through the shared one, whose registrations
 * outlive the test.
 */
#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/log_accessi.h"
#include "ui/forms/navigazione_form.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The service receives only the meta object of this class, and QMetaObject can create an instance
// only through a constructor marked Q_INVOKABLE.
class TFNavProva : public TXNavigationForm {
    Q_OBJECT
public:
    Q_INVOKABLE TFNavProva(QWidget *owner, const QString &id) : TXNavigationForm(owner, id) {}
    // Frames are placed straight on the form, with no inner panel.
    QWidget *GetFrameContainer() override { return this; }
};

// Three frame classes that differ only in name, so a test can tell from the names which frames
// were built and in what order.
class TFrNavA : public TXNavigationFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrNavA(QWidget *owner = nullptr) : TXNavigationFrame(owner) {}
};
class TFrNavB : public TXNavigationFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrNavB(QWidget *owner = nullptr) : TXNavigationFrame(owner) {}
};
class TFrNavC : public TXNavigationFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrNavC(QWidget *owner = nullptr) : TXNavigationFrame(owner) {}
};

// A company with the given rights rows, the current user set for the test and put back after.
class Diritti {
    // Declared before Db, so it is destroyed after it: the folder with the database file goes only
    // once the connection object is gone.
    QTemporaryDir FDir;
    // Read in the initialiser list, before the body changes the user. Fixtures nested in one test
    // are destroyed in reverse order, so the outermost one restores the original user.
    int FUtentePrima;

public:
    explicit Diritti(const QString &righe, int utente) : FUtentePrima(UtenteCorrente().Codice)
    {
        // The text holds SQL statements run on the new company, not only inserts: one test uses it
        // to drop a table.
        const QString file = CreaAziendaDiProva(FDir, righe);
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        // Rights and log rows both take the user from this global.
        UtenteCorrente().Codice = utente;
    }
    ~Diritti() { UtenteCorrente().Codice = FUtentePrima; }
    TXDatabase Db;
};

// The search name is the key under which the form is found. IsValidId refuses an empty code and
// "NO", which gives the tests a code that must open nothing.
TXNavigationFormClass FormProva(const QString &ricerca)
{
    TXNavigationFormClass c;
    c.Classe = &TFNavProva::staticMetaObject;
    c.Ricerca = ricerca;
    c.IsValidId = [](const QString &id) { return !id.isEmpty() && id != QStringLiteral("NO"); };
    return c;
}

// The module decides whether the user may see the frame; the group, order and name are there for
// sorting.
TXNavigationFrameClass FrameProva(const QMetaObject &m, const QString &gruppo, int ordine, const QString &nome,
                                  const QString &modulo = QStringLiteral("BBAS"))
{
    TXNavigationFrameClass c;
    c.Classe = &m;
    c.Gruppo = gruppo;
    c.Ordinamento = ordine;
    c.Nome = nome;
    c.Modulo = modulo;
    return c;
}

// Returns the class names in the order of the form's frames and checks on the way that each frame
// belongs to the form, is hidden and is not yet initialised: opening a form builds its frames
// without starting them. It uses EXPECT because the ASSERT macros return without a value and would
// not compile in a function that returns a list.
QStringList ClassiFrame(const TXNavigationForm *f)
{
    QStringList l;
    for (const TXNavigationFrame *fr : f->Frames()) {
        l << QString::fromLatin1(fr->metaObject()->className());
        EXPECT_EQ(fr->Form(), f);
        EXPECT_FALSE(fr->Initialized());
        EXPECT_TRUE(fr->isHidden());
    }
    return l;
}

}  // namespace

// The first row returned decides, so the ORDER BY carries the precedence: descending user puts the
// user's own rows ahead of those of user 0, and descending program puts a named module before "*"
// and "*" before the empty one. For user 0 the two user conditions collapse into one.
TEST(Navigazione, RightStatementsAreExact)
{
    EXPECT_EQ(TXNavigationActive::SQLDiritto(7),
              QStringLiteral("SELECT TipoAccesso FROM Accessi WHERE (IdUtente = 7 OR IdUtente = 0) AND (Programma = "
                             "'BNAV' OR Programma = '*' OR Programma = '') ORDER BY IdUtente DESC, Programma DESC"));
    EXPECT_EQ(TXNavigation::SQLDisponibile(7, QStringLiteral("bbas")),
              QStringLiteral("SELECT TipoAccesso FROM Accessi WHERE (IdUtente = 7 OR IdUtente = 0) AND (Programma = "
                             "N'' OR Programma = N'*' OR Programma = N'BBAS') ORDER BY IdUtente DESC, Programma DESC"));
    // The module is upper-cased and its quote doubled, so x'y stays inside the literal as X''Y.
    EXPECT_EQ(TXNavigation::SQLDisponibile(0, QStringLiteral("x'y")),
              QStringLiteral("SELECT TipoAccesso FROM Accessi WHERE (IdUtente = 0) AND (Programma = N'' OR Programma = "
                             "N'*' OR Programma = N'X''Y') ORDER BY IdUtente DESC, Programma DESC"));
    // The search name is the part after the bar, or the whole text when there is no bar.
    EXPECT_EQ(TXNavigation::NomeRicerca(QStringLiteral("clienti.ric|Clienti")), QStringLiteral("Clienti"));
    EXPECT_EQ(TXNavigation::NomeRicerca(QStringLiteral("Clienti")), QStringLiteral("Clienti"));
}

// In these rows access types 0 and 2 allow navigation, 3 and 4 deny it. In the first case user 3
// finds his own BNAV row with 3 and is refused; user 4 has no row, falls back to the "*" of user 0
// and is allowed. The rows are not combined: a general permission never repairs a personal denial.
TEST(Navigazione, UsersOwnRowBeatsTheGeneralOne)
{
    struct Caso {
        const char *righe;
        int utente;
        bool attiva;
    } casi[] = {
        // The user's own row for BNAV denies although user 0 allows everything.
        {"INSERT INTO Accessi VALUES (0, '*', 0, 0); INSERT INTO Accessi VALUES (3, 'BNAV', 3, 0);", 3, false},
        {"INSERT INTO Accessi VALUES (0, '*', 0, 0); INSERT INTO Accessi VALUES (3, 'BNAV', 3, 0);", 4, true},
        // Within a user, BNAV beats "*".
        {"INSERT INTO Accessi VALUES (3, '*', 3, 0); INSERT INTO Accessi VALUES (3, 'BNAV', 2, 0);", 3, true},
        {"INSERT INTO Accessi VALUES (3, '', 0, 0); INSERT INTO Accessi VALUES (3, '*', 4, 0);", 3, false},
        // No row: no right.
        {"INSERT INTO Accessi VALUES (5, 'BNAV', 0, 0);", 3, false},
    };
    for (const Caso &c : casi) {
        // Company and service are both new for each case, because a service keeps the right it has
        // read for a user.
        Diritti d(QString::fromLatin1(c.righe), c.utente);
        TXNavigation nav;
        nav.RegisterDatabase(&d.Db);
        nav.RegisterForm(FormProva(QStringLiteral("Clienti")));
        nav.RegisterFrame(FormProva(QStringLiteral("Clienti")),
                          FrameProva(TFrNavA::staticMetaObject, QString(), 0, QString()));
        // The descriptor's file part is ignored and the name is matched without regard to case.
        EXPECT_EQ(nav.IsActiveNavigation(QStringLiteral("clienti.ric|CLIENTI")), c.attiva) << c.righe << c.utente;
        // No form for the search, or a control without a search kind: never.
        EXPECT_FALSE(nav.IsActiveNavigation(QStringLiteral("Fornitori")));
        TRicerca r;
        r.Descrittore = QStringLiteral("Clienti");
        // A valid descriptor is not enough: the control must also declare its kind of search.
        EXPECT_FALSE(nav.IsActiveNavigation(r));
        r.Tipo = trLookUp;
        EXPECT_EQ(nav.IsActiveNavigation(r), c.attiva);
    }
}

// The right is cached for the user it was read for. Changing the table while user 1 is current
// goes unnoticed; switching to user 2 forces a new read, which finds type 3 and refuses. Changed
// rights therefore reach a running program only when the user changes.
TEST(Navigazione, RightIsReadAgainOnlyForAnotherUser)
{
    Diritti d(QStringLiteral("INSERT INTO Accessi VALUES (0, '*', 0, 0);"), 1);
    TXNavigation nav;
    nav.RegisterDatabase(&d.Db);
    EXPECT_TRUE(nav.NavigationActive().Check());
    d.Db.ExecuteDirect(QStringLiteral("UPDATE Accessi SET TipoAccesso = 3"));
    EXPECT_TRUE(nav.NavigationActive().Check());
    UtenteCorrente().Codice = 2;
    EXPECT_FALSE(nav.NavigationActive().Check());
}

// The steps build on each other: a frame needs its form first, a search takes one form, a form
// takes a frame class once, and removing a frame twice is an error. No database is needed to
// register.
TEST(Navigazione, RegistrationErrors)
{
    TXNavigation nav;
    const TXNavigationFormClass form = FormProva(QStringLiteral("Clienti"));
    const TXNavigationFrameClass a = FrameProva(TFrNavA::staticMetaObject, QString(), 0, QString());
    // Returns the message of a registration error, or an empty string if nothing was raised, which
    // then fails the comparison. Any other exception passes through and fails the test.
    auto messaggio = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const EXNavigationRegisterException &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(messaggio([&] { nav.RegisterFrame(form, a); }),
              QStringLiteral("Nessuna form di navigazione è stata registrata per la ricerca 'Clienti' (Classe: "
                             "TFNavProva)."));
    nav.RegisterForm(form);
    // Refused although the case differs from the registered name; the message repeats the name as
    // the caller wrote it.
    EXPECT_EQ(messaggio([&] { nav.RegisterForm(FormProva(QStringLiteral("clienti"))); }),
              QStringLiteral("Una form di navigazione è già stata registrata per la ricerca 'clienti' (Classe: "
                             "TFNavProva)."));
    nav.RegisterFrame(form, a);
    EXPECT_EQ(messaggio([&] { nav.RegisterFrame(form, a); }),
              QStringLiteral("Il frame di navigazione TFrNavA è già stato registrato."));
    nav.UnregisterFrame(form, a);
    EXPECT_EQ(messaggio([&] { nav.UnregisterFrame(form, a); }),
              QStringLiteral("Il frame di navigazione TFrNavA non è stato registrato."));
}

TEST(Navigazione, NavigateReusesTheFormOfACodeAndShowsTheFramesTheUserMaySee)
{
    // Module BVEN is denied to the user: its frame is left out.
    Diritti d(QStringLiteral("INSERT INTO Accessi VALUES (0, '*', 0, 0); INSERT INTO Accessi VALUES (9, 'BVEN', 3, 0);"),
              9);
    TXNavigation nav;
    nav.RegisterDatabase(&d.Db);
    const TXNavigationFormClass form = FormProva(QStringLiteral("Clienti"));
    nav.RegisterForm(form);
    // Registered first but with order 2, so it must come after the next frame, which has order 1:
    // the form sorts its frames instead of keeping the order of registration.
    nav.RegisterFrame(form, FrameProva(TFrNavA::staticMetaObject, QStringLiteral("b"), 2, QStringLiteral("z")));
    nav.RegisterFrame(form, FrameProva(TFrNavB::staticMetaObject, QStringLiteral("B"), 1, QStringLiteral("y")));
    // The module is given in lower case while the denying row says BVEN; it must still match.
    nav.RegisterFrame(form, FrameProva(TFrNavC::staticMetaObject, QStringLiteral("A"), 9, QStringLiteral("x"),
                                       QStringLiteral("bven")));

    nav.Navigate(QStringLiteral("clienti.ric|Clienti"), QStringLiteral("C001"));
    ASSERT_EQ(nav.ActiveForms().size(), 1);
    // ActiveForms gives plain pointers, so the test takes over deletion. Being declared after the
    // service and the company, the form is destroyed before them.
    std::unique_ptr<TXNavigationForm> primo(nav.ActiveForms().first());
    EXPECT_EQ(primo->Id(), QStringLiteral("C001"));
    EXPECT_EQ(ClassiFrame(primo.get()), (QStringList{QStringLiteral("TFrNavB"), QStringLiteral("TFrNavA")}));

    // The same code (any case) brings the open form forward; another code opens a second one.
    primo->showMinimized();
    // The form already open for C001 is restored from its minimised state and nothing is created.
    nav.Navigate(QStringLiteral("Clienti"), QStringLiteral("c001"));
    EXPECT_EQ(nav.ActiveForms().size(), 1);
    EXPECT_FALSE(primo->isMinimized());
    nav.Navigate(QStringLiteral("Clienti"), QStringLiteral("C002"));
    ASSERT_EQ(nav.ActiveForms().size(), 2);
    std::unique_ptr<TXNavigationForm> secondo(nav.ActiveForms().at(1));
    EXPECT_EQ(secondo->Id(), QStringLiteral("C002"));

    // A code the form refuses and a search without form open nothing.
    nav.Navigate(QStringLiteral("Clienti"), QStringLiteral("NO"));
    nav.Navigate(QStringLiteral("Fornitori"), QStringLiteral("F1"));
    EXPECT_EQ(nav.ActiveForms().size(), 2);

    // A closed form leaves the open ones.
    secondo.reset();
    // Deleting the form is enough to take it off the list, with no call to the service. A pointer
    // left behind would be dereferenced by the next search for an open code.
    EXPECT_EQ(nav.ActiveForms().size(), 1);
}

TEST(Navigazione, ControlsHookAsksTheService)
{
    InstallaNavigazione();
    // The controls reach navigation through function pointers that InstallaNavigazione fills in,
    // so the test stops here if this one is null.
    ASSERT_TRUE(ProcIsActiveNavigation);
    TRicerca r;
    r.Tipo = trPosizione;
    r.Descrittore = QStringLiteral("nazioni.ric|NessunaFormRegistrata");
    // Nothing registered in the product: no navigation, and a jump does nothing.
    EXPECT_FALSE(IsActiveNavigation(r));
    // An opened form would be a top-level widget, so an equal count before and after shows that
    // none was created.
    const int prima = int(QApplication::topLevelWidgets().size());
    ProcNavigate(r.Descrittore, QStringLiteral("IT"));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), prima);
}

TEST(Navigazione, CtrlDInACodedEditOpensTheFormOfItsCode)
{
    // User 41 appears in no other test here, so the shared service cannot answer with a right it
    // cached earlier and has to read this company.
    Diritti d(QStringLiteral("INSERT INTO Accessi VALUES (0, '*', 0, 0);"), 41);
    InstallaNavigazione();
    Navigazione().RegisterDatabase(&d.Db);
    // A search name of this test alone: the service lives for the whole run.
    const TXNavigationFormClass form = FormProva(QStringLiteral("ProvaCtrlD"));
    Navigazione().RegisterForm(form);
    Navigazione().RegisterFrame(form, FrameProva(TFrNavA::staticMetaObject, QString(), 0, QString()));

    QWidget finestra;
    auto *edit = new TKEdit(&finestra);
    // Both the kind and the descriptor are needed: without a kind the control offers no
    // navigation.
    edit->Ricerca()->Tipo = trPosizione;
    edit->Ricerca()->Descrittore = QStringLiteral("prova.ric|ProvaCtrlD");
    edit->setText(QStringLiteral("K7"));
    finestra.show();
    edit->setFocus();
    // The shared service may already hold open forms, so the test counts from the present number.
    const int prima = int(Navigazione().ActiveForms().size());
    // The edit passes its descriptor and its text to the service, so the new form must carry the
    // code K7.
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    const QList<TXNavigationForm *> aperte = Navigazione().ActiveForms();
    ASSERT_EQ(int(aperte.size()), prima + 1);
    std::unique_ptr<TXNavigationForm> aperta(aperte.last());
    EXPECT_EQ(aperta->Id(), QStringLiteral("K7"));
    EXPECT_EQ(aperta->Frames().size(), 1);
    // The shared service outlives d, whose connection is destroyed at the end of this test; the
    // pointer has to be withdrawn first.
    Navigazione().RegisterDatabase(nullptr);
}

// ---------------------------------------------------------------- access log

TEST(LogAccessi, WritesOneRowWithBoundValues)
{
    // No rights rows are needed, as the log does not ask for them; the user number must turn up in
    // the rows written.
    Diritti d(QString(), 12);
    TXAccessLogManager log;
    // Not initialised: accepted, nothing written.
    log.LogAccess(altFormOpen, QStringLiteral("TFNazioni"), QStringLiteral("BBAS0001"), QStringLiteral("Nazioni"));
    EXPECT_EQ(d.Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM LogAccessi")).toInt(), 0);

    log.Initialize(&d.Db);
    // Outside text is bound, never spliced.
    const QString ostile = QStringLiteral("x'); DELETE FROM Accessi; --");
    // If this text were pasted into the statement, its quote would end the literal. Reading it
    // back unchanged from Titolo below proves that it was bound as a value.
    log.LogAccess(altFormOpen, QStringLiteral("TFNazioni"), QStringLiteral("BBAS0001"), ostile);
    log.LogAccess(altFormClose, QStringLiteral("TFNazioni"), QStringLiteral("BBAS0001"), QStringLiteral("Nazioni"));
    log.LogAccess(altLogon, QString(), QString(), QString());
    log.LogAccess(altLogOff, QString(), QString(), QString());
    // The column order is fixed here because the checks below read by position: 3 is the
    // operation, 4 the form, 6 the form's code.
    QSqlQuery q = d.Db.Esegui(QStringLiteral(
        "SELECT IdUtente, Computer, NTUser, Operazione, Form, Titolo, DettagliForm, DataLog FROM LogAccessi"));
    QStringList operazioni;
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 12);
    // Computer and user name are not passed to LogAccess; the log takes them itself from
    // CartelleSpeciali.
    EXPECT_EQ(q.value(1).toString(), CartelleSpeciali().NomeComputer());
    EXPECT_EQ(q.value(2).toString(), CartelleSpeciali().NomeUtente());
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("TFNazioni"));
    EXPECT_EQ(q.value(5).toString(), ostile);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("BBAS0001"));
    EXPECT_FALSE(q.value(7).toString().isEmpty());
    // The first row is already loaded by the next() above, so the body runs before advancing; a
    // plain while loop would lose "Form access".
    do
        operazioni << q.value(3).toString();
    while (q.next());
    EXPECT_EQ(operazioni, (QStringList{QStringLiteral("Form access"), QStringLiteral("Form close"),
                                       QStringLiteral("Logon"), QStringLiteral("Logout")}));
}

// The log keeps its connection between events, but follows the company: the company connection
// moved to another file, or ended, gets the log a connection of its own.
TEST(LogAccessi, KeepsItsConnectionWhileTheCompanyIsTheSame)
{
    Diritti d(QString(), 3);
    // A second company in its own folder and file, with the same user, so that only the connection
    // differs.
    Diritti altra(QString(), 3);
    const auto conta = [](TXDatabase &db) {
        return db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM LogAccessi")).toInt();
    };
    TXAccessLogManager log;
    log.Initialize(&d.Db);
    log.LogAccess(altFormOpen, QStringLiteral("A"), QString(), QString());
    log.LogAccess(altFormOpen, QStringLiteral("B"), QString(), QString());
    // Counted through the company's connection, so the rows must be visible outside the log's own
    // one.
    EXPECT_EQ(conta(d.Db), 2);

    // The same connection object, opened on another company.
    const QString file = d.Db.Params().Values(QStringLiteral("Database"));
    // Close, change the file and reopen, all on the same object. Its address does not change, so
    // the log must notice the new database and not just a new pointer; otherwise "C" would land in
    // the old company.
    d.Db.Close();
    d.Db.Params().SetValues(QStringLiteral("Database"), altra.Db.Params().Values(QStringLiteral("Database")));
    d.Db.Open();
    log.LogAccess(altFormOpen, QStringLiteral("C"), QString(), QString());
    EXPECT_EQ(altra.Db.ValoreSQL(QStringLiteral("SELECT Form FROM LogAccessi")).toString(), QStringLiteral("C"));
    EXPECT_EQ(conta(altra.Db), 1);

    // The company connection ended with the log's still open: the next company is written to.
    {
        // Lives only inside this block: at its end the company connection is gone while the log is
        // still initialised with it. The log must be given a living connection before its next
        // event.
        Diritti nuova(QString(), 3);
        log.Initialize(&nuova.Db);
        log.LogAccess(altFormOpen, QStringLiteral("D"), QString(), QString());
        EXPECT_EQ(conta(nuova.Db), 1);
    }
    d.Db.Close();
    d.Db.Params().SetValues(QStringLiteral("Database"), file);
    d.Db.Open();
    log.Initialize(&d.Db);
    log.LogAccess(altFormOpen, QStringLiteral("E"), QString(), QString());
    // "A", "B" and "E" make three; "C" went to altra and "D" to nuova, so no event was written
    // twice or to the wrong company.
    EXPECT_EQ(conta(d.Db), 3);
}

// Logging must not stop the user's work, so a failed write is swallowed. Mistakes by the caller
// are different: an unknown event type and a null connection are raised.
TEST(LogAccessi, FailuresStayInsideTheLogButAMissingConnectionRaises)
{
    Diritti d(QStringLiteral("DROP TABLE LogAccessi;"), 1);
    TXAccessLogManager log;
    log.Initialize(&d.Db);
    // The table is missing: the write fails quietly.
    EXPECT_NO_THROW(log.LogAccess(altFormOpen, QStringLiteral("F"), QString(), QString()));
    try {
        // A value outside the known types. It raises even though the table is missing, so this
        // error is not swallowed like that of the write.
        log.LogAccess(TXAccessLogType(9), QStringLiteral("F"), QString(), QString());
        ADD_FAILURE() << "no error";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tipo log non riconosciuto!"));
    }
    // Initialising with null is not the same as never initialising: a log never initialised
    // accepts events silently, this one raises.
    log.Initialize(nullptr);
    try {
        log.LogAccess(altFormOpen, QStringLiteral("F"), QString(), QString());
        ADD_FAILURE() << "no error";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("LogAccess: SQLConnection non definita"));
    }
}

#include "test_navigazione_form.moc"
