/*
 * Connects the memo windows to callers that reach them through hooks: the main window through the
 * shared structure of AgganciMemo(), the data forms through the Proc... function variables.
 * InstallaMemo fills them in, and nothing is opened until one is called. The hooks that need an
 * owner look for the main window at each call, so it need not exist yet at installation.
 */
#include "shell/memos/installa_memo.h"

#include "shell/mainwindow/viste_principali.h"
#include "shell/memos/elenco_postin.h"
#include "shell/memos/finestra_postin.h"
#include "base/errori.h"
#include "base/ui_services.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/form_dati.h"

#include <QApplication>
#include <QMainWindow>

void InstallaMemo(std::function<QWidget *()> principale)
{
    // Without a given one, the main window is the application's top-level main window.
    auto finestra = [principale]() -> QWidget * {
        if (principale)
            return principale();
        // With several top-level main windows the first one listed is taken; with none the owner
        // is null.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w))
                return w;
        return nullptr;
    };
    TAgganciMemo &m = AgganciMemo();
    m.ImpostaDatabase = [](TXDatabase *ditta, TXDatabase *login) {
        // The first databases given stay: once DatabaseDittaPostIN() answers one, later calls
        // change nothing.
        if (!DatabaseDittaPostIN())
            ImpostaDatabasePostIN(ditta, login);
    };
    m.VisualizzaPostINAperti = [finestra] { VisualizzaPostINAperti(finestra()); };
    m.NuovoPostIN = [finestra] { NuovoPostIN(finestra()); };
    m.ChiudiTuttiPostIN = [](bool libera) { ChiudiTuttiPostIN(libera); };
    m.LiberaTuttiPostIN = [] { LiberaTuttiPostIN(); };
    m.ApriElencoPostIN = [finestra] { ApriElencoPostIN(finestra()); };
    ProcApriPostIN = [](QWidget *owner, int k, bool mostra, bool eliminabile) {
        ApriPostINFinestra(owner, k, mostra, eliminabile);
    };
    ProcChiudiPostIN = [](int k) { ChiudiPostINFinestra(k); };
    ProcCollegaPostINARecord = [](TDataSet *tabella, int k) {
        // The cast also fails on a null dataset, which ends in the same exception.
        auto *t = dynamic_cast<TXTable *>(tabella);
        if (!t)
            throw EXError(QStringLiteral("Il memorandum si collega solo al record di una tabella."));
        try {
            CollegaPostINARecord(*t, QStringLiteral("KPostIN"), k);
        } catch (const EXError &e) {
            // The form only answers whether the record was linked: the reason is told here.
            MostraErrore(e.Message());
            // Passed on so that the form still learns that the link failed.
            throw;
        }
    };
    ProcCollegaPostINTrascinato = [](TXForm *form, int k) {
        // Looks among the open windows only: a key without a window links nothing.
        for (TfPINMain *f : FinestrePostIN())
            if (f->vKPostIT == k) {
                f->CollegaRecord(form);
                return;
            }
    };
}
