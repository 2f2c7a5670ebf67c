// The withholding row of a demo invoice of Delta Consulenze, the customer withholding 20 % on half
// of its invoices' taxable amount: generated straight into the company's rows after a login.

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "documents/services/dmis_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "ui/forms/registri_classi.h"

#include <QSettings>
#include <cmath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

// Runs one demo invoice through the withholding service and reads the generated row back with SQL.
// After the login, the service is asked which customers are subject today. Direct updates then
// prepare the invoice, and the service gets the head and the rows as open tables on the same
// connection. Expected amounts come from the invoice's own rows, so they follow the demo's data.
// The inner block bounds the lifetimes: context and connections end there, and only afterwards is
// the current user reset.
TEST(DemoRitenuteDocumenti, RigoDellaRitenutaInUnaFatturaDelCliente)
{
    QTemporaryDir dir;
    // Has to come before the demo is prepared: Qt applies the path only to QSettings objects
    // constructed afterwards.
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
        std::unique_ptr<TDMISBas> servizi(CreaDataModule<TDMISBas>(nullptr));
        servizi->SetDatabase(&db);

        const TDateTime oggi = Date();
        // Both customers are asked with the same date, so the different answers come from the
        // account alone.
        EXPECT_TRUE(servizi->CheckContoRitDocs(QStringLiteral("CL"), QStringLiteral("00000003"), oggi));
        EXPECT_FALSE(servizi->CheckContoRitDocs(QStringLiteral("CL"), QStringLiteral("00000001"), oggi));
        const int tipoRigo = servizi->GetTipoRigoRitDocsConto(QStringLiteral("CL"), QStringLiteral("00000003"), oggi);
        EXPECT_EQ(tipoRigo, 38);

        // The invoice as the forms hold it, dated today so that the rate applies; its rows' amounts
        // net of head discounts as the totals write them.
        const int fattura = db.ValoreSQL(QStringLiteral("SELECT MIN(KFattCliT) FROM FattureCliTeste WHERE IdClienteTp = 'CL' "
                                                        "AND IdCliente = '00000003'"))
                                .toInt();
        // MIN over no rows is NULL, which toInt reads as 0: a demo without such an invoice stops
        // here.
        ASSERT_GT(fattura, 0);
        db.ExecuteDirect(QStringLiteral("UPDATE FattureCliTeste SET DataDocumento = '%1 00:00:00' WHERE KFattCliT = %2")
                             .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), oggi))
                             .arg(fattura));
        db.ExecuteDirect(QStringLiteral("UPDATE FattureCliRighe SET ImportoNN = ImportoNetto WHERE KFattCliT = %1").arg(fattura));
        const double base = db.ValoreSQL(QStringLiteral("SELECT SUM(ImportoNN) FROM FattureCliRighe WHERE KFattCliT = %1 "
                                                        "AND TipoRigo IN (1, 3)")
                                             .arg(fattura))
                                .toDouble();
        ASSERT_GT(base, 0);
        // Read before the generation; afterwards the maximum would be the new row's own number.
        const int ultimo = db.ValoreSQL(QStringLiteral("SELECT MAX(NumOrdine) FROM FattureCliRighe WHERE KFattCliT = %1").arg(fattura))
                               .toInt();

        TXTable testa, righe;
        testa.SetDatabase(&db);
        testa.SetTableName(QStringLiteral("FattureCliTeste"));
        testa.SetFilter(QStringLiteral("KFattCliT = %1").arg(fattura));
        testa.SetFiltered(true);
        testa.Open();
        ASSERT_EQ(testa.RecordCount(), 1);
        righe.SetDatabase(&db);
        righe.SetTableName(QStringLiteral("FattureCliRighe"));
        righe.Open();
        // The key runs over the rows of all invoices, hence a maximum without a filter. The
        // callback below returns this same number at each call, so it suits the insertion of a
        // single row.
        const int contatore = db.ValoreSQL(QStringLiteral("SELECT MAX(KFattCliR) FROM FattureCliRighe")).toInt() + 1;
        EXPECT_TRUE(servizi->RitDocsGestione(true, 1, tipoRigo, &testa, &righe, &righe, nullptr, nullptr,
                                             [&](TDataSet *ds) {
                                                 ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(contatore);
                                             }));
        EXPECT_TRUE(ui.MessaggiPersonalizzati.empty());
        const QString rigo = QStringLiteral(" FROM FattureCliRighe WHERE KFattCliT = %1 AND TipoRigo = 38").arg(fattura);
        // The new row goes 1024 after the last one: with the last at 3072 it would be at 4096.
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT NumOrdine") + rigo).toInt(), ultimo + 1024);
        // The withholding times the company's discount sign (the demo's is 1: discounts entered negative).
        EXPECT_EQ(ApplConfig.SegnoSconto, 1);
        // 20 % of 50 % is 10 % of the base, rounded to cents: 1234.56 * 10 = 12345.6, rounded to
        // 12346, gives 123.46.
        EXPECT_NEAR(db.ValoreSQL(QStringLiteral("SELECT Prezzo") + rigo).toDouble(),
                    std::round(base * 10) / 100 * ApplConfig.SegnoSconto, 1e-9);
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT Descrizione") + rigo).toString(),
                  QStringLiteral("Ritenuta d'acconto del 20% su 50% dell'imponibile."));
        // In SQL a NULL on either side makes the whole concatenation NULL, so one comparison
        // proves both codes filled.
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT IdIva || '/' || IdConto") + rigo).toString(), QStringLiteral("E15/02050001"));
        // Released by hand while the tables are alive; at the block's end it would outlive testa
        // and righe, declared after it.
        servizi.reset();
    }
    UtenteCorrente() = TUtenteCorrente();
}
