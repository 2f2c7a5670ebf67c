// Every form of the CRM's menu opened by its choice, through the dispatcher the menu calls, on the
// demo of 20,000 activities and on the same demo cut to its newest 2,000: what a form reads at its
// opening is its first screen, which is the same on both, so the two times differ only by what it
// reads beyond it. From the choice to the form shown and painted (a modal dialog: shown and
// painted in its own loop), timed as elapsed and as the main thread's processor time. Each form is
// opened in rounds of sessions of its own, in turn on the small demo, on the large one twice, then
// on the small one again (the next round the other way round); its figures are the medians of its
// openings, and its first opening in a session on the large demo is given beside them. The ratio is
// taken on the processor time, which the machine's other work does not stretch: each round's median
// on the large demo over its median on the small one, and the form's the median of its rounds'. The
// table of forms is printed at the end of each run; the benchmark's ratio is the worst form's.

#include "coppia_tempi.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/registra_crm.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/dmi_base_lirra.h"
#include "shell/menu/scelte.h"
#include "context/config/config_ditta.h"
#include "support/percorsi_prova.h"
#include "support/ui_scriptata.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/finestra_principale.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{

constexpr int AttivitaRidotte = 2000;
constexpr int AperturePerSessione = 5;
// Rounds of four sessions for one form until its openings have taken this much processor time.
constexpr double MsProcessorePerForma = 400;
constexpr int GiriMassimi = 4;
constexpr double Obiettivo = 1.2;

// The program's main window as the forms see it, without its bars and panels.
class TFinestraBench : public QMainWindow, public IFinestraPrincipale
{
  public:
    TFinestraBench() : FArea(new QMdiArea(this))
    {
        setCentralWidget(FArea);
        ImpostaFinestraPrincipale(this);
    }
    ~TFinestraBench() override
    {
        if (FinestraPrincipale() == this)
            ImpostaFinestraPrincipale(nullptr);
    }
    QMdiArea *AreaMDI() const override { return FArea; }
    void AttivaMdiChild(QWidget *) override {}
    void ChiudiMdiChild(QWidget *) override {}
    void MDIGetFocus(QWidget *, TDataSource *, TComandiRecord) override {}
    void ChildStateChange(QWidget *, TDataSource *) override {}
    void MDIChildClose(QWidget *) override {}
    QString kUltimaScelta() const override { return FScelta; }
    void SetUltimaScelta(const QString &s) override { FScelta = s; }
    void InizializzaProgressBar(int, const QString &) override {}
    void ChiudiProgressBar() override {}

  private:
    QMdiArea *FArea;
    QString FScelta;
};

struct TVoceMenu {
    QString Testo, Scelta;
};

QList<TVoceMenu> VociMenu()
{
    QList<TVoceMenu> voci;
    QStringList viste;
    for (const QString &riga : RisorsaTesto(QStringLiteral("demo/menu_crm.txt")).split(QLatin1Char('\n'))) {
        const QStringList c = riga.split(QLatin1Char(';'));
        // A choice on two entries of the menu is the same form.
        if (c.size() > 2 && !c[2].trimmed().isEmpty() && !viste.contains(c[2].trimmed())) {
            voci.append({c[1].trimmed(), c[2].trimmed()});
            viste << c[2].trimmed();
        }
    }
    return voci;
}

// The demo made once for the whole run, and its copy cut to the newest activities.
struct TDemoBench {
    QTemporaryDir Grande, Piccola;
    TDemoBench()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Grande.filePath(QStringLiteral("impostazioni")));
        PreparaAmbienteDemo(Grande.path());
        Copia(QDir(Grande.path()), QDir(Piccola.path()));
        Ambiente[0] = PreparaAmbienteDemo(Piccola.path());
        auto connessioni = ApriConnessioniDemo(Ambiente[0]);
        TXDatabase &db = *connessioni->Azienda;
        // The newest ones stay, and the cases' own: what the forms show first (this week's
        // appointments, the latest movement, the open to-dos of the last days, the latest case's
        // activities) is the same on both.
        db.StartTransaction();
        db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_Movimenti WHERE COALESCE(AnnoPra, 0) = 0 AND KMovimenti NOT IN (SELECT "
                                        "KMovimenti FROM xcom_Movimenti ORDER BY DataInizio DESC, KMovimenti DESC "
                                        "LIMIT %1)")
                             .arg(AttivitaRidotte));
        for (const char *t : {"xcom_MovimentiD", "xcom_MovimentiDoc", "xcom_MovimentiTrattative", "xcom_MovimentiAll",
                              "xcom_MovimentiMar", "xcom_MovimentiSet"})
            db.ExecuteDirect(QStringLiteral("DELETE FROM %1 WHERE KMovimenti NOT IN (SELECT KMovimenti FROM xcom_Movimenti)")
                           .arg(QLatin1String(t)));
        db.Commit();
        Attivita[0] = db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt();
        connessioni.reset();
        Ambiente[1] = PreparaAmbienteDemo(Grande.path());
        auto c = ApriConnessioniDemo(Ambiente[1]);
        Attivita[1] = c->Azienda->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt();
    }
    static void Copia(const QDir &da, const QDir &a)
    {
        for (const QFileInfo &f : da.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (f.isDir()) {
                a.mkpath(f.fileName());
                Copia(QDir(f.filePath()), QDir(a.filePath(f.fileName())));
            } else {
                QFile::copy(f.filePath(), a.filePath(f.fileName()));
            }
        }
    }
    int Attivita[2] = {};
    // Small and large, prepared once: a form's rounds open many sessions on them.
    TAmbienteDemo Ambiente[2];
};

// The main thread's processor time: what the opening costs, whatever else the machine is doing
// (the forms read SQLite on this thread).
double MsProcessore()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The demo's file store: our server on a free loopback port in a folder of its own, so that
// nothing else listening on the demo's usual port weighs on the figures.
struct TFileStoreBench {
    QTemporaryDir Cartella;
    QProcess Processo;
    quint16 Porta = 0;
    TFileStoreBench()
    {
        Processo.setProgram(PercorsoProva(ppFileStore));
        Processo.setArguments({QStringLiteral("--cartella"), Cartella.path(), QStringLiteral("--porta"), QStringLiteral("0")});
        Processo.start();
        QByteArray riga;
        if (Processo.waitForStarted(10000))
            while (!riga.contains('\n') && Processo.waitForReadyRead(10000))
                riga += Processo.readAllStandardOutput();
        const qsizetype dp = riga.lastIndexOf(':');
        if (dp > 0)
            Porta = quint16(riga.mid(dp + 1).trimmed().toUInt());
    }
    ~TFileStoreBench()
    {
        Processo.kill();
        Processo.waitForFinished(5000);
    }
};

// A session on one of the demos, as the tests of the forms make it: the logged-in administrator
// with the CRM's choices, the company context, the registries' and the archiving modules, the CRM
// module with its parameters read, a main window of 1280x800.
struct TSessioneBench {
    QStringList Errori;
    UiScriptata Ui;
    TAmbienteDemo Demo;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TFinestraBench> Finestra;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBArc> Archiviazione;
    std::unique_ptr<TDMIXCOM> Modulo;
    QObject Proprietario;
    TApplConfig ConfigSalvata = ApplConfig;

    // The CRM's answers to the dispatcher, as the program installs them.
    TServiziCRMInstallati Servizi;

    TSessioneBench(const TAmbienteDemo &demo, const QStringList &scelte, quint16 portaStore)
    {
        Demo = demo;
        Connessioni = ApriConnessioniDemo(Demo);
        Connessioni->Azienda->ExecuteDirect(
            QStringLiteral("UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'Port=7331', 'Port=%1') "
                           "WHERE Modulo = 'BAFS' AND NumConfig = '01'")
                .arg(portaStore));
        ImpostaUtenteDemo(Demo, *Connessioni->Azienda);
        TUtenteCorrente &u = UtenteCorrente();
        // The demo company's modules, as its login gives them.
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA"), QStringLiteral("BARC"), QStringLiteral("BAFS"),
                                           QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCOM"),
                                           QStringLiteral("XCOM"), QStringLiteral("SOFF"), QStringLiteral("SOFC"),
                                           QStringLiteral("SLIS"), QStringLiteral("SCLV"), QStringLiteral("BIDM")});
        u.ScelteABL = TStringList(scelte);
        XCOM_Parametri() = TXCOM_Parametri();
        RegistraDMIBaseLirra();
        Contesto = CreaContestoDitta();
        InizializzaDMIBbas(&Proprietario);
        Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->Leggi_parametri();
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                Errori << QString::fromUtf8(x.what());
            } catch (...) {
                Errori << QStringLiteral("?");
            }
        };
        Finestra = std::make_unique<TFinestraBench>();
        Finestra->resize(1280, 800);
        Finestra->show();
        QApplication::processEvents();
    }
    ~TSessioneBench()
    {
        Chiudi();
        AzzeraStatoScelte();
        Finestra.reset();
        Modulo.reset();
        Archiviazione.reset();
        Contesto.reset();
        Connessioni.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
        ApplConfig = ConfigSalvata;
    }

    // Milliseconds from the choice to the form painted: elapsed, and of the processor.
    std::pair<double, double> Apri(const QString &scelta)
    {
        const auto inizio = std::chrono::steady_clock::now();
        const double cpuInizio = MsProcessore();
        double cpuFine = 0;
        std::chrono::steady_clock::time_point fine{};
        // A modal dialog the choice opens is painted and closed from its own loop.
        QTimer sorveglia;
        sorveglia.setInterval(0);
        QObject::connect(&sorveglia, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
                d->grab();
                fine = std::chrono::steady_clock::now();
                cpuFine = MsProcessore();
                d->reject();
            }
        });
        sorveglia.start();
        ProteggiEvento([&] { GestisciScelta(Finestra.get(), QStringLiteral("WLRA"), scelta); });
        sorveglia.stop();
        if (fine == std::chrono::steady_clock::time_point{}) {
            QApplication::processEvents();
            for (QMdiSubWindow *s : Finestra->AreaMDI()->subWindowList())
                s->grab();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != Finestra.get())
                    w->grab();
            fine = std::chrono::steady_clock::now();
            cpuFine = MsProcessore();
        }
        return {std::chrono::duration<double, std::milli>(fine - inizio).count(), cpuFine - cpuInizio};
    }

    void Chiudi()
    {
        for (QMdiSubWindow *s : Finestra->AreaMDI()->subWindowList())
            delete s;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != Finestra.get())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_Aperture_Form(benchmark::State &st)
{
    const QByteArray maildir = qgetenv("MAILDIR");
    TDemoBench demo;
    TFileStoreBench store;
    if (store.Porta == 0) {
        st.SkipWithError("kp7filestore non avviato");
        return;
    }
    // The mail capture reads no mailbox of the machine's.
    qputenv("MAILDIR", QDir(demo.Grande.path()).filePath(QStringLiteral("nessuna")).toUtf8());
    QList<TVoceMenu> voci = VociMenu();
    // KP7_BENCH_SCELTE (choices separated by commas) measures those alone.
    if (const QString solo = qEnvironmentVariable("KP7_BENCH_SCELTE"); !solo.isEmpty()) {
        const QStringList l = solo.split(QLatin1Char(','), Qt::SkipEmptyParts);
        voci.removeIf([&l](const TVoceMenu &v) { return !l.contains(v.Scelta); });
    }
    QStringList scelte;
    for (const TVoceMenu &v : voci)
        scelte << v.Scelta;
    struct TTempi {
        std::vector<double> Volte[2], Processore[2];
        // Each round's ratio of its medians, large over small.
        std::vector<double> Giri;
        double Prima = 0;
    };
    std::map<QString, TTempi> tempi;
    QStringList errori;
    for (auto _ : st) {
        const auto inizio = std::chrono::steady_clock::now();
        // One form at a time, its two companies in turn, a session each: small, large, large, small,
        // then large, small, small, large, so that the two sides of a form are measured within a
        // fraction of a second of each other and the machine's drift over the run (other work, the
        // clock, the caches) weighs on both alike instead of on one side's whole session. A session
        // is the whole process's (the user, the company's connection by its alias, the CRM's
        // parameters and the dispatcher's state are the process's own), so the two companies
        // cannot be open at once. A quick form gets more rounds, up to its share of processor time:
        // a few milliseconds move by a tenth from one opening to the next on a busy machine.
        for (const TVoceMenu &v : voci) {
            TTempi &t = tempi[v.Scelta];
            double cpuForma = 0;
            for (int giro = 0; giro < GiriMassimi && (giro < 1 || cpuForma < MsProcessorePerForma); ++giro) {
                std::vector<double> cpuGiro[2];
                for (const int lato : {0, 1, 1, 0}) {
                    const int grande = giro % 2 ? 1 - lato : lato;
                    TSessioneBench s(demo.Ambiente[grande], scelte, store.Porta);
                    for (int i = 0; i < AperturePerSessione; ++i) {
                        const auto [ms, cpu] = s.Apri(v.Scelta);
                        s.Chiudi();
                        t.Volte[grande].push_back(ms);
                        t.Processore[grande].push_back(cpu);
                        cpuGiro[grande].push_back(cpu);
                        cpuForma += cpu;
                        if (grande && i == 0 && t.Prima == 0)
                            t.Prima = ms;
                    }
                    for (const QString &e : std::as_const(s.Errori))
                        if (!errori.contains(e))
                            errori << e;
                }
                if (const double piccola = Mediana(cpuGiro[0]); piccola > 0)
                    t.Giri.push_back(Mediana(cpuGiro[1]) / piccola);
            }
        }
        st.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
    }
    if (qEnvironmentVariableIsSet("MAILDIR") && maildir.isNull())
        qunsetenv("MAILDIR");
    else
        qputenv("MAILDIR", maildir);

    std::printf("\nApertura delle form del menu, mediane in ms (tempo trascorso; del processore); rapporto sul "
                "tempo del processore, mediana dei giri: %d / %d attività\n",
                demo.Attivita[1], demo.Attivita[0]);
    std::printf("  %-15s %-44s %8s %8s %8s %8s %7s %8s\n", "scelta", "voce", "2.000", "20.000", "cpu 2k", "cpu 20k",
                "rapp.", "prima");
    double peggiore = 0, motore = 0, riferimento = 0, massimo = 0;
    for (const TVoceMenu &v : voci) {
        const TTempi &t = tempi[v.Scelta];
        const double p = Mediana(t.Volte[0]), g = Mediana(t.Volte[1]);
        const double cp = Mediana(t.Processore[0]), cg = Mediana(t.Processore[1]);
        const double r = Mediana(t.Giri);
        std::printf("  %-15s %-44s %8.1f %8.1f %8.1f %8.1f %6.2fx %8.1f %s\n", qPrintable(v.Scelta),
                    qPrintable(v.Testo.left(44)), p, g, cp, cg, r, t.Prima, r <= Obiettivo ? "" : "MANCATO");
        if (r > peggiore) {
            peggiore = r;
            motore = cg;
            riferimento = cp;
        }
        massimo = std::max({massimo, g, t.Prima});
    }
    for (const QString &e : std::as_const(errori))
        std::printf("  errore: %s\n", qPrintable(e));
    std::fflush(stdout);
    st.counters["forme"] = static_cast<double>(voci.size());
    st.counters["rapporto"] = peggiore;
    st.counters["motore_ms"] = motore;
    st.counters["riferimento_ms"] = riferimento;
    st.counters["massimo_ms"] = massimo;
}
BENCHMARK(BM_Aperture_Form)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
