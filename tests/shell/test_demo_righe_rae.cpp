// The eco-tax on a copy of the logged-in demo, as the demo's documents step runs it: every document
// with the warm LED strip gets its two tax rows and their links generated straight into the company
// tables, the fulfilment state reaches them, and the clean-up finds no orphan.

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
#include "shell/demo_righe_rae.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

// Builds a demo environment in a temporary folder, logs in as the demo user and checks with SQL
// the tax rows that building it has left in four kinds of document. Counts and amounts come first,
// then the position, keys and links of the rows in each table. Last, the documents module is
// called to clean up references and to pass a flag from a product row to its tax rows. The company
// context must be initialised before the configuration is read, and the global user is reset at
// the end.
TEST(DemoRigheRAE, DocumentiConStrisciaLedGeneranoLeLoroTasse)
{
    QTemporaryDir dir;
    // Redirected before the demo is prepared, so that user-scope settings in native format land in
    // the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    {
        // Declared first in the block, hence destroyed last, after the context and the
        // connections.
        StatoDittaSalvato statoDitta;
        UiScriptata ui;
        auto c = ApriConnessioniDemo(a);
        ImpostaUtenteDemo(a, *c->Azienda);
        std::unique_ptr<TDMIBase> m = CreaContestoDitta();
        ASSERT_TRUE(InizializzaContestoDitta(*m, false));
        TXDatabase &db = *c->Azienda;
        ASSERT_TRUE(ConfigDitta->BBAS08().FlGesRae());
        // The queries below have 40 written into them as the tax row type, so another configured
        // value would make their counts meaningless.
        ASSERT_EQ(ConfigDitta->BBAS08().TipoRigoRAE(), 40);
        std::unique_ptr<TDMISBas> modulo(CreaDataModule<TDMISBas>(nullptr));
        modulo->SetDatabase(&db);

        const auto intero = [&](const QString &sql) { return db.ValoreSQL(sql).toInt(); };
        const int prodotti = intero(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM BolleCliRighe WHERE IdProdotto = 'LED-STR5') + "
                           "(SELECT COUNT(*) FROM FattureCliRighe WHERE IdProdotto = 'LED-STR5') + "
                           "(SELECT COUNT(*) FROM OrdiniCliRighe WHERE IdProdotto = 'LED-STR5') + "
                           "(SELECT COUNT(*) FROM OfferteCliRighe WHERE IdProdotto = 'LED-STR5')"));
        // With no strip sold, the comparison with 2 * prodotti would be 0 against 0 and prove
        // nothing.
        ASSERT_GT(prodotti, 0);
        // The demo's creation ran the pass; what follows checks what it left.
        EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
        EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM RAEDatiDoc")), 2 * prodotti);
        const int testa = intero(
            QStringLiteral("SELECT MIN(KFattCliT) FROM FattureCliRighe WHERE IdProdotto = 'LED-STR5'"));
        // Summed because one invoice may carry the strip on several rows; the tax rows are summed
        // the same way.
        const double quantita =
            db.ValoreSQL(QStringLiteral("SELECT SUM(Quantita) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                        "IdProdotto = 'LED-STR5'")
                             .arg(testa))
                .toDouble();
        EXPECT_NEAR(
            db.ValoreSQL(QStringLiteral("SELECT SUM(Quantita) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                        "DsCodProdotto = 'RAEE-R4' AND TipoRigo = 40")
                             .arg(testa))
                .toDouble(),
            quantita, 1e-9);
        // The amount expected is 0.4 for each strip: 10 strips give 10 * 2 * 0.2 = 4.
        EXPECT_NEAR(db.ValoreSQL(QStringLiteral(
                                     "SELECT SUM(ImportoLordo) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                     "DsCodProdotto = 'RAEE-R5'")
                                     .arg(testa))
                        .toDouble(),
                    quantita * 2 * 0.2, 1e-9);
        // Every tax row after its product within 1024, on its own number, with its own key.
        struct Tipo {
            // The number is the document type stored in FlTipoDocumento and passed to the module;
            // the strings are the rows table, its header key and its row key.
            int tipo;
            const char *righe, *testa, *rigo;
        };
        for (const Tipo &t : {Tipo{0, "BolleCliRighe", "KBolleCliT", "KBolleCliR"},
                              Tipo{1, "FattureCliRighe", "KFattCliT", "KFattCliR"},
                              Tipo{2, "OrdiniCliRighe", "KOrdiniCliT", "KOrdiniCliR"},
                              Tipo{4, "OfferteCliRighe", "KOfferteCliT", "KOfferteCliR"}}) {
            const QString r = QLatin1String(t.righe), h = QLatin1String(t.testa), k = QLatin1String(t.rigo);
            // Counts offending links, P being the product row and T its tax row. With the product
            // at NumOrdine 2048, the tax row must lie from 2049 to 3072, and both rows and the
            // link must share one header. The three-string arg fills %1 to %3 in one pass, leaving
            // %4 for the type.
            EXPECT_EQ(intero(QStringLiteral(
                                 "SELECT COUNT(*) FROM RAEDatiDoc D JOIN %1 P ON P.%3 = D.KRigoDoc JOIN %1 T "
                                 "ON T.%3 = "
                                 "D.KRigoRAE WHERE D.FlTipoDocumento = %4 AND (T.NumOrdine <= P.NumOrdine OR "
                                 "T.NumOrdine > P.NumOrdine + 1024 OR T.%2 <> P.%2 OR D.KTestaDoc <> P.%2)")
                                 .arg(r, h, k)
                                 .arg(t.tipo)),
                      0)
                << t.righe;
            EXPECT_EQ(intero(QStringLiteral(
                                 "SELECT COUNT(*) FROM (SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1)")
                                 .arg(k, r)),
                      0)
                << t.righe;
            // The join above starts from the links, so it cannot see a tax row that has none;
            // comparing the two totals does.
            EXPECT_EQ(
                intero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TipoRigo = 40").arg(r)),
                intero(
                    QStringLiteral("SELECT COUNT(*) FROM RAEDatiDoc WHERE FlTipoDocumento = %1").arg(t.tipo)))
                << t.righe;
            EXPECT_EQ(modulo->RAEPulisciRifDoc(t.tipo), 0);
        }
        const int prodotto =
            db.ValoreSQL(QStringLiteral("SELECT MIN(KFattCliR) FROM FattureCliRighe WHERE KFattCliT = %1 AND "
                                        "IdProdotto = 'LED-STR5'")
                             .arg(testa))
                .toInt();
        // Type 1 is the invoices table here, and the result of 2 matches the two tax rows of the
        // single product row passed.
        EXPECT_EQ(modulo->RAEAggiornaRigheTasse(1, prodotto, QStringLiteral("FlSospFattura"), 1, 0, 0, 0, 0),
                  2);
        EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
        // The module holds a pointer to the database, so it is released while the connection is
        // still open, and the context after it.
        modulo.reset();
        m.reset();
    }
    UtenteCorrente() = TUtenteCorrente();
}
