// The work-cycle module: 10,000 phase reads of the reader against its SELECT run 10,000 times alone,
// and the production-period calendar of ten years against the same rows inserted through one prepared
// INSERT in one transaction.

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "data/utente_corrente.h"
#include "warehouse/cicli/dmi_bclv.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{

// The members are destroyed in reverse order: the module goes first, then the connection it uses,
// and last the temporary folder with the database file, which is by then no longer open.
struct DittaBenchCicli {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBClv> Modulo;

    // The script runs while the file is being created, so the connection opened afterwards already
    // finds the tables and their rows. The module receives the database last, once it is open.
    explicit DittaBenchCicli(const QString &script)
    {
        const QString file = Dir.filePath(QStringLiteral("cicli.db"));
        CreaDatabaseSQLite(file, script);
        Db.SetDatabaseName(QStringLiteral("BenchCicli"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        UtenteCorrente().Moduli.Clear(); // the phases per article, without production
        Modulo.reset(CreaDataModule<TDMIBClv>(nullptr));
        Modulo->SetDatabase(&Db);
    }
};

constexpr int Letture = 10000;

// 2,000 products of ten phases each.
QString SchemaFasi()
{
    // One counter i from 0 to 19999 yields every row: i / 10 is the product and i % 10 the phase.
    // For i = 37 the row is product P00003, phase F07, sequence 70, with F06 as the preceding
    // phase.
    return QStringLiteral(
        "CREATE TABLE CLVFasi (IdFase VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY, DsFase VARCHAR(50) NOT NULL "
        "DEFAULT '', FlFaseEsterna SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);\n"
        "CREATE TABLE CLVArticoliFasi (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL, IdVariante VARCHAR(10) COLLATE "
        "NOCASE NOT NULL DEFAULT '', NumSequenza INTEGER NOT NULL DEFAULT 0, IdFase VARCHAR(8) COLLATE NOCASE NOT NULL, "
        "IdUm VARCHAR(3) NOT NULL DEFAULT '', Quantita FLOAT NOT NULL DEFAULT 0, Costo FLOAT NOT NULL DEFAULT 0, "
        "CostoForfait FLOAT NOT NULL DEFAULT 0, IdFornitorePref VARCHAR(8) NOT NULL DEFAULT '', IdFasePrec VARCHAR(8) "
        "NOT NULL DEFAULT '', IdFaseSucc VARCHAR(8) NOT NULL DEFAULT '', FlControllaFase SMALLINT NOT NULL DEFAULT 0, "
        "FlTipoValFP SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdProdotto, "
        "IdVariante, IdFase));\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10) "
        "INSERT INTO CLVFasi (IdFase, DsFase) SELECT printf('F%02d', i), 'Fase ' || i FROM n;\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 20000) "
        "INSERT INTO CLVArticoliFasi (IdProdotto, NumSequenza, IdFase, IdUm, Quantita, Costo, IdFasePrec) "
        "SELECT printf('P%05d', i / 10), (i % 10) * 10, printf('F%02d', i % 10), 'PZ', 1, 2.5, "
        "CASE WHEN i % 10 = 0 THEN '' ELSE printf('F%02d', i % 10 - 1) END FROM n;\n");
}

void BM_Cicli_LocateFase(benchmark::State &st)
{
    DittaBenchCicli ditta(SchemaFasi());
    TXDatiCicloFase *lettore = ditta.Modulo->DatiCicloFase();
    TXSQLDataSet sola;
    sola.SetSQLConnection(&ditta.Db);
    // Takes the text from the reader's own query, so that both sides run the same SELECT even if
    // the module changes it.
    sola.SetCommandText(lettore->FQuery->CommandText());
    TCoppiaTempi tempi;
    int trovate = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Reset at each run, so the check after the timing sees the hits of a single pass.
                trovate = 0;
                // Product and phase both follow i, and 2000 is a multiple of 10, so a product is
                // asked for with one phase only: i = 13 and i = 2013 both read P00013 with F03.
                // The 10,000 reads are 2,000 different keys, five times each, and all of them
                // exist.
                for (int i = 0; i < Letture; ++i)
                    trovate += lettore->Locate(QStringLiteral("P%1").arg(i % 2000, 5, 10, QLatin1Char('0')), QString(),
                                               QStringLiteral("F%1").arg(i % 10, 2, 10, QLatin1Char('0')), 0, -1);
            },
            [&] {
                for (int i = 0; i < Letture; ++i) {
                    // The query is still open from the preceding read; it has to be closed for the
                    // new parameter values to take effect at the next Open.
                    sola.Close();
                    sola.Params.ParamByName(QStringLiteral("IdProdotto"))
                        .SetAsString(QStringLiteral("P%1").arg(i % 2000, 5, 10, QLatin1Char('0')));
                    sola.Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(QStringLiteral(""));
                    sola.Params.ParamByName(QStringLiteral("IdFase"))
                        .SetAsString(QStringLiteral("F%1").arg(i % 10, 2, 10, QLatin1Char('0')));
                    sola.Open();
                }
                sola.Close();
            });
        // A missing phase would make the reader's work incomparable with the SELECT alone, so
        // anything below 10,000 hits invalidates the benchmark.
        if (trovate != Letture)
            st.SkipWithError("fasi non trovate");
    }
    tempi.Pubblica(st, Letture);
}
// Two iterations at least, so that each side runs first once (one iteration takes seconds).
BENCHMARK(BM_Cicli_LocateFase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Closures from 2017 to 2024: the calendar runs from 2016 to 2025.
QString SchemaPeriodi()
{
    // Three statements grow side by side in the loop: the configuration table, its single row and
    // the calendar table. They can be joined only at the end, when each has its ten groups of
    // columns.
    QString s = QStringLiteral(
        "CREATE TABLE PRDCalendariChiusure (IdCalendario VARCHAR(10) NOT NULL DEFAULT '', Data DATETIME NOT NULL);\n"
        "INSERT INTO PRDCalendariChiusure (Data) VALUES ('2017-04-25 00:00:00'), ('2024-12-25 00:00:00');\n"
        "CREATE TABLE PRDCfgPeriodi (KConfigurazione INTEGER NOT NULL PRIMARY KEY");
    QString valori = QStringLiteral("INSERT INTO PRDCfgPeriodi VALUES (1");
    QString periodi = QStringLiteral("CREATE TABLE PRDDatePeriodi (Data DATETIME NOT NULL PRIMARY KEY");
    for (int n = 1; n <= 10; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        s += QStringLiteral(", FlTipo%1 SMALLINT NOT NULL DEFAULT 0, NRipetizioni%1 INTEGER NOT NULL DEFAULT 1").arg(nn);
        // The INSERT names no columns, so the values must follow the order in which the table
        // declares them. For n = 7 the pair is type 6 % 5 = 1 and 7 repetitions, under FlTipo07
        // and NRipetizioni07; the types 0 to 4 each occur twice.
        valori += QStringLiteral(", %1, %2").arg((n - 1) % 5).arg(n);
        periodi += QStringLiteral(", Periodo%1 INTEGER NOT NULL DEFAULT 0").arg(nn);
    }
    // Each closing bracket ends its own statement, and the configuration table comes before the
    // row inserted into it.
    return s + QStringLiteral(");\n") + valori + QStringLiteral(");\n") + periodi + QStringLiteral(");\n");
}

void BM_Cicli_GenerazioneDatePeriodi(benchmark::State &st)
{
    DittaBenchCicli ditta(SchemaPeriodi());
    // The baseline's rows: what the generation writes, read back once.
    ditta.Modulo->PRD_GenerazioneDatePeriodi();
    QList<QVariantList> righe;
    {
        QSqlQuery q = ditta.Db.Esegui(QStringLiteral("SELECT * FROM PRDDatePeriodi ORDER BY Data"));
        while (q.next()) {
            QVariantList r;
            // Eleven columns: the date and the ten periods, in the order in which the table was
            // created. The unnamed INSERT below relies on that same order.
            for (int c = 0; c < 11; ++c)
                r << q.value(c);
            righe << r;
        }
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ditta.Modulo->PRD_GenerazioneDatePeriodi(); },
            [&] {
                // A single transaction spares SQLite a commit for each of the thousands of rows.
                ditta.Db.StartTransaction();
                // The date is the primary key and the table is already full from the run before,
                // so the inserts would clash without this deletion.
                ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM PRDDatePeriodi"));
                // Prepared once and executed again with new values for each day, so the statement
                // is parsed a single time per pass.
                QSqlQuery q(ditta.Db.Connessione());
                q.prepare(QStringLiteral("INSERT INTO PRDDatePeriodi VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                for (const QVariantList &r : righe) {
                    for (int c = 0; c < 11; ++c)
                        q.bindValue(c, r.at(c));
                    q.exec();
                }
                ditta.Db.Commit();
            });
        // Ten years from 2016 to 2025 are 10 × 365 days plus the leap days of 2016, 2020 and 2024:
        // 3653 rows.
        if (righe.size() != 3653)
            st.SkipWithError("calendario diverso da dieci anni");
    }
    tempi.Pubblica(st, int(righe.size()));
}
BENCHMARK(BM_Cicli_GenerazioneDatePeriodi)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
