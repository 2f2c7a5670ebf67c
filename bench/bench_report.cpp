// The report engine: 1,000 pages from 40,000 rows against drawing the same text runs into
// QPictures by hand, and their PDF against drawing the runs on QPdfWriter directly.

#include "coppia_tempi.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/pipeline_report.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {
constexpr int Righe = 40000;

struct TElenco {
    TReport r;
    TPipelineJIT p;
    TElenco()
    {
        r.Pipeline = QStringLiteral("Righe");
        r.Margini = QMarginsF(10, 10, 10, 10);
        auto *d = r.Banda(TTipoBanda::Dettaglio);
        d->Altezza = 6.9;  // 40 rows on the 277 mm of an A4 page
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Codice"), QRectF(0, 0, 30, 5))->Campo = QStringLiteral("Codice");
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Nome"), QRectF(35, 0, 100, 5))->Campo = QStringLiteral("Nome");
        auto *imp = d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Importo"), QRectF(140, 0, 50, 5));
        imp->Campo = QStringLiteral("Importo");
        imp->Allineamento = Qt::AlignRight | Qt::AlignTop;
        p.Nome = QStringLiteral("Righe");
        p.NomiCampi = {QStringLiteral("Codice"), QStringLiteral("Nome"), QStringLiteral("Importo")};
        p.NumeroRecord = Righe;
        p.OnValore = [](int rec, const QString &campo) -> QVariant {
            if (campo == QLatin1String("Codice"))
                return QStringLiteral("C%1").arg(rec, 6, 10, QLatin1Char('0'));
            if (campo == QLatin1String("Nome"))
                return QStringLiteral("Cliente numero %1 di Forlì").arg(rec);
            return QStringLiteral("%1,%2 €").arg(rec * 3).arg(rec % 100, 2, 10, QLatin1Char('0'));
        };
    }
    TDocumentoReport Genera()
    {
        TGeneratoreReport g(r);
        g.AggiungiPipeline(&p);
        TDocumentoReport d;
        g.Genera(d);
        return d;
    }
};

// The hand-made side: each page's runs drawn with QPainter, in the same unit and fonts.
void DisegnaTesti(QPainter &pt, const TPaginaReport &pg)
{
    constexpr double k = UnitaPerPollice / 72.0;
    QString font;
    for (const TTestoPagina &t : pg.Testi) {
        if (t.Font != font) {
            font = t.Font;
            pt.setFont(FontReport(font));
        }
        pt.drawText(QRectF(t.Rettangolo.topLeft() * k, t.Rettangolo.size() * k), t.Allineamento, t.Testo);
    }
}
}  // namespace

static void BM_Report_Pagine(benchmark::State &st)
{
    TElenco e;
    const TDocumentoReport modello = e.Genera();
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { benchmark::DoNotOptimize(e.Genera()); },
            [&] {
                QList<QPicture> pagine;
                for (const TPaginaReport &pg : modello.Pagine) {
                    QPicture pic;
                    QPainter pt(&pic);
                    DisegnaTesti(pt, pg);
                    pt.end();
                    pagine << pic;
                }
                benchmark::DoNotOptimize(pagine);
            });
    }
    st.counters["pagine"] = double(modello.Pagine.size());
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_Report_Pagine)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

static void BM_Report_Pdf(benchmark::State &st)
{
    TElenco e;
    const TDocumentoReport doc = e.Genera();
    QTemporaryDir dir;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ScriviPdf(doc, dir.filePath(QStringLiteral("motore.pdf"))); },
            [&] {
                QPdfWriter pdf(dir.filePath(QStringLiteral("diretto.pdf")));
                pdf.setResolution(1200);
                pdf.setPageLayout(QPageLayout(QPageSize(doc.DimensionePagina, QPageSize::Millimeter), QPageLayout::Portrait,
                                              QMarginsF()));
                QPainter pt(&pdf);
                for (int i = 0; i < doc.Pagine.size(); ++i) {
                    if (i > 0)
                        pdf.newPage();
                    pt.save();
                    pt.scale(pdf.resolution() / UnitaPerPollice, pdf.resolution() / UnitaPerPollice);
                    DisegnaTesti(pt, doc.Pagine[i]);
                    pt.restore();
                }
            });
    }
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_Report_Pdf)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
