#include "context/servizi_magazzino.h"

namespace
{
IServiziMagazzino *MagazzinoInstallato = nullptr;
}

void InstallaServiziMagazzino(IServiziMagazzino *servizi) { MagazzinoInstallato = servizi; }

IServiziMagazzino *ServiziMagazzino() { return MagazzinoInstallato; }

namespace
{
IServiziCalendari *CalendariInstallati = nullptr;
}

void InstallaServiziCalendari(IServiziCalendari *servizi) { CalendariInstallati = servizi; }

IServiziCalendari *ServiziCalendari() { return CalendariInstallati; }
