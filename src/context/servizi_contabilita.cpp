/*
 * Shares one file-local pointer between a setter and a getter.
 */
#include "context/servizi_contabilita.h"

namespace
{
IServiziContabilita *InstallatiContabilita = nullptr;
}

// A later call replaces the earlier pointer without deleting its object.
void InstallaServiziContabilita(IServiziContabilita *servizi) { InstallatiContabilita = servizi; }

IServiziContabilita *ServiziContabilita() { return InstallatiContabilita; }
