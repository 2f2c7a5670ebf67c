// The purchasing fulfilment's statements as SQL Server receives them, through the tests' TDS
// stand-in: the heads' line states and the order's lines carried nowhere, the request's detail
// statement and the search of what is still requested.
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ditta_sql_server_finta.h"
#include "erp/purchasing/dmis_off.h"
#include "erp/purchasing/dmis_par.h"
#include "erp/purchasing/dmis_raf.h"
#include "erp/purchasing/evasione_acquisti.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
// Pairs a column name with the text type tag, so a scripted result can be written inline as one
// braced list: the columns first, then the rows.
TServerTDSFinto::TColonna ColTAcqE(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto};
}
// The integer counterpart, used below for line states and record keys.
TServerTDSFinto::TColonna ColIAcqE(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}

struct EvasioneAcquistiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TXKP7Config> Config;
    std::unique_ptr<TDMISRaf> Raf;
    TXCustomClientDataSet Testa;

    EvasioneAcquistiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaAcquistiTDS"));
        // The configuration rows are scripted before the configuration object is built, so they
        // are there whenever it reads them. Their values come back in the statements expected
        // below: 40 as a line type left out of the order's head, 5 and 6 as the types left out of
        // the offer selection. The \r\n separates two options held in one Opzioni value.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColTAcqE("Modulo"), ColTAcqE("NumConfig"), ColTAcqE("Opzioni")},
                          {{QStringLiteral("BBAS"), QStringLiteral("08"), QStringLiteral("TipoRigoRAE=40")},
                           {QStringLiteral("SRAF"), QStringLiteral("01"), QStringLiteral("FlGesAccettato=1")},
                           {QStringLiteral("SOFF"), QStringLiteral("01"),
                            QStringLiteral("TipoRigoProdPN=5\r\nTipoRigoProdPO=6")}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        // ConfigDitta is a global that only borrows the object; the fixture keeps ownership
        // through Config. It is set before any data module is created.
        ConfigDitta = Config.get();
        Raf.reset(CreaDataModule<TDMISRaf>(nullptr));
        Raf->SetDatabase(&Db);
        for (const char *c : {"KOrdiniForT", "FlStato"})
            Testa.FieldDefs.Add(QLatin1String(c), ftInteger);
        Testa.CreateDataSet();
        // The head is a single posted row with key 4101 and state 0. Starting from 0 means that a
        // different state found later was written by the call under test.
        Testa.Append();
        Testa.FieldByName(QStringLiteral("KOrdiniForT"))->SetAsInteger(4101);
        Testa.FieldByName(QStringLiteral("FlStato"))->SetAsInteger(0);
        Testa.Post();
    }
    // The module goes first, while the global configuration is still in place. The global is
    // cleared before Config is released, so it never points at a destroyed object, and only if it
    // still refers to this fixture's configuration. The current user is put back to its default
    // value so that later tests in the same process do not inherit it.
    ~EvasioneAcquistiSQLServer() override
    {
        Raf.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

TEST_F(EvasioneAcquistiSQLServer, TestaOrdine)
{
    // Two order lines, both in state 2, from which the head must move from 0 to 2.
    Server.Risultato(QStringLiteral("FROM OrdiniForRighe R INNER JOIN"), {{ColIAcqE("FLStato")}, {{2}, {2}}});
    TXQuery qAppo;
    qAppo.SetDatabase(&Db);
    TXSQLDataSet agg;
    agg.SetSQLConnection(&Db);
    EXPECT_TRUE(AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 4101, &Testa, false, &qAppo, &agg, &Db));
    EXPECT_EQ(Testa.FieldByName(QStringLiteral("FlStato"))->AsInteger(), 2);
    // Comparing the whole list checks the count as well as the text: exactly one such SELECT may
    // be sent. Type 40 comes from the scripted TipoRigoRAE, while 36 and 37 appear in no scripted
    // row. A line counts towards the head's state when its type has at least one of the three
    // export flags set.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("SELECT R.FLStato")),
              QStringList{QStringLiteral(
                  "SELECT R.FLStato FROM OrdiniForRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = "
                  "C.TipoRigo AND C.FlTipoDocumento = 12 AND C.IdCausale = '') WHERE kOrdiniForT = "
                  "4101 AND R.TipoRigo <> 40 AND R.TipoRigo <> 36 AND R.TipoRigo <> 37 AND ( "
                  "C.FlEsportaOrd = 1 OR C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 )")});
    const auto agg2 = Server.RichiesteUniformi(QStringLiteral("UPDATE R"));
    // Stops the test here if the count is wrong, because the checks below index the first request.
    ASSERT_EQ(agg2.size(), 1);
    EXPECT_TRUE(agg2[0].Testo.contains(QStringLiteral("FROM OrdiniForRighe R")));
    EXPECT_TRUE(agg2[0].Testo.contains(
        QStringLiteral("C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0 AND C.FlEsportaFat = 0")));
    // This statement takes its values as parameters, so their order is part of the check: the new
    // state 2, the order key 4101, then the three excluded line types. It reaches the lines whose
    // type has all three export flags at 0, which the SELECT above leaves out.
    EXPECT_EQ(agg2[0].Parametri, (QVariantList{2, 4101, 40, 36, 37}));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

// The request, quotation and fee-note heads: each reads its own lines' states, takes the rule's
// state and sends nothing else.
TEST_F(EvasioneAcquistiSQLServer, TesteAltriMembri)
{
    // Both modules are local, so they are destroyed at the end of the test body, before the
    // fixture's destructor clears the configuration.
    std::unique_ptr<TDMISOff> off(CreaDataModule<TDMISOff>(nullptr));
    off->SetDatabase(&Db);
    std::unique_ptr<TDMISPar> par(CreaDataModule<TDMISPar>(nullptr));
    par->SetDatabase(&Db);
    // One head to check. Righe serves twice, as the fragment that selects the scripted answer and
    // as the filter on the statements sent. Aggiorna captures the local modules by reference, so a
    // case must not outlive this test. The middle case has mixed lines, 1 and 0, and expects 1;
    // the others have equal lines and expect that same state.
    struct TCaso {
        const char *Chiave, *Righe;
        QList<QVariantList> Stati;
        int Atteso;
        std::function<bool(TDataSet *)> Aggiorna;
        QString Testo;
    } casi[] = {
        {"KRDAT", "FROM RDARighe R", {{2}, {2}}, 2,
         [&](TDataSet *t) { return Raf->AggiornaStatoTestaRichiesta(4101, t, false); },
         QStringLiteral("SELECT R.FLStato FROM RDARighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo AND "
                        "C.FlTipoDocumento = 15 AND C.IdCausale = '') WHERE R.KRDAT = 4101 AND ( C.FlClasseRigo <> 2 "
                        "OR ( C.FlClasseRigo = 2 AND C.FlEsportaOrd = 1 ) )")},
        {"KOfferteForT", "FROM OfferteForRighe R", {{1}, {0}}, 1,
         [&](TDataSet *t) { return off->AggiornaStatoTestaOfferta(4101, t, false); },
         QStringLiteral("SELECT R.FLStato FROM OfferteForRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo "
                        "AND C.FlTipoDocumento = 14 AND C.IdCausale = '') WHERE R.KOfferteForT = 4101 AND R.FlDefinito "
                        "IN ( 0, 1, 2 ) AND C.FlEsportaOrd = 1")},
        {"KParcellaT", "FROM PAParcelleRighe R", {{3}, {3}}, 3,
         [&](TDataSet *t) { return par->AggiornaStatoTestaParcella(4101, t, false); },
         QStringLiteral("SELECT R.FLStato FROM PAParcelleRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo "
                        "AND C.FlTipoDocumento = 101 AND C.IdCausale = '') WHERE R.kParcellaT = 4101 AND ( "
                        "C.FlClasseRigo <> 2 OR ( C.FlClasseRigo = 2 AND ( C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 "
                        "OR C.FlEsportaPak = 1 ) ) )")},
    };
    for (TCaso &c : casi) {
        Server.Risultato(QLatin1String(c.Righe), {{ColIAcqE("FLStato")}, c.Stati});
        // A new head is built for each case because the name of the key field changes with the
        // document.
        TXCustomClientDataSet testa;
        testa.FieldDefs.Add(QLatin1String(c.Chiave), ftInteger);
        testa.FieldDefs.Add(QStringLiteral("FlStato"), ftInteger);
        testa.CreateDataSet();
        testa.Append();
        testa.FieldByName(QLatin1String(c.Chiave))->SetAsInteger(4101);
        testa.FieldByName(QStringLiteral("FlStato"))->SetAsInteger(0);
        testa.Post();
        EXPECT_TRUE(c.Aggiorna(&testa)) << c.Chiave;
        EXPECT_EQ(testa.FieldByName(QStringLiteral("FlStato"))->AsInteger(), c.Atteso) << c.Chiave;
        // Joining the texts makes a second statement on the same table fail the comparison too.
        EXPECT_EQ(Server.TestiUniformi(QLatin1String(c.Righe)).join(QLatin1Char('\n')).toStdString(),
                  c.Testo.toStdString());
    }
    // Counted over the whole loop: one SELECT for each of the three cases and, unlike the order's
    // head, no UPDATE of the lines.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("SELECT R.FLStato")).size(), 3);
    EXPECT_TRUE(Server.TestiUniformi(QStringLiteral("UPDATE")).isEmpty());
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

TEST_F(EvasioneAcquistiSQLServer, RichiestaDettagliECerca)
{
    TXQuery ordine;
    ordine.SetDatabase(&Db);
    Server.Risultato(QStringLiteral("AS KOffertaR"), {{ColIAcqE("KOrdiniForT"), ColIAcqE("KOrdiniForR"),
                                                       ColIAcqE("KRDARifR"), ColIAcqE("KOffertaR")},
                                                      {{1, 11, 51, 41}}});
    ordine.SetSQL(
        QStringLiteral("SELECT 1 AS KOrdiniForT, 11 AS KOrdiniForR, 51 AS KRDARifR, 41 AS KOffertaR"));
    ordine.Open();
    TXCustomClientDataSet righe, det;
    // The key 51 in the expected WHERE matches KRDARifR in the current row of ordine, which is why
    // the query must be open before this call. The two other datasets are passed without any
    // fields defined.
    EXPECT_TRUE(Raf->AggiornaDettaglioRigoRichiesta(0, 12, &righe, &ordine, &det));
    EXPECT_EQ(
        Server.TestiUniformi(QStringLiteral("UPDATE DettQtaDoc")),
        QStringList{QStringLiteral("UPDATE DettQtaDoc SET QuantitaSpe = Quantita, QuantitaSal = 0 WHERE "
                                   "FlTipoDocumento = 15 AND KRigoDoc = 51")});

    Server.Risultato(QStringLiteral("FROM RDARighe R"),
                     {{{QStringLiteral("Somma"), TServerTDSFinto::tcDecimale}}, {{QStringLiteral("14.50")}}});
    TXParamMisureArt misure;
    misure.InitMisureArt();
    // The sum is scripted as the decimal text 14.50. An exact comparison holds because 14.5 has an
    // exact binary representation.
    EXPECT_EQ(Raf->CercaRDAdaEva(QString(), QStringLiteral("VITE-M8"), QString(), QString(),
                                 EncodeDate(2026, 3, 1), 0, 2, misure),
              14.5);
    const QStringList testi = Server.TestiUniformi(QStringLiteral("FROM RDARighe R"));
    ASSERT_EQ(testi.size(), 1);
    // The text is checked in two pieces, up to the date and from the state condition onwards, so
    // the form of the date literal is left unchecked.
    EXPECT_TRUE(testi[0].startsWith(
        QStringLiteral("SELECT SUM( R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn - "
                       "R.QuantitaSal ) FROM RDARighe R WHERE R.IdProdotto = N'VITE-M8' AND "
                       "R.RifCommProd = N'' AND R.DataConsegna >= ")))
        << testi[0].toStdString();
    // Both grouping columns are fixed by equality in the WHERE, so at most one group and one sum
    // can come back. With no matching line, a grouped query returns no row at all rather than a
    // null sum.
    EXPECT_TRUE(
        testi[0].endsWith(QStringLiteral(" AND ( R.FlIter = 3 OR R.FlIter = 4 ) GROUP BY R.IdProdotto, "
                                         "R.RifCommProd ORDER BY R.IdProdotto, R.RifCommProd")))
        << testi[0].toStdString();
}
} // namespace

namespace
{
// The generation's selection as SQL Server receives it: the chosen keys and SOFF 01's two line
// types in its WHERE line, the rest of the declared statement as it stands.
TEST_F(EvasioneAcquistiSQLServer, SelezioneRigheOfferta)
{
    // The result has a column but no rows, so the selection runs and finds nothing to generate
    // from.
    Server.Risultato(QStringLiteral("FROM OfferteForRighe R"), {{ColIAcqE("KOfferteForR")}, {}});
    std::unique_ptr<TDMISOff> off(CreaDataModule<TDMISOff>(nullptr));
    off->SetDatabase(&Db);
    // The key list arrives with a trailing comma and space, "41, 42, ", and must reach the server
    // as IN ( 41, 42 ), since a dangling comma would be invalid SQL.
    off->GeneraOrdiniFornitori(true, QString(), QStringLiteral("41, 42, "), nullptr, nullptr, nullptr);
    // The ordering starts with supplier, destination and payment, so lines that share these head
    // values come out next to each other.
    EXPECT_EQ(
        Server.TestiUniformi(QStringLiteral("FROM OfferteForRighe R")).join(QLatin1Char('\n')).toStdString(),
        QStringLiteral(
            "SELECT T.IdFornitore, T.IdDestinazione, T.IdPagamento, T.IdEsclusione, T.IdDivisa, "
            "T.IdEsenzione, "
            "T.ScontoPagamento, T.Sconto1 AS Sconto1T, T.Sconto2 AS Sconto2T, T.Sconto3 AS Sconto3T, "
            "T.Sconto4 AS "
            "Sconto4T, T.Sconto5 AS Sconto5T, T.IdProgetto AS IdProgettoTesta, T.DataDocumento, T.Serie, "
            "T.Numero, "
            "R.*, F.FlRaggOrdini FROM OfferteForRighe R INNER JOIN OfferteForTeste T ON ( T.KOfferteForT = "
            "R.KOfferteForT ) INNER JOIN TipiRigoCFG TR ON ( TR.FlTipoDocumento = 14 AND TR.IdCausale = '' "
            "AND "
            "TR.TipoRigo = R.TipoRigo AND TR.FlClasseRigo <> 2 AND TR.FlEsportaOrd = 1 ) INNER JOIN "
            "Fornitori F ON "
            "( F.IdConto = T.IdFornitore ) WHERE T.IdFornitoreTp = 'FO' AND R.FlStato < 2 AND R.TipoRigo NOT "
            "IN ( "
            "5, 6 ) AND R.FlDefinito = 2 AND R.KOfferteForR IN ( 41, 42 ) ORDER BY T.IdFornitore, "
            "T.IdDestinazione, T.IdPagamento, T.IdEsclusione, T.IdDivisa, T.IdEsenzione, T.ScontoPagamento, "
            "T.Sconto1, T.Sconto2, T.Sconto3, T.Sconto4, T.Sconto5, T.IdProgetto, T.DataDocumento, T.Serie, "
            "T.Numero")
            .toStdString());
    // Exactly one message is expected; the assertion also protects the index on the next line.
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Nessun ordine fornitore generato"));
    // Nothing was begun on the server for an empty selection.
    EXPECT_TRUE(Server.TestiUniformi(QStringLiteral("TRAN")).isEmpty());
}
} // namespace
