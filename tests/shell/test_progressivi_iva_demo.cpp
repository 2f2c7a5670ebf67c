// The plafond and the monthly VAT totals on the demo company through the general-ledger module and
// the company's settings: the activity's yearly plafond, a settlement's plafond left, the VAT
// credit set aside off by the setting.

#include "accounting/generale/dmib_cge.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

class ProgressiviIvaDemo : public ProvaSuDemo<ProgressiviIvaDemo>
{
protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo = std::make_unique<TDMIBCge>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
    }
    void TearDown() override
    {
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBCge> Modulo;
};

TEST_F(ProgressiviIvaDemo, PlafondDellaDitta)
{
    const int anno = QDate::currentDate().year();
    int tipo = -1;
    // January: nothing settled yet, the activity's plafond of the year.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPlafondDisponibile(anno, 1, tipo, QStringLiteral("464300"), true), 150000);
    EXPECT_EQ(tipo, 0);
    // Last May, monthly: April's settlement left 134,000.00.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPlafondDisponibile(anno - 1, 5, tipo, QString(), true), 150000 - 4 * 4000);
    TDateTime data = 0;
    EXPECT_TRUE(Modulo->CalcolaPlafondParametri(anno, 1, tipo, data));
    EXPECT_EQ(data, EncodeDate(2020, 1, 1));
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCreditoIvaEstromesso(anno - 1, 1, 12), 0);
    EXPECT_GE(Modulo->CalcolaVolumeAffari(anno - 1, 1, anno, 12), 0);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

} // namespace
