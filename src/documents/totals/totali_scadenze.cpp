#include "documents/totals/totali_docs.h"

// Not yet written: payment terms, instalments and stamp duty.

bool TDMICalcoloTotaliDocs::LeggiPagamento(const TXParam_TotaliDocs &) { return true; }

bool TDMICalcoloTotaliDocs::TipoMovConSpeseIncasso(const QString &) { return false; }

double TDMICalcoloTotaliDocs::CalcolaBolloTratta(double) { return 0; }

void TDMICalcoloTotaliDocs::CalcolaPagamentoAlternativo(TXParam_TotaliDocs &) {}

void TDMICalcoloTotaliDocs::CalcolaScadenzeBolli(const TXParam_TotaliDocs &) {}

bool TDMICalcoloTotaliDocs::VerificaScadenzeVariate(TDataSet *, TXParam_TotaliDocs &) { return false; }
