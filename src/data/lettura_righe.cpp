/*
 * Reads a result forward one row at a time, through SQLite's own statement when the connection
 * yields a handle and through a `QSqlQuery` otherwise. Each object holds one of the two, and its
 * methods test `FQuery` first to choose the route. A one-shot reading needs only `Prossima` and
 * the value getters; a prepared one repeats `Lega`, `Esegui` and `Prossima`, and keeps its
 * statement between runs. Values belong to the row last reached, so they are read after `Prossima`
 * has returned true.
 */
#include "data/lettura_righe.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/handle_sqlite.h"
#include "data/errori_db.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace
{
[[noreturn]] void Errore(TXDatabase &db, const QString &testo)
{
    throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'esecuzione del comando"),
                                                 DescrizioneDatabase(db.Connessione().databaseName()), testo));
}
// The engine's text of a failed step, read before a reset or a finalize clears it; empty at the end.
QString TestoEsito(sqlite3_stmt *istruzione, int esito)
{
    return esito == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(istruzione)));
}
} // namespace

TXLetturaRighe::TXLetturaRighe(TXDatabase &db, const QString &sql) : FDb(db)
{
    sqlite3 *h = IsSQLite(db.TipoDataBase()) ? HandleSQLite(db.Connessione()) : nullptr;
    if (!h) {
        // This route executes at once, whereas the SQLite statement below is only prepared and
        // first stepped by `Prossima`. An execution error therefore shows here on one route and at
        // the first row on the other.
        FQuery = std::make_unique<QSqlQuery>(db.Esegui(sql));
        return;
    }
    const QByteArray testo = db.AdattaSQL(sql).toUtf8();
    if (sqlite3_prepare_v2(h, testo.constData(), int(testo.size()), &FIstruzione, nullptr) != SQLITE_OK) {
        // The message is copied before further calls on the handle can replace it. Cleanup is done
        // by hand because a constructor that raises never reaches its destructor.
        const QString errore = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(FIstruzione);
        FIstruzione = nullptr;
        Errore(db, errore);
    }
}

TXLetturaRighe::TXLetturaRighe(TXDatabase &db, const QString &sql, TPreparata) : FDb(db), FPreparata(true)
{
    // Opened first because a closed connection gives no handle, and an SQLite database would then
    // take the driver's route.
    if (!db.Connected())
        db.Open();
    sqlite3 *h = IsSQLite(db.TipoDataBase()) ? HandleSQLite(db.Connessione()) : nullptr;
    if (!h) {
        FQuery = std::make_unique<QSqlQuery>(db.Connessione());
        // Set before execution, so that the driver need not keep rows already passed.
        FQuery->setForwardOnly(true);
        if (!FQuery->prepare(db.AdattaSQL(sql)))
            Errore(db, FQuery->lastError().text());
        return;
    }
    const QByteArray testo = db.AdattaSQL(sql).toUtf8();
    if (sqlite3_prepare_v2(h, testo.constData(), int(testo.size()), &FIstruzione, nullptr) != SQLITE_OK) {
        const QString errore = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(FIstruzione);
        FIstruzione = nullptr;
        Errore(db, errore);
    }
}

void TXLetturaRighe::Lega(int posizione, const QString &valore)
{
    if (FQuery) {
        FQuery->bindValue(posizione, valore);
        return;
    }
    if (!FIstruzione)
        return;
    // SQLite counts parameters from 1, this class from 0. The length passed is in bytes, 6 for
    // `abc`, and SQLITE_TRANSIENT makes the engine copy the text, so `valore` may go away right
    // after the call.
    FineLettura();
    // A null text is bound as NULL, as the driver binds it.
    const int esito = valore.isNull() ? sqlite3_bind_null(FIstruzione, posizione + 1)
                                      : sqlite3_bind_text16(FIstruzione, posizione + 1, valore.utf16(),
                                                            int(valore.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    if (esito != SQLITE_OK)
        Errore(FDb, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(FIstruzione))));
}

void TXLetturaRighe::Lega(int posizione, qint64 valore)
{
    if (FQuery) {
        FQuery->bindValue(posizione, valore);
        return;
    }
    if (!FIstruzione)
        return;
    FineLettura();
    if (sqlite3_bind_int64(FIstruzione, posizione + 1, valore) != SQLITE_OK)
        Errore(FDb, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(FIstruzione))));
}

void TXLetturaRighe::FineLettura()
{
    // The engine takes no value for a statement stepped and not reset.
    if (sqlite3_stmt_busy(FIstruzione)) {
        // The reset keeps the values already bound. `FFinita` is needed because another step on a
        // reset statement would start again from its first row instead of reporting the end.
        sqlite3_reset(FIstruzione);
        FFinita = true;
    }
}

void TXLetturaRighe::Esegui()
{
    if (FQuery) {
        if (!FQuery->exec())
            Errore(FDb, FQuery->lastError().text());
        return;
    }
    if (!FIstruzione)
        return;
    // Values bound earlier survive the reset, so only those that change need binding again. A
    // SELECT does no work yet: its first step comes with the first `Prossima`.
    sqlite3_reset(FIstruzione);
    FFinita = false;
    // A statement without columns (an INSERT, an UPDATE, a DELETE) gives Prossima no row to read
    // it by: it runs here, as the other servers' execution runs it.
    if (sqlite3_column_count(FIstruzione) == 0)
        FineEsecuzione(sqlite3_step(FIstruzione));
}

// The order matters: the error text is read before the reset, and the run is marked finished
// before raising, so after a failure `Prossima` returns false rather than starting the statement
// over.
void TXLetturaRighe::FineEsecuzione(int esito)
{
    const QString errore = TestoEsito(FIstruzione, esito);
    sqlite3_reset(FIstruzione);
    FFinita = true;
    if (esito != SQLITE_DONE)
        Errore(FDb, errore);
}

TXLetturaRighe::~TXLetturaRighe()
{
    if (FIstruzione)
        sqlite3_finalize(FIstruzione);
}

bool TXLetturaRighe::Prossima()
{
    if (FQuery)
        return FQuery->next();
    // Covers a one-shot statement already released and a prepared one whose run has ended;
    // stepping the latter would run it again.
    if (!FIstruzione || FFinita)
        return false;
    const int esito = sqlite3_step(FIstruzione);
    if (esito == SQLITE_ROW)
        return true;
    if (FPreparata) {
        // Kept for the next run; the reset ends this one and releases the connection's lock.
        FineEsecuzione(esito);
        return false;
    }
    // Finished or failed, the statement is of no further use; the connection's lock goes with it.
    const QString errore = TestoEsito(FIstruzione, esito);
    // Released before the error is raised, so a failed reading holds no lock while the exception
    // travels. Later calls find a null pointer and return false.
    sqlite3_finalize(FIstruzione);
    FIstruzione = nullptr;
    if (esito != SQLITE_DONE)
        Errore(FDb, errore);
    return false;
}

QString TXLetturaRighe::Testo(int colonna) const
{
    if (FQuery)
        return FQuery->value(colonna).toString();
    if (!FIstruzione)
        return {};
    // The text is asked for before its length: a number is converted to UTF-8 by the first call,
    // and the byte count then refers to that converted form. A null pointer means NULL and gives a
    // null text.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(FIstruzione, colonna));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(FIstruzione, colonna)) : QString();
}

void TXLetturaRighe::Testo(int colonna, QString &valore) const
{
    if (FQuery || !FIstruzione) {
        valore = Testo(colonna);
        return;
    }
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(FIstruzione, colonna));
    if (!t) {
        valore = QString();
        return;
    }
    // The stored text against the held one, plain characters only: any other reads anew.
    const int n = sqlite3_column_bytes(FIstruzione, colonna);
    // Equal sizes can match only when each byte is one character: `è` is 2 bytes but 1 character,
    // so it is read anew. An empty value is also read anew, which turns a held null text into an
    // empty one.
    if (n > 0 && valore.size() == n) {
        const QChar *u = valore.constData();
        int i = 0;
        while (i < n && static_cast<uchar>(t[i]) < 128 && u[i].unicode() == static_cast<uchar>(t[i]))
            ++i;
        if (i == n)
            return;
    }
    valore = QString::fromUtf8(t, n);
}

QByteArrayView TXLetturaRighe::TestoUtf8(int colonna) const
{
    if (FQuery) {
        // The view needs storage that outlives the call, so the converted text is kept in a
        // member. The next call on this route overwrites it, even for another column.
        FUtf8 = FQuery->value(colonna).toString().toUtf8();
        return FUtf8;
    }
    if (!FIstruzione)
        return {};
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(FIstruzione, colonna));
    return t ? QByteArrayView(t, sqlite3_column_bytes(FIstruzione, colonna)) : QByteArrayView();
}

qint64 TXLetturaRighe::Intero(int colonna) const
{
    if (FQuery)
        return FQuery->value(colonna).toLongLong();
    // SQLite converts what it holds: a NULL gives 0, as does a text that does not begin with a
    // number. `Nullo` tells a NULL from a real 0.
    return FIstruzione ? sqlite3_column_int64(FIstruzione, colonna) : 0;
}

double TXLetturaRighe::Reale(int colonna) const
{
    if (FQuery)
        return FQuery->value(colonna).toDouble();
    return FIstruzione ? sqlite3_column_double(FIstruzione, colonna) : 0.0;
}

bool TXLetturaRighe::Nullo(int colonna) const
{
    if (FQuery)
        return FQuery->value(colonna).isNull();
    // Ask for the type before reading the column in another form: after a conversion SQLite no
    // longer defines what this call returns. The same holds for `Testuale`. With no statement
    // left, the value counts as NULL.
    return !FIstruzione || sqlite3_column_type(FIstruzione, colonna) == SQLITE_NULL;
}

bool TXLetturaRighe::Testuale(int colonna) const
{
    if (FQuery)
        return FQuery->value(colonna).typeId() == QMetaType::QString;
    return FIstruzione && sqlite3_column_type(FIstruzione, colonna) == SQLITE_TEXT;
}

// Returns the first match when names repeat. The names are walked and compared at each call, so
// look a position up once before the row loop; on a one-shot SQLite reading it must be done before
// the end, when the statement is released and the answer becomes -1.
int TXLetturaRighe::Colonna(const QString &nome) const
{
    if (FQuery) {
        const QSqlRecord r = FQuery->record();
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i).compare(nome, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    if (!FIstruzione)
        return -1;
    for (int i = 0, n = sqlite3_column_count(FIstruzione); i < n; ++i)
        if (QString::fromUtf8(sqlite3_column_name(FIstruzione, i)).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
