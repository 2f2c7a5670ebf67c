#include "ditta_totali_scadenze.h"

#include "context/servizi_registri.h"
#include "data/dataset.h"

#include <QList>
#include <gtest/gtest.h>

namespace
{

// The registries' withholding services as the tests want them: fixed parameters per kind and a
// ceiling that leaves at most RestoMassimale of a base; every call recorded.
struct RegistriRitenute : IServiziRegistri {
    struct Parametri {
        double Quota = 0;
        double Aliquota = 0;
        double Massimale = 0;
    };
    Parametri Tipo1{100, 20, 0};
    Parametri Tipo2{50, 4, 0};
    double RestoMassimale = 100;
    QList<int> TipiLetti;
    QStringList Massimali;

    bool MBASTestProdotto(int, const QString &) override { return true; }
    void RDAAttivaLeggiParametri(TDateTime, int TipoRicerca, double &PercAss, double &PercRit, double &Massimale,
                                 int &TipoCalcoloMassimale, TDateTime &) override
    {
        TipiLetti << TipoRicerca;
        const Parametri &p = TipoRicerca == 1 ? Tipo1 : Tipo2;
        PercAss = p.Quota;
        PercRit = p.Aliquota;
        Massimale = p.Massimale;
        TipoCalcoloMassimale = 1;
    }
    void RDACalcolaImponibile(int TipoRDA, double Massimale, int NumDec, int FlTipoCalcMassimale, TDataSet *,
                              double &TotaleImponibileRDA, int, int, TDateTime DataMassimale) override
    {
        Massimali << QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(TipoRDA)
                         .arg(Massimale)
                         .arg(NumDec)
                         .arg(FlTipoCalcMassimale)
                         .arg(DataMassimale == EncodeDate(2026, 1, 1) ? QStringLiteral("1/1") : QStringLiteral("?"));
        TotaleImponibileRDA = std::min(TotaleImponibileRDA, RestoMassimale);
    }
};

struct TotaliRitenute : DittaTotaliScadenze {
    RegistriRitenute Registri;
    std::unique_ptr<TXCustomClientDataSet> Testa = RecordTotaliScadenze(
        {QStringLiteral("Sconto1:f"), QStringLiteral("Sconto2:f"), QStringLiteral("ScontoPagamento:f"),
         QStringLiteral("KFatturaRif:i"), QStringLiteral("IdCliente"), QStringLiteral("KFattCliT:i")});

    TotaliRitenute()
    {
        InstallaServiziRegistri(&Registri);
        Esegui(QStringLiteral(R"(
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES
    (5, 'FV', 2026, 1, 5, '2026-01-10 00:00:00'), (6, 'FV', 2026, 1, 6, '2026-01-11 00:00:00');
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1) VALUES
    (5, 'TII', 1, 200), (5, 'TDN', 2, 150), (5, 'TDN', 3, 80), (6, 'TII', 1, 0), (6, 'TDN', 2, 40);
)"));
    }
    ~TotaliRitenute() override { InstallaServiziRegistri(nullptr); }

    void Sconti(double sconto1, double sconto2, double scontoPag, int fatturaRif = 0)
    {
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(sconto1);
        Testa->FieldByName(QStringLiteral("Sconto2"))->SetAsFloat(sconto2);
        Testa->FieldByName(QStringLiteral("ScontoPagamento"))->SetAsFloat(scontoPag);
        Testa->FieldByName(QStringLiteral("KFatturaRif"))->SetAsInteger(fatturaRif);
        Testa->Post();
    }
    TXParam_TotaliDocs Parametri(int soggetto, int tipoRdA)
    {
        TXParam_TotaliDocs p = ParametriScadenze(1, QStringLiteral("RB"));
        p.DST = Testa.get();
        p.FlSoggettoRDA = soggetto;
        p.FlTipoRdA = tipoRdA;
        Motore->CDati = TKDati_TotaliDocs();
        Motore->VTPerc.fill(0);
        Motore->VTPerc[0] = 30;
        Motore->VTPerc[1] = 30;
        Motore->VTPerc[2] = 40;
        return p;
    }
    static QString Rate(const std::array<double, CapacitaRateTotali + 1> &v, int n)
    {
        QStringList r;
        for (int i = 0; i < n; ++i)
            r << QString::number(v[i], 'f', 2);
        return r.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(TotaliRitenute, RitenutaBaseEAggiuntivaPerSoggettoETipo)
{
    // 1000 less 10 % and 5 % of payment discount (the company's sign turns them into discounts).
    ApplConfig.SegnoSconto = -1;
    Sconti(10, 0, 5);
    const struct {
        int Soggetto;
        int TipoRdA;
        const char *Letti;
        double ImponibileBase, RitenutaBase, ImponibileAgg, RitenutaAgg;
        const char *Rate;
    } casi[] = {
        {0, 0, "1,2", 0, 0, 0, 0, "0.00|0.00|0.00"},
        {1, 0, "1,2", 855, 171, 427.5, 17.1, "56.43|56.43|75.24"},
        {2, 0, "1,2", 855, 171, 0, 0, "51.30|51.30|68.40"},
        {3, 0, "1,2", 0, 0, 427.5, 17.1, "5.13|5.13|6.84"},
        // A kind forced by the header is the base part, with that kind's parameters.
        {3, 2, "2", 427.5, 17.1, 0, 0, "5.13|5.13|6.84"},
        {1, 1, "1", 855, 171, 0, 0, "51.30|51.30|68.40"},
    };
    for (const auto &c : casi) {
        TXParam_TotaliDocs p = Parametri(c.Soggetto, c.TipoRdA);
        Motore->CDati.TotaleRigheRDA = 1000;
        Registri.TipiLetti.clear();
        Motore->CalcolaRitenutaAcconto(p, 3);
        const TKDati_TotaliDocs &d = Motore->CDati;
        QStringList letti;
        for (int t : Registri.TipiLetti)
            letti << QString::number(t);
        EXPECT_EQ(letti.join(QLatin1Char(',')), QString::fromLatin1(c.Letti)) << c.Soggetto << c.TipoRdA;
        // Grossed up by the discounts whatever the account.
        EXPECT_DOUBLE_EQ(d.TotaleRigheRDA, 855);
        EXPECT_DOUBLE_EQ(d.TotaleImponibileRDABase, c.ImponibileBase) << c.Soggetto << c.TipoRdA;
        EXPECT_DOUBLE_EQ(d.TotaleRdaBase, c.RitenutaBase) << c.Soggetto << c.TipoRdA;
        EXPECT_DOUBLE_EQ(d.TotaleImponibileRDAAgg, c.ImponibileAgg) << c.Soggetto << c.TipoRdA;
        EXPECT_DOUBLE_EQ(d.TotaleRdaAgg, c.RitenutaAgg) << c.Soggetto << c.TipoRdA;
        EXPECT_DOUBLE_EQ(d.TotaleImponibileRDA, c.ImponibileBase + c.ImponibileAgg);
        EXPECT_DOUBLE_EQ(d.TotaleRda, c.RitenutaBase + c.RitenutaAgg);
        EXPECT_EQ(Rate(d.VRateRDA, 3), QString::fromLatin1(c.Rate)) << c.Soggetto << c.TipoRdA;
    }
    EXPECT_TRUE(Registri.Massimali.isEmpty()); // no ceiling, no ceiling query

    // Only the company's header discounts in use count.
    ApplConfig.NumScontiT = 0;
    Sconti(10, 0, 0);
    TXParam_TotaliDocs p = Parametri(1, 0);
    Motore->CDati.TotaleRigheRDA = 1000;
    Motore->CalcolaRitenutaAcconto(p, 3);
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleRigheRDA, 1000);
}

TEST_F(TotaliRitenute, MassimaleAnnuoENotaDiCreditoSullaFatturaRiferita)
{
    Registri.Tipo1.Massimale = 5000;
    Registri.Tipo2 = {100, 4, 1000};

    // An invoice: each part goes through the yearly ceiling.
    TXParam_TotaliDocs p = Parametri(1, 0);
    Motore->CDati.TotaleRigheRDA = 500;
    Motore->CalcolaRitenutaAcconto(p, 3);
    EXPECT_EQ(Registri.Massimali, (QStringList{QStringLiteral("1:5000:2:1:1/1"), QStringLiteral("2:1000:2:1:1/1")}));
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleImponibileRDABase, 100);
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleRdaBase, 20);
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleImponibileRDAAgg, 100);

    // A credit note of 50 on an invoice of 200 whose bases were 150 and 80: a quarter of them.
    const struct {
        double Imponibile;
        int Fattura;
        double Base, Agg;
    } casi[] = {
        {50, 5, 37.5, 20},
        {300, 5, 150, 80},  // larger than its invoice: capped at the invoice's bases
        {50, 6, 40, 0},     // an invoice of no taxable: the whole of its base
        {50, 99, 0, 0},     // an invoice without totals
    };
    for (const auto &c : casi) {
        Sconti(0, 0, 0, c.Fattura);
        p = Parametri(1, 0);
        p.FlNotaCredito = true;
        Motore->CDati.TotaleRigheRDA = c.Imponibile;
        Motore->CDati.TotaleImponibile = c.Imponibile;
        Registri.Massimali.clear();
        Motore->CalcolaRitenutaAcconto(p, 3);
        EXPECT_DOUBLE_EQ(Motore->CDati.TotaleImponibileRDABase, c.Base) << c.Imponibile << c.Fattura;
        EXPECT_DOUBLE_EQ(Motore->CDati.TotaleImponibileRDAAgg, c.Agg) << c.Imponibile << c.Fattura;
        EXPECT_TRUE(Registri.Massimali.isEmpty());
    }

    // A credit note without a referred invoice goes through the ceiling like an invoice.
    Sconti(0, 0, 0, 0);
    p = Parametri(2, 0);
    p.FlNotaCredito = true;
    Motore->CDati.TotaleRigheRDA = 50;
    Registri.Massimali.clear();
    Motore->CalcolaRitenutaAcconto(p, 3);
    EXPECT_EQ(Registri.Massimali.size(), 1);
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleImponibileRDABase, 50);
}

TEST_F(TotaliRitenute, SplitPaymentSulleRate)
{
    TXParam_TotaliDocs p = Parametri(0, 0);
    Motore->VTPerc = {};
    for (int i = 0; i < 3; ++i)
        Motore->VTPerc[i] = i == 0 ? 33.3333334 : 33.3333333;
    Motore->CDati.TotaleIva = 122.21;
    Motore->CDati.TotaleIvaRC = 50;
    Motore->CalcolaSplitPayment(p, 3);
    const TKDati_TotaliDocs &d = Motore->CDati;
    EXPECT_DOUBLE_EQ(d.TotaleIvaSplit, 122.21);
    EXPECT_DOUBLE_EQ(d.CVTotaleIvaSplit, 122.21);
    EXPECT_EQ(Rate(d.VRateSplit, 3), QStringLiteral("40.73|40.74|40.74"));
    EXPECT_EQ(Rate(d.VRateSplitCV, 3), QStringLiteral("40.73|40.74|40.74"));

    // Reverse charge, in another currency at no decimals.
    p.FlFattCEE = 2;
    p.DecLire = 0;
    Motore->MovimentoInDivisa = true;
    Motore->CDati.CVTotaleIvaRC = 100;
    Motore->CDati.CVTotaleIva = 999;
    Motore->CalcolaSplitPayment(p, 3);
    EXPECT_DOUBLE_EQ(d.TotaleIvaSplit, 50);
    EXPECT_DOUBLE_EQ(d.CVTotaleIvaSplit, 100);
    EXPECT_EQ(Rate(d.VRateSplit, 3), QStringLiteral("16.66|16.67|16.67"));
    EXPECT_EQ(Rate(d.VRateSplitCV, 3), QStringLiteral("34.00|33.00|33.00"));

    // No VAT: the instalments are left alone.
    p = Parametri(0, 0);
    Motore->CalcolaSplitPayment(p, 3);
    EXPECT_EQ(Rate(d.VRateSplit, 3), QStringLiteral("0.00|0.00|0.00"));
}

TEST_F(TotaliRitenute, FornitoreUEDaNazioneCodiceIvaECausale)
{
    const struct {
        const char *Fornitore;
        const char *Iva;
        int Tipo;
        int Risultato;
    } casi[] = {
        {"F-DE", "22", 11, 1},
        // The company's own nation is not an EU supplier, even when flagged a member...
        {"F-IT", "22", 11, 0},
        // ...unless the VAT code is settled as reverse charge.
        {"F-IT", "RC", 11, 1},
        {"F-IT", "??", 11, 0},
        // Delivery notes and orders take the EU flag of the supplier's invoice causal first.
        {"F-CAU", "22", 10, 1},
        {"F-CAU", "22", 12, 1},
        {"F-CAU", "22", 20, 2},
        {"F-CAU", "22", 22, 2},
        {"F-CAU", "22", 11, 0},
        {"F-NOC", "RC", 10, 1},
        {"NONE", "22", 11, 0},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Motore->LeggiDatiFornitoreUE(QString::fromLatin1(c.Fornitore), QString::fromLatin1(c.Iva), c.Tipo),
                  c.Risultato)
            << c.Fornitore << c.Iva << c.Tipo;
}
