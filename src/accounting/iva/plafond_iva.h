#pragma once
// The exporter's plafond (purchases without VAT up to the exports of the previous period), the
// volume of business and the VAT credit set aside for the annual return, computed from the monthly
// VAT totals, the VAT rows, the settlements and the yearly VAT data. Nothing is written.
//
// Months are addressed by their index year * 12 + month, so a range may cross years and a month 0
// or 13 is the neighbouring year's December or January. An empty IdAttivitaIva means every
// activity; otherwise only registers of that activity count (a register without one has "").

#include "base/tdatetime.h"

#include <QString>
#include <functional>

class TXDatabase;

struct TImpostazioniPlafond {
    // BCGE01
    int FlPlafondTipoCalcolo = 0;         // 0 fixed yearly, otherwise rolling twelve months
    bool FlPlafondTipoData = false;       // purchases on the plafond by document date from the VAT rows
    bool LiquidazioneTrimestrale = false; // FlTipoLiqIva = 1
    bool FlRegimeMargine = false;
    int FlCreditoIvaCompDaDich = 0;
    int DecimaliValore = 2;
    TDateTime DataLavoro = 0; // the user's working date
    // ProtIVABase.Plafond of a year; 0 when the year is missing.
    std::function<double(int Anno)> PlafondAnno;
};

// The way of computing the plafond valid at the first day of the month: true with the latest
// PlafondParametri row's; false with the setting's and the working date.
bool CalcolaPlafondParametri(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int Mese, int &TipoCalcolo,
                             TDateTime &DataCalcolo);
// The plafond available at the start of month Mese.
double CalcolaPlafondDisponibile(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int Mese, int &TipoCalcolo,
                                 const QString &IdAttivitaIva, bool FlLiquidazione);
// The plafond used by purchases in months MeseDa-MeseA of Anno.
double CalcolaPlafondUtilizzato(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int MeseDa, int MeseA,
                                const QString &IdAttivitaIva);
// The sales that build the plafond.
double CalcolaPlafondVendite(TXDatabase *db, const TImpostazioniPlafond &imp, int AnnoDa, int MeseDa, int AnnoA,
                             int MeseA, const QString &IdAttivitaIva);
double CalcolaVolumeAffari(TXDatabase *db, const TImpostazioniPlafond &imp, int AnnoDa, int MeseDa, int AnnoA, int MeseA);
double CalcolaCreditoIvaEstromesso(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int MeseDa, int MeseA);
