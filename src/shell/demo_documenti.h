#pragma once
// The demo's documents completed by the programs that compute on them: once the scripts of the
// documents are written, and before the scripts that derive from their totals (open items,
// advances on orders, balances), as a user of the suite would have them after saving each one.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TAmbienteDemo;
class TXDatabase;

// A pass over the demo company's documents. Every pass runs on the company's connection, inside
// the one transaction of the whole step, with the company context made as a login makes it;
// whatever it would show the user is collected instead (MessaggiDocumentiDemo). A pass that
// raises stops the demo's creation.
struct TPassoDocumentiDemo {
    QString Nome;
    std::function<void(TXDatabase &Azienda)> Esegui;
};

// The company's modules as the demo's login gives them to its user, into the process's user record:
// the passes read the company's settings as a session does (a module's settings count only while the
// module is on).
void ImpostaModuliDemo(const TAmbienteDemo &demo);

// The passes in the order they run: the rows the documents generate come first, their totals
// ("Totali dei documenti", which every pass that changes rows or headers precedes) last.
const std::vector<TPassoDocumentiDemo> &PassiDocumentiDemo();

// The step on the demo's company database, its data scripts so far written and committed. The
// process's user record, company settings and context are given back as they were.
void CompletaDocumentiDemo(const TAmbienteDemo &demo);

// The totals' pass alone, as the step runs it (the same context, one transaction): on a demo whose
// generated rows are already written, where the other passes would add them again.
void CompletaTotaliDemo(const TAmbienteDemo &demo);

// What the passes of the last making of the demo (both steps) would have shown the user, one entry
// a message, each with the pass's name before it; empty on a sound demo.
const QStringList &MessaggiDocumentiDemo();

// The passes once the scripts that derive from the totals (open items, advances on orders, bills)
// are written too: the totals of the documents those scripts wrote, then the balances; the step
// after the documents' one, alike in every other way.
const std::vector<TPassoDocumentiDemo> &PassiSaldiDemo();
void CompletaSaldiDemo(const TAmbienteDemo &demo);

// The balance rows of the customers with documents or instalments recomputed by the registries, as
// the customer form's "&Aggiorna" recomputes one: orders, delivered, invoiced, uncovered, overdue
// and unpaid.
void SaldiClientiDemo(TXDatabase &Azienda);

// The totals of every demo document (plain calculation), then those of what remains to deliver
// of the delivery notes, orders and offers partly fulfilled; a document refused is a message.
void TotaliDocumentiDemo(TXDatabase &Azienda);

// The same for the documents the scripts after the documents' step wrote (they read the open items
// and the ledger those scripts make): those of the demo's types that have no totals records yet.
// Runs before the balances, which read them.
void TotaliDocumentiSuccessiviDemo(TXDatabase &Azienda);
