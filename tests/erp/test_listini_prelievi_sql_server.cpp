// The upkeep modules' statements as SQL Server receives them, through the tests' TDS stand-in: the
// customer price as a remote call of the company database's procedure (its outputs read back),
// the customer-material check, the realignment of derived price lists and the picking-list reads.
#include "context/dmi_base.h"
#include "context/elenco_modifiche_listino.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/servizi_registri.h"
#include "data/client_dataset.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "erp/upkeep/dmis_cla.h"
#include "erp/upkeep/dmis_lis.h"
#include "erp/upkeep/dmis_lpr.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColTUpk(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIUpk(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColDUpk(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale}; }

// Rules that only count the changes they were given.
class TRegoleUpkSS : public IServiziRegistri {
public:
    // Starts at -1 so that a test can tell rules that were never called from rules called with an
    // empty change list, which would leave 0.
    int Modifiche = -1;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool AggiornaPrezziDaRegole(TXElencoModificheListino *e, TDateTime) override
    {
        // Only the count is kept. Nothing is written to the derived lists, and returning true lets
        // the caller go on to its commit.
        Modifiche = e->GetCount();
        return true;
    }
};

// Each test scripts answers on Server, runs a module against Db and then reads back the requests
// that Server recorded. Members are destroyed in reverse order, so Db goes away while the Server
// it talks to still exists.
struct UpkeepSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;

    UpkeepSQLServer() { ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase")); }
    // The current user is shared by the whole process, so it is put back to a blank one for the
    // tests that follow.
    ~UpkeepSQLServer() override { UtenteCorrente() = TUtenteCorrente(); }

    // Gives the recorded statements that match the fragment, in the order the server got them.
    // Bound values follow the text in square brackets, so a deletion with key 4 reads "DELETE FROM
    // ListiniD WHERE KListino = ? [4]".
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are left out here, so the expected lists hold statements only;
            // Transazioni reports the others.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            // An empty value still keeps its place between the commas: two empty strings at the
            // end show as "[C1,VITE'M6,,]". Without parameters no brackets are added.
            r << (valori.isEmpty() ? q.Testo
                                   : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
    // The transaction requests up to the last commit (what the driver does after it is its own).
    QStringList Transazioni() const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.Richieste())
            if (q.Tipo == TServerTDSFinto::trTransazione)
                r << q.Testo;
        // Drops entries from the end until a COMMIT is last. If nothing was committed the list
        // ends up empty, so a comparison with BEGIN and COMMIT fails.
        while (!r.isEmpty() && r.last() != QLatin1String("COMMIT"))
            r.removeLast();
        return r;
    }
};
} // namespace

// The procedure is called by name with the inputs in order and the outputs cleared; what it
// gives back becomes the price.
TEST_F(UpkeepSQLServer, PrezzoClienteComeChiamataRemota)
{
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    ApplConfig.FlMonetaConto = true;
    // The euro row gives 2 decimals for values and 3 for prices; the price check below depends on
    // the 3.
    Server.Risultato(QStringLiteral("FROM Divise"),
                     {{ColTUpk("IdDivisa"), ColTUpk("DsDivisa"), ColIUpk("DecValore"), ColIUpk("DecPrezzo")},
                      {{QStringLiteral("EUR"), QStringLiteral("Euro"), 2, 3}}});
    Server.Risultato(QStringLiteral("FROM Configurazioni"),
                     {{ColTUpk("Modulo"), ColTUpk("NumConfig"), ColTUpk("Opzioni")},
                      {{QStringLiteral("SCLA"), QStringLiteral("01"), QStringLiteral("FlListiniQta=1")}}});
    // Ten output values in the order of the procedure's parameters. They fill positions 9 to 18 of
    // the call, after the nine inputs.
    Server.ValoriUscita(QStringLiteral("spCLALeggiPrezzoCliente"),
                        {QStringLiteral("EUR"), 12.3456, 0.0, QStringLiteral("PZ"), 5.0, 0.0, 0.0, 0.0, 0.0, 1});
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    std::unique_ptr<TDMISCla> cla(CreaDataModule<TDMISCla>(nullptr));
    cla->SetDatabase(&Db);
    TDatiCLAListino r;
    cla->CLALeggiPrezzoCliente(QStringLiteral("C'1"), QStringLiteral("TELAIO"), QString(), QStringLiteral("EUR"),
                               QStringLiteral("PZ"), EncodeDate(2026, 3, 17), 4, 1, 0, r);
    // Checked before the results, so that an error shown to the user stops the test with its text
    // instead of a series of wrong values.
    ASSERT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();
    // The procedure returned 12.3456 and the currency's 3 price decimals make it 12.346; with the
    // 2 value decimals it would be 12.35.
    EXPECT_DOUBLE_EQ(r.Prezzo, 12.346);
    EXPECT_EQ(r.TipoPrezzo, 1);
    EXPECT_DOUBLE_EQ(r.Sconto1, 5);
    EXPECT_TRUE(r.FlagDivisa);
    EXPECT_EQ(r.IdUm, QStringLiteral("PZ"));

    // The raw requests are searched here, not the text from Istruzioni, because the request type
    // and the separate parameter values are checked too.
    QList<TServerTDSFinto::TRichiesta> chiamate;
    for (const auto &q : Server.Richieste())
        if (q.Testo.contains(QStringLiteral("spCLALeggiPrezzoCliente")))
            chiamate << q;
    // Stops the test unless there is exactly one call, since the lines below index the first
    // element.
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate[0].Tipo, TServerTDSFinto::trRPC);
    EXPECT_EQ(chiamate[0].Testo, QStringLiteral("spCLALeggiPrezzoCliente"));
    const QVariantList p = chiamate[0].Parametri;
    // Nine inputs plus ten outputs.
    ASSERT_EQ(p.size(), 19);
    // The quote in C'1 is not doubled, because the value travels as a parameter and not inside SQL
    // text. The unit comes before the currency here, the reverse of the order in the C++ call.
    EXPECT_EQ(p.mid(0, 6), (QVariantList{QStringLiteral("C'1"), QStringLiteral("TELAIO"), QStringLiteral(""),
                                         QStringLiteral("PZ"), QStringLiteral("EUR"), QStringLiteral("EUR")}));
    EXPECT_EQ(p.value(6).toDateTime().date(), QDate(2026, 3, 17));
    EXPECT_EQ(p.value(7).toInt(), 1);
    EXPECT_DOUBLE_EQ(p.value(8).toDouble(), 4);
    // The last output is sent as -1 and the scripted answer for it is 1, so the value sent cannot
    // be mistaken for the one read back.
    EXPECT_EQ(p.value(18).toInt(), -1);
    // ApplConfig is global, so the currency settings made above are returned to their defaults.
    ApplConfig = TApplConfig();
}

// A count above zero means the customer has the material. The variant is bound twice, once for the
// "is it empty" test and once for the comparison, so an empty variant accepts any variant and
// appears as two empty values.
TEST_F(UpkeepSQLServer, MaterialeDelCliente)
{
    std::unique_ptr<TDMISCla> cla(CreaDataModule<TDMISCla>(nullptr));
    cla->SetDatabase(&Db);
    Server.Risultato(QStringLiteral("FROM CLAMaterialiCliente"), {{ColIUpk("N")}, {{1}}});
    EXPECT_TRUE(cla->CheckComponenteCliente(QStringLiteral("C1"), QStringLiteral("VITE'M6"), QString()));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM CLAMaterialiCliente")),
              QStringList{QStringLiteral("SELECT COUNT( IdCliente ) FROM CLAMaterialiCliente WHERE IdCliente = ? "
                                         "AND IdProdotto = ? AND ( ? = '' OR IdVariante = ? ) AND FlUtilizzo = 0 "
                                         "[C1,VITE'M6,,]")});
}

// The derived lists' keys, their deletions and the source's prices, inside one transaction.
TEST_F(UpkeepSQLServer, RiallineamentoListini)
{
    // The installed rules are a local object, so they are uninstalled at the end of the test,
    // before the object goes out of scope.
    TRegoleUpkSS regole;
    InstallaServiziRegistri(&regole);
    std::unique_ptr<TDMISLis> lis(CreaDataModule<TDMISLis>(nullptr));
    lis->SetDatabase(&Db);
    // Two derived keys, 4 and 9, so two deletions are expected below, one for each key.
    Server.Risultato(QStringLiteral("SELECT KListino FROM Listini"), {{ColIUpk("KListino")}, {{4}, {9}}});
    // The source has one price, which must reach the rules as a change list of one element.
    Server.Risultato(QStringLiteral("SELECT LD.*"),
                     {{ColIUpk("KListino"), ColTUpk("IdProdotto"), ColTUpk("IdUm"), ColDUpk("Prezzo")},
                      {{1, QStringLiteral("P1"), QStringLiteral("PZ"), 10.0}}});
    TParamAggiornaListini p;
    p.InitParametri();
    p.FlOrigine = 0;
    p.IdListinoBase = QStringLiteral("L'1");
    p.IdDivisaBase = QStringLiteral("EUR");
    p.IdListinoColl = QStringLiteral("D1");
    p.IdDivisaColl = QStringLiteral("EUR");
    QString msg;
    EXPECT_EQ(lis->AggiornaListiniCollegati(p, msg), 1) << msg.toStdString();
    EXPECT_EQ(regole.Modifiche, 1);
    // The fragment also matches ListiniD, so this checks the whole sequence: find the keys, empty
    // each list, then read the source. Codes are written into the text as national literals with
    // the quote doubled (L'1 becomes N'L''1'), while the keys of the deletions are bound.
    EXPECT_EQ(Istruzioni(QStringLiteral("Listini")),
              (QStringList{QStringLiteral("SELECT KListino FROM Listini WHERE IdDivisaRif = N'EUR' AND IdListinoRif = "
                                          "N'L''1' AND FlOrigine = 0 AND IdListino = N'D1' AND IdDivisa = N'EUR' "
                                          "GROUP BY KListino ORDER BY KListino"),
                           QStringLiteral("DELETE FROM ListiniD WHERE KListino = ? [4]"),
                           QStringLiteral("DELETE FROM ListiniD WHERE KListino = ? [9]"),
                           QStringLiteral("SELECT LD.* FROM Listini L INNER JOIN ListiniD LD ON ( LD.KListino = "
                                          "L.KListino ) WHERE L.IdDivisa = N'EUR' AND L.IdListino = N'L''1'")}));
    // A single BEGIN and COMMIT pair shows that both deletions share one transaction and are not
    // committed one by one.
    EXPECT_EQ(Transazioni(), (QStringList{QStringLiteral("BEGIN"), QStringLiteral("COMMIT")}));

    // Clears the recorded requests, so the second run is compared without the statements of the
    // first.
    Server.AzzeraRegistro();
    // Also empties the destination codes left by the first run; otherwise D1 would still narrow
    // the search for derived lists.
    p.InitParametri();
    p.FlOrigine = 5;
    p.IdDivisaBase = QStringLiteral("EUR");
    p.IdFornitore = QStringLiteral("F'1");
    lis->AggiornaListiniCollegati(p, msg);
    // With origin 5 the reference is the supplier's account, not a list code, and the prices come
    // straight from ListiniCF without a join.
    EXPECT_EQ(Istruzioni(QStringLiteral("SELECT")),
              (QStringList{QStringLiteral("SELECT KListino FROM Listini WHERE IdDivisaRif = N'EUR' AND IdConto = "
                                          "N'F''1' AND FlOrigine = 5 GROUP BY KListino ORDER BY KListino"),
                           QStringLiteral("SELECT * FROM ListiniCF WHERE IdDivisa = N'EUR' AND IdContoTp = 'FO' AND "
                                          "IdConto = N'F''1'")}));
    InstallaServiziRegistri(nullptr);
}

// The picking-list reads: the production test of the order row and the row's quantity details.
TEST_F(UpkeepSQLServer, LetturePrelievi)
{
    // Replaces the production module test with one that answers true, and keeps the previous one
    // so it can be put back at the end.
    const TTestModuloProduzione prima = ImpostaTestModuloProduzione([] { return true; });
    std::unique_ptr<TDMISLpr> lpr(CreaDataModule<TDMISLpr>(nullptr));
    lpr->SetDatabase(&Db);
    TXCustomClientDataSet testa, righe;
    testa.FieldDefs.Add(QStringLiteral("IdCausale"), ftString, 3);
    // The header gets a single record with its only field left unset.
    testa.CreateDataSet();
    testa.Append();
    testa.Post();
    for (const char *c : {"KPrelieviT", "KPrelieviR", "KOrdineR", "KBolleCliR", "KFattureCliR", "KPackingR"})
        righe.FieldDefs.Add(QLatin1String(c), ftInteger);
    righe.CreateDataSet();
    // Values follow the order of the field names above: order row 500 is the key expected in the
    // query, and the delivery note, invoice and packing keys are 0.
    righe.AppendRecord({31, 310, 500, 0, 0, 0});
    Server.Risultato(QStringLiteral("FROM PRDRichieste"), {{ColIUpk("N")}, {{1}}});
    EXPECT_TRUE(lpr->AggiornaLPRProgressiviDaDoc(false, &testa, &righe, nullptr));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM PRDRichieste")),
              QStringList{QStringLiteral("SELECT COUNT( O.KODP ) FROM PRDRichieste R INNER JOIN PRDODP O ON ( O.KODP = "
                                         "R.KODP ) WHERE R.KOrdiniCliR = ? [500]")});
    ImpostaTestModuloProduzione(prima);
}

// The allocation over the incoming delivery notes as the server receives it when the caller's
// query runs there: the product as national text, the SCLA 01 order, each head reserved once.
TEST_F(UpkeepSQLServer, RipartizioneDdtIngresso)
{
    // Scripted before the configuration object and the module exist, so the options are in place
    // whenever they are read.
    Server.Risultato(QStringLiteral("FROM Configurazioni"),
                     {{ColTUpk("Modulo"), ColTUpk("NumConfig"), ColTUpk("Opzioni")},
                      {{QStringLiteral("SCLA"), QStringLiteral("01"),
                        QStringLiteral("FlRicDdtIng1=2\r\nFlOrdRicDdtIng1=1")}}});
    TXKP7Config config(&Db);
    // The global pointer refers to a local object, so it is cleared at the end of the test before
    // that object is destroyed.
    ConfigDitta = &config;
    std::unique_ptr<TDMISCla> cla(CreaDataModule<TDMISCla>(nullptr));
    cla->SetDatabase(&Db);
    Server.Risultato(QStringLiteral("spPrenota"), {{ColIUpk("Esito")}, {{1}}});
    // Two rows of the same head 7001, with 4 and 8 pieces still to ship.
    Server.Risultato(QStringLiteral("FROM T_SELDDTCLIR"),
                     {{ColIUpk("KBolleCliT"), ColIUpk("KBolleCliR"), ColTUpk("IdCausale"), ColIUpk("Numero"),
                       ColDUpk("QtaDaSpedire")},
                      {{7001, 70011, QStringLiteral("DI"), 15, 4.0}, {7001, 70012, QStringLiteral("DI"), 15, 8.0}}});
    TXQuery q;
    q.SetDatabase(&Db);
    TStringList righe, teste;
    EXPECT_TRUE(cla->CheckDDTIngresso(QStringLiteral("VITE'M6"), 10, righe, nullptr, nullptr, &q, &teste));
    // The 10 pieces are taken in row order: 4 from row 70011, which uses it up, and the remaining
    // 6 from the 8 of row 70012. The last field is 2 for the row used up and 1 for the one with
    // pieces left.
    EXPECT_EQ(righe.Lista(), (QStringList{QStringLiteral("70011#4#2"), QStringLiteral("70012#6#1")}));
    EXPECT_EQ(Istruzioni(QStringLiteral("T_SELDDTCLIR")),
              QStringList{QStringLiteral("SELECT R.*, T.* FROM T_SELDDTCLIR R INNER JOIN T_SELDDTCLIT T ON( T.KBolleCliT "
                                         "= R.KBolleCliT ) WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = "
                                         "N'VITE''M6' ORDER BY T.Anno DESC, T.Serie DESC, T.Numero DESC")});
    // Both rows belong to head 7001, so the reservation is requested once and not once per row.
    EXPECT_EQ(Istruzioni(QStringLiteral("spPrenota")),
              QStringList{QStringLiteral("EXEC spPrenota N'BolleCliTeste', N'SCLA0011F_U', N'7001'")});
    ConfigDitta = nullptr;
}
