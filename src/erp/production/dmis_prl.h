#pragma once
// The production-forecast data module (the suite's "DMISPRL", module SPRL): the lookups of the
// forecast reasons, heads and protocols, and the keeping of a forecast protocol's last number when a
// forecast takes or gives back a number. Made once at start-up with the documents group; no form of
// this client calls it.

#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

class TDMISPRL : public TXDataModule
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMISPRL(QObject *owner = nullptr);
    ~TDMISPRL() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

    // Tabella holds one row per year and series (Anno, Serie, Progressivo = the last number given).
    // TipoAgg 0: Numero was used (the last number never goes down); 1: Numero was given back (only
    // the last one can be); any other kind only checks that the protocol exists. False, with a
    // warning, on failure.
    virtual bool SetProtocolloPrev(TDataSet *Tabella, int Anno, int Serie, int Numero, int TipoAgg);

  private:
    void DichiaraCampiCausali();

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISPRL *DMISPRL();

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPRL();
