#pragma once
// Conversions of the values of Configurazioni rows, shared by the typed configurations and the
// store's single-key reads. Nothing here throws: a value that does not convert gives the default.

#include "base/string_list.h"
#include "base/tdatetime.h"

#include <QString>

// The value of the first line named `nome` (any case); empty when there is none.
QString ValoreConfig(const TStringList &AList, const char *nome);

// Blanks and control characters removed at both ends.
QString TrimConfig(const QString &s);

// Leading blanks, sign, decimal digits, or hexadecimal after "$" or "0x"; anything else, a blank
// after the digits included, gives `predefinito`, and so does a value beyond 32 bits.
int ConfigStrToIntDef(const QString &s, int predefinito);
// The thousands separator becomes the decimal one first, so both "1.5" and "1,5" read as one and a
// half with the Italian settings and a grouped "1.000,50" gives `predefinito`.
double ConfigStrToFloatDef(const QString &s, double predefinito);
// A date in the short date format, optionally followed by a time; 0 when it does not convert.
TDateTime ConfigStrToDate(const QString &s);

// The typed configurations' readings of a key.
bool ConfigFlag(const TStringList &AList, const char *nome, bool predefinito);
int ConfigIntero(const TStringList &AList, const char *nome, int predefinito);
double ConfigNumero(const TStringList &AList, const char *nome, double predefinito);
TDateTime ConfigData(const TStringList &AList, const char *nome);
// Trimmed; an empty result takes `fisso` when given.
QString ConfigTesto(const TStringList &AList, const char *nome, const char *fisso = nullptr);
