#pragma once
// The file store as the rest of the program sees it: the descriptor of one stored document, the
// engine that stores, fetches, lists and deletes documents over the store's protocol, the reader
// of the lists' dataset stream, and the names under which the store's catalogue is read straight
// from the company connection. The managers that create and replace the engine sit above.

#include "base/tdatetime.h"
#include "platform/tcp_zev.h"

#include <QList>
#include <QString>
#include <memory>

class QIODevice;
class TXCustomClientDataSet;
class TXFileScanEngine;
class TXDatabase;

// One stored document. A document is identified by company, class, key (IdDocumento) and
// progressive: 0 is the key's main document, 1, 2, ... its attachments.
struct TXFileStoreElement {
    QString IdDitta;
    QString Classe;
    QString IdDocumento;
    int Progressivo = -1;  // -1 asks the store for the key's next free progressive
    QString Titolo;
    QString IdBarcode;     // empty when the document has no barcode
    int IdCategoria = 0;   // 0: no category
    TDateTime DataRif = 0; // reference date, 0: none
    QString ArchiviatoDa;  // the name of the user who stores it
    int IdUtente = 0;      // that user's numeric id
    bool FlPrivato = false;
    QString NomeFile;      // name and extension, no folder
    QString Note;          // may span lines

    void Clear() { *this = TXFileStoreElement(); }
};

// A category of the company's documents: its description with its id attached.
struct TXCategoriaFileStore {
    QString DsCategoria;
    int IdCategoria = 0;
};

// The client of the file store: one connection, one request at a time, every call blocking until
// the server answers. Refusals of the server raise "Errore: " and its reply; a failure of the
// transport raises too and leaves the engine Interrotto(), after which the owner builds a new one
// (no reply of an earlier request can then be read as a later one's).
class TXFileStoreEngine {
public:
    // Connects to the server and registers this computer (handshake); raises and leaves nothing
    // connected when any step fails. `interfaccia` replaces the socket transport (tests).
    TXFileStoreEngine(const QString &Address, int Port, std::unique_ptr<IXTcpZEV> interfaccia = nullptr);
    virtual ~TXFileStoreEngine();
    TXFileStoreEngine(const TXFileStoreEngine &) = delete;
    TXFileStoreEngine &operator=(const TXFileStoreEngine &) = delete;

    bool ComprimiDocumenti = false;  // documents are zlib-compressed before they are sent
    bool ScanComePdf = false;
    QString ActiveAddress() const { return FActiveAddress; }
    int ActivePort() const { return FActivePort; }
    int VersioneServer() const { return FVersioneServer; }
    // Filled by ImpostaElencoCategorie, ascending IdCategoria.
    const QList<TXCategoriaFileStore> &ElencoCategorie() const { return FElencoCategorie; }
    // A failure of the transport closed the connection: the engine can serve no further request.
    virtual bool Interrotto() const;

    // Stores the document read from StreamToStore from its start; without a stream only the
    // descriptor of an existing attachment (progressive 1 or more) changes. Raises on a refusal.
    virtual void ArchiviaDocumento(const TXFileStoreElement &DocInfo, QIODevice *StreamToStore);
    // Reads the whole file, compressed when ComprimiDocumenti, and stores it.
    void ArchiviaDocumento(const TXFileStoreElement &DocInfo, const QString &FileToStore);
    // Scans one document (as PDF when ScanComePdf) and stores it under the name the scanner gave,
    // written into DocInfo; false when nothing was acquired.
    virtual bool ArchiviaDocumentoDaScanner(TXFileStoreElement &DocInfo);
    // Whether a scanner can be used, asked once per engine.
    bool ScannerDisponibile();
    virtual bool CheckDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave, int Progressivo);
    bool CheckDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave, int Progressivo,
                        qint64 &DocSize);
    // Writes the stored document into DocStream, decompressed, and answers its file name: a base
    // name only, never a path ("documento" when the server gives none usable).
    virtual QString GetDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                 int Progressivo, QIODevice *DocStream);
    virtual void EliminaDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                  int Progressivo);
    // The documents of a key as the user sees them (closed first when open), dates kept.
    void GetElencoDataSet(const QString &IdDitta, const QString &Classe, const QString &Chiave, int IdUtente,
                          TXCustomClientDataSet *DataSet);
    // The category table, sorted on IdCategoria; and written back from DataSet.
    virtual void GetCategorieDataSet(const QString &IdDitta, TXCustomClientDataSet *DataSet);
    virtual void SetCategorieDataSet(const QString &IdDitta, TXCustomClientDataSet *DataSet);
    void ImpostaElencoCategorie(const QString &IdDitta, TXCustomClientDataSet *DataSet);

protected:
    // Test doubles: no connection; every request of the base raises.
    TXFileStoreEngine();

private:
    TXZEVTcpCaller &Caller() const;
    void Invia(const char *comando, const QStringList &campi);
    void Attendi(const QString &atteso);
    void LeggiDataSet(const char *comando, const QStringList &campi, TXCustomClientDataSet *DataSet);

    std::unique_ptr<TXZEVTcpCaller> IdTcpClient;
    std::unique_ptr<TXFileScanEngine> FFileScanEngine;
    QList<TXCategoriaFileStore> FElencoCategorie;
    QString FActiveAddress;
    int FActivePort = 0;
    int FVersioneServer = 0;
};

// Loads the compressed dataset stream of the file store's lists into a closed client dataset.
class TXStream2Dataset {
public:
    explicit TXStream2Dataset(TXCustomClientDataSet *ADataset) : FDataset(ADataset) {}
    // Date, time and date-time fields keep their types; else they become floating-point fields.
    bool UsaDate = false;
    // Raises "Il dataset è già aperto." on an open dataset, which stays as it was.
    void LoadFromStream(QIODevice *AStream);

private:
    TXCustomClientDataSet *FDataset;
};

// The zlib helpers of the document streams (RFC 1950, default level).
// True for more than 2 bytes starting 0x78 0x9C; other levels' headers are not recognised.
bool IsStreamCompresso(const QByteArray &dati);
void ComprimiStream(QByteArray &dati);
// Raises when the bytes do not inflate; `dati` is then left as it was.
void DecomprimiStream(QByteArray &dati);

// The engine the managers keep connected; null before the first CheckInitFSEngine and while no
// archiving is installed.
TXFileStoreEngine *FSEngine();

// The store's catalogue, read from the company connection: stored documents and their categories.
inline constexpr const char *kTabellaFsElenco = "FsElenco";
inline constexpr const char *kTabellaFsCategorie = "FsCategorie";

// How a statement on the company connection names a table of the store's database NomeDbFS: on
// SQL Server the database's dbo schema, on SQLite the store's index attached to the company
// connection under that name. A name that is not plain (letters, digits, "_") is quoted as an
// identifier, so that no setting ever changes the statement around it. An empty name raises.
// On an open SQLite connection a name not attached raises a clear message instead of the
// engine's "no such table".
QString TabellaFileStore(const TXDatabase &db, const QString &NomeDbFS, const QString &Tabella);

// The SQLite company connection's parameter naming the file of the store's index.
inline constexpr const char *kParametroIndiceFileStore = "IndiceFileStore";

// On SQLite attaches the store's index named by the connection's "IndiceFileStore" under NomeDbFS,
// once per connection. A missing index is never attached (SQLite would make an empty one): the
// reads then fail through TabellaFileStore. Other databases, or no NomeDbFS, do nothing.
void AttaccaIndiceFileStore(TXDatabase &db, const QString &NomeDbFS);
