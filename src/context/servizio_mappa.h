#pragma once
// The web map service on which the system shows an address: the CRM appends its encoded query to
// the address, the registries put theirs into the service's query key "q".

#include <QString>

// The address of the service's search, ending where the query text goes (an OpenStreetMap search
// unless the site sets another).
QString &IndirizzoServizioMappa();

// The service's search of the text: the address above with the text, percent-encoded, as its key
// "q" (in place of an empty or earlier "q"; the address's other keys kept).
QString UrlServizioMappa(const QString &testo);
