// The cash-basis and contract-reference statements as SQL Server receives them, through the
// tests' TDS stand-in: the collections and payments of an item with their parameters copied into
// variables and the server's own function and view, the deletions of a document's reference and
// the block of an entry's instalments.
#include "accounting/cassa/dmib_bcs.h"
#include "accounting/partite/dmib_pcf.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

// Runs Bcs and Pcf against a scripted server: a test registers the answer for statements
// containing a given fragment, makes the call, then reads back the text that arrived. Both classes
// share the one Db, and Bcs also works through Pcf. The current user's module list outlives the
// fixture, so it is saved, replaced with BNAP for the test and restored at the end. Statements are
// compared as text with ? where values go, so the expectations hold their wording, number and
// order.
struct CassaSQLServer : ::testing::Test {
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TDMIBPCF Pcf;
    TDMIBBcs Bcs;
    // Initialised before the constructor body runs, so it holds the list as it stood before BNAP
    // replaces it.
    TStringList ModuliSalvati = UtenteCorrente().Moduli;
    CassaSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaCassaTDS"));
        Pcf.SetDatabase(&Db);
        Bcs.SetDatabase(&Db);
        Bcs.SetPCF(&Pcf);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BNAP")});
    }
    // gtest destroys the fixture after a failed assertion too, so later tests do not inherit BNAP.
    ~CassaSQLServer() override { UtenteCorrente().Moduli = ModuliSalvati; }
    static TDS::TColonna Intero(const char *n) { return {QLatin1String(n), TDS::tcIntero}; }
    static TDS::TColonna Decimale(const char *n) { return {QLatin1String(n), TDS::tcDecimale}; }
};

// Each positional parameter is bound once, in the order of the SETs, and the query can then name
// its variable as often as it needs: the supplier query uses @DataFine both as the function's
// argument and as the limit on F.DataIncasso. The closing space matters, because the SELECT is
// appended directly.
const QString Variabili = QStringLiteral(
    "DECLARE @DataFine DATETIME, @Esercizio INT, @Protocollo INT, @DataDocumento DATETIME, @NumDocumento VARCHAR(20) "
    "SET @DataFine = ? SET @Esercizio = ? SET @Protocollo = ? SET @DataDocumento = ? SET @NumDocumento = ? ");

TEST_F(CassaSQLServer, IncassiEPagamentiDellaPartita)
{
    // The two amounts differ so that the result shows which column was read.
    Server.Risultato(QStringLiteral("AS TotIncassato"),
                     {{Decimale("TotIncassato"), Decimale("TotIncassatoDiv")}, {{QStringLiteral("150.00"), QStringLiteral("165.00")}}});
    // With true as first argument the total comes from TotIncassatoDiv, 165, and not from
    // TotIncassato, 150.
    EXPECT_DOUBLE_EQ(Bcs.CalcolaIncassatoFornitori(true, 2024, 50, 11, EncodeDate(2024, 6, 30), EncodeDate(2024, 2, 1),
                                                   QStringLiteral("F1")),
                     165);
    // A list of one element also requires that the query was sent exactly once.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("AS TotIncassato")),
              QStringList{Variabili +
                          QStringLiteral(
                              "SELECT SUM( ISNULL( SC.Dare, 0 ) - ISNULL( SC.Avere, 0 ) ) AS TotIncassato, SUM( ISNULL( "
                              "SC.DareDiv, 0 ) - ISNULL( SC.AvereDiv, 0 ) ) AS TotIncassatoDiv FROM Scadenze SC INNER JOIN "
                              "fnScadenze_DataIncasso( @DataFine, 0 ) F ON F.KScadenze = SC.KScadenze INNER JOIN "
                              "TipiMovScadenze TS ON TS.IdTipoMovimento = SC.IdTipoMovimento INNER JOIN vSaldiPartite V ON "
                              "V.TipoScadenza = SC.TipoScadenza AND V.Esercizio = SC.Esercizio AND V.Protocollo = "
                              "SC.Protocollo WHERE SC.TipoScadenza = 2 AND SC.Esercizio = @Esercizio AND SC.Protocollo = "
                              "@Protocollo AND ISNULL( SC.DataDocumento, V.DataDocumento ) = @DataDocumento AND ( CASE WHEN "
                              "ISNULL( SC.NumDocumento, '' ) = '' THEN V.NumDocumento ELSE SC.NumDocumento END ) = "
                              "@NumDocumento AND F.DataIncasso <= @DataFine AND ( SC.FlLibero01 = 0 OR TS.FlScadenza = 3 ) "
                              "AND NOT ( SC.IdTipoMovimento = 'AC' AND SC.FlScadVista = 1 )")});

    // The customers' three parts, no row: nothing collected.
    Server.Risultato(QStringLiteral("AS TotSpese"),
                     {{Intero("Esercizio"), Intero("Protocollo"), Intero("NumRata"), Decimale("TotSpese")}, {}});
    Server.Risultato(QStringLiteral("AS ImpMovimento"),
                     {{Intero("Tipo"), Decimale("ImpMovimento"), Intero("KScadenze"), Intero("EsercizioEP"),
                       Intero("ProtocolloEP"), Intero("Esercizio"), Intero("Protocollo"), Intero("NumRata")},
                      {}});
    // Both result sets have their columns but no rows, and the total must come out as 0.
    EXPECT_DOUBLE_EQ(
        Bcs.CalcolaIncassatoClienti(2024, 1, 1, EncodeDate(2024, 6, 30), EncodeDate(2024, 3, 1), QStringLiteral("10")), 0);
    const QStringList incassi = Server.TestiUniformi(QStringLiteral("AS ImpMovimento"));
    // Stops the test here if the count is wrong, since incassi[0] is read below.
    ASSERT_EQ(incassi.size(), 1);
    EXPECT_TRUE(incassi[0].startsWith(Variabili + QStringLiteral("SELECT 0 AS Tipo, CASE WHEN S.TipoScadenza = 1 THEN")));
    // Checks that the fragments are present, not the order in which they stand.
    for (const char *parte : {"WHERE S.TipoScadenza = 1 AND S.Esercizio = @Esercizio AND S.Protocollo = @Protocollo AND "
                              "S.NumDocumento = @NumDocumento AND S.DataDocumento = @DataDocumento",
                              "UNION ALL SELECT DISTINCT 1 AS Tipo", "UNION ALL SELECT DISTINCT 2 AS Tipo",
                              "AND M.FlTipoDocumento <> 0 ORDER BY DataMovimento"})
        EXPECT_TRUE(incassi[0].contains(QLatin1String(parte))) << parte;
    // Here the parameters stay in place without variables, as each value is needed only once.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("AS TotSpese")),
              QStringList{QStringLiteral("SELECT Esercizio, Protocollo, NumRata, SUM( DareDiv ) AS TotSpese FROM Scadenze "
                                         "WHERE TipoScadenza = 1 AND Esercizio = ? AND Protocollo = ? AND DataMovimento <= ? "
                                         "AND IdTipoMovimento = 'SI' GROUP BY Esercizio, Protocollo, NumRata ORDER BY "
                                         "Esercizio, Protocollo, NumRata")});
}

TEST_F(CassaSQLServer, EliminazioneRiferimentoEBloccoScadenze)
{
    // The lookup finds reference 7 with FlBloccato 1; the deletion is still expected to go
    // through.
    Server.Risultato(QStringLiteral("SELECT T.KRifAppalto"), {{Intero("KRifAppalto"), Intero("FlBloccato")}, {{7, 1}}});
    Server.Risultato(QStringLiteral("DELETE "), {{}, {{}}});
    EXPECT_TRUE(Pcf.NAP_EliminaRiferimentiFor(11, 500));
    // The order matters: the second statement removes the header only when the LEFT JOIN finds no
    // detail row left, so the document's own details must go first. A reference still used by
    // another document keeps its header.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("DELETE ")),
              (QStringList{QStringLiteral("DELETE D FROM NAPMovimentiD D WHERE D.FlTipoDocumento = ? AND D.KTestaDoc = ?"),
                           QStringLiteral("DELETE T FROM NAPMovimentiT T LEFT JOIN NAPMovimentiD D ON D.KRifAppalto = "
                                          "T.KRifAppalto WHERE T.KRifAppalto = ? AND D.FlTipoDocumento IS NULL")}));
}
} // namespace
