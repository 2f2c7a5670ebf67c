// The CRM module's configuration dialog over a fixture dictionary: the areas in the order file's
// order, leaving a changed area (Yes, No, Cancel, a failing save), the save key, Esc, the Shift
// colours and the wheel.

#include "crm/lists/tables/dlg_configurazione.h"
#include "crm/ditta_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include "base/string_list.h"
#include "context/servizi_registri.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Exercises the configuration dialog with simulated clicks and keys against a small dictionary,
// then compares the controls with what is stored. SetUp prepares the dictionary path, one saved
// configuration and the user; Apri then creates the dialog, shows it and loads order and areas, so
// anything a test wants different must be set before Apri. Edits go in through Scrivi, area
// changes through CliccaArea, and the answers to the questions are queued in Ui beforehand.
// Results are read back from the Configurazioni options text and from the EventiLog rows, while
// unexpected errors gather in Errori.
const QString kAree = PercorsoProva(ppProveCrm, "/dizionario_aree/");

// A subclass whose linked tables refuse the save.
class ConfigurazioneRifiutata : public TfdlgWLRA_Configurazione {
public:
    // Refuses whatever it is given, which makes a confirmed save fail without having to damage the
    // database.
    bool AggiornaTabelleCollegate(const QString &, TDataSet *, const QStringList &) override { return false; }
};

// Holds the dialog together with the database it points to. Dlg is declared after Ditta and so
// would be destroyed before it, though TearDown already releases it explicitly.
struct ConfigurazioneApplicazioneGUI : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{false};
    std::unique_ptr<TfdlgWLRA_Configurazione> Dlg;
    QStringList Errori;
    IServiziRegistri *Registri = nullptr;

    void SetUp() override
    {
        // The log goes on the dialog's connection, not through a registries module another test left.
        Registri = ServiziRegistri();
        // The previous services are kept in Registri and installed again by TearDown, so that
        // other tests find them unchanged.
        InstallaServiziRegistri(nullptr);
        Ditta.Db.SetPathDizionario(kAree);
        // The options are one text of name=value lines separated by CR LF. Tolta is there to check
        // that a save drops it, while Porta and PasswordPosta give the old values expected in the
        // log.
        Ditta.Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES "
                                    "('WLRA', '01', 'IdAgente=A1\r\nPorta=110\r\nPasswordPosta=vecchia\r\nTolta=x');"));
        // Code and name appear in the first line of the log text, as "Utente=7 Mario".
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Nome = QStringLiteral("Mario");
        UtenteCorrente().Moduli.SetText(QStringLiteral("WLRA"));
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
    }
    // Takes ownership of the dialog passed in, which must come from new; without one it creates
    // the standard dialog. An ASSERT failing in here leaves only this function, not the calling
    // test.
    void Apri(TfdlgWLRA_Configurazione *dlg = nullptr)
    {
        Dlg.reset(dlg ? dlg : new TfdlgWLRA_Configurazione);
        Dlg->SetDatabaseDitta(&Ditta.Db);
        // Set before the areas are loaded, because the checks on which controls exist depend on
        // what is visible at that point.
        for (size_t i = 0; i < 4; ++i)
            Dlg->vvCampiVisibili[i] = true;
        Dlg->resize(900, 600);
        Dlg->show();
        QApplication::setActiveWindow(Dlg.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dlg.get()));
        // The order is read first, since CaricaAree has to list the areas according to it.
        Dlg->CaricaOrdinamento();
        Dlg->CaricaAree();
    }
    void TearDown() override
    {
        // The dialog goes while the error handler and the user are still in place, so that its
        // destruction does not run against state already reset.
        Dlg.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        InstallaServiziRegistri(Registri);
    }
    // Looks a control up by object name and type and gives null when there is none, which some
    // tests use to prove that a key is not shown. Tests look controls up again after an area
    // change instead of keeping the pointer.
    template <class T = QWidget> T *Controllo(const char *nome) { return Dlg->findChild<T *>(QString::fromLatin1(nome)); }
    // The index is the position in the tree, not the area number: with the fixture dictionary 0 is
    // CFG_WLRA02, 1 is CFG_WLRA01 and 2 is CFG_WLRA04. The click goes to the viewport because
    // visualItemRect is expressed in its coordinates.
    void CliccaArea(int i, Qt::KeyboardModifiers mod = {})
    {
        QTreeWidgetItem *nodo = Dlg->TVModuli->topLevelItem(i);
        QTest::mouseClick(Dlg->TVModuli->viewport(), Qt::LeftButton, mod, Dlg->TVModuli->visualItemRect(nodo).center());
    }
    // Replaces the whole content through click, Ctrl+A and typing, so the dialog sees the edit as
    // a user's and not as a text set by code.
    void Scrivi(const char *nome, const QString &testo)
    {
        auto *e = Controllo<QLineEdit>(nome);
        ASSERT_TRUE(e) << nome;
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
    }
    // Reads the stored options, not the controls. A name that is missing gives an empty value,
    // which compares equal to QString().
    QString Opzione(const char *numero, const QString &nome)
    {
        TStringList righe;
        righe.SetText(Ditta.Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'WLRA' AND "
                                                  "NumConfig = '") + QString::fromLatin1(numero) + QLatin1Char('\''))
                          .toString());
        return righe.Values(nome);
    }
    // Counts configuration events only, whereas UltimoLog takes the newest row of whatever kind,
    // by descending key.
    int Log() { return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM EventiLog WHERE IdEvento = 'CONFG'")).toInt(); }
    QString UltimoLog()
    {
        return Ditta.Valore(QStringLiteral("SELECT Log FROM EventiLog ORDER BY kEventiLog DESC LIMIT 1")).toString();
    }
};

TEST_F(ConfigurazioneApplicazioneGUI, AreeNellOrdineELaPrimaScelta)
{
    Apri();
    // 02 (1), 01 (2: its first line wins over the second group's 0), 04 (no line: 9999);
    // 05 negative, WLRB01 of an inactive module.
    EXPECT_EQ(Dlg->lbModulo, (QStringList{QStringLiteral("CFG_WLRA02"), QStringLiteral("CFG_WLRA01"),
                                          QStringLiteral("CFG_WLRA04")}));
    // No click has been made yet: the first area in the order is already selected and its title
    // shown, with a leading space in the label.
    EXPECT_EQ(Dlg->TVModuli->topLevelItem(0)->text(0), QStringLiteral("Attività"));
    EXPECT_EQ(Dlg->lblOpzioni->text(), QStringLiteral(" Attività"));
    EXPECT_EQ(Dlg->windowTitle(), QStringLiteral("Configurazione applicazione"));
    EXPECT_FALSE(Dlg->btOk->isVisible());

    CliccaArea(1);
    EXPECT_EQ(Dlg->DescrittoreCorrente(), QStringLiteral("CFG_WLRA01"));
    EXPECT_EQ(Controllo<QLineEdit>("edPorta")->text(), QStringLiteral("110"));
    EXPECT_EQ(Controllo<QLineEdit>("edPasswordPosta")->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(Controllo("edNota_A_01"));
    EXPECT_FALSE(Controllo("edLivello0"));
    // The code's description box: the agent's name from the suite's agents, 50 "M" wide at most.
    auto *ds = Controllo<QLineEdit>("dsIdAgente");
    ASSERT_TRUE(ds);
    EXPECT_GT(ds->width(), 1);

    // An area none of whose keys is shown: no panel, and leaving it asks nothing.
    CliccaArea(2);
    EXPECT_FALSE(Dlg->ScrollBox->isVisible());
    CliccaArea(0);
    EXPECT_TRUE(Ui.Domande.isEmpty());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConfigurazioneApplicazioneGUI, CambioAreaConModificheAnnullaNoSi)
{
    Apri();
    CliccaArea(1);
    Scrivi("edPorta", QStringLiteral("995"));

    // Cancel keeps both the area and the typed 995, so the same pending edit serves for the next
    // answer.
    Ui.Rispondi(TRispostaUi::Annulla);
    CliccaArea(0);
    EXPECT_EQ(Dlg->DescrittoreCorrente(), QStringLiteral("CFG_WLRA01"));
    EXPECT_EQ(Controllo<QLineEdit>("edPorta")->text(), QStringLiteral("995"));
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande.first().testo,
              QStringLiteral("La configurazione del modulo è stata modificata. Si desidera salvare le modifiche?"));

    // No lets the change of area through but discards the edit: the table still has 110, and
    // coming back shows 110 again.
    Ui.Rispondi(TRispostaUi::No);
    CliccaArea(0);
    EXPECT_EQ(Dlg->DescrittoreCorrente(), QStringLiteral("CFG_WLRA02"));
    EXPECT_EQ(Opzione("01", QStringLiteral("Porta")), QStringLiteral("110"));
    CliccaArea(1);
    EXPECT_EQ(Controllo<QLineEdit>("edPorta")->text(), QStringLiteral("110"));

    Scrivi("edPorta", QStringLiteral("995"));
    // The apostrophe checks that a value with a quote is stored and read back whole.
    Scrivi("edPasswordPosta", QStringLiteral("nuova'x"));
    Ui.Rispondi(TRispostaUi::Si);
    CliccaArea(0);
    EXPECT_EQ(Dlg->DescrittoreCorrente(), QStringLiteral("CFG_WLRA02"));
    EXPECT_EQ(Opzione("01", QStringLiteral("Porta")), QStringLiteral("995"));
    EXPECT_EQ(Opzione("01", QStringLiteral("PasswordPosta")), QStringLiteral("nuova'x"));
    EXPECT_EQ(Opzione("01", QStringLiteral("Tolta")), QString());
    // Two parameters changed in one save give a single log row with one line for each of them.
    ASSERT_EQ(Log(), 1);
    const QString log = UltimoLog();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Utente=7 Mario\r\nData/Ora: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Configurazione: CFG_WLRA01\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Parametro: Porta - Valore precedente: 110 - Nuovo valore: 995\r\n")));
    // The password's change is recorded, but both values are masked; the next check makes sure
    // that neither the old nor the new text appears anywhere in the row.
    EXPECT_TRUE(log.contains(QStringLiteral("Parametro: PasswordPosta - Valore precedente: *** - Nuovo valore: ***")));
    EXPECT_FALSE(log.contains(QStringLiteral("vecchia")) || log.contains(QStringLiteral("nuova")));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConfigurazioneApplicazioneGUI, SalvataggioFallitoTieneAreaEModifiche)
{
    Apri(new ConfigurazioneRifiutata);
    CliccaArea(1);
    Scrivi("edPorta", QStringLiteral("995"));
    // The answer is Yes, yet the linked tables refuse: the area does not change, the edit stays in
    // the control, the stored value remains 110 and nothing is logged.
    Ui.Rispondi(TRispostaUi::Si);
    CliccaArea(0);
    EXPECT_EQ(Dlg->DescrittoreCorrente(), QStringLiteral("CFG_WLRA01"));
    EXPECT_EQ(Controllo<QLineEdit>("edPorta")->text(), QStringLiteral("995"));
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Errore in aggiornamento tabelle collegate - Modulo: WLRA"));
    EXPECT_EQ(Opzione("01", QStringLiteral("Porta")), QStringLiteral("110"));
    EXPECT_EQ(Log(), 0);

    // Closing meets the same failure: the dialog stays open with the edits.
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(Dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(Dlg->isVisible());
    EXPECT_EQ(Controllo<QLineEdit>("edPorta")->text(), QStringLiteral("995"));
}

TEST_F(ConfigurazioneApplicazioneGUI, F10ChiedeSempreEConfrontaConIValoriCaricati)
{
    Apri();
    CliccaArea(1);
    // Asked without a change too; No saves nothing.
    Ui.Rispondi(TRispostaUi::No);
    // The key is sent to the dialog itself, so the save does not depend on which field has the
    // focus.
    QTest::keyClick(Dlg.get(), Qt::Key_F10);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande.first().testo, QStringLiteral("Salvare le modifiche alla configurazione del modulo?"));
    EXPECT_EQ(Log(), 0);

    Scrivi("edPorta", QStringLiteral("995"));
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(Dlg.get(), Qt::Key_F10);
    EXPECT_EQ(Opzione("01", QStringLiteral("Porta")), QStringLiteral("995"));
    Scrivi("edPorta", QStringLiteral("996"));
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(Dlg.get(), Qt::Key_F10);
    ASSERT_EQ(Log(), 2);
    // The previous value is still the one loaded with the area.
    EXPECT_TRUE(UltimoLog().contains(QStringLiteral("Valore precedente: 110 - Nuovo valore: 996")));
    // Saved: leaving asks nothing.
    CliccaArea(0);
    // The three questions are those of the three F10 presses; the click on the other area has
    // added none.
    EXPECT_EQ(Ui.Domande.size(), 3);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConfigurazioneApplicazioneGUI, EscConModificheAnnullaENo)
{
    Apri();
    CliccaArea(1);
    Scrivi("edPorta", QStringLiteral("995"));
    // With a pending edit Esc asks before closing: Cancel leaves the dialog open, and No closes it
    // without writing, so Porta is still 110.
    Ui.Rispondi(TRispostaUi::Annulla);
    QTest::keyClick(Dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(Dlg->isVisible());
    Ui.Rispondi(TRispostaUi::No);
    QTest::keyClick(Dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(Dlg->isVisible());
    EXPECT_EQ(Opzione("01", QStringLiteral("Porta")), QStringLiteral("110"));
}

TEST_F(ConfigurazioneApplicazioneGUI, ColoriConShiftERotella)
{
    Apri();
    // Shift held during the click is what turns on the marking of the labels by level; the same
    // area opened without it must look plain.
    CliccaArea(1, Qt::ShiftModifier);
    auto *note = Controllo<QLabel>("lblNote");  // level 3
    auto *tipo = Controllo<QLabel>("lblFlTipo");  // level 4
    auto *spunta = Controllo("chFlAttivo");       // level 2
    ASSERT_TRUE(note && tipo && spunta);
    EXPECT_TRUE(note->font().bold());
    EXPECT_TRUE(tipo->font().bold());
    EXPECT_EQ(tipo->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(spunta->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(note->toolTip(), QStringLiteral("Livello 3"));
    // Moves away and back without Shift, then looks the label up again to check that bold and
    // tooltip are gone.
    CliccaArea(0);
    CliccaArea(1);
    EXPECT_FALSE(Controllo<QLabel>("lblNote")->font().bold());
    EXPECT_TRUE(Controllo<QLabel>("lblNote")->toolTip().isEmpty());

    // The wheel moves the panel ten steps a notch.
    Dlg->setFixedSize(600, 200);
    // Lets the new size reach the layout before the scroll range is read. The range must be above
    // zero, or the comparison at the end would hold with 0 on both sides even if the wheel did
    // nothing.
    QApplication::processEvents();
    QScrollBar *b = Dlg->ScrollBox->verticalScrollBar();
    ASSERT_GT(b->maximum(), 0) << Dlg->height() << " " << Dlg->ScrollBox->viewport()->height() << " "
                               << Dlg->ScrollInterno->height();
    b->setValue(0);
    // An angle of -120 is one notch downwards. The event is sent to the dialog and not to the
    // scroll area, so it is the dialog that has to move the panel.
    QWheelEvent giu(QPointF(50, 50), Dlg->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(Dlg.get(), &giu);
    // The bar stops at its maximum: with a single step of 20, for example, a notch asks for 200,
    // but a range of 150 would give 150.
    EXPECT_EQ(b->value(), std::min(b->maximum(), 10 * b->singleStep()));
}

} // namespace

// The SMTP port of the shipped dictionary is a number without thousands separator: 2525, not
// "2.525".
TEST_F(ConfigurazioneApplicazioneGUI, PortaSMTPSenzaSeparatoreDelleMigliaia)
{
    // Replaces the path chosen by SetUp, and the stored options with it, before Apri loads the
    // areas.
    Ditta.Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    Ditta.Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'PortaSMTP=2525' WHERE Modulo = 'WLRA' AND "
                                "NumConfig = '01';"));
    Apri();
    // The position is looked up because the shipped dictionary need not list its areas as the
    // fixture's does; indexOf gives -1 when the area is missing, which the next check catches.
    const int area = int(Dlg->lbModulo.indexOf(QStringLiteral("CFG_WLRA01")));
    ASSERT_GE(area, 0) << Dlg->lbModulo.join(QLatin1Char(',')).toStdString();
    CliccaArea(area);
    auto *porta = Controllo<QLineEdit>("edPortaSMTP");
    ASSERT_TRUE(porta);
    EXPECT_EQ(porta->text(), QStringLiteral("2525"));
}
