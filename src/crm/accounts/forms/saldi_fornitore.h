#pragma once
// The management balances row a new supplier gets after its first save: zero amounts, the working
// date as creation and update date. The key is bound; the date is the server's literal.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>
#include <QStringList>

class TXDatabase;

QStringList SQLInserisciSaldiCliFor(TTipoDataBase tipo, TDateTime data);
// The row inserted; an error is swallowed (the balances show nothing until they are recomputed).
// True when the row went in.
bool InserisciSaldiCliFor(TXDatabase &db, const QString &idContoTp, const QString &idConto, TDateTime data);
