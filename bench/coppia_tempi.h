#pragma once
// A benchmark's two timings, the code under test against its baseline, run in alternating order so
// that caches and the machine's other work weigh on both alike. The ratio is what the report checks.

#include <benchmark/benchmark.h>

#include <chrono>

template <class F> double Secondi(F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct TCoppiaTempi {
    double Motore = 0, Riferimento = 0;
    int Iterazioni = 0;

    template <class M, class R> void Misura(benchmark::State &st, M &&motore, R &&riferimento)
    {
        double m, r;
        if (Iterazioni % 2 == 0) {
            m = Secondi(motore);
            r = Secondi(riferimento);
        } else {
            r = Secondi(riferimento);
            m = Secondi(motore);
        }
        Aggiungi(st, m, r);
    }

    // For a benchmark that times the two sides itself.
    void Aggiungi(benchmark::State &st, double motore, double riferimento)
    {
        Motore += motore;
        Riferimento += riferimento;
        ++Iterazioni;
        st.SetIterationTime(motore + riferimento);
    }

    void Pubblica(benchmark::State &st, int righe = 0) const
    {
        if (Iterazioni == 0 || Riferimento <= 0)
            return;
        st.counters["motore_ms"] = Motore / Iterazioni * 1e3;
        st.counters["riferimento_ms"] = Riferimento / Iterazioni * 1e3;
        st.counters["rapporto"] = Motore / Riferimento;
        if (righe > 0)
            st.counters["righe"] = righe;
    }
};
