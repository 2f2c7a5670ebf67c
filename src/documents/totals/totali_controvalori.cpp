#include "documents/totals/totali_docs.h"

// Not yet written: counter-values, header commissions and header totals.

void TDMICalcoloTotaliDocs::CalcolaControvalori(const TXParam_TotaliDocs &) {}

void TDMICalcoloTotaliDocs::CalcolaProvvigioniTesta(const TXParam_TotaliDocs &) {}

bool TDMICalcoloTotaliDocs::CalcolaIvaOmaggi(const TXParam_TotaliDocs &) { return true; }

void TDMICalcoloTotaliDocs::CalcolaIvaIndetraibile(const TXParam_TotaliDocs &) {}

void TDMICalcoloTotaliDocs::ScriviTotaliTesta(TXParam_TotaliDocs &) {}
