#pragma once
// The embedded demo environment: created in the user's data folder on the first start.

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class TXDatabase;

// The demo's version: raised with every change to what the demo is made of (resources/schema,
// resources/demo, the demo's creation). A demo of another version is made again at start-up.
constexpr int VersioneDemo = 152;

struct TAmbienteDemo {
    QString Cartella;       // root, ending with "/"
    QString DBLogon;        // login database file
    QString DBAzienda;      // demo company database file
    QString Dizionario;     // dictionary folder, ending with "/"
    QString Custom;         // customisation folder, ending with "/": the one the configuration names
    QString DizionarioCustom; // its dictionary folder ("Dizionario/" under it), ending with "/"
    QString Modelli;        // report models folder, ending with "/"
    bool Creato = false;    // true when this call created (or made again) a database
};

// The demo under the given root (the user's data folder when empty). Missing folders and
// databases are created from the embedded resources (the databases copied from the build's making
// when it is of this version and of today, see ScriviDemoPreparata); a database that opens and answers with
// another demo version is made again; a file that is no database at all (empty, foreign bytes) is
// moved aside to "<name>.danneggiato-<yyyymmdd-hhmmss>" and made again, and the user told where
// it went. A database that does not answer (unreadable, locked by another program, damaged), or
// one of another version that cannot be replaced, raises an Italian message naming the file and
// the reason, before anything is written; the rest is left as it is.
TAmbienteDemo PreparaAmbienteDemo(const QString &radice = QString());

// Where the last PreparaAmbienteDemo spent its time, in milliseconds: the folders and the files
// copied from the program, the login database, the company's schema, its data, and what is written
// once the data are in (folders, attachments, mail, file store).
struct TTempiDemo {
    double Risorse = 0;
    double Login = 0;
    double SchemaAzienda = 0;
    double DatiAzienda = 0;
    double DocumentiAzienda = 0; // of DatiAzienda, the documents' step (their totals)
    double Completamento = 0;
};
const TTempiDemo &TempiUltimaPreparazioneDemo();

// The demo's databases as the build makes them with this code (tools/prepara_demo), in `cartella`
// with the version and the day they were made on. No password is in them: the users' rows are
// written at the first start, as for a demo made then.
void ScriviDemoPreparata(const QString &cartella);
// Whether `cartella` holds them of this version, made today: the only ones the first start copies.
bool DemoPreparataDiOggi(const QString &cartella);
// Where the first start looks for them: "demo_preparata" beside the program unless set here
// (empty: nowhere, the demo is made from the resources). Files of another version are not used.
void ImpostaCartellaDemoPreparata(const QString &cartella);

// The fiscal years the demo company is made on the given day with: from three years back (its documents
// go back that far) to ten years ahead, each with its journal-entry counter. The journal of the
// past years is printed to their end, the current year's to the end of the month before last.
QString EserciziDemo(const QDate &oggi);

// The embedded resource text ("schema/azienda.sql", "dictionary/Clienti.deft", ...).
QString RisorsaTesto(const QString &nome);

// The demo version written in a database file; 0 when it has none or cannot be read.
int VersioneDatabaseDemo(const QString &file);

// The demo users' password. Nothing in the program or in the demo's files holds it: the first
// start takes it from KP7_DEMO_PASSWORD or asks for it, and stores it scrambled as the demo's
// password policy says.
QString PasswordDemoDaAmbiente();
// True when a demo user has no password yet (a demo just made, or one whose first start ended
// before the password was given).
bool DemoSenzaPassword(const TAmbienteDemo &demo);
// Sets the password of every demo user without one. Raises for a password that cannot be stored
// as it is (empty, longer than 50 characters, a character Windows-1252 lacks).
void ImpostaPasswordDemo(const TAmbienteDemo &demo, const QString &password);
// The message refusing a password typed twice for the demo; empty when it is accepted.
QString ControllaPasswordDemo(const QString &password, const QString &conferma);

// The connection configuration of the demo: the login database as an SQLite file, its folders.
void ScriviConfigurazioneDemo(const TAmbienteDemo &demo, const QString &file);
// Whether the configuration file names this demo's login database (a client set up by the demo).
bool ConfigurazioneDellaDemo(const TAmbienteDemo &demo, const QString &file);

// The start on the demo: when the configuration file is missing, or names the demo's login
// database, the demo under `radice` (the user's data folder when empty) is prepared and the file
// written when missing; demo users without a password get the one KP7_DEMO_PASSWORD gives, else
// the one `chiediPassword` returns (empty: the start ends, false). True otherwise; another
// configuration is left alone.
bool PreparaDemoAvvio(const QString &radice, const QString &fileConfigurazione,
                      const std::function<QString()> &chiediPassword);

// The demo's application in its login database.
constexpr int IdApplicazioneDemo = 90;

// The demo's connections without a login: the login database and the company (the alias
// "GlobalDatabase", as TDMIDataBases names it, the demo's dictionary and customisation folders),
// with the lookups' store on them. Closing gives the store back its defaults.
struct TConnessioniDemo {
    TConnessioniDemo();
    ~TConnessioniDemo();
    std::unique_ptr<TXDatabase> Login;
    std::unique_ptr<TXDatabase> Azienda;
};
std::unique_ptr<TConnessioniDemo> ApriConnessioniDemo(const TAmbienteDemo &demo);
