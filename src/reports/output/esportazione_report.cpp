/*
 * Turns a report into an output file through the library registered for the wanted kind. A
 * process-wide registry, filled once from the login database, ties kinds to loaded libraries; Crea
 * and then Initialize must run before any lookup or export. A report given as a callback or a
 * generator is first written to a temporary archive, then follows the same path as an existing
 * archive. That path hands the settings to the library's interface and runs it. Failures there
 * come back as text from the library, become an EXError, and end as a warning with a false result.
 */
#include "reports/output/esportazione_report.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/output/esportazione_quillon.h"

#include <QFile>

#include <array>

namespace {
// One unit more than the capacity told to the library: 2050 against 2049, so the last unit stays
// outside what it may write.
constexpr int LunghezzaBuffer = CapacitaTestoEsportazione + 1;

// Returned by reference so that Crea can fill the pointer and Distruggi can empty it; it is null
// before the first and after the second.
std::unique_ptr<TXPrintDevices> &Registro()
{
    static std::unique_ptr<TXPrintDevices> registro;
    return registro;
}

// Removes the file when the scope ends, however it ends.
class TFileTemporaneo {
public:
    explicit TFileTemporaneo(QString file) : FFile(std::move(file)) {}
    ~TFileTemporaneo()
    {
        if (!FFile.isEmpty() && QFile::exists(FFile))
            QFile::remove(FFile);
    }
    // A copy would remove the file at the end of its own scope, while the first object still
    // counts on it.
    TFileTemporaneo(const TFileTemporaneo &) = delete;
    TFileTemporaneo &operator=(const TFileTemporaneo &) = delete;

private:
    QString FFile;
};
}  // namespace

QString NomeTipoEsportazione(TXRbExportType tipo)
{
    // Indexed by the ordinal, so the order must follow TXRbExportType; a value outside it, such as
    // 7, is shown as the number "7".
    static const std::array<const char *, NumeroTipiEsportazione> nomi = {"etPDF", "etExcel", "etWord", "etHTML",
                                                                          "etTXT"};
    return tipo >= 0 && tipo < NumeroTipiEsportazione ? QString::fromLatin1(nomi[size_t(tipo)])
                                                      : QString::number(int(tipo));
}

// ---- TXRbExportCaller

TXRbExportCaller::TXRbExportCaller(const QString &libreria)
{
    // Only our own library can be loaded: any other name is a library that is not there.
    if (!LibreriaQuillon(libreria))
        throw EXError(QStringLiteral("Libreria \"%1\" non valida o non trovata.").arg(libreria));
    FInterfaccia = CreaEsportazioneQuillon();
}

TXRbExportCaller::~TXRbExportCaller() = default;

// Gives a non-const interface from a const method, because the interface's Get operations are not
// const and the getters here are.
IXRbExport &TXRbExportCaller::Interfaccia() const
{
    if (!FInterfaccia)
        throw EXError(QStringLiteral("Interfaccia non creata"));
    return *FInterfaccia;
}

namespace {
// Runs a Get operation on a local buffer and reads the result up to the first zero. The buffer
// starts zeroed, so an operation that writes nothing gives an empty text, and the forced last zero
// stops the reading even if all 2049 units were filled.
template <class F> QString LeggiTesto(F &&leggi)
{
    std::array<char16_t, LunghezzaBuffer> buffer{};
    leggi(buffer.data(), CapacitaTestoEsportazione);
    buffer.back() = 0;
    return QString::fromUtf16(buffer.data());
}
}  // namespace

QString TXRbExportCaller::RafFileName() const
{
    return LeggiTesto([this](char16_t *b, int n) { Interfaccia().GetRafFileName(b, n); });
}
void TXRbExportCaller::SetRafFileName(const QString &file)
{
    // The pointer belongs to the QString and holds only while that is alive and unchanged, which
    // covers this call.
    Interfaccia().SetRafFileName(reinterpret_cast<const char16_t *>(file.utf16()));
}
QString TXRbExportCaller::OutputFileName() const
{
    return LeggiTesto([this](char16_t *b, int n) { Interfaccia().GetOutputFileName(b, n); });
}
void TXRbExportCaller::SetOutputFileName(const QString &file)
{
    Interfaccia().SetOutputFileName(reinterpret_cast<const char16_t *>(file.utf16()));
}
int TXRbExportCaller::DaPagina() const { return Interfaccia().GetDaPagina(); }
void TXRbExportCaller::SetDaPagina(int pagina) { Interfaccia().SetDaPagina(pagina); }
int TXRbExportCaller::APagina() const { return Interfaccia().GetAPagina(); }
void TXRbExportCaller::SetAPagina(int pagina) { Interfaccia().SetAPagina(pagina); }
int TXRbExportCaller::ExportType() const { return Interfaccia().GetExportType(); }
void TXRbExportCaller::SetExportType(int tipo) { Interfaccia().SetExportType(tipo); }
QString TXRbExportCaller::PropertyFileName() const
{
    return LeggiTesto([this](char16_t *b, int n) { Interfaccia().GetPropertyFileName(b, n); });
}
void TXRbExportCaller::SetPropertyFileName(const QString &file)
{
    Interfaccia().SetPropertyFileName(reinterpret_cast<const char16_t *>(file.utf16()));
}
QString TXRbExportCaller::LastError() const
{
    return LeggiTesto([this](char16_t *b, int n) { Interfaccia().GetLastError(b, n); });
}
// The reason is read from the same interface right after the failure, before another call can
// replace it.
void TXRbExportCaller::Execute()
{
    if (!Interfaccia().Execute())
        throw EXError(LastError());
}

// ---- the libraries

TXExternDevice::TXExternDevice(const QString &libreria) : LibraryName(libreria), Caller(libreria) {}

// Compares the whole registered name, folder and extension included: "Quillon4" and "quillon4"
// share an entry, "Quillon4.dll" gets its own.
TXExternDevice *TXExternDevices::Trova(const QString &libreria) const
{
    for (const auto &l : FLibrerie)
        if (l->LibraryName.compare(libreria, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

TXExternDevice *TXExternDevices::Carica(const QString &libreria)
{
    if (TXExternDevice *l = Trova(libreria))
        return l;
    // The object is built before it enters the list, so a name that cannot be loaded leaves the
    // list as it was. Holding it by pointer keeps its address fixed when the vector grows, which
    // the raw pointers in FDevices rely on.
    FLibrerie.push_back(std::make_unique<TXExternDevice>(libreria));
    return FLibrerie.back().get();
}

// ---- TXPrintDevices

TXPrintDevices *TXPrintDevices::Istanza() { return Registro().get(); }

TXPrintDevices &TXPrintDevices::Crea()
{
    if (!Registro())
        Registro() = std::make_unique<TXPrintDevices>();
    return *Registro();
}

// Pointers from Istanza and device pointers from Devices are dangling after this; a later Crea
// starts empty and not initialised.
void TXPrintDevices::Distruggi() { Registro().reset(); }

// The flag must also be up before the loop, because Registra asks GetActive, which raises while it
// is down.
void TXPrintDevices::Initialize()
{
    if (FInizializzato)
        return;
    // Set first: a failure is not tried again, the kinds registered so far stay.
    FInizializzato = true;
    try {
        TXQuery q;
        q.UsaDizionario = false;
        q.SetDatabaseName(QStringLiteral("DBLogon"));
        q.SetSQL(QStringList{QStringLiteral("SELECT AcrobatLibrary, ExcelLibrary, WordLibrary, HTMLLibrary, TextLibrary"),
                             QStringLiteral("FROM ExportDevices"), QStringLiteral("WHERE IdExportDevices = 0")});
        q.Open();
        // Without the row the registry counts as initialised but has no devices, so each Print
        // raises for a missing device.
        if (q.Eof())
            return;
        static const std::array<std::pair<TXRbExportType, const char *>, NumeroTipiEsportazione> colonne = {{
            {etPDF, "AcrobatLibrary"},
            {etExcel, "ExcelLibrary"},
            {etWord, "WordLibrary"},
            {etHTML, "HTMLLibrary"},
            {etTXT, "TextLibrary"},
        }};
        // A blank column leaves its kind without a device. If the third name cannot be loaded, the
        // first two kinds stay registered and the last two are not reached.
        for (const auto &[tipo, colonna] : colonne) {
            const QString libreria = q.FieldByName(QString::fromLatin1(colonna))->AsString().trimmed();
            if (!libreria.isEmpty())
                Registra(tipo, libreria);
        }
    } catch (const std::exception &e) {
        // An EXError gives its own message; other exceptions offer only what(), read in the local
        // 8-bit encoding.
        const auto *x = dynamic_cast<const EXError *>(&e);
        throw EXError(QStringLiteral("Errore durante l'inizializzazione del \"Print Devices\":\r\r") +
                      (x ? x->Message() : QString::fromLocal8Bit(e.what())));
    }
}

// The first library registered for a kind wins, so FDevices holds at most one entry per kind.
// Carica may raise, and does so before the entry is added.
void TXPrintDevices::Registra(TXRbExportType tipo, const QString &libreria)
{
    if (GetActive(tipo))
        return;
    TXPrintDevice d;
    d.DeviceType = tipo;
    d.Device = FLibrerie.Carica(libreria);
    FDevices << d;
}

void TXPrintDevices::ControllaInizializzato() const
{
    if (!FInizializzato)
        throw EXError(QStringLiteral("Il \"Print Devices\" non è stato inizializzato"));
}

bool TXPrintDevices::GetActive(TXRbExportType tipo) const
{
    ControllaInizializzato();
    for (const TXPrintDevice &d : FDevices)
        if (d.DeviceType == tipo)
            return d.Device != nullptr;
    return false;
}

int TXPrintDevices::DevicesCount() const
{
    ControllaInizializzato();
    return int(FDevices.size());
}

QList<TXPrintDevice> TXPrintDevices::Devices() const
{
    ControllaInizializzato();
    QList<TXPrintDevice> d = FDevices;
    std::sort(d.begin(), d.end(), [](const TXPrintDevice &a, const TXPrintDevice &b) { return a.DeviceType < b.DeviceType; });
    return d;
}

// With "C:\Lib\Quillon4.dll" and the folder "/home/u/custom" the result is
// "/home/u/custom/Reports/Quillon4.conf".
QString TXPrintDevices::FileProprieta(const QString &libreria)
{
    // Only the file's own name: a folder in the registered name would make a path of two paths.
    QString nome = libreria.trimmed();
    // Without a separator both searches give -1, so mid(0) keeps the whole name. The folder goes
    // first, so that a dot in it is not taken for the extension's.
    nome = nome.mid(std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0)
        nome.truncate(punto);
    QString cartella = UtenteCorrente().Cartelle.Custom;
    if (!cartella.isEmpty() && !cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    return cartella + QStringLiteral("Reports/") + nome + QStringLiteral(".conf");
}

bool TXPrintDevices::Print(const QString &fileSrc, const QString &fileDest, TXRbExportType tipo, bool flVisualizza,
                           int fromPage, int toPage)
{
    ControllaInizializzato();
    TXExternDevice *libreria = nullptr;
    for (const TXPrintDevice &d : FDevices)
        if (d.DeviceType == tipo)
            libreria = d.Device;
    if (!libreria)
        throw EXError(QStringLiteral("Il device indicato \"%1\" non è stato trovato nel \"Print Devices\".")
                          .arg(NomeTipoEsportazione(tipo)));
    try {
        // Kinds registered under the same library name share this caller and its settings, so
        // every setting is written again before Execute.
        TXRbExportCaller &c = libreria->Caller;
        c.SetRafFileName(fileSrc);
        c.SetOutputFileName(fileDest);
        c.SetDaPagina(fromPage);
        c.SetAPagina(toPage);
        c.SetExportType(int(tipo));
        c.SetPropertyFileName(FileProprieta(libreria->LibraryName));
        c.Execute();
    } catch (const EXError &e) {
        MostraAvviso(QStringLiteral("Errore in esportazione stampa: \r\r") + e.Message());
        return false;
    }
    // The file is already written here, so failing to open it only warns and the answer stays
    // true.
    if (flVisualizza && !Ui().ApriFile(fileDest))
        MostraAvviso(QStringLiteral("Errore in apertura file '") + fileDest +
                     QStringLiteral("'. L'estensione del file non è associata con nessuna applicazione oppure il file "
                                    "è inesistente!"));
    return true;
}

bool TXPrintDevices::Print(const TStampaInArchivio &stampa, const QString &fileDest, TXRbExportType tipo,
                           int fromPage, int toPage)
{
    ControllaInizializzato();
    const QString archivio = CartelleSpeciali().NomeFileTemporaneo(QStringLiteral("raf"));
    if (archivio.isEmpty())
        throw EXError(QStringLiteral("Impossibile creare il file temporaneo della stampa: %1")
                          .arg(CartelleSpeciali().MotivoTempMancante()));
    // Made before the printing starts, so the archive goes away after a cancel, an exception or a
    // finished export; it lives until the inner Print has returned.
    const TFileTemporaneo rimuovi(archivio);
    if (!stampa(archivio))
        return false;
    return Print(archivio, fileDest, tipo, false, fromPage, toPage);
}

bool TXPrintDevices::Print(TGeneratoreReport &report, const QString &fileDest, TXRbExportType tipo, int fromPage,
                           int toPage)
{
    // The lambda becomes a TStampaInArchivio and selects the overload above. It runs before that
    // call returns, so holding the report by reference is enough. When Genera answers false no
    // archive is written and the whole Print answers false.
    return Print(
        [&report](const QString &archivio) {
            TDocumentoReport documento;
            if (!report.Genera(documento))
                return false;
            ScriviArchivio(documento, archivio);
            return true;
        },
        fileDest, tipo, fromPage, toPage);
}
