// The production requests' batches and deletes, and the routing batch, as SQL Server receives them,
// through the tests' TDS stand-in.
#include "erp/production/dmis_prb.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColTPrbR(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto};
}
TServerTDSFinto::TColonna ColIPrbR(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}

// Production is active, so that the module gets as far as sending its statements. The cycle and
// alternative lookups give 0, since the tests here check the text sent and not the requests
// written.
struct CicliAttivi : IServiziCicli {
    bool ModuloProduzione_Attivo() override { return true; }
    bool MagazzinoFasi_Attivo() override { return true; }
    bool Produzione_Attivo() override { return true; }
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &, const QString &, TDateTime, const QString &) override { return 0; }
    bool UltimaFaseODP(int) override { return false; }
};

// Connects the module to a scripted server: a test registers the answer for a fragment of
// statement text, calls the module, then compares the statements the server received. An answer
// must be registered before the call that needs it.
struct PrbRichiesteSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TXKP7Config> Config;
    std::unique_ptr<TDMISPrb> Modulo;
    CicliAttivi Cicli;
    TXCustomClientDataSet Testa;

    PrbRichiesteSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaPrbRichiesteTDS"));
        // Registered before the configuration is created, so that open orders count as managed
        // from the first read. The update test sees this as the last parameter, 1.
        Server.Risultato(
            QStringLiteral("FROM Configurazioni"),
            {{ColTPrbR("Modulo"), ColTPrbR("NumConfig"), ColTPrbR("Opzioni")},
             {{QStringLiteral("SPRB"), QStringLiteral("03"), QStringLiteral("FlOrdiniAperti=1")}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        // The global pointer just borrows the object; this fixture keeps ownership.
        ConfigDitta = Config.get();
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        InstallaServiziCicli(&Cicli);
        // A dataset in memory with one record stands for the order head. The update takes its key
        // from here, so 4101 comes back as a statement parameter.
        Testa.FieldDefs.Add(QStringLiteral("KOrdiniCliT"), ftInteger);
        Testa.CreateDataSet();
        Testa.Append();
        Testa.FieldByName(QStringLiteral("KOrdiniCliT"))->SetAsInteger(4101);
        Testa.Post();
    }
    ~PrbRichiesteSQLServer() override
    {
        InstallaServiziCicli(nullptr);
        Modulo.reset();
        // Cleared while the object still exists, so the global pointer is never left on freed
        // memory; a pointer set by someone else isn't touched.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        // The current user is shared by the whole process, so it goes back to its initial state
        // for the next test.
        UtenteCorrente() = TUtenteCorrente();
    }
    // Gives the received statements containing the fragment, each followed by its parameters in
    // brackets. Three values end the text with [4101,0,1], and a statement without parameters ends
    // with [].
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return r;
    }
};
} // namespace

TEST_F(PrbRichiesteSQLServer, LetturaDegliOrdiniERichieste)
{
    // No order rows come back, so the generation has nothing to write and the test can look at the
    // reading batch alone.
    Server.Risultato(QStringLiteral("FROM OrdiniCliRighe O"), {{ColIPrbR("KOrdiniCliR")}, {}});
    Server.Risultato(QStringLiteral("DELETE R"), {{}, {}});
    Server.Risultato(QStringLiteral("FROM PRDRichieste"),
                     {{ColIPrbR("KPRDRichiesta"), ColIPrbR("KDettQta")}, {}});
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(4101))
        << (Ui.MessaggiPersonalizzati.isEmpty() ? std::string()
                                                : Ui.MessaggiPersonalizzati[0].testo.toStdString());
    // The variable name occurs in the generation's batch and not in the update's, which declares
    // @KTesta; that makes it a usable key for finding the statement.
    const QStringList generazione = Istruzioni(QStringLiteral("@KTestaOrd"));
    ASSERT_EQ(generazione.size(), 1);
    // PR.KPRDRichiesta IS NULL is what keeps a requested row from being requested again. An
    // alternative of -1 means that the order chose none, and the join then takes the ST row with
    // FlAltPref = 1. QtaRigo takes off the picked quantity but the WHERE doesn't: with 5 ordered
    // and 5 picked the row is still read, with a QtaRigo of 0. Notes are just counted here,
    // through FlNote.
    EXPECT_EQ(
        generazione[0],
        QStringLiteral(
            "DECLARE @KTestaOrd integer SET @KTestaOrd = ? SELECT O.KOrdiniCliR, D.KDettQta, O.IdProdotto, "
            "ISNULL( "
            "D.IdVariante, '' ) AS IdVariante, ISNULL( AL.IdAlternativa, -1 ) AS IdAlternativa, ISNULL( "
            "D.IdLotto, '' ) "
            "AS IdLottoRientro, O.IdUM, O.FattConvProd, O.DataRichiesta, O.DataConsegna, O.DataProduzione, "
            "O.IdMagazzino, O.IdProgetto, T.IdZonaConsegna, O.IdCliente, O.IdDestinazione, O.FlContoLavoro, "
            "T.Anno, "
            "T.Serie, T.Numero, T.IdCausale, T.DataDocumento, A.LeadTimeProd, T.LivPriorita, O.IdUnitaProd, "
            "C.FlAperto AS FlOrdineAperto, SUM( ( O.QuantitaOrd - O.QuantitaSpe - O.QuantitaAnn - "
            "O.QuantitaSal - "
            "O.QuantitaPre ) ) AS QtaRigo, ISNULL( SUM( ( D.Quantita - D.QuantitaSpe - D.QuantitaAnn - "
            "D.QuantitaSal "
            "- D.QuantitaPre ) ), 0 ) AS QtaDet, SUM( CAST( CASE WHEN O.Note01 IS NULL THEN 0 ELSE 1 END AS "
            "INTEGER "
            ") ) AS FlNote FROM OrdiniCliRighe O INNER JOIN OrdiniCliTeste T ON ( T.KOrdiniCliT = "
            "O.KOrdiniCliT ) "
            "INNER JOIN CausaliOrdCli C ON ( C.IdCausale = T.IdCausale ) LEFT JOIN DettQtaDoc D ON ( "
            "D.FlTipoDocumento = 2 AND D.KTestaDoc = O.KOrdiniCliT AND D.KRigoDoc = O.KOrdiniCliR ) LEFT "
            "JOIN "
            "PRDOrdiniAlt AL ON ( AL.KOrdineT = O.KOrdiniCliT AND AL.KOrdineR = O.KOrdiniCliR AND "
            "AL.IdProdotto = "
            "O.IdProdotto AND AL.IdVariante = ISNULL( D.IdVariante, '' ) ) INNER JOIN Articoli A ON ( "
            "A.IdProdotto "
            "= O.IdProdotto ) INNER JOIN Magazzini M ON ( M.IdMagazzino = O.IdMagazzino ) INNER JOIN "
            "PRDArticoliSchedeT ST ON ( ST.IdProdotto = O.IdProdotto AND ST.IdVariante = ISNULL( "
            "D.IdVariante, '' ) "
            "AND ( ( ISNULL( AL.IdAlternativa, -1 ) <> -1 AND ST.IdAlternativa = ISNULL( AL.IdAlternativa, "
            "-1 ) ) OR ( "
            "ISNULL( AL.IdAlternativa, -1 ) = -1 AND ST.FlAltPref = 1 ) ) AND T.DataDocumento BETWEEN "
            "ST.DataInizio "
            "AND ST.DataFine ) LEFT JOIN PRDRichieste PR ON ( PR.KOrdiniCliR = O.KOrdiniCliR ) WHERE "
            "C.FlEscludiProd = 0 AND T.FlSospeso = 0 AND T.FlStato < 2 AND PR.KPRDRichiesta IS NULL AND "
            "T.KOrdiniCliT = @KTestaOrd AND O.FlStato < 2 AND ( O.QuantitaOrd - O.QuantitaSpe - "
            "O.QuantitaAnn - "
            "O.QuantitaSal ) > 0 GROUP BY O.KOrdiniCliR, D.KDettQta, O.IdProdotto, ISNULL( D.IdVariante, '' "
            "), "
            "ISNULL( AL.IdAlternativa, -1 ), ISNULL( D.IdLotto, '' ), O.IdUM, O.FattConvProd, "
            "O.DataRichiesta, "
            "O.DataConsegna, O.DataProduzione, O.IdMagazzino, O.IdProgetto, T.IdZonaConsegna, O.IdCliente, "
            "O.IdDestinazione, O.FlContoLavoro, T.Anno, T.Serie, T.Numero, T.IdCausale, T.DataDocumento, "
            "A.LeadTimeProd, T.LivPriorita, O.IdUnitaProd, C.FlAperto [4101]"));

    // No differences to apply, so the update sends its reading batch and then the cleanup of
    // orphans.
    Server.Risultato(QStringLiteral("@FlOrdiniAperti"), {{ColIPrbR("KPRDRichiesta")}, {}});
    EXPECT_TRUE(
        Modulo->AggiornaPRDRichieste(Modulo->DataSetModulo(QStringLiteral("TRSPRDRichieste")), &Testa, 0))
        << Ui.MessaggiPersonalizzati.size();
    const QStringList aggiornamento = Istruzioni(QStringLiteral("@FlOrdiniAperti"));
    ASSERT_EQ(aggiornamento.size(), 1);
    EXPECT_TRUE(aggiornamento[0].startsWith(QStringLiteral(
        "DECLARE @KTesta integer DECLARE @KRigo integer DECLARE @FlOrdiniAperti integer SET @KTesta = ? SET "
        "@KRigo = ? SET @FlOrdiniAperti = ? SELECT O.DataDocumento, R.KPRDRichiesta, ISNULL( D.KDettQta, 0 ) "
        "AS KDettOrd, O.IdProdotto AS IdProdottoOrd,")))
        << aggiornamento[0].toStdString();
    // The parameters are the head, row 0 for the whole order, and 1 for open orders managed. A
    // request outside any production order counts as state 0 through ISNULL, so it is always open
    // to the update. State 1 is let in just for a request with FlOrdineAperto = 1 while the option
    // is on.
    EXPECT_TRUE(aggiornamento[0].endsWith(QStringLiteral(
        "WHERE ( ( @KTesta <> 0 AND T.KOrdiniCliT = @KTesta ) OR ( @KRigo <> 0 AND O.KOrdiniCliR = @KRigo ) "
        ") "
        "AND ( ( ( @FlOrdiniAperti = 0 OR R.FlOrdineAperto = 0 ) AND ISNULL( OD.FlStato, 0 ) IN ( 0, -1 ) ) "
        "OR "
        "( @FlOrdiniAperti = 1 AND R.FlOrdineAperto = 1 AND ISNULL( OD.FlStato, 0 ) IN ( 0, 1, -1 ) ) ) AND "
        "O.FlStato < 2 AND ( O.QuantitaOrd - O.QuantitaSpe - O.QuantitaAnn - O.QuantitaSal ) > 0 "
        "[4101,0,1]")))
        << aggiornamento[0].toStdString();
    // One delete over both calls: the generation sends none. It has no parameters because it isn't
    // limited to the order being updated; it takes each request of origin 1 whose order row is
    // gone and whose production order is absent or in state 0.
    EXPECT_EQ(Istruzioni(QStringLiteral("DELETE R")),
              QStringList{QStringLiteral(
                  "DELETE R FROM PRDRichieste R LEFT JOIN OrdiniCliRighe O ON ( O.KOrdiniCliR = "
                  "R.KOrdiniCliR ) LEFT JOIN PRDODP OD ON ( OD.KODP = R.KODP ) WHERE R.FlOrigine = 1 "
                  "AND O.KOrdiniCliR IS NULL AND ISNULL( OD.FlStato, 0 ) = 0 []")});
}

TEST_F(PrbRichiesteSQLServer, InstradamentoEAnnullamenti)
{
    // The server answers with one unit whatever the filter says, so the value checked below shows
    // that the result is carried out through unita, and the text check covers the filter.
    Server.Risultato(QStringLiteral("FROM PRDUnitaProdAss"),
                     {{ColTPrbR("IdUnitaProd")}, {{QStringLiteral("PD")}}});
    QString unita;
    EXPECT_TRUE(Modulo->GestioneInstradamento(0, 3, QStringLiteral("SEDIA"), unita));
    EXPECT_EQ(unita, QStringLiteral("PD"));
    // TOP 1 relies on the descending order to prefer the most specific rule: one naming SEDIA
    // comes before one with a blank product, then category decides, then warehouse. With the
    // ordering changed, a general rule could win over a specific one.
    EXPECT_EQ(
        Istruzioni(QStringLiteral("FROM PRDUnitaProdAss")),
        QStringList{QStringLiteral("DECLARE @IdUnitaProd Nvarchar( 3 ) DECLARE @IdProdotto Nvarchar( 22 ) "
                                   "DECLARE @IdMagazzino integer SET "
                                   "@IdUnitaProd = ? SET @IdProdotto = ? SET @IdMagazzino = ? SELECT TOP 1 "
                                   "A.IdUnitaProd FROM PRDUnitaProdAss "
                                   "A INNER JOIN Articoli AR ON ( AR.IdProdotto = @IdProdotto ) WHERE ( ( "
                                   "A.IdMagazzino = 0 OR A.IdMagazzino "
                                   "= @IdMagazzino ) AND ( A.IdCategoria = '' OR A.IdCategoria = "
                                   "AR.IdCategoria ) AND ( A.IdProdotto = '' OR "
                                   "A.IdProdotto = @IdProdotto ) AND ( @IdUnitaProd = '' OR A.IdUnitaProd = "
                                   "@IdUnitaProd ) ) ORDER BY "
                                   "A.IdProdotto DESC, A.IdCategoria DESC, A.IdMagazzino DESC [,SEDIA,3]")});

    // No units are returned for the production orders, so no unit needs marking.
    Server.Risultato(QStringLiteral("FROM PRDODP WHERE KODP IN"), {{ColTPrbR("IdUnitaProd")}, {}});
    Modulo->CancellaRDPDaOrdini(4101, 77);
    // The order of the two matters: the production orders are reached through the requests' KODP,
    // so they must be read before the delete removes that link. Both statements are limited to row
    // 77, not to the whole head.
    EXPECT_EQ(Istruzioni(QStringLiteral("PRDRichieste")),
              (QStringList{
                  QStringLiteral(
                      "SELECT DISTINCT O.KODP FROM PRDODP O INNER JOIN PRDRichieste P ON ( P.KODP = O.KODP ) "
                      "WHERE P.KOrdiniCliR = ? [77]"),
                  QStringLiteral("DELETE FROM PRDRichieste WHERE KOrdiniCliR = ? [77]")}));
}

// An open order's cancellation: the reason read through the company context's lookup.
TEST(PrbRichiesteSQLServerAperto, AnnullamentoOrdineAperto)
{
    // Built without the fixture because here the configuration belongs to the context module,
    // whereas the fixture would keep ownership of it.
    UiScriptata ui;
    TServerTDSFinto server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("GlobalDatabase"));
    server.Risultato(QStringLiteral("FROM Configurazioni"),
                     {{ColTPrbR("Modulo"), ColTPrbR("NumConfig"), ColTPrbR("Opzioni")},
                      {{QStringLiteral("SPRB"), QStringLiteral("03"), QStringLiteral("FlOrdiniAperti=1")}}});
    // The two answers form a chain: the head gives its causal OA, and the causal's record gives
    // FlAperto 1, which together with the option makes this an open order.
    server.Risultato(QStringLiteral("FROM OrdiniCliTeste"),
                     {{ColTPrbR("IdCausale")}, {{QStringLiteral("OA")}}});
    server.Risultato(QStringLiteral("CausaliOrdCli"),
                     {{ColTPrbR("IdCausale"), ColIPrbR("FlAperto"), ColIPrbR("FlEscludiProd")},
                      {{QStringLiteral("OA"), 1, 0}}});
    // The additional production order to cancel. It is joined to the 600 passed in, which is why
    // the statements below carry 600, 601.
    server.Risultato(QStringLiteral("SELECT KODP FROM PRDODP"), {{ColIPrbR("KODP")}, {{601}}});
    // One unit for the two orders, so one update of PRDUnitaProd is expected at the end.
    server.Risultato(QStringLiteral("SELECT DISTINCT IdUnitaProd"),
                     {{ColTPrbR("IdUnitaProd")}, {{QStringLiteral("UP1")}}});
    // The context owns the company configuration and frees it with itself.
    ConfigDitta = new TXKP7Config(&db);
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    std::unique_ptr<TDMISPrb> modulo(CreaDataModule<TDMISPrb>(nullptr));
    modulo->SetDatabase(&db);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SPRP")});
    modulo->AggiornaDatiODP(QStringLiteral("600, "), 4101);
    QStringList testi;
    // Searching by the joined key list picks the statements that act on both orders and leaves out
    // the lookups made before the list was complete.
    for (const TServerTDSFinto::TRichiesta &q : server.RichiesteUniformi(QStringLiteral("600, 601")))
        testi << q.Testo;
    // The list is in sending order: production orders, their phases, the commitments not yet
    // marked, the reading of the units, and last the scheduled activities. The final delete checks
    // FlOrdineAperto again, so an order in the list that isn't open would keep its activities.
    EXPECT_EQ(
        testi,
        (QStringList{
            QStringLiteral("UPDATE PRDODP SET FlStato = -1 WHERE KODP IN ( 600, 601 )"),
            QStringLiteral("UPDATE PRDODLFasi SET FlStato = -1 WHERE KODP IN ( 600, 601 )"),
            QStringLiteral(
                "UPDATE MovImpegno SET FlStatoProvvisorio = 1 WHERE FlTipoDocumento IN (31, 32, 33) AND "
                "FlStatoProvvisorio <> 1 AND KTestaDoc IN ( 600, 601 )"),
            QStringLiteral("SELECT DISTINCT IdUnitaProd FROM PRDODP WHERE KODP IN ( 600, 601 )"),
            QStringLiteral("DELETE S FROM PRDODLFasiSK S INNER JOIN PRDODP O ON ( O.KODP = S.KODP ) WHERE "
                           "O.FlOrdineAperto = 1 AND S.KODP IN ( 600, 601 )")}));
    // Checked apart because this statement goes by unit and doesn't contain the key list.
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("UPDATE PRDUnitaProd")).size(), 1);
    // The module goes first and the context after it, since the context frees the configuration;
    // both must be gone while db still exists.
    modulo.reset();
    contesto.reset();
    UtenteCorrente() = TUtenteCorrente();
}
