#pragma once
// A field's value read from a dataset that may lack it: an absent field, a NULL and a missing
// dataset read as the type's empty value, so rules that read optional columns stay short.
#include "base/tdatetime.h"

#include <QString>

class TDataSet;
class TField;

QString TestoCampo(TDataSet *ds, const QString &campo);
// A real reads as the nearest integer.
int InteroCampo(TDataSet *ds, const QString &campo);
double NumeroCampo(TDataSet *ds, const QString &campo);
TDateTime DataCampo(TDataSet *ds, const QString &campo);

// The same readings of a field already found (none: the empty value), for rules that hold the
// field and would otherwise look it up again by its own name.
QString TestoCampo(const TField *f);
int InteroCampo(const TField *f);
double NumeroCampo(const TField *f);
TDateTime DataCampo(const TField *f);

// AsInteger of the fields at the positions from `da` to `a` of the dataset, a NULL read as 0, into
// `valori`: the record they read is found once for the run (a stock causal's flag columns are read
// by the dozen at every movement).
void InteriCampi(const TDataSet *ds, int da, int a, int *valori);
