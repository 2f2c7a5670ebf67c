/*
 * Turns a payment term into the dated instalments of a document. LeggiPagamento loads the term
 * into Pagamento, VTPerc, VTTipi and Decorrenze, and has to run before the methods that work from
 * them. CalcolaPagamentoAlternativo estimates the total and may load another term in its place;
 * CalcolaScadenzeBolli then takes whichever term is loaded, adds the stamp duties and fills
 * CDati.VRate. These two add to figures in CDati in place, so each runs once per calculation.
 * VerificaScadenzeVariate needs no term: it checks a hand-entered list against the header.
 */
#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "context/scadenze_pagamento.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "documents/totals/letture_totali.h"
#include "ui/forms/messaggi.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

// Payment terms, instalments and stamp duty: the term and its instalment percentages, the switch of a
// small sales invoice to the term's alternative, the duty on bills and on exempt documents, the due
// dates, the split of the total and of the deductions over the instalments.

namespace
{

const struct {
    const char *ErrorePagamentoAlternativo = "Errore in lettura pagamento alternativo <";
    const char *TroppeRate = "Il pagamento <%1> prevede %2 rate: il numero di rate deve essere compreso tra 0 e %3";
} TestiScadenze;

const QString TipoPagamentoTrattaScad = QStringLiteral("TR");
const QString TipoPagamentoContrassegnoScad = QStringLiteral("CR");

// Throws instead of returning null, so callers can use the result directly.
TDMIBase &ContestoDittaScad()
{
    if (!DMIBase)
        throw EXError(QStringLiteral("Contesto della ditta non disponibile"));
    return *DMIBase;
}

TDataSet &DatasetDittaScad(const char *nome)
{
    TDataSet *ds = ContestoDittaScad().DataSet(QLatin1String(nome));
    if (!ds)
        throw EXError(QStringLiteral("Dataset <%1> del contesto della ditta non disponibile").arg(QLatin1String(nome)));
    return *ds;
}

bool LatoAcquistiScad(int tipo) { return (tipo >= 10 && tipo <= 14) || (tipo >= 20 && tipo <= 22); }

double DeduzioniScad(const TXParam_TotaliDocs &P)
{
    return P.Acconto + P.Abbuono + P.ValoreVoucher + P.Arrotondamenti + P.ScontoAPagare + P.ValoreContributo;
}

// Tests each deduction by itself, because opposite signs can cancel out: an Acconto of 50 and an
// Abbuono of -50 add up to 0 yet both are present.
bool DeduzioniPresentiScad(const TXParam_TotaliDocs &P)
{
    for (double d : {P.Acconto, P.Abbuono, P.ValoreVoucher, P.Arrotondamenti, P.ScontoAPagare, P.ValoreContributo})
        if (ConfrontaValori(P.DecDivisa, d, 0) != 0)
            return true;
    return false;
}

// The VAT the instalments carry: the reverse-charge VAT for purchase-side EU invoices.
double IvaRateScad(const TXParam_TotaliDocs &P, const TKDati_TotaliDocs &D)
{
    return LatoAcquistiScad(P.FlTipoDocumento) && P.FlFattCEE != 0 ? D.TotaleIvaRC : D.TotaleIva;
}

void DaTabellaRateScad(const std::array<double, CapacitaRateTotali + 1> &origine, TImportiRate &destinazione)
{
    std::copy(origine.begin(), origine.end(), destinazione.begin());
}

} // namespace

namespace
{
// The term and its rows, in the order the due-date routine reads them, so that share, type and due
// date of an instalment come from the same row.
TPagamentoLettoTotali LeggiPagamentoScad(const QString &idPagamento)
{
    // The result is built without touching any member, so LeggiPagamento can keep it and use it
    // again. Trovato reports on the lookup alone; the rows are read in either case.
    TPagamentoLettoTotali l;
    TXlkTable &pagamenti = *ContestoDittaScad().Lookup(QStringLiteral("lkPagamenti"));
    if (!pagamenti.Active())
        pagamenti.Open();
    l.Trovato = pagamenti.Locate(QStringLiteral("IdPagamento"), idPagamento, {});
    if (l.Trovato) {
        TDatiPagamentoTotali &p = l.Pagamento;
        p.IdTipoMovimento = TestoCampo(&pagamenti, QStringLiteral("IdTipoMovimento"));
        p.NumeroRate = InteroCampo(&pagamenti, QStringLiteral("NumeroRate"));
        p.FlTrattamIva = InteroCampo(&pagamenti, QStringLiteral("FlTrattamIva"));
        p.SpeseIncasso = NumeroCampo(&pagamenti, QStringLiteral("SpeseIncasso"));
        p.IdDivisa = TestoCampo(&pagamenti, QStringLiteral("IdDivisa"));
        p.ValoreMinimo = NumeroCampo(&pagamenti, QStringLiteral("ValoreMinimo"));
        p.IdPagamentoAlt = TestoCampo(&pagamenti, QStringLiteral("IdPagamentoAlt"));
        p.ScontoPagamento = NumeroCampo(&pagamenti, QStringLiteral("ScontoPagamento"));
    }
    TXQuery &rateD = *ContestoDittaScad().Query(QStringLiteral("QRateD"));
    rateD.Close();
    rateD.SetSQL(QStringList{QStringLiteral("SELECT Decorrenza, IdTipoMovimento, Percentuale"),
                             QStringLiteral("FROM PagamentiD"),
                             QStringLiteral("WHERE IdPagamento = ") + QuotedStrN(idPagamento),
                             QStringLiteral("ORDER BY IdPagamento, NumeroRata")});
    rateD.Open();
    int righe = 0;
    for (rateD.First(); !rateD.Eof(); rateD.Next()) {
        // Rows beyond the capacity are not stored but still counted, so that LeggiPagamento sees
        // the real number and can refuse the term.
        if (righe < CapacitaRateTotali) {
            l.Perc[righe] = NumeroCampo(&rateD, QStringLiteral("Percentuale"));
            l.Tipi[righe] = TestoCampo(&rateD, QStringLiteral("IdTipoMovimento"));
        }
        if (righe < DimensioneTabellaRate)
            l.Giorni[righe] = rateD.FieldByName(QStringLiteral("Decorrenza"))->AsInteger();
        ++righe;
    }
    l.Righe = righe;
    return l;
}
} // namespace

// Returns whether the term can be used. Its rows, if there are any, decide the number of
// instalments and their shares; without rows NumeroRate is divided equally. For a missing or
// refused term Pagamento goes back to its defaults, so nothing of an earlier term stays in it.
bool TDMICalcoloTotaliDocs::LeggiPagamento(const TXParam_TotaliDocs &P)
{
    TPagamentoLettoTotali letto;
    if (TLettureCostantiTotali *costanti = LettureCostanti()) {
        // A term that was not found is kept as well, so the same code is not read again in either
        // case.
        auto it = costanti->Pagamenti.constFind(P.IdPagamento);
        if (it == costanti->Pagamenti.constEnd())
            it = costanti->Pagamenti.insert(P.IdPagamento, LeggiPagamentoScad(P.IdPagamento));
        letto = *it;
    } else {
        letto = LeggiPagamentoScad(P.IdPagamento);
    }
    bool trovato = letto.Trovato;
    Pagamento = letto.Trovato ? letto.Pagamento : TDatiPagamentoTotali();
    CDati.MaxRate = Pagamento.NumeroRate;
    VTPerc = letto.Perc;
    VTTipi = letto.Tipi;
    int righe = letto.Righe;
    // Within a calculation the due dates are worked out from these same rows: their intervals are
    // kept for it rather than read a second time.
    Decorrenze = {};
    // CalcolaScadenzeBolli checks this flag and the term's code before it uses the intervals.
    Decorrenze.Lette = InCalcolo();
    Decorrenze.IdPagamento = P.IdPagamento;
    Decorrenze.Giorni = letto.Giorni;
    Decorrenze.Righe = righe;

    // A term the instalment tables cannot hold is refused as the due-date routine refuses it, and
    // the calculation goes on as for a missing term.
    const int rate = righe > 0 ? righe : Pagamento.NumeroRate;
    // Checks the count that will apply below, the rows or else NumeroRate, since the loops over
    // the instalment tables rely on it.
    if (rate < 0 || rate > CapacitaRateTotali) {
        MostraMessaggio(RifDocumento + QString::fromUtf8(TestiScadenze.TroppeRate)
                                           .arg(P.IdPagamento)
                                           .arg(rate)
                                           .arg(CapacitaRateTotali),
                        mtWarning, mbOK);
        // Also makes CalcolaScadenzeBolli skip the due dates, so the intervals kept above are not
        // used for a refused term.
        trovato = false;
        Pagamento = TDatiPagamentoTotali();
        righe = 0;
        CDati.MaxRate = Pagamento.NumeroRate;
    }

    if (righe > 0) {
        Pagamento.NumeroRate = righe;
        CDati.MaxRate = righe;
    } else {
        // Equal shares: each rounded at ten decimals (the rounding works at seven first), the
        // remainder on the first share.
        int k = 0;
        // The first instalment is for the VAT alone, so its share of the taxable amount is 0 and
        // the others divide the 100: three instalments get 0, 50 and 50.
        if (Pagamento.FlTrattamIva == 2) {
            VTPerc[0] = 0;
            VTTipi[0] = Pagamento.IdTipoMovimento;
            k = 1;
        }
        double s = 0;
        for (int i = k; i < Pagamento.NumeroRate; ++i) {
            // Three instalments get 33.3333333333 each, 99.9999999999 in all, and the missing
            // 0.0000000001 is added to the first below.
            VTPerc[i] = Arrotonda(10, 100.0 / (Pagamento.NumeroRate - k));
            VTTipi[i] = Pagamento.IdTipoMovimento;
            s += VTPerc[i];
        }
        if (ConfrontaValori(10, s, 100) != 0)
            VTPerc[k] += 100 - s;
    }

    // Counted only now because the types may have been filled in by the equal shares just above.
    Pagamento.NumRateSpeseIncasso = 0;
    for (int i = 0; i < Pagamento.NumeroRate; ++i)
        if (TipoMovConSpeseIncasso(VTTipi[i]))
            ++Pagamento.NumRateSpeseIncasso;
    PagamentoTrovato = trovato;
    return trovato;
}

// Both flags have to be 1; a code missing from the table bears no collection charge.
bool TDMICalcoloTotaliDocs::TipoMovConSpeseIncasso(const QString &IdTipoMovimento)
{
    TDataSet &tipi = DatasetDittaScad("lkTipiMovScad");
    if (!tipi.Active())
        tipi.Open();
    // Codes compare without regard to case, as the database compares them.
    if (!tipi.Locate(QStringLiteral("IdTipoMovimento"), IdTipoMovimento, loCaseInsensitive))
        return false;
    return InteroCampo(&tipi, QStringLiteral("FlScadenza")) == 1 && InteroCampo(&tipi, QStringLiteral("FlSpeseIncasso")) == 1;
}

// Expects an amount in the account currency; the caller converts before and after. A calculation
// that fails or is not finite counts as 0, and the result is never below the configured minimum.
double TDMICalcoloTotaliDocs::CalcolaBolloTratta(double Importo)
{
    const double perc = MovimentoInDivisa ? ApplConfig.PercBolloEstero : ApplConfig.PercBolloItalia;
    const double minimo = MovimentoInDivisa ? ApplConfig.MinBolloEstero : ApplConfig.MinBolloItalia;
    const int decimali = Formati().GetDecimali(fnValoreIT);
    double bollo = 0;
    try {
        // The amount in thousands, rounded up.
        const double migliaia = ArrotondaMultiplo(1, decimali, Importo / 1000, 0);
        // An amount of 1234.56 has become 2 here, so the percentage applies to 2000.
        const double x = migliaia * 1000 * perc / 100;
        bollo = Arrotonda(decimali, (x - 1) / 100);
    } catch (const EMathError &) {
        bollo = 0;
    }
    if (!std::isfinite(bollo))
        bollo = 0;
    return minimo > bollo ? minimo : bollo;
}

// Replaces the term with its alternative when the estimated total does not exceed the term's
// minimum. The estimate adds the expenses to the VIva rows in place, so a second call on the same
// rows would add them again. TotaleStimato is set even when no switch follows. The switch happens
// once: the alternative's own minimum is not tested.
void TDMICalcoloTotaliDocs::CalcolaPagamentoAlternativo(TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &D = CDati;
    // With Scorporo set, the rows enter the estimate as they stand, with no expenses added and no
    // VAT recomputed.
    if (!P.Scorporo) {
        // A provisional VAT: the definitive one is computed later.
        for (int i = 0; i < D.MaxIva; ++i) {
            TKIva_TotaliDocs &v = D.VIva[i];
            v.Imponibile = v.Imponibile + D.VSpeseImp[i] + v.ImportoSpese;
            if (v.Imponibile != 0 || v.Omaggio != 0 || v.ImportoSpese != 0) {
                v.ImportoIva = 0;
                if (v.Aliquota != 0) {
                    double iva = 0, ivaOmaggi = 0;
                    CalcolaPercentuale(iva, P.DecDivisa, v.Imponibile - v.ImpArrotondamento, v.Aliquota);
                    // Gifts bear VAT, but their value stays out of the estimate: 100 taxable and
                    // 50 of gifts at a rate of 20 give a VAT of 20 + 10, and the row counts for
                    // 130.
                    CalcolaPercentuale(ivaOmaggi, P.DecDivisa, v.Omaggio, v.Aliquota);
                    v.ImportoIva = iva + ivaOmaggi;
                }
            }
        }
    }
    double t = 0;
    for (int i = 0; i < D.MaxIva; ++i)
        t += D.VIva[i].Imponibile + D.VIva[i].ImportoIva;
    t += P.SpeseTrasporto + P.SpeseImballo + P.SpeseVarie;
    TotaleStimato = t;

    // A total equal to the minimum still switches: with a minimum of 100 and two decimals, 100.00
    // changes the term and 100.01 does not. The header has to be open for editing because the new
    // term is written into it.
    if (P.FlTipoDocumento != 1 || ConfrontaValori(P.DecDivisa, t, Pagamento.ValoreMinimo) > 0 ||
        Pagamento.IdPagamentoAlt.isEmpty() || !P.DST ||
        (P.DST->State() != dsEdit && P.DST->State() != dsInsert))
        return;

    // Copied first because LeggiPagamento overwrites Pagamento. P and the header take the new code
    // before the reading, so they already name the alternative if it fails.
    const QString alternativo = Pagamento.IdPagamentoAlt;
    P.IdPagamento = alternativo;
    P.DST->FieldByName(QStringLiteral("IdPagamento"))->SetAsString(alternativo);
    if (!LeggiPagamento(P)) {
        MostraMessaggio(RifDocumento + QString::fromUtf8(TestiScadenze.ErrorePagamentoAlternativo) + alternativo +
                            QLatin1Char('>'),
                        mtWarning, mbOK);
        return;
    }
    TField *sconto = P.DST->FieldByName(QStringLiteral("ScontoPagamento"));
    // The header keeps the plain percentage and P the signed one: with a SegnoSconto of -1, a
    // discount of 3 is stored as 3 and passed on as -3.
    if (ConfrontaValori(6, sconto->AsFloat(), Pagamento.ScontoPagamento) != 0) {
        sconto->SetAsFloat(Pagamento.ScontoPagamento);
        P.ScontoPag = Pagamento.ScontoPagamento * ApplConfig.SegnoSconto;
    }
}

// The order matters. The duty on bills needs a first split made without it, then enters
// SpeseArt15, which counts towards the rows tested for the exempt duty; only with both duties
// known can the second split give the instalments. SpeseArt15, TotaleRigheBollo and
// TotaleDocumento grow in place, so a second call on the same data would count amounts twice.
void TDMICalcoloTotaliDocs::CalcolaScadenzeBolli(const TXParam_TotaliDocs &P)
{
    TKDati_TotaliDocs &D = CDati;
    const int numeroRate = Pagamento.NumeroRate;
    // MaxRate is limited to the capacity of the tables before it bounds the loops over VRate.
    const int maxRate = std::clamp(D.MaxRate, 0, CapacitaRateTotali);
    const double iva = IvaRateScad(P, D);
    const double deduzioni = DeduzioniScad(P);
    TImportiRate percentuali{}, importi{};
    DaTabellaRateScad(VTPerc, percentuali);

    // Stamp duty on bills: per bill instalment, on the instalment net of the deductions.
    double bolli = 0;
    // When the deductions cover the whole document, no duty on bills is worked out.
    if (P.FlSpeseBolli && ConfrontaValori(P.DecDivisa, deduzioni, D.TotaleDocumento) < 0) {
        const double base = D.TotaleImponibile + D.SpeseArt15 - deduzioni;
        RipartisciImportoRate(numeroRate, Pagamento.FlTrattamIva, P.DecDivisa, base, iva, percentuali, importi);
        for (int i = 0; i < maxRate; ++i)
            D.VRate[i].Importo = importi[i];
        for (int i = 0; i < numeroRate && i < CapacitaRateTotali; ++i) {
            // The type is looked at per instalment, so a term that mixes bills with other payments
            // bears duty on the bills only.
            if (TipoPagamentoMovimento(VTTipi[i]) != TipoPagamentoTrattaScad)
                continue;
            double bollo = 0;
            if (!MovimentoInDivisa) {
                bollo = CalcolaBolloTratta(D.VRate[i].Importo);
            } else if (P.Cambio != 0) {
                // Worked out on the converted amount and brought back to the document's currency:
                // 1000 at 0.9 is computed on 900 and the duty divided by 0.9. An exchange rate of
                // 0 gives no duty, which avoids the division.
                bollo = CalcolaBolloTratta(D.VRate[i].Importo * P.Cambio) / P.Cambio;
            }
            bolli += Arrotonda(P.DecDivisa, bollo);
        }
    }
    D.SpeseArt15 += bolli;

    // Rows bearing stamp duty and the duty on exempt documents.
    if (FlDocSoggettoBollo)
        D.TotaleRigheBollo += D.SpeseTrasporto + D.SpeseImballo + D.SpeseVarie + D.SpeseArt15;
    const int tipo = P.FlTipoDocumento;
    // Type 0 qualifies only when the term's payment type is CR and FlRaggFattura is 0; the other
    // three types have no such condition.
    const bool tipoConBollo =
        tipo == 1 || tipo == 2 || tipo == 101 ||
        (tipo == 0 && TipoPagamentoMovimento(Pagamento.IdTipoMovimento) == TipoPagamentoContrassegnoScad &&
         P.FlRaggFattura == 0);
    D.BolloEsenzione = 0;
    // Reaching the minimum is enough: with a minimum of 70.00, rows of 70.00 bear the duty and
    // rows of 69.99 do not. A credit note takes it with the opposite sign.
    if (P.FlSpeseBolliEse && tipoConBollo && ConfrontaValori(P.DecDivisa, P.MinBolloEsenzione, D.TotaleRigheBollo) <= 0)
        D.BolloEsenzione = P.FlNotaCredito ? -P.BolloEsenzione : P.BolloEsenzione;
    D.CVSpeseArt15 = D.SpeseArt15;
    D.CVBolloEsenzione = D.BolloEsenzione;
    D.TotaleDocumento += D.SpeseArt15 + D.BolloEsenzione;

    // Due dates: only for a term that was found, since the due-date routine would report a missing
    // one a second time.
    TDateRate scadenze{};
    // Without a usable term the dates stay at 0, and the loop below copies them so.
    if (PagamentoTrovato) {
        TDMIBase &ditta = ContestoDittaScad();
        const int modo = P.FlDurata > 0 ? P.TipoEmissione + 1 : 0;
        TLettureCostantiTotali *costanti = LettureCostanti();
        // The kept intervals hold only for the term they were read for. With another code, or
        // outside a calculation, the routine works from QRateD instead.
        if (Decorrenze.Lette && InCalcolo() && Decorrenze.IdPagamento == P.IdPagamento)
            // A pass finds the term and the account in the tables it read whole.
            CalcolaScadenzePagamento(
                costanti ? costanti->PagamentiScadenze(Database()) : *ditta.Lookup(QStringLiteral("lkPagamenti")),
                *ditta.Lookup(QStringLiteral("lkPagamentiEscl")), Decorrenze.Giorni, Decorrenze.Righe,
                costanti ? costanti->PianoContiScadenze(Database()) : *ditta.Lookup(QStringLiteral("lkPianoConti")),
                P.DataDoc, P.DataDiv, P.IdPagamento, P.IdEsclusione, P.IdClienteTp, P.IdCliente, scadenze, modo);
        else
            CalcolaScadenzePagamento(*ditta.Lookup(QStringLiteral("lkPagamenti")),
                                     *ditta.Lookup(QStringLiteral("lkPagamentiEscl")),
                                     *ditta.Query(QStringLiteral("QRateD")), *ditta.Lookup(QStringLiteral("lkPianoConti")),
                                     P.DataDoc, P.DataDiv, P.IdPagamento, P.IdEsclusione, P.IdClienteTp, P.IdCliente,
                                     scadenze, modo);
    }
    for (int i = 0; i < maxRate; ++i)
        D.VRate[i].Scadenza = scadenze[i];

    // The instalments, and the counter-value base of the taxable part taken at this point.
    const double base = D.TotaleImponibile + D.SpeseArt15 + D.BolloEsenzione;
    // Each part is converted and rounded by itself, which can differ from converting the sum: at
    // 0.9 and two decimals, 10.04, 2.04 and 2.04 give 9.04 + 1.84 + 1.84 = 12.72, while their sum
    // of 14.12 gives 12.71.
    BaseControvalore = Arrotonda(P.DecLire, D.TotaleImponibile * P.Cambio) + Arrotonda(P.DecLire, D.SpeseArt15 * P.Cambio) +
                       Arrotonda(P.DecLire, D.BolloEsenzione * P.Cambio);
    // Replaces the provisional amounts of the first split, now that the base includes both duties.
    RipartisciImportoRate(numeroRate, Pagamento.FlTrattamIva, P.DecDivisa, base, iva, percentuali, importi);
    for (int i = 0; i < maxRate; ++i)
        D.VRate[i].Importo = importi[i];

    // Deductions per instalment: proportional, or from the first instalment on.
    if (!DeduzioniPresentiScad(P))
        return;
    TImportiRate quote{};
    if (P.FlTipoRipartizione == 0 || P.FlTipoRipartizione == 1) {
        // The VAT arguments are 0, so the deductions follow the percentages alone, whatever the
        // term does with the VAT.
        RipartisciImportoRate(numeroRate, 0, P.DecDivisa, deduzioni, 0, percentuali, quote);
    } else {
        double resto = deduzioni;
        // Uses up the instalments in order: deductions of 700 on two instalments of 500 give 500
        // and 200.
        for (int i = 0; i < maxRate && ConfrontaValori(P.DecDivisa, resto, 0) > 0; ++i) {
            const double importo = D.VRate[i].Importo;
            if (ConfrontaValori(P.DecDivisa, resto, importo) < 0) {
                quote[i] = resto;
                resto = 0;
            } else {
                quote[i] = importo;
                resto -= importo;
            }
        }
        // What exceeds all the instalments goes on the last, so that the shares still add up to
        // the deductions: 1200 on two instalments of 500 gives 500 and 700.
        if (maxRate > 0 && ConfrontaValori(P.DecDivisa, resto, 0) > 0)
            quote[maxRate - 1] += resto;
    }
    for (int i = 0; i < maxRate; ++i)
        D.VRate[i].Acconto = quote[i];
}

// Tells whether a hand-entered list still fits the document: the instalments have to add up to the
// header's total and their paid parts to the deductions. For a total of 1220, 610 and 610 fit, 610
// and 600 do not.
bool TDMICalcoloTotaliDocs::VerificaScadenzeVariate(TDataSet *Testa, TXParam_TotaliDocs &P)
{
    if (!Testa)
        return false;
    try {
        const double totale = Testa->FieldByName(QStringLiteral("TotDocumento"))->AsFloat();
        const double deduzioni = DeduzioniScad(P);
        double rate = 0, acconti = 0;
        for (const TElencoScadenze &s : P.ElencoScadenze) {
            // Leaves out the entries that ScriviScadenzeVariate would skip, so the check covers
            // what would be written. That method accepts amounts of 0 when the total is 0, but
            // they would not change the sum of the instalments.
            if (s.IdTipoMov.isEmpty() || s.Scadenza <= 0 || ConfrontaValori(6, s.Rata, 0) == 0)
                continue;
            rate += s.Rata;
            acconti += s.Acconto;
        }
        return ConfrontaValori(6, totale, rate) == 0 && ConfrontaValori(6, deduzioni, acconti) == 0;
    } catch (const std::exception &) {
        // An exception while reading the header counts as a mismatch and does not reach the
        // caller.
        return false;
    }
}
