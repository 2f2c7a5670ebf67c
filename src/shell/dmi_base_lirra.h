#pragma once
// The CRM's company context: created in place of TDMIBase wherever the registry is asked for it.
// The company row is read without the stamped registers' own names: those take the company's.
// The reading of the CRM parameters after the company's initialisation comes with the CRM module.

#include "context/dmi_base.h"

class TDMIBase_LIRRA : public TDMIBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBase_LIRRA(QObject *owner = nullptr);

    bool LeggiDatiDitta(TDataSet *Dataset, const QString &Codice) override;
};

// Registers the class under "TDMIBase", replacing any earlier registration.
void RegistraDMIBaseLirra();
