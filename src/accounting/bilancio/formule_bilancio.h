#pragma once
// The reading of an index formula of the reclassified balance, without a database: the item codes
// written in square brackets, what each code asks for (an item, possibly of an earlier period of
// the same kind), and the period-count tokens replaced by their counts.

#include <QString>
#include <QStringList>
#include <functional>

namespace Bilancio
{
// The texts between square brackets, in order, read while the first "[" left comes before the
// first "]" left: "]x[A]" gives nothing, "[A][B" gives A.
QStringList CodiciFormula(const QString &formula);

// What a code refers to. Indietro: 0 the period asked; 1 to 9 that many periods of the same kind
// before the reference date; -1 a code written with "#" after something other than 1 to 9, which
// looks up no earlier period and keeps the period of the code before it.
struct TRiferimentoVoce {
    QString Voce;
    int Indietro = 0;
};
TRiferimentoVoce AnalizzaCodice(const QString &codice);

// Every token of an at sign and three more characters becomes conta(n) followed by a blank, n being
// its fourth character when that is a digit, else 1 (a token cut short by the end of the text too).
QString SostituisciConteggiPeriodi(const QString &formula, const std::function<int(int)> &conta);
} // namespace Bilancio
