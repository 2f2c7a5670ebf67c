// The report preview: turning to page 500 of 1,000 (the page shown on the screen) against drawing
// that page's text runs directly on an image of the page area's size at the same scale.

#include "coppia_tempi.h"
#include "reports/engine/pipeline_report.h"
#include "reports/output/anteprima_report.h"

#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>

namespace {
TDocumentoReport MillePagine()
{
    TReport r;
    r.Pipeline = QStringLiteral("Righe");
    auto *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 6.9;  // 40 rows on the 277 mm of an A4 page
    d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Codice"), QRectF(0, 0, 30, 5))->Campo = QStringLiteral("Codice");
    d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Nome"), QRectF(35, 0, 100, 5))->Campo = QStringLiteral("Nome");
    TPipelineJIT p;
    p.Nome = QStringLiteral("Righe");
    p.NomiCampi = {QStringLiteral("Codice"), QStringLiteral("Nome")};
    p.NumeroRecord = 40000;
    p.OnValore = [](int rec, const QString &campo) -> QVariant {
        if (campo == QLatin1String("Codice"))
            return QStringLiteral("C%1").arg(rec, 6, 10, QLatin1Char('0'));
        return QStringLiteral("Cliente numero %1 di Forlì").arg(rec);
    };
    TGeneratoreReport g(r);
    g.AggiungiPipeline(&p);
    TDocumentoReport doc;
    g.Genera(doc);
    return doc;
}
}  // namespace

static void BM_Anteprima_Pagina500(benchmark::State &st)
{
    const TDocumentoReport doc = MillePagine();
    TppXPrintPreview w;
    QString errore;
    if (!w.ApriDocumento(doc, {}, errore)) {
        st.SkipWithError(errore.toStdString().c_str());
        return;
    }
    w.resize(1280, 800);
    w.show();
    QWidget *area = w.AreaPagina()->viewport();
    // The page at page width: the view's scale of the page's points.
    const TPaginaReport &pagina = doc.Pagine.at(499);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        w.VaiAPagina(1);
        benchmark::DoNotOptimize(area->grab());
        const double scala = area->width() * 0.9 / (pagina.Dimensione.width() * UnitaPerPollice / 72.0);
        tempi.Misura(
            st,
            [&] {
                // The page area painted as the screen shows it.
                w.VaiAPagina(500);
                benchmark::DoNotOptimize(area->grab());
            },
            [&] {
                QImage img(area->size() * area->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::white);
                QPainter pt(&img);
                pt.scale(scala, scala);
                constexpr double k = UnitaPerPollice / 72.0;
                QString font;
                for (const TTestoPagina &t : pagina.Testi) {
                    if (t.Font != font) {
                        font = t.Font;
                        pt.setFont(FontReport(font));
                    }
                    pt.drawText(QRectF(t.Rettangolo.topLeft() * k, t.Rettangolo.size() * k), t.Allineamento, t.Testo);
                }
            });
    }
    st.counters["pagine"] = double(doc.Pagine.size());
    tempi.Pubblica(st);
}
BENCHMARK(BM_Anteprima_Pagina500)->Iterations(200)->Unit(benchmark::kMillisecond)->UseManualTime();
