/*
 * Builds the messages shown for a failed database operation and the quoted names they use for the
 * database. The overload taking a QSqlError reduces it to text through TestoDriver and hands over
 * to the text overload, which composes the sentence. ControllaCarattereNullo stands apart: it
 * checks one value and throws instead of returning a message.
 */
#include "data/errori_db.h"

#include "base/errori.h"
#include "base/errori_sqlite.h"

#include <QSqlError>

QString MessaggioErroreDatabase(const QString &operazione, const QString &database, const QString &testoDriver)
{
    QString m = QStringLiteral("Errore del database ") + database + QStringLiteral(" durante ") + operazione +
                QLatin1Char('.');
    const QString dettaglio = SpiegaErroreSqlite(testoDriver);
    if (!dettaglio.isEmpty())
        m += QLatin1Char('\n') + dettaglio;
    return m;
}

QString TestoDriver(const QSqlError &errore) { return SpiegaErroreSqlite(errore.text()); }

QString MessaggioErroreDatabase(const QString &operazione, const QString &database, const QSqlError &errore)
{
    // On this path the text goes through SpiegaErroreSqlite twice, here and in the text overload,
    // so that function has to accept its own output.
    return MessaggioErroreDatabase(operazione, database, TestoDriver(errore));
}

QString DescrizioneDatabase(const QString &file) { return QLatin1Char('\'') + file + QLatin1Char('\''); }

QString DescrizioneDatabase(const QString &database, const QString &server)
{
    QString d = QLatin1Char('\'') + database + QLatin1Char('\'');
    if (!server.isEmpty())
        d += QStringLiteral(" sul server '") + server + QLatin1Char('\'');
    return d;
}

void ControllaCarattereNullo(const QString &testo, const QString &campo)
{
    // Empty text passes; one null character is enough to refuse, even the last.
    if (!testo.contains(QChar(u'\0')))
        return;
    throw EDatabaseError((campo.isEmpty() ? QStringLiteral("Il valore")
                                          : QStringLiteral("Il valore del campo \"") + campo + QLatin1Char('"')) +
                         QStringLiteral(" contiene un carattere nullo (codice 0): non può essere salvato né cercato "
                                        "nel database."));
}
