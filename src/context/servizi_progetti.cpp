#include "context/servizi_progetti.h"

#include "context/moduli.h"

namespace
{
IServiziProgetti *Servizi = nullptr;
}

void InstallaServiziProgetti(IServiziProgetti *servizi) { Servizi = servizi; }

IServiziProgetti *ServiziProgetti() { return Servizi; }

bool ProgettiDisponibili() { return Servizi && ModuloAttivo(QStringLiteral("SCOM")); }
