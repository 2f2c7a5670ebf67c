#pragma once
// The yearly protocol counters of accounting (open items, journal entries, bills): each number is
// drawn by one statement that raises the counter where it is stored, then read back inside the same
// transaction. The row stays locked from the raise to the end of that transaction, so two clients
// posting at once never draw the same number; alone they draw the numbers the counter always gave.

#include <QString>

class TXDatabase;

namespace Contabilita
{
// "UPDATE <tabella> SET <colonna> = <colonna> + 1 WHERE <chiave> = :<chiave>"
QString IstruzioneIncrementoContatore(const QString &tabella, const QString &colonna, const QString &chiave);

// Raises the counter of the row whose key column holds `valore` and answers its new value. Inside
// the connection's transaction when there is one, else in one of its own, committed before the
// answer (rolled back on failure). Raises EXError when the row is missing and the server's error
// when the update is refused (another client holding the row longer than the wait for a lock).
// The names are the caller's constants, never outside input.
int IncrementaContatore(TXDatabase &db, const QString &tabella, const QString &colonna, const QString &chiave,
                        int valore);
} // namespace Contabilita
