#include "shell/memos/installa_memo.h"

#include "shell/mainwindow/viste_principali.h"
#include "shell/memos/elenco_postin.h"
#include "shell/memos/finestra_postin.h"
#include "ui/controls/controlli_comuni.h"

#include <QApplication>
#include <QMainWindow>

void InstallaMemo(std::function<QWidget *()> principale)
{
    // Without a given one, the main window is the application's top-level main window.
    auto finestra = [principale]() -> QWidget * {
        if (principale)
            return principale();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w))
                return w;
        return nullptr;
    };
    TAgganciMemo &m = AgganciMemo();
    m.ImpostaDatabase = [](TXDatabase *ditta, TXDatabase *login) {
        if (!DatabaseDittaPostIN())
            ImpostaDatabasePostIN(ditta, login);
    };
    m.VisualizzaPostINAperti = [finestra] { VisualizzaPostINAperti(finestra()); };
    m.NuovoPostIN = [finestra] { NuovoPostIN(finestra()); };
    m.ChiudiTuttiPostIN = [](bool libera) { ChiudiTuttiPostIN(libera); };
    m.ApriElencoPostIN = [finestra] { ApriElencoPostIN(finestra()); };
    ProcApriPostIN = [](QWidget *owner, int k, bool mostra, bool eliminabile) {
        ApriPostINFinestra(owner, k, mostra, eliminabile);
    };
    ProcChiudiPostIN = [](int k) { ChiudiPostINFinestra(k); };
}
