#include "documents/totals/totali_docs.h"

// Not yet written: the aggregation of the rows.

bool TDMICalcoloTotaliDocs::TotalizzaRighe(const TXParam_TotaliDocs &, int &) { return true; }

void TDMICalcoloTotaliDocs::InizializzaRigoTotali(const TXParam_TotaliDocs &, TKRigoTotali &, const QString &, int) {}

void TDMICalcoloTotaliDocs::AvvisoCapacita(TTabellaTotali) {}
