/*
 * Builds the supplier window on the shared account form and keeps its pages in step with the
 * record shown. The constructor creates the pages and their fields first and connects the handlers
 * at the end. When the record changes, PagineDelRecord leads to FornitoreMostrato, which refreshes
 * the page only for a new code. Balances come from a separate query that LeggiSaldi reopens, and a
 * newly inserted supplier gets its balance row through the pair of calls around the save. Price
 * list upkeep and latest purchases are handed to procedures that may not be set.
 */
#include "crm/accounts/forms/form_fornitori.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/contatori_conti.h"
#include "crm/accounts/forms/form_clienti.h"
#include "crm/accounts/forms/saldi_fornitore.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_scelte.h"

#include <QPushButton>
#include <cmath>

// ---------------------------------------------------------------------------- creation

TFwlra0052f::TFwlra0052f(QWidget *owner) : TFFormConto(owner, ImpostazioniFornitori(), true)
{
    setWindowTitle(QStringLiteral("Fornitori  (Gestione Contatti & Attività)"));
    // A supplier's open price lists are kept while it is shown.
    RileggiListini = false;

    // Only prepared here: LeggiSaldi opens it for the account shown. It runs on the company's
    // database, or is given none when DMIBase is missing.
    qSaldiCliFor = new TXQuery(this);
    qSaldiCliFor->setObjectName(QStringLiteral("qSaldiCliFor"));
    qSaldiCliFor->SetDatabase(DMIBase ? DMIBase->DatabaseAzienda() : nullptr);
    qSaldiCliFor->SetSQL(QStringList{QStringLiteral("SELECT MonteOrdini, Fatturato, DaFatturare, Scoperto, Scaduto "),
                                     QStringLiteral("FROM SaldiCliFor"),
                                     QStringLiteral("WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto")});
    dsSaldi = Sorgente(this, "dsSaldi", qSaldiCliFor);

    CreaIntestazione();
    CreaPagine(tsProvenienze, "tsProvenienze", "Provenienze");

    CreaPaginaAnagrafica();
    CreaPaginaContatti({{"RagioneSociale", "Nominativo"}, {"Qualifica", "Qualifica"}, {"EMail", "E-mail"},
                        {"Telefono1", "Telefono"}, {"TelCellulare", "Cellulare"}},
                       {{"IdDestinazione", "Provenienza"}, {"FlTipoDocumento", "Documento"}, {"Nominativo", "Nominativo"},
                        {"FlTipoInvio", "Invio"}, {"Recapito", "Recapito"}});
    Memo(tsContatti, DSMain, "Note01", 840, 140, 110, 320);

    CreaPaginaContabilita("Cliente di riferimento:", c1 - 140);

    // --- "Commerciale"
    QWidget *p = tsCommerciale;
    // y is the running height of the page: a call with y += 30 starts a new row, and the calls
    // after it with plain y share that row. If the heading ended at 100, the presentation account
    // and activity would sit at 130, the agent and price list at 160.
    int y = CreaCommercialeTesta();
    NuovoEdit(p, DSMain, "IdContoPresent", c1, y += 30, 90, "Conto presentazione:", c1 - 140);
    Descrizione(p, "_DsContoPresent", c1 + 96, y, 232);
    NuovoEdit(p, DSMain, "IdAttivita", c2, y, 60, "Attività:");
    Descrizione(p, "_DsAttivita", c2 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdAgente1", c1, y += 30, 60, "Agente:");
    Descrizione(p, "_DsAgente1", c1 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdListino", c2, y, 60, "Listino:");
    Descrizione(p, "_DsListino", c2 + 66, y, 240);
    CreaCommercialeSconti(y);
    // Looked up by name once the discount fields have been created. It can be null, so each use is
    // guarded.
    lScontiTesta = tsCommerciale->findChild<TKLabel *>(QStringLiteral("lSconto1"));
    if (lScontiTesta) {
        lScontiTesta->SetHint(QStringLiteral("Manutenzione listino personalizzato"));
        lScontiTesta->setCursor(Qt::PointingHandCursor);
    }
    Memo(p, DSMain, "Note02", c1, y += 34, 560, 120);

    CreaPaginaSpedizione(false);

    // --- grids of the other pages
    Griglia(tsProvenienze, "grProvenienze", dsDestinazioni,
            {{"IdDestinazione", "Prov."}, {"RagioneSociale", "Ragione sociale"}, {"DatiAggiuntivi", "Dati agg."},
             {"Indirizzo", "Indirizzo"}, {"IdCap", "Cap"}, {"Localita", "Località"}, {"IdProvincia", "Prov."}},
            4, 4, 820, 450);
    CreaPaginaListini();
    CreaPaginaSaldi(310);
    // Disabled because the figure is read from the balances query and is for display only.
    NuovoEdit(tsSaldi, dsSaldi, "Scaduto", c1 + 400, 310, 120, "Scaduto:")->setEnabled(false);
    btUltAcquisti = Pulsante(tsSaldi, "btUltAcquisti", QStringLiteral("Ult. acquisti"), 580, 68);
    CreaPagineArticoli("Codice del fornitore");

    // Suppliers are not divided among agents.
    CollegaEventi();
    connect(btUltAcquisti, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { ApriUltimiAcquisti(); }); });
    if (lScontiTesta)
        lScontiTesta->OnClick = [this](TKLabel *) { ProteggiEvento([this] { ManutenzioneListino(); }); };
    TMain->OnFineDuplicaRecord = [this](TDataSet *) { FineDuplicazione(); };
}

TFwlra0052f::~TFwlra0052f() = default;

void TFwlra0052f::PagineUtente()
{
    // The delivery addresses belong to the documents' sending module.
    pcContatti->setTabVisible(pcContatti->indexOf(tsRecapiti), ModuloAttivo(QStringLiteral("BIDM")));
    // Only the value 2 of this user setting shows the button; any other hides it.
    btManRecapiti->setVisible(ImpostazioneUtente("FlRecapiti") == 2);
}

void TFwlra0052f::CambioFornitore() {}

void TFwlra0052f::InitForm()
{
    TFFormConto::InitForm();
    // Set after the base InitForm, so the origins page is visible whatever that call decided for
    // it.
    pcMain->setTabVisible(pcMain->indexOf(tsProvenienze), true);
}

// ---------------------------------------------------------------------------- records

void TFwlra0052f::PagineDelRecord()
{
    // The price list page is refreshed even when the code has not changed, a case in which
    // FornitoreMostrato returns early.
    if (pcMain->currentWidget() == tsListini)
        CambioPagina();
    FornitoreMostrato();
}

void TFwlra0052f::FornitoreMostrato()
{
    const QString codice = Codice();
    // Done before the comparison of codes, so the field's maintenance key always carries the
    // current code: for a supplier F12 it is "SLIS0005F_F;F12".
    if (TKDBEdit *e = Edit.value(QStringLiteral("Sconto1")))
        e->SetManutenzioneS(QStringLiteral("SLIS0005F_F;") + codice);
    if (codice == UltimoCodice)
        return;
    // Remembered before the calls below, so a nested call for the same supplier stops at the test
    // above.
    UltimoCodice = codice;
    CambioFornitore();
    CambioPagina();
}

void TFwlra0052f::LeggiSaldi()
{
    // Without a record the query is closed, so the previous supplier's figures do not stay on
    // screen; the labels are updated in both cases.
    if (TMain->Active() && !TMain->IsEmpty())
        ApriSuConto(qSaldiCliFor, FImpostazioni.TipoConto, Codice(), true);
    else
        qSaldiCliFor->Close();
    AggiornaEtichetteSaldi();
}

void TFwlra0052f::FineDuplicazione()
{
    // A copy never keeps the source's code nor its creation date.
    AssegnaCodice(false);
    // Comes after the new code is assigned, so that the pages and the maintenance key follow the
    // copy and not its source.
    FornitoreMostrato();
    // The frame is optional; when it exists and answers false, EAbort breaks off the rest of the
    // duplication.
    if (FrameDatiCFP && !FrameDatiCFP->GestioneDati(1, FImpostazioni.TipoConto, Codice(), 0))
        throw EAbort();
}

// Must be noted before the save, since the dataset leaves the insert state once the record is
// posted.
void TFwlra0052f::SaldiPrimaDelSalvataggio() { NuovoRecord = TMain->State() == dsInsert; }

void TFwlra0052f::SaldiDopoIlSalvataggio(const QString &Codice)
{
    if (!NuovoRecord)
        return;
    // Cleared at once, so a later save of the same record does not insert a second balance row.
    NuovoRecord = false;
    // The account type from the rules wins; the form's own type is used only when that text is
    // empty.
    const QString tp = FRegole->Testo(QStringLiteral("IdContoTp"));
    if (TXDatabase *db = TMain->Database())
        InserisciSaldiCliFor(*db, tp.isEmpty() ? FImpostazioni.TipoConto : tp, Codice, FParametri.DataLavoro);
    // Reread after the insert so that the page shows the new row.
    LeggiSaldi();
}

// ---------------------------------------------------------------------------- commands

void TFwlra0052f::ManutenzioneListino()
{
    // Does nothing without a record, and equally when no menu procedure is set, so a click on the
    // label is then silent.
    if (!TMain->Active() || TMain->IsEmpty() || !ProcSceltaMenu)
        return;
    ProcSceltaMenu(QStringLiteral("SLIS"), QStringLiteral("SLIS0005F_F;") + Codice());
}

void TFwlra0052f::ApriUltimiAcquisti()
{
    if (!TMain->Active() || TMain->IsEmpty())
        return;
    // Unlike the price list command, a missing procedure is told to the user.
    if (!ProcUltimeVenditeConto) {
        MostraAvviso(QStringLiteral("Analisi ultimi acquisti non disponibile"));
        return;
    }
    ProcUltimeVenditeConto(this, Codice(), TMain->FieldByName(QStringLiteral("RagioneSociale"))->AsString(), true);
}

void RegistraFormFornitori() { RegistraClasseScelta<TFwlra0052f>(); }
