#pragma once
// The document-services module (the suite's "DMISBas"). Of its many services the program so far
// needs only the variants' lookup, which the costing of bills of materials reads descriptions
// through. The process-wide instance is made at start-up in the documents group and installs
// itself as IServiziDocumenti while it exists.

#include "context/dataset_modulo.h"
#include "context/servizi_documenti.h"
#include "ui/forms/registri_classi.h"

#include <memory>

class TXDatabase;

class TDMISBas : public TXDataModule, public IServiziDocumenti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISBas(QObject *owner = nullptr);
    ~TDMISBas() override;

    // Bound to the company connection on first use, opened when it is not.
    TXlkTable *LkVarianti() override;
    // The process's totals engine.
    bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) override;
    int ImpostaScadenzario(TDataSet *Dataset, TXParam_TotaliDocs &Param) override;

    // The company connection: the one given, else the connections module's, else the context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }

private:
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

// The process's module; null before it is created and after it is destroyed.
TDMISBas *DMISBas();

// Registers the module under its class name, so that the start-up's table makes it.
void RegistraClassiDocumenti();
