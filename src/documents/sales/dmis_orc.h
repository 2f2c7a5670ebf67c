#pragma once
// The rules module of customer orders (document type 2): the fulfilment state of the order rows,
// their quantity details and heads as later documents (delivery notes, invoices, packing and
// picking lists, retail sales, other orders) take them; the order heads' references to the note
// or invoice that collected their down payments; the "reserved" flag; the approval rights of the
// sales users; the state of the order's projects. The operations are virtual in the suite's slot
// order, so that a class registered under "TDMISOrc" replaces any of them; they open no
// transaction of their own. One instance is made at start-up in the documents group ("DMISOrc").

#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetSOrc();

class TDMISOrc : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISOrc(QObject *owner = nullptr);
    ~TDMISOrc() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome);

    // --- the operations, in slot order

    // The order row a document row fulfils (TipoOp 2 adds what the row brings, 3 removes QtaOld and
    // QtaSaldoOld, any other recomputes): quantities, state, fulfilled values, linked contribution and
    // eco-tax rows.
    // False when the row is missing, or after an information message.
    virtual bool AggiornaRigoOrdine(int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR, TDataSet *DsOrdR,
                                    double QtaOld, double QtaSaldoOld);
    // The head state from its rows; FlDocOrigine: DsOrdT is the caller's, positioned and in edit.
    virtual bool AggiornaStatoTestaOrdine(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine);
    // The quantity details of the order row (TipoOp 0 add, 1 remove); false without a message.
    virtual bool AggiornaDettaglioRigoOrdine(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                             TDataSet *DsTDet);
    // A hook for variants: true, nothing changed.
    virtual bool GestioneQtaSaldo(TDataSet *tRighe);
    // FlPrenotato 1 when every product row of the order has picked goods.
    virtual bool AggiornaPrenotatoTestaOrdine(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine);
    // Points the order heads to the delivery note (FlTipoDoc 0) or invoice (1) that takes their
    // rows, or (FlStorno) clears those references; false with ErrMsg.
    virtual bool AggiornaTestaOrdiniAcconti(bool FlStorno, int FlTipoDoc, int KTestaDoc, QString &ErrMsg);
    // True when no sales user is in use.
    virtual bool TestNessunUtenteComm();
    // Whether the user may approve the order of AIdUtenteOrd (1) or not (0), with the user's minimum.
    virtual int CheckUtenteCommerciale(int AIdUtente, int AIdUtenteOrd, double &ImportoMin);
    // The order's projects (but those in state 1) to state 2 (ASospendi) or 0.
    virtual bool AggiornaStatoProgetti(bool ASospendi, int AKTesta);

    // The statements whose text differs between the servers.
    static QString TestoAggiornaRifDDT(bool SQLServer);
    static QString TestoAggiornaRifFAT(bool SQLServer);
    static QString TestoAggiornaRifFATDdt(bool SQLServer);
    static QString TestoAggStatoProgetti(bool SQLServer);

private:
    void EseguiRif(const QString &nome, const QString &testo, const QString &parametro, int valore);

    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

TDMISOrc *DMISOrc();
