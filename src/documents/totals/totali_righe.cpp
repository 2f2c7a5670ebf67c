// The row valuation of the totals engine: every row of the document becomes one entry of VCalc
// (two when renovation labour is split off at the reduced VAT rate), valued on its stored net
// amount, or on its residual quantity when only what remains to be delivered counts, with the
// totals only rows can give: gross goods, gifts, transfers, rows bearing stamp duty or withholding.

#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"
#include "documents/totals/aliquote_totali.h"
#include "documents/totals/letture_totali.h"
#include "ui/forms/messaggi.h"

#include <initializer_list>

namespace
{

// True when the document type is in the list. The numeric types are the same ones that pick the
// row table in the realignment, such as 0, 1, 2, 4 and 12.
bool RigheTipoIn(int tipo, std::initializer_list<int> tipi)
{
    for (int t : tipi)
        if (t == tipo)
            return true;
    return false;
}

// Without a ConfigDitta the default comes back unchanged, so the rows can still be valued when no
// company configuration is loaded.
int ConfigRigheIntero(const char *modulo, const char *numero, const char *chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero), QLatin1String(chiave),
                                                   predefinito)
                       : predefinito;
}

// The settings the row valuation reads.
struct TImpostazioniRighe {
    // These initial values repeat the defaults that Leggi passes for each key, so a default has to
    // be changed in both places.
    int TipoRigoConai = 36;
    int TipoRigoConaiSA = 37;
    int TipoRigoRAE = 0;
    int FlGesCommesse = 0;
    int TipoRigoPSC = 0;
    bool Ristrutturazioni = false;
    int DecQuantita = 0;

    void Leggi()
    {
        TipoRigoConai = ConfigRigheIntero("SCON", "01", "TipoRigoConai", 36);
        TipoRigoConaiSA = ConfigRigheIntero("SCON", "01", "TipoRigoConaiSA", 37);
        TipoRigoRAE = ConfigRigheIntero("BBAS", "08", "TipoRigoRAE", 0);
        FlGesCommesse = ConfigRigheIntero("BCAN", "01", "FlGesCommesse", 0);
        TipoRigoPSC = ConfigRigheIntero("SBAS", "01", "TipoRigoPSC", 0);
        Ristrutturazioni = ConfigRigheIntero("BBAS", "00", "FlGesIvaRistrutturazioni", 0) != 0;
        // The quantity decimals come from the formats and not from the configuration. They set the
        // rounding of residual and packaging quantities.
        DecQuantita = Formati().GetDecimali(fnQuantita);
    }
};

// A pass over the rows reads the settings once and each field by name once: a document of thousands
// of rows would otherwise spend more on the lookups than on its rows (the VAT codes are the engine's
// to keep). Outside a pass (a row valued on its own) everything is read at each use.
struct TPassaggioRighe {
    bool Attivo = false;
    TImpostazioniRighe Impostazioni;
    // One remembered field. Dataset and name together are the key, because names such as Sconto1
    // are read from both the row and the header dataset.
    struct TCampoLetto {
        const TDataSet *DataSet;
        const char *Nome;
        TField *Campo;
    };
    std::array<TCampoLetto, 128> Campi{};
    // Only the first NumCampi entries of Campi count, so setting this to 0 empties the list
    // without clearing the array.
    int NumCampi = 0;
};
// Shared by the functions of this unit, so CalcolaRigo and the valuation methods benefit from a
// running pass without receiving it as a parameter. It holds one pass at a time.
TPassaggioRighe Passaggio;

// Opens the pass for the lifetime of the object and closes it on every way out of the scope,
// exceptions included, so no field pointer is reused after the rows have been read. Passes must
// not be nested: the inner guard's destructor would end the outer pass too.
class TGuardiaPassaggio {
public:
    TGuardiaPassaggio()
    {
        Passaggio.Attivo = true;
        Passaggio.Impostazioni.Leggi();
        Passaggio.NumCampi = 0;
    }
    ~TGuardiaPassaggio()
    {
        Passaggio.Attivo = false;
        Passaggio.NumCampi = 0;
    }
};

// Returns a copy. Outside a pass each call reads all the settings again, so a caller should keep
// the result in a local instead of calling once per setting.
TImpostazioniRighe ImpostazioniRighe()
{
    if (Passaggio.Attivo)
        return Passaggio.Impostazioni;
    TImpostazioniRighe i;
    i.Leggi();
    return i;
}

// The field by name; a column the dataset lacks raises the dataset's own error. The names are the
// literals of this unit, so within a pass their addresses identify them. Only for the document's own
// datasets, which keep their fields for the pass: a lookup makes its fields anew at each search.
TField *CampoRiga(const TDataSet &ds, const char *nome)
{
    // Names are compared by address, not by text. The same text at another address would not
    // match; it would be looked up again and stored as a further entry, with the same result.
    if (Passaggio.Attivo)
        for (int i = 0; i < Passaggio.NumCampi; ++i)
            if (Passaggio.Campi[i].Nome == nome && Passaggio.Campi[i].DataSet == &ds)
                return Passaggio.Campi[i].Campo;
    TField *f = ds.FieldByName(QLatin1String(nome));
    // Once the array is full, further fields are still found and returned but no longer
    // remembered, so going past 128 costs time and not correctness.
    if (Passaggio.Attivo && Passaggio.NumCampi < int(Passaggio.Campi.size()))
        Passaggio.Campi[Passaggio.NumCampi++] = {&ds, nome, f};
    return f;
}
QString TestoRiga(const TDataSet &ds, const char *nome) { return CampoRiga(ds, nome)->AsString(); }
int InteroRiga(const TDataSet &ds, const char *nome) { return CampoRiga(ds, nome)->AsInteger(); }
double RealeRiga(const TDataSet &ds, const char *nome) { return CampoRiga(ds, nome)->AsFloat(); }
TDateTime DataRiga(const TDataSet &ds, const char *nome) { return CampoRiga(ds, nome)->AsDateTime(); }

// Returns null when DMIBase or the lookup is not there, so callers must test it. A closed lookup
// is opened on first use.
TXlkTable *LookupRighe(const char *nome)
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// Packaging-contribution rows are valued on their quantity lowered by their first discount.
bool RigoConai(const TImpostazioniRighe &imp, int tipoRigo)
{
    return tipoRigo == imp.TipoRigoConai || tipoRigo == imp.TipoRigoConaiSA;
}

// The sign of the discount comes from SegnoSconto. With -1, a quantity of 100 and a first discount
// of 20 give 100 + 100 * -1 * 20 / 100 = 80, rounded to the quantity decimals.
double QuantitaConai(const TImpostazioniRighe &imp, double q, double sconto1)
{
    return Arrotonda(imp.DecQuantita, q + q * ApplConfig.SegnoSconto * sconto1 / 100);
}

const QString TestoTroppeRighe = QStringLiteral(
    "Attenzione: il documento <%1> contiene più di %2 righe. I totali calcolati NON sono corretti. "
    "Contattare il servizio di assistenza");
const QString TestoTipoRigoNonValido = QStringLiteral("Tipo rigo non valido nel documento: ");

} // namespace

// Walks the row dataset from first to last, lets CalcolaRigo append the entries, then reads them
// back to build the row totals. Returns the number of entries used in VCalc, or -1 when the
// capacity is reached or an exception is caught. TotaleMerceLordo is the one total cleared here;
// the others are added to what CDati already holds.
int TDMICalcoloTotaliDocs::CalcolaRighe(const TXParam_TotaliDocs &P, bool Flag)
{
    const int tipo = P.FlTipoDocumento;
    int numero = 0;
    CDati.TotaleMerceLordo = 0;
    try {
        // Declared inside the try, so the pass is already closed when the catch block shows its
        // message.
        TGuardiaPassaggio passaggio;
        const TImpostazioniRighe &imp = Passaggio.Impostazioni;
        TXDataSet &R = *P.DSR;
        if (!R.Active())
            R.Open();
        R.First();
        // With Flag set, types 2, 4 and 12 skip rows by FlStato and are valued on their residual,
        // while types 0 and 10 just skip the rows already marked by FlGenFattura and value the
        // others in full.
        const bool residuo = Flag && RigheTipoIn(tipo, {0, 2, 4, 10, 12});
        while (!R.Eof()) {
            bool salta = false;
            if (residuo) {
                if (RigheTipoIn(tipo, {2, 4, 12})) {
                    const int stato = InteroRiga(R, "FlStato");
                    // Any state other than 0 marks the document, but only state 2 drops the row. A
                    // row in state 1 sets FlDocEvaso and is still valued on what remains.
                    if (stato != 0)
                        CDati.FlDocEvaso = true;
                    salta = stato == 2;
                } else if (InteroRiga(R, "FlGenFattura") == 1) {
                    CDati.FlDocEvaso = true;
                    salta = true;
                }
            }
            if (!salta) {
                // Remembers where this row's entries begin. If numero is 4 and the row is split,
                // its entries are 4 and 5 and numero becomes 6; the sum below runs over exactly
                // those two.
                const int primo = numero;
                if (!CalcolaRigo(P, numero, Flag)) {
                    // The rows that did not fit would be missing from the totals: none are given.
                    return -1;
                }
                // A descriptive row adds no entry, so it skips the totals altogether.
                if (numero > primo) {
                    const int tipoRigo = InteroRiga(R, "TipoRigo");
                    PTipoRigoDoc tr = LeggiTipoRigoDoc(tipo, QString(), tipoRigo);
                    const int classe = tr ? tr->FlClasseRigo : 0;
                    // A row split for renovation labour counts with both its entries: its whole value.
                    double imponibile = 0;
                    for (int i = primo; i < numero; ++i)
                        imponibile += VCalc[i].Imponibile;
                    if (classe == 0)
                        CDati.TotaleMerceLordo += imponibile;
                    const QString idIva = TestoRiga(R, "IdIva");
                    // Class 3 takes its amount from the stored ImportoNN because CalcolaRigo sets
                    // the value of those rows to 0, so imponibile would add nothing. The other
                    // classes use the value just computed.
                    if (classe == 1 || classe == 3 || classe == 4 || classe == 5) {
                        if (Aliquote.Leggi(idIva).FlStDicOmaggi == 1) {
                            if (classe == 3)
                                CDati.TotaleCessioni += RealeRiga(R, "ImportoNN");
                            else
                                CDati.TotaleOmaggi += imponibile;
                        }
                    }
                    if (classe != 2 && RigheTipoIn(tipo, {0, 1, 13, 101}) && Aliquote.Leggi(idIva).FlBollo != 0)
                        CDati.TotaleRigheBollo += imponibile;
                    if (classe != 2 && RigheTipoIn(tipo, {0, 1, 2, 4}) && P.FlSoggettoRDA != 0) {
                        // Rows of the configured type count towards the withholding whatever their
                        // product; for the others the product's own flag decides.
                        bool conta = tipoRigo == imp.TipoRigoPSC;
                        if (!conta) {
                            const QString prodotto = TestoRiga(R, "IdProdotto");
                            // Gives -1 when the lookup is unavailable or the product is not found.
                            // Only 1 counts later, so such a row stays out of the withholding
                            // total.
                            const auto leggi = [&prodotto] {
                                TXlkTable *articoli = LookupRighe("lkArticoli");
                                if (!articoli || !articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {}))
                                    return -1;
                                // A lookup makes its fields anew at each search: never kept.
                                return articoli->FieldByName(QStringLiteral("FlApplicaRdA"))->AsInteger();
                            };
                            int rda = 0;
                            // When the shared readings are available, each product is searched
                            // once and its answer kept, a failed search included. Otherwise the
                            // lookup is searched again for each row.
                            if (TLettureCostantiTotali *costanti = LettureCostanti()) {
                                auto it = costanti->ArticoliRdA.constFind(prodotto);
                                if (it == costanti->ArticoliRdA.constEnd())
                                    it = costanti->ArticoliRdA.insert(prodotto, leggi());
                                rda = *it;
                            } else {
                                rda = leggi();
                            }
                            conta = rda == 1;
                        }
                        if (conta) {
                            // The VAT code is needed only when prices include VAT. In that case
                            // the net part is added, and a row whose code is not found adds
                            // nothing.
                            const TAliquotaTotali iva = P.Scorporo ? Aliquote.Leggi(idIva) : TAliquotaTotali();
                            if (!P.Scorporo) {
                                CDati.TotaleRigheRDA += imponibile;
                            } else if (iva.Trovata) {
                                double netto = 0, imposta = 0;
                                ScorporaIvaImporto(P.DecDivisa, netto, imposta, imponibile, iva.Aliquota);
                                CDati.TotaleRigheRDA += netto;
                            }
                        }
                    }
                }
            }
            R.Next();
        }
    } catch (const std::exception &e) {
        // Also receives the error CalcolaRigo throws for an unknown row type. CDati keeps whatever
        // the earlier rows had added, so a caller must check for -1 before using the totals.
        MostraMessaggio(RifDocumento + TestoEccezione(e), mtWarning, mbOK);
        return -1;
    }
    return numero;
}

// Values the row on which P.DSR is positioned and writes it at VCalc[NumRighe], moving NumRighe on
// by one, or by two for a split row. True also covers a descriptive row that leaves NumRighe as it
// was; false means the capacity was reached. An unknown row type throws.
bool TDMICalcoloTotaliDocs::CalcolaRigo(const TXParam_TotaliDocs &P, int &NumRighe, bool Flag)
{
    const int tipo = P.FlTipoDocumento;
    const TDataSet &R = *P.DSR;
    const int tipoRigo = InteroRiga(R, "TipoRigo");

    // 1-2. The row type; descriptive rows take no entry.
    PTipoRigoDoc tr = LeggiTipoRigoDoc(tipo, QString(), tipoRigo);
    if (!tr)
        throw EXError(TestoTipoRigoNonValido + QString::number(tipoRigo));
    if (tr->FlClasseRigo == 2)
        return true;

    // 3-4. The value, and the commission value which excluded rows keep.
    const double valoreProvv = Flag && RigheTipoIn(tipo, {2, 4, 12}) ? ValoreResiduoRigo(P) : ValoreRigo(P, true);
    // Two values part ways here. A class 3 row worth 50 gets an Imponibile of 0, but keeps 50 as
    // its commission base if its type bears commissions.
    double valore = valoreProvv;
    const TImpostazioniRighe imp = ImpostazioniRighe();
    if (tr->FlClasseRigo == 3 || tr->FlEsclusioneValore ||
        (tipoRigo == imp.TipoRigoRAE && InteroRiga(R, "FlTipoCostituzione") == 2))
        valore = 0;

    // 5-6. Entry by document type.
    const int n = NumRighe;
    // The slot is reset before it is filled, because several fields below are set only for some
    // document types and would otherwise keep what an earlier calculation left there.
    TKRigheCalc &e = VCalc[n];
    e = TKRigheCalc{};
    // Type 14 gets only row type, product and VAT code, without accounts. A type in neither list
    // keeps those fields blank but still receives its value.
    const bool conConto = RigheTipoIn(tipo, {0, 1, 2, 101, 4, 6, 10, 11, 12, 13, 21, 20, 22});
    const bool noto = conConto || tipo == 14;
    if (noto) {
        e.TipoRigo = static_cast<short>(tipoRigo);
        e.IdProdotto = TestoRiga(R, "IdProdotto");
        e.IdIva = TestoRiga(R, "IdIva");
    }
    if (conConto) {
        e.IdContoRC = TestoRiga(R, "IdConto");
        if (e.IdContoRC.isEmpty())
            e.IdContoRC = ContoCRDef;
        const int commesse = imp.FlGesCommesse;
        // Setting 2 takes the cost account from IdCommessa, any other nonzero setting from
        // IdContoCCR, each with its own fixed account when the row has none. With 0 the field
        // stays empty.
        if (commesse == 2) {
            e.IdContoCCR = TestoRiga(R, "IdCommessa");
            if (e.IdContoCCR.isEmpty())
                e.IdContoCCR = LeggiContoFisso(QStringLiteral("IdCommessa"));
        } else if (commesse != 0) {
            e.IdContoCCR = TestoRiga(R, "IdContoCCR");
            if (e.IdContoCCR.isEmpty())
                e.IdContoCCR = LeggiContoFisso(QStringLiteral("IdContoCCR"));
        }
    }
    // FlAgentiRigo decides whether the agents come from the row or the header. The percentages are
    // read from the row in both cases.
    const TDataSet &agenti = P.FlAgentiRigo ? R : *P.DST;
    if (RigheTipoIn(tipo, {0, 1, 2, 101, 6})) {
        e.IdAgente1 = TestoRiga(agenti, "IdAgente1");
        e.IdAgente2 = TestoRiga(agenti, "IdAgente2");
        e.PercProvv1 = RealeRiga(R, "Provvigione1");
        e.PercProvv2 = RealeRiga(R, "Provvigione2");
    }
    if (tipo == 6) {
        e.IdAgente3 = TestoRiga(agenti, "IdAgenteAddetto");
        e.PercProvv3 = RealeRiga(R, "ProvvigioneAddetto");
    }
    if (RigheTipoIn(tipo, {0, 1, 2, 101, 10, 11, 12, 13, 21})) {
        // Mode 1 gives each entry the header's period, mode 2 the row's own. With any other value
        // the dates stay as the reset left them.
        if (P.FlGesDateCompetenza == 1) {
            e.DataInizio = DataRiga(*P.DST, "DataInizioComp");
            e.DataFine = DataRiga(*P.DST, "DataFineComp");
        } else if (P.FlGesDateCompetenza == 2) {
            e.DataInizio = DataRiga(R, "DataInizioComp");
            e.DataFine = DataRiga(R, "DataFineComp");
        }
    }

    // 7. Suspended and rounding rows of invoices.
    if (tipo == 1 || tipo == 11) {
        const int sosp = InteroRiga(R, "FlSospFattura");
        // A suspended row of a type 1 document is marked by negating its row type: 5 is stored as
        // -5. The value -2 instead sets the rounding flag, for types 1 and 11 alike.
        if (tipo == 1 && sosp == -1)
            e.TipoRigo = static_cast<short>(-tipoRigo);
        e.FlArrotondamento = sosp == -2;
    }

    // 8. Products and other rows, and their parts kept out of the header discounts.
    if (tr->FlClasseRigo == 0) {
        // The NoSCT totals are a part of the full ones, not a separate share. Product rows of 100
        // and 40, the second without header discounts, give TotaleProdotti 140 and
        // TotaleProdottiNoSCT 40.
        const bool noSconti = TipoRigoNoScontiTesta(tipoRigo, 1);
        if (tr->FlProdotto) {
            CDati.TotaleProdotti += valore;
            if (noSconti)
                CDati.TotaleProdottiNoSCT += valore;
        } else {
            CDati.TotaleNoProdotti += valore;
            if (noSconti)
                CDati.TotaleNoProdottiNoSCT += valore;
        }
    }

    // 9. The value.
    e.Imponibile = valore;
    e.ImportoRC = valore;

    // 10. Commission bases.
    if (!tr->FlProvvigioni) {
        // The agents and percentages were filled in above before the row type's commission flag
        // was looked at, so they are cleared here together with the bases.
        e.ImponibilePR = 0;
        e.ImponibilePRL = 0;
        e.IdAgente1.clear();
        e.IdAgente2.clear();
        e.IdAgente3.clear();
        e.PercProvv1 = 0;
        e.PercProvv2 = 0;
        e.PercProvv3 = 0;
    } else {
        e.ImponibilePR = valoreProvv;
        e.ImponibilePRL = ValoreRigo(P, false);
        if (P.TipoCalcoloProvv == 1 && RigheTipoIn(tipo, {0, 1, 6})) {
            const QString listino = TestoRiga(R, "IdListino");
            if (!listino.isEmpty()) {
                TXParamLeggiPrezzoListino richiesta;
                richiesta.Inizializza();
                richiesta.IdListino = listino;
                richiesta.IdContoTp = P.IdClienteTp;
                richiesta.IdConto = P.IdCliente;
                richiesta.IdDestinazione = P.IdDestinazione;
                richiesta.IdProdotto = e.IdProdotto;
                richiesta.IdDivisa = P.IdDivisa;
                richiesta.DataTest = P.DataDoc;
                richiesta.Cambio = P.Cambio;
                richiesta.FlClasse = tipo == 6 ? 5 : 1;
                richiesta.FlTipoRicerca = 1;
                richiesta.IdUm = TestoRiga(R, "IdUm");
                richiesta.FattConv = RealeRiga(R, "FattConvProd");
                TDatiListino dati;
                if (IServiziRegistri *registri = ServiziRegistri())
                    registri->LeggiPrezzoSconti(richiesta, dati);
                // Only list type 2 changes the bases. If no registry service is available, dati
                // stays as it was constructed.
                if (dati.TipoListino == 2) {
                    // Commissions are due only on what the row sells above the list.
                    double valoreListino = Arrotonda(P.DecDivisa, RealeRiga(R, "Quantita") * RealeRiga(R, "Prezzo"));
                    // The discounts work in cascade, each on what the previous one left, with
                    // rounding only at the end. With SegnoSconto at -1, 100 with discounts 10 and
                    // 5 becomes 90 and then 85.5.
                    for (const char *sconto : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
                        valoreListino += valoreListino * ApplConfig.SegnoSconto * RealeRiga(R, sconto) / 100;
                    valoreListino = Arrotonda(P.DecDivisa, valoreListino);
                    // The base never goes below zero: 120 against 100 leaves 20, while 95 against
                    // 100 leaves 0. The gross base below follows the same rule.
                    e.ImponibilePR = ConfrontaValori(P.DecDivisa, e.ImponibilePR, valoreListino) > 0
                                         ? e.ImponibilePR - valoreListino
                                         : 0;
                    e.ImponibilePRL = ConfrontaValori(P.DecDivisa, e.ImponibilePRL, valoreListino) > 0
                                          ? e.ImponibilePRL - valoreListino
                                          : 0;
                }
            }
        }
    }

    // 11. The table's capacity.
    NumRighe = n + 1;
    // Getting past this check also guarantees that index NumRighe is still below the capacity,
    // which the labour split needs for its second entry.
    if (NumRighe >= CapacitaRigheTotali) {
        vMessaggio = TestoTroppeRighe.arg(RifDocumento).arg(CapacitaRigheTotali);
        MostraMessaggio(vMessaggio, mtInformation, mbOK);
        RegistraEventoTotali(vMessaggio);
        return false;
    }

    // 12. Renovation labour: as much of the row as twice the labour still unassigned goes to the
    // reduced VAT code, half of it being labour.
    if (RigheTipoIn(tipo, {0, 1, 2, 4}) && P.FlIvaManodopera &&
        imp.Ristrutturazioni &&
        ConfrontaValori(P.DecDivisa, P.TotaleManodopera, CDati.TotaleManodoperaAss) > 0 &&
        TestoRiga(*P.DST, "IdEsenzione").isEmpty()) {
        TKRigheCalc &prec = VCalc[NumRighe - 1];
        // With 300 of labour still unassigned and a row of 1000, 600 moves to the reduced code,
        // 400 stays on the row's own code and 300 counts as assigned.
        const double resto = P.TotaleManodopera - CDati.TotaleManodoperaAss;
        double manodopera = resto < prec.Imponibile ? resto : prec.Imponibile;
        double spostato = Arrotonda(P.DecDivisa, 2 * manodopera);
        // Twice the labour covers the whole row, so all of it moves and half counts as labour. A
        // row of 500 with 300 unassigned moves 500 and assigns 250, leaving 50 for the following
        // rows.
        if (ConfrontaValori(P.DecDivisa, spostato, prec.Imponibile) >= 0) {
            spostato = prec.Imponibile;
            manodopera = Arrotonda(P.DecDivisa, prec.Imponibile / 2);
            // Keeps the moved amount at exactly twice the rounded labour. For a row of 100.01
            // whose half rounds to 50.01, 100.02 moves and the first entry is left with -0.01, so
            // the two still add up to 100.01.
            const double doppio = Arrotonda(P.DecDivisa, 2 * manodopera);
            if (ConfrontaValori(P.DecDivisa, doppio, prec.Imponibile) != 0)
                spostato = doppio;
        }
        TKRigheCalc &nuovo = VCalc[NumRighe];
        // Agents, percentages and commission bases are not carried over. They stay on the first
        // entry, whose bases still cover the whole row, so commissions are not counted twice.
        nuovo = TKRigheCalc{};
        nuovo.TipoRigo = prec.TipoRigo;
        nuovo.IdProdotto = prec.IdProdotto;
        nuovo.IdContoRC = prec.IdContoRC;
        nuovo.IdContoCCR = prec.IdContoCCR;
        nuovo.DataInizio = prec.DataInizio;
        nuovo.DataFine = prec.DataFine;
        nuovo.IdIva = IdIvaRidottaRistr;
        nuovo.Imponibile = spostato;
        nuovo.ImportoRC = spostato;
        // Value and account amount are lowered together, so that the two entries add up to the
        // row's value in both fields.
        prec.Imponibile -= spostato;
        prec.ImportoRC -= spostato;
        ++NumRighe;
        // This running total makes the next rows take only the labour still left, and stops the
        // split once P.TotaleManodopera is reached.
        CDati.TotaleManodoperaAss += manodopera;
    }
    return true;
}

// Returns the stored net or gross amount of the current row. A packaging row with a first discount
// is instead recomputed from quantity and price, and then net and gross give the same result.
double TDMICalcoloTotaliDocs::ValoreRigo(const TXParam_TotaliDocs &P, bool Netto)
{
    const TDataSet &R = *P.DSR;
    double importo = RealeRiga(R, Netto ? "ImportoNetto" : "ImportoLordo");
    const TImpostazioniRighe imp = ImpostazioniRighe();
    if (RigoConai(imp, InteroRiga(R, "TipoRigo"))) {
        const double sconto1 = RealeRiga(R, "Sconto1");
        if (ConfrontaValori(6, sconto1, 0) != 0) {
            // For these types the quantity is in QuantitaOrd, for the others in Quantita.
            const bool ordinato = RigheTipoIn(P.FlTipoDocumento, {2, 4, 12, 14, 22, 101});
            const double q = QuantitaConai(imp, RealeRiga(R, ordinato ? "QuantitaOrd" : "Quantita"), sconto1);
            importo = Arrotonda(P.DecDivisa, q * RealeRiga(R, "Prezzo"));
        }
    }
    return importo;
}

// Values what is still open on the current row by handing its residual quantity, prices and the
// row and header discounts to CalcolaValoreRigoDoc. Meant for types 2, 4 and 12, the ones
// CalcolaRigo sends here.
double TDMICalcoloTotaliDocs::ValoreResiduoRigo(const TXParam_TotaliDocs &P)
{
    const int tipo = P.FlTipoDocumento;
    const TDataSet &R = *P.DSR;
    const TDataSet &T = *P.DST;
    const TImpostazioniRighe imp = ImpostazioniRighe();
    // Offers cancel nothing: what was not taken stays offered.
    const double annullata = tipo == 4 ? 0 : RealeRiga(R, "QuantitaAnn");
    // With 10 in QuantitaOrd, 4 in QuantitaSpe, 1 in QuantitaAnn and 2 in QuantitaSal, the
    // residual is 3. On an offer the cancelled quantity is ignored and the result is 4.
    const double residuo = Arrotonda(imp.DecQuantita, RealeRiga(R, "QuantitaOrd") - RealeRiga(R, "QuantitaSpe") -
                                                          annullata - RealeRiga(R, "QuantitaSal"));
    TKRigoDoc rigo;
    rigo.Quantita = residuo;
    rigo.Prezzo = RealeRiga(R, "Prezzo");
    rigo.Sconto1R = RealeRiga(R, "Sconto1");
    rigo.Sconto2R = RealeRiga(R, "Sconto2");
    rigo.Sconto3R = RealeRiga(R, "Sconto3");
    rigo.Sconto4R = RealeRiga(R, "Sconto4");
    rigo.Sconto5R = RealeRiga(R, "Sconto5");
    if (RigoConai(imp, InteroRiga(R, "TipoRigo")) && ConfrontaValori(6, rigo.Sconto1R, 0) != 0) {
        rigo.Quantita = QuantitaConai(imp, residuo, rigo.Sconto1R);
        // The first discount is already inside the lowered quantity, so leaving it here would
        // apply it twice. The other four are dropped as well, as in ValoreRigo.
        rigo.Sconto1R = rigo.Sconto2R = rigo.Sconto3R = rigo.Sconto4R = rigo.Sconto5R = 0;
    }
    rigo.Sconto1T = RealeRiga(T, "Sconto1");
    rigo.Sconto2T = RealeRiga(T, "Sconto2");
    rigo.Sconto3T = RealeRiga(T, "Sconto3");
    rigo.Sconto4T = RealeRiga(T, "Sconto4");
    rigo.Sconto5T = RealeRiga(T, "Sconto5");
    rigo.ScontoPag = RealeRiga(T, "ScontoPagamento");
    rigo.IdDivisa = TestoRiga(T, "IdDivisa");
    rigo.Cambio = RealeRiga(T, "Cambio");
    rigo.Data = DataRiga(T, "DataDocumento");
    rigo.FlTipoDocumento = tipo;
    // Every type other than 2 and 4 falls to the KOrdiniFor keys, which fits type 12. Sending
    // another type here needs its own key names.
    const char *testa = tipo == 2 ? "KOrdiniCliT" : (tipo == 4 ? "KOfferteCliT" : "KOrdiniForT");
    const char *riga = tipo == 2 ? "KOrdiniCliR" : (tipo == 4 ? "KOfferteCliR" : "KOrdiniForR");
    rigo.KTesta = InteroRiga(T, testa);
    rigo.KRigo = InteroRiga(R, riga);
    rigo.IdProdotto = TestoRiga(R, "IdProdotto");
    rigo.lkDivise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
    rigo.DecPrezzo = -1;
    rigo.DecValore = -1;
    // The type is tested first, so FlPrezzoForf is not read for the other types. That matters
    // because asking for a column the dataset lacks raises an error.
    const bool forfait = tipo == 2 && InteroRiga(R, "FlPrezzoForf") == 1;
    return CalcolaValoreRigoDoc(rigo, 2, forfait, QString(), false, true, false, false);
}
