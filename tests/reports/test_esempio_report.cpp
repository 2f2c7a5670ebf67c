/*
 * Prints a price list through the report engine, from the .rtm template to a two-page document,
 * and checks the result in three forms: the texts placed in the document, the text that pdftotext
 * reads back from the written PDF, and the pixels of the last page. The fixture fills the article
 * table and chains query, data source and pipeline; Genera then loads the template against that
 * pipeline and fills the document. The image is needed for the QR code, whose modules give no text
 * to search. The test needs pdftotext on the machine.
 */
#include "ditta_report.h"
#include "percorsi_prova.h"

#include "base/formato.h"
#include "base/tdatetime.h"
#include "data/formati.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/modello_xml.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The sample price list of modelli/listino_articoli.rtm over 40 articles of the test company.
class EsempioListino : public DittaReport {
protected:
    void SetUp() override
    {
        DittaReport::SetUp();
        UtenteCorrente().DatiDitta.Descrizione = QStringLiteral("Ditta Prova S.r.l.");
        UtenteCorrente().Data = EncodeDate(2026, 12, 15);
        // Adds 38 rows, so the 40 expected on the last page count on two articles already in the
        // table. Codes are padded to two digits, A03 to A40, so that ordering them as text follows
        // the numbers. Prices are i * 10.25: 30.75 for article 3, 410 for article 40.
        for (int i = 3; i <= 40; ++i)
            db.ExecuteDirect(QStringLiteral("INSERT INTO Articoli VALUES ('A%1', 'Sedia n. %2 – città di Forlì', %3, %4)")
                                 .arg(i, 2, 10, QLatin1Char('0'))
                                 .arg(i)
                                 .arg(i * 10.25)
                                 .arg(i % 2 + 1));
        q.SetDatabaseName(QStringLiteral("GlobalDataBase"));
        q.SetSQL(QStringLiteral("SELECT IdArticolo, Descrizione, Prezzo, Stato FROM Articoli ORDER BY IdArticolo"));
        // Opened after the inserts, so that the query sees the new rows.
        q.Open();
        src.SetDataSet(&q);
        pipeline.SetSorgente(&src);
        pipeline.Nome = QStringLiteral("DBPipeline");
    }

    // A failed generation is recorded with EXPECT, as ASSERT cannot be used in a function that
    // returns a value; the document comes back all the same, and the caller checks its page count
    // before indexing.
    TDocumentoReport Genera()
    {
        TOpzioniModello opzioni;
        opzioni.Pipeline = {&pipeline};
        opzioni.ControllaPipeline = true;
        auto r = CaricaModello(PercorsoProva(ppProveReports, "/modelli/listino_articoli.rtm"), opzioni);
        TGeneratoreReport g(*r);
        g.AggiungiPipeline(&pipeline);
        TDocumentoReport doc;
        EXPECT_TRUE(g.Genera(doc));
        return doc;
    }

    // Each member points at the one before it; destruction runs in reverse, so the pipeline goes
    // first and the query last.
    TXQuery q;
    TDataSource src;
    TXDBPipeline pipeline;
};
}  // namespace

TEST_F(EsempioListino, PdfDiDuePagineDaUnModelloConEspressioni)
{
    const TDocumentoReport doc = Genera();
    ASSERT_EQ(doc.Pagine.size(), 2);
    EXPECT_EQ(doc.NomeDocumento, QStringLiteral("Listino degli articoli"));
    // The title opens the first page, above the page header.
    auto alto = [&](const QString &testo) {
        for (const TTestoPagina &t : doc.Pagine[0].Testi)
            if (t.Testo.startsWith(testo))
                return t.Rettangolo.top();
        return -1.0;
    };
    // Tops are in points: 12 mm at 72 points an inch is 34.02.
    EXPECT_NEAR(alto(QStringLiteral("Listino degli articoli")), 12 * 72 / 25.4, 0.01);
    EXPECT_GT(alto(QStringLiteral("Articolo")), alto(QStringLiteral("Data di lavoro")));
    const QString pdf = dir.filePath(QStringLiteral("listino.pdf"));
    ASSERT_TRUE(ScriviPdf(doc, pdf));
    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pt.waitForFinished(30000));
    ASSERT_EQ(pt.exitCode(), 0);
    const QStringList pagine = QString::fromUtf8(pt.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages split into two texts and an empty
    // tail: at least two pieces, not exactly two.
    ASSERT_GE(pagine.size(), 2);
    const QString &prima = pagine[0], &seconda = pagine[1];
    for (const char *atteso : {"Listino degli articoli – novità e qualità", "Ditta Prova S.r.l.",
                               "Data di lavoro: 15/12/2026", "Sedia n. 3 – città di Forlì", "Aperto", "Chiuso",
                               "30,75 €", "Pagina 1 di 2"})
        EXPECT_TRUE(prima.contains(QString::fromUtf8(atteso))) << atteso << "\n" << prima.toStdString();
    // The title prints once, the column heads on every page.
    EXPECT_FALSE(seconda.contains(QStringLiteral("Ditta Prova S.r.l.")));
    EXPECT_TRUE(seconda.contains(QStringLiteral("Descrizione")));
    // The -layout option can put several spaces between a label and its value.
    EXPECT_TRUE(seconda.contains(QRegularExpression(QStringLiteral("Pagina: +2")))) << seconda.toStdString();
    EXPECT_TRUE(seconda.contains(QStringLiteral("Sedia n. 40 – città di Forlì")));
    EXPECT_TRUE(seconda.contains(QStringLiteral("410,00 €")));
    // The list price with the dictionary's kind 7.
    EXPECT_TRUE(seconda.contains(FormatFloat(Formati().GetDisplay(fnPrezzoES), 410)));
    EXPECT_TRUE(seconda.contains(QStringLiteral("Articoli in listino: 40")));
    // The EAN-13's digits under its bars, in its groups, check digit added.
    EXPECT_TRUE(seconda.contains(QRegularExpression(QStringLiteral("8 +001234 +567897")))) << seconda.toStdString();

    // The QR code's modules are drawn: its square, 9 mm under the count's top, is part dark, part light.
    const TTestoPagina *conteggio = nullptr;
    for (const TTestoPagina &t : doc.Pagine[1].Testi)
        if (t.Testo.startsWith(QLatin1String("Articoli in listino")))
            conteggio = &t;
    ASSERT_NE(conteggio, nullptr);
    // One pixel a point, as the page's size is in points; the scale below brings the drawing units
    // to the same 72 an inch.
    QImage pagina(doc.Pagine[1].Dimensione.toSize(), QImage::Format_RGB32);
    pagina.fill(Qt::white);
    {
        QPainter p(&pagina);
        p.scale(72.0 / UnitaPerPollice, 72.0 / UnitaPerPollice);
        DisegnaPagina(p, doc.Pagine[1]);
    }
    constexpr double mm = 72 / 25.4;
    const QRect qr = QRectF((15 + 70) * mm, conteggio->Rettangolo.top() + 9 * mm, 30 * mm, 30 * mm).toRect();
    int scuri = 0;
    // QRect's bottom and right are its last row and column, so the inclusive loops visit exactly
    // width * height pixels, the divisor used below.
    for (int y = qr.top(); y <= qr.bottom(); ++y)
        for (int x = qr.left(); x <= qr.right(); ++x)
            scuri += qGray(pagina.pixel(x, y)) < 128;
    const double parte = double(scuri) / (qr.width() * qr.height());
    // A blank square would give 0 and a solid one 1; both fall outside the limits.
    EXPECT_GT(parte, 0.25);
    EXPECT_LT(parte, 0.75);
    // Keeps a copy of the PDF for looking at by hand. QFile::copy does not overwrite, so a file
    // already at that path stays as it was.
    if (qEnvironmentVariableIsSet("KP7_PDF_ESEMPIO"))
        QFile::copy(pdf, qEnvironmentVariable("KP7_PDF_ESEMPIO"));
}
