#pragma once
// The linked price-lists module (the suite's "DMISLis"): after a base price list (origin 0) or a
// supplier's prices (origin 5) changed, the lists derived from it are emptied and the
// registries' derivation rules write them again from every price of the source. The suite's
// price-list forms drive it; the operations are virtual, replaceable by a class registered under
// "TDMISLis".

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

// What to realign (passed by value).
struct TParamAggiornaListini {
    int FlOrigine = -1;       // 0 from a base price list, 5 from a supplier's prices
    QString IdListinoBase;    // origin 0
    QString IdDivisaBase;     // the source's currency (both origins)
    QString IdFornitore;      // origin 5
    QString IdListinoColl;    // one derived list, or empty for all
    QString IdDivisaColl;     // its currency
    TDateTime DataCambio = 0; // the rules' exchange date

    void InitParametri();
};

class TDMISLis : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISLis(QObject *owner = nullptr);
    ~TDMISLis() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // 1 when derived lists were realigned; 0 with "Nessun listino derivato da riallineare"; -1 with
    // the error's message (an origin other than 0 and 5 is refused before anything is touched).
    // Inside the caller's transaction the caller keeps or undoes the work; alone, it is one
    // transaction of its own, undone on failure.
    virtual int AggiornaListiniCollegati(TParamAggiornaListini Parametri, QString &Messaggio);
    // Every list derived from the base list; raises the message of a failure.
    virtual void AggiornaListiniValorizzazione(const QString &AIdListino, const QString &AIdDivisa,
                                               TDateTime ADataCambioListino);

private:
    int Riallinea(const TParamAggiornaListini &p);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISLis *DMISLis();

const std::vector<TDefDatasetModulo> &DefinizioniDatasetLis();

// The selections the realignment sends: the derived lists' keys and the source's prices.
QString SQLListiniDerivati(const TParamAggiornaListini &p);
QString SQLPrezziOrigine(const TParamAggiornaListini &p);
