#pragma once
// The fields of a dataset that a loop reads row after row, found by name once: a row then costs no
// search by name, and the readings of valori_campo.h are made on the field itself. The fields are
// found again when the dataset has made new ones (closed and opened with fields of its own): the
// old ones are gone then. A name the dataset lacks gives null, and reads as the empty value.

#include "data/campi.h"
#include "data/dataset.h"

#include <QPointer>
#include <QStringList>

#include <vector>

class TCampiLetti {
public:
    TCampiLetti(TDataSet *ds, QStringList nomi) : FDataSet(ds), FNomi(std::move(nomi)) { Trova(); }
    TField *operator[](int i) const
    {
        const TVoce &v = FCampi[size_t(i)];
        // The field found first stands for all of them: fields are made again all together.
        if (!Valido(FCampi[size_t(FPrimo)]) || !Valido(v))
            Trova();
        return FCampi[size_t(i)].Campo.data();
    }

private:
    struct TVoce {
        QPointer<TField> Campo;
        bool Trovato = false;
    };
    bool Valido(const TVoce &v) const { return !v.Trovato || (v.Campo && v.Campo->DataSet() == FDataSet); }
    void Trova() const
    {
        FCampi.assign(size_t(FNomi.size()), TVoce{});
        FPrimo = 0;
        bool primo = true;
        for (qsizetype i = 0; FDataSet && i < FNomi.size(); ++i) {
            TField *f = FDataSet->FindField(FNomi[i]);
            FCampi[size_t(i)] = TVoce{f, f != nullptr};
            if (f && primo) {
                FPrimo = int(i);
                primo = false;
            }
        }
    }
    TDataSet *FDataSet;
    QStringList FNomi;
    mutable std::vector<TVoce> FCampi;
    mutable int FPrimo = 0;
};

// The readings of valori_campo.h on a field already found (null: absent), with the same results.
inline QString TestoCampo(const TField *f) { return f && !f->IsNull() ? f->AsString() : QString(); }
inline double NumeroCampo(const TField *f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }
inline TDateTime DataCampo(const TField *f) { return f && !f->IsNull() ? f->AsDateTime() : 0.0; }
// A real reads as the nearest integer; an integer field's variant would be its AsInteger, read
// without making one.
inline int InteroCampo(const TField *f)
{
    if (!f || f->IsNull())
        return 0;
    if (const auto *n = dynamic_cast<const TXNumericField *>(f); n && (n->TipoNumero() == tnSmallint || n->TipoNumero() == tnInteger))
        return n->AsInteger();
    bool ok = false;
    const int v = f->AsVariant().toInt(&ok);
    return ok ? v : int(f->AsFloat());
}
