#pragma once
// A temporary company for the tests: the embedded company's schema plus the tables and rows a
// test needs.

#include "base/errori.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline QString CreaAziendaDiProva(const QTemporaryDir &dir, const QString &sqlDelTest,
                                  const QString &nome = QStringLiteral("azienda.db"))
{
    QFile schema(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema dell'azienda non trovato"));
    const QString file = dir.filePath(nome);
    CreaDatabaseSQLite(file, QString::fromUtf8(schema.readAll()) + QLatin1Char('\n') + sqlDelTest);
    return file;
}
