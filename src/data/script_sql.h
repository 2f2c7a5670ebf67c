#pragma once
// Runs SQL scripts (the schemas of the embedded databases).

#include <QString>
#include <QStringList>

class TXDatabase;

// Splits at ";" outside literals, quoted names and comments; blank statements are dropped.
QStringList DividiScriptSQL(const QString &script);
// Runs every statement in one transaction (on SQLite the whole text at once, adapted as each
// statement would be); the first failure rolls back and raises EDatabaseError naming the statement.
void EseguiScriptSQL(TXDatabase &db, const QString &script);
// Creates a new SQLite database file from a script; an existing file is refused.
void CreaDatabaseSQLite(const QString &file, const QString &script);

// Databases made from the same scripts on the same day are alike. When the environment names a
// folder in KP7_CACHE_DATABASE (the test runs do: they make the same companies thousands of times),
// a database once made is kept there under its scripts' fingerprint and the next making copies it.
// `file` must not exist yet; false when there is no copy to take (no folder, none kept, no room).
bool CopiaDatabaseDaCache(const QStringList &script, const QString &file);
// Keeps the closed, complete database `file` as the one made from `script`; silent on failure.
void SalvaDatabaseInCache(const QStringList &script, const QString &file);
// Whether the environment names a cache folder: a fingerprint costly to make is made only then.
bool CacheDatabaseAttiva();
