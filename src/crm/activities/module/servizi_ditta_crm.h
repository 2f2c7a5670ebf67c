#pragma once
// What the company context asks of the CRM after a login: whether the CRM's data module exists,
// the CRM parameters (the CRM's tables installed first in a company without them) and the logged-in
// user's wish to see the to-do list at once.

#include "context/servizi_ditta_crm.h"

class TServiziDittaCRM : public IServiziDittaCRM {
public:
    bool ModuloCRM() override;
    // A company without "xcom_DatiAggCFP" gets the CRM's update first; an update that cannot
    // install the tables raises, and the parameters are then not read.
    void LeggiParametriCRM() override;
    int FlPopupToDo() override;
};
