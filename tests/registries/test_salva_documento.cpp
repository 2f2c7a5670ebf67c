// A form's save run with the form disabled and the focus taken away and given back.

#include "registries/dmib_bas.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

struct Modulo : ::testing::Test {
    QObject Proprietario;
    TDMIBbas *M = InizializzaDMIBbas(&Proprietario);
    QWidget Form;
    QLineEdit *Primo = new QLineEdit(&Form);
    QLineEdit *Secondo = new QLineEdit(&Form);

    void SetUp() override
    {
        auto *l = new QVBoxLayout(&Form);
        l->addWidget(Primo);
        l->addWidget(Secondo);
        Form.show();
        Form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        Primo->setFocus();
        ASSERT_TRUE(Primo->hasFocus());
    }
};

} // namespace

TEST_F(Modulo, SalvaConFormDisabilitataERestituisceIlFuoco)
{
    bool disabilitata = false, fuocoTolto = false;
    // The edit finished as the focus leaves: what the save reads is already in the field.
    QString letto;
    QObject::connect(Primo, &QLineEdit::editingFinished, Primo, [&] { letto = Primo->text(); });
    QTest::keyClicks(Primo, QStringLiteral("abc"));
    const bool esito = M->Safe_SalvaDocumento(&Form, [&] {
        disabilitata = !Form.isEnabled();
        fuocoTolto = !Primo->hasFocus();
        return true;
    });
    EXPECT_TRUE(esito);
    EXPECT_TRUE(disabilitata);
    EXPECT_TRUE(fuocoTolto);
    EXPECT_EQ(letto, QStringLiteral("abc"));
    EXPECT_TRUE(Form.isEnabled());
    EXPECT_TRUE(Primo->hasFocus());
    // Through the interface the business modules use, the answer is the save's.
    EXPECT_FALSE(Safe_SalvaDocumento(&Form, [] { return false; }));
    EXPECT_TRUE(Form.isEnabled());
}

TEST_F(Modulo, UnErroreDelSalvataggioLasciaLaFormAbilitata)
{
    EXPECT_THROW(M->Safe_SalvaDocumento(&Form, []() -> bool { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_TRUE(Form.isEnabled());
    // Without a form the save runs alone; without a save there is nothing saved.
    EXPECT_TRUE(M->Safe_SalvaDocumento(nullptr, [] { return true; }));
    EXPECT_FALSE(M->Safe_SalvaDocumento(&Form, nullptr));
}
