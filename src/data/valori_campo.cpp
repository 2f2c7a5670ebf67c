#include "data/valori_campo.h"

#include "data/campi.h"
#include "data/xdataset.h"

#include <limits>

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

void InteriCampi(const TDataSet *ds, int da, int a, int *valori)
{
    const TDataSet::TBufferAttivo b = ds->BufferCampi();
    const TRiga *riga = b.Valori ? nullptr : b.Riga;
    const TLayoutRiga &layout = ds->Layout();
    for (int i = da; i <= a; ++i) {
        const TField *f = ds->Fields().at(i);
        int &v = valori[i - da];
        // A whole-number field reads the record's whole number as its AsInteger would; not while a
        // validation handler is set, during which the field reads the value being written.
        const int no = f->FieldNo();
        if (riga && no >= 0 && !f->OnValidate && f->Genere() == TField::TGenere::Numero &&
            layout.Slot.value(no, TSlot::Reale) == TSlot::Intero) {
            const TXTipoNumerico tipo = static_cast<const TXNumericField *>(f)->TipoNumero();
            const qint64 x = riga->IsNull(no) ? 0 : riga->Intero(no);
            if ((tipo == tnSmallint || tipo == tnInteger) && x >= std::numeric_limits<qint32>::min() &&
                x <= std::numeric_limits<qint32>::max()) {
                v = tipo == tnSmallint ? static_cast<qint16>(x) : static_cast<int>(x);
                continue;
            }
        }
        v = f->Genere() == TField::TGenere::Numero || !f->IsNull() ? f->AsInteger() : 0;
    }
}
