#pragma once
// The embedded engine behind a Qt connection, for the few paths that step statements themselves.
class QSqlDatabase;
struct sqlite3;

// The open connection's SQLite handle; null for a closed connection or another driver.
sqlite3 *HandleSQLite(const QSqlDatabase &db);

class QString;

// The collating sequence a table's column declares ("BINARY" where it names none), as the engine
// compares that column's values; empty for a closed connection, another driver, a view or a name
// the database lacks. The table is found as an unqualified name in a statement finds it.
QString CollazioneColonnaSQLite(const QSqlDatabase &db, const QString &tabella, const QString &colonna);

class TXDatabase;
struct sqlite3_stmt;

// A statement prepared on a connection's handle outside the driver (a client table's INSERT): the
// connection finalizes it, and clears the holder's pointer, before it closes the handle, since the
// engine would otherwise keep the handle open behind the driver's back.
void RegistraIstruzioneSQLite(const TXDatabase *db, sqlite3_stmt **istruzione);
void RimuoviIstruzioneSQLite(const TXDatabase *db, sqlite3_stmt **istruzione);

// A series of readings on one connection of the embedded engine under one read transaction. Outside
// a transaction every statement takes the file's locks and lets them go again (system calls, and the
// log's index read again), and a call that runs a few statements for each of thousands of documents
// pays that at each of them. While a `TTenuta` lives, a statement of its own is left stepped on its
// row: the statements run meanwhile find the transaction begun and read the same snapshot. Nothing is
// held inside a transaction (its locks are held already), on another server or a closed connection,
// nor a second time while held. The statement is kept prepared for the next series and finalized by
// the connection before it closes.
class TLetturaUnicaSQLite {
public:
    class TTenuta {
    public:
        explicit TTenuta(TLetturaUnicaSQLite *lettura) : FLettura(lettura) {}
        TTenuta(TTenuta &&altra) noexcept : FLettura(altra.FLettura) { altra.FLettura = nullptr; }
        TTenuta(const TTenuta &) = delete;
        TTenuta &operator=(const TTenuta &) = delete;
        TTenuta &operator=(TTenuta &&) = delete;
        ~TTenuta()
        {
            if (FLettura)
                FLettura->Rilascia();
        }
        bool Tenuta() const { return FLettura != nullptr; }

    private:
        TLetturaUnicaSQLite *FLettura;
    };

    TLetturaUnicaSQLite() = default;
    TLetturaUnicaSQLite(const TLetturaUnicaSQLite &) = delete;
    TLetturaUnicaSQLite &operator=(const TLetturaUnicaSQLite &) = delete;
    ~TLetturaUnicaSQLite();

    [[nodiscard]] TTenuta Tieni(TXDatabase *db);

private:
    void Rilascia();
    void Libera();
    sqlite3_stmt *FIstruzione = nullptr;
    const TXDatabase *FDb = nullptr;
    bool FTenuta = false;
};
