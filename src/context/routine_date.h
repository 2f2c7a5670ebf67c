#pragma once
// Dates, durations and small text helpers of the business code; texts follow the program-wide
// format settings.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>

// 0 when the date cannot be built.
TDateTime UltimoGiornoMese(TDateTime data);
int AnnoData(TDateTime data); // 0 when it cannot be read

// The moment the business rules take as now: the system clock, unless a fixed moment was set (the
// tests' way to see rules that read the time of day). A zero moment gives the system clock back.
TDateTime OraCorrente();
void ImpostaOraCorrente(TDateTime momento);
// The time of day as hh.mm (14:05 is 14.05); seconds are dropped.
double OraCorrenteHHMM();
// 8.30 is 510: the decimals are minutes.
int OreMinutiInMinuti(double hhmm);

int OreInSecondi(int ore, int minuti, int secondi);
void SecondiInOre(int totale, int &ore, int &minuti, int &secondi);
qint64 OreInMillisecondi(int ore, int minuti, int secondi, int millisecondi);
void MillisecondiInOre(qint64 totale, int &ore, int &minuti, int &secondi, int &millisecondi);

// hh:mm:ss, with a leading "-" when negative; empty for 0 when vuotoSeZero.
void SecondiInTesto(int secondi, bool vuotoSeZero, QString &testo);
// hh:mm:ss:mmm.
void MillisecondiInTesto(bool vuotoSeZero, QString &testo, qint64 millisecondi);

// tipo 6 dd/mm/yy, 7 dd/mm/yyy, 8 dd/mm/yyyy; any other type gives an empty text.
void DataInTesto(int tipo, QString &testo, TDateTime data);

QString VirgolaInPunto(const QString &testo);
// Trimmed parts between the separators; no empty last part after a final separator.
int DividiStringa(const QString &testo, QChar separatore, QStringList &parti);
