#pragma once
// Keeps the Configurazioni rows complete: every key that the dictionary's key definitions
// ("CFG_" + module + number, memory-table descriptors) name and a row lacks is appended with the
// definition's default. Existing lines are never changed, removed or reordered.

class TDataSet;
class TXDatabase;

// ADatabase: the company connection, whose dictionary folders hold the definitions.
// tConfigurazioni: a table over Configurazioni that writes each post at once (opened when closed,
// closed at the end). qConfigurazioni: a read-only dataset over the same table, reopened when it
// was open and some row changed; may be null. A definition that cannot be opened, or a refused
// post, ends the work there and goes on to the caller; rows posted before stay written.
void AllineaConfigurazioni(TXDatabase *ADatabase, TDataSet *tConfigurazioni, TDataSet *qConfigurazioni);
