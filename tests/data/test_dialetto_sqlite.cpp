#include "data/dialetto_sqlite.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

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
    };
    for (const auto &[tsql, atteso] : casi)
        EXPECT_EQ(AdattaSQLPerSQLite(QString::fromUtf8(tsql)), QString::fromUtf8(atteso)) << tsql;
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

TEST(DialettoSQLite, RegistrazioneSoloSuSQLiteAperto)
{
    const QString nome = QStringLiteral("dialetto_chiuso");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        EXPECT_FALSE(RegistraFunzioniTSQL(db));
    }
    QSqlDatabase::removeDatabase(nome);
}
