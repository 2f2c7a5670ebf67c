#pragma once
// The dictionary's value rules, shared by every dataset that writes into dictionary fields
// (tables, command client datasets, client tables, memory tables).

#include "data/dataset.h"
#include "data/tipi_database.h"

class TXTabellaDef;
class TXRigoTabDef;
class TXDatabase;

// Every write into a data field: the zero date is null, numbers are never null and floats keep
// the decimals their display format shows, texts are padded, upper-cased, checked for quotes and
// trimmed as the definition asks.
// `rigo` is the field's row of the definition (null when the definition lacks it).
void NormalizzaValoreDizionario(TField *campo, QVariant &valore, const TXRigoTabDef *rigo, TUsoMaiuscole uso,
                                bool senzaRifilatura);
// The value a column takes when a new record is started: the dictionary default, a counter of the
// table for "+++", a date expression, or the type's empty value.
QVariant ValoreInizialeDizionario(const TFieldDef &colonna, TField *campo, const TXTabellaDef *def, TXDatabase *db,
                                  const QString &tabella);
// The same for a column whose row of the definition the caller already holds (null: none).
QVariant ValoreInizialeRigo(const TFieldDef &colonna, TField *campo, const TXRigoTabDef *rigo, TXDatabase *db,
                            const QString &tabella);
