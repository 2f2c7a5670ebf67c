#pragma once
// Rows of one SELECT read once, forward, a value at a time: nothing of the result is kept but the
// current row, and on the embedded company the values come straight from the engine instead of
// through a variant per column. For work that walks a large result once (a run reading what it
// needs before writing) where a dataset would hold every row and field.

#include <QString>

#include <memory>

class QSqlQuery;
class TXDatabase;
struct sqlite3_stmt;

class TXLetturaRighe {
public:
    // Runs the statement (adapted to the server, as the connection's own Esegui does); raises
    // EDatabaseError when the server refuses it.
    TXLetturaRighe(TXDatabase &db, const QString &sql);
    ~TXLetturaRighe();
    TXLetturaRighe(const TXLetturaRighe &) = delete;
    TXLetturaRighe &operator=(const TXLetturaRighe &) = delete;

    // The next row; false past the last. Raises EDatabaseError when the server fails midway.
    bool Prossima();
    // The current row's values by column position; NULL reads as 0 or an empty text.
    QString Testo(int colonna) const;
    qint64 Intero(int colonna) const;
    double Reale(int colonna) const;
    bool Nullo(int colonna) const;

private:
    TXDatabase &FDb;
    sqlite3_stmt *FIstruzione = nullptr;
    std::unique_ptr<QSqlQuery> FQuery;  // the other servers
};
