#pragma once
// Records the stock module shares with its callers.

#include "base/tdatetime.h"

#include <QString>

// One movement detail handed between the stock operations and their callers; its neutral state
// is the one InitDatiLotto gives.
struct TDatiLotti {
    QString Prodotto;
    QString IdVariante;
    QString Gruppo; // storage location
    QString IdLotto;
    int IdMagazzino = 0;
    TDateTime DataDoc = 0;
    double Quantita = 0;
    double Valore = 0;
    QString IdUM;
    QString IdFase;
    QString IdDimensioneD;
    double FattConvProd = 1; // the factor of the row's unit to the product's primary one
};

// A warehouse fiscal year.
struct TDatiProtMaga {
    int Esercizio = 0;
    TDateTime DataInizio = 0;
    TDateTime DataFine = 0;
    TDateTime DataChiusura = 0;
};

// The request of a load price (and of its date) to the company's price procedure; its neutral
// state is the one Inizializza gives: texts empty, numbers and the date 0, both flags true.
struct TXParamCalcoloPrezzoCarico {
    QString IdStabilimento; // the plant
    int IdMagazzino = 0;
    QString IdProdotto;
    QString IdProgetto;
    QString IdVariante;
    TDateTime DataTest = 0;
    int TipoPrezzo = 0; // 1 the last load price, 2 the weighted average of the year's loads
    int Esercizio = 0;
    bool FlValoriPrec = true; // earlier years may answer
    bool FlEuro = true;
    QString IdFase;
    int FlRicMagazzino = 0; // worked out again from the movements
    QString IdLotto;
    QString IdDimensioneD;

    void Inizializza() { *this = TXParamCalcoloPrezzoCarico(); }
};

// --- serial numbers
class TDataSet;

// What the serial generation from production events is given; its neutral state is the one
// Inizializza gives (both kinds -1, everything else 0 or none).
struct TParamGenMatricoleDaEventi {
    int FlTipo = -1;
    int FlTipoQuantita = -1;
    int KTestaDoc = 0;
    int KRigoDoc = 0;
    int KDettDoc = 0;
    TDataSet *DsDati = nullptr;
    TDataSet *DsDatiD = nullptr;
    TDataSet *DsMatricole = nullptr;
    double Quantita = 0;
    double QuantitaSca = 0;
    double QuantitaScaRec = 0;

    void Inizializza() { *this = TParamGenMatricoleDaEventi(); }
};

// --- stock progressives and availability

// The request and the answer of the company database's stock procedure. TipoCalcolo: 0 the
// product, 1 with variant, location, lot and dimension detail, 2 in a work phase; IdMagazzino 0
// all warehouses; FlImpOrd 1 asks for the commitments and orders too.
struct TInternalGetProgressivi {
    QString IdUnitaProd;
    int FlTipoArt = -1;
    int TipoCalcolo = 0;
    QString IdProdotto;
    QString IdVariante;
    QString IdUbicazione;
    QString IdLotto;
    QString IdFase;
    QString IdDimensioneD;
    int IdMagazzino = 0;
    int Esercizio = 0;
    int FlImpOrd = 0;
    double Esistenza = 0;
    double ImpCli = 0;
    double OrdFor = 0;
    double ImpPrd = 0;
    double OrdPrd = 0;
    double Prenotata = 0;
    double PrenotataOrd = 0;
};

// The request and the answer of the stock totals of a product, or of one of its details or work
// phases; the CK flags choose which commitments and orders enter Disponibile.
struct TGetProgressiviArt {
    QString IdUnitaProd;
    int FlTipoArt = -1;
    QString IdProdotto;
    QString IdVariante;
    QString Gruppo; // storage location
    QString IdLotto;
    QString IdFase;
    QString IdDimensioneD;
    int IdMagazzino = 0;
    TDateTime DataElab = 0;
    bool CKOrdCli = false;
    bool CKOrdFor = false;
    bool CKImpPrd = false;
    bool CKOrdPrd = false;
    double Esistenza = 0;
    double Disponibile = 0;
    double ImpCli = 0;
    double OrdFor = 0;
    double ImpPrd = 0;
    double OrdPrd = 0;
    double Prenotato = 0;
    double PrenotatoOrd = 0;
};

// The last availability check of a document's row, kept by the caller across the row's edits so
// that a check equal to it neither runs nor warns again.
struct TXParamCheckDisp {
    QString IdProdotto;
    QString IdUM;
    double Quantita = 0;
    int IdMagazzino = 0;
    TDateTime DataConsegna = 0;
};

// The request to copy the serials of a source row into a new document row; its neutral state is
// the one Inizializza gives (both document types -1, everything else 0, empty or none).
struct TRegMatricoleDaDoc {
    int FlTipoDocumento = -1;
    int KTestaDoc = 0;
    int KRigoDoc = 0;
    int KDettDoc = 0;
    TDateTime DataDocumento = 0;
    int FlTipoDocumentoDa = -1;
    int KTestaDocDa = 0;
    int KRigoDocDa = 0;
    int TipoRigo = 0;
    QString IdProdotto;
    QString IdFase;
    int IdMagazzino = 0;
    QString IdCausale;
    double Quantita = 0;
    TDataSet *dsDettaglio = nullptr;
    TDataSet *dsDettaglioDa = nullptr;
    TDataSet *tMATDettMatricole = nullptr;

    void Inizializza() { *this = TRegMatricoleDaDoc(); }
};

// --- bills of materials
// The request of a component's value by cost kind; its neutral state is the one InitCalcolaPrezzo
// gives (numbers, date and prices 0, texts empty).
struct TCalcolaPrezzoDB {
    int TipoValore = 0; // 0, 1 load price of kind 1, 2; 2 market cost; 3 sale price; 4 price list
    int IdMagazzino = 0;
    QString IdComponente;
    QString IdVarianteComp;
    QString IdLotto;
    QString IdDimensioneD;
    QString IdStabilimento;
    QString IdListino;
    TDateTime DataElaborazione = 0;
    double CostoStandard = 0;
    double PrezzoVendita = 0;
    double PercRic = 0; // markup on a positive value
    QString IdFase;
    QString IdProgetto;
};

// The request of a product's value from its bill of materials, level by level; its neutral state
// is the one Inizializza gives.
struct TXParamValorizzaDBScalare {
    QString IdProdotto;
    QString IdVariante;
    QString IdListino;
    QString IdLavorante;
    int IdMagazzinoSL = 0; // warehouse of the sub-assemblies
    int IdMagazzinoMP = 0; // warehouse of the raw materials
    // 0 a sub-assembly at its own value, 1 through its components, 2 adding the processing cost,
    // 3 also the production markups
    int FlTipoValSL = 0;
    int FlTipoValore = 0; // cost kind of the components; 5 each line's own
    TDateTime DataElab = 0;
    double QtaComposto = 0;
    bool AggCosti = false;
    int IdAlternativa = 0;
    bool AggCostoLav = false;
    bool AggCostoPrd = false;
    QString IdProgetto;

    void Inizializza() { *this = TXParamValorizzaDBScalare(); }
};

// One line of the walked bill.
struct TValorizzaDB {
    int Livello = 0; // 1 the first level
    QString IdComponente;
    QString IdVarianteComp;
    QString IdUm;
    double Quantita = 0;
    double PercValore = 0;
    int FlTipoVal = 0; // the line's cost kind + 1
    QString IdListino;
    double PercRicarico = 0;
    int FlCompVar = 0;
    int KDistintaB = 0;
    int KDistintaD = 0;
    int FlDistinta = 0;  // a sub-assembly
    int FlEspandiDB = 0; // its article's FlDistintaBase
    QString IdFase;
};

// --- physical inventory adjustment
class TDataSet;
class TStringList;

// One counted line handed to CreaMovRettificaInvFisico, with the caller's datasets the adjustment
// writes into (keyed client tables over the tables named beside them).
struct TParamMovRetInvFis {
    QString IdInventario; // the count's reference, written into RifDocumento
    QString IdProdotto;
    QString IdVariante;
    QString Gruppo; // storage location
    QString Lotto;
    QString IdDimensioneD;
    int Magazzino = 0;
    double QtaMov = 0; // book quantity
    double QtaFis = 0; // counted quantity
    double QtaMov2 = 0;
    double QtaFis2 = 0;
    TDateTime DataMov = 0;
    QString IdCausaleMov;
    int Anno = 0; // the warehouse fiscal year
    bool FlIgnoraVal = false;
    TDataSet *TRSMovMagazzino = nullptr;  // MovMagazzino
    TDataSet *TRSMovMagazzinoT = nullptr; // MovMagazzinoT
    TDataSet *TRSDettQtaDoc = nullptr;    // DettQtaDoc
    TDataSet *TRSProtMaga = nullptr;      // ProtMagazzino
    TDataSet *TRSEsistenze = nullptr;     // EsistenzeArt
    TDataSet *TRSLottiSaldi = nullptr;    // LottiSaldi
    TStringList *ElencoMatricole = nullptr; // serial code = quantity
};
