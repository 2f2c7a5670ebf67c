#pragma once
// Stored procedures on the embedded SQLite databases. SQLite has none: every procedure the
// system calls through TXStoredProc is a C++ function registered here under the procedure's
// name, with its behaviour written down beside it where it is registered.

#include "data/dataset.h"
#include "data/parametri.h"

#include <QList>
#include <QVector>
#include <functional>

class TXDatabase;

// One call of a procedure: the parameters as the caller declared and set them, and what the
// procedure gives back (result set, output parameters, rows affected).
class TChiamataProcedura {
public:
    TChiamataProcedura(TXDatabase &db, TParams &params) : Database(db), Params(params) {}

    TXDatabase &Database;
    TParams &Params;
    TFieldDefs Colonne;
    QList<QVector<QVariant>> Righe;
    int RowsAffected = 0;

    // The parameter named with or without its leading "@"; null when the caller did not declare it.
    TParam *Parametro(const QString &nome);
    // Its value; null when it is not declared.
    QVariant Valore(const QString &nome);
    // Sets an output parameter; one the caller did not declare is not wanted, and is left out.
    void ImpostaUscita(const QString &nome, const QVariant &valore);
    // The result set: the columns first, then the rows with their values in column order
    // (dates as day counts or QDateTime).
    void AggiungiColonna(const QString &nome, TFieldType tipo, int size = 0);
    void AggiungiRiga(QVector<QVariant> valori);
};

using TProceduraSQLite = std::function<void(TChiamataProcedura &chiamata)>;

// Names compare without regard to case and without a leading "dbo."; registering a name again
// replaces its function.
void RegistraProceduraSQLite(const QString &nome, TProceduraSQLite procedura);
void RimuoviProceduraSQLite(const QString &nome);
// An empty function when no procedure bears the name.
TProceduraSQLite TrovaProceduraSQLite(const QString &nome);
