#pragma once
// A grid written to an Excel workbook through the grid-export layer: the grid's visible columns are
// described in one byte stream (tagged values: true, field, title, alignment per column, then
// false) and its rows sent in another (the dataset packet), with the file name; the layer then
// writes the workbook. Only a web host would call this: the desktop copies grids to a workbook its
// own way.

#include <QBuffer>
#include <QString>

#include <functional>
#include <memory>

class TKDBGriglia;

inline constexpr const char *kMsgInterfacciaNonCreata = "Interfaccia non creata.";
inline constexpr const char *kMsgDatasetNonAttivo = "Dataset non assegnato o non attivo.";
inline constexpr const char *kMsgEsportaRigoAssegnato =
    "Non è possibile esportare una griglia con l'evento OnEsportaRigo assegnato.";

// The grid-export layer's interface, in the order of its calls.
class IXlsExport {
public:
    virtual ~IXlsExport() = default;
    virtual void SetColumnsStream(const char *dati, qint64 n) = 0;
    virtual void SetDataStream(const char *dati, qint64 n) = 0;
    virtual void SetFileName(const QString &nome) = 0;
    // Raises EXError with the reason when the workbook cannot be read from the streams or written.
    virtual void SaveToFile() = 0;
};

// The program's own layer: the workbook written with TFoglioXlsx, a title row then the rows; a
// column without data in the stream keeps its title over empty cells.
std::unique_ptr<IXlsExport> CreaXlsExportLocale();

class TXlsExportCaller {
public:
    using TCreaXlsExport = std::function<std::unique_ptr<IXlsExport>()>;
    // Without a creator, the program's own layer. A creator that gives nothing leaves the caller
    // without interface: every operation then raises kMsgInterfacciaNonCreata.
    explicit TXlsExportCaller(TCreaXlsExport crea = {});
    ~TXlsExportCaller();

    bool HaInterfaccia() const { return bool(FXlsExport); }
    // Sent whole, from their start, by SaveToFile.
    QBuffer &ColumnsStream() { return FColumnsStream; }
    QBuffer &DataStream() { return FDataStream; }
    void FileName(const QString &nome);
    void SaveToFile();

    // The grid's visible columns and every row of its dataset into the workbook.
    static void ExportGridToXlsx(TKDBGriglia *grid, const QString &fileName, TCreaXlsExport crea = {});

private:
    IXlsExport &Interfaccia();

    std::unique_ptr<IXlsExport> FXlsExport;
    QBuffer FColumnsStream;
    QBuffer FDataStream;
};

// The two streams of a grid, as ExportGridToXlsx sends them (the dataset's record is kept).
void ColonneGrigliaInFlusso(TKDBGriglia *grid, QByteArray &colonne);
void DatiGrigliaInFlusso(TKDBGriglia *grid, QByteArray &dati);
