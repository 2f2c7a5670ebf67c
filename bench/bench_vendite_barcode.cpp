// The sales module's barcode split: a quantity read for a product spread over 5,000 selected order
// rows, against opening and walking its selection query alone.

#include "coppia_tempi.h"

#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "documents/sales/dmis_ven.h"

#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
// A database with just the two order selection tables. The module keeps working on Db, so it is
// declared last and destroyed first; the directory goes after the database.
struct DittaBenchVenditeBC {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMISVen> Modulo;

    DittaBenchVenditeBC()
    {
        const QString file = Dir.filePath(QStringLiteral("selezione.db"));
        QString script = QStringLiteral(
            "CREATE TABLE t_SelOrdCliBT (KOrdiniCliT INTEGER PRIMARY KEY, FlSelez SMALLINT, IdCausale VARCHAR(3), "
            "Anno INTEGER, Serie INTEGER, Numero INTEGER, DataDocumento DATETIME, DataConsegna DATETIME);\n"
            "CREATE TABLE t_SelOrdCliBR (KOrdiniCliR INTEGER PRIMARY KEY, KOrdiniCliT INTEGER, IdProdotto VARCHAR(22), "
            "FlStato SMALLINT, QtaDaSpedire FLOAT);\n");
        QStringList teste, righe;
        for (int t = 1; t <= 500; ++t)
            teste << QStringLiteral("(%1, 1, 'OC', 2025, 1, %1, '2025-03-01 00:00:00', '2025-04-01 00:00:00')").arg(t);
        // Ten rows to an order: rows 1 to 10 belong to order 1, row 11 to order 2, row 5000 to
        // order 500. Each has 2 pieces to ship, 10,000 in all.
        for (int r = 1; r <= 5000; ++r)
            righe << QStringLiteral("(%1, %2, 'ART1', 0, 2)").arg(r).arg((r - 1) / 10 + 1);
        // The INSERTs name no columns, so the values must keep the order of the CREATE TABLE
        // statements above.
        script += QStringLiteral("INSERT INTO t_SelOrdCliBT VALUES ") + teste.join(QStringLiteral(",\n")) +
                  QStringLiteral(";\nINSERT INTO t_SelOrdCliBR VALUES ") + righe.join(QStringLiteral(",\n")) +
                  QStringLiteral(";\n");
        CreaDatabaseSQLite(file, script);
        Db.SetDatabaseName(QStringLiteral("BenchVenditeBC"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo.reset(CreaDataModule<TDMISVen>(nullptr));
        Modulo->SetDatabase(&Db);
    }
};

void BM_Vendite_CheckOrdiniBC(benchmark::State &st)
{
    DittaBenchVenditeBC ditta;
    TXQuery selezione, sola;
    selezione.SetDatabase(&ditta.Db);
    sola.SetDatabase(&ditta.Db);
    // The filter keeps all 5,000 rows: every head is selected, every row has state 0 and product
    // ART1.
    sola.SetSQL(QStringList{QStringLiteral("SELECT R.*, T.*"), QStringLiteral("FROM t_SelOrdCliBR R"),
                            QStringLiteral("INNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT = R.KOrdiniCliT )"),
                            QStringLiteral("WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'ART1'")});
    TCoppiaTempi tempi;
    QStringList righe;
    int lette = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Emptied each time, so the size checked below counts the rows of this call alone.
                righe.clear();
                // The quantity read equals the total still to ship, 5,000 rows by 2, so the split
                // has to reach the last row.
                ditta.Modulo->CheckOrdiniBC(QStringLiteral("ART1"), 10000, righe, nullptr, nullptr, &selezione, 0, nullptr);
            },
            [&] {
                lette = 0;
                sola.Open();
                for (; !sola.Eof(); sola.Next())
                    ++lette;
                sola.Close();
            });
        // Checked outside the timing: a split that stopped early would look fast.
        if (righe.size() != 5000 || lette != 5000)
            st.SkipWithError("righe diverse dalle attese");
    }
    tempi.Pubblica(st, static_cast<int>(righe.size()));
}
BENCHMARK(BM_Vendite_CheckOrdiniBC)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
