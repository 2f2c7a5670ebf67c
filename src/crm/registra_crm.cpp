/*
 * Fills the program's registries with the CRM's forms, dialogs, frames, data modules and named
 * operations, and plugs CRM functions into hooks that other modules call. RegistraClassiCRM does
 * all this with free functions and keeps no state here; what it registers is created later, when a
 * choice or a class name asks for it. TServiziCRMInstallati works differently: it owns two service
 * objects, installs their addresses for as long as it lives and withdraws them when it ends.
 */
#include "crm/registra_crm.h"

#include "crm/accounts/analyses/analisi_saldi.h"
#include "crm/accounts/analyses/analisi_saldi_regole.h"
#include "crm/accounts/analyses/ultime_vendite.h"
#include "crm/accounts/analyses/flusso_documenti.h"
#include "crm/accounts/analyses/modelli_bi.h"
#include "crm/activities/analyses/analisi_allegati.h"
#include "crm/activities/analyses/analisi_movimenti.h"
#include "crm/activities/analyses/analisi_pratiche.h"
#include "crm/activities/analyses/appunti.h"
#include "crm/activities/analyses/azioni_email.h"
#include "crm/activities/analyses/flusso_pratiche.h"
#include "crm/activities/analyses/stampe_analisi.h"
#include "crm/activities/analyses/form_pratiche.h"
#include "crm/activities/analyses/todo_telemarketing.h"
#include "crm/activities/analyses/agenda.h"
#include "crm/accounts/forms/contatti_form.h"
#include "crm/accounts/forms/destinazioni_form.h"
#include "crm/accounts/forms/form_clienti_provv.h"
#include "crm/accounts/forms/form_lead.h"
#include "crm/accounts/forms/dlg_copia_cliente_provv.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/activities/editor/email_movimento.h"
#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/frame_documenti.h"
#include "crm/activities/forms/codici_attivita.h"
#include "crm/activities/forms/configurazione_utenti.h"
#include "crm/activities/forms/inizio_succ.h"
#include "crm/activities/forms/progressivi.h"
#include "crm/activities/module/avviso_dlg.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/dmi_xcom_web.h"
#include "crm/activities/module/scelte_crm.h"
#include "crm/activities/module/servizi_ditta_crm.h"
#include "crm/activities/module/servizi_scelta_crm.h"
#include "crm/activities/outlook/cattura_email.h"
#include "crm/activities/outlook/gestione_email.h"
#include "crm/activities/views/dati_ass_cfp.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/dlg_memo.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/stampa_memo.h"
#include "crm/activities/views/appuntamento.h"
#include "crm/activities/views/appuntamento_dlg.h"
#include "crm/activities/views/cockpit.h"
#include "crm/activities/views/todo_list.h"
#include "crm/lists/mail/frame_man_liste.h"
#include "crm/lists/mail/gestione_massiva.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/lists/mail/manutenzione_liste.h"
#include "crm/lists/mail/testi_invio.h"
#include "crm/lists/selection/registra_selezione.h"
#include "crm/lists/tables/tabelle_codici.h"
#include "crm/lists/tables/tabelle_codici_con_regole.h"
#include "crm/lists/tables/articoli_crm.h"
#include "crm/lists/tables/assegnazione_gruppi_form.h"
#include "crm/lists/tables/causali_attivita.h"
#include "crm/lists/imports/form_import_conti.h"
#include "crm/lists/tables/recapiti_documenti.h"
#include "crm/lists/tables/dlg_configurazione.h"
#include "crm/accounts/forms/form_clienti.h"
#include "crm/accounts/forms/form_definizione_clienti.h"
#include "crm/accounts/forms/form_definizione_fornitori.h"
#include "crm/accounts/forms/form_fornitori.h"
#include "crm/accounts/forms/form_fornitori_provv.h"
#include "crm/accounts/forms/saldi_conti_sqlite.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_dialoghi.h"

#include <memory>
#include "ui/forms/registro_scelte.h"

// Forms opened as choices are given by class alone, while data modules, dialogs and frames go in
// under a text name with their meta-object. That name is the key they are later created by, so it
// has to match the one used at the place of creation.
void RegistraClassiCRM()
{
    // Never in place of a replacement registered before: a customised build keeps its own.
    RegistraClasseDataModule(QStringLiteral("TDMIXCOM"), TDMIXCOM::staticMetaObject, false, false);
    RegistraClasseScelta<TFwlra0010f>();
    RegistraClasseScelta<TFwlra0026f>();
    RegistraClasseScelta<TFwlra0054d>();
    RegistraClasseScelta<TFwlra0034d>();
    InstallaDialogoInizioSucc();
    RegistraClasseScelta<TFwlra0006f>();
    RegistraClasseScelta<TFwlra0007f>();
    // From here to RegistraDlgCopiaClienteProvv the account units register their own forms, so the
    // classes themselves aren't listed here.
    RegistraFormClienti();
    RegistraDefinizioneClienti();
    RegistraDefinizioneFornitori();
    RegistraFormFornitori();
    RegistraFormLead();
    RegistraFormFornitoriProvv();
    RegistraFormClientiProvv();
    RegistraDlgCopiaClienteProvv();
    // The customer form's balance panel and last sales open the account analyses; the embedded
    // company recomputes its balances from the same lists the analysis shows.
    ProcAnalisiSaldiConto = [](QWidget *owner, const QString &IdContoTp, const QString &IdConto, bool Ordini,
                               bool DaFatturare, bool Fatturato, bool Scoperto) {
        // The caller learns only whether an analysis was opened and doesn't get the form itself.
        // The arguments pass through in the same order.
        return ApriAnalisiSaldi(owner, IdContoTp, IdConto, Ordini, DaFatturare, Fatturato, Scoperto) != nullptr;
    };
    // ApriUltimeVendite takes the choice between sales and purchases as a number: Acquisti true
    // passes 1, false passes 0.
    ProcUltimeVenditeConto = [](QWidget *owner, const QString &IdConto, const QString &RagioneSociale,
                                bool Acquisti) { ApriUltimeVendite(owner, IdConto, RagioneSociale, Acquisti ? 1 : 0); };
    RegistraCalcoloSaldiAnalisi();
    RegistraClasseDataModule(QStringLiteral("TDMIXCOMScelte"), TDMIXCOMScelte::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIXCOMWEB"), TDMIXCOMWEB::staticMetaObject, false, false);
    // This registers a function to run rather than a class to open; the text is the name it will
    // be asked for by.
    RegistraOperazioneScelta(QStringLiteral("EseguiConfigurazioneUtenti"), EseguiConfigurazioneUtenti);
    RegistraClasseDialogo(QStringLiteral("TfdlgWLRA_Configurazione"), TfdlgWLRA_Configurazione::staticMetaObject,
                          false, false);
    RegistraOperazioneScelta(QStringLiteral("EseguiConfigurazioneApplicazione"), EseguiConfigurazioneApplicazione);
    RegistraClasseFrame(QStringLiteral("TFFGrigliaMov"), TFFGrigliaMov::staticMetaObject, false, false);
    RegistraClasseFrame(QStringLiteral("TFFGrigliaContatti"), TFFGrigliaContatti::staticMetaObject, false, false);
    RegistraClasseFrame(QStringLiteral("TFFGrigliaAppunti"), TFFGrigliaAppunti::staticMetaObject, false, false);
    RegistraClasseFrame(QStringLiteral("TFFGrigliaAll"), TFFGrigliaAll::staticMetaObject, false, false);
    RegistraClasseFrame(QStringLiteral("TFFrameDatiCFP"), TFFrameDatiCFP::staticMetaObject, false, false);
    RegistraClasseFrame(QStringLiteral("TFFrameDocumenti"), TFFrameDocumenti::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TfDatiAssCFP_001"), TfDatiAssCFP_001::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TfDatiAssCFP_002"), TfDatiAssCFP_002::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TfDatiAssCFP_003"), TfDatiAssCFP_003::staticMetaObject, false, false);
    RegistraProcedureDatiCFPSQLite();
    RegistraClasseFrame(QStringLiteral("TfDlgAnalisiRischioFr"), TfDlgAnalisiRischioFr::staticMetaObject, false, false);
    RegistraProceduraUltimiMovSQLite();
    RegistraClasseDialogo(QStringLiteral("TFDlgMemo"), TFDlgMemo::staticMetaObject, false, false);
    RegistraClasseFrame(QStringLiteral("TFFrameGestAllegati"), TFFrameGestAllegati::staticMetaObject, false, false);
    RegistraClasseFrame(QStringLiteral("TFFrameGestAllegati_FS"), TFFrameGestAllegati_FS::staticMetaObject, false, false);
    RegistraClasseScelta<TFWlraViewMovimentiAttivita>();
    RegistraClasseDialogo(QStringLiteral("TFwlra0037d"), TFwlra0037d::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("Tfwlra0050d"), Tfwlra0050d::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("Tfwlra0040d"), Tfwlra0040d::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TFWlra0014d"), TFWlra0014d::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TFWlraViewDMovimentiAttivitaRicerca"),
                          TFWlraViewDMovimentiAttivitaRicerca::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TFWlraViewDMovimentiAttivitaPratica"),
                          TFWlraViewDMovimentiAttivitaPratica::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TFWlraViewDMovimentiAttivitaDatiConc"),
                          TFWlraViewDMovimentiAttivitaDatiConc::staticMetaObject, false, false);
    RegistraClasseScelta<TFwlra0015d>();
    RegistraClasseScelta<TFwlra0045d>();
    RegistraClasseScelta<TFwlra0038f>();
    RegistraClasseScelta<TFwlra0017d>();
    RegistraClasseScelta<TFwlra0053d>();
    RegistraClasseScelta<TFWlraViewAnalisiLog>();
    // This is the chooser that the handler given to ImpostaSceltaAzioniEmail opens.
    RegistraClasseDialogo(QStringLiteral("TFWlra0024d"), TFWlra0024d::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("Tfwlra0024d_001"), Tfwlra0024d_001::staticMetaObject, false, false);
    // The cockpit creates the appointment dialog by name.
    RegistraClasseDialogo(QStringLiteral("TFwlra0020d"), TFwlra0020d::staticMetaObject, false, false);
    // The appointment dialog is registered both ways, by name above and as a choice here;
    // Tfwlra0040d and Tfwlra0023d are treated alike.
    RegistraClasseScelta<TFwlra0020d>();
    RegistraClasseScelta<TFwlra0018d>();
    // The mail capture asks what to do with a message through the actions chooser.
    ImpostaSceltaAzioniEmail([](QWidget *owner, const TMessaggioPerAzioni &msg, TEsitoAzioniEmail &esito) {
        // The handler owns the dialog through the unique_ptr, so it is destroyed on each way out,
        // an exception included. Its answers must be copied to esito before then.
        std::unique_ptr<TFWlra0024d> d(CreaDialogo<TFWlra0024d>(owner));
        // The message's fields go in before exec, since the dialog runs and ends inside that call.
        d->_CampiMsg.DA = msg.DA;
        d->_CampiMsg.A = msg.A;
        d->_CampiMsg.Oggetto = msg.Oggetto;
        d->_CampiMsg.IDEntry = msg.IDEntry;
        // Only selections 1 and 3 count as an answer here. Accepting with 2, for instance, returns
        // false just as cancelling does, and esito is left untouched.
        if (d->exec() != QDialog::Accepted || (d->_Selezione != 1 && d->_Selezione != 3))
            return false;
        // The answers are copied one by one, so a field added to TEsitoAzioniEmail has to be
        // filled here too.
        esito._Selezione = d->_Selezione;
        esito._IdTipoAttivita = d->_IdTipoAttivita;
        esito._IdContoTp = d->_IdContoTp;
        esito._IdConto = d->_IdConto;
        esito._IdContatto = d->_IdContatto;
        esito._IdDestinazione = d->_IdDestinazione;
        esito._DataAttivita = d->_DataAttivita;
        // True tells the mail capture that esito has been filled.
        return true;
    });
    // A new appointment's internal e-mail goes through the CRM's sending module.
    ImpostaInvioEmailAppuntamento(InviaEmailAppuntamentoCRM);
    RegistraClasseDataModule(QStringLiteral("TDMIXCOM_InviaDocs"), TDMIXCOM_InviaDocs::staticMetaObject, false, false);
    // The second sending module has a name of its own, so both stay registered and the one wanted
    // is picked by name.
    RegistraClasseDataModule(QStringLiteral("TDMIXCOM_InviaDocsSSL"), TDMIXCOM_InviaDocsSSL::staticMetaObject, false,
                             false);
    RegistraClasseScelta<TFwlra0099f>();
    RegistraClasseScelta<Tfwlra0064d>();
    RegistraClasseScelta<Tfwlra0011f>();
    // The cockpit creates the phone contacts dialog by name.
    RegistraClasseScelta<Tfwlra0040d>();
    RegistraTabelleCodici();
    // Adds the five forms that have rules of their own, next to the code tables of the call
    // before.
    RegistraTabelleCodiciSpeciali();
    RegistraCausaliAttivita();
    RegistraArticoliCRM();
    RegistraRecapitiDocumenti();
    RegistraClasseScelta<Tfwlra0039f>();
    RegistraClasseScelta<Tfwlra0009f>();
    // The prints the analysis and the memo dialog wait for.
    ProcStampaAnalisiMovimenti = StampaAnalisiMovimenti;
    // The memo print goes in through a setter, the analysis print straight into
    // ProcStampaAnalisiMovimenti.
    ImpostaStampaMemo(StampaMemoReport);
    // The cockpit opens the document flows and the models' chooser by class name.
    RegistraClasseScelta<TFwlra0016d_C>();
    RegistraClasseScelta<TFwlra0016d_F>();
    RegistraClasseDialogo(QStringLiteral("Tfwlra0023d"), Tfwlra0023d::staticMetaObject, false, false);
    RegistraClasseScelta<Tfwlra0023d>();
    RegistraClasseScelta<TFwlra0062f>();
    RegistraClasseScelta<Tfwlra0075f>();
    RegistraClasseFrame(QStringLiteral("TFFrameManListe"), TFFrameManListe::staticMetaObject, false, false);
    RegistraClasseScelta<Tfwlra0042f>();
    RegistraClasseScelta<Tfwlra0043d>();
    RegistraClasseScelta<TFwlra0031f>();
    // The last two calls cover whole groups, the account selection and the imports, whose own
    // units hold the list of classes.
    RegistraSelezioneAnagrafiche();
    RegistraImportazioni();
}

// Both services are built before the body runs, so if building one fails nothing has been
// installed yet. Only then are their addresses handed out, and the notice dialog is set last.
TServiziCRMInstallati::TServiziCRMInstallati()
    : FScelta(std::make_unique<TServiziSceltaCRM>()), FDitta(std::make_unique<TServiziDittaCRM>())
{
    // The installers get bare pointers while ownership stays with FScelta and FDitta. This object
    // must therefore live as long as the services may be asked for.
    InstallaServiziSceltaCRM(FScelta.get());
    InstallaServiziDittaCRM(FDitta.get());
    InstallaAvvisoCRM();
}

// The body runs before the unique_ptr members free the services, so the installed pointers are
// withdrawn while the objects still exist.
TServiziCRMInstallati::~TServiziCRMInstallati()
{
    // Withdraws the service only if it is still this object's own. Say A is installed and then B:
    // ending A finds B's address and leaves it, ending B finds its own and resets it to null.
    if (&ServiziSceltaCRM() == FScelta.get())
        InstallaServiziSceltaCRM(nullptr);
    if (&ServiziDittaCRM() == FDitta.get())
        InstallaServiziDittaCRM(nullptr);
    // The notice dialog has no object here to compare with, so it is taken away without a test.
    ImpostaMostraAvvisoCRM(nullptr);
}
