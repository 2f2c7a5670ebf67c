// Production requests raised by customer orders: their generation, kept in step with the orders,
// the cancellation of the production orders of changed or deleted rows, how far production of a
// row has gone, and the requests one unit raised for others.

#include "erp/production/dmis_prb.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/dmi_base.h"
#include "context/formula_prodotto.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace
{
// Gives one row for each order row and quantity detail still to be produced. The outer join to
// PRDRichieste, kept when its key is null, leaves out order rows that already have a request, so
// running the generation again adds nothing for them. The production sheet must be valid on the
// document date: the one for the alternative set on the order, or the preferred one (FlAltPref =
// 1) when there is none and IdAlternativa comes out as -1. Without such a sheet the row drops out.
// Note01 is not grouped, so FlNote just signals it.
const char *const RigheLeggiOrdini[] = {
    "DECLARE @KTestaOrd integer",
    "",
    "SET @KTestaOrd = :KTestaOrd",
    "",
    "SELECT O.KOrdiniCliR, D.KDettQta,",
    "O.IdProdotto, ISNULL( D.IdVariante, '' ) AS IdVariante, ISNULL( AL.IdAlternativa, -1 ) AS "
    "IdAlternativa, "
    "ISNULL( D.IdLotto, '' ) AS IdLottoRientro, O.IdUM, O.FattConvProd, O.DataRichiesta, O.DataConsegna, "
    "O.DataProduzione,",
    "O.IdMagazzino, O.IdProgetto, T.IdZonaConsegna, O.IdCliente, O.IdDestinazione, O.FlContoLavoro, T.Anno, "
    "T.Serie, "
    "T.Numero, T.IdCausale, T.DataDocumento, A.LeadTimeProd, T.LivPriorita, O.IdUnitaProd, C.FlAperto AS "
    "FlOrdineAperto,",
    "SUM( ( O.QuantitaOrd - O.QuantitaSpe - O.QuantitaAnn - O.QuantitaSal - O.QuantitaPre ) ) AS QtaRigo, "
    "ISNULL( "
    "SUM( ( D.Quantita - D.QuantitaSpe - D.QuantitaAnn - D.QuantitaSal - D.QuantitaPre ) ), 0 ) AS QtaDet, "
    "SUM( "
    "CAST( CASE WHEN O.Note01 IS NULL THEN 0 ELSE 1 END AS INTEGER ) ) AS FlNote",
    "FROM OrdiniCliRighe O",
    "INNER JOIN OrdiniCliTeste T ON ( T.KOrdiniCliT = O.KOrdiniCliT )",
    "INNER JOIN CausaliOrdCli C ON ( C.IdCausale = T.IdCausale )",
    "LEFT JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 2 AND D.KTestaDoc = O.KOrdiniCliT AND D.KRigoDoc = "
    "O.KOrdiniCliR )",
    "LEFT JOIN PRDOrdiniAlt AL ON ( AL.KOrdineT = O.KOrdiniCliT AND AL.KOrdineR = O.KOrdiniCliR AND "
    "AL.IdProdotto = "
    "O.IdProdotto AND AL.IdVariante = ISNULL( D.IdVariante, '' ) )",
    "INNER JOIN Articoli A ON ( A.IdProdotto = O.IdProdotto )",
    "INNER JOIN Magazzini M ON ( M.IdMagazzino = O.IdMagazzino )",
    "INNER JOIN PRDArticoliSchedeT ST ON ( ST.IdProdotto = O.IdProdotto AND ST.IdVariante = ISNULL( "
    "D.IdVariante, '' "
    ")  AND ( ( ISNULL( AL.IdAlternativa, -1 ) <> -1 AND ST.IdAlternativa = ISNULL( AL.IdAlternativa, -1 ) ) "
    "OR ( "
    "ISNULL( AL.IdAlternativa, -1 ) = -1 AND  ST.FlAltPref = 1 ) ) AND T.DataDocumento BETWEEN ST.DataInizio "
    "AND "
    "ST.DataFine )",
    "LEFT JOIN PRDRichieste PR ON ( PR.KOrdiniCliR = O.KOrdiniCliR )",
    "WHERE C.FlEscludiProd = 0 AND T.FlSospeso = 0 AND T.FlStato < 2",
    "  AND PR.KPRDRichiesta IS NULL",
    "  AND T.KOrdiniCliT = @KTestaOrd",
    "  AND O.FlStato < 2 AND ( O.QuantitaOrd - O.QuantitaSpe - O.QuantitaAnn - O.QuantitaSal ) > 0",
    "GROUP BY O.KOrdiniCliR, D.KDettQta, O.IdProdotto, ISNULL( D.IdVariante, '' ), ISNULL( AL.IdAlternativa, "
    "-1 ), "
    "ISNULL( D.IdLotto, '' ), O.IdUM, O.FattConvProd, O.DataRichiesta, O.DataConsegna, O.DataProduzione, "
    "O.IdMagazzino, O.IdProgetto, T.IdZonaConsegna, O.IdCliente, O.IdDestinazione, O.FlContoLavoro, T.Anno, "
    "T.Serie, "
    "T.Numero, T.IdCausale, T.DataDocumento, A.LeadTimeProd, T.LivPriorita, O.IdUnitaProd, C.FlAperto",
};

// Pairs the order's values, suffixed Ord, with those stored on the request, so the update can
// compare them field by field. KTesta picks a whole order and KRigo a single row; a zero switches
// its condition off. Requests without a production order, or whose order is in state 0 or -1,
// qualify. With FlOrdiniAperti = 1, requests marked as open order also qualify in state 1. The
// join on KDettQta relies on 0 being stored for rows without quantity details.
const char *const RigheAggRDP[] = {
    "DECLARE @KTesta integer",
    "DECLARE @KRigo integer",
    "DECLARE @FlOrdiniAperti integer",
    "",
    "SET @KTesta = :KTesta",
    "SET @KRigo = :KRigo",
    "SET @FlOrdiniAperti = :FlOrdiniAperti",
    "",
    "SELECT ",
    "O.DataDocumento,",
    " R.KPRDRichiesta,",
    " ISNULL( D.KDettQta, 0 ) AS KDettOrd,",
    " O.IdProdotto AS IdProdottoOrd,",
    " ISNULL( D.IdVariante, '' ) AS IdVarianteOrd,",
    " ISNULL( D.IdLotto, '' ) AS IdLottoOrd,",
    " O.IdUM AS IdUMOrd,",
    " O.FattConvProd AS FattConvOrd,",
    " O.DataProduzione AS DataProduzioneOrd,",
    " O.IdMagazzino AS IdMagazzinoOrd,",
    " O.IdProgetto AS IdProgettoOrd,",
    " ( O.QuantitaOrd - O.QuantitaSpe - O.QuantitaAnn - O.QuantitaSal ) AS QtaRigoOrd,",
    " ISNULL( ( D.Quantita - D.QuantitaSpe - D.QuantitaAnn - D.QuantitaSal ), 0 ) AS QtaDetORD,",
    " O.Note01 AS NoteOrd,",
    " O.IdUnitaProd AS IdUnitaProdOrd,",
    "ISNULL( AL.IdAlternativa, -1 ) AS IdAlternativaOrd,",
    " R.IdProdotto,",
    " R.IdVariante,",
    " R.IdLottoRientro,",
    " R.IdUm,",
    " R.FattConvProd,",
    " R.IdMagazzino,",
    " R.IdProgetto,",
    " R.Quantita,",
    " R.Note,",
    " R.DataRichiesta AS DataProduzioneOri,",
    " R.IdUnitaProd,",
    " R.IdAlternativa, R.KODP",
    "FROM OrdiniCliRighe O",
    "LEFT JOIN OrdiniCliTeste T ON ( T.KOrdiniCliT = O.KOrdiniCliT )",
    "LEFT JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 2 AND D.KTestaDoc = O.KOrdiniCliT AND D.KRigoDoc = "
    "O.KOrdiniCliR )",
    "LEFT JOIN PRDOrdiniAlt AL ON ( AL.KOrdineT = O.KOrdiniCliT AND AL.KOrdineR = O.KOrdiniCliR AND "
    "AL.IdProdotto = "
    "O.IdProdotto AND AL.IdVariante = ISNULL( D.IdVariante, '' ) )",
    "INNER JOIN Articoli A ON ( A.IdProdotto = O.IdProdotto )",
    "INNER JOIN Magazzini M ON ( M.IdMagazzino = O.IdMagazzino  )",
    "INNER JOIN PRDArticoliSchedeT ST ON ( ST.IdProdotto = O.IdProdotto AND ST.IdVariante = ISNULL( "
    "D.IdVariante, '' "
    ") AND O.DataDocumento BETWEEN ST.DataInizio AND ST.DataFine",
    "                                 AND ( ST.IdAlternativa = ISNULL( AL.IdAlternativa, -1 ) OR (ISNULL( "
    "AL.IdAlternativa, -1 ) < 0 AND ST.FlAltPref = 1 ) ) )",
    "INNER JOIN PRDRichieste R ON ( R.KOrdiniCliR = O.KOrdiniCliR AND R.KDettQta = ISNULL( D.KDettQta, 0 ) )",
    "LEFT JOIN PRDODP OD ON ( OD.KODP = R.KODP )",
    "WHERE ( ( @KTesta <> 0 AND T.KOrdiniCliT = @KTesta ) OR ( @KRigo <> 0 AND O.KOrdiniCliR = @KRigo ) )",
    " AND ( ( ( @FlOrdiniAperti = 0 OR R.FlOrdineAperto = 0 ) AND ISNULL( OD.FlStato, 0 ) IN ( 0, -1 ) ) OR "
    "( "
    "@FlOrdiniAperti = 1 AND R.FlOrdineAperto = 1 AND ISNULL( OD.FlStato, 0 ) IN ( 0, 1, -1 ) ) )",
    " AND O.FlStato < 2 AND ( O.QuantitaOrd - O.QuantitaSpe - O.QuantitaAnn - O.QuantitaSal ) > 0",
};

// In the assignment table an empty category or product, or warehouse 0, matches anything. The
// descending order puts filled values before empty ones, so TOP 1 takes the most specific
// assignment: one for the product beats one for its category, which beats one for the warehouse
// alone. An empty IdUnitaProd parameter leaves the unit free; a filled one restricts the search to
// that unit.
const char *const RigheInstradamento[] = {
    "DECLARE @IdUnitaProd Nvarchar( 3 )",
    "DECLARE @IdProdotto Nvarchar( 22 )",
    "DECLARE @IdMagazzino integer",
    "",
    "SET @IdUnitaProd = :IdUnitaProd",
    "SET @IdProdotto = :IdProdotto",
    "SET @IdMagazzino = :IdMagazzino",
    "",
    "SELECT TOP 1 A.IdUnitaProd",
    "FROM PRDUnitaProdAss A",
    "INNER JOIN Articoli AR ON ( AR.IdProdotto = @IdProdotto )",
    "WHERE (  ( A.IdMagazzino = 0 OR A.IdMagazzino = @IdMagazzino )",
    "       AND ( A.IdCategoria = '' OR A.IdCategoria = AR.IdCategoria )",
    "       AND ( A.IdProdotto = '' OR A.IdProdotto = @IdProdotto )",
    "       AND ( @IdUnitaProd = '' OR A.IdUnitaProd = @IdUnitaProd ) )",
    "ORDER BY A.IdProdotto DESC, A.IdCategoria DESC, A.IdMagazzino DESC",
};

// Removes requests with FlOrigine = 1 whose order row is gone, as long as they have no production
// order or one in state 0. It is not limited to one customer order. SQL Server accepts a DELETE
// with joins through the alias.
const char *const EliminaRDPNoOrdSQLServer = "DELETE R\r\nFROM PRDRichieste R\r\nLEFT JOIN OrdiniCliRighe O "
                                             "ON ( O.KOrdiniCliR = R.KOrdiniCliR )\r\nLEFT JOIN "
                                             "PRDODP OD ON ( OD.KODP = R.KODP )\r\nWHERE R.FlOrigine = 1 AND "
                                             "O.KOrdiniCliR IS NULL AND ISNULL( OD.FlStato, 0 ) = 0";
// Same selection as the SQL Server text, moved into a subquery on the key because SQLite has no
// joins in DELETE. A change to the conditions of one text must be made in the other too.
const char *const EliminaRDPNoOrdSQLite =
    "DELETE FROM PRDRichieste\r\nWHERE KPRDRichiesta IN ( SELECT R.KPRDRichiesta\r\nFROM PRDRichieste "
    "R\r\nLEFT JOIN "
    "OrdiniCliRighe O ON ( O.KOrdiniCliR = R.KOrdiniCliR )\r\nLEFT JOIN PRDODP OD ON ( OD.KODP = R.KODP "
    ")\r\nWHERE "
    "R.FlOrigine = 1 AND O.KOrdiniCliR IS NULL AND ISNULL( OD.FlStato, 0 ) = 0 )";

// Everything other than SQLite counts as SQL Server, while a null database gives false and so
// selects the SQLite texts.
bool SuSQLServer(TXDatabase *db)
{
    return db && db->TipoDataBase() != tdbSQLite;
}

// Joins the array entries into one statement for the engine in use. The filter looks at how each
// entry begins, so DECLARE and SET must each stay in an entry of their own: a missing comma would
// glue them to the next line and drop or keep both together.
template <std::size_t N> QString Batch(const char *const (&righe)[N], bool sqlServer)
{
    QStringList testo;
    static const QRegularExpression variabile(QStringLiteral("@(\\w+)"));
    for (const char *r : righe) {
        QString riga = QString::fromLatin1(r);
        if (!sqlServer) {
            // The embedded engine has no variables: the SELECT takes the parameters themselves.
            if (riga.startsWith(QLatin1String("DECLARE @")) || riga.startsWith(QLatin1String("SET @")) ||
                riga.isEmpty())
                continue;
            // For example "@KTesta <> 0" becomes ":KTesta <> 0". This works because each SET line
            // assigns a variable from the parameter of the same name; a pair with different names
            // would leave the caller binding a parameter that the SQLite text lacks.
            riga.replace(variabile, QStringLiteral(":\\1"));
        }
        testo << riga;
    }
    return testo.join(QStringLiteral("\r\n"));
}

// Closes a reader on every way out.
struct TChiudi {
    // Not owned: the reader is closed, not deleted, and may be null. Closing it earlier by hand is
    // allowed, as several methods do before they commit or run another statement.
    TDataSet *Ds;
    ~TChiudi()
    {
        if (Ds)
            Ds->Close();
    }
};

// Turns a missing field into an exception naming both field and dataset, so the helpers below can
// use the result without checking for null.
TField *Campo(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    if (!f)
        throw EXError(QStringLiteral("Campo <") + QLatin1String(nome) + QStringLiteral("> mancante in ") +
                      ds->objectName());
    return f;
}

QString Testo(TDataSet *ds, const char *nome)
{
    return Campo(ds, nome)->AsString();
}
// A null field reads as 0, which the callers take as no key, no detail or flag off.
int Intero(TDataSet *ds, const char *nome)
{
    TField *f = Campo(ds, nome);
    return f->IsNull() ? 0 : f->AsInteger();
}
double Reale(TDataSet *ds, const char *nome)
{
    TField *f = Campo(ds, nome);
    return f->IsNull() ? 0.0 : f->AsFloat();
}
// A null date reads as 0, so the callers' tests for a value not above 0 cover missing dates as
// well.
TDateTime Data(TDataSet *ds, const char *nome)
{
    TField *f = Campo(ds, nome);
    return f->IsNull() ? 0.0 : f->AsDateTime();
}

int DecimaliQuantita()
{
    return Formati().GetDecimali(fnQuantita);
}

// Ignores case, so a code or note that differs from the order in capitals alone does not count as
// a change and cancels no production order.
bool TestiDiversi(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) != 0;
}
// Both sides are rounded before the comparison, so noise beyond the given decimals is no change:
// with 2 decimals 1.001 and 1.004 are equal, while 1.00 and 1.01 differ.
bool ArrotondatiDiversi(double a, double b, int decimali)
{
    return Arrotonda(decimali, a) != Arrotonda(decimali, b);
}

// The customer-order reason's flag in the company context's lookup; 0 when the reason is not there.
int FlagCausaleOrdCli(const QString &IdCausale, const char *flag)
{
    // A missing context, a missing field and a null flag also give 0. An unknown reason is
    // therefore treated as not excluded from production and not open.
    TDataSet *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausOrdCli")) : nullptr;
    if (!causali || !causali->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        return 0;
    TField *f = causali->FindField(QLatin1String(flag));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A field of a dataset whose fields stay while a loop runs over its rows: sought at its first use,
// where Campo would have failed without it, and kept for the next rows.
class TCampoRicordato {
public:
    // Keeps the pointers without copying the name, so the name must outlive the object; the
    // callers pass string literals. The dataset must not rebuild its fields while the object is in
    // use, or the remembered pointer would be stale.
    TCampoRicordato(TDataSet *ds, const char *nome) : FDs(ds), FNome(nome) {}
    TField *operator->() { return FCampo ? FCampo : (FCampo = Campo(FDs, FNome)); }
    QString Testo() { return operator->()->AsString(); }
    int Intero()
    {
        TField *f = operator->();
        return f->IsNull() ? 0 : f->AsInteger();
    }
    double Reale()
    {
        TField *f = operator->();
        return f->IsNull() ? 0.0 : f->AsFloat();
    }
    TDateTime Data()
    {
        TField *f = operator->();
        return f->IsNull() ? 0.0 : f->AsDateTime();
    }

private:
    TDataSet *FDs;
    const char *FNome;
    TField *FCampo = nullptr;
};

// The base batch of a product managed by batches that has none.
void LottoBase(TCampoRicordato &lotto, TCampoRicordato &prodotto, TXArticoloDettagli &dettagli,
               const QString &IdLottoBase)
{
    // A batch already set is left alone, and without a configured base batch there is nothing to
    // assign. Leaving here also spares reading the product's parameters for such rows.
    if (!lotto.Testo().isEmpty() || IdLottoBase.isEmpty())
        return;
    dettagli.LeggiParametri(prodotto.Testo(), 0, 3);
    if (dettagli.FlLotti)
        lotto->SetAsString(IdLottoBase);
}
// Form for a single request, used by the update. It reads the product from the request itself, so
// a changed product must be written there before this call.
void LottoBase(TDataSet *richiesta, TXArticoloDettagli &dettagli, const QString &IdLottoBase)
{
    TCampoRicordato lotto(richiesta, "IdLottoRientro"), prodotto(richiesta, "IdProdotto");
    LottoBase(lotto, prodotto, dettagli, IdLottoBase);
}
} // namespace

// Supplies the texts that depend on the database. Callers compare the result with the text already
// in the dataset and replace it when it differs, whereas texts equal for both engines are set
// once, while still empty. An unknown name throws instead of running an empty statement.
QString TestoIstruzionePrb(TXDatabase *db, const char *nome)
{
    const bool sqlServer = SuSQLServer(db);
    const QLatin1String n(nome);
    if (n == QLatin1String("qInstradamento"))
        return Batch(RigheInstradamento, sqlServer);
    if (n == QLatin1String("XSQLLeggiOrdini"))
        return Batch(RigheLeggiOrdini, sqlServer);
    if (n == QLatin1String("XSQLAggRDP"))
        return Batch(RigheAggRDP, sqlServer);
    if (n == QLatin1String("XSQLEliminaRDPNoOrd"))
        return QLatin1String(sqlServer ? EliminaRDPNoOrdSQLServer : EliminaRDPNoOrdSQLite);
    throw EXError(QStringLiteral("Istruzione <") + n + QStringLiteral("> sconosciuta"));
}

// ---------------------------------------------------------------------------- generation

bool TDMISPrb::GeneraRDPDaOrdineCliente(int KTestaOrdine)
{
    if (KTestaOrdine == 0)
        return true;
    TXDatabase *db = Database();
    TXClientTable *richieste = FDataSet->TabellaClient(QStringLiteral("TRSPRDRichieste"));
    std::unique_ptr<TXArticoloDettagli> dettagli;
    try {
        const TImpostazioniPrb imp = LeggiImpostazioniPrb();
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiOrdini"));
        q->Close();
        const QString testo = TestoIstruzionePrb(db, "XSQLLeggiOrdini");
        if (q->CommandText() != testo)
            q->SetCommandText(testo);
        q->Params.ParamByName(QStringLiteral("KTestaOrd")).SetAsInteger(KTestaOrdine);
        // Declared before Open so that the reader is closed even when opening or a later row
        // throws.
        TChiudi chiudi{q};
        q->Open();

        dettagli = CreaArticoloDettagli();
        dettagli->Initialize(db);
        db->StartTransaction();
        ApriAggiornaDataSet(*richieste);

        // The user's working date, not necessarily today, is stored as the requests' document date
        // and is the limit for the late production warning. Today's date stands in when none is
        // set.
        TDateTime dataLavoro = UtenteCorrente().Data;
        if (dataLavoro <= 0)
            dataLavoro = Date();
        QString testoLavoro;
        DataInTesto(8, testoLavoro, dataLavoro);
        const int decimali = DecimaliQuantita();
        TXSQLDataSet *note = FDataSet->SQL(QStringLiteral("XSQLLeggiNoteRigoOrdine"));
        if (note->CommandText().isEmpty())
            note->SetCommandText(
                QStringLiteral("SELECT Note01\r\nFROM OrdiniCliRighe\r\nWHERE KOrdiniCliR = :KOrdineR"));

        // The requests' keys in blocks, what is left given back at the end.
        constexpr int BloccoChiavi = 500;
        // Counts the keys left in the current block. At 0 the loop reserves another 500, so an
        // order giving 1200 requests reserves three times and leaves 300 unused.
        int chiaviRiservate = 0;
        // Releases the unused keys when the try block is left, whether by return or by exception.
        // On an exception this happens before the handler rolls back.
        struct TRilascia {
            TXDatabase *Db;
            ~TRilascia() { RilasciaContatori(*Db, QStringLiteral("PRDRichieste")); }
        } rilascia{db};
        // The reader's fields and the requests' stay the same over the rows: each found once.
        std::unique_ptr<TCopiaCampiDataSet> copia;
        TCampoRicordato qProduzione(q, "DataProduzione"), qDettaglio(q, "KDettQta"), qQtaDet(q, "QtaDet"),
            qQtaRigo(q, "QtaRigo"), qNote(q, "FlNote"), qRigo(q, "KOrdiniCliR"), qConsegna(q, "DataConsegna"),
            qVariante(q, "IdVariante"), qProdotto(q, "IdProdotto"), qAnno(q, "Anno"), qCausale(q, "IdCausale"),
            qNumero(q, "Numero"), qAlternativa(q, "IdAlternativa"), qCliente(q, "IdCliente");
        TCampoRicordato rChiave(richieste, "KPRDRichiesta"), rDettaglio(richieste, "KDettQta"),
            rAperto(richieste, "FlOrdineAperto"), rNote(richieste, "Note"), rConsegna(richieste, "DataConsegnaOrd"),
            rQuantita(richieste, "Quantita"), rRichiesta(richieste, "DataRichiesta"),
            rDocumento(richieste, "DataDocumento"), rOrigine(richieste, "FlOrigine"),
            rAlternativa(richieste, "IdAlternativa"), rProdotto(richieste, "IdProdotto"),
            rVariante(richieste, "IdVariante"), rLotto(richieste, "IdLottoRientro");
        for (; !q->Eof(); q->Next()) {
            const TDateTime produzione = qProduzione.Data();
            // Without a production date the row cannot be planned and gets no request. Since
            // nothing is stored, a later run picks it up once the order has the date.
            if (produzione <= 0)
                continue;
            const int KDettQta = qDettaglio.Intero();
            // Details with nothing left after rounding are skipped. With 2 decimals, 0.004 rounds
            // to 0 and gives no request.
            if (KDettQta > 0 && Arrotonda(decimali, qQtaDet.Reale()) <= 0)
                continue;
            richieste->Append();
            if (!copia)
                copia = std::make_unique<TCopiaCampiDataSet>(*richieste, *q, true);
            // The copy must come before the assignments below, which overwrite some copied values.
            // DataRichiesta and DataDocumento exist in the reader too but hold the order's dates,
            // while the request needs the production date and the working date. Copying last would
            // bring the order's values back.
            copia->Copia();
            if (chiaviRiservate == 0) {
                RiservaContatori(*db, QStringLiteral("PRDRichieste"), BloccoChiavi);
                chiaviRiservate = BloccoChiavi;
            }
            --chiaviRiservate;
            rChiave->SetAsInteger(db->GetContatore(QStringLiteral("PRDRichieste")));
            // A row without quantity details carries detail 0, as the update finds it.
            rDettaglio->SetAsInteger(KDettQta);
            // The flag copied from the order's reason is cleared when open orders are not managed,
            // so the later update and cancellation treat the request like one of a normal order.
            if (!imp.FlOrdiniAperti)
                rAperto->SetAsInteger(0);
            // FlNote only tells that the row has a note; its text is read here with a second
            // query, so rows without notes cost no extra read.
            if (qNote.Intero() == 1) {
                note->Close();
                note->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(qRigo.Intero());
                note->Open();
                if (!note->Eof())
                    rNote->SetAsString(note->Fields().first()->AsString());
                note->Close();
            }
            if (qConsegna->IsNull())
                rConsegna->Clear();
            else
                rConsegna->SetAsDateTime(qConsegna->AsDateTime());
            // A quantity detail asks for its own residual, a row without details for the residual
            // of the whole row. With details of 4 and 6 on a row of 10, two requests for 4 and 6
            // are made, not one for 10.
            rQuantita->SetAsFloat(KDettQta > 0 ? qQtaDet.Reale() : qQtaRigo.Reale());
            rRichiesta->SetAsDateTime(produzione);
            rDocumento->SetAsDateTime(dataLavoro);
            rOrigine->SetAsInteger(1);

            // Compares days without their time, so production earlier on the working day itself is
            // not late. The message is information only: the request is still created with its
            // past date.
            if (DateOf(produzione) < DateOf(dataLavoro)) {
                const QString variante = qVariante.Testo();
                QString t = QStringLiteral("Prodotto: ") + qProdotto.Testo();
                if (!variante.isEmpty())
                    t += QStringLiteral(" variante: ") + variante;
                t += QStringLiteral(" ordine: ") + FormatFloat(QStringLiteral("0000"), qAnno.Intero()) +
                     QLatin1Char('/') + qCausale.Testo() + QLatin1Char('/') +
                     FormatFloat(QStringLiteral("#,##0"), qNumero.Intero());
                QString testoProduzione;
                DataInTesto(8, testoProduzione, produzione);
                MostraMessaggio(QStringLiteral("%1 - Data produzione <%2> antecedente a data corrente <%3> ")
                                    .arg(t, testoProduzione, testoLavoro),
                                mtInformation, mbOK);
            }

            // The order's alternative, already copied, stays when the settings let the order
            // decide and it names one. With -1, or with that setting off, TrovaAlternativa chooses
            // by product, variant, production date and customer. When alternatives are not
            // managed, 0 is stored.
            if (imp.FlGesAlternative) {
                if (qAlternativa.Intero() == -1 || !imp.FlAltDaOrdine)
                    rAlternativa->SetAsInteger(
                        TrovaAlternativa(rProdotto.Testo(), rVariante.Testo(), produzione, qCliente.Testo()));
            } else {
                rAlternativa->SetAsInteger(0);
            }
            LottoBase(rLotto, rProdotto, *dettagli, imp.IdLottoBase);
            richieste->Post();
        }
        q->Close();
        db->Commit();
        return true;
    } catch (const std::exception &e) {
        // Drops the row being edited first. If the transaction had already started, the dataset is
        // also cancelled and closed before the rollback, so it does not keep requests that the
        // database no longer has.
        AnnullaModificheDataSet(richieste);
        if (db && db->InTransaction()) {
            AnnullaChiudiDataSet(*richieste);
            db->Rollback();
        }
        MostraMessaggio(QStringLiteral("Errore in salvataggio richieste: ") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
}

// ---------------------------------------------------------------------------- update

bool TDMISPrb::AggiornaPRDRichieste(TDataSet *TRSPRDRichieste, TDataSet *dsDatiTesta, int KRigoOrd)
{
    IServiziCicli *cicli = ServiziCicli();
    if (!cicli || !cicli->ModuloProduzione_Attivo())
        return true;
    try {
        if (!TRSPRDRichieste || !dsDatiTesta)
            throw EXError(QStringLiteral("Dataset delle richieste o della testa ordine mancante"));
        const TImpostazioniPrb imp = LeggiImpostazioniPrb();
        TXDatabase *db = Database();
        std::unique_ptr<TXArticoloDettagli> dettagli = CreaArticoloDettagli();
        dettagli->Initialize(db);
        const int KTesta = Intero(dsDatiTesta, "KOrdiniCliT");
        const int decimali = DecimaliQuantita();

        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLAggRDP"));
        q->Close();
        const QString testo = TestoIstruzionePrb(db, "XSQLAggRDP");
        if (q->CommandText() != testo)
            q->SetCommandText(testo);
        q->Params.ParamByName(QStringLiteral("KTesta")).SetAsInteger(KTesta);
        q->Params.ParamByName(QStringLiteral("KRigo")).SetAsInteger(KRigoOrd);
        q->Params.ParamByName(QStringLiteral("FlOrdiniAperti")).SetAsInteger(imp.FlOrdiniAperti ? 1 : 0);
        TChiudi chiudi{q};
        q->Open();

        QString daAnnullare;
        for (; !q->Eof(); q->Next()) {
            const TDateTime dataOri = Data(q, "DataProduzioneOri");
            const TDateTime dataOrd = Data(q, "DataProduzioneOrd");
            // An order row that lost its production date while the request still has one stops the
            // update, because the request would otherwise be given an empty date. Two missing
            // dates are equal and pass.
            if (dataOri != dataOrd && dataOrd <= 0)
                throw EXError(QStringLiteral("Errore di incoerenza data produzione da ordine su RDP"));
            const int KDettOrd = Intero(q, "KDettOrd");
            // Detail 0 marks an order row without quantity details, whose residual is on the row
            // itself; otherwise the detail's own residual counts.
            const double qtaOrd = KDettOrd == 0 ? Reale(q, "QtaRigoOrd") : Reale(q, "QtaDetORD");
            // The value -1 means that the order names no alternative. It is not a difference, so
            // an alternative chosen at generation survives the update.
            const bool altDaOrdine = imp.FlAltDaOrdine && Intero(q, "IdAlternativaOrd") != -1 &&
                                     Intero(q, "IdAlternativaOrd") != Intero(q, "IdAlternativa");

            const bool diUnita = TestiDiversi(Testo(q, "IdUnitaProd"), Testo(q, "IdUnitaProdOrd"));
            const bool diProdotto = TestiDiversi(Testo(q, "IdProdotto"), Testo(q, "IdProdottoOrd"));
            const bool diVariante = TestiDiversi(Testo(q, "IdVariante"), Testo(q, "IdVarianteOrd"));
            const bool diLotto = TestiDiversi(Testo(q, "IdLottoRientro"), Testo(q, "IdLottoOrd"));
            const bool diUm = TestiDiversi(Testo(q, "IdUm"), Testo(q, "IdUMOrd"));
            // Conversion factors are compared at 6 decimals, not at the decimals set for
            // quantities, which could hide a real change in a small factor.
            const bool diFattore = ArrotondatiDiversi(Reale(q, "FattConvProd"), Reale(q, "FattConvOrd"), 6);
            const bool diData = dataOri != dataOrd;
            const bool diMagazzino = Intero(q, "IdMagazzino") != Intero(q, "IdMagazzinoOrd");
            const bool diProgetto = TestiDiversi(Testo(q, "IdProgetto"), Testo(q, "IdProgettoOrd"));
            const bool diQuantita = ArrotondatiDiversi(Reale(q, "Quantita"), qtaOrd, decimali);
            const bool diNote = TestiDiversi(Testo(q, "Note"), Testo(q, "NoteOrd"));
            if (!(diUnita || diProdotto || diVariante || diLotto || diUm || diFattore || diData ||
                  diMagazzino || diProgetto || diQuantita || diNote || altDaOrdine))
                continue;

            // Requests absent from the caller's dataset are skipped. Their production order is not
            // queued for cancellation either, because the queue is filled after the Post.
            if (!TRSPRDRichieste->Locate(QStringLiteral("KPRDRichiesta;KDettQta"),
                                         QVariantList{Intero(q, "KPRDRichiesta"), KDettOrd}, {}))
                continue;
            TRSPRDRichieste->Edit();
            if (diUnita)
                Campo(TRSPRDRichieste, "IdUnitaProd")->SetAsString(Testo(q, "IdUnitaProdOrd"));
            if (diProdotto)
                Campo(TRSPRDRichieste, "IdProdotto")->SetAsString(Testo(q, "IdProdottoOrd"));
            if (diVariante)
                Campo(TRSPRDRichieste, "IdVariante")->SetAsString(Testo(q, "IdVarianteOrd"));
            if (altDaOrdine)
                Campo(TRSPRDRichieste, "IdAlternativa")->SetAsInteger(Intero(q, "IdAlternativaOrd"));
            if (diLotto) {
                Campo(TRSPRDRichieste, "IdLottoRientro")->SetAsString(Testo(q, "IdLottoOrd"));
                // An empty batch on the order has just cleared the request's one, so the base
                // batch is put back where the product needs it. The product was assigned earlier,
                // so the check concerns the new product.
                LottoBase(TRSPRDRichieste, *dettagli, imp.IdLottoBase);
            }
            if (diUm)
                Campo(TRSPRDRichieste, "IdUm")->SetAsString(Testo(q, "IdUMOrd"));
            if (diFattore)
                Campo(TRSPRDRichieste, "FattConvProd")->SetAsFloat(Reale(q, "FattConvOrd"));
            if (diData)
                Campo(TRSPRDRichieste, "DataRichiesta")->SetAsDateTime(dataOrd);
            if (diMagazzino)
                Campo(TRSPRDRichieste, "IdMagazzino")->SetAsInteger(Intero(q, "IdMagazzinoOrd"));
            if (diProgetto)
                Campo(TRSPRDRichieste, "IdProgetto")->SetAsString(Testo(q, "IdProgettoOrd"));
            if (diQuantita)
                Campo(TRSPRDRichieste, "Quantita")->SetAsFloat(qtaOrd);
            if (diNote) {
                TField *noteOrd = Campo(q, "NoteOrd");
                // A null note is cleared rather than written as an empty string, so the request
                // keeps the same distinction as the order.
                if (noteOrd->IsNull())
                    Campo(TRSPRDRichieste, "Note")->Clear();
                else
                    Campo(TRSPRDRichieste, "Note")->SetAsString(noteOrd->AsString());
            }
            TRSPRDRichieste->Post();
            // A changed request makes its production order outdated. Orders 12 and 15 give "12,
            // 15, ", with a trailing separator; AggiornaDatiODP has the list checked before using
            // it.
            if (Intero(q, "KODP") != 0)
                daAnnullare += QString::number(Intero(q, "KODP")) + QStringLiteral(", ");
        }
        q->Close();

        TXSQLDataSet *orfane = FDataSet->SQL(QStringLiteral("XSQLEliminaRDPNoOrd"));
        orfane->Close();
        const QString elimina = TestoIstruzionePrb(db, "XSQLEliminaRDPNoOrd");
        if (orfane->CommandText() != elimina)
            orfane->SetCommandText(elimina);
        // Runs even when no request changed, because order rows may have been deleted without
        // leaving anything for the comparison above to find.
        orfane->ExecSQL();

        if (!daAnnullare.isEmpty())
            AggiornaDatiODP(daAnnullare, KTesta);
        return true;
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(TRSPRDRichieste);
        MostraMessaggio(QStringLiteral("Errore in aggiornamento RDP: ") + TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// ---------------------------------------------------------------------------- cancellation

void TDMISPrb::AggiornaDatiODP(const QString &ElencoODP, int KOrdineT)
{
    if (ElencoODP.trimmed().isEmpty())
        return;
    // The list reaches SQL as text: every entry must be a key before any statement runs.
    const std::optional<QString> ricevuta = ListaChiaviSQLPrb(ElencoODP);
    if (!ricevuta)
        throw EXError(MessaggioListaNonValidaPrb(ElencoODP));
    if (ricevuta->isEmpty())
        return;
    const TImpostazioniPrb imp = LeggiImpostazioniPrb();
    TXDatabase *db = Database();

    bool aperto = false;
    // Whether the order is open is read from its reason, and only when the settings manage open
    // orders. An order that is not found counts as not open.
    if (imp.FlOrdiniAperti) {
        TXSQLDataSet *c = FDataSet->SQL(QStringLiteral("XSQLLeggiCausaleOrdCli"));
        c->Close();
        if (c->CommandText().isEmpty())
            c->SetCommandText(
                QStringLiteral("SELECT IdCausale\r\nFROM OrdiniCliTeste\r\nWHERE KOrdiniCliT = :KTesta"));
        c->Params.ParamByName(QStringLiteral("KTesta")).SetAsInteger(KOrdineT);
        c->Open();
        const QString causale = c->Eof() ? QString() : c->Fields().first()->AsString();
        c->Close();
        aperto = !causale.isEmpty() && FlagCausaleOrdCli(causale, "FlAperto") == 1;
    }

    QString lista = *ricevuta;
    if (aperto) {
        // Semi-finished products of open orders serve every open order: their production orders go too.
        TXSQLDataSet *semi = FDataSet->SQL(QStringLiteral("XSQLAppo"));
        semi->Close();
        semi->SetCommandText(
            QStringLiteral("SELECT KODP FROM PRDODP WHERE FlSemilavorato = 1 AND FlOrdineAperto = 1"));
        semi->Open();
        for (; !semi->Eof(); semi->Next())
            lista += QStringLiteral(", ") + QString::number(semi->Fields().first()->AsInteger());
        // The same scratch dataset runs the statements that follow, so the keys are gathered into
        // the list and the reader closed first.
        semi->Close();
    }
    EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODP SET FlStato = -1 WHERE KODP IN ( ") + lista +
                                   QStringLiteral(" )"));
    if (!aperto)
        return;
    // The commitments table names its document type column differently on the two engines.
    const QString tipoDoc = SuSQLServer(db) ? QStringLiteral("FlTipoDocumento") : QStringLiteral("FlTipoDoc");
    EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODLFasi SET FlStato = -1 WHERE KODP IN ( ") + lista +
                                   QStringLiteral(" )"));
    EseguiTestoPrb("XSQLAppo",
                   QStringLiteral("UPDATE MovImpegno SET FlStatoProvvisorio = 1 WHERE ") + tipoDoc +
                       QStringLiteral(" IN (31, 32, 33) AND FlStatoProvvisorio <> 1 AND KTestaDoc IN ( ") +
                       lista + QStringLiteral(" )"));
    // The units are collected before any plan is invalidated, so InvalidaPiano runs with the
    // reader closed. DISTINCT makes it run once per unit, even when several production orders
    // share it.
    QStringList unita;
    TXSQLDataSet *u = FDataSet->SQL(QStringLiteral("XSQLAppo"));
    u->Close();
    u->SetCommandText(QStringLiteral("SELECT DISTINCT IdUnitaProd FROM PRDODP WHERE KODP IN ( ") + lista +
                      QStringLiteral(" )"));
    u->Open();
    for (; !u->Eof(); u->Next())
        unita << u->Fields().first()->AsString();
    u->Close();
    for (const QString &up : unita)
        InvalidaPiano(up);
    // The rows of PRDODLFasiSK are deleted just with this module active, and for production orders
    // flagged as open. The two texts choose the same rows; SQLite goes through the key for want of
    // joins in DELETE.
    if (ModuloAttivo(QStringLiteral("SPRP"))) {
        if (SuSQLServer(db))
            EseguiTestoPrb(
                "XSQLAppo",
                QStringLiteral("DELETE S FROM PRDODLFasiSK S INNER JOIN PRDODP O ON ( O.KODP = S.KODP ) "
                               "WHERE O.FlOrdineAperto = 1 AND S.KODP IN ( ") +
                    lista + QStringLiteral(" )"));
        else
            EseguiTestoPrb("XSQLAppo",
                           QStringLiteral("DELETE FROM PRDODLFasiSK WHERE KODLSK IN ( SELECT S.KODLSK FROM "
                                          "PRDODLFasiSK S INNER JOIN PRDODP O ON ( O.KODP = S.KODP ) WHERE "
                                          "O.FlOrdineAperto = 1 AND S.KODP IN ( ") +
                               lista + QStringLiteral(" ) )"));
    }
}

// Returns how far production of an order row has gone: -1 for no request or a row outside
// production, 0 for a request without production order, 1 for an order in state 0, 2 for states 1
// to 3, 3 for state 4. With FlGenerico, any state above 0 gives 2 and the others 1. When open
// orders are managed and the reason is open, a 2 is lowered to 1.
int TDMISPrb::RigoGenRDP(int KOrdineR, const QString &IdCausale, bool FlGenerico)
{
    if (KOrdineR == 0 || FlagCausaleOrdCli(IdCausale, "FlEscludiProd") == 1)
        return -1;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestPRDRDP"));
    q->Close();
    // MAX lets the most advanced production order decide: with states 1 and 4 the result is 4, so
    // 3, or 2 with FlGenerico. Nulls become 0, so a row without requests still yields a record of
    // zeros.
    if (q->CommandText().isEmpty())
        q->SetCommandText(QStringLiteral(
            "SELECT ISNULL( MAX( R.KPRDRichiesta ), 0 ) AS KPRDRichiesta, ISNULL( MAX( R.KODP ), 0 ) "
            "AS KODP, ISNULL( MAX( O.FlStato ), 0 ) AS FlStato\r\nFROM PRDRichieste R\r\nLEFT JOIN "
            "PRDODP O ON ( O.KODP = R.KODP )\r\nWHERE R.KOrdiniCliR = :KOrdineR"));
    q->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(KOrdineR);
    TChiudi chiudi{q};
    q->Open();
    if (q->Eof())
        return -1;
    // This value also stands when a production order is in state -1 and FlGenerico is off, since
    // no branch below matches: a cancelled order counts as a plain request.
    int codice = Intero(q, "KPRDRichiesta") > 0 ? 0 : -1;
    if (Intero(q, "KODP") > 0) {
        const int stato = Intero(q, "FlStato");
        const bool apertoGestito =
            LeggiImpostazioniPrb().FlOrdiniAperti && FlagCausaleOrdCli(IdCausale, "FlAperto") != 0;
        if (FlGenerico) {
            codice = stato > 0 ? 2 : 1;
            if (codice == 2 && apertoGestito)
                codice = 1;
        } else if (stato == 0) {
            codice = 1;
        } else if (stato >= 1 && stato <= 3) {
            codice = apertoGestito ? 1 : 2;
        } else if (stato == 4) {
            codice = 3;
        }
    }
    q->Close();
    return codice;
}

// Cancels the production orders tied to an order row and then deletes all its requests. The order
// of steps matters: the production orders are found through the requests, and once these are
// deleted the link is lost. Errors are left to the caller, and if the cancellation throws, the
// requests stay.
void TDMISPrb::CancellaRDPDaOrdini(int KOrdineT, int KOrdineR)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiODPDaOrd"));
    q->Close();
    if (q->CommandText().isEmpty())
        q->SetCommandText(QStringLiteral(
            "SELECT DISTINCT O.KODP\r\nFROM PRDODP O\r\nINNER JOIN PRDRichieste P ON ( P.KODP = "
            "O.KODP )\r\nWHERE P.KOrdiniCliR = :KOrdineR"));
    q->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(KOrdineR);
    QString lista;
    {
        TChiudi chiudi{q};
        q->Open();
        for (; !q->Eof(); q->Next())
            lista += QString::number(q->Fields().first()->AsInteger()) + QStringLiteral(", ");
    }
    if (!lista.isEmpty())
        AggiornaDatiODP(lista, KOrdineT);
    TXSQLDataSet *d = FDataSet->SQL(QStringLiteral("XSQLEliminaRDP"));
    d->Close();
    if (d->CommandText().isEmpty())
        d->SetCommandText(QStringLiteral("DELETE\r\nFROM PRDRichieste\r\nWHERE KOrdiniCliR = :KOrdineR"));
    d->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(KOrdineR);
    d->ExecSQL();
}

// True when several linked production units are enabled in the settings and at least one unit
// other than the given one has FlUtilizzo = 0.
bool TDMISPrb::CheckUPCollegate(const QString &IdUnitaProdBase)
{
    const TImpostazioniPrb imp = LeggiImpostazioniPrb();
    if (!imp.FlUnitaProdMultiple || !imp.FlUPCollegate)
        return false;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckUPM"));
    q->Close();
    if (q->CommandText().isEmpty())
        q->SetCommandText(QStringLiteral(
            "SELECT COUNT( * )\r\nFROM PRDUnitaProd\r\nWHERE IdUnitaProd <> :IdUnitaProd\r\n AND "
            "FlUtilizzo = 0"));
    // A null string is replaced by an empty one. In SQL a comparison with NULL is not true for any
    // row, so a null parameter would count no unit at all.
    q->Params.ParamByName(QStringLiteral("IdUnitaProd"))
        .SetAsString(IdUnitaProdBase.isNull() ? QStringLiteral("") : IdUnitaProdBase);
    TChiudi chiudi{q};
    q->Open();
    return !q->Eof() && q->Fields().first()->AsInteger() > 0;
}

// Deletes the requests this unit raised for others, recognised by FlOrigine = 0, while those
// generated from customer orders carry 1. Requests already tied to a production order (KODP other
// than 0) stay. It runs in its own transaction, and on error rolls back, shows the message and
// returns false.
bool TDMISPrb::EliminaRDPAltreUP(const QString &IdUnitaProd)
{
    TXDatabase *db = Database();
    try {
        db->StartTransaction();
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLEliminaRDPAltraUP"));
        q->Close();
        if (q->CommandText().isEmpty())
            q->SetCommandText(QStringLiteral(
                "DELETE FROM PRDRichieste\r\nWHERE IdUnitaProdOri = :IdUnitaProdOri AND FlOrigine "
                "= 0 AND KODP = 0"));
        q->Params.ParamByName(QStringLiteral("IdUnitaProdOri"))
            .SetAsString(IdUnitaProd.isNull() ? QStringLiteral("") : IdUnitaProd);
        q->ExecSQL();
        db->Commit();
        return true;
    } catch (const std::exception &e) {
        if (db && db->InTransaction())
            db->Rollback();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}
