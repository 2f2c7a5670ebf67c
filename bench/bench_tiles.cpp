// The dashboard: what a background refresh costs the main thread, and the cache against the plain
// reads of its rows.

#include "coppia_tempi.h"
#include "percorsi_prova.h"

#include "data/azienda_prova.h"
#include "data/connection.h"
#include "shell/tiles/controlli_tile.h"
#include "shell/tiles/dmi_tiles.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "shell/tiles/script_notifica.h"
#include "ui/controls/risorse_immagini.h"

#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace
{
constexpr int NumeroTile = 200;

struct TAziendaBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    TAziendaBench()
    {
        const QString file = CreaAziendaDiProva(Dir, QString());
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
    }
};

QString Script(const QString &sql, bool noCache)
{
    return QStringLiteral(R"J({"Values":[{"ValueName":"V","ValueType":"Testo"}],"SQL":"%1","Titolo":"Tile",
"Valore":"V","Hint":"{V}","NoCache":%2})J")
        .arg(sql, noCache ? QStringLiteral("true") : QStringLiteral("false"));
}

// A statement that keeps SQLite busy for about `ms` milliseconds.
QString SQLLenta(TXDatabase &db, int ms)
{
    const auto testo = [](qint64 n) {
        return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                              "SELECT COUNT(*) FROM c")
            .arg(n);
    };
    const qint64 prova = 200000;
    QElapsedTimer t;
    t.start();
    db.ValoreSQL(testo(prova));
    const double trascorsi = std::max<qint64>(1, t.nsecsElapsed()) / 1e6;
    return testo(qint64(prova * ms / trascorsi));
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1)))];
}

// The gaps of a 5 ms main-thread timer while `finito` is false.
std::vector<double> Intervalli(const std::function<bool()> &finito, double *completamento = nullptr)
{
    std::vector<double> gap;
    QElapsedTimer t;
    t.start();
    qint64 ultimo = t.nsecsElapsed();
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 ora = t.nsecsElapsed();
        gap.push_back((ora - ultimo) / 1e6);
        ultimo = ora;
    });
    timer.start();
    // A blocking wait, as the client's event loop waits: processEvents with a time limit drops
    // WaitForMoreEvents and polls without sleeping, and a main thread that never sleeps shares its
    // core with the refresh's thread by time slices, which the intervals then measure.
    while (!finito())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    (void)completamento;
    return gap;
}

struct TMisuraAggiornamento {
    double RapportoP99 = 0, GapMassimo = 0, RapportoCompletamento = 0;
    double Completamento = 0, PrimoCompletamento = 0, Diretti = 0;
    // The intervals each percentile is taken from: during the refresh (the completion's left out)
    // and at rest.
    size_t Durante = 0, Fermo = 0;
    bool Fatta = false;
};

// `nuova`: measured again rather than the last measure reused, so that each repetition of the
// intervals' benchmark is a measure of its own.
TMisuraAggiornamento &MisuraAggiornamento(bool nuova = false)
{
    static TMisuraAggiornamento m;
    if (m.Fatta && !nuova)
        return m;
    const bool primaMisura = !m.Fatta;
    const double primoCompletamento = m.PrimoCompletamento;
    m = TMisuraAggiornamento();
    m.Fatta = true;
    TAziendaBench a;
    TXResource risorsa(100);
    risorsa.LoadFromFile(PercorsoProva(ppXResources, "/Tile_100.xres"));
    // The dashboard as the client has it when the first refresh ends: on screen and painted, each
    // tile showing its script's title as the loading sets it.
    QWidget pannello;
    pannello.resize(262, 620);
    TXTileFrame frame(&pannello, risorsa);
    TNotificationBuilder b(&a.Db);
    const QString lenta = SQLLenta(a.Db, 20);
    for (int i = 0; i < NumeroTile; ++i) {
        TNotificationScript *s = b.AddScript(QStringLiteral("T%1").arg(i), Script(lenta, true));
        TXTile *tile = frame.AddTile();
        tile->SetTitolo(s->FTitle);
        s->FTileObject = tile;
    }
    pannello.show();
    QCoreApplication::processEvents();
    pannello.repaint();
    TDMITiles gestore;
    double inizioCompletamento = 0;
    QElapsedTimer orologio;
    orologio.start();
    b.FOnComplete = [&](TNotificationBuilder *sender) {
        QElapsedTimer t;
        t.start();
        inizioCompletamento = orologio.nsecsElapsed() / 1e6;
        gestore.TileManagerComplete(sender);
        m.Completamento = t.nsecsElapsed() / 1e6;
    };
    b.ExecuteAsync();
    std::vector<double> durante = Intervalli([&] { return !b.IsRunning(); });
    const double durata = orologio.nsecsElapsed() / 1e6;
    b.AttendiFine();

    // The completion's own gap is the one expected: leave out the largest.
    std::vector<double> senza = durante;
    if (!senza.empty())
        senza.erase(std::max_element(senza.begin(), senza.end()));
    QElapsedTimer riposo;
    riposo.start();
    const std::vector<double> fermo = Intervalli([&] { return riposo.nsecsElapsed() / 1e6 >= durata; });
    m.RapportoP99 = Percentile(senza, 0.99) / std::max(0.001, Percentile(fermo, 0.99));
    m.GapMassimo = senza.empty() ? 0 : *std::max_element(senza.begin(), senza.end());
    m.Durante = senza.size();
    m.Fermo = fermo.size();
    (void)inizioCompletamento;

    // The first completion of the process also pays for the fonts the values are fitted in, which
    // any later update finds made; it is kept as a figure of its own. The ratio compares the
    // completion and the direct updates alike: each on a dashboard of fresh tiles, fonts made.
    m.PrimoCompletamento = primaMisura ? m.Completamento : primoCompletamento;
    const auto frameNuovo = [&](TXTileFrame &f) {
        std::vector<TXTile *> tiles;
        for (const auto &r : b.ScriptResults()) {
            TXTile *tile = f.AddTile();
            tile->SetTitolo(r->FScript->FTitle);
            tiles.push_back(tile);
        }
        return tiles;
    };
    // Several rounds, the order switched each time, so that neither side gains from running second;
    // the medians are compared.
    const auto suTileNuove = [&](bool completamento) {
        QWidget pannelloNuovo;
        pannelloNuovo.resize(262, 620);
        TXTileFrame f(&pannelloNuovo, risorsa);
        const std::vector<TXTile *> tiles = frameNuovo(f);
        pannelloNuovo.show();
        QCoreApplication::processEvents();
        size_t i = 0;
        for (const auto &r : b.ScriptResults())
            r->FScript->FTileObject = tiles[i++];
        QElapsedTimer t;
        t.start();
        if (completamento)
            gestore.TileManagerComplete(&b);
        else
            for (const auto &r : b.ScriptResults())
                gestore.UpdateTile(static_cast<TXTile *>(r->FScript->FTileObject), *r);
        return t.nsecsElapsed() / 1e6;
    };
    std::vector<double> tempiCompletamento, tempiDiretti;
    for (int giro = 0; giro < 7; ++giro) {
        if (giro % 2) {
            tempiDiretti.push_back(suTileNuove(false));
            tempiCompletamento.push_back(suTileNuove(true));
        } else {
            tempiCompletamento.push_back(suTileNuove(true));
            tempiDiretti.push_back(suTileNuove(false));
        }
    }
    m.Completamento = Percentile(tempiCompletamento, 0.5);
    m.Diretti = Percentile(tempiDiretti, 0.5);
    m.RapportoCompletamento = m.Completamento / std::max(0.001, m.Diretti);
    return m;
}
} // namespace

static void BM_Tile_Intervalli(benchmark::State &st)
{
    for (auto _ : st)
        MisuraAggiornamento(true);
    const TMisuraAggiornamento &m = MisuraAggiornamento();
    st.counters["rapporto"] = m.RapportoP99;
    st.counters["motore_ms"] = m.GapMassimo;
    st.counters["riferimento_ms"] = 50;
    st.counters["intervalli"] = double(m.Durante);
    st.counters["intervalli_riposo"] = double(m.Fermo);
}
BENCHMARK(BM_Tile_Intervalli)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_Tile_GapMassimo(benchmark::State &st)
{
    for (auto _ : st)
        MisuraAggiornamento();
    const TMisuraAggiornamento &m = MisuraAggiornamento();
    st.counters["rapporto"] = m.GapMassimo / 50.0;
    st.counters["motore_ms"] = m.GapMassimo;
    st.counters["riferimento_ms"] = 50;
}
BENCHMARK(BM_Tile_GapMassimo)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_Tile_Completamento(benchmark::State &st)
{
    for (auto _ : st)
        MisuraAggiornamento();
    const TMisuraAggiornamento &m = MisuraAggiornamento();
    st.counters["rapporto"] = m.RapportoCompletamento;
    st.counters["motore_ms"] = m.Completamento;
    st.counters["riferimento_ms"] = m.Diretti;
    st.counters["primo_ms"] = m.PrimoCompletamento;
}
BENCHMARK(BM_Tile_Completamento)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_Tile_Cache(benchmark::State &st)
{
    TAziendaBench a;
    TNotificationBuilder b(&a.Db);
    for (int i = 0; i < NumeroTile; ++i) {
        b.AddScript(QStringLiteral("T%1").arg(i), Script(QStringLiteral("SELECT 1"), false));
        a.Db.ExecuteDirect(QStringLiteral("INSERT INTO TileValues VALUES ('T%1', GETDATE(), 'Tile', '1', '1')").arg(i));
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { benchmark::DoNotOptimize(b.Execute().size()); },
            [&] {
                QSqlQuery q(a.Db.Connessione());
                q.prepare(QStringLiteral("SELECT Titolo, Valore, Hint, LastUpdated FROM TileValues WHERE IdTile = ? "
                                         "AND DATEDIFF('s', LastUpdated, GETDATE()) <= 300"));
                for (int i = 0; i < NumeroTile; ++i) {
                    q.addBindValue(QStringLiteral("T%1").arg(i));
                    q.exec();
                    q.next();
                    benchmark::DoNotOptimize(q.value(1));
                }
            });
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Tile_Cache)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
