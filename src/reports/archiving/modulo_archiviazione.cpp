/*
 * Brings up the archive a company is configured for and answers archiving requests through it.
 * Construction makes the queries, installs the program's holder and lets ImpostaManager put an
 * archive manager, an attachments manager, both or neither in it. The operations ask the holder
 * for its manager at the moment of the call, so without one they do nothing or give a negative or
 * error answer. The managers in turn call back into the module for barcodes, document classes and
 * server settings, through lambdas that hold its pointer. For that reason the destructor empties
 * the holder before the module is gone.
 */
#include "reports/archiving/modulo_archiviazione.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/config/config_bafs01.h"
#include "context/config/config_barc01.h"
#include "context/config/config_ditta.h"
#include "context/servizi_contabilita.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/client_table.h"
#include <QMenu>
#include "data/query.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archivi_esterni.h"
#include "reports/archiving/archiviok_manager.h"
#include "reports/archiving/gestore_file_store.h"
#include "reports/engine/modello_report.h"

TDMIBArc *DMIBArc = nullptr;

namespace
{

// Built at the first call, so a registration made while other static objects are still being
// constructed finds the map ready.
std::map<int, TCreaManagerArchiviazione> &CreatoriManager()
{
    static std::map<int, TCreaManagerArchiviazione> c;
    return c;
}

// The check digit of an EAN-13 code over its first 12 digits; false unless it has 12 digits.
bool AggiungiCheckDigitEAN13(QString &codice)
{
    if (codice.size() != 12)
        return false;
    int somma = 0;
    for (int i = 0; i < 12; ++i) {
        // isDigit accepts digits of other scripts too; the upper bound leaves just '0' to '9', so
        // the subtraction below gives 0 to 9.
        if (!codice.at(i).isDigit() || codice.at(i).unicode() > '9')
            return false;
        const int cifra = codice.at(i).unicode() - '0';
        // Weights go 1, 3, 1, 3 from the left. For "201000000042" the sum is 2 + 1 + 4 + 3*2 = 13,
        // and the digit that brings it to 20 is 7.
        somma += (i % 2 == 0) ? cifra : 3 * cifra;
    }
    // The outer remainder matters when the sum is already a multiple of ten: 10 - 0 would give 10,
    // which is not one digit, and becomes 0.
    codice += QChar(u'0' + (10 - somma % 10) % 10);
    return true;
}

// Surrounding spaces are accepted, a leading plus sign is not, although toLongLong would take it.
// Text that overflows 64 bits fails the conversion and so gives false.
bool InteroNonNegativo(const QString &s, qint64 &valore)
{
    bool ok = false;
    valore = s.trimmed().toLongLong(&ok);
    return ok && valore >= 0 && !s.trimmed().startsWith(QLatin1Char('+'));
}

} // namespace

// A second registration for the same type replaces the first, and an empty function removes it.
// The map is read while a module is being constructed, so a change made later does not touch the
// manager already installed.
void RegistraManagerArchiviazione(int FlTipoApplicazione, TCreaManagerArchiviazione crea)
{
    if (crea)
        CreatoriManager()[FlTipoApplicazione] = std::move(crea);
    else
        CreatoriManager().erase(FlTipoApplicazione);
}

// Without DMIDataBases the module is still built, on a null connection.
TDMIBArc::TDMIBArc(QObject *owner) : TDMIBArc(DMIDataBases ? DMIDataBases->KDBBase : nullptr, owner) {}

TDMIBArc::TDMIBArc(TXDatabase *database, QObject *owner) : TXDataModule(owner), FDatabase(database)
{
    setObjectName(QStringLiteral("DMIBArc"));
    CreaComponenti();
    TXArchiviazioneDocumentale &holder = ArchiviazioneDocumentaleProgramma();
    InstallaArchiviazioneDocumentale(&holder);
    try {
        ImpostaManager();
    } catch (...) {
        // A module that failed to come up leaves nothing installed by it.
        holder.Libera();
        InstallaArchiviazioneDocumentale(nullptr);
        throw;
    }
    // Set last, so a constructor that throws leaves the global pointer as it was.
    DMIBArc = this;
}

TDMIBArc::~TDMIBArc()
{
    // Cleared just when it still points here: if a later module has taken the place, its pointer
    // must survive this destruction.
    if (DMIBArc == this)
        DMIBArc = nullptr;
    // Closed first: a popup still open belongs to the application's popup stack.
    if (pmArchDoc)
        pmArchDoc->close();
    delete pmArchDoc;
    // The managers and the engine go with the module, while the application still runs; the
    // next module's store has not been asked yet.
    ArchiviazioneDocumentaleProgramma().Libera();
    ImpostaArchivioNonRaggiungibile(QString());
    // A different archiving object installed in the meantime is left in place.
    if (ArchiviazioneDocumentale() == &ArchiviazioneDocumentaleProgramma())
        InstallaArchiviazioneDocumentale(nullptr);
}

void TDMIBArc::CreaComponenti()
{
    lkADCfgDocs = new TXQuery(this);
    lkADCfgDocs->setObjectName(QStringLiteral("lkADCfgDocs"));
    lkADCfgDocs->SetDatabase(FDatabase);
    // The column is upper-cased here and the parameter in GetParametriArchDoc; both sides are
    // needed for the match to ignore case.
    lkADCfgDocs->SetSQL(QStringLiteral("SELECT * FROM ADCfgDocs WHERE UPPER(NomeFileCFG) = :NomeFileCFG"));
    qADElencoDB = new TXQuery(this);
    qADElencoDB->setObjectName(QStringLiteral("qADElencoDB"));
    qADElencoDB->SetDatabase(FDatabase);
    qADElencoDB->SetSQL(QStringLiteral("SELECT DISTINCT NomeDB FROM ADCfgDocs ORDER BY 1"));
    lkADXUtenti = new TXQuery(this);
    lkADXUtenti->setObjectName(QStringLiteral("lkADXUtenti"));
    lkADXUtenti->SetDatabase(FDatabase);
    lkADXUtenti->SetSQL(QStringLiteral("SELECT IdUtente, AXIdUtente, AXPassword FROM ADXUtenti WHERE IdUtente = :IdUtente"));
    qAdCfgCausali = new TXQuery(this);
    qAdCfgCausali->setObjectName(QStringLiteral("qAdCfgCausali"));
    qAdCfgCausali->SetDatabase(FDatabase);
    // Sorted from the closest match to the most general: the movement type outranks the causal, so
    // a row (2, '') comes before a row (0, 'X'), and (0, '') comes last. A reader that wants the
    // rule in force takes the first row.
    qAdCfgCausali->SetSQL(QStringList{QStringLiteral("SELECT FlTipoMovimento, IdCausale, FlTipoAggiornamento"),
                                      QStringLiteral("FROM ADCfgCausali"), QStringLiteral("WHERE IdUtente = :IdUtente"),
                                      QStringLiteral("AND ( FlTipoMovimento = :FlTipoMovimento OR FlTipoMovimento = 0 )"),
                                      QStringLiteral("AND ( IdCausale = :IdCausale OR IdCausale = '' )"),
                                      QStringLiteral("ORDER BY FlTipoMovimento DESC, IdCausale DESC")});
    XSQLCheckDocArcDaFile = new TXQuery(this);
    XSQLCheckDocArcDaFile->setObjectName(QStringLiteral("XSQLCheckDocArcDaFile"));
    XSQLCheckDocArcDaFile->SetDatabase(FDatabase);
    XSQLCheckDocArcDaFile->SetSQL(QStringLiteral("SELECT COUNT(*) FROM ADDocArcDaFile WHERE FlTipoDocumento = "
                                                 ":FlTipoDocumento AND KTestaDoc = :KTesta"));
    TRSADDocArcDaFile = new TXClientTable(this);
    TRSADDocArcDaFile->setObjectName(QStringLiteral("TRSADDocArcDaFile"));
    TRSADDocArcDaFile->SetDBConnection(FDatabase);
    TRSADDocArcDaFile->SetXTableName(QStringLiteral("ADDocArcDaFile"));
    // A condition that no number from GetFlTipoDocumento meets, as those run from 0 to 22 or are
    // 255.
    TRSADDocArcDaFile->SetXWhereVuoto(QStringLiteral("FlTipoDocumento = -1"));
}

// Fills c and gives true at the first row found, even if its fields are empty; without a row c
// keeps what it held.
bool TDMIBArc::LeggiCredenziali(TCredenzialiArchivio &c)
{
    // The user's own row, else the one every user without a row of their own shares.
    for (int utente : {UtenteCorrente().Codice, 0}) {
        TXQuery &q = *lkADXUtenti;
        q.Close();
        q.ParamByName(QStringLiteral("IdUtente"))->SetAsInteger(utente);
        q.Open();
        if (!q.Eof()) {
            c.AXIdUtente = q.FieldByName(QStringLiteral("AXIdUtente"))->AsString();
            c.AXPassword = q.FieldByName(QStringLiteral("AXPassword"))->AsString();
            q.Close();
            return true;
        }
        q.Close();
        // When the current user is itself number 0, the shared row has just been looked for;
        // stopping here saves asking the same thing twice.
        if (utente == 0)
            break;
    }
    return false;
}

// Runs once, during construction. The switch chooses the archive manager, the block after it the
// separate attachments manager, and the last one connects the archive manager to the module,
// whichever branch supplied it.
void TDMIBArc::ImpostaManager()
{
    if (!ModuloAttivo(QStringLiteral("BARC")))
        return;
    TXArchiviazioneDocumentale &holder = ArchiviazioneDocumentaleProgramma();
    const int tipo = ConfigDitta ? ConfigDitta->BARC01().FlTipoApplicazione() : 0;
    // The call is made later, when the manager wants its parameters, so it reaches the
    // GetParametriFileStore of a replacing class. A direct call from here would not, because the
    // derived part does not exist yet during this constructor.
    auto parametriFS = [this](TFStoreParameters &p) { GetParametriFileStore(p); };
    switch (tipo) {
    case kArchiviazioneFileStore:
        if (ModuloAttivo(QStringLiteral("BAFS"))) {
            auto m = std::make_unique<TFStoreManager>(FDatabase);
            m->XArcGetFStoreParameters = parametriFS;
            holder.SetArcManager(std::move(m));
        }
        break;
    case 1:
    case 2:
    case 4:
    case 5: {
        const auto it = CreatoriManager().find(tipo);
        // Type 1 depends on module BAOK, types 2, 4 and 5 on BARX. If the module is off or no
        // creator is registered, the archive manager stays unset and no message is shown.
        if (it == CreatoriManager().end() || !ModuloAttivo(tipo == 1 ? QStringLiteral("BAOK") : QStringLiteral("BARX")))
            break;
        TCredenzialiArchivio credenziali;
        // Types 4 and 5 sign in per user, so without an account row the creator is not called.
        // Types 1 and 2 receive empty credentials.
        if ((tipo == 4 || tipo == 5) && !LeggiCredenziali(credenziali))
            break;
        std::unique_ptr<TXArchiviazioneManager> m;
        try {
            // An EXError ends here as a message and the module still comes up. Other exceptions go
            // on to the constructor, which empties the holder and throws again.
            m = it->second(FDatabase, credenziali);
        } catch (const EXError &e) {
            // A connector that cannot be had leaves the company without archiving, said once here
            // rather than at every later call.
            MostraErrore(e.Message());
        }
        // Still null after a caught error, or when the creator itself returned nothing; the holder
        // is then left without an archive manager.
        if (m)
            holder.SetArcManager(std::move(m));
        break;
    }
    case 99:
        // For type 99 the manager must already be in the holder when the module is created.
        // Otherwise the exception makes the whole construction fail.
        if (!holder.ArcManagerX())
            throw EXError(QStringLiteral("Manager archivizione custom non assegnato"));
        break;
    default: break;
    }
    // Next to another archive the file store serves attachments alone, so it goes into the
    // attachments slot. When it is itself the archive, no second instance is made.
    if (tipo != kArchiviazioneFileStore && ModuloAttivo(QStringLiteral("BAFS"))) {
        auto m = std::make_unique<TFStoreManager>(FDatabase);
        m->XArcGetFStoreParameters = parametriFS;
        holder.SetAllManager(std::move(m));
    }
    // Done after the switch so that a custom manager of type 99 is connected as well. The lambdas
    // keep this module's pointer and must not be called once it is destroyed.
    if (TXArchiviazioneManager *m = holder.ArcManagerX()) {
        m->XArcGetBarcode = [this](const QString &TipoDoc, const QString &IdDoc) { return ADGetBarcode(TipoDoc, IdDoc); };
        m->XArcGetParametriArchDoc = [this](const QString &FileCFG, QString &TipoDoc, QString &NomeDB) {
            return GetParametriArchDoc(FileCFG, TipoDoc, NomeDB);
        };
        if (auto *aok = dynamic_cast<TAokManager *>(m))
            aok->XArcGetAOKParameters = [this](TAOKParameters &p) { GetParametriAOK(p); };
    }
}

// ---------------------------------------------------------------- operations

int TDMIBArc::GetFlTipoDocumento(const QString &Nome)
{
    static const std::pair<const char *, int> tipi[] = {
        {"DDTV", 0},      {"FATTURAV", 1}, {"ORDINEV", 2}, {"PACKING", 3}, {"OFFERTA", 4}, {"ORDINEA", 12},
        {"FATTURACT", 13}, {"OFFERTAF", 14}, {"RDA", 15},    {"LISTAPR", 16}, {"DDTT", 20},   {"ORDINET", 22}};
    // Case is ignored, so "ddtv" gives 0 like "DDTV". Zero is therefore a real type; an unknown
    // name is told by 255.
    for (const auto &t : tipi)
        if (Nome.compare(QLatin1String(t.first), Qt::CaseInsensitive) == 0)
            return t.second;
    return 255;
}

bool TDMIBArc::GetParametriArchDoc(const QString &FileCFG, QString &TipoDoc, QString &NomeDB)
{
    // Cleared before the search, so a name without a row leaves both empty instead of keeping the
    // caller's old values. With several rows the first one returned counts.
    TipoDoc.clear();
    NomeDB.clear();
    TXQuery &q = *lkADCfgDocs;
    q.Close();
    q.ParamByName(QStringLiteral("NomeFileCFG"))->SetAsString(FileCFG.toUpper());
    q.Open();
    const bool trovato = !q.Eof();
    if (trovato) {
        TipoDoc = q.FieldByName(QStringLiteral("TipoDocumento"))->AsString();
        NomeDB = q.FieldByName(QStringLiteral("NomeDB"))->AsString();
    }
    q.Close();
    return trovato;
}

// Gives the names in order with a bar between them, as "A|B|C", and an empty string when the table
// has no rows.
QString TDMIBArc::GetElencoDB()
{
    TXQuery &q = *qADElencoDB;
    q.Close();
    q.Open();
    QStringList nomi;
    for (; !q.Eof(); q.Next())
        nomi << q.Fields().at(0)->AsString();
    q.Close();
    return nomi.join(QLatin1Char('|'));
}

void TDMIBArc::ADArchiviaDocumenti(TXStampaArchDoc *XArchDoc)
{
    if (TXArchiviazioneManager *m = ArchiviazioneDocumentaleProgramma().ArcManagerX())
        m->ArchiviaDocumenti(XArchDoc);
}

// False also when no manager is installed, so a caller cannot tell that case from a document the
// manager did not show.
bool TDMIBArc::ADVisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc)
{
    TXArchiviazioneManager *m = ArchiviazioneDocumentaleProgramma().ArcManagerX();
    return m && m->VisualizzaDocumento(TipoDocumento, IdDoc, IdSubDoc);
}

bool TDMIBArc::ADArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc,
                                            const QString &IdSubDoc, const QString &SubTipoDoc)
{
    TXArchiviazioneManager *m = ArchiviazioneDocumentaleProgramma().ArcManagerX();
    if (!m)
        return false;
    // A failure is shown here and then looks to the caller like a scan that acquired nothing: both
    // give false.
    try {
        return m->ArchiviaDocumentoDaScanner(TipoDocumento, IdDoc, IdSubDoc, SubTipoDoc);
    } catch (const std::exception &e) {
        MostraAvviso(QString::fromUtf8(e.what()));
        return false;
    }
}

TXBArcStatus TDMIBArc::ADCheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                        int &Trovati)
{
    TXArchiviazioneManager *m = ArchiviazioneDocumentaleProgramma().ArcManagerX();
    // Without a manager the answer is an error, not "to archive", and Trovati keeps the caller's
    // value.
    if (!m)
        return xbsErrore;
    // A plain cast, valid as long as the two enumerations keep the same values; a state added to
    // one must be added to the other.
    return TXBArcStatus(m->CheckDocumento(TipoDocumento, IdDoc, IdSubDoc, Trovati));
}

void TDMIBArc::ADRunGestore(const QString &NomeDB)
{
    if (TXArchiviazioneManager *m = ArchiviazioneDocumentaleProgramma().ArcManagerX())
        m->RunGestore(NomeDB);
}

// The result is the index ImmagineArchDoc expects for the state's picture, 6 to 11. A missing
// manager comes through ADCheckDocumento as an error and so gives 11.
int TDMIBArc::ADStatoDocumentoMenu(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                   QString &TestoStato)
{
    int trovati = 0;
    switch (ADCheckDocumento(TipoDocumento, IdDoc, IdSubDoc, trovati)) {
    case xbsNonArchiviato: TestoStato = QStringLiteral("Da archiviare"); return 6;
    case xbsArchiviato: TestoStato = QStringLiteral("Archiviato"); return 7;
    case xbsFirmato: TestoStato = QStringLiteral("Firmato"); return 8;
    case xbsPreparato: TestoStato = QStringLiteral("Preparato"); return 9;
    case xbsConservato: TestoStato = QStringLiteral("Conservato"); return 10;
    default: TestoStato = QStringLiteral("Errore"); return 11;
    }
}

bool TDMIBArc::BARC_TestModulo() { return ModuloAttivo(QStringLiteral("BARC")) && BARCConfig.FlAbilita; }

// Composes "2", the two-digit type and nine more digits, then adds the check digit. Type "01" and
// document "42" give 201000000042 without a company number; with company 5 they give 201500000042,
// and the finished code is 2015000000422.
QString TDMIBArc::ADGetBarcode(const QString &TipoDoc, const QString &IdDoc)
{
    if (TipoDoc.size() != 2)
        throw EXError(QStringLiteral("TipoDocumento deve essere di 2 caratteri numerici! Impossibile costruire il codice barcode!"));
    qint64 tipo = 0;
    qint64 id = 0;
    if (!InteroNonNegativo(TipoDoc, tipo) || !InteroNonNegativo(IdDoc, id))
        throw EXError(QStringLiteral("Valori non validi per TipoDoc o IdDoc! Impossibile costruire il codice barcode!"));
    const int ditta = ConfigDitta ? ConfigDitta->BARC01().IdBarcodeDitta() : -1;
    QString codice = QStringLiteral("2") + QStringLiteral("%1").arg(tipo, 2, 10, QLatin1Char('0'));
    // The widths are minimums: a longer number is not cut but makes the code longer. Company 12
    // would give 13 digits and is stopped by the length test below.
    if (ditta < 0)
        codice += QStringLiteral("%1").arg(id, 9, 10, QLatin1Char('0'));
    else
        codice += QString::number(ditta) + QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0'));
    // A company id or a document id too long for the code must not lose digits silently: any code
    // that is not 12 digits before its check digit is refused. The barcode module gives the digit
    // when it exists (a class registered in its place included); this one only without it.
    if (codice.size() != 12)
        throw EXError(QStringLiteral("Errore in calcolo checkdigit! Impossibile costruire il codice barcode!"));
    IDMIBPos *pos = ServiziContabilita() ? ServiziContabilita()->Pos() : nullptr;
    if (pos ? !pos->CalcoloCheckDigit(1, codice) : !AggiungiCheckDigitEAN13(codice))
        throw EXError(QStringLiteral("Errore in calcolo checkdigit! Impossibile costruire il codice barcode!"));
    return codice;
}

// Works as a pair with BARCImpostaEtichettaBC2D: FlTipoBarcode 0 shows this label and 1 the other,
// so a report may pass both and at most one is left visible.
void TDMIBArc::BARCImpostaEtichettaBC(TComponenteReport *ppBarcode, int TipoDoc, int KTestaDoc, bool FlBarcodeDoc)
{
    if (!ppBarcode)
        return;
    ppBarcode->Visible = FlBarcodeDoc && ModuloAttivo(QStringLiteral("BARC")) && BARCConfig.FlTipoBarcode == 0;
    if (!ppBarcode->Visible)
        return;
    // Padded because ADGetBarcode insists on two characters: type 1 becomes "01", while a type
    // above 99 raises its error.
    ppBarcode->Testo = ADGetBarcode(QStringLiteral("%1").arg(TipoDoc, 2, 10, QLatin1Char('0')), QString::number(KTestaDoc));
    ppBarcode->TipoBarcode = TTipoBarcode::EAN13;
    // A class that replaces ADGetBarcode may answer with an empty code; the label is then hidden.
    ppBarcode->Visible = !ppBarcode->Testo.isEmpty();
}

void TDMIBArc::BARCImpostaEtichettaBC2D(TComponenteReport *ppBarcode, int TipoDoc, int KTestaDoc, bool FlBarcodeDoc)
{
    if (!ppBarcode)
        return;
    ppBarcode->Visible = FlBarcodeDoc && ModuloAttivo(QStringLiteral("BARC")) && BARCConfig.FlTipoBarcode == 1;
    if (!ppBarcode->Visible)
        return;
    // The content is the same 13-digit code as in the linear label; just the drawing differs.
    ppBarcode->Testo = ADGetBarcode(QStringLiteral("%1").arg(TipoDoc, 2, 10, QLatin1Char('0')), QString::number(KTestaDoc));
    ppBarcode->TipoBarcode = TTipoBarcode::QR;
    ppBarcode->Visible = !ppBarcode->Testo.isEmpty();
}

void TDMIBArc::ADGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                  const QString &IdSubDoc)
{
    if (TXAllegatiManager *m = ArchiviazioneDocumentaleProgramma().AllManager())
        m->GestioneAllegati(F, TipoDocumento, IdDoc, IdSubDoc);
}

bool TDMIBArc::CheckArchiviazioneAndAllegati() { return BARC_TestModulo() || ModuloAttivo(QStringLiteral("BAFS")); }

void TDMIBArc::GetParametriFileStore(TFStoreParameters &AParams)
{
    // Reset first, so a caller's earlier values do not survive when there is no company
    // configuration.
    AParams = TFStoreParameters();
    if (!ConfigDitta)
        return;
    const auto &c = ConfigDitta->BAFS01();
    AParams.NomeServer = c.NomeServer();
    AParams.Port = c.Port();
    AParams.FlCompressione = c.FlCompressione();
    AParams.FlScanInPdf = c.FlScanInPdf();
}

void TDMIBArc::GetParametriAOK(TAOKParameters &AParams)
{
    AParams.SqlServer = ConfigDitta ? ConfigDitta->BARC01().ServerSQL() : QString();
}

void RegistraModuloArchiviazione()
{
    // The meta-object gives access to the invokable constructor that takes just the owner, which
    // lets the class be created from its registered name.
    RegistraClasseDataModule(QStringLiteral("TDMIBArc"), TDMIBArc::staticMetaObject, false, false);
    RegistraArchiviEsterni();
}
