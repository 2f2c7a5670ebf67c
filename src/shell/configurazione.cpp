/*
 * Settles where the connection settings come from and keeps the choice of registry keys for the
 * life of the process. A TXCfgRegistry fills itself on construction, from an INI-style file when
 * there is one and otherwise from the shared TXRegistry held in gXRegistry. The first registry
 * read builds that view, whose constructor tries terminal server, then the user's named
 * configurations, then the single machine key. Choosing can end the program, so callers test
 * ApplicazioneInChiusura() before they use the result.
 */
#include "shell/configurazione.h"

#include "base/cripta.h"
#include "base/errori.h"
#include "base/formato.h"
#include "base/ini_file.h"
#include "base/ui_services.h"
#include "platform/cartelle_speciali.h"
#include "platform/registro.h"
#include "shell/chiusura.h"
#include "shell/riavvio.h"
#include "ui/dati_ini.h"
#include "ui/forms/dlg_seleziona_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

bool (*ProcSelezionaConfigurazione)(const QStringList &nomi, int &indice) = SelezionaConfigurazione;

namespace {
// Assigned only once the constructor has returned, so XRegistry() still gives null while the mode
// is being chosen.
std::unique_ptr<TXRegistry> gXRegistry;

// The extension is kept: a program file "kp7.exe" gives "kp7.exe", and so a configuration file
// "kp7.exe.config".
QString NomeEseguibile() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// A name read from outside that becomes one level of a key: a separator or a dot level would
// reach another key.
bool NomeChiaveValido(const QString &nome)
{
    const QString t = nome.trimmed();
    return !t.isEmpty() && !nome.contains(QLatin1Char('\\')) && !nome.contains(QLatin1Char('/')) &&
           t != QLatin1String(".") && t != QLatin1String("..");
}
}  // namespace

QString RadiceRegistroKP7()
{
    QString r = DatiINI().REG_PATH_BASE;
    if (r.isEmpty())
        r = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");
    // Callers append key names directly to the result, so without the final separator "KP7" and
    // "Login" would run together.
    if (!r.endsWith(QLatin1Char('\\')))
        r += QLatin1Char('\\');
    return r;
}

QString FileConfigurazioneUtente()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zentrova/") +
           NomeEseguibile() + QStringLiteral(".config");
}

QString FileConfigurazione()
{
    const QString accanto = QCoreApplication::applicationDirPath() + QLatin1Char('/') + NomeEseguibile() +
                            QStringLiteral(".config");
    if (QFileInfo::exists(accanto))
        return accanto;
    return FileConfigurazioneUtente();
}

TTipoDataBase TipoDatabaseDaTesto(const QString &testo)
{
    const int n = StrToIntDef(testo, 0);
    // The range is checked before the cast, so a stored number outside the enumeration never
    // becomes a TTipoDataBase value.
    if (n < tdbSconosciuto || n > tdbSQLite)
        return tdbSconosciuto;
    return static_cast<TTipoDataBase>(n);
}

TXCfgRegistry::TXCfgRegistry() { Leggi(FileConfigurazione()); }

TXCfgRegistry::TXCfgRegistry(const QString &fileConfigurazione) { Leggi(fileConfigurazione); }

void TXCfgRegistry::Leggi(const QString &fileConfigurazione)
{
    // isFile() also turns down a folder of that name. The two sources are not mixed: a value
    // missing from the file is not looked for in the registry.
    if (!fileConfigurazione.isEmpty() && QFileInfo(fileConfigurazione).isFile())
        LeggiFile(fileConfigurazione);
    else
        LeggiRegistro();
}

void TXCfgRegistry::LeggiFile(const QString &file)
{
    const TIniFile ini(file);
    const QString c = QStringLiteral("Connessione");
    const QString k = QStringLiteral("Cartelle");
    FServer = ini.ReadString(c, QStringLiteral("Server"), QString());
    FDatabase = ini.ReadString(c, QStringLiteral("Database"), QString());
    FUserName = ini.ReadString(c, QStringLiteral("UserName"), QString());
    FPassword = DecriptaTesto(ini.ReadString(c, QStringLiteral("Password"), QString()));
    // A missing TipoDB means SQL Server, while one that is present but out of range gives
    // tdbSconosciuto. The registry read gets its own default by passing "2" as the text.
    FTipoDatabase = ini.ValueExists(c, QStringLiteral("TipoDB"))
                        ? TipoDatabaseDaTesto(ini.ReadString(c, QStringLiteral("TipoDB"), QString()))
                        : tdbSQLServer;
    // Needs FTipoDatabase and FDatabase already read. With the file in /opt/kp7,
    // "dati/../login.db" becomes /opt/kp7/login.db, whatever the current folder is. For the other
    // types Database is left as written.
    if (FTipoDatabase == tdbSQLite && !FDatabase.isEmpty() && QDir::isRelativePath(FDatabase))
        FDatabase = QDir::cleanPath(QFileInfo(file).absoluteDir().absoluteFilePath(FDatabase));
    FPathLocale = ini.ReadString(k, QStringLiteral("PathLocale"), QString());
    FPathDizionario = ini.ReadString(k, QStringLiteral("Dizionario"), QString());
    FPathModelli = ini.ReadString(k, QStringLiteral("PathModelli"), QString());
    FPathCustom = ini.ReadString(k, QStringLiteral("PathCustom"), QString());
}

void TXCfgRegistry::LeggiRegistro()
{
    if (!gXRegistry)
        gXRegistry = std::make_unique<TXRegistry>();
    // The constructor may have stopped before creating its TRegistro, and ReadLogon would then
    // raise. Leaving here keeps every field at its default.
    if (ApplicazioneInChiusura())
        return;
    const TXRegistry &r = *gXRegistry;
    FServer = r.ReadLogon(QStringLiteral("Server"), QString());
    FDatabase = r.ReadLogon(QStringLiteral("Database"), QString());
    FTipoDatabase = TipoDatabaseDaTesto(r.ReadLogon(QStringLiteral("TipoDB"), QStringLiteral("2")));
    FUserName = r.ReadLogon(QStringLiteral("UserName"), QString());
    FPassword = r.ReadLogon(QStringLiteral("Password"), QString());
    FPathLocale = r.ReadPreferenze(QStringLiteral("PathLocale"), QString());
    FPathDizionario = r.ReadPreferenze(QStringLiteral("Dizionario"), QString());
    FPathModelli = r.ReadPreferenze(QStringLiteral("PathModelli"), QString());
    FPathCustom = r.ReadPreferenze(QStringLiteral("PathCustom"), QString());
    // Set on this path only: a configuration read from a file reports no named configuration.
    FMultiConfig = r.MultiConfig();
    FCurrentConfigName = r.CurrentConfig();
}

TXRegistry *XRegistry() { return gXRegistry.get(); }

void AzzeraXRegistry() { gXRegistry.reset(); }

// Tries the modes in order of precedence. LeggiTerminalServer sets both paths itself, while the
// other two modes have them built here from the root. FRegistry is created last, so a null one
// marks a choice that ended the program.
TXRegistry::TXRegistry()
{
    FTerminalServer = LeggiTerminalServer();
    if (ApplicazioneInChiusura())
        return;
    TRadiceRegistro radice = TRadiceRegistro::Macchina;
    if (!FTerminalServer) {
        FMultiConfig = LeggiMultiConfig();
        // LeggiMultiConfig also returns true when nothing was chosen; going on would build a path
        // with an empty configuration name.
        if (ApplicazioneInChiusura())
            return;
        const QString base = RadiceRegistroKP7();
        if (FMultiConfig) {
            FPathLogon = base + QStringLiteral("Configurazioni\\") + FCurrentConfig + QStringLiteral("\\Login");
            FPathPreferenze = base + QStringLiteral("Configurazioni\\") + FCurrentConfig + QStringLiteral("\\Preferenze");
            // Named configurations are the one mode kept under the user's root; the other two read
            // the machine's.
            radice = TRadiceRegistro::Utente;
        } else {
            FCurrentConfig.clear();
            FPathLogon = base + QStringLiteral("Login");
            // Without named configurations, logon values and preferences share the "Login" key.
            FPathPreferenze = FPathLogon;
        }
    }
    FRegistry = std::make_unique<TRegistro>(radice);
}

// Defined here because the header only declares TRegistro, and destroying the unique_ptr needs the
// complete type.
TXRegistry::~TXRegistry() = default;

// Looks the user up under TSConfig\Utenti, where the value reads "client;documents folder", then
// makes the client's key serve for both logon and preferences. False means either that there is no
// such table or that the program is being ended.
bool TXRegistry::LeggiTerminalServer()
{
    const QString base = RadiceRegistroKP7();
    TRegistro r(TRadiceRegistro::Macchina);
    if (!r.ApriChiave(base + QStringLiteral("TSConfig\\Utenti"), false))
        return false;
    const QString utente = CartelleSpeciali().NomeUtente();
    const QString valore = utente.isEmpty() ? QString() : r.LeggiStringa(utente).trimmed();
    QString cliente = valore;
    const qsizetype pv = valore.indexOf(QLatin1Char(';'));
    // "ACME;/dati/rossi;x" gives client "ACME" and folder "/dati/rossi"; what follows a second ";"
    // is ignored. Without a ";" the whole value is the client.
    if (pv >= 0) {
        cliente = valore.left(pv).trimmed();
        const QString cartella = valore.mid(pv + 1).section(QLatin1Char(';'), 0, 0).trimmed();
        if (!cartella.isEmpty())
            CartelleSpeciali().SetCartellaDocumentiUtente(cartella);
    }
    if (!cliente.isEmpty()) {
        const QString chiave = base + QStringLiteral("TSConfig\\Clienti\\") + cliente;
        // The client name becomes a key level, so it is checked before the key is opened.
        if (NomeChiaveValido(cliente) && r.ApriChiave(chiave, false)) {
            FPathLogon = chiave;
            FPathPreferenze = chiave;
            return true;
        }
        MostraAvviso(QStringLiteral("Cliente \"%1\" non trovato per la configurazione KP7 Nimbera.").arg(cliente));
    } else {
        MostraAvviso(QStringLiteral("Utente \"%1\" non trovato per la configurazione KP7 Nimbera.").arg(utente));
    }
    TerminaApplicazione();
    return false;
}

// Returns true when named configurations are in use, even if the user then declined to choose; the
// caller tells the cases apart with ApplicazioneInChiusura(). A missing key, a switch other than 1
// or no usable subkey gives false, which leads to the single configuration.
bool TXRegistry::LeggiMultiConfig()
{
    FCurrentConfig.clear();
    const QString chiave = RadiceRegistroKP7() + QStringLiteral("Configurazioni");
    TRegistro r(TRadiceRegistro::Utente);
    if (!r.ApriChiave(chiave, false))
        return false;
    if (StrToIntDef(r.LeggiStringa(QStringLiteral("UtilizzaMultiConfig"), QStringLiteral("0")), 0) != 1)
        return false;
    QStringList nomi;
    for (const QString &n : r.NomiSottochiavi())
        if (NomeChiaveValido(n))
            nomi.append(n);
    if (nomi.isEmpty())
        return false;
    const QString ultimo = r.LeggiStringa(QStringLiteral("UltimoConfig"));

    // A restart carries the configuration it ran with; one that is not among the user's is asked.
    const TXAutoLoginInfo &al = AutoLoginInfo();
    qsizetype scelto = -1;
    if (al.AutoLogin && !al.CurrentConfigName.isEmpty())
        scelto = nomi.indexOf(al.CurrentConfigName);
    if (scelto < 0) {
        // A last-used name that no longer exists gives -1, raised to 0 so that the first one is
        // preselected.
        int indice = int(std::max<qsizetype>(0, nomi.indexOf(ultimo)));
        // The index comes back from a replaceable function, so it is checked against the list
        // before nomi.at() uses it.
        if (!ProcSelezionaConfigurazione || !ProcSelezionaConfigurazione(nomi, indice) || indice < 0 ||
            indice >= nomi.size()) {
            TerminaApplicazione();
            return true;
        }
        scelto = indice;
    }
    FCurrentConfig = nomi.at(scelto);
    // Remembered as the next preselection, also when a restart made the choice without asking.
    r.ScriviStringa(QStringLiteral("UltimoConfig"), FCurrentConfig);
    return true;
}

QString TXRegistry::Read(const QString &chiave, const QString &ident, const QString &predefinito) const
{
    if (!FRegistry)
        throw EXError(QStringLiteral("TXRegistry.Read: XRegistry.FRegistry non è assegnato."));
    // The key is opened and closed around each read, so logon and preference reads can alternate
    // on the one TRegistro. A key that does not open gives the default, just as a missing value
    // does.
    if (!FRegistry->ApriChiave(chiave, false))
        return predefinito;
    const QString v = FRegistry->LeggiStringa(ident, predefinito);
    FRegistry->ChiudiChiave();
    return v;
}

QString TXRegistry::ReadLogon(const QString &ident, const QString &predefinito) const
{
    return Read(FPathLogon, ident, predefinito);
}

QString TXRegistry::ReadPreferenze(const QString &ident, const QString &predefinito) const
{
    return Read(FPathPreferenze, ident, predefinito);
}
