#pragma once
// The picking-list progressives module (the suite's "DMISLpr"): the stock a picking list reserves,
// kept per warehouse, product, variant, group, lot and size detail in LPRProgressivi, updated
// when a picking-list row is written or reversed. The suite's picking-list forms drive it; every
// operation is virtual, replaceable by a class registered under "TDMISLpr".

#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

// One update of a progressive row (passed by value).
struct TAggLPRPrg {
    bool FlStorno = false; // a reversal subtracts
    int IdMagazzino = 0;
    QString IdProdotto;
    QString IdVariante;
    QString Gruppo;
    QString IdLotto;
    QString IdDimensioneD;
    QString IdCausale; // empty: the causal is not checked
    TDataSet *dsLPRProgressivi = nullptr;
    bool FlDaOrd = false; // the row comes from a customer order
    double QtaPrenotata = 0;
    double QtaPrenotata2 = 0;
};

class TDMISLpr : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISLpr(QObject *owner = nullptr);
    ~TDMISLpr() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // Adds (or with FlStorno subtracts) the quantities to the progressive row of the key in the
    // caller's dataset, appending it when missing, and posts it. True also when the causal does
    // not manage reserved quantities; false after a warning.
    virtual bool AggiornaLPRProgressivi(TAggLPRPrg Dati);
    // The progressives of one picking-list row (dsRighe's current record, head dsTesta): one update
    // per quantity detail of the row, or the row's own. True when the row reserves nothing
    // (delivered, invoiced, packed, or an order row gone to production); false when a unit
    // conversion or an update fails.
    virtual bool AggiornaLPRProgressiviDaDoc(bool FlStorno, TDataSet *dsTesta, TDataSet *dsRighe,
                                             TDataSet *dsProgressivi);

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISLpr *DMISLpr();

const std::vector<TDefDatasetModulo> &DefinizioniDatasetLpr();
