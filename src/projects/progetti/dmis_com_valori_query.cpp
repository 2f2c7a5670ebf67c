// The statements of a project's valuation, one table of facts. Each is written once in the subset
// of T-SQL the embedded database also runs through the dialect adapter (joins, COALESCE, CASE, no
// TOP), so SQL Server receives the same text. Every valuation query takes the project code
// :IdProgetto and the date pair :DataNulla (1: whatever the date) / :DataMax; those counting
// supplier invoices also :FlCompetenza (a row whose competence ends by :DataMax counts too).
// Computed numbers are cast to FLOAT: the embedded database types a computed column by its first
// value, and a first 0 would make an integer of a quantity.
#include "projects/progetti/dmis_com.h"

namespace
{
// Entries of this kind are read back as rows. Two are not complete as they stand: qMovProgetti has
// no text, and qConsManodoperaValD stops after its WHERE, which is a syntax error until the caller
// appends a condition. Totals written as a SUM without GROUP BY, such as qConsRicMatB and
// qConsCostiCLV, return one row holding NULL when nothing matches, so the reader has to treat NULL
// as zero. Those with GROUP BY return no row at all in that case. QMax acts like the first sort:
// for a voice with no detail yet it gives NULL.
constexpr TGenereDatasetModulo SQV = TGenereDatasetModulo::SQL;
// Entries of this kind change data and return no rows. qInsValoriD takes NumOrdine from the
// caller, and QMax gives the highest number in use for the same project, cost or revenue kind and
// voice: if it returns 7, the next free number is 8. QMax calls :FlTipo the value that qInsValoriD
// calls :FlCostoRicavo, so the same value goes in under two names. The key differs too: the detail
// rows go by the numeric KProgetto, while qScriviDataValori finds the project by its code
// IdProgetto. XSQLLeggiProgetto reads KProgetto from the code.
constexpr TGenereDatasetModulo QYV = TGenereDatasetModulo::Query;
} // namespace

// The conditions the queries share.
#define KP7_DATA(campo) "( :DataNulla = 1 OR " campo " <= :DataMax )"
// A customer invoice counts unless it is a pro-forma already turned into a final invoice.
#define KP7_PROFORMA "( C.FlProforma = 0 OR T.KFattPFDef = 0 )"
// The date written on the supplier's document wins, and the registration date stands in when it is
// NULL. With :DataMax at day 31, an invoice the supplier dated day 28 and registered on day 33
// counts; with no supplier's date the same invoice is judged by day 33 and stays out. The
// expression needs a head table under the alias T that has both columns. The detail queries also
// select it as the row's date, so the date shown is the one the filter used; change both uses
// together, or the lists will show dates that do not explain their rows.
#define KP7_DATA_FORNITORE "COALESCE( T.DataDocEsterno, T.DataDocumento )"
// Competence can only add rows: an invoice dated in time counts even if its competence ends later.
// With :DataMax at day 31, an invoice of day 40 whose DataFineComp is day 30 counts when
// :FlCompetenza is 1 and not when it is 0. With :DataNulla at 1 the whole test is true, whatever
// the other parameters hold. The outer brackets are needed because the text follows an AND:
// without them the OR branches would let in rows of other projects. The argument is the alias of
// the rows table and must be a string literal, since it is joined to its neighbours at compile
// time.
#define KP7_COMPETENZA(righe)                                                                                          \
    "( :DataNulla = 1 OR " KP7_DATA_FORNITORE " <= :DataMax OR ( :FlCompetenza = 1 AND " righe                        \
    ".DataFineComp IS NOT NULL AND " righe ".DataFineComp <= :DataMax ) )"
// Both dates come from the labour row R, not from its head T, so rows under one head can fall on
// different sides of :DataMax. A row with document date day 30 and movement date day 35 counts for
// a limit of day 31; without a document date it is judged by day 35 and does not. If both are NULL
// the comparison is unknown, and the row counts only when :DataNulla is 1. The macro is passed as
// an argument to KP7_DATA, which works because it expands to plain string literals, and it is also
// the DataDocumento column of the labour detail.
#define KP7_DATA_MANODOPERA "COALESCE( R.DataDocumento, R.DataMovimento )"
// An inner join used as a filter: a row counts only if its type is configured for the document
// type with FlEscludiImporto at 0, so a type with no configuration drops out just like an excluded
// one. There must be one matching configuration per row type, as two would double the document row
// and every SUM over it. The argument is a literal such as "4" for offers or "2" for customer
// orders. The text reads R.TipoRigo, so it has to come after the rows table, and it ends with a
// newline so that the next join can follow directly. Open orders in KP7_ORDINI_APERTI do not pass
// through this filter.
#define KP7_TIPI_RIGO(tipo)                                                                                            \
    "INNER JOIN TipiRigoCFG TR ON TR.FlTipoDocumento = " tipo " AND TR.IdCausale = '' AND TR.TipoRigo = R.TipoRigo "   \
    "AND TR.FlEscludiImporto = 0\n"

// A warehouse movement of a causal that manages projects, with its quantity details.
#define KP7_MOVIMENTI(segno, colonne)                                                                                  \
    "SELECT M.DataMovimento, M.IdProdotto, M.IdMagazzino1, C.ModalitaValutaz, CAST( M.Valore AS FLOAT ) AS Valore,\n" \
    "CAST( M.Quantita AS FLOAT ) AS Quantita, COALESCE( D.IdVariante, '' ) AS IdVariante,\n"                          \
    "CAST( COALESCE( D.Quantita, 0 ) AS FLOAT ) AS QtaDet, " colonne ", M.Esercizio, M.Protocollo,\n"                 \
    "M.IdCausale, A.IdUm1 AS IdUm, CAST( M.Prezzo AS FLOAT ) AS Prezzo, M.KMovMag, 99 AS FlTipoDoc,\n"                \
    "CAST( M.PrezzoMov AS FLOAT ) AS PrezzoMov, 0 AS Serie, M.Protocollo AS Numero\n"                                \
    "FROM MovMagazzino M\n"                                                                                            \
    "INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"                                                         \
    "INNER JOIN Articoli A ON A.IdProdotto = M.IdProdotto\n"                                                           \
    "LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMovMag\n"               \
    "WHERE M.IdProgetto = :IdProgetto AND A.FlTipoCarico < 10 AND C.FlGesProgetti = 1 AND C." segno " <> 0\n"          \
    "AND " KP7_DATA("M.DataMovimento")

// Open rows of an order (supplier or customer), by load type.
#define KP7_ORDINI_APERTI(tabella, testa, chiaveT)                                                                     \
    "FROM " tabella " R\n"                                                                                             \
    "INNER JOIN " testa " T ON T." chiaveT " = R." chiaveT "\n"                                                         \
    "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"                                                            \
    "WHERE R.IdProgetto = :IdProgetto AND R.FlStato < 2 AND " KP7_DATA("T.DataDocumento")

// Customer-invoice rows under the pro-forma rule.
#define KP7_FATTURE_CLIENTI                                                                                            \
    "FROM FattureCliRighe R\n"                                                                                         \
    "INNER JOIN FattureCliTeste T ON T.KFattCliT = R.KFattCliT\n"                                                      \
    "INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale\n"                                                       \
    "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"                                                            \
    "WHERE R.IdProgetto = :IdProgetto AND " KP7_PROFORMA " AND " KP7_DATA("T.DataDocumento")
// The text ends inside the WHERE, so a caller narrows it by appending an AND, or nothing as
// qFatturatoValD does. The join to Articoli is a left one: a row without an article shows -1 as
// FlTipoCarico, yet the appended tests read the raw column, where NULL matches nothing. So a row
// of load type 3 is listed among materials, one of type 10 in qConsRicLVValD, and one with no
// article or of type 11 only among the invoiced rows. FlTipoDoc is the fixed 1 for this source,
// while TipoDocumento comes from the causal. Amounts are returned as stored, with no sign applied
// by document type.
#define KP7_RIGHE_FATTURE_CLIENTI                                                                                      \
    "SELECT T.DataDocumento, R.IdProdotto, A.IdUm1, CAST( R.Quantita AS FLOAT ) AS Quantita,\n"                        \
    "CAST( R.Prezzo AS FLOAT ) AS Prezzo, CAST( R.ControvaloreNN AS FLOAT ) AS ControvaloreNN,\n"                      \
    "C.FlTipoDocumento AS TipoDocumento, R.KFattCliR, 1 AS FlTipoDoc, T.IdCausale, T.Serie, T.Numero,\n"              \
    "COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico\n" KP7_FATTURE_CLIENTI

// Supplier-invoice rows (competence) and their causal's document type.
#define KP7_FATTURE_FORNITORI                                                                                          \
    "FROM FattureForRighe R\n"                                                                                         \
    "INNER JOIN FattureForTeste T ON T.KFattForT = R.KFattForT\n"                                                      \
    "INNER JOIN CausaliFattFor C ON C.IdCausale = T.IdCausale\n"                                                       \
    "INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"                                                           \
    "WHERE R.IdProgetto = :IdProgetto AND " KP7_COMPETENZA("R")
// The subcontractor's invoice has no supplier's own date: its document date counts.
#define KP7_FATTURE_TERZISTI                                                                                           \
    "FROM CLVFattureRighe R\n"                                                                                         \
    "INNER JOIN CLVFattureTeste T ON T.KFattureTT = R.KFattureTT\n"                                                    \
    "LEFT JOIN CausaliFattFor C ON C.IdCausale = T.IdCausale\n"                                                        \
    "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"                                                            \
    "WHERE R.IdProgetto = :IdProgetto AND R.FlGenFattura = 0 AND ( :DataNulla = 1 OR T.DataDocumento <= :DataMax OR "  \
    "( :FlCompetenza = 1 AND R.DataFineComp IS NOT NULL AND R.DataFineComp <= :DataMax ) )"
// The load-type test is already inside, so qConsCostiLV and qConsCostiLVValD append none here,
// unlike their invoice branch. FlGenFattura = 0 is the one thing that keeps a delivery note apart
// from the invoice branch of the same UNION ALL; no matching invoice is searched for, so dropping
// the test could count a cost twice. Only the date limit applies: with :DataMax at day 31 a note
// of day 40 stays out even when :FlCompetenza is 1. Both queries give these rows the fixed
// document type 1, and the detail marks their source with 10, against 11 for invoices and 21 for
// subcontractors.
#define KP7_BOLLE_FORNITORI                                                                                            \
    "FROM BolleForRighe R\n"                                                                                           \
    "INNER JOIN BolleForTeste T ON T.KBolleForT = R.KBolleForT\n"                                                      \
    "INNER JOIN CausaliBolleFor C ON C.IdCausale = T.IdCausale\n"                                                      \
    "INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"                                                           \
    "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico IN ( 10, 12, 13 ) AND C.FlGeneraFattura = 1\n"               \
    "AND R.FlGenFattura = 0 AND " KP7_DATA(KP7_DATA_FORNITORE)
// Has no WHERE, unlike the invoice macros: each user must start one and name the project itself.
// Labour can also reach the costs as a supplier invoice, so qConsManodopera takes invoice rows
// only where KMovManodoperaR is 0. A movement costing 100, an invoice of 100 linked to it and an
// unlinked one of 40 give 100 and 40, not 240. These come as two rows, which the caller must add,
// and either may hold NULL. For load types 10, 12 and 13 the movement itself gives way:
// FlGenFatFor must be 0 for costs, KFattCliR must be 0 for revenues.
#define KP7_MANODOPERA                                                                                                 \
    "FROM MovManodoperaR R\n"                                                                                          \
    "INNER JOIN MovManodoperaT T ON T.KMovManodoperaT = R.KMovManodoperaT\n"                                           \
    "INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"
// These 15 columns fix the shape of XSQLConsManodoperaFattValD: its second SELECT must give as
// many, in the same order, because a UNION matches by position and takes its names from here. So
// an invoice's number is read as Protocollo, its price as Costo and its ControvaloreNN as
// ImportoCosto, with 0 for Controvalore and Prezzo. The constants for Serie and IdCausale hold the
// places that only invoices fill. KRigo comes from two tables and can repeat, so a row is
// identified by it together with FlTipoDoc, 90 for labour and 11 for invoices. A new column must
// go into both halves.
#define KP7_RIGHE_MANODOPERA                                                                                           \
    "SELECT 90 AS FlTipoDoc, T.Protocollo, T.Esercizio, " KP7_DATA_MANODOPERA " AS DataDocumento, R.IdProdotto,\n"    \
    "A.IdUm1, CAST( R.OreLavoro AS FLOAT ) AS Quantita, CAST( R.Costo AS FLOAT ) AS Costo,\n"                          \
    "CAST( R.ImportoCosto AS FLOAT ) AS ImportoCosto, CAST( R.Controvalore AS FLOAT ) AS Controvalore,\n"              \
    "CAST( R.Prezzo AS FLOAT ) AS Prezzo, A.FlTipoCarico, R.KMovManodoperaR AS KRigo, 0 AS Serie, '' AS IdCausale\n" \
    KP7_MANODOPERA

// Phase-warehouse movements of external phases with the cost detail of the voice.
#define KP7_FASI_ESTERNE                                                                                               \
    "FROM CLVMovMagazzino V\n"                                                                                        \
    "INNER JOIN CLVMovMagazzinoT H ON H.Esercizio = V.Esercizio AND H.Protocollo = V.Protocollo\n"                     \
    "INNER JOIN CLVMovMagazzinoD D ON D.KMagTR = V.KMagTR\n"                                                           \
    "LEFT JOIN Articoli A ON A.IdProdotto = V.IdProdotto\n"                                                           \
    "WHERE V.IdProgetto = :IdProgetto AND H.FlEsterna = 1 AND D.IdCosto = :IdVoceCosto AND D.Importo <> 0\n"           \
    "AND " KP7_DATA("COALESCE( H.DataDocumento, V.DataMovimento )")

// Offer or order rows of a project for the forecast costs, one per quantity detail.
#define KP7_PREV_COSTI(origine, righe, testa, chiaveT, chiaveR, tipo)                                                  \
    "SELECT T.DataDocumento, R.IdProdotto, CAST( R.QuantitaOrd AS FLOAT ) AS QuantitaOrd,\n"                           \
    "COALESCE( D.IdVariante, R.IdVariante ) AS IdVariante, CAST( COALESCE( D.Quantita, 0 ) AS FLOAT ) AS Quantita,\n" \
    "COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico, T.Numero, R.IdUm, CAST( R.Prezzo AS FLOAT ) AS Prezzo,\n"        \
    "R." chiaveR " AS KRigo, T.IdCausale, T.Serie, CAST( R.FattConvProd AS FLOAT ) AS FattConvProd, " tipo              \
    " AS FlTipoDoc\n"                                                                                                  \
    "FROM " righe " R\n"                                                                                               \
    "INNER JOIN " testa " T ON T." chiaveT " = R." chiaveT "\n" KP7_TIPI_RIGO(tipo)                                    \
    "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"                                                            \
    "LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = " tipo " AND D.KRigoDoc = R." chiaveR "\n"                         \
    "WHERE :TipoOrigine = " origine " AND R.IdProgetto = :IdProgetto AND " KP7_DATA("T.DataDocumento")

// Leaves out the join to DettQtaDoc on purpose of the sum: an offer row worth 100 with three
// quantity details would come back three times and total 300. qPrevRicaviValD does join the
// details, so there the same row appears three times with 100 in each, and its reader must count
// ControvaloreNN once per KOfferteCliR; the ORDER BY keeps those repeats together. That query
// writes the other joins and conditions out again, so a change to the filter here has to be made
// there too, or total and detail will disagree. Rows without an article are grouped under -1.
#define KP7_OFFERTE                                                                                                    \
    "FROM OfferteCliRighe R\n"                                                                                         \
    "INNER JOIN OfferteCliTeste T ON T.KOfferteCliT = R.KOfferteCliT\n" KP7_TIPI_RIGO("4")                             \
    "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"                                                            \
    "WHERE R.IdProgetto = :IdProgetto AND " KP7_DATA("T.DataDocumento")

// Most figures come as a pair, a total and a ValD statement listing its rows; the two share a
// macro where they can, and their filters must change together. Some statements need more
// parameters than the common ones: :TipoOrigine for qPrevCosti, :IdVoceCosto for the external
// phases, :IdCostoProd for XSQLPRDCostiProd. qPrevCosti holds three SELECTs, each switched on by
// one value of :TipoOrigine: 0 reads offers, 1 customer orders, 2 the project's own product and
// quantity, marked 999. Any other value returns nothing. All three must keep the same 14 columns
// in the same order.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetValori()
{
    // Quantity details repeat their parent row. A warehouse movement of 10 split into 6 and 4
    // gives, through KP7_MOVIMENTI, two rows with Quantita 10 and QtaDet 6 and 4, so Quantita and
    // Valore must not be summed over them; QtaDet 0 marks a movement without details.
    // XSQLConsCostiMatPRD instead puts 6 and 4 in Quantita itself, but still repeats Valore. It
    // takes the causals whose FlClasse is not 3, and XSQLPRDCostiProd those with 3, so no movement
    // is in both. Expected subcontracting is what remains: ordered 10, cancelled 1, returned 5 and
    // 1, leaves 3.
    static const std::vector<TDefDatasetModulo> elenco = {
        // --- forecast
        {.Nome = "qPrevCosti",
         .Genere = SQV,
         .Sql = KP7_PREV_COSTI("0", "OfferteCliRighe", "OfferteCliTeste", "KOfferteCliT", "KOfferteCliR", "4")
         "\nUNION ALL\n" KP7_PREV_COSTI("1", "OrdiniCliRighe", "OrdiniCliTeste", "KOrdiniCliT", "KOrdiniCliR", "2")
         "\nUNION ALL\n"
         "SELECT P.DataCreazione, P.IdProdotto, CAST( P.Quantita AS FLOAT ), '', CAST( 0 AS FLOAT ),\n"
         "COALESCE( A.FlTipoCarico, -1 ), 0, A.IdUm1, CAST( 0 AS FLOAT ), P.KProgetto, '', 0, CAST( 1 AS FLOAT ), 999\n"
         "FROM Progetti P\n"
         "INNER JOIN Articoli A ON A.IdProdotto = P.IdProdotto\n"
         "WHERE :TipoOrigine = 2 AND P.IdProgetto = :IdProgetto AND " KP7_DATA("P.DataCreazione")},
        {.Nome = "qPrevRicavi",
         .Genere = SQV,
         .Sql = "SELECT COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico, CAST( SUM( R.ControvaloreNN ) AS FLOAT ) AS Totale\n"
         KP7_OFFERTE "\nGROUP BY COALESCE( A.FlTipoCarico, -1 )"},
        {.Nome = "qPrevRicaviValD",
         .Genere = SQV,
         .Sql = "SELECT T.DataDocumento, R.IdProdotto, R.IdUm, CAST( R.QuantitaOrd AS FLOAT ) AS QuantitaOrd,\n"
                "CAST( COALESCE( D.Quantita, 0 ) AS FLOAT ) AS Quantita, CAST( R.Prezzo AS FLOAT ) AS Prezzo,\n"
                "CAST( R.ControvaloreNN AS FLOAT ) AS ControvaloreNN, R.KOfferteCliR, 4 AS FlTipoDoc,\n"
                "COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico, T.IdCausale, T.Serie, T.Numero\n"
                "FROM OfferteCliRighe R\n"
                "INNER JOIN OfferteCliTeste T ON T.KOfferteCliT = R.KOfferteCliT\n" KP7_TIPI_RIGO("4")
                "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"
                "LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = 4 AND D.KRigoDoc = R.KOfferteCliR\n"
                "WHERE R.IdProgetto = :IdProgetto AND " KP7_DATA("T.DataDocumento") "\n"
                "ORDER BY R.KOfferteCliR, D.KDettQta"},

        // --- actual: materials
        {.Nome = "qConsCostiMatM",
         .Genere = SQV,
         .Sql = KP7_MOVIMENTI("FlCostiConsMat", "C.FlCostiConsMat, C.FlTipoValMatCC, C.IdListinoValMatCC")},
        {.Nome = "qConsCostiMatNoPRD",
         .Genere = SQV,
         .Sql = KP7_MOVIMENTI("FlCostiConsMat", "C.FlCostiConsMat, C.FlTipoValMatCC, C.IdListinoValMatCC")
         "\nAND NOT EXISTS ( SELECT V.KMovMag FROM CLVMovMagazzino V WHERE V.KMovMag = M.KMovMag )"},
        // Its value kind and price list are the module's (qConsCostiMatBCalcFields).
        {.Nome = "qConsCostiMatB",
         .Genere = SQV,
         .Sql = "SELECT T.DataDocumento AS DataMovimento, R.IdProdotto, 0 AS IdMagazzino1, 0 AS ModalitaValutaz,\n"
                "CAST( 0 AS FLOAT ) AS Valore, CAST( R.Quantita AS FLOAT ) AS Quantita, COALESCE( D.IdVariante, '' ) AS "
                "IdVariante,\n"
                "CAST( COALESCE( D.Quantita, 0 ) AS FLOAT ) AS QtaDet, 1 AS FlCostiConsMat, T.Anno AS Esercizio,\n"
                "T.Serie AS Protocollo, T.IdCausale, A.IdUm1 AS IdUm, CAST( R.Prezzo AS FLOAT ) AS Prezzo,\n"
                "R.KBolleCliR AS KMovMag, 0 AS FlTipoDoc, CAST( R.Prezzo AS FLOAT ) AS PrezzoMov, T.Serie, T.Numero\n"
                "FROM BolleCliRighe R\n"
                "INNER JOIN BolleCliTeste T ON T.KBolleCliT = R.KBolleCliT\n"
                "INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"
                "LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = 0 AND D.KRigoDoc = R.KBolleCliR\n"
                "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico < 10 AND " KP7_DATA("T.DataDocumento")},
        {.Nome = "XSQLConsCostiMatPRD",
         .Genere = SQV,
         .Sql = "SELECT V.DataMovimento, V.IdProdotto, V.IdMagazzino1, C.ModalitaValutaz, CAST( V.Valore AS FLOAT ) AS "
                "Valore,\n"
                "COALESCE( D.IdVariante, '' ) AS IdVariante,\n"
                "CAST( COALESCE( D.Quantita, V.Quantita ) AS FLOAT ) AS Quantita, V.Esercizio, V.Protocollo, V.IdCausale,\n"
                "A.IdUm1 AS IdUm, CAST( V.Prezzo AS FLOAT ) AS Prezzo, V.KMagTR, 199 AS FlTipoDoc,\n"
                "CAST( V.PrezzoMov AS FLOAT ) AS PrezzoMov\n"
                "FROM CLVMovMagazzino V\n"
                "INNER JOIN CausaliMagaz C ON C.IdCausale = V.IdCausale\n"
                "INNER JOIN Articoli A ON A.IdProdotto = V.IdProdotto\n"
                "LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = 199 AND D.KRigoDoc = V.KMagTR\n"
                "WHERE V.IdProgetto = :IdProgetto AND V.IdFase = '' AND C.FlClasse <> 3 AND C.FlGesProgetti = 1\n"
                "AND C.FlCostiConsMat <> 0 AND " KP7_DATA("V.DataMovimento")},
        {.Nome = "qConsRicMatF",
         .Genere = SQV,
         .Sql = "SELECT C.FlTipoDocumento, CAST( SUM( R.ControvaloreNN ) AS FLOAT ) AS Totale\n" KP7_FATTURE_CLIENTI
                "\nAND A.FlTipoCarico < 10\nGROUP BY C.FlTipoDocumento"},
        {.Nome = "qConsRicMatFValD", .Genere = SQV, .Sql = KP7_RIGHE_FATTURE_CLIENTI "\nAND A.FlTipoCarico < 10"},
        {.Nome = "qConsRicMatB",
         .Genere = SQV,
         .Sql = "SELECT CAST( SUM( R.ControvaloreNN ) AS FLOAT ) AS Totale\n"
                "FROM BolleCliRighe R\n"
                "INNER JOIN BolleCliTeste T ON T.KBolleCliT = R.KBolleCliT\n"
                "INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"
                "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico < 10 AND " KP7_DATA("T.DataDocumento")},
        {.Nome = "qConsRicMatBValD",
         .Genere = SQV,
         .Sql = "SELECT T.DataDocumento, R.IdProdotto, A.IdUm1, CAST( R.Quantita AS FLOAT ) AS Quantita,\n"
                "CAST( R.Prezzo AS FLOAT ) AS Prezzo, CAST( R.ControvaloreNN AS FLOAT ) AS ControvaloreNN, R.KBolleCliR,\n"
                "0 AS FlTipoDoc, T.IdCausale, T.Serie, T.Numero\n"
                "FROM BolleCliRighe R\n"
                "INNER JOIN BolleCliTeste T ON T.KBolleCliT = R.KBolleCliT\n"
                "INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"
                "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico < 10 AND " KP7_DATA("T.DataDocumento")},
        {.Nome = "qConsRicMatM",
         .Genere = SQV,
         .Sql = KP7_MOVIMENTI("FlRicaviConsMat", "C.FlRicaviConsMat, C.FlTipoValMatRC, C.IdListinoValMatRC")},

        // --- actual: labour, processing and miscellaneous
        {.Nome = "qConsManodopera",
         .Genere = SQV,
         .Sql = "SELECT CAST( SUM( R.ImportoCosto ) AS FLOAT ) AS TotCosto, CAST( SUM( R.Controvalore ) AS FLOAT ) AS "
                "TotRicavo\n" KP7_MANODOPERA
                "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico = 11 AND " KP7_DATA(KP7_DATA_MANODOPERA)
                "\nUNION ALL\n"
                "SELECT CAST( SUM( R.ControvaloreNN ) AS FLOAT ), CAST( 0 AS FLOAT )\n" KP7_FATTURE_FORNITORI
                "\nAND A.FlTipoCarico = 11 AND R.KMovManodoperaR = 0"},
        {.Nome = "XSQLConsManodoperaFattValD",
         .Genere = SQV,
         .Sql = KP7_RIGHE_MANODOPERA "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico = 11 AND " KP7_DATA(
             KP7_DATA_MANODOPERA) "\nUNION ALL\n"
                                  "SELECT 11, T.Numero, T.Anno, " KP7_DATA_FORNITORE ", R.IdProdotto, A.IdUm1,\n"
                                  "CAST( R.Quantita AS FLOAT ), CAST( R.Prezzo AS FLOAT ), CAST( R.ControvaloreNN AS "
                                  "FLOAT ),\n"
                                  "CAST( 0 AS FLOAT ), CAST( 0 AS FLOAT ), A.FlTipoCarico, R.KFattForR, T.Serie, "
                                  "T.IdCausale\n" KP7_FATTURE_FORNITORI "\nAND A.FlTipoCarico = 11 AND R.KMovManodoperaR = 0"},
        {.Nome = "qConsCostiLV",
         .Genere = SQV,
         .Sql = "SELECT A.FlTipoCarico, C.FlTipoDocumento, CAST( SUM( R.ControvaloreNN ) AS FLOAT ) AS Totale\n"
         KP7_FATTURE_FORNITORI "\nAND A.FlTipoCarico IN ( 10, 12, 13 )\nGROUP BY A.FlTipoCarico, C.FlTipoDocumento"
                "\nUNION ALL\n"
                "SELECT 12, COALESCE( C.FlTipoDocumento, 11 ), CAST( SUM( R.ControvaloreNN ) AS FLOAT )\n" KP7_FATTURE_TERZISTI
                "\nGROUP BY COALESCE( C.FlTipoDocumento, 11 )"
                "\nUNION ALL\n"
                "SELECT A.FlTipoCarico, 0, CAST( SUM( R.ImportoCosto ) AS FLOAT )\n" KP7_MANODOPERA
                "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico IN ( 10, 12, 13 ) AND R.FlGenFatFor = 0\n"
                "AND " KP7_DATA(KP7_DATA_MANODOPERA) "\nGROUP BY A.FlTipoCarico"
                "\nUNION ALL\n"
                "SELECT A.FlTipoCarico, 1, CAST( SUM( R.ControvaloreNN ) AS FLOAT )\n" KP7_BOLLE_FORNITORI
                "\nGROUP BY A.FlTipoCarico"},
        {.Nome = "qConsCostiLVValD",
         .Genere = SQV,
         .Sql = "SELECT A.FlTipoCarico, 11 AS FlTipoDoc, C.FlTipoDocumento AS TipoDocumento, R.KFattForR, "
                KP7_DATA_FORNITORE " AS DataDocumento,\n"
                "R.IdProdotto, A.IdUm1, CAST( R.Quantita AS FLOAT ) AS Quantita, CAST( R.Prezzo AS FLOAT ) AS Prezzo,\n"
                "CAST( R.ControvaloreNN AS FLOAT ) AS ControvaloreNN, T.IdCausale, T.Serie, T.Numero\n" KP7_FATTURE_FORNITORI
                "\nAND A.FlTipoCarico IN ( 10, 12, 13 )"
                "\nUNION ALL\n"
                "SELECT 12, 21, COALESCE( C.FlTipoDocumento, 11 ), R.KFattTR, T.DataDocumento, R.IdProdotto, A.IdUm1,\n"
                "CAST( R.Quantita AS FLOAT ), CAST( R.Prezzo AS FLOAT ), CAST( R.ControvaloreNN AS FLOAT ), T.IdCausale, "
                "0,\n"
                "T.Numero\n" KP7_FATTURE_TERZISTI
                "\nUNION ALL\n"
                "SELECT A.FlTipoCarico, 10, 1, R.KBolleForR, " KP7_DATA_FORNITORE ", R.IdProdotto, A.IdUm1,\n"
                "CAST( R.Quantita AS FLOAT ), CAST( R.Prezzo AS FLOAT ), CAST( R.ControvaloreNN AS FLOAT ), T.IdCausale, "
                "T.Serie,\n"
                "T.Numero\n" KP7_BOLLE_FORNITORI},
        {.Nome = "qConsRicLV",
         .Genere = SQV,
         .Sql = "SELECT A.FlTipoCarico, C.FlTipoDocumento, CAST( SUM( R.ControvaloreNN ) AS FLOAT ) AS Totale\n"
         KP7_FATTURE_CLIENTI "\nAND A.FlTipoCarico IN ( 10, 12, 13 )\nGROUP BY A.FlTipoCarico, C.FlTipoDocumento"
                "\nUNION ALL\n"
                "SELECT A.FlTipoCarico, 0, CAST( SUM( R.Controvalore ) AS FLOAT )\n" KP7_MANODOPERA
                "WHERE R.IdProgetto = :IdProgetto AND A.FlTipoCarico IN ( 10, 12, 13 ) AND R.KFattCliR = 0\n"
                "AND " KP7_DATA(KP7_DATA_MANODOPERA) "\nGROUP BY A.FlTipoCarico"},
        {.Nome = "qConsRicLVValD", .Genere = SQV, .Sql = KP7_RIGHE_FATTURE_CLIENTI "\nAND A.FlTipoCarico IN ( 10, 12, 13 )"},
        // Its condition is written at run time.
        {.Nome = "qConsManodoperaValD", .Genere = SQV, .Sql = KP7_RIGHE_MANODOPERA "WHERE "},

        {.Nome = "XSQLLeggiVersamentiPRD",
         .Genere = SQV,
         .Sql = "SELECT V.IdProdotto, V.IdVariante, V.IdMagazzino, V.KVersamento, V.DataVersamento,\n"
                "CAST( V.TempoLavorazione AS FLOAT ) AS TempoLavorazione, CAST( V.TempoSetup AS FLOAT ) AS TempoSetup,\n"
                "CAST( V.CostoForfait AS FLOAT ) AS CostoForfait, CAST( V.CostoAggiuntivo AS FLOAT ) AS CostoAggiuntivo,\n"
                "CAST( V.CostoOperatori AS FLOAT ) AS CostoOperatori, CAST( V.CostoRisorsa AS FLOAT ) AS CostoRisorsa,\n"
                "CAST( V.ValoreOperatori AS FLOAT ) AS ValoreOperatori, CAST( V.ValoreRisorsa AS FLOAT ) AS "
                "ValoreRisorsa,\n"
                "F.KODL AS Numero, P.DataODP AS DataDocumento\n"
                "FROM PRDVersamenti V\n"
                "INNER JOIN PRDODLFasi F ON F.KODL = V.KODL\n"
                "INNER JOIN PRDODP P ON P.KODP = F.KODP\n"
                "WHERE P.IdProgetto = :IdProgetto AND ( V.ValoreRisorsa <> 0 OR V.ValoreOperatori <> 0 )\n"
                "AND " KP7_DATA("V.DataVersamento")},
        {.Nome = "qConsCostiCLV",
         .Genere = SQV,
         .Sql = "SELECT CAST( SUM( D.Importo ) AS FLOAT ) AS TotValore\n" KP7_FASI_ESTERNE},
        {.Nome = "qConsCostiCLVValD",
         .Genere = SQV,
         .Sql = "SELECT V.RifDocumento, V.Protocollo, V.IdCausale, COALESCE( H.DataDocumento, V.DataMovimento ) AS "
                "DataDocumento,\n"
                "V.DataMovimento, V.IdProdotto, A.IdUm1, CAST( V.Quantita AS FLOAT ) AS Quantita,\n"
                "CAST( D.PrezzoDivisa AS FLOAT ) AS PrezzoDivisa, D.IdDivisa, CAST( D.Cambio AS FLOAT ) AS Cambio, "
                "D.DataCambio,\n"
                "CAST( D.Importo AS FLOAT ) AS Importo, V.KMagTR\n" KP7_FASI_ESTERNE},
        {.Nome = "XSQLPRDCostiProd",
         .Genere = SQV,
         .Sql = "SELECT V.DataMovimento, V.IdProdotto, CAST( V.Quantita AS FLOAT ) AS Quantita,\n"
                "CAST( D.Importo AS FLOAT ) AS Importo, CAST( D.PrezzoDivisa AS FLOAT ) AS Prezzo, V.Esercizio, "
                "V.Protocollo,\n"
                "A.IdUm1 AS IdUm, V.KMagTR, 199 AS FlTipoDoc\n"
                "FROM CLVMovMagazzino V\n"
                "INNER JOIN CausaliMagaz C ON C.IdCausale = V.IdCausale\n"
                "INNER JOIN CLVMovMagazzinoD D ON D.KMagTR = V.KMagTR AND D.IdCosto = :IdCostoProd\n"
                "LEFT JOIN Articoli A ON A.IdProdotto = V.IdProdotto\n"
                "WHERE V.IdProgetto = :IdProgetto AND V.IdFase = '' AND C.FlClasse = 3 AND C.FlGesProgetti = 1\n"
                "AND C.FlCostiConsMat <> 0 AND " KP7_DATA("V.DataMovimento")},

        // --- expected
        {.Nome = "qPrevistiCosti",
         .Genere = SQV,
         .Sql = "SELECT COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico,\n"
                "CAST( SUM( R.ControvaloreNN - R.ControvSpedito ) AS FLOAT ) AS Totale\n" KP7_ORDINI_APERTI(
                    "OrdiniForRighe", "OrdiniForTeste", "KOrdiniForT") "\nGROUP BY COALESCE( A.FlTipoCarico, -1 )"},
        {.Nome = "qPrevistiCostiValD",
         .Genere = SQV,
         .Sql = "SELECT T.DataDocumento, R.IdProdotto, A.IdUm1, CAST( R.QuantitaOrd - R.QuantitaSpe AS FLOAT ) AS "
                "Quantita,\n"
                "CAST( R.Prezzo AS FLOAT ) AS Prezzo, CAST( R.ControvaloreNN - R.ControvSpedito AS FLOAT ) AS Valore,\n"
                "R.KOrdiniForR, 12 AS FlTipoDoc, COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico, T.IdCausale, T.Serie,\n"
                "T.Numero\n" KP7_ORDINI_APERTI("OrdiniForRighe", "OrdiniForTeste", "KOrdiniForT")},
        // Subcontracting orders still to come back, valued in the caller.
        {.Nome = "qPrevistiCostiCLV",
         .Genere = SQV,
         .Sql = "SELECT T.DataDocumento, T.Anno, T.Serie, T.Numero, T.IdCausale, R.IdProdotto, A.IdUm1,\n"
                "CAST( R.Prezzo AS FLOAT ) AS Prezzo, CAST( R.Sconto1 AS FLOAT ) AS Sconto1, CAST( R.Sconto2 AS FLOAT ) AS "
                "Sconto2,\n"
                "CAST( R.Sconto3 AS FLOAT ) AS Sconto3, CAST( R.Sconto4 AS FLOAT ) AS Sconto4, CAST( R.Sconto5 AS FLOAT ) AS "
                "Sconto5,\n"
                "CAST( T.Sconto1 AS FLOAT ) AS Sconto1T, CAST( T.Sconto2 AS FLOAT ) AS Sconto2T, CAST( T.Sconto3 AS FLOAT ) "
                "AS Sconto3T,\n"
                "CAST( T.Sconto4 AS FLOAT ) AS Sconto4T, CAST( T.Sconto5 AS FLOAT ) AS Sconto5T,\n"
                "CAST( T.ScontoPagamento AS FLOAT ) AS ScontoPagamento, T.IdDivisa, CAST( T.Cambio AS FLOAT ) AS Cambio,\n"
                "V.DecPrezzo, V.DecValore,\n"
                "CAST( R.QuantitaOrd - R.QuantitaAnn - R.QuantitaRie - R.QuantitaRieSal AS FLOAT ) AS Quantita,\n"
                "T.KOrdTT, R.KOrdTR, R.FlPrezzoForf, 22 AS FlTipoDoc\n"
                "FROM CLVOrdiniRighe R\n"
                "INNER JOIN CLVOrdiniTeste T ON T.KOrdTT = R.KOrdTT\n"
                "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"
                "LEFT JOIN Divise V ON V.IdDivisa = T.IdDivisa\n"
                "WHERE R.IdProgetto = :IdProgetto\n"
                "AND ( R.FlStatoRic < 2 OR R.QuantitaOrd - R.QuantitaAnn - R.QuantitaRie - R.QuantitaRieSal > 0 )\n"
                "AND " KP7_DATA("T.DataDocumento") "\n"
                "ORDER BY T.DataDocumento, T.Anno, T.Serie, T.Numero, R.IdProdotto, R.NumOrdine"},
        {.Nome = "qPrevistiRicavi",
         .Genere = SQV,
         .Sql = "SELECT COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico,\n"
                "CAST( SUM( R.ControvaloreNN - R.ControvSpedito ) AS FLOAT ) AS Totale\n" KP7_ORDINI_APERTI(
                    "OrdiniCliRighe", "OrdiniCliTeste", "KOrdiniCliT") "\nGROUP BY COALESCE( A.FlTipoCarico, -1 )"},
        {.Nome = "qPrevistiRicaviValD",
         .Genere = SQV,
         .Sql = "SELECT T.DataDocumento, R.IdProdotto, A.IdUm1, CAST( R.QuantitaOrd - R.QuantitaSpe AS FLOAT ) AS "
                "Quantita,\n"
                "CAST( R.Prezzo AS FLOAT ) AS Prezzo, CAST( R.ControvaloreNN - R.ControvSpedito AS FLOAT ) AS Valore,\n"
                "R.KOrdiniCliR, 2 AS FlTipoDoc, COALESCE( A.FlTipoCarico, -1 ) AS FlTipoCarico, T.IdCausale, T.Serie,\n"
                "T.Numero\n" KP7_ORDINI_APERTI("OrdiniCliRighe", "OrdiniCliTeste", "KOrdiniCliT")},

        // --- invoiced
        {.Nome = "qFatturato",
         .Genere = SQV,
         .Sql = "SELECT C.FlTipoDocumento, CAST( SUM( R.ControvaloreNN ) AS FLOAT ) AS Totale\n" KP7_FATTURE_CLIENTI
                "\nGROUP BY C.FlTipoDocumento"},
        {.Nome = "qFatturatoValD", .Genere = SQV, .Sql = KP7_RIGHE_FATTURE_CLIENTI},

        // --- the detail, the project, the manual movements, the technical-sheet values
        {.Nome = "qDeleteValoriD", .Genere = QYV, .Sql = "DELETE FROM ValoriProgettiD WHERE KProgetto = :KProgetto"},
        {.Nome = "QMax",
         .Genere = SQV,
         .Sql = "SELECT MAX( NumOrdine ) AS NumOrdine FROM ValoriProgettiD WHERE KProgetto = :KProgetto AND "
                "FlCostoRicavo = :FlTipo AND FlVoce = :FlVoce"},
        {.Nome = "qInsValoriD",
         .Genere = QYV,
         .Sql = "INSERT INTO ValoriProgettiD ( KProgetto, FlCostoRicavo, FlVoce, NumOrdine, FlTipoDocumento, "
                "DataDocumento, IdProdotto,\n"
                "IdUm, Quantita, Prezzo, Valore, KRigoDoc, RifDocumento )\n"
                "VALUES ( :KProgetto, :FlCostoRicavo, :FlVoce, :NumOrdine, :FlTipoDocumento, :DataDocumento, "
                ":IdProdotto,\n"
                ":IdUm, :Quantita, :Prezzo, :Valore, :KRigoDoc, :RifDocumento )"},
        // The text is written at run time.
        {.Nome = "qMovProgetti", .Genere = SQV},
        // The project, with what a simulated head shows of its customer and group.
        {.Nome = "XSQLLeggiProgetto",
         .Genere = SQV,
         .Sql = "SELECT P.KProgetto, P.DsProgetto, P.FlStato, P.IdCliente, P.IdGruppoProgetto, P.IdStatoProgetto, "
                "P.DataFine,\n"
                "C.RagioneSociale, G.DsGruppoProgetto\n"
                "FROM Progetti P\n"
                "LEFT JOIN Clienti C ON C.IdConto = P.IdCliente\n"
                "LEFT JOIN GruppiProgetti G ON G.IdGruppoProgetto = P.IdGruppoProgetto\n"
                "WHERE P.IdProgetto = :IdProgetto"},
        {.Nome = "XSQLCostoStandard", .Genere = SQV, .Sql = "SELECT CostoStandard FROM Articoli WHERE IdProdotto = :IdProdotto"},
        // The head's columns of the kinds asked, written at run time.
        {.Nome = "qScriviValori", .Genere = QYV},
        {.Nome = "qScriviDataValori",
         .Genere = QYV,
         .Sql = "UPDATE Progetti SET DataAggValori = :DataAggValori WHERE IdProgetto = :IdProgetto"},
        {.Nome = "XSQLTrovaAlternativaProgetto",
         .Genere = SQV,
         .Sql = "SELECT ISNULL( ODP.IdAlternativa, RDP.IdAlternativa ) AS IdAlternativa FROM PRDRichieste RDP LEFT JOIN "
                "PRDODP ODP ON ODP.KODP = RDP.KODP WHERE RDP.IdProdotto = :IdProdotto AND RDP.IdVariante = :IdVariante "
                "AND RDP.IdProgetto = :IdProgetto"},
        {.Nome = "XSQLLeggiValoriProgettiDDesc",
         .Genere = SQV,
         .Sql = "SELECT V.Descrizione, A.DsProdotto\n"
                "FROM ( SELECT 1 AS Uno ) U\n"
                "LEFT JOIN vValoriProgettiD_DatiAgg V ON V.FlTipoDocumento = :FlTipoDocumento AND V.KRigoDoc = "
                ":KRigoDoc\n"
                "LEFT JOIN Articoli A ON A.IdProdotto = :IdProdotto"},
        {.Nome = "XSQLEliminaSKProgettoD",
         .Genere = QYV,
         .Sql = "DELETE FROM PRDValoriSKProgettoD WHERE KValoreSKT IN ( SELECT KValoreSKT FROM PRDValoriSKProgettoT "
                "WHERE IdProgetto = :IdProgetto )"},
        {.Nome = "XSQLEliminaSKProgettoT",
         .Genere = QYV,
         .Sql = "DELETE FROM PRDValoriSKProgettoT WHERE IdProgetto = :IdProgetto"},
    };
    // Built on the first call and the same object on every later one, so the reference may be
    // kept. The two deletes that close the table have an order: XSQLEliminaSKProgettoD finds its
    // rows through the heads in PRDValoriSKProgettoT, so it must run before
    // XSQLEliminaSKProgettoT. The other way round the heads are gone, the subquery is empty and
    // the detail rows stay behind. XSQLLeggiValoriProgettiDDesc starts from a one-row subquery so
    // that it returns a row even when neither the description nor the article is found; the
    // missing columns are then NULL.
    return elenco;
}
