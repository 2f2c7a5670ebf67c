// The header reading of the totals engine: the current row of the header dataset turned into the
// plain values of the parameter record, whatever the document type, with the reference text every
// message of the calculation starts with, the currency's decimals and stamp duty, the labour total
// of renovation work and the meal-voucher takings of a retail sale.

#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "context/record_ditta.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"
#include "documents/totals/letture_totali.h"

#include <initializer_list>

namespace
{

// Carries the per-type rules of this reading: the list at each call names the document types that
// have a given field or follow a given rule. An empty list matches nothing.
bool TestaTipoIn(int tipo, std::initializer_list<int> tipi)
{
    for (int t : tipi)
        if (t == tipo)
            return true;
    return false;
}

// These types name their counterparty in IdClienteTp and IdCliente; the other known types are read
// from the supplier columns. The answer also picks between the sale and purchase variants of two
// settings. Type 14 is outside the set, so code that treats it like a sale has to name it
// separately.
bool TestaTipoVendita(int tipo) { return TestaTipoIn(tipo, {0, 1, 2, 4, 6, 101}); }

// The reference prefix of each type the engine reads; null for a type it does not know.
const char *PrefissoTesta(int tipo, int flTipoDoc)
{
    // A null result does more than drop the prefix: LeggiDatiTesta then skips the whole header
    // reading. A new type needs a case here before its header fields are read at all.
    switch (tipo) {
    case 0: return "DDT. ";
    // flTipoDoc counts for this type alone: 1 gives the receipt, 2 the definitive fee invoice, and
    // 0 or another value the ordinary invoice.
    case 1: return flTipoDoc == 1 ? "Ricevuta fiscale " : (flTipoDoc == 2 ? "Parcella definitiva" : "Fattura ");
    case 2: return "Ordine ";
    case 4: return "Offerta ";
    case 6: return "Mov. vendita ";
    case 10: return "DDT. acquisto";
    case 11: return "Fattura acquisto ";
    case 12: return "Ordine fornitore ";
    case 13: return "Autofattura ";
    case 14: return "Richiesta ";
    case 20: return "DDT ";
    case 21: return "Fattura terzista ";
    case 22: return "Ordine terzista ";
    case 101: return "Parcella ";
    default: return nullptr;
    }
}

// The causal lookup of a type; null for the types read without a causal.
const char *LookupCausaleTesta(int tipo)
{
    // The types with a name here are the same nine as conCausale in LeggiDatiTesta. The two must
    // change together, since LeggiCausaleTesta uses the name without testing it for null.
    switch (tipo) {
    case 0: return "lkCausBolleCli";
    case 1: return "lkCausFattCli";
    case 2: return "lkCausOrdCli";
    case 4: return "lkCausOffCli";
    case 6: return "lkCausaliVendita";
    case 10: return "lkCausBolleFor";
    case 11: return "lkCausFattFor";
    case 13: return "lkCausFattAut";
    case 21: return "lkCLVCausaliFatture";
    default: return nullptr;
    }
}

// The typed readers below use the field at once, so they are for columns the document type is
// known to have. A column that may be absent goes through FindField instead, as in
// CalcolaTotaleManodopera.
TField *CampoTesta(const TDataSet &ds, const char *nome) { return ds.FieldByName(QLatin1String(nome)); }
QString TestoTesta(const TDataSet &ds, const char *nome) { return CampoTesta(ds, nome)->AsString(); }
int InteroTesta(const TDataSet &ds, const char *nome) { return CampoTesta(ds, nome)->AsInteger(); }
double RealeTesta(const TDataSet &ds, const char *nome) { return CampoTesta(ds, nome)->AsFloat(); }
TDateTime DataTesta(const TDataSet &ds, const char *nome) { return CampoTesta(ds, nome)->AsDateTime(); }
// Exactly 1 means true; 0, 2 or a negative value read as false.
bool FlagTesta(const TDataSet &ds, const char *nome) { return InteroTesta(ds, nome) == 1; }

// Without a company configuration the caller's default comes back. It is 0 when none is given, so
// options tested with != 0 are then off.
int ConfigTestaIntero(const char *modulo, const char *numero, const char *chiave, int predefinito = 0)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero), QLatin1String(chiave),
                                                   predefinito)
                       : predefinito;
}

// Reads the setting as text so that a decimal comma is accepted: "1,50" becomes "1.50" and then
// 1.5. Thousands separators are not understood: "1.000,50" turns into "1.000.50", which does not
// parse and gives 0.
double ConfigTestaReale(const char *modulo, const char *numero, const char *chiave)
{
    if (!ConfigDitta)
        return 0;
    const QString v = ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero), QLatin1String(chiave),
                                                QString())
                          .trimmed()
                          .replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// A company-context lookup, opened when closed; null when the company has none of that name.
TXlkTable *LookupTesta(const char *nome)
{
    // A missing company context gives null as well, so callers have to cope with a null lookup.
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// A null lookup counts as not found. On success the lookup stays on the matching row and callers
// read its fields straight afterwards, so no other search on the same lookup may come in between.
bool TrovaTesta(TXlkTable *lk, const char *campo, const QVariant &valore)
{
    return lk && lk->Locate(QLatin1String(campo), valore, {});
}

// The EU-invoice kind of the accounting causal; 0 when it is empty or missing.
int FatturaCEECausaleContabile(const QString &idCausaleCont, TLettureCostantiTotali *costanti)
{
    if (idCausaleCont.isEmpty())
        return 0;
    // The cache is optional. When there is one it answers first, by causal code, and the lookup is
    // not touched.
    if (costanti) {
        if (const auto it = costanti->CausaliContabili.constFind(idCausaleCont);
            it != costanti->CausaliContabili.constEnd())
            return *it;
    }
    TXlkTable *lk = LookupTesta("lkCausContab");
    const int cee = TrovaTesta(lk, "IdCausale", idCausaleCont) ? InteroTesta(*lk, "FlFatturaCEE") : 0;
    // The 0 of a causal that was not found is stored too, so a missing code is searched for once
    // per cache and not once per document.
    if (costanti)
        costanti->CausaliContabili.insert(idCausaleCont, cee);
    return cee;
}

// What the header reading takes of the document's causal, as the type reads it.
TCausaleLettaTotali LeggiCausaleTesta(int tipo, const QString &idCausale)
{
    TCausaleLettaTotali c;
    // A causal lookup the company does not have (subcontracting without its module) finds nothing.
    TXlkTable *causali = LookupTesta(LookupCausaleTesta(tipo));
    c.Trovata = TrovaTesta(causali, "IdCausale", idCausale);
    if (!c.Trovata)
        return c;
    // From here the lookup stands on the causal's row. Which columns are read depends on the type;
    // a field outside the type's lists keeps the value the record was constructed with.
    c.Scorporo = FlagTesta(*causali, "FlScorporo");
    if (TestaTipoIn(tipo, {0, 1, 2, 4}))
        c.IvaManodopera = FlagTesta(*causali, "FlIvaManodopera");
    if (TestaTipoIn(tipo, {1, 6, 11, 13, 21}))
        c.IdCausaleCont = TestoTesta(*causali, "IdCausaleCont");
    // Both types use this number to recognise a credit note, but differently: type 1 looks it up
    // in XElencoTipiDocFatture, type 11 compares it with 3.
    if (tipo == 1 || tipo == 11)
        c.FlTipoDocumento = InteroTesta(*causali, "FlTipoDocumento");
    if (tipo == 1) {
        c.TipoEmissione = InteroTesta(*causali, "FlTipoEmissione");
        c.FatturaXML = FlagTesta(*causali, "FlFatturaXML");
    }
    return c;
}

} // namespace

// Fills P in place, and the steps depend on their order. Step 3 supplies the currency,
// counterparty, causal and dates used by the later ones; step 5 sets DecDivisa, needed for the
// duty, the labour total and the voucher comparison; step 7 sets FlIvaManodopera, which decides
// whether step 10 runs. Moving a step up makes it work on values left from before the call.
void TDMICalcoloTotaliDocs::LeggiDatiTesta(TXParam_TotaliDocs &P)
{
    const int tipo = P.FlTipoDocumento;
    const bool vendita = TestaTipoVendita(tipo);
    // Null when no constant readings are kept; each step below then goes to its lookup or dataset
    // directly. Both paths call the same reading code, so a change there serves both.
    TLettureCostantiTotali *costanti = LettureCostanti();

    // 1. Commission settings.
    P.FlProvvigioniRigo = ConfigTestaIntero("BPRA", "01", "FlProvvRigo") != 0;
    P.FlAgentiRigo = ConfigTestaIntero("BPRA", "01", "FlAgentiRigo") != 0;
    P.FlScontoProvv = ConfigTestaIntero("BPRA", "01", "FlScontoPag") != 0;
    P.TipoCalcoloProvv = ConfigTestaIntero("BPRA", "01", "FlTipoCalcolo");

    // 2. Only purchase and subcontractor invoices compare a VAT summary.
    if (tipo != 11 && tipo != 21)
        P.DatiIvaDocumento = nullptr;

    // 3. Header fields by type: a type the engine does not know reads nothing.
    const TDataSet *pT = P.DST;
    // Stays null when there is no header dataset and also when the type is unknown. In both cases
    // step 3 is skipped, RifDocumento ends up empty and the header fields of P keep what they held
    // before the call.
    const char *prefisso = nullptr;
    if (pT) {
        // The receipt and the definitive fee invoice are told apart by the header's own sub-type.
        prefisso = PrefissoTesta(tipo, tipo == 1 ? InteroTesta(*pT, "FlTipoDoc") : 0);
    }
    RifDocumento = prefisso ? QString::fromUtf8(prefisso) : QString();
    if (prefisso) {
        const TDataSet &T = *pT;
        const TDateTime dataDocumento = DataTesta(T, "DataDocumento");
        if (vendita) {
            P.IdClienteTp = TestoTesta(T, "IdClienteTp");
            P.IdCliente = TestoTesta(T, "IdCliente");
        } else {
            // Supplier codes land in the same two fields as customer codes, so later code reads
            // P.IdCliente for either side; step 7 uses it as the supplier.
            P.IdClienteTp = TestoTesta(T, "IdFornitoreTp");
            P.IdCliente = TestoTesta(T, "IdFornitore");
        }
        P.IdDestinazione = InteroTesta(T, "IdDestinazione");
        P.IdCausale = TestoTesta(T, "IdCausale");
        P.IdDivisa = TestoTesta(T, "IdDivisa");
        P.CambioDoc = RealeTesta(T, "Cambio");
        // CambioDoc keeps the rate as written on the document, while Cambio is the factor derived
        // from it for the accounting currency. The factor is taken at the document's own date,
        // even for types whose DataDoc is the external date.
        P.Cambio = FattoreCambioMonetaConto(P.IdDivisa, P.CambioDoc, dataDocumento);
        // For these types the date that counts is the one on the counterparty's document.
        // DataRicerca further down follows the same rule but adds type 10, so a type 10 document
        // has DataDoc from DataDocumento and DataRicerca from DataDocEsterno.
        P.DataDoc = TestaTipoIn(tipo, {11, 13, 21}) ? DataTesta(T, "DataDocEsterno") : dataDocumento;
        P.DataDiv = DataTesta(T, "DataPagamento");
        P.IdPagamento = TestoTesta(T, "IdPagamento");
        if (TestaTipoIn(tipo, {0, 1, 2, 6, 101})) {
            P.IdAgente1 = TestoTesta(T, "IdAgente1");
            P.ProvvAgente1 = RealeTesta(T, "Provvigione1");
            P.IdAgente2 = TestoTesta(T, "IdAgente2");
            P.ProvvAgente2 = RealeTesta(T, "Provvigione2");
        } else {
            // P may still hold another document's values, so a type without agents has to clear
            // them. The zeros in the other branches of this step are there for the same reason.
            P.IdAgente1.clear();
            P.ProvvAgente1 = 0;
            P.IdAgente2.clear();
            P.ProvvAgente2 = 0;
        }
        if (tipo == 6) {
            P.IdAgente3 = TestoTesta(T, "IdAgenteAddetto");
            P.ProvvAgente3 = RealeTesta(T, "ProvvigioneAddetto");
        } else {
            P.IdAgente3.clear();
            P.ProvvAgente3 = 0;
        }
        // One factor brings all the percentages to the sign the calculation expects: with -1, a
        // stored 10 becomes -10. CalcolaTotaleManodopera relies on it, since it divides by 100 + s
        // and so takes a discount as negative.
        const double segno = ApplConfig.SegnoSconto;
        P.Sconto1 = RealeTesta(T, "Sconto1") * segno;
        P.Sconto2 = RealeTesta(T, "Sconto2") * segno;
        P.Sconto3 = RealeTesta(T, "Sconto3") * segno;
        P.Sconto4 = RealeTesta(T, "Sconto4") * segno;
        P.Sconto5 = RealeTesta(T, "Sconto5") * segno;
        P.ScontoPag = RealeTesta(T, "ScontoPagamento") * segno;
        // From here to SpeseIncasso, a type left out of a charge gets 0 without its column being
        // read, so the header of that type need not have the column.
        P.SpeseTrasporto = tipo == 6 ? 0 : RealeTesta(T, "SpeseTrasporto");
        P.SpeseImballo = tipo == 6 ? 0 : RealeTesta(T, "SpeseImballo");
        P.SpeseVarie = TestaTipoIn(tipo, {4, 6, 14}) ? 0 : RealeTesta(T, "SpeseVarie");
        P.SpeseArt15 = TestaTipoIn(tipo, {6, 14}) ? 0 : RealeTesta(T, "SpeseArt15");
        P.SpeseIncasso = TestaTipoIn(tipo, {0, 1, 2, 4, 11, 20, 21, 22, 101}) ? RealeTesta(T, "SpeseIncasso") : 0;
        if (TestaTipoIn(tipo, {0, 1, 2, 6, 10, 11, 13})) {
            P.Acconto = RealeTesta(T, "Acconto");
            P.Abbuono = RealeTesta(T, "Abbuono");
        } else {
            P.Acconto = 0;
            P.Abbuono = 0;
        }
        if (tipo == 6) {
            P.ValoreVoucher = RealeTesta(T, "ValoreVoucher");
            P.Arrotondamenti = RealeTesta(T, "Arrotondamento");
            P.ScontoAPagare = RealeTesta(T, "ScontoAPagare");
        } else {
            P.ValoreVoucher = 0;
            P.Arrotondamenti = 0;
            P.ScontoAPagare = 0;
        }
        P.ValoreContributo = tipo == 1 ? RealeTesta(T, "ValoreContributo") : 0;
        if (TestaTipoIn(tipo, {0, 1, 2, 4, 101})) {
            P.FlSpeseIncasso = FlagTesta(T, "FlSpeseIncasso");
            P.FlSpeseBolli = FlagTesta(T, "FlSpeseBolli");
        } else {
            P.FlSpeseIncasso = false;
            P.FlSpeseBolli = false;
        }
        // The type test comes first so that FlSpeseBolliEse is read just for headers of these four
        // types; the order of the two operands matters.
        P.FlSpeseBolliEse = TestaTipoIn(tipo, {0, 1, 2, 101}) && FlagTesta(T, "FlSpeseBolliEse");
        P.IdEsclusione = TestoTesta(T, "IdEsclusione");
        P.IdListino = TestaTipoIn(tipo, {0, 1, 2, 4, 6, 14, 101}) ? TestoTesta(T, "IdListino") : QString();
        // Type 0 is the exception: its FlTipoDoc is neither read nor reset, so a value set by the
        // caller survives. Step 6 uses the field for type 1, which must therefore be read here
        // first.
        if (tipo == 1)
            P.FlTipoDoc = InteroTesta(T, "FlTipoDoc");
        else if (tipo != 0)
            P.FlTipoDoc = 0;
        P.FlScadVariate = TestaTipoIn(tipo, {0, 1, 2, 101}) ? InteroTesta(T, "FlScadVariate") : 0;
        P.DataRicerca = TestaTipoIn(tipo, {10, 11, 13, 21}) ? DataTesta(T, "DataDocEsterno") : dataDocumento;
        // Reset here because step 10 assigns it under conditions; a document that fails them must
        // end with 0 and not with an earlier total.
        P.TotaleManodopera = 0;
        if (tipo == 1) {
            P.FlDurata = InteroTesta(T, "FlDurata");
            P.FlTipoRdA = InteroTesta(T, "FlTipoRDA");
        } else {
            P.FlDurata = 0;
            P.FlTipoRdA = 0;
        }
        // Type 14 uses the customer setting here although its counterparty is read as a supplier.
        // For FlTipoIvaSpese below it stays on the purchase side.
        P.FlTipoRipartizione = ConfigTestaIntero("BPCF", "01", vendita || tipo == 14 ? "FlAssNCCli" : "FlAssNCFor");
        // The option belongs to the module of the document, so types 0 and 1, type 11 and type 21
        // each read their own setting. The other types have it off.
        if (tipo == 0 || tipo == 1)
            P.FlGesDateCompetenza = ConfigTestaIntero("SVEN", "01", "FlDateComp");
        else if (tipo == 11)
            P.FlGesDateCompetenza = ConfigTestaIntero("SACQ", "01", "FlDateComp");
        else if (tipo == 21)
            P.FlGesDateCompetenza = ConfigTestaIntero("SCLV", "01", "FlDateComp");
        else
            P.FlGesDateCompetenza = 0;
        P.FlTipoIvaSpese = ConfigTestaIntero("SBAS", "01", vendita ? "FlTipoIvaSpeseAtt" : "FlTipoIvaSpesePas");

        // 4. The reference text, laid out by the company's reference formats.
        RifDocumento = RifDocumento + P.IdCausale + QLatin1Char('-') + QString::number(InteroTesta(T, "Numero"));
        // The plain text built just before is handed over as an argument: type 1 with causal FA
        // and number 12 gives "Fattura FA-12". The document date and a closing ": " are then
        // added, so that a message can follow directly.
        RifDocumento = ImpostaRiferimentoDoc(tipo, P.IdCausale, InteroTesta(T, "Anno"), InteroTesta(T, "Serie"),
                                             InteroTesta(T, "Numero"), RifDocumento, true);
        QString data;
        DataInTesto(8, data, dataDocumento);
        RifDocumento += QStringLiteral(" del ") + data + QStringLiteral(": ");
    }

    // 5. Decimals of the document currency (none for a missing currency) and of the accounting one.
    int decimaliPrezzo = 0;
    // Set before the lookup so that the value is defined even when lkDivise is not available. The
    // price decimals are read by the same call but not used here.
    P.DecDivisa = 0;
    if (TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr)
        LeggiDecimaliDivisa(*divise, P.IdDivisa, P.DecDivisa, decimaliPrezzo);
    P.DecLire = Formati().GetDecimali(fnValoreIT);

    // 6. Defaults before the causal.
    P.FlFattCEE = 0;
    // Just the retail sale and the receipt can have these two options on. It is a provisional
    // choice: step 7 switches both off again when the causal has no Scorporo.
    if (tipo == 6 || (tipo == 1 && P.FlTipoDoc == 1)) {
        P.CalcolaScontoSuImportoLordo = ConfigTestaIntero("SVED", "01", "FlScontiTSuLordo") != 0;
        P.ArrotondaImportoScontoTesta = ConfigTestaIntero("SVED", "01", "FlArrotScontiS") != 0;
    } else {
        P.CalcolaScontoSuImportoLordo = false;
        P.ArrotondaImportoScontoTesta = false;
    }
    P.FlNotaCredito = false;
    P.TipoEmissione = 0;
    P.FlFatturaXML = false;

    // 7. Causal and EU classification.
    const bool conCausale = TestaTipoIn(tipo, {0, 1, 2, 4, 6, 10, 11, 13, 21});
    const bool senzaCausale = TestaTipoIn(tipo, {12, 14, 20, 22, 101});
    // conCausale and senzaCausale together cover the types known to PrefissoTesta, with no
    // overlap. An unknown type enters neither branch, so Scorporo, FlIvaManodopera and
    // IdCausaleCont keep their previous values.
    if (conCausale) {
        TCausaleLettaTotali causale;
        if (costanti) {
            // The type is part of the key because the same code can exist in several causal
            // tables: "0|VEN" and "1|VEN" are separate entries. A causal that was not found is
            // cached as well, with Trovata false.
            const QString chiave = QString::number(tipo) + QLatin1Char('|') + P.IdCausale;
            auto it = costanti->Causali.constFind(chiave);
            if (it == costanti->Causali.constEnd())
                it = costanti->Causali.insert(chiave, LeggiCausaleTesta(tipo, P.IdCausale));
            causale = *it;
        } else {
            causale = LeggiCausaleTesta(tipo, P.IdCausale);
        }
        const bool trovata = causale.Trovata;
        P.Scorporo = causale.Scorporo;
        P.FlIvaManodopera = causale.IvaManodopera;
        P.IdCausaleCont = causale.IdCausaleCont;
        if (tipo == 1) {
            if (trovata) {
                // Without the list of invoice document types the flag keeps the false given in
                // step 6.
                if (DMIBase && DMIBase->XElencoTipiDocFatture)
                    P.FlNotaCredito =
                        DMIBase->XElencoTipiDocFatture->GetTipoDocumento(causale.FlTipoDocumento).FlNotaCredito;
                P.TipoEmissione = causale.TipoEmissione;
                P.FlFatturaXML = causale.FatturaXML;
                // A causal already marked for XML settles the matter. Otherwise, if the automatic
                // option is active, the customer's delivery code decides: finding one turns the
                // flag on.
                if (!P.FlFatturaXML && DMIBase && DMIBase->ParametriConfigAuto &&
                    DMIBase->ParametriConfigAuto->FlTorvaFattureAttivo) {
                    const TDateTime data = DataTesta(*P.DST, "DataDocumento");
                    QString recapito;
                    // The administrative destination is tried first, with 0 meaning that none is
                    // set. If it yields no code, the document's own destination is tried, so that
                    // one is consulted in both cases.
                    const int amm = InteroTesta(*P.DST, "IdDestinazioneAmm");
                    if (amm != 0)
                        recapito = GetRecapitoPA(P.IdClienteTp, P.IdCliente, amm, data);
                    if (recapito.isEmpty())
                        recapito = GetRecapitoPA(P.IdClienteTp, P.IdCliente, P.IdDestinazione, data);
                    P.FlFatturaXML = !recapito.isEmpty();
                }
            }
            // The gross-discount options of step 6 hold only together with Scorporo. A receipt
            // with FlScontiTSuLordo set to 1 but a causal without Scorporo ends with both options
            // false.
            if (!P.Scorporo) {
                P.ArrotondaImportoScontoTesta = false;
                P.CalcolaScontoSuImportoLordo = false;
            }
        } else if (tipo == 6) {
            if (!P.Scorporo) {
                P.ArrotondaImportoScontoTesta = false;
                P.CalcolaScontoSuImportoLordo = false;
            }
        } else if (tipo == 11) {
            if (trovata)
                P.FlNotaCredito = causale.FlTipoDocumento == 3;
            // IdCausaleCont was filled from the document causal just above, so this has to stay
            // after that assignment. An empty code gives 0.
            P.FlFattCEE = FatturaCEECausaleContabile(P.IdCausaleCont, costanti);
        } else if (tipo == 13 || tipo == 21) {
            P.FlFattCEE = FatturaCEECausaleContabile(P.IdCausaleCont, costanti);
        }
    } else if (senzaCausale) {
        P.Scorporo = false;
        P.FlIvaManodopera = false;
        P.IdCausaleCont.clear();
    }
    // These types take the EU classification from the supplier, whereas 11, 13 and 21 take it from
    // the accounting causal; the two groups do not overlap. Type 10 still gets its Scorporo from
    // the causal branch above.
    if (P.DST && TestaTipoIn(tipo, {10, 12, 14, 20, 22})) {
        QString fornitore = P.IdCliente;
        // For types 10 and 12 the party in IdClienteFatt, when filled in, replaces the document's
        // supplier for this classification. P.IdCliente itself is not changed.
        if (tipo == 10 || tipo == 12) {
            const QString fatturazione = TestoTesta(*P.DST, "IdClienteFatt");
            if (!fatturazione.isEmpty())
                fornitore = fatturazione;
        }
        const QString esenzione = TestoTesta(*P.DST, "IdEsenzione");
        if (costanti) {
            // The key holds the three arguments of LeggiDatiFornitoreUE, with the supplier taken
            // after the replacement above. Should that reading come to depend on something more,
            // the key must include it too, or documents would share a wrong result.
            const QString chiave = QString::number(tipo) + QLatin1Char('|') + fornitore + QLatin1Char('|') + esenzione;
            auto it = costanti->FornitoriUE.constFind(chiave);
            if (it == costanti->FornitoriUE.constEnd())
                it = costanti->FornitoriUE.insert(chiave, LeggiDatiFornitoreUE(fornitore, esenzione, tipo));
            P.FlFattCEE = *it;
        } else {
            P.FlFattCEE = LeggiDatiFornitoreUE(fornitore, esenzione, tipo);
        }
    }

    // 8. The customer's withholding and invoice grouping.
    P.IdRicavoCliente.clear();
    P.FlSoggettoRDA = 0;
    P.FlRaggFattura = 0;
    // For the other types both flags stay at the 0 just assigned, and so they do when the customer
    // is not found.
    if (TestaTipoIn(tipo, {0, 1, 2, 4, 101})) {
        const auto leggi = [&] {
            TLettureCostantiTotali::TClienteLetto c;
            // The company lookup is needed even with a cache: if it is missing, the customer
            // counts as not found. When both exist, the search runs on the cache's own customer
            // dataset, which leaves the position of lkClienti alone.
            TDataSet *clienti = LookupTesta("lkClienti");
            if (clienti && costanti)
                clienti = &costanti->ClientiTesta(Database());
            if (clienti && clienti->Locate(QStringLiteral("IdConto"), P.IdCliente, {})) {
                c.Trovato = true;
                c.FlSoggettoRDA = InteroTesta(*clienti, "FlSoggettoRdA");
                c.FlRaggFattura = InteroTesta(*clienti, "FlRaggFattura");
            }
            return c;
        };
        TLettureCostantiTotali::TClienteLetto cliente;
        if (costanti) {
            // Customers not found are stored too, with Trovato false, so a missing code is not
            // searched for again.
            auto it = costanti->Clienti.constFind(P.IdCliente);
            if (it == costanti->Clienti.constEnd())
                it = costanti->Clienti.insert(P.IdCliente, leggi());
            cliente = *it;
        } else {
            cliente = leggi();
        }
        if (cliente.Trovato) {
            P.FlSoggettoRDA = cliente.FlSoggettoRDA;
            P.FlRaggFattura = cliente.FlRaggFattura;
        }
    }

    // 9. Stamp duty on exempt documents, in the document currency.
    const auto bolloDel = [this, costanti](double &importo, double &minimo, TDateTime data) {
        // Without a cache the duty is read afresh for the date, straight into the caller's
        // variables.
        if (!costanti) {
            LeggiSpeseBollo(importo, minimo, data);
            return;
        }
        int intervallo = 0;
        // Dates within one validity interval share an entry, keyed by the interval number less
        // 1e9: interval 3 gives -999999997. The offset keeps these keys well away from date
        // values, which serve as keys when no interval is found; without it, an interval number
        // could meet a date key in the same map.
        const double chiave =
            costanti->ValiditaBolli.Intervallo(Database(), "SpeseBolli", "DataInizio", data, intervallo)
                ? double(intervallo) - 1e9
                : data;
        auto it = costanti->Bolli.find(chiave);
        if (it == costanti->Bolli.end()) {
            double i = 0, m = 0;
            LeggiSpeseBollo(i, m, data);
            it = costanti->Bolli.emplace(chiave, std::make_pair(i, m)).first;
        }
        importo = it->second.first;
        minimo = it->second.second;
    };
    // For the accounting currency or the euro the duty and its minimum are used as read, with no
    // conversion.
    if (IsMonetaConto(P.IdDivisa, 0) || IsDivisaEuro(P.IdDivisa)) {
        bolloDel(P.BolloEsenzione, P.MinBolloEsenzione, P.DataDoc);
    } else if (IsDivisaLire(P.IdDivisa)) {
        // Lire amounts come from settings of their own, so neither the document date nor the
        // exchange rate affects them.
        P.BolloEsenzione = ConfigTestaReale("SVEN", "01", "ImpBolloLire");
        P.MinBolloEsenzione = ConfigTestaReale("SVEN", "01", "MinimoBolloLire");
    } else {
        // The amounts are read in the accounting currency into local variables and converted
        // afterwards, with the document's rate and the decimals found in step 5.
        double bollo = 0, minimo = 0;
        bolloDel(bollo, minimo, P.DataDoc);
        try {
            P.BolloEsenzione = ConvertiDaMonetaConto(P.IdDivisa, P.DecDivisa, bollo, P.CambioDoc, P.DataDoc);
            P.MinBolloEsenzione = ConvertiDaMonetaConto(P.IdDivisa, P.DecDivisa, minimo, P.CambioDoc, P.DataDoc);
        } catch (const EMathError &) {
            // A currency without a rate cannot carry the duty's amounts: none is charged.
            P.BolloEsenzione = 0;
            P.MinBolloEsenzione = 0;
        }
    }

    // 10. Labour total of renovation work.
    if (TestaTipoIn(tipo, {0, 1, 2, 4}) && ConfigTestaIntero("BBAS", "00", "FlGesIvaRistrutturazioni") != 0 &&
        P.FlIvaManodopera)
        P.TotaleManodopera = CalcolaTotaleManodopera(P);

    // 11. Meal-voucher takings of a retail sale.
    if (tipo == 6)
        CDati.IncassoTicket = LeggiIncassoBuoniPasto(P);

    // 12. The totals tables of the pro-forma fee mode.
    for (QString *nome : {&NomeTabellaTotali, &NomeTabellaTotaliTmp, &NomeRifTeste, &NomeOnorari, &NomeSpese,
                          &NomeAnticipazioni, &NomeBollo, &NomeTotRa, &NomeDsRA, &NomeCP, &NomeDsCP, &NomeDsIVA,
                          &NomeNettoPagare, &ChiaveTotali, &ChiaveTotaliIVA})
        nome->clear();
    // The names were all cleared just above, so mode 0 leaves them empty and nothing remains from
    // an earlier mode. Modes 1 and 2 differ in the totals table, its temporary table and the
    // column that links to the header.
    if (FlTipoTotaliProForma == 1) {
        NomeTabellaTotali = QStringLiteral("PAParcelleTot");
        NomeTabellaTotaliTmp = QStringLiteral("t_PAParcelleTotali");
        NomeRifTeste = QStringLiteral("KParcellaT");
    } else if (FlTipoTotaliProForma == 2) {
        NomeTabellaTotali = QStringLiteral("FattureCliTot");
        NomeTabellaTotaliTmp = QStringLiteral("t_FattureCliTot");
        NomeRifTeste = QStringLiteral("KFattCliT");
    }
    if (FlTipoTotaliProForma != 0) {
        NomeOnorari = QStringLiteral("Onorari");
        NomeSpese = QStringLiteral("Spese");
        NomeAnticipazioni = QStringLiteral("Anticipazioni");
        NomeBollo = QStringLiteral("Bollo");
        NomeTotRa = QStringLiteral("TotRA");
        NomeDsRA = QStringLiteral("DsRA");
        NomeCP = QStringLiteral("CP");
        NomeDsCP = QStringLiteral("DsCP");
        NomeDsIVA = QStringLiteral("DsIVA");
        NomeNettoPagare = QStringLiteral("NettoPagare");
        // Built after NomeRifTeste is chosen, since it starts with that column: mode 1 gives
        // "KParcellaT;TipoRecord;Progressivo". The VAT key below ends with Codice instead, so
        // those records are found by code and not by sequence number.
        ChiaveTotali = NomeRifTeste + QStringLiteral(";TipoRecord;Progressivo");
        ChiaveTotaliIVA = NomeRifTeste + QStringLiteral(";TipoRecord;Codice");
    }
}

// Takes the header's labour total back to its value before discounts by dividing out each
// percentage: 81 with Sconto1 and Sconto2 at -10 becomes 90 and then 100. A header without the
// column gives 0. P must already hold the signed discounts and DecDivisa.
double CalcolaTotaleManodopera(const TXParam_TotaliDocs &P)
{
    TField *campo = P.DST ? P.DST->FindField(QStringLiteral("TotaleManodopera")) : nullptr;
    if (!campo)
        return 0;
    double x = campo->AsFloat();
    // The payment discount comes first, then Sconto5 back to Sconto1. No step is rounded on the
    // way, so cents are not lost between one division and the next.
    const double sconti[] = {P.ScontoPag, P.Sconto5, P.Sconto4, P.Sconto3, P.Sconto2, P.Sconto1};
    bool nessuno = true;
    for (double s : sconti)
        if (ConfrontaValori(2, s, 0) != 0)
            nessuno = false;
    // With no discount at all the stored amount is returned as it is, without the rounding applied
    // at the end.
    if (nessuno)
        return x;
    for (double s : sconti) {
        if (ConfrontaValori(2, s, 0) == 0)
            continue;
        // A discount of -100 took everything: there is no gross to go back to, the step is left out.
        if (ConfrontaValori(6, 100 + s, 0) == 0)
            continue;
        x = x * 100 / (100 + s);
    }
    return Arrotonda(P.DecDivisa, x);
}

// An amount already present in P.IncassoTicket wins over the stored rows; the query runs when that
// amount is zero at the currency's decimals. Without a totals dataset the result is 0, whatever
// P.IncassoTicket holds.
double TDMICalcoloTotaliDocs::LeggiIncassoBuoniPasto(const TXParam_TotaliDocs &P)
{
    if (!P.DSTotali)
        return 0;
    if (ConfrontaValori(P.DecDivisa, P.IncassoTicket, 0) != 0)
        return P.IncassoTicket;
    TXSQLDataSet *q = QTotBuoniPasto();
    if (!q || !P.DST)
        return 0;
    // The query object is reused from sale to sale, so it is closed before its parameter changes;
    // the opening that follows then fetches the rows of this sale's KVenditaDettT.
    q->Close();
    q->Params.ParamByName(QStringLiteral("KVenditaDettT")).SetAsInteger(InteroTesta(*P.DST, "KVenditaDettT"));
    q->Open();
    // Every meal-voucher takings row of the sale counts.
    double totale = 0;
    // A sale without such rows never enters the loop and gives 0.
    for (; !q->Eof(); q->Next())
        totale += q->FieldByName(QStringLiteral("IncassoTIKN"))->AsFloat();
    q->Close();
    return totale;
}
