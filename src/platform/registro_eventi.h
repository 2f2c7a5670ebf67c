#pragma once
// The system's event log: what happens where no user sees it (a background thread's failure)
// goes to syslog under the program's name. Tests replace the writer.

#include <QString>

#include <functional>

enum TTipoEvento { teInformazione, teAvviso, teErrore };

// Writes one entry; never raises.
void ScriviRegistroEventi(TTipoEvento tipo, const QString &messaggio);

// Replaces the writer (an empty function restores syslog); returns the previous one.
using TScrittoreEventi = std::function<void(TTipoEvento, const QString &)>;
TScrittoreEventi ImpostaScrittoreEventi(TScrittoreEventi scrittore);
