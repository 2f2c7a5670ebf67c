/*
 * Holds four independent service pointers, each replaced by its own install call and handed back
 * as it stands, null included, so installing one leaves the others alone.
 */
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
IServiziCicli *FServiziCicli = nullptr;
}

void InstallaServiziCalendari(IServiziCalendari *servizi) { CalendariInstallati = servizi; }

IServiziCalendari *ServiziCalendari() { return CalendariInstallati; }

void InstallaServiziCicli(IServiziCicli *servizi) { FServiziCicli = servizi; }
IServiziCicli *ServiziCicli() { return FServiziCicli; }

namespace
{
IServiziMatricole *FServiziMatricole = nullptr;
}

void InstallaServiziMatricole(IServiziMatricole *servizi) { FServiziMatricole = servizi; }
IServiziMatricole *ServiziMatricole() { return FServiziMatricole; }

// Deletes nothing: whatever the document type or dataset, it overwrites Errore with a fixed
// message and answers false, so the caller gets a reason to show.
bool IServiziMatricole::EliminaMatricoleMag(int /*TipoDoc*/, TDataSet * /*dsMagazzino*/, QString &Errore)
{
    Errore = QStringLiteral("Eliminazione delle matricole dei movimenti di magazzino non disponibile");
    return false;
}
