#include "documents/totals/totali_docs.h"
#include "ui/forms/factory.h"

#include <gtest/gtest.h>

// A replacement registered under the engine's key is the class the process's engine is made of.
class TDMICalcoloTotaliDocsProva : public TDMICalcoloTotaliDocs {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMICalcoloTotaliDocsProva(QObject *owner = nullptr) : TDMICalcoloTotaliDocs(owner) {}
};

TEST(TotaliIstanza, UnaSolaIstanzaDellaClasseRegistrata)
{
    RegistraClassiTotali();
    LiberaTotali();
    TDMICalcoloTotaliDocs *t = IstanzaTotali();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->metaObject()->className(), "TDMICalcoloTotaliDocs");
    EXPECT_EQ(IstanzaTotali(), t);
    EXPECT_EQ(t->parent(), QCoreApplication::instance());
    LiberaTotali();

    RegistraClasseKP7DataModule(QStringLiteral("TDMICalcoloTotaliDocs"), TDMICalcoloTotaliDocsProva::staticMetaObject);
    EXPECT_STREQ(IstanzaTotali()->metaObject()->className(), "TDMICalcoloTotaliDocsProva");
    LiberaTotali();
    RegistraClassiTotali();
}

#include "test_totali_docs.moc"
