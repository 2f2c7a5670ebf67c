// The VAT and intent-letter statements as SQL Server receives them, through the tests' TDS
// stand-in: the batches that copy their parameters into variables, the unions of a letter's uses
// with the caller's key in its kind only, and the query of a document's VAT records.
#include "registries/dmib_bas.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "data/connection.h"
#include "data/query.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using TC = TServerTDSFinto::TColonna;

TC ColTesto(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto, 8};
}
// Only the name is given, so type and width come from the defaults of TColonna. The keys, flags
// and counts answered in these tests are plain numbers and need no more.
TC ColIntero(const char *nome)
{
    return {QLatin1String(nome)};
}
// Values under such a column are written as text in the rows, for example "200.00", so the cents
// are stated exactly and do not pass through a double here.
TC ColDecimale(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 50, 18, 2};
}

// A test registers its answers with Risultato, calls the module and then reads back what the
// server received. An answer is matched by a fragment of the statement, so it has to be registered
// before the call that sends that statement. Server and Db are declared before Contesto and are
// therefore destroyed after it.
struct IvaSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBbas *Modulo = nullptr;

    IvaSQLServer()
    {
        // Db is bound to the server first, so that the module receives a database that is already
        // set up.
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // Two settings the tests rest on: both start dates precede the documents of March 2026,
        // and FlStoricoLettIntento=1 makes the letter checks read the LettereIntento table.
        Server.Risultato(
            QStringLiteral("FROM Configurazioni"),
            {{{QStringLiteral("Modulo"), TServerTDSFinto::tcTesto, 4},
              {QStringLiteral("NumConfig"), TServerTDSFinto::tcTesto, 2},
              {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto, 2000}},
             {{QStringLiteral("SBAS"), QStringLiteral("03"),
               QStringLiteral("DataInizioOSS=01/07/2021\nDataInizioIOSS=01/07/2021")},
              {QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1")}}});
        // NP carries a rate of 0, no export kind and FlTipoPlafond 1. The suppliers' check further
        // down uses it as the exemption of its row.
        Server.Risultato(QStringLiteral("FROM AliquoteIVA"),
                         {{ColTesto("IdIva"), ColDecimale("Aliquota"), ColIntero("FlTipoEsportazione"),
                           ColIntero("FlTipoPlafond")},
                          {{QStringLiteral("NP"), QStringLiteral("0"), 0, 1}}});
    }
    // The context is released in the destructor's body, while the database, the server and the
    // module's owner still exist.
    ~IvaSQLServer() override { Contesto.reset(); }

    // The requests holding the fragment, their text on one line and the placeholders as "?".
    QList<TServerTDSFinto::TRichiesta> Richieste(const QString &frammento) const
    {
        return Server.RichiesteUniformi(frammento);
    }
    // Opens a dataset to hand to the module. The caller owns it and must keep it alive during the
    // calls that receive its raw pointer. The answer for its statement has to be registered
    // beforehand, since Open sends the request at once.
    std::unique_ptr<TXQuery> Apri(const QString &sql)
    {
        auto q = std::make_unique<TXQuery>();
        q->UsaDizionario = false;
        q->SetDatabase(&Db);
        q->SetSQL(sql);
        q->Open();
        return q;
    }
};

} // namespace

TEST_F(IvaSQLServer, CodiceIvaDelPaeseInUnBatch)
{
    // Both destination countries are empty, so the customer's own FR is the country that must
    // appear as the first parameter of the next statement.
    Server.Risultato(QStringLiteral("FROM Clienti C LEFT JOIN Nazioni"),
                     {{ColTesto("IdNazioneCli"), ColTesto("IdNazioneDestValida"), ColTesto("IdNazioneDest")},
                      {{QStringLiteral("FR"), QStringLiteral(""), QStringLiteral("")}}});
    Server.Risultato(QStringLiteral("FROM CodiciIvaNazione"),
                     {{ColIntero("FlTipoRegime"), ColTesto("IdIvaNazione")}, {{1, QStringLiteral("FRT")}}});
    TParamAssegnaIdIvaClienteUE p;
    // The apostrophes here and in the tariff show that values travel as parameters: they must
    // arrive single, neither doubled nor closing a literal.
    p.IdCliente = QStringLiteral("O'K");
    p.IdTariffaDogana = QStringLiteral("4901'");
    p.FlTipoRegimeOSS = 1;
    p.DataDocumento = EncodeDate(2026, 3, 2);
    // This variable goes in and comes out: "22" is sent as @IdIva, and the code found for the
    // country, "FRT", replaces it.
    QString iva = QStringLiteral("22");
    Modulo->AssegnaIdIvaClientePrivatoUE(p, iva);
    EXPECT_EQ(iva, QStringLiteral("FRT"));

    const auto nazione = Richieste(QStringLiteral("FROM Clienti C LEFT JOIN Nazioni"));
    ASSERT_EQ(nazione.size(), 1);
    EXPECT_EQ(nazione[0].Parametri, (QVariantList{0, QStringLiteral("O'K")}));
    const auto codice = Richieste(QStringLiteral("FROM CodiciIvaNazione"));
    ASSERT_EQ(codice.size(), 1);
    // Five values are sent once and then named as often as the SELECT needs them, as with
    // @IdTariffa and @FlTipoRegime, which appear twice. A regime of -1 would accept every regime.
    // The descending order on IdTariffa puts a row for the exact tariff ahead of one with an empty
    // tariff, and TOP 1 keeps the first.
    EXPECT_EQ(
        codice[0].Testo,
        QStringLiteral(
            "DECLARE @IdNazione nvarchar(3), @IdIva nvarchar(3), @IdTariffa nvarchar(8), @FlTipoRegime int, "
            "@DataElab datetime SET @IdNazione = ? SET @IdIva = ? SET @IdTariffa = ? SET @FlTipoRegime = ? "
            "SET @DataElab = ? SELECT TOP 1 FlTipoRegime, IdIvaNazione FROM CodiciIvaNazione WHERE IdNazione "
            "= @IdNazione AND IdIva = @IdIva AND (IdTariffa = @IdTariffa OR IdTariffa = N'') AND "
            "(FlTipoRegime = @FlTipoRegime OR @FlTipoRegime = -1) AND @DataElab BETWEEN DataInizio AND "
            "DataFine ORDER BY IdTariffa DESC, FlTipoRegime, DataFine, DataInizio"));
    const QVariantList v = codice[0].Parametri;
    ASSERT_EQ(v.size(), 5);
    EXPECT_EQ(v[0], QVariant(QStringLiteral("FR")));
    EXPECT_EQ(v[1], QVariant(QStringLiteral("22")));
    EXPECT_EQ(v[2], QVariant(QStringLiteral("4901'")));
    EXPECT_EQ(v[3], QVariant(1));
    // Only the day is compared, because the value is sent as a datetime.
    EXPECT_EQ(v[4].toDateTime().date(), QDate(2026, 3, 2));
}

// Four statements on letters are checked in turn: the count of valid letters, the suppliers'
// validity, the candidates of a spread and the single-operation test. Their fragments differ
// enough that one section's answer does not serve another's request.
TEST_F(IvaSQLServer, BatchDelleLettere)
{
    Server.Risultato(QStringLiteral("FROM LettereIntento WHERE IdContoTp = @IdContoTp"),
                     {{ColIntero("N")}, {{2}}});
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("FO"), QStringLiteral("F'1"),
                                               EncodeDate(2026, 3, 2), 1),
              2);
    const auto conta = Richieste(QStringLiteral("FROM LettereIntento WHERE IdContoTp = @IdContoTp"));
    ASSERT_EQ(conta.size(), 1);
    // With @FlDogana at 1, customs letters count whatever their account. Suppliers' letters start
    // from DataLettIntento and customers' from DataProtIntento, and a revocation dated on the
    // document's day already excludes the letter because the comparison is strict.
    EXPECT_EQ(
        conta[0].Testo,
        QStringLiteral(
            "DECLARE @IdContoTp NVarchar(2), @IdConto NVarchar(8), @DataDoc Datetime, @FlDogana int SET "
            "@IdContoTp = ? SET @IdConto = ? SET @DataDoc = ? SET @FlDogana = ? SELECT COUNT( * ) FROM "
            "LettereIntento WHERE IdContoTp = @IdContoTp AND ( ( IdConto = @IdConto ) OR ( ( IdDogana <> '' "
            ") "
            "AND ( @FlDogana = 1 ) ) ) AND Anno = YEAR( @DataDoc ) AND ( ( IdContoTp = 'FO' AND @DataDoc >= "
            "DataLettIntento ) OR ( IdContoTp = 'CL' AND @DataDoc >= DataProtIntento ) ) AND ( ( "
            "FlTipoOperazione < 2 ) OR ( @DataDoc >= DataInizioIntento AND @DataDoc <= DataScadIntento ) ) "
            "AND "
            "( ( DataRevIntento IS NULL ) OR ( DataRevIntento > @DataDoc ) )"));
    // value() gives an invalid QVariant when the list is too short, so a missing parameter fails
    // the comparison instead of stopping the program.
    EXPECT_EQ(conta[0].Parametri.value(1), QVariant(QStringLiteral("F'1")));
    EXPECT_EQ(conta[0].Parametri.value(3), QVariant(1));

    // The suppliers' check, for a row whose exemption is a purchases one.
    Server.Risultato(QStringLiteral("FROM Fornitori"),
                     {{ColTesto("IdContoTp"), ColTesto("IdConto"), ColTesto("IdEsenzione")},
                      {{QStringLiteral("FO"), QStringLiteral("F1"), QStringLiteral("NP")}}});
    // The type is a literal 'FO' here and a variable in the count above, which keeps the two
    // answers apart. A single row is enough for the letter to be valid.
    Server.Risultato(QStringLiteral("SELECT * FROM LettereIntento WHERE IdContoTp = 'FO'"),
                     {{ColIntero("KLettera")}, {{5}}});
    auto fornitore = Apri(QStringLiteral("SELECT IdContoTp, IdConto, IdEsenzione FROM Fornitori"));
    EXPECT_TRUE(Modulo->BBAS_LettIntentoValida(EncodeDate(2026, 3, 2), fornitore.get(), 1, 0));
    const auto valida = Richieste(QStringLiteral("SELECT * FROM LettereIntento WHERE IdContoTp = 'FO'"));
    ASSERT_EQ(valida.size(), 1);
    // @Data is set once and read five times: for the year, the letter's date, both ends of the
    // period and the revocation.
    EXPECT_EQ(
        valida[0].Testo,
        QStringLiteral(
            "DECLARE @IdConto NVarchar(8), @Data Datetime, @FlDogana int SET @IdConto = ? SET @Data = ? SET "
            "@FlDogana = ? SELECT * FROM LettereIntento WHERE IdContoTp = 'FO' AND ( ( IdConto = @IdConto ) "
            "OR "
            "( ( IdDogana <> '' ) AND ( @FlDogana = 1 ) ) ) AND Anno = YEAR( @Data ) AND @Data >= "
            "DataLettIntento AND ( ( FlTipoOperazione < 2 ) OR ( @Data >= DataInizioIntento AND @Data <= "
            "DataScadIntento ) ) AND ( ( DataRevIntento IS NULL ) OR ( DataRevIntento > @Data ) )"));

    // The candidates of a spread: none, and the caller is told.
    Server.Risultato(QStringLiteral("FROM LettereIntentoDoc WHERE KTestaDoc"),
                     {{ColIntero("KLettera"), ColIntero("FlTipoDocumento"), ColIntero("KTestaDoc"),
                       ColDecimale("Importo")},
                      {}});
    // The result has columns but no rows, so the module receives a dataset with the fields it
    // would fill.
    auto righe = Apri(QStringLiteral("SELECT * FROM LettereIntentoDoc WHERE KTestaDoc = 1"));
    tParamSelLettereIntento p;
    p.FlTipoDocumento = 1;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("C1");
    p.DataDocumento = EncodeDate(2026, 3, 2);
    p.Anno = 2026;
    p.IdEsenzione = QStringLiteral("N8");
    p.ValoreDocumento = 100;
    p.dsLettereIntentoDoc = righe.get();
    QString err;
    EXPECT_EQ(Modulo->AssegnaLettereIntentoMultiple(false, p, err), 0);
    EXPECT_FALSE(err.isEmpty());
    const auto candidate = Richieste(QStringLiteral("FlTipoOperazione <> 2"));
    ASSERT_EQ(candidate.size(), 1);
    // Letters of kind 2 are left out. The order by date and then by number decides which letter a
    // document fills first.
    EXPECT_EQ(
        candidate[0].Testo,
        QStringLiteral(
            "DECLARE @IdContoTp NVarchar(2), @IdConto NVarchar(8), @DataDoc Datetime, @Anno int, "
            "@IdEsenzione "
            "NVarchar(3) SET @IdContoTp = ? SET @IdConto = ? SET @DataDoc = ? SET @Anno = ? SET @IdEsenzione "
            "= "
            "? SELECT * FROM LettereIntento WHERE FlTipoOperazione <> 2 AND IdContoTp = @IdContoTp AND "
            "IdConto "
            "= @IdConto AND Anno = @Anno AND @DataDoc >= (CASE WHEN @IdContoTp = N'CL' THEN DataProtIntento "
            "ELSE DataLettIntento END) AND IdEsenzione = @IdEsenzione AND ( ( DataRevIntento IS NULL ) OR ( "
            "DataRevIntento > @DataDoc ) ) ORDER BY DataLettIntento, NumLettIntento"));
    EXPECT_EQ(candidate[0].Parametri.value(3), QVariant(2026));

    // The single-operation test: seven counts summed, the key in its type's variable only.
    Server.Risultato(QStringLiteral("AS Totale"), {{ColIntero("Totale")}, {{0}}});
    // Type 101 stands for the register entry, so 31 must land in @KRegiva. The total of 0 means
    // that no other document uses letter 7, hence true.
    EXPECT_TRUE(Modulo->TestLetteraIntentoOpSpec(101, 7, 31));
    const auto opSpec = Richieste(QStringLiteral("AS Totale"));
    ASSERT_EQ(opSpec.size(), 1);
    // Only the opening is compared, then the number of counts. The whole text is printed on
    // failure, since a bare false would not show what differed.
    EXPECT_TRUE(opSpec[0].Testo.startsWith(QStringLiteral(
        "DECLARE @KLettera int, @KFatturaC int, @KParcella int, @KFatturaF int, @KFatturaA int, @KFatturaT "
        "int, "
        "@KRegiva int SET @KLettera = ? SET @KFatturaC = ? SET @KParcella = ? SET @KFatturaF = ? SET "
        "@KFatturaA = ? "
        "SET @KFatturaT = ? SET @KRegiva = ? SELECT ( SELECT COUNT( * ) FROM LettereIntentoDoc LD")))
        << opSpec[0].Testo.toStdString();
    EXPECT_EQ(opSpec[0].Testo.count(QStringLiteral("SELECT COUNT( * )")), 7);
    EXPECT_EQ(opSpec[0].Parametri, (QVariantList{7, 0, 0, 0, 0, 0, 31}));
}

TEST_F(IvaSQLServer, UnioniDegliUsiEImportoSottoLettere)
{
    Server.Risultato(QStringLiteral("AS FlTipoDoc"),
                     {{ColIntero("FlTipoDoc"), ColIntero("KOrdineT"), ColIntero("Klettera"),
                       ColIntero("FlTipoEvasione"), ColDecimale("ImportoAss")},
                      {{1, 0, 5, 0, QStringLiteral("200.00")}, {2, 20, 5, 0, QStringLiteral("0.00")}}});
    Server.Risultato(QStringLiteral("FROM OrdiniCliTot"), {{ColDecimale("S")}, {{QStringLiteral("10.00")}}});
    // The invoice row gives 200. Order 20 arrives with 0 and is valued by the module: no rows,
    // plus expenses of 10. The total is 210, and the second call gets the same answers, so only
    // its parameters differ.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(1, 5, 10, QStringLiteral("C1")), 210);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(102, 5, 14, QStringLiteral("C1")), 210);
    const auto unioni = Richieste(QStringLiteral("AS FlTipoDoc"));
    ASSERT_EQ(unioni.size(), 2);
    EXPECT_TRUE(unioni[0].Testo.startsWith(
        QStringLiteral("SELECT 0 AS FlTipoDoc, 0 AS KOrdineT, ? AS Klettera, 0 AS FlTipoEvasione,")));
    // Four separators join five selects, one for each kind of document that can use a letter.
    EXPECT_EQ(unioni[0].Testo.count(QStringLiteral("UNION ALL")), 4);
    // KLettera, KBolla, TRConaiSA, FlAssegnaMulti, KFattura, KParcella, KOrdine, KRegiva in the order
    // the text names them: the invoice's key only where invoices are excluded, then the fee's.
    EXPECT_EQ(unioni[0].Parametri, (QVariantList{5, 5, 0, 37, 5, 0, 0, 5, 5, 10, 5, 5, 0, 5, 0, 0, 5, 5, 0}));
    // For type 102 the caller's key moves: the tenth parameter, 10 in the first call, is now 0 and
    // the thirteenth holds 14.
    EXPECT_EQ(unioni[1].Parametri, (QVariantList{5, 5, 0, 37, 5, 0, 0, 5, 5, 0, 5, 5, 14, 5, 0, 0, 5, 5, 0}));
    // The order's rows and expenses were read for the order alone.
    const auto spese = Richieste(QStringLiteral("FROM OrdiniCliTot"));
    // One request for each of the two totals: the invoice row, with order key 0, asks for no
    // expenses.
    ASSERT_EQ(spese.size(), 2);
    EXPECT_EQ(spese[0].Parametri, (QVariantList{20}));

    Server.Risultato(
        QStringLiteral("FROM FattureCliTot"),
        {{ColTesto("IdIva"), ColDecimale("Imponibile")}, {{QStringLiteral("NP"), QStringLiteral("80.00")}}});
    // The returned amount is ignored on purpose, since this part looks only at the statement. The
    // last argument selects the company's table rather than the local copy.
    Modulo->CalcolaImportoIntento(1, 10, nullptr, nullptr, true);
    const auto importo = Richieste(QStringLiteral("FROM FattureCliTot"));
    ASSERT_EQ(importo.size(), 1);
    // The key is an integer and is written straight into the text, so this statement has no
    // parameter to check.
    EXPECT_EQ(importo[0].Testo,
              QStringLiteral("SELECT Codice as IdIva, Controvalore1 AS Imponibile FROM FattureCliTot "
                             "WHERE TipoRecord = 'IVA' AND KFattCliT = 10"));
}
