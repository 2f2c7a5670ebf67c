#include "shell/dmi_base_lirra.h"

#include "context/record_ditta.h"

TDMIBase_LIRRA::TDMIBase_LIRRA(QObject *owner) : TDMIBase(owner) {}

bool TDMIBase_LIRRA::LeggiDatiDitta(TDataSet *Dataset, const QString &Codice)
{
    if (!LeggiNomeDitta(Dataset, Codice))
        return false;
    // The stamped registers' names keep what the first company read gave them.
    if (ApplConfig.RagioneDittaBollati.isEmpty())
        ApplConfig.RagioneDittaBollati = ApplConfig.RagioneDitta;
    if (ApplConfig.DatiAggDittaBollati.isEmpty())
        ApplConfig.DatiAggDittaBollati = ApplConfig.DatiAggDitta;
    return true;
}

void RegistraDMIBaseLirra()
{
    RegistraClasseDataModule(QStringLiteral("TDMIBase"), TDMIBase_LIRRA::staticMetaObject, true, false);
}
