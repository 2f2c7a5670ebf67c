#pragma once
// The totals of many documents of one type computed and stored in one pass, with the header, rows
// and totals datasets prepared once for all of them.

#include <QString>

#include <memory>

class TXDatabase;
struct TLettureCostantiTotali;

struct TEsitoTotaliDocumenti {
    int Calcolati = 0; // documents whose totals were computed and stored
    int Rifiutati = 0; // documents the calculation or the storing refused
};

// Every document of `FlTipoDocumento` whose header satisfies `Condizione` (a WHERE clause over the
// header table, empty for all of them; the program's own text, never the user's), in key order.
// With `Flag` only the records of what remains to be delivered (101 and up) are stored. A document
// whose instalments were changed by hand (where the company allows it) keeps its stored ones. Runs in the
// caller's transaction, or in one of its own that a refused document rolls back.
// `Letture`, when given, holds what the pass reads once (causals, terms, customers, accounts, stamp
// duty, fixed codes) and keeps it for the next passes of the same run given it: only for passes
// between which nobody changes those tables (the demo's documents step); otherwise each pass reads
// its own.
TEsitoTotaliDocumenti CalcolaTotaliDocumenti(TXDatabase &Db, int FlTipoDocumento, const QString &Condizione = QString(),
                                             bool Flag = false,
                                             const std::shared_ptr<TLettureCostantiTotali> &Letture = nullptr);
