#pragma once
// The rules of the grid filter dialogs, without the dialogs: the columns a user may filter, the
// operators a column offers, the condition made from the chosen values, and the conditions
// written back to the dataset.

#include "data/filtri_griglia.h"
#include "data/tipi_dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;
class TField;
class TXDataSet;

QString CaptionOperatore(TXFilterOperatorType op);
// The comparisons for every type but memos; the two contains operators for texts and memos.
QList<TXFilterOperatorType> OperatoriPerTipo(TFieldType tipo);
// The dataset's fields in field order, without system columns and the grid's hidden fields.
QList<TField *> CampiFiltrabili(TDataSet *ds, const QStringList &nascosti);
// Whether some filter class compares values of this type.
bool HaClasseFiltro(TFieldType tipo);
// The condition on `campo` (a field of the grid's dataset) with the values read from the two value
// fields; null for a type no filter class compares.
std::unique_ptr<TXAbstractFilter> CreaFiltroGriglia(TField *campo, TXFilterOperatorType op, const TField *valore1,
                                                    const TField *valore2);
// The dataset's conditions become clones of `filtri` and its rows are evaluated anew, with its
// controls disabled meanwhile.
void ApplicaFiltriGriglia(TXDataSet *ds, const TXFilters &filtri);
// No condition left; the rows are evaluated anew when the dataset is filtered.
void RimuoviFiltriGriglia(TXDataSet *ds);

// The message of a column whose type no filter can compare (the dialog stays open).
QString MessaggioTipoNonFiltrabile(const QString &colonna);
