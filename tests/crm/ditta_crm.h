#pragma once
// A temporary company for the CRM's tests: the embedded company's schema, the suite's account
// tables, and the CRM's objects installed by the CRM's own update from its shipped scripts.

#include "base/errori.h"
#include "crm/activities/module/aggiornamento_db.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline QString LeggiRisorsa(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File di prova non trovato: ") + percorso);
    return QString::fromUtf8(f.readAll());
}

// The shipped scripts copied under a customisation folder, as the login hands it.
inline void CopiaScriptCRM(const QString &custom)
{
    const QString origine = PercorsoProva(ppRisorse, "/crm/DittaScript/SQLite/");
    const QString destinazione = QDir(custom).filePath(QStringLiteral("Lirra/DittaScript/SQLite/"));
    QDir().mkpath(destinazione);
    for (const QString &nome : QDir(origine).entryList(QDir::Files))
        QFile::copy(origine + nome, destinazione + nome);
}

struct DittaCRM {
    QTemporaryDir Dir;
    TXDatabase Db;
    QString Custom;
    static constexpr const char *Nome = "DittaCRMProva";

    // conCRM: the CRM's objects installed (a company of the suite without them otherwise).
    explicit DittaCRM(bool conCRM = true, const QString &sql = QString(), const char *nome = Nome)
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, LeggiRisorsa(PercorsoProva(ppRisorse, "/schema/azienda.sql")) +
                                     QLatin1Char('\n') +
                                     LeggiRisorsa(PercorsoProva(ppProveCrm, "/conti_suite.sql")) +
                                     QLatin1Char('\n') + sql);
        Db.SetDatabaseName(QString::fromLatin1(nome));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Custom = Dir.filePath(QStringLiteral("Custom/"));
        QDir().mkpath(Custom);
        if (conCRM) {
            CopiaScriptCRM(Custom);
            Aggiornamento().UpdateDB();
        }
    }

    TFWlraDMDBUpdate &Aggiornamento()
    {
        FAggiornamento.DatabaseName = Db.DatabaseName();
        FAggiornamento.CartellaCustom = Custom;
        return FAggiornamento;
    }

    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
    }

private:
    TFWlraDMDBUpdate FAggiornamento;
};
