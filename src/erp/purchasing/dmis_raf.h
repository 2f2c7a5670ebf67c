#pragma once
// The purchase-request module (the suite's "DMISRaf"): the fulfilment of request lines and heads,
// the purchasing process state of a request line, its history, the quantity received on the orders
// made from it, and how much of a product is still requested.

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "data/tipi_database.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

// The measures a search of requested quantities must match.
struct TXParamMisureArt {
    bool FlFiltraMisure = false;
    int FlUmPSpecifico = 0;
    double PesoSpecifico = 0;
    int FlUmMisure = 0;
    double Larghezza = 0, Lunghezza = 0, Altezza = 0, Diametro = 0, Spessore = 0, ChiaveEsagonale = 0;
    void InitMisureArt() { *this = TXParamMisureArt(); }
};

class TDMISRaf : public TXDataModule
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMISRaf(QObject *owner = nullptr);
    ~TDMISRaf() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

    virtual bool AggiornaRigoRichiesta(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsRDAR, double QtaOld,
                                       double QtaSaldoOld);
    virtual bool AggiornaStatoTestaRichiesta(int KRDAT, TDataSet *DsRDAT, bool FlDocOrigine);
    virtual bool AggiornaDettaglioRigoRichiesta(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                                TDataSet *DsTDet);
    virtual bool AggiornaStatoRigo(int TipoDoc, int Stato, TDataSet *DsDocR, TDataSet *DsRDAR);
    virtual bool GesCronologia(int TipoDoc, int TipoOp, TDataSet *DsDocR, TDataSet *DsRDAR, TDataSet *DsDocT);
    virtual bool AggiornaQtaRicevutaDaOrd(int TipoDoc, int TipoOp, TDataSet *DsDocR, TDataSet *DsDocT);
    virtual double CercaRDAdaEva(const QString &IdProgetto, const QString &IdProdotto, const QString &IdVariante,
                                 const QString &RifCommProd, TDateTime DataConsegnaDa, TDateTime DataConsegnaA,
                                 int FlGesCommProd, const TXParamMisureArt &ParamMisureArt);

    // The search's statement; empty when no state or no production-order mode selects anything.
    QStringList TestoCercaRDAdaEva(const QString &IdProgetto, const QString &IdProdotto, const QString &IdVariante,
                                   const QString &RifCommProd, TDateTime DataConsegnaDa, TDateTime DataConsegnaA,
                                   int FlGesCommProd, const TXParamMisureArt &ParamMisureArt) const;

  private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISRaf *DMISRaf();

const std::vector<TDefDatasetModulo> &DefinizioniDatasetRaf();
// The request line a line of another document acts on (10, 11, 12, 14: KRDARifR; 15: KRDAR); 0 for none.
int ChiaveRichiestaDaRigo(int TipoDoc, TDataSet *DsDocR);
