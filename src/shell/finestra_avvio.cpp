#include "shell/finestra_avvio.h"

#include "crm/activities/forms/configurazione_utenti.h"
#include "data/connection.h"

#include <QPointer>

#include <QCoreApplication>
#include <QFileInfo>

TFinestraAvvio::TFinestraAvvio(const QStringList &argomenti, const QString &fileConfigurazione)
{
    FFinestra.setEnabled(false);
    FPreparazione.FileConfigurazione = fileConfigurazione;
    if (PreparaAccesso(FPreparazione, argomenti, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())) {
        FFinestra.KDBLogon = FPreparazione.KDBLogon.get();
        // The users table is where the window stores the user's settings, and the login of a
        // change of user and the password change read.
        FFinestra.TUtenti = FPreparazione.TUtenti.get();
        FFinestra.FCurrentConfigName = FPreparazione.FCurrentConfigName;
        FFinestra.IdUtenteINI = FPreparazione.IdUtenteINI;
        FFinestra.IdDittaINI = FPreparazione.IdDittaINI;
        FFinestra.FIsMultiConfig = FPreparazione.FIsMultiConfig;
        FFinestra.PathLocale = FPreparazione.PathLocale;
        // The CRM's users dialog lists the company's users from the login database.
        ProcDatabaseLogonCRM() = [db = QPointer<TXDatabase>(FPreparazione.KDBLogon.get())]() -> TXDatabase * { return db; };
    }
}

TFinestraAvvio::~TFinestraAvvio() { ProcDatabaseLogonCRM() = nullptr; }

bool TFinestraAvvio::AggiornaFinestra()
{
    FFinestra.AggiornaFinestra(false, nullptr);
    return !FFinestra.Terminata();
}
