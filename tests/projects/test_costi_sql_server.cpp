// The costing statements as SQL Server receives them, through the tests' TDS stand-in: the three
// product lists, the production cost voices with their WHERE written for the product, and the
// update of the forecast rows with and without a variant.
#include "projects/costi/dmis_dba.h"
#include "projects/distinta/espandi_distinta.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/tdatetime.h"
#include "context/moduli.h"
#include "data/connection.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "ditta_sql_server_finta.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// These three helpers build the column descriptions for the canned results. The text and integer
// ones give just a name and a kind, so the remaining members keep their defaults, while the
// decimal one must also fill in its numeric members.
TServerTDSFinto::TColonna ColT(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColI(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColD(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 4}; }

// Member order matters because destruction runs backwards: Db goes before the Server it talks to,
// and Locale goes before Dir, whose folder holds its file.
struct CostiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    QTemporaryDir Dir;
    TXDatabase Db;
    TXDatabase Locale;
    QObject Proprietario;
    TDMIBMag *Magazzino = nullptr;
    std::unique_ptr<TDMISDba> Modulo;
    TTestModuloProduzione Precedente;
    bool Produzione = false;

    CostiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        // The script creates no table, so the local database starts empty. The test that needs a
        // work table creates it there itself.
        CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")), QStringLiteral("PRAGMA user_version = 0;"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISDba>(nullptr));
        Modulo->SetDatabase(&Db);
        Modulo->SetDatabaseLocale(&Locale);
        // The hook reads Produzione whenever it is called, so a test can switch production on
        // halfway by setting the field. It captures this fixture, and the hook it replaces is kept
        // in Precedente.
        Precedente = ImpostaTestModuloProduzione([this] { return Produzione; });
        InstallaEspandiDistintaBase();
    }
    ~CostiSQLServer() override
    {
        // Putting the earlier hook back is required: the installed one points into this fixture
        // and would outlive it, reaching later tests.
        ImpostaTestModuloProduzione(Precedente);
        // The module is released by hand while both databases and Magazzino still exist.
        Modulo.reset();
    }
    // The statements that reached the server with a fragment, their parameters after them.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are left out, so the tests can demand exactly one entry without
            // counting them.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            // Dates are cut to their ISO day, so 1 February 2026 reads 2026-02-01 and a time of
            // day would not show.
            for (const QVariant &v : q.Parametri)
                valori << (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                                                                      : v.toString());
            // A statement without parameters is returned bare; otherwise the values follow in
            // brackets, as in [A'1,-1]. Missing brackets in an expected text therefore mean that
            // its values were written into the SQL. Values are joined unquoted, so one containing
            // a comma would look like two.
            r << (valori.isEmpty() ? q.Testo
                                   : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

} // namespace

TEST_F(CostiSQLServer, ElenchiDeiProdotti)
{
    // One column and no rows are enough here, since the test checks the statements sent and not
    // what comes back.
    const TServerTDSFinto::TRisultato vuoto{{ColT("IdProdotto")}, {}};
    Server.Risultato(QStringLiteral("FROM DistintaBase D"), vuoto);
    Server.Risultato(QStringLiteral("FROM PRDArticoliSchedeT D"), vuoto);
    Server.Risultato(QStringLiteral("FROM PRDSchedaTecnicaT"), vuoto);
    TXQuery *q = Modulo->Query(QStringLiteral("qElencoDistinte"));
    // One routine serves the three lists: it offers every parameter name and sets those the
    // current SQL has, which is why each lookup is tested for null. The quote in A'1 shows that
    // the value travels as a parameter, because it arrives undoubled.
    const auto apri = [&](bool scheda) {
        Modulo->ImpostaSQLElencoDistinte(scheda, q);
        for (const char *p : {"IdProdottoDa", "IdProdottoA", "IdVarianteDa", "IdVarianteA", "IdSchedaDa", "IdSchedaA"})
            if (TParam *x = q->ParamByName(QLatin1String(p)))
                x->SetAsString(QStringLiteral("A'1"));
        // A negative bound switches its filter off through the "? < 0 OR" part of the condition.
        for (const char *p : {"IdAlternativaDa", "IdAlternativaA", "IndiceRevisioneDa", "IndiceRevisioneA"})
            if (TParam *x = q->ParamByName(QLatin1String(p)))
                x->SetAsInteger(-1);
        if (TParam *x = q->ParamByName(QStringLiteral("Data")))
            x->SetAsDateTime(EncodeDate(2026, 2, 1));
        // Opening is what sends the statement; closing leaves the same query free for the next SQL
        // text.
        q->Open();
        q->Close();
    };
    // The order of the calls matters: the first runs with production off, the second repeats the
    // request with it on, and the third asks for the sheets themselves.
    apri(false);
    Produzione = true;
    apri(false);
    apri(true);
    const QStringList classiche = Istruzioni(QStringLiteral("FROM DistintaBase D"));
    ASSERT_EQ(classiche.size(), 1);
    // A name used twice is sent twice: the lower bound takes one marker and the optional upper
    // bound two, so product and variant give six A'1, followed by the date for the start and end
    // of validity.
    EXPECT_EQ(classiche[0].toStdString(),
              "SELECT D.IdProdotto, D.IdVariante, D.KDistintaB, D.FlDistintaVar, D.IdScheda, D.IdCostoProd, A.DsPro"
              "dotto, A.IdUM1, A.FlDistintaBase, A.Prezzo, A.CostoStandard, A.RicaricoMin, A.RicaricoMax, V.DsVaria"
              "nte, CAST( 1 AS FLOAT ) AS LottoProduzione, CAST( 0 AS INTEGER ) AS IdAlternativa FROM DistintaBase "
              "D INNER JOIN Articoli A ON A.IdProdotto = D.IdProdotto LEFT JOIN Varianti V ON V.IdVariante = D.IdVa"
              "riante WHERE D.IdProdotto >= ? AND ( ? = '' OR D.IdProdotto <= ? ) AND D.IdVariante >= ? AND ( ? = '"
              "' OR D.IdVariante <= ? ) AND DataInizio <= ? AND DataFine >= ? [A'1,A'1,A'1,A'1,A'1,A'1,2026-02-01,2"
              "026-02-01]");
    const QStringList schede = Istruzioni(QStringLiteral("FROM PRDArticoliSchedeT D"));
    ASSERT_EQ(schede.size(), 1);
    // The columns keep the names and order of the classic list, with KSchedaTecT presented as
    // KDistintaB and IdCiclo as IdScheda. The two alternative bounds take two markers each, hence
    // the four -1 at the end.
    EXPECT_EQ(schede[0].toStdString(),
              "SELECT D.IdProdotto, D.IdVariante, D.KSchedaTecT AS KDistintaB, CAST( 0 AS integer ) AS FlDistintaVa"
              "r, T.IdCiclo AS IdScheda, D.IdCostoProd, A.DsProdotto, A.IdUM1, A.FlDistintaBase, A.Prezzo, A.CostoS"
              "tandard, A.RicaricoMin, A.RicaricoMax, V.DsVariante, A.LottoProduzione, D.IdAlternativa FROM PRDArti"
              "coliSchedeT D INNER JOIN PRDSchedaTecnicaT T ON T.KSchedaTecT = D.KSchedaTecT INNER JOIN Articoli A "
              "ON A.IdProdotto = D.IdProdotto LEFT JOIN Varianti V ON V.IdVariante = D.IdVariante WHERE D.IdProdott"
              "o >= ? AND ( ? = '' OR D.IdProdotto <= ? ) AND D.IdVariante >= ? AND ( ? = '' OR D.IdVariante <= ? )"
              " AND D.DataInizio <= ? AND D.DataFine >= ? AND ( ? < 0 OR D.IdAlternativa >= ? ) AND ( ? < 0 OR D.Id"
              "Alternativa <= ? ) [A'1,A'1,A'1,A'1,A'1,A'1,2026-02-01,2026-02-01,-1,-1,-1,-1]");
    // The fragment begins with FROM, so the previous list, which only joins this table, is not
    // counted.
    const QStringList revisioni = Istruzioni(QStringLiteral("FROM PRDSchedaTecnicaT"));
    ASSERT_EQ(revisioni.size(), 1);
    // The product code is composed from sheet and revision, so sheet S1 at revision 2 would read
    // S1/2. Columns a sheet lacks are filled with typed constants to keep the same layout. There
    // is no date condition, and here the lower code bound is optional too.
    EXPECT_EQ(revisioni[0].toStdString(),
              "SELECT CONVERT( NVarChar( 22 ), IdScheda + '/' + CONVERT( NVarchar( 9 ), IndiceRevisione ) ) AS IdPr"
              "odotto, CAST( N'' AS NVarchar( 22 ) ) AS IdVariante, KSchedaTecT AS KDistintaB, CAST( 0 AS integer )"
              " AS FlDistintaVar, IdCiclo AS IdScheda, CAST( N'' AS NVarchar( 3 ) ) AS IdCostoProd, Descrizione AS "
              "DsProdotto, CAST( N'' AS NVarchar( 3 ) ) AS IdUM1, CAST( 0 AS Integer ) AS FlDistintaBase, CAST( 0 A"
              "S float ) AS Prezzo, CAST( 0 AS float ) AS CostoStandard, CAST( 0 AS float ) AS RicaricoMin, CAST( 0"
              " AS float ) AS RicaricoMax, CAST( N'' AS NVarchar( 50 ) ) AS DsVariante, CAST( 0 AS float ) AS Lotto"
              "Produzione, CAST( 0 AS Integer ) AS IdAlternativa FROM PRDSchedaTecnicaT WHERE ( ? = '' OR IdScheda "
              ">= ? ) AND ( ? = '' OR IdScheda <= ? ) AND ( ? < 0 OR IndiceRevisione >= ? ) AND ( ? < 0 OR IndiceRe"
              "visione <= ? ) [A'1,A'1,A'1,A'1,-1,-1,-1,-1]");
}

TEST_F(CostiSQLServer, VociDiCostoEAggiornamentoPrevisioni)
{
    // A re-total run reaches the voices without expanding: its components are already in the table.
    Server.Risultato(QStringLiteral("FROM DistintaBase D"),
                     {{ColT("IdProdotto"), ColT("IdVariante"), ColI("KDistintaB"), ColI("FlDistintaVar"), ColT("IdScheda"),
                       ColT("IdCostoProd"), ColT("DsProdotto"), ColT("IdUM1"), ColI("FlDistintaBase"), ColD("Prezzo"),
                       ColD("CostoStandard"), ColD("RicaricoMin"), ColD("RicaricoMax"), ColT("DsVariante"),
                       ColD("LottoProduzione"), ColI("IdAlternativa")},
                      {{QStringLiteral("P1"), QString(), 1, 0, QString(), QStringLiteral("C'P"), QStringLiteral("Prodotto"),
                        QStringLiteral("PZ"), 0, QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0"), QString(), QStringLiteral("1"), 0}}});
    // No voices are returned, but the statement is still recorded. Its cost code comes from the
    // product row above, C'P.
    Server.Risultato(QStringLiteral("FROM CostiProduzione CP"),
                     {{ColT("IdCostoProd"), ColT("IdVoceCostoProd"), ColI("Livello"), ColI("TipoCosto"), ColD("Costo"),
                       ColT("DsVoceCostoProd"), ColI("FlValoreCosto")},
                      {}});
    Server.Risultato(QStringLiteral("FROM SchedaLav"), {{ColT("IdLavorazione")}, {}});
    TXTable dati;
    dati.SetDatabase(&Locale);
    dati.SetTableName(QStringLiteral("t_ValDBProgettiPRD"));
    // The table must be created before it can be opened. Its single row, P1 with amount 7, is the
    // component the run finds already present.
    dati.CreaTabella();
    dati.Open();
    dati.Append();
    dati.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("P1"));
    dati.FieldByName(QStringLiteral("Importo"))->SetAsFloat(7);
    dati.Post();
    TValorizzaDB_Parametri p;
    // Initialising comes first, so that the values assigned below are not overwritten.
    p.Inizializza();
    p.IdProdottoDa = p.IdProdottoA = QStringLiteral("P1");
    p.DataElaborazione = EncodeDate(2026, 2, 1);
    // Only the address is handed over, so dati has to stay alive and open until the valuation
    // returns.
    p.tDati = &dati;
    p.LivelloVal = 1;
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    const QStringList voci = Istruzioni(QStringLiteral("FROM CostiProduzione CP"));
    ASSERT_EQ(voci.size(), 1);
    // The WHERE carries literals instead of parameters: C'P becomes N'C''P' with its quote
    // doubled, and 1 February 2026 is written month first as '02/01/2026'.
    EXPECT_EQ(voci[0].toStdString(),
              "SELECT CP.IdCostoProd, CP.IdVoceCostoProd, CP.Livello, CP.TipoCosto, CP.Costo, VC.DsVoceCostoProd, V"
              "C.FlValoreCosto FROM CostiProduzione CP LEFT JOIN VociCostiProd VC ON (VC.IdVoceCostoProd = CP.IdVoc"
              "eCostoProd) WHERE CP.IdCostoProd = N'C''P' AND CP.DataInizio <= '02/01/2026' AND CP.DataFine >= '02/"
              "01/2026' AND CP.IdStabilimento = N'' ORDER BY CP.IdCostoProd, CP.Livello, CP.IdVoceCostoProd");

    // The empty variant is the second case, where the filter on variants must disappear
    // altogether.
    for (const char *variante : {"R'1", ""}) {
        // Clearing the log keeps the first pass's update out of the second pass's count.
        Server.AzzeraRegistro();
        ASSERT_TRUE(Modulo->AggiornaCriteriValutazione(2, 4, QStringLiteral("P'1"), QLatin1String(variante),
                                                       QStringLiteral("L1"), EncodeDate(2026, 2, 1)));
        const QStringList agg = Istruzioni(QStringLiteral("UPDATE D"));
        ASSERT_EQ(agg.size(), 1);
        // With a variant, the DettQtaDoc join and its condition appear; since that condition sits
        // in the WHERE, rows without a matching detail are excluded despite the LEFT JOIN. Without
        // one, both are absent and the update covers the product's rows whatever their variant. In
        // both cases the 4 lands in FlTipoVal, L1 in IdListino, and the markup is reset to 0.
        EXPECT_EQ(agg[0].toStdString(), *variante ? std::string(
              "UPDATE D SET D.FlTipoVal = 4, D.IdListino = N'L1', D.PercRicarico = 0 FROM PrevProduzDett D INNER JO"
              "IN PrevProduzRighe R ON ( R.KPrevR = D.KPrevR ) LEFT JOIN DettQtaDoc DQ ON ( DQ.FlTipoDocumento = 5 "
              "AND DQ.KTestaDoc = R.KPrevT AND DQ.KRigoDoc = R.KPrevR ) WHERE R.IdProdotto = N'P''1' AND R.FlStato "
              "= 0 AND DQ.IdVariante = N'R''1'")
                                                  : std::string(
              "UPDATE D SET D.FlTipoVal = 4, D.IdListino = N'L1', D.PercRicarico = 0 FROM PrevProduzDett D INNER JO"
              "IN PrevProduzRighe R ON ( R.KPrevR = D.KPrevR ) WHERE R.IdProdotto = N'P''1' AND R.FlStato = 0"))
            << variante;
    }
}
