#pragma once
// The withholding module: the Italian withholding taxes on fees and commissions paid to
// self-employed payees and agents (income tax, INPS and its Enasarco fund for commercial agents,
// INAIL). It keeps a payee's yearly progressives from a withholding movement, reads the fees
// subject to contributions so far in a year, works out the net amount still to pay on a supplier
// document, finds the Enasarco posted for a document and the top-up a payee's minimum contribution
// requires at the end of a period. One instance is made at start-up (`DMIBrda()`); the other
// folders reach it through `IDMIBrda` of the context's accounting services. It starts and commits
// no transaction.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QStringList>
#include <memory>
#include <vector>

class TXDatabase;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetRda();

// The start month of the minimum's period closed by Mese, or 0 when Mese closes none; raises for a
// periodicity outside 0..12 (0 counts as 1) or a month outside 1..12.
int MeseInizioPeriodoMinimale(int Periodicita, int Mese);

class TDMIBrda : public TXDataModule, public IDMIBrda {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBrda(QObject *owner = nullptr);
    ~TDMIBrda() override;

    // --- the operations, in slot order
    bool AggiornaProgPerc(int Segno, TDataSet *tMov, TDataSet *tProgPerc, TDataSet *tProgInail) override;
    double LeggiTotaleCompensi(TDataSet *tRighe) override;
    bool CalcolaImportiDocumento(TDatiDocumentoRit &DatiDoc) override;
    bool CalcolaImportoEnasarco(const QString &IdFornitore, const QString &NumDocumento, TDateTime DataDocumento,
                                double &EnasarcoC, double &EnasarcoA) override;
    double VerificaMinimale(const QString &IdConto, const QString &IdCodiceInps, int Anno, int Mese, double Compenso,
                            double ImportoInpsC, double ImportoInpsA) override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // Any dataset of the module by name (the lookups the forms use); null when it has none.
    TDataSet *DataSet(const QString &nome) override;

    // --- the statements, line by line
    static QStringList SQLProgrEnasarco();
    static QStringList SQLImportiNetti();
    static QStringList SQLIvaSplitDocumento();
    static QStringList SQLTrovaRigoEnasarco();
    static QStringList SQLMinimale();
    static QStringList SQLVersatoMinimale();

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBrda *DMIBrda();
