/*
 * Checks that SpiegaErroreSqlite puts an Italian explanation in front of the SQLite errors it
 * recognises and keeps the trimmed original in brackets. Texts it does not recognise come back
 * without an explanation.
 */
#include "base/errori_sqlite.h"

#include <gtest/gtest.h>

// The entry that is already explained still contains "database is locked" inside its brackets, so
// finding a known phrase anywhere in the text would explain it a second time. Different SQLite
// texts may share one explanation, as the locked database and the locked table do.
TEST(ErroriSqlite, TestiDiSQLiteDettiInItaliano)
{
    struct Caso {
        const char *testo;
        const char *atteso;
    };
    const Caso casi[] = {
        // Qt's driver joins SQLite's text and its own.
        {"database is locked Unable to fetch row",
         "il database è bloccato da un altro programma (database is locked Unable to fetch row)"},
        {"attempt to write a readonly database Unable to fetch row",
         "il database è in sola lettura (attempt to write a readonly database Unable to fetch row)"},
        {"database disk image is malformed",
         "il file del database è danneggiato (database disk image is malformed)"},
        {"file is not a database Unable to execute statement",
         "il file del database è danneggiato (file is not a database Unable to execute statement)"},
        {"database table is locked",
         "il database è bloccato da un altro programma (database table is locked)"},
        {"  unable to open database file \n",
         "il file del database non può essere aperto (unable to open database file)"},
        {"database or disk is full", "il disco del database è pieno (database or disk is full)"},
        // What it does not know stays as it came, trimmed; nothing is read twice.
        {"UNIQUE constraint failed: Contatori.Tabella", "UNIQUE constraint failed: Contatori.Tabella"},
        {"[Microsoft][ODBC Driver 18 for SQL Server]Login timeout expired",
         "[Microsoft][ODBC Driver 18 for SQL Server]Login timeout expired"},
        {"il database è bloccato da un altro programma (database is locked)",
         "il database è bloccato da un altro programma (database is locked)"},
        {"", ""},
    };
    // toStdString gives UTF-8, the encoding of the accented literals it is compared with.
    for (const Caso &c : casi)
        EXPECT_EQ(SpiegaErroreSqlite(QString::fromUtf8(c.testo)).toStdString(), c.atteso) << c.testo;
}
