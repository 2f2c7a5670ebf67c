/*
 * Works out the tax withheld on a document and the VAT kept back under split payment, and shares
 * each over the instalments. Both calculations read and write the member CDati and spread their
 * result with VTPerc, so the payment term has to be loaded by LeggiPagamento first. The
 * withholding also needs TotaleRigheRDA and TotaleImponibile already accumulated.
 * LeggiDatiFornitoreUE stands apart: it reads the supplier and the VAT code and returns a flag
 * without touching the totals.
 */
#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "context/scadenze_pagamento.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

#include <algorithm>

// Withholding tax on account (a base and an additional part, each with its share, rate and yearly
// ceiling), the VAT of an invoice under split payment, and a supplier's EU status.

namespace
{

// One kind of withholding parameters; the ceiling's year runs from the start of the document's year
// unless a dated row says otherwise.
struct TParametriRitenutaRit {
    double Quota = 0;    // share of the amount subject to withholding
    double Aliquota = 0; // withholding rate
    double Massimale = 0;
    int TipoMassimale = 0;
    TDateTime DataMassimale = 0;
};

// With no register service the share, rate and ceiling stay at 0, so no withholding results.
// Percentages are returned as fractions: a Quota of 50 and an Aliquota of 20 become 0.5 and 0.2,
// and 1000 then gives 500 taxable and 100 withheld.
TParametriRitenutaRit LeggiParametriRitenutaRit(int tipo, TDateTime data)
{
    TParametriRitenutaRit r;
    int anno, mese, giorno;
    DecodeDate(data, anno, mese, giorno);
    r.DataMassimale = IsValidDate(anno, 1, 1) ? EncodeDate(anno, 1, 1) : 0;
    if (IServiziRegistri *s = ServiziRegistri())
        s->RDAAttivaLeggiParametri(data, tipo, r.Quota, r.Aliquota, r.Massimale, r.TipoMassimale, r.DataMassimale);
    r.Quota /= 100;
    r.Aliquota /= 100;
    return r;
}

// A discount percentage of the header; an absent or empty field counts as no discount.
double ScontoTestaRit(TDataSet *testa, const QString &campo) { return NumeroCampo(testa, campo); }

// Passes 0 for both VAT arguments, so the amount follows the percentages alone. Entries of
// destinazione past numRate keep their earlier values.
void RipartisciSuRateRit(int numRate, int decimali, double importo, const std::array<double, CapacitaRateTotali + 1> &perc,
                      std::array<double, CapacitaRateTotali + 1> &destinazione)
{
    TImportiRate percentuali{}, importi{};
    std::copy(perc.begin(), perc.end(), percentuali.begin());
    RipartisciImportoRate(numRate, 0, decimali, importo, 0, percentuali, importi);
    // Keeps the copy inside the CapacitaRateTotali + 1 places of destinazione whatever count is
    // passed; a negative count copies nothing.
    const int n = std::clamp(numRate, 0, CapacitaRateTotali + 1);
    for (int i = 0; i < n; ++i)
        destinazione[i] = importi[i];
}

} // namespace

// The discounted amount is stored back into TotaleRigheRDA, so a second call without refilling
// that field would discount it twice.
void TDMICalcoloTotaliDocs::CalcolaRitenutaAcconto(const TXParam_TotaliDocs &P, int NumRate)
{
    TKDati_TotaliDocs &D = CDati;

    // The rows subject to withholding grossed up by the header discounts and the payment discount.
    double r = D.TotaleRigheRDA;
    // The discounts compound, each on what the previous one left. With SegnoSconto at -1, 1000 and
    // discounts of 10 and 5 give 900 and then 855, not 850.
    const int sconti = std::clamp(ApplConfig.NumScontiT, 0, 5);
    for (int k = 1; k <= sconti; ++k)
        r += r * (ScontoTestaRit(P.DST, QStringLiteral("Sconto") + QString::number(k)) * ApplConfig.SegnoSconto) / 100;
    r += r * (ScontoTestaRit(P.DST, QStringLiteral("ScontoPagamento")) * ApplConfig.SegnoSconto) / 100;
    r = Arrotonda(Formati().GetDecimali(fnValoreES), r);
    D.TotaleRigheRDA = r;

    // FlTipoRdA 0 reads the two kinds 1 and 2. Another value names a single kind that takes the
    // place of the base, and aggiuntiva stays at zero.
    TParametriRitenutaRit base, aggiuntiva;
    if (P.FlTipoRdA == 0) {
        base = LeggiParametriRitenutaRit(1, P.DataDoc);
        aggiuntiva = LeggiParametriRitenutaRit(2, P.DataDoc);
    } else {
        base = LeggiParametriRitenutaRit(P.FlTipoRdA, P.DataDoc);
    }

    // A credit note's base follows the invoice it refers to.
    int fatturaRif = 0;
    double imponibileFattura = 0, imponibileRABase = 0, imponibileRAAgg = 0;
    if (P.FlNotaCredito) {
        fatturaRif = InteroCampo(P.DST, QStringLiteral("KFatturaRif"));
        if (fatturaRif != 0) {
            TXSQLDataSet &q = *XSQLValoriFatturaRif();
            q.Close();
            q.Params.ParamByName(QStringLiteral("KFattCliT")).SetAsInteger(fatturaRif);
            q.Open();
            if (!q.Eof()) {
                imponibileFattura = NumeroCampo(&q, QStringLiteral("ImponibileFattura"));
                imponibileRABase = NumeroCampo(&q, QStringLiteral("ImponibileRABase"));
                imponibileRAAgg = NumeroCampo(&q, QStringLiteral("ImponibileRAAgg"));
            }
            q.Close();
        }
    }

    // One part: its taxable share, the ceiling (a credit note's in proportion to its invoice), the
    // withholding.
    const auto parte = [&](int tipo, const TParametriRitenutaRit &par, double imponibileRifFattura, double &imponibile,
                           double &ritenuta) {
        imponibile = Arrotonda(P.DecDivisa, r * par.Quota);
        // The ceiling matters only for document type 1 and when it is not 0; otherwise the plain
        // share stands.
        if (P.FlTipoDocumento == 1 && par.Massimale != 0) {
            if (P.FlNotaCredito && fatturaRif != 0 && imponibile != 0) {
                // A credit note of 400 against an invoice of 1000 with a withholding base of 800
                // gets 0.4 * 800 = 320. The limit of 1 keeps a note larger than its invoice from
                // exceeding the invoice's own base, and an invoice amount of 0 takes 1 to avoid
                // the division.
                double q = imponibileFattura != 0 ? D.TotaleImponibile / imponibileFattura : 1;
                q = std::min(q, 1.0);
                imponibile = Arrotonda(P.DecDivisa, q * imponibileRifFattura);
            } else if (IServiziRegistri *s = ServiziRegistri()) {
                s->RDACalcolaImponibile(tipo, par.Massimale, P.DecDivisa, par.TipoMassimale, P.DST, imponibile,
                                        P.FlSoggettoRDA, P.FlTipoRdA, par.DataMassimale);
            }
        }
        // Computed last, so that the tax follows whatever base the ceiling left.
        ritenuta = Arrotonda(P.DecDivisa, imponibile * par.Aliquota);
    };

    D.TotaleImponibileRDABase = D.TotaleRdaBase = 0;
    // With FlTipoRdA at 0, a FlSoggettoRDA of 1 takes both parts, 2 the base only and 3 the
    // additional part only. With another FlTipoRdA, any FlSoggettoRDA except 0 takes the base
    // alone.
    if (P.FlSoggettoRDA == 1 || P.FlSoggettoRDA == 2 || (P.FlSoggettoRDA != 0 && P.FlTipoRdA != 0))
        parte(1, base, imponibileRABase, D.TotaleImponibileRDABase, D.TotaleRdaBase);
    D.TotaleImponibileRDAAgg = D.TotaleRdaAgg = 0;
    if ((P.FlSoggettoRDA == 1 || P.FlSoggettoRDA == 3) && P.FlTipoRdA == 0)
        parte(2, aggiuntiva, imponibileRAAgg, D.TotaleImponibileRDAAgg, D.TotaleRdaAgg);

    D.TotaleImponibileRDA = D.TotaleImponibileRDABase + D.TotaleImponibileRDAAgg;
    D.TotaleRda = D.TotaleRdaBase + D.TotaleRdaAgg;
    RipartisciSuRateRit(NumRate, P.DecDivisa, D.TotaleRda, VTPerc, D.VRateRDA);
}

void TDMICalcoloTotaliDocs::CalcolaSplitPayment(const TXParam_TotaliDocs &P, int NumRate)
{
    TKDati_TotaliDocs &D = CDati;
    D.TotaleIvaSplit = P.FlFattCEE == 2 ? D.TotaleIvaRC : D.TotaleIva;
    if (MovimentoInDivisa)
        D.CVTotaleIvaSplit = P.FlFattCEE == 2 ? D.CVTotaleIvaRC : D.CVTotaleIva;
    else
        D.CVTotaleIvaSplit = D.TotaleIvaSplit;
    // With no VAT to split, the instalment shares keep what they held.
    if (ConfrontaValori(P.DecDivisa, D.TotaleIvaSplit, 0) == 0)
        return;
    // The counter-value is split from its own total, at its own decimals, rather than converted
    // instalment by instalment.
    RipartisciSuRateRit(NumRate, P.DecDivisa, D.TotaleIvaSplit, VTPerc, D.VRateSplit);
    RipartisciSuRateRit(NumRate, P.DecLire, D.CVTotaleIvaSplit, VTPerc, D.VRateSplitCV);
}

// The supplier's own settings come first: types 10 and 12 return the FA flag if the supplier has
// an FA reason, types 20 and 22 the FT flag likewise. Otherwise the result is 1 for an EU member
// or a VAT code whose FlLiquidazione is 2, else 0.
int TDMICalcoloTotaliDocs::LeggiDatiFornitoreUE(const QString &IdFornitore, const QString &IdIva, int FlTipoDocumento)
{
    TXSQLDataSet &q = *QDatiFornitore();
    q.Close();
    q.Params.ParamByName(QStringLiteral("Fornitore")).SetAsString(IdFornitore);
    q.Open();
    int membro = InteroCampo(&q, QStringLiteral("FlMembroCEE"));
    // A supplier of the home country does not count as an EU one, whatever its membership flag
    // says.
    if (TestoCampo(&q, QStringLiteral("IdNazione")).compare(ApplConfig.NazioneDef, Qt::CaseInsensitive) == 0)
        membro = 0;
    const QString causaleFA = TestoCampo(&q, QStringLiteral("IdCausaleContFA"));
    const QString causaleFT = TestoCampo(&q, QStringLiteral("IdCausaleContFT"));
    const int ceeFA = InteroCampo(&q, QStringLiteral("FlFatturaCeeFA"));
    const int ceeFT = InteroCampo(&q, QStringLiteral("FlFatturaCeeFT"));
    q.Close();

    int liquidazione = 0;
    if (DMIBase) {
        TXlkTable *iva = DMIBase->Lookup(QStringLiteral("lkAliquoteIva"));
        if (iva && iva->Locate(QStringLiteral("IdIva"), IdIva, {}))
            liquidazione = InteroCampo(iva, QStringLiteral("FlLiquidazione"));
    }

    if ((FlTipoDocumento == 10 || FlTipoDocumento == 12) && !causaleFA.isEmpty())
        return ceeFA;
    if ((FlTipoDocumento == 20 || FlTipoDocumento == 22) && !causaleFT.isEmpty())
        return ceeFT;
    return membro == 1 || liquidazione == 2 ? 1 : 0;
}
