/*
 * Exercises the conversions between calendar values and TDateTime, a double that counts days from
 * 30 December 1899, with the time as the fraction of a day. The tests encode and decode the same
 * values to check that the two directions agree, then cover refused dates, clock times written as
 * hh.mm and ISO weeks. Much of the attention goes to the edges: days before the base, the last
 * instant before midnight and weeks that straddle two years.
 */
#include "base/errori.h"
#include "base/tdatetime.h"

#include <gtest/gtest.h>

namespace {

TEST(TDateTime, GiorniDal1899)
{
    // Day 2 is 1 January 1900, so 1 February is 33 and 28 February is 60.
    const std::tuple<double, int, int, int> casi[] = {
        {0, 1899, 12, 30}, {1, 1899, 12, 31}, {2, 1900, 1, 1},     {60, 1900, 2, 28},
        {36161, 1999, 1, 1}, {36526, 2000, 1, 1}, {45351, 2024, 2, 29}, {-1, 1899, 12, 29},
    };
    for (const auto &[giorni, a, m, g] : casi) {
        EXPECT_EQ(EncodeDate(a, m, g), giorni) << a << "-" << m << "-" << g;
        // Before the base day the time still runs forward from the day's start: -1.75 is 29/12 18:00.
        int aa, mm, gg;
        // The fraction is taken away from negative days because the whole part selects the day:
        // adding 0.75 to -1 would give -0.25, whose whole part is 0, the day after.
        DecodeDate(giorni < 0 ? giorni - 0.75 : giorni + 0.75, aa, mm, gg);
        EXPECT_EQ(std::tie(aa, mm, gg), std::tie(a, m, g)) << giorni;
    }
    EXPECT_EQ(QDateDaData(36161.5), QDate(1999, 1, 1));
    EXPECT_EQ(DataDaQDateTime(QDateTime(QDate(1999, 1, 1), QTime(18, 0))), 36161.75);
    // An invalid QDate becomes DataZero instead of raising an error.
    EXPECT_EQ(DataDaQDate(QDate()), DataZero);
}

TEST(TDateTime, DateNonValide)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 4, 31), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    // A century year is a leap year only when 400 divides it, so 1900 is not and 2000 is.
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    // An impossible month gives 0 here, while EncodeDate throws for it.
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
}

TEST(TDateTime, OreEParti)
{
    const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    int h, n, s, ms;
    DecodeTime(t, h, n, s, ms);
    EXPECT_EQ(std::tie(h, n, s, ms), std::make_tuple(14, 7, 9, 45));
    EXPECT_EQ(DateOf(t), EncodeDate(2024, 3, 5));
    // The tolerance, about 0.09 milliseconds, absorbs the digits lost when the time is added to a
    // large day number.
    EXPECT_NEAR(TimeOf(t), EncodeTime(14, 7, 9, 45), 1e-9);
    // Just before midnight the day must not move on.
    DecodeTime(EncodeDate(2024, 3, 5) + 0.9999999999, h, n, s, ms);
    // The value is less than a hundredth of a millisecond short of midnight. Rounding to the
    // nearest millisecond would give 24:00, so the result has to stop at 23:59:59.999.
    EXPECT_EQ(std::tie(h, n, s, ms), std::make_tuple(23, 59, 59, 999));
    EXPECT_EQ(QDateDaData(EncodeDate(2024, 3, 5) + 0.9999999999), QDate(2024, 3, 5));
}

TEST(TDateTime, OreHHMM)
{
    // The two decimals are minutes, not a fraction of an hour: 9.30 is 570 minutes, and 8.1 is ten
    // past eight because it equals 8.10.
    const std::pair<double, int> casi[] = {{9.30, 9 * 60 + 30}, {0.0, 0}, {23.59, 23 * 60 + 59},
                                           {12.05, 12 * 60 + 5}, {8.1, 8 * 60 + 10}};
    for (const auto &[hhmm, minuti] : casi) {
        EXPECT_NEAR(OraDaHHMM(hhmm), minuti / 1440.0, 1e-12) << hhmm;
        EXPECT_DOUBLE_EQ(HHMMDaOra(EncodeTime(minuti / 60, minuti % 60, 0, 0)), hhmm) << hhmm;
    }
    // The date part of a date-time does not leak into the hh.mm value.
    EXPECT_DOUBLE_EQ(HHMMDaOra(EncodeDate(2024, 1, 1) + OraDaHHMM(9.30)), 9.30);
}

// ISO weeks of the year and of the month: a week belongs where its Thursday is.
TEST(TDateTime, SettimaneISO)
{
    // The input date, then its ISO week with the year that week belongs to, then the week's number
    // within a month, with that month and its year.
    struct Caso {
        int a, m, g;
        int settimana, annoSettimana;
        int settimanaMese, meseSettimana, annoMese;
    };
    // For example 15 February 2024 is itself a Thursday, the third of the month after the 1st and
    // the 8th, so it falls in week 3 of month 2.
    const Caso casi[] = {
        {2023, 1, 1, 52, 2022, 5, 12, 2022}, // a Sunday: the week of Thursday 29 December
        {2024, 1, 1, 1, 2024, 1, 1, 2024},
        {2024, 2, 15, 7, 2024, 3, 2, 2024},
        {2024, 12, 30, 1, 2025, 1, 1, 2025}, // Monday of the week of Thursday 2 January
        {2024, 12, 31, 1, 2025, 1, 1, 2025},
        {2026, 1, 1, 1, 2026, 1, 1, 2026},
        {2026, 12, 31, 53, 2026, 5, 12, 2026},
        {2027, 1, 3, 53, 2026, 5, 12, 2026},
        {2024, 9, 1, 35, 2024, 5, 8, 2024},  // Sunday: August's fifth week
        {2024, 9, 2, 36, 2024, 1, 9, 2024},
    };
    for (const Caso &c : casi) {
        const TDateTime d = EncodeDate(c.a, c.m, c.g);
        // No row expects a zero, so an output the functions left unwritten would show.
        int anno = 0, mese = 0, annoMese = 0;
        EXPECT_EQ(SettimanaDellAnnoISO(d, &anno), c.settimana) << c.a << "-" << c.m << "-" << c.g;
        EXPECT_EQ(anno, c.annoSettimana) << c.a << "-" << c.m << "-" << c.g;
        EXPECT_EQ(SettimanaDelMeseISO(d, &mese, &annoMese), c.settimanaMese) << c.a << "-" << c.m << "-" << c.g;
        EXPECT_EQ(mese, c.meseSettimana) << c.a << "-" << c.m << "-" << c.g;
        EXPECT_EQ(annoMese, c.annoMese) << c.a << "-" << c.m << "-" << c.g;
    }
    // The time of day must not affect the week. This Saturday's week has its Thursday on 30 May,
    // day 151, and (151-1)/7+1 gives 22 in whole numbers.
    EXPECT_EQ(SettimanaDellAnnoISO(EncodeDate(2024, 6, 1) + 0.75), 22);
}

} // namespace
