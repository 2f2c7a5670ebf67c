#include "shell/programma.h"

#include "accounting/registra_contabilita.h"

#include "base/fuso_orario_processo.h"
#include "base/memoria_processo.h"
#include "crm/registra_crm.h"
#include "documents/totals/totali_docs.h"
#include "platform/programmi.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/funzioni_report.h"
#include "reports/printing/dlg_spool.h"
#include "reports/printing/finestra_aghi.h"
#include "shell/avvio.h"
#include "shell/configurazione.h"
#include "shell/demo.h"
#include "shell/finestra_avvio.h"
#include "shell/gestore_errori.h"
#include "shell/main_window.h"
#include "shell/memos/installa_memo.h"
#include "shell/password_demo_dlg.h"
#include "shell/menu/installa_menu.h"
#include "shell/menu/viste_menu.h"
#include "shell/tiles/pannello_tiles.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/regole_tk.h"
#include "ui/dati_ini.h"
#include "ui/email_config_ini.h"
#include "ui/forms/navigazione_form.h"
#include "ui/lookup/zoom_config.h"
#include "ui/stile_pezzi.h"
#include "ui/ui_services_widget.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

namespace {
// What the start-up installed goes before the application object.
struct TFineProcesso {
    ~TFineProcesso()
    {
        InstallaServiziDitta(nullptr);
        InstallaUiServices(nullptr);
        RimuoviFunzioniReport();
        RimuoviComponentiReport();
        RimuoviSpoolStampe();
        RimuoviFinestraAghi();
    }
};
}  // namespace

int EseguiKP7Lirra(int &argc, char *argv[])
{
    ImpostaMemoriaProcesso();
    ImpostaFusoOrarioProcesso();
    TApplicazione app(argc, argv);
    InstallaStileAPezzi();
    ImpostaApplicazioneAvvio();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Registrations first: the CRM's company context replaces the suite's before any creation.
    RegistraClassiModuliDati();
    RegistraClassiCRM();
    RegistraClassiContabilita();
    RegistraColoriGriglieDatiINI();
    RegistraEmailDatiINI();
    // The report templates' expressions are read against these when they load; the palette
    // holds the components a template may name.
    RegistraFunzioniReport();
    RegistraComponentiReport();
    // The previews' "&Apri..." and "&Salva con nome..." go through the print spool.
    InstallaSpoolStampe();
    // The character-mode engine's preview and the spool's saved character-mode prints.
    InstallaFinestraAghi();
    InizializzaModuloControlli();
    ImpostaDateAvvio();
    ImpostaInterruttoriAvvio();
    ImpostaIconaProgramma();
    ImpostaPercorsiHelp(QApplication::applicationFilePath());
    ProcMostraMiniHelp = MostraMiniHelp;
    InstallaServiziRicerca();
    InstallaNavigazione();
    InstallaMenuEScelte();
    InstallaVisteMenuStandard();
    InstallaMemo();
    InstallaDashboardTiles();

    UiServicesWidget ui(TitoloApplicazione());
    InstallaUiServices(&ui);
    TFineProcesso fine;
    // The CRM's services for the first CRM choice and the login's CRM step, its notice dialog.
    TServiziCRMInstallati crm;
    ProcGestioneEccezioni = MostraEccezione;
    ProcCursoreAttesa = [](bool attesa) {
        if (attesa)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // Without a configuration the client starts on the embedded demo.
    try {
        if (!PreparaDemoAvvio(QString(), FileConfigurazione(), [] { return ChiediPasswordDemo(); }))
            return 1;
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, TitoloApplicazione(), QString::fromUtf8(e.what()));
        return 1;
    }

    const QStringList argomenti = QApplication::arguments().mid(1);
    TAvvio avvio;
    avvio.Argomenti = argomenti;
    avvio.CreaFinestra = [&argomenti] { return std::make_unique<TFinestraAvvio>(argomenti); };
    TEsitoAvvio esito = TEsitoAvvio::Terminato;
    try {
        esito = avvio.Esegui();
    } catch (...) {
        MostraEccezione(std::current_exception());
        return 1;
    }
    if (esito != TEsitoAvvio::Pronto)
        return esito == TEsitoAvvio::LoginRifiutato ? 0 : 1;
    const int codice = app.exec();
    // The totals engine's datasets live on the company connection: it goes before the connections.
    LiberaTotali();
    DimenticaModuliDati();
    return codice;
}
