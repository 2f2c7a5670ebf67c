// The demo's point of sale after a login: its vouchers answer as their kinds say, a sale earns the
// loyalty campaign's points, the till's last receipt and closing numbers are the demo's, and every
// sale has the totals the engine stored.

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "erp/retail/dmis_ved.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stampa_qt.h"
#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
std::unique_ptr<TXCustomClientDataSet> TestaVenditaDemo(TXDatabase &db, int chiave)
{
    auto t = std::make_unique<TXCustomClientDataSet>();
    t->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    for (const char *c : {"Abbuono", "ScontoPagamento", "IncBonusP", "IncBonusV", "_PuntiXUnEuro", "_TotTesseraP",
                          "_TotTesseraV"})
        t->FieldDefs.Add(QLatin1String(c), ftFloat);
    for (const char *c : {"_IdTessera", "IdCliente", "IdDivisa"})
        t->FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    t->FieldDefs.Add(QStringLiteral("_TipoTessera"), ftInteger);
    t->FieldDefs.Add(QStringLiteral("_FlUsaValore"), ftInteger);
    t->CreateDataSet();
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT DataDocumento, IdCliente, IdDivisa FROM VenditeDettT WHERE KVenditaDettT = %1")
                                .arg(chiave));
    if (!q.next())
        return nullptr;
    t->Append();
    t->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDaQDateTime(q.value(0).toDateTime()));
    t->FieldByName(QStringLiteral("IdCliente"))->SetAsString(q.value(1).toString());
    t->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(q.value(2).toString());
    for (const char *c : {"Abbuono", "ScontoPagamento", "IncBonusP", "IncBonusV"})
        t->FieldByName(QLatin1String(c))->SetAsFloat(0);
    return t;
}
}  // namespace

TEST(DemoVenditeDettaglio, VoucherTessereScontriniETotali)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(a);
    ImpostaUtenteDemo(a, *c->Azienda);
    // The demo's login gives the company the open items and the commissions; the tests' login lists its
    // modules by hand.
    UtenteCorrente().Moduli.Add(QStringLiteral("BPCF"));
    UtenteCorrente().Moduli.Add(QStringLiteral("BPRA"));
    std::unique_ptr<TDMIBase> m = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*m, false));
    TXDatabase &db = *c->Azienda;
    std::unique_ptr<TDMISVed> ved(CreaDataModule<TDMISVed>(nullptr));
    ved->SetDatabase(&db);
    EXPECT_TRUE(ved->GeneraPartite());
    EXPECT_TRUE(ved->GeneraProvvigioni());

    // The vouchers: the bearer's and the customer's, the gift card by its own code, the one used up and
    // the expired one, on a sale of today of 60 euro to customer 00000001.
    {
        auto testa = TestaVenditaDemo(db, 980001);
        ASSERT_NE(testa, nullptr);
        testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDaQDate(QDate::currentDate()));
        testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000001"));
        struct Caso {
            const char *codice;
            int atteso;
        };
        for (const Caso &k : {Caso{"VC0000011", 1}, Caso{"VC0000022", 2}, Caso{"2900000000017", 3},
                              Caso{"VC0000044", VoucherChiuso}, Caso{"VC0000055", 0}}) {
            TTestVoucherParam p;
            p.Barcode = QLatin1String(k.codice);
            p.dsTesta = testa.get();
            p.NumDec = 2;
            p.TotVendita = 60;
            QString errore;
            EXPECT_EQ(ved->TestVoucherValido(p, errore), k.atteso) << k.codice << " " << errore.toStdString();
        }
        // The customer's voucher is nobody else's, and not below its minimum sale.
        testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000002"));
        TTestVoucherParam p;
        p.Barcode = QStringLiteral("VC0000022");
        p.dsTesta = testa.get();
        p.NumDec = 2;
        p.TotVendita = 60;
        QString errore;
        EXPECT_EQ(ved->TestVoucherValido(p, errore), 0);
        EXPECT_EQ(errore, QStringLiteral("Voucher non valido"));
        testa->Cancel();
    }

    // A sale of one LED panel alone (42 euro) earns the panel's 20 points and 4 for the total (5 points
    // every 50 euro, proportionally), doubled on a Saturday.
    {
        const int vendita = db.ValoreSQL(QStringLiteral("SELECT MIN(KVenditaDettT) FROM VenditeDettR WHERE IdProdotto = 'PRD007' "
                                                        "AND Quantita = 1 AND KVenditaDettT IN (SELECT KVenditaDettT FROM "
                                                        "VenditeDettR GROUP BY KVenditaDettT HAVING COUNT(*) = 1)"))
                                  .toInt();
        ASSERT_GT(vendita, 0);
        auto testa = TestaVenditaDemo(db, vendita);
        testa->FieldByName(QStringLiteral("_IdTessera"))->SetAsString(QStringLiteral("FEDELTA"));
        testa->FieldByName(QStringLiteral("_TipoTessera"))->SetAsInteger(0);
        TXCustomClientDataSet righe;
        righe.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
        righe.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        righe.CreateDataSet();
        righe.Append();
        righe.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("PRD007"));
        righe.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(1);
        righe.Post();
        const double totale = db.ValoreSQL(QStringLiteral("SELECT Importo1 FROM VenditeDettTot WHERE KVenditaDettT = %1 AND "
                                                          "TipoRecord = 'TDC' AND Progressivo = 1")
                                               .arg(vendita))
                                  .toDouble();
        EXPECT_DOUBLE_EQ(totale, 42);
        ved->CalcoliTessera(testa.get(), &righe, totale, nullptr, nullptr, false);
        const bool sabato = QDateDaData(testa->FieldByName(QStringLiteral("DataDocumento"))->AsDateTime()).dayOfWeek() == 6;
        EXPECT_DOUBLE_EQ(testa->FieldByName(QStringLiteral("IncBonusP"))->AsFloat(), sabato ? 48 : 24);
        testa->Cancel();
    }

    // Every till and day: the last receipt and the closing of the day are the demo's.
    {
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT IdCassa, DataDocumento, MAX(NumeroScontrino), MAX(NumeroChiusura) FROM "
                                               "VenditeDettT GROUP BY IdCassa, DataDocumento"));
        int giorni = 0;
        while (q.next()) {
            const TDateTime giorno = DataDaQDateTime(q.value(1).toDateTime());
            EXPECT_EQ(ved->LeggiUltimoNumScontrino(giorno, q.value(0).toInt()), q.value(2).toInt());
            EXPECT_EQ(ved->LeggiUltimoNumChiusura(giorno, q.value(0).toInt()), q.value(3).toInt());
            ++giorni;
        }
        EXPECT_GT(giorni, 150);
    }

    // Every sale has its total, its VAT and its instalment; a sale with the operator's agent its commission.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM VenditeDettT T WHERE NOT EXISTS (SELECT 1 FROM VenditeDettTot X "
                                          "WHERE X.KVenditaDettT = T.KVenditaDettT AND X.TipoRecord = 'TDC')"))
                  .toInt(),
              0);
    EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM VenditeDettTot WHERE TipoRecord = 'PRV'")).toInt(), 0);

    // What the posting reads: rows with their revenue account and area totalled on that account, a
    // shop assistant's sales with instalments and commissions, collection lines with their sale's
    // kind (meal vouchers among them) and mixed sales whose cash and card make their total.
    EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM VenditeDettR WHERE IdConto = '04010001' AND IdContoCCR <> ''"))
                  .toInt(),
              0);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(DISTINCT R.KVenditaDettT) FROM VenditeDettR R WHERE R.IdConto = "
                                          "'04010001' AND NOT EXISTS (SELECT 1 FROM VenditeDettTot X WHERE X.KVenditaDettT = "
                                          "R.KVenditaDettT AND X.TipoRecord = 'PNC' AND X.Codice = '04010001')"))
                  .toInt(),
              0);
    EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM VenditeDettT T WHERE T.IdAgenteAddetto <> '' AND EXISTS "
                                          "(SELECT 1 FROM VenditeDettTot X WHERE X.KVenditaDettT = T.KVenditaDettT AND "
                                          "X.TipoRecord = 'SCD') AND EXISTS (SELECT 1 FROM VenditeDettTot X WHERE "
                                          "X.KVenditaDettT = T.KVenditaDettT AND X.TipoRecord = 'PRV')"))
                  .toInt(),
              0);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM VenditeDettInc I INNER JOIN VenditeDettT T ON "
                                          "T.KVenditaDettT = I.KVenditaDettT WHERE I.FlTipoIncasso <> T.FlTipoIncasso"))
                  .toInt(),
              0);
    EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM VenditeDettInc I INNER JOIN VDTipiIncasso K ON "
                                          "K.IdTipoIncasso = I.IdTipoIncasso WHERE K.FlBuonoPasto = 1 AND I.IdContoTIK <> ''"))
                  .toInt(),
              0);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM (SELECT I.KVenditaDettT, ROUND(SUM(I.IncassoContN + "
                                          "I.IncassoPOSN) - (SELECT SUM(X.Importo1) FROM VenditeDettTot X WHERE "
                                          "X.KVenditaDettT = I.KVenditaDettT AND X.TipoRecord = 'TDC'), 2) AS Resto FROM "
                                          "VenditeDettInc I WHERE I.IdTipoIncasso IN ('CON', 'BAN') GROUP BY I.KVenditaDettT) "
                                          "WHERE Resto <> 0"))
                  .toInt(),
              0);
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
    ved.reset();
}
