/*
 * Converts the results held in CDati from the document currency to the accounting currency and
 * puts the rounding left over on single entries, so that each table still agrees with its total.
 * CalcolaTotali runs the steps in a set order: counter-values first, then header commissions when
 * the rows carry none, the gifts' VAT, the non-deductible VAT, and the header fields near the end.
 * The order matters because the non-deductible VAT reads the converted VAT, and the gifts' entry
 * must join the accounts after their rounding has been shared out.
 */
#include "documents/totals/totali_docs.h"

#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "data/campi.h"
#include "data/dataset.h"

#include <algorithm>
#include <array>

// Near the end of a calculation: the counter-values in the accounting currency, the commissions of
// the header agents, the VAT borne on gifts as a negative account entry, the non-deductible VAT of
// purchase invoices spread over the expenses, and the header totals.

namespace
{

// Must accept the same types as DocLatoAcquisti in the main calculation. If the two differed, the
// document total and its counter-value would include different VAT.
bool LatoAcquistiCV(int tipo) { return (tipo >= 10 && tipo <= 14) || (tipo >= 20 && tipo <= 22); }

// Enables the controls of the header-totals dataset however the writing ends, as often as needed.
struct TRiabilitaControlliCV {
    // The dataset is not owned and must outlive this object.
    TDataSet *Ds;
    ~TRiabilitaControlliCV()
    {
        while (Ds->ControlsDisabled())
            Ds->EnableControls();
    }
};

void ScriviNumeroCV(TDataSet *ds, const QString &campo, double valore) { ds->FieldByName(campo)->SetAsFloat(valore); }

// The goods part subject to header discounts taken through the six discounts, plus the part kept out.
double DopoScontiTestaCV(const TXParam_TotaliDocs &P, double totale, double totaleNoSCT)
{
    const std::array<double, 6> perc = {P.Sconto1, P.Sconto2, P.Sconto3, P.Sconto4, P.Sconto5, P.ScontoPag};
    bool sconti = false;
    // When all six percentages are 0 at two decimals the total is returned as it came, with no
    // rounding applied.
    for (double p : perc)
        sconti = sconti || ConfrontaValori(2, p, 0) != 0;
    if (!sconti)
        return totale;
    double b = totale - totaleNoSCT;
    // Each percentage works on what the previous one left, and lowers it only when negative. A
    // total of 110 with 10 kept out, and percentages of -10 and -5, goes from 100 to 90 to 85.50,
    // and returns 95.50.
    for (double p : perc)
        b += ArrotondaSe(P.ArrotondaImportoScontoTesta, P.DecDivisa, b * p / 100);
    return b + totaleNoSCT;
}

} // namespace

void TDMICalcoloTotaliDocs::CalcolaControvalori(const TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &D = CDati;
    // Every amount is rounded by itself: 100 with a factor of 0.92 becomes 92.00. Converted parts
    // therefore need not add up to the converted total, which is why the differences are worked
    // out further down.
    const auto cv = [&P](double importo) { return Arrotonda(P.DecLire, importo * P.Cambio); };
    // Entries beyond MaxRate are 0, so the whole table is summed.
    constexpr int rateSommate = CapacitaRateTotali;
    const bool ivaRC = LatoAcquistiCV(P.FlTipoDocumento) && P.FlFattCEE != 0;

    // Without a foreign currency the amounts are copied and P.Cambio is not used. The
    // counter-values of the single VAT entries are not written on this path, so
    // CalcolaIvaIndetraibile reads ImportoIva instead of CVIva in this case.
    if (!MovimentoInDivisa) {
        D.CVTotaleImponibile = D.TotaleImponibile;
        D.CVSpeseTrasporto = D.SpeseTrasporto;
        D.CVSpeseImballo = D.SpeseImballo;
        D.CVSpeseVarie = D.SpeseVarie;
        D.CVSpeseIncassoNR = D.SpeseIncassoNR;
        D.CVSpeseArt15 = D.SpeseArt15;
        D.CVBolloEsenzione = D.BolloEsenzione;
        D.CVTotaleIva = D.TotaleIva;
        D.CVTotaleIvaRC = D.TotaleIvaRC;
        D.CVTotaleDocumento = D.TotaleDocumento;
        D.TotaleAcconti = 0;
        for (int i = 0; i < rateSommate; ++i)
            D.TotaleAcconti += D.VRate[i].Acconto;
        D.CVTotaleAcconti = D.TotaleAcconti;
        D.CVTotaleAbbuoni = D.TotaleAbbuoni;
        D.CVTotValoreVoucher = D.TotValoreVoucher;
        D.CVTotValoreArrotondamenti = D.TotValoreArrotondamenti;
        D.CVTotValoreScontoAPagare = D.TotValoreScontoAPagare;
        D.CVTotValoreContributo = D.TotValoreContributo;
        return;
    }

    D.CVTotaleAbbuoni = cv(D.TotaleAbbuoni);
    D.CVTotValoreVoucher = cv(D.TotValoreVoucher);
    D.CVTotValoreArrotondamenti = cv(D.TotValoreArrotondamenti);
    D.CVTotValoreScontoAPagare = cv(D.TotValoreScontoAPagare);
    D.CVTotValoreContributo = cv(D.TotValoreContributo);

    D.TotaleAcconti = 0;
    // The sums of the converted instalments and advances are kept for later, because the totals
    // they must match are known only after the VAT entries have been converted.
    double sommaCVImporto = 0, sommaCVAcconto = 0;
    for (int i = 0; i < rateSommate; ++i) {
        TKRata_TotaliDocs &r = D.VRate[i];
        D.TotaleAcconti += r.Acconto;
        r.CVImporto = cv(r.Importo);
        r.CVAcconto = cv(r.Acconto);
        sommaCVImporto += r.CVImporto;
        sommaCVAcconto += r.CVAcconto;
    }

    D.CVTotaleIva = D.CVTotaleIvaOmaggi = D.CVTotaleIvaRC = D.CVTotaleImponibile = 0;
    for (int i = 0; i < D.MaxIva; ++i) {
        TKIva_TotaliDocs &v = D.VIva[i];
        v.CVImponibile = cv(v.Imponibile);
        v.CVIva = cv(v.ImportoIva);
        v.CVOmaggi = cv(v.Omaggio);
        // This follows the rule CalcolaTotali uses for the document currency: VAT with FlOmaggio 2
        // is kept out of the document's VAT and collected on its own.
        if (v.FlOmaggio == 2)
            D.CVTotaleIvaOmaggi += v.CVIva;
        else
            D.CVTotaleIva += v.CVIva;
        // A separate test, not an alternative to the one above, so an entry with FlOmaggio 2 can
        // count in both totals.
        if (P.FlFattCEE == 2 && v.FlLiquidazione != 2)
            D.CVTotaleIvaRC += v.CVIva;
        D.CVTotaleImponibile += v.CVImponibile;
    }
    D.CVSpeseArt15 = cv(D.SpeseArt15);
    D.CVBolloEsenzione = cv(D.BolloEsenzione);

    // The converted taxable total is the base taken with the instalments; the rounding goes on the
    // first VAT entry.
    const double c = BaseControvalore;
    // If the base is 92.01 and the converted parts add up to 92.00, the 0.01 goes on both the
    // total and the first entry. Changing just one of them would leave the entries out of step
    // with the total.
    const double diffImponibile =
        Arrotonda(P.DecLire, c - (D.CVTotaleImponibile + D.CVSpeseArt15 + D.CVBolloEsenzione));
    D.CVTotaleImponibile += diffImponibile;
    D.VIva[0].CVImponibile += diffImponibile;

    D.CVTotaleDocumento = D.CVTotaleImponibile + (ivaRC ? D.CVTotaleIvaRC : D.CVTotaleIva) + D.CVSpeseArt15 + D.CVBolloEsenzione;
    // Three instalments of 33.33, 33.33 and 33.34 with factor 0.9 become 30.00, 30.00 and 30.01.
    // Against a total of 90.00 the first instalment takes -0.01 and ends at 29.99. The advances
    // are levelled in the same way below.
    D.VRate[0].CVImporto += Arrotonda(P.DecLire, D.CVTotaleDocumento - sommaCVImporto);
    D.CVTotaleAcconti = cv(D.TotaleAcconti);
    D.VRate[0].CVAcconto += Arrotonda(P.DecLire, D.CVTotaleAcconti - sommaCVAcconto);

    // Accounts: the rounding of their counter-values goes to the largest positive one.
    double sommaConti = 0;
    for (int i = 0; i < D.MaxRicavi; ++i) {
        TKRicavi_TotaliDocs &r = D.VRicavi[i];
        r.CValore = cv(r.Importo);
        sommaConti += r.CValore;
    }
    // For a foreign currency document TotaleRicavi is replaced here by the sum in accounting
    // currency, taken before the rounding difference is assigned.
    D.TotaleRicavi = sommaConti;
    for (int i = 0; i < D.MaxCommesse; ++i)
        D.VCommesse[i].CValore = cv(D.VCommesse[i].Importo);
    D.CVSpeseTrasporto = cv(D.SpeseTrasporto);
    D.CVSpeseImballo = cv(D.SpeseImballo);
    D.CVSpeseVarie = cv(D.SpeseVarie);
    D.CVSpeseIncassoNR = cv(D.SpeseIncassoNR);
    // This is the part of the base that neither the expenses nor the accounts cover, so the
    // expenses have to be converted before it.
    const double diffConti =
        Arrotonda(P.DecLire, c - (D.CVSpeseTrasporto + D.CVSpeseImballo + D.CVSpeseVarie + D.CVSpeseArt15 +
                                  D.CVBolloEsenzione + sommaConti + D.CVSpeseIncassoNR));
    int maggiore = -1;
    for (int i = 0; i < D.MaxRicavi; ++i) {
        const double v = D.VRicavi[i].CValore;
        // Among equal amounts the first wins: with 50, 80 and 80 the second account is chosen.
        // Zero and negative accounts are passed over, and when no account is positive the
        // difference is not assigned.
        if (ConfrontaValori(P.DecLire, v, 0) > 0 &&
            (maggiore < 0 || ConfrontaValori(P.DecLire, v, D.VRicavi[maggiore].CValore) > 0))
            maggiore = i;
    }
    if (maggiore >= 0)
        D.VRicavi[maggiore].CValore += diffConti;

    // Cost centres follow their account's counter-value, matched by account code alone.
    for (int i = 0; i < D.MaxRicavi; ++i) {
        const TKRicavi_TotaliDocs &conto = D.VRicavi[i];
        int primo = -1;
        double somma = 0;
        for (int j = 0; j < D.MaxCommesse; ++j) {
            if (D.VCommesse[j].IdConto != conto.Conto)
                continue;
            // The first cost centre of the account is remembered because it will take the
            // difference. An account without cost centres is left alone.
            if (primo < 0)
                primo = j;
            somma += D.VCommesse[j].CValore;
        }
        // An account at 60.01 whose two cost centres were converted to 30.00 each leaves them at
        // 30.01 and 30.00. This has to follow the rounding of the accounts, or the cost centres
        // would be levelled on values that still change.
        if (primo >= 0)
            D.VCommesse[primo].CValore += Arrotonda(P.DecLire, conto.CValore - somma);
    }
}

// Builds the commissions table again from the agents of the header. It starts by emptying the
// table, so it must not run on a document whose rows carry their own commissions: it would drop
// what TotalizzaRighe gathered.
void TDMICalcoloTotaliDocs::CalcolaProvvigioniTesta(const TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &D = CDati;
    D.MaxProvv = 0;
    IServiziContabilita *contabilita = ServiziContabilita();
    IDMIBPra *agenti = contabilita ? contabilita->Pra() : nullptr;
    const QString agente[3] = {P.IdAgente1, P.IdAgente2, P.IdAgente3};
    const double perc[3] = {P.ProvvAgente1, P.ProvvAgente2, P.ProvvAgente3};
    const bool lordo = P.Scorporo && P.CalcolaScontoSuImportoLordo;
    for (int a = 0; a < 3; ++a) {
        if (agente[a].isEmpty())
            continue;
        // The flags are members, so they are cleared for each agent. Otherwise, without the
        // accounting services, they would still hold values from an earlier reading.
        _FlScontoPag = _FlScontiTesta = _FlScontiRigo = 0;
        if (agenti)
            agenti->AgenteTipoSconti(agente[a], _FlScontoPag, _FlScontiTesta, _FlScontiRigo);
        // Entries are packed: with the first agent empty, the second one takes slot 0. The slot is
        // cleared because only some of its fields are written below.
        TKProvv_TotaliDocs &p = D.VProvv[D.MaxProvv];
        p = TKProvv_TotaliDocs();
        p.IdAgente = agente[a];
        p.Perc = perc[a];
        p.FlScontoPag = _FlScontoPag;
        p.FlScontiTesta = _FlScontiTesta;
        p.FlScontiRigo = _FlScontiRigo;
        // The flags decide which amount the agent is paid on. With goods of 1000 and an
        // ImpNetto[4] of 900, a rate of 5 gives 50 when FlScontiTesta is 0, and 45 when it is set
        // and FlScontoPag is 0. FlScontoPag has no effect unless FlScontiTesta is set.
        if (p.FlScontiTesta == 0)
            p.Imponibile = lordo ? D.TotaleMerceIvaEsclusa : D.TotaleMerce;
        else if (p.FlScontoPag == 0)
            p.Imponibile = lordo ? D.ImpNettoIvaEsclusa[4] : D.ImpNetto[4];
        else
            p.Imponibile = lordo ? D.ImpNettoIvaEsclusa[5] : D.ImpNetto[5];
        p.Provvigioni = Arrotonda(P.DecDivisa, p.Imponibile * p.Perc / 100);
        ++D.MaxProvv;
    }
}

// Appends one account entry with the gifts' VAT in negative: a VAT of 22 gives an Importo of -22
// on the account in IvaOmaggi. With no such VAT it returns true and adds nothing. False means the
// accounts table is full, and CalcolaTotali then stops.
bool TDMICalcoloTotaliDocs::CalcolaIvaOmaggi(const TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &D = CDati;
    if (ConfrontaValori(6, D.TotaleIvaOmaggi, 0) == 0)
        return true;
    // A full accounts table is refused as the aggregation refuses it.
    if (D.MaxRicavi >= CapacitaRicaviTotali) {
        AvvisoCapacita(TTabellaTotali::Ricavi);
        return false;
    }
    TKRicavi_TotaliDocs &r = D.VRicavi[D.MaxRicavi];
    r = TKRicavi_TotaliDocs();
    r.Conto = IvaOmaggi;
    r.Importo = -D.TotaleIvaOmaggi;
    // Converted from the total in one go, which replaces the sum of rounded entries
    // CalcolaControvalori made for a foreign currency document. The entry and the total thus hold
    // the same figure with opposite signs.
    D.CVTotaleIvaOmaggi = Arrotonda(P.DecLire, D.TotaleIvaOmaggi * P.Cambio);
    r.CValore = -D.CVTotaleIvaOmaggi;
    r.NRigo = 0;
    ++D.MaxRicavi;
    return true;
}

// Works out the non-deductible VAT of each entry, finds how much of it belongs to the expenses
// inside that entry, and shares the sum among the expense kinds. It needs ImportoIva and, for a
// foreign currency, CVIva to be final, so it runs after CalcolaControvalori.
void TDMICalcoloTotaliDocs::CalcolaIvaIndetraibile(const TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &D = CDati;
    // Only purchase documents bear it; any other document must not keep a previous one's.
    D.SpeseTrasporto_IvaInd = D.CVSpeseTrasporto_IvaInd = 0;
    D.SpeseImballo_IvaInd = D.CVSpeseImballo_IvaInd = 0;
    D.SpeseVarie_IvaInd = D.CVSpeseVarie_IvaInd = 0;
    D.SpeseIncasso_IvaInd = D.CVSpeseIncasso_IvaInd = 0;
    if (P.FlTipoDocumento != 11 && P.FlTipoDocumento != 13 && P.FlTipoDocumento != 21)
        return;

    double s = 0, cs = 0;
    for (int i = 0; i < D.MaxIva; ++i) {
        TKIva_TotaliDocs &v = D.VIva[i];
        if (ConfrontaValori(6, v.Indetraibilita, 0) == 0)
            continue;
        // Indetraibilita is a percentage: a VAT of 22 with 40 gives 8.80. The accounting currency
        // figure comes from the converted VAT, not from converting this result, so it follows the
        // rounding of CVIva.
        v.ImportoIvaInd = Arrotonda(P.DecDivisa, v.ImportoIva * v.Indetraibilita / 100);
        v.CValoreIvaInd = Arrotonda(P.DecLire, (MovimentoInDivisa ? v.CVIva : v.ImportoIva) * v.Indetraibilita / 100);
        v.ImpSpeseIvaInd = v.CVSpeseIvaInd = 0;
        // The expenses' part is in proportion to the entry's whole base, gifts included. With 8.80
        // non-deductible, a base of 100 and expenses of 10 in it, 0.88 falls on the expenses. A
        // base of 0 gives no proportion and leaves the part at 0.
        const double base = v.Imponibile + v.Omaggio;
        if (ConfrontaValori(P.DecDivisa, D.VSpeseImp[i], 0) != 0 && base != 0) {
            v.ImpSpeseIvaInd = Arrotonda(P.DecDivisa, v.ImportoIvaInd * D.VSpeseImp[i] / base);
            v.CVSpeseIvaInd = Arrotonda(P.DecLire, v.CValoreIvaInd * D.VSpeseImp[i] / base);
        }
        s += v.ImpSpeseIvaInd;
        cs += v.CVSpeseIvaInd;
    }
    // The shares below divide by TotaleSpese. The amounts of the single entries have already been
    // stored by now, so only the split by expense kind is skipped.
    if (D.TotaleSpese == 0)
        return;

    // An expense with a fixed VAT code is left out, and so is one of 0. If 0.88 is to be shared
    // over expenses of 10, transport of 6 gets 0.53 and packing of 4 gets 0.35. Each share is
    // rounded by itself.
    const auto quota = [&](const QString &codice, double spesa, double &campo, double &campoCV) {
        if (!codice.isEmpty() || ConfrontaValori(P.DecDivisa, spesa, 0) == 0)
            return;
        campo = Arrotonda(P.DecDivisa, s * spesa / D.TotaleSpese);
        campoCV = Arrotonda(P.DecLire, cs * spesa / D.TotaleSpese);
    };
    quota(IdIvaSpeseTrasporto, P.SpeseTrasporto, D.SpeseTrasporto_IvaInd, D.CVSpeseTrasporto_IvaInd);
    quota(IdIvaSpeseImballo, P.SpeseImballo, D.SpeseImballo_IvaInd, D.CVSpeseImballo_IvaInd);
    quota(IdIvaSpeseVarie, P.SpeseVarie, D.SpeseVarie_IvaInd, D.CVSpeseVarie_IvaInd);
    quota(IdIvaSpeseIncasso, P.SpeseIncasso, D.SpeseIncasso_IvaInd, D.CVSpeseIncasso_IvaInd);
}

// Copies the results into the header-totals dataset, which must have the fields written without a
// FindField test. It does nothing without that dataset, or when P.DSTotali is set. The record is
// put in edit and this method does not post it.
void TDMICalcoloTotaliDocs::ScriviTotaliTesta(TXParam_TotaliDocs &P)
{
    TDataSet *ds = P.DSTotDoc;
    if (!ds || P.DSTotali)
        return;
    const TKDati_TotaliDocs &D = CDati;
    ds->DisableControls();
    const TRiabilitaControlliCV riabilita{ds};
    // A record being inserted or edited is used as it is, so the changes already pending on it are
    // kept.
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();

    ScriviNumeroCV(ds, QStringLiteral("TotMerceLordo"), P.Scorporo ? D.TotaleMerceLordo : D.TotaleMerce);
    ScriviNumeroCV(ds, QStringLiteral("TotMerceNetto1"), P.Scorporo ? D.ImpLordo[0] : D.ImpNetto[0]);
    ScriviNumeroCV(ds, QStringLiteral("TotMerceNetto2"), P.Scorporo ? D.ImpLordo[1] : D.ImpNetto[1]);
    ScriviNumeroCV(ds, QStringLiteral("TotMerceNetto3"), P.Scorporo ? D.ImpLordo[5] : D.ImpNetto[5]);
    ScriviNumeroCV(ds, QStringLiteral("TotDocumento"), D.TotaleDocumento);
    ScriviNumeroCV(ds, QStringLiteral("TotImponibile"), D.TotaleImponibile);
    ScriviNumeroCV(ds, QStringLiteral("CvlDocumento"), D.CVTotaleDocumento);
    ScriviNumeroCV(ds, QStringLiteral("CvlImponibile"), D.CVTotaleImponibile);
    ScriviNumeroCV(ds, QStringLiteral("CVLIva"), D.CVTotaleIva);
    // The discount is the distance between the goods total and the amount in ImpNetto[5]: 1000
    // less 855 gives 145.
    ScriviNumeroCV(ds, QStringLiteral("TotSconto"), D.TotaleMerce - D.ImpNetto[5]);
    ScriviNumeroCV(ds, QStringLiteral("TotIva"), D.TotaleIva);
    ScriviNumeroCV(ds, QStringLiteral("TotProdotti"), DopoScontiTestaCV(P, D.TotaleProdotti, D.TotaleProdottiNoSCT));
    ScriviNumeroCV(ds, QStringLiteral("TotRicavi"), DopoScontiTestaCV(P, D.TotaleNoProdotti, D.TotaleNoProdottiNoSCT));

    // The due dates are touched only while the document header itself is being changed. Merely
    // recalculating a document that is open for reading leaves them as they are.
    if (P.DST && (P.DST->State() == dsEdit || P.DST->State() == dsInsert))
        AllineaScadenzario(ds, P);

    // The header has ten numbered groups, from 01 to 10. Those past the used entries are written
    // empty and 0, so codes of an earlier calculation do not stay. Entries after the tenth do not
    // appear, and VIva must have at least ten slots.
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        const bool usata = i < D.MaxIva;
        const TKIva_TotaliDocs &v = D.VIva[i];
        ds->FieldByName(QStringLiteral("IdIva") + n)->SetAsString(usata ? v.IdIva : QString());
        ScriviNumeroCV(ds, QStringLiteral("Imponibile") + n, usata ? v.Imponibile + v.Omaggio : 0);
        ScriviNumeroCV(ds, QStringLiteral("Iva") + n, usata ? v.ImportoIva : 0);
    }
    if (ds->FindField(QStringLiteral("TotRA")))
        ScriviNumeroCV(ds, QStringLiteral("TotRA"), D.TotaleRda);
    // What remains to pay is the document total less the withholding: 1220 with 200 withheld gives
    // 1020.
    if (ds->FindField(QStringLiteral("NettoPagare")))
        ScriviNumeroCV(ds, QStringLiteral("NettoPagare"), D.TotaleDocumento - D.TotaleRda);
    if (P.FlTipoDocumento == 1)
        ScriviNumeroCV(ds, QStringLiteral("Bollo"), D.BolloEsenzione);

    // The expense group exists only in some headers: its first failing field ends it.
    if (!ds->FindField(QStringLiteral("TotRigheRAE")))
        return;
    try {
        // Fields written before a failing one keep their new value, and the caller is not told
        // that the group stopped halfway.
        ScriviNumeroCV(ds, QStringLiteral("TotRigheRAE"), D.TotaleProdottiNoSCT + D.TotaleNoProdottiNoSCT);
        ScriviNumeroCV(ds, QStringLiteral("CVLImponibile"), D.CVTotaleImponibile);
        ScriviNumeroCV(ds, QStringLiteral("CVLIva"), D.CVTotaleIva);
        ScriviNumeroCV(ds, QStringLiteral("TotMerceNettoSC3"), P.Scorporo ? D.ImpLordo[2] : D.ImpNetto[2]);
        ScriviNumeroCV(ds, QStringLiteral("TotMerceNettoSC4"), P.Scorporo ? D.ImpLordo[3] : D.ImpNetto[3]);
        ScriviNumeroCV(ds, QStringLiteral("TotMerceNettoSC5"), P.Scorporo ? D.ImpLordo[4] : D.ImpNetto[4]);
        ScriviNumeroCV(ds, QStringLiteral("SpeseTrasporto"), D.SpeseTrasporto);
        ScriviNumeroCV(ds, QStringLiteral("CVLSpeseTrasporto"), D.CVSpeseTrasporto);
        ScriviNumeroCV(ds, QStringLiteral("SpeseImballo"), D.SpeseImballo);
        ScriviNumeroCV(ds, QStringLiteral("CVLSpeseImballo"), D.CVSpeseImballo);
        ScriviNumeroCV(ds, QStringLiteral("SpeseVarie"), D.SpeseVarie + D.SpeseIncassoNR);
        ScriviNumeroCV(ds, QStringLiteral("CVLSpeseVarie"), D.CVSpeseVarie + D.CVSpeseIncassoNR);
        ScriviNumeroCV(ds, QStringLiteral("SpeseEsenti"), D.SpeseArt15 + D.BolloEsenzione);
        ScriviNumeroCV(ds, QStringLiteral("CVLSpeseEsenti"), D.CVSpeseArt15 + D.CVBolloEsenzione);
    } catch (const std::exception &) {
    }
}
