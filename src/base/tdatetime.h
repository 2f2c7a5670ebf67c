#pragma once
// Dates as the suite stores them: days since 30 December 1899, time of day as the fraction.

#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

constexpr TDateTime DataZero = 0.0;  // 30 December 1899, stored as null

QDate DataBase1899();
TDateTime DataDaQDate(const QDate &d);
TDateTime DataDaQDateTime(const QDateTime &dt);
QDate QDateDaData(TDateTime d);
QDateTime QDateTimeDaData(TDateTime d);
QTime QTimeDaData(TDateTime d);

// Throws EConvertError when the day does not exist in that month and year.
TDateTime EncodeDate(int anno, int mese, int giorno);
TDateTime EncodeTime(int ore, int minuti, int secondi, int millisecondi);
void DecodeDate(TDateTime d, int &anno, int &mese, int &giorno);
void DecodeTime(TDateTime d, int &ore, int &minuti, int &secondi, int &millisecondi);
bool IsValidDate(int anno, int mese, int giorno);
int DaysInAMonth(int anno, int mese);

TDateTime Date();  // today, no time
TDateTime Now();
TDateTime DateOf(TDateTime d);
TDateTime TimeOf(TDateTime d);

// Times of day stored as hh.mm reals (9.30 is half past nine); the seconds of a time are dropped.
TDateTime OraDaHHMM(double hhmm);
double HHMMDaOra(TDateTime t);

// ISO weeks: a week runs Monday to Sunday and belongs to the year, and the month, of its Thursday.
// The week of the year, 1 to 53; `anno` (when given) receives the year the week belongs to.
int SettimanaDellAnnoISO(TDateTime d, int *anno = nullptr);
// The week of the month counted the same way: week 1 holds the month's first Thursday. `mese` and
// `anno` (when given) receive the month the week belongs to, which for the first and last days of a
// month may be the one before or after.
int SettimanaDelMeseISO(TDateTime d, int *mese = nullptr, int *anno = nullptr);
