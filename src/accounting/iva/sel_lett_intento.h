#pragma once
// The choice among an account's letters of intent valid at a document's date, without widgets:
// the statement and its parameters, which columns a document shows, the residual of a letter.
// TfDlgSelLettIntento (dlg_sel_lett_intento.h) is the dialog over it.

#include "base/tdatetime.h"

#include <QString>
#include <functional>

class TDataSet;
class TXDatabase;
class TXQuery;

// The last document date on which the letters' validity period is shown.
TDateTime DataFineValiditaLettereIntento();

struct TParametriLettereIntento {
    QString IdContoTp;
    QString IdConto;
    TDateTime DataDoc = 0;
    int Anno = 0;     // below 0: the document's year; 0: every year
    int FlDogana = 0; // 1: the customs letters are listed too
};

namespace SelezioneLettereIntento
{

// The statement: on SQL Server its parameters copied into declared variables, on SQLite bound
// where they are used.
QString TestoQuery(bool sqlite);

// No account or no date: no query.
bool DaInterrogare(const TParametriLettereIntento &p);
// The year the query asks for.
int AnnoRichiesto(const TParametriLettereIntento &p);
// "Protocollo" and "Data" only for customers.
bool ColonneProtocollo(const QString &IdContoTp);
// "Inizio validità" and "Fine validità" only for documents up to the fixed date.
bool ColonneValidita(TDateTime DataDoc);

// What the account's documents already took from a letter (TipoDoc 1 sales, 11 purchases).
using TUsatoLettera = std::function<double(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor)>;
// The registries' computation, 0 when they are not installed.
double UsatoDaiRegistri(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor);

// The residual of a letter: 0 unless asked for, for a letter up to an amount or a single operation
// of a customer or a supplier; the amount less what was used, rounded to the amounts' decimals.
double Residuo(bool mostra, int FlTipoOperazione, const QString &IdContoTp, const QString &IdConto, int KLettera,
               double Importo, const TUsatoLettera &usato);

// Opens the query on `db` with the parameters and returns the number of letters (0 and the query
// closed when there is nothing to ask).
int Apri(TXQuery &q, TXDatabase *db, const TParametriLettereIntento &p);

} // namespace SelezioneLettereIntento
