/*
 * Shows products as rows with a tick box and hands back the codes left ticked. InitPars reads the
 * products and Elenca rebuilds the rows from them; from then on the ticks live only in the tree
 * widget, where Selezionati reads them back. The menu actions and the two selection keys both end
 * in SelezionaTutto, while the save key goes through a click of btOk. InitPars or Elenca has to
 * run before the choice is offered, since the constructor leaves the list empty.
 */
#include "crm/accounts/forms/dlg_articoli_provv.h"

#include "base/errori.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/tasti_funzione.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

TfSOff0101f_001::TfSOff0101f_001(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fSOff0101f_001"));
    setWindowTitle(QStringLiteral("Selezione prodotti provvisori"));
    resize(480, 340);
    lvArticoli = new QTreeWidget(this);
    lvArticoli->setObjectName(QStringLiteral("lvArticoli"));
    lvArticoli->setGeometry(8, 8, 464, 286);
    lvArticoli->setRootIsDecorated(false);
    lvArticoli->setHeaderLabels({QStringLiteral("Prodotto"), QStringLiteral(" ")});
    lvArticoli->setColumnWidth(0, 150);
    lvArticoli->setContextMenuPolicy(Qt::CustomContextMenu);
    btOk->setText(QStringLiteral("&Salva"));
    btOk->setGeometry(312, 304, 77, 25);
    btAnnulla->setText(QStringLiteral("&Annulla"));
    btAnnulla->setGeometry(395, 304, 77, 25);

    pmArticoli = new QMenu(this);
    pmArticoli->setObjectName(QStringLiteral("pmArticoli"));
    mnuSelezionaTutto = pmArticoli->addAction(QStringLiteral("Seleziona &tutto"));
    mnuAnnullaSelezionati = pmArticoli->addAction(QStringLiteral("A&nnulla selezionati"));
    // The menu shows the keys the user set for the two standard commands.
    const auto tasto = [](int comando) {
        // The commands count from 1 and the table from 0, hence the subtraction: command 3 is read
        // at index 2.
        const TTastoStandard &t = TastiStandard.at(comando - 1);
        return QKeySequence(QKeyCombination(t.Modificatori, Qt::Key(t.Tasto)));
    };
    mnuSelezionaTutto->setShortcut(tasto(ctSF1));
    mnuAnnullaSelezionati->setShortcut(tasto(ctSF2));
    // The actions belong to the menu, so in the widget context their keys are displayed there but
    // do not fire while the list has the focus. TastoFiglio acts on those keys; a wider context
    // would have both answer the same press.
    mnuSelezionaTutto->setShortcutContext(Qt::WidgetShortcut);
    mnuAnnullaSelezionati->setShortcutContext(Qt::WidgetShortcut);
    connect(mnuSelezionaTutto, &QAction::triggered, this, [this] { ProteggiEvento([this] { SelezionaTutto(true); }); });
    connect(mnuAnnullaSelezionati, &QAction::triggered, this,
            [this] { ProteggiEvento([this] { SelezionaTutto(false); }); });
    connect(lvArticoli, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmArticoli->popup(lvArticoli->viewport()->mapToGlobal(p)); });
}

void TfSOff0101f_001::FormCreate()
{
    TfdlgBase::FormCreate();
    // The images are only decoration: if one cannot be loaded the buttons keep their text and the
    // dialog still opens.
    try {
        NewLook().SetButtonImage(QStringLiteral("Vari/Salva"), btOk, palette().color(QPalette::Button));
        NewLook().SetButtonImage(QStringLiteral("Vari/Annulla"), btAnnulla, palette().color(QPalette::Button));
    } catch (const std::exception &) {
    }
}

bool TfSOff0101f_001::InitPars(TXDatabase *Db, const QList<TRigaDefinizione> &Righe,
                               const TParametriDefinizioneFornitori &Par)
{
    // The old rows go before the read starts, so a read that throws does not leave the products of
    // an earlier call on show.
    Elenca({});
    Elenca(LeggiProdottiProvvisori(Db, Righe, Par));
    return !FProdotti.isEmpty();
}

void TfSOff0101f_001::Elenca(const QList<TProdottoProvvisorio> &Prodotti)
{
    FProdotti = Prodotti;
    lvArticoli->clear();
    for (const TProdottoProvvisorio &p : Prodotti) {
        // Column 0 carries both the code and the tick, and Selezionati relies on finding them
        // there.
        auto *v = new QTreeWidgetItem({p.Codice, p.Descrizione});
        v->setFlags(v->flags() | Qt::ItemIsUserCheckable);
        v->setCheckState(0, Qt::Checked);
        lvArticoli->addTopLevelItem(v);
    }
    if (lvArticoli->topLevelItemCount() > 0)
        lvArticoli->setCurrentItem(lvArticoli->topLevelItem(0));
}

// FProdotti keeps each listed product whatever the ticks say, so the user's choice is found only
// here: of three rows with the second unticked, the first and third codes come back.
QStringList TfSOff0101f_001::Selezionati() const
{
    QStringList r;
    for (int i = 0; i < lvArticoli->topLevelItemCount(); ++i)
        if (lvArticoli->topLevelItem(i)->checkState(0) == Qt::Checked)
            r << lvArticoli->topLevelItem(i)->text(0);
    return r;
}

void TfSOff0101f_001::SelezionaTutto(bool Spunta)
{
    for (int i = 0; i < lvArticoli->topLevelItemCount(); ++i)
        lvArticoli->topLevelItem(i)->setCheckState(0, Spunta ? Qt::Checked : Qt::Unchecked);
}

bool TfSOff0101f_001::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    switch (ComandoDaTasto(e)) {
    case ctSalva:
        // With verifica set the caller only asks whether the key would be taken, so the answer is
        // true and nothing runs. Going through click means that a disabled button also ignores the
        // key.
        if (!verifica)
            btOk->click();
        return true;
    case ctSF1:
        if (!verifica)
            ProteggiEvento([this] { SelezionaTutto(true); });
        return true;
    case ctSF2:
        if (!verifica)
            ProteggiEvento([this] { SelezionaTutto(false); });
        return true;
    default: return TfdlgBase::TastoFiglio(figlio, e, verifica);
    }
}

