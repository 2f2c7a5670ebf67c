// The allocation of a received quantity to open supplier-order lines: 10,000 open lines of 10,000
// selected orders, all of them taken (each head reserved once through the callback, one entry per
// line), against the same allocation over 1,000. The target is a ratio of at most 12.

#include "coppia_tempi.h"

#include "base/string_list.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "erp/common/ripartizione_righe.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
void CreaSelezioneOrdini(TXDatabase &db, int righe)
{
    db.ExecuteDirect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO t_SelOrdForBT (KOrdiniForT, FlSelez, IdCausale, Anno, Serie, Numero, "
                                    "DataConsegna) SELECT i, 1, 'OF', 2025, 1, i, 45000 + i % 97 FROM n")
                         .arg(righe));
    db.ExecuteDirect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO t_SelOrdForBR (KOrdiniForT, KOrdiniForR, IdProdotto, FlStato, "
                                    "QtaDaSpedire) SELECT i, 100000 + i, 'LED-P60', 0, 1 + i % 7 FROM n")
                         .arg(righe));
}

struct TSelezioneBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    explicit TSelezioneBench(int righe)
    {
        const QString file = Dir.filePath(QStringLiteral("selezione.db"));
        CreaDatabaseSQLite(file, QStringLiteral(
                                     "CREATE TABLE t_SelOrdForBT (KOrdiniForT INTEGER PRIMARY KEY, FlSelez SMALLINT, "
                                     "IdCausale VARCHAR(3), Anno INTEGER, Serie INTEGER, Numero INTEGER, DataDocumento "
                                     "TIMESTAMP, DataConsegna TIMESTAMP);\n"
                                     "CREATE TABLE t_SelOrdForBR (KOrdiniForT INTEGER, KOrdiniForR INTEGER, IdProdotto "
                                     "VARCHAR(22), FlStato SMALLINT, QtaDaSpedire FLOAT);"));
        // Both selections are open at once: each needs a connection name of its own.
        Db.SetDatabaseName(QStringLiteral("Selezione%1").arg(righe));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        CreaSelezioneOrdini(Db, righe);
    }
    int Ripartisci()
    {
        TXQuery q;
        q.SetDatabase(&Db);
        TRipartizioneQuantita r{QStringLiteral("t_SelOrdForBR"), QStringLiteral("t_SelOrdForBT"),
                                QStringLiteral("KOrdiniForT"), QStringLiteral("KOrdiniForR"),
                                OrdineRipartizione({{{QStringLiteral("T.DataConsegna")}, false},
                                                    {{QStringLiteral("T.Anno"), QStringLiteral("T.Serie"),
                                                      QStringLiteral("T.Numero")},
                                                     true}}),
                                [](TDataSet *) { return true; }};
        TStringList righe, teste;
        RipartisciQuantita(&q, QStringLiteral("LED-P60"), 1e9, r, righe, &teste);
        return righe.Count();
    }
};

void BM_Ordini_RipartizioneRigheAperte(benchmark::State &st)
{
    TSelezioneBench grande(10000), piccola(1000);
    TCoppiaTempi t;
    int voci = 0;
    for (auto _ : st)
        t.Misura(st, [&] { voci = grande.Ripartisci(); }, [&] { piccola.Ripartisci(); });
    if (voci != 10001)
        st.SkipWithError("allocation did not reach every line");
    t.Pubblica(st, 10000);
}
BENCHMARK(BM_Ordini_RipartizioneRigheAperte)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
