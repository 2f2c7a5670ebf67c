// A report's number expression evaluated once per printed value, against calling the formatter
// with the mask already in hand: the expression's own cost (tree walk, field, function lookup by
// the parsed tree, the format table) should stay a fraction of the formatting itself.

#include "coppia_tempi.h"

#include "base/formato.h"
#include "data/formati.h"
#include "reports/engine/espressioni.h"
#include "reports/engine/funzioni_report.h"

#include <benchmark/benchmark.h>

namespace
{

class ContestoImporto : public IContestoEspressione
{
  public:
    double Importo = 0;
    bool ValoreCampo(const QString &pipeline, const QString &campo, QVariant &valore) const override
    {
        if (!pipeline.isEmpty() || campo.compare(QLatin1StringView("Importo"), Qt::CaseInsensitive) != 0)
            return false;
        valore = Importo;
        return true;
    }
};

constexpr int Valutazioni = 1000000;

void BM_Espressione_FormatFloat(benchmark::State &st)
{
    RegistraFunzioniReport();
    const TRBEspressione e = TRBEspressione::Analizza(QStringLiteral("FormatFloat(FormatoNumero('fnValoreIT'), Importo)"));
    const QString maschera = Formati().GetDisplay(fnValoreIT);
    ContestoImporto contesto;
    TCoppiaTempi tempi;
    qsizetype lunghezzaMotore = 0, lunghezzaRiferimento = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                for (int i = 0; i < Valutazioni; ++i) {
                    contesto.Importo = i * 1.25;
                    lunghezzaMotore += e.ValutaTesto(contesto, QStringLiteral("Importo")).size();
                }
            },
            [&] {
                for (int i = 0; i < Valutazioni; ++i)
                    lunghezzaRiferimento += FormatFloat(maschera, i * 1.25).size();
            });
        if (lunghezzaMotore != lunghezzaRiferimento)
            st.SkipWithError("testi diversi");
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Espressione_FormatFloat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
