#pragma once
// A field of the current row read as the open-items module's operations read them: a null amount,
// number or date as 0, a text as it stands.

#include "base/tdatetime.h"
#include "data/dataset.h"

#include <QLatin1String>
#include <QString>

namespace CampiRiga
{
inline double Numero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

inline int Intero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

inline QString Testo(TDataSet *ds, const char *campo) { return ds->FieldByName(QLatin1String(campo))->AsString(); }

inline TDateTime Data(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? TDateTime(0) : f->AsDateTime();
}
} // namespace CampiRiga
