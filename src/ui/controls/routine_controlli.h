#pragma once
// Small changes forms make to their controls at run time.

#include <QString>

class TKComboBox;
class TKDBGriglia;

// Removes the item whose stored value (not its caption) is valore, with its caption.
void EliminaValoreCombo(TKComboBox &combo, const QString &valore);
// Hides the field's column and lists the field among the grid's hidden ones, so that it cannot be
// shown again from the grid's menu; nothing when visibile.
void NascondiColonnaGriglia(TKDBGriglia &griglia, const QString &campo, bool visibile);
