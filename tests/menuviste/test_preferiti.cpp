/*
 * Checks the dialog that organises the favourites against a real menu. Each test loads favourites
 * into a MenuProva, opens TOrganizeFavoritesForm on it and works its list and buttons as a user
 * would. The dialog edits a list of its own, and the menu changes only on confirmation, so the
 * tests compare the rows on screen (Righe) with the menu's items (Descrizioni) before and after
 * that click. Questions to the user are answered by UiScriptata.
 */
#include "menu_prova.h"
#include "shell/menu/preferiti_dlg.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The types M, Z and A differ on purpose: the second row is the one expected to have no image.
const QStringList Preferiti = {
    QStringLiteral("1010;Clienti;WLRA0013F;M;Gestione clienti;1"),
    QStringLiteral("102020;Agenda contatti;WLRA0030A;Z;;1"),
    QStringLiteral("2010;Agenda attività;WLRW0001M;A;;1"),
};

QStringList Righe(const TOrganizeFavoritesForm &d)
{
    QStringList r;
    for (int i = 0; i < d.ListView()->count(); ++i)
        r << d.ListView()->item(i)->text();
    return r;
}

// Reads the menu itself, not the dialog. A menu without favourites has no folder for them, so the
// null check yields an empty list.
QStringList Descrizioni(const TXMenu &menu)
{
    QStringList r;
    if (const TXMenuItem *c = menu.FavoritesItem())
        for (const TXMenuItem *v : c->Items())
            r << v->Description();
    return r;
}
}  // namespace

// With nothing to organise, the four editing buttons are off, yet confirming still works and must
// not create a favourites folder.
TEST(TOrganizeFavoritesForm, SenzaPreferiti)
{
    MenuProva m;
    TOrganizeFavoritesForm d(nullptr, &m.menu);
    d.show();
    EXPECT_EQ(d.ListView()->count(), 0);
    for (QPushButton *b : {d.DeleteButton(), d.RenameButton(), d.MoveUpButton(), d.MoveDownButton()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(d.ConfirmButton()->isEnabled());
    EXPECT_TRUE(d.CancelButton()->isEnabled());
    QTest::mouseClick(d.ConfirmButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(m.menu.ContainsFavorite());
}

TEST(TOrganizeFavoritesForm, ElencoPulsantiESpostamenti)
{
    MenuProva m(RigheMenuProva(), Preferiti);
    TOrganizeFavoritesForm d(nullptr, &m.menu);
    d.show();
    EXPECT_EQ(Righe(d), (QStringList{"Clienti", "Agenda contatti", "Agenda attività"}));
    // The five images follow the command types; another type has none.
    EXPECT_FALSE(d.ListView()->item(0)->icon().isNull());
    EXPECT_TRUE(d.ListView()->item(1)->icon().isNull());
    EXPECT_EQ(d.ListView()->currentRow(), 0);
    EXPECT_FALSE(d.MoveUpButton()->isEnabled());
    EXPECT_TRUE(d.MoveDownButton()->isEnabled());
    QTest::mouseClick(d.MoveDownButton(), Qt::LeftButton);
    EXPECT_EQ(Righe(d), (QStringList{"Agenda contatti", "Clienti", "Agenda attività"}));
    // The selection follows the moved row, so a second click carries the same favourite further
    // down.
    EXPECT_EQ(d.ListView()->currentRow(), 1);
    QTest::mouseClick(d.MoveDownButton(), Qt::LeftButton);
    EXPECT_FALSE(d.MoveDownButton()->isEnabled());
    EXPECT_TRUE(d.MoveUpButton()->isEnabled());
    // A row dropped on the row just below stays; on the first it goes above it.
    d.ListView()->OnTrascina(0, 1);
    EXPECT_EQ(Righe(d), (QStringList{"Agenda contatti", "Agenda attività", "Clienti"}));
    d.ListView()->OnTrascina(2, 0);
    EXPECT_EQ(Righe(d), (QStringList{"Clienti", "Agenda contatti", "Agenda attività"}));
    EXPECT_EQ(d.ListView()->currentRow(), 0);
    // Nothing reached the menu yet.
    EXPECT_EQ(Descrizioni(m.menu), (QStringList{"Clienti", "Agenda contatti", "Agenda attività"}));
    d.ListView()->setCurrentRow(2);
    QTest::mouseClick(d.MoveUpButton(), Qt::LeftButton);
    QTest::mouseClick(d.ConfirmButton(), Qt::LeftButton);
    // Row 2, "Agenda attività", went up one place, and this order reaches the menu only now.
    EXPECT_EQ(Descrizioni(m.menu), (QStringList{"Clienti", "Agenda attività", "Agenda contatti"}));
}

TEST(TOrganizeFavoritesForm, EliminaChiedeConNoPredefinito)
{
    MenuProva m(RigheMenuProva(), Preferiti);
    UiScriptata ui;
    TOrganizeFavoritesForm d(nullptr, &m.menu);
    d.show();
    d.ListView()->setCurrentRow(1);
    QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
    // No answer was prepared for this question, so it gets the default one.
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Eliminare la scelta \"Agenda contatti\"?."));
    EXPECT_EQ(d.ListView()->count(), 3);  // the default answer is No
    for (int i = 0; i < 3; ++i) {
        // An answer is prepared before every click, because each deletion asks again.
        ui.Rispondi(TRispostaUi::Si);
        QTest::mouseClick(d.DeleteButton(), Qt::LeftButton);
        if (i == 0) {
            EXPECT_EQ(Righe(d), (QStringList{"Clienti", "Agenda attività"}));
            // After row 1 is deleted, the row above becomes current. A row stays selected until
            // the list is empty, so the next click always has something to delete.
            EXPECT_EQ(d.ListView()->currentRow(), 0);
        }
    }
    EXPECT_EQ(d.ListView()->count(), 0);
    EXPECT_FALSE(d.DeleteButton()->isEnabled());
    EXPECT_TRUE(m.menu.ContainsFavorite());  // only "&Ok" changes the menu
    QTest::mouseClick(d.ConfirmButton(), Qt::LeftButton);
    EXPECT_FALSE(m.menu.ContainsFavorite());
    // Confirming an empty list removes the favourites folder too, not just its content.
    EXPECT_EQ(m.menu.FavoritesItem(), nullptr);
}

// The same renaming is done twice, once confirmed and once cancelled, each time on a fresh menu.
TEST(TOrganizeFavoritesForm, RinominaSoloIlPreferitoEAnnullaNonTocca)
{
    for (const bool conferma : {true, false}) {
        MenuProva m(RigheMenuProva(), Preferiti);
        TOrganizeFavoritesForm d(nullptr, &m.menu);
        d.show();
        // The editor needs the keyboard focus, and only a widget in the active window can have it.
        QApplication::setActiveWindow(&d);
        d.ListView()->setCurrentRow(0);
        QTest::mouseClick(d.RenameButton(), Qt::LeftButton);
        // The editor is a line edit that the list creates inside itself when renaming starts, so
        // it is searched for only after the click.
        auto *editor = d.ListView()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("I miei clienti; preferiti"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor hands its text over once back in the loop
        // The dialog's list keeps the text exactly as typed; the semicolon is replaced only on the
        // way to the menu.
        EXPECT_EQ(d.Lista().Righe[0].Description, QStringLiteral("I miei clienti; preferiti"));
        QTest::mouseClick(conferma ? d.ConfirmButton() : d.CancelButton(), Qt::LeftButton);
        const TXMenuItem *preferito = m.menu.FavoritesItem()->Items()[0];
        // The original item keeps its caption; a ";" cannot move the command of the line.
        EXPECT_EQ(m.Voce(QStringLiteral("10"))->Items()[0]->Description(), QStringLiteral("Clienti"));
        // A favourite is saved as one line with fields split by ";". With the semicolon left in, "
        // preferiti" would become the third field and push WLRA0013F to the fourth, so a comma
        // takes its place.
        EXPECT_EQ(preferito->Description(),
                  conferma ? QStringLiteral("I miei clienti, preferiti") : QStringLiteral("Clienti"));
        EXPECT_EQ(preferito->Command(), QStringLiteral("WLRA0013F"));
        // Writes the favourites back as text lines into the user's data. After a cancel, the line
        // must equal the one loaded at the start.
        m.menu.SaveFavorites();
        EXPECT_EQ(m.utente.MenuP[0], conferma ? QStringLiteral("1010;I miei clienti, preferiti;WLRA0013F;M;Gestione clienti;1")
                                              : Preferiti[0]);
    }
}
