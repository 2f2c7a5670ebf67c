/*
 * Checks the closing steps of the document totals engine by calling them one at a time on
 * hand-filled data. A test gets its parameters from the fixture, which also wipes the engine's
 * data, then fills that data through D(), runs a single calculation and reads the results back
 * from the same data or from a header-totals dataset. Commission rules reach the engine through an
 * accounting service installed for the test, and a derived engine shows at which moment the
 * instalment step is called. Parameters have to be requested before the data is filled, since
 * requesting them clears whatever was there.
 */
#include "ditta_totali_scadenze.h"

#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "data/dataset.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

// The agents' discount flags (payment, header, row) as the agents module would answer them.
struct AgentiControvalori : IDMIBPra {
    QMap<QString, std::array<int, 3>> Flag;
    // Leaves its output untouched, as the two commission calculations below do, so the commissions
    // the tests read are worked out by the engine and not by this class.
    void InizializzaProvvAgente(int, const QString &, TProvvInfo &) override {}
    void CalcoloProvvigioniDocumenti(TParamCalcolaProvvDoc &, const TProvvInfo &, double &, double &, double &) override {}
    void CalcolaProvvigioni(const TProvvInfo &, TParamCalcoloProvv &, double &, double &, double &) override {}
    int CalcoloCapoArea(const QString &, double, TDateTime, QStringList &) override { return 0; }
    QString CalcoloIdAgente(const QString &, const QString &, int, int, TDateTime, bool) override { return {}; }
    void AgenteTipoSconti(const QString &AIdAgente, int &FlScontoPag, int &FlScontiTesta, int &FlScontiRigo) override
    {
        // An agent not listed in Flag answers three zeros, the same as an agent with no discount
        // flag set.
        const std::array<int, 3> f = Flag.value(AIdAgente, {0, 0, 0});
        FlScontoPag = f[0];
        FlScontiTesta = f[1];
        FlScontiRigo = f[2];
    }
    QString AssegnaAgenteData(TParamCtrlAgenteDoc &) override { return {}; }
};

// Accounting services with the agents module alone. The other modules answer null, so a
// calculation run with this object can rely on nothing but Pra().
struct ContabilitaControvalori : IServiziContabilita {
    AgentiControvalori Agenti;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBPra *Pra() override { return &Agenti; }
};

// An engine that records what the header-totals dataset holds when the instalment text is aligned.
class TDMICalcoloTotaliDocsControvalori : public TDMICalcoloTotaliDocs {
public:
    QStringList Allineamenti;
    // Replaces the inherited step without calling it, so no instalment is touched and the entry
    // added to Allineamenti is the only effect.
    int AllineaScadenzario(TDataSet *Testa, TXParam_TotaliDocs &) override
    {
        // Joins one field written early and one written late into a single text: "40|" means that
        // the revenue total was already in the record while the first VAT code was still empty.
        Allineamenti << QString::number(Testa->FieldByName(QStringLiteral("TotRicavi"))->AsFloat()) + QLatin1Char('|') +
                            Testa->FieldByName(QStringLiteral("IdIva01"))->AsString();
        return 0;
    }
};

// Shared base of the tests. It works on the inherited engine Motore and adds the reset, the field
// lists and short accessors for dataset values.
struct TotaliControvalori : DittaTotaliScadenze {
    // Returns the engine's live data by reference, so what a test assigns here is the input of the
    // next calculation, and what it reads is the output of the last one.
    TKDati_TotaliDocs &D() { return Motore->CDati; }
    // Call it before filling D(), because it discards the data of the previous case. Calling
    // ParametriScadenze directly gives new parameters and keeps the data, which one of the tests
    // below depends on.
    TXParam_TotaliDocs Parametri(int tipo = 1)
    {
        Motore->CDati = TKDati_TotaliDocs();
        // This flag and the base below live in the engine, outside CDati, so replacing CDati does
        // not reset them. Other engine members, such as IdIvaSpeseVarie, are not reset here and
        // carry over to the next case of the same test.
        Motore->MovimentoInDivisa = false;
        Motore->BaseControvalore = 0;
        return ParametriScadenze(tipo, QStringLiteral("RD"));
    }

    // The header-totals fields every document has, and those asked for.
    static QStringList CampiTotaliTesta(const QStringList &altri = {})
    {
        // Names ending in ":f" are the fields read and written as numbers; the VAT codes go
        // without the suffix because they hold text.
        QStringList c;
        for (const char *n : {"TotMerceLordo", "TotMerceNetto1", "TotMerceNetto2", "TotMerceNetto3", "TotDocumento",
                              "TotImponibile", "CvlDocumento", "CvlImponibile", "CVLIva", "TotSconto", "TotIva",
                              "TotProdotti", "TotRicavi"})
            c << QLatin1String(n) + QStringLiteral(":f");
        for (int i = 1; i <= 10; ++i) {
            // Pads the number to two digits, so 1 gives "IdIva01" and 10 gives "IdIva10", the
            // names the engine writes to.
            const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
            c << QStringLiteral("IdIva") + n << QStringLiteral("Imponibile%1:f").arg(n) << QStringLiteral("Iva%1:f").arg(n);
        }
        for (const QString &a : altri)
            c << a + QStringLiteral(":f");
        return c;
    }
    static double Numero(TDataSet *ds, const char *campo) { return ds->FieldByName(QLatin1String(campo))->AsFloat(); }
    // Opens the record for editing only when it is not already being edited or inserted, so
    // several calls in a row work on the same pending change. It does not post: the record stays
    // in edit until the test posts it.
    static void Imposta(TDataSet *ds, const char *campo, double v)
    {
        if (ds->State() != dsEdit && ds->State() != dsInsert)
            ds->Edit();
        ds->FieldByName(QLatin1String(campo))->SetAsFloat(v);
    }
    // n VAT entries, entry i of code "Cnn" with taxable 10 * (i + 1), gifts 1 and VAT i + 1.
    void CodiciIva(int n)
    {
        // Sets the count as well as the entries. Entries from n onwards keep their old content, so
        // a smaller n needs a reset by Parametri first.
        D().MaxIva = n;
        for (int i = 0; i < n; ++i) {
            // The code is padded to two digits: entry 0 is "C01" and entry 9 is "C10", with
            // taxable 100, gifts 1 and VAT 10.
            D().VIva[i].IdIva = QStringLiteral("C%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            D().VIva[i].Imponibile = 10 * (i + 1);
            D().VIva[i].Omaggio = 1;
            D().VIva[i].ImportoIva = i + 1;
        }
    }
};

} // namespace

// With the movement in the accounting currency the counter-values of the totals equal the amounts
// themselves, with neither exchange rate nor rounding involved.
TEST_F(TotaliControvalori, ControvaloriInMonetaDiConto)
{
    TXParam_TotaliDocs p = Parametri();
    D().TotaleImponibile = 100;
    D().TotaleIva = 22;
    D().TotaleIvaRC = 5;
    D().TotaleDocumento = 124;
    D().SpeseTrasporto = 1;
    D().SpeseArt15 = 2;
    D().BolloEsenzione = 2;
    D().TotaleAbbuoni = 3;
    D().VRate[0].Acconto = 4;
    D().VRate[79].Acconto = 1; // beyond MaxRate, still summed
    D().VIva[0].CVImponibile = 7;
    Motore->CalcolaControvalori(p);
    EXPECT_DOUBLE_EQ(D().CVTotaleImponibile, 100);
    EXPECT_DOUBLE_EQ(D().CVTotaleIva, 22);
    EXPECT_DOUBLE_EQ(D().CVTotaleIvaRC, 5);
    EXPECT_DOUBLE_EQ(D().CVTotaleDocumento, 124);
    EXPECT_DOUBLE_EQ(D().CVSpeseTrasporto, 1);
    EXPECT_DOUBLE_EQ(D().CVSpeseArt15, 2);
    EXPECT_DOUBLE_EQ(D().CVBolloEsenzione, 2);
    // TotaleAcconti is a result of the call, not an input: the deductions of the instalments, 4 +
    // 1, are added up there before their counter-value is taken.
    EXPECT_DOUBLE_EQ(D().TotaleAcconti, 5);
    EXPECT_DOUBLE_EQ(D().CVTotaleAcconti, 5);
    EXPECT_DOUBLE_EQ(D().CVTotaleAbbuoni, 3);
    // The single entries keep what the rows gave them.
    EXPECT_DOUBLE_EQ(D().VIva[0].CVImponibile, 7);
}

// In a foreign currency the parts are converted and rounded one by one, so their sum can miss the
// converted total by a cent. The test follows where that cent goes for VAT entries, instalments,
// deductions, accounts and cost centres.
TEST_F(TotaliControvalori, ControvaloriInDivisaConGliArrotondamenti)
{
    TXParam_TotaliDocs p = Parametri();
    p.IdDivisa = QStringLiteral("USD");
    // Half a unit makes amounts ending in an odd cent fall exactly on half a cent and round up:
    // 100.01 gives 50.005, then 50.01. Two such parts are enough to exceed the total by 0.01.
    p.Cambio = 0.5;
    Motore->MovimentoInDivisa = true;
    D().MaxIva = 2;
    // Fields not named in the braces take their default value, and the names must follow the order
    // in which the structure declares them.
    D().VIva[0] = {.IdIva = QStringLiteral("22"), .Imponibile = 100.01, .Aliquota = 22, .ImportoIva = 22};
    D().VIva[1] = {.IdIva = QStringLiteral("10"), .Imponibile = 50.01, .Aliquota = 10, .ImportoIva = 5};
    D().TotaleImponibile = 150.02;
    D().TotaleIva = 27;
    D().TotaleDocumento = 177.02;
    D().MaxRate = 2;
    D().VRate[0] = {.Acconto = 10.01, .Importo = 88.51};
    D().VRate[1] = {.Acconto = 10.01, .Importo = 88.51};
    D().MaxRicavi = 2;
    D().VRicavi[0].Conto = QStringLiteral("A");
    D().VRicavi[0].Importo = 100.01;
    D().VRicavi[1].Conto = QStringLiteral("B");
    D().VRicavi[1].Importo = 50.01;
    D().MaxCommesse = 3;
    // Account A is split over two cost centres, 60.01 + 40 = 100.01, and account B has one, so the
    // centres add up to their accounts before the conversion.
    D().VCommesse[0] = {.IdConto = QStringLiteral("A"), .IdContoCCR = QStringLiteral("X"), .Importo = 60.01};
    D().VCommesse[1] = {.IdConto = QStringLiteral("A"), .IdContoCCR = QStringLiteral("Y"), .Importo = 40};
    D().VCommesse[2] = {.IdConto = QStringLiteral("B"), .IdContoCCR = QStringLiteral("X"), .Importo = 50.01};
    Motore->BaseControvalore = 75.01; // 150.02 converted, as the instalments took it
    Motore->CalcolaControvalori(p);

    // 50.01 + 25.01 = 75.02 against 75.01: the first VAT entry takes the cent.
    EXPECT_DOUBLE_EQ(D().VIva[0].CVImponibile, 50);
    EXPECT_DOUBLE_EQ(D().VIva[1].CVImponibile, 25.01);
    EXPECT_DOUBLE_EQ(D().CVTotaleImponibile, 75.01);
    // 27 x 0.5 = 13.50, and with the taxable of 75.01 it makes the document's 88.51.
    EXPECT_DOUBLE_EQ(D().CVTotaleIva, 13.5);
    EXPECT_DOUBLE_EQ(D().CVTotaleDocumento, 88.51);
    // 44.26 + 44.26 against 88.51: the first instalment takes it; the deductions likewise.
    EXPECT_DOUBLE_EQ(D().VRate[0].CVImporto, 44.25);
    EXPECT_DOUBLE_EQ(D().VRate[1].CVImporto, 44.26);
    EXPECT_DOUBLE_EQ(D().TotaleAcconti, 20.02);
    EXPECT_DOUBLE_EQ(D().CVTotaleAcconti, 10.01);
    // Each deduction of 10.01 rounds to 5.01, 10.02 together, while the total 20.02 converts to
    // 10.01. The first one drops to 5.
    EXPECT_DOUBLE_EQ(D().VRate[0].CVAcconto, 5);
    // The accounts' difference on the largest positive one; cost centres follow their account.
    EXPECT_DOUBLE_EQ(D().TotaleRicavi, 75.02);
    // TotaleRicavi holds the sum of the rounded values, 50.01 + 25.01 = 75.02. The missing cent
    // against the base of 75.01 is then taken from account A, whose value becomes 50 without
    // changing that sum.
    EXPECT_DOUBLE_EQ(D().VRicavi[0].CValore, 50);
    EXPECT_DOUBLE_EQ(D().VRicavi[1].CValore, 25.01);
    // The centres of A round to 30.01 and 20, which is 50.01 against the account's corrected 50,
    // so the first gives up the cent. The centre of B already matches its account at 25.01.
    EXPECT_DOUBLE_EQ(D().VCommesse[0].CValore, 30);
    EXPECT_DOUBLE_EQ(D().VCommesse[1].CValore, 20);
    EXPECT_DOUBLE_EQ(D().VCommesse[2].CValore, 25.01);

    // Two accounts of equal largest counter-value: the first takes it; none positive: nobody.
    const struct {
        // Amounts of the two accounts, followed by their expected counter-values. In the first
        // case both round to 25.01, 50.02 against a base of 50.01, and the first drops to 25. In
        // the second, the negative halves round away from zero, -50.005 to -50.01, and stay so
        // although their sum is far from the base.
        double A, B;
        double CVA, CVB;
    } casi[] = {{50.01, 50.01, 25, 25.01}, {-100.01, -50.01, -50.01, -25.01}};
    for (const auto &c : casi) {
        D().VRicavi[0].Importo = c.A;
        D().VRicavi[1].Importo = c.B;
        // A count of zero takes the cost centres out of the calculation, although their entries
        // are still in the table.
        D().MaxCommesse = 0;
        Motore->BaseControvalore = 50.01;
        Motore->CalcolaControvalori(p);
        EXPECT_DOUBLE_EQ(D().VRicavi[0].CValore, c.CVA) << c.A;
        EXPECT_DOUBLE_EQ(D().VRicavi[1].CValore, c.CVB) << c.A;
    }
}

// The base of a commission depends on the agent's flags: the goods total when header discounts are
// ignored, ImpNetto[4] when they count, ImpNetto[5] when the payment discount counts too.
TEST_F(TotaliControvalori, ProvvigioniDegliAgentiDiTesta)
{
    ContabilitaControvalori contabilita;
    InstallaServiziContabilita(&contabilita);
    // Header discounts ignored: the goods total, whatever the payment-discount flag.
    contabilita.Agenti.Flag[QStringLiteral("A1")] = {1, 0, 0};
    contabilita.Agenti.Flag[QStringLiteral("A2")] = {0, 1, 0};
    contabilita.Agenti.Flag[QStringLiteral("A3")] = {1, 1, 1};
    TXParam_TotaliDocs p = Parametri();
    p.IdAgente1 = QStringLiteral("A1");
    p.ProvvAgente1 = 10;
    // The second agent is left empty on purpose. Empty positions are skipped and the results are
    // packed, so A3 ends up at index 1 of VProvv and not at 2.
    p.IdAgente3 = QStringLiteral("A3");
    p.ProvvAgente3 = 2;
    D().TotaleMerce = 1000;
    D().ImpNetto[4] = 900;
    D().ImpNetto[5] = 855;
    D().TotaleMerceIvaEsclusa = 819.67;
    D().ImpNettoIvaEsclusa[4] = 737.70;
    D().ImpNettoIvaEsclusa[5] = 700.82;
    Motore->CalcolaProvvigioniTesta(p);
    ASSERT_EQ(D().MaxProvv, 2);
    EXPECT_EQ(D().VProvv[0].IdAgente, QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(D().VProvv[0].Imponibile, 1000);
    EXPECT_DOUBLE_EQ(D().VProvv[0].Provvigioni, 100);
    EXPECT_EQ(D().VProvv[1].IdAgente, QStringLiteral("A3"));
    EXPECT_EQ(D().VProvv[1].FlScontiRigo, 1);
    EXPECT_DOUBLE_EQ(D().VProvv[1].Imponibile, 855);
    // 855 x 2 / 100 = 17.10.
    EXPECT_DOUBLE_EQ(D().VProvv[1].Provvigioni, 17.1);
    EXPECT_EQ(Motore->_FlScontoPag, 1);

    p.IdAgente2 = QStringLiteral("A2");
    p.ProvvAgente2 = 5;
    p.Scorporo = true;
    p.CalcolaScontoSuImportoLordo = true;
    // The table is rebuilt from the start on each run, which gives 3 entries and not 5. With
    // prices including VAT the bases come from the amounts without VAT, chosen by the same flags.
    Motore->CalcolaProvvigioniTesta(p);
    ASSERT_EQ(D().MaxProvv, 3);
    EXPECT_DOUBLE_EQ(D().VProvv[0].Imponibile, 819.67);
    EXPECT_DOUBLE_EQ(D().VProvv[1].Imponibile, 737.70);
    // 737.70 x 5 / 100 = 36.885, rounded to 36.89.
    EXPECT_DOUBLE_EQ(D().VProvv[1].Provvigioni, 36.89);
    EXPECT_DOUBLE_EQ(D().VProvv[2].Imponibile, 700.82);

    // Without the agents module every base is the goods total.
    InstallaServiziContabilita(nullptr);
    // CalcolaScontoSuImportoLordo stays on, yet the base goes back to the goods total with VAT, so
    // that option has no effect here without Scorporo. The flags A3 had in the previous run must
    // not survive either, or its base would be 855.
    p.Scorporo = false;
    Motore->CalcolaProvvigioniTesta(p);
    EXPECT_DOUBLE_EQ(D().VProvv[2].Imponibile, 1000);
}

// The VAT on gifts becomes an extra entry among the accounts, with the sign reversed, on the
// account named by IvaOmaggi.
TEST_F(TotaliControvalori, IvaOmaggiComeContoNegativo)
{
    TXParam_TotaliDocs p = Parametri();
    p.Cambio = 0.5;
    Motore->IvaOmaggi = QStringLiteral("IVAOM");
    D().MaxRicavi = 1;
    D().VRicavi[0].Conto = QStringLiteral("A");
    D().VRicavi[0].Importo = 100;
    // An amount this small counts as zero: the call succeeds and adds no entry.
    D().TotaleIvaOmaggi = 0.0000001;
    EXPECT_TRUE(Motore->CalcolaIvaOmaggi(p));
    EXPECT_EQ(D().MaxRicavi, 1);

    D().TotaleIvaOmaggi = 22.01;
    EXPECT_TRUE(Motore->CalcolaIvaOmaggi(p));
    ASSERT_EQ(D().MaxRicavi, 2);
    EXPECT_EQ(D().VRicavi[1].Conto, QStringLiteral("IVAOM"));
    EXPECT_DOUBLE_EQ(D().VRicavi[1].Importo, -22.01);
    // 22.01 x 0.5 = 11.005, rounded to 11.01. The exchange rate is applied here even though
    // MovimentoInDivisa is false.
    EXPECT_DOUBLE_EQ(D().CVTotaleIvaOmaggi, 11.01);
    EXPECT_DOUBLE_EQ(D().VRicavi[1].CValore, -11.01);
    EXPECT_EQ(D().VRicavi[1].NRigo, 0);

    // A full accounts table takes no further entry: the calculation is refused.
    D().MaxRicavi = CapacitaRicaviTotali;
    EXPECT_FALSE(Motore->CalcolaIvaOmaggi(p));
    // A refused call must leave both the count and the position after the last usable one as they
    // were.
    EXPECT_EQ(D().MaxRicavi, CapacitaRicaviTotali);
    EXPECT_TRUE(D().VRicavi[CapacitaRicaviTotali].Conto.isEmpty());
}

// The part of the VAT that cannot be deducted is computed per VAT entry, then its share due to the
// expenses is divided among transport, packing, sundry and collection expenses.
TEST_F(TotaliControvalori, IvaIndetraibileSulleSpese)
{
    TXParam_TotaliDocs p = Parametri(11);
    p.SpeseTrasporto = 6;
    p.SpeseImballo = 4;
    p.SpeseVarie = 3;
    p.SpeseIncasso = 2;
    Motore->IdIvaSpeseVarie = QStringLiteral("22"); // with its own code: not spread
    D().MaxIva = 2;
    D().VIva[0] = {.IdIva = QStringLiteral("22"), .Imponibile = 100, .ImportoIva = 22, .Indetraibilita = 40};
    D().VIva[1] = {.IdIva = QStringLiteral("10"), .Imponibile = 50, .ImportoIva = 5};
    // 12 is transport 6 + packing 4 + collection 2. The sundry 3 are left out because they have a
    // VAT code of their own.
    D().VSpeseImp[0] = 12;
    D().TotaleSpese = 12;
    Motore->CalcolaIvaIndetraibile(p);
    // 22 x 40 / 100 = 8.80. The second entry has no such percentage and gives 0.
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIvaInd, 8.8);
    EXPECT_DOUBLE_EQ(D().VIva[0].CValoreIvaInd, 8.8);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImpSpeseIvaInd, 1.06); // 8.80 x 12 / 100
    EXPECT_DOUBLE_EQ(D().VIva[1].ImportoIvaInd, 0);
    // 1.06 is divided in proportion to the amounts over 12: 6 gives 0.53, 4 gives 0.35 and 2 gives
    // 0.18, which add up to 1.06 again.
    EXPECT_DOUBLE_EQ(D().SpeseTrasporto_IvaInd, 0.53);
    EXPECT_DOUBLE_EQ(D().SpeseImballo_IvaInd, 0.35);
    EXPECT_DOUBLE_EQ(D().SpeseVarie_IvaInd, 0);
    EXPECT_DOUBLE_EQ(D().SpeseIncasso_IvaInd, 0.18);
    EXPECT_DOUBLE_EQ(D().CVSpeseIncasso_IvaInd, 0.18);

    // A sales document bears none, nor keeps a purchase invoice's.
    p = ParametriScadenze(1, QStringLiteral("RD"));
    // Only the parameters were renewed, so the shares of the purchase invoice are still in the
    // data. The zeros below come from the calculation clearing them.
    Motore->CalcolaIvaIndetraibile(p);
    EXPECT_DOUBLE_EQ(D().SpeseTrasporto_IvaInd, 0);
    EXPECT_DOUBLE_EQ(D().SpeseIncasso_IvaInd, 0);

    // A VAT entry without taxable nor gifts gives no share rather than a division by zero.
    p = Parametri(21);
    D().MaxIva = 1;
    D().VIva[0] = {.IdIva = QStringLiteral("22"), .ImportoIva = 22, .Indetraibilita = 100};
    D().VSpeseImp[0] = 5;
    D().TotaleSpese = 5;
    p.SpeseTrasporto = 5;
    // Parametri does not reset this engine member, and the code set earlier in the test would
    // otherwise still apply.
    Motore->IdIvaSpeseVarie.clear();
    Motore->CalcolaIvaIndetraibile(p);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIvaInd, 22);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImpSpeseIvaInd, 0);
    EXPECT_DOUBLE_EQ(D().SpeseTrasporto_IvaInd, 0);
}

// Follows the header totals into the record: the fixed fields, the ten VAT positions, the optional
// fields, and the case in which nothing is written.
TEST_F(TotaliControvalori, TotaliDiTestaCodiciIvaEcampiFacoltativi)
{
    auto tot = RecordTotaliScadenze(CampiTotaliTesta({QStringLiteral("SpeseTrasporto")}));
    Imposta(tot.get(), "SpeseTrasporto", 99);
    // Posting leaves the record out of edit, so the edit state found after the call can only come
    // from the engine.
    tot->Post();
    tot->DisableControls();
    tot->DisableControls(); // the caller's own too: enabled as many times as needed
    TXParam_TotaliDocs p = Parametri(0);
    p.DSTotDoc = tot.get();
    // Two entries more than the record has positions for: the first ten are written and the others
    // have no field to go to.
    CodiciIva(12);
    D().TotaleMerce = 1000;
    // The three net fields take steps 0, 1 and 5 of this list, so 850 is the final net and the
    // discount is 1000 - 850 = 150.
    D().ImpNetto = {950, 900, 880, 870, 860, 850};
    D().TotaleDocumento = 1220;
    D().TotaleImponibile = 1000;
    D().TotaleIva = 220;
    D().TotaleProdotti = 600;
    D().TotaleNoProdotti = 400;
    Motore->ScriviTotaliTesta(p);
    EXPECT_EQ(tot->State(), dsEdit); // the caller posts
    EXPECT_FALSE(tot->ControlsDisabled());
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceLordo"), 1000);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNetto1"), 950);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNetto2"), 900);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNetto3"), 850);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotSconto"), 150);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotProdotti"), 600);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotRicavi"), 400);
    EXPECT_EQ(tot->FieldByName(QStringLiteral("IdIva01"))->AsString(), QStringLiteral("C01"));
    EXPECT_EQ(tot->FieldByName(QStringLiteral("IdIva10"))->AsString(), QStringLiteral("C10"));
    // The taxable written includes the gifts: 100 + 1 for the tenth entry.
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "Imponibile10"), 101);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "Iva10"), 10);
    // Without "TotRigheRAE" the expense fields are not written.
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "SpeseTrasporto"), 99);
    tot->Post();

    // Three codes: the others emptied; the optional fields when present.
    tot = RecordTotaliScadenze(CampiTotaliTesta({QStringLiteral("TotRA"), QStringLiteral("NettoPagare"),
                                                  QStringLiteral("Bollo")}));
    // Leaves old values in a position the three new codes do not reach. It also puts the record in
    // edit, which the text assignment on the next line needs.
    Imposta(tot.get(), "Iva05", 7);
    tot->FieldByName(QStringLiteral("IdIva05"))->SetAsString(QStringLiteral("OLD"));
    p = Parametri(1);
    p.DSTotDoc = tot.get();
    CodiciIva(3);
    D().TotaleDocumento = 1220;
    D().TotaleRda = 40;
    D().BolloEsenzione = 2;
    Motore->ScriviTotaliTesta(p);
    EXPECT_EQ(tot->FieldByName(QStringLiteral("IdIva03"))->AsString(), QStringLiteral("C03"));
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "Imponibile03"), 31);
    EXPECT_TRUE(tot->FieldByName(QStringLiteral("IdIva05"))->AsString().isEmpty());
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "Iva05"), 0);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotRA"), 40);
    // The withholding is taken off the document total: 1220 - 40 = 1180.
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "NettoPagare"), 1180);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "Bollo"), 2);

    // With the totals stored in their table nothing is written here.
    auto altro = RecordTotaliScadenze(CampiTotaliTesta());
    p.DSTotDoc = altro.get();
    p.DSTotali = altro.get();
    Motore->ScriviTotaliTesta(p);
    // Still browsing means that the record was not even opened for editing.
    EXPECT_EQ(altro->State(), dsBrowse);
}

// Two kinds of missing field are told apart: in the expense group it stops the writing without an
// error, among the fixed fields it raises one.
TEST_F(TotaliControvalori, TotaliDiTestaGruppoSpeseEdErrori)
{
    // The expense group: its first missing field ends it quietly.
    auto tot = RecordTotaliScadenze(CampiTotaliTesta({QStringLiteral("TotRigheRAE"), QStringLiteral("TotMerceNettoSC3"),
                                                      QStringLiteral("TotMerceNettoSC5"), QStringLiteral("SpeseTrasporto"),
                                                      QStringLiteral("CVLSpeseTrasporto")}));
    Imposta(tot.get(), "TotMerceNettoSC5", 99);
    Imposta(tot.get(), "SpeseTrasporto", 99);
    TXParam_TotaliDocs p = Parametri(0);
    p.DSTotDoc = tot.get();
    // The rows kept out of the header discounts are added together for TotRigheRAE: 10 + 5 = 15.
    D().TotaleProdottiNoSCT = 10;
    D().TotaleNoProdottiNoSCT = 5;
    D().ImpNetto = {0, 0, 880, 870, 860, 0};
    D().SpeseTrasporto = 12;
    EXPECT_NO_THROW(Motore->ScriviTotaliTesta(p));
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotRigheRAE"), 15);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNettoSC3"), 880);
    // The record has no field for the step between SC3 and SC5, so the writing ends there. The 99
    // set beforehand stays in the later fields even though they exist.
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNettoSC5"), 99);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "SpeseTrasporto"), 99);

    // A fixed field the dataset lacks is an error, and the controls are enabled all the same.
    QStringList campi = CampiTotaliTesta();
    // Removes the whole name only, so "IdIva10" stays. The document has no VAT entries at all, and
    // the field is still required because unused positions are emptied too.
    campi.removeAll(QStringLiteral("Iva10:f"));
    auto senzaIva = RecordTotaliScadenze(campi);
    p.DSTotDoc = senzaIva.get();
    EXPECT_ANY_THROW(Motore->ScriviTotaliTesta(p));
    EXPECT_FALSE(senzaIva->ControlsDisabled());
    // "Bollo" is a sales invoice's.
    p = Parametri(1);
    // The same fields were enough for document type 0; type 1 also requires "Bollo", and its
    // absence is an error.
    auto fattura = RecordTotaliScadenze(CampiTotaliTesta());
    p.DSTotDoc = fattura.get();
    EXPECT_ANY_THROW(Motore->ScriviTotaliTesta(p));
}

TEST_F(TotaliControvalori, TotaliDiTestaScontiEPrezziIvaInclusa)
{
    auto tot = RecordTotaliScadenze(CampiTotaliTesta());
    TXParam_TotaliDocs p = Parametri(0);
    p.DSTotDoc = tot.get();
    // Discounts are passed as negative percentages and applied in sequence, the payment discount
    // on what the header discount leaves.
    p.Sconto1 = -10;
    p.ScontoPag = -2;
    D().TotaleProdotti = 1000;
    D().TotaleProdottiNoSCT = 100;
    D().TotaleNoProdotti = 333.33;
    Motore->ScriviTotaliTesta(p);
    // 900 - 90 - 16.20 + 100 kept out of the discounts.
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotProdotti"), 893.8);
    // Without rounding of the single discounts the decimals remain: 333.33 - 33.333 = 299.997,
    // less 2 % gives 293.99706. With the option set below, the discounts become 33.33 and 6.00 and
    // the result is exactly 294.
    EXPECT_NEAR(Numero(tot.get(), "TotRicavi"), 293.99706, 1e-9);
    p.ArrotondaImportoScontoTesta = true;
    Motore->ScriviTotaliTesta(p);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotRicavi"), 294);

    // Prices with VAT: the VAT-inclusive steps, the discount still on the net ones.
    p.Scorporo = true;
    D().TotaleMerce = 1000;
    D().TotaleMerceLordo = 1220;
    D().ImpNetto = {900, 0, 0, 0, 0, 882};
    D().ImpLordo = {1098, 1097, 0, 0, 0, 1076.04};
    Motore->ScriviTotaliTesta(p);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceLordo"), 1220);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNetto1"), 1098);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNetto2"), 1097);
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotMerceNetto3"), 1076.04);
    // 1000 - 882 = 118, from the net amounts. The VAT-inclusive ones would give 1220 - 1076.04 =
    // 143.96.
    EXPECT_DOUBLE_EQ(Numero(tot.get(), "TotSconto"), 118);
}

// The instalments are aligned only when the document header DST is being edited, and at a fixed
// point in the writing of the totals.
TEST_F(TotaliControvalori, AllineamentoScadenzarioSoloConLaTestataInModifica)
{
    // A separate engine with data of its own, needed because the fixture's engine does not record
    // the calls. The fixture's reset does not reach it, so its data is filled directly.
    TDMICalcoloTotaliDocsControvalori motore;
    motore.SetDatabase(&Db);
    auto tot = RecordTotaliScadenze(CampiTotaliTesta());
    auto testa = RecordTotaliScadenze({QStringLiteral("IdPagamento")});
    TXParam_TotaliDocs p = ParametriScadenze(0, QStringLiteral("RD"));
    p.DSTotDoc = tot.get();
    p.DST = testa.get();
    // One VAT code is needed for the order to show: with no code to write, the field would be
    // empty at whatever moment the step ran.
    motore.CDati.MaxIva = 1;
    motore.CDati.VIva[0].IdIva = QStringLiteral("22");
    motore.CDati.TotaleNoProdotti = 40;
    motore.ScriviTotaliTesta(p);
    EXPECT_TRUE(motore.Allineamenti.isEmpty());
    testa->Edit();
    // A fresh record, because the first one already holds "22" in its first VAT code and would
    // hide whether the alignment ran before or after the codes were written.
    auto nuovo = RecordTotaliScadenze(CampiTotaliTesta());
    p.DSTotDoc = nuovo.get();
    motore.ScriviTotaliTesta(p);
    // After "TotRicavi", before the VAT codes.
    EXPECT_EQ(motore.Allineamenti, QStringList{QStringLiteral("40|")});
}
