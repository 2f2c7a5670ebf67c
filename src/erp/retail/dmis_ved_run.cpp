// The posting run of the retail sales: the selection, the reservations, the grouping of the sales
// into journal entries, the checks and the header account of each group, its transaction, and the
// end of the run. The rows of an entry are written by the blocks of dmis_ved_righe.cpp,
// dmis_ved_iva.cpp, dmis_ved_incassi.cpp and dmis_ved_analitica.cpp.
#include "erp/retail/dmis_ved.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sved01.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "platform/programmi.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/messaggi.h"

#include <QHash>

namespace
{
// Turns unposted retail sales into journal entries, one per group, either for real or as a trial
// into a work table. ContabilizzaFatturaVenDett selects the sales, reserves them in a definitive
// run, then reads the groups into qSel and walks them. For each row, ElaboraGruppo runs its
// checks, draws a protocol number, and calls the row writers. The row under the qSel cursor is
// shared state: SqlTotali, SqlMarcatura and FirmaGruppo read the group from it, so they need qSel
// placed on that group. ListaChiavi must hold that group's sale keys first, and messages for the
// caller gather in Risultato.
constexpr const char *VedRunTabelle[] = {"TRSMovConT",   "trsMovCon",   "TRSMovIvaT", "TRSMovIva",
                                         "TRSContiSaldi", "TRSProgrIva", "TRSProgrCliFor", "TRSProtCont",
                                         "TRSProtIva",   "TRSMovComm",  "TRSMovComT", "TRSSaldiCom",
                                         "TRSScadenze",  "TRSProtPartite", "TRSProvvT", "TRSProvvR"};

// The pieces are kept apart because SqlTotali starts from VenditeDettTot and takes just the two
// causal joins. Both joins are inner, so a sale whose causal has no matching CausaliContab row
// drops out of the selection and out of the groups alike.
const QString VedRunJoin[] = {QStringLiteral("FROM VenditeDettT T"),
                              QStringLiteral("INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale )"),
                              QStringLiteral("INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont )")};

// Without a company configuration this gives false, and the group query then yields a constant 0
// for NumeroChiusura.
bool VedRunDocCommerciale() { return ConfigDitta && ConfigDitta->SVED01().FlGesDocCommerciale(); }

// The run state of the module is one: a second run started meanwhile is refused.
struct TVedRunInCorso {
    // A reference to the module's own flag, so the module must outlive the guard. The destructor
    // clears the flag on early returns and exceptions too.
    bool &Flag;
    explicit TVedRunInCorso(bool &f) : Flag(f) { Flag = true; }
    ~TVedRunInCorso() { Flag = false; }
};

// The columns that make a sale part of a group; the group row and the sale give the same text.
QString VedRunFirma(const QString &causale, TDateTime data, const QString &divisa, double cambio, int scorporo,
                    int genPartite, int tipoIncasso, const QString &cliente, int chiave)
{
    // Seventeen significant digits carry a double through text without loss, so two dates or rates
    // give the same text exactly when they are the same number. For example causal VR, day 45000,
    // EUR, rate 1, no split, no FlGenPartite, kind 5, customer C01 and key 0 give
    // VR|45000|EUR|1|0|0|5|C01|0.
    return causale + QLatin1Char('|') + QString::number(double(data), 'g', 17) + QLatin1Char('|') + divisa +
           QLatin1Char('|') + QString::number(cambio, 'g', 17) + QLatin1Char('|') + QString::number(scorporo) +
           QLatin1Char('|') + QString::number(genPartite) + QLatin1Char('|') + QString::number(tipoIncasso) +
           QLatin1Char('|') + cliente + QLatin1Char('|') + QString::number(chiave);
}
}  // namespace

// Builds the WHERE text piece by piece. Each condition ends in " AND ", five characters, which
// SqlSelezione cuts from the end; a new condition must keep that ending.
QString TDMISVed::FiltroSelezione(const TParamContabilizzaVendDett &p) const
{
    // FlContab = 0 leaves out the sales that a definitive run has marked, so they are not posted
    // twice.
    QString w = QStringLiteral(" T.FlContab = 0 AND C.IdCausaleCont <> '' AND T.FlTipoIncasso <> 6 AND ");
    const auto intero = [&w](const char *testo, int valore) {
        w += QLatin1String(testo) + QString::number(valore) + QStringLiteral(" AND ");
    };
    // An empty bound adds no condition, so that side of the range stays open.
    const auto testo = [&w](const char *t, const QString &valore) {
        if (!valore.isEmpty())
            w += QLatin1String(t) + QuotedStrN(valore) + QStringLiteral(" AND ");
    };
    if (p.AnnoDa != 0)
        intero(" T.Anno >= ", p.AnnoDa);
    if (p.AnnoA != 0)
        intero(" T.Anno <= ", p.AnnoA);
    // Zero is a usable series, so a negative value stands for "no bound" here, while year, number
    // and date use zero for that. SerieDa = 0 therefore adds T.Serie >= 0, and SerieDa = -1 adds
    // nothing.
    if (p.SerieDa >= 0)
        intero(" T.Serie >= ", p.SerieDa);
    if (p.SerieA >= 0)
        intero(" T.Serie <= ", p.SerieA);
    if (p.NumeroDa != 0)
        intero(" T.Numero >= ", p.NumeroDa);
    if (p.NumeroA != 0)
        intero(" T.Numero <= ", p.NumeroA);
    if (p.DataDa > 0)
        w += QStringLiteral(" T.DataDocumento >= ") + Database()->FormatDataSQL(p.DataDa) + QStringLiteral(" AND ");
    if (p.DataA > 0)
        w += QStringLiteral(" T.DataDocumento <= ") + Database()->FormatDataSQL(p.DataA) + QStringLiteral(" AND ");
    testo(" T.IdCausale >= ", p.IdCausaleDa);
    testo(" T.IdCausale <= ", p.IdCausaleA);
    testo(" T.IdCliente >= ", p.IdContoDa);
    testo(" T.IdCliente <= ", p.IdContoA);
    return w;
}

QStringList TDMISVed::SqlSelezione(const TParamContabilizzaVendDett &p) const
{
    const QString filtro = FiltroSelezione(p);
    // Removes the last " AND ": a filter ending in "T.Numero <= 20 AND " becomes "T.Numero <= 20".
    // The fixed conditions at the start of the filter mean there is always something left after
    // the cut.
    return {QStringLiteral("SELECT T.KVenditaDettT, T.Anno, T.Serie, T.Numero"), VedRunJoin[0], VedRunJoin[1],
            VedRunJoin[2], QStringLiteral("WHERE ") + filtro.left(filtro.size() - 5),
            QStringLiteral("ORDER BY T.Anno, T.Serie, T.Numero")};
}

// Builds a union of two or three selects, one for each way of grouping. They must give the same
// columns in the same order, so a select that does not split by customer or document fills those
// columns with typed constants. The rules on who is split by customer or by sale are repeated in
// ChiaviPerGruppo and FirmaGruppo; change the three together, or a group will not find its keys.
QStringList TDMISVed::SqlGruppi(const TParamContabilizzaVendDett &p, const QString &chiavi) const
{
    const bool commerciale = VedRunDocCommerciale();
    const QString S = QStringLiteral("SELECT C.IdCausaleCont, T.DataDocumento, T.IdDivisa, T.Cambio, C.FlScorporo, C.FlGenPartite");
    const QString P = QStringLiteral(", T.FlTipoIncasso");
    const QString G = QStringLiteral("GROUP BY C.IdCausaleCont, T.DataDocumento, T.IdDivisa, T.Cambio, C.FlScorporo, C.FlGenPartite");
    // NumeroChiusura is a real column only when commercial documents are managed; otherwise a
    // constant 0 takes its place so that the union still lines up.
    const QString D1 = commerciale ? QStringLiteral(", T.Serie, T.Numero, T.NumeroScontrino, T.NumeroChiusura, T.KVenditaDettT, T.FlTipoRegimeOSS ")
                                   : QStringLiteral(", T.Serie, T.Numero, T.NumeroScontrino, CAST( 0 AS integer ) AS NumeroChiusura, "
                                                    "T.KVenditaDettT, T.FlTipoRegimeOSS ");
    // The GROUP BY version of D1. It leaves NumeroChiusura out when that column is a constant,
    // since a constant is not something to group by.
    const QString D2 = commerciale ? D1 : QStringLiteral(", T.Serie, T.Numero, T.NumeroScontrino, T.KVenditaDettT, T.FlTipoRegimeOSS ");
    const QString in = QStringLiteral("T.KVenditaDettT IN ( ") + chiavi + QStringLiteral(" )");
    // When takings are merged, the payment kind leaves both the select list and the grouping, so
    // sales paid in different ways can share one entry.
    const bool perTipo = !p.FlRaggIncassi;
    // Kind 5 sales go to the customer's own account only when takings are kept apart and no common
    // account was given for them.
    const bool sospesiSulCliente = !p.FlRaggIncassi && p.IdContoSospesi.isEmpty();
    QStringList r;
    const auto inizio = [&] {
        r << S;
        if (perTipo)
            r << P;
    };
    const auto join = [&] { r << VedRunJoin[0] << VedRunJoin[1] << VedRunJoin[2]; };
    const auto gruppo = [&] {
        r << G;
        if (perTipo)
            r << P;
    };
    const QStringList colonneCliente = {QStringLiteral(", T.IdPagamento "), QStringLiteral(", T.IdAgente1 "),
                                        QStringLiteral(", T.IdAgente2 ")};

    // First select: sales without FlGenPartite, merged across customers. Customer, document and
    // key columns are blank or zero because one row may stand for many sales.
    inizio();
    r << QStringLiteral(", CAST( '' AS NVarchar(8) ) AS IdCliente ") << QStringLiteral(", CAST( '' AS NVarchar(3) ) AS IdPagamento ")
      << QStringLiteral(", CAST( '' AS NVarchar(3) ) AS IdAgente1 ") << QStringLiteral(", CAST( '' AS NVarchar(3) ) AS IdAgente2 ")
      << QStringLiteral(", CAST( 0 AS integer ) AS Serie, CAST( 0 AS integer ) AS Numero, CAST( 0 AS integer ) AS NumeroScontrino")
      << QStringLiteral(", CAST( 0 AS integer ) AS NumeroChiusura, CAST( 0 AS Integer ) AS KVenditaDettT")
      << QStringLiteral(", CAST( 0 AS Integer ) AS FlTipoRegimeOSS");
    join();
    r << QStringLiteral("WHERE C.FlGenPartite = 0 AND ") + in;
    // These sales come back in the second select; without this condition they would be posted in
    // both.
    if (sospesiSulCliente)
        r << QStringLiteral(" AND T.FlTipoIncasso <> 5 ");
    gruppo();

    // Second select: kind 5 sales split by customer. With FGeneraPartite on they are split down to
    // the single sale, because KVenditaDettT enters the grouping; with it off, one customer's
    // sales stay together in one row.
    if (sospesiSulCliente) {
        r << QStringLiteral("UNION ALL");
        inizio();
        r << QStringLiteral(", T.IdCliente ");
        if (FGeneraPartite)
            r << colonneCliente << D1;
        else
            r << QStringLiteral(", CAST( '' AS NVarchar(3) ) AS IdPagamento ") << QStringLiteral(", CAST( '' AS NVarchar(3) ) AS IdAgente1 ")
              << QStringLiteral(", CAST( '' AS NVarchar(3) ) AS IdAgente2 ")
              << QStringLiteral(", CAST( 0 AS integer ) AS Serie, CAST( 0 AS integer ) AS Numero")
              << QStringLiteral(", CAST( 0 AS integer ) AS NumeroScontrino, CAST( 0 AS integer ) AS NumeroChiusura")
              << QStringLiteral(", CAST( 0 AS Integer ) AS KVenditaDettT") << QStringLiteral(", CAST( 0 AS Integer ) AS FlTipoRegimeOSS");
        join();
        r << QStringLiteral("WHERE C.FlGenPartite = 0 AND FlTipoIncasso = 5 AND ") + in;
        gruppo();
        r << QStringLiteral(", T.IdCliente");
        if (FGeneraPartite)
            r << colonneCliente << D2;
    }

    // Third select: sales with FlGenPartite = 1. The sale key is part of the grouping, so each row
    // is exactly one sale, and its KVenditaDettT can be used directly by SqlTotali and
    // SqlMarcatura.
    r << QStringLiteral("UNION ALL");
    inizio();
    r << QStringLiteral(", T.IdCliente ") << colonneCliente << D1;
    join();
    r << QStringLiteral("WHERE C.FlGenPartite = 1 AND ") + in;
    gruppo();
    r << QStringLiteral(", T.IdCliente") << colonneCliente << D2;

    // The groups are handled in this order, and protocol numbers are drawn as they are handled, so
    // the date comes first to make the numbers follow the dates within a run.
    r << QStringLiteral("ORDER BY T.DataDocumento, C.IdCausaleCont, T.IdDivisa, T.Cambio, C.FlScorporo");
    if (perTipo)
        r << P;
    r << QStringLiteral(", IdCliente");
    if (FGeneraPartite)
        r << (commerciale ? QStringLiteral(", Serie, Numero, NumeroScontrino, NumeroChiusura ")
                          : QStringLiteral(", Serie, Numero, NumeroScontrino "));
    return r;
}

// Sums the stored totals of the sales in the current group by record type and code. The conditions
// on causal, date and the rest narrow the key list further. Currency and rate are not among them:
// for those the separation rests on ListaChiavi alone, so it must be filled for this group
// beforehand.
QStringList TDMISVed::SqlTotali() const
{
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    QStringList r = {QStringLiteral("SELECT TT.TipoRecord, TT.Codice,"),
                     QStringLiteral("SUM( TT.Importo1 ) AS Importo1,"),
                     QStringLiteral("SUM( TT.Importo2 ) AS Importo2,"),
                     QStringLiteral("SUM( TT.Importo3 ) AS Importo3,"),
                     QStringLiteral("SUM( TT.ControValore1 ) AS ControValore1,"),
                     QStringLiteral("SUM( TT.ControValore2 ) AS ControValore2,"),
                     QStringLiteral("SUM( TT.ControValore3 ) AS ControValore3"),
                     QStringLiteral("FROM VenditeDettTot TT"),
                     QStringLiteral("INNER JOIN VenditeDettT T ON ( T.KVenditaDettT = TT.KVenditaDettT )"),
                     VedRunJoin[1],
                     VedRunJoin[2],
                     QStringLiteral("WHERE TT.TipoRecord IN ( 'TDC', 'IVA', 'TII', 'PNC', 'SPT', 'SPI', 'SPV', 'SPE', 'TAA', 'TAR' )")};
    // A group with FlGenPartite = 1 is a single sale, so its own key is enough; other groups take
    // the list of keys set by the run loop.
    if (InteroCampo(sel, QStringLiteral("FlGenPartite")) == 1)
        r << QStringLiteral("AND TT.KVenditaDettT = ") + QString::number(InteroCampo(sel, QStringLiteral("KVenditaDettT")));
    else
        r << QStringLiteral(" AND TT.KVenditaDettT IN ( ") + ListaChiavi + QStringLiteral(" )");
    r << QStringLiteral(" AND C.IdCausaleCont = ") + QuotedStrN(TestoCampo(sel, QStringLiteral("IdCausaleCont")));
    r << QStringLiteral(" AND T.DataDocumento = ") + Database()->FormatDataSQL(DataCampo(sel, QStringLiteral("DataDocumento")));
    r << QStringLiteral(" AND C.FlScorporo = ") + QString::number(InteroCampo(sel, QStringLiteral("FlScorporo")));
    r << QStringLiteral(" AND C.FlGenPartite = ") + QString::number(InteroCampo(sel, QStringLiteral("FlGenPartite")));
    if (!FlRaggIncassi)
        r << QStringLiteral(" AND T.FlTipoIncasso = ") + QString::number(InteroCampo(sel, QStringLiteral("FlTipoIncasso")));
    const QString cliente = TestoCampo(sel, QStringLiteral("IdCliente"));
    // IdCliente is filled only by the selects that split by customer. For merged groups it is
    // blank, and a condition on it would find no totals.
    if (!cliente.isEmpty()) {
        r << QStringLiteral(" AND T.IdClienteTp = 'CL' AND T.IdCliente = ") + QuotedStrN(cliente);
        if (FGeneraPartite) {
            r << QStringLiteral(" AND T.Serie = ") + QString::number(InteroCampo(sel, QStringLiteral("Serie")));
            r << QStringLiteral(" AND T.Numero = ") + QString::number(InteroCampo(sel, QStringLiteral("Numero")));
            r << QStringLiteral(" AND T.NumeroScontrino = ") + QString::number(InteroCampo(sel, QStringLiteral("NumeroScontrino")));
            if (VedRunDocCommerciale())
                r << QStringLiteral(" AND T.NumeroChiusura = ") + QString::number(InteroCampo(sel, QStringLiteral("NumeroChiusura")));
        }
    }
    // A code whose six sums are all zero gives no row. Two sales of 100 and -100 in one group
    // cancel out, and if this happens to the TDC record, ElaboraGruppo leaves the group without an
    // entry.
    r << QStringLiteral("GROUP BY TT.TipoRecord, TT.Codice")
      << QStringLiteral("HAVING SUM( TT.Importo1 ) <> 0 OR SUM( TT.Importo2 ) <> 0 OR SUM( TT.Importo3 ) <> 0")
      << QStringLiteral(" OR SUM( TT.Controvalore1 ) <> 0 OR SUM( TT.Controvalore2 ) <> 0 OR SUM( TT.Controvalore3 ) <> 0 ")
      << QStringLiteral("ORDER BY TT.TipoRecord, TT.Codice");
    return r;
}

// Writes the entry key on the group's sales and sets FlContab, in the form with a join that SQL
// Server accepts. KMovconBase must already hold the key of the new entry.
QStringList TDMISVed::SqlMarcatura() const
{
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    QStringList r = {QStringLiteral("UPDATE T SET T.KMovconDoc = ") + QString::number(KMovconBase) + QStringLiteral(", T.FlContab = 1 "),
                     QStringLiteral("FROM VenditeDettT T "),
                     QStringLiteral("INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale ) "),
                     QStringLiteral("INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont ) "),
                     QStringLiteral("WHERE T.FlContab = 0 AND T.DataDocumento = ") +
                         Database()->FormatDataSQL(DataCampo(sel, QStringLiteral("DataDocumento"))),
                     QStringLiteral("AND C.IdCausaleCont = ") + QuotedStrN(TestoCampo(sel, QStringLiteral("IdCausaleCont")))};
    if (!FlRaggIncassi)
        r << QStringLiteral("AND T.FlTipoIncasso = ") + QString::number(InteroCampo(sel, QStringLiteral("FlTipoIncasso")));
    if (InteroCampo(sel, QStringLiteral("FlGenPartite")) == 1)
        r << QStringLiteral("AND T.KVenditaDettT = ") + QString::number(InteroCampo(sel, QStringLiteral("KVenditaDettT")));
    else
        r << QStringLiteral("AND T.KVenditaDettT IN ( ") + ListaChiavi + QStringLiteral(" ) ");
    return r;
}

void TDMISVed::MarcaVenditeGruppo()
{
    // A trial run leaves the sales unmarked, so they can still be selected for the definitive one.
    if (!FlDef)
        return;
    TXQuery *q = FDataSet->Query(QStringLiteral("qAggTesteDett"));
    q->Close();
    // SQLite has no UPDATE with a join: the group's own keys already hold its date, causal and kind.
    if (Database()->TipoDataBase() == tdbSQLServer)
        q->SetSQL(SqlMarcatura());
    else
        q->SetSQL(QStringLiteral("UPDATE VenditeDettT SET KMovconDoc = ") + QString::number(KMovconBase) +
                  QStringLiteral(", FlContab = 1 WHERE FlContab = 0 AND KVenditaDettT IN ( ") + ListaChiavi +
                  QStringLiteral(" )"));
    q->ExecSQL();
}

// Tells a row writer whether a row carries no amount and can be left out. A VAT row counts as
// empty only when all three of its amounts are zero; other rows are judged by Importo1 alone.
bool TDMISVed::SaltaRigoNullo(TDataSet *rigo, bool rigoIva) const
{
    // When the document total is itself zero, no row is left out, so a zero document still gets
    // its rows. TotDocumentoSegnato must therefore be set before the row writers run.
    if (ConfrontaValori(Formati().GetDecimali(fnValoreIT), TotDocumentoSegnato, 0) == 0)
        return false;
    const auto nullo = [&](const char *campo) {
        return ConfrontaValori(DecValore, NumeroCampo(rigo, QLatin1String(campo)), 0) == 0;
    };
    if (rigoIva)
        return nullo("Importo1") && nullo("Importo2") && nullo("Importo3");
    return nullo("Importo1");
}

// Gives up a group after work on it has begun. The message goes to Risultato, and the EAbort is
// caught by the run loop, which shows no box, closes the transaction with false and goes on to the
// next group.
void TDMISVed::InterrompiGruppo(const QString &messaggio)
{
    Risultato.append(messaggio);
    throw EAbort(messaggio);
}

// Runs the whole posting. It returns true when no message was left in Risultato, and also when
// there was nothing to post; on those early exits the number outputs keep the caller's values. One
// group failing does not stop the others, since each has its own transaction.
bool TDMISVed::ContabilizzaFatturaVenDett(const TParamContabilizzaVendDett &Parametri, TStringList &_Risultato,
                                          int &_Esercizio, int &_ProtDa, int &_ProtA, int &NumCont,
                                          QString &NumUltMovCon)
{
    // Tested before the guard is built: a refused call that owned a guard would clear the flag of
    // the run still under way.
    if (FRunInCorso) {
        _Risultato.SetText(QStringLiteral("Contabilizzazione già in corso"));
        return false;
    }
    TVedRunInCorso inCorso(FRunInCorso);

    TXDatabase *db = Database();
    IServiziContabilita *servizi = ServiziContabilita();
    if (!db || !servizi || !servizi->Cge()) {
        MostraMessaggio(QStringLiteral("Contabilità generale non disponibile: contabilizzazione impossibile"), mtWarning,
                        mbOK);
        return false;
    }
    // The choices are copied to members because SqlTotali, SqlMarcatura and MarcaVenditeGruppo
    // take no parameters and read them from there.
    FlDef = Parametri.FlDefinitiva;
    FlRaggIncassi = Parametri.FlRaggIncassi;
    IdContoSospesi = Parametri.IdContoSospesi;
    GesDateComp = Parametri.GesDateComp;
    Risultato.clear();
    ListaConti.clear();

    TXQuery *qSel = FDataSet->Query(QStringLiteral("qSel"));
    qSel->Close();
    qSel->SetSQL(SqlSelezione(Parametri));
    qSel->Open();
    if (qSel->IsEmpty()) {
        qSel->Close();
        _Risultato.SetText(QStringLiteral("Nessun documento trovato"));
        return true;
    }

    // What an earlier run of the program left reserved (a refused run keeps its reservations) is
    // given back sale by sale: the connection releases one key or all of the session's.
    QStringList chiavi;
    // The keys are fixed here, and later queries use this list instead of the filter, so a sale
    // entered while the run is going on does not slip into a group without being reserved.
    for (qSel->First(); !qSel->Eof(); qSel->Next())
        chiavi << QString::number(InteroCampo(qSel, QStringLiteral("KVenditaDettT")));
    const auto rilascia = [&] {
        for (const QString &k : std::as_const(chiavi))
            db->Rilascia(QStringLiteral("VenditeDettT"), Parametri.Programma, k);
    };
    rilascia();
    for (qSel->First(); !qSel->Eof(); qSel->Next()) {
        const QString chiave = QString::number(InteroCampo(qSel, QStringLiteral("KVenditaDettT")));
        // A trial run skips the reservation, as FlDef is tested first. In a definitive run a
        // single sale in use elsewhere stops everything, before any group has been written.
        if (FlDef && !db->Prenota(QStringLiteral("VenditeDettT"), Parametri.Programma, chiave)) {
            const QString testo = QStringLiteral("Attenzione, il documento <") +
                                  QString::number(InteroCampo(qSel, QStringLiteral("Anno"))) + QLatin1Char('/') +
                                  QString::number(InteroCampo(qSel, QStringLiteral("Serie"))) + QLatin1Char('/') +
                                  QString::number(InteroCampo(qSel, QStringLiteral("Numero"))) +
                                  QStringLiteral("> è attualmete in uso da un altro utente.\n"
                                                 "La contabilizzazione al momento non può essere effettuata.");
            MostraMessaggio(testo, mtInformation, mbOK);
            qSel->Close();
            _Risultato.SetText(testo);
            return false;
        }
    }
    const QString tutte = chiavi.join(QStringLiteral(", "));
    // Worked out from the same key list that goes into SqlGruppi, so both views cover the same
    // sales.
    const QHash<QString, QStringList> perGruppo = ChiaviPerGruppo(Parametri, tutte);

    qSel->Close();
    qSel->SetSQL(SqlGruppi(Parametri, tutte));
    qSel->Open();
    if (qSel->IsEmpty()) {
        MostraMessaggio(QStringLiteral("Nessun documento valido per la contabilizzazione"), mtWarning, mbOK);
        rilascia();
        return true;
    }
    // Read through at once: a statement left half-read would hold the company's read snapshot while
    // the groups write.
    qSel->Last();
    const int gruppi = qSel->RecordCount();
    TDataSet *tmp = FDataSet->DataSet(QStringLiteral("tmpMovCon"));
    // A trial run starts from an empty work table. tmpMovCon is closed while the table is cleared
    // and opened again after it.
    if (!FlDef) {
        tmp->Close();
        TXTable lavoro;
        lavoro.SetDatabase(FDataSet->Connessione(QStringLiteral("LocalDatabase")));
        lavoro.SetTableName(QStringLiteral("t_FattureMovCont"));
        if (!lavoro.Database() || !SvuotaTabella(lavoro, false, false))
            return true;
        tmp->Open();
    }

    // A trial run counts its protocols up from this zero, and ProtDa = 0 also means that no group
    // has drawn a number yet.
    ProtCont = ProtDa = ProtA = 0;
    Contatore = 0;
    if (ProcCursoreAttesa)
        ProcCursoreAttesa(true);
    Risultato.clear();
    IFinestraPrincipale *finestra = FinestraPrincipale();
    if (finestra)
        finestra->InizializzaProgressBar(gruppi, QStringLiteral("Elaborazione in corso. Attendere..."));

    int scritti = 0;
    int fatti = 0;
    // Shared ending for a normal finish and for an exception that leaves the loop. It recomputes
    // balances after the groups' transactions are closed; a failure there adds a message, which
    // makes the run return false, but does not undo the entries.
    const auto fine = [&] {
        if (finestra)
            finestra->ChiudiProgressBar();
        NumCont = scritti;
        if (FlDef)
            for (const QString &conto : std::as_const(ListaConti)) {
                // Undoes the joining done at the end of ElaboraGruppo: CL00012 splits into CL and
                // 00012. This relies on account types being two characters long.
                const QString tipo = conto.left(2), codice = conto.mid(2);
                bool riuscito = false;
                try {
                    // Without the registries module no balance is kept apart from the rows.
                    IServiziRegistri *registri = ServiziRegistri();
                    riuscito = !registri || registri->AggiornaSaldiCF(tipo, codice, 1001);
                } catch (const std::exception &) {
                    riuscito = false;
                }
                if (!riuscito)
                    Risultato.append(QStringLiteral("Conto: ") + tipo + QLatin1Char('-') + codice +
                                     QStringLiteral(" : Errore in calcolo saldi progressivi"));
            }
        if (ProcCursoreAttesa)
            ProcCursoreAttesa(false);
        UscitaOK = true;
        tmp->Close();
        return Risultato.isEmpty();
    };
    try {
        for (qSel->First(); !qSel->Eof(); qSel->Next()) {
            // Must come before ElaboraGruppo, whose SQL takes the keys from ListaChiavi. A
            // signature that matched nothing would leave the list empty and the IN clause with no
            // keys.
            ListaChiavi = perGruppo.value(FirmaGruppo(Parametri)).join(QStringLiteral(", "));
            bool scritto = false;
            try {
                scritto = ElaboraGruppo(Parametri, NumUltMovCon);
                // The transaction is closed for skipped groups as well, since ElaboraGruppo opens
                // it before its checks. The count goes up only after a successful close, so
                // NumCont does not include a group whose close failed.
                if (FlDef && !ChiudiTransazione(true))
                    throw EXError(QStringLiteral("Errore in chiusura transazione"));
                if (scritto)
                    ++scritti;
            } catch (const EAbort &) {
                // The reason is already in Risultato, put there by InterrompiGruppo, so no message
                // box is needed here.
                TuttoOK = false;
            } catch (const std::exception &e) {
                TuttoOK = false;
                MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
            }
            if (!TuttoOK && FlDef)
                ChiudiTransazione(false);
            if (finestra)
                finestra->PosizioneProgressBar(++fatti);
        }
    } catch (...) {
        if (FlDef)
            ChiudiTransazione(false);
        fine();
        throw;
    }
    // Has to run before Risultato is copied, because it can still add balance errors, and before
    // the lists are cleared, because it reads both.
    const bool esito = fine();
    _Risultato.SetText(Risultato.join(QLatin1Char('\n')));
    _Esercizio = Esercizio;
    _ProtDa = ProtDa;
    _ProtA = ProtA;
    Risultato.clear();
    ListaConti.clear();
    rilascia();
    return esito;
}

// Maps each group signature to the keys of its sales, in document order. The run loop looks the
// signature up again through FirmaGruppo.
QHash<QString, QStringList> TDMISVed::ChiaviPerGruppo(const TParamContabilizzaVendDett &p, const QString &chiavi)
{
    // Each group posts and marks only its own sales: groups that differ in currency or rate alone
    // would otherwise sum and mark each other's.
    TXQuery q;
    q.SetDatabase(Database());
    q.SetSQL(QStringList{QStringLiteral("SELECT T.KVenditaDettT, C.IdCausaleCont, T.DataDocumento, T.IdDivisa, T.Cambio, "
                                        "C.FlScorporo, C.FlGenPartite, T.FlTipoIncasso, T.IdCliente"),
                         VedRunJoin[0], VedRunJoin[1], VedRunJoin[2],
                         QStringLiteral("WHERE T.KVenditaDettT IN ( ") + chiavi + QStringLiteral(" )"),
                         QStringLiteral("ORDER BY T.Anno, T.Serie, T.Numero")});
    q.Open();
    const bool sospesiSulCliente = !p.FlRaggIncassi && p.IdContoSospesi.isEmpty();
    QHash<QString, QStringList> r;
    for (q.First(); !q.Eof(); q.Next()) {
        const int chiave = InteroCampo(&q, QStringLiteral("KVenditaDettT"));
        const int genPartite = InteroCampo(&q, QStringLiteral("FlGenPartite"));
        const int tipo = InteroCampo(&q, QStringLiteral("FlTipoIncasso"));
        // Customer and key enter the signature just where SqlGruppi splits by them. With no common
        // account, sales 15 and 16 of kind 5 for one customer share a signature when
        // FGeneraPartite is off; when it is on, keys 15 and 16 set them apart.
        const bool perCliente = genPartite == 1 || (sospesiSulCliente && tipo == 5);
        const bool perVendita = genPartite == 1 || (sospesiSulCliente && tipo == 5 && FGeneraPartite);
        // Merged takings put 0 in place of the payment kind, as FirmaGruppo does; the real kind
        // would split sales that share one group row.
        r[VedRunFirma(TestoCampo(&q, QStringLiteral("IdCausaleCont")), DataCampo(&q, QStringLiteral("DataDocumento")),
                      TestoCampo(&q, QStringLiteral("IdDivisa")), NumeroCampo(&q, QStringLiteral("Cambio")),
                      InteroCampo(&q, QStringLiteral("FlScorporo")), genPartite, p.FlRaggIncassi ? 0 : tipo,
                      perCliente ? TestoCampo(&q, QStringLiteral("IdCliente")) : QString(), perVendita ? chiave : 0)]
            << QString::number(chiave);
    }
    q.Close();
    return r;
}

// Signature of the group under the qSel cursor. It must give the same text as ChiaviPerGruppo for
// each sale of the group, so the conditions here mirror the ones there.
QString TDMISVed::FirmaGruppo(const TParamContabilizzaVendDett &p) const
{
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    const int genPartite = InteroCampo(sel, QStringLiteral("FlGenPartite"));
    const int tipo = p.FlRaggIncassi ? 0 : InteroCampo(sel, QStringLiteral("FlTipoIncasso"));
    const bool sospesiSulCliente = !p.FlRaggIncassi && p.IdContoSospesi.isEmpty();
    const bool perCliente = genPartite == 1 || (sospesiSulCliente && tipo == 5);
    const bool perVendita = genPartite == 1 || (sospesiSulCliente && tipo == 5 && FGeneraPartite);
    return VedRunFirma(TestoCampo(sel, QStringLiteral("IdCausaleCont")), DataCampo(sel, QStringLiteral("DataDocumento")),
                       TestoCampo(sel, QStringLiteral("IdDivisa")), NumeroCampo(sel, QStringLiteral("Cambio")),
                       InteroCampo(sel, QStringLiteral("FlScorporo")), genPartite, tipo,
                       perCliente ? TestoCampo(sel, QStringLiteral("IdCliente")) : QString(),
                       perVendita ? InteroCampo(sel, QStringLiteral("KVenditaDettT")) : 0);
}

// Posts the group under the qSel cursor and returns true when an entry was written. The checks
// come before the protocol number is drawn, so a group they turn down uses up no number.
bool TDMISVed::ElaboraGruppo(const TParamContabilizzaVendDett &p, QString &NumUltMovCon)
{
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    IDMIBCge *cge = ServiziContabilita()->Cge();
    TXDatabase *db = Database();

    // a.
    UscitaOK = false;
    // Clears what the previous group left in the members. KMovconBase goes back to 0 and must
    // receive the new key before MarcaVenditeGruppo writes it on the sales.
    PrimoRecord = true;
    TuttoOK = true;
    ScritturaTesta = true;
    KMovconBase = 0;
    FlPartiteGruppo = false;
    EsercizioPartita = ProtocolloPartita = 0;
    DiffIvaControValore = 0;
    // b.
    if (FlDef) {
        // The datasets are brought up to date before each group's transaction starts, so the
        // values read from them, such as the last protocol, are not those loaded for an earlier
        // group.
        for (const char *nome : VedRunTabelle)
            ApriAggiornaDataSet(*FDataSet->DataSet(QLatin1String(nome)));
        db->StartTransaction();
    }
    // c.
    tRigheCont = FDataSet->DataSet(FlDef ? QStringLiteral("trsMovCon") : QStringLiteral("tmpMovCon"));
    // Skips a group that fails a check: the message is kept and false is returned, with no
    // exception. TuttoOK stays true, so the loop closes the transaction normally; this is right
    // only while nothing has been written, hence its use up to the step on currency.
    const auto salta = [this](const QString &messaggio) {
        Risultato.append(messaggio);
        return false;
    };

    // d.
    const TDateTime data = DataCampo(sel, QStringLiteral("DataDocumento"));
    QString msg;
    Esercizio = cge->ControlloDataMC(data, msg, false);
    if (Esercizio < 0)
        return salta(QStringLiteral("Esercizio non trovato"));
    TDatiProtCont datiEsercizio;
    cge->LeggiDatiEsercizio(data, datiEsercizio, true);

    // e.
    TDataSet *causale = FDataSet->DataSet(QStringLiteral("lkCausaliContab"));
    ApriAggiornaDataSet(*causale);
    if (!causale->Active())
        causale->Open();
    const QString idCausaleCont = TestoCampo(sel, QStringLiteral("IdCausaleCont"));
    if (!causale->Locate(QStringLiteral("IdCausale"), idCausaleCont, {}))
        return salta(QStringLiteral("Causale contabile non esistente"));
    TipoRegistro = InteroCampo(causale, QStringLiteral("FlTipoRegistro"));
    NumRegistro = InteroCampo(causale, QStringLiteral("NumRegistro"));
    TipoDocumento = InteroCampo(causale, QStringLiteral("FlTipoDocumento"));
    IdCausale = idCausaleCont;
    // Both flags of the causal are needed; either one alone leaves FlPartite off.
    FlPartite = InteroCampo(causale, QStringLiteral("FlPartite")) == 1 &&
                InteroCampo(causale, QStringLiteral("FlMovPartite")) == 1;
    FlDare = TestoCampo(causale, QStringLiteral("Segno")) == QLatin1String("D");
    FlAvere = !FlDare;
    FlCommesse = InteroCampo(causale, QStringLiteral("FlContCosto")) == 1;
    FlCompetenza = InteroCampo(causale, QStringLiteral("FlEsercizioPrec")) == 1;

    // f.
    const int tipoIncasso = InteroCampo(sel, QStringLiteral("FlTipoIncasso"));
    const QString cliente = TestoCampo(sel, QStringLiteral("IdCliente"));
    const QString contropartita = TestoCampo(causale, QStringLiteral("IdContropartita"));
    // A counterpart account on the causal takes precedence over the account chosen by payment
    // kind, though step g can still replace it with the customer.
    if (!contropartita.isEmpty()) {
        IdClienteTp = TestoCampo(causale, QStringLiteral("IdContropartitaTp"));
        IdCliente = contropartita;
    } else {
        IdClienteTp = QStringLiteral("SC");
        IdCliente.clear();
        if (p.FlRaggIncassi) {
            IdCliente = p.IdContoCorrispettivi;
        } else {
            // A kind not listed, such as 2, leaves the code blank with type SC, and the search in
            // the chart of accounts at step i then decides whether the group can go on.
            switch (tipoIncasso) {
            case 0: IdCliente = LeggiContoFisso(QStringLiteral("IdCassa"), IdCausale); break;
            case 1: IdCliente = LeggiContoFisso(QStringLiteral("IdCassaAssegni"), IdCausale); break;
            case 3: IdCliente = LeggiContoFisso(QStringLiteral("IdContoBancomat"), IdCausale); break;
            case 4: IdCliente = LeggiContoFisso(QStringLiteral("IdContoCartaCredito"), IdCausale); break;
            case 7: IdCliente = LeggiContoFisso(QStringLiteral("IdContoTicket"), IdCausale); break;
            case 5:
                if (!p.IdContoSospesi.isEmpty()) {
                    IdCliente = p.IdContoSospesi;
                } else {
                    IdClienteTp = QStringLiteral("CL");
                    // The group row carries a customer here because SqlGruppi splits kind 5 by
                    // customer under this same condition.
                    IdCliente = cliente;
                }
                break;
            case 99: IdCliente = p.IdContoCorrispettivi; break;
            default: break;
            }
        }
    }
    // g.
    FlPartiteGruppo =
        FlPartite && ((!p.FlRaggIncassi && p.IdContoSospesi.isEmpty() && tipoIncasso == 5) ||
                      (FGeneraProvvigioni && InteroCampo(sel, QStringLiteral("FlGenPartite")) == 1 &&
                       TestProvvigioni(InteroCampo(sel, QStringLiteral("KVenditaDettT")))));
    if (FlPartiteGruppo) {
        IdClienteTp = QStringLiteral("CL");
        IdCliente = cliente;
    }
    // h.
    if (TipoRegistro != 0 && DMIBase &&
        !cge->ControlloDataIva(DMIBase->Lookup(QStringLiteral("lkProtIVABase")), DMIBase->DataSet(QStringLiteral("lkProtIva")),
                               data, TipoRegistro, NumRegistro, msg, true))
        return salta(msg);
    // i.
    TXlkTable *conti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkPianoConti")) : nullptr;
    // With no chart of accounts no group can be checked, so this throws instead of skipping, and
    // the loop shows the error and closes the transaction with false.
    if (!conti)
        throw EXError(QStringLiteral("Piano dei conti non disponibile"));
    if (!conti->Active())
        conti->Open();
    if (!conti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdClienteTp, IdCliente}, {}))
        return salta(QStringLiteral("Cliente <") + IdCliente + QStringLiteral("> non esistente"));
    if (InteroCampo(conti, QStringLiteral("IdStato")) == 9)
        return salta(QStringLiteral("Cliente bloccato"));
    // j.
    const QString divisa = TestoCampo(sel, QStringLiteral("IdDivisa"));
    // A currency other than the money of account needs a rate; a rate of zero turns the group
    // down.
    if (!IsMonetaConto(divisa, 0) && NumeroCampo(sel, QStringLiteral("Cambio")) == 0)
        return salta(QStringLiteral("Cambio assente"));
    // DMIBase needs no test here: had it been null, the missing chart of accounts would have
    // thrown above.
    TDataSet *divise = DMIBase->DataSet(QStringLiteral("lkDivise"));
    if (!divise->Active())
        divise->Open();
    if (!divise->Locate(QStringLiteral("IdDivisa"), divisa, {}))
        return salta(QStringLiteral("Divisa errata"));
    // Two precisions are kept: the currency's own decimals for amounts in that currency, which
    // SaltaRigoNullo also uses, and the home decimals for the converted values.
    DecValore = InteroCampo(divise, QStringLiteral("DecValore"));
    DecControValore = Formati().GetDecimali(fnValoreIT);
    // k.
    TXQuery *totali = FDataSet->Query(QStringLiteral("qTotali"));
    totali->Close();
    // The filter of the previous group is switched off before the new SQL is set, then the query
    // is narrowed to the document total.
    totali->SetFiltered(false);
    totali->SetSQL(SqlTotali());
    totali->Open();
    totali->SetFilter(QStringLiteral("TipoRecord = 'TDC'"));
    totali->SetFiltered(true);
    // No document total means no entry. This is a silent skip: no message is left, no number is
    // drawn and the sales stay unmarked, so a later run selects them again.
    if (totali->IsEmpty())
        return false;
    // l.
    if (FlDef) {
        TDataSet *prot = FDataSet->DataSet(QStringLiteral("TRSProtCont"));
        if (!prot->Locate(QStringLiteral("Esercizio"), Esercizio, {}))
            InterrompiGruppo(QStringLiteral("Protocolli contabili non trovati"));
        // The counter holds the last number used: 41 gives protocol 42, and 42 is stored back.
        // This happens inside the group's transaction, so undoing the group also gives the number
        // back.
        ProtCont = InteroCampo(prot, QStringLiteral("Progressivo")) + 1;
        prot->Edit();
        prot->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(ProtCont);
        prot->Post();
        EsercizioPrec = InteroCampo(prot, QStringLiteral("EsercizioPrec"));
    } else {
        // A trial run never touches the stored counter; it numbers its entries 1, 2, 3 in memory
        // and reads only the previous year from tmpProtCont, with 0 when the year has no row.
        ++ProtCont;
        TDataSet *prot = FDataSet->DataSet(QStringLiteral("tmpProtCont"));
        prot->Close();
        prot->Open();
        EsercizioPrec = prot->Locate(QStringLiteral("Esercizio"), Esercizio, {})
                            ? InteroCampo(prot, QStringLiteral("EsercizioPrec"))
                            : 0;
    }
    // The first number drawn stays as the start of the range, while ProtA follows the latest one.
    if (ProtDa == 0)
        ProtDa = ProtCont;
    ProtA = ProtCont;
    ProtIva = 0;
    // m.
    ProtocolloIvaGruppo();
    // n.
    DsRigo = cge->FormattaDsRigoCont(TipoRegistro, NumRegistro, ProtIva, QString(), data, QString(), QString(),
                                     QString(), QString());
    SezioneCont = SezioneIVA = SezioneComm = 1;
    // o.
    totali->SetFilter(QStringLiteral("TipoRecord = 'TDC'"));
    totali->SetFiltered(true);
    if (totali->IsEmpty())
        return false;
    // The sign stays 1 when the list of document types is not available. With FlSegno = -1 a
    // converted total of 120.50 becomes -120.50.
    int segno = 1;
    if (DMIBase && DMIBase->XElencoTipiDocContab)
        segno = DMIBase->XElencoTipiDocContab->GetTipoDocumento(TipoDocumento).FlSegno;
    TotDocumentoSegnato = Arrotonda(DecControValore, NumeroCampo(totali, QStringLiteral("ControValore1")) * segno);
    // The head row comes first, then the marking, which stores the entry key on the sales. Both
    // belong to the group's transaction, so in a definitive run the sales are marked only if the
    // entry stands.
    ScriviRigoTesta();
    MarcaVenditeGruppo();
    if (FlDef)
        ScriviRegistroIva();
    // Without VAT totals the entry stops at its head row; that row stays with the marked sales, so
    // its account still has its balances recomputed.
    if (ScriviRigoIva()) {
        ScriviRigheRicavi();
        ScriviRigheSpese();
        ScriviRigheAggiustamento();
        ScriviRigheIncassi();
    }
    // p.
    if (FlDef) {
        const QString conto = IdClienteTp + IdCliente;
        // Several groups can share one account, and its balances need recomputing once per run, so
        // it is listed a single time.
        if (!ListaConti.contains(conto))
            ListaConti.append(conto);
        TDataSet *testa = FDataSet->DataSet(QStringLiteral("TRSMovConT"));
        // Uses the protocol on the head row when that dataset is open and has a row, and otherwise
        // the number drawn in step l.
        const int protocollo =
            testa->Active() && !testa->IsEmpty() ? InteroCampo(testa, QStringLiteral("Protocollo")) : ProtCont;
        NumUltMovCon = QStringLiteral("Registrazione: ") + QString::number(Esercizio) + QLatin1Char('/') +
                       QString::number(protocollo) +
                       QStringLiteral(" - Protocollo Iva: ") + FormatFloat(QStringLiteral("0"), ProtIva);
    }
    return true;
}
