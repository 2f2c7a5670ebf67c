#include "reports/engine/generatore_report.h"
#include "reports/engine/pipeline_report.h"

#include <QSet>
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

// A foot's snapshot copies only the fields the feet read (by field, by expression of the
// component's pipeline or by the pipeline's name, inside regions), and prints as the snapshot of
// every field does; a hook that may read any field keeps them all.
TEST(BandeReport, FotoDelPiedeSoloDeiCampiLetti)
{
    struct Stampa {
        Elenco e{10};
        TPipelineJIT altra;
        QSet<QString> letti;
        Stampa()
        {
            for (int i = 0; i < 40; ++i)
                e.p.NomiCampi << QStringLiteral("F%1").arg(i);
            e.p.OnValore = [this](int rec, const QString &campo) -> QVariant {
                letti.insert(campo);
                if (campo == QLatin1String("Gruppo"))
                    return rec / 4;
                return QStringLiteral("%1.%2").arg(campo).arg(rec);
            };
            altra.Nome = QStringLiteral("Altra");
            altra.NomiCampi = {QStringLiteral("F11")};
            altra.NumeroRecord = 1;
            altra.OnValore = [](int, const QString &) { return QVariant(QStringLiteral("altra")); };
            auto *g = e.r.AggiungiGruppo(QStringLiteral("PerGruppo"), QStringLiteral("Gruppo"));
            TBandaReport *piede = g->Piede.get();
            piede->Altezza = 30;
            piede->EspressioneVisibile = QStringLiteral("F1 <> ''");
            piede->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Tre"), QRectF(0, 0, 30, 5))->Campo = QStringLiteral("f3");
            piede->Aggiungi(TTipoComponente::Calcolo, QStringLiteral("Calcolo"), QRectF(30, 0, 60, 5))->Espressione =
                QStringLiteral("Righe['F5'] + ' ' + F6");
            auto *vis = piede->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Etichetta"), QRectF(0, 5, 30, 5));
            vis->Testo = QStringLiteral("sette");
            vis->EspressioneVisibile = QStringLiteral("F7 <> ''");
            auto *regione = piede->Aggiungi(TTipoComponente::Regione, QStringLiteral("Regione"), QRectF(0, 10, 90, 10));
            auto figlio = std::make_unique<TComponenteReport>(TTipoComponente::TestoDB);
            figlio->Nome = QStringLiteral("Nove");
            figlio->Posizione = QRectF(0, 0, 30, 5);
            figlio->Campo = QStringLiteral("F9");
            regione->Figli.push_back(std::move(figlio));
            auto *altro = piede->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Altro"), QRectF(0, 20, 30, 5));
            altro->Campo = QStringLiteral("F11");
            altro->Pipeline = QStringLiteral("Altra");
        }
        TDocumentoReport Genera(const std::function<void(TGeneratoreReport &)> &prepara = {})
        {
            letti.clear();
            TGeneratoreReport gen(e.r);
            gen.AggiungiPipeline(&e.p);
            gen.AggiungiPipeline(&altra);
            if (prepara)
                prepara(gen);
            TDocumentoReport doc;
            EXPECT_TRUE(gen.Genera(doc));
            return doc;
        }
    } s;

    const TDocumentoReport scelti = s.Genera();
    EXPECT_EQ(s.letti, (QSet<QString>{"Testo", "Gruppo", "F1", "F3", "F5", "F6", "F7", "F9"}));
    ASSERT_EQ(scelti.Pagine.size(), 2);
    EXPECT_EQ(Testi(scelti.Pagine[0]),
              (QStringList{"Testo.0", "Testo.1", "Testo.2", "Testo.3", "F3.3", "F5.3 F6.3", "sette", "F9.3", "altra",
                           "Testo.4", "Testo.5", "Testo.6"}));

    // Every field kept, the print the same to the last text run.
    const TDocumentoReport tutti =
        s.Genera([](TGeneratoreReport &g) { g.TestoCampo = &TGeneratoreReport::TestoCampoPredefinito; });
    EXPECT_TRUE(s.letti.contains(QStringLiteral("F0")));
    EXPECT_TRUE(s.letti.contains(QStringLiteral("F39")));
    ASSERT_EQ(tutti.Pagine.size(), scelti.Pagine.size());
    for (int i = 0; i < tutti.Pagine.size(); ++i)
        EXPECT_EQ(tutti.Pagine[i].Testi, scelti.Pagine[i].Testi) << "pagina " << i + 1;

    // A hook on a foot's component, or an evaluator of the caller's, may read any field.
    s.e.r.Gruppi[0]->Piede->Componenti[0]->BeforePrint = [](TOggettoReport *) {};
    s.Genera();
    EXPECT_TRUE(s.letti.contains(QStringLiteral("F0")));
    s.e.r.Gruppi[0]->Piede->Componenti[0]->BeforePrint = nullptr;
    s.Genera([](TGeneratoreReport &g) {
        g.Valutatore = [](const QString &, TOggettoReport *) { return QVariant(true); };
    });
    EXPECT_TRUE(s.letti.contains(QStringLiteral("F0")));
}

// A subreport in a foot walking the report's own pipeline prints the group's last record once.
TEST(BandeReport, SottoreportDelPiedeSullaPipelineDelReport)
{
    Elenco e(6);
    auto *g = e.r.AggiungiGruppo(QStringLiteral("PerGruppo"), QStringLiteral("Gruppo"));
    g->Piede->Altezza = 5;
    auto *sub = g->Piede->Aggiungi(TTipoComponente::SottoReport, QStringLiteral("Ultimo"), QRectF(40, 0, 30, 5));
    sub->Sottoreport->Pipeline = QStringLiteral("Righe");
    sub->Sottoreport->Banda(TTipoBanda::Dettaglio)->Altezza = 5;
    sub->Sottoreport->Dettaglio->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("UltimoTesto"), QRectF(0, 0, 30, 5))
        ->Campo = QStringLiteral("Testo");
    TGeneratoreReport gen(e.r);
    gen.AggiungiPipeline(&e.p);
    TDocumentoReport doc;
    ASSERT_TRUE(gen.Genera(doc));
    ASSERT_EQ(doc.Pagine.size(), 1);
    EXPECT_EQ(Testi(doc.Pagine[0]), (QStringList{"r0", "r1", "r2", "r3", "r3", "r4", "r5", "r5"}));
}
