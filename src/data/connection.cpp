#include "data/connection.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/contatori_sqlite.h"
#include "data/dialetto_sqlite.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/sql_testo.h"
#include "platform/cartelle_speciali.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTextStream>

int XMemoDisplayLength = 50;

namespace {
const QChar CR(u'\r');

int gProgressivoConnessioni = 0;

QString NomeEseguibile()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("KP7Lirra");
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
    if (!FLista.contains(db))
        FLista.append(db);
}

void TZEVSession::Rimuovi(TXDatabase *db) { FLista.removeAll(db); }

TXDatabase *TZEVSession::GetDatabase(const QString &nome) const
{
    for (TXDatabase *db : FLista)
        if (db->DatabaseName().compare(nome, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

void TZEVSession::GetListaDatabases(QStringList &lista, bool ordinata) const
{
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
    FDb = QSqlDatabase();
    if (QSqlDatabase::contains(FNomeQt))
        QSqlDatabase::removeDatabase(FNomeQt);
}

void TXDatabase::ErroreDatabase(const QString &messaggio) const
{
    const QString nome = objectName().isEmpty() ? FDatabaseName : objectName();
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
    return MessaggioErroreDatabase(operazione, NomePerMessaggi(), errore);
}

void TXDatabase::SetDatabaseName(const QString &nome)
{
    if (nome == FDatabaseName)
        return;
    for (int i = 0; i < ZEVSession().Count(); ++i) {
        TXDatabase *altro = ZEVSession().GetDatabaseByIndex(i);
        if (altro != this && altro->DatabaseName().compare(nome, Qt::CaseInsensitive) == 0)
            throw EXError(QStringLiteral("Il database '") + nome + QStringLiteral("' è già presente!"));
    }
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
    FPathDizionario = conSeparatore(standard);
    FPathCustom = conSeparatore(custom);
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

QString TXDatabase::StringaConnessioneODBC(const TStringList &parametri)
{
    // Values with separators or braces are braced, so a password cannot add attributes.
    auto valore = [](const QString &v) -> QString {
        if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}')) ||
            v != v.trimmed()) {
            QString b = v;
            b.replace(QLatin1String("}"), QLatin1String("}}"));
            return QLatin1Char('{') + b + QLatin1Char('}');
        }
        return v;
    };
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
    QString tds = parametri.Values(QStringLiteral("TDSVersion"));
    if (tds.isEmpty())
        tds = QStringLiteral("7.4");
    QString s = QStringLiteral("DRIVER={") + driver + QStringLiteral("};SERVER=") + valore(host);
    if (!porta.isEmpty())
        s += QStringLiteral(";PORT=") + valore(porta);
    s += QStringLiteral(";DATABASE=") + valore(parametri.Values(QStringLiteral("DataBase")));
    s += QStringLiteral(";UID=") + valore(parametri.Values(QStringLiteral("User_Name")));
    s += QStringLiteral(";PWD=") + valore(parametri.Values(QStringLiteral("Password")));
    s += QStringLiteral(";TDS_Version=") + valore(tds) + QStringLiteral(";ClientCharset=UTF-8;");
    return s;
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
    FGlobal_Contatore = 0;
    ParametriForzati(FTipoDataBase, FParams);

    if (QSqlDatabase::contains(FNomeQt)) {
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNomeQt);
    }
    if (IsSQLite(FTipoDataBase)) {
        const QString file = FParams.Values(QStringLiteral("Database"));
        if (file.isEmpty())
            ErroreDatabase(QStringLiteral("Nome del database non indicato nei parametri di connessione!"));
        // A missing company file would be created empty by SQLite: refuse it instead.
        if (file != QLatin1String(":memory:") && !QFileInfo::exists(file))
            ErroreDatabase(QStringLiteral("Il file di database '") + file + QStringLiteral("' non esiste!"));
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FNomeQt);
        FDb.setDatabaseName(file);
        FDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else if (FTipoDataBase == tdbSQLServer) {
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FNomeQt);
        FDb.setDatabaseName(StringaConnessioneODBC(FParams));
    } else {
        ErroreDatabase(QStringLiteral("Tipo di database non supportato da questo client: impossibile connettersi!"));
    }

    if (!FDb.open()) {
        const QString errore = MessaggioErrore(QStringLiteral("la connessione"), FDb.lastError());
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNomeQt);
        throw EDatabaseError(errore);
    }
    FConnected = true;
    FInTransazione = false;

    try {
        if (IsSQLite(FTipoDataBase)) {
            QSqlQuery q(FDb);
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            RegistraFunzioniTSQL(FDb);
        }
        for (const QString &comando : ComandiSessione(FTipoDataBase, FTipoDataBase == tdbSQLServer
                                                                          ? EtichettaSessione()
                                                                          : QString()))
            ExecuteDirect(comando);
    } catch (...) {
        FDb.close();
        FConnected = false;
        throw;
    }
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
    XLockTmpTable().Clear(FDatabaseName);
    Rilascia(QString(), QString(), QString());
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
    if (FInTransazione) {
        FDb.rollback();
        FInTransazione = false;
    }
    FDb.close();
    FConnected = false;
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

void TXDatabase::StartTransaction()
{
    if (!FConnected)
        Open();
    if (FInTransazione)
        ErroreDatabase(QStringLiteral("Transazione già attiva!"));
    if (IsSQLite(FTipoDataBase)) {
        // IMMEDIATE takes the write lock at once: a deferred transaction that later writes could
        // fail on a snapshot that another connection has already changed.
        QSqlQuery q(FDb);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw EDatabaseError(MessaggioErrore(QStringLiteral("l'avvio della transazione"), q.lastError()));
    } else if (!FDb.transaction()) {
        throw EDatabaseError(MessaggioErrore(QStringLiteral("l'avvio della transazione"), FDb.lastError()));
    }
    FInTransazione = true;
}

void TXDatabase::Commit()
{
    if (!FInTransazione)
        ErroreDatabase(QStringLiteral("Nessuna transazione attiva!"));
    if (IsSQLite(FTipoDataBase)) {
        QSqlQuery q(FDb);
        if (!q.exec(QStringLiteral("COMMIT")))
            throw EDatabaseError(MessaggioErrore(QStringLiteral("la conferma della transazione"), q.lastError()));
    } else if (!FDb.commit()) {
        throw EDatabaseError(MessaggioErrore(QStringLiteral("la conferma della transazione"), FDb.lastError()));
    }
    FInTransazione = false;
}

void TXDatabase::Rollback()
{
    if (!FInTransazione)
        ErroreDatabase(QStringLiteral("Nessuna transazione attiva!"));
    // Whatever the server answers, the transaction is over for this connection.
    FInTransazione = false;
    if (IsSQLite(FTipoDataBase)) {
        QSqlQuery q(FDb);
        if (!q.exec(QStringLiteral("ROLLBACK")))
            throw EDatabaseError(MessaggioErrore(QStringLiteral("l'annullamento della transazione"), q.lastError()));
    } else if (!FDb.rollback()) {
        throw EDatabaseError(MessaggioErrore(QStringLiteral("l'annullamento della transazione"), FDb.lastError()));
    }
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
    const QSqlRecord r = FDb.record(tabella);
    for (int i = 0; i < r.count(); ++i)
        lista << r.fieldName(i);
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
    if (!q.exec(AdattaSQL(sql)))
        throw EDatabaseError(MessaggioErrore(QStringLiteral("l'esecuzione del comando"), q.lastError()));
    return q;
}

int TXDatabase::ExecuteDirect(const QString &sql)
{
    QSqlQuery q = Esegui(sql);
    return q.numRowsAffected();
}

QVariant TXDatabase::ValoreSQL(const QString &sql)
{
    QSqlQuery q = Esegui(sql);
    if (!q.next())
        return QVariant();
    return q.value(0);
}
