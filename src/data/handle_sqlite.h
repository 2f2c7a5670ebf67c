#pragma once
// The embedded engine behind a Qt connection, for the few paths that step statements themselves.
class QSqlDatabase;
struct sqlite3;

// The open connection's SQLite handle; null for a closed connection or another driver.
sqlite3 *HandleSQLite(const QSqlDatabase &db);

class QString;

// The collating sequence a table's column declares ("BINARY" where it names none), as the engine
// compares that column's values; empty for a closed connection, another driver, a view or a name
// the database lacks. The table is found as an unqualified name in a statement finds it.
QString CollazioneColonnaSQLite(const QSqlDatabase &db, const QString &tabella, const QString &colonna);

class TXDatabase;
struct sqlite3_stmt;

// A statement prepared on a connection's handle outside the driver (a client table's INSERT): the
// connection finalizes it, and clears the holder's pointer, before it closes the handle, since the
// engine would otherwise keep the handle open behind the driver's back.
void RegistraIstruzioneSQLite(const TXDatabase *db, sqlite3_stmt **istruzione);
void RimuoviIstruzioneSQLite(const TXDatabase *db, sqlite3_stmt **istruzione);
