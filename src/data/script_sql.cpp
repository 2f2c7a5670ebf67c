#include "data/script_sql.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/handle_sqlite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

QStringList DividiScriptSQL(const QString &script)
{
    QStringList istruzioni;
    QString corrente;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar chiusura = c == u'[' ? QChar(u']') : c;
            corrente += c;
            ++i;
            while (i < n) {
                corrente += script[i];
                if (script[i] == chiusura) {
                    if (chiusura != u']' && i + 1 < n && script[i + 1] == chiusura) {
                        corrente += script[++i];
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            corrente += QLatin1Char('\n');
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const int fine = script.indexOf(QLatin1String("*/"), i + 2);
            i = fine < 0 ? n : fine + 1;
            corrente += QLatin1Char(' ');
            continue;
        }
        if (c == u';') {
            // A trigger's body holds statements of its own: it ends only at its END.
            const QString finora = corrente.simplified().toUpper();
            if ((finora.startsWith(QLatin1String("CREATE TRIGGER")) ||
                 finora.startsWith(QLatin1String("CREATE TEMP TRIGGER"))) &&
                !finora.endsWith(QLatin1String(" END"))) {
                corrente += c;
                continue;
            }
            if (!corrente.trimmed().isEmpty())
                istruzioni << corrente.trimmed();
            corrente.clear();
            continue;
        }
        corrente += c;
    }
    if (!corrente.trimmed().isEmpty())
        istruzioni << corrente.trimmed();
    return istruzioni;
}

namespace {
// The whole script through the engine at once, statement after statement as SQLite reads them: a
// schema of thousands of statements costs its writing, not the splitting and the round trips.
// The text is adapted once as a whole; the adaptation keeps every statement and its bounds.
void EseguiTuttoSQLite(TXDatabase &db, sqlite3 *h, const QString &script)
{
    const QByteArray testo = db.AdattaSQL(script).toUtf8();
    const char *resto = testo.constData();
    const char *fine = resto + testo.size();
    while (resto < fine) {
        sqlite3_stmt *istruzione = nullptr;
        const char *inizio = resto;
        int rc = sqlite3_prepare_v2(h, resto, int(fine - resto), &istruzione, &resto);
        if (rc == SQLITE_OK && !istruzione && resto == inizio)
            break; // nothing but blanks and comments left
        if (rc == SQLITE_OK && istruzione) {
            do
                rc = sqlite3_step(istruzione);
            while (rc == SQLITE_ROW);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            const QString errore = db.MessaggioErrore(
                QStringLiteral("l'esecuzione del comando"),
                QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                          QString::number(rc)));
            sqlite3_finalize(istruzione);
            // Where SQLite stopped reading; without it, the text from the statement on.
            const char *fineComando = resto > inizio ? resto : std::min(fine, inizio + 200);
            const QString comando = QString::fromUtf8(inizio, int(fineComando - inizio)).trimmed();
            throw EDatabaseError(errore + QStringLiteral("\nIstruzione: ") + comando.left(200));
        }
        sqlite3_finalize(istruzione);
    }
}
}  // namespace

void EseguiScriptSQL(TXDatabase &db, const QString &script)
{
    if (!db.Connected())
        db.Open();
    sqlite3 *h = IsSQLite(db.TipoDataBase()) ? HandleSQLite(db.Connessione()) : nullptr;
    const QStringList istruzioni = h ? QStringList() : DividiScriptSQL(script);
    db.StartTransaction();
    try {
        if (h)
            EseguiTuttoSQLite(db, h, script);
        for (const QString &s : istruzioni) {
            try {
                db.ExecuteDirect(s);
            } catch (const EXError &e) {
                throw EDatabaseError(e.Message() + QStringLiteral("\nIstruzione: ") + s.left(200));
            }
        }
        db.Commit();
    } catch (...) {
        if (db.InTransaction())
            db.Rollback();
        throw;
    }
}

namespace {
QString FileInCache(const QStringList &script)
{
    const QString cartella = qEnvironmentVariable("KP7_CACHE_DATABASE");
    if (cartella.isEmpty())
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &s : script) {
        h.addData(s.toUtf8());
        h.addData(QByteArrayView("\0", 1));
    }
    // Scripts may read the day (the demo's years and dates are today's).
    h.addData(QDate::currentDate().toString(Qt::ISODate).toUtf8());
    return cartella + QLatin1Char('/') + QString::fromLatin1(h.result().toHex()) + QStringLiteral(".db");
}
}  // namespace

bool CacheDatabaseAttiva() { return !qEnvironmentVariable("KP7_CACHE_DATABASE").isEmpty(); }

bool CopiaDatabaseDaCache(const QStringList &script, const QString &file)
{
    const QString origine = FileInCache(script);
    return !origine.isEmpty() && QFileInfo::exists(origine) && QFile::copy(origine, file);
}

void SalvaDatabaseInCache(const QStringList &script, const QString &file)
{
    const QString dest = FileInCache(script);
    if (dest.isEmpty() || QFileInfo::exists(dest) || !QDir().mkpath(QFileInfo(dest).path()))
        return;
    // Copied under a name of its own and renamed into place: a process taking it meanwhile never
    // reads half a file.
    const QString parziale = dest + QStringLiteral(".%1-%2")
                                        .arg(QCoreApplication::applicationPid())
                                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (!QFile::copy(file, parziale) || ::rename(QFile::encodeName(parziale).constData(),
                                                 QFile::encodeName(dest).constData()) != 0)
        QFile::remove(parziale);
}

namespace {
// The database from the script, under its temporary name `nuovo`.
void CreaDaScript(const QString &nuovo, const QString &file, const QString &script)
{
    // The header first (WAL, as every connection uses it): the connection refuses an empty file.
    const QString nomeQt = QStringLiteral("kp7_nuovo_db_") + QFileInfo(nuovo).fileName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeQt);
        db.setDatabaseName(nuovo);
        const bool aperto = db.open() && QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.close();
        if (!aperto) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nomeQt);
            throw EXError(QStringLiteral("Impossibile creare il file di database '") + file + QStringLiteral("'!"));
        }
    }
    QSqlDatabase::removeDatabase(nomeQt);
    {
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), nuovo);
        db.Open();
        // Nobody sees the file until it is complete, and a failure deletes it: no journal and no
        // waiting for the disk while it is written; the connections' journal once done.
        db.ExecuteDirect(QStringLiteral("PRAGMA journal_mode=OFF"));
        db.ExecuteDirect(QStringLiteral("PRAGMA synchronous=OFF"));
        // The page cache holds the file being made (the connection's own, gone with it): pages are
        // not written out and read back while the tables and indexes grow.
        db.ExecuteDirect(QStringLiteral("PRAGMA cache_size=-131072"));
        EseguiScriptSQL(db, script);
        db.ExecuteDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.Close();
    }
    SalvaDatabaseInCache({script}, nuovo);
}
}  // namespace

void CreaDatabaseSQLite(const QString &file, const QString &script)
{
    if (QFileInfo::exists(file))
        throw EXError(QStringLiteral("Il file di database '") + file + QStringLiteral("' esiste già!"));
    // Made under a name of its own and linked into place when complete: nobody opens a database
    // half made, and a file that appeared meanwhile is never replaced.
    const QString nuovo = file + QStringLiteral(".%1-%2.nuovo")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    auto pulisci = [&] {
        for (const QString &suffisso : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                        QStringLiteral("-journal")})
            QFile::remove(nuovo + suffisso);
    };
    try {
        if (!CopiaDatabaseDaCache({script}, nuovo))
            CreaDaScript(nuovo, file, script);
        if (::link(QFile::encodeName(nuovo).constData(), QFile::encodeName(file).constData()) != 0) {
            const bool esiste = errno == EEXIST;
            // A file system without links: the new name is taken only while still free.
            if (esiste || !QFile::rename(nuovo, file))
                throw EXError(QStringLiteral("Il file di database '") + file +
                              (esiste ? QStringLiteral("' esiste già!") : QStringLiteral("' non può essere creato!")));
        }
    } catch (...) {
        pulisci();
        throw;
    }
    pulisci();
}
