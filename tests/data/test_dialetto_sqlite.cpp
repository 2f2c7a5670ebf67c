#include "data/dialetto_sqlite.h"

#include "base/errori.h"
#include "azienda_prova.h"
#include "data/connection.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

TEST(DialettoSQLite, TestoAdattato)
{
    const std::pair<const char *, const char *> casi[] = {
        // Literals: N goes, quotes, comments and identifiers are never looked into.
        {"SELECT * FROM Clienti WHERE Citta = N'L''Aquila' OR Nome = n'x'",
         "SELECT * FROM Clienti WHERE Citta = 'L''Aquila' OR Nome = 'x'"},
        {"SELECT 'N''x''', 'ISNULL(a, 1)', 'TOP 5' FROM T",
         "SELECT 'N''x''', 'ISNULL(a, 1)', 'TOP 5' FROM T"},
        {"SELECT \"ISNULL(\", [TOP 1] FROM [T (NOLOCK)] -- ISNULL(a) TOP 1\n/* LEFT( N'x' */",
         "SELECT \"ISNULL(\", [TOP 1] FROM [T (NOLOCK)] -- ISNULL(a) TOP 1\n/* LEFT( N'x' */"},
        {"SELECT\ta,\r\n  b  FROM  t\r\n", "SELECT\ta,\r\n  b  FROM  t\r\n"},
        {"SELECT ISNULL( P.IdUM1, N'' ), isnull (B,1) FROM T WHERE C IS NULL AND D ISNULL",
         "SELECT IFNULL( P.IdUM1, '' ), IFNULL (B,1) FROM T WHERE C IS NULL AND D ISNULL"},
        // TOP becomes LIMIT at the end of its own SELECT.
        {"SELECT TOP 1 * FROM Accessi WHERE A = 1 ORDER BY Data DESC",
         "SELECT * FROM Accessi WHERE A = 1 ORDER BY Data DESC LIMIT 1"},
        {"SELECT TOP (2) IdTipoAttivita FROM xcom_movimenti;",
         "SELECT IdTipoAttivita FROM xcom_movimenti LIMIT 2;"},
        {"SELECT DISTINCT TOP 10 a\r\nFROM t\r\n", "SELECT DISTINCT a\r\nFROM t LIMIT 10\r\n"},
        {"SELECT TOP(1) K FROM M -- l'ultimo\n", "SELECT K FROM M LIMIT 1 -- l'ultimo\n"},
        {"SELECT TOP (@n) K FROM M", "SELECT K FROM M LIMIT @n"},
        {"SELECT a FROM t WHERE b = (SELECT TOP 1 c FROM u ORDER BY d) AND e = 1",
         "SELECT a FROM t WHERE b = (SELECT c FROM u ORDER BY d LIMIT 1) AND e = 1"},
        {"SELECT TOP 3 x FROM (SELECT TOP 5 a AS x FROM t WHERE f(g(1), (2)) > 0) s ORDER BY x",
         "SELECT x FROM (SELECT a AS x FROM t WHERE f(g(1), (2)) > 0 LIMIT 5) s ORDER BY x LIMIT 3"},
        {"SELECT TOP 2 a FROM t UNION ALL SELECT b FROM u ORDER BY 1",
         "SELECT * FROM (SELECT a FROM t LIMIT 2) UNION ALL SELECT b FROM u ORDER BY 1"},
        {"SELECT a FROM t UNION SELECT TOP 1 b FROM u ORDER BY 1",
         "SELECT a FROM t UNION SELECT * FROM (SELECT b FROM u LIMIT 1) ORDER BY 1"},
        {"SELECT TOP 10 PERCENT a FROM t", "SELECT TOP 10 PERCENT a FROM t"},
        {"SELECT top FROM t", "SELECT top FROM t"},
        // Table hints go, and only they.
        {"SELECT * FROM Clienti WITH (NOLOCK) WHERE A = 1", "SELECT * FROM Clienti WHERE A = 1"},
        {"SELECT TOP 1 * FROM Clienti WITH(NOLOCK)", "SELECT * FROM Clienti LIMIT 1"},
        {"SELECT * FROM Clienti C (nolock) INNER JOIN D WITH (UPDLOCK, ROWLOCK) ON D.X = C.X",
         "SELECT * FROM Clienti C INNER JOIN D ON D.X = C.X"},
        {"SELECT * FROM T WITH (INDEX(IX_T), HOLDLOCK)\nWHERE a = 1", "SELECT * FROM T\nWHERE a = 1"},
        {"SELECT * FROM T(READPAST)WHERE a = 1", "SELECT * FROM T WHERE a = 1"},
        {"INSERT INTO T (A, B) VALUES (1, 2)", "INSERT INTO T (A, B) VALUES (1, 2)"},
        {"WITH X AS (SELECT 1 AS NOLOCK) SELECT COUNT(NOLOCKED) FROM X",
         "WITH X AS (SELECT 1 AS NOLOCK) SELECT COUNT(NOLOCKED) FROM X"},
        // Date parts become literals; LEFT and RIGHT calls get names SQLite accepts.
        {"SELECT DATEADD(day, 1, Data), DATEDIFF(s, LastUpdated, GetDate()), DATEPART( wk , D) FROM T",
         "SELECT DATEADD('day', 1, Data), DATEDIFF('s', LastUpdated, GetDate()), DATEPART( 'wk' , D) FROM T"},
        {"SELECT LEFT(Nome, 3), Right (Nome,2) FROM A LEFT JOIN B ON A.X = B.X LEFT OUTER JOIN C ON 1=1",
         "SELECT T_LEFT(Nome, 3), T_RIGHT (Nome,2) FROM A LEFT JOIN B ON A.X = B.X LEFT OUTER JOIN C ON 1=1"},
        // CONVERT and CAST.
        {"SELECT CONVERT( NVarchar(80), EMail ) EMail, CONVERT(int, '12'), CONVERT(money, Prezzo) FROM T",
         "SELECT SUBSTR(CAST( EMail AS NVarchar(80) ), 1, 80) EMail, CAST('12' AS int), CAST(Prezzo AS REAL) "
         "FROM T"},
        {"SELECT CONVERT( NVarChar( 22 ),  IdScheda + '/' + CONVERT( NVarchar( 9 ), IndiceRevisione ) ) AS "
         "Id",
         "SELECT SUBSTR(CAST( IdScheda + '/' + SUBSTR(CAST( IndiceRevisione AS NVarchar( 9 ) ), 1, 9) AS "
         "NVarChar( 22 ) ), "
         "1, 22) AS Id"},
        {"SELECT CONVERT(varchar(10), GETDATE(), 120), CONVERT(datetime, '20240131', 112), CONVERT(varchar, "
         "x)",
         "SELECT SUBSTR(CAST(GETDATE() AS varchar(10)), 1, 10), T_DATETIME('20240131'), SUBSTR(CAST(x AS "
         "varchar), 1, 30)"},
        {"SELECT CONVERT(varchar(10), Data, 103), CONVERT(nvarchar(max), Note)",
         "SELECT CONVERT(varchar(10), Data, 103), CAST(Note AS nvarchar(max))"},
        {"SELECT CAST( 0 AS DATETIME ) AS DataDoc, CAST( '' AS NVARCHAR( 20 ) ) AS Num, CAST(x AS integer), "
         "CAST(NULL AS ntext), CAST(Data AS date), CAST(P AS money)",
         "SELECT T_DATETIME( 0 ) AS DataDoc, SUBSTR(CAST( '' AS NVARCHAR( 20 ) ), 1, 20) AS Num, CAST(x AS "
         "integer), "
         "CAST(NULL AS ntext), T_DATE(Data), CAST(P AS REAL)"},
        {"SELECT TOP 1 CAST(ISNULL(a, N'') AS nvarchar(3)) FROM t",
         "SELECT SUBSTR(CAST(IFNULL(a, '') AS nvarchar(3)), 1, 3) FROM t LIMIT 1"},
        {"", ""},
        // What goes never takes a comment, nor the line break ending a -- comment, with it.
        {"DELETE FROM Movimenti -- pulizia\nWITH (ROWLOCK) WHERE Id = 5",
         "DELETE FROM Movimenti -- pulizia\n WHERE Id = 5"},
        {"SELECT * FROM A -- x\n  (NOLOCK) WHERE a = 1", "SELECT * FROM A -- x\n WHERE a = 1"},
        {"SELECT * FROM A -- x\r\n\t(NOLOCK)\r\nWHERE a = 1", "SELECT * FROM A -- x\r\n\r\nWHERE a = 1"},
        {"SELECT * FROM T /*a*/ WITH /*b*/ (NOLOCK) -- c\nWHERE 1 = 1",
         "SELECT * FROM T /*a*/ /*b*/ -- c\nWHERE 1 = 1"},
        {"SELECT TOP 1 -- il primo\n a FROM t", "SELECT -- il primo\na FROM t LIMIT 1"},
        {"SELECT TOP (/*n*/ 5) a FROM t", "SELECT /*n*/a FROM t LIMIT 5"},
        {"SELECT TOP (1 /*uno*/ + 1) a FROM t", "SELECT /*uno*/a FROM t LIMIT (1 + 1)"},
        {"SELECT CONVERT(nvarchar(5) /*t*/, a)", "SELECT SUBSTR(CAST(/*t*/a AS nvarchar(5)), 1, 5)"},
        // Nor does it join what it leaves side by side.
        {"SELECT 'a'N'b'", "SELECT 'a' 'b'"},
        {"SELECT [a] FROM [T](NOLOCK)]x]", "SELECT [a] FROM [T] ]x]"},
        {"SELECT * FROM T(NOLOCK)/**/", "SELECT * FROM T/**/"},
        {"SELECT a FROM T WITH(NOLOCK)-- c", "SELECT a FROM T-- c"},
        {"SELECT 1N'x'", "SELECT 1 'x'"},
        // DELETE with T-SQL's optional FROM left out; joins and other DELETE words stay.
        {"DELETE Movimenti WHERE Id = 5", "DELETE FROM Movimenti WHERE Id = 5"},
        {"DELETE [Movimenti] WITH (ROWLOCK) WHERE Id = 5; DELETE dbo.T",
         "DELETE FROM [Movimenti] WHERE Id = 5; DELETE FROM dbo.T"},
        {"DELETE /*tutto*/ Movimenti", "DELETE /*tutto*/ FROM Movimenti"},
        {"DELETE FROM T WHERE a = 1", "DELETE FROM T WHERE a = 1"},
        {"DELETE M FROM Movimenti M JOIN T ON T.Id = M.Id", "DELETE M FROM Movimenti M JOIN T ON T.Id = M.Id"},
        {"CREATE TABLE A (B INT REFERENCES C (D) ON DELETE CASCADE, E INT REFERENCES F ON DELETE NO ACTION)",
         "CREATE TABLE A (B INT REFERENCES C (D) ON DELETE CASCADE, E INT REFERENCES F ON DELETE NO ACTION)"},
        // A number glued to a word is two tokens, as SQL Server reads them.
        {"SELECT a FROM t WHERE b > 0UNION ALL SELECT 1 WHERE 0=0AND 1=1ORDER BY 1",
         "SELECT a FROM t WHERE b > 0 UNION ALL SELECT 1 WHERE 0=0 AND 1=1 ORDER BY 1"},
        {"SELECT 0WHERE, 1.5E3AS x, 2.e1y, .5z", "SELECT 0 WHERE, 1.5E3 AS x, 2.e1 y, .5 z"},
        {"SELECT 0x1F, 0X0aBc, 1e5, 1.5E-3, 2E+2, T1, a0UNION FROM T2",
         "SELECT 0x1F, 0X0aBc, 1e5, 1.5E-3, 2E+2, T1, a0UNION FROM T2"},
    };
    for (const auto &[tsql, atteso] : casi)
        EXPECT_EQ(AdattaSQLPerSQLite(QString::fromUtf8(tsql)).toStdString(), atteso) << tsql;
}

namespace
{

class DialettoSQLiteReale : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        FNome = QStringLiteral("dialetto_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FNome);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        ASSERT_TRUE(RegistraFunzioniTSQL(db));
        Esegui("CREATE TABLE Movimenti (Id INTEGER, Nome TEXT, Data TEXT)");
        Esegui("INSERT INTO Movimenti VALUES (1, 'Rossi', '2024-01-31 00:00:00'), (2, 'Bianchi', "
               "'2024-02-29 10:30:00'), (3, 'Verdi', NULL)");
    }
    void TearDown() override
    {
        QSqlDatabase::database(FNome, false).close();
        QSqlDatabase::removeDatabase(FNome);
    }

    QSqlQuery Esegui(const char *tsql)
    {
        QSqlQuery q(QSqlDatabase::database(FNome, false));
        const QString sql = AdattaSQLPerSQLite(QString::fromUtf8(tsql));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    }

    QVariant Valore(const char *tsql)
    {
        QSqlQuery q = Esegui(tsql);
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<nessuna riga>"));
    }

    QString Errore(const char *tsql)
    {
        QSqlQuery q(QSqlDatabase::database(FNome, false));
        if (q.exec(AdattaSQLPerSQLite(QString::fromUtf8(tsql))) && q.next())
            return QString();
        return q.lastError().text();
    }

    QString FNome;
};

} // namespace

TEST_F(DialettoSQLiteReale, FunzioniDiTesto)
{
    const std::pair<const char *, QVariant> casi[] = {
        {"SELECT LEN(N'ab  ')", 2},
        {"SELECT LEN('  ab')", 4},
        {"SELECT LEN(NULL)", QVariant()},
        {"SELECT LEFT('abcdef', 3)", QStringLiteral("abc")},
        {"SELECT RIGHT('abcdef', 2)", QStringLiteral("ef")},
        {"SELECT LEFT('ab', 5)", QStringLiteral("ab")},
        {"SELECT CHARINDEX('B', 'abc')", 2},
        {"SELECT CHARINDEX('z', 'abc')", 0},
        {"SELECT CHARINDEX('a', 'banana', 3)", 4},
        {"SELECT CHARINDEX('', 'abc')", 0},
        {"SELECT REPLICATE('ab', 3)", QStringLiteral("ababab")},
        {"SELECT REPLICATE('ab', -1)", QVariant()},
        {"SELECT SPACE(2)", QStringLiteral("  ")},
        {"SELECT SUBSTRING('abcdef', 2, 3)", QStringLiteral("bcd")},
        {"SELECT ISNULL(NULL, N'x')", QStringLiteral("x")},
        {"SELECT ISNUMERIC(' -1.5e3 ')", 1},
        {"SELECT ISNUMERIC('12a')", 0},
        {"SELECT ISNUMERIC(NULL)", 0},
        {"SELECT ISNUMERIC(7)", 1},
        {"SELECT CONVERT(nvarchar(3), 'abcdef')", QStringLiteral("abc")},
        {"SELECT CONVERT(int, '12') + 1", 13},
        {"SELECT UPPER(N'città è così')", QStringLiteral("CITTÀ È COSÌ")},
        {"SELECT LOWER(N'PERCHÉ Ü')", QStringLiteral("perché ü")},
        {"SELECT UPPER(NULL)", QVariant()},
        {"SELECT CASE WHEN UPPER(N'Attività') LIKE N'%ATTIVITÀ' THEN 1 ELSE 0 END", 1},
    };
    for (const auto &[tsql, atteso] : casi) {
        const QVariant v = Valore(tsql);
        if (atteso.isNull())
            EXPECT_TRUE(v.isNull()) << tsql << " -> " << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), atteso.toString()) << tsql;
    }
}

TEST_F(DialettoSQLiteReale, FunzioniDiData)
{
    const std::pair<const char *, QVariant> casi[] = {
        {"SELECT DATEADD(day, 1, '2024-01-31 00:00:00')", QStringLiteral("2024-02-01 00:00:00")},
        {"SELECT DATEADD(month, 1, '2024-01-31')", QStringLiteral("2024-02-29 00:00:00")},
        {"SELECT DATEADD(yy, 1, '2024-02-29 08:00:00')", QStringLiteral("2025-02-28 08:00:00")},
        {"SELECT DATEADD(minute, -30, '2024-03-01 00:10:00')", QStringLiteral("2024-02-29 23:40:00")},
        {"SELECT DATEADD(hour, 24, '20241231')", QStringLiteral("2025-01-01 00:00:00")},
        {"SELECT DATEDIFF(day, '2024-01-31 23:59:00', '2024-02-01 00:01:00')", 1},
        {"SELECT DATEDIFF(month, '2024-01-31', '2024-02-01')", 1},
        {"SELECT DATEDIFF(yyyy, '2024-12-31', '2023-01-01')", -1},
        {"SELECT DATEDIFF(s, '2024-01-01 00:00:00', '2024-01-01 00:02:03')", 123},
        {"SELECT DATEDIFF(hour, '2024-01-01 00:59:59', '2024-01-01 01:00:00')", 1},
        {"SELECT DATEDIFF(week, '2024-01-06', '2024-01-07')", 1}, // Saturday to Sunday
        {"SELECT DATEPART(weekday, '2024-01-07')", 1},
        {"SELECT DATEPART(week, '2024-01-07')", 2},
        {"SELECT DATEPART(dy, '2024-12-31')", 366},
        {"SELECT DATEPART(mi, '2024-12-31 10:45:00')", 45},
        {"SELECT YEAR('2024-03-29 15:30:00')", 2024},
        {"SELECT MONTH('2024-03-29')", 3},
        {"SELECT DAY('2024-03-29T15:30:00.123')", 29},
        {"SELECT YEAR(NULL)", QVariant()},
        {"SELECT CAST(0 AS DATETIME)", QStringLiteral("1900-01-01 00:00:00")},
        {"SELECT CAST('2024-01-31 10:00:00' AS DATE)", QStringLiteral("2024-01-31 00:00:00")},
        {"SELECT CONVERT(datetime, '20240131', 112)", QStringLiteral("2024-01-31 00:00:00")},
        {"SELECT CONVERT(varchar(10), '2024-01-31 10:00:00', 120)", QStringLiteral("2024-01-31")},
    };
    for (const auto &[tsql, atteso] : casi) {
        const QVariant v = Valore(tsql);
        if (atteso.isNull())
            EXPECT_TRUE(v.isNull()) << tsql << " -> " << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), atteso.toString()) << tsql;
    }
    const QString adesso = Valore("SELECT GETDATE()").toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(adesso)
                    .hasMatch())
        << adesso.toStdString();
    const QString id = Valore("SELECT NEWID()").toString();
    EXPECT_EQ(id.size(), 36);
    EXPECT_NE(id, Valore("SELECT NEWID()").toString());
}

TEST_F(DialettoSQLiteReale, DateNonValideDannoUnErrore)
{
    EXPECT_TRUE(Errore("SELECT DATEADD(day, 1, 'pippo')")
                    .contains(QStringLiteral("DATEADD: data non valida 'pippo'")));
    EXPECT_TRUE(Errore("SELECT DATEADD(giorno, 1, '2024-01-01')")
                    .contains(QStringLiteral("parte di data non valida")));
    EXPECT_TRUE(Errore("SELECT YEAR('2024-02-30')").contains(QStringLiteral("YEAR: data non valida")));
    EXPECT_TRUE(Errore("SELECT LEFT('abc', -1)").contains(QStringLiteral("LEFT: lunghezza negativa")));
}

TEST_F(DialettoSQLiteReale, StatementSuTabelle)
{
    EXPECT_EQ(Valore("SELECT TOP 1 Nome FROM Movimenti WITH (NOLOCK) ORDER BY Id DESC").toString(),
              QStringLiteral("Verdi"));
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM (SELECT TOP 2 Id FROM Movimenti (NOLOCK) ORDER BY Id) X").toInt(),
              2);
    // TOP limits only its member of a UNION, as on the server.
    EXPECT_EQ(
        Valore("SELECT COUNT(*) FROM (SELECT TOP 1 Id FROM Movimenti UNION ALL SELECT Id FROM Movimenti) X")
            .toInt(),
        4);
    EXPECT_EQ(
        Valore("SELECT M.Nome FROM Movimenti M LEFT JOIN Movimenti N ON LEFT(N.Nome, 1) = LEFT(M.Nome, 1) "
               "WHERE DATEADD(day, 1, M.Data) = '2024-02-01 00:00:00'")
            .toString(),
        QStringLiteral("Rossi"));
    EXPECT_EQ(
        Valore("SELECT COUNT(*) FROM Movimenti WHERE YEAR(Data) = 2024 AND ISNULL(Data, '') <> ''").toInt(),
        2);
}

TEST_F(DialettoSQLiteReale, Str)
{
    const std::pair<const char *, QVariant> casi[] = {
        {"SELECT STR(3.147)", QStringLiteral("         3")},
        {"SELECT STR(3.147, 5, 2)", QStringLiteral(" 3.15")},
        {"SELECT STR(3.147, 5, 3)", QStringLiteral("3.147")},
        {"SELECT STR(123.45, 6, 1)", QStringLiteral(" 123.5")},
        {"SELECT STR(123, 8, 3)", QStringLiteral(" 123.000")},
        {"SELECT STR(12, 10)", QStringLiteral("        12")},
        {"SELECT STR(2.5)", QStringLiteral("         3")}, // half away from zero
        {"SELECT STR(-2.5, 4)", QStringLiteral("  -3")},
        {"SELECT STR(0.5, 1)", QStringLiteral("1")},
        {"SELECT STR(1.005, 5, 2)", QStringLiteral(" 1.01")},
        {"SELECT STR(0.046, 4, 1)", QStringLiteral(" 0.0")},
        {"SELECT STR(0.96, 3, 1)", QStringLiteral("1.0")},
        {"SELECT STR('12.5', 6, 1)", QStringLiteral("  12.5")},
        // What does not fit: the decimals give way, then the whole turns to asterisks.
        {"SELECT STR(1234567.89, 7, 2)", QStringLiteral("1234568")},
        {"SELECT STR(1234567.89, 6, 2)", QStringLiteral("******")},
        {"SELECT STR(123.45, 2, 2)", QStringLiteral("**")},
        {"SELECT STR(99.96, 4, 2)", QStringLiteral(" 100")},
        {"SELECT STR(-12, 2)", QStringLiteral("**")},
        {"SELECT STR(1e20)", QStringLiteral("**********")},
        {"SELECT STR(1.5, 20, 30)", QStringLiteral("  1.5000000000000000")},
        {"SELECT STR(NULL)", QVariant()},
        {"SELECT STR(1, NULL)", QVariant()},
        {"SELECT STR(1, 0)", QVariant()},
        {"SELECT STR(1, 10, -1)", QVariant()},
    };
    for (const auto &[tsql, atteso] : casi) {
        const QVariant v = Valore(tsql);
        if (atteso.isNull())
            EXPECT_TRUE(v.isNull()) << tsql << " -> " << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString().toStdString(), atteso.toString().toStdString()) << tsql;
    }
    EXPECT_TRUE(Errore("SELECT STR('abc')").contains(QStringLiteral("STR: valore non numerico 'abc'")));
}

namespace
{

// A company opened through the client's own connection: what a rewrite means to the data.
class DialettoSuAzienda : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString file = CreaAziendaDiProva(dir, QStringLiteral(R"(
CREATE TABLE Movimenti (Id INTEGER PRIMARY KEY, Nome VARCHAR(20), Importo FLOAT);
INSERT INTO Movimenti VALUES (1, 'Rossi', 10.5), (2, 'Bianchi', 2.25), (3, 'Verdi', NULL);
)"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }

    int Righe() { return db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Movimenti")).toInt(); }
    QVariant Valore(const char *tsql) { return db.ValoreSQL(QString::fromUtf8(tsql)); }

    QTemporaryDir dir;
    TXDatabase db;
};

} // namespace

TEST_F(DialettoSuAzienda, UnHintDopoUnCommentoNonAllargaIlDelete)
{
    EXPECT_EQ(db.ExecuteDirect(QStringLiteral("DELETE FROM Movimenti -- pulizia\nWITH (ROWLOCK) WHERE Id = 5")), 0);
    EXPECT_EQ(Righe(), 3);
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM Movimenti -- x\n  (NOLOCK) WHERE Id = 1").toInt(), 1);
    EXPECT_EQ(db.ExecuteDirect(QStringLiteral("UPDATE Movimenti /* tutti? */ WITH (ROWLOCK) -- no\n"
                                              "SET Nome = 'X' WHERE Id = 2")),
              1);
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM Movimenti WHERE Nome = 'X'").toInt(), 1);
}

TEST_F(DialettoSuAzienda, TokenNonFusi)
{
    // Two literals stay two: the second names the column, as on the server.
    EXPECT_EQ(Valore("SELECT 'a'N'b'").toString(), QStringLiteral("a"));
    EXPECT_EQ(Valore("SELECT [Nome] FROM [Movimenti](NOLOCK)WHERE Id = 3").toString(), QStringLiteral("Verdi"));
}

TEST_F(DialettoSuAzienda, DeleteSenzaFrom)
{
    EXPECT_EQ(db.ExecuteDirect(QStringLiteral("DELETE Movimenti WHERE Id = 2")), 1);
    EXPECT_EQ(db.ExecuteDirect(QStringLiteral("DELETE [Movimenti] WITH (ROWLOCK) WHERE Nome = N'Verdi'")), 1);
    EXPECT_EQ(Righe(), 1);
}

TEST_F(DialettoSuAzienda, NumeroAttaccatoAllaParola)
{
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM (SELECT Id FROM Movimenti WHERE Id > 0UNION ALL SELECT 0WHERE 1 = 0) X")
                  .toInt(),
              3);
    EXPECT_EQ(Valore("SELECT Nome FROM Movimenti WHERE Importo > 2.5AND Id < 3ORDER BY Id").toString(),
              QStringLiteral("Rossi"));
    EXPECT_EQ(Valore("SELECT 0x1F + 1e1 + 1.5E-1").toDouble(), 41.15);
    EXPECT_EQ(Valore("SELECT STR(Importo, 6, 1) FROM Movimenti WHERE Id = 2").toString(), QStringLiteral("   2.3"));
}

// ---------------------------------------------------------------------------------------------
// The adapter's guarantees, read back by a tokenizer of the test's own: every literal and
// every comment arrives as written, no token is formed across removed text, the statements
// are as many as SQLite counts them before and after.

namespace
{

struct Pezzo {
    enum Tipo { Parola, Numero, Letterale, Identificatore, Commento, Operatore, Simbolo } tipo;
    QString testo; // literals without their N prefix
    qsizetype inizio;
    qsizetype fine;
};

bool InizioNome(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}

bool ContinuaNome(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

bool Cifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Text as SQL Server reads it (comeSQLite false) or as SQLite does: SQLite knows no N'...',
// reads X'...' as one literal and makes one bad token of a number with letters glued on.
std::vector<Pezzo> Leggi(const QString &s, bool comeSQLite)
{
    std::vector<Pezzo> r;
    const qsizetype n = s.size();
    auto at = [&](qsizetype i) { return i < n ? s.at(i) : QChar(); };
    auto quotato = [&](qsizetype j, QChar fine) {
        while (j < n) {
            if (s.at(j) == fine) {
                if (at(j + 1) != fine)
                    return j + 1;
                ++j;
            }
            ++j;
        }
        return n;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const qsizetype inizio = i;
        Pezzo::Tipo tipo;
        QString testo;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
            tipo = Pezzo::Commento;
        } else if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype f = s.indexOf(QStringLiteral("*/"), i + 2);
            i = f < 0 ? n : f + 2;
            tipo = Pezzo::Commento;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && !comeSQLite && at(i + 1) == u'\'') ||
                   ((c == u'X' || c == u'x') && comeSQLite && at(i + 1) == u'\'')) {
            const qsizetype q = c == u'\'' ? i : i + 1;
            i = quotato(q + 1, u'\'');
            tipo = Pezzo::Letterale;
            testo = s.mid((c == u'N' || c == u'n') ? q : inizio, i - ((c == u'N' || c == u'n') ? q : inizio));
        } else if (c == u'"' || c == u'[') {
            i = quotato(i + 1, c == u'[' ? QChar(u']') : c);
            tipo = Pezzo::Identificatore;
        } else if (InizioNome(c)) {
            while (i < n && ContinuaNome(s.at(i)))
                ++i;
            tipo = Pezzo::Parola;
        } else if (Cifra(c) || (c == u'.' && Cifra(at(i + 1)))) {
            if (c == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
                i += 2;
                while (i < n && s.at(i).isLetterOrNumber())
                    ++i;
            } else {
                while (Cifra(at(i)))
                    ++i;
                if (at(i) == u'.')
                    for (++i; Cifra(at(i));)
                        ++i;
                if (at(i) == u'e' || at(i) == u'E') {
                    const qsizetype e = (at(i + 1) == u'+' || at(i + 1) == u'-') ? i + 2 : i + 1;
                    if (Cifra(at(e)))
                        for (i = e; Cifra(at(i));)
                            ++i;
                }
                if (comeSQLite)
                    while (i < n && ContinuaNome(s.at(i)))
                        ++i;
            }
            tipo = Pezzo::Numero;
        } else if (QStringLiteral("<>=!|").contains(c)) {
            while (i < n && QStringLiteral("<>=!|").contains(s.at(i)))
                ++i;
            tipo = Pezzo::Operatore;
        } else {
            ++i;
            tipo = Pezzo::Simbolo;
        }
        if (testo.isNull())
            testo = s.mid(inizio, i - inizio);
        r.push_back({tipo, testo, inizio, i});
    }
    return r;
}

// Statements as SQLite counts them: the ";" that complete one.
int Statement(const QString &sql)
{
    int conta = 0;
    for (qsizetype i = sql.indexOf(u';'); i >= 0; i = sql.indexOf(u';', i + 1))
        if (sqlite3_complete(sql.left(i + 1).toUtf8().constData()))
            ++conta;
    return conta;
}

// Tokens a rewrite removes or renames (hints, TOP, the functions renamed, date parts, the AS and
// type of a CAST to a date or money, CONVERT and its style); all others of the input must be
// found in the output.
bool PuoSparire(const Pezzo &p)
{
    static const QStringList parole = {"WITH",    "TOP", "NOLOCK", "ROWLOCK",  "UPDLOCK", "HOLDLOCK",
                                       "INDEX",   "IX_Id", "ISNULL", "LEFT",   "CONVERT", "day",
                                       "month",   "AS",  "money",  "datetime", "date",    "CAST"};
    return (p.tipo == Pezzo::Parola && parole.contains(p.testo, Qt::CaseInsensitive)) ||
           (p.tipo == Pezzo::Numero && p.testo == QLatin1String("120"));
}

// Empty when the adapted text keeps the guarantees, else what it broke.
QString Violazione(const QString &tsql, const QString &sqlite)
{
    const std::vector<Pezzo> prima = Leggi(tsql, false), dopo = Leggi(sqlite, true);
    QStringList commentiPrima, commentiDopo, letteraliDopo;
    QMap<QString, int> token;
    for (const Pezzo &p : prima) {
        if (p.tipo == Pezzo::Commento)
            commentiPrima << p.testo;
        else if (p.tipo != Pezzo::Simbolo && !PuoSparire(p))
            ++token[p.testo];
    }
    for (const Pezzo &p : dopo) {
        if (p.tipo == Pezzo::Commento)
            commentiDopo << p.testo;
        else if (token.value(p.testo) > 0)
            --token[p.testo];
        else if (p.tipo == Pezzo::Letterale)
            letteraliDopo << p.testo;
    }
    if (commentiPrima != commentiDopo)
        return QStringLiteral("commenti diversi: ") + commentiDopo.join(QStringLiteral(" | "));
    for (auto it = token.cbegin(); it != token.cend(); ++it)
        if (it.value() > 0)
            return QStringLiteral("token perso o fuso: ") + it.key();
    for (const QString &l : letteraliDopo)
        if (!QRegularExpression(QStringLiteral("^'[a-z]+'$")).match(l).hasMatch())
            return QStringLiteral("letterale nuovo: ") + l;
    if (Statement(tsql) != Statement(sqlite))
        return QStringLiteral("statement: %1 prima, %2 dopo").arg(Statement(tsql)).arg(Statement(sqlite));
    return QString();
}

} // namespace

TEST(DialettoSQLite, InvariantiSuCasiOstili)
{
    const char *const casi[] = {
        "DELETE FROM Movimenti -- pulizia\nWITH (ROWLOCK) WHERE Id = 5",
        "SELECT * FROM A -- x\n  (NOLOCK) WHERE a = 1",
        "SELECT * FROM A --\n(NOLOCK)--\n;SELECT 1",
        "SELECT * FROM A /* ; */ WITH (NOLOCK) -- ;\n; DELETE B WHERE c = ';--'",
        "SELECT 'a'N'b', N'c'N'd'n'e'",
        "SELECT [a] FROM [T](NOLOCK)]x]",
        "SELECT * FROM T(NOLOCK)WHERE a=N'x'",
        "SELECT * FROM T(NOLOCK)--x\nWHERE a = 1",
        "SELECT * FROM T WITH(NOLOCK)/*x*/WHERE a = 1",
        "SELECT * FROM T(NOLOCK)<>(NOLOCK)=1",
        "SELECT * FROM T(NOLOCK)-(NOLOCK)-1",
        "SELECT * FROM T(NOLOCK)/(NOLOCK)*1",
        "SELECT TOP 1 -- c\n a FROM t -- d",
        "SELECT TOP (/*n*/ 2 /*m*/) a FROM t UNION SELECT TOP 1 --u\n b FROM u ORDER BY 1;",
        "SELECT CONVERT( /*t*/ nvarchar /*u*/ (5) --v\n, a, 120 /*w*/) FROM t",
        "SELECT CAST(a /*x*/ AS /*y*/ money), CAST(b AS --z\n datetime) FROM t",
        "SELECT DATEADD(day, 1, d)N'x' FROM t",
        "SELECT 1 FROM t WHERE a > 0UNION ALL SELECT 2WHERE 1=1ORDER BY 1",
        "DELETE T WHERE a = 1; DELETE /*x*/ U;DELETE[V]",
        "SELECT ';' --;\n; /* ; */ SELECT 'x;''y'",
        "SELECT * FROM T -- fine senza a capo (NOLOCK)",
        "SELECT * FROM T /* mai chiuso WITH (NOLOCK)",
        "SELECT 'mai chiuso WITH (NOLOCK)",
    };
    for (const char *tsql : casi) {
        const QString t = QString::fromUtf8(tsql);
        const QString a = AdattaSQLPerSQLite(t);
        EXPECT_EQ(Violazione(t, a).toStdString(), std::string()) << tsql << "\n -> " << a.toStdString();
    }
}

namespace
{

// Random T-SQL of the kinds the system sends, over the fixture's Movimenti table: hints old and
// new, TOP, N literals with hostile contents, ISNULL, LEFT, DATEADD, CONVERT, DELETE without FROM,
// compounds; every token may meet the next with no blank where SQL Server allows it, or with a
// comment in between.
class Grammatica
{
  public:
    explicit Grammatica(unsigned seme) : g(seme) {}

    // A batch of n statements as text, and the same statements one by one.
    QString Batch(int n, QStringList &singoli)
    {
        QString r;
        for (int i = 0; i < n; ++i) {
            std::vector<QString> t;
            Statement(t);
            const QString s = Unisci(t);
            singoli << s;
            r += s;
            if (i + 1 < n || Caso(2))
                r += Separatore(s.right(1), QStringLiteral(";")) + QLatin1Char(';');
            if (i + 1 < n)
                r += Separatore(QStringLiteral(";"), QStringLiteral("x"));
        }
        return r;
    }

  private:
    std::mt19937 g;

    int Caso(int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); }
    template <typename... A>
    QString Uno(A... scelte)
    {
        const QString v[] = {QString::fromUtf8(scelte)...};
        return v[Caso(sizeof...(A))];
    }

    // Blanks, comments or nothing (only where the two tokens read back as two).
    QString Separatore(const QString &prima, const QString &dopo)
    {
        switch (Caso(9)) {
        case 0: return QStringLiteral("\n");
        case 1: return QStringLiteral("\t ");
        case 2: return QStringLiteral(" -- WITH (NOLOCK); ' \n");
        case 3: return QStringLiteral("/* ; N'x' -- */");
        case 4: return QStringLiteral(" --\r\n  ");
        case 5:
        case 6: {
            const std::vector<Pezzo> p = Leggi(prima + dopo, false);
            if (p.size() == 2 && p[0].fine == prima.size())
                return QString();
            return QStringLiteral(" ");
        }
        default: return QStringLiteral(" ");
        }
    }

    QString Unisci(const std::vector<QString> &t)
    {
        QString r = t.front();
        for (std::size_t i = 1; i < t.size(); ++i)
            r += Separatore(t[i - 1], t[i]) + t[i];
        return r;
    }

    QString Letterale()
    {
        QString c = Uno("", "a", "L''Aquila", "-- x", "/*", ";", "WITH (NOLOCK)", "N''", "]", "TOP 1");
        return (Caso(2) ? QStringLiteral("N'") : QStringLiteral("'")) + c + QLatin1Char('\'');
    }

    QString Numero() { return Uno("0", "5", "12", "1.5", "1e2", ".5", "2E-1"); }
    QString Colonna() { return Uno("Id", "Nome", "Data", "[Nome]", "\"Id\""); }
    QString Tabella() { return Uno("Movimenti", "[Movimenti]", "\"Movimenti\""); }

    void Hint(std::vector<QString> &t, bool vecchio)
    {
        switch (Caso(vecchio ? 5 : 4)) {
        case 0: t.insert(t.end(), {"WITH", "(", "NOLOCK", ")"}); break;
        case 1: t.insert(t.end(), {"WITH", "(", "ROWLOCK", ",", "UPDLOCK", ")"}); break;
        case 2: t.insert(t.end(), {"WITH", "(", "INDEX", "(", "IX_Id", ")", ",", "HOLDLOCK", ")"}); break;
        case 4: t.insert(t.end(), {"(", "NOLOCK", ")"}); break;
        default: break;
        }
    }

    void Valore(std::vector<QString> &t, bool costante = false)
    {
        if (costante)
            return t.push_back(Caso(2) ? Letterale() : Numero());
        switch (Caso(8)) {
        case 0: t.insert(t.end(), {"ISNULL", "(", Colonna(), ",", Letterale(), ")"}); break;
        case 1: t.insert(t.end(), {"LEFT", "(", "Nome", ",", Numero(), ")"}); break;
        case 2: t.insert(t.end(), {"DATEADD", "(", Uno("day", "month"), ",", "1", ",", "Data", ")"}); break;
        case 3: t.insert(t.end(), {"CONVERT", "(", "nvarchar", "(", "20", ")", ",", Colonna(), ")"}); break;
        case 4:
        case 5: t.push_back(Letterale()); break;
        case 6: t.push_back(Numero()); break;
        default: t.push_back(Colonna()); break;
        }
    }

    void Condizione(std::vector<QString> &t)
    {
        t.push_back(Colonna());
        if (Caso(5) == 0) {
            t.insert(t.end(), {"IS", "NULL"});
        } else {
            t.push_back(Uno("=", "<>", "<", ">=", "!="));
            Valore(t);
        }
        if (Caso(3) == 0) {
            t.push_back(Uno("AND", "OR"));
            Condizione(t);
        }
    }

    void Select(std::vector<QString> &t, bool membro)
    {
        t.push_back(QStringLiteral("SELECT"));
        if (Caso(4) == 0)
            t.push_back(QStringLiteral("DISTINCT"));
        if (Caso(2)) {
            if (Caso(2))
                t.insert(t.end(), {"TOP", Uno("1", "2", "10")});
            else
                t.insert(t.end(), {"TOP", "(", Uno("1", "3"), ")"});
        }
        if (membro) {
            t.push_back(QStringLiteral("Id"));
        } else {
            for (int i = 0, n = 1 + Caso(3); i < n; ++i) {
                if (i > 0)
                    t.push_back(QStringLiteral(","));
                Valore(t);
                if (Caso(3) == 0)
                    t.push_back(Caso(2) ? Letterale() : QStringLiteral("AS x%1").arg(i));
            }
        }
        t.insert(t.end(), {"FROM", Tabella()});
        if (Caso(3) == 0)
            t.push_back(QStringLiteral("M"));
        Hint(t, true);
        if (Caso(3)) {
            t.push_back(QStringLiteral("WHERE"));
            Condizione(t);
        }
    }

    void Statement(std::vector<QString> &t)
    {
        switch (Caso(5)) {
        case 0:
            t.push_back(QStringLiteral("DELETE"));
            if (Caso(2))
                t.push_back(QStringLiteral("FROM"));
            t.push_back(Tabella());
            Hint(t, false);
            t.push_back(QStringLiteral("WHERE"));
            Condizione(t);
            break;
        case 1:
            t.insert(t.end(), {"UPDATE", Tabella()});
            Hint(t, false);
            t.insert(t.end(), {"SET", "Nome", "="});
            Valore(t);
            t.push_back(QStringLiteral("WHERE"));
            Condizione(t);
            break;
        case 2:
            t.insert(t.end(), {"INSERT", "INTO", Tabella(), "(", "Id", ",", "Nome", ")", "VALUES", "("});
            Valore(t, true);
            t.push_back(QStringLiteral(","));
            Valore(t, true);
            t.push_back(QStringLiteral(")"));
            break;
        case 3:
            Select(t, true);
            for (int i = 0, n = 1 + Caso(2); i < n; ++i) {
                t.push_back(Uno("UNION", "UNION ALL", "EXCEPT"));
                Select(t, true);
            }
            if (Caso(2))
                t.insert(t.end(), {"ORDER", "BY", "1"});
            break;
        default:
            Select(t, false);
            if (Caso(2))
                t.insert(t.end(), {"ORDER", "BY", Colonna(), Uno("ASC", "DESC")});
            break;
        }
    }
};

} // namespace

TEST_F(DialettoSQLiteReale, InvariantiSuStatementCasuali)
{
    QSqlDatabase db = QSqlDatabase::database(FNome, false);
    sqlite3 *h = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    // Each statement, adapted, is one SQLite can prepare: the rewrite made it SQLite's own.
    auto prepara = [h](const QString &sql) {
        const QByteArray u = sql.toUtf8();
        const char *resto = u.constData();
        int statement = 0;
        while (*resto) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(h, resto, -1, &st, &resto) != SQLITE_OK)
                return QString::fromUtf8(sqlite3_errmsg(h));
            statement += st ? 1 : 0;
            sqlite3_finalize(st);
        }
        return statement == 1 ? QString() : QStringLiteral("%1 statement").arg(statement);
    };
    for (unsigned seme : {1u, 7u, 2024u}) {
        Grammatica grammatica(seme);
        for (int i = 0; i < 150; ++i) {
            QStringList singoli;
            const QString batch = grammatica.Batch(1 + static_cast<int>(i % 3), singoli);
            const QString adattato = AdattaSQLPerSQLite(batch);
            ASSERT_EQ(Violazione(batch, adattato).toStdString(), std::string())
                << "seme " << seme << ":\n" << batch.toStdString() << "\n -> " << adattato.toStdString();
            for (const QString &s : singoli) {
                const QString a = AdattaSQLPerSQLite(s);
                ASSERT_EQ(prepara(a).toStdString(), std::string())
                    << "seme " << seme << ":\n" << s.toStdString() << "\n -> " << a.toStdString();
            }
        }
    }
}

TEST(DialettoSQLite, RegistrazioneSoloSuSQLiteAperto)
{
    const QString nome = QStringLiteral("dialetto_chiuso");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        EXPECT_FALSE(RegistraFunzioniTSQL(db));
    }
    QSqlDatabase::removeDatabase(nome);
}
