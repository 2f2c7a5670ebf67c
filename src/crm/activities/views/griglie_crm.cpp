/*
 * Builds four read-only list frames over the company database, wiring a query to a data source and
 * the source to a grid, with note memos under two of them. The helpers at the top make these
 * pieces the same way, so the constructors differ mainly in template, columns and handlers. After
 * that a caller, or the notes frame's own timer, closes the query, replaces its condition and
 * opens it, and the rows pass through calculated fields and cell painting to the screen. In three
 * frames a double click turns the current row into a menu choice for ProcSceltaMenu or a call to
 * the CRM module. The attachments frame holds two such chains, and a mode fixed at construction
 * decides which one is shown and which one its account and movement requests use.
 */
#include "crm/activities/views/griglie_crm.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/db_controlli.h"
#include "ui/controls/scala.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Null while DMIBase does not exist, so callers must test the result before using it.
TXDatabase *DatabaseDitta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

// A read-only query of the company database over a template.
TXClientDataSet *NuovaQuery(QObject *owner, const QString &nome, const QStringList &modello)
{
    auto *q = new TXClientDataSet(owner);
    q->setObjectName(nome);
    q->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    q->SetXSQL(modello);
    // The connection is looked up once, at construction. A query made while there is no company
    // database is still built, but nothing here connects it later, which is why EseguoQuery tests
    // Database() before it dereferences it.
    if (TXDatabase *db = DatabaseDitta())
        q->SetDBConnection(db);
    return q;
}

TXDataSource *NuovaSorgente(QObject *owner, TXClientDataSet *ds)
{
    auto *s = new TXDataSource(owner);
    s->SetDataSet(ds);
    // Without this, typing in a control bound to the source could try to put the dataset into edit
    // mode.
    s->AutoEdit = false;
    return s;
}

// Owned by the frame, not by the query: a query without declared data fields drops the fields it
// owns at every closing.
void CampoCalcolato(QObject *owner, TXClientDataSet *q, const QString &nome, int lunghezza)
{
    auto *f = new TXStringField(owner);
    f->SetFieldName(nome);
    f->SetSize(lunghezza);
    f->SetFieldKind(fkCalculated);
    // Attached last, when name, size and kind are already set. The constructors do this before the
    // query is first opened.
    f->SetDataSet(q);
}

TKDBGriglia *NuovaGriglia(QWidget *parent, const QString &nome, TXDataSource *sorgente)
{
    auto *g = new TKDBGriglia(parent);
    g->setObjectName(nome);
    g->SetDataSource(sorgente);
    // Starts from the grid's own defaults, takes editing and delete confirmation away and adds
    // whole-row selection. The selection stays visible without focus, so the user can still tell
    // which row the memos below belong to.
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                  dgAlwaysShowSelection);
    g->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    g->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    return g;
}

void Colonna(TKDBGriglia *g, const QString &campo, const QString &titolo = QString(), int larghezza = 0)
{
    // Columns appear in the order of these calls, and code that addresses a column by index
    // depends on that order. A width of 0 leaves the column the width it was created with.
    TColonnaGriglia &c = g->Columns().Add(campo);
    c.Title = titolo;
    if (larghezza > 0)
        c.Width = larghezza;
}

// A date column wide enough for a whole date in the grid's font, whatever font the system gives.
void ColonnaData(TKDBGriglia *g, const QString &campo, const QString &titolo, int larghezza)
{
    // The given width is only a minimum. If the sample date measures 68 pixels, the column needs
    // 78, so a requested 70 becomes 78 while a requested 90 stays 90. The font is measured when
    // the column is added, so a font set on the grid afterwards does not widen it.
    const int data = g->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 10;
    Colonna(g, campo, titolo, std::max(larghezza, data));
}

// Hours are kept as hh.mm numbers: 8.3 is half past eight, shown as "8,30".
void OreConDueDecimali(TDataSet *ds)
{
    for (const char *nome : {"OraIni", "OraFin"})
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QString::fromLatin1(nome))))
            f->SetDisplayFormat(QStringLiteral("0.00"));
}

// Clicking the title of a column of the query's own data sorts by it, ascending (then by `poi`).
void OrdinaAlClicTitolo(TKDBGriglia *g, const QString &poi = QString())
{
    // The second sort field is captured by value because the handler outlives this call.
    g->OnTitleClick = [poi](TKDBGriglia *griglia, int colonna) {
        auto *ds = dynamic_cast<TXClientDataSet *>(griglia->DataSet());
        if (!ds || !ds->Active() || colonna < 0 || colonna >= griglia->Columns().Count())
            return;
        TField *f = ds->FindField(griglia->Columns()[colonna].FieldName);
        // Calculated columns such as _dsStato and blob fields are left out, so clicking their
        // titles keeps the present order.
        if (!f || f->FieldKind() != fkData || f->IsBlob())
            return;
        QString indice = f->FieldName();
        // The second field is added only if the query has it and it is not the clicked one. With
        // "Progressivo" as second field, a click on Titolo sorts by "Titolo;Progressivo", and a
        // click on Progressivo sorts by "Progressivo" alone instead of naming it twice.
        if (!poi.isEmpty() && poi.compare(indice, Qt::CaseInsensitive) != 0 && ds->FindField(poi))
            indice += QLatin1Char(';') + poi;
        ds->SetIndexFieldNames(indice);
    };
}

// A read-only memo of the current row under its caption.
TDBMemo *MemoNote(QWidget *parent, QBoxLayout *layout, const QString &nome, const QString &titolo,
                  TXDataSource *sorgente, const QString &campo)
{
    auto *colonna = new QVBoxLayout;
    colonna->setSpacing(2);
    auto *l = new QLabel(titolo, parent);
    auto *m = new TDBMemo(parent);
    m->setObjectName(nome);
    m->SetDataSource(sorgente);
    m->SetDataField(campo);
    m->SetReadOnly(true);
    // The fixed height leaves the remaining room to the grid, which is added to the frame's layout
    // with stretch 1.
    m->setFixedHeight(60);
    l->setBuddy(m);
    colonna->addWidget(l);
    colonna->addWidget(m);
    layout->addLayout(colonna);
    return m;
}

QVBoxLayout *LayoutFrame(QWidget *frame)
{
    auto *l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    return l;
}

// Gives 0 for a missing field, a null value and the DataZero date alike, so callers can pass the
// result of FindField unchecked.
int AnnoDi(const TField *f)
{
    if (!f || f->IsNull() || f->AsDateTime() == DataZero)
        return 0;
    return QDateDaData(f->AsDateTime()).year();
}

// A field the query lacks reads as empty text. FindField is used because a missing column is
// acceptable here.
QString Testo(TDataSet *ds, const QString &campo)
{
    TField *f = ds->FindField(campo);
    return f ? f->AsString() : QString();
}

// Throws instead of handing back null, so the double-click handlers can use the reference
// directly.
TDMIXCOM &ModuloCRM()
{
    TDMIXCOM *m = DMIXCOM();
    if (!m)
        throw EXError(QStringLiteral("Modulo CRM non disponibile"));
    return *m;
}

} // namespace

// Loads the code list at the first non-null value that comes with a database, then answers from
// memory. Codes are matched as text, through the field's AsString, and a code absent from the list
// gives an empty description.
QString TValoriDizionario::Descrizione(TXDatabase *db, const TField *valore)
{
    if (!valore || valore->IsNull())
        return QString();
    // While there is no database the list does not count as read, so a later call that has one can
    // still load it.
    if (!FLetto && db) {
        // Set before the read, not after it: if the dictionary fails, the attempt is not repeated
        // for every row being calculated. The failure therefore lasts as long as this object.
        FLetto = true;
        try {
            const std::shared_ptr<TXTabellaDef> def = db->GetTabellaDef(FTabella, QStringLiteral(".deft"));
            // The list arrives as one text whose entries are separated by character 1, each
            // holding a code, an equals sign and a description.
            for (const QString &voce : GetListaValori(def.get(), FCampo).split(QChar(1), Qt::SkipEmptyParts)) {
                const qsizetype p = voce.indexOf(QLatin1Char('='));
                // Entries with no equals sign, or with nothing before it, are dropped. Only the
                // first sign divides: "2=a=b" gives code "2" and description "a=b".
                if (p > 0)
                    FVoci.insert(voce.left(p), voce.mid(p + 1));
            }
        } catch (const std::exception &) {
            // Without the dictionary the descriptions stay empty; the codes are still listed.
        }
    }
    return FVoci.value(valore->AsString());
}

// ---------------------------------------------------------------- movements

TFFGrigliaMov::TFFGrigliaMov(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("FFGrigliaMov"));
    setWindowTitle(QStringLiteral("griglia movimenti attivita"));
    qRicerca = NuovaQuery(this, QStringLiteral("qRicerca"), SQLGrigliaMovimenti());
    qRicerca->ImpostaSQL(CondizioneMovimentiVuota(), QString());
    // The sizes of these two fields must agree with the left() cuts in the handler below, 50 and
    // 30 characters.
    CampoCalcolato(this, qRicerca, QStringLiteral("_dsStato"), 50);
    CampoCalcolato(this, qRicerca, QStringLiteral("_DsPriorita"), 30);
    // Runs for the rows as the dataset calculates them. The source codes are looked up with
    // FindField, and a missing or null code ends as empty text because Descrizione accepts a null
    // field.
    qRicerca->OnCalcFields = [this](TDataSet *ds) {
        TXDatabase *db = qRicerca->Database();
        ds->FieldByName(QStringLiteral("_dsStato"))
            ->SetAsString(FStati.Descrizione(db, ds->FindField(QStringLiteral("FlStato"))).left(50));
        ds->FieldByName(QStringLiteral("_DsPriorita"))
            ->SetAsString(FPriorita.Descrizione(db, ds->FindField(QStringLiteral("FlPriorita"))).left(30));
    };
    // Tied to the opening rather than done once here, because the query's own fields do not
    // survive a closing and the new ones come without the format.
    qRicerca->AfterOpen = OreConDueDecimali;
    dsRicerca = NuovaSorgente(this, qRicerca);

    auto *layout = LayoutFrame(this);
    KDBGrigliaMovAtt = NuovaGriglia(this, QStringLiteral("KDBGrigliaMovAtt"), dsRicerca);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("_dsStato"), QStringLiteral("Stato"), 80);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("RagioneSociale"), QStringLiteral("Ragione Sociale"), 180);
    ColonnaData(KDBGrigliaMovAtt, QStringLiteral("DataInizio"), QStringLiteral("Data"), 70);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("DsTipoAttivita"), QStringLiteral("Descrizione"), 120);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("Descrizione"), QString(), 180);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("OraIni"), QString(), 45);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("OraFin"), QString(), 45);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("Referente"), QString(), 120);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("Numero"), QStringLiteral("Nr.Att."), 55);
    ColonnaData(KDBGrigliaMovAtt, QStringLiteral("Data"), QStringLiteral("Del"), 70);
    ColonnaData(KDBGrigliaMovAtt, QStringLiteral("DataFine"), QStringLiteral("Data Prev. Fine"), 70);
    ColonnaData(KDBGrigliaMovAtt, QStringLiteral("DataChiusura"), QStringLiteral("Data Chiusura"), 70);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("IdOperatore"), QStringLiteral("O"), 25);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("DsOperatore1"), QStringLiteral("Utente Inserimento"), 110);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("IdOperatore2"), QStringLiteral("O"), 25);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("DsOperatore2"), QStringLiteral("Utente Destinazione"), 110);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("_DsPriorita"), QStringLiteral("Priorita"), 70);
    Colonna(KDBGrigliaMovAtt, QStringLiteral("DsTipologiaAtt"), QStringLiteral("Tipologia Attivita"), 110);
    KDBGrigliaMovAtt->OnDblClick = [this](TKDBGriglia *) { KDBGrigliaMovAttDblClick(); };
    KDBGrigliaMovAtt->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                                TGridDrawState s) { KDBGrigliaMovAttDrawColumnCell(g, r, c, col, s); };
    OrdinaAlClicTitolo(KDBGrigliaMovAtt);
    // Loaded comes after the columns and handlers are set, here as for the other grids. Keep new
    // columns above it.
    KDBGrigliaMovAtt->Loaded();
    layout->addWidget(KDBGrigliaMovAtt, 1);

    auto *note = new QHBoxLayout;
    note->setSpacing(6);
    mmNote = MemoNote(this, note, QStringLiteral("mmNote"), QStringLiteral("Note attivita:"), dsRicerca,
                      QStringLiteral("Note"));
    mmNoteChiusura = MemoNote(this, note, QStringLiteral("mmNoteChiusura"), QStringLiteral("Note Chiusura:"),
                              dsRicerca, QStringLiteral("NoteChiusura"));
    layout->addLayout(note);
}

void TFFGrigliaMov::KDBGrigliaMovAttDblClick()
{
    // FieldByName below needs an open query standing on a row, and a double click can also land on
    // an empty grid.
    if (!qRicerca->Active() || qRicerca->IsEmpty())
        return;
    // _EseguiProc is read at the click, so a host may change it at any time after construction.
    const QString scelta =
        SceltaDoppioClicMovimento(_EseguiProc, qRicerca->FieldByName(QStringLiteral("KMovimenti"))->AsInteger());
    // An empty choice means there is nothing to open, and the menu callback may not have been set
    // by the host.
    if (!scelta.isEmpty() && ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("WLRA"), scelta);
}

void TFFGrigliaMov::KDBGrigliaMovAttDrawColumnCell(TKDBGriglia *g, const QRect &rect, int colonna,
                                                   const TColonnaGriglia &col, TGridDrawState stato)
{
    if (col.FieldName.compare(QLatin1String("_dsStato"), Qt::CaseInsensitive) == 0) {
        // The cell holds only the description, so the colours are worked out from the code and the
        // start date in the query. A missing start date is passed on as DataZero.
        const TField *s = qRicerca->FindField(QStringLiteral("FlStato"));
        const TField *inizio = qRicerca->FindField(QStringLiteral("DataInizio"));
        if (s && !s->IsNull()) {
            // The start date is judged against the date held by the current user's session, not
            // against a clock read here.
            const TColoriStato c =
                ColoriStatoMovimento(s->AsInteger(), inizio ? inizio->AsDateTime() : DataZero, UtenteCorrente().Data);
            // An invalid colour means "leave the canvas as it is", so background and text are
            // replaced independently of each other.
            if (c.Sfondo.isValid())
                g->Canvas().Brush = c.Sfondo;
            if (c.Testo.isValid())
                g->Canvas().Font = c.Testo;
            // The state's colour stays on the current row too: the selection's light text would
            // not read on yellow or silver.
            else if (c.Sfondo.isValid() && stato.testFlag(gdSelected))
                g->Canvas().Font = g->palette().color(QPalette::Active, QPalette::Text);
        }
    }
    // Called for every column, and last, because the brush and text colour prepared above must be
    // on the canvas before the cell is drawn.
    g->XDefaultDrawColumnCell(rect, colonna, col, stato);
}

// ---------------------------------------------------------------- contacts

TFFGrigliaContatti::TFFGrigliaContatti(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("FFGrigliaContatti"));
    setWindowTitle(QStringLiteral("Griglia contatti"));
    // Only the template is set here and the query stays closed until the host opens it.
    qRicerca = NuovaQuery(this, QStringLiteral("qRicerca"), SQLGrigliaContatti());
    dsRicerca = NuovaSorgente(this, qRicerca);

    auto *layout = LayoutFrame(this);
    KDBGContatti = NuovaGriglia(this, QStringLiteral("KDBGContatti"), dsRicerca);
    Colonna(KDBGContatti, QStringLiteral("Qualifica"), QStringLiteral("Qualifica."), 90);
    Colonna(KDBGContatti, QStringLiteral("RagioneSociale"), QStringLiteral("Ragione Sociale"), 180);
    Colonna(KDBGContatti, QStringLiteral("Indirizzo"), QString(), 180);
    Colonna(KDBGContatti, QStringLiteral("Telefono1"), QStringLiteral("Telefono"), 100);
    Colonna(KDBGContatti, QStringLiteral("TelCellulare"), QStringLiteral("Cellulare / Fax"), 100);
    Colonna(KDBGContatti, QStringLiteral("EMail"), QStringLiteral("email / skype"), 180);
    // Two lines a row: the row height and the fonts are those of the form scale (the frame's
    // fonts are scaled with it when it is made).
    KDBGContatti->SetAltezzaRiga(ScalaValore(29));
    QFont f = KDBGContatti->font();
    f.setPointSize(8);
    KDBGContatti->setFont(f);
    KDBGContatti->horizontalHeader()->setFont(f);
    KDBGContatti->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                            TGridDrawState s) { KDBGContattiDrawColumnCell(g, r, c, col, s); };
    KDBGContatti->Loaded();
    layout->addWidget(KDBGContatti, 1);
}

void TFFGrigliaContatti::KDBGContattiDrawColumnCell(TKDBGriglia *g, const QRect &rect, int colonna,
                                                    const TColonnaGriglia &col, TGridDrawState stato)
{
    // Without a painter the second line cannot be written, so the cell falls back to the ordinary
    // drawing.
    QPainter *p = g->Canvas().Painter;
    if (!p) {
        g->XDefaultDrawColumnCell(rect, colonna, col, stato);
        return;
    }
    QFont f = p->font();
    f.setPointSize(ScalaValore(8));
    p->setFont(f);
    // The value takes the upper line; the cell's second text goes under it.
    p->fillRect(rect, g->Canvas().Brush);
    // With unscaled values, a 29 pixel row gives 14 pixels to the value and the remaining 15 to
    // the second text.
    const int alto = ScalaValore(14);
    g->XDefaultDrawColumnCell(QRect(rect.left(), rect.top(), rect.width(), alto), colonna, col, stato);
    QString seconda;
    // The rule receives a reader for the query's fields, so it can build the second text from
    // columns the grid does not show. It returns false when the column has no second text, and the
    // lower strip then stays blank.
    if (!SecondaRigaContatto(col.FieldName, [this](const QString &c) { return Testo(qRicerca, c); }, seconda))
        return;
    p->setPen(g->Canvas().Font);
    // Leaves 3 pixels free on the left and 2 on the right, hence the width reduced by 5.
    const QRect sotto(rect.left() + 3, rect.top() + alto, rect.width() - 5, rect.height() - alto);
    p->drawText(sotto, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, seconda);
}

// ---------------------------------------------------------------- personal notes

TFFGrigliaAppunti::TFFGrigliaAppunti(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("FFGrigliaAppunti"));
    setWindowTitle(QStringLiteral("Griglia Appunti"));
    // The query is not opened here: InitForm does it once the user is known.
    qAppunti = NuovaQuery(this, QStringLiteral("qAppunti"), SQLGrigliaAppunti());
    CampoCalcolato(this, qAppunti, QStringLiteral("_DsStato"), 30);
    CampoCalcolato(this, qAppunti, QStringLiteral("_DsPriorita"), 30);
    qAppunti->OnCalcFields = [this](TDataSet *ds) {
        TXDatabase *db = qAppunti->Database();
        ds->FieldByName(QStringLiteral("_DsStato"))
            ->SetAsString(FStati.Descrizione(db, ds->FindField(QStringLiteral("FlStato"))).left(30));
        ds->FieldByName(QStringLiteral("_DsPriorita"))
            ->SetAsString(FPriorita.Descrizione(db, ds->FindField(QStringLiteral("FlPriorita"))).left(30));
    };
    dsAppunti = NuovaSorgente(this, qAppunti);

    auto *layout = LayoutFrame(this);
    KDBGAppunti = NuovaGriglia(this, QStringLiteral("KDBGAppunti"), dsAppunti);
    ColonnaData(KDBGAppunti, QStringLiteral("Data"), QStringLiteral("Data Inizio "), 70);
    Colonna(KDBGAppunti, QStringLiteral("DsAppunto"), QStringLiteral("Oggetto "), 220);
    Colonna(KDBGAppunti, QStringLiteral("_DsStato"), QStringLiteral("Stato"), 70);
    ColonnaData(KDBGAppunti, QStringLiteral("DataSca"), QStringLiteral("Data Scad."), 70);
    Colonna(KDBGAppunti, QStringLiteral("_DsPriorita"), QStringLiteral("Priorita"), 70);
    ColonnaData(KDBGAppunti, QStringLiteral("DataChi"), QStringLiteral("Data Chius."), 70);
    KDBGAppunti->OnDblClick = [this](TKDBGriglia *) { KDBGAppuntiDblClick(); };
    KDBGAppunti->Loaded();
    layout->addWidget(KDBGAppunti, 1);
    auto *note = new QHBoxLayout;
    mmNote = MemoNote(this, note, QStringLiteral("mmNote"), QStringLiteral("Note:"), dsAppunti, QStringLiteral("Note"));
    layout->addLayout(note);

    TmAppunti = new QTimer(this);
    TmAppunti->setObjectName(QStringLiteral("TmAppunti"));
    TmAppunti->setInterval(120000);
    // The tick reopens a query and can throw, and Qt does not support exceptions leaving a slot,
    // so the call goes through ProteggiEvento.
    connect(TmAppunti, &QTimer::timeout, this, [this] { ProteggiEvento([this] { TmAppuntiTimer(); }); });
    TmAppunti->start();
}

void TFFGrigliaAppunti::InitForm(int IdUtente)
{
    _IdUtente = IdUtente;
    // A flag of its own is needed because _IdUtente starts at 0, which would not tell "no user
    // yet" from a user numbered 0. It is set before the query opens, so if the opening fails the
    // next tick tries again.
    FUtenteImpostato = true;
    // The condition is replaced only on a closed query. This also makes the method usable for a
    // plain refresh with the same user.
    qAppunti->Close();
    qAppunti->ImpostaSQL(CondizioneAppunti(IdUtente), QString());
    qAppunti->Open();
}

void TFFGrigliaAppunti::TmAppuntiTimer()
{
    // Before a user is given there is nothing of anybody's to read.
    if (!FUtenteImpostato)
        return;
    // The note the user stands on stays current when it is still there.
    const QVariant chiave = qAppunti->Active() && !qAppunti->IsEmpty()
                                ? qAppunti->FieldByName(QStringLiteral("KConta"))->AsVariant()
                                : QVariant();
    // This closes the query and loses the current row, so the key had to be copied into a QVariant
    // beforehand.
    InitForm(_IdUtente);
    // With no row before the refresh there is nothing to find again. If the note has gone in the
    // meantime, the failed search is ignored.
    if (chiave.isValid())
        qAppunti->Locate(QStringLiteral("KConta"), chiave, TLocateOptions());
}

void TFFGrigliaAppunti::KDBGAppuntiDblClick()
{
    if (!qAppunti->Active() || qAppunti->IsEmpty())
        return;
    // KConta identifies the note here and also in the timer's return to the current row.
    const QString scelta = SceltaDoppioClicAppunto(qAppunti->FieldByName(QStringLiteral("KConta"))->AsInteger());
    if (!scelta.isEmpty() && ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("WLRA"), scelta);
}

// ---------------------------------------------------------------- attachments

TFFGrigliaAll::TFFGrigliaAll(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("FFGrigliaAll"));
    setWindowTitle(QStringLiteral("Griglia allegati"));
    // Read once and kept, so the visible grid and the query used by EseguoQuery cannot come to
    // disagree during the frame's life.
    FFileStore = XCOM_Parametri().FlTipoArchiviazione == 1;
    auto *layout = LayoutFrame(this);

    cdsAllegati = NuovaQuery(this, QStringLiteral("cdsAllegati"), SQLAllegatiCartelle());
    CampoCalcolato(this, cdsAllegati, QStringLiteral("_DsOrigine"), 15);
    cdsAllegati->OnCalcFields = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("_DsOrigine"))
            ->SetAsString(FOrigini.Descrizione(cdsAllegati->Database(), ds->FindField(QStringLiteral("FlOrigine"))).left(15));
    };
    dsAllegati = NuovaSorgente(this, cdsAllegati);
    // Both grids and both queries are built whatever the mode, so the public pointers are valid in
    // either case. Only visibility differs.
    DBAGAll = NuovaGriglia(this, QStringLiteral("DBAGAll"), dsAllegati);
    Colonna(DBAGAll, QStringLiteral("Descrizione"), QString(), 200);
    Colonna(DBAGAll, QStringLiteral("DsAllegato"), QString(), 160);
    ColonnaData(DBAGAll, QStringLiteral("Data"), QStringLiteral("Data Colleg."), 70);
    Colonna(DBAGAll, QStringLiteral("IdCategoria"), QStringLiteral("Categ."), 55);
    Colonna(DBAGAll, QStringLiteral("IdSottoCategoria"), QStringLiteral("Sotto Cat."), 55);
    Colonna(DBAGAll, QStringLiteral("IdContoTp"), QStringLiteral("TC"), 25);
    Colonna(DBAGAll, QStringLiteral("RagioneSociale"), QStringLiteral("Ragione Sociale"), 180);
    Colonna(DBAGAll, QStringLiteral("_DsOrigine"), QStringLiteral("Origine"), 70);
    ColonnaData(DBAGAll, QStringLiteral("DataMov"), QStringLiteral("Data Mov."), 70);
    Colonna(DBAGAll, QStringLiteral("NumeroMov"), QStringLiteral("Nr.  Mov."), 55);
    DBAGAll->OnDblClick = [this](TKDBGriglia *) { DBAGAllDblClick(); };
    DBAGAll->Loaded();
    layout->addWidget(DBAGAll, 1);

    // The file store's command is written whole at every request.
    cdsAllegati_FS = NuovaQuery(this, QStringLiteral("cdsAllegati_FS"), QStringList());
    dsAllegati_FS = NuovaSorgente(this, cdsAllegati_FS);
    DBAGAll_FS = NuovaGriglia(this, QStringLiteral("DBAGAll_FS"), dsAllegati_FS);
    Colonna(DBAGAll_FS, QStringLiteral("Titolo"), QString(), 220);
    Colonna(DBAGAll_FS, QStringLiteral("Progressivo"), QStringLiteral("Progr."), 45);
    // Index 1 is Progressivo, the second column added. A column inserted before it would be hidden
    // in its place. The field stays in the query, where sorting and the double click read it.
    DBAGAll_FS->Columns().Colonna(1).Visible = false;
    Colonna(DBAGAll_FS, QStringLiteral("DsCategoria"), QStringLiteral("Categoria"), 120);
    ColonnaData(DBAGAll_FS, QStringLiteral("DataRiferimento"), QStringLiteral("Data Rif.to"), 70);
    Colonna(DBAGAll_FS, QStringLiteral("ArchiviatoDa"), QStringLiteral("Archiviato da"), 100);
    Colonna(DBAGAll_FS, QStringLiteral("NomeFile"), QStringLiteral("Nome file"), 180);
    ColonnaData(DBAGAll_FS, QStringLiteral("Data"), QStringLiteral("Archiviato il"), 90);
    DBAGAll_FS->OnDblClick = [this](TKDBGriglia *) { DBAGAll_FSDblClick(); };
    // Progressivo breaks ties, so rows that share the clicked value keep a steady order.
    OrdinaAlClicTitolo(DBAGAll_FS, QStringLiteral("Progressivo"));
    DBAGAll_FS->Loaded();
    layout->addWidget(DBAGAll_FS, 1);

    // Exactly one of the two grids is visible, and it takes all the room.
    DBAGAll->setVisible(!FFileStore);
    DBAGAll_FS->setVisible(FFileStore);
}

void TFFGrigliaAll::EseguoQuery(const QString &IdContoTp, const QString &IdConto, int KMovimento, int KInvioT,
                                int IdDestinazione)
{
    // From here on the same steps serve both modes: close, set the command, open, remember the
    // account.
    TXClientDataSet *ds = FFileStore ? cdsAllegati_FS : cdsAllegati;
    const TXCOM_Parametri &p = XCOM_Parametri();
    // Only account requests can be skipped, and only if the last successful load was for the same
    // account. After account A, then a movement, then account A again, the third request does
    // read, because the movement cleared FContoMostrato.
    if (KMovimento == 0 && FContoMostrato && ds->Active() && FContoTpCaricato == IdContoTp &&
        FContoCaricato == IdConto)
        return;
    // Cleared before anything can fail and set again only after a successful opening, so an
    // exception in between cannot leave an old account marked as shown. The two stored codes keep
    // their old values, and this flag alone tells whether they count.
    FContoMostrato = false;
    ds->Close();
    if (FFileStore) {
        TXDatabase *db = ds->Database();
        // The command builder takes the database by reference, so a null pointer must be stopped
        // here.
        if (!db)
            throw EXError(QStringLiteral("Database della ditta non disponibile"));
        // Both the account and the movement go into the request, and the choice between them is
        // left to SQLAllegatiFileStore.
        TRichiestaAllegatiFS r;
        r.NomeDbFS = p.NomeDbFS;
        r.IdDitta = UtenteCorrente().DatiDitta.Id;
        r.IdContoTp = IdContoTp;
        r.IdConto = IdConto;
        r.KMovimento = KMovimento;
        r.KInvioT = KInvioT;
        r.IdDestinazione = IdDestinazione;
        r.ConDestinazione = p.FlAbilitaDD;
        ds->SetCommandText(SQLAllegatiFileStore(*db, r));
    } else {
        // In the folders mode a movement number takes precedence and the account arguments are
        // then ignored. KInvioT has no part in this branch.
        ds->ImpostaSQL(KMovimento != 0 ? CondizioneAllegatiMovimento(KMovimento)
                                       : CondizioneAllegatiConto(IdContoTp, IdConto, IdDestinazione, p.FlAbilitaDD),
                       QString());
    }
    ds->Open();
    // A movement's list leaves the flag cleared, so the next account request is read from the
    // database.
    if (KMovimento == 0) {
        FContoMostrato = true;
        FContoTpCaricato = IdContoTp;
        FContoCaricato = IdConto;
    }
}

void TFFGrigliaAll::EseguoQuery_Analisi(const QString &Condizione)
{
    // In file store mode the call has no effect, and the list on screen stays as it was.
    if (FFileStore)
        return;
    // The grid is about to show something other than an account's list, so the next account
    // request must not be skipped.
    FContoMostrato = false;
    cdsAllegati->Close();
    cdsAllegati->ImpostaSQL(Condizione, QString());
    cdsAllegati->Open();
}

void TFFGrigliaAll::DBAGAllDblClick()
{
    if (!cdsAllegati->Active() || cdsAllegati->IsEmpty())
        return;
    const QString nome = Testo(cdsAllegati, QStringLiteral("DsAllegato"));
    // A row whose name is blank or only spaces has no file to open. Otherwise the name is passed
    // on exactly as stored, untrimmed.
    if (nome.trimmed().isEmpty())
        return;
    TXCOM_Allegati a;
    // Must come before the assignments below, which fill only some of the fields.
    a.InizializzaDati();
    a.TipoAllegato = 0;
    a.NomeFile = nome;
    // The two years come from different dates: Anno from the movement, AnnoAll from the
    // attachment. A movement of 2019 with an attachment dated 2020 gives 2019 and 2020, and a
    // missing date gives 0.
    a.Anno = AnnoDi(cdsAllegati->FindField(QStringLiteral("DataMov")));
    a.AnnoAll = AnnoDi(cdsAllegati->FindField(QStringLiteral("Data")));
    a.IdContoTp = Testo(cdsAllegati, QStringLiteral("IdContoTp"));
    a.IdConto = Testo(cdsAllegati, QStringLiteral("IdConto"));
    ModuloCRM().All_EseguiFile(a);
}

void TFFGrigliaAll::DBAGAll_FSDblClick()
{
    if (!cdsAllegati_FS->Active() || cdsAllegati_FS->IsEmpty())
        return;
    TField *f = cdsAllegati_FS->FindField(QStringLiteral("Progressivo"));
    // A missing field is passed as an invalid QVariant, so ProgressivoFileStore also decides that
    // case. A negative result means there is nothing to open, while 0 goes through as a usable
    // number.
    const int progressivo = ProgressivoFileStore(f ? f->AsVariant() : QVariant());
    if (progressivo < 0)
        return;
    // The document is identified by class, document id and progressive number together, all read
    // from the current row.
    ModuloCRM().ALL_VisualizzaAllegato_FS(Testo(cdsAllegati_FS, QStringLiteral("Classe")),
                                          Testo(cdsAllegati_FS, QStringLiteral("IdDocumento")), progressivo);
}
