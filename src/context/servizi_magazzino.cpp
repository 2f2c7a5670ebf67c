#include "context/servizi_magazzino.h"

namespace
{
IServiziMagazzino *MagazzinoInstallato = nullptr;
}

void InstallaServiziMagazzino(IServiziMagazzino *servizi) { MagazzinoInstallato = servizi; }

IServiziMagazzino *ServiziMagazzino() { return MagazzinoInstallato; }

namespace
{
IServiziCicli *FServiziCicli = nullptr;
}

void InstallaServiziCicli(IServiziCicli *servizi) { FServiziCicli = servizi; }
IServiziCicli *ServiziCicli() { return FServiziCicli; }
