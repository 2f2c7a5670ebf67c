#pragma once
// The application event log of the company database (EventiAppl, EventiLog): what a business
// function records there, and the registries module's entry point for it.

#include <QString>
#include <QStringList>

class TXDatabase;

// Writes one entry: the event's row created when missing ("Evento " + event), then the lines,
// each ended by CR LF, as the entry's text. Nothing for an empty event; errors reach the caller.
void ScriviLogEventi(TXDatabase &db, const QString &evento, int stato, const QStringList &testo);

// The entry on the connection (the company's when null); an error is shown as a warning naming
// the event and is not raised.
void RegistraLogEventiSu(TXDatabase *db, const QString &evento, int stato, const QStringList &testo);

// The entry through the registries module when installed, else on `ripiego` (the company
// connection when null); an error is shown as a warning naming the event and is not raised.
void RegistraLogEventi(const QString &evento, int stato, const QStringList &testo, TXDatabase *ripiego = nullptr);
