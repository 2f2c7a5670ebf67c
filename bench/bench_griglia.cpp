// The data grid against the work it stands on: opening 100,000 rows with a grid (painted) against
// the dataset's open alone; jumps across a million rows against a thousand; a title click against
// the dataset's sort alone; the copies against plain loops writing the same values.

#include "ambiente_bench.h"
#include "coppia_tempi.h"

#include "base/ui_services.h"
#include "data/campi.h"
#include "data/xdataset.h"
#include "platform/foglio_xlsx.h"
#include "ui/controls/griglia.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
// Measures what the data grid costs on top of the dataset beneath it, or how that cost changes
// with the row count. Each benchmark prepares two sides before its loop, hands them to
// TCoppiaTempi::Misura as a pair of lambdas and publishes the figures after the last iteration.
// TGrigliaMostrata supplies a shown grid already bound to a dataset, and TServiziBench must be in
// place before the copy benchmarks use theirs. Checks on sort state, text length or files written
// stay outside the timed lambdas and turn a run that did not do its work into an error.
const QString SelectGriglia = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(TabellaBench));


// Both datasets are opened and closed once before the grid is attached, so neither side pays for
// its first open inside the measurement.
void BM_Apertura_Griglia(benchmark::State &st)
{
    TXDataSet conGriglia, solo;
    for (TXDataSet *ds : {&conGriglia, &solo}) {
        ds->SetDatabase(&Ambiente().Database());
        ds->SetCommandText(SelectGriglia);
        ds->Open();
        ds->Close();
    }
    TXDataSource sorgente;
    sorgente.SetDataSet(&conGriglia);
    TKDBGriglia griglia;
    griglia.resize(900, 600);
    griglia.SetDataSource(&sorgente);
    griglia.show();
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                conGriglia.Open();
                // repaint() paints before it returns, whereas update() would only queue the
                // painting and leave it outside the timed lambda.
                griglia.repaint();
            },
            [&] { solo.Open(); });
        // Closing is not timed, but it must happen here so that the next iteration opens both
        // datasets from the closed state.
        conGriglia.Close();
        solo.Close();
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Apertura_Griglia)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();


// A grid over a dataset, shown (offscreen) at the size of a form's list.
struct TGrigliaMostrata {
    // Declared before the grid, so the grid is destroyed first and never outlives its source. The
    // dataset is only referenced and must outlive the whole struct.
    TXDataSource Sorgente;
    TKDBGriglia Griglia;
    explicit TGrigliaMostrata(TDataSet &ds, TKDBGrigliaOpzioni opzioni = TKDBGrigliaOpzioni(ogSalvaColonne))
    {
        Griglia.SetOpzioni(opzioni);
        Sorgente.SetDataSet(&ds);
        Griglia.resize(900, 600);
        Griglia.SetDataSource(&Sorgente);
        Griglia.show();
        // Handles the events left pending by show() now, so they do not fall into the first timed
        // step.
        QApplication::processEvents();
    }
};

// 200 moves of the cursor spread over the whole data, in an order that jumps back and forth, each
// followed by the grid's painting.
void SaltiDipinti(TDataSet &ds, TKDBGriglia &g)
{
    // Since 73 and 200 share no factor, k takes each value from 0 to 199 once: 0, 73, 146, 19 and
    // so on. The formula stretches k over the rows, with k = 0 giving record 1 and k = 199 giving
    // record n. For n = 1000, k = 73 gives 1 + 72927 / 199 = 367.
    const qint64 n = ds.RecordCount();
    for (int i = 0; i < 200; ++i) {
        const qint64 k = (i * 73) % 200;
        ds.SetRecNo(int(1 + k * (n - 1) / 199));
        g.repaint();
    }
}

// Both sides make the same 200 moves on grids of the same size, so the row count is what separates
// them. The small data is static because the library may call this function several times while it
// settles the iteration count.
void BM_Salti_Griglia(benchmark::State &st)
{
    static const TColonneBench mille = TColonneBench::Genera(1000, 3);
    TXDataSet &milione = Ambiente().XDataSetMemoria(0);
    std::unique_ptr<TXDataSet> piccolo = NuovoXDataSet(mille);
    TGrigliaMostrata grande(milione), poche(*piccolo);
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { SaltiDipinti(milione, grande.Griglia); }, [&] { SaltiDipinti(*piccolo, poche.Griglia); });
    tempi.Pubblica(st);
}
BENCHMARK(BM_Salti_Griglia)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// A click on a column title as the mouse makes it: press and release on the header.
void ClicTitolo(TKDBGriglia &g, int colonna)
{
    // The middle of the section is used because a press near its edge would start a column resize
    // instead of a click. The position is already in viewport coordinates, so the events go to the
    // viewport and not to the header itself.
    QHeaderView *h = g.horizontalHeader();
    const QPoint p(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2);
    const QPoint globale = h->viewport()->mapToGlobal(p);
    QMouseEvent premi(QEvent::MouseButtonPress, p, globale, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before returning, so whatever the header does directly on the click is
    // done, and timed, when ClicTitolo ends.
    QApplication::sendEvent(h->viewport(), &premi);
    QMouseEvent rilascia(QEvent::MouseButtonRelease, p, globale, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &rilascia);
}

// Each iteration gives one click to the grid's dataset and one SortBy to the other, so the two
// sort states must advance in step. The closing comparison relies on that.
void BM_Titolo_Griglia(benchmark::State &st)
{
    TXDataSet &conGriglia = Ambiente().XDataSetMemoria(0);
    TXDataSet &solo = Ambiente().XDataSetMemoria(1);
    TGrigliaMostrata g(conGriglia, TKDBGrigliaOpzioni(ogSalvaColonne) | ogOrdinamento);
    const QString campo = QStringLiteral("DESCRIZIONE");
    const int colonna = g.Griglia.IndiceColonna(campo);
    TField *f = solo.FindField(campo);
    // Without the column there is no title to click, and without the field nothing for SortBy to
    // use, so the benchmark stops before its loop.
    if (colonna < 0 || !f) {
        st.SkipWithError("colonna DESCRIZIONE mancante");
        return;
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                ClicTitolo(g.Griglia, colonna);
                g.Griglia.repaint();
            },
            [&] { solo.SortBy(f); });
    }
    // A click that never reached the header would give a very short time; comparing field and
    // direction with the reference exposes it.
    if (conGriglia.SortFieldName() != campo || conGriglia.SortType() != solo.SortType())
        st.SkipWithError("il clic sul titolo non ha ordinato come SortBy");
    tempi.Pubblica(st);
}
BENCHMARK(BM_Titolo_Griglia)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// Silent services for the copies: the clipboard keeps the text, the workbook "opened" is removed.
class TUiBench final : public UiServices
{
  public:
    void Messaggio(const QString &, TTipoMessaggio) override {}
    // Returning the proposed answer lets a question pass without waiting for a user.
    TRispostaUi Domanda(const QString &, TTipoMessaggio, unsigned, TRispostaUi p) override { return p; }
    void ScriviAppunti(const QString &t) override { Appunti = t; }
    QString LeggiAppunti() override { return Appunti; }
    bool ApriFile(const QString &percorso) override
    {
        // remove() yields true only if the file existed and was deleted, so Aperti counts
        // workbooks really found on disk. BM_Excel_Griglia compares it with the iterations.
        Aperti += QFile::remove(percorso);
        return true;
    }
    bool ApriUrl(const QString &) override { return false; }
    QString ChiediFileSalvataggio(const QString &, const QString &, const QString &) override { return {}; }
    int MessaggioPersonalizzato(const QString &, const QString &, TTipoMessaggio, const QStringList &, int p) override
    {
        return p;
    }
    void ProgressoInizio(const QString &, int) override {}
    bool ProgressoAvanza(int, const QString &) override { return true; }
    void ProgressoFine() override {}

    QString Appunti;
    int Aperti = 0;
};

// Keeps the services installed for its own lifetime. Declare it before the grids, so that they are
// destroyed while the services still exist.
struct TServiziBench {
    TUiBench Ui;
    TServiziBench() { InstallaUiServices(&Ui); }
    ~TServiziBench() { InstallaUiServices(nullptr); }
};

// Every call returns a separate open dataset over the same query, so moving the cursor on one side
// leaves the other alone.
std::unique_ptr<TXDataSet> ApriRigheDatabase()
{
    auto ds = std::make_unique<TXDataSet>();
    ds->SetDatabase(&Ambiente().Database());
    ds->SetCommandText(SelectGriglia);
    ds->Open();
    return ds;
}

// The plain way to the same text: every field's value, tabs between them, a line per row.
QString TestoSemplice(TXDataSet &ds)
{
    QStringList linee, titoli;
    for (TField *f : ds.Fields())
        titoli << f->DisplayName();
    linee << titoli.join(QLatin1Char('\t'));
    // Must be paired with EnableControls below; the cursor goes back to the first row before the
    // controls are enabled again.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QString rigo;
        for (int c = 0; c < ds.Fields().size(); ++c) {
            if (c > 0)
                rigo += QLatin1Char('\t');
            rigo += ds.Fields()[c]->AsString();
        }
        linee << rigo;
    }
    ds.First();
    ds.EnableControls();
    // Breaks fall only between lines: three rows give four lines with the titles, three breaks and
    // none at the end.
    return linee.join(QStringLiteral("\r\n"));
}

// The two texts are compared by length, outside the timing, and one mismatch in any iteration is
// enough to reject the run.
void BM_Copia_Griglia(benchmark::State &st)
{
    TServiziBench servizi;
    std::unique_ptr<TXDataSet> conGriglia = ApriRigheDatabase(), solo = ApriRigheDatabase();
    TGrigliaMostrata g(*conGriglia);
    TCoppiaTempi tempi;
    bool uguali = true;
    for (auto _ : st) {
        QString semplice;
        tempi.Misura(
            st, [&] { g.Griglia.CopiaInAppunti(true); }, [&] { semplice = TestoSemplice(*solo); });
        uguali = uguali && semplice.size() == servizi.Ui.Appunti.size();
    }
    if (!uguali)
        st.SkipWithError("la copia e il ciclo semplice non scrivono lo stesso testo");
    tempi.Pubblica(st);
}
BENCHMARK(BM_Copia_Griglia)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// The plain way to the same workbook: each value written with its type (texts of text fields with
// the format "@", numbers, dates), widths of the longest text.
bool FoglioSemplice(TXDataSet &ds, const QString &file, QString &errore)
{
    // Titles fill row 0 and data starts at row 1. A failed Crea returns before the dataset is
    // touched, with the reason left in errore.
    TFoglioXlsx foglio;
    if (!foglio.Crea(file, errore))
        return false;
    const QList<TField *> &campi = ds.Fields();
    std::vector<int> larghezze(campi.size(), 0);
    std::vector<bool> testo(campi.size());
    for (int c = 0; c < campi.size(); ++c) {
        testo[c] = campi[c]->DataType() == ftString || campi[c]->DataType() == ftWideString;
        foglio.Testo(0, c, campi[c]->DisplayName(), testo[c]);
    }
    ds.DisableControls();
    int r = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++r) {
        for (int c = 0; c < campi.size(); ++c) {
            TField *f = campi[c];
            // A null leaves its cell unwritten instead of becoming a zero or an empty text.
            if (f->IsNull())
                continue;
            switch (f->DataType()) {
            case ftDateTime:
            case ftTimeStamp:
            // The last argument is false only for ftDate, separating plain dates from values that
            // also carry a time.
            case ftDate: foglio.Data(r, c, f->AsFloat(), f->DataType() != ftDate); break;
            case ftString:
            case ftWideString: {
                const QString t = f->AsString();
                larghezze[c] = std::max(larghezze[c], int(t.size()));
                foglio.Testo(r, c, t, true);
                break;
            }
            default: foglio.Numero(r, c, f->AsFloat()); break;
            }
        }
    }
    ds.First();
    ds.EnableControls();
    // Only text values were measured, so number and date columns have length 0 and get the
    // minimum: 0 * 1.1 + 2 = 2, raised to 4. Ten characters give 13, and 200 give 222, cut to 100.
    for (int c = 0; c < campi.size(); ++c)
        foglio.Larghezza(c, std::clamp(larghezze[c] * 1.1 + 2, 4.0, 100.0), testo[c]);
    return foglio.Chiudi(errore);
}

// The reference rewrites a single file, named after the process id so that parallel runs do not
// collide, and removes it at the end. The grid's workbooks are removed by TUiBench::ApriFile.
void BM_Excel_Griglia(benchmark::State &st)
{
    TServiziBench servizi;
    std::unique_ptr<TXDataSet> conGriglia = ApriRigheDatabase(), solo = ApriRigheDatabase();
    TGrigliaMostrata g(*conGriglia);
    const QString file = QDir::temp().filePath(QStringLiteral("kp7_bench_%1.xlsx").arg(QCoreApplication::applicationPid()));
    TCoppiaTempi tempi;
    bool ok = true;
    QString errore;
    for (auto _ : st) {
        // The call stands to the left of && so that it still runs, and is still timed, after an
        // earlier failure has made ok false.
        tempi.Misura(
            st, [&] { ok = g.Griglia.CopiaInExcel(true) && ok; },
            [&] { ok = FoglioSemplice(*solo, file, errore) && ok; });
    }
    QFile::remove(file);
    if (!ok || servizi.Ui.Aperti != tempi.Iterazioni)
        st.SkipWithError(("foglio non scritto: " + errore.toStdString()).c_str());
    tempi.Pubblica(st);
}
BENCHMARK(BM_Excel_Griglia)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
