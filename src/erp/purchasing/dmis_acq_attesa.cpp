// Temporary bodies of the entry, open-item and accrual steps, until their units land on this
// branch: the run's own checks and numbering are tested meanwhile. Removed at that merge.
#include "erp/purchasing/dmis_acq.h"

#include "base/errori.h"

void TDMISAcq::InizializzaRigoContabile() {}
void TDMISAcq::LeggiDatiIva(TDataSet *, TDataSet *, TDatiIva &) {}
bool TDMISAcq::TestAccontoCassa(TDataSet *) { return false; }
void TDMISAcq::LeggiIvaIndetraibileConto(const TParamContabilizzaAcq &, TDataSet *, double &, double &) {}
void TDMISAcq::GeneraRigheContabili(TDataSet *, int &KMovconSplit, double &SplitBase, double &SplitDiv)
{
    KMovconSplit = 0;
    SplitBase = SplitDiv = 0;
}
void TDMISAcq::trsMovConBeforePost(TDataSet *) {}
void TDMISAcq::tmpMovConBeforePost(TDataSet *) {}
void TDMISAcq::tmpMovConNewRecord(TDataSet *) {}
void TDMISAcq::TRSMovIvaBeforePost(TDataSet *) {}
void TDMISAcq::TRSMovIvaAfterPost(TDataSet *) {}
void TDMISAcq::TRSMovCommBeforePost(TDataSet *) {}
bool TDMISAcq::GeneraScadenze(TDataSet *, TDataSet *, int, double, double) { return true; }
bool TDMISAcq::CollegaNoteCreditoRiferite() { return true; }
bool TDMISAcq::AssegnaNoteCreditoAnticipi(TDataSet *, TDataSet *) { return true; }
void TDMISAcq::GeneraPartiteDocumento(TDataSet *, int, double, double) {}
void TDMISAcq::GeneraRateiRisconti(TDataSet *, const QString &) {}
