/*
 * Builds a fresh SQLite company for each test and leaves a base context running on it. The
 * constructor writes the schema file, opens Db on it and only then creates the context; the
 * destructor drops the context and resets the shared user. Tests change data through Esegui and
 * Config, and read back through Mostrati the texts that Ui recorded.
 */
#pragma once
// A temporary company for the document modules outside the CRM: the company schema over an SQLite
// file, the company context, the forms' message box recorded.
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Throws on a missing resource, so that setup stops there instead of building a company from an
// empty script.
inline QString RisorsaErp(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

struct DittaErp : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;

    DittaErp()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The newline keeps the last line of the first script from running into the first line of
        // the second.
        CreaDatabaseSQLite(file, RisorsaErp("/schema/azienda.sql") + QLatin1Char('\n') + RisorsaErp("/schema/magazzino.sql"));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
    }
    ~DittaErp() override
    {
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    void Esegui(const QString &sql) { Db.ExecuteDirect(sql); }

    // The options of a configuration (name=value lines).
    void Config(const QString &modulo, const QString &opzioni)
    {
        // Deleting first leaves one row for the module, however often a test changes its options.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '01'").arg(modulo));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '01', '%2')")
                   .arg(modulo, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        // Drops the options already loaded, so that the new row is read.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }

    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
};
