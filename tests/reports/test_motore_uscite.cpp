/*
 * Takes the sample document built by Esempio through the two outputs, PDF and print archive. The
 * PDF is read back with the external pdftotext program, so the check does not rest on the code
 * that wrote it; the archive is read back with its own reader and compared page by page. Damaged
 * and foreign archives must be refused with the right one of two messages. All files go into
 * temporary folders that vanish with the test.
 */
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/pipeline_report.h"
#include "esempio_report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UsciteReport, PdfDiDuePagineLettoDaPdftotext)
{
    Esempio e;
    ASSERT_EQ(e.doc.Pagine.size(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("esempio.pdf"));
    QStringList progresso;
    ASSERT_TRUE(ScriviPdf(e.doc, pdf, [&](const QString &m) {
        progresso << m;
        return true;
    }));
    EXPECT_EQ(progresso, (QStringList{"Stampo la pagina 1 su 2", "Stampo la pagina 2 su 2"}));
    QProcess pt;
    // The final "-" sends the text to standard output, and -layout keeps words that share a line
    // together.
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pt.waitForFinished(30000));
    const QString testo = QString::fromUtf8(pt.readAllStandardOutput());
    // pdftotext puts a form feed after each page, which can leave an empty last piece; hence at
    // least two pieces, not exactly two.
    const QStringList pagine = testo.split(QLatin1Char('\f'));
    ASSERT_GE(pagine.size(), 2);
    for (const char *atteso : {"Elenco dei clienti", "Ditta Prova S.r.l.", "15/12/2026", "Città di Forlì n. 1 – 1.000 €",
                               "Aperto", "Chiuso", "Pagina: 1"})
        EXPECT_TRUE(pagine[0].contains(QString::fromUtf8(atteso))) << atteso;
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Pagina: 2")));
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Città di Forlì n. 30")));
    // The EAN-13's digits under its bars, in its groups, check digit added.
    EXPECT_TRUE(pagine[1].contains(QRegularExpression(QStringLiteral("8 +001234 +567897")))) << pagine[1].toStdString();
    // The PDF disappears with its temporary folder; setting this variable to a path keeps a copy
    // to look at. QFile::copy does not replace a file that is already there.
    if (qEnvironmentVariableIsSet("KP7_PDF_ESEMPIO"))
        QFile::copy(pdf, qEnvironmentVariable("KP7_PDF_ESEMPIO"));
}

TEST(UsciteReport, ArchivioAndataERitorno)
{
    Esempio e;
    QTemporaryDir dir;
    const QString raf = dir.filePath(QStringLiteral("stampa.raf"));
    ScriviArchivio(e.doc, raf);
    const TDocumentoReport letto = LeggiArchivio(raf);
    EXPECT_EQ(letto.NomeDocumento, QStringLiteral("Elenco clienti"));
    EXPECT_EQ(letto.DimensionePagina, QSizeF(210, 297));
    ASSERT_EQ(letto.Pagine.size(), e.doc.Pagine.size());
    for (int i = 0; i < letto.Pagine.size(); ++i) {
        EXPECT_EQ(letto.Pagine[i].Testi, e.doc.Pagine[i].Testi);
        EXPECT_EQ(letto.Pagine[i].Dimensione, e.doc.Pagine[i].Dimensione);
        // The drawings are compared byte for byte, so the archive has to keep them exactly as
        // recorded.
        EXPECT_EQ(QByteArray(letto.Pagine[i].Disegno.data(), letto.Pagine[i].Disegno.size()),
                  QByteArray(e.doc.Pagine[i].Disegno.data(), e.doc.Pagine[i].Disegno.size()));
    }
}

TEST(UsciteReport, ArchiviEstraneiOTroncatiRifiutati)
{
    Esempio e;
    QTemporaryDir dir;
    const QString raf = dir.filePath(QStringLiteral("stampa.raf"));
    ScriviArchivio(e.doc, raf);
    QFile f(raf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray intero = f.readAll();
    f.close();
    struct Caso {
        QByteArray contenuto;
        QString messaggio;
    };
    const QString estranea = QStringLiteral("La stampa '%1' non è stata creata da KP7 Lirra e non può essere aperta.");
    const QString rovinata = QStringLiteral("La stampa '%1' è danneggiata o incompleta e non può essere aperta.");
    // Ten bytes of a real archive are enough to recognise it, so that cut counts as damaged, while
    // an empty file counts as foreign. Losing just the last three bytes must be noticed too.
    for (const Caso &c : {Caso{"%PDF-1.4 qualcosa", estranea}, Caso{"", estranea}, Caso{intero.left(10), rovinata},
                          Caso{intero.left(intero.size() / 2), rovinata}, Caso{intero.left(intero.size() - 3), rovinata}}) {
        const QString file = dir.filePath(QStringLiteral("rotta.raf"));
        QFile w(file);
        // The cases share one path, so the file is emptied first: bytes left by a longer case
        // would change the one being tested.
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(c.contenuto);
        w.close();
        try {
            LeggiArchivio(file);
            ADD_FAILURE() << c.contenuto.size();
        } catch (const ERBException &err) {
            EXPECT_EQ(err.Message(), c.messaggio.arg(file)) << c.contenuto.size();
        }
    }
}
