#include "data/riga.h"

#include <gtest/gtest.h>

// Empty texts and byte values have no storage of their own (their QString or QByteArray may hold
// no buffer at all); they must come back empty, never null, beside null and filled neighbours.
TEST(Riga, ValoriVuotiNulliEPieni)
{
    TLayoutRiga layout;
    layout.Slot = {TSlot::Testo, TSlot::Testo, TSlot::Bytes, TSlot::Bytes, TSlot::Testo, TSlot::Bytes, TSlot::Intero};
    const QVariant valori[] = {QVariant(QString()), QVariant(QStringLiteral("àbc")), QVariant(QByteArray()),
                               QVariant(QByteArray("\x01\x00\x02", 3)), QVariant(), QVariant(QByteArray("")),
                               QVariant(42)};
    const PRiga r = TRiga::Crea(layout, valori);
    ASSERT_EQ(r->Campi(), 7);

    EXPECT_FALSE(r->IsNull(0));
    EXPECT_TRUE(r->Testo(0).isEmpty());
    EXPECT_EQ(r->Testo(1), QStringLiteral("àbc"));
    EXPECT_FALSE(r->IsNull(2));
    EXPECT_TRUE(r->Bytes(2).isEmpty());
    EXPECT_EQ(r->Bytes(3), QByteArray("\x01\x00\x02", 3));
    EXPECT_TRUE(r->IsNull(4));
    EXPECT_FALSE(r->IsNull(5));
    EXPECT_TRUE(r->Bytes(5).isEmpty());
    EXPECT_EQ(r->Intero(6), 42);

    const QVariant vuoti[] = {QVariant(QStringLiteral("")), QVariant(QByteArray(""))};
    TLayoutRiga due;
    due.Slot = {TSlot::Testo, TSlot::Bytes};
    const PRiga v = TRiga::Crea(due, vuoti);
    EXPECT_FALSE(v->IsNull(0));
    EXPECT_TRUE(v->Testo(0).isEmpty());
    EXPECT_FALSE(v->IsNull(1));
    EXPECT_TRUE(v->Bytes(1).isEmpty());
}
