// The purchasing staff's approval on a copy of the demo company: the operator's order over their
// limit is suspended again when saved and stops counting as ordered, the one under it stays free,
// and the administrator's saving of the operator's orders suspends nothing.
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "erp/purchasing/dmis_orf.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

TEST(DemoApprovazioneOrdini, OrdineOltreLaSogliaSospeso)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(demo);
    ImpostaUtenteDemo(demo, *c->Azienda);
    std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*contesto, false));
    TXDatabase &db = *c->Azienda;
    std::unique_ptr<TDMISOrf> modulo(CreaDataModule<TDMISOrf>(nullptr));
    modulo->SetDatabase(&db);
    const auto stato = [&](int k) {
        return db.ValoreSQL(QStringLiteral("SELECT FlSospeso || '/' || (SELECT SUM(R.FlOrdinato) FROM OrdiniForRighe R "
                                           "WHERE R.KOrdiniForT = T.KOrdiniForT) FROM OrdiniForTeste T "
                                           "WHERE KOrdiniForT = %1")
                                .arg(k))
            .toString();
    };
    const auto salva = [&](int k) {
        TXClientTable *t = modulo->Datasets().TabellaClient(QStringLiteral("tOrdiniForTeste"));
        ASSERT_TRUE(t->Locate(QStringLiteral("KOrdiniForT"), k, {}));
        modulo->AggiornaSospensioneSalvataggio(t);
    };
    EXPECT_EQ(stato(991001), QStringLiteral("1/0"));
    db.ExecuteDirect(QStringLiteral("UPDATE OrdiniForTeste SET FlSospeso = 0 WHERE KOrdiniForT = 991001"));
    db.ExecuteDirect(QStringLiteral("UPDATE OrdiniForRighe SET FlOrdinato = 1 WHERE KOrdiniForT = 991001"));

    // The administrator approves whatever their operator orders.
    UtenteCorrente().Codice = 1;
    salva(991001);
    EXPECT_EQ(stato(991001), QStringLiteral("0/1"));

    UtenteCorrente().Codice = 2;
    salva(991001);
    salva(991002);
    EXPECT_EQ(stato(991001), QStringLiteral("1/0"));
    EXPECT_EQ(stato(991002), QStringLiteral("0/1"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT IdOpeApprovazione FROM OrdiniForTeste WHERE KOrdiniForT = 991001"))
                  .toInt(),
              0);
}
