// The menu views over a large menu: a search of the navigation panel against making its entries
// alone, and the tree window's load against filling a bare tree with the same nodes.

#include "coppia_tempi.h"
#include "data/utente_corrente.h"
#include "shell/menu/kmenu.h"
#include "shell/menu/modello_menu.h"
#include "shell/menu/xmainmenu.h"
#include "ui/controls/risorse_immagini.h"
#include "percorsi_prova.h"

#include <QApplication>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace
{
constexpr int Aree = 20, Cartelle = 50, Comandi = 20;  // 20,000 commands
constexpr int Trovati = 200;

// 20 areas of 50 folders of 20 commands; every 100th command holds the searched word.
QStringList RigheGrandi()
{
    QStringList righe;
    int n = 0;
    for (int a = 0; a < Aree; ++a) {
        const QString ia = QStringLiteral("%1").arg(10 + a, 2, 10, QLatin1Char('0'));
        righe << ia + QStringLiteral(";Area %1;;;;1").arg(a);
        for (int c = 0; c < Cartelle; ++c) {
            const QString ic = ia + QStringLiteral("%1").arg(10 + c, 2, 10, QLatin1Char('0'));
            righe << ic + QStringLiteral(";Cartella %1 %2;;;;1").arg(a).arg(c);
            for (int v = 0; v < Comandi; ++v, ++n) {
                const QString parola = n % 100 == 0 ? QStringLiteral(" cercata") : QString();
                righe << ic + QStringLiteral("%1;Voce%2 %3;WLRA%4;G;Suggerimento;1")
                                  .arg(10 + v, 2, 10, QLatin1Char('0'))
                                  .arg(parola)
                                  .arg(n)
                                  .arg(n, 5, 10, QLatin1Char('0'));
            }
        }
    }
    return righe;
}

// The 200 found commands alone in one folder; a child's ID is its folder's and two characters,
// here of base 36.
QStringList RigheTrovate()
{
    static const char cifre[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QStringList righe{QStringLiteral("10;Area;;;;1")};
    for (int i = 0; i < Trovati; ++i)
        righe << QStringLiteral("10%1;Voce cercata %2;WLRA%3;G;Suggerimento;1")
                     .arg(QLatin1StringView(cifre + i / 36, 1) + QLatin1StringView(cifre + i % 36, 1))
                     .arg(i)
                     .arg(i, 5, 10, QLatin1Char('0'));
    return righe;
}

struct TMenuBench {
    TUtenteCorrente Utente;
    TXMenu Menu{&Utente};
    explicit TMenuBench(const QStringList &righe)
    {
        Utente.Menu = TStringList(righe);
        Menu.Initialize();
    }
};

const TXResource &Pacchetto()
{
    static TXResource r(100);
    static const bool caricato = (r.LoadFromFile(PercorsoProva(ppXResources, "/MainMenu_100.xres")), true);
    (void)caricato;
    return r;
}

void Svuota() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void BM_Menu_Search(benchmark::State &st)
{
    TMenuBench grande(RigheGrandi()), trovate(RigheTrovate());
    QWidget finestraG, finestraT;
    new QVBoxLayout(&finestraG);
    new QVBoxLayout(&finestraT);
    auto *menuG = new TXMainMenu(&finestraG, Pacchetto(), &grande.Menu);
    auto *menuT = new TXMainMenu(&finestraT, Pacchetto(), &trovate.Menu);
    finestraG.resize(300, 600);
    finestraT.resize(300, 600);
    finestraG.show();
    finestraT.show();
    TXMenuItem *cartella = trovate.Menu.Items()[0];
    TCoppiaTempi t;
    for (auto _ : st) {
        menuG->ShowRoot();
        menuT->ShowRoot();
        // Outside the timing, what an event loop would have done by now: the new entries' polish
        // requests and the old ones' deletion. Left queued, they pile up from one iteration to the
        // next and every widget freed later scans them all.
        QCoreApplication::sendPostedEvents();
        t.Misura(
            st,
            [&] {
                menuG->Search(QStringLiteral("CERCATA"));
                Svuota();
            },
            [&] {
                menuT->SelectItem(menuT->Entries()[0]);  // the folder of the 200
                Svuota();
            });
        if (menuG->Entries().size() != std::size_t(Trovati) || menuT->Entries().size() != std::size_t(Trovati) + 1 ||
            cartella->Items().Count() != Trovati)
            st.SkipWithError("numero di voci inatteso");
    }
    t.Pubblica(st, Trovati);
}
BENCHMARK(BM_Menu_Search)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void Riempi(QTreeWidget &albero, const TXMenuItems &lista, QTreeWidgetItem *padre, QList<QTreeWidgetItem *> &radici)
{
    for (TXMenuItem *v : lista) {
        auto *n = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem;
        if (!padre)
            radici << n;
        n->setText(0, v->Description());
        Riempi(albero, v->Items(), n, radici);
    }
}

void BM_CaricaMenu(benchmark::State &st)
{
    TMenuBench grande(RigheGrandi());
    QWidget proprietario;
    TKMenu k(&proprietario, &grande.Menu);
    QTreeWidget nudo;
    TCoppiaTempi t;
    for (auto _ : st) {
        t.Misura(
            st, [&] { k.AggiornaMenu(); },
            [&] {
                nudo.clear();
                QList<QTreeWidgetItem *> radici;
                Riempi(nudo, grande.Menu.Items(), nullptr, radici);
                nudo.addTopLevelItems(radici);
            });
    }
    t.Pubblica(st, Aree * Cartelle * Comandi);
}
BENCHMARK(BM_CaricaMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
