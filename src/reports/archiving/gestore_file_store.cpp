/*
 * Connects the program's archive commands to the file store engine: it opens the shared connection
 * on demand, shows stored documents, archives batches from files or a scanner, and works out who
 * may handle attachments. The engine lives in one program-wide holder, and CheckInitFSEngine must
 * run before a command uses it, because it replaces an engine that is interrupted or points
 * elsewhere. Archiving goes through two steps in fixed order, preparing the batch and then sending
 * its documents one at a time. The attachments dialog is opened only after the access table and
 * the form's dataset have settled the rights.
 */
#include "reports/archiving/gestore_file_store.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/sessioni.h"
#include "reports/archiving/dlg_acquisizione.h"
#include "reports/archiving/dlg_gestione_allegati.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/stampa_arch_doc.h"
#include "data/xdataset.h"
#include "ui/forms/form_base.h"
#include "ui/forms/form_dati.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

// The hourglass while the store answers.
struct Clessidra {
    // Override cursors form a stack, so constructor and destructor make the same test and each
    // push gets its pop, also when an exception leaves the scope. Without a QApplication there is
    // no cursor to change.
    Clessidra()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Clessidra()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
};

QString Ditta() { return UtenteCorrente().DatiDitta.Id; }

// Removes files only, hidden and system ones included, and does not descend. The folders of
// numbered sessions sit below the common one and so survive when the latter is emptied. A file
// that cannot be removed is passed over.
void SvuotaCartella(const QString &cartella)
{
    QDir d(cartella);
    for (const QString &f : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        d.remove(f);
}

} // namespace

// Returns the folder for viewed documents, created if needed. Slot 0 uses FileStoreTmp itself and
// higher slots a subfolder of it. The path ends with a slash because callers append the file name
// directly.
QString CartellaVistaFileStore()
{
    const QString temp = CartelleSpeciali().Temp();
    if (temp.isEmpty())
        throw EXError(CartelleSpeciali().MotivoTempMancante());
    QString cartella = QDir(temp).filePath(QStringLiteral("FileStoreTmp"));
    // Two sessions of one user would empty the folder under each other's open documents.
    if (const int slot = SlotSessione(); slot > 0)
        cartella += QLatin1Char('/') + NomeCartellaSessione(slot);
    cartella += QLatin1Char('/');
    if (!QDir().mkpath(cartella))
        throw EXError(QStringLiteral("Impossibile creare la cartella ") + cartella);
    return cartella;
}

// ---------------------------------------------------------------- the base manager

void TFStoreBaseManager::CheckInitFSEngine()
{
    if (!XArcGetFStoreParameters)
        throw EXError(QStringLiteral("Proprietà XArcGetFStoreParameters non impostata in Manager archiviazione"));
    TFStoreParameters p;
    XArcGetFStoreParameters(p);
    TXArchiviazioneDocumentale &holder = ArchiviazioneDocumentaleProgramma();
    // An engine is dropped when the configured address or port has changed or its connection was
    // interrupted. Otherwise it is shared by later commands, and the viewing folder is not emptied
    // again, so copies already opened stay there.
    if (TXFileStoreEngine *m = holder.FSEngine())
        if (m->ActiveAddress() != p.NomeServer || m->ActivePort() != p.Port || m->Interrotto())
            holder.SetFSEngine(nullptr);
    if (holder.FSEngine())
        return;
    FViewTmpPath = CartellaVistaFileStore();
    SvuotaCartella(FViewTmpPath);
    // The new engine stays local until it has connected and loaded the categories. If either step
    // throws it is destroyed here, so the holder never receives a half-prepared one.
    std::unique_ptr<TXFileStoreEngine> motore;
    try {
        motore = std::make_unique<TXFileStoreEngine>(p.NomeServer, p.Port);
        motore->ComprimiDocumenti = p.FlCompressione;
        motore->ScanComePdf = p.FlScanInPdf;
        TXCustomClientDataSet categorie;
        motore->ImpostaElencoCategorie(Ditta(), &categorie);
    } catch (const std::exception &e) {
        // Whatever kept the store from answering (refused, no reply, a server that turned the
        // connection away): one message, the same for every command until it answers.
        const QString indirizzo = QStringLiteral("%1:%2").arg(p.NomeServer).arg(p.Port);
        QString motivo = TestoEccezione(e);
        // The address is said once, before the reason.
        const QString ripetuto = QStringLiteral("Errore in connessione: ") + indirizzo + QStringLiteral(": ");
        // With "Errore in connessione: srv:9000: rifiutata" only "rifiutata" is kept, since the
        // message below already names srv:9000.
        if (motivo.startsWith(ripetuto))
            motivo = motivo.mid(ripetuto.size());
        const QString messaggio = QStringLiteral("Archivio documenti non raggiungibile (%1): %2").arg(indirizzo, motivo);
        ImpostaArchivioNonRaggiungibile(messaggio);
        throw EArchivioNonRaggiungibile(messaggio);
    }
    holder.SetFSEngine(std::move(motore));
    // An empty text clears the message recorded by an earlier failed attempt, now that the store
    // has answered.
    ImpostaArchivioNonRaggiungibile(QString());
}

// Fetches a document, writes it to the viewing folder and opens it with the associated
// application. Every standard exception ends here as a warning, so callers do not learn of a
// failure.
void TFStoreBaseManager::ApriDocumento(const QString &Classe, const QString &Chiave, int Progressivo)
{
    Clessidra c;
    try {
        CheckInitFSEngine();
        QByteArray dati;
        QBuffer b(&dati);
        b.open(QIODevice::ReadWrite);
        const QString nome = FSEngine()->GetDocumento(Ditta(), Classe, Chiave, Progressivo, &b);
        b.close();
        if (nome.isEmpty())
            return;
        const QString file = FViewTmpPath + nome;
        // QSaveFile writes to a temporary file and puts it under the final name only on commit, so
        // a failed write does not leave a truncated document where a good copy may have been.
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
            throw EXError(QStringLiteral("Impossibile scrivere il file ") + file);
        // The copy sits in a temporary folder, so access is narrowed to its owner before the file
        // is handed to another application.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!Ui().ApriFile(file))
            throw EXError(QStringLiteral("Il file '") + file + QStringLiteral("' non è associato a nessuna applicazione!"));
    } catch (const std::exception &e) {
        MostraAvviso(QStringLiteral("Errore in visualizzazione documento: ") + TestoEccezione(e));
    }
}

// ---------------------------------------------------------------- the manager

TFStoreManager::TFStoreManager(TXDatabase *ADatabase) : TFStoreBaseManager(ADatabase) {}

// Returns a reference to one static function object, so the notice can be replaced for the whole
// program. Emptying it silences the notice, which is why the caller tests it first.
std::function<void()> &TFStoreManager::AvvisoFunzionalitaNonDisponibile()
{
    static std::function<void()> avviso = [] {
        Ui().MessaggioPersonalizzato(QString(), QStringLiteral("Funzionalità non disponibile"),
                                     TTipoMessaggio::Informazione, {QStringLiteral("X")}, 0);
    };
    return avviso;
}

void TFStoreManager::ArchiviaDocumenti(TXStampaArchDoc *XArchDoc)
{
    // Preparation has to come first, because sending relies on the titles and values held by the
    // batch items. Mode 0 then takes the content from the files in the batch folder.
    PreparaDocumenti(XArchDoc, false);
    ArchiviaSuFileStore(XArchDoc, 0);
}

bool TFStoreManager::VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &)
{
    // Number 0 is the document itself, while VisualizzaAllegato passes the attachment's own
    // number. Failures are shown by ApriDocumento, so the caller gets true either way.
    ApriDocumento(TipoDocumento, IdDoc, 0);
    return true;
}

void TFStoreManager::VisualizzaAllegato(const QString &Classe, const QString &Chiave, int Progressivo)
{
    ApriDocumento(Classe, Chiave, Progressivo);
}

// Separates three outcomes: archived, not archived, and a store that could not tell. Trovati
// becomes 1 or 0 only when the store has answered; with xsErrore it keeps the value the caller
// gave it.
TXArcStatus TFStoreManager::CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &,
                                           int &Trovati)
{
    Clessidra c;
    try {
        CheckInitFSEngine();
        const bool c0 = FSEngine()->CheckDocumento(Ditta(), TipoDocumento, IdDoc, 0);
        Trovati = c0 ? 1 : 0;
        return c0 ? xsArchiviato : xsNonArchiviato;
    } catch (const std::exception &e) {
        MostraAvviso(QStringLiteral("Errore in controllo documento archiviato: ") + TestoEccezione(e));
        return xsErrore;
    }
}

void TFStoreManager::RunGestore(const QString &) { MostraInformazione(QStringLiteral("Prestazione non disponibile.")); }

void TFStoreManager::GestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                      const QString &IdSubDoc)
{
    ApriGestioneAllegatiFileStore(F, TipoDocumento, IdDoc, FXDatabase, IdSubDoc);
}

bool TFStoreManager::ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc,
                                                const QString &IdSubDoc, const QString &SubTipoDoc)
{
    QString pdf;
    const int scelta = ScegliAcquisizione(pdf, SceltaTipoAcquisizione);
    if (scelta == kAcquisizioneNessuna)
        return false;
    if (scelta == kAcquisizioneDifferita) {
        // Nothing was archived: saying so keeps the caller from recording the document as archived.
        if (auto &avviso = AvvisoFunzionalitaNonDisponibile())
            avviso();
        return false;
    }
    // A batch of one document, so that a single acquisition goes through the same preparation and
    // sending as ArchiviaDocumenti.
    TXStampaArchDoc batch;
    batch.SetTipoDocumento(TipoDocumento);
    batch.SetAttivo(true);
    batch.SetPathPDF(CartellaDocsTemp());
    TXStampaArchDocItem &d = *batch.GetDocByIndex(batch.AddDocumento(IdDoc, IdSubDoc, 0));
    if (!SubTipoDoc.isEmpty())
        d.SubTipo = SubTipoDoc;
    if (scelta == kAcquisizionePdf) {
        const QString nome = QFileInfo(pdf).fileName();
        const QString copia = batch.PathPDF() + nome;
        // If the chosen file already lies in the batch folder there is nothing to copy, and the
        // removal below would delete the original itself. In the other cases a file of the same
        // name must go first, because QFile::copy does not overwrite.
        if (QFileInfo(copia) != QFileInfo(pdf)) {
            if (QFileInfo::exists(copia))
                QFile::remove(copia);
            if (!QFile::copy(pdf, copia))
                throw EXError(QStringLiteral("Impossibile copiare il file \"%1\"").arg(pdf));
        }
        d.NomeFile = nome;
        PreparaDocumenti(&batch, false);
        ArchiviaSuFileStore(&batch, 0);
    } else {
        PreparaDocumenti(&batch, false);
        // Mode 1 takes the content from the scanner while sending, so no file name is set here:
        // the engine fills it in after the scan.
        ArchiviaSuFileStore(&batch, 1);
    }
    return true;
}

void TFStoreManager::PreparaDocumenti(TXStampaArchDoc *XArchDoc, bool FlBarcode)
{
    TPreparazioneArchivio a;
    a.VerificaTipoSempre = true;
    a.TitoloPrima = true;
    // The same key that ArchiviaSuFileStore looks up in the item's Valori to fill IdBarcode; the
    // two spellings must stay equal or the barcode goes out empty.
    a.PrefissoBarcode = QStringLiteral("FS_IdBarcode=");
    // Builds the identifying line from company, document type and id joined with dots: company 01,
    // type FATT and id 123 give "FS_IdDocumento=01.FATT.123".
    a.RigheIdentificative = [](const TXStampaArchDoc &batch, const TXStampaArchDocItem &d) {
        return QStringList{QStringLiteral("FS_IdDocumento=") + Ditta() + QLatin1Char('.') + batch.TipoDocumento() +
                           QLatin1Char('.') + d.IdDoc};
    };
    PreparaDocumentiComune(*this, *XArchDoc, FlBarcode, a);
}

// Sends the documents of a prepared batch, from files when Modo is 0 and from the scanner
// otherwise. The first failure throws and ends the loop; documents sent before it stay in the
// store, as nothing here takes them back.
void TFStoreManager::ArchiviaSuFileStore(TXStampaArchDoc *XArchDoc, int Modo)
{
    QString tipo, nomeDB;
    if (!GetParametriArchDoc(XArchDoc->TipoDocumento(), tipo, nomeDB))
        throw EXError(QStringLiteral("Configurazione non valida per il tipo documento <") + XArchDoc->TipoDocumento() +
                      QLatin1Char('>'));
    // Connected at start-up when the store answered; asked again otherwise, so that a store that
    // did not answer says so as every other archive command does.
    CheckInitFSEngine();
    TXFileStoreEngine *motore = FSEngine();
    if (!motore)
        throw EXError(QStringLiteral("Archivio documenti non collegato"));
    // The destructor closes the progress display, so it disappears also when a document fails
    // halfway through the batch.
    struct Barra {
        explicit Barra(int n) { Ui().ProgressoInizio(QStringLiteral("Archiviazione..."), n); }
        ~Barra() { Ui().ProgressoFine(); }
    } barra(XArchDoc->Count());
    for (int i = 0; i < XArchDoc->Count(); ++i) {
        TXStampaArchDocItem &d = *XArchDoc->GetDocByIndex(i);
        TXFileStoreElement e;
        e.IdDitta = Ditta();
        e.Classe = XArchDoc->TipoDocumento();
        e.IdDocumento = d.IdDoc;
        // Number 0 marks the main document rather than an attachment. The engine accepts it only
        // together with content, which both branches below provide.
        e.Progressivo = 0;
        e.Titolo = d.Titolo;
        e.IdBarcode = d.Valori.Values(QStringLiteral("FS_IdBarcode"));
        e.IdCategoria = 0;
        e.ArchiviatoDa = UtenteCorrente().Nome;
        e.IdUtente = UtenteCorrente().Codice;
        e.FlPrivato = false;
        e.NomeFile = d.NomeFile;
        if (Modo == 0) {
            const QString file = XArchDoc->PathPDF() + d.NomeFile;
            // A file that vanished since it was chosen is told as such, not stored empty.
            if (!QFileInfo(file).isFile())
                throw EXError(QStringLiteral("Il file '") + file + QStringLiteral("' non esiste!"));
            motore->ArchiviaDocumento(e, file);
        } else if (!motore->ArchiviaDocumentoDaScanner(e)) {
            throw EXError(QStringLiteral("Acquisizione annullata"));
        }
        Ui().ProgressoAvanza(i + 1);
    }
    MostraInformazione(XArchDoc->Count() == 1 ? QStringLiteral("Documento archiviato correttamente")
                                              : QStringLiteral("Documenti archiviati correttamente"));
}

// ---------------------------------------------------------------- the attachments dialog's opening

void LeggiAccessiAllegati(TXDatabase *ADatabase, int IdUtente, int &TipoAccesso, int &Visibilita)
{
    // Access 3 means refused, so a user without any matching row stays out.
    TipoAccesso = 3;
    Visibilita = 0;
    TXQuery q;
    q.SetDatabase(ADatabase);
    // Only the first row counts, so the order decides. A user's own rows come before those of user
    // 0, which apply to everybody, and within each group the more specific program comes first:
    // BAFS0001D, then BAFS, then "*", then blank. A user's blank row therefore wins over a
    // BAFS0001D row for everybody.
    q.SetSQL(QStringLiteral("SELECT * FROM Accessi WHERE (IdUtente = %1 OR IdUtente = 0) AND (Programma = '' OR "
                            "Programma = '*' OR Programma = '%2' OR Programma = '%3') ORDER BY IdUtente DESC, "
                            "Programma DESC")
                 .arg(IdUtente)
                 .arg(QStringLiteral("BAFS"), QStringLiteral("BAFS0001D")));
    q.Open();
    if (!q.Eof()) {
        // A NULL in a row given to everybody must not open what it was meant to close.
        TField *tipo = q.FieldByName(QStringLiteral("TipoAccesso"));
        TipoAccesso = tipo->IsNull() ? 3 : tipo->AsInteger();
        Visibilita = q.FieldByName(QStringLiteral("Visibilita"))->AsInteger();
    }
    q.Close();
}

// Combines the rights of the dataset behind the form with the user's access level. It starts from
// read-only without deletion, and that remains the answer for a widget that is not a TXForm, a
// form without a dataset, or a dataset of another type.
void DirittiAllegati(QWidget *F, int TipoAccesso, bool &ReadOnly, bool &CanDelete)
{
    ReadOnly = true;
    CanDelete = false;
    auto *form = qobject_cast<TXForm *>(F);
    if (!form)
        return;
    TDataSet *ds = form->XFileStore() ? form->XFileStore()->DataSet.data() : nullptr;
    // The dataset named by the form's XFileStore comes first; the main one of a database form is
    // only the fallback when that is missing.
    if (!ds)
        if (auto *child = qobject_cast<TFDBChildBase *>(F); child && child->DSMain)
            ds = child->DSMain->DataSet();
    if (auto *t = dynamic_cast<TXTable *>(ds)) {
        ReadOnly = t->ReadOnly();
        CanDelete = !ReadOnly && t->CanDelete;
    } else if (auto *ct = dynamic_cast<TXClientTable *>(ds)) {
        ReadOnly = ct->ReadOnly();
        CanDelete = !ReadOnly && ct->CanDelete;
    }
    // The access level can only take rights away. For an editable table that allows deletion,
    // level 0 leaves both, level 1 leaves editing alone, and level 2 leaves reading alone. A
    // read-only table stays so at every level.
    if (TipoAccesso > 0) {
        CanDelete = false;
        if (TipoAccesso >= 2)
            ReadOnly = true;
    }
}

void ApriGestioneAllegatiFileStore(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                   TXDatabase *ADatabase, const QString &IdSubDoc)
{
    int tipoAccesso = 3;
    int visibilita = 0;
    LeggiAccessiAllegati(ADatabase, UtenteCorrente().Codice, tipoAccesso, visibilita);
    // The refusal comes before the dialog is built, so level 3 and above never reach
    // DirittiAllegati from here.
    if (tipoAccesso >= 3) {
        MostraAvviso(QStringLiteral("Accesso non consentito al programma"));
        return;
    }
    bool readOnly = true;
    bool canDelete = false;
    DirittiAllegati(F, tipoAccesso, readOnly, canDelete);
    TFXDlgGestioneAllegati dlg(F);
    dlg.InitDlg(TipoDocumento, IdDoc, IdSubDoc, canDelete, readOnly);
    dlg.exec();
}

void TXArchiviazioneDocumentale::ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                                      TXDatabase *ADatabase, const QString &IdSubDoc)
{
    ApriGestioneAllegatiFileStore(F, TipoDocumento, IdDoc, ADatabase, IdSubDoc);
}

// Runs the dialog on the caller's own DocInfo, passed by pointer, and returns true only if it was
// accepted; the caller should go on with the data only in that case.
bool ModificaInfoAllegato(QWidget *Owner, TXFileStoreElement &DocInfo, bool FlNuovo)
{
    TFXDlgGestioneAllegati_Info dlg(Owner);
    dlg.InitDlg(&DocInfo, FlNuovo);
    return dlg.exec() == QDialog::Accepted;
}
