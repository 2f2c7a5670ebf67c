/*
 * Builds a throwaway SQLite company for a test. The constructor joins two schema resources, a
 * small test table and the caller's extra SQL into one script, creates the database from it, opens
 * Db on the file and only then creates the two data modules, attaching Modulo to Db. Tests run SQL
 * through Esegui and Valore, change settings through Config and read the messages collected in Ui.
 * The destructor releases the modules while the connection is still there.
 */
#pragma once
// A temporary company for the document services: the embedded company and warehouse schema, a table of document rows, the company context (configuration and causals' lookups)
// and the module over the company connection.
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "documents/services/dmis_bas.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString RisorsaDocumentiServizi(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    // A resource that can't be opened throws, so the fixture stops here and no company is built
    // from half a schema.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

struct DittaDocumentiServizi : ::testing::Test {
    UiScriptata Ui;
    // Members are destroyed in reverse order: Db goes before Dir, which deletes the folder holding
    // the database file.
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISBas> Modulo;

    explicit DittaDocumentiServizi(const QString &altro = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The caller's SQL comes last, so it can fill or extend the tables created before it.
        CreaDatabaseSQLite(file, RisorsaDocumentiServizi("/schema/azienda.sql") + QLatin1Char('\n') +
                                     RisorsaDocumentiServizi("/schema/magazzino.sql") + QStringLiteral(R"(
CREATE TABLE RigheDocProva (KRigo INTEGER NOT NULL PRIMARY KEY, NumeroRigo INTEGER NOT NULL DEFAULT 0,
    Stato SMALLINT NOT NULL DEFAULT 0, DataInizioComp DATETIME, DataFineComp DATETIME);
)") + altro);
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~DittaDocumentiServizi() override
    {
        Modulo.reset();
        Contesto.reset();
        // The current user is shared by the whole process; a default one is put back so that a
        // test's changes don't reach the next test.
        UtenteCorrente() = TUtenteCorrente();
    }

    void Esegui(const QString &sql) { Db.ExecuteDirect(sql); }

    // The options of a configuration (name=value lines).
    void Config(const QString &modulo, const QString &numero, const QString &opzioni)
    {
        // Delete and insert replace the whole option set. The arguments are pasted into the SQL,
        // so they must not contain apostrophes.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2'").arg(modulo, numero));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3')")
                   .arg(modulo, numero, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        // The clearing follows the insert, so the old options can't be read back in between.
        // ConfigDitta may be null.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }

    QVariant Valore(const QString &sql)
    {
        // Gives the first column of the first row, or an invalid QVariant when there is none;
        // toInt() then yields 0, just like a stored 0.
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // The texts of the message boxes shown, in order.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    void Dimentica() { Ui.MessaggiPersonalizzati.clear(); }
};
