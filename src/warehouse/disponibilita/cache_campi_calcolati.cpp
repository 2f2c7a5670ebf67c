/*
 * Moves calculated values between a dataset's current record and a hash of texts kept per key: one
 * method fills an entry, the other writes it back by field name, and both pass over fields of
 * other kinds.
 */
#include "warehouse/disponibilita/cache_campi_calcolati.h"

#include "data/campi.h"
#include "data/dataset.h"

namespace
{

bool Calcolato(const TField *f) { return f->FieldKind() == fkCalculated || f->FieldKind() == fkInternalCalc; }

} // namespace

void TXCalcFieldsCache::SalvaRecord(const QString &AKey, TDataSet *ADataset)
{
    if (FCachedRecordDict.contains(AKey) || !ADataset)
        return;
    try {
        auto valori = std::make_shared<QHash<QString, QString>>();
        for (TField *f : ADataset->Fields())
            if (Calcolato(f))
                valori->insert(f->FieldName(), f->AsString());
        // Inserted after the loop has finished, so a field that throws halfway leaves no partial
        // entry behind.
        FCachedRecordDict.insert(AKey, valori);
    } catch (...) {
        // A record whose values cannot be read is simply calculated again next time.
    }
}

bool TXCalcFieldsCache::LeggiRecord(const QString &AKey, TDataSet *ADataset)
{
    const auto it = FCachedRecordDict.constFind(AKey);
    if (it == FCachedRecordDict.constEnd() || !ADataset)
        return false;
    const QHash<QString, QString> &valori = **it;
    try {
        for (TField *f : ADataset->Fields()) {
            if (!Calcolato(f))
                continue;
            // A calculated field without a stored text is skipped and keeps its value; the result
            // is still true.
            const auto v = valori.constFind(f->FieldName());
            if (v != valori.constEnd())
                f->SetAsString(*v);
        }
    } catch (...) {
        return false;
    }
    return true;
}
