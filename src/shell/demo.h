#pragma once
// The embedded demo environment: created in the user's data folder on the first start.

#include <QString>

struct TAmbienteDemo {
    QString Cartella;       // root, ending with "/"
    QString DBLogon;        // login database file
    QString DBAzienda;      // demo company database file
    QString Dizionario;     // dictionary folder, ending with "/"
    QString Custom;         // customisation folder, ending with "/"
    QString Modelli;        // report models folder, ending with "/"
    bool Creato = false;    // true when this call created it
};

// The demo under the given root (the user's data folder when empty). Missing folders and
// databases are created from the embedded resources; existing ones are left as they are.
TAmbienteDemo PreparaAmbienteDemo(const QString &radice = QString());

// The embedded resource text ("schema/azienda.sql", "dictionary/Clienti.deft", ...).
QString RisorsaTesto(const QString &nome);
