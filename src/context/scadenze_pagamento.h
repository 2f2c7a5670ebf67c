#pragma once
// The instalment schedule of a payment term: the due dates of its instalments (from the term's
// rows, the account's fixed payment day and the excluded periods) and the split of an amount
// over them.

#include "base/tdatetime.h"

#include <QString>
#include <array>

class TDataSet;
class TXQuery;

// A term has at most 80 instalments; the tables keep one entry more, as the documents store them.
constexpr int MaxRatePagamento = 80;
constexpr int DimensioneTabellaRate = 81;

using TIntervalliRate = std::array<int, DimensioneTabellaRate>;  // days
using TDateRate = std::array<TDateTime, DimensioneTabellaRate>;
using TImportiRate = std::array<double, DimensioneTabellaRate>;
using TValoriMesi = std::array<int, 12>;                         // index: month - 1

// Reads the term (`IdPagamento` in pagamenti), its rows (`PagamentiD`, through qRateD on its
// connection), the account ("IdContoTp;IdConto" in pianoConti) and the exclusions (`IdEsclusione`
// in pagamentiEscl), then writes the due dates. Returns the number of instalments, or -1 after a
// warning (unknown term or exclusion, or a term the tables cannot hold); the dates are then not
// touched. Database failures reach the caller.
int CalcolaScadenzePagamento(TDataSet &pagamenti, TDataSet &pagamentiEscl, TXQuery &qRateD,
                             TDataSet &pianoConti, TDateTime primaData, TDateTime secondaData,
                             const QString &idPagamento, const QString &idEsclusione,
                             const QString &idContoTp, const QString &idConto, TDateRate &scadenze,
                             int modoInizio);
// The same with the term's rows already read by the caller (their Decorrenza in instalment order,
// righeDecorrenze of them): for a caller that has just read those rows for their shares.
int CalcolaScadenzePagamento(TDataSet &pagamenti, TDataSet &pagamentiEscl, const TIntervalliRate &decorrenze,
                             int righeDecorrenze, TDataSet &pianoConti, TDateTime primaData, TDateTime secondaData,
                             const QString &idPagamento, const QString &idEsclusione, const QString &idContoTp,
                             const QString &idConto, TDateRate &scadenze, int modoInizio);

// The dates of numeroRate instalments (at most 80 are written). intervalli[0] is the first
// interval, intervalli[i] the days from instalment i-1 to i. giornoFisso 0: none. Per month:
// tipoEscl 0 none, 1 (move to giornoEscl of the next month), 2 (first half moved to giornoEscl,
// then onwards while that day is in a first half), 3 (second half moved to giornoEscl of the next
// month); distanza: the least days to the next due date, negative for no check. modoInizio 0
// starts from dataInizio, 1 and others from the end of its month. Positions beyond the dates
// produced keep what they held.
void CalcolaDateScadenze(int numeroRate, int giorni1Scadenza, TDateTime dataInizio,
                         const TIntervalliRate &intervalli, int giornoFisso, bool fineMese,
                         const TValoriMesi &tipoEscl, const TValoriMesi &giornoEscl,
                         const TValoriMesi &distanza, TDateRate &scadenze, int modoInizio, bool civile);

// Splits over the instalments: mode 0 net + tax, 1 the net with the tax on the first instalment,
// 2 the net with the first instalment for the tax alone (with one instalment it holds both); any
// other mode gives zeros. A first percentage of -1 splits in equal parts; the rounding remainder
// goes on the first instalment of the split.
void RipartisciImportoRate(int numeroRate, int modo, int decimali, double imponibile, double iva,
                           const TImportiRate &percentuali, TImportiRate &importi);
