// The demo's withholding data as the modules read it: the payees' progressives are their movements'
// sums, the agent's commissions invoice finds its Enasarco, the quarterly minimum answers, and the
// printed supplier payment list prepares with the withholding of the professional's fee invoices.

#include "accounting/partite/dmib_pcf.h"
#include "accounting/ritenute/dmib_rda.h"
#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "percorsi_prova.h"
#include "shell/demo.h"

#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{
// Runs the withholding and payments modules on a demo company shared by the suite, with fresh
// connections and modules for each test. One test compares stored totals with movements and asks
// the withholding module for an invoice's contributions and a quarterly minimum; the other has the
// payments module fill a work table in a separate local database and reads it back. The payments
// module uses the withholding module through a plain pointer, and the company configuration is
// published through a global, so the order of set-up and tear-down matters.
class DemoRitenute : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        // The environment goes before the temporary folder, whose destructor deletes the files.
        delete Demo;
        delete Dir;
    }
    void SetUp() override
    {
        Formati().SetDecimali(fnValoreIT, 2);
        Connessioni = ApriConnessioniDemo(*Demo);
        Rda = std::make_unique<TDMIBrda>();
        Rda->SetDatabase(Connessioni->Azienda.get());
        Pcf = std::make_unique<TDMIBPCF>();
        Pcf->SetDatabase(Connessioni->Azienda.get());
        Pcf->SetRda(Rda.get());
        Config = std::make_unique<TXKP7Config>(Connessioni->Azienda.get());
        ConfigDitta = Config.get();
    }
    void TearDown() override
    {
        // Cleared only if it still points to this fixture's object, so a configuration installed
        // by someone else is left alone.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        // The payments module keeps the pointer given by SetRda, so it must go before the
        // withholding module, and both before the connection.
        Pcf.reset();
        Rda.reset();
        Connessioni.reset();
        Formati().SetDecimali(fnValoreIT, DecimaliPrima);
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // Takes the database as a parameter because the payment list test reads both the company's and
    // the local one.
    static QStringList Righe(TXDatabase &db, const QString &sql)
    {
        QStringList r;
        QSqlQuery q = db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }

    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
    UiScriptata Ui;
    // Initialised when the fixture object is built, before SetUp sets 2 decimals, so TearDown can
    // put the earlier value back.
    int DecimaliPrima = Formati().GetDecimali(fnValoreIT);
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBrda> Rda;
    std::unique_ptr<TDMIBPCF> Pcf;
    std::unique_ptr<TXKP7Config> Config;
};
QTemporaryDir *DemoRitenute::Dir = nullptr;
TAmbienteDemo *DemoRitenute::Demo = nullptr;

TEST_F(DemoRitenute, ProgressiviEnasarcoEMinimale)
{
    TXDatabase &db = *Connessioni->Azienda;
    // Progressives and movements add up alike, both ways.
    const QString movimenti = QStringLiteral(
        "SELECT IdConto, Anno, IdTipoCollab, ROUND(SUM(ImpSoggetto), 2), ROUND(SUM(ImportoRda), 2), "
        "ROUND(SUM(CompensoInps), 2), ROUND(SUM(ImportoInpsC), 2), ROUND(SUM(ImportoInpsA), 2) FROM MovRitenute "
        "GROUP BY IdConto, Anno, IdTipoCollab");
    const QString progressivi = QStringLiteral(
        "SELECT IdConto, Anno, IdTipoCollab, ROUND(ImpSoggetto, 2), ROUND(ImpRitenute, 2), ROUND(SoggettoInps, 2), "
        "ROUND(ImportoInpsC, 2), ROUND(ImportoInpsA, 2) FROM ProgrPercepente");
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(movimenti, progressivi)).toInt(), 0);
    // EXCEPT shows only what the left side has in excess: a progressive with no movement behind it
    // appears here and not in the query above. Both sides are rounded to cents, or floating-point
    // sums could differ in the last digits.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(progressivi, movimenti)).toInt(), 0);
    EXPECT_EQ(Righe(db, QStringLiteral("SELECT P.ImportoInail FROM ProgrINAIL P")), QStringList{QStringLiteral("15")});

    // The agent's invoice: the Enasarco of origin 9, his half on his account, the company's on the cost.
    TDatiDocumentoRit dati;
    dati.IdFornitore = QStringLiteral("00000902");
    dati.NumDocumento = QStringLiteral("903");
    // SQLite's Julian day becomes a day count from 30 December 1899, the TDateTime scale: 1
    // January 2000 is 2451544.5 and gives 36526.
    dati.DataDocumento = Valore(QStringLiteral("SELECT julianday(DataDocumento) - 2415018.5 FROM MovRitenute WHERE KMovRit = 3"))
                             .toDouble();
    // Supplier, number and date go in, and the amounts come back in the same structure, so the
    // checks below mean nothing if the call fails.
    ASSERT_TRUE(Rda->CalcolaImportiDocumento(dati));
    EXPECT_TRUE(dati.FlEnasarco);
    EXPECT_DOUBLE_EQ(dati.EnasarcoC, 170);
    EXPECT_DOUBLE_EQ(dati.EnasarcoA, 170);
    EXPECT_DOUBLE_EQ(dati.ImportoInpsC, 0);
    EXPECT_DOUBLE_EQ(dati.NettoDaPagare, 2040);

    // The quarterly minimum of 1,000 a year: reached in the quarter of the commissions (340 paid),
    // 250 due in another quarter of the year.
    const int anno = Valore(QStringLiteral("SELECT CAST(strftime('%Y', DataFineComp) AS INTEGER) FROM MovRitenute "
                                           "WHERE KMovRit = 3")).toInt();
    const int mese = Valore(QStringLiteral("SELECT CAST(strftime('%m', DataFineComp) AS INTEGER) FROM MovRitenute "
                                           "WHERE KMovRit = 3")).toInt();
    // Integer division maps month to quarter: May gives (5 + 2) / 3 = 2, and trimestre * 3 is then
    // June, the quarter's last month.
    const int trimestre = (mese + 2) / 3;
    EXPECT_DOUBLE_EQ(Rda->VerificaMinimale(QStringLiteral("00000902"), QStringLiteral("ENA"), anno, trimestre * 3, 2000, 0, 0), 0);
    // The remainder wraps the fourth quarter to the first, so the month stays within the same
    // year: quarter 2 gives month 9, quarter 4 gives month 3. The 250 is a quarter of 1,000, which
    // the 340 paid in the other quarter already exceeds.
    EXPECT_DOUBLE_EQ(
        Rda->VerificaMinimale(QStringLiteral("00000902"), QStringLiteral("ENA"), anno, (trimestre % 4 + 1) * 3, 2000, 0, 0), 250);
}

TEST_F(DemoRitenute, DistintaPagamentiStampata)
{
    QFile f(PercorsoProva(ppRisorse, "/schema/locale.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The work table lives in a local database created afresh from the schema script, apart from
    // the company's data.
    CreaDatabaseSQLite(Dir->filePath(QStringLiteral("locale.db")), QString::fromUtf8(f.readAll()));
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), Dir->filePath(QStringLiteral("locale.db")));
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Open();
    // Declared after the database it points to, so it is destroyed before it.
    TXTable lavoro;
    lavoro.SetDatabase(&locale);
    lavoro.SetTableName(QStringLiteral("t_StDistintePag"));
    const QStringList lista = Righe(*Connessioni->Azienda, QStringLiteral("SELECT Esercizio, Numero, TipoDistintaPag, FlStampata "
                                                                          "FROM DistinteEffetti WHERE KDistinta = 300"));
    ASSERT_EQ(lista.size(), 1);
    // The fields come back by splitting the row on blanks, which works because these four values
    // contain none; the first two, year and number, identify the list for LeggiPagamenti.
    const QStringList c = lista[0].split(QLatin1Char(' '));
    EXPECT_EQ(c.mid(2), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // Printed in final form: the professional's two fee invoices, each net of its withholding, INPS
    // and, for the second, INAIL.
    ASSERT_TRUE(Pcf->LeggiPagamenti(c[0].toInt(), c[1].toInt(), QString(), QString(), 1, &lavoro))
        << Ui.MessaggiPersonalizzati.size();
    // Net and deductions add up to the invoice: 980 + 200 + 40 = 1220 for the first and 480 + 100
    // + 20 + 10 = 610 for the second. Each invoice also has a row with Progressivo 10000 and zero
    // amounts, which the ordering places after its payment row.
    EXPECT_EQ(Righe(locale, QStringLiteral("SELECT IdConto, NumDocumento, Progressivo, ROUND(TotaleImp, 2), ImportoRDA, "
                                           "ImportoInpsC, ImportoInailC FROM t_StDistintePag ORDER BY ProtocolloEP, Progressivo")),
              (QStringList{QStringLiteral("00000901 901 0 980 200 40 0"), QStringLiteral("00000901 901 10000 0 0 0 0"),
                           QStringLiteral("00000901 902 0 480 100 20 10"), QStringLiteral("00000901 902 10000 0 0 0 0")}));
}
} // namespace
