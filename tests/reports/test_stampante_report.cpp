/*
 * Checks how a generated report document is sent to a QPrinter: page range, copies, orientation,
 * cancelling and an empty range. Quattro builds a document of known texts, ImpostaStampante moves
 * the options onto the printer, and StampaDocumento prints what PagineDaStampare finds there, so
 * the setup must come first. The printer writes a PDF, and PagineDelPdf reads the texts back to
 * show which sheets really came out and in what order.
 */
#include "reports/engine/pipeline_report.h"
#include "reports/engine/stampante_report.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A document of four pages, "r0".."r3", one a page.
TDocumentoReport Quattro(QSizeF pagina = QSizeF(100, 100))
{
    TReport r;
    r.DimensionePagina = pagina;
    r.Margini = QMarginsF(0, 0, 0, 0);
    r.NomeDocumento = QStringLiteral("Prova");
    r.Pipeline = QStringLiteral("Righe");
    auto *d = r.Banda(TTipoBanda::Dettaglio);
    // A band six tenths of the page high cannot fit twice, so each of the four records takes a
    // page of its own.
    d->Altezza = pagina.height() * 0.6;
    d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Testo"), QRectF(10, 10, 40, 10))->Campo = QStringLiteral("Testo");
    TPipelineJIT p;
    p.Nome = QStringLiteral("Righe");
    p.NomiCampi = {QStringLiteral("Testo")};
    p.NumeroRecord = 4;
    // Records are counted from 0, so page 1 shows "r0".
    p.OnValore = [](int rec, const QString &) { return QVariant(QStringLiteral("r%1").arg(rec)); };
    TGeneratoreReport g(r);
    // The generator is given a pointer, so the pipeline must live until Genera has returned. The
    // document can be used after both are gone.
    g.AggiungiPipeline(&p);
    TDocumentoReport doc;
    EXPECT_TRUE(g.Genera(doc));
    EXPECT_EQ(doc.Pagine.size(), 4);
    return doc;
}

// The texts of a PDF's pages, one string per page.
QStringList PagineDelPdf(const QString &pdf)
{
    QProcess pt;
    // Needs the pdftotext program on the search path; "-" sends the text to standard output. If it
    // cannot start, waitForFinished returns false.
    pt.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(pt.waitForFinished(30000));
    QStringList pagine = QString::fromUtf8(pt.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // one.
    if (!pagine.isEmpty() && pagine.last().trimmed().isEmpty())
        pagine.removeLast();
    for (QString &p : pagine)
        p = p.simplified();
    return pagine;
}

// A printer writing a PDF file: the test's stand-in for a real one.
struct StampanteFile {
    // Declared first because the file name below is built from it, and so destroyed last, after
    // the printer that writes into it.
    QTemporaryDir dir;
    QPrinter stampante{QPrinter::HighResolution};
    QString file = dir.filePath(QStringLiteral("stampa.pdf"));
    StampanteFile()
    {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(file);
    }
};
}  // namespace

TEST(Stampante, IntervalloDiPagineDalleOpzioniEDalDialogo)
{
    const TDocumentoReport doc = Quattro();
    struct Caso {
        int dalla, alla;
        QList<int> pagine;
    };
    // Options count pages from 1 with both ends included, and the result counts from 0: 2 to 3
    // gives {1, 2}. A 0 leaves that end open, an end past the document is cut to it, and a range
    // wholly outside gives an empty list.
    for (const Caso &c : {Caso{0, 0, {0, 1, 2, 3}}, Caso{2, 3, {1, 2}}, Caso{3, 0, {2, 3}}, Caso{3, 99, {2, 3}},
                          Caso{0, 2, {0, 1}}, Caso{5, 9, {}}}) {
        StampanteFile s;
        TOpzioniStampante o;
        o.DallaPagina = c.dalla;
        o.AllaPagina = c.alla;
        ImpostaStampante(s.stampante, doc, o);
        EXPECT_EQ(PagineDaStampare(s.stampante, 4), c.pagine) << c.dalla << "-" << c.alla;
    }
    // What a dialog leaves: the current page, or the whole document without one.
    StampanteFile s;
    s.stampante.setPrintRange(QPrinter::CurrentPage);
    // The current page is passed counting from 1, so 3 becomes index 2.
    EXPECT_EQ(PagineDaStampare(s.stampante, 4, 3), QList<int>{2});
    EXPECT_EQ(PagineDaStampare(s.stampante, 4), (QList<int>{0, 1, 2, 3}));
}

TEST(Stampante, CopieEIntervalloSulFoglioStampato)
{
    const TDocumentoReport doc = Quattro();
    struct Caso {
        bool fascicola;
        QStringList pagine;
    };
    // Collated copies repeat the whole range; otherwise each page is repeated before the next.
    for (const Caso &c : {Caso{true, {"r1", "r2", "r1", "r2"}}, Caso{false, {"r1", "r1", "r2", "r2"}}}) {
        StampanteFile s;
        TOpzioniStampante o;
        o.Copie = 2;
        o.DallaPagina = 2;
        o.AllaPagina = 3;
        o.Fascicola = c.fascicola;
        ImpostaStampante(s.stampante, doc, o);
        // A file has no driver to make copies: they are sheets of the job.
        ASSERT_FALSE(s.stampante.supportsMultipleCopies());
        QStringList progresso;
        ASSERT_TRUE(StampaDocumento(doc, s.stampante, [&](const QString &m) {
            progresso << m;
            return true;
        }));
        EXPECT_EQ(PagineDelPdf(s.file), c.pagine);
        EXPECT_EQ(progresso.size(), 4);
        // The numbers count sheets, not document pages: two pages in two copies make four,
        // although the range ends at page 3.
        EXPECT_EQ(progresso.last(), QStringLiteral("Stampo la pagina 4 su 4"));
    }
}

TEST(Stampante, OrizzontaleAnnullataEIntervalloVuoto)
{
    // A landscape document goes on upright paper turned.
    const TDocumentoReport largo = Quattro(QSizeF(297, 210));
    StampanteFile s;
    ImpostaStampante(s.stampante, largo, {});
    EXPECT_EQ(s.stampante.pageLayout().orientation(), QPageLayout::Landscape);
    // The layout's full rectangle follows the orientation, so the width is the long side. The
    // tolerance covers rounding of the paper size.
    EXPECT_NEAR(s.stampante.pageLayout().fullRect(QPageLayout::Millimeter).width(), 297, 0.5);
    ASSERT_TRUE(StampaDocumento(largo, s.stampante));
    EXPECT_EQ(PagineDelPdf(s.file), (QStringList{"r0", "r1", "r2", "r3"}));

    // Cancelled on the second sheet.
    StampanteFile annullata;
    ImpostaStampante(annullata.stampante, largo, {});
    // A callback that returns false stops the job, and StampaDocumento reports it by returning
    // false, not by an exception.
    EXPECT_FALSE(StampaDocumento(largo, annullata.stampante, [](const QString &m) { return !m.startsWith(QLatin1String("Stampo la pagina 2")); }));

    // A range past the end prints nothing and says so.
    StampanteFile oltre;
    TOpzioniStampante o;
    o.DallaPagina = 7;
    o.AllaPagina = 9;
    // Setting up the printer accepts a range outside the document; the error comes only from
    // StampaDocumento.
    ImpostaStampante(oltre.stampante, largo, o);
    try {
        StampaDocumento(largo, oltre.stampante);
        // Reached only if nothing was thrown, which would otherwise let the test pass without
        // checking the message.
        ADD_FAILURE();
    } catch (const ERBException &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("La stampa 'Prova' ha 4 pagine: dalla pagina 7 alla 9 non ce n'è nessuna da stampare."));
    }
}
