#include "ui/forms/log_accessi.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "data/tipi_database.h"
#include "platform/cartelle_speciali.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sys/stat.h>

TXAccessLogManager::TXAccessLogManager()
    : FIdUtente(UtenteCorrente().Codice), FComputer(CartelleSpeciali().NomeComputer()),
      FNTUser(CartelleSpeciali().NomeUtente())
{
}

TXAccessLogManager::~TXAccessLogManager()
{
    QObject::disconnect(FFineAzienda);
    // The process-wide manager may end after the application and the database drivers, once the
    // program has returned: a connection still open then is left to the system, as closing it would
    // reach for what is already gone.
    if (!QCoreApplication::instance())
        (void)FConnessioneLog.release();
}

TXAccessLogManager &TXAccessLogManager::Instance()
{
    static TXAccessLogManager manager;
    return manager;
}

void TXAccessLogManager::Initialize(TXDatabase *connessione)
{
    FSQLConnection = connessione;
    FConnessioneLog.reset();
    FChiaveLog.clear();
    QObject::disconnect(FFineAzienda);
    // The log's connection ends with the company's.
    if (connessione)
        FFineAzienda = QObject::connect(connessione, &QObject::destroyed, [this] {
            FConnessioneLog.reset();
            FChiaveLog.clear();
        });
    // The user is known by now: the log may have been asked for before the login.
    FIdUtente = UtenteCorrente().Codice;
    FActive = true;
}

void TXAccessLogManager::LogAccess(TXAccessLogType tipo, const QString &formName, const QString &formDetail,
                                   const QString &formDescription)
{
    if (!FActive)
        return;
    if (!FSQLConnection)
        throw EXError(QStringLiteral("LogAccess: SQLConnection non definita"));
    QString operazione;
    switch (tipo) {
    case altLogon: operazione = QStringLiteral("Logon"); break;
    case altLogOff: operazione = QStringLiteral("Logout"); break;
    case altFormOpen: operazione = QStringLiteral("Form access"); break;
    case altFormClose: operazione = QStringLiteral("Form close"); break;
    default: throw EXError(QStringLiteral("Tipo log non riconosciuto!"));
    }
    try {
        Scrivi(operazione, formName, formDetail, formDescription);
    } catch (...) {
        // The log never stands in the way of the form.
    }
}

void TXAccessLogManager::Scrivi(const QString &operazione, const QString &formName, const QString &formDetail,
                                const QString &formDescription)
{
    TXDatabase &db = ConnessioneLog();
    TXSQLDataSet q;
    q.SetSQLConnection(&db);
    q.SetCommandText(QString::fromLatin1(SQLInserimento));
    q.Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(FIdUtente);
    const QString testi[] = {FComputer, FNTUser, operazione, formName, formDescription, formDetail};
    const char *nomi[] = {"Computer", "NTUser", "Operazione", "Form", "Titolo", "DettagliForm"};
    for (int i = 0; i < 6; ++i) {
        TParam &p = q.Params.ParamByName(QString::fromLatin1(nomi[i]));
        p.DataType = ftWideString;
        p.SetAsString(testi[i]);
    }
    try {
        if (q.ExecSQL() != 1)
            throw EXError(QStringLiteral("Error scrittura Log"));
    } catch (...) {
        // A connection the server dropped is not kept: the next write opens another.
        q.Close();
        FConnessioneLog.reset();
        FChiaveLog.clear();
        throw;
    }
}

TXDatabase &TXAccessLogManager::ConnessioneLog()
{
    // What the company connection stands for now: its parameters, its driver (made again at each
    // reconnection) and, for an embedded company, the file itself (a file put in its place is
    // another database).
    const QSqlDatabase &azienda = FSQLConnection->Connessione();
    QString chiave = FSQLConnection->Params().Text() + QLatin1Char('\n') +
                     QString::number(quintptr(azienda.driver()), 16);
    if (IsSQLite(FSQLConnection->TipoDataBase())) {
        struct stat s {};
        if (::stat(QFile::encodeName(FSQLConnection->Params().Values(QStringLiteral("Database"))).constData(), &s) == 0)
            chiave += QLatin1Char('\n') + QString::number(quint64(s.st_dev)) + QLatin1Char(':') +
                      QString::number(quint64(s.st_ino));
    }
    if (FConnessioneLog && FConnessioneLog->Connected() && chiave == FChiaveLog)
        return *FConnessioneLog;
    // A connection of its own: the log's write must not join the company connection's transaction.
    FConnessioneLog.reset();
    FChiaveLog.clear();
    auto db = std::make_unique<TXDatabase>();
    db->SetTipoDataBase(FSQLConnection->TipoDataBase());
    db->SetDriverName(FSQLConnection->DriverName());
    db->Params() = FSQLConnection->Params();
    db->SetLoginPrompt(false);
    db->Open();
    FConnessioneLog = std::move(db);
    FChiaveLog = chiave;
    return *FConnessioneLog;
}
