/*
 * Lets a user build, edit, pick and delete saved searches through modal Qt dialogs. The wizard
 * loads a search into the model behind FWiz; handlers change that model, and the Aggiorna methods
 * then redraw the widgets from it, with FAggiorno raised so that refilling a list does not run the
 * change handlers. Moving to a later page rebuilds the criteria, and the last page also opens a
 * live preview query. The relation and criteria dialogs work directly on objects passed by
 * reference, so the caller decides what a cancel means for them. Two entry functions at the end
 * run the dialogs and hand back a file name, empty on cancel or failure.
 */
#include "ui/lookup/wizard_ricerca_dlg.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"
#include "ui/lookup/wizard_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString MsgRicerca(const char *t) { return QString::fromUtf8(t); }

// The wizard's own refusals reach the user as warnings; anything else goes to the handler.
template <class F>
void Protetto(F &&f)
{
    // Qt does not support exceptions leaving a slot, so slot code that can throw goes through
    // here. EAbort ends the action with no message at all.
    try {
        f();
    } catch (const EAbort &) {
    } catch (const EXError &e) {
        MostraAvviso(e.Message());
    } catch (...) {
        GestisciEccezione(std::current_exception());
    }
}

// QDialog makes push buttons auto-default, so Enter in a text field could press one of them.
// Turning that off leaves Enter to the button a dialog explicitly marks as default.
QPushButton *Pulsante(const QString &testo, const QString &nome, QWidget *genitore)
{
    auto *b = new QPushButton(testo, genitore);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QListWidget *Lista(const QString &nome, QWidget *genitore)
{
    auto *l = new QListWidget(genitore);
    l->setObjectName(nome);
    return l;
}

// The wrapper starts without a parent. Adding the control to its layout reparents the control to
// the wrapper, and the wrapper in turn is owned by whatever layout or stack the caller adds it to.
QWidget *ConEtichetta(const QString &etichetta, QWidget *controllo)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *e = new QLabel(etichetta, w);
    e->setBuddy(controllo);
    l->addWidget(e);
    l->addWidget(controllo);
    return w;
}

// Reads the rows in their displayed order, which is how an order made by dragging gets back into
// the model.
QStringList TestiLista(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// Double clicks on a control whose own handler would take them (the memo).
class TDoppioClic : public QObject {
public:
    // The filter is a child of the control it serves, so it is deleted together with it and the
    // caller keeps no pointer.
    TDoppioClic(QObject *genitore, std::function<void()> f) : QObject(genitore), FAzione(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Returning true consumes the double click, so the control does not also act on it, for
        // instance by selecting a word. Every other event passes through.
        if (e->type() == QEvent::MouseButtonDblClick) {
            Protetto(FAzione);
            return true;
        }
        return false;
    }

private:
    std::function<void()> FAzione;
};

// Page titles, indexed by page number in VaiPagina. The entries must match the pages CreaPagine
// adds, in number and order, because at() does not accept an index past the end.
const QStringList kPagine{QStringLiteral("Tabelle e campi"), QStringLiteral("Condizioni / ordinamento"),
                          QStringLiteral("Fine")};
}  // namespace

// ---------------------------------------------------------------- the wizard

TFZoomWizardDlg::TFZoomWizardDlg(QWidget *owner, TXDatabase *connessione)
    : QDialog(owner), FWiz(connessione), FAnteprima(std::make_unique<TXQuery>()),
      FSorgente(std::make_unique<TDataSource>())
{
    setObjectName(QStringLiteral("FZoomWizardDlg"));
    setWindowTitle(QStringLiteral("Wizard gestione ricerche"));
    FAnteprima->SetDatabase(&FWiz.Database());
    FAnteprima->UsaDizionario = false;
    // The preview chain is query, then source, then grid. The first link is made here and the
    // second in CreaPagine, which therefore needs FSorgente to exist already.
    FSorgente->SetDataSet(FAnteprima.get());
    CreaPagine();
    // Sets the first title and the button states. Page 0 touches neither the criteria nor the
    // preview, so this works before any search has been loaded.
    VaiPagina(0);
    resize(760, 540);
    ScalaForm(this);
}

// The grid is a child widget and is deleted by the QWidget base destructor, after the members
// owning the query and the source are already gone. Without the detach it would hold a dangling
// source pointer in between.
TFZoomWizardDlg::~TFZoomWizardDlg()
{
    // The grid lets go of its source before the query and the source go.
    if (FGriglia)
        FGriglia->SetDataSource(nullptr);
}

// Builds the three pages in the order that VaiPagina relies on: 0 for tables and fields, 1 for
// criteria and ordering, 2 for preview and saving. Signals are connected as the widgets are made,
// so handlers must cope with an empty model.
void TFZoomWizardDlg::CreaPagine()
{
    auto *principale = new QVBoxLayout(this);
    FTitoloPagina = new QLabel(this);
    FTitoloPagina->setObjectName(QStringLiteral("lblPagina"));
    QFont f = FTitoloPagina->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    FTitoloPagina->setFont(f);
    principale->addWidget(FTitoloPagina);
    FPagine = new QStackedWidget(this);
    FPagine->setObjectName(QStringLiteral("Pagine"));
    principale->addWidget(FPagine, 1);

    // --- "Tabelle e campi"
    auto *p1 = new QWidget;
    auto *g1 = new QHBoxLayout(p1);
    {
        auto *col = new QVBoxLayout;
        FTabelle = Lista(QStringLiteral("lstTabelle"), p1);
        auto *riga = new QHBoxLayout;
        auto *piu = new QToolButton(p1);
        piu->setObjectName(QStringLiteral("btAggiungiTabella"));
        piu->setText(QStringLiteral("+"));
        piu->setToolTip(QStringLiteral("Aggiunge tabella"));
        auto *meno = new QToolButton(p1);
        meno->setObjectName(QStringLiteral("btEliminaTabella"));
        meno->setText(QStringLiteral("-"));
        meno->setToolTip(QStringLiteral("Elimina tabellla"));
        riga->addWidget(new QLabel(QStringLiteral("Tabelle:"), p1));
        riga->addStretch();
        riga->addWidget(piu);
        riga->addWidget(meno);
        col->addLayout(riga);
        col->addWidget(FTabelle, 2);
        FRelazione = new QPlainTextEdit(p1);
        FRelazione->setObjectName(QStringLiteral("mmRelazione"));
        FRelazione->setReadOnly(true);
        // Mouse events of a scroll area arrive at its viewport, so a filter on the memo itself
        // would miss the double clicks.
        FRelazione->viewport()->installEventFilter(new TDoppioClic(FRelazione, [this] { ModificaRelazione(); }));
        col->addWidget(new QLabel(QStringLiteral("Relazione"), p1));
        col->addWidget(FRelazione, 1);
        g1->addLayout(col, 1);
        connect(piu, &QToolButton::clicked, this, [this] { Protetto([this] { AggiungiTabella(); }); });
        connect(meno, &QToolButton::clicked, this, [this] { Protetto([this] { EliminaTabella(); }); });
        connect(FTabelle, &QListWidget::currentRowChanged, this,
                [this] { Protetto([this] { TabellaSelezionata(); }); });
    }
    FCampi = Lista(QStringLiteral("lstCampi"), p1);
    g1->addWidget(ConEtichetta(QStringLiteral("Campi:"), FCampi), 1);
    {
        auto *bottoni = new QVBoxLayout;
        auto *tutti = Pulsante(QStringLiteral(">>"), QStringLiteral("btAggiungiTutti"), p1);
        tutti->setToolTip(QStringLiteral("Aggiungi tutti i campi"));
        auto *uno = Pulsante(QStringLiteral(">"), QStringLiteral("btAggiungiCampo"), p1);
        uno->setToolTip(QStringLiteral("Aggiungi campo"));
        auto *toglie = Pulsante(QStringLiteral("<"), QStringLiteral("btEliminaCampo"), p1);
        toglie->setToolTip(QStringLiteral("Elimina campo"));
        auto *togliTutti = Pulsante(QStringLiteral("<<"), QStringLiteral("btEliminaTutti"), p1);
        togliTutti->setToolTip(QStringLiteral("Elimina tutti i campi"));
        bottoni->addStretch();
        for (QPushButton *b : {tutti, uno, toglie, togliTutti})
            bottoni->addWidget(b);
        bottoni->addStretch();
        g1->addLayout(bottoni);
        // Reads the current table at the moment of the click. The handlers below copy this lambda
        // because they outlive this block; it holds only the dialog pointer, so a copy stays valid
        // as long as the dialog does.
        const auto tabella = [this] { return FTabelle->currentItem() ? FTabelle->currentItem()->text() : QString(); };
        // Shared by the button and by a double click on the field list. The inner lambda may
        // capture by reference because Protetto runs it at once, while the outer one is stored in
        // the connection.
        const auto aggiungiUno = [this, tabella] {
            Protetto([&] {
                if (tabella().isEmpty() || !FCampi->currentItem())
                    return;
                Modello().AggiungiCampo(tabella(), FCampi->currentItem()->text());
                AggiornaCampiSEL();
            });
        };
        connect(uno, &QPushButton::clicked, this, aggiungiUno);
        connect(FCampi, &QListWidget::itemDoubleClicked, this, aggiungiUno);
        connect(tutti, &QPushButton::clicked, this, [this, tabella] {
            Protetto([&] {
                if (tabella().isEmpty())
                    return;
                // Changes the model for every listed field first and redraws the selected list
                // once at the end.
                for (int i = 0; i < FCampi->count(); ++i)
                    Modello().AggiungiCampo(tabella(), FCampi->item(i)->text());
                AggiornaCampiSEL();
            });
        });
        connect(toglie, &QPushButton::clicked, this, [this] {
            Protetto([&] {
                Modello().EliminaCampo(FCampiSEL->currentRow());
                AggiornaCampiSEL();
            });
        });
        connect(togliTutti, &QPushButton::clicked, this, [this, tabella] {
            Protetto([&] {
                // The scope is the table selected on the left: its name is all that is passed, so
                // this is not a request to empty the whole selection.
                Modello().EliminaCampiTabella(tabella());
                AggiornaCampiSEL();
            });
        });
    }
    FCampiSEL = Lista(QStringLiteral("lstCampiSEL"), p1);
    FCampiSEL->setDragDropMode(QAbstractItemView::InternalMove);
    // A drag reorders only the widget, so the new order is copied back whole. It matters beyond
    // this list: TitoloCliccato uses a preview column number as an index into CampiSEL.
    connect(FCampiSEL->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        if (!FAggiorno)
            Modello().CampiSEL = TestiLista(FCampiSEL);
    });
    g1->addWidget(ConEtichetta(QStringLiteral("Campi selezionati:"), FCampiSEL), 1);
    FPagine->addWidget(p1);

    // --- "Condizioni / ordinamento"
    auto *p2 = new QWidget;
    auto *g2 = new QVBoxLayout(p2);
    FCriteri = new QTableWidget(0, 4, p2);
    FCriteri->setObjectName(QStringLiteral("CriteriG"));
    FCriteri->setHorizontalHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Operazione"), QStringLiteral("Visib."), QStringLiteral("Valori")});
    // Cells are display only. A criterion is changed by double clicking its row, which opens the
    // criteria dialog through ModificaCriterio.
    FCriteri->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FCriteri->setSelectionBehavior(QAbstractItemView::SelectRows);
    FCriteri->setSelectionMode(QAbstractItemView::SingleSelection);
    FCriteri->verticalHeader()->hide();
    {
        // Column widths are counted in widths of the letter M, so they follow the font. With an M
        // of 10 pixels the columns get 200, 150, 60 and 200 pixels before ScalaValore is applied.
        const int m = QFontMetrics(FCriteri->font()).horizontalAdvance(QLatin1Char('M'));
        const int larghezze[] = {20, 15, 6, 20};
        for (int i = 0; i < 4; ++i)
            FCriteri->setColumnWidth(i, ScalaValore(m * larghezze[i]));
    }
    connect(FCriteri, &QTableWidget::cellDoubleClicked, this,
            [this](int riga) { Protetto([&] { ModificaCriterio(riga); }); });
    g2->addWidget(FCriteri, 3);
    auto *ordine = new QHBoxLayout;
    FSelezionati = Lista(QStringLiteral("lstSelezionati"), p2);
    FOrdine = Lista(QStringLiteral("lstOrderBY"), p2);
    FOrdine->setDragDropMode(QAbstractItemView::InternalMove);
    // Same rule as for the selected fields: the dragged order replaces OrderBY as a whole, keeping
    // list rows and model entries at equal indexes.
    connect(FOrdine->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        if (!FAggiorno)
            Modello().OrderBY = TestiLista(FOrdine);
    });
    auto *bo = new QVBoxLayout;
    auto *aggOrd = Pulsante(QStringLiteral(">"), QStringLiteral("btAggiungiOrdine"), p2);
    aggOrd->setToolTip(QStringLiteral("Aggiungi campo"));
    auto *togOrd = Pulsante(QStringLiteral("<"), QStringLiteral("btEliminaOrdine"), p2);
    togOrd->setToolTip(QStringLiteral("Elimina campo"));
    bo->addStretch();
    bo->addWidget(aggOrd);
    bo->addWidget(togOrd);
    bo->addStretch();
    ordine->addWidget(ConEtichetta(QStringLiteral("Campi selezionati:"), FSelezionati), 1);
    ordine->addLayout(bo);
    ordine->addWidget(ConEtichetta(QStringLiteral("Ordinamento:"), FOrdine), 1);
    g2->addLayout(ordine, 2);
    const auto aggiungiOrdine = [this] {
        Protetto([&] {
            if (!FSelezionati->currentItem())
                return;
            Modello().AggiungiOrdine(FSelezionati->currentItem()->text());
            AggiornaOrdine();
        });
    };
    connect(aggOrd, &QPushButton::clicked, this, aggiungiOrdine);
    connect(FSelezionati, &QListWidget::itemDoubleClicked, this, aggiungiOrdine);
    connect(togOrd, &QPushButton::clicked, this, [this] {
        // The row can index OrderBY directly because the list is filled from it in order and drags
        // are copied back. The range test also covers -1, when no row is current.
        const int r = FOrdine->currentRow();
        if (r >= 0 && r < Modello().OrderBY.size()) {
            Modello().OrderBY.removeAt(r);
            AggiornaOrdine();
        }
    });
    FPagine->addWidget(p2);

    // --- "Fine"
    auto *p3 = new QWidget;
    auto *g3 = new QVBoxLayout(p3);
    FGriglia = new TKDBGriglia(p3);
    FGriglia->setObjectName(QStringLiteral("Griglia"));
    FGriglia->SetDataSource(FSorgente.get());
    FGriglia->OnTitleClick = [this](TKDBGriglia *, int colonna) { Protetto([&] { TitoloCliccato(colonna); }); };
    connect(FGriglia->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        // The grid has already followed the move; the order belongs to the first page.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Protetto([this] {
                    MostraAvviso(MsgRicerca("Non è possibile spostare le colonne da qui. Occorre tornare alla pagine dei "
                                     "campi e definire li l'ordine desiderato"));
                    ApriAnteprima();
                });
            },
            Qt::QueuedConnection);
    });
    g3->addWidget(FGriglia, 1);
    auto *campi = new QHBoxLayout;
    FTitolo = new QLineEdit(p3);
    FTitolo->setObjectName(QStringLiteral("edTitolo"));
    // textEdited fires for typing only, so the setText in LeggiRicerca does not write back to the
    // model.
    connect(FTitolo, &QLineEdit::textEdited, this, [this](const QString &t) { Modello().Descrizione = t; });
    campi->addWidget(ConEtichetta(QStringLiteral("Titolo ricerca:"), FTitolo), 2);
    FPrivata = new QCheckBox(QStringLiteral("Ricerca privata"), p3);
    FPrivata->setObjectName(QStringLiteral("cbPrivata"));
    // toggled also fires for setChecked, but LeggiRicerca sets the box from this same model field,
    // so the value written back is the one just read.
    connect(FPrivata, &QCheckBox::toggled, this, [this](bool v) { Modello().RicercaPrivata = v; });
    campi->addWidget(FPrivata);
    auto *nome = new QGroupBox(QStringLiteral("Nome"), p3);
    auto *gn = new QHBoxLayout(nome);
    FDefault = new QRadioButton(QStringLiteral("Default"), nome);
    FDefault->setObjectName(QStringLiteral("rbDefault"));
    FNomeRicerca = new QRadioButton(QStringLiteral("Nome ricerca"), nome);
    FNomeRicerca->setObjectName(QStringLiteral("rbNomeRicerca"));
    FNome = new QLineEdit(nome);
    FNome->setObjectName(QStringLiteral("edNome"));
    gn->addWidget(FDefault);
    gn->addWidget(FNomeRicerca);
    gn->addWidget(FNome, 1);
    connect(FNomeRicerca, &QRadioButton::toggled, FNome, &QLineEdit::setEnabled);
    // Runs on Enter or when the field loses focus. Salva calls NomeModificato again, so a name
    // that has not passed through here is still cleaned before it is stored.
    connect(FNome, &QLineEdit::editingFinished, this, [this] { Protetto([this] { NomeModificato(); }); });
    campi->addWidget(nome, 3);
    g3->addLayout(campi);
    FPagine->addWidget(p3);

    // --- navigation
    auto *nav = new QHBoxLayout;
    FIndietro = Pulsante(QStringLiteral("< Indietro"), QStringLiteral("btIndietro"), this);
    FAvanti = Pulsante(QStringLiteral("Avanti >"), QStringLiteral("btAvanti"), this);
    FSalva = Pulsante(QStringLiteral("Salva"), QStringLiteral("btSalva"), this);
    // Needs no member because its state does not change: cancelling is possible from every page,
    // while the other three buttons are switched by AggiornaPulsanti.
    auto *annulla = Pulsante(QStringLiteral("Annulla"), QStringLiteral("btAnnulla"), this);
    nav->addStretch();
    for (QPushButton *b : {FIndietro, FAvanti, FSalva, annulla})
        nav->addWidget(b);
    principale->addLayout(nav);
    connect(FIndietro, &QPushButton::clicked, this, [this] { Protetto([this] { VaiPagina(Pagina() - 1); }); });
    connect(FAvanti, &QPushButton::clicked, this, [this] { Protetto([this] { VaiPagina(Pagina() + 1); }); });
    connect(FSalva, &QPushButton::clicked, this, [this] { Protetto([this] { Salva(); }); });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the wizard from a stored search and has to succeed before the dialog is run. When loading
// fails it returns false before touching a widget.
bool TFZoomWizardDlg::LeggiRicerca(const QString &file, const QString &codice)
{
    if (!FWiz.LeggiRicerca(file, codice))
        return false;
    FAggiorno = true;
    FTitolo->setText(Modello().Descrizione);
    FNome->setText(Modello().NomeRicerca);
    (Modello().NomeRicerca.isEmpty() ? FDefault : FNomeRicerca)->setChecked(true);
    // Set explicitly because the toggled connection is not enough. When Default is checked on a
    // fresh dialog, the other radio button was already off, emits nothing, and would leave the
    // name field enabled.
    FNome->setEnabled(!Modello().NomeRicerca.isEmpty());
    FPrivata->setChecked(Modello().RicercaPrivata);
    FAggiorno = false;
    AggiornaTabelle(0);
    AggiornaCampiSEL();
    return true;
}

int TFZoomWizardDlg::Pagina() const { return FPagine->currentIndex(); }

// Does the work a page needs before showing it, so an exception leaves the dialog on the page it
// was on. Requests outside the valid range are ignored.
void TFZoomWizardDlg::VaiPagina(int pagina)
{
    if (pagina < 0 || pagina >= FPagine->count())
        return;
    // The criteria depend on choices made on the first page, so they are refreshed on the way to
    // page 1 or 2, and also when coming back from 2 to 1.
    if (pagina >= 1)
        AggiornaCriteri();
    // A preview that cannot be built (a value that does not fit its column) keeps the page.
    if (pagina == 2) {
        FWiz.Riconnetti();
        ApriAnteprima();
    }
    FPagine->setCurrentIndex(pagina);
    FTitoloPagina->setText(kPagine.at(pagina));
    AggiornaPulsanti();
}

// With three pages, Back works on 1 and 2, Next on 0 and 1, and Save only on 2, so saving requires
// a preview that opened.
void TFZoomWizardDlg::AggiornaPulsanti()
{
    FIndietro->setEnabled(Pagina() > 0);
    FAvanti->setEnabled(Pagina() < FPagine->count() - 1);
    FSalva->setEnabled(Pagina() == FPagine->count() - 1);
}

// Refills the table list and selects the requested row, clamped to the last one. An empty list
// gives min(0, -1) = -1, meaning no selection.
void TFZoomWizardDlg::AggiornaTabelle(int selezionata)
{
    FAggiorno = true;
    FTabelle->clear();
    FTabelle->addItems(Modello().Tabelle);
    FAggiorno = false;
    FTabelle->setCurrentRow(std::min(selezionata, int(FTabelle->count()) - 1));
    // Called directly because selecting a row emits a signal only if the current row changes. With
    // an empty list it stays at -1, and the fields and relation text would keep showing the old
    // table.
    TabellaSelezionata();
}

// Shows the fields and the relation of the current table. List rows and Modello().Tabelle share
// their indexes. TestoRelazione is also called with -1 when nothing is selected, so it must accept
// that value, and the field list then stays empty.
void TFZoomWizardDlg::TabellaSelezionata()
{
    if (FAggiorno)
        return;
    const int i = FTabelle->currentRow();
    FCampi->clear();
    FRelazione->setPlainText(Modello().TestoRelazione(i));
    if (i >= 0)
        FCampi->addItems(FWiz.CampiTabella(Modello().Tabelle.at(i)));
    if (FCampi->count() > 0)
        FCampi->setCurrentRow(0);
}

void TFZoomWizardDlg::AggiornaCampiSEL()
{
    FAggiorno = true;
    // Read before clear(), which resets the current row.
    const int r = FCampiSEL->currentRow();
    FCampiSEL->clear();
    FCampiSEL->addItems(Modello().CampiSEL);
    // Keeps the selection near where it was. After deleting row 4 of five fields, four remain and
    // min(4, 3) selects row 3, so repeated deletes work without reselecting. With no earlier
    // selection it picks row 0, and with an empty list -1.
    FCampiSEL->setCurrentRow(std::min(std::max(r, 0), int(FCampiSEL->count()) - 1));
    FAggiorno = false;
}

void TFZoomWizardDlg::AggiornaCriteri()
{
    // Must come before CriteriG is read, so that the rows drawn below match the current model.
    Modello().RicostruisciCriteri();
    const QList<TCriterio> &righe = Modello().CriteriG;
    FCriteri->setRowCount(int(righe.size()));
    for (int i = 0; i < righe.size(); ++i) {
        const TCriterio &c = righe.at(i);
        // The order must match the four column headers. The operation number is an index into
        // OperazioniCriterio(), and value() gives an empty text instead of failing if it is out of
        // range.
        const QString testi[] = {c.Campo, OperazioniCriterio().value(c.Operazione), TestoVisibilita(c.Visibile),
                                 c.Valori};
        for (int k = 0; k < 4; ++k) {
            auto *item = new QTableWidgetItem(testi[k]);
            if (k == 1 || k == 2)
                item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the new item and deletes the one it replaces, so
            // refreshing repeatedly does not leak.
            FCriteri->setItem(i, k, item);
        }
    }
    FAggiorno = true;
    FSelezionati->clear();
    FSelezionati->addItems(Modello().CampiSEL);
    if (FSelezionati->count() > 0)
        FSelezionati->setCurrentRow(0);
    FAggiorno = false;
    AggiornaOrdine();
}

// Unlike AggiornaCampiSEL, this does not restore the current row after the refill.
void TFZoomWizardDlg::AggiornaOrdine()
{
    FAggiorno = true;
    FOrdine->clear();
    FOrdine->addItems(Modello().OrderBY);
    FAggiorno = false;
}

// Adds a table picked by the user. The first one goes in alone; each later one needs a confirmed
// relation, and the model stays untouched until that is given, so a cancel at either step changes
// nothing.
void TFZoomWizardDlg::AggiungiTabella()
{
    const QStringList tabelle = FWiz.ElencoTabelle();
    if (tabelle.isEmpty()) {
        MostraAvviso(QStringLiteral("Nessuna tabella presente nel database!"));
        return;
    }
    // If the ScegliTabella callback is set it replaces the dialog. Otherwise the lambda is invoked
    // on the spot to run the dialog. An empty result counts as a cancel on both paths.
    const QString tabella = ScegliTabella ? ScegliTabella(tabelle) : [&] {
        TFSelezionaTabellaDlg dlg(this, tabelle);
        return dlg.exec() == QDialog::Accepted ? dlg.Tabella() : QString();
    }();
    if (tabella.isEmpty())
        return;
    if (Modello().Tabelle.isEmpty()) {
        Modello().AggiungiTabella(tabella);
    } else {
        // Checked before the relation dialog opens, so the user does not fill in a relation that
        // would then be refused. Protetto in the calling slot turns the exception into a warning.
        if (Modello().MaxRelazioni() >= MaxRelazioniWizard)
            throw EXError(MsgRicerca("Non è possibile collegare più di ") + QString::number(MaxRelazioniWizard) +
                          MsgRicerca(" tabelle alla tabella principale!"));
        // The null pointer means there is no saved relation to start from. Every table already in
        // the search is offered as the one to join with.
        TModelloRelazione r(tabella, FWiz.IndiciTabella(tabella), Modello().Tabelle, nullptr);
        if (!ApriDialogoRelazione(r))
            return;
        Modello().AggiungiTabella(tabella, r.Conferma());
    }
    // Selects the table just added, which is the last one, so its fields are ready to be chosen.
    AggiornaTabelle(int(Modello().Tabelle.size()) - 1);
    AggiornaCampiSEL();
}

void TFZoomWizardDlg::EliminaTabella()
{
    const int i = FTabelle->currentRow();
    if (Modello().Tabelle.size() <= 1) {
        AggiungiTabella();
        return;
    }
    // A later table may be joined to any earlier one, so removing from the middle could leave a
    // relation naming a table that is gone. With two or more tables and no selection, -1 also
    // fails this test and gives the same warning.
    if (i != Modello().Tabelle.size() - 1) {
        MostraAvviso(QStringLiteral("E' possibile eliminare solo l'ultima tabella aggiunta"));
        return;
    }
    Modello().EliminaUltimaTabella();
    AggiornaTabelle(int(Modello().Tabelle.size()) - 1);
    AggiornaCampiSEL();
}

// Lets the user edit the relation in place and returns true only on confirmation. A
// ConfermaRelazione callback, when set, takes the place of the dialog. After false the callers
// drop the object, so partial edits do not reach the model.
bool TFZoomWizardDlg::ApriDialogoRelazione(TModelloRelazione &relazione)
{
    if (ConfermaRelazione)
        return ConfermaRelazione(relazione);
    TFRelazioneDlg dlg(this, relazione, [this](const QString &t) { return FWiz.CampiTabella(t); });
    return dlg.exec() == QDialog::Accepted;
}

void TFZoomWizardDlg::ModificaRelazione()
{
    const int i = FTabelle->currentRow();
    // Null means that the selected row has no relation to edit, and the double click then does
    // nothing.
    const TRelazione *salvata = Modello().Relazione(i);
    if (!salvata)
        return;
    // Only the tables joined before it: a join cannot name a table the statement has not reached yet.
    const QStringList altre = Modello().Tabelle.mid(0, i);
    TModelloRelazione r(Modello().Tabelle.at(i), FWiz.IndiciTabella(Modello().Tabelle.at(i)), altre, salvata);
    // Loads the fields of the joined table into the relation. The dialog's constructor does this
    // too, but that constructor does not run when the ConfermaRelazione callback answers instead.
    if (!r.JoinON.isEmpty())
        r.ScegliTabella(r.JoinON, FWiz.CampiTabella(r.JoinON));
    if (!ApriDialogoRelazione(r))
        return;
    Modello().ImpostaRelazione(i, r.Conferma());
    FRelazione->setPlainText(Modello().TestoRelazione(i));
}

void TFZoomWizardDlg::ModificaCriterio(int riga)
{
    if (riga < 0 || riga >= Modello().CriteriG.size())
        return;
    // The dialog gets the model's own rows by reference and can step through several of them,
    // saving as it goes.
    TFCriteriDlg dlg(this, Modello().CriteriG, riga);
    dlg.exec();
    // Redrawn whatever exec() returned, because rows saved while stepping remain changed after a
    // cancel. The row the user ended on is then selected, which may differ from the one that was
    // opened.
    AggiornaCriteri();
    FCriteri->selectRow(dlg.Riga());
}

// Rebuilds the preview from the model: criteria, then SQL, then query, then grid columns. The
// order is fixed because the columns are made from the fields of the opened query. An exception
// from Open() goes to the caller, and VaiPagina then does not change page.
void TFZoomWizardDlg::ApriAnteprima()
{
    Modello().RicostruisciCriteri();
    FAnteprima->Close();
    const TSQLWizard sql = FWiz.CostruisciSQL();
    FAnteprima->SetSQL(sql.Righe);
    FAnteprima->Open();
    const QList<TColonnaWizard> colonne = Modello().ColonneAnteprima();
    TColonneGriglia &c = FGriglia->Columns();
    c.Clear();
    const QList<TField *> campi = FAnteprima->Fields();
    // Fields and column settings are paired by position, not by name, so both must follow the same
    // order. The loop stops at the shorter of the two.
    for (int i = 0; i < campi.size() && i < colonne.size(); ++i) {
        TColonnaGriglia &g = c.Add(campi.at(i)->FieldName());
        g.Title = colonne.at(i).Titolo;
        g.Width = colonne.at(i).Larghezza;
        g.Visible = colonne.at(i).Visibile;
    }
}

// Renames a preview column. The column number is used as an index into CampiSEL, which holds
// because columns cannot be rearranged on this page; numbers outside the list are ignored.
void TFZoomWizardDlg::TitoloCliccato(int colonna)
{
    if (colonna < 0 || colonna >= Modello().CampiSEL.size())
        return;
    const QString campo = Modello().CampiSEL.at(colonna);
    bool ok = false;
    const QString titolo = QInputDialog::getText(this, QStringLiteral("Titolo colonna"), QStringLiteral("Titolo:"),
                                                 QLineEdit::Normal, Modello().TitoloColonna(campo), &ok);
    // The flag separates a cancel from an empty title that was confirmed, which is passed on to
    // the model.
    if (!ok)
        return;
    Modello().ImpostaTitoloColonna(campo, titolo);
    // Reads the title back from the model instead of using the typed text, so the grid shows what
    // the model actually returns for that field.
    FGriglia->Columns().Colonna(colonna).Title = Modello().TitoloColonna(campo);
}

// Replaces the typed name with its cleaned form and warns only when cleaning changed something.
// setText does not emit editingFinished, so the correction does not call this method again.
void TFZoomWizardDlg::NomeModificato()
{
    bool cambiato = false;
    const QString pulito = TModelloWizard::PulisciNomeRicerca(FNome->text(), &cambiato);
    if (cambiato) {
        FNome->setText(pulito);
        MostraAvviso(TModelloWizard::AvvisoNomeRicerca());
    }
}

// Copies the last page into the model and saves. The dialog closes only if FWiz.Salva succeeds;
// otherwise it stays open with the user's input intact.
void TFZoomWizardDlg::Salva()
{
    NomeModificato();
    Modello().Descrizione = FTitolo->text();
    Modello().RicercaPrivata = FPrivata->isChecked();
    // An empty name stands for the Default choice, and LeggiRicerca reads it the same way. A name
    // typed and then abandoned by switching to Default is dropped here.
    Modello().NomeRicerca = FNomeRicerca->isChecked() ? FNome->text().trimmed() : QString();
    if (FNomeRicerca->isChecked() && Modello().NomeRicerca.isEmpty()) {
        MostraAvviso(QStringLiteral("Indicare il nome della ricerca!"));
        return;
    }
    QList<TColonnaWizard> colonne = Modello().ColonneAnteprima();
    if (FWiz.Salva(colonne, FNomeFile))
        accept();
}

// ---------------------------------------------------------------- "Seleziona tabella"

TFSelezionaTabellaDlg::TFSelezionaTabellaDlg(QWidget *owner, const QStringList &tabelle) : QDialog(owner)
{
    setObjectName(QStringLiteral("FSelezionaTabellaDlg"));
    setWindowTitle(QStringLiteral("Seleziona tabella"));
    auto *l = new QVBoxLayout(this);
    FLista = Lista(QStringLiteral("lstTabelle"), this);
    FLista->addItems(tabelle);
    // Preselecting the first table lets Enter confirm at once, as Ok is the default button.
    if (FLista->count() > 0)
        FLista->setCurrentRow(0);
    l->addWidget(FLista);
    auto *b = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    auto *annulla = Pulsante(QStringLiteral("&Annulla"), QStringLiteral("btAnnulla"), this);
    b->addStretch();
    b->addWidget(ok);
    b->addWidget(annulla);
    l->addLayout(b);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(FLista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    if (const QScreen *s = screen() ? screen() : QApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // Sized from the usable screen area: on 1920 by 1080 this gives 1860 by 720. The width
        // does not go below 200, even on a very narrow screen.
        resize(std::max(200, r.width() - 60), r.height() * 2 / 3);
    }
}

// Returns an empty string when no row is current, which AggiungiTabella treats like a cancel.
QString TFSelezionaTabellaDlg::Tabella() const
{
    return FLista->currentItem() ? FLista->currentItem()->text() : QString();
}

// ---------------------------------------------------------------- "Relazione"

TFRelazioneDlg::TFRelazioneDlg(QWidget *owner, TModelloRelazione &relazione,
                               std::function<QStringList(const QString &)> campiTabella)
    : QDialog(owner), FModello(relazione), FCampiTabella(std::move(campiTabella))
{
    // Edits the caller's relation object directly while the user clicks, so rejecting the dialog
    // does not restore it. The caller must discard the object in that case.
    setObjectName(QStringLiteral("FRelazioneDlg"));
    setWindowTitle(QStringLiteral("Relazione"));
    auto *l = new QVBoxLayout(this);
    auto *tabella = new QLabel(FModello.Tabella, this);
    tabella->setObjectName(QStringLiteral("lblTabella"));
    QFont f = tabella->font();
    f.setBold(true);
    tabella->setFont(f);
    l->addWidget(tabella);
    auto *g = new QHBoxLayout;
    FIndici = Lista(QStringLiteral("lstIndici"), this);
    FChiave = Lista(QStringLiteral("lstChiave"), this);
    FCollegata = Lista(QStringLiteral("lstCollegata"), this);
    FCampi = Lista(QStringLiteral("lstCampi"), this);
    FRelazioni = Lista(QStringLiteral("lstRelazioni"), this);
    g->addWidget(ConEtichetta(QStringLiteral("Indice:"), FIndici));
    g->addWidget(ConEtichetta(QStringLiteral("Campi della chiave:"), FChiave));
    g->addWidget(ConEtichetta(QStringLiteral("Collegata con:"), FCollegata));
    g->addWidget(ConEtichetta(QStringLiteral("Campi della tabella:"), FCampi));
    g->addWidget(ConEtichetta(QStringLiteral("Relazioni:"), FRelazioni));
    l->addLayout(g, 1);
    FStretta = new QCheckBox(QStringLiteral("Estrai solo i record definiti dalla relazione"), this);
    FStretta->setObjectName(QStringLiteral("cbStretta"));
    FStretta->setChecked(FModello.Stretta);
    l->addWidget(FStretta);
    auto *b = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    auto *annulla = Pulsante(QStringLiteral("&Annulla"), QStringLiteral("btAnnulla"), this);
    b->addStretch();
    b->addWidget(ok);
    b->addWidget(annulla);
    l->addLayout(b);

    // A leading plus sign is removed for display only, so "+ABC" is listed as "ABC". Entries are
    // neither skipped nor sorted, so a list row remains a valid index into Indici.
    for (const QString &i : FModello.Indici)
        FIndici->addItem(i.startsWith(QLatin1Char('+')) ? i.mid(1) : i);
    FCollegata->addItems(FModello.AltreTabelle);
    if (!FModello.JoinON.isEmpty()) {
        // MatchFixedString ignores case by default, so a saved table name that differs only in
        // case is still found and selected.
        const auto trovate = FCollegata->findItems(FModello.JoinON, Qt::MatchFixedString);
        if (!trovate.isEmpty())
            FCollegata->setCurrentItem(trovate.first());
        FModello.ScegliTabella(FModello.JoinON, FCampiTabella(FModello.JoinON));
    }
    // The initial selection is made before the signals are connected below, so setting it does not
    // run the handlers and overwrite the saved links.
    FIndici->setCurrentRow(FModello.Indice);
    Aggiorna();

    connect(FIndici, &QListWidget::currentRowChanged, this, [this](int r) {
        if (FAggiorno)
            return;
        FModello.ScegliIndice(r);
        Aggiorna();
    });
    // The text is empty when the list has no current item, and there is no table to load then.
    connect(FCollegata, &QListWidget::currentTextChanged, this, [this](const QString &t) {
        if (FAggiorno || t.isEmpty())
            return;
        Protetto([&] {
            FModello.ScegliTabella(t, FCampiTabella(t));
            Aggiorna();
        });
    });
    // This handler and the next keep the key fields and their links on the same row. They do not
    // loop, because setting a row that is already current emits no signal.
    connect(FChiave, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!FAggiorno)
            FRelazioni->setCurrentRow(r);
    });
    connect(FRelazioni, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!FAggiorno)
            FChiave->setCurrentRow(r);
    });
    // Links the clicked field to the current key field. The item belongs to FCampi, which Aggiorna
    // clears, so its text is read before that call and the pointer must not be used afterwards.
    connect(FCampi, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int k = FChiave->currentRow();
        FModello.Collega(k, item->text());
        Aggiorna();
        FChiave->setCurrentRow(k);
        FRelazioni->setCurrentRow(k);
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Redraws the key, field and relation lists from the model. FAggiorno blocks the row handlers
// meanwhile; otherwise clearing one list would move the selection in the other.
void TFRelazioneDlg::Aggiorna()
{
    FAggiorno = true;
    const int k = std::max(0, FChiave->currentRow());
    FChiave->clear();
    FChiave->addItems(FModello.CampiChiave());
    FCampi->clear();
    FCampi->addItem(TModelloRelazione::Nessuno());
    FCampi->addItems(FModello.CampiCollegata);
    FRelazioni->clear();
    // Each key field needs its own row here, so a field without a link is shown with the Nessuno()
    // text rather than left out. Skipping it would shift the rows after it.
    for (const QString &c : FModello.Collegati)
        FRelazioni->addItem(c.isEmpty() ? TModelloRelazione::Nessuno() : c);
    // The chosen index may have fewer key fields than the previous one: with row 3 current and two
    // fields left, row 1 is selected. An empty key gives -1.
    FChiave->setCurrentRow(std::min(k, int(FChiave->count()) - 1));
    FRelazioni->setCurrentRow(FChiave->currentRow());
    FAggiorno = false;
}

// Overrides the virtual QDialog::accept, so the Ok connection arrives here. Conferma is called
// only to check the relation, and a refusal keeps the dialog open. Its result is dropped because
// the caller calls it again to get the value to store.
void TFRelazioneDlg::accept()
{
    FModello.Stretta = FStretta->isChecked();
    try {
        FModello.Conferma();
    } catch (const EXError &e) {
        MostraAvviso(e.Message());
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- "Criteri"

TFCriteriDlg::TFCriteriDlg(QWidget *owner, QList<TCriterio> &righe, int riga)
    : QDialog(owner), FRighe(righe), FRiga(riga)
{
    setObjectName(QStringLiteral("FCriteriDlg"));
    setWindowTitle(QStringLiteral("Criteri"));
    auto *l = new QVBoxLayout(this);
    auto *r1 = new QHBoxLayout;
    r1->addWidget(new QLabel(QStringLiteral("Campo:"), this));
    FCampo = new QLabel(this);
    FCampo->setObjectName(QStringLiteral("lblCampo"));
    r1->addWidget(FCampo, 1);
    l->addLayout(r1);
    FTipo = new QComboBox(this);
    FTipo->setObjectName(QStringLiteral("cbTipo"));
    FTipo->addItems(OperazioniCriterio());
    l->addWidget(ConEtichetta(QStringLiteral("Tipo criterio:"), FTipo));
    // The page order is fixed by the numbers used in the FTipo handler and in Carica: 0 is blank,
    // 1 a single value, 2 a range, 3 a list.
    FValori = new QStackedWidget(this);
    FValori->setObjectName(QStringLiteral("pgValori"));
    FValori->addWidget(new QWidget);
    FValore = new QLineEdit(this);
    FValore->setObjectName(QStringLiteral("edValore"));
    FValori->addWidget(ConEtichetta(QStringLiteral("Valore:"), FValore));
    auto *range = new QWidget;
    auto *lr = new QHBoxLayout(range);
    lr->setContentsMargins(0, 0, 0, 0);
    FDa = new QLineEdit(range);
    FDa->setObjectName(QStringLiteral("edDa"));
    FA = new QLineEdit(range);
    FA->setObjectName(QStringLiteral("edA"));
    lr->addWidget(ConEtichetta(QStringLiteral("Compreso tra:"), FDa));
    lr->addWidget(ConEtichetta(QStringLiteral("E:"), FA));
    FValori->addWidget(range);
    // The row count is fixed at the maximum number of list values, so the user fills in cells and
    // does not add rows. Blank ones are skipped when saving.
    FLista = new QTableWidget(MaxVociListaWizard, 1, this);
    FLista->setObjectName(QStringLiteral("tbLista"));
    FLista->setHorizontalHeaderLabels({QStringLiteral("Lista valori")});
    FLista->horizontalHeader()->setStretchLastSection(true);
    FValori->addWidget(FLista);
    l->addWidget(FValori, 1);
    FNascosto = new QCheckBox(QStringLiteral("Non visualizzare campo"), this);
    FNascosto->setObjectName(QStringLiteral("cbNascosto"));
    l->addWidget(FNascosto);
    auto *b = new QHBoxLayout;
    auto *prec = Pulsante(QStringLiteral("<"), QStringLiteral("btPrecedente"), this);
    auto *succ = Pulsante(QStringLiteral(">"), QStringLiteral("btSuccessivo"), this);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    auto *annulla = Pulsante(QStringLiteral("&Annulla"), QStringLiteral("btAnnulla"), this);
    b->addWidget(prec);
    b->addWidget(succ);
    b->addStretch();
    b->addWidget(ok);
    b->addWidget(annulla);
    l->addLayout(b);
    // Shows the editor that suits the chosen operation. Everything from ocLista upwards is treated
    // as a list, so a new operation code has to respect that ordering. Carica repeats the same
    // mapping, and the two must be changed together.
    connect(FTipo, &QComboBox::currentIndexChanged, this, [this](int o) {
        FValori->setCurrentIndex(o == ocNessuna ? 0 : o == ocCompreso ? 2 : o >= ocLista ? 3 : 1);
    });
    connect(prec, &QPushButton::clicked, this, [this] { Sposta(-1); });
    connect(succ, &QPushButton::clicked, this, [this] { Sposta(1); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    Carica();
}

// Loads row FRiga into the widgets. The index must be valid: ModificaCriterio checks it before
// opening the dialog and Sposta checks it before moving.
void TFCriteriDlg::Carica()
{
    const TCriterio &c = FRighe.at(FRiga);
    FCampo->setText(c.Campo);
    FTipo->setCurrentIndex(c.Operazione);
    FValori->setCurrentIndex(c.Operazione == ocNessuna ? 0 : c.Operazione == ocCompreso ? 2 : c.Operazione >= ocLista ? 3 : 1);
    // All editors are emptied, including hidden ones, so values from the previous row do not
    // appear when the user switches to another operation.
    FValore->clear();
    FDa->clear();
    FA->clear();
    FLista->clearContents();
    if (c.Operazione == ocCompreso) {
        // A range is stored as one string split at the first semicolon: "10;20" gives 10 and 20.
        // Without a semicolon the whole text becomes the lower bound and the upper one stays
        // empty.
        const int p = c.Valori.indexOf(QLatin1Char(';'));
        FDa->setText(p < 0 ? c.Valori : c.Valori.left(p));
        FA->setText(p < 0 ? QString() : c.Valori.mid(p + 1));
    } else if (c.Operazione >= ocLista) {
        const QStringList voci = c.Valori.split(QLatin1Char(';'));
        for (int i = 0; i < voci.size() && i < MaxVociListaWizard; ++i)
            FLista->setItem(i, 0, new QTableWidgetItem(voci.at(i)));
    } else {
        FValore->setText(c.Valori);
    }
    FNascosto->setChecked(!c.Visibile);
}

// Writes the widgets back to row FRiga. It works on a copy and stores it only after validation, so
// a refused value returns false and leaves the stored row as it was.
bool TFCriteriDlg::Memorizza()
{
    TCriterio c = FRighe.at(FRiga);
    c.Operazione = FTipo->currentIndex();
    c.Visibile = !FNascosto->isChecked();
    switch (c.Operazione) {
    case ocNessuna:
        c.Valori.clear();
        break;
    case ocCompreso:
        // The semicolon is written even if a bound is empty, so "10" with no upper bound becomes
        // "10;" and Carica puts it back in the right field.
        c.Valori = FDa->text() + QLatin1Char(';') + FA->text();
        break;
    case ocLista:
    case ocNonLista: {
        QStringList voci;
        // Cells that were not filled have no item, hence the null test. Cells with only spaces are
        // skipped, but kept text is not trimmed: "A", blank, "B" is stored as "A;B".
        for (int i = 0; i < FLista->rowCount(); ++i)
            if (FLista->item(i, 0) && !FLista->item(i, 0)->text().trimmed().isEmpty())
                voci << FLista->item(i, 0)->text();
        c.Valori = voci.join(QLatin1Char(';'));
        break;
    }
    default:
        c.Valori = FValore->text();
    }
    try {
        // Called only for the exception it throws on unacceptable values; the result is not used.
        ValoriCriterio(c.Operazione, c.Valori);
    } catch (const EXError &e) {
        MostraAvviso(e.Message());
        return false;
    }
    FRighe[FRiga] = c;
    return true;
}

// Moves to a neighbouring row after saving the current one. The range is tested first, so at
// either end nothing is saved and nothing moves. Each successful move is final: cancelling later
// does not undo rows already stored.
void TFCriteriDlg::Sposta(int delta)
{
    const int nuova = FRiga + delta;
    if (nuova < 0 || nuova >= FRighe.size() || !Memorizza())
        return;
    FRiga = nuova;
    Carica();
}

void TFCriteriDlg::accept()
{
    if (Memorizza())
        QDialog::accept();
}

// ---------------------------------------------------------------- "Seleziona ricerca"

TFScegliRicercaDlg::TFScegliRicercaDlg(QWidget *owner, const QString &codice) : QDialog(owner), FCodice(codice)
{
    setObjectName(QStringLiteral("FScegliRicercaDlg"));
    setWindowTitle(QStringLiteral("Seleziona ricerca"));
    auto *l = new QVBoxLayout(this);
    FLista = Lista(QStringLiteral("lstRicerche"), this);
    l->addWidget(FLista, 1);
    auto *b = new QHBoxLayout;
    auto *elimina = new QToolButton(this);
    elimina->setObjectName(QStringLiteral("btElimina"));
    elimina->setToolTip(QStringLiteral("Elimina la ricerca selezionata"));
    elimina->setStatusTip(QStringLiteral("Elimina la ricerca selezionata"));
    // Set first as a fallback, so the button has an icon both when the new look is off and when
    // its image fails to load.
    elimina->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    if (NewLook().UseNewLook()) {
        try {
            NewLook().SetButtonImage(QStringLiteral("Ricerca/Elimina"), elimina, QColor(Qt::white));
        } catch (const EXError &) {
            // the standard image stays
        }
    }
    FOk = new QPushButton(QStringLiteral("&Ok"), this);
    FOk->setObjectName(QStringLiteral("btOk"));
    FOk->setDefault(true);
    auto *annulla = Pulsante(QStringLiteral("&Annulla"), QStringLiteral("btAnnulla"), this);
    b->addWidget(elimina);
    b->addStretch();
    b->addWidget(FOk);
    b->addWidget(annulla);
    l->addLayout(b);
    connect(elimina, &QToolButton::clicked, this, [this] { Protetto([this] { EliminaSelezionata(); }); });
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(FLista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(360, 300);
    Carica();
}

// Fills the list and two companion lists, FFile and FImmagini, which must keep one entry per row
// at the same index. NomeFile and EliminaSelezionata depend on that.
void TFScegliRicercaDlg::Carica()
{
    QList<TXZoomFile> voci;
    ZoomConfig().GetList(FCodice, voci);
    FLista->clear();
    FFile.clear();
    FImmagini.clear();
    const QIcon immagini[] = {style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirHomeIcon),
                              style()->standardIcon(QStyle::SP_DirIcon)};
    for (const TXZoomFile &v : voci) {
        // The clamp keeps the index inside the three icons, so 5 would show icon 2. FImmagini
        // stores the unclamped number, because EliminaSelezionata compares it with 0.
        FLista->addItem(new QListWidgetItem(immagini[std::clamp(v.FImageIndex, 0, 2)], v.FCaption));
        FFile << v.FFileName;
        FImmagini << v.FImageIndex;
    }
    if (FLista->count() > 0)
        FLista->setCurrentRow(0);
    // With no searches to choose from, the Ok button stays disabled.
    FOk->setEnabled(FLista->count() > 0);
}

QString TFScegliRicercaDlg::NomeFile() const
{
    const int r = FLista->currentRow();
    return r >= 0 && r < FFile.size() ? FFile.at(r) : QString();
}

void TFScegliRicercaDlg::EliminaSelezionata()
{
    const int r = FLista->currentRow();
    if (r < 0 || r >= FFile.size())
        return;
    // An image index of 0 marks the standard search, which is refused here before any question is
    // asked.
    if (FImmagini.at(r) == 0) {
        MostraAvviso(QStringLiteral("Non è possibile eliminare la ricerca standard"));
        return;
    }
    if (Ui().Domanda(QStringLiteral("Conferma eliminazione della ricerca selezionata ?"), TTipoMessaggio::Conferma,
                     puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return;
    // The stored file goes first. If this throws, Protetto reports it and the three lists still
    // match one another.
    ZoomConfig().DeleteFile(FFile.at(r), FCodice);
    // takeItem hands ownership of the item to the caller, so it has to be deleted here. Row r was
    // read earlier because removing an item can change the current row; the same r is then removed
    // from both companion lists.
    delete FLista->takeItem(r);
    FFile.removeAt(r);
    FImmagini.removeAt(r);
    if (FLista->count() > 0)
        FLista->setCurrentRow(0);
    FOk->setEnabled(FLista->count() > 0);
}

// ---------------------------------------------------------------- entry points

bool ApriWizardRicerca(QWidget *owner, TXDatabase *connessione, const QString &descrittore, QString &nomeFile,
                       const QString &codice)
{
    // Cleared first, so every failing return leaves the caller with an empty name.
    nomeFile.clear();
    TFZoomWizardDlg dlg(owner, connessione);
    // If the search cannot be loaded, the function returns without showing the dialog.
    if (!dlg.LeggiRicerca(descrittore, codice))
        return false;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    nomeFile = dlg.NomeFile();
    return !nomeFile.isEmpty();
}

// Has the same parameter list as ApriWizardRicerca, but leaves the connection and the descriptor
// unnamed because it does not use them. It returns true only when the dialog was accepted and a
// row with a file name was selected.
bool ScegliRicerca(QWidget *owner, TXDatabase *, const QString &, QString &nomeFile, const QString &codice)
{
    nomeFile.clear();
    TFScegliRicercaDlg dlg(owner, codice);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    nomeFile = dlg.NomeFile();
    return !nomeFile.isEmpty();
}
