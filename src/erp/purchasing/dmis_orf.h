#pragma once
// The supplier-order data module (the suite's "DMISOrf"): the purchasing staff's approval of the
// orders (document type 12). When the company lists its purchasing staff, an order saved by a user
// who may not approve it, or whose total is above the amount the user may approve alone, waits
// suspended for an approval. Made once at start-up with the documents group.

#include "context/dataset_modulo.h"
#include "data/tipi_database.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

class TDMISOrf : public TXDataModule
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMISOrf(QObject *owner = nullptr);
    ~TDMISOrf() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // The fulfilment of order lines, heads and quantity details by the documents that carry them.
    virtual bool AggiornaRigoOrdineFor(int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR, TDataSet *DsOrdR,
                                       double QtaOld, double QtaSaldoOld);
    virtual bool AggiornaStatoTestaOrdineFor(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine);
    virtual bool AggiornaDettaglioRigoOrdineFor(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                                TDataSet *DsTDet);

    // True when no purchasing-staff row is in use: nobody's orders wait for an approval.
    virtual bool TestNessunUtenteComm();
    // Not 0 when AIdUtente may approve an order entered by AIdUtenteOrd (0 or themselves: their own
    // approval right; a colleague: only when the colleague answers to them). ImportoMin gets the
    // amount above which AIdUtente's approval is not enough, 0 for none.
    virtual int CheckUtenteCommerciale(int AIdUtente, int AIdUtenteOrd, double &ImportoMin);
    // 1 when an order of AIdUtenteOrd totalling ATotDoccumento, saved by the logged-in user, is to
    // be suspended; else 0.
    virtual int SetSospensioneOrdine(int AIdUtenteOrd, double ATotDoccumento);
    // After an order is saved, with ADSTestaOrd on its head: suspends it when it needs an approval.
    // A suspended order is never released here. Errors reach the caller.
    virtual void AggiornaSospensioneSalvataggio(TDataSet *ADSTestaOrd);

  private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISOrf *DMISOrf();

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetOrf();
