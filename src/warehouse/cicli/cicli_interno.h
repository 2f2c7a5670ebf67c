#pragma once
// What the units of the work-cycle module share.

#include "data/valori_campo.h"
#include "base/tdatetime.h"

#include <QString>

class TDataSet;
class TDMIBMag;
class TField;
class TXlkTable;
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

// --- the phase warehouse
// A company setting; the default without a configuration store or when the key is unset.
int Config(const QString &modulo, const QString &numero, const QString &chiave, int predefinito);
// The date as dd/mm/yyyy.
QString Gma(TDateTime data);
// A date of 0 is no date: the column is emptied.
void ScriviData(TField *f, TDateTime d);
// SMAT01 FlGesMatricole.
bool MatricoleGestite();
// The stock module; raises when there is none.
TDMIBMag &Magazzino();
// The company context's warehouse causals, open.
TXlkTable &CausaliMag();
int DecimaliQuantitaFasi();
// DataMovimento, DataCompetenza and their year and month.
void CompetenzaFase(TDataSet *ds, TDateTime data);
// valore / quantita at the decimals; 0 for a quantity 0 at the quantity decimals.
double Quoziente(int dec, double valore, double quantita);
} // namespace CicliComune

// The SELECT of XSQLLeggiCompDaOrdTD with the values bound straight, for the embedded company.
extern const char *const SelectLeggiCompDaOrdTD;

// The company's procedures of the work-cycle module on the embedded company.
void RegistraProcedureClvSQLite();
