#pragma once
// Parameters of SQL text: ":name" markers, one value for a name used twice.

#include "data/tipi_dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
    QString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptInput;
    bool Bound = false;

    QVariant Value() const { return FValore; }
    void SetValue(const QVariant &v);
    bool IsNull() const { return FValore.isNull(); }
    void Clear();
    QString AsString() const { return FValore.toString(); }
    void SetAsString(const QString &s);
    int AsInteger() const { return FValore.toInt(); }
    void SetAsInteger(int v);
    double AsFloat() const { return FValore.toDouble(); }
    void SetAsFloat(double v);
    void SetAsDateTime(double giorni);
    void SetAsDate(double giorni);

private:
    QVariant FValore;
};

class TParams {
public:
    int Count() const { return FLista.size(); }
    TParam &operator[](int i) { return FLista[i]; }
    const TParam &operator[](int i) const { return FLista[i]; }
    TParam *FindParam(const QString &nome);
    const TParam *FindParam(const QString &nome) const;
    // Raises "Parameter '%s' not found" when absent.
    TParam &ParamByName(const QString &nome);
    TParam &CreateParam(TFieldType tipo, const QString &nome, TParamType pt = ptInput);
    void Clear() { FLista.clear(); }
    // Keeps the values of parameters that exist in both.
    void AssignValues(const TParams &altri);
    QList<TParam>::iterator begin() { return FLista.begin(); }
    QList<TParam>::iterator end() { return FLista.end(); }

private:
    QList<TParam> FLista;
};

// The SQL with every ":name" outside literals and comments turned into "?", and the names in
// order of appearance ("::" stands for a literal ":").
struct TSQLParametrizzato {
    QString Testo;
    QStringList Nomi;
};
TSQLParametrizzato AnalizzaParametri(const QString &sql);
// Rebuilds the parameter list from the SQL: one parameter per distinct name (case-insensitive),
// keeping the values of those already present.
void AggiornaParametri(TParams &params, const QString &sql);
