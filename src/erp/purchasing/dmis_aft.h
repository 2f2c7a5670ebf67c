#pragma once
// The self-invoice data module (the suite's "DMISAft"): no operations of its own, only the datasets
// a posting of self-invoices (document type 13) hands to the supplier-invoice posting in place of
// that module's defaults, and the withholding tables into which the posting writes a self-invoice's
// withholding movement. Made once at start-up with the documents group.

#include "context/dataset_modulo.h"
#include "data/tipi_database.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXClientDataSet;
class TXDatabase;
class TXlkTable;
class TXQuery;

class TDMISAft : public TXDataModule
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMISAft(QObject *owner = nullptr);
    ~TDMISAft() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

  private:
    // cdsTotIvaInd's fields, declared so that an empty result has them on every server.
    void DichiaraCampiIvaIndetraibile();

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISAft *DMISAft();

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetAft();
