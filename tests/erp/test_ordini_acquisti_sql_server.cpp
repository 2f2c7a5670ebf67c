// The allocation of a received quantity to open supplier-order lines and the payee's INPS band as
// SQL Server receives them, through the tests' TDS stand-in.
#include "base/string_list.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "erp/purchasing/dmis_acq.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// These four helpers pair a column name with its TDS type, so that the prepared result sets below
// can be written like small tables.
TServerTDSFinto::TColonna ColTOrdSS(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIOrdSS(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColDOrdSS(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale}; }
TServerTDSFinto::TColonna ColOOrdSS(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

struct OrdiniAcqSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISAcq> Modulo;
    OrdiniAcqSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~OrdiniAcqSQLServer() override
    {
        Modulo.reset();
        // The current user is global state that outlasts the fixture; resetting it keeps one
        // test's user from reaching the next.
        UtenteCorrente() = TUtenteCorrente();
    }
};
}  // namespace

TEST_F(OrdiniAcqSQLServer, RipartizioneSulleRigheAperte)
{
    const QDateTime data(QDate(2025, 3, 1), QTime(0, 0));
    // Prepared answers are chosen by a piece of the request text. Esito 1 grants the reservation
    // of an order, and 0, used in the next test, refuses it.
    Server.Risultato(QStringLiteral("spPrenota"), {{ColIOrdSS("Esito")}, {{1}}});
    Server.Risultato(QStringLiteral("FROM t_SelOrdForBR R"),
                     {{ColIOrdSS("KOrdiniForT"), ColIOrdSS("KOrdiniForR"), ColDOrdSS("QtaDaSpedire"),
                       ColTOrdSS("IdCausale"), ColIOrdSS("Numero"), ColOOrdSS("DataDocumento")},
                      {{501, 11, 4.0, QStringLiteral("OF"), 1, data}, {502, 21, 8.0, QStringLiteral("OF"), 2, data}}});
    TXQuery q;
    q.SetDatabase(&Db);
    TStringList righe, teste;
    // The quote inside the product code is there to show, in the SELECT checked below, that it is
    // doubled within the N'' literal.
    ASSERT_TRUE(Modulo->CheckOrdiniForBC(QStringLiteral("VITE 'M8'"), 10, righe, nullptr, nullptr, &q, 11, &teste));
    EXPECT_EQ(righe.Lista(), (QStringList{"11#4#2", "21#6#1"}));
    EXPECT_EQ(teste.Lista(), (QStringList{"501", "502"}));
    QStringList testi;
    for (const TServerTDSFinto::TRichiesta &r : Server.RichiesteUniformi(QStringLiteral("t_SelOrdForBR")))
        testi << r.Testo;
    EXPECT_EQ(testi, QStringList{QStringLiteral(
                         "SELECT R.*, T.* FROM t_SelOrdForBR R INNER JOIN t_SelOrdForBT T ON( T.KOrdiniForT = "
                         "R.KOrdiniForT ) WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'VITE ''M8'''")});
    // Each head reserved once, under the invoice program's code.
    QStringList prenotazioni;
    for (const TServerTDSFinto::TRichiesta &r : Server.RichiesteUniformi(QStringLiteral("spPrenota"))) {
        QStringList valori;
        for (const QVariant &v : r.Parametri)
            valori << v.toString();
        // Text and parameters are joined so that the checks find the program code and the order
        // key in whichever of the two they travel.
        prenotazioni << r.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // Stops the test before prenotazioni[0] is read from a list that might be empty.
    ASSERT_EQ(prenotazioni.size(), 2);
    EXPECT_TRUE(prenotazioni[0].contains(QStringLiteral("SACQ0008F")) && prenotazioni[0].contains(QStringLiteral("501")))
        << prenotazioni[0].toStdString();
}

TEST_F(OrdiniAcqSQLServer, OrdineInUsoSaltatoConIlSuoMessaggio)
{
    const QDateTime data(QDate(2025, 3, 1), QTime(0, 0));
    // Another user holds order 502.
    Server.Risultato(QStringLiteral("N'502'"), {{ColIOrdSS("Esito")}, {{0}}});
    Server.Risultato(QStringLiteral("spPrenota"), {{ColIOrdSS("Esito")}, {{1}}});
    // Order 502 appears before and after 501, so the test also covers meeting a refused order
    // again once another one has been accepted.
    Server.Risultato(QStringLiteral("FROM t_SelOrdForBR R"),
                     {{ColIOrdSS("KOrdiniForT"), ColIOrdSS("KOrdiniForR"), ColDOrdSS("QtaDaSpedire"),
                       ColTOrdSS("IdCausale"), ColIOrdSS("Numero"), ColOOrdSS("DataDocumento")},
                      {{502, 21, 8.0, QStringLiteral("OF"), 2, data}, {501, 11, 4.0, QStringLiteral("OF"), 1, data},
                       {502, 22, 3.0, QStringLiteral("OF"), 2, data}}});
    TXQuery q;
    q.SetDatabase(&Db);
    TStringList righe, teste;
    ASSERT_TRUE(Modulo->CheckOrdiniForBC(QStringLiteral("VITE"), 10, righe, nullptr, nullptr, &q, 10, &teste));
    EXPECT_EQ(righe.Lista(), (QStringList{"11#4#2", "0#6#0"}));
    // A refused order is left out of the heads list, so callers find there only the orders
    // reserved for them.
    EXPECT_EQ(teste.Lista(), QStringList{"501"});
    QStringList mostrati;
    for (const auto &m : Ui.MessaggiPersonalizzati)
        mostrati << m.testo;
    // Once per line of the head held elsewhere: the suite asks again for each.
    EXPECT_EQ(mostrati, (QStringList{"Ordine: OF-2 del 01/03/2025 in uso da altro utente",
                                     "Ordine: OF-2 del 01/03/2025 in uso da altro utente"}));
    // A delivery note without the purchasing module reserves under the supplier orders' program.
    EXPECT_FALSE(Server.RichiesteUniformi(QStringLiteral("SORF0013F")).isEmpty());
}
