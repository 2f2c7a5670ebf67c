/*
 * Checks document scanning at three levels. The ScansioneSane tests run the real scanning program
 * against SANE's test backend, set up by ConfigSane; the ScansioneContratto tests give the engine
 * a fake scanner interface, or call the page and result conversions directly. In both, the engine
 * has the scanner side write temporary files, then copies the chosen one into the caller's buffer
 * and sets the document name. The tests therefore look at the answer, the buffer, the name, the
 * messages shown and what is left in the temporary folder. The program path and the waiting hook
 * are set through free functions and outlive a single engine.
 */
#include "reports/archiving/scansione_documenti.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "platform/scanner_sane.h"
#include "sane_prova.h"
#include "ui_scriptata.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A private runtime folder of the test's own for the scans' temporary files: what is left there
// is this test's alone, whatever other test processes scan meanwhile.
class RuntimePrivato {
public:
    // The old value is saved before the variable is changed. Whether it was set is kept apart,
    // because qgetenv gives an empty value both for an unset variable and for an empty one.
    RuntimePrivato() : FPrima(qgetenv("XDG_RUNTIME_DIR")), FAveva(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", FDir.path().toLocal8Bit());
    }
    // The environment is put back before the members are destroyed, so the variable never points
    // to a folder already deleted.
    ~RuntimePrivato()
    {
        if (FAveva)
            qputenv("XDG_RUNTIME_DIR", FPrima);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QStringList Residui() const { return QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir FDir;
    QByteArray FPrima;
    bool FAveva;
};

int PaginePdf(const QByteArray &pdf)
{
    // The character class after "Page" leaves out "/Pages", the node that groups the pages and
    // would otherwise be counted as one more.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot break the
    // conversion.
    return int(QString::fromLatin1(pdf).count(pagina));
}

const QRegularExpression kNomeScansione(QStringLiteral("^Scansione \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.(tif|pdf)$"));

}  // namespace

// Being without a device and being without the scanning program both make scanning unavailable,
// but only the second is a fault to tell the user about. An attempt to scan anyway ends in an
// exception.
TEST(ScansioneSane, SenzaDispositiviLoScannerNonEDisponibile)
{
    UiScriptata ui;
    ConfigSane sane("");
    // The program itself is in place here, so the missing device is the only reason for the
    // answer.
    ImpostaProgrammaScansione(PercorsoProva(ppScansione));
    EXPECT_FALSE(ScannerSanePresente());
    TXFileScanEngine engine;
    EXPECT_FALSE(engine.ScannerDisponibile());
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    QString nome;
    try {
        engine.ScanDocumento(&b, nome, false);
        ADD_FAILURE() << "scanned without a scanner";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Scanner non disponibile!"));
    }
    // No device is no fault of the scanner access: nothing to warn about.
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // Without the scanning program scanning is unavailable too, and the user is told why, once.
    ImpostaProgrammaScansione(QStringLiteral("/cartella/inesistente/KP7LirraScan"));
    TXFileScanEngine senzaProgramma;
    // Asking twice on the same engine must show a single message: the second answer is given
    // without warning again.
    EXPECT_FALSE(senzaProgramma.ScannerDisponibile());
    EXPECT_FALSE(senzaProgramma.ScannerDisponibile());
    // The working path is put back before the assertion below, which may leave the test early; the
    // wrong path would otherwise remain for the tests that follow.
    ImpostaProgrammaScansione(PercorsoProva(ppScansione));
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi.at(0).testo.startsWith(
        QStringLiteral("Impossibile avviare il programma di scansione /cartella/inesistente/KP7LirraScan")));
}

TEST(ScansioneSane, TiffDellaPrimaPaginaEPdfDiTutte)
{
    UiScriptata ui;
    ConfigSane sane("test");
    ImpostaProgrammaScansione(PercorsoProva(ppScansione));
    RuntimePrivato runtime;
    TXFileScanEngine engine;
    ASSERT_TRUE(engine.ScannerDisponibile());

    QBuffer tiff;
    tiff.open(QIODevice::ReadWrite);
    // The buffer starts with other content so that the scan has to replace it: with these bytes
    // still in front, the TIFF could not be read.
    tiff.write("vecchio contenuto più lungo della scansione? no, solo da sostituire");
    QString nome;
    ASSERT_TRUE(engine.ScanDocumento(&tiff, nome, false));
    EXPECT_TRUE(kNomeScansione.match(nome).hasMatch()) << nome.toStdString();
    EXPECT_TRUE(nome.endsWith(QLatin1String(".tif")));
    const QImage immagine = QImage::fromData(tiff.data(), "TIFF");
    ASSERT_FALSE(immagine.isNull());
    // 40 x 30 mm at the 200 dpi the scan asks for.
    EXPECT_NEAR(immagine.width(), 315, 2);
    EXPECT_NEAR(immagine.height(), 236, 2);
    // The image stores its resolution in dots per metre; times 0.0254 that gives dots per inch, so
    // 200 dpi is about 7874.
    EXPECT_NEAR(immagine.dotsPerMeterX() * 0.0254, 200, 1);
    // A grey pattern, not a blank page.
    EXPECT_NE(immagine.pixel(0, 0), immagine.pixel(immagine.width() / 2, immagine.height() / 2));

    QBuffer pdf;
    pdf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(engine.ScanDocumento(&pdf, nome, true));
    EXPECT_TRUE(nome.endsWith(QLatin1String(".pdf"))) << nome.toStdString();
    EXPECT_TRUE(pdf.data().startsWith("%PDF-"));
    EXPECT_EQ(PaginePdf(pdf.data()), 1);

    // The feeder gives every page until it is empty (the test backend's holds ten): all of them
    // in the PDF, the first alone in the TIFF.
    TXInterfacciaScanner alimentatore = InterfacciaScannerSane();
    TOpzioniScansione opzioni;
    opzioni.Sorgente = QStringLiteral("Automatic Document Feeder");
    alimentatore.ScanDocumento = FSScanDocumentoSaneCon(opzioni);
    TXFileScanEngine engineAdf(alimentatore);
    ASSERT_TRUE(engineAdf.ScanDocumento(&pdf, nome, true));
    // The buffer still held the one-page PDF from before, so exactly ten also shows that the old
    // content was replaced and not added to.
    EXPECT_EQ(PaginePdf(pdf.data()), 10);
    ASSERT_TRUE(engineAdf.ScanDocumento(&tiff, nome, false));
    EXPECT_FALSE(QImage::fromData(tiff.data(), "TIFF").isNull());

    // Both engines still exist at this point, so the temporary files must have been removed by the
    // scans themselves and not by a destructor.
    EXPECT_TRUE(runtime.Residui().isEmpty()) << runtime.Residui().join(' ').toStdString();
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

// Cancelling is not an error: the call answers false without an exception, and the buffer and the
// name keep what the caller had put in them.
TEST(ScansioneSane, AnnullataRispondeFalsoSenzaLasciareFile)
{
    UiScriptata ui;
    // One byte at a time, each after a pause: the scan would take hours.
    ConfigSane sane("test", "read-limit true\nread-limit-size 1\nread-delay true\nread-delay-duration 200000\n");
    ImpostaProgrammaScansione(PercorsoProva(ppScansione));
    RuntimePrivato runtime;
    bool annullata = false;
    // The hook takes the place of the wait for the scanning process. It first checks that the
    // process is still running after 300 ms, so there is something to cancel, then cancels and
    // expects it to end within ten seconds.
    ImpostaAttesaScansione([&](QProcess *lavoro, const std::function<void()> &annulla) {
        EXPECT_FALSE(lavoro->waitForFinished(300));
        annulla();
        annullata = true;
        EXPECT_TRUE(lavoro->waitForFinished(10000));
    });
    TXFileScanEngine engine;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    b.write("resta");
    QString nome = QStringLiteral("invariato");
    // Starts as true, so that the false checked below can only come from the call.
    bool risposta = true;
    try {
        risposta = engine.ScanDocumento(&b, nome, true);
    } catch (const EXError &e) {
        ADD_FAILURE() << e.what();
    }
    // The hook refers to local variables of this test and has to be removed before they go out of
    // scope.
    ImpostaAttesaScansione({});
    EXPECT_TRUE(annullata);
    EXPECT_FALSE(risposta);
    EXPECT_EQ(nome, QStringLiteral("invariato"));
    EXPECT_EQ(b.data(), QByteArray("resta"));
    EXPECT_TRUE(runtime.Residui().isEmpty()) << runtime.Residui().join(' ').toStdString();
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

// The backend reports a paper jam while reading. The message is built in layers: the engine's
// prefix, then the operation that failed, then the status in words.
TEST(ScansioneSane, ErroreDelloScannerNelMessaggio)
{
    UiScriptata ui;
    ConfigSane sane("test", "read-status-code \"SANE_STATUS_JAMMED\"\n");
    ImpostaProgrammaScansione(PercorsoProva(ppScansione));
    TXFileScanEngine engine;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    QString nome;
    try {
        engine.ScanDocumento(&b, nome, false);
        ADD_FAILURE() << "a jammed scan succeeded";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Errore in scansione documento: Errore dello scanner (lettura): carta inceppata."));
    }
}

// The engine over the entry's contract, with stand-ins that write what a scanning library would.
TEST(ScansioneContratto, RisposteDellIngresso)
{
    // A row holds what the fake scanner answers, what the caller asks for and what must come out.
    // The log and the PDF are written together or not at all.
    struct Caso {
        const char *nome;
        bool esito;
        const char *buffer;
        const char *log;  // null: no log, no PDF
        bool pdf;         // asked as PDF
        bool atteso;
        const char *nomeAtteso;
        const char *contenutoAtteso;
        const char *errore;
    };
    // The PDF is used only when it was asked for and the log begins with "OK"; the name then takes
    // the pdf extension, so "Fattura.tif" becomes "Fattura.pdf" and "Doc" becomes "Doc.pdf". With
    // a bad log the engine falls back to the TIFF and leaves the name as given. A false answer
    // means cancelled when the buffer is empty and an error when it holds a text.
    const Caso casi[] = {
        {"tiff", true, "Fattura.tif", nullptr, false, true, "Fattura.tif", "TIFF", nullptr},
        {"pdf buono", true, "Fattura.tif", "OK tutto bene", true, true, "Fattura.pdf", "PDF", nullptr},
        {"pdf con log in errore: il TIFF col nome dato", true, "Fattura.tif", "ERRORE: disco pieno", true, true,
         "Fattura.tif", "TIFF", nullptr},
        {"pdf non chiesto resta tiff", true, "Doc", "OK", false, true, "Doc", "TIFF", nullptr},
        {"nome senza estensione", true, "Doc", "OK", true, true, "Doc.pdf", "PDF", nullptr},
        {"annullata", false, "", "OK", true, false, "prima", "prima", nullptr},
        {"errore", false, "carta inceppata", "OK", true, false, "prima", "prima",
         "Errore in scansione documento: carta inceppata"},
    };
    RuntimePrivato runtime;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QStringList scritti;
        TXInterfacciaScanner finto;
        finto.Disponibile = [](QString &) { return true; };
        finto.ScanDocumento = [&](const QString &Testo, QString &buf, int bufsize, bool FlPdf) {
            EXPECT_EQ(bufsize, 2049);
            EXPECT_EQ(FlPdf, c.pdf);
            EXPECT_TRUE(QFileInfo(Testo).fileName().startsWith(QLatin1String("kp7scan-")));
            EXPECT_TRUE(Testo.endsWith(QLatin1String(".tif")));
            // Dropping the four characters of ".tif" gives the common root; the log and the PDF
            // must lie beside the TIFF under that same root to be found.
            const QString radice = Testo.chopped(4);
            const auto scrivi = [&](const QString &f, const QByteArray &d) {
                QFile file(f);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(d);
                scritti << f;
            };
            // The TIFF is written even in the cancelled and failed cases, so that the removal of
            // files is checked there as well.
            scrivi(Testo, "TIFF");
            if (c.log) {
                scrivi(radice + QStringLiteral(".log"), c.log);
                scrivi(radice + QStringLiteral(".pdf"), "PDF");
            }
            // The same argument carries the document's name on success and the error text on
            // failure.
            buf = QString::fromUtf8(c.buffer);
            return c.esito;
        };
        TXFileScanEngine engine(finto);
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        b.write("prima");
        QString nome = QStringLiteral("prima");
        QString errore;
        bool risposta = false;
        try {
            risposta = engine.ScanDocumento(&b, nome, c.pdf);
        } catch (const EXError &e) {
            errore = e.Message();
        }
        EXPECT_EQ(risposta, c.atteso);
        EXPECT_EQ(nome, QString::fromUtf8(c.nomeAtteso));
        EXPECT_EQ(b.data(), QByteArray(c.contenutoAtteso));
        EXPECT_EQ(errore, QString::fromUtf8(c.errore ? c.errore : ""));
        // Whatever the outcome, no file written by the fake scanner may remain once the call has
        // returned.
        for (const QString &f : scritti)
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    }
    EXPECT_TRUE(runtime.Residui().isEmpty()) << runtime.Residui().join(' ').toStdString();
}

// Here the search for scanners itself fails and gives a reason, unlike a plain absence of devices,
// so a warning is due. Two questions lead to one search and one warning, because the engine
// remembers the first answer.
TEST(ScansioneContratto, ErroreDellAccessoAvvisatoUnaVoltaSola)
{
    UiScriptata ui;
    int ricerche = 0;
    TXInterfacciaScanner finto;
    finto.Disponibile = [&](QString &errore) {
        ++ricerche;
        errore = QStringLiteral("Impossibile avviare l'accesso agli scanner: errore di comunicazione con lo scanner.");
        return false;
    };
    finto.ScanDocumento = [](const QString &, QString &, int, bool) { return true; };
    TXFileScanEngine engine(finto);
    EXPECT_FALSE(engine.ScannerDisponibile());
    EXPECT_FALSE(engine.ScannerDisponibile());
    EXPECT_EQ(ricerche, 1);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi.at(0).tipo, TTipoMessaggio::Avviso);
}

TEST(ScansioneContratto, PaginaInImmagine)
{
    // Black and white: a set bit is black, the first pixel the most significant bit.
    TPaginaScansione bn;
    bn.Profondita = 1;
    bn.Larghezza = 10;
    bn.Altezza = 1;
    bn.ByteRiga = 2;
    // Ten pixels need two bytes. 0x80 is 10000000, which blackens pixel 0; 0x40 is 01000000, the
    // second bit of the second byte, which blackens pixel 9. The other pixels are white.
    bn.Dati = QByteArray("\x80\x40", 2);
    QImage i = ImmagineDaPagina(bn);
    ASSERT_FALSE(i.isNull());
    EXPECT_EQ(qGray(i.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(i.pixel(1, 0)), 255);
    EXPECT_EQ(qGray(i.pixel(9, 0)), 0);

    // 16-bit colour keeps the high byte of each sample.
    TPaginaScansione c;
    c.Colore = true;
    c.Profondita = 16;
    c.Larghezza = 1;
    c.Altezza = 1;
    c.ByteRiga = 6;
    // The samples are stored in the machine's own byte order, two bytes each, so a row of one
    // pixel takes six bytes. Keeping the high byte turns 0xff00 into 0xff, 0x8000 into 0x80 and
    // 0x0100 into 0x01.
    const quint16 rgb[3] = {0xff00, 0x8000, 0x0100};
    c.Dati = QByteArray(reinterpret_cast<const char *>(rgb), 6);
    i = ImmagineDaPagina(c);
    ASSERT_FALSE(i.isNull());
    EXPECT_EQ(i.pixel(0, 0), qRgb(0xff, 0x80, 0x01));

    // Fewer bytes than the rows claim: no image, no read past the data.
    c.Altezza = 2;
    EXPECT_TRUE(ImmagineDaPagina(c).isNull());
}

// The scanning process's answer as the program reads it back: whole, or refused with no page kept.
TEST(ScansioneContratto, EsitoDelProcessoDiScansione)
{
    TPaginaScansione p;
    p.Larghezza = 2;
    p.Altezza = 1;
    p.ByteRiga = 2;
    // A resolution with a fraction shows that the value is not rounded to a whole number on its
    // way through.
    p.Dpi = 199.5;
    p.Dati = "ab";
    const QByteArray buono = ScriviEsitoScansione(TEsitoScansione::Conclusa, {p, p});
    QList<TPaginaScansione> pagine;
    QString errore;
    ASSERT_EQ(LeggiEsitoScansione(buono, pagine, errore), TEsitoScansione::Conclusa);
    ASSERT_EQ(pagine.size(), 2);
    EXPECT_EQ(pagine[1].Dati, QByteArray("ab"));
    EXPECT_EQ(pagine[1].Dpi, 199.5);
    // One page is written along with the cancelled result, and the list still holds two from the
    // read before; both have to be gone, since only a completed scan hands over pages.
    EXPECT_EQ(LeggiEsitoScansione(ScriviEsitoScansione(TEsitoScansione::Annullata, {p}), pagine, errore),
              TEsitoScansione::Annullata);
    EXPECT_TRUE(pagine.isEmpty());
    ASSERT_EQ(LeggiEsitoScansione(ScriviEsitoScansione(TEsitoScansione::Errore, {}, QStringLiteral("carta inceppata")),
                                  pagine, errore),
              TEsitoScansione::Errore);
    EXPECT_EQ(errore, QStringLiteral("carta inceppata"));

    // A page claiming more bytes than came (the length field is the 7th after the page's tag).
    QByteArray enorme = buono;
    // Changes the single byte at offset 4 + 1 + 48 + 7 = 60 and leaves the size as it was, so only
    // the claimed length is wrong.
    enorme[4 + 1 + 6 * 8 + 7] = char(0x7f);
    // An empty answer, one cut short in two places, one with a byte too many, one with a false
    // length and one that is a bare beginning: extra data is refused just like missing data.
    const QByteArray malformati[] = {QByteArray(), buono.chopped(1), buono.left(20), buono + "F", enorme,
                                     QByteArray("KP7SX")};
    for (const QByteArray &m : malformati) {
        // The list is filled again before each read, so finding it empty afterwards proves that
        // the reader cleared it.
        pagine = {p};
        EXPECT_EQ(LeggiEsitoScansione(m, pagine, errore), TEsitoScansione::Errore);
        EXPECT_TRUE(pagine.isEmpty());
        EXPECT_EQ(errore, QStringLiteral("Il programma di scansione si è interrotto senza concludere."));
    }
}
