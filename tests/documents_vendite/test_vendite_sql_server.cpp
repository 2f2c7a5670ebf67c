// The sales module's statements as SQL Server receives them, through the tests' TDS stand-in: the
// barcode selection and its reservation calls, the checks of an invoice number against later years
// and the retail link.
#include "documents/sales/dmis_ven.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// These builders give a column its name and wire type for the canned result sets, whose rows must
// list their values in the same order as the columns.
TServerTDSFinto::TColonna ColTVen(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIVen(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColDVen(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 4}; }
TServerTDSFinto::TColonna ColOVen(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

struct VenditeSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISVen> Modulo;
    std::unique_ptr<TXKP7Config> Config;

    VenditeSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo.reset(CreaDataModule<TDMISVen>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~VenditeSQLServer() override
    {
        // ConfigDitta is a global that Configurazione points at this fixture's object. It is
        // cleared before Config is freed, and only if it still points there, so that a later test
        // can't follow a dangling pointer.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        Modulo.reset();
        // The current user is shared by the whole process; a default value keeps one test's
        // settings out of the next.
        UtenteCorrente() = TUtenteCorrente();
    }
    // Each row is module, configuration number and option text. The answer is registered before
    // the configuration object is built, so it is in place whenever that object reads the table.
    void Configurazione(const QList<QVariantList> &righe)
    {
        Server.Risultato(QStringLiteral("FROM Configurazioni"), {{ColTVen("Modulo"), ColTVen("NumConfig"), ColTVen("Opzioni")}, righe});
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    // Gives the statements containing the fragment in the order received, with bound values
    // appended, as in "... Numero = ? [2024,4,5]". Transaction requests are left out.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << (valori.isEmpty() ? q.Testo : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

TEST_F(VenditeSQLServer, SelezioneBarcodeEPrenotazioniDegliOrdini)
{
    Configurazione({{QStringLiteral("BPOS"), QStringLiteral("01"), QStringLiteral("FlRicOrdine1=2\r\nFlOrdRicOrdine1=1")}});
    const QDateTime giorno(QDate(2025, 3, 2), QTime(0, 0));
    // Both rows still have 4 to ship. The row of order 20 comes first, so the refused reservation
    // is met before the one that succeeds.
    Server.Risultato(QStringLiteral("FROM t_SelOrdCliBR"),
                     {{ColIVen("KOrdiniCliR"), ColIVen("KOrdiniCliT"), ColTVen("IdCausale"), ColIVen("Numero"),
                       ColOVen("DataDocumento"), ColDVen("QtaDaSpedire")},
                      {{201, 20, QStringLiteral("OC"), 6, giorno, QStringLiteral("4")},
                       {101, 10, QStringLiteral("OC"), 5, giorno, QStringLiteral("4")}}});
    // Order 20 is held by another session.
    Server.Risultato(QStringLiteral("N'20'"), {{ColIVen("Esito")}, {{0}}});
    // This fragment also matches the call for order 20. The results expected below need the
    // narrower answer, registered first, to win for that order.
    Server.Risultato(QStringLiteral("spPrenota"), {{ColIVen("Esito")}, {{1}}});
    TXQuery selezione;
    selezione.SetDatabase(&Db);
    QStringList righe, teste;
    // 10 pieces are asked for. Order 20 is refused and contributes nothing, row 101 gives 4, and
    // the remaining 10 - 4 = 6 come back as the entry with row key 0.
    EXPECT_TRUE(Modulo->CheckOrdiniBC(QStringLiteral("ART'1"), 10, righe, nullptr, nullptr, &selezione, 1, &teste));
    EXPECT_EQ(righe, (QStringList{"101#4#2", "0#6#0"}));
    EXPECT_EQ(teste, QStringList{"10"});
    // The product code ART'1 must reach the server with its apostrophe doubled, inside an N''
    // literal.
    EXPECT_EQ(Istruzioni(QStringLiteral("t_SelOrdCliBR")),
              QStringList{QStringLiteral("SELECT R.*, T.* FROM t_SelOrdCliBR R INNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT = "
                                         "R.KOrdiniCliT ) WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'ART''1' "
                                         "ORDER BY T.DataDocumento DESC")});
    // The calls follow the row order, and the refusal of order 20 does not stop the attempt on
    // order 10.
    EXPECT_EQ(Istruzioni(QStringLiteral("spPrenota")),
              (QStringList{QStringLiteral("EXEC spPrenota N'OrdiniCliTeste', N'SVEN0008F', N'20'"),
                           QStringLiteral("EXEC spPrenota N'OrdiniCliTeste', N'SVEN0008F', N'10'")}));
    // A fatal assertion, because first() on the next line needs at least one message.
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().testo, QStringLiteral("Ordine: OC-6 del 02/03/2025 in uso da altro utente"));
}

TEST_F(VenditeSQLServer, NumeroControGliAnniSuccessiviECollegamentoAlDettaglio)
{
    Configurazione({{QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlNumFatturaUnivocaAnnoInizio=2024")}});
    // Only the second check sorts by Numero, so the search for the same number gets no row from
    // this answer, while the search for the lowest later number finds 3.
    Server.Risultato(QStringLiteral("ORDER BY Numero"),
                     {{ColIVen("Numero"), ColOVen("DataDocumento")}, {{3, QDateTime(QDate(2025, 1, 15), QTime(0, 0))}}});
    QString msg;
    // Number 5 of series 4 in 2024 is refused because 2025 already holds number 3, which is lower.
    EXPECT_FALSE(Modulo->TestNumeroFatturaSequenziale(2024, 4, 5, 1, 0, 0, msg));
    EXPECT_EQ(msg, QStringLiteral("Esiste già il documento n. 3 del 15/01/2025 - Il numero documento non è coerente."));
    // The order matters here: first the same number in later years, then the lowest number in
    // those years.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM FattureCliTeste")),
              (QStringList{QStringLiteral("SELECT TOP 1 DataDocumento FROM FattureCliTeste WHERE Anno > ? AND Serie = ? AND "
                                          "Numero = ? [2024,4,5]"),
                           QStringLiteral("SELECT TOP 1 Numero, DataDocumento FROM FattureCliTeste WHERE Anno > ? AND Serie = ? "
                                          "ORDER BY Numero [2024,4]")}));
    Server.Risultato(QStringLiteral("FROM VenditeDettT"), {{ColIVen("Conta")}, {{1}}});
    EXPECT_TRUE(Modulo->CheckCollegamentoSVED(3, 80));
    // The canned count would be 1 for this call too. The single statement expected below shows
    // that a first argument of 5 is answered without a query.
    EXPECT_FALSE(Modulo->CheckCollegamentoSVED(5, 80));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VenditeDettT")),
              QStringList{QStringLiteral("SELECT COUNT( KVenditaDettT ) FROM VenditeDettT WHERE FlGenFattura = 1 AND "
                                         "KFatturaRif = 80")});
}
} // namespace
