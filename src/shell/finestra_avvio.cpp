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
