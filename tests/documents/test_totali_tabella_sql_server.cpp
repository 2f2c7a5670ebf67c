// The totals table's statements as SQL Server receives them, through the tests' TDS stand-in: the
// bulk deletion with its national-character code literal, and the stored instalments read with
// the document's key bound.
#include "documents/totals/totali_docs.h"

#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
// Members are destroyed in reverse order, so the datasets and the query go before Db, and Db goes
// before the Server it talks to. P holds plain pointers to Testa, Tot and Q, which the fixture
// keeps alive for the whole test.
struct TotaliTabellaSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMICalcoloTotaliDocs> Totali = std::make_unique<TDMICalcoloTotaliDocs>();
    TXCustomClientDataSet Testa;
    TXClientTable Tot;
    TXQuery Q;
    TXParam_TotaliDocs P;

    TotaliTabellaSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("TotaliSQLServer"));
        Db.Open();
        Testa.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        // Twelve groups of columns with two-digit suffixes, Scadenza01 to Scadenza12 and likewise
        // for Rata and IdTipoMov. The read test relies on the padding when it asks for Rata02.
        for (int i = 1; i <= 12; ++i) {
            const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
            Testa.FieldDefs.Add(QStringLiteral("Scadenza") + n, ftDateTime);
            Testa.FieldDefs.Add(QStringLiteral("Rata") + n, ftFloat);
            Testa.FieldDefs.Add(QStringLiteral("IdTipoMov") + n, ftString, 3);
        }
        Testa.CreateDataSet();
        // The single posted row supplies the document key 345. Its instalment columns stay unset,
        // so whatever Rata02 holds later came from the read.
        Testa.Append();
        Testa.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(345);
        Testa.Post();
        Tot.SetDBConnection(&Db);
        Tot.SetXTableName(QStringLiteral("FattureCliTot"));
        Q.SetDatabase(&Db);
        P.FlTipoDocumento = 1;
        P.DST = &Testa;
        P.DSTotali = &Tot;
        P.QAppo = &Q;
    }
};
} // namespace

TEST_F(TotaliTabellaSQLServer, EliminazioneDaProgressivoELetturaRate)
{
    TKRigoTotali r;
    // The quote inside the code is deliberate: X'Y has to reach the server as N'X''Y', with the
    // quote doubled. The 2 becomes the lower bound of the deletion, Progressivo >= 2.
    Totali->InizializzaRigoTotali(P, r, QStringLiteral("X'Y"), 2);
    ASSERT_TRUE(Totali->ScriviRigoTotali(P, r, false, true));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("DELETE FROM FattureCliTot")),
              QStringList({"DELETE FROM FattureCliTot WHERE KFattCliT = 345 AND TipoRecord = N'X''Y' AND "
                           "Progressivo >= 2"}));

    // The canned answer is chosen by a fragment of the statement, so it must be registered before
    // the read. Its columns stand in the order of the SELECT list checked below.
    Server.Risultato(
        QStringLiteral("TipoRecord = 'SCD'"),
        {{{QStringLiteral("NumRata"), TServerTDSFinto::tcIntero},
          {QStringLiteral("Codice"), TServerTDSFinto::tcTesto},
          {QStringLiteral("Importo1"), TServerTDSFinto::tcDecimale},
          {QStringLiteral("Data"), TServerTDSFinto::tcDataOra},
          {QStringLiteral("Importo2"), TServerTDSFinto::tcDecimale},
          {QStringLiteral("Importo3"), TServerTDSFinto::tcDecimale}},
         {{2, QStringLiteral("RB"), QStringLiteral("120.50"), QDateTime(QDate(2026, 5, 31), QTime(0, 0)),
           QStringLiteral("0.00"), QStringLiteral("120.50")}}});
    ASSERT_TRUE(Totali->LeggiScadenzeTotali(1, 345, &Q, &Testa, P));
    const QStringList testi = Server.TestiUniformi(QStringLiteral("TipoRecord = 'SCD'"));
    ASSERT_EQ(testi.size(), 1);
    EXPECT_TRUE(
        testi[0].startsWith(QStringLiteral("SELECT NumRata, Codice, Importo1, Data, Importo2, Importo3 FROM "
                                           "FattureCliTot WHERE KFattCliT = ")))
        << testi[0].toStdString();
    // The deletion writes 345 into its text, while this read binds it, so the digits must not
    // appear in the statement.
    EXPECT_FALSE(testi[0].contains(QStringLiteral("345"))) << testi[0].toStdString();
    EXPECT_DOUBLE_EQ(Testa.FieldByName(QStringLiteral("Rata02"))->AsFloat(), 120.5);
    // NumRata counts from 1 and ElencoScadenze from 0: instalment 2 fills column Rata02 and list
    // element 1.
    EXPECT_EQ(P.ElencoScadenze[1].IdTipoMov, QStringLiteral("RB"));
    EXPECT_EQ(P.ElencoScadenze[1].Scadenza, EncodeDate(2026, 5, 31));
}
