#pragma once
// The file store as the rest of the program sees it: the descriptor of one stored document, the
// engine's calls that store, fetch and delete documents, and the names under which the store's
// catalogue is read straight from the company connection. The engine itself (its protocol and
// connection) and the managers that create and replace it sit behind these declarations.

#include "base/tdatetime.h"

#include <QString>

class QIODevice;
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

class TXFileStoreEngine {
public:
    virtual ~TXFileStoreEngine() = default;

    // Stores the document read from StreamToStore from its start; without a stream only the
    // descriptor of an existing attachment (progressive 1 or more) changes. Raises on a refusal.
    virtual void ArchiviaDocumento(const TXFileStoreElement &DocInfo, QIODevice *StreamToStore) = 0;
    // Writes the stored document into DocStream and answers its file name (name only); an empty
    // name when the store has no such document.
    virtual QString GetDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                 int Progressivo, QIODevice *DocStream) = 0;
    virtual void EliminaDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                  int Progressivo) = 0;
};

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
QString TabellaFileStore(const TXDatabase &db, const QString &NomeDbFS, const QString &Tabella);
