// The record navigator on real widgets: layout, clicks, the data source's veto and order swap.

#include "ui/controls/navigatore.h"
#include "percorsi_prova.h"

#include "ui/controls/controlli_comuni.h"
#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/risorse_immagini.h"

#include "dati_prova.h"
#include "ui_scriptata.h"

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <stdexcept>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Ten buttons share the width left after the spacing. With 250 pixels and 15 of spacing (three
// gaps of 5) 235 remain, so each button gets 23 and 5 pixels are left over. Outside a layout the
// control drops that remainder and shrinks to 10 * 23 + 15 = 245.
TEST(Navigatore, NonAllineatoA250PixelSiStringeA245)
{
    QWidget finestra;
    auto *nav = new TDBNavigatore(&finestra);
    nav->SetDistanzaBTN(5);
    nav->SetBounds(0, 0, 250, 25);
    finestra.resize(300, 100);
    finestra.show();
    EXPECT_EQ(nav->width(), 245);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(nav->Pulsante(TNavigateBtn(i))->width(), 23) << i;
    // A plain Qt resize must end at the same width as SetBounds, so the rounding cannot live in
    // SetBounds alone.
    nav->resize(250, 25);
    EXPECT_EQ(nav->width(), 245);
    EXPECT_FALSE(nav->Pulsante(nbApplyUpdates)->isVisible());
}

// In a layout the width is imposed, so the 5 spare pixels have to be handed out instead of
// dropped: 5 * 24 + 5 * 23 + 15 = 250. They go to the odd indexes, which are the second, fourth
// and so on when counted from one.
TEST(Navigatore, AllineatoA250PixelIPulsantiPariSono24)
{
    QWidget finestra;
    auto *l = new QHBoxLayout(&finestra);
    l->setContentsMargins(0, 0, 0, 0);
    auto *nav = new TDBNavigatore;
    nav->SetDistanzaBTN(5);
    l->addWidget(nav);
    finestra.resize(250, 25);
    finestra.show();
    // Pending layout and resize events must be delivered before the widths are read.
    QApplication::processEvents();
    ASSERT_EQ(nav->width(), 250);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(nav->Pulsante(TNavigateBtn(i))->width(), i % 2 ? 24 : 23) << i;
}

class NavigatoreDati : public ::testing::Test {
protected:
    void SetUp() override
    {
        nav = new TDBNavigatore(&finestra);
        nav->SetDataSource(&dati.Sorgente);
        nav->OnClick = [this](TDBNavigatore *, TNavigateBtn b) { cliccati.append(b); };
        finestra.resize(300, 60);
        // A fatal failure here keeps the test body from running, since clicks and focus checks
        // mean little on a window that is not active.
        ASSERT_TRUE(MostraEAttiva(finestra));
    }
    UiScriptata ui;
    // Members are destroyed in reverse order, so the window, and the navigator it owns, goes away
    // while the data source still exists.
    TDatiProva dati;
    QWidget finestra;
    TDBNavigatore *nav = nullptr;
    QList<TNavigateBtn> cliccati;
    // The click passes through Qt's event delivery, so a disabled button ignores it. BtnClick
    // called directly skips that filter.
    void Premi(TNavigateBtn b) { QTest::mouseClick(nav->Pulsante(b), Qt::LeftButton); }
};

TEST_F(NavigatoreDati, OrdinamentoDiscendenteScambiaIPulsanti)
{
    dati.Sorgente.OrdinamentoDESC = true;
    dati.Tabella.SetRecNo(3);
    nav->DataChanged();
    // With the order reversed "first" runs as "last": from record 3 it lands on Id 5, and "next"
    // then steps back to 4.
    Premi(nbFirst);
    EXPECT_EQ(dati.Id(), 5);
    Premi(nbNext);
    EXPECT_EQ(dati.Id(), 4);
    // OnClick receives the action actually performed, not the button that was pressed.
    EXPECT_EQ(cliccati, (QList<TNavigateBtn>{nbLast, nbPrior}));
    // At the dataset's end the descending "first" and "prior" have nowhere to go.
    dati.Tabella.Last();
    EXPECT_FALSE(nav->Pulsante(nbFirst)->isEnabled());
    EXPECT_TRUE(nav->Pulsante(nbLast)->isEnabled());
}

TEST_F(NavigatoreDati, OnNavClickCheFermaIlDeleteImpedisceAncheOnClick)
{
    QList<TNavigateBtn> chiesti;
    dati.Sorgente.OnNavClick = [&](QObject *sender, TNavigateBtn b, bool &continua) {
        EXPECT_EQ(sender, nav);
        chiesti.append(b);
        // Leaving this false cancels the action; here that happens for the delete alone.
        continua = b != nbDelete;
    };
    Premi(nbDelete);
    EXPECT_EQ(dati.Tabella.RecordCount(), 5);
    // The veto comes before the confirmation, so the user is never asked about a delete that will
    // not happen.
    EXPECT_TRUE(ui.Domande.isEmpty());
    EXPECT_TRUE(cliccati.isEmpty());
    Premi(nbNext);
    EXPECT_EQ(chiesti, (QList<TNavigateBtn>{nbDelete, nbNext}));
    EXPECT_EQ(cliccati, QList<TNavigateBtn>{nbNext});
    EXPECT_EQ(dati.Id(), 2);
}

TEST_F(NavigatoreDati, EliminaDopoConferma)
{
    // The answer is queued before the click, because the question is raised and answered while the
    // click is being handled.
    ui.Rispondi(TRispostaUi::No);
    Premi(nbDelete);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Eliminare il record corrente?"));
    EXPECT_EQ(ui.Domande[0].tipo, TTipoMessaggio::Conferma);
    EXPECT_EQ(dati.Tabella.RecordCount(), 5);
    ui.Rispondi(TRispostaUi::Si);
    Premi(nbDelete);
    EXPECT_EQ(dati.Tabella.RecordCount(), 4);
    nav->SetConfirmDelete(false);
    Premi(nbDelete);
    EXPECT_EQ(dati.Tabella.RecordCount(), 3);
    // Still two questions after three clicks: the last delete ran without asking.
    EXPECT_EQ(ui.Domande.size(), 2);
}

TEST_F(NavigatoreDati, ErroriDelDatasetAlChiamanteOAlGestore)
{
    int errori = 0;
    ProcGestioneEccezioni = [&](std::exception_ptr) { ++errori; };
    dati.Tabella.BeforeDelete = [](TDataSet *) { throw std::runtime_error("rifiutato"); };
    nav->SetConfirmDelete(false);
    // On a click there is no caller to catch the exception, and it must not unwind through Qt's
    // event handling, so it ends up in the global handler.
    Premi(nbDelete);
    EXPECT_EQ(errori, 1);
    EXPECT_EQ(dati.Tabella.RecordCount(), 5);
    // OnClick follows a successful action only; the failed delete does not reach it.
    EXPECT_TRUE(cliccati.isEmpty());
    EXPECT_THROW(nav->BtnClick(nbDelete), std::runtime_error);
    // The handler is global and captures a local by reference, so it must be removed before the
    // test returns.
    ProcGestioneEccezioni = nullptr;
}

TEST_F(NavigatoreDati, InModificaSoloSalvaEAnnulla)
{
    Premi(nbEdit);
    ASSERT_EQ(dati.Tabella.State(), dsEdit);
    dati.Tabella.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("cambiato"));
    for (TNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbRefresh})
        EXPECT_FALSE(nav->Pulsante(b)->isEnabled()) << b;
    Premi(nbNext);
    // A direct call on a disabled button does nothing either.
    nav->BtnClick(nbNext);
    EXPECT_EQ(dati.Id(), 1);
    EXPECT_EQ(dati.Tabella.State(), dsEdit);
    // Cancel drops the typed value, so the name reads "Riga 1" again, and navigation comes back
    // with the browse state.
    Premi(nbCancel);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    EXPECT_EQ(dati.Tabella.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Riga 1"));
    EXPECT_TRUE(nav->Pulsante(nbNext)->isEnabled());
}

TEST_F(NavigatoreDati, MuoviSuEditLasciaDecidereIlDataset)
{
    nav->SetMuoviSuEdit(true);
    Premi(nbEdit);
    dati.Tabella.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("cambiato"));
    ASSERT_TRUE(nav->Pulsante(nbNext)->isEnabled());
    // Moving away from a record being edited makes the dataset post it first. Going back to the
    // first record below proves that the change was saved.
    Premi(nbNext);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    EXPECT_EQ(dati.Id(), 2);
    dati.Tabella.First();
    EXPECT_EQ(dati.Tabella.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("cambiato"));
}

TEST_F(NavigatoreDati, NuovoInsertOAppend)
{
    dati.Tabella.SetRecNo(2);
    Premi(nbInsert);
    EXPECT_EQ(dati.Tabella.State(), dsInsert);
    dati.Tabella.FieldByName(QStringLiteral("Id"))->SetAsInteger(10);
    Premi(nbPost);
    // Insert places the new record before the current one, so it takes position 2 itself.
    EXPECT_EQ(dati.Tabella.RecNo(), 2);
    // Append ignores the cursor: although it is put back on record 2, the new record ends up last.
    nav->NewRecordActionType = atAppend;
    dati.Tabella.SetRecNo(2);
    Premi(nbInsert);
    dati.Tabella.FieldByName(QStringLiteral("Id"))->SetAsInteger(11);
    Premi(nbPost);
    EXPECT_EQ(dati.Tabella.RecNo(), dati.Tabella.RecordCount());
    dati.Tabella.Last();
    EXPECT_EQ(dati.Id(), 11);
}

TEST_F(NavigatoreDati, TastieraEFuoco)
{
    // TabFocus excludes focus by click, so the focus found after the click must come from the
    // navigator's own code.
    nav->setFocusPolicy(Qt::TabFocus);
    // Pressing a button with the mouse makes it the focused one and focuses the navigator.
    Premi(nbNext);
    EXPECT_TRUE(nav->hasFocus());
    EXPECT_EQ(nav->PulsanteFocus(), nbNext);
    QTest::keyClick(nav, Qt::Key_Space);
    EXPECT_EQ(dati.Id(), 3);
    // The arrow moves only the focused button; the record changes when Space is pressed.
    QTest::keyClick(nav, Qt::Key_Right);
    EXPECT_EQ(nav->PulsanteFocus(), nbLast);
    // The focused button is marked while the navigator has the focus.
    const QColor segnato = nav->Pulsante(nbLast)->palette().color(QPalette::Button);
    EXPECT_NE(segnato, nav->Pulsante(nbNext)->palette().color(QPalette::Button));
    QTest::keyClick(nav, Qt::Key_Space);
    EXPECT_EQ(dati.Id(), 5);
    // Left skips hidden buttons; Right stops at the last visible one.
    nav->SetVisibleButtons(PulsantiNavPredefiniti & ~Pulsante(nbPrior) & ~Pulsante(nbInsert));
    // Two steps from nbLast, through nbNext, reach nbFirst because nbPrior is hidden.
    QTest::keyClick(nav, Qt::Key_Left);
    QTest::keyClick(nav, Qt::Key_Left);
    EXPECT_EQ(nav->PulsanteFocus(), nbFirst);
    // Twelve presses exceed the number of visible buttons, so wrapping round would show up as a
    // different final button.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(nav, Qt::Key_Right);
    EXPECT_EQ(nav->PulsanteFocus(), nbRefresh);
}

TEST_F(NavigatoreDati, HintEDidascalie)
{
    EXPECT_EQ(nav->Pulsante(nbPrior)->toolTip(), QStringLiteral("Precedente (F7)"));
    EXPECT_EQ(nav->Pulsante(nbPrior)->statusTip(), QStringLiteral("Seleziona il record precedente"));
    // Hints are matched by button index. The empty first entry keeps the default "Primo", and the
    // bar separates the tooltip from the status text.
    nav->SetHints({QString(), QStringLiteral("Indietro|Torna indietro")});
    EXPECT_EQ(nav->Pulsante(nbPrior)->toolTip(), QStringLiteral("Indietro"));
    EXPECT_EQ(nav->Pulsante(nbFirst)->toolTip(), QStringLiteral("Primo"));
    EXPECT_TRUE(nav->Pulsante(nbNext)->text().isEmpty());
    nav->SetCaptions(true);
    EXPECT_EQ(nav->Pulsante(nbNext)->text(), QStringLiteral("Succ."));
}

TEST_F(NavigatoreDati, SenzaDatiTuttoSpento)
{
    dati.Sorgente.SetEnabled(false);
    // This loop also covers the update buttons, which are hidden by default.
    for (int i = 0; i < NumeroPulsantiNav; ++i)
        EXPECT_FALSE(nav->Pulsante(TNavigateBtn(i))->isEnabled()) << i;
    dati.Sorgente.SetEnabled(true);
    EXPECT_TRUE(nav->Pulsante(nbNext)->isEnabled());
    // Switching the whole control off and on must bring back the state dictated by the data, not
    // leave the buttons disabled.
    nav->setEnabled(false);
    nav->setEnabled(true);
    EXPECT_TRUE(nav->Pulsante(nbNext)->isEnabled());
}

TEST(Navigatore, GlifiDelProgrammaEDelPacchettoNavigator)
{
    // QIcon has no equality operator, so icons are compared by the pixels they render at 16x16, in
    // both normal and disabled mode.
    auto immagine = [](const QIcon &i, QIcon::Mode m) { return i.pixmap(QSize(16, 16), m).toImage(); };
    auto uguali = [&](const QIcon &a, const QIcon &b) {
        return immagine(a, QIcon::Normal) == immagine(b, QIcon::Normal) &&
               immagine(a, QIcon::Disabled) == immagine(b, QIcon::Disabled);
    };
    {
        TDBNavigatore nav;
        EXPECT_TRUE(uguali(nav.Pulsante(nbFirst)->icon(), GlifoRisorsa(QStringLiteral("KKDBN_FIRST"))));
    }
    NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    NewLook().SetUseNewLook(true);
    {
        // A new navigator is built for each configuration, so its icons are chosen under the
        // settings just made.
        TDBNavigatore nav;
        EXPECT_TRUE(uguali(nav.Pulsante(nbFirst)->icon(), NewLook().Navigator().Icona(QStringLiteral("Primo"))));
        EXPECT_TRUE(uguali(nav.Pulsante(nbRefresh)->icon(), NewLook().Navigator().Icona(QStringLiteral("Refresh"))));
        // The package has no images for the update buttons: they keep the program's glyphs.
        EXPECT_TRUE(uguali(nav.Pulsante(nbApplyUpdates)->icon(), GlifoRisorsa(QStringLiteral("KKDBN_APPLYUPDATES"))));
    }
    // A missing package leaves the program's glyphs.
    QTemporaryDir vuota;
    // The new look stays switched on here, so the fallback is caused by the empty folder alone.
    NewLook().SetResourceFolder(vuota.path());
    {
        TDBNavigatore nav;
        EXPECT_TRUE(uguali(nav.Pulsante(nbFirst)->icon(), GlifoRisorsa(QStringLiteral("KKDBN_FIRST"))));
    }
    // NewLook() is shared by the whole process, so the switch is turned off again for the tests
    // that follow.
    NewLook().SetUseNewLook(false);
}
