/*
 * Exercises the header-discount and expense steps of the document totals one at a time. The tests
 * fill the totals record D() and the parameters P by hand, with Iva and Ricavo adding VAT entries
 * and accounts, then call a single method of Totali and read the results back from D(), P or
 * Totali. The steps change amounts in place, so D() is replaced with an empty record before a new
 * case. P, Totali and the header dataset Testa are not reset between the cases of a test: what one
 * case leaves there is still in force for the next, and several later checks rely on it.
 */
#include "ditta_totali_aggregazione.h"

namespace
{
using ScontiTotali = DittaTotaliAggregazione;

// Sets the header discounts as signed percentages, so -10 takes 10% off. Fields not listed go back
// to 0, and so does the payment discount when it is omitted, which keeps a previous case's values
// from leaking in. The list may hold at most five values, one per field.
void ScontiTestaSconti(TXParam_TotaliDocs &p, std::initializer_list<double> sconti, double pagamento = 0)
{
    double *campi[] = {&p.Sconto1, &p.Sconto2, &p.Sconto3, &p.Sconto4, &p.Sconto5};
    for (double *c : campi)
        *c = 0;
    int k = 0;
    for (double s : sconti)
        *campi[k++] = s;
    p.ScontoPag = pagamento;
}

// The header discounts on a taxable of 100: the entry, the account and the goods steps, with and
// without rounding each step's amount; the VAT-inclusive goods always round every step.
TEST_F(ScontiTotali, ScontiDiTestataConESenzaArrotondamentoDeiPassi)
{
    // Atteso is the expected net amount and Lordo the expected VAT-inclusive one, after both
    // discounts.
    struct Caso {
        double Sconto1, Sconto2;
        bool Arrotonda;
        double Atteso, Lordo;
    };
    // Unrounded, 100 becomes 87.655 and then 82.7858, so 82.79. With rounded steps, 12.345 is
    // taken as 12.35, leaving 87.65, then 4.869 as 4.87, leaving 82.78. The gross goes 122 - 15.06
    // = 106.94, then - 5.94 = 101.00 in both rows.
    const Caso casi[] = {
        {-10, -5, false, 85.50, 104.31},
        {-10, -5, true, 85.50, 104.31},
        {-12.345, -5.555, false, 82.79, 101.00},
        {-12.345, -5.555, true, 82.78, 101.00},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.Sconto1) + (c.Arrotonda ? " arrotondato" : ""));
        D() = TKDati_TotaliDocs();
        Iva(QStringLiteral("22"), 100);
        Ricavo(QStringLiteral("0701001"), 100);
        // These totals have to agree with the entry and the account added above, because the
        // calculation moves any difference from the discounted total onto them.
        D().TotaleImponibile = D().TotaleMerce = D().TotaleMerceIvaEsclusa = 100;
        D().TotaleMerceLordo = 122;
        ScontiTestaSconti(P, {c.Sconto1, c.Sconto2});
        P.ArrotondaImportoScontoTesta = c.Arrotonda;
        Totali->CalcolaScontiTesta(P);
        EXPECT_NEAR(D().VIva[0].Imponibile, c.Atteso, 1e-9);
        // Step 0 holds the amount after Sconto1, step 1 after Sconto2, and step 5 after the
        // payment discount. With the other discounts at 0, steps 1 and 5 are equal.
        EXPECT_NEAR(D().ImpNetto[1], c.Atteso, 1e-9);
        EXPECT_NEAR(D().ImpNetto[5], c.Atteso, 1e-9);
        EXPECT_NEAR(D().ImpNettoIvaEsclusa[5], c.Atteso, 1e-9);
        // The account's steps are never rounded; the goods total moves the cent onto it.
        EXPECT_NEAR(D().VRicavi[0].Importo, c.Atteso, 1e-9);
        EXPECT_NEAR(D().ImpLordo[1], c.Lordo, 1e-9);
        EXPECT_NEAR(D().ImpLordo[5], c.Lordo, 1e-9);
    }
}

TEST_F(ScontiTotali, DifferenzaDelTotaleSullaPrimaVoceConImponibile)
{
    // 33.33 gives 29.997 and 66.67 gives 60.003. Rounded, they are 30 and 60, which already add up
    // to the discounted total of 90, so no cent has to move.
    ScontiTestaSconti(P, {-10});
    Iva(QStringLiteral("22"), 33.33);
    Iva(QStringLiteral("10"), 66.67);
    D().TotaleImponibile = 100;
    Totali->CalcolaScontiTesta(P);
    EXPECT_NEAR(D().VIva[0].Imponibile, 30, 1e-9);
    EXPECT_NEAR(D().VIva[1].Imponibile, 60, 1e-9);

    // 0.58 + 0.58 against a document of 1.15: the cent comes off the first entry with a taxable,
    // not the gifts-only entry before it; gifts are discounted too.
    D() = TKDati_TotaliDocs();
    ScontiTestaSconti(P, {-50});
    // Iva returns the entry it added, so the gift amount can be set directly on it. With a taxable
    // of 0 this entry is passed over when the cent is assigned.
    Iva(QStringLiteral("4"), 0, 4).Omaggio = 5;
    Iva(QStringLiteral("22"), 1.15);
    Iva(QStringLiteral("10"), 1.15);
    D().TotaleImponibile = 2.30;
    Totali->CalcolaScontiTesta(P);
    EXPECT_NEAR(D().VIva[0].Imponibile, 0, 1e-9);
    EXPECT_NEAR(D().VIva[0].Omaggio, 2.50, 1e-9);
    EXPECT_NEAR(D().VIva[1].Imponibile, 0.57, 1e-9);
    // The second taxable entry keeps its rounded 0.58, so the two together make the document's
    // 1.15.
    EXPECT_NEAR(D().VIva[2].Imponibile, 0.58, 1e-9);
}

// Accounts and cost centres take the goods total's cent; the part kept out of the discounts stays
// whole; a row commission follows the agent's flags.
TEST_F(ScontiTotali, ContiCentriDiCostoEProvvigioni)
{
    ScontiTestaSconti(P, {-50}, -2);
    P.FlProvvigioniRigo = true;
    TKIva_TotaliDocs &iva = Iva(QStringLiteral("22"), 100);
    // The 20 is part of the entry's 100, not an addition to it, and TotaleImponibileNoSCT below
    // repeats it at document level.
    iva.ImportoNoSCT = 20;
    D().TotaleImponibile = 100;
    D().TotaleImponibileNoSCT = 20;
    Ricavo(QStringLiteral("0701001"), 1.15);
    Ricavo(QStringLiteral("0701002"), 1.15);
    D().TotaleMerce = 2.30;
    for (const char *conto : {"0701001", "0701002"}) {
        // MaxCommesse is both the count and the next free index, so the increment takes a new row.
        // MaxProvv is used the same way below.
        TKCommesse_TotaliDocs &c = D().VCommesse[D().MaxCommesse++];
        c.IdConto = QLatin1String(conto);
        c.IdContoCCR = QStringLiteral("CC1");
        c.Importo = 1.15;
    }
    // A reference into D(), so the checks after the calculation read the updated row through it.
    TKProvv_TotaliDocs &testa = D().VProvv[D().MaxProvv++];
    testa.Imponibile = 100;
    testa.Perc = 5;
    // This row follows the header discounts but not the payment one: 100 becomes 50, and 5% of
    // that is 2.50.
    testa.FlScontiTesta = 1;
    TKProvv_TotaliDocs &pagamento = D().VProvv[D().MaxProvv++];
    pagamento.Imponibile = 100;
    pagamento.Perc = 5;
    // This row follows the payment discount alone: 100 less 2% is 98, and 5% of that is 4.90.
    pagamento.FlScontoPag = 1;

    Totali->CalcolaScontiTesta(P);
    // 80 discounted: 40, then 39.20; plus the 20 kept out.
    EXPECT_NEAR(D().VIva[0].Imponibile, 59.20, 1e-9);
    // 1.15 -> 0.5635 each, 0.56 + 0.56 against the goods' 1.127 -> 1.13.
    EXPECT_NEAR(D().ImpNetto[0], 1.15, 1e-9);
    EXPECT_NEAR(D().ImpNetto[5], 1.13, 1e-9);
    // The two rounded 0.56 make 1.12 against 1.13, so the missing cent goes to the first account,
    // and likewise to the first cost centre below.
    EXPECT_NEAR(D().VRicavi[0].Importo, 0.57, 1e-9);
    EXPECT_NEAR(D().VRicavi[1].Importo, 0.56, 1e-9);
    EXPECT_NEAR(D().VCommesse[0].Importo, 0.57, 1e-9);
    EXPECT_NEAR(D().VCommesse[1].Importo, 0.56, 1e-9);
    EXPECT_NEAR(testa.Imponibile, 50, 1e-9);
    EXPECT_NEAR(testa.Provvigioni, 2.50, 1e-9);
    EXPECT_NEAR(pagamento.Imponibile, 98, 1e-9);
    EXPECT_NEAR(pagamento.Provvigioni, 4.90, 1e-9);
}

// Without discounts the steps are just filled with the starting totals. The test relies on the
// fixture's P carrying no discounts.
TEST_F(ScontiTotali, SenzaScontiCambianoSoloIPassi)
{
    Iva(QStringLiteral("22"), 100);
    // The account is 1 short of the goods total of 100. With no discount to apply the difference
    // is not levelled, and the account is still 99 at the end.
    Ricavo(QStringLiteral("0701001"), 99);
    D().TotaleImponibile = 100;
    D().TotaleMerce = 100;
    D().TotaleMerceIvaEsclusa = 90;
    D().TotaleMerceLordo = 122;
    Totali->CalcolaScontiTesta(P);
    // Six steps: the five header discounts and the payment discount.
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(D().ImpNetto[std::size_t(k)], 100);
        EXPECT_DOUBLE_EQ(D().ImpNettoIvaEsclusa[std::size_t(k)], 90);
        EXPECT_DOUBLE_EQ(D().ImpLordo[std::size_t(k)], 122);
    }
    EXPECT_DOUBLE_EQ(D().VIva[0].Imponibile, 100);
    EXPECT_DOUBLE_EQ(D().VRicavi[0].Importo, 99);
}

TEST_F(ScontiTotali, RipartizioneDelleSpese)
{
    struct Caso {
        QList<double> Imponibili;
        QList<double> Quote;
    };
    // 10 over 100 and 200 gives 3.33 and 6.67. Over three equal entries it gives 3.33 three times,
    // 9.99 in all, and the remaining cent goes to the first entry.
    const Caso casi[] = {
        {{100, 200}, {3.33, 6.67}},
        {{100, 100, 100}, {3.34, 3.33, 3.33}},
        // No entry shares: all on entry 0.
        {{0}, {10}},
        {{}, {10}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Imponibili.size());
        D() = TKDati_TotaliDocs();
        for (double v : c.Imponibili)
            Iva(QStringLiteral("22"), v);
        P.SpeseTrasporto = 10;
        Totali->RipartisciSpese(P);
        EXPECT_DOUBLE_EQ(D().TotaleSpese, 10);
        // Runs over the expected shares rather than the entries, because with no VAT entries at
        // all there is still a share at index 0.
        for (int i = 0; i < c.Quote.size(); ++i)
            EXPECT_NEAR(D().VSpeseImp[std::size_t(i)], c.Quote.at(i), 1e-9) << i;
        EXPECT_DOUBLE_EQ(D().SpeseTrasporto, 10);
        EXPECT_DOUBLE_EQ(D().CVSpeseTrasporto, 10);
    }

    // An expense under its own code is not spread; collection expenses without one are.
    D() = TKDati_TotaliDocs();
    Iva(QStringLiteral("22"), 100);
    // P still holds the transport of 10 from the loop. Having a code of its own keeps it out of
    // the spread, so the total below is 3 and not 13.
    Totali->IdIvaSpeseTrasporto = QStringLiteral("22");
    P.SpeseIncasso = 3;
    Totali->RipartisciSpese(P);
    EXPECT_DOUBLE_EQ(D().SpeseIncasso, 3);
    EXPECT_DOUBLE_EQ(D().TotaleSpese, 3);
    EXPECT_DOUBLE_EQ(D().VSpeseImp[0], 3);
    EXPECT_DOUBLE_EQ(P.SpeseIncasso, 3);
}

// Which expense codes a document keeps: none when exempt at rate 0; with the goods deciding the
// VAT, the goods take transport, packing and sundry unless there are no goods.
TEST_F(ScontiTotali, CodiciIvaFissiDelleSpese)
{
    struct Caso {
        const char *Esenzione;
        int FlTipoIvaSpese;
        double Stimato;
        const char *Codici; // collection, transport, packing, sundry kept
        bool Bollo;
    };
    // At 10.004 the estimated total equals the transport of 10 to two decimals, so the document
    // counts as having no goods and the four codes stay. N1 and E10 clear them, and E10 also makes
    // the document subject to stamp duty. 22 has a rate and ZZ is not an existing code, so neither
    // counts as an exemption.
    const Caso casi[] = {
        {"", 0, 110, "1000", false},   {"", 0, 10.004, "1111", false}, // only expenses
        {"", 1, 110, "1111", false},   {"N1", 1, 110, "0000", false},  {"E10", 1, 110, "0000", true},
        {"22", 1, 110, "1111", false}, {"ZZ", 1, 110, "1111", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.Esenzione) + " " + std::to_string(c.Stimato));
        D() = TKDati_TotaliDocs();
        Testa.Edit();
        Testa.FieldByName(QStringLiteral("IdEsenzione"))->SetAsString(QLatin1String(c.Esenzione));
        Testa.Post();
        // Set again for every case, because the call empties the codes the document does not keep.
        Totali->IdIvaSpeseIncasso = Totali->IdIvaSpeseTrasporto = Totali->IdIvaSpeseImballo =
            Totali->IdIvaSpeseVarie = QStringLiteral("22");
        Totali->TotaleStimato = c.Stimato;
        P.FlTipoIvaSpese = c.FlTipoIvaSpese;
        P.SpeseTrasporto = 10;
        ASSERT_TRUE(Totali->CalcolaSpeseIvaFissa(P, false));
        QString codici;
        // Builds one digit per code, 1 if it is still set, in the order used by the Codici column.
        for (const QString *s : {&Totali->IdIvaSpeseIncasso, &Totali->IdIvaSpeseTrasporto,
                                 &Totali->IdIvaSpeseImballo, &Totali->IdIvaSpeseVarie})
            codici += s->isEmpty() ? QLatin1Char('0') : QLatin1Char('1');
        EXPECT_EQ(codici, QLatin1String(c.Codici));
        EXPECT_EQ(Totali->FlDocSoggettoBollo, c.Bollo);
    }
    // An expenses-only document charges its transport under the fixed code.
    Testa.Edit();
    // The last case left ZZ in the header; the exemption has to be blank again for what follows.
    Testa.FieldByName(QStringLiteral("IdEsenzione"))->SetAsString(QString());
    Testa.Post();
    D() = TKDati_TotaliDocs();
    Totali->IdIvaSpeseTrasporto = QStringLiteral("22");
    P.FlTipoIvaSpese = 0;
    // Equal to the transport of 10 still in P, so there are no goods and the transport code is
    // kept even with FlTipoIvaSpese at 0.
    Totali->TotaleStimato = 10;
    ASSERT_TRUE(Totali->CalcolaSpeseIvaFissa(P, false));
    ASSERT_EQ(D().MaxIva, 1);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoSpese, 10);
}

// An expense whose code already has an entry is added to it; otherwise it opens a new one.
// Transport joins the 22 entry, collection and packing open entries 1 and 2 in that order, and the
// sundry amount opens none.
TEST_F(ScontiTotali, VociIvaDelleSpeseConCodiceFisso)
{
    Iva(QStringLiteral("22"), 100);
    Totali->IdIvaSpeseIncasso = QStringLiteral("4");
    Totali->IdIvaSpeseTrasporto = QStringLiteral("22");
    Totali->IdIvaSpeseImballo = QStringLiteral("VEN");
    Totali->IdIvaSpeseVarie = QStringLiteral("10");
    P.FlTipoIvaSpese = 1;
    P.SpeseIncasso = 2;
    P.SpeseTrasporto = 10;
    P.SpeseImballo = 5;
    P.SpeseVarie = 0.004; // nothing at two decimals
    ASSERT_TRUE(Totali->CalcolaSpeseIvaFissa(P, false));
    ASSERT_EQ(D().MaxIva, 3);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoSpese, 10);
    EXPECT_EQ(D().VIva[1].IdIva, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(D().VIva[1].ImportoSpese, 2);
    EXPECT_DOUBLE_EQ(D().VIva[1].Aliquota, 4);
    EXPECT_EQ(D().VIva[1].FlLiquidazione, 1);
    EXPECT_EQ(D().VIva[2].IdIva, QStringLiteral("VEN"));
    // VEN has two rates: 22 as its VAT rate and 10 for taking VAT out of an inclusive amount.
    EXPECT_DOUBLE_EQ(D().VIva[2].Aliquota, 22);
    EXPECT_DOUBLE_EQ(D().VIva[2].AliquotaScorporo, 10);
    EXPECT_DOUBLE_EQ(D().SpeseIncassoNR, 2);
}

TEST_F(ScontiTotali, CodiceIvaDiUnaSpesaInesistente)
{
    struct Caso {
        int Spesa;
        const char *Testo;
    };
    const Caso casi[] = {
        {0, "Fattura 12/2026 del 02/03/2026:  Codice Iva spese di incasso <ZZ> non esistente"},
        {1, "Fattura 12/2026 del 02/03/2026:  Codice Iva spese di trasporto <ZZ> non esistente"},
        {2, "Fattura 12/2026 del 02/03/2026:  Codice Iva spese di imballo <ZZ> non esistente"},
        {3, "Fattura 12/2026 del 02/03/2026:  Codice Iva spese varie <ZZ> non esistente"},
    };
    P.FlTipoIvaSpese = 1;
    for (const Caso &c : casi) {
        D() = TKDati_TotaliDocs();
        // Both arrays follow the order of Spesa: collection, transport, packing, sundry. The loop
        // below gives a code and an amount to the one under test and clears the rest, so the
        // message can only concern that expense.
        QString *codici[] = {&Totali->IdIvaSpeseIncasso, &Totali->IdIvaSpeseTrasporto,
                             &Totali->IdIvaSpeseImballo, &Totali->IdIvaSpeseVarie};
        double *importi[] = {&P.SpeseIncasso, &P.SpeseTrasporto, &P.SpeseImballo, &P.SpeseVarie};
        for (int k = 0; k < 4; ++k) {
            *codici[k] = k == c.Spesa ? QStringLiteral("ZZ") : QString();
            *importi[k] = k == c.Spesa ? 5 : 0;
        }
        EXPECT_EQ(ErroreTotali([&] { Totali->CalcolaSpeseIvaFissa(P, false); }), QString::fromUtf8(c.Testo));
    }
}

// A new expense code in a full VAT table is refused as the aggregation refuses a 51st code.
TEST_F(ScontiTotali, SpesaOltreLaCapacitaDelleVociIva)
{
    // Fills the table with distinct codes, none of them 22, so the transport needs an entry for
    // which there is no room.
    for (int i = 0; i < CapacitaIvaTotali; ++i)
        Iva(QStringLiteral("C") + QString::number(i), 1);
    Totali->IdIvaSpeseTrasporto = QStringLiteral("22");
    P.FlTipoIvaSpese = 1;
    P.SpeseTrasporto = 10;
    EXPECT_FALSE(Totali->CalcolaSpeseIvaFissa(P, false));
    // The refusal leaves the table as it was; the user gets the message and one event is recorded.
    EXPECT_EQ(D().MaxIva, CapacitaIvaTotali);
    EXPECT_EQ(Messaggi(),
              QStringLiteral("Attenzione: il documento <Fattura 12/2026 del 02/03/2026: > contiene più di 50 "
                             "codici Iva. I totali calcolati NON sono corretti. Contattare il servizio di "
                             "assistenza"));
    EXPECT_EQ(Totali->Eventi.size(), 1);
}

// Collection expenses under their own code: the header's amount where the document is not edited
// (always on purchase invoices), else the term's per instalment that bears them.
TEST_F(ScontiTotali, SpeseDiIncassoConCodiceProprio)
{
    struct Caso {
        int Tipo;
        bool Modifica;
        bool FlSpeseIncasso;
        double SpeseTermine;
        const char *DivisaTermine;
        bool Evaso;
        double Atteso;
    };
    // The term's 2 over three instalments makes 6. A term in USD is divided by the exchange rate:
    // 6 / 2 = 3. The header's 4 stands when the document is not being edited, when FlSpeseIncasso
    // is off and for type 11. A term without expenses gives 0, and so does a document already
    // fulfilled.
    const Caso casi[] = {
        {1, false, true, 2, "EUR", false, 4}, {1, true, true, 2, "EUR", false, 6},
        {1, true, true, 2, "USD", false, 3},  {1, true, false, 2, "EUR", false, 4},
        {1, true, true, 0, "EUR", false, 0},  {11, true, true, 2, "EUR", false, 4},
        {1, false, true, 2, "EUR", true, 0},
    };
    Totali->Pagamento.NumeroRate = 3;
    Totali->Pagamento.NumRateSpeseIncasso = 3;
    P.FlTipoIvaSpese = 1;
    P.Cambio = 2;
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.Tipo) + " " + std::to_string(c.Atteso));
        D() = TKDati_TotaliDocs();
        // Has to come after the reset above, which would otherwise clear it.
        D().FlDocEvaso = c.Evaso;
        Totali->IdIvaSpeseIncasso = QStringLiteral("22");
        Totali->Pagamento.SpeseIncasso = c.SpeseTermine;
        Totali->Pagamento.IdDivisa = QLatin1String(c.DivisaTermine);
        P.FlTipoDocumento = c.Tipo;
        P.FlSpeseIncasso = c.FlSpeseIncasso;
        // Restored for every case, because the call writes the amount it settled on back into P.
        P.SpeseIncasso = 4;
        if (c.Modifica)
            Testa.Edit();
        ASSERT_TRUE(Totali->CalcolaSpeseIvaFissa(P, true));
        // Takes the header out of edit state, which is what tells the cases apart, so the next one
        // does not start in it.
        if (c.Modifica)
            Testa.Cancel();
        EXPECT_DOUBLE_EQ(D().SpeseIncassoNR, c.Atteso);
        // For a fulfilled document nothing is charged, yet the parameter keeps its 4.
        EXPECT_DOUBLE_EQ(P.SpeseIncasso, c.Evaso ? 4 : c.Atteso);
    }
}

// A VAT-inclusive invoice of 122 at 22% with 12.20 of transport spread and 6.10 of packing under its
// own code: VAT out of the entry, the expenses' net, the accounts on the net taxable.
TEST_F(ScontiTotali, IvaDeiDocumentiIvaInclusa)
{
    // 122 holds 100 of taxable and 22 of VAT, and the spread 12.20 holds 10 and 2.20. The entry
    // therefore ends at 110 with 24.20 of VAT, and the account and its cost centre move from 100
    // to 110.
    TKIva_TotaliDocs &iva = Iva(QStringLiteral("22"), 122);
    Ricavo(QStringLiteral("0701001"), 100);
    TKCommesse_TotaliDocs &centro = D().VCommesse[D().MaxCommesse++];
    centro.IdConto = QStringLiteral("0701001");
    centro.IdContoCCR = QStringLiteral("CC1");
    centro.Importo = 100;
    D().VSpeseImp[0] = 12.20;
    D().TotaleSpese = 12.20;
    D().ImpNetto.fill(100);
    P.Scorporo = true;
    P.SpeseTrasporto = 12.20;

    Totali->CalcolaIvaSpeseScorporo(P);
    EXPECT_NEAR(iva.Imponibile, 110, 1e-9);
    EXPECT_NEAR(iva.ImportoIva, 24.20, 1e-9);
    EXPECT_NEAR(D().VSpeseImp[0], 10, 1e-9);
    EXPECT_NEAR(D().VRicavi[0].Importo, 110, 1e-9);
    EXPECT_NEAR(centro.Importo, 110, 1e-9);
    EXPECT_NEAR(D().SpeseTrasporto, 10, 1e-9);
    EXPECT_NEAR(D().TotaleSpese, 10, 1e-9);

    // The packing under its own code is net already: the spread transport keeps its 10.
    D() = TKDati_TotaliDocs();
    TKIva_TotaliDocs &mista = Iva(QStringLiteral("22"), 122);
    // The 6.10 adds 5 of taxable and 1.10 of VAT to the previous figures: 115 and 25.30. P still
    // carries the transport of 12.20 from above.
    mista.ImportoSpese = 6.10;
    Ricavo(QStringLiteral("0701001"), 100);
    D().VSpeseImp[0] = 12.20;
    D().TotaleSpese = 12.20;
    D().ImpNetto.fill(100);
    Totali->IdIvaSpeseImballo = QStringLiteral("22");
    P.SpeseImballo = 6.10;
    Totali->CalcolaIvaSpeseScorporo(P);
    EXPECT_NEAR(mista.Imponibile, 115, 1e-9);
    EXPECT_NEAR(mista.ImportoIva, 25.30, 1e-9);
    EXPECT_NEAR(D().SpeseTrasporto, 10, 1e-9);
    EXPECT_NEAR(D().SpeseImballo, 5, 1e-9);
    EXPECT_NEAR(D().TotaleSpese, 15, 1e-9);

    // Nothing spread: each expense is its code's net; collection expenses join the sundry ones.
    D() = TKDati_TotaliDocs();
    D().SpeseIncasso = 1.22;
    Totali->IdIvaSpeseIncasso = QStringLiteral("22");
    Totali->CalcolaIvaSpeseScorporo(P);
    // Transport has no code of its own, so no VAT can be taken out and the 12.20 left in P stays
    // whole. Packing at 22 goes from 6.10 to 5, and the collection 1.22 becomes the sundry 1.
    EXPECT_NEAR(D().SpeseTrasporto, 12.20, 1e-9);
    EXPECT_NEAR(D().SpeseImballo, 5, 1e-9);
    EXPECT_NEAR(D().SpeseVarie, 1, 1e-9);
}

TEST_F(ScontiTotali, ScorporoDiUnImportoAlCodiceIva)
{
    struct Caso {
        const char *Iva;
        int Decimali;
        double Importo, Netto;
    };
    // An empty or unknown code returns the amount unchanged. VEN uses its separate extraction rate
    // of 10, so 110 gives 100. With 0 decimals the VAT is rounded up to a whole unit, so 100 gives
    // 81 and not 82.
    const Caso casi[] = {
        {"", 2, 122, 122},    {"ZZ", 2, 122, 122}, {"22", 2, 122, 100},
        {"VEN", 2, 110, 100}, {"X", 2, 122, 122},  {"22", 0, 100, 81}, // VAT 18.03 up to 19
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Iva);
        EXPECT_NEAR(Totali->ScorporaImportoIva(QLatin1String(c.Iva), c.Decimali, c.Importo), c.Netto, 1e-9);
    }
}

TEST_F(ScontiTotali, TipiRigoFuoriDagliScontiDiTestata)
{
    RegistriTotaliProva registri;
    registri.TipiRigoRitenute = {5};
    // The registered object is local to this test, so it has to be unregistered before the test
    // ends. The checks in between are EXPECT, which do not return early and so cannot skip that
    // last line.
    InstallaServiziRegistri(&registri);
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '08', "
                          "'TipoRigoRAE=9')"));
    struct Caso {
        int TipoRigo, Modo;
        bool Atteso;
    };
    // Type 9 is excluded through the TipoRigoRAE option and type 5 through the registered
    // withholding types. Type -3 is excluded with Modo 1 but not with Modo 0.
    const Caso casi[] = {{9, 0, true},  {36, 0, true},  {1, 0, false},
                         {-3, 1, true}, {-3, 0, false}, {5, 0, true}};
    for (const Caso &c : casi)
        EXPECT_EQ(Totali->TipoRigoNoScontiTesta(c.TipoRigo, c.Modo), c.Atteso) << c.TipoRigo << " " << c.Modo;
    // With the contribution's header discounts managed its rows take them.
    Esegui(QStringLiteral(
        "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCON', '01', 'FlGesScT=1')"));
    // The answer for 36 changes on the same Totali object, so the option is looked up again after
    // the insert rather than kept from the earlier call.
    EXPECT_FALSE(Totali->TipoRigoNoScontiTesta(36, 0));
    InstallaServiziRegistri(nullptr);
}
} // namespace
