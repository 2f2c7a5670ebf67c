#pragma once
// The quantity details of a document row copied onto the movement row written from it, each with
// its serials: one writer for the stock movements and the phase movements, which differ in the
// detail's document type, the columns copied, the quantities and what a detail then moves.

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>

class IServiziMatricole;
class TDataSet;
class TXClientTable;
class TXDatabase;
class TXSQLDataSet;

struct TDettagliMovimento {
    TXDatabase *Db = nullptr;
    // The movement row, posted, and the detail table, open.
    TDataSet *Mov = nullptr;
    TXClientTable *Det = nullptr;
    // The document row's details: its type and row key, with the head key unless it is below 0.
    int TipoDoc = 0;
    int KRigoDoc = 0;
    int KTestaDoc = -1;
    // A reader of the details kept by the caller (parameters TipoDoc, KRigoDoc and KTestaDoc), for
    // writers of many rows: the statement is prepared once. Null: the details are read by a
    // statement of their own.
    TXSQLDataSet *Lettura = nullptr;
    // The movement's details: 99 a stock movement, 199 a phase movement; KRigo the movement row's key.
    int TipoDettaglio = 99;
    int KRigo = 0;
    // Columns copied as text and as numbers.
    QStringList CampiTesto;
    QStringList CampiNumero;
    // With ConMatricole the serials follow the row (no details) or each detail, through Matricole;
    // a missing service fails with ErroreMatricole.
    bool ConMatricole = false;
    IServiziMatricole *Matricole = nullptr;
    TDataSet *DsMatricole = nullptr;
    bool MessaggiMatricole = false;
    QString ErroreMatricole;
    QString ErroreMatricoleDettaglio;
    // The detail's quantity and second quantity in the product's primary unit (Numero: how many
    // details the row has).
    std::function<void(const QSqlRecord &r, int Numero, double &Quantita, double &Quantita2)> Quantita;
    // What the detail moves, once it and its serials are written.
    std::function<void(const QSqlRecord &r, TDataSet *Det, double Quantita)> Registra;
};

// True when the document row had details. Raises on a failure.
bool ScriviDettagliMovimento(const TDettagliMovimento &p);
