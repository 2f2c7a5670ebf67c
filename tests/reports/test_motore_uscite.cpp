#include "reports/engine/dispositivi_report.h"
#include "reports/engine/pipeline_report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The sample: a title with the company and the working date, 30 detail rows with accented text,
// a coded state printed as its description, barcodes in the summary, "Pagina: n" at the foot.
struct Esempio {
    TReport r;
    TPipelineJIT p;
    TDocumentoReport doc;

    Esempio()
    {
        r.Nome = QStringLiteral("ppReport");
        r.NomeDocumento = QStringLiteral("Elenco clienti");
        r.Pipeline = QStringLiteral("DBPipeline");
        auto *t = r.Banda(TTipoBanda::Titolo);
        t->Altezza = 20;
        t->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Titolo"), QRectF(0, 0, 120, 8))->Testo =
            QStringLiteral("Elenco dei clienti");
        t->Componenti.back()->Font = QStringLiteral("Arial 14 G");
        t->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("RagSocDitta"), QRectF(0, 10, 100, 6))->Testo =
            QStringLiteral("Ditta Prova S.r.l.");
        t->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Data"), QRectF(150, 10, 40, 6))->Variabile = TTipoVariabile::Data;
        auto *d = r.Banda(TTipoBanda::Dettaglio);
        d->Altezza = 10;
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Nome"), QRectF(0, 0, 100, 6))->Campo = QStringLiteral("Nome");
        d->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Stato"), QRectF(110, 0, 40, 6))->Campo = QStringLiteral("Stato");
        d->Aggiungi(TTipoComponente::Linea, QStringLiteral("Riga"), QRectF(0, 8, 190, 0));
        auto *s = r.Banda(TTipoBanda::Riepilogo);
        s->Altezza = 40;
        auto *ean = s->Aggiungi(TTipoComponente::Barcode, QStringLiteral("Ean"), QRectF(0, 2, 50, 30));
        ean->Testo = QStringLiteral("800123456789");
        auto *qr = s->Aggiungi(TTipoComponente::Barcode, QStringLiteral("Qr"), QRectF(80, 2, 30, 30));
        qr->TipoBarcode = TTipoBarcode::QR;
        qr->Testo = QStringLiteral("https://www.example.com/kp7");
        auto *f = r.Banda(TTipoBanda::PiePagina);
        f->Altezza = 8;
        f->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("EtPagina"), QRectF(150, 0, 15, 6))->Testo = QStringLiteral("Pagina:");
        f->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Pagina"), QRectF(165, 0, 10, 6))->Variabile =
            TTipoVariabile::NumeroPagina;

        p.Nome = QStringLiteral("DBPipeline");
        p.NomiCampi = {QStringLiteral("Nome"), QStringLiteral("Stato")};
        p.NumeroRecord = 30;
        p.OnValore = [](int rec, const QString &campo) -> QVariant {
            if (campo == QLatin1String("Stato"))
                return rec % 2;
            return QStringLiteral("Città di Forlì n. %1 – 1.000 €").arg(rec + 1);
        };
        TGeneratoreReport g(r);
        g.AggiungiPipeline(&p);
        g.Adesso = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
        // A coded value printed as its description.
        g.TestoCampo = [](TComponenteReport *c, TPipelineReport *pp) {
            if (c->Tipo() == TTipoComponente::XDBText)
                return pp->Valore(c->Campo).toInt() == 1 ? QStringLiteral("Aperto") : QStringLiteral("Chiuso");
            return pp->Testo(c->Campo);
        };
        EXPECT_TRUE(g.Genera(doc));
    }
};
}  // namespace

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
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pt.waitForFinished(30000));
    const QString testo = QString::fromUtf8(pt.readAllStandardOutput());
    const QStringList pagine = testo.split(QLatin1Char('\f'));
    ASSERT_GE(pagine.size(), 2);
    for (const char *atteso : {"Elenco dei clienti", "Ditta Prova S.r.l.", "15/12/2026", "Città di Forlì n. 1 – 1.000 €",
                               "Aperto", "Chiuso", "Pagina: 1"})
        EXPECT_TRUE(pagine[0].contains(QString::fromUtf8(atteso))) << atteso;
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Pagina: 2")));
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Città di Forlì n. 30")));
    // The EAN-13's digits under its bars, in its groups, check digit added.
    EXPECT_TRUE(pagine[1].contains(QRegularExpression(QStringLiteral("8 +001234 +567897")))) << pagine[1].toStdString();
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
    for (const Caso &c : {Caso{"%PDF-1.4 qualcosa", estranea}, Caso{"", estranea}, Caso{intero.left(10), rovinata},
                          Caso{intero.left(intero.size() / 2), rovinata}, Caso{intero.left(intero.size() - 3), rovinata}}) {
        const QString file = dir.filePath(QStringLiteral("rotta.raf"));
        QFile w(file);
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
