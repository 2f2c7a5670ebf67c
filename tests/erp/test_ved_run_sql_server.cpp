// The retail posting run's group query and marking as SQL Server receives them, through the tests'
// TDS stand-in.
#include "erp/retail/dmis_ved.h"

#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColTVedRunSql(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIVedRunSql(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColOVedRunSql(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

// Answers are scripted on the server by a fragment of the SQL they belong to; a test then drives
// the module and compares the statements the server received. No table stands behind them, so it
// is the text that is tested, not its effect on rows.
struct VedRunSqlServer : ::testing::Test {
    UiScriptata Ui;
    // Declared before Db, and so destroyed after it: the server outlives the connection that talks
    // to it.
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISVed> Modulo;
    std::unique_ptr<TXKP7Config> Config;

    VedRunSqlServer()
    {
        // Comes first because the module and the configuration below both work on this Db.
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        // The configuration query gets its columns but no rows; the answer is in place before the
        // configuration object is built.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColTVedRunSql("Modulo"), ColTVedRunSql("NumConfig"), ColTVedRunSql("Opzioni")}, {}});
        // One group row: causal C'O, 14 March 2025, collection type 3, the other flags 0. The
        // quote in the causal is there to show up doubled in the statements built from it.
        Server.Risultato(QStringLiteral("FROM VedGruppoRun"),
                         {{ColTVedRunSql("IdCausaleCont"), ColOVedRunSql("DataDocumento"), ColIVedRunSql("FlGenPartite"),
                           ColIVedRunSql("FlTipoIncasso"), ColTVedRunSql("IdCliente"), ColIVedRunSql("KVenditaDettT"),
                           ColIVedRunSql("FlScorporo")},
                          {{QStringLiteral("C'O"), QDateTime(QDate(2025, 3, 14), QTime(0, 0)), 0, 3, QString(), 0, 0}}});
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
        Config = std::make_unique<TXKP7Config>(&Db);
        // The global only borrows the pointer; Config keeps ownership, and the destructor has to
        // undo this.
        ConfigDitta = Config.get();
    }
    // The global is cleared before the object goes, and only if it still points to this one, so it
    // is never left dangling. Configuration and module are released here while Db, a member, is
    // still alive.
    ~VedRunSqlServer() override
    {
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Gives the text of the requests containing the fragment, in the order the server lists them.
    // Transaction requests are left out so that the comparison sees statements only.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento))
            if (q.Tipo != TServerTDSFinto::trTransazione)
                r << q.Testo;
        return r;
    }
};
}  // namespace

// The same group is marked twice, first with collection types kept apart and then with them
// merged, to compare the two conditions.
TEST_F(VedRunSqlServer, MarcaturaConLeVenditeDelGruppo)
{
    TXQuery *sel = Modulo->Datasets().Query(QStringLiteral("qSel"));
    sel->SetSQL(QStringLiteral("SELECT * FROM VedGruppoRun"));
    // MarcaVenditeGruppo takes no arguments: it reads causal, date and collection type from the
    // current row of qSel, so this query must be open on the group first.
    sel->Open();
    Modulo->FlDef = true;
    // Stands for the head row of an entry already written; this key must come out in KMovconDoc of
    // each marked sale. The list below limits the marking to the chosen sales.
    Modulo->KMovconBase = 41007;
    Modulo->ListaChiavi = QStringLiteral("980901, 980903");
    Modulo->MarcaVenditeGruppo();
    // With collections merged, one entry covers several collection types, so a condition on type 3
    // would leave the other sales of the group unmarked.
    Modulo->FlRaggIncassi = true;
    Modulo->MarcaVenditeGruppo();
    // The part common to both statements. The causal C'O becomes N'C''O' and the date is written
    // month first. The condition FlContab = 0 keeps a sale already posted from being tied to
    // another entry.
    const QString inizio = QStringLiteral(
        "UPDATE T SET T.KMovconDoc = 41007, T.FlContab = 1 FROM VenditeDettT T INNER JOIN CausaliVendita C ON ( "
        "C.IdCausale = T.IdCausale ) INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont ) WHERE "
        "T.FlContab = 0 AND T.DataDocumento = '03/14/2025' AND C.IdCausaleCont = N'C''O' ");
    EXPECT_EQ(Istruzioni(QStringLiteral("UPDATE T SET")),
              (QStringList{inizio + QStringLiteral("AND T.FlTipoIncasso = 3 AND T.KVenditaDettT IN ( 980901, 980903 )"),
                           inizio + QStringLiteral("AND T.KVenditaDettT IN ( 980901, 980903 )")}));
}

// Sales whose causal does not open items are grouped together, while those that open them are
// taken one by one; the two halves are joined by UNION ALL.
TEST_F(VedRunSqlServer, QueryDeiGruppi)
{
    // Columns without rows are enough for the query to open, since only its text matters here.
    Server.Risultato(QStringLiteral("UNION ALL"),
                     {{ColTVedRunSql("IdCausaleCont"), ColOVedRunSql("DataDocumento"), ColIVedRunSql("FlGenPartite")}, {}});
    TParamContabilizzaVendDett p;
    // With collections merged, FlTipoIncasso must appear in neither the columns nor the grouping
    // of either half.
    p.FlRaggIncassi = true;
    TXQuery *sel = Modulo->Datasets().Query(QStringLiteral("qSel"));
    // The text is sent through the module's own query, so the comparison is on what reaches the
    // server.
    sel->SetSQL(Modulo->SqlGruppi(p, QStringLiteral("980901, 980902")));
    sel->Open();
    const QString join = QStringLiteral("FROM VenditeDettT T INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale ) "
                                        "INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont ) ");
    // Both halves group by these six columns. Sales 980901 and 980902, if equal in all six, make
    // one row in the first half; the second also groups by KVenditaDettT and so keeps two.
    const QString gruppo = QStringLiteral("GROUP BY C.IdCausaleCont, T.DataDocumento, T.IdDivisa, T.Cambio, C.FlScorporo, "
                                          "C.FlGenPartite ");
    // A UNION needs the same number of columns in the same places, so the first half fills the ten
    // sale columns with empty texts and zeros to match the second, sixteen in each. A zero
    // KVenditaDettT thus marks a row that stands for no single sale. NumeroChiusura is a constant
    // in the second half too, and so is not in its GROUP BY.
    EXPECT_EQ(Istruzioni(QStringLiteral("UNION ALL")),
              QStringList{
                  QStringLiteral("SELECT C.IdCausaleCont, T.DataDocumento, T.IdDivisa, T.Cambio, C.FlScorporo, C.FlGenPartite "
                                 ", CAST( '' AS NVarchar(8) ) AS IdCliente , CAST( '' AS NVarchar(3) ) AS IdPagamento , "
                                 "CAST( '' AS NVarchar(3) ) AS IdAgente1 , CAST( '' AS NVarchar(3) ) AS IdAgente2 , CAST( 0 "
                                 "AS integer ) AS Serie, CAST( 0 AS integer ) AS Numero, CAST( 0 AS integer ) AS "
                                 "NumeroScontrino , CAST( 0 AS integer ) AS NumeroChiusura, CAST( 0 AS Integer ) AS "
                                 "KVenditaDettT , CAST( 0 AS Integer ) AS FlTipoRegimeOSS ") +
                  join + QStringLiteral("WHERE C.FlGenPartite = 0 AND T.KVenditaDettT IN ( 980901, 980902 ) ") + gruppo +
                  QStringLiteral("UNION ALL SELECT C.IdCausaleCont, T.DataDocumento, T.IdDivisa, T.Cambio, C.FlScorporo, "
                                 "C.FlGenPartite , T.IdCliente , T.IdPagamento , T.IdAgente1 , T.IdAgente2 , T.Serie, "
                                 "T.Numero, T.NumeroScontrino, CAST( 0 AS integer ) AS NumeroChiusura, T.KVenditaDettT, "
                                 "T.FlTipoRegimeOSS ") +
                  join + QStringLiteral("WHERE C.FlGenPartite = 1 AND T.KVenditaDettT IN ( 980901, 980902 ) ") + gruppo +
                  QStringLiteral(", T.IdCliente , T.IdPagamento , T.IdAgente1 , T.IdAgente2 , T.Serie, T.Numero, "
                                 "T.NumeroScontrino, T.KVenditaDettT, T.FlTipoRegimeOSS ORDER BY T.DataDocumento, "
                                 "C.IdCausaleCont, T.IdDivisa, T.Cambio, C.FlScorporo , IdCliente")});
}

TEST_F(VedRunSqlServer, TotaliDelGruppo)
{
    Server.Risultato(QStringLiteral("FROM VenditeDettTot TT"), {{ColTVedRunSql("TipoRecord"), ColTVedRunSql("Codice")}, {}});
    // SqlTotali also draws its conditions from the open group row, so qSel is opened before the
    // text is built.
    TXQuery *sel = Modulo->Datasets().Query(QStringLiteral("qSel"));
    sel->SetSQL(QStringLiteral("SELECT * FROM VedGruppoRun"));
    sel->Open();
    // The keys narrow the totals further: a sale of the same group that was not chosen must not
    // enter the sums.
    Modulo->ListaChiavi = QStringLiteral("980901, 980903");
    TXQuery *totali = Modulo->Datasets().Query(QStringLiteral("qTotali"));
    totali->SetSQL(Modulo->SqlTotali());
    totali->Open();
    // Sums are made by record type and code over the group's sales. HAVING drops a line only when
    // all six sums are zero: amounts of 122 and -122 cancel out, yet the line stays if another
    // column does not. Here FlRaggIncassi is not set, so the condition on collection type 3 is
    // present.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VenditeDettTot TT")),
              QStringList{QStringLiteral(
                  "SELECT TT.TipoRecord, TT.Codice, SUM( TT.Importo1 ) AS Importo1, SUM( TT.Importo2 ) AS Importo2, "
                  "SUM( TT.Importo3 ) AS Importo3, SUM( TT.ControValore1 ) AS ControValore1, SUM( TT.ControValore2 ) AS "
                  "ControValore2, SUM( TT.ControValore3 ) AS ControValore3 FROM VenditeDettTot TT INNER JOIN VenditeDettT "
                  "T ON ( T.KVenditaDettT = TT.KVenditaDettT ) INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale "
                  ") INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont ) WHERE TT.TipoRecord IN ( 'TDC', "
                  "'IVA', 'TII', 'PNC', 'SPT', 'SPI', 'SPV', 'SPE', 'TAA', 'TAR' ) AND TT.KVenditaDettT IN ( 980901, "
                  "980903 ) AND C.IdCausaleCont = N'C''O' AND T.DataDocumento = '03/14/2025' AND C.FlScorporo = 0 AND "
                  "C.FlGenPartite = 0 AND T.FlTipoIncasso = 3 GROUP BY TT.TipoRecord, TT.Codice HAVING SUM( TT.Importo1 "
                  ") <> 0 OR SUM( TT.Importo2 ) <> 0 OR SUM( TT.Importo3 ) <> 0 OR SUM( TT.Controvalore1 ) <> 0 OR SUM( "
                  "TT.Controvalore2 ) <> 0 OR SUM( TT.Controvalore3 ) <> 0 ORDER BY TT.TipoRecord, TT.Codice")});
}
