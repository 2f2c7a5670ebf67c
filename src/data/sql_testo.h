#pragma once
// Small text routines the data layer builds its SQL with and reads its dictionary through.

#include <QString>
#include <QStringList>
#include <span>

class TStringList;
class TXDatabase;

// The SQL literal of a Unicode text: N'...' with every inner quote doubled.
QString QuotedStrN(const QString &testo);
// The plain SQL literal of a text: '...' with every inner quote doubled.
QString QuotedStr(const QString &testo);

// Splits at the first character of separatore into destinazione, from its first element; with
// virgolette a double quote toggles a quoted run in which separators are plain text (the quotes
// are dropped). Each element loses its trailing blanks. Returns the number of elements stored:
// elements beyond the capacity of destinazione are dropped (the count never exceeds it), and
// elements after the count keep what they held. An empty separator splits nothing.
int SuddividiTesto(const QString &testo, const QString &separatore, std::span<QString> destinazione,
                   bool virgolette);

// Every "|" becomes the item separator (code 1) of the lists the controls show.
QString PipeInSeparatore(const QString &testo);
QString VirgoleInPunti(const QString &testo);

// The value of a text made of the digits 0-9 only, else predefinito (also when it overflows).
int IntDaCifre(const QString &testo, int predefinito);

// The number rounded to what the display format shows (thousand separators ignored).
double ArrotondaAlFormato(const QString &formato, double valore);

// Without a leading "dbo." and a final ".db", compared in lower case.
QString PulisciNomeTabella(const QString &tabella);

// Expands the {...XWHERE...} and {...XORDERBY...} groups of one template line.
QString EspandiMacroXSQL(const QString &riga, const QString &where, const QString &orderBy);
// Expands a whole template into destinazione (emptied first), dropping blank lines.
void EspandiXSQL(const QStringList &modello, QStringList &destinazione, const QString &where,
                 const QString &orderBy);

// The head of a SELECT, before " WHERE " or else before " ORDER BY ", on one line.
QString TestaSQL(const QString &sql);

struct TAnalisiSelect {
    QString PrimaTabella;
    int NumeroAsterischi = 0;
};

// Maps the columns of a SELECT to their tables: one line per plain column or star item,
// "alias=table.field" or "*n=table", in select-list order. The connection (may be null)
// normalises the table names for its server.
TAnalisiSelect AnalizzaSelect(const TXDatabase *db, const QString &sql, TStringList &destinazione);

// "yyyy-mm-dd hh:nn:ss", the ISO text the embedded engine stores a date as, written digit by digit
// (every date bound or written goes through it); the parts within their fields' widths.
QString TestoDataOraISO(int a, int m, int g, int h, int mi, int s);
