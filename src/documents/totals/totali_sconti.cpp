// The expenses' VAT codes and collection expenses, the header and payment discounts, the spreading
// of the expenses over the goods' VAT codes, and the VAT taken out of VAT-inclusive documents.

#include "documents/totals/totali_docs.h"

#include "documents/totals/aliquote_totali.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/valori_campo.h"

#include <array>
#include <cmath>

namespace
{
// The texts this unit raises: the document's reference takes the first place, the code the second.
struct TTestiSconti {
    const char *IvaSpeseIncasso = " Codice Iva spese di incasso <";
    const char *IvaSpeseTrasporto = " Codice Iva spese di trasporto <";
    const char *IvaSpeseImballo = " Codice Iva spese di imballo <";
    const char *IvaSpeseVarie = " Codice Iva spese varie <";
    const char *NonEsistente = "> non esistente";
};
constexpr TTestiSconti TestiSconti;

int ConfigSconti(const char *modulo, const char *numero, const char *chiave, int predefinito)
{
    // The given default also answers when no company configuration is loaded, so callers need no
    // null check of their own.
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), predefinito)
                       : predefinito;
}

bool TestaInModificaSconti(TDataSet *ds)
{
    // A null dataset counts as not being edited.
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// The five header discounts with the rounding of each step's amount the document asks for.
struct TScontiTesta {
    // Percentages are signed and get added, so a discount is negative: -10 takes 100 to 90, while
    // a positive value is a surcharge.
    std::array<double, 5> Sconti{};
    double ScontoPag = 0;
    int Decimali = 0;

    double Passo(double b, int k, bool arrotonda) const
    {
        // Only the step's amount is rounded, not the running total. With two decimals, 33.33 at -5
        // gives -1.6665: rounded to -1.67 it leaves 31.66, unrounded 31.6635.
        const double importo = b * Sconti[k] / 100;
        return b + (arrotonda ? Arrotonda(Decimali, importo) : importo);
    }
    double Sconta(double b, bool arrotonda) const
    {
        // The discounts cascade, each on what the previous one left: -10 and -5 take 100 to 90 and
        // then to 85.5, not to 85.
        for (int k = 0; k < 5; ++k)
            b = Passo(b, k, arrotonda);
        return b;
    }
    // The result is not rounded here, so callers that need document decimals round it themselves.
    double Pagamento(double b) const { return b + b * ScontoPag / 100; }
    // The amount after each of the five steps and after the payment discount.
    std::array<double, 6> Passi(double b, bool arrotonda, bool arrotondaPagamento) const
    {
        // Places 0 to 4 hold the running amount after each header discount and place 5 the amount
        // after the payment discount, which other methods read as the final net.
        std::array<double, 6> v{};
        for (int k = 0; k < 5; ++k)
            v[k] = b = Passo(b, k, arrotonda);
        const double importo = b * ScontoPag / 100;
        v[5] = b + (arrotondaPagamento ? Arrotonda(Decimali, importo) : importo);
        return v;
    }
};

// The collection expenses of the document: the header's amount kept where the document is not being
// edited (and always on purchase invoices), else the term's amount per instalment that bears them.
double SpeseIncassoDocumento(const TDMICalcoloTotaliDocs &t, const TXParam_TotaliDocs &P, int rateConSpese)
{
    // Outside editing the stored amount wins, so recalculating a saved document does not change
    // its expenses when the payment term has changed since.
    if (P.FlTipoDocumento == 11 || P.FlTipoDocumento == 21 || !TestaInModificaSconti(P.DST))
        return P.SpeseIncasso;
    const TDatiPagamentoTotali &pag = t.Pagamento;
    // The argument only opens the way to the term's amount; the multiplication below uses the
    // term's own count of instalments bearing expenses.
    if (rateConSpese >= 1 && P.FlSpeseIncasso && ConfrontaValori(6, pag.SpeseIncasso, 0) != 0) {
        double v = pag.SpeseIncasso;
        // A term in another currency is converted by dividing by the exchange factor; a zero
        // factor leaves the amount as it is.
        if (pag.IdDivisa != P.IdDivisa && P.Cambio != 0)
            v /= P.Cambio;
        // Rounding comes after the multiplication so that it does not grow with the instalments:
        // 10 at a factor of 3 over 3 instalments gives 10.00, where rounding first would give
        // 9.99.
        return Arrotonda(P.DecDivisa, v * pag.NumRateSpeseIncasso);
    }
    // With the flag on, a term without expenses clears the amount; with it off, the header's
    // amount stands.
    return P.FlSpeseIncasso ? 0 : P.SpeseIncasso;
}
} // namespace

double TDMICalcoloTotaliDocs::ScorporaImportoIva(const QString &IdIva, int Decimali, double Importo)
{
    const TAliquotaTotali a = Aliquote.Leggi(IdIva);
    // An unknown code is no error here: the amount comes back whole, as if it held no VAT.
    if (!a.Trovata)
        return Importo;
    const double aliquota = a.AliquotaScorporo();
    double netto = Importo;
    double iva = 0;
    try {
        // The split fills both parts through references and only the net is returned: 122 at a
        // split rate of 22 gives 100.
        ScorporaIvaImporto(Decimali, netto, iva, Importo, aliquota);
    } catch (const EMathError &) {
        // A rate that splits nothing (-100) leaves the amount whole.
        netto = Importo;
    }
    return netto;
}

bool TDMICalcoloTotaliDocs::TipoRigoNoScontiTesta(int TipoRigo, int Modo)
{
    // The checks run from the configured line types to the registry, and the first match answers
    // true.
    if (TipoRigo == ConfigSconti("BBAS", "08", "TipoRigoRAE", 0))
        return true;
    // This type matches only while FlGesScT is 0; otherwise the checks below still decide for it.
    if (TipoRigo == ConfigSconti("SCON", "01", "TipoRigoConai", 36) &&
        ConfigSconti("SCON", "01", "FlGesScT", 0) == 0)
        return true;
    // Negative line types match only when the caller passes mode 1.
    if (Modo == 1 && TipoRigo < 0)
        return true;
    // Without the registry service, a type not matched above answers false.
    IServiziRegistri *registri = ServiziRegistri();
    return registri && registri->RitDocsTRScontiTesta(TipoRigo);
}

bool TDMICalcoloTotaliDocs::CalcolaSpeseIvaFissa(TXParam_TotaliDocs &P, bool Flag)
{
    // A code still set after the clearing below puts its expense on that code's own VAT entry; a
    // cleared one leaves the expense to RipartisciSpese, so this method has to run first. It
    // returns false only when the VAT table is full, and throws on a code that does not exist.
    TKDati_TotaliDocs &d = CDati;

    // Expense codes: none on a document exempt at rate 0; with the goods deciding the VAT of
    // transport, packing and sundry expenses those follow the goods, unless there are no goods.
    const QString esenzione = TestoCampo(P.DST, QStringLiteral("IdEsenzione"));
    const TAliquotaTotali aliquotaEsenzione = Aliquote.Leggi(esenzione);
    const bool esenzioneTrovata = aliquotaEsenzione.Trovata;
    if (esenzioneTrovata && ConfrontaValori(6, aliquotaEsenzione.Aliquota, 0) == 0) {
        IdIvaSpeseIncasso.clear();
        IdIvaSpeseTrasporto.clear();
        IdIvaSpeseImballo.clear();
        IdIvaSpeseVarie.clear();
    }
    // The stamp flag depends only on the exemption code being found and its FlBollo, not on its
    // rate being 0.
    FlDocSoggettoBollo = esenzioneTrovata && aliquotaEsenzione.FlBollo == 1;
    // The goods are the estimated total less the three expenses: 115 with 15 of expenses leaves
    // 100 and clears the codes, 15 with 15 leaves nothing and keeps them. The collection expenses'
    // code is not touched here.
    if (P.FlTipoIvaSpese == 0 &&
        ConfrontaValori(P.DecDivisa, TotaleStimato - P.SpeseTrasporto - P.SpeseImballo - P.SpeseVarie, 0) !=
            0) {
        IdIvaSpeseTrasporto.clear();
        IdIvaSpeseImballo.clear();
        IdIvaSpeseVarie.clear();
    }

    // Both amounts start from zero because only one gets filled: SpeseIncassoNR here when the code
    // is set, SpeseIncasso in RipartisciSpese when it is empty.
    d.SpeseIncasso = 0;
    d.SpeseIncassoNR = 0;
    d.CVSpeseIncassoNR = 0;
    if (!IdIvaSpeseIncasso.isEmpty() && !(Flag && d.FlDocEvaso)) {
        d.SpeseIncassoNR = SpeseIncassoDocumento(*this, P, Pagamento.NumeroRate);
        // The amount is also written back to the parameters, so the caller sees the one really
        // applied.
        P.SpeseIncasso = d.SpeseIncassoNR;
    }

    struct TSpesaIvaFissa {
        const QString &Codice;
        double Importo;
        const char *Testo;
    };
    // The amounts are copied into this table, so it must be built after the collection expenses
    // are worked out. Its order is also the order in which new VAT entries are appended.
    const TSpesaIvaFissa spese[] = {
        {IdIvaSpeseIncasso, d.SpeseIncassoNR, TestiSconti.IvaSpeseIncasso},
        {IdIvaSpeseTrasporto, P.SpeseTrasporto, TestiSconti.IvaSpeseTrasporto},
        {IdIvaSpeseImballo, P.SpeseImballo, TestiSconti.IvaSpeseImballo},
        {IdIvaSpeseVarie, P.SpeseVarie, TestiSconti.IvaSpeseVarie},
    };
    for (const TSpesaIvaFissa &s : spese) {
        // An amount that is zero at the document's decimals is skipped before its code is looked
        // up, so a wrong code on an unused expense raises nothing.
        if (s.Codice.isEmpty() || ConfrontaValori(P.DecDivisa, s.Importo, 0) == 0)
            continue;
        // The search also finds entries appended by an earlier expense: transport 10 and packing 5
        // under the same code end up as one entry with 15.
        int i = 0;
        while (i < d.MaxIva && d.VIva[i].IdIva != s.Codice)
            ++i;
        if (i < d.MaxIva) {
            d.VIva[i].ImportoSpese += s.Importo;
            continue;
        }
        const TAliquotaTotali a = Aliquote.Leggi(s.Codice);
        if (!a.Trovata)
            throw EXError(RifDocumento + QString::fromUtf8(s.Testo) + s.Codice +
                          QString::fromUtf8(TestiSconti.NonEsistente));
        // The check comes before the write, as the new entry goes in at index MaxIva. On a false
        // return the expenses handled before this one stay in the table.
        if (d.MaxIva >= CapacitaIvaTotali) {
            AvvisoCapacita(TTabellaTotali::Iva);
            return false;
        }
        TKIva_TotaliDocs &e = d.VIva[d.MaxIva];
        e.IdIva = s.Codice;
        e.ImportoSpese = s.Importo;
        e.Aliquota = a.Aliquota;
        e.FlOmaggio = a.FlOmaggio;
        e.FlLiquidazione = a.FlLiquidazione;
        e.AliquotaScorporo = a.AliquotaScorporo();
        ++d.MaxIva;
    }
    return true;
}

void TDMICalcoloTotaliDocs::CalcolaScontiTesta(const TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &d = CDati;
    // In every table below, the part kept out of the discounts (ImportoNoSCT) is taken off first
    // and added back after rounding.
    const TScontiTesta sc{{P.Sconto1, P.Sconto2, P.Sconto3, P.Sconto4, P.Sconto5}, P.ScontoPag, P.DecDivisa};
    const bool arrotonda = P.ArrotondaImportoScontoTesta;
    const int n = P.DecDivisa;

    // With no discount at all, every step equals the undiscounted total and the entries stay
    // untouched.
    if (P.Sconto1 == 0 && P.Sconto2 == 0 && P.Sconto3 == 0 && P.Sconto4 == 0 && P.Sconto5 == 0 &&
        P.ScontoPag == 0) {
        d.ImpNetto.fill(d.TotaleMerce);
        d.ImpNettoIvaEsclusa.fill(d.TotaleMerceIvaEsclusa);
        d.ImpLordo.fill(d.TotaleMerceLordo);
        return;
    }

    double sommaIva = 0;
    for (int i = 0; i < d.MaxIva; ++i) {
        TKIva_TotaliDocs &e = d.VIva[i];
        if (e.Imponibile != 0) {
            // With 110 of which 10 are not discountable, a -10 discount works on 100 and gives 90,
            // and the entry becomes 100.
            e.Imponibile = Arrotonda(n, sc.Pagamento(sc.Sconta(e.Imponibile - e.ImportoNoSCT, arrotonda))) +
                           e.ImportoNoSCT;
            sommaIva += e.Imponibile;
        }
        if (ConfrontaValori(-1, e.Omaggio, 0) != 0)
            e.Omaggio =
                Arrotonda(n, sc.Pagamento(sc.Sconta(e.Omaggio - e.ImportoNoSCT, arrotonda))) + e.ImportoNoSCT;
    }

    // Accounts and cost centres are discounted without rounding the steps.
    double sommaRicavi = 0;
    for (int i = 0; i < d.MaxRicavi; ++i) {
        TKRicavi_TotaliDocs &e = d.VRicavi[i];
        if (ConfrontaValori(-1, e.Importo, 0) != 0) {
            e.Importo =
                Arrotonda(n, sc.Pagamento(sc.Sconta(e.Importo - e.ImportoNoSCT, false))) + e.ImportoNoSCT;
            sommaRicavi += e.Importo;
        }
    }

    // What the document's taxable becomes decides: the cent the entries lost or gained goes to the
    // first one with a taxable amount.
    const double totale =
        Arrotonda(n, sc.Pagamento(sc.Sconta(d.TotaleImponibile - d.TotaleImponibileNoSCT, arrotonda))) +
        d.TotaleImponibileNoSCT;
    // Two entries of 10.08 at -5 become 9.58 each, 19.16 together, while the document's 20.16
    // becomes 19.15: the first entry drops to 9.57.
    for (int i = 0; i < d.MaxIva; ++i)
        if (d.VIva[i].Imponibile != 0) {
            d.VIva[i].Imponibile += totale - sommaIva;
            break;
        }

    // The payment step is left unrounded because the loop below rounds all six values once the
    // undiscounted goods are back in.
    d.ImpNetto = sc.Passi(d.TotaleMerce - d.TotaleMerceNoSCT, arrotonda, false);
    for (double &v : d.ImpNetto)
        v = Arrotonda(n, v + d.TotaleMerceNoSCT);

    // The accounts must add up to the goods' final net, so this correction has to wait until
    // ImpNetto is filled.
    for (int i = 0; i < d.MaxRicavi; ++i)
        if (ConfrontaValori(-1, d.VRicavi[i].Importo, 0) != 0) {
            d.VRicavi[i].Importo += d.ImpNetto[5] - sommaRicavi;
            break;
        }

    double sommaCommesse = 0;
    for (int i = 0; i < d.MaxCommesse; ++i) {
        TKCommesse_TotaliDocs &e = d.VCommesse[i];
        if (ConfrontaValori(-1, e.Importo, 0) != 0) {
            e.Importo =
                Arrotonda(n, sc.Pagamento(sc.Sconta(e.Importo - e.ImportoNoSCT, false))) + e.ImportoNoSCT;
            sommaCommesse += e.Importo;
        }
    }
    // The cost centres are brought to the same final net as the accounts, again through the first
    // entry with an amount.
    for (int i = 0; i < d.MaxCommesse; ++i)
        if (ConfrontaValori(-1, d.VCommesse[i].Importo, 0) != 0) {
            d.VCommesse[i].Importo += d.ImpNetto[5] - sommaCommesse;
            break;
        }

    if (P.FlProvvigioniRigo)
        for (int i = 0; i < d.MaxProvv; ++i) {
            TKProvv_TotaliDocs &e = d.VProvv[i];
            if (ConfrontaValori(-1, e.Imponibile, 0) == 0)
                continue;
            // Each commission entry has its own flags for the header and payment discounts, so its
            // base may take both, one or neither.
            double b = e.Imponibile - e.ImportoNoSCT;
            if (e.FlScontiTesta == 1)
                b = sc.Sconta(b, arrotonda);
            if (e.FlScontoPag == 1)
                b = sc.Pagamento(b);
            e.Imponibile = Arrotonda(n, b) + e.ImportoNoSCT;
            // The commission is worked out again on the discounted base: 100 at -10 leaves 90, and
            // 5 per cent of that is 4.50.
            e.Provvigioni = Arrotonda(n, e.Imponibile * e.Perc / 100);
        }

    d.ImpNettoIvaEsclusa = sc.Passi(d.TotaleMerceIvaEsclusa - d.TotaleMerceNoSCT, arrotonda, false);
    for (double &v : d.ImpNettoIvaEsclusa)
        v = Arrotonda(n, v + d.TotaleMerceNoSCT);

    // The VAT-inclusive goods: every step rounded, nothing kept out of the discounts.
    d.ImpLordo = sc.Passi(d.TotaleMerceLordo, true, true);
}

void TDMICalcoloTotaliDocs::RipartisciSpese(TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &d = CDati;
    // Expenses without a code of their own are shared among the VAT entries in proportion to these
    // taxable amounts. Entries created only for an expense have no taxable amount yet and take no
    // share.
    double imponibili = 0;
    for (int i = 0; i < d.MaxIva; ++i)
        imponibili += d.VIva[i].Imponibile;

    d.TotaleSpese = 0;
    if (IdIvaSpeseTrasporto.isEmpty())
        d.TotaleSpese += P.SpeseTrasporto;
    if (IdIvaSpeseImballo.isEmpty())
        d.TotaleSpese += P.SpeseImballo;
    if (IdIvaSpeseVarie.isEmpty())
        d.TotaleSpese += P.SpeseVarie;
    // Only an empty code brings the collection expenses into the spreading; otherwise
    // CalcolaSpeseIvaFissa has already placed them on their own entry.
    if (IdIvaSpeseIncasso.isEmpty()) {
        d.SpeseIncasso = SpeseIncassoDocumento(*this, P, Pagamento.NumRateSpeseIncasso);
        d.TotaleSpese += d.SpeseIncasso;
        P.SpeseIncasso = d.SpeseIncasso;
    }

    if (ConfrontaValori(P.DecDivisa, d.TotaleSpese, 0) != 0) {
        double ripartito = 0;
        // Taxable amounts of opposite sign can cancel out, and the proportion would then divide by
        // zero.
        if (imponibili != 0)
            for (int i = 0; i < d.MaxIva; ++i)
                if (d.VIva[i].Imponibile != 0) {
                    // Expenses of 10 over taxable amounts of 100 and 200 give 3.33 and 6.67.
                    d.VSpeseImp[i] =
                        Arrotonda(P.DecDivisa, d.TotaleSpese * d.VIva[i].Imponibile / imponibili);
                    ripartito += d.VSpeseImp[i];
                }
        // The rounding difference goes to the first entry that has a share: 10 over three equal
        // entries gives 9.99, and the first becomes 3.34. If no entry has a share, entry 0 takes
        // the whole amount.
        if (ripartito != d.TotaleSpese) {
            int primo = 0;
            while (primo < d.MaxIva && d.VSpeseImp[primo] == 0)
                ++primo;
            if (primo < d.MaxIva)
                d.VSpeseImp[primo] += d.TotaleSpese - ripartito;
            else if (ConfrontaValori(6, d.TotaleSpese, 0) != 0)
                d.VSpeseImp[0] = d.TotaleSpese;
        }
    }

    // Both sets start equal; CalcolaIvaSpeseScorporo later reduces the first to net and leaves the
    // CV values as they are here.
    d.SpeseTrasporto = d.CVSpeseTrasporto = P.SpeseTrasporto;
    d.SpeseImballo = d.CVSpeseImballo = P.SpeseImballo;
    d.SpeseVarie = d.CVSpeseVarie = P.SpeseVarie;
}

void TDMICalcoloTotaliDocs::CalcolaIvaSpeseScorporo(const TXParam_TotaliDocs &P)
{
    // The amounts are replaced in place by their net, so this must run once, after the discounts
    // and the spreading: it reads ImpNetto, VSpeseImp and TotaleSpese, and a second run would take
    // VAT out of net amounts.
    TKDati_TotaliDocs &d = CDati;
    const int n = P.DecDivisa;
    // Without an exchange factor nothing can be converted: the split stays in the document currency.
    const bool divisa = MovimentoInDivisa && P.Cambio != 0;
    // With conversion on, the amount must arrive already multiplied by the exchange factor; the
    // results are divided back. At a factor of 2, 122 arrives as 244, splits at 22 into 200 and
    // 44, and returns as 100 and 22.
    const auto scorpora = [&](double importo, double aliquota, double &netto, double &iva) {
        try {
            ScorporaIvaImporto(P.DecLire, netto, iva, importo, aliquota);
        } catch (const EMathError &) {
            netto = importo;
            iva = 0;
        }
        if (divisa) {
            netto = Arrotonda(n, netto / P.Cambio);
            iva = Arrotonda(n, iva / P.Cambio);
        }
    };

    // The spread share joins the taxable amount before the split, so its VAT is taken out together
    // with that of the goods.
    for (int i = 0; i < d.MaxIva; ++i)
        if (d.VIva[i].Imponibile != 0 || d.VIva[i].Omaggio != 0)
            d.VIva[i].Imponibile += d.VSpeseImp[i];

    double a = 0;
    for (int i = 0; i < d.MaxIva; ++i) {
        TKIva_TotaliDocs &e = d.VIva[i];
        if (e.Imponibile == 0 && e.Omaggio == 0 && d.VSpeseImp[i] == 0 && e.ImportoSpese == 0)
            continue;
        e.Imponibile += e.ImportoSpese;
        // An entry with a zero split rate holds no VAT to take out, so its amounts already count
        // as net.
        if (ConfrontaValori(-1, e.AliquotaScorporo, 0) != 0) {
            // The gross is kept in document currency before the conversion below overwrites the
            // amounts; the check after the split needs it.
            const double lordo = e.Imponibile + e.Omaggio;
            if (divisa) {
                e.Imponibile = Arrotonda(n, e.Imponibile * P.Cambio);
                e.Omaggio = Arrotonda(n, e.Omaggio * P.Cambio);
                d.VSpeseImp[i] = Arrotonda(n, d.VSpeseImp[i] * P.Cambio);
            }
            double netto = 0, iva = 0;
            scorpora(e.Imponibile, e.AliquotaScorporo, netto, iva);
            e.Imponibile = netto;
            e.ImportoIva = iva;
            // Gifts and spread expenses at the code's own rate, also under a ventilation rate.
            scorpora(e.Omaggio, e.Aliquota, netto, iva);
            e.Omaggio = netto;
            e.ImportoIva += iva;
            // Converting there and back can lose a cent; the taxable amount takes it, so that net,
            // VAT and gifts again add up to the gross.
            if (divisa && ConfrontaValori(n, e.Imponibile + e.ImportoIva + e.Omaggio, lordo) != 0)
                e.Imponibile += lordo - (e.Imponibile + e.ImportoIva + e.Omaggio);
            // The VAT of the share is dropped because the entry's VAT already includes it; only
            // the net share is kept.
            scorpora(d.VSpeseImp[i], e.Aliquota, netto, iva);
            d.VSpeseImp[i] = netto;
        }
        // Net of the expenses under their own code, this adds up goods and spread expenses only.
        a += e.Imponibile - ScorporaImportoIva(e.IdIva, n, e.ImportoSpese);

        // The comparison is repeated after each entry. Entries still to be split count at their
        // gross, and their VAT leaves the first account on their own pass, so the accounts match
        // the taxable total at the end.
        double imponibili = 0, ricavi = 0;
        for (int k = 0; k < d.MaxIva; ++k)
            imponibili += d.VIva[k].Imponibile;
        for (int k = 0; k < d.MaxRicavi; ++k)
            ricavi += d.VRicavi[k].Importo;
        const double differenza = imponibili - ricavi;
        if (differenza != 0) {
            d.VRicavi[0].Importo += differenza;
            // The same difference goes to the first cost centre of that account whose amount is
            // larger than it, so the amount cannot reach zero or change sign. If none is large
            // enough, the cost centres stay as they are.
            for (int k = 0; k < d.MaxCommesse; ++k)
                if (d.VCommesse[k].IdConto == d.VRicavi[0].Conto &&
                    std::abs(d.VCommesse[k].Importo) > std::abs(differenza)) {
                    d.VCommesse[k].Importo += differenza;
                    break;
                }
        }
    }
    // Taking off the goods' final net leaves the net of the spread expenses.
    a -= d.ImpNetto[5];

    // The results are references into the document's data, so assigning them in the loops below
    // updates the totals directly.
    const struct {
        const QString &Codice;
        double Parametro;
        double &Risultato;
    } spese[] = {
        {IdIvaSpeseTrasporto, P.SpeseTrasporto, d.SpeseTrasporto},
        {IdIvaSpeseImballo, P.SpeseImballo, d.SpeseImballo},
        {IdIvaSpeseVarie, P.SpeseVarie, d.SpeseVarie},
    };
    if (ConfrontaValori(n, d.TotaleSpese, 0) != 0) {
        // The expenses' net is what the document's net holds beyond the goods, shared in proportion.
        const double q = a * 100 / d.TotaleSpese;
        for (const auto &s : spese)
            s.Risultato = s.Codice.isEmpty() ? Arrotonda(n, s.Parametro * q / 100)
                                             : ScorporaImportoIva(s.Codice, n, s.Parametro);
        d.SpeseIncasso = IdIvaSpeseIncasso.isEmpty()
                             ? Arrotonda(n, d.SpeseIncasso * q / 100)
                             : ScorporaImportoIva(IdIvaSpeseIncasso, n, d.SpeseIncasso);
        d.SpeseIncassoNR = ScorporaImportoIva(IdIvaSpeseIncasso, n, d.SpeseIncassoNR);
        // What A holds beyond the goods is the net of the spread expenses only: an expense under its
        // own code is net already and left out of the rounding difference, which goes to the first
        // spread one.
        double ripartite = IdIvaSpeseIncasso.isEmpty() ? d.SpeseIncasso : 0;
        for (const auto &s : spese)
            if (s.Codice.isEmpty())
                ripartite += s.Risultato;
        // Sundry expenses absorb the collection expenses from here on. The sum above has to come
        // first, or the collection expenses would be counted twice in it.
        d.SpeseVarie += d.SpeseIncasso;
        d.TotaleSpese = d.SpeseTrasporto + d.SpeseImballo + d.SpeseVarie;
        const double resto = a - ripartite;
        if (ConfrontaValori(n, resto, 0) != 0) {
            // Transport takes the difference if it was spread and is not zero, then packing on the
            // same terms, and sundry expenses in the remaining cases. With 10.00 to reach and
            // three shares of 3.33, transport becomes 3.34.
            if (IdIvaSpeseTrasporto.isEmpty() && d.SpeseTrasporto != 0)
                d.SpeseTrasporto += resto;
            else if (IdIvaSpeseImballo.isEmpty() && ConfrontaValori(-1, d.SpeseImballo, 0) != 0)
                d.SpeseImballo += resto;
            else
                d.SpeseVarie += resto;
        }
    } else {
        // With nothing spread there is no proportion to apply, so each expense is split at the
        // rate of its own code.
        for (const auto &s : spese)
            s.Risultato = ScorporaImportoIva(s.Codice, n, s.Parametro);
        d.SpeseIncasso = ScorporaImportoIva(IdIvaSpeseIncasso, n, d.SpeseIncasso);
        d.SpeseIncassoNR = ScorporaImportoIva(IdIvaSpeseIncasso, n, d.SpeseIncassoNR);
        d.SpeseVarie += d.SpeseIncasso;
    }
}
