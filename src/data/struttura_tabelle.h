#pragma once
// What a connection keeps of its tables' structure between openings (connection.h).

#include "data/client_dataset.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

struct sqlite3_stmt;

struct TXStrutturaTabelle {
    QHash<QString, QList<TIndexDef>> Indici;
    // SQLite: a table's column names, by the name it was asked for.
    QHash<QString, QStringList> Colonne;
    // SQLite: the schema version the lists were read under (-1: none read yet), and the statement
    // that asks for it, kept prepared because it runs at every opening.
    int VersioneSchema = -1;
    sqlite3_stmt *Versione = nullptr;
    // SQLite: the statements with parameters prepared once, by their text (the engine prepares one
    // again by itself when the schema changes under it). They go before the handle closes.
    QHash<QString, QSqlQuery> Preparate;
};
