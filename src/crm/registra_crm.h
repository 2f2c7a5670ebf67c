#pragma once
// What the CRM hands the program at start-up: its data module's class (created by the start-up's
// CRM group into DMIXCOM), the form classes its menu choices open and its
// customisation hooks and web users modules; and the services the choice
// dispatcher and the company context ask of it, with its notice dialog.

#include <memory>

class TServiziDittaCRM;
class TServiziSceltaCRM;

void RegistraClassiCRM();

// The CRM's services installed while it lives (the program's run): the first CRM choice's work
// (IServiziSceltaCRM), the company initialisation's CRM step (IServiziDittaCRM) and the conflict
// notice's dialog. Its end gives every one back to its default.
class TServiziCRMInstallati {
public:
    TServiziCRMInstallati();
    ~TServiziCRMInstallati();
    TServiziCRMInstallati(const TServiziCRMInstallati &) = delete;
    TServiziCRMInstallati &operator=(const TServiziCRMInstallati &) = delete;

    TServiziSceltaCRM &Scelta() const { return *FScelta; }

private:
    std::unique_ptr<TServiziSceltaCRM> FScelta;
    std::unique_ptr<TServiziDittaCRM> FDitta;
};
