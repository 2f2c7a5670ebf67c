#include "base/errori.h"
#include "platform/programmi.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/gestore_errori.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/navigazione_form.h"
#include "ui/lookup/zoom_config.h"
#include "ui/ui_services_widget.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    TApplicazione app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KP7Lirra"));
    QApplication::setApplicationDisplayName(TitoloApplicazione());
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    InizializzaModuloControlli();
    ImpostaPercorsiHelp(QApplication::applicationFilePath());
    ProcMostraMiniHelp = MostraMiniHelp;
    InstallaServiziRicerca();
    InstallaNavigazione();

    UiServicesWidget ui(TitoloApplicazione());
    InstallaUiServices(&ui);
    ProcGestioneEccezioni = MostraEccezione;
    ProcCursoreAttesa = [](bool attesa) {
        if (attesa)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // Until the login exists the client works on the demo company.
    std::unique_ptr<TConnessioniDemo> connessioni;
    TAmbienteDemo demo;
    try {
        demo = PreparaAmbienteDemo();
        connessioni = ApriConnessioniDemo(demo);
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, TitoloApplicazione(), QString::fromUtf8(e.what()));
        return 1;
    }

    InizializzaDMIBbas(&app);
    TMDIMainForm finestra;
    // Until the login exists: the demo company's user and its context; the window's refresh
    // initialises the context.
    ImpostaUtenteDemo(demo, *connessioni->Azienda);
    finestra.KDBLogon = connessioni->Login.get();
    std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
    finestra.AggiornaImmaginiPulsanti();
    finestra.AggiornaFinestra(false, connessioni->Azienda.get());
    if (finestra.Terminata()) {
        InstallaUiServices(nullptr);
        return 1;
    }
    finestra.setEnabled(true);
    finestra.show();
    finestra.VisualizzaNote();
    const int esito = app.exec();
    contesto.reset();
    InstallaUiServices(nullptr);
    return esito;
}
