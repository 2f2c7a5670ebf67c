#include "data/valori_campo.h"

#include "data/campi.h"
#include "data/xdataset.h"

QString TestoCampo(const TField *f) { return f && !f->IsNull() ? f->AsString() : QString(); }

// A number field reads a NULL as 0 itself: the rules that read balances column after column skip
// the separate test for it.
int InteroCampo(const TField *f)
{
    if (f && f->Genere() == TField::TGenere::Numero) {
        const auto *n = static_cast<const TXNumericField *>(f);
        if (n->TipoNumero() == tnSmallint || n->TipoNumero() == tnInteger)
            return n->AsInteger();
    }
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const int v = f->AsVariant().toInt(&ok);
    return ok ? v : int(f->AsFloat());
}

double NumeroCampo(const TField *f)
{
    if (f && f->Genere() == TField::TGenere::Numero)
        return f->AsFloat();
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

TDateTime DataCampo(const TField *f) { return f && !f->IsNull() ? f->AsDateTime() : 0.0; }

QString TestoCampo(TDataSet *ds, const QString &campo) { return TestoCampo(ds ? ds->FindField(campo) : nullptr); }

int InteroCampo(TDataSet *ds, const QString &campo) { return InteroCampo(ds ? ds->FindField(campo) : nullptr); }

double NumeroCampo(TDataSet *ds, const QString &campo) { return NumeroCampo(ds ? ds->FindField(campo) : nullptr); }

TDateTime DataCampo(TDataSet *ds, const QString &campo) { return DataCampo(ds ? ds->FindField(campo) : nullptr); }
