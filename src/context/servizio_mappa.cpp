#include "context/servizio_mappa.h"

#include <QUrl>
#include <QUrlQuery>

QString &IndirizzoServizioMappa()
{
    static QString indirizzo = QStringLiteral("https://nominatim.openstreetmap.org/ui/search.html?q=");
    return indirizzo;
}

QString UrlServizioMappa(const QString &testo)
{
    QUrl url(IndirizzoServizioMappa());
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("q"));
    // Encoded here: given as text, a "%" or "+" of the address would reach the service as an escape
    // or a blank.
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(testo)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}
