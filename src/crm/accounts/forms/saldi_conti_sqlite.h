#pragma once
// spCalcolaSaldiCliFor on the embedded company: the chosen management balances of an account's
// SaldiCliFor row rewritten from the sums of the balance analysis' lists (orders, delivered,
// invoiced, uncovered; each document with the sign of its invoice kind, as the analysis shows it)
// and of its open instalments (overdue: past the working date; unpaid: an
// outcome above 1), answering Risultato 0. The suite's server runs its own procedure.

#include <QString>
#include <functional>

// The statement of one list of the analysis (0 orders, 1 delivered, 2 invoiced, 3 uncovered) of a
// customer or a supplier, with the parameters :IdContoTp and :IdConto and a column Valore.
using TListeSaldiConto = std::function<QString(int Lista, bool Fornitore)>;

// Registers the procedure on those lists (the analyses give them); without lists it is removed,
// and the call then fails with the database's message.
void RegistraCalcoloSaldiSQLite(TListeSaldiConto Liste);

// Registers the procedure on the lists of the customers' and suppliers' balance analysis, as the
// CRM does at start-up (the demo's making, which may come first, does it too).
void RegistraCalcoloSaldiAnalisi();
