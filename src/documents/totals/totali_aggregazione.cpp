// The rows valued into VCalc folded into the VAT, account, cost-centre and commission tables, the
// net of VAT-inclusive amounts, the goods totals, and the start of a totals-table record.

#include "documents/totals/totali_docs.h"

#include "documents/totals/aliquote_totali.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "ui/forms/messaggi.h"

#include <cmath>

namespace
{
// The texts this unit shows or raises.
struct TTestiAggregazione {
    const char *InizioCapacita = "Attenzione: il documento <";
    const char *MezzoCapacita = "> contiene più di ";
    const char *CapacitaIva =
        " codici Iva. I totali calcolati NON sono corretti. Contattare il servizio di assistenza";
    const char *CapacitaRicavi = " sottoconti di costo/ricavo. I totali calcolati NON sono corretti. "
                                 "Contattare il servizio di assistenza";
    const char *CapacitaCommesse =
        " centri di costo/ricavo. I totali calcolati NON sono corretti. Contattare il servizio di assistenza";
    const char *CapacitaProvvigioni =
        " gruppi provvigioni. I totali calcolati NON sono corretti. Contattare il servizio di assistenza";
    const char *TipoRigoNonValido = "Tipo rigo non valido nel documento: ";
    const char *TipoDocumentoNonValido = "Tipo documento non valido!";
};
constexpr TTestiAggregazione TestiAggregazione;

// The header key column of each document type that has a totals table.
struct TChiaveTestaTotali {
    int FlTipoDocumento;
    const char *Campo;
};
// InizializzaRigoTotali scans this table for the record's key column. A type with no line here,
// such as 3 or 5, has no totals table, and asking for its record raises the invalid type error.
// Each type must appear once, since the scan does not stop at the first match.
constexpr TChiaveTestaTotali ChiaviTestaTotali[] = {
    {0, "KBolleCliT"},  {1, "KFattCliT"},   {2, "KOrdiniCliT"},  {4, "KOfferteCliT"}, {6, "KVenditaDettT"},
    {10, "KBolleForT"}, {11, "KFattForT"},  {12, "KOrdiniForT"}, {13, "KFattAutT"},   {14, "KOfferteForT"},
    {20, "KBolleTT"},   {21, "KFattureTT"}, {22, "KOrdTT"},      {101, "KParcellaT"},
};

bool ZeroAggregazione(double v)
{
    return ConfrontaValori(-1, v, 0) == 0;
}

// The net part of a VAT-inclusive amount: split in the accounting currency and brought back, the
// rounding difference kept on the net so that net and VAT still make the amount. A rate that
// cannot split (-100) leaves the whole amount as net.
double NettoScorporoRighe(const TDMICalcoloTotaliDocs &t, const TXParam_TotaliDocs &P, double Importo,
                          double Aliquota)
{
    // An exchange factor of 0 cannot bring the amount back: the split stays in the document currency.
    const bool divisa = t.MovimentoInDivisa && P.Cambio != 0;
    // Both the amount and the split are rounded with P.DecLire here, and P.DecDivisa comes in only
    // when the two parts are divided back by the exchange factor.
    const double importo = divisa ? Arrotonda(P.DecLire, Importo * P.Cambio) : Importo;
    double netto = importo;
    double iva = 0;
    try {
        ScorporaIvaImporto(P.DecLire, netto, iva, importo, Aliquota);
    } catch (const EMathError &) {
        // Both parts are written again because the failed call had them as its outputs, and
        // whatever it left there must not be used.
        netto = importo;
        iva = 0;
    }
    if (divisa) {
        netto = Arrotonda(P.DecDivisa, netto / P.Cambio);
        iva = Arrotonda(P.DecDivisa, iva / P.Cambio);
        // With two decimals, factor 0.3 and rate 22, an amount of 10.01 becomes 3.00 and splits
        // into 2.46 and 0.54, which come back as 8.20 and 1.80. Their sum is 10.00, so the 0.01
        // lost goes on the net, which ends at 8.21.
        if (ConfrontaValori(P.DecDivisa, netto + iva, Importo) != 0)
            netto += Importo - (netto + iva);
    }
    return netto;
}

// Adds to the account entry of the row's competence period, made when missing; false after the
// capacity warning.
bool AggiungiRicavoRigo(TDMICalcoloTotaliDocs &t, const QString &Conto, const TKRigheCalc &Rigo,
                        double Importo, bool NoSconti)
{
    // The key is the account with both competence dates, compared exactly. The same account with
    // rows of two periods therefore takes two entries, and both count towards the capacity.
    TKDati_TotaliDocs &d = t.CDati;
    int k = 0;
    while (k < d.MaxRicavi && !(d.VRicavi[k].Conto == Conto && d.VRicavi[k].DataInizio == Rigo.DataInizio &&
                                d.VRicavi[k].DataFine == Rigo.DataFine))
        ++k;
    if (k == d.MaxRicavi) {
        if (d.MaxRicavi >= CapacitaRicaviTotali) {
            t.AvvisoCapacita(TTabellaTotali::Ricavi);
            return false;
        }
        // Only the key is written. The amounts start from the zeros AzzeraDati leaves in the whole
        // table, so the addition further down works for a new entry as for a found one.
        TKRicavi_TotaliDocs &e = d.VRicavi[k];
        e.Conto = Conto;
        e.DataInizio = Rigo.DataInizio;
        e.DataFine = Rigo.DataFine;
        ++d.MaxRicavi;
    }
    d.VRicavi[k].Importo += Importo;
    if (NoSconti)
        d.VRicavi[k].ImportoNoSCT += Importo;
    return true;
}

// The same for the cost-centre entry of the account and the row's cost centre.
bool AggiungiCommessaRigo(TDMICalcoloTotaliDocs &t, const QString &Conto, const TKRigheCalc &Rigo,
                          double Importo, bool NoSconti, bool SempreNuova)
{
    TKDati_TotaliDocs &d = t.CDati;
    int k = 0;
    // The search comes before the test on empty keys. A row with an empty cost centre is thus
    // still added to an entry that already has that key, as one made earlier with SempreNuova may
    // have.
    while (k < d.MaxCommesse &&
           !(d.VCommesse[k].IdConto == Conto && d.VCommesse[k].DataInizio == Rigo.DataInizio &&
             d.VCommesse[k].DataFine == Rigo.DataFine && d.VCommesse[k].IdContoCCR == Rigo.IdContoCCR))
        ++k;
    if (k == d.MaxCommesse) {
        // A row without account or cost centre has no entry of its own.
        if (!SempreNuova && (Conto.isEmpty() || Rigo.IdContoCCR.isEmpty()))
            return true;
        if (d.MaxCommesse >= CapacitaCommesseTotali) {
            t.AvvisoCapacita(TTabellaTotali::Commesse);
            return false;
        }
        TKCommesse_TotaliDocs &e = d.VCommesse[k];
        e.IdConto = Conto;
        e.DataInizio = Rigo.DataInizio;
        e.DataFine = Rigo.DataFine;
        e.IdContoCCR = Rigo.IdContoCCR;
        ++d.MaxCommesse;
    }
    // Amounts are kept in the document currency here. CalcolaControvalori fills CValore later,
    // when the entries have their final amounts.
    d.VCommesse[k].Importo += Importo;
    if (NoSconti)
        d.VCommesse[k].ImportoNoSCT += Importo;
    return true;
}

} // namespace

// Shows the warning and writes it to the event log, but stops nothing: the caller must return
// false itself, as the callers here do. The number and the text come from the same case, so a new
// TTabellaTotali value without a case would give a capacity of 0 and no table text.
void TDMICalcoloTotaliDocs::AvvisoCapacita(TTabellaTotali Tabella)
{
    int capacita = 0;
    const char *testo = "";
    switch (Tabella) {
    case TTabellaTotali::Iva:
        capacita = CapacitaIvaTotali;
        testo = TestiAggregazione.CapacitaIva;
        break;
    case TTabellaTotali::Ricavi:
        capacita = CapacitaRicaviTotali;
        testo = TestiAggregazione.CapacitaRicavi;
        break;
    case TTabellaTotali::Commesse:
        capacita = CapacitaCommesseTotali;
        testo = TestiAggregazione.CapacitaCommesse;
        break;
    case TTabellaTotali::Provvigioni:
        capacita = CapacitaProvvTotali;
        testo = TestiAggregazione.CapacitaProvvigioni;
        break;
    }
    vMessaggio = QString::fromUtf8(TestiAggregazione.InizioCapacita) + RifDocumento +
                 QString::fromUtf8(TestiAggregazione.MezzoCapacita) + QString::number(capacita) +
                 QString::fromUtf8(testo);
    MostraMessaggio(vMessaggio, mtInformation, mbOK);
    RegistraEventoTotali(vMessaggio);
}

// Makes one pass over the rows and then closes the tables. Within a row the VAT entry comes first,
// because its AliquotaScorporo gives the row's net amount, which the accounts and cost centres
// then take. On false the tables hold only the rows read so far and are not usable as totals. The
// tables must have been cleared by AzzeraDati, since everything here is added to what they hold.
bool TDMICalcoloTotaliDocs::TotalizzaRighe(const TXParam_TotaliDocs &P, int &NumRighe)
{
    TKDati_TotaliDocs &d = CDati;
    // Each search runs over the used entries only and matches its own key, so an entry with an
    // empty key never takes the rows of another one.
    for (int i = 0; i < NumRighe; ++i) {
        TKRigheCalc &r = VCalc[i];

        int iva = 0;
        while (iva < d.MaxIva && d.VIva[iva].IdIva != r.IdIva)
            ++iva;
        // A new entry is filled in the first free slot but counted in MaxIva only after the row
        // type has been checked and the amount split, so an exception there leaves it uncounted.
        const bool nuovaIva = iva == d.MaxIva;
        if (nuovaIva) {
            if (d.MaxIva >= CapacitaIvaTotali) {
                AvvisoCapacita(TTabellaTotali::Iva);
                return false;
            }
            TKIva_TotaliDocs &e = d.VIva[iva];
            e.IdIva = r.IdIva;
            // A code that is not found keeps the rates of the cleared entry. The row is still
            // totalled under its code.
            const TAliquotaTotali a = Aliquote.Leggi(r.IdIva);
            if (a.Trovata) {
                e.Aliquota = a.Aliquota;
                e.FlOmaggio = a.FlOmaggio;
                e.FlLiquidazione = a.FlLiquidazione;
                e.Indetraibilita = a.Indetraibilita;
                e.AliquotaScorporo = a.AliquotaScorporo();
            }
        }
        TKIva_TotaliDocs &voceIva = d.VIva[iva];

        // The sign of TipoRigo does not matter for the lookup: -3 finds the same row type as 3.
        // The error text shows the value with its sign, as the row holds it.
        PTipoRigoDoc tipo = LeggiTipoRigoDoc(P.FlTipoDocumento, QString(), std::abs(int(r.TipoRigo)));
        if (!tipo)
            throw EXError(RifDocumento + QString::fromUtf8(TestiAggregazione.TipoRigoNonValido) +
                          QString::number(r.TipoRigo));
        const int classe = tipo->FlClasseRigo;

        const double v = r.Imponibile;
        // Gift classes go to Omaggio instead of Imponibile, so the taxable amount excludes them.
        // Classes 4 and 5 also go to ImpOmaggi, because they reach the accounts further down,
        // while class 1 does not.
        if (classe == 1 || classe == 4 || classe == 5) {
            voceIva.Omaggio += v;
            if (classe != 1)
                voceIva.ImpOmaggi += v;
        } else {
            voceIva.Imponibile += v;
        }
        const bool noSconti = TipoRigoNoScontiTesta(r.TipoRigo, 1);
        if (noSconti)
            voceIva.ImportoNoSCT += v;
        if (r.FlArrotondamento)
            voceIva.ImpArrotondamento += v;

        // Only the account amount is made net: a row of 122 at rate 22 gives an ImportoRC of 100,
        // while its VAT entry has taken the full 122 and is split as a whole after the rows.
        // Without Scorporo the row's own ImportoRC is used as it is.
        if (classe != 1 && P.Scorporo)
            r.ImportoRC = NettoScorporoRighe(*this, P, v, voceIva.AliquotaScorporo);
        if (nuovaIva)
            ++d.MaxIva;

        if (classe != 1) {
            if (!AggiungiRicavoRigo(*this, r.IdContoRC, r, r.ImportoRC, noSconti))
                return false;
            if (!AggiungiCommessaRigo(*this, r.IdContoRC, r, r.ImportoRC, noSconti, false))
                return false;
            // A gift of 50 puts 50 on the row's account and -50 on ContoOmaggi, for the same
            // competence period, so the pair adds nothing to the accounts as a whole.
            if (classe == 4 || classe == 5) {
                // The gift's value comes off the gifts account, whatever the cost centre.
                if (!AggiungiRicavoRigo(*this, ContoOmaggi, r, -r.ImportoRC, noSconti))
                    return false;
                if (!AggiungiCommessaRigo(*this, ContoOmaggi, r, -r.ImportoRC, noSconti, true))
                    return false;
            }
        }

        if (P.FlProvvigioniRigo) {
            const QString *agenti[] = {&r.IdAgente1, &r.IdAgente2, &r.IdAgente3};
            const double perc[] = {r.PercProvv1, r.PercProvv2, r.PercProvv3};
            for (int a = 0; a < 3; ++a) {
                // A rate that is 0 at two decimals earns nothing and takes no entry, even when the
                // agent is set.
                if (agenti[a]->isEmpty() || ConfrontaValori(2, perc[a], 0) == 0)
                    continue;
                int k = 0;
                // Entries are kept by agent and exact rate: an agent paid 5 on some rows and 7 on
                // others has two entries, each with its own base.
                while (k < d.MaxProvv && !(d.VProvv[k].IdAgente == *agenti[a] && d.VProvv[k].Perc == perc[a]))
                    ++k;
                const bool nuovo = k == d.MaxProvv;
                if (nuovo) {
                    if (d.MaxProvv >= CapacitaProvvTotali) {
                        AvvisoCapacita(TTabellaTotali::Provvigioni);
                        return false;
                    }
                    TKProvv_TotaliDocs &e = d.VProvv[k];
                    e.IdAgente = *agenti[a];
                    e.Perc = perc[a];
                    int scontoPag = 0, scontiTesta = 0, scontiRigo = 0;
                    IServiziContabilita *contabilita = ServiziContabilita();
                    // Without the accounting services the three flags stay 0, and the base of the
                    // entry is then ImponibilePRL.
                    if (IDMIBPra *pra = contabilita ? contabilita->Pra() : nullptr)
                        pra->AgenteTipoSconti(e.IdAgente, scontoPag, scontiTesta, scontiRigo);
                    e.FlScontoPag = scontoPag;
                    e.FlScontiTesta = scontiTesta;
                    e.FlScontiRigo = scontiRigo;
                }
                TKProvv_TotaliDocs &e = d.VProvv[k];
                double base = e.FlScontiRigo != 0 ? r.ImponibilePR : r.ImponibilePRL;
                if (P.Scorporo) {
                    // The commission base needs its own split, since it can differ from the row's
                    // Imponibile. A code that is not found leaves it whole.
                    const TAliquotaTotali a = Aliquote.Leggi(r.IdIva);
                    if (a.Trovata)
                        base = NettoScorporoRighe(*this, P, base, a.AliquotaScorporo());
                }
                e.Imponibile += base;
                if (noSconti)
                    e.ImportoNoSCT += base;
                if (nuovo)
                    ++d.MaxProvv;
            }
        }
    }

    for (int i = 0; i < d.MaxIva; ++i) {
        TKIva_TotaliDocs &e = d.VIva[i];
        e.NettoIva = e.Imponibile;
        e.NettoIvaNoSCT = e.ImportoNoSCT;
        // The net starts equal to the taxable amount and changes only for VAT-inclusive documents
        // with a rate other than 0. An entry of 122 at rate 22 gets a NettoIva of 100, and its
        // Imponibile stays 122.
        if (P.Scorporo && (!ZeroAggregazione(e.Imponibile) || !ZeroAggregazione(e.Omaggio)) &&
            !ZeroAggregazione(e.AliquotaScorporo)) {
            e.NettoIva = NettoScorporoRighe(*this, P, e.Imponibile, e.AliquotaScorporo);
            e.NettoIvaNoSCT = NettoScorporoRighe(*this, P, e.ImportoNoSCT, e.AliquotaScorporo);
            // The undiscounted part goes through the accounting currency and back, as the split
            // amounts did, so that it carries the same rounding. With factor 0.3, 10.01 becomes
            // 3.00 and returns as 10.00.
            if (MovimentoInDivisa && P.Cambio != 0)
                e.ImportoNoSCT =
                    Arrotonda(P.DecDivisa, Arrotonda(P.DecLire, e.ImportoNoSCT * P.Cambio) / P.Cambio);
        }
    }

    double merce = 0;
    d.TotaleMerce = 0;
    for (int i = 0; i < d.MaxIva; ++i) {
        const TKIva_TotaliDocs &e = d.VIva[i];
        double aggiunto;
        if (P.Scorporo) {
            // With discounts on the gross amount TotaleMerce stays gross and TotaleMerceIvaEsclusa
            // carries the net. CalcolaProvvigioniTesta picks between the two by the same flags.
            // The totals not set to 0 here rely on AzzeraDati.
            aggiunto = P.CalcolaScontoSuImportoLordo ? e.Imponibile : e.NettoIva;
            d.TotaleMerceNoSCT += e.NettoIvaNoSCT;
            d.TotaleMerceIvaEsclusa += e.NettoIva;
        } else {
            aggiunto = e.Imponibile;
            d.TotaleMerceNoSCT += e.ImportoNoSCT;
            d.TotaleMerceIvaEsclusa += e.Imponibile;
        }
        d.TotaleMerce += aggiunto;
        merce += aggiunto + e.ImpOmaggi;
    }

    // Rows were split one by one and the VAT entry as a whole, so cents can differ when the goods
    // total is net. Three rows of 0.10 at rate 22 give 0.08 each, 0.24 on the accounts, against
    // 0.25 from splitting 0.30; the first account takes the 0.01.
    double ricavi = 0;
    for (int i = 0; i < d.MaxRicavi; ++i)
        ricavi += d.VRicavi[i].Importo;
    if (ConfrontaValori(-1, merce, ricavi) != 0)
        d.VRicavi[0].Importo += merce - ricavi;

    for (int i = 0; i < d.MaxProvv; ++i)
        d.VProvv[i].Provvigioni = Arrotonda(P.DecDivisa, d.VProvv[i].Imponibile * d.VProvv[i].Perc / 100);
    return true;
}

// Gives the record its document key, type and sequence number and clears every other field set
// here, so a record reused by the caller keeps nothing of its previous content. P.DST must be set
// and have the key column of the document type. An unlisted type raises before the record is
// touched.
void TDMICalcoloTotaliDocs::InizializzaRigoTotali(const TXParam_TotaliDocs &P, TKRigoTotali &Rigo,
                                                  const QString &TipoRecord, int Progressivo)
{
    const char *campo = nullptr;
    for (const TChiaveTestaTotali &c : ChiaviTestaTotali)
        if (c.FlTipoDocumento == P.FlTipoDocumento)
            campo = c.Campo;
    if (!campo)
        throw EXError(RifDocumento + QString::fromUtf8(TestiAggregazione.TipoDocumentoNonValido));
    // The cast loses nothing, because only the types of the table above reach this line and the
    // highest is 101.
    Rigo.FlTipoDocumento = short(P.FlTipoDocumento);
    Rigo.KDoc = P.DST->FieldByName(QLatin1String(campo))->AsInteger();
    Rigo.TipoRecord = TipoRecord;
    Rigo.Progressivo = Progressivo;
    Rigo.Codice.clear();
    Rigo.Importo1 = Rigo.Importo2 = Rigo.Importo3 = 0;
    Rigo.Controvalore1 = Rigo.Controvalore2 = Rigo.Controvalore3 = 0;
    Rigo.Data = 0;
    Rigo.NumRata = 0;
    Rigo.DataInizio = 0;
    Rigo.DataFine = 0;
}
