/*
 * Checks the dialog that follows a print and lets the user stop it. The callback taken from the
 * dialog receives each progress text, shows the dialog and says by its result whether the print
 * may go on. UiScriptata plays the user: it records the questions asked and gives the answers
 * queued beforehand, or the question's default when none is queued. The last step ties the
 * callback to the PDF writer and looks at the file left on disk.
 */
#include "reports/engine/dispositivi_report.h"
#include "reports/output/annullamento_stampa.h"
#include "reports/esempio_report.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(AnnullamentoStampa, IlTestoDellaPaginaSiFermaAlNumeroTranneSullaStampante)
{
    // Each row holds the progress text, the device name and the text expected. On "Screen" the
    // tail " su 10" goes whatever its case, while "Printer" keeps it.
    const struct {
        const char *testo, *dispositivo, *atteso;
    } casi[] = {
        {"Stampo la pagina 3 su 10", "Screen", "Stampo la pagina 3"},
        {"Stampo la pagina 3 su 10", "ArchiveFile", "Stampo la pagina 3"},
        {"STAMPO LA PAGINA 3 SU 10", "Screen", "STAMPO LA PAGINA 3"},
        {"stampo la pagina 3 Su 10", "Screen", "stampo la pagina 3"},
        {"Stampo la pagina 3 su 10", "Printer", "Stampo la pagina 3 su 10"},
        {"Stampo la pagina 3", "Screen", "Stampo la pagina 3"},
        // Only the page's wording is cut.
        {"Leggo la riga 3 su 10", "Screen", "Leggo la riga 3 su 10"},
        {"", "Screen", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(TestoProgressoStampa(QString::fromUtf8(c.testo), QString::fromLatin1(c.dispositivo)),
                  QString::fromUtf8(c.atteso))
            << c.testo << " / " << c.dispositivo;
}

TEST(AnnullamentoStampa, AnnullaChiedeConNoPredefinitoESoloSiFermaLaStampa)
{
    // Created before the dialog, so that the confirmations it asks for land here.
    UiScriptata ui;
    TXCancelDialog d(nullptr, QStringLiteral("Screen"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Stampa in corso..."));
    const auto progresso = d.Progresso();
    ASSERT_TRUE(progresso(QStringLiteral("Stampo la pagina 1 su 3")));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Testo(), QStringLiteral("Stampo la pagina 1"));

    // The question's default keeps the print going.
    QTest::mouseClick(d.PulsanteAnnulla(), Qt::LeftButton);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande.at(0).testo, QStringLiteral("Conferma interruzione stampa?"));
    EXPECT_EQ(ui.Domande.at(0).tipo, TTipoMessaggio::Conferma);
    EXPECT_FALSE(d.Annullato());
    EXPECT_TRUE(progresso(QStringLiteral("Stampo la pagina 2 su 3")));
    EXPECT_TRUE(d.isVisible());

    // Esc asks as well.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(ui.Domande.size(), 2);
    EXPECT_FALSE(d.Annullato());

    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(d.PulsanteAnnulla(), Qt::LeftButton);
    EXPECT_TRUE(d.Annullato());
    EXPECT_FALSE(d.isVisible());
    // After the confirmation the callback refuses the next page too, which is how the code doing
    // the print learns that it must stop.
    EXPECT_FALSE(progresso(QStringLiteral("Stampo la pagina 3 su 3")));
}

TEST(AnnullamentoStampa, UnaStampaFermataNonLasciaIlFile)
{
    UiScriptata ui;
    const TDocumentoReport doc = Esempio(90).doc;
    // At least three pages are needed, so that a stop at the second leaves work undone.
    ASSERT_GE(doc.Pagine.size(), 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fermata.pdf"));
    TXCancelDialog d(nullptr, QStringLiteral("PDFFile"));
    const auto progresso = d.Progresso();
    int chiamate = 0;
    ui.Rispondi(TRispostaUi::Si);
    // The user stops at the second page.
    EXPECT_FALSE(ScriviPdf(doc, pdf, [&](const QString &t) {
        // The click comes before progresso(t) is asked, so the same call already returns false.
        // Call 1 goes on, call 2 stops, and chiamate stays at 2 although more pages follow.
        if (++chiamate == 2)
            QTest::mouseClick(d.PulsanteAnnulla(), Qt::LeftButton);
        return progresso(t);
    }));
    EXPECT_EQ(chiamate, 2);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(AnnullamentoStampa, SenzaAnnullamentoIlPulsanteEDisattivoEEscNonChiede)
{
    UiScriptata ui;
    // The third argument switches cancelling off. The dialog still shows the progress, but Esc
    // must neither ask nor close it.
    TXCancelDialog d(nullptr, QStringLiteral("Printer"), false);
    d.Progresso()(QStringLiteral("Stampo la pagina 3 su 10"));
    EXPECT_EQ(d.Testo(), QStringLiteral("Stampo la pagina 3 su 10"));
    EXPECT_FALSE(d.PulsanteAnnulla()->isEnabled());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(ui.Domande.isEmpty());
    EXPECT_TRUE(d.isVisible());
}
