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
