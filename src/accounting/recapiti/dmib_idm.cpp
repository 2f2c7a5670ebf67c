/*
 * Answers where and whether a document is to be sent, and keeps the register of sent documents in
 * step with deletions. The address rules look first in the delivery rows of the account, by
 * destination and document type, and may fall back to the account's own record. The print check
 * combines those delivery rows with the company configuration and the register. All of them share
 * the datasets described in one static table and opened through the module's connection, so a
 * connection must be available before the rules are called.
 */
#include "accounting/recapiti/dmib_idm.h"

#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "base/ui_services.h"
#include "context/moduli.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "reports/archiving/stampa_arch_doc.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QPointer>
#include <QRegularExpression>

using namespace Contabilita;

namespace
{
// A QPointer becomes null by itself when the module is destroyed, so the accessor cannot return a
// dangling address.
QPointer<TDMIBIdm> FDMIBIdm;


// The columns must stay in the same order as the values listed in CampoRecapitoEMail, since they
// are paired by position.
const QString ChiaveRecapito = QStringLiteral("IdContoTp;IdConto;IdDestinazione;FlTipoDocumento");

// The lookups the address form and the callers may ask for by name.
bool LookupPubblico(const QString &nome)
{
    // The account lookup lkPianoConti is left out on purpose here: asking for it by name through
    // Lookup gives null, and GetIndirizzoEMail reaches it through FDataSet directly.
    for (const char *n : {"lkIDMCliFor", "lkIDMTestiInvio", "lkCfgParametri", "lkIDMCfgUtenti"})
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetIdm()
{
    // Names and query parameters here are matched by text in the methods below, so both sides must
    // change together. In qTestCliFor, type -1 stands for any document type, and a row for
    // destination 0 counts for another destination only if it is flagged as default.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkIDMCliFor", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "IDMCliFor"},
        {.Nome = "lkCfgParametri", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "IDMCfgParametri"},
        {.Nome = "lkIDMCfgUtenti", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "IDMCfgUtenti"},
        {.Nome = "lkIDMTestiInvio", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "IDMTestiInvio"},
        // The account's e-mail addresses when no delivery row gives one.
        {.Nome = "lkPianoConti", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "PianoConti"},
        {.Nome = "qTestCliFor",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT COUNT(*) FROM IDMCliFor WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto AND ( "
                "FlTipoDocumento = :TipoDocumento OR FlTipoDocumento = -1 ) AND FlUtilizzo = 0 AND ( IdDestinazione "
                "= :IdDestinazione OR ( ( IdDestinazione = 0 ) AND ( FlRecapitoDefault = 1 ) ) )"},
        {.Nome = "QCheckRegInvio",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT COUNT(*) FROM IDMRegistroEmail WHERE FlTipoDocumento = :TipoDocumento AND KDocumentoT = "
                ":KDocumento"},
        // Written at each use from the checked key list.
        {.Nome = "XSQLCheckRifDoc", .Genere = TGenereDatasetModulo::SQL},
        {.Nome = "XSQLAggiornaKDocumento", .Genere = TGenereDatasetModulo::SQL},
    };
    return elenco;
}

QString ElencoChiaviDocumenti(const QString &lista)
{
    // At most 18 digits are accepted, so the conversion to a 64-bit integer cannot overflow.
    static const QRegularExpression numero(QStringLiteral("^\\s*(-?[0-9]{1,18})\\s*$"));
    QStringList chiavi;
    // An empty list or a trailing comma yields an empty part, which fails the match and raises. "
    // 12, 007" comes back as "12,7".
    for (const QString &parte : lista.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = numero.match(parte);
        if (!m.hasMatch())
            throw EXError(QStringLiteral("Elenco documenti non valido <") + lista + QLatin1Char('>'));
        // The text is rebuilt from the number, so only digits, minus signs and commas can reach
        // the SQL statements that embed the result.
        chiavi.append(QString::number(m.captured(1).toLongLong()));
    }
    return chiavi.join(QLatin1Char(','));
}

TDMIBIdm::TDMIBIdm(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBIdm"));
    // The datasets receive a way to ask for the connection instead of the connection itself,
    // because SetDatabase may be called after construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetIdm(), [this] { return Database(); });
    // Comes last because it publishes the instance, which by then has its datasets.
    XDataModuleCreate();
}

TDMIBIdm::~TDMIBIdm()
{
    // The module is withdrawn from the global accessor before its datasets are freed.
    XDataModuleDestroy();
    FDataSet.reset();
}

void TDMIBIdm::XDataModuleCreate()
{
    // Set before the module check, so the instance is reachable even when BIDM is not active and
    // no extension is loaded.
    FDMIBIdm = this;
    if (!ModuloAttivo(QStringLiteral("BIDM")))
        return;
    // The site's extension, from the program's own folder only: never the library search path,
    // where another file of that name could be found first. Its absence changes nothing.
    auto *lib = new QLibrary(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KP7BIdm.so")));
    if (lib->load())
        HModulo = lib;
    else
        delete lib;
}

void TDMIBIdm::XDataModuleDestroy()
{
    // Destroying a QLibrary object does not unload the library, hence the explicit unload.
    // Clearing the pointer lets this method run twice without harm.
    if (HModulo) {
        HModulo->unload();
        delete HModulo;
        HModulo = nullptr;
    }
    // Only the published instance clears the pointer, so destroying an older one does not hide its
    // replacement.
    if (FDMIBIdm == this)
        FDMIBIdm = nullptr;
}

bool TDMIBIdm::TestIndirizzo(const QString &vCampo) { return vCampo.contains(QLatin1Char('@')); }

TXDatabase *TDMIBIdm::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBIdm::SetDatabase(TXDatabase *db) { FDatabase = db; }

TXlkTable *TDMIBIdm::Lookup(const QString &nome)
{
    // The name is checked before the connection: an unlisted name gives null even without a
    // connection, while a listed one raises if there is none.
    if (!LookupPubblico(nome))
        return nullptr;
    if (!Database())
        throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile!"));
    return FDataSet->Lookup(nome);
}

TDMIBIdm *DMIBIdm() { return FDMIBIdm; }

// --------------------------------------------------------------------------- addresses

QString TDMIBIdm::CampoRecapitoEMail(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                     int TipoDocumento, const QString &campo, bool conTipo)
{
    TXlkTable *lk = lkIDMCliFor();
    // Gives no value when the row is missing or its FlTipoInvio is not 0. A row that qualifies but
    // has an empty field gives an empty text, which is still a value.
    const auto email = [&](int tipo) -> std::optional<QString> {
        if (!lk->Locate(ChiaveRecapito, QVariantList{IdCliForTP, IdCliFor, IdDestinazione, tipo}, {}))
            return std::nullopt;
        if (InteroCampo(lk, QStringLiteral("FlTipoInvio")) != 0)
            return std::nullopt;
        return TestoCampo(lk, campo).trimmed();
    };
    // Because an empty text counts as an answer, a type-specific row with a blank field stops the
    // search and the -1 row is not consulted.
    if (conTipo)
        if (const auto r = email(TipoDocumento))
            return *r;
    return email(-1).value_or(QString());
}

QString TDMIBIdm::GetIndirizzoEMail(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                    int TipoDocumento)
{
    QString indirizzo;
    // A negative type skips the delivery rows altogether and goes straight to the account's own
    // addresses.
    if (TipoDocumento >= 0)
        indirizzo = CampoRecapitoEMail(IdCliForTP, IdCliFor, IdDestinazione, TipoDocumento, QStringLiteral("Recapito"),
                                       true);
    if (!indirizzo.isEmpty())
        return indirizzo;
    // Reached also when a delivery row exists but its address is blank. The account record knows
    // no destination, so the same address serves them all; EMailPEC is used only when EMail is
    // blank.
    TXlkTable *conti = FDataSet->Lookup(QStringLiteral("lkPianoConti"));
    if (!conti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdCliForTP, IdCliFor}, {}))
        return QString();
    indirizzo = TestoCampo(conti, QStringLiteral("EMail")).trimmed();
    if (indirizzo.isEmpty())
        indirizzo = TestoCampo(conti, QStringLiteral("EMailPEC")).trimmed();
    return indirizzo;
}

QString TDMIBIdm::GetIndirizzoEMailCC(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                      int TipoDocumento)
{
    // Unlike the main address, the copy list has no fallback to the account record: without a
    // qualifying row it is empty.
    return CampoRecapitoEMail(IdCliForTP, IdCliFor, IdDestinazione, TipoDocumento, QStringLiteral("ElencoCC"), true);
}

bool TDMIBIdm::CliForRecapitoIDM(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                 int TipoDocumento)
{
    // The names bound here must match the placeholders of qTestCliFor. This test also accepts the
    // default row of destination 0, which CampoRecapitoEMail does not look for, so a true result
    // does not guarantee that an address is found there.
    TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("qTestCliFor")), "qTestCliFor");
    Parametro(q, "IdContoTp", IdCliForTP);
    Parametro(q, "IdConto", IdCliFor);
    Parametro(q, "TipoDocumento", TipoDocumento);
    Parametro(q, "IdDestinazione", IdDestinazione);
    return PrimoValore(q).toInt() > 0;
}

// --------------------------------------------------------------------------- printing and sending

bool TDMIBIdm::CheckDatiPerStampa(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                  int TipoCopia, int TipoDocumento, int KDocumento, int TipoStampa)
{
    const bool r = CliForRecapitoIDM(IdCliForTP, IdCliFor, IdDestinazione, TipoDocumento);
    TXlkTable *par = lkCfgParametri();
    // Without the configuration row the default copy type is taken to be 1, so this check does not
    // raise, unlike GetTipoInvioEMail.
    const int predefinita = par->Locate(QStringLiteral("KConfigurazione"), 1, {})
                                ? InteroCampo(par, QStringLiteral("StampaModDefault"))
                                : 1;
    const bool m = TipoCopia == predefinita;
    // The modes split the copies between paper and delivery. For the default copy of an account
    // with a delivery address, mode 0 answers false and mode 3 true; for any other copy type the
    // two answers are reversed. Mode 4 ignores the address, and unlisted modes let everything
    // through.
    switch (TipoStampa) {
    case 0:
        return !(m && r);
    // Like mode 3, but a document already in the register is left out. Entries of deleted
    // documents carry a negated key, so they do not count against a positive one.
    case 1: {
        if (!(m && r))
            return false;
        TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("QCheckRegInvio")), "QCheckRegInvio");
        Parametro(q, "TipoDocumento", TipoDocumento);
        Parametro(q, "KDocumento", KDocumento);
        return PrimoValore(q).toInt() == 0;
    }
    case 3:
        return m && r;
    case 4:
        return m;
    default:
        return true;
    }
}

int TDMIBIdm::GetTipoInvioEMail()
{
    TXlkTable *par = lkCfgParametri();
    if (!par->Locate(QStringLiteral("KConfigurazione"), 1, {}))
        throw EXError(QStringLiteral("Impossibile trovare la configurazione del servizio Email-Fax."));
    return InteroCampo(par, QStringLiteral("TipoServizio"));
}

bool TDMIBIdm::CheckInvioEMail()
{
    // A missing configuration raises from here, before anything is asked. Unknown service kinds
    // are refused.
    switch (GetTipoInvioEMail()) {
    case 0:
    case 2:
        return true;
    case 1:
        return ChiediConferma(QStringLiteral("Conferma invio ?"), false);
    default:
        return false;
    }
}

bool TDMIBIdm::InvioEMailMassivoConsentito() { return ModuloAttivo(QStringLiteral("BIDM")); }

void TDMIBIdm::SetPathDocumenti(TXInviaDocEMail *XInviaEmail)
{
    if (!XInviaEmail)
        return;
    // Cleared first so that folders left from an earlier use do not survive when neither
    // configuration row is found.
    XInviaEmail->SetPathPDF(QString());
    XInviaEmail->PathInvioFax.clear();
    TXlkTable *par = lkCfgParametri();
    if (par->Locate(QStringLiteral("KConfigurazione"), 1, {})) {
        XInviaEmail->SetPathPDF(TestoCampo(par, QStringLiteral("PathTmpPdf")));
        XInviaEmail->PathInvioFax = TestoCampo(par, QStringLiteral("PathInvioFax"));
    }
    // The user's row is applied after the company's because it overrides it, folder by folder: a
    // user with only a PDF folder keeps the company's fax folder.
    TXlkTable *utenti = lkIDMCfgUtenti();
    if (!utenti->Locate(QStringLiteral("IdUtente"), UtenteCorrente().Codice, {}))
        return;
    const QString pdf = TestoCampo(utenti, QStringLiteral("PathTmpPdf"));
    const QString fax = TestoCampo(utenti, QStringLiteral("PathInvioFax"));
    if (!pdf.trimmed().isEmpty())
        XInviaEmail->SetPathPDF(pdf);
    if (!fax.trimmed().isEmpty())
        XInviaEmail->PathInvioFax = fax;
}

// --------------------------------------------------------------------------- the register

QString TDMIBIdm::ChiaviRegistro(int KDocumento, const QString &ListaKDoc) const
{
    // A non-zero KDocumento wins and the list is ignored: 7 with "5, 8" gives "7", while 0 with
    // "5, 8" gives "5,8". With 0 and an empty list the result is "0".
    return KDocumento == 0 && !ListaKDoc.isEmpty() ? ElencoChiaviDocumenti(ListaKDoc) : QString::number(KDocumento);
}

void TDMIBIdm::CheckRifDocIDM(int TipoDocumento, int KDocumento, const QString &ListaKDoc)
{
    const QString chiavi = ChiaviRegistro(KDocumento, ListaKDoc);
    TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("XSQLCheckRifDoc")), "XSQLCheckRifDoc");
    // The statement is written out in full with no parameters, so parameter checking is switched
    // off before the text is set.
    q->ParamCheck = false;
    q->SetCommandText(QStringLiteral(" SELECT KRegistroEMail FROM IDMRegistroEmail WHERE FlTipoDocumento = ") +
                      QString::number(TipoDocumento) + QStringLiteral(" AND KDocumentoT IN ( ") + chiavi +
                      QStringLiteral(" )"));
    // The query returns keys rather than a count, so a valid first value means at least one
    // register row exists; the update runs only then.
    if (PrimoValore(q).isValid())
        SetKRegistroMailDocEliminato(TipoDocumento, KDocumento, ListaKDoc);
}

void TDMIBIdm::SetKRegistroMailDocEliminato(int TipoDocumento, int KDocumento, const QString &ListaKDoc)
{
    const QString chiavi = ChiaviRegistro(KDocumento, ListaKDoc);
    TXSQLDataSet *u = Prepara(FDataSet->SQL(QStringLiteral("XSQLAggiornaKDocumento")), "XSQLAggiornaKDocumento");
    u->ParamCheck = false;
    // The row is kept and its key negated, 57 becoming -57, so the history remains but no longer
    // matches the document. The type condition is needed because the key is looked up per document
    // type. Passing an already negated key would turn it positive again.
    u->SetCommandText(QStringLiteral(" UPDATE IDMRegistroEmail SET KDocumentoT = KDocumentoT * -1 WHERE FlTipoDocumento = ") +
                      QString::number(TipoDocumento) + QStringLiteral(" AND KDocumentoT IN ( ") + chiavi +
                      QStringLiteral(" )"));
    u->ExecSQL();
}
