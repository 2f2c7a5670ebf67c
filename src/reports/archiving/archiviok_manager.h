#pragma once
// The outside archive ArchiviOK. It is driven from outside: documents are imported by writing two
// command files into the batch folder and running ArchiviOK's own program on them; the state of a
// document comes from the suite's plug-in library (or ArchiviOK's automation object, which only a
// Windows computer has); a document is shown through the plug-in or by another command file.

#include "reports/archiving/archiviazione_documentale.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLibrary;
class TAokManager;
struct TAOKParameters;

using TXArcGetAOKParameters = std::function<void(TAOKParameters &)>;

// ArchiviOK's automation object "SmtDatabase.SmartDatabase".
class IOggettoCOMArchiviOK {
public:
    virtual ~IOggettoCOMArchiviOK() = default;
    // Risultato comes in as Lunghezza spaces and goes out with the answer; Lunghezza may change.
    virtual bool GetStatus(const QString &Connessione, const QString &Gruppo, const QString &Condizione,
                           QString &Risultato, int &Lunghezza, const QString &Riservato1,
                           const QString &Riservato2) = 0;
};
// How the object is had; null when it cannot be. This platform has none: the default answers null.
using TCreaOggettoCOMArchiviOK = std::function<std::unique_ptr<IOggettoCOMArchiviOK>()>;
TCreaOggettoCOMArchiviOK &CreaOggettoCOMArchiviOK();

// The caller of the plug-in library "Sorvel" (platform/sorvel.h).
class TSorvel {
public:
    // `cartellaProgramma`: where the library is looked for first (the program's folder when empty).
    explicit TSorvel(TAokManager *AAokManager, const QString &cartellaProgramma = QString());
    virtual ~TSorvel();
    TSorvel(const TSorvel &) = delete;
    TSorvel &operator=(const TSorvel &) = delete;

    virtual bool GetIsValidCheckDocumentoArchiviOK();
    virtual bool GetIsValidVisualizzaDocumentoArchiviOK();
    // Looks for the library once; without either entry it is let go.
    virtual void Inizializza();
    virtual TXArcStatus CheckDocumentoArchiviOK(const QString &TipoDocumento, const QString &IdDoc,
                                                const QString &IdSubDoc, int &Trovati);
    virtual bool VisualizzaDocumentoArchiviOK(const QString &TipoDocumento, const QString &IdDoc,
                                              const QString &IdSubDoc);

private:
    TAokManager *FAokManager;
    QString FCartella;
    std::unique_ptr<QLibrary> FLibraryHandle;
    void *FGetStatoDocFunction = nullptr;
    void *FGetShowDocFunction = nullptr;
    bool FInizializzata = false;
};

class TAokManager : public TXArchiviazioneManager {
public:
    explicit TAokManager(TXDatabase *ADatabase = nullptr, const QString &cartellaPlugin = QString());
    ~TAokManager() override;

    TXArcGetAOKParameters XArcGetAOKParameters;
    // Raises when the event is missing.
    QString AOKServerSQL() const;
    TSorvel &SorvelWrapper() const { return *FSorvelWrapper; }

    // "Archiviazione terminata." only once ArchiviOK's program ended well.
    void ArchiviaDocumenti(TXStampaArchDoc *XArchDoc) override;
    bool VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc) override;
    bool ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                    const QString &SubTipoDoc) override;
    TXArcStatus CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                               int &Trovati) override;
    void RunGestore(const QString &NomeDB) override;
    QString CartellaCfgArchDoc() const override { return QStringLiteral("ArchiviOK"); }

    virtual void PreparaDocumenti(TXStampaArchDoc *XArchDoc, bool FlBarcode);
    // Write "_Cmd.txt" and "_Cmd.idx" into the batch folder and wait for ArchiviOK's program; a
    // program that does not end with 0 raises.
    virtual void ImportaFile(TXStampaArchDoc *XArchDoc);
    virtual void ImportaScansione(TXStampaArchDoc *XArchDoc);
    virtual void StampaEtichetta(TXStampaArchDoc *XArchDoc);

    // The databases of ADCfgDocs, ascending, joined by "|".
    QString ElencoNomiDB();
    // Through the automation object; errors are shown and give xsErrore.
    TXArcStatus CheckDocumentoCOM(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                  int &Trovati);
    void VisualizzaDocumentoComando(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc);
    static TXArcStatus StatoDaRisultato(const QString &Risultato, int &Trovati);

    // The checks every operation starts with, in order: the program (when Exe), the server, the
    // event and the type (when TipoDocumento is given), which give TipoDoc and NomeDB.
    void Precontrolli(bool Exe, const QString &TipoDocumento, QString *TipoDoc = nullptr, QString *NomeDB = nullptr);
    // The type's configuration file for the check and the view: the customisation's, else the models'.
    QString FileConfigurazioneTipo(const QString &TipoDocumento) const;
    // [ArchiviOK] GRUPPO of that file.
    QString GruppoTipo(const QString &TipoDocumento) const;
    static QString Condizione(const QString &TipoDoc, const QString &IdDoc, const QString &IdSubDoc);

    // The database picked for RunGestore among several; empty when cancelled. By default the
    // dialog "Selezione database archiviazione documentale".
    static std::function<QString(const QStringList &)> &SceltaDatabase();

private:
    void Importa(TXStampaArchDoc *XArchDoc, bool Scansione);

    std::unique_ptr<IOggettoCOMArchiviOK> ADArchiviOKCOMObject;
    std::unique_ptr<TSorvel> FSorvelWrapper;
};

// The command files' texts for a batch, every line ending in CR LF, as ImportaFile (Scansione false)
// or ImportaScansione write them; raises on a configuration without MODELLO or with a broken GRUPPO.
void TestiComandiArchiviOK(const TXStampaArchDoc &XArchDoc, bool Scansione, const QString &Server,
                           const QString &TipoDoc, const QString &NomeDB, QString &Txt, QString &Idx);
// The text in Windows-1252, replacing the file; raises when it cannot be written.
void ScriviFileComandi(const QString &Percorso, const QString &Testo);
