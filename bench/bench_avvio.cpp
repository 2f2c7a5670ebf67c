// The start-up on the demo to the shown main window, each step timed: the demo ready, its
// connections, the window, the company context, the refresh after the login (the company's
// initialisation inside it) and the first paint. The demo is made once beforehand, as after the
// first start. Beside it, the demo's making itself.

#include "context/dmi_base.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "ui/dati_ini.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
void BM_Avvio_Demo(benchmark::State &st)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    PreparaAmbienteDemo(dir.path());
    const char *nomi[] = {"demo_ms", "connessioni_ms", "finestra_ms", "contesto_ms", "aggiorna_ms", "mostra_ms"};
    double passi[6] = {};
    int giri = 0;
    for (auto _ : st) {
        using Orologio = std::chrono::steady_clock;
        auto t = Orologio::now();
        auto segna = [&](int i) {
            const auto adesso = Orologio::now();
            passi[i] += std::chrono::duration<double, std::milli>(adesso - t).count();
            t = adesso;
        };
        const double inizio = std::chrono::duration<double>(t.time_since_epoch()).count();
        const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
        segna(0);
        auto connessioni = ApriConnessioniDemo(demo);
        segna(1);
        DatiINI() = TIDatiINI();
        DatiINI().ConfermaUscita = false;
        auto finestra = std::make_unique<TMDIMainForm>();
        ImpostaUtenteDemo(demo, *connessioni->Azienda);
        finestra->KDBLogon = connessioni->Login.get();
        segna(2);
        std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
        segna(3);
        finestra->AggiornaFinestra(false, connessioni->Azienda.get());
        segna(4);
        finestra->setEnabled(true);
        finestra->show();
        QApplication::processEvents();
        segna(5);
        const double fine = std::chrono::duration<double>(Orologio::now().time_since_epoch()).count();
        st.SetIterationTime(fine - inizio);
        finestra->close();
        finestra.reset();
        contesto.reset();
        connessioni.reset();
        ++giri;
    }
    double totale = 0;
    for (int i = 0; i < 6; ++i) {
        st.counters[nomi[i]] = passi[i] / giri;
        totale += passi[i] / giri;
    }
    st.counters["totale_ms"] = totale;
    DatiINI() = TIDatiINI();
}
BENCHMARK(BM_Avvio_Demo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The demo as on the first start: folders, dictionary, scripts, both databases with the accounts
// and the CRM's data, and the files written beside them. `preparata`: from the build's making of
// the same day, copied (made once beforehand, as the build does); otherwise made from the
// resources, as when the program has no making of today.
void MisuraCreazioneDemo(benchmark::State &st, bool preparata)
{
    QTemporaryDir build;
    if (preparata) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, build.filePath(QStringLiteral("impostazioni")));
        ScriviDemoPreparata(build.filePath(QStringLiteral("demo_preparata")));
        ImpostaCartellaDemoPreparata(build.filePath(QStringLiteral("demo_preparata")));
    } else {
        ImpostaCartellaDemoPreparata(QString());
    }
    double totale = 0;
    TTempiDemo passi;
    int giri = 0;
    for (auto _ : st) {
        QTemporaryDir dir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
        const auto inizio = std::chrono::steady_clock::now();
        PreparaAmbienteDemo(dir.path());
        const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        st.SetIterationTime(secondi);
        totale += secondi * 1000;
        const TTempiDemo &t = TempiUltimaPreparazioneDemo();
        passi.Risorse += t.Risorse;
        passi.Login += t.Login;
        passi.SchemaAzienda += t.SchemaAzienda;
        passi.DatiAzienda += t.DatiAzienda;
        passi.DocumentiAzienda += t.DocumentiAzienda;
        passi.Completamento += t.Completamento;
        ++giri;
    }
    ImpostaCartellaDemoPreparata(QString());
    st.counters["creazione_ms"] = totale / giri;
    // Where it goes: files, login database, the company's schema (its copy, from the build's
    // making), its data, what follows them.
    st.counters["risorse_ms"] = passi.Risorse / giri;
    st.counters["login_ms"] = passi.Login / giri;
    st.counters["schema_ms"] = passi.SchemaAzienda / giri;
    st.counters["dati_ms"] = passi.DatiAzienda / giri;
    // Of the data, the documents' step (the rows it generates, the totals).
    st.counters["documenti_ms"] = passi.DocumentiAzienda / giri;
    st.counters["completamento_ms"] = passi.Completamento / giri;
}

void BM_Demo_Creazione(benchmark::State &st) { MisuraCreazioneDemo(st, true); }
BENCHMARK(BM_Demo_Creazione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// What the build's tool spends, and the first start of a program with no making of today.
void BM_Demo_CreazioneDalleRisorse(benchmark::State &st) { MisuraCreazioneDemo(st, false); }
BENCHMARK(BM_Demo_CreazioneDalleRisorse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
