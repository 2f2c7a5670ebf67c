// The data grid on real widgets: title clicks, the corner menu, keys, wheel, the view following
// the cursor, painting the painted row, copies, the find, the filter dialogs.

#include "dati_prova.h"
#include "sanitizzatori.h"
#include "griglia_prova.h"
#include "ui_scriptata.h"

#include "data/filtri_griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/filtri_dialoghi.h"
#include "ui/controls/griglia.h"
#include "base/ini_file.h"
#include "platform/cartelle_speciali.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <sys/stat.h>

namespace {

// A grid over a small dataset in a window of its own. Members are destroyed in reverse order: the
// window goes first and takes the grid with it, as its Qt child, while the source, the dataset and
// the scripted dialogs still exist. Keep that order when adding members.
struct TGrigliaProva {
    UiScriptata Ui;
    TClientiProva Dati;
    TXDataSource Sorgente;
    QWidget Finestra;
    TKDBGriglia *Griglia;

    // The dataset has four rows of its own and righe adds to them: TGrigliaProva p(200) has 204
    // records.
    explicit TGrigliaProva(int righe = 0) : Dati(righe)
    {
        Sorgente.SetDataSet(&Dati);
        Griglia = new TKDBGriglia(&Finestra);
        Griglia->setObjectName("Griglia");
        Griglia->SetDataSource(&Sorgente);
        Finestra.resize(700, 300);
        Griglia->resize(680, 280);
    }
    // Shows the window and gives the grid the keyboard focus. Tests that click or type assert the
    // result, because the focus needs an active window.
    bool Mostra()
    {
        const bool ok = MostraEAttiva(Finestra);
        Griglia->setFocus();
        return ok;
    }
    // Text as the grid displays it, taken from its model and not from the dataset. riga counts
    // from 0 while RecNo counts from 1; the column is looked up by field name, so it still holds
    // after columns are moved.
    QString Cella(int riga, const QString &campo) const
    {
        return Griglia->model()->index(riga, Griglia->IndiceColonna(campo)).data().toString();
    }
    QPoint CentroTitolo(int colonna) const
    {
        QHeaderView *h = Griglia->horizontalHeader();
        return QPoint(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2);
    }
    QPoint CentroCella(int riga, int colonna) const { return Griglia->visualRect(Griglia->model()->index(riga, colonna)).center(); }
};

}  // namespace

TEST(Griglia, ClicSulTitoloOrdinaPoiInverte)
{
    TGrigliaProva p;
    p.Griglia->SetOpzioni(p.Griglia->Opzioni() | ogOrdinamento);
    // Without the indicator column there is no corner button, and the first field's title starts
    // at the left edge, where the last click of this test lands.
    p.Griglia->SetOptions(p.Griglia->Options() & ~TDBGridOptions(dgIndicator));
    ASSERT_TRUE(p.Mostra());
    EXPECT_FALSE(p.Griglia->PulsanteMenu()->isVisible());
    const int nome = p.Griglia->IndiceColonna("Nome");
    ASSERT_EQ(nome, 1);
    QTest::mouseClick(p.Griglia->horizontalHeader()->viewport(), Qt::LeftButton, {}, p.CentroTitolo(nome));
    EXPECT_EQ(p.Dati.SortFieldName(), "Nome");
    EXPECT_EQ(p.Dati.SortType(), dstAscending);
    EXPECT_EQ(p.Cella(0, "Nome"), "Anna Bianchi");
    QTest::mouseClick(p.Griglia->horizontalHeader()->viewport(), Qt::LeftButton, {}, p.CentroTitolo(nome));
    EXPECT_EQ(p.Dati.SortType(), dstDescending);
    EXPECT_EQ(p.Cella(0, "Nome"), "Mario \"Bepi\" Rossi");
    // No indicator column: a click at the top-left corner is a title click, never the menu.
    QTest::mouseClick(p.Griglia->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(p.Griglia->Menu()->isVisible());
    EXPECT_EQ(p.Dati.SortFieldName(), "Codice");
}

TEST(Griglia, MenuNellAngolo)
{
    TGrigliaProva p;
    // Hiding columns, filters and the clipboard copy are on, the Excel export is not. The export
    // that is off keeps its entry and is only disabled, marked (x) in the list built below.
    p.Griglia->SetOpzioni(TKDBGrigliaOpzioni(ogNascondiScopri) | ogFiltro);
    p.Griglia->SetEsportazioni(egAppunti);
    ASSERT_TRUE(p.Mostra());
    ASSERT_TRUE(p.Griglia->PulsanteMenu()->isVisible());
    QTest::mouseClick(p.Griglia->PulsanteMenu(), Qt::LeftButton);
    QMenu *m = p.Griglia->Menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->isVisible(); }));
    QStringList voci;
    for (QAction *a : m->actions())
        voci << (a->isSeparator() ? QString("-") : a->text() + QString(a->isEnabled() ? "" : " (x)"));
    EXPECT_EQ(voci, QStringList({"Esporta su excel (x)", "Copia in appunti", "-", "Filtra dati...", "Rimuovi filtri dati",
                                 "-", "Nascondi o scopri colonne...", "Ripristina colonne predefinite"}));
    m->hide();
}

TEST(Griglia, TastiDelleRighe)
{
    TGrigliaProva p;
    p.Griglia->SetNewRecordActionType(atAppend);
    ASSERT_TRUE(p.Mostra());
    QTest::keyClick(p.Griglia, Qt::Key_F4);
    EXPECT_EQ(p.Dati.State(), dsInsert);
    EXPECT_EQ(p.Griglia->model()->rowCount(), 5);
    EXPECT_EQ(p.Griglia->currentIndex().row(), 4);  // appended at the end
    QTest::keyClick(p.Griglia, Qt::Key_Escape);
    EXPECT_EQ(p.Dati.State(), dsBrowse);
    EXPECT_EQ(p.Griglia->model()->rowCount(), 4);

    p.Griglia->SetNewRecordActionType(atInsert);
    // Inserting opens the new row at the current place: on record 2 it takes index 1 and pushes
    // 00200 down to index 2. With atAppend above, it came after the four rows, at index 4.
    p.Dati.SetRecNo(2);
    QTest::keyClick(p.Griglia, Qt::Key_F4);
    EXPECT_EQ(p.Griglia->currentIndex().row(), 1);
    EXPECT_EQ(p.Cella(2, "Codice"), "00200");
    QTest::keyClick(p.Griglia, Qt::Key_Escape);
    EXPECT_EQ(p.Griglia->currentIndex().row(), p.Dati.RecNo() - 1) << p.Dati.RecNo();

    // F3 edits, F10 posts.
    QTest::keyClick(p.Griglia, Qt::Key_F3);
    EXPECT_EQ(p.Dati.State(), dsEdit);
    p.Dati.FieldByName("Nome")->SetAsString("Anna Neri");
    EXPECT_EQ(p.Cella(p.Dati.RecNo() - 1, "Nome"), "Anna Neri");  // the row in edit shows its buffer
    QTest::keyClick(p.Griglia, Qt::Key_F10);
    EXPECT_EQ(p.Dati.State(), dsBrowse);
    EXPECT_EQ(p.Cella(p.Dati.RecNo() - 1, "Nome"), "Anna Neri");
}

// Leaving the grid for another control drops a new row nobody typed in; a typed row, a row in
// edit and a grid without the option keep theirs.
TEST(Griglia, AnnullaUscendoDallaGriglia)
{
    // Opzione switches dgCancelOnExit, Tasto opens the row (F4 a new one, F3 an edit), Scritto is
    // typed into Nome, and Stato and Righe are what must be left after the exit. The four rows are
    // five while a new one is pending.
    struct TCaso {
        const char *Nome;
        bool Opzione;
        Qt::Key Tasto;
        const char *Scritto;
        TDataSetState Stato;
        int Righe;
    };
    const TCaso casi[] = {
        {"nuova vuota", true, Qt::Key_F4, "", dsBrowse, 4},
        {"nuova scritta", true, Qt::Key_F4, "Zeta", dsInsert, 5},
        {"senza opzione", false, Qt::Key_F4, "", dsInsert, 5},
        {"in modifica", true, Qt::Key_F3, "", dsEdit, 4},
    };
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        TGrigliaProva p;
        auto *altro = new QLineEdit(&p.Finestra);
        altro->setGeometry(600, 270, 80, 24);
        p.Griglia->SetOptions(c.Opzione ? p.Griglia->Options() | dgCancelOnExit
                                        : p.Griglia->Options() & ~TDBGridOptions(dgCancelOnExit));
        ASSERT_TRUE(p.Mostra());
        QTest::mouseClick(p.Griglia->viewport(), Qt::LeftButton, {}, p.CentroCella(1, p.Griglia->IndiceColonna("Nome")));
        QTest::keyClick(p.Griglia, c.Tasto);
        if (*c.Scritto) {
            // The first key opens the cell's editor, the rest go to it.
            QTest::keyClicks(p.Griglia, QString(c.Scritto).left(1));
            ASSERT_NE(QApplication::focusWidget(), p.Griglia);
            QTest::keyClicks(QApplication::focusWidget(), QString(c.Scritto).mid(1));
        }
        // A dialog over the window is no exit from the grid.
        QDialog sopra(&p.Finestra);
        sopra.show();
        QApplication::setActiveWindow(&sopra);
        sopra.close();
        QApplication::setActiveWindow(&p.Finestra);
        // The untouched new row survives the dialog even with the option on: activating another
        // window must not be taken for leaving the grid.
        EXPECT_EQ(p.Dati.State(), c.Tasto == Qt::Key_F4 ? dsInsert : dsEdit);

        // This click moves the focus within the same window, which is the exit that counts. Only
        // the new row with nothing typed is dropped, back to dsBrowse and four rows.
        QTest::mouseClick(altro, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), altro);
        EXPECT_EQ(p.Dati.State(), c.Stato);
        EXPECT_EQ(p.Griglia->model()->rowCount(), c.Righe);
        if (*c.Scritto) {
            EXPECT_EQ(p.Dati.FieldByName("Nome")->AsString(), c.Scritto);
        }
        p.Dati.Cancel();
    }
}

TEST(Griglia, CtrlCancConDueRigheSelezionateNonElimina)
{
    TGrigliaProva p;
    p.Griglia->SetOptions(p.Griglia->Options() | dgMultiSelect);
    ASSERT_TRUE(p.Mostra());
    QTest::mouseClick(p.Griglia->viewport(), Qt::LeftButton, {}, p.CentroCella(0, 1));
    QTest::mouseClick(p.Griglia->viewport(), Qt::LeftButton, Qt::ControlModifier, p.CentroCella(2, 1));
    ASSERT_EQ(p.Griglia->RigheSelezionate(), 2);
    // With two rows selected the key does nothing, not even ask: the question speaks of the
    // current record alone.
    QTest::keyClick(p.Griglia, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(p.Dati.RecordCount(), 4);
    EXPECT_TRUE(p.Ui.Domande.isEmpty());

    // One row: the question, No by default keeps it, Yes deletes it.
    QTest::mouseClick(p.Griglia->viewport(), Qt::LeftButton, {}, p.CentroCella(1, 1));
    QTest::keyClick(p.Griglia, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(p.Ui.Domande.size(), 1);
    EXPECT_EQ(p.Ui.Domande[0].testo, "Eliminare il record corrente?");
    EXPECT_EQ(p.Dati.RecordCount(), 4);
    // The answer is laid down before the key, as the question comes up while the key is being
    // handled. F6 deletes like Ctrl+Del; 00200 goes and 00300 moves up to index 1.
    p.Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(p.Griglia, Qt::Key_F6);
    EXPECT_EQ(p.Dati.RecordCount(), 3);
    EXPECT_EQ(p.Griglia->model()->rowCount(), 3);
    EXPECT_EQ(p.Cella(1, "Codice"), "00300");
}

TEST(Griglia, RotellaUnRecordPerScatto)
{
    TGrigliaProva p(40);
    ASSERT_TRUE(p.Mostra());
    const QPoint centro = p.Griglia->viewport()->rect().center();
    // Qt gives 120 units for a usual wheel notch, negative downwards. -240 is two notches and
    // takes record 1 to 3; +120 then goes back one, to 2.
    QWheelEvent giu(centro, p.Griglia->viewport()->mapToGlobal(centro), {}, QPoint(0, -240), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.Griglia->viewport(), &giu);
    EXPECT_EQ(p.Dati.RecNo(), 3);
    QWheelEvent su(centro, p.Griglia->viewport()->mapToGlobal(centro), {}, QPoint(0, 120), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.Griglia->viewport(), &su);
    EXPECT_EQ(p.Dati.RecNo(), 2);
    EXPECT_EQ(p.Griglia->currentIndex().row(), 1);
}

TEST(Griglia, VistaECursoreAlPasso)
{
    TGrigliaProva p(200);
    ASSERT_TRUE(p.Mostra());
    QTest::mouseClick(p.Griglia->viewport(), Qt::LeftButton, {}, p.CentroCella(2, 1));
    EXPECT_EQ(p.Dati.RecNo(), 3);
    QTest::keyClick(p.Griglia, Qt::Key_Down);
    EXPECT_EQ(p.Dati.RecNo(), 4);
    p.Dati.Last();
    // With 204 records the last is index 203, and the view must scroll to keep it in sight though
    // the move came from the dataset.
    EXPECT_EQ(p.Griglia->currentIndex().row(), 203);
    EXPECT_TRUE(p.Griglia->viewport()->rect().intersects(p.Griglia->visualRect(p.Griglia->currentIndex())));
    // The scroll bar moves the view only.
    p.Griglia->verticalScrollBar()->setValue(0);
    EXPECT_EQ(p.Dati.RecNo(), 204);
    // A refused move leaves the view on the dataset's row.
    p.Dati.BeforeScroll = [](TDataSet *) { throw EAbort(); };
    QTest::mouseClick(p.Griglia->viewport(), Qt::LeftButton, {}, p.CentroCella(1, 1));
    EXPECT_EQ(p.Dati.RecNo(), 204);
    EXPECT_EQ(p.Griglia->currentIndex().row(), 203);
    p.Dati.BeforeScroll = nullptr;
}

TEST(Griglia, OnDrawColumnCellLeggeLaRigaDipinta)
{
    TGrigliaProva p;
    QSet<QString> codici;
    int eventi = 0;
    p.Dati.AfterScroll = [&](TDataSet *) { ++eventi; };
    // While a cell is painted, the dataset's fields read as those of the painted row, not of the
    // current one. The brush is set before XDefaultDrawColumnCell, which paints with it.
    p.Griglia->OnDrawColumnCell = [&](TKDBGriglia *g, const QRect &r, int colonna, const TColonnaGriglia &c,
                                      TGridDrawState s) {
        codici << p.Dati.FieldByName("Codice")->AsString();
        if (p.Dati.FieldByName("Importo")->IsNull())
            g->Canvas().Brush = QColor(255, 0, 0);
        g->XDefaultDrawColumnCell(r, colonna, c, s);
    };
    ASSERT_TRUE(p.Mostra());
    p.Dati.SetRecNo(3);
    // The count restarts here, after the test's own move. Grabbing the image paints all four rows,
    // and must neither move the current record nor raise a scroll event.
    eventi = 0;
    const QImage immagine = p.Griglia->grab().toImage();
    EXPECT_EQ(codici, QSet<QString>({"00123", "00200", "00300", "00400"}));
    EXPECT_EQ(p.Dati.RecNo(), 3);
    EXPECT_EQ(eventi, 0);
    // The row with no amount is red, the others are not.
    const QPoint cella = p.Griglia->viewport()->mapTo(p.Griglia, p.CentroCella(1, 1) + QPoint(0, 0));
    const QPoint altra = p.Griglia->viewport()->mapTo(p.Griglia, p.CentroCella(3, 1));
    const qreal dpr = immagine.devicePixelRatio();
    EXPECT_EQ(immagine.pixelColor((cella + QPoint(-30, -4)) * dpr), QColor(255, 0, 0));
    EXPECT_NE(immagine.pixelColor((altra + QPoint(-30, -4)) * dpr), QColor(255, 0, 0));
}

TEST(Griglia, PasswordMascherata)
{
    TGrigliaProva p;
    EXPECT_EQ(p.Cella(0, "Parola"), "********");
    EXPECT_FALSE(p.Griglia->model()->flags(p.Griglia->model()->index(0, p.Griglia->IndiceColonna("Parola")))
                     .testFlag(Qt::ItemIsEditable));
}

TEST(Griglia, CopiaInAppuntiEInExcel)
{
    TGrigliaProva p;
    ASSERT_TRUE(p.Griglia->CopiaInAppunti(true, false));
    EXPECT_TRUE(p.Ui.Appunti.startsWith("Codice\tNome\tImporto\tNote\tData\tParola\tAttivo\r\n00123\t"));
    EXPECT_EQ(p.Ui.TestiMessaggi().last(),
              "I dati sono disponibili negli appunti. E' adesso possibile incollarli in altre applicazioni.");

    // A row in edit: nothing happens.
    p.Dati.Edit();
    p.Ui.Appunti.clear();
    EXPECT_FALSE(p.Griglia->CopiaInAppunti(true, false));
    EXPECT_TRUE(p.Ui.Appunti.isEmpty());
    p.Dati.Cancel();

    // Cancelled: the clipboard stays as it was.
    p.Ui.AnnullaProgressoDopo(1);
    EXPECT_FALSE(p.Griglia->CopiaInExcel(true, true));
    EXPECT_TRUE(p.Ui.Appunti.isEmpty());
    p.Ui.AnnullaProgressoDopo(-1);

    KP7_SENZA_XLSX_SOTTO_ASAN();
    ASSERT_TRUE(p.Griglia->CopiaInExcel(true, true));
    ASSERT_EQ(p.Ui.FileAperti.size(), 1);
    const QString file = p.Ui.FileAperti[0];
    EXPECT_TRUE(file.endsWith(".xlsx"));
    // The company's rows go to the user's private folder, for the user only, until the program ends.
    EXPECT_EQ(QFileInfo(file).absolutePath() + QLatin1Char('/'), CartelleSpeciali().Temp());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // An xlsx is a zip of XML files. The sheet is read in full and the archive closed before
    // RimuoviFileTemporanei deletes the file; the checks then work on the text in memory.
    QuaZip zip(file);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    ASSERT_TRUE(zip.setCurrentFile("xl/worksheets/sheet1.xml"));
    QuaZipFile voce(&zip);
    ASSERT_TRUE(voce.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(voce.readAll());
    voce.close();
    zip.close();
    RimuoviFileTemporanei();
    EXPECT_FALSE(QFileInfo::exists(file));
    // The code must be written as text, since a number would lose the zeros of 00123. The four
    // records fill rows 2 to 5 below the titles, so a cell A6 would mean a row too many, and the
    // password must not appear in clear.
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="A2"[^>]*t="inlineStr"><is><t>00123</t>)"))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QRegularExpression("<c r=\"D2\"[^>]*><is><t[^>]*>prima riga\nseconda riga</t>")));
    EXPECT_FALSE(xml.contains("segreta"));
    EXPECT_FALSE(xml.contains("r=\"A6\""));
}

TEST(Griglia, RicercaNellaColonnaConF9)
{
    TGrigliaProva p;
    ASSERT_TRUE(p.Mostra());
    QTest::mouseClick(p.Griglia->viewport(), Qt::LeftButton, {}, p.CentroCella(0, 1));
    QTest::keyClick(p.Griglia, Qt::Key_F9);
    QDialog *d = p.Griglia->DialogoRicerca();
    ASSERT_TRUE(d);
    // The dialog takes the focus, so the grid shows its selection without it for as long as the
    // dialog is open.
    EXPECT_TRUE(p.Griglia->Options().testFlag(dgAlwaysShowSelection));
    auto *testo = d->findChild<QLineEdit *>("Testo");
    // The search runs in the column that was current, Nome. Return brings the cursor to record 3,
    // and closing the dialog leaves both record and column there.
    QTest::keyClicks(testo, "*ross");
    QTest::keyClick(testo, Qt::Key_Return);
    EXPECT_EQ(p.Dati.RecNo(), 3);
    d->reject();
    EXPECT_FALSE(p.Griglia->Options().testFlag(dgAlwaysShowSelection));
    EXPECT_EQ(p.Dati.RecNo(), 3);
    EXPECT_EQ(p.Griglia->currentIndex().column(), 1);
}

TEST(Griglia, ColonneDelFileEPredefinite)
{
    TGrigliaProva p;
    for (const char *c : {"Codice", "Nome", "Importo"})
        p.Griglia->Columns().Add(c).Width = 90;
    ASSERT_TRUE(p.Mostra());
    EXPECT_EQ(p.Griglia->ColonnePredefinite().size(), 3);
    EXPECT_EQ(p.Griglia->model()->columnCount(), 3);
    QTemporaryDir dir;
    const QString ini = dir.filePath("griglia.ini");
    // Importo goes first and Nome is hidden, and this layout is saved. The restore brings back
    // Codice first with Nome shown, so the layout seen after the reading can only have come from
    // the file.
    p.Griglia->Columns().Move(2, 0);
    p.Griglia->ImpostaColonnaVisibile("Nome", false);
    EXPECT_TRUE(p.Griglia->isColumnHidden(p.Griglia->IndiceColonna("Nome")));
    p.Griglia->SalvaConfigurazione(ini, "Griglia");
    p.Griglia->RipristinaColonnePredefinite();
    EXPECT_EQ(p.Griglia->IndiceColonna("Codice"), 0);
    EXPECT_FALSE(p.Griglia->isColumnHidden(1));
    p.Griglia->LeggiConfigurazione(ini, "Griglia");
    EXPECT_EQ(p.Griglia->IndiceColonna("Importo"), 0);
    EXPECT_TRUE(p.Griglia->isColumnHidden(p.Griglia->IndiceColonna("Nome")));
    // A title drag moves the column in the list.
    QHeaderView *h = p.Griglia->horizontalHeader();
    // The drag from 0 to 2 must reorder the list itself and leave the header with no shift of its
    // own: logical 2 at visual 2. Otherwise the column would be moved once by the list and again
    // by the header.
    h->moveSection(0, 2);
    EXPECT_EQ(p.Griglia->Columns()[2].FieldName, "Importo");
    EXPECT_EQ(h->logicalIndex(2), 2);
}

// Widths and visibility set on the designed columns after adding them reach the view, the last
// column's included.
TEST(Griglia, ColonneDisegnateConLeLoroLarghezze)
{
    TGrigliaProva p;
    for (const char *c : {"Codice", "Nome", "Importo"})
        p.Griglia->Columns().Add(c).Width = 90;
    p.Griglia->Columns().Add("Note").Visible = false;
    p.Griglia->Columns().Add("Data").Width = 130;
    // Width and Visible are assigned on what Add returns, so after the column is already in the
    // list. Loaded then carries the finished values to the view.
    p.Griglia->Loaded();
    ASSERT_TRUE(p.Mostra());
    EXPECT_EQ(p.Griglia->columnWidth(2), 90);
    EXPECT_TRUE(p.Griglia->isColumnHidden(3));
    EXPECT_EQ(p.Griglia->columnWidth(4), 130);
}

TEST(FiltriDialoghi, ElencoAnnullaLasciaIlDataset)
{
    UiScriptata ui;
    TClientiProva ds;
    ds.GridFilters().AddFilter(std::make_unique<TXIntegerFilter>(ds.FieldByName("ZEVRowVersion"), fotMaggiore, 7));
    ds.GridFilters().AddFilter(std::make_unique<TXStringFilter>(ds.FieldByName("Nome"), fotSimileA, "i"));
    // The dialog works on its own copy of the filters. Removing both empties its list and disables
    // the buttons, but Annulla writes nothing back and the dataset keeps its 2.
    TXFilterDialog d(&ds, {});
    ASSERT_EQ(d.FiltersListView->topLevelItemCount(), 2);
    EXPECT_EQ(d.FiltersListView->topLevelItem(0)->text(0), "ZEVRowVersion maggiore di 7");
    EXPECT_EQ(d.FiltersListView->topLevelItem(1)->text(0), "Nome contiene i");
    EXPECT_TRUE(d.BtnRimuovi->isEnabled());
    QTest::mouseClick(d.BtnRimuovi, Qt::LeftButton);
    EXPECT_EQ(d.FiltersListView->topLevelItemCount(), 1);
    QTest::mouseClick(d.BtnRimuovi, Qt::LeftButton);
    EXPECT_FALSE(d.BtnRimuovi->isEnabled());
    EXPECT_FALSE(d.BtnRimuoviTutti->isEnabled());
    QTest::mouseClick(d.BtnAnnulla, Qt::LeftButton);
    EXPECT_EQ(ds.GridFilters().Count(), 2);
}

TEST(FiltriDialoghi, AggiuntaEApplicazione)
{
    UiScriptata ui;
    TClientiProva ds;
    TXFilterDialog elenco(&ds, {"Parola"});
    // The second dialog adds to the list held by the first, and the filters reach the dataset with
    // the first one's Applica button. Parola is excluded from both.
    TXFilterDialogAdd d(&ds, {"Parola"}, &elenco.Filtri());
    ASSERT_TRUE(MostraEAttiva(d));
    QStringList colonne;
    for (int i = 0; i < d.CmbColonna->count(); ++i)
        colonne << d.CmbColonna->itemText(i);
    EXPECT_EQ(colonne, QStringList({"Codice", "Nome", "Importo", "Note", "Data", "Attivo"}));

    // A memo offers the two contains operators only.
    d.CmbColonna->setFocus();
    // setCurrentIndex stops one item short and the key makes the last step, because Qt emits
    // activated for a choice by the user and not for a change made by code.
    d.CmbColonna->setCurrentIndex(2);
    QTest::keyClick(d.CmbColonna, Qt::Key_Down);  // Note
    ASSERT_EQ(d.CmbColonna->currentIndex(), 3);
    EXPECT_EQ(d.CmbOperatore->count(), 2);

    // Importo between 0 and 100.
    QTest::keyClick(d.CmbColonna, Qt::Key_Up);
    ASSERT_EQ(d.CmbOperatore->count(), 8);
    EXPECT_FALSE(d.EdtValore1->isEnabled());
    d.CmbOperatore->setFocus();
    // Compreso tra is the operator at index 6 and needs both values. Before an operator is chosen
    // the first value box is disabled.
    d.CmbOperatore->setCurrentIndex(5);
    QTest::keyClick(d.CmbOperatore, Qt::Key_Down);  // Compreso tra
    EXPECT_TRUE(d.EdtValore1->isEnabled());
    EXPECT_TRUE(d.EdtValore2->isEnabled());
    d.EdtValore1->setFocus();
    QTest::keyClicks(d.EdtValore1, "0");
    d.EdtValore2->setFocus();
    QTest::keyClicks(d.EdtValore2, "100");
    QTest::mouseClick(d.BtnOk, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(elenco.Filtri().Count(), 1);
    TXAbstractFilter *f = *elenco.Filtri().begin();
    EXPECT_EQ(f->Field(), ds.FieldByName("Importo"));
    EXPECT_EQ(f->ToString(), "Importo compreso tra 0 e 100");

    QTest::mouseClick(elenco.BtnApplica, Qt::LeftButton);
    // An empty amount reads as 0 and passes.
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("Codice")->AsString(), "00200");
}

TEST(FiltriDialoghi, TipoSenzaFiltroLasciaApertoIlDialogo)
{
    UiScriptata ui;
    TClientiProva ds;
    TXFilters filtri;
    TXFilterDialogAdd d(&ds, {}, &filtri);
    ASSERT_TRUE(MostraEAttiva(d));
    d.CmbColonna->setFocus();
    // No column is excluded here, so Parola is at index 5 and Attivo follows at 6.
    d.CmbColonna->setCurrentIndex(5);
    QTest::keyClick(d.CmbColonna, Qt::Key_Down);  // Attivo, a boolean
    ASSERT_EQ(d.CmbColonna->currentText(), "Attivo");
    EXPECT_EQ(d.CmbOperatore->count(), 8);
    d.CmbOperatore->setFocus();
    QTest::keyClick(d.CmbOperatore, Qt::Key_Down);
    // A boolean is offered eight operators but has no filter behind them. OK then names the column
    // in a message, adds nothing and keeps the dialog open for another choice.
    QTest::mouseClick(d.BtnOk, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(filtri.Count(), 0);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi[0].testo.contains("Attivo"));
}

TEST(Griglia, ColonneNelLayoutDelForm)
{
    TGrigliaProva p;
    TXFormGridsAndPosManager gestore;
    TIniFile ini;
    // The fields' own columns: the stored order and a hidden column come back.
    p.Griglia->SpostaColonna(p.Griglia->IndiceColonna("Importo"), 0);
    p.Griglia->ImpostaColonna(p.Griglia->IndiceColonna("Note"), 50, false);
    gestore.SalvaGriglia(ini, *p.Griglia, p.Griglia->NomeGriglia());
    p.Griglia->RipristinaColonnePredefinite();  // no designed columns: every field again
    ASSERT_EQ(p.Griglia->IndiceColonna("Importo"), 2);
    gestore.CaricaGriglia(ini, *p.Griglia, p.Griglia->NomeGriglia());
    EXPECT_EQ(p.Griglia->IndiceColonna("Importo"), 0);
    EXPECT_TRUE(p.Griglia->isColumnHidden(p.Griglia->IndiceColonna("Note")));
    EXPECT_EQ(p.Griglia->NumeroColonne(), 8);
    // A stored field the dataset lacks, or a system column, adds nothing.
    EXPECT_EQ(p.Griglia->AggiungiColonna("Manca"), -1);
    EXPECT_EQ(p.Griglia->AggiungiColonna("ZEVRowVersion"), -1);
    EXPECT_TRUE(p.Griglia->SalvaColonne());
}

// A column made from its field holds the field's text: a code of digits as long as the field is
// shown whole in the grid's font.
TEST(Griglia, ColonnaPredefinitaContieneUnCodiceDiCifre)
{
    TGrigliaProva p;
    ASSERT_TRUE(p.Mostra());
    const int codice = p.Griglia->IndiceColonna("Codice");
    ASSERT_GE(codice, 0);
    const QString cifre(p.Dati.FieldByName("Codice")->Size(), QLatin1Char('0'));
    // A string of zeros as long as the field stands for a full code; the 4 pixels on top are room
    // around the text.
    EXPECT_GE(p.Griglia->Columns()[codice].Width, p.Griglia->fontMetrics().horizontalAdvance(cifre) + 4);
}
