#pragma once
// The balance analysis and the last-sales analysis of one customer or supplier without widgets:
// the statements of the four tabs, the calculated fields of a document row, the tabs shown, the
// colours of an instalment, the captions, where a double click on a document leads, and the
// prices of the last sales. The frame and the dialogs only bind what these give.
//
// The statements are the suite's T-SQL; on an embedded company they run through the SQLite
// adapter. The account and the document reach them only as parameters, never as text.

#include "base/tdatetime.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

class TXElencoTipiDocFatture;

// --------------------------------------------------------------- balance analysis

// The four tabs in the order InitForm reads them.
enum TSchedaSaldi { ssOrdini = 0, ssSpedito = 1, ssFatturato = 2, ssScoperto = 3 };
inline constexpr std::array<TSchedaSaldi, 4> kSchedeSaldi{ssOrdini, ssSpedito, ssFatturato, ssScoperto};

// One statement of the analysis: the list of a tab (parameters IdContoTp, IdConto) or the detail
// of its current document (parameters KDoc, TipoDoc, Anno, Serie), for customers or suppliers.
struct TQuerySaldi {
    TSchedaSaldi Scheda;
    bool Fornitore;
    bool Dettaglio;
    const char *SQL;
};
// The sixteen statements.
const std::vector<TQuerySaldi> &QueryAnalisiSaldi();
QString SQLAnalisiSaldi(TSchedaSaldi scheda, bool fornitore, bool dettaglio);

// "CL" (any case) a customer, "FO" a supplier; no value for any other kind.
std::optional<bool> ContoFornitoreSaldi(const QString &IdContoTp);

// The kind's text of a document type of the analysis; empty for other types.
QString DescrizioneTipoDocSaldi(int TipoDoc);

// A row of a document list as the grid shows it.
struct TDocumentoSaldi {
    int TipoDoc = 0;
    QString IdCausale;
    int Anno = 0;
    int Serie = 0;
    int Numero = 0;
    int FlTipoDocumento = 1;
    double Valore = 0;
};
struct TCampiDocumentoSaldi {
    QString TipoDoc;  // _TipoDoc
    QString Doc;      // _Doc
    double Valore = 0;  // _Valore
};
// The reference comes from the registries' layout of the company (with number formatting), falling
// back on year/causal/number; an open item reads year-protocol. The kind's sign and credit-note
// text come from the invoice kinds; null takes every kind as unknown (sign 1, no credit note).
TCampiDocumentoSaldi CampiDocumentoSaldi(const TDocumentoSaldi &d, const TXElencoTipiDocFatture *tipi);

// The frame's caption: with the account's name when the chart of accounts knows it, else as it is.
QString CaptionAnalisiSaldi(const QString &caption, const QString &IdContoTp, const QString &IdConto,
                            const std::optional<QString> &RagioneSociale);

// A tab stays only when asked and with rows.
inline bool SchedaSaldiVisibile(bool richiesta, int righe) { return richiesta && righe > 0; }

// How an open instalment is painted: the grid's selected colours for a bill presented with an
// outcome, red text when past due against the working date.
struct TColoreRata {
    bool Selezione = false;
    bool Rosso = false;
};
TColoreRata ColoreRata(const std::optional<int> &EsitoEffetto, const std::optional<TDateTime> &DataScadenza,
                       TDateTime DataLavoro);

// Where a double click on a document leads: a menu choice of a module, or the registries' order and
// delivery-note forms on the key; nothing for an unknown type.
struct TAzioneDocumentoSaldi {
    enum Tipo { Nessuna, Menu, OrdineCliente, DdtCliente } Azione = Nessuna;
    QString Modulo;
    QString Scelta;
    qint64 Chiave = 0;
};
// IdDivisa: the currency of the open item's instalment when found, else no value.
TAzioneDocumentoSaldi AzioneDocumentoSaldi(int TipoDoc, qint64 KDoc, int Anno, int Serie, const QString &IdContoTp,
                                           const QString &IdConto, bool moduloSACQ,
                                           const std::optional<QString> &IdDivisa);

// --------------------------------------------------------------- last sales

// "Analisi ultimi acquisti" / "Analisi ultime vendite", the code and the name.
QString CaptionUltimeVendite(int FlCliFor, const QString &IdConto, const QString &RagSoc);
// The print's title.
QString TitoloReportUltimeVendite(const QString &IdConto, const QString &RagSoc);

// Columns by the user's price option ("N" forbids prices) and the company's row discounts.
struct TColonneUltimeVendite {
    bool Prezzo = false;
    bool PrezzoNetto = false;
    bool Divisa = false;
    std::array<bool, 5> Sconti{};
};
TColonneUltimeVendite ColonneUltimeVendite(const QString &FlPrezzoMagazzino, int NumScontiR);

// The price per base unit: divided by the document unit's factor when it is neither 0 nor 1 (at 6
// decimals), rounded to the price's decimals; otherwise the price as it is.
double PrezzoUnitaBase(double Prezzo, double FattConvProd, int DecPrezzo);
// The net price: each of the company's row discounts applied in cascade with the company's discount
// sign, rounded once at the end. A null discount counts as 0.
double PrezzoNettoUltimeVendite(double Prezzo, const std::array<std::optional<double>, 5> &Sconti, int NumScontiR,
                                int SegnoSconto, int DecPrezzo);
// The report's number format: "#,###." followed by as many "0" as decimals.
QString FormatoNumeroReport(int decimali);
