#pragma once
// The 42 positions shared by the flags of a warehouse causal (CausaliMagaz, from FlEsistenza to
// FlLibero10) and the balance columns of EsistenzeArt (from Esistenza): the flag at position i
// moves the column at position i. One table of facts, from which the company schema's column order
// of both tables and the balance loops follow.

#include <array>

// How a flag moves its EsistenzeArt column (the stock balance update).
enum class TTrattamentoSaldo {
    Quantita,       // column + flag x quantity
    Valore,         // column + flag x value
    Contatore,      // column + flag
    Prezzo,         // on loads: the movement's price when not 0
    Conto,          // when applied: the movement's account
    DataUltCarico,  // the last load's date (flag 1: priced loads only; 2: any)
    PrezzoUltCar,   // the last load's price
    DataPenCarico,  // the last load's date read at the start becomes the penultimate one
    PrezzoPenCar,   // likewise its price
    DataUltScaric,  // as DataUltCarico, for unloads
    PrezzoScarico,  // the last unload's price
    Nessuno,        // no column moves (the average price is recomputed apart; the free flags)
};

// What the same flag moves in the lot and phase balances (LottiSaldi, CLVEsistenzeArtFase).
enum class TImportoLotto { Nessuno, Quantita, Valore, Data, Prezzo, QuantitaSottratta, ValoreSottratto };

struct TPosizioneSaldo {
    int Posizione;
    const char *Colonna;        // EsistenzeArt
    const char *Flag;           // CausaliMagaz
    TTrattamentoSaldo Trattamento;
    const char *ColonnaLotto;   // LottiSaldi / CLVEsistenzeArtFase; "" when none
    TImportoLotto ImportoLotto;
};

constexpr int NumeroPosizioniSaldo = 42;
const std::array<TPosizioneSaldo, NumeroPosizioniSaldo> &PosizioniSaldo();
