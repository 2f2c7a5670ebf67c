#include "warehouse/calendari_produzione.h"

#include "data/connection.h"

#include <gtest/gtest.h>

namespace {

// One set for the program: made on the first connection, kept (emptied) when asked again, freed.
TEST(CalendariProduzione, UnSoloInsiemeDallaCreazioneAllaLiberazione)
{
    ASSERT_EQ(CalendariProduzione, nullptr);
    SvuotaCalendariProduzione();  // nothing to empty yet
    TXDatabase prima, seconda;
    CreaCalendariProduzione(&prima);
    TXCalendariProduzione *insieme = CalendariProduzione;
    ASSERT_NE(insieme, nullptr);
    EXPECT_EQ(insieme->Database(), &prima);
    EXPECT_EQ(insieme->Calendari().Count(), 0);
    EXPECT_EQ(insieme->Calendari().IndexOf(QStringLiteral("TURNO1")), -1);
    CreaCalendariProduzione(&seconda);
    EXPECT_EQ(CalendariProduzione, insieme);
    EXPECT_EQ(insieme->Database(), &prima);
    SvuotaCalendariProduzione();
    EXPECT_EQ(CalendariProduzione, insieme);
    LiberaCalendariProduzione();
    EXPECT_EQ(CalendariProduzione, nullptr);
    LiberaCalendariProduzione();
}

}  // namespace
