/*
 * Pins down the text conversions of numbers, currency, dates and times, in both directions, with
 * Italian conventions unless a TFormatSettings is passed. Tables pair an input with its exact
 * result. The Try readers return false and leave their output untouched on bad text, the Def
 * readers return the given default, and the plain ones throw EConvertError with an Italian
 * message. Dates are day numbers with the time as a fraction, so the tests build a moment by
 * adding EncodeDate and EncodeTime.
 */
#include "base/errori.h"
#include "base/formato.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct CasoFloat {
    const char *formato;
    double valore;
    const char *atteso;
};

// 2.675 and 1.005 are stored slightly below their written value, so rounding the binary number
// would give 2,67 and 1,00; the expected results need rounding on the decimal digits. A carry may
// add a digit: 9.96 becomes 10,0, and 99999 in scientific form becomes 1,00e+5.
TEST(FormatFloat, Immagini)
{
    // Sections are positive;negative;zero. The section follows the rounded value: -0.001 with two
    // decimals takes the zero section, and without one it loses its minus sign. An empty negative
    // section falls back to the first with a minus. Digits fill placeholders from the right, and
    // the excess goes before the first one, so "##-##" turns 123456 into 1234-56. The percent sign
    // is a plain literal: nothing is multiplied by 100.
    const CasoFloat casi[] = {
        // rounding on the decimal digits, half away from zero
        {"0.00", 2.675, "2,68"},
        {"0.00", 1.005, "1,01"},
        {"0.00", -2.675, "-2,68"},
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00", 0.1 + 0.2, "0,30"},
        {"0.0", 9.96, "10,0"},
        {"#,##0.00", 999999.999, "1.000.000,00"},
        // grouping and placeholders
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0", 999, "999"},
        {"#,##0", 1000, "1.000"},
        {"#,##0", -1234567, "-1.234.567"},
        {"#,##0.", 1234, "1.234"},
        {"#,##0.##", 12.5, "12,5"},
        {"0.###", 1.5, "1,5"},
        {"0.###", 2, "2"},
        {"0.#0#", 2, "2,00"},
        {"00000", 42, "00042"},
        {"#", 0, ""},
        {"#.##", 0, ""},
        {"#.##", 0.5, ",5"},
        {"0.00", 0, "0,00"},
        {"0.00", 1e-20, "0,00"},
        {"0.00", 12345678901234.5, "12345678901234,50"},
        {"#", 12345, "12345"},
        {"##-##", 1234, "12-34"},
        {"##-##", 123456, "1234-56"},
        {"0.000000", 0.000123, "0,000123"},
        // sections
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;(#,##0.00)", 5, "5,00"},
        {"0.00;;'zero'", -3, "-3,00"},
        {"0.00;-0.00;'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00", -0.001, "0,00"},
        {"0", -0.4, "0"},
        {"0;(0)", -0.4, "0"},
        {"'a;b' 0", 7, "a;b 7"},
        // literals
        {"'Totale: '#,##0.00' €'", 1500, "Totale: 1.500,00 €"},
        {"\"n. \"0", 3, "n. 3"},
        {"0.00%", 12.345, "12,35%"},
        {"€ 0.00", -1.5, "-€ 1,50"},
        // scientific
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E+00", 0.000123456, "1,23E-04"},
        {"0.00E-00", 12345, "1,23E04"},
        {"0.00e+0", 99999, "1,00e+5"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.##E+00", 10000, "1E+04"},
        {"00.0E+0", 12345, "12,3E+3"},
        {"0.00E+00", -12345, "-1,23E+04"},
        // empty picture: general format
        {"", 0.1, "0,1"},
        {"", 1234.5, "1234,5"},
        {"", -0.0, "0"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.formato), c.valore), QString::fromUtf8(c.atteso))
            << c.formato << " " << c.valore;
}

TEST(FormatFloat, ValoriNonFinitiEFuoriScala)
{
    // For values that are not finite the picture is ignored.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    // Beyond 18 integer digits the picture gives way to the general format.
    EXPECT_EQ(FormatFloat("#,##0", 1e20), "1E20");
}

// In the picture "," and "." are fixed symbols for grouping and decimals; the settings choose the
// characters that are written. The same picture thus gives 1.234,50 or 1,234.50.
TEST(FormatFloat, ImpostazioniEsplicite)
{
    TFormatSettings us;
    us.DecimalSeparator = QLatin1Char('.');
    us.ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, us), "1,234.50");
    EXPECT_EQ(FloatToStr(0.25, us), "0.25");
}

TEST(FormatCurr, QuattroDecimali)
{
    // The value is first brought to four decimals, 1.2346, and only then laid out, so the fifth
    // place is a zero and not a 6.
    EXPECT_EQ(FormatCurr("0.00000", 1.234567), "1,23460");
    EXPECT_EQ(FormatCurr("#,##0.00", 1234.005), "1.234,01");
    EXPECT_EQ(CurrToStr(1.5), "1,5");
    // At four decimals 2.00004 is exactly 2, and no trailing zeros are written.
    EXPECT_EQ(CurrToStr(2.00004), "2");
}

// General format keeps 15 significant digits, which is why 0.1 + 0.2 shows as 0,3. The exponent
// appears when the integer part has 16 digits, as in 1,23456789012346E15, or when the value is as
// small as 0.00001; 0.0001 is still written out.
TEST(FloatToStr, FormatoGenerale)
{
    const std::pair<double, const char *> casi[] = {
        {0, "0"},
        {1, "1"},
        {-1.5, "-1,5"},
        {0.1, "0,1"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1,5E-7"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1,23456789012346E15"},
        {1e20, "1E20"},
        {100, "100"},
        {0.1 + 0.2, "0,3"},
    };
    for (const auto &[v, atteso] : casi)
        EXPECT_EQ(FloatToStr(v), QString::fromUtf8(atteso)) << v;
}

// Spaces around the number are accepted, and digits may be absent on one side of the comma, but
// not on both.
TEST(StrToFloat, TestiValidi)
{
    const std::pair<const char *, double> casi[] = {
        {"1,5", 1.5},     {"  -2,25  ", -2.25}, {"+3", 3},        {",5", 0.5},
        {"1,", 1},        {"1,5E3", 1500},      {"2e-2", 0.02},   {"-1,5e+2", -150},
        {"0", 0},         {"007", 7},
    };
    for (const auto &[t, atteso] : casi) {
        // A value no case expects, so an output that was never written shows up.
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(QString::fromUtf8(t), v)) << t;
        EXPECT_DOUBLE_EQ(v, atteso) << t;
    }
    // What FloatToStr writes reads back the same.
    for (double v : {1.0 / 3.0, -12345.678, 1.5e-7, 9.87654321e30})
        EXPECT_NEAR(StrToFloat(FloatToStr(v)), v, std::fabs(v) * 1e-14);
}

// The dot is refused even as a thousands separator, as in "1.234,5". An exponent without digits, a
// number too large for a double and the INF and NAN that FormatFloat writes are refused too.
TEST(StrToFloat, TestiNonValidi)
{
    for (const char *t : {"", "  ", "1.5", "1.234,5", "abc", "1,5x", "-", ",", "E5", "1E", "1E+", "1,2,3",
                          "1e999", "- 1", "INF", "NAN"}) {
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(t), v)) << t;
        // A failed read must not touch the caller's variable.
        EXPECT_EQ(v, 42) << t;
        EXPECT_EQ(StrToFloatDef(QString::fromUtf8(t), -1), -1) << t;
    }
    try {
        StrToFloat("12.5");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL() << "nessuna eccezione";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("'12.5' non è un valore in virgola mobile valido"));
    }
}

// Leading spaces are skipped, but trailing ones and tabs are refused, unlike the trailing spaces
// StrToFloat accepts. "$", "0x" and "x" introduce hexadecimal, which may fill all 32 bits:
// $FFFFFFFF reads as -1, while $1FFFFFFFF is too wide. Decimal numbers must fit the signed range.
TEST(StrToInt, RegoleDiVal)
{
    const std::pair<const char *, int> validi[] = {
        {"0", 0},           {"42", 42},        {"-42", -42},      {"+7", 7},     {"   12", 12},
        {"$FF", 255},       {"0x1f", 31},      {"x10", 16},       {"-$10", -16}, {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},         {"$FFFFFFFF", -1},
    };
    for (const auto &[t, atteso] : validi) {
        int v = -99;
        EXPECT_TRUE(TryStrToInt(QString::fromUtf8(t), v)) << t;
        EXPECT_EQ(v, atteso) << t;
    }
    for (const char *t : {"", " ", "12 ", "1,5", "1.0", "2147483648", "-2147483649", "$", "0x", "$1FFFFFFFF",
                          "12a", "+", "- 1", "\t1"}) {
        int v = 42;
        EXPECT_FALSE(TryStrToInt(QString::fromUtf8(t), v)) << t;
        EXPECT_EQ(v, 42) << t;
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(t), -5), -5) << t;
    }
    EXPECT_THROW(
        {
            try {
                StrToInt("x1g");
            } catch (const EConvertError &e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8("'x1g' non è un valore intero valido"));
                // Thrown again so that EXPECT_THROW still sees the exception after its message has
                // been checked.
                throw;
            }
        },
        EConvertError);
}

TEST(FormatDateTime, Specificatori)
{
    // Tuesday 5 March 2024, 14:07:09.045
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    // "mm" means the month unless it follows an hour, when it means minutes: "mm/dd" gives 03 but
    // "hh:mm" gives 07, even with quoted text in between. Quoted letters are copied and not
    // interpreted. An am/pm mark anywhere in the picture switches the hours to twelve, so 14
    // becomes 02. An empty picture behaves like "c".
    const std::pair<const char *, const char *> casi[] = {
        {"dd/mm/yyyy hh:nn:ss", "05/03/2024 14:07:09"},
        {"mm/dd/yyyy", "03/05/2024"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"d/m/yy", "5/3/24"},
        {"ddd dddd", "mar martedì"},
        {"mmm mmmm", "mar marzo"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "martedì 5 marzo 2024"},
        {"hh:mm", "14:07"},
        {"h.mm", "14.07"},
        {"hh 'e' mm", "14 e 07"},
        {"h:n:s", "14:7:9"},
        {"z zzz", "45 045"},
        {"hh:nn am/pm", "02:07 pm"},
        {"h:nn A/P", "2:07 P"},
        {"hh ampm", "02 PM"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05/03/2024 14:07:09"},
        {"\"anno\" yyyy", "anno 2024"},
        {"'mm' mm", "mm 03"},
        {"yyyymmdd", "20240305"},
        {"", "05/03/2024 14:07:09"},
    };
    for (const auto &[f, atteso] : casi)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(f), t), QString::fromUtf8(atteso)) << f;

    // A whole number, so the time is midnight: "c" then leaves the time out, and the twelve-hour
    // clock shows 12 and not 0.
    const TDateTime mezzanotte = EncodeDate(1999, 1, 1);
    EXPECT_EQ(FormatDateTime("c", mezzanotte), "01/01/1999");
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", mezzanotte), "12:00 am");
    EXPECT_EQ(FormatDateTime("dddd", mezzanotte), QString::fromUtf8("venerdì"));
    EXPECT_EQ(DateToStr(mezzanotte), "01/01/1999");
    EXPECT_EQ(DateTimeToStr(mezzanotte + EncodeTime(8, 30, 0, 0)), "01/01/1999 08:30:00");
    EXPECT_EQ(TimeToStr(EncodeTime(8, 5, 3, 0)), "08:05:03");
}

// "/" and ":" in a picture stand for the separators of the settings, so changing those changes the
// output without touching the picture.
TEST(FormatDateTime, SeparatoriDelleImpostazioni)
{
    TFormatSettings de;
    de.DateSeparator = QLatin1Char('.');
    de.TimeSeparator = QLatin1Char('.');
    const TDateTime t = EncodeDate(2024, 12, 31) + EncodeTime(9, 5, 0, 0);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", t, de), "31.12.2024 09.05");
    // Quoted separators stay as written.
    EXPECT_EQ(FormatDateTime("dd'/'mm", t, de), "31/12");
}

TEST(StrToDate, TestiValidi)
{
    // Read from the clock because the expected years move with it; a date without a year takes the
    // current one.
    const int annoCorrente = QDate::currentDate().year();
    // Two-digit years fall in the hundred years that start 50 before the current one. If this year
    // were 2030, base would be 1980: 99 gives 1999, while 0 and 49 first give 1900 and 1949, both
    // below base, and become 2000 and 2049.
    auto annoDueCifre = [&](int yy) {
        const int base = annoCorrente - 50;
        int a = base / 100 * 100 + yy;
        return a < base ? a + 100 : a;
    };
    const std::tuple<const char *, int, int, int> casi[] = {
        {"01/01/1999", 1999, 1, 1},
        {"1/2/2024", 2024, 2, 1},
        {" 29/02/2024 ", 2024, 2, 29},
        {"31 / 12 / 2000", 2000, 12, 31},
        {"15/06/00", annoDueCifre(0), 6, 15},
        {"15/06/99", annoDueCifre(99), 6, 15},
        {"15/06/49", annoDueCifre(49), 6, 15},
        {"7/8", annoCorrente, 8, 7},
    };
    for (const auto &[t, a, m, g] : casi) {
        TDateTime v = -1;
        ASSERT_TRUE(TryStrToDate(QString::fromUtf8(t), v)) << t;
        EXPECT_EQ(v, EncodeDate(a, m, g)) << t;
    }
    // Days are counted from 30 December 1899, and a date without a time has no fraction.
    EXPECT_EQ(StrToDate("01/01/1999"), 36161.0);
}

TEST(StrToDate, TestiNonValidi)
{
    // Covers days missing from the calendar, including 29 February of a common year, then wrong or
    // doubled separators, text after the date, a fourth part, a five-digit year and a lone number.
    for (const char *t : {"", "29/02/2023", "31/04/2024", "00/01/2024", "12/13/2024", "2024-01-01", "1/1/2024x",
                          "1//2024", "abc", "1/1/2024/1", "1/1/12345", "5"}) {
        TDateTime v = 7;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(t), v)) << t;
        EXPECT_EQ(v, 7) << t;
    }
    try {
        StrToDate("29/02/2023");
        FAIL() << "nessuna eccezione";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("'29/02/2023' non è una data valida"));
    }
}

// The order of day and month comes from ShortDateFormat. Read in the default order, "12/31/2024"
// would ask for month 31 and be refused, so this input proves the setting is used.
TEST(StrToDate, OrdineDelFormatoBreve)
{
    TFormatSettings us;
    us.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(StrToDate("12/31/2024", us), EncodeDate(2024, 12, 31));
    EXPECT_EQ(DateToStr(EncodeDate(2024, 12, 31), us), "12/31/2024");
}

} // namespace
