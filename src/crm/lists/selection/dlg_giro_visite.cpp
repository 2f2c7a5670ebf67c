/*
 * Turns a list of selected accounts into visit proposals and hands the user's choice of them to
 * the routine that writes the activities. InitForm fills FConti, btRicercaClick makes FProposte
 * and the grid from it, Alterna changes the ticks, and btOkClick checks the parameters and starts
 * the run. The entries sit in the record of xcom0063d, which the controls edit through
 * dsXcom0063d; the note is read from its memo and the users from the ticks in cdsUteRis. Row i of
 * the grid shows entry i of FProposte, so the two must change together.
 */
#include "crm/lists/selection/dlg_giro_visite.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/lists/selection/esecuzione_selezione.h"
#include "crm/lists/selection/selezione_anagrafiche_form.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

namespace
{
// The company database of DMIBase comes first, and the CRM module's own is the fallback. The
// result can be null: the constructor then leaves cdsUteRis without a connection, and the
// installed job returns false.
TXDatabase *DatabaseGiro()
{
    if (DMIBase && DMIBase->DatabaseAzienda())
        return DMIBase->DatabaseAzienda();
    return DMIXCOM() ? DMIXCOM()->Database() : nullptr;
}

// Zero or less counts as no date and gives an empty cell, the same convention by which Parametri
// turns a null date into 0.
QString Giorno(TDateTime d) { return d > 0 ? QDateDaData(d).toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Reads one column of an activity type. A null database or a blank code returns an invalid
// QVariant without a query, and the validators in FormCreate take an invalid result as an unknown
// code.
QVariant TipoAttivita(TXDatabase *db, const QString &codice, const char *colonna)
{
    if (!db || codice.trimmed().isEmpty())
        return {};
    // The column goes into the SQL as it is, so it must be a fixed name from the code. The type
    // code is appended after arg() has run, so a "%1" inside it is not taken for a place marker.
    return db->ValoreSQL(QStringLiteral("SELECT %1 FROM xcom_TipoAttivita WHERE IdTipoAttivita = ")
                             .arg(QLatin1String(colonna)) +
                         QuotedStrN(codice));
}
} // namespace

Tfwlra0063d::Tfwlra0063d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0063d"));
    setWindowTitle(QStringLiteral("Gestione Giro Visite"));
    resize(760, 480);
    TXDatabase *db = DatabaseGiro();
    xcom0063d = new TXMemTable(this);
    xcom0063d->setObjectName(QStringLiteral("xcom0063d"));
    xcom0063d->SetTableName(QStringLiteral("xcom0063d"));
    xcom0063d->SetDatabase(db);
    dsXcom0063d = new TXDataSource(this);
    dsXcom0063d->SetDataSet(xcom0063d);
    cdsUteRis = new TXClientDataSet(this);
    cdsUteRis->setObjectName(QStringLiteral("cdsUteRis"));
    cdsUteRis->UsaDizionario = false;
    if (db)
        cdsUteRis->SetDBConnection(db);
    // Selez comes out of the query as 0 for each user, so a fresh open starts without ticks;
    // Parametri looks for 1. FlTipo is constant too, so in effect the order is by DsOperatore.
    cdsUteRis->SetCommandText(QStringLiteral("SELECT idOperatore, DsOperatore, 0 as FlTipo, 'O' as _DsGru, 0 as Selez "
                                             "from xcom_Utenti ORDER BY FlTipo, DsOperatore"));

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(4, 4, 752, 430);
    auto *nominativi = new QWidget;
    nominativi->setObjectName(QStringLiteral("tsNominativi"));
    auto *attivita = new QWidget;
    attivita->setObjectName(QStringLiteral("tsAttivita"));
    pcPagine->addTab(nominativi, QStringLiteral("Nominativi"));
    pcPagine->addTab(attivita, QStringLiteral("Attività"));

    CasellaCRM(nominativi, dsXcom0063d, "IdTipoAttivitaBase", QStringLiteral("Tipo attività:"), 8, 8, 100);
    btRicerca = new QPushButton(QStringLiteral("&Ricerca"), nominativi);
    btRicerca->setObjectName(QStringLiteral("btRicerca"));
    btRicerca->setGeometry(260, 7, 90, 25);
    grMovimenti = new QTreeWidget(nominativi);
    grMovimenti->setObjectName(QStringLiteral("grMovimenti"));
    grMovimenti->setRootIsDecorated(false);
    grMovimenti->setHeaderLabels({QStringLiteral("TC"), QStringLiteral("Conto"), QStringLiteral("Ragione Sociale"),
                                  QStringLiteral("Data Ult.Mov."), QStringLiteral("Ultima Attivita"), QStringLiteral("GG"),
                                  QStringLiteral("Pros. Movim")});
    grMovimenti->setGeometry(8, 40, 730, 350);
    // The widths match the header labels by position; a new column needs a label, a width, a
    // higher loop limit and a text in MostraProposte.
    const int larghezze[] = {30, 80, 250, 90, 90, 40, 120};
    for (int c = 0; c < 7; ++c)
        grMovimenti->header()->resizeSection(c, larghezze[c]);

    CasellaCRM(attivita, dsXcom0063d, "Data", QStringLiteral("Data Attività:"), 8, 8, 90);
    CasellaCRM(attivita, dsXcom0063d, "IdTipoAttivita", QStringLiteral("Causale attività:"), 8, 36, 100);
    auto *ds = CasellaCRM(attivita, dsXcom0063d, "Descrizione", QString(), 250, 36, 300, 0);
    // Read only because the text is filled by the OnChange of IdTipoAttivita, set in FormCreate.
    ds->kSetReadOnly(true);
    auto *stato = SceltaCRM(attivita, "cbFlStato", QStringLiteral("Stato Attività:"), 8, 64, 140);
    TListaValoriCombo valori;
    // If the list of states can't be read, valori stays empty and the dialog still opens, with no
    // states to choose from.
    try {
        valori = ParsaListaValori(XGetListaValori(xcom0063d, QStringLiteral("FlStato")));
    } catch (const std::exception &) {
    }
    stato->SetItems(valori.Items);
    stato->SetValues(valori.Values);
    stato->SetDataSource(dsXcom0063d);
    stato->SetDataField(QStringLiteral("FlStato"));
    CasellaCRM(attivita, dsXcom0063d, "DataFine", QStringLiteral("Fino A Data Mov."), 8, 92, 90);
    auto *riporta = new TKDBCheckBox(attivita);
    riporta->setObjectName(QStringLiteral("cbFlDescrizione"));
    riporta->setText(QStringLiteral("Riporta Descrizione"));
    riporta->SetDataSource(dsXcom0063d);
    riporta->SetDataField(QStringLiteral("FlDescrizione"));
    // The box stores "1" or "0", which Parametri reads back as an integer.
    riporta->SetValueChecked(QStringLiteral("1"));
    riporta->SetValueUnchecked(QStringLiteral("0"));
    riporta->setGeometry(250, 92, 200, 22);
    auto *lNote = new TKLabel(QStringLiteral("Note Attivita:"), attivita);
    lNote->move(8, 124);
    // The memo is given no data source, so the note lives in the widget alone until Parametri
    // takes its plain text.
    mmNote = new TKDBMemo(attivita);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setGeometry(8, 144, 600, 180);
    btUtenti = new QPushButton(QStringLiteral("Utenti/Risorse"), attivita);
    btUtenti->setObjectName(QStringLiteral("btUtenti"));
    btUtenti->setGeometry(8, 334, 120, 25);

    btOk->setGeometry(590, 444, 77, 25);
    btAnnulla->setGeometry(671, 444, 77, 25);
    // Connections the base class made from this button to the dialog are dropped first, or they
    // would run beside btOkClick. That method refuses by throwing, and an exception must not
    // travel through Qt's event loop, hence ProteggiEvento.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
    disconnect(btAnnulla, &QPushButton::clicked, this, nullptr);
    // In QDialog reject() goes through done(), so even a confirmed cancel is refused during a run.
    connect(btAnnulla, &QPushButton::clicked, this, [this] {
        if (ChiediConferma(QStringLiteral("Annullo elaborazione ?"), true))
            reject();
    });
    connect(btRicerca, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btRicercaClick(); }); });
    connect(btUtenti, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btUtentiClick(); }); });
    connect(grMovimenti, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { Alterna(grMovimenti->indexOfTopLevelItem(item)); });
}

Tfwlra0063d::~Tfwlra0063d() = default;

// Opens the record before hanging rules on its fields. The rules capture the database pointer read
// here, so a database set on xcom0063d later would not reach them.
void Tfwlra0063d::FormCreate()
{
    TfdlgBase::FormCreate();
    if (!xcom0063d->Active())
        xcom0063d->Open();
    TXDatabase *db = xcom0063d->Database();
    // A blank base type is accepted here. The rule on IdTipoAttivita below has no such test and
    // refuses a blank, since TipoAttivita returns an invalid value for it.
    xcom0063d->FieldByName(QStringLiteral("IdTipoAttivitaBase"))->OnValidate = [db](TField *f) {
        if (!f->AsString().trimmed().isEmpty() && !TipoAttivita(db, f->AsString(), "IdTipoAttivita").isValid())
            throw EXError(QStringLiteral("Codica causale attivita non trovata"));
    };
    xcom0063d->FieldByName(QStringLiteral("IdTipoAttivita"))->OnValidate = [db](TField *f) {
        if (!TipoAttivita(db, f->AsString(), "IdTipoAttivita").isValid())
            throw EXError(QStringLiteral("Codice attività non valido"));
    };
    // A new type overwrites both the description and the state, including a state the user picked
    // before. A code that is not found leaves an empty description and state 0.
    xcom0063d->FieldByName(QStringLiteral("IdTipoAttivita"))->OnChange = [this, db](TField *f) {
        xcom0063d->FieldByName(QStringLiteral("Descrizione"))
            ->SetAsString(TipoAttivita(db, f->AsString(), "DsTipoAttivita").toString());
        xcom0063d->FieldByName(QStringLiteral("FlStato"))
            ->SetAsInteger(TipoAttivita(db, f->AsString(), "FlStato").toInt());
    };
    if (db && !cdsUteRis->Active())
        cdsUteRis->Open();
    pcPagine->setCurrentIndex(0);
}

// The accounts are taken out of the dataset here; the later search reads FConti and no longer
// needs QDati.
void Tfwlra0063d::InitForm(int /*FlTipo*/, TDataSet *QDati) { FConti = ContiGiroVisite(QDati); }

void Tfwlra0063d::InitForm(int /*FlTipo*/, const QList<TContoGiroVisite> &conti) { FConti = conti; }

void Tfwlra0063d::btRicercaClick()
{
    // Brings a value still being edited in a control into the record, so that the base type read
    // below is the one on screen.
    xcom0063d->UpdateRecord();
    TXDatabase *db = xcom0063d->Database();
    if (!db)
        throw EXError(QStringLiteral("Database non disponibile"));
    // The old result is dropped before the search, so a failed one leaves no proposals and
    // FRicercaFatta false, which btOkClick passes to ControlloGiroVisite.
    FProposte.clear();
    FRicercaFatta = false;
    Ui().ProgressoInizio(QStringLiteral("Preparazione nominativi in corso"), int(FConti.size()));
    try {
        FProposte = CercaProposteVisite(*db, FConti,
                                        xcom0063d->FieldByName(QStringLiteral("IdTipoAttivitaBase"))->AsString().trimmed());
    } catch (...) {
        // FProposte is empty at this point, so MostraProposte only clears the grid. Without it the
        // old rows would stay on screen with no entries behind them.
        Ui().ProgressoFine();
        MostraProposte();
        throw;
    }
    Ui().ProgressoFine();
    // Means that a search ended without error, not that it found anything.
    FRicercaFatta = true;
    MostraProposte();
}

void Tfwlra0063d::PitturaRiga(QTreeWidgetItem *item, const TPropostaVisita &p)
{
    // The default QBrush paints nothing, so an unticked row gets back the background of the view.
    const QBrush sfondo = p.FlSelez == 1 ? QBrush(Qt::yellow) : QBrush();
    for (int c = 0; c < grMovimenti->columnCount(); ++c) {
        item->setBackground(c, sfondo);
        item->setForeground(c, QBrush(Qt::black));
    }
}

void Tfwlra0063d::MostraProposte()
{
    grMovimenti->clear();
    for (const TPropostaVisita &p : FProposte) {
        // Giving the grid as parent appends the item, which keeps the rows in the order of
        // FProposte. The texts follow the header labels: DataInizio goes under "Data Ult.Mov." and
        // DataMovim under "Pros. Movim".
        auto *item = new QTreeWidgetItem(grMovimenti, {p.IdContoTp, p.IdConto, p.RagioneSociale, Giorno(p.DataInizio),
                                                       p.IdTipoAttivita, QString::number(p.Giorni),
                                                       Giorno(p.DataMovim)});
        PitturaRiga(item, p);
    }
}

// Flips one tick and repaints only that row. The range test also covers the -1 that
// indexOfTopLevelItem returns for an item it does not find.
void Tfwlra0063d::Alterna(int riga)
{
    if (riga < 0 || riga >= FProposte.size())
        return;
    FProposte[riga].FlSelez = FProposte[riga].FlSelez == 1 ? 0 : 1;
    PitturaRiga(grMovimenti->topLevelItem(riga), FProposte[riga]);
}

void Tfwlra0063d::btUtentiClick()
{
    // An open dataset is left as it is, so ticks from an earlier visit to the users' dialog are
    // still there.
    if (!cdsUteRis->Active())
        cdsUteRis->Open();
    std::unique_ptr<TFwlra0037d> d(CreaDialogo<TFwlra0037d>(this));
    d->InitForm(cdsUteRis);
    // The result of exec() is not looked at: whatever Selez holds afterwards is what Parametri
    // collects.
    d->exec();
}

// Gathers the whole input of a run into one value, so the checks and the writing work on the same
// data. Callers run UpdateRecord first.
TParametriGiroVisite Tfwlra0063d::Parametri()
{
    TParametriGiroVisite p;
    const auto data = [this](const char *c) {
        TField *f = xcom0063d->FieldByName(QLatin1String(c));
        return f->IsNull() ? TDateTime(0) : f->AsDateTime();
    };
    p.Data = data("Data");
    p.DataFine = data("DataFine");
    p.IdTipoAttivita = xcom0063d->FieldByName(QStringLiteral("IdTipoAttivita"))->AsString().trimmed();
    p.Descrizione = xcom0063d->FieldByName(QStringLiteral("Descrizione"))->AsString();
    p.FlStato = xcom0063d->FieldByName(QStringLiteral("FlStato"))->AsInteger();
    p.IdTipoEsito = xcom0063d->FieldByName(QStringLiteral("IdTipoEsito"))->AsString();
    p.FlDescrizione = xcom0063d->FieldByName(QStringLiteral("FlDescrizione"))->AsInteger();
    p.Note = mmNote->toPlainText();
    p.IdOperatore = UtenteCorrente().Codice;
    // The current user's work date wins when it is set; otherwise the CRM's work date is used.
    p.DataLavoro = UtenteCorrente().Data > 0 ? UtenteCorrente().Data : DataLavoroCRM();
    // With the dataset closed, as when there is no database, the list of users stays empty. The
    // walk leaves the cursor at the end.
    if (cdsUteRis->Active())
        for (cdsUteRis->First(); !cdsUteRis->Eof(); cdsUteRis->Next())
            if (cdsUteRis->FieldByName(QStringLiteral("Selez"))->AsInteger() == 1)
                p.Utenti << cdsUteRis->FieldByName(QStringLiteral("idOperatore"))->AsInteger();
    return p;
}

// Exceptions thrown before the run starts leave the dialog open with its entries, so the user can
// correct them and try again.
void Tfwlra0063d::btOkClick()
{
    xcom0063d->UpdateRecord();
    const TParametriGiroVisite p = Parametri();
    const QString errore = ControlloGiroVisite(p, FRicercaFatta);
    if (!errore.isEmpty())
        throw EXError(errore);
    if (!ChiediConferma(QStringLiteral("Conferma elaborazione definitiva ? "), true))
        return;
    TXDatabase *db = xcom0063d->Database();
    TDMIXCOM *modulo = DMIXCOM();
    if (!db || !modulo)
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    // Raised only after the last early exit; set any sooner, a refused start would leave a dialog
    // that done() won't close.
    FInEsecuzione = true;
    Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso. Attendere..."), int(FProposte.size()));
    // The error text is kept and not shown at once, so that the flag, the progress display and the
    // ticks are reset first on both outcomes.
    QString fallimento;
    try {
        // The window keeps answering between rows; done() refuses to close meanwhile.
        ScriviGiroVisite(*db, *modulo, FProposte, p, [](int passo) {
            Ui().ProgressoAvanza(passo);
            QCoreApplication::processEvents();
        });
    } catch (const EXError &e) {
        fallimento = e.Message();
    } catch (const std::exception &e) {
        fallimento = QString::fromUtf8(e.what());
    }
    // Must be lowered before accept() or reject(), since both end in done(), which refuses while
    // it is set.
    FInEsecuzione = false;
    Ui().ProgressoFine();
    // The ticks of the users are for one run only.
    cdsUteRis->Close();
    cdsUteRis->Open();
    if (!fallimento.isEmpty()) {
        reject();
        MostraErrore(fallimento);
        return;
    }
    accept();
}

// QDialog sends accept(), reject(), the Esc key and the window's close button through here, so one
// test covers them. The second half asks the database itself, so a transaction begun elsewhere on
// the same connection also blocks closing.
void Tfwlra0063d::done(int r)
{
    // Closing is refused while the run's transaction is open.
    TXDatabase *db = xcom0063d->Database();
    if (FInEsecuzione || (db && db->InTransaction())) {
        MostraInformazione(QStringLiteral("Elaborazione in corso. Attendere..."));
        return;
    }
    TfdlgBase::done(r);
}

// The installed job returns false when there is no database or no account, and true once the
// dialog was shown, even if the user cancelled it.
void InstallaGiroVisite()
{
    LavoriSelezione().GiroVisite = [](QWidget *owner, TTipoSelezione tipo, const QString &where) {
        TXDatabase *db = DatabaseGiro();
        if (!db)
            return false;
        TXQuery q;
        q.UsaDizionario = false;
        q.SetDatabase(db);
        q.SetSQL(ConCondizione(SQLListaInvio(tipo), where));
        q.Open();
        if (q.Eof()) {
            MostraInformazione(QStringLiteral("Nessun nominativo trovato !"));
            return false;
        }
        // Declared after the query, the dialog is destroyed before it. The unique_ptr deletes it
        // on return instead of leaving it to the owner widget.
        std::unique_ptr<Tfwlra0063d> d(CreaDialogo<Tfwlra0063d>(owner));
        d->InitForm(0, &q);
        d->exec();
        return true;
    };
}
