#pragma once
// The suite's commercial documents as the CRM reads them: which tables hold each document type,
// the search of one document of an account, the rows of a document, and the account's documents
// page by page (invoices, delivery notes, orders, offers) with their totals and references. Plain
// functions: the dialogs and the frame only bind what these build.
//
// Codes reach the SQL only as N'...' literals and numbers only as digits, whatever the caller hands.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One document type with its tables; Righe, Totali and Causali are null where the suite has none.
struct TTipoDocKP7 {
    int Tipo;
    const char *Testa;
    const char *Chiave;
    const char *Righe;
    const char *Totali;
    const char *Causali;
    bool Fornitore;
};

// Null for a type without a header table here.
const TTipoDocKP7 *TipoDocKP7(int FlTipoDocumento);

// The first day of the search's default range: the working date less the CRM's years of history.
TDateTime DataInizioRicercaDocumenti(TDateTime oggi, int AnniFlusso);

// The search of one document of a type for an account, newest last; a date of 0 is no bound.
// Empty for a type without a header table: no search.
QString SQLRicercaDocumenti(int FlTipoDocumento, const QString &IdContoTp, const QString &IdConto,
                            TDateTime DataDa, TDateTime DataA, TTipoDataBase tipo);

// The grids of the rows dialog: delivery notes and invoices show quantities, orders and offers
// what is left to deliver.
enum class TGrigliaRighe { Nessuna, Bolle, Fatture, Ordini, Offerte };
TGrigliaRighe GrigliaRigheDocumento(int FlTipoDocumento);
// The rows of a document in NumOrdine order, with QtaResidua for orders (ordered less shipped
// and cancelled) and offers (ordered less shipped). Empty for types without rows.
QString SQLRigheDocumento(int FlTipoDocumento, qint64 KDoc);

// --- the account's documents frame
enum TPaginaDocumenti { pdFatture = 0, pdBolle = 1, pdOrdini = 2, pdOfferte = 3 };

// The active CRM user's permissions on the documents.
struct TFlagDocumenti {
    bool OfferteCli = false, OrdiniCli = false, BolleCli = false, FattureCli = false;
    bool OfferteFor = false, OrdiniFor = false, BolleFor = false, FattureFor = false;
};

// The pages shown for an account kind, in TPaginaDocumenti order; no value leaves the page as it
// is (kinds the documents do not know).
std::array<std::optional<bool>, 4> PagineDocumentiVisibili(const QString &IdContoTp, const TFlagDocumenti &flag);
// The page that opens: the first visible of invoices, delivery notes and orders, else the offers.
TPaginaDocumenti PrimaPaginaDocumenti(const std::array<bool, 4> &visibili);
// Customers' documents for "CL" and "CP", suppliers' for every other kind.
bool DocumentiDiFornitore(const QString &IdContoTp);
// The document type a page's double click opens: the suppliers' for kinds beginning with "F".
int TipoDocumentoPagina(TPaginaDocumenti pagina, const QString &IdContoTp);
// The type whose tables a page reads on one side.
int TipoDocumentoLetto(TPaginaDocumenti pagina, bool fornitore);

// The account's condition (without WHERE): kind, the code when set, the destination when set and
// destinations are in use, the years of history from the current fiscal year when AnniFlusso is
// not 0.
QString CondizioneDocumentiConto(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                 bool FlAbilitaDD, int AnniFlusso, int Esercizio);
// The template of a page's query on one side ({WHERE XWHERE}, {ORDER BY XORDERBY}): the heads with
// their causal, account, destination, payment, currency, series and the document and taxable
// totals (base currency in the "Euro" columns), negated for credit notes and adjusting delivery
// notes. T-SQL on SQL Server; the same joins on SQLite with amounts kept as real numbers.
QStringList SQLDocumentiConto(TPaginaDocumenti pagina, bool fornitore, TTipoDataBase tipo);
inline QString OrdineDocumentiConto() { return QStringLiteral("T.Anno, T.Serie, T.Numero"); }

// The number in eight digits, then "/" and the series' description when there is one.
QString RiferimentoDocumento(qint64 Numero, const QString &DsSerie);
// The kind of a customer invoice by its head's FlTipoDoc: "F", "N" (a credit note's causal), "R",
// "P"; of a supplier invoice by its causal: "F", "N", "D".
QString TipoDocumentoFattura(bool fornitore, int FlTipoDocTesta, int FlTipoDocumentoCausale);
// An order's state: "Inevaso", "Evaso parz", "Evaso Tot", "Annullato".
QString StatoOrdine(int FlStato);
