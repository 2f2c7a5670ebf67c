#pragma once
// Times of day and durations of the CRM's activities, stored as hh.mm reals (9.30 is half past
// nine, 1.15 an hour and a quarter). A value is rounded to two decimals before it is split, so that
// 10.05 is five past ten and 9.3 half past nine whatever the binary fraction holds.

#include "base/tdatetime.h"

// Start and end of an activity: in and out of IncrementaDataOraFine.
struct TXCOM_DataOra {
    double OraInizio = 0;  // hh.mm
    double OraFine = 0;    // hh.mm
    TDateTime DataInizio = 0;
    TDateTime DataFine = 0;
    double Durata = 0;  // hh.mm; 0: the CRM parameters' minimum duration
};

// The hours and minutes of an hh.mm real rounded to two decimals; false for a value that is not a
// number. Nothing is checked: 10.6 gives 10 and 60.
bool OreMinutiDaHHMM(double hhmm, int &ore, int &minuti);

// Whether the value is a time of day, 0.00 to 23.59; a refused one is told to the user.
bool ControlloValiditaOra(double Ora);

// The day of DataIni at the hour and minutes of OraIni (seconds 0).
TDateTime CalcoloDataTime(TDateTime DataIni, double OraIni);
TDateTime PLA_CalcoloDataTime(TDateTime DataLav, double OraLav);
TDateTime CalcoloData(TDateTime DataOra);
// The time of day as hh.mm.
double CalcoloOra(TDateTime DataOra);

// The one display of an hh.mm value ("0.00", with the decimal comma: "9,00", "14,30").
inline constexpr const char *FormatoOraHHMM = "0.00";
class TDataSet;
// The dataset's hh.mm fields that it has (OraIns, OraIni, OraFin, OraChiusura, OraLav) shown and
// edited as FormatoOraHHMM.
void FormatoOreHHMM(TDataSet *ds);

// The end of an activity: its start plus its duration (or durataMinima when the duration is 0);
// an end past midnight moves to the following day. The end given on entry plays no part.
void IncrementaDataOraFine(TXCOM_DataOra &DataOra, double durataMinima);
