// The placeholders of an e-mail: 40 of them over a 200 KB body, filled in one pass over the text,
// against QString::replace of the 40 pairs one after the other.

#include "coppia_tempi.h"

#include "crm/lists/mail/regole_invio.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_Segnaposti_Email(benchmark::State &st)
{
    QList<std::pair<QString, QString>> coppie;
    for (int i = 0; i < 40; ++i)
        coppie.append({QStringLiteral("[CAMPO%1]").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("valore del campo %1").arg(i)});
    // An HTML body: paragraphs with a placeholder every few hundred characters and square brackets
    // that are no placeholder.
    QString corpo;
    const QString paragrafo = QStringLiteral("<p>Gentile cliente, le confermiamo le condizioni concordate [nota] per la "
                                             "fornitura della prossima stagione, valide fino al termine del mese. ");
    for (int i = 0; corpo.size() < 200 * 1024; ++i)
        corpo += paragrafo + coppie[i % 40].first + QStringLiteral("</p>\n");
    TCoppiaTempi tempi;
    QString risultato;
    QString riferimento;
    for (auto _ : st) {
        tempi.Misura(st, [&] { risultato = SostituisciSegnaposti(corpo, coppie); },
                     [&] {
                         riferimento = corpo;
                         for (const auto &[segnaposto, valore] : coppie)
                             riferimento.replace(segnaposto, valore);
                     });
        if (risultato != riferimento)
            st.SkipWithError("testi diversi");
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Segnaposti_Email)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
