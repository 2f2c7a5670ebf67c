#pragma once
// What the units of the work-cycle module share.

#include "data/valori_campo.h"
#include "base/tdatetime.h"

#include <QString>

class TDataSet;
class TXSQLDataSet;

namespace CicliComune
{
// Closes the dataset on every path, an exception's included.
struct TChiudi {
    TDataSet *ds;
    ~TChiudi();
};
// A text parameter; an empty code is a text like any other, never NULL.
void ImpostaTesto(TXSQLDataSet *q, const QString &nome, const QString &valore);
// The field's value on the current row; empty or 0 when the dataset lacks the field or it is null.
inline QString Testo(TDataSet *ds, const QString &campo) { return TestoCampo(ds, campo); }
inline int Intero(TDataSet *ds, const QString &campo) { return InteroCampo(ds, campo); }
inline double Numero(TDataSet *ds, const QString &campo) { return NumeroCampo(ds, campo); }
inline TDateTime Data(TDataSet *ds, const QString &campo) { return DataCampo(ds, campo); }
} // namespace CicliComune

// The SELECT of XSQLLeggiCompDaOrdTD with the values bound straight, for the embedded company.
extern const char *const SelectLeggiCompDaOrdTD;
