#pragma once
// What the CRM's company context asks of the CRM once the company is initialised after a login.
// The CRM sits above the context: it installs its services at start-up; until then (and in the
// tests that install nothing) there is no CRM module and nothing is read.

class IServiziDittaCRM {
public:
    virtual ~IServiziDittaCRM() = default;
    // Whether the CRM's data module exists.
    virtual bool ModuloCRM() { return false; }
    // The CRM parameters and the logged-in user's CRM configuration, read afresh; a company
    // without the CRM's tables gets them installed first. Errors reach the caller.
    virtual void LeggiParametriCRM() {}
    // The logged-in CRM user's FlPopupToDo; 0 when the user has no CRM configuration.
    virtual int FlPopupToDo() { return 0; }
};

// The services installed (not owned); never null: the defaults until someone installs theirs.
IServiziDittaCRM &ServiziDittaCRM();
void InstallaServiziDittaCRM(IServiziDittaCRM *servizi);
