/*
 * Passes document batches to the Arxivar connector library through entries resolved at run time,
 * and uses the same library to view and check archived documents. Constructing a manager loads the
 * library and resolves its entries, so a manager that exists can be called at once. Archiving
 * first prepares the batch, which adds the external id to the documents' index lines, then sends
 * those lines to the connector one document at a time. Viewing and checking rebuild the same id
 * from the type's configuration and the document id, so both sides must keep using IdEsterno.
 * Failures are mostly raised as EXError.
 */
#include "reports/archiving/arxivar_manager.h"

#include "base/errori.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "data/utente_corrente.h"
#include "platform/arxivar_connettore.h"
#include "platform/librerie_esterne.h"
#include "platform/programmi.h"
#include "reports/archiving/dlg_acquisizione.h"
#include "reports/archiving/etichetta_archivio.h"
#include "reports/archiving/stampa_arch_doc.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

#include <vector>

namespace
{

// Shows the wait cursor for the life of a scope, so it is restored on an exception too. Both ends
// test for a QApplication because override cursors need a GUI application; under a plain
// QCoreApplication nothing happens.
struct ClessidraManager {
    ClessidraManager()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ClessidraManager()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
};

// An empty folder stays empty: adding the slash would turn "not set" into the root of the file
// system.
QString ConBarraManager(const QString &cartella)
{
    if (cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')))
        return cartella;
    return cartella + QLatin1Char('/');
}

// Zero-terminated UTF-16 for the connector, alive as long as the value.
const char16_t *U16(const QString &s) { return reinterpret_cast<const char16_t *>(s.utf16()); }

// Accepts surrounding blanks but refuses a leading plus, which toLongLong would take: " 7 " gives
// 7, while "+7", "-7", "7a" and an empty text fail.
bool InteroNonNegativo(const QString &s, qint64 &valore)
{
    bool ok = false;
    valore = s.trimmed().toLongLong(&ok);
    return ok && valore >= 0 && !s.trimmed().startsWith(QLatin1Char('+'));
}

// The order is binding: CaricaConnettore pairs these names by position with its list of fields,
// and each field is later cast to one fixed signature.
const char *const kVoci[] = {"ARX_ArchiviaDocumento", "ARX_CheckDocumento", "ARX_VisualizzaDocumento",
                             "ARX_GetLastError"};

} // namespace

// Replacing by name lets ArchiviaSuArxivar set its entries on lines already filled by the
// preparation without repeating a name. The whole line is written, so an empty value still leaves
// "ARX_NOMEFILE=" in place.
void ImpostaValoreArxivar(TStringList &Valori, const QString &Nome, const QString &Valore)
{
    const QString riga = Nome + QLatin1Char('=') + Valore;
    const int i = Valori.IndexOfName(Nome);
    if (i >= 0)
        Valori.SetStrings(i, riga);
    else
        Valori.Add(riga);
}

TArxManagerSDK::TArxManagerSDK(TXDatabase *ADatabase, const QString &cartellaLibreria)
    : TArxManagerSDK(ADatabase, cartellaLibreria, false)
{
    // During this constructor the virtual call reaches this class's own NomeLibreria, even when a
    // derived object is being built. Derived managers therefore start from the protected
    // constructor and load in their own body. If loading raises, the destructor still runs,
    // because the delegated constructor has already finished.
    CaricaConnettore(NomeLibreria(), nullptr);
}

// The unnamed bool only selects this overload; its value is not read.
TArxManagerSDK::TArxManagerSDK(TXDatabase *ADatabase, const QString &cartellaLibreria, bool)
    : TXArchiviazioneManager(ADatabase), FCartellaLibreria(cartellaLibreria)
{
}

TArxManagerSDK::~TArxManagerSDK()
{
    // Destroying a QLibrary does not unload it, so this is done by hand. The resolved entries are
    // invalid from here on.
    if (FModule)
        FModule->unload();
}

void TArxManagerSDK::CaricaConnettore(const QString &Nome, const char *ExtraVoce)
{
    QStringList voci;
    for (const char *v : kVoci)
        voci << QLatin1String(v);
    FModule = CaricaLibreriaEsterna(Nome, voci, FCartellaLibreria);
    if (!FModule)
        throw EXError(QStringLiteral("Libreria \"%1\" non valida o non trovata.").arg(Nome));
    // Same order as kVoci: entry i is stored through campi[i]. A new common entry needs its name,
    // its field and the loop's bound changed together.
    void **campi[] = {&FArxArchiviaDocumento, &FArxCheckDocumento, &FArxVisualizzaDocumento, &FArxGetLastError};
    for (int i = 0; i < 4; ++i) {
        *campi[i] = reinterpret_cast<void *>(FModule->resolve(kVoci[i]));
        if (!*campi[i])
            throw EXError(QStringLiteral("Funzione \"%1\" non trovata nella libreria \"%2\".")
                              .arg(QLatin1String(kVoci[i]), Nome));
    }
    // Resolved apart from the common four because only the managers with credentials ask for it;
    // for them a library without it is refused.
    if (ExtraVoce) {
        FArxImpostaCredenziali = reinterpret_cast<void *>(FModule->resolve(ExtraVoce));
        if (!FArxImpostaCredenziali)
            throw EXError(QStringLiteral("Funzione \"%1\" non trovata nella libreria \"%2\".")
                              .arg(QLatin1String(ExtraVoce), Nome));
    }
}

QString TArxManagerSDK::UltimoErrore()
{
    // The connector may leave the text without its terminator: the last unit is ours.
    std::vector<char16_t> buffer(KP7_ARX_MAX_ERRORE, u'\0');
    reinterpret_cast<TArxGetLastError>(FArxGetLastError)(buffer.data(), KP7_ARX_MAX_ERRORE);
    buffer.back() = u'\0';
    return QString::fromUtf16(buffer.data());
}

// Builds the key shared by archiving, viewing and checking. With company "AZ1", configured type
// "05" and document 1234 it gives "AZ1.05.000001234". The widths are minimums: an id of more than
// nine digits is written whole, not cut.
QString TArxManagerSDK::IdEsterno(const QString &TipoDocumento, const QString &IdDoc) const
{
    const QString nome = TipoDocumento + QStringLiteral(".cfg");
    const TCartelle &c = UtenteCorrente().Cartelle;
    QString file;
    if (!c.Custom.isEmpty())
        file = TrovaFileSenzaMaiuscole(ConBarraManager(c.Custom) + QStringLiteral("Archiviazione"), nome);
    // The models' folder is tried only when the customisation has no file for this type, so a
    // customised file replaces the model entirely rather than being merged with it.
    if (file.isEmpty())
        file = TrovaFileSenzaMaiuscole(ConBarraManager(c.Modelli) + QStringLiteral("Archiviazione/Arxivar"), nome);
    if (file.isEmpty())
        throw EXError(QStringLiteral("File di configurazione non esistente per il tipo di documento: ") + TipoDocumento);
    const QString tipo = TIniFile(file).ReadString(QStringLiteral("Dati"), QStringLiteral("TipoDocumento"), QString());
    if (tipo.size() != 2)
        throw EXError(QStringLiteral("TipoDocumento deve essere di 2 caratteri numerici! Impossibile costruire il codice barcode!"));
    qint64 t = 0, id = 0;
    // The length check alone would let "A1" through; this one requires both parts to be numbers
    // before they are padded.
    if (!InteroNonNegativo(tipo, t) || !InteroNonNegativo(IdDoc, id))
        throw EXError(QStringLiteral("Valori non validi per TipoDoc o IdDoc! Impossibile costruire il codice univoco!"));
    return UtenteCorrente().DatiDitta.Id + QLatin1Char('.') + QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')) +
           QLatin1Char('.') + QStringLiteral("%1").arg(id, 9, 10, QLatin1Char('0'));
}

void TArxManagerSDK::ArchiviaDocumenti(TXStampaArchDoc *XArchDoc)
{
    PreparaDocumenti(XArchDoc, false);
    ArchiviaSuArxivar(XArchDoc, taiFile);
}

void TArxManagerSDK::PreparaDocumenti(TXStampaArchDoc *XArchDoc, bool FlBarcode)
{
    TPreparazioneArchivio a;
    a.SezioneInfo = QStringLiteral("Arxivar");
    a.VerificaTipoSempre = true;
    a.TitoloPrima = true;
    a.PrefissoBarcode = QStringLiteral("ARX_IDBARCODE=");
    // Runs for a document of the batch and gives it the id that VisualizzaDocumento and
    // CheckDocumento will later look for.
    a.RigheIdentificative = [this](const TXStampaArchDoc &batch, const TXStampaArchDocItem &d) {
        return QStringList{QStringLiteral("ARX_IDESTERNO=") + IdEsterno(batch.TipoDocumento(), d.IdDoc)};
    };
    PreparaDocumentiComune(*this, *XArchDoc, FlBarcode, a);
}

// Expects a batch that has been through PreparaDocumenti, since the external id is not added here.
// When a document is refused the exception leaves the loop: earlier documents have already been
// handed over and are not taken back, and later ones are not sent.
void TArxManagerSDK::ArchiviaSuArxivar(TXStampaArchDoc *XArchDoc, TXArcTipoImpDoc ATipoImportazione)
{
    QString tipoDoc, nomeDB;
    if (!GetParametriArchDoc(XArchDoc->TipoDocumento(), tipoDoc, nomeDB))
        throw EXError(QStringLiteral("Configurazione non valida per il tipo documento <") + XArchDoc->TipoDocumento() +
                      QLatin1Char('>'));
    // Closes the progress display from its destructor, so a refused document does not leave it
    // open.
    struct Barra {
        explicit Barra(int n) { Ui().ProgressoInizio(QStringLiteral("Archiviazione..."), n); }
        ~Barra() { Ui().ProgressoFine(); }
    } barra(XArchDoc->Count());
    auto archivia = reinterpret_cast<TArxArchiviaDocumento>(FArxArchiviaDocumento);
    for (int i = 0; i < XArchDoc->Count(); ++i) {
        TXStampaArchDocItem &d = *XArchDoc->GetDocByIndex(i);
        ImpostaValoreArxivar(d.Valori, QStringLiteral("ARX_OGGETTO"), d.Titolo);
        ImpostaValoreArxivar(d.Valori, QStringLiteral("ARX_CLASSEDOC"), tipoDoc);
        ImpostaValoreArxivar(d.Valori, QStringLiteral("ARX_AZIENDA_AOO"), nomeDB);
        ImpostaValoreArxivar(d.Valori, QStringLiteral("ARX_NOMEFILE"), d.NomeFile);
        ImpostaValoreArxivar(d.Valori, QStringLiteral("ARX_PATHPDF"), XArchDoc->PathPDF());
        // The connector takes one text of "name=value" lines parted by CR LF. It is kept in a
        // local because U16 only points into the string, which must outlive the call.
        const QString testo = d.Valori.Lista().join(QLatin1String("\r\n"));
        if (!archivia(U16(testo), int32_t(ATipoImportazione)))
            throw EXError(UltimoErrore());
        Ui().ProgressoAvanza(i + 1);
    }
    MostraInformazione(XArchDoc->Count() == 1 ? QStringLiteral("Documento archiviato correttamente")
                                              : QStringLiteral("Documenti archiviati correttamente"));
}

// Prints one label, from the first document. The barcode is read from its ARX_IDBARCODE line, so
// the batch must have been prepared with FlBarcode true. With no printing function installed
// nothing happens.
void TArxManagerSDK::StampaEtichetta(TXStampaArchDoc *XArchDoc)
{
    if (XArchDoc->Count() == 0)
        return;
    if (auto &stampa = FunzioneStampaEtichettaArchivio())
        stampa(XArchDoc->GetDocByIndex(0)->Valori.Values(QStringLiteral("ARX_IDBARCODE")),
               TestoEtichettaArchivio(*this, *XArchDoc));
}

// The sub-document id is ignored: the external id has no part for it, so all sub-documents of a
// document lead to the same key.
bool TArxManagerSDK::VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &)
{
    ClessidraManager c;
    const QString id = IdEsterno(TipoDocumento, IdDoc);
    return reinterpret_cast<TArxVisualizzaDocumento>(FArxVisualizzaDocumento)(U16(id)) != 0;
}

TXArcStatus TArxManagerSDK::CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &,
                                           int &Trovati)
{
    ClessidraManager c;
    // Configuration and id errors from IdEsterno are raised again with a prefix saying that the
    // check failed; in that case Trovati keeps the caller's value.
    try {
        const QString id = IdEsterno(TipoDocumento, IdDoc);
        int32_t trovati = 0;
        const int32_t stato = reinterpret_cast<TArxCheckDocumento>(FArxCheckDocumento)(U16(id), &trovati);
        Trovati = trovati;
        // A state the archive does not define is a failed check.
        return stato >= xsErrore && stato <= xsConservato ? TXArcStatus(stato) : xsErrore;
    } catch (const std::exception &e) {
        throw EXError(QStringLiteral("Errore in controllo documento archiviato: ") + QString::fromUtf8(e.what()));
    }
}

// The choice decides the import type: a PDF is copied into the temporary folder and sent as
// taiFile, a deferred acquisition goes as taiBarcode with a printed label, and anything else stays
// taiScanner. Returns false only when the user chooses nothing; failures raise.
bool TArxManagerSDK::ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc,
                                                const QString &IdSubDoc, const QString &SubTipoDoc)
{
    QString pdf;
    const int scelta = ScegliAcquisizione(pdf, SceltaTipoAcquisizione);
    if (scelta == kAcquisizioneNessuna)
        return false;
    TXStampaArchDoc batch;
    batch.SetTipoDocumento(TipoDocumento);
    batch.SetAttivo(true);
    batch.SetPathPDF(CartellaDocsTemp());
    TXStampaArchDocItem &d = *batch.GetDocByIndex(batch.AddDocumento(IdDoc, IdSubDoc, 0));
    if (!SubTipoDoc.isEmpty())
        d.SubTipo = SubTipoDoc;
    TXArcTipoImpDoc tipo = taiScanner;
    if (scelta == kAcquisizionePdf) {
        const QString nome = QFileInfo(pdf).fileName();
        const QString copia = batch.PathPDF() + nome;
        // A PDF already in the temporary folder is left alone; without this test the removal below
        // would delete the source itself. The removal is needed because QFile::copy does not
        // overwrite.
        if (QFileInfo(copia) != QFileInfo(pdf)) {
            if (QFileInfo::exists(copia))
                QFile::remove(copia);
            if (!QFile::copy(pdf, copia))
                throw EXError(QStringLiteral("Impossibile copiare il file \"%1\"").arg(pdf));
        }
        d.NomeFile = nome;
        tipo = taiFile;
    } else if (scelta == kAcquisizioneDifferita) {
        // No file exists yet; the barcode on the label is what identifies the document.
        d.NomeFile.clear();
        tipo = taiBarcode;
    }
    // Preparation must come first, since both the label and the archiving read the lines it sets.
    PreparaDocumenti(&batch, tipo == taiBarcode);
    if (tipo == taiBarcode)
        StampaEtichetta(&batch);
    ArchiviaSuArxivar(&batch, tipo);
    return true;
}

void TArxManagerSDK::RunGestore(const QString &)
{
    // A path starting with a quote is split as a command line, so "C:\Arx\a.exe" /x gives the
    // program and one argument. Without the quote the text is taken whole as the program, so a
    // path with blanks works but cannot carry arguments.
    const QString percorso = BARCConfig.PathExe;
    const bool virgolette = percorso.startsWith(QLatin1Char('"'));
    QStringList parti = virgolette ? QProcess::splitCommand(percorso) : QStringList{percorso};
    if (parti.isEmpty() || parti.first().isEmpty() || !QFileInfo(parti.first()).isFile())
        throw EXError(QStringLiteral("Path eseguibile Arxivar non definita o non valida <") + percorso + QLatin1Char('>'));
    const QString programma = parti.takeFirst();
    QString errore;
    if (EseguiProgrammaArgomenti(programma, parti, false, &errore) != 0)
        throw EXError(QStringLiteral("Impossibile avviare l'applicazione <%1>: %2")
                          .arg(virgolette ? percorso : QLatin1Char('"') + percorso + QLatin1Char('"'), errore));
}

// ---------------------------------------------------------------- the managers with credentials

TArxManagerWS::TArxManagerWS(TXDatabase *ADatabase, const QString &cartellaLibreria)
    : TArxManagerSDK(ADatabase, cartellaLibreria, false)
{
    // The base part is already built, so NomeLibreria now answers with this class's library.
    CaricaConnettore(NomeLibreria(), "ARX_ImpostaCredenziali");
}

bool TArxManagerWS::ImpostaCredenziali(const QString &AUserName, const QString &APassword, const QString &AServerWS,
                                       bool AKeepConnection)
{
    return reinterpret_cast<TArxImpostaCredenziali>(FArxImpostaCredenziali)(U16(AUserName), U16(APassword),
                                                                             U16(AServerWS), AKeepConnection ? 1 : 0) != 0;
}

TArxNextManagerREST::TArxNextManagerREST(TXDatabase *ADatabase, const QString &cartellaLibreria)
    : TArxManagerSDK(ADatabase, cartellaLibreria, false)
{
    CaricaConnettore(NomeLibreria(), "ARX_ImpostaCredenziali");
}

// The entry has the same name as in the web service's library but takes five texts. The cast must
// therefore match the library loaded by this class; calling through the other signature would be
// undefined behaviour.
bool TArxNextManagerREST::ImpostaCredenziali(const QString &AUserName, const QString &APassword,
                                             const QString &AClientID, const QString &AClientSecret,
                                             const QString &ABaseURL)
{
    return reinterpret_cast<TArxNextImpostaCredenziali>(FArxImpostaCredenziali)(
               U16(AUserName), U16(APassword), U16(AClientID), U16(AClientSecret), U16(ABaseURL)) != 0;
}
