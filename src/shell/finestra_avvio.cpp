#include "shell/finestra_avvio.h"

#include "data/connection.h"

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
    }
}

TFinestraAvvio::~TFinestraAvvio() = default;

bool TFinestraAvvio::AggiornaFinestra()
{
    FFinestra.AggiornaFinestra(false, nullptr);
    return !FFinestra.Terminata();
}
