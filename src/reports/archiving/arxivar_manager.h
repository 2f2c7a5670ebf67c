#pragma once
// The outside archive Arxivar, reached through one of three connector libraries
// (platform/arxivar_connettore.h): the SDK's, the web service's with per-user credentials, and the
// REST interface's with per-user credentials and the application's client id and secret. A document
// is known to Arxivar by an external id: company, two-digit type and nine-digit id.

#include "reports/archiving/archiviazione_documentale.h"

#include <QString>

#include <memory>

class QLibrary;

class TArxManagerSDK : public TXArchiviazioneManager {
public:
    // Loads the library and finds its entries; raises "Libreria ... non valida o non trovata." or
    // "Funzione ... non trovata nella libreria ..." when it cannot. `cartellaLibreria`: where the
    // library is looked for first (the program's folder when empty).
    explicit TArxManagerSDK(TXDatabase *ADatabase = nullptr, const QString &cartellaLibreria = QString());
    ~TArxManagerSDK() override;

    void ArchiviaDocumenti(TXStampaArchDoc *XArchDoc) override;
    bool VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc) override;
    bool ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                    const QString &SubTipoDoc) override;
    TXArcStatus CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                               int &Trovati) override;
    void RunGestore(const QString &NomeDB) override;
    QString CartellaCfgArchDoc() const override { return QStringLiteral("Arxivar"); }

    virtual void PreparaDocumenti(TXStampaArchDoc *XArchDoc, bool FlBarcode);
    // Stops at the first document the connector refuses, with its last error.
    virtual void ArchiviaSuArxivar(TXStampaArchDoc *XArchDoc, TXArcTipoImpDoc ATipoImportazione);
    virtual void StampaEtichetta(TXStampaArchDoc *XArchDoc);
    // The library as QLibrary names it.
    virtual QString NomeLibreria() const { return QStringLiteral("ArxivarSDKConnector"); }
    virtual QString UltimoErrore();

    // Company "." two-digit type of the type's configuration "." nine-digit id.
    QString IdEsterno(const QString &TipoDocumento, const QString &IdDoc) const;

protected:
    // Without loading: the derived managers load their own library.
    TArxManagerSDK(TXDatabase *ADatabase, const QString &cartellaLibreria, bool Carica);
    // The library and its four common entries, plus ExtraVoce when given.
    void CaricaConnettore(const QString &Nome, const char *ExtraVoce);
    void *FArxImpostaCredenziali = nullptr;

private:
    QString FCartellaLibreria;
    std::unique_ptr<QLibrary> FModule;
    void *FArxArchiviaDocumento = nullptr;
    void *FArxCheckDocumento = nullptr;
    void *FArxVisualizzaDocumento = nullptr;
    void *FArxGetLastError = nullptr;
};

class TArxManagerWS : public TArxManagerSDK {
public:
    explicit TArxManagerWS(TXDatabase *ADatabase = nullptr, const QString &cartellaLibreria = QString());
    QString NomeLibreria() const override { return QStringLiteral("ArxivarWSConnector"); }
    // The connector's answer: true when it accepted them.
    bool ImpostaCredenziali(const QString &AUserName, const QString &APassword, const QString &AServerWS,
                            bool AKeepConnection);
};

class TArxNextManagerREST : public TArxManagerSDK {
public:
    explicit TArxNextManagerREST(TXDatabase *ADatabase = nullptr, const QString &cartellaLibreria = QString());
    QString NomeLibreria() const override { return QStringLiteral("ArxNextConnector"); }
    bool ImpostaCredenziali(const QString &AUserName, const QString &APassword, const QString &AClientID,
                            const QString &AClientSecret, const QString &ABaseURL);
};

// The index lines of a document with the Arxivar entries set (an existing line of the name
// replaced, else added; an empty value kept).
void ImpostaValoreArxivar(TStringList &Valori, const QString &Nome, const QString &Valore);
