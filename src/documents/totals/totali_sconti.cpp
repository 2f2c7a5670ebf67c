#include "documents/totals/totali_docs.h"

// Not yet written: expenses, header discounts and VAT-inclusive documents.

bool TDMICalcoloTotaliDocs::CalcolaSpeseIvaFissa(TXParam_TotaliDocs &, bool) { return true; }

void TDMICalcoloTotaliDocs::CalcolaScontiTesta(const TXParam_TotaliDocs &) {}

void TDMICalcoloTotaliDocs::RipartisciSpese(TXParam_TotaliDocs &) {}

void TDMICalcoloTotaliDocs::CalcolaIvaSpeseScorporo(const TXParam_TotaliDocs &) {}

double TDMICalcoloTotaliDocs::ScorporaImportoIva(const QString &, int, double Importo) { return Importo; }

bool TDMICalcoloTotaliDocs::TipoRigoNoScontiTesta(int, int) { return false; }
