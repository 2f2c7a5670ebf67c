#pragma once
// The file store as the company's archive and as the attachments manager of any record: archiving
// batches of printed documents and scans, showing and checking stored documents, and the attachments
// dialog with its access rights.

#include "reports/archiving/archiviazione_documentale.h"

#include <QString>

class QWidget;
class TDataSet;
class TXDatabase;
struct TXFileStoreElement;

class TFStoreManager : public TFStoreBaseManager {
public:
    explicit TFStoreManager(TXDatabase *ADatabase = nullptr);

    void ArchiviaDocumenti(TXStampaArchDoc *XArchDoc) override;
    // Always true: a failure is shown.
    bool VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc) override;
    // True when a scan or a PDF was archived; false when nothing was acquired, and for the deferred
    // scan, which the file store does not offer.
    bool ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                    const QString &SubTipoDoc) override;
    // The main document (progressive 0) of the class and key; a failure is shown and gives xsErrore.
    TXArcStatus CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                               int &Trovati) override;
    void RunGestore(const QString &NomeDB) override;
    QString CartellaCfgArchDoc() const override { return QStringLiteral("FileStore"); }
    void GestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                          const QString &IdSubDoc) override;
    void VisualizzaAllegato(const QString &Classe, const QString &Chiave, int Progressivo) override;

    // The common preparation with the file store's lines ("FS_IdDocumento=", "FS_IdBarcode=").
    virtual void PreparaDocumenti(TXStampaArchDoc *XArchDoc, bool FlBarcode);
    // Modo 0: the PDFs of the batch's folder; 1: a scan per document.
    virtual void ArchiviaSuFileStore(TXStampaArchDoc *XArchDoc, int Modo);

    // The deferred scan's notice; replaceable by the tests, which cannot press X.
    static std::function<void()> &AvvisoFunzionalitaNonDisponibile();
};

// The user's access to the attachments program ("BAFS", "BAFS0001D", "*" or every program, own
// row before user 0's): TipoAccesso 3 and Visibilita 0 without rows.
void LeggiAccessiAllegati(TXDatabase *ADatabase, int IdUtente, int &TipoAccesso, int &Visibilita);

// What the form allows of its attachments: TXForm's file-store dataset (or a data-entry form's main
// one) decides, then the access type; any other window gets a read-only dialog without deletion.
void DirittiAllegati(QWidget *F, int TipoAccesso, bool &ReadOnly, bool &CanDelete);

// The access check and the attachments dialog of a class and key.
void ApriGestioneAllegatiFileStore(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                   TXDatabase *ADatabase, const QString &IdSubDoc);

// The information dialog of one document, modal; true when it was closed with a save.
bool ModificaInfoAllegato(QWidget *Owner, TXFileStoreElement &DocInfo, bool FlNuovo);

// The file store's view folder: "FileStoreTmp" in the user's runtime folder, one per session slot,
// made when missing, ending with "/".
QString CartellaVistaFileStore();
