#pragma once
// Reports reach PDF, Excel, Word, HTML and text files through export libraries named in the login
// database (table ExportDevices). A report is first printed to a report archive (".raf"); the
// archive, the output file, the page range and the kind go to the library, which writes the file.
// The only library there is, "Quillon4", is our own and lives in this process (any folder or
// extension, any case, names it); every other name fails as a library that cannot be loaded.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TGeneratoreReport;

// The ordinal is the kind passed to the library.
enum TXRbExportType { etPDF = 0, etExcel = 1, etWord = 2, etHTML = 3, etTXT = 4 };
inline constexpr int NumeroTipiEsportazione = 5;
// "etPDF", "etExcel", "etWord", "etHTML", "etTXT": the names the messages give the kinds.
QString NomeTipoEsportazione(TXRbExportType tipo);

// Size of the text buffers the library fills (the terminating zero included).
inline constexpr int CapacitaTestoEsportazione = 2049;

// The export interface of a library, its operations in their fixed order. Texts are UTF-16: the
// Get operations fill a buffer of the given capacity (always zero-terminated, cut when longer).
class IXRbExport {
public:
    virtual ~IXRbExport() = default;
    virtual void GetRafFileName(char16_t *testo, int capacita) = 0;
    virtual void SetRafFileName(const char16_t *testo) = 0;
    virtual void GetOutputFileName(char16_t *testo, int capacita) = 0;
    virtual void SetOutputFileName(const char16_t *testo) = 0;
    virtual int GetDaPagina() = 0;
    virtual void SetDaPagina(int pagina) = 0;
    virtual int GetAPagina() = 0;
    virtual void SetAPagina(int pagina) = 0;
    virtual int GetExportType() = 0;
    virtual void SetExportType(int tipo) = 0;
    virtual void GetPropertyFileName(char16_t *testo, int capacita) = 0;
    virtual void SetPropertyFileName(const char16_t *testo) = 0;
    virtual void GetLastError(char16_t *testo, int capacita) = 0;
    // False on failure; GetLastError then says why.
    virtual bool Execute() = 0;
};

// One library and its interface. Creating it loads the library: a name that is not ours raises
// "Libreria \"<name>\" non valida o non trovata.".
class TXRbExportCaller {
public:
    explicit TXRbExportCaller(const QString &libreria);
    ~TXRbExportCaller();
    TXRbExportCaller(const TXRbExportCaller &) = delete;
    TXRbExportCaller &operator=(const TXRbExportCaller &) = delete;

    QString RafFileName() const;
    void SetRafFileName(const QString &file);
    QString OutputFileName() const;
    void SetOutputFileName(const QString &file);
    int DaPagina() const;
    void SetDaPagina(int pagina);
    int APagina() const;
    void SetAPagina(int pagina);
    int ExportType() const;
    void SetExportType(int tipo);
    QString PropertyFileName() const;
    void SetPropertyFileName(const QString &file);
    QString LastError() const;
    // Raises the library's last error (EXError) when the library answers false.
    void Execute();

private:
    IXRbExport &Interfaccia() const;
    std::unique_ptr<IXRbExport> FInterfaccia;
};

// A loaded library, under the name it was registered with.
struct TXExternDevice {
    explicit TXExternDevice(const QString &libreria);
    QString LibraryName;
    TXRbExportCaller Caller;
};

// The loaded libraries, one per name compared without regard to case.
class TXExternDevices {
public:
    // The library of that name, null when not loaded.
    TXExternDevice *Trova(const QString &libreria) const;
    // The library of that name, loaded now when it is not yet (raising when it cannot be).
    TXExternDevice *Carica(const QString &libreria);
    int Count() const { return int(FLibrerie.size()); }

private:
    std::vector<std::unique_ptr<TXExternDevice>> FLibrerie;
};

// An export kind and the library serving it.
struct TXPrintDevice {
    TXRbExportType DeviceType = etPDF;
    TXExternDevice *Device = nullptr;
};

// Prints a report into the archive file given (device "ArchiveFile", the cancel dialog shown, no
// print dialog); false when the user cancelled.
using TStampaInArchivio = std::function<bool(const QString &fileArchivio)>;

// Which library serves which kind, for the whole process.
class TXPrintDevices {
public:
    // The process's registry; null until Crea.
    static TXPrintDevices *Istanza();
    // The process's registry, made now when missing (not initialised).
    static TXPrintDevices &Crea();
    // Frees the registry and its libraries (at the end of the program, between tests).
    static void Distruggi();

    // Once per process, from the login database ("DBLogon"); the flag is set before the work, so a
    // failure is not retried. Raises "Errore durante l'inizializzazione del \"Print Devices\":"
    // with the reason; the kinds registered before the failure stay.
    void Initialize();
    bool Inizializzato() const { return FInizializzato; }
    bool GetActive(TXRbExportType tipo) const;
    int DevicesCount() const;
    // The registered devices, in kind order.
    QList<TXPrintDevice> Devices() const;
    const TXExternDevices &Librerie() const { return FLibrerie; }

    // Prints the report into a temporary archive and exports it (the result not shown); the
    // archive is removed whatever happens. False when cancelled or the export failed (shown).
    bool Print(const TStampaInArchivio &stampa, const QString &fileDest, TXRbExportType tipo, int fromPage,
               int toPage);
    // The same for a report of the engine: its generator lays the pages out (its progress hook is
    // the caller's cancel dialog).
    bool Print(TGeneratoreReport &report, const QString &fileDest, TXRbExportType tipo, int fromPage, int toPage);
    // Exports an existing archive; pages 0 to 0 are all of them, others count from 1 and are kept
    // within the archive. A missing device raises "Il device indicato \"<kind>\" non è stato
    // trovato nel \"Print Devices\"."; a failed export is shown ("Errore in esportazione stampa: ")
    // and answers false, leaving no half file and keeping the one there was. With `flVisualizza`
    // the file is then opened with the program of its type.
    bool Print(const QString &fileSrc, const QString &fileDest, TXRbExportType tipo, bool flVisualizza,
               int fromPage, int toPage);

    // The library's property file: the user's customisation folder, "Reports/", the library's
    // name with the extension ".conf".
    static QString FileProprieta(const QString &libreria);

private:
    void Registra(TXRbExportType tipo, const QString &libreria);
    void ControllaInizializzato() const;
    bool FInizializzato = false;
    TXExternDevices FLibrerie;
    QList<TXPrintDevice> FDevices;
};
