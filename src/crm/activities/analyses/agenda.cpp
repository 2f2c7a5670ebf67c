/*
 * Shows the activities of chosen users and resources over a date range, as a weekly planner and as
 * a list. The parameters live in the one record of tPars and the ticked users in cdsUteRis;
 * btEseguiClick turns both into a condition, opens cdsMovimenti with it and copies the rows into
 * the planner. The planner holds copies tied to the rows by key, while the list and the detail
 * boxes read cdsMovimenti itself, so choosing a planner item moves them too. CalcolaCampi works
 * out times, text and colour row by row and uses FColori and FErroreOra, which have to be reset
 * before each opening. FormCreate must run before a search, because it opens tPars and the user
 * list.
 */
#include "crm/activities/analyses/agenda.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/finestra_principale.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/db_controlli.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/planner.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Raises when the module or its database is missing, so callers can use the reference and its
// Database() without a check. Code that can do without the module, such as the constructor and
// CalcolaCampi, calls DMIXCOM() itself and tests for null.
TDMIXCOM &Modulo()
{
    TDMIXCOM *m = DMIXCOM();
    if (!m || !m->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    return *m;
}

QPushButton *Bottone(QWidget *padre, const char *nome, const QString &testo, const QString &hint = QString())
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(QLatin1String(nome));
    // In a dialog Qt makes push buttons auto-default, and Enter in an edit box could then press
    // one of them.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// A missing field and a null one both give an empty string, so callers need only test isEmpty(),
// but cannot tell the two cases apart.
QString Testo(const TDataSet *ds, const char *campo)
{
    const TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// A description is only an aid beside the code typed, so a failed query or a missing database
// gives an empty text instead of stopping the input.
QString Descrizione(TXDatabase *db, const QString &sql)
{
    try {
        return db ? db->ValoreSQL(sql).toString() : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

// An empty title or a width of 0 leaves the column's own value in place, as for "Descrizione",
// which is given a width but no title.
void Colonna(TKDBGriglia *g, const char *campo, const QString &titolo = QString(), int larghezza = 0)
{
    TColonnaGriglia &c = g->Columns().Add(QLatin1String(campo));
    if (!titolo.isEmpty())
        c.Title = titolo;
    if (larghezza > 0)
        c.Width = larghezza;
}

} // namespace

// Only builds the datasets and controls and wires their events; nothing is opened here. FormCreate
// opens the parameters and the user list, btEseguiClick the activities.
TFwlra0018d::TFwlra0018d(QWidget *owner) : TFDBChildParsPage(owner)
{
    setObjectName(QStringLiteral("Fwlra0018d"));
    setWindowTitle(QStringLiteral("Agenda Attivita"));
    resize(900, 620);

    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0018d"));
    DSMain->SetDataSet(tPars);

    // Read without Modulo(), which would raise here. The pointer may be null at this point: both
    // datasets are given the connection again just before they are opened.
    TXDatabase *db = DMIXCOM() ? DMIXCOM()->Database() : nullptr;
    cdsUteRis = new TXClientDataSet(this);
    cdsUteRis->setObjectName(QStringLiteral("cdsUteRis"));
    cdsUteRis->UsaDizionario = false;
    cdsUteRis->SetDBConnection(db);
    cdsUteRis->SetCommandText(SQLUtentiRisorse());

    cdsMovimenti = new TXClientDataSet(this);
    cdsMovimenti->setObjectName(QStringLiteral("cdsMovimenti"));
    // The activities are only looked at here: the dataset refuses inserts, edits and deletes
    // whatever control is bound to it.
    cdsMovimenti->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    cdsMovimenti->SetDBConnection(db);
    // This is the base text; btEseguiClick adds the condition through ImpostaSQL before opening.
    cdsMovimenti->SetXSQL(SQLAgenda());
    // Owned by the form: a query drops the fields it owns at every closing.
    for (const auto &[nome, tipo, lunghezza] :
         {std::tuple{"_StartTime", ftDateTime, 0}, std::tuple{"_EndTime", ftDateTime, 0},
          std::tuple{"_DatiAnagrafica", ftWideString, LunghezzaDatiAnagrafica}, std::tuple{"_ColoreAgenda", ftInteger, 0}}) {
        TField *f = CreaCampoPerTipo(tipo, this);
        f->SetFieldName(QLatin1String(nome));
        // Only the text field has a length; 0 marks the types whose size is not to be set.
        if (lunghezza > 0)
            f->SetSize(lunghezza);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(cdsMovimenti);
    }
    cdsMovimenti->OnCalcFields = [this](TDataSet *) { CalcolaCampi(); };
    // Hours are hh.mm numbers: 9.3 is half past nine, shown "9,30".
    cdsMovimenti->AfterOpen = [](TDataSet *ds) {
        // Set again at each opening, because the query's own fields are made anew after a close. A
        // field that is missing or not numeric is skipped, as the cast then gives null.
        for (const char *nome : {"OraIni", "OraFin"})
            if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QLatin1String(nome))))
                f->SetDisplayFormat(QStringLiteral("0.00"));
    };
    dsMovimenti = new TXDataSource(this);
    dsMovimenti->setObjectName(QStringLiteral("dsMovimenti"));
    dsMovimenti->SetDataSet(cdsMovimenti);
    dsMovimenti->AutoEdit = false;
    // The module is looked up at each call, not captured, so the form can be built without it; an
    // empty text then stands for "no colour set".
    FColori = std::make_unique<TColoriAgenda>([](int utente) {
        TDMIXCOM *m = DMIXCOM();
        return m ? m->CercaParametriUtente(utente, QStringLiteral("FlColoreAgenda")) : QString();
    });

    // --- page 1: the parameters
    KPageControl->setTabText(1, QStringLiteral("Agenda"));
    // The first two pages come from the base form; this one is added after them and gets index 2.
    tsPagina3 = new QWidget();
    tsPagina3->setObjectName(QStringLiteral("tsPagina3"));
    KPageControl->addTab(tsPagina3, QStringLiteral("Elenco"));
    Bevel1->setGeometry(8, 8, 640, 300);
    Bevel2->setGeometry(8, 314, 640, 2);
    btEsegui->move(468, 322);
    btChiudi->move(563, 322);
    QWidget *p1 = tsPagina1;
    // The boxes of this page are bound to tPars through DSMain. What is typed reaches the search
    // only through that record, which Parametri() reads.
    eIdOperatore = CasellaCRM(p1, DSMain, "IdOperatore", QStringLiteral("Codice operatore:"), 16, 16, 60, 120);
    eData = CasellaCRM(p1, DSMain, "Data", QStringLiteral("Data da Controllare:"), 16, 44, 90, 120);
    eDataDa = CasellaCRM(p1, DSMain, "DataDa", QStringLiteral("Da Data Attivita:"), 16, 72, 90, 120);
    eDataA = CasellaCRM(p1, DSMain, "DataA", QStringLiteral("A Data Attivita:"), 260, 72, 90, 100);
    eIdTipoAttivita = CasellaCRM(p1, DSMain, "IdTipoAttivita", QStringLiteral("Tipo attività:"), 16, 100, 90, 120);
    _DsAttivita = DescrizioneCRM(p1, "_DsAttivita", 232, 100, 300);
    eIdGruppo = CasellaCRM(p1, DSMain, "IdGruppo", QStringLiteral("Gruppo Attività:"), 16, 128, 90, 120);
    _DsGruppo = DescrizioneCRM(p1, "_DsGruppo", 232, 128, 300);
    cbIdContoTp = new TKComboBox(p1);
    cbIdContoTp->setObjectName(QStringLiteral("cbIdContoTp"));
    // A drop-down list accepts no free text, so only the kinds offered by FormCreate can be
    // picked.
    cbIdContoTp->SetStyle(TKComboBox::csDropDownList);
    cbIdContoTp->setGeometry(136, 156, 130, 22);
    auto *lTipo = new TKLabel(QStringLiteral("Tipo Conto:"), p1);
    lTipo->move(16, 159);
    lTipo->SetFocusControl(cbIdContoTp);
    eIdConto = CasellaCRM(p1, DSMain, "IdConto", QStringLiteral("Codice Anagrafica:"), 16, 184, 90, 120);
    _RagioneSociale = DescrizioneCRM(p1, "_RagioneSociale", 232, 184, 300);
    lbIdDestinazione = new QLabel(QStringLiteral("Destinazione:"), p1);
    lbIdDestinazione->setObjectName(QStringLiteral("lbIdDestinazione"));
    lbIdDestinazione->move(16, 215);
    eIdDestinazione = CasellaCRM(p1, DSMain, "IdDestinazione", QString(), 16, 212, 60, 120);
    btUtentiRisorse = Bottone(p1, "btUtentiRisorse", QStringLiteral("Utenti/Risorse"),
                              QStringLiteral("Selezione multipla utenti/risorse "));
    btUtentiRisorse->setGeometry(16, 250, 150, 25);
    btAzzeraSelezioni = Bottone(p1, "btAzzeraSelezioni", QStringLiteral("Azzera Selezioni Utenti"),
                                QStringLiteral("Azzera Selezione multipla"));
    btAzzeraSelezioni->setGeometry(176, 250, 170, 25);
    btIngrandisci1 = Bottone(p1, "btIngrandisci1", QStringLiteral("Ingrandisci Finiestra"));
    btIngrandisci1->setGeometry(356, 250, 150, 25);
    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const TXCOM_Parametri &p = XCOM_Parametri();
        QString agenti;
        // The agents' condition is built only for users whose TipoUtente is not 0; for the others
        // it stays empty. It needs the module, so without it the lookup raises for those users.
        if (p.TipoUtente != 0)
            agenti = Modulo().Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
        where = FiltroRicercaConto(Testo(tPars, "IdContoTp"), p.FlAbilitaDD, p.FlZoomCFD,
                                   p.TipoUtente != 0, agenti);
    };
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        where = FiltroRicercaDestinazione(Testo(tPars, "IdContoTp"), Testo(tPars, "IdConto"));
        // With no condition the lookup is given up, rather than opened on destinations of any
        // account.
        if (where.isEmpty())
            Abort();
    };

    // --- page 2: the planner
    QWidget *p2 = tsPagina2;
    auto *v2 = new QVBoxLayout(p2);
    v2->setContentsMargins(4, 4, 4, 4);
    auto *testa = new QWidget(p2);
    testa->setMinimumHeight(172);
    // These boxes follow the current row of cdsMovimenti, which PlannerItemSelected moves to the
    // activity picked in the planner.
    eDataInizio = CasellaCRM(testa, dsMovimenti, "DataInizio", QStringLiteral("Data:"), 4, 4, 90, 50);
    eOraIni = CasellaCRM(testa, dsMovimenti, "OraIni", QStringLiteral("Dalle:"), 4, 30, 60, 50);
    eOraFin = CasellaCRM(testa, dsMovimenti, "OraFin", QStringLiteral("Alle:"), 4, 56, 60, 50);
    eDsOperatore2 = CasellaCRM(testa, dsMovimenti, "DsOperatore2", QStringLiteral("Utente:"), 4, 82, 180, 50);
    mmDatiAnagrafica = new TDBMemo(testa);
    mmDatiAnagrafica->setObjectName(QStringLiteral("mmDatiAnagrafica"));
    mmDatiAnagrafica->SetDataSource(dsMovimenti);
    mmDatiAnagrafica->SetDataField(QStringLiteral("_DatiAnagrafica"));
    mmDatiAnagrafica->SetReadOnly(true);
    mmDatiAnagrafica->setGeometry(250, 4, 420, 164);
    for (TKDBEdit *e : {eDataInizio, eOraIni, eOraFin, eDsOperatore2})
        e->setReadOnly(true);
    MonthCalendar = new QCalendarWidget(testa);
    MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
    MonthCalendar->setGeometry(676, 0, 250, 170);
    MonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    btIngrandisci2 = Bottone(p2, "btIngrandisci2", QStringLiteral("Ingrandisci Finiestra"));
    btIngrandisci2->setMinimumWidth(140);
    auto *riga = new QHBoxLayout;
    riga->addWidget(testa, 1);
    riga->addWidget(btIngrandisci2, 0, Qt::AlignTop);
    v2->addLayout(riga);
    Planner = new TXNuvoTMSFNCPlanner(p2);
    Planner->setObjectName(QStringLiteral("Planner"));
    v2->addWidget(Planner, 1);
    // The handlers can raise, for example through Modulo(), and Qt does not support exceptions
    // passing through its event handling; so each one runs inside ProteggiEvento.
    Planner->OnItemSelected = [this](int i) { ProteggiEvento([&] { PlannerItemSelected(i); }); };
    Planner->OnItemDblClick = [this](int i) { ProteggiEvento([&] { PlannerItemDblClick(i); }); };
    // Nothing is ever created from the agenda.
    Planner->OnBeforeOpenInsertDialog = [](const QDateTime &, const QDateTime &) { return false; };
    connect(MonthCalendar, &QCalendarWidget::clicked, this,
            [this](const QDate &d) { ProteggiEvento([&] { MonthCalendarClick(d); }); });

    // --- page 3: the list
    auto *v3 = new QVBoxLayout(tsPagina3);
    v3->setContentsMargins(4, 4, 4, 4);
    grElenco = new TKDBGriglia(tsPagina3);
    grElenco->setObjectName(QStringLiteral("grElenco"));
    // Same source as the detail boxes of page 2: the row selected in the planner is also the
    // current row here.
    grElenco->SetDataSource(dsMovimenti);
    // Takes editing and the delete confirmation out of the grid's current options and adds
    // whole-row selection; the other options stay as they were.
    grElenco->SetOptions((grElenco->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) |
                         dgRowSelect | dgAlwaysShowSelection);
    grElenco->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    grElenco->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    Colonna(grElenco, "Numero", QStringLiteral("Nr.Attività"), 70);
    Colonna(grElenco, "Data", QStringLiteral("Del"), 80);
    Colonna(grElenco, "DataInizio", QStringLiteral("Data Att.tà"), 80);
    Colonna(grElenco, "IdOperatore2", QStringLiteral("Id"), 35);
    Colonna(grElenco, "DsOperatore2", QStringLiteral("Utente"), 120);
    Colonna(grElenco, "IdContoTp", QStringLiteral("TC"), 30);
    Colonna(grElenco, "IdConto", QStringLiteral("Codice."), 70);
    Colonna(grElenco, "IdDestinazione", QStringLiteral("DD"), 30);
    Colonna(grElenco, "RagioneSociale", QStringLiteral("Ragione Sociale"), 200);
    Colonna(grElenco, "IdTipoAttivita", QStringLiteral("Aattività"), 70);
    Colonna(grElenco, "Descrizione", QString(), 200);
    Colonna(grElenco, "OraIni", QString(), 50);
    Colonna(grElenco, "OraFin", QString(), 50);
    Colonna(grElenco, "DsTipoAttivita", QStringLiteral("Descrizione Attività"), 150);
    Colonna(grElenco, "DataChiusura", QStringLiteral("Data Chius."), 80);
    grElenco->Loaded();
    v3->addWidget(grElenco);

    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    connect(btUtentiRisorse, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { btUtentiRisorseClick(); }); });
    connect(btAzzeraSelezioni, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { btAzzeraSelezioniClick(); }); });
    // Both buttons share one handler and one flag, so the window can be enlarged from one page and
    // restored from the other.
    for (QPushButton *b : {btIngrandisci1, btIngrandisci2})
        connect(b, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btIngrandisciClick(); }); });
}

// Defined here, where the type held by FColori is complete, as std::unique_ptr needs in order to
// delete it.
TFwlra0018d::~TFwlra0018d() = default;

// The order matters: tPars is opened first, then the combo gets its values and its binding, then
// the defaults are written, and only after that are the change handlers attached. Raises at once
// when the CRM module is missing.
void TFwlra0018d::FormCreate()
{
    TFDBChildParsPage::FormCreate();
    KPageControl->setCurrentIndex(0);
    TDMIXCOM &m = Modulo();
    const TXCOM_Parametri &p = XCOM_Parametri();

    tPars->Close();
    tPars->SetDatabase(m.Database());
    tPars->Open();
    try {
        const TListaValoriCombo tipi = ParsaListaValori(XGetListaValori(tPars, QStringLiteral("IdContoTp")));
        TXMemTable *u = m.lkUtenteAttivo();
        // The user counts as a supplier only when the user's record is open, has the field and
        // holds 1 in it; in the other cases the flag is false.
        const bool fornitore = u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
                               u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
        const QStringList offerti =
            TLogicaMovimentiAttivita::TipiContoOfferti(tipi.Values, p.TipoUtente != 0, fornitore, p.VersioneKP7);
        QStringList voci;
        // Items and Values are parallel lists, so a value's position gives its label. For a value
        // not in the list indexOf returns -1, and value(-1, v) falls back to the code itself as
        // the label.
        for (const QString &v : offerti)
            voci << tipi.Items.value(tipi.Values.indexOf(v), v);
        cbIdContoTp->SetItems(voci);
        cbIdContoTp->SetValues(offerti);
    } catch (const std::exception &) {
        // Without the dictionary's list the kind stays "ZZ": every kind.
    }
    cbIdContoTp->SetDataSource(DSMain);
    cbIdContoTp->SetDataField(QStringLiteral("IdContoTp"));
    NuoviParametri();
    // Attached after NuoviParametri, which writes IdContoTp and IdDestinazione: otherwise each of
    // those writes would run the description queries. The single call below brings the labels up
    // to date instead.
    for (const char *campo : {"IdTipoAttivita", "IdGruppo", "IdContoTp", "IdConto", "IdDestinazione"})
        tPars->FieldByName(QLatin1String(campo))->OnChange = [this](TField *) { AggiornaDescrizioni(); };
    AggiornaDescrizioni();

    Planner->BeginUpdate();
    Planner->ClearItems();
    Planner->EndUpdate();
    // Both the label and the box are hidden when destinations are not in use; the same flag goes
    // to the search in Parametri().
    lbIdDestinazione->setVisible(p.FlAbilitaDD);
    eIdDestinazione->setVisible(p.FlAbilitaDD);
    MonthCalendar->setSelectedDate(QDate::currentDate());
    FlMassimizzata = false;
    ApriUtentiRisorse();
}

// Writes the starting values into tPars, which must already be open. Date and user come from
// UtenteCorrente(), so the range follows the working date and not the computer's clock.
void TFwlra0018d::NuoviParametri()
{
    const TXCOM_Parametri &p = XCOM_Parametri();
    const TDateTime data = UtenteCorrente().Data;
    tPars->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
    tPars->FieldByName(QStringLiteral("Data"))->SetAsDateTime(data);
    // GiorniPrima is kept negated: the range runs from that many days before the working date.
    tPars->FieldByName(QStringLiteral("DataDa"))->SetAsDateTime(data + p.GiorniPrima);
    // With a working date of 15 March, GiorniPrima -7 and GiorniDopo 30, the range runs from 8
    // March to 14 April.
    tPars->FieldByName(QStringLiteral("DataA"))->SetAsDateTime(data + p.GiorniDopo);
    tPars->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("ZZ"));
    tPars->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(0);
}

// Works out all three descriptions again whichever field has changed; an empty code clears its
// label without a query. It writes only to labels, not to tPars, so it cannot set off the change
// handlers again.
void TFwlra0018d::AggiornaDescrizioni()
{
    TXDatabase *db = DMIXCOM() ? DMIXCOM()->Database() : nullptr;
    const QString tipo = Testo(tPars, "IdTipoAttivita");
    const QString gruppo = Testo(tPars, "IdGruppo");
    const QString conto = Testo(tPars, "IdConto");
    _DsAttivita->setText(tipo.isEmpty() ? QString()
                                        : Descrizione(db, QStringLiteral("SELECT DsTipoAttivita FROM xcom_TipoAttivita "
                                                                         "WHERE IdTipoAttivita = ") +
                                                              QuotedStr(tipo)));
    _DsGruppo->setText(gruppo.isEmpty() ? QString()
                                        : Descrizione(db, QStringLiteral("SELECT DsGruppo FROM xcom_GruppiAttivita "
                                                                         "WHERE IdGruppo = ") +
                                                              QuotedStr(gruppo)));
    const TField *dest = tPars->FindField(QStringLiteral("IdDestinazione"));
    // The name depends on kind, code and destination together, which is why a change of the kind
    // or the destination alone must also refresh it.
    _RagioneSociale->setText(
        conto.isEmpty() ? QString()
                        : Descrizione(db, QStringLiteral("SELECT RagioneSociale FROM vXCOM_Anagrafiche WHERE IdContoTp = ") +
                                              QuotedStr(Testo(tPars, "IdContoTp")) + QStringLiteral(" AND IdConto = ") +
                                              QuotedStrN(conto) + QStringLiteral(" AND IdDestinazione = ") +
                                              QString::number(dest ? dest->AsInteger() : 0)));
}

// Closes the list and reads it again from the database. Handlers that must keep the ticks made so
// far check Active() and call this only when the list is closed.
void TFwlra0018d::ApriUtentiRisorse()
{
    cdsUteRis->Close();
    cdsUteRis->SetDBConnection(Modulo().Database());
    cdsUteRis->Open();
    cdsUteRis->First();
}

// Reads the users again without checking Active(), unlike the button handlers; the parameters in
// tPars are left alone.
void TFwlra0018d::InitForm() { ApriUtentiRisorse(); }

// Walks the whole list and returns number and type of the rows with Selez 1. A closed list gives
// an empty result, the same as nothing ticked. Although const, it moves the dataset's cursor, so
// it saves the row and goes back to it.
QVector<TAssegnatario> TFwlra0018d::Spuntati() const
{
    QVector<TAssegnatario> r;
    if (!cdsUteRis->Active())
        return r;
    const TBookmark segno = cdsUteRis->GetBookmark();
    cdsUteRis->DisableControls();
    cdsUteRis->First();
    while (!cdsUteRis->Eof()) {
        // The type goes along with the number because the two together identify a row, as the
        // Locate in btEseguiClick also shows.
        if (cdsUteRis->FieldByName(QStringLiteral("Selez"))->AsInteger() == 1)
            r.append({cdsUteRis->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(),
                      cdsUteRis->FieldByName(QStringLiteral("FlTipo"))->AsInteger()});
        cdsUteRis->Next();
    }
    // The bookmark may not be usable, for instance when the list is empty; the cursor then stays
    // where the loop ended.
    if (cdsUteRis->BookmarkValid(segno))
        cdsUteRis->GotoBookmark(segno);
    cdsUteRis->EnableControls();
    return r;
}

// Turns the nulls of tPars into fixed values for CondizioneAgenda: a null date becomes 0, an empty
// kind "ZZ", which is every kind.
TParametriAgenda TFwlra0018d::Parametri() const
{
    TParametriAgenda p;
    const auto data = [this](const char *campo) {
        const TField *f = tPars->FieldByName(QLatin1String(campo));
        return f->IsNull() ? TDateTime(0) : f->AsDateTime();
    };
    p.DataDa = data("DataDa");
    p.DataA = data("DataA");
    p.IdTipoAttivita = Testo(tPars, "IdTipoAttivita");
    p.IdGruppo = Testo(tPars, "IdGruppo");
    p.IdContoTp = Testo(tPars, "IdContoTp");
    if (p.IdContoTp.isEmpty())
        p.IdContoTp = QStringLiteral("ZZ");
    p.IdConto = Testo(tPars, "IdConto");
    const TField *dest = tPars->FieldByName(QStringLiteral("IdDestinazione"));
    // A null becomes -1 to keep it apart from 0, which is a value of its own and the default
    // written by NuoviParametri.
    p.IdDestinazione = dest->IsNull() ? -1 : dest->AsInteger();
    p.FlAbilitaDD = XCOM_Parametri().FlAbilitaDD;
    return p;
}

// Runs the search: ticks, condition, opening, then the planner. The page changes only after a
// successful opening, so an error leaves the user on the parameters.
void TFwlra0018d::btEseguiClick()
{
    TDMIXCOM &m = Modulo();
    if (!cdsUteRis->Active())
        ApriUtentiRisorse();
    QVector<TAssegnatario> spuntati = Spuntati();
    if (spuntati.isEmpty()) {
        // Nothing ticked: the parameter's user, when it is a CRM user.
        const int utente = tPars->FieldByName(QStringLiteral("IdOperatore"))->AsInteger();
        // Type 0 limits the search to users, so a resource with the same number is not taken. The
        // tick is written to the list and stays there: the next run finds it and does not look at
        // IdOperatore until the ticks are cleared. If no row matches, the list of assignees stays
        // empty.
        if (cdsUteRis->Locate(QStringLiteral("IdOperatore;FlTipo"), QVariantList{utente, 0}, {})) {
            cdsUteRis->Edit();
            cdsUteRis->FieldByName(QStringLiteral("Selez"))->SetAsInteger(1);
            cdsUteRis->Post();
            spuntati = Spuntati();
        }
    }
    // Built while the previous result is still open: if this raises, the old agenda stays as it
    // was. The database type is passed because SQL differs between servers.
    const QString condizione = CondizioneAgenda(m.Database()->TipoDataBase(), Parametri(), spuntati);
    // Colours and error belong to one run, and opening the query already calculates fields that
    // use both, so the reset has to come before Open.
    FColori->Azzera();
    FErroreOra.clear();
    cdsMovimenti->Close();
    cdsMovimenti->SetDBConnection(m.Database());
    cdsMovimenti->ImpostaSQL(condizione, QString());
    cdsMovimenti->Open();
    // CalcolaCampi only notes a bad hour; it is raised here, once Open has returned. The dataset
    // is closed first, so no half-calculated agenda remains on show.
    if (!FErroreOra.isEmpty()) {
        const QString errore = FErroreOra;
        cdsMovimenti->Close();
        throw EConvertError(errore);
    }
    KPageControl->setCurrentIndex(1);
    ImpostaPlanner();
    Planner->Posizioni = 7;
    RiempiPlanner();
}

// Called by the dataset for each row it calculates, so it must neither move the cursor nor let a
// bad hour escape. A row without a start date gets no times, but still gets its text and colour.
void TFwlra0018d::CalcolaCampi()
{
    TDataSet *ds = cdsMovimenti;
    const TField *dataInizio = ds->FieldByName(QStringLiteral("DataInizio"));
    TRigaAgenda r;
    if (!dataInizio->IsNull()) {
        // For a start date of 5 May with OraIni 9.3 and OraFin 11, the row runs from 09:30 to
        // 11:00 on 5 May.
        const QDate giorno = QDateDaData(dataInizio->AsDateTime());
        try {
            // Both on the start day: an activity over several days shows on its first.
            r.Inizio = DataDaQDateTime(TXNuvoTMSFNCPlanner::CalcoloDataTime(
                ds->FieldByName(QStringLiteral("OraIni"))->AsFloat(), giorno));
            r.Fine = DataDaQDateTime(TXNuvoTMSFNCPlanner::CalcoloDataTime(
                ds->FieldByName(QStringLiteral("OraFin"))->AsFloat(), giorno));
            ds->FieldByName(QStringLiteral("_StartTime"))->SetAsDateTime(r.Inizio);
            ds->FieldByName(QStringLiteral("_EndTime"))->SetAsDateTime(r.Fine);
        } catch (const EXError &e) {
            // Only the first error is kept, for btEseguiClick to raise; later rows do not
            // overwrite it. Other exception types are not caught here.
            if (FErroreOra.isEmpty())
                FErroreOra = e.Message();
        }
    }
    const TField *ragione = ds->FieldByName(QStringLiteral("RagioneSociale"));
    // A null name is taken to mean that the account was not found; an empty but non-null name
    // counts as found.
    r.AnagraficaTrovata = !ragione->IsNull();
    r.RagioneSociale = ragione->AsString();
    r.DsOperatore2 = Testo(ds, "DsOperatore2");
    r.DsTipoAttivita = Testo(ds, "DsTipoAttivita");
    r.Descrizione = Testo(ds, "Descrizione");
    r.Note = Testo(ds, "Note");
    // Fills the account's lines for this row. Without the module they stay empty and the text is
    // made from the other fields.
    if (TDMIXCOM *m = DMIXCOM())
        m->CompilaAnagrafica(Testo(ds, "IdContoTp"), Testo(ds, "IdConto"),
                             ds->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(), r.RigheAnagrafica);
    ds->FieldByName(QStringLiteral("_DatiAnagrafica"))->SetAsString(DatiAnagrafica(r));
    const TField *assegnatario = ds->FieldByName(QStringLiteral("IdOperatore2"));
    // An activity with no assignee gets the default colour; otherwise the colour depends on number
    // and type, so a user and a resource with the same number are told apart.
    ds->FieldByName(QStringLiteral("_ColoreAgenda"))
        ->SetAsInteger(assegnatario->IsNull()
                           ? ColoreAgendaPredefinito
                           : FColori->Colore({assegnatario->AsInteger(),
                                              ds->FieldByName(QStringLiteral("FlTipo2"))->AsInteger()}));
}

void TFwlra0018d::ImpostaPlanner()
{
    const TXCOM_Parametri &p = XCOM_Parametri();
    Planner->Posizioni = 7;
    Planner->FormatoIntestazione = QStringLiteral("dd/MM/yyyy");
    // Half-hour units: the factor 2 on the active hours below depends on this value and must
    // change with it.
    Planner->ImpostaMinutiUnita(30);
    Planner->DimensioneUnita = 25;
    // The parameters are in hours, the planner counts units: a day from 8 to 18 becomes units 16
    // to 36.
    Planner->UnitaAttivaInizio = p.ActiveStart * 2;
    Planner->UnitaAttivaFine = p.ActiveEnd * 2;
    const QColor fondo(237, 243, 248);
    Planner->Riempimento = fondo;
    Planner->BordoTimeline = fondo;
    Planner->BordoPosizioni = fondo;
    Planner->BordoGruppi = fondo;
    const QColor grigio(115, 115, 115);
    QFont timeline = Planner->font();
    timeline.setBold(true);
    timeline.setPointSize(14);
    Planner->FontTimeline = timeline;
    QFont sotto = Planner->font();
    sotto.setPointSize(8);
    Planner->FontSottoUnita = sotto;
    QFont posizioni = Planner->font();
    posizioni.setPointSize(12);
    Planner->FontPosizioni = posizioni;
    Planner->FontGruppi = posizioni;
    QPalette pal = Planner->palette();
    pal.setColor(QPalette::WindowText, grigio);
    Planner->setPalette(pal);
    Planner->MargineSinistro = 10;
    Planner->MargineInferiore = 10;
    Planner->ColoreAreeSpostamento = ColoreDaWindows(11119017);
    // Stops changes made in the planner itself, since the items are copies and nothing here writes
    // them back to the database.
    Planner->SolaLettura = true;
}

// Replaces the planner's items with the rows of cdsMovimenti. Both the planner's updates and the
// dataset's controls are suspended during the loop, and each is resumed on the error path too
// before the exception goes on.
void TFwlra0018d::RiempiPlanner()
{
    Planner->BeginUpdate();
    try {
        Planner->ClearItems();
        cdsMovimenti->DisableControls();
        try {
            cdsMovimenti->First();
            while (!cdsMovimenti->Eof()) {
                TPlannerItem item;
                item.Inizio = QDateTimeDaData(cdsMovimenti->FieldByName(QStringLiteral("_StartTime"))->AsDateTime());
                item.Fine = QDateTimeDaData(cdsMovimenti->FieldByName(QStringLiteral("_EndTime"))->AsDateTime());
                item.Titolo = Testo(cdsMovimenti, "DsOperatore2");
                item.Testo = Testo(cdsMovimenti, "_DatiAnagrafica");
                item.Risorsa = -1;
                item.Colore = ColoreDaWindows(ColoreAgendaPredefinito);
                // The assignee's colour goes on the title only; the body keeps the default colour,
                // so the text reads the same for everyone.
                item.ColoreTitolo =
                    ColoreDaWindows(cdsMovimenti->FieldByName(QStringLiteral("_ColoreAgenda"))->AsInteger());
                item.ColoreFont = Qt::black;
                item.Grassetto = true;
                // The row's key as text is the item's only link to its activity: selection and
                // double click both start from it.
                item.ChiaveDB = Testo(cdsMovimenti, "_KeyMov");
                item.Hint = item.Testo;
                item.ColoreFontTitolo = item.ColoreFont;
                // The active colours equal the normal ones, so selecting an item does not change
                // its look.
                item.ColoreAttivo = item.ColoreTitolo;
                item.ColoreFontTitoloAttivo = item.ColoreFontTitolo;
                item.ColoreFontAttivo = item.ColoreFont;
                // Without a start date there is no place for the row in the planner: the item just
                // filled is dropped, but the row still shows in the list.
                if (!cdsMovimenti->FieldByName(QStringLiteral("DataInizio"))->IsNull())
                    Planner->AddItem(std::move(item));
                cdsMovimenti->Next();
            }
            // Back to the first row, so the detail boxes and the list do not stay on the last one
            // read.
            cdsMovimenti->First();
        } catch (...) {
            // Without this the bound controls would stay frozen after an error, as DisableControls
            // needs a matching EnableControls.
            cdsMovimenti->EnableControls();
            throw;
        }
        cdsMovimenti->EnableControls();
    } catch (...) {
        Planner->EndUpdate();
        Planner->ImpostaInizio(QDateTime::currentDateTime());
        throw;
    }
    Planner->EndUpdate();
    // The week shown starts today, whatever the range chosen.
    Planner->ImpostaInizio(QDateTime::currentDateTime());
    Planner->viewport()->update();
}

// Moves cdsMovimenti to the activity of the chosen item. An index out of range, a closed dataset
// or a key that is not a whole number is ignored without a message.
void TFwlra0018d::PlannerItemSelected(int item)
{
    if (item < 0 || item >= Planner->ItemCount() || !cdsMovimenti->Active())
        return;
    bool ok = false;
    const qint64 chiave = Planner->Item(item).ChiaveDB.toLongLong(&ok);
    if (!ok)
        return;
    cdsMovimenti->Locate(QStringLiteral("KMovimenti"), chiave, {});
}

// Opens the activity through the program's menu procedure, with the key after the semicolon: key
// 125 gives "WLRA0013F;125". Nothing happens when the item has no key or no procedure is set.
void TFwlra0018d::PlannerItemDblClick(int item)
{
    if (item < 0 || item >= Planner->ItemCount())
        return;
    const QString chiave = Planner->Item(item).ChiaveDB;
    if (!chiave.isEmpty() && ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;") + chiave);
}

// Only moves the planner's view, with no new query: a day outside the range last searched shows no
// activities even if some exist.
void TFwlra0018d::MonthCalendarClick(const QDate &giorno)
{
    Planner->ImpostaInizio(QDateTime(giorno, QTime::currentTime()));
    Planner->viewport()->update();
}

// The dialog works on cdsUteRis itself, so ticks made there are what Spuntati() reads at the next
// search. The result of exec() is not used, and the dialog is deleted on leaving.
void TFwlra0018d::btUtentiRisorseClick()
{
    if (!cdsUteRis->Active())
        ApriUtentiRisorse();
    std::unique_ptr<TFwlra0037d> d(CreaDialogo<TFwlra0037d>(this));
    d->InitForm(cdsUteRis);
    d->exec();
}

// Clears the ticks in place, without reading the list again, and edits only the rows that have
// one. A closed list has nothing to clear. The cursor ends on the first row.
void TFwlra0018d::btAzzeraSelezioniClick()
{
    if (!cdsUteRis->Active())
        return;
    cdsUteRis->DisableControls();
    cdsUteRis->First();
    while (!cdsUteRis->Eof()) {
        if (cdsUteRis->FieldByName(QStringLiteral("Selez"))->AsInteger() != 0) {
            cdsUteRis->Edit();
            cdsUteRis->FieldByName(QStringLiteral("Selez"))->SetAsInteger(0);
            cdsUteRis->Post();
        }
        cdsUteRis->Next();
    }
    cdsUteRis->First();
    cdsUteRis->EnableControls();
}

// The flag remembers what the buttons did last and decides what the next press does; FormCreate
// sets it to false, so the first press maximizes.
void TFwlra0018d::btIngrandisciClick()
{
    QWidget *w = Finestra();
    if (!FlMassimizzata) {
        w->showMaximized();
        FlMassimizzata = true;
    } else {
        w->showNormal();
        FlMassimizzata = false;
    }
}

void TFwlra0018d::closeEvent(QCloseEvent *e)
{
    // Only the parameters page closes the form; elsewhere a close goes back to it, unless the
    // program is ending: a confirmed exit is never undone by a page.
    const IFinestraPrincipale *principale = FinestraPrincipale();
    // From the planner or the list the first close only shows the parameters, and a second one
    // closes the form. When IsClosed is set the close goes straight through from any page.
    if (!IsClosed && KPageControl->currentIndex() != 0 && !(principale && principale->UscitaInCorso())) {
        KPageControl->setCurrentIndex(0);
        e->ignore();
        return;
    }
    TFDBChildParsPage::closeEvent(e);
}
