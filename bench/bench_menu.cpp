// Building the menu model: the whole load (extension-free) against splitting and sorting the same
// lines, and its growth from 20,000 to 200,000 lines.

#include "coppia_tempi.h"
#include "data/utente_corrente.h"
#include "shell/menu/modello_menu.h"

#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// A menu of about `righe` lines in random order: root folders, subfolders, commands; the user
// may run every command, and `sostituzioni` of them are substituted by the application.
TUtenteCorrente UtenteBench(int righe, int sostituzioni)
{
    TUtenteCorrente u;
    QStringList linee, comandi;
    for (int r = 0; linee.size() < righe; ++r) {
        // Two digits serve the first ninety folders: r = 0 gives 10, r = 89 gives 99. From there a
        // suffix is added, so r = 90 gives 1001. At the sizes used here the suffix stays below 10,
        // which keeps these ids apart from subfolder ids such as 1010.
        const QString idR = QStringLiteral("%1").arg(10 + r % 90, 2, 10, QLatin1Char('0')) +
                            (r >= 90 ? QStringLiteral("%1").arg(r / 90, 2, 10, QLatin1Char('0')) : QString());
        linee << idR + QStringLiteral(";Area %1;;;Cartella principale;1").arg(r);
        for (int s = 10; s < 30 && linee.size() < righe; ++s) {
            const QString idS = idR + QString::number(s);
            linee << idS + QStringLiteral(";Gruppo %1;;;;1").arg(s);
            for (int c = 10; c < 50 && linee.size() < righe; ++c) {
                // The position in the list makes the command unique: the first one, after its root
                // and its group, is WLRA000002F.
                const QString cmd = QStringLiteral("WLRA%1F").arg(linee.size(), 6, 10, QLatin1Char('0'));
                linee << idS + QString::number(c) + QStringLiteral(";Voce di menu %1;%2;M;Suggerimento;1").arg(c).arg(cmd);
                comandi << cmd;
            }
        }
    }
    // The fixed seed gives the same order at each run, so timings can be compared.
    QRandomGenerator g(7);
    std::shuffle(linee.begin(), linee.end(), g);
    u.Menu = TStringList(linee);
    u.ScelteABL = TStringList(comandi);
    for (int i = 0; i < sostituzioni && i < comandi.size(); ++i) {
        // The step of 37 spreads the substitutions. With 20,000 lines there are 19,487 commands
        // and the last index is 499 * 37 = 18,463, so nothing wraps round and the 500 are
        // distinct. WLRA000002F becomes CRMX000002F.
        const QString &c = comandi[(i * 37) % comandi.size()];
        u.AliasMenu.Add(c + QStringLiteral("=;Sostituita;CRMX") + c.mid(4) + QStringLiteral(";G;Nuova"));
    }
    return u;
}

// Modello stays as built; Lavoro is the copy the tree points at, so whatever the load does to its
// user is undone by the next Prepara().
struct TCarico {
    TUtenteCorrente Modello, Lavoro;
    std::unique_ptr<TXMenu> Menu;
    explicit TCarico(int righe, int sostituzioni) : Modello(UtenteBench(righe, sostituzioni)) {}
    // Outside the timing: a fresh user and no tree.
    void Prepara()
    {
        // The old tree goes first, since it was given a pointer to Lavoro, which is about to be
        // overwritten.
        Menu.reset();
        Lavoro = Modello;
        Menu = std::make_unique<TXMenu>(&Lavoro);
    }
    void Carica() { Menu->Initialize(); }
};

void BM_Menu_Initialize(benchmark::State &st)
{
    TCarico carico(20000, 500);
    QStringList righe;
    TCoppiaTempi t;
    for (auto _ : st) {
        carico.Prepara();
        // Taken anew in each round, because the reference sorts the list in place and would
        // otherwise start from sorted lines.
        righe = carico.Modello.Menu.Lista();
        std::vector<QStringList> campi;
        t.Misura(st, [&] { carico.Carica(); },
                 [&] {
                     campi.reserve(std::size_t(righe.size()));
                     for (const QString &r : std::as_const(righe))
                         campi.push_back(r.split(QLatin1Char(';')));
                     std::sort(righe.begin(), righe.end());
                 });
        benchmark::DoNotOptimize(campi.data());
    }
    t.Pubblica(st, 20000);
}
BENCHMARK(BM_Menu_Initialize)->MinTime(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Menu_Crescita(benchmark::State &st)
{
    // Ten times the lines with the same 500 substitutions: a load that grows in proportion gives a
    // ratio near ten, a quadratic one near a hundred.
    TCarico grande(200000, 500), piccolo(20000, 500);
    TCoppiaTempi t;
    for (auto _ : st) {
        grande.Prepara();
        piccolo.Prepara();
        t.Misura(st, [&] { grande.Carica(); }, [&] { piccolo.Carica(); });
    }
    t.Pubblica(st, 200000);
}
BENCHMARK(BM_Menu_Crescita)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace
