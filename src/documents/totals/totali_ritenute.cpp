#include "documents/totals/totali_docs.h"

// Not yet written: withholding, split payment and EU supplier data.

void TDMICalcoloTotaliDocs::CalcolaRitenutaAcconto(const TXParam_TotaliDocs &, int) {}

void TDMICalcoloTotaliDocs::CalcolaSplitPayment(const TXParam_TotaliDocs &, int) {}

int TDMICalcoloTotaliDocs::LeggiDatiFornitoreUE(const QString &, const QString &, int) { return 0; }
