/*
 * Shows the current user's memos in a three-column tree and opens the one that is double-clicked.
 * ApriElencoPostIN creates the window and has it loaded before it is shown; loading reads the rows
 * into FVoci, Ordina sorts that list and Riempi rebuilds the tree from it. A header click changes
 * the order and passes through Ordina again, without reading the database. The tree holds no data
 * of its own beyond texts, icons and the memo key in the first column.
 */
#include "shell/memos/elenco_postin.h"

#include "base/formato.h"
#include "base/tdatetime.h"
#include "data/utente_corrente.h"
#include "shell/memos/finestra_postin.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/dati_ini.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TfPINElenco::TfPINElenco(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Elenco memorandum"));
    resize(419, 318);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    FElenco = new QTreeWidget(this);
    FElenco->setRootIsDecorated(false);
    FElenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FElenco->setHeaderLabels({QStringLiteral("Da"), QStringLiteral("Titolo"), QStringLiteral("Data")});
    FElenco->setColumnWidth(0, 150);
    FElenco->setColumnWidth(1, 150);
    FElenco->setColumnWidth(2, 100);
    FElenco->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    FElenco->header()->setSectionsClickable(true);
    FElenco->header()->setSortIndicatorShown(true);
    v->addWidget(FElenco);
    connect(FElenco->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ProteggiEvento([&] { ElencoColumnClick(c); }); });
    connect(FElenco, &QTreeWidget::itemDoubleClicked, this, [this] { ProteggiEvento([&] { ElencoDblClick(); }); });
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfPINElenco::CaricaElencoPostIN()
{
    vIdApplicazione = DatiINI().IdApplicazione;
    vIdUtente = UtenteCorrente().Codice;
    setUpdatesEnabled(false);
    // The destructor turns painting on again on each way out, the early return without a database
    // and an exception included; otherwise the window would stay frozen.
    struct Sblocca {
        QWidget *w;
        ~Sblocca() { w->setUpdatesEnabled(true); }
    } sblocca{this};
    TXDatabase *ditta = DatabaseDittaPostIN();
    if (!ditta)
        return;
    // The users are read once per window. Without a login database the flag stays false, so a
    // later load tries again.
    if (!FUtentiLetti && DatabaseLoginPostIN()) {
        FUtenti = UtentiLoginPostIN(*DatabaseLoginPostIN());
        FUtentiLetti = true;
    }
    FVoci = TArchivioPostIN(*ditta).Elenco(vIdUtente, FUtenti);
    // A reload goes back to ascending order but keeps the chosen column.
    ColumnOrderDesc = false;
    Ordina();
}

void TfPINElenco::Ordina()
{
    OrdinaElencoPostIN(FVoci, ColumnOrder, ColumnOrderDesc);
    FElenco->header()->setSortIndicator(ColumnOrder, ColumnOrderDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
    Riempi();
}

void TfPINElenco::Riempi()
{
    FElenco->clear();
    const QIcon memo = style()->standardIcon(QStyle::SP_FileIcon);
    for (const TVoceElencoPostIN &v : FVoci) {
        auto *item = new QTreeWidgetItem(FElenco);
        item->setText(0, v.Da);
        item->setIcon(0, memo);
        item->setText(1, v.Titolo);
        item->setText(2, v.Data.isValid() ? DateToStr(DataDaQDate(v.Data)) : QString());
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, v.KPostIN);
        // The paper clip of a memo with attachments.
        if (v.ConAllegati) {
            item->setIcon(1, style()->standardIcon(QStyle::SP_FileLinkIcon));
            item->setData(1, Qt::UserRole, true);
        }
    }
    if (FElenco->topLevelItemCount() > 0)
        FElenco->setCurrentItem(FElenco->topLevelItem(0));
}

void TfPINElenco::ElencoColumnClick(int colonna)
{
    // ColumnOrder starts at 0, so a first click on column 0 turns the list to descending, while a
    // click on column 2 sorts by date ascending and a second one reverses it.
    if (colonna == ColumnOrder)
        ColumnOrderDesc = !ColumnOrderDesc;
    else {
        ColumnOrder = colonna;
        ColumnOrderDesc = false;
    }
    Ordina();
}

void TfPINElenco::ElencoDblClick()
{
    QTreeWidgetItem *item = FElenco->currentItem();
    if (!item)
        return;
    // The memo is owned by the main window, not by this list, so closing the list leaves it open.
    ApriPostINFinestra(vOwner, item->data(0, Qt::UserRole).toInt(), true, true);
}

TfPINElenco *ApriElencoPostIN(QWidget *principale)
{
    auto *e = new TfPINElenco(principale);
    e->vOwner = principale;
    try {
        e->CaricaElencoPostIN();
    } catch (...) {
        // WA_DeleteOnClose acts only on a close, and this window was not shown yet, so a failed
        // load frees it here.
        delete e;
        throw;
    }
    e->show();
    return e;
}
