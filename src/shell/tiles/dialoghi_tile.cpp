/*
 * Provides the two modal dialogs of the dashboard: one shows the records behind a tile in a grid,
 * the other lets the user order and hide tiles. Each has a free function that creates it, calls
 * InitDlg to fill it and then runs it, in that order. The detail dialog can end in a menu choice,
 * which is routed only after it has closed. The configuration dialog reads rows and saved layout
 * from TDMITiles, keeps the user's changes in its list alone and writes them back when the user
 * saves.
 */
#include "shell/tiles/dialoghi_tile.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/query.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/tiles/controlli_tile.h"
#include "shell/tiles/dmi_tiles.h"
#include "shell/tiles/script_notifica.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/forms/registro_dialoghi.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {
// Column positions in the configuration list. The id column is hidden but carries the key that
// btOkClick stores.
enum ColonneLista { colTile, colArea, colId };
}  // namespace

// The script is read again after the dialog closes, so it must outlive the modal loop. It may be
// null, in which case the dialog only shows data.
void MostraDettaglioTile(QWidget *owner, TNotificationScript *script, TXQuery *query)
{
    std::unique_ptr<TfdlgNotificationDetail> dlg(CreaDialogo<TfdlgNotificationDetail>(owner));
    dlg->InitDlg(script, query);
    if (dlg->exec() != QDialog::Accepted || !script || script->FSceltaMenu.isEmpty())
        return;
    // An installed ProcSceltaMenu takes the choice; InstradaScelta is the fallback. Both get the
    // first four characters of the choice separately, followed by the whole of it.
    if (ProcSceltaMenu)
        ProcSceltaMenu(script->FSceltaMenu.left(4), script->FSceltaMenu);
    else
        InstradaScelta(owner, script->FSceltaMenu.left(4), script->FSceltaMenu);
}

// True means that the new layout has been stored, because the dialog accepts only after a
// successful write.
bool EseguiConfigTile(QWidget *owner)
{
    std::unique_ptr<TfdlgTileConfig> dlg(CreaDialogo<TfdlgTileConfig>(owner));
    dlg->InitDlg();
    return dlg->exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- TfdlgNotificationDetail

TfdlgNotificationDetail::TfdlgNotificationDetail(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fdlgNotificationDetail"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setProperty("BordoDialogo", false);
    setWindowTitle(QStringLiteral("Dettagli tile selezionata"));
    // This size and the positions below are the base from which resizeEvent works out its offsets;
    // a change here has to be repeated there.
    resize(830, 504);
    btOk->setGeometry(649, 473, 77, 25);
    btAnnulla->setGeometry(740, 473, 77, 25);

    DataSource = new TXDataSource(this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    DataSource->OrdinamentoDESC = false;
    KDBGriglia1 = new TKDBGriglia(this);
    KDBGriglia1->setObjectName(QStringLiteral("KDBGriglia1"));
    KDBGriglia1->setGeometry(4, 8, 821, 457);
    KDBGriglia1->SetOpzioni(TKDBGrigliaOpzioni(ogOrdinamento) | ogFiltro);
    KDBGriglia1->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    KDBGriglia1->SetAltezzaRiga(17);
    QFont titoli(QStringLiteral("Tahoma"));
    titoli.setPixelSize(11);
    KDBGriglia1->horizontalHeader()->setFont(titoli);
    KDBGriglia1->SetDataSource(DataSource);
}

void TfdlgNotificationDetail::resizeEvent(QResizeEvent *e)
{
    TfdlgBase::resizeEvent(e);
    // Anchored as designed: the grid on all sides, the buttons right and bottom.
    const int dx = width() - 830, dy = height() - 504;
    // At 930 by 604 both offsets are 100, so the grid becomes 921 by 557 and the OK button moves
    // to 749, 573. The lower bound of 0 keeps a very small window from asking for a negative size.
    KDBGriglia1->setGeometry(4, 8, qMax(0, 821 + dx), qMax(0, 457 + dy));
    btOk->move(649 + dx, 473 + dy);
    btAnnulla->move(740 + dx, 473 + dy);
}

// Picks the number format from the end of the field name: "_D" followed by a two-letter code.
// "Totale_dvi" ends in "_DVI" once in capitals, so the code is "VI" and the format that of
// fnValoreIT. Names of three characters or fewer, names without the mark and unknown codes get the
// default with two decimals.
QString TfdlgNotificationDetail::FormatoPerNomeCampo(const QString &nome)
{
    const QString predefinito = QStringLiteral("#,##0.00");
    if (nome.size() <= 3)
        return predefinito;
    const QString coda = nome.right(4).toUpper();
    if (!coda.startsWith(QLatin1String("_D")))
        return predefinito;
    static const std::pair<const char *, TFormatoNumero> tipi[] = {
        {"Q1", fnQuantita},  {"Q2", fnQuantitaSec}, {"QD", fnQuantitaDB}, {"VI", fnValoreIT}, {"VE", fnValoreES},
        {"PI", fnPrezzoIT},  {"PE", fnPrezzoES},    {"CA", fnCambio},     {"IN", fnIntero},
    };
    // The table is fixed, but the format is asked of Formati() at each call and not kept here.
    for (const auto &[suffisso, tipo] : tipi)
        if (coda.mid(2) == QLatin1String(suffisso))
            return Formati().GetDisplay(tipo);
    return predefinito;
}

QString TfdlgNotificationDetail::GetFormatoCampo(TField *campo) { return FormatoPerNomeCampo(campo->FieldName()); }

// Binds the dataset to the grid, opens it if needed and then sets the formats, so the fields are
// walked on an open dataset. Script and dataset may each be null: without a tile the title is the
// general one, without a dataset the grid is left with no data.
void TfdlgNotificationDetail::InitDlg(TNotificationScript *script, TDataSet *dataset)
{
    FScript = script;
    DataSource->SetDataSet(dataset);
    if (auto *tile = qobject_cast<TXTile *>(script ? script->FTileObject : nullptr)) {
        setWindowTitle(tile->Titolo());
        // The OK button leads to the menu choice, so a tile without one hides it. This looks at
        // the tile's FSceltaMenu, while MostraDettaglioTile reads the script's own.
        btOk->setVisible(!tile->FSceltaMenu.isEmpty());
    } else {
        setWindowTitle(QStringLiteral("Dettagli tile selezionata"));
    }
    if (dataset && !dataset->Active())
        dataset->Open();
    if (!dataset)
        return;
    for (TField *f : dataset->Fields()) {
        const TFieldType t = f->DataType();
        const bool virgolaMobile = t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd || t == ftSingle;
        // Both conditions are needed: integer fields may be numeric too, but they keep their own
        // format instead of gaining two decimals.
        if (auto *numerico = dynamic_cast<TNumericField *>(f); numerico && virgolaMobile)
            numerico->SetDisplayFormat(GetFormatoCampo(f));
    }
}

// ---------------------------------------------------------------- TfdlgTileConfig

TfdlgTileConfig::TfdlgTileConfig(QWidget *owner) : TfdlgBaseICO(owner)
{
    setObjectName(QStringLiteral("fdlgTileConfig"));
    setWindowTitle(QStringLiteral("Configurazione Dashboard"));
    resize(555, 360);

    ListViewTile = new QTreeWidget(this);
    ListViewTile->setObjectName(QStringLiteral("ListViewTile"));
    ListViewTile->setGeometry(60, 16, 449, 284);
    ListViewTile->setRootIsDecorated(false);
    ListViewTile->setColumnCount(3);
    ListViewTile->setHeaderLabels({QStringLiteral("   Tile"), QStringLiteral("Area"), QStringLiteral("IdTile")});
    ListViewTile->setColumnWidth(colTile, 250);
    ListViewTile->setColumnWidth(colArea, 120);
    ListViewTile->setColumnHidden(colId, true);
    ListViewTile->header()->setSectionsClickable(false);
    ListViewTile->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewTile->setDragEnabled(true);
    ListViewTile->setAcceptDrops(true);
    ListViewTile->setDragDropMode(QAbstractItemView::DragDrop);
    ListViewTile->setDefaultDropAction(Qt::CopyAction);
    // Drag and drop events arrive at the viewport and not at the tree itself. Qt calls the filter
    // installed last first, so this one sees them before the view does.
    ListViewTile->viewport()->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("(togliere la spunta da un elemento della lista per nasconderlo)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(9);
    f.setBold(true);
    Label1->setFont(f);
    Label1->move(60, 306);
    Label1->adjustSize();

    sbTileUp = new QToolButton(this);
    sbTileUp->setObjectName(QStringLiteral("sbTileUp"));
    sbTileUp->setGeometry(515, 44, 26, 26);
    sbTileUp->setToolTip(QStringLiteral("Muovi su"));
    sbTileUp->setArrowType(Qt::UpArrow);
    connect(sbTileUp, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { sbTileUpClick(); }); });
    sbTileDown = new QToolButton(this);
    sbTileDown->setObjectName(QStringLiteral("sbTileDown"));
    sbTileDown->setGeometry(515, 76, 26, 26);
    sbTileDown->setToolTip(QStringLiteral("Muovi giù"));
    sbTileDown->setArrowType(Qt::DownArrow);
    connect(sbTileDown, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { sbTileDownClick(); }); });

    btOk->setText(QStringLiteral("&Salva"));
    btOk->setGeometry(336, 327, 77, 25);
    btAnnulla->setText(QStringLiteral("&Annulla"));
    btAnnulla->setGeometry(424, 327, 77, 25);
    // "&Salva" closes only once the layout is stored.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
}

void TfdlgTileConfig::FormCreate()
{
    TfdlgBaseICO::FormCreate();
    try {
        NewLook().SetButtonImage(QStringLiteral("Misc/Su"), sbTileUp, palette().color(QPalette::Window));
        NewLook().SetButtonImage(QStringLiteral("Misc/Giu"), sbTileDown, palette().color(QPalette::Window));
        // A tool button with an arrow type draws the arrow in place of its icon, so the arrow is
        // dropped only once an icon is really there.
        if (!sbTileUp->icon().isNull())
            sbTileUp->setArrowType(Qt::NoArrow);
        if (!sbTileDown->icon().isNull())
            sbTileDown->setArrowType(Qt::NoArrow);
    } catch (const std::exception &) {
        // the arrows stay: an unreadable package is no reason to refuse the dialog
    }
}

// The new entry belongs to nobody until the caller inserts it in the list. It can be dragged and
// ticked but takes no drops, which keeps the list flat.
QTreeWidgetItem *TfdlgTileConfig::NuovaVoce(const QString &tile, const QString &area, const QString &id, bool spunta) const
{
    auto *v = new QTreeWidgetItem({tile, area, id});
    v->setFlags((v->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    v->setCheckState(colTile, spunta ? Qt::Checked : Qt::Unchecked);
    return v;
}

// Carries over the three texts and the tick, and nothing else; data added to an entry in future
// must be copied here too, or it is lost at the first move.
QTreeWidgetItem *TfdlgTileConfig::Copia(QTreeWidgetItem *voce) const
{
    return NuovaVoce(voce->text(colTile), voce->text(colArea), voce->text(colId),
                     voce->checkState(colTile) == Qt::Checked);
}

// Lists the visible tiles in their saved order, then the hidden ones, then the tiles the saved
// layout doesn't know, ticked. With rows A, B, C, D, a saved order of C, A and B hidden, the list
// reads C, A, B, D with only B unticked.
void TfdlgTileConfig::InitDlg()
{
    ListViewTile->clear();
    TDMITiles *m = TDMITiles::GetInstance();
    QStringList ordine, nascoste;
    m->ReadTileConfig(ordine, nascoste);
    std::vector<TRigaTile> righe = m->RigheTiles();
    std::vector<bool> usate(righe.size(), false);
    // Adds the first unused row with that id. A saved id without a row is skipped, and an id
    // present in both saved lists appears once, as visible, because the visible ones are added
    // first.
    auto aggiungi = [&](const QString &id, bool spunta) {
        for (size_t i = 0; i < righe.size(); ++i)
            if (!usate[i] && righe[i].IdTile == id) {
                usate[i] = true;
                ListViewTile->addTopLevelItem(NuovaVoce(righe[i].DsTile, righe[i].DsTileArea, righe[i].IdTile, spunta));
                return;
            }
    };
    for (const QString &id : ordine)
        aggiungi(id, true);
    for (const QString &id : nascoste)
        aggiungi(id, false);
    for (size_t i = 0; i < righe.size(); ++i)
        if (!usate[i])
            aggiungi(righe[i].IdTile, true);
}

void TfdlgTileConfig::Sposta(int delta)
{
    QTreeWidgetItem *voce = ListViewTile->currentItem();
    // The current entry can lose its selection and still be current; the buttons act only on one
    // the user sees selected.
    if (!voce || !voce->isSelected())
        return;
    const int i = ListViewTile->indexOfTopLevelItem(voce);
    const int j = i + delta;
    if (j < 0 || j >= ListViewTile->topLevelItemCount())
        return;
    // The move is made with a copy, and the original is deleted, so the old pointer must not be
    // used after this point.
    QTreeWidgetItem *copia = Copia(voce);
    delete ListViewTile->takeTopLevelItem(i);
    // The target index needs no correction after the removal: moving entry 1 down, the old entry 2
    // slides to 1 and the copy goes in at 2, right after it.
    ListViewTile->insertTopLevelItem(j, copia);
    ListViewTile->setCurrentItem(copia);
    copia->setSelected(true);
    ListViewTile->scrollToItem(copia);
}

void TfdlgTileConfig::sbTileUpClick() { Sposta(-1); }

void TfdlgTileConfig::sbTileDownClick() { Sposta(+1); }

// Only drags that start in this list are taken; one from another widget or program is refused.
bool TfdlgTileConfig::ListViewTileDragOver(QObject *sorgente) const { return sorgente == ListViewTile; }

// Puts the dragged entry before the one it is dropped on. Dragging D onto B in A, B, C, D gives A,
// D, B, C. A drop on empty space has no target and changes nothing, so the last place is reached
// with the down button.
void TfdlgTileConfig::ListViewTileDragDrop(QTreeWidgetItem *trascinato, QTreeWidgetItem *destinazione)
{
    if (!trascinato || !destinazione || trascinato == destinazione)
        return;
    QTreeWidgetItem *copia = Copia(trascinato);
    ListViewTile->insertTopLevelItem(ListViewTile->indexOfTopLevelItem(destinazione), copia);
    // The index is looked up after the insertion, which shifts the original by one when it lies
    // below the target.
    delete ListViewTile->takeTopLevelItem(ListViewTile->indexOfTopLevelItem(trascinato));
}

bool TfdlgTileConfig::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListViewTile->viewport()) {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move events derive from QDropEvent in Qt, so one cast serves both.
            auto *d = static_cast<QDropEvent *>(e);
            if (ListViewTileDragOver(d->source())) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *d = static_cast<QDropEvent *>(e);
            if (ListViewTileDragOver(d->source())) {
                // The event was sent to the viewport, so its position is already in the
                // coordinates itemAt expects. The dragged entry is taken to be the list's current
                // one.
                QTreeWidgetItem *destinazione = ListViewTile->itemAt(d->position().toPoint());
                ProteggiEvento([&] { ListViewTileDragDrop(ListViewTile->currentItem(), destinazione); });
                // The copy is in place already: the view must not move or remove anything itself.
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            // Stops the event here; passed on, the tree would carry out its own drop as well.
            return true;
        }
        default: break;
        }
    }
    return TfdlgBaseICO::eventFilter(o, e);
}

// Reads the list from top to bottom into the visible and the hidden ids, so the order on screen
// becomes the stored one. Hidden tiles are stored as well, which is how InitDlg tells them from
// new ones.
void TfdlgTileConfig::btOkClick()
{
    QStringList ordine, nascoste;
    for (int i = 0; i < ListViewTile->topLevelItemCount(); ++i) {
        QTreeWidgetItem *v = ListViewTile->topLevelItem(i);
        (v->checkState(colTile) == Qt::Checked ? ordine : nascoste) << v->text(colId);
    }
    try {
        TDMITiles::GetInstance()->WriteTileConfig(ordine, nascoste);
    } catch (const EXError &e) {
        Ui().Messaggio(e.Message(), TTipoMessaggio::Errore);
        // After a failed write the dialog stays open with the user's changes still in the list,
        // ready for another try.
        return;
    }
    accept();
}
