/*
 * Drives the export dialog with real clicks and keys and checks the file name it builds, the page
 * range, and what has to hold before Ok closes it. Each test first creates a UiScriptata, which
 * supplies the answers to file dialogs and collects the messages, so nothing waits for a person.
 * Answers have to be queued before the click that asks for them. The state of the "show the file"
 * tick is shared by all dialogs through VisualizzaPrecedente, so tests that depend on it set it
 * before building a dialog.
 */
#include "reports/output/dialogo_esportazione.h"
#include "ui_scriptata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(DialogoEsportazione, IlNomeDelFileSegueTipoEDocumento)
{
    UiScriptata ui;
    // The dialog takes its tick from this shared value when it is built, so setting it later would
    // not give the state checked below.
    TFXPrintExport::VisualizzaPrecedente() = true;
    TFXPrintExport d(nullptr, {etTXT, etPDF, etExcel});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Esporta..."));
    // The kinds in kind order, the first chosen.
    QComboBox *tipi = d.ListaTipi();
    ASSERT_EQ(tipi->count(), 3);
    EXPECT_EQ(tipi->itemText(0), QStringLiteral("Acrobat"));
    EXPECT_EQ(tipi->itemText(1), QStringLiteral("Excel"));
    EXPECT_EQ(tipi->itemText(2), QStringLiteral("File di testo"));
    EXPECT_EQ(d.DeviceType(), etPDF);
    EXPECT_TRUE(d.CheckVisualizza()->isChecked());
    EXPECT_FALSE(d.PagineVisibili());

    d.SetPathDocumenti(QStringLiteral("/home/mario/Documenti"));
    d.SetDocumentName(QStringLiteral("Elenco clienti"));
    // The name is put together from folder, document name and the extension of the current kind.
    // Moving to another kind swaps the extension and keeps the rest: .pdf, then .xlsx, then .txt.
    EXPECT_EQ(d.NomeFile(), QStringLiteral("/home/mario/Documenti/Elenco clienti.pdf"));
    tipi->setFocus();
    QTest::keyClick(tipi, Qt::Key_Down);
    EXPECT_EQ(d.DeviceType(), etExcel);
    EXPECT_EQ(d.NomeFile(), QStringLiteral("/home/mario/Documenti/Elenco clienti.xlsx"));
    QTest::keyClick(tipi, Qt::Key_Down);
    EXPECT_EQ(d.NomeFile(), QStringLiteral("/home/mario/Documenti/Elenco clienti.txt"));

    // A document name never leads into another folder.
    d.SetDocumentName(QStringLiteral("Ordini 1/2026: \"saldi\""));
    // The slash, the colon and both quotes each become "_", while spaces stay; the slash in 1/2026
    // would otherwise make a folder called "Ordini 1".
    EXPECT_EQ(d.NomeFile(), QStringLiteral("/home/mario/Documenti/Ordini 1_2026_ _saldi_.txt"));
}

TEST(DialogoEsportazione, IlPulsanteDelFileChiedeConFiltroETitoloDelTipo)
{
    UiScriptata ui;
    TFXPrintExport d(nullptr, {etWord, etHTML});
    // One answer is queued for two clicks: the first click uses it up, and the second finds none,
    // which counts as a cancelled file dialog.
    ui.RispondiFile(QStringLiteral("/tmp/altro"));
    QTest::mouseClick(d.PulsanteFile(), Qt::LeftButton);
    ASSERT_EQ(ui.DomandeFile.size(), 1);
    EXPECT_EQ(ui.DomandeFile.at(0), QStringLiteral("Word|Word (*.rtf);;Tutti i file (*)"));
    // The kind's extension is the default.
    EXPECT_EQ(d.NomeFile(), QStringLiteral("/tmp/altro.rtf"));
    // Cancelled, the name stays.
    QTest::mouseClick(d.PulsanteFile(), Qt::LeftButton);
    EXPECT_EQ(d.NomeFile(), QStringLiteral("/tmp/altro.rtf"));
}

TEST(DialogoEsportazione, OkCreaLaCartellaERifiutaUnIntervalloRovesciato)
{
    UiScriptata ui;
    QTemporaryDir dir;
    TFXPrintExport d(nullptr, {etPDF});
    // Shows the page range and sets it to the whole document, from 1 to 7, with 7 also the highest
    // value the second field takes.
    d.MostraPagine(7);
    ASSERT_TRUE(d.PagineVisibili());
    EXPECT_EQ(d.DaPagina(), 1);
    EXPECT_EQ(d.APagina(), 7);
    EXPECT_EQ(d.EditA()->maximum(), 7);
    d.show();

    d.EditDa()->setFocus();
    // With the text selected the typed digit replaces the old value; without it "5" would be added
    // to the "1" already there.
    d.EditDa()->selectAll();
    QTest::keyClicks(d.EditDa(), QStringLiteral("5"));
    d.EditA()->setFocus();
    d.EditA()->selectAll();
    QTest::keyClicks(d.EditA(), QStringLiteral("3"));
    const QString file = dir.filePath(QStringLiteral("a/b/c/stampa.pdf"));
    // None of the three folders a/b/c exists yet; they are to be made when Ok is accepted.
    d.SetNomeFile(file);
    QTest::mouseClick(d.PulsanteOk(), Qt::LeftButton);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    // Rejected is also the result of a dialog not yet answered, so the visibility check is what
    // shows that the range from 5 to 3 kept it open.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.isVisible());

    d.EditA()->selectAll();
    QTest::keyClicks(d.EditA(), QStringLiteral("6"));
    QTest::mouseClick(d.PulsanteOk(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("a/b/c"))).exists());
    EXPECT_EQ(d.DaPagina(), 5);
    EXPECT_EQ(d.APagina(), 6);
}

TEST(DialogoEsportazione, SenzaTipiOkNonFaNulla)
{
    UiScriptata ui;
    TFXPrintExport d(nullptr, {});
    d.show();
    // With an empty list of kinds there is nothing to export to, so Ok neither closes the dialog
    // nor shows a message.
    EXPECT_FALSE(d.HaTipo());
    QTest::mouseClick(d.PulsanteOk(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST(DialogoEsportazione, UnaCartellaImpossibileEDettaEIlDialogoResta)
{
    UiScriptata ui;
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so "file/sotto" cannot be created
    // whatever rights the user running the test has.
    QFile occupato(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(occupato.open(QIODevice::WriteOnly));
    occupato.close();
    TFXPrintExport d(nullptr, {etTXT});
    d.show();
    d.SetNomeFile(dir.filePath(QStringLiteral("file/sotto/stampa.txt")));
    QTest::mouseClick(d.PulsanteOk(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi.at(0).testo.startsWith(QStringLiteral("Impossibile creare la cartella '")));
}

// "Visualizza file al termine" comes back as the user left it at the last export confirmed, not
// ticked every time; a cancelled dialog changes nothing.
TEST(DialogoEsportazione, VisualizzaComeLUltimaVolta)
{
    UiScriptata ui;
    QTemporaryDir dir;
    const bool prima = TFXPrintExport::VisualizzaPrecedente();
    TFXPrintExport::VisualizzaPrecedente() = true;
    {
        TFXPrintExport d(nullptr, {etPDF});
        d.SetPathDocumenti(dir.path());
        d.SetDocumentName(QStringLiteral("Etichette"));
        ASSERT_TRUE(d.CheckVisualizza()->isChecked());
        // A check box reacts on its indicator and label, not on the empty space to their right, so
        // the click goes 5 pixels from the left edge rather than to the centre.
        QTest::mouseClick(d.CheckVisualizza(), Qt::LeftButton, {}, QPoint(5, d.CheckVisualizza()->height() / 2));
        EXPECT_FALSE(d.CheckVisualizza()->isChecked());
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        TFXPrintExport d(nullptr, {etPDF});
        EXPECT_FALSE(d.CheckVisualizza()->isChecked());
        // Ticked and then rejected: the shared value has to stay false, which the third dialog,
        // built afterwards, confirms.
        d.CheckVisualizza()->setChecked(true);
        d.reject();
    }
    EXPECT_FALSE(TFXPrintExport(nullptr, {etPDF}).CheckVisualizza()->isChecked());
    // Puts back the value found at the start, since it outlives this test.
    TFXPrintExport::VisualizzaPrecedente() = prima;
}
