/*
 * Carries a registry record on one table, with its contacts, delivery addresses, destinations and
 * CRM card around it. The constructor lays out the pages and wires the dataset events; FormCreate
 * then reads the parameters, creates the rules through the derived class, loads the card and opens
 * the table. From there TMain's events drive the form: field changes go to FRegole, and edit,
 * save, cancel and delete are passed on to the card through Scheda, which can refuse some of them.
 * The detail datasets follow the current page and are opened again by CambioPagina when the record
 * changes.
 */
#include "crm/accounts/forms/form_prospetto.h"

#include "crm/accounts/forms/ambiente_form_conto.h"
#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "context/contatori_conti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/posizioni_widget.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <cmath>

namespace {

// Null without DMIBase. Callers that run SQL at once must test for it, as the numbering of the
// contacts does.
TXDatabase *Ditta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

TXQuery *Query(QObject *owner, const char *nome, const QString &sql)
{
    auto *q = new TXQuery(owner);
    q->setObjectName(QLatin1String(nome));
    q->SetDatabase(Ditta());
    q->SetSQL(sql);
    return q;
}

TXDataSource *Sorgente(QObject *owner, const char *nome, TDataSet *ds)
{
    auto *s = new TXDataSource(owner);
    s->setObjectName(QLatin1String(nome));
    s->SetDataSet(ds);
    return s;
}

// Cells cannot be edited in place: dgEditing is cleared and whole rows are selected. The columns
// appear in the order of the list given.
TKDBGriglia *Griglia(QWidget *padre, const char *nome, TXDataSource *sorgente,
                     std::initializer_list<std::pair<const char *, const char *>> colonne, int x, int y, int w, int h)
{
    auto *g = new TKDBGriglia(padre);
    g->setObjectName(QLatin1String(nome));
    g->SetDataSource(sorgente);
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                  dgAlwaysShowSelection);
    for (const auto &[campo, titolo] : colonne) {
        TColonnaGriglia &c = g->Columns().Add(QLatin1String(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = 110;
    }
    g->setGeometry(x, y, w, h);
    return g;
}

QPushButton *Pulsante(QWidget *padre, const char *nome, const QString &testo, int x, int y, int w = 110)
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(x, y, w, 26);
    return b;
}

// Points a detail query at one account. The parameters are set while the query is closed, so that
// Open reads the rows of the new account. A failure leaves it closed and the grid empty instead of
// stopping the change of page.
void ApriSuConto(TXQuery *q, const QString &tipo, const QString &conto)
{
    try {
        q->Close();
        if (TParam *p = q->ParamByName(QStringLiteral("IdContoTp")))
            p->SetAsString(tipo);
        if (TParam *p = q->ParamByName(QStringLiteral("IdConto")))
            p->SetAsString(conto);
        q->Open();
    } catch (const std::exception &) {
        q->Close();
    }
}

} // namespace

// ---------------------------------------------------------------------------- creation

TFAnagraficaProspetto::TFAnagraficaProspetto(const TImpostazioniProspetto &Impostazioni, QWidget *owner)
    : TFDBChild(owner), FImp(Impostazioni)
{
    setWindowTitle(FImp.Titolo);
    TMain = new TXTable(this);
    TMain->setObjectName(QStringLiteral("TMain"));
    TMain->SetDatabase(Ditta());
    TMain->SetTableName(FImp.Tabella);
    TMain->SetIndexFieldNames(QStringLiteral("IdConto"));
    TMain->UsaDuplicaRecord = true;
    TMain->XAutoApply = true;
    DSMain->SetDataSet(TMain);
    // Adds the description fields that the read-only edits beside the codes show; the settings
    // decide which ones.
    AggiungiDescrizioniCodici(*TMain, Ditta(), FImp.Descrizioni);

    TRSContatti = new TXTable(this);
    TRSContatti->setObjectName(QStringLiteral("TRSContatti"));
    TRSContatti->SetDatabase(Ditta());
    TRSContatti->SetTableName(QStringLiteral("Contatti"));
    TRSContatti->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    TRSContatti->XAutoApply = true;
    dsContatti = Sorgente(this, "dsContatti", TRSContatti);
    const QString chiave = QStringLiteral("WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto");
    qIDMCliFor = Query(this, "qIDMCliFor", QStringLiteral("SELECT *\nFROM IDMCliFor\n") + chiave);
    lkDestinazioni = Query(this, "lkDestinazioni", QStringLiteral("SELECT *\nFROM Destinazioni\n") + chiave);
    // Each delivery address shows the dictionary's texts of its document and sending kinds and the
    // name of its destination (none when it is not found).
    const std::pair<const char *, int> calcolati[] = {{"_DsTipoDocumento", 30}, {"_dsTipoInvio", 30}, {"_dsDestinazione", 50}};
    // The calculated fields are put on the query before its first open, since the handler below
    // looks them up by name.
    for (const auto &[nome, lunghezza] : calcolati) {
        TField *f = CreaCampoPerTipo(ftWideString, qIDMCliFor);
        f->SetFieldName(QLatin1String(nome));
        f->SetSize(lunghezza);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(qIDMCliFor);
    }
    qIDMCliFor->OnCalcFields = [](TDataSet *ds) {
        QString testo;
        DescrizioneValoreCampo(*ds->FieldByName(QStringLiteral("FlTipoDocumento")), testo);
        ds->FieldByName(QStringLiteral("_DsTipoDocumento"))->SetAsString(testo);
        DescrizioneValoreCampo(*ds->FieldByName(QStringLiteral("FlTipoInvio")), testo);
        ds->FieldByName(QStringLiteral("_dsTipoInvio"))->SetAsString(testo);
        QString nome;
        // An empty or zero destination skips the lookup, and the name stays blank.
        const int destinazione = ds->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger();
        if (TDataSet *lk = destinazione != 0 && DMIBase ? DMIBase->DataSet(QStringLiteral("lkDestinazioni")) : nullptr) {
            try {
                // The shared lookup is opened by the first row that needs it and stays open for
                // the following ones.
                if (!lk->Active())
                    lk->Open();
                // The destination number alone is not enough: kind, account and number together
                // select the row, because two accounts can use the same number.
                nome = lk->Lookup(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                                  QVariantList{ds->FieldByName(QStringLiteral("IdContoTp"))->AsVariant(),
                                               ds->FieldByName(QStringLiteral("IdConto"))->AsVariant(), destinazione},
                                  QStringLiteral("RagioneSociale"))
                           .toString()
                           .trimmed();
            } catch (const std::exception &) {
                // An error here costs the row its destination name only; the grid goes on showing
                // the other columns.
                nome.clear();
            }
        }
        ds->FieldByName(QStringLiteral("_dsDestinazione"))->SetAsString(nome);
    };
    dsIDMCliFor = Sorgente(this, "dsIDMCliFor", qIDMCliFor);
    dsDestinazioni = Sorgente(this, "dsDestinazioni", lkDestinazioni);

    const auto edit = [this](QWidget *padre, const char *campo, int x, int y, int w, const char *etichetta) {
        return NuovoEdit(padre, campo, x, y, w, etichetta);
    };
    const auto descrizione = [this](QWidget *padre, const QString &campo, int x, int y, int w) {
        return NuovaDescrizione(padre, campo, x, y, w);
    };
    // --- the header
    for (auto *e : {edit(this, "IdConto", 12, 8, 90, nullptr), edit(this, "RagioneSociale", 108, 8, 320, nullptr),
                    edit(this, "DatiAggiuntivi", 434, 8, 260, nullptr)}) {
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Without the conversion no button is created, so the code that uses btTrasforma tests the
    // pointer first.
    if (FImp.Trasforma)
        btTrasforma = Pulsante(this, "btTrasforma", QStringLiteral("Trasforma"), 704, 7, 120);

    KPageControl = new TKPageControl(this);
    KPageControl->setObjectName(QStringLiteral("KPageControl"));
    KPageControl->setGeometry(8, 40, 900, 480);
    XPageControl = KPageControl;
    // Creates a page and adds its tab at the end, so the order of the calls is the order of the
    // tabs.
    const auto pagina = [this](QWidget *&w, const char *nome, const char *titolo) {
        w = new QWidget();
        w->setObjectName(QLatin1String(nome));
        KPageControl->addTab(w, QString::fromUtf8(titolo));
    };
    pagina(tsAnagrafica, "tsAnagrafica", "Dati anagrafici");
    pagina(tsCommerciale, "tsCommerciale", "Dati commerciali");
    pagina(tsContatti, "tsContatti", "Contatti");
    // With Recapiti off the two pages and their buttons do not exist, and later uses of them
    // depend on the same setting or on a test of the pointer.
    if (FImp.Recapiti) {
        pagina(tsRecapiti, "tsRecapiti", "Recapiti Email/Fax");
        pagina(tsDestinazioni, "tsDestinazioni", "Destinazioni");
    }
    pagina(tsDatiCRM, "tsDatiCRM", "Dati CRM");

    // --- "Dati anagrafici"
    const int c1 = 150, c2 = 600;
    // The top of the current row. An argument y += 30 opens the next row, and the edits that
    // follow with plain y share it, so moving a line can shift everything below it.
    int y = 10;
    QWidget *p = tsAnagrafica;
    edit(p, "IdConto", c1, y, 90, "Codice:");
    if (FImp.Stato) {
        edit(p, "IdStato", c2, y, 50, "Stato:");
        descrizione(p, QStringLiteral("_DsStato"), c2 + 56, y, 200);
    }
    edit(p, "RagioneSociale", c1, y += 30, 300, "Ragione sociale:");
    edit(p, "DataObsoleto", c2, y, 100, "Data obsolescenza:");
    edit(p, "DatiAggiuntivi", c1, y += 30, 300, "Dati aggiuntivi:");
    edit(p, "DataCreazione", c2, y, 100, "Data creazione:")->SetReadOnly(true);
    edit(p, "Indirizzo", c1, y += 30, 300, "Indirizzo:");
    edit(p, "Indirizzo2", c1, y += 30, 300, nullptr);
    edit(p, "IdCap", c1, y += 30, 60, "Cap / Località:");
    edit(p, "Localita", c1 + 66, y, 234, nullptr);
    edit(p, "IdProvincia", c1 + 306, y, 40, nullptr);
    descrizione(p, QStringLiteral("_DsProvincia"), c1 + 352, y, 200);
    edit(p, "IdNazione", c1, y += 30, 50, "Nazione / ISO:");
    edit(p, "IdIso", c1 + 56, y, 40, nullptr)->SetReadOnly(true);
    descrizione(p, QStringLiteral("_DsNazione"), c1 + 102, y, 198);
    edit(p, "PartitaIVA", c1, y += 30, 200, "Partita Iva:");
    edit(p, "CodiceFiscale", c1, y += 30, 200, "Codice fiscale:");
    edit(p, "Telefono1", c1, y += 30, 200, "Telefono:");
    edit(p, "Telefono2", c2, y, 200, "Telefono (2):");
    edit(p, "TelCellulare", c1, y += 30, 200, "Cellulare:");
    edit(p, "TelFax", c2, y, 200, "Fax:");
    edit(p, "EMail", c1, y += 30, 260, "E-mail:");
    edit(p, "IndirizzoWEB", c2, y, 240, "Sito web:");
    edit(p, "Referente", c1, y += 30, 260, "Referente:");
    // The byte arrays are temporaries that live until the end of the whole statement, long enough
    // for NuovoEdit to copy the name and label into its own strings.
    NuovoEdit(p, FImp.CampoDefinito.toLatin1().constData(), c2, y, 90, FImp.EtichettaDefinito.toUtf8().constData())
        ->SetReadOnly(true);
    descrizione(p, FImp.DescrizioneDefinito, c2 + 96, y, 180);
    // With the rows above this is 370. RigaMastroEDefinizione adds its row 30 below.
    FYAnagrafica = y;

    // --- "Dati commerciali"
    p = tsCommerciale;
    y = 10;
    // Beside each code its description, read from its code table.
    const struct {
        const char *campo, *etichetta;
        int larghezza;
        bool destra;
        bool riga;
    } codici[] = {
        {"IdLingua", "Lingua:", 50, false, false},       {"IdDivisa", "Divisa:", 60, true, false},
        {"IdBanca", "Banca:", 70, false, true},          {"IdAgenzia", "Agenzia:", 70, true, false},
        {"IdPagamento", "Pagamento:", 60, false, true},  {"IdEsclusione", "Esclusione:", 60, true, false},
        {"IdEsenzione", "Esenzione IVA:", 60, false, true}, {"IdZona", "Zona:", 60, true, false},
        {"IdAgente1", "Agente 1:", 60, false, true},     {"IdAgente2", "Agente 2:", 60, true, false},
        {"IdAttivita", "Attività:", 60, false, true},    {"IdGruppo", "Gruppo società:", 60, true, false},
    };
    // Codes marked riga begin a new row and those marked destra go to the right column. An
    // excluded code is skipped before y moves, so leaving out both agents closes the gap instead
    // of leaving an empty row.
    for (const auto &c : codici) {
        const QLatin1String campo(c.campo);
        if ((!FImp.Gruppo && campo == QLatin1String("IdGruppo")) ||
            (!FImp.Agenti && campo.startsWith(QLatin1String("IdAgente"))))
            continue;
        if (c.riga)
            y += 30;
        const int x = c.destra ? c2 : c1;
        edit(p, c.campo, x, y, c.larghezza, c.etichetta);
        // The field name drops the leading "Id": IdLingua gives _DsLingua. The description takes
        // what the code leaves of 300 or 280 pixels, so beside the 50 pixels of IdLingua it is 250
        // wide.
        descrizione(p, QStringLiteral("_Ds") + QLatin1String(c.campo + 2), x + c.larghezza + 6, y,
                    (c.destra ? 280 : 300) - c.larghezza);
    }
    auto *note = new TKDBMemo(p);
    note->setObjectName(QStringLiteral("mmNote01"));
    note->SetDataSource(DSMain);
    note->SetDataField(QStringLiteral("Note01"));
    note->setGeometry(c1, y += 34, 560, 150);
    (new TKLabel(QStringLiteral("Note:"), p))->move(c1 - 130, y + 4);
    // The bottom of the notes, from which derived forms go on. With all the rows it is 344;
    // without the agents' row it is 314.
    FYCommerciale = y + 150;

    // --- grids
    Griglia(tsContatti, "grContatti", dsContatti,
            {{"Progressivo", "Prog."}, {"RagioneSociale", "Nominativo"}, {"Qualifica", "Qualifica"},
             {"Telefono1", "Telefono"}, {"TelCellulare", "Cellulare"}, {"EMail", "E-mail"}},
            4, 4, 740, 440);
    btnContatti = Pulsante(tsContatti, "btnContatti", QStringLiteral("&Manutenzione"), 752, 4);
    if (FImp.Recapiti) {
        Griglia(tsRecapiti, "grIDMCliFor", dsIDMCliFor,
                {{"IdDestinazione", "Dest."}, {"_dsDestinazione", "Destinazione"}, {"_DsTipoDocumento", "Documento"},
                 {"Nominativo", "Nominativo"}, {"_dsTipoInvio", "Invio"}, {"Recapito", "Recapito"}},
                4, 4, 740, 440);
        btnIDMCliFor = Pulsante(tsRecapiti, "btnIDMCliFor", QStringLiteral("&Manutenzione"), 752, 4);
        Griglia(tsDestinazioni, "grDestinazioni", dsDestinazioni,
                {{"IdDestinazione", "Dest."}, {"RagioneSociale", "Ragione sociale"}, {"Indirizzo", "Indirizzo"},
                 {"IdCap", "Cap"}, {"Localita", "Località"}, {"IdProvincia", "Prov."}},
                4, 4, 740, 440);
        btnManutenzione = Pulsante(tsDestinazioni, "btnManutenzione", QStringLiteral("&Manutenzione"), 752, 4);
    }

    spDimW->move(912, 526);
    // Edit holds the edits of the pages, so this is the code on the first page and not the
    // read-only one in the header.
    ActiveControl = Edit.value(QStringLiteral("IdConto"));

    if (btTrasforma)
        connect(btTrasforma, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Trasforma(); }); });
    connect(btnContatti, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { Manutenzione(QStringLiteral("_WLRA0075F;") + FImp.Conto.TipoConto + Codice()); }); });
    if (FImp.Recapiti) {
        connect(btnIDMCliFor, &QPushButton::clicked, this,
                [this] { ProteggiEvento([this] { Manutenzione(QStringLiteral("_WLRA0067F;") + FImp.Conto.TipoConto + QLatin1Char(';') + Codice()); }); });
        connect(btnManutenzione, &QPushButton::clicked, this,
                [this] { ProteggiEvento([this] { Manutenzione(QStringLiteral("_WLRA0062F;") + FImp.Conto.TipoConto + Codice()); }); });
    }
    // A click on a tab and a change made by the code should both end in CambioPagina, which alone
    // decides which detail dataset is open.
    KPageControl->OnChange = [this](TKPageControl *) { ProteggiEvento([this] { CambioPagina(); }); };
    SetOnXStampa([this](QObject *, bool anteprima) { Stampa(anteprima); });

    // The code's search shows the agent's accounts only and, applied to the form, reopens the table.
    if (TKDBEdit *e = Edit.value(QStringLiteral("IdConto"))) {
        // The condition is replaced, not extended. For other users it stays as the search passed
        // it.
        e->OnRicerca = [this](QObject *, QString &where) {
            if (FParametri.UtenteAgente)
                where = FParametri.FiltroAgenti;
        };
        e->OnApplicaFiltroRicerca = [this](QObject *, const QString &sql, const QString &ordine) {
            ProteggiEvento([&] { ApplicaRicerca(sql, ordine); });
        };
    }
    if (TKDBEdit *cap = Edit.value(QStringLiteral("IdCap"))) {
        cap->Ricerca()->Descrittore = QStringLiteral("Cap");
        cap->Ricerca()->Tipo = trLookUp;
        // Choosing a row fills postal code, town and province together.
        cap->Ricerca()->SetAssocCampi({QStringLiteral("IdCap=IdCap"), QStringLiteral("Localita=Localita"),
                                       QStringLiteral("IdProvincia=IdProvincia")});
        cap->OnRicerca = [this, cap](QObject *, QString &where) {
            // Tells the rules that a search is running while the three fields are being filled.
            // Both ways out of the search, end and cancel, must clear it again.
            FRegole->Base().RicercaCapInCorso = true;
            const QString testo = cap->text().trimmed();
            // Text already typed narrows the search to that postal code. An AND is put in front
            // only when a condition is already there, so an empty condition does not begin with
            // AND.
            if (!testo.isEmpty())
                where += (where.trimmed().isEmpty() ? QString() : QStringLiteral(" AND")) +
                         QStringLiteral(" Cap.IdCap = ") + QuotedStrN(testo);
        };
        cap->OnEndRicerca = [this](QObject *) { FRegole->Base().RicercaCapInCorso = false; };
        cap->OnCancelRicerca = [this](QObject *) { FRegole->Base().RicercaCapInCorso = false; };
    }
    // The agencies searched are the record's bank's only.
    if (TKDBEdit *agenzia = Edit.value(QStringLiteral("IdAgenzia")))
        agenzia->OnRicerca = [this](QObject *, QString &where) {
            where = FiltroRicercaAgenzie(FRegole->Base().Intero(QStringLiteral("IdBanca")));
        };

    // The field handlers are attached after each open of the table. The contacts take over the
    // rights of the main table here, and an open contacts page is read again for the record now
    // current.
    TMain->AfterOpen = [this](TDataSet *) {
        CollegaCampi();
        TRSContatti->SetReadOnly(TMain->ReadOnly());
        TRSContatti->CanDelete = TMain->CanDelete;
        if (KPageControl->currentWidget() == tsContatti)
            CambioPagina();
    };
    // From here on the dataset events are tied to the methods below. Those named Before can stop
    // the operation by throwing.
    TMain->OnNewRecord = [this](TDataSet *) { NuovoRecord(); };
    TMain->OnFineDuplicaRecord = [this](TDataSet *) { FineDuplica(); };
    TMain->BeforePost = [this](TDataSet *) { ControlliSalvataggio(); };
    TMain->AfterPost = [this](TDataSet *) { DopoIlSalvataggio(); };
    TMain->AfterScroll = [this](TDataSet *) { RecordMostrato(); };
    TMain->AfterEdit = [this](TDataSet *) { DopoInizioModifica(); };
    TMain->BeforeCancel = [this](TDataSet *) {
        // The card is asked first: if it refuses, the exception keeps the record from being
        // cancelled while the card still holds its changes.
        if (!Scheda(3))
            throw EAbort();
    };
    TMain->BeforeInsert = [this](TDataSet *) { PrimaDellInserimento(); };
    TMain->AfterCancel = [this](TDataSet *) {
        DopoAnnullamento();
        RecordMostrato();
    };
    TMain->BeforeDelete = [this](TDataSet *) { PrimaDellEliminazione(); };
    // The deletion begun in BeforeDelete ends here on success and in OnDeleteError on failure, so
    // a change to one of the three events concerns the others too.
    TMain->AfterDelete = [this](TDataSet *) {
        if (FEliminazione)
            FEliminazione->Concludi();
    };
    TMain->OnDeleteError = [this](TDataSet *, const std::exception &, TDataAction &) {
        if (FEliminazione)
            FEliminazione->Annulla();
    };
    // The handler already on the data source is kept and called first; assigning without it would
    // lose its work.
    DSMain->OnStateChange = [this, base = DSMain->OnStateChange](TDataSource *s) {
        if (base)
            base(s);
        ProteggiEvento([this] {
            // Leaving an edit or insert returns to the first page. Starting an edit keeps the page
            // shown, and starting an insert does so unless NuovoSullaPrimaPagina is set.
            if (TMain->State() != dsEdit && (FImp.NuovoSullaPrimaPagina || TMain->State() != dsInsert))
                KPageControl->setCurrentWidget(tsAnagrafica);
            AbilitaPulsanti();
        });
    };
    // Completes a new contact with its account and the next number of that account. The maximum is
    // read from the table and not from the grid's rows.
    TRSContatti->OnNewRecord = [this](TDataSet *ds) {
        const QString conto = Codice();
        const QVariant max =
            Ditta() ? Ditta()->ValoreSQL(QStringLiteral("SELECT MAX (Progressivo) AS Progressivo\nFROM Contatti\nWHERE "
                                                        "IdContoTp = ") +
                                         QuotedStrN(FImp.Conto.TipoConto) + QStringLiteral(" AND IdConto = ") +
                                         QuotedStrN(conto))
                    : QVariant();
        // With 4 as the highest number the new contact gets 5. An account without contacts gives a
        // null maximum, which counts as 0, so the first one is 1.
        ds->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(max.toInt() + 1);
        ds->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(FImp.Conto.TipoConto);
        ds->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
        // The creation date is filled only if the table has the column, and loses its fraction:
        // 45000.75 is stored as 45000.
        if (TField *f = ds->FindField(QStringLiteral("DataCreazione")))
            f->SetAsFloat(std::floor(UtenteCorrente().Data));
    };
}

TFAnagraficaProspetto::~TFAnagraficaProspetto() = default;

// Creates an edit bound to TMain, with its label 130 pixels to the left when a text is given. The
// object names follow a fixed pattern, "ed" and "l" before the field, by which PaginaSpedizione
// and MostraSconti find the controls again.
TKDBEdit *TFAnagraficaProspetto::NuovoEdit(QWidget *padre, const char *campo, int x, int y, int w, const char *etichetta)
{
    auto *e = new TKDBEdit(padre);
    const QString nome = QLatin1String(campo);
    // Edits placed directly on the form repeat a field of the pages. They get an H at the end of
    // the name and stay out of Edit, so that looking up IdConto finds the one the user can type
    // in.
    const bool testata = padre == this;
    e->setObjectName(QStringLiteral("ed") + nome + (testata ? QStringLiteral("H") : QString()));
    e->SetDataSource(DSMain);
    e->SetDataField(nome);
    e->setGeometry(x, y, w, 24);
    if (etichetta) {
        auto *l = new TKLabel(QString::fromUtf8(etichetta), padre);
        l->setObjectName(QStringLiteral("l") + nome);
        l->move(x - 130, y + 4);
        l->SetFocusControl(e);
    }
    if (!testata)
        Edit.insert(nome, e);
    return e;
}

// A read-only companion of a coded edit. It is not entered in Edit, so code that needs it must
// find it by its object name, "e" and the field: e_DsZona.
TKDBEdit *TFAnagraficaProspetto::NuovaDescrizione(QWidget *padre, const QString &campo, int x, int y, int w)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QStringLiteral("e") + campo);
    e->SetDataSource(DSMain);
    e->SetDataField(campo);
    e->setGeometry(x, y, w, 24);
    e->SetReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}


// Reads a setting from the active user's row. No module, a closed table, an unknown field and a
// null value all give 0, which for the address pages means hidden.
int TFAnagraficaProspetto::ImpostazioneUtente(const char *Campo) const
{
    TDMIXCOM *m = DMIXCOM();
    TXMemTable *u = m ? m->lkUtenteAttivo() : nullptr;
    TField *f = u && u->Active() ? u->FindField(QLatin1String(Campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The trimmed code of the current record, or an empty text while the table is closed. Callers use
// it as the key of the card, contacts and addresses.
QString TFAnagraficaProspetto::Codice() const
{
    TField *f = TMain->Active() ? TMain->FindField(QStringLiteral("IdConto")) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// Passes a step of the record to the card: 0 when it is shown, 1 when an edit or insert begins, 2
// on delete, 3 on cancel and 4 after the save. Without a card the answer is true, so the registry
// works on its own.
bool TFAnagraficaProspetto::Scheda(int Operazione)
{
    return !FFrameDatiCFP || FFrameDatiCFP->GestioneDati(Operazione, FImp.Conto.TipoConto, Codice(), 0);
}

// True while the card has changes of its own pending, which can last longer than the state of
// TMain after a refused save.
bool TFAnagraficaProspetto::SchedaInModifica() const
{
    TDataSet *d = FFrameDatiCFP ? FFrameDatiCFP->DatiCFP() : nullptr;
    return d && d->Active() && (d->State() == dsEdit || d->State() == dsInsert);
}

// ---------------------------------------------------------------------------- the registries' own rows

void TFAnagraficaProspetto::RigaMastroEDefinizione()
{
    // The columns match those of the base constructor. Since the row starts from FYAnagrafica and
    // moves it down by 30, calling this twice would add a second row.
    const int c1 = 150, c2 = 600;
    FYAnagrafica += 30;
    TKDBEdit *mastro = NuovoEdit(tsAnagrafica, "IdMastro", c1, FYAnagrafica, 90, "Mastro:");
    // Only the ledgers of the registry's kinds are offered.
    mastro->OnRicerca = [this](QObject *, QString &where) { where = FiltroRicercaMastri(FImp.Conto); };
    NuovaDescrizione(tsAnagrafica, QStringLiteral("_DsMastro"), c1 + 96, FYAnagrafica, 204);
    NuovoEdit(tsAnagrafica, "DataDefStato", c2, FYAnagrafica, 100, "Data definizione:")->SetReadOnly(true);
}

// Adds the price list and two rows of five discounts below the notes, and leaves FYCommerciale on
// the lower row so that the caller can go on with += 30.
void TFAnagraficaProspetto::ListinoESconti()
{
    const int c1 = 150, c2 = 600;
    QWidget *p = tsCommerciale;
    int y = FYCommerciale + 8;
    NuovoEdit(p, "IdListino", c1, y, 60, "Codice listino:");
    NuovaDescrizione(p, QStringLiteral("_DsListino"), c1 + 66, y, 234);
    y += 30;
    auto *sconti = new TKLabel(QStringLiteral("[ Sconti ]"), p);
    sconti->setObjectName(QStringLiteral("lSconti"));
    sconti->move(c2 - 130, y - 26);
    // The five edits stand 56 pixels apart, from 600 to 824. Only the first of each row has a
    // label, which is why MostraSconti looks for lSconto1 and lScontoRigo1 alone.
    for (int i = 1; i <= 5; ++i) {
        const QByteArray testa = QByteArray("Sconto") + QByteArray::number(i);
        const QByteArray rigo = QByteArray("ScontoRigo") + QByteArray::number(i);
        NuovoEdit(p, testa.constData(), c2 + (i - 1) * 56, y, 50, i == 1 ? "Sconti di testa:" : nullptr);
        NuovoEdit(p, rigo.constData(), c2 + (i - 1) * 56, y + 30, 50, i == 1 ? "Sconti di rigo:" : nullptr);
    }
    FYCommerciale = y + 30;
}

// Adds the shipping page just after the commercial one and moves the zone there. The zone keeps
// its edit and its entry in Edit, so its rules and its search go on working.
void TFAnagraficaProspetto::PaginaSpedizione()
{
    const int c1 = 150, c2 = 600;
    tsSpedizione = new QWidget();
    tsSpedizione->setObjectName(QStringLiteral("tsSpedizione"));
    KPageControl->insertTab(KPageControl->indexOf(tsCommerciale) + 1, tsSpedizione, QStringLiteral("Spedizione"));
    int y = 10;
    for (const char *nome : {"lIdZona", "edIdZona", "e_DsZona"})
        if (QWidget *w = tsCommerciale->findChild<QWidget *>(QLatin1String(nome))) {
            // Moves from the right column to the left one: the edit goes from 600 to 150, its
            // label from 470 to 20 and the description from 666 to 216.
            const int x = w->x() - c2 + c1;
            w->setParent(tsSpedizione);
            w->move(x, w->objectName().startsWith(QLatin1Char('l')) ? y + 4 : y);
            // Qt hides a widget when its parent changes, so each one has to be shown again.
            w->show();
        }
    const struct {
        const char *campo, *etichetta;
    } spedizione[] = {{"IdPorto", "Porto:"},
                      {"IdSpedizione1", "Spedizioniere 1:"},
                      {"IdSpedizione2", "Spedizioniere 2:"},
                      {"IdTipoTrasporto", "Tipo trasporto:"}};
    for (const auto &s : spedizione) {
        y += 30;
        NuovoEdit(tsSpedizione, s.campo, c1, y, 60, s.etichetta);
        NuovaDescrizione(tsSpedizione, QStringLiteral("_Ds") + QLatin1String(s.campo + 2), c1 + 66, y, 300);
    }
}

// Shows as many discount edits as the company's configuration asks for, using Predefinito when
// there is no configuration. Head and row discounts are counted apart: with 3 and 0, Sconto1 to
// Sconto3 remain and the row discounts disappear.
void TFAnagraficaProspetto::MostraSconti(int Predefinito)
{
    const auto numero = [Predefinito](const char *chiave) {
        return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                                       QLatin1String(chiave), Predefinito)
                           : Predefinito;
    };
    const int testa = numero("FlNumScontiT"), rigo = numero("FlNumScontiR");
    for (int i = 1; i <= 5; ++i) {
        if (TKDBEdit *e = Edit.value(QStringLiteral("Sconto%1").arg(i)))
            e->setVisible(testa >= i);
        if (TKDBEdit *e = Edit.value(QStringLiteral("ScontoRigo%1").arg(i)))
            e->setVisible(rigo >= i);
    }
    const auto etichetta = [this](const char *nome, bool visibile) {
        if (auto *l = tsCommerciale->findChild<TKLabel *>(QLatin1String(nome)))
            l->setVisible(visibile);
    };
    etichetta("lSconto1", testa >= 1);
    etichetta("lScontoRigo1", rigo >= 1);
    // The common heading stays as long as one of the two rows is visible.
    etichetta("lSconti", testa >= 1 || rigo >= 1);
}

// Takes the maintenance programs off the edits of the whole form, those of the header included,
// and then updates the labels. It has to follow the creation of the edits it is meant for.
void TFAnagraficaProspetto::TogliManutenzioni()
{
    for (TKDBEdit *e : findChildren<TKDBEdit *>()) {
        e->SetManutenzioneS(QString());
        e->SetManutenzione(nullptr);
    }
    for (TKLabel *l : findChildren<TKLabel *>())
        l->AggiornaLink();
}

// Prepares what depends on the derived class, since virtual methods such as CreaRegole would not
// reach it from the base constructor. Parameters, rules, card and search settings come first,
// because opening the table already fires the events that use them.
void TFAnagraficaProspetto::FormCreate()
{
    FParametri = LeggiParametriConto(FImp.Conto);
    // Reading the parameters replaces the whole structure, so the agent's values are added after
    // it. A registry without agents never counts its user as one.
    FParametri.UtenteAgente = FImp.Agenti && XCOM_Parametri().TipoUtente != 0;
    if (FParametri.UtenteAgente && DMIXCOM()) {
        FParametri.FiltroAgenti =
            DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
        TXMemTable *u = DMIXCOM()->lkUtenteAttivo();
        if (TField *f = u && u->Active() ? u->FindField(QStringLiteral("IdAgente")) : nullptr)
            FParametri.AgenteUtente = f->AsString().trimmed();
        // The filter goes on the table before it is opened, so an agent does not get other agents'
        // accounts even at first. An empty filter is left inactive.
        TMain->XFiltro().Where = FParametri.FiltroAgenti;
        TMain->XFiltro().Active = !FParametri.FiltroAgenti.isEmpty();
        for (const char *c : {"IdAgente1", "IdAgente2"})
            if (TKDBEdit *e = Edit.value(QLatin1String(c))) {
                // An agent sees the agents of the account but can neither change them nor open
                // their maintenance.
                e->SetReadOnly(true);
                e->SetManutenzioneS(QString());
                e->SetManutenzione(nullptr);
            }
    }
    // The registry's own limit applies when it is positive; otherwise the limit of the searches is
    // used.
    TMain->XFiltro().MaxRecord = FParametri.MaxRecAnagrafiche > 0 ? FParametri.MaxRecAnagrafiche : FParametri.MaxRecZoom;
    // The environment is handed a function and not the edit, so the postal code edit is looked up
    // when it is needed. It must exist before the next call, which takes a reference to it.
    FAmbiente = std::make_unique<TAmbienteFormConto>([this] { return Edit.value(QStringLiteral("IdCap")); },
                                                     false);
    FRegole = CreaRegole(FParametri, *FAmbiente);
    // A derived form may have set its own deletion object before calling this method, and that one
    // is kept.
    if (!FEliminazione)
        FEliminazione = std::make_unique<TXEliminazioneLead>(Ditta());

    // A card that cannot be created must not keep the registry from opening. The pointer goes back
    // to null, and Scheda then accepts every step.
    try {
        FFrameDatiCFP = TXFrame::CreateFrame<TFFrameDatiCFP>(tsDatiCRM);
        FFrameDatiCFP->setGeometry(tsDatiCRM->rect());
        InizializzaScheda();
    } catch (const std::exception &) {
        FFrameDatiCFP = nullptr;
    }

    // The coded edits search their code tables, those the registry added included.
    for (auto it = FImp.Ricerche.cbegin(); it != FImp.Ricerche.cend(); ++it)
        if (TKDBEdit *e = Edit.value(it.key())) {
            e->Ricerca()->Descrittore = it.value();
            e->Ricerca()->Tipo = trLookUp;
        }

    TFDBChild::FormCreate();

    if (FImp.Recapiti) {
        const int destinazioni = ImpostazioneUtente("FlDestinazioni");
        // 0 hides the page, 2 shows it with its maintenance button, and another value such as 1
        // shows the page without the button. The delivery addresses below follow the same scheme.
        KPageControl->setTabVisible(KPageControl->indexOf(tsDestinazioni), destinazioni != 0);
        btnManutenzione->setVisible(destinazioni == 2);
        const int recapiti = ImpostazioneUtente("FlRecapiti");
        KPageControl->setTabVisible(KPageControl->indexOf(tsRecapiti), recapiti != 0);
        btnIDMCliFor->setVisible(recapiti == 2);
    }
    KPageControl->setCurrentWidget(tsAnagrafica);
    // Keeps the filter as it stands at opening, the agent's condition included. The searches are
    // built on top of it, so it must be taken before the first search changes the table's filter.
    vFiltroBase = TMain->XFiltro().Where;

    PrimoControllo = Edit.value(QStringLiteral("IdConto"));
    // The agencies are opened ahead of the main table. If that fails the form still opens.
    if (TDataSet *agenzie = DMIBase ? DMIBase->DataSet(QStringLiteral("lkAgenzie")) : nullptr)
        try {
            if (!agenzie->Active())
                agenzie->Open();
        } catch (const std::exception &) {
        }
    if (!TMain->Active())
        TMain->Open();
    // A code with a search descriptor searches by moving the form to the account chosen, set after
    // the edit has read the dictionary so that a later reading cannot undo it.
    if (TKDBEdit *e = Edit.value(QStringLiteral("IdConto"))) {
        e->EseguiLoaded();
        // The code's edit turns into a positioning search only when the last part of its
        // descriptor, after the final bar, is not empty.
        if (!e->Ricerca()->Descrittore.section(QLatin1Char('|'), -1).isEmpty())
            e->Ricerca()->Tipo = trPosizione;
    }
    // Set after the table is open; a new record made without a counter would get an empty code.
    // The derived class decides whether the codes are numbered.
    CalcolaCodice = NumerazioneAttiva();
    FContatore = std::make_unique<TXContatoreConti>(DMIBase ? DMIBase->Query(QStringLiteral("QTmp")) : nullptr,
                                                    FImp.Conto.ChiaveContatore, CalcolaCodice);
}

// Combines the search with the base filter, not with the previous search, so that searches replace
// one another and the agent's condition remains.
void TFAnagraficaProspetto::ApplicaRicerca(const QString &TestoRicerca, const QString &OrdineRicerca)
{
    ApplicaFiltroConti(*TMain,
                       FiltroRicercaConti(FImp.Conto, vFiltroBase, TestoRicerca, OrdineRicerca,
                                          FParametri.MaxRecZoom),
                       vFiltroBase);
}

// ---------------------------------------------------------------------------- fields

void TFAnagraficaProspetto::CollegaCampi()
{
    // Attaches the rules to the fields they concern. A name the table does not have is skipped, so
    // one list can serve tables with different columns.
    for (const QString &nome : CampiConRegole()) {
        TField *f = TMain->FindField(nome);
        if (!f)
            continue;
        f->OnValidate = [this, nome](TField *) {
            // While the form itself is writing, or before the rules exist, values pass without a
            // check.
            if (FFormScrive || !FRegole)
                return;
            // The code's check runs while the user edits; the form's own code needs none.
            if (nome == QLatin1String("IdConto") && TMain->State() != dsEdit && TMain->State() != dsInsert)
                return;
            FRegole->Imposta(nome);
        };
        f->OnChange = [this, nome](TField *) {
            if (FFormScrive || !FRegole)
                return;
            // The rules may write other fields, whose OnChange comes back here. The flag makes
            // those calls return at once, so one change by the user does not start a chain.
            FFormScrive = true;
            try {
                FRegole->Cambiato(nome, TMain->State() == dsInsert);
            } catch (...) {
                // The flag must fall on an error as well, or the rules would stay silent for the
                // rest of the form's life.
                FFormScrive = false;
                throw;
            }
            FFormScrive = false;
            // Runs after the flag is cleared, so a field written by an override of this method
            // goes through the rules again.
            CampoCambiato(nome);
        };
    }
}

void TFAnagraficaProspetto::DopoInizioModifica()
{
    // Loading the card again would drop what the user typed in it before the refused save.
    if (SchedaInModifica())
        return;
    // The card enters its edit together with the record; its refusal is raised as an abort.
    if (!Scheda(1))
        throw EAbort();
}

void TFAnagraficaProspetto::CampoCambiato(const QString &Campo)
{
    // The obsolescence date can be typed only while the status is 10. RecordMostrato applies the
    // same rule when another record appears, and the two must stay alike.
    if (FImp.Stato && Campo == QLatin1String("IdStato"))
        if (TKDBEdit *e = Edit.value(QStringLiteral("DataObsoleto")))
            e->SetReadOnly(FRegole->Base().Intero(QStringLiteral("IdStato")) != 10);
}

// Brings the form in line with the current record: date edit, card, detail page and buttons. It
// runs on scroll, after a cancel and after a conversion, also on an empty table and before the
// rules exist, hence the tests.
void TFAnagraficaProspetto::RecordMostrato()
{
    const bool vuoto = !TMain->Active() || TMain->IsEmpty();
    if (TKDBEdit *e = FImp.Stato ? Edit.value(QStringLiteral("DataObsoleto")) : nullptr)
        e->SetReadOnly(vuoto || !FRegole || FRegole->Base().Intero(QStringLiteral("IdStato")) != 10);
    // The card is told of a shown record only in browse. During an insert or edit it has its own
    // step, 1, and showing the record again would interfere with it.
    if (!vuoto && TMain->State() == dsBrowse)
        Scheda(0);
    // The first page has no detail dataset to refresh.
    if (KPageControl->currentWidget() != tsAnagrafica)
        CambioPagina();
    AbilitaPulsanti();
}

// Sets the buttons by the state of TMain. Without a record nothing can be maintained, and during
// an insert the account is not stored yet, so its contacts and destinations have to wait.
void TFAnagraficaProspetto::AbilitaPulsanti()
{
    const bool inserimento = TMain->State() == dsInsert;
    const bool browse = TMain->State() == dsBrowse;
    const bool conto = TMain->Active() && !TMain->IsEmpty();
    if (btTrasforma) {
        btTrasforma->setVisible(browse);
        btTrasforma->setEnabled(conto);
    }
    btnContatti->setEnabled(!inserimento && conto);
    if (btnManutenzione)
        btnManutenzione->setEnabled(!inserimento && conto);
    // Stricter than the other two: the delivery addresses are closed to maintenance during an edit
    // too.
    if (btnIDMCliFor)
        btnIDMCliFor->setEnabled(browse && conto);
}

void TFAnagraficaProspetto::NuovoRecord()
{
    // The rules fill the new record, with the next code from the counter or an empty text if there
    // is no counter. The card starts its own insert only afterwards, when the record has the key
    // that Scheda passes to it.
    ScriveLaForm([this] { FRegole->NuovoRecord(FContatore ? FContatore->ProssimoCodice() : QString()); });
    if (!Scheda(1))
        throw EAbort();
}

void TFAnagraficaProspetto::FineDuplica()
{
    // A copied record needs a code of its own, so the next one is asked for here as well.
    ScriveLaForm([this] { FRegole->DuplicaRecord(FContatore ? FContatore->ProssimoCodice() : QString()); });
}

void TFAnagraficaProspetto::ControlliSalvataggio()
{
    // The card's blocked flag is passed to the rules together with the record. A missing card, a
    // closed dataset, an absent field and a null value all count as 0.
    int bloccata = 0;
    if (FFrameDatiCFP && FFrameDatiCFP->DatiCFP() && FFrameDatiCFP->DatiCFP()->Active())
        if (TField *f = FFrameDatiCFP->DatiCFP()->FindField(QStringLiteral("xcomFlBloccata")))
            bloccata = f->IsNull() ? 0 : f->AsInteger();
    // Runs in BeforePost, so an exception from the rules stops the save. The first argument tells
    // them a new record from a changed one.
    ScriveLaForm([&] { FRegole->ControlliSalvataggio(TMain->State() == dsInsert, bloccata); });
}

void TFAnagraficaProspetto::DopoIlSalvataggio()
{
    // The counter learns the code only once the record is stored, so a refused save does not
    // register it. The card is saved next, under the same code.
    if (FContatore)
        FContatore->RegistraCodiceSalvato(Codice());
    Scheda(4);
}

void TFAnagraficaProspetto::PrimaDellEliminazione()
{
    // The code is read before the deletion starts, while the record is still the current one.
    const QString codice = Codice();
    // The card's deletion runs as a step inside the one begun here. If the card refuses, the abort
    // leaves BeforeDelete and the record stays.
    FEliminazione->Inizia(codice, [this] {
        if (!Scheda(2))
            throw EAbort();
    });
    // Whatever stops the delete after this point, the transaction must not outlive the event.
    QPointer<TFAnagraficaProspetto> io(this);
    // Runs when control is back in the event loop. By then a normal delete has gone through
    // Concludi or Annulla, and only one stopped halfway is still in progress and gets undone. The
    // guarded pointer covers a form destroyed in the meantime.
    QTimer::singleShot(0, this, [io] {
        if (io && io->FEliminazione && io->FEliminazione->InCorso())
            io->FEliminazione->Annulla();
    });
}

// ---------------------------------------------------------------------------- pages

void TFAnagraficaProspetto::CambioPagina()
{
    // Keeps open only the details of the page shown. The others are closed even when no account is
    // current, so that rows of an earlier account do not stay in a grid.
    QWidget *attiva = KPageControl->currentWidget();
    // Empty during an insert, since the new account has no stored details yet; the method then
    // stops after closing.
    const QString conto = TMain->Active() && !TMain->IsEmpty() && TMain->State() != dsInsert ? Codice() : QString();
    // A contact being typed is never thrown away by a change of page or record.
    const bool contattiInModifica = TRSContatti->Active() && TRSContatti->State() != dsBrowse;
    if (!contattiInModifica)
        TRSContatti->Close();
    // If the page was not created its pointer differs from the current page, so the query is
    // simply closed.
    if (attiva != tsRecapiti)
        qIDMCliFor->Close();
    if (attiva != tsDestinazioni)
        lkDestinazioni->Close();
    if (conto.isEmpty())
        return;
    if (attiva == tsContatti && !contattiInModifica) {
        try {
            // The contacts are a table and not a query with parameters, so the account goes into
            // the filter. It was closed above, and Open reads it with the new condition.
            TRSContatti->XFiltro().Where = QStringLiteral("IdContoTp = ") + QuotedStrN(FImp.Conto.TipoConto) +
                                           QStringLiteral(" AND IdConto = ") + QuotedStrN(conto);
            TRSContatti->XFiltro().Active = true;
            // Repeated at each opening, so that the contacts follow the rights the main table has
            // at that moment.
            TRSContatti->SetReadOnly(TMain->ReadOnly());
            TRSContatti->CanDelete = TMain->CanDelete;
            TRSContatti->Open();
        } catch (const std::exception &) {
            // As with the queries, a failed opening leaves an empty grid and the page can still be
            // shown.
            TRSContatti->Close();
        }
    } else if (attiva == tsRecapiti) {
        ApriSuConto(qIDMCliFor, FImp.Conto.TipoConto, conto);
    } else if (attiva == tsDestinazioni) {
        ApriSuConto(lkDestinazioni, FImp.Conto.TipoConto, conto);
    }
}

// ---------------------------------------------------------------------------- commands

void TFAnagraficaProspetto::Manutenzione(const QString &Scelta)
{
    // Hands the choice to the suite's menu procedure. Where none is installed the buttons do
    // nothing.
    if (ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("WLRA"), Scelta);
}

void TFAnagraficaProspetto::closeEvent(QCloseEvent *e)
{
    // Cancels a pending edit or insert before closing, which also passes through the card by way
    // of BeforeCancel. An exception, the card's refusal included, is swallowed, so it does not
    // hold up the closing.
    if (!IsClosed) {
        try {
            if (TMain->State() == dsEdit || TMain->State() == dsInsert)
                TMain->Cancel();
        } catch (const std::exception &) {
        }
    }
    TFDBChild::closeEvent(e);
}
