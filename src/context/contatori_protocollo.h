#pragma once
// The yearly protocol counters of accounting (open items, journal entries, bills): each number is
// drawn by one statement that raises the counter where it is stored, then read back inside the same
// transaction. The row stays locked from the raise to the end of that transaction, so two clients
// posting at once never draw the same number; alone they draw the numbers the counter always gave.

#include <QString>

class TXDatabase;
class TDataSet;

// "UPDATE <Tabella> SET <Colonna> = <Colonna> + 1 WHERE <CampoChiave> = :<CampoChiave>"
QString IstruzioneIncrementoContatore(const QString &Tabella, const QString &Colonna, const QString &CampoChiave);

// Raises Colonna of the Tabella row whose CampoChiave is Chiave by one in one statement and reads
// the new value back in the same transaction (the caller's, or one of its own that it commits, rolled
// back on failure); raises EXError with Errore when no row has the key, and the server's error when
// the update is refused (another client holding the row longer than the wait for a lock). Table,
// column and key names are the program's own, never outside input. A caller's keyed table on that
// row (Riga, may be null) is read again so that it shows the new value.
int IncrementaProtocollo(TXDatabase &db, const QString &Tabella, const QString &Colonna, const QString &CampoChiave,
                         int Chiave, const QString &Errore, TDataSet *Riga = nullptr);
