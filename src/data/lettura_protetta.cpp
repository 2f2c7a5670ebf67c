/*
 * Runs a caller's reading function on a connection where changes are refused or undone, by one of
 * two routes chosen from the origin's database type. On SQLite a second connection is opened and
 * guarded by an authoriser, which notes a refusal in a shared state that `Esegui` reads to choose
 * the error it raises. Elsewhere the text is first scanned for forbidden words, then read on the
 * origin connection inside a transaction that is rolled back even on success.
 */
#include "data/lettura_protetta.h"

#include "base/errori.h"
#include "data/connection.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cstring>
#include <sqlite3.h>

// Shared between the authoriser, which gets its address as a bare pointer, and the object that
// owns it. It lives on the heap and must outlast the authoriser's registration.
struct TXLetturaProtetta::TStato {
    // Set by the authoriser, on the thread that prepares the statement.
    std::atomic<bool> Rifiutata{false};
    // Set once the authoriser is installed and cleared before a reopening, so the destructor knows
    // whether there is one to remove.
    sqlite3 *Handle = nullptr;
};

namespace {

// Pragmas that only describe the schema: the data layer itself asks them of a table's indexes.
bool PragmaDiLettura(const char *nome)
{
    static const char *const letture[] = {"table_info",   "table_xinfo",      "index_list", "index_info",
                                          "index_xinfo",  "foreign_key_list", "table_list", "collation_list",
                                          "function_list"};
    if (!nome)
        return false;
    for (const char *p : letture)
        if (sqlite3_stricmp(nome, p) == 0)
            return true;
    return false;
}

// Called by SQLite for each action while a statement is being prepared. What is not listed here is
// denied, so an action of an unforeseen kind is refused too. Denial makes the preparation fail
// with an error, and the flag tells that failure apart from an ordinary mistake in the SQL.
int Autorizza(void *dati, int azione, const char *a1, const char *a2, const char *, const char *)
{
    auto *stato = static_cast<TXLetturaProtetta::TStato *>(dati);
    switch (azione) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // Without a value a pragma reads; query-only mode stops the few that would still write.
        if (!a2 || PragmaDiLettura(a1))
            return SQLITE_OK;
        break;
    default:
        break;
    }
    stato->Rifiutata = true;
    return SQLITE_DENY;
}

sqlite3 *HandleSQLite(TXDatabase &db)
{
    QSqlDatabase &c = db.Connessione();
    const QVariant v = c.driver() ? c.driver()->handle() : QVariant();
    // The variant holds the driver's own handle type, so its type name is compared before the
    // cast; another driver's handle would be read as a wrong pointer.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Variable and temporary table signs count as part of a word, so `@update` or `#drop` is read
// whole and does not match a keyword.
bool Parola(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

}  // namespace

TXLetturaProtetta::TXLetturaProtetta(TXDatabase &origine) : FOrigine(origine), FStato(std::make_unique<TStato>()) {}

TXLetturaProtetta::~TXLetturaProtetta()
{
    if (FLettura && FLettura->Connected()) {
        // The authoriser goes before the close and before the members are destroyed: `FStato` is
        // destroyed ahead of `FLettura`, and SQLite would be left holding a pointer to freed
        // memory.
        if (FStato->Handle)
            sqlite3_set_authorizer(FStato->Handle, nullptr, nullptr);
        FLettura->Close();
    }
}

QString TXLetturaProtetta::MessaggioModificaRifiutata()
{
    return QStringLiteral("Il comando chiede di modificare i dati, cosa non consentita: qui si possono solo leggere "
                          "i dati con una SELECT. Nessun dato è stato modificato; correggere lo script nella "
                          "configurazione delle tile.");
}

TXDatabase &TXLetturaProtetta::Connessione()
{
    if (!IsSQLite(FOrigine.TipoDataBase())) {
        if (!FOrigine.Connected())
            FOrigine.Open();
        return FOrigine;
    }
    if (FLettura && FLettura->Connected())
        return *FLettura;
    // A second connection to `:memory:` would open a new, empty database instead of the caller's
    // data.
    if (FOrigine.Params().Values(QStringLiteral("Database")) == QLatin1String(":memory:"))
        throw EXError(QStringLiteral("Una lettura protetta non è possibile su un database in memoria."));
    // The connection is configured once and kept; if it is found closed later, only the opening
    // and the guarding below are repeated.
    if (!FLettura) {
        FLettura = std::make_unique<TXDatabase>();
        FLettura->SetSenzaLavoroSessione(true);
        FLettura->SetDriverName(FOrigine.DriverName());
        FLettura->SetTipoDataBase(FOrigine.TipoDataBase());
        FLettura->Params() = FOrigine.Params();
        FLettura->SetLoginPrompt(false);
        FLettura->SetReadOnly(true);
    }
    // A reopened connection has a new handle, so the old one is forgotten before anything can
    // fail.
    FStato->Handle = nullptr;
    FLettura->Open();
    sqlite3 *h = HandleSQLite(*FLettura);
    QSqlQuery q(FLettura->Connessione());
    if (!h || !q.exec(QStringLiteral("PRAGMA query_only = ON"))) {
        FLettura->Close();
        throw EDatabaseError(QStringLiteral("Impossibile aprire in sola lettura il database ") +
                             FLettura->NomePerMessaggi() + QLatin1Char('.'));
    }
    q.finish();
    sqlite3_set_authorizer(h, &Autorizza, FStato.get());
    FStato->Handle = h;
    return *FLettura;
}

void TXLetturaProtetta::Esegui(const QString &sql, const std::function<void(TXDatabase &)> &lettura)
{
    if (IsSQLite(FOrigine.TipoDataBase())) {
        TXDatabase &db = Connessione();
        // Cleared for each run, or a refusal from an earlier script would disguise an unrelated
        // error of this one.
        FStato->Rifiutata = false;
        try {
            lettura(db);
        } catch (const std::exception &) {
            if (FStato->Rifiutata)
                throw EXError(MessaggioModificaRifiutata());
            throw;
        }
        return;
    }
    // Checked before the connection is opened or a transaction begun, so a refused text costs the
    // server nothing.
    if (!ParolaDiModifica(sql).isEmpty())
        throw EXError(MessaggioModificaRifiutata());
    TXDatabase &db = Connessione();
    // The closing rollback would also undo the work of a transaction the caller had already
    // opened.
    if (db.InTransaction())
        throw EXError(QStringLiteral("Una lettura protetta non può avvenire dentro una transazione già aperta."));
    db.StartTransaction();
    // With implicit transactions a COMMIT that slipped through ends ours, and the next change opens
    // one of its own, which the rollback below undoes as well.
    auto chiudi = [&db] {
        // Each step has its own guard: a failed rollback must not prevent implicit transactions
        // from being switched off, and neither failure may replace the error that is about to be
        // rethrown.
        try {
            db.Rollback();
        } catch (...) {
        }
        try {
            db.ExecuteDirect(QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF"));
        } catch (...) {
        }
    };
    try {
        db.ExecuteDirect(QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"));
        lettura(db);
    } catch (...) {
        chiudi();
        throw;
    }
    // After a successful reading these run unguarded, so a failure to close the transaction
    // reaches the caller.
    db.Rollback();
    db.ExecuteDirect(QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF"));
}

// Scans once from left to right, jumping over quoted stretches and comments and comparing whole
// words. `SELECT 'DROP' AS [update] FROM t` gives an empty text, while `SELECT * into x FROM t`
// gives `INTO`.
QString TXLetturaProtetta::ParolaDiModifica(const QString &sql)
{
    // Words that start or make a statement changing data, schema, rights or session, on either
    // server. SELECT ... INTO makes a table; EXEC may run anything.
    static const QStringList modifiche = {
        QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),    QStringLiteral("TRUNCATE"), QStringLiteral("DROP"),
        QStringLiteral("CREATE"),   QStringLiteral("ALTER"),    QStringLiteral("INTO"),
        QStringLiteral("EXEC"),     QStringLiteral("EXECUTE"),  QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),   QStringLiteral("DENY"),     QStringLiteral("BACKUP"),
        QStringLiteral("RESTORE"),  QStringLiteral("DBCC"),     QStringLiteral("BULK"),
        QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"), QStringLiteral("SAVE"),
        QStringLiteral("SHUTDOWN"), QStringLiteral("KILL"),     QStringLiteral("RECONFIGURE"),
        QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),   QStringLiteral("PRAGMA"),
        QStringLiteral("VACUUM"),   QStringLiteral("REINDEX"),  QStringLiteral("OPENROWSET"),
        QStringLiteral("OPENQUERY"), QStringLiteral("OPENDATASOURCE"), QStringLiteral("WRITETEXT"),
        QStringLiteral("UPDATETEXT"), QStringLiteral("SETUSER")};
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar fine = c == u'[' ? QChar(u']') : c;
            for (++i; i < n; ++i)
                if (sql[i] == fine) {
                    // A doubled closing sign stands for the sign itself: in `'it''s'` or `[a]]b]`
                    // the text goes on, and stopping there would take the rest of the literal for
                    // code.
                    if (i + 1 < n && sql[i + 1] == fine) {
                        ++i;
                        continue;
                    }
                    break;
                }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n' && sql[i] != u'\r')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // T-SQL comments nest.
            int livello = 0;
            while (i < n) {
                if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                    ++livello;
                    i += 2;
                } else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                    i += 2;
                    if (--livello == 0)
                        break;
                } else {
                    ++i;
                }
            }
        } else if (Parola(c)) {
            const qsizetype inizio = i;
            while (i < n && Parola(sql[i]))
                ++i;
            // The word is taken whole, so a column named `UPDATED` or `DELETE_DATE` does not
            // match.
            const QString parola = sql.mid(inizio, i - inizio);
            if (modifiche.contains(parola, Qt::CaseInsensitive))
                return parola.toUpper();
        } else {
            ++i;
        }
    }
    return QString();
}
