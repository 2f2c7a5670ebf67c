#pragma once
// The data module that owns the two connections every business module uses: the company's
// (KDBBase, "GlobalDatabase") and this running instance's local work database (KDBTemp,
// "LocalDatabase"). Each opens when its first dataset opens.

#include "ui/forms/registri_classi.h"

#include <QStringList>

class TXDatabase;

class TDMIDataBases : public TXDataModule {
    Q_OBJECT

public:
    // parametri: the command-line arguments after the program's name; eseguibile: the program's
    // path (its folder holds "DBTemp.Empty", its name names the work file). Reads the switches and
    // sets up both connections.
    TDMIDataBases(const QStringList &parametri, const QString &eseguibile, QObject *owner = nullptr);
    // As the data-module registry creates it: the running program's arguments and path.
    Q_INVOKABLE explicit TDMIDataBases(QObject *owner = nullptr);
    ~TDMIDataBases() override;

    TXDatabase *KDBBase = nullptr;
    TXDatabase *KDBTemp = nullptr;

    // Sets both connections up again from the logged-in company; a connected work database is
    // kept as it is, so a change of company keeps the instance's work tables.
    void InizializzaConnessioniDB();

    // The work file: the TempDB folder + the program's name with the extension ".TempDB".
    static QString NomeFileDBTemp(const QString &cartellaTempDB, const QString &eseguibile);

private:
    void DataModuleCreate();
    void ImpostaParametriDBTemp(const QString &file);

    QStringList FParametri;
    QString FEseguibile;
};

// The one module, set when it is created; null before and after.
extern TDMIDataBases *DMIDataBases;
