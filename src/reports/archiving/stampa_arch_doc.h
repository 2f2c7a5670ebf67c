#pragma once
// A batch of printed documents to archive: the documents of one print job (or one document from a
// file or a scanner), what each archive needs to index them, and the configuration file of their
// document type. The print component prints the whole job into a report archive and hands it to
// EseguiArchiviazione, which cuts it into one PDF per document and passes the batch to the
// installed archiving manager.

#include "base/string_list.h"
#include "reports/printing/stampa_su.h"

#include <QString>
#include <memory>
#include <vector>

class TXArchiviazioneManager;

// One document of a batch.
class TXStampaArchDocItem {
public:
    QString Titolo;
    QString NomeFile;     // the PDF's name (no folder) in the batch's PathPDF
    QString NomeFileTmp;  // given while cutting the job when NomeFile was empty
    QString IdDoc;
    QString IdSubDoc = QStringLiteral("0");
    QString SubTipo;
    int PaginaInizio = 0;
    int PaginaFine = 0;
    TStringList Valori;       // index lines name=value, from the preparation
    TStringList ValoriCustom; // the caller's extra lines, appended to Valori
    TStringList InfoGestore;  // the archive's own parameters from the configuration
};

class TXStampaArchDoc : public TXVirtualStampaArchDoc {
    Q_OBJECT

public:
    explicit TXStampaArchDoc(QObject *owner = nullptr);
    ~TXStampaArchDoc() override;

    void SetAttivo(bool valore) override;
    bool GetAttivo() const override { return FAttivo; }
    // Cuts the archive into one PDF per document and calls the archiving hook with the batch.
    // Raises the configuration's, the export's and the manager's errors; a "No" to overwriting a
    // PDF abandons the whole run silently.
    void EseguiArchiviazione(const QString &NomeFileRaf) override;
    // Raises when there is no archiving hook or no configuration file for the type.
    virtual void VerificaConfigurazione();
    virtual void EseguiFunzione();
    virtual QString TestoPreparazione() const;

    void Clear();
    // A blank IdSubDoc becomes "0". Answers the new index.
    int AddDocumento(const QString &IdDoc, const QString &IdSubDoc, int Pagina);
    // The first document with the same ids (any case, a blank IdSubDoc as "0"); -1 when none.
    int FindDocumento(const QString &IdDoc, const QString &IdSubDoc) const;
    TXStampaArchDocItem *GetDocByIndex(int Index) const { return FList.at(size_t(Index)).get(); }
    TXStampaArchDocItem *Documenti(int Index) const { return GetDocByIndex(Index); }
    int Count() const { return int(FList.size()); }

    QString PathPDF() const { return FPathPDF; }
    void SetPathPDF(const QString &p) { FPathPDF = p; }
    QString TipoDocumento() const { return FTipoDocumento; }
    void SetTipoDocumento(const QString &t);
    QString NomeFileCfg() const { return FNomeFileCfg; }
    QString BaseNomeTmp() const { return FBaseNomeTmp; }

protected:
    // The configuration folder under "Archiviazione/" of the models and the e-mail variant's.
    virtual QString CartellaConfigurazione() const;
    virtual bool HaFunzione() const;

private:
    bool FAttivo = false;
    std::vector<std::unique_ptr<TXStampaArchDocItem>> FList;
    QString FPathPDF;
    QString FTipoDocumento;
    QString FNomeFileCfg;
    QString FBaseNomeTmp;
    int FProgressivoTmp = 0;
};

// The same batch for sending documents by e-mail or fax. Nothing in this program creates it.
class TXInviaDocEMail : public TXStampaArchDoc {
    Q_OBJECT

public:
    explicit TXInviaDocEMail(QObject *owner = nullptr) : TXStampaArchDoc(owner) {}
    QString PathInvioFax;
    void EseguiFunzione() override;
    QString TestoPreparazione() const override;

protected:
    QString CartellaConfigurazione() const override;
    bool HaFunzione() const override;
};

// The e-mail hook of TXInviaDocEMail; never set in this program.
std::function<void(TXStampaArchDoc *)> &FunzioneInvioDocumenti();

// "DocsTemp" in the user's private runtime folder, made when missing, ending with "/"; raises
// "Cartella non valida <" path ">" when it cannot be had.
QString CartellaDocsTemp();

// The file of a folder whose name matches regardless of case; empty when none does.
QString TrovaFileSenzaMaiuscole(const QString &cartella, const QString &nome);

// What a manager's preparation differs in: the identifying lines of each document, how the barcode
// is recorded, and when the two-digit type is checked.
struct TPreparazioneArchivio {
    // The lines of [<Sezione>.<SubTipo>] (or [<Sezione>]) go into InfoGestore; empty: none.
    QString SezioneInfo;
    bool VerificaTipoSempre = true;
    std::function<QStringList(const TXStampaArchDoc &, const TXStampaArchDocItem &)> RigheIdentificative;
    // The line added with FlBarcode ("FS_IdBarcode=" ...); empty: the title becomes the barcode.
    QString PrefissoBarcode;
    bool TitoloPrima = true;
    // Without FlBarcode as well, a configured two-digit type makes the barcode the title.
    bool TitoloBarcodeConTipo = false;
};

// The common preparation of a batch by a manager: keys, values, title, file name and barcode of each
// document from the batch's configuration file.
void PreparaDocumentiComune(TXArchiviazioneManager &Manager, TXStampaArchDoc &XArchDoc, bool FlBarcode,
                            const TPreparazioneArchivio &Archivio);
