#pragma once
// The demo's packaging contribution: the contribution rows of its sales documents, generated as the
// suite writes them when a document is saved.

class TXDatabase;

// A pass of the demo's documents step: for every delivery note, invoice, order and offer whose
// rows carry a product subject to the contribution with its packaging weight, and whose customer
// the contribution concerns, the contribution rows and their links, straight into the company
// tables. The rows of those documents get their keys first (the scripts write none or 0); the counters
// of the rows tables are raised past the keys handed out.
void ContributiConaiDemo(TXDatabase &Azienda);
