#pragma once
// The CRM's web users: a CRM user saved while the web module is in use becomes a user of the web
// application's membership database "XCOM_Logon" (on the company's server; beside the company's
// file for an embedded company), with its role and the link to its CRM user.

#include "ui/forms/registri_classi.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TStringList;
class TXDatabase;

class TDMIXCOMWEB : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIXCOMWEB(QObject *owner = nullptr);
    ~TDMIXCOMWEB() override;

    // The module's own connection to the membership database (alias "dbCRMWEB").
    TXDatabase *Logon_CRMWEB = nullptr;

    // The company connection: the one given, else the connections module's.
    TXDatabase *DatabaseDitta() const;
    void SetDatabaseDitta(TXDatabase *db) { FDitta = db; }

    // The initial password of new web users, as the membership store keeps it: the Base64 text of
    // a 20-byte digest and its Base64 salt. No value is built in: unset here, they are read from
    // the CRM parameters (Configurazioni, WLRA 01: "WebPasswordHash", "WebPasswordSalt").
    QString PasswordHashIniziale;
    QString PasswordSaltIniziale;

    // Provisions one CRM user: FlStato 1 gives the role "amministratore", anything else "agente".
    // A user without a CRM row is left alone. Database errors reach the caller, as does a missing
    // initial password when a web user would be created.
    void AggiornaUtentiWeb(int FlStato, int IdOpe);

    // --- the texts and the connection's parameters
    // Server type and parameters of the membership database next to the company's.
    static void ParametriConnessioneWeb(const TXDatabase &ditta, TStringList &parametri);
    // The embedded flavour's file: "XCOM_Logon.db" in the company file's folder.
    static QString FileLogonSQLite(const TXDatabase &ditta);
    static QString NomeRuolo(int FlStato);
    static QString SQLRuolo(const QString &ruolo);
    static QString SQLUtenteOperatore(int IdOpe);
    // The statements that give the web user its role and its CRM user (update, else insert).
    static QStringList SQLAggiornaRuolo(const QString &UserId, const QString &RoleId, bool esiste);
    static QStringList SQLAggiornaOperatore(int IdOpe, const QString &UserId, bool esiste);

private:
    void ApriConnessioneWeb();
    void CredenzialiIniziali(QString &hash, QString &salt);
    QString CreaUtenteWeb(const QString &nome, const QString &email, const QString &hash, const QString &salt);

    TXDatabase *FDitta = nullptr;
};

// The membership procedure "aspnet_Membership_CreateUser" on the embedded membership databases.
void RegistraProcedureWebSQLite();
