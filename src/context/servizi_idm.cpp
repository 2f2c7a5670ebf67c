#include "context/servizi_idm.h"

namespace
{
IServiziIdm *Installati = nullptr;
}

void InstallaServiziIdm(IServiziIdm *servizi) { Installati = servizi; }

IServiziIdm *ServiziIdm() { return Installati; }
