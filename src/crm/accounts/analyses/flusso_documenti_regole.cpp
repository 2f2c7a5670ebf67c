/*
 * Finds the documents that match the filters, follows their links through constant tables of SQL
 * templates, and writes each document reached as a row of t_TracciabDoc with its path in the tree.
 * TMotoreFlusso::Esegui writes the roots, Passo and Seguiti call each other to go down the levels,
 * and CompletaDatiDocumenti then fills in the header data. The company database is only read and
 * the local one holds the result. The free functions build the SQL, the labels and the nodes that
 * the form uses to read that table back level by level.
 */
#include "crm/accounts/analyses/flusso_documenti_regole.h"

#include "base/errori.h"
#include "context/routine_dataset.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/tabella.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace FlussoDoc
{

namespace
{

// One entry for each document type: header table, header key, rows table, row key, label prefix,
// description, supplier flag and node kind. Types 0 and 10 have no row key, so a destination that
// is read row by row cannot be one of them. Type 15 is a root on the supplier side although its
// flag is false, since its header gives no supplier.
const TTipoDocFlusso Tipi[] = {
    {0, "BolleCliTeste", "KBolleCliT", "BolleCliRighe", nullptr, "DDT: ", "Ddt clienti", false, tnBolla},
    {1, "FattureCliTeste", "KFattCliT", "FattureCliRighe", "KFattCliR", "Fattura: ", "Fattura cliente", false,
     tnFattura},
    {2, "OrdiniCliTeste", "KOrdiniCliT", "OrdiniCliRighe", "KOrdiniCliR", "Ordine cliente: ", "Ordine cliente", false,
     tnOrdine},
    {3, "PackingTeste", "KPackingT", "PackingRighe", "KPackingR", "Packing list: ", "Packing list", false, tnPacking},
    {4, "OfferteCliTeste", "KOfferteCliT", "OfferteCliRighe", "KOfferteCliR", "Offerta: ", "Offerta cliente", false,
     tnOfferta},
    {10, "BolleForTeste", "KBolleForT", "BolleForRighe", nullptr, "DDT acquisto: ", "Ddt fornitore", true, tnBollaF},
    {11, "FattureForTeste", "KFattForT", "FattureForRighe", "KFattForR", "Fattura acquisto: ", "Fattura fornitore",
     true, tnFatturaF},
    {12, "OrdiniForTeste", "KOrdiniForT", "OrdiniForRighe", "KOrdiniForR", "Ordine fornitore: ", "Ordine fornitore",
     true, tnOrdineF},
    {14, "OfferteForTeste", "KOfferteForT", "OfferteForRighe", "KOfferteForR", "Richiesta offerta: ",
     "Richiesta offerta", true, tnRDO},
    {15, "RDATeste", "KRDAT", "RDARighe", "KRDAR", "Richiesta acquisto: ", "Richiesta acquisto", false, tnRDA},
};

QString L(const char *s) { return QString::fromLatin1(s); }

// ---------------------------------------------------------------- the chains
// Every text below is a SELECT of row keys; those on a rows table end with {P}.

const TTabellaFlusso ClientiPrecedenti{
    {
        {0,
         {{4, "SELECT KOffertaR FROM BolleCliRighe WHERE KBolleCliT = {K} AND KOffertaR > 0{P}"},
          {2, "SELECT KOrdineR FROM BolleCliRighe WHERE KBolleCliT = {K} AND KOrdineR > 0{P}"},
          {3, "SELECT KPackingR FROM BolleCliRighe WHERE KBolleCliT = {K} AND KPackingR > 0{P}"}}},
        {1,
         {{0, "SELECT KFattCliR FROM FattureCliRighe WHERE KFattCliT = {K}{P}"},
          {4, "SELECT KOffertaR FROM FattureCliRighe WHERE KFattCliT = {K} AND KOffertaR > 0{P}"},
          {2, "SELECT KOrdineR FROM FattureCliRighe WHERE KFattCliT = {K} AND KOrdineR > 0{P}"},
          {3, "SELECT KPackingR FROM FattureCliRighe WHERE KFattCliT = {K} AND KPackingR > 0{P}"}}},
        {2,
         {{4, "SELECT KOffertaR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K} AND KOffertaR > 0{P}"},
          {12, "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOrdiniForR IN (SELECT KOrdForR FROM RifOrdCliFor "
               "WHERE KOrdCliR IN (SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K}{P})){P}"},
          {14, "SELECT KOfferteForR FROM OfferteForRighe WHERE KOrdineR IN (SELECT KOrdiniCliR FROM OrdiniCliRighe "
               "WHERE KOrdiniCliT = {K}{P}){P}"},
          {15, "SELECT KRDAR FROM RDARighe WHERE KRDAR IN (SELECT KRDAR FROM RDARifOrdCli WHERE KOrdCliR IN "
               "(SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K}{P})){P}"}}},
        {3, {{2, "SELECT KOrdineR FROM PackingRighe WHERE KPackingT = {K} AND KOrdineR > 0{P}"}}},
        {4, {}},
    },
    {
        {0,
         {{-1, "KFatturaR IN ({S})"}},
         {{2, "SELECT KOrdineR FROM BolleCliRighe WHERE KFatturaR IN ({S}) AND KOrdineR > 0 AND KBolleCliT = {K}{P}"},
          {3,
           "SELECT KPackingR FROM BolleCliRighe WHERE KFatturaR IN ({S}) AND KPackingR > 0 AND KBolleCliT = {K}{P}"}}},
        {2,
         {{-1, "KOrdiniCliR IN ({S})"}},
         {{4, "SELECT KOffertaR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K} AND KOffertaR > 0{P}"},
          {12,
           "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOrdiniForR IN (SELECT KOrdForR FROM RifOrdCliFor WHERE "
           "KOrdCliR IN ({S})){P}",
           true}}},
        {3,
         {{-1, "KPackingR IN ({S})"}},
         {{2, "SELECT KOrdineR FROM PackingRighe WHERE KPackingT = {K} AND KOrdineR > 0{P}"}}},
        {4, {{-1, "KOfferteCliR IN ({S})"}}, {}},
        {10,
         {{-1, "KOrdineR IN ({S})"}},
         {{11, "SELECT KFatturaR FROM BolleForRighe WHERE KBolleForT = {K}{P}"}}},
        {11, {{12, "KOrdineR IN ({S})"}, {-1, "KFattForR IN ({S})"}}, {}},
        {12,
         {{-1, "KOrdiniForR IN ({S})"}},
         {{10, "{S} AND KOrdiniForT = {K}"}, {11, "{S} AND KOrdiniForT = {K}"}}},
        {14,
         {{-1, "KOfferteForR IN ({S})"}},
         {{12,
           "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOffertaR IN (SELECT KOfferteForR FROM OfferteForRighe "
           "WHERE KOfferteForT = {K} AND KOfferteForR IN ({S}){P}){P}",
           true}}},
        {15,
         {{-1, "KRDAR IN ({S})"}},
         {{12, "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KRDARifR IN ({S}){P}", true}}},
    },
};

// The first block gives the steps from a root, the second how each destination is matched and
// where it leads. From offer 9, the step to type 2 takes S = SELECT KOfferteCliR FROM
// OfferteCliRighe WHERE KOfferteCliT = 9 and matches KOffertaR IN (S). An order leads to both 0
// and 1, so an invoice may stand under the order and again under its delivery note. Type 1 ends
// every chain.
const TTabellaFlusso ClientiSuccessivi{
    {
        {0, {{1, "SELECT KFatturaR FROM BolleCliRighe WHERE KBolleCliT = {K}{P}"}}},
        {1, {}},
        {2,
         {{0, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K}{P}"},
          {1, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K}{P}"},
          {3, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K}{P}"}}},
        {3,
         {{0, "SELECT KPackingR FROM PackingRighe WHERE KPackingT = {K}{P}"},
          {1, "SELECT KPackingR FROM PackingRighe WHERE KPackingT = {K}{P}"}}},
        {4,
         {{0, "SELECT KOfferteCliR FROM OfferteCliRighe WHERE KOfferteCliT = {K}{P}"},
          {1, "SELECT KOfferteCliR FROM OfferteCliRighe WHERE KOfferteCliT = {K}{P}"},
          {2, "SELECT KOfferteCliR FROM OfferteCliRighe WHERE KOfferteCliT = {K}{P}"}}},
    },
    {
        {0,
         {{4, "KOffertaR IN ({S})"}, {2, "KOrdineR IN ({S})"}, {3, "KPackingR IN ({S})"}},
         {{1, "SELECT KFatturaR FROM BolleCliRighe WHERE KBolleCliT = {K}{P}"}}},
        {1,
         {{4, "KOffertaR IN ({S})"}, {2, "KOrdineR IN ({S})"}, {3, "KPackingR IN ({S})"}, {0, "KFattCliR IN ({S})"}},
         {}},
        {2,
         {{-1, "KOffertaR IN ({S})"}},
         {{0, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K} AND KOrdiniCliR > 0{P}"},
          {1, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K} AND KOrdiniCliR > 0{P}"},
          {3, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = {K} AND KOrdiniCliR > 0{P}"}}},
        {3,
         {{-1, "KOrdineR IN ({S})"}},
         {{0, "SELECT KPackingR FROM PackingRighe WHERE KPackingT = {K} AND KPackingR > 0{P}"},
          {1, "SELECT KPackingR FROM PackingRighe WHERE KPackingT = {K} AND KPackingR > 0{P}"}}},
    },
};

// This chain crosses to the customer side: supplier documents lead back to the customer orders
// behind them, and from type 2 it goes on to that order's packing lists, delivery notes and
// invoices. A root of type 12 reaches type 15 only through rows with KOffertaR = 0; a row that
// names an offer gets to the request through type 14 instead.
const TTabellaFlusso FornitoriPrecedenti{
    {
        {10, {{12, "SELECT KOrdineR FROM BolleForRighe WHERE KBolleForT = {K} AND KOrdineR > 0{P}"}}},
        {11,
         {{10, "SELECT KFattForR FROM FattureForRighe WHERE KFattForT = {K}{P}"},
          {12, "SELECT KOrdineR FROM FattureForRighe WHERE KFattForT = {K} AND KOrdineR > 0{P}"}}},
        {12,
         {{2, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliR IN (SELECT KOrdCliR FROM RifOrdCliFor WHERE "
              "KOrdForR IN (SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOrdiniForT = {K}{P})){P}"},
          {14, "SELECT KOffertaR FROM OrdiniForRighe WHERE KOrdiniForT = {K} AND KOffertaR > 0{P}"},
          {15, "SELECT KRDARifR FROM OrdiniForRighe WHERE KOrdiniForT = {K} AND KRDARifR > 0 AND KOffertaR = 0{P}"}}},
        {14,
         {{2, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliR IN (SELECT KOrdineR FROM OfferteForRighe "
              "WHERE KOfferteForT = {K}{P}){P}"},
          {15, "SELECT KRDAR FROM RDARighe WHERE KRDAR IN (SELECT KRDARifR FROM OfferteForRighe WHERE KOfferteForT = "
               "{K}{P}){P}"}}},
        {15,
         {{2, "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliR IN (SELECT KOrdCliR FROM RDARifOrdCli WHERE "
              "KRDAR IN (SELECT KRDAR FROM RDARighe WHERE KRDAT = {K}{P})){P}"}}},
    },
    {
        {0,
         {{2, "KOrdineR IN ({S})"}, {-1, "KPackingR IN ({S})"}},
         {{1, "SELECT KFatturaR FROM BolleCliRighe WHERE KBolleCliT = {K}{P}"}}},
        {1, {{2, "KOrdineR IN ({S})"}, {3, "KPackingR IN ({S})"}, {0, "KFattCliR IN ({S})"}}, {}},
        {2,
         {{-1, "KOrdiniCliR IN ({S})"}},
         {{0, "{S} AND KOrdiniCliT = {K}"}, {1, "{S} AND KOrdiniCliT = {K}"}, {3, "{S} AND KOrdiniCliT = {K}"}}},
        {3,
         {{-1, "KOrdineR IN ({S})"}},
         {{0, "SELECT KPackingR FROM PackingRighe WHERE KPackingT = {K} AND KPackingR > 0{P}"},
          {1, "SELECT KPackingR FROM PackingRighe WHERE KPackingT = {K} AND KPackingR > 0{P}"}}},
        {10,
         {{-1, "KFatturaR IN ({S})"}},
         {{12,
           "SELECT KOrdineR FROM BolleForRighe WHERE KFatturaR IN ({S}) AND KOrdineR > 0 AND KBolleForT = {K}{P}"}}},
        {12,
         {{-1, "KOrdiniForR IN ({S})"}},
         {{2,
           "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliR IN (SELECT KOrdCliR FROM RifOrdCliFor WHERE "
           "KOrdForR IN ({S})){P}",
           true}}},
        // The supplier orders whose rows name the offer's rows found.
        {14,
         {{-1, "KOfferteForR IN ({S})"}},
         {{12,
           "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOffertaR IN (SELECT KOfferteForR FROM OfferteForRighe "
           "WHERE KOfferteForT = {K} AND KOfferteForR IN ({S}){P}){P}",
           true}}},
        {15,
         {{-1, "KRDAR IN ({S})"}},
         {{2,
           "SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliR IN (SELECT KOrdCliR FROM RDARifOrdCli WHERE "
           "KRDAR IN ({S})){P}",
           true}}},
    },
};

// Type 12 is matched in two ways: from an offer by KOffertaR, from a request only where KOffertaR
// is 0, so an order row made from an offer is not listed directly under the request too. Type 14
// is read row by row, because its step to the orders uses the single row key {R}.
const TTabellaFlusso FornitoriSuccessivi{
    {
        {10, {{11, "SELECT KFatturaR FROM BolleForRighe WHERE KBolleForT = {K}{P}"}}},
        {11, {}},
        {12,
         {{10, "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOrdiniForT = {K}{P}"},
          {11, "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOrdiniForT = {K}{P}"}}},
        {14, {{12, "SELECT KOfferteForR FROM OfferteForRighe WHERE KOfferteForT = {K}{P}"}}},
        {15,
         {{12, "SELECT KRDAR FROM RDARighe WHERE KRDAT = {K}{P}"},
          {14, "SELECT KRDAR FROM RDARighe WHERE KRDAT = {K}{P}"}}},
    },
    {
        {10,
         {{-1, "KOrdineR IN ({S})"}},
         {{11, "SELECT KFatturaR FROM BolleForRighe WHERE KBolleForT = {K}{P}"}}},
        {11, {{12, "KOrdineR IN ({S})"}, {-1, "KFattForR IN ({S})"}}, {}},
        {12,
         {{14, "KOffertaR IN ({S})"}, {-1, "KOffertaR = 0 AND KRDARifR IN ({S})"}},
         {{10, "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOrdiniForT = {K} AND KOrdiniForR > 0{P}"},
          {11, "SELECT KOrdiniForR FROM OrdiniForRighe WHERE KOrdiniForT = {K} AND KOrdiniForR > 0{P}"}}},
        {14,
         {{-1, "KRDARifR IN ({S})"}},
         {{12, "SELECT KOfferteForR FROM OfferteForRighe WHERE KOfferteForT = {K} AND KOfferteForR = {R}{P}"}},
         true},
    },
};

} // namespace

// Returns null for a number not in the table, such as 5 or 13; callers that dereference the result
// must have a known type.
const TTipoDocFlusso *TipoDocFlusso(int tipo)
{
    for (const TTipoDocFlusso &t : Tipi)
        if (t.Tipo == tipo)
            return &t;
    return nullptr;
}

QString DescrizioneTipo(int tipo)
{
    const TTipoDocFlusso *t = TipoDocFlusso(tipo);
    return t ? L(t->Descrizione) : QString();
}

// Gives the header table only if the type may be a root on that side: type 2 gives OrdiniCliTeste
// for customers and an empty string for suppliers. Type 13 is excluded because it has no entry,
// and the lookup on the next line would return null.
QString TabellaTestate(int tipo, bool fornitori)
{
    const bool radice = fornitori ? (tipo >= 10 && tipo <= 15 && tipo != 13) : (tipo >= 0 && tipo <= 4);
    return radice ? L(TipoDocFlusso(tipo)->Testa) : QString();
}

bool TipoDiFornitore(int tipo) { return tipo == 10 || tipo == 11 || tipo == 12 || tipo == 14; }

// Writes each level as ten digits with leading zeros, so the path 1, 2 begins 00000000010000000002
// and the unused levels follow as zeros. The fixed width lets SQLFigli match a branch by a text
// prefix without confusing level value 1 with 11.
QString GenKeyS(const TLivelli &livelli)
{
    QString s;
    s.reserve(10 * kLivelli);
    for (int v : livelli)
        s += QStringLiteral("%1").arg(v, 10, 10, QLatin1Char('0'));
    return s;
}

// The depth is the position of the last level above zero: 3, 1, 2, 0 gives 3, and a path of zeros
// gives 0.
int Profondita(const TLivelli &livelli)
{
    int d = 0;
    for (int i = 0; i < kLivelli; ++i)
        if (livelli[i] > 0)
            d = i + 1;
    return d;
}

// Begins with AND so that it can be appended to a text that already has a WHERE, and is empty
// without an article, so callers append it unconditionally.
QString WHEREProd(const QString &articolo)
{
    const QString a = articolo.trimmed();
    return a.isEmpty() ? QString() : QStringLiteral(" AND IdProdotto = ") + QuotedStrN(a);
}

// Returns the message for the first wrong filter, or an empty string if all are acceptable. Zero
// is allowed everywhere.
QString ControllaParametri(const TParametriFlusso &p)
{
    if (p.Anno < 0)
        return QStringLiteral("L'anno non può essere negativo");
    if (p.Serie < 0)
        return QStringLiteral("La serie non può essere negativa");
    if (p.Numero < 0)
        return QStringLiteral("Il numero non può essere negativo");
    // The two dates are compared only if both are set; equal dates are a valid period of one day.
    if (p.DaData > 0 && p.AData > 0 && p.DaData > p.AData)
        return QStringLiteral("La data iniziale è successiva alla data finale");
    return QString();
}

// Builds the query for the roots with four columns in a fixed order: key, IdCausale, date,
// account. CercaRadici reads them by position, so a change here must be made there too.
QString SQLRadici(const TParametriFlusso &p, TTipoDataBase tipo)
{
    const QString testa = TabellaTestate(p.TipoDocumento, p.Fornitori);
    if (testa.isEmpty())
        throw EXError(QStringLiteral("Tipo documento non supportato"));
    const TTipoDocFlusso &t = *TipoDocFlusso(p.TipoDocumento);
    const QString k = QStringLiteral("T.") + L(t.Chiave);
    const bool senzaConto = p.TipoDocumento == 15;
    const QString colConto = p.Fornitori ? QStringLiteral("IdFornitore") : QStringLiteral("IdCliente");
    // Type 15 has no account, so a constant takes the place of the column and the result keeps its
    // four columns.
    const QString conto = senzaConto ? QStringLiteral("CAST('' AS NVARCHAR(8))") : QStringLiteral("T.") + colConto;
    // The join to the rows serves the article filter. Being a left join, it keeps documents
    // without rows when no article is given.
    QString sql = QStringLiteral("SELECT ") + k + QStringLiteral(", T.IdCausale, T.DataDocumento, ") + conto +
                  QStringLiteral(" AS ") + colConto + QStringLiteral(" FROM ") + testa + QStringLiteral(" T LEFT JOIN ") +
                  L(t.Righe) + QStringLiteral(" R ON R.") + L(t.Chiave) + QStringLiteral(" = ") + k;
    QStringList w;
    // The series counts only together with a year, and then 0 is a real value: year 2024 and
    // series 0 give T.Anno = 2024 AND T.Serie = 0, while year 0 drops both conditions.
    if (p.Anno > 0) {
        w << QStringLiteral("T.Anno = ") + QString::number(p.Anno);
        if (p.Serie >= 0)
            w << QStringLiteral("T.Serie = ") + QString::number(p.Serie);
    }
    if (p.Numero > 0)
        w << QStringLiteral("T.Numero = ") + QString::number(p.Numero);
    if (!p.IdConto.trimmed().isEmpty() && !senzaConto)
        w << QStringLiteral("T.") + colConto + QStringLiteral(" = ") + QuotedStrN(p.IdConto.trimmed());
    if (p.DaData > 0)
        w << QStringLiteral("T.DataDocumento >= ") + TXDatabase::FormatDataSQL(tipo, p.DaData);
    if (p.AData > 0)
        w << QStringLiteral("T.DataDocumento <= ") + TXDatabase::FormatDataSQL(tipo, p.AData);
    if (!p.IdProdotto.trimmed().isEmpty())
        w << QStringLiteral("R.IdProdotto = ") + QuotedStrN(p.IdProdotto.trimmed());
    if (!p.Fornitori && p.TipoDocumento == 0)
        w << QStringLiteral("T.IdClienteTp = 'CL'");
    if (!w.isEmpty())
        sql += QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
    // The join returns a document once for each of its rows; grouping brings it back to a single
    // root.
    sql += QStringLiteral(" GROUP BY ") + k + QStringLiteral(", T.IdCausale, T.DataDocumento");
    if (!senzaConto)
        sql += QStringLiteral(", T.") + colConto;
    // The server keeps no order of its own: roots come by date, then as they were entered.
    sql += QStringLiteral(" ORDER BY T.DataDocumento, ") + k;
    return sql;
}

// Null means the type has no steps in this chain; Esegui then writes the roots alone.
const TRadice *TTabellaFlusso::Radice(int tipo) const
{
    for (const TRadice &r : Radici)
        if (r.Tipo == tipo)
            return &r;
    return nullptr;
}

// Null here is an error for Passo: every type named as a step must have its own entry among the
// destinations.
const TDestinazione *TTabellaFlusso::Destinazione(int tipo) const
{
    for (const TDestinazione &d : Destinazioni)
        if (d.Tipo == tipo)
            return &d;
    return nullptr;
}

const TTabellaFlusso &TabellaFlusso(bool fornitori, bool successivi)
{
    if (fornitori)
        return successivi ? FornitoriSuccessivi : FornitoriPrecedenti;
    return successivi ? ClientiSuccessivi : ClientiPrecedenti;
}

// Fills a template in one pass: {S} is the source subquery, {K} a document key, {P} the article
// condition and {R} a row key. With K = 42 and no article, "KFattCliT = {K}{P}" becomes "KFattCliT
// = 42". Inserted text is not scanned again, so braces inside an article code stay as they are.
QString Componi(const QString &modello, const QString &S, qint64 K, const QString &P, qint64 R)
{
    QString out;
    out.reserve(modello.size() + S.size() + 64);
    for (qsizetype i = 0; i < modello.size(); ++i) {
        if (modello[i] == QLatin1Char('{') && i + 2 < modello.size() && modello[i + 2] == QLatin1Char('}')) {
            const QChar c = modello[i + 1];
            if (c == QLatin1Char('S'))
                out += S;
            else if (c == QLatin1Char('K'))
                out += QString::number(K);
            else if (c == QLatin1Char('P'))
                out += P;
            else if (c == QLatin1Char('R'))
                out += QString::number(R);
            else {
                // An unknown letter between braces is no marker: the brace is copied and the scan
                // goes on with the next character.
                out += modello[i];
                continue;
            }
            // Together with the loop's own increment this passes over the three characters of the
            // marker.
            i += 2;
            continue;
        }
        out += modello[i];
    }
    return out;
}

// Builds the query that finds the documents of one step. For type 0 reached from invoice 42 among
// the earlier customer documents it gives SELECT DISTINCT KBolleCliT FROM BolleCliRighe WHERE
// KFatturaR IN (SELECT KFattCliR FROM FattureCliRighe WHERE KFattCliT = 42) ORDER BY KBolleCliT.
QString SQLPasso(const TDestinazione &d, int sorgente, const QString &S, const QString &P)
{
    const TTipoDocFlusso &t = *TipoDocFlusso(d.Tipo);
    const char *cond = nullptr;
    for (const TLegame &l : d.Legami)
        if (l.Sorgente == sorgente) {
            cond = l.Condizione;
            break;
        }
    // A link written for this very source comes first; the one marked -1 serves the sources
    // without their own. Type 11 shows both: from 12 it matches KOrdineR, from 10 it falls back to
    // KFattForR.
    if (!cond)
        for (const TLegame &l : d.Legami)
            if (l.Sorgente == -1)
                cond = l.Condizione;
    if (!cond)
        throw EXError(QStringLiteral("Tipo documento non supportato"));
    const QString where = Componi(L(cond), S, 0, P);
    // Row by row, the header key must lead the order: Passo recognises the rows of one document
    // only because they are adjacent.
    if (d.PerRigo)
        return QStringLiteral("SELECT ") + L(t.Chiave) + QStringLiteral(", ") + L(t.ChiaveRigo) +
               QStringLiteral(" FROM ") + L(t.Righe) + QStringLiteral(" WHERE ") + where + P +
               QStringLiteral(" GROUP BY ") + L(t.Chiave) + QStringLiteral(", ") + L(t.ChiaveRigo) +
               QStringLiteral(" ORDER BY ") + L(t.Chiave) + QStringLiteral(", ") + L(t.ChiaveRigo);
    return QStringLiteral("SELECT DISTINCT ") + L(t.Chiave) + QStringLiteral(" FROM ") + L(t.Righe) +
           QStringLiteral(" WHERE ") + where + P + QStringLiteral(" ORDER BY ") + L(t.Chiave);
}

// The account is shown only if the form is not already limited to one, and not on type 15, which
// has none.
bool EtichettaConConto(const TRigaFlusso &r, bool formConConto)
{
    return !formConConto && r.TipoDocumento != 15;
}

// Composes the prefix, the year of the date, the causale and the number: type 2 with causale OC,
// number 15 and date 5 March 2024 gives "Ordine cliente: 2024/OC/15 del 05/03/2024". Without a
// valid date, the year and the date stay blank and the separators remain.
QString EtichettaNodo(const TRigaFlusso &r, bool fornitori, bool formConConto, const QString &ragioneSociale)
{
    const TTipoDocFlusso *t = TipoDocFlusso(r.TipoDocumento);
    QString s = t ? L(t->Prefisso) : QString();
    if (fornitori && r.TipoDocumento == 2)
        s = QStringLiteral("Conferma: ");
    const QDate d = r.DataDoc > 0 ? QDateDaData(r.DataDoc) : QDate();
    s += (d.isValid() ? QString::number(d.year()) : QString()) + QLatin1Char('/') + r.IdCausale + QLatin1Char('/') +
         QString::number(r.NumeroDoc) + QStringLiteral(" del ") +
         (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    if (EtichettaConConto(r, formConConto)) {
        s += (TipoDiFornitore(r.TipoDocumento) ? QStringLiteral(" - Fornitore: ") : QStringLiteral(" - Cliente: ")) +
             r.IdConto;
        if (!ragioneSociale.isEmpty())
            s += QStringLiteral(" - ") + ragioneSociale;
    }
    return s;
}

// Copies from a row what the tree needs to find its children later: the root number, the whole
// path and the names of the next two level columns. A root's children have Liv2 filled and Liv3 at
// zero.
TObjNode NodoRadice(const TRigaFlusso &r, const QString &etichetta)
{
    TObjNode n;
    n.IdDoc = r.Livelli[0];
    n.KGen = r.GenKeyS;
    n.Descrizione = etichetta;
    n.LivSucc1 = QStringLiteral("Liv2");
    n.LivSucc2 = QStringLiteral("Liv3");
    n.Livello = r.Livelli[0];
    n.KDoc = r.KDoc;
    const TTipoDocFlusso *t = TipoDocFlusso(r.TipoDocumento);
    // An unknown type falls back to the delivery note's kind, so the node still gets a picture.
    n.TipoNodo = t ? t->Nodo : tnBolla;
    return n;
}

namespace
{
int NumeroLivello(const QString &nome) { return nome.mid(3).toInt(); }
// Capped at the last level, so that the name is always that of an existing column.
QString Livello(int n) { return QStringLiteral("Liv") + QString::number(std::min(n, kLivelli)); }
} // namespace

// Starts as a root node and then moves the two column names one level beyond the parent's: under a
// root they become Liv3 and Liv4. The path comes from the child's own row.
TObjNode NodoFiglio(const TObjNode &padre, const TRigaFlusso &r, const QString &etichetta)
{
    TObjNode n = NodoRadice(r, etichetta);
    n.Livello = 0;
    n.LivSucc1 = Livello(NumeroLivello(padre.LivSucc1) + 1);
    n.LivSucc2 = Livello(NumeroLivello(padre.LivSucc2) + 1);
    return n;
}

// Selects the direct children of a node. For root 3 it asks for Liv1 = 3, GenKeyS LIKE
// '0000000003%', Liv2 > 0 and Liv3 = 0: the third condition leaves out the root itself, the last
// its grandchildren. An empty string means there is nothing to ask.
QString SQLFigli(const TObjNode &nodo)
{
    const int n = NumeroLivello(nodo.LivSucc1);
    // The query needs the column after n as well, so the last level cannot serve as the level of
    // the children.
    if (n < 2 || n >= kLivelli)
        return QString();
    // The path's text is ours: digits only.
    const QString prefisso = nodo.KGen.left(10 * (n - 1));
    return QStringLiteral("SELECT * FROM t_TracciabDoc WHERE Liv1 = ") + QString::number(nodo.IdDoc) +
           QStringLiteral(" AND GenKeyS LIKE '") + prefisso + QStringLiteral("%' AND ") + Livello(n) +
           QStringLiteral(" > 0 AND ") + Livello(n + 1) + QStringLiteral(" = 0 ORDER BY Contatore");
}

// A row with only the first level filled is a root; Contatore gives back the order in which they
// were written.
QString SQLRadiciAlbero()
{
    return QStringLiteral("SELECT * FROM t_TracciabDoc WHERE Liv1 > 0 and Liv2 = 0 ORDER BY Contatore");
}

QString SQLTuttiRighe() { return QStringLiteral("SELECT * FROM t_TracciabDoc ORDER BY Contatore"); }

// ---------------------------------------------------------------- the run

namespace
{

// Accepts a date as the driver delivers it, as a date and time, a date or a text, and returns 0
// for null or unreadable values.
TDateTime DataDaVariant(const QVariant &v)
{
    if (v.isNull())
        return 0;
    QDateTime dt;
    if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime());
    else {
        const QString s = v.toString().trimmed();
        // Nineteen characters hold the date and the time, so any fraction of a second is cut off.
        // A text that does not fit this format is tried again by its first ten characters, giving
        // midnight.
        dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime());
    }
    return dt.isValid() ? DataDaQDateTime(dt) : 0;
}

// Stores the date as text with the time at midnight, in the form that DataDaVariant reads back.
// Dates of zero or below become NULL.
QVariant DataLocale(TDateTime d)
{
    if (d <= 0)
        return QVariant();
    return QVariant(QDateDaData(d).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

// The order is the contract with Scrivi, which binds its values by position: ten levels, then
// seven fields. CONTATORE is left out because the database assigns it.
const char *const kColonne = "LIV1, LIV2, LIV3, LIV4, LIV5, LIV6, LIV7, LIV8, LIV9, LIV10, TIPODOCUMENTO, KDOC, "
                             "IDCAUSALE, NUMERODOC, DATADOC, IDCONTO, GENKEYS";

} // namespace

// The table object serves only to empty the work table; rows are written and read with queries on
// the local connection. Neither connection is owned here, the table object is.
TMotoreFlusso::TMotoreFlusso(TXDatabase *ditta, TXDatabase *locale)
    : FDitta(ditta), FLocale(locale), FTabella(new TXTable())
{
    if (FLocale)
        FTabella->SetDatabase(FLocale);
    FTabella->SetTableName(QStringLiteral("t_TracciabDoc"));
}

TMotoreFlusso::~TMotoreFlusso() { delete FTabella; }

// Reads the whole result into memory and closes the query before returning. Passo can thus recurse
// into further queries without keeping one open for each level.
QList<QList<QVariant>> TMotoreFlusso::Leggi(const QString &sql, int colonne)
{
    QList<QList<QVariant>> out;
    QSqlQuery q = FDitta->Esegui(sql);
    while (q.next()) {
        QList<QVariant> r;
        for (int i = 0; i < colonne; ++i)
            r << q.value(i);
        out << r;
    }
    q.finish();
    return out;
}

// Fetches at most one row: it matters only whether there is one.
bool TMotoreFlusso::Esiste(const QString &sql)
{
    QSqlQuery q = FDitta->Esegui(sql);
    const bool s = q.next();
    q.finish();
    return s;
}

// Checks the filters first and throws the message, so a wrong filter stops the run while the work
// table still holds the earlier rows.
QList<TMotoreFlusso::TRadiceTrovata> TMotoreFlusso::CercaRadici()
{
    const QString errore = ControllaParametri(Parametri);
    if (!errore.isEmpty())
        throw EXError(errore);
    QList<TRadiceTrovata> out;
    for (const QList<QVariant> &r : Leggi(SQLRadici(Parametri, FDitta->TipoDataBase()), 4))
        out << TRadiceTrovata{r[0].toLongLong(), r[1].toString(), DataDaVariant(r[2]), r[3].toString().trimmed()};
    return out;
}

// Adds one row to the work table and sets r.GenKeyS from the levels, so the text path and the
// level columns always agree. The caller has to fill in the levels beforehand.
void TMotoreFlusso::Scrivi(TRigaFlusso &r)
{
    r.GenKeyS = GenKeyS(r.Livelli);
    QSqlQuery q(FLocale->Connessione());
    q.prepare(QStringLiteral("INSERT INTO T_TRACCIABDOC (") + L(kColonne) +
              QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int v : r.Livelli)
        q.addBindValue(v);
    q.addBindValue(r.TipoDocumento);
    q.addBindValue(r.KDoc);
    q.addBindValue(r.IdCausale);
    q.addBindValue(r.NumeroDoc);
    q.addBindValue(DataLocale(r.DataDoc));
    q.addBindValue(r.IdConto);
    q.addBindValue(r.GenKeyS);
    if (!q.exec())
        throw EDatabaseError(FLocale->MessaggioErrore(QStringLiteral("scrittura"), q.lastError()));
}

// Writes the documents of one destination under the given parent and goes on from each of them. S
// is the text of a subquery and not a list of keys, so queries nest as the levels deepen. The
// counter is shared by all steps of the same parent, which keeps the numbers of its children
// unique across types.
void TMotoreFlusso::Passo(int destinazione, int sorgente, const QString &S, int &contatore, int livello,
                          const TLivelli &padre)
{
    // Keeps the index livello - 1 inside the array. The longest chain in the tables, 1, 0, 3, 2,
    // 12, 10, 11, takes seven levels.
    if (livello > kLivelli)
        return;
    const TDestinazione *d = FTab->Destinazione(destinazione);
    if (!d)
        throw EXError(QStringLiteral("Tipo documento non supportato"));
    // Copies only the parent's own levels; those below stay zero, which is how the tree queries
    // tell the depth of a row.
    TLivelli lv{};
    for (int i = 0; i < livello - 1; ++i)
        lv[i] = padre[i];
    const QList<QList<QVariant>> righe = Leggi(SQLPasso(*d, sorgente, S, FP), d->PerRigo ? 2 : 1);
    qint64 ultima = -1;
    int figli = 0;
    for (const QList<QVariant> &x : righe) {
        const qint64 k = x[0].toLongLong();
        // Read row by row, a document comes back once for each matching row but is written only
        // once. Rows (7, 70), (7, 71), (8, 80) give two nodes, and the children found through 70
        // and 71 are numbered on from each other under node 7.
        if (!d->PerRigo || k != ultima) {
            lv[livello - 1] = ++contatore;
            // Only the type, the key and the path are known here; CompletaDatiDocumenti adds the
            // header data after all rows are written.
            TRigaFlusso r;
            r.Livelli = lv;
            r.TipoDocumento = destinazione;
            r.KDoc = k;
            Scrivi(r);
            figli = 0;
        }
        ultima = k;
        // Called for every row read, also when no new node was written, because each row key can
        // lead to different documents.
        Seguiti(*d, S, k, d->PerRigo ? x[1].toLongLong() : 0, figli, livello, lv);
    }
}

// Follows each further step from document k, passing the counter of its children on from step to
// step. A step is composed with the source that led to k as its {S}, so it can stay limited to the
// rows already matched.
void TMotoreFlusso::Seguiti(const TDestinazione &d, const QString &S, qint64 k, qint64 rigo, int &contatore,
                            int livello, const TLivelli &lv)
{
    for (const TSeguito &f : d.Seguiti) {
        const QString s2 = Componi(L(f.Sorgente), S, k, FP, rigo);
        // Some steps are marked to be followed only if their source returns at least one row; the
        // check costs a query but saves the whole step.
        if (f.SeAlcuno && !Esiste(s2))
            continue;
        Passo(f.Destinazione, d.Tipo, s2, contatore, livello + 1, lv);
    }
}

// Runs the search and rebuilds the work table, returning the number of roots, 0 if there are none,
// or -1 if the table could not be emptied. The set callbacks report two phases: this one and
// CompletaDatiDocumenti.
int TMotoreFlusso::Esegui()
{
    if (!FDitta || !FLocale)
        throw EXError(QStringLiteral("Database di lavoro non disponibile"));
    // The chain and the article condition are fixed before the search, since Passo and Seguiti
    // read them from the members at every level.
    FTab = &TabellaFlusso(Parametri.Fornitori, VaiSu);
    FP = WHEREProd(Parametri.IdProdotto);
    const QList<TRadiceTrovata> radici = CercaRadici();
    // Leaves before the table is touched, so a search without results keeps the rows of the
    // previous run.
    if (radici.isEmpty())
        return 0;
    if (FTabella->Active())
        FTabella->Close();
    if (!SvuotaTabella(*FTabella, false, false))
        return -1;
    const TRadice *passi = FTab->Radice(Parametri.TipoDocumento);
    if (ProgressoInizio)
        ProgressoInizio(QStringLiteral("Elaborazione documenti in corso..."), int(radici.size()));
    struct Fine {
        std::function<void()> &f;
        ~Fine()
        {
            if (f)
                f();
        }
    };
    {
        // Lives in its own block so that the end of the first phase is reported before
        // CompletaDatiDocumenti opens the second, and also when an exception leaves the block.
        Fine fine{ProgressoFine};
        FLocale->StartTransaction();
        try {
            int i = 0;
            for (const TRadiceTrovata &t : radici) {
                TRigaFlusso r;
                // Roots are numbered from 1 in the order of the query; this number becomes Liv1 in
                // every row below the root.
                r.Livelli[0] = ++i;
                r.TipoDocumento = Parametri.TipoDocumento;
                r.KDoc = t.K;
                r.IdCausale = t.IdCausale;
                // The root already has its causale, date and account from the search; its number
                // is still missing and comes in the second phase.
                r.DataDoc = t.Data;
                r.IdConto = t.IdConto;
                Scrivi(r);
                // Starts again for each root and is shared by all its steps: if the first step
                // writes two documents, the next step's first one gets number 3.
                int figli = 0;
                if (passi)
                    for (const TSeguito &p : passi->Passi)
                        Passo(p.Destinazione, Parametri.TipoDocumento, Componi(L(p.Sorgente), QString(), t.K, FP),
                              figli, 2, r.Livelli);
                if (ProgressoPasso)
                    ProgressoPasso();
            }
        } catch (...) {
            // What was written stays, as it would row by row.
            FLocale->Commit();
            throw;
        }
        // Must come before the second phase, which opens a transaction of its own on the same
        // connection.
        FLocale->Commit();
    }
    CompletaDatiDocumenti();
    return int(radici.size());
}

// Fills causale, number, date and account of every row from the document headers in the company
// database. It goes over the rows as written, so roots are completed in the same way as their
// descendants.
void TMotoreFlusso::CompletaDatiDocumenti()
{
    struct Rigo {
        qint64 c;
        int tipo;
        qint64 k;
    };
    // The rows are collected and the query is closed before the updates begin on the same table.
    QList<Rigo> righe;
    {
        QSqlQuery q = FLocale->Esegui(QStringLiteral("SELECT CONTATORE, TIPODOCUMENTO, KDOC FROM T_TRACCIABDOC "
                                                     "ORDER BY CONTATORE"));
        while (q.next())
            righe << Rigo{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong()};
        q.finish();
    }
    struct Testa {
        QString causale;
        int numero;
        QVariant data;
        QString conto;
    };
    // The same document can stand under several parents; keyed by type and key, its header is read
    // once and reused. The type is needed because keys of different tables may be equal.
    QHash<QPair<int, qint64>, Testa> cache;
    if (ProgressoInizio)
        ProgressoInizio(QStringLiteral("Preparazione dati in corso..."), int(righe.size()));
    struct Fine {
        std::function<void()> &f;
        ~Fine()
        {
            if (f)
                f();
        }
    } fine{ProgressoFine};
    FLocale->StartTransaction();
    try {
        QSqlQuery u(FLocale->Connessione());
        u.prepare(QStringLiteral("UPDATE T_TRACCIABDOC SET IDCAUSALE = ?, NUMERODOC = ?, DATADOC = ?, IDCONTO = ? "
                                 "WHERE CONTATORE = ?"));
        for (const Rigo &r : righe) {
            const QPair<int, qint64> chiave{r.tipo, r.k};
            auto it = cache.find(chiave);
            if (it == cache.end()) {
                const TTipoDocFlusso *t = TipoDocFlusso(r.tipo);
                if (!t)
                    throw EXError(QStringLiteral("Tipo documento non supportato"));
                // The account column depends on the type; type 15 gets an empty constant so that
                // four columns are always read.
                const QString conto = r.tipo == 15 ? QStringLiteral("''")
                                                   : (t->Fornitore ? QStringLiteral("IdFornitore")
                                                                   : QStringLiteral("IdCliente"));
                const QList<QList<QVariant>> h =
                    Leggi(QStringLiteral("SELECT IdCausale, Numero, DataDocumento, ") + conto + QStringLiteral(" FROM ") +
                              L(t->Testa) + QStringLiteral(" WHERE ") + L(t->Chiave) + QStringLiteral(" = ") +
                              QString::number(r.k),
                          4);
                // A link to a document without a header ends the run with an error; the rows
                // completed up to that point are committed.
                if (h.isEmpty())
                    throw EXError(QStringLiteral("Documento non trovato"));
                it = cache.insert(chiave, Testa{h[0][0].toString(), h[0][1].toInt(), DataLocale(DataDaVariant(h[0][2])),
                                                h[0][3].toString().trimmed()});
            }
            // The values are bound by position in the order of the SET list, with the row's
            // counter last. After each exec Qt starts the positions over, so the prepared
            // statement can be used again.
            u.addBindValue(it->causale);
            u.addBindValue(it->numero);
            u.addBindValue(it->data);
            u.addBindValue(it->conto);
            u.addBindValue(r.c);
            if (!u.exec())
                throw EDatabaseError(FLocale->MessaggioErrore(QStringLiteral("scrittura"), u.lastError()));
            if (ProgressoPasso)
                ProgressoPasso();
        }
    } catch (...) {
        FLocale->Commit();
        throw;
    }
    FLocale->Commit();
}

// Turns the rows of any SELECT on the work table into records. Columns are taken by name, so the
// query must return all of them, as SELECT * does; Qt matches the names without regard to case.
QList<TRigaFlusso> TMotoreFlusso::LeggiRighe(const QString &sql)
{
    QList<TRigaFlusso> out;
    QSqlQuery q = FLocale->Esegui(sql);
    while (q.next()) {
        TRigaFlusso r;
        const auto v = [&](const char *c) { return q.value(L(c)); };
        r.Contatore = v("Contatore").toLongLong();
        for (int i = 0; i < kLivelli; ++i)
            r.Livelli[i] = q.value(QStringLiteral("Liv") + QString::number(i + 1)).toInt();
        r.TipoDocumento = v("TipoDocumento").toInt();
        r.KDoc = v("KDoc").toLongLong();
        r.IdCausale = v("IdCausale").toString();
        r.NumeroDoc = v("NumeroDoc").toInt();
        r.DataDoc = DataDaVariant(v("DataDoc"));
        r.IdConto = v("IdConto").toString();
        r.GenKeyS = v("GenKeyS").toString();
        out << r;
    }
    q.finish();
    return out;
}

// Looks up the name of an account and remembers it, since labels ask for the same few accounts
// again and again. An empty code or a missing database gives an empty name without a query.
QString TMotoreFlusso::RagioneSociale(bool fornitore, const QString &conto)
{
    if (conto.trimmed().isEmpty() || !FDitta)
        return QString();
    // The prefix keeps a customer and a supplier with the same code apart.
    const QString chiave = (fornitore ? QStringLiteral("FO|") : QStringLiteral("CL|")) + conto;
    auto it = FNomi.constFind(chiave);
    if (it != FNomi.constEnd())
        return *it;
    QString nome;
    try {
        nome = FDitta
                   ->ValoreSQL(QStringLiteral("SELECT RagioneSociale FROM ") +
                               (fornitore ? QStringLiteral("Fornitori") : QStringLiteral("Clienti")) +
                               QStringLiteral(" WHERE IdConto = ") + QuotedStrN(conto.trimmed()))
                   .toString()
                   .trimmed();
    } catch (const EXError &) {
        // A company without the registry shows codes alone.
    }
    // An empty result is stored too, so an unknown account or a failed query is not tried again
    // for each label.
    FNomi.insert(chiave, nome);
    return nome;
}

} // namespace FlussoDoc
