#include "data/contatori_sqlite.h"

#include "base/errori.h"
#include "data/errori_db.h"
#include "data/handle_sqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QVariant>
#include <sqlite3.h>
#include <unistd.h>

#include <unordered_map>

namespace {
const QLatin1String Memoria(":memory:");

QString TestoErrore(const QSqlDatabase &db, const QSqlError &e)
{
    return MessaggioErroreDatabase(QStringLiteral("l'esecuzione del comando"), DescrizioneDatabase(db.databaseName()), e);
}

// A null text would be bound as NULL: the keys are never null.
QVariant Testo(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

QSqlQuery EseguiLegato(QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw EDatabaseError(TestoErrore(db, q.lastError()));
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw EDatabaseError(TestoErrore(db, q.lastError()));
    return q;
}

// The first column of the first row (invalid for no row); the statement is finished at once, so
// that it does not keep the transaction from committing.
QVariant PrimoValore(QSqlDatabase &db, const QString &sql, const QVariantList &valori = {})
{
    QSqlQuery q = EseguiLegato(db, sql, valori);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

// The same file must give the same sidecars whatever path each client reached it by.
QString PercorsoReale(const QString &file)
{
    const QFileInfo fi(file);
    const QString canonico = fi.canonicalFilePath();
    return canonico.isEmpty() ? fi.absoluteFilePath() : canonico;
}

QString NuovoIdSessione()
{
    static int progressivo = 0;
    QString host;
    for (const QChar c : QSysInfo::machineHostName().left(40))
        host += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    if (host.isEmpty())
        host = QStringLiteral("host");
    return host + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
           QString::number(++progressivo) + QLatin1Char('-') +
           QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Only ids of this program's shape name a lock file: a row cannot point outside the folder.
bool IdValido(const QString &id)
{
    if (id.isEmpty() || id.size() > 100)
        return false;
    for (const QChar c : id)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))))
            return false;
    return true;
}

QString FileLock(const QString &cartella, const QString &id) { return cartella + QLatin1Char('/') + id + QStringLiteral(".lock"); }
}  // namespace

void EseguiSQLite(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw EDatabaseError(TestoErrore(db, q.lastError()));
}

// ---------------------------------------------------------------- short transactions

TXTransazioneBreve::TXTransazioneBreve(QSqlDatabase &db, bool dentroTransazione)
    : FDb(db), FSavepoint(dentroTransazione)
{
    EseguiSQLite(FDb, FSavepoint ? QStringLiteral("SAVEPOINT kp7_breve") : QStringLiteral("BEGIN IMMEDIATE"));
    FAttiva = true;
}

void TXTransazioneBreve::Conferma()
{
    EseguiSQLite(FDb, FSavepoint ? QStringLiteral("RELEASE kp7_breve") : QStringLiteral("COMMIT"));
    FAttiva = false;
}

TXTransazioneBreve::~TXTransazioneBreve()
{
    if (!FAttiva)
        return;
    QSqlQuery q(FDb);
    if (FSavepoint) {
        // Undoes this step only: the caller's transaction goes on.
        q.exec(QStringLiteral("ROLLBACK TO kp7_breve"));
        q.exec(QStringLiteral("RELEASE kp7_breve"));
    } else {
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

// ---------------------------------------------------------------- counters

QString FileContatoriSQLite(const QString &fileAzienda)
{
    // An in-memory company is seen by one connection only: its counters need no file either.
    if (fileAzienda == Memoria)
        return fileAzienda;
    return PercorsoReale(fileAzienda) + QStringLiteral("-contatori");
}

QString ImpostaWALSQLite(QSqlDatabase &db, int attesaMassimaMs)
{
    // Switching a file to WAL upgrades a read lock to a write lock, and SQLite answers SQLITE_BUSY
    // at once instead of calling the busy handler when another connection writes meanwhile (two
    // clients opening a new file together): the wait is done here.
    QElapsedTimer attesa;
    attesa.start();
    for (;;) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            const QString modo = q.next() ? q.value(0).toString().toLower() : QString();
            q.finish();
            return modo;
        }
        const QSqlError errore = q.lastError();
        const int codice = errore.nativeErrorCode().toInt() & 0xFF;
        if ((codice != SQLITE_BUSY && codice != SQLITE_LOCKED) || attesa.elapsed() > attesaMassimaMs)
            throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'apertura"),
                                                         DescrizioneDatabase(db.databaseName()), errore));
        QThread::msleep(5 + QRandomGenerator::global()->bounded(20));
    }
}

namespace {
const int AttesaContatoriMs = 10000;

void ConfiguraContatori(QSqlDatabase &contatori, const QString &file)
{
    contatori.setDatabaseName(file);
    contatori.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(AttesaContatoriMs));
    if (!contatori.open())
        throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'apertura"), DescrizioneDatabase(file),
                                                     contatori.lastError()));
}

// The company's counter rows, read with the company attached only for the reading: an IMMEDIATE
// transaction would take the write lock of every attached file, the company's too.
QList<std::pair<QString, qint64>> ContatoriDellAzienda(QSqlDatabase &contatori, const QString &fileAzienda)
{
    QList<std::pair<QString, qint64>> iniziali;
    if (fileAzienda == Memoria)
        return iniziali;
    EseguiLegato(contatori, QStringLiteral("ATTACH DATABASE ? AS azienda"), {PercorsoReale(fileAzienda)});
    try {
        if (PrimoValore(contatori, QStringLiteral("SELECT 1 FROM azienda.sqlite_master\n"
                                                  "WHERE type = 'table' AND name = 'Contatori' COLLATE NOCASE"))
                .isValid()) {
            QSqlQuery q = EseguiLegato(contatori, QStringLiteral("SELECT Tabella, IFNULL( Contatore, 0 )\n"
                                                                 "FROM azienda.Contatori\n"
                                                                 "WHERE Tabella IS NOT NULL"),
                                       {});
            while (q.next())
                iniziali.append({q.value(0).toString(), q.value(1).toLongLong()});
            q.finish();  // a running statement would keep the company from being detached
        }
    } catch (...) {
        QSqlQuery(contatori).exec(QStringLiteral("DETACH DATABASE azienda"));
        throw;
    }
    EseguiSQLite(contatori, QStringLiteral("DETACH DATABASE azienda"));
    return iniziali;
}

// Creates the table and seeds it from the company, unless another client did (user_version 1
// marks a seeded file).
void SeminaContatori(QSqlDatabase &contatori, const QString &fileAzienda)
{
    if (PrimoValore(contatori, QStringLiteral("PRAGMA user_version")).toInt() != 0)
        return;
    const auto iniziali = ContatoriDellAzienda(contatori, fileAzienda);
    TXTransazioneBreve t(contatori, false);
    EseguiSQLite(contatori, QStringLiteral("CREATE TABLE IF NOT EXISTS Contatori (\n"
                                           "    Tabella TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,\n"
                                           "    Contatore INTEGER NOT NULL DEFAULT 0\n)"));
    if (PrimoValore(contatori, QStringLiteral("PRAGMA user_version")).toInt() == 0) {
        for (const auto &[tabella, valore] : iniziali)
            EseguiLegato(contatori, QStringLiteral("INSERT OR IGNORE INTO Contatori ( Tabella, Contatore ) VALUES ( ?, ? )"),
                         {tabella, valore});
        EseguiSQLite(contatori, QStringLiteral("PRAGMA user_version = 1"));
    }
    t.Conferma();
}

// A new counters file is made whole under a name of its own and then linked into place: a client
// sees either no file or a seeded one in WAL mode, never one half made. link() never replaces a
// file, so the client that comes second keeps the first one's file (and numbers). Where the file
// system cannot link, nothing is put in place and the caller makes the file where it stands.
void CreaFileContatori(const QString &fileAzienda, const QString &finale)
{
    const QString nuovo = finale + QStringLiteral(".%1-%2.nuovo")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    auto pulisci = [&] {
        for (const QString &suffisso : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                        QStringLiteral("-journal")})
            QFile::remove(nuovo + suffisso);
    };
    const QString nomeQt = QStringLiteral("kp7_nuovi_contatori_") + QFileInfo(nuovo).fileName();
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeQt);
            ConfiguraContatori(db, nuovo);
            SeminaContatori(db, fileAzienda);
            // Last, when nothing else is left to write: the file goes into place already in WAL.
            if (ImpostaWALSQLite(db, AttesaContatoriMs) != QLatin1String("wal"))
                throw EDatabaseError(QStringLiteral("Impossibile attivare il giornale WAL sul file dei contatori '") +
                                     finale + QStringLiteral("'."));
            db.close();
        }
        QSqlDatabase::removeDatabase(nomeQt);
        ::link(QFile::encodeName(nuovo).constData(), QFile::encodeName(finale).constData());
    } catch (...) {
        if (QSqlDatabase::contains(nomeQt))
            QSqlDatabase::removeDatabase(nomeQt);
        pulisci();
        throw;
    }
    pulisci();
}
}  // namespace

void ApriContatoriSQLite(QSqlDatabase &contatori, const QString &fileAzienda)
{
    const QString file = FileContatoriSQLite(fileAzienda);
    if (fileAzienda != Memoria && !QFileInfo::exists(file))
        CreaFileContatori(fileAzienda, file);
    ConfiguraContatori(contatori, file);
    const QString modo = ImpostaWALSQLite(contatori, AttesaContatoriMs);
    if (modo != QLatin1String("wal") && fileAzienda != Memoria)
        throw EDatabaseError(QStringLiteral("Impossibile attivare il giornale WAL sul file dei contatori '") + file +
                             QStringLiteral("'."));
    EseguiSQLite(contatori, QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A file made in place (or left unseeded by a client that stopped halfway) is seeded here,
    // under the file's write lock.
    SeminaContatori(contatori, fileAzienda);
}

namespace {
// The counter statements of each open counters connection, finalized before it closes: the engine
// would otherwise keep the handle open behind the driver's back.
struct TIstruzioniContatori {
    sqlite3_stmt *Inizio = nullptr, *Numero = nullptr, *Fine = nullptr;
};

QMutex &MutexIstruzioniContatori()
{
    static QMutex m;
    return m;
}

std::unordered_map<sqlite3 *, TIstruzioniContatori> &ElencoIstruzioniContatori()
{
    static std::unordered_map<sqlite3 *, TIstruzioniContatori> elenco;
    return elenco;
}

void Finalizza(TIstruzioniContatori &i)
{
    sqlite3_finalize(i.Inizio);
    sqlite3_finalize(i.Numero);
    sqlite3_finalize(i.Fine);
    i = TIstruzioniContatori();
}

// Null when a statement cannot be prepared (the engine's error stays on the handle).
TIstruzioniContatori *IstruzioniContatori(sqlite3 *h)
{
    QMutexLocker blocco(&MutexIstruzioniContatori());
    auto &elenco = ElencoIstruzioniContatori();
    if (auto it = elenco.find(h); it != elenco.end())
        return &it->second;
    TIstruzioniContatori i;
    const auto prepara = [h](const char *testo, sqlite3_stmt **q) {
        return sqlite3_prepare_v3(h, testo, -1, SQLITE_PREPARE_PERSISTENT, q, nullptr) == SQLITE_OK && *q;
    };
    if (!prepara("BEGIN IMMEDIATE", &i.Inizio) ||
        !prepara("INSERT INTO Contatori ( Tabella, Contatore ) VALUES ( ?, ? )\n"
                 "ON CONFLICT ( Tabella ) DO UPDATE SET Contatore = Contatore + excluded.Contatore\n"
                 "RETURNING Contatore",
                 &i.Numero) ||
        !prepara("COMMIT", &i.Fine)) {
        Finalizza(i);
        return nullptr;
    }
    return &elenco.emplace(h, i).first->second;
}

void LiberaIstruzioniContatori(sqlite3 *h)
{
    QMutexLocker blocco(&MutexIstruzioniContatori());
    auto &elenco = ElencoIstruzioniContatori();
    if (auto it = elenco.find(h); it != elenco.end()) {
        Finalizza(it->second);
        elenco.erase(it);
    }
}
}  // namespace

// spGetContatore. Each number is taken in its own IMMEDIATE transaction on the counters file:
// the file's write lock serialises every client of the company, in this process or another, so
// the row is created at 0 when missing, increased by one and read back with nobody in between,
// and no number is handed out twice. The transaction is short and apart from the company's, so
// a client keeping a save open on the company never holds up the others' counters; a save that
// is rolled back does not give its number back, as on the server.
qint64 GetContatoreSQLite(QSqlDatabase &contatori, const QString &tabella)
{
    return GetContatoriSQLite(contatori, tabella, 1);
}

qint64 GetContatoriSQLite(QSqlDatabase &contatori, const QString &tabella, int quanti)
{
    sqlite3 *h = HandleSQLite(contatori);
    if (!h) {
        TXTransazioneBreve t(contatori, false);
        EseguiLegato(contatori, QStringLiteral("INSERT OR IGNORE INTO Contatori ( Tabella, Contatore ) VALUES ( ?, 0 )"),
                     {Testo(tabella)});
        EseguiLegato(contatori, QStringLiteral("UPDATE Contatori SET Contatore = Contatore + ? WHERE Tabella = ?"),
                     {qMax(1, quanti), Testo(tabella)});
        const QVariant v = PrimoValore(contatori, QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = ?"),
                                       {Testo(tabella)});
        t.Conferma();
        return v.toLongLong();
    }
    // Straight on the engine: documents that generate rows take a number for each, and the driver's
    // statement objects cost more than the increment. The same steps in one statement: the row made
    // at 0 when missing, raised, and read back under the IMMEDIATE transaction's write lock. The
    // three statements are prepared once per connection, a number being taken for every new row.
    const auto errore = [&](int rc) {
        return EDatabaseError(TestoErrore(contatori, QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)),
                                                               QSqlError::StatementError, QString::number(rc))));
    };
    TIstruzioniContatori *ist = IstruzioniContatori(h);
    if (!ist)
        throw errore(sqlite3_errcode(h));
    const auto esegui = [](sqlite3_stmt *q) {
        const int rc = sqlite3_step(q);
        sqlite3_reset(q);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    if (const int rc = esegui(ist->Inizio); rc != SQLITE_OK)
        throw errore(rc);
    const auto annulla = [&](int rc) {
        const EDatabaseError e = errore(rc);
        sqlite3_reset(ist->Numero);
        sqlite3_clear_bindings(ist->Numero);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    };
    const QString nome = tabella.isNull() ? QStringLiteral("") : tabella;
    sqlite3_bind_text16(ist->Numero, 1, nome.utf16(), int(nome.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    sqlite3_bind_int64(ist->Numero, 2, qMax(1, quanti));
    int rc = sqlite3_step(ist->Numero);
    if (rc != SQLITE_ROW)
        throw annulla(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    const qint64 valore = sqlite3_column_int64(ist->Numero, 0);
    rc = sqlite3_reset(ist->Numero);
    sqlite3_clear_bindings(ist->Numero);
    if (rc != SQLITE_OK)
        throw annulla(rc);
    if ((rc = esegui(ist->Fine)) != SQLITE_OK)
        throw annulla(rc);
    return valore;
}

void ChiudiIstruzioniContatoriSQLite(QSqlDatabase &contatori)
{
    if (sqlite3 *h = HandleSQLite(contatori))
        LiberaIstruzioniContatori(h);
}

bool RestituisciContatoriSQLite(QSqlDatabase &contatori, const QString &tabella, qint64 ultimoUsato, qint64 cima)
{
    TXTransazioneBreve t(contatori, false);
    const QSqlQuery q = EseguiLegato(
        contatori, QStringLiteral("UPDATE Contatori SET Contatore = ? WHERE Tabella = ? AND Contatore = ?"),
        {ultimoUsato, Testo(tabella), cima});
    t.Conferma();
    return q.numRowsAffected() == 1;
}

// ---------------------------------------------------------------- reservations

QString TXSessionePrenotazioni::CartellaSessioni(const QString &fileAzienda)
{
    if (fileAzienda.isEmpty() || fileAzienda == Memoria)
        return QString();
    return PercorsoReale(fileAzienda) + QStringLiteral("-sessioni");
}

TXSessionePrenotazioni::TXSessionePrenotazioni(const QString &fileAzienda)
    : FCartella(CartellaSessioni(fileAzienda)), FId(NuovoIdSessione())
{
    if (FCartella.isEmpty())
        return;
    const QString file = FileLock(FCartella, FId);
    if (!QDir().mkpath(FCartella))
        throw EXError(QStringLiteral("Impossibile creare la cartella delle sessioni '") + FCartella +
                      QStringLiteral("'!"));
    FLock = std::make_unique<QLockFile>(file);
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(0))
        throw EXError(QStringLiteral("Impossibile creare il file di sessione '") + file + QStringLiteral("'!"));
}

TXSessionePrenotazioni::~TXSessionePrenotazioni() = default;

bool TXSessionePrenotazioni::SessioneAttiva(const QString &cartella, const QString &id)
{
    if (cartella.isEmpty() || !IdValido(id))
        return false;
    const QString file = FileLock(cartella, id);
    if (!QFileInfo::exists(file))
        return false;
    // A lock whose process has ended is taken over (and then dropped) here; a live one is held by
    // its process. No age limit: a session may stay open for days.
    QLockFile prova(file);
    prova.setStaleLockTime(0);
    if (prova.tryLock(0)) {
        prova.unlock();
        return false;
    }
    // Only a lock held by someone else proves the session alive; a lock file that cannot be read
    // at all is taken for alive too, since nothing here may steal a live session's records.
    return true;
}

// spPrenota. The look-up and the insert run as one step under the company's write lock (a
// savepoint when the caller already holds it in a transaction of its own), so two clients cannot
// both take the same record. The reservation stays in the caller's transaction, as the server's
// procedure would: a rolled-back save gives it back.
bool TXSessionePrenotazioni::Prenota(QSqlDatabase &azienda, bool dentroTransazione, const QString &tabella,
                                     const QString &gruppo, const QString &chiave)
{
    TXTransazioneBreve t(azienda, dentroTransazione);
    const QVariant titolare = PrimoValore(azienda,
                                          QStringLiteral("SELECT Sessione FROM Prenotazioni\n"
                                                         "WHERE Tabella = ? AND Gruppo = ? AND Chiave = ?"),
                                          {Testo(tabella), Testo(gruppo), Testo(chiave)});
    if (titolare.isValid()) {
        const QString id = titolare.toString();
        if (id == FId) {
            t.Conferma();
            return true;
        }
        if (SessioneAttiva(FCartella, id)) {
            t.Conferma();
            return false;
        }
        // The holder is gone: everything it held goes with it.
        EseguiLegato(azienda, QStringLiteral("DELETE FROM Prenotazioni WHERE Sessione = ?"), {Testo(id)});
    }
    EseguiLegato(azienda,
                 QStringLiteral("INSERT INTO Prenotazioni ( Tabella, Gruppo, Chiave, Sessione ) VALUES ( ?, ?, ?, ? )"),
                 {Testo(tabella), Testo(gruppo), Testo(chiave), FId});
    t.Conferma();
    return true;
}

// spRilascia: only this session's rows; one statement, so no transaction of its own.
void TXSessionePrenotazioni::Rilascia(QSqlDatabase &azienda, const QString &tabella, const QString &gruppo,
                                      const QString &chiave)
{
    if (tabella.isEmpty() && gruppo.isEmpty() && chiave.isEmpty())
        EseguiLegato(azienda, QStringLiteral("DELETE FROM Prenotazioni WHERE Sessione = ?"), {FId});
    else
        EseguiLegato(azienda,
                     QStringLiteral("DELETE FROM Prenotazioni\n"
                                    "WHERE Sessione = ? AND Tabella = ? AND Gruppo = ? AND Chiave = ?"),
                     {FId, Testo(tabella), Testo(gruppo), Testo(chiave)});
}
