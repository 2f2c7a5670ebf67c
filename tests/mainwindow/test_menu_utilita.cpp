/*
 * Checks the utility menu from its stored text lines, each "description=command", to the menu
 * entries and the two dialogs that edit them. The list tests load lines into a TListaMenuUtilita,
 * move and delete rows, then write the lines back. The menu tests fill a real QMenu from such
 * lines and run entries by their row number. The dialog tests press keys and buttons on live
 * windows, while the function members ScegliFile and Edita and a UiScriptata object supply the
 * answers a user would give, so a script must be in place before the click that needs it.
 */
#include "shell/mainwindow/menu_utilita.h"

#include "ui_scriptata.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Builds one list line per literal and decodes each as UTF-8, so accented text compares equal to a
// QStringLiteral.
TStringList Righe(std::initializer_list<const char *> r)
{
    QStringList l;
    for (const char *s : r)
        l << QString::fromUtf8(s);
    return TStringList(l);
}

// The expected values below are written by position, in the order delete, edit, up, down. All four
// members are bool, so swapping two of them would still compile and silently change what every
// expectation means.
struct StatoPulsanti {
    bool elimina, modifica, su, giu;
    bool operator==(const StatoPulsanti &) const = default;
};
StatoPulsanti Stato(const TListaMenuUtilita &l)
{
    return {l.EliminaAbilitato(), l.ModificaAbilitato(), l.SuAbilitato(), l.GiuAbilitato()};
}
}  // namespace

TEST(ListaUtilita, CaricaSeparatoriEComandiNeiDueElenchi)
{
    // Loading drops the separators' numbers: "-0=SEP" gives the description "-" and the command
    // line "-=SEP". The Editor line has a second equals sign, so the split must fall on the first
    // one: "Editor" and "gedit --new-window a=b".
    TListaMenuUtilita l;
    l.Carica(Righe({"-0=SEP", "Calcolatrice=gnome-calculator", "Editor=gedit --new-window a=b", "-1=SEP", "Solo"}));
    EXPECT_EQ(l.Descrizioni(), (QStringList{"-", "Calcolatrice", "Editor", "-", "Solo"}));
    EXPECT_EQ(l.Comandi(), (QStringList{"-=SEP", "Calcolatrice=gnome-calculator", "Editor=gedit --new-window a=b",
                                        "-=SEP", "Solo"}));
    EXPECT_EQ(l.Selezione(), 0);
    // The lookup by description ignores case: "editor" finds the row "Editor".
    EXPECT_EQ(l.ComandoDi(QStringLiteral("editor")), QStringLiteral("gedit --new-window a=b"));
    // A line without an equals sign serves as its own command.
    EXPECT_EQ(ComandoRigaUtilita(QStringLiteral("Solo")), QStringLiteral("Solo"));

    // Button states at each position: a separator cannot be edited, the ends cannot move further.
    EXPECT_EQ(Stato(l), (StatoPulsanti{true, false, false, true}));
    // Row 2 is a command with neighbours on both sides, so the four buttons are on; row 4 is the
    // last of five and loses only Down.
    l.Seleziona(2);
    EXPECT_EQ(Stato(l), (StatoPulsanti{true, true, true, true}));
    l.Seleziona(4);
    EXPECT_EQ(Stato(l), (StatoPulsanti{true, true, true, false}));
    // An empty list has no row to select: the selection is -1, not 0, and no button is on.
    TListaMenuUtilita vuota;
    vuota.Carica(TStringList());
    EXPECT_EQ(vuota.Selezione(), -1);
    EXPECT_EQ(Stato(vuota), (StatoPulsanti{false, false, false, false}));
}

TEST(ListaUtilita, ScriveSeparatoriRinumeratiEUnaDescrizioneUnaVolta)
{
    // On writing, separators are numbered from zero in list order: -4, -7 and the added one come
    // out as -0, -1 and -2. Of two descriptions that differ only in case the first is written, so
    // "calc" with its xcalc command is missing from the result.
    TListaMenuUtilita l;
    l.Carica(Righe({"-4=SEP", "Calc=gnome-calculator", "-7=SEP", "Note=gedit"}));
    l.Aggiungi(QStringLiteral("calc"), QStringLiteral("xcalc"));  // the same key in another case
    l.Aggiungi(QStringLiteral("-"), QStringLiteral("SEP"));
    l.Aggiungi(QStringLiteral("Terminale"), QStringLiteral("\"/usr/bin/x-terminal-emulator\""));
    // The target already holds a line, which shows that Scrivi replaces the content and does not
    // append to it.
    TStringList out = Righe({"vecchia=riga"});
    l.Scrivi(out);
    EXPECT_EQ(out.Lista(), (QStringList{"-0=SEP", "Calc=gnome-calculator", "-1=SEP", "Note=gedit", "-2=SEP",
                                        "Terminale=\"/usr/bin/x-terminal-emulator\""}));

    // Moves and deletion keep the two lists parallel and the selection where the rules say.
    l.Seleziona(1);
    // "Calc" stands at row 1 under a separator; moving it up swaps the two, and the selection
    // follows the moved row to 0.
    l.SpostaSu();
    EXPECT_EQ(l.Selezione(), 0);
    EXPECT_EQ(l.Comandi().first(), QStringLiteral("Calc=gnome-calculator"));
    // Deleting the last row selects the new last one. The size is read again after Elimina, so the
    // expected index is already the lower one.
    l.Seleziona(l.Descrizioni().size() - 1);
    l.Elimina();
    EXPECT_EQ(l.Selezione(), l.Descrizioni().size() - 1);
    EXPECT_EQ(l.Descrizioni().size(), l.Comandi().size());
    // Deleting the first row leaves the selection at 0, now on the row that followed it: the
    // separator pushed down by the earlier move.
    l.Seleziona(0);
    l.Elimina();
    EXPECT_EQ(l.Selezione(), 0);
    EXPECT_EQ(l.Descrizioni().first(), QStringLiteral("-"));
    // The loop ends because Delete goes off once no row is left. Writing the empty list must then
    // clear the lines that the first Scrivi left in out.
    while (l.EliminaAbilitato())
        l.Elimina();
    l.Scrivi(out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(ListaUtilita, DescrizioniAccettateEComandiDaFile)
{
    // A description may begin with a dash only when it is the dash alone, the mark of a separator.
    // An equals sign is refused because it would end the description early when the line is read
    // back; a dash further inside is fine.
    const std::pair<const char *, bool> casi[] = {
        {"-", true}, {"Calc", true}, {"C", true}, {"-Note", false}, {"--", false}, {"", false},
        {"a=b", false}, {"Nota - bis", true},
    };
    for (const auto &[d, atteso] : casi)
        EXPECT_EQ(DescrizioneUtilitaAccettata(QString::fromUtf8(d)), atteso) << d;
    // A path is quoted only when it needs it: without a space it comes back unchanged.
    EXPECT_EQ(ComandoDaFile(QStringLiteral("/usr/bin/gedit")), QStringLiteral("/usr/bin/gedit"));
    EXPECT_EQ(ComandoDaFile(QStringLiteral("/home/u/I miei programmi/x")), QStringLiteral("\"/home/u/I miei programmi/x\""));
    // What the launcher reads back is the path itself.
    for (const char *p : {"/home/u/I miei programmi/x", "/tmp/a \"b\" c"})
        EXPECT_EQ(QProcess::splitCommand(ComandoDaFile(QString::fromUtf8(p))), QStringList{QString::fromUtf8(p)}) << p;
}

TEST(MenuUtilita, VociDelMenuSeparatorePrimoEAbilitazione)
{
    QMenu menu;
    QAction *sep = menu.addSeparator();
    // Both fixed actions carry the tag before the first load. They survive each reload below,
    // while the entries made from the list are replaced.
    sep->setProperty("Tag", TagVoceFissaUtilita);
    QAction *conf = menu.addAction(QStringLiteral("Configurazione utilità..."));
    conf->setProperty("Tag", TagVoceFissaUtilita);
    QList<int> eseguiti;
    // Records the number each entry passes on, so the test sees which row would run without
    // starting a program.
    auto esegui = [&](int t) { eseguiti << t; };

    const TStringList lista = Righe({"-0=SEP", "Calc=gnome-calculator", "Editor=gedit"});
    CaricaMenuUtilita(&menu, sep, conf, lista, true, esegui);
    CaricaMenuUtilita(&menu, sep, conf, lista, true, esegui);  // again: no entry twice
    QList<QAction *> v = menu.actions();
    // Three list lines plus the two fixed actions make five. A wrong count must stop the test
    // here, since the next lines index into v.
    ASSERT_EQ(v.size(), 5);
    EXPECT_TRUE(v[0]->isSeparator());
    EXPECT_EQ(v[1]->text(), QStringLiteral("Calc"));
    EXPECT_EQ(v[1]->statusTip(), QStringLiteral("Esegue l'applicazione selezionata"));
    // The tag is the row in the list with separators counted: Editor comes third, so its tag is 2
    // and triggering it passes 2 to the callback.
    EXPECT_EQ(v[2]->property("Tag").toInt(), 2);
    EXPECT_EQ(v[3], sep);
    EXPECT_TRUE(sep->isVisible());
    v[2]->trigger();
    EXPECT_EQ(eseguiti, QList<int>{2});
    // The leading separator is drawn, not collapsed away.
    menu.popup(QPoint(10, 10));
    // Action geometry is meaningful only once the popup is laid out. QMenu by default collapses a
    // separator at the top, so a height above zero shows that this one is kept.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_GT(menu.actionGeometry(v[0]).height(), 0);
    EXPECT_LT(menu.actionGeometry(v[0]).bottom(), menu.actionGeometry(v[1]).top());
    menu.hide();

    // Without file-system functions the entries stay, disabled, and so does the configuration.
    CaricaMenuUtilita(&menu, sep, conf, lista, false, esegui);
    // The actions are read afresh after a reload, as pointers from the previous load need not
    // belong to the menu any more.
    v = menu.actions();
    EXPECT_FALSE(v[1]->isEnabled());
    EXPECT_FALSE(conf->isEnabled());

    // With no entries the fixed separator has nothing to divide and is hidden, and the
    // configuration is enabled again by the true flag.
    CaricaMenuUtilita(&menu, sep, conf, TStringList(), true, esegui);
    EXPECT_EQ(menu.actions(), (QList<QAction *>{sep, conf}));
    EXPECT_FALSE(sep->isVisible());
    EXPECT_TRUE(conf->isEnabled());
}

TEST(MenuUtilita, UnComandoCheNonPartePortaIlSuoAvviso)
{
    UiScriptata ui;
    // One command names a program that does not exist, the other is empty. Both must return false
    // and leave one message each, hence two in total.
    const TStringList lista = Righe({"Manca=/nessuna/cartella/programma --x", "Vuoto="});
    EXPECT_FALSE(EseguiMenuUtilita(lista, 0));
    EXPECT_FALSE(EseguiMenuUtilita(lista, 1));
    ASSERT_EQ(ui.Messaggi.size(), 2);
    // The message quotes the whole command line with its arguments, not just the program's path.
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Impossibile eseguire il file /nessuna/cartella/programma --x !"));
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_TRUE(EseguiMenuUtilita(Righe({"Vero=true"}), 0));
}

TEST(MenuUtilitaDialoghi, ModificaComandoConTastiera)
{
    // The constructor's flag chooses the title: true for a new command, false for a change, as the
    // last check shows.
    TFEditMenuUtility dlg(true);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Nuovo Comando Menù"));
    dlg.show();
    EXPECT_FALSE(dlg.BtnOk->isEnabled());
    dlg.EDescrizione->setFocus();
    QTest::keyClicks(dlg.EDescrizione, QStringLiteral("-Note"));
    EXPECT_FALSE(dlg.BtnOk->isEnabled());
    // Home and Delete strip the leading dash, turning the refused "-Note" into the accepted
    // "Note".
    QTest::keyClick(dlg.EDescrizione, Qt::Key_Home);
    QTest::keyClick(dlg.EDescrizione, Qt::Key_Delete);
    EXPECT_TRUE(dlg.BtnOk->isEnabled());
    // Typing over the selection leaves a lone "-". That is a valid description, but a separator
    // has no command of its own, so the command field goes off until the text changes.
    dlg.EDescrizione->selectAll();
    QTest::keyClicks(dlg.EDescrizione, QStringLiteral("-"));
    EXPECT_TRUE(dlg.BtnOk->isEnabled());
    EXPECT_FALSE(dlg.EComando->isEnabled());
    QTest::keyClick(dlg.EDescrizione, Qt::Key_Backspace);
    QTest::keyClicks(dlg.EDescrizione, QStringLiteral("Editor"));
    EXPECT_TRUE(dlg.EComando->isEnabled());

    // The file chooser puts a quoted path in the command.
    dlg.ScegliFile = [](QWidget *, const QString &partenza) {
        // No command has been entered yet, so the chooser is given an empty starting path.
        EXPECT_EQ(partenza, QString());
        return QStringLiteral("/opt/I miei/editor");
    };
    QTest::mouseClick(dlg.BtnComando, Qt::LeftButton);
    EXPECT_EQ(dlg.EComando->text(), QStringLiteral("\"/opt/I miei/editor\""));
    QTest::mouseClick(dlg.BtnOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TFEditMenuUtility(false).windowTitle(), QStringLiteral("Modifica Comando Menù"));
}

TEST(MenuUtilitaDialoghi, ConfigurazioneConPulsantiEDoppioClic)
{
    UiScriptata ui;
    TFMenuUtilita dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Menù Utilità"));
    dlg.Carica(Righe({"Calc=gnome-calculator", "-0=SEP", "Editor=gedit"}));
    QList<std::tuple<QString, QString, bool>> chiamate;
    // Answers are used in pairs, description then command. When none are left, Edita returns
    // false, as a cancelled editor would.
    QStringList risposte{QStringLiteral("Nuovo"), QStringLiteral("nuovo-cmd")};
    dlg.Edita = [&](QString &d, QString &c, bool nuovo) {
        // The values passed in are saved first, because d and c are references that the answers
        // below overwrite for the dialog to read.
        chiamate.append({d, c, nuovo});
        if (risposte.isEmpty())
            return false;
        d = risposte.takeFirst();
        c = risposte.takeFirst();
        return true;
    };
    dlg.show();
    EXPECT_EQ(dlg.Descrizioni->currentRow(), 0);
    EXPECT_FALSE(dlg.BtnSu->isEnabled());
    EXPECT_TRUE(dlg.BtnModifica->isEnabled());

    // A double click edits the entry under the mouse; a separator is not edited.
    QListWidgetItem *sep = dlg.Descrizioni->item(1);
    // visualItemRect works in viewport coordinates, so the clicks go to the viewport and not to
    // the list widget itself.
    const QPoint p = dlg.Descrizioni->visualItemRect(sep).center();
    QTest::mouseClick(dlg.Descrizioni->viewport(), Qt::LeftButton, {}, p);
    EXPECT_FALSE(dlg.BtnModifica->isEnabled());
    QTest::mouseDClick(dlg.Descrizioni->viewport(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(chiamate.isEmpty());
    QTest::keyClick(dlg.Descrizioni, Qt::Key_Down);
    EXPECT_TRUE(dlg.BtnModifica->isEnabled());
    const QPoint p2 = dlg.Descrizioni->visualItemRect(dlg.Descrizioni->item(2)).center();
    QTest::mouseClick(dlg.Descrizioni->viewport(), Qt::LeftButton, {}, p2);
    QTest::mouseDClick(dlg.Descrizioni->viewport(), Qt::LeftButton, {}, p2);
    ASSERT_EQ(chiamate.size(), 1);
    // The third value is false because an existing row is edited; a new one passes true.
    EXPECT_EQ(chiamate[0], std::make_tuple(QStringLiteral("Editor"), QStringLiteral("gedit"), false));
    EXPECT_EQ(dlg.Descrizioni->item(2)->text(), QStringLiteral("Nuovo"));
    EXPECT_EQ(dlg.Lista().Comandi()[2], QStringLiteral("Nuovo=nuovo-cmd"));

    // New as a separator: "SEP" whatever the command.
    risposte = QStringList{QStringLiteral("-"), QStringLiteral("ignorato")};
    // The new row lands last, at 3, and is selected, so Down is off. The scripted command
    // "ignorato" is dropped in favour of SEP.
    QTest::mouseClick(dlg.BtnNuovo, Qt::LeftButton);
    EXPECT_EQ(dlg.Descrizioni->currentRow(), 3);
    EXPECT_EQ(dlg.Lista().Comandi()[3], QStringLiteral("-=SEP"));
    EXPECT_FALSE(dlg.BtnGiu->isEnabled());

    QTest::mouseClick(dlg.BtnSu, Qt::LeftButton);
    EXPECT_EQ(dlg.Descrizioni->currentRow(), 2);
    EXPECT_EQ(dlg.Descrizioni->item(3)->text(), QStringLiteral("Nuovo"));

    // Deletion asks first; "No" keeps the entry.
    ui.Rispondi(TRispostaUi::No);
    // The answer is queued before the click because the question is asked while the click is
    // handled. A refused deletion still counts among the recorded questions, which is why two are
    // expected.
    QTest::mouseClick(dlg.BtnElimina, Qt::LeftButton);
    EXPECT_EQ(dlg.Descrizioni->count(), 4);
    ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(dlg.BtnElimina, Qt::LeftButton);
    EXPECT_EQ(dlg.Descrizioni->count(), 3);
    ASSERT_EQ(ui.Domande.size(), 2);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Eliminare il comando menù selezionato ?"));

    // A dropped local file becomes a new command; one that is not local is ignored.
    auto lascia = [&](const QUrl &u) {
        // The events only borrow the mime data, so it must outlive both of them. The cast to
        // QObject is needed because event() is protected in the widget classes; being virtual, it
        // still reaches the dialog.
        QMimeData dati;
        dati.setUrls({u});
        QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, &dati, Qt::LeftButton, {});
        // Without a drag in progress the application filters drop events: straight to the dialog.
        static_cast<QObject &>(dlg).event(&entra);
        // The drag is accepted for a web address too; what is not local is turned away only at the
        // drop.
        EXPECT_EQ(entra.isAccepted(), true);
        QDropEvent lascia(QPointF(5, 5), Qt::CopyAction, &dati, Qt::LeftButton, {});
        static_cast<QObject &>(dlg).event(&lascia);
    };
    chiamate.clear();
    risposte = QStringList{QStringLiteral("Strumento"), QStringLiteral("\"/opt/I miei/strumento\"")};
    lascia(QUrl(QStringLiteral("https://esempio.it/x")));
    EXPECT_TRUE(chiamate.isEmpty());
    lascia(QUrl::fromLocalFile(QStringLiteral("/opt/I miei/strumento")));
    ASSERT_EQ(chiamate.size(), 1);
    // The editor is offered the last part of the path as description and the quoted path as
    // command. The written list has "Strumento" with a capital, since the scripted answer replaces
    // that proposal.
    EXPECT_EQ(chiamate[0], std::make_tuple(QStringLiteral("strumento"), QStringLiteral("\"/opt/I miei/strumento\""), true));

    TStringList out;
    QTest::mouseClick(dlg.BtnOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    dlg.Scrivi(out);
    EXPECT_EQ(out.Lista(), (QStringList{"Calc=gnome-calculator", "-0=SEP", "Nuovo=nuovo-cmd", "Strumento=\"/opt/I miei/strumento\""}));
}

TEST(MenuUtilitaDialoghi, ConfigurazioneAnnullataNonCambiaNulla)
{
    TStringList lista = Righe({"Calc=gnome-calculator"});
    // ConfiguraMenuUtilita does not return until its dialog closes, so the steps are queued
    // beforehand and run inside the dialog's own event loop. Escape makes the call return false
    // with the list unchanged.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TFMenuUtilita *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->BtnHelp->isEnabled());
        dlg->Descrizioni->setFocus();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(ConfiguraMenuUtilita(lista));
    EXPECT_EQ(lista.Lista(), QStringList{"Calc=gnome-calculator"});
}
