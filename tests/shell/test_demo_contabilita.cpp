// The demo's general ledger as the general-ledger module reads it: the balances are what posting the
// journal gives, the customers' and suppliers' VAT totals are what rebuilding them from the VAT rows
// gives, and every posted invoice is found again from its entry.

#include "accounting/generale/dmib_cge.h"
#include "base/string_list.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{

// Compares the demo's stored accounting figures with the rows they derive from, partly in plain
// SQL and partly through the general-ledger module. The demo is prepared once for the suite; each
// test then opens its connections, builds the document types on them and hands both to a new
// module. The tests share one database on disk, so a table made by one stays there for the next.
// The current user is global state, and is put back to its default after each test.
class DemoContabilita : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        // Settings go into the temporary directory, and must be redirected before the demo's
        // preparation can create any settings object.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        // Connection, document types, module: the order matters because the types are built on the
        // company database and the module receives plain pointers to both.
        Tipi = std::make_unique<TXElencoTipiDocContab>(Connessioni->Azienda.get());
        Modulo = std::make_unique<TDMIBCge>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->SetTipiDocumento(Tipi.get());
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, so the module goes while the types and the
        // database it was given still exist.
        Modulo.reset();
        Tipi.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // Collects the first column only. Comparing the list with one such as {1} checks the value and
    // also that exactly one row came back.
    QList<int> Interi(const QString &sql)
    {
        QList<int> r;
        QSqlQuery q = Connessioni->Azienda->Esegui(sql);
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave, const QString &vuoto)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(Connessioni->Azienda.get());
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(vuoto);
        t->Open();
        return t;
    }

    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TXElencoTipiDocContab> Tipi;
    std::unique_ptr<TDMIBCge> Modulo;
};
QTemporaryDir *DemoContabilita::Dir = nullptr;
TAmbienteDemo *DemoContabilita::Demo = nullptr;

TEST_F(DemoContabilita, SaldiDeiContiSonoLeSommeDelGiornale)
{
    // Both ways: no balance without its rows, no rows without their balance, at the cent.
    const QString somme = QStringLiteral("SELECT IdContoTp, IdConto, EsercizioComp AS Esercizio, ROUND(SUM(Dare), 2), "
                                         "ROUND(SUM(Avere), 2), ROUND(SUM(Dare) - SUM(Avere), 2) FROM MovContabili "
                                         "GROUP BY IdContoTp, IdConto, EsercizioComp");
    // The columns follow the order and rounding of the sums above, because EXCEPT matches them by
    // position and by exact value; unrounded floating sums could differ in the last digits. The
    // stored balance is checked on its own: 100 in Dare and 40 in Avere require 60 in
    // SaldoCorrente.
    const QString saldi = QStringLiteral("SELECT IdContoTp, IdConto, Esercizio, ROUND(DareCorrente, 2), "
                                         "ROUND(AvereCorrente, 2), ROUND(SaldoCorrente, 2) FROM ContiSaldi");
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(somme, saldi)).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(saldi, somme)).toInt(), 0);
    // Every entry balances, on accounts of the chart.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (SELECT KMovConT FROM MovContabili GROUP BY KMovConT "
                                    "HAVING ROUND(SUM(Dare) - SUM(Avere), 2) <> 0)"))
                  .toInt(),
              0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili M WHERE NOT EXISTS (SELECT 1 FROM PianoConti P "
                                    "WHERE P.IdContoTp = M.IdContoTp AND P.IdConto = M.IdConto)"))
                  .toInt(),
              0);
    // The general ledger's accounts have eight characters.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili WHERE length(IdConto) <> 8")).toInt(), 0);

    // The running year opens on its first day, from the balances the previous years' invoices left:
    // the opening moves every asset and liability by what it held, and nothing else.
    const int anno = QDate::currentDate().year();
    // COUNT gives a row even when nothing matches, with 0 in it, so {1} asks both that the opening
    // exists and that it lies on a single date. The year comes from the computer's clock, so the
    // demo must have been prepared in the same year.
    EXPECT_EQ(Interi(QStringLiteral("SELECT COUNT(DISTINCT DataMovimento) FROM MovContabili WHERE FlOrigine = 7 "
                                    "AND EsercizioComp = %1 AND IdCausale = 'APE'")
                         .arg(anno)),
              QList<int>{1});
    EXPECT_EQ(Valore(QStringLiteral("SELECT date(MIN(DataMovimento)) FROM MovContabili WHERE FlOrigine = 7")).toString(),
              QDate(anno, 1, 1).toString(Qt::ISODate));
    // Earlier years are netted per account, and accounts that come to zero are dropped since they
    // need no opening row. An account with 1000 in Dare one year and 300 in Avere the next must be
    // opened at 700. Only entries with a VAT registration are summed.
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT COUNT(*) FROM (SELECT M.IdContoTp, M.IdConto, ROUND(SUM(M.Dare) - SUM(M.Avere), 2) AS S "
                         "FROM MovContabili M JOIN PianoConti P ON P.IdContoTp = M.IdContoTp AND P.IdConto = M.IdConto "
                         "WHERE M.EsercizioComp < %1 AND P.FlTipoConto NOT IN (3, 4) AND P.IdConto <> '02030001' "
                         "AND M.KMovConT IN (SELECT KMovConT FROM MovIvaT) "
                         "GROUP BY M.IdContoTp, M.IdConto HAVING S <> 0 "
                         "EXCEPT SELECT IdContoTp, IdConto, ROUND(SUM(Dare) - SUM(Avere), 2) FROM MovContabili "
                         "WHERE FlOrigine = 7 GROUP BY IdContoTp, IdConto)")
                         .arg(anno))
                  .toInt(),
              0);
    // Makes sure the opening has real content, more than a single pair of rows.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili WHERE FlOrigine = 7")).toInt(), 2);
    // Each year's journal counter lies past its entries.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProtContabili P WHERE P.Progressivo < (SELECT "
                                    "IFNULL(MAX(T.Protocollo), 0) FROM MovContabiliT T WHERE T.Esercizio = P.Esercizio)"))
                  .toInt(),
              0);
}

TEST_F(DemoContabilita, ProgressiviCliForSonoQuelliDelRicalcolo)
{
    // The recalculation writes to a table of its own, so the company's ProgrCliFor is not the one
    // handed to it. The primary key allows one row per account and year.
    Connessioni->Azienda->Esegui(QStringLiteral(
        "CREATE TABLE ProgrCliForRic (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE "
        "NOT NULL, Anno INTEGER NOT NULL, NumDocumenti INTEGER NOT NULL DEFAULT 0, Imponibile DOUBLE PRECISION NOT NULL "
        "DEFAULT 0, Iva DOUBLE PRECISION NOT NULL DEFAULT 0, Esenti DOUBLE PRECISION NOT NULL DEFAULT 0, NonImponibile "
        "DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Anno))"));
    auto mov = Tabella(QStringLiteral("MovIva"), QStringLiteral("KRegiva"), QStringLiteral("KRegiva = -1"));
    // Can be opened only once the table above has been created; its index fields repeat the
    // primary key in the same order.
    auto ric = Tabella(QStringLiteral("ProgrCliForRic"), QStringLiteral("IdContoTp;IdConto;Anno"), QStringLiteral("Anno = -1"));
    TXlkTable aliquote;
    aliquote.SetSQLConnection(Connessioni->Azienda.get());
    aliquote.SetTableName(QStringLiteral("AliquoteIVA"));
    const QList<int> anni = Interi(QStringLiteral("SELECT DISTINCT Anno FROM MovIva ORDER BY Anno"));
    // Without this the loop below could run on few years or none and still pass.
    ASSERT_GE(anni.size(), 3);
    for (const int anno : anni) {
        // Emptied before every year, so that no recalculation starts from the rows of the one
        // before.
        Connessioni->Azienda->Esegui(QStringLiteral("DELETE FROM ProgrCliForRic"));
        EXPECT_EQ(Modulo->RicalcoloProgressiviCliFor(false, mov.get(), ric.get(), nullptr, &aliquote, anno, 1, 12), 1) << anno;
    }
    // Checked after the loop, so a message raised in any of the years fails the test.
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    // Customers and suppliers, invoices and credit notes of both registers are all counted.
    EXPECT_EQ(Interi(QStringLiteral("SELECT COUNT(DISTINCT IdContoTp) FROM ProgrCliFor WHERE NumDocumenti > 0")), QList<int>{2});
    // Register and document type are packed into one number to count distinct pairs: register 1
    // with type 2 gives 102. Pairs stay apart as long as the type is below 100.
    EXPECT_GE(Valore(QStringLiteral("SELECT COUNT(DISTINCT TipoRegistro * 100 + FlTipoDocumento) FROM MovIva")).toInt(), 4);
}

TEST_F(DemoContabilita, OgniFatturaContabilizzataHaLaSuaRegistrazione)
{
    // Every posted invoice points at its account's row of an entry whose VAT registration is of the
    // same account and total; an invoice not posted points nowhere.
    for (const char *tabella : {"FattureCliTeste", "FattureForTeste"}) {
        const QString t = QLatin1String(tabella);
        const QString conto = t.startsWith(QLatin1String("FattureCli")) ? QStringLiteral("IdCliente") : QStringLiteral("IdFornitore");
        const QString chiave = t.startsWith(QLatin1String("FattureCli")) ? QStringLiteral("KFattCliT") : QStringLiteral("KFattForT");
        // Both comparisons yield 0 or 1, so a row is counted when they disagree: posted with link
        // 0, or not posted with a link such as 55.
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (FlContab = 1) <> (KMovConDoc <> 0)").arg(t)).toInt(), 0) << tabella;
        // KMovConDoc holds the key of a row, not of the entry, so the VAT registration is reached
        // through that row's KMovConT. Adding Dare and Avere gives the amount whichever side it is
        // on: 122 and 0, or 0 and 122, both make 122. The totals table's name comes from the
        // header's, FattureCliTeste becoming FattureCliTot.
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM %1 F INNER JOIN %2 D ON D.%3 = F.%3 AND D.TipoRecord = 'TDC' AND "
                                        "D.Progressivo = 1 WHERE F.FlContab = 1 AND NOT EXISTS (SELECT 1 FROM MovContabili M "
                                        "INNER JOIN MovIvaT I ON I.KMovConT = M.KMovConT WHERE M.KMovCon = F.KMovConDoc AND "
                                        "M.IdConto = F.%4 AND I.IdConto = F.%4 AND ROUND(M.Dare + M.Avere, 2) = "
                                        "ROUND(D.Controvalore1, 2) AND ROUND(I.TotDocumento, 2) = ROUND(D.Controvalore1, 2))")
                             .arg(t, QString(t).replace(QLatin1String("Teste"), QLatin1String("Tot")), chiave, conto))
                      .toInt(),
                  0)
            << tabella;
    }
    // The module finds the invoice again from its entry, with the sales and purchases modules on.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SVEN"), QStringLiteral("SACQ")});
    for (const char *tabella : {"FattureCliTeste", "FattureForTeste"}) {
        const bool vendite = QLatin1String(tabella).startsWith(QLatin1String("FattureCli"));
        // One posted invoice per side is enough here, the one with the highest key.
        const int k = Valore(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE FlContab = 1")
                                 .arg(vendite ? QStringLiteral("KFattCliT") : QStringLiteral("KFattForT"), QLatin1String(tabella)))
                          .toInt();
        // Goes from the invoice's row key to the key of the whole entry, which is what the module
        // is asked about.
        const int testa = Valore(QStringLiteral("SELECT M.KMovConT FROM MovContabili M INNER JOIN %1 F ON F.KMovConDoc = M.KMovCon "
                                                "WHERE F.%2 = %3")
                                     .arg(QLatin1String(tabella), vendite ? QStringLiteral("KFattCliT") : QStringLiteral("KFattForT"))
                                     .arg(k))
                              .toInt();
        // Starting from -1, the expected values can only have been written by the call.
        int tipo = -1, documento = -1;
        EXPECT_TRUE(Modulo->TrovaDocumentoDaPNota(testa, 0, 0, -1, tipo, documento)) << tabella;
        EXPECT_EQ(tipo, vendite ? 1 : 11) << tabella;
        EXPECT_EQ(documento, k) << tabella;
    }
}
} // namespace
