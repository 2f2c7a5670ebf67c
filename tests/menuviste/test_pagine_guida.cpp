// The help the program ships: every topic it can ask for has a page, and the pages link only to
// one another.
#include "menu_prova.h"
#include "shell/login_dlg.h"
#include "shell/mainwindow/opzioni.h"
#include "shell/menu/kmenu.h"
#include "ui/controls/guida.h"
#include "ui/controls/pagine.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {
// The help built beside the executable, for the test's length.
struct GuidaCostruita {
    // std::exchange sets the global folder and keeps the former value in one step. The destructor
    // puts it back even when a failed ASSERT leaves the test early, so later tests find it
    // unchanged.
    const QString Vecchia = std::exchange(CartellaHelp, PercorsoProva(ppGuida));
    ~GuidaCostruita() { CartellaHelp = Vecchia; }
};

// The lines of the demo menu, with carriage returns removed so that both kinds of line ending give
// the same text. A file that cannot be opened gives an empty list, which the caller's minimum
// count then catches.
QStringList RigheMenuDemo()
{
    QFile f(PercorsoProva(ppRisorse, "/demo/menu_crm.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).replaceInStrings(QStringLiteral("\r"), QString());
}

// What F1 asks for on each entry of the demo's menu tree.
QStringList ArgomentiMenuDemo()
{
    MenuProva m(RigheMenuDemo());
    TKMenu k(nullptr, &m.menu);
    k.AggiornaMenu();
    QStringList argomenti;
    // The iterator also reaches the items under closed branches. The topic depends on the current
    // item, so each one is made current before asking.
    for (QTreeWidgetItemIterator it(k.Menu()); *it; ++it) {
        k.Menu()->setCurrentItem(*it);
        if (!k.TopicHelp().isEmpty())
            argomenti << k.TopicHelp();
    }
    return argomenti;
}
}  // namespace

TEST(PagineGuida, OgniArgomentoDelProgrammaHaLaSuaPagina)
{
    // Must stay alive until the last page has been looked up, since it decides where the help is
    // searched.
    GuidaCostruita guida;
    QStringList argomenti{QString()};  // the main window's "Guida in linea" and F1: the contents
    argomenti << TFUTLogin().HelpTopic;
    {
        TOpzioni opzioni;
        for (int i = 0; i < opzioni.PageControl->count(); ++i) {
            // The topic belongs to the page in front, so every page is brought forward in turn.
            opzioni.PageControl->setCurrentIndex(i);
            argomenti << opzioni.TopicPagina();
        }
    }
    const QStringList menu = ArgomentiMenuDemo();
    // Without this minimum, an unreadable demo menu would leave few topics to check and the test
    // would pass for nothing.
    ASSERT_GT(menu.size(), 80);
    EXPECT_TRUE(menu.contains(QStringLiteral("index_10")));
    EXPECT_TRUE(menu.contains(QStringLiteral("WLRA0027F")));
    argomenti << menu;
    for (const QString &a : std::as_const(argomenti)) {
        const QString pagina = FileArgomentoHelp(a);
        EXPECT_TRUE(QFileInfo(pagina).isFile()) << qPrintable(a) << " -> " << qPrintable(pagina);
    }
}

TEST(PagineGuida, LePagineSonoItalianeELeganoSoloTraLoro)
{
    const QString radice = PercorsoProva(ppGuida);
    static const QRegularExpression collegamento(QStringLiteral("href=\"([^\"]*)\""));
    int pagine = 0;
    QDirIterator it(radice, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        ++pagine;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString testo = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(testo.contains(QStringLiteral("<html lang=\"it\">"))) << qPrintable(file);
        EXPECT_TRUE(testo.contains(QStringLiteral("<h1>"))) << qPrintable(file);
        for (auto m = collegamento.globalMatch(testo); m.hasNext();) {
            const QString destinazione = m.next().captured(1);
            // A colon would mean an address with a scheme, such as "http:" or "mailto:", which
            // leads out of the help.
            EXPECT_FALSE(destinazione.contains(QLatin1Char(':'))) << qPrintable(file) << ": " << qPrintable(destinazione);
            // Links are relative to the folder of their own page: from "a/x.htm", the link
            // "../b/y.htm" becomes "b/y.htm" under the root.
            const QString verso = QDir::cleanPath(QFileInfo(file).absolutePath() + QLatin1Char('/') + destinazione);
            // The added slash keeps out a sibling folder whose name merely begins like the root's.
            EXPECT_TRUE(verso.startsWith(radice + QLatin1Char('/'))) << qPrintable(file) << ": " << qPrintable(destinazione);
            // The whole link is taken as a file name, so one with a "#" anchor would fail here
            // too.
            EXPECT_TRUE(QFileInfo(verso).isFile()) << qPrintable(file) << ": " << qPrintable(destinazione);
        }
    }
    // Guards against a missing or empty folder, where the loop would check nothing.
    EXPECT_GT(pagine, 90);
}

// The options' "Guida in linea" on their last page, the one that used to ask for a missing page.
TEST(PagineGuida, LaGuidaDelleOpzioniApreLaPaginaDellaScheda)
{
    GuidaCostruita guida;
    UiScriptata ui;
    TOpzioni opzioni;
    opzioni.show();
    // The click below needs a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opzioni));
    opzioni.PageControl->setCurrentIndex(opzioni.PageControl->count() - 1);
    QTest::mouseClick(opzioni.Help, Qt::LeftButton);
    // A message here would mean the help was not opened; its text is then printed. value(0) gives
    // an empty string when there is none.
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << qPrintable(ui.TestiMessaggi().value(0));
    ASSERT_EQ(ui.UrlAperti.size(), 1);
    EXPECT_TRUE(ui.UrlAperti[0].endsWith(QStringLiteral("/html/ambiente/ambiente_01_04.htm"))) << qPrintable(ui.UrlAperti[0]);
}
