#include "ditta_totali_aggregazione.h"

#include "base/tdatetime.h"

namespace
{
using AggregazioneTotali = DittaTotaliAggregazione;

TEST_F(AggregazioneTotali, CodiciContiPeriodiOmaggiEProvvigioni)
{
    const TDateTime gennaio = EncodeDate(2026, 1, 1), marzo = EncodeDate(2026, 3, 31);
    P.FlProvvigioniRigo = true;
    Provvigioni.Flag.insert(QStringLiteral("AG1"), {1, 1, 1});
    TKRigheCalc &r0 = Rigo(1, QStringLiteral("22"), 100, QStringLiteral("0701001"), QStringLiteral("CC1"));
    r0.DataInizio = gennaio;
    r0.DataFine = marzo;
    r0.ImponibilePRL = 120;
    r0.IdAgente1 = QStringLiteral("AG1");
    r0.PercProvv1 = 5;
    r0.IdAgente2 = QStringLiteral("AG2");
    r0.PercProvv2 = 5;
    TKRigheCalc &r1 = Rigo(1, QStringLiteral("22"), 50, QStringLiteral("0701001"), QStringLiteral("CC1"));
    r1.IdAgente1 = QStringLiteral("AG1");
    r1.PercProvv1 = 3;
    r1.IdAgente2 = QStringLiteral("AG3");
    r1.PercProvv2 = 0.004; // 0 at two decimals: no commission
    // A gift of class 1 goes to the code's gifts and to no account.
    Rigo(4, QStringLiteral("22"), 20, QStringLiteral("0701002"));
    // The packaging contribution is kept out of the header discounts; a rounding row out of the VAT base.
    Rigo(36, QStringLiteral("10"), 8).FlArrotondamento = true;

    ASSERT_TRUE(Totalizza());
    EXPECT_EQ(Messaggi(), QString());
    ASSERT_EQ(D().MaxIva, 2);
    const TKIva_TotaliDocs &iva22 = D().VIva[0];
    EXPECT_EQ(iva22.IdIva, QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(iva22.Aliquota, 22);
    EXPECT_EQ(iva22.FlLiquidazione, 1);
    EXPECT_DOUBLE_EQ(iva22.Imponibile, 150);
    EXPECT_DOUBLE_EQ(iva22.Omaggio, 20);
    EXPECT_DOUBLE_EQ(iva22.ImpOmaggi, 0);
    EXPECT_DOUBLE_EQ(iva22.NettoIva, 150);
    EXPECT_DOUBLE_EQ(D().VIva[1].ImportoNoSCT, 8);
    EXPECT_DOUBLE_EQ(D().VIva[1].NettoIvaNoSCT, 8);
    EXPECT_DOUBLE_EQ(D().VIva[1].ImpArrotondamento, 8);

    // One account entry per competence period; the gift made none.
    ASSERT_EQ(D().MaxRicavi, 2);
    EXPECT_DOUBLE_EQ(D().VRicavi[0].Importo, 100);
    EXPECT_EQ(D().VRicavi[0].DataInizio, gennaio);
    EXPECT_DOUBLE_EQ(D().VRicavi[1].Importo, 58);
    EXPECT_DOUBLE_EQ(D().VRicavi[1].ImportoNoSCT, 8);
    // The contribution row has no cost centre: it makes no cost-centre entry.
    ASSERT_EQ(D().MaxCommesse, 2);
    EXPECT_EQ(D().VCommesse[1].IdContoCCR, QStringLiteral("CC1"));
    EXPECT_DOUBLE_EQ(D().VCommesse[1].Importo, 50);

    EXPECT_DOUBLE_EQ(D().TotaleMerce, 158);
    EXPECT_DOUBLE_EQ(D().TotaleMerceNoSCT, 8);
    EXPECT_DOUBLE_EQ(D().TotaleMerceIvaEsclusa, 158);

    // Agent and percentage make the group; AG1 counts after the row discounts, AG2 before.
    ASSERT_EQ(D().MaxProvv, 3);
    const TKProvv_TotaliDocs &ag1 = D().VProvv[0], &ag2 = D().VProvv[1], &ag1b = D().VProvv[2];
    EXPECT_EQ(ag1.IdAgente, QStringLiteral("AG1"));
    EXPECT_EQ(ag1.FlScontoPag, 1);
    EXPECT_EQ(ag1.FlScontiTesta, 1);
    EXPECT_DOUBLE_EQ(ag1.Imponibile, 100);
    EXPECT_DOUBLE_EQ(ag1.Provvigioni, 5);
    EXPECT_EQ(ag2.IdAgente, QStringLiteral("AG2"));
    EXPECT_EQ(ag2.FlScontiRigo, 0);
    EXPECT_DOUBLE_EQ(ag2.Imponibile, 120);
    EXPECT_DOUBLE_EQ(ag2.Provvigioni, 6);
    EXPECT_EQ(ag1b.IdAgente, QStringLiteral("AG1"));
    EXPECT_DOUBLE_EQ(ag1b.Perc, 3);
    EXPECT_DOUBLE_EQ(ag1b.Provvigioni, 1.5);
}

TEST_F(AggregazioneTotali, OmaggioDiClasseQuattroSpostaIlValoreDalContoOmaggi)
{
    Rigo(5, QStringLiteral("22"), 100, QStringLiteral("0701001"));
    ASSERT_TRUE(Totalizza());
    EXPECT_DOUBLE_EQ(D().VIva[0].Omaggio, 100);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImpOmaggi, 100);
    EXPECT_DOUBLE_EQ(D().VIva[0].Imponibile, 0);
    // The goods sum (100) against the accounts (100 - 100) puts 100 on the first account.
    ASSERT_EQ(D().MaxRicavi, 2);
    EXPECT_EQ(D().VRicavi[0].Conto, QStringLiteral("0701001"));
    EXPECT_DOUBLE_EQ(D().VRicavi[0].Importo, 200);
    EXPECT_EQ(D().VRicavi[1].Conto, QStringLiteral("0799002"));
    EXPECT_DOUBLE_EQ(D().VRicavi[1].Importo, -100);
    // Without cost centres only the gifts account gets an entry, with an empty centre.
    ASSERT_EQ(D().MaxCommesse, 1);
    EXPECT_EQ(D().VCommesse[0].IdConto, QStringLiteral("0799002"));
    EXPECT_EQ(D().VCommesse[0].IdContoCCR, QString());
    EXPECT_DOUBLE_EQ(D().VCommesse[0].Importo, -100);
}

// The net of VAT-inclusive rows: at the code's rate or its ventilation rate, in a foreign currency
// split in the accounting currency and brought back with the cent on the net.
TEST_F(AggregazioneTotali, ScorporoDegliImportiIvaInclusa)
{
    struct Caso {
        const char *Iva;
        double Cambio;
        bool Lordo;
        double Netto;
        double Merce;
    };
    const Caso casi[] = {
        {"22", 1, false, 100, 100},
        {"22", 1, true, 100, 122},
        {"VEN", 1, false, 110.91, 110.91},
        {"22", 0.333333, false, 100.01, 100.01},
        // Without an exchange factor nothing is converted.
        {"22", 0, false, 100, 100},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.Iva) + " " + std::to_string(c.Cambio));
        D() = TKDati_TotaliDocs();
        NumRighe = 0;
        P.Scorporo = true;
        P.Cambio = c.Cambio;
        P.CalcolaScontoSuImportoLordo = c.Lordo;
        Totali->MovimentoInDivisa = c.Cambio != 1;
        Rigo(1, QLatin1String(c.Iva), 122);
        ASSERT_TRUE(Totalizza());
        EXPECT_DOUBLE_EQ(D().VIva[0].Imponibile, 122);
        EXPECT_NEAR(D().VIva[0].NettoIva, c.Netto, 1e-9);
        // The accounts follow the goods total, gross when the discounts go on gross amounts.
        EXPECT_NEAR(D().VRicavi[0].Importo, c.Merce, 1e-9);
        EXPECT_NEAR(D().TotaleMerce, c.Merce, 1e-9);
        EXPECT_NEAR(D().TotaleMerceIvaEsclusa, c.Netto, 1e-9);
    }
}

// VAT-inclusive in a foreign currency: the commission base is net at the code's rate, the part kept
// out of the discounts is split and itself brought through the accounting currency.
TEST_F(AggregazioneTotali, ProvvigioniEParteFuoriScontiIvaInclusaInDivisa)
{
    P.Scorporo = true;
    P.FlProvvigioniRigo = true;
    P.Cambio = 0.333333;
    Totali->MovimentoInDivisa = true;
    TKRigheCalc &r = Rigo(36, QStringLiteral("22"), 122);
    r.IdAgente1 = QStringLiteral("AG1");
    r.PercProvv1 = 10;
    ASSERT_TRUE(Totalizza());
    const TKIva_TotaliDocs &e = D().VIva[0];
    EXPECT_NEAR(e.NettoIva, 100.01, 1e-9);
    EXPECT_NEAR(e.NettoIvaNoSCT, 100.01, 1e-9);
    // 122 -> 40.67 in the accounting currency -> 122.01 back.
    EXPECT_NEAR(e.ImportoNoSCT, 122.01, 1e-9);
    EXPECT_NEAR(D().TotaleMerceNoSCT, 100.01, 1e-9);
    EXPECT_NEAR(D().VProvv[0].Imponibile, 100.01, 1e-9);
    EXPECT_NEAR(D().VProvv[0].ImportoNoSCT, 100.01, 1e-9);
    EXPECT_NEAR(D().VProvv[0].Provvigioni, 10, 1e-9);
}

// A row with a key joins only its own entry, also after an entry with an empty key.
TEST_F(AggregazioneTotali, UnaChiaveVuotaNonPrendeLeRigheDiAltri)
{
    Rigo(1, QString(), 10, QString(), QStringLiteral("CC1"));
    Rigo(1, QStringLiteral("22"), 20, QStringLiteral("0701001"), QStringLiteral("CC1"));
    Rigo(1, QStringLiteral("22"), 30, QStringLiteral("0701001"), QStringLiteral("CC1"));
    ASSERT_TRUE(Totalizza());
    ASSERT_EQ(D().MaxIva, 2);
    EXPECT_DOUBLE_EQ(D().VIva[0].Imponibile, 10);
    EXPECT_DOUBLE_EQ(D().VIva[1].Imponibile, 50);
    ASSERT_EQ(D().MaxRicavi, 2);
    EXPECT_EQ(D().VRicavi[0].Conto, QString());
    EXPECT_DOUBLE_EQ(D().VRicavi[0].Importo, 10);
    EXPECT_DOUBLE_EQ(D().VRicavi[1].Importo, 50);
    // The row without account has no cost-centre entry.
    ASSERT_EQ(D().MaxCommesse, 1);
    EXPECT_DOUBLE_EQ(D().VCommesse[0].Importo, 50);
}

TEST_F(AggregazioneTotali, CapacitaDelleTabelle)
{
    struct Caso {
        TTabellaTotali Tabella;
        int Righe;
        const char *Testo;
    };
    const Caso casi[] = {
        {TTabellaTotali::Iva, 51, "50 codici Iva"},
        {TTabellaTotali::Ricavi, 201, "200 sottoconti di costo/ricavo"},
        {TTabellaTotali::Commesse, 501, "500 centri di costo/ricavo"},
        {TTabellaTotali::Provvigioni, 101, "100 gruppi provvigioni"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Testo);
        D() = TKDati_TotaliDocs();
        NumRighe = 0;
        Totali->Eventi.clear();
        P.FlProvvigioniRigo = c.Tabella == TTabellaTotali::Provvigioni;
        for (int i = 0; i < c.Righe; ++i) {
            const QString n = QString::number(i);
            TKRigheCalc &r = Rigo(
                1, c.Tabella == TTabellaTotali::Iva ? QStringLiteral("C") + n : QStringLiteral("22"), 1,
                c.Tabella == TTabellaTotali::Ricavi ? QStringLiteral("07") + n : QStringLiteral("0701001"),
                QStringLiteral("CC") + n);
            r.IdAgente1 = QStringLiteral("AG1");
            r.PercProvv1 = 1 + i / 100.0;
        }
        EXPECT_FALSE(Totalizza());
        const QString atteso =
            QStringLiteral("Attenzione: il documento <Fattura 12/2026 del 02/03/2026: > contiene più "
                           "di ") +
            QString::fromUtf8(c.Testo) +
            QStringLiteral(". I totali calcolati NON sono corretti. Contattare il servizio di "
                           "assistenza");
        ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
        EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).tipo, TTipoMessaggio::Informazione);
        EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).pulsanti.size(), 1);
        EXPECT_EQ(Messaggi(), atteso);
        EXPECT_EQ(Totali->vMessaggio, atteso);
        EXPECT_EQ(Totali->Eventi, QStringList{atteso});
    }
    EXPECT_EQ(D().MaxProvv, 100);
}

TEST_F(AggregazioneTotali, TipoRigoSconosciuto)
{
    // A suspended row's negative type is looked up by its value.
    Rigo(-1, QStringLiteral("22"), 10);
    Rigo(99, QStringLiteral("22"), 10);
    EXPECT_EQ(ErroreTotali([&] { Totalizza(); }),
              QStringLiteral("Fattura 12/2026 del 02/03/2026: Tipo rigo non valido nel documento: 99"));
    EXPECT_DOUBLE_EQ(D().VIva[0].Imponibile, 10);
}

TEST_F(AggregazioneTotali, InizioDiUnRecordDeiTotali)
{
    TKRigoTotali r;
    r.Codice = QStringLiteral("22");
    r.Importo2 = 5;
    r.Controvalore3 = 7;
    r.NumRata = 3;
    r.DataFine = 46000;
    Totali->InizializzaRigoTotali(P, r, QStringLiteral("IVA"), 4);
    EXPECT_EQ(r.FlTipoDocumento, 1);
    EXPECT_EQ(r.KDoc, 345);
    EXPECT_EQ(r.TipoRecord, QStringLiteral("IVA"));
    EXPECT_EQ(r.Progressivo, 4);
    EXPECT_EQ(r.Codice, QString());
    EXPECT_DOUBLE_EQ(r.Importo2 + r.Controvalore3 + r.NumRata + r.DataFine, 0);

    // Packing lists have no totals table.
    P.FlTipoDocumento = 3;
    EXPECT_EQ(ErroreTotali([&] { Totali->InizializzaRigoTotali(P, r, QStringLiteral("TDC"), 1); }),
              QStringLiteral("Fattura 12/2026 del 02/03/2026: Tipo documento non valido!"));
}
} // namespace
