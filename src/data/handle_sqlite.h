#pragma once
// The embedded engine behind a Qt connection, for the few paths that step statements themselves.
class QSqlDatabase;
struct sqlite3;

// The open connection's SQLite handle; null for a closed connection or another driver.
sqlite3 *HandleSQLite(const QSqlDatabase &db);
