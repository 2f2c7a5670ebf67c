#include "documents/totals/totali_docs.h"

// Not yet written: the header reading.

void TDMICalcoloTotaliDocs::LeggiDatiTesta(TXParam_TotaliDocs &) {}

double TDMICalcoloTotaliDocs::LeggiIncassoBuoniPasto(const TXParam_TotaliDocs &) { return 0; }

double CalcolaTotaleManodopera(const TXParam_TotaliDocs &) { return 0; }
