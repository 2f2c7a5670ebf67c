#pragma once
// The cash-basis module: how much of a customer's or supplier's document was collected or paid up
// to a date, through its open item's rows, the bills whose outcome is known, the re-issues of bills
// and the collection expenses charged to the customer. One instance is made at start-up
// (`DMIBBcs()`); the other folders reach it through `IDMIBBcs` of the context's accounting
// services. Nothing here writes to the database: the expenses absorbed by one collection live only
// in the work dataset of one call.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TXDatabase;
class TXClientDataSet;
class TXQuery;
class TXSQLDataSet;
class TXElencoTipiDocContab;
class TLetturaUnicaSQLite;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetBcs();

class TDMIBBcs : public TXDataModule, public IDMIBBcs {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBBcs(QObject *owner = nullptr);
    ~TDMIBBcs() override;

    // --- the operations, in slot order
    void InitCalcoloIncassatoRS(const QString &IdClienteDa, const QString &IdClienteA, TDateTime DataA) override;
    double CalcolaIncassatoClienti(int EsercizioPart, int ProtocolloPart, int FlTipoDocumento, TDateTime DataIncassoA,
                                   TDateTime DataDocumento, const QString &NumDocumento) override;
    double CalcolaIncassatoFornitori(bool FlInDivisa, int EsercizioPart, int ProtocolloPart, int FlTipoDocumento,
                                     TDateTime DataIncassoA, TDateTime DataDocumento,
                                     const QString &NumDocumento) override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TDataSet *DataSet(const QString &nome) override;
    TXClientDataSet *cdsElenco();
    TXClientDataSet *cdsSpeseIns();
    // The document types the signs come from: the ones given, else the company's; without either
    // every type has sign 1 and is no credit note.
    void SetTipiDocumento(const TXElencoTipiDocContab *tipi) { FTipiDocumento = tipi; }
    // The open-items module the re-issues are asked of: the installed one unless set.
    void SetPCF(IDMIBPCF *pcf) { FPCF = pcf; }
    IDMIBPCF *PCF() const;

    // --- the statements, by server (the embedded company's stand for the server's objects)
    static QString SQLIncassiPart(bool SQLite);
    static QString SQLPagamentiPart(bool SQLite);

private:
    // Sign and credit-note flag of a document type.
    void SegnoTipo(int FlTipoDocumento, int &Segno, bool &NotaCredito) const;
    TXDatabase *FDatabase = nullptr;
    const TXElencoTipiDocContab *FTipiDocumento = nullptr;
    IDMIBPCF *FPCF = nullptr;
    // The server the two statements were last written for (-1: not yet): a statement written again
    // is prepared again, and a series of documents would pay it at every call.
    int FTestoIncassi = -1;
    int FTestoPagamenti = -1;
    std::unique_ptr<TDatasetModulo> FDataSet;
    // The datasets a series of documents reads at every call, found once by name.
    TXClientDataSet *FSpeseIns = nullptr;
    TXClientDataSet *FElenco = nullptr;
    TXQuery *FIncassiPart = nullptr;
    TXSQLDataSet *FScadenza = nullptr;
    // One call's statements read under one transaction of the embedded engine.
    std::unique_ptr<TLetturaUnicaSQLite> FLettura;
};

// The process's module; null before it is made and after it is freed.
TDMIBBcs *DMIBBcs();
