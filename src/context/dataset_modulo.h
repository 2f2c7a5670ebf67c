#pragma once
// The datasets of a rules module declared as one table of facts: what each is, over which table or
// SQL, on which connection. The module makes them as named children when it is created; each is
// bound to its connection (and follows a connection that changed while it was closed) when an
// operation first asks for it by name.

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class QObject;
class TDataSet;
class TXClientDataSet;
class TXClientTable;
class TXStoredProc;
class TXDatabase;
class TXlkTable;
class TXQuery;
class TXSQLDataSet;

// Procedura: a stored procedure named by Tabella; DatasetClient: a client dataset over Sql.
enum class TGenereDatasetModulo { Lookup, Query, SQL, TabellaClient, Procedura, DatasetClient };

struct TDefDatasetModulo {
    const char *Nome = "";
    TGenereDatasetModulo Genere = TGenereDatasetModulo::Query;
    const char *Tabella = "";     // lookups and client tables: the table
    const char *Sql = "";         // queries and plain SQL: the statement, lines joined by '\n'; empty
                                  // when the operation writes it at run time
    const char *Chiave = "";      // client tables: the key fields, ';'-separated
    const char *FiltroVuoto = ""; // client tables: the condition of the empty selection they open on
    const char *Alias = "GlobalDatabase"; // "GlobalDatabase" or "LocalDatabase"
};

// The company connection a rules module works on: its own when one was given (the tests'), else the
// company's base connection, else the company context's.
TXDatabase *DatabaseModulo(TXDatabase *propria);

class TDatasetModulo {
public:
    // `azienda` gives the company connection in force at each use.
    TDatasetModulo(QObject *owner, const std::vector<TDefDatasetModulo> &definizioni,
                   std::function<TXDatabase *()> azienda);
    ~TDatasetModulo();
    TDatasetModulo(const TDatasetModulo &) = delete;
    TDatasetModulo &operator=(const TDatasetModulo &) = delete;

    // Null when the module has no dataset of that name.
    TDataSet *DataSet(const QString &nome);
    TXlkTable *Lookup(const QString &nome);
    TXQuery *Query(const QString &nome);
    TXSQLDataSet *SQL(const QString &nome);
    TXClientTable *TabellaClient(const QString &nome);
    TXStoredProc *Procedura(const QString &nome);
    TXClientDataSet *DatasetClient(const QString &nome);

    // The connection of an alias: the company's, or the local work database.
    TXDatabase *Connessione(const QString &alias) const;

private:
    struct TVoce {
        const TDefDatasetModulo *Def = nullptr;
        TDataSet *Ds = nullptr;
    };
    std::vector<TVoce> FVoci;
    QHash<QString, int> FIndice; // lower-case name -> position
    std::function<TXDatabase *()> FAzienda;
};
