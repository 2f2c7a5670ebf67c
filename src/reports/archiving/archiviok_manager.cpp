/*
 * Drives the ArchiviOK program in three ways: command files handed to its executable, a plug-in
 * library and a COM object. An import goes from a batch through PreparaDocumenti to Importa, which
 * checks the settings, writes two command files beside the PDFs and runs the program. Status
 * checks use the plug-in when it is enabled and usable, else the COM object; a document is shown
 * by the plug-in or through a command file. Precontrolli guards these routes and supplies the
 * archive's document type and database.
 */
#include "reports/archiving/archiviok_manager.h"

#include "base/errori.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "platform/librerie_esterne.h"
#include "platform/programmi.h"
#include "platform/sorvel.h"
#include "reports/archiving/dlg_acquisizione.h"
#include "reports/archiving/dlg_database_aok.h"
#include "reports/archiving/etichetta_archivio.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "reports/archiving/stampa_arch_doc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cstring>

namespace
{

const char *const kNomeCOM = "SmtDatabase.SmartDatabase";

// Shows the wait cursor for the length of a scope and restores it on leaving, exceptions included.
// Override cursors need a QApplication, so under a plain QCoreApplication it does nothing; since
// Qt stacks them, nested instances undo themselves in turn.
struct Clessidra {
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

// A blank sub-document counts as "0", so that status, display and search conditions name the same
// document; any other text passes unchanged, outer blanks included.
QString SubDoc(const QString &IdSubDoc) { return IdSubDoc.trimmed().isEmpty() ? QStringLiteral("0") : IdSubDoc; }

QString ConBarra(const QString &cartella)
{
    // An empty folder stays empty: adding a slash would turn it into the root directory.
    if (cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')))
        return cartella;
    return cartella + QLatin1Char('/');
}

// A short text of the plug-in: Windows-1252, cut to what its buffers take.
QByteArray TestoBreve(const QString &s)
{
    // Cut after encoding: the limit counts bytes, and Windows-1252 has one byte per character, so
    // the cut cannot split one.
    QByteArray b = CodificaWindows1252(s);
    if (b.size() > KP7_SORVEL_MAX_TESTO)
        b.truncate(KP7_SORVEL_MAX_TESTO);
    return b;
}

} // namespace

TCreaOggettoCOMArchiviOK &CreaOggettoCOMArchiviOK()
{
    static TCreaOggettoCOMArchiviOK crea = [] { return std::unique_ptr<IOggettoCOMArchiviOK>(); };
    return crea;
}

// ---------------------------------------------------------------- the plug-in

TSorvel::TSorvel(TAokManager *AAokManager, const QString &cartellaProgramma)
    : FAokManager(AAokManager), FCartella(cartellaProgramma)
{
}

TSorvel::~TSorvel()
{
    if (FLibraryHandle)
        FLibraryHandle->unload();
}

void TSorvel::Inizializza()
{
    if (FInizializzata)
        return;
    // Set before the attempt, so a library that is absent is looked for once per wrapper; one
    // installed later is seen by a new manager.
    FInizializzata = true;
    FLibraryHandle = CaricaLibreriaEsterna(QStringLiteral("Sorvel"),
                                           {QStringLiteral("GetStatoDocumentoAOK"), QStringLiteral("VisualizzaDocumentoAOK")},
                                           FCartella);
    if (!FLibraryHandle)
        return;
    FGetStatoDocFunction = reinterpret_cast<void *>(FLibraryHandle->resolve("GetStatoDocumentoAOK"));
    FGetShowDocFunction = reinterpret_cast<void *>(FLibraryHandle->resolve("VisualizzaDocumentoAOK"));
    // One function is enough to keep the library, because status and display are queried
    // separately; with neither it is released at once.
    if (!FGetStatoDocFunction && !FGetShowDocFunction) {
        FLibraryHandle->unload();
        FLibraryHandle.reset();
    }
}

bool TSorvel::GetIsValidCheckDocumentoArchiviOK()
{
    Inizializza();
    return FGetStatoDocFunction != nullptr;
}

bool TSorvel::GetIsValidVisualizzaDocumentoArchiviOK()
{
    Inizializza();
    return FGetShowDocFunction != nullptr;
}

TXArcStatus TSorvel::CheckDocumentoArchiviOK(const QString &TipoDocumento, const QString &IdDoc,
                                             const QString &IdSubDoc, int &Trovati)
{
    Trovati = 0;
    if (!GetIsValidCheckDocumentoArchiviOK())
        return xsErrore;
    QString tipoDoc, nomeDB;
    // May raise when the settings are incomplete; the error reaches the caller, whereas
    // CheckDocumentoCOM shows it and answers xsErrore.
    FAokManager->Precontrolli(false, TipoDocumento, &tipoDoc, &nomeDB);
    // The plug-in takes server and database as one text, "server|database". The encoded texts are
    // kept in named variables because constData points into them and must stay valid during the
    // call.
    const QByteArray conn = TestoBreve(FAokManager->AOKServerSQL() + QLatin1Char('|') + nomeDB);
    const QByteArray tipo = TestoBreve(tipoDoc);
    const QByteArray id = TestoBreve(IdDoc);
    const QByteArray sub = TestoBreve(SubDoc(IdSubDoc));
    int32_t archiviato = 0, conservato = 0, preparato = 0, firmato = 0;
    auto f = reinterpret_cast<TXAOKGetStatoDocumento>(FGetStatoDocFunction);
    if (!f(conn.constData(), tipo.constData(), id.constData(), sub.constData(), &archiviato, &conservato, &preparato,
           &firmato))
        return xsErrore;
    // The most advanced flag wins: with archiviato and firmato both set the state is xsFirmato.
    // This is the descending order of the enumeration, as in StatoDaRisultato.
    const TXArcStatus stato = conservato  ? xsConservato
                              : preparato ? xsPreparato
                              : firmato   ? xsFirmato
                              : archiviato ? xsArchiviato
                                           : xsNonArchiviato;
    // The plug-in reports flags and no count, so this route answers at most one document and the
    // warning about several in VisualizzaDocumento cannot appear.
    Trovati = stato == xsNonArchiviato ? 0 : 1;
    return stato;
}

bool TSorvel::VisualizzaDocumentoArchiviOK(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc)
{
    if (!GetIsValidVisualizzaDocumentoArchiviOK())
        return false;
    QString tipoDoc, nomeDB;
    FAokManager->Precontrolli(false, TipoDocumento, &tipoDoc, &nomeDB);
    const QByteArray conn = TestoBreve(FAokManager->AOKServerSQL() + QLatin1Char('|') + nomeDB);
    const QByteArray tipo = TestoBreve(tipoDoc);
    const QByteArray id = TestoBreve(IdDoc);
    const QByteArray sub = TestoBreve(SubDoc(IdSubDoc));
    auto f = reinterpret_cast<TXVisualizzaDocumentoAOK>(FGetShowDocFunction);
    return f(conn.constData(), tipo.constData(), id.constData(), sub.constData()) != 0;
}

// ---------------------------------------------------------------- the command files

void TestiComandiArchiviOK(const TXStampaArchDoc &XArchDoc, bool Scansione, const QString &Server,
                           const QString &TipoDoc, const QString &NomeDB, QString &Txt, QString &Idx)
{
    Txt.clear();
    Idx.clear();
    if (XArchDoc.Count() == 0)
        throw EXError(QStringLiteral("Nessun documento da archiviare."));
    // Model, group and the lines of the command text are taken from the first document for the
    // whole batch, so its documents must share one configuration; title, file and values are each
    // document's own.
    const TXStampaArchDocItem &primo = *XArchDoc.GetDocByIndex(0);
    const QString modello = primo.InfoGestore.Values(QStringLiteral("MODELLO"));
    if (modello.trimmed().isEmpty())
        throw EXError(QStringLiteral("Modello ArchiviOK (MODELLO) non definito nella configurazione del tipo documento <") +
                      XArchDoc.TipoDocumento() + QLatin1Char('>'));
    const QString gruppo = primo.InfoGestore.Values(QStringLiteral("GRUPPO"));
    // The group's parts after its two leading characters: the root, then every part closed by a
    // "%" a folder below the previous one; the text after the last "%" is not used.
    QStringList parti = gruppo.mid(2).split(QLatin1Char('%'));
    // A split returns at least one part, so taking the first is possible even for an empty group.
    // "xxArchivio%Clienti%Fatture%" loses "xx" and splits into "Archivio", "Clienti", "Fatture"
    // and an empty tail: the root is "Archivio", the tail is dropped, and two folders remain.
    const QString radice = parti.takeFirst();
    if (!parti.isEmpty())
        parti.removeLast();
    // An empty root or an empty folder between two "%" is refused: "xxArchivio%%Fatture%" leaves
    // the folders "" and "Fatture".
    if (radice.isEmpty() || parti.contains(QString()))
        throw EXError(QStringLiteral("Gruppo ArchiviOK (GRUPPO) non valido nella configurazione del tipo documento <") +
                      XArchDoc.TipoDocumento() + QStringLiteral(">: \"") + gruppo + QLatin1Char('"'));

    const QLatin1String fine("\r\n");
    Txt += (Scansione ? QLatin1String("AZIONE = 128\r\nTIPOIMPORTAZIONE = 61\r\n")
                      : QLatin1String("AZIONE = 1\r\nTIPOIMPORTAZIONE = 53\r\n"));
    for (const QString &r : primo.InfoGestore.Lista())
        Txt += r + fine;

    const QString cartella = ConBarra(XArchDoc.PathPDF());
    Idx.reserve(XArchDoc.Count() * (160 + 24 * primo.Valori.Count()));
    Idx += QLatin1String("@FileDoc=") + Server + QLatin1Char('|') + NomeDB + fine + QLatin1String("@Radice ") + radice + fine;
    // Each folder is indented one blank deeper than its parent and stays open around the
    // documents. The loop after them closes the folders from the deepest outwards: with two
    // folders, "@End" comes at two blanks, then one, and last the root's at none.
    for (int k = 0; k < parti.size(); ++k)
        Idx += QString(k + 1, QLatin1Char(' ')) + QLatin1String("@Cartella ") + parti.at(k) + fine;
    const QString tipoRiga = QLatin1String("      $TipoDoc=") + TipoDoc + fine + QLatin1String("    @End\r\n");
    for (int i = 0; i < XArchDoc.Count(); ++i) {
        const TXStampaArchDocItem &d = *XArchDoc.GetDocByIndex(i);
        Idx += QLatin1String("    @Documento ") + modello + QLatin1Char('=') + d.Titolo + fine;
        // Without a file name there is nothing to link and the line is left out, except for a
        // scan, where the line may end at the folder.
        if (Scansione || !d.NomeFile.isEmpty())
            Idx += QLatin1String("      @FileCollegato=") + cartella + d.NomeFile + fine;
        for (const QString &r : d.Valori.Lista())
            Idx += QLatin1String("      $") + r + fine;
        Idx += tipoRiga;
    }
    for (qsizetype k = parti.size(); k >= 1; --k)
        Idx += QString(k, QLatin1Char(' ')) + QLatin1String("@End") + fine;
    Idx += QLatin1String("@End") + fine;
}

void ScriviFileComandi(const QString &Percorso, const QString &Testo)
{
    // Encoded first so that the bytes written can be compared with the bytes due. A short write or
    // a failed flush raises, so the program is not started on half a command file.
    const QByteArray dati = CodificaWindows1252(Testo);
    // Read at once by the program started next, not kept: no need to force it to the disk.
    QFile f(Percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size() || !f.flush())
        throw EXError(QStringLiteral("Impossibile scrivere il file ") + Percorso);
}

// ---------------------------------------------------------------- the manager

TAokManager::TAokManager(TXDatabase *ADatabase, const QString &cartellaPlugin)
    : TXArchiviazioneManager(ADatabase), FSorvelWrapper(std::make_unique<TSorvel>(this, cartellaPlugin))
{
}

TAokManager::~TAokManager() = default;

QString TAokManager::AOKServerSQL() const
{
    if (!XArcGetAOKParameters)
        throw EXError(QStringLiteral("Proprietà XArcGetAOKParameters non impostata in Manager archiviazione"));
    TAOKParameters p;
    XArcGetAOKParameters(p);
    return p.SqlServer;
}

// Shared checks made before a command reaches the archive. Exe asks for the executable too, which
// the plug-in and COM routes do not need; without TipoDoc the document type is not looked up.
// Results are written after the checks have passed, so on an error the caller's variables keep
// their values.
void TAokManager::Precontrolli(bool Exe, const QString &TipoDocumento, QString *TipoDoc, QString *NomeDB)
{
    if (Exe && (BARCConfig.PathExe.isEmpty() || !QFileInfo(BARCConfig.PathExe).isFile()))
        throw EXError(QStringLiteral("Path eseguibile ArchiviOK non definita o non valida <") + BARCConfig.PathExe +
                      QLatin1Char('>'));
    if (AOKServerSQL().isEmpty())
        throw EXError(QStringLiteral("Server SQL per archiviazione documentale non definito."));
    if (!TipoDoc)
        return;
    QString tipo, nomeDB;
    if (!GetParametriArchDoc(TipoDocumento, tipo, nomeDB))
        throw EXError(QStringLiteral("Configurazione non valida per il tipo documento <") + TipoDocumento +
                      QLatin1Char('>'));
    *TipoDoc = tipo;
    if (NomeDB)
        *NomeDB = nomeDB;
}

QString TAokManager::FileConfigurazioneTipo(const QString &TipoDocumento) const
{
    const QString nome = TipoDocumento + QStringLiteral(".cfg");
    const TCartelle &c = UtenteCorrente().Cartelle;
    // A custom file takes precedence over the standard one, and its folder has no ArchiviOK level.
    // An empty Custom is skipped, because the path would otherwise become a relative
    // "Archiviazione" under the current directory.
    if (!c.Custom.isEmpty())
        if (QString f = TrovaFileSenzaMaiuscole(ConBarra(c.Custom) + QStringLiteral("Archiviazione"), nome); !f.isEmpty())
            return f;
    const QString cartella = ConBarra(c.Modelli) + QStringLiteral("Archiviazione/ArchiviOK");
    if (QString f = TrovaFileSenzaMaiuscole(cartella, nome); !f.isEmpty())
        return f;
    throw EXError(QStringLiteral("File di configurazione non esistente per il tipo di documento: \n\n") +
                  ConBarra(cartella) + nome);
}

QString TAokManager::GruppoTipo(const QString &TipoDocumento) const
{
    return TIniFile(FileConfigurazioneTipo(TipoDocumento)).ReadString(QStringLiteral("ArchiviOK"), QStringLiteral("GRUPPO"), QString());
}

QString TAokManager::Condizione(const QString &TipoDoc, const QString &IdDoc, const QString &IdSubDoc)
{
    // The names match the fields an import writes (IdDoc and IdSubDoc from the identifying lines
    // of PreparaDocumenti, TipoDoc from TestiComandiArchiviOK), so renaming one side alone would
    // break the search. Type FT, document 120 and sub-document 0 give "CONDIZIONE = TipoDoc=FT &
    // IdDoc=120 & IdSubDoc=0".
    return QStringLiteral("CONDIZIONE = TipoDoc=") + TipoDoc + QStringLiteral(" & IdDoc=") + IdDoc +
           QStringLiteral(" & IdSubDoc=") + IdSubDoc;
}

void TAokManager::ArchiviaDocumenti(TXStampaArchDoc *XArchDoc)
{
    PreparaDocumenti(XArchDoc, false);
    ImportaFile(XArchDoc);
    MostraInformazione(QStringLiteral("Archiviazione terminata."));
}

void TAokManager::PreparaDocumenti(TXStampaArchDoc *XArchDoc, bool FlBarcode)
{
    TPreparazioneArchivio a;
    a.SezioneInfo = QStringLiteral("ArchiviOK");
    a.VerificaTipoSempre = false;
    a.TitoloPrima = false;
    a.TitoloBarcodeConTipo = true;
    a.RigheIdentificative = [](const TXStampaArchDoc &, const TXStampaArchDocItem &d) {
        return QStringList{QStringLiteral("IdDoc=") + d.IdDoc, QStringLiteral("IdSubDoc=") + d.IdSubDoc};
    };
    PreparaDocumentiComune(*this, *XArchDoc, FlBarcode, a);
}

void TAokManager::ImportaFile(TXStampaArchDoc *XArchDoc) { Importa(XArchDoc, false); }

void TAokManager::ImportaScansione(TXStampaArchDoc *XArchDoc) { Importa(XArchDoc, true); }

void TAokManager::Importa(TXStampaArchDoc *XArchDoc, bool Scansione)
{
    QString tipoDoc, nomeDB;
    Precontrolli(true, XArchDoc->TipoDocumento(), &tipoDoc, &nomeDB);
    QString txt, idx;
    TestiComandiArchiviOK(*XArchDoc, Scansione, AOKServerSQL(), tipoDoc, nomeDB, txt, idx);
    const QString cartella = ConBarra(XArchDoc->PathPDF());
    const QString fileTxt = cartella + QStringLiteral("_Cmd.txt");
    const QString fileIdx = cartella + QStringLiteral("_Cmd.idx");
    ScriviFileComandi(fileTxt, txt);
    ScriviFileComandi(fileIdx, idx);
    // Both files have fixed names and are overwritten at each import. A non-zero exit code raises,
    // which keeps the callers from announcing or returning success.
    const int codice = EseguiProgrammaArgomenti(BARCConfig.PathExe, {QStringLiteral("/c") + fileTxt, fileIdx}, true);
    if (codice != 0)
        throw EXError(QStringLiteral("L'importazione in ArchiviOK non è terminata correttamente (codice di uscita %1).")
                          .arg(codice));
}

void TAokManager::StampaEtichetta(TXStampaArchDoc *XArchDoc)
{
    if (XArchDoc->Count() == 0)
        return;
    if (auto &stampa = FunzioneStampaEtichettaArchivio())
        stampa(XArchDoc->GetDocByIndex(0)->Titolo, TestoEtichettaArchivio(*this, *XArchDoc));
}

bool TAokManager::ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc,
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
    switch (scelta) {
    case kAcquisizioneScanner:
        PreparaDocumenti(&batch, false);
        ImportaScansione(&batch);
        break;
    case kAcquisizionePdf: {
        const QString nome = QFileInfo(pdf).fileName();
        const QString copia = batch.PathPDF() + nome;
        // A PDF already in the work folder must not be copied onto itself: the removal below would
        // delete the source. Otherwise an older copy is removed first, since QFile::copy refuses
        // an existing target.
        if (QFileInfo(copia) != QFileInfo(pdf)) {
            if (QFileInfo::exists(copia))
                QFile::remove(copia);
            if (!QFile::copy(pdf, copia))
                throw EXError(QStringLiteral("Impossibile copiare il file \"%1\"").arg(pdf));
        }
        d.NomeFile = nome;
        PreparaDocumenti(&batch, false);
        ImportaFile(&batch);
        break;
    }
    // Takes the remaining choices, kAcquisizioneDifferita among them: the document is sent without
    // a file and a label is printed for the paper.
    default:
        d.NomeFile.clear();
        PreparaDocumenti(&batch, true);
        StampaEtichetta(&batch);
        ImportaFile(&batch);
        break;
    }
    return true;
}

TXArcStatus TAokManager::CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                        int &Trovati)
{
    // Either condition failing leads to the COM object: the setting is off, or the library is
    // absent or lacks the status function. Once chosen, the plug-in's answer is final, even
    // xsErrore.
    if (BARCConfig.FlUsaSorvel && FSorvelWrapper->GetIsValidCheckDocumentoArchiviOK())
        return FSorvelWrapper->CheckDocumentoArchiviOK(TipoDocumento, IdDoc, IdSubDoc, Trovati);
    return CheckDocumentoCOM(TipoDocumento, IdDoc, IdSubDoc, Trovati);
}

TXArcStatus TAokManager::StatoDaRisultato(const QString &Risultato, int &Trovati)
{
    // Trovati is added to, not set, so the caller must zero it first. In "A¥1000|B¥1001" the "|"
    // separates two entries and the flags follow "¥": the first gives xsArchiviato, the second
    // xsFirmato because its fourth flag is set, so the result is xsFirmato with two found.
    if (Risultato.isEmpty())
        return xsNonArchiviato;
    int stato = xsNonArchiviato;
    const QString testo = Risultato + QLatin1Char('|');
    qsizetype inizio = 0;
    for (qsizetype fine = testo.indexOf(QLatin1Char('|')); fine >= 0; fine = testo.indexOf(QLatin1Char('|'), inizio)) {
        const QStringView voce = QStringView(testo).mid(inizio, fine - inizio);
        inizio = fine + 1;
        // Counted before the flags are read: an entry without "¥" or with fewer than four flags is
        // a found document that leaves the state as it was.
        ++Trovati;
        const qsizetype yen = voce.indexOf(QChar(0x00A5));
        if (yen < 0)
            continue;
        const QStringView flag = voce.mid(yen + 1);
        if (flag.size() <= 3)
            continue;
        const auto uno = [&](int i) { return flag.at(i) == QLatin1Char('1'); };
        const int s = uno(2) ? xsConservato : uno(1) ? xsPreparato : uno(3) ? xsFirmato : uno(0) ? xsArchiviato
                                                                                             : xsNonArchiviato;
        // The highest state among the entries wins, which relies on the enumeration rising from
        // xsNonArchiviato to xsConservato.
        stato = std::max(stato, s);
    }
    return TXArcStatus(stato);
}

TXArcStatus TAokManager::CheckDocumentoCOM(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                           int &Trovati)
{
    Clessidra c;
    Trovati = 0;
    try {
        QString tipoDoc, nomeDB;
        Precontrolli(false, TipoDocumento, &tipoDoc, &nomeDB);
        const QString gruppo = GruppoTipo(TipoDocumento);
        const QString condizione = Condizione(tipoDoc, IdDoc, SubDoc(IdSubDoc));
        // Made at the first check and kept by the manager for later ones; after a failed attempt
        // the next check tries again.
        if (!ADArchiviOKCOMObject) {
            if (auto &crea = CreaOggettoCOMArchiviOK())
                ADArchiviOKCOMObject = crea();
            if (!ADArchiviOKCOMObject)
                throw EXError(QStringLiteral("Impossibile trovare/attivare oggetto COM: \"%1\"").arg(QLatin1String(kNomeCOM)));
        }
        int lunghezza = 1024;
        QString risultato(lunghezza, QLatin1Char(' '));
        if (!ADArchiviOKCOMObject->GetStatus(AOKServerSQL() + QLatin1Char('|') + nomeDB, gruppo, condizione, risultato,
                                             lunghezza, QString(), QString()))
            return xsErrore;
        // The object tells how much of the text it filled; never read past what is there.
        lunghezza = std::clamp(lunghezza, 0, int(risultato.size()));
        return StatoDaRisultato(risultato.left(lunghezza), Trovati);
    } catch (const std::exception &e) {
        // A std::exception from a step above, the settings checks included, ends as a message and
        // xsErrore, so callers get a state and not an exception.
        MostraInformazione(QStringLiteral("Errore in controllo documento archiviato: ") + QString::fromUtf8(e.what()));
        return xsErrore;
    }
}

bool TAokManager::VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc)
{
    // Both functions are required, so that the status and the display come from the same route.
    const bool plugin = BARCConfig.FlUsaSorvel && FSorvelWrapper->GetIsValidCheckDocumentoArchiviOK() &&
                        FSorvelWrapper->GetIsValidVisualizzaDocumentoArchiviOK();
    int trovati = 0;
    const TXArcStatus stato = plugin ? FSorvelWrapper->CheckDocumentoArchiviOK(TipoDocumento, IdDoc, IdSubDoc, trovati)
                                     : CheckDocumentoCOM(TipoDocumento, IdDoc, IdSubDoc, trovati);
    // xsErrore also lies below xsArchiviato, so a failed check stops here too. Several matches, by
    // contrast, give a warning and the display goes on.
    if (stato < xsArchiviato) {
        MostraInformazione(QStringLiteral("Documento non archiviato!"));
        return false;
    }
    if (trovati > 1)
        MostraInformazione(QStringLiteral("Attenzione. Sono presenti %1 documenti associati alla registrazione KP7. "
                                          "Verificare i documenti archiviati.")
                               .arg(trovati));
    if (plugin)
        return FSorvelWrapper->VisualizzaDocumentoArchiviOK(TipoDocumento, IdDoc, IdSubDoc);
    VisualizzaDocumentoComando(TipoDocumento, IdDoc, IdSubDoc);
    return true;
}

void TAokManager::VisualizzaDocumentoComando(const QString &TipoDocumento, const QString &IdDoc,
                                             const QString &IdSubDoc)
{
    Clessidra c;
    QString tipoDoc, nomeDB;
    Precontrolli(true, TipoDocumento, &tipoDoc, &nomeDB);
    const QString gruppo = GruppoTipo(TipoDocumento);
    const QString fileTxt = CartellaDocsTemp() + QStringLiteral("_Cmd.txt");
    // One command file carries the action, the group and the search condition; where an import
    // passes its index file, the call below passes "server|database".
    ScriviFileComandi(fileTxt, QStringLiteral("AZIONE = 10\r\nGRUPPO = ") + gruppo + QStringLiteral("\r\n") +
                                   Condizione(tipoDoc, IdDoc, SubDoc(IdSubDoc)) + QStringLiteral("\r\n"));
    QString errore;
    if (EseguiProgrammaArgomenti(BARCConfig.PathExe,
                                 {QStringLiteral("/c") + fileTxt, AOKServerSQL() + QLatin1Char('|') + nomeDB}, false,
                                 &errore) != 0)
        throw EXError(QStringLiteral("Impossibile avviare l'applicazione <%1>: %2").arg(BARCConfig.PathExe, errore));
}

QString TAokManager::ElencoNomiDB()
{
    // The names come back joined by "|", which RunGestore relies on to tell one database from
    // several; no rows give an empty text.
    TXQuery q;
    q.SetDatabase(FXDatabase);
    q.SetSQL(QStringLiteral("SELECT DISTINCT NomeDB FROM ADCfgDocs ORDER BY 1"));
    q.Open();
    QStringList nomi;
    for (; !q.Eof(); q.Next())
        nomi << q.Fields().at(0)->AsString();
    q.Close();
    return nomi.join(QLatin1Char('|'));
}

std::function<QString(const QStringList &)> &TAokManager::SceltaDatabase()
{
    static std::function<QString(const QStringList &)> f = [](const QStringList &nomi) {
        return SceltaDatabaseAOK(nomi);
    };
    return f;
}

void TAokManager::RunGestore(const QString &NomeDB)
{
    QString nome = NomeDB;
    if (nome.isEmpty()) {
        // A single configured database has no "|" and is used without asking; "A1|A2" is split and
        // offered for choice. No database and an empty choice both return quietly below.
        nome = ElencoNomiDB();
        if (nome.contains(QLatin1Char('|')))
            nome = SceltaDatabase() ? SceltaDatabase()(nome.split(QLatin1Char('|'))) : QString();
    }
    if (nome.isEmpty())
        return;
    Clessidra c;
    Precontrolli(true, QString());
    QString errore;
    if (EseguiProgrammaArgomenti(BARCConfig.PathExe, {AOKServerSQL() + QLatin1Char('|') + nome}, false, &errore) != 0)
        throw EXError(QStringLiteral("Impossibile avviare l'applicazione <%1>: %2").arg(BARCConfig.PathExe, errore));
}
