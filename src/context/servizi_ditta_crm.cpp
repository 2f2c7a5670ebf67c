/*
 * Holds the installed CRM services pointer, looked up again at each call.
 */
#include "context/servizi_ditta_crm.h"

namespace {
IServiziDittaCRM *Installati = nullptr;
}  // namespace

IServiziDittaCRM &ServiziDittaCRM()
{
    static IServiziDittaCRM predefiniti;
    return Installati ? *Installati : predefiniti;
}

// Null brings the defaults back.
void InstallaServiziDittaCRM(IServiziDittaCRM *servizi) { Installati = servizi; }
