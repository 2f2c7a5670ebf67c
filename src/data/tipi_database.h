#pragma once
// Server types and connection enumerations; the order is stored in the login database.

enum TTipoDataBase { tdbSconosciuto, tdbLocale, tdbSQLServer, tdbDB2, tdbOracle, tdbSQLite };
enum TUsoMaiuscole { umNessuno, umSoloChiavi, umTutto };
enum TTipoParametro { tpServer, tpDatabase, tpUserName, tpPassword };

// The local work database is an SQLite file here, as is the embedded company.
inline bool IsSQLite(TTipoDataBase t) { return t == tdbLocale || t == tdbSQLite; }

// What a connection closes when it disconnects with AutoCloseCDS: every open dataset of the
// data layer that reads through it registers itself with its connection.
class TXDatasetCollegato {
public:
    virtual ~TXDatasetCollegato() = default;
    virtual void ChiudiPerDisconnessione() = 0;
};
