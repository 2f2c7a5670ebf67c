#include "context/ambito_documento.h"

#include <QString>
#include <gtest/gtest.h>

// A reading kept in a document's scope serves only that scope and that key: outside any scope
// nothing is kept, a new scope reads again, and an outer scope reads again after an inner one.
TEST(AmbitoDocumento, LetturaValidaSoloNelloStessoAmbitoEPerLaStessaChiave)
{
    TLetturaAmbito<int, QString> letto;
    EXPECT_EQ(TAmbitoDocumento::Corrente(), 0u);
    letto.Tieni(1, QStringLiteral("fuori"));
    EXPECT_EQ(letto.Trova(1), nullptr);

    quint64 primo = 0;
    {
        TAmbitoDocumento ambito;
        primo = TAmbitoDocumento::Corrente();
        EXPECT_NE(primo, 0u);
        EXPECT_EQ(letto.Trova(1), nullptr);
        letto.Tieni(1, QStringLiteral("documento"));
        ASSERT_NE(letto.Trova(1), nullptr);
        EXPECT_EQ(*letto.Trova(1), QStringLiteral("documento"));
        EXPECT_EQ(letto.Trova(2), nullptr);
        {
            TAmbitoDocumento interno;
            EXPECT_NE(TAmbitoDocumento::Corrente(), primo);
            EXPECT_EQ(letto.Trova(1), nullptr);
        }
        // What the inner scope wrote may change what the outer one read.
        EXPECT_NE(TAmbitoDocumento::Corrente(), 0u);
        EXPECT_NE(TAmbitoDocumento::Corrente(), primo);
        EXPECT_EQ(letto.Trova(1), nullptr);
    }
    EXPECT_EQ(TAmbitoDocumento::Corrente(), 0u);
    EXPECT_EQ(letto.Trova(1), nullptr);
    {
        TAmbitoDocumento altro;
        EXPECT_NE(TAmbitoDocumento::Corrente(), primo);
        EXPECT_EQ(letto.Trova(1), nullptr);
    }
}
