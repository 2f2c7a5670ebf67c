// Split payment, deferred VAT and the non-deductible VAT of a document on a small company.
#include "ditta_iva_documento.h"
#include "data/valori_campo.h"

#include <gtest/gtest.h>

namespace
{
// One setting per line, dates as day/month/year: 01/07/2017 is 1 July, which is why a document of
// 30 June 2017 is refused below. The second date is the start for documents with FlTipoDoc 2.
const QString Base = QStringLiteral("FlSplitPayment=1\nDataInizioSplitPayment=01/07/2017\n"
                                    "DataInizioSplitPaymentPAR=01/01/2024\nFlIvaDifferitaAcquisti=1");

// GoogleTest builds a new fixture for each TEST_F, so a test may change settings or delete rows
// without touching the others. A second call to D.Imposta on a section replaces its text whole,
// and an empty text switches its settings off.
struct IvaDocumento : ::testing::Test {
    DittaIvaDocumento D;
    IvaDocumento()
    {
        D.Imposta(QStringLiteral("BCGE"), Base);
        D.Imposta(QStringLiteral("SPAR"), QStringLiteral("FlRA=1"));
    }
};

// The fields between Nome and Atteso follow the parameter order of IsCodiceSplitPayment. Rows are
// filled by position, so a field added or moved here shifts the values of every row.
struct CasoSplit {
    const char *Nome;
    const char *Tp, *Conto;
    TDateTime Data;
    const char *CausaleFattura, *CausaleCont, *Numero;
    int KRegIvaT, FlTipoDoc, FlTipoDocumento, FlOmaggio;
    double Aliquota;
    int FlLiquidazione;
    bool Atteso;
};
} // namespace

TEST_F(IvaDocumento, SplitPaymentRigaPerRiga)
{
    // 10 March 2024 lies after both start dates, so rows using it do not fail because of the date.
    const TDateTime marzo = Giorno(2024, 3, 10);
    // The first row passes and the others move away from it in what they test. A rate of 0.0000001
    // counts as zero. The causal may come from the accounting causal, the invoice causal, the VAT
    // header's key or the document number; when none is found, or its code is missing, the line
    // stays in split payment.
    const CasoSplit casi[] = {
        {"cliente in split", "CL", "C1", marzo, "", "FV", "", 0, 0, 1, 0, 22, 0, true},
        {"aliquota 0", "CL", "C1", marzo, "", "FV", "", 0, 0, 1, 0, 0.0000001, 0, false},
        {"omaggio 2", "CL", "C1", marzo, "", "FV", "", 0, 0, 1, 2, 22, 0, false},
        {"omaggio 1", "CL", "C1", marzo, "", "FV", "", 0, 0, 1, 1, 22, 0, true},
        {"fuori liquidazione", "CL", "C1", marzo, "", "FV", "", 0, 0, 1, 0, 22, 2, false},
        {"cliente non in split", "CL", "C2", marzo, "", "FV", "", 0, 0, 1, 0, 22, 0, false},
        {"prima dell'inizio", "CL", "C1", Giorno(2017, 6, 30), "", "FV", "", 0, 0, 1, 0, 22, 0, false},
        {"fornitore con impostazione 1", "FO", "F1", marzo, "", "FA", "", 0, 0, 6, 0, 22, 0, false},
        {"tipo che trasforma l'Iva", "CL", "C1", marzo, "", "FV", "", 0, 0, 6, 0, 22, 0, false},
        {"documento di tipo 1", "CL", "C1", marzo, "", "FV", "", 0, 1, 1, 0, 22, 0, false},
        {"parcella prima dell'inizio", "CL", "C1", Giorno(2023, 12, 31), "", "FV", "", 0, 2, 1, 0, 22, 0, false},
        {"parcella dopo l'inizio", "CL", "C1", marzo, "", "FV", "", 0, 2, 1, 0, 22, 0, true},
        {"causale fuori split", "CL", "C1", marzo, "", "FVS", "", 0, 0, 1, 0, 22, 0, false},
        {"causale dei corrispettivi", "CL", "C1", marzo, "", "CO", "", 0, 0, 1, 0, 22, 0, false},
        {"causale fattura verso i corrispettivi", "CL", "C1", marzo, "R01", "", "", 0, 0, 1, 0, 22, 0, false},
        {"causale fattura ordinaria", "CL", "C1", marzo, "F01", "", "", 0, 0, 1, 0, 22, 0, true},
        {"testata Iva data", "CL", "C1", marzo, "", "", "", 11, 0, 1, 0, 22, 0, false},
        {"testata cercata dal documento", "CL", "C1", marzo, "", "", "K10", 0, 0, 1, 0, 22, 0, false},
        {"nessuna causale trovata", "CL", "C1", marzo, "", "", "K99", 0, 0, 1, 0, 22, 0, true},
        {"causale mancante", "CL", "C1", marzo, "", "ZZ", "", 0, 0, 1, 0, 22, 0, true},
    };
    // EXPECT rather than ASSERT, so that one wrong row does not hide the following ones; Nome
    // tells which row failed.
    for (const CasoSplit &c : casi)
        EXPECT_EQ(D.Modulo->IsCodiceSplitPayment(QLatin1String(c.Tp), QLatin1String(c.Conto), c.Data,
                                                 QLatin1String(c.CausaleFattura), QLatin1String(c.CausaleCont),
                                                 QLatin1String(c.Numero), c.KRegIvaT, c.FlTipoDoc, c.FlTipoDocumento,
                                                 c.FlOmaggio, c.Aliquota, c.FlLiquidazione),
                  c.Atteso)
            << c.Nome;
}

TEST_F(IvaDocumento, SplitPaymentDeiFornitori)
{
    const TDateTime marzo = Giorno(2024, 3, 10);
    // Supplier F1 was refused with setting 1 in the previous test; setting 3 is what lets its
    // purchases in.
    D.Imposta(QStringLiteral("BCGE"), QStringLiteral("FlSplitPayment=3\nDataInizioSplitPayment=01/07/2017"));
    // Only the causal and the document type vary. Invoice causal, number and VAT header stay
    // empty, so the accounting causal alone decides.
    const auto split = [&](const char *causale, int tipoDoc) {
        return D.Modulo->IsCodiceSplitPayment(QStringLiteral("FO"), QStringLiteral("F1"), marzo, QString(),
                                              QLatin1String(causale), QString(), 0, 0, tipoDoc, 0, 22, 0);
    };
    EXPECT_TRUE(split("FA", 6));
    EXPECT_TRUE(split("FA", -1)) << "a negative type passes";
    EXPECT_FALSE(split("FA", 1)) << "the type must be deferred";
    EXPECT_FALSE(split("FA", 99)) << "a type missing from the list";
    EXPECT_FALSE(split("FCEE", 6)) << "an EU causal with setting 3";
    D.Imposta(QStringLiteral("BCGE"), QString());
    EXPECT_FALSE(split("FA", 6)) << "no split payment";
}

TEST_F(IvaDocumento, CodiciEsclusiDallIvaDifferita)
{
    // A code is left out for a zero rate, for FlLiquidazione 2, or for being 100 % non-deductible
    // on register 4; the same I100 on register 1 stays in, and so does 40 % on register 4. A
    // negative rate means that the other two attributes passed are ignored: 22 with 2 and 100 is
    // not excluded, because its own record says otherwise.
    struct {
        const char *IdIva;
        int Registro;
        double Aliquota;
        int FlLiquidazione;
        double Indetraibilita;
        bool Escluso;
    } casi[] = {
        {"22", 4, 22, 0, 0, false}, {"0", 1, 0, 0, 0, true},     {"FL2", 1, 22, 2, 0, true},
        {"I100", 4, 22, 0, 100, true}, {"I100", 1, 22, 0, 100, false}, {"I40", 4, 22, 0, 40, false},
        // the code's own attributes; a missing code keeps the negative rate
        {"I100", 4, -1, 0, 0, true}, {"22", 4, -1, 2, 100, false}, {"ZZ", 4, -1, 0, 0, true},
    };
    for (const auto &c : casi)
        EXPECT_EQ(D.Modulo->IvaDifferitaIdIvaEscluso(QLatin1String(c.IdIva), c.Registro, c.Aliquota, c.FlLiquidazione,
                                                     c.Indetraibilita),
                  c.Escluso)
            << c.IdIva << " " << c.Aliquota;
    // The same code 0 with the same arguments was excluded above, so the result depends on the
    // setting and not on the rate alone.
    D.Imposta(QStringLiteral("BCGE"), QString());
    EXPECT_FALSE(D.Modulo->IvaDifferitaIdIvaEscluso(QStringLiteral("0"), 1, 0, 0, 0)) << "without the setting";
}

TEST_F(IvaDocumento, FatturaDifferitaConLaNotaDiCreditoSullaRata)
{
    // Selezione 0 takes everything, 1 the document's own lines, 2 the credit note: 1250 + 500 =
    // 1750 and 1402 + 610 = 2012. Codici splits the same figures by code, 1 without the exempt
    // code and 2 with it alone: 1700 + 50 = 1750. The own total is 1250 + 252 - 100 = 1402, the
    // 100 being the gift's taxable amount.
    struct {
        int Selezione, Codici;
        double Imponibile, Imposta, Totale;
    } casi[] = {
        // its own lines 1,250.00 / 252.00 (the gift of kind 1 counts its VAT alone in the total) and
        // half of the credit note's 1,000.00 / 220.00, set for 610.00 of its 1,220.00
        {0, 0, 1750, 362, 2012},
        {1, 0, 1250, 252, 1402},
        {2, 0, 500, 110, 610},
        {0, 1, 1700, 362, 1962}, // the exempt code is left out of the deferral
        {0, 2, 50, 0, 50},
    };
    for (const auto &c : casi) {
        // The structure carries both the request and the results, so each case starts from a new
        // one.
        TXParam_IvaDifferitaCalcoloIncassi p;
        p.IdContoTP = QStringLiteral("CL");
        p.IdConto = QStringLiteral("C1");
        p.NumDocumento = QStringLiteral("F1");
        p.DataDocumento = Giorno(2024, 3, 1);
        p.FlTipoDocumento = 6;
        p.TipoSelezione = c.Selezione;
        p.TipoCodici = c.Codici;
        // If the method added to what it finds, the first case would give 1849 instead of 1750.
        p.Imponibile = 99; // zeroed first
        EXPECT_TRUE(D.Modulo->CalcoliFattureIvaDifferita(p));
        EXPECT_DOUBLE_EQ(p.Imponibile, c.Imponibile) << c.Selezione << "/" << c.Codici;
        EXPECT_DOUBLE_EQ(p.Imposta, c.Imposta) << c.Selezione << "/" << c.Codici;
        EXPECT_DOUBLE_EQ(p.Totale, c.Totale) << c.Selezione << "/" << c.Codici;
        // On this data the Div figures must equal the plain ones.
        EXPECT_DOUBLE_EQ(p.ImponibileDiv, c.Imponibile);
        EXPECT_DOUBLE_EQ(p.TotaleDiv, c.Totale);
    }
    TXParam_IvaDifferitaCalcoloIncassi solo22;
    solo22.IdContoTP = QStringLiteral("CL");
    solo22.IdConto = QStringLiteral("C1");
    solo22.NumDocumento = QStringLiteral("F1");
    solo22.DataDocumento = Giorno(2024, 3, 1);
    solo22.FlTipoDocumento = 6;
    // Restricting to one code gives 1500 and its 22 %, 330. The remaining 250 and 32 of the full
    // result belong to the other codes.
    solo22.IdIva = QStringLiteral("22");
    D.Modulo->CalcoliFattureIvaDifferita(solo22);
    EXPECT_DOUBLE_EQ(solo22.Imponibile, 1500);
    EXPECT_DOUBLE_EQ(solo22.Imposta, 330);
}

TEST_F(IvaDocumento, NotaDiCreditoDifferitaSuUnaFatturaPiuPiccola)
{
    // NC2 (1,220.00) is set for its whole amount against F2, which counts 610.00: only 610.00 of it,
    // split at 22 %, comes off what the credit note defers.
    TXParam_IvaDifferitaCalcoloIncassi p;
    // The 610.00 that F2 can absorb is split as 610 / 1.22 = 500 taxable and 110 VAT, so half of
    // the credit note remains deferred.
    p.IdContoTP = QStringLiteral("CL");
    p.IdConto = QStringLiteral("C2");
    p.NumDocumento = QStringLiteral("NC2");
    p.DataDocumento = Giorno(2024, 4, 2);
    p.FlTipoDocumento = 7;
    EXPECT_TRUE(D.Modulo->CalcoliFattureIvaDifferita(p));
    EXPECT_DOUBLE_EQ(p.Imponibile, -1000 + 500);
    EXPECT_DOUBLE_EQ(p.Imposta, -220 + 110);
    // The total comes out positive, while taxable amount and VAT are negative for a credit note:
    // 610 against -500 and -110.
    EXPECT_DOUBLE_EQ(p.Totale, 1220 - 610);

    // With the invoice gone the settlement counts nothing.
    D.Esegui(QStringLiteral("DELETE FROM MovIva WHERE NumDocumento = 'F2';"));
    // The same p is passed again with the earlier results still in it, so this also checks that
    // they are computed afresh.
    D.Modulo->CalcoliFattureIvaDifferita(p);
    EXPECT_DOUBLE_EQ(p.Imponibile, -1000);
    EXPECT_DOUBLE_EQ(p.Imposta, -220);
}

TEST_F(IvaDocumento, FatturaAssociata)
{
    TXParam_IvaDifferitaCalcoloIncassi p;
    p.IdContoTP = QStringLiteral("CL");
    p.IdConto = QStringLiteral("C2");
    p.NumDocumento = QStringLiteral("F2");
    p.DataDocumento = Giorno(2024, 3, 5);
    // The call returns whether there is an invoice to associate and fills its totals in p.
    ASSERT_TRUE(D.Modulo->CheckDatiFatturaAssociata(p)) << "the 100 % non-deductible line does not count";
    EXPECT_DOUBLE_EQ(p.Totale, 610);
    EXPECT_DOUBLE_EQ(p.TotaleDiv, 610);
    // Asking for the non-deductible code alone leaves no line that counts: the answer is false and
    // the 610 of the previous call is cleared.
    p.IdIva = QStringLiteral("I100");
    EXPECT_FALSE(D.Modulo->CheckDatiFatturaAssociata(p));
    EXPECT_DOUBLE_EQ(p.Totale, 0);
    // Without this the next check could fail because of the code filter rather than the document's
    // type.
    p.IdIva.clear();
    p.IdConto = QStringLiteral("C1");
    p.NumDocumento = QStringLiteral("F1");
    p.DataDocumento = Giorno(2024, 3, 1);
    // p is given no document type here, so the refusal must come from what is stored for F1.
    EXPECT_FALSE(D.Modulo->CheckDatiFatturaAssociata(p)) << "a document type that transforms VAT";
}

TEST_F(IvaDocumento, IvaIndetraibileDelDocumento)
{
    // The dataset gets its statement but is not opened here: the method opens it and writes each
    // row's share into IVA_Ind. The ORDER BY fixes which row is last and so takes the rounding
    // difference.
    auto righe = std::make_unique<TXClientDataSet>();
    righe->SetDBConnection(&D.Db);
    righe->UsaDizionario = false;
    righe->SetCommandText(QStringLiteral("SELECT * FROM TotIvaInd ORDER BY Riga"));
    double ind = 0, indDiv = 0, rc = 0, rcDiv = 0;
    // 40 % of 22.00 is 8.80; the three rows give 2.93 each and the last takes the cent they miss.
    ASSERT_TRUE(D.Modulo->CalcolaIvaIndetraibileDocumento(11, 2, 7, 0, ind, indDiv, rc, rcDiv, righe.get()));
    // The document's figure is computed on the whole, 22.00 * 0.40 = 8.80, and only then spread
    // over the rows.
    EXPECT_DOUBLE_EQ(ind, 8.8);
    EXPECT_DOUBLE_EQ(indDiv, 8.8);
    EXPECT_DOUBLE_EQ(rc, 0);
    QStringList valori;
    // QString::number prints six significant digits, so binary rounding noise does not reach the
    // comparison.
    for (righe->First(); !righe->Eof(); righe->Next())
        valori << QString::number(NumeroCampo(righe.get(), QStringLiteral("IVA_Ind")));
    // 3 * 2.93 = 8.79, and the missing 0.01 goes to the third row. The fourth row has no share and
    // stays at 0.
    EXPECT_EQ(valori, (QStringList{QStringLiteral("2.93"), QStringLiteral("2.93"), QStringLiteral("2.94"),
                                   QStringLiteral("0")}));
    // An expense bringing the missing cent from its totals: the rows already make the document's figure.
    D.Esegui(QStringLiteral("UPDATE TotIvaInd SET IVA_Ind = 0.01, IVA_IndDiv = 0.01 WHERE Riga = 4"));
    // Closed so that the next call opens it again and reads the 0.01 just stored in row 4.
    righe->Close();
    ASSERT_TRUE(D.Modulo->CalcolaIvaIndetraibileDocumento(11, 2, 7, 0, ind, indDiv, rc, rcDiv, righe.get()));
    valori.clear();
    for (righe->First(); !righe->Eof(); righe->Next())
        valori << QString::number(NumeroCampo(righe.get(), QStringLiteral("IVA_Ind")));
    // 3 * 2.93 + 0.01 = 8.80 already, so no row is corrected; adjusting the third again would give
    // 8.81.
    EXPECT_EQ(valori, (QStringList{QStringLiteral("2.93"), QStringLiteral("2.93"), QStringLiteral("2.93"),
                                   QStringLiteral("0.01")}));

    // Reverse charge of an EU invoice; a document without non-deductible codes; a type without totals.
    ASSERT_TRUE(D.Modulo->CalcolaIvaIndetraibileDocumento(11, 2, 7, 2, ind, indDiv, rc, rcDiv, nullptr));
    // With 2 as fourth argument the same 8.80 is also returned as reverse charge; with 0 it was
    // zero. The rows are optional: with nullptr only the totals are computed.
    EXPECT_DOUBLE_EQ(rc, 8.8);
    EXPECT_DOUBLE_EQ(rcDiv, 8.8);
    EXPECT_FALSE(D.Modulo->CalcolaIvaIndetraibileDocumento(11, 2, 9, 2, ind, indDiv, rc, rcDiv, nullptr));
    // The outputs are reset even when the method returns false, so the 8.80 of the previous call
    // does not survive.
    EXPECT_DOUBLE_EQ(ind, 0);
    EXPECT_FALSE(D.Modulo->CalcolaIvaIndetraibileDocumento(5, 2, 7, 0, ind, indDiv, rc, rcDiv, nullptr));

    // A delivery note reads its deferred record first.
    ASSERT_TRUE(D.Modulo->CalcolaIvaIndetraibileDocumento(10, 2, 8, 0, ind, indDiv, rc, rcDiv, nullptr));
    EXPECT_DOUBLE_EQ(ind, 4.4);
}

// A plain TEST, because the company needs extra tables and rows passed to its constructor; the
// settings the fixture would give are therefore set in the body.
TEST(IvaDocumentoProgressivi, SplitPaymentEIvaDifferitaNeiProgressivi)
{
    // The monthly totals through the module: a sale of 10 March registered 5 April counts its
    // competence in March only when its VAT is due at once, which split payment and a deferred
    // document type prevent, unless its code is left out of the deferral.
    DittaIvaDocumento D(QStringLiteral(R"(
CREATE TABLE ProgressiviIva (Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, IdIva VARCHAR(4) COLLATE NOCASE NOT NULL,
  TipoRegistro SMALLINT NOT NULL, NumRegistro SMALLINT NOT NULL, Imponibile DOUBLE PRECISION NOT NULL DEFAULT 0,
  Imposta DOUBLE PRECISION NOT NULL DEFAULT 0, ImponibileInd DOUBLE PRECISION NOT NULL DEFAULT 0,
  ImpostaInd DOUBLE PRECISION NOT NULL DEFAULT 0, ImponibileComp DOUBLE PRECISION NOT NULL DEFAULT 0,
  ImpostaComp DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (Anno, Mese, IdIva, TipoRegistro, NumRegistro));
UPDATE AliquoteIva SET FlLiquidazione = 1 WHERE IdIva IN ('22', '0');
INSERT INTO vTipiDocumentoContab (FlTipoDocumento, DsTipoDocumento, FlSegno, FlFattura, FlDifferita)
VALUES (8, 'Fattura a esigibilità differita senza giroconto', 1, 1, 1);
)"));
    D.Imposta(QStringLiteral("BCGE"), Base);
    // The condition on year -1 matches no row, so the dataset starts empty.
    auto progr = D.Tabella(QStringLiteral("ProgressiviIva"), QStringLiteral("Anno;Mese;IdIva;TipoRegistro;NumRegistro"),
                           QStringLiteral("Anno = -1"));
    auto aliquote = D.Tabella(QStringLiteral("AliquoteIva"), QStringLiteral("IdIva"), QString());
    struct Caso {
        int Registro;
        const char *Conto, *IdIva;
        int FlTipoDocumento;
    } casi[] = {
        {1, "C1", "22", 1}, // the split-payment customer
        {2, "C2", "22", 1}, // an ordinary customer
        {3, "C2", "22", 8}, // a deferred document
        {4, "C2", "0", 8},  // a deferred document on a code left out of the deferral
    };
    // Registers the four cases from an empty table and returns the resulting rows as text. It runs
    // twice with different settings, so the rows are deleted and the dataset reopened first;
    // otherwise the second run would add to the first.
    const auto registra = [&] {
        D.Esegui(QStringLiteral("DELETE FROM ProgressiviIva"));
        progr->Close();
        progr->Open();
        // The empty record takes the place of a previous version of the movement, so only the
        // figures of d enter the totals.
        TDatiIva vuota;
        vuota.InitValori(false);
        for (const Caso &c : casi) {
            TDatiIva d;
            d.InitValori(false);
            d.Anno = 2024;
            d.TipoRegistro = 1;
            // Each case has its own register number, so its rows stay separate and the first
            // number of each result line tells the case.
            d.NumRegistro = c.Registro;
            d.DataDocumento = Giorno(2024, 3, 10);
            d.DataMovimento = Giorno(2024, 4, 5);
            d.IdIva = QLatin1String(c.IdIva);
            d.Imponibile = 1000;
            // The string_view makes this a comparison of text; == between two char pointers would
            // compare addresses.
            d.Imposta = c.IdIva == std::string_view("22") ? 220 : 0;
            d.FlTipoDocumento = c.FlTipoDocumento;
            d.IdContoTp = QStringLiteral("CL");
            d.IdConto = QLatin1String(c.Conto);
            d.IdCausale = QStringLiteral("FV");
            EXPECT_TRUE(D.Modulo->AggiornaProgressiviIva(progr.get(), nullptr, aliquote.get(), vuota, d, 0, 0, 0, false));
        }
        return D.Righe(QStringLiteral("SELECT NumRegistro, Mese, Imponibile, Imposta, ImponibileComp, ImpostaComp "
                                      "FROM ProgressiviIva ORDER BY NumRegistro, Mese"));
    };
    // Each line is register, month, taxable amount, VAT, then the two competence figures. All four
    // cases have the April row of the registration; a March row appears only where the competence
    // goes back, for registers 2 and 4. Register 4 has 1000 and 0, its code carrying no VAT.
    EXPECT_EQ(registra(), (QStringList{QStringLiteral("1 4 1000 220 0 0"), QStringLiteral("2 3 0 0 1000 220"),
                                       QStringLiteral("2 4 1000 220 0 0"), QStringLiteral("3 4 1000 220 0 0"),
                                       QStringLiteral("4 3 0 0 1000 0"), QStringLiteral("4 4 1000 0 0 0")}));
    // Without the settings the customer's sale and the deferred code are due at once like the rest,
    // and the deferred document still waits.
    D.Imposta(QStringLiteral("BCGE"), QString());
    // Register 1 gains its March row, since split payment no longer holds it back. Register 4
    // loses its own: without the setting no code is left out of the deferral, so its deferred
    // document type decides, as for register 3.
    EXPECT_EQ(registra(), (QStringList{QStringLiteral("1 3 0 0 1000 220"), QStringLiteral("1 4 1000 220 0 0"),
                                       QStringLiteral("2 3 0 0 1000 220"), QStringLiteral("2 4 1000 220 0 0"),
                                       QStringLiteral("3 4 1000 220 0 0"), QStringLiteral("4 4 1000 0 0 0")}));
    // Neither run may show a message to the user.
    EXPECT_TRUE(D.Ui.MessaggiPersonalizzati.isEmpty());
}
