// The general ledger's statements as SQL Server receives them, through the tests' TDS stand-in:
// the fiscal year of a date with the server's date literal, the rows of an entry to delete, the
// open item under a bill with and without its protocol, the journal's counter.
#include "accounting/generale/dmib_cge.h"

#include "data/connection.h"
#include "data/query.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

// Each test queues answers with Server.Risultato, keyed by a piece of the statement's text, calls
// Modulo, then reads back from Server the statements it received. The member order matters: C++
// destroys members in reverse, so Modulo goes before the Db it was given, and Db before Server.
struct GeneraleSQLServer : ::testing::Test {
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TDMIBCge Modulo;
    GeneraleSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaGeneraleTDS"));
        Modulo.SetDatabase(&Db);
    }
};
} // namespace

TEST_F(GeneraleSQLServer, EsercizioDellaData)
{
    // Columns but no rows: both readings below find no year, hence -1 and false. The test is about
    // the statement's text, so one column is enough although the statements ask for ten.
    Server.Risultato(QStringLiteral("FROM ProtContabili"), {{{QStringLiteral("Esercizio"), TDS::tcIntero}}, {}});
    QString msg;
    // Day 31 makes the order in the literal visible: 31 March must arrive as '03/31/2023', month
    // first.
    EXPECT_EQ(Modulo.ControlloDataMC(EncodeDate(2023, 3, 31), msg, true), -1);
    TDatiProtCont e;
    EXPECT_FALSE(Modulo.LeggiDatiNumEsercizio(2024, e));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM ProtContabili")),
              (QStringList{QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec, "
                                          "EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale FROM ProtContabili WHERE "
                                          "DataInizio <= '03/31/2023' AND DataFine >= '03/31/2023'"),
                           QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec, "
                                          "EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale FROM ProtContabili WHERE "
                                          "Esercizio = 2024")}));
}

TEST_F(GeneraleSQLServer, RigheDelMovimentoDaEliminare)
{
    const QList<TDS::TColonna> colonne{{QStringLiteral("KMovConT"), TDS::tcIntero}, {QStringLiteral("Esercizio"), TDS::tcIntero},
                                       {QStringLiteral("Protocollo"), TDS::tcIntero}};
    // The header row of entry 10 gives year 2024 and protocol 5, the two values the search for the
    // entry's rows must use in place of the key.
    Server.Risultato(QStringLiteral("FROM MovContabiliT"), {colonne, {{10, 2024, 5}}});
    Server.Risultato(QStringLiteral("FROM MovContabili"), {{{QStringLiteral("KMovcon"), TDS::tcIntero}}, {}});
    TXQuery teste, righe;
    for (TXQuery *q : {&teste, &righe}) {
        q->SetDatabase(&Db);
        q->UsaDizionario = false;
    }
    teste.SetSQL(QStringLiteral("SELECT KMovConT, Esercizio, Protocollo FROM MovContabiliT"));
    // A starting text on key -1; the search checked below has another condition, built on year and
    // protocol.
    righe.SetSQL(QStringLiteral("SELECT KMovcon FROM MovContabili WHERE KMovcon = -1"));
    EXPECT_TRUE(Modulo.EliminaMovContabile(10, &teste, &righe, nullptr, true));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("SELECT KMovcon, Esercizio")),
              QStringList{QStringLiteral("SELECT KMovcon, Esercizio, Protocollo FROM MovContabili WHERE Esercizio = 2024 AND "
                                         "Protocollo = 5")});
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

TEST_F(GeneraleSQLServer, PartiteSottoEffetto)
{
    Server.Risultato(QStringLiteral("UPDATE MovContabili"), {{}, {{}}});
    // The value written in KEffetto is the year times 100000 plus the protocol: 2024 * 100000 + 12
    // = 202400012.
    EXPECT_TRUE(Modulo.RaggruppaPartiteContabili(2024, 12, 1, 2023, 77, false));
    EXPECT_TRUE(Modulo.RaggruppaPartiteContabili(2024, 12, 2, 2023, 78, true));
    // With the last argument true the rows also take the new year and protocol, 2024 and 12. The
    // WHERE still names 2023 and 78, because SQL tests the condition on the values before the
    // update.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("UPDATE MovContabili")),
              (QStringList{QStringLiteral("UPDATE MovContabili SET KEffetto = 202400012 WHERE FlTipoPartita = 1 AND "
                                          "EsercizioPart = 2023 AND ProtocolloPart = 77"),
                           QStringLiteral("UPDATE MovContabili SET KEffetto = 202400012 , EsercizioPart = 2024, "
                                          "ProtocolloPart = 12 WHERE FlTipoPartita = 2 AND EsercizioPart = 2023 AND "
                                          "ProtocolloPart = 78")}));
}

TEST_F(GeneraleSQLServer, ContatoreInUnaIstruzione)
{
    Server.Risultato(QStringLiteral("UPDATE ProtContabili"), {{}, {{}}});
    Server.Risultato(QStringLiteral("SELECT Progressivo FROM ProtContabili"),
                     {{{QStringLiteral("Progressivo"), TDS::tcIntero}}, {{41}}});
    // The number is read after the increment, so it is the counter's new value: a counter at 40
    // gives 41.
    EXPECT_EQ(Modulo.ProssimoProtocolloContabile(2024), 41);
    const QList<TDS::TRichiesta> r = Server.RichiesteUniformi(QStringLiteral("ProtContabili"));
    ASSERT_EQ(r.size(), 2);
    // The server adds the 1 itself and keeps the row locked until the transaction ends, so two
    // callers cannot get the same number. Reading first and writing the sum back would lose that.
    EXPECT_EQ(r[0].Testo, QStringLiteral("UPDATE ProtContabili SET Progressivo = Progressivo + 1 WHERE Esercizio = ?"));
    EXPECT_EQ(r[0].Parametri, QVariantList{2024});
    EXPECT_EQ(r[1].Testo, QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = ?"));
    // The two inside one transaction of its own, the caller having none.
    QStringList passi;
    // Transaction requests are kept beside the counter's statements, each cut to its first word,
    // so that their order can be compared. What follows the COMMIT is not checked.
    for (const TDS::TRichiesta &q : Server.Richieste())
        if (q.Tipo == TDS::trTransazione || q.Testo.contains(QLatin1String("ProtContabili")))
            passi << q.Testo.simplified().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(passi.mid(0, 4), (QStringList{QStringLiteral("BEGIN"), QStringLiteral("UPDATE"), QStringLiteral("SELECT"),
                                            QStringLiteral("COMMIT")}))
        << passi.join(QLatin1Char('|')).toStdString();
}
