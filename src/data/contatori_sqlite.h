#pragma once
// Counters and record reservations of the embedded company (SQLite). The suite's server does both
// with stored procedures (spGetContatore, spPrenota, spRilascia); SQLite has none, so these
// functions do their job, with the behaviour written beside each.

#include <QString>
#include <memory>

class QLockFile;
class QSqlDatabase;

// Where the counters of a company file live: a database of their own beside it, so that taking a
// number never waits behind a write transaction open on the company (one writer per file).
QString FileContatoriSQLite(const QString &fileAzienda);

// Opens the counters file on a connection already added with the QSQLITE driver: WAL, a busy
// timeout, the table Contatori (Tabella TEXT COLLATE NOCASE PRIMARY KEY, Contatore INTEGER).
// A counters file that is new is seeded once from the company's own Contatori table, so that a
// company copied with its counters goes on from them. Raises EDatabaseError.
void ApriContatoriSQLite(QSqlDatabase &contatori, const QString &fileAzienda);

// Puts the file in WAL mode, waiting up to `attesaMassimaMs` while other clients hold its locks;
// the journal mode the file is in afterwards ("wal"; "memory" for an in-memory database). Raises
// EDatabaseError.
QString ImpostaWALSQLite(QSqlDatabase &db, int attesaMassimaMs);

// spGetContatore: the next number of a table, already recorded. Raises EDatabaseError.
qint64 GetContatoreSQLite(QSqlDatabase &contatori, const QString &tabella);

// The last of `quanti` consecutive numbers of a table taken in one step (the first is the last
// minus quanti plus one). Raises EDatabaseError.
qint64 GetContatoriSQLite(QSqlDatabase &contatori, const QString &tabella, int quanti);
// Finalizes what GetContatoriSQLite kept prepared on the connection: called before it closes.
void ChiudiIstruzioniContatoriSQLite(QSqlDatabase &contatori);
// Puts the counter back to `ultimoUsato` when it still stands at `cima`, the end of a block of
// which the numbers after ultimoUsato went unused; true when it did.
bool RestituisciContatoriSQLite(QSqlDatabase &contatori, const QString &tabella, qint64 ultimoUsato, qint64 cima);

// A short write transaction that never waits halfway: BEGIN IMMEDIATE takes the file's write lock
// first (waiting up to the busy timeout), or, inside a transaction the caller already holds, a
// savepoint. Rolled back unless confirmed.
class TXTransazioneBreve {
public:
    TXTransazioneBreve(QSqlDatabase &db, bool dentroTransazione);
    ~TXTransazioneBreve();
    void Conferma();

private:
    QSqlDatabase &FDb;
    bool FSavepoint;
    bool FAttiva = false;
};

// Runs one statement, raising EDatabaseError with the server's message.
void EseguiSQLite(QSqlDatabase &db, const QString &sql);

// The owner of one connection's reservations. Its id is unique to each connection of each
// process; while it lives it holds a lock file "<company>-sessioni/<id>.lock", which the system
// lets go when the process ends in any way, so the others can tell a live session from one that
// is gone and clear what a crashed client left behind.
class TXSessionePrenotazioni {
public:
    // Creates the session and its lock; raises EXError when the lock cannot be made.
    explicit TXSessionePrenotazioni(const QString &fileAzienda);
    ~TXSessionePrenotazioni();
    const QString &Id() const { return FId; }

    // spPrenota: true when this session now holds the reservation (also when it already did);
    // false when another live session holds it. The rows of a session that is gone are deleted
    // and the reservation is taken. Raises EDatabaseError.
    bool Prenota(QSqlDatabase &azienda, bool dentroTransazione, const QString &tabella, const QString &gruppo,
                 const QString &chiave);
    // spRilascia: the reservation of this session, or all of them with three empty texts.
    // Raises EDatabaseError.
    void Rilascia(QSqlDatabase &azienda, const QString &tabella, const QString &gruppo, const QString &chiave);

    static QString CartellaSessioni(const QString &fileAzienda);
    // Whether the session still runs: its lock file is there and cannot be taken.
    static bool SessioneAttiva(const QString &cartella, const QString &id);

private:
    QString FCartella;  // empty for an in-memory company, which no other session can see
    QString FId;
    std::unique_ptr<QLockFile> FLock;
};
