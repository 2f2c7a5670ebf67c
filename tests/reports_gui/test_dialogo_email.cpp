// "Indirizzi E-Mail" on a small company: ticks from the given list, a tick by the keyboard kept through
// a new order, the category changed from the drop-down list, "&Ok" and "&Annulla".

#include "reports/printing/dialogo_email.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "reports/ditta_indirizzi.h"
#include "reports/printing/indirizzi_email.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Gives each test a new SQLite company database in its own temporary directory, so nothing one
// test does to the data reaches the next.
class DialogoEMail : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("azienda.db")), QString::fromUtf8(SchemaIndirizzi));
        db.SetDatabaseName(QStringLiteral("DialogoEMail"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("azienda.db")));
        db.Open();
    }

    // Compares column 3, the address, on each top-level line and gives null when none matches. The
    // tests look a line up again by address at each use because sorting changes its index.
    static QTreeWidgetItem *Riga(QTreeWidget *l, const QString &email)
    {
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (l->topLevelItem(i)->text(3) == email)
                return l->topLevelItem(i);
        return nullptr;
    }

    static void ClicIntestazione(QTreeWidget *l, int colonna)
    {
        QHeaderView *h = l->header();
        // sectionViewportPosition gives the left edge of the column; 10 pixels more land inside
        // it, clear of the border where a press would start a resize instead of a sort.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(colonna) + 10, h->height() / 2));
    }

    QTemporaryDir dir;
    // Declared after dir and therefore destroyed first: the connection goes before the directory
    // holding its file is removed.
    TXDatabase db;
};

} // namespace

TEST_F(DialogoEMail, TicksSortingCategoryAndOk)
{
    TfdlgEMail d(nullptr, &db);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Indirizzi E-Mail"));
    EXPECT_EQ(d.cbTipoAnagrafica->count(), 17);
    EXPECT_EQ(d.cbTipoAnagrafica->itemText(15), QStringLiteral("Recapiti fatture di vendita"));
    d.vIndirizzo = QStringLiteral("info@alfa.it; ordini@gamma.it");
    // Loaded after vIndirizzo is set, since the ticks come from it. The space after the semicolon
    // does not stop the second address from matching its line.
    d.CaricaLista();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTreeWidget *l = d.Lista;
    ASSERT_EQ(l->topLevelItemCount(), 13);
    EXPECT_EQ(Riga(l, QStringLiteral("info@alfa.it"))->checkState(0), Qt::Checked);
    EXPECT_EQ(Riga(l, QStringLiteral("ordini@gamma.it"))->checkState(0), Qt::Checked);
    EXPECT_EQ(Riga(l, QStringLiteral("alfa@pec.it"))->text(2), QStringLiteral("PEC Rossi"));
    // The documentation's picture, when asked for (under Xvfb; see docs/comandi.md).
    if (const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_INDIRIZZI_EMAIL"); !immagine.isEmpty()) {
        QTest::qWait(200);
        EXPECT_TRUE(d.grab().save(immagine));
    }

    // The space bar ticks the current line.
    l->setFocus();
    l->setCurrentItem(Riga(l, QStringLiteral("anna@alfa.it")));
    QTest::keyClick(l, Qt::Key_Space);
    EXPECT_EQ(Riga(l, QStringLiteral("anna@alfa.it"))->checkState(0), Qt::Checked);

    // By address, then the other way round: the ticks go with their lines.
    ClicIntestazione(l, 3);
    EXPECT_EQ(l->topLevelItem(0)->text(3), QStringLiteral("a@alfa.it"));
    EXPECT_EQ(l->header()->sortIndicatorSection(), 3);
    EXPECT_EQ(l->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClicIntestazione(l, 3);
    EXPECT_EQ(l->topLevelItem(0)->text(3), QStringLiteral("ordini@gamma.it"));
    EXPECT_EQ(l->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Riga(l, QStringLiteral("anna@alfa.it"))->checkState(0), Qt::Checked);
    // Ticked addresses are joined with ";" and no space, in the order of the lines on screen:
    // descending here, so ordini, info, anna.
    EXPECT_EQ(d.Risultato(), QStringLiteral("ordini@gamma.it;info@alfa.it;anna@alfa.it"));

    // Another category from the keyboard: its lines, still by address downwards.
    d.cbTipoAnagrafica->setFocus();
    QTest::keyClick(d.cbTipoAnagrafica, Qt::Key_C); // "Clienti"
    ASSERT_EQ(d.cbTipoAnagrafica->currentIndex(), 1);
    ASSERT_EQ(l->topLevelItemCount(), 2);
    EXPECT_EQ(l->topLevelItem(0)->text(3), QStringLiteral("info@beta.it"));
    EXPECT_EQ(l->header()->sortIndicatorSection(), 3);

    QTest::mouseClick(d.btOkEMail, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Risultato(), QStringLiteral("info@alfa.it"));
}

TEST_F(DialogoEMail, CancelLeavesTheListAndOkReplacesIt)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        QString indirizzi = QStringLiteral("ordini@gamma.it; nessuno@altrove.it");
        // Esegui blocks until its dialog closes, so the click is queued beforehand and runs inside
        // the dialog's own event loop.
        QTimer::singleShot(0, [ok] {
            auto *d = qobject_cast<TfdlgEMail *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QTest::mouseClick(ok ? d->btOkEMail : d->btAnnullaEMail, Qt::LeftButton);
        });
        EXPECT_EQ(TfdlgEMail::Esegui(nullptr, indirizzi, &db), ok);
        EXPECT_EQ(indirizzi, ok ? QStringLiteral("ordini@gamma.it") : QStringLiteral("ordini@gamma.it; nessuno@altrove.it"));
    }
}
