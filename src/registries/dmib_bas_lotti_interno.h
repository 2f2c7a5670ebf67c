#pragma once
// The statement of the lot and location balances a row's quantity is spread over, as the rules
// module writes it; the tests and the benchmarks read it through here.

#include "base/tdatetime.h"
#include "data/connection.h"

#include <QString>

struct TRichiestaSaldiLotti {
    int TipoDoc = 0;
    int KMovRie = 0;             // a subcontracting return whose received lots are used; 0 none
    QString IdProdotto;
    int IdMagazzino = 0;
    QString IdDimensioneD;       // the row's dimension
    // The row's own variant, location and lot when it names one other than the base value.
    QString Variante, Gruppo, Lotto;
    bool LottiDitta = false;     // the company manages lots
    bool Ubicazioni = false;     // locations are managed for the row
    QString LottoBase, GruppoBase;
    TDateTime Data = 0;          // lots expiring on or before it are left out
    QString Esercizi;            // the open years, as a list for IN
    QString LottiFase;           // type 96: the lots of the production orders, as a list for IN
    int Decimali = 0;            // of quantities
    int FlOrdLotti = 0;
    bool LottiPrima = false;     // the lot order goes before the location priority
};

// The ORDER BY of the balances (empty for an order the products do not have); the subcontracting
// return's form writes " ,4".
QString OrdineSaldiLotti(int FlOrdLotti, bool LottiPrima, bool Rientro);
// The statement, with its values as literals of the server.
QString TestoSaldiLotti(const TRichiestaSaldiLotti &r, TTipoDataBase tipo);
