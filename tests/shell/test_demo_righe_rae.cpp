// The eco-tax on a copy of the logged-in demo: an invoice with the uninterruptible power supply gets
// its two tax rows and their links generated straight into the company tables, the fulfilment
// state reaches them, and the clean-up finds no orphan.

#include "context/config/config_bbas08.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "documents/services/dmis_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

TEST(DemoRigheRAE, FatturaConGruppoDiContinuitaGeneraLeSueTasse)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    {
        StatoDittaSalvato statoDitta;
        UiScriptata ui;
        auto c = ApriConnessioniDemo(a);
        ImpostaUtenteDemo(a, *c->Azienda);
        std::unique_ptr<TDMIBase> m = CreaContestoDitta();
        ASSERT_TRUE(InizializzaContestoDitta(*m, false));
        TXDatabase &db = *c->Azienda;
        ASSERT_TRUE(ConfigDitta->BBAS08().FlGesRae());
        ASSERT_EQ(ConfigDitta->BBAS08().TipoRigoRAE(), 40);
        std::unique_ptr<TDMISBas> modulo(CreaDataModule<TDMISBas>(nullptr));
        modulo->SetDatabase(&db);

        // The first invoice with the product; its rows get keys of their own (975000 on).
        const int testa = db.ValoreSQL(QStringLiteral("SELECT MIN(KFattCliT) FROM FattureCliRighe WHERE IdProdotto = "
                                                      "'UPS-1000'"))
                              .toInt();
        ASSERT_GT(testa, 0);
        db.ExecuteDirect(QStringLiteral("UPDATE FattureCliRighe SET KFattCliR = 975000 + NumOrdine WHERE KFattCliT = %1").arg(testa));
        const double quantita = db.ValoreSQL(QStringLiteral("SELECT SUM(Quantita) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                                            "IdProdotto = 'UPS-1000'")
                                                 .arg(testa))
                                    .toDouble();
        const int prodotti = db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                                         "IdProdotto = 'UPS-1000'")
                                              .arg(testa))
                                 .toInt();

        TXQuery t;
        t.SetDatabase(&db);
        t.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste WHERE KFattCliT = %1").arg(testa));
        t.Open();
        TXQuery righe;
        righe.SetDatabase(&db);
        righe.SetSQL(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = %1 ORDER BY NumOrdine").arg(testa));
        righe.Open();
        const auto tabella = [&](const char *nome, const char *chiave) {
            auto ct = std::make_unique<TXClientTable>();
            ct->SetDBConnection(&db);
            ct->SetXTableName(QLatin1String(nome));
            ct->SetIndexFieldNames(QLatin1String(chiave));
            ct->SetXWhereVuoto(QStringLiteral("1 = 0"));
            ct->Open();
            return ct;
        };
        auto app = tabella("FattureCliRighe", "KFattCliT;NumOrdine");
        auto link = tabella("RAEDatiDoc", "FlTipoDocumento;KRigoRAE");
        int nuovo = 975500;
        ASSERT_TRUE(modulo->RAEGestioneTasse(true, 1, &t, &righe, link.get(), app.get(), {}, {}, {}, [&](TDataSet *ds) {
            ds->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(testa);
            ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(++nuovo);
        })) << ui.MessaggiPersonalizzati.size();

        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM RAEDatiDoc WHERE FlTipoDocumento = 1 AND KTestaDoc = %1").arg(testa))
                      .toInt(),
                  2 * prodotti);
        EXPECT_NEAR(db.ValoreSQL(QStringLiteral("SELECT SUM(Quantita) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                                "DsCodProdotto = 'RAEE-R4' AND TipoRigo = 40")
                                     .arg(testa))
                        .toDouble(),
                    quantita, 1e-9);
        EXPECT_NEAR(db.ValoreSQL(QStringLiteral("SELECT SUM(ImportoLordo) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                                "DsCodProdotto = 'RAEE-PA'")
                                     .arg(testa))
                        .toDouble(),
                    quantita * 2 * 0.35, 1e-9);
        // Every tax row right after its product within 1024, none on a number taken twice.
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM (SELECT NumOrdine FROM FattureCliRighe WHERE KFattCliT = %1 "
                                              "GROUP BY NumOrdine HAVING COUNT(*) > 1)")
                                   .arg(testa))
                      .toInt(),
                  0);
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM RAEDatiDoc D JOIN FattureCliRighe P ON P.KFattCliR = D.KRigoDoc "
                                              "JOIN FattureCliRighe T ON T.KFattCliR = D.KRigoRAE WHERE D.KTestaDoc = %1 AND "
                                              "(T.NumOrdine <= P.NumOrdine OR T.NumOrdine > P.NumOrdine + 1024)")
                                   .arg(testa))
                      .toInt(),
                  0);

        const int prodotto = db.ValoreSQL(QStringLiteral("SELECT MIN(KFattCliR) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                                         "IdProdotto = 'UPS-1000'")
                                              .arg(testa))
                                 .toInt();
        EXPECT_EQ(modulo->RAEAggiornaRigheTasse(1, prodotto, QStringLiteral("FlSospFattura"), 1, 0, 0, 0, 0), 2);
        EXPECT_EQ(modulo->RAEPulisciRifDoc(1), 0);
        EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
        modulo.reset();
        m.reset();
    }
    UtenteCorrente() = TUtenteCorrente();
}
