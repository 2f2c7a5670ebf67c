#pragma once
// The work-cycle and phase-warehouse module. For now it answers which production modules are
// active; while it exists, the company context asks it the production test.

class TDMIBClv {
public:
    // Installs the production test; the destructor gives the default one back.
    TDMIBClv();
    virtual ~TDMIBClv();
    TDMIBClv(const TDMIBClv &) = delete;
    TDMIBClv &operator=(const TDMIBClv &) = delete;

    // Module "SPRB" active.
    virtual bool ModuloProduzione_Attivo();
};

// The one instance, set by whoever creates it; null before.
extern TDMIBClv *DMIBClv;
