/*
 * Checks the date, clock and string helpers against fixed inputs and exact results. A TDateTime
 * counts whole days from 30 December 1899 and holds the time of day as the fraction. Failures
 * follow two conventions, and the tests pin which helper uses which: a return of 0 or an empty
 * text, or an EMathError or EConvertError. The one state shared between tests is the clock set
 * through ImpostaOraCorrente, which has to go back to 0 after use.
 */
#include "base/errori.h"
#include "base/formato.h"
#include "context/routine_date.h"

#include <QTime>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(RoutineDate, UltimoGiornoEdAnno)
{
    for (int g = 1; g <= 29; ++g)
        EXPECT_EQ(UltimoGiornoMese(EncodeDate(2024, 2, g)), EncodeDate(2024, 2, 29)) << g;
    EXPECT_EQ(UltimoGiornoMese(EncodeDate(2023, 2, 10)), EncodeDate(2023, 2, 28));
    // The added 0.75 is 18:00; the result is the bare date, so the time of day has to be dropped.
    EXPECT_EQ(UltimoGiornoMese(EncodeDate(2023, 12, 15) + 0.75), EncodeDate(2023, 12, 31));
    EXPECT_EQ(UltimoGiornoMese(EncodeDate(1899, 12, 1)), EncodeDate(1899, 12, 31));
    EXPECT_EQ(UltimoGiornoMese(EncodeDate(9999, 12, 1)), 0); // January of 10000 does not exist
    EXPECT_EQ(UltimoGiornoMese(std::numeric_limits<double>::quiet_NaN()), 0);

    EXPECT_EQ(AnnoData(EncodeDate(2024, 2, 10)), 2024);
    EXPECT_EQ(AnnoData(0), 1899);
    EXPECT_EQ(AnnoData(1e12), 0);
}

TEST(RoutineDate, OreEMinuti)
{
    struct {
        double hhmm;
        int minuti;
    } casi[] = {{8.30, 510}, {7.5, 470}, {0, 0}, {23.59, 1439}, {1.14, 74}, {12.05, 725}, {-8.30, -510}};
    // The decimals are minutes, not a fraction of an hour: 7.5 is 7:50, hence 7 * 60 + 50 = 470. A
    // value such as 1.14 has no exact double, so cutting instead of rounding could lose a minute.
    for (const auto &c : casi)
        EXPECT_EQ(OreMinutiInMinuti(c.hhmm), c.minuti) << c.hhmm;
    EXPECT_THROW(OreMinutiInMinuti(std::numeric_limits<double>::infinity()), EMathError);
    EXPECT_THROW(OreMinutiInMinuti(1e12), EMathError);

    // Every hh.mm value equals the number its two-digit text reads back as.
    for (int m = 0; m < 1440; ++m) {
        const QString testo = QStringLiteral("%1,%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(HHMMDaOra(EncodeTime(m / 60, m % 60, 0, 0)), StrToFloat(testo)) << testo.toStdString();
    }

    // The clock is read on both sides of the call because the minute may change in between.
    const QTime prima = QTime::currentTime();
    const double ora = OraCorrenteHHMM();
    const QTime dopo = QTime::currentTime();
    const int minuti = OreMinutiInMinuti(ora);
    EXPECT_TRUE(minuti == prima.hour() * 60 + prima.minute() || minuti == dopo.hour() * 60 + dopo.minute())
        << ora;
}

TEST(RoutineDate, OraCorrenteImpostata)
{
    ImpostaOraCorrente(EncodeDate(2024, 3, 1) + EncodeTime(14, 5, 59, 0));
    EXPECT_DOUBLE_EQ(OraCorrenteHHMM(), 14.05);
    EXPECT_EQ(OraCorrente(), EncodeDate(2024, 3, 1) + EncodeTime(14, 5, 59, 0));
    // Zero brings back the running clock; without it the fixed time would leak into later tests.
    ImpostaOraCorrente(0);
    EXPECT_GT(OraCorrente(), EncodeDate(2024, 3, 1));
}

TEST(RoutineDate, DurateETesti)
{
    EXPECT_EQ(OreInSecondi(1, 2, 5), 3725);
    int h, m, s, ms;
    SecondiInOre(3725, h, m, s);
    EXPECT_EQ(QString::asprintf("%d %d %d", h, m, s), QStringLiteral("1 2 5"));
    EXPECT_EQ(OreInMillisecondi(1, 2, 5, 7), 3725007);
    EXPECT_EQ(OreInMillisecondi(1000000, 0, 0, 0), 3600000000000LL);
    MillisecondiInOre(3725007, h, m, s, ms);
    EXPECT_EQ(QString::asprintf("%d %d %d %d", h, m, s, ms), QStringLiteral("1 2 5 7"));
    // A million hours are 3.6 billion seconds, more than an int holds.
    EXPECT_THROW(OreInSecondi(1000000, 0, 0), EMathError);

    QString t = QStringLiteral("x");
    SecondiInTesto(-3725, false, t);
    EXPECT_EQ(t, QStringLiteral("-01:02:05"));
    SecondiInTesto(0, true, t);
    EXPECT_EQ(t, QString());
    SecondiInTesto(0, false, t);
    EXPECT_EQ(t, QStringLiteral("00:00:00"));
    SecondiInTesto(360005, true, t);
    EXPECT_EQ(t, QStringLiteral("100:00:05"));
    // The lowest int has no positive counterpart in int, so its sign can't simply be flipped:
    // 596523 * 3600 + 14 * 60 + 8 = 2147483648.
    SecondiInTesto(std::numeric_limits<int>::min(), false, t);
    EXPECT_EQ(t, QStringLiteral("-596523:14:08"));
    MillisecondiInTesto(false, t, 3725007);
    EXPECT_EQ(t, QStringLiteral("01:02:05:007"));
    MillisecondiInTesto(false, t, -999);
    EXPECT_EQ(t, QStringLiteral("-00:00:00:999"));
    MillisecondiInTesto(true, t, 0);
    EXPECT_EQ(t, QString());
}

TEST(RoutineDate, DataInTesto)
{
    const TDateTime d = EncodeDate(2024, 3, 5) + 0.5;
    struct {
        int tipo;
        TDateTime data;
        const char *atteso;
    } casi[] = {{6, d, "05/03/24"}, {7, d, "05/03/2024"},  {8, d, "05/03/2024"},
                {6, 0, "30/12/99"}, {8, -5, "30/12/1899"}, {5, d, ""},
                {9, d, ""}};
    for (const auto &c : casi) {
        QString t = QStringLiteral("x");
        DataInTesto(c.tipo, t, c.data);
        EXPECT_EQ(t, QString::fromLatin1(c.atteso)) << c.tipo << " " << c.data;
    }
    QString t;
    EXPECT_THROW(DataInTesto(8, t, 1e12), EConvertError);
}

TEST(RoutineDate, TestiEParti)
{
    EXPECT_EQ(VirgolaInPunto(QStringLiteral("1,5;2,75")), QStringLiteral("1.5;2.75"));

    struct {
        const char *testo;
        QStringList parti;
    } casi[] = {
        {"a; b;c", {"a", "b", "c"}}, {"", {}},         {"a;b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},    {"  x  ", {"x"}}, {";", {""}},
        {"a; ", {"a", ""}},
    };
    // A final separator adds no empty part, but a blank after it does: "a;b;" gives two parts and
    // "a; " gives "a" and an empty one. The list starts with an old entry to show that it is
    // replaced, not extended.
    for (const auto &c : casi) {
        QStringList parti = {QStringLiteral("vecchio")};
        EXPECT_EQ(DividiStringa(QString::fromLatin1(c.testo), u';', parti), c.parti.size()) << c.testo;
        EXPECT_EQ(parti, c.parti) << c.testo;
    }
}
