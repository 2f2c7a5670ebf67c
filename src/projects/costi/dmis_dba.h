#pragma once
// The costing of bills of materials (the suite's "DMISDba"): the costing sheet of a range of products
// from their bills or technical sheets (components, work, production cost voices, selling price,
// mark-up and unit cost), flat or level by level, written into a local work table the caller owns;
// and the write-back of prices, price-list prices and valuation criteria. The process-wide instance
// is made at start-up in the documents group and reached through DMISDba().
//
// Everything is headless: the callers (the project valuation above all) read the rows back from
// their table. The stock rules, the work cycles and the variants' descriptions come through the
// context's services (this folder never links the warehouse). The datasets are one table of facts
// (DefinizioniDatasetDba, dmis_dba_dataset.cpp), bound and opened when an operation first uses them.

#include "context/dataset_modulo.h"
#include "context/distinta_base.h"
#include "context/servizi_magazzino.h"
#include "ui/forms/registri_classi.h"

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;
class TXQuery;
class TXTable;
class TXSQLDataSet;
class TXClientTable;

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetDba();

// What a costing run is asked: a plain record the caller fills after Inizializza.
struct TValorizzaDB_Parametri {
    QString IdProdottoDa;
    QString IdProdottoA; // empty: no upper bound
    QString IdVarianteDa;
    QString IdVarianteA; // empty: no upper bound
    int IdAlternativaDa = -1; // negative: no bound
    int IdAlternativaA = -1;
    QString IdListino;
    int FlTipoValore = 0; // 0..4 as the stock engine's kinds; 5 each BOM row's own valuation
    TDateTime DataElaborazione = 0;
    TDataSet *tDati = nullptr; // the caller's output table: a TXTable
    QString IdLavorante;
    // 0 normal; 1 re-total the component rows already in tDati; 2 skip per-variant bills; 3 (internal
    // runs) the materials are Prezzo x quantity.
    int LivelloVal = 0;
    int ValScalare = 0;
    bool ValInterna = false;
    double Prezzo = 0;
    double QtaSvl = 0; // 0 is one unit
    bool FlUsaLottoProd = false;
    TXDistintaBaseTipoItem TipoElemento = tdbiComponente;
    bool FlUsaScheda = false;
    QString IdSchedaDa;
    QString IdSchedaA;
    int IndiceRevDa = 0; // negative: no bound
    int IndiceRevA = 0;
    QString IdProgetto;
    bool FasiValoreZero = false;

    void Inizializza();
};

class TDMISDba : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISDba(QObject *owner = nullptr);
    ~TDMISDba() override;

    // --- the operations, in slot order
    // Loads into the query (closed first, not opened) the statement of the products, or with
    // production and FlScheda the technical sheets by code and revision, to cost.
    virtual void ImpostaSQLElencoDistinte(bool FlScheda, TXQuery *query);
    // Whether the preferred subcontractor of the external phase of the cycle supplies the component.
    virtual bool CheckMaterialeTerzistaFase(const QString &IdCiclo, const QString &IdFase, const QString &IdProdotto,
                                            const QString &IdVariante);
    // Opens in the query the usable phases of a technical sheet's cycle; their number (0 without
    // production). The date is not read.
    virtual int LeggiCicloSchedaTecnica(TXQuery *query, TXTipoLetturaCiclo Tipo, int KScheda, TDateTime Data,
                                        const QString &Ordine);
    // The costing sheet of every product of the range into tDati; false after any failure, already
    // shown. QtaSvl 0 becomes 1 in the caller's record, FlUsaScheda is cleared there without
    // production, and an internal run returns its unit cost in Prezzo.
    virtual bool ValorizzaDistinta(TValorizzaDB_Parametri &ParamValor, bool FlProgetti);
    // TipoPrezzo 4 writes the standard cost, any other kind the selling price; raises for a missing
    // article.
    virtual void AggiornaPrezzoArticolo(const QString &IdProdotto, int TipoPrezzo, double Prezzo);
    // The price of the list from DataInizioListino to DataFineListino; the row that ended on the
    // same day and started earlier is closed the day before.
    virtual void AggiornaPrezzoListino(const QString &IdProdotto, int KListino, TDateTime DataInizioListino,
                                       TDateTime DataFineListino, double Prezzo);
    // TipoAgg 1 the valid bill's rows, 2 the open forecast rows, 3 both; false after the error was
    // shown, so that the caller rolls back.
    virtual bool AggiornaCriteriValutazione(int TipoAgg, int TipoVal, const QString &IdProdotto,
                                            const QString &IdVariante, const QString &IdListino, TDateTime DataAgg);
    // The level-by-level costing sheet: every level of the bill under its parent, semi-finished
    // products valued bottom-up from their own components. Works on a copy of the record.
    virtual bool ValorizzaDistintaScalare(const TValorizzaDB_Parametri &ParamValor, bool FlProgetti);

    // --- the frame
    // The company connection: the one given, else the connections module's, else the context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    // The local work database: the one given, else the connections module's.
    TXDatabase *DatabaseLocale() const;
    void SetDatabaseLocale(TXDatabase *db) { FDatabaseLocale = db; }

    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    TXQuery *Query(const QString &nome) { return FDataSet->Query(nome); }
    TXSQLDataSet *SQL(const QString &nome) { return FDataSet->SQL(nome); }
    TXClientTable *TabellaClient(const QString &nome) { return FDataSet->TabellaClient(nome); }
    // The module's level-by-level work table (t_AppValDBScalare on the local database).
    TXTable *TabellaScalare();

    // The statement ImpostaSQLElencoDistinte loads, for the production flag and server kind given.
    static QStringList TestoElencoDistinte(bool Produzione, bool FlScheda, TTipoDataBase Tipo);
    // The statement of the forecast rows' update.
    static QStringList TestoAggValDisp(int TipoVal, const QString &IdProdotto, const QString &IdVariante,
                                       const QString &IdListino, TTipoDataBase Tipo);

private:
    struct TStatoRun;
    bool EseguiValorizzazione(TValorizzaDB_Parametri &ParamValor, bool FlProgetti, bool Scalare);
    bool IniziaProdotto(TStatoRun &s);
    void ValorizzaProdotto(TStatoRun &s);
    void CompletaProdotto(TStatoRun &s);
    void ScalareProdotto(TStatoRun &s);
    void ValorizzaComponente(TStatoRun &s, const TXDistintaBaseItem &item);
    void Fasi(TStatoRun &s);
    void SchedaLavorazioni(TStatoRun &s);
    void VociCosto(TStatoRun &s);
    void RigheChiusura(TStatoRun &s);

    std::unique_ptr<TDatasetModulo> FDataSet;
    std::unique_ptr<TXTable> FTabellaScalare;
    TXDatabase *FDatabase = nullptr;
    TXDatabase *FDatabaseLocale = nullptr;
    bool FInCorso = false;
};

// The process's module; null before it is created and after it is destroyed.
TDMISDba *DMISDba();
