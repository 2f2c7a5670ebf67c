// The Gantt chart: filling it costs in proportion to its rows and bars, and a full repaint of the
// chart with one window per bar costs little more than the same paints drawn on an image.

#include "coppia_tempi.h"
#include "ui/controls/gantt.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace
{
const TDateTime Inizio = EncodeDate(2026, 10, 1);

// Rows in groups of ten, each with ten bars of one to three days over 90 days; weekends closed.
void Riempi(TGantt &g, int righe)
{
    g.BeginUpdate();
    g.Rows()->Clear();
    TGanttGroup *gruppo = nullptr;
    for (int r = 0; r < righe; ++r) {
        if (r % 10 == 0) {
            gruppo = g.Rows()->AddGroup();
            gruppo->SetColumnValues(0, QStringLiteral("Reparto %1").arg(r / 10));
        }
        TGanttRow *riga = gruppo->AddRow();
        riga->SetColumnValues(0, QStringLiteral("Macchina %1").arg(r));
        riga->SetColumnValues(1, QStringLiteral("%1").arg(r * 7));
        for (int d = 0; d < riga->Calendar()->Count(); ++d) {
            TGanttDate *giorno = riga->Calendar()->Date(d);
            if (d % 7 == 5 || d % 7 == 6)
                giorno->SetClosedValue(1000);
            else
                giorno->SetClosedValue(300);
        }
        for (int b = 0; b < 10; ++b) {
            TGanttRowItem *it = riga->Items()->Add();
            const int d0 = (b * 9 + r) % 85;
            it->SetStartDate(Inizio + d0);
            it->SetStartValue(100 * (b % 5));
            it->SetEndDate(Inizio + d0 + 1 + b % 3);
            it->SetEndValue(500);
            it->SetCaption(QStringLiteral("OdL %1/%2").arg(r).arg(b));
            it->SetFinishedPercent(b * 10);
        }
    }
    g.EndUpdate();
}

void Prepara(TGantt &g)
{
    g.resize(1200, 800);
    g.SetFromDate(Inizio);
    g.SetToDate(Inizio + 89);
    g.Columns()->Add().Caption = QStringLiteral("Macchina");
    g.Columns()->Add().Caption = QStringLiteral("Codice");
    g.Columns()->SetWidth(1, 60);
    g.ShowStatus = true;
    g.SetShowGroupBars(true);
    g.show();
    // Painted only once the window is exposed.
    for (int i = 0; i < 1000 && !(g.windowHandle() && g.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// The whole chart painted again on the screen: the four panes, each repaint taking the bars in
// sight over it along (the panes paint every pixel they own, so a parent's repaint would keep them).
void Ridisegna(TGantt &g)
{
    g.FPaintBoxTitleLeft->repaint();
    g.FPaintBoxTitleClient->repaint();
    g.FPaintBoxLeft->repaint();
    g.FPaintBoxClient->repaint();
}

// What a fill costs: the rows and bars, EndUpdate and the paints it brings, the old bars released.
double TempoRiempimento(TGantt &g, int righe)
{
    return Secondi([&] {
        Riempi(g, righe);
        Ridisegna(g);
        // What the event loop would deliver (the new windows' own events, the released bars).
        QApplication::sendPostedEvents();
    });
}

void BM_Gantt_EndUpdate(benchmark::State &st)
{
    TGantt grande, piccolo;
    Prepara(grande);
    Prepara(piccolo);
    TCoppiaTempi t;
    for (auto _ : st) {
        if (t.Iterazioni % 2 == 0) {
            const double m = TempoRiempimento(grande, 500);
            t.Aggiungi(st, m, TempoRiempimento(piccolo, 50));
        } else {
            const double r = TempoRiempimento(piccolo, 50);
            t.Aggiungi(st, TempoRiempimento(grande, 500), r);
        }
    }
    t.Pubblica(st, 500);
}
BENCHMARK(BM_Gantt_EndUpdate)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same four paints and the bars in sight, drawn on an image where the panes stand.
void DisegnaSuImmagine(TGantt &g, QImage &img)
{
    QPainter p(&img);
    const auto pannello = [&](QWidget *w, int quale, QWidget *vista) {
        const QPoint o = w->mapTo(&g, QPoint(0, 0));
        QRect area(w->mapFromGlobal(vista->mapToGlobal(QPoint(0, 0))), vista->size());
        area &= w->rect();
        p.save();
        p.setClipRect(QRect(o + area.topLeft(), area.size()));
        p.translate(o);
        g.Disegna(quale, p, area);
        p.restore();
    };
    pannello(g.FPaintBoxTitleLeft, TGantt::TitoloColonne, g.FPaintBoxContainerLeft);
    pannello(g.FPaintBoxTitleClient, TGantt::TitoloDate, g.FPaintBoxContainerClient);
    pannello(g.FPaintBoxLeft, TGantt::Sinistra, g.FScrollBoxLeft->viewport());
    pannello(g.FPaintBoxClient, TGantt::Client, g.FScrollBoxClient->viewport());
    QWidget *vista = g.FScrollBoxClient->viewport();
    const QRect visibile(g.FScrollBoxContainerClient->mapFromGlobal(vista->mapToGlobal(QPoint(0, 0))), vista->size());
    const QPoint o = g.FScrollBoxContainerClient->mapTo(&g, QPoint(0, 0));
    for (int i = 0; i < g.NumeroBarre(); ++i) {
        const TGanttBarra &b = *g.Barra(i);
        const QRect r(b.Left, b.Top, b.Width, b.Height);
        if (!b.Visible || !r.intersects(visibile))
            continue;
        p.save();
        p.setClipRect(QRect(o + r.topLeft(), r.size()) & QRect(o + visibile.topLeft(), visibile.size()));
        p.translate(o + r.topLeft());
        DisegnaBarraGantt(p, b, b.FRowItem->FinishedPercent(), g.ShowStatus, g.Fonts()->Items(), Qt::black);
        p.restore();
    }
}

void BM_Gantt_Ridisegno(benchmark::State &st)
{
    TGantt g;
    Prepara(g);
    Riempi(g, 500);
    g.repaint();
    g.FScrollBoxClient->verticalScrollBar()->setValue(3200);
    g.FScrollBoxClient->horizontalScrollBar()->setValue(1400);
    QApplication::processEvents();
    QImage img(g.size(), QImage::Format_ARGB32_Premultiplied);
    const int prima = g.Disegni(TGantt::Client), barre = g.DisegniBarre();
    const auto ridisegna = [&] { Ridisegna(g); };
    ridisegna();
    if (g.Disegni(TGantt::Client) != prima + 1 || g.DisegniBarre() < barre + 20) {
        st.SkipWithError("il grafico non si ridisegna");
        return;
    }
    TCoppiaTempi t;
    for (auto _ : st)
        t.Misura(
            st, [&] { for (int i = 0; i < 10; ++i) ridisegna(); },
            [&] { for (int i = 0; i < 10; ++i) DisegnaSuImmagine(g, img); });
    t.Pubblica(st, 500);
}
BENCHMARK(BM_Gantt_Ridisegno)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace
