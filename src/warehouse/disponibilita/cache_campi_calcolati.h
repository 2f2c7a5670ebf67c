#pragma once
// The values of a dataset's calculated fields remembered per record key, so that a calculation
// that reads the database (a product's stock levels) runs once per key rather than at every
// recalculation of a record. The cache only grows: an owner that wants fresh values makes a new one.

#include <QHash>
#include <QString>
#include <memory>

class TDataSet;

class TXCalcFieldsCache {
public:
    // --- virtual operations, in slot order
    TXCalcFieldsCache() { Create(); }
    virtual ~TXCalcFieldsCache() = default;
    virtual void Create() {}
    // Stores the calculated and internally calculated fields of the current record under the key,
    // as text; a key already stored keeps its first values. A failure leaves the key out.
    virtual void SalvaRecord(const QString &AKey, TDataSet *ADataset);
    // Assigns the stored texts back to the fields of that name; false when the key is unknown
    // (nothing touched) or an assignment fails (the fields before it keep their new values).
    virtual bool LeggiRecord(const QString &AKey, TDataSet *ADataset);

    int Count() const { return int(FCachedRecordDict.size()); }

protected:
    QHash<QString, std::shared_ptr<QHash<QString, QString>>> FCachedRecordDict;
};
