#pragma once
// The rules module of packing lists: whether a packing row's causal leaves the commitment to the
// document that takes it. Virtual in the suite's slot order, so that a class registered under
// "TDMISPkg" replaces it. One instance is made at start-up in the documents group ("DMISPkg").

#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetSPkg();

class TDMISPkg : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISPkg(QObject *owner = nullptr);
    ~TDMISPkg() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome);

    // True when the causal of the packing row does not keep the goods committed (FlImpegnatoDoc 0),
    // also when the row is not found.
    virtual bool TestTipoAggImpegnato(int KRigo);

private:
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

TDMISPkg *DMISPkg();
