/*
 * Shows the CRM data of one account on tabbed pages bound to a single row. The host calls
 * GestioneDati, which passes the operation to the TGestioneDatiCFP object; its DopoOperazione
 * callback then updates the last-dates strip, the detail buttons and, through Aggiorna, the lists.
 * The account key lives in that object and the loading methods read it from there, so they follow
 * the latest operation. Aggiorna loads the bulkier pages when they are the ones on view, and the
 * contacts and details at every refresh. Pages filled by other modules are sub-frames found by
 * class name, and can be absent.
 */
#include "crm/activities/views/frame_dati_cfp.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/dati_ass_cfp.h"
#include "crm/activities/views/dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Asked again at each use instead of being kept, because the module can be missing; callers have
// to accept null.
TXDatabase *Ditta() { return DMIXCOM() ? DMIXCOM()->Database() : nullptr; }

// The label starts 4 pixels lower than the given y, which centres its text on the edit placed at
// the same y.
QLabel *Etichetta(QWidget *p, const QString &testo, int x, int y, int w = 150)
{
    auto *l = new QLabel(testo, p);
    l->setGeometry(x, y + 4, w, 18);
    return l;
}

// The data source is a child of the grid and goes with it, while the dataset stays with its owner.
// The dataset can be null, as it is when the CRM module was not there to supply one.
TKDBGriglia *Griglia(QWidget *p, const QString &nome, TDataSet *dati)
{
    auto *g = new TKDBGriglia(p);
    g->setObjectName(nome);
    auto *ds = new TDataSource(g);
    ds->SetDataSet(dati);
    g->SetDataSource(ds);
    return g;
}

// Whether the open query's current row is already the account (and destination when asked).
bool StessoConto(TXClientDataSet *q, const QString &tipo, const QString &conto, const QString &prefisso,
                 const int *destinazione)
{
    // An empty result holds no row that names its account, so it counts as different and the
    // caller queries again.
    if (!q || !q->Active() || q->IsEmpty())
        return false;
    // The prefixed column names are tried first and the plain ones afterwards, each column on its
    // own. With an empty prefix both attempts look for the same name.
    TField *t = q->FindField(prefisso + QStringLiteral("IdContoTp"));
    TField *c = q->FindField(prefisso + QStringLiteral("IdConto"));
    if (!t)
        t = q->FindField(QStringLiteral("IdContoTp"));
    if (!c)
        c = q->FindField(QStringLiteral("IdConto"));
    if (!t || !c || t->AsString() != tipo || c->AsString() != conto)
        return false;
    if (destinazione) {
        // A query without the destination column cannot prove a match, so it is reported as
        // different and gets reloaded.
        TField *d = q->FindField(QStringLiteral("IdDestinazione"));
        return d && d->AsInteger() == *destinazione;
    }
    return true;
}

// The descriptions shown beside the codes of the row.
struct TDescrizione {
    // Nome is the object name of the label, Campo the field of the row; Tabella, Chiave and
    // Descrizione build the lookup statement, and Numerico chooses how the code is written in it.
    const char *Nome;
    const char *Campo;
    const char *Tabella;
    const char *Chiave;
    const char *Descrizione;
    bool Numerico;
};
// With xcomIdStato at 3 the first entry gives SELECT DsStato FROM xcom_StatoAnagr WHERE IdStato =
// 3. The five xcomIdCodifica fields share one table. The names go into the statement as they
// stand, so they must remain constants of the program.
const TDescrizione kDescrizioni[] = {
    {"_DsStato", "xcomIdStato", "xcom_StatoAnagr", "IdStato", "DsStato", true},
    {"_DsTipologia", "xcomIdTipologia", "xcom_TipoAnagrafica", "IdTipologia", "DsTipologia", false},
    {"_DsValutazione", "xcomIdValutazione", "xcom_TipoValutazione", "IdValutazione", "DsValutazione", false},
    {"_DsFonte", "xcomIdFonte", "xcom_FontiAcq", "IdFonte", "DsFonte", false},
    {"_DsPriorita", "xcomIdPriorita", "xcom_TipoPriorita", "IdPriorita", "DsPriorita", false},
    {"_DsPeriodicita", "xcomIdPeriodicita", "xcom_TipoPeriodicita", "IdPeriodicita", "DsPeriodicita", false},
    {"_DsFattAnnuo", "xcomFattAnnuo", "xcom_FattAnnuo", "IdFattAnnuo", "DsFattAnnuo", true},
    {"_DsNumDip", "xcomNumDip", "xcom_NumDip", "IdNumDip", "DsNumDip", true},
    {"_DsCodifica1", "xcomIdCodifica1", "xcom_TabCodifiche", "IdCodifica", "DsCodifica", false},
    {"_DsCodifica2", "xcomIdCodifica2", "xcom_TabCodifiche", "IdCodifica", "DsCodifica", false},
    {"_DsCodifica3", "xcomIdCodifica3", "xcom_TabCodifiche", "IdCodifica", "DsCodifica", false},
    {"_DsCodifica4", "xcomIdCodifica4", "xcom_TabCodifiche", "IdCodifica", "DsCodifica", false},
    {"_DsCodifica5", "xcomIdCodifica5", "xcom_TabCodifiche", "IdCodifica", "DsCodifica", false},
    {"_DsOpeIns", "xcomIdOperatore", "xcom_Utenti", "IdOperatore", "DsOperatore", true},
    {"_DsOpeMod", "xcomIdOperatoreMod", "xcom_Utenti", "IdOperatore", "DsOperatore", true},
};

// The description of the row's code; empty for no code or one not found. The code reaches the
// statement only as a literal.
QString LeggiDescrizione(TXDatabase *db, TDataSet *dati, const TDescrizione &d)
{
    TField *f = db && dati->Active() && !dati->IsEmpty() ? dati->FindField(QString::fromLatin1(d.Campo)) : nullptr;
    if (!f || f->IsNull())
        return {};
    QString letterale;
    if (d.Numerico) {
        // Zero means no code for the numeric fields, as blank text does for the others; no query
        // is spent on either.
        if (f->AsInteger() == 0)
            return {};
        letterale = QString::number(f->AsInteger());
    } else {
        if (f->AsString().trimmed().isEmpty())
            return {};
        // Trimming serves the emptiness test alone: the literal carries the code as stored, spaces
        // included.
        letterale = QuotedStrN(f->AsString());
    }
    try {
        // The literal is appended after the substitution, so a code containing "%1" never becomes
        // part of the template.
        return db->ValoreSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ")
                                 .arg(QLatin1String(d.Descrizione), QLatin1String(d.Tabella), QLatin1String(d.Chiave)) +
                             letterale)
            .toString();
    } catch (const std::exception &) {
        // A description is an aid to reading: if its query fails the label stays empty and the row
        // can still be used.
        return {};
    }
}

} // namespace

TFFrameDatiCFP::TFFrameDatiCFP(QWidget *parent) : TXFrame(parent)
{
    setObjectName(QStringLiteral("FFrameDatiCFP"));
    setWindowTitle(QStringLiteral("Gestione Dati Contatti"));
    RegistraProcedureDatiCFPSQLite();
    // The row is a child of the frame, whereas FGestione is a plain object that the destructor has
    // to delete.
    FDati = new TRSDatiCFP(this);
    FDati->SetDBConnection(Ditta());
    FGestione = new TGestioneDatiCFP(FDati);
    // The callback uses widgets that CreaPagine makes further on; this works because it is called
    // after an operation, and operations start once the frame is built.
    FGestione->DopoOperazione = [this] {
        pDateUltimi->setVisible(FGestione->MostraDateUltimi);
        AggiornaPulsanti();
        Aggiorna();
    };
    DSDatiCFP = new TDataSource(this);
    DSDatiCFP->setObjectName(QStringLiteral("DSDatiCFP"));
    // The row changes only through GestioneDati.
    DSDatiCFP->AutoEdit = false;
    DSDatiCFP->SetDataSet(FDati);

    spLeggeAnagrafica = new TXStoredProc(this);
    spLeggeAnagrafica->setObjectName(QStringLiteral("spLeggeAnagrafica"));
    spLeggeAnagrafica->SetStoredProcName(QStringLiteral("spXcomLeggeAnagrafica"));
    spLeggeAnagrafica->Params().CreateParam(ftWideString, QStringLiteral("@IdContoTp"));
    spLeggeAnagrafica->Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
    spLeggeAnagrafica->Params().CreateParam(ftInteger, QStringLiteral("@IdDestinazione"));

    qConcorrenza = new TXQuery(this);
    qConcorrenza->setObjectName(QStringLiteral("qConcorrenza"));
    // The WHERE and ORDER BY lines are there to be replaced one at a time: CaricaDettagli puts in
    // the account's condition, a click on a column title puts in the order, and each leaves the
    // other's clause as it was.
    qConcorrenza->SetSQL(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_DatiConcCFP"),
                                     QStringLiteral("WHERE IdContoTp = ''"), QStringLiteral("ORDER BY KDettaglio")});

    // Comes after the datasets and the data source, because the pages bind their controls to them
    // as they are made.
    CreaPagine();

    // A company archiving in folders has no file store: the attachments button then tells so.
    try {
        FFStoreManager = GestoreAllegatiFileStore();
        FFStoreManager->CheckInitFSEngine();
    } catch (const std::exception &) {
        FFStoreManager = nullptr;
    }
    pDateUltimi->hide();
    AggiornaPulsanti();
    // A null field means that the row as a whole changed, so the descriptions are all read again,
    // up to 15 queries; a change to one field refreshes its own label. The labels are found by the
    // object names given in Descrizione, so the names in the table and on the pages must agree.
    DSDatiCFP->OnDataChange = [this](TDataSource *, TField *campo) {
        for (const TDescrizione &d : kDescrizioni)
            if (!campo || campo->FieldName().compare(QLatin1String(d.Campo), Qt::CaseInsensitive) == 0)
                if (auto *l = findChild<QLabel *>(QString::fromLatin1(d.Nome)))
                    l->setText(LeggiDescrizione(FDati->Database(), FDati, d));
    };
}

TFFrameDatiCFP::~TFFrameDatiCFP()
{
    // The sub-frames go first: their queries may be hooked to this frame's.
    for (TXFrame *f : {FrameStorico, FrameAllegati, FrameContatti, FrameDocumenti})
        delete f;
    // Deleted while FDati, which it points to, still exists: the frame's children are destroyed
    // after this body ends.
    delete FGestione;
}

QString TFFrameDatiCFP::vIdContoTp() const { return FGestione->vIdContoTp; }
QString TFFrameDatiCFP::vIdConto() const { return FGestione->vIdConto; }
int TFFrameDatiCFP::vIdDestinazione() const { return FGestione->vIdDestinazione; }
int TFFrameDatiCFP::vIdDestinazioneCli() const { return FGestione->vIdDestinazioneCli; }

// Returns null both for a class that is not registered and for one that fails while being built,
// the latter after a message. The frame is then built without that part, and the methods that use
// a sub-frame test for null.
TXFrame *TFFrameDatiCFP::CreaSottoFrame(const char *classe, QWidget *pagina)
{
    const QMetaObject *m = ClasseFrameRegistrata(QString::fromLatin1(classe));
    if (!m)
        return nullptr;
    try {
        return TXFrame::CreateFrame(*m, pagina);
    } catch (const std::exception &e) {
        MostraErrore(e);
        return nullptr;
    }
}

void TFFrameDatiCFP::CreaPagine()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pDateUltimi = new QWidget(this);
    pDateUltimi->setObjectName(QStringLiteral("pDateUltimi"));
    pDateUltimi->setFixedHeight(28);
    const char *const date[][2] = {{"_DataUltMov", "Ultima attività:"},
                                   {"_DataUltOff", "Ultima offerta:"},
                                   {"_DataUltTra", "Ultima trattativa:"}};
    // Each label and edit pair takes a step of 230 pixels: the labels start at 4, 234 and 464, the
    // edits at 116, 346 and 576.
    for (int i = 0; i < 3; ++i) {
        Etichetta(pDateUltimi, QString::fromUtf8(date[i][1]), 4 + i * 230, 2, 110);
        TKDBEdit *e = CampoCRM(pDateUltimi, DSDatiCFP, QString::fromLatin1(date[i][0]), 116 + i * 230, 2, 100);
        e->SetReadOnly(true);
    }
    layout->addWidget(pDateUltimi);

    DatiAggPageControl = new TKPageControl(this);
    DatiAggPageControl->setObjectName(QStringLiteral("DatiAggPageControl"));
    layout->addWidget(DatiAggPageControl);
    const auto pagina = [this](const char *nome, const char *titolo) {
        auto *p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        DatiAggPageControl->addTab(p, QString::fromUtf8(titolo));
        return p;
    };
    tsDatiAnagrafici = pagina("tsDatiAnagrafici", "Dati Anagrafici");
    tsDatiAgg1 = pagina("tsDatiAgg1", "Dati Aggiuntivi(1)");
    tsDatiAgg2 = pagina("tsDatiAgg2", "Dati Aggiuntivi (2)");
    tsDatiAgg3 = pagina("tsDatiAgg3", "Dati Aggiuntivi (3)");
    tsAssociazioni = pagina("tsAssociazioni", "Associaz./Informaz.");
    tsConcorrenza = pagina("tsConcorrenza", "Concorrenza");
    tsContatti = pagina("tsContatti", "Contatti");
    tsStorico = pagina("tsStorico", "Storico Attività");
    tsAllegati = pagina("tsAllegati", "Allegati");
    tsDocumenti = pagina("tsDocumenti", "Documenti");

    CreaAnagrafica(tsDatiAnagrafici);
    CreaDatiAgg1(tsDatiAgg1);
    CreaDatiAgg2(tsDatiAgg2);
    CreaDatiAgg3(tsDatiAgg3);
    // Needs the pages above to exist, since it puts controls on three of them: tsAssociazioni,
    // tsConcorrenza and tsDatiAgg3.
    CreaDettagli();

    FrameStorico = CreaSottoFrame("TFFGrigliaMov", tsStorico);
    FrameAllegati = CreaSottoFrame("TFFGrigliaAll", tsAllegati);
    FrameContatti = CreaSottoFrame("TFFGrigliaContatti", tsContatti);
    FrameDocumenti = CreaSottoFrame("TFFrameDocumenti", tsDocumenti);

    const TXCOM_Parametri &par = XCOM_Parametri();
    const int i = DatiAggPageControl->indexOf(tsAssociazioni);
    DatiAggPageControl->setTabVisible(i, par.FlDatiInformazioni);
    DatiAggPageControl->setTabVisible(DatiAggPageControl->indexOf(tsConcorrenza), par.FlDatiConcorrenza);
    // These two pages start hidden and are opened by InitForm2, for the hosts that call it. The
    // documents page depends on whether its sub-frame could be created.
    DatiAggPageControl->setTabVisible(DatiAggPageControl->indexOf(tsDatiAnagrafici), false);
    DatiAggPageControl->setTabVisible(DatiAggPageControl->indexOf(tsContatti), false);
    DatiAggPageControl->setTabVisible(DatiAggPageControl->indexOf(tsDocumenti), FrameDocumenti != nullptr);
    DatiAggPageControl->setCurrentWidget(tsDatiAgg1);
    // Attached last, so that adding, hiding and selecting tabs during construction does not start
    // a refresh. From here on, choosing a tab is what loads its data.
    DatiAggPageControl->OnChange = [this](TKPageControl *) { Aggiorna(); };
}

void TFFrameDatiCFP::CreaAnagrafica(QWidget *p)
{
    mmAnagrafica = new QPlainTextEdit(p);
    mmAnagrafica->setObjectName(QStringLiteral("mmAnagrafica"));
    mmAnagrafica->setReadOnly(true);
    mmAnagrafica->setGeometry(8, 8, 420, 200);
    FTelefoni = new QLabel(p);
    FTelefoni->setObjectName(QStringLiteral("lTelefoni"));
    FTelefoni->setGeometry(440, 8, 320, 170);
    // Leaves the text at the top of the label, which is taller than its lines need.
    FTelefoni->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    FTelefoni->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sbMaps = new QPushButton(QStringLiteral("Mappa"), p);
    sbMaps->setObjectName(QStringLiteral("sbMaps"));
    sbMaps->setGeometry(440, 184, 90, 24);
    connect(sbMaps, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { sbMapsClick(); }); });
}

// Places the label that OnDataChange later fills, under the name the table gives for this field. A
// field without an entry in the table gets no label.
void TFFrameDatiCFP::Descrizione(QWidget *p, const QString &campo, int x, int y)
{
    for (const TDescrizione &d : kDescrizioni)
        if (campo == QLatin1String(d.Campo)) {
            auto *l = new QLabel(p);
            l->setObjectName(QString::fromLatin1(d.Nome));
            l->setGeometry(x, y + 4, 160, 18);
        }
}

void TFFrameDatiCFP::CreaDatiAgg1(QWidget *p)
{
    struct Voce {
        const char *Campo;
        const char *Etichetta;
    };
    const Voce voci[] = {{"xcomIdStato", "Stato Anagrafica:"}, {"xcomIdTipologia", "Tipologia:"},
                         {"xcomIdValutazione", "Valutazione:"},  {"xcomIdFonte", "Fonte acquisizione:"},
                         {"xcomIdPriorita", "Priorità:"},        {"xcomIdPeriodicita", "Periodicità visite:"},
                         {"xcomFattAnnuo", "Classe fatturato:"}, {"xcomNumDip", "Numero dipendenti:"}};
    int y = 8;
    // Code and description sit on one line, 28 pixels below the previous one: the eight lines run
    // from y 8 to y 204.
    for (const Voce &v : voci) {
        Etichetta(p, QString::fromUtf8(v.Etichetta), 8, y);
        CampoCRM(p, DSDatiCFP, QString::fromLatin1(v.Campo), 160, y, 90);
        Descrizione(p, QString::fromLatin1(v.Campo), 254, y);
        y += 28;
    }
    const TXCOM_Parametri &par = XCOM_Parametri();
    const QString etichette[5] = {par.Etiche1, par.Etiche2, par.Etiche3, par.Etiche4, par.Etiche5};
    // The second column starts past the first one's descriptions.
    for (int i = 0; i < 5; ++i) {
        auto *l = Etichetta(p, etichette[i], 420, 8 + i * 28);
        l->setObjectName(QStringLiteral("lCodifica%1").arg(i + 1));
        const QString campo = QStringLiteral("xcomIdCodifica%1").arg(i + 1);
        eCodifica[i] = CampoCRM(p, DSDatiCFP, campo, 570, 8 + i * 28, 90);
        // The five fields draw on the same table, so the search is narrowed by a condition that
        // depends on the field. The name is captured by value because the handler runs long after
        // this loop has ended.
        eCodifica[i]->OnRicerca = [campo](QObject *, QString &where) { where = CondizioneCodifica(campo); };
        Descrizione(p, campo, 664, 8 + i * 28);
    }
}

void TFFrameDatiCFP::CreaDatiAgg2(QWidget *p)
{
    Etichetta(p, QStringLiteral("Dati Massivi disattivati dal"), 240, 4, 200);
    const char *const canali[][2] = {{"Mail", "Mailing:"}, {"Fax", "Fax:"}, {"TeleM", "Telemarketing:"}, {"Sms", "Sms:"}};
    for (int i = 0; i < 4; ++i) {
        const int y = 28 + i * 28;
        Etichetta(p, QString::fromUtf8(canali[i][1]), 8, y, 100);
        // The channel's short name completes both field names: "Mail" gives xcomFlMail for the
        // switch and xcomDataMail for the date beside it. A new entry in the list needs both
        // fields in the row.
        ElencoDizionarioCRM(p, DSDatiCFP, FDati, QStringLiteral("xcomFl") + QLatin1String(canali[i][0]), 100, y, 140);
        CampoCRM(p, DSDatiCFP, QStringLiteral("xcomData") + QLatin1String(canali[i][0]), 240, y, 100);
    }
    const TXCOM_Parametri &par = XCOM_Parametri();
    const QString etichette[5] = {par.EticheFl1, par.EticheFl2, par.EticheFl3, par.EticheFl4, par.EticheFl5};
    for (int i = 0; i < 5; ++i)
        SpuntaCRM(p, DSDatiCFP, QStringLiteral("xcomFlag%1").arg(i + 1), etichette[i], 380, 28 + i * 26, 220);
    SpuntaCRM(p, DSDatiCFP, QStringLiteral("xcomPrivacy"), QStringLiteral("Conformità GDPR"), 8, 150, 220);
    CampoCRM(p, DSDatiCFP, QStringLiteral("xcomDataPrivacy"), 240, 150, 100);
    MemoCRM(p, DSDatiCFP, QStringLiteral("xcomNotePrivacy"), 8, 178, 340, 50);
    SpuntaCRM(p, DSDatiCFP, QStringLiteral("xcomFlBloccata"), QStringLiteral("Anagrafica bloccata CRM"), 380, 164, 220);
}

void TFFrameDatiCFP::CreaDatiAgg3(QWidget *p)
{
    Etichetta(p, QStringLiteral("Considerazioni:"), 8, 4);
    MemoCRM(p, DSDatiCFP, QStringLiteral("xcomNote"), 8, 26, 330, 120);
    struct Voce {
        const char *Campo;
        const char *Etichetta;
        int Larghezza;
    };
    const Voce voci[] = {{"xcomEMail", "E-mail CRM:", 220},        {"xcomSkypId", "Skype:", 160},
                         {"xcomGgChiusura", "Giorni chiusura:", 160}, {"xcomOrari", "Orari visite:", 160},
                         {"xcomImportoBudget", "Budget:", 100},      {"xcomImportoPotenziale", "Potenziale:", 100},
                         {"xcomLuogo", "Luogo appuntamenti:", 220}, {"xcomAnnoCost", "Anno costituzione:", 60},
                         {"xcom_nrpostazioni", "Nr. postazioni:", 60}};
    int y = 4;
    // Nine lines at steps of 26 pixels, from y 4 to y 212, which leaves room for the btVisAllegato
    // button that CreaDettagli puts at y 240 on this page.
    for (const Voce &v : voci) {
        Etichetta(p, QString::fromUtf8(v.Etichetta), 350, y, 130);
        CampoCRM(p, DSDatiCFP, QString::fromLatin1(v.Campo), 480, y, v.Larghezza);
        y += 26;
    }
    // The users and dates of creation and last change are shown but not typed, hence the read-only
    // edits. Their descriptions go underneath, at y 206 and y 230, as there is no room beside
    // them.
    Etichetta(p, QStringLiteral("Inserito da:"), 8, 152, 96);
    CampoCRM(p, DSDatiCFP, QStringLiteral("xcomIdOperatore"), 106, 152, 40)->SetReadOnly(true);
    CampoCRM(p, DSDatiCFP, QStringLiteral("xcomDataCre"), 150, 152, 90)->SetReadOnly(true);
    Descrizione(p, QStringLiteral("xcomIdOperatore"), 106, 206);
    Etichetta(p, QStringLiteral("Modificato da:"), 8, 180, 96);
    CampoCRM(p, DSDatiCFP, QStringLiteral("xcomIdOperatoreMod"), 106, 180, 40)->SetReadOnly(true);
    CampoCRM(p, DSDatiCFP, QStringLiteral("xcomDataMod"), 150, 180, 90)->SetReadOnly(true);
    Descrizione(p, QStringLiteral("xcomIdOperatoreMod"), 106, 230);
}

void TFFrameDatiCFP::CreaDettagli()
{
    const auto pulsante = [this](QWidget *p, const char *nome, const QString &testo, int x, int y) {
        auto *b = new QPushButton(testo, p);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(x, y, 110, 26);
        return b;
    };
    // These two queries belong to the CRM module, not to the frame: the grids show whatever
    // Leggi_DatiCFP last loaded into them. They are bound here once, when the frame is built.
    TXQuery *ass = DMIXCOM() ? DMIXCOM()->qLeggiAss() : nullptr;
    TXQuery *info = DMIXCOM() ? DMIXCOM()->qLeggiInfo() : nullptr;
    grAssociazioni = Griglia(tsAssociazioni, QStringLiteral("grAssociazioni"), ass);
    grAssociazioni->setGeometry(8, 8, 360, 200);
    grInformazioni = Griglia(tsAssociazioni, QStringLiteral("grInformazioni"), info);
    grInformazioni->setGeometry(376, 8, 360, 200);
    btAssociazioni = pulsante(tsAssociazioni, "btAssociazioni", QStringLiteral("&Associazioni"), 8, 214);
    btInformazioni = pulsante(tsAssociazioni, "btInformazioni", QStringLiteral("&Informazioni"), 376, 214);
    grConcorrenza = Griglia(tsConcorrenza, QStringLiteral("grConcorrenza"), qConcorrenza);
    grConcorrenza->setGeometry(8, 8, 728, 200);
    grConcorrenza->OnTitleClick = [this](TKDBGriglia *g, int colonna) {
        ProteggiEvento([&] {
            // A column index outside the grid's range gives an empty name, and the click is then
            // ignored, as it is when the query is closed or lacks the field.
            const QString campo = g->Columns().Count() > colonna && colonna >= 0 ? g->Columns()[colonna].FieldName
                                                                                  : QString();
            if (campo.isEmpty() || !qConcorrenza->Active() || !qConcorrenza->FindField(campo))
                return;
            // The column's name is the field's own, never typed text.
            QStringList sql = qConcorrenza->SQL();
            // The field's name alone gives an ascending order. It stays in the query's text, so it
            // also holds for the next accounts, for which CaricaDettagli replaces only the WHERE
            // clause.
            SostituisciClausolaSQL(sql, QStringLiteral("ORDER BY"), campo);
            qConcorrenza->Close();
            qConcorrenza->SetSQL(sql);
            qConcorrenza->Open();
        });
    };
    btManutenzione = pulsante(tsConcorrenza, "btManutenzione", QStringLiteral("Manutenzione"), 8, 214);
    btVisAllegato = pulsante(tsDatiAgg3, "btVisAllegato", QStringLiteral("Vis. allegato"), 350, 240);
    connect(btAssociazioni, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { ApriAssociazioni(); }); });
    connect(btInformazioni, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { ApriInformazioni(); }); });
    connect(btManutenzione, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { ApriConcorrenza(); }); });
    connect(btVisAllegato, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { VisualizzaAllegato(); }); });
}

void TFFrameDatiCFP::MostraErrore(const std::exception &e) { MostraInformazione(TestoEccezione(e)); }

// The frame can have been built before a company was open, or under another one, so the row is
// moved to the current connection first. This is done only while the dataset is closed, which
// leaves an open row and its pending changes on the connection they came from.
bool TFFrameDatiCFP::GestioneDati(int TipoOpe, const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    if (FDati->DBConnection() != Ditta() && Ditta() && !FDati->Active())
        FDati->SetDBConnection(Ditta());
    return FGestione->GestioneDati(TipoOpe, IdContoTp, IdConto, IdDestinazione);
}

// The rule is kept in FGestione, away from the widgets. btVisAllegato is not part of it and stays
// as it is.
void TFFrameDatiCFP::AggiornaPulsanti()
{
    const bool abilitati = FGestione->PulsantiDettaglioAbilitati();
    for (QPushButton *b : {btAssociazioni, btInformazioni, btManutenzione})
        b->setEnabled(abilitati);
}

// ---------------------------------------------------------------- host binding

void TFFrameDatiCFP::InitForm(QWidget *AForm, const QString &IdContoTp)
{
    _F = AForm;
    if (IdContoTp == QLatin1String("LE"))
        for (QWidget *p : {tsDatiAnagrafici, tsContatti, tsDocumenti})
            DatiAggPageControl->setTabVisible(DatiAggPageControl->indexOf(p), false);
}

// For hosts that want the pages left as they were built.
void TFFrameDatiCFP::InitForm3(QWidget *AForm) { _F = AForm; }

void TFFrameDatiCFP::InitForm2()
{
    DatiAggPageControl->setTabVisible(DatiAggPageControl->indexOf(tsDatiAnagrafici), true);
    DatiAggPageControl->setTabVisible(DatiAggPageControl->indexOf(tsContatti), true);
    DatiAggPageControl->setCurrentWidget(tsDatiAnagrafici);
    // Called explicitly, because selecting a page that is already current counts as no change.
    // Without an account it returns at once.
    Aggiorna();
}

// ---------------------------------------------------------------- refresh

TXClientDataSet *TFFrameDatiCFP::QueryDi(TXFrame *frame, const char *nome)
{
    if (!frame)
        return nullptr;
    // The name alone is not enough, as another kind of object can carry it: the first one that
    // really is a client dataset is taken. The search goes down through nested children as well.
    for (QObject *o : frame->findChildren<QObject *>(QString::fromLatin1(nome)))
        if (auto *q = dynamic_cast<TXClientDataSet *>(o))
            return q;
    return nullptr;
}

void TFFrameDatiCFP::Aggiorna()
{
    // Nothing to load before the first operation has set a key. The refresh is given up when both
    // parts are empty, not when one of them is.
    if (vIdConto().isEmpty() && vIdContoTp().isEmpty())
        return;
    try {
        QWidget *attiva = DatiAggPageControl->currentWidget();
        const bool visibile = attiva && DatiAggPageControl->isTabVisible(DatiAggPageControl->indexOf(attiva));
        if (visibile) {
            // One branch at most runs, for the page on view; the remaining ones wait until their
            // tab is chosen and OnChange comes back here.
            if (attiva == tsStorico)
                CaricaStoricoAttivita();
            else if (attiva == tsAllegati)
                CaricaAllegati();
            else if (attiva == tsDatiAnagrafici)
                CaricaRiepilogo();
            else if (attiva == tsDocumenti)
                CaricaDocumenti();
        }
        // Not tied to the page on view. An error raised by the page's own load goes to the handler
        // below, so these two are then skipped until the next refresh.
        CaricaContatti();
        CaricaDettagli();
    } catch (const std::exception &e) {
        MostraErrore(e);
    }
}

void TFFrameDatiCFP::CaricaStoricoAttivita()
{
    TXClientDataSet *q = QueryDi(FrameStorico, "qRicerca");
    if (!q)
        return;
    const bool dd = XCOM_Parametri().FlAbilitaDD;
    const int dest = vIdDestinazione();
    // The rows already read are kept only when destinations are kept apart, where account and
    // destination together identify them. Otherwise the history covers the account's destinations
    // together, the comparison has nothing firm to rest on, and the query runs each time.
    if (dd && StessoConto(q, vIdContoTp(), vIdConto(), QString(), &dest))
        return;
    TXDatabase *db = q->Database() ? q->Database() : Ditta();
    // The condition is written for the kind of database, since it contains date arithmetic; the
    // SQLite form is used if no connection is known. The years come as a negative number: -2
    // reaches two years back from the working date, and 0 sets no limit.
    const TTipoDataBase tipo = db ? db->TipoDataBase() : tdbSQLite;
    q->Close();
    q->ImpostaSQL(CondizioneStoricoAttivita(vIdContoTp(), vIdConto(), dest, dd, XCOM_Parametri().FlAnniStoric,
                                            UtenteCorrente().Data, tipo),
                  OrdineStoricoAttivita());
    q->Open();
}

// Contacts belong to the account as a whole, so no destination is compared or asked for. The check
// matters because every refresh passes here: without it, each change of tab would query again and
// return the list to its first row.
void TFFrameDatiCFP::CaricaContatti()
{
    TXClientDataSet *q = QueryDi(FrameContatti, "qRicerca");
    if (!q || StessoConto(q, vIdContoTp(), vIdConto(), QString(), nullptr))
        return;
    q->Close();
    q->ImpostaSQL(CondizioneContatti(vIdContoTp(), vIdConto()), QString());
    q->Open();
    q->First();
}

void TFFrameDatiCFP::CaricaAllegati()
{
    if (!FrameAllegati)
        return;
    // Called by name because the frame's class is not known here. The slot must be invokable and
    // take exactly these types, two strings and three integers: a mismatch is not caught by the
    // compiler, and invokeMethod merely returns false, which is not examined.
    QMetaObject::invokeMethod(FrameAllegati, "EseguoQuery", Q_ARG(QString, vIdContoTp()), Q_ARG(QString, vIdConto()),
                              Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(int, vIdDestinazione()));
}

void TFFrameDatiCFP::CaricaDocumenti()
{
    if (!FrameDocumenti)
        return;
    // Passes the destination as the host gave it, where the attachments use the one that selects
    // CRM rows. The two can differ when destinations are not kept apart: the CRM one is then 0.
    QMetaObject::invokeMethod(FrameDocumenti, "InitForm", Q_ARG(QString, vIdContoTp()), Q_ARG(QString, vIdConto()),
                              Q_ARG(int, vIdDestinazioneCli()));
}

// Reads again the three lists behind the detail dialogs, without checking whether the account
// changed, since ApriDettaglio relies on it to show what a dialog has just saved. Errors go to the
// caller.
void TFFrameDatiCFP::CaricaDettagli()
{
    if (TXDatabase *db = Ditta()) {
        qConcorrenza->SetDatabase(db);
        qConcorrenza->Close();
        QStringList sql = qConcorrenza->SQL();
        // Only this clause is replaced, so the order chosen by a click on a title is kept.
        SostituisciClausolaSQL(sql, QStringLiteral("WHERE"),
                               CondizioneDatiCFP(vIdContoTp(), vIdConto(), vIdDestinazione()));
        qConcorrenza->SetSQL(sql);
        qConcorrenza->Open();
    }
    if (DMIXCOM()) {
        // Kinds 1 and 2 fill the module's association and information queries, to which the two
        // grids are bound.
        DMIXCOM()->Leggi_DatiCFP(1, nullptr, vIdContoTp(), vIdConto(), vIdDestinazione());
        DMIXCOM()->Leggi_DatiCFP(2, nullptr, vIdContoTp(), vIdConto(), vIdDestinazione());
    }
}

void TFFrameDatiCFP::CaricaRiepilogo()
{
    // Emptied before reading, so that if the procedure fails sbMapsClick finds no values of the
    // previous account.
    FValoriRiepilogo.clear();
    FRiepilogo.clear();
    TXDatabase *db = Ditta();
    if (db) {
        spLeggeAnagrafica->Close();
        spLeggeAnagrafica->SetDatabase(db);
        spLeggeAnagrafica->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(vIdContoTp());
        spLeggeAnagrafica->ParamByName(QStringLiteral("IdConto"))->SetAsString(vIdConto());
        spLeggeAnagrafica->ParamByName(QStringLiteral("IdDestinazione"))->SetAsInteger(vIdDestinazioneCli());
        spLeggeAnagrafica->Open();
        // The row is copied as text before the procedure is closed, and both the summary and the
        // map button work from that copy.
        FValoriRiepilogo = ValoriRiga(spLeggeAnagrafica);
        spLeggeAnagrafica->Close();
    }
    FRiepilogo = RigheRiepilogoAnagrafica(FValoriRiepilogo);
    mmAnagrafica->setPlainText(FRiepilogo.join(QLatin1Char('\n')));
    // The label reads its text as HTML because of the line breaks, so the values are escaped: a
    // "<" or "&" in an address is shown as typed.
    const auto v = [this](const char *n) { return FValoriRiepilogo.value(QString::fromLatin1(n)).toHtmlEscaped(); };
    FTelefoni->setText(FValoriRiepilogo.isEmpty()
                           ? QString()
                           : QStringLiteral("Telefono: %1<br>Telefono 2: %2<br>Cellulare: %3<br>Fax: %4<br>E-mail: %5"
                                            "<br>E-mail CRM: %6<br>Web: %7<br>Skype: %8")
                                 .arg(v("Telefono1"), v("Telefono2"), v("TelCellulare"), v("TelFax"), v("Email"),
                                      v("xcomEmail"), v("indirizzoweb"), v("xcomSkypId")));
}

void TFFrameDatiCFP::sbMapsClick()
{
    // An empty IdConto means that no summary has been read, so there is no place to show.
    if (FValoriRiepilogo.value(QStringLiteral("IdConto")).isEmpty())
        return;
    // Unlike the label's values these are passed unescaped, because they are search terms and not
    // HTML.
    const auto v = [this](const char *n) { return FValoriRiepilogo.value(QString::fromLatin1(n)); };
    TDMIXCOM::VisualizzaMappa(v("RagioneSociale"), v("Indirizzo"), v("IdCap"), v("Localita"), v("IdProvincia"));
}

// ---------------------------------------------------------------- buttons

void TFFrameDatiCFP::ApriDettaglio(int tipo)
{
    // Kinds 1 and 2 have their own dialogs and any other value opens the third. The dialog works
    // on the key held at this moment, including the destination that selects CRM rows.
    TfDatiAssCFPBase *dlg = nullptr;
    if (tipo == 1)
        dlg = CreaDialogo<TfDatiAssCFP_001>(this);
    else if (tipo == 2)
        dlg = CreaDialogo<TfDatiAssCFP_002>(this);
    else
        dlg = CreaDialogo<TfDatiAssCFP_003>(this);
    try {
        dlg->InitForm(vIdContoTp(), vIdConto(), vIdDestinazione());
        dlg->exec();
    } catch (...) {
        delete dlg;
        throw;
    }
    delete dlg;
    // Done without looking at how the dialog ended, since its result is not read.
    CaricaDettagli();
}

void TFFrameDatiCFP::ApriAssociazioni() { ApriDettaglio(1); }
void TFFrameDatiCFP::ApriInformazioni() { ApriDettaglio(2); }
void TFFrameDatiCFP::ApriConcorrenza() { ApriDettaglio(3); }

void TFFrameDatiCFP::VisualizzaAllegato()
{
    // The attachments window needs the host form, so nothing happens until InitForm or InitForm3
    // has supplied it.
    if (!_F)
        return;
    try {
        // The document key is the account kind and code joined without a separator, and the
        // destination is left out: kind "AB" and code "0012" give "AB0012".
        ApriGestioneAllegati(_F, QStringLiteral("xcom_daticfp"), vIdContoTp() + vIdConto(), Ditta(), QString());
    } catch (const std::exception &e) {
        MostraErrore(e);
        return;
    }
    // Closing the list first makes the reload start from a closed dataset. The reload follows
    // whichever page is on view, and is skipped if the window failed to open.
    if (TXClientDataSet *q = QueryDi(FrameAllegati, "cdsAllegati_FS"))
        q->Close();
    CaricaAllegati();
}
