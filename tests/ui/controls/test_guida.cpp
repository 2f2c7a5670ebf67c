/*
 * Checks how a help topic becomes an address, which of the customised page, the standard page or a
 * message the user gets, and how the small popup help behaves. AmbienteHelp builds temporary
 * program and customisation folders and points the process-wide help paths at them, so a test
 * creates it before calling the help functions and its destructor clears those paths again. What
 * would open on the desktop is read back from the lists of UiScriptata (UrlAperti, FileAperti,
 * Messaggi). The popup runs a modal loop, so its checks are queued with AlMiniHelp before
 * MostraMiniHelp blocks.
 */
#include "ui/controls/guida.h"

#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida_finestre.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// The one-byte default is enough where a test needs a file merely to exist. An existing file is
// overwritten.
void Scrivi(const QString &file, const QByteArray &dati = QByteArray("x"))
{
    // Opening for writing does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // A failed ASSERT returns from this helper alone: the test is marked as failed but its body
    // goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// An executable's folder with or without its help, and a customisation folder, all temporary.
struct AmbienteHelp {
    // Declared first and so destroyed last: the folder and its files go away after the other
    // members.
    QTemporaryDir dir;
    UiScriptata ui;
    // bin has no final slash and custom has one, so the tests append "Help/..." directly to
    // custom.
    QString bin, custom;
    // The two flags decide which files exist. The paths are set in both cases, because the
    // messages about a missing help quote them.
    AmbienteHelp(bool cartella, bool compilato)
    {
        bin = dir.path() + QStringLiteral("/bin");
        custom = dir.path() + QStringLiteral("/custom/");
        QDir().mkpath(bin);
        // Takes the executable's path, from which CartellaHelp and FileHelp follow. It has to run
        // before the files are written, since both Scrivi calls below use those two variables.
        ImpostaPercorsiHelp(bin + QStringLiteral("/KP7Lirra"));
        // The standard pages the tests ask for; any other topic has none.
        if (cartella)
            for (const char *pagina : {"wlra0013f", "wlra0014f", "wlra0015f", "wlra0016f"})
                Scrivi(CartellaHelp + QStringLiteral("/html/wlra/") + QLatin1String(pagina) + QStringLiteral(".htm"));
        if (compilato)
            Scrivi(FileHelp);
        // The custom folder is changed first and the reset comes after it, the same order as in
        // the destructor.
        UtenteCorrente().Cartelle.Custom = custom;
        DimenticaHelpPersonalizzato();
        HelpTopicCorrente.clear();
    }
    ~AmbienteHelp()
    {
        // A test may leave the help window open. It is deleted here so that the next test starts
        // without one.
        if (TFCustomHelpBrowser::Istanza())
            delete TFCustomHelpBrowser::Istanza();
        // These variables belong to the process: left as they are, they would point later tests at
        // a folder that has been removed.
        FileHelp.clear();
        CartellaHelp.clear();
        HelpTopicCorrente.clear();
        UtenteCorrente().Cartelle.Custom.clear();
        DimenticaHelpPersonalizzato();
    }
    // Plain joining without percent encoding, so it suits ordinary names; the names with "%", "#"
    // or "?" are compared through QUrl instead.
    QString Url(const QString &resto) const { return QStringLiteral("file://") + CartellaHelp + resto; }
};
}  // namespace

TEST(Guida, IndirizziDellaGuidaStandardEDellaGuidaCompilata)
{
    AmbienteHelp a(true, false);
    EXPECT_EQ(CartellaHelp, a.bin + QStringLiteral("/Help/KP7Lirra"));
    EXPECT_EQ(FileHelp, a.bin + QStringLiteral("/KP7Lirra.chm"));
    // In these cases a plain topic's folder is its first four characters: WLRA0013F goes under
    // wlra, and ab, being shorter, under ab. The index_ topic, About and the empty topic have
    // places of their own. Backslashes become slashes, capitals become small letters and .htm is
    // not added twice.
    const std::pair<const char *, const char *> casi[] = {
        {"WLRA0013F", "/html/wlra/wlra0013f.htm"},
        {"index_clienti", "/html/index/index_clienti.htm"},
        {"", "/index.htm"},
        {"About", "/html/about.htm"},
        {"html\\Speciali\\Pagina", "/html/speciali/pagina.htm"},
        {"wlra0013f.htm", "/html/wlra/wlra0013f.htm"},
        {"ab", "/html/ab/ab.htm"},
    };
    // Pages such as about.htm were not written by the fixture: the address is worked out without
    // asking whether the file exists.
    for (const auto &[topic, resto] : casi)
        EXPECT_EQ(IndirizzoHelp(QString::fromLatin1(topic)), a.Url(QString::fromLatin1(resto))) << topic;
    // A topic that climbs with ".." or starts at the root gives an empty address, whichever slash
    // it uses.
    for (const char *t : {"..\\..\\etc\\passwd", "html/../../x", "/etc/passwd"})
        EXPECT_EQ(IndirizzoHelp(QString::fromLatin1(t)), QString()) << t;
    // Characters an address gives a meaning to are only names here.
    const std::pair<const char *, const char *> nomi[] = {
        {"%2e%2e/%2e%2e/x", "/html/%2e%/%2e%2e/%2e%2e/x.htm"},
        {"a#b?c", "/html/a#b?/a#b?c.htm"},
    };
    // toLocalFile undoes the percent encoding, so the comparison is on the real file name. For
    // "a#b?c" the folder is "a#b?", again four characters, and nothing is cut off as a fragment or
    // a query.
    for (const auto &[topic, resto] : nomi)
        EXPECT_EQ(QUrl(IndirizzoHelp(QString::fromLatin1(topic))).toLocalFile(), CartellaHelp + QString::fromLatin1(resto))
            << topic;

    // Inside the compiled help the topic keeps its capitals while the folder is in small letters.
    // A topic that already starts with html gets no slash after "::", .HTM counts as an extension,
    // and an empty topic leaves the file alone.
    const std::pair<const char *, const char *> compilati[] = {
        {"WLRA0013F", "::/html/wlra/WLRA0013F.htm"},
        {"Index", "::/html/Index.htm"},
        {"INDEX_Clienti", "::/html/index/INDEX_Clienti.htm"},
        {"html/pagina.HTM", "::html/pagina.HTM"},
        {"", ""},
    };
    for (const auto &[topic, resto] : compilati)
        EXPECT_EQ(DestinazioneHelpCompilato(QString::fromLatin1(topic)), FileHelp + QString::fromLatin1(resto)) << topic;
}

// The braces end one environment before the next begins. Two alive together would share the
// process-wide paths, and the first one destroyed would clear them for the other.
TEST(Guida, MostraHelpApreIlBrowserSoloConLaCartella)
{
    {
        // With both kinds of help present the folder is used: the address expected below is a page
        // of it.
        AmbienteHelp a(true, true);
        EXPECT_TRUE(HelpDisponibile());
        MostraHelp(QStringLiteral("WLRA0013F"));
        // A refused topic opens nothing, and the message quotes it as it was given, backslashes
        // included.
        MostraHelp(QStringLiteral("..\\..\\segreto"));
        EXPECT_EQ(a.ui.UrlAperti, QStringList{a.Url(QStringLiteral("/html/wlra/wlra0013f.htm"))});
        EXPECT_EQ(a.ui.TestiMessaggi(), QStringList{QStringLiteral("Argomento della guida non valido: \"..\\..\\segreto\".")});
        // A topic without a page says so, in place of a browser on a missing file.
        a.ui.Messaggi.clear();
        MostraHelp(QStringLiteral("html/ambiente/ambiente_01_04.htm"));
        // Still the one address of the first call, since UrlAperti was not cleared with the
        // messages.
        EXPECT_EQ(a.ui.UrlAperti.size(), 1);
        // Stops the test here if the list is empty, before element 0 is read.
        ASSERT_EQ(a.ui.Messaggi.size(), 1);
        EXPECT_EQ(a.ui.Messaggi[0].testo,
                  QStringLiteral("La guida non ha una pagina per l'argomento \"html/ambiente/ambiente_01_04.htm\"."));
        EXPECT_EQ(a.ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    }
    {
        AmbienteHelp a(false, true);  // compiled help only: nothing opens it here, and the user is told
        // The help counts as available with the compiled file alone, even though MostraHelp can
        // then do no more than show a message.
        EXPECT_TRUE(HelpDisponibile());
        MostraHelp(QStringLiteral("WLRA0013F"));
        EXPECT_TRUE(a.ui.UrlAperti.isEmpty());
        EXPECT_TRUE(a.ui.FileAperti.isEmpty());
        EXPECT_EQ(a.ui.TestiMessaggi(), QStringList{QStringLiteral("La guida compilata \"") + FileHelp +
                                                    QStringLiteral("\" non può essere aperta su questo sistema.")});
    }
    {
        AmbienteHelp a(false, false);
        EXPECT_FALSE(HelpDisponibile());
        // The customised page does exist, so the empty FileAperti below shows that it was passed
        // over and not that it was missing.
        Scrivi(a.custom + QStringLiteral("Help/WLRA0013F.pdf"));
        MostraHelp(QStringLiteral("WLRA0013F"));  // no help at all: not even the customised page
        EXPECT_TRUE(a.ui.FileAperti.isEmpty());
        EXPECT_EQ(a.ui.TestiMessaggi(), QStringList{QStringLiteral("La guida in linea non è installata: manca la cartella \"") +
                                                    CartellaHelp + QStringLiteral("\".")});
    }
}

// A customised page is found either as a file named after the topic or through a line of
// CustomHelp.cfg, and it comes before the standard page. Both ways have to stay inside the custom
// Help folder.
TEST(Guida, PaginePersonalizzateDentroLaCartellaDellaGuida)
{
    AmbienteHelp a(true, false);
    const QString help = a.custom + QStringLiteral("Help/");
    // Has no line in CustomHelp.cfg: the file name alone ties it to the topic.
    Scrivi(help + QStringLiteral("WLRA0013F.pdf"));
    // The page declares no character set, and the check on the window's text needs the accented
    // letter read back correctly.
    Scrivi(help + QStringLiteral("manuali/attivita.htm"), "<html><body><h1>Attività</h1></body></html>");
    // Two steps up from custom/Help is the temporary folder itself, so "..\..\segreto" leads to
    // files that exist. Their refusal is then due to the place, not to a missing file.
    Scrivi(a.dir.path() + QStringLiteral("/segreto.htm"));
    Scrivi(a.dir.path() + QStringLiteral("/segreto.pdf"));
    // One case per line: no equals sign, a good page, a missing file, a relative path that leaves
    // the folder, an absolute path and an empty topic.
    Scrivi(help + QStringLiteral("CustomHelp.cfg"), "riga senza uguale\r\n"
                                                   "WLRA0014F=manuali\\attivita.htm\r\n"
                                                   "WLRA0015F=manuali\\manca.htm\r\n"
                                                   "WLRA0016F=..\\..\\segreto.htm\r\n"
                                                   "WLRA0017F=/etc/passwd\r\n"
                                                   "=vuoto.htm\r\n");

    // The topic matches whatever its capitals, and the backslash of the configuration comes back
    // as a slash.
    EXPECT_EQ(PaginaHelpPersonalizzata(QStringLiteral("wlra0014f")), help + QStringLiteral("manuali/attivita.htm"));
    for (const char *t : {"WLRA0015F", "WLRA0016F", "WLRA0017F", "riga senza uguale", "..\\..\\segreto", "", "ALTRO"})
        EXPECT_EQ(PaginaHelpPersonalizzata(QString::fromLatin1(t)), QString()) << t;

    // A PDF opens in the desktop viewer.
    MostraHelp(QStringLiteral("WLRA0013F"));
    EXPECT_EQ(a.ui.FileAperti, QStringList{help + QStringLiteral("WLRA0013F.pdf")});
    EXPECT_TRUE(a.ui.UrlAperti.isEmpty());

    // Missing or outside files fall back to the standard page.
    MostraHelp(QStringLiteral("WLRA0015F"));
    MostraHelp(QStringLiteral("WLRA0016F"));
    EXPECT_EQ(a.ui.UrlAperti, (QStringList{a.Url(QStringLiteral("/html/wlra/wlra0015f.htm")),
                                           a.Url(QStringLiteral("/html/wlra/wlra0016f.htm"))}));
    // Emptied so that the later check on UrlAperti concerns the customised HTML page alone.
    a.ui.UrlAperti.clear();

    // An HTML page in the help window, reused for the next one; "Apri guida standard" then closes it.
    MostraHelp(QStringLiteral("WLRA0014F"));
    TFCustomHelpBrowser *w = TFCustomHelpBrowser::Istanza();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Guida in linea"));
    EXPECT_EQ(w->Topic(), QStringLiteral("WLRA0014F"));
    EXPECT_TRUE(w->Browser()->toPlainText().contains(QStringLiteral("Attività")));
    EXPECT_TRUE(MostraHelpPersonalizzato(QStringLiteral("WLRA0014F")));
    // The same pointer means that the second request used the open window again.
    EXPECT_EQ(TFCustomHelpBrowser::Istanza(), w);
    EXPECT_TRUE(a.ui.UrlAperti.isEmpty());

    // The window deletes itself when it closes, after which w must not be used. The QPointer turns
    // null at that moment and can still be asked.
    QPointer<TFCustomHelpBrowser> guardia(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->Browser(), Qt::Key_F1, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(a.ui.UrlAperti, QStringList{a.Url(QStringLiteral("/html/wlra/wlra0014f.htm"))});
    // processEvents, called outside an event loop, does not carry out deferred deletions, so they
    // are sent explicitly before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardia.isNull());
}

TEST(Guida, TestoEPosizioneDelMiniHelp)
{
    // "|" becomes a line break, "%SF1%" the key name F11 and "%#" a tab.
    EXPECT_EQ(TestoMiniHelp(QStringLiteral("Prima riga|Seconda: %SF1%#fine")),
              QStringLiteral("Prima riga\nSeconda: F11\tfine"));
    const QRect schermo(0, 0, 1280, 800);
    EXPECT_EQ(PosizioneMiniHelp({100, 200}, {309, 150}, schermo), QPoint(100, 200));
    // Near an edge the popup moves back to leave 20 pixels: 800 - 150 - 20 = 630.
    EXPECT_EQ(PosizioneMiniHelp({100, 700}, {309, 150}, schermo), QPoint(100, 630));
    // Both directions are corrected here: 1280 - 309 - 20 = 951 across and 630 down.
    EXPECT_EQ(PosizioneMiniHelp({1000, 660}, {309, 150}, schermo), QPoint(951, 630));
    // The limits are those of the given screen, which here begins at 1280: 1280 + 1024 - 309 - 20
    // = 1975, and 768 - 150 - 20 = 598.
    EXPECT_EQ(PosizioneMiniHelp({2000, 650}, {309, 150}, QRect(1280, 0, 1024, 768)), QPoint(1975, 598));
}

namespace {
// Runs `passo` on the mini help once it is up, while MostraMiniHelp waits in its modal loop.
void AlMiniHelp(QWidget *controllo, const std::function<void(TFKMiniHelp *)> &passo, bool *eseguito)
{
    // The timer fires once an event loop runs, which is the popup's own modal loop. The step is
    // copied, but the locals it refers to have to live until MostraMiniHelp returns.
    QTimer::singleShot(0, controllo, [=] {
        // The popup is looked up as a child of the control. If there is none, eseguito stays false
        // and the test fails on it instead of passing with no checks made.
        auto *mini = controllo->findChild<TFKMiniHelp *>();
        if (!mini)
            return;
        *eseguito = QTest::qWaitForWindowExposed(mini);
        // A failed ASSERT leaves the step early with the popup still open; the rejection that
        // follows ends the modal loop, so the test cannot hang.
        passo(mini);
        if (mini->isVisible())
            mini->reject();
    });
}
}  // namespace

TEST(Guida, MiniHelpSottoIlControlloConF1EdEsc)
{
    AmbienteHelp a(false, false);
    int beep = 0;
    // Refers to a local variable and AmbienteHelp does not clear this hook, so the test has to
    // reset it before it ends.
    ProcBeep = [&] { ++beep; };
    QWidget finestra;
    finestra.setGeometry(50, 60, 400, 200);
    auto *edit = new QLineEdit(&finestra);
    edit->setGeometry(10, 20, 150, 24);
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));

    bool eseguito = false;
    AlMiniHelp(edit, [&](TFKMiniHelp *mini) {
        EXPECT_EQ(mini->lblHelp()->text(), QStringLiteral("Campo del cliente\nRicerca con F9, funzione con F11"));
        // Directly under the control, aligned to its left side. With the window placed as asked,
        // that is (50 + 10, 60 + 20 + 24) = (60, 104).
        EXPECT_EQ(mini->pos(), edit->mapToGlobal(QPoint(0, edit->height())));
        EXPECT_FALSE(mini->btnAiuto()->isEnabled());  // no help here
        EXPECT_EQ(mini->btnAiuto()->toolTip(), QStringLiteral("Apre la guida di windows"));
        // Without a help to open, F1 beeps once and leaves the popup up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        EXPECT_EQ(beep, 1);
        EXPECT_TRUE(mini->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(mini->isVisible());
        EXPECT_EQ(mini->result(), QDialog::Rejected);
    }, &eseguito);
    // Blocks until the popup closes: the checks queued above run inside this call.
    MostraMiniHelp(edit, QStringLiteral("Campo del cliente|Ricerca con F9, funzione con %SF1%"), 0);
    EXPECT_TRUE(eseguito);
    EXPECT_EQ(edit->findChild<TFKMiniHelp *>(), nullptr);  // freed
    EXPECT_TRUE(a.ui.UrlAperti.isEmpty());
    ProcBeep = nullptr;
}

TEST(Guida, MiniHelpConLaGuidaApreLArgomentoCorrente)
{
    AmbienteHelp a(true, false);
    // The topic that the popup's help button will open.
    HelpTopicCorrente = QStringLiteral("WLRA0013F");
    QWidget finestra;
    auto *edit = new QLineEdit(&finestra);
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));

    bool eseguito = false;
    // Repeated to be sure that the text wraps over many lines.
    const QString lungo = QStringLiteral("Una riga piuttosto lunga che va a capo più volte nel riquadro. ").repeated(12);
    AlMiniHelp(edit, [&](TFKMiniHelp *mini) {
        ASSERT_TRUE(mini->btnAiuto()->isEnabled());
        // The enabled button has the focus from the start, which is why Space alone presses it
        // below.
        EXPECT_EQ(QApplication::focusWidget(), mini->btnAiuto());
        // A long text makes the popup taller than the design's 90-pixel text.
        EXPECT_GT(mini->lblHelp()->height(), 90);
        EXPECT_GE(mini->height(), mini->lblHelp()->height() + 16);
        EXPECT_TRUE(a.ui.UrlAperti.isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "&Aiuto"
        EXPECT_EQ(mini->result(), QDialog::Accepted);
    }, &eseguito);
    MostraMiniHelp(edit, lungo, 0);
    EXPECT_TRUE(eseguito);
    // Checked once the modal call has returned, so the address is there whether it opens before or
    // after the popup closes.
    EXPECT_EQ(a.ui.UrlAperti, QStringList{a.Url(QStringLiteral("/html/wlra/wlra0013f.htm"))});
}
