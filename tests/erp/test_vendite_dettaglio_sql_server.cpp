// The retail module's voucher statements as SQL Server receives them, through the tests' TDS stand-in.
#include "erp/retail/dmis_ved.h"

#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// The column helpers pair a name with a TDS type for the scripted answers. The decimal one also
// passes 20, 18 and 4, where the others leave the remaining members of TColonna at their defaults.
TServerTDSFinto::TColonna ColTVed(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIVed(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColDVed(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 4}; }
TServerTDSFinto::TColonna ColOVed(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

// Members are destroyed in reverse order, so Config and Modulo, which both hold the address of Db,
// go before Db, and Db goes before the server it talks to.
struct VenditeDettaglioSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISVed> Modulo;
    std::unique_ptr<TXKP7Config> Config;

    VenditeDettaglioSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
        // The answer for Configurazioni is registered before TXKP7Config is built on the same
        // connection. Its PrefCodVoucher=VC matches the start of the barcode VC0001237 used in the
        // test.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColTVed("Modulo"), ColTVed("NumConfig"), ColTVed("Opzioni")},
                          {{QStringLiteral("SVED"), QStringLiteral("01"), QStringLiteral("PrefCodVoucher=VC")}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    ~VenditeDettaglioSQLServer() override
    {
        // The comparison has to come before the reset: afterwards Config.get() is null and the
        // global would keep the address of a destroyed object. A ConfigDitta that someone else has
        // replaced is left alone.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Gives the statements containing the fragment in the order the server lists them, leaving out
    // transaction requests. Parameters are appended in brackets, so a text with the single value
    // 123 becomes "... [123]", and a statement without parameters stays bare.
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

TEST_F(VenditeDettaglioSQLServer, StatementiDelVoucher)
{
    // No row answers the gift card lookup, so the 123 sent with the next statement can only come
    // from the barcode: after the prefix VC and without the last digit, VC0001237 leaves 000123.
    Server.Risultato(QStringLiteral("BarcodeGiftCard <>"), {{ColIVed("KVoucher")}, {}});
    Server.Risultato(QStringLiteral("FlTipo = 0"), {{ColIVed("KVoucher")}, {{123}}});
    // 50 of value less 49.99 already used leaves 0.01, the smallest remainder at two decimals, and
    // the voucher must still be accepted.
    Server.Risultato(QStringLiteral("AS ValUtilizzato"), {{ColDVed("Valore"), ColDVed("ValUtilizzato")},
                                                           {{QStringLiteral("50"), QStringLiteral("49.99")}}});
    TDataSet *testa = Modulo->DataSetModulo(QStringLiteral("tVenditeDettT"));
    // The answer has typed columns and no rows: Open learns the fields from it, and Append can
    // then fill them.
    Server.Risultato(QStringLiteral("FROM VenditeDettT"),
                     {{ColIVed("KVenditaDettT"), ColTVed("IdCliente"), ColTVed("IdDivisa"), ColOVed("DataDocumento")}, {}});
    testa->Open();
    testa->Append();
    // The apostrophe shows that the customer code travels as a parameter: it comes back in the
    // expected list as it was typed, neither doubled nor spliced into the SQL.
    testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("0000'01"));
    testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
    testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDaQDate(QDate(2024, 6, 1)));
    TTestVoucherParam p;
    p.Barcode = QStringLiteral("VC0001237");
    p.dsTesta = testa;
    p.NumDec = 2;
    p.TotVendita = 35.5;
    QString errore;
    EXPECT_EQ(Modulo->TestVoucherValido(p, errore), 123);
    EXPECT_EQ(errore, QString());
    testa->Cancel();
    // The order of the list matters as much as the texts. The sale total 35.5 appears twice
    // because the minimum sale condition has two markers, one for the test against zero and one
    // for the comparison with VenditaMin.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VDVoucher")),
              (QStringList{
                  QStringLiteral("SELECT KVoucher FROM VDVoucher WHERE BarcodeGiftCard <> '' AND BarcodeGiftCard = ? [VC0001237]"),
                  QStringLiteral("SELECT KVoucher FROM VDVoucher WHERE KVoucher = ? AND ( FlTipo = 0 OR ( FlTipo = 1 AND "
                                 "IdCliente = ? ) ) AND IdDivisa = ? AND DataValidita > ? AND ( ? = 0 OR ( VenditaMin = 0 "
                                 "OR VenditaMin <= ? ) ) [123,0000'01,EUR,2024-06-01T00:00:00.000,35.5,35.5]"),
                  QStringLiteral("SELECT Valore, ISNULL( ( SELECT SUM( VDVoucherUtil.Valore ) FROM VDVoucherUtil WHERE "
                                 "VDVoucherUtil.KVoucher = VDVoucher.KVoucher ), 0 ) AS ValUtilizzato FROM VDVoucher "
                                 "WHERE KVoucher =? [123]")}));
}
}  // namespace
