#pragma once
// What the accounting modules' units share to run their statements.

#include "base/errori.h"
#include "data/xdataset.h"

#include <QString>
#include <QVariant>

namespace Contabilita
{
// The dataset closed and on its connection; raises when the module lacks it or has no connection.
inline TXSQLDataSet *Prepara(TXSQLDataSet *q, const char *nome)
{
    if (!q)
        throw EXError(QStringLiteral("Dataset non trovato: ") + QLatin1String(nome));
    q->Close();
    if (!q->SQLConnection())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    return q;
}

// Binds a parameter: a whole number as an integer, anything else as text (an empty text as a blank
// rather than NULL).
inline void Parametro(TXSQLDataSet *q, const char *nome, const QVariant &valore)
{
    TParam &p = q->Params.ParamByName(QLatin1String(nome));
    const int tipo = valore.metaType().id();
    if (tipo == QMetaType::Int)
        p.SetAsInteger(valore.toInt());
    else if (tipo == QMetaType::LongLong)
        p.SetValue(valore);
    else {
        const QString t = valore.toString();
        p.SetAsString(t.isNull() ? QStringLiteral("") : t);
    }
}

// The first column of the first row, invalid for no row; the dataset is closed on every path.
inline QVariant PrimoValore(TXSQLDataSet *q)
{
    q->Open();
    QVariant v;
    try {
        v = q->Eof() ? QVariant() : q->Fields().at(0)->AsVariant();
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return v;
}
} // namespace Contabilita
