#pragma once
// The protocol counters of the accounting tables (the journal's yearly protocol, the open items'
// protocols, ...): one routine for all of them, so that two workstations posting at once never
// take the same number.

#include <QString>

class TXDatabase;
class TDataSet;

// Raises Colonna of the Tabella row whose CampoChiave is Chiave by one in one statement and reads
// the new value back in the same transaction (the caller's, or one of its own that it commits);
// raises EXError with Errore when no row has the key. Table, column and key names are the
// program's own, never outside input. A caller's keyed table on that row (Riga, may be null) is
// read again so that it shows the new value.
int IncrementaProtocollo(TXDatabase &db, const QString &Tabella, const QString &Colonna, const QString &CampoChiave,
                         int Chiave, const QString &Errore, TDataSet *Riga = nullptr);
