#pragma once
// The rules module of customer offers (document type 4): the fulfilment state of the offer rows,
// their quantity details and heads as orders, delivery notes and invoices take them, and the
// offer's acceptance when it is first partly fulfilled. The operations are virtual in the suite's
// slot order, so that a class registered under "TDMISOfc" replaces any of them. One instance is
// made at start-up in the documents group ("DMISOfc").

#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetSOfc();

class TDMISOfc : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISOfc(QObject *owner = nullptr);
    ~TDMISOfc() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome);

    // --- the operations, in slot order
    virtual bool AggiornaRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsOffR, double QtaOld,
                                     double QtaSaldoOld);
    virtual bool AggiornaStatoTestaOfferta(int KOffT, TDataSet *DsOffT, bool FlDocOrigine);
    // DsOrdR holds the offer rows.
    virtual bool AggiornaDettaglioRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                              TDataSet *DsTDet);

private:
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

TDMISOfc *DMISOfc();
