/*
 * Checks the connection layer: opening, parameters, transactions, error texts, read-only files,
 * the session's list of databases, the per-table instance counts and the SQL script runner. The
 * texts for SQL Server, Oracle and DB2 come from static functions that are given a server type, so
 * no server is needed. The cases that need a real connection build a SQLite file in a temporary
 * folder, configure a TXDatabase on it and then open it. The session list, the shared instance
 * counts and the write-check hook outlive a single case, so cases compare with the state they
 * found or put the hook back.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "data/errori_db.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A company database file with the given script, for the tests that need a real connection.
struct DatabaseTemporaneo {
    // The folder is deleted with this object, so a case declares it before its TXDatabase: the
    // connection is then destroyed first and the file goes afterwards.
    QTemporaryDir dir;
    QString file;
    explicit DatabaseTemporaneo(const QString &script)
    {
        file = dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, script);
    }
    // Does not open the connection, so a case can still add a time limit or the read-only switch,
    // which have to be in place before Open.
    void Configura(TXDatabase &db) const
    {
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
    }
};

// A dataset that just records being closed and can fail on request. The counter belongs to the
// test and must outlive the object.
class DatasetFinto : public TXDatasetCollegato {
public:
    explicit DatasetFinto(bool fallisce, int *chiusi) : FFallisce(fallisce), FChiusi(chiusi) {}
    void ChiudiPerDisconnessione() override
    {
        // Counted before the throw, so a dataset that fails to close is still included in the
        // total.
        ++*FChiusi;
        if (FFallisce)
            throw EXError(QStringLiteral("chiusura fallita"));
    }

private:
    bool FFallisce;
    int *FChiusi;
};
}  // namespace

// A name that differs only in case counts as taken, and a lookup in yet another case finds the
// first holder.
TEST(TZEVSession, NomeUnicoSenzaRiguardoAlleMaiuscole)
{
    TXDatabase a, b;
    a.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    try {
        b.SetDatabaseName(QStringLiteral("globaldatabase"));
        // FAIL records the failure and returns; it throws nothing, so the catch below sees only
        // the exception from SetDatabaseName.
        FAIL() << "il secondo nome doveva essere rifiutato";
    } catch (const EXError &e) {
        // The message quotes the name as the second caller wrote it, not as it was registered.
        EXPECT_EQ(e.Message(), QStringLiteral("Il database 'globaldatabase' è già presente!"));
    }
    EXPECT_EQ(ZEVSession().GetDatabase(QStringLiteral("GLOBALDATABASE")), &a);
    a.SetDatabaseName(QStringLiteral("GlobalDatabase"));  // unchanged: no error
    // An unknown name gives a null pointer and no exception, so callers have to test the result.
    EXPECT_EQ(ZEVSession().GetDatabase(QStringLiteral("assente")), nullptr);
}

TEST(TZEVSession, UnaConnessioneDistruttaLasciaLaLista)
{
    // Other connections may already be registered in the process, so the test compares with this
    // number and not with zero.
    const int prima = ZEVSession().Count();
    {
        TXDatabase db;
        db.SetDatabaseName(QStringLiteral("Temporaneo"));
        EXPECT_EQ(ZEVSession().Count(), prima + 1);
        QStringList nomi;
        ZEVSession().GetListaDatabases(nomi);
        EXPECT_TRUE(nomi.contains(QStringLiteral("Temporaneo")));
    }
    EXPECT_EQ(ZEVSession().Count(), prima);
    EXPECT_EQ(ZEVSession().GetDatabase(QStringLiteral("Temporaneo")), nullptr);
}

// Checks both sides of the 50-character limit. At 51 the label keeps its first 46 characters and
// gives the last four places to a checksum of the rest.
TEST(TXDatabase, EtichettaDiSessioneA50E51Caratteri)
{
    // "KP7Lirra:" (9) + computer + "_" + user: 50 characters exactly stay as they are.
    const QString computer = QStringLiteral("pc").leftJustified(20, QLatin1Char('x'));
    // 50 - 9 - 20 - 1 leaves 20 characters for the user, which fills the label exactly.
    const QString utente50 = QStringLiteral("u").leftJustified(50 - 9 - 20 - 1, QLatin1Char('y'));
    const QString e50 = TXDatabase::CalcolaEtichettaSessione(QStringLiteral("KP7Lirra"), computer, utente50, QString());
    EXPECT_EQ(e50.size(), 50);
    EXPECT_EQ(e50, QStringLiteral("KP7Lirra:") + computer + QLatin1Char('_') + utente50);

    // One more character makes 51, the shortest label that has to be cut.
    const QString utente51 = utente50 + QLatin1Char('z');
    const QString e51 = TXDatabase::CalcolaEtichettaSessione(QStringLiteral("KP7Lirra"), computer, utente51, QString());
    ASSERT_EQ(e51.size(), 50);
    const QString intera = QStringLiteral("KP7Lirra:") + computer + QLatin1Char('_') + utente51;
    EXPECT_EQ(e51.left(46), intera.left(46));
    // Characters 47..51 are "yyyyz": the sum of (c*3 for odd c, else c) + i*((c mod 3)+1).
    quint32 atteso = 0;
    // Positions count from 0, so mid(46) starts at the 47th character, the first one the cut label
    // loses.
    const QString coda = intera.mid(46);
    for (int i = 0; i < coda.size(); ++i) {
        const quint32 c = coda[i].unicode();
        // "y" is 121, odd, with remainder 1: the four of them give 4 * 363 + 2 * (1 + 2 + 3 + 4) =
        // 1472. "z" is 122, even, with remainder 2: 122 + 5 * 3 = 137. The total is 1609, hex 649.
        atteso += (c % 2 ? c * 3 : c) + (i + 1) * ((c % 3) + 1);
    }
    // Padding on the left turns 649 into 0649, so the checksum fills its four places even when the
    // sum is small.
    EXPECT_EQ(e51.right(4), QString::number(atteso, 16).toUpper().rightJustified(4, QLatin1Char('0')).right(4));
    EXPECT_EQ(TXDatabase::ChecksumEtichetta(QStringLiteral("yyyyz")), e51.right(4));
}

TEST(TXDatabase, EtichettaMinuscolaConSessioneENomiIgnoti)
{
    // Computer and user are put in lower case, while the application and session names keep
    // theirs. The session name is trimmed before it is added.
    EXPECT_EQ(TXDatabase::CalcolaEtichettaSessione(QStringLiteral("KP7Lirra"), QStringLiteral("PC01"),
                                                   QStringLiteral("Mario"), QStringLiteral(" RDP-Tcp#3 ")),
              QStringLiteral("KP7Lirra:pc01_mario_RDP-Tcp#3"));
    // An empty computer or user becomes a fixed placeholder, whereas an empty session name adds
    // nothing, not even the underscore.
    EXPECT_EQ(TXDatabase::CalcolaEtichettaSessione(QStringLiteral("X"), QString(), QString(), QString()),
              QStringLiteral("X:[Sconosciuto]_[Sconosciuto]"));
}

TEST(TXDatabase, ChecksumUsaLeUltimeQuattroCifreEsadecimali)
{
    // A long tail pushes the sum past 0xFFFF: only the last four digits are kept.
    const QString coda(256, QLatin1Char('\xff'));
    // By the formula of the 51-character case, 256 characters of value 255 give 256 * 765 + 32896
    // = 228736, hex 37D80, of which 7D80 is kept. The text added after the 256th character must
    // not change the result.
    const QString c = TXDatabase::ChecksumEtichetta(coda + QStringLiteral("ignorato"));
    EXPECT_EQ(c.size(), 4);
    EXPECT_EQ(c, TXDatabase::ChecksumEtichetta(coda));
}

TEST(TXDatabase, ComandiDiSessioneSQLServerEOracle)
{
    // The apostrophe in the user name has to come out doubled, or it would close the SQL literal
    // early.
    const QStringList sql = TXDatabase::ComandiSessione(tdbSQLServer, QStringLiteral("KP7Lirra:pc_l'utente"));
    ASSERT_EQ(sql.size(), 2);
    // The lines of the batch are separated by a bare carriage return, and the comparison is exact.
    EXPECT_EQ(sql[0], QStringLiteral("DECLARE @Valore varbinary( 128 )\rSET @Valore = CONVERT( varbinary( 128 ), "
                                     "N'KP7Lirra:pc_l''utente' )\rSET context_info @Valore"));
    EXPECT_EQ(sql[1], QStringLiteral("IF @@language <> 'us_english' SET LANGUAGE us_english"));
    // The label is not used for Oracle: its four commands set comparison, sorting and date
    // formats, so an empty one is passed.
    EXPECT_EQ(TXDatabase::ComandiSessione(tdbOracle, QString()),
              (QStringList{QStringLiteral("alter session set NLS_COMP=LINGUISTIC"),
                           QStringLiteral("alter session set NLS_SORT=BINARY_CI"),
                           QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'MM/DD/YYYY'"),
                           QStringLiteral("ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'MM/DD/YYYY'")}));
    // SQLite has no session commands, so the list is empty and there is nothing to run after
    // opening.
    EXPECT_TRUE(TXDatabase::ComandiSessione(tdbSQLite, QString()).isEmpty());
}

TEST(TXDatabase, ParametriForzatiSQLServer)
{
    TStringList p;
    // Starts with the opposite of the forced value, to show that ParametriForzati overwrites a
    // setting and does not merely fill in missing ones.
    p.Add(QStringLiteral("FetchAll=False"));
    p.Add(QStringLiteral("HostName=srv"));
    TXDatabase::ParametriForzati(tdbSQLServer, p);
    EXPECT_EQ(p.Values(QStringLiteral("FetchAll")), QStringLiteral("True"));
    EXPECT_EQ(p.Values(QStringLiteral("SQLServer TransIsolation")), QStringLiteral("ReadCommited"));
    EXPECT_EQ(p.Values(QStringLiteral("SchemaOverride")), QStringLiteral("%.dbo"));
    TStringList o;
    TXDatabase::ParametriForzati(tdbOracle, o);
    // Starting from an empty list, Oracle gets exactly these three lines, in this order.
    EXPECT_EQ(o.Text(), QStringLiteral("EnableBCD=0\r\nSmallIntPrecision=5\r\nIntegerPrecision=10\r\n"));
}

TEST(TXDatabase, StringaODBCPerFreeTDS)
{
    TStringList p;
    // The part after the comma is the port: the ODBC text carries it as PORT, apart from SERVER.
    p.Add(QStringLiteral("HostName=srv01,1450"));
    p.Add(QStringLiteral("DataBase=Ditta01"));
    p.Add(QStringLiteral("User_Name=sa"));
    p.Add(QStringLiteral("Password=a;b}c"));
    EXPECT_EQ(TXDatabase::StringaConnessioneODBC(p),
              QStringLiteral("DRIVER={FreeTDS};SERVER=srv01;PORT=1450;DATABASE=Ditta01;UID=sa;"
                             "PWD={a;b}c};TDS_Version=7.4;Timeout=300;ClientCharset=UTF-8;"));
    // An instance name has no comma, so it stays whole in SERVER and no PORT appears.
    p.SetValues(QStringLiteral("HostName"), QStringLiteral("srv02\\ISTANZA"));
    // Replaces the 7.4 that is used when the list does not name a protocol version.
    p.SetValues(QStringLiteral("TDSVersion"), QStringLiteral("7.3"));
    // With no special characters the password is written as it is, without braces.
    p.SetValues(QStringLiteral("Password"), QStringLiteral("semplice"));
    EXPECT_EQ(TXDatabase::StringaConnessioneODBC(p),
              QStringLiteral("DRIVER={FreeTDS};SERVER=srv02\\ISTANZA;DATABASE=Ditta01;UID=sa;"
                             "PWD=semplice;TDS_Version=7.3;Timeout=300;ClientCharset=UTF-8;"));
}

TEST(TXDatabase, ParametriPerTipoDiServer)
{
    // An empty string in a row means that this server type has no parameter of that kind.
    struct Caso {
        TTipoDataBase tipo;
        const char *server, *database, *utente, *password;
    };
    // The spelling differs by type, "Database" or "DataBase", and the comparison respects case, so
    // the rows cannot be made uniform.
    const Caso casi[] = {
        {tdbSconosciuto, "", "", "", ""},
        {tdbLocale, "", "Database", "User_Name", "Password"},
        {tdbSQLServer, "HostName", "DataBase", "User_Name", "Password"},
        {tdbDB2, "Database", "DataBase", "User_Name", "Password"},
        {tdbOracle, "", "DataBase", "User_Name", "Password"},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(TXDatabase::NomeParametro(c.tipo, tpServer), QLatin1String(c.server));
        EXPECT_EQ(TXDatabase::NomeParametro(c.tipo, tpDatabase), QLatin1String(c.database));
        EXPECT_EQ(TXDatabase::NomeParametro(c.tipo, tpUserName), QLatin1String(c.utente));
        EXPECT_EQ(TXDatabase::NomeParametro(c.tipo, tpPassword), QLatin1String(c.password));
    }
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLServer);
    db.SetParametro(tpServer, QStringLiteral("srv"));
    EXPECT_EQ(db.Params().Values(QStringLiteral("HostName")), QStringLiteral("srv"));
    EXPECT_EQ(db.GetParametro(tpServer), QStringLiteral("srv"));
    // The connection is not open, so the type can still be changed on the same object.
    db.SetTipoDataBase(tdbOracle);
    // Setting a parameter the type does not have is ignored without an error, and reading it back
    // gives an empty string.
    db.SetParametro(tpServer, QStringLiteral("ignorato"));  // Oracle has no server parameter
    EXPECT_EQ(db.GetParametro(tpServer), QString());
}

// One list serves all three calls, so the counts also show that each call replaces the content: 11
// entries, then 21, then none.
TEST(TXDatabase, ParametriPredefinitiInOrdine)
{
    TStringList l;
    TXDatabase::GetConnectionParameters(l, tdbSQLServer);
    EXPECT_EQ(l.Lista(), (QStringList{"BlobSize=-1", "SchemaOverride=%.dbo", "HostName=", "DataBase=",
                                      "DriverName=DevartSQLServer", "User_Name=", "Password=", "LongStrings=True",
                                      "EnableBCD=True", "FetchAll=True", "IsolationLevel=ReadCommitted"}));
    TXDatabase::GetConnectionParameters(l, tdbLocale);
    EXPECT_EQ(l.Count(), 21);
    EXPECT_EQ(l[0], QStringLiteral("DriverName=DevartInterBase"));
    EXPECT_EQ(l[20], QStringLiteral("DeferredArrayRead=False"));
    TXDatabase::GetConnectionParameters(l, tdbOracle);
    EXPECT_TRUE(l.IsEmpty());
}

TEST(TXDatabase, CartelleDelDizionario)
{
    TXDatabase db;
    // Given without a final slash, which is added. With a single folder there is no custom one,
    // and PathDizionario returns the same text.
    db.SetPathDizionario(QStringLiteral("/opt/kp7/Dizionario"));
    EXPECT_EQ(db.Dizionario(), QStringLiteral("/opt/kp7/Dizionario/"));
    EXPECT_EQ(db.PathCustom(), QString());
    EXPECT_EQ(db.PathDizionario(), QStringLiteral("/opt/kp7/Dizionario/"));
    // The slash is added only where it is missing: "/a/" stays as it is and "/b" becomes "/b/".
    db.SetPathDizionario(QStringLiteral("/a/;/b"));
    EXPECT_EQ(db.PathDizionario(), QStringLiteral("/a/;/b/"));
    try {
        db.SetPathDizionario(QStringLiteral("/a;/b;/c"));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossibile indicare più di due path per il dizionario!"));
    }
}

// How a name is cut depends on the server type: the part before the first dot is dropped for SQL
// Server, SQLite and DB2, while the local type loses the extension.
TEST(TXDatabase, NormalizzaNomeTabella)
{
    EXPECT_EQ(TXDatabase::NormalizzaNomeTabella(tdbSQLServer, QStringLiteral("dbo.Clienti")), QStringLiteral("Clienti"));
    EXPECT_EQ(TXDatabase::NormalizzaNomeTabella(tdbLocale, QStringLiteral("Clienti.db")), QStringLiteral("Clienti"));
    EXPECT_EQ(TXDatabase::NormalizzaNomeTabella(tdbSQLite, QStringLiteral("dbo.Clienti")), QStringLiteral("Clienti"));
    EXPECT_EQ(TXDatabase::NormalizzaNomeTabella(tdbOracle, QStringLiteral("Clienti")), QStringLiteral("Clienti"));
    // With an unknown type the name comes back untouched.
    EXPECT_EQ(TXDatabase::NormalizzaNomeTabella(tdbSconosciuto, QStringLiteral("dbo.Clienti")),
              QStringLiteral("dbo.Clienti"));
    // Only the first part goes: "a.b.c" becomes "b.c", not "c".
    EXPECT_EQ(TXDatabase::NormalizzaNomeTabella(tdbDB2, QStringLiteral("a.b.c")), QStringLiteral("b.c"));
}

TEST(TXDatabase, FormatDataSQLPerTipo)
{
    // The time of 15:30 is there to be lost: each format below gives the date alone or the date at
    // midnight.
    const TDateTime d = EncodeDate(2024, 3, 29) + EncodeTime(15, 30, 0, 0);
    // Month before day. The 29th cannot be a month, so a swap of the two would show.
    EXPECT_EQ(TXDatabase::FormatDataSQL(tdbSQLServer, d), QStringLiteral("'03/29/2024'"));
    EXPECT_EQ(TXDatabase::FormatDataSQL(tdbOracle, d), QStringLiteral("'03/29/2024'"));
    EXPECT_EQ(TXDatabase::FormatDataSQL(tdbSconosciuto, d), QStringLiteral("'03/29/2024'"));
    EXPECT_EQ(TXDatabase::FormatDataSQL(tdbDB2, d), QStringLiteral("'2024-03-29 00:00:00.0'"));
    EXPECT_EQ(TXDatabase::FormatDataSQL(tdbSQLite, d), QStringLiteral("'2024-03-29 00:00:00'"));
    EXPECT_EQ(TXDatabase::FormatDataSQL(tdbLocale, d), QStringLiteral("'2024-03-29 00:00:00'"));
}

// The error is recognised from the driver's text, and the wording looked for depends on the server
// type.
TEST(TXDatabase, ErroreDiChiaveDuplicata)
{
    // The odd capitals check that the search ignores case.
    const QString sqlServer = QStringLiteral("Cannot insert Duplicate Key row in object 'dbo.Clienti'");
    EXPECT_TRUE(TXDatabase::IsDuplicateKeyError(tdbSQLServer, sqlServer));
    EXPECT_FALSE(TXDatabase::IsDuplicateKeyError(tdbOracle, sqlServer));
    EXPECT_TRUE(TXDatabase::IsDuplicateKeyError(tdbOracle, QStringLiteral("primary key violation")));
    EXPECT_TRUE(TXDatabase::IsDuplicateKeyError(tdbLocale, QStringLiteral("violation of UNIQUE KEY constraint")));
    EXPECT_TRUE(TXDatabase::IsDuplicateKeyError(tdbSQLite, QStringLiteral("UNIQUE constraint failed: Clienti.IdConto")));
    // The wording of SQLite means nothing to SQL Server, so the type has to match as well as the
    // text.
    EXPECT_FALSE(TXDatabase::IsDuplicateKeyError(tdbSQLServer, QStringLiteral("UNIQUE constraint failed: X.Y")));
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLServer);
    // The member version uses the type of its own connection, and does not need it to be open.
    EXPECT_TRUE(db.IsDuplicateKeyError(EDatabaseError(sqlServer)));
}

TEST(TXDatabase, UtentiCollegatiTestoEFuoriSQLServer)
{
    // The apostrophe is doubled in the database name, and NVARCHAR( 9 ) is the length of
    // "KP7Lirra:". Sessions are therefore matched on the start of their label, whatever computer
    // and user follow.
    EXPECT_EQ(TXDatabase::SQLUtentiCollegati(QStringLiteral("Ditta'01"), QStringLiteral("KP7Lirra:")),
              QStringLiteral("SELECT COUNT( DISTINCT CONVERT( VARCHAR(128), context_info ) )\r"
                             "FROM Master..sysprocesses P\r"
                             "INNER JOIN Master..sysdatabases D ON D.dbid = P.dbid\r"
                             "WHERE D.Name = N'Ditta''01'\r"
                             "AND CONVERT( NVARCHAR( 9 ), context_info ) = N'KP7Lirra:'"));
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    // Away from SQL Server there is no query to run: the answer is 1 even though this connection
    // was never opened.
    EXPECT_EQ(db.GetUtentiCollegati(), 1);
}

TEST(TXDatabase, ConnessioneSQLiteLeggeElencoView)
{
    DatabaseTemporaneo t(QStringLiteral(
        "CREATE TABLE ElencoView (Tabella VARCHAR(128), NomeDB VARCHAR(128));"
        "INSERT INTO ElencoView VALUES ('Articoli', 'Comune');"
        "INSERT INTO ElencoView VALUES ('dbo.Agenti', 'Comune2');"));
    TXDatabase db;
    t.Configura(db);
    db.Open();
    EXPECT_TRUE(db.Connected());
    // The table names become upper case, the database names keep theirs, and the "dbo." prefix is
    // not removed.
    EXPECT_EQ(db.ListaViews().Text(), QStringLiteral("ARTICOLI=Comune\r\nDBO.AGENTI=Comune2\r\n"));
    // The journal mode is asked of the open connection, and the tests that use two clients depend
    // on it being WAL.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(db.GetParametro(tpDatabase), t.file);
    QStringList campi;
    db.GetFieldNames(QStringLiteral("ElencoView"), campi);
    EXPECT_EQ(campi, (QStringList{"Tabella", "NomeDB"}));
    EXPECT_EQ(db.VersioneDBServer(), QString());
}

// The view list is optional: a database without that table opens and simply has an empty list.
TEST(TXDatabase, SenzaElencoViewLaConnessioneRiesce)
{
    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE Altro (X INTEGER);"));
    TXDatabase db;
    t.Configura(db);
    db.Open();
    EXPECT_TRUE(db.ListaViews().IsEmpty());
    TStringList tabelle;
    db.GetFileNames(tabelle);
    // An exact comparison, so a table added while opening must not show up in the list.
    EXPECT_EQ(tabelle.Lista(), QStringList{QStringLiteral("Altro")});
}

TEST(TXDatabase, ConnessioneNonPossibile)
{
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("Mancante"));
    db.SetTipoDataBase(tdbSQLite);
    // SQLite can create a missing file but not a missing folder, so this open has to fail.
    db.Params().SetValues(QStringLiteral("Database"), QStringLiteral("/nessuna/cartella/x.db"));
    EXPECT_THROW(db.Open(), EDatabaseError);
    EXPECT_FALSE(db.Connected());

    TXDatabase oracle;
    oracle.SetTipoDataBase(tdbOracle);
    try {
        oracle.Open();
        // Reached only if Open returns, which would mean that an unsupported type had been
        // accepted.
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("non supportato")));
    }
}

// While connected, changing a parameter raises an error, but changing the type or the use of
// capitals is ignored silently. Callers of the last two get no sign that nothing happened.
TEST(TXDatabase, ParametriETipoBloccatiDaConnesso)
{
    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE ElencoView (Tabella TEXT, NomeDB TEXT);"));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("Bloccato"));
    t.Configura(db);
    db.Open();
    try {
        db.SetParametro(tpDatabase, QStringLiteral("altro.db"));
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bloccato: Il database è già connesso!"));
    }
    db.SetTipoDataBase(tdbSQLServer);
    db.SetUsoMaiuscole(umTutto);
    EXPECT_EQ(db.TipoDataBase(), tdbSQLite);
    EXPECT_EQ(db.UsoMaiuscole(), umNessuno);
}

TEST(TXDatabase, UnaSolaTransazione)
{
    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER);"));
    TXDatabase db;
    t.Configura(db);
    // There is no Open before this line: starting a transaction connects by itself.
    db.StartTransaction();
    EXPECT_TRUE(db.InTransaction());
    // The refused second start must leave the first transaction alive, since the insert and the
    // rollback below rely on it.
    EXPECT_THROW(db.StartTransaction(), EDatabaseError);
    db.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1)"));
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    // The rolled-back row is gone, so the SUM of 2 further down can come only from the committed
    // one.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    db.StartTransaction();
    db.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (2)"));
    db.Commit();
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT SUM(X) FROM T")).toInt(), 2);
    // The transaction has already ended, and a Commit without one is an error, not an empty
    // operation.
    EXPECT_THROW(db.Commit(), EDatabaseError);
}

TEST(TXDatabase, ErroriDelDriverInUnaFraseItalianaColTestoDelDriver)
{
    // The driver's text is trimmed and goes on a line of its own after the sentence.
    EXPECT_EQ(MessaggioErroreDatabase(QStringLiteral("la connessione"),
                                      DescrizioneDatabase(QStringLiteral("Ditta"), QStringLiteral("srv01,1433")),
                                      QStringLiteral(" Login failed ")),
              QStringLiteral("Errore del database 'Ditta' sul server 'srv01,1433' durante la connessione.\nLogin failed"));
    // Without any driver text the line break is left out as well.
    EXPECT_EQ(MessaggioErroreDatabase(QStringLiteral("la connessione"), DescrizioneDatabase(QStringLiteral("a.db")), QString()),
              QStringLiteral("Errore del database 'a.db' durante la connessione."));

    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER PRIMARY KEY);"));
    TXDatabase db;
    db.setObjectName(QStringLiteral("Ditta"));
    t.Configura(db);
    // The file path identifies the database in these messages, although the object has a name of
    // its own.
    const QString inizio = QStringLiteral("Errore del database '") + t.file + QStringLiteral("' durante ");
    // Returns an empty string if nothing is thrown, so a statement that wrongly succeeds fails the
    // startsWith checks below.
    auto messaggio = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const EDatabaseError &e) {
            return e.Message();
        }
        return QString();
    };
    // Each way a statement reaches the driver gives the same shape, with no component prefix.
    const QString comando = messaggio([&] { db.ExecuteDirect(QStringLiteral("SELECT * FROM Manca")); });
    EXPECT_TRUE(comando.startsWith(inizio + QStringLiteral("l'esecuzione del comando.\n"))) << comando.toStdString();
    EXPECT_TRUE(comando.contains(QStringLiteral("no such table: Manca")));
    TXSQLDataSet ds;
    ds.SetSQLConnection(&db);
    ds.SetCommandText(QStringLiteral("SELECT * FROM Manca"));
    const QString lettura = messaggio([&] { ds.Open(); });
    EXPECT_TRUE(lettura.startsWith(inizio)) << lettura.toStdString();
    EXPECT_TRUE(lettura.contains(QStringLiteral("no such table: Manca")));
    // Run twice below: the first insert takes key 1 and the second collides with it.
    ds.SetCommandText(QStringLiteral("INSERT INTO T VALUES (1)"));
    ds.ExecSQL();
    const QString doppio = messaggio([&] { ds.ExecSQL(); });
    EXPECT_TRUE(doppio.startsWith(inizio)) << doppio.toStdString();
    EXPECT_TRUE(db.IsDuplicateKeyError(EDatabaseError(doppio)));  // the driver's text is kept for it
}

TEST(TXDatabase, UnComandoSQLiteOltreIlLimiteDiTempoSiInterrompe)
{
    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER);"));
    TXDatabase db;
    t.Configura(db);
    // Set before Open; the message expected below shows that the number is counted in seconds.
    db.Params().SetValues(QStringLiteral("QueryTimeout"), QStringLiteral("1"));
    db.Open();
    // The recursion has no stopping condition, and COUNT needs all the rows before it can return
    // one, so only the time limit can end this query.
    const QString senzaFine = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                             "SELECT COUNT(*) FROM c");
    try {
        db.ValoreSQL(senzaFine);
        FAIL() << "il comando doveva essere interrotto";
    } catch (const EDatabaseError &e) {
        // With a limit of 1 the sentence uses the singular "secondo".
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Errore del database '") + t.file +
                                           QStringLiteral("' durante l'esecuzione del comando (interrotto perché "
                                                          "non si è concluso entro 1 secondo).\n")))
            << qPrintable(e.Message());
    }
    // The limit counts from each statement's start: the connection goes on, a statement that
    // ends in time is never cut, and another error is not taken for an expired limit.
    db.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    try {
        db.ExecuteDirect(QStringLiteral("INSERT INTO Assente VALUES (1)"));
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("secondi"))) << qPrintable(e.Message());
    }
}

namespace {
// ReadWrite keeps the existing content, where WriteOnly alone would truncate it. The bytes replace
// what is at the given position and the rest of the file stays, which is how a valid database ends
// up partly damaged.
void ScriviByte(const QString &file, const QByteArray &dati, qint64 posizione = 0)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(posizione);
    f.write(dati);
}

// Plays read-only media for the paths under a folder for the life of the object.
struct SupportoSolaLettura {
    // With ancheLaCartella nothing under the folder can be written; without it only the .db files
    // are locked, and side files may be made next to them.
    explicit SupportoSolaLettura(const QString &cartella, bool ancheLaCartella = true)
    {
        // Captures by value, because the function is kept by TXDatabase after the constructor's
        // arguments have gone.
        TXDatabase::SetVerificaScrittura([=](const QString &percorso) {
            if (!percorso.startsWith(cartella))
                return true;
            return !ancheLaCartella && !percorso.endsWith(QStringLiteral(".db"));
        });
    }
    // The check is shared by all connections, so leaving it set would make later tests see
    // read-only folders.
    ~SupportoSolaLettura() { TXDatabase::SetVerificaScrittura({}); }
};
}  // namespace

TEST(TXDatabase, UnFileCheNonEUnDatabaseERifiutatoAllApertura)
{
    struct Caso {
        const char *nome;
        QByteArray contenuto;  // written over a valid company from byte `da`
        qint64 da;
        bool vuoto;
        const char *testo;
    };
    // Noise from a formula, the same at each run, so a failure can be repeated.
    QByteArray casuale;
    for (int i = 0; i < 3000; ++i)
        casuale += char((i * 7919 + 13) % 251);
    // The SQLite header takes the first 100 bytes. Noise from byte 0 destroys the signature, so
    // the file is no database at all; noise from byte 100 leaves the signature and ruins the
    // schema page, which calls for a different message.
    const Caso casi[] = {
        {"byte casuali", casuale, 0, false, "non è un database SQLite"},
        {"testo", QByteArray("Non sono un database\n"), 0, false, "non è un database SQLite"},
        {"file vuoto", QByteArray(), 0, true, "è vuoto"},
        {"schema danneggiato", casuale, 100, false, "danneggiato"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (1);"));
        if (c.vuoto)
            QFile(t.file).resize(0);
        else
            ScriviByte(t.file, c.contenuto, c.da);
        TXDatabase db;
        t.Configura(db);
        try {
            db.Open();
            // Does not return, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << "aperto";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("'") + t.file + QStringLiteral("'"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.testo))) << e.Message().toStdString();
        }
        // A refused file must not leave a half-open connection behind.
        EXPECT_FALSE(db.Connected());
    }

    // A brand-new work database is an empty file, and it opens.
    QTemporaryDir dir;
    const QString locale = dir.filePath(QStringLiteral("DBTemp.db"));
    // Creates a file of zero bytes: the temporary QFile closes at once. The same content was
    // refused above for a company database, so it is the local type that makes it acceptable.
    QFile(locale).open(QIODevice::WriteOnly);
    TXDatabase db;
    db.SetTipoDataBase(tdbLocale);
    db.Params().SetValues(QStringLiteral("Database"), locale);
    db.Open();
    // Writing a table shows that the empty file really works as a database, and was not just
    // opened.
    db.ExecuteDirect(QStringLiteral("CREATE TABLE t_Righe (X INTEGER)"));
    EXPECT_TRUE(db.Connected());
}

// A company whose data pages were damaged after it opened: SQLite's English wording reaches the
// user only after the Italian reading of it.
TEST(TXDatabase, UnaPaginaDanneggiataSiDiceInItaliano)
{
    // Three thousand rows of 100 digits take about 300 KB, far more than the 64 KB overwritten
    // below, so the damage falls inside the table.
    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER PRIMARY KEY, Y TEXT);"
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                        "INSERT INTO T SELECT i, printf('%0100d', i) FROM n;"));
    TXDatabase db;
    t.Configura(db);
    db.Open();
    // Page 1 keeps the schema; the table's pages from the third on become noise.
    QByteArray rumore;
    for (int i = 0; i < 64 * 1024; ++i)
        rumore += char((i * 7919 + 13) % 251);
    // Done after Open, otherwise the check at opening could refuse the file. Two pages of 4096
    // bytes are skipped, and 64 KB of noise covers pages 3 to 18.
    ScriviByte(t.file, rumore, 2 * 4096);
    try {
        // The sum needs the length of each Y, so SQLite has to walk the whole table and meets the
        // damaged pages.
        db.ExecuteDirect(QStringLiteral("SELECT sum(length(Y)) FROM T"));
        ADD_FAILURE() << "letto";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\nil file del database è danneggiato (database disk image is malformed")))
            << e.Message().toStdString();
    }
}

TEST(TXDatabase, DittaSuSupportoDiSolaLetturaSiConsultaMaNonSiScrive)
{
    // The two variants differ in whether SQLite could place files next to the database.
    for (const bool ancheLaCartella : {true, false}) {
        SCOPED_TRACE(ancheLaCartella ? "file e cartella" : "solo il file");
        DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (7);"));
        // Declared after the file has been made, since from here on the folder counts as
        // read-only. Being destroyed before `t`, it also lifts the lock before the folder is
        // removed.
        SupportoSolaLettura supporto(t.dir.path(), ancheLaCartella);
        TXDatabase db;
        t.Configura(db);
        db.Open();
        EXPECT_TRUE(db.ReadOnly());
        EXPECT_TRUE(db.SolaLetturaSupporto());
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT SUM(X) FROM T")).toInt(), 7);
        try {
            // The refusal has its own sentence, which names the operation and the file, instead of
            // the usual form for driver errors.
            db.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (8)"));
            ADD_FAILURE() << "scritto";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Impossibile completare l'esecuzione del comando: il database '") +
                                               t.file + QStringLiteral("' è aperto in sola lettura.")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        // In the other variant the folder can be written, so side files are allowed and the
        // listing is not checked.
        if (ancheLaCartella) {
            // Nothing may be made beside the file: no WAL side files, no counters, no sessions.
            EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("azienda.db")});
        }
        db.Close();
        EXPECT_FALSE(db.ReadOnly());  // the media set it, not the user
    }
    // A read-only switch of the user stays across connections.
    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER);"));
    TXDatabase db;
    t.Configura(db);
    // The hook was lifted with the last `supporto`, so this file is writable and the read-only
    // state comes from the switch alone.
    db.SetReadOnly(true);
    db.Open();
    EXPECT_FALSE(db.SolaLetturaSupporto());
    db.Close();
    EXPECT_TRUE(db.ReadOnly());
}

TEST(TXDatabase, LaDisconnessioneChiudeOgniDatasetAncheSeUnoFallisce)
{
    DatabaseTemporaneo t(QStringLiteral("CREATE TABLE T (X INTEGER);"));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("ConDataset"));
    t.Configura(db);
    db.Open();
    int chiusi = 0;
    // The failing dataset is registered between two good ones, so a loop that stopped at the first
    // error would count 2 and leave `c` open.
    DatasetFinto a(false, &chiusi), b(true, &chiusi), c(false, &chiusi);
    db.RegistraDataset(&a);
    db.RegistraDataset(&b);
    db.RegistraDataset(&c);
    XLockTmpTable().AddInstance(QStringLiteral("ConDataset"), QStringLiteral("t_Lavoro"));
    // The error raised by `b` must not come out of Close, since nothing here would catch it.
    db.Close();
    EXPECT_EQ(chiusi, 3);
    EXPECT_EQ(db.NumeroDatasetAperti(), 0);
    EXPECT_FALSE(db.Connected());
    // Closing also clears the instance counts kept under this database's name, so a later
    // connection starts from zero.
    EXPECT_EQ(XLockTmpTable().GetInstances(QStringLiteral("ConDataset"), QStringLiteral("t_Lavoro")), 0);
}

TEST(TXLockTmpTable, ConteggiPerDatabaseETabella)
{
    TXLockTmpTable l;
    l.AddInstance(QStringLiteral("LocalDatabase"), QStringLiteral("t_Righe"));
    // Database and table names are matched without regard to case, so this adds to the count of
    // the line above.
    l.AddInstance(QStringLiteral("localdatabase"), QStringLiteral("T_RIGHE"));
    // Removing what was never added is allowed and takes the count to -1; it is not held at zero.
    l.RemoveInstance(QStringLiteral("LocalDatabase"), QStringLiteral("t_Nuova"));
    l.AddInstance(QStringLiteral("Altro"), QStringLiteral("t_Righe"));
    EXPECT_EQ(l.GetInstances(QStringLiteral("LOCALDATABASE"), QStringLiteral("t_righe")), 2);
    EXPECT_EQ(l.GetInstances(QStringLiteral("LocalDatabase"), QStringLiteral("t_Nuova")), -1);
    // An unknown pair also reads as 0, so the result does not tell "never seen" from "all
    // released".
    EXPECT_EQ(l.GetInstances(QStringLiteral("LocalDatabase"), QStringLiteral("assente")), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("istanze.txt"));
    l.SaveToFile(QStringLiteral("LocalDatabase"), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds one database's entries, names in upper case, negative counts included, with
    // the count after a semicolon.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("LOCALDATABASE.T_RIGHE;2\nLOCALDATABASE.T_NUOVA;-1\n"));
    // With no entries for the name, no file is made at all, not even an empty one.
    l.SaveToFile(QStringLiteral("Nessuno"), dir.filePath(QStringLiteral("vuoto.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vuoto.txt"))));

    // Clears the entries of one database and leaves "Altro" alone, although it has a table of the
    // same name.
    l.Clear(QStringLiteral("localdatabase"));
    EXPECT_EQ(l.GetInstances(QStringLiteral("LocalDatabase"), QStringLiteral("t_Righe")), 0);
    EXPECT_EQ(l.GetInstances(QStringLiteral("Altro"), QStringLiteral("t_Righe")), 1);
}

TEST(ScriptSQL, DivisioneFuoriDaiLetterali)
{
    // Semicolons inside the comments and the literal do not split. The comments are left out of
    // the result, the doubled quote stays doubled, and the last ";", preceded only by a comment,
    // yields no empty statement.
    EXPECT_EQ(DividiScriptSQL(QStringLiteral("CREATE TABLE A (X TEXT); -- nota; con punto e virgola\n"
                                             "INSERT INTO A VALUES ('a;b''c');\n/* ; */ ;")),
              (QStringList{QStringLiteral("CREATE TABLE A (X TEXT)"), QStringLiteral("INSERT INTO A VALUES ('a;b''c')")}));
    // The semicolons between BEGIN and END belong to the trigger, so the statement ends at the one
    // after END.
    EXPECT_EQ(DividiScriptSQL(QStringLiteral("CREATE TRIGGER T AFTER UPDATE ON A BEGIN UPDATE A SET X = 1; "
                                             "DELETE FROM B; END; SELECT 1;")),
              (QStringList{QStringLiteral("CREATE TRIGGER T AFTER UPDATE ON A BEGIN UPDATE A SET X = 1; DELETE FROM B; END"),
                           QStringLiteral("SELECT 1")}));
}

TEST(ScriptSQL, TuttoLoScriptInUnaVoltaComeIstruzionePerIstruzione)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.db"));
    // T-SQL adapted (N'', ISNULL, TOP), a trigger with statements of its own, literals and
    // comments holding ";", a tail of comments only.
    CreaDatabaseSQLite(file, QStringLiteral(
                                 "CREATE TABLE A (X TEXT, N INTEGER); CREATE TABLE B (Y TEXT);\n"
                                 "CREATE TRIGGER T AFTER INSERT ON A BEGIN INSERT INTO B VALUES ('t;' || NEW.X); "
                                 "INSERT INTO B VALUES ('due'); END;\n"
                                 "INSERT INTO A VALUES (N'a;b''c', ISNULL(NULL, 7)); -- nota; qui\n"
                                 "INSERT INTO B SELECT TOP 1 X FROM A; /* ; */\n-- fine"));
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    // ISNULL(NULL, 7) gives 7, and the doubled quote is stored as one.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT X || '|' || N FROM A")).toString(), QStringLiteral("a;b'c|7"));
    // The insert into A fires the trigger, which adds "t;a;b'c" and "due"; the last statement then
    // copies X as the third row. The trigger works on A alone, so filling B does not fire it
    // again.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT GROUP_CONCAT(Y, '/') FROM B")).toString(),
              QStringLiteral("t;a;b'c/due/a;b'c"));
    // The connections' journal once made.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));

    // A failure names its statement and leaves nothing of the script.
    try {
        // The first insert is valid, so the count of 1 checked below holds only if it is undone
        // together with the failing one.
        EseguiScriptSQL(db, QStringLiteral("INSERT INTO A VALUES ('x', 1);\nINSERT INTO Nessuna VALUES (1); SELECT 1;"));
        ADD_FAILURE() << "nessun errore";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no such table: Nessuna"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Istruzione: INSERT INTO Nessuna VALUES (1)")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM A")).toInt(), 1);
    EXPECT_EQ(db.ComandiAperti(), QStringList());
    db.Close();
}

TEST(ScriptSQL, UnErroreAnnullaTuttoLoScript)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    // The first statement creates its table before the second turns out to be invalid, so there is
    // already something to undo.
    EXPECT_THROW(CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE A (X INTEGER); SELEC sbagliato;")),
                 EDatabaseError);
    // A failed creation also removes the file, so no half-built database is left under that name.
    EXPECT_FALSE(QFile::exists(file));
}
