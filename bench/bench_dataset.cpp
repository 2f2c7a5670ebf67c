// The dataset engine against the plainest code doing the same job, pair by pair; main prints the
// ratios. Benchmarks run in the order written: the memory one first, on a heap not yet fragmented.

#include "ambiente_bench.h"
#include "coppia_tempi.h"

#include "data/xdataset.h"

#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace
{
const QString SelectTutto = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(TabellaBench));
constexpr qint64 SogliaFiltro = 500000;

double ByteResidenti()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parti = f.readAll().split(' ');
    return parti.size() > 1 ? parti[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Pages the allocator still holds but no longer uses would hide or inflate the growth.
void RilasciaMemoriaLibera()
{
    malloc_trim(0);
}

double ByteHeapInUso()
{
    return double(mallinfo2().uordblks);
}

// ---------------------------------------------------------------- memory per row

void BM_Memoria_TXDataSet(benchmark::State &st)
{
    const int righe = TAmbienteBench::RigheDatabase;
    for (auto _ : st) {
        TXDataSet ds;
        ds.SetDatabase(&Ambiente().Database());
        ds.SetCommandText(SelectTutto);
        // A first open fills the SQLite page cache and the driver's buffers, which stay.
        ds.Open();
        ds.Close();
        RilasciaMemoriaLibera();
        const double rss0 = ByteResidenti(), heap0 = ByteHeapInUso();
        ds.Open();
        RilasciaMemoriaLibera();
        const double rss1 = ByteResidenti(), heap1 = ByteHeapInUso();
        if (ds.RecordCount() != righe)
            st.SkipWithError("righe lette diverse da quelle scritte");
        const double grezzi = Ambiente().ByteGrezziPerRigaDatabase();
        st.counters["byte_riga_rss"] = (rss1 - rss0) / righe;
        st.counters["byte_riga_heap"] = (heap1 - heap0) / righe;
        st.counters["byte_riga_grezzi"] = grezzi;
        st.counters["rapporto"] = (rss1 - rss0) / righe / grezzi;
        ds.Close();
    }
}
BENCHMARK(BM_Memoria_TXDataSet)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the pairs
// Both sides of a pair run in the same iteration, taking turns at going first, so that a burst of
// other work on the machine weighs on both alike; the ratio is a counter of the pair.


// ---------------------------------------------------------------- opening 100,000 rows

void BM_Apertura_TXDataSet_QSqlQuery(benchmark::State &st)
{
    const int righe = TAmbienteBench::RigheDatabase;
    TXDataSet ds;
    ds.SetDatabase(&Ambiente().Database());
    ds.SetCommandText(SelectTutto);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ds.Open(); },
            [&] {
                QSqlQuery q(Ambiente().Database().Connessione());
                q.setForwardOnly(true);
                q.exec(SelectTutto);
                int lette = 0;
                qint64 somma = 0;
                while (q.next()) {
                    for (int i = 0; i < 10; ++i) {
                        const QVariant v = q.value(i);
                        somma += v.typeId();
                        benchmark::DoNotOptimize(v);
                    }
                    ++lette;
                }
                benchmark::DoNotOptimize(somma);
                if (lette != righe)
                    st.SkipWithError("righe lette diverse da quelle scritte");
            });
        if (ds.RecordCount() != righe)
            st.SkipWithError("righe lette diverse da quelle scritte");
        ds.Close();
    }
    tempi.Pubblica(st, righe);
}
BENCHMARK(BM_Apertura_TXDataSet_QSqlQuery)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---------------------------------------------------------------- index on 1,000,000 rows

template <class T, class Minore> void OrdinaChiavi(const std::vector<T> &colonna, Minore minore)
{
    std::vector<std::pair<T, int>> chiavi;
    chiavi.reserve(colonna.size());
    for (size_t i = 0; i < colonna.size(); ++i)
        chiavi.emplace_back(colonna[i], int(i));
    std::stable_sort(chiavi.begin(), chiavi.end(),
                     [&](const auto &a, const auto &b) { return minore(a.first, b.first); });
    benchmark::DoNotOptimize(chiavi.data());
}

// Two fields in turn, so that every iteration sorts the rows again from their natural order.
void BM_Indice_Intero(benchmark::State &st)
{
    TDatasetGriglia &ds = Ambiente().DatasetMemoria();
    const TColonneBench &c = Ambiente().ColonneMemoria();
    ds.SetFiltered(false);
    ds.SetIndexFieldNames(QString());
    TCoppiaTempi tempi;
    bool alterna = false;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ds.SetIndexFieldNames(alterna ? QStringLiteral("NUMERO") : QStringLiteral("QTA")); },
            [&] { OrdinaChiavi(alterna ? c.Numero : c.Qta, std::less<qint64>()); });
        alterna = !alterna;
    }
    ds.SetIndexFieldNames(QString());
    tempi.Pubblica(st, TAmbienteBench::RigheMemoria);
}
BENCHMARK(BM_Indice_Intero)->MinTime(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Indice_Testo(benchmark::State &st)
{
    TDatasetGriglia &ds = Ambiente().DatasetMemoria();
    const TColonneBench &c = Ambiente().ColonneMemoria();
    ds.SetFiltered(false);
    ds.SetIndexFieldNames(QString());
    // Views over the texts, as the dataset's index compares them in place.
    std::vector<QStringView> codici(c.Codice.begin(), c.Codice.end());
    std::vector<QStringView> descrizioni(c.Descrizione.begin(), c.Descrizione.end());
    TCoppiaTempi tempi;
    bool alterna = false;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                ds.SetIndexFieldNames(alterna ? QStringLiteral("DESCRIZIONE") : QStringLiteral("CODICE"));
            },
            [&] {
                OrdinaChiavi(alterna ? descrizioni : codici,
                             [](QStringView a, QStringView b) { return a.compare(b) < 0; });
            });
        alterna = !alterna;
    }
    ds.SetIndexFieldNames(QString());
    tempi.Pubblica(st, TAmbienteBench::RigheMemoria);
}
// Seconds per sort: a fixed count of iterations sorts both fields as often.
BENCHMARK(BM_Indice_Testo)->Iterations(4)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---------------------------------------------------------------- grid filter on 1,000,000 rows

void BM_FiltroGriglia(benchmark::State &st)
{
    TDatasetGriglia &ds = Ambiente().DatasetMemoria();
    const std::vector<qint64> &qta = Ambiente().ColonneMemoria().Qta;
    const auto attesi = std::count_if(qta.begin(), qta.end(), [](qint64 v) { return v > SogliaFiltro; });
    ds.SetIndexFieldNames(QString());
    ds.SetFiltered(false);
    ds.Filtri.Clear();
    ds.Filtri.AddFilter(std::make_unique<TXIntegerFilter>(ds.FieldByName(QStringLiteral("QTA")), fotMaggiore,
                                                          int(SogliaFiltro)));
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ds.SetFiltered(true); },
            [&] {
                std::vector<int> vista;
                vista.reserve(qta.size());
                for (size_t i = 0; i < qta.size(); ++i)
                    if (qta[i] > SogliaFiltro)
                        vista.push_back(int(i));
                benchmark::DoNotOptimize(vista.data());
            });
        if (ds.RecordCount() != attesi)
            st.SkipWithError("il filtro non ha lasciato le righe attese");
        ds.SetFiltered(false);
    }
    ds.Filtri.Clear();
    tempi.Pubblica(st, TAmbienteBench::RigheMemoria);
}
BENCHMARK(BM_FiltroGriglia)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace
