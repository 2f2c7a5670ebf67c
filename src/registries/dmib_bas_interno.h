#pragma once
// What the units of the base-registries rules module share: the company context's lookups, the
// company's settings, and fields read by name whether or not the dataset has them (the suite's
// tables differ from company to company by the columns their modules add).

#include "data/valori_campo.h"
#include "base/tdatetime.h"

#include <QString>

class TDataSet;
class TXlkTable;

namespace BbasComune
{

// A one-row lookup of the company context; raises when there is no company context or no such
// lookup.
TXlkTable &LookupDitta(const QString &nome);
// A company setting (module, configuration number, key); the default without a configuration
// store or when the key is unset.
int Config(const QString &modulo, const QString &numero, const QString &chiave, int predefinito);
// The field's value on the current row; empty, 0 or 0 when the dataset is null or lacks the field.
inline QString Testo(TDataSet *ds, const QString &campo) { return TestoCampo(ds, campo); }
inline int Intero(TDataSet *ds, const QString &campo) { return InteroCampo(ds, campo); }
inline double Numero(TDataSet *ds, const QString &campo) { return NumeroCampo(ds, campo); }
inline TDateTime Data(TDataSet *ds, const QString &campo) { return DataCampo(ds, campo); }
// The working date of the user, today when none was chosen; a whole day.
TDateTime DataLavoro();
// Whether two codes are the same, as the servers compare them (without case, trailing blanks
// aside).
bool StessoCodice(const QString &a, const QString &b);

// Registers the SQLite stand-in of the company database's spCercaCambio (dmib_bas_divise.cpp).
void RegistraCercaCambioSQLite();
// Registers the stand-ins of spLeggiPrezzoSconti, spCercaContratto and spLeggiScontiSI
// (dmib_bas_prezzi.cpp).
void RegistraPrezziSQLite();

} // namespace BbasComune
