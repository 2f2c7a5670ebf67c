#pragma once
// T-SQL on the embedded SQLite databases: the rewrite every statement passes through, and the
// T-SQL functions the system calls, registered on each SQLite connection.

#include <QString>

class QSqlDatabase;

// Works on tokens, never inside literals, quoted identifiers or comments; untouched text passes
// byte for byte. What it guarantees, whatever the text (tests hold it to these on hostile and
// random input):
// - every string literal reaches SQLite with the same text (the N prefix aside); the only new
//   ones are the date-part names below;
// - every comment reaches SQLite whole and covering the same text: nothing it removes takes a
//   comment or the line break that ends a -- comment, nothing it moves carries one along;
// - tokens are never merged: where removing text would bring two together that would read as
//   one (words, numbers, quotes, operator characters), a blank stays between them;
// - the number of statements stays the same: it never adds, removes or hides a ";".
// The rewrites:
// - N'...' -> '...'; ISNULL( -> IFNULL(; LEFT( / RIGHT( -> T_LEFT( / T_RIGHT( (SQLite reserves
//   the join words);
// - a number glued to a word is two tokens, as SQL Server reads them: 0UNION -> 0 UNION (hex
//   0x..., exponents 1e5 and names such as T1 stay as they are);
// - DELETE T WHERE ... (T-SQL's optional FROM left out) -> DELETE FROM T WHERE ...;
// - SELECT [DISTINCT|ALL] TOP n / TOP (expr) -> LIMIT at the end of that SELECT (before its ";",
//   the end of the text or the parenthesis closing its subquery). A TOP in a member of a
//   UNION/EXCEPT/INTERSECT limits that member only, as in T-SQL: the member becomes
//   SELECT * FROM (... LIMIT n). TOP ... PERCENT and WITH TIES are left as written;
// - table hints (WITH (NOLOCK), (UPDLOCK, ROWLOCK), INDEX(...) ...) after a table name go;
// - the date part of DATEADD/DATEDIFF/DATEPART becomes a literal: DATEADD('day', ...);
// - CONVERT(type, expr[, style]) -> CAST(expr AS type), money as REAL; a style is accepted only
//   when it means ISO text (20, 21, 23, 120, 121; for date targets also 112 and 126), otherwise
//   the CONVERT stays and SQLite refuses it;
// - CAST/CONVERT to datetime, smalldatetime, datetime2 -> T_DATETIME(expr), to date -> T_DATE(expr),
//   since SQLite would make a number of an ISO text; to [n]varchar/[n]char -> SUBSTR(..., 1, n)
//   around the CAST (30 without a length, none for MAX), as T-SQL truncates.
QString AdattaSQLPerSQLite(const QString &tsql);

// Registers on an open SQLite connection the T-SQL functions the system uses: GETDATE, LEN,
// T_LEFT, T_RIGHT, CHARINDEX, REPLICATE, SPACE, STR, YEAR, MONTH, DAY, DATEADD, DATEDIFF,
// DATEPART, NEWID, ISNUMERIC, T_DATETIME, T_DATE (and SUBSTRING when the library lacks it). Dates
// are ISO text 'YYYY-MM-DD HH:MM:SS'. False when the connection is not an open SQLite one.
bool RegistraFunzioniTSQL(QSqlDatabase &db);
