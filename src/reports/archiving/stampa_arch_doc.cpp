/*
 * Turns one printed report archive into a PDF per document and prepares what an archiving manager
 * needs to index them. Setting the type or activating a batch finds its .cfg file;
 * EseguiArchiviazione then checks again, exports each document's page range and passes the whole
 * batch to the installed hook. PreparaDocumentiComune works on the same batch: it reads the .cfg
 * path, the PDF folder and the temporary names left there, and fills in titles, final names and
 * index lines. The e-mail variant changes the hook, the configuration folder and the progress text
 * through virtual methods.
 */
#include "reports/archiving/stampa_arch_doc.h"

#include "base/errori.h"
#include "base/ini_file.h"
#include "base/ui_services.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/sessioni.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/output/esportazione_report.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace
{

// An empty folder stays empty: a slash added to it would point at the root of the disk. Either
// kind of slash at the end counts as present.
QString ConBarra(const QString &cartella)
{
    if (cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')) || cartella.endsWith(QLatin1Char('\\')))
        return cartella;
    return cartella + QLatin1Char('/');
}

QString SubDoc(const QString &IdSubDoc) { return IdSubDoc.trimmed().isEmpty() ? QStringLiteral("0") : IdSubDoc; }

// A name made from the database's values by a template must stay a name inside the batch folder.
QString NomeFileSicuro(const QString &nome)
{
    QString r = nome;
    // Each separator or control character becomes one underscore, so "2024/15" gives "2024_15".
    for (QChar &c : r)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    // Trimming comes before the dot test, so that " .. " is caught as well. An empty name stays
    // empty, which PreparaDocumentiComune relies on to fall back to the temporary one.
    r = r.trimmed();
    if (r == QLatin1String(".") || r == QLatin1String(".."))
        r = QStringLiteral("_");
    return r;
}

TStringList RigheSezione(const TIniFile &ini, const QString &sezione)
{
    TStringList r;
    // Keys without a value are kept as they are written, in file order.
    const TStringList righe = ini.ReadSectionValues(sezione);
    // Blank lines are dropped so that an empty result means the section holds nothing, the sign on
    // which the subtype sections fall back to the general ones.
    for (const QString &riga : righe.Lista())
        if (!riga.trimmed().isEmpty())
            r.Add(riga);
    return r;
}

} // namespace

QString TrovaFileSenzaMaiuscole(const QString &cartella, const QString &nome)
{
    const QString esatto = ConBarra(cartella) + nome;
    if (QFileInfo(esatto).isFile())
        return esatto;
    QDir d(cartella);
    if (!d.exists())
        return QString();
    for (const QString &f : d.entryList(QDir::Files | QDir::Hidden))
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return d.filePath(f);
    return QString();
}

QString CartellaDocsTemp()
{
    const QString temp = CartelleSpeciali().Temp();
    // The made-up path serves just the message below: with no temporary folder the first test
    // raises before mkpath can run.
    QString cartella = QDir(temp.isEmpty() ? QStringLiteral("/nonexistent") : temp).filePath(QStringLiteral("DocsTemp"));
    // Two sessions of one user would overwrite each other's documents of the same name.
    if (const int slot = SlotSessione(); slot > 0)
        cartella += QLatin1Char('/') + NomeCartellaSessione(slot);
    if (temp.isEmpty() || !QDir().mkpath(cartella) || !QFileInfo(cartella).isDir())
        throw EXError(QStringLiteral("Cartella non valida <") + cartella + QLatin1Char('>'));
    return cartella + QLatin1Char('/');
}

std::function<void(TXStampaArchDoc *)> &FunzioneInvioDocumenti()
{
    static std::function<void(TXStampaArchDoc *)> f;
    return f;
}

// ---------------------------------------------------------------- the batch

TXStampaArchDoc::TXStampaArchDoc(QObject *owner)
    : TXVirtualStampaArchDoc(owner),
      FBaseNomeTmp(QStringLiteral("TA") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")))
{
}

TXStampaArchDoc::~TXStampaArchDoc() = default;

void TXStampaArchDoc::SetAttivo(bool valore)
{
    // Type and activation may be set in either order: the setter that completes the pair runs the
    // check, which can raise.
    FAttivo = valore;
    if (valore && !FTipoDocumento.isEmpty())
        VerificaConfigurazione();
}

void TXStampaArchDoc::SetTipoDocumento(const QString &t)
{
    FTipoDocumento = t;
    if (FAttivo)
        VerificaConfigurazione();
}

// Pointers got from GetDocByIndex die here. The temporary counter goes on, so a batch refilled in
// the same object does not reuse earlier temporary names.
void TXStampaArchDoc::Clear() { FList.clear(); }

int TXStampaArchDoc::AddDocumento(const QString &IdDoc, const QString &IdSubDoc, int Pagina)
{
    auto d = std::make_unique<TXStampaArchDocItem>();
    d->IdDoc = IdDoc;
    d->IdSubDoc = SubDoc(IdSubDoc);
    d->PaginaInizio = Pagina;
    d->PaginaFine = Pagina;
    FList.push_back(std::move(d));
    return int(FList.size()) - 1;
}

int TXStampaArchDoc::FindDocumento(const QString &IdDoc, const QString &IdSubDoc) const
{
    const QString sub = SubDoc(IdSubDoc);
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->IdDoc.compare(IdDoc, Qt::CaseInsensitive) == 0 &&
            FList[i]->IdSubDoc.compare(sub, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool TXStampaArchDoc::HaFunzione() const { return bool(FunzioneArchiviazioneDocumenti()); }

QString TXStampaArchDoc::CartellaConfigurazione() const { return CartellaCfgArchDocCorrente(); }

void TXStampaArchDoc::VerificaConfigurazione()
{
    if (!HaFunzione())
        throw EXError(QStringLiteral("Funzione di archiviazione documenti non definita."));
    const QString nome = FTipoDocumento + QStringLiteral(".cfg");
    const TCartelle &c = UtenteCorrente().Cartelle;
    QString file;
    // The custom folder is tried first and has no archive subfolder: type "Fattura" is sought as
    // Archiviazione/Fattura.cfg there, then in the models under Archiviazione/ plus
    // CartellaConfigurazione().
    if (!c.Custom.isEmpty())
        file = TrovaFileSenzaMaiuscole(ConBarra(c.Custom) + QStringLiteral("Archiviazione"), nome);
    const QString cartellaModelli =
        ConBarra(c.Modelli) + QStringLiteral("Archiviazione/") + CartellaConfigurazione();
    if (file.isEmpty())
        file = TrovaFileSenzaMaiuscole(cartellaModelli, nome);
    if (file.isEmpty())
        throw EXError(QStringLiteral("File di configurazione non esistente per il tipo di documento: \n\n") +
                      ConBarra(cartellaModelli) + nome);
    FNomeFileCfg = file;
}

void TXStampaArchDoc::EseguiFunzione()
{
    if (auto &f = FunzioneArchiviazioneDocumenti())
        f(this);
}

QString TXStampaArchDoc::TestoPreparazione() const
{
    return QStringLiteral("Preparazione documenti per l'archiviazione...");
}

void TXStampaArchDoc::EseguiArchiviazione(const QString &NomeFileRaf)
{
    VerificaConfigurazione();
    if (FPathPDF.isEmpty())
        FPathPDF = CartellaDocsTemp();
    FPathPDF = ConBarra(FPathPDF);
    TXPrintDevices &dispositivi = TXPrintDevices::Crea();
    if (!dispositivi.Inizializzato())
        dispositivi.Initialize();

    // A guard object, because the loop leaves by return and by exception too: the destructor
    // closes the progress display on each way out.
    struct Progresso {
        Progresso(const QString &testo, int n) { Ui().ProgressoInizio(testo, n); }
        ~Progresso() { Ui().ProgressoFine(); }
    } progresso(TestoPreparazione(), Count());

    bool sovrascriviConfermato = false;
    for (int i = 0; i < Count(); ++i) {
        Ui().ProgressoAvanza(i + 1);
        TXStampaArchDocItem &d = *GetDocByIndex(i);
        QString destinazione;
        if (d.NomeFile.isEmpty()) {
            // Counted up before use, so the first document gets the suffix "-1". The name is
            // stored in the item for the later renaming.
            ++FProgressivoTmp;
            d.NomeFileTmp = FBaseNomeTmp + QLatin1Char('-') + QString::number(FProgressivoTmp);
            destinazione = FPathPDF + d.NomeFileTmp;
        } else {
            destinazione = FPathPDF + NomeFileSicuro(d.NomeFile);
        }
        // One Yes covers the rest of the batch. A No also skips the hook, while the PDFs already
        // exported stay in the folder.
        if (QFileInfo::exists(destinazione) && !sovrascriviConfermato) {
            if (Ui().Domanda(QStringLiteral("File già esistente: ") + destinazione + QStringLiteral("\n\nSovrascrivo?"),
                             TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
                return;
            sovrascriviConfermato = true;
        }
        if (!dispositivi.Print(NomeFileRaf, destinazione, etPDF, false, d.PaginaInizio, d.PaginaFine))
            throw EXError(QStringLiteral("Esportazione del documento non riuscita: ") + destinazione);
    }
    EseguiFunzione();
}

// ---------------------------------------------------------------- the e-mail batch

bool TXInviaDocEMail::HaFunzione() const { return bool(FunzioneInvioDocumenti()); }

QString TXInviaDocEMail::CartellaConfigurazione() const { return QStringLiteral("EMail-Fax"); }

void TXInviaDocEMail::EseguiFunzione()
{
    if (auto &f = FunzioneInvioDocumenti())
        f(this);
}

QString TXInviaDocEMail::TestoPreparazione() const { return QStringLiteral("Preparazione documenti per l'invio..."); }

// ---------------------------------------------------------------- the common preparation

void PreparaDocumentiComune(TXArchiviazioneManager &Manager, TXStampaArchDoc &XArchDoc, bool FlBarcode,
                            const TPreparazioneArchivio &Archivio)
{
    const QString fileCfg = XArchDoc.NomeFileCfg();
    if (fileCfg.isEmpty() || !QFileInfo(fileCfg).isFile())
        throw EXError(QStringLiteral("File di configurazione non esistente per il tipo di documento: \n\n") + fileCfg);
    const TIniFile ini(fileCfg);
    const QString dati = QStringLiteral("Dati");
    const QString select = ini.ReadString(dati, QStringLiteral("Select"), QString());
    const QString modelloTitolo = ini.ReadString(dati, QStringLiteral("Titolo"), QString());
    const QString modelloNome = ini.ReadString(dati, QStringLiteral("NomeFile"), QString());
    const QString tipoDoc = ini.ReadString(dati, QStringLiteral("TipoDocumento"), QString()).trimmed();
    // A blank type passes only when the archive does not insist on it and no barcode is asked for.
    // "07" is valid, "7" and "7A" are not; toInt then refuses digits of other scripts, which
    // isDigit accepts.
    if (Archivio.VerificaTipoSempre || FlBarcode || !tipoDoc.isEmpty()) {
        bool ok = tipoDoc.size() == 2 && tipoDoc.at(0).isDigit() && tipoDoc.at(1).isDigit();
        if (ok)
            tipoDoc.toInt(&ok);
        if (!ok)
            throw EXError(QStringLiteral("TipoDocumento non valido nel file di configurazione ") + fileCfg +
                          QLatin1Char('!'));
    }
    const TStringList chiaviBase = RigheSezione(ini, QStringLiteral("Chiavi"));
    const QString cartella = ConBarra(XArchDoc.PathPDF());

    for (int i = 0; i < XArchDoc.Count(); ++i) {
        TXStampaArchDocItem &d = *XArchDoc.GetDocByIndex(i);
        // A copy for each document, since lines are added to it below and must not reach the next
        // document.
        TStringList chiavi = chiaviBase;
        // A subtype's own section replaces the general one whole, without merging: SubTipo "A"
        // takes [Chiavi.A], or [Chiavi] when that has no lines.
        if (!d.SubTipo.isEmpty()) {
            const TStringList proprie = RigheSezione(ini, QStringLiteral("Chiavi.") + d.SubTipo);
            if (!proprie.IsEmpty())
                chiavi = proprie;
        }
        d.InfoGestore.Clear();
        if (!Archivio.SezioneInfo.isEmpty()) {
            if (!d.SubTipo.isEmpty())
                d.InfoGestore = RigheSezione(ini, Archivio.SezioneInfo + QLatin1Char('.') + d.SubTipo);
            if (d.InfoGestore.IsEmpty())
                d.InfoGestore = RigheSezione(ini, Archivio.SezioneInfo);
        }
        TStringList valori;
        if (!select.trimmed().isEmpty())
            Manager.LeggiValoriDocumento(select, d.IdDoc, valori);
        // Resolved before the identifying, barcode and custom lines are added, so those go into
        // the index as they are.
        Manager.RisolviChiavi(chiavi, valori);
        if (Archivio.RigheIdentificative)
            for (const QString &r : Archivio.RigheIdentificative(XArchDoc, d))
                chiavi.Add(r);
        // Taken before the barcode step, the template's title can still be replaced by the
        // barcode; otherwise the template fills a title left empty at the end.
        if (Archivio.TitoloPrima && d.Titolo.isEmpty())
            d.Titolo = SostituisciCampi(modelloTitolo, valori);
        if (FlBarcode) {
            // No renaming takes place in a barcode run: the PDF stays under the name it was cut
            // with.
            d.NomeFile.clear();
            const QString barcode = Manager.GetBarcode(tipoDoc, d.IdDoc);
            if (Archivio.PrefissoBarcode.isEmpty())
                d.Titolo = barcode;
            else
                chiavi.Add(Archivio.PrefissoBarcode + barcode);
        } else {
            if (d.NomeFile.isEmpty())
                d.NomeFile = NomeFileSicuro(SostituisciCampi(modelloNome, valori));
            // Without a name from the configuration the document keeps the one it was cut under.
            if (d.NomeFile.isEmpty())
                d.NomeFile = d.NomeFileTmp;
            // A PDF that had its name from the start has no temporary one and is left alone.
            // Otherwise the temporary name gives way to the configured one, and a failed renaming
            // stops the whole preparation.
            if (!d.NomeFileTmp.isEmpty() && d.NomeFileTmp != d.NomeFile &&
                !RinominaFile(cartella + d.NomeFileTmp, cartella + d.NomeFile))
                throw EXError(QStringLiteral("Impossibile rinominare il file \"%1\" in \"%2\"")
                                  .arg(cartella + d.NomeFileTmp, cartella + d.NomeFile));
            if (Archivio.TitoloBarcodeConTipo && !tipoDoc.isEmpty())
                d.Titolo = Manager.GetBarcode(tipoDoc, d.IdDoc);
        }
        if (!Archivio.TitoloPrima && d.Titolo.isEmpty())
            d.Titolo = SostituisciCampi(modelloTitolo, valori);
        for (const QString &r : d.ValoriCustom.Lista())
            chiavi.Add(r);
        // Assigned whole, not appended, so lines of an earlier preparation do not pile up.
        d.Valori = chiavi;
    }
}
