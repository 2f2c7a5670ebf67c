// The stock module's units of measure: whether a product and unit are used anywhere, over the 29
// tables with 100,000 rows each, against the same 29 counts run bare; and the products listing a
// unit twice among 100,000, against the check's SELECT read alone.

#include "coppia_tempi.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "warehouse/stock/dmib_mag.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Times two checks of the stock module on units of measure against the bare SQL behind them. A
// script generates the tables, the fixture loads it into a temporary SQLite file and attaches the
// module, and each benchmark takes its reference statements from the module itself, so both sides
// keep running the same SQL when it changes. The results are tested on every iteration. Members
// are destroyed in reverse order, so the module's owner goes before the database, and the database
// before its directory.
struct DittaBenchMagazzino {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;

    explicit DittaBenchMagazzino(const QString &script)
    {
        const QString file = Dir.filePath(QStringLiteral("magazzino.db"));
        CreaDatabaseSQLite(file, script);
        Db.SetDatabaseName(QStringLiteral("BenchMagazzino"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
    }
};

constexpr int Righe = 100000;

// Each table of the counts with its key, the product (or component) and the unit, 100,000 rows of
// 1,000 products; the product asked is not among them, so that every count runs.
QString SchemaMovimentati(const QStringList &istruzioni)
{
    QString s;
    for (const QString &i : istruzioni) {
        // The table is derived from the count's own text: from "SELECT Count( K ) FROM T" with a
        // line break after T, this takes K as the key and the next line takes T as the table. The
        // parsing relies on the space after the bracket and on the line break after the table
        // name; a different layout in the module's SQL would give wrong names here.
        const QString chiave = i.section(QStringLiteral("Count( "), 1).section(QLatin1Char(' '), 0, 0);
        const QString tabella = i.section(QStringLiteral(" FROM "), 1).section(QLatin1Char('\n'), 0, 0);
        const QString prodotto = i.contains(QLatin1String("IdComponente")) ? QStringLiteral("IdComponente")
                                                                             : QStringLiteral("IdProdotto");
        // The first arg call fills %1 to %3 and the second fills %4, the lowest marker left. The
        // %05d of printf counts as marker 5 and survives both; a width of 4 would read as marker 4
        // and be overwritten by the row count.
        s += QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 VARCHAR(22) COLLATE NOCASE, IdUm VARCHAR(3) COLLATE NOCASE);\n"
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %4) "
                            "INSERT INTO %1 SELECT i, printf('P%05d', i % 1000), 'PZ' FROM n;\n")
                 .arg(tabella, chiave, prodotto)
                 .arg(Righe);
    }
    return s;
}

void BM_Magazzino_TestProdottoUMMovimentato(benchmark::State &st)
{
    const QStringList istruzioni =
        TDMIBMag::IstruzioniProdottoUMMovimentato(QStringLiteral("NESSUNO"), QStringLiteral("PZ"), true, false);
    DittaBenchMagazzino ditta(SchemaMovimentati(istruzioni));
    TCoppiaTempi tempi;
    // Starts as true, the value the check refuses, so that only an actual answer from the module
    // can pass.
    bool usato = true;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                usato = ditta.Modulo->TestProdottoUMMovimentato(QStringLiteral("NESSUNO"), QStringLiteral("PZ"), true,
                                                                false);
            },
            [&] {
                for (const QString &i : istruzioni)
                    ditta.Db.ValoreSQL(i);
            });
        if (usato)
            st.SkipWithError("prodotto trovato dove non c'è");
    }
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_Magazzino_TestProdottoUMMovimentato)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 100,000 products, each with its primary unit and one alternative unit; one in a hundred lists its
// primary unit again.
QString SchemaArticoliUm()
{
    // The view gives the primary unit NumOrdine 1 and adds the alternatives, stored as 2 and 3. A
    // product whose rowid is a multiple of 100 gets PZ twice: rowid 100, P000099, has it as
    // primary unit and again as number 3. That makes 1,000 products out of 100,000.
    return QStringLiteral(
               "CREATE TABLE Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY, "
               "DsProdotto VARCHAR(100) NOT NULL DEFAULT '', IdUm1 VARCHAR(3) NOT NULL DEFAULT '');\n"
               "CREATE TABLE ArticoliUm (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL, NumOrdine SMALLINT NOT NULL, "
               "IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', FattConv FLOAT DEFAULT 1, PRIMARY KEY (IdProdotto, NumOrdine));\n"
               "CREATE VIEW vArticoliUm AS SELECT IdProdotto, IdUm1 AS IdUm, CAST(1 AS FLOAT) AS FattConv, 1 AS NumOrdine "
               "FROM Articoli WHERE IdUm1 <> '' UNION ALL SELECT IdProdotto, IdUm, FattConv, NumOrdine FROM ArticoliUm;\n"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
               "INSERT INTO Articoli SELECT printf('P%06d', i), 'Articolo ' || i, 'PZ' FROM n;\n"
               "INSERT INTO ArticoliUm SELECT IdProdotto, 2, 'CF', 12 FROM Articoli;\n"
               "INSERT INTO ArticoliUm SELECT IdProdotto, 3, 'PZ', 1 FROM Articoli WHERE rowid % 100 = 0;\n")
        .arg(Righe);
}

void BM_Magazzino_CheckCoerenzaArticoliUM(benchmark::State &st)
{
    DittaBenchMagazzino ditta(SchemaArticoliUm());
    TXSQLDataSet sola;
    sola.SetSQLConnection(&ditta.Db);
    // The SELECT is read from the module's own dataset, so the reference cannot drift from what
    // the check runs.
    sola.SetCommandText(ditta.Modulo->SQL(QStringLiteral("XSQLCheckArticoliUM"))->CommandText());
    TCoppiaTempi tempi;
    int righe = 0;
    for (auto _ : st) {
        // The text returned has one line break for each duplicate, so counting breaks gives the
        // number of products found.
        tempi.Misura(
            st, [&] { righe = ditta.Modulo->RigheArticoliUMDuplicate(QString(), QString()).count(QLatin1Char('\n')); },
            [&] {
                sola.Close();
                sola.Params.ParamByName(QStringLiteral("ProdottoDa")).SetAsString(QStringLiteral(""));
                sola.Params.ParamByName(QStringLiteral("ProdottoA")).SetAsString(QStringLiteral(""));
                sola.Open();
                // All rows are fetched and dropped: opening alone would leave out the cost of
                // reading the result.
                while (!sola.Eof())
                    sola.Next();
                sola.Close();
            });
        // 100,000 / 100 = 1,000 products are expected, the share that the script gives a repeated
        // PZ.
        if (righe != Righe / 100)
            st.SkipWithError("duplicati diversi da 1.000");
    }
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_Magazzino_CheckCoerenzaArticoliUM)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
