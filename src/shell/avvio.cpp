/*
 * Takes the program from the session guard to a logged-in, usable main window, and creates the
 * business data modules on the way. One table gives each module's class, global name and group;
 * creating a group walks the table, asks the registry for each class and records the outcome in
 * one of two process-wide lists, created or skipped. Class registration has to come before the
 * groups are created, because a class unknown at that moment is skipped and not tried again. The
 * start-up sequence stops early whenever the window, the login or the company's refresh asks to
 * end.
 */
#include "shell/avvio.h"

#include "base/tdatetime.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "context/moduli.h"
#include "data/utente_corrente.h"
#include "platform/sessioni.h"
#include "registries/dmib_bas.h"
#include "projects/registra_progetti.h"
#include "documents/services/dmis_bas.h"
#include "erp/erp.h"
#include "documents/sales/dmis_ven.h"
#include "warehouse/registra_magazzino.h"
#include "base/ui_services.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/chiusura.h"
#include "shell/dmi_base_lirra.h"
#include "shell/login_entry.h"
#include "shell/main_window.h"
#include "shell/preparazione_accesso.h"
#include "shell/riavvio.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/interruttori_controlli.h"
#include "ui/applicazione.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/dati_ini.h"
#include "ui/forms/log_accessi.h"
#include "ui/forms/navigazione_form.h"
#include "ui/forms/registri_classi.h"
#include "ui/lookup/zoom_config.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <map>

namespace {
using G = TGruppoModuli;

// The classes with a maker of their own: it points the lower layers' hooks at the instance.
using TCreatore = std::function<QObject *(QObject *owner)>;
// Keyed by the class name in upper case, because CreaModulo looks it up with toUpper(); a key in
// mixed case would never be found.
std::map<QString, TCreatore> &Creatori()
{
    static std::map<QString, TCreatore> c;
    return c;
}

// The QPointer turns null by itself when the owner destroys the module, so a late lookup gets null
// and not a dangling pointer.
struct TModuloCreato {
    QString Globale;
    QPointer<QObject> Istanza;
};
std::vector<TModuloCreato> &Creati()
{
    static std::vector<TModuloCreato> c;
    return c;
}
QStringList &Saltati()
{
    static QStringList s;
    return s;
}

// A class must be in the registry even when it has a maker of its own: the registry is asked
// first, and a class it does not know goes to the skipped list before the makers are looked at.
void CreaModulo(const TDefModuloDati &def, QObject *owner)
{
    const QString classe = QLatin1String(def.Classe);
    const QMetaObject *meta = ClasseDataModuleRegistrata(classe);
    if (!meta) {
        Saltati().append(classe);
        return;
    }
    QObject *o = nullptr;
    const auto c = Creatori().find(classe.toUpper());
    if (c != Creatori().end())
        o = c->second(owner);
    else
        o = CreaIstanza(*meta, TXDataModule::staticMetaObject, owner);
    // The global bears the module's name.
    if (o->objectName().isEmpty())
        o->setObjectName(QLatin1String(def.Globale));
    // Recorded only once the instance exists, so an exception from a constructor or maker leaves
    // no entry behind.
    Creati().push_back({QLatin1String(def.Globale), o});
}

void CreaGruppo(G gruppo, QObject *owner)
{
    // Without an owner the modules go to the application object, which frees them as its children.
    if (!owner)
        owner = QCoreApplication::instance();
    // Creation order within a group is the order of the table's rows, whatever rows of other
    // groups lie between them.
    for (const TDefModuloDati &def : TabellaModuliDati())
        if (def.Gruppo == gruppo)
            CreaModulo(def, owner);
}
}  // namespace

const std::vector<TDefModuloDati> &TabellaModuliDati()
{
    // The order of the rows is the creation order: in the base group DMIDataBases comes first and
    // DMIBase second. A row added here also needs its class registered, or it ends in the skipped
    // list.
    static const std::vector<TDefModuloDati> t = {
        {"TDMIDataBases", "DMIDataBases", G::Base},
        {"TDMIBase", "DMIBase", G::Base},
        {"TDMIBbas", "DMIBbas", G::Base},
        {"TDMIBCge", "DMIBCge", G::Base},
        {"TDMIBPCF", "DMIBPCF", G::Base},
        {"TDMIBMag", "DMIBMag", G::Base},
        {"TDMIBCes", "DMIBCes", G::Base},
        {"TDMIBrda", "DMIBrda", G::Base},
        {"TDMIBCan", "DMIBCan", G::Base},
        {"TDMIBPra", "DMIBPra", G::Base},
        {"TDMIBCor", "DMIBCor", G::Base},
        {"TDMIBPos", "DMIBPos", G::Base},
        {"TDMIBMin", "DMIBMin", G::Base},
        {"TDMIBMar", "DMIBMar", G::Base},
        {"TDMIBAbi", "DMIBAbi", G::Base},
        {"TDMIBBcs", "DMIBBcs", G::Base},
        {"TDMIBArc", "DMIBArc", G::Base},
        {"TDMIBIdm", "DMIBIdm", G::Base},
        {"TDMIBNam", "DMIBNam", G::Base},
        {"TDMIBClv", "DMIBClv", G::Base},
        {"TDMIBMat", "DMIBMat", G::Base},
        {"TDMISBas", "DMISBas", G::Documenti},
        {"TDMISVen", "DMISVen", G::Documenti},
        {"TDMISLis", "DMISLis", G::Documenti},
        {"TDMISDba", "DMISDba", G::Documenti},
        {"TDMISOrc", "DMISOrc", G::Documenti},
        {"TDMISOrf", "DMISOrf", G::Documenti},
        {"TDMISAcq", "DMISAcq", G::Documenti},
        {"TDMISCom", "DMISCom", G::Documenti},
        {"TDMISPkg", "DMISPkg", G::Documenti},
        {"TDMISOfc", "DMISOfc", G::Documenti},
        {"TDMISPRL", "DMISPRL", G::Documenti},
        {"TDMISAft", "DMISAft", G::Documenti},
        {"TDMISVed", "DMISVed", G::Documenti},
        {"TDMIEBAS", "DMIEBAS", G::Documenti},
        {"TDMISRaf", "DMISRaf", G::Documenti},
        {"TDMISClv", "DMISClv", G::Documenti},
        {"TDMISLpr", "DMISLpr", G::Documenti},
        {"TDMISPar", "DMISPar", G::Documenti},
        {"TDMISFvb", "DMISFvb", G::Documenti},
        {"TDMISCon", "DMISCon", G::Documenti},
        {"TDMISOff", "DMISOff", G::Documenti},
        {"TDMISPrb", "DMISPrb", G::Documenti},
        {"TDMISPrp", "DMISPrp", G::Documenti},
        {"TDMISCla", "DMISCla", G::Documenti},
        {"TDMIMBas", "DMIMBas", G::Moda},
        {"TDMIXCOM", "DMIXCOM", G::CRM},
        {"TDMIXCOMScelte", "DMIXCOMScelte", G::CRM},
        {"TDMIXCOM_InviaDocs", "DMIXCOM_InviaDocs", G::CRM},
        {"TDMIXCOM_InviaDocsSSL", "DMIXCOM_InviaDocsSSL", G::CRM},
        {"TDMIXCOMWEB", "DMIXCOMWEB", G::CRM},
    };
    return t;
}

void RegistraClassiModuliDati()
{
    // Goes before the TDMIBase registration below, which leaves a class registered earlier in its
    // place.
    RegistraDMIBaseLirra();
    RegistraClasseDataModule(QStringLiteral("TDMIDataBases"), TDMIDataBases::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBase"), TDMIBase::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBbas"), TDMIBbas::staticMetaObject, false, false);
    RegistraModuloArchiviazione();
    // The class TDMIBbas is stored as TDMIBBAS, the form CreaModulo searches for; its instance
    // then comes from InizializzaDMIBbas and not from the generic CreaIstanza.
    Creatori()[QStringLiteral("TDMIBBAS")] = [](QObject *owner) -> QObject * { return InizializzaDMIBbas(owner); };
    RegistraClassiMagazzino();
    RegistraClassiProgetti();
    RegistraClassiDocumenti();
    RegistraClassiVendite();
    RegistraModuliErp();
}

void CreaDataModuliB(QObject *owner) { CreaGruppo(G::Base, owner); }
void CreaDataModuliS(QObject *owner) { CreaGruppo(G::Documenti, owner); }
// With the fashion module the availability analysis is its variant by size.
void CreaDataModuliM(QObject *owner)
{
    // The module switch governs only the frame's registration, made before the group; the group's
    // row is processed either way.
    if (ModuloAttivo(QStringLiteral("MBAS")))
        RegistraFrameDisponibilitaModa();
    CreaGruppo(G::Moda, owner);
}
void CreaDataModuliXCOM(QObject *owner) { CreaGruppo(G::CRM, owner); }

QObject *ModuloDati(const QString &globale)
{
    // The first entry with the name decides, in any letter case: "dmibbas" finds DMIBbas. The
    // result is null also when the module was created but has since been destroyed.
    for (const TModuloCreato &m : Creati())
        if (m.Globale.compare(globale, Qt::CaseInsensitive) == 0)
            return m.Istanza;
    return nullptr;
}

QStringList ModuliDatiCreati()
{
    // Names stay listed after their instance is gone, since only the pointer is cleared.
    QStringList l;
    for (const TModuloCreato &m : Creati())
        l.append(m.Globale);
    return l;
}

QStringList ModuliDatiSaltati() { return Saltati(); }

void DimenticaModuliDati()
{
    // Nothing is deleted here. Emptying both lists lets a later start-up in the same process
    // record its modules afresh, and the null registrations below drop the connection set by the
    // previous one.
    Creati().clear();
    Saltati().clear();
    Navigazione().RegisterDatabase(nullptr);
    TXZoomConfig::SetConnessioneDizionario(nullptr);
    TXZoomConfig::CreateInstance(false, nullptr, 0);
}

QTranslator *ImpostaApplicazioneAvvio()
{
    QCoreApplication::setApplicationName(QStringLiteral("KP7Lirra"));
    ImpostaTitoloApplicazione(TitoloApplicazione());
    return InstallaTraduzioniQt();
}

void ImpostaIconaProgramma()
{
    // Every window takes the program's icon; a look without it leaves the toolkit's own.
    try {
        // A missing or unreadable icon is no reason to stop the start-up: a missing item returns
        // here, an exception is swallowed below and a null image is not set.
        if (!NewLook().Loghi().CheckItem(QStringLiteral("Icona")))
            return;
        QImage icona;
        NewLook().Loghi().AssignTo(QStringLiteral("Icona"), icona);
        if (!icona.isNull())
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icona)));
    } catch (const std::exception &) {
    }
}

// These are process-wide settings that Esegui does not touch, so the caller sets them before
// running it.
void ImpostaInterruttoriAvvio()
{
    NewLook().SetUseNewLook(true);
    LabelManutenzioneAttive = true;
    NavigatoreNuoveImmagini = true;
    TastiFunzioneAttivi = true;
    RicercaConTipo = true;
}

// CreaFinestra must be set, as calling an empty std::function throws. Pronto is returned only
// after every step has passed; on the other results the caller must not start the message loop.
TEsitoAvvio TAvvio::Esegui()
{
    // 5: without session slots, one instance only.
    if (!SessioniAbilitate() && !BloccaIstanzaSingola())
        return TEsitoAvvio::Terminato;
    // 6-7: the window's creation prepares the login, or asks to end.
    Finestra = CreaFinestra();
    // Events queued while the window was being created are delivered now, so that a request to end
    // among them is seen by the next check.
    QCoreApplication::processEvents();
    // With no event loop running, TerminaApplicazione only raises a flag, so it has to be read
    // here; otherwise the login would still appear.
    if (!Finestra || ApplicazioneInChiusura())
        return TEsitoAvvio::Terminato;
    // The user table in it is dereferenced again after the login, when the settings are read.
    TPreparazioneAccesso &p = Finestra->Preparazione();
    // 8-9
    TDatiAutoLogin autoLogin;
    autoLogin.AutoLogin = AutoLoginInfo().AutoLogin;
    autoLogin.IdUtente = AutoLoginInfo().IdUtente;
    autoLogin.IdDitta = AutoLoginInfo().IdDitta;
    autoLogin.DataCorrente = AutoLoginInfo().DataCorrente;
    const bool accesso =
        EseguiLogin(Finestra->Finestra(), p.IdUtenteINI, p.IdDittaINI, p.TUtenti.get(), IdApplicazioneLirra, nullptr,
                    autoLogin, Now(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    // A refused login has its own result, so the caller can tell it from a start-up that was ended
    // for another reason.
    if (!accesso) {
        TerminaApplicazione();
        return TEsitoAvvio::LoginRifiutato;
    }
    // 10
    Finestra->AggiornaImmaginiPulsanti();
    Finestra->Finestra()->show();
    // No message loop runs yet, so the window is painted only through this call, before the
    // creation of the modules keeps the thread busy.
    QCoreApplication::processEvents();
    // 11
    DatiINI().LeggiDatiDB(*p.TUtenti, UtenteCorrente().Codice);
    // 12
    CreaDataModuliB(ProprietarioModuli);
    CreaDataModuliS(ProprietarioModuli);
    CreaDataModuliM(ProprietarioModuli);
    CreaDataModuliXCOM(ProprietarioModuli);
    // 13: the company's connection for navigation rights, the lookups' dictionary and the access log.
    if (DMIDataBases) {
        // When the global is null the three registrations are left out and the start-up goes on.
        Navigazione().RegisterDatabase(DMIDataBases->KDBBase);
        TXZoomConfig::SetConnessioneDizionario(DMIDataBases->KDBBase);
        TXAccessLogManager::Instance().Initialize(DMIDataBases->KDBBase);
    }
    // 14
    Finestra->Finestra()->setEnabled(true);
    // The refresh runs first and the flag is read after it, so a request to end raised during the
    // refresh counts even when it returns true.
    if (!Finestra->AggiornaFinestra() || ApplicazioneInChiusura()) {
        // Needed for a plain false from the refresh, which may not have raised the flag; raising
        // it twice changes nothing.
        TerminaApplicazione();
        return TEsitoAvvio::Terminato;
    }
    Finestra->VisualizzaNote();
    QCoreApplication::processEvents();
    // A file store that did not answer while the modules were made: said once, over the window;
    // the status bar keeps it until the store answers.
    if (const QString archivio = ArchivioNonRaggiungibile(); !archivio.isEmpty())
        MostraAvviso(archivio);
    // Done last, so that the main window takes the focus back after the notes and the warning.
    Finestra->Finestra()->activateWindow();
    Finestra->Finestra()->setFocus();
    return TEsitoAvvio::Pronto;
}
