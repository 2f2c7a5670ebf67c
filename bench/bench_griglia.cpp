// The data grid against the work it stands on: opening 100,000 rows with a grid (painted) against
// the dataset's open alone.

#include "ambiente_bench.h"

#include "data/xdataset.h"
#include "ui/controls/griglia.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
const QString SelectGriglia = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(TabellaBench));

template <class F> double Durata(F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct TCoppia {
    double Motore = 0, Riferimento = 0;
    int Iterazioni = 0;
    template <class M, class R> void Misura(benchmark::State &st, M &&motore, R &&riferimento)
    {
        double m, r;
        if (Iterazioni % 2 == 0) {
            m = Durata(motore);
            r = Durata(riferimento);
        } else {
            r = Durata(riferimento);
            m = Durata(motore);
        }
        Motore += m;
        Riferimento += r;
        ++Iterazioni;
        st.SetIterationTime(m + r);
    }
    void Pubblica(benchmark::State &st) const
    {
        if (Iterazioni == 0 || Riferimento <= 0)
            return;
        st.counters["motore_ms"] = Motore / Iterazioni * 1e3;
        st.counters["riferimento_ms"] = Riferimento / Iterazioni * 1e3;
        st.counters["rapporto"] = Motore / Riferimento;
    }
};

void BM_Apertura_Griglia(benchmark::State &st)
{
    TXDataSet conGriglia, solo;
    for (TXDataSet *ds : {&conGriglia, &solo}) {
        ds->SetDatabase(&Ambiente().Database());
        ds->SetCommandText(SelectGriglia);
        ds->Open();
        ds->Close();
    }
    TXDataSource sorgente;
    sorgente.SetDataSet(&conGriglia);
    TKDBGriglia griglia;
    griglia.resize(900, 600);
    griglia.SetDataSource(&sorgente);
    griglia.show();
    TCoppia tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                conGriglia.Open();
                griglia.repaint();
            },
            [&] { solo.Open(); });
        conGriglia.Close();
        solo.Close();
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Apertura_Griglia)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
