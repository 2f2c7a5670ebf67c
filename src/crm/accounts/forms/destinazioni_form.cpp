/*
 * Edits the destinations of one customer, lead or supplier as a master and detail form. The header
 * query lkCliForD reads the account, tDestinazioni follows it by kind and code, and three pages of
 * controls are bound to that table. A key comes from InitForm or from the kind and code typed in
 * the header, and both ways end in ApriConto, which rewrites the header's WHERE and reopens first
 * the header, then the table. FChiave holds the account in use: an account not found empties it,
 * and new rows, their numbering and the checks read it. Field rules run as a value changes and
 * again before the post, which they can stop. The dialog at the end shows the CRM card of one
 * saved destination through a frame that it creates and deletes.
 */
#include "crm/accounts/forms/destinazioni_form.h"

#include "context/servizi_registri.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "crm/accounts/forms/righe_conto_form.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/regole_tk.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace
{

// Left edge, in pixels, of the column of edits on the three pages.
constexpr int kXDestinazioni = 130;

// Gives null without DMIBase; ControllaCampo then refuses a code that is not empty, as it cannot
// be checked.
TDataSet *Lookup(const char *nome) { return DMIBase ? DMIBase->DataSet(QString::fromLatin1(nome)) : nullptr; }

// The fields checked against the company's lookups, in the order the save checks them.
struct TControlloLookup {
    // Field name in tDestinazioni. It serves twice: to attach the rule when the table opens and to
    // find the row again in ControllaCampo.
    const char *Campo;
    // Null means that no single lookup can decide: an agency is valid only together with its bank,
    // so ControllaCampo has a branch of its own for it.
    const char *Lookup;
    const char *Messaggio;
};
// Two fields may share a lookup, as the agents and the carriers do, but each field has one row.
// The bank stands before the agency, so at the save a wrong bank is reported before the pair is
// checked.
constexpr TControlloLookup kControlliLookup[] = {
    {"IdProvincia", "lkProvince", "Codice provincia non valido"},
    {"IdNazione", "lkNazioni", "Codice nazione non valido"},
    {"IdBanca", "lkBanche", "Codice banca non valido"},
    {"IdAgenzia", nullptr, "Codice agenzia non valido"},
    {"IdPagamento", "lkPagamenti", "Codice pagamento non valido"},
    {"IdEsclusione", "lkPagamentiEscl", "Codice esclusione non valido"},
    {"IdAttivita", "lkAttivita", "Codice attivita non valido"},
    {"IdAgente1", "lkAgenti", "Codice agente 1 non valido"},
    {"IdAgente2", "lkAgenti", "Codice agente 2 non valido"},
    {"IdDivisa", "lkDivise", "Codice divisa non valido"},
    {"IdZona", "lkZone", "Codice zona non valido"},
    {"IdZonaConsegna", "lkZoneConsegna", "Codice zona di consegna non valido"},
    {"IdSpedizione1", "lkSpedizionieri", "Codice spedizioniere 1 non valido"},
    {"IdSpedizione2", "lkSpedizionieri", "Codice spedizioniere 2 non valido"},
    {"IdTipoTrasporto", "lkTipiTrasporto", "Codice tipo trasporto non valido"},
    {"IdPorto", "lkPorti", "Codice porto non valido"},
};

bool Inserimento(TDataSet *ds) { return ds && ds->State() == dsInsert; }
// A new row counts as a pending change just like an edited one. Changing account, closing the
// form, the CAP rule and the obsolete box all depend on this test.
bool InModificaDestinazioni(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

} // namespace

// ---------------------------------------------------------------- destinations form

TFwlra0062f::TFwlra0062f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Destinazioni  (Gestione Contatti & Attività)"));
    // Starting value for the sale lists; ApriConto and IntestazioneLetta set it again by the
    // account's kind, and the price list search reads it at the moment of the search.
    FRicercaListino = QStringLiteral("BBAS|Listini");

    lkCliForD = new TXQuery(this);
    lkCliForD->setObjectName(QStringLiteral("lkCliForD"));
    lkCliForD->SetDatabase(Db());
    // The WHERE line is there to be replaced: ApriConto swaps the whole clause before it opens the
    // query, which stays closed until then.
    lkCliForD->SetSQL(QStringList{QStringLiteral("SELECT IdContoTp, IdConto, RagioneSociale, DatiAggiuntivi"),
                                  QStringLiteral("FROM vXCOM_Anagrafiche"), QStringLiteral("WHERE IdContoTP = ''")});
    DSMain->SetDataSet(lkCliForD);
    // The main window browses the header only: the destinations have their own navigator.
    DSMain->Tag = -2;

    tDestinazioni = new TXTable(this);
    tDestinazioni->setObjectName(QStringLiteral("tDestinazioni"));
    tDestinazioni->SetDatabase(Db());
    tDestinazioni->SetTableName(QStringLiteral("Destinazioni"));
    // The index begins with the two master fields, so the rows of one account lie together,
    // ordered by destination number.
    tDestinazioni->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;IdDestinazione"));
    // From here the table shows only the rows whose kind and code match the header's current row.
    tDestinazioni->SetDataSource(DSMain);
    tDestinazioni->SetMasterFields(QStringLiteral("IdContoTp;IdConto"));
    dsDestinazioni = new TXDataSource(this);
    dsDestinazioni->setObjectName(QStringLiteral("dsDestinazioni"));
    dsDestinazioni->SetDataSet(tDestinazioni);

    // The datasets and their sources must exist by now, because the controls created from here on
    // are bound to DSMain and dsDestinazioni.
    CreaIntestazione();
    Pagine = new TKPageControl(this);
    Pagine->setObjectName(QStringLiteral("Pagine"));
    Pagine->setGeometry(8, 72, 720, 420);
    tsAnagrafici = new QWidget;
    tsAnagrafici->setObjectName(QStringLiteral("tsAnagrafici"));
    tsCommerciali = new QWidget;
    tsCommerciali->setObjectName(QStringLiteral("tsCommerciali"));
    tsSpedizione = new QWidget;
    tsSpedizione->setObjectName(QStringLiteral("tsSpedizione"));
    Pagine->addTab(tsAnagrafici, QStringLiteral("Dati anagrafici"));
    Pagine->addTab(tsCommerciali, QStringLiteral("Dati commerciali"));
    Pagine->addTab(tsSpedizione, QStringLiteral("Dati spedizione"));
    // The three page widgets are the parents of the controls made here, so they are created first.
    CreaAnagrafici();
    CreaCommerciali();
    CreaSpedizione();

    Navigatore = new TDBNavigatore(this);
    Navigatore->setObjectName(QStringLiteral("Navigatore"));
    Navigatore->SetDataSource(dsDestinazioni);
    Navigatore->SetBounds(8, 500, 260, 26);
    Navigatore->NewRecordActionType = atInsert;

    btSchedaCRM = new QPushButton(QStringLiteral("Scheda CRM"), this);
    btSchedaCRM->setObjectName(QStringLiteral("btSchedaCRM"));
    btSchedaCRM->setGeometry(620, 500, 108, 26);
    btSchedaCRM->setVisible(XCOM_Parametri().FlAbilitaDD);
    // Qt does not support exceptions that leave a slot, and SchedaCRMClick throws on an unsaved
    // row, hence the call inside ProteggiEvento.
    connect(btSchedaCRM, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { SchedaCRMClick(); }); });

    mnuDuplica = CreaAzioneDuplica(this, [this] { Duplica(); });

    // 728 is the right edge of the pages (8 + 720), and 530 lies just under the navigator (500 +
    // 26).
    spDimW->move(728, 530);
    ActiveControl = eIdDestinazione;
    PrimoControllo = eIdDestinazione;
    // Comes after the pages are built, since it attaches searches to eIdCap and eIdAgenzia, which
    // must already exist.
    CollegaCampi();
}

TFwlra0062f::~TFwlra0062f() = default;

// Null when DMIBase is missing. The code that writes *Db() needs the module to be there.
TXDatabase *TFwlra0062f::Db() const { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

void TFwlra0062f::CreaIntestazione()
{
    const TIntestazioneRigheConto h = CreaIntestazioneRigheConto(this, DSMain);
    eHIdConto = h.IdConto;
    eHRagioneSociale = h.RagioneSociale;
    eHDatiAggiuntivi = h.DatiAggiuntivi;
    cbHIdContoTp = new TKComboBox(TKComboBox::csDropDownList, this);
    cbHIdContoTp->setObjectName(QStringLiteral("cbHIdContoTp"));
    cbHIdContoTp->SetItems({QStringLiteral("Clienti"), QStringLiteral("Clienti Provv."), QStringLiteral("Lead"),
                            QStringLiteral("Fornitori")});
    // Paired by position with the items above, so both lists must keep the same order: the third
    // item, Lead, gives LE. FO is the code that the rest of the form tests to recognise a
    // supplier.
    cbHIdContoTp->SetValues({QStringLiteral("CL"), QStringLiteral("CP"), QStringLiteral("LE"), QStringLiteral("FO")});
    cbHIdContoTp->setGeometry(80, 38, 90, 24);
    DidascaliaCRM(this, cbHIdContoTp, QStringLiteral("HIdContoTp"), QStringLiteral("Tipo:"), 10, 38);
    // Opened from the menu the form has no account: its kind and code choose one.
    SceltaConto = new TSceltaContoIntestazione(this, Db(), cbHIdContoTp, eHIdConto);
    // An account chosen in the header takes the same road as one passed to InitForm, including the
    // refusal while a row is being edited.
    SceltaConto->Apri = [this](const QString &tipo, const QString &codice) {
        ApriConto(TChiaveConto{tipo, codice});
    };
    // The last argument leaves the choice of account open; InitForm passes false to fix it.
    SceltaConto->Mostra(QString(), QString(), true);
}

void TFwlra0062f::CreaAnagrafici()
{
    QWidget *p = tsAnagrafici;
    TDataSource *ds = dsDestinazioni;
    eIdDestinazione = CampoDidascaliaCRM(p, ds, QStringLiteral("IdDestinazione"), QStringLiteral("Progressivo:"), kXDestinazioni, 8, 60);
    cbFlTipo = new TKComboBox(p);
    cbFlTipo->setObjectName(QStringLiteral("cbFlTipo"));
    cbFlTipo->SetStyle(TKComboBox::csDropDownList);
    cbFlTipo->SetDataSource(ds);
    cbFlTipo->SetDataField(QStringLiteral("FlTipo"));
    cbFlTipo->setGeometry(460, 8, 220, 24);
    DidascaliaCRM(p, cbFlTipo, QStringLiteral("FlTipo"), QStringLiteral("Tipo destinazione:"), 340, 8);
    eRagioneSociale = CampoDidascaliaCRM(p, ds, QStringLiteral("RagioneSociale"), QStringLiteral("Ragione sociale:"), kXDestinazioni, 38, 360);
    // The address block comes from a builder that returns its edits in a struct; they are copied
    // into members so that the form's handlers can reach them, as the CAP rule does with eIdCap.
    const TIndirizzoRigaConto a = CreaIndirizzoRigaConto(p, ds, kXDestinazioni);
    eDatiAggiuntivi = a.DatiAggiuntivi;
    eIndirizzo = a.Indirizzo;
    eIndirizzo2 = a.Indirizzo2;
    eIdCap = a.IdCap;
    eLocalita = a.Localita;
    eIdProvincia = a.IdProvincia;
    eIdNazione = a.IdNazione;
    eTelefono1 = a.Telefono1;
    eTelefono2 = a.Telefono2;
    eTelCellulare = a.TelCellulare;
    eTelFax = a.TelFax;
    eTelex = CampoDidascaliaCRM(p, ds, QStringLiteral("Telex"), QStringLiteral("Telex:"), kXDestinazioni, 270, 170);
    eEMail = CampoDidascaliaCRM(p, ds, QStringLiteral("EMail"), QStringLiteral("E-mail:"), kXDestinazioni, 300, 360);
    eIndirizzoWEB = CampoDidascaliaCRM(p, ds, QStringLiteral("IndirizzoWEB"), QStringLiteral("Sito web:"), kXDestinazioni, 330, 360);
    eReferente = CampoDidascaliaCRM(p, ds, QStringLiteral("Referente"), QStringLiteral("Referente:"), kXDestinazioni, 360, 360);
    cbFlUtilizzo = SpuntaCRM(p, ds, QStringLiteral("FlUtilizzo"), QStringLiteral("Obsoleto"), 520, 300, 120);
    // Qt emits clicked for the user's action and not for setChecked, so showing another row does
    // not run ObsoletoClick and touch its date.
    connect(cbFlUtilizzo, &QCheckBox::clicked, this, [this] { ProteggiEvento([&] { ObsoletoClick(); }); });
    eDataCreazione = CampoDidascaliaCRM(p, ds, QStringLiteral("DataCreazione"), QStringLiteral("Creazione:"), 600, 240, 100, 520);
    eDataObsoleto = CampoDidascaliaCRM(p, ds, QStringLiteral("DataObsoleto"), QStringLiteral("Obsoleto dal:"), 600, 330, 100, 520);
    // Opened again only for an obsolete row under edit, by the state change handler or by
    // ObsoletoClick.
    eDataObsoleto->setEnabled(false);
}

void TFwlra0062f::CreaCommerciali()
{
    QWidget *p = tsCommerciali;
    TDataSource *ds = dsDestinazioni;
    eIdBanca = CampoDidascaliaCRM(p, ds, QStringLiteral("IdBanca"), QStringLiteral("Banca / Agenzia:"), kXDestinazioni, 8, 70);
    // Shares the caption of the bank. Its left edge is 130 + 76 = 206, six pixels after the bank's
    // box, which ends at 130 + 70 = 200.
    eIdAgenzia = CampoDidascaliaCRM(p, ds, QStringLiteral("IdAgenzia"), QString(), kXDestinazioni + 76, 8, 70);
    eIdPagamento = CampoDidascaliaCRM(p, ds, QStringLiteral("IdPagamento"), QStringLiteral("Pagamento:"), kXDestinazioni, 38, 50);
    eIdEsclusione = CampoDidascaliaCRM(p, ds, QStringLiteral("IdEsclusione"), QStringLiteral("Esclusione:"), kXDestinazioni, 68, 50);
    eIdAttivita = CampoDidascaliaCRM(p, ds, QStringLiteral("IdAttivita"), QStringLiteral("Attività:"), kXDestinazioni, 98, 50);
    eIdDivisa = CampoDidascaliaCRM(p, ds, QStringLiteral("IdDivisa"), QStringLiteral("Divisa:"), kXDestinazioni, 128, 50);
    eIdAgente1 = CampoDidascaliaCRM(p, ds, QStringLiteral("IdAgente1"), QStringLiteral("Agente 1:"), kXDestinazioni, 158, 50);
    eIdAgente2 = CampoDidascaliaCRM(p, ds, QStringLiteral("IdAgente2"), QStringLiteral("Agente 2:"), kXDestinazioni, 188, 50);
    // Edits and captions are collected together so that a supplier's form hides both. The caption
    // is found by name, with the first letter changed: eIdAgente1 gives lIdAgente1.
    for (TKDBEdit *e : {eIdAgente1, eIdAgente2}) {
        ControlliAgenti << e;
        if (auto *l = p->findChild<QLabel *>(QStringLiteral("l") + e->objectName().mid(1)))
            ControlliAgenti << l;
    }
    // The height 218 here, and 250 and 254 for the notes below, are written again in
    // IntestazioneLetta; a change of layout must be made in both places.
    eIdListino = CampoDidascaliaCRM(p, ds, QStringLiteral("IdListino"), QStringLiteral("Listino:"), kXDestinazioni, 218, 50);
    lIdListino = p->findChild<QLabel *>(QStringLiteral("lIdListino"));
    // Each side excludes the other's type instead of asking for its own, so a list of type A shows
    // for suppliers and one of type V for the others, while a list of some other type would show
    // for both. The condition starts with a blank because it may be joined after AND.
    eIdListino->OnRicerca = [this](QObject *, QString &where) {
        // The purchase or sale lists, as the account's kind asks.
        const QString condizione = FRicercaListino == QLatin1String("BBAS|ListiniA")
                                       ? QStringLiteral(" TipiListino.FlTipoListino <> 'V'")
                                       : QStringLiteral(" TipiListino.FlTipoListino <> 'A'");
        where = where.trimmed().isEmpty() ? condizione : where + QStringLiteral(" AND") + condizione;
    };
    mNote = MemoCRM(p, ds, QStringLiteral("Note"), kXDestinazioni, 250, 520, 130);
    lNote = new QLabel(QStringLiteral("Note:"), p);
    lNote->setObjectName(QStringLiteral("lNote"));
    lNote->move(10, 254);
}

void TFwlra0062f::CreaSpedizione()
{
    QWidget *p = tsSpedizione;
    TDataSource *ds = dsDestinazioni;
    eIdZona = CampoDidascaliaCRM(p, ds, QStringLiteral("IdZona"), QStringLiteral("Zona:"), kXDestinazioni, 8, 50);
    eIdZonaConsegna = CampoDidascaliaCRM(p, ds, QStringLiteral("IdZonaConsegna"), QStringLiteral("Zona di consegna:"), kXDestinazioni, 38, 50);
    // Suppliers have no delivery zone on show: edit and caption are hidden with the agents'
    // controls, and the rows below keep their place.
    ControlliZonaConsegna << eIdZonaConsegna;
    if (auto *l = p->findChild<QLabel *>(QStringLiteral("lIdZonaConsegna")))
        ControlliZonaConsegna << l;
    eIdSpedizione1 = CampoDidascaliaCRM(p, ds, QStringLiteral("IdSpedizione1"), QStringLiteral("Spedizioniere 1:"), kXDestinazioni, 68, 50);
    eIdSpedizione2 = CampoDidascaliaCRM(p, ds, QStringLiteral("IdSpedizione2"), QStringLiteral("Spedizioniere 2:"), kXDestinazioni, 98, 50);
    eIdTipoTrasporto =
        CampoDidascaliaCRM(p, ds, QStringLiteral("IdTipoTrasporto"), QStringLiteral("Tipo trasporto:"), kXDestinazioni, 128, 50);
    eIdPorto = CampoDidascaliaCRM(p, ds, QStringLiteral("IdPorto"), QStringLiteral("Porto:"), kXDestinazioni, 158, 50);
    mNoteSpedizione = MemoCRM(p, ds, QStringLiteral("NoteSpedizione"), kXDestinazioni, 190, 520, 150);
    auto *l = new QLabel(QStringLiteral("Note spedizione:"), p);
    l->setObjectName(QStringLiteral("lNoteSpedizione"));
    l->move(10, 194);
}

void TFwlra0062f::CollegaCampi()
{
    // Runs inside lkCliForD->Open(), so FChiave may already be empty when ApriConto goes on to
    // open the table.
    lkCliForD->AfterOpen = [this](TDataSet *) { IntestazioneLetta(); };

    // A new row takes its account from FChiave, not from the user, and asks for the next
    // destination number within that account. The creation date is the one held by
    // UtenteCorrente(), without the time.
    tDestinazioni->OnNewRecord = [this](TDataSet *ds) {
        TChiaveConto c = FChiave;
        ds->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(c.Tipo);
        ds->FieldByName(QStringLiteral("IdConto"))->SetAsString(c.Codice);
        ds->FieldByName(QStringLiteral("IdDestinazione"))
            ->SetAsInteger(ProssimoNumeroConto(*Db(), QStringLiteral("Destinazioni"), QStringLiteral("IdDestinazione"), c,
                                               QStringLiteral("destinazioni")));
        ds->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(DateOf(UtenteCorrente().Data));
    };
    // The copy must not keep its source's number and creation date, so both are set anew. The
    // account stays as it is, because source and copy belong to the same one.
    tDestinazioni->OnFineDuplicaRecord = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(DateOf(UtenteCorrente().Data));
        ds->FieldByName(QStringLiteral("IdDestinazione"))
            ->SetAsInteger(ProssimoNumeroConto(*Db(), QStringLiteral("Destinazioni"), QStringLiteral("IdDestinazione"),
                                               FChiave, QStringLiteral("destinazioni")));
    };
    // EAbort stops the post without a further message: a false result means that the user declined
    // or that a check gave up. An EXError from the checks passes straight through with its own
    // text.
    tDestinazioni->BeforePost = [this](TDataSet *) {
        if (!ControlliSalvataggio())
            throw EAbort();
    };
    // The rules are attached once the table is open, when its fields can be found, and again at
    // each reopening. An OnValidate that throws refuses the value just entered.
    tDestinazioni->AfterOpen = [this](TDataSet *ds) {
        // A name added here also needs a branch in ControllaCampo; without one it goes through the
        // lookup loop and is accepted unchecked.
        for (const char *nome : {"IdDestinazione", "RagioneSociale", "Indirizzo", "Localita", "DataObsoleto", "IdListino"})
            ds->FieldByName(QString::fromLatin1(nome))->OnValidate = [this](TField *f) {
                ControllaCampo(f->FieldName());
            };
        for (const TControlloLookup &c : kControlliLookup)
            ds->FieldByName(QString::fromLatin1(c.Campo))->OnValidate = [this](TField *f) {
                ControllaCampo(f->FieldName());
            };
        // OnChange and not OnValidate, because RegolaCap reads the new code back from the row and
        // then writes other fields.
        ds->FieldByName(QStringLiteral("IdCap"))->OnChange = [this](TField *) { RegolaCap(); };
    };
    // The filter uses the text in the box, so a code typed but not yet written to the row counts
    // too. A condition already in the search is kept and joined with AND.
    eIdCap->OnRicerca = [this](QObject *, QString &where) {
        const QString filtro = FiltroRicercaCap(eIdCap->text());
        if (!filtro.isEmpty())
            where = where.trimmed().isEmpty() ? filtro : where + QStringLiteral(" AND") + filtro;
    };
    // Lists only the agencies of the row's bank: with bank 12 the condition is Agenzie.IdBanca =
    // 12. A closed table gives 0, as there is no field to read.
    eIdAgenzia->OnRicerca = [this](QObject *, QString &where) {
        const QString filtro =
            QStringLiteral(" Agenzie.IdBanca = ") +
            QString::number(tDestinazioni->Active() ? tDestinazioni->FieldByName(QStringLiteral("IdBanca"))->AsInteger() : 0);
        where = where.trimmed().isEmpty() ? filtro : where + QStringLiteral(" AND") + filtro;
    };

    // Out of an edit the first page comes back; during one the page stays.
    dsDestinazioni->OnStateChange = [this](TDataSource *) {
        // An insert counts as being out of an edit here, so a new row starts on the first page,
        // where its number and name are.
        const TDataSetState s = tDestinazioni->State();
        if (s != dsEdit && Pagine->currentIndex() != 0)
            Pagine->setCurrentIndex(0);
        // The flag is read only from an open table with rows. The date can be typed only when the
        // row is both obsolete and under edit.
        const bool obsoleto = tDestinazioni->Active() && !tDestinazioni->IsEmpty() &&
                              tDestinazioni->FieldByName(QStringLiteral("FlUtilizzo"))->AsInteger() == 1;
        eDataObsoleto->setEnabled(obsoleto && InModificaDestinazioni(tDestinazioni));
    };
}

void TFwlra0062f::InitForm(const QString &Chiave)
{
    // Opened on an account from its form: that account, which cannot be changed here.
    const TChiaveConto chiave = ChiaveContoDaTesto(Chiave);
    SceltaConto->Mostra(chiave.Tipo, chiave.Codice, false);
    ApriConto(chiave);
}

void TFwlra0062f::ApriConto(const TChiaveConto &chiave)
{
    // Checked before anything changes: a refusal leaves the old account, its key and the pending
    // row in place, while going on would close the table under that row.
    if (InModificaDestinazioni(tDestinazioni))
        throw EXError(QStringLiteral("Salvare o annullare la destinazione in corso prima di cambiare anagrafica."));
    FChiave = chiave;
    // Left empty for users of type 0, who are not limited. For the others the condition covers
    // both agent columns of the account.
    QString filtroAgenti;
    if (XCOM_Parametri().TipoUtente != 0 && DMIXCOM())
        filtroAgenti = DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    lkCliForD->Close();
    // Only the WHERE clause is replaced and the rest of the statement is kept, so the same query
    // serves one account after another.
    QStringList sql = lkCliForD->SQL();
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), CondizioneIntestazioneConto(FChiave, filtroAgenti));
    lkCliForD->SetSQL(sql);
    const bool fornitore = FChiave.Tipo == QLatin1String("FO");
    const QString titolo = fornitore ? QStringLiteral("Provenienze") : QStringLiteral("Destinazioni");
    setWindowTitle(titolo);
    SavedCaption = titolo;
    FStartCaption = titolo;
    // Set before the header opens; IntestazioneLetta sets it again from the kind found in the row.
    FRicercaListino = fornitore ? QStringLiteral("BBAS|ListiniA") : QStringLiteral("BBAS|Listini");
    // The result of this open decides what follows: an empty header makes the table read-only
    // below.
    lkCliForD->Open();
    // An account that is not there (or not the user's) shows nothing and takes nothing.
    tDestinazioni->Close();
    tDestinazioni->SetReadOnly(lkCliForD->IsEmpty());
    // IntestazioneLetta has already loaded the kinds, but before this open; that is why they are
    // loaded once more after it.
    tDestinazioni->Open();
    // The kinds come from the table's dictionary, read with the table.
    CaricaTipi(FChiave.Tipo == QLatin1String("FO"));
}

void TFwlra0062f::IntestazioneLetta()
{
    // An account not found (or outside the user's agents) keeps the key of the opening: nothing
    // is shown, and nothing can be added under it.
    const bool trovato = !lkCliForD->IsEmpty();
    // When nothing is found the kind comes from the key of the opening, so it must be read before
    // the next step empties FChiave.
    const QString tipo = trovato ? lkCliForD->FieldByName(QStringLiteral("IdContoTp"))->AsString() : FChiave.Tipo;
    if (!trovato)
        FChiave = TChiaveConto();
    const bool fornitore = tipo == QLatin1String("FO");
    FRicercaListino = fornitore ? QStringLiteral("BBAS|ListiniA") : QStringLiteral("BBAS|Listini");
    // Set both ways, since one form can pass from a supplier to a customer and must then show
    // these controls again.
    for (QWidget *w : ControlliAgenti + ControlliZonaConsegna)
        w->setVisible(!fornitore);
    // The price list and the notes move up into the room of the hidden agents.
    const int su = fornitore ? eIdAgente1->y() - eIdListino->y() : 0;
    eIdListino->move(eIdListino->x(), 218 + su);
    if (lIdListino)
        lIdListino->move(lIdListino->x(), 222 + su);
    mNote->move(mNote->x(), 250 + su);
    lNote->move(lNote->x(), 254 + su);
    CaricaTipi(fornitore);
}

void TFwlra0062f::CaricaTipi(bool fornitore)
{
    TListaValoriCombo valori;
    try {
        valori = ParsaListaValori(XGetListaValori(tDestinazioni, QStringLiteral("FlTipo")));
    } catch (const std::exception &) {
        // Without the dictionary's list the kinds stay as numbers.
    }
    // Only the wording of the first kind changes for a supplier. The values are untouched, so the
    // number stored in the row means the same for both.
    if (fornitore && !valori.Items.isEmpty())
        valori.Items[0] = QStringLiteral("Provenienza merce");
    cbFlTipo->SetItems(valori.Items);
    cbFlTipo->SetValues(valori.Values);
    // Tells the bound controls to read the row again, so that the combo shows the current kind
    // with the new list.
    if (tDestinazioni->Active())
        tDestinazioni->DataEvent(deDataSetChange);
}

// Holds the rules of one field, for OnValidate and for the save alike. Returning means accepted,
// EXError refuses with a message, and EAbort refuses quietly, as when the user answers no. A field
// without a rule is accepted.
void TFwlra0062f::ControllaCampo(const QString &campo)
{
    TDataSet *ds = tDestinazioni;
    TField *f = ds->FieldByName(campo);
    if (campo == QLatin1String("IdDestinazione")) {
        // A number left empty reads as 0 and is refused in the same way.
        if (f->AsInteger() == 0)
            throw EXError(QStringLiteral("Destinazione 0 (zero) non ammessa"));
    } else if (campo == QLatin1String("RagioneSociale")) {
        if (InModificaDestinazioni(ds) && f->AsString().trimmed().isEmpty())
            throw EXError(QStringLiteral("E' necessario indicare la ragione sociale."));
    } else if (campo == QLatin1String("Indirizzo")) {
        // An empty address is allowed if the user confirms it. The save asks again, which also
        // covers a new row whose address was never touched.
        if (f->AsString().trimmed().isEmpty() && !ChiediConferma(QStringLiteral("Nessun indirizzo inserito. Proseguo ? "), false))
            throw EAbort();
    } else if (campo == QLatin1String("Localita")) {
        if (f->AsString().trimmed().isEmpty() &&
            !ChiediConferma(QStringLiteral("Nessuna località inserita. Proseguo ? "), false))
            throw EAbort();
    } else if (campo == QLatin1String("IdListino")) {
        // The second argument is 1 for a supplier and 0 for the other kinds, matching the split
        // between purchase and sale lists.
        if (!::TestCodiceListino(f->AsString(), FChiave.Tipo == QLatin1String("FO") ? 1 : 0, true))
            throw EAbort();
    } else if (campo == QLatin1String("DataObsoleto")) {
        // The date is required only while the flag is 1, so the flag has to be in the row before
        // the date is written or cleared.
        if (ds->FieldByName(QStringLiteral("FlUtilizzo"))->AsInteger() == 1 && (f->IsNull() || f->AsDateTime() <= 0))
            throw EXError(QStringLiteral("Data obsolescenza non corretta"));
    } else if (campo == QLatin1String("IdAgenzia")) {
        const int banca = ds->FieldByName(QStringLiteral("IdBanca"))->AsInteger();
        const int agenzia = f->AsInteger();
        // With neither bank nor agency there is nothing to check. One of them alone is still
        // looked up as a pair: bank 5 with agency 0 passes only if Agenzie has that very row.
        if (banca == 0 && agenzia == 0)
            return;
        TXQuery q;
        q.SetDatabase(Db());
        q.UsaDizionario = false;
        q.SetSQL(QStringList{QStringLiteral("SELECT COUNT(*) FROM Agenzie"),
                             QStringLiteral("WHERE IdBanca = :IdBanca AND IdAgenzia = :IdAgenzia")});
        q.ParamByName(QStringLiteral("IdBanca"))->SetAsInteger(banca);
        q.ParamByName(QStringLiteral("IdAgenzia"))->SetAsInteger(agenzia);
        bool trovata = false;
        try {
            q.Open();
            trovata = !q.Eof() && q.Fields().first()->AsInteger() > 0;
        } catch (const std::exception &) {
            // A query that fails counts as an agency not found, so a code that could not be
            // checked is refused.
            trovata = false;
        }
        if (!trovata)
            throw EXError(QStringLiteral("Codice agenzia non valido"));
    } else {
        // The row of kControlliLookup gives both the lookup to ask and the message to show.
        for (const TControlloLookup &c : kControlliLookup) {
            if (campo != QLatin1String(c.Campo) || !c.Lookup)
                continue;
            // An empty code is always accepted; the lookup is asked only about a code typed.
            const bool vuoto = f->IsNull() || (f->DataType() == ftString || f->DataType() == ftWideString
                                                   ? f->AsString().trimmed().isEmpty()
                                                   : f->AsInteger() == 0);
            // Blanks count as empty in a text code, and 0 does in a numeric one.
            if (vuoto)
                return;
            TDataSet *lk = Lookup(c.Lookup);
            bool valido = false;
            try {
                valido = lk && ValidaCampoLookup(*lk, *f, true, QString(), UtenteCorrente().Data, false);
            } catch (const EAbort &) {
                // Caught ahead of the general handler so that a quiet stop stays quiet and does
                // not become a message about an invalid code.
                throw;
            } catch (const std::exception &) {
                // Any other failure of the lookup is treated as an invalid code, the same as a
                // lookup that is missing.
                valido = false;
            }
            if (!valido)
                throw EXError(QString::fromUtf8(c.Messaggio));
        }
    }
}

// Repeats the field rules on the whole row, because fields never touched have not been validated.
// Only EAbort becomes false; an EXError goes on to the caller and stops the post with its message.
bool TFwlra0062f::ControlliSalvataggio()
{
    try {
        for (const char *campo : {"IdDestinazione", "RagioneSociale", "Indirizzo", "Localita"})
            ControllaCampo(QString::fromLatin1(campo));
        for (const TControlloLookup &c : kControlliLookup)
            ControllaCampo(QString::fromLatin1(c.Campo));
        ControllaCampo(QStringLiteral("IdListino"));
        ControllaCampo(QStringLiteral("DataObsoleto"));
    } catch (const EAbort &) {
        return false;
    }
    TDataSet *ds = tDestinazioni;
    // Asked last, when the single fields have passed, since it needs the number, the flag and the
    // kind together. Its answer is the result of the save check.
    return ControllaSedeLegale(*Db(), FChiave, ds->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(),
                               ds->FieldByName(QStringLiteral("FlUtilizzo"))->AsInteger(),
                               ds->FieldByName(QStringLiteral("FlTipo"))->AsInteger(), UtenteCorrente().Data);
}

void TFwlra0062f::RegolaCap()
{
    TDataSet *ds = tDestinazioni;
    // Outside an edit there is no row to complete, and during the search the change comes from the
    // search itself.
    if (FInRicercaCap || !InModificaDestinazioni(ds))
        return;
    const QString cap = ds->FieldByName(QStringLiteral("IdCap"))->AsString();
    // With one row or none, the place and province returned here are used as they are. With more,
    // the user chooses in the search, and the values are read back from the row, so the two
    // comparisons at the end find nothing to write.
    const TEsitoCap esito = CercaCap(*Db(), cap);
    QString localita = esito.Localita, provincia = esito.IdProvincia;
    if (esito.Righe > 1) {
        // The search writes the chosen place into the row; its own change must not come back here.
        FInRicercaCap = true;
        try {
            eIdCap->EseguiRicerca(0);
        } catch (...) {
            // Without this reset a search that throws would leave the CAP rule switched off for as
            // long as the form lives.
            FInRicercaCap = false;
            throw;
        }
        FInRicercaCap = false;
        localita = ds->FieldByName(QStringLiteral("Localita"))->AsString();
        provincia = ds->FieldByName(QStringLiteral("IdProvincia"))->AsString();
    }
    TField *fl = ds->FieldByName(QStringLiteral("Localita"));
    TField *fp = ds->FieldByName(QStringLiteral("IdProvincia"));
    // Assigned only when different: the rules of the locality and province run on a real change.
    if (fl->AsString() != localita) {
        // The locality's rule is lifted for this write, so an empty place does not raise its
        // question in the middle of a CAP change; the save asks it. The handler is put back right
        // after.
        const auto v = fl->OnValidate;
        fl->OnValidate = nullptr;
        fl->SetAsString(localita);
        fl->OnValidate = v;
    }
    // Here the rule stays attached: the province written from the CAP is checked against its
    // lookup like a typed one.
    if (fp->AsString() != provincia)
        fp->SetAsString(provincia);
}

void TFwlra0062f::Duplica()
{
    if (!tDestinazioni->Active() || tDestinazioni->IsEmpty())
        return;
    // The handler set in CollegaCampi gives the copy its own number and creation date.
    tDestinazioni->DuplicaRecord();
}

void TFwlra0062f::ObsoletoClick()
{
    TDataSet *ds = tDestinazioni;
    // A click on a row that is not being edited changes nothing in the data.
    if (!InModificaDestinazioni(ds))
        return;
    TField *data = ds->FieldByName(QStringLiteral("DataObsoleto"));
    const bool spuntato = cbFlUtilizzo->isChecked();
    // The box's own write may come later (on leaving it): the date's rule reads the flag now.
    TField *flag = ds->FieldByName(QStringLiteral("FlUtilizzo"));
    if (flag->AsInteger() != (spuntato ? 1 : 0))
        flag->SetAsInteger(spuntato ? 1 : 0);
    // The order counts for both answers. On clearing the box the flag is already 0, so an empty
    // date is accepted; with the flag still at 1 the date's rule would refuse it.
    if (spuntato)
        data->SetAsDateTime(DateOf(UtenteCorrente().Data));
    else
        data->Clear();
    // The dataset's state does not change on a click, so the state handler would not update the
    // box by itself.
    eDataObsoleto->setEnabled(spuntato);
}

void TFwlra0062f::SchedaCRMClick()
{
    TDataSet *ds = tDestinazioni;
    // The card is opened by the row's key, and a new row's number is not final until it is saved.
    if (Inserimento(ds))
        throw EXError(QStringLiteral("Salvare prima la destinazione"));
    if (!ds->Active() || ds->IsEmpty())
        return;
    auto *dlg = new TFWlraViewDDestinazioniCRM(this);
    // The dialog is deleted by hand below, on both ways out, so Qt must not delete it as it
    // closes.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    try {
        // When the frame reports that it could not prepare the card, the dialog is never shown and
        // is simply deleted.
        if (dlg->EseguiUI(ds->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
                          ds->FieldByName(QStringLiteral("IdConto"))->AsString(),
                          ds->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger()))
            dlg->exec();
    } catch (...) {
        delete dlg;
        throw;
    }
    delete dlg;
}

void TFwlra0062f::closeEvent(QCloseEvent *e)
{
    if (!IsClosed && InModificaDestinazioni(tDestinazioni)) {
        // Thrown and handled on the spot, to report it as the form's other errors are; the close
        // is then ignored and the form stays open with its pending row.
        ProteggiEvento([] {
            throw EXError(
                QStringLiteral("E' necessario salvare o annullare le modifiche al record corrente prima di uscire"));
        });
        e->ignore();
        return;
    }
    TFDBChild::closeEvent(e);
}

void TFwlra0062f::FormClose() { TFDBChild::FormClose(); }

// ---------------------------------------------------------------- the destination's CRM card

TFWlraViewDDestinazioniCRM::TFWlraViewDDestinazioniCRM(QWidget *owner) : TfdlgBase(owner)
{
    setWindowTitle(QStringLiteral("Scheda CRM"));
    resize(820, 600);
    pClient = new QWidget(this);
    pClient->setObjectName(QStringLiteral("pClient"));
    // Takes 556 of the 600 pixels of height, leaving the strip at the bottom for the two buttons
    // at 564.
    pClient->setGeometry(0, 0, 820, 556);
    btEsegui = new QPushButton(QStringLiteral("&Esegui"), this);
    btEsegui->setObjectName(QStringLiteral("btEsegui"));
    btEsegui->setGeometry(610, 564, 96, 28);
    btChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    btChiudi->setObjectName(QStringLiteral("btChiudi"));
    btChiudi->setGeometry(714, 564, 96, 28);
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { EseguiClick(); }); });
    connect(btChiudi, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ChiudiClick(); }); });
}

// The frame goes before its parent pClient. A deleted QObject leaves its parent's list of
// children, so it is not deleted twice.
TFWlraViewDDestinazioniCRM::~TFWlraViewDDestinazioniCRM() { delete Frame; }

// To be called once for each dialog, before exec, as each call creates a frame. A false result
// means that there is nothing to show.
bool TFWlraViewDDestinazioniCRM::EseguiUI(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    // Kept because the buttons must later pass the same key to the frame.
    FIdContoTp = IdContoTp;
    FIdConto = IdConto;
    FIdDestinazione = IdDestinazione;
    Frame = TXFrame::CreateFrame<TFFrameDatiCFP>(pClient);
    Frame->setObjectName(QStringLiteral("FrameDatiCFP"));
    Frame->InitForm3(this);
    return Frame->GestioneDati(1, FIdContoTp, FIdConto, FIdDestinazione);
}

void TFWlraViewDDestinazioniCRM::EseguiClick()
{
    // A card the frame refuses to save stays open: the frame has said why.
    if (Frame && !Frame->GestioneDati(4, FIdContoTp, FIdConto, FIdDestinazione))
        return;
    accept();
}

void TFWlraViewDDestinazioniCRM::ChiudiClick()
{
    // The frame can refuse the cancel as well, and the dialog then stays open.
    if (Frame && !Frame->GestioneDati(3, FIdContoTp, FIdConto, FIdDestinazione))
        return;
    // The base version is called by name: this class's own reject() comes back to ChiudiClick and
    // would never end.
    QDialog::reject();
}

void TFWlraViewDDestinazioniCRM::reject()
{
    // Esc and the window's close button cancel as "&Chiudi" does.
    ProteggiEvento([&] { ChiudiClick(); });
}

void TFWlraViewDDestinazioniCRM::closeEvent(QCloseEvent *e)
{
    TfdlgBase::closeEvent(e);
}
