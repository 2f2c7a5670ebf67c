// The demo's totals as the totals engine stored them when the demo was made: made without a
// message, a second calculation of every document posting nothing, the records agreeing with each
// other, and the engine's amounts where the hand-written ones were off.

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/demo_documenti.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{

const std::pair<const char *, const char *> TabelleTotaliDemo[] = {
    {"BolleCliTot", "KBolleCliT"},     {"FattureCliTot", "KFattCliT"},   {"OrdiniCliTot", "KOrdiniCliT"},
    {"OfferteCliTot", "KOfferteCliT"}, {"BolleForTot", "KBolleForT"},    {"FattureForTot", "KFattForT"},
    {"OrdiniForTot", "KOrdiniForT"},   {"OfferteForTot", "KOfferteForT"}, {"FattureAutTot", "KFattAutT"}};

double ValoreDemoTotali(TXDatabase &db, const QString &sql) { return db.ValoreSQL(sql).toDouble(); }

} // namespace

TEST(DemoTotaliMotore, TotaliDelMotoreSenzaMessaggiESecondoCalcoloSenzaScritture)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const QString dittaPrima = UtenteCorrente().DatiDitta.Id;
    TDMIBase *const contestoPrima = DMIBase;
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    // Made here or copied from one made the same way: either way nothing was left to tell the user.
    EXPECT_TRUE(MessaggiDocumentiDemo().isEmpty()) << MessaggiDocumentiDemo().join(QLatin1Char('\n')).toStdString();
    // The demo's making gave the process back its user and context.
    EXPECT_EQ(UtenteCorrente().DatiDitta.Id, dittaPrima);
    EXPECT_EQ(DMIBase, contestoPrima);
    {
        StatoDittaSalvato statoDitta;
        UiScriptata ui;
        auto c = ApriConnessioniDemo(a);
        ImpostaUtenteDemo(a, *c->Azienda);
        // The modules of the demo's session, whose settings the calculation reads.
        ImpostaModuliDemo(a);
        std::unique_ptr<TDMIBase> m = CreaContestoDitta();
        ASSERT_TRUE(InizializzaContestoDitta(*m, false));
        TXDatabase &db = *c->Azienda;

        // Every document of the suite's scripts has its totals.
        for (const auto &[testa, totali, chiave] :
             {std::tuple{"FattureCliTeste", "FattureCliTot", "KFattCliT"},
              std::tuple{"BolleCliTeste", "BolleCliTot", "KBolleCliT"},
              std::tuple{"OrdiniCliTeste", "OrdiniCliTot", "KOrdiniCliT"},
              std::tuple{"OfferteForTeste", "OfferteForTot", "KOfferteForT"},
              std::tuple{"FattureAutTeste", "FattureAutTot", "KFattAutT"},
              std::tuple{"FattureForTeste", "FattureForTot", "KFattForT"},
              std::tuple{"OrdiniForTeste", "OrdiniForTot", "KOrdiniForT"}})
            EXPECT_EQ(ValoreDemoTotali(db, QStringLiteral("SELECT COUNT(*) FROM %1 T WHERE NOT EXISTS (SELECT 1 FROM %2 R "
                                                          "WHERE R.%3 = T.%3 AND R.TipoRecord = 'TDC' AND R.Progressivo = 1)")
                                               .arg(QLatin1String(testa), QLatin1String(totali), QLatin1String(chiave))),
                      0)
                << testa;
        // The records agree: the document's total is its taxable amount and VAT, which the VAT
        // records split by code, and what is excluded from VAT (stamp duty, art. 15 expenses: the
        // VAT record of the company's art. 15 code); the customers' invoices' instalments add up to
        // their total.
        const QString art15 = QStringLiteral("(SELECT IFNULL(SUM(E.Importo1), 0) FROM FattureCliTot E WHERE E.KFattCliT = "
                                             "%1.KFattCliT AND E.TipoRecord = 'IVA' AND E.Codice = 'E15')");
        EXPECT_EQ(ValoreDemoTotali(db, QStringLiteral(
                                           "SELECT COUNT(*) FROM FattureCliTot D INNER JOIN FattureCliTot I ON I.KFattCliT = "
                                           "D.KFattCliT AND I.TipoRecord = 'TII' AND I.Progressivo = 1 WHERE D.TipoRecord = "
                                           "'TDC' AND D.Progressivo = 1 AND ABS(D.Importo1 - I.Importo1 - I.Importo2 - %1) > 0.001")
                                           .arg(art15.arg(QLatin1Char('D')))),
                  0);
        EXPECT_EQ(ValoreDemoTotali(db, QStringLiteral(
                                           "SELECT COUNT(*) FROM FattureCliTot I WHERE I.TipoRecord = 'TII' AND I.Progressivo = 1 "
                                           "AND ABS(I.Importo1 + %1 - (SELECT IFNULL(SUM(V.Importo1), 0) FROM FattureCliTot V WHERE "
                                           "V.KFattCliT = I.KFattCliT AND V.TipoRecord = 'IVA')) > 0.001")
                                           .arg(art15.arg(QLatin1Char('I')))),
                  0);
        EXPECT_EQ(ValoreDemoTotali(db, QStringLiteral(
                                           "SELECT COUNT(*) FROM FattureCliTot D WHERE D.TipoRecord = 'TDC' AND D.Progressivo = 1 "
                                           "AND EXISTS (SELECT 1 FROM FattureCliTot S WHERE S.KFattCliT = D.KFattCliT AND "
                                           "S.TipoRecord = 'SCD') AND ABS(D.Importo1 - (SELECT SUM(S.Importo1) FROM "
                                           "FattureCliTot S WHERE S.KFattCliT = D.KFattCliT AND S.TipoRecord = 'SCD')) > 0.001")),
                  0);
        EXPECT_GT(ValoreDemoTotali(db, QStringLiteral("SELECT COUNT(*) FROM FattureCliTot WHERE TipoRecord = 'SCD'")), 0);
        // The dollar invoice: rows of 141.59 and 172.06 at 22 %; its counter-value at the dollar's rate.
        EXPECT_NEAR(ValoreDemoTotali(db, QStringLiteral("SELECT Importo1 FROM FattureCliTot WHERE KFattCliT = 900002 AND "
                                                        "TipoRecord = 'TDC' AND Progressivo = 1")),
                    382.65, 1e-9);
        // What remains of the order half shipped: 2 of 4 at 96.40, VAT included; the order paid in
        // advance has its total as the advance.
        EXPECT_NEAR(ValoreDemoTotali(db, QStringLiteral("SELECT Importo1 FROM OrdiniCliTot WHERE KOrdiniCliT = 900002 AND "
                                                        "TipoRecord = 'TDC' AND Progressivo = 101")),
                    235.22, 1e-9);
        EXPECT_NEAR(ValoreDemoTotali(db, QStringLiteral("SELECT IncassatoNetto FROM AnticipiOrdini WHERE KOrdiniCliT = 900001")),
                    512.4, 1e-9);

        // The invoices that show the other cases, with the engine's amounts.
        const struct {
            int KDoc;
            const char *TipoRecord;
            int Progressivo;
            const char *Colonna;
            double Valore;
        } casi[] = {
            // 765.10 of goods 10 % and 3 % off (667.93), their eco-tax 8.10, transport 25.00 and
            // three receipts' collection 7.50, VAT 155.88; agent 005 at 3 % of the goods rows.
            {982001, "TDC", 1, "Importo1", 864.41}, {982001, "TII", 1, "Importo2", 155.88},
            {982001, "SPT", 1, "Importo1", 25},     {982001, "SPV", 1, "Importo1", 7.5},
            {982001, "PRV", 1, "Importo2", 22.95},  {982001, "TMN", 1, "Importo2", 676.03},
            // Prices including VAT: 109.80 at 22 % and 132.00 at 10 % split.
            {982002, "TDC", 1, "Importo1", 241.8},  {982002, "IVA", 1, "Importo1", 90},
            {982002, "IVA", 1, "Importo2", 19.8},   {982002, "IVA", 2, "Importo1", 120},
            {982002, "IVA", 2, "Importo2", 12},
            // Two gifts: the VAT of the one without recharge (9.90) borne by the company and posted
            // against its account, the other's (7.48) charged.
            {982003, "TDC", 1, "Importo1", 532.08}, {982003, "IVA", 2, "Importo2", 9.9},
            {982003, "TII", 1, "Importo3", 9.9},    {982003, "PNC", 2, "Importo1", -9.9},
            // Exempt 350.00 with its stamp duty of 2.00.
            {982004, "TDC", 1, "Importo1", 352},    {982004, "SPE", 1, "Importo1", 2},
            // The instalments as changed by hand.
            {982005, "SCD", 1, "Importo1", 300},    {982005, "SCD", 2, "Importo1", 405.16},
            // The project's invoice: its rows' values, 1,020.00, 410.00 and 160.00, are its amounts.
            {950001, "TII", 1, "Importo1", 1590},   {950001, "TDC", 1, "Importo1", 1939.8},
        };
        for (const auto &k : casi)
            EXPECT_NEAR(ValoreDemoTotali(db, QStringLiteral("SELECT %1 FROM FattureCliTot WHERE KFattCliT = %2 AND TipoRecord = "
                                                            "'%3' AND Progressivo = %4")
                                                 .arg(QLatin1String(k.Colonna))
                                                 .arg(k.KDoc)
                                                 .arg(QLatin1String(k.TipoRecord))
                                                 .arg(k.Progressivo)),
                        k.Valore, 1e-9)
                << k.KDoc << ' ' << k.TipoRecord << ' ' << k.Progressivo;
        EXPECT_EQ(ValoreDemoTotali(db, QStringLiteral("SELECT COUNT(*) FROM FattureCliTot WHERE KFattCliT = 982005 AND "
                                                      "TipoRecord = 'SCD'")),
                  2);
        // The documents of the scripts after the documents' step, computed once those are written:
        // the fee invoices of the withholdings and the contract works' invoice (1,000.00 at 22 %, as
        // its entry and open items), the purchase posting's cases (the instalment of the one with an
        // advance and an allowance holds both and its net, which the posting takes apart), the
        // self-invoices and the supplier order partly received.
        const struct {
            const char *Tabella, *Chiave;
            int KDoc;
            const char *TipoRecord;
            int Progressivo;
            const char *Colonna;
            double Valore;
        } successivi[] = {
            {"FattureForTot", "KFattForT", 960000, "TDC", 1, "Importo1", 1220},
            {"FattureForTot", "KFattForT", 960002, "TII", 1, "Importo2", 440},
            {"FattureForTot", "KFattForT", 960500, "TDC", 1, "Importo1", 1220},
            {"FattureForTot", "KFattForT", 961004, "TDC", 1, "Importo1", 488},
            {"FattureForTot", "KFattForT", 961004, "TAA", 1, "Importo2", 5},
            {"FattureForTot", "KFattForT", 961004, "SCD", 1, "Importo1", 488},
            {"FattureForTot", "KFattForT", 961004, "SCD", 1, "Importo2", 105},
            {"FattureForTot", "KFattForT", 961004, "SCD", 1, "Importo3", 383},
            {"FattureForTot", "KFattForT", 961005, "TDC", 1, "Importo1", -61},
            {"FattureForTot", "KFattForT", 961008, "TDC", 1, "Importo1", 1317.6},
            {"FattureForTot", "KFattForT", 961008, "TDC", 1, "Controvalore1", 1220},
            {"FattureAutTot", "KFattAutT", 988001, "TDC", 1, "Importo1", 910.73},
            {"FattureAutTot", "KFattAutT", 988001, "TII", 1, "Importo2", 164.23},
            {"FattureAutTot", "KFattAutT", 988003, "TDC", 1, "Importo1", 600},
            {"FattureAutTot", "KFattAutT", 988101, "TDC", 1, "Importo1", 1830},
            // 8 panels of 20 still to receive at 31.50, VAT 22 %.
            {"OrdiniForTot", "KOrdiniForT", 988201, "TDC", 101, "Importo1", 307.44},
        };
        for (const auto &k : successivi)
            EXPECT_NEAR(
                ValoreDemoTotali(
                    db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 AND TipoRecord = '%5' AND "
                                       "Progressivo = %6")
                            .arg(QLatin1String(k.Colonna), QLatin1String(k.Tabella), QLatin1String(k.Chiave))
                            .arg(k.KDoc)
                            .arg(QLatin1String(k.TipoRecord))
                            .arg(k.Progressivo)),
                k.Valore, 1e-9)
                << k.KDoc << ' ' << k.TipoRecord << ' ' << k.Progressivo << ' ' << k.Colonna;
        // The goods rows' cents realigned to the discounted total: the largest row gave one.
        const QString righeRiallineate = QStringLiteral("SELECT GROUP_CONCAT(printf('%.2f', ImportoNN), ' ') FROM (SELECT "
                                                        "ImportoNN FROM FattureCliRighe WHERE KFattCliT = 982001 ORDER BY "
                                                        "NumOrdine)");
        EXPECT_EQ(db.ValoreSQL(righeRiallineate).toString(), QStringLiteral("319.60 160.94 187.39 4.50 3.60"));

        // Calculated again, the document records stay as they are; only what remains of the
        // documents partly fulfilled is written over by the plain pass and back by the second one,
        // and the agents' commissions (which the writer always deletes first) and the instalments
        // changed by hand are written again as a whole, as they were.
        // The gifts' self-invoice 988002 keeps the totals its script writes, which a calculation from
        // its gift row does not give back (resources/demo/autofatture.sql says why); the subcontractor
        // invoice 961009 and the fee notes 991071-991072 keep theirs too, their tables lacking the
        // rows' columns a calculation reads (contabilizzazione_acquisti.sql, acquisti_evasione.sql).
        db.ExecuteDirect(QStringLiteral("CREATE TEMP TABLE ScrittureDemoTotali (Tabella VARCHAR(20), KDoc INTEGER, "
                                        "TipoRecord VARCHAR(3), Progressivo INTEGER, Nuovo INTEGER)"));
        for (const auto &[t, k] : TabelleTotaliDemo) {
            db.ExecuteDirect(QStringLiteral("CREATE TEMP TABLE Prima%1 AS SELECT * FROM main.%1").arg(QLatin1String(t)));
            for (const char *azione : {"INSERT", "UPDATE", "DELETE"}) {
                const QLatin1String riga(azione[0] == 'D' ? "OLD" : "NEW");
                db.ExecuteDirect(QStringLiteral("CREATE TEMP TRIGGER DemoTotali%1%2 AFTER %2 ON main.%1 BEGIN "
                                                "INSERT INTO ScrittureDemoTotali VALUES ('%1', %3.%4, %3.TipoRecord, "
                                                "%3.Progressivo, "
                                                "NOT EXISTS (SELECT 1 FROM Prima%1 P WHERE P.%4 = %3.%4)); END")
                                     .arg(QLatin1String(t), QLatin1String(azione), riga, QLatin1String(k)));
            }
        }
        ui.Messaggi.clear();
        TotaliDocumentiDemo(db);
        EXPECT_TRUE(ui.Messaggi.isEmpty());
        EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
        EXPECT_GT(ValoreDemoTotali(db, QStringLiteral("SELECT COUNT(*) FROM ScrittureDemoTotali WHERE Progressivo >= 101")), 0);
        EXPECT_EQ(
            ValoreDemoTotali(
                db, QStringLiteral("SELECT COUNT(*) FROM ScrittureDemoTotali WHERE Progressivo < 101 AND "
                                   "Nuovo = 0 AND TipoRecord <> 'PRV' AND NOT (Tabella = 'FattureCliTot' "
                                   "AND KDoc = 982005 AND TipoRecord IN ('SCD', 'SCN')) AND NOT "
                                   "(Tabella = 'FattureAutTot' AND KDoc = 988002)")),
            0);
        EXPECT_GT(ValoreDemoTotali(db, QStringLiteral("SELECT COUNT(*) FROM ScrittureDemoTotali WHERE KDoc = 982005")), 0);
        EXPECT_GT(ValoreDemoTotali(db, QStringLiteral("SELECT COUNT(*) FROM ScrittureDemoTotali WHERE TipoRecord = 'PRV'")), 0);
        EXPECT_EQ(db.ValoreSQL(righeRiallineate).toString(), QStringLiteral("319.60 160.94 187.39 4.50 3.60"));
        // Every document had its totals already.
        EXPECT_EQ(
            ValoreDemoTotali(db, QStringLiteral("SELECT COUNT(*) FROM ScrittureDemoTotali WHERE Nuovo = 1")),
            0);
        for (const auto &[t, k] : TabelleTotaliDemo) {
            const QString fuori = QLatin1String(t) == QLatin1String("FattureAutTot")
                                      ? QStringLiteral("988002")
                                      : QStringLiteral("-1");
            EXPECT_EQ(ValoreDemoTotali(
                          db, QStringLiteral(
                                  "SELECT (SELECT COUNT(*) FROM (SELECT * FROM Prima%1 EXCEPT SELECT * FROM "
                                  "main.%1) V WHERE V.%2 <> %3) + (SELECT COUNT(*) FROM (SELECT * FROM "
                                  "main.%1 EXCEPT SELECT * FROM Prima%1) N WHERE N.%2 <> %3)")
                                  .arg(QLatin1String(t), QLatin1String(k), fuori)),
                      0)
                << t;
        }
        m.reset();
    }
    UtenteCorrente() = TUtenteCorrente();
}
