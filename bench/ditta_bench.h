#pragma once
// What the benchmarks' companies share: a company file of the embedded engine opened as the
// program opens the company connection, with the resources' dictionary.

#include "data/connection.h"
#include "percorsi_prova.h"

#include <QString>

inline void ApriDittaBench(TXDatabase &db, const QString &file)
{
    db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    db.Open();
}
