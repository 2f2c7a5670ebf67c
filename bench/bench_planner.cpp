// The week planner: painting the shown week must not grow with the items of other weeks, and filling
// it costs little more than sorting the items.

#include "coppia_tempi.h"
#include "ui/controls/planner.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
const QDate PrimoDelMese(2026, 12, 1);
const QDate Settimana = PrimoDelMese.addDays(14);

QVector<TPlannerItem> ItemsDelMese(int quanti)
{
    QRandomGenerator caso(11);
    QVector<TPlannerItem> r;
    r.reserve(quanti);
    for (int i = 0; i < quanti; ++i) {
        TPlannerItem it;
        const QDate g = PrimoDelMese.addDays(caso.bounded(31));
        const int inizio = (16 + caso.bounded(20)) * 30;
        const int fine = inizio + 30 * (1 + caso.bounded(4));
        it.Inizio = QDateTime(g, QTime(inizio / 60, inizio % 60));
        it.Fine = QDateTime(g, QTime(std::min(fine, 1439) / 60, std::min(fine, 1439) % 60));
        it.Titolo = QStringLiteral("Utente %1").arg(i % 9);
        it.Testo = QStringLiteral("Cliente %1\nVisita commerciale\nNote della visita").arg(i);
        it.Hint = it.Testo;
        it.Grassetto = true;
        r.push_back(std::move(it));
    }
    return r;
}

void Riempi(TXNuvoTMSFNCPlanner &p, const QVector<TPlannerItem> &items)
{
    p.BeginUpdate();
    p.ClearItems();
    for (const TPlannerItem &it : items)
        p.AddItem(it);
    p.EndUpdate();
}

void BM_Planner_DisegnoSettimana(benchmark::State &st)
{
    const QVector<TPlannerItem> mese = ItemsDelMese(5000);
    QVector<TPlannerItem> soloSettimana;
    for (const TPlannerItem &it : mese) {
        const qint64 d = Settimana.daysTo(it.Inizio.date());
        if (d >= 0 && d < 7)
            soloSettimana.push_back(it);
    }
    TXNuvoTMSFNCPlanner pieno, leggero;
    for (TXNuvoTMSFNCPlanner *p : {&pieno, &leggero}) {
        p->resize(1200, 800);
        p->ImpostaInizio(QDateTime(Settimana, QTime(8, 0)));
    }
    Riempi(pieno, mese);
    Riempi(leggero, soloSettimana);
    QImage immagine(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const auto disegna = [&](TXNuvoTMSFNCPlanner &p) {
        for (int i = 0; i < 20; ++i) {
            QPainter painter(&immagine);
            p.render(&painter);
        }
    };
    TCoppiaTempi t;
    for (auto _ : st)
        t.Misura(st, [&] { disegna(pieno); }, [&] { disegna(leggero); });
    t.Pubblica(st, soloSettimana.size());
}
BENCHMARK(BM_Planner_DisegnoSettimana)->MinTime(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Planner_Riempimento(benchmark::State &st)
{
    const QVector<TPlannerItem> mese = ItemsDelMese(5000);
    TXNuvoTMSFNCPlanner p;
    p.resize(1200, 800);
    TCoppiaTempi t;
    for (auto _ : st) {
        QVector<TPlannerItem> copia;
        t.Misura(
            st, [&] { Riempi(p, mese); },
            [&] {
                copia = mese;
                std::stable_sort(copia.begin(), copia.end(),
                                 [](const TPlannerItem &a, const TPlannerItem &b) { return a.Inizio < b.Inizio; });
            });
    }
    t.Pubblica(st, mese.size());
}
BENCHMARK(BM_Planner_Riempimento)->MinTime(1)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace
