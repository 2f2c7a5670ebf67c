/*
 * Checks how a payment term turns a document total into dated instalments: reading the term,
 * switching small invoices to an alternative term, adding stamp duty, splitting amounts and
 * deductions, and verifying instalments changed by hand. The first fixture drives single steps of
 * the engine, so each case sets the totals itself. Those steps share state in the engine: reading
 * the term leaves percentages, types and the instalment count there, and the due-date step splits
 * the total by them. The second fixture runs the whole calculation on a document of two VAT rates,
 * to see how messages, the switched term and currency values come out of the steps together.
 */
#include "ditta_totali_docs.h"
#include "ditta_totali_scadenze.h"

#include "context/routine_numeriche.h"
#include "data/dataset.h"
#include "data/query.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

struct TotaliScadenze : DittaTotaliScadenze {
    // Clears the accumulated data and the stamp flag but not the term already read. CDati also
    // holds MaxRate, which LeggiPagamento sets, so a case that needs instalments must clear first
    // and read the term afterwards.
    void Azzera()
    {
        Motore->CDati = TKDati_TotaliDocs();
        Motore->FlDocSoggettoBollo = false;
    }
    // The instalment percentages in use, at ten decimals.
    QStringList Percentuali()
    {
        // Seven digits after the point are enough to show which instalment took the remainder, as
        // in 33.3333334 against 33.3333333. The list stops at MaxRate, so entries left over from a
        // longer term are not shown.
        QStringList r;
        for (int i = 0; i < Motore->CDati.MaxRate; ++i)
            r << QString::number(Motore->VTPerc[i], 'f', 7);
        return r;
    }
    // The types run parallel to the percentages: index i of both belongs to the same instalment.
    QStringList Tipi()
    {
        QStringList r;
        for (int i = 0; i < Motore->CDati.MaxRate; ++i)
            r << Motore->VTTipi[i];
        return r;
    }
    // Gives the amounts to pay or, with acconti set, the share of the deductions put on each
    // instalment.
    QStringList Importi(bool acconti = false)
    {
        QStringList r;
        for (int i = 0; i < Motore->CDati.MaxRate; ++i)
            r << QString::number(acconti ? Motore->CDati.VRate[i].Acconto : Motore->CDati.VRate[i].Importo, 'f', 2);
        return r;
    }
};

} // namespace

TEST_F(TotaliScadenze, LetturaPagamentoPercentualiETipiDelleRate)
{
    // Each row pairs a term's code with the shares and types expected from it, joined by bars.
    // RateSpeseIncasso counts the instalments whose type bears collection expenses: RB and TR do,
    // RD does not, so RB|RB|RD gives 2 and TR|RD gives 1.
    const struct {
        const char *Pagamento;
        bool Trovato;
        const char *Percentuali;
        const char *Tipi;
        int RateSpeseIncasso;
    } casi[] = {
        // Equal thirds: the remainder of the rounding at ten decimals goes on the first.
        {"R3", true, "33.3333334|33.3333333|33.3333333", "RB|RB|RB", 3},
        {"R3IV", true, "0.0000000|50.0000000|50.0000000", "RB|RB|RB", 3},
        // The rows in their numbers' order, whatever the order they were stored in.
        {"RB", true, "30.0000000|30.0000000|40.0000000", "RB|RB|RD", 2},
        // A code with a quote finds its own rows.
        {"O'K", true, "25.0000000|75.0000000", "RB|RB", 2},
        {"MIX", true, "50.0000000|50.0000000", "TR|RD", 1},
        {"R0", true, "", "", 0},
        // A missing term: one direct remittance.
        {"NONE", false, "100.0000000", "RD", 0},
    };
    for (const auto &c : casi) {
        TXParam_TotaliDocs p = ParametriScadenze(1, QString::fromUtf8(c.Pagamento));
        EXPECT_EQ(Motore->LeggiPagamento(p), c.Trovato) << c.Pagamento;
        // A term of no instalments leaves MaxRate at 0, and joining the empty list gives the empty
        // string expected for R0.
        EXPECT_EQ(Percentuali().join(QLatin1Char('|')), QString::fromLatin1(c.Percentuali)) << c.Pagamento;
        EXPECT_EQ(Tipi().join(QLatin1Char('|')), QString::fromLatin1(c.Tipi)) << c.Pagamento;
        EXPECT_EQ(Motore->Pagamento.NumRateSpeseIncasso, c.RateSpeseIncasso) << c.Pagamento;
        // The two counts must agree even when the term is not found, where both become 1 for the
        // default remittance.
        EXPECT_EQ(Motore->Pagamento.NumeroRate, Motore->CDati.MaxRate) << c.Pagamento;
    }
    // The failed read of NONE is silent: LeggiPagamento only returns false and leaves the report
    // to its caller.
    EXPECT_EQ(Messaggi(), QString());

    // The code reaches the SQL as a Unicode literal; the rows come in the due-date routine's order.
    TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("O'K"));
    Motore->LeggiPagamento(p);
    // The quote is doubled, so O'K becomes N'O''K'; otherwise the literal would end after the O.
    // The ordering by NumeroRata is what puts the instalments at their proper index.
    EXPECT_EQ(Contesto->Query(QStringLiteral("QRateD"))->SQL(),
              (QStringList{QStringLiteral("SELECT Decorrenza, IdTipoMovimento, Percentuale"), QStringLiteral("FROM PagamentiD"),
                           QStringLiteral("WHERE IdPagamento = N'O''K'"),
                           QStringLiteral("ORDER BY IdPagamento, NumeroRata")}));

    p = ParametriScadenze(1, QStringLiteral("R3"));
    ASSERT_TRUE(Motore->LeggiPagamento(p));
    EXPECT_DOUBLE_EQ(Motore->Pagamento.SpeseIncasso, 2.5);
    EXPECT_EQ(Motore->Pagamento.IdTipoMovimento, QStringLiteral("RB"));
    // The three shares sum to 100 at ten decimals.
    EXPECT_EQ(ConfrontaValori(10, Motore->VTPerc[0] + Motore->VTPerc[1] + Motore->VTPerc[2], 100), 0);
}

// Eighty instalments are the last accepted count. Unlike a term that is not found, a term with too
// many is reported by LeggiPagamento itself, which then falls back to the same defaults.
TEST_F(TotaliScadenze, PagamentoOltreLeOttantaRateRifiutato)
{
    // This text is put in front of the messages, so the user can tell which document they concern.
    Motore->RifDocumento = QStringLiteral("Fattura 1: ");
    TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("80"));
    EXPECT_TRUE(Motore->LeggiPagamento(p));
    EXPECT_EQ(Motore->CDati.MaxRate, 80);
    EXPECT_EQ(Messaggi(), QString());

    // Rows of a term that is not there are refused all the same.
    for (const char *codice : {"81", "R81", "GHO"}) {
        p = ParametriScadenze(1, QString::fromLatin1(codice));
        EXPECT_FALSE(Motore->LeggiPagamento(p)) << codice;
        // One message is expected on every pass, so the list has to be empty again before the next
        // code is read.
        ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
        EXPECT_EQ(Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
        EXPECT_EQ(Messaggi(), QStringLiteral("Fattura 1: Il pagamento <%1> prevede 81 rate: il numero di rate deve essere "
                                             "compreso tra 0 e 80")
                                  .arg(QLatin1String(codice)));
        // The calculation goes on as for a missing term.
        EXPECT_EQ(Motore->CDati.MaxRate, 1);
        // The fallback is a full replacement: one RD instalment at 100 %, with nothing kept of the
        // 81 rows or of the term read before.
        EXPECT_EQ(Tipi(), QStringList{QStringLiteral("RD")});
        EXPECT_DOUBLE_EQ(Motore->VTPerc[0], 100);
        EXPECT_FALSE(Motore->PagamentoTrovato);
    }
}

TEST_F(TotaliScadenze, TipoMovimentoConSpeseIncasso)
{
    EXPECT_TRUE(Motore->TipoMovConSpeseIncasso(QStringLiteral("RB")));
    // The type is matched whatever its case: "tr" counts as TR.
    EXPECT_TRUE(Motore->TipoMovConSpeseIncasso(QStringLiteral("tr")));
    EXPECT_FALSE(Motore->TipoMovConSpeseIncasso(QStringLiteral("RD")));
    EXPECT_FALSE(Motore->TipoMovConSpeseIncasso(QStringLiteral("XX"))); // makes no due dates
    EXPECT_FALSE(Motore->TipoMovConSpeseIncasso(QStringLiteral("ZZ")));
}

TEST_F(TotaliScadenze, BolloTrattaSulleMigliaiaArrotondateInEccesso)
{
    // 1,234.56 is taken as 1.24 thousand: 1240 x 12 / 100 = 148.8, (148.8 - 1) / 100 = 1.478.
    EXPECT_DOUBLE_EQ(Motore->CalcolaBolloTratta(1234.56), 1.48);
    // An amount already on a whole ten is not raised: 1230 x 12 / 100 = 147.6 and (147.6 - 1) /
    // 100 = 1.466, rounded to 1.47.
    EXPECT_DOUBLE_EQ(Motore->CalcolaBolloTratta(1230), 1.47);
    ApplConfig.MinBolloItalia = 2;
    // The minimum replaces the computed 1.48 because it is higher; it is not added to it.
    EXPECT_DOUBLE_EQ(Motore->CalcolaBolloTratta(1234.56), 2);
    // In another currency the foreign rate and minimum apply.
    Motore->MovimentoInDivisa = true;
    // The domestic minimum is still 2 here, so a result of 1.23 also shows that it is not applied
    // to a currency document.
    EXPECT_DOUBLE_EQ(Motore->CalcolaBolloTratta(1234.56), 1.23);
    // An amount the rounding cannot hold gives no duty, only the minimum.
    ApplConfig.MinBolloEstero = 0.5;
    EXPECT_DOUBLE_EQ(Motore->CalcolaBolloTratta(std::numeric_limits<double>::infinity()), 0.5);
}

// The switch needs three things at once: an estimated total not above the term's minimum, a
// document type that allows it, and a header record open for editing.
TEST_F(TotaliScadenze, PagamentoAlternativoDellaFatturaPiccola)
{
    auto testa = RecordTotaliScadenze({QStringLiteral("IdPagamento"), QStringLiteral("ScontoPagamento:f")});
    // One VAT entry of 81.97 at 22 %: 81.97 + 18.03 = 100.00, the term's minimum.
    const auto prepara = [&](int tipo, double trasporto, const char *pagamento) {
        // The order matters: clearing comes first, then the VAT entry and the header, and the term
        // is read last, because the switch looks at the minimum and the alternative code of the
        // term in the engine.
        Azzera();
        Motore->CDati.MaxIva = 1;
        Motore->CDati.VIva[0].IdIva = QStringLiteral("22");
        Motore->CDati.VIva[0].Imponibile = 81.97;
        Motore->CDati.VIva[0].Aliquota = 22;
        TXParam_TotaliDocs p = ParametriScadenze(tipo, QString::fromLatin1(pagamento));
        // The parameters only borrow the header, which therefore has to outlive every copy
        // returned from here.
        p.DST = testa.get();
        p.SpeseTrasporto = trasporto;
        // Reopens the header for each case and puts back the term and discount, since a switch
        // overwrites both.
        testa->Edit();
        testa->FieldByName(QStringLiteral("IdPagamento"))->SetAsString(p.IdPagamento);
        testa->FieldByName(QStringLiteral("ScontoPagamento"))->SetAsFloat(0);
        Motore->LeggiPagamento(p);
        return p;
    };

    TXParam_TotaliDocs p = prepara(1, 0, "PIC");
    Motore->CalcolaPagamentoAlternativo(p);
    // The estimate works out the VAT itself: 81.97 x 22 / 100 = 18.0334, rounded to 18.03, which
    // makes 100.00. The minimum is inclusive, so this total still switches.
    EXPECT_DOUBLE_EQ(Motore->TotaleStimato, 100);
    EXPECT_DOUBLE_EQ(Motore->CDati.VIva[0].ImportoIva, 18.03);
    EXPECT_EQ(p.IdPagamento, QStringLiteral("RD"));
    EXPECT_EQ(testa->FieldByName(QStringLiteral("IdPagamento"))->AsString(), QStringLiteral("RD"));
    // The engine's own term has been replaced too, so the later steps split by the alternative and
    // not by PIC.
    EXPECT_EQ(Motore->Pagamento.IdTipoMovimento, QStringLiteral("RD"));
    // The alternative term's payment discount goes into the header and, signed, into P.
    EXPECT_DOUBLE_EQ(testa->FieldByName(QStringLiteral("ScontoPagamento"))->AsFloat(), 2);
    EXPECT_DOUBLE_EQ(p.ScontoPag, 2);

    ApplConfig.SegnoSconto = -1;
    p = prepara(1, 0, "PIC");
    Motore->CalcolaPagamentoAlternativo(p);
    // SegnoSconto gives the discount its sign in the parameters: 2 x -1 = -2.
    EXPECT_DOUBLE_EQ(p.ScontoPag, -2);

    // One cent above the minimum, a delivery note, a header not being edited: no switch.
    p = prepara(1, 0.01, "PIC");
    Motore->CalcolaPagamentoAlternativo(p);
    // Transport enters the estimate as it stands: 100.00 + 0.01.
    EXPECT_DOUBLE_EQ(Motore->TotaleStimato, 100.01);
    EXPECT_EQ(p.IdPagamento, QStringLiteral("PIC"));
    p = prepara(0, 0, "PIC");
    Motore->CalcolaPagamentoAlternativo(p);
    EXPECT_EQ(p.IdPagamento, QStringLiteral("PIC"));
    p = prepara(1, 0, "PIC");
    // Posting ends the editing state, so the term cannot be written to the header and must stay
    // unchanged in the parameters as well.
    testa->Post();
    Motore->CalcolaPagamentoAlternativo(p);
    EXPECT_EQ(p.IdPagamento, QStringLiteral("PIC"));
    EXPECT_EQ(Messaggi(), QString());

    // A VAT-inclusive document keeps the VAT it has.
    p = prepara(1, 0, "PIC");
    p.Scorporo = true;
    // One cent more than the 18.03 that would be computed, to tell the two apart: 81.97 + 18.04 =
    // 100.01, where a recalculation would give 100.00.
    Motore->CDati.VIva[0].ImportoIva = 18.04;
    Motore->CalcolaPagamentoAlternativo(p);
    EXPECT_DOUBLE_EQ(Motore->TotaleStimato, 100.01);

    // An alternative that does not exist is reported and leaves the defaults of a missing term.
    Motore->RifDocumento = QStringLiteral("Fattura 2: ");
    p = prepara(1, 0, "PICX");
    Motore->CalcolaPagamentoAlternativo(p);
    EXPECT_EQ(Messaggi(), QStringLiteral("Fattura 2: Errore in lettura pagamento alternativo <NO>"));
    // The new code stays in the parameters although its term was not found; the single default
    // instalment and a discount of zero go with it.
    EXPECT_EQ(p.IdPagamento, QStringLiteral("NO"));
    EXPECT_EQ(Motore->CDati.MaxRate, 1);
    EXPECT_DOUBLE_EQ(testa->FieldByName(QStringLiteral("ScontoPagamento"))->AsFloat(), 0);
}

TEST_F(TotaliScadenze, BolliSulleTratteScadenzeEImporti)
{
    TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("TR2"));
    p.FlSpeseBolli = true;
    Azzera();
    ASSERT_TRUE(Motore->LeggiPagamento(p));
    // The reference stays good through the later Azzera calls, because they assign into this same
    // object.
    TKDati_TotaliDocs &d = Motore->CDati;
    d.TotaleImponibile = 2023.87;
    d.TotaleIva = 445.25;
    d.TotaleDocumento = 2469.12;
    // Duty is worked out on the instalments before it is added: 2469.12 / 2 = 1234.56, hence 1.48
    // twice. The total grows by 2.96 to 2472.08 and is split again into 1236.04 each.
    Motore->CalcolaScadenzeBolli(p);
    // Two bills of 1,234.56, each with a duty of 1.48.
    EXPECT_DOUBLE_EQ(d.SpeseArt15, 2.96);
    EXPECT_DOUBLE_EQ(d.CVSpeseArt15, 2.96);
    EXPECT_DOUBLE_EQ(d.TotaleDocumento, 2472.08);
    EXPECT_EQ(Importi(), (QStringList{QStringLiteral("1236.04"), QStringLiteral("1236.04")}));
    EXPECT_EQ(d.VRate[0].Scadenza, EncodeDate(2026, 2, 15));
    EXPECT_EQ(d.VRate[1].Scadenza, EncodeDate(2026, 3, 15));
    // The base for the currency values includes the duty: 2023.87 + 2.96 = 2026.83.
    EXPECT_DOUBLE_EQ(Motore->BaseControvalore, 2026.83);
    EXPECT_EQ(Messaggi(), QString());

    // Only the bill instalment bears duty; deductions reaching the total leave none.
    p = ParametriScadenze(1, QStringLiteral("MIX"));
    p.FlSpeseBolli = true;
    Azzera();
    ASSERT_TRUE(Motore->LeggiPagamento(p));
    d.TotaleImponibile = 2023.87;
    d.TotaleIva = 445.25;
    d.TotaleDocumento = 2469.12;
    Motore->CalcolaScadenzeBolli(p);
    EXPECT_DOUBLE_EQ(d.SpeseArt15, 1.48);
    Azzera();
    Motore->LeggiPagamento(p);
    d.TotaleImponibile = 100;
    d.TotaleDocumento = 100;
    d.SpeseArt15 = 0;
    p.Acconto = 100;
    Motore->CalcolaScadenzeBolli(p);
    EXPECT_DOUBLE_EQ(d.SpeseArt15, 0);
}

// The due-date step must work on the defaults of a failed read without complaining again, so that
// the caller's report remains the only one.
TEST_F(TotaliScadenze, TermineMancanteSenzaSecondoMessaggio)
{
    TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("NONE"));
    Azzera();
    EXPECT_FALSE(Motore->LeggiPagamento(p));
    Motore->CDati.TotaleImponibile = 100;
    Motore->CDati.TotaleIva = 22;
    Motore->CDati.TotaleDocumento = 122;
    Motore->CalcolaScadenzeBolli(p);
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(Importi(), QStringList{QStringLiteral("122.00")});
    // Without a term there is nothing to count days from, so the date stays at zero while the
    // amount is the whole total.
    EXPECT_EQ(Motore->CDati.VRate[0].Scadenza, 0);

    // A term of no instalments: nothing to split, deductions included.
    p = ParametriScadenze(1, QStringLiteral("R0"));
    // This split puts what is left over on the last instalment. With no instalments there is no
    // last one, and the deduction of 50 must not end up in the first entry.
    p.FlTipoRipartizione = 2;
    p.Acconto = 50;
    Azzera();
    EXPECT_TRUE(Motore->LeggiPagamento(p));
    Motore->CDati.TotaleImponibile = 100;
    Motore->CDati.TotaleDocumento = 100;
    Motore->CalcolaScadenzeBolli(p);
    EXPECT_EQ(Motore->CDati.MaxRate, 0);
    EXPECT_DOUBLE_EQ(Motore->CDati.VRate[0].Importo, 0);
    EXPECT_DOUBLE_EQ(Motore->CDati.VRate[0].Acconto, 0);
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(TotaliScadenze, IvaSullaPrimaRataEDeduzioniPerRata)
{
    TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("R3IV"));
    Azzera();
    Motore->LeggiPagamento(p);
    Motore->CDati.TotaleImponibile = 100;
    Motore->CDati.TotaleIva = 22;
    Motore->CDati.TotaleDocumento = 122;
    Motore->CalcolaScadenzeBolli(p);
    // This term puts all the VAT on the first instalment, whose own share is 0 %; the taxable 100
    // is then halved over the other two.
    EXPECT_EQ(Importi(), (QStringList{QStringLiteral("22.00"), QStringLiteral("50.00"), QStringLiteral("50.00")}));

    const struct {
        const char *Pagamento;
        int Ripartizione;
        double Deduzioni;
        const char *Quote;
    } casi[] = {
        // From the first instalment on; what is left over goes on the last.
        {"R3", 2, 150, "100.00|50.00|0.00"},
        {"R3", 2, 350, "100.00|100.00|150.00"},
        {"R3", 3, 300, "100.00|100.00|100.00"},
        // In proportion to the instalments' percentages.
        {"RB", 0, 150, "45.00|45.00|60.00"},
        {"R3", 1, 100, "33.34|33.33|33.33"},
    };
    for (const auto &c : casi) {
        p = ParametriScadenze(1, QString::fromLatin1(c.Pagamento));
        p.FlTipoRipartizione = c.Ripartizione;
        // Abbuono is a deduction like Acconto, and its split is read back from the Acconto of each
        // instalment.
        p.Abbuono = c.Deduzioni;
        Azzera();
        Motore->LeggiPagamento(p);
        Motore->CDati.TotaleImponibile = 300;
        // With R3 a total of 300 makes instalments of 100, the limit that the splits from the
        // first instalment on fill before moving to the next.
        Motore->CDati.TotaleDocumento = 300;
        Motore->CalcolaScadenzeBolli(p);
        EXPECT_EQ(Importi(true).join(QLatin1Char('|')), QString::fromLatin1(c.Quote)) << c.Pagamento << c.Deduzioni;
    }
}

// Stamp duty on exempt amounts depends on the document type, the kind of payment, the grouping
// into invoices and a minimum that is inclusive: 77.47 bears it and 77.46 does not.
TEST_F(TotaliScadenze, BolloSuiDocumentiEsenti)
{
    const struct {
        int Tipo;
        const char *Pagamento;
        int RaggFattura;
        bool NotaCredito;
        double RigheBollo;
        double Bollo;
    } casi[] = {
        {1, "RD", 0, false, 77.47, 2},   // at the minimum
        {1, "RD", 0, false, 77.46, 0},   // below it
        {1, "RD", 0, true, 100, -2},     // a credit note bears it negative
        {2, "RD", 0, false, 100, 2},     // a customer order
        {101, "RD", 0, false, 100, 2},   // a fee note
        {0, "CONT", 0, false, 100, 2},   // a delivery note paid on delivery
        {0, "CONT", 1, false, 100, 0},   // ... but grouped into invoices
        {0, "RD", 0, false, 100, 0},     // a delivery note paid otherwise
        {11, "RD", 0, false, 100, 0},    // a purchase invoice
    };
    for (const auto &c : casi) {
        TXParam_TotaliDocs p = ParametriScadenze(c.Tipo, QString::fromLatin1(c.Pagamento));
        p.FlSpeseBolliEse = true;
        p.BolloEsenzione = 2;
        p.MinBolloEsenzione = 77.47;
        p.FlRaggFattura = c.RaggFattura;
        p.FlNotaCredito = c.NotaCredito;
        Azzera();
        Motore->LeggiPagamento(p);
        // The minimum is compared with this total of stamp-bearing rows, while the other two are
        // what the duty is added to.
        Motore->CDati.TotaleRigheBollo = c.RigheBollo;
        Motore->CDati.TotaleImponibile = c.RigheBollo;
        Motore->CDati.TotaleDocumento = c.RigheBollo;
        Motore->CalcolaScadenzeBolli(p);
        EXPECT_DOUBLE_EQ(Motore->CDati.BolloEsenzione, c.Bollo) << c.Tipo << c.RigheBollo;
        EXPECT_DOUBLE_EQ(Motore->CDati.CVBolloEsenzione, c.Bollo);
        EXPECT_DOUBLE_EQ(Motore->CDati.TotaleDocumento, c.RigheBollo + c.Bollo);
        // The single instalment must carry the duty as well: 100 + 2 = 102 for an invoice, 100 - 2
        // = 98 for a credit note.
        EXPECT_DOUBLE_EQ(Motore->CDati.VRate[0].Importo, c.RigheBollo + c.Bollo);
    }

    // Without the header's flag no duty; with a stamp-bearing exemption the expenses count.
    TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("RD"));
    p.BolloEsenzione = 2;
    p.MinBolloEsenzione = 77.47;
    Azzera();
    Motore->LeggiPagamento(p);
    Motore->CDati.TotaleRigheBollo = 100;
    Motore->CalcolaScadenzeBolli(p);
    EXPECT_DOUBLE_EQ(Motore->CDati.BolloEsenzione, 0);
    p.FlSpeseBolliEse = true;
    Azzera();
    // Must follow Azzera, which clears the flag. The term is not read again, so only the duty is
    // checked here and not the instalments.
    Motore->FlDocSoggettoBollo = true;
    Motore->CDati.TotaleRigheBollo = 70;
    Motore->CDati.SpeseTrasporto = 7.47;
    Motore->CalcolaScadenzeBolli(p);
    // The calculation adds the expenses to the row total itself: 70 + 7.47 = 77.47, just enough to
    // reach the minimum.
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleRigheBollo, 77.47);
    EXPECT_DOUBLE_EQ(Motore->CDati.BolloEsenzione, 2);
}

// Two sums have to match: the instalments with the header's total and their deductions with those
// in the parameters.
TEST_F(TotaliScadenze, VerificaDelleScadenzeVariateAMano)
{
    auto testa = RecordTotaliScadenze({QStringLiteral("TotDocumento:f")});
    testa->Edit();
    testa->FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(300);
    testa->Post();
    TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("R3"));
    p.Acconto = 50;
    for (int i = 0; i < 3; ++i) {
        p.ElencoScadenze[i].IdTipoMov = QStringLiteral("RB");
        p.ElencoScadenze[i].Scadenza = EncodeDate(2026, 2 + i, 15);
        p.ElencoScadenze[i].Rata = 100;
    }
    p.ElencoScadenze[0].Acconto = 50;
    // An entry without type, date or amount does not count.
    p.ElencoScadenze[3] = {QString(), EncodeDate(2026, 5, 15), 10, 10, 0};
    p.ElencoScadenze[4] = {QStringLiteral("RB"), 0, 10, 10, 0};
    // Three times 100 makes 300 and the only deduction is 50. The tens in the two incomplete
    // entries would upset the match if they were counted.
    EXPECT_TRUE(Motore->VerificaScadenzeVariate(testa.get(), p));

    // A difference of one cent is enough to refuse: 299.99 against 300.
    p.ElencoScadenze[2].Rata = 99.99;
    EXPECT_FALSE(Motore->VerificaScadenzeVariate(testa.get(), p));
    p.ElencoScadenze[2].Rata = 100;
    p.Acconto = 60;
    EXPECT_FALSE(Motore->VerificaScadenzeVariate(testa.get(), p));
    // A header without the total, or none at all: false rather than an error.
    auto senza = RecordTotaliScadenze({QStringLiteral("Altro:f")});
    EXPECT_FALSE(Motore->VerificaScadenzeVariate(senza.get(), p));
    EXPECT_FALSE(Motore->VerificaScadenzeVariate(nullptr, p));
}

namespace
{

// The whole calculation over a document of two VAT rates (177.00 in all), for the payment term's
// faults that only show across its steps.
struct TotaliScadenzeCalcolo : DittaTotaliDocs {
    TotaliScadenzeCalcolo()
    {
        // The rows of O'K are stored with the second instalment first, so only sorted reading
        // gives 25 before 75. PIC has a minimum equal to the document's total, which puts the
        // fixture exactly on the limit for the switch to O'K.
        Esegui(QStringLiteral(R"(
INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, Periodicita, Giorni1Scadenza, IdTipoMovimento) VALUES
    ('81', 'Troppe rate', 81, 30, 30, 'RD'), ('O''K', 'Con apice', 2, 30, 30, 'RD');
INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, Giorni1Scadenza, IdTipoMovimento, ValoreMinimo, IdPagamentoAlt)
    VALUES ('PIC', 'Fino a 177', 1, 60, 'RB', 177, 'O''K');
INSERT INTO PagamentiD (IdPagamento, NumeroRata, Decorrenza, IdTipoMovimento, Percentuale) VALUES
    ('O''K', 2, 30, 'RD', 75), ('O''K', 1, 30, 'RD', 25);
)"));
        // 100 at 22 % and 50 at 10 % make 122.00 + 55.00 = 177.00.
        DueAliquote(100, 50);
    }
};

} // namespace

TEST_F(TotaliScadenzeCalcolo, TermineMancanteSegnalatoUnaVolta)
{
    P.IdPagamento = QStringLiteral("NONE");
    // A term that cannot be read does not stop the calculation: it succeeds with one instalment of
    // the whole total, and the user gets a message.
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Messaggi(), QStringLiteral("Fattura 7/2026 del 10/03/2026: Errore in lettura pagamento <NONE>"));
    ASSERT_EQ(D().MaxRate, 1);
    EXPECT_DOUBLE_EQ(D().VRate[0].Importo, 177);
    EXPECT_EQ(D().VRate[0].Scadenza, 0);
}

TEST_F(TotaliScadenzeCalcolo, TermineDiTroppeRateComeMancante)
{
    P.IdPagamento = QStringLiteral("81");
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    // The refusal by the reading step comes first, then the general message that the calculation
    // gives for any term it could not read.
    EXPECT_EQ(Messaggi(), QStringLiteral("Fattura 7/2026 del 10/03/2026: Il pagamento <81> prevede 81 rate: il numero di "
                                         "rate deve essere compreso tra 0 e 80\n"
                                         "Fattura 7/2026 del 10/03/2026: Errore in lettura pagamento <81>"));
    ASSERT_EQ(D().MaxRate, 1);
    EXPECT_DOUBLE_EQ(D().VRate[0].Importo, 177);
}

TEST_F(TotaliScadenzeCalcolo, RateDelTermineConApiceNelLoroOrdine)
{
    P.IdPagamento = QStringLiteral("O'K");
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Messaggi(), QString());
    ASSERT_EQ(D().MaxRate, 2);
    // 177 x 25 / 100 = 44.25 and 177 x 75 / 100 = 132.75; swapped amounts would mean that the rows
    // came in stored order.
    EXPECT_DOUBLE_EQ(D().VRate[0].Importo, 44.25);
    EXPECT_DOUBLE_EQ(D().VRate[1].Importo, 132.75);
    // Thirty days count as a month here: from 10 March the date is 10 April, where thirty calendar
    // days would give 9 April.
    EXPECT_EQ(D().VRate[0].Scadenza, EncodeDate(2026, 4, 10));
    EXPECT_EQ(D().VRate[1].Scadenza, EncodeDate(2026, 5, 10));
}

TEST_F(TotaliScadenzeCalcolo, FatturaPiccolaSulPagamentoAlternativo)
{
    auto testa = RecordTotaliScadenze({QStringLiteral("KFattCliT:i"), QStringLiteral("SpeseIncasso:f"),
                                       QStringLiteral("IdPagamento"), QStringLiteral("ScontoPagamento:f")});
    // The header must be in editing when the calculation starts, or the alternative term is not
    // taken.
    testa->Edit();
    testa->FieldByName(QStringLiteral("IdPagamento"))->SetAsString(QStringLiteral("PIC"));
    P.DST = testa.get();
    P.IdPagamento = QStringLiteral("PIC");
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(P.IdPagamento, QStringLiteral("O'K"));
    EXPECT_EQ(testa->FieldByName(QStringLiteral("IdPagamento"))->AsString(), QStringLiteral("O'K"));
    ASSERT_EQ(D().MaxRate, 2);
    // The second share of O'K, 75 % of 177, shows that the instalments were made from the
    // alternative term and not from PIC.
    EXPECT_DOUBLE_EQ(D().VRate[1].Importo, 132.75);

    // One cent above the minimum keeps the document's own term.
    Totali->Totalizza = [this] {
        // Replaces the document's rows: 100.01 + 22.00 and 50 + 5.00 make 177.01. The revenue of
        // 150.01 has to equal the sum of the taxable amounts.
        Iva(QStringLiteral("22"), 100.01, 22);
        Iva(QStringLiteral("10"), 50, 10);
        Ricavo(QStringLiteral("0701001"), 150.01);
        return true;
    };
    // The first run wrote O'K into both the header and the parameters, so PIC is put back in both.
    testa->FieldByName(QStringLiteral("IdPagamento"))->SetAsString(QStringLiteral("PIC"));
    P.IdPagamento = QStringLiteral("PIC");
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.01);
    EXPECT_EQ(P.IdPagamento, QStringLiteral("PIC"));
    ASSERT_EQ(D().MaxRate, 1);
}

TEST_F(TotaliScadenzeCalcolo, ControvaloriInDivisaDallaBasePresaConLeRate)
{
    ApplConfig.FlMonetaConto = true;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    // Odd cents are chosen so that halving each entry and halving the total round differently.
    DueAliquote(100.01, 50.01);
    P.IdDivisa = QStringLiteral("USD");
    P.Cambio = 0.5;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_TRUE(Totali->MovimentoInDivisa);
    // 100.01 + 22.00 + 50.01 + 5.00 = 177.02, which the rate of 0.5 turns into 88.51.
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.02);
    // 150.02 converted is 75.01; the entries' 50.01 + 25.01 give the cent back on the first.
    EXPECT_DOUBLE_EQ(Totali->BaseControvalore, 75.01);
    EXPECT_DOUBLE_EQ(D().CVTotaleImponibile, 75.01);
    EXPECT_DOUBLE_EQ(D().VIva[0].CVImponibile, 50);
    EXPECT_DOUBLE_EQ(D().CVTotaleDocumento, 88.51);
    EXPECT_DOUBLE_EQ(D().VRate[0].CVImporto, 88.51);
    // The revenues follow the same correction as the VAT entries: 50.00 + 25.01 = 75.01, so they
    // still add up to the converted taxable total.
    EXPECT_DOUBLE_EQ(D().VRicavi[0].CValore, 50);
    EXPECT_DOUBLE_EQ(D().VRicavi[1].CValore, 25.01);
}
