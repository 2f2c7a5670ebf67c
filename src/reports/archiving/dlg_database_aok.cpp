/*
 * Shows a list of database names and returns the one picked, or an empty string. SceltaDatabaseAOK
 * fills the dialog through Imposta, runs it and reads Scelto once it is accepted; the list
 * selection is the shared state that enables the button and that accept() checks again.
 */
#include "reports/archiving/dlg_database_aok.h"

#include "ui/controls/controlli_comuni.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

TFXDlgGetAOKDatabase::TFXDlgGetAOKDatabase(QWidget *owner) : TfdlgBaseICO(owner)
{
    setObjectName(QStringLiteral("FXDlgGetAOKDatabase"));
    setWindowTitle(QStringLiteral("Selezione database archiviazione documentale"));
    resize(335, 215);
    lbElenco = new QListWidget(this);
    lbElenco->setObjectName(QStringLiteral("lbElenco"));
    lbElenco->setGeometry(60, 10, 265, 160);
    lbElenco->setSelectionMode(QAbstractItemView::SingleSelection);
    // Going through the button means that a double click does nothing while btOk is disabled.
    connect(lbElenco, &QListWidget::itemDoubleClicked, this, [this] { ProteggiEvento([this] { btOk->click(); }); });
    connect(lbElenco, &QListWidget::itemSelectionChanged, this,
            [this] { btOk->setEnabled(!lbElenco->selectedItems().isEmpty()); });
}

void TFXDlgGetAOKDatabase::Imposta(const QStringList &Nomi)
{
    lbElenco->clear();
    lbElenco->addItems(Nomi);
    if (lbElenco->count() > 0)
        lbElenco->setCurrentRow(0);
    // Set explicitly because an empty list may cause no selection change, and then the handler
    // would not run.
    btOk->setEnabled(!lbElenco->selectedItems().isEmpty());
}

QString TFXDlgGetAOKDatabase::Scelto() const
{
    const QList<QListWidgetItem *> scelti = lbElenco->selectedItems();
    return scelti.isEmpty() ? QString() : scelti.first()->text();
}

void TFXDlgGetAOKDatabase::accept()
{
    if (Scelto().isEmpty())
        return;
    TfdlgBaseICO::accept();
}

QString SceltaDatabaseAOK(const QStringList &Nomi, QWidget *owner)
{
    TFXDlgGetAOKDatabase dlg(owner ? owner : QApplication::activeWindow());
    dlg.Imposta(Nomi);
    return dlg.exec() == QDialog::Accepted ? dlg.Scelto() : QString();
}
