#pragma once
// The text of a lookup descriptor (".ric"): key=value lines read without regard to the key's case,
// the column values "caption;width;visibility;descending", and the column names of its SELECT.

#include <QString>
#include <QStringList>

// A descriptor describes at most this many columns.
constexpr int MaxColonneRicerca = 100;

// The value of a key ("" when missing); "#" lines are comments, the first "=" ends the key.
QString ValoreRicerca(const QStringList &righe, const QString &chiave);
// Replaces the value of the first line of that key, or appends the line.
void ImpostaValoreRicerca(QStringList &righe, const QString &chiave, const QString &valore);

// "Campo" and the column number in two digits, from 00.
QString ChiaveColonnaRicerca(int colonna);

// One column as the search window shows it.
struct TColonnaRicerca {
    QString Caption;          // empty: the grid's own title
    int Larghezza = -1;       // -1: the grid's own width
    bool Visibile = false;
    bool Discendente = false;
    bool operator==(const TColonnaRicerca &) const = default;
};

// A column value parsed from the left. A missing key (empty value read through
// ColonnaRicerca) hides the column.
TColonnaRicerca ParsaColonnaRicerca(const QString &valore);
TColonnaRicerca ColonnaRicerca(const QStringList &righe, int colonna);

// The number of columns (`Campi`): missing, not an integer, negative or over MaxColonneRicerca
// raise EXError with a message naming the descriptor.
int NumeroColonneRicerca(const QStringList &righe, const QString &nomeRicerca);

// The n-th column name of a `Select` text (from 0): the list before the first FROM split at ",",
// trimmed, cut at " AS "; the table prefix stays. Empty when there is no such column.
QString NomeColonnaSelect(const QString &select, int colonna);
// The name without its table prefix (the text after the first ".").
QString NomeSenzaPrefisso(const QString &nome);
// Equal without regard to case; when only one of them has a prefix it is removed first.
bool ConfrontaNomiCampo(const QString &a, const QString &b);
