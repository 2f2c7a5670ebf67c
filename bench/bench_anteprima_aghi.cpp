// The character-mode preview window: a saved print of 10,000 pages opened in it and its last page
// shown, against reading the same file and decoding its lines in a plain loop.

#include "coppia_tempi.h"
#include "base/testo_ansi.h"
#include "reports/printing/finestra_aghi.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {
// With 72 lines a page this makes 720,000 lines, so both sides handle the same large file.
constexpr int Pagine = 10000;
constexpr int RighePagina = 72;
}  // namespace

static void BM_Aghi_AperturaUltimaPagina(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Lista.kpa"));
    {
        QStringList righe;
        righe.reserve(Pagine * RighePagina);
        for (int p = 1; p <= Pagine; ++p)
            for (int r = 1; r <= RighePagina; ++r)
                righe << QStringLiteral("<G>%1</G> %2  Cliente numero %3 di Forlì   %4,00")
                             .arg(p, 5)
                             .arg(r, 2)
                             .arg(p * RighePagina + r, 7)
                             .arg(r * 13, 8);
        ScriviRigheTesto(file, righe);
        // The definition is saved under the name derived from the print's own, with the same lines
        // per page used to generate it; a different value would move the page boundaries.
        TDefinizioneStampaAghi d;
        d.Righe = RighePagina;
        d.Scrivi(TDefinizioneStampaAghi::NomeFile(file));
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // The window is built and destroyed inside the timed part, so each turn pays for a
                // complete opening.
                TfXAntepAghi finestra;
                finestra.CaricaStampaSalvata(file);
                finestra.MostraPagina(finestra.TotalePagine);
                benchmark::DoNotOptimize(finestra.Testo->document()->blockCount());
            },
            [&] {
                QFile f(file);
                if (!f.open(QIODevice::ReadOnly))
                    st.SkipWithError("lettura");
                const QString testo = DecodificaWindows1252(f.readAll());
                QStringList righe = testo.split(QStringLiteral("\r\n"));
                // A file that ends with CRLF gives an empty piece after the last separator, which
                // is not a line.
                if (!righe.isEmpty() && righe.last().isEmpty())
                    righe.removeLast();
                benchmark::DoNotOptimize(righe);
            });
    }
    st.counters["pagine"] = Pagine;
    tempi.Pubblica(st, Pagine * RighePagina);
}
BENCHMARK(BM_Aghi_AperturaUltimaPagina)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
