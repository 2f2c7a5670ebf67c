// The VAT date and protocol rules as operations of the general ledger: the company's settings and
// settlements reach them; the letter-of-intent choice through the accounting services.
#include "accounting/registra_contabilita.h"
#include "context/servizi_contabilita.h"
#include "ditta_iva_documento.h"

#include <gtest/gtest.h>

TEST(IvaOperazioni, RegoleConLeImpostazioniDellaDitta)
{
    DittaIvaDocumento d;
    const TDateTime fattura = Giorno(2024, 3, 28);
    // Without the previous-month setting a purchase never goes back a month.
    EXPECT_FALSE(d.Modulo->TestAcquistoMesePrecedente(fattura, Giorno(2024, 4, 10), 0, 0, 0));
    d.Imposta(QStringLiteral("BCGE"), QStringLiteral("FlCompIvaAcqMesePrec=1"));
    EXPECT_TRUE(d.Modulo->TestAcquistoMesePrecedente(fattura, Giorno(2024, 4, 10), 0, 0, 0));
    EXPECT_FALSE(d.Modulo->TestAcquistoMesePrecedente(fattura, Giorno(2024, 4, 16), 0, 0, 0));
    // Quarterly settlement: the first quarter's purchases may be registered up to 15 May.
    EXPECT_FALSE(d.Modulo->TestAcquistoTrimestrePrecedente(Giorno(2024, 2, 10), Giorno(2024, 5, 10), 0, 0, 0));
    d.Imposta(QStringLiteral("BCGE"), QStringLiteral("FlCompIvaAcqMesePrec=1\nFlTipoLiqIva=1"));
    EXPECT_TRUE(d.Modulo->TestAcquistoTrimestrePrecedente(Giorno(2024, 2, 10), Giorno(2024, 5, 10), 0, 0, 0));
    EXPECT_FALSE(d.Modulo->TestAcquistoTrimestrePrecedente(Giorno(2024, 2, 10), Giorno(2024, 5, 16), 0, 0, 0));
    EXPECT_TRUE(d.Modulo->TestAcquistoMesePrecedente(fattura, Giorno(2024, 4, 16), 0, 0, 0));
    // The settlement of January 2024 closes its days; a year without settlement row refuses.
    EXPECT_FALSE(d.Modulo->ControllaDataLiquidazione(2024, Giorno(2024, 1, 31)));
    EXPECT_TRUE(d.Modulo->ControllaDataLiquidazione(2024, Giorno(2024, 2, 1)));
    EXPECT_FALSE(d.Modulo->ControllaDataLiquidazione(2023, Giorno(2023, 5, 1)));
    EXPECT_TRUE(d.Modulo->ControllaDataLiquidazione(2024, 2024, 2));
    EXPECT_EQ(d.Modulo->DataLimiteTrimestre(2024, 1), Giorno(2024, 5, 15));
    EXPECT_EQ(d.Modulo->ImpostaNumDocumentoIva(QStringLiteral("A\x01" "7"), 1), QStringLiteral("A7"));
    // The settlement communication's check stays off without the detected parameter.
    QString msg;
    EXPECT_FALSE(d.Modulo->CheckTorvaFiscaleLiquidazioniIva(2024, 2, false, true, false, false, msg));
    EXPECT_TRUE(msg.isEmpty());
}

TEST(IvaOperazioni, SceltaDellaLetteraDiIntentoDaiServizi)
{
    RegistraClassiContabilita();
    ASSERT_NE(ServiziContabilita(), nullptr);
    auto scelta = ServiziContabilita()->CreaSelezioneLettereIntento(nullptr);
    ASSERT_NE(scelta, nullptr);
    // No account: no letter and nothing asked.
    EXPECT_EQ(scelta->InitPars(QStringLiteral("CL"), QString(), Giorno(2024, 3, 1), 0, 0), 0);
    EXPECT_EQ(scelta->KLettera(), 0);
    InstallaServiziContabilita(nullptr);
}
