// VAT codes of rows and exemptions of heads, the checks of VAT and exemption codes, split payment
// and the OSS regimes, on the registries' test company.
#include "ditta_iva.h"

#include "data/query.h"

namespace
{

struct IvaEsenzioni : DittaIva {
    // A document head over a work table of the company, read into a client dataset: what the rule
    // writes stays in the dataset.
    std::unique_ptr<TXQuery> Testa(const QString &valori, bool fornitore = false)
    {
        Esegui(fornitore
                   ? QStringLiteral("DELETE FROM TesteFor; INSERT INTO TesteFor VALUES (%1);").arg(valori)
                   : QStringLiteral("DELETE FROM TesteCli; INSERT INTO TesteCli VALUES (%1);").arg(valori));
        return Apri(fornitore ? QStringLiteral("SELECT * FROM TesteFor")
                              : QStringLiteral("SELECT * FROM TesteCli"));
    }
    IvaEsenzioni()
    {
        Esegui(QStringLiteral(
            "CREATE TABLE TesteCli (IdClienteTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdCliente VARCHAR(8), "
            "IdDestinazione INTEGER, IdClienteFatt VARCHAR(8), IdEsenzione VARCHAR(3), KLettera INTEGER, "
            "IdCausale VARCHAR(3));\n"
            "CREATE TABLE TesteFor (IdFornitoreTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdFornitore VARCHAR(8), "
            "IdDestinazione INTEGER, IdEsenzione VARCHAR(3), IdCausale VARCHAR(3));"));
    }
};

} // namespace

TEST_F(IvaEsenzioni, CodiceIvaDelRigoPerClasseDiRigo)
{
    struct Caso {
        const char *iva;
        int tipoRigo, tipoDoc;
        const char *atteso;
    } casi[] = {
        {"22", 7, 1, "22O"},                                         // gift of class 1
        {"22", 8, 1, "22O"},                                         // class 4
        {"22", 9, 1, "22"},                                          // class 5 without its own gift code
        {"10", 9, 1, "10X"}, {"10", 7, 1, "10"}, {"22", 1, 1, "22"}, // goods
        {"22", 7, -1, "22"}, {"22", 0, 1, "22"},                     // no document type, no row kind
        {"22", 10, 1, "22"}, // a gift kind configured only for a causal
        {"QQ", 7, 1, "QQ"},  {"", 7, 1, ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->AssegnaIdIvaBase(QLatin1String(c.iva), c.tipoRigo, c.tipoDoc),
                  QLatin1String(c.atteso))
            << c.iva << " " << c.tipoRigo << " " << c.tipoDoc;
}

TEST_F(IvaEsenzioni, CodiceIvaDaEsenzioneEProdotto)
{
    struct Caso {
        const char *esenzione, *prodotto;
        int tipoRigo;
        const char *atteso, *attesoAlZero;
    } casi[] = {
        {"4", "A0", 1, "22", "22"},  // reduced rate, product excluded from it
        {"N8", "A0", 1, "N8", "N8"}, // a rate-0 exemption wins
        {"4", "A1", 1, "4", "4"},      {"", "A1", 1, "22", "22"},
        {"", "A1", 7, "22O", "22O"}, // the product's code as a gift
        {"N8", "NO", 7, "N8", "N8"}, // product missing: the exemption as a row code
        {"22", "NO", 7, "22O", "22O"}, {"QQ", "A1", 1, "22", "22"}, // exemption missing
        {"N8", "AZ", 1, "N8", "Z0"}, // the product's own rate-0 code, with the setting
        {"N8", "AX", 1, "N8", "N8"}, // the product's code unknown
        {"N8", "D'X", 1, "N8", "N8"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->AssegnaIdEsenzioneBase(QLatin1String(c.esenzione), QLatin1String(c.prodotto),
                                                 c.tipoRigo, 1),
                  QLatin1String(c.atteso))
            << c.esenzione << " " << c.prodotto;
    Configura("SBAS", "01", QStringLiteral("FlUsaCodiceIvaAlZero=1"));
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->AssegnaIdEsenzioneBase(QLatin1String(c.esenzione), QLatin1String(c.prodotto),
                                                 c.tipoRigo, 1),
                  QLatin1String(c.attesoAlZero))
            << c.esenzione << " " << c.prodotto;
}

TEST_F(IvaEsenzioni, EsenzioneDellaTestaPassoPerPasso)
{
    // With history: C1 has a valid letter this year, C2 none.
    Configura("BBAS", "05", QStringLiteral("FlStoricoLettIntento=1"));
    Esegui(QStringLiteral(
        "INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, Anno, DataLettIntento, "
        "DataProtIntento, FlTipoOperazione, Importo, IdEsenzione) VALUES (1, 'CL', 'C1', 2026, "
        "'2026-01-10 00:00:00', '2026-01-12 00:00:00', 1, 10000, 'N8');"));
    const TDateTime oggi = EncodeDate(2026, 3, 2);
    auto esenzione = [&](const QString &valori, int tipo = 1) {
        auto t = Testa(valori);
        Modulo->BBAS_ImpostaIdEsenzione(0, t.get(), oggi, tipo);
        return CampoTesto(t.get(), "IdEsenzione");
    };
    // 1. the account's exemption with a valid letter; without one, none.
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C1', 0, '', '', 0, ''")), QStringLiteral("N8"));
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C2', 0, '', '22', 0, ''")), QString());
    // An exemption needing no letter is taken as it is.
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C3', 0, '', '', 0, ''")), QStringLiteral("N41"));
    // An assigned letter keeps the head's exemption under history...
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C2', 0, '', 'N8', 1, ''")), QStringLiteral("N8"));
    // 2. ...unless a destination changes it: C2's destination carries N41, which needs no letter.
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C2', 1, '', 'N8', 1, ''")), QStringLiteral("N41"));
    // A destination whose exemption needs a letter the destination row lacks: emptied.
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C2', 2, '', 'N41', 1, ''")), QString());
    // 3. the account invoiced.
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C3', 0, 'C1', '', 0, ''")), QStringLiteral("N8"));
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C3', 0, 'C2', '', 0, ''")), QString());
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C1', 0, 'P1', '', 0, ''")), QStringLiteral("N8")); // not found

    // Without history the letter is the chart-of-accounts row's.
    SenzaStorico();
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C1', 0, '', '', 0, ''")), QString());
    Esegui(
        QStringLiteral("UPDATE PianoConti SET DataInizioIntento = '2026-01-01 00:00:00', DataScadIntento = "
                       "'2026-12-31 00:00:00' WHERE IdContoTp = 'CL' AND IdConto = 'C1';"));
    LookupContesto("lkPianoConti").Close();
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C1', 0, '', '', 0, ''")), QStringLiteral("N8"));
    // The assigned letter counts only under history.
    EXPECT_EQ(esenzione(QStringLiteral("'CL', 'C3', 0, '', 'N8', 1, ''")), QStringLiteral("N41"));

    // 4. a purchase causal's code goes only into an empty exemption; 5. an unchanged head is not
    // edited.
    auto fornitore = [&](const QString &valori, int tipo) {
        auto t = Testa(valori, true);
        Modulo->BBAS_ImpostaIdEsenzione(1, t.get(), oggi, tipo);
        EXPECT_EQ(t->State(), dsBrowse);
        return CampoTesto(t.get(), "IdEsenzione");
    };
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'C1', 0, '', 'FP'"), 11), QStringLiteral("NP"));
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'C1', 0, '', 'AU'"), 13), QStringLiteral("X8"));
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'C1', 0, '', 'CLV'"), 21), QStringLiteral("L2"));
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'C1', 0, '', 'FP'"), 10), QString());   // below type 11
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'C1', 0, '', 'FA'"), 11), QString());   // causal without code
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'C1', 0, '', 'F''X'"), 11), QString()); // unknown causal
    // F1's purchases exemption needs a letter: without history its chart row has none.
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'F1', 0, 'NP', 'FP'"), 11), QStringLiteral("NP"));
    EXPECT_EQ(fornitore(QStringLiteral("'FO', 'F1', 0, '', ''"), 11), QString());
    // A head without an exemption column is left alone.
    TXQuery senza;
    senza.UsaDizionario = false;
    senza.SetDatabase(&Db);
    senza.SetSQL(QStringLiteral("SELECT IdCliente FROM TesteCli"));
    senza.Open();
    Modulo->BBAS_ImpostaIdEsenzione(0, &senza, oggi, 1);
    Modulo->BBAS_ImpostaIdEsenzione(0, nullptr, oggi, 1);
    EXPECT_TRUE(Messaggi().isEmpty());
}

TEST_F(IvaEsenzioni, ControlliDeiCodici)
{
    // Exports and purchases exemptions, with the fixed codes.
    EXPECT_TRUE(Modulo->CheckEsenzioneAcquisti(QStringLiteral("NP")));
    EXPECT_FALSE(Modulo->CheckEsenzioneAcquisti(QStringLiteral("N8")));
    EXPECT_FALSE(Modulo->CheckEsenzioneAcquisti(QStringLiteral("Q'Q")));
    Configura("BBAS", "05", QStringLiteral("IdIva=X8"));
    EXPECT_TRUE(Modulo->CheckEsenzioneAcquisti(QStringLiteral("x8")));

    // ValidaIdIva: missing, obsolete refused by default and accepted on Yes.
    TXlkTable &iva = LookupContesto("lkAliquoteIva");
    EXPECT_FALSE(Modulo->ValidaIdIva(&iva, QStringLiteral("Q'Q"), true));
    EXPECT_EQ(Messaggi(), QStringLiteral("Aliquota Iva <Q'Q> non esistente"));
    EXPECT_FALSE(Modulo->ValidaIdIva(&iva, QStringLiteral("OB"), true));
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(Modulo->ValidaIdIva(&iva, QStringLiteral("OB"), true));
    ASSERT_EQ(Ui.Domande.size(), 2);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Aliquota Iva <OB> obsoleta. Proseguo ?"));
    EXPECT_TRUE(Modulo->ValidaIdIva(&iva, QStringLiteral("OB"), false));

    // ValidaIdEsenzione: silent for rate 0 and for purchase types with FlLiquidazione 2; the
    // information by the company's check; always true once the code exists.
    const QString info =
        QStringLiteral("Attenzione: l'aliquota dell'esenzione <%1> ha un valore diverso da 0");
    struct Caso {
        int controllo;
        const char *codice;
        int tipo;
        bool informa;
    } casi[] = {
        {0, "", 1, false},    {0, "N8", 1, false},  {0, "4", 1, true},   {0, "L2", 11, false},
        {0, "L2", 21, false}, {0, "L2", -2, false}, {0, "L2", 15, true}, {0, "4", 11, true},
        {1, "4", 1, false},   {1, "4", -1, true},   {2, "4", -1, false},
    };
    for (const Caso &c : casi) {
        Configura("BBAS", "01", QStringLiteral("FlTipoControlloEsenzione=%1").arg(c.controllo));
        EXPECT_TRUE(Modulo->ValidaIdEsenzione(QLatin1String(c.codice), c.tipo)) << c.codice;
        EXPECT_EQ(Messaggi(), c.informa ? info.arg(QLatin1String(c.codice)) : QString())
            << c.controllo << " " << c.codice << " " << c.tipo;
    }
    EXPECT_FALSE(Modulo->ValidaIdEsenzione(QStringLiteral("ZZ"), 1));
    EXPECT_EQ(Messaggi(), QStringLiteral("Aliquota Iva <ZZ> non esistente"));

    // EU ISO codes: Italy without a query, a member, a non-member, unknown, empty, with quotes.
    EXPECT_TRUE(Modulo->IsCodiceIsoCEE(QStringLiteral("IT")));
    EXPECT_TRUE(Modulo->IsCodiceIsoCEE(QStringLiteral("FR")));
    EXPECT_FALSE(Modulo->IsCodiceIsoCEE(QStringLiteral("CH")));
    EXPECT_FALSE(Modulo->IsCodiceIsoCEE(QStringLiteral("ZZ")));
    EXPECT_FALSE(Modulo->IsCodiceIsoCEE(QString()));
    EXPECT_FALSE(Modulo->IsCodiceIsoCEE(QStringLiteral("F'")));

    for (int t : {0, 1, 2, 4, 6, 101})
        EXPECT_TRUE(Modulo->CheckIsDocumentoVendita(t)) << t;
    for (int t : {-1, 3, 5, 10, 11, 100, 102})
        EXPECT_FALSE(Modulo->CheckIsDocumentoVendita(t)) << t;
}

TEST_F(IvaEsenzioni, SplitPaymentPerTipoDiConto)
{
    const TDateTime dentro = EncodeDate(2026, 3, 2), dopo = EncodeDate(2026, 7, 1);
    EXPECT_EQ(Modulo->DataInizioSplitPayment(QStringLiteral("CL"), QStringLiteral("C1"), dentro),
              EncodeDate(2025, 1, 1));
    EXPECT_EQ(Modulo->DataInizioSplitPayment(QStringLiteral("CL"), QStringLiteral("C1"), dopo), 0);
    EXPECT_EQ(Modulo->DataInizioSplitPayment(QStringLiteral("CL"), QStringLiteral("C'1"), dentro), 0);
    EXPECT_TRUE(Modulo->CheckDataInSplitPayment(QStringLiteral("CL"), QStringLiteral("C1"), dentro));
    EXPECT_FALSE(Modulo->CheckDataInSplitPayment(QStringLiteral("CL"), QStringLiteral("C1"), dopo));
    EXPECT_FALSE(Modulo->CheckDataInSplitPayment(QStringLiteral("CL"), QStringLiteral("C2"), dentro));
    EXPECT_FALSE(Modulo->CheckDataInSplitPayment(QStringLiteral("CP"), QStringLiteral("C1"), dentro));
    // Suppliers: from the company's date on; without it never.
    EXPECT_FALSE(Modulo->CheckDataInSplitPayment(QStringLiteral("FO"), QStringLiteral("F1"), dentro));
    Configura("BCGE", "01", QStringLiteral("DataInizioSplitPayment=01/03/2026"));
    EXPECT_TRUE(Modulo->CheckDataInSplitPayment(QStringLiteral("FO"), QStringLiteral("F1"), dentro));
    EXPECT_FALSE(
        Modulo->CheckDataInSplitPayment(QStringLiteral("FO"), QStringLiteral("F1"), EncodeDate(2026, 2, 28)));
}

TEST_F(IvaEsenzioni, RegimiOSSPaeseECodicePerData)
{
    const TDateTime prima = EncodeDate(2021, 6, 30), oggi = EncodeDate(2026, 3, 2);
    // No dates: no regime at all.
    EXPECT_FALSE(Modulo->IsDataValidaOSS(oggi));
    EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QStringLiteral("PFR"), 0, oggi), 0);
    Configura("SBAS", "03", QStringLiteral("DataInizioIOSS=01/07/2021"));
    EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QStringLiteral("PFR"), 0, oggi), 2);
    Configura("SBAS", "03", QStringLiteral("DataInizioOSS=01/07/2021\nDataInizioIOSS=01/07/2021"));
    EXPECT_TRUE(Modulo->IsDataValidaOSS(oggi));
    EXPECT_FALSE(Modulo->IsDataValidaIOSS(prima));

    // The country: the customer's, the destination's when it has one; Italy, outside the EU, not in
    // use: none.
    struct Caso {
        const char *cliente;
        int destinazione;
        int regime;
    } casi[] = {
        {"PFR", 0, 1}, {"PFR", 1, 0}, {"PFR", 2, 1}, {"PFR", 3, 1}, {"PFR", 4, 0}, {"PFR", 5, 1},
        {"PFR", 9, 1}, {"PBE", 0, 0}, {"PCH", 0, 0}, {"C3", 0, 0},  {"C4", 0, 0},  {"Z'Z", 0, 0},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QLatin1String(c.cliente), c.destinazione, oggi),
                  c.regime)
            << c.cliente << " " << c.destinazione;
    EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QStringLiteral("PFR"), 0, prima), 0);

    // The country's code: the exact tariff over the empty one; the regime must match and be valid.
    auto codice = [&](const char *cliente, int dest, const char *tariffa, int regime, TDateTime data,
                      const char *iva = "22") {
        TParamAssegnaIdIvaClienteUE p;
        p.IdCliente = QLatin1String(cliente);
        p.IdDestinazione = dest;
        p.IdTariffaDogana = QLatin1String(tariffa);
        p.FlTipoRegimeOSS = regime;
        p.DataDocumento = data;
        QString r = QLatin1String(iva);
        Modulo->AssegnaIdIvaClientePrivatoUE(p, r);
        return r;
    };
    EXPECT_EQ(codice("PFR", 0, "", 1, oggi), QStringLiteral("FR"));
    EXPECT_EQ(codice("PFR", 0, "49019900", 1, oggi), QStringLiteral("FRT"));
    EXPECT_EQ(codice("PFR", 0, "1234'", 1, oggi), QStringLiteral("FR"));
    EXPECT_EQ(codice("PFR", 0, "", -1, oggi), QStringLiteral("FR")); // any regime
    EXPECT_EQ(codice("PFR", 0, "", 2, oggi), QStringLiteral("22"));  // no IOSS row for France
    EXPECT_EQ(codice("PFR", 2, "", 2, oggi), QStringLiteral("DE"));
    EXPECT_EQ(codice("PFR", 1, "", 1, oggi), QStringLiteral("22")); // a destination in Italy
    EXPECT_EQ(codice("PFR", 0, "", 0, oggi), QStringLiteral("22"));
    EXPECT_EQ(codice("PFR", 0, "", 1, prima), QStringLiteral("22"));
    EXPECT_EQ(codice("PFR", 0, "", 1, oggi, ""), QString());
    EXPECT_EQ(codice("PFR", 0, "", 1, oggi, "10"), QStringLiteral("10"));
    EXPECT_EQ(codice("C3", 0, "", 1, oggi), QStringLiteral("22"));
    // Only OSS valid: a row of IOSS does not apply.
    Configura("SBAS", "03", QStringLiteral("DataInizioOSS=01/07/2021"));
    EXPECT_EQ(codice("PFR", 2, "", -1, oggi), QStringLiteral("22"));

    // The head's regime for sales invoices and retail sales only.
    Esegui(
        QStringLiteral("CREATE TABLE TesteOSS (FlTipoRegimeOSS INTEGER); INSERT INTO TesteOSS VALUES (2);"));
    TXQuery testa;
    testa.UsaDizionario = false;
    testa.SetDatabase(&Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM TesteOSS"));
    testa.Open();
    EXPECT_EQ(Modulo->GetTipoRegimeOSSDocumento(1, &testa), 2);
    EXPECT_EQ(Modulo->GetTipoRegimeOSSDocumento(6, &testa), 2);
    EXPECT_EQ(Modulo->GetTipoRegimeOSSDocumento(2, &testa), -1);
    EXPECT_EQ(Modulo->GetTipoRegimeOSSDocumento(11, &testa), -1);

    // The VAT account: the causal's first, the fixed one, none, or the caller's.
    Configura("BBAS", "03", QStringLiteral("IdNazioneDef=IT\nIdIvaVenditeOSS=2201\nIdIvaVenditeIOSS=2202"));
    EXPECT_EQ(Modulo->GetContoIvaOSS(1, QStringLiteral("2200"), QString()), QStringLiteral("2201"));
    EXPECT_EQ(Modulo->GetContoIvaOSS(1, QStringLiteral("2200"), QStringLiteral("VOSS")),
              QStringLiteral("2205"));
    EXPECT_EQ(Modulo->GetContoIvaOSS(2, QStringLiteral("2200"), QStringLiteral("VOSS")),
              QStringLiteral("2202"));
    EXPECT_EQ(Modulo->GetContoIvaOSS(0, QStringLiteral("2200"), QStringLiteral("VOSS")),
              QStringLiteral("2200"));
    Configura("BBAS", "03", QStringLiteral("IdNazioneDef=IT"));
    EXPECT_EQ(Modulo->GetContoIvaOSS(2, QStringLiteral("2200"), QString()), QString());
}
