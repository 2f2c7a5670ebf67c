#pragma once
// The editor's readings of a row: a missing dataset, field or value reads as empty or zero, so the
// rules read movements with NULLs or vanished columns without checks of their own.

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/dataset.h"

#include <QString>
#include <exception>

namespace CampiEditor
{

inline QString Messaggio(const std::exception &e)
{
    if (const auto *x = dynamic_cast<const EXError *>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

inline QString Testo(const TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

inline int Intero(const TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

inline qint64 Chiave(const TDataSet *ds, const char *campo = "KMovimenti")
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

inline double Reale(const TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

inline TDateTime Data(const TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}

inline TField *Campo(TDataSet *ds, const char *campo) { return ds->FieldByName(QLatin1String(campo)); }

inline bool InModifica(const TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

} // namespace CampiEditor
