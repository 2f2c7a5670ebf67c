#pragma once
// What the units of the serial-number module share.

#include "data/valori_campo.h"
#include "base/tdatetime.h"

#include <QString>
#include <QVariant>

class TDataSet;
class TDMIBMat;
class TXDatabase;
class TXSQLDataSet;

namespace MatComune
{
// The field's value on the current row; empty or 0 when the dataset lacks the field or it is null.
inline QString TestoMat(TDataSet *ds, const QString &campo) { return TestoCampo(ds, campo); }
inline int InteroMat(TDataSet *ds, const QString &campo) { return InteroCampo(ds, campo); }
inline double NumeroMat(TDataSet *ds, const QString &campo) { return NumeroCampo(ds, campo); }
inline TDateTime DataMat(TDataSet *ds, const QString &campo) { return DataCampo(ds, campo); }
// The date as dd/mm/yyyy.
QString GmaMat(TDateTime data);
// SMAT01's switches; off without a configuration store.
bool GestioneMatricole();
int GestioneUnivoca();
bool UsaMatNoCar();
// The working date chosen at login.
TDateTime DataLavoroMat();

// An empty text that binds as a blank rather than NULL.
QString TestoNonNullo(const QString &t);
// The module's SQL dataset of that name, closed and on its connection.
TXSQLDataSet *Prepara(TDMIBMat &m, const char *nome);
// Binds every occurrence of a parameter: an int as an integer, anything else as text.
void Parametro(TXSQLDataSet *q, const char *nome, const QVariant &valore);
// The first column of the first row; invalid for no row. The dataset is closed after.
QVariant PrimoValore(TXSQLDataSet *q);
// The same for a statement whose values are literals already.
QVariant LeggiTesto(TXDatabase *db, const QString &sql);

struct TArticoloMat {
    int FlGesMatricole = 0;
    QString IdClasseMat;
    int GGScadenzaMat = 0;
    TDateTime DataAttMatricole = 0;
};
// The product's serial settings; false when it is missing.
bool LeggiArticolo(TDMIBMat &m, const QString &IdProdotto, TArticoloMat &a);
// Whether a date that may be empty (0) falls on a later day than the reference.
bool DopoIl(TDateTime data, TDateTime riferimento);
// The text of a production search whose parameters a server copies into variables first
// ("XSQLCercaMatricoleProdParz", "XSQLCercaMatricoleRDP", "XSQLCercaFaseProduzione"): on SQL Server
// a DECLARE and a SET per parameter before the SELECT, on the embedded company the SELECT alone.
QString TestoRicercaProduzioneMat(TXDatabase *db, const QString &nome);
} // namespace MatComune
