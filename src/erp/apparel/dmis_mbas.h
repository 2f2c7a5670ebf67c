#pragma once
// The fashion-variants module (the suite's "DMIMBas", module "MBAS"): products by sector, variants
// made of dimension values, size grids, variant barcodes, prices by size and seasons. Only its
// creation runs in this client: with "MBAS" active it hooks its size-grid operation into the company
// context, so that the document modules rebuild a document's size-grid rows after a head update.
// The other operations are the module's interface for the suite's forms, replaceable by a class
// registered under "TDMIMBas".

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class TBandaReport;
class TDataSet;
class TXDatabase;
struct TDatiBarcode;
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

// What the search of a barcode read found (texts empty when nothing).
struct TsVMVariantiBC {
    QString IdProdotto;
    QString IdVariante;
    QString IdDimensioneD;
    QString IdFornitore; // the account of the barcode found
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

    // --- variant codes, structures and sizes (mbas_varianti.cpp)
    // The code of the variant of the sector's values for sequence 1, 2, ... (at most "MaxDimensioni",
    // up to the first empty one) and its description; both empty for an unknown sector. The
    // sector and each value take their fixed slot; only the whole code's trailing blanks go.
    // Problems are shown as information and never stop the code.
    virtual void VMCreaVariantiCodici(const QString &IdSettore, const QStringList &IdDimensioni, QString &IdVariante,
                                      QString &DsVariante);
    // Appends to TabStruttura (over VMVariantiStr, open) the values the code holds in its sector's
    // slots; false after the message at the first empty slot, the rows appended so far left.
    virtual bool VMCreaVariantiStruttura(const QString &IdVariante, TDataSet *TabStruttura);
    // Whether the product has the variant (true when either code is empty); Obsoleto when in disuse.
    virtual bool VMCheckProdottoVariante(const QString &IdProdotto, const QString &IdVariante, bool &Obsoleto);
    // The FlTipoStruttura of the product's sector's grid type with its title; -1 when the product,
    // its sector or the type is missing.
    virtual int VMTipoStrutturaSettoreProd(const QString &IdProdotto, QString &Titolo);
    // The size detail at that sequence of the product's grid; empty when none.
    virtual QString VMLeggiDimensioneD(const QString &IdProdotto, int NumSequenza);
    // The 0-based position of the size detail in the grid IdTaglia of the product's sector; -1 when
    // the product, its sector or the size is missing.
    virtual int VMGetPosizioneTaglia(const QString &IdProdotto, const QString &IdTaglia, const QString &IdDimensioneD);
    // The sizes of the grid (the product's when IdDimensione is empty) by sequence into the entries
    // 0 to 20, codes or descriptions; the highest sequence read, past 20 too (0 when none).
    virtual int LeggiDimensioniD(const QString &IdProdotto, const QString &IdDimensione,
                                 std::array<QString, 21> &ElencoDimensioniD, bool ElencoCodici);
    // On a visible band: the labels UserName01 to UserName20 emptied, then titled with the grid's
    // sizes, by their national names in IdNazioneTG where these exist.
    virtual void ImpostaTitoliTaglieStampe(TBandaReport *RegioneStampa, const QString &IdNazioneTG,
                                           const QString &IdDimensione, const QString &IdProdotto,
                                           const QString &UserName);
    // The quantity as whole units with the user's thousands separator; empty when it cannot be.
    virtual QString FormattaQtaTaglieStampe(double Qta);

    // --- seasons (mbas_stagioni.cpp); the mode of the area is the registries' VMTestStagione
    // The number of seasons whose period of the area holds the date, IdStagione the one when only
    // one does.
    virtual int VMCercaStagioneDaData(TXAreaDoc AreaDoc, TDateTime DataCheck, int &IdStagione, bool FlMsg);
    // Whether the season may be given to a document of the area and date (a customer reorder only
    // after the collection of orders); not enforced, a date outside the period still passes.
    virtual bool VMValidaStagione(TXAreaDoc AreaDoc, TDateTime DataCheck, int IdStagione, bool FlMsg,
                                  bool FlRiordino);
    // Whether the product may be used in the season: its own, any of its kind, or any.
    virtual bool VMCheckProdottoStagione(TXAreaDoc AreaDoc, const QString &IdProdotto, int IdStagione, bool FlMsg);

    // The procedure datasets of the size-grid rows and prices, bound to the company connection.
    TXStoredProc *Procedura(const QString &nome);

    // --- barcodes, duplication of variants, supplier prefixes
    // Makes the barcodes of a variant (the size given, or every size of the grid IdTaglia) from the
    // barcode numbering or composed from the licences, registered in TabellaBCVar (and the product's
    // own code in TabellaBCArt). True; without a licence of the kind nothing is made. Raises
    // "Licenze barcode esaurite" and the other errors of a barcode not made; what was written before
    // stays (the caller owns the transaction).
    virtual bool VMCreaBarcode(const QString &IdProdotto, const QString &IdVariante, const QString &IdTaglia,
                               const QString &IdSettore, TDataSet *TabellaBCArt, TDataSet *TabellaBCVar,
                               const QString &IdContoTp, const QString &IdConto, const QString &IdDimensioneD,
                               const TXCheckUsatoLocale &fnCheckUsato);
    // False with the code already using the barcode part in ErrMsg (Tipo 0: a dimension value, else
    // a size detail); true when composed barcodes are not in use or the part is empty.
    virtual bool VMCheckDuplBarcode(int Tipo, const QString &IdDimensioneT, const QString &IdDimensione,
                                    const QString &IdDimensioneD, const QString &Barcode, QString &ErrMsg);
    // The variant and size of a barcode read by the configured search levels, else the product of the
    // registries' product search; true.
    virtual bool VMRicercaBarcode(const QString &IdProdotto, const QString &IdContoTp, const QString &IdConto,
                                  TsVMVariantiBC &sVMVariantiBC, TDatiBarcode *DatiBarcode);
    // Spreads the quantity read over the open rows of the selected orders: entries
    // "KDettQta#quantity#row key", then "0#quantity#0" for what is left; false when nothing to do.
    virtual bool VMCheckOrdiniBC(const QString &IdProdotto, const QString &IdVariante, const QString &IdDimensioneD,
                                 double QtaEva, QStringList &ElencoDatiOrdini, bool Fornitori, int FlTipoDoc);
    // The proposed code of a supplier's product from the supplier's prefix; empty when none.
    virtual QString VMCercaProdottoDaSigla(const QString &IdFornitore, const QString &IdProdotto, bool FlMsg);
    // Copies the base product's variants (or the one given) to the product tArticoli stands on, with
    // their barcodes and prices, in one transaction; false after the warning, nothing written.
    virtual bool VMDuplicaVariantiArticoli(const QString &IdProdottoBase, TDataSet *tArticoli, int TipoGesPrezzoBase,
                                           const QString &IdVarianteBase);

protected:
    // A new product code of the account from the licences in order; empty when none is left.
    QString NuovoProdottoLicenze(const QStringList &Licenze, const QString &IdContoTp, const QString &IdConto);
    // Registers a barcode unless the key has one; false when writing failed.
    bool RegistraBarcodeVariante(TDataSet *TabellaBCVar, const QString &IdProdotto, const QString &IdVariante,
                                 const QString &IdDimensioneD, const QString &IdContoTp, const QString &IdConto,
                                 const QString &Barcode);
    // The sizes of a grid in sequence, and their barcode parts when asked.
    QStringList TaglieGriglia(const QString &TipoTaglia, const QString &IdTaglia, QStringList *Barcode);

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
