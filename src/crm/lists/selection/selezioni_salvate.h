#pragma once
// A selection wizard's filters saved under a code, per user and program, and read back: the text
// kept in xcom_SalvaSelezioni and the statements that find and write a row. The user's code and
// description reach SQL only as literals.

#include <QString>

class TXDatabase;
class TXMemTable;

// The program key of a wizard ("wlra0022d-" or "wlra0030d-") in a mode.
QString ProgrammaSelezione(const QString &radice, int modo);
// The code search's filter: the user's selections of the same program.
QString FiltroRicercaSelezioni(const QString &programma, int utente);
// The record's fields as saved: one "name=text" line per field whose text is not empty, in the
// record's order, joined by CR LF.
QString TestoSelezioni(TXMemTable *TPars);
// The record closed and opened again (its starting values), then every field with a line takes
// that line's text; a value its field refuses is told and the next field is read.
void ApplicaSelezioni(TXMemTable *TPars, const QString &testo);

// The saved row of (programma, codice, utente): false when there is none.
bool LeggiSelezioneSalvata(TXDatabase &db, const QString &programma, const QString &codice, int utente,
                           QString *testo = nullptr);
// Writes the row: inserted, or updated when it exists. Errors reach the caller.
void ScriviSelezioneSalvata(TXDatabase &db, const QString &programma, const QString &codice, int utente,
                            const QString &descrizione, const QString &testo);
