/*
 * Shows a list of items, each a string split into columns, and lets the user take one. InitForm
 * must come first: it builds the rows, stores on each its position in the source list and makes
 * the default row current. OK and a double click both end in done, which reads the chosen row back
 * into the result members before the dialog closes.
 */
#include "documents/services/dlg_scelta_singola.h"

#include "ui/controls/controlli_comuni.h"
#include "ui/controls/cursori.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace
{
// A control character, so commas and spaces can be part of a field.
const QChar SeparatoreCampi(1);
// The item's position in the list it was loaded from.
constexpr int RuoloIndice = Qt::UserRole + 1;
} // namespace

TFDlgSingleSel::TFDlgSingleSel(QWidget *owner) : TfdlgBaseICO(owner)
{
    setObjectName(QStringLiteral("FDlgSingleSel"));
    setWindowTitle(QStringLiteral("Finestra scelta singola"));
    resize(420, 260);
    lvSelezione = new QTreeWidget(this);
    lvSelezione->setObjectName(QStringLiteral("lvSelezione"));
    lvSelezione->setGeometry(48, 8, 364, 210);
    lvSelezione->setHeaderHidden(true);
    lvSelezione->setRootIsDecorated(false);
    lvSelezione->setAllColumnsShowFocus(true);
    lvSelezione->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSelezione->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSelezione->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSelezione->viewport()->setCursor(CursoreSchermo(crKDitino, Qt::PointingHandCursor));
    btOk->setGeometry(254, 228, 77, 25);
    btAnnulla->setGeometry(335, 228, 77, 25);
    connect(lvSelezione, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        ProteggiEvento([this, item] {
            if (item) {
                lvSelezione->setCurrentItem(item);
                accept();
            }
        });
    });
}

// The results of an earlier OK are not reset here; they stand until done runs again with Accepted.
bool TFDlgSingleSel::InitForm(const QString &Titolo, const QStringList &Lista, int NCampi, const QString &Default)
{
    setWindowTitle(Titolo);
    const int campi = std::max(1, NCampi);
    lvSelezione->clear();
    lvSelezione->setColumnCount(campi);
    QTreeWidgetItem *predefinito = nullptr;
    for (int i = 0; i < Lista.size(); ++i) {
        QStringList parti = Lista.at(i).split(SeparatoreCampi);
        // A field holding the separator itself stays whole in the last column.
        if (parti.size() > campi) {
            // With campi = 2, the fields A, B, C give resto = B and C joined again by the
            // separator, and parti ends as A plus resto.
            const QString resto = parti.mid(campi - 1).join(SeparatoreCampi);
            parti = parti.mid(0, campi - 1);
            parti << resto;
        }
        while (parti.size() < campi)
            parti << QString();
        auto *item = new QTreeWidgetItem(lvSelezione, parti);
        item->setData(0, RuoloIndice, i);
        // Only the first match counts: a later item with the same first field leaves predefinito
        // as it is.
        if (!predefinito && parti.first().compare(Default, Qt::CaseInsensitive) == 0)
            predefinito = item;
    }
    for (int c = 0; c < campi; ++c)
        lvSelezione->resizeColumnToContents(c);
    if (predefinito) {
        lvSelezione->setCurrentItem(predefinito);
        lvSelezione->scrollToItem(predefinito);
    }
    return Lista.size() > 1;
}

// On any result but Accepted the members keep their former values.
void TFDlgSingleSel::done(int r)
{
    if (r == QDialog::Accepted) {
        FCampiSel.clear();
        FIndiceSel = -1;
        QTreeWidgetItem *item = lvSelezione->currentItem();
        // A tree can have a current item that is not selected, for instance after taking the
        // focus; that counts as no choice.
        if (item && !item->isSelected())
            item = nullptr;
        if (item) {
            for (int c = 0; c < lvSelezione->columnCount(); ++c)
                FCampiSel << item->text(c);
            FIndiceSel = item->data(0, RuoloIndice).toInt();
        }
        _ElencoCampiSel = FCampiSel.join(QLatin1Char(','));
    }
    TfdlgBaseICO::done(r);
}
