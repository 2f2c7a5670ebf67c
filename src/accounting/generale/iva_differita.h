#pragma once
// The request and answer of the deferred-VAT computation of a document: which document, which of
// its VAT codes and which part (the document, its collections by credit note, or both); the
// taxable, VAT and total come back in company and document currency.

#include "base/tdatetime.h"

#include <QString>

struct TXParam_IvaDifferitaCalcoloIncassi {
    QString IdContoTP;
    QString IdConto;
    QString NumDocumento;
    TDateTime DataDocumento = 0;
    QString IdIva;            // empty: every code
    int FlTipoDocumento = 0;  // the accounting document type of the document
    int TipoSelezione = 0;    // 0 the document and its collections, 1 the document only, 2 the collections only
    int TipoCodici = 0;       // 0 every code, 1 only the deferred codes, 2 only the codes left out of the deferral
    double Imponibile = 0, Imposta = 0, Totale = 0;
    double ImponibileDiv = 0, ImpostaDiv = 0, TotaleDiv = 0;
};
