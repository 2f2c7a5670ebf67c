#pragma once
// A company connection on the tests' SQL Server stand-in: the parameters a FreeTDS connection
// takes, with the stand-in's port.
#include "data/connection.h"
#include "server_tds_finto.h"

inline void ImpostaDittaSQLServer(TXDatabase &Db, const TServerTDSFinto &Server, const QString &nome)
{
    Db.SetDatabaseName(nome);
    Db.SetTipoDataBase(tdbSQLServer);
    Db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    Db.Params().SetValues(QStringLiteral("Port"), QString::number(Server.Porta()));
    Db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    Db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    Db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
}
