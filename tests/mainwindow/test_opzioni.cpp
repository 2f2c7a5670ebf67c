/*
 * Drives the options dialog with keys and clicks and checks what its OK button writes to the
 * settings record, the controls' globals, the grid colours, the e-mail settings and the registry.
 * Those are process-wide, so each test of the dialog first creates an AmbienteOpzioni, which saves
 * them, resets them and restores them at the end. The dialog takes its values when it is built, so
 * a test prepares the globals before making a TOpzioni and reads them after confirming. Where the
 * dialog runs modally, a zero timer queued beforehand carries the steps into its event loop.
 * UiScriptata collects the messages and opened help pages.
 */
#include "shell/mainwindow/opzioni.h"

#include "base/ini_file.h"
#include "platform/registro.h"
#include "shell/mainwindow/stile.h"
#include "ui/applicazione.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/guida.h"
#include "ui/controls/pagine.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"
#include "ui/email_config.h"
#include "ui/email_config_ini.h"
#include "ui_scriptata.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Goes into REG_PATH_BASE and is also opened directly by the fixture, so the dialog and the checks
// meet at the same key.
const QString Base = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7");

// The user's settings, the grid and e-mail settings, the controls' globals, the look and the
// registry of a test, all put back afterwards.
struct AmbienteOpzioni {
    // Declared first, hence destroyed last: the directory outlives the other members. The
    // constructor keeps the registry in it too.
    QTemporaryDir dir;
    UiScriptata ui;
    // The saved values are copies made by member initialisers, which run before the constructor's
    // body. Moving them into the body after the resets would save the defaults instead.
    TIDatiINI DatiPrima = DatiINI();
    TXDBColoriGriglie ColoriPrima = ColoriGriglie();
    TXMessageEmailMapiConfigFactory EmailPrima = MessageEmailConfig();
    int ScalaPrima = GetFattoreScala();
    bool NuovoLookPrima = NewLook().UseNewLook(), TilePrima = NewLook().UseTileDashboard();
    int TipoFocusPrima = ::TipoFocus, TipoRicercaPrima = ::TipoRicerca;
    QColor FocusPrima = ::ColoreFocus, ROPrima = ::ColoreReadOnly;
    QString FileHelpPrima = FileHelp, CartellaHelpPrima = CartellaHelp;
    // The style is kept by name because QApplication owns its style and deletes it when another is
    // set; a saved pointer would dangle.
    QString StilePrima = QApplication::style()->name();
    QPalette PalettePrima = QApplication::palette();

    AmbienteOpzioni()
    {
        // Sends user settings in native format to the temporary directory. Qt applies the path
        // only to QSettings objects created afterwards, so this comes before the first use of the
        // registry.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("reg")));
        DatiINI() = TIDatiINI();
        // Must follow the reset above, which would otherwise wipe the path again.
        DatiINI().REG_PATH_BASE = Base;
        ColoriGriglie() = TXDBColoriGriglie();
        MessageEmailConfig() = TXMessageEmailMapiConfigFactory();
        SetFattoreScala(100);
        NewLook().SetUseNewLook(false);
        FileHelp.clear();
        CartellaHelp.clear();
        Stile(QStringLiteral("Windows"));
    }
    ~AmbienteOpzioni()
    {
        DatiINI() = DatiPrima;
        ColoriGriglie() = ColoriPrima;
        MessageEmailConfig() = EmailPrima;
        SetFattoreScala(ScalaPrima);
        NewLook().SetUseNewLook(NuovoLookPrima);
        if (NuovoLookPrima)
            NewLook().SetUseTileDashboard(TilePrima);
        ::TipoFocus = TipoFocusPrima;
        ::TipoRicerca = TipoRicercaPrima;
        ::ColoreFocus = FocusPrima;
        ::ColoreReadOnly = ROPrima;
        FileHelp = FileHelpPrima;
        CartellaHelp = CartellaHelpPrima;
        // Style first, palette second: changing the application style can reset the palette, which
        // would undo the restored colours.
        QApplication::setStyle(StilePrima);
        QApplication::setPalette(PalettePrima);
    }
    // The style in force, as the main window's creation makes it.
    void Stile(const QString &nome)
    {
        // The style's name must be saved before CreateInstance, which is given the same base key
        // and takes the style in force from there. The "Windows" and "Fusion" values used here
        // decide whether the colour lists draw their squares.
        TRegistro r;
        r.ApriChiave(Base + QStringLiteral("\\Preferenze"), true);
        r.ScriviStringa(QStringLiteral("Stile"), nome);
        r.Salva();
        TXStyle::CreateInstance(Base, dir.filePath(QStringLiteral("Modelli")), dir.filePath(QStringLiteral("Custom")));
    }
    QString ValoreRegistro(const QString &nome)
    {
        // A new TRegistro on each call reads what was stored at that moment. A value that was not
        // written comes back as an empty string, which the cancel test relies on.
        TRegistro r;
        r.ApriChiave(Base + QStringLiteral("\\Preferenze"), false);
        return r.LeggiStringa(nome);
    }
};

// Changes page by clicking the tab itself. A failed assertion here leaves only this helper, so the
// calling test goes on with the wrong page in front.
void Pagina(TOpzioni &dlg, int i)
{
    QTabBar *barra = dlg.PageControl->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
    ASSERT_EQ(dlg.PageControl->currentIndex(), i);
}

// A plain key on a control, as the user gives it.
void Tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = {})
{
    w->setFocus();
    QTest::keyClick(w, k, m);
}

// Re-chooses the list's current entry from its open list (Alt+Down, Enter).
void ScegliDallaTendina(QComboBox *c, int voce)
{
    // Choosing the entry that is already current does not change the index, so a plain index
    // change could not trigger anything. Going through the open list makes the combo box report
    // the choice all the same.
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(c->view()->isVisible());
    c->view()->setCurrentIndex(c->model()->index(voce, 0));
    QTest::keyClick(c->view(), Qt::Key_Return);
}

// Answers the colour dialog that the next step opens: checks its presets, then confirms `nuovo`
// or (invalid colour) cancels.
void RispondiColore(QColor atteso, QColor nuovo, bool *visto)
{
    // Queued before the colour dialog exists and run inside its modal loop. The lambda copies the
    // colours but holds only a pointer to visto, so the caller's variable must still exist when
    // the timer fires.
    QTimer::singleShot(0, [=] {
        auto *c = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        // When no colour dialog is up, the lambda ends here with visto still false, and the
        // caller's check on it fails.
        ASSERT_NE(c, nullptr);
        *visto = true;
        EXPECT_EQ(c->currentColor(), atteso);
        EXPECT_EQ(QColorDialog::customColor(0), atteso);
        if (nuovo.isValid()) {
            c->setCurrentColor(nuovo);
            QTest::keyClick(c, Qt::Key_Return);
        } else {
            QTest::keyClick(c, Qt::Key_Escape);
        }
    });
}
}  // namespace

TEST(OpzioniListe, IndiciDelleListeDeiColoriEDelloZoom)
{
    // The list has 26 entries, 0 to 25, and the last holds the custom colour passed in. Colours
    // are integers with red in the low byte: 0x0000FF at index 9 is red, not blue.
    const QList<int> colori = ColoriLista(0x123456);
    ASSERT_EQ(colori.size(), 26);
    EXPECT_EQ(colori[9], 0x0000FF);
    EXPECT_EQ(colori[20], int(clAppWorkSpace));
    EXPECT_EQ(IndiceColoreLista(colori, 0x0000FF), 9);
    EXPECT_EQ(IndiceColoreLista(colori, 0x123456), 25);
    // With white as custom colour both 15 and 25 hold it, and the search returns the lower index.
    // A colour found nowhere gives -1.
    EXPECT_EQ(IndiceColoreLista(ColoriLista(0xFFFFFF), 0xFFFFFF), 15);  // the first holding it
    EXPECT_EQ(IndiceColoreLista(colori, 0x654321), -1);

    // Stored index, colour in use -> entry: out of range falls on the colour the record uses.
    const std::tuple<int, int, int> finestre[] = {
        {0, 0, 0}, {24, 0, 24}, {25, 0x123456, 25}, {31, int(clAppWorkSpace), 20}, {-1, int(clInfoBk), 23},
    };
    // An index within 0 to 25 is kept as it is. Otherwise the colour in use decides: 31 with
    // clAppWorkSpace gives 20, and -1 with clInfoBk gives 23.
    for (const auto &[indice, effettivo, atteso] : finestre)
        EXPECT_EQ(IndiceListaFinestra(indice, effettivo), atteso) << indice;

    // Only 125, 150, 175 and 200 have entries of their own, 1 to 4. Anything else, such as 130,
    // 300 or -5, falls back to entry 0, no zoom, without rounding to the nearest.
    const std::pair<int, int> zoom[] = {{0, 0}, {100, 0}, {125, 1}, {150, 2}, {175, 3}, {200, 4}, {130, 0}, {300, 0}, {-5, 0}};
    for (const auto &[fattore, atteso] : zoom)
        EXPECT_EQ(IndiceZoom(fattore), atteso) << fattore;
}

TEST(Opzioni, ApreSuiValoriEOkLiScriveTutti)
{
    // Must stand before the dialog and before any change to the settings, since its constructor
    // replaces the whole record with a fresh one.
    AmbienteOpzioni a;
    // A reference to the live record: the same d that sets the starting values shows what OK
    // wrote. The flags start opposite to the expected results, so a value left unwritten is
    // noticed.
    TIDatiINI &d = DatiINI();
    d.VisualizzaStatusBar = false;
    d.ConfermaUscita = true;
    d.SalvaAutomatico = false;
    d.ModificaAutomatica = true;
    d.TastoEnter = false;
    d.SalvaPosizioni = false;
    d.SoloDimensioniPos = true;
    d.ConfermaPosizioni = false;
    d.SalvaGriglie = true;
    d.TipoRicerca = 1;
    d.TipoOpenMenu = 0;
    d.TipoFocus = 0;
    d.ColoreSfondo = 9;
    d.ColoreFocus = 23;
    d.ColoreReadOnly = 25;
    d.CustomColoreReadOnly = 0x203040;
    d.DisattivaPaginaWebUtente = false;
    d.DescrizioniComandi = false;
    d.VisualizzaUtente = false;
    TXMessageEmailMapiConfigFactory &e = MessageEmailConfig();
    // With MAPI the stored host is shown but its field is off; it becomes editable only when SMTP
    // is chosen.
    e.EmailType = etMapi;
    e.Host = QStringLiteral("vecchio");

    TOpzioni dlg;
    EXPECT_EQ(dlg.windowTitle(), TitoloApplicazioneImpostato() + QStringLiteral(" [Opzioni]"));
    dlg.show();
    EXPECT_EQ(dlg.PageControl->currentIndex(), 0);
    EXPECT_FALSE(dlg.FRestartRequired);
    EXPECT_FALSE(dlg.STDMenu);
    EXPECT_FALSE(dlg.StatusBar->isChecked());
    EXPECT_TRUE(dlg.AutoEdit->isChecked());
    EXPECT_EQ(dlg.TipoRicerca->currentText(), QStringLiteral("Ricerca per descrizione"));
    // The two options that depend on saving window positions are off while it is unticked, yet
    // they still show their stored values.
    EXPECT_FALSE(dlg.SalvaSoloDimFinestre->isEnabled());
    EXPECT_FALSE(dlg.ConfermaSalvaPosFinestre->isEnabled());
    EXPECT_TRUE(dlg.SalvaSoloDimFinestre->isChecked());
    EXPECT_EQ(dlg.ColoreSfondo->currentText(), QStringLiteral("Rosso"));
    EXPECT_EQ(dlg.ColoreRO->currentIndex(), 25);
    EXPECT_EQ(dlg.ColoreRO->ColoreVoce(25), 0x203040);
    EXPECT_FALSE(dlg.ColoreFocus->isEnabled());
    EXPECT_FALSE(dlg.lblColoreFocus->isEnabled());
    EXPECT_EQ(dlg.cbScaleForm->currentText(), QStringLiteral("[Nessuno]"));
    EXPECT_EQ(dlg.Host->text(), QStringLiteral("vecchio"));
    EXPECT_FALSE(dlg.Host->isEnabled());

    // "Standard": every check with its key, the search order with the arrows.
    for (QCheckBox *c : {dlg.StatusBar, dlg.ConfermaUscita, dlg.SalvaRecord, dlg.AutoEdit, dlg.TastoEnter,
                         dlg.SalvaPosFinestre, dlg.SalvaGriglie})
        Tasto(c, Qt::Key_Space);
    // The loop has just ticked the saving of positions, which switches its two dependants on. The
    // next keys then flip them: size only from true to false, confirmation from false to true.
    EXPECT_TRUE(dlg.SalvaSoloDimFinestre->isEnabled());
    EXPECT_TRUE(dlg.ConfermaSalvaPosFinestre->isEnabled());
    Tasto(dlg.SalvaSoloDimFinestre, Qt::Key_Space);
    Tasto(dlg.ConfermaSalvaPosFinestre, Qt::Key_Space);
    Tasto(dlg.TipoRicerca, Qt::Key_Up);

    // "Visualizza": the active-field style brings its colour along.
    Pagina(dlg, 1);
    Tasto(dlg.ColoreSfondo, Qt::Key_Down);  // "Verde chiaro"
    Tasto(dlg.TipoOpenMenu, Qt::Key_Down);
    // Style 0 has no colour of its own. Moving to style 1 enables the colour list and puts it on
    // yellow, and style 2 puts it on navy, so the colour has to be chosen after the style or it is
    // replaced.
    Tasto(dlg.TipoFocus, Qt::Key_Down);
    EXPECT_TRUE(dlg.ColoreFocus->isEnabled());
    EXPECT_TRUE(dlg.lblColoreFocus->isEnabled());
    EXPECT_EQ(dlg.ColoreFocus->currentText(), QStringLiteral("Giallo"));
    Tasto(dlg.TipoFocus, Qt::Key_Down);
    EXPECT_EQ(dlg.ColoreFocus->currentText(), QStringLiteral("Blue navy"));
    // Navy is entry 4, so one step down gives entry 5, purple, expected below as QColor(0x80, 0,
    // 0x80).
    Tasto(dlg.ColoreFocus, Qt::Key_Down);  // "Porpora"
    // Leaves the custom entry 25 for entry 0, black. The custom colour 0x203040 is still expected
    // in the record afterwards, although it is no longer the one selected.
    Tasto(dlg.ColoreRO, Qt::Key_Home);
    Tasto(dlg.ckDisattivaPaginaWeb, Qt::Key_Space);

    // "Griglie": a colour of the table by the keyboard.
    Pagina(dlg, 2);
    EXPECT_EQ(dlg.GrigliaSelezionataS->currentText(), QStringLiteral("Giallo"));
    EXPECT_EQ(dlg.GrigliaSelezionataT->currentText(), QStringLiteral("Nero"));
    // One step down from black, the first entry, gives dark red, QColor(0x80, 0, 0). The selected
    // background is left alone and must come out yellow as before.
    Tasto(dlg.GrigliaSelezionataT, Qt::Key_Down);
    Tasto(dlg.GrigliaNonSelezionabileS, Qt::Key_Home);

    // "Email": SMTP opens its fields.
    Pagina(dlg, 3);
    Tasto(dlg.TipoInvio, Qt::Key_End);
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.Host, dlg.Port, dlg.UserId, dlg.Password, dlg.NomeMittente,
                                                        dlg.EMailMittente, dlg.Sicurezza})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Selecting the old text first makes the typed keys replace it; otherwise the host would still
    // contain "vecchio".
    const auto scrivi = [](QLineEdit *campo, const QString &testo) {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, testo);
    };
    scrivi(dlg.IndirizziCC, QStringLiteral("a@x.it;b@x.it"));
    scrivi(dlg.IndirizziCCN, QStringLiteral("c@x.it"));
    scrivi(dlg.Host, QStringLiteral("smtp.x.it"));
    dlg.Port->setFocus();
    dlg.Port->selectAll();
    QTest::keyClicks(dlg.Port, QStringLiteral("587"));
    scrivi(dlg.UserId, QStringLiteral("mario"));
    scrivi(dlg.Password, QStringLiteral("segreta"));
    EXPECT_EQ(dlg.Password->echoMode(), QLineEdit::Password);
    scrivi(dlg.NomeMittente, QStringLiteral("Mario Rossi"));
    scrivi(dlg.EMailMittente, QStringLiteral("mario@x.it"));
    Tasto(dlg.Sicurezza, Qt::Key_End);

    QTest::mouseClick(dlg.BtnOkey, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    EXPECT_TRUE(d.VisualizzaStatusBar);
    EXPECT_FALSE(d.ConfermaUscita);
    EXPECT_TRUE(d.SalvaAutomatico);
    EXPECT_FALSE(d.ModificaAutomatica);
    EXPECT_TRUE(d.TastoEnter);
    EXPECT_TRUE(d.SalvaPosizioni);
    EXPECT_FALSE(d.SoloDimensioniPos);
    EXPECT_TRUE(d.ConfermaPosizioni);
    EXPECT_FALSE(d.SalvaGriglie);
    EXPECT_EQ(d.TipoRicerca, 0);
    EXPECT_EQ(d.ColoreSfondo, 10);
    EXPECT_EQ(d.TipoOpenMenu, 1);
    EXPECT_EQ(d.TipoFocus, 2);
    EXPECT_EQ(d.ColoreFocus, 5);
    EXPECT_EQ(d.ColoreReadOnly, 0);
    EXPECT_EQ(d.CustomColoreReadOnly, 0x203040);
    EXPECT_TRUE(d.DisattivaPaginaWebUtente);
    // Both started as false and no step above touched them: confirming the dialog turns them on.
    EXPECT_TRUE(d.DescrizioniComandi);
    EXPECT_TRUE(d.VisualizzaUtente);
    // The controls have the new behaviour at once.
    EXPECT_EQ(::TipoRicerca, 0);
    EXPECT_EQ(::TipoFocus, 2);
    EXPECT_EQ(::ColoreFocus, QColor(0x80, 0, 0x80));
    EXPECT_EQ(::ColoreReadOnly, QColor(0, 0, 0));
    EXPECT_EQ(ColoriGriglie().FTesto.FSelezionato, QColor(0x80, 0, 0));
    EXPECT_EQ(ColoriGriglie().FSfondo.FNonSelezionabile, QColor(0, 0, 0));
    EXPECT_EQ(ColoriGriglie().FSfondo.FSelezionato, QColor(255, 255, 0));
    EXPECT_EQ(e.EmailType, etSmtp);
    EXPECT_EQ(e.EmailCC, QStringLiteral("a@x.it;b@x.it"));
    EXPECT_EQ(e.EmailCCN, QStringLiteral("c@x.it"));
    EXPECT_EQ(e.Host, QStringLiteral("smtp.x.it"));
    EXPECT_EQ(e.Port, 587);
    EXPECT_EQ(e.UserId, QStringLiteral("mario"));
    EXPECT_EQ(e.Password, QStringLiteral("segreta"));
    EXPECT_EQ(e.NomeMittente, QStringLiteral("Mario Rossi"));
    EXPECT_EQ(e.EMailMittente, QStringLiteral("mario@x.it"));
    EXPECT_EQ(e.TipoSicurezza, tsTLS);
    // Many settings changed but the zoom did not, so no restart is asked for and no message
    // appears.
    EXPECT_FALSE(dlg.FRestartRequired);
    EXPECT_TRUE(a.ui.Messaggi.isEmpty());
}

TEST(Opzioni, AnnullaNonCambiaNulla)
{
    AmbienteOpzioni a;
    TOpzioni dlg;
    dlg.show();
    // Changes are made on three different pages, so the cancel is checked against the settings
    // record, the e-mail settings and the registry.
    Tasto(dlg.StatusBar, Qt::Key_Space);
    Pagina(dlg, 3);
    Tasto(dlg.TipoInvio, Qt::Key_End);
    Pagina(dlg, 1);
    Tasto(dlg.cbScaleForm, Qt::Key_End);
    Tasto(dlg.TipoOpenMenu, Qt::Key_Down);
    QTest::mouseClick(dlg.BtnAnnulla, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(DatiINI().VisualizzaStatusBar);
    EXPECT_EQ(DatiINI().TipoOpenMenu, 0);
    EXPECT_EQ(MessageEmailConfig().EmailType, etMapi);
    // The zoom list was moved to its last entry, but nothing may be stored under ScaleForm before
    // OK.
    EXPECT_TRUE(a.ValoreRegistro(QStringLiteral("ScaleForm")).isEmpty());
    EXPECT_FALSE(dlg.FRestartRequired);
}

TEST(Opzioni, ColoreDiGrigliaFuoriTabellaEColorePersonalizzato)
{
    AmbienteOpzioni a;
    // A colour that the table does not hold is shown as the custom entry, 25, and must come back
    // unchanged after OK even though nobody touches it.
    ColoriGriglie().FSfondo.FParzialmenteSelezionato = QColor(255, 255, 180);  // not in the table
    DatiINI().ColoreSfondo = 25;
    DatiINI().CustomColoreSfondo = 0x112233;
    TOpzioni dlg;
    dlg.show();
    Pagina(dlg, 2);
    EXPECT_EQ(dlg.GrigliaPSelezionataS->currentIndex(), 25);
    EXPECT_EQ(dlg.GrigliaPSelezionataS->currentText(), QStringLiteral("Personalizzato..."));
    EXPECT_EQ(dlg.ColoreSelezionato(dlg.GrigliaPSelezionataS), ColoreAWindows(QColor(255, 255, 180)));
    // 0x00FFFF is yellow here, red and green being the two low bytes, and it stands at index 11.
    EXPECT_EQ(dlg.IndiceColore(dlg.GrigliaSelezionataS, 0x00FFFF), 11);
    EXPECT_EQ(dlg.IndiceColore(dlg.GrigliaSelezionataS, 0x654321), -1);

    // Re-choosing the current custom entry opens the dialog again; a new colour goes on the entry.
    bool visto = false;
    // The stored 0x112233 has its low byte as red, so the dialog must open on QColor(0x33, 0x22,
    // 0x11). The new colour QColor(0x10, 0x80, 0xF0) is stored the other way round, as 0xF08010.
    RispondiColore(QColor(0x33, 0x22, 0x11), QColor(0x10, 0x80, 0xF0), &visto);
    Pagina(dlg, 1);
    ScegliDallaTendina(dlg.ColoreSfondo, 25);
    EXPECT_TRUE(visto);
    EXPECT_EQ(dlg.ColoreSfondo->ColoreVoce(25), ColoreAWindows(QColor(0x10, 0x80, 0xF0)));

    // Cancelled: the entry keeps its colour, selected all the same.
    visto = false;
    // An invalid QColor tells the helper to cancel. The list must end on entry 25 all the same,
    // with its grey intact, and OK then writes both the index and that grey.
    RispondiColore(QColor(0xC0, 0xC0, 0xC0), QColor(), &visto);
    ScegliDallaTendina(dlg.ColoreRO, 25);
    EXPECT_TRUE(visto);
    EXPECT_EQ(dlg.ColoreRO->currentIndex(), 25);
    EXPECT_EQ(dlg.ColoreRO->ColoreVoce(25), 0xC0C0C0);

    // Return sent to the dialog itself confirms it, without a click on the OK button.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(DatiINI().ColoreSfondo, 25);
    EXPECT_EQ(DatiINI().CustomColoreSfondo, ColoreAWindows(QColor(0x10, 0x80, 0xF0)));
    EXPECT_EQ(DatiINI().ColoreReadOnly, 25);
    EXPECT_EQ(DatiINI().CustomColoreReadOnly, 0xC0C0C0);
    EXPECT_EQ(ColoriGriglie().FSfondo.FParzialmenteSelezionato, QColor(255, 255, 180));
}

TEST(Opzioni, ZoomA150ChiedeIlRiavvio)
{
    AmbienteOpzioni a;
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TOpzioni *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // OLDScale holds the index of the zoom entry at opening, not the percentage: 0 at a scale
        // of 100, and 2 in the next run at 150.
        EXPECT_EQ(dlg->OLDScale, 0);
        Pagina(*dlg, 1);
        // Two steps from "[Nessuno]" pass 125% and stop at 150%.
        Tasto(dlg->cbScaleForm, Qt::Key_Down);
        Tasto(dlg->cbScaleForm, Qt::Key_Down);
        EXPECT_EQ(dlg->cbScaleForm->currentText(), QStringLiteral("150%"));
        QTest::mouseClick(dlg->BtnOkey, Qt::LeftButton);
    });
    // The return value says whether a restart is needed. The registry receives the percentage as
    // text, "150", and not the list index.
    EXPECT_TRUE(EseguiOpzioni(nullptr));
    EXPECT_EQ(a.ValoreRegistro(QStringLiteral("ScaleForm")), QStringLiteral("150"));
    ASSERT_EQ(a.ui.Messaggi.size(), 1);
    EXPECT_EQ(a.ui.Messaggi[0].testo,
              QStringLiteral("Attenzione: riavviare l'applicazione per rendere attive le nuove impostazioni dello Zoom."));
    EXPECT_EQ(a.ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
    // The running forms keep their scale until the restart.
    EXPECT_EQ(GetFattoreScala(), 100);

    // Back to "[Nessuno]" from 150: 0 is written.
    SetFattoreScala(150);
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TOpzioni *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->OLDScale, 2);
        // The key is sent straight to the list, so it works although the "Visualizza" page has not
        // been opened in this run.
        Tasto(dlg->cbScaleForm, Qt::Key_Home);
        QTest::mouseClick(dlg->BtnOkey, Qt::LeftButton);
    });
    EXPECT_TRUE(EseguiOpzioni(nullptr));
    EXPECT_EQ(a.ValoreRegistro(QStringLiteral("ScaleForm")), QStringLiteral("0"));

    // Unchanged zoom: no message, no restart. The caller's hourglass gives way while the dialog is up.
    a.ui.Messaggi.clear();
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TOpzioni *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // Checked before it is dereferenced: overrideCursor() returns null when no override is
        // active. An arrow has to lie over the wait cursor that the caller set.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        QTest::mouseClick(dlg->BtnOkey, Qt::LeftButton);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EXPECT_FALSE(EseguiOpzioni(nullptr));
    // The wait cursor must be back on top when the call returns. The test then removes its own
    // override, so that the cursor does not stay on for the tests that follow.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_TRUE(a.ui.Messaggi.isEmpty());
}

TEST(Opzioni, IlMenuStandardRiapplicatoPrimaDellaChiusura)
{
    AmbienteOpzioni a;
    // Each case gives the entry before, the entry after and whether the callback is expected. It
    // runs only when entry 3 is entered or left: 3 to 0 and 0 to 3 call it, 0 to 1 and 3 to 3 do
    // not.
    const std::tuple<int, int, bool> casi[] = {{3, 0, true}, {0, 3, true}, {0, 1, false}, {3, 3, false}};
    for (const auto &[prima, dopo, chiamato] : casi) {
        DatiINI().TipoOpenMenu = prima;
        TOpzioni dlg;
        dlg.show();
        EXPECT_EQ(dlg.STDMenu, prima == 3);
        int chiamate = 0;
        // Called while OK is being handled: the new value is already in the record and the dialog
        // is still on screen.
        dlg.ImpostaMenu = [&] {
            ++chiamate;
            EXPECT_EQ(DatiINI().TipoOpenMenu, dopo);
            EXPECT_TRUE(dlg.isVisible());
        };
        Pagina(dlg, 1);
        dlg.TipoOpenMenu->setFocus();
        // Moves one entry per key press, as the arrows do: from 3 to 0 it presses Up three times,
        // and for 3 to 3 the loop does not run.
        for (int i = prima; i != dopo; i += dopo > prima ? 1 : -1)
            QTest::keyClick(dlg.TipoOpenMenu, dopo > prima ? Qt::Key_Down : Qt::Key_Up);
        QTest::mouseClick(dlg.BtnOkey, Qt::LeftButton);
        EXPECT_EQ(chiamate, chiamato ? 1 : 0) << prima << "->" << dopo;
    }
}

TEST(Opzioni, NuovoLookMenuDiNavigazioneEDashboard)
{
    AmbienteOpzioni a;
    {
        TOpzioni dlg;
        dlg.show();
        // Without the new look the menu list stops at four entries, 0 to 3; the navigation menu is
        // a fifth that appears only with it.
        EXPECT_EQ(dlg.TipoOpenMenu->count(), 4);
        // isHidden() reports a control that was hidden itself. isVisible() would also be false for
        // one that merely sits on a page not in front.
        EXPECT_TRUE(dlg.HideMenu->isHidden());
        EXPECT_TRUE(dlg.TipoDashboard->isHidden());
        EXPECT_TRUE(dlg.lblTipoDashboard->isHidden());
    }
    // The look and the stored values are set between the dialogs, because each dialog decides at
    // construction which controls to offer.
    NewLook().SetUseNewLook(true);
    NewLook().SetUseTileDashboard(false);
    DatiINI().TipoOpenMenu = 4;
    DatiINI().TipoDashboard = 2;
    {
        TOpzioni dlg;
        dlg.show();
        EXPECT_EQ(dlg.TipoOpenMenu->itemText(4), QStringLiteral("Menù di navigazione"));
        EXPECT_EQ(dlg.TipoOpenMenu->currentIndex(), 4);
        EXPECT_FALSE(dlg.HideMenu->isHidden());
        EXPECT_TRUE(dlg.HideMenu->isEnabled());
        EXPECT_TRUE(dlg.TipoDashboard->isHidden());
        Pagina(dlg, 1);
        // Ticked while the navigation menu is still selected, because moving up to entry 3
        // disables the box. Its value is written on OK even though the box is off by then.
        Tasto(dlg.HideMenu, Qt::Key_Space);
        Tasto(dlg.TipoOpenMenu, Qt::Key_Up);
        EXPECT_FALSE(dlg.HideMenu->isEnabled());
        QTest::mouseClick(dlg.BtnOkey, Qt::LeftButton);
        EXPECT_TRUE(DatiINI().HideMenu);
        EXPECT_EQ(DatiINI().TipoOpenMenu, 3);
    }
    NewLook().SetUseTileDashboard(true);
    {
        TOpzioni dlg;
        dlg.show();
        EXPECT_FALSE(dlg.TipoDashboard->isHidden());
        EXPECT_FALSE(dlg.lblTipoDashboard->isHidden());
        // The stored index 2 is still there: the previous dialog was confirmed with this list
        // hidden and left the value alone.
        EXPECT_EQ(dlg.TipoDashboard->currentText(), QStringLiteral("Non visibile"));
        Pagina(dlg, 1);
        Tasto(dlg.TipoDashboard, Qt::Key_Home);
        QTest::mouseClick(dlg.BtnOkey, Qt::LeftButton);
        EXPECT_EQ(DatiINI().TipoDashboard, 0);
    }
}

TEST(Opzioni, ValoriFuoriMisuraNonRomponoNulla)
{
    AmbienteOpzioni a;
    TIDatiINI &d = DatiINI();
    // Each number lies outside its list, as a damaged or foreign settings file might supply.
    d.ColoreSfondo = 31;
    d.ColoreFocus = -4;
    d.TipoOpenMenu = 9;
    d.TipoFocus = 7;
    d.TipoRicerca = 5;
    // A sending type no version wrote, read from the stored settings as the program reads them.
    MessageEmailConfig().EmailType = etSmtp;
    TIniFile ini;
    // Type 8 stands for no known way of sending. The configuration was set to etSmtp just before,
    // so the etMapi expected after OK cannot be a leftover.
    ini.SetText(QStringLiteral("[EMail]\r\nEMailType=8\r\n"));
    LeggiEmailIni(MessageEmailConfig(), ini);
    // Nothing is stored under ScaleForm in this test, so the 175% shown by the list comes from the
    // scale in force.
    SetFattoreScala(175);
    TOpzioni dlg;
    dlg.show();
    // A colour index out of range shows the colour in use (the default); other lists select nothing.
    EXPECT_EQ(dlg.ColoreSfondo->currentText(), QStringLiteral("Sfondo applicazione"));
    EXPECT_EQ(dlg.ColoreFocus->currentText(), QStringLiteral("Sfondo informazioni"));
    // No entry is selected for the unknown menu type 9. The focus type 7 is unknown too but is not
    // 0, so the focus colour stays enabled.
    EXPECT_EQ(dlg.TipoOpenMenu->currentIndex(), -1);
    EXPECT_TRUE(dlg.ColoreFocus->isEnabled());
    EXPECT_EQ(dlg.cbScaleForm->currentText(), QStringLiteral("175%"));
    QTest::mouseClick(dlg.BtnOkey, Qt::LeftButton);
    // What the user did not touch stays as it was.
    EXPECT_EQ(d.TipoOpenMenu, 9);
    EXPECT_EQ(d.TipoFocus, 7);
    EXPECT_EQ(d.TipoRicerca, 5);
    // Colours behave differently from the three lists above: the index of the entry shown is
    // written, so 31 becomes 20, while 9, 7 and 5 survive because their lists had no selection.
    EXPECT_EQ(d.ColoreSfondo, 20);
    EXPECT_EQ(MessageEmailConfig().EmailType, etMapi);
    EXPECT_TRUE(a.ui.Messaggi.isEmpty());
}

TEST(Opzioni, GuidaDellaPaginaAttiva)
{
    AmbienteOpzioni a;
    // The executable's name also names the folder of its help pages, Help/KP7Lirra. The file
    // itself is not created; only its path is used.
    const QString eseguibile = a.dir.filePath(QStringLiteral("KP7Lirra"));
    // The order matches the tabs: page i of the dialog must open the i-th file.
    const char *pagine[] = {"ambiente_01_01.htm", "ambiente_01_02.htm", "ambiente_01_03.htm", "ambiente_01_04.htm"};
    QDir().mkpath(a.dir.filePath(QStringLiteral("Help/KP7Lirra/html/ambiente")));
    for (const char *p : pagine) {
        // Empty files are enough, since the test looks only at which address is opened, not at the
        // content.
        QFile f(a.dir.filePath(QStringLiteral("Help/KP7Lirra/html/ambiente/") + QLatin1String(p)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Comes before the dialog is built because the Help button's state is settled at construction;
    // the second dialog, made after the paths are cleared, has it off.
    ImpostaPercorsiHelp(eseguibile);
    TOpzioni dlg;
    dlg.show();
    EXPECT_TRUE(dlg.Help->isEnabled());
    // One field from each page, in tab order. F1 is pressed on the field and not on the dialog,
    // and must still lead to the page's own help file.
    QWidget *campi[] = {dlg.StatusBar, dlg.ColoreSfondo, dlg.GrigliaPSelezionataS, dlg.IndirizziCC};
    for (int i = 0; i < 4; ++i) {
        Pagina(dlg, i);
        Tasto(campi[i], Qt::Key_F1);
        // The recorded addresses grow by one per key press. The assertion protects the index i
        // used next.
        ASSERT_EQ(a.ui.UrlAperti.size(), i + 1);
        EXPECT_TRUE(a.ui.UrlAperti[i].endsWith(QStringLiteral("html/ambiente/") + QLatin1String(pagine[i])))
            << a.ui.UrlAperti[i].toStdString();
    }
    // The button opens a fifth address and, unlike OK, leaves the dialog open.
    QTest::mouseClick(dlg.Help, Qt::LeftButton);
    EXPECT_EQ(a.ui.UrlAperti.size(), 5);
    EXPECT_TRUE(dlg.isVisible());

    FileHelp.clear();
    CartellaHelp.clear();
    TOpzioni senza;
    EXPECT_FALSE(senza.Help->isEnabled());
}

// With KP7_IMMAGINE_OPZIONI naming a file, the dialog's "Visualizza" page is photographed there.
TEST(Opzioni, QuadratiDeiColoriSoloColLookStandard)
{
    AmbienteOpzioni a;
    DatiINI().ColoreSfondo = 9;  // red
    {
        TOpzioni dlg;
        dlg.resize(500, 400);
        dlg.show();
        Pagina(dlg, 1);
        ASSERT_TRUE(dlg.ColoreSfondo->Disegnata());
        // The closed list shows its entry's square.
        const QImage img = dlg.ColoreSfondo->grab().toImage();
        QStyleOptionComboBox opt;
        opt.initFrom(dlg.ColoreSfondo);
        // Asks the style for the area of the closed list that shows the text. The square sits at
        // its left end, so a point half the area's height in from the left falls inside it.
        const QRect campo = dlg.ColoreSfondo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                      QStyle::SC_ComboBoxEditField, dlg.ColoreSfondo);
        // The grabbed image is measured in device pixels and the rectangle in logical ones. On a
        // screen with ratio 2 the sampled point must be doubled to hit the same spot.
        const int dpr = int(img.devicePixelRatio());
        EXPECT_EQ(img.pixelColor(QPoint(campo.left() + campo.height() / 2, campo.center().y()) * dpr),
                  QColor(255, 0, 0));

        // An entry of the open list: 16 pixels; the frame is black on a light colour and, when
        // selected, white on a dark one.
        QAbstractItemView *vista = dlg.ColoreSfondo->view();
        QAbstractItemDelegate *delegato = vista->itemDelegate();
        QStyleOptionViewItem voce;
        voce.initFrom(vista);
        voce.widget = vista;
        EXPECT_EQ(delegato->sizeHint(voce, vista->model()->index(0, 0)).height(), 16);
        // Paints one row on a grey canvas and samples two points: (8, 8) in the middle of the
        // square must have the entry's colour, and (2, 2) on its frame is returned. The option
        // voce is shared between calls, so its rectangle and state are set anew each time.
        const auto cornice = [&](int riga, bool selezionata) {
            QImage tela(200, 16, QImage::Format_ARGB32);
            tela.fill(Qt::gray);
            QPainter p(&tela);
            voce.rect = QRect(0, 0, 200, 16);
            voce.state = QStyle::State_Enabled | (selezionata ? QStyle::State_Selected : QStyle::State_None);
            delegato->paint(&p, voce, vista->model()->index(riga, 0));
            // The painter must be finished before its image is read and goes out of scope.
            p.end();
            EXPECT_EQ(tela.pixelColor(8, 8), ColoreDaWindows(TabellaColori[riga].Colore)) << riga;
            return tela.pixelColor(2, 2);
        };
        // Yellow is light and keeps a black frame even when selected. Navy gets a white one only
        // when selected, since black would hardly show there.
        EXPECT_EQ(cornice(11, true), QColor(Qt::black));   // Giallo
        EXPECT_EQ(cornice(4, true), QColor(Qt::white));    // Blue navy
        EXPECT_EQ(cornice(4, false), QColor(Qt::black));

        // The picture of the documentation, under Xvfb.
        const QString foto = qEnvironmentVariable("KP7_IMMAGINE_OPZIONI");
        // An ordinary run leaves the variable unset and skips this part. When it is set, the
        // window must be exposed and given a moment to finish painting before the grab.
        if (!foto.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            QTest::qWait(200);
            ASSERT_TRUE(dlg.grab().save(foto, "PNG"));
        }
    }
    // The style is changed only after the first dialog is gone, and a new dialog is built under
    // it. With Fusion the lists leave the drawing to the style, so Disegnata() is false.
    a.Stile(QStringLiteral("Fusion"));
    TOpzioni dlg;
    for (TListaColori *l : {dlg.ColoreSfondo, dlg.ColoreFocus, dlg.ColoreRO, dlg.GrigliaSelezionataS})
        EXPECT_FALSE(l->Disegnata());
}
