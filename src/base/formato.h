#pragma once
// Number and date formatting and parsing with the picture languages and rules of the platform the
// suite was written on, under the Italian regional settings it runs with.

#include "base/tdatetime.h"

#include <QString>
#include <array>

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Index 0 is January; day names start from Sunday (index 0), as DayOfWeek counts 1 = Sunday.
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;
    // Two-digit years fall within this many years before the current one and the rest after.
    int TwoDigitYearCenturyWindow = 50;

    TFormatSettings();
};

// The process-wide Italian settings every function uses unless it is given others.
const TFormatSettings &FormatSettingsIT();
// The controls module widens the two-digit-year window of those settings at start-up (main thread).
void ImpostaFinestraAnniDueCifre(int anni);
// Replaces the decimal separator of those settings and answers the one in force before (main
// thread; the tests of other regional settings put it back).
QChar ImpostaSeparatoreDecimale(QChar separatore);

// Picture language: 0 # . , E+ E- e+ e- '...' "..." and up to three sections pos;neg;zero.
// Rounds half away from zero on the value's 15 significant decimal digits; a value that shows as
// zero takes the zero section (or the first one) and loses its minus sign. Empty: general format.
QString FormatFloat(const QString &formato, double valore, const TFormatSettings &fs = FormatSettingsIT());
// As FormatFloat on the value held as a currency (four decimals).
QString FormatCurr(const QString &formato, double valore, const TFormatSettings &fs = FormatSettingsIT());

// The value rounded half away from zero to `decimali` decimals (none below 0) of its first 15
// significant digits, then the double nearest that decimal: what writing it with that many decimals
// and reading the text back gives, without the text. False for NaN or infinity, and for a result
// beyond the doubles' range.
bool ArrotondaCifre15(int decimali, double valore, double &risultato);

// General format: up to 15 significant digits, scientific below 1E-4 and from 1E15 on.
QString FloatToStr(double valore, const TFormatSettings &fs = FormatSettingsIT());
// The general format with the given significant digits (FloatToStr uses 15).
QString FloatToStrGenerale(double valore, int precisione, const TFormatSettings &fs = FormatSettingsIT());
QString CurrToStr(double valore, const TFormatSettings &fs = FormatSettingsIT());

// Blanks around, sign, digits with the decimal separator, exponent; no thousand separators.
bool TryStrToFloat(const QString &testo, double &valore, const TFormatSettings &fs = FormatSettingsIT());
// Throws EConvertError "'<text>' non è un valore in virgola mobile valido".
double StrToFloat(const QString &testo, const TFormatSettings &fs = FormatSettingsIT());
double StrToFloatDef(const QString &testo, double predefinito, const TFormatSettings &fs = FormatSettingsIT());

// Leading blanks, sign, decimal digits or hexadecimal after '$', 'x' or '0x'; nothing may follow.
bool TryStrToInt(const QString &testo, int &valore);
// Throws EConvertError "'<text>' non è un valore intero valido".
int StrToInt(const QString &testo);
int StrToIntDef(const QString &testo, int predefinito);

// Specifiers c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p
// ampm / : and quoted literals; m right after h or hh means minutes. Empty: "c".
QString FormatDateTime(const QString &formato, TDateTime valore, const TFormatSettings &fs = FormatSettingsIT());
QString DateToStr(TDateTime valore, const TFormatSettings &fs = FormatSettingsIT());
QString TimeToStr(TDateTime valore, const TFormatSettings &fs = FormatSettingsIT());
QString DateTimeToStr(TDateTime valore, const TFormatSettings &fs = FormatSettingsIT());

// Day, month and optional year (two digits through the century window), in the order of
// ShortDateFormat, separated by DateSeparator.
bool TryStrToDate(const QString &testo, TDateTime &valore, const TFormatSettings &fs = FormatSettingsIT());
// Throws EConvertError "'<text>' non è una data valida".
TDateTime StrToDate(const QString &testo, const TFormatSettings &fs = FormatSettingsIT());
