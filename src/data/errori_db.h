#pragma once
// The one shape of a database failure shown to the user: an Italian sentence that names the
// operation and the database, then the driver's own text (SQLite's or the ODBC driver's, in
// English) on a line of its own, so that support can still search for it; SQLite's failures that
// users meet (locked, read-only, damaged) are said in Italian before it (base/errori_sqlite.h).

#include <QString>

class QSqlError;

// "Errore del database <database> durante <operazione>." + newline + driver's text.
// `operazione` reads after "durante" ("la connessione", "l'esecuzione del comando");
// `database` names it for the user (see DescrizioneDatabase); an empty driver text leaves the
// sentence alone.
QString MessaggioErroreDatabase(const QString &operazione, const QString &database, const QString &testoDriver);
// The driver's text of an error, trimmed and read as SpiegaErroreSqlite reads it; empty when the
// driver gave none.
QString TestoDriver(const QSqlError &errore);
QString MessaggioErroreDatabase(const QString &operazione, const QString &database, const QSqlError &errore);

// How messages name a database: the file of an embedded one; the database and its server for
// SQL Server ("'Ditta' sul server 'srv01,1433'").
QString DescrizioneDatabase(const QString &file);
QString DescrizioneDatabase(const QString &database, const QString &server);

// A text with a character of code 0 cannot go to a database whole: SQLite ends a statement's text
// at it and the drivers end strings there, so it would be stored cut or searched for in vain. It
// is refused, the same way wherever a value leaves for the database, naming the field when known.
// Raises EDatabaseError.
void ControllaCarattereNullo(const QString &testo, const QString &campo = QString());
