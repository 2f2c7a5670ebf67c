#pragma once
// A case made from the movement the editor is writing: the checks that come before any number is
// taken, the user's confirmation, the case's number taken and its counter raised at once, the row
// completed by the user and written, and the movement pointed at it.

#include <functional>

class TDataSet;
class TLogicaMovimentiAttivita;
class TXClientTable;

// Completes the prepared case row (the case dialog); false when the user gave it up.
using TCompletaPratica = std::function<bool(TDataSet *riga)>;

// The client table over the cases the editor writes through, made on first use and owned by the
// editor's logic.
TXClientTable *TabellaPratiche(TLogicaMovimentiAttivita &logica);

// "Crea Pratica" on a movement being edited or inserted. Raises the refusals ("Specificare un codice
// conto", "Specificare il codice attività", "Numero pratica già assegnato") and the counter's
// failures; false when the user answers No or gives the case up (its number then stays taken).
// True once the case is written and the movement carries its year and number (saved with it).
bool CreaPraticaMovimento(TLogicaMovimentiAttivita &logica, const TCompletaPratica &completa);
