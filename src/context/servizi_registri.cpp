#include "context/servizi_registri.h"

namespace
{
IServiziRegistri *Installati = nullptr;
}

void InstallaServiziRegistri(IServiziRegistri *servizi) { Installati = servizi; }

IServiziRegistri *ServiziRegistri() { return Installati; }

bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto)
{
    return Installati && Installati->MBASTestProdotto(tipoCtrl, idProdotto);
}

int GetPosizioneEsercizio(int esercizio) { return Installati ? Installati->GetPosizioneEsercizio(esercizio) : 0; }
