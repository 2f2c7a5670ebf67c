/*
 * Reads a web shop's e-mail settings from the company configuration and sends one message with
 * them. EBAS_PreparaInvioEMail passes the shop's name to LeggiConfigEmailEC, gives the resulting
 * settings to CreaMittente, then fills the sender it gets back with recipients, text and
 * attachments before sending. Failures on the way travel as exceptions and end in that method as a
 * message in the caller's structure. The module also owns the shops' lookup datasets, and its
 * constructor registers the instance that DMIEBAS() returns.
 */
#include "accounting/web/dmie_bas.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_eb2b01.h"
#include "context/config/config_eb2c01.h"
#include "data/utente_corrente.h"
#include "platform/mittenti_email.h"

#include <QPointer>
#include <memory>

namespace
{
// Becomes null by itself if the module is destroyed, so DMIEBAS() cannot return a dangling
// pointer.
QPointer<TDMIEBAS> FDMIEBAS;


// A template because it needs only getters of the same names in both shops' configurations.
// UserDescrSMTP is left out here: LeggiConfigEmailEC takes it from the user.
template <typename C> void CopiaImpostazioni(const C &c, TLocalEmailConfig &e)
{
    e.TipoServizioEmail = static_cast<short>(c.FlTipoInvioEMail());
    e.HostSMTP = c.SMTPHost();
    e.PortaSMTP = c.SMTPPort();
    e.UserIdSMTP = c.SMTPUserId();
    e.PasswordSMTP = c.SMTPPassword();
    e.FromAddressSMTP = c.IndirizzoEmail();
}

// The subject on one line.
QString OggettoSuUnaRiga(QString oggetto)
{
    // A line break inside a subject could end the mail header early. Each character is replaced
    // singly, so "A\r\nB" keeps two spaces between the words.
    for (QChar &c : oggetto)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return oggetto.trimmed();
}

// Raises for a kind it does not know, including the -1 of a shop without settings, so such a
// request stops before anything is sent.
std::unique_ptr<TXCustomMessageEmailSender> CreaMittente(const TLocalEmailConfig &e)
{
    switch (e.TipoServizioEmail) {
    case 0:
        return std::make_unique<TXMessageEmailMapiSender>();
    case 1:
    case 2: {
        // Held as the SMTP class because the OLE sender derives from it, which lets kinds 1 and 2
        // share the configuration below.
        std::unique_ptr<TXMessageEmailSmtpSender> s;
        if (e.TipoServizioEmail == 1)
            s = std::make_unique<TXMessageEmailSmtpSender>();
        else
            s = std::make_unique<TXMessageEmailOleSender>();
        TXMessageSmtpConfigCaller &c = s->Configurazione();
        c.SetHost(e.HostSMTP);
        c.SetPort(e.PortaSMTP);
        c.SetUserId(e.UserIdSMTP);
        c.SetPassword(e.PasswordSMTP);
        c.SetNomeMittente(e.UserDescrSMTP);
        // The security of the connection may follow the address after its first colon.
        const qsizetype due = e.FromAddressSMTP.indexOf(QLatin1Char(':'));
        if (due < 0) {
            c.SetEMailMittente(e.FromAddressSMTP);
            c.SetTipoSicurezza(tsNessuna);
        } else {
            // Whatever follows the first colon must be TLS or SSL in either case. Other text, even
            // none, raises rather than falling back to an unencrypted connection.
            const QString sicurezza = e.FromAddressSMTP.mid(due + 1).trimmed();
            if (sicurezza.compare(QLatin1String("TLS"), Qt::CaseInsensitive) == 0)
                c.SetTipoSicurezza(tsTLS);
            else if (sicurezza.compare(QLatin1String("SSL"), Qt::CaseInsensitive) == 0)
                c.SetTipoSicurezza(tsSSL);
            else
                throw EXError(QStringLiteral("Indirizzo mittente non valido [%1]!").arg(e.FromAddressSMTP));
            c.SetEMailMittente(e.FromAddressSMTP.left(due).trimmed());
        }
        return s;
    }
    default:
        throw EXError(QStringLiteral("Tipo servizio email [%1] non gestito!").arg(e.TipoServizioEmail));
    }
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetEBAS()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkUtentiWeb", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "UtentiWeb"},
        {.Nome = "lkCategorieWeb", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "CategorieWeb"},
        {.Nome = "lkLingueWeb", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "LingueWeb"},
        {.Nome = "lkTariffeSpedWeb", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "TariffeSpedWeb"},
        {.Nome = "lkUtentiWebPref", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "UtentiWebPref"},
        {.Nome = "lkB2CPagamenti", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "B2CPagamenti"},
        {.Nome = "lkB2CUtenti", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "B2CUtenti"},
    };
    return elenco;
}

TLocalEmailConfig LeggiConfigEmailEC(const QString &ModuloEC)
{
    TLocalEmailConfig e;
    // With no company configuration, or another shop's name, the kind stays -1 and CreaMittente
    // refuses it.
    if (ConfigDitta && ModuloEC.compare(QLatin1String("EB2B"), Qt::CaseInsensitive) == 0)
        CopiaImpostazioni(ConfigDitta->EB2B01(), e);
    else if (ConfigDitta && ModuloEC.compare(QLatin1String("EB2C"), Qt::CaseInsensitive) == 0)
        CopiaImpostazioni(ConfigDitta->EB2C01(), e);
    e.UserDescrSMTP = UtenteCorrente().Nome;
    const QString indirizzo = LeggiDefaultUtente(QStringLiteral("IndirizzoEmail"));
    // Replaces the shop's whole text, security suffix included, so the connection's security then
    // follows what the user's own address carries.
    if (!indirizzo.isEmpty())
        e.FromAddressSMTP = indirizzo;
    return e;
}

TDMIEBAS::TDMIEBAS(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIEBAS"));
    // The lambda reads Database() when it is called; capturing the value here would fix it while
    // FDatabase is still null.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetEBAS(), [this] { return Database(); });
    FDMIEBAS = this;
}

TDMIEBAS::~TDMIEBAS()
{
    // A later instance may have taken the registration, and destroying this one must not clear it.
    if (FDMIEBAS == this)
        FDMIEBAS = nullptr;
    // The datasets hold a callback into this object, so they go while it is still whole.
    FDataSet.reset();
}

TXDatabase *TDMIEBAS::Database() const { return DatabaseModulo(FDatabase); }

void TDMIEBAS::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDMIEBAS *DMIEBAS() { return FDMIEBAS; }

// Returns true only after Send has succeeded; otherwise returns false with the reason in
// MessaggioErr, which a success leaves as it was.
bool TDMIEBAS::EBAS_PreparaInvioEMail(TEBASDatiInvio &DatiInvio)
{
    // Every failure is the caller's to log or show: nothing leaves as a box or an exception, and
    // the sender goes with this scope however it ends.
    try {
        const TLocalEmailConfig e = LeggiConfigEmailEC(DatiInvio.ModuloEC);
        std::unique_ptr<TXCustomMessageEmailSender> mittente = CreaMittente(e);
        mittente->A().AddStrings(DatiInvio.IndirizzoA, QLatin1Char(';'));
        if (!DatiInvio.IndirizzoCC.isEmpty())
            mittente->CC().AddStrings(DatiInvio.IndirizzoCC, QLatin1Char(';'));
        mittente->SetConfermaLettura(false);
        mittente->SetOggetto(OggettoSuUnaRiga(DatiInvio.Oggetto));
        mittente->SetMessaggio(DatiInvio.Messaggio);
        if (!DatiInvio.Allegato.isEmpty())
            mittente->Allegati().AddStrings(DatiInvio.Allegato, QLatin1Char(';'));
        // Send reports failure by its result; raising here brings it to the same handler as the
        // configuration errors.
        if (!mittente->Send())
            throw EXError(QStringLiteral("Errore in invio email: %1").arg(mittente->LastError()));
        return true;
    } catch (const std::exception &ex) {
        DatiInvio.MessaggioErr = TestoEccezione(ex);
    } catch (...) {
        DatiInvio.MessaggioErr = QStringLiteral("Errore in invio email: errore sconosciuto");
    }
    return false;
}
