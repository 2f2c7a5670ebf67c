/*
 * Checks where TXCfgRegistry takes the login settings from: an existing configuration file first,
 * then the terminal server keys, then a configuration chosen by the user, and last the single
 * "Login" key. The fixture points the native QSettings at a temporary directory, and each test
 * writes keys or a file before it builds the object, which reads them. The registry object behind
 * XRegistry(), the closing flag and AutoLoginInfo() belong to the whole process, so they have to
 * be reset between scenarios. A fake chooser stands in for the dialog and records what it was
 * offered.
 */
#include "shell/configurazione.h"

#include "base/cripta.h"
#include "base/errori.h"
#include "platform/cartelle_speciali.h"
#include "platform/registro.h"
#include "shell/chiusura.h"
#include "shell/riavvio.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QStringList gNomiChiesti;
int gIndiceProposto = -2;
int gRispostaScelta = -1;  // -1: "Termina"

// The index works both ways: on entry it is the proposed position, on exit the chosen one. It must
// therefore be recorded before it is overwritten. A negative answer returns false and leaves the
// index as it came.
bool SceltaFinta(const QStringList &nomi, int &indice)
{
    gNomiChiesti = nomi;
    gIndiceProposto = indice;
    if (gRispostaScelta < 0)
        return false;
    indice = gRispostaScelta;
    return true;
}

const QString kRadice = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");

class Configurazione : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UiScriptata ui;

    void SetUp() override
    {
        // QSettings::setPath touches only objects created afterwards, so the redirection has to
        // come before the first key is opened.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/utente"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path() + QStringLiteral("/macchina"));
        AzzeraXRegistry();
        AzzeraChiusuraApplicazione();
        AutoLoginInfo().Azzera();
        // Without this hook the multiple configuration tests would not reach the scripted answer.
        ProcSelezionaConfigurazione = SceltaFinta;
        // An empty list is how the tests recognise that the chooser was not called, and -2 can be
        // no position in a list.
        gNomiChiesti.clear();
        gIndiceProposto = -2;
        gRispostaScelta = -1;
    }
    void TearDown() override
    {
        AzzeraXRegistry();
        AzzeraChiusuraApplicazione();
    }

    // The key is relative to kRadice. ASSERT_TRUE needs a function returning void and leaves only
    // this helper, so the calling test goes on after a failure here.
    static void Scrivi(TRadiceRegistro radice, const QString &chiave, const QList<QPair<QString, QString>> &valori)
    {
        TRegistro r(radice);
        ASSERT_TRUE(r.ApriChiave(kRadice + chiave, true));
        for (const auto &v : valori)
            r.ScriviStringa(v.first, v.second);
    }
    // EXPECT_TRUE is used because a fatal assertion can't stand in a function that returns a
    // value. WriteOnly truncates, so a later call replaces the earlier text, and the QFile
    // destructor closes the file before the caller reads it.
    QString FileConfig(const QByteArray &testo)
    {
        const QString nome = dir.filePath(QStringLiteral("KP7Lirra.config"));
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
        return nome;
    }
    // Two configurations that differ on purpose: only "Filiale" has a database type and a folder
    // under "Preferenze", while "Sede" has a server alone and is the last one used.
    void MultiConfigurazione()
    {
        Scrivi(TRadiceRegistro::Utente, QStringLiteral("Configurazioni"),
               {{QStringLiteral("UtilizzaMultiConfig"), QStringLiteral("1")},
                {QStringLiteral("UltimoConfig"), QStringLiteral("Sede")}});
        Scrivi(TRadiceRegistro::Utente, QStringLiteral("Configurazioni\\Filiale\\Login"),
               {{QStringLiteral("Server"), QStringLiteral("srv-filiale")}, {QStringLiteral("TipoDB"), QStringLiteral("5")}});
        Scrivi(TRadiceRegistro::Utente, QStringLiteral("Configurazioni\\Filiale\\Preferenze"),
               {{QStringLiteral("PathLocale"), QStringLiteral("/loc/filiale")}});
        Scrivi(TRadiceRegistro::Utente, QStringLiteral("Configurazioni\\Sede\\Login"),
               {{QStringLiteral("Server"), QStringLiteral("srv-sede")}});
    }
};
}  // namespace

TEST_F(Configurazione, FileConTipoDBEDatabaseSQLiteRelativo)
{
    MultiConfigurazione();  // never read while the file exists
    // The relative database is resolved against the directory of the configuration file and
    // cleaned, so dati/../dati/login.db becomes dati/login.db below it. The password is written
    // encrypted and must come back in clear.
    const QString nome = FileConfig("[Connessione]\r\nServer=srv\r\nDatabase=dati/../dati/login.db\r\nTipoDB=5\r\n"
                                    "UserName=sa\r\nPassword=" +
                                    CriptaTesto(QStringLiteral("pà$$")).toLatin1() +
                                    "\r\n[Cartelle]\r\nPathLocale=/loc\r\nDizionario=/diz\r\nPathModelli=/mod\r\n"
                                    "PathCustom=/cus\r\n");
    const TXCfgRegistry c(nome);
    EXPECT_EQ(c.Server(), QStringLiteral("srv"));
    EXPECT_EQ(c.TipoDatabase(), tdbSQLite);
    EXPECT_EQ(c.Database(), QDir(dir.path()).absoluteFilePath(QStringLiteral("dati/login.db")));
    EXPECT_EQ(c.UserName(), QStringLiteral("sa"));
    EXPECT_EQ(c.Password(), QStringLiteral("pà$$"));
    EXPECT_EQ(c.PathLocale(), QStringLiteral("/loc"));
    EXPECT_EQ(c.PathDizionario(), QStringLiteral("/diz"));
    EXPECT_EQ(c.PathModelli(), QStringLiteral("/mod"));
    EXPECT_EQ(c.PathCustom(), QStringLiteral("/cus"));
    EXPECT_FALSE(c.MultiConfig());
    EXPECT_TRUE(gNomiChiesti.isEmpty());
    // A null registry object proves that the file alone was enough and that the keys written above
    // were not consulted.
    EXPECT_EQ(XRegistry(), nullptr);
}

TEST_F(Configurazione, TipoDBDelFile)
{
    struct Caso {
        QByteArray riga;
        TTipoDataBase atteso;
    };
    // A missing type means SQL Server, but a type that is present and not recognised, whether
    // text, too high or negative, gives tdbSconosciuto and does not fall back to that default.
    const Caso casi[] = {
        {"", tdbSQLServer},  {"TipoDB=2\r\n", tdbSQLServer}, {"TipoDB=5\r\n", tdbSQLite},
        {"TipoDB=x\r\n", tdbSconosciuto}, {"TipoDB=17\r\n", tdbSconosciuto}, {"TipoDB=-1\r\n", tdbSconosciuto},
    };
    for (const Caso &k : casi) {
        const TXCfgRegistry c(FileConfig("[Connessione]\r\nDatabase=login\r\nPassword=chiaro\r\n" + k.riga));
        EXPECT_EQ(c.TipoDatabase(), k.atteso) << k.riga.constData();
        // A password that was never encrypted is handed back unchanged.
        EXPECT_EQ(c.Password(), QStringLiteral("chiaro"));
        // Only an SQLite database is a file beside the configuration.
        EXPECT_EQ(c.Database() == QStringLiteral("login"), k.atteso != tdbSQLite);
    }
}

TEST_F(Configurazione, RegistroSingoloCartelleDallaStessaChiave)
{
    Scrivi(TRadiceRegistro::Macchina, QStringLiteral("Login"),
           {{QStringLiteral("Server"), QStringLiteral("srv")},
            {QStringLiteral("Password"), CriptaTesto(QStringLiteral("x"))},
            {QStringLiteral("PathCustom"), QStringLiteral("/cus")}});
    // "UtilizzaMultiConfig" without any configuration below it is the single mode.
    Scrivi(TRadiceRegistro::Utente, QStringLiteral("Configurazioni"), {{QStringLiteral("UtilizzaMultiConfig"), QStringLiteral("1")}});
    // This file is never created, and its absence is what sends the reading to the registry.
    const TXCfgRegistry c(dir.filePath(QStringLiteral("manca.config")));
    EXPECT_EQ(c.Server(), QStringLiteral("srv"));
    EXPECT_EQ(c.TipoDatabase(), tdbSQLServer);
    // Unlike the file, which yields the password in clear, the registry yields the encrypted text,
    // so the caller has to decrypt it.
    EXPECT_EQ(DecriptaTesto(c.Password()), QStringLiteral("x"));  // as stored
    EXPECT_EQ(c.PathCustom(), QStringLiteral("/cus"));
    EXPECT_FALSE(c.MultiConfig());
    EXPECT_TRUE(gNomiChiesti.isEmpty());
    ASSERT_NE(XRegistry(), nullptr);
    // In single mode the preferences path and the logon path are the same key, which is why
    // PathCustom is found under "Login".
    EXPECT_EQ(XRegistry()->PathPreferenze(), XRegistry()->PathLogon());
}

TEST_F(Configurazione, MultiConfigurazioneSceltaUnaVoltaPerProcesso)
{
    MultiConfigurazione();
    gRispostaScelta = 0;
    const TXCfgRegistry c(dir.filePath(QStringLiteral("manca.config")));
    // The names are the subkeys of "Configurazioni". "UltimoConfig" is "Sede", at position 1, so
    // that is the proposal, while the scripted answer 0 picks "Filiale".
    EXPECT_EQ(gNomiChiesti, (QStringList{QStringLiteral("Filiale"), QStringLiteral("Sede")}));
    EXPECT_EQ(gIndiceProposto, 1);  // "UltimoConfig"
    EXPECT_TRUE(c.MultiConfig());
    EXPECT_EQ(c.CurrentConfigName(), QStringLiteral("Filiale"));
    EXPECT_EQ(c.Server(), QStringLiteral("srv-filiale"));
    EXPECT_EQ(c.TipoDatabase(), tdbSQLite);
    EXPECT_EQ(c.PathLocale(), QStringLiteral("/loc/filiale"));
    TRegistro r;
    ASSERT_TRUE(r.ApriChiave(kRadice + QStringLiteral("Configurazioni"), false));
    // The choice is written back over "Sede", so the next process proposes it.
    EXPECT_EQ(r.LeggiStringa(QStringLiteral("UltimoConfig")), QStringLiteral("Filiale"));

    // Emptied so that a second call of the chooser would show. The second object must reuse the
    // configuration already selected.
    gNomiChiesti.clear();
    const TXCfgRegistry d(dir.filePath(QStringLiteral("manca.config")));
    EXPECT_TRUE(gNomiChiesti.isEmpty());
    EXPECT_EQ(d.Server(), QStringLiteral("srv-filiale"));

    // Another process (the reset) asks again.
    AzzeraXRegistry();
    const TXCfgRegistry e(dir.filePath(QStringLiteral("manca.config")));
    // "Filiale", saved by the first choice, is at position 0.
    EXPECT_EQ(gIndiceProposto, 0);
}

TEST_F(Configurazione, SceltaAnnullataTerminaSenzaValori)
{
    MultiConfigurazione();
    // SetUp left the answer at -1, so the chooser returns false and the application is marked as
    // closing.
    const TXCfgRegistry c(dir.filePath(QStringLiteral("manca.config")));
    EXPECT_TRUE(ApplicazioneInChiusura());
    EXPECT_EQ(c.Server(), QString());
    // After a refusal the registry object exists but has no key open, so a direct read throws,
    // while the configuration object just returns empty values.
    ASSERT_NE(XRegistry(), nullptr);
    try {
        XRegistry()->ReadLogon(QStringLiteral("Server"), QString());
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TXRegistry.Read: XRegistry.FRegistry non è assegnato."));
    }
    // Giving up is the user's own decision and shows no message.
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST_F(Configurazione, RiavvioPrendeLaConfigurazioneSenzaChiedere)
{
    MultiConfigurazione();
    // With AutoLogin set, the stored name replaces the question. The scripted answer is still -1,
    // so asking would have closed the application.
    AutoLoginInfo().AutoLogin = true;
    AutoLoginInfo().CurrentConfigName = QStringLiteral("Sede");
    const TXCfgRegistry c(dir.filePath(QStringLiteral("manca.config")));
    EXPECT_TRUE(gNomiChiesti.isEmpty());
    EXPECT_EQ(c.Server(), QStringLiteral("srv-sede"));
    // A name the user does not have is asked for.
    AzzeraXRegistry();
    // The name is not among the listed configurations, so it is not followed as a path: the
    // chooser is called with both names and answer 1 gives "Sede".
    AutoLoginInfo().CurrentConfigName = QStringLiteral("..\\..\\Altro");
    gRispostaScelta = 1;
    const TXCfgRegistry d(dir.filePath(QStringLiteral("manca.config")));
    EXPECT_EQ(gNomiChiesti.size(), 2);
    EXPECT_EQ(d.Server(), QStringLiteral("srv-sede"));
}

TEST_F(Configurazione, TerminalServer)
{
    QTemporaryDir documenti;
    const QString utente = CartelleSpeciali().NomeUtente();
    // The user's value is split at the semicolons and trimmed: the first part names the client
    // key, the second becomes the documents folder, and the rest is ignored.
    Scrivi(TRadiceRegistro::Macchina, QStringLiteral("TSConfig\\Utenti"),
           {{utente, QStringLiteral("  CLI1 ; ") + documenti.path() + QStringLiteral(" ; altro testo")}});
    Scrivi(TRadiceRegistro::Macchina, QStringLiteral("TSConfig\\Clienti\\CLI1"),
           {{QStringLiteral("Server"), QStringLiteral("srv-ts")}, {QStringLiteral("Dizionario"), QStringLiteral("/diz-ts")}});
    MultiConfigurazione();  // the terminal server comes first
    const TXCfgRegistry c(dir.filePath(QStringLiteral("manca.config")));
    EXPECT_EQ(c.Server(), QStringLiteral("srv-ts"));
    EXPECT_EQ(c.PathDizionario(), QStringLiteral("/diz-ts"));
    EXPECT_TRUE(gNomiChiesti.isEmpty());
    EXPECT_EQ(CartelleSpeciali().Docs(), documenti.path() + QLatin1Char('/'));
    // The documents folder is held for the whole process and the fixture does not reset it, so it
    // is cleared here for the tests that follow.
    CartelleSpeciali().SetCartellaDocumentiUtente(QString());
}

TEST_F(Configurazione, TerminalServerClienteOUtenteMancante)
{
    const QString utente = CartelleSpeciali().NomeUtente();
    struct Caso {
        QString valore;
        QString messaggio;
    };
    // "CLI9" has no key and ".." is refused as a client name, so both report the client. In the
    // third value the part before the semicolon is blank, so no client is assigned and the message
    // names the user instead.
    const Caso casi[] = {
        {QStringLiteral("CLI9"), QStringLiteral("Cliente \"CLI9\" non trovato per la configurazione KP7 Nimbera.")},
        {QStringLiteral("..;x"), QStringLiteral("Cliente \"..\" non trovato per la configurazione KP7 Nimbera.")},
        {QStringLiteral(" ; /doc"), QStringLiteral("Utente \"%1\" non trovato per la configurazione KP7 Nimbera.").arg(utente)},
    };
    for (const Caso &k : casi) {
        // SetUp runs once per test, not once per case. Without these resets a case would start
        // with the registry object, closing flag and messages of the one before.
        AzzeraXRegistry();
        AzzeraChiusuraApplicazione();
        ui.Messaggi.clear();
        Scrivi(TRadiceRegistro::Macchina, QStringLiteral("TSConfig\\Utenti"), {{utente, k.valore}});
        const TXCfgRegistry c(dir.filePath(QStringLiteral("manca.config")));
        EXPECT_TRUE(ApplicazioneInChiusura());
        // Fatal, because the next lines index the first message.
        ASSERT_EQ(ui.Messaggi.size(), 1);
        EXPECT_EQ(ui.Messaggi[0].testo, k.messaggio);
        EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    }
    CartelleSpeciali().SetCartellaDocumentiUtente(QString());
}
