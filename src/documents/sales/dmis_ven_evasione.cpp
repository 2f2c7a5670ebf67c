// The fulfilment of delivery notes: the rows, their quantity details and the heads' states.
#include "documents/sales/dmis_ven.h"

#include "data/valori_campo.h"
#include "documents/sales/evasione_vendite.h"

bool TDMISVen::AggiornaRigoDDT(int TipoOp, TDataSet *DsDocR, TDataSet *DsDdtR, double QtaOld, double QtaSaldoOld)
{
    return AggiornaRigoEvaso(MembroBolle(), TipoOp, 0, 0, DsDocR, DsDdtR, InteroCampo(DsDocR, QStringLiteral("KBollaR")),
                             NumeroCampo(DsDocR, QStringLiteral("Quantita")), QtaOld, QtaSaldoOld);
}

bool TDMISVen::AggiornaDettaglioRigoDDT(int TipoOp, TDataSet *DsDdtR, TDataSet *DsDocR, TDataSet *DsTDet)
{
    return AggiornaDettaglioEvaso(MembroBolle(), TipoOp, 0,
                                  {QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliR"), QStringLiteral("KBollaR")},
                                  DsDdtR, DsDocR, DsTDet, FDataSet->TabellaClient(QStringLiteral("TRSDettQtaDoc")));
}

bool TDMISVen::AggiornaStatoTestaDDT(int KDdtT, TDataSet *DsDdtT, bool FlDocOrigine)
{
    return AggiornaStatoTestaEvasa(MembroBolle(), KDdtT, DsDdtT, FlDocOrigine, FDataSet->Query(QStringLiteral("qAppo")),
                                   FDataSet->SQL(QStringLiteral("XSQLAggRigheNoEsp")), Database());
}
