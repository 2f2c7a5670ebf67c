#pragma once
// Process-wide records of the logged-in company, filled by the company initialisation and read by
// every business routine.

#include "base/tdatetime.h"

#include <QString>
#include <array>

// A euro-area currency and its fixed parity (units of the currency per euro).
struct TDiviseUE {
    QString Divisa;
    double Cambio = 0.0;
};

struct TApplConfig {
    QString RagioneDitta;
    QString DatiAggDitta;
    QString DivisaLire;
    QString DivisaEuro;
    QString NazioneDef;
    bool FlMonetaConto = false; // accounts currently kept in euro
    int EsercizioEURO = 0;      // first fiscal year in euro, 0 when not set
    double CambioEURO = 0.0;    // lire per euro
    std::array<TDiviseUE, 31> DiviseUE;
    int MaxDiviseUE = 0;
    int MaxDecimaliValore = 0;
    int MaxDecimaliPrezzo = 0;
    bool FlLingue = false;
    int FlTipoMagazzini = 0;
    int SegnoSconto = 0;
    int NumScontiT = 0;
    int NumScontiR = 0;
    int LivelliConto = 0;
    int EsercizioAttuale = 0;
    QString DsMonetaConto;
    bool FlScadVariabili = false;
    int FlGesSaldiCliFor = 0;
    bool FlConferma = false;
    int MaxRecordApertura = 0;
    int FlFiltroOperatore = 0;
    int FlBaseSconti = 0;
    bool FlBancheMultiple = false;
    bool FlGesUmAgg = false;
    bool FlGesUmPref = false;
    int FlGesFattConv = 0;
    int FlTipoCodificaCC = 0;
    bool FlTipoCodifica = false;
    double PercBolloItalia = 0.0;
    double MinBolloItalia = 0.0;
    double PercBolloEstero = 0.0;
    double MinBolloEstero = 0.0;
    QString RagioneDittaBollati;
    QString DatiAggDittaBollati;
};

// One fiscal year of the accounts.
struct TDatiProtCont {
    int Esercizio = 0;
    TDateTime DataInizio = 0.0;
    TDateTime DataFine = 0.0;
    TDateTime DataStGiornale = 0.0;
    int ProtStGiornale = 0;
    int EsercizioP = 0;
    int EsercizioS = 0;
    bool FlChiusura = false;
    bool FlApertura = false;
    int NumeroMesi = 0;
    QString IdDivisa; // accounting currency of the year
};

extern TApplConfig ApplConfig;
// Ordered by start date; the first NumDatiProtCont entries are in use.
extern std::array<TDatiProtCont, 101> DatiProtCont;
extern int NumDatiProtCont;
