/*
 * One process-wide pointer, replaced by each install and read back unchanged.
 */
#include "context/servizi_idm.h"

namespace
{
IServiziIdm *InstallatiIdm = nullptr;
}

void InstallaServiziIdm(IServiziIdm *servizi) { InstallatiIdm = servizi; }

IServiziIdm *ServiziIdm() { return InstallatiIdm; }
