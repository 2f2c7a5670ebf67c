#pragma once
// Rounding, percentages, currency conversion and the checks of Italian VAT numbers and tax codes.
// Amounts are rounded on their decimal digits (half away from zero after a pre-rounding to seven
// decimals), never on the binary value, so 2.675 becomes 2.68. A calculation that cannot give a
// true amount raises EMathError rather than answering 0.

#include "base/tdatetime.h"

#include <QString>

class TDataSet;
class TKFormati;

// n = number of decimals.
double Arrotonda(int n, double valore);
double Tronca(int n, double valore);
double ArrotondaEccesso(int n, double valore); // away from zero
// modo: -1 truncation, 0 rounding, 1 rounding up; a multiple of 0 rounds only to n decimals.
double ArrotondaMultiplo(int modo, int n, double valore, double multiplo);
double ArrotondaSe(bool arrotonda, int n, double valore);
// 1, 0 or -1 as x is greater, equal or smaller at n decimals (6 when n is negative).
int ConfrontaValori(int n, double x, double y);

// importo * aliquota / 100; without decimals it rounds up to a whole unit.
void CalcolaPercentuale(double &risultato, int n, double importo, double aliquota);
// Splits a VAT-inclusive amount; imponibile + iva always equals the amount.
void ScorporaIvaImporto(int n, double &imponibile, double &iva, double importo, double aliquota);

bool IsDivisaEuro(const QString &idDivisa);
bool IsDivisaLire(const QString &idDivisa);
bool IsDivisaEstera(const QString &idDivisa, TDateTime data);
// Position in ApplConfig.DiviseUE, -1 when absent or before the euro.
int IndiceDivisaUE(const QString &idDivisa, TDateTime data);
// The fiscal year by number (when not 0) or by date (when not 0).
bool EsercizioInEuro(int esercizio, TDateTime data);
// esercizio 0: the company's current setting.
bool IsMonetaConto(const QString &idDivisa, int esercizio);
QString IdMonetaConto(int esercizio);
// Multiplier from the currency to the accounting currency; callers test it for 0.
double FattoreCambioMonetaConto(const QString &idDivisa, double cambio, TDateTime data);
double ConvertiInMonetaConto(const QString &idDivisa, int n, double importo, double cambio, TDateTime data);
double ConvertiDaMonetaConto(const QString &idDivisa, int n, double importo, double cambio, TDateTime data);

// Row IdDivisa of a currencies dataset, opened when closed.
bool LeggiDecimaliDivisa(TDataSet &divise, const QString &idDivisa, int &decimaliValore, int &decimaliPrezzo);
void MaschereDecimali(int n, QString &maschera, QString &mascheraEdit);
// Foreign-currency value and price kinds; the global table when formati is null.
void ImpostaFormatiDivisa(TKFormati *formati, int decimaliValore, int decimaliPrezzo);
// Empty text when the amount cannot be shown.
void FormattaImporto(int n, QString &testo, double importo);

// 2 not checked (country other than "IT"), 1 empty, 0 valid, -1 invalid.
int ControllaPartitaIva(const QString &partitaIva, const QString &idNazione);
// The check character of a personal tax code (first 16 characters, upper case). Where a digit
// belongs, the letters "LMNPQRSTUV" may stand for 0 to 9: the codes of people whose codes would
// coincide are issued that way; they count at their value as letters, like any other letter.
bool ControllaCodiceFiscale(const QString &codiceFiscale);
