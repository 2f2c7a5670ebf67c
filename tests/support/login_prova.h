#pragma once
// A temporary login database made from the program's schema, for the login and settings tests.

#include "data/connection.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QTemporaryDir>

inline void ApriLoginProva(const QTemporaryDir &dir, TXDatabase &db)
{
    QFile schema(PercorsoProva(ppRisorse, "/schema/login.sql"));
    schema.open(QIODevice::ReadOnly);
    const QString file = dir.filePath(QStringLiteral("login.db"));
    CreaDatabaseSQLite(file, QString::fromUtf8(schema.readAll()));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
}
