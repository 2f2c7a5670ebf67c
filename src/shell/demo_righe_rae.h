#pragma once
// The eco-tax rows of the demo's documents, made by the document services' own generation once the
// documents' scripts have run: a pass of the demo's documents step.

class TXDatabase;

// Every sales delivery note, invoice, order and offer with a product subject to the eco-tax gets
// its tax rows and links written straight into the company tables. Rows without a key of their
// own get one first (the highest of the table plus the row's position), as the links need it.
// Errors go through the message service, as the generation shows them.
void GeneraTasseRAEDemo(TXDatabase &Azienda);
