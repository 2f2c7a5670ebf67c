/*
 * Supplies the SQL of the balance tabs and turns the rows it returns into texts, signs, colours
 * and menu choices, then does the captions, columns and prices of the last sales. An account kind
 * gives the customer or supplier side, and side, tab and level pick one statement from a fixed
 * table. The TipoDoc constant each list selects is the thread through the rest: it chooses the
 * description, the layout of the reference and the form to open. The functions keep no state
 * between calls beyond that constant table.
 */
#include "crm/accounts/analyses/analisi_saldi_regole.h"

#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"

#include <cmath>

namespace
{

// Every list reads the same columns; the open items add NumDocumento. A document stays while its
// summed counter-value is not 0, so an order fully paid in advance is still listed (at 0).
const char *const kOrdiniCli = R"(SELECT 2 AS TipoDoc, T.KOrdiniCliT AS KDoc, T.Anno, T.Serie, T.Numero, T.IdCausale, 1 AS FlTipoDocumento,
       SUM(R.Controvalore1) - ISNULL((SELECT SUM(A.IncassatoNetto) FROM vAnticipiOrdini A WHERE A.KOrdiniCliT = T.KOrdiniCliT), 0) AS Valore,
       T.DataDocumento
FROM OrdiniCliTeste T
INNER JOIN PianoConti P ON P.IdContoTp = T.IdClienteTp AND P.IdConto = T.IdCliente
INNER JOIN OrdiniCliTot R ON R.KOrdiniCliT = T.KOrdiniCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 101
WHERE T.IdClienteTp = :IdContoTp AND T.IdCliente = :IdConto AND T.FlStato < 2
GROUP BY T.KOrdiniCliT, T.Anno, T.Serie, T.Numero, T.IdCausale, T.DataDocumento
HAVING SUM(R.Controvalore1) <> 0
ORDER BY T.DataDocumento, T.Serie, T.Numero, T.IdCausale)";

// Unlike the customers' list, no advances are taken off here, so Valore is the same sum that
// HAVING tests. The join to PianoConti gives no column: it only drops documents whose account is
// not in the chart. FlTipoDocumento is a constant 1 so that the row has the columns
// CampiDocumentoSaldi needs.
const char *const kOrdiniFor = R"(SELECT 12 AS TipoDoc, T.KOrdiniForT AS KDoc, T.Anno, T.Serie, T.Numero, T.IdCausale, 1 AS FlTipoDocumento,
       SUM(R.Controvalore1) AS Valore, T.DataDocumento
FROM OrdiniForTeste T
INNER JOIN PianoConti P ON P.IdContoTp = T.IdFornitoreTp AND P.IdConto = T.IdFornitore
INNER JOIN OrdiniForTot R ON R.KOrdiniForT = T.KOrdiniForT AND R.TipoRecord = 'TDC' AND R.Progressivo = 101
WHERE T.IdFornitoreTp = :IdContoTp AND T.IdFornitore = :IdConto AND T.FlStato < 2
GROUP BY T.KOrdiniForT, T.Anno, T.Serie, T.Numero, T.IdCausale, T.DataDocumento
HAVING SUM(R.Controvalore1) <> 0
ORDER BY T.DataDocumento, T.Serie, T.Numero, T.IdCausale)";

// Two flags must agree: the note itself still has FlGenFattura at 0, and its causal has
// FlGeneraFattura set. The causal is an inner join because its flag decides, so a note whose
// causal is missing is not listed.
const char *const kSpeditoCli = R"(SELECT 0 AS TipoDoc, T.KBolleCliT AS KDoc, T.Anno, T.Serie, T.Numero, T.IdCausale, 1 AS FlTipoDocumento,
       SUM(R.Controvalore1) AS Valore, T.DataDocumento
FROM BolleCliTeste T
INNER JOIN PianoConti P ON P.IdContoTp = T.IdClienteTp AND P.IdConto = T.IdCliente
INNER JOIN CausaliBolleCli C ON C.IdCausale = T.IdCausale
INNER JOIN BolleCliTot R ON R.KBolleCliT = T.KBolleCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 101
WHERE T.IdClienteTp = :IdContoTp AND T.IdCliente = :IdConto AND T.FlGenFattura = 0 AND C.FlGeneraFattura <> 0
GROUP BY T.KBolleCliT, T.Anno, T.Serie, T.Numero, T.IdCausale, T.DataDocumento
HAVING SUM(R.Controvalore1) <> 0
ORDER BY T.DataDocumento, T.Serie, T.Numero, T.IdCausale)";

// The supplier twin of the statement above: the same filters on the supplier's tables, with 10 as
// the kind, which later picks the text and the form to open.
const char *const kSpeditoFor = R"(SELECT 10 AS TipoDoc, T.KBolleForT AS KDoc, T.Anno, T.Serie, T.Numero, T.IdCausale, 1 AS FlTipoDocumento,
       SUM(R.Controvalore1) AS Valore, T.DataDocumento
FROM BolleForTeste T
INNER JOIN PianoConti P ON P.IdContoTp = T.IdFornitoreTp AND P.IdConto = T.IdFornitore
INNER JOIN CausaliBolleFor C ON C.IdCausale = T.IdCausale
INNER JOIN BolleForTot R ON R.KBolleForT = T.KBolleForT AND R.TipoRecord = 'TDC' AND R.Progressivo = 101
WHERE T.IdFornitoreTp = :IdContoTp AND T.IdFornitore = :IdConto AND T.FlGenFattura = 0 AND C.FlGeneraFattura <> 0
GROUP BY T.KBolleForT, T.Anno, T.Serie, T.Numero, T.IdCausale, T.DataDocumento
HAVING SUM(R.Controvalore1) <> 0
ORDER BY T.DataDocumento, T.Serie, T.Numero, T.IdCausale)";

// An invoice whose causal is missing stays listed as a plain invoice rather than vanishing.
const char *const kFatturatoCli = R"(SELECT 1 AS TipoDoc, T.KFattCliT AS KDoc, T.Anno, T.Serie, T.Numero, T.IdCausale,
       ISNULL(C.FlTipoDocumento, 1) AS FlTipoDocumento, SUM(R.Controvalore1) AS Valore, T.DataDocumento
FROM FattureCliTeste T
INNER JOIN PianoConti P ON P.IdContoTp = T.IdClienteTp AND P.IdConto = T.IdCliente
LEFT JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale
INNER JOIN FattureCliTot R ON R.KFattCliT = T.KFattCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 1
WHERE T.IdClienteTp = :IdContoTp AND T.IdCliente = :IdConto AND T.FlContab = 0
GROUP BY T.KFattCliT, T.Anno, T.Serie, T.Numero, T.IdCausale, C.FlTipoDocumento, T.DataDocumento
HAVING SUM(R.Controvalore1) <> 0
ORDER BY T.DataDocumento, T.Serie, T.Numero, T.IdCausale)";

// Invoices (11) and self-invoices (13) in one list. The final ORDER BY sorts the whole union, so
// it can name only output columns, which is why the columns carry explicit aliases. UNION ALL
// loses nothing, since the differing TipoDoc already keeps the two halves apart.
const char *const kFatturatoFor = R"(SELECT 11 AS TipoDoc, T.KFattForT AS KDoc, T.Anno AS Anno, T.Serie AS Serie, T.Numero AS Numero, T.IdCausale AS IdCausale,
       ISNULL(C.FlTipoDocumento, 1) AS FlTipoDocumento, SUM(R.Controvalore1) AS Valore, T.DataDocumento AS DataDocumento
FROM FattureForTeste T
INNER JOIN PianoConti P ON P.IdContoTp = T.IdFornitoreTp AND P.IdConto = T.IdFornitore
LEFT JOIN CausaliFattFor C ON C.IdCausale = T.IdCausale
INNER JOIN FattureForTot R ON R.KFattForT = T.KFattForT AND R.TipoRecord = 'TDC' AND R.Progressivo = 1
WHERE T.IdFornitoreTp = :IdContoTp AND T.IdFornitore = :IdConto AND T.FlContab = 0
GROUP BY T.KFattForT, T.Anno, T.Serie, T.Numero, T.IdCausale, C.FlTipoDocumento, T.DataDocumento
HAVING SUM(R.Controvalore1) <> 0
UNION ALL
SELECT 13 AS TipoDoc, T.KFattAutT AS KDoc, T.Anno AS Anno, T.Serie AS Serie, T.Numero AS Numero, T.IdCausale AS IdCausale,
       ISNULL(C.FlTipoDocumento, 1) AS FlTipoDocumento, SUM(R.Controvalore1) AS Valore, T.DataDocumento AS DataDocumento
FROM FattureAutTeste T
INNER JOIN PianoConti P ON P.IdContoTp = T.IdFornitoreTp AND P.IdConto = T.IdFornitore
LEFT JOIN CausaliFattAut C ON C.IdCausale = T.IdCausale
INNER JOIN FattureAutTot R ON R.KFattAutT = T.KFattAutT AND R.TipoRecord = 'TDC' AND R.Progressivo = 1
WHERE T.IdFornitoreTp = :IdContoTp AND T.IdFornitore = :IdConto AND T.FlContab = 0
GROUP BY T.KFattAutT, T.Anno, T.Serie, T.Numero, T.IdCausale, C.FlTipoDocumento, T.DataDocumento
HAVING SUM(R.Controvalore1) <> 0
ORDER BY DataDocumento, Serie, Numero, IdCausale)";

// One row per item (year, protocol), however many instalments it has. The item's document date and
// number are those of its first instalment, read from its row so that they keep their types.
const char *const kScopertoCli = R"(SELECT 99 AS TipoDoc, G.KDoc, G.Anno, G.Serie, 0 AS Numero, '' AS IdCausale, 1 AS FlTipoDocumento,
       G.Valore, D.DataDocumento, D.NumDocumento
FROM (SELECT MAX(S.KScadenze) AS KDoc, MIN(S.KScadenze) AS KPrima, S.Esercizio AS Anno, S.Protocollo AS Serie,
             SUM(ISNULL(S.Dare, 0) - ISNULL(S.Avere, 0) + ISNULL(S.Esposizione, 0)) AS Valore
      FROM Scadenze S
      INNER JOIN PianoConti P ON P.IdContoTp = S.IdContoTp AND P.IdConto = S.IdConto
      WHERE S.IdContoTp = :IdContoTp AND S.IdConto = :IdConto AND S.FlStato = 0 AND S.TipoScadenza = 1
      GROUP BY S.Esercizio, S.Protocollo
      HAVING SUM(ISNULL(S.Dare, 0) - ISNULL(S.Avere, 0) + ISNULL(S.Esposizione, 0)) <> 0) G
INNER JOIN Scadenze D ON D.KScadenze = G.KPrima
ORDER BY G.Anno, G.Serie)";

// The sign is turned round against the customers' list, credit less debit, so that an amount still
// owed to the supplier is positive: 1000 in Avere and 400 in Dare give 600. An item that nets to 0
// is dropped by HAVING. With records 51 and 52 in one item, KDoc is 52, while the date and number
// are read from record 51.
const char *const kScopertoFor = R"(SELECT 99 AS TipoDoc, G.KDoc, G.Anno, G.Serie, 0 AS Numero, '' AS IdCausale, 1 AS FlTipoDocumento,
       G.Valore, D.DataDocumento, D.NumDocumento
FROM (SELECT MAX(S.KScadenze) AS KDoc, MIN(S.KScadenze) AS KPrima, S.Esercizio AS Anno, S.Protocollo AS Serie,
             SUM(ISNULL(S.Avere, 0) - ISNULL(S.Dare, 0)) AS Valore
      FROM Scadenze S
      INNER JOIN PianoConti P ON P.IdContoTp = S.IdContoTp AND P.IdConto = S.IdConto
      WHERE S.IdContoTp = :IdContoTp AND S.IdConto = :IdConto AND S.FlStato = 0 AND S.TipoScadenza = 2
      GROUP BY S.Esercizio, S.Protocollo
      HAVING SUM(ISNULL(S.Avere, 0) - ISNULL(S.Dare, 0)) <> 0) G
INNER JOIN Scadenze D ON D.KScadenze = G.KPrima
ORDER BY G.Anno, G.Serie)";

// The advances come first: their NumOrdine is 0.
const char *const kDettOrdiniCli = R"(SELECT R.NumOrdine, R.IdProdotto, R.Descrizione, ROUND(R.ControvaloreNN - R.ControvSpedito, 6) AS ControvaloreNN
FROM OrdiniCliRighe R
WHERE R.KOrdiniCliT = :KDoc AND R.FlStato < 2 AND ROUND(R.ControvaloreNN - R.ControvSpedito, 6) <> 0
UNION ALL
SELECT 0 AS NumOrdine, '' AS IdProdotto, 'ANTICIPO SU FORNITURA' AS Descrizione, -A.IncassatoNetto AS ControvaloreNN
FROM vAnticipiOrdini A
WHERE A.KOrdiniCliT = :KDoc
ORDER BY NumOrdine)";

// Shows what is left of each row: 100 ordered with 40 in ControvSpedito gives 60. Rounding to 6
// decimals, in the filter as well as in the column, keeps a tiny remainder of the subtraction from
// listing a row that is fully shipped.
const char *const kDettOrdiniFor = R"(SELECT R.NumOrdine, R.IdProdotto, R.Descrizione, ROUND(R.ControvaloreNN - R.ControvSpedito, 6) AS ControvaloreNN
FROM OrdiniForRighe R
WHERE R.KOrdiniForT = :KDoc AND R.FlStato < 2 AND ROUND(R.ControvaloreNN - R.ControvSpedito, 6) <> 0
ORDER BY R.NumOrdine)";

// FlGenFattura is tested again on each row, so a listed note can show only some of its rows. The
// list's Valore comes from the totals table, not from adding up these rows.
const char *const kDettSpeditoCli = R"(SELECT R.NumOrdine, R.IdProdotto, R.Descrizione, R.ControvaloreNN
FROM BolleCliRighe R
WHERE R.KBolleCliT = :KDoc AND R.FlGenFattura = 0 AND R.ControvaloreNN <> 0
ORDER BY R.NumOrdine)";

// Same rule as for the customers' notes: only rows with FlGenFattura at 0 and a counter-value
// other than 0.
const char *const kDettSpeditoFor = R"(SELECT R.NumOrdine, R.IdProdotto, R.Descrizione, R.ControvaloreNN
FROM BolleForRighe R
WHERE R.KBolleForT = :KDoc AND R.FlGenFattura = 0 AND R.ControvaloreNN <> 0
ORDER BY R.NumOrdine)";

// Customers' invoices live in one table, so KDoc alone finds the rows and TipoDoc is not needed as
// it is for suppliers.
const char *const kDettFatturatoCli = R"(SELECT R.NumOrdine, R.IdProdotto, R.Descrizione, R.ControvaloreNN
FROM FattureCliRighe R
WHERE R.KFattCliT = :KDoc AND R.ControvaloreNN <> 0
ORDER BY R.NumOrdine)";

// A supplier's invoice and a self-invoice may share a key: the row's kind says which table to read.
const char *const kDettFatturatoFor = R"(SELECT R.NumOrdine, R.IdProdotto, R.Descrizione, R.ControvaloreNN
FROM FattureForRighe R
WHERE :TipoDoc = 11 AND R.KFattForT = :KDoc AND R.ControvaloreNN <> 0
UNION ALL
SELECT R.NumOrdine, R.IdProdotto, R.Descrizione, R.ControvaloreNN
FROM FattureAutRighe R
WHERE :TipoDoc = 13 AND R.KFattAutT = :KDoc AND R.ControvaloreNN <> 0
ORDER BY NumOrdine)";

// Reads by year and protocol rather than by KDoc, because an item spans several records and KDoc
// is only the highest of their keys. Several records of one instalment with the same movement type
// collapse into one line carrying the highest outcome: 0 and 2 give 2, which ColoreRata then marks
// as selected. Different movement types stay on separate lines.
const char *const kDettScopertoCli = R"(SELECT V.Esercizio, V.Protocollo, V.NumRata, V.DataScadenza, S.IdTipoMovimento,
       MAX(S.EsitoEffetto) AS EsitoEffetto, V.SaldoCvl + V.EsposCvl AS Valore
FROM vSaldiRate V
INNER JOIN Scadenze S ON S.Esercizio = V.Esercizio AND S.Protocollo = V.Protocollo AND S.NumRata = V.NumRata
                     AND S.TipoScadenza = V.TipoScadenza
WHERE V.Esercizio = :Anno AND V.Protocollo = :Serie AND V.TipoScadenza = 1 AND V.SaldoCvl + V.EsposCvl <> 0
GROUP BY V.Esercizio, V.Protocollo, V.NumRata, V.DataScadenza, S.IdTipoMovimento, V.SaldoCvl, V.EsposCvl
ORDER BY V.Esercizio, V.Protocollo, V.NumRata, V.DataScadenza)";

// TipoScadenza 2 selects the supplier side, and the join repeats it so that a customer's item with
// the same year and protocol cannot mix in. SaldoCvl and EsposCvl are grouped because they are
// read outside an aggregate.
const char *const kDettScopertoFor = R"(SELECT V.Esercizio, V.Protocollo, V.NumRata, V.DataScadenza, S.IdTipoMovimento,
       MAX(S.EsitoEffetto) AS EsitoEffetto, V.SaldoCvl + V.EsposCvl AS Valore
FROM vSaldiRate V
INNER JOIN Scadenze S ON S.Esercizio = V.Esercizio AND S.Protocollo = V.Protocollo AND S.NumRata = V.NumRata
                     AND S.TipoScadenza = V.TipoScadenza
WHERE V.Esercizio = :Anno AND V.Protocollo = :Serie AND V.TipoScadenza = 2 AND V.SaldoCvl + V.EsposCvl <> 0
GROUP BY V.Esercizio, V.Protocollo, V.NumRata, V.DataScadenza, S.IdTipoMovimento, V.SaldoCvl, V.EsposCvl
ORDER BY V.Esercizio, V.Protocollo, V.NumRata, V.DataScadenza)";

} // namespace

// Four tabs, two sides and two levels make the sixteen entries, one for each combination. A new
// tab needs four more, otherwise SQLAnalisiSaldi returns an empty text for it.
const std::vector<TQuerySaldi> &QueryAnalisiSaldi()
{
    // Built once at the first call and kept until the program ends, so the returned reference
    // stays valid. The entries only point at the literals above.
    static const std::vector<TQuerySaldi> t = {
        {ssOrdini, false, false, kOrdiniCli},          {ssOrdini, true, false, kOrdiniFor},
        {ssSpedito, false, false, kSpeditoCli},        {ssSpedito, true, false, kSpeditoFor},
        {ssFatturato, false, false, kFatturatoCli},    {ssFatturato, true, false, kFatturatoFor},
        {ssScoperto, false, false, kScopertoCli},      {ssScoperto, true, false, kScopertoFor},
        {ssOrdini, false, true, kDettOrdiniCli},       {ssOrdini, true, true, kDettOrdiniFor},
        {ssSpedito, false, true, kDettSpeditoCli},     {ssSpedito, true, true, kDettSpeditoFor},
        {ssFatturato, false, true, kDettFatturatoCli}, {ssFatturato, true, true, kDettFatturatoFor},
        {ssScoperto, false, true, kDettScopertoCli},   {ssScoperto, true, true, kDettScopertoFor},
    };
    return t;
}

// A plain scan for the one entry that matches all three keys. The text is read as Latin-1, so the
// statements must stay within that character set.
QString SQLAnalisiSaldi(TSchedaSaldi scheda, bool fornitore, bool dettaglio)
{
    for (const TQuerySaldi &q : QueryAnalisiSaldi())
        if (q.Scheda == scheda && q.Fornitore == fornitore && q.Dettaglio == dettaglio)
            return QString::fromLatin1(q.SQL);
    // Reached only for a combination the table does not hold; callers get a null string, not an
    // error.
    return {};
}

// There are three answers, so test for a value before reading it: for "CL" the optional holds
// false, yet the optional itself converts to true.
std::optional<bool> ContoFornitoreSaldi(const QString &IdContoTp)
{
    if (IdContoTp.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0)
        return false;
    if (IdContoTp.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0)
        return true;
    return std::nullopt;
}

// The codes are those the lists select as TipoDoc: 0 to 2 for customers, 10 to 13 for suppliers,
// 99 for open items of either. A code added to a statement needs its text here and its case in
// AzioneDocumentoSaldi.
QString DescrizioneTipoDocSaldi(int TipoDoc)
{
    switch (TipoDoc) {
    case 0: return QStringLiteral("Ddt vendita");
    case 1: return QStringLiteral("Fattura vendita");
    case 2: return QStringLiteral("Ordine vendita");
    case 10: return QStringLiteral("Ddt acquisto");
    case 11: return QStringLiteral("Fattura acquisto");
    case 12: return QStringLiteral("Ordine acquisto");
    case 13: return QStringLiteral("Autofattura");
    case 99: return QStringLiteral("Partita");
    default: return {};
    }
}

// Works out the three calculated fields from the row alone. The kind of invoice acts twice: a
// credit note replaces the text chosen by TipoDoc, and the kind's sign multiplies the value, so
// 250 with sign -1 is shown as -250.
TCampiDocumentoSaldi CampiDocumentoSaldi(const TDocumentoSaldi &d, const TXElencoTipiDocFatture *tipi)
{
    TCampiDocumentoSaldi c;
    c.TipoDoc = DescrizioneTipoDocSaldi(d.TipoDoc);
    // Keeps a pointer to the list's own entry, without copying it; it is used only within this
    // call.
    const TXTipoDocumentoFatture *tipo = tipi ? &tipi->GetTipoDocumento(d.FlTipoDocumento) : nullptr;
    if (tipo && tipo->FlNotaCredito)
        c.TipoDoc = tipo->DsTipoDocumento;
    // For an open item the list puts the protocol in Serie and fills Numero and IdCausale with
    // constants, so only year and Serie carry meaning: 2024 and 37 read "2024-37". For other
    // documents the fallback passed along would be, say, "2024/V1/15".
    if (d.TipoDoc == 99)
        c.Doc = QString::number(d.Anno) + QLatin1Char('-') + QString::number(d.Serie);
    else
        c.Doc = ImpostaRiferimentoDoc(d.TipoDoc, d.IdCausale, d.Anno, d.Serie, d.Numero,
                                      QString::number(d.Anno) + QLatin1Char('/') + d.IdCausale + QLatin1Char('/') +
                                          QString::number(d.Numero),
                                      true);
    // The null type of an unknown kind carries sign 1.
    c.Valore = d.Valore * (tipo ? tipo->FlSegno : 1);
    return c;
}

QString CaptionAnalisiSaldi(const QString &caption, const QString &IdContoTp, const QString &IdConto,
                            const std::optional<QString> &RagioneSociale)
{
    // Without a name nothing is appended, not even the account code.
    if (!RagioneSociale)
        return caption;
    // Only "CL" reads as a customer; any other kind gets the supplier's wording, so the kind
    // should have been checked beforehand.
    const bool cliente = IdContoTp.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
    return caption + QStringLiteral(" del ") + (cliente ? QStringLiteral("cliente") : QStringLiteral("fornitore")) +
           QStringLiteral(": ") + IdConto + QLatin1Char(' ') + *RagioneSociale;
}

// The two marks are independent, and an instalment can have both.
TColoreRata ColoreRata(const std::optional<int> &EsitoEffetto, const std::optional<TDateTime> &DataScadenza,
                       TDateTime DataLavoro)
{
    TColoreRata c;
    // A null outcome, 0 and 1 all leave the row in its normal colours; marking starts at 2.
    c.Selezione = EsitoEffetto && *EsitoEffetto > 1;
    // Only the day counts: a time of day on either date must not make today's instalment past due.
    c.Rosso = DataScadenza && *DataScadenza != 0 && std::floor(*DataScadenza) < std::floor(DataLavoro);
    return c;
}

// Only describes the action and opens nothing. Menu choices are built as a form code, a semicolon
// and the key; the customers' orders and delivery notes carry no text and rely on Chiave.
TAzioneDocumentoSaldi AzioneDocumentoSaldi(int TipoDoc, qint64 KDoc, int Anno, int Serie, const QString &IdContoTp,
                                           const QString &IdConto, bool moduloSACQ,
                                           const std::optional<QString> &IdDivisa)
{
    TAzioneDocumentoSaldi a;
    // Set before the switch, so it is filled in for every outcome, including Nessuna and the open
    // items, whose menu text does not use it.
    a.Chiave = KDoc;
    const QString k = QString::number(KDoc);
    const auto scelta = [&](const char *modulo, const QString &testo) {
        a.Azione = TAzioneDocumentoSaldi::Menu;
        a.Modulo = QString::fromLatin1(modulo);
        a.Scelta = testo;
    };
    switch (TipoDoc) {
    case 0: a.Azione = TAzioneDocumentoSaldi::DdtCliente; break;
    case 1: scelta("SVEN", QStringLiteral("SVEN0008F_F;") + k); break;
    case 2: a.Azione = TAzioneDocumentoSaldi::OrdineCliente; break;
    // The module stays SACQ in both cases; moduloSACQ changes only the form code in front of the
    // key.
    case 10: scelta("SACQ", (moduloSACQ ? QStringLiteral("SACQ0001F;") : QStringLiteral("SORF0013F;")) + k); break;
    case 11: scelta("SACQ", QStringLiteral("SACQ0008F;") + k); break;
    case 12: scelta("SORF", QStringLiteral("SORF0001F;") + k); break;
    case 13: scelta("SAFT", QStringLiteral("SAFT0001F;") + k); break;
    case 99: {
        // An open item is found by account, year and protocol, not by KDoc. Account 120, year
        // 2024, protocol 37 and currency EUR give "120;2024;37;0;EUR"; the order of the parts is
        // the order in which the form receives them.
        QString chiave = IdConto + QLatin1Char(';') + QString::number(Anno) + QLatin1Char(';') + QString::number(Serie) +
                         QStringLiteral(";0");
        // Without a currency the last part is left out together with its semicolon, so the text
        // ends at ";0".
        if (IdDivisa)
            chiave += QLatin1Char(';') + *IdDivisa;
        const bool cliente = IdContoTp.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
        scelta("BPCF", (cliente ? QStringLiteral("BPCF0001F_C;") : QStringLiteral("BPCF0001F_F;")) + chiave);
        break;
    }
    default: break;
    }
    return a;
}

// --------------------------------------------------------------- last sales

QString CaptionUltimeVendite(int FlCliFor, const QString &IdConto, const QString &RagSoc)
{
    // Any value of FlCliFor other than 0 counts as a supplier.
    return (FlCliFor != 0 ? QStringLiteral("Analisi ultimi acquisti") : QStringLiteral("Analisi ultime vendite")) +
           QLatin1Char(' ') + IdConto + QStringLiteral(" - ") + RagSoc;
}

QString TitoloReportUltimeVendite(const QString &IdConto, const QString &RagSoc)
{
    return QStringLiteral("Analisi ultimi movimenti articoli  ( ") + IdConto + QStringLiteral(" - ") + RagSoc +
           QStringLiteral(" )");
}

// The price option overrules the discounts: with "N" nothing is shown, however many discounts the
// company uses.
TColonneUltimeVendite ColonneUltimeVendite(const QString &FlPrezzoMagazzino, int NumScontiR)
{
    TColonneUltimeVendite c;
    const bool prezzi = FlPrezzoMagazzino.compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
    c.Prezzo = prezzi;
    c.PrezzoNetto = prezzi;
    c.Divisa = prezzi;
    // With NumScontiR at 3 the first three columns show; 0 or less shows none, and more than 5
    // shows all five, the size of the array.
    for (int i = 0; i < 5; ++i)
        c.Sconti[i] = prezzi && i + 1 <= NumScontiR;
    return c;
}

// A factor of 0 is treated like 1, so it never reaches the conversion. DecPrezzo matters only when
// a conversion takes place: a price returned as it is keeps all its decimals.
double PrezzoUnitaBase(double Prezzo, double FattConvProd, int DecPrezzo)
{
    // Most rows are in the base unit: their price stays as it is without asking.
    if (FattConvProd == 1 || FattConvProd == 0)
        return Prezzo;
    return ConvPrezzoProdotto(Prezzo, FattConvProd, 1, DecPrezzo);
}

// Each discount works on what the previous one left: 100 with discounts 10 and 5 and sign -1 goes
// to 90, then 85.5, not 85. With sign 1 the same values would raise the price.
double PrezzoNettoUltimeVendite(double Prezzo, const std::array<std::optional<double>, 5> &Sconti, int NumScontiR,
                                int SegnoSconto, int DecPrezzo)
{
    double p = Prezzo;
    // The cap at 5 keeps the index inside the array when the company's number is higher; a number
    // of 0 or less skips the loop and the price is only rounded.
    for (int n = 0; n < std::min(NumScontiR, 5); ++n)
        p = p + p / 100 * Sconti[n].value_or(0) * SegnoSconto;
    // Rounding at each step would drift: 0.07 less 10% twice is 0.0567, so 0.06 at two decimals,
    // while rounding in between gives 0.06, then 0.054, so 0.05.
    return Arrotonda(DecPrezzo, p);
}

// Two decimals give "#,###.00". With none the point stays, "#,###.", and a negative number counts
// as none.
QString FormatoNumeroReport(int decimali)
{
    return QStringLiteral("#,###.") + QString(std::max(decimali, 0), QLatin1Char('0'));
}
