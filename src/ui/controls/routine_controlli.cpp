/*
 * Removes entries from combo boxes and hides grid columns.
 */
#include "ui/controls/routine_controlli.h"

#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"

void EliminaValoreCombo(TKComboBox &combo, const QString &valore)
{
    QStringList valori = combo.Values();
    const qsizetype i = valori.indexOf(valore);
    if (i < 0)
        return;
    // Values and captions match by position, so the same index leaves both lists; a shorter
    // caption list may have nothing to remove.
    QStringList voci = combo.Items();
    valori.removeAt(i);
    if (i < voci.size())
        voci.removeAt(i);
    combo.SetValues(valori);
    combo.SetItems(voci);
}

void NascondiColonnaGriglia(TKDBGriglia &griglia, const QString &campo, bool visibile)
{
    if (visibile)
        return;
    griglia.ImpostaColonnaVisibile(campo, false);
    // The test ignores case, so repeated calls list the field once.
    if (!griglia.CampiNascosti.contains(campo, Qt::CaseInsensitive))
        griglia.CampiNascosti.append(campo);
}
