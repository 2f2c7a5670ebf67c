#pragma once
// What the production modules ask of the subcontracting module, which installs itself when it is
// created and takes itself away when destroyed; null before and after.

class TDataSet;

class IServiziTerzisti {
public:
    virtual ~IServiziTerzisti() = default;
    // The state of a subcontractor order head from its rows; with FlDocOrigine DsOrdT is already on
    // the head and in the caller's edit. False after a warning.
    virtual bool AggiornaStatoTestaOT(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine) = 0;
};

// Not owned; null removes them.
void InstallaServiziTerzisti(IServiziTerzisti *servizi);
IServiziTerzisti *ServiziTerzisti();
