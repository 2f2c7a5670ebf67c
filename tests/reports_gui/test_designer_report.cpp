/*
 * Drives the report designer with simulated mouse and key events, then checks the result in the
 * property table, in the model and its preview page, and in the template file on disk. Finestra
 * supplies a shown, active window on sample data, while the free helpers find tree items, table
 * rows and buttons by visible text or object name. An object has to be selected in the tree before
 * its properties are read or typed, because the table shows the current selection. Menus and the
 * modal editor are driven by zero-delay timers queued before the call that opens them.
 */
#include "../reports/esempio_designer.h"
#include "platform/cartelle_speciali.h"
#include "reports/designer/designer_report.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
// Searches the tree at any depth by the exact text of the first column; with duplicates the first
// match wins, and null means no such item.
QTreeWidgetItem *Voce(QTreeWidget *albero, const QString &testo)
{
    const auto l = albero->findItems(testo, Qt::MatchExactly | Qt::MatchRecursive);
    return l.isEmpty() ? nullptr : l.first();
}

// Clicks an object of the report in the tree.
void ScegliInAlbero(TFDesignerReport &d, const QString &testo)
{
    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on with
    // whatever was selected before.
    auto *albero = d.findChild<QTreeWidget *>(QStringLiteral("AlberoReport"));
    QTreeWidgetItem *i = Voce(albero, testo);
    ASSERT_NE(i, nullptr) << testo.toStdString();
    // Scrolling comes first because visualItemRect depends on the scroll position, and its
    // coordinates are those of the viewport, which is why the click goes there and not to the tree
    // itself.
    albero->scrollToItem(i);
    QTest::mouseClick(albero->viewport(), Qt::LeftButton, {}, albero->visualItemRect(i).center());
    ASSERT_EQ(albero->currentItem(), i);
}

// Types the text, letters beyond ASCII included, as key presses with their text.
void Digita(QWidget *w, const QString &testo)
{
    for (QChar ch : testo) {
        // The char overload of keyClick derives a key code from an ASCII character. A letter such
        // as 'à' has no such code, so it is sent as an unknown key that carries its text, which is
        // what a line edit inserts.
        if (ch.unicode() < 128)
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Finds the row whose first column holds exactly this property name, skipping rows without an item
// there; -1 means the selected object does not show that property.
int Riga(QTableWidget *t, const QString &proprieta)
{
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0) && t->item(r, 0)->text() == proprieta)
            return r;
    return -1;
}

// Reads what the user sees in the value column: the current text of a combo box if the cell holds
// one, otherwise the item's text. A missing row gives "<assente>", so a comparison fails with a
// readable value instead of dereferencing a null item.
QString ValoreMostrato(TFDesignerReport &d, const QString &proprieta)
{
    auto *t = d.findChild<QTableWidget *>(QStringLiteral("ProprietaReport"));
    const int r = Riga(t, proprieta);
    if (r < 0)
        return QStringLiteral("<assente>");
    if (auto *c = qobject_cast<QComboBox *>(t->cellWidget(r, 1)))
        return c->currentText();
    return t->item(r, 1)->text();
}

// Types a value into the property's cell as a user does: click, F2, select all, type, Enter.
void ScriviProprieta(TFDesignerReport &d, const QString &proprieta, const QString &valore)
{
    auto *t = d.findChild<QTableWidget *>(QStringLiteral("ProprietaReport"));
    const int r = Riga(t, proprieta);
    ASSERT_GE(r, 0) << proprieta.toStdString();
    // Cells with a combo box have their own permanent editor, so the text goes straight into its
    // line edit; plain cells need F2 to create an editor first.
    if (auto *c = qobject_cast<QComboBox *>(t->cellWidget(r, 1))) {
        ASSERT_TRUE(c->isEditable());
        QTest::mouseClick(c->lineEdit(), Qt::LeftButton);
        QTest::keyClick(c->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        Digita(c->lineEdit(), valore);
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
    } else {
        QTableWidgetItem *i = t->item(r, 1);
        t->scrollToItem(i);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(i).center());
        QTest::keyClick(t->viewport(), Qt::Key_F2);
        // The table creates the editor on F2 and gives it the focus, so the focus widget is the
        // way to reach it. This works only while the designer is the active window.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        Digita(editor, valore);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits after the key, from the event loop.
        QCoreApplication::processEvents();
    }
}

// Clicks a toolbar button by object name. The name may belong to the button itself or to an
// action; when an action is found, the toolbar is asked for the widget that represents it, and
// that one is clicked.
void Premi(TFDesignerReport &d, const char *azione)
{
    auto *barra = d.findChild<QToolBar *>(QStringLiteral("BarraDesigner"));
    ASSERT_NE(barra, nullptr);
    QWidget *w = barra->findChild<QToolButton *>(QString::fromLatin1(azione));
    if (auto *a = d.findChild<QAction *>(QString::fromLatin1(azione)))
        w = barra->widgetForAction(a);
    ASSERT_NE(w, nullptr) << azione;
    QTest::mouseClick(w, Qt::LeftButton);
}

// An unreadable file and an empty one both give an empty array, so compare the result with
// non-empty content.
QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Member order matters here: file is built from dir, and d, declared last, is destroyed first,
// while the sample data and the temporary folder still exist.
struct Finestra {
    EsempioDesigner e;
    QTemporaryDir dir;
    // QTemporaryDir creates just its own root, so neither the Modelli folder nor the file exists
    // at the start; saving has to create both.
    QString file = dir.filePath(QStringLiteral("Modelli/clienti.xml"));
    std::unique_ptr<TFDesignerReport> d;

    Finestra()
    {
        QString messaggio;
        d = std::make_unique<TFDesignerReport>(nullptr, TModelloDesigner::Apri(e.Report, file, e.DatiDesigner(), messaggio), file);
        d->show();
        d->activateWindow();
        // Key presses and focusWidget depend on an active window, hence the wait. It is an EXPECT
        // because the fatal ASSERT macros contain a return statement that a constructor does not
        // accept.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
    }
};
}  // namespace

// Follows two edits from the property table to the preview, then to the saved file and back
// through a second designer, and ends with a close that must not ask anything.
TEST(DesignerGui, CambiaEtichettaECampoSalvaERilegge)
{
    UiScriptata ui;
    Finestra f;
    TFDesignerReport &d = *f.d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("KP7 Lirra [Modifica report]"));

    // The functions the expressions may call, by category, with their declarations.
    auto *funzioni = d.findChild<QTreeWidget *>(QStringLiteral("FunzioniReport"));
    QTreeWidgetItem *lookup = Voce(funzioni, QStringLiteral("DbLookup"));
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->parent()->text(0), QStringLiteral("Zentrova"));
    EXPECT_EQ(lookup->text(1), QStringLiteral("function DbLookup(const TableName: string; const ResultFieldName: string; "
                                              "const WhereCondition: string): string;"));

    // However slow the machine, the tint is drawn.
    d.ImpostaMsMassimiEvidenza(std::numeric_limits<qint64>::max());
    ScegliInAlbero(d, QStringLiteral("Titolo (Etichetta)"));
    EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Testo")), QStringLiteral("Elenco dei clienti"));
    ScriviProprieta(d, QStringLiteral("Testo"), QStringLiteral("Clienti per città"));
    ASSERT_TRUE(d.Anteprima().Ok) << d.Anteprima().Errore.toStdString();
    EXPECT_TRUE(TestiPagina(d.Anteprima().Pagina).contains(QStringLiteral("Clienti per città")));

    // The city column now prints the name: the page shows each name twice.
    ScegliInAlbero(d, QStringLiteral("Luogo (Testo da campo)"));
    EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Campo")), QStringLiteral("Città"));
    // Three sample customers are in Cesena. Once the column is bound to Nome the city disappears
    // from the page, and "Cliente 4" is counted twice, once in the name column and once in this
    // one.
    EXPECT_EQ(TestiPagina(d.Anteprima().Pagina).count(QStringLiteral("Cesena")), 3);
    ScriviProprieta(d, QStringLiteral("Campo"), QStringLiteral("Nome"));
    EXPECT_EQ(d.Modello().Report().TrovaComponente(QStringLiteral("Luogo"))->Campo, QStringLiteral("Nome"));
    EXPECT_EQ(TestiPagina(d.Anteprima().Pagina).count(QStringLiteral("Cliente 4")), 2);
    EXPECT_FALSE(TestiPagina(d.Anteprima().Pagina).contains(QStringLiteral("Cesena")));
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();

    // The component chosen is tinted on the page where it prints, in each detail row; a band is not.
    const auto tinte = [&](QRect zona) {
        // Counts the pixels of the overlay with some opacity inside the given area. The loops are
        // also bounded by the image size, so a null image counts as 0.
        const QImage ev = d.VistaPagina()->Evidenza(d.VistaPagina()->width());
        int n = 0;
        for (int y = zona.top(); y <= zona.bottom() && y < ev.height(); ++y)
            for (int x = zona.left(); x <= zona.right() && x < ev.width(); ++x)
                n += qAlpha(ev.pixel(x, y)) > 0;
        return n;
    };
    const int larghezza = d.VistaPagina()->width();
    const QRect tutta(0, 0, larghezza, d.VistaPagina()->heightForWidth(larghezza));
    // The tinted component prints in the right half. An equal count for the whole page and for
    // this half therefore shows that nothing on the left is tinted.
    const QRect meta_destra(larghezza / 2, 0, larghezza / 2, tutta.height());
    EXPECT_GT(tinte(meta_destra), 0);  // the second column now prints the name
    EXPECT_EQ(tinte(tutta), tinte(meta_destra));
    ScegliInAlbero(d, QStringLiteral("Dettaglio"));
    EXPECT_TRUE(d.VistaPagina()->Evidenza(larghezza).isNull());

    Premi(d, "Salva");
    EXPECT_TRUE(d.Salvato());
    const std::unique_ptr<TReport> letto = CaricaModello(f.file);
    EXPECT_EQ(letto->TrovaComponente(QStringLiteral("Titolo"))->Testo, QStringLiteral("Clienti per città"));
    EXPECT_EQ(letto->TrovaComponente(QStringLiteral("Luogo"))->Campo, QStringLiteral("Nome"));
    // Comparing the serialized text of both models covers the whole layout, not just the two
    // properties edited above.
    EXPECT_EQ(ScriviModello(*letto), ScriviModello(d.Modello().Report()));
    // The designer opened again on the file shows the same layout.
    QString messaggio;
    // The unedited sample report is passed again, so matching the edited layout shows that the
    // file on disk takes precedence over it.
    TFDesignerReport di_nuovo(nullptr, TModelloDesigner::Apri(f.e.Report, f.file, f.e.DatiDesigner(), messaggio), f.file);
    EXPECT_TRUE(messaggio.isEmpty()) << messaggio.toStdString();
    EXPECT_EQ(ScriviModello(di_nuovo.Modello().Report()), ScriviModello(d.Modello().Report()));

    // A picture of the window is written only when this environment variable holds a path;
    // ordinary runs skip the block.
    const QString foto = qEnvironmentVariable("KP7_IMMAGINE_DESIGNER");
    if (!foto.isEmpty()) {
        ScegliInAlbero(d, QStringLiteral("Titolo (Etichetta)"));
        funzioni->setCurrentItem(lookup);
        d.resize(1280, 760);
        QTest::qWait(50);
        // With no window manager the caption is drawn in a strip above the window.
        const QPixmap finestra = d.grab();
        // The extra 24 pixels on top hold the caption, and the window is painted below them: a
        // grab of 1280 x 760 pixels gives an image of 1280 x 784.
        QImage immagine(finestra.width(), finestra.height() + 24, QImage::Format_RGB32);
        immagine.fill(d.palette().color(QPalette::Window).darker(115));
        QPainter p(&immagine);
        QFont font = d.font();
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(8, 0, immagine.width() - 16, 24), Qt::AlignVCenter | Qt::AlignLeft, d.windowTitle());
        p.drawPixmap(0, 24, finestra);
        // The painter must release the image before it is saved.
        p.end();
        EXPECT_TRUE(immagine.save(foto, "PNG"));
    }

    // Saved: Esc closes without asking.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(ui.Domande.isEmpty());
}

// Checks that a rejected value leaves both table and model as they were, then that each attempt to
// close a modified designer asks about saving and obeys the answer.
TEST(DesignerGui, ValoreErratoTornaComEraEChiusuraChiedeDiSalvare)
{
    UiScriptata ui;
    Finestra f;
    TFDesignerReport &d = *f.d;
    ScegliInAlbero(d, QStringLiteral("Nome (Testo da campo)"));
    ScriviProprieta(d, QStringLiteral("Larghezza"), QStringLiteral("abc"));
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{QStringLiteral("'abc' non è un numero valido per 'Larghezza'.")});
    // The old width is shown again after the message, and the model does not count as modified,
    // since the rejected text never reached it.
    EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Larghezza")), QStringLiteral("90"));
    EXPECT_FALSE(d.Modello().Modificato());

    // The wheel over a list scrolls the table; it changes nothing.
    auto *visibile = d.findChild<QComboBox *>(QStringLiteral("Visibile"));
    ASSERT_NE(visibile, nullptr);
    // An angle delta of -120 is one wheel notch towards the user, which would move an ordinary
    // combo box to its next entry. Sending it directly to the combo box tests that this is
    // suppressed.
    QWheelEvent rotella(QPointF(5, 5), visibile->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(visibile, &rotella);
    EXPECT_EQ(visibile->currentText(), QStringLiteral("Sì"));
    EXPECT_TRUE(d.Modello().Report().TrovaComponente(QStringLiteral("Nome"))->Visible);

    ScriviProprieta(d, QStringLiteral("Larghezza"), QStringLiteral("80,5"));
    // The count is still 1, from "abc": the decimal comma was accepted. 80.5 has an exact binary
    // form, so comparing it for equality is sound.
    EXPECT_EQ(ui.Messaggi.size(), 1) << ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.Modello().Report().TrovaComponente(QStringLiteral("Nome"))->Posizione.width(), 80.5);

    // Esc or the window's close with changes asks, once each; Annulla stays, No closes without writing.
    ui.Rispondi(TRispostaUi::Annulla);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    ui.Rispondi(TRispostaUi::Annulla);
    EXPECT_FALSE(d.close());
    EXPECT_TRUE(d.isVisible());
    ui.Rispondi(TRispostaUi::No);
    EXPECT_TRUE(d.close());
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(ui.Domande.size(), 3);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Il layout del report è stato modificato. Si desidera salvarlo?"));
    EXPECT_FALSE(QFile::exists(f.file));
    // The window's place and its dividers are kept for the next time.
    EXPECT_TRUE(QFile::exists(CartelleSpeciali().ApplDataLocale() + QStringLiteral("RBuilder.ini")));
}

// Takes one label through its whole life: added from the menu, moved by keys and by mouse, then
// deleted. Later steps rely on the position left by earlier ones.
TEST(DesignerGui, AggiungeSpostaEdEliminaComponenti)
{
    UiScriptata ui;
    Finestra f;
    TFDesignerReport &d = *f.d;
    ScegliInAlbero(d, QStringLiteral("Dettaglio"));
    // "Aggiungi" opens the kinds; the first is a label.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    Premi(d, "Aggiungi");
    QCoreApplication::processEvents();
    // The offscreen platform does not give the window back after a popup by itself.
    QApplication::setActiveWindow(&d);
    auto *albero = d.findChild<QTreeWidget *>(QStringLiteral("AlberoReport"));
    ASSERT_NE(Voce(albero, QStringLiteral("Etichetta1 (Etichetta)")), nullptr);
    EXPECT_EQ(albero->currentItem()->text(0), QStringLiteral("Etichetta1 (Etichetta)"));
    EXPECT_EQ(Voce(albero, QStringLiteral("Etichetta1 (Etichetta)"))->parent()->text(0), QStringLiteral("Dettaglio"));
    // The new label prints its default text once for each detail row, and the sample data gives
    // six rows.
    EXPECT_EQ(TestiPagina(d.Anteprima().Pagina).count(QStringLiteral("Etichetta")), 6);

    // Ctrl+arrows move it by a millimetre, within the band.
    ScegliInAlbero(d, QStringLiteral("Etichetta1 (Etichetta)"));
    // The shortcuts go to the widget with the focus; the click made by ScegliInAlbero has put it
    // on the tree.
    ASSERT_EQ(QApplication::focusWidget(), albero);
    QTest::keyClick(albero, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(albero, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(albero, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Sinistra")), QStringLiteral("2"));
    EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Alto")), QStringLiteral("1"));
    // The label is already as low as the band allows, so a second step down leaves Alto at 1
    // instead of going to 2.
    QTest::keyClick(albero, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Alto")), QStringLiteral("1"));

    // Dragged on the page by 10 mm to the right, from where it prints.
    {
        TVistaPaginaDesigner *vista = d.VistaPagina();
        d.ImpostaMsMassimiEvidenza(std::numeric_limits<qint64>::max());
        // Clicking the item that is already current would change nothing, so the band is chosen in
        // between to make the label's selection, and its tint, happen anew.
        ScegliInAlbero(d, QStringLiteral("Dettaglio"));
        ScegliInAlbero(d, QStringLiteral("Etichetta1 (Etichetta)"));
        const QImage ev = vista->Evidenza(vista->width());
        QPoint su;
        // Scans row by row for the first tinted pixel, the top of the first printed copy. A null
        // point means "not found yet"; this holds because a found point is at least (11, 11). A
        // pixel at (40, 60) gives a press at (51, 71): one pixel inside the edge, plus the border
        // that the overlay does not include.
        for (int y = 0; y < ev.height() && su.isNull(); ++y)
            for (int x = 0; x < ev.width() && su.isNull(); ++x)
                if (qAlpha(ev.pixel(x, y)) > 0)
                    su = QPoint(x + 1, y + 1) + QPoint(10, 10);  // the sheet's grey border
        ASSERT_FALSE(su.isNull());
        // Converts 10 mm to whole pixels: at 0.25 mm per pixel that is 40. At 0.3 it is 33, or 9.9
        // mm, and the property must still read 12, from 2 plus 10.
        const QPoint fine = su + QPoint(int(std::lround(10 / vista->MmPerPixel())), 0);
        QTest::mousePress(vista, Qt::LeftButton, {}, su);
        // The halfway move makes the drag arrive in two steps; the final 12 shows that the
        // distance is not counted twice.
        QTest::mouseMove(vista, (su + fine) / 2);
        QTest::mouseMove(vista, fine);
        QTest::mouseRelease(vista, Qt::LeftButton, {}, fine);
        EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Sinistra")), QStringLiteral("12"));
        // Pressed off the component, the page does not move it.
        QTest::mousePress(vista, Qt::LeftButton, {}, QPoint(vista->width() - 15, vista->height() - 15));
        QTest::mouseRelease(vista, Qt::LeftButton, {}, QPoint(vista->width() - 80, vista->height() - 15));
        EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Sinistra")), QStringLiteral("12"));
        QTest::keyClick(vista, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Sinistra")), QStringLiteral("11"));
    }

    // Not while a property is being typed.
    auto *tabella = d.findChild<QTableWidget *>(QStringLiteral("ProprietaReport"));
    tabella->setFocus();
    QTest::keyClick(tabella, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(tabella, Qt::Key_Delete);
    // With the focus on the table, Ctrl+Down and Canc leave the component where the mouse and keys
    // had put it, and no deletion is proposed.
    EXPECT_EQ(d.Modello().Report().TrovaComponente(QStringLiteral("Etichetta1"))->Posizione.topLeft(), QPointF(11, 1));
    EXPECT_TRUE(ui.Domande.isEmpty());

    // Canc asks, then removes it.
    albero->setFocus();
    // No reply is scripted in this test, yet the component goes away: the scripted interface
    // answers this question with a consent by default.
    QTest::keyClick(albero, Qt::Key_Delete);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Eliminare il componente 'Etichetta1'?"));
    EXPECT_EQ(Voce(albero, QStringLiteral("Etichetta1 (Etichetta)")), nullptr);
    // The selection passes to the band that held the label, so the next Canc is aimed at a band.
    EXPECT_EQ(albero->currentItem()->text(0), QStringLiteral("Dettaglio"));
    EXPECT_FALSE(TestiPagina(d.Anteprima().Pagina).contains(QStringLiteral("Etichetta")));
    // A band is never removed.
    QTest::keyClick(albero, Qt::Key_Delete);
    EXPECT_NE(Voce(albero, QStringLiteral("Dettaglio")), nullptr);

    // The menu's last choices add the bands the report lacks.
    QStringList voci;
    QTimer::singleShot(0, [&voci] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            voci << a->text();
        // With no entry highlighted, Up wraps round to the last one, here the summary band, which
        // is then created with a height of 10.
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    Premi(d, "Aggiungi");
    QCoreApplication::processEvents();
    EXPECT_EQ(voci.mid(voci.size() - 2), (QStringList{"Banda: Intestazione di pagina", "Banda: Riepilogo"}));
    ASSERT_NE(d.Modello().Report().Riepilogo, nullptr);
    EXPECT_EQ(albero->currentItem()->text(0), QStringLiteral("Riepilogo"));
    EXPECT_EQ(ValoreMostrato(d, QStringLiteral("Altezza")), QStringLiteral("10"));
}

// Opens the designer through ModificaReport on a template in a foreign format: the built-in layout
// is shown, and saving moves the foreign file aside to a name ending in .orig.
TEST(DesignerGui, ModificaReportSuUnModelloNonNostroNeConservaLaCopia)
{
    UiScriptata ui;
    EsempioDesigner e;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clienti.rtm"));
    const QByteArray suite = "object ppReport: TppReport\r\n  Template.Format = ftASCII\r\nend\r\n";
    {
        // The inner scope closes the file, flushing it to disk before the designer reads it.
        // Without the Text flag the bytes are written as they are, so they can be compared with
        // the copy later.
        QFile w(file);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(suite);
    }
    bool visto = false;
    // ModificaReport does not return until its window closes, so the editing is queued beforehand
    // and runs inside the modal loop. The flag visto shows that the callback got past its checks.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFDesignerReport *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        visto = true;
        // The module's own layout is open.
        EXPECT_EQ(ScriviModello(d->Modello().Report()), ScriviModello(e.Report));
        ScegliInAlbero(*d, QStringLiteral("Titolo (Etichetta)"));
        ScriviProprieta(*d, QStringLiteral("Testo"), QStringLiteral("Personalizzato"));
        QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);
        // Ctrl+S has just saved, so Esc closes without a question and ModificaReport returns true.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(ModificaReport(nullptr, e.Report, file, e.DatiDesigner()));
    EXPECT_TRUE(visto);
    // The order is part of the check: the first message belongs to opening the unreadable
    // template, the second to saving over it.
    EXPECT_EQ(ui.TestiMessaggi(),
              (QStringList{QStringLiteral("Il modello di stampa '%1' non è un modello di KP7 Lirra e non può essere letto: "
                                          "viene stampato il layout predefinito del report.")
                               .arg(file),
                           QStringLiteral("Il file che c'era prima è stato conservato in '%1.orig'.").arg(file)}));
    EXPECT_EQ(Leggi(file + QStringLiteral(".orig")), suite);
    EXPECT_EQ(CaricaModello(file)->TrovaComponente(QStringLiteral("Titolo"))->Testo, QStringLiteral("Personalizzato"));

    // Without a template path there is nothing to design.
    ui.Messaggi.clear();
    EXPECT_FALSE(ModificaReport(nullptr, e.Report, QString(), e.DatiDesigner()));
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{QStringLiteral("Modifica layout non disponibile per il report selezionato!")});
}
