#include "data/connection.h"
#include "data/file_sqlite.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/contatori_sqlite.h"
#include "data/handle_sqlite.h"
#include "data/dialetto_sqlite.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/sql_testo.h"
#include "data/struttura_tabelle.h"
#include "platform/cartelle_speciali.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

int XMemoDisplayLength = 50;

namespace {
const QChar CR(u'\r');

std::atomic<int> gProgressivoConnessioni{0};

QString NomeEseguibile()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("KP7Lirra");
}

bool TempoScadutoODBC(const QSqlError &e)
{
    // FreeTDS reports an expired login or query time limit with SQLSTATE HYT00, "Timeout expired".
    return e.nativeErrorCode().contains(QLatin1String("HYT0")) ||
           e.databaseText().contains(QLatin1String("Timeout expired"), Qt::CaseInsensitive) ||
           e.driverText().contains(QLatin1String("Timeout expired"), Qt::CaseInsensitive);
}
}  // namespace

// The clock of the statement time limit on SQLite: the trace hook marks the start of each
// statement, the progress handler interrupts one that runs past the limit.
struct TXLimiteTempoSQLite {
    std::chrono::steady_clock::time_point Inizio = std::chrono::steady_clock::now();
    std::chrono::milliseconds Limite{0};
    bool Scaduto = false;
    const std::function<void(const char *)> *Osservatore = nullptr;

    static int InizioIstruzione(unsigned tipo, void *contesto, void *, void *testo)
    {
        // Trigger programs report themselves as comments: they are part of the statement.
        const char *t = static_cast<const char *>(testo);
        if (tipo == SQLITE_TRACE_STMT && !(t && t[0] == '-' && t[1] == '-')) {
            auto *l = static_cast<TXLimiteTempoSQLite *>(contesto);
            l->Inizio = std::chrono::steady_clock::now();
            l->Scaduto = false;
            if (l->Osservatore && *l->Osservatore)
                (*l->Osservatore)(t);
        }
        return 0;
    }
    static int Controlla(void *contesto)
    {
        auto *l = static_cast<TXLimiteTempoSQLite *>(contesto);
        if (l->Limite.count() > 0 && std::chrono::steady_clock::now() - l->Inizio > l->Limite) {
            l->Scaduto = true;
            return 1;
        }
        return 0;
    }

    // The wait for another program's lock, in place of a plain busy timeout: the user is told
    // (on the main thread) that the program waits, instead of a window that only freezes.
    std::chrono::milliseconds AttesaMassima{10000};
    std::chrono::steady_clock::time_point InizioAttesa;
    static int Occupato(void *contesto, int tentativo)
    {
        auto *l = static_cast<TXLimiteTempoSQLite *>(contesto);
        const auto adesso = std::chrono::steady_clock::now();
        if (tentativo == 0) {
            l->InizioAttesa = adesso;
            if (QCoreApplication *app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
                if (const TXDatabase::TAvvisoAttesa &avviso = TXDatabase::AvvisoAttesa())
                    avviso();
        }
        const auto trascorso = std::chrono::duration_cast<std::chrono::milliseconds>(adesso - l->InizioAttesa);
        if (trascorso >= l->AttesaMassima)
            return 0;
        // Short steps first, as SQLite's own timeout takes them: most locks are let go at once.
        static const int passi[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        const int passo = passi[std::min<int>(tentativo, int(std::size(passi)) - 1)];
        QThread::msleep(std::min<qint64>(passo, (l->AttesaMassima - trascorso).count()));
        return 1;
    }

    // Transaction statements are the connection's own: one sent as plain SQL (a BEGIN through a
    // query, a savepoint outside a transaction) would open a transaction the connection does not
    // know of, and every later statement would run inside it, seen by this client only.
    bool TransazioneConsentita = false;
    bool TransazioneRifiutata = false;
    static int Autorizza(void *contesto, int azione, const char *, const char *, const char *, const char *)
    {
        auto *l = static_cast<TXLimiteTempoSQLite *>(contesto);
        if ((azione == SQLITE_TRANSACTION || azione == SQLITE_SAVEPOINT) && !l->TransazioneConsentita) {
            l->TransazioneRifiutata = true;
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    }
};

sqlite3 *HandleSQLite(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}

TLetturaUnicaSQLite::~TLetturaUnicaSQLite() { Libera(); }

void TLetturaUnicaSQLite::Libera()
{
    if (FDb)
        RimuoviIstruzioneSQLite(FDb, &FIstruzione);
    sqlite3_finalize(FIstruzione);
    FIstruzione = nullptr;
    FDb = nullptr;
    FTenuta = false;
}

TLetturaUnicaSQLite::TTenuta TLetturaUnicaSQLite::Tieni(TXDatabase *db)
{
    if (FTenuta || !db || !db->Connected() || !IsSQLite(db->TipoDataBase()))
        return TTenuta(nullptr);
    sqlite3 *h = HandleSQLite(db->Connessione());
    if (!h || !sqlite3_get_autocommit(h))
        return TTenuta(nullptr);
    // The connection finalizes the statement (and clears it here) when it closes; one left on
    // another connection or handle is made again.
    if (FIstruzione && (FDb != db || sqlite3_db_handle(FIstruzione) != h))
        Libera();
    if (!FIstruzione) {
        // The cheapest reading there is: the header's schema version.
        if (sqlite3_prepare_v3(h, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &FIstruzione, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(FIstruzione);
            FIstruzione = nullptr;
            return TTenuta(nullptr);
        }
        FDb = db;
        RegistraIstruzioneSQLite(db, &FIstruzione);
    }
    if (sqlite3_step(FIstruzione) != SQLITE_ROW) {
        sqlite3_reset(FIstruzione);
        return TTenuta(nullptr);
    }
    FTenuta = true;
    return TTenuta(this);
}

void TLetturaUnicaSQLite::Rilascia()
{
    FTenuta = false;
    if (FIstruzione)
        sqlite3_reset(FIstruzione);
}

QString CollazioneColonnaSQLite(const QSqlDatabase &db, const QString &tabella, const QString &colonna)
{
    sqlite3 *h = HandleSQLite(db);
    if (!h)
        return {};
    const char *collazione = nullptr;
    // No schema named: the temporary one first, then the main one and the attached ones, as a
    // statement's unqualified name is looked for.
    if (sqlite3_table_column_metadata(h, nullptr, tabella.toUtf8().constData(), colonna.toUtf8().constData(),
                                      nullptr, &collazione, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !collazione)
        return {};
    return QString::fromUtf8(collazione);
}

namespace {

// The statements of a connection stepped and not yet run to their end or reset, and whether it is
// inside a transaction.
void ComandiApertiSQLite(sqlite3 *h, const QString &prefisso, QStringList &aperti)
{
    if (!h)
        return;
    for (sqlite3_stmt *s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s)) {
            const char *testo = sqlite3_sql(s);
            aperti << prefisso + (testo ? QString::fromUtf8(testo) : QStringLiteral("?"));
        }
    if (sqlite3_get_autocommit(h) == 0)
        aperti << prefisso + QStringLiteral("transazione aperta");
}

// A file that SQLite would take for a database only to fail later ("file is not a database", or
// an empty one taken for a new database with no tables) is refused at once, naming the file.
void ControllaFileSQLite(const QString &file, bool vuotoAmmesso)
{
    const QFileInfo fi(file);
    if (fi.isDir())
        throw EDatabaseError(QStringLiteral("Il percorso '") + file + QStringLiteral("' è una cartella, non un database."));
    if (fi.size() == 0) {
        if (vuotoAmmesso)
            return;
        throw EDatabaseError(QStringLiteral("Il file '") + file + QStringLiteral("' è vuoto: non contiene un database."));
    }
    QString errore;
    const QByteArray inizio = InizioFileSQLite(file, IntestazioneSQLite().size(), &errore);
    if (!errore.isEmpty())
        return;  // SQLite reports what keeps it from reading the file
    if (inizio != IntestazioneSQLite())
        throw EDatabaseError(QStringLiteral("Il file '") + file + QStringLiteral("' non è un database SQLite."));
}

// By the rights the opening of the file will use: the effective ones, which are the real ones
// for everyone but a process whose rights were changed (plain access() asks with the real ones,
// and for root with every capability it may take back).
bool ScritturaConsentita(const QString &percorso)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(percorso).constData(), W_OK, AT_EACCESS) == 0;
}

// A valid header over a damaged schema still opens: reading the schema finds it out.
void VerificaContenutoSQLite(QSqlDatabase &db, const QString &file)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !q.next()) {
        const QString dettaglio = TestoDriver(q.lastError());
        throw EDatabaseError(QStringLiteral("Il file '") + file +
                             QStringLiteral("' non è un database valido o è danneggiato.") +
                             (dettaglio.isEmpty() ? QString() : QLatin1Char('\n') + dettaglio));
    }
}
}  // namespace

// ---------------------------------------------------------------- TZEVSession

TZEVSession &ZEVSession()
{
    static TZEVSession s;
    return s;
}

void TZEVSession::Aggiungi(TXDatabase *db)
{
    QMutexLocker blocco(&FMutex);
    if (!FLista.contains(db))
        FLista.append(db);
}

void TZEVSession::Rimuovi(TXDatabase *db)
{
    QMutexLocker blocco(&FMutex);
    FLista.removeAll(db);
}

void TZEVSession::PerOgni(const std::function<void(TXDatabase *)> &azione) const
{
    QMutexLocker blocco(&FMutex);
    for (TXDatabase *db : FLista)
        azione(db);
}

QStringList ComandiApertiConnessioni()
{
    QStringList aperti;
    ZEVSession().PerOgni([&](TXDatabase *db) {
        if (db->thread() != QThread::currentThread())
            return;
        QString nome = db->DatabaseName();
        if (nome.isEmpty())
            nome = db->objectName();
        if (nome.isEmpty())
            nome = db->NomeConnessioneQt();
        for (const QString &comando : db->ComandiAperti())
            aperti << nome + QStringLiteral(": ") + comando;
    });
    return aperti;
}

QStringList TransazioniAperteConnessioni(bool annulla)
{
    QList<TXDatabase *> aperte;
    QStringList nomi;
    ZEVSession().PerOgni([&](TXDatabase *db) {
        if (db->thread() != QThread::currentThread() || !db->Connected() || !db->InTransaction())
            return;
        aperte << db;
        QString nome = db->DatabaseName();
        if (nome.isEmpty())
            nome = db->objectName();
        if (nome.isEmpty())
            nome = db->NomeConnessioneQt();
        nomi << nome;
    });
    if (annulla)
        for (TXDatabase *db : aperte) {
            try {
                db->Rollback();
            } catch (const std::exception &) {
                // a connection that cannot even be reopened reports at its next use
            }
        }
    return nomi;
}

TXDatabase *TZEVSession::GetDatabaseByIndex(int i) const
{
    QMutexLocker blocco(&FMutex);
    return FLista.value(i);
}

int TZEVSession::Count() const
{
    QMutexLocker blocco(&FMutex);
    return FLista.size();
}

bool TZEVSession::NomeInUso(const QString &nome, const TXDatabase *escluso) const
{
    QMutexLocker blocco(&FMutex);
    for (TXDatabase *db : FLista)
        if (db != escluso && db->DatabaseName().compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TXDatabase *TZEVSession::GetDatabase(const QString &nome) const
{
    QMutexLocker blocco(&FMutex);
    for (TXDatabase *db : FLista)
        if (db->DatabaseName().compare(nome, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

void TZEVSession::GetListaDatabases(QStringList &lista, bool ordinata) const
{
    QMutexLocker blocco(&FMutex);
    lista.clear();
    for (TXDatabase *db : FLista)
        if (!db->DatabaseName().isEmpty())
            lista << db->DatabaseName();
    if (ordinata)
        lista.sort(Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- TXLockTmpTable

TXLockTmpTable &XLockTmpTable()
{
    static TXLockTmpTable t;
    return t;
}

void TXLockTmpTable::Somma(const QString &database, const QString &tabella, int delta)
{
    const QString chiave = (database + QLatin1Char('.') + tabella).toUpper();
    auto it = FConteggi.find(chiave);
    if (it == FConteggi.end()) {
        FChiavi.append(chiave);
        FConteggi.insert(chiave, delta);
    } else {
        *it += delta;
    }
}

void TXLockTmpTable::AddInstance(const QString &database, const QString &tabella) { Somma(database, tabella, 1); }

void TXLockTmpTable::RemoveInstance(const QString &database, const QString &tabella) { Somma(database, tabella, -1); }

int TXLockTmpTable::GetInstances(const QString &database, const QString &tabella) const
{
    return FConteggi.value((database + QLatin1Char('.') + tabella).toUpper(), 0);
}

void TXLockTmpTable::Clear(const QString &database)
{
    const QString prefisso = database.toUpper() + QLatin1Char('.');
    for (auto it = FConteggi.begin(); it != FConteggi.end(); ++it)
        if (it.key().startsWith(prefisso))
            it.value() = 0;
}

void TXLockTmpTable::SaveToFile(const QString &database, const QString &file) const
{
    const QString prefisso = database.toUpper() + QLatin1Char('.');
    QStringList righe;
    for (const QString &k : FChiavi)
        if (k.startsWith(prefisso))
            righe << k + QLatin1Char(';') + QString::number(FConteggi.value(k));
    if (righe.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&f);
    for (const QString &r : righe)
        out << r << '\n';
}

// ---------------------------------------------------------------- TXDatabase

TXDatabase::TXDatabase(QObject *owner) : QObject(owner)
{
    FNomeQt = QStringLiteral("kp7_db_%1").arg(++gProgressivoConnessioni);
    ZEVSession().Aggiungi(this);
}

TXDatabase::~TXDatabase()
{
    FCacheTabelle.clear();
    ChiudiContatori();
    if (FConnected) {
        try {
            Disconnetti();  // releases the session's reservations
        } catch (...) {
            // a destructor must not throw; the server drops the session anyway
        }
    }
    ZEVSession().Rimuovi(this);
    DisattivaLimiteSQLite();
    ChiudiStruttura();
    FDb = QSqlDatabase();
    if (QSqlDatabase::contains(FNomeQt))
        QSqlDatabase::removeDatabase(FNomeQt);
}

void TXDatabase::ErroreDatabase(const QString &messaggio) const
{
    // The alias ("LocalDatabase", "GlobalDatabase") is the name the user and the settings know.
    const QString nome = FDatabaseName.isEmpty() ? objectName() : FDatabaseName;
    throw EDatabaseError(nome.isEmpty() ? messaggio : nome + QStringLiteral(": ") + messaggio);
}

QString TXDatabase::NomePerMessaggi() const
{
    if (IsSQLite(FTipoDataBase))
        return DescrizioneDatabase(FParams.Values(QStringLiteral("Database")));
    if (FTipoDataBase == tdbSQLServer) {
        QString server = FParams.Values(QStringLiteral("HostName"));
        const QString porta = FParams.Values(QStringLiteral("Port"));
        if (!porta.isEmpty() && !server.contains(QLatin1Char(',')))
            server += QLatin1Char(',') + porta;
        return DescrizioneDatabase(FParams.Values(QStringLiteral("DataBase")), server);
    }
    return DescrizioneDatabase(FDatabaseName);
}

QString TXDatabase::MessaggioErrore(const QString &operazione, const QSqlError &errore) const
{
    if (IsSQLite(FTipoDataBase) && (errore.nativeErrorCode().toInt() & 0xFF) == SQLITE_READONLY)
        // The sentence already says it in Italian: the driver's own text follows bare.
        return MessaggioSolaLettura(operazione) + QLatin1Char('\n') + errore.text().trimmed();
    // An expired time limit says so, and which one: until the connection is made, the login's.
    auto secondi = [](int n) { return n == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(n); };
    QString dettaglio;
    if (IsSQLite(FTipoDataBase) && FLimiteSQLite && FLimiteSQLite->Scaduto &&
        errore.nativeErrorCode() == QLatin1String("9")) {
        FLimiteSQLite->Scaduto = false;
        dettaglio = QStringLiteral(" (interrotto perché non si è concluso entro ") + secondi(TimeoutQuery()) +
                    QLatin1Char(')');
    } else if (FTipoDataBase == tdbSQLServer && TempoScadutoODBC(errore)) {
        dettaglio = QStringLiteral(" (il server non ha risposto entro ") +
                    secondi(FConnected ? TimeoutQuery() : TimeoutLogin()) + QLatin1Char(')');
    }
    return MessaggioErroreDatabase(operazione + dettaglio, NomePerMessaggi(), errore);
}

QString TXDatabase::MessaggioSolaLettura(const QString &operazione) const
{
    return QStringLiteral("Impossibile completare ") + operazione + QStringLiteral(": il database ") +
           NomePerMessaggi() + QStringLiteral(" è aperto in sola lettura.");
}

void TXDatabase::SetDatabaseName(const QString &nome)
{
    if (nome == FDatabaseName)
        return;
    if (ZEVSession().NomeInUso(nome, this))
        throw EXError(QStringLiteral("Il database '") + nome + QStringLiteral("' è già presente!"));
    FDatabaseName = nome;
}

QString TXDatabase::PathDizionario() const
{
    if (FPathCustom.isEmpty())
        return FPathDizionario;
    return FPathDizionario + QLatin1Char(';') + FPathCustom;
}

void TXDatabase::SetPathDizionario(const QString &percorsi)
{
    auto conSeparatore = [](QString c) {
        if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
            c += QLatin1Char('/');
        return c;
    };
    const int p = percorsi.indexOf(QLatin1Char(';'));
    QString standard = p < 0 ? percorsi : percorsi.left(p);
    QString custom = p < 0 ? QString() : percorsi.mid(p + 1);
    if (custom.contains(QLatin1Char(';')))
        throw EXError(QStringLiteral("Impossibile indicare più di due path per il dizionario!"));
    standard = conSeparatore(standard);
    custom = conSeparatore(custom);
    // The descriptors kept so far were read from the folders being left.
    if (standard != FPathDizionario || custom != FPathCustom)
        SvuotaCacheDizionario();
    FPathDizionario = standard;
    FPathCustom = custom;
}

void TXDatabase::SetCodiceDitta(const QString &c)
{
    // A company's own descriptors sit in its folder under the customisation folder.
    if (c != FCodiceDitta)
        SvuotaCacheDizionario();
    FCodiceDitta = c;
}

void TXDatabase::SetTipoDataBase(TTipoDataBase t)
{
    if (!FConnected)
        FTipoDataBase = t;
}

void TXDatabase::SetUsoMaiuscole(TUsoMaiuscole u)
{
    if (!FConnected)
        FUsoMaiuscole = u;
}

QString TXDatabase::NomeParametro(TTipoDataBase tipo, TTipoParametro parametro)
{
    switch (tipo) {
    case tdbSconosciuto:
        return QString();
    case tdbLocale:
    case tdbSQLite:
        switch (parametro) {
        case tpServer: return QString();
        case tpDatabase: return QStringLiteral("Database");
        case tpUserName: return QStringLiteral("User_Name");
        case tpPassword: return QStringLiteral("Password");
        }
        break;
    case tdbSQLServer:
        switch (parametro) {
        case tpServer: return QStringLiteral("HostName");
        case tpDatabase: return QStringLiteral("DataBase");
        case tpUserName: return QStringLiteral("User_Name");
        case tpPassword: return QStringLiteral("Password");
        }
        break;
    case tdbDB2:
        switch (parametro) {
        case tpServer: return QStringLiteral("Database");
        case tpDatabase: return QStringLiteral("DataBase");
        case tpUserName: return QStringLiteral("User_Name");
        case tpPassword: return QStringLiteral("Password");
        }
        break;
    case tdbOracle:
        switch (parametro) {
        case tpServer: return QString();
        case tpDatabase: return QStringLiteral("DataBase");
        case tpUserName: return QStringLiteral("User_Name");
        case tpPassword: return QStringLiteral("Password");
        }
        break;
    }
    return QString();
}

QString TXDatabase::GetParametro(TTipoParametro tipo) const
{
    const QString nome = NomeParametro(FTipoDataBase, tipo);
    return nome.isEmpty() ? QString() : FParams.Values(nome);
}

void TXDatabase::SetParametro(TTipoParametro tipo, const QString &valore)
{
    if (FConnected)
        ErroreDatabase(QStringLiteral("Il database è già connesso!"));
    const QString nome = NomeParametro(FTipoDataBase, tipo);
    if (nome.isEmpty())
        return;
    // Unlike a plain Values assignment an empty value is kept: the line must stay for the driver.
    const int i = FParams.IndexOfName(nome);
    if (i >= 0)
        FParams.SetStrings(i, nome + QLatin1Char('=') + valore);
    else
        FParams.Add(nome + QLatin1Char('=') + valore);
}

void TXDatabase::GetConnectionParameters(TStringList &lista, TTipoDataBase tipo)
{
    lista.Clear();
    static const char *const locale[] = {
        "DriverName=DevartInterBase", "DataBase=DataBase Name", "RoleName=", "User_Name=", "Password=",
        "SQLDialect=3", "BlobSize=-1", "ErrorResourceFile=", "LocaleCode=0000",
        "DevartInterBase TransIsolation=ReadCommitted", "WaitOnLocks=True", "Charset=", "CharLength=1",
        "EnableBCD=True", "OptimizedNumerics=True", "LongStrings=True", "UseQuoteChar=False", "UseUnicode=True",
        "FetchAll=False", "DeferredBlobRead=False", "DeferredArrayRead=False"};
    static const char *const sqlServer[] = {
        "BlobSize=-1", "SchemaOverride=%.dbo", "HostName=", "DataBase=", "DriverName=DevartSQLServer",
        "User_Name=", "Password=", "LongStrings=True", "EnableBCD=True", "FetchAll=True",
        "IsolationLevel=ReadCommitted"};
    if (tipo == tdbLocale) {
        for (const char *r : locale)
            lista.Add(QString::fromLatin1(r));
    } else if (tipo == tdbSQLServer) {
        for (const char *r : sqlServer)
            lista.Add(QString::fromLatin1(r));
    } else if (tipo == tdbSQLite) {
        lista.Add(QStringLiteral("DriverName=SQLite"));
        lista.Add(QStringLiteral("Database="));
    }
}

void TXDatabase::ParametriForzati(TTipoDataBase tipo, TStringList &parametri)
{
    auto forza = [&](const QString &nome, const QString &valore) {
        const int i = parametri.IndexOfName(nome);
        if (i >= 0)
            parametri.SetStrings(i, nome + QLatin1Char('=') + valore);
        else
            parametri.Add(nome + QLatin1Char('=') + valore);
    };
    if (tipo == tdbSQLServer) {
        forza(QStringLiteral("FetchAll"), QStringLiteral("True"));
        forza(QStringLiteral("SQLServer TransIsolation"), QStringLiteral("ReadCommited"));
        forza(QStringLiteral("SchemaOverride"), QStringLiteral("%.dbo"));
    } else if (tipo == tdbOracle) {
        forza(QStringLiteral("EnableBCD"), QStringLiteral("0"));
        forza(QStringLiteral("SmallIntPrecision"), QStringLiteral("5"));
        forza(QStringLiteral("IntegerPrecision"), QStringLiteral("10"));
    }
}

QStringList TXDatabase::ComandiSessione(TTipoDataBase tipo, const QString &etichetta)
{
    QStringList c;
    if (tipo == tdbSQLServer) {
        c << SQLEtichettaSessione(etichetta);
        c << QStringLiteral("IF @@language <> 'us_english' SET LANGUAGE us_english");
    } else if (tipo == tdbOracle) {
        c << QStringLiteral("alter session set NLS_COMP=LINGUISTIC")
          << QStringLiteral("alter session set NLS_SORT=BINARY_CI")
          << QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'MM/DD/YYYY'")
          << QStringLiteral("ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'MM/DD/YYYY'");
    }
    return c;
}

QString TXDatabase::SQLEtichettaSessione(const QString &etichetta)
{
    return QStringLiteral("DECLARE @Valore varbinary( 128 )") + CR +
           QStringLiteral("SET @Valore = CONVERT( varbinary( 128 ), ") + QuotedStrN(etichetta) +
           QStringLiteral(" )") + CR + QStringLiteral("SET context_info @Valore");
}

QString TXDatabase::ChecksumEtichetta(const QString &coda)
{
    quint32 somma = 0;
    const int n = std::min<int>(coda.size(), 256);
    for (int i = 0; i < n; ++i) {
        const quint32 c = coda[i].unicode();
        const quint32 pos = static_cast<quint32>(i + 1);
        somma += ((c % 2 == 1) ? c * 3u : c) + pos * ((c % 3u) + 1u);
    }
    const QString hex = QString::number(somma, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return hex.right(4);
}

QString TXDatabase::CalcolaEtichettaSessione(const QString &eseguibile, const QString &computer,
                                             const QString &utente, const QString &sessione)
{
    auto normalizza = [](const QString &s) {
        const QString t = s.left(256).toLower();
        return t.isEmpty() ? QStringLiteral("[Sconosciuto]") : t;
    };
    QString etichetta = normalizza(computer) + QLatin1Char('_') + normalizza(utente);
    const QString sess = sessione.trimmed();
    if (!sess.isEmpty())
        etichetta += QLatin1Char('_') + sess;
    etichetta = eseguibile + QLatin1Char(':') + etichetta;
    if (etichetta.size() > 50)
        etichetta = etichetta.left(46) + ChecksumEtichetta(etichetta.mid(46));
    return etichetta;
}

QString TXDatabase::EtichettaSessione() const
{
    return CalcolaEtichettaSessione(NomeEseguibile(), CartelleSpeciali().NomeComputer(),
                                    CartelleSpeciali().NomeUtente(), LeggiNomeSessione());
}

namespace {
using TAttributi = QList<std::pair<QString, QString>>;

// How the installed FreeTDS driver reads a connection string: a value that opens with "{" runs
// to the first "}" followed by ";" (or to the end of the string) and is taken as it is, doubled
// braces included; any other value runs to the next ";".
TAttributi LetturaFreeTDS(const QString &s)
{
    TAttributi a;
    const int n = s.size();
    int p = 0;
    while (p < n) {
        while (p < n && s[p] == QLatin1Char(';'))
            ++p;
        const int uguale = s.indexOf(QLatin1Char('='), p);
        if (uguale < 0)
            break;
        while (p < uguale && s[p] == QLatin1Char(' '))
            ++p;
        const QString chiave = s.mid(p, uguale - p);
        int inizio = uguale + 1;
        int fine = -1;
        if (inizio < n && s[inizio] == QLatin1Char('{')) {
            ++inizio;
            for (int i = s.indexOf(QLatin1Char('}'), inizio); i >= 0; i = s.indexOf(QLatin1Char('}'), i + 1))
                if (i + 1 < n && s[i + 1] == QLatin1Char(';')) {
                    fine = i;
                    break;
                }
        } else {
            fine = s.indexOf(QLatin1Char(';'), inizio);
        }
        if (fine < 0)
            fine = n;
        a.append({chiave, s.mid(inizio, fine - inizio)});
        p = fine;
        if (p >= n)
            break;
        if (s[p] == QLatin1Char('}'))
            ++p;
        ++p;
    }
    return a;
}

// How the unixODBC driver manager reads it to find the driver: a braced value runs to the first
// "}" not doubled, "}}" standing for "}".
TAttributi LetturaDriverManager(const QString &s)
{
    TAttributi a;
    const int n = s.size();
    int p = 0;
    for (;;) {
        while (p < n && (s[p].isSpace() || s[p] == QLatin1Char(';')))
            ++p;
        const int uguale = s.indexOf(QLatin1Char('='), p);
        if (p >= n || uguale < 0)
            break;
        const QString chiave = s.mid(p, uguale - p);
        p = uguale + 1;
        QString valore;
        if (p < n && s[p] == QLatin1Char('{')) {
            ++p;
            while (p < n && (s[p] != QLatin1Char('}') || (p + 1 < n && s[p + 1] == QLatin1Char('}')))) {
                valore += s[p];
                p += s[p] == QLatin1Char('}') ? 2 : 1;
            }
            if (p < n)
                ++p;
        } else {
            const int fine = s.indexOf(QLatin1Char(';'), p);
            valore = s.mid(p, (fine < 0 ? n : fine) - p);
            p = fine < 0 ? n : fine;
        }
        a.append({chiave, valore});
    }
    return a;
}

// An attribute value as both readers above take it back unchanged where that can be done.
QString ValoreODBC(const QString &v)
{
    if (!v.contains(QLatin1Char(';')) && !v.startsWith(QLatin1Char('{')) && v == v.trimmed())
        return v;
    return QLatin1Char('{') + v + QLatin1Char('}');
}

// The longest user name, password or database name FreeTDS sends whole (UTF-16 units).
constexpr int kLunghezzaMassimaLogin = 128;

[[noreturn]] void ValoreNonTrasmissibile(const QString &parametro, const QString &driver, const QString &motivo)
{
    throw EDatabaseError(QStringLiteral("Il valore del parametro di connessione '") + parametro +
                         QStringLiteral("' non può essere passato al driver ODBC '") + driver +
                         QStringLiteral("' così com'è: ") + motivo +
                         QStringLiteral(". Modificarlo nella configurazione della connessione."));
}
}  // namespace

int TXDatabase::LeggiTimeout(const TStringList &parametri, const QString &nome, int predefinito)
{
    bool ok = false;
    const int v = parametri.Values(nome).trimmed().toInt(&ok);
    return ok && v > 0 ? v : predefinito;
}

QString TXDatabase::StringaConnessioneODBC(const TStringList &parametri)
{
    QString host = parametri.Values(QStringLiteral("HostName"));
    QString porta = parametri.Values(QStringLiteral("Port"));
    const int virgola = host.indexOf(QLatin1Char(','));
    if (virgola >= 0) {
        if (porta.isEmpty())
            porta = host.mid(virgola + 1).trimmed();
        host = host.left(virgola).trimmed();
    }
    QString driver = parametri.Values(QStringLiteral("ODBCDriver"));
    if (driver.isEmpty())
        driver = QStringLiteral("FreeTDS");
    // No brace escaping reads the same in the driver manager and in FreeTDS: a driver name
    // with braces would end early in one of them and add attributes.
    for (const QChar c : driver)
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c.category() == QChar::Other_Control)
            throw EDatabaseError(QStringLiteral("Il nome del driver ODBC '") + driver +
                                 QStringLiteral("' non è valido: non può contenere parentesi graffe "
                                                "né caratteri di controllo."));
    QString tds = parametri.Values(QStringLiteral("TDSVersion"));
    if (tds.isEmpty())
        tds = QStringLiteral("7.4");

    // Each attribute with the connection parameter it comes from, to name it in a refusal.
    TAttributi attesi;
    QStringList origini;
    auto aggiungi = [&](const QString &attributo, const QString &valore, const QString &parametro) {
        attesi.append({attributo, valore});
        origini << parametro;
    };
    aggiungi(QStringLiteral("DRIVER"), driver, QStringLiteral("ODBCDriver"));
    aggiungi(QStringLiteral("SERVER"), host, QStringLiteral("HostName"));
    if (!porta.isEmpty())
        aggiungi(QStringLiteral("PORT"), porta, QStringLiteral("Port"));
    aggiungi(QStringLiteral("DATABASE"), parametri.Values(QStringLiteral("DataBase")), QStringLiteral("DataBase"));
    aggiungi(QStringLiteral("UID"), parametri.Values(QStringLiteral("User_Name")), QStringLiteral("User_Name"));
    aggiungi(QStringLiteral("PWD"), parametri.Values(QStringLiteral("Password")), QStringLiteral("Password"));
    aggiungi(QStringLiteral("TDS_Version"), tds, QStringLiteral("TDSVersion"));
    aggiungi(QStringLiteral("Timeout"),
             QString::number(LeggiTimeout(parametri, QStringLiteral("QueryTimeout"), kTimeoutQueryPredefinito)),
             QStringLiteral("QueryTimeout"));
    aggiungi(QStringLiteral("ClientCharset"), QStringLiteral("UTF-8"), QString());

    QString s;
    for (int i = 0; i < attesi.size(); ++i) {
        const QString &valore = attesi[i].second;
        if (valore.contains(QChar(0)))
            ValoreNonTrasmissibile(origini[i], driver, QStringLiteral("contiene il carattere nullo"));
        const bool credenziale = origini[i] == QLatin1String("DataBase") || origini[i] == QLatin1String("User_Name") ||
                                 origini[i] == QLatin1String("Password");
        if (credenziale && valore.size() > kLunghezzaMassimaLogin)  // the driver cuts longer ones
            ValoreNonTrasmissibile(origini[i], driver,
                                   QStringLiteral("supera i %1 caratteri").arg(kLunghezzaMassimaLogin));
        s += attesi[i].first + QLatin1Char('=') +
             (i == 0 ? QLatin1Char('{') + valore + QLatin1Char('}') : ValoreODBC(valore)) + QLatin1Char(';');
    }

    // The string is read twice, by the driver manager to find the driver and by FreeTDS for the
    // rest: every value must come back whole from FreeTDS, and no value may give the driver
    // manager an attribute of its own (another driver, a DSN, a file to write).
    const TAttributi freetds = LetturaFreeTDS(s);
    for (int i = 0; i < attesi.size(); ++i)
        if (i >= freetds.size() || freetds[i] != attesi[i])
            ValoreNonTrasmissibile(origini[i], driver, QStringLiteral("contiene la sequenza \"};\""));
    static const QStringList riservati = {QStringLiteral("DRIVER"),    QStringLiteral("DSN"),
                                          QStringLiteral("FILEDSN"),   QStringLiteral("SAVEFILE"),
                                          QStringLiteral("DMEnvAttr"), QStringLiteral("DMConnAttr"),
                                          QStringLiteral("DMStmtAttr")};
    const TAttributi dm = LetturaDriverManager(s);
    int uguali = 0;
    while (uguali < dm.size() && uguali < attesi.size() && dm[uguali] == attesi[uguali])
        ++uguali;
    for (int i = std::max(uguali, 1); i < dm.size(); ++i)
        if (riservati.contains(dm[i].first.trimmed(), Qt::CaseInsensitive))
            ValoreNonTrasmissibile(origini.value(uguali), driver,
                                   QStringLiteral("il driver manager ODBC vi leggerebbe l'attributo \"") +
                                       dm[i].first.trimmed() + QLatin1Char('"'));
    return s;
}

QStringList TXDatabase::ComandiAperti() const
{
    QStringList aperti;
    if (IsSQLite(FTipoDataBase)) {
        ComandiApertiSQLite(HandleSQLite(FDb), QString(), aperti);
        ComandiApertiSQLite(HandleSQLite(FDBContatori), QStringLiteral("contatori: "), aperti);
    }
    // A transaction begun through this object and never ended, whatever the server.
    if (FInTransazione && !aperti.contains(QStringLiteral("transazione aperta")))
        aperti << QStringLiteral("transazione aperta");
    return aperti;
}

void TXDatabase::SetConnected(bool c)
{
    if (c == FConnected)
        return;
    if (c)
        Connetti();
    else
        Disconnetti();
}

void TXDatabase::Connetti()
{
    if (!FErroreApertura.isEmpty())
        ErroreDatabase(FErroreApertura);
    FGlobal_Contatore = 0;
    SvuotaCacheStruttura();
    ParametriForzati(FTipoDataBase, FParams);

    if (QSqlDatabase::contains(FNomeQt)) {
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNomeQt);
    }
    if (IsSQLite(FTipoDataBase)) {
        const QString file = FParams.Values(QStringLiteral("Database"));
        if (file.isEmpty())
            ErroreDatabase(QStringLiteral("Nome del database non indicato nei parametri di connessione!"));
        const bool memoria = file == QLatin1String(":memory:");
        // A missing company file would be created empty by SQLite: refuse it instead.
        if (!memoria && !QFileInfo::exists(file))
            ErroreDatabase(QStringLiteral("Il file di database '") + file + QStringLiteral("' non esiste!"));
        // A fresh work database may be an empty file (a copy of "DBTemp.Empty"); a company or login
        // database never is.
        if (!memoria)
            ControllaFileSQLite(file, FTipoDataBase == tdbLocale);
        FSolaLetturaSupporto = !memoria && !SupportoScrivibile(file);
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FNomeQt);
        QString opzioni = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
        if (FSolaLetturaSupporto) {
            // WAL needs its side files beside the database: where they cannot be made, the file is
            // read as it stands, which only holds while nobody can write it either.
            const bool cartellaScrivibile = VerificaScrittura()(QFileInfo(file).absolutePath());
            FDb.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                                (cartellaScrivibile ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=ro&immutable=1")));
            opzioni += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
            if (!FReadOnly) {
                FReadOnly = true;
                FReadOnlyDaSupporto = true;
            }
        } else {
            FDb.setDatabaseName(file);
        }
        FDb.setConnectOptions(opzioni);
    } else if (FTipoDataBase == tdbSQLServer) {
        QString stringa;
        try {
            stringa = StringaConnessioneODBC(FParams);  // refused values never reach the driver
        } catch (const EXError &e) {
            ErroreDatabase(e.Message());
        }
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FNomeQt);
        FDb.setDatabaseName(stringa);
        // The login limit covers reaching the server and logging in; the statement limit travels
        // in the connection string, as FreeTDS takes it for every statement.
        FDb.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(TimeoutLogin()));
    } else {
        ErroreDatabase(QStringLiteral("Tipo di database non supportato da questo client: impossibile connettersi!"));
    }

    if (!FDb.open()) {
        const QString errore = MessaggioErrore(QStringLiteral("la connessione"), FDb.lastError());
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNomeQt);
        RipristinaSolaLettura();
        throw EDatabaseError(errore);
    }
    FConnected = true;
    FInTransazione = false;

    try {
        if (IsSQLite(FTipoDataBase)) {
            AttivaLimiteSQLite();
            const QString file = FParams.Values(QStringLiteral("Database"));
            if (file != QLatin1String(":memory:"))
                VerificaContenutoSQLite(FDb, file);
            // The engine's default cache (2 MB) is smaller than a company with years of
            // activities: after a form has walked the large tables, the small ones every form reads
            // would be read from the file again. Pages are taken only as they are read.
            QSqlQuery(FDb).exec(QStringLiteral("PRAGMA cache_size=-65536"));
            if (!FSolaLetturaSupporto) {
                ImpostaWALSQLite(FDb, 10000);
                QSqlQuery(FDb).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            }
            RegistraFunzioniTSQL(FDb);
        }
        const QString etichetta = FTipoDataBase == tdbSQLServer ? EtichettaSessione() : QString();
        for (const QString &comando : ComandiSessione(FTipoDataBase, etichetta)) {
            if (FSenzaLavoroSessione && FTipoDataBase == tdbSQLServer && comando == SQLEtichettaSessione(etichetta))
                continue;
            ExecuteDirect(comando);
        }
    } catch (...) {
        FDb.close();
        FConnected = false;
        RipristinaSolaLettura();
        throw;
    }
    if (!FSenzaLavoroSessione)
        Rilascia(QString(), QString(), QString());
    LeggiListaViews();
}

void TXDatabase::LeggiListaViews()
{
    FListaViews.Clear();
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Tabella, NomeDB") + CR + QStringLiteral("FROM ElencoView")))
        return;
    while (q.next())
        FListaViews.Add(q.value(0).toString().toUpper() + QLatin1Char('=') + q.value(1).toString());
}

void TXDatabase::Disconnetti()
{
    if (!FSenzaLavoroSessione) {
        XLockTmpTable().Clear(FDatabaseName);
        Rilascia(QString(), QString(), QString());
    }
    FSessionePrenotazioni.reset();
    ChiudiContatori();
    if (FAutoCloseCDS) {
        while (!FListaDataset.isEmpty()) {
            TXDatasetCollegato *d = FListaDataset.takeFirst();
            try {
                d->ChiudiPerDisconnessione();
            } catch (...) {
                // one dataset that cannot close must not keep the others open
            }
        }
    }
    if (FInTransazione || MotoreInTransazione()) {
        QSqlError errore;
        if (IsSQLite(FTipoDataBase))
            EseguiComandoTransazione(QStringLiteral("ROLLBACK"), errore);
        else
            FDb.rollback();
        FInTransazione = false;
    }
    DisattivaLimiteSQLite();
    ChiudiStruttura();
    FDb.close();
    FConnected = false;
    RipristinaSolaLettura();
}

void TXDatabase::RipristinaSolaLettura()
{
    // Only what the media imposed goes with the connection; a read-only switch stays.
    if (FReadOnlyDaSupporto)
        FReadOnly = false;
    FReadOnlyDaSupporto = false;
    FSolaLetturaSupporto = false;
}

TXDatabase::TVerificaScrittura &TXDatabase::VerificaScrittura()
{
    static TVerificaScrittura verifica = ScritturaConsentita;
    return verifica;
}

void TXDatabase::SetVerificaScrittura(TVerificaScrittura verifica)
{
    VerificaScrittura() = verifica ? std::move(verifica) : TVerificaScrittura(ScritturaConsentita);
}

bool TXDatabase::SupportoScrivibile(const QString &file)
{
    const QFileInfo fi(file);
    return VerificaScrittura()(fi.absoluteFilePath()) && VerificaScrittura()(fi.absolutePath());
}

void TXDatabase::AttivaLimiteSQLite()
{
    sqlite3 *h = HandleSQLite(FDb);
    if (!h)
        return;
    if (!FLimiteSQLite)
        FLimiteSQLite = std::make_unique<TXLimiteTempoSQLite>();
    FLimiteSQLite->Limite = std::chrono::seconds(TimeoutQuery());
    FLimiteSQLite->Scaduto = false;
    FLimiteSQLite->Osservatore = &FOsservatoreIstruzioni;
    FLimiteSQLite->AttesaMassima = std::chrono::milliseconds(FAttesaOccupatoMs);
    FLimiteSQLite->TransazioneConsentita = false;
    FLimiteSQLite->TransazioneRifiutata = false;
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &TXLimiteTempoSQLite::InizioIstruzione, FLimiteSQLite.get());
    sqlite3_progress_handler(h, 1000, &TXLimiteTempoSQLite::Controlla, FLimiteSQLite.get());
    sqlite3_busy_handler(h, &TXLimiteTempoSQLite::Occupato, FLimiteSQLite.get());
    sqlite3_set_authorizer(h, &TXLimiteTempoSQLite::Autorizza, FLimiteSQLite.get());
}

void TXDatabase::DisattivaLimiteSQLite()
{
    if (sqlite3 *h = FLimiteSQLite ? HandleSQLite(FDb) : nullptr) {
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
        sqlite3_set_authorizer(h, nullptr, nullptr);
        sqlite3_busy_timeout(h, FAttesaOccupatoMs);
    }
}


void TXDatabase::RegistraDataset(TXDatasetCollegato *d)
{
    if (!FListaDataset.contains(d))
        FListaDataset.append(d);
}

void TXDatabase::RimuoviDataset(TXDatasetCollegato *d) { FListaDataset.removeAll(d); }

QString TXDatabase::FormatDataSQL(TTipoDataBase tipo, TDateTime data)
{
    const QDate d = QDateDaData(data);
    switch (tipo) {
    case tdbDB2:
        return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.0'");
    case tdbLocale:
    case tdbSQLite:
        // The embedded databases store dates as ISO text: the literal must compare equal to it.
        return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'");
    default:
        return QLatin1Char('\'') + d.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
    }
}

QString TXDatabase::FormatDataSQL(TDateTime data) const { return FormatDataSQL(FTipoDataBase, data); }

bool TXDatabase::MotoreInTransazione() const
{
    if (!IsSQLite(FTipoDataBase))
        return false;
    sqlite3 *h = HandleSQLite(FDb);
    return h && sqlite3_get_autocommit(h) == 0;
}

bool TXDatabase::InTransaction() const
{
    // The engine's own state counts as much as the flag: a transaction the flag does not know of
    // would hold every later statement of this client, unseen by the others.
    return FInTransazione || MotoreInTransazione();
}

void TXDatabase::SetAttesaOccupato(int millisecondi)
{
    FAttesaOccupatoMs = std::max(0, millisecondi);
    if (FLimiteSQLite)
        FLimiteSQLite->AttesaMassima = std::chrono::milliseconds(FAttesaOccupatoMs);
}

TXDatabase::TAvvisoAttesa &TXDatabase::AvvisoAttesaModificabile()
{
    static TAvvisoAttesa avviso;
    return avviso;
}

const TXDatabase::TAvvisoAttesa &TXDatabase::AvvisoAttesa() { return AvvisoAttesaModificabile(); }

void TXDatabase::SetAvvisoAttesa(TAvvisoAttesa avviso) { AvvisoAttesaModificabile() = std::move(avviso); }

bool TXDatabase::EseguiComandoTransazione(const QString &comando, QSqlError &errore)
{
    bool eseguito;
    QSqlQuery q(FDb);
    {
        TConsensoTransazioni consenso(*this);
        eseguito = q.exec(comando);
    }
    if (!eseguito)
        errore = q.lastError();
    return eseguito;
}

TXDatabase::TConsensoTransazioni::TConsensoTransazioni(TXDatabase &db) : Db(db), Prima(false)
{
    if (Db.FLimiteSQLite) {
        Prima = Db.FLimiteSQLite->TransazioneConsentita;
        Db.FLimiteSQLite->TransazioneConsentita = true;
    }
}

TXDatabase::TConsensoTransazioni::~TConsensoTransazioni()
{
    if (Db.FLimiteSQLite)
        Db.FLimiteSQLite->TransazioneConsentita = Prima;
}

void TXDatabase::StartTransaction()
{
    if (!FConnected)
        Open();
    if (FInTransazione)
        ErroreDatabase(QStringLiteral("Transazione già attiva!"));
    if (MotoreInTransazione()) {
        // Nested into a transaction nobody here began, the caller's work would neither be its own
        // nor ever be confirmed: the stray transaction is undone and the caller stopped.
        RiapriSeTransazioneRimasta();
        throw EDatabaseError(QStringLiteral("Errore del database ") + NomePerMessaggi() +
                             QStringLiteral(": la connessione era dentro una transazione non aperta dal programma, "
                                            "che è stata annullata. L'operazione non è stata eseguita."));
    }
    if (IsSQLite(FTipoDataBase)) {
        // IMMEDIATE takes the write lock at once: a deferred transaction that later writes could
        // fail on a snapshot that another connection has already changed.
        QSqlError errore;
        if (!EseguiComandoTransazione(QStringLiteral("BEGIN IMMEDIATE"), errore))
            throw EDatabaseError(MessaggioErrore(QStringLiteral("l'avvio della transazione"), errore));
    } else if (!FDb.transaction()) {
        throw EDatabaseError(MessaggioErrore(QStringLiteral("l'avvio della transazione"), FDb.lastError()));
    }
    FInTransazione = true;
}

void TXDatabase::Commit()
{
    if (!FInTransazione)
        ErroreDatabase(QStringLiteral("Nessuna transazione attiva!"));
    QString errore;
    if (IsSQLite(FTipoDataBase)) {
        if (!MotoreInTransazione()) {
            // The engine ended it by itself (an interrupted statement, a full disk): what was
            // written after that was not part of it, and the caller's work is not whole.
            FInTransazione = false;
            throw EDatabaseError(QStringLiteral("Salvataggio non riuscito: la transazione era già stata annullata dal "
                                                "database ") +
                                 NomePerMessaggi() + QStringLiteral(". Le modifiche non sono state salvate."));
        }
        // A COMMIT refused because another program holds the file is tried again while the wait
        // for a lock lasts; the busy handler has already waited for most kinds of lock.
        QElapsedTimer attesa;
        attesa.start();
        QSqlError e;
        bool occupato = false;
        for (;;) {
            if (EseguiComandoTransazione(QStringLiteral("COMMIT"), e) || !MotoreInTransazione())
                break;
            occupato = (e.nativeErrorCode().toInt() & 0xFF) == SQLITE_BUSY ||
                       (e.nativeErrorCode().toInt() & 0xFF) == SQLITE_LOCKED;
            if (!occupato || attesa.elapsed() >= FAttesaOccupatoMs)
                break;
            QThread::msleep(20);
        }
        if (MotoreInTransazione()) {
            errore = QStringLiteral("Salvataggio non riuscito: le modifiche non sono state salvate.\n");
            if (occupato)
                errore += QStringLiteral("Il database è bloccato da un altro programma, che non lo ha liberato entro "
                                         "%1 secondi: riprovare più tardi.\n")
                              .arg((FAttesaOccupatoMs + 999) / 1000);
            errore += MessaggioErrore(QStringLiteral("la conferma della transazione"), e);
        }
    } else if (!FDb.commit()) {
        errore = QStringLiteral("Salvataggio non riuscito: le modifiche non sono state salvate.\n") +
                 MessaggioErrore(QStringLiteral("la conferma della transazione"), FDb.lastError());
    }
    if (!errore.isEmpty()) {
        // A refused commit (a deferred constraint, a lock) leaves the transaction open on SQLite,
        // holding the write lock and the snapshot: it is undone, and the caller learns why.
        try {
            Rollback();
        } catch (const std::exception &) {
            // the commit's error is the one to report
        }
        throw EDatabaseError(errore);
    }
    FInTransazione = false;
}

void TXDatabase::Rollback()
{
    if (!InTransaction())
        ErroreDatabase(QStringLiteral("Nessuna transazione attiva!"));
    // Whatever the server answers, the transaction is over for this connection.
    FInTransazione = false;
    if (IsSQLite(FTipoDataBase)) {
        QSqlError errore;
        if (!EseguiComandoTransazione(QStringLiteral("ROLLBACK"), errore) && MotoreInTransazione()) {
            // The engine is still inside it: going on would run every later statement in there.
            RiapriSeTransazioneRimasta();
            if (MotoreInTransazione() || !FConnected)
                throw EDatabaseError(MessaggioErrore(QStringLiteral("l'annullamento della transazione"), errore));
        }
    } else if (!FDb.rollback()) {
        throw EDatabaseError(MessaggioErrore(QStringLiteral("l'annullamento della transazione"), FDb.lastError()));
    }
}

void TXDatabase::RiapriSeTransazioneRimasta()
{
    if (!MotoreInTransazione())
        return;
    FInTransazione = false;
    QSqlError errore;
    if (EseguiComandoTransazione(QStringLiteral("ROLLBACK"), errore) && !MotoreInTransazione())
        return;
    // Closing the file undoes whatever the transaction held; the connection opens again as new.
    // The datasets keep the rows they read; a statement still prepared on the old connection
    // reports an error at its next use instead of running inside the transaction.
    DisattivaLimiteSQLite();
    ChiudiStruttura();
    FDb.close();
    if (!FDb.open()) {
        FConnected = false;
        RipristinaSolaLettura();
        throw EDatabaseError(MessaggioErrore(QStringLiteral("la riapertura della connessione"), FDb.lastError()));
    }
    AttivaLimiteSQLite();
    if (!FSolaLetturaSupporto)
        QSqlQuery(FDb).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    RegistraFunzioniTSQL(FDb);
}

bool TXDatabase::IsDuplicateKeyError(TTipoDataBase tipo, const QString &messaggio)
{
    const QString m = messaggio.toUpper();
    if (m.contains(QLatin1String("KEY VIOLATION")))
        return true;
    switch (tipo) {
    case tdbLocale:
        return m.contains(QLatin1String("UNIQUE KEY")) || m.contains(QLatin1String("UNIQUE INDEX")) ||
               m.contains(QLatin1String("UNIQUE CONSTRAINT FAILED"));
    case tdbSQLite:
        return m.contains(QLatin1String("UNIQUE CONSTRAINT FAILED"));
    case tdbSQLServer:
        return m.contains(QLatin1String("DUPLICATE KEY"));
    default:
        return false;
    }
}

bool TXDatabase::IsDuplicateKeyError(const std::exception &e) const
{
    if (auto *x = dynamic_cast<const EXError *>(&e))
        return IsDuplicateKeyError(FTipoDataBase, x->Message());
    return IsDuplicateKeyError(FTipoDataBase, QString::fromUtf8(e.what()));
}

void TXDatabase::GetFieldNames(const QString &tabella, QStringList &lista)
{
    lista.clear();
    if (!FConnected)
        Open();
    // SQLite counts every schema change, whoever makes it: the names read under one version stand
    // until it moves, and a conversion or an import need not describe the table again each time.
    // Another server is asked every time, since a client elsewhere may alter the table unseen.
    bool conserva = false;
    if (IsSQLite(FTipoDataBase)) {
        if (!FStruttura)
            FStruttura = std::make_unique<TXStrutturaTabelle>();
        conserva = SchemaNoto();
        if (conserva)
            if (const auto it = FStruttura->Colonne.constFind(tabella); it != FStruttura->Colonne.constEnd()) {
                lista = *it;
                return;
            }
    }
    const QSqlRecord r = FDb.record(tabella);
    for (int i = 0; i < r.count(); ++i)
        lista << r.fieldName(i);
    // The driver answers a failed reading as a table without columns: an empty list is not kept.
    if (conserva && !lista.isEmpty())
        FStruttura->Colonne.insert(tabella, lista);
}

void TXDatabase::GetFileNames(QStringList &lista)
{
    lista.clear();
    if (!FConnected)
        Open();
    lista = FDb.tables(QSql::Tables);
}

void TXDatabase::GetFileNames(TStringList &lista)
{
    QStringList l;
    try {
        GetFileNames(l);
    } catch (const EXError &) {
        // the list keeps what was read so far
    }
    lista.Clear();
    for (const QString &t : l)
        lista.Add(t);
    if (!lista.Sorted())
        lista.Sort();
}

QString TXDatabase::VersioneDBServer()
{
    if (!FConnected || FTipoDataBase != tdbSQLServer)
        return QString();
    QSqlQuery q(FDb);
    if (!q.exec(QStringLiteral("SELECT @@VERSION")) || !q.next())
        return QString();
    return q.value(0).toString().section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString TXDatabase::SQLUtentiCollegati(const QString &database, const QString &prefisso)
{
    return QStringLiteral("SELECT COUNT( DISTINCT CONVERT( VARCHAR(128), context_info ) )") + CR +
           QStringLiteral("FROM Master..sysprocesses P") + CR +
           QStringLiteral("INNER JOIN Master..sysdatabases D ON D.dbid = P.dbid") + CR +
           QStringLiteral("WHERE D.Name = ") + QuotedStrN(database) + CR + QStringLiteral("AND CONVERT( NVARCHAR( ") +
           QString::number(prefisso.size()) + QStringLiteral(" ), context_info ) = ") + QuotedStrN(prefisso);
}

int TXDatabase::GetUtentiCollegati()
{
    if (FTipoDataBase != tdbSQLServer)
        return 1;
    try {
        const QVariant v = ValoreSQL(SQLUtentiCollegati(FParams.Values(QStringLiteral("Database")),
                                                        NomeEseguibile() + QLatin1Char(':')));
        return v.toInt();
    } catch (const std::exception &e) {
        const QString m = dynamic_cast<const EXError *>(&e) ? static_cast<const EXError &>(e).Message()
                                                            : QString::fromUtf8(e.what());
        MostraAvviso(QStringLiteral("Errore in GetUtentiCollegati: \"") + m + QStringLiteral("\"!"));
        return 999;
    }
}

QString TXDatabase::NormalizzaNomeTabella(TTipoDataBase tipo, const QString &tabella)
{
    const int p = tabella.indexOf(QLatin1Char('.'));
    switch (tipo) {
    case tdbSconosciuto:
        return tabella;
    case tdbLocale:
        return p < 0 ? tabella : tabella.left(p);
    default:
        return p < 0 ? tabella : tabella.mid(p + 1);
    }
}

QString TXDatabase::AdattaSQL(const QString &sql) const
{
    return IsSQLite(FTipoDataBase) ? AdattaSQLPerSQLite(sql) : sql;
}

QSqlQuery TXDatabase::Esegui(const QString &sql)
{
    if (!FConnected)
        Open();
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    if (FLimiteSQLite)
        FLimiteSQLite->TransazioneRifiutata = false;
    const bool eseguito = q.exec(AdattaSQL(sql));
    NotaComando(sql);
    if (!eseguito)
        ErroreEsecuzione(sql, q.lastError());
    return q;
}

void TXDatabase::ErroreEsecuzione(const QString &sql, const QSqlError &errore) const
{
    if (FLimiteSQLite && FLimiteSQLite->TransazioneRifiutata)
        throw EDatabaseError(QStringLiteral("Comando rifiutato: una transazione si apre e si chiude solo attraverso "
                                            "la connessione, mai con un comando SQL (\"") +
                             sql.trimmed().left(60) + QStringLiteral("\")."));
    throw EDatabaseError(MessaggioErrore(QStringLiteral("l'esecuzione del comando"), errore));
}

int TXDatabase::ExecuteDirect(const QString &sql)
{
    QSqlQuery q = Esegui(sql);
    return q.numRowsAffected();
}

QSqlQuery &TXDatabase::EseguiPreparata(const QString &sql, const QVariantList &valori, QSqlQuery &propria)
{
    if (!FConnected)
        Open();
    const auto prepara = [&](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!q.prepare(AdattaSQL(sql)))
            throw EDatabaseError(MessaggioErrore(QStringLiteral("l'esecuzione del comando"), q.lastError()));
    };
    // Kept by the text as the caller wrote it: a kept statement is neither adapted again nor
    // looked at for schema changes, which SQLite's schema version tells the structure's cache.
    QSqlQuery *q = &propria;
    bool tenuta = false;
    // A "*" may stand for other columns once the schema changes, and the driver reads a statement
    // prepared again by the engine with its former count of columns (out of its bounds): such a
    // text is prepared at every use. A list of named columns keeps its count.
    if (IsSQLite(FTipoDataBase) && !sql.contains(QLatin1Char('*'))) {
        if (!FStruttura)
            FStruttura = std::make_unique<TXStrutturaTabelle>();
        QHash<QString, QSqlQuery> &tenute = FStruttura->Preparate;
        if (const auto it = tenute.find(sql); it != tenute.end()) {
            q = &*it;
            tenuta = true;
        } else {
            QSqlQuery nuova(FDb);
            prepara(nuova);
            // Texts built from data (a column list) could grow without end: past the bound the
            // kept ones are let go and prepared again as they come.
            if (tenute.size() >= kPreparateTenute)
                tenute.clear();
            q = &*tenute.insert(sql, std::move(nuova));
        }
    } else {
        propria = QSqlQuery(FDb);
        prepara(propria);
    }
    for (qsizetype i = 0; i < valori.size(); ++i)
        q->bindValue(int(i), valori.at(i));
    if (FLimiteSQLite)
        FLimiteSQLite->TransazioneRifiutata = false;
    const bool eseguito = q->exec();
    if (!tenuta)
        NotaComando(sql);
    if (!eseguito)
        ErroreEsecuzione(sql, q->lastError());
    return *q;
}

int TXDatabase::ExecuteDirect(const QString &sql, const QVariantList &valori)
{
    QSqlQuery propria;
    QSqlQuery &q = EseguiPreparata(sql, valori, propria);
    const int righe = q.numRowsAffected();
    q.finish();
    return righe;
}

QVariantList TXDatabase::PrimaRiga(const QString &sql, const QVariantList &valori)
{
    QSqlQuery propria;
    QSqlQuery &q = EseguiPreparata(sql, valori, propria);
    QVariantList riga;
    if (q.next()) {
        const int colonne = q.record().count();
        riga.reserve(colonne);
        for (int i = 0; i < colonne; ++i)
            riga << q.value(i);
    }
    // A kept statement left on its row would hold the connection's snapshot (ComandiAperti).
    q.finish();
    return riga;
}

QVariant TXDatabase::ValoreSQL(const QString &sql)
{
    QSqlQuery q = Esegui(sql);
    if (!q.next())
        return QVariant();
    return q.value(0);
}
