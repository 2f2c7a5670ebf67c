/*
 * The list dialog owns the working set of conditions and lends it to the add dialog, which puts at
 * most one condition into it per run. The dataset belongs to the caller and must outlive both
 * dialogs. Both are run modally through their static ShowDialog.
 */
#pragma once
// The two dialogs of the grid filters: the list of the dataset's conditions (add, remove, apply)
// and the dialog that builds one condition from a column, an operator and typed values.

#include "data/filtri_griglia.h"

#include <QDialog>
#include <QStringList>
#include <QTreeWidgetItem>
#include <memory>

class QComboBox;
class QPushButton;
class QTreeWidget;
class TKDBEdit;
class TDataSource;
class TField;
class TXCustomClientDataSet;
class TXDataSet;

// A row of the list that remembers which condition it stands for, so that Rimuovi can find it
// without comparing texts.
class TXFilterDialogListItem : public QTreeWidgetItem {
public:
    TXFilterDialogListItem(QTreeWidget *lista, TXAbstractFilter *filtro);
    TXAbstractFilter *FFilter;
};

class TXFilterDialog : public QDialog {
    Q_OBJECT
public:
    TXFilterDialog(TXDataSet *dataset, const QStringList &nonVisibili, QWidget *parent = nullptr);
    ~TXFilterDialog() override;
    // Shows the dialog modally on the dataset's conditions.
    static void ShowDialog(TXDataSet *dataset, const QStringList &nonVisibili, QWidget *parent = nullptr);

    // The working set, not the dataset's own conditions; changes made through it reach the dataset
    // with Applica.
    TXFilters &Filtri() { return *FFilters; }
    QTreeWidget *FiltersListView;
    QPushButton *BtnAggiungi;
    QPushButton *BtnRimuovi;
    QPushButton *BtnRimuoviTutti;
    QPushButton *BtnApplica;
    QPushButton *BtnAnnulla;

    void Aggiungi();
    void Rimuovi();
    void RimuoviTutti();
    void Applica();

private:
    void RiempiLista();
    void AggiornaPulsanti();
    TXDataSet *FDataset;
    QStringList FNotVisibleColumns;
    std::unique_ptr<TXFilters> FFilters;
};

class TXFilterDialogAdd : public QDialog {
    Q_OBJECT
public:
    TXFilterDialogAdd(TXDataSet *dataset, const QStringList &nonVisibili, TXFilters *filtri,
                      QWidget *parent = nullptr);
    ~TXFilterDialogAdd() override;
    // True when a condition was confirmed.
    static bool ShowDialog(TXDataSet *dataset, const QStringList &nonVisibili, TXFilters *filtri,
                           QWidget *parent = nullptr);

    QComboBox *CmbColonna;
    QComboBox *CmbOperatore;
    TKDBEdit *EdtValore1;
    TKDBEdit *EdtValore2;
    QPushButton *BtnOk;
    QPushButton *BtnAnnulla;

    void ColonnaScelta(int indice);
    void OperatoreScelto(int indice);
    void Conferma();

private:
    void SvuotaValori();
    // Fields of this dataset become the target of the new condition.
    TXDataSet *FDataset;
    QStringList FNotVisibleColumns;
    // Borrowed from the caller; Conferma adds to it.
    TXFilters *FFilters;
    // Parallel to the entries of CmbColonna. The fields belong to FDataset.
    QList<TField *> FFields;
    // Parallel to the entries of CmbOperatore, and replaced when another column is chosen.
    QList<TXFilterOperatorType> FOperators;
    // Holds the row behind the first value box; the one below serves the second.
    std::unique_ptr<TXCustomClientDataSet> FParam1Dataset;
    std::unique_ptr<TXCustomClientDataSet> FParam2Dataset;
    TDataSource *FSorgente1;
    TDataSource *FSorgente2;
};
