/*
 * Keeps the table of import models and edits the structure held in each one's Struttura field: the
 * file format, the separators and which file field feeds which destination field. Three windows
 * nest: Tfwlra0200f browses the records, its button opens Tfwlra0200d on the current record's
 * text, and that dialog can open TFwlra0200d_001 to define the fields of the sequential file over
 * a ruler drawn by TAnteprimaRecord. Structures travel as lists of lines; each dialog works on its
 * own copy and writes the caller's list only when it is accepted. The new text then goes into the
 * record being edited, so it is stored only when that record is posted. Each dialog needs its mode
 * or definition path set before its data is loaded.
 */
#include "crm/lists/imports/form_modelli_import.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/lists/imports/motore_import.h"
#include "crm/lists/imports/stampa_modelli_import.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "context/dmi_base.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Yields null while DMIBase is not set; the callers below hand the result on as it stands.
TXDatabase *DittaImport() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

void Avviso(const QString &testo) { MostraMessaggio(testo, mtWarning, mbOK); }

QLabel *Etichetta(QWidget *padre, const QString &testo, int x, int y)
{
    // Callers give the label the same y as the edit beside it; the 3 pixels bring the text level
    // with the middle of the edit, so y = 10 puts the label at 13.
    auto *l = new QLabel(testo, padre);
    l->move(x, y + 3);
    return l;
}

// The columns of ListaCampi.
enum { ColCampo, ColAssegnato, ColObbl, ColPosizione, ColDimensione, ColNote };

} // namespace

// ---------------------------------------------------------------- the ruler

TAnteprimaRecord::TAnteprimaRecord(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pbAnteprima"));
    // The ruler and the field marks work out x as column times character width, which fits the
    // text only in a fixed-pitch font.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(8);
    setFont(f);
}

// Never below 1, because paintEvent divides the widget's width by it.
int TAnteprimaRecord::LarghezzaCarattere() const { return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('M'))); }
int TAnteprimaRecord::AltezzaRiga() const { return qMax(1, fontMetrics().boundingRect(QStringLiteral("lp")).height()); }

void TAnteprimaRecord::ImpostaRighe(const QStringList &righe)
{
    // Ten lines at most: sizeHint reserves twelve rows, two for the ruler and ten for text. The
    // explicit resize is needed because the scroll area holding this widget leaves its size alone
    // by default, so longer lines would otherwise be cut off instead of scrolled to.
    FRighe = righe.mid(0, 10);
    updateGeometry();
    resize(sizeHint());
    update();
}

void TAnteprimaRecord::ImpostaCampo(int posizione, int dimensione)
{
    // Position counts from 0. A negative position or a size of 0 switches the marks off, which is
    // how the delimited mode calls it with (-1, 0).
    FPosizione = posizione;
    FDimensione = dimensione;
    update();
}

QSize TAnteprimaRecord::sizeHint() const
{
    // At least 80 columns even with no file, more if a line is longer. The extra column leaves
    // room to the right of the last character: with a longest line of 120 the width is 121
    // characters.
    int colonne = 80;
    for (const QString &r : FRighe)
        colonne = qMax(colonne, int(r.size()));
    return {(colonne + 1) * LarghezzaCarattere(), 12 * AltezzaRiga()};
}

void TAnteprimaRecord::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = LarghezzaCarattere(), h = AltezzaRiga();
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.fillRect(QRect(0, 2 * h, width(), height() - 2 * h), Qt::white);
    p.setPen(Qt::black);
    // The ruler takes the top two rows and its ticks rise from this base line. File text starts
    // right below it.
    const int base = 2 * h;
    p.drawLine(0, base, width(), base);
    const int colonne = width() / w;
    for (int c = 1; c <= colonne; ++c) {
        const int x = c * w;
        // Column 20 gets a 10 pixel tick and its number, column 15 one of 8 pixels, column 13 one
        // of 5. The tests must stay in this order, since a multiple of 10 is a multiple of 5 too.
        const int alto = c % 10 == 0 ? 10 : (c % 5 == 0 ? 8 : 5);
        p.drawLine(x, base, x, base - alto);
        if (c % 10 == 0) {
            const QString n = QString::number(c);
            p.drawText(x - fontMetrics().horizontalAdvance(n) / 2, fontMetrics().ascent(), n);
        }
    }
    for (int i = 0; i < FRighe.size(); ++i)
        p.drawText(0, (i + 2) * h + fontMetrics().ascent(), FRighe.at(i));
    // Both edges of the field are drawn from top to bottom. Character k fills the space from k * w
    // to (k + 1) * w, so position 5 with size 3 gives lines at 5 * w and 8 * w, enclosing the
    // characters 5, 6 and 7.
    if (FPosizione >= 0 && FDimensione > 0) {
        p.setPen(QColor(128, 0, 0));
        for (const int c : {FPosizione, FPosizione + FDimensione})
            p.drawLine(c * w, 0, c * w, height());
    }
}

// ---------------------------------------------------------------- "Struttura record"

TFwlra0200d_001::TFwlra0200d_001(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("Fwlra0200d_001"));
    setWindowTitle(QStringLiteral("Struttura record"));
    resize(760, 520);
    grCampi = new QTableWidget(0, 3, this);
    grCampi->setObjectName(QStringLiteral("grCampi"));
    grCampi->setHorizontalHeaderLabels({QStringLiteral("Nome campo"), QStringLiteral("Posizione"),
                                        QStringLiteral("Dimensione")});
    grCampi->setSelectionBehavior(QAbstractItemView::SelectRows);
    grCampi->setSelectionMode(QAbstractItemView::SingleSelection);
    grCampi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grCampi->setGeometry(8, 8, 360, 220);
    Etichetta(this, QStringLiteral("Nome campo:"), 380, 10);
    eNome = new QLineEdit(this);
    eNome->setObjectName(QStringLiteral("eNome"));
    eNome->setMaxLength(50);
    eNome->setGeometry(480, 10, 200, 24);
    lbPosizione = Etichetta(this, QStringLiteral("Posizione:"), 380, 40);
    ePosizione = new QSpinBox(this);
    ePosizione->setObjectName(QStringLiteral("ePosizione"));
    ePosizione->setRange(-1, 99999);
    ePosizione->setGeometry(480, 40, 80, 24);
    Etichetta(this, QStringLiteral("Dimensione:"), 380, 70);
    eDimensione = new QSpinBox(this);
    eDimensione->setObjectName(QStringLiteral("eDimensione"));
    eDimensione->setRange(0, 99999);
    eDimensione->setGeometry(480, 70, 80, 24);
    btNuovo = new QPushButton(QStringLiteral("&Nuovo"), this);
    btNuovo->setObjectName(QStringLiteral("btNuovo"));
    btNuovo->setGeometry(380, 110, 90, 26);
    btRegistra = new QPushButton(QStringLiteral("&Registra"), this);
    btRegistra->setObjectName(QStringLiteral("btRegistra"));
    btRegistra->setGeometry(476, 110, 90, 26);
    btElimina = new QPushButton(QStringLiteral("E&limina"), this);
    btElimina->setObjectName(QStringLiteral("btElimina"));
    btElimina->setGeometry(572, 110, 90, 26);
    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("saAnteprima"));
    area->setGeometry(8, 236, 744, 240);
    // Made without a parent because setWidget hands it to the scroll area, which then owns and
    // deletes it.
    pbAnteprima = new TAnteprimaRecord;
    area->setWidget(pbAnteprima);
    btOk->setText(QStringLiteral("&Salva"));
    btAnnulla->setText(QStringLiteral("&Annulla"));
    btOk->setGeometry(590, 484, 77, 25);
    btAnnulla->setGeometry(672, 484, 77, 25);
    connect(btNuovo, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Nuovo(); }); });
    connect(btRegistra, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Registra(); }); });
    connect(btElimina, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Elimina(); }); });
    connect(grCampi, &QTableWidget::currentCellChanged, this, [this](int riga) {
        // MostraCampi raises the flag while it refills the grid; without this test the signals
        // sent meanwhile would move FCorrente and overwrite the edit boxes with half-loaded rows.
        if (!InseriscoIO) {
            FCorrente = riga;
            RigaCambiata();
        }
    });
}

void TFwlra0200d_001::ImpostaModo(int Modo)
{
    // Mode 2 is fixed length, where a field has a position and a size; otherwise the position
    // column holds a field number and the size cannot be edited. It has to be set before
    // CaricaCampi, because RigaCambiata reads TipoElab to decide whether to mark the field on the
    // preview.
    TipoElab = Modo;
    eDimensione->setEnabled(Modo == 2);
    const QString testo = Modo == 2 ? QStringLiteral("Posizione") : QStringLiteral("Campo nr.");
    lbPosizione->setText(testo + QLatin1Char(':'));
    grCampi->setHorizontalHeaderItem(1, new QTableWidgetItem(testo));
}

void TFwlra0200d_001::CaricaCampi(const QString &NomeFile)
{
    // Expects Campi to be filled already. The file serves only the preview: with an empty name, or
    // when reading yields no lines, the fields can still be edited under a blank ruler.
    FileASCII = NomeFile;
    QStringList righe;
    if (!NomeFile.isEmpty())
        LeggiRigheFileImport(NomeFile, righe);
    pbAnteprima->ImpostaRighe(righe);
    FCorrente = Campi.isEmpty() ? -1 : 0;
    MostraCampi(FCorrente);
}

// Campi was last sorted by MostraCampi, so the structure is written in position order, not in the
// order of entry.
void TFwlra0200d_001::SalvaCampi(QStringList &Struttura) { Struttura = StrutturaDaCampiRecord(Campi); }

void TFwlra0200d_001::MostraCampi(int corrente)
{
    InseriscoIO = true;
    // The index passed in refers to the order after this sort. Being stable, it leaves fields with
    // equal positions in their present order, so calling this again on a sorted list moves
    // nothing; the loop in Registra relies on that.
    std::stable_sort(Campi.begin(), Campi.end(),
                     [](const TCampoRecord &a, const TCampoRecord &b) { return a.Posizione < b.Posizione; });
    grCampi->setRowCount(Campi.size());
    for (int i = 0; i < Campi.size(); ++i) {
        grCampi->setItem(i, 0, new QTableWidgetItem(Campi[i].Nome));
        grCampi->setItem(i, 1, new QTableWidgetItem(QString::number(Campi[i].Posizione)));
        grCampi->setItem(i, 2, new QTableWidgetItem(QString::number(Campi[i].Dimensione)));
    }
    // Lowered before the current cell is set, so from here on the grid's signal is handled as if
    // the user had moved.
    InseriscoIO = false;
    FCorrente = corrente;
    if (corrente >= 0 && corrente < Campi.size())
        grCampi->setCurrentCell(corrente, 0);
    // Called directly as well, because setCurrentCell sends no signal when the cell is already
    // current and is not called at all for -1.
    RigaCambiata();
}

void TFwlra0200d_001::RigaCambiata()
{
    // With no valid row the boxes keep what they hold. Registra depends on it: its MostraCampi(-1)
    // does not wipe the values just typed.
    if (FCorrente >= 0 && FCorrente < Campi.size()) {
        eNome->setText(Campi[FCorrente].Nome);
        ePosizione->setValue(Campi[FCorrente].Posizione);
        eDimensione->setValue(Campi[FCorrente].Dimensione);
    }
    if (TipoElab == 2)
        pbAnteprima->ImpostaCampo(ePosizione->value(), eDimensione->value());
    else
        pbAnteprima->ImpostaCampo(-1, 0);
}

void TFwlra0200d_001::Nuovo()
{
    // An index of -1 is what makes the next Registra append a field instead of replacing one.
    // Nothing enters Campi until then.
    FCorrente = -1;
    grCampi->clearSelection();
    eNome->clear();
    ePosizione->setValue(0);
    eDimensione->setValue(0);
    eNome->setFocus(Qt::OtherFocusReason);
}

bool TFwlra0200d_001::Registra()
{
    // Outside mode 2 the size is stored as 0, whatever the disabled box shows.
    TCampoRecord c{eNome->text().trimmed(), ePosizione->value(), TipoElab == 2 ? eDimensione->value() : 0};
    // The row being edited is taken out of the copy before the check, so that a field saved under
    // its own name or position is not compared with itself.
    QList<TCampoRecord> altri = Campi;
    if (FCorrente >= 0 && FCorrente < altri.size())
        altri.removeAt(FCorrente);
    const QString errore = ControllaCampoRecord(altri, c, TipoElab);
    if (!errore.isEmpty()) {
        Avviso(errore);
        return false;
    }
    if (FCorrente >= 0 && FCorrente < Campi.size())
        Campi[FCorrente] = c;
    else
        Campi << c;
    // The row keeps its place in position order.
    MostraCampi(-1);
    // Sorting may have moved the field, so it is looked up by name. With fields at 0, 10 and 20,
    // changing the last to 5 gives 0, 5, 10 and the edited row goes from index 2 to 1. Showing it
    // also reloads the boxes from the stored values, after which RigaInModifica answers false.
    for (int i = 0; i < Campi.size(); ++i)
        if (Campi[i].Nome == c.Nome)
            MostraCampi(i);
    return true;
}

void TFwlra0200d_001::Elimina()
{
    if (FCorrente < 0 || FCorrente >= Campi.size())
        return;
    // Changes only the dialog's list: the caller's structure still has the field if the dialog is
    // cancelled. The first remaining row becomes current.
    Campi.removeAt(FCorrente);
    MostraCampi(Campi.isEmpty() ? -1 : 0);
}

bool TFwlra0200d_001::RigaInModifica() const
{
    const QString nome = eNome->text().trimmed();
    // With no current row only the name tells that a new field has been started; a position or
    // size typed without a name does not count.
    if (FCorrente < 0 || FCorrente >= Campi.size())
        return !nome.isEmpty();
    // The size is compared only in mode 2, the one mode in which the user can change it.
    const TCampoRecord &c = Campi.at(FCorrente);
    return nome != c.Nome || ePosizione->value() != c.Posizione ||
           (TipoElab == 2 && eDimensione->value() != c.Dimensione);
}

bool TFwlra0200d_001::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    // The save key registers the row being edited first; with none it saves the list.
    if (ComandoDaTasto(e) == ctSalva) {
        // With verifica set the key is only claimed, not acted on. Otherwise one press does one
        // thing: after changing a size from 8 to 10 the first press registers the row, the second
        // finds nothing pending and clicks Salva. A row refused by Registra stays pending, so the
        // dialog stays open.
        if (!verifica)
            ProteggiEvento([this] {
                if (RigaInModifica())
                    Registra();
                else
                    btOk->click();
            });
        return true;
    }
    return TfdlgBase::TastoFiglio(figlio, e, verifica);
}

bool ModificaStrutturaRecord(QWidget *owner, QStringList &Struttura, int Modo, const QString &NomeFile)
{
    // The dialog lives until this function returns, whatever the outcome, so its fields can still
    // be read after exec. The steps below must keep their order: mode, then fields, then
    // CaricaCampi, which shows the fields according to the mode.
    std::unique_ptr<TFwlra0200d_001> d(CreaDialogo<TFwlra0200d_001>(owner));
    d->ImpostaModo(Modo);
    d->Campi = CampiRecordDaStruttura(Struttura, Modo);
    d->CaricaCampi(NomeFile);
    if (d->exec() != QDialog::Accepted)
        return false;
    d->SalvaCampi(Struttura);
    return true;
}

// ---------------------------------------------------------------- "Struttura"

Tfwlra0200d::Tfwlra0200d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("Fwlra0200d"));
    setWindowTitle(QStringLiteral("Struttura"));
    resize(780, 540);
    Etichetta(this, QStringLiteral("Formato dei dati:"), 8, 10);
    cbFlFormato = new QComboBox(this);
    cbFlFormato->setObjectName(QStringLiteral("cbFlFormato"));
    // The item data, 0 or 1, is the FlFormato value that the structure stores; the code reads the
    // data and not the caption.
    cbFlFormato->addItem(QStringLiteral("Delimitato"), 0);
    cbFlFormato->addItem(QStringLiteral("Lunghezza fissa"), 1);
    cbFlFormato->setGeometry(150, 10, 140, 24);
    lbSeparatore = Etichetta(this, QStringLiteral("Separatore campi:"), 310, 10);
    eSeparatore = new QLineEdit(this);
    eSeparatore->setObjectName(QStringLiteral("eSeparatore"));
    eSeparatore->setMaxLength(1);
    eSeparatore->setGeometry(430, 10, 30, 24);
    Etichetta(this, QStringLiteral("Separatore decimale:"), 8, 40);
    eSepDecimale = new QLineEdit(this);
    eSepDecimale->setObjectName(QStringLiteral("eSepDecimale"));
    eSepDecimale->setMaxLength(1);
    eSepDecimale->setGeometry(150, 40, 30, 24);
    Etichetta(this, QStringLiteral("Separatore per le migliaia:"), 200, 40);
    eSepMigliaia = new QLineEdit(this);
    eSepMigliaia->setObjectName(QStringLiteral("eSepMigliaia"));
    eSepMigliaia->setMaxLength(1);
    eSepMigliaia->setGeometry(370, 40, 30, 24);
    Etichetta(this, QStringLiteral("Formato date:"), 420, 40);
    cbFormatoDate = new QComboBox(this);
    cbFormatoDate->setObjectName(QStringLiteral("cbFormatoDate"));
    // Editable, so a saved format that is not in the list can still be shown and kept.
    cbFormatoDate->setEditable(true);
    cbFormatoDate->addItems({QStringLiteral("dd/mm/yyyy"), QStringLiteral("ddmmyyyy"), QStringLiteral("yyyymmdd"),
                             QStringLiteral("yyyy/mm/dd"), QStringLiteral("mm/dd/yyyy"), QStringLiteral("dd/mm/yy")});
    cbFormatoDate->lineEdit()->setMaxLength(10);
    cbFormatoDate->setGeometry(510, 40, 120, 24);
    chFlIntestazione = new QCheckBox(QStringLiteral("Intestazione campi su prima riga"), this);
    chFlIntestazione->setObjectName(QStringLiteral("chFlIntestazione"));
    chFlIntestazione->setGeometry(8, 70, 260, 24);
    Etichetta(this, QStringLiteral("Path file sequenziale:"), 8, 100);
    ePathFile = new QLineEdit(this);
    ePathFile->setObjectName(QStringLiteral("ePathFile"));
    ePathFile->setMaxLength(255);
    ePathFile->setGeometry(150, 100, 520, 24);
    btFile = new QPushButton(QStringLiteral("..."), this);
    btFile->setObjectName(QStringLiteral("btFile"));
    btFile->setGeometry(676, 99, 26, 26);
    btnDefStruttura = new QPushButton(QStringLiteral("Definizione della struttura del file sequenziale"), this);
    btnDefStruttura->setObjectName(QStringLiteral("btnDefStruttura"));
    btnDefStruttura->setGeometry(8, 130, 330, 26);

    ListaCampi = new QTreeWidget(this);
    ListaCampi->setObjectName(QStringLiteral("ListaCampi"));
    ListaCampi->setRootIsDecorated(false);
    ListaCampi->setHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Campo assegnato"), QStringLiteral("Obbl."),
                                 QStringLiteral("Posizione"), QStringLiteral("Dimensione"), QStringLiteral("Note")});
    ListaCampi->setGeometry(8, 164, 560, 330);
    ListaCampi->setColumnWidth(ColCampo, 150);
    ListaCampi->setColumnWidth(ColAssegnato, 115);
    ListaCampi->setColumnWidth(ColObbl, 44);
    ListaCampi->setAcceptDrops(true);
    ListaCampi->viewport()->setAcceptDrops(true);
    // Two filters are needed: drag and drop events reach the viewport, while the Delete key
    // reaches the tree itself. eventFilter tells them apart by the object.
    ListaCampi->viewport()->installEventFilter(this);
    ListaCampi->installEventFilter(this);
    ListaCampi->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The text after the tab is only shown in the menu and sets no shortcut; eventFilter is what
    // answers the Delete key.
    mnuCancella = new QAction(QStringLiteral("&Cancella associazione\tDel"), this);
    mnuCancella->setObjectName(QStringLiteral("mnuCancella"));
    mnuCancellaTutto = new QAction(QStringLiteral("C&ancella tutte le associazioni"), this);
    mnuCancellaTutto->setObjectName(QStringLiteral("mnuCancellaTutto"));
    ListaCampi->addAction(mnuCancella);
    ListaCampi->addAction(mnuCancellaTutto);
    ListaSeq = new QListWidget(this);
    ListaSeq->setObjectName(QStringLiteral("ListaSeq"));
    ListaSeq->setGeometry(576, 164, 196, 330);
    ListaSeq->setDragEnabled(true);
    ListaSeq->setDragDropMode(QAbstractItemView::DragOnly);

    PanelCampo = new QFrame(this);
    PanelCampo->setObjectName(QStringLiteral("PanelCampo"));
    PanelCampo->setFrameStyle(QFrame::Box | QFrame::Raised);
    // The panel is a child lying over the tree, not a window; without a filled background the rows
    // would show through it.
    PanelCampo->setAutoFillBackground(true);
    PanelCampo->setGeometry(120, 230, 330, 150);
    auto *titolo = new QLabel(QStringLiteral("Assegnazione campo"), PanelCampo);
    titolo->setGeometry(8, 6, 300, 18);
    Etichetta(PanelCampo, QStringLiteral("Nome campo:"), 8, 34);
    ePanelCampo = new QLineEdit(PanelCampo);
    ePanelCampo->setObjectName(QStringLiteral("ePanelCampo"));
    ePanelCampo->setReadOnly(true);
    ePanelCampo->setGeometry(110, 34, 200, 24);
    lbPanelPosizione = Etichetta(PanelCampo, QStringLiteral("Posizione:"), 8, 64);
    ePanelPosizione = new QLineEdit(PanelCampo);
    ePanelPosizione->setReadOnly(true);
    ePanelPosizione->setGeometry(110, 64, 60, 24);
    Etichetta(PanelCampo, QStringLiteral("Dimensione:"), 8, 94);
    ePanelDimensione = new QLineEdit(PanelCampo);
    ePanelDimensione->setReadOnly(true);
    ePanelDimensione->setGeometry(110, 94, 60, 24);
    BtnOk = new QPushButton(QStringLiteral("&Chiudi"), PanelCampo);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(240, 116, 77, 25);
    PanelCampo->hide();

    btOk->setText(QStringLiteral("&Salva"));
    btAnnulla->setText(QStringLiteral("&Annulla"));
    btOk->setGeometry(610, 504, 77, 25);
    btAnnulla->setGeometry(692, 504, 77, 25);
    btChiudiRO = new QPushButton(QStringLiteral("&Chiudi"), this);
    btChiudiRO->setObjectName(QStringLiteral("btChiudiRO"));
    // Same place as Annulla on purpose: ImpostaSolaLettura shows one or the other.
    btChiudiRO->setGeometry(692, 504, 77, 25);
    btChiudiRO->hide();
    // Removes the connections made so far from this click to the dialog, so that a press goes
    // through btOkClick and its checks before anything can close the dialog.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
    connect(btChiudiRO, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDefStruttura, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btnDefStrutturaClick(); }); });
    connect(btFile, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] {
            const QString f = Ui().ChiediFileApertura(QStringLiteral("Apri"),
                                                      QStringLiteral("File di testo (*.txt);;Tutti i file (*.*)"),
                                                      ePathFile->text());
            if (!f.isEmpty())
                ePathFile->setText(f);
        });
    });
    connect(cbFlFormato, &QComboBox::currentIndexChanged, this, [this] { tParsFlFormatoChange(); });
    connect(mnuCancella, &QAction::triggered, this, [this] {
        // The character \x01 asks Associa to clear the row. An empty string would not do, since
        // there it means "take the first field of the list".
        if (QTreeWidgetItem *i = ListaCampi->currentItem())
            Associa(ListaCampi->indexOfTopLevelItem(i), QStringLiteral("\x01"));
    });
    connect(mnuCancellaTutto, &QAction::triggered, this, [this] {
        for (int i = 0; i < ListaCampi->topLevelItemCount(); ++i)
            Associa(i, QStringLiteral("\x01"));
    });
    connect(ListaCampi, &QTreeWidget::itemDoubleClicked, this, [this] { PanelCampoAttiva(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { PanelCampoDisattiva(); });
}

void Tfwlra0200d::tParsFlFormatoChange()
{
    // Runs on a change of format, after loading and after a change of read-only state, and can be
    // repeated freely. Fixed length uses no separator, so the box is emptied and the structure
    // read back from the controls carries none.
    const bool fisso = cbFlFormato->currentData().toInt() != 0;
    eSeparatore->setEnabled(!fisso && !RO);
    if (fisso)
        eSeparatore->clear();
    // Position and size show in the tree only for fixed length. For delimited files the number is
    // still worked out and can be seen in the panel opened by a double click, hence the label
    // changed below.
    ListaCampi->setColumnHidden(ColPosizione, !fisso);
    ListaCampi->setColumnHidden(ColDimensione, !fisso);
    ListaCampi->setColumnWidth(ColPosizione, 62);
    ListaCampi->setColumnWidth(ColDimensione, 74);
    lbPanelPosizione->setText(fisso ? QStringLiteral("Posizione:") : QStringLiteral("Campo nr.:"));
}

void Tfwlra0200d::ImpostaSolaLettura(bool ro)
{
    // Set first, because Associa, btOkClick and tParsFlFormatoChange all read it.
    RO = ro;
    btOk->setVisible(!ro);
    btAnnulla->setVisible(!ro);
    btChiudiRO->setVisible(ro);
    for (QWidget *w : std::initializer_list<QWidget *>{btFile, btnDefStruttura, cbFlFormato, cbFormatoDate, eSepDecimale,
                                                       eSepMigliaia, eSeparatore, ePathFile, chFlIntestazione})
        w->setEnabled(!ro);
    mnuCancella->setEnabled(!ro);
    mnuCancellaTutto->setEnabled(!ro);
    ListaSeq->setDragEnabled(!ro);
    // Must come last: the loop has just enabled the separator box whatever the format, and this
    // call disables it again for fixed length.
    tParsFlFormatoChange();
}

void Tfwlra0200d::CaricaStruttura(const QStringList &Righe)
{
    QString definizione;
    // PathIni has to be set before this call: the saved lines and the definition read from it are
    // both needed to fill s, and so the rows of the tree.
    LeggiFileTesto(PathIni, definizione);
    TStrutturaImport s;
    ::CaricaStruttura(Righe.join(QStringLiteral("\r\n")), RigheDefinizioneImport(definizione), s);
    cbFlFormato->setCurrentIndex(s.FlFormato != 0 ? 1 : 0);
    eSepDecimale->setText(s.SepDecimale);
    eSepMigliaia->setText(s.SepMigliaia);
    cbFormatoDate->setCurrentText(s.FormatoDate);
    eSeparatore->setText(s.Separatore);
    chFlIntestazione->setChecked(s.FlIntestazione != 0);
    // No control shows this value. It is carried through so that Struttura() gives it back as it
    // was read.
    FillingZeri = s.FillingZeri;
    ePathFile->setText(s.PathFile);
    StrutturaFile = s.StrutturaFile;
    AggiornaListaSeq();
    ListaCampi->clear();
    for (const TRigaListaCampi &r : s.ListaCampi) {
        auto *i = new QTreeWidgetItem(ListaCampi);
        i->setText(ColCampo, r.Campo);
        i->setText(ColAssegnato, r.CampoAssegnato);
        i->setText(ColObbl, r.Obbligatorio ? QStringLiteral("SI") : QStringLiteral("NO"));
        i->setText(ColNote, r.Note);
        // The column shows the note's start: the whole of it under the pointer.
        i->setToolTip(ColNote, r.Note);
    }
    // Only now do the rows exist with their assigned names, from which the positions are looked
    // up.
    AggiornaPosizioni();
    tParsFlFormatoChange();
}

TStrutturaImport Tfwlra0200d::Struttura() const
{
    // Rebuilds the structure from the controls, the reverse of CaricaStruttura; both the check
    // before saving and the save itself start from here. Position and size are not read from the
    // tree, because they are derived from StrutturaFile.
    TStrutturaImport s;
    s.FlFormato = cbFlFormato->currentData().toInt();
    s.SepDecimale = eSepDecimale->text();
    s.SepMigliaia = eSepMigliaia->text();
    s.FormatoDate = cbFormatoDate->currentText().trimmed();
    s.Separatore = eSeparatore->text();
    s.FlIntestazione = chFlIntestazione->isChecked() ? 1 : 0;
    s.FillingZeri = FillingZeri;
    s.PathFile = ePathFile->text().trimmed();
    s.ImpostaStrutturaFile(StrutturaFile);
    for (int k = 0; k < ListaCampi->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *i = ListaCampi->topLevelItem(k);
        // The text "SI" in the column is the only place where the mandatory flag is kept, so it
        // must stay the same as the one written in CaricaStruttura: any other text reads back as
        // not mandatory.
        s.ListaCampi << TRigaListaCampi{i->text(ColCampo), i->text(ColAssegnato),
                                        i->text(ColObbl) == QLatin1String("SI"), i->text(ColNote)};
    }
    return s;
}

void Tfwlra0200d::SalvaStruttura(QStringList &Righe)
{
    Righe = ::SalvaStruttura(Struttura()).split(QStringLiteral("\r\n"));
    // Text that ends with a line break splits into one empty piece too many: "a\r\nb\r\n" gives
    // "a", "b" and "". Dropping it leaves the two real lines.
    if (!Righe.isEmpty() && Righe.last().isEmpty())
        Righe.removeLast();
}

void Tfwlra0200d::AggiornaListaSeq()
{
    ListaSeq->clear();
    TStrutturaImport s;
    s.ImpostaStrutturaFile(StrutturaFile);
    ListaSeq->addItems(s.ListaSeq);
}

void Tfwlra0200d::AggiornaPosizioni()
{
    // Call it after any change to StrutturaFile or to an assigned name, otherwise the two columns
    // keep the old values.
    TStrutturaImport s;
    s.ImpostaStrutturaFile(StrutturaFile);
    for (int k = 0; k < ListaCampi->topLevelItemCount(); ++k) {
        QTreeWidgetItem *i = ListaCampi->topLevelItem(k);
        // Declared inside the loop so that each row starts from empty strings and cannot inherit
        // the values of the row before.
        QString pos, dim;
        s.PosizioneCampo(i->text(ColAssegnato), pos, dim);
        i->setText(ColPosizione, pos);
        i->setText(ColDimensione, dim);
    }
}

void Tfwlra0200d::Associa(int riga, const QString &nome)
{
    QTreeWidgetItem *i = ListaCampi->topLevelItem(riga);
    // An index outside the tree gives a null item. The read-only test here covers every way of
    // assigning: menu, Delete key and drop.
    if (!i || RO)
        return;
    // Three cases: \x01 clears the assignment, an empty name takes the first entry of ListaSeq if
    // there is one, and other text is assigned as given. With ListaSeq holding A and B, an empty
    // name assigns A.
    QString n = nome;
    if (n == QLatin1String("\x01"))
        n.clear();
    else if (n.isEmpty() && ListaSeq->count() > 0)
        n = ListaSeq->item(0)->text();
    i->setText(ColAssegnato, n);
    AggiornaPosizioni();
}

bool Tfwlra0200d::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListaCampi && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        if (mnuCancella->isEnabled())
            mnuCancella->trigger();
        // The key is consumed even when the action is disabled, so the tree does not get it.
        return true;
    }
    if (o == ListaCampi->viewport()) {
        // Names come from the field list only (a drop without source is the same list's data
        // handed over by the platform).
        const auto dallaLista = [this](const QDropEvent *d) {
            return d->source() == ListaSeq ||
                   (!d->source() && d->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")));
        };
        // Tested again at each move, so the pointer shows a refusal over the empty area below the
        // last row, where there is no item to assign to. Both events derive from QDropEvent, which
        // makes the cast valid.
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto *d = static_cast<QDropEvent *>(e);
            const bool accetta = !RO && dallaLista(d) && ListaCampi->itemAt(d->position().toPoint());
            if (accetta)
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto *d = static_cast<QDropEvent *>(e);
            QTreeWidgetItem *sotto = ListaCampi->itemAt(d->position().toPoint());
            if (!RO && dallaLista(d) && sotto) {
                // The name comes from the list's current row and not from the dragged data. With
                // no current row an empty name is passed, and Associa then takes the first field.
                const QListWidgetItem *scelto = ListaSeq->currentItem();
                Associa(ListaCampi->indexOfTopLevelItem(sotto), scelto ? scelto->text() : QString());
                d->acceptProposedAction();
            }
            // Returned for a refused drop too: the tree's own handling would otherwise go on to
            // treat the dropped data as an item of its own.
            return true;
        }
    }
    return TfdlgBase::eventFilter(o, e);
}

void Tfwlra0200d::PanelCampoAttiva()
{
    QTreeWidgetItem *i = ListaCampi->currentItem();
    // The current item is null when the tree is empty or nothing has been chosen yet. The panel
    // only displays copies of the row's texts, so it can be opened in read-only mode as well.
    if (!i)
        return;
    ePanelCampo->setText(i->text(ColAssegnato));
    ePanelPosizione->setText(i->text(ColPosizione));
    ePanelDimensione->setText(i->text(ColDimensione));
    PanelCampo->show();
    PanelCampo->raise();
    BtnOk->setFocus(Qt::OtherFocusReason);
}

void Tfwlra0200d::PanelCampoDisattiva()
{
    PanelCampo->hide();
    // Hiding the panel takes the focus away from its button; giving it to the tree lets the user
    // go on with the keyboard from the same row.
    ListaCampi->setFocus(Qt::OtherFocusReason);
}

void Tfwlra0200d::btnDefStrutturaClick()
{
    const QString file = ePathFile->text().trimmed();
    // The file must exist before anything else is asked, because both ways below start from its
    // contents: the heading line for one, the preview for the other.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        Avviso(QStringLiteral("Nome file non corretto o file inesistente"));
        return;
    }
    const bool delimitato = cbFlFormato->currentData().toInt() == 0;
    if (delimitato && eSeparatore->text().isEmpty()) {
        Avviso(QStringLiteral("E' necessario specificare il separatore di campo"));
        return;
    }
    QStringList righe;
    QString errore;
    if (!LeggiRigheFileImport(file, righe, &errore)) {
        // A file that is there but holds no text is told as such: its name is right.
        Avviso(QFileInfo(file).isFile() && QFileInfo(file).isReadable()
                   ? errore
                   : QStringLiteral("Nome file non corretto o file inesistente"));
        return;
    }
    // With a heading line the names come straight from the first line and the separator, replacing
    // the previous structure without opening the editor. In the other cases the field editor
    // opens, in mode 1 for delimited files and 2 for fixed length.
    if (delimitato && chFlIntestazione->isChecked()) {
        StrutturaFile = StrutturaDaIntestazione(righe.value(0), eSeparatore->text());
    } else {
        QStringList struttura = StrutturaFile;
        if (ModificaStrutturaRecord(this, struttura, delimitato ? 1 : 2, file))
            StrutturaFile = struttura;
    }
    // The names offered for dragging and the positions in the tree both derive from StrutturaFile.
    // Assignments already made are left as they are.
    AggiornaListaSeq();
    AggiornaPosizioni();
}

void Tfwlra0200d::btOkClick()
{
    if (RO)
        return;
    // Checks the structure as the controls stand now; an error text is shown and leaves the dialog
    // open with everything typed still in place.
    const QString errore = ControllaSalvataggioStruttura(Struttura());
    if (!errore.isEmpty()) {
        Avviso(errore);
        return;
    }
    accept();
}

bool Tfwlra0200d::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    if (ComandoDaTasto(e) == ctSalva) {
        // Read-only, the key does nothing (and goes no further).
        if (!verifica && !RO)
            btOk->click();
        return true;
    }
    return TfdlgBase::TastoFiglio(figlio, e, verifica);
}

bool ModificaStrutturaImport(QWidget *owner, QStringList &Righe, int Tipo, bool SolaLettura)
{
    const QString modelli = UtenteCorrente().Cartelle.Modelli;
    // The definition depends on the import type. When none is found the function returns false and
    // no dialog appears.
    const QString definizione = PercorsoDefinizioneStruttura(CartellaCustomCRM(), modelli, Tipo);
    if (definizione.isEmpty())
        return false;
    std::unique_ptr<Tfwlra0200d> d(CreaDialogo<Tfwlra0200d>(owner));
    // Order matters: CaricaStruttura reads the file named by PathIni.
    d->PathIni = definizione;
    d->CaricaStruttura(Righe);
    d->ImpostaSolaLettura(SolaLettura);
    // The lines are replaced only after Salva. The function returns true whenever the dialog was
    // shown, cancelled or not, so the result does not tell the caller whether anything changed.
    if (d->exec() == QDialog::Accepted && !SolaLettura)
        d->SalvaStruttura(Righe);
    return true;
}

// ---------------------------------------------------------------- "Modelli Importazioni"

Tfwlra0200f::Tfwlra0200f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Modelli Importazioni"));
    TMain = new TXTable(this);
    TMain->setObjectName(QStringLiteral("TMain"));
    TMain->SetDatabase(DittaImport());
    TMain->SetTableName(QStringLiteral("xcom_ImModelli"));
    TMain->SetIndexFieldNames(QStringLiteral("IdModello"));
    DSMain->SetDataSet(TMain);
    // The captions' column holds the longest, "Tipo importazione:", clear of its list.
    const int colonna = 126;
    eIdModello = CasellaCRM(this, DSMain, "IdModello", QStringLiteral("Codice modello:"), 8, 10, 50, colonna);
    eDsModello = CasellaCRM(this, DSMain, "DsModello", QStringLiteral("Descrizione:"), 8, 38, 380, colonna);
    cbFlTipoImport =
        SceltaCRM(this, "cbFlTipoImport", QStringLiteral("Tipo importazione:"), 8, 66, 220, colonna);
    BtnStruttura = new QPushButton(QStringLiteral("&Struttura"), this);
    BtnStruttura->setObjectName(QStringLiteral("BtnStruttura"));
    BtnStruttura->setGeometry(8 + colonna, 100, 120, 28);
    connect(BtnStruttura, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { BtnStrutturaClick(); }); });
    // Moving to another record updates the button, which tells from its look alone whether that
    // model has a structure.
    TMain->AfterScroll = [this](TDataSet *ds) { AggiornaPulsanteStruttura(ds); };
    SetOnXStampa([this](QObject *, bool anteprima) { XFormXStampa(anteprima); });
    // Raising the error here, before the record is written, keeps a model refused by the check out
    // of the table.
    TMain->BeforePost = [](TDataSet *ds) {
        const QString errore =
            ControllaModelloImport(DittaImport(), ds->FieldByName(QStringLiteral("IdModello"))->AsString().trimmed(),
                                   ds->FieldByName(QStringLiteral("FlTipoImport"))->AsInteger());
        if (!errore.isEmpty())
            throw EXError(errore);
    };
    // Set here but run when FormCreate opens the table: the allowed values are asked of the open
    // dataset. Items and values are loaded before the combo is bound, so the list is in place when
    // the field's value has to be shown.
    TMain->AfterOpen = [this](TDataSet *) {
        const TListaValoriCombo l = ParsaListaValori(XGetListaValori(TMain, QStringLiteral("FlTipoImport")));
        cbFlTipoImport->SetItems(l.Items);
        cbFlTipoImport->SetValues(l.Values);
        cbFlTipoImport->SetDataSource(DSMain);
        cbFlTipoImport->SetDataField(QStringLiteral("FlTipoImport"));
    };
    spDimW->move(520, 160);
    ActiveControl = eIdModello;
}

// TMain is a child of the form and goes only with the base destructors, after this body. Detaching
// it first keeps DSMain and the controls bound to it from following a table that is being
// destroyed.
Tfwlra0200f::~Tfwlra0200f() { DSMain->SetDataSet(nullptr); }

void Tfwlra0200f::FormCreate()
{
    TFDBChild::FormCreate();
    // Opens the table only if it is not open after the base class's own creation step.
    if (!TMain->Active())
        TMain->Open();
    AggiornaPulsanteStruttura(TMain);
}

void Tfwlra0200f::AggiornaPulsanteStruttura(TDataSet *ds)
{
    // The tests run from left to right and each protects the next: no field is read from a null,
    // closed or empty dataset. Blue bold text means that a structure is there, plain black that it
    // is null or empty.
    const bool struttura = ds && ds->Active() && !ds->IsEmpty() &&
                           !ds->FieldByName(QStringLiteral("Struttura"))->IsNull() &&
                           !ds->FieldByName(QStringLiteral("Struttura"))->AsString().isEmpty();
    QFont f = BtnStruttura->font();
    f.setBold(struttura);
    BtnStruttura->setFont(f);
    QPalette p = BtnStruttura->palette();
    p.setColor(QPalette::ButtonText, struttura ? QColor(0, 0, 255) : QColor(Qt::black));
    BtnStruttura->setPalette(p);
}

void Tfwlra0200f::BtnStrutturaClick()
{
    const int tipo = TMain->FieldByName(QStringLiteral("FlTipoImport"))->AsInteger();
    // The type selects the definition file, so with 0 there is nothing to open.
    if (tipo == 0)
        return;
    // Outside edit and insert the dialog opens read-only, because the field could not be written
    // afterwards.
    const bool modifica = TMain->State() == dsEdit || TMain->State() == dsInsert;
    // Accepts the three kinds of line ending and drops blank lines: "a\r\n\r\nb\n" gives the two
    // lines "a" and "b".
    QStringList righe = TMain->FieldByName(QStringLiteral("Struttura"))
                            ->AsString()
                            .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    // Written back with \r\n between the lines and at the end, whatever the stored text used. This
    // changes only the record being edited, so cancelling the record discards it.
    if (ModificaStrutturaImport(this, righe, tipo, !modifica) && modifica)
        TMain->FieldByName(QStringLiteral("Struttura"))->SetAsString(righe.join(QStringLiteral("\r\n")) +
                                                                      QStringLiteral("\r\n"));
    AggiornaPulsanteStruttura(TMain);
}

void Tfwlra0200f::XFormXStampa(bool Anteprima) { StampaModelliImport(this, windowTitle(), Anteprima); }

void RegistraModelliImport()
{
    RegistraClasseScelta<Tfwlra0200f>();
    // The class name is given here as text beside the meta-object. Renaming a dialog class means
    // changing the string by hand too, as the compiler does not compare them.
    RegistraClasseDialogo(QStringLiteral("Tfwlra0200d"), Tfwlra0200d::staticMetaObject, false, false);
    RegistraClasseDialogo(QStringLiteral("TFwlra0200d_001"), TFwlra0200d_001::staticMetaObject, false, false);
}
