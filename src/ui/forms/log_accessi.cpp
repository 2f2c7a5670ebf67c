#include "ui/forms/log_accessi.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "platform/cartelle_speciali.h"

TXAccessLogManager::TXAccessLogManager()
    : FIdUtente(UtenteCorrente().Codice), FComputer(CartelleSpeciali().NomeComputer()),
      FNTUser(CartelleSpeciali().NomeUtente())
{
}

TXAccessLogManager &TXAccessLogManager::Instance()
{
    static TXAccessLogManager manager;
    return manager;
}

void TXAccessLogManager::Initialize(TXDatabase *connessione)
{
    FSQLConnection = connessione;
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
    // A connection of its own: the log's write must not join the company connection's transaction.
    TXDatabase db;
    db.SetTipoDataBase(FSQLConnection->TipoDataBase());
    db.SetDriverName(FSQLConnection->DriverName());
    db.Params() = FSQLConnection->Params();
    db.SetLoginPrompt(false);
    db.Open();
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
    if (q.ExecSQL() != 1)
        throw EXError(QStringLiteral("Error scrittura Log"));
}
