#pragma once
// The fashion-variants module (the suite's "DMIMBas", module "MBAS"): products by sector, variants
// made of dimension values, size grids, variant barcodes, prices by size and seasons. Only its
// creation runs in this client: with "MBAS" active it hooks its size-grid operation into the company
// context, so that the document modules rebuild a document's size-grid rows after a head update.
// The other operations are the module's interface for the suite's forms, replaceable by a class
// registered under "TDMIMBas".

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;
class TXStoredProc;

// What the price reading takes and gives (passed by reference).
struct TVMDatiPrezzi {
    QString IdProdotto;
    QString IdVariante;
    QString IdTaglia;
    TDateTime DataDoc;
    QString IdContoTp;
    QString IdConto;
    QString IdDivisa;
    QString IdListino;
    double PrezzoBase = 0;
    QString IdUm;         // emptied for suppliers
    double Quantita = 0;  // 0 for suppliers
    double FattConv = 0;  // 1 for suppliers
    double Cambio = 0;
    QString IdDivisaRet;  // the currency the prices came in
    std::array<double, 20> Prezzi{}; // by size position 1 to 20
};

// One document type of the size-grid rows: its head key, detail table, dataset and procedure.
struct TDocDettaglioMulti {
    int TipoDoc = 0;
    const char *ChiaveTesta = "";   // "" for the warehouse movements (Esercizio, Protocollo)
    const char *TabellaDettaglio = "";
    const char *Dataset = "";
    const char *Procedura = "";
    // The document's rows the stand-in reads: table and row key.
    const char *TabellaRighe = "";
    const char *ChiaveRigo = "";
};

class TDMIMBas : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIMBas(QObject *owner = nullptr);
    ~TDMIMBas() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // With "MBAS" active, the company context's size-grid hook calls this instance's
    // VMRegistraDettaglioMulti (an override of a replacing class included); else nothing.
    void XDataModuleCreate();

    // --- size-grid detail rows and the price check
    // Rebuilds the size-grid rows of the document the head tTesta stands on; TipoOp 2 does nothing.
    // False for a type without size-grid rows, or after the message of a failed procedure.
    virtual bool VMRegistraDettaglioMulti(int TipoDoc, int TipoOp, TDataSet *tTesta);
    // Deletes them; database errors reach the caller.
    virtual void VMEliminaDettaglioMulti(int TipoDoc, TDataSet *tTesta);
    // The details without a price of the document being edited (the local work tables, or for
    // retail sales the caller's rows), one block per product; empty when every priced detail has one.
    virtual void VMCheckPrezziDettagliDaDoc(int FlTipoDocumento, QString &ErrMsg, TDataSet *dsDatiRighe);

    // --- prices
    // Up to twenty prices of the product's variant by size position, in the document's currency.
    virtual void VMLeggiPrezzi(TVMDatiPrezzi &VMDatiPrezzi);
    // The price of one size detail (the first with none, 0 outside the grid); the record untouched.
    virtual double VMLeggiPrezzoDimensioneD(const TVMDatiPrezzi &VMDatiPrezzi, const QString &IdDimensioneD);

    // The procedure datasets of the size-grid rows and prices, bound to the company connection.
    TXStoredProc *Procedura(const QString &nome);

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMIMBas *DMIMBas();

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetMBas();
// The document types with size-grid rows, in their order.
const std::vector<TDocDettaglioMulti> &DocumentiDettaglioMulti();
// Null for a type without size-grid rows.
const TDocDettaglioMulti *DocumentoDettaglioMulti(int TipoDoc);

// Registers the embedded company's stand-ins of the size-grid and price procedures (the module
// does once, at its first creation; tests call it again after replacing one).
void RegistraProcedureMBasSQLite();
// The 0-based position of the size detail in the product's grid IdTaglia, -1 when the product, its
// sector or the size is missing.
int PosizioneTagliaMBas(TXDatabase *db, const QString &IdProdotto, const QString &IdTaglia, const QString &IdDimensioneD);
