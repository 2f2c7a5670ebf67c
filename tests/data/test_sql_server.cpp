// The SQL Server path through the real FreeTDS driver and Qt's ODBC driver, against the TDS
// stand-in of tests/support.

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "server_tds_finto.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
using TS = TServerTDSFinto;

// Each test gets its own server and a connection pointed at it but not yet opened, so parameters
// and scripted answers can still be added before Open. The server is declared before the database
// on purpose: members are destroyed in reverse order, so the connection goes away while its peer
// still exists.
struct SQLServerFinto : ::testing::Test {
    TServerTDSFinto server;
    TXDatabase db;

    void SetUp() override { Configura(db); }

    // Only writes parameters and never connects. The database is an argument so that tests which
    // open several connections can reuse it, then override single values with SetValues before
    // Open. The port is asked of the running server.
    void Configura(TXDatabase &d, const QString &password = QStringLiteral("segreta")) const
    {
        d.SetTipoDataBase(tdbSQLServer);
        d.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        d.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
        d.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
        d.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
        d.Params().SetValues(QStringLiteral("Password"), password);
    }

    // The batches of this connection from the session label on: what the client's own code sent.
    QStringList TestiDelClient() const
    {
        QStringList t = server.Testi();
        // If the label was never sent the list empties out completely, so a test that wants
        // first() must check for an empty list before it.
        while (!t.isEmpty() && !t.first().startsWith(QLatin1String("DECLARE @Valore")))
            t.removeFirst();
        return t;
    }

    // The "host,port" form, with a comma, in which the error messages name the server. It has to
    // follow the HostName and Port written by Configura.
    QString Server() const { return QStringLiteral("127.0.0.1,") + QString::number(server.Porta()); }
};

// Gives back the text of the EXError thrown by the call, or an empty string if nothing was thrown,
// so that a check on the start of the message also fails when the call unexpectedly succeeds. An
// exception of another type is not caught here and fails the test.
QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}
}  // namespace

// --- login

TEST_F(SQLServerFinto, IlServerRiceveICredenzialiComeConfigurate)
{
    // The three generated passwords cover the printable ASCII characters (95), U+00A0 to U+00FF
    // (96) and the control characters 0x01 to 0x1F plus 0x7F (32). All stay under the 128
    // characters accepted for a value. The null character is left out because it is refused, as
    // the next test shows.
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii += QChar(c);
    QString latino;
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        latino += QChar(c);
    QString controlli;
    for (char16_t c = 0x01; c < 0x20; ++c)
        controlli += QChar(c);
    controlli += QChar(0x7F);
    const QString casi[] = {
        QStringLiteral("p;w}d{=x"), QStringLiteral("{abc}"), QStringLiteral("}"), QStringLiteral("{"),
        QStringLiteral("a}}b{{c"), QStringLiteral(" spazi ai lati "), QStringLiteral("a=b;c=d"),
        QStringLiteral(";;"), QStringLiteral("x}"), QStringLiteral("{;}"),
        QStringLiteral("perché àèìòù €ß ŒŠ ✓"), QStringLiteral("chiave 🔑 𝄞"), ascii, latino, controlli, QString(),
    };
    for (const QString &password : casi) {
        TXDatabase d;
        Configura(d, password);
        // The first characters of the password are added to the user name, so the awkward ones
        // travel in two fields at once: "p;w}d{=x" gives the user "ut;en}tep;w". The fixed part
        // already holds a semicolon and a closing brace, though never side by side in that order,
        // which would be refused.
        d.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("ut;en}te") + password.left(3));
        d.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Società {2}"));
        // One server serves all the cases. With its log cleared, the single login expected below
        // can only be this case's, and a second attempt by the client would show up as a wrong
        // count.
        server.AzzeraRegistro();
        try {
            d.Open();
        } catch (const EXError &e) {
            // A refused login is recorded as a failure and the loop goes on, so one bad password
            // does not hide the outcome of those after it.
            ADD_FAILURE() << qPrintable(password) << ": " << qPrintable(e.Message());
            continue;
        }
        ASSERT_EQ(server.Login().size(), 1) << qPrintable(password);
        const TS::TLogin l = server.Login().first();
        EXPECT_EQ(l.Password, password);
        EXPECT_EQ(l.Utente, QStringLiteral("ut;en}te") + password.left(3));
        EXPECT_EQ(l.Database, QStringLiteral("Società {2}"));
        EXPECT_EQ(l.Server, QStringLiteral("127.0.0.1"));
        // No TDSVersion was set for this connection, so this is the default protocol: the same
        // code that the version test below pairs with "7.4".
        EXPECT_EQ(l.VersioneTDS, 0x74000004u);
    }
}

// The counterpart of the test above: these values must be stopped by the client itself. Each row
// gives the parameter, its value and a fragment of the reason that the message must contain. A
// closing brace alone is accepted, as "x}" shows above; what is refused is the brace followed by a
// semicolon or by a driver keyword, with or without a blank between. The 129 characters are one
// more than the limit.
TEST_F(SQLServerFinto, ValoriCheIlDriverNonSaPortareRifiutatiPrimaDiConnettersi)
{
    const struct {
        const char *parametro;
        QString valore;
        const char *motivo;
    } casi[] = {
        {"Password", QStringLiteral("a};b"), "\"};\""},
        {"Password", QStringLiteral("x}SAVEFILE=/tmp/kp7;"), "SAVEFILE"},
        {"Password", QStringLiteral("x} DRIVER=/tmp/altro.so;y"), "DRIVER"},
        {"User_Name", QStringLiteral("u;x}DMConnAttr=1"), "DMConnAttr"},
        {"Password", QString(129, QLatin1Char('p')), "128"},
        {"DataBase", QStringLiteral("Ditta") + QChar(0) + QStringLiteral("01"), "nullo"},
    };
    for (const auto &c : casi) {
        TXDatabase d;
        // The connection's name is set because the message is expected to open with it, as
        // "Rifiuti: ".
        d.SetDatabaseName(QStringLiteral("Rifiuti"));
        Configura(d);
        d.Params().SetValues(QLatin1String(c.parametro), c.valore);
        const QString m = Messaggio([&] { d.Open(); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Rifiuti: Il valore del parametro di connessione '") +
                                 QLatin1String(c.parametro) + QStringLiteral("' non può essere passato")))
            << qPrintable(m);
        EXPECT_TRUE(m.contains(QLatin1String(c.motivo))) << qPrintable(m);
        // The value may be a password, so the message can quote the part that caused the refusal
        // but not the whole: for "a};b" it holds "};" and must not hold "a};b".
        EXPECT_FALSE(m.contains(c.valore)) << "il valore non si mostra";
        EXPECT_FALSE(d.Connected());
    }
    // A driver name that would close its braces early is refused as well.
    TXDatabase d;
    Configura(d);
    // The rule for the driver name is stricter than for the values: its message rules out braces
    // and control characters altogether, not just certain sequences. The name is also quoted in
    // full, unlike the parameter values above.
    d.Params().SetValues(QStringLiteral("ODBCDriver"), QStringLiteral("FreeTDS};SERVER=evil;X={"));
    EXPECT_EQ(Messaggio([&] { d.Open(); }),
              QStringLiteral("Il nome del driver ODBC 'FreeTDS};SERVER=evil;X={' non è valido: non può contenere "
                             "parentesi graffe né caratteri di controllo."));
    // The server lives for the whole test, so this one count covers every case above: none of them
    // got as far as opening a connection.
    EXPECT_EQ(server.ConnessioniAccettate(), 0);
}

TEST_F(SQLServerFinto, LoginRifiutatoDalServer)
{
    server.RifiutaLogin(QStringLiteral("Login failed for user 'utente'."));
    db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    const QString m = Messaggio([&] { db.Open(); });
    // The first line is the client's own, with database, server and phase; the server's text
    // follows after the line break. The database named is the DataBase parameter, 'Ditta01', and
    // not the connection name 'GlobalDatabase' set above.
    EXPECT_TRUE(m.startsWith(QStringLiteral("Errore del database 'Ditta01' sul server '") + Server() +
                             QStringLiteral("' durante la connessione.\n")))
        << qPrintable(m);
    EXPECT_TRUE(m.contains(QStringLiteral("Login failed for user 'utente'."))) << qPrintable(m);
    EXPECT_FALSE(db.Connected());
}

TEST_F(SQLServerFinto, OgniVersioneDelProtocolloConfigurata)
{
    // Scripted once and used by all four connections: an answer is chosen by a fragment of the
    // query's text, and clearing the log inside the loop must leave it in place. The accented text
    // and the negative decimal check that both types are decoded under each protocol version.
    server.Risultato(QStringLiteral("FROM Versione"),
                     {{{QStringLiteral("Testo"), TS::tcTesto}, {QStringLiteral("Importo"), TS::tcDecimale, 50, 28, 4}},
                      {{QStringLiteral("àè"), QStringLiteral("-123456789012.3456")}}});
    const std::pair<const char *, quint32> versioni[] = {
        {"7.1", 0x71000001u}, {"7.2", 0x72090002u}, {"7.3", 0x730B0003u}, {"7.4", 0x74000004u}};
    for (const auto &[versione, codice] : versioni) {
        TXDatabase d;
        Configura(d);
        d.Params().SetValues(QStringLiteral("TDSVersion"), QLatin1String(versione));
        server.AzzeraRegistro();
        d.Open();
        ASSERT_EQ(server.Login().size(), 1);
        EXPECT_EQ(server.Login().first().VersioneTDS, codice) << versione;
        {
            // The inner block destroys the query before the transaction below begins, so no result
            // set is still open on the connection at that point.
            QSqlQuery q = d.Esegui(QStringLiteral("SELECT Testo, Importo FROM Versione"));
            ASSERT_TRUE(q.next()) << versione;
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("àè")) << versione;
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), -123456789012.3456) << versione;
        }
        // There is nothing to compare here: an exception from either call fails the test for that
        // protocol version.
        d.StartTransaction();
        d.Commit();
    }
}

// --- what the client sends at connect

TEST_F(SQLServerFinto, ParametriForzatiEComandiDiSessioneInOrdine)
{
    db.Params().SetValues(QStringLiteral("FetchAll"), QStringLiteral("False"));
    server.Risultato(QStringLiteral("FROM ElencoView"),
                     {{{QStringLiteral("Tabella")}, {QStringLiteral("NomeDB")}}, {}});
    TS::TRisultato viste{{{QStringLiteral("Tabella"), TS::tcTesto}, {QStringLiteral("NomeDB"), TS::tcTesto}},
                         {{QStringLiteral("Articoli"), QStringLiteral("Comune")},
                          {QStringLiteral("dbo.Agenti"), QStringLiteral("Comune2")}}};
    // This connection talks to a second server with its own view list, so the port written by
    // Configura has to be replaced before Open.
    TServerTDSFinto altro;
    altro.Risultato(QStringLiteral("FROM ElencoView"), viste);
    TXDatabase d;
    Configura(d);
    d.Params().SetValues(QStringLiteral("Port"), QString::number(altro.Porta()));
    d.Params().SetValues(QStringLiteral("FetchAll"), QStringLiteral("False"));
    d.Open();

    // Open writes the forced values back into the parameters themselves: the "False" given above
    // for FetchAll must have become "True", and the other two were never set by the test.
    EXPECT_EQ(d.Params().Values(QStringLiteral("FetchAll")), QStringLiteral("True"));
    EXPECT_EQ(d.Params().Values(QStringLiteral("SQLServer TransIsolation")), QStringLiteral("ReadCommited"));
    EXPECT_EQ(d.Params().Values(QStringLiteral("SchemaOverride")), QStringLiteral("%.dbo"));

    QStringList t = altro.Testi();
    while (!t.isEmpty() && !t.first().startsWith(QLatin1String("DECLARE @Valore")))
        t.removeFirst();
    // The whole list is compared, so both the order and the absence of any further batch matter:
    // label, language, release, then the list of views. A command added at connect has to be added
    // here too.
    const QStringList attesi = {TXDatabase::SQLEtichettaSessione(d.EtichettaSessione()),
                                QStringLiteral("IF @@language <> 'us_english' SET LANGUAGE us_english"),
                                TXDatabase::SQLRilascia(QString(), QString(), QString()),
                                QStringLiteral("SELECT Tabella, NomeDB\rFROM ElencoView")};
    EXPECT_EQ(t, attesi);
    // Names are stored in upper case while the database they belong to keeps its own, and a "dbo."
    // prefix is not removed: "dbo.Agenti" with "Comune2" becomes "DBO.AGENTI=Comune2".
    EXPECT_EQ(d.ListaViews().Text(), QStringLiteral("ARTICOLI=Comune\r\nDBO.AGENTI=Comune2\r\n"));
    // The label names this program, and a long one is cut to 50 characters with its checksum.
    EXPECT_TRUE(d.EtichettaSessione().startsWith(QStringLiteral("test_data:")));
    EXPECT_LE(d.EtichettaSessione().size(), 50);
}

TEST_F(SQLServerFinto, EtichettaDiSessioneLungaTagliataConIlSuoChecksum)
{
    // The variable belongs to the whole process, so its earlier value is saved here and put back
    // before the assertions, since a failed ASSERT leaves the test at once. qgetenv returns a null
    // array for a variable that is not set, which lets the code below tell "not set" from "set but
    // empty".
    const QByteArray prima = qgetenv("SESSIONNAME");
    qputenv("SESSIONNAME", QByteArrayLiteral("  RDP-Tcp#12 sessione remota con un nome davvero lungo  "));
    db.Open();
    const QString etichetta = db.EtichettaSessione();
    if (prima.isNull())
        qunsetenv("SESSIONNAME");
    else
        qputenv("SESSIONNAME", prima);
    ASSERT_EQ(etichetta.size(), 50);
    EXPECT_TRUE(etichetta.startsWith(QStringLiteral("test_data:")));
    ASSERT_FALSE(TestiDelClient().isEmpty());
    // The label must be the first batch and sits inside an N'...' literal with its apostrophes
    // doubled. The replacement is made on a copy, because replace changes the string it is called
    // on.
    EXPECT_EQ(TestiDelClient().first(),
              QStringLiteral("DECLARE @Valore varbinary( 128 )\rSET @Valore = CONVERT( varbinary( 128 ), N'") +
                  QString(etichetta).replace(QLatin1Char('\''), QLatin1String("''")) +
                  QStringLiteral("' )\rSET context_info @Valore"));
}

TEST_F(SQLServerFinto, UnaSolaTransazioneConIlSuoDescrittore)
{
    db.Open();
    // Drops what was logged while connecting, so the sequence checked at the end starts from the
    // first StartTransaction.
    server.AzzeraRegistro();
    db.StartTransaction();
    // The refused second start must leave the first transaction open: the UPDATE that follows is
    // still expected inside it.
    EXPECT_THROW(db.StartTransaction(), EDatabaseError);
    db.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Fido = 1"));
    db.Commit();
    db.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Fido = 2"));
    db.StartTransaction();
    db.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Fido = 3"));
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());

    // Each statement is sent inside the transaction the server opened last, or outside any.
    QStringList visti;
    QByteArray aperta(8, '\0');
    for (const TS::TRichiesta &r : server.Richieste()) {
        // For a transaction request the logged text is the command itself, BEGIN, COMMIT or
        // ROLLBACK, so it goes into the list as it is.
        if (r.Tipo == TS::trTransazione) {
            visti << r.Testo;
            continue;
        }
        if (r.Testo.startsWith(QLatin1String("UPDATE"))) {
            // Each UPDATE is reduced to its last digit and to where it ran. Eight zero bytes as
            // descriptor mean no transaction, so "SET Fido = 2", sent between the two
            // transactions, becomes "2 fuori".
            visti << r.Testo.right(1) + (r.Transazione != QByteArray(8, '\0') ? QStringLiteral(" in") : QStringLiteral(" fuori"));
        }
    }
    // Qt ends a transaction by going back to autocommit: the driver rolls back the empty
    // transaction it chained after the commit.
    EXPECT_EQ(visti, (QStringList{"BEGIN", "1 in", "COMMIT", "BEGIN", "ROLLBACK", "2 fuori", "BEGIN", "3 in",
                                  "ROLLBACK", "BEGIN", "ROLLBACK"}));
}

// --- result sets

TEST_F(SQLServerFinto, DatasetSuUnRisultatoDelServer)
{
    const QDateTime quando(QDate(2024, 3, 29), QTime(15, 30, 12, 500));
    // Across the three rows every column is filled at least once and null at least once. The last
    // row holds 1 January 1900, day zero of SQL Server's datetime, which must come back as a real
    // date and not as null.
    server.Risultato(QStringLiteral("FROM Clienti"),
                     {{{QStringLiteral("Id"), TS::tcIntero},
                       {QStringLiteral("RagioneSociale"), TS::tcTesto, 40},
                       {QStringLiteral("Fido"), TS::tcDecimale, 50, 18, 2},
                       {QStringLiteral("Creato"), TS::tcDataOra}},
                      {{1, QStringLiteral("Rossi & figli, l'àncora"), QStringLiteral("1234.56"), quando},
                       {-7, QVariant(), QStringLiteral("-0.05"), QVariant()},
                       {QVariant(), QStringLiteral(""), QVariant(), QDateTime(QDate(1900, 1, 1), QTime(0, 0))}}});
    db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    q.SetSQL(QStringLiteral("SELECT Id, RagioneSociale, Fido, Creato FROM Clienti WHERE Tipo = :Tipo"));
    q.ParamByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("A'B"));
    // Nobody has opened the connection yet: the query finds it by the name they share, and opening
    // the dataset has to open the connection too.
    q.Open();

    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Id"))->DataType(), ftInteger);
    EXPECT_EQ(q.FieldByName(QStringLiteral("RagioneSociale"))->DataType(), ftWideString);
    // The length 40 comes from the scripted column definition, not from the data, whose longest
    // text is shorter.
    EXPECT_EQ(q.FieldByName(QStringLiteral("RagioneSociale"))->Size(), 40);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Creato"))->DataType(), ftTimeStamp);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Rossi & figli, l'àncora"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("Fido"))->AsFloat(), 1234.56);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Creato"))->AsDateTime(), DataDaQDateTime(quando));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Id"))->AsInteger(), -7);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("RagioneSociale"))->IsNull());
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("Fido"))->AsFloat(), -0.05);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Creato"))->IsNull());
    q.Next();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Id"))->IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Fido"))->IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Creato"))->AsDateTime(), EncodeDate(1900, 1, 1));

    // The value reached the server bound, not pasted into the text.
    const QList<TS::TRichiesta> r = server.Richieste();
    // The log also holds the batches sent while connecting, so the request is looked up by its
    // text and not by its position.
    auto it = std::find_if(r.begin(), r.end(), [](const TS::TRichiesta &x) { return x.Testo.contains(QLatin1String("FROM Clienti")); });
    ASSERT_NE(it, r.end());
    EXPECT_FALSE(it->Testo.contains(QLatin1String("A'B")));
    // The value arrives with its single apostrophe, not doubled: a bound parameter needs no
    // quoting.
    EXPECT_EQ(it->Parametri, QVariantList{QStringLiteral("A'B")});
}

// --- errors and time limits

TEST_F(SQLServerFinto, ErroreDelServerAllUtenteInItaliano)
{
    server.Errore(QStringLiteral("FROM Inesistente"), 208, QStringLiteral("Invalid object name 'Inesistente'."));
    db.Open();
    const QString m = Messaggio([&] { db.ExecuteDirect(QStringLiteral("DELETE FROM Inesistente")); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Errore del database 'Ditta01' sul server '") + Server() +
                             QStringLiteral("' durante l'esecuzione del comando.\n")))
        << qPrintable(m);
    EXPECT_TRUE(m.contains(QStringLiteral("Invalid object name 'Inesistente'."))) << qPrintable(m);
    // The connection goes on after a statement's error.
    server.Risultato(QStringLiteral("SELECT 42"), {{{QStringLiteral("x")}}, {{42}}});
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT 42")).toInt(), 42);
}

TEST_F(SQLServerFinto, UnServerMutoAlLoginScadeConUnMessaggioChiaro)
{
    server.SilenzioAlLogin(true);
    db.Params().SetValues(QStringLiteral("LoginTimeout"), QStringLiteral("2"));
    QElapsedTimer t;
    t.start();
    const QString m = Messaggio([&] { db.Open(); });
    // The limit set is 2 seconds. The bound is kept very wide so that a slow machine does not fail
    // the test; it only tells a time limit that works from a wait that never ends.
    EXPECT_LT(t.elapsed(), 60000);
    EXPECT_TRUE(m.startsWith(QStringLiteral("Errore del database 'Ditta01' sul server '") + Server() +
                             QStringLiteral("' durante la connessione (il server non ha risposto entro 2 secondi).\n")))
        << qPrintable(m);
    EXPECT_FALSE(db.Connected());
    // Exactly one connection was accepted: the server was reached and stayed silent, so the
    // failure is not a refused connection, and the client did not try again.
    EXPECT_EQ(server.ConnessioniAccettate(), 1);
}

TEST_F(SQLServerFinto, UnComandoSenzaRispostaScadeConUnMessaggioChiaro)
{
    server.Silenzio(QStringLiteral("WAITFOR"));
    // Must be set before Open, because the limit is part of the ODBC connection string. With a
    // limit of 1 the message has to use the singular "secondo".
    db.Params().SetValues(QStringLiteral("QueryTimeout"), QStringLiteral("1"));
    db.Open();
    QElapsedTimer t;
    t.start();
    const QString m = Messaggio([&] { db.ExecuteDirect(QStringLiteral("WAITFOR DELAY '01:00:00'")); });
    EXPECT_LT(t.elapsed(), 60000);
    EXPECT_TRUE(m.startsWith(QStringLiteral("Errore del database 'Ditta01' sul server '") + Server() +
                             QStringLiteral("' durante l'esecuzione del comando (il server non ha risposto entro 1 "
                                            "secondo).\n")))
        << qPrintable(m);
}

TEST_F(SQLServerFinto, UnDatasetSenzaRispostaScadeConUnMessaggioChiaro)
{
    server.Silenzio(QStringLiteral("FROM Movimenti"));
    db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    db.Params().SetValues(QStringLiteral("QueryTimeout"), QStringLiteral("2"));
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    q.SetSQL(QStringLiteral("SELECT * FROM Movimenti"));
    const QString m = Messaggio([&] { q.Open(); });
    // Only contained, not at the start, so the dataset may put text of its own in front. The phase
    // is the reading of data, where ExecuteDirect reports the execution of the command.
    EXPECT_TRUE(m.contains(QStringLiteral("Errore del database 'Ditta01' sul server '") + Server() +
                           QStringLiteral("' durante la lettura dei dati (il server non ha risposto entro 2 secondi).\n")))
        << qPrintable(m);
    EXPECT_FALSE(q.Active());
}

TEST(TXDatabase, LimitiDiTempoPredefinitiENellaStringaODBC)
{
    TXDatabase db;
    EXPECT_EQ(db.TimeoutLogin(), 15);
    EXPECT_EQ(db.TimeoutQuery(), 300);
    db.Params().SetValues(QStringLiteral("LoginTimeout"), QStringLiteral("5"));
    // Text that is not a number and negative numbers both fall back to the default of 300, while
    // blanks around a valid number are ignored: " 45 " counts as 45.
    db.Params().SetValues(QStringLiteral("QueryTimeout"), QStringLiteral("zero"));
    EXPECT_EQ(db.TimeoutLogin(), 5);
    EXPECT_EQ(db.TimeoutQuery(), 300);
    db.Params().SetValues(QStringLiteral("QueryTimeout"), QStringLiteral("-3"));
    EXPECT_EQ(db.TimeoutQuery(), 300);
    db.Params().SetValues(QStringLiteral("QueryTimeout"), QStringLiteral(" 45 "));
    // The semicolons are part of the check: the first one excludes a longer keyword that merely
    // ends in "Timeout", the last one a longer number such as 450.
    EXPECT_TRUE(TXDatabase::StringaConnessioneODBC(db.Params()).contains(QStringLiteral(";Timeout=45;")));
}

// --- the tables' structure

TEST_F(SQLServerFinto, ElencoIndiciRilettoSoloDopoUnComandoCheCambiaLoSchema)
{
    // One row per indexed column: the two IX_Settore rows must be merged into a single index, with
    // the fields joined in row order as "IdSettore;IdProdotto".
    server.Risultato(QStringLiteral("FROM sysindexes"),
                     {{{QStringLiteral("IndexName"), TS::tcTesto},
                       {QStringLiteral("ColumnName"), TS::tcTesto},
                       {QStringLiteral("IsPrimaryKey"), TS::tcIntero},
                       {QStringLiteral("IsUnique"), TS::tcIntero}},
                      {{QStringLiteral("PK_Articoli"), QStringLiteral("IdProdotto"), 1, 1},
                       {QStringLiteral("IX_Settore"), QStringLiteral("IdSettore"), 0, 0},
                       {QStringLiteral("IX_Settore"), QStringLiteral("IdProdotto"), 0, 0}}});
    db.Open();
    // Counts the batches that mention sysindexes since the connection was opened. The log is never
    // cleared in this test, so the number only grows and each check compares it with the running
    // total.
    const auto letture = [&] {
        const QStringList t = server.Testi();
        return std::count_if(t.cbegin(), t.cend(), [](const QString &s) { return s.contains(QLatin1String("sysindexes")); });
    };

    const QList<TIndexDef> indici = db.IndiciTabella(QStringLiteral("Articoli"));
    ASSERT_EQ(indici.size(), 2);
    // Primary and unique come from the columns of the result; the case-insensitive option has no
    // column there and is added by the client.
    EXPECT_EQ(indici[0].Options, TIndexOptions(ixPrimary) | ixUnique | ixCaseInsensitive);
    EXPECT_EQ(indici[1].Fields, QStringLiteral("IdSettore;IdProdotto"));
    EXPECT_EQ(letture(), 1);
    // Changing rows must keep the stored index list. The value 'DROPSHIP' begins with DROP, so
    // this also shows that the keyword is not recognised inside a longer word.
    db.ExecuteDirect(QStringLiteral("UPDATE Articoli SET IdSettore = 'A' WHERE IdProdotto = 'DROPSHIP'"));
    EXPECT_EQ(db.IndiciTabella(QStringLiteral("Articoli")).size(), 2);
    EXPECT_EQ(letture(), 1);
    // The list is kept for each table separately, so the first request for another table costs a
    // reading of its own.
    db.IndiciTabella(QStringLiteral("Clienti"));
    EXPECT_EQ(letture(), 2);

    struct Caso {
        const char *comando;
        bool conQuery;
    };
    // Both ways of running a command must discard the list. The keyword may be in lower case or
    // come after a condition on an earlier line, and a rename through sp_rename counts as a schema
    // change as well.
    const Caso casi[] = {{"CREATE INDEX IX_Ds ON Articoli (DsProdotto)", false},
                         {"ALTER TABLE Articoli ADD Nota INT NULL", true},
                         {"IF OBJECT_ID('IX_Ds') IS NOT NULL\n  drop index Articoli.IX_Ds", false},
                         {"EXEC sp_rename 'Articoli.Nota', 'Note', 'COLUMN'", true}};
    long attese = 2;
    for (const Caso &c : casi) {
        if (c.conQuery) {
            TXQuery q;
            q.UsaDizionario = false;
            q.SetDatabase(&db);
            q.SetSQL(QString::fromLatin1(c.comando));
            q.ExecSQL();
        } else {
            db.ExecuteDirect(QString::fromLatin1(c.comando));
        }
        // Asked twice for one expected reading: the first call after the command reads again, the
        // second uses the stored answer. The total goes from 2 to 6 over the four commands.
        db.IndiciTabella(QStringLiteral("Articoli"));
        db.IndiciTabella(QStringLiteral("Articoli"));
        EXPECT_EQ(letture(), ++attese) << c.comando;
    }

    // Closing and reopening also discards the list, so the same table is read once more, for a
    // total of 7.
    db.Close();
    db.Open();
    db.IndiciTabella(QStringLiteral("Articoli"));
    EXPECT_EQ(letture(), attese + 1);
}
