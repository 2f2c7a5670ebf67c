#pragma once
// The arithmetic and the texts of the commissions module that need no database: the discount
// cascade of a row, the conditions and the search key of an agent's commission table, the order in
// which the key's patterns are tried, and the lines of the area managers' chain.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct TAgenteInfo;
struct TParamCalcoloProvv;
struct TInternalParamCalcoloProvv;

namespace Provvigioni
{
// The discounts of a row measured on its price (a price of 0 measured on 1).
struct TScontiRiga {
    double P0 = 0; // the base
    double NR = 0; // net of the row discounts
    double NG = 0; // net of the row and head discounts
    double TotScR = 0;
    double TotScT = 0;
    double TotScG = 0;
};

// The row discounts beyond NumScontiR and the head discounts beyond NumScontiT count 0; each step
// changes the net by SegnoSconto x net x discount / 100.
TScontiRiga CalcolaScontiRiga(double Prezzo, const std::array<double, 5> &ScR,
                              const std::array<double, 5> &ScT, int NumScontiR, int NumScontiT,
                              int SegnoSconto);

// The row and overall discounts measured on a list price instead (never 0 there: the caller checks);
// a negative result is 0 when SegnoSconto is negative.
void ScontiSuListino(const TScontiRiga &Sconti, double PrezzoListino, int SegnoSconto, double &TotScR,
                     double &TotScG);

// What one agent's search of the commission table asks for.
struct TRicercaTabella {
    QString Condizioni;   // " AND ..." after the agent, band and date
    QStringList Colonne;  // the key columns, by rank, up to the first rank not used
    QStringList Valori;   // the document's value of each
    bool Nessuna = false; // no criterion ranked: the table is not searched
};

// The highest rank a criterion may have; a higher one restricts the rows but takes no place in the
// key.
constexpr int MaxLivelloProvv = 12;

TRicercaTabella PreparaRicerca(const TAgenteInfo &Agente, const TParamCalcoloProvv &Param,
                               const TInternalParamCalcoloProvv &Interni);

// The WHERE of the table's query for an agent (empty: the rows valid for every agent).
QString CondizioneTabella(const QString &IdAgente, int Fascia, const QString &DataSQL,
                          const QString &Condizioni);

// The key patterns in the order they are tried, each as many texts as Valori (empty = any row
// without that criterion); a pattern already tried is not repeated. No key: one empty pattern,
// which every row matches.
std::vector<QStringList> SchemiChiave(const QStringList &Valori);

// One line of the area managers' chain: "LL;agent;base;percentage".
QString RigaCapoArea(int Livello, const QString &Agente, const QString &Base, const QString &Percentuale);
} // namespace Provvigioni
