/*
 * Takes a report or a character-mode print from the request to the screen, printer, file, e-mail
 * or archive. Esegui decides whether the choice dialog is needed; when it is not, the work goes
 * straight to ArchivioERiproduzione or EseguiAghi. The dialog works on a TStatoSceltaStampa filled
 * by PreparaScelta, and EseguiScelta carries out what that state holds. Printer list, printing,
 * preview, designer and mail are reached through the functions of CollegamentiStampaSu.
 * ModificaStampa and SalvaQuery are separate actions for administrators, on the customized layout
 * and the SQL definitions.
 */
#include "reports/printing/stampa_su.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/stampa_raw.h"
#include "reports/designer/designer_report.h"
#include "reports/printing/crea_sender.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/pipeline_report.h"
#include "reports/output/annullamento_stampa.h"
#include "reports/output/anteprima_report.h"
#include "reports/output/dialogo_stampante.h"
#include "reports/output/esportazione_report.h"
#include "reports/printing/collegamenti_stampa_su.h"
#include "reports/printing/esportazione_dati.h"
#include "reports/printing/scelta_stampa.h"
#include "reports/printing/stampa_aghi.h"
#include "reports/printing/stampa_su_dialogo.h"
#include "ui/controls/griglia.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QSaveFile>

namespace {
const QString kStampanteNonValida = QStringLiteral("Nome di stampante non valido o non trovato. Errore inatteso!");
const QString kSceltaNonValida = QStringLiteral("La scelta del tipo di stampa non è valida!");

// A flag set for the length of a call and put back however it ends.
class TFlagTemporaneo {
public:
    // FPrima takes the old value in the initializer list, before the body overwrites the flag.
    TFlagTemporaneo(bool &flag, bool valore) : FFlag(flag), FPrima(flag) { flag = valore; }
    ~TFlagTemporaneo() { FFlag = FPrima; }

private:
    bool &FFlag;
    bool FPrima;
};

// Removes a temporary file however the work ends.
struct TFileTemporaneo {
    QString Nome;
    ~TFileTemporaneo()
    {
        if (!Nome.isEmpty())
            QFile::remove(Nome);
    }
};

// Raises instead of returning an empty name, so the callers can use the result at once.
QString NuovoFileTemporaneo(const QString &prefisso)
{
    const QString nome = CartelleSpeciali().NomeFileTemporaneo(prefisso);
    if (nome.isEmpty()) {
        const QString motivo = CartelleSpeciali().MotivoTempMancante();
        throw EXError(QStringLiteral("Impossibile creare un file temporaneo") +
                      (motivo.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + motivo));
    }
    return nome;
}

// The file page's name: required, and its folder made on the user's word. False when abandoned.
bool ControllaNomeFile(const QString &file)
{
    // A blank name is an error and raises, whereas a refused folder is the user's choice: it gives
    // false and the caller stops quietly. A name without a path is checked against the current
    // folder.
    if (file.trimmed().isEmpty())
        throw EXError(QStringLiteral("E' necessario indicare il nome del file!"));
    const QString cartella = QFileInfo(file).absolutePath();
    if (QDir(cartella).exists())
        return true;
    if (!ChiediConferma(QStringLiteral("La cartella specificata non esiste. Si desidera crearla?")))
        return false;
    if (!QDir().mkpath(cartella))
        throw EXError(QStringLiteral("Impossibile creare la cartella '%1'.").arg(QDir::toNativeSeparators(cartella)));
    return true;
}

void MostraFile(const QString &file, bool aghi)
{
    if (Ui().ApriFile(file))
        return;
    MostraAvviso(QStringLiteral("Errore in apertura file '") + file +
                 (aghi ? QStringLiteral("'. L'estensione del file non è associata con nessuna applicazione!")
                       : QStringLiteral("'. L'estensione del file non è associata con nessuna applicazione oppure il "
                                        "file è inesistente!")));
}

// The default serves the codes without a case of their own; EseguiReport has dealt with preview,
// printing, e-mail and data-only exports before asking.
TXRbExportType TipoEsportazione(int codice)
{
    switch (codice) {
    case tsWord:
        return etWord;
    case tsExcel:
        return etExcel;
    case tsHTML:
        return etHTML;
    case tsTXT:
        return etTXT;
    default:
        return etPDF;
    }
}

// The export devices are read once per process, by whichever needs them first (a module is often
// made before the login database is open: not at its creation). A failure is shown, not retried.
void PreparaDispositivi()
{
    // The exception stops here so that the choice can still be offered; Dispositivo then answers
    // false while the devices are not initialized.
    try {
        TXPrintDevices::Crea().Initialize();
    } catch (const std::exception &e) {
        MostraErrore(QString::fromUtf8(e.what()));
    }
}

bool Dispositivo(TXRbExportType tipo)
{
    TXPrintDevices *d = TXPrintDevices::Istanza();
    return d && d->Inizializzato() && d->GetActive(tipo);
}
}  // namespace

// One set of functions for the whole process, built on the first call. It is handed out by
// reference, so a function replaced by a caller holds for later prints too.
TCollegamentiStampaSu &CollegamentiStampaSu()
{
    static TCollegamentiStampaSu c = [] {
        TCollegamentiStampaSu d;
        d.ElencoStampanti = [] { return QPrinterInfo::availablePrinterNames(); };
        d.Stampa = [](const TDocumentoReport &doc, const TOpzioniStampante &o, bool conDialogo, QWidget *padre) {
            TXCancelDialog annulla(padre, QStringLiteral("Printer"));
            return StampaSuStampante(doc, o, conDialogo, padre, annulla.Progresso());
        };
        d.MostraArchivio = [](QWidget *owner, const QString &archivio) { MostraArchivioReport(owner, archivio); };
        d.ModificaReport = [](QWidget *owner, TReport &report, const QString &modello,
                              const QList<TPipelineReport *> &pipeline,
                              const std::function<void(TGeneratoreReport &)> &prepara) {
            ModificaReport(owner, report, modello, TDatiDesigner{pipeline, prepara});
        };
        // On failure the sender's own text replaces whatever message the caller had put in
        // `errore`.
        d.InviaEmail = [](const TEmailReport &e, QString &errore) {
            auto sender = TXMessageEmailMapiSenderFactory::CreateSender();
            for (const QString &a : e.A)
                sender->A().Add(a);
            for (const QString &c : e.CC)
                sender->CC().Add(c);
            for (const QString &f : e.Allegati)
                sender->Allegati().Add(f);
            sender->SetOggetto(e.Oggetto);
            sender->SetMessaggio(e.Messaggio);
            sender->SetConfermaLettura(e.ConfermaLettura);
            if (SpedisciEmail(*sender))
                return true;
            errore = sender->LastError();
            return false;
        };
        return d;
    }();
    return c;
}

// The three base methods raise rather than do nothing, so a derived archiver that leaves one out
// is noticed when it is first used.
void TXVirtualStampaArchDoc::SetAttivo(bool)
{
    throw EXError(QStringLiteral("Proprietà virtuale \"Attivo\" non valida o non implementata."));
}

bool TXVirtualStampaArchDoc::GetAttivo() const
{
    throw EXError(QStringLiteral("Proprietà virtuale \"Attivo\" non valida o non implementata."));
}

void TXVirtualStampaArchDoc::EseguiArchiviazione(const QString &)
{
    throw EXError(QStringLiteral("Metodo virtuale \"EseguiArchiviazione\" non valido o non implementato."));
}

TStatoSceltaStampa::TStatoSceltaStampa() : FModello(std::make_unique<TModelloSceltaStampa>()) {}
TStatoSceltaStampa::~TStatoSceltaStampa() = default;

TXStampaSu::TXStampaSu(QObject *owner) : QObject(owner) {}

TXStampaSu::~TXStampaSu() = default;

// Makes a new generator for each run; Report must be set, and null pipelines are skipped. The
// owner's PreparaGeneratore comes last, so that it finds the pipelines already added.
std::unique_ptr<TGeneratoreReport> TXStampaSu::CreaGeneratore()
{
    auto g = std::make_unique<TGeneratoreReport>(*Report);
    for (TPipelineReport *p : Pipeline)
        if (p)
            g->AggiungiPipeline(p);
    if (PreparaGeneratore)
        PreparaGeneratore(*g);
    return g;
}

// Compares the current printer with the installed ones without regard to case and stores the
// system's spelling in the report. The screen is excused only when the list is empty: with
// printers installed, the current one must be among them for a preview too.
bool TXStampaSu::SelezionaStampanteCorrente(bool perSchermo)
{
    const QStringList stampanti = CollegamentiStampaSu().ElencoStampanti();
    // A computer without printers still shows previews: the screen needs none.
    if (stampanti.isEmpty() && perSchermo)
        return true;
    const QString corrente = StampanteCorrente();
    for (const QString &s : stampanti)
        if (s.compare(corrente, Qt::CaseInsensitive) == 0) {
            Report->Stampante = s;
            return true;
        }
    return false;
}

// Anteprima goes to the preview without the dialog, while AnteprimaDEF is just passed on to the
// preparation of the choice. Direct printing also skips the dialog, and for reports so does an
// active archiver.
void TXStampaSu::Esegui(bool Anteprima, bool AnteprimaDEF)
{
    if (FAghi) {
        if (!StampaAghi)
            throw EXError(QStringLiteral("Oggetto StampaAghi non assegnato!"));
        if (XDEFFiles.Aghi.isEmpty())
            throw EXError(QStringLiteral("Descrittore per stampa ad Aghi non assegnato!"));
        StampaAghi->SetDescrittore(XDEFFiles.Aghi);
        if (Anteprima || FStampaDiretta) {
            TStatoSceltaStampa s;
            PreparaScelta(s, Anteprima || AnteprimaDEF);
            // EseguiAghi looks at FStampaDiretta before the chosen code, so a preview has to
            // switch it off or it would go to the default printer.
            TFlagTemporaneo diretta(FStampaDiretta, Anteprima ? false : FStampaDiretta);
            EseguiAghi(s);
        } else {
            MostraScelta(Anteprima || AnteprimaDEF);
        }
        return;
    }
    if (!Report)
        return;
    const bool archivia = FStampaArchDoc && FStampaArchDoc->GetAttivo();
    if (!Anteprima && !FStampaDiretta && !archivia) {
        MostraScelta(AnteprimaDEF);
        return;
    }
    // The screen and the archive need no printer: a computer without any still previews and archives.
    if (!SelezionaStampanteCorrente(Anteprima || archivia))
        throw EXError(kStampanteNonValida);
    TFlagTemporaneo diretta(FStampaDiretta, Anteprima ? false : FStampaDiretta);
    ArchivioERiproduzione();
}

// Generates the report into a temporary archive and uses it in one of three ways: an active
// archiver comes first, then direct printing, then the preview. The archive is removed on return,
// so the receiver must have finished with the file by then.
void TXStampaSu::ArchivioERiproduzione()
{
    TFileTemporaneo archivio{NuovoFileTemporaneo(QStringLiteral("raf"))};
    {
        // The block ends the life of document, generator and progress dialog before the archive is
        // shown or printed.
        TDocumentoReport documento;
        auto g = CreaGeneratore();
        TXCancelDialog annulla(Finestra, QStringLiteral("ArchiveFile"));
        g->OnProgresso = annulla.Progresso();
        if (!g->Genera(documento))
            return;
        ScriviArchivio(documento, archivio.Nome);
    }
    if (FStampaArchDoc && FStampaArchDoc->GetAttivo()) {
        FStampaArchDoc->EseguiArchiviazione(archivio.Nome);
        return;
    }
    if (FStampaDiretta) {
        TOpzioniStampante o;
        o.Stampante = Report->Stampante;
        o.Copie = Report->Copie;
        CollegamentiStampaSu().Stampa(LeggiArchivio(archivio.Nome), o, false, Finestra);
    } else {
        CollegamentiStampaSu().MostraArchivio(Finestra, archivio.Nome);
    }
}

// Collects the conditions for the choice model and the state's starting values. The devices are
// prepared first because the Dispositivo calls read them. Report may be null, as a character-mode
// print does not need one; document name and report printer are then empty.
void TXStampaSu::PreparaScelta(TStatoSceltaStampa &s, bool anteprima) const
{
    PreparaDispositivi();
    TCondizioniSceltaStampa c;
    c.Tipi = TipiStampa;
    c.Aghi = FAghi;
    c.DevicePDF = Dispositivo(etPDF);
    c.DeviceWord = Dispositivo(etWord);
    c.DeviceExcel = Dispositivo(etExcel);
    c.DeviceHTML = Dispositivo(etHTML);
    c.DeviceTXT = Dispositivo(etTXT);
    c.EventoWord = bool(OnWinWordExport);
    c.EventoSalvaDefault = bool(OnSalvaDefault);
    c.FileSystem = FileSystemAbilitato;
    c.EventoA = bool(OnEMailA);
    c.EventoCC = bool(OnEMailCC);
    c.AnteprimaDEF = anteprima;
    c.NomeDocumento = Report ? Report->NomeDocumento : QString();
    c.CartellaDocumenti = CartelleSpeciali().Docs();
    // The data count as exportable when the pipeline named in the report is a database one with a
    // source and a dataset, the same things EseguiReport insists on.
    if (EsportaDati && Report) {
        for (TPipelineReport *p : Pipeline) {
            // The cast of a null pointer gives null, so the test of `db` also skips empty entries.
            auto *db = dynamic_cast<TPipelineDB *>(p);
            if (db && p->Nome.compare(Report->Pipeline, Qt::CaseInsensitive) == 0)
                c.DatiEsportabili = db->Sorgente() && db->Sorgente()->DataSet();
        }
    }
    s.Modello().Prepara(c);
    s.Stampanti = CollegamentiStampaSu().ElencoStampanti();
    s.Stampante = StampanteIniziale(s.Stampanti, Report ? Report->Stampante : QString(), StampanteCorrente());
    s.Oggetto = c.NomeDocumento;
    s.A = EMailA;
    s.CC = EMailCC;
    s.Messaggio = EMailMessage;
}

void TXStampaSu::MostraScelta(bool anteprima)
{
    TStatoSceltaStampa s;
    PreparaScelta(s, anteprima);
    TfXStampaSu dialogo(*this, s, Finestra);
    dialogo.exec();
}

// False means that nothing was printed or written: no report, file access disabled, or a folder
// the user declined to create. A generation that stops early still gives true.
bool TXStampaSu::EseguiScelta(TStatoSceltaStampa &s)
{
    if (FAghi)
        return EseguiAghi(s);
    // The owner's Word export replaces the built-in one, so it is taken before EseguiReport asks
    // for a file name.
    if (OnWinWordExport && s.Modello().GruppoAperto() == TGruppoStampaSu::Esporta && s.Modello().Premuto() == tsWord) {
        OnWinWordExport();
        return true;
    }
    return EseguiReport(s);
}

// Relies on the numeric order of the codes: up to tsStampa they are preview and printing, and
// those above tsFax need a file name. After the checks come data-only export, then screen and
// printer, then e-mail, and last the export of the laid-out report.
bool TXStampaSu::EseguiReport(TStatoSceltaStampa &s)
{
    const int codice = s.Modello().Codice();
    if (codice < 0)
        throw EXError(kSceltaNonValida);
    if (!Report)
        return false;
    if (!FileSystemAbilitato && codice > tsStampa) {
        MostraAvviso(QStringLiteral("Le funzioni di accesso ai file sono disabilitate: è possibile solo stampare o "
                                    "visualizzare l'anteprima."));
        return false;
    }
    const QString file = s.Modello().NomeFile();
    if (codice > tsFax && !ControllaNomeFile(file))
        return false;

    // XML goes this way always, Excel and text when data only is chosen. The dataset's rows are
    // written without generating the report, which is why a database pipeline is required.
    if (codice == tsXML || ((codice == tsExcel || codice == tsTXT) && s.Modello().SoloDati())) {
        TPipelineReport *pipeline = nullptr;
        for (TPipelineReport *p : Pipeline)
            if (p && p->Nome.compare(Report->Pipeline, Qt::CaseInsensitive) == 0)
                pipeline = p;
        if (!pipeline)
            throw EXError(QStringLiteral("DataPipeline non assegnato al report!"));
        auto *db = dynamic_cast<TPipelineDB *>(pipeline);
        if (!db)
            throw EXError(QStringLiteral("Il DataPipeline assegnato al report non è di tipo database!"));
        if (!db->Sorgente())
            throw EXError(QStringLiteral("DataSource non assegnato al TppDBPipeline!"));
        TDataSet *dataset = db->Sorgente()->DataSet();
        if (!dataset)
            throw EXError(QStringLiteral("Dataset non assegnato al DataSource!"));
        if (OnExportDati)
            OnExportDati(this, dataset);
        // A pointer that is null after the event leaves nothing to export, and that counts as
        // done.
        if (!dataset)
            return true;
        // The name returned here is the one opened afterwards, not the name asked for.
        const QString scritto =
            EsportaDatiReport(*dataset, file, codice, [](const QString &t) { MostraInformazione(t); });
        if (s.Visualizza)
            MostraFile(scritto, false);
        return true;
    }

    if (codice <= tsStampa) {
        // The chosen printer has to become the current one first, since SelezionaStampanteCorrente
        // reads that and copies it into the report.
        if (!s.StampanteScelta().isEmpty())
            ImpostaStampanteCorrente(s.StampanteScelta());
        if (!SelezionaStampanteCorrente(codice == tsAnteprima))
            throw EXError(kStampanteNonValida);
        if (codice == tsAnteprima) {
            ArchivioERiproduzione();
            return true;
        }
        TDocumentoReport documento;
        {
            // Generator and progress dialog end with this block, before the print function is
            // called.
            auto g = CreaGeneratore();
            TXCancelDialog annulla(Finestra, QStringLiteral("Printer"));
            g->OnProgresso = annulla.Progresso();
            if (!g->Genera(documento))
                return true;
        }
        TOpzioniStampante o;
        o.Stampante = Report->Stampante;
        o.Copie = Report->Copie;
        // Only tsStampa asks for the printer dialog; tsStampaDef goes out with the options set
        // above.
        CollegamentiStampaSu().Stampa(documento, o, codice == tsStampa, Finestra);
        return true;
    }

    PreparaDispositivi();
    TXPrintDevices *dispositivi = TXPrintDevices::Istanza();
    if (codice == tsEMail) {
        // Declared before the generator and so destroyed after it: the PDF is removed once
        // InviaEmail has returned.
        TFileTemporaneo pdf{NuovoFileTemporaneo(QStringLiteral("rpt"))};
        auto g = CreaGeneratore();
        if (dispositivi->Print(*g, pdf.Nome, etPDF, 0, 0))
            InviaEmail(pdf.Nome, s);
        return true;
    }
    auto g = CreaGeneratore();
    if (dispositivi->Print(*g, file, TipoEsportazione(codice), 0, 0) && s.Visualizza)
        MostraFile(file, false);
    return true;
}

// A failure is shown as a warning and not raised, so EseguiReport still returns true.
void TXStampaSu::InviaEmail(const QString &filePdf, const TStatoSceltaStampa &s)
{
    // Splits at ";" and drops blank pieces: "uno; ;due " gives "uno" and "due".
    const auto dividi = [](const QString &t) {
        QStringList l;
        for (const QString &parte : t.split(QLatin1Char(';')))
            if (!parte.trimmed().isEmpty())
                l << parte.trimmed();
        return l;
    };
    TEmailReport e;
    e.A = dividi(s.A);
    e.CC = dividi(s.CC);
    // Temporary path and document name joined by "|": a document called Fattura ends in
    // "|Fattura.pdf". The two-argument arg fills both places in one pass, so a "%2" inside the
    // path is not taken for a placeholder.
    e.Allegati << QStringLiteral("%1|%2.pdf").arg(filePdf, Report->NomeDocumento);
    if (OnSendEmail) {
        QString altri;
        OnSendEmail(this, altri);
        e.Allegati << dividi(altri);
    }
    e.Oggetto = s.Oggetto;
    e.Messaggio = s.Messaggio;
    e.ConfermaLettura = s.ConfermaLettura;
    // This text stands when no mail function is set.
    QString errore = QStringLiteral("nessun programma di posta configurato.");
    const auto &invia = CollegamentiStampaSu().InviaEmail;
    if (!invia || !invia(e, errore))
        MostraAvviso(QStringLiteral("Errore durante l'invio della email: %1").arg(errore));
}

// Checks, then composes, then outputs. The owner's StampaDocumento prints the rows into the
// engine, which Esegui has loaded with the descriptor, and EseguiStampa sends them to the
// destination. No row is composed until the code and the file name are accepted, so a refusal
// leaves the engine as it was.
bool TXStampaSu::EseguiAghi(TStatoSceltaStampa &s)
{
    if (!StampaAghi)
        throw EXError(QStringLiteral("Oggetto StampaAghi non assegnato!"));
    if (!StampaAghi->StampaDocumento)
        throw EXError(QStringLiteral("Evento CallBack 'StampaDocumento' non implementato!"));
    int codice = FStampaDiretta ? int(tsStampaDef) : s.Modello().Codice();
    TXDestinazione destinazione;
    switch (codice) {
    case tsAnteprima:
        destinazione = dsAnteprima;
        break;
    case tsStampaDef:
        destinazione = dsStampaDEF;
        break;
    case tsStampa:
        destinazione = dsStampa;
        break;
    // Text is the one export a character-mode print has; other codes raise below.
    case tsTXT:
        destinazione = dsFile;
        break;
    default:
        throw EXError(kSceltaNonValida);
    }
    if (!s.StampanteScelta().isEmpty())
        ImpostaStampanteCorrente(s.StampanteScelta());
    const QString file = s.Modello().NomeFile();
    if (codice == tsTXT && !ControllaNomeFile(file))
        return false;
    StampaAghi->StampaDocumento(StampaAghi);
    StampaAghi->EseguiStampa(destinazione, file, Emulazione);
    if (codice == tsTXT && s.Visualizza)
        MostraFile(file, true);
    return true;
}

// Opens the designer on the customized layout, whose path is XDEFFiles.Report. A user who is not
// an administrator gets no message, just no action. The designer receives the same pipelines and
// preparation hook as CreaGeneratore uses.
void TXStampaSu::ModificaStampa()
{
    if (!UtenteCorrente().Admin)
        return;
    if (!Report || XDEFFiles.Report.isEmpty()) {
        MostraInformazione(QStringLiteral("Modifica layout non disponibile per il report selezionato!"));
        return;
    }
    if (QFileInfo::exists(XDEFFiles.Report) &&
        !ChiediConferma(QStringLiteral("Esiste già una personalizzazione del report, si desidera continuare?")))
        return;
    QDir().mkpath(QFileInfo(XDEFFiles.Report).absolutePath());
    const auto &modifica = CollegamentiStampaSu().ModificaReport;
    if (!modifica) {
        MostraInformazione(QStringLiteral("Modifica layout non disponibile per il report selezionato!"));
        return;
    }
    modifica(Finestra, *Report, XDEFFiles.Report, Pipeline, PreparaGeneratore);
}

// Writes the SQL of the report's queries to one text file, a section for each query with text. It
// looks at the direct children of ProprietarioReport, so queries nested deeper are not included.
void TXStampaSu::SalvaQuery()
{
    if (!UtenteCorrente().Admin)
        return;
    if (!Report || XDEFFiles.SQL.isEmpty()) {
        MostraInformazione(QStringLiteral("Modifica definizione SQL non disponibile per il report selezionato!"));
        return;
    }
    if (!ProprietarioReport)
        return;
    const QString &file = XDEFFiles.SQL;
    const bool si = QFileInfo::exists(file)
                        ? ChiediConferma(QStringLiteral("Il file '") + file +
                                             QStringLiteral("' con le definizioni SQL del report è già esistente. Si "
                                                            "desidera sovrascriverlo?"),
                                         false)
                        : ChiediConferma(QStringLiteral("Si desidera salvare il file '") + file +
                                         QStringLiteral("' con le definizioni SQL del report?"));
    if (!si)
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString testo;
    for (QObject *o : ProprietarioReport->children()) {
        auto *q = dynamic_cast<TXQuery *>(o);
        if (!q || q->XSQL().join(QString()).trimmed().isEmpty())
            continue;
        // A query with XSQLIndex 2 gives "[SQL_2]", then its lines and an empty one.
        testo += QStringLiteral("[SQL_%1]\r\n").arg(q->XSQLIndex);
        for (const QString &riga : q->XSQL())
            testo += riga + QStringLiteral("\r\n");
        testo += QStringLiteral("\r\n");
    }
    // QSaveFile replaces the file only at commit, which runs after a complete write, so a failure
    // leaves the previous definitions in place.
    QSaveFile f(file);
    const QByteArray byte = testo.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size() || !f.commit())
        throw EXError(QStringLiteral("Impossibile scrivere il file '%1': %2").arg(file, f.errorString()));
}
