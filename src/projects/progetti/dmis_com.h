#pragma once
// The projects module (the suite's module "SCOM"): the state and main customer of a project, the
// small services on single rows that carry a project (an operator code, what the last valuation
// recorded for a document row, the mark of a labour row invoiced by a supplier) and the test of a
// product's preferred technical sheet. The process-wide instance is made at start-up in the
// documents group and reached through DMISCom(); the business forms reach it through
// IServiziProgetti, which it installs while it exists.
//
// The state and customer of a project are the stock engine's answers, reached through the
// warehouse's services (this folder never links the warehouse) and handed back unchanged.
//
// Every rule is a virtual operation in the order of the suite's own slots; operations not built
// yet are named in comments at their place. The datasets are one table of facts
// (DefinizioniDatasetCom, dmis_com_dataset.cpp), bound and opened when an operation first uses them.

#include "context/dataset_modulo.h"
#include "context/servizi_progetti.h"
#include "ui/forms/registri_classi.h"

#include "base/tdatetime.h"

#include <memory>
#include <vector>

class TField;
class TXDatabase;
class TXQuery;

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetCom();
// The statements of a project's valuation (dmis_com_valori_query.cpp), part of the module's.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetValori();

class TDMISCom : public TXDataModule, public IServiziProgetti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISCom(QObject *owner = nullptr);
    ~TDMISCom() override;

    // --- the rules, in slot order
    // A preferred technical sheet of the product and variant valid at the date; false without
    // production, nothing read.
    virtual bool EsisteSchedaTecnica(const QString &IdProdotto, const QString &IdVariante, TDateTime Data);
    // Values the project: forecast, actual, expected and invoiced costs and revenues per class, the
    // kinds asked (FlTutti: all four) recomputed and the others kept, with manual project
    // movements. Stored into ValoriProgetti/ValoriProgettiD in one transaction of its own (refused
    // inside an open one); a simulation up to DataMaxElab, when that is not 0 and both datasets
    // are given, into them instead, changing nothing else. False after the warning was shown.
    virtual bool CalcolaValoriProgetto(bool FlPreventivi, bool FlConsuntivi, bool FlPrevisti, bool FlFatturato,
                                       bool FlTutti, const QString &IdProgetto, TDateTime DataMaxElab,
                                       TDataSet *tTempValori, TDataSet *tTempValoriD, bool AFlDataComp);
    // Marks the labour row the current document row refers to (FlGenFatFor = TipoOp for a supplier
    // invoice, TipoDoc 11) and posts it in the caller's transaction; false when the row is not
    // there or after the error was shown.
    virtual bool AggiornaRigoIntervento(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsMovR);
    // What the last valuation recorded for a document row (TipoDoc 99: a warehouse movement whose
    // causal manages projects); false, the outputs untouched, when nothing applies.
    virtual bool TrovaPrezzoValoreDoc(int KRigo, int TipoDoc, double &Prezzo, double &Valore, double &Quantita,
                                      int &KProgettoD);
    // The field's operator code against Operatori: an empty value as AccettaNullo says, an
    // obsolete one only when the user goes on.
    virtual bool ValidaIdOperatore(bool AccettaNullo, TField *Campo);
    // The project of a customer order being saved, inside the caller's transaction: the code of
    // the scheme FlCreaProgetto (-1 the causal's segments, 0 year + causal + number, 1 year +
    // series + number, 2 numeric with check digit), the existing project reused (another
    // customer's only when that customer is in state 10 and the user goes on) or made, the code
    // written into the head (TipoProgetto 0) or the row (1). FlAssProgetto 2: one project per row.
    // Every error is shown as a warning and answered false.
    virtual bool AssegnaProgetto(int TipoProgetto, int FlAssProgetto, TDataSet *tTestaDoc, TDataSet *tRigoDoc,
                                 int FlCreaProgetto);
    // The code of the scheme, with the row's suffix when FlRigo (scheme 2 takes the row's key
    // instead); empty when the scheme gives none. Raises on a configuration error.
    virtual QString GeneraCodiceProgetto(bool FlRigo, TDataSet *tTestaDoc, TDataSet *tRigoDoc, int FlCreaProgetto);
    // Posts the project of the order (and its group: FlRigo 1 the code less its row suffix, 2 the
    // head's key); TipoProgetto 1 takes the row's product, quantity and description. False after
    // the error was shown.
    virtual bool GeneraProgetto(const QString &IdProgetto, TDataSet *tTestaDoc, TDataSet *tRigoDoc, int FlRigo,
                                int TipoProgetto);
    // The code composed from the segments of the head's causal; raises when a series has no
    // description or the code's length is not the configured one.
    virtual QString ComponiCodiceProgetto(TDataSet *tTestaDoc);

    // The project's FlStato; 255 for an empty or missing code.
    int GetInfoStatoProgetto(const QString &IdProgetto) override;
    // Whether the project may be used at DataTest (0: no date test); the reason in Messaggio.
    bool GetInfoStatoProgetto(const QString &IdProgetto, TDateTime DataTest, QString &Messaggio) override;
    // The project's main customer; empty when it has none.
    QString GetClienteProgetto(const QString &IdProgetto) override;
    // Empty when the project suits the customer; otherwise the message, Stato the customer's state
    // whenever the customer exists (10 makes the message a question).
    virtual QString GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, int &Stato);

    // The calculated fields of a customer delivery-note row of qConsCostiMatB: the value kind and
    // price list of actual material costs taken from delivery notes.
    void qConsCostiMatBCalcFields(int &FlTipoValMatCC, QString &IdListinoValMatCC) const;

    // --- what the business forms ask (IServiziProgetti)
    TDataSet *LkProgetti() override;
    void GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, QString &Messaggio,
                            int &Stato) override;

    // --- the frame
    // The company connection: the one given, else the connections module's, else the company
    // context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);

    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    TXlkTable *Lookup(const QString &nome) { return FDataSet->Lookup(nome); }
    TXSQLDataSet *SQL(const QString &nome) { return FDataSet->SQL(nome); }
    TXClientTable *TabellaClient(const QString &nome) { return FDataSet->TabellaClient(nome); }
    TXQuery *Query(const QString &nome) { return FDataSet->Query(nome); }

protected:
    // The module's life: its services installed for the forms, and taken away.
    void XDataModuleCreate();
    void XDataModuleDestroy();

private:
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

// The process's module; null before it is created and after it is destroyed.
TDMISCom *DMISCom();
