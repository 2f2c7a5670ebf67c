// The documents of the demo's customer 00000001 through the totals engine after a login, with the
// row types configured for every document type: each document computed, the engine's amounts where
// the hand-written ones were off, and a second pass posting nothing.

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "documents/totals/totali_documenti.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

TEST(DemoTotaliMotore, DocumentiDelClienteCalcolatiESecondoPassaggioSenzaScritture)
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
        // The demo configures its row types for the invoices only.
        for (int t : {0, 2, 4})
            db.ExecuteDirect(QStringLiteral("INSERT OR IGNORE INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, "
                                            "FlClasseRigo, FlProdotto, FlQuantita) SELECT %1, '', TipoRigo, CASE TipoRigo "
                                            "WHEN 2 THEN 2 WHEN 4 THEN 1 WHEN 6 THEN 1 ELSE 0 END, 1, 1 FROM TipiRigo")
                                 .arg(t));
        db.ExecuteDirect(QStringLiteral("CREATE TEMP TABLE ScrittureDemoTotali (Tabella VARCHAR(20), Progressivo INTEGER)"));
        for (const char *t : {"BolleCliTot", "FattureCliTot", "OrdiniCliTot", "OfferteCliTot"})
            for (const char *azione : {"INSERT", "UPDATE", "DELETE"})
                db.ExecuteDirect(QStringLiteral("CREATE TEMP TRIGGER DemoTotali%1%2 AFTER %2 ON main.%1 BEGIN "
                                                "INSERT INTO ScrittureDemoTotali VALUES ('%1', %3.Progressivo); END")
                                     .arg(QLatin1String(t), QLatin1String(azione),
                                          QLatin1String(azione[0] == 'D' ? "OLD" : "NEW")));
        const QString cliente = QStringLiteral("IdClienteTp = 'CL' AND IdCliente = '00000001'");
        auto passaggio = [&] {
            int calcolati = 0;
            for (int tipo : {0, 1, 2, 4}) {
                const TEsitoTotaliDocumenti e = CalcolaTotaliDocumenti(db, tipo, cliente);
                EXPECT_EQ(e.Rifiutati, 0) << tipo;
                calcolati += e.Calcolati;
            }
            // Then what remains of the documents partly fulfilled, in the records from 101.
            struct Evasi {
                int tipo;
                const char *testa, *righe, *chiave, *evaso;
            };
            for (const Evasi &v : {Evasi{0, "BolleCliTeste", "BolleCliRighe", "KBolleCliT", "FlGenFattura = 1"},
                                   Evasi{2, "OrdiniCliTeste", "OrdiniCliRighe", "KOrdiniCliT", "FlStato <> 0"},
                                   Evasi{4, "OfferteCliTeste", "OfferteCliRighe", "KOfferteCliT", "FlStato <> 0"}}) {
                const TEsitoTotaliDocumenti e = CalcolaTotaliDocumenti(
                    db, v.tipo,
                    cliente + QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 R WHERE R.%2 = %3.%2 AND R.%4)")
                                  .arg(QLatin1String(v.righe), QLatin1String(v.chiave), QLatin1String(v.testa),
                                       QLatin1String(v.evaso)),
                    true);
                EXPECT_EQ(e.Rifiutati, 0) << v.tipo;
            }
            return calcolati;
        };
        const int documenti = passaggio();
        EXPECT_GT(documenti, 10);
        EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ScrittureDemoTotali")).toInt(), 0);
        // The dollar invoice's rows of 141.59 and 171.86 at 22 %: 382.41, where 382.42 was written.
        EXPECT_NEAR(db.ValoreSQL(QStringLiteral("SELECT Importo1 FROM FattureCliTot WHERE KFattCliT = 900002 AND "
                                                "TipoRecord = 'TDC' AND Progressivo = 1"))
                        .toDouble(),
                    382.41, 1e-9);
        // What remains of the order half shipped: 2 of 4 at 96.40, VAT included.
        EXPECT_NEAR(db.ValoreSQL(QStringLiteral("SELECT Importo1 FROM OrdiniCliTot WHERE KOrdiniCliT = 900002 AND "
                                                "TipoRecord = 'TDC' AND Progressivo = 101"))
                        .toDouble(),
                    235.22, 1e-9);

        // Again: the document records stay as they are; only what remains of the documents partly
        // fulfilled is written over by the plain pass and back by the second one.
        const char *tabelle[] = {"BolleCliTot", "FattureCliTot", "OrdiniCliTot", "OfferteCliTot"};
        for (const char *t : tabelle)
            db.ExecuteDirect(QStringLiteral("CREATE TEMP TABLE Prima%1 AS SELECT * FROM main.%1").arg(QLatin1String(t)));
        db.ExecuteDirect(QStringLiteral("DELETE FROM ScrittureDemoTotali"));
        EXPECT_EQ(passaggio(), documenti);
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ScrittureDemoTotali WHERE Progressivo < 101")).toInt(),
                  0);
        for (const char *t : tabelle)
            EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT * FROM Prima%1 EXCEPT SELECT * FROM main.%1)) + "
                                                  "(SELECT COUNT(*) FROM (SELECT * FROM main.%1 EXCEPT SELECT * FROM Prima%1))")
                                       .arg(QLatin1String(t)))
                          .toInt(),
                      0)
                << t;
        m.reset();
    }
    UtenteCorrente() = TUtenteCorrente();
}
