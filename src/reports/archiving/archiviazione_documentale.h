#pragma once
// What the program asks of the document archiving: the attachments manager the company's archiving
// installs, the file store's manager behind it, and the attachments dialog of a record. The
// archiving module installs its holder at start-up; until then (and in the tests that install
// nothing) every request for the attachments manager is refused with the archiving's own message.

#include <QString>

class QWidget;
class TXDatabase;
class TXFileStoreEngine;

// The value of the archiving configuration (BARC 01, FlTipoApplicazione) of a company archiving
// its documents in the file store.
inline constexpr int kArchiviazioneFileStore = 3;

inline constexpr const char *kMsgGestoreAllegatiNonValido = "Gestore allegati non valido o non impostato";

// The manager of the free attachments of any record.
class TXAllegatiManager {
public:
    virtual ~TXAllegatiManager() = default;
    // The attachments of a document, in the dialog owned by F. IdSubDoc is passed through to
    // archives that know sub-documents.
    virtual void GestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                  const QString &IdSubDoc) = 0;
    // Shows one stored attachment.
    virtual void VisualizzaAllegato(const QString &Classe, const QString &Chiave, int Progressivo) = 0;
};

// The file store's manager: it owns the life of the engine.
class TFStoreBaseManager : public TXAllegatiManager {
public:
    // Makes the engine when there is none, or anew when the configured server or port changed.
    virtual void CheckInitFSEngine() = 0;
    // Fetches and opens one stored document.
    virtual void ApriDocumento(const QString &Classe, const QString &Chiave, int Progressivo) = 0;
};

// The process's archiving holder.
class IArchiviazioneDocumentale {
public:
    virtual ~IArchiviazioneDocumentale() = default;
    // The attachments manager installed for the company; null when there is none.
    virtual TXAllegatiManager *AllManager() const = 0;
    // The file store's engine while one is connected; null otherwise.
    virtual TXFileStoreEngine *FSEngine() const = 0;
    // The file store's attachments dialog of a class and key, after the access check of the file
    // store program on ADatabase.
    virtual void ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                      TXDatabase *ADatabase, const QString &IdSubDoc) = 0;
};

// Not owned; null removes it.
void InstallaArchiviazioneDocumentale(IArchiviazioneDocumentale *archiviazione);
IArchiviazioneDocumentale *ArchiviazioneDocumentale();

// The installed attachments manager as the file store's; raises kMsgGestoreAllegatiNonValido when
// none is installed or it belongs to another archive.
TFStoreBaseManager *GestoreAllegatiFileStore();

// Through the installed holder; without one raises kMsgGestoreAllegatiNonValido, as the dialog does
// when it finds no file store manager.
void ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc, TXDatabase *ADatabase,
                          const QString &IdSubDoc);
