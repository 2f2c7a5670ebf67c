#pragma once
// The work-cycle and phase-warehouse module. For now it answers which production modules are
// active; while it exists, the company context asks it the production test.

#include "ui/forms/registri_classi.h"

class TDMIBClv : public TXDataModule {
    Q_OBJECT

public:
    // Installs the production test; the destructor gives the default one back.
    Q_INVOKABLE explicit TDMIBClv(QObject *owner = nullptr);
    ~TDMIBClv() override;

    // Module "SPRB" active.
    virtual bool ModuloProduzione_Attivo();
};

// The process's module; null before it is created and after it is destroyed.
TDMIBClv *DMIBClv();
