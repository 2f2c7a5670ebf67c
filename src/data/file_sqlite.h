#pragma once

#include <QByteArray>
#include <QString>

// The first bytes of a database file, read through SQLite's own file layer. A plain open and
// close of a file that a connection of this process holds would drop every POSIX lock the process
// has on it: another program would then take itself for the file's only user, fold the WAL into
// the database and delete it under this process's connections, whose later writes would go to the
// deleted WAL, seen by nobody else and lost at a crash. SQLite keeps such a descriptor open until
// its locks are released.
// Empty, with the reason in `errore`, when the file cannot be opened for reading.
QByteArray InizioFileSQLite(const QString &file, int byte, QString *errore = nullptr);

// The header every SQLite database begins with, its closing NUL included.
QByteArray IntestazioneSQLite();
