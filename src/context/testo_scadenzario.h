#pragma once
// The due-date schedule a document keeps as text in its totals or its header ("Scadenzario"): four
// lines per entry, written alike by the totals engine and by the purchase-invoice posting, since the
// suite's programs read the same memo.

#include "base/tdatetime.h"

#include <QString>

class TStringList;

// Entries of the schedule text.
constexpr int RigheTestoScadenzario = 81;

// "ScadenzaNN=", "RataNN=", "IdTipoMovNN=", "PagatoNN=" of entry nn (1-81) with the program's date
// and number settings; an absent entry has an empty date and type and "0" amounts, and a date 0 is
// written empty.
void AggiungiRataScadenzario(TStringList &testo, int nn, bool presente, TDateTime scadenza, double rata,
                             const QString &tipo, double pagato);
