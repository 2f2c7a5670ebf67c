// The main window's progress bar against a bare QProgressBar: 100,000 steps each, taking turns.
// The window's step adds the check on the panel and the 250 ms message pump to setValue.

#include "coppia_tempi.h"
#include "shell/mainwindow/main_window.h"

#include <QProgressBar>
#include <benchmark/benchmark.h>

namespace
{
constexpr int PassiBarra = 100000;

void BM_PosizioneProgressBar(benchmark::State &st)
{
    TFMDIMainBase finestra;
    finestra.setEnabled(true);
    finestra.show();
    QProgressBar nuda;
    nuda.show();
    TCoppiaTempi t;
    for (auto _ : st) {
        finestra.InizializzaProgressBar(PassiBarra, QStringLiteral("Prova"));
        nuda.setRange(0, PassiBarra);
        nuda.setValue(0);
        t.Misura(
            st,
            [&] {
                for (int i = 1; i <= PassiBarra; ++i)
                    finestra.PosizioneProgressBar(i);
            },
            [&] {
                for (int i = 1; i <= PassiBarra; ++i)
                    nuda.setValue(i);
            });
        finestra.ChiudiProgressBar();
    }
    t.Pubblica(st);
}
BENCHMARK(BM_PosizioneProgressBar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
} // namespace
