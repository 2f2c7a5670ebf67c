/*
 * Drives the tile column, its frame and the tile dialogs as live widgets and checks the texts,
 * fonts, positions and pictures they end up with. ColonnaProva gives the column tests a shown
 * column, while the dialog tests take their company and login databases from AmbienteTiles. The
 * dialogs are modal, so SulDialogo must queue its action before the call that opens one, and that
 * action has to close the dialog or the test stays blocked. Checks on what the dialog did follow
 * the opening call, which returns once the dialog is closed. InizializzaTiles must come before
 * EseguiConfigTile, which throws without a manager.
 */
#include "ambiente_tiles.h"
#include "ui_scriptata.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/query.h"
#include "shell/tiles/dialoghi_tile.h"
#include "shell/tiles/script_notifica.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
struct ColonnaProva {
    // Declared before the column because members are built in this order and destroyed in reverse:
    // the column is built from the resource and is gone before the resource is released.
    std::unique_ptr<TXResource> Risorsa = PacchettoTileProva();
    TXTiles Colonna{*Risorsa};
    ColonnaProva()
    {
        Colonna.resize(262, 400);
        Colonna.show();
    }
};

// Runs `azione` on the modal dialog as soon as it is shown.
void SulDialogo(const std::function<void(QDialog *)> &azione)
{
    // A zero timer fires when an event loop next runs, here the dialog's own modal loop. The
    // lambda takes a copy of the function, since the reference parameter may be dead by then; what
    // that function itself captures by reference must outlive the opening call.
    QTimer::singleShot(0, [azione] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves this lambda, not the test that queued it, so the action is
        // skipped and the test goes on.
        ASSERT_NE(d, nullptr);
        azione(d);
    });
}
}  // namespace

TEST(ControlliTile, TitleFittedToItsTwoLines)
{
    ColonnaProva c;
    TXTile *t = c.Colonna.Add();
    t->SetTitolo(QStringLiteral("Ordini"));
    EXPECT_EQ(t->FTitoloLabel->text(), QStringLiteral("Ordini"));
    EXPECT_TRUE(t->FTitoloLabel->toolTip().isEmpty());
    const QString lungo = QStringLiteral("Ordini dei clienti in attesa di conferma da parte dell'ufficio commerciale di zona");
    t->SetTitolo(lungo);
    EXPECT_TRUE(t->FTitoloLabel->text().endsWith(QStringLiteral("...")));
    // Removing the three dots must leave a true beginning of the title: the label cuts the text at
    // its end and does not rewrite it.
    EXPECT_TRUE(lungo.startsWith(t->FTitoloLabel->text().chopped(3)));
    EXPECT_EQ(t->FTitoloLabel->toolTip(), lungo);
    // The getter keeps returning the full title, so the shortening stays a matter of the label and
    // can be redone at another width.
    EXPECT_EQ(t->Titolo(), lungo);
    // A wider tile gives the title more room.
    const int prima = t->FTitoloLabel->text().size();
    c.Colonna.resize(700, 400);
    // Lets pending layout and resize events reach the tile before its label is read again.
    QApplication::processEvents();
    EXPECT_GT(t->FTitoloLabel->text().size(), prima);
}

TEST(ControlliTile, ValueShrinksOnItsBaselineOrStars)
{
    ColonnaProva c;
    TXTile *t = c.Colonna.Add();
    t->SetValore(QStringLiteral("12"));
    EXPECT_EQ(t->FValoreLabel->font().pointSize(), 14);
    EXPECT_EQ(t->FValoreLabel->y(), 58);
    t->SetValore(QStringLiteral("1.234.567"));
    const int dimensione = t->FValoreLabel->font().pointSize();
    EXPECT_LT(dimensione, 14);
    EXPECT_GE(dimensione, 5);
    // A smaller font has less height, so the label moves down (y grows) to keep the digits on the
    // same baseline.
    EXPECT_GT(t->FValoreLabel->y(), 58);
    EXPECT_EQ(t->Valore(), QStringLiteral("1.234.567"));
    // Sixty digits do not fit even at the smallest size. The stars then go back to 14 points and y
    // 58, and unlike the title, Valore() returns the replaced text.
    t->SetValore(QString(60, QLatin1Char('9')));
    EXPECT_EQ(t->Valore(), QStringLiteral("***"));
    EXPECT_EQ(t->FValoreLabel->font().pointSize(), 14);
    EXPECT_EQ(t->FValoreLabel->y(), 58);

    const TValoreAdattato a = AdattaValoreTile(QFont(), 14, 54, QStringLiteral("1.234.567"));
    EXPECT_EQ(a.Testo, QStringLiteral("1.234.567"));
    EXPECT_EQ(a.Dimensione, dimensione);

    // The search lands where shrinking one point at a time would.
    const auto passoPasso = [](QFont f, int iniziale, int larghezza, const QString &v) {
        // Slow reference for the comparison below. It drops one point at a time while the text is
        // wider than larghezza - 8, so a width of 54 leaves 46 pixels. Regular weight is forced
        // because bold text would measure wider.
        f.setBold(false);
        f.setPointSize(iniziale);
        const int h = QFontMetrics(f).height();
        TValoreAdattato r{v, iniziale, 0};
        while (QFontMetrics(f).horizontalAdvance(r.Testo) > larghezza - 8) {
            // The test comes after measuring, so 5 points is the last size tried: a text too wide
            // at 6 is measured at 5, and if still too wide becomes stars at the initial size. The
            // stars themselves are not measured.
            if (f.pointSize() < 6) {
                f.setPointSize(iniziale);
                r.Testo = QStringLiteral("***");
                break;
            }
            f.setPointSize(f.pointSize() - 1);
        }
        r.Dimensione = f.pointSize();
        // The shift is the height lost by shrinking; it is 0 when the text fits at once and also
        // for stars, whose size was restored.
        r.Spostamento = h - QFontMetrics(f).height();
        return r;
    };
    for (const QString &v : {QStringLiteral("7"), QStringLiteral("1.234"), QStringLiteral("1.234.567"),
                             QStringLiteral("12.345.678,90"), QStringLiteral("€ 1.234.567.890,12"), QString(20, u'W')})
        for (int larghezza : {4, 30, 54, 80, 140})
            for (int iniziale : {14, 6, 18}) {
                // The widths include 4, where the limit is -4 and even "7" turns into stars, and
                // the initial sizes include 6, which leaves a single step down.
                const TValoreAdattato atteso = passoPasso(t->font(), iniziale, larghezza, v);
                const TValoreAdattato avuto = AdattaValoreTile(t->font(), iniziale, larghezza, v);
                EXPECT_EQ(avuto.Testo, atteso.Testo) << v.toStdString() << " " << larghezza << " " << iniziale;
                EXPECT_EQ(avuto.Dimensione, atteso.Dimensione) << v.toStdString() << " " << larghezza << " " << iniziale;
                EXPECT_EQ(avuto.Spostamento, atteso.Spostamento) << v.toStdString() << " " << larghezza;
            }
}

TEST(ControlliTile, CursorsClicksAndOrder)
{
    ColonnaProva c;
    TXTile *t1 = c.Colonna.Add();
    TXTile *t2 = c.Colonna.Add();
    TXTile *t3 = c.Colonna.Add();
    // The tiles get their final positions when the pending layout events are handled, so the y
    // values are read after this.
    QApplication::processEvents();
    EXPECT_LT(t1->y(), t2->y());
    EXPECT_LT(t2->y(), t3->y());
    EXPECT_EQ(t2->y() - t1->y(), t1->height() + 10);
    EXPECT_EQ(t1->FValoreLabel->cursor().shape(), Qt::ArrowCursor);

    QList<TXTile *> cliccate, aggiornate;
    t2->SetOnClick([&](TXTile *t) { cliccate << t; });
    t2->SetOnRefresh([&](TXTile *t) { aggiornate << t; });
    // The hand cursor follows the handler: it appears when a click handler is set and goes back to
    // the arrow when the handler is removed.
    EXPECT_EQ(t2->FValoreLabel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(t2->FRefreshImage->cursor().shape(), Qt::PointingHandCursor);
    t2->SetValore(QStringLiteral("5"));
    QTest::mouseClick(t2->FValoreLabel, Qt::LeftButton, {}, QPoint(t2->FValoreLabel->width() - 5, 5));
    QTest::mouseClick(t2->FRefreshImage, Qt::LeftButton);
    QTest::mouseClick(t1->FValoreLabel, Qt::LeftButton);
    // One entry in each list shows that the value and the refresh picture call separate handlers,
    // and that the click on t1, which has no handler, does not reach t2.
    EXPECT_EQ(cliccate, QList<TXTile *>{t2});
    EXPECT_EQ(aggiornate, QList<TXTile *>{t2});
    t2->SetOnClick(nullptr);
    EXPECT_EQ(t2->FValoreLabel->cursor().shape(), Qt::ArrowCursor);

    // The wheel scrolls the column.
    for (int i = 0; i < 8; ++i)
        c.Colonna.Add();
    // Eleven tiles in 200 pixels are taller than the view, which gives the scroll bar a range to
    // move in.
    c.Colonna.resize(262, 200);
    QApplication::processEvents();
    // An angle delta of -120 is one notch towards the user, which scrolls down from 0.
    QWheelEvent ruota(QPointF(50, 50), c.Colonna.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c.Colonna.viewport(), &ruota);
    EXPECT_GT(c.Colonna.verticalScrollBar()->value(), 0);
}

TEST(ControlliTile, TypesWithoutPicturesPaintAsType2)
{
    ColonnaProva c;
    EXPECT_THROW(c.Colonna.Images().GetLeftImage(7), EXError);
    EXPECT_THROW(c.Colonna.Images().GetIcon(1), EXError);
    TXTile *t = c.Colonna.Add();
    const QImage tipo2 = t->grab().toImage();
    t->SetTipoTile(7);
    // Type 7 has no picture and asking the collection for it throws, yet the tile paints without
    // error, exactly as before the change. Type 3 then proves that the comparison can tell two
    // pictures apart.
    EXPECT_EQ(t->grab().toImage(), tipo2);
    t->SetTipoTile(3);
    EXPECT_NE(t->grab().toImage(), tipo2);
}

TEST(ControlliTile, FrameRoutesItsEvents)
{
    auto r = PacchettoTileProva();
    QWidget pannello;
    // The frame is declared after its parent and the resource, so it is destroyed first and
    // detaches from the panel, which would otherwise delete a stack object.
    TXTileFrame f(&pannello, *r);
    pannello.resize(300, 400);
    pannello.show();
    QObject *mittente = nullptr;
    f.FOnConfigTileClick = [&](QObject *s) { mittente = s; };
    TXTile *cliccata = nullptr;
    f.FOnTileClick = [&](TXTile *t) { cliccata = t; };
    TXTile *t = f.AddTile();
    QApplication::processEvents();
    QTest::mouseClick(f.ConfigSpeedButton, Qt::LeftButton);
    QTest::mouseClick(t->FValoreLabel, Qt::LeftButton);
    // The sender passed on is the frame, not the button that was pressed.
    EXPECT_EQ(mittente, &f);
    EXPECT_EQ(cliccata, t);
    EXPECT_EQ(f.geometry(), pannello.rect());
    EXPECT_EQ(f.TileTitleLabel->text(), QStringLiteral("Dashboard"));
}

TEST(DialoghiTile, DetailShowsRowsAndRunsTheChoice)
{
    AmbienteTiles a;
    a.AggiungiTile(QStringLiteral("A"), QStringLiteral("CRMA0001"));
    TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());
    TXTile *tile = a.Frame->Tiles()->Tile(0);
    TNotificationScript script(QStringLiteral("A"), tile, QStringLiteral(R"J({"Values":[{"ValueName":"V","ValueType":"Testo"}],
        "SQL":"SELECT 1","Titolo":"t","Valore":"V","Hint":"","DetailSQL":"SELECT Id, Importo AS Importo_DVI, Importo AS Prezzo FROM Ordini"})J"));
    script.FSceltaMenu = QStringLiteral("CRMA0001");
    TXQuery q;
    q.SetDatabase(a.Azienda.Db.get());
    script.InitDetailQuery(q);
    QStringList scelte;
    // Kept so that the program-wide handler can be put back; the replacement writes to a list
    // local to this test and must not outlive it.
    const auto prima = ProcSceltaMenu;
    ProcSceltaMenu = [&](const QString &m, const QString &s) { scelte << m + QLatin1Char('/') + s; };

    bool esegui = false;
    QString formatoValore, formatoPrezzo, titolo;
    SulDialogo([&](QDialog *d) {
        auto *dlg = qobject_cast<TfdlgNotificationDetail *>(d);
        titolo = dlg->windowTitle();
        esegui = dlg->btOk->isVisible();
        // The formats are read while the dialog is open, with the query's fields in place. Both
        // columns hold the same Importo, so the alias alone makes the difference: the _DVI suffix
        // selects the value format, Prezzo gets the default.
        formatoValore = static_cast<TNumericField *>(q.FieldByName(QStringLiteral("Importo_DVI")))->DisplayFormat();
        formatoPrezzo = static_cast<TNumericField *>(q.FieldByName(QStringLiteral("Prezzo")))->DisplayFormat();
        EXPECT_EQ(dlg->KDBGriglia1->model()->rowCount(), 3);
        QTest::mouseClick(dlg->btOk, Qt::LeftButton);
    });
    MostraDettaglioTile(nullptr, &script, &q);
    EXPECT_TRUE(esegui);
    EXPECT_EQ(titolo, QStringLiteral("Tile A"));
    EXPECT_EQ(formatoValore, Formati().GetDisplay(fnValoreIT));
    EXPECT_EQ(formatoPrezzo, QStringLiteral("#,##0.00"));
    EXPECT_EQ(scelte, QStringList{QStringLiteral("CRMA/CRMA0001")});

    // A tile without a choice has no "&Esegui"; closing runs nothing.
    tile->FSceltaMenu.clear();
    // The script still carries its own choice, so what hides the button is the tile's field,
    // emptied just above.
    SulDialogo([&](QDialog *d) {
        esegui = static_cast<TfdlgNotificationDetail *>(d)->btOk->isVisible();
        QTest::mouseClick(static_cast<TfdlgNotificationDetail *>(d)->btAnnulla, Qt::LeftButton);
    });
    MostraDettaglioTile(nullptr, &script, &q);
    ProcSceltaMenu = prima;
    EXPECT_FALSE(esegui);
    EXPECT_EQ(scelte.size(), 1);

    // A detail SELECT that fails reaches the caller.
    TNotificationScript rotto(QStringLiteral("R"), QStringLiteral(R"J({"Values":[{"ValueName":"V","ValueType":"Testo"}],
        "SQL":"SELECT 1","Titolo":"t","Valore":"V","Hint":"","DetailSQL":"SELECT * FROM Inesistente"})J"));
    TXQuery q2;
    q2.SetDatabase(a.Azienda.Db.get());
    rotto.InitDetailQuery(q2);
    // No action is queued to close a dialog, so the error has to come out before a modal loop
    // starts.
    EXPECT_THROW(MostraDettaglioTile(nullptr, &rotto, &q2), EXError);
}

TEST(DialoghiTile, FormatsBySuffix)
{
    // The suffix counts in upper or lower case (_dvi) and even when it is the whole name (_DIN).
    // An unknown suffix (_DZZ) or one without its underscore (DVI) falls back to the default
    // format.
    struct Caso {
        const char *nome;
        QString atteso;
    } casi[] = {
        {"Qta_DQ1", Formati().GetDisplay(fnQuantita)}, {"Prezzo", QStringLiteral("#,##0.00")},
        {"ImportoTot_dvi", Formati().GetDisplay(fnValoreIT)}, {"X_DZZ", QStringLiteral("#,##0.00")},
        {"_DIN", Formati().GetDisplay(fnIntero)}, {"DVI", QStringLiteral("#,##0.00")}, {"Cambio_DCA", Formati().GetDisplay(fnCambio)},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TfdlgNotificationDetail::FormatoPerNomeCampo(QString::fromLatin1(c.nome)), c.atteso) << c.nome;
}

TEST(DialoghiTile, ConfigurationListsMovesAndSaves)
{
    UiScriptata ui;
    AmbienteTiles a;
    for (const char *id : {"A", "B", "C", "D"})
        a.AggiungiTile(QString::fromLatin1(id), QStringLiteral("CRMA0001"));
    a.Layout(QStringLiteral("[Ordered]\nB\nZ\n[Hidden]\nA\n"));
    TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());

    auto testi = [](QTreeWidget *l) {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(2) + (l->topLevelItem(i)->checkState(0) == Qt::Checked ? "+" : "-");
        return r;
    };
    SulDialogo([&](QDialog *d) {
        auto *dlg = static_cast<TfdlgTileConfig *>(d);
        QTreeWidget *l = dlg->ListViewTile;
        EXPECT_EQ(l->headerItem()->text(0), QStringLiteral("   Tile"));
        // B comes from the ordered section and A, unchecked, from the hidden one; C and D are not
        // in the layout and follow as visible; Z matches no tile and is dropped.
        EXPECT_EQ(testi(l), (QStringList{"B+", "A-", "C+", "D+"}));
        EXPECT_EQ(l->topLevelItem(0)->text(1), QStringLiteral("Vendite"));
        // The first item cannot go up.
        l->setCurrentItem(l->topLevelItem(0));
        QTest::mouseClick(dlg->sbTileUp, Qt::LeftButton);
        EXPECT_EQ(testi(l), (QStringList{"B+", "A-", "C+", "D+"}));
        QTest::mouseClick(dlg->sbTileDown, Qt::LeftButton);
        EXPECT_EQ(testi(l), (QStringList{"A-", "B+", "C+", "D+"}));
        // The selection travels with the moved item, so a further click would move B again.
        EXPECT_EQ(l->currentItem()->text(2), QStringLiteral("B"));
        // Dropped on another item, the dragged one goes just before it.
        dlg->ListViewTileDragDrop(l->topLevelItem(3), l->topLevelItem(0));
        EXPECT_EQ(testi(l), (QStringList{"D+", "A-", "B+", "C+"}));
        // An item dropped on itself stays where it is.
        dlg->ListViewTileDragDrop(l->topLevelItem(1), l->topLevelItem(1));
        EXPECT_EQ(testi(l), (QStringList{"D+", "A-", "B+", "C+"}));
        EXPECT_FALSE(dlg->ListViewTileDragOver(dlg->sbTileUp));
        EXPECT_TRUE(dlg->ListViewTileDragOver(l));
        l->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(dlg->btOk, Qt::LeftButton);
    });
    EXPECT_TRUE(EseguiConfigTile(nullptr));
    // The rows are saved from top to bottom and A, now checked, joins the ordered ones. The empty
    // hidden section keeps its heading, lines end in CR LF, and the unknown Z is gone.
    EXPECT_EQ(a.Login.ValoreSQL(QStringLiteral("SELECT Posizioni FROM UtentiDitte")).toString(),
              QStringLiteral("[Ordered]\r\nD\r\nA\r\nB\r\nC\r\n[Hidden]\r\n"));

    // Without the user's row: a message, nothing stored, the dialog stays until cancelled.
    a.Login.ExecuteDirect(QStringLiteral("DELETE FROM UtentiDitte"));
    bool aperto = false;
    SulDialogo([&](QDialog *d) {
        auto *dlg = static_cast<TfdlgTileConfig *>(d);
        QTest::mouseClick(dlg->btOk, Qt::LeftButton);
        // Read between the two clicks: a failed save must leave the dialog open, and the cancel
        // that follows is what ends the modal loop.
        aperto = dlg->isVisible();
        QTest::mouseClick(dlg->btAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(EseguiConfigTile(nullptr));
    EXPECT_TRUE(aperto);
    ASSERT_EQ(ui.TestiMessaggi().size(), 1);
    EXPECT_TRUE(ui.TestiMessaggi()[0].contains(QStringLiteral("non è stata salvata")));
    // Saving updates an existing row and does not create one.
    EXPECT_EQ(a.Login.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte")).toInt(), 0);
}

TEST(DialoghiTile, ConfigurationNeedsTheManager)
{
    try {
        EseguiConfigTile(nullptr);
        // Reached when the call returns without throwing, as it would if an earlier test had left
        // a manager alive.
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Istanza non inizializzata!"));
    }
}
