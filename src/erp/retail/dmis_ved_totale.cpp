// Bringing a retail sale to the amount collected: voucher rows per VAT rate, or the product rows'
// prices lowered in proportion, the rounding remainder to the allowance.
#include "erp/retail/dmis_ved.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sved01.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_documenti.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QVariantList>
#include <map>
#include <vector>

namespace
{
// The document type handed to the row-type, valuation, warehouse, unit and account services below.
// They have to agree on it, so it is named once.
constexpr int TipoDocVendita = 6;

// A field the dataset lacks is skipped without an error, so the same lists of names serve datasets
// with different columns. A misspelt name passes just as quietly.
void Scrivi(TDataSet *ds, const QString &nome, const QVariant &v)
{
    if (TField *f = ds->FindField(nome))
        f->SetValue(v);
}

// Gives null when the base module does not exist; Trova takes that null as "not found", so callers
// need no check of their own.
TXlkTable *LkContesto(const char *nome) { return DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr; }

// Opens the lookup on first use and leaves it standing on the row found, which is where callers
// then read their fields. One value goes to Locate bare, several go as a list in the order of the
// semicolon-separated names.
bool Trova(TXlkTable *lk, const char *campi, const QVariantList &valori)
{
    if (!lk)
        return false;
    if (!lk->Active())
        lk->Open();
    return lk->Locate(QLatin1String(campi), valori.size() == 1 ? valori.first() : QVariant(valori), {});
}

// The rate of a VAT code, when the code is known.
bool Aliquota(const QString &idIva, double &aliquota)
{
    TXlkTable *lk = LkContesto("lkAliquoteIva");
    // On an empty or unknown code the output keeps the value the caller gave it, so callers set it
    // to 0 beforehand.
    if (idIva.isEmpty() || !Trova(lk, "IdIva", {idIva}))
        return false;
    aliquota = NumeroCampo(lk, QStringLiteral("Aliquota"));
    return true;
}

// The head's fields the change resets, as they were.
const char *const CampiTestaModificati[] = {"Acconto", "Resto", "Abbuono", "Sconto1", "Sconto2", "Sconto3",
                                            "Sconto4", "Sconto5", "Scontopagamento", "Arrotondamento"};
// The row's fields a lowered price changes.
const char *const CampiRigoModificati[] = {"Prezzo", "ImportoLordo", "ImportoNetto", "ImportoNN", "Sconto1", "Sconto2",
                                           "Sconto3", "Sconto4", "Sconto5", "ControValoreL", "ControValoreN",
                                           "ControValoreNN"};

// What the change did to the caller's datasets, so that a failure can put it back.
struct TAnnullaModifica {
    TDataSet *Testa;
    TDataSet *Righe;
    // Holds just the fields the head really has, keyed by name.
    std::map<QString, QVariant> TestaPrima;
    // An entry is -1 from the Append until the row is posted, and its real bookmark afterwards.
    std::vector<TBookmark> Aggiunte;
    // Each changed row's bookmark with the values it had before its Edit.
    std::vector<std::pair<TBookmark, std::map<QString, QVariant>>> Modificate;

    // Undoes in the order pending row, changed rows, appended rows, head. The head is written back
    // but not posted, so it stays in the edit state the change put it in.
    void Ripristina()
    {
        // A failure between Append or Edit and Post leaves a row open. It is dropped first, so
        // that the moves below start from a settled dataset; an appended row not yet posted
        // disappears here.
        if (Righe->State() == dsInsert || Righe->State() == dsEdit)
            Righe->Cancel();
        for (auto it = Modificate.rbegin(); it != Modificate.rend(); ++it) {
            if (!Righe->BookmarkValid(it->first))
                continue;
            Righe->GotoBookmark(it->first);
            Righe->Edit();
            // The saved amounts are written back as they were, not recalculated, so no rounding
            // can creep into the restored row.
            for (const auto &[nome, valore] : it->second)
                Scrivi(Righe, nome, valore);
            Righe->Post();
        }
        for (auto it = Aggiunte.rbegin(); it != Aggiunte.rend(); ++it)
            if (Righe->BookmarkValid(*it)) {
                Righe->GotoBookmark(*it);
                Righe->Delete();
            }
        for (const auto &[nome, valore] : TestaPrima)
            Scrivi(Testa, nome, valore);
    }
};

// The new price of a row the lowering takes, 0 when its price would round to nothing.
struct TPrezzoRidotto {
    // Stays false for a row of another type, a zero quantity or a price that rounds to zero; the
    // other two fields then mean nothing.
    bool Preso = false;
    double Prezzo = 0;
    // Handed back so that the caller can add the VAT to the row's new amount. It stays 0 when the
    // amount was scaled as it stood.
    double Aliquota = 0;
};

// Works out the price from the current row without writing to it, so the trial scan and the real
// pass can both call it and reach the same verdict. With ImportoNN 100, rate 20, a total of 120
// and a new total of 90, the gross 120 becomes 90, the net 75, and a quantity of 2 gives a price
// of 37.50. The caller must have ruled out a zero totDocumento, which is the divisor here.
TPrezzoRidotto PrezzoRidotto(TDataSet *r, int tipoProdotto, int tipoBuono, bool scorporo, double nuovoTotale,
                             double totDocumento, int decPrezzo, int decValore)
{
    TPrezzoRidotto p;
    const int tipo = InteroCampo(r, QStringLiteral("TipoRigo"));
    if (tipo != tipoProdotto && tipo != tipoBuono)
        return p;
    const double quantita = NumeroCampo(r, QStringLiteral("Quantita"));
    // The quantity divides the amount further down, so a zero has to leave here.
    if (ConfrontaValori(-1, quantita, 0) == 0)
        return p;
    const double nn = NumeroCampo(r, QStringLiteral("ImportoNN"));
    double importo = nn * nuovoTotale / totDocumento;
    double aliquota = 0;
    // Where the sale's reason does not ask for VAT to be split out, the row amount is net: VAT is
    // added, the gross is scaled, and the net is taken back out. Otherwise, or with an unknown VAT
    // code, the plain proportion above stands.
    if (!scorporo && Aliquota(TestoCampo(r, QStringLiteral("IdIva")), aliquota)) {
        double iva = 0;
        CalcolaPercentuale(iva, decValore, nn, aliquota);
        double netto = 0, ivaNuova = 0;
        ScorporaIvaImporto(decValore, netto, ivaNuova, (nn + iva) * nuovoTotale / totDocumento, aliquota);
        importo = netto;
    }
    const double prezzo = Arrotonda(decPrezzo, importo / quantita);
    // With two decimals a price of 0.004 becomes 0.00. Such a row keeps its old price instead of
    // being given away for nothing.
    if (ConfrontaValori(decPrezzo, prezzo, 0) == 0)
        return p;
    p.Preso = true;
    p.Prezzo = prezzo;
    p.Aliquota = aliquota;
    return p;
}
}  // namespace

// FlCfg 1 appends a negative voucher row per VAT rate; FlCfg 2 lowers the product prices and falls
// back on vouchers when no row can take a lower price. False means the user declined, a check
// failed or the change was rolled back. On true the head is still in edit state, not posted here.
bool TDMISVed::ModificaTotaleVendita(double TotIncasso, TDataSet *dsTesta, TDataSet *dsRighe, TDataSet *dsTotali,
                                     const TKFormati *nFormati, int FlCfg, bool FlRichiesta)
{
    if (FlRichiesta &&
        MostraMessaggio(QStringLiteral("L'incasso è inferiore al totale, modifico il totale della vendita ?"),
                        mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return false;
    if (!dsTesta || !dsRighe || !dsTotali)
        return false;
    const TKFormati &formati = nFormati ? *nFormati : Formati();
    const int decPrezzo = formati.GetDecimali(fnPrezzoES);
    const int decValore = formati.GetDecimali(fnValoreES);
    const QString prodottoBuono = ConfigDitta ? ConfigDitta->SVED01().IdProdottoBuono() : QString();
    const int tipoBuono = ConfigDitta ? ConfigDitta->SVED01().TipoRigoBuono() : 0;
    const double totDocumento = NumeroCampo(dsTotali, QStringLiteral("TotDocumento"));
    // The head's rounding is taken off the amount collected because the field is cleared further
    // down, so it must be read before that. Collecting 90 with a rounding of 0.50 gives a new
    // total of 89.50, and from a total of 100 a reduction of 10.50.
    const double nuovoTotale = TotIncasso - NumeroCampo(dsTesta, QStringLiteral("Arrotondamento"));
    const double riduzione = totDocumento - nuovoTotale;
    const QString causale = TestoCampo(dsTesta, QStringLiteral("IdCausale"));
    TXlkTable *lkCausali = LkContesto("lkCausaliVendita");
    const bool causaleTrovata = !causale.isEmpty() && Trova(lkCausali, "IdCausale", {causale});
    // Read straight after Trova, while the lookup still stands on the reason found. Without a
    // reason the amounts count as net and the warehouse is 0.
    const bool scorporo = causaleTrovata && InteroCampo(lkCausali, QStringLiteral("FlScorporo")) == 1;
    const int magCausale = causaleTrovata ? InteroCampo(lkCausali, QStringLiteral("IdMagazzino")) : 0;
    QString lista;
    const int tipoProdotto = TipoRigoProdotto(TipoDocVendita, causale, lista);

    // Everything that would stop the change half-way is checked before anything is touched.
    if (FlCfg != 1 && FlCfg != 2) {
        MostraMessaggio(QStringLiteral("Modalità di modifica del totale <%1> non gestita").arg(FlCfg), mtWarning, mbOK);
        return false;
    }
    // The total divides both the lowered prices and the voucher shares.
    if (ConfrontaValori(decValore, totDocumento, 0) == 0) {
        MostraMessaggio(QStringLiteral("Il totale della vendita è zero: impossibile modificarlo"), mtWarning, mbOK);
        return false;
    }
    bool conBuoni = FlCfg == 1;
    if (FlCfg == 2) {
        conBuoni = true;
        // The trial scan moves through the caller's rows, so the current one is remembered and
        // returned to. The scan stops at the first row that can take a lower price, since one is
        // enough to do without vouchers.
        const TBookmark qui = dsRighe->GetBookmark();
        dsRighe->DisableControls();
        dsRighe->First();
        while (conBuoni && !dsRighe->Eof()) {
            if (PrezzoRidotto(dsRighe, tipoProdotto, tipoBuono, scorporo, nuovoTotale, totDocumento, decPrezzo, decValore).Preso)
                conBuoni = false;
            dsRighe->Next();
        }
        if (dsRighe->BookmarkValid(qui))
            dsRighe->GotoBookmark(qui);
        dsRighe->EnableControls();
    }
    TXlkTable *lkArticoli = LkContesto("lkArticoli");
    // The voucher product is required just when vouchers will be written; lowering prices works
    // without one configured.
    if (conBuoni && !Trova(lkArticoli, "IdProdotto", {prodottoBuono})) {
        MostraMessaggio(QStringLiteral("Codice prodotto <%1> non valido").arg(prodottoBuono), mtWarning, mbOK);
        return false;
    }

    TField *abbuono = dsTesta->FindField(QStringLiteral("Abbuono"));
    // The handlers are copied before being detached, so that resetting and writing Abbuono below
    // does not set off the caller's reactions halfway through the change.
    const TFieldNotifyEvent onChange = abbuono ? abbuono->OnChange : TFieldNotifyEvent();
    const TFieldNotifyEvent onValidate = abbuono ? abbuono->OnValidate : TFieldNotifyEvent();
    if (abbuono) {
        abbuono->OnChange = nullptr;
        abbuono->OnValidate = nullptr;
    }
    dsRighe->DisableControls();
    // Declared outside the try, so it runs on success and on failure alike, and after a rollback:
    // the rows and head are put back while the Abbuono handlers are still detached.
    struct TRipristinaControlli {
        TDataSet *Testa, *Righe;
        TField *Abbuono;
        TFieldNotifyEvent OnChange, OnValidate;
        ~TRipristinaControlli()
        {
            // Loops until no disable is pending, so nested ones are released too, including any
            // the caller held on entry.
            while (Righe->ControlsDisabled())
                Righe->EnableControls();
            if (Abbuono) {
                Abbuono->OnChange = OnChange;
                Abbuono->OnValidate = OnValidate;
            }
            // Assigning the field its own value changes no data, so just the reactions to the
            // assignment matter, and they find the Abbuono handlers back in place. The catch is
            // needed because an exception leaving a destructor ends the program.
            try {
                if (TField *f = Testa->FindField(QStringLiteral("FlStatoTRF")))
                    f->SetValue(f->Value());
            } catch (const std::exception &) {
                // The head refused its own value back: nothing was changed by it.
            }
        }
    } ripristina{dsTesta, dsRighe, abbuono, onChange, onValidate};

    if (dsTesta->State() != dsEdit && dsTesta->State() != dsInsert)
        dsTesta->Edit();
    // The snapshot has to be complete before the first write to the head, or a rollback would
    // restore values already changed.
    TAnnullaModifica annulla{dsTesta, dsRighe, {}, {}, {}};
    for (const char *c : CampiTestaModificati)
        if (TField *f = dsTesta->FindField(QLatin1String(c)))
            annulla.TestaPrima[QLatin1String(c)] = f->Value();
    try {
        // What is left to pay after the voucher and the discount at payment: a new total of 90
        // with 20 and 5 gives 65.
        Scrivi(dsTesta, QStringLiteral("Acconto"),
               nuovoTotale - NumeroCampo(dsTesta, QStringLiteral("ValoreVoucher")) - NumeroCampo(dsTesta, QStringLiteral("ScontoAPagare")));
        // With the head's discounts and rounding at zero, the new total rests on the rows, plus
        // any remainder written to Abbuono at the end.
        for (const char *c : {"Resto", "Abbuono", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5",
                              "Scontopagamento", "Arrotondamento"})
            Scrivi(dsTesta, QLatin1String(c), 0.0);

        // Values the current row, which must be open for editing, from the given mode up to 6;
        // mode m fills the field at index m-1. Starting at 1 fills all six amounts, starting at 4
        // just the three ControValore ones. The row is loaded once, before any of them is written.
        const auto valutaRigo = [&](int primoModo) {
            TKRigoDoc rigo;
            if (!CaricaRigoDoc(TipoDocVendita, *dsTesta, *dsRighe, rigo))
                throw EXError(QStringLiteral("Impossibile valorizzare il rigo della vendita"));
            rigo.DecPrezzo = decPrezzo;
            rigo.DecValore = decValore;
            static const char *const campi[6] = {"ImportoLordo", "ImportoNetto", "ImportoNN",
                                                 "ControValoreL", "ControValoreN", "ControValoreNN"};
            for (int modo = primoModo; modo <= 6; ++modo)
                Scrivi(dsRighe, QLatin1String(campi[modo - 1]),
                       CalcolaValoreRigoDoc(rigo, modo, false, QString(), false, false, false, false));
        };

        if (!conBuoni) {
            double somma = 0;
            dsRighe->First();
            while (!dsRighe->Eof()) {
                const TPrezzoRidotto p =
                    PrezzoRidotto(dsRighe, tipoProdotto, tipoBuono, scorporo, nuovoTotale, totDocumento, decPrezzo, decValore);
                if (p.Preso) {
                    std::map<QString, QVariant> prima;
                    for (const char *c : CampiRigoModificati)
                        if (TField *f = dsRighe->FindField(QLatin1String(c)))
                            prima[QLatin1String(c)] = f->Value();
                    // Recorded before the Edit, so a failure at any later step finds the old
                    // values.
                    annulla.Modificate.emplace_back(dsRighe->GetBookmark(), std::move(prima));
                    dsRighe->Edit();
                    Scrivi(dsRighe, QStringLiteral("Prezzo"), p.Prezzo);
                    // With the row discounts cleared, gross and net amounts coincide, so one
                    // rounded figure fills all three: 3 pieces at 33.33 give 99.99.
                    const double lordo = Arrotonda(decValore, NumeroCampo(dsRighe, QStringLiteral("Quantita")) * p.Prezzo);
                    Scrivi(dsRighe, QStringLiteral("ImportoLordo"), lordo);
                    Scrivi(dsRighe, QStringLiteral("ImportoNetto"), lordo);
                    Scrivi(dsRighe, QStringLiteral("ImportoNN"), lordo);
                    for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
                        Scrivi(dsRighe, QLatin1String(c), 0.0);
                    // Comes after the price and discounts are written, because the row is loaded
                    // again from the dataset.
                    valutaRigo(4);
                    dsRighe->Post();
                    const double nn = NumeroCampo(dsRighe, QStringLiteral("ImportoNN"));
                    somma += nn;
                    // The new total includes VAT, so net rows need theirs added before the
                    // comparison: 75 at 20 per cent adds 15.
                    if (!scorporo)
                        somma += Arrotonda(decValore, nn * p.Aliquota / 100);
                }
                dsRighe->Next();
            }
            // What rounding the unit prices left over. For 3 pieces and a new total of 100, a
            // price of 33.33 yields 99.99 and the difference is -0.01.
            const double differenza = Arrotonda(decValore, somma - nuovoTotale);
            if (ConfrontaValori(decValore, differenza, 0) != 0)
                Scrivi(dsTesta, QStringLiteral("Abbuono"), differenza);
            return true;
        }

        double somma = 0;
        for (int i = 1; i <= 10; ++i) {
            // The totals hold their VAT slots in numbered fields, so 1 becomes 01 and 10 stays 10.
            // The slots are read in order and the first empty code ends the loop.
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            const QString idIva = TestoCampo(dsTotali, QStringLiteral("IdIva") + n).trimmed();
            if (idIva.isEmpty())
                break;
            dsRighe->Append();
            annulla.Aggiunte.push_back(-1);
            Scrivi(dsRighe, QStringLiteral("TipoRigo"), tipoBuono);
            Scrivi(dsRighe, QStringLiteral("IdProdotto"), prodottoBuono);
            // Repeated for each voucher because the services called in the previous round are
            // given this lookup or may share it, and the fields read below depend on its position.
            if (!Trova(lkArticoli, "IdProdotto", {prodottoBuono}))
                throw EXError(QStringLiteral("Codice prodotto <%1> non valido").arg(prodottoBuono));
            if (IServiziRegistri *registri = ServiziRegistri())
                registri->AssegnaMagazzinoRigo(TipoDocVendita, InteroCampo(dsTesta, QStringLiteral("IdOperatore")), causale, 0,
                                               magCausale, InteroCampo(lkArticoli, QStringLiteral("IdMagazzino")),
                                               dsRighe->FindField(QStringLiteral("IdMagazzino")));
            Scrivi(dsRighe, QStringLiteral("Descrizione"), TestoCampo(lkArticoli, QStringLiteral("DsProdotto")));
            if (IServiziMagazzino *magazzino = ServiziMagazzino()) {
                const QString um = magazzino->ProponiIdUmPref(TipoDocVendita, prodottoBuono, lkArticoli);
                Scrivi(dsRighe, QStringLiteral("IdUM"), um);
                Scrivi(dsRighe, QStringLiteral("FattConvProd"), magazzino->ProponiFattConvProd(prodottoBuono, um));
            }
            const int lingua = InteroCampo(dsTesta, QStringLiteral("IdLingua"));
            TXlkTable *lkLingua = lingua > 0 ? LkContesto("lkDescrLingua") : nullptr;
            // Descriptions go from general to specific and the last one written wins: the
            // product's own, then the one in the customer's language if not empty, then the one
            // agreed for the customer's account.
            if (lkLingua && Trova(lkLingua, "Tabella;Codice;IdLingua", {QStringLiteral("Articoli"), prodottoBuono, lingua}) &&
                !TestoCampo(lkLingua, QStringLiteral("Descrizione")).isEmpty())
                Scrivi(dsRighe, QStringLiteral("Descrizione"), TestoCampo(lkLingua, QStringLiteral("Descrizione")));
            TXlkTable *lkCF = LkContesto("lkArticoliCF");
            if (Trova(lkCF, "IdProdotto;IdContoTp;IdConto;FlUtilizzo",
                      {prodottoBuono, TestoCampo(dsTesta, QStringLiteral("IdClienteTp")), TestoCampo(dsTesta, QStringLiteral("IdCliente")), 0})) {
                Scrivi(dsRighe, QStringLiteral("DsCodProdotto"), TestoCampo(lkCF, QStringLiteral("DsCodProdotto")));
                // The company schema names the account's description DsProdottoCF.
                Scrivi(dsRighe, QStringLiteral("Descrizione"),
                       TestoCampo(lkCF, lkCF->FindField(QStringLiteral("DsProdottoCF")) ? QStringLiteral("DsProdottoCF")
                                                                                   : QStringLiteral("DsProdotto")));
            } else {
                Scrivi(dsRighe, QStringLiteral("DsCodProdotto"), prodottoBuono);
            }
            Scrivi(dsRighe, QStringLiteral("IdIva"), idIva);
            Scrivi(dsRighe, QStringLiteral("IdTipoRicavo"), TestoCampo(lkArticoli, QStringLiteral("IdTipoRicavo")));
            if (IServiziDocumenti *documenti = ServiziDocumenti())
                documenti->ImpostaContiRigoDoc(TipoDocVendita, dsTesta, dsRighe);
            Scrivi(dsRighe, QStringLiteral("Quantita"), 1.0);
            for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
                Scrivi(dsRighe, QLatin1String(c), 0.0);
            // Each rate bears its share of the reduction. A slot of 100 plus 20 VAT in a total of
            // 200 takes 6 of a reduction of 10; at 20 per cent that is 5 net and 1 VAT.
            double prezzo = Arrotonda(decPrezzo, (NumeroCampo(dsTotali, QStringLiteral("Imponibile") + n) +
                                                  NumeroCampo(dsTotali, QStringLiteral("Iva") + n)) *
                                                     riduzione / totDocumento);
            double aliquota = 0;
            if (!scorporo && Aliquota(idIva, aliquota)) {
                double netto = 0, iva = 0;
                ScorporaIvaImporto(decPrezzo, netto, iva, prezzo, aliquota);
                prezzo = netto;
                double ivaNetto = 0;
                // VAT is worked out again from the rounded net, not taken from the split above, so
                // that the sum reflects the price the row really carries.
                CalcolaPercentuale(ivaNetto, decPrezzo, netto, aliquota);
                somma += ivaNetto;
            }
            somma += prezzo;
            // With a quantity of 1, the minus sign is what makes the voucher lower the sale.
            Scrivi(dsRighe, QStringLiteral("Prezzo"), -prezzo);
            valutaRigo(1);
            dsRighe->Post();
            // Replaces the -1 pushed after the Append, now that the posted row has a bookmark to
            // delete it by.
            annulla.Aggiunte.back() = dsRighe->GetBookmark();
        }
        const double differenza = Arrotonda(decValore, somma - riduzione);
        if (ConfrontaValori(decValore, differenza, 0) != 0)
            Scrivi(dsTesta, QStringLiteral("Abbuono"), differenza);
        return true;
    } catch (const std::exception &e) {
        // Nothing half-done stays: the rows appended go, the prices and the head come back.
        try {
            annulla.Ripristina();
        } catch (const std::exception &) {
            // What could not be put back is left as the datasets hold it; the message says the change failed.
        }
        MostraMessaggio(QString::fromUtf8(e.what()), mtWarning, mbOK);
        return false;
    }
}
