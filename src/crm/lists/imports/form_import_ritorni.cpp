/*
 * Reads a file of mailing returns into a preview list, lets the user choose rows, then hands the
 * list and the activity parameters to the import engine. InitForm has to run first: it creates the
 * engine, loads the model and sets the expected file name. btEseguiClick then fills cdsLista
 * through Importa and reveals the activity page, where btElaboraClick gathers the parameters from
 * tPars and mNote and runs the engine. The rules attached to the tPars fields check the codes as
 * they are entered and fill in dependent values. Reimposta brings the form back to its idle state,
 * which closeEvent recognises by an empty list and an enabled import button.
 */
#include "crm/lists/imports/form_import_ritorni.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/lists/imports/import_conti.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives null when there is no base module, so the form can still be built alone; InitForm is where
// a missing database becomes an error.
TXDatabase *DittaRitorni() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }
TField *Campo(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }

// Used by the field rules, which can't judge a code without its table, so a missing module or
// table raises an error instead of returning null. The table comes back open, but its cursor is
// shared by every caller asking for the same name: read what you need before another rule can
// locate a different record.
TXlkTable *Lookup(const char *nome)
{
    TDMIXCOM *m = DMIXCOM();
    if (!m)
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    m->CollegaDataset();
    TXlkTable *l = m->Lookup(QLatin1String(nome));
    if (!l)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    if (!l->Active())
        l->Open();
    return l;
}

// The captions and the stored values are taken from the same parsed list, so the two stay aligned
// by position.
void Combo(TKComboBox *c, TXMemTable *t, TXDataSource *ds, const char *campo)
{
    const TListaValoriCombo l = ParsaListaValori(XGetListaValori(t, QLatin1String(campo)));
    c->SetItems(l.Items);
    c->SetValues(l.Values);
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
}

const QString FiltroCsv = QStringLiteral("File di testo (*.csv);;File di testo (*.txt);;Tutti i file (*.*)");

} // namespace

TFWlra0203d::TFWlra0203d(QWidget *owner) : TFDBChildPars(owner)
{
    setWindowTitle(QStringLiteral("Importazione Ritorni Invii"));
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0203d"));
    if (TXDatabase *db = DittaRitorni())
        tPars->SetDatabase(db);
    DSMain->SetDataSet(tPars);

    cdsLista = new TXCustomClientDataSet(this);
    cdsLista->setObjectName(QStringLiteral("cdsLista"));
    dsLista = new TXDataSource(this);
    dsLista->setObjectName(QStringLiteral("dsLista"));
    // Together with the grid losing dgEditing below, this keeps typing out of the preview. The
    // mark in FlSelez changes only through InvertiSelezione and SelezionaTutto, which enter edit
    // mode themselves.
    dsLista->AutoEdit = false;
    dsLista->SetDataSet(cdsLista);
    cdsUteRis = new TXClientDataSet(this);
    cdsUteRis->setObjectName(QStringLiteral("cdsUteRis"));
    cdsUteRis->UsaDizionario = false;
    cdsUteRis->SetDBConnection(DittaRitorni());
    // FlTipo, _DsGru and Selez are constants in the SELECT, not stored columns. Every user
    // therefore arrives with Selez at 0, and since FlTipo is 0 on all rows the order is in effect
    // by DsOperatore.
    cdsUteRis->SetCommandText(QStringLiteral("SELECT idOperatore, DsOperatore, 0 as FlTipo, 'O' as _DsGru, 0 as Selez "
                                             "from xcom_Utenti ORDER BY FlTipo, DsOperatore"));

    pnTesta = new QWidget(this);
    pnTesta->setObjectName(QStringLiteral("pnTesta"));
    pnTesta->setGeometry(4, 4, 812, 64);
    eIdModello = CasellaCRM(pnTesta, DSMain, "IdModello", QStringLiteral("Modello importazione:"), 4, 6, 50, 150);
    eIdModello->setReadOnly(true);
    eIdModello->setFocusPolicy(Qt::NoFocus);
    eDsModello = DescrizioneCRM(pnTesta, "eDsModello", 210, 6, 380);
    eNomeFile = CasellaCRM(pnTesta, DSMain, "NomeFile", QStringLiteral("Path file:"), 4, 34, 540, 150);
    btFile = new QPushButton(QStringLiteral("..."), pnTesta);
    btFile->setObjectName(QStringLiteral("btFile"));
    btFile->setGeometry(700, 33, 26, 24);

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(4, 72, 812, 430);
    tsDati = new QWidget;
    tsDati->setObjectName(QStringLiteral("tsDati"));
    tsSegnalazioni = new QWidget;
    tsSegnalazioni->setObjectName(QStringLiteral("tsSegnalazioni"));
    tsAttivita = new QWidget;
    tsAttivita->setObjectName(QStringLiteral("tsAttivita"));
    pcPagine->addTab(tsDati, QStringLiteral("Dati Importati"));
    pcPagine->addTab(tsSegnalazioni, QStringLiteral("Segnalazioni"));
    pcPagine->addTab(tsAttivita, QStringLiteral("Attività"));
    XPageControl = pcPagine;

    grTeste = new TKDBGriglia(tsDati);
    grTeste->setObjectName(QStringLiteral("grTeste"));
    grTeste->SetDataSource(dsLista);
    grTeste->SetOptions((grTeste->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect | dgAlwaysShowSelection);
    grTeste->setGeometry(4, 4, 800, 392);
    const struct {
        const char *campo, *titolo;
        int larghezza;
    } colonne[] = {{"FlSelez", "Sel.", 34},       {"IdContoTp", "TC", 30},        {"IdConto", "Codice", 74},
                   {"IdDestinazione", "DD", 30}, {"RagioneSociale", "Ragione Sociale", 190},
                   {"Contatto", "Cont.", 40},    {"Data", "Data ", 80},          {"email", "Indirizzo Email", 300}};
    for (const auto &c : colonne) {
        TColonnaGriglia &col = grTeste->Columns().Add(QLatin1String(c.campo));
        col.Title = QString::fromUtf8(c.titolo);
        col.Width = c.larghezza;
    }
    // The colours must be set on the canvas before XDefaultDrawColumnCell paints the cell.
    // Selected rows turn light blue with black text and error rows red with white text; a row with
    // another mark keeps the grid's own colours. The mark is read from the dataset's current
    // record, so the test for an open, non-empty list comes first.
    grTeste->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                       TGridDrawState s) {
        if (cdsLista->Active() && !cdsLista->IsEmpty()) {
            const int segno = Campo(cdsLista, "FlSelez")->AsInteger();
            if (segno == SegnoSelezionato) {
                g->Canvas().Brush = QColor(166, 202, 240);
                g->Canvas().Font = Qt::black;
            } else if (segno == SegnoErrore) {
                g->Canvas().Brush = QColor(255, 0, 0);
                g->Canvas().Font = Qt::white;
            }
        }
        g->XDefaultDrawColumnCell(r, c, col, s);
    };
    grTeste->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { InvertiSelezione(); }); };
    mnuGriglia = new QMenu(this);
    mSelTutto = mnuGriglia->addAction(QStringLiteral("&Seleziona tutto"));
    mSelTutto->setObjectName(QStringLiteral("mSelTutto"));
    mDeselTutto = mnuGriglia->addAction(QStringLiteral("&Deseleziona tutto"));
    mDeselTutto->setObjectName(QStringLiteral("mDeselTutto"));
    connect(mSelTutto, &QAction::triggered, this, [this] { ProteggiEvento([this] { SelezionaTutto(true); }); });
    connect(mDeselTutto, &QAction::triggered, this, [this] { ProteggiEvento([this] { SelezionaTutto(false); }); });
    grTeste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grTeste, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mnuGriglia->popup(grTeste->viewport()->mapToGlobal(p)); });

    Errori = new QPlainTextEdit(tsSegnalazioni);
    Errori->setObjectName(QStringLiteral("Errori"));
    Errori->setReadOnly(true);
    auto *layout = new QVBoxLayout(tsSegnalazioni);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Errori);

    // Has to come before the boxes below, which bind to the _Ds fields by name, and before
    // FormCreate opens tPars, since the fields are added to a closed table.
    AggiungiDescrizioni();
    // The captions take one column wide enough for the longest, "Attività Successiva:"; every
    // description starts at one line right of the codes.
    const int colonna = 130, descrizioni = 236;
    cbFlOperazione =
        SceltaCRM(tsAttivita, "cbFlOperazione", QStringLiteral("Tipo Operazione:"), 8, 10, 200, colonna);
    eIdTipoAttivita =
        CasellaCRM(tsAttivita, DSMain, "IdTipoAttivita", QStringLiteral("Causale attività:"), 8, 38, 90, colonna);
    eDescrizione = CasellaCRM(tsAttivita, DSMain, "Descrizione", QString(), descrizioni, 38, 340, 0);
    eIdTipologiaAtt = CasellaCRM(tsAttivita, DSMain, "IdTipologiaAtt", QStringLiteral("Tipologia Attività:"), 8, 66,
                                 50, colonna);
    eDsTipologia = CasellaCRM(tsAttivita, DSMain, "_DsTipologia", QString(), descrizioni, 66, 250, 0);
    eData = CasellaCRM(tsAttivita, DSMain, "Data", QStringLiteral("Data Attività:"), 8, 94, 90, colonna);
    cbFlStato = SceltaCRM(tsAttivita, "cbFlStato", QStringLiteral("Stato Attività:"), descrizioni, 94, 140);
    eIdTipoEsito =
        CasellaCRM(tsAttivita, DSMain, "IdTipoEsito", QStringLiteral("Codice Esito:"), 8, 122, 90, colonna);
    eDsEsito = CasellaCRM(tsAttivita, DSMain, "_DsEsito", QString(), descrizioni, 122, 340, 0);
    eIdTipoAttivitaSucc = CasellaCRM(tsAttivita, DSMain, "IdTipoAttivitaSucc", QStringLiteral("Attività Successiva:"),
                                     8, 150, 90, colonna);
    eDsAttSucc = CasellaCRM(tsAttivita, DSMain, "_DsAttSucc", QString(), descrizioni, 150, 340, 0);
    eIdTipologiaAttSucc = CasellaCRM(tsAttivita, DSMain, "IdTipologiaAttSucc", QStringLiteral("Tipologia Attività:"),
                                     8, 178, 50, colonna);
    eDsTipologiaSucc = CasellaCRM(tsAttivita, DSMain, "_DsTipologiaSucc", QString(), descrizioni, 178, 250, 0);
    eIdObiettivo =
        CasellaCRM(tsAttivita, DSMain, "IdObiettivo", QStringLiteral("Codice Obiettivo:"), 8, 206, 90, colonna);
    eDsObiettivo = CasellaCRM(tsAttivita, DSMain, "_DsObiettivo", QString(), descrizioni, 206, 340, 0);
    // These boxes show lookup results that follow from a code typed elsewhere, so they refuse
    // input and are skipped by the Tab key.
    for (TKDBEdit *d : {eDsTipologia, eDsEsito, eDsAttSucc, eDsTipologiaSucc, eDsObiettivo}) {
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
    }
    // The searches of the two activity types keep to the typology chosen beside them.
    const auto filtroTipologia = [this](const char *tipologia) {
        return [this, tipologia](QObject *, QString &where) {
            const int t = Campo(tPars, tipologia)->AsInteger();
            where = t != 0 ? QStringLiteral("IdTipologiaAtt = ") + QString::number(t) + QLatin1Char(' ') : QString();
        };
    };
    eIdTipoAttivita->OnRicerca = filtroTipologia("IdTipologiaAtt");
    eIdTipoAttivitaSucc->OnRicerca = filtroTipologia("IdTipologiaAttSucc");
    auto *etichetta = new QLabel(QStringLiteral("Note Attivita:"), tsAttivita);
    etichetta->move(8, 240);
    // Not bound to tPars: the text lives only in this box until Parametri reads it.
    mNote = new QPlainTextEdit(tsAttivita);
    mNote->setObjectName(QStringLiteral("mNote"));
    mNote->setGeometry(8 + colonna, 238, 602, 112);
    advBtRisorse = new QPushButton(QStringLiteral("Utenti/Risorse"), tsAttivita);
    advBtRisorse->setObjectName(QStringLiteral("advBtRisorse"));
    advBtRisorse->setGeometry(600, 8, 140, 26);
    btElabora = new QPushButton(QStringLiteral("&Esegui"), tsAttivita);
    btElabora->setObjectName(QStringLiteral("btElabora"));
    btElabora->setGeometry(600, 360, 140, 28);

    btEsegui->setText(QStringLiteral("&Importa"));
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    connect(btElabora, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btElaboraClick(); }); });
    connect(advBtRisorse, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { advBtRisorseClick(); }); });
    connect(btFile, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] {
            const QString scelto = Ui().ChiediFileApertura(QStringLiteral("Apri"), FiltroCsv,
                                                           Campo(tPars, "NomeFile")->AsString());
            if (scelto.isEmpty())
                return;
            if (tPars->State() != dsEdit)
                        Campo(tPars, "NomeFile")->SetAsString(scelto);
                });
    });
    // The two buttons are placed from this corner mark. With x at 799, Importa starts at 799 - 170
    // - 16 = 613 and Chiudi at 799 - 85 - 8 = 706, both at y 532, so moving the mark moves the
    // pair.
    spDimW->move(820 - 25 + 4, 540);
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 8);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 8);
    ActiveControl = eNomeFile;
}

// Adds to tPars the lookup fields that turn each code into its description. Each row of the table
// below names the new field, the lookup table, the key in tPars, the matching key in the lookup
// and the column to show.
void TFWlra0203d::AggiungiDescrizioni()
{
    // Without the CRM module (a form built alone) the boxes stay empty.
    TDMIXCOM *m = DMIXCOM();
    // Unlike Lookup above, this one returns null when the module is absent, because a missing
    // description is no reason to stop the form from being built.
    const auto lookup = [m](const char *nome) -> TDataSet * {
        if (!m)
            return nullptr;
        TXlkTable *l = m->Lookup(QLatin1String(nome));
        if (l && !l->Active())
            l->Open();
        return l;
    };
    const struct {
        const char *Nome, *Lookup, *Chiave, *ChiaveLookup, *Risultato;
    } descrizioni[] = {
        {"_DsEsito", "lkEsiti", "IdTipoEsito", "IdTipoEsito", "DsEsito"},
        {"_DsAttSucc", "lkTipoAttivitaSucc", "IdTipoAttivitaSucc", "IdTipoAttivita", "DsTipoAttivita"},
        {"_DsObiettivo", "lkObiettivi", "IdObiettivo", "IdObiettivo", "DsObiettivo"},
        {"_DsTipologia", "lkTipologiaAtt", "IdTipologiaAtt", "IdTipologiaAtt", "DsTipologiaAtt"},
        {"_DsTipologiaSucc", "lkTipologiaAtt", "IdTipologiaAttSucc", "IdTipologiaAtt", "DsTipologiaAtt"},
    };
    for (const auto &d : descrizioni) {
        TField *f = CreaCampoPerTipo(ftWideString, tPars);
        f->SetFieldName(QLatin1String(d.Nome));
        f->SetSize(60);
        f->SetFieldKind(fkLookup);
        f->LookupDataSet = lookup(d.Lookup);
        f->KeyFields = QLatin1String(d.Chiave);
        f->LookupKeyFields = QLatin1String(d.ChiaveLookup);
        f->LookupResultField = QLatin1String(d.Risultato);
        f->SetDataSet(tPars);
    }
}

TFWlra0203d::~TFWlra0203d()
{
    // Cuts both data sources loose while the datasets still exist. The child objects are destroyed
    // after this body, and a source still attached could notify controls in the middle of that.
    DSMain->SetDataSet(nullptr);
    dsLista->SetDataSet(nullptr);
}

// The order matters: tPars is opened first, then the combos are filled, and only then are the
// rules attached, so opening the table can't set them off.
void TFWlra0203d::FormCreate()
{
    TFDBChildPars::FormCreate();
    tPars->Open();
    Combo(cbFlOperazione, tPars, DSMain, "FlOperazione");
    Combo(cbFlStato, tPars, DSMain, "FlStato");
    CollegaRegole();
    cdsUteRis->Open();
    // Builds the preview's structure and closes it straight away. A closed list is the idle state
    // that closeEvent and the selection methods test for.
    TImportRitorni::CreaAnteprima(cdsLista);
    cdsLista->Close();
}

// Attaches the checks to the fields of tPars. A rule refuses a value by throwing, and it may
// assign other fields, whose own rules then run inside it. Empty codes and zero numbers are
// accepted as "not given", except for IdTipoAttivita, which must be a known code, and NomeFile,
// which must name an existing file.
void TFWlra0203d::CollegaRegole()
{
    TDataSet *t = tPars;
    Campo(t, "NomeFile")->OnValidate = [this](TField *f) {
        // ControlloIO is raised by InitForm while it writes the configured path itself, so that
        // the check and its message are kept for names given by the user.
        if (!ControlloIO)
            ValidaNomeFile(f->AsString().trimmed());
    };
    Campo(t, "IdTipoAttivita")->OnValidate = [this](TField *f) {
        const QString codice = f->AsString().trimmed();
        TXlkTable *tipi = Lookup("lkTipoAttivita");
        if (codice.isEmpty() || !tipi->Locate(QStringLiteral("IdTipoAttivita"), codice, {}))
            throw EXError(QStringLiteral("Codice attività non valido"));
        // A typology of 0 means none was chosen, and any activity passes. With typology 2 chosen,
        // an activity of typology 5 is refused before any dependent field has been touched.
        const int tipologia = Campo(tPars, "IdTipologiaAtt")->AsInteger();
        if (tipologia != 0 && Campo(tipi, "IdTipologiaAtt")->AsInteger() != tipologia)
            throw EXError(QStringLiteral("Tipologia su attività incongruente con tipologia attività impostata"));
        Campo(tPars, "Descrizione")->SetAsString(Campo(tipi, "DsTipoAttivita")->AsString());
        Campo(tPars, "FlStato")->SetAsInteger(Campo(tipi, "FlStato")->AsInteger());
        // Keep this assignment last. It triggers the rule of IdTipoAttivitaSucc, which locates the
        // next activity in the same lkTipoAttivita table and so moves the cursor tipi was reading
        // from. That rule can also throw, for instance when the next activity doesn't match the
        // typology set for it.
        Campo(tPars, "IdTipoAttivitaSucc")->SetAsString(Campo(tipi, "IdTipoAttivitaSucc")->AsString());
    };
    Campo(t, "IdTipoAttivitaSucc")->OnValidate = [this](TField *f) {
        const QString codice = f->AsString().trimmed();
        if (codice.isEmpty())
            return;
        TXlkTable *tipi = Lookup("lkTipoAttivita");
        if (!tipi->Locate(QStringLiteral("IdTipoAttivita"), codice, {}))
            throw EXError(QStringLiteral("Codice attività non valido"));
        const int tipologia = Campo(tPars, "IdTipologiaAttSucc")->AsInteger();
        if (tipologia != 0 && Campo(tipi, "IdTipologiaAtt")->AsInteger() != tipologia)
            throw EXError(QStringLiteral("Tipologia su attività incongruente con tipologia attività impostata"));
    };
    Campo(t, "IdTipoEsito")->OnValidate = [this](TField *f) {
        const QString codice = f->AsString().trimmed();
        if (codice.isEmpty())
            return;
        TXlkTable *esiti = Lookup("lkEsiti");
        if (!esiti->Locate(QStringLiteral("IdTipoEsito"), codice, {}))
            throw EXError(QStringLiteral("Codice esito attività non valido"));
        // The outcome's state replaces the one taken from the activity type, so whichever of the
        // two codes was entered last decides FlStato.
        Campo(tPars, "FlStato")->SetAsInteger(Campo(esiti, "FlStato")->AsInteger());
        const QString succ = Campo(esiti, "IdTipoAttivita")->AsString().trimmed();
        // The next activity is replaced only when the outcome names one; otherwise the one
        // proposed by the activity type stays. The new code goes through its own rule.
        if (!succ.isEmpty())
            Campo(tPars, "IdTipoAttivitaSucc")->SetAsString(succ);
    };
    Campo(t, "IdObiettivo")->OnValidate = [](TField *f) {
        if (f->AsInteger() == 0)
            return;
        if (!Lookup("lkObiettivi")->Locate(QStringLiteral("IdObiettivo"), f->AsInteger(), {}))
            throw EXError(QStringLiteral("Codice obiettivo non valido"));
    };
    // Checks only that the typology exists. Its agreement with an activity code is tested by the
    // rules of the two activity fields, when the code is entered.
    for (const char *nome : {"IdTipologiaAtt", "IdTipologiaAttSucc"})
        Campo(t, nome)->OnValidate = [](TField *f) {
            if (f->AsInteger() == 0)
                return;
            if (!Lookup("lkTipologiaAtt")->Locate(QStringLiteral("IdTipologiaAtt"), f->AsInteger(), {}))
                throw EXError(QStringLiteral("Tipologia attivita non valido"));
        };
}

// Each entry goes both to the box on screen and to FLog, from which TestoLog builds its text; the
// two must be cleared together, as btEseguiClick and Reimposta do.
void TFWlra0203d::Log(const QString &riga)
{
    FLog << riga;
    Errori->appendPlainText(riga);
}

QString TFWlra0203d::TestoLog() const { return FLog.join(QLatin1Char('\n')); }

// Prepares the form for one import type and must succeed before the user can import, because
// Importa and btElaboraClick both use FImport without testing it. Returns false when the model
// can't be loaded. A missing data file is not a failure: the user gets a warning and an empty file
// name to fill in.
bool TFWlra0203d::InitForm(int Tipo)
{
    TXDatabase *db = DittaRitorni();
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile"));
    FImport = std::make_unique<TImportRitorni>(db, DMIXCOM());
    TXQuery modelli;
    modelli.SetDatabase(db);
    modelli.UsaDizionario = false;
    // Several models may share the type; the query stays on its first row, so the one with the
    // lowest IdModello is used. With no model at all, id and the description are empty and the
    // loader below decides the result.
    modelli.SetSQL(QStringLiteral("SELECT IdModello, DsModello, Struttura FROM xcom_ImModelli WHERE FlTipoImport = ") +
                   QString::number(Tipo) + QStringLiteral(" ORDER BY IdModello"));
    modelli.Open();
    const QString id = modelli.IsEmpty() ? QString() : Campo(&modelli, "IdModello")->AsString();
    eDsModello->setText(modelli.IsEmpty() ? QString() : Campo(&modelli, "DsModello")->AsString());
    ControlloIO = true;
    Campo(tPars, "IdModello")->SetAsString(id);
    Campo(tPars, "Data")->SetAsDateTime(DataLavoroCRM());
    ControlloIO = false;
    if (!CaricaModelloImport(Tipo, &modelli, id, CartellaCustomCRM(), ConfigCampiLista, ConfigGeneraleLista))
        return false;
    ControlloIO = true;
    if (!ConfigGeneraleLista.PathFileSEQ.isEmpty() && QFileInfo(ConfigGeneraleLista.PathFileSEQ).isFile()) {
        Campo(tPars, "NomeFile")->SetAsString(ConfigGeneraleLista.PathFileSEQ);
    } else {
        MostraMessaggio(QStringLiteral("File sequenziale configurato non esistente"), mtWarning, mbOK);
        Campo(tPars, "NomeFile")->Clear();
    }
    ControlloIO = false;
    Reimposta();
    return true;
}

// Called by the NomeFile rule and again by btEseguiClick. A missing file is refused by throwing,
// while a file other than the model's only draws a message. The comparison is on the exact text,
// so the same file written with a different path counts as different.
void TFWlra0203d::ValidaNomeFile(const QString &nome)
{
    if (nome.isEmpty() || !QFileInfo(nome).isFile())
        throw EXError(QStringLiteral("File import non esistente"));
    if (nome != ConfigGeneraleLista.PathFileSEQ)
        MostraMessaggio(QStringLiteral("E' stato selezionato un file diverso da quello previsto dal modello.\n"
                                       "Assicurarsi che il contenuto del nuovo file sia coerente con il modello previsto"),
                        mtInformation, mbOK);
}

void TFWlra0203d::btEseguiClick()
{
    // Takes the focus away from the box being typed in before the file name is read below.
    btEsegui->setFocus(Qt::OtherFocusReason);
    InElaborazione = false;
    // The rule on NomeFile ran when the name was entered, and the file may have been moved or
    // deleted since, or the name may be empty after InitForm.
    ValidaNomeFile(Campo(tPars, "NomeFile")->AsString().trimmed());
    if (MostraMessaggio(QStringLiteral("Conferma elaborazione ? "), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // From here closeEvent refuses to close the form. It is set only after the confirmation, so
    // answering No leaves nothing to undo.
    InElaborazione = true;
    btEsegui->setEnabled(false);
    pnTesta->setEnabled(false);
    pcPagine->setEnabled(false);
    Errori->clear();
    FLog.clear();
    const TDatiDitta &d = UtenteCorrente().DatiDitta;
    Log(QStringLiteral("Importazione Lista - Ditta: ") + d.Id + QStringLiteral(" - ") + d.Descrizione +
        QStringLiteral(" - Data/Ora Elaborazione: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Now()));
    // Qt keeps override cursors on a stack, so this call needs exactly one restoreOverrideCursor.
    // Don't add an early return before the end of the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!Importa()) {
            Log(QStringLiteral("Errore in importazione "));
        } else {
            Log(QStringLiteral("Importati ") + QString::number(cdsLista->RecordCount()) + QStringLiteral(" dati"));
            if (FLettura.RigheConAvvisi > 0)
                Log(RiepilogoAvvisiImport(FLettura.RigheConAvvisi));
        }
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
    }
    if (cdsLista->Active())
        cdsLista->First();
    // The preview's fields are new: the number formats and protections reach them again.
    ImpostaFormatiControlli(this, GetFormati(), vLivelloProt);
    InElaborazione = false;
    pcPagine->setEnabled(true);
    // A file refused before its first line leaves nothing to process: the form is ready for another.
    if (FLettura.FileRifiutato) {
        btEsegui->setEnabled(true);
        pnTesta->setEnabled(true);
    } else {
        pcPagine->setTabVisible(pcPagine->indexOf(tsAttivita), true);
    }
    pcPagine->setCurrentWidget(tsSegnalazioni);
    QApplication::restoreOverrideCursor();
}

// Reads the file into a freshly built preview and returns whether the reading succeeded. Standard
// exceptions are turned into log entries and a false result, so the caller can always finish its
// own clean-up. The log receives the reader's lines first, then the reason for a refusal, then the
// general error line.
bool TFWlra0203d::Importa()
{
    bool esito = false;
    // Cleared before each reading, so a refusal or a count of warnings from an earlier file can't
    // affect how btEseguiClick ends this one.
    FLettura = TEsitoLetturaImport();
    try {
        TImportRitorni::CreaAnteprima(cdsLista);
        QStringList righe;
        esito = ImportaFileImport(TipoImportRitorniInvii, cdsLista, righe, ConfigGeneraleLista,
                                  Campo(tPars, "NomeFile")->AsString().trimmed(), ConfigCampiLista,
                                  FImport->Passi(DataLavoroCRM()), FormatSettingsIT(), &FLettura);
        for (const QString &r : righe)
            Log(r);
        if (FLettura.FileRifiutato)
            Log(FLettura.MotivoRifiuto);
        if (!esito)
            Log(QStringLiteral("Si sono verificati errori in fase di importazione lista"));
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
        esito = false;
    }
    return esito;
}

// Returns to the state before a reading: list closed, log empty, header and import button enabled,
// activity page hidden. The values in tPars and the notes are left alone, so they are still there
// for the next file.
void TFWlra0203d::Reimposta()
{
    cdsLista->Close();
    Errori->clear();
    FLog.clear();
    btEsegui->setEnabled(true);
    pnTesta->setEnabled(true);
    pcPagine->setTabVisible(pcPagine->indexOf(tsAttivita), false);
    pcPagine->setCurrentWidget(tsDati);
}

void TFWlra0203d::InvertiSelezione()
{
    if (!cdsLista->Active() || cdsLista->IsEmpty())
        return;
    TField *f = Campo(cdsLista, "FlSelez");
    const int segno = f->AsInteger();
    // Rows marked as errors can't be switched on by hand.
    if (segno == SegnoErrore)
        return;
    cdsLista->Edit();
    f->SetAsInteger(segno == SegnoNonSelezionato ? SegnoSelezionato : SegnoNonSelezionato);
    cdsLista->Post();
}

void TFWlra0203d::SelezionaTutto(bool Seleziona)
{
    if (!cdsLista->Active())
        return;
    // Drops a change still pending on the current row, so the loop starts from posted data.
    if (cdsLista->State() == dsEdit || cdsLista->State() == dsInsert)
        cdsLista->Cancel();
    // Stops the grid from following the cursor through every row. EnableControls must be reached
    // on every path, which is why errors are caught and shown here rather than passed on.
    cdsLista->DisableControls();
    try {
        TField *f = Campo(cdsLista, "FlSelez");
        // Only rows with the opposite mark are changed, so error rows keep theirs. With three rows
        // marked not selected, selected and error, "select all" edits just the first.
        const int da = Seleziona ? SegnoNonSelezionato : SegnoSelezionato;
        for (cdsLista->First(); !cdsLista->Eof(); cdsLista->Next())
            if (f->AsInteger() == da) {
                cdsLista->Edit();
                f->SetAsInteger(Seleziona ? SegnoSelezionato : SegnoNonSelezionato);
                cdsLista->Post();
            }
        cdsLista->First();
    } catch (const std::exception &e) {
        MostraMessaggio(QString::fromUtf8(e.what()), mtInformation, mbOK);
    }
    cdsLista->EnableControls();
}

// Copies the page's values into a plain structure, so the engine doesn't depend on the form. Codes
// and description are trimmed, which makes one of only spaces count as empty; the notes are taken
// as typed.
TParametriRitorni TFWlra0203d::Parametri() const
{
    TParametriRitorni p;
    p.FlOperazione = Campo(tPars, "FlOperazione")->AsInteger();
    p.IdTipoAttivita = Campo(tPars, "IdTipoAttivita")->AsString().trimmed();
    p.Descrizione = Campo(tPars, "Descrizione")->AsString().trimmed();
    // A date left empty is passed as 0.
    p.Data = Campo(tPars, "Data")->IsNull() ? 0 : Campo(tPars, "Data")->AsDateTime();
    p.IdTipoEsito = Campo(tPars, "IdTipoEsito")->AsString().trimmed();
    p.FlStato = Campo(tPars, "FlStato")->AsInteger();
    p.IdTipoAttivitaSucc = Campo(tPars, "IdTipoAttivitaSucc")->AsString().trimmed();
    p.IdObiettivo = Campo(tPars, "IdObiettivo")->AsInteger();
    p.IdTipologiaAtt = Campo(tPars, "IdTipologiaAtt")->AsInteger();
    p.IdTipologiaAttSucc = Campo(tPars, "IdTipologiaAttSucc")->AsInteger();
    p.Note = mNote->toPlainText();
    return p;
}

// Runs the definitive step on the rows in the preview. The parameters are checked before the
// confirmation, and a refusal is thrown so that the page stays as it was, ready to be corrected.
// Once the engine has run, the form is reset whether it succeeded or not; after a failure the file
// keeps its name and must be imported again.
void TFWlra0203d::btElaboraClick()
{
    const TParametriRitorni p = Parametri();
    const QString rifiuto = TImportRitorni::ControllaParametri(p);
    if (!rifiuto.isEmpty())
        throw EXError(rifiuto);
    if (MostraMessaggio(QStringLiteral("Conferma elaborazione definitiva ? "), mtConfirmation, mbYes | mbNo, 1) !=
        mrYes)
        return;
    setUpdatesEnabled(false);
    pcPagine->setEnabled(false);
    bool riuscito = false;
    int elaborate = 0;
    try {
        Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso. Attendere..."), cdsLista->RecordCount());
        elaborate = FImport->Elabora(cdsLista, p, cdsUteRis, DataLavoroCRM(), UtenteCorrente().Codice,
                                     [](int n) { Ui().ProgressoAvanza(n); });
        riuscito = true;
    } catch (const std::exception &e) {
        Ui().ProgressoFine();
        MostraMessaggio(QString::fromUtf8(e.what()), mtWarning, mbOK);
    }
    if (riuscito) {
        Ui().ProgressoFine();
        // A run that touched nothing leaves the file to be read again.
        if (elaborate > 0)
            RinominaFileImport(Campo(tPars, "NomeFile")->AsString().trimmed());
    }
    // Reopening runs the SELECT again, so the users come back with Selez at 0 and the choices made
    // for this run don't carry over to the next.
    cdsUteRis->Close();
    cdsUteRis->Open();
    pcPagine->setEnabled(true);
    setUpdatesEnabled(true);
    Reimposta();
}

// The dialog receives cdsUteRis itself, the same dataset that btElaboraClick later gives to the
// engine. It is opened only when closed, because reopening it would discard choices already made.
void TFWlra0203d::advBtRisorseClick()
{
    if (!cdsUteRis->Active())
        cdsUteRis->Open();
    std::unique_ptr<TFwlra0037d> d(CreaDialogo<TFwlra0037d>(this));
    d->InitForm(cdsUteRis);
    d->exec();
}

void TFWlra0203d::EseguiDaTasto(QObject *, int, Qt::KeyboardModifiers, bool &Continua)
{
    // No save command: F10 does nothing here.
    Continua = true;
}

// A close request is refused during a reading or while the database has a transaction open.
void TFWlra0203d::closeEvent(QCloseEvent *e)
{
    if (!IsClosed) {
        TXDatabase *db = DittaRitorni();
        if (InElaborazione || (db && db->InTransaction())) {
            MostraMessaggio(QStringLiteral("Elaborazione in corso. Attendere..."), mtInformation, mbOK);
            e->ignore();
            return;
        }
        // Closes directly only when the list is closed or empty and the import button is enabled.
        // Otherwise the request is turned into an offer to cancel: after a reading of 12 rows, the
        // first attempt asks and, on Yes, resets the form, and a second attempt closes it. A
        // reading that gave no rows also asks, since the button is still disabled.
        if (!((!cdsLista->Active() || cdsLista->IsEmpty()) && btEsegui->isEnabled())) {
            e->ignore();
            if (MostraMessaggio(QStringLiteral("Annullo operazione ?"), mtConfirmation, mbYes | mbNo, 1) == mrYes)
                Reimposta();
            return;
        }
    }
    TFDBChildPars::closeEvent(e);
}

void RegistraImportazioneRitorni() { RegistraClasseScelta<TFWlra0203d>(); }
