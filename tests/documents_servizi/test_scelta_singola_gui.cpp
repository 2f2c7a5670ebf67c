// The single-choice dialog with real events: three item codes, the row's code current whatever its
// case, a double click on another row closes it with that row's own fields.
#include "documents/services/dlg_scelta_singola.h"
#include "ui_scriptata.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{
// Each entry packs an item code and its description into one string. DA-1001 is a prefix of
// DA-1001/N, and commas occur in a code and in two descriptions, so a lookup by prefix or a split
// at commas would give wrong results.
QStringList CodiciSceltaSingola()
{
    // Character U+0001 separates the fields, because a comma can be part of the data itself.
    const QChar s(1);
    return {QStringLiteral("DA-1001") + s + QStringLiteral("Sedia ufficio (cod. cliente)"),
            QStringLiteral("DA-1001/N") + s + QStringLiteral("Sedia ufficio nera, con braccioli"),
            QStringLiteral("DA,1003") + s + QStringLiteral("Sedia ufficio, vecchio codice")};
}

// The row must already be laid out, so call this after the dialog is exposed. visualItemRect
// answers in viewport coordinates, which is why the events go to the viewport and not to the tree
// widget.
void CliccaDoppioSceltaSingola(QTreeWidget *lista, int riga)
{
    const QPoint p = lista->visualItemRect(lista->topLevelItem(riga)).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
}

TEST(SceltaSingolaGui, TreCodiciDoppioClicRestituisceICampi)
{
    UiScriptata ui;
    TFDlgSingleSel d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Finestra scelta singola"));
    EXPECT_TRUE(d.InitForm(QStringLiteral("Selezione prodotti"), CodiciSceltaSingola(), 2, QStringLiteral("da-1001/n")));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTreeWidget *lista = d.lvSelezione;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Selezione prodotti"));
    EXPECT_TRUE(lista->isHeaderHidden());
    EXPECT_EQ(lista->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(lista->viewport()->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    ASSERT_NE(lista->currentItem(), nullptr);
    EXPECT_EQ(lista->currentItem()->text(0), QStringLiteral("DA-1001/N"));
    EXPECT_EQ(lista->topLevelItem(2)->text(1), QStringLiteral("Sedia ufficio, vecchio codice"));

    CliccaDoppioSceltaSingola(lista, 2);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Two fields although the text holds two commas: the split follows the separator character.
    EXPECT_EQ(d.CampiSelezionati(), QStringList({QStringLiteral("DA,1003"), QStringLiteral("Sedia ufficio, vecchio codice")}));
    EXPECT_EQ(d.IndiceSelezionato(), 2);
    // The same fields joined with commas. This string cannot be split back reliably, so
    // CampiSelezionati is the one to use for single fields.
    EXPECT_EQ(d._ElencoCampiSel, QStringLiteral("DA,1003,Sedia ufficio, vecchio codice"));
}

TEST(SceltaSingolaGui, AnnullaENessunaScelta)
{
    UiScriptata ui;
    // One dialog is filled three times, so each InitForm must replace the items and the current
    // row of the previous one.
    TFDlgSingleSel d;
    // One item: nothing to choose; a default that is no item leaves none current.
    EXPECT_FALSE(d.InitForm(QStringLiteral("Uno"), CodiciSceltaSingola().mid(0, 1), 2, QStringLiteral("X")));
    EXPECT_FALSE(d.InitForm(QStringLiteral("Nessuno"), {}, 2, QString()));
    EXPECT_TRUE(d.InitForm(QStringLiteral("Tre"), CodiciSceltaSingola(), 2, QStringLiteral("ALTRO")));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.lvSelezione->currentItem(), nullptr);
    // OK with nothing chosen: empty.
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    // OK is accepted even with no current row, so a caller has to test the index for -1 or the
    // fields for empty as well as the result.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d._ElencoCampiSel.isEmpty());
    EXPECT_EQ(d.IndiceSelezionato(), -1);
    // Cancelled: the choice is not taken.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // A row is made current before cancelling, so the empty result comes from the cancel and not
    // from a lack of choice.
    d.lvSelezione->setCurrentItem(d.lvSelezione->topLevelItem(0));
    QTest::mouseClick(d.btAnnulla, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d._ElencoCampiSel.isEmpty());
}
} // namespace
