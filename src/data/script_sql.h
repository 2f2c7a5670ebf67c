#pragma once
// Runs SQL scripts (the schemas of the embedded databases) statement by statement.

#include <QString>
#include <QStringList>

class TXDatabase;

// Splits at ";" outside literals, quoted names and comments; blank statements are dropped.
QStringList DividiScriptSQL(const QString &script);
// Runs every statement in one transaction; the first failure rolls back and raises EDatabaseError
// naming the statement.
void EseguiScriptSQL(TXDatabase &db, const QString &script);
// Creates a new SQLite database file from a script; an existing file is refused.
void CreaDatabaseSQLite(const QString &file, const QString &script);
