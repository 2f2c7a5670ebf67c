#pragma once
// Which fields take the table counter at a new record (the record-copying routines skip them).

#include <QString>

class TDataSet;
class TField;
class TXDatabase;

// An auto-increment field, a field whose dictionary default is "+++", or an integer field named
// "Contatore" of a dataset on the local work database.
bool IsCampoContatore(TDataSet *ds, TField *campo);

// Asks for up to `quanti` numbers of a table at once on the connection: the next GetContatore of
// the table takes them as one consecutive block and hands them out, in order, before the counter
// is asked again. Only the embedded company takes blocks; the servers' procedure gives one number
// at a time and is asked for each.
void RiservaContatori(TXDatabase &db, const QString &tabella, int quanti);
// Drops what is left of the table's reservation; the numbers never handed out go back to the
// counter when nobody took one since.
void RilasciaContatori(TXDatabase &db, const QString &tabella);
