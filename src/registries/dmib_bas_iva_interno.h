#pragma once
// What the VAT and intent-letter units of the base-registries rules module share: binding the
// values of a statement by name, and the statements that SQL Server receives as a batch of
// variables while the embedded companies receive the bare SELECT.

#include "base/tdatetime.h"

#include <QList>
#include <QString>
#include <QVariant>

class TXDatabase;
class TXSQLDataSet;

namespace BbasIva
{

// One value of a statement: a text (bound as a national text, an empty one never NULL), an
// integer, a real or a date.
struct TValoreSql {
    enum TTipo { Testo, Intero, Reale, Data };
    QString Nome;
    TTipo Tipo = Testo;
    QVariant Valore;
};
TValoreSql VS(const QString &nome, const QString &v);
TValoreSql VI(const QString &nome, int v);
TValoreSql VF(const QString &nome, double v);
TValoreSql VD(const QString &nome, TDateTime v);

// Closes the dataset, sets its statement when one is given, binds the values and opens it.
void Apri(TXSQLDataSet &ds, const QList<TValoreSql> &valori, const QString &sql = QString());

// A SELECT written with @variables: on SQL Server the batch that declares them, copies each
// parameter of the same name into its variable and runs the SELECT; elsewhere the SELECT with
// each @variable written as the parameter of that name. Dichiarazioni: "@Name type" items.
QString TestoConVariabili(const TXDatabase *db, const QStringList &dichiarazioni, const QString &select);

} // namespace BbasIva
