/*
 * Keeps the process's archiving state: the installed holder, the managers and engine it owns, the
 * hook that printed batches call, and the last known state of the file store. SetArcManager
 * installs a manager and points the hook at it, while requests for attachments go through the
 * installed holder. Other helpers turn a database row into "name=value" lines, resolve a
 * configuration's keys against them and fill "[name]" templates from such a list.
 */
#include "reports/archiving/archiviazione_documentale.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/query.h"
#include "reports/archiving/dlg_acquisizione.h"
#include "reports/archiving/file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
// Borrowed pointer: whoever installs a holder must install null before destroying it, or the
// functions below would use a dead object.
IArchiviazioneDocumentale *Installata = nullptr;
QString NonRaggiungibile;

QString Testo(const char *s) { return QString::fromUtf8(s); }
} // namespace

// ---------------------------------------------------------------- the store's state

QString ArchivioNonRaggiungibile() { return NonRaggiungibile; }

std::function<void(const QString &)> &AvvisoArchivioNonRaggiungibile()
{
    static std::function<void(const QString &)> avviso;
    return avviso;
}

void ImpostaArchivioNonRaggiungibile(const QString &messaggio)
{
    // A repeated message notifies nobody: two failures with the same text give one notice, and the
    // empty text of a later success gives another. The state is stored before the callback runs,
    // so a callback reading ArchivioNonRaggiungibile gets the new one.
    if (messaggio == NonRaggiungibile)
        return;
    NonRaggiungibile = messaggio;
    if (auto &avviso = AvvisoArchivioNonRaggiungibile())
        avviso(messaggio);
}

// ---------------------------------------------------------------- the manager contract

QString TXArchiviazioneManager::GetBarcode(const QString &TipoDoc, const QString &IdDoc) const
{
    if (!XArcGetBarcode)
        throw EXError(QStringLiteral("Proprietà XArcGetBacode non impostata in Manager archiviazione"));
    return XArcGetBarcode(TipoDoc, IdDoc);
}

bool TXArchiviazioneManager::GetParametriArchDoc(const QString &FileCFG, QString &TipoDoc, QString &NomeDB) const
{
    if (!XArcGetParametriArchDoc)
        throw EXError(QStringLiteral("Proprietà XArcGetParametriArchDoc non impostata in Manager archiviazione"));
    return XArcGetParametriArchDoc(FileCFG, TipoDoc, NomeDB);
}

void TXArchiviazioneManager::LeggiValoriDocumento(const QString &SQL, const QString &Chiave, TStringList &Valori)
{
    Valori.Clear();
    TXQuery q;
    q.SetDatabase(FXDatabase);
    q.SetSQL(SQL);
    // The configuration's author may leave the key out of the statement.
    if (TParam *p = q.ParamByName(QStringLiteral("Chiave")))
        p->SetAsString(Chiave);
    q.Open();
    // Just the first row is read, and with no row the list stays empty, so keys that name a column
    // later resolve to nothing.
    if (!q.Eof()) {
        for (TField *f : q.Fields()) {
            QString valore;
            if (!f->IsNull()) {
                const TFieldType t = f->DataType();
                if (t == ftDate || t == ftDateTime || t == ftTimeStamp)
                    valore = QDateTimeDaData(f->AsDateTime()).date().toString(QStringLiteral("dd/MM/yyyy"));
                else
                    valore = f->AsString();
            }
            Valori.Add(f->FieldName() + QLatin1Char('=') + valore);
        }
    }
    q.Close();
}

void TXArchiviazioneManager::RisolviChiavi(TStringList &Chiavi, const TStringList &Valori)
{
    // The split is at the first "=", and blanks around the value are trimmed before the test for
    // "%". With Valori holding "COD=C12", "Cliente=COD" becomes "Cliente=C12", "Anno= %2024"
    // becomes "Anno=2024" and "Nota=%a=b" becomes "Nota=a=b".
    for (int i = 0; i < Chiavi.Count(); ++i) {
        const QString riga = Chiavi[i];
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale < 0)
            continue;
        const QString nome = riga.left(uguale);
        const QString valore = riga.mid(uguale + 1).trimmed();
        const QString risolto = valore.startsWith(QLatin1Char('%')) ? valore.mid(1) : Valori.Values(valore);
        Chiavi.SetStrings(i, nome + QLatin1Char('=') + risolto);
    }
}

bool RinominaFile(const QString &Sorgente, const QString &Destinazione)
{
    // QFile::rename does not overwrite, so an existing target has to go first; when it cannot be
    // removed the source is left where it is.
    if (QFileInfo::exists(Destinazione) && !QFile::remove(Destinazione))
        return false;
    return QFile::rename(Sorgente, Destinazione);
}

QString SostituisciCampi(const QString &Modello, const TStringList &Valori)
{
    QString r;
    qsizetype i = 0;
    // Inserted values go straight to the result and are not scanned again, so a "[" inside a value
    // survives. With NUM=12, "F[NUM].pdf" gives "F12.pdf"; in "a[b" the bracket is skipped and the
    // rest copied, giving "ab".
    while (i < Modello.size()) {
        const qsizetype apre = Modello.indexOf(QLatin1Char('['), i);
        if (apre < 0) {
            r += Modello.mid(i);
            break;
        }
        r += Modello.mid(i, apre - i);
        const qsizetype chiude = Modello.indexOf(QLatin1Char(']'), apre + 1);
        if (chiude < 0) {
            i = apre + 1;
            continue;
        }
        r += Valori.Values(Modello.mid(apre + 1, chiude - apre - 1));
        i = chiude + 1;
    }
    return r;
}

// ---------------------------------------------------------------- the holder

TXArchiviazioneDocumentale::TXArchiviazioneDocumentale() = default;

TXArchiviazioneDocumentale::~TXArchiviazioneDocumentale() { Libera(); }

void TXArchiviazioneDocumentale::SetArcManager(std::unique_ptr<TXArchiviazioneManager> AArcManager)
{
    if (AArcManager) {
        if (FArcManager)
            throw EXError(QStringLiteral("Manager archiviazione già impostato"));
        auto *all = dynamic_cast<TXAllegatiManager *>(AArcManager.get());
        // Refused before anything is installed, so that no half-installed manager is left behind.
        if (all && FAllManager)
            throw EXError(QStringLiteral("Manager allegati già impostato"));
        FArcManager = std::move(AArcManager);
        // The hook captures this holder and looks up the manager at each call; the null branch
        // below empties it when the manager goes.
        FunzioneArchiviazioneDocumenti() = [this](TXStampaArchDoc *XArchDoc) {
            if (FArcManager)
                FArcManager->ArchiviaDocumenti(XArchDoc);
        };
        CartellaCfgArchDocCorrente() = FArcManager->CartellaCfgArchDoc();
        if (all)
            FAllManager = all;
        return;
    }
    // One object may fill both roles. The borrowed attachments pointer is cleared before the
    // object is destroyed, or AllManager would return a dangling pointer.
    if (FArcManager && FAllManager == FArcManager.get())
        FAllManager = nullptr;
    FArcManager.reset();
    FunzioneArchiviazioneDocumenti() = nullptr;
}

void TXArchiviazioneDocumentale::SetAllManager(std::unique_ptr<TXAllegatiManager> AAllManager)
{
    if (AAllManager) {
        if (FAllManager)
            throw EXError(QStringLiteral("Manager allegati già impostato"));
        FAllManagerProprio = std::move(AAllManager);
        FAllManager = FAllManagerProprio.get();
        return;
    }
    // When the archiving manager doubles as attachments manager the pointer stays, as that object
    // is still owned and alive; a separate one is forgotten before it is freed.
    if (FAllManager != FArcManager.get())
        FAllManager = nullptr;
    FAllManagerProprio.reset();
}

void TXArchiviazioneDocumentale::SetFSEngine(std::unique_ptr<TXFileStoreEngine> AEngine) { FFSEngine = std::move(AEngine); }

void TXArchiviazioneDocumentale::Libera()
{
    SetAllManager(nullptr);
    SetArcManager(nullptr);
    FFSEngine.reset();
}

TXArchiviazioneDocumentale &ArchiviazioneDocumentaleProgramma()
{
    static TXArchiviazioneDocumentale holder;
    return holder;
}

void InstallaArchiviazioneDocumentale(IArchiviazioneDocumentale *archiviazione) { Installata = archiviazione; }

IArchiviazioneDocumentale *ArchiviazioneDocumentale() { return Installata; }

TXFunzioneArchiviazioneDocumenti &FunzioneArchiviazioneDocumenti()
{
    static TXFunzioneArchiviazioneDocumenti f;
    return f;
}

QString &CartellaCfgArchDocCorrente()
{
    static QString cartella = QStringLiteral("ArchiviOk");
    return cartella;
}

TFStoreBaseManager *GestoreAllegatiFileStore()
{
    // No holder, no attachments manager and a manager of another archive all end as null here,
    // since dynamic_cast passes null through.
    auto *gestore = Installata ? dynamic_cast<TFStoreBaseManager *>(Installata->AllManager()) : nullptr;
    if (!gestore)
        throw EXError(Testo(kMsgGestoreAllegatiNonValido));
    return gestore;
}

TXFileStoreEngine *MotoreFileStore()
{
    // The check may replace the engine, so its pointer is fetched afterwards, and callers should
    // ask again rather than keep it across calls.
    GestoreAllegatiFileStore()->CheckInitFSEngine();
    TXFileStoreEngine *motore = FSEngine();
    if (!motore)
        throw EXError(Testo(kMsgGestoreAllegatiNonValido));
    return motore;
}

void ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc, TXDatabase *ADatabase,
                          const QString &IdSubDoc)
{
    if (!Installata)
        throw EXError(Testo(kMsgGestoreAllegatiNonValido));
    Installata->ApriGestioneAllegati(F, TipoDocumento, IdDoc, ADatabase, IdSubDoc);
}

int ScegliAcquisizione(QString &NomeFilePDF, const std::function<int(QString &)> &Dialogo)
{
    // Cleared first, so a name left over from an earlier call cannot be taken for a new choice.
    // With no Dialogo the cases that ask answer no acquisition.
    NomeFilePDF.clear();
    switch (BARCConfig.FlTipoAcquisizione) {
    case 1:
        if (BARCConfig.FlScanDifferita == 0)
            return kAcquisizioneScanner;
        if (BARCConfig.FlScanDifferita == 1)
            return kAcquisizioneDifferita;
        if (BARCConfig.FlScanDifferita == 2)
            return Dialogo ? Dialogo(NomeFilePDF) : kAcquisizioneNessuna;
        return kAcquisizioneNessuna;
    case 2:
    case 3: return Dialogo ? Dialogo(NomeFilePDF) : kAcquisizioneNessuna;
    default: return kAcquisizioneNessuna;
    }
}
