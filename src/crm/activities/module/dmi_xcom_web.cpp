/*
 * Gives a CRM user an account in the web application's membership database. AggiornaUtentiWeb
 * drives the work: it reads the user's CRM row, opens Logon_CRMWEB with parameters derived from
 * the company connection, looks up the role and any linked web user, creates that user if there is
 * none, then writes the role and the link. The static methods only build SQL text and parameters.
 * Creation goes through one stored procedure call, and the last function here supplies that
 * procedure for SQLite, so both kinds of database follow the same path. The connection is
 * reconfigured on each run and closed when the run ends.
 */
#include "crm/activities/module/dmi_xcom_web.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/tdatetime.h"
#include "context/dmi_databases.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <memory>

namespace
{

// Tells whether the text is strict Base64 of exactly the given number of characters and bytes.
// Both sizes are needed: 20 bytes make 7 groups of 4, so 28 characters, but 28 characters can also
// decode to 19 or 21 bytes.
bool Base64Di(const QString &testo, int caratteri, int byte)
{
    if (testo.size() != caratteri)
        return false;
    // By default Qt skips characters outside the Base64 alphabet, so a mistyped value would still
    // decode. With this option it is refused, as is a character with no Latin-1 form, which
    // toLatin1 replaces.
    const auto r = QByteArray::fromBase64Encoding(testo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return r && r.decoded.size() == byte;
}

// Reduces a one-value query to text, with no row and a null value both giving an empty string.
// AggiornaUtentiWeb relies on this: an empty user id means that the operator has no web user yet.
QString PrimoValore(TXDatabase &db, const QString &sql)
{
    const QVariant v = db.ValoreSQL(sql);
    return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
}

} // namespace

TDMIXCOMWEB::TDMIXCOMWEB(QObject *owner) : TXDataModule(owner)
{
    setObjectName(QStringLiteral("DMIXCOMWEB"));
    Logon_CRMWEB = new TXDatabase(this);
    Logon_CRMWEB->setObjectName(QStringLiteral("Logon_CRMWEB"));
    Logon_CRMWEB->SetDatabaseName(QStringLiteral("dbCRMWEB"));
    // Not a company of the suite: no session label, reservations or instance counts there.
    Logon_CRMWEB->SetSenzaLavoroSessione(true);
    // CreaUtenteWeb calls the membership procedure by name, and on SQLite that name exists only
    // through this registration, so it has to come before any provisioning.
    RegistraProcedureWebSQLite();
}

TDMIXCOMWEB::~TDMIXCOMWEB() = default;

// May return null, when no company was set and the connections module does not exist.
// ApriConnessioneWeb turns that into an error, while CredenzialiIniziali just skips the parameters
// stored in the database.
TXDatabase *TDMIXCOMWEB::DatabaseDitta() const
{
    if (FDitta)
        return FDitta;
    return DMIDataBases ? DMIDataBases->KDBBase : nullptr;
}

// --- texts

void TDMIXCOMWEB::ParametriConnessioneWeb(const TXDatabase &ditta, TStringList &parametri)
{
    // The list passed in is the live parameter list of Logon_CRMWEB, so it is emptied first:
    // otherwise entries of a previously used company would stay in it.
    parametri.Clear();
    if (IsSQLite(ditta.TipoDataBase())) {
        parametri.Add(QStringLiteral("Database=") + FileLogonSQLite(ditta));
        return;
    }
    // On a server only the host and the login are taken from the company. The database name is
    // fixed, so the company's login must also be able to open XCOM_Logon.
    for (const char *nome : {"HostName", "User_Name", "Password"})
        parametri.Add(QString::fromLatin1(nome) + QLatin1Char('=') + ditta.Params().Values(QString::fromLatin1(nome)));
    parametri.Add(QStringLiteral("DataBase=XCOM_Logon"));
}

// The path is made absolute first, so a relative company file is resolved against the current
// directory. For example, /dati/ditta.db gives /dati/XCOM_Logon.db.
QString TDMIXCOMWEB::FileLogonSQLite(const TXDatabase &ditta)
{
    const QString file = ditta.Params().Values(QStringLiteral("Database"));
    return QFileInfo(file).absoluteDir().filePath(QStringLiteral("XCOM_Logon.db"));
}

QString TDMIXCOMWEB::NomeRuolo(int FlStato) { return FlStato == 1 ? QStringLiteral("amministratore") : QStringLiteral("agente"); }

// The comparison is with the lowered name column, so the role is lowered here too: "Agente" and
// "agente" find the same row.
QString TDMIXCOMWEB::SQLRuolo(const QString &ruolo)
{
    return QStringLiteral("SELECT RoleId FROM aspnet_Roles WHERE LoweredRoleName = ") + QuotedStrN(ruolo.toLower());
}

QString TDMIXCOMWEB::SQLUtenteOperatore(int IdOpe)
{
    return QStringLiteral("SELECT Id_AspNetUser FROM lirraweb_User_Operatore WHERE IdOperatore = ") +
           QString::number(IdOpe);
}

// The caller says through esiste whether the user already has a role row. The update matches on
// UserId alone, so the new role takes the place of the old one instead of being added beside it.
QStringList TDMIXCOMWEB::SQLAggiornaRuolo(const QString &UserId, const QString &RoleId, bool esiste)
{
    if (esiste)
        return {QStringLiteral("UPDATE aspnet_UsersInRoles SET RoleId = ") + QuotedStrN(RoleId) +
                QStringLiteral(" WHERE UserId = ") + QuotedStrN(UserId)};
    return {QStringLiteral("INSERT INTO aspnet_UsersInRoles (UserId, RoleId) VALUES (") + QuotedStrN(UserId) +
            QStringLiteral(", ") + QuotedStrN(RoleId) + QLatin1Char(')')};
}

// The link is keyed by the CRM operator: an existing row is pointed at the given web user, and a
// missing one is inserted. The caller must have counted the rows for the same IdOpe to choose
// esiste.
QStringList TDMIXCOMWEB::SQLAggiornaOperatore(int IdOpe, const QString &UserId, bool esiste)
{
    if (esiste)
        return {QStringLiteral("UPDATE lirraweb_User_Operatore SET Id_AspNetUser = ") + QuotedStrN(UserId) +
                QStringLiteral(" WHERE IdOperatore = ") + QString::number(IdOpe)};
    return {QStringLiteral("INSERT INTO lirraweb_User_Operatore (IdOperatore, Id_AspNetUser) VALUES (") +
            QString::number(IdOpe) + QStringLiteral(", ") + QuotedStrN(UserId) + QLatin1Char(')')};
}

// --- provisioning

void TDMIXCOMWEB::ApriConnessioneWeb()
{
    TXDatabase *ditta = DatabaseDitta();
    if (!ditta)
        throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // The connection object outlives a single run and the company may have changed since, so it is
    // closed before it gets another type and other parameters.
    if (Logon_CRMWEB->Connected())
        Logon_CRMWEB->Close();
    Logon_CRMWEB->SetTipoDataBase(ditta->TipoDataBase());
    ParametriConnessioneWeb(*ditta, Logon_CRMWEB->Params());
    if (IsSQLite(ditta->TipoDataBase())) {
        // SQLite would make an empty file in its place: the missing database is said as such.
        const QString file = FileLogonSQLite(*ditta);
        if (!QFileInfo::exists(file))
            throw EDatabaseError(QStringLiteral("Database degli utenti web non trovato: ") + file);
    }
    try {
        Logon_CRMWEB->Open();
    } catch (const std::exception &) {
        // As the suite does: the reads that follow fail and their error reaches the caller.
    }
}

// Fills hash and salt for a new web user, or throws. The two public fields come first, and the
// configuration row is read only if one of them is blank. Since it runs before CreaUtenteWeb, a
// missing or malformed password stops the run with no web user created.
void TDMIXCOMWEB::CredenzialiIniziali(QString &hash, QString &salt)
{
    hash = PasswordHashIniziale.trimmed();
    salt = PasswordSaltIniziale.trimmed();
    if ((hash.isEmpty() || salt.isEmpty()) && DatabaseDitta()) {
        TXQuery q;
        q.UsaDizionario = false;
        q.SetDatabase(DatabaseDitta());
        q.SetSQL(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'WLRA' AND NumConfig = '01'"));
        q.Open();
        if (!q.Eof()) {
            // The option text holds one name=value pair per line, which the string list looks up
            // by name. Only the blank half is filled, so a hash set on the module is kept even if
            // its salt comes from here.
            TStringList righe;
            righe.SetText(q.FieldByName(QStringLiteral("Opzioni"))->AsString());
            if (hash.isEmpty())
                hash = righe.Values(QStringLiteral("WebPasswordHash")).trimmed();
            if (salt.isEmpty())
                salt = righe.Values(QStringLiteral("WebPasswordSalt")).trimmed();
        }
        q.Close();
    }
    if (hash.isEmpty() || salt.isEmpty())
        throw EXError(QStringLiteral("Password iniziale degli utenti web non impostata: indicarla nei parametri "
                                     "del CRM (WebPasswordHash e WebPasswordSalt). L'utente web non è stato creato."));
    // The sizes are those of a 20-byte digest (28 characters) and a 16-byte salt (24 characters).
    // Checking them here prevents an account whose stored password could never match.
    if (!Base64Di(hash, 28, 20) || !Base64Di(salt, 24, 16))
        throw EXError(QStringLiteral("Password iniziale degli utenti web non valida nei parametri del CRM "
                                     "(WebPasswordHash: 28 caratteri Base64, WebPasswordSalt: 24). L'utente web "
                                     "non è stato creato."));
}

// Runs the membership procedure on Logon_CRMWEB, which must already be open, and returns the new
// user's id. The password is passed as the ready-made digest with its salt, not as clear text. A
// refusal by the procedure becomes an EDatabaseError naming the user and the reason.
QString TDMIXCOMWEB::CreaUtenteWeb(const QString &nome, const QString &email, const QString &hash,
                                   const QString &salt)
{
    TXStoredProc sp;
    sp.SetDatabase(Logon_CRMWEB);
    sp.SetStoredProcName(QStringLiteral("aspnet_Membership_CreateUser"));
    TParams &p = sp.Params();
    p.CreateParam(ftInteger, QStringLiteral("@RETURN_VALUE"), ptResult);
    p.CreateParam(ftWideString, QStringLiteral("@ApplicationName")).SetValue(QStringLiteral("/"));
    p.CreateParam(ftWideString, QStringLiteral("@UserName")).SetValue(nome);
    p.CreateParam(ftWideString, QStringLiteral("@Password")).SetValue(hash);
    p.CreateParam(ftWideString, QStringLiteral("@PasswordSalt")).SetValue(salt);
    p.CreateParam(ftWideString, QStringLiteral("@Email")).SetValue(email);
    p.CreateParam(ftWideString, QStringLiteral("@PasswordQuestion")).SetValue(QString());
    p.CreateParam(ftWideString, QStringLiteral("@PasswordAnswer")).SetValue(QString());
    p.CreateParam(ftBoolean, QStringLiteral("@IsApproved")).SetValue(true);
    p.CreateParam(ftDateTime, QStringLiteral("@CurrentTimeUtc")).SetValue(QDateTime::currentDateTime());
    // Asks the procedure to refuse an e-mail that another user already has, which is what makes
    // answer 7 possible below.
    p.CreateParam(ftInteger, QStringLiteral("@UniqueEmail")).SetValue(1);
    p.CreateParam(ftInteger, QStringLiteral("@PasswordFormat")).SetValue(1);
    p.CreateParam(ftWideString, QStringLiteral("@UserId"), ptOutput);
    sp.ExecProc();
    // The output id decides the outcome, and the return code is read only to explain an empty id.
    // Codes 6 and 7 are the ones the SQLite procedure below also answers; others are shown as a
    // number.
    const QString id = sp.ParamByName(QStringLiteral("@UserId"))->AsString().trimmed();
    if (id.isEmpty()) {
        // The procedure answers a code instead of failing: the user must not be told it went well.
        const int codice = sp.ParamByName(QStringLiteral("@RETURN_VALUE"))->AsInteger();
        QString motivo;
        switch (codice) {
        case 6: motivo = QStringLiteral("nome utente già presente"); break;
        case 7: motivo = QStringLiteral("indirizzo email già usato da un altro utente"); break;
        default: motivo = QStringLiteral("codice ") + QString::number(codice); break;
        }
        throw EDatabaseError(QStringLiteral("Impossibile creare l'utente web \"") + nome + QStringLiteral("\": ") +
                             motivo + QLatin1Char('.'));
    }
    return id;
}

// Reads the CRM row first, so an unknown user ends the run before the web connection is touched.
// The existing link then decides whether an account is created or only its role and link are
// renewed. Running it again for a linked user needs no initial password.
void TDMIXCOMWEB::AggiornaUtentiWeb(int FlStato, int IdOpe)
{
    // The process's CRM module when it reads this company, else one of our own for it.
    std::unique_ptr<TDMIXCOM> proprio;
    // The shared module is reused only if it works on the same company connection; otherwise the
    // row could come from another company. The local one must live as long as conf, which belongs
    // to it.
    TDMIXCOM *crm = DMIXCOM();
    if (!crm || crm->Database() != DatabaseDitta()) {
        proprio = std::make_unique<TDMIXCOM>();
        proprio->SetDatabase(DatabaseDitta());
        crm = proprio.get();
    }
    TXMemTable *conf = crm->lkConfUtenti();
    if (!crm->LeggiConfigUtente(IdOpe, conf))
        return;
    const QString dsOperatore = conf->FieldByName(QStringLiteral("DsOperatore"))->AsString().trimmed();
    // The e-mail column is looked for before it is read, so a configuration without it gives an
    // empty address instead of an error.
    const QString email =
        conf->FindField(QStringLiteral("IndirizzoEmail")) ? conf->FieldByName(QStringLiteral("IndirizzoEmail"))->AsString().trimmed()
                                                          : QString();

    // Closes the web connection on every way out, including the early return and exceptions. It is
    // declared before the connection is opened so that a failure while opening is covered as well.
    // The destructor swallows errors because one thrown during unwinding would end the program.
    struct TChiudi {
        TXDatabase *Db;
        ~TChiudi()
        {
            try {
                Db->Close();
            } catch (const std::exception &) {
            }
        }
    } chiudi{Logon_CRMWEB};
    ApriConnessioneWeb();
    TXDatabase &web = *Logon_CRMWEB;
    const QString roleId = PrimoValore(web, SQLRuolo(NomeRuolo(FlStato)));
    QString userId = PrimoValore(web, SQLUtenteOperatore(IdOpe));
    if (userId.isEmpty()) {
        QString hash;
        QString salt;
        CredenzialiIniziali(hash, salt);
        userId = CreaUtenteWeb(dsOperatore, email, hash, salt);
    }
    if (userId.isEmpty() || roleId.isEmpty())
        return;
    // The two counts choose between update and insert separately: a user can have a role but no
    // link, or the reverse, and each table gets the statement that fits.
    const bool ruoloEsiste =
        web.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM aspnet_UsersInRoles WHERE UserId = ") + QuotedStrN(userId))
            .toInt() > 0;
    const bool operatoreEsiste =
        web.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM lirraweb_User_Operatore WHERE IdOperatore = ") +
                      QString::number(IdOpe))
            .toInt() > 0;
    for (const QString &s : SQLAggiornaRuolo(userId, roleId, ruoloEsiste) + SQLAggiornaOperatore(IdOpe, userId, operatoreEsiste))
        web.ExecuteDirect(s);
}

void RegistraProcedureWebSQLite()
{
    // aspnet_Membership_CreateUser (@ApplicationName, @UserName, @Password, @PasswordSalt, @Email,
    // @PasswordQuestion, @PasswordAnswer, @IsApproved, @CurrentTimeUtc, @UniqueEmail,
    // @PasswordFormat; out @UserId; result): adds the user of the application (made when missing)
    // to aspnet_Users and aspnet_Membership under a new GUID, answered in @UserId, with result 0.
    // A user name already present answers 6, an e-mail already used (with @UniqueEmail) 7, both
    // without a user.
    RegistraProceduraSQLite(QStringLiteral("aspnet_Membership_CreateUser"), [](TChiamataProcedura &c) {
        TXDatabase &db = c.Database;
        // Runs one statement with its values bound in order to the question marks, so names and
        // addresses never become part of the SQL text. A failure throws and leaves the procedure
        // at once, and the query is returned so that the caller can read its rows.
        auto esegui = [&db](const QString &sql, const QVariantList &valori) {
            QSqlQuery q(db.Connessione());
            q.prepare(sql);
            for (const QVariant &v : valori)
                q.addBindValue(v);
            if (!q.exec())
                throw EDatabaseError(db.MessaggioErrore(QStringLiteral("aspnet_Membership_CreateUser"), q.lastError()));
            return q;
        };
        const QString applicazione = c.Valore(QStringLiteral("ApplicationName")).toString();
        const QString nome = c.Valore(QStringLiteral("UserName")).toString();
        const QString email = c.Valore(QStringLiteral("Email")).toString();
        const QDateTime adesso = c.Valore(QStringLiteral("CurrentTimeUtc")).toDateTime();
        // One text date serves all the date columns of both rows, so they agree to the second. A
        // missing or unreadable date falls back to the current time.
        const QString data = (adesso.isValid() ? adesso : QDateTime::currentDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Success is the starting answer, and the two refusals below overwrite it. Parameter names
        // are written here without the @ that CreaUtenteWeb puts before them.
        c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 0);

        QSqlQuery a = esegui(QStringLiteral("SELECT ApplicationId FROM aspnet_Applications WHERE LoweredApplicationName = ?"),
                             {applicazione.toLower()});
        QString idApplicazione;
        if (a.next()) {
            idApplicazione = a.value(0).toString();
        } else {
            // The id is the 36-character form in capitals without braces, built the same way as
            // the user id below. The comparisons by id are on text, so the form has to stay the
            // same.
            idApplicazione = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            esegui(QStringLiteral("INSERT INTO aspnet_Applications (ApplicationName, LoweredApplicationName, ApplicationId) "
                                  "VALUES (?, ?, ?)"),
                   {applicazione, applicazione.toLower(), idApplicazione});
        }
        // Names are unique within an application and regardless of case: "Rossi" and "rossi" clash
        // because both are compared as "rossi".
        QSqlQuery u = esegui(QStringLiteral("SELECT COUNT(*) FROM aspnet_Users WHERE ApplicationId = ? AND LoweredUserName = ?"),
                             {idApplicazione, nome.toLower()});
        if (u.next() && u.value(0).toInt() > 0) {
            // Returning before UserId is set is what tells CreaUtenteWeb that no user was made.
            c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 6);
            return;
        }
        if (c.Valore(QStringLiteral("UniqueEmail")).toInt() != 0) {
            QSqlQuery e = esegui(QStringLiteral("SELECT COUNT(*) FROM aspnet_Membership WHERE ApplicationId = ? AND LoweredEmail = ?"),
                                 {idApplicazione, email.toLower()});
            if (e.next() && e.value(0).toInt() > 0) {
                c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 7);
                return;
            }
        }
        // The same id goes into both tables and ties the account to its password row.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        esegui(QStringLiteral("INSERT INTO aspnet_Users (ApplicationId, UserId, UserName, LoweredUserName, IsAnonymous, "
                              "LastActivityDate) VALUES (?, ?, ?, ?, 0, ?)"),
               {idApplicazione, id, nome, nome.toLower(), data});
        esegui(QStringLiteral("INSERT INTO aspnet_Membership (ApplicationId, UserId, Password, PasswordFormat, PasswordSalt, "
                              "Email, LoweredEmail, PasswordQuestion, PasswordAnswer, IsApproved, IsLockedOut, CreateDate, "
                              "LastLoginDate, LastPasswordChangedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
               {idApplicazione, id, c.Valore(QStringLiteral("Password")).toString(),
                c.Valore(QStringLiteral("PasswordFormat")).toInt(), c.Valore(QStringLiteral("PasswordSalt")).toString(), email,
                email.toLower(), c.Valore(QStringLiteral("PasswordQuestion")).toString(),
                c.Valore(QStringLiteral("PasswordAnswer")).toString(), c.Valore(QStringLiteral("IsApproved")).toBool() ? 1 : 0,
                data, data, data});
        // Set only after both inserts have succeeded, since a filled id is read by the caller as a
        // finished creation.
        c.ImpostaUscita(QStringLiteral("UserId"), id);
        c.RowsAffected = 1;
    });
}
