// The general ledger: 10,000 balance updates over 1,000 accounts against the same locate, edit and
// post loop on the balances table; and the rebuild of a year's customer and supplier VAT totals from
// 50,000 VAT rows against reading those rows and locating each in the VAT rows table alone.

#include "coppia_tempi.h"

#include "accounting/generale/dmib_cge.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/valori_campo.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
// A temporary company with just the tables the two benchmarks use. The directory is declared first
// and the module last, so the module is destroyed before the connection and the connection before
// its file.
struct DittaBenchGenerale {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBCge> Modulo;

    explicit DittaBenchGenerale(const QString &dati)
    {
        const QString file = Dir.filePath(QStringLiteral("generale.db"));
        // The caller's rows are appended after the table definitions they need and are written by
        // the same script, before the database is opened.
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE ContiSaldi (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Esercizio INTEGER NOT NULL, DareCorrente DECIMAL(18,2) NOT NULL DEFAULT 0, AvereCorrente DECIMAL(18,2) NOT NULL DEFAULT 0,
  SaldoCorrente DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Esercizio));
CREATE TABLE MovIva (KRegiva INTEGER NOT NULL PRIMARY KEY, KRegIvaT INTEGER NOT NULL DEFAULT 0, Anno INTEGER NOT NULL DEFAULT 0,
  TipoRegistro SMALLINT NOT NULL DEFAULT 0, NumRegistro SMALLINT NOT NULL DEFAULT 0, NRegistrazione INTEGER NOT NULL DEFAULT 0,
  AnnoCompetenza INTEGER NOT NULL DEFAULT 0, MeseCompetenza SMALLINT NOT NULL DEFAULT 0, DataMovimento DATETIME,
  DataDocumento DATETIME, IdIva VARCHAR(4) NOT NULL DEFAULT '', Imponibile DOUBLE PRECISION, Imposta DOUBLE PRECISION,
  IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', FlTipoDocumento SMALLINT NOT NULL DEFAULT 0, FlLibero01 SMALLINT NOT NULL DEFAULT 0,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', FlProgrCliFor SMALLINT NOT NULL DEFAULT 0);
CREATE INDEX MovIva_Data ON MovIva (DataMovimento, TipoRegistro, NumRegistro, NRegistrazione);
CREATE TABLE ProgrCliFor (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Anno INTEGER NOT NULL, NumDocumenti INTEGER NOT NULL DEFAULT 0, Imponibile DECIMAL(18,2) NOT NULL DEFAULT 0,
  Iva DECIMAL(18,2) NOT NULL DEFAULT 0, Esenti DECIMAL(18,2) NOT NULL DEFAULT 0,
  NonImponibile DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Anno));
CREATE TABLE ProgrCliForRic (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Anno INTEGER NOT NULL, NumDocumenti INTEGER NOT NULL DEFAULT 0, Imponibile DECIMAL(18,2) NOT NULL DEFAULT 0,
  Iva DECIMAL(18,2) NOT NULL DEFAULT 0, Esenti DECIMAL(18,2) NOT NULL DEFAULT 0,
  NonImponibile DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Anno));
CREATE TABLE AliquoteIva (IdIva VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, AllegatoCli SMALLINT NOT NULL DEFAULT 0,
  AllegatoFor SMALLINT NOT NULL DEFAULT 0);
INSERT INTO AliquoteIva VALUES ('22', 1, 1), ('N3', 2, 2), ('E10', 3, 3);
)") + dati);
        Db.SetDatabaseName(QStringLiteral("BenchGenerale"));
        Db.SetTipoDataBase(tdbSQLite);
        // The path of the SQLite file goes in this parameter, not in the database name, and must
        // be set before Open.
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = std::make_unique<TDMIBCge>();
        Modulo->SetDatabase(&Db);
    }
    // Opens a table on the fixture's connection with chiave as its index. The vuoto conditions
    // passed here match no row, so the table opens empty, yet the benchmarks expect Locate to find
    // rows of the database through it. The caller owns the table and must drop it before the
    // fixture, as declaring it after ditta ensures.
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave, const QString &vuoto)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(&Db);
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(vuoto);
        t->Open();
        return t;
    }
};

// Pads to the eight characters of IdConto: 7 becomes 00000007.
QString Conto(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

void BM_Generale_AggiornaSaldiConti(benchmark::State &st)
{
    // All 1,000 accounts exist for 2024 with zero balances, so the updates meet existing rows and
    // the comparison loop can go straight to Edit.
    QStringList righe;
    for (int i = 0; i < 1000; ++i)
        righe << QStringLiteral("('SC', '%1', 2024, 0, 0, 0)").arg(Conto(i));
    DittaBenchGenerale ditta(QStringLiteral("INSERT INTO ContiSaldi VALUES ") + righe.join(QStringLiteral(",\n")) +
                             QStringLiteral(";\n"));
    // Both sides work through this one table object, so they share the same index and the same
    // access to the data.
    auto saldi = ditta.Tabella(QStringLiteral("ContiSaldi"), QStringLiteral("IdContoTp;IdConto;Esercizio"),
                               QStringLiteral("Esercizio = -1"));
    const QString sc = QStringLiteral("SC");
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        // Both sides run inside one transaction, so no commit for each Post enters the times, and
        // the rollback removes the updates from the database before the next iteration.
        ditta.Db.StartTransaction();
        tempi.Misura(
            st,
            [&] {
                // Accounts are taken in turn, so each gets ten updates and two calls in a row
                // never concern the same one. The call precedes "&& ok" so that a failure does not
                // shorten the work being timed.
                for (int i = 0; i < 10000; ++i)
                    ok = ditta.Modulo->AggiornaSaldiConti(saldi.get(), sc, Conto(i % 1000), QString(), QString(), 2024, 0,
                                                          1.5, 0.25, 0, 0, 0) &&
                         ok;
            },
            [&] {
                // The yardstick: the same accounts in the same order with the same amounts,
                // written directly on the table.
                for (int i = 0; i < 10000; ++i) {
                    saldi->Locate(QStringLiteral("IdContoTp;IdConto;Esercizio"), QVariantList{sc, Conto(i % 1000), 2024}, {});
                    saldi->Edit();
                    // The 1.5 and 0.25 are the amounts passed to AggiornaSaldiConti. Ten passes of
                    // this loop add 15.00 and 2.50 to an account, raising its balance by 12.50.
                    const double dare = NumeroCampo(saldi.get(), QStringLiteral("DareCorrente")) + 1.5;
                    const double avere = NumeroCampo(saldi.get(), QStringLiteral("AvereCorrente")) + 0.25;
                    saldi->FieldByName(QStringLiteral("DareCorrente"))->SetAsFloat(dare);
                    saldi->FieldByName(QStringLiteral("AvereCorrente"))->SetAsFloat(avere);
                    // The balance is worked out from the two new totals, so it agrees with them
                    // whatever it held before.
                    saldi->FieldByName(QStringLiteral("SaldoCorrente"))->SetAsFloat(dare - avere);
                    saldi->Post();
                }
            });
        ditta.Db.Rollback();
    }
    if (!ok)
        st.SkipWithError("aggiornamento non riuscito");
    tempi.Pubblica(st, 10000);
}
BENCHMARK(BM_Generale_AggiornaSaldiConti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Generale_RicalcoloProgressiviCliFor(benchmark::State &st)
{
    // 50,000 rows of 2024: documents of two lines over 500 customers and suppliers.
    QStringList righe;
    // The three codes are the ones in AliquoteIva, so each VAT row finds its rate there.
    const char *const iva[] = {"22", "N3", "E10"};
    for (int k = 1; k <= 50000; ++k) {
        // Rows 1 and 2 belong to document 1, rows 3 and 4 to document 2, up to document 25,000.
        const int doc = (k + 1) / 2;
        // Runs from 1 to 360, so the dates go from 1 January to 25 December 2024 and none falls
        // outside the year being rebuilt.
        const int giorno = 1 + doc % 360;
        // Each arg fills the lowest marker left, so %10 is filled last and is not read as %1
        // followed by a zero. Every third document is a supplier's: document 3 gets register type
        // 4 and FO 00000003, document 4 gets type 1 and CL 00000004.
        righe << QStringLiteral("(%1, %2, 2024, %3, 1, %4, date('2024-01-01', '+%5 days') || ' 00:00:00', '%6', %7, %8, 1, "
                                "'%9', '%10')")
                     .arg(k)
                     .arg(doc)
                     .arg(doc % 3 == 0 ? 4 : 1)
                     .arg(doc)
                     .arg(giorno - 1)
                     .arg(QLatin1String(iva[k % 3]))
                     .arg(100 + k % 7)
                     .arg(22)
                     .arg(QLatin1String(doc % 3 == 0 ? "FO" : "CL"))
                     .arg(Conto(doc % 500));
    }
    DittaBenchGenerale ditta(QStringLiteral("INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, "
                                            "NRegistrazione, DataMovimento, IdIva, Imponibile, Imposta, FlTipoDocumento, "
                                            "IdContoTp, IdConto) VALUES ") +
                             righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    // Keys start at 1, so the condition KRegiva = -1 selects nothing when the table opens.
    auto mov = ditta.Tabella(QStringLiteral("MovIva"), QStringLiteral("KRegiva"), QStringLiteral("KRegiva = -1"));
    auto ric = ditta.Tabella(QStringLiteral("ProgrCliForRic"), QStringLiteral("IdContoTp;IdConto;Anno"),
                             QStringLiteral("Anno = -1"));
    TXlkTable aliquote;
    aliquote.SetSQLConnection(&ditta.Db);
    aliquote.SetTableName(QStringLiteral("AliquoteIva"));
    TXQuery lettura;
    lettura.SetDatabase(&ditta.Db);
    lettura.UsaDizionario = false;
    // The sort order is that of the MovIva_Data index, which lets SQLite read the rows without
    // sorting them. The dates are text of fixed form, so comparing them as text follows the
    // calendar.
    lettura.SetSQL(QStringList{
        QStringLiteral("SELECT KRegiva, Anno, TipoRegistro, NumRegistro, NRegistrazione, DataMovimento FROM MovIva"),
        QStringLiteral("WHERE DataMovimento >= '2024-01-01 00:00:00' AND DataMovimento <= '2024-12-31 00:00:00'"),
        QStringLiteral("ORDER BY DataMovimento, TipoRegistro, NumRegistro, NRegistrazione")});
    TCoppiaTempi tempi;
    // Both are overwritten at each iteration, so the check after the loop judges the last one.
    int esito = 0, trovati = 0;
    for (auto _ : st) {
        // The rollback after the measurement discards whatever the rebuild wrote, so the next
        // iteration starts from the same tables.
        ditta.Db.StartTransaction();
        tempi.Misura(
            st, [&] { esito = ditta.Modulo->RicalcoloProgressiviCliFor(false, mov.get(), ric.get(), nullptr, &aliquote, 2024, 1, 12); },
            [&] {
                // Reset at each run; otherwise the count would add up over the iterations and miss
                // the expected 50,000.
                trovati = 0;
                lettura.Open();
                // Each row read is looked up again by its key in the separate client table, and a
                // successful Locate adds 1.
                for (; !lettura.Eof(); lettura.Next())
                    trovati += mov->Locate(QStringLiteral("KRegiva"), InteroCampo(&lettura, QStringLiteral("KRegiva")), {});
                lettura.Close();
            });
        ditta.Db.Rollback();
    }
    // Nothing stored: the comparison finds the rebuilt totals missing.
    if (esito != 0 || trovati != 50000)
        st.SkipWithError("ricalcolo diverso dall'atteso");
    tempi.Pubblica(st, 50000);
}
BENCHMARK(BM_Generale_RicalcoloProgressiviCliFor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
