/*
 * Lets the user tick e-mail addresses in a sortable list and returns them as text. Esegui drives
 * the whole exchange: it sets the opening addresses, loads the list, runs the dialog and reads the
 * result. The model owns the entries, their ticks and the sort order, while the tree widget is a
 * view rebuilt from it after each load or sort. Each row carries its entry's position in the
 * model, which is how a tick finds its way back. Any reordering of the model must therefore be
 * followed by MostraVoci.
 */
#include "reports/printing/dialogo_email.h"

#include "base/errori.h"
#include "context/dmi_databases.h"
#include "reports/printing/indirizzi_email.h"
#include "ui/controls/controlli_comuni.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// An explicit database wins over the program's company connection. It runs in the constructor's
// initialiser list, so with neither available the exception stops the dialog from being built.
TXDatabase *DatabaseDitta(TXDatabase *db)
{
    if (db)
        return db;
    if (DMIDataBases && DMIDataBases->KDBBase)
        return DMIDataBases->KDBBase;
    throw EXError(QStringLiteral("Database della ditta non disponibile"));
}

// The small picture of a kind of row: a coloured disc with the kind's letter.
QIcon IconaRiga(int indice)
{
    struct Tipo {
        int indice;
        QColor colore;
        char lettera;
    };
    static const Tipo tipi[] = {{0, QColor(0x2f, 0x6f, 0xb5), 'C'}, {1, QColor(0x2e, 0x8b, 0x57), 'F'},
                                {2, QColor(0xd2, 0x7b, 0x1e), 'D'}, {5, QColor(0x6f, 0xa8, 0xdc), 'C'},
                                {6, QColor(0x7c, 0xc2, 0x8f), 'F'}, {7, QColor(0x7b, 0x4f, 0xa6), 'R'},
                                {8, QColor(0xa6, 0x4f, 0x7b), 'R'}};
    // A kind not in the table gets a grey disc with a question mark.
    QColor colore = Qt::gray;
    char lettera = '?';
    for (const Tipo &t : tipi)
        if (t.indice == indice) {
            colore = t.colore;
            lettera = t.lettera;
        }
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // icon is made from it.
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(colore);
        g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont f = g.font();
        f.setPixelSize(10);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QLatin1Char(lettera)));
    }
    return QIcon(p);
}

// The hourglass and a list that is not redrawn while it is rebuilt, given back however it ends.
class TAttesaLista {
public:
    explicit TAttesaLista(QWidget *lista) : FLista(lista)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FLista->setUpdatesEnabled(false);
    }
    // Runs also when an exception leaves the scope, so the list cannot stay frozen nor the wait
    // cursor stay on. Override cursors stack, so each one set needs exactly one restore.
    ~TAttesaLista()
    {
        FLista->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    TAttesaLista(const TAttesaLista &) = delete;
    TAttesaLista &operator=(const TAttesaLista &) = delete;

private:
    QWidget *FLista;
};

} // namespace

TfdlgEMail::TfdlgEMail(QWidget *owner, TXDatabase *db)
    : TfdlgBaseICO(owner), FModello(std::make_unique<TIndirizziEMail>(DatabaseDitta(db)))
{
    setObjectName(QStringLiteral("fdlgEMail"));
    setWindowTitle(QStringLiteral("Indirizzi E-Mail"));
    resize(700, 440);
    // The base class's buttons give way to the dialog's own pair, which the layouts below can
    // place.
    btOk->hide();
    btAnnulla->hide();

    auto *etichetta = new QLabel(QStringLiteral("Tipo di anagrafica:"), this);
    etichetta->setObjectName(QStringLiteral("lbTipoAnagrafica"));
    cbTipoAnagrafica = new QComboBox(this);
    cbTipoAnagrafica->setObjectName(QStringLiteral("cbTipoAnagrafica"));
    cbTipoAnagrafica->setMaxVisibleItems(20);
    // Filled before currentIndexChanged is connected: the first item becoming current would
    // otherwise start a load before vIndirizzo is set.
    cbTipoAnagrafica->addItems(FModello->Categorie());
    cbTipoAnagrafica->setMinimumWidth(260);
    etichetta->setBuddy(cbTipoAnagrafica);

    Lista = new QTreeWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setRootIsDecorated(false);
    Lista->setUniformRowHeights(true);
    Lista->setAllColumnsShowFocus(true);
    Lista->setHeaderLabels({QStringLiteral("Ragione sociale"), QStringLiteral("Località"), QStringLiteral("Referente"),
                            QStringLiteral("Indirizzo E-Mail")});
    Lista->setColumnWidth(0, 190);
    Lista->setColumnWidth(1, 110);
    Lista->setColumnWidth(2, 185);
    // Clicks reach ClicIntestazione, which sorts the model. The widget's own sorting stays off,
    // since it would move rows without the model knowing.
    Lista->header()->setSectionsClickable(true);
    Lista->header()->setSortIndicatorShown(true);
    Lista->header()->setStretchLastSection(true);

    btOkEMail = new QPushButton(QStringLiteral("&Ok"), this);
    btOkEMail->setObjectName(QStringLiteral("btOkEMail"));
    btOkEMail->setAutoDefault(false);
    btOkEMail->setDefault(true);
    btAnnullaEMail = new QPushButton(QStringLiteral("&Annulla"), this);
    btAnnullaEMail->setObjectName(QStringLiteral("btAnnullaEMail"));
    btAnnullaEMail->setAutoDefault(false);

    auto *alto = new QHBoxLayout;
    alto->addWidget(AppIcon);
    alto->addSpacing(8);
    alto->addWidget(etichetta);
    alto->addWidget(cbTipoAnagrafica);
    alto->addStretch(1);
    auto *basso = new QHBoxLayout;
    basso->addStretch(1);
    basso->addWidget(btOkEMail);
    basso->addWidget(btAnnullaEMail);
    auto *tutto = new QVBoxLayout(this);
    tutto->setContentsMargins(8, 8, 8, 8);
    tutto->addLayout(alto);
    tutto->addWidget(Lista, 1);
    tutto->addLayout(basso);

    connect(btOkEMail, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { accept(); }); });
    connect(btAnnullaEMail, &QPushButton::clicked, this, &QDialog::reject);
    connect(Lista->header(), &QHeaderView::sectionClicked, this,
            [this](int colonna) { ProteggiEvento([this, colonna] { ClicIntestazione(colonna); }); });
    connect(cbTipoAnagrafica, &QComboBox::currentIndexChanged, this,
            [this](int) { ProteggiEvento([this] { CambioCategoria(); }); });
    // A tick follows its line through every new order.
    connect(Lista, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int colonna) {
        if (colonna != 0)
            return;
        // The row's stored position leads to the model entry. Ticks are kept there because the
        // items are thrown away at the next rebuild.
        const int i = item->data(0, Qt::UserRole).toInt();
        if (i >= 0 && i < FModello->Voci().size())
            FModello->Voci()[i].Spuntata = item->checkState(0) == Qt::Checked;
    });
}

// Defined here, where TIndirizziEMail is a complete type, as the unique_ptr needs in order to
// delete it.
TfdlgEMail::~TfdlgEMail() = default;

void TfdlgEMail::CaricaLista()
{
    // The opening addresses go to the model before its load, so vIndirizzo has to be set before
    // CaricaLista is called.
    FModello->ImpostaIndirizzi(vIndirizzo);
    TAttesaLista attesa(Lista);
    Lista->clear();
    FModello->Carica(cbTipoAnagrafica->currentIndex());
    FModello->Ordina();
    MostraVoci();
}

void TfdlgEMail::MostraVoci()
{
    // Signals are held back during the rebuild, so filling the list is not mistaken for ticks made
    // by the user.
    const QSignalBlocker blocco(Lista);
    Lista->clear();
    QList<QTreeWidgetItem *> righe;
    righe.reserve(FModello->Voci().size());
    // One picture per kind, drawn for this filling only: none outlives the application.
    QHash<int, QIcon> icone;
    for (int i = 0; i < FModello->Voci().size(); ++i) {
        const TVoceIndirizzoEMail &v = FModello->Voci()[i];
        auto *item = new QTreeWidgetItem({v.RagioneSociale, v.Localita, v.Referente, v.EMail});
        auto icona = icone.find(v.ImageIndex);
        if (icona == icone.end())
            icona = icone.insert(v.ImageIndex, IconaRiga(v.ImageIndex));
        item->setIcon(0, *icona);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, v.Spuntata ? Qt::Checked : Qt::Unchecked);
        // This position holds only until the model is next sorted or loaded.
        item->setData(0, Qt::UserRole, i);
        righe << item;
    }
    Lista->addTopLevelItems(righe);
    // This only draws the arrow; the rows are already in the model's order.
    Lista->header()->setSortIndicator(FModello->ColumnOrder,
                                      FModello->ColumnOrderDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfdlgEMail::ClicIntestazione(int colonna)
{
    TAttesaLista attesa(Lista);
    FModello->ClicColonna(colonna);
    MostraVoci();
}

void TfdlgEMail::CambioCategoria()
{
    // The load goes by name; the user's order comes back afterwards.
    const int colonna = FModello->ColumnOrder;
    // With the list sorted by column 2 descending, the load runs with column 0 ascending, then 2
    // descending is put back and applied by Ordina.
    const bool discendente = FModello->ColumnOrderDesc;
    FModello->ColumnOrder = 0;
    FModello->ColumnOrderDesc = false;
    try {
        // Confined to the try block, so the normal cursor is back before a failure travels on to
        // the event guard.
        TAttesaLista attesa(Lista);
        Lista->clear();
        FModello->ImpostaIndirizzi(vIndirizzo);
        FModello->Carica(cbTipoAnagrafica->currentIndex());
    } catch (...) {
        // A failed load must not leave the model on the temporary order, or the next sort would
        // forget the user's choice.
        FModello->ColumnOrder = colonna;
        FModello->ColumnOrderDesc = discendente;
        throw;
    }
    FModello->ColumnOrder = colonna;
    FModello->ColumnOrderDesc = discendente;
    FModello->Ordina();
    MostraVoci();
}

QString TfdlgEMail::Risultato()
{
    return FModello->Risultato();
}

bool TfdlgEMail::Esegui(QWidget *owner, QString &indirizzi, TXDatabase *db)
{
    TfdlgEMail d(owner, db);
    d.vIndirizzo = indirizzi;
    // Loaded before exec, so a failing load leaves through the exception with no dialog shown and
    // `indirizzi` untouched.
    d.CaricaLista();
    if (d.exec() != QDialog::Accepted)
        return false;
    indirizzi = d.Risultato();
    return true;
}
