// The fulfilment of delivery notes: the rows, their quantity details and the heads' states.
#include "documents/sales/dmis_ven.h"

bool TDMISVen::AggiornaRigoDDT(int /*TipoOp*/, TDataSet * /*DsDocR*/, TDataSet * /*DsDdtR*/, double /*QtaOld*/,
                               double /*QtaSaldoOld*/)
{
    return false;
}

bool TDMISVen::AggiornaDettaglioRigoDDT(int /*TipoOp*/, TDataSet * /*DsDdtR*/, TDataSet * /*DsDocR*/,
                                        TDataSet * /*DsTDet*/)
{
    return false;
}

bool TDMISVen::AggiornaStatoTestaDDT(int /*KDdtT*/, TDataSet * /*DsDdtT*/, bool /*FlDocOrigine*/) { return false; }
