#pragma once
// What the program asks of the document archiving: the archiving manager every archive implements,
// the attachments manager, the file store's manager behind them, and the one process-wide holder
// that keeps them. The archiving data module fills the holder at start-up; until then (and in the
// tests that install nothing) every request for the attachments manager is refused with the
// archiving's own message.

#include "base/errori.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TStringList;
class TXDatabase;
class TXFileStoreEngine;
class TXStampaArchDoc;

// The value of the archiving configuration (BARC 01, FlTipoApplicazione) of a company archiving
// its documents in the file store.
inline constexpr int kArchiviazioneFileStore = 3;

inline constexpr const char *kMsgGestoreAllegatiNonValido = "Gestore allegati non valido o non impostato";

// The state of a document in an archive.
enum TXArcStatus { xsErrore = 0, xsNonArchiviato = 1, xsArchiviato = 2, xsFirmato = 3, xsPreparato = 4, xsConservato = 5 };

// How a document reaches an outside archive: a PDF file, a scan by the archive's own client, or a
// barcode label printed now and matched when the paper is scanned later.
enum TXArcTipoImpDoc { taiFile = 0, taiScanner = 1, taiBarcode = 2 };

// Given the two-digit document type and the document's id, its barcode.
using TXArcGetBarcode = std::function<QString(const QString &TipoDoc, const QString &IdDoc)>;
// Given the name of a document type's configuration, the archive's document type and database;
// false when the configuration is unknown.
using TXArcGetParametriArchDoc = std::function<bool(const QString &FileCFG, QString &TipoDoc, QString &NomeDB)>;

// Every archive implements this. The operations in this order are the slots an archive overrides.
class TXArchiviazioneManager {
public:
    // ADatabase: the company database, not owned.
    explicit TXArchiviazioneManager(TXDatabase *ADatabase = nullptr) : FXDatabase(ADatabase) {}
    virtual ~TXArchiviazioneManager() = default;
    TXArchiviazioneManager(const TXArchiviazioneManager &) = delete;
    TXArchiviazioneManager &operator=(const TXArchiviazioneManager &) = delete;

    TXArcGetBarcode XArcGetBarcode;
    TXArcGetParametriArchDoc XArcGetParametriArchDoc;
    TXDatabase *XDatabase() const { return FXDatabase; }

    // Clears Valori, runs SQL on the company database with :Chiave bound to the key and, when a row
    // comes back, writes one line "column=value" per column in column order (date-times
    // "dd/mm/yyyy", a null one nothing after "=").
    virtual void LeggiValoriDocumento(const QString &SQL, const QString &Chiave, TStringList &Valori);
    // Each "name=value" line of Chiavi: a value starting with "%" is the constant after it, any
    // other names a column of Valori (empty when absent). Lines without "=" stay.
    virtual void RisolviChiavi(TStringList &Chiavi, const TStringList &Valori);

    virtual void ArchiviaDocumenti(TXStampaArchDoc *XArchDoc) = 0;
    virtual bool VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc) = 0;
    // True when an acquisition was chosen.
    virtual bool ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc,
                                            const QString &IdSubDoc, const QString &SubTipoDoc) = 0;
    virtual TXArcStatus CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                       int &Trovati) = 0;
    virtual void RunGestore(const QString &NomeDB) = 0;
    // The manager's subfolder of the standard archiving configurations.
    virtual QString CartellaCfgArchDoc() const = 0;

    // The events, raising their messages when they are not set.
    QString GetBarcode(const QString &TipoDoc, const QString &IdDoc) const;
    bool GetParametriArchDoc(const QString &FileCFG, QString &TipoDoc, QString &NomeDB) const;

protected:
    TXDatabase *FXDatabase = nullptr;
};

// Deletes the target when it exists and moves the source onto it; true when the move succeeded.
bool RinominaFile(const QString &Sorgente, const QString &Destinazione);
// The template with every "[name]" replaced by that name's value in Valori (empty when absent); a
// "[" without a following "]" is dropped.
QString SostituisciCampi(const QString &Modello, const TStringList &Valori);

// The manager of the free attachments of any record.
class TXAllegatiManager : public TXArchiviazioneManager {
public:
    using TXArchiviazioneManager::TXArchiviazioneManager;
    // The attachments of a document, in the dialog owned by F. IdSubDoc is passed through to
    // archives that know sub-documents.
    virtual void GestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                  const QString &IdSubDoc) = 0;
    // Shows one stored attachment.
    virtual void VisualizzaAllegato(const QString &Classe, const QString &Chiave, int Progressivo) = 0;
};

// Where the file store is, as the company configures it (BAFS 01).
struct TFStoreParameters {
    QString NomeServer;
    int Port = 0;
    bool FlCompressione = false;
    bool FlScanInPdf = false;
};
using TXArcGetFStoreParameters = std::function<void(TFStoreParameters &)>;

// The file store did not answer: its address and the reason, "Archivio documenti non raggiungibile
// (<address>:<port>): <reason>".
class EArchivioNonRaggiungibile : public EXError {
public:
    using EXError::EXError;
};

// Empty while the file store answered the last time the program asked it (or was never asked);
// else the message of EArchivioNonRaggiungibile. The session goes on without the store: every
// archive command asks again, and answers that message until the store answers.
QString ArchivioNonRaggiungibile();
// Called at every change of that state with the new one (the main window's status bar).
std::function<void(const QString &)> &AvvisoArchivioNonRaggiungibile();
// The file store's manager sets the state each time it asks the store (empty: it answered).
void ImpostaArchivioNonRaggiungibile(const QString &messaggio);

// The file store's manager: it owns the life of the process's engine.
class TFStoreBaseManager : public TXAllegatiManager {
public:
    explicit TFStoreBaseManager(TXDatabase *ADatabase = nullptr) : TXAllegatiManager(ADatabase) {}

    TXArcGetFStoreParameters XArcGetFStoreParameters;
    // The folder fetched documents are written to before they are opened.
    QString ViewTmpPath() const { return FViewTmpPath; }

    // Makes the engine when there is none, or anew when the configured server or port changed or
    // the connection was lost (emptying the view folder); raises EArchivioNonRaggiungibile when the
    // server does not answer, leaving no engine.
    virtual void CheckInitFSEngine();
    // Fetches and opens one stored document; errors are shown, not raised.
    virtual void ApriDocumento(const QString &Classe, const QString &Chiave, int Progressivo);

protected:
    QString FViewTmpPath;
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

// The holder the program runs with: it owns the archiving manager, the attachments manager (unless
// it is the archiving manager itself) and the file store's engine.
class TXArchiviazioneDocumentale : public IArchiviazioneDocumentale {
public:
    TXArchiviazioneDocumentale();
    ~TXArchiviazioneDocumentale() override;
    TXArchiviazioneDocumentale(const TXArchiviazioneDocumentale &) = delete;
    TXArchiviazioneDocumentale &operator=(const TXArchiviazioneDocumentale &) = delete;

    TXArchiviazioneManager *ArcManagerX() const { return FArcManager.get(); }
    TXAllegatiManager *AllManager() const override { return FAllManager; }
    // A manager when one is installed raises "Manager archiviazione già impostato"; else it is
    // installed, becomes the archiving hook's and, being an attachments manager too, the attachments
    // manager. Null frees the installed one.
    void SetArcManager(std::unique_ptr<TXArchiviazioneManager> AArcManager);
    // A manager when one is installed raises "Manager allegati già impostato". Null frees the
    // installed one unless it is the archiving manager.
    void SetAllManager(std::unique_ptr<TXAllegatiManager> AAllManager);

    TXFileStoreEngine *FSEngine() const override { return FFSEngine.get(); }
    // Replaces (and frees) the engine.
    void SetFSEngine(std::unique_ptr<TXFileStoreEngine> AEngine);
    // Frees both managers and the engine.
    void Libera();

    void ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc, TXDatabase *ADatabase,
                              const QString &IdSubDoc) override;

private:
    std::unique_ptr<TXArchiviazioneManager> FArcManager;
    TXAllegatiManager *FAllManager = nullptr;
    std::unique_ptr<TXAllegatiManager> FAllManagerProprio;  // set when it is not the archiving manager
    std::unique_ptr<TXFileStoreEngine> FFSEngine;
};

// The program's holder, made on first use and kept for the whole run.
TXArchiviazioneDocumentale &ArchiviazioneDocumentaleProgramma();

// Not owned; null removes it.
void InstallaArchiviazioneDocumentale(IArchiviazioneDocumentale *archiviazione);
IArchiviazioneDocumentale *ArchiviazioneDocumentale();

// The archiving hook a batch of printed documents calls: ArchiviaDocumenti of the installed
// archiving manager. Empty until a manager is installed.
using TXFunzioneArchiviazioneDocumenti = std::function<void(TXStampaArchDoc *)>;
TXFunzioneArchiviazioneDocumenti &FunzioneArchiviazioneDocumenti();
// The installed manager's subfolder of the standard configurations ("ArchiviOk" before any).
QString &CartellaCfgArchDocCorrente();

// The installed attachments manager as the file store's; raises kMsgGestoreAllegatiNonValido when
// none is installed or it belongs to another archive.
TFStoreBaseManager *GestoreAllegatiFileStore();

// The file store's engine, made (again) through the installed file-store manager when it is
// missing or its connection was lost: raises EArchivioNonRaggiungibile when the store does not
// answer, kMsgGestoreAllegatiNonValido without a file-store manager. Never null.
TXFileStoreEngine *MotoreFileStore();

// Through the installed holder; without one raises kMsgGestoreAllegatiNonValido, as the dialog does
// when it finds no file store manager.
void ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc, TXDatabase *ADatabase,
                          const QString &IdSubDoc);

// How a document to archive is acquired, from the computer's settings (BARCConfig): with
// FlTipoAcquisizione 1, FlScanDifferita 0 scans now, 1 later with a label, 2 asks; 2 and 3 always
// ask (Dialogo: the acquisition dialog, answering the choice and the PDF file); anything else, no
// acquisition. Answers the kAcquisizione... values of dlg_acquisizione.h.
int ScegliAcquisizione(QString &NomeFilePDF, const std::function<int(QString &)> &Dialogo);
