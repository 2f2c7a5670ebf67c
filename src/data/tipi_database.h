#pragma once
// Server types and connection enumerations; the order is stored in the login database.

enum TTipoDataBase { tdbSconosciuto, tdbLocale, tdbSQLServer, tdbDB2, tdbOracle, tdbSQLite };
enum TUsoMaiuscole { umNessuno, umSoloChiavi, umTutto };
enum TTipoParametro { tpServer, tpDatabase, tpUserName, tpPassword };

// The local work database is an SQLite file here, as is the embedded company.
inline bool IsSQLite(TTipoDataBase t) { return t == tdbLocale || t == tdbSQLite; }
