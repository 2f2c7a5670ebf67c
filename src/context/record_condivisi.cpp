/*
 * Resets shared records by assigning a newly built one, so the starting values come from the
 * header's member initialisers.
 */
#include "context/record_condivisi.h"

void TDatiIva::InitValori(bool compIvaAcqMesePrec)
{
    *this = TDatiIva();
    // Must follow the reset, which puts this flag back to false.
    FlCompIvaAcqMesePrec = compIvaAcqMesePrec;
}

void TDatiListino::Inizializza() { *this = TDatiListino(); }

void TXParamCercaContratto::Inizializza() { *this = TXParamCercaContratto(); }

void TXParamLeggiPrezzoListino::Inizializza() { *this = TXParamLeggiPrezzoListino(); }

void TAgenteInfo::Inizializza() { *this = TAgenteInfo(); }

void TProvvInfo::Inizializza() { *this = TProvvInfo(); }

void tParamSelLettereIntento::Inizializza() { *this = tParamSelLettereIntento(); }
