#pragma once
// What the cases' forms (the register, the analysis, the flow) share in their selection: the lists
// of account kinds and states from the dictionary and the check of the account typed.

#include <QString>

class TDataSet;
class TDataSource;
class TField;
class TKComboBox;
class TXlkTable;

// The list of the field's values as the dictionary of `dati` gives them, bound to the field through
// ds. The account kinds (`tipiConto`) are only those the user may choose, as the to-do lists offer
// them. Without the dictionary the list stays empty: the table's opening says why.
void ValoriSceltaPratiche(TKComboBox *c, TDataSet *dati, const char *campo, TDataSource *ds, bool tipiConto = false);

// The account code typed in f, under the kind of the selection's record: it must be in the CRM's
// registry (`nonTrovato` says otherwise) and, for an agent, be one of the agent's. Returns the
// registry positioned on the account, or null for an empty code or without the CRM module.
TXlkTable *ControllaContoPratiche(TField *f, TDataSet *selezione, const QString &nonTrovato);
