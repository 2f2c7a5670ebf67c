// Advances, durations and the contribution on the demo company: the order invoiced in advance
// gives back its advance on the final invoice, the sealants impose their payment and the UPS and
// LED panels are charged their contribution.

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "documents/sales/dmis_ven.h"
#include "shell/demo.h"

#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
// Each test opens its own connections to the demo and builds a context and a sales module on them.
// The members are declared in dependency order, so even without TearDown the sales module would go
// first and the connections last.
class AnticipiDemo : public ProvaSuDemo<AnticipiDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        // The context module is built before the sales module, which then gets the company
        // database explicitly through SetDatabase.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISVen>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        if (ConfigDitta)
            ConfigDitta->Clear();
        InizializzaCacheTipiRigoDoc();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The sales module holds a raw pointer to the Azienda connection,
        // so it has to go before Connessioni.
        SvuotaCacheTipiRigoDoc();
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // The caller owns the dataset, but the dataset uses the fixture's connection by raw pointer,
    // so it must not outlive the test body.
    std::unique_ptr<TXClientDataSet> Query(const QString &sql)
    {
        auto q = std::make_unique<TXClientDataSet>();
        q->SetDBConnection(Connessioni->Azienda.get());
        q->SetCommandText(sql);
        q->Open();
        return q;
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISVen> Modulo;
};

TEST_F(AnticipiDemo, OrdineConAnticipoDaStornareSullaFatturaFinale)
{
    EXPECT_EQ(Valore(QStringLiteral("SELECT DsVoceRecupero FROM VociRecupero WHERE IdVoceRecupero = '%1'")
                         .arg(ConfigDitta->GetConfigVar(QStringLiteral("SVEN"), QStringLiteral("01"),
                                                        QStringLiteral("IdVoceRecAnticipi"), QString())))
                  .toString(),
              QStringLiteral("Storno fatture di anticipo"));
    // A one-row header made from a constant, with no invoice stored. Its key 999999 comes back in
    // the result list as 0999999.
    auto testa = Query(QStringLiteral("SELECT 999999 AS KFattCliT"));
    TXClientTable ass;
    ass.SetDBConnection(Connessioni->Azienda.get());
    ass.SetXTableName(QStringLiteral("AssOrdFat"));
    ass.SetIndexFieldNames(QStringLiteral("KAssOrdFat"));
    ass.SetXWhereVuoto(QStringLiteral("1 = 0"));
    ass.Open();
    QStringList lista;
    // Billing 4 of the 8 UPS at 215 consumes 860 of the 1,000 invoiced in advance.
    ASSERT_TRUE(Modulo->StornoFattAnticipo(testa.get(), &ass, 990601, 2, 4, lista));
    // The entry joins four values with #: the header key padded to seven digits, 990601 twice
    // padded to eight, and the amount with six decimals and a decimal comma. Since 4 x 215 = 860
    // is below 1,000, the whole amount is given back and 140 of the advance remains.
    EXPECT_EQ(lista.join(QLatin1Char('|')), QStringLiteral("0999999#00990601#00990601#860,000000"));
    EXPECT_DOUBLE_EQ(Valore(QStringLiteral("SELECT ImportoFatt FROM AssOrdFat WHERE KAssOrdFat = 990601")).toDouble(), 860);
    // The consumed amount was written to the company database, so it is put back to 0 and the
    // advance is whole again for the next reader of the demo.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE AssOrdFat SET ImportoFatt = 0 WHERE KAssOrdFat = 990601"));
    ass.Close();
}

TEST_F(AnticipiDemo, DurataDeiSigillantiEContributoDiUpsEPannelli)
{
    EXPECT_EQ(Modulo->ProdottiAA_LeggiDurata(QStringLiteral("SIG-SIL310")), 60);
    EXPECT_EQ(Modulo->ProdottiAA_LeggiDurata(QStringLiteral("UPS-1000")), 0);
    // Payment RB with a duration of 60 must become RB60. The header is again a constant row, and
    // Cancel then drops the edit instead of posting it.
    auto testa = Query(QStringLiteral("SELECT 'RB' AS IdPagamento, 60 AS FlDurata, '' AS IdEsclusione, "
                                      "'00000001' AS IdCliente"));
    Modulo->ProdottiAA_CalcolaPagamento(testa.get(), true);
    EXPECT_EQ(TestoCampo(testa.get(), QStringLiteral("IdPagamento")), QStringLiteral("RB60"));
    testa->Cancel();

    // 8 UPS at 1.20 each and one row of LED panels at 0.50 flat.
    auto righe = Query(QStringLiteral("SELECT IdProdotto, QuantitaOrd AS Quantita, 1.0 AS FattConvProd FROM OrdiniCliRighe "
                                      "WHERE KOrdiniCliT IN (990601, 900001)"));
    const int decimali = Formati().GetDecimali(fnValoreIT);
    Formati().SetDecimali(fnValoreIT, 2);
    // 8 x 1.20 = 9.60, plus 0.50 once for the panels, gives 10.10. The number of decimals is a
    // process-wide setting, so it is fixed at 2 for this sum and put back after it. A failing
    // EXPECT does not leave the test, so the restore still runs.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreContributo(righe.get(), 1, 2, 0, 0), 10.1);
    Formati().SetDecimali(fnValoreIT, decimali);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlApplicaContributo FROM Clienti WHERE IdConto = '00000001'")).toInt(), 1);
    // An invoice without contribution prints text 50.
    EXPECT_EQ(Modulo->CalcolaTestoContributo(990601, 0), QStringLiteral("Contributo ambientale assolto ove dovuto"));
}
} // namespace
