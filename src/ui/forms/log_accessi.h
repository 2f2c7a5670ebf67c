#pragma once
// The access log: who opened and closed which data form, from which computer and account, written
// to the company's "LogAccessi" once the log is given the company connection.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class TXDatabase;

enum TXAccessLogType { altLogon, altLogOff, altFormOpen, altFormClose };

class TXAccessLogManager {
public:
    // The user, computer and account of this moment.
    TXAccessLogManager();
    ~TXAccessLogManager();
    // The process-wide manager, created on first use.
    static TXAccessLogManager &Instance();

    // Remembers the connection and starts writing.
    void Initialize(TXDatabase *connessione);
    bool Active() const { return FActive; }
    // Records one event. Only a log without connection and an unknown kind raise: a failed write
    // must never stop the form that reports it.
    void LogAccess(TXAccessLogType tipo, const QString &formName, const QString &formDetail,
                   const QString &formDescription);

    static constexpr const char *SQLInserimento =
        "INSERT INTO LogAccessi (DataLog, IdUtente, Computer, NTUser, Operazione, Form, Titolo, DettagliForm) "
        "VALUES (GetDate(), :IdUtente, :Computer, :NTUser, :Operazione, :Form, :Titolo, :DettagliForm)";

private:
    void Scrivi(const QString &operazione, const QString &formName, const QString &formDetail,
                const QString &formDescription);

    TXDatabase &ConnessioneLog();

    bool FActive = false;
    int FIdUtente = 0;
    QString FComputer;
    QString FNTUser;
    QPointer<TXDatabase> FSQLConnection;
    // The log's own connection, kept between writes: opening one reads the company's whole schema
    // again. It serves while the company connection is the same one, on the same file or server.
    std::unique_ptr<TXDatabase> FConnessioneLog;
    QString FChiaveLog;
    QMetaObject::Connection FFineAzienda;
};
