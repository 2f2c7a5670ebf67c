// The lot rules' statements as SQL Server receives them, through the tests' TDS stand-in: the class
// and counter queries of a new lot's code and the three forms of the balances a row is spread over.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_lotti_interno.h"

#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

using TDS = TServerTDSFinto;

// Checks the SQL that reaches the server when a lot code is generated and when lot balances are
// read. A test registers answers in Server under a fragment of the expected statement, calls the
// module or the query builder, then compares the recorded texts and parameters. The constructor
// connects Db and the module, and sets the user's date and the current year, which are shared
// outside the fixture and so are put back by the destructor.
struct LottiSQLServer : ::testing::Test {
    UiScriptata Ui;
    // Declared before Db so that it is destroyed after it, and the connection never outlives its
    // server.
    TDS Server;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;

    LottiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaLottiTDS"));
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        // The two years differ so that a result shows its source: the 24 in L_24018 comes from
        // this date, while the counter row is looked up with EsercizioAttuale, 2026.
        UtenteCorrente().Data = EncodeDate(2024, 3, 5);
        ApplConfig.EsercizioAttuale = 2026;
    }
    ~LottiSQLServer() override
    {
        // Both values are global, so leaving them set would change the codes and counters seen by
        // later tests.
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig.EsercizioAttuale = 0;
    }
};

TEST_F(LottiSQLServer, ClasseDelProdottoEProgressivoDopoIlCodiceMaggiore)
{
    // The fragments overlap: the count query also contains FROM LottiClassi, and so does the one
    // on LottiClassiD. The narrower fragments are therefore registered ahead of the plain one. A
    // count of 2 leaves the class undecided, so it has to come from the product.
    Server.Risultato(QStringLiteral("COUNT( * )"), {{{QStringLiteral("Classi"), TDS::tcIntero}}, {{2}}});
    Server.Risultato(QStringLiteral("FROM Articoli"), {{{QStringLiteral("IdClasseLotto"), TDS::tcTesto, 10}}, {{QStringLiteral("K'1")}}});
    // Three parts build the code in order: the fixed text L_, two digits of the year, and a
    // three-digit number that follows the highest existing code. The first two give the beginning
    // L_24 used in the search.
    Server.Risultato(QStringLiteral("FROM LottiClassiD"),
                     {{{QStringLiteral("Criterio"), TDS::tcIntero}, {QStringLiteral("Lunghezza"), TDS::tcIntero},
                       {QStringLiteral("Valore"), TDS::tcTesto, 20}},
                      {{0, 0, QStringLiteral("L_")}, {2, 2, QString()}, {11, 3, QString()}}});
    Server.Risultato(QStringLiteral("FROM LottiClassi"),
                     {{{QStringLiteral("IdClasseLotto"), TDS::tcTesto, 10}, {QStringLiteral("FlUtilizzo"), TDS::tcIntero}},
                      {{QStringLiteral("K'1"), 0}}});
    // After the beginning L_24 the number is 017; one more gives 18, padded to three digits as
    // 018.
    Server.Risultato(QStringLiteral("MAX( IdLotto )"), {{{QStringLiteral("Massimo"), TDS::tcTesto, 20}}, {{QStringLiteral("L_24017")}}});

    TXParamGeneraCodiceLotto p;
    p.IdProdotto = QStringLiteral("P'1");
    Modulo->GeneraCodiceLotto(p);
    EXPECT_EQ(p.IdLotto, QStringLiteral("L_24018"));
    EXPECT_EQ(p.UltProtolloLotto, 18);

    // The order matters: count the usable classes, load the chosen one, then read its parts by
    // NumOrdine. The filter on LottiClassi catches the LottiClassiD statement as well.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("LottiClassi")),
              (QStringList{QStringLiteral("SELECT COUNT( * ) FROM LottiClassi WHERE FlUtilizzo = 0"),
                           QStringLiteral("SELECT * FROM LottiClassi WHERE FlUtilizzo = 0 AND IdClasseLotto = ?"),
                           QStringLiteral("SELECT Criterio, Lunghezza, Valore FROM LottiClassiD WHERE IdClasseLotto = ? "
                                          "ORDER BY NumOrdine")}));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM Articoli")),
              QStringList{QStringLiteral("SELECT IdClasseLotto FROM Articoli WHERE IdProdotto = ? AND IdClasseLotto <> ''")});
    const QList<TDS::TRichiesta> massimo = Server.RichiesteUniformi(QStringLiteral("MAX( IdLotto )"));
    ASSERT_EQ(massimo.size(), 1);
    // In LIKE an underscore matches any character, so an unescaped L_24% would also find a code
    // such as LX24001 and could continue the numbering of another series.
    EXPECT_EQ(massimo[0].Testo, QStringLiteral("SELECT MAX( IdLotto ) FROM Lotti WHERE IdLotto LIKE ? ESCAPE '\\'"));
    // The beginning's wildcard escaped, bound as a value.
    EXPECT_EQ(massimo[0].Parametri, QVariantList{QStringLiteral("L\\_24%")});
    // The apostrophe arrives undoubled because the product is bound as a parameter, not written
    // into the text.
    EXPECT_EQ(Server.RichiesteUniformi(QStringLiteral("FROM Articoli"))[0].Parametri, QVariantList{QStringLiteral("P'1")});
}

TEST_F(LottiSQLServer, ContatoreAnnuale)
{
    // Kept in a variable because its columns are used again below for an answer without rows.
    const TDS::TRisultato riga{{{QStringLiteral("Esercizio"), TDS::tcIntero}, {QStringLiteral("Progressivo"), TDS::tcIntero}},
                               {{2026, 41}}};
    // The UPDATE also contains Esercizio = 2026, so its fragment is registered ahead of the one
    // that returns the row.
    Server.Risultato(QStringLiteral("UPDATE ProtLotti"), {{}, {{}}});
    Server.Risultato(QStringLiteral("Esercizio = 2026"), riga);
    // Columns with no rows answer the remaining years: first the lookup of -1, later that of 2027.
    Server.Risultato(QStringLiteral("FROM ProtLotti"), {riga.Colonne, {}});
    Server.Risultato(QStringLiteral("FROM LottiClassiD"),
                     {{{QStringLiteral("Criterio"), TDS::tcIntero}, {QStringLiteral("Lunghezza"), TDS::tcIntero},
                       {QStringLiteral("Valore"), TDS::tcTesto, 20}},
                      {{0, 0, QStringLiteral("L")}, {10, 3, QString()}}});
    Server.Risultato(QStringLiteral("FROM LottiClassi"),
                     {{{QStringLiteral("IdClasseLotto"), TDS::tcTesto, 10}}, {{QStringLiteral("K")}}});
    TXParamGeneraCodiceLotto p;
    // The class is given directly, so this test does without the count and the product lookup of
    // the previous one.
    p.IdClasseLotto = QStringLiteral("K");
    Modulo->GeneraCodiceLottoDaClasse(p);
    EXPECT_EQ(p.IdLotto, QStringLiteral("L042"));
    EXPECT_EQ(Ui.Messaggi.size(), 0u);
    // The row for -1 is looked for first, and as it is missing the current year's is used. Its 41
    // becomes 42, which is both stored and written in the code as 042.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("ProtLotti")),
              (QStringList{QStringLiteral("SELECT * FROM ProtLotti WHERE Esercizio = -1"),
                           QStringLiteral("SELECT * FROM ProtLotti WHERE Esercizio = 2026"),
                           QStringLiteral("UPDATE ProtLotti SET Progressivo = 42 WHERE Esercizio = 2026")}));

    // A year without its row: made at 0, then advanced.
    Server.Risultato(QStringLiteral("INSERT INTO ProtLotti"), {{}, {{}}});
    // Empties the recorded statements so that the comparison below covers the second call alone.
    Server.AzzeraRegistro();
    ApplConfig.EsercizioAttuale = 2027;
    // The same parameter object is reused, so the code L042 from the first call is removed before
    // a new one is asked for.
    p.IdLotto.clear();
    Modulo->GeneraCodiceLottoDaClasse(p);
    EXPECT_EQ(p.IdLotto, QStringLiteral("L001"));
    // The lookup of -1 is not repeated on this second call to the same module. The missing 2027
    // row is inserted at 0 and then updated to 1, giving L001.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("ProtLotti")),
              (QStringList{QStringLiteral("SELECT * FROM ProtLotti WHERE Esercizio = 2027"),
                           QStringLiteral("INSERT INTO ProtLotti ( Esercizio, Progressivo ) VALUES( 2027, 0 )"),
                           QStringLiteral("UPDATE ProtLotti SET Progressivo = 1 WHERE Esercizio = 2027")}));
}

TEST_F(LottiSQLServer, TreFormeDeiSaldi)
{
    // One request serves all three calls and is changed between them, so fields set earlier, such
    // as the variant, stay in force unless a form leaves them out.
    TRichiestaSaldiLotti r;
    r.IdProdotto = QStringLiteral("P'1");
    r.IdMagazzino = 3;
    r.IdDimensioneD = QStringLiteral("D1");
    r.LottiDitta = true;
    r.Ubicazioni = true;
    r.LottoBase = QStringLiteral("BASE");
    r.GruppoBase = QStringLiteral("BASE");
    // Written month first, as 03/02/2026 for 2 March. The comparison is strict: a lot expiring on
    // that day is left out, one expiring on 3 March or without an expiry date is kept.
    r.Data = EncodeDate(2026, 3, 2);
    // Goes into the IN list as it stands, including the blank before the comma.
    r.Esercizi = QStringLiteral("2026 ,2025");
    // The summed balance is rounded to these decimals before it is compared with zero: 0.0004
    // becomes 0 and the lot drops out, while 0.0006 becomes 0.001 and stays.
    r.Decimali = 3;
    r.FlOrdLotti = 1;
    // Opens the query and returns the text the server received, not the string the builder
    // produced. Clearing the record first keeps an earlier form from being found. All three forms
    // name a column Esistenza, which is how the statement is recognised; if none arrived, the
    // empty result fails the comparison.
    auto invia = [&](const TRichiestaSaldiLotti &richiesta) {
        Server.AzzeraRegistro();
        TXQuery q;
        q.SetDatabase(&Db);
        q.SetSQL(TestoSaldiLotti(richiesta, tdbSQLServer));
        q.Open();
        q.Close();
        // As written, blanks and all.
        for (const QString &t : Server.Testi())
            if (t.contains(QStringLiteral("Esistenza")))
                return t;
        return QString();
    };

    // Any other type: the reservations of a lot once, as a subquery on its key.
    r.TipoDoc = 0;
    r.Variante = QStringLiteral("ROSSO");
    // Joining the reservations would repeat the balance rows before the sum: a stock of 10 with
    // two reservations would count as 20. With FlOrdLotti at 1 the order ends in 4, 6, 5, so
    // within a location the expiry date comes before the lot code.
    EXPECT_EQ(invia(r),
              QStringLiteral(
                  "SELECT LS.IdProdotto, LS.Variante AS IdVariante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, LS.Gruppo, "
                  "LS.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione, LS.IdMagazzino, LS.IdDimensioneD, "
                  "SUM( LS.Esistenza ) AS Esistenza, ( SELECT SUM( LPR.QtaPrenotata ) FROM LPRProgressivi LPR WHERE "
                  "LPR.IdProdotto = LS.IdProdotto AND LPR.IdVariante = LS.Variante AND LPR.Gruppo = LS.Gruppo AND "
                  "LPR.IdLotto = LS.IdLotto AND LPR.IdDimensioneD = LS.IdDimensioneD ) AS Prenotato FROM LottiSaldi LS "
                  "LEFT JOIN Lotti L ON ( L.IdProdotto = LS.IdProdotto AND L.IdLotto = LS.IdLotto ) LEFT JOIN "
                  "vCollocazioniMag U ON ( U.IdMagazzino = LS.IdMagazzino AND U.IdCollocazione = LS.Gruppo )WHERE "
                  "LS.IdProdotto = N'P''1' AND  LS.Esistenza <> 0 AND LS.IdDimensioneD = N'D1' AND  ISNULL( L.FlStato, 0 ) "
                  "= 0 AND LS.IdLotto <> N'BASE' AND  ( L.DataScadenza IS NULL OR L.DataScadenza > '03/02/2026' ) AND  "
                  "LS.Gruppo <> N'BASE' AND  LS.Variante = N'ROSSO' AND  LS.IdMagazzino = 3 AND  LS.Esercizio IN ( 2026 "
                  ",2025 ) GROUP BY LS.IdProdotto, LS.Variante, ISNULL( U.FlPriorita, 0 ), LS.Gruppo, "
                  "LS.IdLotto,L.DataScadenza,L.FlPriorita, L.DataCreazione, LS.IdMagazzino, LS.IdDimensioneD HAVING "
                  "ROUND( SUM( LS.Esistenza ), 3 ) > 0ORDER BY 1, 2, 3, 4, 6, 5"));

    // Type 96: the phase balances and the lot balances, each with its variant column, the phase
    // lots on the first.
    r.TipoDoc = 96;
    // Already a quoted SQL list, placed unchanged inside IN. It restricts only the phase half of
    // the union.
    r.LottiFase = QStringLiteral("N'L1', N'L2'");
    // Together with LottiPrima this gives the order 1, 2, 7, 5, 3, 4: the lot's priority and code
    // now come ahead of the location's priority and group.
    r.FlOrdLotti = 2;
    r.LottiPrima = true;
    // Both halves of the union share these conditions. The blanks at either end belong to the
    // expected text, since the comparison is exact.
    const QString condizioni = QStringLiteral(
        " ISNULL( L.FlStato, 0 ) = 0 AND LS.IdLotto <> N'BASE' AND  ( L.DataScadenza IS NULL OR L.DataScadenza > "
        "'03/02/2026' ) AND  LS.Gruppo <> N'BASE' AND ");
    // The halves must have the same columns in the same order. The union takes its names from the
    // first, so LS.Variante needs no alias in the second, and the final ORDER BY sorts the
    // combined rows by position. IdDimensioneD is still D1 in the request, but here it is a
    // constant empty column and filters nothing.
    EXPECT_EQ(invia(r),
              QStringLiteral("SELECT LS.IdProdotto, LS.IdVariante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, LS.Gruppo, "
                             "LS.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione, LS.IdMagazzino, CAST( '' AS "
                             "NVARCHAR( 10 ) ) AS IdDimensioneD, SUM( LS.Esistenza ) AS Esistenza, CAST( 0 AS FLOAT ) AS "
                             "Prenotato FROM CLVEsistenzeArtFase LS LEFT JOIN Lotti L ON ( L.IdProdotto = LS.IdProdotto "
                             "AND L.IdLotto = LS.IdLotto ) LEFT JOIN vCollocazioniMag U ON ( U.IdMagazzino = "
                             "LS.IdMagazzino AND U.IdCollocazione = LS.Gruppo )WHERE LS.IdProdotto = N'P''1' AND  "
                             "LS.Esistenza <> 0 AND ") +
                  condizioni +
                  QStringLiteral(" LS.IdVariante = N'ROSSO' AND  LS.IdLotto IN ( N'L1', N'L2' ) AND  LS.IdMagazzino = 3 "
                                 "AND  LS.Esercizio IN ( 2026 ,2025 ) GROUP BY LS.IdProdotto, LS.IdVariante, ISNULL( "
                                 "U.FlPriorita, 0 ), LS.Gruppo, LS.IdLotto,L.DataScadenza,L.FlPriorita, "
                                 "L.DataCreazione, LS.IdMagazzino HAVING ROUND( SUM( LS.Esistenza ), 3 ) > 0UNION ALL "
                                 "SELECT LS.IdProdotto, LS.Variante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, "
                                 "LS.Gruppo, LS.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione, LS.IdMagazzino, "
                                 "CAST( '' AS NVARCHAR( 10 ) ) AS IdDimensioneD, SUM( LS.Esistenza ) AS Esistenza, CAST( "
                                 "0 AS FLOAT ) AS Prenotato FROM LottiSaldi LS LEFT JOIN Lotti L ON ( L.IdProdotto = "
                                 "LS.IdProdotto AND L.IdLotto = LS.IdLotto ) LEFT JOIN vCollocazioniMag U ON ( "
                                 "U.IdMagazzino = LS.IdMagazzino AND U.IdCollocazione = LS.Gruppo )WHERE LS.IdProdotto = "
                                 "N'P''1' AND  LS.Esistenza <> 0 AND ") +
                  condizioni +
                  QStringLiteral(" LS.Variante = N'ROSSO' AND  LS.IdMagazzino = 3 AND  LS.Esercizio IN ( 2026 ,2025 ) "
                                 "GROUP BY LS.IdProdotto, LS.Variante, ISNULL( U.FlPriorita, 0 ), LS.Gruppo, "
                                 "LS.IdLotto,L.DataScadenza,L.FlPriorita, L.DataCreazione, LS.IdMagazzino HAVING ROUND( "
                                 "SUM( LS.Esistenza ), 3 ) > 0ORDER BY 1, 2, 7, 5, 3, 4"));

    // A subcontracting return's received lots.
    r.KMovRie = 7;
    // Adds the filter on D.Gruppo, absent from the earlier forms because the field was not yet
    // set. The apostrophe is doubled, as values are written into the text here.
    r.Gruppo = QStringLiteral("A'1");
    r.FlOrdLotti = 0;
    r.LottiPrima = false;
    // KMovRie takes precedence over type 96, which is still set. Quantities come from the return's
    // detail rows, so the warehouse, the years and the phase lots remaining in the request do not
    // appear. There is no HAVING either, so a lot whose quantities add up to zero is still
    // returned.
    EXPECT_EQ(invia(r),
              QStringLiteral("SELECT M.IdProdotto, D.IdVariante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, D.Gruppo, "
                             "D.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione, CAST( 0 AS INTEGER ) AS "
                             "IdMagazzino , CAST( '' AS NVARCHAR( 10 ) ) AS IdDimensioneD, SUM( D.Quantita ) AS "
                             "Esistenza, CAST( 0 AS FLOAT ) AS Prenotato FROM CLVMovRientro M INNER JOIN CLVMovRientroD "
                             "MD ON ( MD.KMovRie = M.KMovRie AND MD.FlTipoQuantita = 0 ) INNER JOIN DettQtaDoc D ON ( "
                             "D.FlTipoDocumento = 23 AND D.KTestaDoc = 0 AND D.KRigoDoc = MD.KMovRieD ) LEFT JOIN Lotti "
                             "L ON ( L.IdProdotto = M.IdProdotto AND L.IdLotto = D.IdLotto ) LEFT JOIN Collocazioni U "
                             "ON ( U.IdCollocazione = D.Gruppo )WHERE M.KMovRie = 7 AND M.IdProdotto = N'P''1'  AND "
                             "ISNULL( L.FlStato, 0 ) = 0 AND D.IdLotto <> N'BASE' AND ( L.DataScadenza IS NULL OR "
                             "L.DataScadenza > '03/02/2026' )  AND D.Gruppo <> N'BASE'  AND D.IdVariante = N'ROSSO'  AND "
                             "D.Gruppo = N'A''1' GROUP BY M.IdProdotto, D.IdVariante, ISNULL( U.FlPriorita, 0 ), "
                             "D.Gruppo, D.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione ORDER BY 1, 2, 3 ,4, 5"));
}

} // namespace
