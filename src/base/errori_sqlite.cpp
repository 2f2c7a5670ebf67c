/*
 * Puts an Italian reading before a known SQLite error text and keeps the original in brackets. The
 * table is searched twice, first for a text already read, then for an English wording anywhere in
 * it.
 */
#include "base/errori_sqlite.h"

namespace
{

// SQLite's fixed wording of the failures a user meets (sqlite3_errstr), with their reading.
struct Voce {
    const char *inglese;
    const char *italiano;
};
// The first matching entry wins, so a wording contained in another would have to come after it.
const Voce Voci[] = {
    {"attempt to write a readonly database", "il database è in sola lettura"},
    {"database is locked", "il database è bloccato da un altro programma"},
    {"database table is locked", "il database è bloccato da un altro programma"},
    {"database schema is locked", "il database è bloccato da un altro programma"},
    {"database disk image is malformed", "il file del database è danneggiato"},
    {"file is not a database", "il file del database è danneggiato"},
    {"database or disk is full", "il disco del database è pieno"},
    {"unable to open database file", "il file del database non può essere aperto"},
    {"disk I/O error", "errore di lettura o scrittura sul file del database"},
    {"access permission denied", "accesso al file del database negato"},
};

} // namespace

QString SpiegaErroreSqlite(const QString &testo)
{
    const QString originale = testo.trimmed();
    // Without this pass, a text already read would match the English in its own brackets and be
    // wrapped again.
    for (const Voce &v : Voci)
        if (originale.startsWith(QString::fromUtf8(v.italiano)))
            return originale;
    for (const Voce &v : Voci)
        if (originale.contains(QLatin1String(v.inglese), Qt::CaseInsensitive))
            return QString::fromUtf8(v.italiano) + QStringLiteral(" (") + originale + QLatin1Char(')');
    return originale;
}
