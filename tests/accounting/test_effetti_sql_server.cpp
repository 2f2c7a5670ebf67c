// Bill generation's statements as SQL Server receives them, through the tests' TDS stand-in: the
// selection of the instalment rows for the work table (the screen's condition as written) and the
// regrouping of an open item under its bill; the re-issues' collected amounts with a long list, whose
// bills' details come in one statement and a bill missing there is read alone.
#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"

#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "base/tdatetime.h"
#include "ditta_sql_server_finta.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

struct EffettiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TXDatabase Locale;
    QTemporaryDir Dir;
    TDMIBCge Cge;
    TDMIBPCF Modulo;
    EffettiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaEffettiTDS"));
        // Both modules work on the same Db, so the statements of either one reach the one Server
        // and can be compared in the order they were sent.
        Cge.SetDatabase(&Db);
        Modulo.SetDatabase(&Db);
        // Modulo gets the same Cge that a test may also call directly, as the regrouping of the
        // journal rows does.
        Modulo.SetCge(&Cge);
        QFile f(PercorsoProva(ppRisorse, "/schema/locale.sql"));
        f.open(QIODevice::ReadOnly);
        // The schema has to be in the file before Locale opens it further down; both places build
        // the same path, locale.db in the temporary folder.
        CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")), QString::fromUtf8(f.readAll()));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();
    }
};
} // namespace

TEST_F(EffettiSQLServer, SelezioneDelleScadenzeERaggruppamento)
{
    const auto intero = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcIntero}; };
    const auto data = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcDataOra}; };
    // Columns but no rows: the selection finds nothing to copy, and the preparation must still
    // succeed. The test is about the text of the statement, not about the rows of the work table.
    Server.Risultato(QStringLiteral("FROM Scadenze S"),
                     {{intero("KScadenze"), intero("FlScadenza"), intero("FlgEffetto"), intero("FlgEsposizione")}, {}});
    // One accounting year, 1 January to 31 December 2024 in 12 months, which contains the 10 March
    // 2024 handed to the preparation.
    Server.Risultato(QStringLiteral("FROM ProtContabili"),
                     {{intero("Esercizio"), data("DataStGiornale"), data("DataInizio"), data("DataFine"), intero("NumeroMesi"),
                       intero("EsercizioPrec"), intero("EsercizioSucc"), intero("FlChiusura"), intero("FlApertura"),
                       intero("ProtStGiornale")},
                      {{2024, QVariant(), QDateTime(QDate(2024, 1, 1), QTime()), QDateTime(QDate(2024, 12, 31), QTime()), 12,
                        0, 0, 0, 0, 0}}});
    // The bill counter of 2024 stands at 14. It gives the preparation a value to read, so the
    // later check that no UPDATE ProtPartite was sent has something to protect.
    Server.Risultato(QStringLiteral("FROM ProtPartite"), {{intero("Esercizio"), intero("ProgrEffettoCli")}, {{2024, 14}}});
    Server.Risultato(QStringLiteral("FROM TipiMovScadenze"), {{intero("FlScadenza")}, {}});
    // The work table lives in the SQLite database, while the rows that would fill it are selected
    // through Db. The preparation therefore spans both connections.
    TXTable lavoro;
    lavoro.SetDatabase(&Locale);
    lavoro.SetTableName(QStringLiteral("t_GenEffetti"));
    // The second argument is the screen's condition. It has to come back word for word after WHERE
    // in the statement below, including the S alias it relies on.
    ASSERT_TRUE(Modulo.PreparaTempGenEff(QString(), QStringLiteral("S.TipoScadenza = 1 AND S.IdConto = 'C1'"), &lavoro, 0,
                                         EncodeDate(2024, 3, 10)));
    // Comparing with a list of one text also proves that the selection is sent once. The aliases
    // FlgEffetto and FlgEsposizione keep the configuration flags apart from the columns FlEffetto
    // and FlEsposizione that S.* already brings. The LEFT JOIN keeps rows whose movement type has
    // no CfgMovScadenze entry; their FlgEsposizione is then null.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM Scadenze S")),
              QStringList{QStringLiteral(
                  "SELECT S.*, TS.FlScadenza, TS.FlEffetto AS FlgEffetto, CS.FlEsposizione AS FlgEsposizione FROM Scadenze S "
                  "INNER JOIN TipiMovScadenze TS ON( TS.IdTipoMovimento = S.IdTipoMovimento) LEFT JOIN CfgMovScadenze CS ON "
                  "(CS.IdTipoPagamento = S.IdTipoMovimento AND CS.TipoPartita = 1 AND CS.FlEffetto = 1) WHERE S.TipoScadenza = 1 "
                  "AND S.IdConto = 'C1' ORDER BY S.IdConto, TS.FlScadenza, S.DataScadenza, S.IdDivisa")});
    // The counter is read, never raised, by the preparation.
    EXPECT_TRUE(Server.TestiUniformi(QStringLiteral("UPDATE ProtPartite")).isEmpty());

    // A bill over two open items gathers both under the first one's code, rows and journal.
    Server.Risultato(QStringLiteral("UPDATE "), {{}, {{}}});
    // The first year and number give the code, the second pair names the item that receives it:
    // 2024/10 becomes 202400010, that is 2024 * 100000 + 10, and is written on the rows of
    // 2024/11.
    EXPECT_TRUE(Modulo.RaggruppaScadenze(2024, 10, 0, 1, 2024, 11, 0));
    EXPECT_TRUE(Cge.RaggruppaPartiteContabili(2024, 10, 1, 2024, 11, false));
    // The order of the two texts follows the two calls above, instalment rows first and journal
    // rows second. Both must carry the same code, or the item's rows and its journal would fall
    // into different groups.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("KEffetto = 2024")),
              (QStringList{QStringLiteral("UPDATE Scadenze SET KEffetto = 202400010 WHERE TipoScadenza = 1 AND Esercizio = 2024 "
                                          "AND Protocollo = 11"),
                           QStringLiteral("UPDATE MovContabili SET KEffetto = 202400010 WHERE FlTipoPartita = 1 AND "
                                          "EsercizioPart = 2024 AND ProtocolloPart = 11")}));
    // Neither the preparation nor the regrouping may have shown the user a message.
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

TEST_F(EffettiSQLServer, RiemissioniConIDettagliInUnaSolaIstruzione)
{
    const auto intero = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcIntero}; };
    const auto testo = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcTesto}; };
    const auto importo = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcDecimale}; };
    const auto data = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcDataOra}; };
    // The due date and the collection date both fall before the 30 June 2024 passed to the
    // elaboration.
    const QDateTime aprile(QDate(2024, 4, 30), QTime()), maggio(QDate(2024, 5, 3), QTime());
    // Sixteen re-issue rows of 100, each on a bill of its own (2024/100 to 2024/115).
    TDS::TRisultato elenco{{testo("IdConto"), data("DataScadenza"), intero("KScadenze"), intero("EsercizioEP"),
                            intero("ProtocolloEP"), importo("AvereDiv"), importo("DareDiv"), importo("Importo"),
                            importo("CValore"), importo("IncassatoRS"), data("DataIncassoRS")},
                           {}};
    TDS::TRisultato effetti{{intero("EsercizioEP"), intero("ProtocolloEP"), importo("Importo"), importo("CValore"),
                             testo("IdConto"), importo("ImportoInc"), importo("CValoreInc"), data("DataIncasso"),
                             intero("FlTrattato")},
                            {}};
    TDS::TRisultato incassi{{intero("EsercizioEP"), intero("ProtocolloEP"), intero("KScadenze"), importo("Importo"),
                             importo("CValore"), testo("IdConto"), testo("NumDocumento"), data("DataDocumento"),
                             importo("ImportoInc"), importo("CValoreInc"), data("DataIncasso"), intero("FlTrattato")},
                            {}};
    // These columns are shared by the two detail results, so a bill read in the block and one read
    // alone have the same layout, apart from the two key columns added in front for the block.
    const QList<TDS::TColonna> dettaglio{intero("KScadenze"), testo("IdTipoMovimento"), intero("EsercizioEP"),
                                         intero("ProtocolloEP"), importo("Dare"), importo("Avere"), importo("DareDiv"),
                                         importo("AvereDiv"), data("DataMovimento"), data("DataScadenza"),
                                         data("DataEsito"), intero("EsitoEffetto"), intero("FlEffetto"),
                                         intero("FlLibero01"), intero("FlScadenza")};
    // The leading pair tells which bill a detail row belongs to. The row's own EsercizioEP and
    // ProtocolloEP cannot do that, because they are 0 on a collection row.
    TDS::TRisultato tutti{QList<TDS::TColonna>{intero("EsercizioEffetto"), intero("ProtocolloEffetto")} + dettaglio, {}};
    for (int i = 0; i < 16; ++i) {
        const QString conto = i < 8 ? QStringLiteral("C1") : QStringLiteral("C2");
        // IncassatoRS starts at 0 with no collection date, so the amounts checked at the end can
        // only come from the detail rows.
        elenco.Righe.append({conto, aprile, 1000 + i, 2024, 100 + i, 100.0, 0.0, 100.0, 100.0, 0.0, QVariant()});
        effetti.Righe.append({2024, 100 + i, 100.0, 100.0, conto, 0.0, 0.0, QVariant(), 0});
        incassi.Righe.append({2024, 100 + i, 1000 + i, 100.0, 100.0, conto, QStringLiteral("F%1").arg(i), aprile, 0.0,
                              0.0, QVariant(), 0});
        // The bill's own row and its collection of 100 on 3 May; the last bill is not among them.
        if (i < 15) {
            tutti.Righe.append({2024, 100 + i, 2000 + 2 * i, QStringLiteral("RB"), 2024, 100 + i, 100.0, 0.0, 100.0, 0.0,
                                aprile, aprile, QVariant(), 0, 1, 0, 1});
            // Keys run in pairs, 2000 + 2i for the bill and 2001 + 2i for its collection: bill
            // 2024/103 has rows 2006 and 2007. The collection is in Avere, with FlEffetto 0 and
            // FlScadenza 2.
            tutti.Righe.append({2024, 100 + i, 2001 + 2 * i, QStringLiteral("AC"), 0, 0, 0.0, 100.0, 0.0, 100.0, maggio,
                                aprile, QVariant(), 0, 0, 0, 2});
        }
    }
    // Answers are tied to a fragment of the statement's text, so each fragment must be one the
    // other statements lack. The block also selects 'RS' rows, but under the alias X, and so does
    // not match the fragment with S1 used for the list.
    Server.Risultato(QStringLiteral("AS EsercizioEffetto"), tutti);
    // The last bill read alone: 60 collected.
    Server.Risultato(QStringLiteral("WHERE S.KScadenze IN"),
                     {dettaglio, {{2031, QStringLiteral("AC"), 0, 0, 0.0, 60.0, 0.0, 60.0, maggio, aprile, QVariant(), 0, 0,
                                   0, 2}}});
    Server.Risultato(QStringLiteral("S1.IdTipoMovimento = 'RS'"), elenco);
    Server.Risultato(QStringLiteral("GROUP BY SX.DataEsito"), effetti);
    Server.Risultato(QStringLiteral("R.EsercizioEP + 0"), incassi);

    TXClientDataSet cdsElenco, cdsEffetti, cdsIncassi;
    // The return value is the number of re-issue rows in the list, eight for C1 and eight for C2.
    ASSERT_EQ(Modulo.Riemissioni_Elabora(QStringLiteral("C1"), QStringLiteral("C2"), EncodeDate(2024, 6, 30),
                                         EncodeDate(2024, 1, 1), &cdsElenco, &cdsEffetti, &cdsIncassi, false),
              16);
    QStringList incassato;
    for (cdsElenco.First(); !cdsElenco.Eof(); cdsElenco.Next())
        incassato << QString::number(cdsElenco.FieldByName(QStringLiteral("IncassatoRS"))->AsFloat());
    // The fifteen values of 100 come from the block and the closing 60 from the separate reading.
    // A 0 in last place would mean that the bill absent from the block was taken as not collected.
    EXPECT_EQ(incassato.join(QLatin1Char(' ')), QStringLiteral("100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 60"));

    // One statement for the fifteen bills, with the list's period and customers; the sixteenth alone.
    const QList<TDS::TRichiesta> inBlocco = Server.RichiesteUniformi(QStringLiteral("AS EsercizioEffetto"));
    ASSERT_EQ(inBlocco.size(), 1);
    // C picks the bills with a re-issue in the period, E finds each bill's own row, and R widens
    // to every row on the same item and instalment, which is how collections with EsercizioEP 0
    // are reached. DISTINCT in K stops a detail row from counting twice when several E rows of one
    // bill share an instalment.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("AS EsercizioEffetto")),
              QStringList{QStringLiteral(
                  "SELECT K.EsercizioEP AS EsercizioEffetto, K.ProtocolloEP AS ProtocolloEffetto, S.KScadenze, "
                  "S.IdTipoMovimento, S.EsercizioEP, S.ProtocolloEP, S.Dare, S.Avere, S.DareDiv, S.AvereDiv, "
                  "S.DataMovimento, S.DataScadenza, S.DataEsito, S.EsitoEffetto, S.FlEffetto, S.FlLibero01, T.FlScadenza "
                  "FROM ( SELECT DISTINCT E.EsercizioEP, E.ProtocolloEP, R.KScadenze FROM ( SELECT DISTINCT "
                  "X.EsercizioEP, X.ProtocolloEP FROM Scadenze X WHERE +X.TipoScadenza = 1 AND X.IdTipoMovimento = 'RS' "
                  "AND X.DataDocumento >= ? AND ( ISNULL( ?, '' ) = '' OR X.IdConto >= ? ) AND ( ISNULL( ?, '' ) = '' OR "
                  "X.IdConto <= ? ) ) C INNER JOIN Scadenze E ON E.EsercizioEP = C.EsercizioEP AND E.ProtocolloEP = "
                  "C.ProtocolloEP INNER JOIN TipiMovScadenze TE ON TE.IdTipoMovimento = E.IdTipoMovimento INNER JOIN "
                  "Scadenze R ON R.TipoScadenza = E.TipoScadenza AND R.Esercizio = E.Esercizio AND R.Protocollo = "
                  "E.Protocollo AND R.NumRata = E.NumRata WHERE E.TipoScadenza = 1 AND E.FlEffetto = 1 AND TE.FlScadenza "
                  "= 1 ) K INNER JOIN Scadenze S ON S.KScadenze = K.KScadenze INNER JOIN TipiMovScadenze T ON "
                  "T.IdTipoMovimento = S.IdTipoMovimento ORDER BY K.EsercizioEP, K.ProtocolloEP, S.KScadenze")});
    // Five values for three limits: each customer limit is bound twice, once for the test that
    // leaves that side open when it is empty and once for the comparison itself.
    ASSERT_EQ(inBlocco[0].Parametri.size(), 5);
    EXPECT_EQ(inBlocco[0].Parametri[0].toDateTime().date(), QDate(2024, 1, 1));
    EXPECT_EQ(inBlocco[0].Parametri.mid(1), (QVariantList{QStringLiteral("C1"), QStringLiteral("C1"),
                                                           QStringLiteral("C2"), QStringLiteral("C2")}));
    const QList<TDS::TRichiesta> soli = Server.RichiesteUniformi(QStringLiteral("WHERE S.KScadenze IN"));
    ASSERT_EQ(soli.size(), 1);
    // The separate reading is bound to the year and number of the bill, 100 + 15 = 115, and not to
    // the keys of its rows.
    EXPECT_EQ(soli[0].Parametri, (QVariantList{2024, 115}));
}
