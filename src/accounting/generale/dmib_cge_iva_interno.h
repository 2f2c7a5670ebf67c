#pragma once
// What the general ledger's VAT units share: a statement of their own on the company connection,
// its parameters bound by name with their types, so that a value never becomes part of the text.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>

class TXDatabase;
class TXQuery;

namespace CgeIva
{
struct TParametro {
    enum TTipo { Testo, Intero, Data, Numero };
    const char *Nome;
    TTipo Tipo;
    QVariant Valore;
};
inline TParametro PTesto(const char *n, const QString &v) { return {n, TParametro::Testo, v}; }
inline TParametro PIntero(const char *n, int v) { return {n, TParametro::Intero, v}; }
inline TParametro PData(const char *n, TDateTime v) { return {n, TParametro::Data, v}; }

// The statement opened; raises without a connection or when the company refuses it.
std::unique_ptr<TXQuery> ApriIva(TXDatabase *db, const QStringList &sql, std::initializer_list<TParametro> parametri);
// The value decimals of the company's amounts.
int DecimaliValoreIva();
} // namespace CgeIva
