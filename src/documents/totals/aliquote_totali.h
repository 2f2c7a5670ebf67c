#pragma once
// The company's VAT-code lookup as the totals steps read it: one row at a time, by code.

#include <QString>

class TXlkTable;

// The open lookup; raises when no company is open.
TXlkTable *LkAliquoteTotali();
// Moves the lookup to the code; false for an empty or unknown code.
bool TrovaAliquotaTotali(const QString &idIva);
// A column of the current code's row; 0 when the lookup has no such column.
double NumeroAliquotaTotali(const char *campo);
int InteroAliquotaTotali(const char *campo);
