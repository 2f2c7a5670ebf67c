/*
 * Shows a form that takes document filters and displays, as a tree, how the matching documents
 * derive from one another. A run goes from btEseguiClick to Esegui, which copies the filters from
 * DSPars into the engine, lets it fill the local work table, and has CaricaAlbero read the roots
 * back. Deeper levels come from that same table when an item is first expanded, so its rows must
 * outlast the run for as long as the tree is in use. The direction buttons and the customer or
 * supplier flag decide which chain the engine follows.
 */
#include "crm/accounts/analyses/flusso_documenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "crm/accounts/analyses/stampa_flusso_documenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/messaggi.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace FlussoDoc;

TXDatabase *DatabaseLocaleFlusso()
{
    if (DMIDataBases && DMIDataBases->KDBTemp)
        return DMIDataBases->KDBTemp;
    return ZEVSession().GetDatabase(QStringLiteral("LocalDatabase"));
}

namespace
{

// The ten pictures of the node kinds, drawn once: a sheet in the kind's colour with its letter,
// slanted for the purchasing side.
QIcon ImmagineNodo(TTipoNodo t)
{
    static QList<QIcon> icone;
    // Drawn on the first call and not at program start, because a QPixmap needs the application
    // object to exist.
    if (icone.isEmpty()) {
        struct D {
            QColor c;
            const char *l;
        };
        // The order matters: the picture is picked by the numeric value of the node kind, so a new
        // kind needs its entry at the matching position and a higher loop bound below.
        const D d[] = {{QColor(46, 125, 50), "D"},  {QColor(21, 101, 192), "F"}, {QColor(239, 108, 0), "O"},
                       {QColor(123, 31, 162), "P"}, {QColor(198, 40, 40), "O"},  {QColor(46, 125, 50), "D"},
                       {QColor(21, 101, 192), "F"}, {QColor(93, 64, 55), "K"},  {QColor(0, 131, 143), "R"},
                       {QColor(84, 110, 122), "A"}};
        for (int i = 0; i < 10; ++i) {
            QPixmap p(18, 18);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(d[i].c.darker(130));
            g.setBrush(d[i].c);
            g.drawRoundedRect(QRectF(1.5, 1.5, 15, 15), 3, 3);
            QFont f = g.font();
            f.setPixelSize(11);
            f.setBold(true);
            // Positions 4, 5, 6, 8 and 9 are slanted; 7, the packing sheet, sits among them but
            // stays upright.
            f.setItalic(i >= 4 && i != 7);
            g.setFont(f);
            g.setPen(Qt::white);
            g.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, QLatin1String(d[i].l));
            icone << QIcon(p);
        }
    }
    // A kind outside the list gives an empty icon, since value() returns a default instead of
    // asserting.
    return icone.value(int(t));
}

// A null date becomes 0, which the checks and the SQL of the engine read as no limit on that side.
TDateTime DataCampo(TField *f) { return f->IsNull() ? TDateTime(0) : f->AsDateTime(); }

} // namespace

// Builds every control by hand and binds it to DSPars through DSMain. The flag fixes the captions,
// the parameter table and the account field for the life of the form; the dataset is opened later,
// in FormCreate.
TFwlra0016d::TFwlra0016d(bool fornitori, QWidget *owner) : TFDBChildPars(owner), Fornitori(fornitori)
{
    setWindowTitle(fornitori ? QStringLiteral("Analisi Flusso Documenti Fornitori (Contatti & Attività)")
                             : QStringLiteral("Analisi flusso documenti clienti (Contatti & Attività)"));
    TXDatabase *db = DMIBase ? DMIBase->DatabaseAzienda() : (DMIXCOM() ? DMIXCOM()->Database() : nullptr);
    DSPars = new TXMemTable(this);
    DSPars->setObjectName(QStringLiteral("DSPars"));
    DSPars->SetTableName(fornitori ? QStringLiteral("sbas0008d_F") : QStringLiteral("sbas0008d_C"));
    DSPars->SetDatabase(db);
    DSMain->SetDataSet(DSPars);
    // Either database may be null here; the engine checks both when it is run, so the form can
    // still be built and opened.
    Motore = std::make_unique<TMotoreFlusso>(db, DatabaseLocaleFlusso());

    cbTipoDocumento = new TKComboBox(this);
    cbTipoDocumento->setObjectName(QStringLiteral("cbTipoDocumento"));
    cbTipoDocumento->SetStyle(TKComboBox::csDropDownList);
    cbTipoDocumento->setGeometry(120, 8, 170, 22);
    auto *l = new TKLabel(QStringLiteral("Tipo documento"), this);
    l->move(10, 11);
    l->SetFocusControl(cbTipoDocumento);
    const auto freccia = [this](const char *nome, Qt::ArrowType a, const QString &suggerimento, int x) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setArrowType(a);
        b->setCheckable(true);
        b->setToolTip(suggerimento);
        b->setGeometry(x, 8, 24, 22);
        // ProteggiEvento wraps each slot, so handlers such as ValidaConto can report a refusal by
        // throwing.
        connect(b, &QToolButton::clicked, this, [this, b] { ProteggiEvento([this, b] { DirezioneClick(b); }); });
        return b;
    };
    BtnGiu = freccia("BtnGiu", Qt::DownArrow, QStringLiteral("Documenti precedenti"), 296);
    BtnSu = freccia("BtnSu", Qt::UpArrow, QStringLiteral("Documenti successivi"), 322);
    // setChecked does not emit clicked, so DirezioneClick does not run here; the pressed button
    // agrees with VaiSu, which starts as false.
    BtnGiu->setChecked(true);
    eAnno = CasellaCRM(this, DSMain, "Anno", QStringLiteral("Da anno"), 10, 36, 50);
    eSerie = CasellaCRM(this, DSMain, "Serie", QStringLiteral("Da serie"), 240, 36, 40, 70);
    eNumero = CasellaCRM(this, DSMain, "Numero", QStringLiteral("Da numero"), 400, 36, 80, 80);
    eDaData = CasellaCRM(this, DSMain, "DaData", QStringLiteral("Da data"), 10, 64, 90);
    eAData = CasellaCRM(this, DSMain, "AData", QStringLiteral("A data"), 240, 64, 90, 70);
    eIdConto = CasellaCRM(this, DSMain, fornitori ? "IdFornitore" : "IdCliente",
                          fornitori ? QStringLiteral("Fornitore") : QStringLiteral("Cliente"), 10, 92, 80);
    eIdConto->setReadOnly(true);
    _DsConto = DescrizioneCRM(this, "_DsConto", 206, 92, 330);
    eIdProdotto = CasellaCRM(this, DSMain, "IdProdotto", QStringLiteral("Articolo:"), 10, 120, 170);
    _DsProdotto = DescrizioneCRM(this, "_DsProdotto", 296, 120, 240);

    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setIconSize(QSize(18, 18));
    TreeView->setGeometry(8, 150, 760, 380);
    // With this policy Qt builds the context menu from the actions added to the tree itself, which
    // is why the helper below adds each action to the tree as well as to the form.
    TreeView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(TreeView, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *v) { ProteggiEvento([this, v] { TreeViewExpanding(v); }); });
    // Double click and "Manutenzione" open nothing: the suite's documents are not forms of this program.
    const auto voce = [this](QAction *&a, const char *nome, const QString &testo, const QKeySequence &tasto,
                             std::function<void()> fai) {
        a = new QAction(testo, this);
        a->setObjectName(QLatin1String(nome));
        a->setShortcut(tasto);
        // The keys work from any control inside the form, but not from other windows, because the
        // action is added to the form with this context.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        TreeView->addAction(a);
        connect(a, &QAction::triggered, this, [fai] { ProteggiEvento(fai); });
    };
    voce(mnuAggiorna, "mnuAggiorna", QStringLiteral("Aggiorna"), QKeySequence(Qt::Key_F12), [this] { btEseguiClick(); });
    voce(mnuManutenzione, "mnuManutenzione", QStringLiteral("Manutenzione"), QKeySequence(Qt::Key_F11), [] {});
    voce(mnuEspandi, "mnuEspandi", QStringLiteral("Espandi tutto"), QKeySequence(Qt::SHIFT | Qt::Key_F12),
         [this] { EspandiTutto(); });
    voce(mnuChiudi, "mnuChiudi", QStringLiteral("Chiudi tutto"), QKeySequence(Qt::CTRL | Qt::Key_F12),
         [this] { ChiudiTutto(); });
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    spDimW->move(776, 572);
    // Places the buttons from the bottom right corner: 776 - 170 - 16 = 590 for the first and 776
    // - 85 - 8 = 683 for the second. With 85 as width they lie 8 apart and end at 768, the right
    // edge of the tree.
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 32);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 32);
    ActiveControl = cbTipoDocumento;
}

// DSPars is a child of the form and is deleted by the base destructors, after this body; detaching
// it first keeps DSMain from pointing to a dataset that is going away.
TFwlra0016d::~TFwlra0016d() { DSMain->SetDataSet(nullptr); }

// Opens the parameters, fills the type list and only then installs the field handlers, so that the
// first reading of TipoDocumento is taken directly and the final AbilitaConto starts from it.
void TFwlra0016d::FormCreate()
{
    TFDBChildPars::FormCreate();
    if (TDMIXCOM *m = DMIXCOM(); m && m->Database())
        m->CollegaDataset();
    if (!DSPars->Active())
        DSPars->Open();
    // The filters live in one record; an empty table gets a new one so that the bound controls
    // have something to edit.
    if (DSPars->IsEmpty())
        DSPars->Append();
    const TListaValoriCombo tipi = ParsaListaValori(XGetListaValori(DSPars, QStringLiteral("TipoDocumento")));
    cbTipoDocumento->SetItems(tipi.Items);
    cbTipoDocumento->SetValues(tipi.Values);
    cbTipoDocumento->SetDataSource(DSMain);
    cbTipoDocumento->SetDataField(QStringLiteral("TipoDocumento"));
    TipoDoc = DSPars->FieldByName(QStringLiteral("TipoDocumento"))->AsInteger();
    // TipoDoc mirrors the field so that AbilitaConto can follow the choice while it is being
    // validated.
    DSPars->FieldByName(QStringLiteral("TipoDocumento"))->OnValidate = [this](TField *f) {
        TipoDoc = f->AsInteger();
        AbilitaConto();
    };
    // A wrong code is refused by the exception that ValidaConto throws.
    DSPars->FieldByName(CampoConto())->OnValidate = [this](TField *) { ValidaConto(); };
    DSPars->FieldByName(QStringLiteral("IdProdotto"))->OnChange = [this](TField *) { AggiornaDescrizioni(); };
    AbilitaConto();
}

void TFwlra0016d::AbilitaConto()
{
    // Purchase requests name no supplier.
    const bool abilita = !(Fornitori && TipoDoc == 15);
    eIdConto->setEnabled(abilita);
    // The label is found by its object name, "l" plus the field name, such as lIdFornitore; if
    // there is none, only the box is switched.
    if (TKLabel *l = findChild<TKLabel *>(QStringLiteral("l") + CampoConto()))
        l->setEnabled(abilita);
}

// Checks the account against the registries and throws when it is refused. It runs both when the
// field is validated and at the start of each run, where the exception stops the run before
// anything changes. If a module or a lookup it needs is absent, the code passes unchecked.
void TFwlra0016d::ValidaConto()
{
    TField *f = DSPars->FieldByName(CampoConto());
    const QString conto = f->AsString().trimmed();
    if (conto.isEmpty())
        return;
    TDMIXCOM *m = DMIXCOM();
    if (!m || !DMIBase)
        return;
    TXlkTable *conti = DMIBase->Lookup(QStringLiteral("lkPianoConti"));
    TXlkTable *stati = DMIBase->Lookup(QStringLiteral("lkStatoConti"));
    if (!conti || !stati)
        return;
    if (!conti->Active())
        conti->Open();
    // A chart of accounts without the accounts' states: the registry of the account's kind has them.
    if (!conti->FindField(QStringLiteral("IdStato")))
        conti = DMIBase->Lookup(Fornitori ? QStringLiteral("lkFornitori") : QStringLiteral("lkClienti"));
    if (!conti)
        return;
    if (!m->TestContoTp(conti, stati, conto, Fornitori ? QStringLiteral("FO") : QStringLiteral("CL"), 9, 0)) {
        eIdConto->setFocus();
        throw EXError(Fornitori ? QStringLiteral("Codice del fornitore non corretto")
                                : QStringLiteral("Codice del cliente non corretto"));
    }
}

// Rewrites both descriptions from the codes now in DSPars; an empty code clears its text, so no
// description of an earlier code remains.
void TFwlra0016d::AggiornaDescrizioni()
{
    const QString conto = DSPars->FieldByName(CampoConto())->AsString().trimmed();
    _DsConto->setText(Motore->RagioneSociale(Fornitori, conto));
    const QString articolo = DSPars->FieldByName(QStringLiteral("IdProdotto"))->AsString().trimmed();
    QString ds;
    if (!articolo.isEmpty() && DSPars->Database())
        try {
            ds = DSPars->Database()
                     ->ValoreSQL(QStringLiteral("SELECT DsProdotto FROM Articoli WHERE IdProdotto = ") +
                                 QuotedStrN(articolo))
                     .toString();
        } catch (const EXError &) {
            // A company without the articles' registry shows the code alone.
        }
    _DsProdotto->setText(ds);
}

void TFwlra0016d::DirezioneClick(QToolButton *pulsante)
{
    // Only the next run uses the new direction; the tree on show is not rebuilt. True selects the
    // chains towards later documents, false those towards earlier ones.
    VaiSu = pulsante == BtnSu;
    (pulsante == BtnSu ? BtnGiu : BtnSu)->setChecked(false);
}

// Takes a copy of the filters, so the engine does not depend on the dataset. A zero year or
// number, a zero date and a blank code each mean that the filter is off.
TParametriFlusso TFwlra0016d::Parametri()
{
    if (DSPars->State() == dsEdit || DSPars->State() == dsInsert)
        DSPars->UpdateRecord();
    TParametriFlusso p;
    p.Fornitori = Fornitori;
    p.TipoDocumento = DSPars->FieldByName(QStringLiteral("TipoDocumento"))->AsInteger();
    p.Anno = DSPars->FieldByName(QStringLiteral("Anno"))->AsInteger();
    p.Serie = DSPars->FieldByName(QStringLiteral("Serie"))->AsInteger();
    p.Numero = DSPars->FieldByName(QStringLiteral("Numero"))->AsInteger();
    p.DaData = DataCampo(DSPars->FieldByName(QStringLiteral("DaData")));
    p.AData = DataCampo(DSPars->FieldByName(QStringLiteral("AData")));
    p.IdConto = DSPars->FieldByName(CampoConto())->AsString().trimmed();
    p.IdProdotto = DSPars->FieldByName(QStringLiteral("IdProdotto"))->AsString().trimmed();
    return p;
}

// IdContoTp is ignored because the kind of account is already fixed by Fornitori. This entry calls
// btEseguiClick directly, so it needs its own catch for what the run throws.
void TFwlra0016d::InitForm(const QString &IdContoTp, const QString &IdConto)
{
    (void)IdContoTp;
    try {
        if (!DSPars->Active())
            DSPars->Open();
        if (DSPars->State() != dsEdit && DSPars->State() != dsInsert) {
            if (DSPars->IsEmpty())
                DSPars->Append();
            else
                DSPars->Edit();
        }
        const TXCOM_Parametri &par = XCOM_Parametri();
        // The user's working date wins over the computer's date when it is set.
        const QDate oggi = QDateDaData(UtenteCorrente().Data > 0 ? UtenteCorrente().Data
                                                                       : DataDaQDate(QDate::currentDate()));
        DSPars->FieldByName(CampoConto())->SetAsString(IdConto);
        // addMonths keeps the day where it can: with AnniFlusso 1, 29/02/2024 goes back to
        // 28/02/2023.
        DSPars->FieldByName(QStringLiteral("DaData"))->SetAsDateTime(DataDaQDate(oggi.addMonths(-12 * par.AnniFlusso)));
        DSPars->FieldByName(QStringLiteral("AData"))->SetAsDateTime(DataDaQDate(oggi));
        DSPars->FieldByName(QStringLiteral("TipoDocumento"))
            ->SetAsInteger(Fornitori ? par.TipoDocumentoF : par.TipoDocumentoC);
        AggiornaDescrizioni();
        btEseguiClick();
    } catch (...) {
        // The form stays open with what it has, and the user learns why it is empty.
        GestisciEccezione(std::current_exception());
    }
}

void TFwlra0016d::btEseguiClick()
{
    // Comes before the cursor and the buttons are touched, so a refused account leaves nothing to
    // restore.
    ValidaConto();
    // The destructor undoes the wait state on every way out, also when Esegui throws. Override
    // cursors are stacked, so the one set here needs exactly one restore.
    struct Ripristino {
        TFwlra0016d *f;
        ~Ripristino()
        {
            f->btEsegui->setEnabled(true);
            f->btChiudi->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btEsegui->setEnabled(false);
    btChiudi->setEnabled(false);
    Ripristino r{this};
    Esegui();
}

// Runs the engine and reloads the tree if there are roots. The result is the number of roots, 0
// when nothing matches, or negative when the work table could not be emptied.
void TFwlra0016d::Esegui()
{
    const TParametriFlusso p = Parametri();
    WHEREProd = FlussoDoc::WHEREProd(p.IdProdotto);
    Motore->Parametri = p;
    Motore->VaiSu = VaiSu;
    Motore->ProgressoInizio = [](const QString &titolo, int massimo) { Ui().ProgressoInizio(titolo, massimo); };
    // The engine reports progress in two phases through the same callbacks. The shared counter is
    // set back to 0 at the end of each, so the second phase counts from 1 again.
    auto passo = std::make_shared<int>(0);
    Motore->ProgressoPasso = [passo] { Ui().ProgressoAvanza(++*passo); };
    Motore->ProgressoFine = [passo] {
        *passo = 0;
        Ui().ProgressoFine();
    };
    const int radici = Motore->Esegui();
    // The engine returns 0 before it empties the work table, so the tree of an earlier run is left
    // in place and still matches its rows.
    if (radici == 0) {
        MostraMessaggio(QStringLiteral("Nessun documento trovato"), mtInformation, mbOK);
        return;
    }
    if (radici < 0)
        return;
    // Printing works on the table just filled, so it is enabled only after a run that found
    // documents.
    TabGenerata = true;
    SetOnXStampa([this](QObject *, bool anteprima) { Stampa(anteprima); });
    CaricaAlbero();
    TreeView->setFocus();
}

// The registry is chosen by the type of the row and not by the side of the form: a supplier order
// under a customer order shows the supplier's name. The name is looked up only if the label will
// show it.
QString TFwlra0016d::Etichetta(const TRigaFlusso &r)
{
    const bool conConto = !DSPars->FieldByName(CampoConto())->AsString().trimmed().isEmpty();
    const QString nome = EtichettaConConto(r, conConto) ? Motore->RagioneSociale(TipoDiFornitore(r.TipoDocumento), r.IdConto)
                                                        : QString();
    return EtichettaNodo(r, Fornitori, conConto, nome);
}

// The item is returned without a parent; the caller must add it to the tree or to another item,
// which then owns it.
TVoceFlusso *TFwlra0016d::NuovaVoce(const TObjNode &n)
{
    auto *v = new TVoceFlusso(n);
    v->setText(0, n.Descrizione);
    v->setIcon(0, ImmagineNodo(n.TipoNodo));
    // The placeholder that shows the expand button until the children are read.
    v->addChild(new QTreeWidgetItem());
    return v;
}

void TFwlra0016d::CaricaAlbero()
{
    // Declared before updates are switched off, so repainting comes back even if reading the rows
    // throws.
    struct Riattiva {
        QTreeWidget *t;
        ~Riattiva() { t->setUpdatesEnabled(true); }
    } riattiva{TreeView};
    TreeView->setUpdatesEnabled(false);
    // The old items carry paths into the rows of the previous run and must not be expanded against
    // the new ones.
    TreeView->clear();
    const QList<TRigaFlusso> righe = Motore->LeggiRighe(SQLRadiciAlbero());
    Ui().ProgressoInizio(QStringLiteral("Creazione visualizzazione in corso..."), int(righe.size()));
    struct Fine {
        ~Fine() { Ui().ProgressoFine(); }
    } fine;
    int i = 0;
    for (const TRigaFlusso &r : righe) {
        TreeView->addTopLevelItem(NuovaVoce(NodoRadice(r, Etichetta(r))));
        Ui().ProgressoAvanza(++i);
    }
}

void TFwlra0016d::TreeViewExpanding(QTreeWidgetItem *voce)
{
    auto *v = dynamic_cast<TVoceFlusso *>(voce);
    // Plain placeholder items fail the cast, and branches already read have state 0, so reopening
    // a branch runs no query.
    if (!v || v->Stato >= 0)
        return;
    const QString sql = SQLFigli(v->Nodo);
    if (sql.isEmpty())
        return;
    // Removes the placeholder. If the query returns no rows the item is left without children, and
    // its expand button disappears.
    qDeleteAll(v->takeChildren());
    v->Stato = 0;
    for (const TRigaFlusso &r : Motore->LeggiRighe(sql))
        v->addChild(NuovaVoce(NodoFiglio(v->Nodo, r, Etichetta(r))));
}

// Walks the tree by levels with a queue, reading every branch not yet opened, so its cost grows
// with the whole work table.
void TFwlra0016d::EspandiTutto()
{
    struct Riattiva {
        QTreeWidget *t;
        ~Riattiva() { t->setUpdatesEnabled(true); }
    } riattiva{TreeView};
    TreeView->setUpdatesEnabled(false);
    // expandAll does not tell each item; the branches are read as each is opened.
    QList<QTreeWidgetItem *> da;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
        da << TreeView->topLevelItem(i);
    while (!da.isEmpty()) {
        QTreeWidgetItem *v = da.takeFirst();
        // Emits itemExpanded, and TreeViewExpanding runs before this call returns; the loop below
        // therefore queues the real children and not the placeholder.
        v->setExpanded(true);
        for (int i = 0; i < v->childCount(); ++i)
            da << v->child(i);
    }
}

void TFwlra0016d::ChiudiTutto() { TreeView->collapseAll(); }

void TFwlra0016d::Stampa(bool anteprima)
{
    if (!TabGenerata)
        return;
    // The engine is only lent to the print routine; the form keeps its ownership.
    StampaFlussoDocumenti(this, Motore.get(), anteprima);
}

void TFwlra0016d::FormClose()
{
    TreeView->clear();
    TFDBChildPars::FormClose();
}

// The customer side: account field IdCliente, table sbas0008d_C, and roots of types 0 to 4.
TFwlra0016d_C::TFwlra0016d_C(QWidget *owner) : TFwlra0016d(false, owner)
{
    setObjectName(QStringLiteral("fwlra0016d_C"));
}

// The supplier side: account field IdFornitore, table sbas0008d_F, and roots of types 10, 11, 12,
// 14 and 15.
TFwlra0016d_F::TFwlra0016d_F(QWidget *owner) : TFwlra0016d(true, owner)
{
    setObjectName(QStringLiteral("fwlra0016d_F"));
}
