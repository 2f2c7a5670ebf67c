/*
 * Shows the documents behind an account's balances on up to four tabs, each with a list of
 * documents and, on request, a detail list that follows the current row. A tab's queries live as
 * long as the frame, while its grids are made when first needed and may be thrown away and made
 * again. The dialog hosts one frame: on closing it leaves the frame in a static table under its
 * opener, and the opener's next dialog takes it back. FormCreate must have run before InitForm,
 * and ComeNuovo comes after it; the opener stays disabled until FormClose.
 */
#include "crm/accounts/analyses/analisi_saldi.h"

#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "context/moduli.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/pagine.h"
#include "ui/controls/scala.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QHash>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{

// A missing field, a null and a real zero all give 0, so a query need not have the field asked
// for.
int Intero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QString::fromLatin1(campo));
    return f ? f->AsString() : QString();
}

// A read-only grid that selects whole rows. Callers add the columns, then call Loaded, and attach
// the data source last.
TKDBGriglia *NuovaGriglia(QWidget *genitore, const QString &nome)
{
    auto *g = new TKDBGriglia(genitore);
    g->setObjectName(nome);
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                  dgAlwaysShowSelection);
    g->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    g->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    return g;
}

void Colonna(TKDBGriglia *g, const char *campo, const char *titolo, int larghezza)
{
    TColonnaGriglia &c = g->Columns().Add(QString::fromLatin1(campo));
    c.Title = QString::fromUtf8(titolo);
    c.Width = larghezza;
}

} // namespace

// ---------------------------------------------------------------- frame

TfDlgAnalisiRischioFr::TfDlgAnalisiRischioFr(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("fDlgAnalisiRischioFr"));
    setWindowTitle(QStringLiteral("Analisi saldi"));
    // Another account later gets its own caption, not one more suffix.
    FCaption = windowTitle();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    cbDettagli = new QCheckBox(QStringLiteral("Mostra dettagli"), this);
    cbDettagli->setObjectName(QStringLiteral("cbDettagli"));
    layout->addWidget(cbDettagli);
    pcSaldi = new TKPageControl(this);
    pcSaldi->setObjectName(QStringLiteral("pcSaldi"));
    layout->addWidget(pcSaldi, 1);
    CreaScheda(ssOrdini, "tsOrdini", QStringLiteral("Ordini in corso"));
    CreaScheda(ssSpedito, "tsSpedito", QStringLiteral("Spedito non fatturato"));
    CreaScheda(ssFatturato, "tsFatturato", QStringLiteral("Fatturato"));
    CreaScheda(ssScoperto, "tsScoperto", QStringLiteral("Scoperto"));
    tsOrdini = Schede[ssOrdini];
    tsSpedito = Schede[ssSpedito];
    tsFatturato = Schede[ssFatturato];
    tsScoperto = Schede[ssScoperto];
    pcSaldi->setCurrentWidget(tsOrdini);
    // The signals are connected after the tabs exist: adding the first page already changes the
    // current tab, and would build its grids here.
    connect(cbDettagli, &QCheckBox::toggled, this, [this](bool v) { ProteggiEvento([&] { MostraDettagli(v); }); });
    // A page's grids are made when it is first shown: most openings look at one tab only.
    connect(pcSaldi, &QTabWidget::currentChanged, this, [this](int) {
        ProteggiEvento([&] {
            for (TSchedaSaldi s : kSchedeSaldi)
                if (pcSaldi->currentWidget() == Schede[s])
                    CostruisciGriglie(s);
        });
    });
}

TfDlgAnalisiRischioFr::~TfDlgAnalisiRischioFr()
{
    // The grids must not follow the datasets while these close.
    for (TKDBGriglia *g : Documenti)
        if (g)
            g->SetDataSource(nullptr);
    for (TKDBGriglia *g : Dettagli)
        if (g)
            g->SetDataSource(nullptr);
    // The queries are children of the frame and are deleted after this body, when the arrays used
    // by AggiornaDettaglio are gone; a scroll during their closing must not call it.
    for (TXQuery *q : qDocumenti)
        q->AfterScroll = nullptr;
}

namespace
{
// The frames kept, by opener.
QHash<QWidget *, QPointer<TfDlgAnalisiRischioFr>> &FrameConservati()
{
    // QPointer, so that a frame deleted by other means reads as null instead of as a stale
    // address.
    static QHash<QWidget *, QPointer<TfDlgAnalisiRischioFr>> h;
    return h;
}
} // namespace

// The splitter marks a page that has grids. Its deletion takes the container and both grids with
// it, so the pointers are all cleared here, and CostruisciGriglie can then build the page again.
void TfDlgAnalisiRischioFr::TogliGriglie(TSchedaSaldi s)
{
    if (!Divisori[s])
        return;
    // Detached at once, because the widgets live on until the event loop deletes them and the
    // queries may close or reopen before that.
    for (TKDBGriglia *g : {Documenti[s], Dettagli[s]})
        if (g)
            g->SetDataSource(nullptr);
    // Later: the closing may come from a key pressed in one of these grids.
    Divisori[s]->hide();
    Divisori[s]->deleteLater();
    Divisori[s] = nullptr;
    Documenti[s] = nullptr;
    Dettagli[s] = nullptr;
    ContenitoriDettaglio[s] = nullptr;
}

// Brings the frame back to a resting state (details off, queries closed, grids at their start, no
// parent) and files it under its opener for Riprendi. The opener is both the key and the limit of
// the frame's life.
void TfDlgAnalisiRischioFr::Conserva(QWidget *opener)
{
    // A reference into the hash: an insertion or a removal before it is assigned below could leave
    // it invalid.
    QPointer<TfDlgAnalisiRischioFr> &posto = FrameConservati()[opener];
    // One frame per opener: a frame already kept for it gives way to this one.
    if (posto && posto != this)
        delete posto.data();
    // A page whose details were shown has had its splitter moved: made again as new.
    for (TSchedaSaldi s : kSchedeSaldi)
        if (Dettagli[s])
            TogliGriglie(s);
    {
        // Blocked because toggled would run MostraDettagli over the pages; the loop below hides
        // the containers itself.
        const QSignalBlocker blocco(cbDettagli);
        cbDettagli->setChecked(false);
    }
    for (TSchedaSaldi s : kSchedeSaldi) {
        if (ContenitoriDettaglio[s])
            ContenitoriDettaglio[s]->setVisible(false);
        FChiaviDettaglio[s].clear();
        qDettagli[s]->Close();
        qDocumenti[s]->Close();
        if (TKDBGriglia *g = Documenti[s]) {
            g->setCurrentIndex(QModelIndex());
            g->horizontalScrollBar()->setValue(0);
            g->verticalScrollBar()->setValue(0);
        }
    }
    hide();
    // Takes the frame out of the dialog, whose deletion would otherwise delete it as a child.
    setParent(nullptr);
    posto = this;
    // A frame kept again follows its latest opener only.
    disconnect(FCustodia);
    // Without a parent, the frame is freed by the end of the opener. The entry goes first, since a
    // later widget could get the same address and find it. The opener serves here as a key alone:
    // at this signal its widget part is already destroyed.
    FCustodia = connect(opener, &QObject::destroyed, this, [this, opener] {
        FrameConservati().remove(opener);
        delete this;
    });
}

// take removes the entry, so a frame is either in the table or in one dialog, not in both. Null
// when nothing is kept or the kept frame has been deleted.
TfDlgAnalisiRischioFr *TfDlgAnalisiRischioFr::Riprendi(QWidget *opener, QWidget *contenitore)
{
    const QPointer<TfDlgAnalisiRischioFr> f = FrameConservati().take(opener);
    if (!f)
        return nullptr;
    // While a dialog uses the frame, the opener's end must not delete it under that dialog.
    disconnect(f->FCustodia);
    f->FRipreso = true;
    // Its scale and look are its own already: only placed, as a new one is.
    TXFrame::Colloca(f, contenitore);
    return f;
}

// Must follow InitForm, which settles the current tab: the other pages lose their grids and the
// current one returns to its designed columns. The exchange makes the call do nothing on a frame
// just created, or a second time on the same reuse.
void TfDlgAnalisiRischioFr::ComeNuovo()
{
    if (!std::exchange(FRipreso, false))
        return;
    // A new frame has the grids of its current page alone, with their designed columns and the
    // layouts saved, read at its first showing.
    for (TSchedaSaldi s : kSchedeSaldi) {
        if (pcSaldi->currentWidget() != Schede[s])
            TogliGriglie(s);
        else if (Documenti[s])
            Documenti[s]->RipristinaColonnePredefinite();
    }
    // After the reset above, which would otherwise undo the saved layouts.
    CaricaGriglieFrame();
}

// Runs at each scroll of the documents and whenever the details are shown or first built, and
// reopens the detail query only when the document has changed.
void TfDlgAnalisiRischioFr::AggiornaDettaglio(TSchedaSaldi s)
{
    TXQuery *q = qDocumenti[s];
    TXQuery *qd = qDettagli[s];
    // Read only where it shows: the details asked for, on a page already seen.
    if (!q->Active() || qd->SQL().isEmpty() || !cbDettagli->isChecked() || !Dettagli[s])
        return;
    // The detail follows the document through its key, kind, year and series; an empty list gives
    // an empty detail.
    QVariantList chiave;
    // A field the query lacks still takes its place as an invalid value, so positions are fixed:
    // chiave[2] is the year even when "TipoDoc" is missing.
    for (const char *nome : {"KDoc", "TipoDoc", "Anno", "Serie"}) {
        TField *f = q->IsEmpty() ? nullptr : q->FindField(QString::fromLatin1(nome));
        chiave << (f ? f->AsVariant() : QVariant());
    }
    // Same document, detail still open: hiding the details and showing them again on the same row
    // costs no second read.
    if (qd->Active() && chiave == FChiaviDettaglio[s])
        return;
    qd->Close();
    int i = 0;
    for (const char *nome : {"KDoc", "TipoDoc", "Anno", "Serie"}) {
        // A parameter may be absent from the SQL. The index advances all the same, so a missing
        // "Anno" does not give its value to "Serie".
        if (TParam *p = qd->ParamByName(QString::fromLatin1(nome))) {
            // An invalid value carries no type of its own, so the parameter's type is set
            // separately.
            p->DataType = ftLargeint;
            p->SetValue(chiave[i]);
        }
        ++i;
    }
    qd->Open();
    // Recorded after the opening: if that raises, the query stays closed and the next call tries
    // again.
    FChiaviDettaglio[s] = chiave;
}

// Makes the part of a tab that lasts as long as the frame: the page, its two queries with their
// sources, and the calculated fields. The SQL comes from InitForm, the widgets from
// CostruisciGriglie.
void TfDlgAnalisiRischioFr::CreaScheda(TSchedaSaldi s, const char *nome, const QString &titolo)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QString::fromLatin1(nome));
    pcSaldi->addTab(pagina, titolo);
    Schede[s] = pagina;
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);

    // Skips the two letters "ts": "tsOrdini" gives "Ordini", hence "qDocOrdini" and "qDettOrdini".
    // A page name must keep a two-letter prefix, on which CostruisciGriglie relies too.
    const QString suffisso = QString::fromLatin1(nome + 2);
    auto *q = new TXQuery(this);
    q->setObjectName(QStringLiteral("qDoc") + suffisso);
    // The grids title their own columns: the dictionary's labels are not needed.
    q->UsaDizionario = false;
    // Owned by the frame, not by the query: a query without declared data fields drops the fields it
    // owns at every closing.
    for (const auto &[campo, lunghezza] : {std::pair{"_TipoDoc", 60}, {"_Doc", 60}}) {
        auto *f = new TXStringField(this);
        f->SetFieldName(QString::fromLatin1(campo));
        f->SetSize(lunghezza);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(q);
    }
    auto *valore = new TXNumericField(this);
    valore->SetFieldName(QStringLiteral("_Valore"));
    valore->SetFieldKind(fkCalculated);
    valore->SetDataSet(q);
    q->OnCalcFields = [this](TDataSet *ds) { qDocumentiCalcFields(ds); };
    q->AfterOpen = [this](TDataSet *ds) { ApplicaFormatiValore(ds); };
    // The tab is captured by value, so each list refreshes its own detail alone.
    q->AfterScroll = [this, s](TDataSet *) { AggiornaDettaglio(s); };
    auto *ds = new TXDataSource(this);
    ds->SetDataSet(q);
    ds->AutoEdit = false;

    auto *qd = new TXQuery(this);
    qd->setObjectName(QStringLiteral("qDett") + suffisso);
    qd->UsaDizionario = false;
    qd->AfterOpen = [this](TDataSet *d) { ApplicaFormatiValore(d); };
    auto *dsd = new TXDataSource(this);
    dsd->SetDataSet(qd);
    dsd->AutoEdit = false;
    qDocumenti[s] = q;
    qDettagli[s] = qd;
    dsDocumenti[s] = ds;
    dsDettagli[s] = dsd;
}

// Returns at once on a page that has its grids, so both a change of tab and InitForm may call it.
// The detail grid is left to CostruisciDettaglio unless the details are already asked for.
void TfDlgAnalisiRischioFr::CostruisciGriglie(TSchedaSaldi s)
{
    if (Documenti[s])
        return;
    QWidget *pagina = Schede[s];
    const QString suffisso = pagina->objectName().mid(2);
    auto *divisore = new QSplitter(Qt::Vertical, pagina);
    divisore->setObjectName(QStringLiteral("spl") + suffisso);
    divisore->setChildrenCollapsible(false);
    pagina->layout()->addWidget(divisore);
    Divisori[s] = divisore;

    TKDBGriglia *doc = NuovaGriglia(divisore, QStringLiteral("dbg") + suffisso);
    divisore->addWidget(doc);
    auto *contenitore = new QWidget(divisore);
    contenitore->setObjectName(QStringLiteral("pnlDett") + suffisso);
    auto *lc = new QVBoxLayout(contenitore);
    // The detail grid sits 10 pixels below the splitter, at the form's scale.
    lc->setContentsMargins(0, ScalaValore(10), 0, 0);
    divisore->addWidget(contenitore);
    contenitore->setVisible(cbDettagli->isChecked());
    Documenti[s] = doc;
    ContenitoriDettaglio[s] = contenitore;

    Colonna(doc, "_TipoDoc", "Tipo", 150);
    if (s == ssScoperto) {
        Colonna(doc, "_Doc", "Protocollo", 110);
        Colonna(doc, "NumDocumento", "N. documento", 90);
    } else {
        Colonna(doc, "_Doc", "Riferimento", 190);
    }
    Colonna(doc, "DataDocumento", "Data", 80);
    Colonna(doc, "_Valore", "Valore", 100);
    doc->Loaded();
    doc->SetDataSource(dsDocumenti[s]);
    // ApreDocumenti is read at the double click and not now, so the host may change it after the
    // grid is made.
    doc->OnDblClick = [this](TKDBGriglia *g) {
        ProteggiEvento([&] {
            if (ApreDocumenti)
                ApriDocumenti(g);
        });
    };
    // The details may have been ticked on another page; without this the page would come up with
    // an empty container.
    if (cbDettagli->isChecked())
        CostruisciDettaglio(s);
}

// Made when the details are first shown on the page: most openings never ask for them.
void TfDlgAnalisiRischioFr::CostruisciDettaglio(TSchedaSaldi s)
{
    // The container comes from CostruisciGriglie, so a page without grids is passed over; a detail
    // grid already there is kept.
    if (Dettagli[s] || !ContenitoriDettaglio[s])
        return;
    QWidget *contenitore = ContenitoriDettaglio[s];
    TKDBGriglia *dett =
        NuovaGriglia(contenitore, QStringLiteral("dbgDett") + Schede[s]->objectName().mid(2));
    contenitore->layout()->addWidget(dett);
    Dettagli[s] = dett;
    if (s == ssScoperto) {
        Colonna(dett, "Esercizio", "Esercizio", 60);
        Colonna(dett, "Protocollo", "Protocollo", 70);
        Colonna(dett, "NumRata", "Rata", 40);
        Colonna(dett, "DataScadenza", "Scadenza", 80);
        Colonna(dett, "IdTipoMovimento", "Tipo", 40);
        Colonna(dett, "Valore", "Valore", 100);
        dett->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                        TGridDrawState stato) {
            TXQuery *qr = qDettagli[ssScoperto];
            TField *esito = qr->FindField(QStringLiteral("EsitoEffetto"));
            TField *scadenza = qr->FindField(QStringLiteral("DataScadenza"));
            // A missing or null outcome or date is passed as no value, because 0 would count as a
            // value of its own.
            const TColoreRata colore = ColoreRata(
                esito && !esito->IsNull() ? std::optional<int>(esito->AsInteger()) : std::nullopt,
                scadenza && !scadenza->IsNull() ? std::optional<TDateTime>(scadenza->AsDateTime()) : std::nullopt,
                UtenteCorrente().Data);
            // Colours are put on the canvas before the default drawing uses them. Red comes after
            // the selection colours, so a row that has both keeps the selected background with red
            // text.
            if (colore.Selezione) {
                g->Canvas().Brush = ColoriGriglie().FSfondo.FSelezionato;
                g->Canvas().Font = ColoriGriglie().FTesto.FSelezionato;
            }
            if (colore.Rosso)
                g->Canvas().Font = QColor(Qt::red);
            g->XDefaultDrawColumnCell(r, c, col, stato);
        };
    } else {
        Colonna(dett, "IdProdotto", "Prodotto", 110);
        Colonna(dett, "Descrizione", "Descrizione", 220);
        Colonna(dett, "ControvaloreNN", "Valore", 100);
    }
    dett->Loaded();
    dett->SetDataSource(dsDettagli[s]);
    // The documents may have been opened earlier, when AggiornaDettaglio skipped this page for
    // want of a detail grid; the first read happens here.
    AggiornaDettaglio(s);
}

// Null without DMIBase; InitForm then leaves the queries' database as it is.
TXDatabase *TfDlgAnalisiRischioFr::Database() const { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

// Serves both document and detail queries: a name the dataset lacks, or a field that is not
// numeric, yields a null cast and is skipped.
void TfDlgAnalisiRischioFr::ApplicaFormatiValore(TDataSet *ds)
{
    const QString formato = Formati().GetDisplay(fnValoreIT);
    for (const char *nome : {"_Valore", "ControvaloreNN", "Valore"})
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QString::fromLatin1(nome))))
            f->SetDisplayFormat(formato);
}

void TfDlgAnalisiRischioFr::MostraDettagli(bool mostra)
{
    // Pages without a container are left alone; CostruisciGriglie reads the tick when it makes
    // them.
    for (TSchedaSaldi s : kSchedeSaldi)
        if (ContenitoriDettaglio[s]) {
            if (mostra)
                CostruisciDettaglio(s);
            ContenitoriDettaglio[s]->setVisible(mostra);
            // Scrolls read nothing while the details are hidden, so this catches up with the
            // current document. When hiding, the call returns at its check of the tick.
            AggiornaDettaglio(s);
        }
}

// Loads one account into the tabs asked for. False, after a message, when no tab is asked for, the
// account type is not valid or no tab has rows. The grids come last, for the chosen tab alone, so
// that hidden tabs cost only their queries.
bool TfDlgAnalisiRischioFr::InitForm(const QString &IdContoTp, const QString &IdConto, bool FlMo, bool FlSp,
                                     bool FlFt, bool FlSc)
{
    const std::array<bool, 4> flag{FlMo, FlSp, FlFt, FlSc};
    if (!FlMo && !FlSp && !FlFt && !FlSc) {
        MostraAvviso(QStringLiteral("Errore in visualizzazione schede saldi"));
        return false;
    }
    // Kept for ApriDocumenti, which passes the account on when a document is opened.
    _IdContoTp = IdContoTp;
    _IdConto = IdConto;
    // No value means that the account was not found, which the caption can tell from an empty
    // name.
    std::optional<QString> ragioneSociale;
    if (DMIBase)
        if (TXlkTable *lk = DMIBase->Lookup(QStringLiteral("lkPianoConti")))
            if (lk->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdContoTp, IdConto}, {}))
                ragioneSociale = lk->FieldByName(QStringLiteral("RagioneSociale"))->AsString();
    setWindowTitle(CaptionAnalisiSaldi(FCaption, IdContoTp, IdConto, ragioneSociale));
    // A first pass by request alone; the row counts decide again once the queries have run.
    for (TSchedaSaldi s : kSchedeSaldi)
        pcSaldi->setTabVisible(pcSaldi->indexOf(Schede[s]), flag[s]);

    const std::optional<bool> fornitore = ContoFornitoreSaldi(IdContoTp);
    if (!fornitore) {
        MostraAvviso(QStringLiteral("Tipo conto non valido"));
        return false;
    }
    TXDatabase *db = Database();
    // A tab not asked for keeps 0, so it adds nothing to the total tested below: 0 + 3 + 0 + 2 = 5
    // goes on, and only four zeros stop with the message.
    std::array<int, 4> righe{};
    for (TSchedaSaldi s : kSchedeSaldi) {
        if (!flag[s])
            continue;
        TXQuery *q = qDocumenti[s];
        TXQuery *qd = qDettagli[s];
        // Both are closed before their SQL and database change, the detail first since it depends
        // on the documents.
        qd->Close();
        q->Close();
        if (db) {
            q->SetDatabase(db);
            qd->SetDatabase(db);
        }
        q->SetSQL(SQLAnalisiSaldi(s, *fornitore, false));
        qd->SetSQL(SQLAnalisiSaldi(s, *fornitore, true));
        q->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(IdContoTp);
        q->ParamByName(QStringLiteral("IdConto"))->SetAsString(IdConto);
        FChiaviDettaglio[s].clear();
        q->Open();
        // If the opening has already brought the detail up to date through AfterScroll, the key
        // comparison makes this call cheap.
        AggiornaDettaglio(s);
        righe[s] = q->RecordCount();
    }
    if (righe[ssOrdini] + righe[ssSpedito] + righe[ssFatturato] + righe[ssScoperto] == 0) {
        MostraInformazione(QStringLiteral("Nessun documento trovato"));
        return false;
    }
    // Stays true until a tab is chosen, so the first visible one in the order of kSchedeSaldi
    // becomes current.
    bool prima = true;
    for (TSchedaSaldi s : kSchedeSaldi) {
        const bool visibile = SchedaSaldiVisibile(flag[s], righe[s]);
        pcSaldi->setTabVisible(pcSaldi->indexOf(Schede[s]), visibile);
        if (visibile && prima) {
            pcSaldi->setCurrentWidget(Schede[s]);
            prima = false;
        }
    }
    // Called outright, because currentChanged is not emitted when the chosen tab was current
    // already, and the page would stay without grids.
    for (TSchedaSaldi s : kSchedeSaldi)
        if (pcSaldi->currentWidget() == Schede[s])
            CostruisciGriglie(s);
    return true;
}

// Collects the raw columns of the row and leaves the rules to CampiDocumentoSaldi, so the four
// tabs share one way of building the three calculated fields.
void TfDlgAnalisiRischioFr::qDocumentiCalcFields(TDataSet *ds)
{
    TDocumentoSaldi d;
    d.TipoDoc = Intero(ds, "TipoDoc");
    d.IdCausale = Testo(ds, "IdCausale");
    d.Anno = Intero(ds, "Anno");
    d.Serie = Intero(ds, "Serie");
    d.Numero = Intero(ds, "Numero");
    TField *tipo = ds->FindField(QStringLiteral("FlTipoDocumento"));
    // A missing or null type counts as 1 here, while Intero would give 0.
    d.FlTipoDocumento = tipo && !tipo->IsNull() ? tipo->AsInteger() : 1;
    TField *valore = ds->FindField(QStringLiteral("Valore"));
    d.Valore = valore && !valore->IsNull() ? valore->AsFloat() : 0;
    const TCampiDocumentoSaldi c = CampiDocumentoSaldi(d, DMIBase ? DMIBase->XElencoTipiDocFatture.get() : nullptr);
    ds->FieldByName(QStringLiteral("_TipoDoc"))->SetAsString(c.TipoDoc);
    ds->FieldByName(QStringLiteral("_Doc"))->SetAsString(c.Doc);
    ds->FieldByName(QStringLiteral("_Valore"))->SetAsFloat(c.Valore);
}

// Opens the document of the grid's current row; without a dataset, or with a closed or empty one,
// it does nothing.
void TfDlgAnalisiRischioFr::ApriDocumenti(TKDBGriglia *griglia)
{
    TDataSet *q = griglia ? griglia->DataSet() : nullptr;
    if (!q || !q->Active() || q->IsEmpty())
        return;
    const int tipo = Intero(q, "TipoDoc");
    const qint64 k = q->FieldByName(QStringLiteral("KDoc"))->AsLargeInt();
    std::optional<QString> divisa;
    // For kind 99 the key is looked up among the due dates to find IdDivisa. It stays without a
    // value when the accounting services, their module or the row are not there.
    if (tipo == 99)
        if (IServiziContabilita *servizi = ServiziContabilita())
            if (IDMIBPCF *pcf = servizi->PCF())
                if (TXlkTable *lk = pcf->lkScadenze(); lk->Locate(QStringLiteral("KScadenze"), k, {}))
                    divisa = lk->FieldByName(QStringLiteral("IdDivisa"))->AsString();
    // AzioneDocumentoSaldi only decides; the opening itself happens in the switch, through the
    // menu hook if one is set or through the management call for orders or delivery notes.
    const TAzioneDocumentoSaldi a = AzioneDocumentoSaldi(tipo, k, Intero(q, "Anno"), Intero(q, "Serie"), _IdContoTp,
                                                         _IdConto, ModuloAttivo(QStringLiteral("SACQ")), divisa);
    switch (a.Azione) {
    case TAzioneDocumentoSaldi::Menu:
        if (ProcSceltaMenu)
            ProcSceltaMenu(a.Modulo, a.Scelta);
        break;
    case TAzioneDocumentoSaldi::OrdineCliente: EseguiGestioneOrdiniClienti(a.Chiave); break;
    case TAzioneDocumentoSaldi::DdtCliente: EseguiGestioneDdtClienti(a.Chiave); break;
    case TAzioneDocumentoSaldi::Nessuna: break;
    }
}

// ---------------------------------------------------------------- dialog

// The owner is not the widget's parent: the opener is disabled while the dialog lives, and a disabled
// parent would disable the dialog with it. The dialog goes when its opener does.
Tfwlra0072f_001::Tfwlra0072f_001(QWidget *owner) : TFDBChildDLG(nullptr), FOwner(owner)
{
    setObjectName(QStringLiteral("fwlra0072f_001"));
    setWindowTitle(QStringLiteral("Analisi saldi (Gestione Contatti & Attività)"));
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { deleteLater(); });
    // No record commands: the dialog shows, it does not edit.
    DSMain->Tag = -1;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FContenitore = new QWidget(this);
    FContenitore->setObjectName(QStringLiteral("pnlFrame"));
    layout->addWidget(FContenitore, 1);
    auto *riga = new QHBoxLayout;
    riga->addStretch();
    btChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    btChiudi->setObjectName(QStringLiteral("btChiudi"));
    riga->addWidget(btChiudi);
    layout->addLayout(riga);
    connect(btChiudi, &QPushButton::clicked, this, [this] { close(); });
    // Puts the 25-pixel square at (675, 435), the bottom right corner of the 700 by 460 size set
    // next; the two must change together.
    spDimW->setGeometry(700 - 25, 460 - 25, 25, 25);
    resize(700, 460);
}

// Takes back the frame kept for the opener, or creates one when there is none. Without an owner
// there is no key to look under, so the frame is new each time.
void Tfwlra0072f_001::FormCreate()
{
    TFDBChildDLG::FormCreate();
    OnChildKeyPress = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &c) { ChildKeyPress(s, k, m, c); };
    FFrameDlgAnalisiRischio = FOwner ? TfDlgAnalisiRischioFr::Riprendi(FOwner, FContenitore) : nullptr;
    if (!FFrameDlgAnalisiRischio)
        FFrameDlgAnalisiRischio = TXFrame::CreateFrame<TfDlgAnalisiRischioFr>(FContenitore);
    // Inside the dialog a double click on a document does nothing.
    FFrameDlgAnalisiRischio->ApreDocumenti = false;
    btChiudi->raise();
}

void Tfwlra0072f_001::FormClose()
{
    TFDBChildDLG::FormClose();
    if (FFrameDlgAnalisiRischio) {
        // Saved before Conserva, which removes the grids of the pages whose details were shown.
        FFrameDlgAnalisiRischio->SalvaGriglieFrame();
        // Kept for the opener's next dialog: most of an opening's widget work is the frame's.
        if (FOwner)
            FFrameDlgAnalisiRischio->Conserva(FOwner);
        else
            FFrameDlgAnalisiRischio->deleteLater();
        // The frame is no longer the dialog's: a later InitForm returns false, and a second
        // closing does not keep it again.
        FFrameDlgAnalisiRischio = nullptr;
    }
    // Undoes the disabling done by ApriAnalisiSaldi; a way of closing that missed this point would
    // leave the opener unusable.
    if (FOwner)
        FOwner->setEnabled(true);
    deleteLater();
}

void Tfwlra0072f_001::ChildKeyPress(QObject *, int Key, Qt::KeyboardModifiers, bool &Continua)
{
    // Escape goes through the button, so both ways of closing run the same code, and the key is
    // marked as not to be passed on.
    if (Key == Qt::Key_Escape) {
        Continua = false;
        btChiudi->click();
    }
}

bool Tfwlra0072f_001::InitForm(const QString &IdContoTp, const QString &IdConto, bool FlMo, bool FlSp, bool FlFt,
                               bool FlSc)
{
    if (!FlMo && !FlSp && !FlFt && !FlSc) {
        MostraAvviso(QStringLiteral("Errore in visualizzazione schede saldi"));
        return false;
    }
    if (!FFrameDlgAnalisiRischio || !FFrameDlgAnalisiRischio->InitForm(IdContoTp, IdConto, FlMo, FlSp, FlFt, FlSc))
        return false;
    // Only after a successful load, when the current tab is known and its grids exist.
    FFrameDlgAnalisiRischio->ComeNuovo();
    return true;
}

// Null when the form made is not this dialog or when InitForm refuses. The dialog deletes itself
// after closing, so the caller must neither delete it nor use the pointer after that.
Tfwlra0072f_001 *ApriAnalisiSaldi(QWidget *opener, const QString &IdContoTp, const QString &IdConto, bool FlMo,
                                  bool FlSp, bool FlFt, bool FlSc)
{
    // The class to create is asked for at run time, hence the cast that checks what was made.
    const QMetaObject *classe = GetClasseFormDialogo(&Tfwlra0072f_001::staticMetaObject);
    auto *dlg = qobject_cast<Tfwlra0072f_001 *>(CreaForm(*classe, opener));
    if (!dlg)
        return nullptr;
    // From here on each failure must close the dialog, because FormClose is what enables the
    // opener again.
    if (opener)
        opener->setEnabled(false);
    bool ok = false;
    try {
        ok = dlg->InitForm(IdContoTp, IdConto, FlMo, FlSp, FlFt, FlSc);
    } catch (...) {
        // Closed before the exception goes on, or the opener would stay disabled behind a dialog
        // that was not shown.
        dlg->close();
        throw;
    }
    if (!ok) {
        dlg->close();
        return nullptr;
    }
    dlg->show();
    return dlg;
}
