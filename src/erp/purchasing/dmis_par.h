#pragma once
// The fee-note module (the suite's "DMISPar"): the fulfilment of fee-note lines and heads by the
// documents they are carried into, and the datasets of the suite's fee-note forms.

#include "context/dataset_modulo.h"
#include "data/tipi_database.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

class TDMISPar : public TXDataModule
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMISPar(QObject *owner = nullptr);
    ~TDMISPar() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

    virtual bool AggiornaStatoTestaParcella(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine);
    virtual bool AggiornaRigoParcella(int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR, TDataSet *DsParcR,
                                      double QtaOld, double QtaSaldoOld);

  private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISPar *DMISPar();

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPar();
