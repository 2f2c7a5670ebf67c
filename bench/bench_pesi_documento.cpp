// Document weights: the head totals of a stored delivery note of 4,000 rows, against the two
// statements they read (the sums, then the volumes by unit) run alone.

#include "coppia_tempi.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "documents/services/dmis_bas.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
// Only what the totals read, with the rows' key the company's table has.
const char *SchemaPesiBench = R"(
CREATE TABLE BolleCliRighe (KBolleCliT INTEGER NOT NULL, NumOrdine INTEGER NOT NULL, TipoRigo SMALLINT NOT NULL DEFAULT 1,
    KPackingR INTEGER NOT NULL DEFAULT 0, NumeroImballi FLOAT, PesoLordo FLOAT, PesoNetto FLOAT, UmVolume VARCHAR(3),
    Volume FLOAT, PRIMARY KEY (KBolleCliT, NumOrdine));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)
INSERT INTO BolleCliRighe SELECT 1, i, CASE WHEN i % 50 = 0 THEN 36 ELSE 1 END, 0, i % 4, i * 0.125, i * 0.1,
    CASE WHEN i % 3 = 0 THEN 'MC' ELSE 'DMC' END, i * 0.5 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)
INSERT INTO BolleCliRighe SELECT 2, i, 1, 0, 1, 1, 1, 'MC', 1 FROM n;
)";

const QString CondizioniPesiBench = QStringLiteral(" WHERE KBolleCliT = 1 AND ( ( TipoRigo <> 36 ) AND ( TipoRigo <> 37 ) ) "
                                                   " AND ( TipoRigo <> 0 )  AND KPackingR = 0");

void BM_Documenti_PesiVolumeTestaDoc(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pesi.db"));
    CreaDatabaseSQLite(file, QString::fromUtf8(SchemaPesiBench));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("BenchPesi"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    QObject proprietario;
    TDMISBas modulo(&proprietario);
    modulo.SetDatabase(&db);

    TXCustomClientDataSet testa;
    testa.FieldDefs.Add(QStringLiteral("KBolleCliT"), ftInteger);
    for (const char *c : {"NumeroColli", "PesoLordo", "PesoNetto", "TotaleVolume"})
        testa.FieldDefs.Add(QLatin1String(c), ftFloat);
    testa.CreateDataSet();
    testa.Append();
    testa.FieldByName(QStringLiteral("KBolleCliT"))->SetAsInteger(1);
    testa.Post();

    double riferimento = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            // A stored delivery note without the question: computed and compared, the head left as it is.
            [&] { modulo.CalcolaPesiVolumeTestaDoc(&testa, 1, 0, false, false); },
            [&] {
                QSqlQuery s = db.Esegui(QStringLiteral("SELECT SUM( NumeroImballi ) AS NumeroColli, SUM( PesoLordo ) AS "
                                                       "PesoLordo, SUM( PesoNetto ) AS PesoNetto FROM BolleCliRighe") +
                                        CondizioniPesiBench);
                riferimento = s.next() ? s.value(1).toDouble() : 0;
                QSqlQuery v = db.Esegui(QStringLiteral("SELECT UmVolume, Volume FROM BolleCliRighe") + CondizioniPesiBench);
                double mc = 0, altri = 0;
                while (v.next())
                    (v.value(0).toString() == QLatin1String("MC") ? mc : altri) += v.value(1).toDouble();
                benchmark::DoNotOptimize(mc + altri);
            });
        if (riferimento <= 0)
            st.SkipWithError("nessuna riga");
    }
    tempi.Pubblica(st, 4000);
}
BENCHMARK(BM_Documenti_PesiVolumeTestaDoc)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
