#pragma once
// A data script for SQLite in a prepared form: the INSERT ... VALUES statements whose values are
// all literals become their statement with one parameter per column and the values SQLite reads
// from the literals, already typed; every other statement stays text and runs as written (so what
// reads the day or the machine, such as date('now'), is still worked out when it runs). Made once
// at build time from the scripts: running it costs the writing, not the parsing of the text.
// Only Qt Core and SQLite here: the build tool compiles this file on its own.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct sqlite3;

struct TStatisticaDatiPreparati {
    int Inserimenti = 0; // statements turned into typed rows
    int Righe = 0;       // their rows
    int Testi = 0;       // statements left as text
};

// The prepared form of `script`, UTF-8 text as SQLite reads it. Throws std::runtime_error when the
// script cannot be split into statements (an unterminated literal or comment).
QByteArray PreparaDatiSQL(QByteArrayView script, TStatisticaDatiPreparati *statistica = nullptr);

// Runs a prepared form on `db`, inside whatever transaction the caller holds; an empty string when
// it ran, otherwise SQLite's message with the start of the statement that failed.
QString EseguiDatiPreparati(sqlite3 *db, QByteArrayView preparati);
