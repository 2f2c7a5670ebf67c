#include "crm/activities/module/ore_crm.h"

#include "ui_scriptata.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>
#include <limits>

TEST(OreCRM, ValiditaAiBordiEOltre)
{
    struct Caso {
        double ora;
        const char *messaggio;  // null: accepted
    };
    const char *ore = "Attenzione indicare un ora compresa tra 1 e 00";
    const char *minuti = "Attenzione indicare i minuti compresi tra 1 e 59";
    const Caso casi[] = {
        {0.00, nullptr}, {23.59, nullptr}, {10.05, nullptr}, {9.3, nullptr}, {12.0, nullptr},
        {24.00, ore},    {123.00, ore},    {-0.30, ore},     {-1.0, ore},    {23.995, ore},
        {10.60, minuti}, {10.6, minuti},   {0.75, minuti},
        {std::numeric_limits<double>::quiet_NaN(), ore},
        {std::numeric_limits<double>::infinity(), ore},
    };
    for (const Caso &c : casi) {
        UiScriptata ui;
        EXPECT_EQ(ControlloValiditaOra(c.ora), c.messaggio == nullptr) << c.ora;
        if (c.messaggio) {
            ASSERT_EQ(ui.Messaggi.size(), 1) << c.ora;
            EXPECT_EQ(ui.Messaggi[0].testo, QString::fromUtf8(c.messaggio)) << c.ora;
            EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
        } else {
            EXPECT_TRUE(ui.Messaggi.isEmpty()) << c.ora;
        }
    }
}

TEST(OreCRM, DataOraDaHHMM)
{
    const TDateTime giorno = EncodeDate(2025, 3, 31);
    struct Caso {
        double ora;
        int ore, minuti;
    };
    // Rounded to two decimals before the split: 10.05 is five past, 9.3 half past.
    for (const Caso &c : {Caso{10.05, 10, 5}, Caso{9.3, 9, 30}, Caso{18.05, 18, 5}, Caso{0, 0, 0}, Caso{23.59, 23, 59}}) {
        const QDateTime dt = QDateTimeDaData(CalcoloDataTime(giorno + 0.7, c.ora));
        EXPECT_EQ(dt, QDateTime(QDate(2025, 3, 31), QTime(c.ore, c.minuti))) << c.ora;
        EXPECT_EQ(QDateTimeDaData(PLA_CalcoloDataTime(giorno, c.ora)), dt);
        EXPECT_DOUBLE_EQ(CalcoloOra(CalcoloDataTime(giorno, c.ora)), c.ore + c.minuti / 100.0);
    }
    EXPECT_EQ(CalcoloData(giorno + 0.75), giorno);
    // Hour + minutes / 100, the seconds dropped: never the next minute, never 24.00.
    for (const auto &[o, m, sec, atteso] : {std::tuple{14, 30, 59, 14.30}, std::tuple{23, 59, 59, 23.59},
                                            std::tuple{8, 0, 30, 8.00}, std::tuple{0, 0, 1, 0.0}})
        EXPECT_DOUBLE_EQ(CalcoloOra(giorno + EncodeTime(o, m, sec, 999)), atteso) << o << ":" << m << ":" << sec;
}

TEST(OreCRM, FineAttivita)
{
    struct Caso {
        double inizio, durata, minima;
        double fine;
        int giorniDopo;
    };
    const Caso casi[] = {
        {17.30, 1.45, 0, 19.15, 0},
        {23.30, 1.00, 0, 0.30, 1},
        {8.55, 0.10, 0, 9.05, 0},
        {10.00, 0, 0.45, 10.45, 0},  // no duration: the parameters' minimum
        {10.00, 0, 0, 10.00, 0},
        {22.00, 26.30, 0, 0.30, 2},
    };
    const TDateTime giorno = EncodeDate(2025, 12, 31);
    for (const Caso &c : casi) {
        TXCOM_DataOra d;
        d.DataInizio = giorno + 0.5;  // a time of day on the start date plays no part
        d.OraInizio = c.inizio;
        d.Durata = c.durata;
        d.OraFine = 99;
        d.DataFine = 1;
        IncrementaDataOraFine(d, c.minima);
        EXPECT_DOUBLE_EQ(d.OraFine, c.fine) << c.inizio << " + " << c.durata;
        EXPECT_EQ(d.DataFine, giorno + c.giorniDopo) << c.inizio << " + " << c.durata;
    }
}
