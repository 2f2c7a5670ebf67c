/*
 * Builds the customer form on top of the shared account form. The constructor creates the balances
 * table, the calculated fields, the pages in tab order and the button handlers; the overrides
 * below are then called by the base class as the record is shown, edited, inserted, posted or
 * cancelled. Two tables move together: TMain holds the customer, TSaldiCLiFor the balances row
 * with the same key, which enters edit or insert with TMain, is posted after it and is cancelled
 * with it. The user's rights are applied in FiltroUtente before the table opens and in
 * PagineUtente once the pages exist.
 */
#include "crm/accounts/forms/form_clienti.h"

#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/module/scelte_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_scelte.h"

#include <QPushButton>
#include <cmath>

// Both start empty. Calling an empty std::function throws, so ApriUltimeVendite and the base's
// ApriAnalisiSaldi test them first and show a notice instead.
std::function<void(QWidget *, const QString &, const QString &, bool)> ProcUltimeVenditeConto;
std::function<bool(QWidget *, const QString &, const QString &, bool, bool, bool, bool)> ProcAnalisiSaldiConto;

// ---------------------------------------------------------------------------- creation

TFwlra0051f::TFwlra0051f(QWidget *owner) : TFFormConto(owner, ImpostazioniClienti(), false)
{
    setWindowTitle(QStringLiteral("Clienti  (Gestione Contatti & Attività)"));

    TSaldiCLiFor = new TXTable(this);
    TSaldiCLiFor->setObjectName(QStringLiteral("TSaldiCLiFor"));
    TSaldiCLiFor->SetDatabase(DMIBase ? DMIBase->DatabaseAzienda() : nullptr);
    TSaldiCLiFor->SetTableName(QStringLiteral("SaldiCliFor"));
    TSaldiCLiFor->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto"));
    // A condition no row can meet: if the table is opened before LeggiSaldi has set a real
    // account, as SaldiNuovoConto may do, it comes up empty instead of loading the balances of
    // other accounts.
    TSaldiCLiFor->XFiltro().Where = QStringLiteral("1 = 2");
    TSaldiCLiFor->XFiltro().Active = true;
    // dsSaldi belongs to the base class, which reads the balances only through it. It must be set
    // before CreaPaginaSaldi binds edits to it and before CollegaEventi hangs a handler on it.
    dsSaldi = Sorgente(this, "dsSaldi", TSaldiCLiFor);

    {
        TField *f = CreaCampoPerTipo(ftWideString, TRSContatti);
        f->SetFieldName(QStringLiteral("_Nominativo"));
        f->SetSize(101);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(TRSContatti);
        TRSContatti->OnCalcFields = [](TDataSet *ds) {
            // Each part is trimmed and then the whole again, so a missing part leaves no stray
            // blank: "Rossi" with an empty second part gives "Rossi " here and "Rossi" once
            // stored.
            const QString nome = ds->FieldByName(QStringLiteral("RagioneSociale"))->AsString().trimmed() +
                                 QLatin1Char(' ') +
                                 ds->FieldByName(QStringLiteral("DatiAggiuntivi"))->AsString().trimmed();
            ds->FieldByName(QStringLiteral("_Nominativo"))->SetAsString(nome.trimmed());
        };
    }
    // A delivery address shows the name of its destination (none when it is not found) and the
    // dictionary's texts of its document and sending kinds.
    {
        TField *f = CreaCampoPerTipo(ftWideString, qIDMCliFor);
        f->SetFieldName(QStringLiteral("_DsDestinazione"));
        f->SetSize(50);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(qIDMCliFor);
        qIDMCliFor->OnCalcFields = [](TDataSet *ds) {
            QString nome;
            TDataSet *lk = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDestinazioni")) : nullptr;
            if (lk) {
                try {
                    nome = lk->Lookup(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                                      QVariantList{ds->FieldByName(QStringLiteral("IdContoTp"))->AsVariant(),
                                                   ds->FieldByName(QStringLiteral("IdConto"))->AsVariant(),
                                                   ds->FieldByName(QStringLiteral("IdDestinazione"))->AsVariant()},
                                      QStringLiteral("RagioneSociale"))
                               .toString()
                               .trimmed();
                } catch (const std::exception &) {
                    // A lookup that fails leaves the name blank; the exception must not leave the
                    // calculation, or one bad row would disturb the reading of the whole grid.
                    nome.clear();
                }
            }
            ds->FieldByName(QStringLiteral("_DsDestinazione"))->SetAsString(nome);
        };
        // The handlers are attached after the open, when the query's columns can be looked up; a
        // column that is not there is skipped. OnGetText changes the text shown, not the value in
        // the field.
        qIDMCliFor->AfterOpen = [this](TDataSet *) {
            for (const char *c : {"FlTipoDocumento", "FlTipoInvio"})
                if (TField *f = qIDMCliFor->FindField(QLatin1String(c)))
                    f->OnGetText = [](TField *campo, QString &testo, bool) { DescrizioneValoreCampo(*campo, testo); };
        };
    }

    CreaIntestazione();
    btNuovaAttivita = Pulsante(this, "btNuovaAttivita", QStringLiteral("Nuova Attività"), 704, 7, 120);
    // The page pointers used as parents from here on are set by this call, so it has to come
    // before the other page builders.
    CreaPagine(tsDestinazioni, "tsDestinazioni", "Destinazioni");

    CreaPaginaAnagrafica();
    CreaPaginaContatti(
        {{"_Nominativo", "Nominativo"}, {"EMail", "E-mail"}, {"Telefono1", "Telefono"}, {"TelCellulare", "Cellulare"}},
        {{"IdDestinazione", "Dest."}, {"_DsDestinazione", "Destinazione"}, {"FlTipoDocumento", "Documento"},
         {"Nominativo", "Nominativo"}, {"FlTipoInvio", "Invio"}, {"Recapito", "Recapito"}});

    CreaPaginaContabilita("Fornitore di riferimento:");

    // --- "Commerciale"
    QWidget *p = tsCommerciale;
    // y comes back as the top of the last row used, 70. "y += 30" starts a new row and a plain y
    // stays on it, so the activity goes to 100 and the agents to 130.
    int y = CreaCommercialeTesta();
    NuovoEdit(p, DSMain, "IdAttivita", c1, y += 30, 60, "Attività:");
    Descrizione(p, "_DsAttivita", c1 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdAgente1", c1, y += 30, 60, "Agente 1:");
    Descrizione(p, "_DsAgente1", c1 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdAgente2", c2, y, 60, "Agente 2:");
    Descrizione(p, "_DsAgente2", c2 + 66, y, 240);
    // Takes y by reference and sets it anew: the discounts have fixed places and y returns as 290,
    // which puts the IBAN row at 320.
    CreaCommercialeSconti(y);
    NuovoEdit(p, DSMain, "IdStatoIBAN", c1, y += 30, 40, "IBAN:");
    NuovoEdit(p, DSMain, "CkDgtIBAN", c1 + 46, y, 40, nullptr);
    NuovoEdit(p, DSMain, "CCFornitoreCIN", c1 + 92, y, 30, nullptr);
    NuovoEdit(p, DSMain, "CCFornitore", c1 + 128, y, 150, nullptr);

    // --- "Spedizione"
    p = tsSpedizione;
    y = CreaPaginaSpedizione(true);
    NuovoEdit(p, DSMain, "IdListino", c1, y += 30, 60, "Listino:");
    Descrizione(p, "_DsListino", c1 + 66, y, 240);
    NuovoEdit(p, DSMain, "FlDestinazioni", c1, y += 30, 60, "Destinazione predef.:");
    // Here the field is TMain's own, since Descrizione binds to DSMain; the field of the same name
    // defined above belongs to qIDMCliFor and serves the grid of delivery addresses.
    Descrizione(p, "_DsDestinazione", c1 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdDestinazioneAmm", c2, y, 60, "Destinazione amm.:");
    Descrizione(p, "_DsDestinazioneAmm", c2 + 66, y, 240);

    // --- grids of the other pages
    Griglia(tsDestinazioni, "grDestinazioni", dsDestinazioni,
            {{"IdDestinazione", "Dest."}, {"RagioneSociale", "Ragione sociale"}, {"DatiAggiuntivi", "Dati agg."},
             {"Indirizzo", "Indirizzo"}, {"IdCap", "Cap"}, {"Localita", "Località"}, {"IdProvincia", "Prov."}},
            4, 4, 700, 450);
    btManDestinazioni = Pulsante(tsDestinazioni, "btManDestinazioni", QStringLiteral("&Manutenzione"), 710, 4);
    CreaPaginaListini();

    // The credit line above the balances, the risk beside them.
    NuovoEdit(tsSaldi, dsSaldi, "Fido", c1, 310, 120, "Fido:")->SetReadOnly(true);
    // The four amounts take rows 26 apart from 336, that is 336, 362, 388 and 414, leaving 310
    // free for the credit line. The second column repeats the first three of these steps by hand:
    // 310, 336, 362.
    CreaPaginaSaldi(336);
    NuovoEdit(tsSaldi, dsSaldi, "Insoluti", c1 + 400, 310, 120, "Insoluti:")->SetReadOnly(true);
    NuovoEdit(tsSaldi, dsSaldi, "Scaduto", c1 + 400, 336, 120, "Scaduto:")->setEnabled(false);
    NuovoEdit(tsSaldi, DSMain, "FlAttivaBlocco", c1 + 400, 362, 30, "Blocco attivo:")->SetReadOnly(true);
    btUltVendite = Pulsante(tsSaldi, "btUltVendite", QStringLiteral("Ult. vendite"), 580, 68);
    CreaPagineArticoli("Codice del cliente");

    // Must follow the page builders: it connects buttons, labels and page controls that they
    // create, and looks up edits in the map that NuovoEdit fills.
    CollegaEventi();
    connect(btNuovaAttivita, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { NuovaAttivita(); }); });
    connect(btManDestinazioni, &QPushButton::clicked, this, [this] {
        // The account type and the code are joined without a separator after the semicolon.
        ProteggiEvento([this] { Manutenzione(QStringLiteral("_WLRA0062F;") + FImpostazioni.TipoConto + Codice()); });
    });
    connect(btUltVendite, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { ApriUltimeVendite(); }); });
    // The code's search shows the agent's customers only.
    for (TKDBEdit *e : {findChild<TKDBEdit *>(QStringLiteral("eIdContoH")), Edit.value(QStringLiteral("IdConto"))})
        if (e)
            e->OnRicerca = [this](QObject *, QString &where) {
                // The agent's filter replaces the condition received, whereas CondizioneRicerca
                // appends to it. FParametri is read when the search runs, because FormCreate fills
                // it after this constructor.
                if (FParametri.UtenteAgente)
                    where = FParametri.FiltroAgenti;
            };
    // The destinations are the customer's own.
    CondizioneRicerca("FlDestinazioni", [this] {
        // FRegole does not exist yet while the constructor runs; reading it inside the lambda also
        // gives the code of the customer shown at the time of the search.
        return FiltroRicercaDestinazioni(FImpostazioni, FRegole->Testo(QStringLiteral("IdConto")), false);
    });
    CondizioneRicerca("IdDestinazioneAmm", [this] {
        return FiltroRicercaDestinazioni(FImpostazioni, FRegole->Testo(QStringLiteral("IdConto")), true);
    });
}

TFwlra0051f::~TFwlra0051f() = default;

// FormCreate calls this before it opens TMain, so the filter and the record limit hold from the
// first read. A TipoUtente other than 0 counts as an agent's user, who sees the customers of the
// agents' filter and cannot change either agent.
void TFwlra0051f::FiltroUtente()
{
    const bool agente = XCOM_Parametri().TipoUtente != 0;
    FParametri.UtenteAgente = agente;
    if (agente && DMIXCOM()) {
        FParametri.FiltroAgenti = DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
        TXMemTable *u = DMIXCOM()->lkUtenteAttivo();
        if (TField *f = u && u->Active() ? u->FindField(QStringLiteral("IdAgente")) : nullptr)
            FParametri.AgenteUtente = f->AsString().trimmed();
        TMain->XFiltro().Where = FParametri.FiltroAgenti;
        // An empty filter is left switched off. FormCreate later copies the Where text into
        // vFiltroBase, which is how searches and positioning keep the agent's restriction.
        TMain->XFiltro().Active = !FParametri.FiltroAgenti.isEmpty();
        for (const char *c : {"IdAgente1", "IdAgente2"})
            if (TKDBEdit *e = Edit.value(QLatin1String(c)))
                e->SetReadOnly(true);
    }
    // The registry's own limit wins when it is above zero: 500 gives 500, while 0 falls back to
    // MaxRecZoom.
    TMain->XFiltro().MaxRecord = FParametri.MaxRecAnagrafiche > 0 ? FParametri.MaxRecAnagrafiche : FParametri.MaxRecZoom;
}

void TFwlra0051f::PagineUtente()
{
    // The user's setting prevails: a user without destinations does not see them.
    const int destinazioni = ImpostazioneUtente("FlDestinazioni");
    // Zero hides the page, 2 also shows the maintenance button, and another value shows the page
    // without the button. ImpostazioneUtente answers 0 when the user or the field is missing, so
    // the page is then hidden.
    pcMain->setTabVisible(pcMain->indexOf(tsDestinazioni), destinazioni != 0);
    btManDestinazioni->setVisible(destinazioni == 2);
    const int recapiti = ImpostazioneUtente("FlRecapiti");
    pcContatti->setTabVisible(pcContatti->indexOf(tsRecapiti), recapiti != 0);
    btManRecapiti->setVisible(recapiti == 2);
}

// ---------------------------------------------------------------------------- balances

void TFwlra0051f::LeggiSaldi()
{
    if (!TMain->Active() || TMain->IsEmpty())
        return;
    // A balances row being edited is waiting for TMain's post or cancel; closing the table here
    // would lose it.
    if (TSaldiCLiFor->State() == dsEdit || TSaldiCLiFor->State() == dsInsert)
        return;
    const QString conto = Codice();
    try {
        TSaldiCLiFor->Close();
        TSaldiCLiFor->XFiltro().Where = QStringLiteral("IdContoTp = ") + QuotedStrN(FImpostazioni.TipoConto) +
                                        QStringLiteral(" AND IdConto = ") + QuotedStrN(conto);
        TSaldiCLiFor->XFiltro().Active = true;
        TSaldiCLiFor->Open();
        // A customer without a balances row gets one at once, so that SaldiInModifica has a row to
        // edit. Nothing is written when either table is read-only.
        if (TSaldiCLiFor->IsEmpty() && !TSaldiCLiFor->ReadOnly() && !TMain->ReadOnly()) {
            TSaldiCLiFor->Append();
            TSaldiCLiFor->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(FImpostazioni.TipoConto);
            TSaldiCLiFor->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
            TSaldiCLiFor->Post();
        }
    } catch (const std::exception &) {
        // A company opened read-only, or without the table: the balances stay empty, no message.
        if (TSaldiCLiFor->State() == dsInsert)
            TSaldiCLiFor->Cancel();
    }
    AggiornaEtichetteSaldi();
}

void TFwlra0051f::SaldiInModifica()
{
    // Runs from TMain's AfterEdit. Asking for dsBrowse leaves a row that is already in edit or
    // insert as it is.
    if (TSaldiCLiFor->Active() && !TSaldiCLiFor->IsEmpty() && TSaldiCLiFor->State() == dsBrowse)
        TSaldiCLiFor->Edit();
}

void TFwlra0051f::SaldiAnnullati()
{
    if (TSaldiCLiFor->State() == dsEdit || TSaldiCLiFor->State() == dsInsert)
        TSaldiCLiFor->Cancel();
}

void TFwlra0051f::SaldiNuovoCodice(const QString &Codice)
{
    // Called when a post was refused for a duplicate code and another one is tried: a balances row
    // not yet stored must take the new code too. A stored row is never given another key here.
    if (TSaldiCLiFor->State() == dsInsert)
        TSaldiCLiFor->FieldByName(QStringLiteral("IdConto"))->SetAsString(Codice);
}

void TFwlra0051f::SaldiNuovoConto()
{
    // Failure is swallowed on purpose: the new customer can be entered without its balances row,
    // and LeggiSaldi adds the row when the customer is next shown.
    try {
        if (!TSaldiCLiFor->Active())
            TSaldiCLiFor->Open();
        if (TSaldiCLiFor->State() == dsBrowse && !TSaldiCLiFor->ReadOnly())
            TSaldiCLiFor->Append();
    } catch (const std::exception &) {
    }
}

void TFwlra0051f::SaldiPrimaDelSalvataggio()
{
    if (TSaldiCLiFor->State() != dsInsert)
        return;
    // The key is written only now because the code may have been typed or changed after the row
    // was appended. The dates lose their time of day: 45000.75 becomes 45000.
    TSaldiCLiFor->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(FImpostazioni.TipoConto);
    TSaldiCLiFor->FieldByName(QStringLiteral("IdConto"))->SetAsString(Codice());
    for (const char *c : {"DataCreazione", "DataAgg"})
        if (TField *f = TSaldiCLiFor->FindField(QLatin1String(c)))
            f->SetAsFloat(std::floor(FParametri.DataLavoro));
}

void TFwlra0051f::SaldiDopoIlSalvataggio(const QString &)
{
    // No pending row means nothing to store, for instance when SaldiNuovoConto could not append
    // one.
    if (TSaldiCLiFor->State() != dsEdit && TSaldiCLiFor->State() != dsInsert)
        return;
    try {
        TSaldiCLiFor->Post();
    } catch (const std::exception &) {
        // The customer is stored; its balances are made again when it is shown.
        TSaldiCLiFor->Cancel();
    }
}

void TFwlra0051f::AbilitaPulsanti()
{
    TFFormConto::AbilitaPulsanti();
    const bool inserimento = TMain->State() == dsInsert;
    // Destinations hang on a stored code, so they wait for the first post; the button stays usable
    // while an existing customer is edited.
    btManDestinazioni->setEnabled(!inserimento && TMain->Active() && !TMain->IsEmpty());
    for (const char *c : {"FlDestinazioni", "IdDestinazioneAmm"})
        if (TKDBEdit *e = Edit.value(QLatin1String(c)))
            e->setEnabled(!inserimento);
    // Labels and description edits are not in the Edit map; they are found by the object names
    // that NuovoEdit and Descrizione give them, "l" or "e" plus the field.
    for (const char *c : {"lFlDestinazioni", "lIdDestinazioneAmm", "e_DsDestinazione", "e_DsDestinazioneAmm"})
        if (QWidget *w = tsSpedizione->findChild<QWidget *>(QLatin1String(c)))
            w->setEnabled(!inserimento);
}

// ---------------------------------------------------------------------------- commands

void TFwlra0051f::NuovaAttivita()
{
    if (!TMain->Active() || TMain->IsEmpty())
        return;
    TRParamGestAttivita p;
    p.IdContoTp = FImpostazioni.TipoConto;
    p.IdConto = Codice();
    p.IdDestinazione = 0;
    if (TDMIXCOMScelte *s = DMIXCOMScelte())
        s->EseguoGestioneAttivita(p);
}

void TFwlra0051f::ApriUltimeVendite()
{
    if (!TMain->Active() || TMain->IsEmpty())
        return;
    if (!ProcUltimeVenditeConto) {
        MostraAvviso(QStringLiteral("Analisi ultime vendite non disponibile"));
        return;
    }
    // The last argument is Acquisti: false asks for the sales.
    ProcUltimeVenditeConto(this, Codice(), TMain->FieldByName(QStringLiteral("RagioneSociale"))->AsString(), false);
}

void RegistraFormClienti() { RegistraClasseScelta<TFwlra0051f>(); }
