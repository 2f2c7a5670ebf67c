// A step through the rows with a record navigator and 30 bound controls: the cost of a step must
// not grow with the rows of the dataset. The same step on 100,000 rows and on 1,000, taking turns.

#include "coppia_tempi.h"
#include "data/client_dataset.h"
#include "data/field_data_link.h"
#include "data/xdataset.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"

#include <QGridLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int CampiBench = 10;
constexpr int ControlliBench = 30;
constexpr int PassiPerMisura = 500;

// A form over a table of the given rows: a navigator and 30 data-aware edits on its ten fields.
struct TFormBench {
    TXCustomClientDataSet Tabella;
    TXDataSource Sorgente;
    QWidget Finestra;
    TDBNavigatore *Navigatore;

    explicit TFormBench(int righe)
    {
        for (int c = 0; c < CampiBench; ++c)
            Tabella.FieldDefs.Add(QStringLiteral("C%1").arg(c), c % 2 ? ftWideString : ftInteger, 30);
        Tabella.CreateDataSet();
        Tabella.SetLogChanges(false);
        QVariantList valori;
        for (int r = 0; r < righe; ++r) {
            valori.clear();
            for (int c = 0; c < CampiBench; ++c)
                valori << (c % 2 ? QVariant(QStringLiteral("Testo %1 %2").arg(r).arg(c)) : QVariant(r * 10 + c));
            Tabella.AppendRecord(valori);
        }
        Tabella.First();
        Sorgente.SetDataSet(&Tabella);
        auto *l = new QGridLayout(&Finestra);
        Navigatore = new TDBNavigatore;
        Navigatore->SetDataSource(&Sorgente);
        l->addWidget(Navigatore, 0, 0, 1, 3);
        for (int i = 0; i < ControlliBench; ++i) {
            auto *e = new TKDBEdit(&Finestra);
            e->SetDataField(QStringLiteral("C%1").arg(i % CampiBench));
            e->SetDataSource(&Sorgente);
            l->addWidget(e, 1 + i / 3, i % 3);
        }
        Finestra.show();
    }

    void Passi()
    {
        for (int i = 0; i < PassiPerMisura; ++i) {
            if (Tabella.Eof())
                Navigatore->BtnClick(nbFirst);
            Navigatore->BtnClick(nbNext);
        }
    }
};


void BM_Passo_Navigatore(benchmark::State &st)
{
    TFormBench grande(100000), piccolo(1000);
    // Both start in the middle, far from the ends.
    grande.Tabella.SetRecNo(50000);
    piccolo.Tabella.SetRecNo(250);
    double tGrande = 0, tPiccolo = 0;
    int iterazioni = 0;
    for (auto _ : st) {
        double g, p;
        if (iterazioni % 2 == 0) {
            g = Secondi([&] { grande.Passi(); });
            p = Secondi([&] { piccolo.Passi(); });
        } else {
            p = Secondi([&] { piccolo.Passi(); });
            g = Secondi([&] { grande.Passi(); });
        }
        tGrande += g;
        tPiccolo += p;
        ++iterazioni;
        st.SetIterationTime(g + p);
    }
    if (iterazioni == 0 || tPiccolo <= 0)
        return;
    // Per 1,000 steps, so that the milliseconds printed beside the ratio read well.
    const double scala = 1000.0 / PassiPerMisura / iterazioni * 1e3;
    st.counters["motore_ms"] = tGrande * scala;
    st.counters["riferimento_ms"] = tPiccolo * scala;
    st.counters["rapporto"] = tGrande / tPiccolo;
}
BENCHMARK(BM_Passo_Navigatore)->MinTime(1)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace
