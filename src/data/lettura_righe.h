#pragma once
// Rows of one SELECT read once, forward, a value at a time: nothing of the result is kept but the
// current row, and on the embedded company the values come straight from the engine instead of
// through a variant per column. For work that walks a large result once (a run reading what it
// needs before writing) where a dataset would hold every row and field.

#include <QByteArray>
#include <QByteArrayView>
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
    // A statement of positional parameters ('?') prepared once and run as often as needed: Lega
    // binds a value (from 0), Esegui runs it with the values bound, Prossima reads its rows; the
    // values stay bound until bound again; a statement without columns (an INSERT) is run by Esegui
    // alone, on every server. On the embedded engine, binding while a run is being read ends that run
    // (the engine takes no value otherwise): no row until the next Esegui. Raises EDatabaseError when
    // the server refuses it.
    struct TPreparata {};
    TXLetturaRighe(TXDatabase &db, const QString &sql, TPreparata);
    ~TXLetturaRighe();
    TXLetturaRighe(const TXLetturaRighe &) = delete;
    TXLetturaRighe &operator=(const TXLetturaRighe &) = delete;

    // The next row; false past the last. Raises EDatabaseError when the server fails midway.
    bool Prossima();
    void Lega(int posizione, const QString &valore);
    void Lega(int posizione, qint64 valore);
    void Esegui();
    // The current row's values by column position; NULL reads as 0 or an empty text.
    QString Testo(int colonna) const;
    // The same text into `valore`, which is left as it stands (its buffer still shared) when it
    // already holds it: for the columns that repeat row after row, read without a copy per row.
    void Testo(int colonna, QString &valore) const;
    // The same text in UTF-8 as the embedded engine holds it, without a conversion: valid until the
    // next row or call. For comparing the engine's own keys byte by byte, as it compares them.
    QByteArrayView TestoUtf8(int colonna) const;
    qint64 Intero(int colonna) const;
    double Reale(int colonna) const;
    bool Nullo(int colonna) const;
    // The value is a text as the server holds it (on the embedded engine its storage class, which
    // decides how MIN, MAX and ORDER BY compare it with the column's other values).
    bool Testuale(int colonna) const;
    // The position of the result's column of that name (any case); -1 when there is none.
    int Colonna(const QString &nome) const;

private:
    // Ends a run of the kept statement after its last step: reset, finished, a failure raised.
    void FineEsecuzione(int esito);
    // Ends a run not read to its end, before a value is bound.
    void FineLettura();
    TXDatabase &FDb;
    sqlite3_stmt *FIstruzione = nullptr;
    bool FPreparata = false;  // kept past its last row, for the next run
    bool FFinita = false;     // the run read to its end: no row until the next
    std::unique_ptr<QSqlQuery> FQuery;  // the other servers
    mutable QByteArray FUtf8;           // TestoUtf8 of the other servers
};
