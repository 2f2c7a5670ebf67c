#pragma once
// The CRM's company context: created in place of TDMIBase wherever the registry is asked for it.
// The company row is read without the stamped registers' own names: those take the company's.
// After the company's initialisation at a login it reads the CRM parameters and, when the CRM
// user asks for it, opens the to-do list; what it needs of the CRM comes through the services the
// CRM installs (IServiziDittaCRM).

#include "context/dmi_base.h"

class TDMIBase_LIRRA : public TDMIBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBase_LIRRA(QObject *owner = nullptr);

    bool LeggiDatiDitta(TDataSet *Dataset, const QString &Codice) override;
    // InizializzaDB true (a reinitialisation after a configuration change) reads nothing of the
    // CRM. A CRM step that fails is told and the login goes on without the CRM's parameters.
    void InitDatiDitta(bool InizializzaDB) override;
};

// Registers the class under "TDMIBase", replacing any earlier registration.
void RegistraDMIBaseLirra();
