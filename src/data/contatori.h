#pragma once
// Which fields take the table counter at a new record (the record-copying routines skip them).

class TDataSet;
class TField;

// An auto-increment field, a field whose dictionary default is "+++", or an integer field named
// "Contatore" of a dataset on the local work database.
bool IsCampoContatore(TDataSet *ds, TField *campo);
