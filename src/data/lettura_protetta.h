#pragma once
// Statements written outside the program (a dashboard tile's query and its detail, typed by an
// administrator into the login database) run where they cannot change the data:
// - SQLite: a connection of their own to the same file, in query-only mode, with an authoriser
//   that refuses at preparation every change, ATTACH, DETACH, transaction and pragma setting;
//   the caller's own writes (the tiles' cache) stay on the caller's connection.
// - SQL Server: the caller's connection inside a transaction that is always rolled back, with
//   implicit transactions on, so that after a COMMIT inside the text the next change opens a
//   transaction that is rolled back too; a text holding a word of a statement that changes data,
//   schema, rights or the session is refused before it is sent.

#include <QString>

#include <functional>
#include <memory>

class TXDatabase;

class TXLetturaProtetta {
public:
    explicit TXLetturaProtetta(TXDatabase &origine);
    ~TXLetturaProtetta();
    TXLetturaProtetta(const TXLetturaProtetta &) = delete;
    TXLetturaProtetta &operator=(const TXLetturaProtetta &) = delete;

    // The connection the reads go to, opened (SQLite: made and guarded at the first call).
    TXDatabase &Connessione();

    // Runs `lettura`, which prepares and reads `sql` on Connessione(). A change the text attempts
    // raises EXError with MessaggioModificaRifiutata(); nothing it did remains.
    void Esegui(const QString &sql, const std::function<void(TXDatabase &)> &lettura);

    static QString MessaggioModificaRifiutata();
    // The first word of a statement that changes data, the schema or the session, outside literals,
    // quoted names and comments; empty when there is none.
    static QString ParolaDiModifica(const QString &sql);

    struct TStato;

private:
    TXDatabase &FOrigine;
    std::unique_ptr<TXDatabase> FLettura;  // SQLite only
    std::unique_ptr<TStato> FStato;
};
