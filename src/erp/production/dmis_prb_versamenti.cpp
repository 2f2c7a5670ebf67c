// Job events and the valuation of work-order deposits: the time of resources and operators, the
// flat-rate phases, the setup cost, the operators' hourly bands, and the simulation of the deposits
// that events without quantity would give. The phase costs come from the stock module's cost
// calculator through IServiziMagazzino.

#include "erp/production/dmis_prb.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "erp/production/fasce_orarie.h"

namespace
{
// Scope guard that closes a reader however the block ends, by return or by exception. It does not
// own the dataset, and a null pointer is tolerated.
struct TChiudiVers {
    TDataSet *Ds;
    ~TChiudiVers()
    {
        if (Ds)
            Ds->Close();
    }
};

// Looks a column up by name and never returns null: a missing column raises an error naming both
// the column and the dataset. The readers below can therefore use the result without testing it.
TField *CampoVers(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    if (!f)
        throw EXError(QStringLiteral("Campo <") + QLatin1String(nome) + QStringLiteral("> mancante in ") +
                      ds->objectName());
    return f;
}

// A NULL value reads as 0, but an absent column still raises through CampoVers, so a wrong query
// is not mistaken for a zero amount.
double NumeroVers(TDataSet *ds, const char *nome)
{
    TField *f = CampoVers(ds, nome);
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// Same rule as NumeroVers, for keys and flags: NULL becomes 0, a missing column raises.
int InteroVers(TDataSet *ds, const char *nome)
{
    TField *f = CampoVers(ds, nome);
    return f->IsNull() ? 0 : f->AsInteger();
}

// NULL becomes an empty string that is not a null QString, so the text can be handed on as a query
// parameter without turning back into a null string.
QString TestoVers(TDataSet *ds, const char *nome)
{
    TField *f = CampoVers(ds, nome);
    return f->IsNull() ? QStringLiteral("") : f->AsString();
}

// How many rows the reader gives; it is closed again.
int Righe(TDataSet *q)
{
    // Counting is done by walking the rows, so the reader must be closed and have its parameters
    // set before the call. The guard closes it even if a fetch raises.
    q->Open();
    TChiudiVers chiudi{q};
    int n = 0;
    for (; !q->Eof(); q->Next())
        ++n;
    return n;
}

// The first column of the first row as a number; 0 for no row or NULL. The reader is closed again.
double PrimoNumero(TDataSet *q)
{
    // The guard is declared right after the opening, so the early return for no row or NULL closes
    // the reader too.
    q->Open();
    TChiudiVers chiudi{q};
    if (q->Eof() || q->Fields().isEmpty() || q->Fields().first()->IsNull())
        return 0;
    return q->Fields().first()->AsFloat();
}

// Turns a missing stock module into an explicit error, so the callers get a reference and need no
// null test. Valuation stops there rather than giving zero costs.
IServiziMagazzino &Magazzino()
{
    IServiziMagazzino *m = ServiziMagazzino();
    if (!m)
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile: costi di produzione non calcolabili"));
    return *m;
}

// The value of a flat-rate phase of cost C for a deposit, by the company's rule: the deposited share
// of the work order's quantity, the share of its planned time taken so far, the whole cost, or the
// cost per unit deposited; every rule but the last is capped at the cost.
double ValoreForfait(int regola, double C, double Q, double quantitaODL, double tempoPrevisto, double tempoFatto,
                     int decP)
{
    // With C = 100 and a work order of 120, rule 0 gives 25 for Q = 30; for Q = 150 it computes
    // 125 and the cap brings it back to 100. Rule 3 with Q = 30 gives 3000 and is left uncapped,
    // since there C is a cost per unit. A rule outside 0 to 3 gives 0.
    double F = 0;
    switch (regola) {
    case 0:
        F = quantitaODL == 0 ? 0 : Arrotonda(decP, Q / quantitaODL * C);
        break;
    case 1:
        // A work order without planned time gives no share to take.
        F = (tempoFatto == 0 || tempoPrevisto == 0) ? 0 : Arrotonda(decP, tempoFatto / tempoPrevisto * C);
        break;
    case 2:
        F = C;
        break;
    case 3:
        F = Arrotonda(decP, Q * C);
        break;
    default:
        F = 0;
    }
    // The comparison is made at price decimals, so a difference smaller than the rounding does not
    // count as exceeding the cost.
    if (regola != 3 && ConfrontaValori(decP, F, C) > 0)
        F = C;
    return F;
}

// The events-without-quantity template; on the embedded engine the SELECTs alone, with the
// parameters where SQL Server's batch puts its variables.
QStringList ModelloLeggiEventiNoQta(bool sqlServer)
{
    // FlSetup is also a grouping key, so set-up time and working time of the same activity arrive
    // in separate rows, which the simulation relies on. KOrdiniCliR falls back to the negated
    // request key and then to the negated ODP key, so these do not collide with positive order-row
    // keys. Rows without a customer order take the warehouse customer.
    const QString colonne = QStringLiteral(
        "SELECT E.KODL AS KODL, E.KODLSK AS KODLSK, E.DataMovimento AS DataVersamento, OP.KODP AS KODP, F.NumSequenza "
        "AS NumSequenza, COALESCE( RO.KOrdiniCliR, RC.KPRDRichiesta * -1, OP.KODP * -1 ) AS KOrdiniCliR, E.IdRisorsa AS "
        "IdRisorsa, E.IdOperatore AS IdOperatore, CASE WHEN D.FlTipoEvento = 1 THEN 1 ELSE 0 END AS FlSetup, "
        "R.DsRisorsa AS Descrizione, ISNULL( RC.Quantita, 0 ) AS QtaRic, OP.QtaDispImp AS QtaNettificataODP, "
        "OP.Quantita AS QtaODP, CIC.IdCiclo AS IdCiclo, CIC.IdFaseSucc AS IdFaseSucc, CASE WHEN ISNULL( "
        "CIC.CostoForfait, 0 ) > 0 THEN 1 ELSE 0 END AS FlPrezzoForf, ISNULL( T.IdCliente, @IdClienteMagazzino ) AS "
        "IdCliente, OP.IdProdotto AS IdProdotto, OP.IdVariante AS IdVariante, OP.IdAlternativa AS IdAlternativa, "
        "F.IdReparto AS IdReparto, COALESCE( RC.IdLottoRientro, OP.IdLottoRientro ) AS IdLottoRientro, A.DsProdotto AS "
        "DsProdotto, A.LottoProduzione AS LottoProduzione, F.IdUm AS IdUm, ISNULL( C.RagioneSociale, "
        "@DsClienteMagazzino ) AS DsCliente, ISNULL( RE.DsReparto, '' ) AS DsReparto, F.IdFase AS IdFase, "
        "F.Descrizione AS DsFase, COALESCE( T.Anno, YEAR( RC.DataDocumento ), YEAR( OP.DataDocumento )) AS AnnoOrd, "
        "COALESCE( T.IdCausale, 'RDP', 'ODP' ) AS IdCausaleORD, CONVERT( Nvarchar( 20 ), COALESCE( T.Numero, "
        "RC.KPRDRichiesta, OP.KODP )) AS NumeroORD, COALESCE( T.DataDocumento, RC.DataDocumento, OP.DataDocumento ) AS "
        "DataOrdine, COALESCE( RO.DataRichiesta, RC.DataRichiesta, OP.DataRichiesta ) AS DataRichiestaOrd, COALESCE( "
        "RO.DataConsegna, RC.DataRichiesta, OP.DataRichiesta ) AS DataConsegnaOrd, OP.DataRichiesta AS DataRichiestaODP, "
        "OP.NumDocumento AS NumODP, OP.DataDocumento AS DataODP, OP.IdProgetto AS IdProgetto, F.Quantita AS QtaODL, "
        "F.QuantitaRie AS QtaVersODL, ISNULL( RO.KOrdiniCliR, 0 ) AS KRigoOrdine, ISNULL( DQ.KDettQta, 0 ) AS "
        "KDettOrdine, ISNULL( RC.KPRDRichiesta, 0 ) AS KPRDRichiesta, F.TempoSetup AS TempoSetup, F.TempoLavorazione AS "
        "TempoLavorazione, ( F.TempoSetup + F.TempoLavorazione ) AS TempoPrev, ( SELECT COUNT( KODP ) FROM PRDRichieste "
        "WHERE KODP = OP.KODP ) AS NumRichieste, SUM( E.TempoRisorsa ) AS TempoRisorsa, SUM( E.TempoOperatore ) AS "
        "TempoOperatore");
    // Repeats, expression by expression, the columns above that are not aggregates. A column added
    // to or changed in the select list must be changed here as well, or the database rejects the
    // query.
    const QString raggruppa = QStringLiteral(
        "GROUP BY E.KODL, E.KODLSK, E.DataMovimento, OP.KODP, F.NumSequenza, COALESCE( RO.KOrdiniCliR, RC.KPRDRichiesta "
        "* -1, OP.KODP * -1 ), E.IdRisorsa, E.IdOperatore, CASE WHEN D.FlTipoEvento = 1 THEN 1 ELSE 0 END, R.DsRisorsa, "
        "ISNULL( RC.Quantita, 0 ), OP.QtaDispImp, OP.Quantita, CIC.IdCiclo, CIC.IdFaseSucc, CASE WHEN ISNULL( "
        "CIC.CostoForfait, 0 ) > 0 THEN 1 ELSE 0 END, ISNULL( T.IdCliente, @IdClienteMagazzino ), OP.IdProdotto, "
        "OP.IdVariante, OP.IdAlternativa, F.IdReparto, COALESCE( RC.IdLottoRientro, OP.IdLottoRientro ), A.DsProdotto, "
        "A.LottoProduzione, F.IdUm, ISNULL( C.RagioneSociale, @DsClienteMagazzino ), ISNULL( RE.DsReparto, '' ), "
        "F.IdFase, F.Descrizione, COALESCE( T.Anno, YEAR( RC.DataDocumento ), YEAR( OP.DataDocumento )), COALESCE( "
        "T.IdCausale, 'RDP', 'ODP' ), CONVERT( Nvarchar( 20 ), COALESCE( T.Numero, RC.KPRDRichiesta, OP.KODP )), "
        "COALESCE( T.DataDocumento, RC.DataDocumento, OP.DataDocumento ), COALESCE( RO.DataRichiesta, RC.DataRichiesta, "
        "OP.DataRichiesta ), COALESCE( RO.DataConsegna, RC.DataRichiesta, OP.DataRichiesta ), OP.DataRichiesta, "
        "OP.NumDocumento, OP.DataDocumento, OP.IdProgetto, F.Quantita, F.QuantitaRie, ISNULL( RO.KOrdiniCliR, 0 ), "
        "ISNULL( DQ.KDettQta, 0 ), ISNULL( RC.KPRDRichiesta, 0 ), F.TempoSetup, F.TempoLavorazione, ( F.TempoSetup + "
        "F.TempoLavorazione )");
    // The joins are split in two lists because the first half of the union inserts its join on
    // PRDVersamenti between them. The cycle and the requests are outer joins, so a phase absent
    // from the cycle or an ODP without requests still gives its rows.
    const QStringList joinPrima = {
        QStringLiteral("FROM PRDEventiJob E"),
        QStringLiteral("INNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento )"),
        QStringLiteral("INNER JOIN PRDODLFasi F ON ( F.KODL = E.KODL )"),
        QStringLiteral("INNER JOIN PRDODP OP ON ( OP.KODP = F.KODP )"),
        QStringLiteral("INNER JOIN PRDSchedaTecnicaT SKT ON ( SKT.KSchedaTecT = OP.KSchedaTecT )"),
        QStringLiteral("LEFT JOIN PRDCicliFasi CIC ON ( CIC.IdCiclo = SKT.IdCiclo AND CIC.IdFase = F.IdFase )"),
        QStringLiteral("LEFT JOIN PRDRichieste RC ON ( RC.KODP = OP.KODP )"),
        QStringLiteral("INNER JOIN Articoli A ON ( A.IdProdotto = OP.IdProdotto )"),
    };
    const QStringList joinDopo = {
        QStringLiteral("LEFT JOIN OrdiniCliRighe RO ON ( RO.KOrdiniCliR = RC.KOrdiniCliR )"),
        QStringLiteral("LEFT JOIN OrdiniCliTeste T ON ( T.KOrdiniCliT = RO.KOrdiniCliT )"),
        QStringLiteral("LEFT JOIN DettQtaDoc DQ ON DQ.KDettQta = ISNULL( RC.KDettQta, 0 )"),
        QStringLiteral("LEFT JOIN PRDRisorse R ON ( R.IdRisorsa = E.IdRisorsa )"),
        QStringLiteral("LEFT JOIN PRDReparti RE ON ( RE.IdReparto = F.IdReparto )"),
        QStringLiteral("LEFT JOIN Clienti C ON ( C.IdConto = T.IdCliente )"),
    };
    // Shared by both halves of the union. Each line begins with AND, so the list must follow a
    // WHERE that already has a condition. The braces hold the optional slot for the caller's extra
    // filter.
    const QStringList condizioni = {
        QStringLiteral("  AND E.Quantita = 0 AND E.QuantitaSca = 0 AND E.QuantitaScaRec = 0"),
        QStringLiteral("  AND E.FlChiuso = 1 AND E.FlElaborato = 1 AND E.FlElaboratoOpe = 1 AND E.KMovimentiBM = 0"),
        QStringLiteral("  AND E.FlRaggEvento <> 1 AND D.FlTipoEvento NOT IN ( 2, 4 ) AND E.IdRisorsa <> ''"),
        QStringLiteral("  AND E.DataChiusura <= @DataElab{ AND XWHERE}"),
    };
    QStringList r;
    // The batch binds each parameter once into a variable, and the variables are then used in both
    // halves of the union.
    if (sqlServer)
        r << QStringLiteral("DECLARE @IdClienteMagazzino NVarChar( 8 )") << QStringLiteral("DECLARE @DsClienteMagazzino NVarChar( 60 )")
          << QStringLiteral("DECLARE @DataElab DateTime") << QString()
          << QStringLiteral("SET @IdClienteMagazzino = :IdClienteMagazzino")
          << QStringLiteral("SET @DsClienteMagazzino = :DsClienteMagazzino") << QStringLiteral("SET @DataElab = :DataElab")
          << QString();
    // The halves exclude each other: the first takes activities with no deposit, the second those
    // with at least one, so UNION ALL repeats nothing between them. The second counts deposits in
    // a subquery instead of joining them: with three deposits a join would triple the summed event
    // times, while the count leaves them as they are.
    r << colonne << joinPrima << QStringLiteral("LEFT JOIN PRDVersamenti V ON ( V.KODL = E.KODL AND V.KODLSK = E.KODLSK )")
      << joinDopo << QStringLiteral("WHERE V.KVersamento IS NULL AND E.FlAddebitoODL = 1") << condizioni << raggruppa
      << QStringLiteral("UNION ALL") << colonne << joinPrima << joinDopo << QStringLiteral("WHERE E.FlAddebitoODL = 1")
      << QStringLiteral("  AND ( SELECT COUNT( * ) FROM PRDVersamenti WHERE PRDVersamenti.KODL = E.KODL AND "
                        "PRDVersamenti.KODLSK = E.KODLSK ) > 0")
      << condizioni << raggruppa << QStringLiteral("ORDER BY E.KODL, E.KODLSK, E.DataMovimento, E.IdRisorsa{, XORDERBY}");
    if (!sqlServer)
        for (QString &riga : r)
            riga.replace(QStringLiteral("@IdClienteMagazzino"), QStringLiteral(":IdClienteMagazzino"))
                .replace(QStringLiteral("@DsClienteMagazzino"), QStringLiteral(":DsClienteMagazzino"))
                .replace(QStringLiteral("@DataElab"), QStringLiteral(":DataElab"));
    return r;
}
} // namespace

// ---------------------------------------------------------------------------- the questions on events

bool TDMISPrb::CheckMultiRisorsa(int KMovBM)
{
    // The answer comes from the number of rows the query gives, not from a value in them: two or
    // more mean several resources. The query is closed first because its parameter changes at each
    // call.
    TXQuery *q = FDataSet->Query(QStringLiteral("qContaRisorseV"));
    q->Close();
    q->Params().ParamByName(QStringLiteral("KMovBM")).SetAsInteger(KMovBM);
    return Righe(q) > 1;
}

bool TDMISPrb::CheckEventiProdAperti(int KODL, int KODLSK)
{
    // The query's first column is taken as a count. No row or NULL reads as 0 and so means that no
    // event is open.
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckEventiProdAperti"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    q->Params.ParamByName(QStringLiteral("KODLSK")).SetAsInteger(KODLSK);
    return PrimoNumero(q) > 0;
}

double TDMISPrb::CalcolaQuantitaDaEventi(int KODL, int KODLSK)
{
    // Without a work-order key there is nothing to look up, so the query is skipped. An activity
    // without events also gives 0, so the caller cannot tell the two cases apart.
    if (KODL == 0)
        return 0;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLQuantitaDaEventiPr"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    q->Params.ParamByName(QStringLiteral("KODLSK")).SetAsInteger(KODLSK);
    return PrimoNumero(q);
}

// Prices an operator's time on one movement through the hourly bands, rounded to value decimals. A
// result of 0 also stands for "not priced by bands", and CalcolaValoriVersamento then keeps the
// value it already had.
double TDMISPrb::CalcolaValoreOperatoriOrario(const QString &IdOperatore, int KMovimentiBM)
{
    const QString operatore = IdOperatore.isNull() ? QStringLiteral("") : IdOperatore;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCkEvPiuGiorni"));
    q->Close();
    // The statement stays prepared between calls, as only its parameters change from one deposit
    // to the next.
    q->MantieniPreparazione = true;
    q->Params.ParamByName(QStringLiteral("KMovimentoBM")).SetAsInteger(KMovimentiBM);
    q->Params.ParamByName(QStringLiteral("IdOperatore")).SetAsString(operatore);
    // Events longer than a day are not priced by bands at all.
    if (PrimoNumero(q) > 0)
        return 0;
    // Created at the first use and kept in the object, so later calls share the same instance
    // instead of building a new one for each deposit.
    if (!FIstruzioniFasce)
        FIstruzioniFasce = std::make_unique<TIstruzioniFasce>();
    std::unique_ptr<TElencoFasceOrarie> elenco =
        CreaElencoFasceOrarie(operatore, KMovimentiBM, Database(), FIstruzioniFasce.get());
    return Arrotonda(Formati().GetDecimali(fnValoreIT), elenco->CalcolaCosto());
}

// ---------------------------------------------------------------------------- a deposit's values

bool TDMISPrb::CalcolaValoriVersamento(TDataSet *dsVersamento, TDatiVersamentiVal &V)
{
    if (!dsVersamento)
        throw EXError(QStringLiteral("Versamento da valorizzare non indicato"));
    const int decP = Formati().GetDecimali(fnPrezzoIT);
    const int decV = Formati().GetDecimali(fnValoreIT);
    const int decQ = Formati().GetDecimali(fnQuantita);
    const TImpostazioniPrb imp = LeggiImpostazioniPrb();

    // The values below are accumulated with +=, so V is reset first and nothing of a previous
    // deposit can enter the sums.
    V = TDatiVersamentiVal();
    V.IdOperatore = TestoVers(dsVersamento, "IdOperatore");
    V.TempoLavorazione = NumeroVers(dsVersamento, "TempoLavorazione");
    V.TempoSetup = NumeroVers(dsVersamento, "TempoSetup");
    const int KMov = InteroVers(dsVersamento, "KMovimentiBM");
    const int KODL = InteroVers(dsVersamento, "KODL");
    const QString IdRisorsa = TestoVers(dsVersamento, "IdRisorsa");
    TField *fData = CampoVers(dsVersamento, "DataMovimento");
    const TDateTime dataMov = fData->IsNull() ? 0 : fData->AsDateTime();

    {
        // More than one operator on the movement means no single one can be named, so the result's
        // operator is cleared. The dataset's own field is left as it is and is read again further
        // down for the hourly bands.
        TXQuery *q = FDataSet->Query(QStringLiteral("qContaOperatori"));
        q->Close();
        q->Params().ParamByName(QStringLiteral("KMovBM")).SetAsInteger(KMov);
        if (Righe(q) > 1)
            V.IdOperatore.clear();
    }

    // The deposited quantity: the first quantity given, with what was closed unfinished.
    double Q = 0;
    // The order of the names is a priority, and the quantities are not added together: with
    // QuantitaSca = 5 and QuantitaScaRec = 2 and the first two at zero, Q is 5. Rounding to six
    // decimals keeps floating-point residue from being taken as a quantity.
    for (const char *nome : {"QuantitaRie", "QuantitaRnl", "QuantitaSca", "QuantitaScaRec"}) {
        const double q = NumeroVers(dsVersamento, nome);
        if (Arrotonda(6, q) != 0) {
            Q = q;
            break;
        }
    }
    const double saldo = NumeroVers(dsVersamento, "QuantitaSal");
    // The balance is added to whichever quantity was chosen: 5 with a balance of 3 gives 8. If all
    // four were zero, Q is the balance alone.
    if (Arrotonda(decQ, saldo) != 0)
        Q = Arrotonda(decQ, Q + saldo);

    QString IdProdotto, IdVariante, IdFase;
    double lottoProduzione = 0, quantitaODL = 0, tempoPrevisto = 0;
    int IdAlternativa = 0;
    {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLODLFasi"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
        q->Open();
        TChiudiVers chiudi{q};
        if (q->Eof())
            return false;
        IdProdotto = TestoVers(q, "IdProdotto");
        IdVariante = TestoVers(q, "IdVariante");
        IdFase = TestoVers(q, "IdFase");
        lottoProduzione = NumeroVers(q, "LottoProduzione");
        quantitaODL = NumeroVers(q, "Quantita");
        // Set-up and working time are planned together, because flat-rate rule 1 compares this
        // total with the sum of both times taken.
        tempoPrevisto = NumeroVers(q, "TempoSetup") + NumeroVers(q, "TempoLavorazione");
        IdAlternativa = InteroVers(q, "IdAlternativa");
    }
    QString IdCiclo;
    {
        // The cycle is looked up as of the movement's date. Finding none is not an error: IdCiclo
        // stays empty and the costs are asked for without a cycle.
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiCiclo"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdFase")).SetAsString(IdFase);
        q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto);
        q->Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(IdVariante);
        q->Params.ParamByName(QStringLiteral("IdAlternativa")).SetAsInteger(IdAlternativa);
        q->Params.ParamByName(QStringLiteral("DataElab")).SetAsDateTime(dataMov);
        q->Open();
        TChiudiVers chiudi{q};
        if (!q->Eof())
            IdCiclo = TestoVers(q, "IdCiclo");
    }

    // One costing step. With a single resource only Risorsa is used, since the times come from the
    // deposit; with several, each event brings its own time and says whether it was set-up.
    struct TPassata {
        QString Risorsa;
        bool Setup;
        double Tempo;
    };
    std::vector<TPassata> passate;
    const bool multiRisorsa = CheckMultiRisorsa(KMov);
    if (!multiRisorsa) {
        passate.push_back({IdRisorsa, false, 0});
    } else {
        // With several resources the deposit's own times are discarded and rebuilt from the events
        // in the loop below. Leaving them would count the same time twice.
        V.TempoSetup = 0;
        V.TempoLavorazione = 0;
        TXQuery *q = FDataSet->Query(QStringLiteral("qLeggiEventi"));
        q->Close();
        q->Params().ParamByName(QStringLiteral("KMovBM")).SetAsInteger(KMov);
        q->Open();
        TChiudiVers chiudi{q};
        for (; !q->Eof(); q->Next())
            passate.push_back({TestoVers(q, "IdRisorsa"), InteroVers(q, "FlSetup") == 1, NumeroVers(q, "TempoRisorsa")});
    }

    IServiziMagazzino &mag = Magazzino();
    // S and W hold the time up to the current pass, while s1 and w1 hold that of the pass alone.
    // The flat-rate value uses the former, the hourly values and the set-up cost the latter.
    double S = multiRisorsa ? 0 : V.TempoSetup;
    double W = multiRisorsa ? 0 : V.TempoLavorazione;
    for (const TPassata &p : passate) {
        double s1 = V.TempoSetup, w1 = V.TempoLavorazione;
        if (multiRisorsa) {
            if (p.Setup) {
                V.TempoSetup += p.Tempo;
                S += p.Tempo;
                s1 = p.Tempo;
                w1 = 0;
            } else {
                V.TempoLavorazione += p.Tempo;
                W += p.Tempo;
                w1 = p.Tempo;
                s1 = 0;
            }
        }
        const TCostiFase c = mag.CostiFase(p.Risorsa, IdCiclo, IdFase, dataMov);
        if (c.FIsForfait) {
            const double F = ValoreForfait(imp.FlGesCostoForf, c.FCostoForfait, Q, quantitaODL, tempoPrevisto, W + S, decP);
            V.CostoForfait = F;
            V.ValoreRisorsa += F;
        } else {
            // These keep the costs of the last hourly pass, which describes the deposit only when
            // there is one resource; with several they are cleared at the end.
            V.CostoRisorsa = c.FCostoRisorsa;
            V.CostoOperatori = c.FCostoOperatori;
            // Costs are per hour and times in seconds: 36 an hour for 600 seconds gives 36 / 3600
            // * 600 = 6. Each pass is rounded before it is added. Set-up time is not valued here,
            // as w1 excludes it.
            V.ValoreRisorsa += Arrotonda(decV, c.FCostoRisorsa / 3600 * w1);
            V.ValoreOperatori += Arrotonda(decV, c.FCostoOperatori / 3600 * w1);
        }
        // Applies to flat-rate and hourly phases alike, on the set-up time of this pass only.
        if (s1 != 0 && c.FCostoSetup != 0)
            V.CostoAggiuntivo += mag.CalcolaCostoSetup(2, c, lottoProduzione, Q, s1, decP);
    }

    // Band pricing needs the setting, a movement to read events from and no flat-rate value. The
    // test must come before CostoForfait is cleared below, or a flat-rate deposit with several
    // resources would be repriced.
    if (imp.FlCostoOpOrario && Arrotonda(decP, V.CostoForfait) == 0 && KMov > 0) {
        const double orario = CalcolaValoreOperatoriOrario(TestoVers(dsVersamento, "IdOperatore"), KMov);
        if (orario != 0) {
            // The band value replaces the operators' value summed in the passes. The hourly cost
            // is then derived back from it: 45 over 5400 seconds of work gives 45 * 3600 / 5400 =
            // 30. With no working time it stays 0, which avoids a division by zero.
            V.ValoreOperatori = orario;
            V.CostoOperatori = 0;
            if (V.TempoLavorazione != 0)
                V.CostoOperatori = Arrotonda(decP, orario * 3600 / V.TempoLavorazione);
        }
    }
    // The hourly costs of one resource do not describe work spread over several.
    if (multiRisorsa) {
        // Only the unit costs are cleared; the values summed over the passes stay, as they are the
        // deposit's result.
        V.CostoOperatori = 0;
        V.CostoRisorsa = 0;
        V.CostoForfait = 0;
    }
    return true;
}

// ---------------------------------------------------------------------------- the simulation

void TDMISPrb::SimulaVersamentoNoQta(TDateTime DataElab, TXCustomClientDataSet *dsVersamentoSim, const QString &aWHERE)
{
    if (!dsVersamentoSim)
        throw EXError(QStringLiteral("Archivio dei versamenti simulati non indicato"));
    const int decP = Formati().GetDecimali(fnPrezzoIT);
    const int decV = Formati().GetDecimali(fnValoreIT);
    const TImpostazioniPrb imp = LeggiImpostazioniPrb();

    // A memory dataset closed loses its rows' store and could not open again: emptied in place.
    if (dsVersamentoSim->Active()) {
        if (dsVersamentoSim->ChangeCount() > 0)
            dsVersamentoSim->CancelUpdates();
        dsVersamentoSim->EmptyDataSet();
    } else if (dsVersamentoSim->Provider()) {
        // With a provider the opening may bring rows along; only the structure is wanted, so they
        // are removed at once.
        dsVersamentoSim->Open();
        dsVersamentoSim->EmptyDataSet();
    } else {
        dsVersamentoSim->CreateDataSet();
    }
    for (const char *nome : {"TempoSetup", "TempoLavorazione", "IdOperatore", "ValoreRisorsa", "ValoreOperatori",
                             "CostoAggiuntivo"})
        CampoVers(dsVersamentoSim, nome); // refused before the query when the dataset lacks one

    QString idCliente = imp.IdClienteMagazzino, dsCliente;
    TXlkTable *clienti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkClienti")) : nullptr;
    bool trovato = false;
    if (clienti && !idCliente.trimmed().isEmpty()) {
        if (!clienti->Active())
            clienti->Open();
        if (clienti->Locate(QStringLiteral("IdConto"), idCliente, {})) {
            trovato = true;
            dsCliente = clienti->FieldByName(QStringLiteral("RagioneSociale"))->AsString();
        }
    }
    // A customer that is not configured, or configured but not found, replaces both the code and
    // the name, so a row never carries a code without its matching description.
    if (!trovato)
        idCliente = dsCliente = QStringLiteral("INTERNO");

    TXQuery *q = FDataSet->Query(QStringLiteral("qLeggiEventiNoQta"));
    q->Close();
    TXDatabase *db = Database();
    // The order matters: the template for the engine is set first, then the filter is put into it,
    // and only then are the parameters assigned. Without a database the form with named parameters
    // is chosen.
    q->SetXSQL(ModelloLeggiEventiNoQta(db && db->TipoDataBase() == tdbSQLServer));
    q->ImpostaSQL(aWHERE, QString());
    q->Params().ParamByName(QStringLiteral("DataElab")).SetAsDateTime(DataElab);
    q->Params().ParamByName(QStringLiteral("IdClienteMagazzino")).SetAsString(idCliente);
    q->Params().ParamByName(QStringLiteral("DsClienteMagazzino")).SetAsString(dsCliente);
    q->Open();
    TChiudiVers chiudi{q};

    // Every column of the query goes into the field of its name: the pairs are found once.
    std::vector<std::pair<TField *, TField *>> copia;
    // A query column with no field of that name in the dataset is skipped without error, so the
    // dataset may hold fewer columns than the query.
    for (TField *f : q->Fields())
        if (TField *d = dsVersamentoSim->FindField(f->FieldName()))
            copia.emplace_back(f, d);
    TField *fIdOperatore = CampoVers(dsVersamentoSim, "IdOperatore");
    TField *fTempoSetup = CampoVers(dsVersamentoSim, "TempoSetup");
    TField *fTempoLavorazione = CampoVers(dsVersamentoSim, "TempoLavorazione");
    TField *fValoreRisorsa = CampoVers(dsVersamentoSim, "ValoreRisorsa");
    TField *fValoreOperatori = CampoVers(dsVersamentoSim, "ValoreOperatori");
    TField *fCostoAggiuntivo = CampoVers(dsVersamentoSim, "CostoAggiuntivo");

    TXQuery *operatori = FDataSet->Query(QStringLiteral("qContaOperatoriNoQta"));
    operatori->InternalDataSet()->MantieniPreparazione = true;
    IServiziMagazzino &mag = Magazzino();
    // The rows come by activity: its operators are counted once for all its rows.
    int kodlLetto = 0, kodlskLetto = 0;
    // The contati flag forces a count on the first row, so the starting zeros of the two keys are
    // not mistaken for an activity already read.
    bool piuOperatori = false, contati = false;
    for (; !q->Eof(); q->Next()) {
        dsVersamentoSim->Append();
        for (const auto &[origine, destinazione] : copia) {
            // Counter and read-only columns are copied too.
            const bool solaLettura = destinazione->ReadOnly();
            destinazione->SetReadOnly(false);
            destinazione->SetValue(origine->Value());
            destinazione->SetReadOnly(solaLettura);
        }
        const int kodl = InteroVers(q, "KODL"), kodlsk = InteroVers(q, "KODLSK");
        // Counts again only when the activity changes, which works because the query is ordered by
        // these two keys. Another order would still give right answers, at the price of more
        // queries.
        if (!contati || kodl != kodlLetto || kodlsk != kodlskLetto) {
            operatori->Close();
            operatori->Params().ParamByName(QStringLiteral("KODL")).SetAsInteger(kodl);
            operatori->Params().ParamByName(QStringLiteral("KODLSK")).SetAsInteger(kodlsk);
            operatori->Params().ParamByName(QStringLiteral("DataElab")).SetAsDateTime(DataElab);
            piuOperatori = Righe(operatori) > 1;
            kodlLetto = kodl;
            kodlskLetto = kodlsk;
            contati = true;
        }
        // Must follow the copy above, which has just written the row's operator into this field.
        if (piuOperatori)
            fIdOperatore->SetAsString(QString());

        const double tempo = NumeroVers(q, "TempoRisorsa");
        const bool setup = InteroVers(q, "FlSetup") == 1;
        // A row is wholly set-up or wholly work, because the query groups by FlSetup; one of the
        // two times is therefore zero.
        const double s = setup ? tempo : 0;
        const double w = setup ? 0 : tempo;
        fTempoSetup->SetAsFloat(s);
        fTempoLavorazione->SetAsFloat(w);

        // Costs are taken as of the processing date for every row, whereas CalcolaValoriVersamento
        // uses the movement's date.
        const TCostiFase c = mag.CostiFase(TestoVers(q, "IdRisorsa"), TestoVers(q, "IdCiclo"), TestoVers(q, "IdFase"), DataElab);
        double valoreRisorsa = 0, valoreOperatori = 0, costoAggiuntivo = 0;
        if (c.FIsForfait) {
            const double C = c.FCostoForfait;
            const double previsto = NumeroVers(q, "TempoPrev");
            // These events have no quantity, so rules 0 and 3, which depend on it, leave the value
            // at 0. Rule 1 takes the row's own time: 1800 seconds of 7200 planned at a cost of 100
            // gives 25, and 9000 seconds would give 125, capped at 100. Planned time of zero also
            // gives 0.
            if (imp.FlGesCostoForf == 1 && previsto != 0)
                valoreRisorsa = Arrotonda(decP, (w + s) / previsto * C);
            else if (imp.FlGesCostoForf == 2)
                valoreRisorsa = C;
            if (imp.FlGesCostoForf != 3 && ConfrontaValori(decP, valoreRisorsa, C) > 0)
                valoreRisorsa = C;
        } else {
            // Operators are valued on the resource's time as well, and only for work; set-up rows
            // have w = 0 and can get only the additional cost below.
            valoreRisorsa = Arrotonda(decV, w * (c.FCostoRisorsa / 3600));
            valoreOperatori = Arrotonda(decV, w * (c.FCostoOperatori / 3600));
        }
        // The quantity passed is 0, since the events gave none; the production lot comes from the
        // article.
        if (s != 0 && c.FCostoSetup != 0)
            costoAggiuntivo = mag.CalcolaCostoSetup(2, c, NumeroVers(q, "LottoProduzione"), 0, s, decP);
        fValoreRisorsa->SetAsFloat(valoreRisorsa);
        fValoreOperatori->SetAsFloat(valoreOperatori);
        fCostoAggiuntivo->SetAsFloat(costoAggiuntivo);
        dsVersamentoSim->Post();
    }
}
