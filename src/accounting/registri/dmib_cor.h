#pragma once
// The courier module: the courier movement of a delivery note shipped by a carrier, with the tariff
// valid at the document's date and the smallest weight bracket that holds its gross weight, and for
// cash on delivery the amount to collect with the courier's fee. One instance is made at start-up
// (`DMIBCor()`); the other folders reach it through `IDMIBCor` of the context's accounting services.
//
// The movement goes into the caller's dataset inside the caller's transaction; the year's movement
// number is drawn at once by one statement, so two workstations never take the same number.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registri_classi.h"

#include <memory>
#include <vector>

class TXDatabase;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCor();

class TDMIBCor : public TXDataModule, public IDMIBCor {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBCor(QObject *owner = nullptr);
    ~TDMIBCor() override;

    // --- the rules, in slot order
    bool AggiornaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento, double Totale) override;
    bool EliminaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento) override;
    int TestMovCorrieri(int TipoDocumento, int Anno, int Serie, int Numero) override;

    // The WHERE line of the tariff query for a carrier's operator kind, carrier, tariff, document
    // date and gross weight, as it is sent to a server of that connection.
    static QString WhereTariffa(const TXDatabase &db, int TipoOperatore, const QString &IdSpedizione,
                                const QString &IdTariffa, double DataDocumento, double PesoLordo);

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

private:
    bool EseguiAggiornaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento, double Totale);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBCor *DMIBCor();
