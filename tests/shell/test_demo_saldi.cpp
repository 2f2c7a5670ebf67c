// The demo's balances as the balance analysis and the last sales read them: every tab of customer
// 00000001 with the cases the demo is made to show, and the customers' balances equal to what the
// analysis lists add up.

#include "crm/accounts/analyses/analisi_saldi_regole.h"
#include "crm/accounts/analyses/ultime_vendite.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "shell/demo.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ui_scriptata.h"

namespace
{

// Reads the demo's balances through the SQL of the balance analysis and sets them against known
// documents and against the stored columns of SaldiCliFor. The demo is prepared once for the suite
// and kept in static pointers, while each test opens its own connections to it; a test that wrote
// to the company would therefore change what the other one reads. Lista turns one tab of one
// account into plain rows, which the first test searches for given documents and the second adds
// up. Valore fetches single figures directly.
class DemoSaldi : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the suite's first test. The directory comes first because
    // both the settings and the demo are placed in it.
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    // Runs when the fixture of the last test, with its connections, is already destroyed. The
    // directory goes last, since deleting it removes the demo's files from the disk.
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override { Connessioni = ApriConnessioniDemo(*Demo); }

    // KDoc identifies a document only within its kind: 900002 is an order, a delivery note and an
    // invoice in the first test, so a key has to be read together with the list it came from.
    struct Riga {
        int TipoDoc;
        qint64 KDoc;
        int FlTipoDocumento;
        double Valore;
    };
    // Builds the tab's SQL, with the supplier variant when tipo is "FO", and binds type and
    // account as parameters. Both are needed, as the same code can be a customer and a supplier.
    // An account with nothing in the tab gives an empty vector.
    std::vector<Riga> Lista(TSchedaSaldi s, const QString &tipo, const QString &conto)
    {
        TXQuery q;
        q.SetDatabase(Connessioni->Azienda.get());
        q.UsaDizionario = false;
        q.SetSQL(SQLAnalisiSaldi(s, tipo == QLatin1String("FO"), false));
        q.ParamByName(QStringLiteral("IdContoTp"))->SetAsString(tipo);
        q.ParamByName(QStringLiteral("IdConto"))->SetAsString(conto);
        q.Open();
        std::vector<Riga> r;
        // The values are copied out, so the rows stay usable after the local query is gone.
        for (; !q.Eof(); q.Next())
            r.push_back({q.FieldByName(QStringLiteral("TipoDoc"))->AsInteger(),
                         q.FieldByName(QStringLiteral("KDoc"))->AsLargeInt(),
                         q.FieldByName(QStringLiteral("FlTipoDocumento"))->AsInteger(),
                         q.FieldByName(QStringLiteral("Valore"))->AsFloat()});
        return r;
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }

    // Declared before the connections, so it is already there when SetUp opens them and is
    // destroyed after them.
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
};
QTemporaryDir *DemoSaldi::Dir = nullptr;
TAmbienteDemo *DemoSaldi::Demo = nullptr;

// The customer's documents are looked up by key or type rather than by position, so other
// documents added to the demo for this customer do not disturb the checks on its tabs.
TEST_F(DemoSaldi, ClienteConTuttiICasi)
{
    const QString c = QStringLiteral("00000001");
    const auto ordini = Lista(ssOrdini, QStringLiteral("CL"), c);
    // One open order paid in advance in full, one half shipped with an advance.
    int trovati = 0;
    for (const Riga &r : ordini) {
        if (r.KDoc == 900001) {
            EXPECT_NEAR(r.Valore, 0, 0.001);
            ++trovati;
        } else if (r.KDoc == 900002) {
            // What remains of the order is 2 * 96.40 = 192.80, with 22 % VAT 235.22; the advance
            // of 100.00 leaves 135.22.
            EXPECT_NEAR(r.Valore, 135.22, 0.001);
            ++trovati;
        }
    }
    // The expectations in the loop run only for orders that are found; without this count a list
    // lacking both would pass. The order paid in full must be listed too, with a value of 0.
    EXPECT_EQ(trovati, 2);
    const auto spedito = Lista(ssSpedito, QStringLiteral("CL"), c);
    // The note in the causal without invoice is not to invoice.
    bool daFatturare = false;
    for (const Riga &r : spedito) {
        EXPECT_NE(r.KDoc, 900001);
        daFatturare |= r.KDoc == 900002;
    }
    EXPECT_TRUE(daFatturare);
    // Proves that the note exists, so its absence from the list is due to the causal and not to
    // missing data.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste WHERE KBolleCliT = 900001")).toInt(), 1);
    const auto fatturato = Lista(ssFatturato, QStringLiteral("CL"), c);
    bool notaCredito = false, dollari = false;
    for (const Riga &r : fatturato) {
        notaCredito |= r.FlTipoDocumento == 3;
        dollari |= r.KDoc == 900002;
    }
    EXPECT_TRUE(notaCredito);
    EXPECT_TRUE(dollari);
    EXPECT_FALSE(Lista(ssScoperto, QStringLiteral("CL"), c).empty());
    // The supplier's self-invoices among its invoices.
    int autofatture = 0;
    // The code in c is used here as a supplier's. Each comparison adds 1 or 0, so the sum counts
    // the self-invoices.
    for (const Riga &r : Lista(ssFatturato, QStringLiteral("FO"), c))
        autofatture += r.TipoDoc == 13;
    EXPECT_EQ(autofatture, 2);
    // Past due and presented instalments are there to be coloured.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FlStato = 0 AND TipoScadenza = 1 AND "
                                    "EsitoEffetto = 2")).toInt(), 0);
    // The limit is midnight at the start of today: an instalment due on 10 March is not past due
    // that day, but is from the 11th.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FlStato = 0 AND TipoScadenza = 1 AND "
                                    "DataScadenza < datetime(date('now', 'localtime'))")).toInt(), 0);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FlStato = 0 AND TipoScadenza = 2")).toInt(), 0);

    // The last sales: the row in boxes of 12, in dollars, with two discounts.
    RegistraProceduraUltimiMovSQLite();
    // SQLite has no stored procedures of its own, so the name set here can be opened only after
    // the registration above. The parameters are created by hand before they are looked up by
    // name.
    TXStoredProc sp;
    sp.SetDatabase(Connessioni->Azienda.get());
    sp.SetStoredProcName(QStringLiteral("spUltimiMovCliFor"));
    sp.Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
    sp.Params().CreateParam(ftSmallint, QStringLiteral("@CLiFor"));
    sp.Params().CreateParam(ftSmallint, QStringLiteral("@Ordina"));
    sp.ParamByName(QStringLiteral("@IdConto"))->SetAsString(c);
    sp.ParamByName(QStringLiteral("@CLiFor"))->SetAsInteger(0);
    sp.ParamByName(QStringLiteral("@Ordina"))->SetAsInteger(1);
    sp.Open();
    ASSERT_FALSE(sp.Eof());
    // Checked on the first record, so it also fixes the order obtained with @Ordina at 1.
    EXPECT_EQ(sp.FieldByName(QStringLiteral("IdProdotto"))->AsString(), QStringLiteral("INT-MAG16"));
    bool scatole = false;
    // Goes on from the record just checked. Every row of this product has to match, and scatole
    // proves that there was at least one.
    for (; !sp.Eof(); sp.Next())
        if (sp.FieldByName(QStringLiteral("IdProdotto"))->AsString() == QLatin1String("SCA-DER")) {
            scatole = true;
            EXPECT_DOUBLE_EQ(sp.FieldByName(QStringLiteral("FattConvProd"))->AsFloat(), 12);
            EXPECT_EQ(sp.FieldByName(QStringLiteral("SiglaDivisa"))->AsString(), QStringLiteral("$"));
            EXPECT_DOUBLE_EQ(sp.FieldByName(QStringLiteral("Sconto2"))->AsFloat(), -5);
        }
    EXPECT_TRUE(scatole);
}

// The balances of the demo's customers are what the lists add up, credit notes taken away.
TEST_F(DemoSaldi, SaldiUgualiAlleListe)
{
    TXQuery conti;
    conti.SetDatabase(Connessioni->Azienda.get());
    conti.UsaDizionario = false;
    conti.SetSQL(QStringLiteral("SELECT DISTINCT IdCliente FROM FattureCliTeste ORDER BY IdCliente"));
    conti.Open();
    int controllati = 0;
    // With segno, credit notes (type 3) are subtracted, their list value being positive: an
    // invoice of 100 and a credit note of 30 give 70. Without it the values are added as they
    // stand.
    const auto somma = [](const std::vector<Riga> &righe, bool segno) {
        double s = 0;
        for (const Riga &r : righe)
            s += r.Valore * (segno && r.FlTipoDocumento == 3 ? -1 : 1);
        return s;
    };
    for (; !conti.Eof() && controllati < 25; conti.Next(), ++controllati) {
        const QString c = conti.Fields().at(0)->AsString();
        // The %1 stays open here and takes the column's name in the loop below.
        const QString saldi = QStringLiteral("SELECT %1 FROM SaldiCliFor WHERE IdContoTp = 'CL' AND IdConto = '") + c +
                              QLatin1Char('\'');
        const struct {
            const char *Colonna;
            TSchedaSaldi Scheda;
        } casi[] = {{"MonteOrdini", ssOrdini}, {"DaFatturare", ssSpedito}, {"Fatturato", ssFatturato},
                    {"Scoperto", ssScoperto}};
        // Only the invoiced tab is summed with the sign. A customer without a row in SaldiCliFor
        // reads as 0 and so agrees only if its lists add up to nothing. The tolerance is half a
        // cent.
        for (const auto &k : casi)
            EXPECT_NEAR(Valore(saldi.arg(QLatin1String(k.Colonna))).toDouble(),
                        somma(Lista(k.Scheda, QStringLiteral("CL"), c), k.Scheda == ssFatturato), 0.005)
                << c.toStdString() << ' ' << k.Colonna;
    }
    // With fewer customers the loop would end early and prove less than it seems to.
    EXPECT_EQ(controllati, 25);
    // Every row of a customer with invoices or instalments is the registries' recalculation of the
    // day the demo was made, overdue and unpaid from the open instalments as the customer form's
    // "Aggiorna" counts them.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor S WHERE S.IdContoTp = 'CL' AND "
                                    "date(S.DataAgg) <> date('now', 'localtime') AND (EXISTS (SELECT 1 FROM "
                                    "FattureCliTeste T WHERE T.IdCliente = S.IdConto) OR EXISTS (SELECT 1 FROM Scadenze T "
                                    "WHERE T.IdContoTp = 'CL' AND T.IdConto = S.IdConto))"))
                  .toInt(),
              0);
    // Keeps the zero above from being reached just because the table has no rows.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor S WHERE S.IdContoTp = 'CL' AND "
                                    "date(S.DataAgg) = date('now', 'localtime')"))
                  .toInt(),
              25);
    // Counts the customers whose column %1 differs by more than half a cent from their open
    // instalments meeting condition %2. Debit 100, credit 40 and exposure 10 require 100 - 40 + 10
    // = 70; a customer without such instalments must have 0, which the outer IFNULL supplies.
    const QString rate = QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor C WHERE C.IdContoTp = 'CL' AND ABS(C.%1 - "
                                        "IFNULL((SELECT SUM(IFNULL(S.Dare, 0) - IFNULL(S.Avere, 0) + "
                                        "IFNULL(S.Esposizione, 0)) FROM Scadenze S WHERE S.IdContoTp = 'CL' AND "
                                        "S.IdConto = C.IdConto AND S.FlStato = 0 AND S.TipoScadenza = 1 AND %2), 0)) > 0.005");
    EXPECT_EQ(Valore(rate.arg(QStringLiteral("Scaduto"),
                              QStringLiteral("S.DataScadenza < datetime(date('now', 'localtime'))")))
                  .toInt(),
              0);
    EXPECT_EQ(Valore(rate.arg(QStringLiteral("Insoluti"), QStringLiteral("S.EsitoEffetto > 1"))).toInt(), 0);
    // At least one overdue balance is not zero, so the agreement above is not merely zeros against
    // zeros.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE IdContoTp = 'CL' AND Scaduto <> 0")).toInt(),
              0);
}

} // namespace
