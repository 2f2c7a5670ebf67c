/*
 * Runs the two modal dialogs in which a user edits the filter conditions of a dataset. The list
 * dialog works on its own copy of the dataset's conditions: adding and removing change that copy,
 * and Applica writes it back, so leaving by Annulla discards the edits. The add dialog keeps two
 * scratch datasets with the names and types of the filterable columns. Its value boxes edit one
 * row in each, and Conferma turns column, operator and values into one condition. The order is
 * column, operator, values: a column fills the operator list, and an operator opens the boxes.
 */
#include "ui/controls/filtri_dialoghi.h"

#include "base/ui_services.h"
#include "data/client_dataset.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/filtri_regole.h"
#include "ui/controls/scala.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------- list of conditions

TXFilterDialogListItem::TXFilterDialogListItem(QTreeWidget *lista, TXAbstractFilter *filtro)
    : QTreeWidgetItem(lista), FFilter(filtro)
{
    // The text is taken once, when the row is made. FFilter is borrowed from the dialog's
    // TXFilters, so the row must go when its condition does.
    setText(0, filtro->ToString());
}

TXFilterDialog::TXFilterDialog(TXDataSet *dataset, const QStringList &nonVisibili, QWidget *parent)
    : QDialog(parent), FDataset(dataset), FNotVisibleColumns(nonVisibili), FFilters(std::make_unique<TXFilters>())
{
    setObjectName(QStringLiteral("XFilterDialog"));
    setWindowTitle(QStringLiteral("Filtra dati"));
    setWindowIcon(QApplication::windowIcon());
    FiltersListView = new QTreeWidget(this);
    FiltersListView->setObjectName(QStringLiteral("FiltersListView"));
    FiltersListView->setHeaderLabels({QStringLiteral("Filtri impostati")});
    FiltersListView->setRootIsDecorated(false);
    FiltersListView->header()->setStretchLastSection(true);
    BtnAggiungi = new QPushButton(QStringLiteral("A&ggiungi"), this);
    BtnRimuovi = new QPushButton(QStringLiteral("&Rimuovi"), this);
    BtnRimuoviTutti = new QPushButton(QStringLiteral("Ri&muovi tutti"), this);
    BtnApplica = new QPushButton(QStringLiteral("&Applica"), this);
    BtnAnnulla = new QPushButton(QStringLiteral("A&nnulla"), this);
    BtnApplica->setDefault(true);
    BtnRimuovi->setEnabled(false);
    BtnRimuoviTutti->setEnabled(false);
    auto *l = new QHBoxLayout(this);
    l->addWidget(FiltersListView, 1);
    auto *colonna = new QVBoxLayout;
    for (QPushButton *b : {BtnAggiungi, BtnRimuovi, BtnRimuoviTutti})
        colonna->addWidget(b);
    colonna->addStretch();
    colonna->addWidget(BtnApplica);
    colonna->addWidget(BtnAnnulla);
    l->addLayout(colonna);
    connect(BtnAggiungi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Aggiungi(); }); });
    connect(BtnRimuovi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Rimuovi(); }); });
    connect(BtnRimuoviTutti, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { RimuoviTutti(); }); });
    connect(BtnApplica, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Applica(); }); });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(FiltersListView, &QTreeWidget::currentItemChanged, this, [this] { AggiornaPulsanti(); });
    // The copy has to be made before RiempiLista, which reads FFilters and not the dataset.
    FFilters->Assign(FDataset->GridFilters());
    RiempiLista();
    // With a first row selected, Rimuovi is usable as soon as the dialog opens.
    if (FiltersListView->topLevelItemCount() > 0)
        FiltersListView->setCurrentItem(FiltersListView->topLevelItem(0));
    AggiornaPulsanti();
    ScalaForm(this);
}

TXFilterDialog::~TXFilterDialog() = default;

void TXFilterDialog::ShowDialog(TXDataSet *dataset, const QStringList &nonVisibili, QWidget *parent)
{
    // The result of exec is not looked at, because Applica has already written the conditions when
    // the dialog is accepted. The working copy dies with the dialog on return.
    TXFilterDialog d(dataset, nonVisibili, parent);
    d.exec();
}

void TXFilterDialog::RiempiLista()
{
    // Clearing deletes the old rows and leaves no current one, so a caller that wants a selection
    // sets it afterwards.
    FiltersListView->clear();
    // The rows follow the order of FFilters. The tree widget passed to the constructor owns them.
    for (TXAbstractFilter *f : *FFilters)
        new TXFilterDialogListItem(FiltersListView, f);
    AggiornaPulsanti();
}

void TXFilterDialog::AggiornaPulsanti()
{
    BtnRimuovi->setEnabled(FiltersListView->currentItem() != nullptr);
    BtnRimuoviTutti->setEnabled(FiltersListView->topLevelItemCount() > 0);
}

void TXFilterDialog::Aggiungi()
{
    // The add dialog puts its condition straight into FFilters. When it is cancelled nothing has
    // changed, and the list keeps its selection.
    if (!TXFilterDialogAdd::ShowDialog(FDataset, FNotVisibleColumns, FFilters.get(), this))
        return;
    RiempiLista();
    // The last row is selected after the rebuild, which is the place of a condition appended to
    // the end.
    if (const int n = FiltersListView->topLevelItemCount(); n > 0)
        FiltersListView->setCurrentItem(FiltersListView->topLevelItem(n - 1));
    AggiornaPulsanti();
}

void TXFilterDialog::Rimuovi()
{
    auto *item = static_cast<TXFilterDialogListItem *>(FiltersListView->currentItem());
    if (!item)
        return;
    // The position is read before the row is deleted, since it decides which row is selected next.
    const int indice = FiltersListView->indexOfTopLevelItem(item);
    // The condition is removed before its row. From here until the row is deleted item->FFilter
    // must not be read again.
    FFilters->RemoveFilter(item->FFilter);
    delete item;
    // The selection moves to the row above: removing row 2 selects row 1. Removing row 0 gives
    // max(0, -1) = 0, the row that has moved up into its place.
    if (const int n = FiltersListView->topLevelItemCount(); n > 0)
        FiltersListView->setCurrentItem(FiltersListView->topLevelItem(std::max(0, indice - 1)));
    AggiornaPulsanti();
}

void TXFilterDialog::RimuoviTutti()
{
    FFilters->Clear();
    FiltersListView->clear();
    AggiornaPulsanti();
}

void TXFilterDialog::Applica()
{
    // accept comes last, so if applying throws, the dialog is not closed as accepted.
    ApplicaFiltriGriglia(FDataset, *FFilters);
    accept();
}

// ---------------------------------------------------------------- one condition

TXFilterDialogAdd::TXFilterDialogAdd(TXDataSet *dataset, const QStringList &nonVisibili, TXFilters *filtri,
                                     QWidget *parent)
    : QDialog(parent), FDataset(dataset), FNotVisibleColumns(nonVisibili), FFilters(filtri),
      FParam1Dataset(std::make_unique<TXCustomClientDataSet>()),
      FParam2Dataset(std::make_unique<TXCustomClientDataSet>()), FSorgente1(new TDataSource(this)),
      FSorgente2(new TDataSource(this))
{
    setObjectName(QStringLiteral("XFilterDialogAdd"));
    setWindowTitle(QStringLiteral("Aggiunge filtro"));
    setWindowIcon(QApplication::windowIcon());
    // The combo box is filled in the order of FFields, so a combo index is also an index into this
    // list. ColonnaScelta and Conferma rely on it.
    FFields = CampiFiltrabili(dataset, nonVisibili);
    // One field per offered column in each value row, so that the boxes edit the column's own type.
    for (TXCustomClientDataSet *p : {FParam1Dataset.get(), FParam2Dataset.get()}) {
        for (TField *f : FFields)
            p->FieldDefs.Add(f->FieldName(), f->DataType(), f->Size());
        // The fields come into being here from the definitions, so FindField below has to wait for
        // this call.
        p->CreateDataSet();
        for (TField *f : FFields) {
            // Only numeric fields carry a display format to copy. Both casts must succeed, on the
            // grid's field and on its twin in the value row.
            auto *sorgente = dynamic_cast<TNumericField *>(f);
            if (auto *n = dynamic_cast<TNumericField *>(p->FindField(f->FieldName())); n && sorgente)
                n->SetDisplayFormat(sorgente->DisplayFormat());
        }
    }
    FSorgente1->SetDataSet(FParam1Dataset.get());
    FSorgente2->SetDataSet(FParam2Dataset.get());

    CmbColonna = new QComboBox(this);
    CmbColonna->setObjectName(QStringLiteral("CmbColonna"));
    for (TField *f : FFields)
        CmbColonna->addItem(f->DisplayLabel());
    // No column is chosen at the start, so Conferma does nothing until the user picks one.
    CmbColonna->setCurrentIndex(-1);
    CmbOperatore = new QComboBox(this);
    CmbOperatore->setObjectName(QStringLiteral("CmbOperatore"));
    EdtValore1 = new TKDBEdit(this);
    EdtValore1->setObjectName(QStringLiteral("EdtValore1"));
    EdtValore2 = new TKDBEdit(this);
    EdtValore2->setObjectName(QStringLiteral("EdtValore2"));
    EdtValore1->SetDataSource(FSorgente1);
    EdtValore2->SetDataSource(FSorgente2);
    // The boxes have no field yet. OperatoreScelto enables them once a column and an operator are
    // known.
    EdtValore1->setEnabled(false);
    EdtValore2->setEnabled(false);
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setDefault(true);
    BtnAnnulla = new QPushButton(QStringLiteral("A&nnulla"), this);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Colonna:"), this), 0, 0);
    g->addWidget(CmbColonna, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Tipo filtro:"), this), 1, 0);
    g->addWidget(CmbOperatore, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Valori:"), this), 2, 0);
    g->addWidget(EdtValore1, 2, 1);
    g->addWidget(EdtValore2, 2, 2);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BtnOk);
    pulsanti->addWidget(BtnAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(pulsanti);

    // The activated signal comes from a choice by the user, not from setCurrentIndex or clear, so
    // refilling the operators in ColonnaScelta does not run OperatoreScelto.
    connect(CmbColonna, &QComboBox::activated, this, [this](int i) { ProteggiEvento([&] { ColonnaScelta(i); }); });
    connect(CmbOperatore, &QComboBox::activated, this, [this](int i) { ProteggiEvento([&] { OperatoreScelto(i); }); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Conferma(); }); });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    ScalaForm(this);
}

TXFilterDialogAdd::~TXFilterDialogAdd()
{
    // The boxes let go of the value rows before these are freed.
    EdtValore1->SetDataSource(nullptr);
    EdtValore2->SetDataSource(nullptr);
}

bool TXFilterDialogAdd::ShowDialog(TXDataSet *dataset, const QStringList &nonVisibili, TXFilters *filtri,
                                   QWidget *parent)
{
    TXFilterDialogAdd d(dataset, nonVisibili, filtri, parent);
    return d.exec() == QDialog::Accepted;
}

// Puts both value datasets on a fresh blank row. An edit still open is cancelled first; nothing in
// this dialog posts a row, so values typed before are dropped and not kept.
void TXFilterDialogAdd::SvuotaValori()
{
    for (TXCustomClientDataSet *p : {FParam1Dataset.get(), FParam2Dataset.get()}) {
        if (p->State() == dsInsert || p->State() == dsEdit)
            p->Cancel();
        p->Append();
    }
}

void TXFilterDialogAdd::ColonnaScelta(int indice)
{
    if (indice < 0 || indice >= FFields.size())
        return;
    // The rows are emptied before the boxes change field, so no edit begun on the former column is
    // carried over.
    SvuotaValori();
    const QString campo = FFields[indice]->FieldName();
    EdtValore1->SetDataField(campo);
    EdtValore2->SetDataField(campo);
    // The former operator goes with the former column, so the boxes stay closed until a new one is
    // chosen.
    EdtValore1->setEnabled(false);
    EdtValore2->setEnabled(false);
    // FOperators is kept parallel to the combo box, so the chosen index leads back to the operator
    // without reading its caption.
    FOperators = OperatoriPerTipo(FFields[indice]->DataType());
    CmbOperatore->clear();
    for (TXFilterOperatorType op : FOperators)
        CmbOperatore->addItem(CaptionOperatore(op));
    CmbOperatore->setCurrentIndex(-1);
}

void TXFilterDialogAdd::OperatoreScelto(int indice)
{
    if (indice < 0 || indice >= FOperators.size())
        return;
    const TXFilterOperatorType op = FOperators[indice];
    EdtValore1->setEnabled(true);
    // The second box serves the two range operators, which need a lower and an upper value. The
    // others use the first box alone.
    EdtValore2->setEnabled(op == fotCompresoTra || op == fotNonCompresoTra);
    // Changing the operator also drops the values typed for the one before.
    SvuotaValori();
}

void TXFilterDialogAdd::Conferma()
{
    const int colonna = CmbColonna->currentIndex();
    const int operatore = CmbOperatore->currentIndex();
    // An incomplete choice leaves the dialog open without a message.
    if (colonna < 0 || colonna >= FFields.size() || operatore < 0 || operatore >= FOperators.size())
        return;
    // Ok can be pressed with Enter while a box still has the focus, so the enabled boxes run their
    // exit step before the fields are read. A box that refuses stops the confirmation.
    for (TKDBEdit *e : {EdtValore1, EdtValore2})
        if (e->isEnabled() && !e->EseguiUscita())
            return;
    // Both value fields are handed over, even for an operator with one value; the second then
    // comes from a blank row.
    TField *campo = FFields[colonna];
    // The condition tests the grid's own field: the value rows go with the dialog.
    auto filtro = CreaFiltroGriglia(campo, FOperators[operatore], FParam1Dataset->FieldByName(campo->FieldName()),
                                    FParam2Dataset->FieldByName(campo->FieldName()));
    // A type without a filter class is reported here, and the dialog stays open for another
    // column.
    if (!filtro) {
        MostraAvviso(MessaggioTipoNonFiltrabile(campo->DisplayLabel()));
        return;
    }
    FFilters->AddFilter(std::move(filtro));
    accept();
}
