#include "documents/totals/totali_docs.h"

// Not yet written: the row valuation.

int TDMICalcoloTotaliDocs::CalcolaRighe(const TXParam_TotaliDocs &, bool) { return 0; }

bool TDMICalcoloTotaliDocs::CalcolaRigo(const TXParam_TotaliDocs &, int &, bool) { return true; }

double TDMICalcoloTotaliDocs::ValoreRigo(const TXParam_TotaliDocs &, bool) { return 0; }

double TDMICalcoloTotaliDocs::ValoreResiduoRigo(const TXParam_TotaliDocs &) { return 0; }
