/*
 * Sets up a report with its query, pipeline and print component, and takes it from binding to
 * printing. InitReport fills the labels and document name, and EseguiStampa calls it when it has
 * not run since the last template load. The derived class resolves a report name to the user's
 * variant, finds template, query and descriptor files under that name, and applies the stored
 * printer defaults when printing starts. These calls share NomeOriginale and FNomeReport, so a
 * repeated name is not asked again, and the printer defaults are looked up by NomeOriginale, which
 * must be resolved before the print.
 */
#include "reports/printing/modulo_report.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/stampa_raw.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "reports/printing/collegamenti_stampa_su.h"
#include "reports/printing/dialoghi_modulo_report.h"
#include "reports/printing/dialogo_email.h"
#include "reports/printing/stampa_su.h"
#include "ui/dati_ini.h"
#include "ui/forms/messaggi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPrinterInfo>
#include <QTextStream>

namespace {

// EXError carries its text as a QString, while the text of other exceptions is read in the local
// 8-bit encoding.
QString TestoErrore(const std::exception &e)
{
    if (const auto *x = dynamic_cast<const EXError *>(&e))
        return x->Message();
    return QString::fromLocal8Bit(e.what());
}

void Avviso(const std::exception &e) { MostraMessaggio(TestoErrore(e), mtWarning, mbOK); }

// Null for a null report, an unknown name or a component of another type, so InitReport skips
// layouts without the label.
TComponenteReport *Etichetta(TReport *r, const QString &nome)
{
    TComponenteReport *c = r ? r->TrovaComponente(nome) : nullptr;
    return c && c->Tipo() == TTipoComponente::Etichetta ? c : nullptr;
}

// A missing field reads as empty text or 0, and a null number as 0, so the row loops need no
// checks of their own.
QString Testo(const TField *f) { return f ? f->AsString() : QString(); }
int Intero(const TField *f) { return f && !f->IsNull() ? f->AsInteger() : 0; }

// The application's current printer as it was, put back when the print ends however it ends.
class RipristinoStampante {
public:
    RipristinoStampante() : FPrima(StampanteCorrente()) {}
    ~RipristinoStampante()
    {
        if (StampanteCorrente() != FPrima)
            ImpostaStampanteCorrente(FPrima);
    }

private:
    QString FPrima;
};

}  // namespace

// ---------------------------------------------------------------- the base module

void CostruisciReportBase(TReport &r)
{
    // The component names set below are looked up later: "Titolo" and "RagSocDitta" by InitReport,
    // "Data" by CollegaReport. Renaming one here silently stops its text from being filled in.
    r.Nome = QStringLiteral("ppReport");
    r.DimensionePagina = QSizeF(210, 297);
    r.Orizzontale = false;
    r.CodiceCarta = 9;
    r.Margini = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.Pipeline = QStringLiteral("DBPipeline");
    // 210 - 12.7 = 197.3 mm. In the footer the company name then runs from 45 to 152.3, the page
    // label starts at 167.3 and the page number ends at 197.3, flush with the lines.
    const double larghezza = 210 - 2 * 6.35;

    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    testa->Altezza = 12;
    testa->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaTesta1"), QRectF(0, 0.5, larghezza, 0));
    TComponenteReport *titolo =
        testa->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Titolo"), QRectF(0, 2, larghezza, 7));
    titolo->Testo = QStringLiteral("Titolo del Report");
    titolo->Font = QStringLiteral("Arial 12 G");
    titolo->Allineamento = Qt::AlignHCenter | Qt::AlignTop;
    testa->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaTesta2"), QRectF(0, 10.5, larghezza, 0));

    TBandaReport *dettaglio = r.Banda(TTipoBanda::Dettaglio);
    dettaglio->Altezza = 5;
    dettaglio->AltezzaDinamica = true;

    TBandaReport *piede = r.Banda(TTipoBanda::PiePagina);
    piede->Altezza = 8;
    piede->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaPiede"), QRectF(0, 0.5, larghezza, 0));
    // Returns the component so that each call can set its own text or variable kind in the same
    // statement.
    const auto testoPiede = [&](TTipoComponente tipo, const QString &nome, QRectF pos, Qt::Alignment allineamento) {
        TComponenteReport *c = piede->Aggiungi(tipo, nome, pos);
        c->Font = QStringLiteral("Arial 8 G");
        c->Allineamento = allineamento | Qt::AlignTop;
        return c;
    };
    testoPiede(TTipoComponente::Etichetta, QStringLiteral("EtStampaDel"), QRectF(0, 2, 17, 4), Qt::AlignLeft)->Testo =
        QStringLiteral("Stampa del");
    testoPiede(TTipoComponente::Variabile, QStringLiteral("Data"), QRectF(17, 2, 25, 4), Qt::AlignLeft)->Variabile =
        TTipoVariabile::Data;
    testoPiede(TTipoComponente::Etichetta, QStringLiteral("RagSocDitta"), QRectF(45, 2, larghezza - 90, 4),
               Qt::AlignHCenter)
        ->Testo = QStringLiteral("Ragione sociale ditta");
    testoPiede(TTipoComponente::Etichetta, QStringLiteral("EtPagina"), QRectF(larghezza - 30, 2, 14, 4), Qt::AlignLeft)
        ->Testo = QStringLiteral("Pagina:");
    testoPiede(TTipoComponente::Variabile, QStringLiteral("Pagina"), QRectF(larghezza - 16, 2, 16, 4), Qt::AlignLeft)
        ->Variabile = TTipoVariabile::NumeroPagina;
}

// The layout is built before the print component receives the report. Query, data source and print
// component are children of this object, while report and pipeline belong to the unique_ptr
// members.
TfReportB::TfReportB(QObject *owner) : QObject(owner), FReport(std::make_unique<TReport>())
{
    CostruisciReportBase(*FReport);
    qMain = new TXQuery(this);
    qMain->setObjectName(QStringLiteral("qMain"));
    qMain->SetDatabaseName(QStringLiteral("GlobalDatabase"));
    qMain->SetReadOnly(true);
    qMain->UsaDizionario = true;
    dsMain = new TDataSource(this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    dsMain->SetDataSet(qMain);
    FPipeline = std::make_unique<TXDBPipeline>(dsMain);
    ppDBPipeline = FPipeline.get();
    ppDBPipeline->Nome = QStringLiteral("DBPipeline");
    StampaSu = new TXStampaSu(this);
    StampaSu->setObjectName(QStringLiteral("StampaSu"));
    StampaSu->Report = FReport.get();
    StampaSu->Pipeline = {ppDBPipeline};
    StampaSu->ProprietarioReport = this;
    StampaSu->EsportaDati = true;
    StampaSu->TipiStampa = TXInsiemeTipiStampa::Tutti();
    XReport = FReport.get();
}

// QObject deletes its children in its own destructor, after the members FPipeline and FReport are
// gone, hence the explicit delete. The pipeline, being a member, still goes before dsMain and
// qMain.
TfReportB::~TfReportB()
{
    // The print component and the pipeline refer to the report and the query: they go first.
    delete StampaSu;
    StampaSu = nullptr;
}

QString TfReportB::NomeClasse() const { return QString::fromLatin1(metaObject()->className()); }

void TfReportB::ImpostaStampante(bool &) {}

QString TfReportB::PulisciNomeDocumento(const QString &nome) const { return ::PulisciNomeDocumento(nome); }

// The trim removes the joining space when either part is empty.
QString TfReportB::RagioneSocialeDitta()
{
    const QString nome = ApplConfig.RagioneDitta + QLatin1Char(' ') + ApplConfig.DatiAggDitta;
    return nome.trimmed();
}

// Can run more than once: EseguiStampa calls it again with null after a template has replaced the
// layout, and null keeps the report in XReport.
void TfReportB::InitReport(TReport *report)
{
    if (report)
        XReport = report;
    StampaSu->Report = XReport;
    if (TComponenteReport *ditta = Etichetta(XReport, QStringLiteral("RagSocDitta")))
        ditta->Testo = RagioneSocialeDitta();
    // The title label wins over a document name set earlier. Without the label a blank name
    // becomes the class name less its first two letters, so TfKP7ReportB gives KP7REPORTB.
    if (TComponenteReport *titolo = Etichetta(XReport, QStringLiteral("Titolo")))
        XReport->NomeDocumento = PulisciNomeDocumento(titolo->Testo);
    else if (XReport->NomeDocumento.trimmed().isEmpty())
        // A layout without a title label (labels, for one) keeps the title it carries: the name of
        // the class is no name for the user's file.
        XReport->NomeDocumento = NomeClasse().mid(2).toUpper();
    // The module's own adjustments come last, so PersonalizzaReport sees labels, document name and
    // hooks already set and can override them.
    CollegaReport(XReport);
    PersonalizzaReport();
    Inizializzato = true;
}

void TfReportB::EseguiStampa(bool Anteprima, bool AnteprimaDEF)
{
    if (!Inizializzato)
        InitReport(nullptr);
    // Must be created before ImpostaStampante, which may switch the current printer: the name it
    // remembers is the one put back.
    RipristinoStampante ripristino;
    // The parameter goes by reference, so a stored preview default replaces the caller's value
    // before Esegui receives it.
    ImpostaStampante(AnteprimaDEF);
    // Applied after InitReport, so the module's name prevails over the one taken from the title.
    if (!NomeDocumento.isEmpty())
        XReport->NomeDocumento = NomeDocumento;
    StampaSu->Report = XReport;
    StampaSu->Esegui(Anteprima, AnteprimaDEF);
}

namespace {
// A null object gives false, since a dynamic_cast of null is null.
bool DiTipo(const TOggettoReport *o, TTipoComponente tipo)
{
    const auto *c = dynamic_cast<const TComponenteReport *>(o);
    return c && c->Tipo() == tipo;
}
}  // namespace

bool TfReportB::IsRegion(const TOggettoReport *o) const { return DiTipo(o, TTipoComponente::Regione); }
bool TfReportB::IsBand(const TOggettoReport *o) const { return dynamic_cast<const TBandaReport *>(o) != nullptr; }
// The suite's DB text is a DB text too.
bool TfReportB::IsDBText(const TOggettoReport *o) const
{
    return DiTipo(o, TTipoComponente::TestoDB) || DiTipo(o, TTipoComponente::XDBText);
}
bool TfReportB::IsXDBText(const TOggettoReport *o) const { return DiTipo(o, TTipoComponente::XDBText); }
bool TfReportB::IsLabel(const TOggettoReport *o) const { return DiTipo(o, TTipoComponente::Etichetta); }

// Bands are matched by address. Other objects are looked up by name and must then be the very
// object found, so an unnamed object gives false, and so does one whose name leads to another
// object.
bool TfReportB::CheckOggetto(TOggettoReport *o, TReport *report) const
{
    if (!o)
        return false;
    if (!report)
        report = ppReport();
    if (auto *banda = dynamic_cast<TBandaReport *>(o))
        return report->Bande().contains(banda);
    // Objects are found by user name through the report and its child reports.
    return !o->Nome.isEmpty() && report->Trova(o->Nome) == o;
}

void TfReportB::SostituisciReport(std::unique_ptr<TReport> report)
{
    // Must be read before the assignment below, which destroys the old report. A report bound from
    // elsewhere stays in XReport, and pointers into the old layout are invalid from then on.
    const bool eraNostro = XReport == FReport.get();
    FReport = std::move(report);
    if (eraNostro)
        XReport = FReport.get();
    if (StampaSu->Report != XReport)
        StampaSu->Report = XReport;
}

// ---------------------------------------------------------------- the suite's module

TfKP7ReportB::TfKP7ReportB(QObject *owner) : TfReportB(owner)
{
    // Shared by the variant, printer and emulation reads, each of which closes it first and sets
    // its own statement.
    qTemp = new TXQuery(this);
    qTemp->setObjectName(QStringLiteral("qTemp"));
    qTemp->SetDatabaseName(QStringLiteral("DBLogon"));
    qTemp->UsaDizionario = false;
    NomePC = CartelleSpeciali().NomeComputer();
    // Finestra is read when the dialog opens, not here, so the form can set it after creating the
    // module.
    OnSceltaVariante = [this](const QList<TVoceVariante> &voci) { return SceltaVarianteReport(Finestra, voci); };
    OnAssociazione = [this](const QString &report, const QString &stampante, int emulazione, int copie, bool anteprima,
                            bool aghi) {
        TChiaveAssociazione chiave = ChiaveAssociazioneCorrente(report, NomePC);
        return EseguiAssociazioneReport(Finestra, chiave, stampante, emulazione, copie, anteprima, aghi);
    };
    // The same list the print component selects the current printer from.
    StampantiSistema = [] {
        const auto &elenco = CollegamentiStampaSu().ElencoStampanti;
        return elenco ? elenco() : QPrinterInfo::availablePrinterNames();
    };
    // Both recipient buttons open the same dialog, each on its own list.
    StampaSu->OnEMailA = [this](TXStampaSu *, QString &email) { SelezionaEMail(email); };
    StampaSu->OnEMailCC = [this](TXStampaSu *, QString &email) { SelezionaEMail(email); };
    StampaSu->OnSalvaDefault = [this](TXStampaSu *, const QString &stampante, bool aghi) {
        StampaSuSalvaDefault(stampante, aghi);
    };
}

TfKP7ReportB::~TfKP7ReportB() = default;

QString TfKP7ReportB::GetCartellaReport() const { return CartelleReportCorrenti().Reports; }

QString TfKP7ReportB::GetNomeReport() const { return NomeReportDaClasse(NomeClasse()); }

QString TfKP7ReportB::CercaFileReport(const QString &nome, const QString &estensione, const QString &sottocartella) const
{
    return ::CercaFileReport(CartelleReportCorrenti(), nome, estensione, sottocartella);
}

// Takes the report name and hands back the variant's name in the same parameter. One pair is
// remembered: after "Ordini" resolves to "Ordini2", a call with "ORDINI" gives "Ordini2" with no
// query or dialog, while another name replaces the pair.
void TfKP7ReportB::GetVarianteReport(QString &nome)
{
    if (nome.isEmpty())
        nome = GetNomeReport();
    if (!NomeOriginale.isEmpty() && NomeOriginale.compare(nome, Qt::CaseInsensitive) == 0) {
        nome = FNomeReport;
        return;
    }
    // The emulation belongs to the previous report. ImpostaStampante sets it again if the new one
    // has an emulation assigned.
    TipoEmulazione = 0;
    // Kept only once resolved: after a failed read the same name is read again.
    NomeOriginale.clear();
    const QString scelto = RisolviVariante(nome);
    NomeOriginale = nome;
    FNomeReport = scelto;
    nome = scelto;
}

// Reads the rows for this application, report, company and user, and leaves the choice to
// VociVariante and, with several entries, to the callback.
QString TfKP7ReportB::RisolviVariante(const QString &nome)
{
    const TUtenteCorrente &u = UtenteCorrente();
    QList<TRigaVariante> righe;
    qTemp->Close();
    qTemp->SetSQL(SqlVariantiReport(DatiINI().IdApplicazione, nome, u.DatiDitta.Id, u.Codice));
    qTemp->Open();
    try {
        while (!qTemp->Eof()) {
            TRigaVariante r;
            r.IdDitta = Testo(qTemp->FieldByName(QStringLiteral("IdDitta")));
            r.IdUtente = Intero(qTemp->FieldByName(QStringLiteral("IdUtente")));
            r.NomeFile = Testo(qTemp->FieldByName(QStringLiteral("NomeFile")));
            r.Progressivo = Intero(qTemp->FieldByName(QStringLiteral("Progressivo")));
            r.DsReport = Testo(qTemp->FieldByName(QStringLiteral("DsReport")));
            righe << r;
            qTemp->Next();
        }
    } catch (...) {
        qTemp->Close();
        throw;
    }
    // The rows are already copied, so the query is closed before a dialog can open and wait for
    // the user.
    qTemp->Close();
    const QList<TVoceVariante> voci = VociVariante(righe);
    // With no variants the report prints under its own name.
    if (voci.isEmpty())
        return nome;
    // A single entry is taken without asking, and so is the first of several when no callback is
    // set.
    int progressivo = voci.first().Progressivo;
    if (voci.size() > 1 && OnSceltaVariante)
        progressivo = OnSceltaVariante(voci);
    return NomeVariante(righe, progressivo, nome);
}

// True means that no error occurred, not that a template was found: without a file the current
// layout stays and is printed.
bool TfKP7ReportB::ImpostaReport(const QString &nome)
{
    try {
        QString n = nome;
        GetVarianteReport(n);
        const QString modello = CercaFileReport(n, QStringLiteral(".rtm"));
        // Both paths are handed to the print component even if no such file exists; the check
        // below concerns the template alone.
        StampaSu->XDEFFiles.Report = modello;
        StampaSu->XDEFFiles.Aghi = CercaFileReport(n, QStringLiteral(".rep"), QStringLiteral("ReportAghi"));
        if (QFileInfo(modello).isFile()) {
            // The loaded report is a new object with neither label texts nor hooks from
            // InitReport, which is why the flag below is cleared.
            SostituisciReport(CaricaModello(modello));
            // Printing binds the loaded layout again.
            Inizializzato = false;
        }
        return true;
    } catch (const std::exception &e) {
        Avviso(e);
        return false;
    }
}

// The text comes from the customised file, else from the query's XSQL. With neither, the query
// opens with the SQL it already holds. On an error it may be left closed, so callers must test the
// result.
bool TfKP7ReportB::ImpostaQuery(TXQuery *Query, int Sezione, const QString &Where, const QString &OrderBy,
                                const QString &Nome)
{
    try {
        if (Query->Active())
            Query->Close();
        QString n = Nome;
        GetVarianteReport(n);
        const QString file = CercaFileReport(n, QStringLiteral(".sql"));
        StampaSu->XDEFFiles.SQL = file;
        // Parameter values are kept aside before the text changes and assigned back before
        // opening, so a form can set them ahead of this call.
        TParams parametri = Query->Params();
        if (QFileInfo(file).isFile()) {
            QFile f(file);
            // An existing file that cannot be read is an error, shown by the catch below, and does
            // not fall back to the built-in query.
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                throw EXError(QStringLiteral("Impossibile leggere il file '%1': %2").arg(file, f.errorString()));
            QTextStream in(&f);
            QStringList righe;
            while (!in.atEnd())
                righe << in.readLine();
            // The number picks the block: Sezione 2 reads [SQL_2]. A missing or empty section
            // stops here instead of opening the query with an empty text.
            const QStringList sezione = SezioneQuery(righe, Sezione);
            if (sezione.isEmpty())
                throw EXError(QStringLiteral("Il file '%1' non contiene la sezione [SQL_%2].").arg(file).arg(Sezione));
            QStringList sql;
            EspandiXSQL(sezione, sql, Where, OrderBy);
            Query->SetSQL(sql);
        } else if (!Query->XSQL().join(QString()).trimmed().isEmpty()) {
            Query->ImpostaSQL(Where, OrderBy);
        }
        Query->Params().AssignValues(parametri);
        Query->Open();
        return true;
    } catch (const std::exception &e) {
        Avviso(e);
        return false;
    }
}

// Resolves the variant as the template and query calls do, so the descriptor matches the chosen
// layout.
QString TfKP7ReportB::GetDescrittoreAGHI(const QString &nome)
{
    try {
        QString n = nome;
        GetVarianteReport(n);
        return CercaFileReport(n, QStringLiteral(".rep"), QStringLiteral("ReportAghi"));
    } catch (const std::exception &e) {
        Avviso(e);
        return QString();
    }
}

void TfKP7ReportB::ApplicaEmulazione(const TXEmulazione &e) { StampaSu->Emulazione = e; }

namespace {
// The query must be open on a row. Two statements feed it, SqlStampantiReport and SqlEmulazione,
// so a column renamed in one must be renamed in both.
TXEmulazione EmulazioneDaQuery(TXQuery *q)
{
    TXEmulazione e;
    e.Reset = Testo(q->FieldByName(QStringLiteral("SetBase")));
    e.Set10CPI = Testo(q->FieldByName(QStringLiteral("Set10")));
    e.Set12CPI = Testo(q->FieldByName(QStringLiteral("Set12")));
    e.Set17CPI = Testo(q->FieldByName(QStringLiteral("Set17")));
    e.SetGrassetto = Testo(q->FieldByName(QStringLiteral("SetG")));
    e.ResetGrassetto = Testo(q->FieldByName(QStringLiteral("ResetG")));
    e.SetSottolineato = Testo(q->FieldByName(QStringLiteral("SetS")));
    e.ResetSottolineato = Testo(q->FieldByName(QStringLiteral("ResetS")));
    return e;
}
}  // namespace

// Applies the first row found for this report, company, user and computer. Without a row, the
// caller's preview value and the current printer stay and one copy is printed.
void TfKP7ReportB::ImpostaStampante(bool &anteprimaDEF)
{
    NumeroCopie = 1;
    const TUtenteCorrente &u = UtenteCorrente();
    QString stampante;
    qTemp->Close();
    qTemp->SetSQL(SqlStampantiReport(DatiINI().IdApplicazione, NomeOriginale, u.DatiDitta.Id, u.Codice, NomePC));
    qTemp->Open();
    if (!qTemp->Eof()) {
        stampante = Testo(qTemp->FieldByName(QStringLiteral("NomeStampante"))).trimmed();
        // A null or 0 becomes one copy, and 3 stays 3.
        NumeroCopie = std::max(1, Intero(qTemp->FieldByName(QStringLiteral("NumeroCopie"))));
        // 1 asks for the preview and 2 sets the direct print. Other values clear both, so a row
        // overrides a preview default of true passed by the caller.
        const int anteprima = Intero(qTemp->FieldByName(QStringLiteral("FlAnteprima")));
        anteprimaDEF = anteprima == 1;
        StampaSu->FStampaDiretta = anteprima == 2;
        // The joined id: null when the row names no emulation or one that does not exist.
        const TField *emulazione = qTemp->FieldByName(QStringLiteral("IdEmulazione"));
        if (emulazione && !emulazione->IsNull()) {
            TipoEmulazione = emulazione->AsInteger();
            ApplicaEmulazione(EmulazioneDaQuery(qTemp));
        }
    }
    qTemp->Close();
    XReport->Copie = NumeroCopie;
    // A stored printer missing from this computer's list is ignored and the current one is used.
    // The names must match exactly, including case. EseguiStampa undoes the change after the
    // print.
    if (!stampante.isEmpty() && StampantiSistema && StampantiSistema().contains(stampante))
        ImpostaStampanteCorrente(stampante);
}

// The assignment is made for NomeOriginale, not for the variant, so all variants of a report share
// their printer defaults.
void TfKP7ReportB::StampaSuSalvaDefault(const QString &stampante, bool aghi)
{
    // Character-mode assignments start from one copy, and the count stays at 1 even if the dialog
    // is then cancelled.
    if (aghi)
        NumeroCopie = 1;
    if (!OnAssociazione)
        return;
    const TEsitoAssociazione esito = OnAssociazione(NomeOriginale, stampante, TipoEmulazione, NumeroCopie, false, aghi);
    if (!esito.Ok)
        return;
    NumeroCopie = esito.NumeroCopie;
    XReport->Copie = NumeroCopie;
    // The sequences are read again when the dialog returns a different emulation. If its row is
    // not found, the previous type and its sequences both stay.
    if (esito.IdTipoEmulazione != TipoEmulazione) {
        qTemp->Close();
        qTemp->SetSQL(SqlEmulazione(esito.IdTipoEmulazione));
        qTemp->Open();
        if (!qTemp->Eof()) {
            TipoEmulazione = esito.IdTipoEmulazione;
            ApplicaEmulazione(EmulazioneDaQuery(qTemp));
        }
        qTemp->Close();
    }
}

// Returned by reference, so assigning to it changes the dialog for all modules of the process.
std::function<bool(QWidget *, QString &)> &TfKP7ReportB::FunzioneSelezioneEMail()
{
    static std::function<bool(QWidget *, QString &)> funzione = [](QWidget *owner, QString &indirizzi) {
        return TfdlgEMail::Esegui(owner, indirizzi);
    };
    return funzione;
}

void TfKP7ReportB::SelezionaEMail(QString &email)
{
    const auto &funzione = FunzioneSelezioneEMail();
    if (!funzione)
        return;
    // The dialog works on a copy, so a cancelled one leaves the list as it was even if it altered
    // its argument.
    QString scelti = email;
    if (funzione(Finestra, scelti))
        email = scelti;
}

void TfKP7ReportB::CollegaReport(TReport *report)
{
    // A template may lack this component or use its name for something else, so the type and the
    // variable kind are checked before its text is taken over.
    TComponenteReport *data = report ? report->TrovaComponente(QStringLiteral("Data")) : nullptr;
    if (!data || data->Tipo() != TTipoComponente::Variabile || data->Variabile != TTipoVariabile::Data)
        return;
    // The user's working date, not the computer's.
    data->OnGetText = [](TComponenteReport *, QString &testo) {
        // Read each time the text is produced, so a date changed after binding still shows. A zero
        // date leaves the text passed in.
        const TDateTime giorno = UtenteCorrente().Data;
        if (giorno != 0)
            testo = DateToStr(giorno);
    };
}

// ---------------------------------------------------------------- class replacements

namespace {
// Created on first use, so registrations made during static initialisation in other files find it
// ready.
QHash<QString, TClasseReport> &Sostituzioni()
{
    static QHash<QString, TClasseReport> lista;
    return lista;
}
}  // namespace

// One lookup, without following chains: with A replaced by B and B by C, asking for A gives B. A
// class with no entry comes back unchanged.
TClasseReport GetClasseReport(const TClasseReport &classe)
{
    const auto it = Sostituzioni().constFind(classe.Nome.toUpper());
    return it == Sostituzioni().constEnd() ? classe : it.value();
}

// The name is upper-cased here and in the lookup, so case does not matter. Registering the same
// class again replaces the earlier entry.
void RegistraSostituzioneReport(const QString &nomeClasse, const TClasseReport &sostituta)
{
    Sostituzioni().insert(nomeClasse.toUpper(), sostituta);
}

void SvuotaSostituzioniReport() { Sostituzioni().clear(); }
