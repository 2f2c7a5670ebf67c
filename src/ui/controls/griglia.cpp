/*
 * Shows a dataset in a table view and keeps the two on the same record. Dataset events enter
 * through the model, which is also a data link, become Qt model signals and end in
 * AllineaAlDataset; a move made in the view goes the other way, through currentChanged to
 * SetRecNo. The column list of the grid decides order, width and visibility, and ColonneCambiate
 * carries it first to the model, then to the view. The flags FAllineamento and FApplicoColonne
 * stop these paths from answering their own signals. Drawing, find, copies and the menu build on
 * that state.
 */
#include "ui/controls/griglia.h"

#include "base/formato.h"
#include "base/ini_file.h"
#include "base/ui_services.h"
#include "data/dataset.h"
#include "data/filtri_griglia.h"
#include "data/xdataset.h"
#include "platform/cartelle_speciali.h"
#include "platform/foglio_xlsx.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/cursori.h"
#include "ui/controls/filtri_dialoghi.h"
#include "ui/controls/filtri_regole.h"
#include "ui/controls/scala.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/controls/web_app.h"
#include "ui/stile_pezzi.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

// While this is false, CopiaInAppunti gives up before it touches the dataset, and CopiaInExcel,
// which starts with that call, gives up too.
bool FileSystemAbilitato = true;
bool OttimizzaInserimento = false;

namespace {

// Accepts null, which FindField may return, and answers false for it. CopiaInExcel uses the answer
// to list the text columns for the sheet writer.
bool IsTestoSemplice(const TField *f)
{
    return f && (f->DataType() == ftString || f->DataType() == ftWideString);
}

// The icons: sort arrows 9x4, the menu and filter icons 8x10.
QPixmap Freccia(bool ascendente)
{
    QPixmap p(9, 4);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(64, 64, 64));
    QPolygonF t;
    // The y axis points down, so the triangle with its tip at y 0 is the one pointing up.
    if (ascendente)
        t << QPointF(4.5, 0) << QPointF(9, 4) << QPointF(0, 4);
    else
        t << QPointF(0, 0) << QPointF(9, 0) << QPointF(4.5, 4);
    g.drawPolygon(t);
    return p;
}

QPixmap IconaMenu()
{
    QPixmap p(8, 10);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(48, 48, 48));
    for (int y : {2, 5, 8})
        g.drawLine(0, y, 7, y);
    return p;
}

QPixmap IconaFiltro()
{
    QPixmap p(8, 10);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(30, 90, 200));
    QPolygonF imbuto;
    imbuto << QPointF(0, 0) << QPointF(8, 0) << QPointF(5, 4) << QPointF(5, 10) << QPointF(3, 8) << QPointF(3, 4);
    g.drawPolygon(imbuto);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- the model

// The rows are the dataset's display rows, read in place when painted; nothing is copied.
class TModelloGriglia : public QAbstractTableModel, public TDataLink {
public:
    // The grid is the QObject parent and so destroys the model; its own destructor unlinks the
    // dataset before that.
    explicit TModelloGriglia(TKDBGriglia *g) : QAbstractTableModel(g), FGriglia(g) {}

    // Answers from the stored count instead of asking the dataset. Qt requires the number to
    // change between a begin and an end signal, and the dataset has already changed when its event
    // arrives.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : FRighe; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : FColonne; }

    // Null for a column out of range, for a name without a field, and for a field destroyed in the
    // meantime, because the list holds QPointer.
    TField *Campo(int colonna) const { return colonna >= 0 && colonna < FCampi.size() ? FCampi[colonna].data() : nullptr; }
    bool Password(int colonna) const { return FPassword.value(colonna); }

    // Takes no row: it reads the record the dataset is on. Callers choose that record first, with
    // TRecordVisualizzato for a painted row or by moving the dataset during a search.
    QString TestoCella(int colonna) const
    {
        TField *f = Campo(colonna);
        if (!f)
            return QString();
        const QString t = f->DisplayText();
        return Password(colonna) ? TestoMascherato(t) : t;
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || !Active())
            return {};
        if (ruolo == Qt::TextAlignmentRole && i.column() < FGriglia->FColonne.Count())
            return int(FGriglia->FColonne[i.column()].Alignment | Qt::AlignVCenter);
        if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)
            return {};
        QVariant r;
        ProteggiEvento([&] {
            // The field values belong to a record and not to an index, so the row is selected
            // through this object before any text is read, and the object must outlive the
            // reading.
            TRecordVisualizzato record(DataSet(), i.row());
            TField *f = Campo(i.column());
            if (f)
                r = ruolo == Qt::EditRole && !Password(i.column()) ? f->Text() : TestoCella(i.column());
        });
        return r;
    }

    bool setData(const QModelIndex &i, const QVariant &valore, int ruolo) override
    {
        TDataSet *ds = DataSet();
        TField *f = Campo(i.column());
        // A field writes into the dataset's current record, so an index on another row is refused;
        // otherwise the text would land in the wrong record.
        if (ruolo != Qt::EditRole || !ds || !f || i.row() != ds->RigaVisualizzataCorrente())
            return false;
        // A dataset already in dsEdit or dsInsert goes straight on to SetText. No dataChanged is
        // emitted here; RecordChanged does that for the current row.
        if (ds->State() == dsBrowse)
            ds->Edit();
        f->SetText(valore.toString());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        TField *campo = Campo(i.column());
        // The list may already be shorter while the view learns of removed columns.
        if (i.column() >= FGriglia->FColonne.Count())
            return f;
        // Password columns are shut out because data() hands the editor the mask, which would then
        // be written back as the value. For the rest, the grid, the column, the field and the
        // dataset must each permit the change.
        if (FGriglia->FOptions.testFlag(dgEditing) && campo && !Password(i.column()) &&
            !FGriglia->FColonne[i.column()].ReadOnly && campo->CanModify() && DataSet()->CanModify())
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal) {
            if (sezione >= FGriglia->FColonne.Count())
                return {};
            if (ruolo == Qt::DisplayRole)
                return FGriglia->FColonne.Titolo(sezione, DataSet());
            const TColonnaGriglia &c = FGriglia->FColonne[sezione];
            if (ruolo == Qt::TextAlignmentRole)
                return int(c.Alignment | Qt::AlignVCenter);
            if (ruolo == Qt::FontRole && c.TitoloGrassetto) {
                QFont f = FGriglia->horizontalHeader()->font();
                f.setBold(true);
                return f;
            }
            if (ruolo == Qt::ForegroundRole && c.ColoreTitolo.isValid())
                return QBrush(c.ColoreTitolo);
            return {};
        }
        if (ruolo != Qt::DisplayRole || !Active() || sezione != DataSet()->RigaVisualizzataCorrente())
            return {};
        switch (DataSet()->State()) {
        case dsEdit: return QStringLiteral("I");
        case dsInsert: return QStringLiteral("*");
        default: return QString(QChar(0x25B6));
        }
    }

    // The columns of the grid changed: the fewest signals that bring the view along.
    void SincronizzaColonne()
    {
        const int n = FGriglia->FColonne.Count();
        // The difference is announced at the end of the list, wherever the real change was: going
        // from 3 to 5 columns inserts 3 and 4, going from 5 to 3 removes 3 and 4. The header and
        // data signals further down then make the view read the shifted columns again.
        if (n > FColonne) {
            beginInsertColumns({}, FColonne, n - 1);
            FColonne = n;
            // Runs before endInsertColumns, because the view may ask for the new columns as soon
            // as that signal goes out.
            TrovaCampi();
            endInsertColumns();
        } else if (n < FColonne) {
            beginRemoveColumns({}, n, FColonne - 1);
            FColonne = n;
            TrovaCampi();
            endRemoveColumns();
        } else {
            TrovaCampi();
        }
        if (n > 0) {
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, n - 1);
            if (FRighe > 0)
                Q_EMIT dataChanged(index(0, 0), index(FRighe - 1, n - 1));
        }
    }

    void TrovaCampi()
    {
        // Rebuilds both lists with one entry per grid column, so a column number indexes them
        // directly. Without an open dataset the entries are null fields, not missing ones.
        FCampi.clear();
        FPassword.clear();
        TDataSet *ds = DataSet();
        for (int i = 0; i < FGriglia->FColonne.Count(); ++i) {
            TField *f = ds && ds->Active() ? ds->FindField(FGriglia->FColonne[i].FieldName) : nullptr;
            FCampi << QPointer<TField>(f);
            FPassword << IsCampoPassword(f);
        }
    }

    // The whole content anew (open, close, new fields).
    void Ricarica()
    {
        beginResetModel();
        FRighe = Active() ? DataSet()->RigheVisualizzate() : 0;
        FCorrente = Active() ? DataSet()->RigaVisualizzataCorrente() : -1;
        // A dataset that is already inserting when the link reloads has its new row counted in
        // FRighe, so the position is noted here and DataSetChanged will not announce that row
        // again.
        FPosInserimento = Active() && DataSet()->State() == dsInsert ? FCorrente : -1;
        endResetModel();
        FGriglia->FColonne.Ricostruisci(DataSet());  // signals through the grid when the list is the fields'
        SincronizzaColonne();
        FGriglia->AllineaAlDataset();
    }

protected:
    void ActiveChanged() override { Ricarica(); }
    void LayoutChanged() override { Ricarica(); }
    void DataSourceChanged() override { Ricarica(); }
    void EditingChanged() override { AggiornaIndicatore(FCorrente); }
    void RecordChanged(TField *) override
    {
        // The column test keeps FColonne - 1 from becoming -1, which would make the second index
        // invalid.
        if (Active() && FCorrente >= 0 && FCorrente < FRighe && FColonne > 0)
            Q_EMIT dataChanged(index(FCorrente, 0), index(FCorrente, FColonne - 1));
    }
    void DataSetScrolled(int) override
    {
        // The old row must be kept before FCorrente is replaced: both rows are redrawn, one to
        // lose the sign and one to gain it.
        const int prima = FCorrente;
        FCorrente = DataSet()->RigaVisualizzataCorrente();
        AggiornaIndicatore(prima);
        AggiornaIndicatore(FCorrente);
        FGriglia->AllineaAlDataset();
    }
    void DataSetChanged() override
    {
        // A closed dataset has no rows to compare, so the whole content is rebuilt.
        if (!Active()) {
            Ricarica();
            return;
        }
        TDataSet *ds = DataSet();
        const int nuove = ds->RigheVisualizzate();
        const int corrente = ds->RigaVisualizzataCorrente();
        const bool inserendo = ds->State() == dsInsert;
        const int prima = FCorrente;
        // Recognises a new record by one row more in dsInsert with no insertion noted yet. With 10
        // rows and an insert at row 3 the count becomes 11 and row 3 is announced, which spares
        // the view a reset and keeps its scroll position and selection.
        if (nuove == FRighe + 1 && inserendo && FPosInserimento < 0 && corrente >= 0) {
            beginInsertRows({}, corrente, corrente);
            FRighe = nuove;
            endInsertRows();
        } else if (nuove == FRighe - 1 && (FPosInserimento >= 0 ? FPosInserimento : FCorrente) >= 0 &&
                   (FPosInserimento >= 0 ? FPosInserimento : FCorrente) < FRighe) {
            // The removed row is the one being inserted, if there was one, else the row that was
            // current before the change. In the example above a cancel brings 11 back to 10 and
            // removes row 3. This relies on FCorrente and FPosInserimento still holding the old
            // values.
            const int tolta = FPosInserimento >= 0 ? FPosInserimento : FCorrente;
            beginRemoveRows({}, tolta, tolta);
            FRighe = nuove;
            endRemoveRows();
        } else if (nuove != FRighe) {
            // A difference that fits neither case, such as 10 rows becoming 4, says nothing about
            // which rows went, so the view starts again.
            beginResetModel();
            FRighe = nuove;
            endResetModel();
        }
        // Updated after the row signals, because the removal above works from the previous
        // positions.
        FCorrente = corrente;
        FPosInserimento = inserendo ? corrente : -1;
        // Sent even when the count is unchanged, since the same number of rows may now show other
        // records.
        if (FRighe > 0 && FColonne > 0)
            Q_EMIT dataChanged(index(0, 0), index(FRighe - 1, FColonne - 1));
        AggiornaIndicatore(prima);
        AggiornaIndicatore(FCorrente);
        FGriglia->AllineaAlDataset();
    }

private:
    void AggiornaIndicatore(int riga)
    {
        // Callers pass -1 when there is no current row, and an old row that may lie past the end
        // after a removal; both are dropped here.
        if (riga >= 0 && riga < FRighe)
            Q_EMIT headerDataChanged(Qt::Vertical, riga, riga);
    }

    TKDBGriglia *FGriglia;
    int FRighe = 0;
    // A count, unlike the grid's FColonne, which is the column list. It is what the view has been
    // told so far and may differ from the list until SincronizzaColonne runs.
    int FColonne = 0;
    int FCorrente = -1;
    // Row of the record being inserted, or -1 outside dsInsert.
    int FPosInserimento = -1;
    QVector<QPointer<TField>> FCampi;
    QVector<bool> FPassword;
};

// ---------------------------------------------------------------- the title row

// Sort arrow and filter icon come from the dataset.
class TIntestazioneGriglia : public QHeaderView {
public:
    explicit TIntestazioneGriglia(TKDBGriglia *g) : QHeaderView(Qt::Horizontal, g), FGriglia(g)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter *p, const QRect &r, int sezione) const override
    {
        // The base class may leave pen, font or clipping changed, so its work is enclosed and the
        // icons are drawn with the painter as it came in.
        p->save();
        QHeaderView::paintSection(p, r, sezione);
        p->restore();
        ProteggiEvento([&] {
            auto *xds = dynamic_cast<TXDataSet *>(FGriglia->DataSet());
            if (!xds || !xds->Active() || sezione >= FGriglia->FColonne.Count())
                return;
            const TColonnaGriglia &c = FGriglia->FColonne[sezione];
            if (FGriglia->FOpzioni.testFlag(ogOrdinamento) &&
                xds->SortFieldName().compare(c.FieldName, Qt::CaseInsensitive) == 0 && xds->SortType() != dstNone) {
                // Built at the first painting: a QPixmap needs the running application, so these
                // could not be globals.
                static const QPixmap su = Freccia(true), giu = Freccia(false);
                const QPixmap &f = xds->SortType() == dstAscending ? su : giu;
                // Centred at the top edge: in a title 120 wide starting at 0, the 9 pixel arrow
                // begins at (120 - 9) / 2 = 55.
                p->drawPixmap(r.left() + (r.width() - f.width()) / 2, r.top() + 1, f);
            }
            TField *campo = xds->FindField(c.FieldName);
            if (FGriglia->FOpzioni.testFlag(ogFiltro) && campo && xds->GridFilters().IsFiltered(campo)) {
                static const QPixmap filtro = IconaFiltro();
                // The icon goes opposite the text: on the left of a right-aligned title, otherwise
                // on the right. For a title from 0 to 119 the second case gives 119 - 4 - 8 = 107.
                const int x = c.Alignment.testFlag(Qt::AlignRight) ? r.left() + 4 : r.right() - 4 - filtro.width();
                p->drawPixmap(x, r.top() + (r.height() - filtro.height()) / 2, filtro);
            }
        });
    }

private:
    TKDBGriglia *FGriglia;
};

// ---------------------------------------------------------------- cells

// Typed "," or "." in a numeric column become the decimal separator.
class TEditorCella : public QLineEdit {
public:
    TEditorCella(QWidget *parent, bool numerico) : QLineEdit(parent), FNumerico(numerico) {}

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (FNumerico && (e->text() == QLatin1String(",") || e->text() == QLatin1String("."))) {
            // The key is replaced by a copy carrying the other text, so the line edit still
            // handles selection, cursor and undo as for a normal key.
            QKeyEvent sostituto(e->type(), e->key(), e->modifiers(), QString(FormatSettingsIT().DecimalSeparator));
            QLineEdit::keyPressEvent(&sostituto);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    bool FNumerico;
};

class TDelegatoGriglia : public QStyledItemDelegate {
public:
    explicit TDelegatoGriglia(TKDBGriglia *g) : QStyledItemDelegate(g), FGriglia(g) {}

    void paint(QPainter *p, const QStyleOptionViewItem &opzione, const QModelIndex &i) const override
    {
        ProteggiEvento([&] {
            // The view's painter: the grid's lines, drawn after the cells, take the engine's direct path.
            ClipDelRettangoloEsposto(p);
            TDataSet *ds = FGriglia->DataSet();
            // A painting can arrive while the column list is already shorter than what the view
            // knows, and the list is indexed below.
            if (!ds || !ds->Active() || i.column() >= FGriglia->FColonne.Count())
                return;
            TGridDrawState stato;
            const bool selezionata = opzione.state.testFlag(QStyle::State_Selected);
            if (selezionata)
                stato |= gdSelected;
            if (opzione.state.testFlag(QStyle::State_HasFocus))
                stato |= gdFocused;
            // One canvas belongs to the grid and is filled again for each cell. It carries the
            // painter and the colours to the form's handler and to XDefaultDrawColumnCell, which
            // have no painter parameter of their own.
            TCanvasGriglia &c = FGriglia->FCanvas;
            c.Painter = p;
            c.Brush = selezionata ? opzione.palette.color(QPalette::Highlight) : opzione.palette.color(QPalette::Base);
            c.Font = selezionata ? opzione.palette.color(QPalette::HighlightedText) : opzione.palette.color(QPalette::Text);
            // Comes after the selection colours and overrides them, so the searched column looks
            // the same on selected and unselected rows.
            if (FGriglia->GridFind.Attiva && i.column() == FGriglia->GridFind.Colonna) {
                c.Brush = QToolTip::palette().color(QPalette::ToolTipBase);
                c.Font = Qt::black;
            }
            // The painted row is the record for the form's handler.
            TRecordVisualizzato record(ds, i.row());
            const TColonnaGriglia &col = FGriglia->FColonne[i.column()];
            FCella = i;
            // A handler replaces the standard drawing altogether; one that wants the normal cell
            // must call XDefaultDrawColumnCell itself, which uses the colours the canvas has at
            // that moment.
            if (FGriglia->OnDrawColumnCell)
                FGriglia->OnDrawColumnCell(FGriglia, opzione.rect, i.column(), col, stato);
            else
                FGriglia->XDefaultDrawColumnCell(opzione.rect, i.column(), col, stato);
            c.Painter = nullptr;
        });
        // Repeats the reset for a run that ended before reaching it, so that no later call draws
        // with a painter whose painting is over.
        FGriglia->FCanvas.Painter = nullptr;
    }

    // Constant, so Qt does not have to read and measure records to learn a cell's size.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(LarghezzaColonnaPredefinita, FGriglia->FAltezzaRiga);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        TField *f = static_cast<TModelloGriglia *>(FGriglia->model())->Campo(i.column());
        // The column's field type decides whether the editor converts separators; a column without
        // a field gets a plain text editor.
        auto *e = new TEditorCella(parent, f && IsTipoNumerico(f->DataType()));
        e->setFrame(false);
        return e;
    }

    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        // The cast holds because createEditor makes nothing but TEditorCella, which is a
        // QLineEdit. setModelData depends on the same fact.
        static_cast<QLineEdit *>(editor)->setText(i.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &i) const override
    {
        ProteggiEvento([&] { m->setData(i, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole); });
    }

    // Mutable because paint is const; holds the index of the cell painted last.
    mutable QModelIndex FCella;

private:
    TKDBGriglia *FGriglia;
};

// ---------------------------------------------------------------- the find dialog

class TDialogoRicercaGriglia : public QDialog {
public:
    explicit TDialogoRicercaGriglia(TKDBGriglia *g) : QDialog(g), FGriglia(g)
    {
        setWindowTitle(QStringLiteral("Trova"));
        setWindowIcon(QApplication::windowIcon());
        // The dialog deletes itself on closing, which is why it is created with new and shown
        // without a stored owner besides the grid as parent.
        setAttribute(Qt::WA_DeleteOnClose);
        Testo = new QLineEdit(this);
        Testo->setObjectName(QStringLiteral("Testo"));
        ParoleIntere = new QCheckBox(QStringLiteral("Solo parole &intere"), this);
        Maiuscole = new QCheckBox(QStringLiteral("&Maiuscole/minuscole"), this);
        Trova = new QPushButton(QStringLiteral("&Trova successivo"), this);
        Trova->setDefault(true);
        auto *annulla = new QPushButton(QStringLiteral("Annulla"), this);
        auto *l = new QVBoxLayout(this);
        auto *riga = new QHBoxLayout;
        riga->addWidget(new QLabel(QStringLiteral("Trova:"), this));
        riga->addWidget(Testo);
        l->addLayout(riga);
        l->addWidget(ParoleIntere);
        l->addWidget(Maiuscole);
        auto *pulsanti = new QHBoxLayout;
        pulsanti->addStretch();
        pulsanti->addWidget(Trova);
        pulsanti->addWidget(annulla);
        l->addLayout(pulsanti);
        connect(Trova, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { TrovaSuccessivo(); }); });
        connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
        // Connected to finished so that the Annulla button, Esc, the window's close button and the
        // reject in TrovaSuccessivo all lead to the same restoring of the grid.
        connect(this, &QDialog::finished, this, [this] { ProteggiEvento([this] { FGriglia->FineRicerca(); }); });
    }

    void TrovaSuccessivo()
    {
        TDataSet *ds = FGriglia->DataSet();
        auto *m = static_cast<TModelloGriglia *>(FGriglia->model());
        const int colonna = FGriglia->GridFind.Colonna;
        if (!ds || !ds->Active() || !m->Campo(colonna))
            return;
        // The leading :: picks the free function, as the member of the same name hides it. The
        // lambda takes the cell text of the record the search has reached, masked in password
        // columns, so a search there compares the mask.
        const TEsitoRicerca esito = ::TrovaSuccessivo(
            ds, [&] { return m->TestoCella(colonna); }, Testo->text(), {ParoleIntere->isChecked(), Maiuscole->isChecked()});
        // A hit moves the bookmark, so FineRicerca leaves the grid on the last record found;
        // without a hit it returns to where the search began. Results other than these two keep
        // the dialog open.
        if (esito == TEsitoRicerca::Trovato)
            FGriglia->GridFind.Segno = ds->GetBookmark();
        else if (esito == TEsitoRicerca::Chiudi)
            reject();
    }

    QLineEdit *Testo;
    QCheckBox *ParoleIntere;
    QCheckBox *Maiuscole;
    QPushButton *Trova;

private:
    TKDBGriglia *FGriglia;
};

// ---------------------------------------------------------------- the row indicator

// The indicator column has a fixed width: its size hint needs none of the rows' titles. Qt's
// measures the text of up to two hundred rows with the font every time the view lays itself out.
class TIndicatoreGriglia : public QHeaderView {
public:
    explicit TIndicatoreGriglia(QWidget *g) : QHeaderView(Qt::Vertical, g) {}
    QSize sizeHint() const override { return QSize(width(), defaultSectionSize()); }
};

// ---------------------------------------------------------------- the grid

TKDBGriglia::TKDBGriglia(QWidget *parent) : QTableView(parent)
{
    FOptions = TDBGridOptions(dgEditing) | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
               dgConfirmDelete | dgCancelOnExit;
    FModello = new TModelloGriglia(this);
    FIntestazione = new TIntestazioneGriglia(this);
    setHorizontalHeader(FIntestazione);
    setVerticalHeader(new TIndicatoreGriglia(this));
    setModel(FModello);
    setItemDelegate(new TDelegatoGriglia(this));
    // Sorting is left to the dataset through TitoloCliccato; the view must not sort rows on its
    // own, because a row number here is a record position.
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(FAltezzaRiga);
    // Qt would otherwise raise small heights to a minimum taken from the style; with 1 the value
    // given to SetAltezzaRiga applies as it is.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(LarghezzaColonnaPredefinita);
    horizontalHeader()->setMinimumSectionSize(0);
    // Set after the model and the headers exist, because ColonneCambiate uses them at once.
    FColonne.OnCambio = [this] { ColonneCambiate(); };

    connect(FIntestazione, &QHeaderView::sectionClicked, this, [this](int s) { TitoloCliccato(s); });
    connect(FIntestazione, &QHeaderView::sectionMoved, this,
            [this](int l, int da, int a) { ColonnaSpostata(l, da, a); });
    connect(FIntestazione, &QHeaderView::sectionResized, this,
            [this](int l, int v, int n) { ColonnaRidimensionata(l, v, n); });

    FPulsanteMenu = new QToolButton(this);
    FPulsanteMenu->setObjectName(QStringLiteral("PulsanteMenu"));
    static const QIcon iconaMenu(IconaMenu());
    FPulsanteMenu->setIcon(iconaMenu);
    FPulsanteMenu->setAutoRaise(true);
    FPulsanteMenu->setFocusPolicy(Qt::NoFocus);
    // Reacts to the press, not the click. The open menu takes the mouse release, so the button is
    // raised by hand or it would stay drawn as pressed.
    connect(FPulsanteMenu, &QToolButton::pressed, this, [this] {
        ProteggiEvento([this] { ApriMenu(QCursor::pos()); });
        FPulsanteMenu->setDown(false);
    });
    // Applies the default flags through the setter. It needs the headers and places the menu
    // button, so it comes after their creation.
    SetOptions(FOptions);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *prima, QWidget *dopo) {
        // Another control of the same window: a dialog or another window over it is no exit.
        if (prima && (prima == this || isAncestorOf(prima)) && dopo && dopo != this && !isAncestorOf(dopo) &&
            dopo->window() == window())
            ProteggiEvento([this] { UscitaDallaGriglia(); });
    });
}

TKDBGriglia::~TKDBGriglia()
{
    // Unlinking the dataset makes the model reload and rebuild the columns while the grid is still
    // whole. The change callback is removed first so that this last rebuild does not go on to lay
    // out a view being destroyed.
    FColonne.OnCambio = nullptr;
    FModello->SetDataSource(nullptr);
}

TDataSource *TKDBGriglia::DataSource() const { return FModello->DataSource(); }

void TKDBGriglia::SetDataSource(TDataSource *ds) { FModello->SetDataSource(ds); }

TDataSet *TKDBGriglia::DataSet() const { return FModello->DataSet(); }

bool TKDBGriglia::IsXDataSetAttivo() const
{
    // The cast gives null both for no dataset and for one of another class. A true answer is what
    // permits the static_cast in TitoloCliccato.
    auto *x = dynamic_cast<TXDataSet *>(DataSet());
    return x && x->Active();
}

void TKDBGriglia::SetOpzioni(TKDBGrigliaOpzioni o)
{
    FOpzioni = o;
    // The sort arrow and the filter icon depend on these options and are painted by the title row,
    // so that is what needs repainting.
    FIntestazione->viewport()->update();
}

void TKDBGriglia::SetAltezzaRiga(int h)
{
    FAltezzaRiga = std::max(1, h);
    verticalHeader()->setDefaultSectionSize(FAltezzaRiga);
}

void TKDBGriglia::SetOptions(TDBGridOptions o)
{
    FOptions = o;
    verticalHeader()->setVisible(o.testFlag(dgIndicator));
    horizontalHeader()->setVisible(o.testFlag(dgTitles));
    horizontalHeader()->setSectionResizeMode(o.testFlag(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // Qt has a single switch for the lines, so either flag shows both the vertical and the
    // horizontal ones.
    setShowGrid(o.testFlag(dgColLines) || o.testFlag(dgRowLines));
    setTabKeyNavigation(o.testFlag(dgTabs));
    // Multiple selection works on whole rows even without dgRowSelect, which is what selectedRows
    // in RigheSelezionate counts.
    setSelectionBehavior(o.testFlag(dgRowSelect) || o.testFlag(dgMultiSelect) ? SelectRows : SelectItems);
    setSelectionMode(o.testFlag(dgMultiSelect) ? ExtendedSelection : SingleSelection);
    // Double click is not among the triggers; it belongs to OnDblClick.
    setEditTriggers(o.testFlag(dgEditing) ? EditTriggers(EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
    // The menu button's visibility depends on two of the flags and is decided there.
    updateGeometries();
}

TColonnaGriglia *TKDBGriglia::Colonna(const QString &campo)
{
    const int i = FColonne.IndiceColonna(campo);
    return i < 0 ? nullptr : &FColonne.Colonna(i);
}

void TKDBGriglia::ImpostaColonnaVisibile(const QString &campo, bool visibile)
{
    if (TColonnaGriglia *c = Colonna(campo)) {
        c->Visible = visibile;
        // Writing to a column's fields signals nothing, so the view is brought along by this call.
        ColonneCambiate();
    }
}

QString TKDBGriglia::CampoColonna(int indice) const
{
    return indice >= 0 && indice < FColonne.Count() ? FColonne[indice].FieldName : QString();
}

int TKDBGriglia::LarghezzaColonna(int indice) const
{
    return indice >= 0 && indice < FColonne.Count() ? FColonne[indice].Width : 0;
}

bool TKDBGriglia::ColonnaVisibile(int indice) const
{
    // A width of 0 counts as hidden, the same rule ApplicaColonneAllaVista follows.
    return indice >= 0 && indice < FColonne.Count() && FColonne[indice].Visible && FColonne[indice].Width > 0;
}

int TKDBGriglia::AggiungiColonna(const QString &campo)
{
    TDataSet *ds = DataSet();
    TField *f = ds ? ds->FindField(campo) : nullptr;
    // Returns -1 for a name the dataset does not know, for a system field and for a field the form
    // keeps hidden; the last comparison ignores case.
    if (!f || IsCampoSistema(campo) || CampiNascosti.contains(campo, Qt::CaseInsensitive))
        return -1;
    // The columns made from the fields stay: the stored one joins them.
    FColonne.RendiProprie();
    // Stores the name as the field spells it, not as the caller wrote it.
    TColonnaGriglia &c = FColonne.Add(f->FieldName());
    c.Width = LarghezzaCampo(f);
    c.Alignment = IsTipoNumerico(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
    return FColonne.Count() - 1;
}

void TKDBGriglia::ImpostaColonna(int indice, int larghezza, bool visibile)
{
    if (indice < 0 || indice >= FColonne.Count())
        return;
    TColonnaGriglia &c = FColonne.Colonna(indice);
    // A width of 0 or less means keep the present one; the visibility is set in both cases.
    if (larghezza > 0)
        c.Width = larghezza;
    c.Visible = visibile;
    ColonneCambiate();
}

void TKDBGriglia::SpostaColonna(int da, int a) { FColonne.Move(da, a); }

void TKDBGriglia::Loaded()
{
    // Records the designed layout as the defaults that RipristinaColonnePredefinite goes back to.
    // It happens once, and just for columns set by the form, not for those made from the fields.
    if (FPredefinite.isEmpty() && !FPredefiniteRegistrate && FColonne.Proprie()) {
        for (int i = 0; i < FColonne.Count(); ++i)
            if (!FColonne[i].FieldName.isEmpty())
                FPredefinite.append({FColonne[i].FieldName, FColonne[i].Width, FColonne[i].Visible});
        // Stays false when nothing was recorded, so a later call can still take the defaults.
        FPredefiniteRegistrate = !FPredefinite.isEmpty();
    }
    // A column's width and visibility are set after Add has signalled it: without this the last
    // designed column would keep the view's default width.
    ApplicaColonneAllaVista();
    FCaricato = true;
    // The cursor shows whether a double click does something, so OnDblClick has to be assigned
    // before this runs.
    if (OnDblClick)
        viewport()->setCursor(CursoreGriglieDoppioClic());
    else
        viewport()->unsetCursor();
}

void TKDBGriglia::ColonneCambiate()
{
    // The model comes first: ApplicaColonneAllaVista stops at the model's column count and would
    // skip columns not yet announced.
    FModello->SincronizzaColonne();
    ApplicaColonneAllaVista();
}

void TKDBGriglia::ApplicaColonneAllaVista()
{
    // Hiding and sizing make the header emit sectionResized. With the flag up,
    // ColonnaRidimensionata ignores those and does not take them for the user's dragging.
    FApplicoColonne = true;
    for (int i = 0; i < FColonne.Count() && i < FModello->columnCount(); ++i) {
        const TColonnaGriglia &c = FColonne[i];
        const bool nascosta = !c.Visible || c.Width <= 0;
        setColumnHidden(i, nascosta);
        if (!nascosta)
            setColumnWidth(i, c.Width);
    }
    FApplicoColonne = false;
}

void TKDBGriglia::ColonnaSpostata(int, int daVisuale, int aVisuale)
{
    if (FApplicoColonne)
        return;
    // The view keeps its own order equal to the list's: the list moves, the header goes back.
    FApplicoColonne = true;
    // Undoing the drag would emit sectionMoved again and come back here.
    FIntestazione->blockSignals(true);
    FIntestazione->moveSection(aVisuale, daVisuale);
    FIntestazione->blockSignals(false);
    FApplicoColonne = false;
    // Read after the undo, when visual and logical positions agree again. Dragging the title from
    // place 1 to place 3 then gives da = 1 and a = 3, and the list moves that column instead of
    // the header.
    const int da = FIntestazione->logicalIndex(daVisuale);
    const int a = FIntestazione->logicalIndex(aVisuale);
    const int corrente = currentIndex().row();
    FColonne.Move(da, a);
    if (corrente >= 0)
        AllineaAlDataset();
}

void TKDBGriglia::ColonnaRidimensionata(int logica, int, int nuova)
{
    // A section being hidden reports size 0. Ignoring it keeps the stored width, so the column
    // comes back as wide as it was.
    if (FApplicoColonne || logica < 0 || logica >= FColonne.Count() || nuova <= 0)
        return;
    FColonne.Colonna(logica).Width = nuova;
}

void TKDBGriglia::TitoloCliccato(int colonna)
{
    ProteggiEvento([&] {
        // Sorting needs the option, an open TXDataSet and a valid column. OnTitleClick below runs
        // whether or not the sort took place, and after it.
        if (FOpzioni.testFlag(ogOrdinamento) && IsXDataSetAttivo() && colonna >= 0 && colonna < FColonne.Count()) {
            auto *x = static_cast<TXDataSet *>(DataSet());
            if (TField *f = x->FindField(FColonne[colonna].FieldName))
                x->SortBy(f);
            FIntestazione->viewport()->update();
        }
        if (OnTitleClick)
            OnTitleClick(this, colonna);
    });
}

void TKDBGriglia::AllineaAlDataset()
{
    TDataSet *ds = DataSet();
    // The flag also stops re-entry, as setting the current index below comes back through
    // currentChanged.
    if (!ds || !ds->Active() || FAllineamento)
        return;
    const int riga = ds->RigaVisualizzataCorrente();
    if (riga < 0 || riga >= FModello->rowCount())
        return;
    // Keeps the user's column if it is still shown, else takes the first visible one. With every
    // column hidden there is no cell to go to and the method ends.
    int colonna = currentIndex().isValid() ? currentIndex().column() : -1;
    if (colonna < 0 || isColumnHidden(colonna))
        for (int i = 0; i < FColonne.Count(); ++i)
            if (!isColumnHidden(i)) {
                colonna = i;
                break;
            }
    if (colonna < 0)
        return;
    const QModelIndex i = FModello->index(riga, colonna);
    FAllineamento = true;
    if (i != currentIndex()) {
        // In a multiple selection just the current cell moves; ClearAndSelect would drop the rows
        // the user has picked whenever the dataset scrolls.
        const auto comando = FOptions.testFlag(dgMultiSelect) ? QItemSelectionModel::Current
                                                               : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(
            i, comando | (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    }
    // Done even when the index has not changed, which brings back a current record that was
    // scrolled out of sight.
    scrollTo(i);
    FAllineamento = false;
}

void TKDBGriglia::currentChanged(const QModelIndex &attuale, const QModelIndex &precedente)
{
    QTableView::currentChanged(attuale, precedente);
    // During an alignment the dataset is already where the view is going, so sending it there
    // again would be pointless and could post an edit.
    if (FAllineamento || !attuale.isValid())
        return;
    ProteggiEvento([&] {
        TDataSet *ds = DataSet();
        if (!ds || !ds->Active())
            return;
        bool puo = true;
        if (OnSelectCell)
            OnSelectCell(this, attuale.column(), attuale.row(), puo);
        if (!puo) {
            // The handler refused the cell: the view returns to the previous one with the flag up,
            // so this second move neither asks the handler again nor moves the dataset. The return
            // leaves the lambda, and the alignment at the end still runs.
            FAllineamento = true;
            if (precedente.isValid())
                selectionModel()->setCurrentIndex(precedente, QItemSelectionModel::ClearAndSelect);
            FAllineamento = false;
            return;
        }
        int riga = attuale.row();
        if (riga == ds->RigaVisualizzataCorrente())
            return;
        if (ds->State() == dsEdit || ds->State() == dsInsert) {
            const bool inserendo = ds->State() == dsInsert;
            // Position and row count are taken before CheckBrowseMode, which may post or cancel
            // the record and so change both.
            const int posizione = ds->RigaVisualizzataCorrente();
            const int prima = ds->RigheVisualizzate();
            ds->CheckBrowseMode();
            // An empty new row cancelled on leaving it: the rows after it moved up.
            if (inserendo && ds->RigheVisualizzate() < prima && riga > posizione)
                --riga;
        }
        // Record numbers start at 1, rows at 0. Example: a blank new row sits at 3 and the user
        // clicks row 6; the cancel removes row 3, riga becomes 5 and the record asked for is
        // number 6, the one that was clicked.
        ds->SetRecNo(riga + 1);
    });
    // A refused move leaves the view on the dataset's row.
    AllineaAlDataset();
}

void TKDBGriglia::UscitaDallaGriglia()
{
    // The cell editor has already written what was typed (it commits on losing the focus): a new
    // row still untouched is a row the user never meant to add.
    TDataSet *ds = DataSet();
    // A new row with something typed in it is left alone and stays in dsInsert after the focus has
    // gone.
    if (FOptions.testFlag(dgCancelOnExit) && ds && ds->Active() && ds->State() == dsInsert && !ds->Modified())
        ds->Cancel();
}

int TKDBGriglia::RigheSelezionate() const
{
    // Without multiple selection the answer is 0 even though a row is highlighted. GestisciTasto
    // counts on this: it deletes for 0 or 1 and does nothing for 2 or more, since Delete removes
    // the current record alone.
    return FOptions.testFlag(dgMultiSelect) ? int(selectionModel()->selectedRows().size()) : 0;
}

void TKDBGriglia::updateGeometries()
{
    QTableView::updateGeometries();
    // Qt calls this method while the constructor is still setting up the view, before the button
    // has been created.
    if (!FPulsanteMenu)
        return;
    const bool visibile = FOptions.testFlag(dgIndicator) && FOptions.testFlag(dgTitles);
    FPulsanteMenu->setVisible(visibile);
    if (visibile) {
        const int f = frameWidth();
        // The button covers the corner where the two headers meet, so it needs both to be shown,
        // and is raised above what the view puts there.
        FPulsanteMenu->setGeometry(f, f, verticalHeader()->width(), horizontalHeader()->height());
        FPulsanteMenu->raise();
    }
}

QMenu *TKDBGriglia::Menu()
{
    // Built at the first request and kept. AggiornaMenu addresses the entries by position, so a
    // change of order here must be repeated there.
    if (FMenu)
        return FMenu;
    // Six commands in the order the users know.
    FMenu = new QMenu(this);
    const auto comando = [this](const QString &testo, std::function<void()> f) {
        QAction *a = FMenu->addAction(testo);
        connect(a, &QAction::triggered, this, [f = std::move(f)] { ProteggiEvento(f); });
    };
    comando(QStringLiteral("Esporta su excel"), [this] { CopiaInExcel(true); });
    comando(QStringLiteral("Copia in appunti"), [this] { CopiaInAppunti(true); });
    FMenu->addSeparator();
    comando(QStringLiteral("Filtra dati..."), [this] { FiltraDati(); });
    comando(QStringLiteral("Rimuovi filtri dati"), [this] { RimuoviFiltriDati(); });
    FMenu->addSeparator();
    comando(QStringLiteral("Nascondi o scopri colonne..."), [this] { NascondiScopri(); });
    comando(QStringLiteral("Ripristina colonne predefinite"), [this] { RipristinaColonnePredefinite(); });
    return FMenu;
}

void TKDBGriglia::AggiornaMenu()
{
    // Separators count as actions and take places 2 and 5, so the commands sit at 0, 1, 3, 4, 6
    // and 7.
    const QList<QAction *> a = Menu()->actions();
    const bool xds = IsXDataSetAttivo();
    const bool filtro = FOpzioni.testFlag(ogFiltro) && xds;
    // Hiding columns works with a dataset of any class, while the filters need an open TXDataSet.
    const bool nascondi = FOpzioni.testFlag(ogNascondiScopri) && DataSet();
    a[0]->setEnabled(FEsportazioni.testFlag(egExcel));
    a[1]->setEnabled(FEsportazioni.testFlag(egAppunti));
    a[3]->setEnabled(filtro);
    a[4]->setEnabled(filtro);
    a[6]->setEnabled(nascondi);
    a[7]->setEnabled(nascondi);
}

void TKDBGriglia::ApriMenu(const QPoint &pos)
{
    // The states are refreshed at each opening, because dataset and options may have changed since
    // the last one.
    AggiornaMenu();
    Menu()->popup(pos);
}

void TKDBGriglia::FiltraDati()
{
    if (auto *x = dynamic_cast<TXDataSet *>(DataSet()); x && x->Active())
        TXFilterDialog::ShowDialog(x, CampiNascosti, this);
    // The filter icon in the titles may have appeared or gone, and it is painted from the
    // dataset's filters.
    FIntestazione->viewport()->update();
}

void TKDBGriglia::RimuoviFiltriDati()
{
    if (auto *x = dynamic_cast<TXDataSet *>(DataSet()); x && x->Active())
        RimuoviFiltriGriglia(x);
    FIntestazione->viewport()->update();
}

void TKDBGriglia::RipristinaColonnePredefinite()
{
    RipristinaColonne(FColonne, FPredefinite, CampiNascosti);
    // If the restored list does not belong to the form, its columns are those of the dataset's
    // fields and are made again from them.
    if (!FColonne.Proprie())
        FColonne.Ricostruisci(DataSet());
    ColonneCambiate();
}

void TKDBGriglia::NascondiScopri()
{
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    // A working copy: the ticks are written into it after Ok, so cancelling the dialog leaves the
    // columns as they were.
    QList<TVoceNascondiScopri> voci = VociNascondiScopri(FColonne, ds, CampiNascosti);
    QDialog d(this);
    d.setObjectName(QStringLiteral("DialogoNascondiScopri"));
    d.setWindowTitle(QStringLiteral("Mostra/Nascondi colonne"));
    d.setWindowIcon(QApplication::windowIcon());
    auto *l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Elenco colonne"), &d));
    auto *lista = new QListWidget(&d);
    for (const TVoceNascondiScopri &v : voci) {
        auto *item = new QListWidgetItem(v.Testo, lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(v.Spuntata ? Qt::Checked : Qt::Unchecked);
    }
    if (lista->count() > 0)
        lista->setCurrentRow(0);
    l->addWidget(lista);
    auto *pulsanti = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), &d);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), &d);
    ok->setDefault(true);
    pulsanti->addStretch();
    pulsanti->addWidget(ok);
    pulsanti->addWidget(annulla);
    l->addLayout(pulsanti);
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, &d, &QDialog::reject);
    ScalaForm(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    // Item i of the list widget matches entry i, because the items were added in that order and
    // the list is not sorted.
    for (int i = 0; i < voci.size(); ++i)
        voci[i].Spuntata = lista->item(i)->checkState() == Qt::Checked;
    ApplicaNascondiScopri(FColonne, ds, voci);
    viewport()->update();
}

void TKDBGriglia::XDefaultDrawColumnCell(const QRect &rect, int colonna, const TColonnaGriglia &col, TGridDrawState)
{
    QPainter *p = FCanvas.Painter;
    // The painter exists just during a cell's painting, so a call from elsewhere draws nothing.
    if (!p)
        return;
    p->fillRect(rect, FCanvas.Brush);
    p->setPen(FCanvas.Font);
    // The left margin is one pixel wider for left-aligned columns.
    const int margine = col.Alignment.testFlag(Qt::AlignRight) || col.Alignment.testFlag(Qt::AlignHCenter) ? 2 : 3;
    // The margins come off the cell: 120 pixels leave 115 for left-aligned text (3 and 2) and 116
    // for the others (2 and 2).
    const QRect testo = rect.adjusted(margine, 0, -2, 0);
    const QString t = FModello->TestoCella(colonna);
    // A text of several lines shows its first line. ElideNone adds no dots, so a long text is cut
    // off at the rectangle's edge.
    p->drawText(testo, int(col.Alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                p->fontMetrics().elidedText(t.section(QLatin1Char('\n'), 0, 0), Qt::ElideNone, testo.width()));
}

// ---------------------------------------------------------------- copies

namespace {
// While a copy lets events through, the windows around the grid cannot be closed.
class TBloccoChiusura : public QObject {
public:
    explicit TBloccoChiusura(QWidget *w)
    {
        // Climbs through the parents, across window borders too, so a dialog holding the grid and
        // the windows above it are all covered.
        for (QWidget *p = w; p; p = p->parentWidget()) {
            p->installEventFilter(this);
            FFinestre << p;
        }
    }
    ~TBloccoChiusura() override
    {
        // A window may have been destroyed during the copy; its QPointer is then null and is
        // passed over.
        for (const QPointer<QWidget> &p : FFinestre)
            if (p)
                p->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close) {
            // Ignoring the event tells Qt that the window stays open, and returning true keeps the
            // window's own close handling from running.
            e->ignore();
            return true;
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> FFinestre;
};
}  // namespace

bool TKDBGriglia::CopiaInAppunti(bool intestazione, bool progresso, bool perExcel)
{
    QString testo;
    if (WebAppInstance().IsWeb()) {
        MostraAvviso(QStringLiteral("Impossibile copiare in appunti con l'applicativo Web."));
        return false;
    }
    TDataSet *ds = DataSet();
    // An edit in progress prevents the copy, as does another copy: events are let through while
    // one runs, so this method could be entered a second time.
    if (!FileSystemAbilitato || !ds || ds->State() != dsBrowse || FCopiaInCorso)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ds->DisableControls();
    FCopiaInCorso = true;
    bool risultato = false;
    int righe = 0;
    // Undoes the three settings above and must run on both ways out; otherwise the dataset would
    // stay disconnected from its controls and the wait cursor would remain.
    const auto fine = [&] {
        FCopiaInCorso = false;
        ds->EnableControls();
        QGuiApplication::restoreOverrideCursor();
    };
    try {
        // Declared inside the try block, so the windows can be closed again before fine() runs,
        // also after an exception.
        TBloccoChiusura blocco(this);
        TParametriCopia p;
        p.Intestazione = intestazione;
        p.PerExcel = perExcel;
        p.Progresso = progresso;
        p.OnEsportaRigo = OnEsportaRigo;
        if (TestoCopia(ds, FColonne, p, testo, &righe)) {
            // Too many rows for a sheet: the text goes to a file chosen by the user. risultato
            // stays false even when the file is written, which stops CopiaInExcel from opening a
            // workbook.
            if (perExcel && righe > MassimoRigheExcel) {
                QString file = Ui().ChiediFileSalvataggio(QString(),
                                                          QStringLiteral("File di testo (*.txt);;Tutti i file (*.*)"),
                                                          QString());
                if (!file.isEmpty()) {
                    // A name typed without an extension gets .txt; one with an extension is kept.
                    if (QFileInfo(file).suffix().isEmpty())
                        file += QStringLiteral(".txt");
                    QFile f(file);
                    // Writes the UTF-8 byte order mark ahead of the text, so that programs reading
                    // the file recognise the encoding.
                    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                        f.write("\xEF\xBB\xBF") < 0 || f.write(testo.toUtf8()) < 0)
                        MostraErrore(QStringLiteral("Impossibile scrivere il file %1: %2").arg(file, f.errorString()));
                }
            } else {
                Ui().ScriviAppunti(testo);
                risultato = true;
                // On the way to Excel the text in the clipboard is a reserve, not the result, so
                // this message is left out.
                if (!perExcel)
                    MostraInformazione(QStringLiteral(
                        "I dati sono disponibili negli appunti. E' adesso possibile incollarli in altre applicazioni."));
            }
        }
    } catch (...) {
        fine();
        throw;
    }
    fine();
    // Hands the text to CopiaInExcel, which called this method and takes it from the member.
    if (risultato && perExcel)
        FTestoExcel = testo;
    return risultato;
}

bool TKDBGriglia::CopiaInExcel(bool intestazione, bool progresso)
{
    // Emptied first, so a failed copy cannot leave the text of an earlier one.
    FTestoExcel.clear();
    if (!CopiaInAppunti(intestazione, progresso, true))
        return false;
    // Takes the text out and empties the member in one step, which frees what can be a large
    // string.
    const QString testo = std::exchange(FTestoExcel, QString());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QSet<int> colonneTesto;
    int n = 0;
    // i is the position in the grid, n the position in the exported sheet. If column 1 of four is
    // not exported, grid column 2 is sheet column 1, and that is the number to record.
    for (int i : ColonneEsportate(FColonne)) {
        if (IsTestoSemplice(DataSet()->FindField(FColonne[i].FieldName)))
            colonneTesto << n;
        ++n;
    }
    QString errore;
    const QString file = CreaFileTemporaneo(QStringLiteral("KP7Lirra_XXXXXX.xlsx"), &errore);
    bool ok = !file.isEmpty() && ScriviFoglioXlsx(file, testo, colonneTesto, errore);
    if (ok && !Ui().ApriFile(file)) {
        ok = false;
        errore = QStringLiteral("impossibile aprire il file %1").arg(file);
    }
    QGuiApplication::restoreOverrideCursor();
    // The copy has succeeded by this point, so the clipboard does hold the data the message refers
    // to.
    if (!ok)
        MostraInformazione(QStringLiteral("E' stato impossibile attivare Microsoft Excel in automatico (Errore: <") +
                           errore +
                           QStringLiteral(">): i dati sono disponibili negli appunti. E' possibile attivare Microsoft "
                                          "Excel manualmente ed incollare i dati in un nuovo foglio di lavoro!"));
    return ok;
}

void TKDBGriglia::SalvaConfigurazione(const QString &fileIni, const QString &sezione)
{
    try {
        TIniFile ini(fileIni);
        SalvaColonneIni(FColonne, ini, sezione);
        ini.UpdateFile();
    } catch (...) {
        // A column file that cannot be written keeps the old layout.
    }
}

void TKDBGriglia::LeggiConfigurazione(const QString &fileIni, const QString &sezione)
{
    try {
        const TIniFile ini(fileIni);
        LeggiColonneIni(FColonne, ini, sezione);
    } catch (...) {
    }
    // Runs after a failed reading too, so that whatever part of the layout was read reaches the
    // view.
    ColonneCambiate();
}

// ---------------------------------------------------------------- keys, wheel, find

bool TKDBGriglia::TastoProprio(const QKeyEvent *e) const
{
    // Lists the keys that event() claims from the shortcuts. A key handled in GestisciTasto but
    // absent here could be taken by a menu shortcut first.
    const int cmd = ComandoDaTasto(e);
    if (cmd == ctModifica || cmd == ctNuovo || cmd == ctElimina || cmd == ctRicerca || cmd == ctSalva)
        return true;
    // Esc is claimed only during an edit or an insert; in other states it is left for the window,
    // for example to close a dialog.
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    return (ctrl && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_F8)) ||
           (e->key() == Qt::Key_Escape && DataSet() &&
            (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert));
}

void TKDBGriglia::GestisciTasto(QKeyEvent *e)
{
    // The states are worked out once, before a command can change them. browse and modifica
    // exclude each other, and both are false without an open dataset.
    TDataSet *ds = DataSet();
    const bool attivo = ds && ds->Active();
    const bool browse = attivo && ds->State() == dsBrowse;
    const bool modifica = attivo && (ds->State() == dsEdit || ds->State() == dsInsert);
    const bool modificabile = attivo && ds->CanModify();
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    const int cmd = ComandoDaTasto(e);
    if (cmd == ctModifica && browse && modificabile) {
        ds->Edit();
    } else if (cmd == ctNuovo && browse && modificabile) {
        // Append puts the new record at the end, Insert at the current position.
        if (FNewRecordActionType == atAppend)
            ds->Append();
        else
            ds->Insert();
    } else if ((cmd == ctElimina || (ctrl && e->key() == Qt::Key_Delete)) && attivo && !ds->IsEmpty() &&
               modificabile && RigheSelezionate() <= 1) {
        // With dgConfirmDelete off the first test is true and the question is skipped. No is
        // passed as the default answer, so a hurried Enter does not delete.
        if (!FOptions.testFlag(dgConfirmDelete) ||
            Ui().Domanda(QStringLiteral("Eliminare il record corrente?"), TTipoMessaggio::Conferma, puSi | puNo,
                         TRispostaUi::No) == TRispostaUi::Si)
            ds->Delete();
    } else if (cmd == ctRicerca) {
        ApriRicerca();
    } else if (cmd == ctSalva && modifica) {
        ds->Post();
    } else if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (modifica)
            ds->Cancel();
        else
            e->ignore();  // the form first, then the grid's parent
    } else if (ctrl && e->key() == Qt::Key_F8) {
        SelezionaControlloSuccessivo();
    } else if (cmd == ctModifica || cmd == ctNuovo || cmd == ctElimina || cmd == ctSalva ||
               (ctrl && e->key() == Qt::Key_Delete)) {
        // The grid's keys in other states do nothing.
    } else {
        QTableView::keyPressEvent(e);
    }
}

void TKDBGriglia::keyPressEvent(QKeyEvent *e)
{
    // Accepted in advance, so a key the grid uses does not go on to the parent. GestisciTasto
    // takes this back with ignore() for an Esc that has nothing to cancel.
    e->accept();
    ProteggiEvento([&] { GestisciTasto(e); });
}

void TKDBGriglia::SelezionaControlloSuccessivo()
{
    // Follows the tab order round from the grid, passing over its own children and widgets of
    // other windows. The chain is circular, so meeting the grid again means there is no other
    // control and the focus stays.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) || w->window() != window())
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TKDBGriglia::wheelEvent(QWheelEvent *e)
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active()) {
        // With no records to move through, the wheel scrolls as in an ordinary view.
        QTableView::wheelEvent(e);
        return;
    }
    e->accept();
    ProteggiEvento([&] {
        // The wheel moves the record, one per 120 units, which is a notch of a common mouse. Finer
        // devices send less, so the rest is carried over: three steps of 50 make 150, which gives
        // one Prior and leaves 30.
        FRotellaResto += e->angleDelta().y();
        while (FRotellaResto >= 120) {
            FRotellaResto -= 120;
            ds->Prior();
        }
        while (FRotellaResto <= -120) {
            FRotellaResto += 120;
            ds->Next();
        }
    });
}

void TKDBGriglia::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click on the empty area below the rows, or with no handler set, goes to the view as
    // usual.
    if (OnDblClick && indexAt(e->position().toPoint()).isValid()) {
        e->accept();
        ProteggiEvento([this] { OnDblClick(this); });
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void TKDBGriglia::ApriRicerca()
{
    const QModelIndex i = currentIndex();
    // One search at a time: a second request while the dialog is open is ignored, as it would
    // overwrite the options saved below.
    if (!i.isValid() || !FModello->Campo(i.column()) || FDialogoRicerca)
        return;
    TDataSet *ds = DataSet();
    // The starting record; TrovaSuccessivo replaces it at each hit.
    GridFind.Segno = ds->GetBookmark();
    GridFind.Colonna = i.column();
    GridFind.Campo = FColonne[i.column()].FieldName;
    // Saved before the extra flag is added, so FineRicerca can put back exactly what the form had
    // set.
    GridFind.Opzioni = FOptions;
    GridFind.Attiva = true;
    SetOptions(FOptions | dgAlwaysShowSelection);
    viewport()->update();
    FDialogoRicerca = new TDialogoRicercaGriglia(this);
    FDialogoRicerca->show();
}

QDialog *TKDBGriglia::DialogoRicerca() const { return FDialogoRicerca; }

void TKDBGriglia::FineRicerca()
{
    // Nothing to restore if the search has already been ended.
    if (!GridFind.Attiva)
        return;
    GridFind.Attiva = false;
    SetOptions(GridFind.Opzioni);
    viewport()->update();
    TDataSet *ds = DataSet();
    // The dataset may have been closed or changed while the dialog was open, so the bookmark is
    // checked first; if the record is already the right one, no move is made.
    if (ds && ds->Active() && ds->BookmarkValid(GridFind.Segno) && ds->GetBookmark() != GridFind.Segno)
        ds->GotoBookmark(GridFind.Segno);
    const int riga = ds && ds->Active() ? ds->RigaVisualizzataCorrente() : -1;
    // Puts the cell back in the searched column, unless that column has since gone.
    if (riga >= 0 && GridFind.Colonna < FModello->columnCount())
        setCurrentIndex(FModello->index(riga, GridFind.Colonna));
}

bool TKDBGriglia::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Polish:
        // Qt polishes a widget before its first showing, after the form has normally set columns
        // and handlers. The flag limits this to one automatic run and respects an earlier direct
        // call to Loaded.
        if (!FCaricato)
            ProteggiEvento([this] { Loaded(); });
        break;
    case QEvent::ShortcutOverride:
        // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press to the grid
        // instead of firing a shortcut with the same combination.
        if (TastoProprio(static_cast<QKeyEvent *>(e))) {
            e->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // During a copy the dataset stays as it is.
        if (FCopiaInCorso)
            return true;
        break;
    default: break;
    }
    return QTableView::event(e);
}
