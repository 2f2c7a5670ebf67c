#include "context/record_condivisi.h"

void TDatiIva::InitValori(bool compIvaAcqMesePrec)
{
    *this = TDatiIva();
    FlCompIvaAcqMesePrec = compIvaAcqMesePrec;
}

void TDatiListino::Inizializza() { *this = TDatiListino(); }

void TAgenteInfo::Inizializza() { *this = TAgenteInfo(); }

void TProvvInfo::Inizializza() { *this = TProvvInfo(); }
