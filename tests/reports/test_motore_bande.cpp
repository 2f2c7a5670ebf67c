#include "reports/engine/generatore_report.h"
#include "reports/engine/pipeline_report.h"

#include <gtest/gtest.h>

namespace {
QStringList Testi(const TPaginaReport &p)
{
    QStringList r;
    for (const auto &t : p.Testi)
        r << t.Testo;
    return r;
}

// "r0".."rN", groups of four (Gruppo = rec / 4), on a 100 x 100 mm page without margins.
struct Elenco {
    TReport r;
    TPipelineJIT p;
    explicit Elenco(int righe)
    {
        r.DimensionePagina = QSizeF(100, 100);
        r.Margini = QMarginsF(0, 0, 0, 0);
        r.Pipeline = QStringLiteral("Righe");
        auto *d = r.Banda(TTipoBanda::Dettaglio);
        d->Altezza = 10;
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Testo"), QRectF(0, 0, 30, 5))->Campo = QStringLiteral("Testo");
        p.Nome = QStringLiteral("Righe");
        p.NomiCampi = {QStringLiteral("Testo"), QStringLiteral("Gruppo")};
        p.NumeroRecord = righe;
        p.OnValore = [](int rec, const QString &campo) -> QVariant {
            return campo == QLatin1String("Testo") ? QVariant(QStringLiteral("r%1").arg(rec)) : QVariant(rec / 4);
        };
    }
};
}  // namespace

// A group's foot prints once per group, on the group's last record: its hook runs once, its fields
// and expressions (by the component's pipeline or by name) read that record.
TEST(BandeReport, PiedeDiGruppoUnaVoltaSullUltimoRecord)
{
    Elenco e(10);
    auto *g = e.r.AggiungiGruppo(QStringLiteral("PerGruppo"), QStringLiteral("Gruppo"));
    g->Piede->Altezza = 10;
    g->Piede->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Ultimo"), QRectF(40, 0, 30, 5))->Campo = QStringLiteral("Testo");
    g->Piede->Aggiungi(TTipoComponente::Calcolo, QStringLiteral("Chiude"), QRectF(70, 0, 30, 5))->Espressione =
        QStringLiteral("'fine ' + Righe['Testo']");
    QStringList visti;
    g->Piede->BeforePrint = [&](TOggettoReport *) { visti << e.p.Valore(QStringLiteral("Testo")).toString(); };
    TGeneratoreReport gen(e.r);
    gen.AggiungiPipeline(&e.p);
    TDocumentoReport doc;
    ASSERT_TRUE(gen.Genera(doc));
    ASSERT_EQ(doc.Pagine.size(), 2);
    // The hook sees the pipeline as it stands: the first record of the next group, then none.
    EXPECT_EQ(visti, (QStringList{"r4", "r8", ""}));
    EXPECT_EQ(Testi(doc.Pagine[0]),
              (QStringList{"r0", "r1", "r2", "r3", "r3", "fine r3", "r4", "r5", "r6", "r7", "r7", "fine r7"}));
    EXPECT_EQ(Testi(doc.Pagine[1]), (QStringList{"r8", "r9", "r9", "fine r9"}));
}

// A band does not stay alone at the foot of a page when its subreport's rows follow it.
TEST(BandeReport, SottoreportRestaConLaSuaBanda)
{
    // Each record (10 mm) has one child row (5 mm): the seventh record would end the page exactly,
    // its child going alone on the next one.
    Elenco e(8);
    auto *sub = e.r.Dettaglio->Aggiungi(TTipoComponente::SottoReport, QStringLiteral("Figli"), QRectF(10, 10, 80, 5));
    sub->Sottoreport->Pipeline = QStringLiteral("Figli");
    sub->Sottoreport->Banda(TTipoBanda::Dettaglio)->Altezza = 5;
    sub->Sottoreport->Dettaglio->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Figlio"), QRectF(0, 0, 30, 5))->Campo =
        QStringLiteral("Testo");
    TPipelineJIT figli;
    figli.Nome = QStringLiteral("Figli");
    figli.NomiCampi = {QStringLiteral("Testo")};
    figli.NumeroRecord = 1;
    figli.OnValore = [&](int, const QString &) { return QVariant(QStringLiteral("f%1").arg(e.p.Record())); };
    TGeneratoreReport gen(e.r);
    gen.AggiungiPipeline(&e.p);
    gen.AggiungiPipeline(&figli);
    TDocumentoReport doc;
    ASSERT_TRUE(gen.Genera(doc));
    ASSERT_EQ(doc.Pagine.size(), 2);
    EXPECT_EQ(Testi(doc.Pagine[0]).last(), QStringLiteral("f5"));
    EXPECT_EQ(Testi(doc.Pagine[1]), (QStringList{"r6", "f6", "r7", "f7"}));
}
