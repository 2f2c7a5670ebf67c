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
