/*
 * Checks how a document's source is chosen among immediate scan, deferred scan and PDF file, and
 * how a running scan is stopped. The settings decide which buttons are enabled and which one
 * starts selected; the way the dialog is closed decides whether that choice is handed back. Calls
 * that block on a modal window are driven by timers queued before them, which run inside the
 * window's event loop. BARCConfig is shared by the whole program, so the test that changes it
 * restores it at the end.
 */
#include "reports/archiving/dlg_acquisizione.h"
#include "percorsi_prova.h"

#include "context/dmi_base.h"
#include "reports/archiving/scansione_documenti.h"
#include "sane_prova.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(DlgAcquisizione, SceltePerLeImpostazioni)
{
    // The first three fields are the input and the rest what is expected. In the rows, tipo 1
    // offers scanning, 2 the PDF and 3 both; differita 0 allows the immediate scan, 1 the deferred
    // one and 2 both. So 3 with 1 enables deferred and PDF but not the immediate scan.
    struct Caso {
        int tipo, differita;
        bool web;
        bool scanner, differitaAbilitata, pdf;
        int scelta;
        const char *info;
    };
    const char *differitaInfo = "[ Selezione attuale da scanner differita ]";
    const Caso casi[] = {
        // Scanner only, both ways: deferred first, no PDF.
        {1, 2, false, true, true, false, kAcquisizioneDifferita, differitaInfo},
        // Everything offered, deferred first.
        {3, 2, false, true, true, true, kAcquisizioneDifferita, differitaInfo},
        {3, 0, false, true, false, true, kAcquisizioneScanner, "[ Selezione attuale da scanner immediata ]"},
        {3, 1, false, false, true, true, kAcquisizioneDifferita, differitaInfo},
        {2, 2, false, false, false, true, kAcquisizionePdf, "[ Selezione attuale da file PDF ]"},
        // The web host has no scanner.
        {3, 2, true, false, false, true, kAcquisizionePdf, "[ Selezione attuale da file PDF ]"},
        // Nothing left to offer: nothing chosen.
        {1, 2, true, false, false, false, kAcquisizioneNessuna, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.tipo << "/" << c.differita << (c.web ? " web" : ""));
        // A new dialog for each row, so no button state is carried over from the row before.
        TfDlgAcquisizioneBARC d;
        d.Prepara(c.tipo, c.differita, c.web);
        EXPECT_EQ(d.sbScanner->isEnabled(), c.scanner);
        EXPECT_EQ(d.sbDifferita->isEnabled(), c.differitaAbilitata);
        EXPECT_EQ(d.sbPDF->isEnabled(), c.pdf);
        // The starting choice is the first one enabled in the order deferred, immediate scan, PDF;
        // with none enabled it is kAcquisizioneNessuna and no button is down.
        EXPECT_EQ(d._TipoSelezione, c.scelta);
        EXPECT_EQ(d.lblInfo->text(), QString::fromUtf8(c.info));
        EXPECT_EQ(d.sbDifferita->isChecked(), c.scelta == kAcquisizioneDifferita);
        EXPECT_EQ(d.sbScanner->isChecked(), c.scelta == kAcquisizioneScanner);
        EXPECT_EQ(d.sbPDF->isChecked(), c.scelta == kAcquisizionePdf);
    }
}

TEST(DlgAcquisizione, PdfSenzaFileRestaAperto)
{
    UiScriptata ui;
    TfDlgAcquisizioneBARC d;
    d.Prepara(3, 2, false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tipo acquisizione"));
    EXPECT_EQ(d.btOk->text(), QStringLiteral("&Esegui"));
    EXPECT_EQ(d.btAnnulla->text(), QStringLiteral("&Annulla"));
    d.show();

    // The file dialog cancelled: PDF chosen, no file, "&Esegui" does not close.
    QTest::mouseClick(d.sbPDF, Qt::LeftButton);
    // No answer is queued, so the file dialog counts as cancelled. The kind still changes to PDF,
    // which is why "&Esegui" has to check for a missing file itself.
    ASSERT_EQ(ui.DomandeFileApertura.size(), 1);
    EXPECT_TRUE(ui.DomandeFileApertura.at(0).endsWith(QLatin1String("|File PDF (*.pdf);;Tutti i file (*.*)")));
    EXPECT_EQ(d._TipoSelezione, kAcquisizionePdf);
    EXPECT_EQ(d.lblInfo->text(), QStringLiteral("[ Selezione attuale da file PDF ]"));
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());

    // A file chosen fills the field; the scanner choice then clears it again.
    ui.RispondiFileApertura(QStringLiteral("/archivio/fattura.pdf"));
    // Clicking the PDF button again while PDF is already selected asks for the file once more.
    QTest::mouseClick(d.sbPDF, Qt::LeftButton);
    EXPECT_EQ(d.edNomeFile->text(), QStringLiteral("/archivio/fattura.pdf"));
    // The container of the field is disabled, and the field with it: the name is shown there but
    // comes from the file dialog, not from typing.
    EXPECT_FALSE(d.edNomeFile->parentWidget()->isEnabled());
    QTest::mouseClick(d.sbScanner, Qt::LeftButton);
    EXPECT_EQ(d._TipoSelezione, kAcquisizioneScanner);
    // Both the stored name and the visible field are emptied, so an old PDF path does not go along
    // with a scanner choice.
    EXPECT_TRUE(d._NomeFilePDF.isEmpty());
    EXPECT_TRUE(d.edNomeFile->text().isEmpty());
    EXPECT_EQ(d.lblInfo->text(), QStringLiteral("[ Selezione attuale da scanner immediata ]"));
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// The whole choice through the settings of BARCConfig, with the dialog closed each way.
TEST(DlgAcquisizione, SceltaTipoAcquisizioneSecondoLaChiusura)
{
    UiScriptata ui;
    // Kept whole and written back at the end, because the dialog reads its settings from this
    // shared object.
    const TBARCConfig prima = BARCConfig;
    BARCConfig.FlTipoAcquisizione = 3;
    BARCConfig.FlScanDifferita = 2;
    // Bordo closes the window as its frame button would, through close(); Esc sends the key. Both
    // have to count as a cancel.
    enum Chiusura { Esegui, Annulla, Bordo, Esc };
    struct Caso {
        Chiusura chiusura;
        int attesa;
        const char *file;
    };
    // The PDF and its file are chosen in all four cases, so the empty answers of the last three
    // show that a cancelled dialog drops a complete choice.
    const Caso casi[] = {
        {Esegui, kAcquisizionePdf, "/archivio/fattura.pdf"},
        {Annulla, kAcquisizioneNessuna, ""},
        {Bordo, kAcquisizioneNessuna, ""},
        {Esc, kAcquisizioneNessuna, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(int(c.chiusura));
        // Queued again on each round, since the click on the PDF button uses up one answer.
        ui.RispondiFileApertura(QStringLiteral("/archivio/fattura.pdf"));
        bool visto = false;
        // Runs inside the modal loop of SceltaTipoAcquisizione below. That call does not return
        // before the dialog closes, so the references to the locals of this round stay valid.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TfDlgAcquisizioneBARC *>(QApplication::activeModalWidget());
            if (!d)
                return;
            visto = true;
            EXPECT_EQ(d->_TipoSelezione, kAcquisizioneDifferita);
            QTest::mouseClick(d->sbPDF, Qt::LeftButton);
            switch (c.chiusura) {
            case Esegui: QTest::mouseClick(d->btOk, Qt::LeftButton); break;
            case Annulla: QTest::mouseClick(d->btAnnulla, Qt::LeftButton); break;
            case Bordo: d->close(); break;
            case Esc: QTest::keyClick(d, Qt::Key_Escape); break;
            }
            // Whatever went wrong above, the modal loop must end.
            if (d->isVisible())
                d->reject();
        });
        QString file;
        EXPECT_EQ(SceltaTipoAcquisizione(file), c.attesa);
        EXPECT_TRUE(visto);
        EXPECT_EQ(file, QString::fromUtf8(c.file));
    }
    BARCConfig = prima;
}

// The wait of a real scan: "Annulla" in the waiting window stops it, and the scan answers false.
TEST(DlgAcquisizione, AttesaDellaScansioneAnnullata)
{
    UiScriptata ui;
    // One byte at a time, each after a pause: only "Annulla" ends it.
    ConfigSane sane("test", "read-limit true\nread-limit-size 1\nread-delay true\nread-delay-duration 200000\n");
    ImpostaProgrammaScansione(PercorsoProva(ppScansione));
    bool premuto = false;
    // Looks for the waiting window's button and, until it is there, queues itself again every 20
    // ms. It is a named std::function so that the lambda can refer to itself; the timers run while
    // ScanDocumento is waiting.
    std::function<void()> premi = [&] {
        QWidget *w = QApplication::activeModalWidget();
        auto *annulla = w ? w->findChild<QPushButton *>(QStringLiteral("btAnnulla")) : nullptr;
        if (!annulla) {
            QTimer::singleShot(20, premi);
            return;
        }
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Acquisizione documento"));
        QTest::mouseClick(annulla, Qt::LeftButton);
        // Once pressed the button is disabled, so a second cancel cannot be sent while the scan is
        // stopping.
        EXPECT_FALSE(annulla->isEnabled());
        // Closing by the border while it stops changes nothing.
        w->close();
        premuto = true;
    };
    QTimer::singleShot(200, premi);
    TXFileScanEngine engine;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    QString nome;
    // A scan stopped by the user answers false and leaves nothing behind: no name, no bytes in the
    // buffer, and no message, since cancelling is not an error.
    EXPECT_FALSE(engine.ScanDocumento(&b, nome, true));
    EXPECT_TRUE(premuto);
    EXPECT_TRUE(nome.isEmpty());
    EXPECT_TRUE(b.data().isEmpty());
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}
