#pragma once
// The reclassified-balance module: balance models group items, whose values are kept per model and
// period; indices are formulas over the items, possibly of earlier periods of the same kind. The
// module evaluates an index, lists the item codes of a formula and prepares the local work table
// the reclassified balance is printed from. One instance is made at start-up (`DMIBAbi()`); the
// other folders reach it through `IDMIBAbi` of the context's accounting services.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registri_classi.h"

#include <memory>
#include <vector>

class TXDatabase;
class TXTable;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetAbi();

class TDMIBAbi : public TXDataModule, public IDMIBAbi {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBAbi(QObject *owner = nullptr);
    ~TDMIBAbi() override;

    // --- the rules, in slot order
    bool LeggiCodiciFormula(const QString &Formula, QStringList *ListaCodici) override;
    bool PreparaStampaBilancio(int TipoST, TDataSet *tSelezione, TDataSet *tPars) override;
    double CalcolaValoreIndice(const QString &IdModello, const QString &IdPeriodo, int TipoValore,
                               const QString &IdIndice) override;

    // The print's work table (t_StBilancioRicl of the local work database).
    TXTable *tDatiStampaBil();

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TXDatabase *DatabaseLocale() const;
    void SetDatabaseLocale(TXDatabase *db);
    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

private:
    // The number of periods of the kind starting on or before the date, at most n, at least 1.
    int ContaPeriodi(int n, int TipoPeriodo, double DataRif);

    TXDatabase *FDatabase = nullptr;
    TXDatabase *FDatabaseLocale = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    std::unique_ptr<TXTable> FDatiStampaBil;
};

// The process's module; null before it is made and after it is freed.
TDMIBAbi *DMIBAbi();
