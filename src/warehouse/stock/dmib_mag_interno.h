#pragma once
// What the units of the stock module share.

#include "base/tdatetime.h"

#include <QString>

class TDataSet;

namespace MagComune
{
// A company setting; the default without a configuration store or when the key is unset.
int Config(const QString &modulo, const QString &numero, const QString &chiave, int predefinito);
QString ConfigTesto(const QString &modulo, const QString &numero, const QString &chiave);
// The date as dd/mm/yyyy.
QString Gma(TDateTime data);
// The field's value on the current row; empty or 0 when the dataset lacks the field or it is null.
QString Testo(TDataSet *ds, const QString &campo);
int Intero(TDataSet *ds, const QString &campo);
double Numero(TDataSet *ds, const QString &campo);
TDateTime Data(TDataSet *ds, const QString &campo);
} // namespace MagComune

// The company's price procedure on the embedded companies (dmib_mag_prezzi.cpp).
void RegistraPrezziMagazzinoSQLite();
