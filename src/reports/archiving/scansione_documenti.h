#pragma once
// Documents acquired from a scanner for the file store and the archives. The engine calls a scanning
// entry with a fixed contract (an image path to write, a buffer for the document's name or an
// error, the wish for a PDF); the program's own entry scans through SANE on a worker thread while
// the user can stop it.

#include <QString>

#include <functional>

class QImage;
class QIODevice;
class QProcess;
struct TOpzioniScansione;
struct TPaginaScansione;

// The scanning entry. Testo: the TIFF to write; with FlPdf also a PDF of the same name with
// ".pdf" and a log with ".log" whose text begins with "OK" when the PDF is good. On success buf
// receives the name to give the document; on failure an error text, empty when the user cancelled.
// buf holds at most bufsize - 1 characters.
using TXFSScanDocumento = std::function<bool(const QString &Testo, QString &buf, int bufsize, bool FlPdf)>;

// What the engine finds at its first availability test: whether scanning is possible (an error
// text, shown as a warning, when the scanner access itself failed) and the entry that scans.
struct TXInterfacciaScanner {
    std::function<bool(QString &errore)> Disponibile;
    TXFSScanDocumento ScanDocumento;
};

// The program's scanner: SANE through KP7LirraScan, asked whether a device is there (a program
// that cannot be started is the error) and to scan.
TXInterfacciaScanner InterfacciaScannerSane();

// The program's scanning entry: the pages acquired by KP7LirraScan (beside the program) while the
// user waits; the first page as TIFF, every page as PDF with its log, the name
// "Scansione yyyy-mm-dd hh.nn.ss.tif".
bool FSScanDocumentoSane(const QString &Testo, QString &buf, int bufsize, bool FlPdf);
// The same entry with other options (another device, the feeder as source).
TXFSScanDocumento FSScanDocumentoSaneCon(const TOpzioniScansione &opzioni);

// How the user waits for the scanning process `lavoro`: returns once it has finished, calling
// `annulla` when the user asks to stop. The default shows a dialog with "Annulla" under a widget
// application, else waits in an event loop; an empty function restores it.
using TXAttesaScansione = std::function<void(QProcess *lavoro, const std::function<void()> &annulla)>;
void ImpostaAttesaScansione(TXAttesaScansione attesa);
// The scanning program; empty: KP7LirraScan in the program's folder.
void ImpostaProgrammaScansione(const QString &programma);

// A page as an image (grey, colour or black and white), with its resolution.
QImage ImmagineDaPagina(const TPaginaScansione &pagina);

class TXFileScanEngine {
public:
    TXFileScanEngine();
    // Another scanner behind the same contract (the tests' stand-ins).
    explicit TXFileScanEngine(TXInterfacciaScanner interfaccia);

    // The scanner is looked for once per engine; a failure of the scanner access is shown as a
    // warning the first time and leaves scanning unavailable.
    bool ScannerDisponibile();
    void LoadScannerInterface();
    // True when a document was scanned into AStream (its content replaced); ANomeFile receives its
    // name. False when the user cancelled. Raises "Scanner non disponibile!" and "Errore in
    // scansione documento: ". No temporary file survives.
    bool ScanDocumento(QIODevice *AStream, QString &ANomeFile, bool AScanAsPdf);

private:
    TXInterfacciaScanner FInterfaccia;
    TXFSScanDocumento fnFSScanDocumento;
    bool FFlScannerIFChecked = false;
    bool FFLScannerDisponibile = false;
};
