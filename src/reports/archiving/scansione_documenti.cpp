/*
 * Acquires a document from a scanner through a separate helper process and puts it into a stream.
 * TXFileScanEngine checks once that a scanner is there, prepares a temporary folder and calls the
 * scan function of its interface. The built-in function starts the helper, waits for it with a
 * dialog or an event loop, turns its output into pages and writes a TIFF, plus a PDF and a log
 * when a PDF is wanted. The engine reads the log to decide which file to load. The text buffer
 * carries the outcome between the two: a document name on success, an error message on failure,
 * nothing when the user cancelled.
 */
#include "reports/archiving/scansione_documenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "platform/cartelle_speciali.h"
#include "platform/scanner_sane.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

// The replaceable wait, shared by the whole process. While it is empty, ScansioneSane uses
// AttesaPredefinita.
TXAttesaScansione &AttesaImpostata()
{
    static TXAttesaScansione a;
    return a;
}

// The wait for a scan: "Annulla" (also Esc and the window's border) asks the scan to stop; the
// dialog closes only when the scan has really ended, so that nothing outlives it.
class TAttesaScansioneDlg : public QDialog {
public:
    TAttesaScansioneDlg(QProcess *lavoro, std::function<void()> annulla)
        : QDialog(QApplication::activeWindow()), FAnnulla(std::move(annulla))
    {
        setWindowTitle(QStringLiteral("Acquisizione documento"));
        setObjectName(QStringLiteral("fAttesaScansione"));
        auto *l = new QVBoxLayout(this);
        FTesto = new QLabel(QStringLiteral("Scansione in corso..."), this);
        FPulsante = new QPushButton(QStringLiteral("Annulla"), this);
        FPulsante->setObjectName(QStringLiteral("btAnnulla"));
        l->addWidget(FTesto);
        l->addWidget(FPulsante, 0, Qt::AlignHCenter);
        connect(FPulsante, &QPushButton::clicked, this, [this] { reject(); });
        // The one way the dialog closes: it calls QDialog's accept directly, while reject below
        // leaves the window open.
        connect(lavoro, &QProcess::finished, this, [this] { QDialog::accept(); });
    }
    // Also reached from the window's close event, which Qt ignores when the dialog is still
    // visible afterwards. The first call asks for the stop and later ones return at once, so
    // FAnnulla runs a single time.
    void reject() override
    {
        if (FAnnullando)
            return;
        FAnnullando = true;
        FPulsante->setEnabled(false);
        FTesto->setText(QStringLiteral("Annullamento in corso..."));
        FAnnulla();
    }

private:
    std::function<void()> FAnnulla;
    QLabel *FTesto = nullptr;
    QPushButton *FPulsante = nullptr;
    bool FAnnullando = false;
};

void AttesaPredefinita(QProcess *lavoro, const std::function<void()> &annulla)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        TAttesaScansioneDlg d(lavoro, annulla);
        // A process that has already ended will not emit finished again, and exec would then wait
        // forever. The same test protects the plain event loop below, used when the program has no
        // QApplication.
        if (lavoro->state() != QProcess::NotRunning)
            d.exec();
        return;
    }
    QEventLoop ciclo;
    QObject::connect(lavoro, &QProcess::finished, &ciclo, &QEventLoop::quit);
    if (lavoro->state() != QProcess::NotRunning)
        ciclo.exec();
}

QString CambiaEstensione(const QString &nome, const QString &estensione)
{
    // A dot counts as an extension just when it comes after the last separator: "a.b/scan" becomes
    // "a.b/scan.pdf", and "a.b/scan.tif" gives the same.
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    const qsizetype barra = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
    return (punto > barra ? nome.left(punto) : nome) + estensione;
}

// The stream's content becomes `dati`, whatever device it is.
void SostituisciContenuto(QIODevice *stream, const QByteArray &dati)
{
    if (auto *b = qobject_cast<QBuffer *>(stream)) {
        b->buffer().clear();
        b->seek(0);
    } else if (auto *f = qobject_cast<QFileDevice *>(stream)) {
        // Truncated before writing, or a shorter document would leave the tail of the old one
        // behind it.
        f->resize(0);
        f->seek(0);
    } else if (!stream->isSequential()) {
        stream->seek(0);
    }
    if (stream->write(dati) != dati.size())
        throw EXError(QStringLiteral("Impossibile scrivere il documento acquisito: %1").arg(stream->errorString()));
    // Rewound so that the caller can read the document straight from the start; a sequential
    // device has no position to set.
    if (!stream->isSequential())
        stream->seek(0);
}

// The list must not be empty, since the resolution comes from its first page; ScansioneSane checks
// that before calling. On false, errore holds the reason and a partial file may remain.
bool ScriviPdf(const QList<TPaginaScansione> &pagine, const QString &file, QString &errore)
{
    QPdfWriter w(file);
    w.setCreator(QStringLiteral("KP7"));
    // One resolution serves the whole file, with 200 dpi when the page does not state its own.
    // Pages with a different one are scaled when drawn to fill their sheet.
    const double dpi0 = pagine.first().Dpi > 0 ? pagine.first().Dpi : 200;
    w.setResolution(int(dpi0 + 0.5));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer and so destroyed before it: on an early return the painting ends
    // while its device still exists.
    QPainter p;
    for (qsizetype i = 0; i < pagine.size(); ++i) {
        const QImage img = ImmagineDaPagina(pagine[i]);
        if (img.isNull()) {
            errore = QStringLiteral("pagina %1 non valida").arg(i + 1);
            return false;
        }
        const double dpi = pagine[i].Dpi > 0 ? pagine[i].Dpi : 200;
        // The sheet takes the physical size of the scan: 1654 pixels at 200 dpi are 1654 * 25.4 /
        // 200, about 210 mm.
        const QPageSize formato(QSizeF(img.width() * 25.4 / dpi, img.height() * 25.4 / dpi), QPageSize::Millimeter);
        // Must come before begin or newPage, because the size applies to the next page started and
        // not to the one being painted.
        w.setPageSize(formato);
        if (i == 0) {
            if (!p.begin(&w)) {
                errore = QStringLiteral("impossibile creare %1").arg(file);
                return false;
            }
        } else if (!w.newPage()) {
            errore = QStringLiteral("impossibile aggiungere la pagina %1").arg(i + 1);
            return false;
        }
        p.drawImage(QRect(0, 0, w.width(), w.height()), img);
    }
    // The size is read after end, which completes the file; an empty result counts as a failure
    // even if the painter reported none.
    if (!p.end() || QFileInfo(file).size() == 0) {
        errore = QStringLiteral("impossibile scrivere %1").arg(file);
        return false;
    }
    return true;
}

QString &ProgrammaImpostato()
{
    static QString p;
    return p;
}

// Without a path set by ImpostaProgrammaScansione, the helper is looked for beside the
// application's own executable.
QString ProgrammaScansione()
{
    return ProgrammaImpostato().isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/KP7LirraScan")
                                          : ProgrammaImpostato();
}

// Testo is the path of the TIFF; the PDF and the log take the same name with their own extension.
// True leaves a suggested document name in buf. False leaves an error text, or nothing when the
// scan was cancelled.
bool ScansioneSane(const TOpzioniScansione &opzioni, const QString &Testo, QString &buf, int bufsize, bool FlPdf)
{
    buf.clear();
    // Keeps one place of bufsize free, so 2049 allows 2048 characters; a size of zero or less
    // gives an empty text.
    const auto rispondi = [&](const QString &t) { buf = t.left(std::max(bufsize - 1, 0)); };

    QProcess lavoro;
    lavoro.setProgram(ProgrammaScansione());
    QStringList argomenti{QStringLiteral("--dpi"), QString::number(opzioni.Dpi)};
    if (!opzioni.Dispositivo.isEmpty())
        argomenti << QStringLiteral("--dispositivo") << opzioni.Dispositivo;
    if (!opzioni.Sorgente.isEmpty())
        argomenti << QStringLiteral("--sorgente") << opzioni.Sorgente;
    lavoro.setArguments(argomenti);
    // The helper's diagnostics go to this program's own error output, so they cannot mix with the
    // scan data read from standard output.
    lavoro.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray uscita;
    QObject::connect(&lavoro, &QProcess::readyReadStandardOutput, &lavoro, [&] {
        uscita += lavoro.readAllStandardOutput();
        // A scan larger than any page set the program keeps is no answer: stop it.
        if (uscita.size() > 4 * kMaxBytePaginaScansione)
            lavoro.kill();
    });
    lavoro.start(QIODevice::ReadOnly);
    if (!lavoro.waitForStarted(10000)) {
        rispondi(QStringLiteral("Impossibile avviare il programma di scansione %1: %2")
                     .arg(lavoro.program(), lavoro.errorString()));
        return false;
    }
    // Stopping: the device is asked to cancel; a backend that does not let go within a few seconds
    // goes with its process.
    QTimer forzatura;
    forzatura.setSingleShot(true);
    QObject::connect(&forzatura, &QTimer::timeout, &lavoro, [&lavoro] { lavoro.kill(); });
    bool annullata = false;
    const auto annulla = [&lavoro, &forzatura, &annullata] {
        // A click that arrives after the scan has ended must not mark it as cancelled, or a later
        // error would be swallowed.
        if (lavoro.state() == QProcess::NotRunning)
            return;
        annullata = true;
        lavoro.terminate();
        // The timer needs a running event loop, which the wait provides. If the helper ends first,
        // the later kill finds no process.
        forzatura.start(5000);
    };
    try {
        if (const TXAttesaScansione &attesa = AttesaImpostata())
            attesa(&lavoro, annulla);
        else
            AttesaPredefinita(&lavoro, annulla);
    } catch (...) {
        // The helper must not go on scanning after the wait has failed, so it is stopped before
        // the exception leaves.
        lavoro.kill();
        lavoro.waitForFinished(5000);
        throw;
    }
    // Reached with a live process when an installed wait returns early. This call blocks without
    // an event loop, so the timer cannot fire, and the five seconds after a cancel are counted
    // here instead. Without a cancel there is no limit.
    if (lavoro.state() != QProcess::NotRunning && !lavoro.waitForFinished(annullata ? 5000 : -1)) {
        lavoro.kill();
        lavoro.waitForFinished(-1);
    }
    // Collects what arrived after the last readyRead signal was handled; without it the end of the
    // answer could be missing.
    uscita += lavoro.readAllStandardOutput();

    QList<TPaginaScansione> pagine;
    QString errore;
    switch (LeggiEsitoScansione(uscita, pagine, errore)) {
    // buf is still empty here, which is how the engine recognises a cancelled scan.
    case TEsitoScansione::Annullata: return false;
    case TEsitoScansione::Errore:
        // Stopped by the user, whatever the process managed to say before it went.
        if (annullata)
            return false;
        rispondi(errore);
        return false;
    case TEsitoScansione::Conclusa: break;
    }
    if (pagine.isEmpty()) {
        rispondi(QStringLiteral("Nessuna pagina acquisita."));
        return false;
    }
    // The TIFF receives the first page; the PDF below holds the complete list. The format is given
    // explicitly, so it does not depend on the extension of Testo.
    QImageWriter tiff(Testo, "tiff");
    if (!tiff.write(ImmagineDaPagina(pagine.first()))) {
        rispondi(QStringLiteral("Impossibile scrivere l'immagine %1: %2").arg(Testo, tiff.errorString()));
        QFile::remove(Testo);
        return false;
    }
    // A PDF that cannot be written does not fail the scan: the log says "ERRORE", the result is
    // still true, and the engine falls back to the TIFF.
    if (FlPdf) {
        QString errorePdf;
        const bool pdf = ScriviPdf(pagine, CambiaEstensione(Testo, QStringLiteral(".pdf")), errorePdf);
        QFile log(CambiaEstensione(Testo, QStringLiteral(".log")));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(pdf ? QByteArrayLiteral("OK\n") : (QStringLiteral("ERRORE: ") + errorePdf + QLatin1Char('\n')).toUtf8());
    }
    // The name says .tif even when a PDF was made; ScanDocumento changes the extension once it has
    // accepted the PDF.
    rispondi(QStringLiteral("Scansione %1.tif").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"))));
    return true;
}

}  // namespace

// An empty function brings back the default wait.
void ImpostaAttesaScansione(TXAttesaScansione attesa) { AttesaImpostata() = std::move(attesa); }

void ImpostaProgrammaScansione(const QString &programma) { ProgrammaImpostato() = programma; }

QImage ImmagineDaPagina(const TPaginaScansione &pagina)
{
    const int w = pagina.Larghezza, h = pagina.Altezza, br = pagina.ByteRiga;
    const int canali = pagina.Colore ? 3 : 1;
    // Requires h full rows of br bytes, and rows long enough for their samples: 100 colour pixels
    // at 8 bits need 2400 bits, so at least 300 bytes. The copies below rely on this to stay
    // inside Dati. The 64-bit products keep large sizes from overflowing.
    if (w <= 0 || h <= 0 || br <= 0 || pagina.Dati.size() < qint64(br) * h ||
        qint64(br) * 8 < qint64(w) * canali * pagina.Profondita)
        return QImage();
    const auto *dati = reinterpret_cast<const uchar *>(pagina.Dati.constData());
    QImage img;
    if (!pagina.Colore && pagina.Profondita == 1) {
        img = QImage(w, h, QImage::Format_Mono);
        // Index 0 is white and 1 is black, so the scanned bits can be copied without inverting
        // them.
        img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Copied row by row because the lengths differ: QImage aligns its rows to four bytes,
        // while the source uses ByteRiga.
        for (int y = 0; y < h; ++y)
            std::memcpy(img.scanLine(y), dati + qsizetype(y) * br, size_t((w + 7) / 8));
    } else if (!pagina.Colore && pagina.Profondita == 8) {
        img = QImage(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            std::memcpy(img.scanLine(y), dati + qsizetype(y) * br, size_t(w));
    } else if (!pagina.Colore && pagina.Profondita == 16) {
        img = QImage(w, h, QImage::Format_Grayscale16);
        for (int y = 0; y < h; ++y)
            std::memcpy(img.scanLine(y), dati + qsizetype(y) * br, size_t(w) * 2);
    } else if (pagina.Colore) {
        img = QImage(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y) {
            const uchar *r = dati + qsizetype(y) * br;
            uchar *o = img.scanLine(y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Position of the sample in the row: pixel 2, channel 1 gives 7. It counts
                    // samples, so the 16-bit case doubles it to get bytes.
                    const int k = x * 3 + c;
                    if (pagina.Profondita == 8)
                        o[k] = r[k];
                    else if (pagina.Profondita == 16) {
                        quint16 v;
                        // Copied instead of read through a pointer, since the address may not be
                        // aligned for a 16-bit value. The high byte is then kept: 0xABCD becomes
                        // 0xAB.
                        std::memcpy(&v, r + k * 2, 2);
                        o[k] = uchar(v >> 8);
                    } else
                        o[k] = (r[k / 8] >> (7 - k % 8)) & 1 ? 0 : 255;
                }
        }
    } else {
        return QImage();
    }
    if (pagina.Dpi > 0) {
        // Dots per inch to dots per metre, rounded: 300 / 0.0254 gives 11811.
        const int dpm = int(pagina.Dpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
    }
    return img;
}

bool FSScanDocumentoSane(const QString &Testo, QString &buf, int bufsize, bool FlPdf)
{
    return ScansioneSane(TOpzioniScansione(), Testo, buf, bufsize, FlPdf);
}

TXInterfacciaScanner InterfacciaScannerSane()
{
    // Asked of the scanning process too: looking for devices loads the backends, and some start
    // threads of their own.
    const auto disponibile = [](QString &errore) {
        QProcess p;
        p.setProgram(ProgrammaScansione());
        p.setArguments({QStringLiteral("--disponibile")});
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QIODevice::ReadOnly);
        if (!p.waitForStarted(10000)) {
            errore = QStringLiteral("Impossibile avviare il programma di scansione %1: %2").arg(p.program(), p.errorString());
            return false;
        }
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(-1);
            errore = QStringLiteral("Il programma di scansione non risponde.");
            return false;
        }
        const QByteArray r = p.readAllStandardOutput();
        // The helper answers exactly "1" or "0", or "E" followed by a message. Other output,
        // including none, is reported as an interrupted run, and the result is then false.
        if (r.startsWith('E'))
            errore = QString::fromUtf8(r.mid(1));
        else if (r != "1" && r != "0")
            errore = QStringLiteral("Il programma di scansione si è interrotto senza concludere.");
        return r == "1";
    };
    return {disponibile, &FSScanDocumentoSane};
}

TXFSScanDocumento FSScanDocumentoSaneCon(const TOpzioniScansione &opzioni)
{
    // The options are copied into the function, so it stays valid after the caller's own have
    // gone.
    return [opzioni](const QString &Testo, QString &buf, int bufsize, bool FlPdf) {
        return ScansioneSane(opzioni, Testo, buf, bufsize, FlPdf);
    };
}

TXFileScanEngine::TXFileScanEngine() : TXFileScanEngine(InterfacciaScannerSane()) {}

TXFileScanEngine::TXFileScanEngine(TXInterfacciaScanner interfaccia) : FInterfaccia(std::move(interfaccia)) {}

void TXFileScanEngine::LoadScannerInterface()
{
    if (FFlScannerIFChecked)
        return;
    // Set before asking, so a failed check is neither repeated nor shown again. A scanner
    // connected afterwards is not noticed by this engine; a new one has to be made.
    FFlScannerIFChecked = true;
    FFLScannerDisponibile = false;
    QString errore;
    // An interface without the availability function counts as having no scanner, and gives no
    // message for it.
    const bool disponibile = FInterfaccia.Disponibile && FInterfaccia.Disponibile(errore);
    if (!errore.isEmpty()) {
        MostraAvviso(errore);
        return;
    }
    if (!FInterfaccia.ScanDocumento) {
        MostraAvviso(QStringLiteral("Impossibile trovare il punto di ingresso \"FSScanDocumento\"."));
        return;
    }
    fnFSScanDocumento = FInterfaccia.ScanDocumento;
    FFLScannerDisponibile = disponibile;
}

bool TXFileScanEngine::ScannerDisponibile()
{
    LoadScannerInterface();
    return FFLScannerDisponibile;
}

// Gives false when the user cancelled and throws on failure. The stream and ANomeFile are not
// touched until a readable document is at hand.
bool TXFileScanEngine::ScanDocumento(QIODevice *AStream, QString &ANomeFile, bool AScanAsPdf)
{
    if (!ScannerDisponibile())
        throw EXError(QStringLiteral("Scanner non disponibile!"));
    // The Part's names inside a folder of this scan alone, in the user's private temporary folder:
    // no other process can plant or read them, and the folder goes with every file in it.
    const QString temp = CartelleSpeciali().Temp();
    if (temp.isEmpty())
        throw EXError(CartelleSpeciali().MotivoTempMancante());
    // The path is joined without adding a separator, so Temp() has to end with one. Qt replaces
    // the six X with a unique suffix.
    QTemporaryDir cartella(temp + QStringLiteral("kp7scan-XXXXXX"));
    if (!cartella.isValid())
        throw EXError(QStringLiteral("Impossibile creare la cartella temporanea della scansione: %1")
                          .arg(cartella.errorString()));
    const QString radice = cartella.filePath(
        QStringLiteral("kp7scan-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString immagine = radice + QStringLiteral(".tif");
    const QString log = radice + QStringLiteral(".log");
    const QString pdf = radice + QStringLiteral(".pdf");
    struct TPulizia {
        QStringList file;
        ~TPulizia()
        {
            for (const QString &f : file)
                QFile::remove(f);
        }
    } pulizia{{immagine, log, pdf}};

    constexpr int kDimensioneBuffer = 2049;
    QString buf;
    const bool scansionato = fnFSScanDocumento(immagine, buf, kDimensioneBuffer, AScanAsPdf);
    // The scan function may come from another interface that does not respect the size it was
    // given, so the limit is applied again.
    buf.truncate(kDimensioneBuffer - 1);
    if (!scansionato) {
        if (!buf.isEmpty())
            throw EXError(QStringLiteral("Errore in scansione documento: ") + buf);
        return false;
    }
    QString nome = buf;
    QString daCaricare = immagine;
    // The PDF is taken when both files exist and the log begins with "OK". Otherwise the TIFF is
    // delivered under its own .tif name, though a PDF was asked for.
    if (AScanAsPdf && QFileInfo::exists(log) && QFileInfo::exists(pdf)) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly) && f.read(2) == "OK") {
            daCaricare = pdf;
            nome = CambiaEstensione(nome, QStringLiteral(".pdf"));
        }
    }
    QFile f(daCaricare);
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Errore in scansione documento: impossibile leggere %1").arg(daCaricare));
    SostituisciContenuto(AStream, f.readAll());
    // Assigned after the stream has been written, so a failed write leaves the caller's name
    // unchanged.
    ANomeFile = nome;
    return true;
}
