#pragma once
// The records of the phase warehouse's callers: a subcontractor's price request and its answer, and
// one counted item of a physical inventory of the phase warehouse.

#include "base/tdatetime.h"

#include <QStringList>

class TDataSet;

struct TParamCLVListino {
    QString IdFornitore, IdProdotto, IdVariante, IdFase, IdDivisa, IdUm;
    TDateTime DataTest = 0;
    double Cambio = 0; // 0: the stored rate
    double Quantita = 0;
    void Inizializza() { *this = TParamCLVListino(); }
};

struct TDatiCLVListino {
    double Prezzo = 0, Sconto1 = 0, Sconto2 = 0, Sconto3 = 0, Sconto4 = 0, Sconto5 = 0;
    int TipoPrezzo = -1; // the list kind the procedure answered; -1 nothing read
    bool FlagDivisa = false;
    QString IdDivisa;
    int Quantita = 0;
};

struct TParamCLVMovRetInvFis {
    QString IdInventario, IdProdotto, IdFase, IdVariante, Gruppo, Lotto;
    int Magazzino = 0;
    double QtaMov = 0, QtaFis = 0, QtaMov2 = 0, QtaFis2 = 0;
    TDateTime DataMov = 0;
    QString IdCausaleMov;
    int Anno = 0;
    bool FlIgnoraVal = false;
    TDataSet *TRSCLVMovMagazzino = nullptr, *TRSCLVMovMagazzinoT = nullptr, *TRSDettQtaDoc = nullptr,
             *TRSProtMaga = nullptr, *TRSCLVEsistenzeArtFase = nullptr;
    // serial number = quantity
    QStringList ElencoMatricole;
};
