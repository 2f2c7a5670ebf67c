#pragma once
// The embedded demo environment: created in the user's data folder on the first start.

#include <QString>

#include <memory>

class TXDatabase;

// The demo's version: raised with every change to what the demo is made of (resources/schema,
// resources/demo, the demo's creation). A demo of another version is made again at start-up.
constexpr int VersioneDemo = 9;

struct TAmbienteDemo {
    QString Cartella;       // root, ending with "/"
    QString DBLogon;        // login database file
    QString DBAzienda;      // demo company database file
    QString Dizionario;     // dictionary folder, ending with "/"
    QString Custom;         // customisation folder, ending with "/"
    QString Modelli;        // report models folder, ending with "/"
    bool Creato = false;    // true when this call created (or made again) a database
};

// The demo under the given root (the user's data folder when empty). Missing folders and
// databases are created from the embedded resources; a database of another demo version is made
// again; the rest is left as it is.
TAmbienteDemo PreparaAmbienteDemo(const QString &radice = QString());

// The fiscal years the demo company is made with: the year before the given one and ten after it.
QString EserciziDemo(int annoCorrente);

// The embedded resource text ("schema/azienda.sql", "dictionary/Clienti.deft", ...).
QString RisorsaTesto(const QString &nome);

// The demo version written in a database file; 0 when it has none or cannot be read.
int VersioneDatabaseDemo(const QString &file);

// The demo's application in its login database.
constexpr int IdApplicazioneDemo = 90;

// The demo's connections as the login will make them: the login database and the company (the
// alias "GlobalDataBase", the demo's dictionary and customisation folders), with the lookups'
// store on them. Closing gives the store back its defaults.
struct TConnessioniDemo {
    TConnessioniDemo();
    ~TConnessioniDemo();
    std::unique_ptr<TXDatabase> Login;
    std::unique_ptr<TXDatabase> Azienda;
};
std::unique_ptr<TConnessioniDemo> ApriConnessioniDemo(const TAmbienteDemo &demo);
