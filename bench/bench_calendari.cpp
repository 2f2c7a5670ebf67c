// The production calendars: DataSuccessiva over 2,500 working days against the same call over 250,
// both from a calendar whose years are read already, so that only the day walk is timed; the walk
// should grow with the days (target: at most 11 times).

#include "coppia_tempi.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"
#include "warehouse/calendari_produzione.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

void BM_Calendari_DataSuccessiva(benchmark::State &st)
{
    QFile schema(PercorsoProva(ppRisorse, "/schema/calendari.sql"));
    schema.open(QIODevice::ReadOnly);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("calendari.db"));
    QString sql = QString::fromUtf8(schema.readAll()) + QStringLiteral("INSERT INTO PRDCalendari (IdCalendario) VALUES ('STD');\n");
    for (const char *g : {"Lun", "Mar", "Mer", "Gio", "Ven"})
        sql += QStringLiteral("UPDATE PRDCalendari SET OreNumero%1 = 8, OraInizio%1 = 8.30;\n").arg(QLatin1String(g));
    // A holiday a fortnight over fifteen years.
    sql += QStringLiteral("WITH RECURSIVE d(g) AS (SELECT '2020-01-01' UNION ALL SELECT date(g, '+14 days') FROM d "
                          "WHERE g < '2035-12-31') INSERT INTO PRDCalendariChiusure (Data, OreChiusura) "
                          "SELECT g || ' 00:00:00', 24.00 FROM d;\n");
    CreaDatabaseSQLite(file, sql);
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("BenchCalendari"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    TXCalendariProduzione insieme(&db);
    const TDateTime inizio = EncodeDate(2020, 1, 2) + 0.5;
    insieme.DataSuccessiva(QStringLiteral("STD"), inizio, 3000); // every year read once
    TCoppiaTempi tempi;
    TDateTime a = 0, b = 0;
    for (auto _ : st)
        tempi.Misura(st, [&] { a = insieme.DataSuccessiva(QStringLiteral("STD"), inizio, 2500); },
                     [&] { b = insieme.DataSuccessiva(QStringLiteral("STD"), inizio, 250); });
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    tempi.Pubblica(st);
}

} // namespace

BENCHMARK(BM_Calendari_DataSuccessiva)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
