/*
 * Builds two attachment frames, one with editable description and category fields, the other over
 * a file store with a read-only note. Each frame owns an FGestione object that supplies the data
 * source and carries out adding, opening, searching and deleting, while the frame binds controls
 * to that source and forwards clicks. The host passes its dataset through InitForm, then calls the
 * search and delete operations, plus a save in the first frame. The first frame also derives which
 * buttons are visible from the host's edit state and from whether the current record has a file.
 * Both destructors unbind the controls, because the data source goes away before the widgets do.
 */
#include "crm/activities/views/frame_gest_allegati.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/db_controlli.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QToolButton *PulsanteAllegati(QWidget *parent, const char *nome, const QString &testo, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(testo);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    return b;
}

// Passing false for solaLettura leaves the control's own default in place; it does not force the
// field to be writable.
TKDBEdit *Campo(QWidget *parent, const char *nome, TDataSource *ds, const char *campo, bool solaLettura)
{
    auto *e = new TKDBEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(campo));
    if (solaLettura)
        e->SetReadOnly(true);
    return e;
}

// Only the four movement buttons are shown, so records are not inserted, deleted or posted from
// the bar: those operations go through FGestione.
TDBNavigatore *NavigatoreScorrimento(QWidget *parent, TDataSource *ds)
{
    auto *n = new TDBNavigatore(parent);
    n->setObjectName(QStringLiteral("Navigatore"));
    n->SetVisibleButtons(Pulsante(nbFirst) | Pulsante(nbPrior) | Pulsante(nbNext) | Pulsante(nbLast));
    n->SetDataSource(ds);
    return n;
}

} // namespace

// ================================================================ folders

TFFrameGestAllegati::TFFrameGestAllegati(QWidget *parent)
    : TXFrame(parent), FGestione(std::make_unique<TGestioneAllegati>())
{
    setObjectName(QStringLiteral("FFrameGestAllegati"));
    setWindowTitle(QStringLiteral("Gestione Allegati"));
    TDataSource *ds = FGestione->dsAllegati();

    Griglia = new TKDBGriglia(this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    Griglia->SetOptions(TDBGridOptions(dgTitles) | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                        dgRowSelect | dgAlwaysShowSelection);
    Griglia->SetDataSource(ds);
    Griglia->Columns().Add(QStringLiteral("Descrizione")).Width = 220;
    Griglia->Columns().Add(QStringLiteral("DsAllegato")).Width = 140;
    TColonnaGriglia &data = Griglia->Columns().Add(QStringLiteral("Data"));
    data.Title = QStringLiteral("Data Colleg.");
    data.Width = 80;

    Navigatore = NavigatoreScorrimento(this, ds);
    sbRicDocumento = PulsanteAllegati(this, "sbRicDocumento", QStringLiteral("Aggiungi"), QStringLiteral("Selezione file da allegare"));
    sbApri2 = PulsanteAllegati(this, "sbApri2", QStringLiteral("Apri"), QStringLiteral("Apri allegato"));
    sbAzzera = PulsanteAllegati(this, "sbAzzera", QStringLiteral("Elimina"), QStringLiteral("Elimina allegato"));

    pnEdit = new QWidget(this);
    pnEdit->setObjectName(QStringLiteral("pnEdit"));
    auto *griglia = new QGridLayout(pnEdit);
    griglia->setContentsMargins(0, 0, 0, 0);
    edDescrizione = Campo(pnEdit, "edDescrizione", ds, "Descrizione", false);
    edDsAllegato = Campo(pnEdit, "edDsAllegato", ds, "DsAllegato", true);
    edIdCategoria = Campo(pnEdit, "edIdCategoria", ds, "IdCategoria", false);
    edIdSottoCategoria = Campo(pnEdit, "edIdSottoCategoria", ds, "IdSottoCategoria", false);
    // The two description fields are read-only companions of the codes to their left; only the
    // codes are typed in.
    edDsCateg = Campo(pnEdit, "edDsCateg", ds, "_DsCateg", true);
    edDsSottoCat = Campo(pnEdit, "edDsSottoCat", ds, "_DsSottoCat", true);
    griglia->addWidget(new QLabel(QStringLiteral("Descrizione:"), pnEdit), 0, 0);
    griglia->addWidget(edDescrizione, 0, 1, 1, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Nome Allegato:"), pnEdit), 1, 0);
    griglia->addWidget(edDsAllegato, 1, 1, 1, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Cod.Categ./Sottocat:"), pnEdit), 2, 0);
    griglia->addWidget(edIdCategoria, 2, 1);
    griglia->addWidget(edDsCateg, 2, 2, 1, 2);
    griglia->addWidget(edIdSottoCategoria, 3, 1);
    griglia->addWidget(edDsSottoCat, 3, 2, 1, 2);

    auto *barra = new QHBoxLayout;
    barra->addWidget(Navigatore);
    barra->addStretch();
    barra->addWidget(sbRicDocumento);
    barra->addWidget(sbApri2);
    barra->addWidget(sbAzzera);
    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(2, 2, 2, 2);
    principale->addLayout(barra);
    principale->addWidget(Griglia, 1);
    principale->addWidget(pnEdit);

    // Both steps share one protected call: if adding raises, AggiornaApri is skipped and the Open
    // button keeps its earlier state. The same holds for deletion below.
    connect(sbRicDocumento, &QToolButton::clicked, this, [this] {
        ProteggiEvento([this] {
            FGestione->AggiungiAllegato();
            AggiornaApri();
        });
    });
    connect(sbApri2, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { FGestione->ApriAllegato(); }); });
    connect(sbAzzera, &QToolButton::clicked, this, [this] {
        ProteggiEvento([this] {
            FGestione->EliminaAllegato();
            AggiornaApri();
        });
    });
    Griglia->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { FGestione->ApriAllegato(); }); };
    // The file name is a read-only field, so its double-click is free to open the attachment;
    // eventFilter picks it up.
    edDsAllegato->installEventFilter(this);
    // A null field is taken as a change of the whole record, such as a move to another row, and
    // refreshes the Open button. With a field, only DsAllegato matters, in any letter case:
    // editing Descrizione leaves the button alone.
    ds->OnDataChange = [this](TDataSource *, TField *campo) {
        if (!campo || campo->FieldName().compare(QLatin1String("DsAllegato"), Qt::CaseInsensitive) == 0)
            AggiornaApri();
    };
    // Must stay after the creation of the buttons, pnEdit and Navigatore, since it dereferences
    // all of them.
    SettaBottoni();
}

TFFrameGestAllegati::~TFFrameGestAllegati()
{
    // Members are destroyed before the base class deletes the child widgets, so without this
    // detaching the controls would still point at a data source from a destroyed FGestione. The
    // handler is cleared first because it captures this frame, and unbinding should not call back
    // into it.
    FGestione->dsAllegati()->OnDataChange = nullptr;
    Griglia->SetDataSource(nullptr);
    Navigatore->SetDataSource(nullptr);
    for (TKDBEdit *e : {edDescrizione, edDsAllegato, edIdCategoria, edIdSottoCategoria, edDsCateg, edDsSottoCat})
        e->SetDataSource(nullptr);
}

// The buttons are refreshed after the binding because their visibility depends on the state of the
// host just passed in. The result is always true; a failure can only surface as an exception.
bool TFFrameGestAllegati::InitForm(TDataSet *host, int origine)
{
    FGestione->InitForm(host, origine);
    SettaBottoni();
    return true;
}

// The buttons are refreshed whether the search succeeds or returns false, and the result is kept
// aside to be returned afterwards. An exception is not caught here and reaches the caller.
bool TFFrameGestAllegati::RicercaRecordAllegati()
{
    const bool ok = FGestione->RicercaRecordAllegati();
    SettaBottoni();
    return ok;
}

bool TFFrameGestAllegati::SalvataggioRecordAllegati()
{
    const bool ok = FGestione->SalvataggioRecordAllegati();
    SettaBottoni();
    return ok;
}

bool TFFrameGestAllegati::EliminaRecordAllegati() { return FGestione->EliminaRecordAllegati(); }

// Aligns the controls with the host's edit state. When the host is not editing, Add and Delete
// disappear and the edit panel is disabled, while browsing and opening stay available. It has to
// run again whenever that state may have changed, which is why binding, search and save end with
// it.
void TFFrameGestAllegati::SettaBottoni()
{
    const bool modifica = FGestione->HostInModifica();
    FGestione->SettaStato();
    sbRicDocumento->setVisible(modifica);
    sbAzzera->setVisible(modifica);
    pnEdit->setEnabled(modifica);
    // Enabled whatever the edit state, since moving between records changes nothing.
    Navigatore->setEnabled(true);
    AggiornaApri();
}

// Returning true consumes the double-click, so the edit control never applies its own handling to
// it. Other events, and those of other objects, go on to the base class.
bool TFFrameGestAllegati::eventFilter(QObject *o, QEvent *e)
{
    if (o == edDsAllegato && e->type() == QEvent::MouseButtonDblClick) {
        ProteggiEvento([this] { FGestione->ApriAllegato(); });
        return true;
    }
    return TXFrame::eventFilter(o, e);
}

// Open depends only on the current record having a file, not on the edit state, so it can be shown
// while Add and Delete are hidden.
void TFFrameGestAllegati::AggiornaApri() { sbApri2->setVisible(FGestione->HaFile()); }

// ================================================================ file store

TFFrameGestAllegati_FS::TFFrameGestAllegati_FS(QWidget *parent)
    : TXFrame(parent), FGestione(std::make_unique<TGestioneAllegatiFS>())
{
    setObjectName(QStringLiteral("FFrameGestAllegati_FS"));
    setWindowTitle(QStringLiteral("Gestione Allegati FileStore"));
    TDataSource *ds = FGestione->dsAllegati();

    Griglia = new TKDBGriglia(this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    Griglia->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    Griglia->SetOptions(TDBGridOptions(dgTitles) | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                        dgRowSelect | dgAlwaysShowSelection);
    Griglia->SetDataSource(ds);
    ImpostaColonne();

    Navigatore = NavigatoreScorrimento(this, ds);
    sbRicDocumento = PulsanteAllegati(this, "sbRicDocumento", QStringLiteral("Aggiungi"), QStringLiteral("Selezione file da allegare"));
    btVisualizza = PulsanteAllegati(this, "btVisualizza", QStringLiteral("Apri"), QStringLiteral("Apri allegato"));
    auto *note = new TDBMemo(this);
    note->setObjectName(QStringLiteral("mmNote"));
    note->SetDataSource(ds);
    note->SetDataField(QStringLiteral("Note"));
    note->SetReadOnly(true);
    note->setMaximumHeight(60);
    // The destructor casts mmNote back to TDBMemo with an unchecked static_cast, so this member
    // must keep pointing to a TDBMemo.
    mmNote = note;

    auto *barra = new QHBoxLayout;
    barra->addWidget(Navigatore);
    barra->addStretch();
    barra->addWidget(sbRicDocumento);
    barra->addWidget(btVisualizza);
    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(2, 2, 2, 2);
    principale->addLayout(barra);
    principale->addWidget(Griglia, 1);
    principale->addWidget(mmNote);

    // Until InitForm has stored a host, the frame's own top-level window is passed instead.
    connect(sbRicDocumento, &QToolButton::clicked, this,
            [this] { ProteggiEvento([this] { FGestione->AggiungiAllegato(FHost ? FHost : window()); }); });
    connect(btVisualizza, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { FGestione->ApriAllegato(); }); });
    Griglia->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { FGestione->ApriAllegato(); }); };
    // Sorting goes by the field name of the clicked column. The range test protects the index:
    // with ten columns, 0 to 9 sort, while -1 and 10 are ignored.
    Griglia->OnTitleClick = [this](TKDBGriglia *g, int colonna) {
        if (colonna >= 0 && colonna < g->Columns().Count())
            FGestione->Ordina(g->Columns()[colonna].FieldName);
    };
    // Rows whose Classe equals kClasseFSMassivo, in any letter case, are painted black on yellow.
    // The colours must be set before XDefaultDrawColumnCell, which does the painting. If the
    // dataset has no Classe field, the row keeps its normal colours.
    Griglia->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int colonna, const TColonnaGriglia &c,
                                       TGridDrawState s) {
        TField *classe = cdsAllegati()->FindField(QStringLiteral("Classe"));
        if (classe && classe->AsString().compare(QLatin1String(kClasseFSMassivo), Qt::CaseInsensitive) == 0) {
            g->Canvas().Brush = QColor(Qt::yellow);
            g->Canvas().Font = QColor(Qt::black);
        }
        g->XDefaultDrawColumnCell(r, colonna, c, s);
    };
}

// Unbinds for the same reason as in the folder frame: the widgets outlive FGestione. No data
// change handler is installed here, so there is none to clear.
TFFrameGestAllegati_FS::~TFFrameGestAllegati_FS()
{
    Griglia->SetDataSource(nullptr);
    Navigatore->SetDataSource(nullptr);
    static_cast<TDBMemo *>(mmNote)->SetDataSource(nullptr);
}

// Adds the columns in table order, so the order of the entries is the order on screen. It is meant
// to run once, from the constructor: a second call would add the same ten columns again.
void TFFrameGestAllegati_FS::ImpostaColonne()
{
    struct TColonna {
        const char *Campo;
        int Larghezza;
    };
    static const TColonna colonne[] = {{"Titolo", 160},       {"Progressivo", 40}, {"DsCategoria", 110},
                                       {"DataRiferimento", 80}, {"ArchiviatoDa", 90}, {"NomeFile", 140},
                                       {"Data", 80},          {"Note", 140},       {"Classe", 90},
                                       {"IdDocumento", 80}};
    for (const TColonna &c : colonne) {
        TColonnaGriglia &col = Griglia->Columns().Add(QString::fromLatin1(c.Campo));
        col.Width = c.Larghezza;
        // qstrcmp returns 0 on a match, so Progressivo alone starts hidden, though it remains
        // among the grid's columns with its width of 40.
        col.Visible = qstrcmp(c.Campo, "Progressivo") != 0;
    }
}

// The host widget is kept for the Add button, and the result is whatever FGestione reports for the
// dataset.
bool TFFrameGestAllegati_FS::InitForm(QWidget *host, TDataSet *dataset, int origine)
{
    FHost = host;
    return FGestione->InitForm(dataset, origine);
}

// Unlike the folder frame's search, this one does not let standard exceptions reach the host: it
// shows the message and returns false, so false may mean either an unsuccessful search or an error
// already shown.
bool TFFrameGestAllegati_FS::RicercaRecordAllegati()
{
    try {
        return FGestione->RicercaRecordAllegati();
    } catch (const std::exception &e) {
        // An EXError supplies its own text through Message(); for other exceptions what() is
        // decoded as UTF-8.
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraErrore(x ? x->Message() : QString::fromUtf8(e.what()));
        return false;
    }
}

bool TFFrameGestAllegati_FS::EliminaTuttiAllegati() { return FGestione->EliminaTuttiAllegati(); }
