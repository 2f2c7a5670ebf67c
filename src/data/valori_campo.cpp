#include "data/valori_campo.h"

#include "data/campi.h"
#include "data/xdataset.h"

QString TestoCampo(TDataSet *ds, const QString &campo)
{
    TField *f = ds ? ds->FindField(campo) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

int InteroCampo(TDataSet *ds, const QString &campo)
{
    TField *f = ds ? ds->FindField(campo) : nullptr;
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const int v = f->AsVariant().toInt(&ok);
    return ok ? v : int(f->AsFloat());
}

double NumeroCampo(TDataSet *ds, const QString &campo)
{
    TField *f = ds ? ds->FindField(campo) : nullptr;
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

TDateTime DataCampo(TDataSet *ds, const QString &campo)
{
    TField *f = ds ? ds->FindField(campo) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : 0.0;
}
