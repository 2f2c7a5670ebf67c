#pragma once
// The ground of the CRM's form tests on the demo: a copy of the demo in a temporary folder, opened
// as user 1 (the administrator) on today's working date, with the company context, the CRM module
// and a main window; the choices the forms launch are recorded, not opened, unless a suite says so.

#include "crm/activities/module/dmi_xcom.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "context/record_ditta.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TKPageControl;
class TFRicerca;

// What F9 on a control did: whether a search window showed, and the search's SQL.
struct TEsitoRicercaF9 {
    bool Aperta = false;
    QString Sql;
};

// F9 on the control (given the focus) through the program's search: in the window that opens,
// `dentro` runs first (it may narrow the rows), then the row whose `campo` holds `valore` is chosen
// with "OK"; without that row the window is cancelled.
TEsitoRicercaF9 ScegliConF9(QWidget *controllo, const QString &campo, const QString &valore,
                            const std::function<void(TFRicerca *)> &dentro = {});

// What a suite asks of the ground it stands on.
struct TOpzioniDemoCRM {
    QStringList Scelte{}; // the menu choices the user may open; none leaves the demo user's rights
    QStringList Classi{}; // the form classes whose instances are forgotten at the end
    QSize Finestra{1100, 750};
    bool LeggiParametri = true;
    bool RegistraScelte = true; // choices go to `Scelte` instead of opening
    bool Anagrafiche = true;    // the registries' context and module
    bool Mostra = true;         // the main window is shown
    bool Attiva = true;         // the window is made the active one
    bool AttendiAttiva = true;  // waits for it to be active, else only exposed
};

// A loopback port held for the test and never listened on: a connection there is refused at once,
// and no other program can take it meanwhile.
struct TPortaChiusa {
    int Socket = -1;
    quint16 Porta = 0;
    TPortaChiusa();
    ~TPortaChiusa();
};

class DemoCRMGui : public ::testing::Test
{
  protected:
    // The demo's file store is looked for here unless a test starts one: its usual port may be
    // served on this computer by a demo or another test, whose answers would slow or change ours.
    TPortaChiusa PortaArchivio;
    QTemporaryDir Dir;
    UiScriptata Ui;
    TAmbienteDemo Demo;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBArc> Archiviazione;
    std::unique_ptr<TDMIXCOM> Modulo;
    QObject Proprietario;
    QStringList Errori;
    QStringList Scelte;
    TApplConfig ConfigSalvata = ApplConfig;
    std::function<void(const QString &, const QString &)> SceltaSalvata = ProcSceltaMenu;

    // Called by the suite's SetUp, after whatever must come before the demo is copied.
    void Prepara(const TOpzioniDemoCRM &opzioni);
    void TearDown() override;
    // Between the module's creation and its parameters' reading, for what the reading looks for.
    virtual void DopoIlModulo() {}
    // Before the module goes, for what uses it.
    virtual void PrimaDelModulo() {}

    template <class T> T *Apri(const QString &scelta, const char *classe)
    {
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), scelta); });
        return qobject_cast<T *>(IstanzaScelta(QLatin1String(classe)).data());
    }
    QString Diagnosi() const;
    int Numero(const QString &sql);
    // The page of the tab clicked with the mouse.
    void Scheda(TKPageControl *p, QWidget *pagina);
    // With KP7_SCHERMATE set to a folder, the widget is photographed there.
    void Fotografa(QWidget *w, const char *nome);
    // Types the text into the edit and leaves it with Tab.
    void Scrivi(QWidget *edit, const QString &testo);

  private:
    QStringList Classi;
};
