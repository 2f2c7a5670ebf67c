// The generator's shared operations, on which every kind's steps are built: a head completed from
// its account and checked, a row completed from its product and prices, valued and checked, the
// row's weights, the rows' re-valuation once their details exist, the head's totals; and the
// analytic check of a document row.
#include "documents/sales/generatore/genera_documenti.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_provvigioni.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "documents/sales/dmis_ven.h"
#include "documents/services/dmis_bas.h"
#include "documents/totals/totali_docs.h"
#include "ui/forms/messaggi.h"

#include <utility>

namespace
{
// The messages of the checks. Texts ending with "<" take the value and ">".
enum class TMsgGen {
    AnnoDocumento,
    Fornitore,
    Cliente,
    Esenzione,
    Divisa,
    Pagamento,
    DataCambio,
    Destinazione,
    DestinazioneNonConsegna,
    DestinazioneAmm,
    DestinazioneNonAmm,
    Agente1Testa,
    Agente2Testa,
    TipoTrasporto,
    Spedizioniere1,
    Spedizioniere2,
    Porto,
    TipoRigo,
    Prodotto,
    ProdottoObsoleto,
    CodiceAlternativo,
    CodiceIva,
    TipoRicavo,
    QuantitaProdotto,
    QuantitaAltro,
    Magazzino,
    ContoRicavo,
    Agente1Rigo,
    Agente2Rigo,
    PrimoAgente,
    SecondoAgente,
    IvaOmaggi,
    IvaNonCoerente,
    CentroCosto,
    Commessa,
    VoceCR,
    DettaglioAnalitica,
    Progressivi,
    LetturaTestaDDT,
    LetturaTestaFattura,
    LetturaTestaOrdine,
    LetturaTestaOfferta,
    PrezzoProdotto,
};

// Pairs a message key with its UTF-8 text, so that the texts sit in one table and the checks name
// them by key.
struct TTestoMsgGen {
    TMsgGen Chiave;
    const char *Testo;
};

// TestoGen searches this table by key, so the order of the entries is free, but a new key needs
// its entry here. The form of the text decides how it is completed: one with %1 goes through
// arg(), one ending in an open "<" goes through TestoGenValore.
constexpr TTestoMsgGen TestiMsgGen[] = {
    {TMsgGen::AnnoDocumento, "Anno documento <%1> non valido"},
    {TMsgGen::Fornitore, "Fornitore non valido <"},
    {TMsgGen::Cliente, "Cliente non valido <"},
    {TMsgGen::Esenzione, "Tipo esenzione non valido <"},
    {TMsgGen::Divisa, "Codice divisa non valido <"},
    {TMsgGen::Pagamento, "Codice pagamento non valido <"},
    {TMsgGen::DataCambio, "Data cambio non presente"},
    {TMsgGen::Destinazione, "Codice destinazione non valido < "},
    {TMsgGen::DestinazioneNonConsegna, "Destinazione non di consegna merce < "},
    {TMsgGen::DestinazioneAmm, "Codice destinazione amministrativa non valido < "},
    {TMsgGen::DestinazioneNonAmm, "Destinazione non amministrativa < "},
    {TMsgGen::Agente1Testa, "Agente 1 <%1> inesistente"},
    {TMsgGen::Agente2Testa, "Agente 2 <%1> inesistente"},
    {TMsgGen::TipoTrasporto, "Tipo trasporto <%1> non valido o non utilizzabile"},
    {TMsgGen::Spedizioniere1, "Spedizioniere 1 <%1> non valido o non utilizzabile"},
    {TMsgGen::Spedizioniere2, "Spedizioniere 2 <%1> non valido o non utilizzabile"},
    {TMsgGen::Porto, "Porto <%1> non valido o non utilizzabile"},
    {TMsgGen::TipoRigo, "Tipo rigo non valido <"},
    {TMsgGen::Prodotto, "Codice prodotto errato <"},
    {TMsgGen::ProdottoObsoleto, "Il prodotto risulta obsoleto <"},
    {TMsgGen::CodiceAlternativo, "Utilizzare codice alternativo: "},
    {TMsgGen::CodiceIva, "Codice Iva errato <"},
    {TMsgGen::TipoRicavo, "Tipo ricavo errato <"},
    {TMsgGen::QuantitaProdotto, "Quantità non presente sul rigo"},
    {TMsgGen::QuantitaAltro, "Quantità non corretta"},
    {TMsgGen::Magazzino, "Codice magazzino errato <"},
    {TMsgGen::ContoRicavo, "Conto di ricavo non valido <"},
    {TMsgGen::Agente1Rigo, "Agente 1 non valido <"},
    {TMsgGen::Agente2Rigo, "Agente 2 non valido <"},
    {TMsgGen::PrimoAgente, "E' necessario indicare il primo agente"},
    {TMsgGen::SecondoAgente, "E' necessario indicare il secondo agente"},
    {TMsgGen::IvaOmaggi, "Codice Iva non valido per omaggi <"},
    {TMsgGen::IvaNonCoerente, "Codice Iva non coerente (valido solo per righe omaggio) <"},
    {TMsgGen::CentroCosto, "Codice centro di costo/ricavo %1 non valido"},
    {TMsgGen::Commessa, "Codice commessa %1 non valido"},
    {TMsgGen::VoceCR, "Codice voce di costo/ricavo %1 non valido"},
    {TMsgGen::DettaglioAnalitica,
     "Il totale del dettaglio dell'analitica <%1> non quadra con l'importo del rigo <%2>"},
    {TMsgGen::Progressivi, "Errore in aggiornamento progressivi anagrafiche"},
    {TMsgGen::LetturaTestaDDT, "Errore in lettura testa DDT"},
    {TMsgGen::LetturaTestaFattura, "Errore in lettura testa fattura"},
    {TMsgGen::LetturaTestaOrdine, "Errore in lettura testa ordine"},
    {TMsgGen::LetturaTestaOfferta, "Errore in lettura testa offerte"},
    {TMsgGen::PrezzoProdotto, "Errore in assegnazione prezzo del prodotto <%1>: %2"},
};

// A plain linear search, quick enough for a few dozen texts read when something is refused. A key
// without an entry yields an empty string, hence an empty warning, and no error.
QString TestoGen(TMsgGen m)
{
    for (const TTestoMsgGen &t : TestiMsgGen)
        if (t.Chiave == m)
            return QString::fromUtf8(t.Testo);
    return QString();
}

// A message whose text ends with "<", completed with the value.
QString TestoGenValore(TMsgGen m, const QString &valore)
{
    // For the key Divisa and the value "XYZ" the result is "Codice divisa non valido <XYZ>". A
    // text with %1 passed here would show its placeholder to the user.
    return TestoGen(m) + valore + QLatin1Char('>');
}

// Shows the text with an OK button and returns nothing: the caller has to record the refusal
// itself, as the rifiuta lambdas do by setting ok to false.
void AvvisoGen(const QString &testo)
{
    MostraMessaggio(testo, mtWarning, mbOK);
}

// The company context's lookup, opened; null when the context has none.
TXlkTable *LkGen(const char *nome)
{
    // The lookup belongs to the company context and stays open after use. Its current record is
    // shared by whoever uses it, so a caller must locate its code again after calling services
    // that may move it.
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// The context's read-only query of that name, opened; null when the context has none.
TXQuery *QyGen(const char *nome)
{
    TXQuery *q = DMIBase ? DMIBase->Query(QLatin1String(nome)) : nullptr;
    if (q && !q->Active())
        q->Open();
    return q;
}

// A missing lookup answers like a code that is not found. The completing methods then skip the
// copy, while the checks refuse the code, so an absent table does not let a wrong code through. On
// true the lookup stands on the record found, which callers read right after.
bool TrovaGen(TDataSet *lk, const QString &campi, const QVariant &valori)
{
    return lk && lk->Locate(campi, valori, {});
}

// The heads and rows of the kinds differ in their columns: a column a table does not carry reads
// as empty and is not written.
TField *CampoGen(TDataSet *ds, const QString &nome)
{
    // The accessors below all go through this search, which is why they accept a null dataset as
    // well as an unknown column.
    return ds ? ds->FindField(nome) : nullptr;
}
QString TestoGen(TDataSet *ds, const QString &nome)
{
    TField *f = CampoGen(ds, nome);
    // A missing column and an empty text give the same answer. Where the difference counts,
    // callers test CampoGen first, as CompletaRigoDoc does before it fills IdUM or IdConto.
    return f ? f->AsString() : QString();
}
int InteroGen(TDataSet *ds, const QString &nome)
{
    TField *f = CampoGen(ds, nome);
    return f ? f->AsInteger() : 0;
}
double RealeGen(TDataSet *ds, const QString &nome)
{
    TField *f = CampoGen(ds, nome);
    // A missing column reads as 0, so sums and zero tests go on without it. The head totals in
    // AggiornaTestaDoc need the opposite and have their own zero test.
    return f ? f->AsFloat() : 0;
}
void ScriviGen(TDataSet *ds, const QString &nome, const QVariant &valore)
{
    // The dataset must already be in edit or insert state, because nothing is opened here. A
    // column that does not exist is skipped silently, so a misspelt name shows up as a value that
    // stays empty.
    if (TField *f = CampoGen(ds, nome))
        f->SetAsVariant(valore);
}

// Empty by the field's data type: a text "", a number 0 (reals at 6 decimals), a date not after 0.
bool VuotoGen(TField *f)
{
    // A column the table does not carry is empty: nothing to fill from it, nothing written into it.
    if (!f)
        return true;
    // The order of the tests matters. Dates are judged by their own rule, and reals come before
    // the general numeric test, since read as an integer a rate of 0.4 would become 0 and be
    // overwritten as if empty.
    const TFieldType t = f->DataType();
    if (IsTipoData(t))
        return f->IsNull() || f->AsFloat() <= 0;
    // At 6 decimals 0.0000001 counts as empty and 0.4 does not.
    if (t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd || t == ftSingle)
        return ConfrontaValori(6, f->AsFloat(), 0) == 0;
    if (IsTipoNumerico(t) || t == ftBoolean)
        return f->AsInteger() == 0;
    // A text made of blanks is not empty here: it is kept and not replaced by an inherited value.
    return f->AsString().isEmpty();
}

// A code as its lookup's key wants it: a number field (NULL as 0) as a number, any other as text.
QVariant ChiaveGen(TField *f)
{
    // A missing column gives an empty text, which then looks for an empty code in the lookup.
    if (!f)
        return QString();
    if (IsTipoNumerico(f->DataType()))
        return f->IsNull() ? 0 : f->AsInteger();
    return f->AsString();
}

// Clears a field by its data type.
void PulisciGen(TDataSet *ds, const QString &nome)
{
    // Dates become NULL, numbers and booleans 0, and texts the empty string. These are the values
    // VuotoGen takes as empty, so a field cleared here can be filled again by the inheriting
    // steps.
    TField *f = CampoGen(ds, nome);
    if (!f)
        return;
    const TFieldType t = f->DataType();
    if (IsTipoData(t))
        f->Clear();
    else if (IsTipoNumerico(t) || t == ftBoolean)
        f->SetAsInteger(0);
    else
        f->SetAsString(QString());
}

// No emptiness test is made on either side: an empty source replaces a filled destination. Callers
// that just want to complete a field check the destination, the source or both before they call
// this.
void CopiaGen(TDataSet *da, TDataSet *a, const QString &nome)
{
    TField *origine = CampoGen(da, nome);
    TField *destinazione = CampoGen(a, nome);
    if (origine && destinazione)
        destinazione->SetAsVariant(origine->AsVariant());
}

// The tolerance of 6 decimals keeps the remains of floating point arithmetic, such as 0.0000001,
// from passing for a real price or quantity.
bool ZeroGen(double v)
{
    return ConfrontaValori(6, v, 0) == 0;
}

// 0 stands both for a setting that is absent and for a company without configuration, so for the
// callers here 0 has to mean the plain behaviour.
int ConfigGen(const char *modulo, const char *numero, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), 0)
                       : 0;
}

// Null when the accounting services are not there. The callers then leave agents and commission
// rates as they are instead of stopping the document.
IDMIBPra *PraGen()
{
    IServiziContabilita *c = ServiziContabilita();
    return c ? c->Pra() : nullptr;
}

// The head key and row key fields of the kinds the shared operations serve.
QString ChiaveTestaGen(int TipoDocumento)
{
    // Kind 991 is an invoice for its keys, so it shares the columns of 1. Other kinds give an
    // empty name, which CompletaRigoDoc tests before it copies the key.
    switch (TipoDocumento) {
    case 0: return QStringLiteral("KBolleCliT");
    case 1:
    case 991: return QStringLiteral("KFattCliT");
    case 2: return QStringLiteral("KOrdiniCliT");
    case 4: return QStringLiteral("KOfferteCliT");
    default: return QString();
    }
}
QString ChiaveRigoGen(int TipoDocumento)
{
    switch (TipoDocumento) {
    case 0: return QStringLiteral("KBolleCliR");
    case 1:
    case 991: return QStringLiteral("KFattCliR");
    case 2: return QStringLiteral("KOrdiniCliR");
    case 4: return QStringLiteral("KOfferteCliR");
    default: return QString();
    }
}
QString CampoQuantitaGen(int TipoDocumento)
{
    // Orders and offers, and kind 12 with them, keep their quantity in QuantitaOrd; the remaining
    // kinds, 0, 1 and 991 among them, use Quantita. A wrong name here would read as 0 and make a
    // valid row look as if it had no quantity.
    return TipoDocumento == 2 || TipoDocumento == 4 || TipoDocumento == 12 ? QStringLiteral("QuantitaOrd")
                                                                           : QStringLiteral("Quantita");
}

// The row's values as the valuation reads them.
TKRigoDoc RigoValoriGen(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo)
{
    // Gathers in one record what the valuation needs of the row and its head, without touching
    // either. A column that is missing arrives as 0 or as an empty text.
    TKRigoDoc r;
    r.Quantita = RealeGen(dsRigo, CampoQuantitaGen(TipoDocumento));
    r.Prezzo = RealeGen(dsRigo, QStringLiteral("Prezzo"));
    // Row and head use the same column names, Sconto1 to Sconto5, for two separate sets of
    // discounts. The pointer arrays fill both in one loop: with i = 2, Sconto3 of the row goes to
    // Sconto3R and Sconto3 of the head to Sconto3T.
    double *scontiR[] = {&r.Sconto1R, &r.Sconto2R, &r.Sconto3R, &r.Sconto4R, &r.Sconto5R};
    double *scontiT[] = {&r.Sconto1T, &r.Sconto2T, &r.Sconto3T, &r.Sconto4T, &r.Sconto5T};
    for (int i = 0; i < 5; ++i) {
        const QString nome = QStringLiteral("Sconto%1").arg(i + 1);
        *scontiR[i] = RealeGen(dsRigo, nome);
        *scontiT[i] = RealeGen(dsTesta, nome);
    }
    r.ScontoPag = RealeGen(dsTesta, QStringLiteral("ScontoPagamento"));
    r.IdDivisa = TestoGen(dsTesta, QStringLiteral("IdDivisa"));
    r.Cambio = RealeGen(dsTesta, QStringLiteral("Cambio"));
    r.Data = RealeGen(dsTesta, QStringLiteral("DataDocumento"));
    r.FlTipoDocumento = TipoDocumento;
    r.KTesta = InteroGen(dsRigo, ChiaveTestaGen(TipoDocumento));
    r.KRigo = InteroGen(dsRigo, ChiaveRigoGen(TipoDocumento));
    r.IdProdotto = TestoGen(dsRigo, QStringLiteral("IdProdotto"));
    r.DecPrezzo = -1;
    r.DecValore = -1;
    // Null when there is no row context, otherwise a borrowed pointer that the record does not
    // own.
    r.lkDivise = ContestoRigheDoc() ? ContestoRigheDoc()->LkDivise() : nullptr;
    return r;
}

// The six amounts of a row from its price, quantity and discounts.
void ValorizzaRigoGen(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo)
{
    // The values are read once, before the first write, so the six results come from the same
    // input and an amount just written cannot influence the next. The row must be in edit or
    // insert state.
    const TKRigoDoc r = RigoValoriGen(TipoDocumento, dsTesta, dsRigo);
    // The lump price flag is honoured for delivery notes, invoices and orders, and then just for
    // the value 1. Kind 991 does not match this test, although it shares the invoice's columns.
    const bool forfait = (TipoDocumento == 0 || TipoDocumento == 1 || TipoDocumento == 2) &&
                         InteroGen(dsRigo, QStringLiteral("FlPrezzoForf")) == 1;
    // The position in this list is the mode of the calculation less one: mode 1 writes
    // ImportoLordo, mode 3 ImportoNN, mode 6 ControvaloreNN. Moving a name would store an amount
    // in the wrong column without an error.
    const char *campi[] = {"ImportoLordo",  "ImportoNetto",  "ImportoNN",
                           "ControvaloreL", "ControvaloreN", "ControvaloreNN"};
    for (int modo = 1; modo <= 6; ++modo)
        ScriviGen(dsRigo, QLatin1String(campi[modo - 1]),
                  CalcolaValoreRigoDoc(r, modo, forfait, QString(), false, false, false, false));
}

// The rates of the agents loaded in ProvvInfo for the row.
void ProvvigioniRigoGen(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo, const TProvvInfo &info,
                        double &p1, double &p2, double &p3)
{
    // The outputs are set to 0 first, because without the commission service the method leaves at
    // once and the callers still read them.
    p1 = p2 = p3 = 0;
    IDMIBPra *pra = PraGen();
    if (!pra)
        return;
    TParamCalcolaProvvDoc p;
    p.TipoDocumento = TipoDocumento;
    p.DsTestaDoc = dsTesta;
    p.DsRigheDoc = dsRigo;
    // The base is the amount stored in the row, so ValorizzaRigoGen must have run before. With an
    // amount left from an older price or quantity the rates would be worked out on the wrong base.
    p.ControValore = RealeGen(dsRigo, QStringLiteral("ControvaloreNN"));
    pra->CalcoloProvvigioniDocumenti(p, info, p1, p2, p3);
}

bool ValidaLookupGen(TDataSet *lk, TField *campo, bool accettaVuoto)
{
    // Without the column there is nothing to look up, so the answer is whether an empty code is
    // allowed: agents may be missing, the revenue account may not.
    if (!campo)
        return accettaVuoto;
    // Without the lookup only an empty code may pass.
    if (!lk)
        return accettaVuoto && VuotoGen(campo);
    return ValidaCampoLookup(*lk, *campo, accettaVuoto, QString(), 0, true);
}
} // namespace

// --- weights

void TDMIGeneraDocumenti::CalcolaPesiRigo(int TipoDocumento, TDataSet *dsRigo, const QString &)
{
    // One value already present is enough to leave the whole row alone, so figures that came with
    // the row are not mixed with calculated ones. Pieces are compared at 0 decimals and weights at
    // 3: a gross weight of 0.0004 counts as none, 0.001 as given.
    if (ConfrontaValori(0, RealeGen(dsRigo, QStringLiteral("NumeroImballi")), 0) != 0 ||
        ConfrontaValori(3, RealeGen(dsRigo, QStringLiteral("PesoLordo")), 0) != 0 ||
        ConfrontaValori(3, RealeGen(dsRigo, QStringLiteral("PesoNetto")), 0) != 0 ||
        !ZeroGen(RealeGen(dsRigo, QStringLiteral("Volume"))) ||
        !ZeroGen(RealeGen(dsRigo, QStringLiteral("QtaImballo"))))
        return;
    TDMISBas *servizi = DMISBas();
    if (!servizi)
        return;
    // Edit is called just when the row is not already open, so a row being inserted stays an
    // insertion. The row is left open for the caller to post.
    if (dsRigo->State() != dsEdit && dsRigo->State() != dsInsert)
        dsRigo->Edit();
    TXlkTable *articoli = LkGen("lkArticoli");
    // The result of the search is kept because a failed Locate leaves the lookup on some other
    // product; in that case null is passed on instead, so that the weights of the wrong product
    // are not used.
    const bool trovato =
        TrovaGen(articoli, QStringLiteral("IdProdotto"), TestoGen(dsRigo, QStringLiteral("IdProdotto")));
    servizi->CalcolaPesiVolumeRigoDoc(dsRigo, trovato ? articoli : nullptr, -1, TipoDocumento, false);
}

// --- the head

bool TDMIGeneraDocumenti::CompletaTestaDoc(int TipoAnagrafica, TDataSet *dsTesta, bool FlBonifici,
                                           bool AggScontiT)
{
    // TipoAnagrafica chooses the account: 0 is a customer, 1 a supplier in the IdFornitore
    // columns, and any other value, such as 2, a supplier held in the IdCliente columns. An
    // exception is shown and becomes false; what was written to the head until then stays there,
    // and the record is not posted here.
    try {
        // These shorthands read the dataset at the moment they are called, so a test further down
        // sees the values written above it.
        const auto campo = [dsTesta](const QString &nome) { return CampoGen(dsTesta, nome); };
        const auto testo = [dsTesta](const QString &nome) { return TestoGen(dsTesta, nome); };
        const auto intero = [dsTesta](const QString &nome) { return InteroGen(dsTesta, nome); };

        // The date has to be settled first, because the letter of intent, the exchange rate, the
        // payment date and the year below are all derived from it.
        if (VuotoGen(campo(QStringLiteral("DataDocumento"))))
            ScriviGen(dsTesta, QStringLiteral("DataDocumento"), UtenteCorrente().Data);
        const TDateTime dataDoc = RealeGen(dsTesta, QStringLiteral("DataDocumento"));

        TXlkTable *conti = LkGen(TipoAnagrafica == 0 ? "lkClienti" : "lkFornitori");
        QString codice;
        if (TipoAnagrafica == 1) {
            ScriviGen(dsTesta, QStringLiteral("IdFornitoreTp"), QStringLiteral("FO"));
            codice = testo(QStringLiteral("IdFornitore"));
        } else {
            ScriviGen(dsTesta, QStringLiteral("IdClienteTp"),
                      TipoAnagrafica == 0 ? QStringLiteral("CL") : QStringLiteral("FO"));
            codice = testo(QStringLiteral("IdCliente"));
        }
        // From here on the account lookup must stay on this record: the inheriting code below
        // reads it again and again without a new search.
        const bool contoTrovato = TrovaGen(conti, QStringLiteral("IdConto"), codice);
        TXlkTable *destinazioni = LkGen("lkDestinazioni");
        bool destTrovata = false;

        // One empty head field from the destination, then from the account; an exemption only
        // while the letter of intent behind it allows it.
        const auto assegnaCampoTesta = [&](const QString &nome) {
            TField *f = campo(nome);
            if (!f)
                return;
            // An empty source is skipped and not copied, so that after an empty destination value
            // the account still gets its turn.
            const auto copiaDa = [&](TDataSet *sorgente) {
                TField *s = CampoGen(sorgente, nome);
                if (!s || VuotoGen(s))
                    return;
                f->SetAsVariant(s->AsVariant());
                // The exemption is written first and taken back when the letter of intent is not
                // valid on the document date. Since the field is then empty again, an exemption
                // refused for the destination can still be replaced by the account's own. Without
                // the service no check is made and the code stays.
                if (nome.compare(QLatin1String("IdEsenzione"), Qt::CaseInsensitive) == 0 &&
                    !f->AsString().isEmpty()) {
                    TDMISBas *servizi = DMISBas();
                    if (servizi && !servizi->LettIntentoValida(dataDoc, sorgente, TipoAnagrafica))
                        f->SetAsString(QString());
                }
            };
            // Other field types, such as memos or booleans if the field helpers class them apart,
            // are left as they are.
            const TFieldType t = f->DataType();
            if (!IsTipoTesto(t) && !IsTipoNumerico(t) && !IsTipoData(t))
                return;
            // The destination wins over the account. If the destination has no IdPorto and the
            // account has "F", the head gets "F"; if the destination has "A", the account is not
            // consulted.
            if (destTrovata)
                copiaDa(destinazioni);
            if (contoTrovato && VuotoGen(f))
                copiaDa(conti);
        };

        // With an unknown account nothing is inherited and this method still returns true:
        // refusing the code is the task of ControllaTestaDoc.
        if (contoTrovato) {
            // The code and the type of the destination have to agree, and a code counts when the
            // type is 1. Code 7 with type 0 loses the code; code 0 with type 1 has its type set
            // back to 0. Type 2 without a code is left alone.
            const int dest = intero(QStringLiteral("IdDestinazione"));
            const int tipoDest = intero(QStringLiteral("FlTipoDest"));
            if (dest != 0 && tipoDest != 1)
                ScriviGen(dsTesta, QStringLiteral("IdDestinazione"), 0);
            else if (dest == 0 && tipoDest == 1)
                ScriviGen(dsTesta, QStringLiteral("FlTipoDest"), 0);
            // Read again and not taken from dest, because the lines above may just have cleared
            // it. The search uses the keys of the account found, and its result decides whether
            // assegnaCampoTesta consults the destination.
            if (intero(QStringLiteral("IdDestinazione")) != 0)
                destTrovata = TrovaGen(destinazioni, QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                                       QVariantList{TestoGen(conti, QStringLiteral("IdContoTp")),
                                                    TestoGen(conti, QStringLiteral("IdConto")),
                                                    intero(QStringLiteral("IdDestinazione"))});
            if (testo(QStringLiteral("IdConto")).isEmpty() && campo(QStringLiteral("IdConto")))
                ScriviGen(dsTesta, QStringLiteral("IdConto"),
                          TestoGen(conti, QStringLiteral("IdContropartita")));
            if (intero(QStringLiteral("IdLingua")) == 0 && CampoGen(conti, QStringLiteral("IdLingua")))
                ScriviGen(dsTesta, QStringLiteral("IdLingua"), InteroGen(conti, QStringLiteral("IdLingua")));
            // Values that came with the head are respected: a field goes through the inheritance
            // just when it is empty. IdPagamento and IdDivisa must be filled here, since the bank
            // transfer and exchange rate steps below depend on them.
            for (const char *nome : {"IdEsenzione", "IdBanca", "IdAgenzia", "IdDivisa", "IdTipoTrasporto",
                                     "IdSpedizione1", "IdSpedizione2", "IdPorto", "IdEsclusione", "IdZona",
                                     "Referente", "IdPagamento", "IdListino"})
                if (VuotoGen(campo(QLatin1String(nome))))
                    assegnaCampoTesta(QLatin1String(nome));
            if (AggScontiT)
                for (int i = 1; i <= 5; ++i) {
                    // The five discounts are completed one by one. A head that brings Sconto1 = 10
                    // and Sconto2 = 0 keeps its 10 and takes the account's Sconto2.
                    const QString sconto = QStringLiteral("Sconto%1").arg(i);
                    if (campo(sconto) && ZeroGen(RealeGen(dsTesta, sconto)))
                        CopiaGen(conti, dsTesta, sconto);
                }
            // A supplier's document carries no agents, collection charges or destination. The
            // clearing comes after the inheritance, so fields already taken from the destination,
            // such as the carrier, remain while its code goes away.
            if (TipoAnagrafica != 0) {
                for (const char *nome :
                     {"IdAgente1", "IdAgente2", "IdZonaConsegna", "FlSpeseBolli", "FlSpeseIncasso",
                      "FlSpeseBolliEse", "IdDestinazioneAmm", "IdDestinazione", "FlTipoDest"})
                    PulisciGen(dsTesta, QLatin1String(nome));
                if (FlBonifici)
                    PulisciGen(dsTesta, QStringLiteral("IdContoBonifici"));
            } else {
                // Agents, delivery zone and administrative destination follow the same order as
                // the fields above, destination first and then account, but are filled for
                // customers alone.
                for (const char *nome : {"IdAgente1", "IdAgente2", "IdZonaConsegna", "IdDestinazioneAmm"})
                    if (VuotoGen(campo(QLatin1String(nome))))
                        assegnaCampoTesta(QLatin1String(nome));
                // Unlike the fields above, the three charge flags are copied without looking at
                // the head, so the account's setting replaces a flag that came with the document.
                // FlSpeseIncasso then decides below whether SpeseIncasso survives.
                for (const char *nome : {"FlSpeseBolli", "FlSpeseIncasso", "FlSpeseBolliEse"})
                    CopiaGen(conti, dsTesta, QLatin1String(nome));
                TXlkTable *pagamenti = LkGen("lkPagamenti");
                if (TrovaGen(pagamenti, QStringLiteral("IdPagamento"),
                             testo(QStringLiteral("IdPagamento")))) {
                    TXQuery *tipiMov = QyGen("lkTipiMovScad");
                    // The conditions are evaluated from left to right, and this relies on it: the
                    // search places tipiMov on the payment's movement type before FlTipoPagamento
                    // is read. The transfer account is copied when that type is "BO" and the head
                    // has none yet.
                    if (FlBonifici && tipiMov &&
                        TrovaGen(tipiMov, QStringLiteral("IdTipoMovimento"),
                                 TestoGen(pagamenti, QStringLiteral("IdTipoMovimento"))) &&
                        TestoGen(tipiMov, QStringLiteral("FlTipoPagamento")) == QLatin1String("BO") &&
                        VuotoGen(campo(QStringLiteral("IdContoBonifici"))))
                        CopiaGen(conti, dsTesta, QStringLiteral("IdContoBonifici"));
                }
                // The marks are looked up for the exact pair of customer and destination. A head
                // without a destination therefore needs a record with destination 0, and a
                // destination without its own record does not fall back on that one. Type 2 takes
                // no marks.
                if (intero(QStringLiteral("FlTipoDest")) != 2) {
                    TDMISBas *servizi = DMISBas();
                    TDataSet *marche = servizi ? servizi->DataSetModulo(QStringLiteral("lkMarche")) : nullptr;
                    if (marche && !marche->Active())
                        marche->Open();
                    if (TrovaGen(marche, QStringLiteral("IdCliente;IdDestinazione"),
                                 QVariantList{testo(QStringLiteral("IdCliente")),
                                              intero(QStringLiteral("IdDestinazione"))}))
                        for (const char *nome : {"Marca1", "Marca2", "MarcheEstese"})
                            if (VuotoGen(campo(QLatin1String(nome))))
                                CopiaGen(marche, dsTesta, QLatin1String(nome));
                }
                // When commissions belong to the rows, the head's rates are set to 0, also those
                // that came with it, so that the same commission does not appear in both places.
                if (ProvvInfo.FlProvvRigo) {
                    ScriviGen(dsTesta, QStringLiteral("Provvigione1"), 0.0);
                    ScriviGen(dsTesta, QStringLiteral("Provvigione2"), 0.0);
                } else {
                    TXlkTable *agenti = LkGen("lkAgenti");
                    for (int i = 1; i <= 2; ++i) {
                        // A rate in the head is kept; a zero one takes the percentage of its
                        // agent. This must follow the filling of IdAgente1 and IdAgente2 above,
                        // otherwise the agent searched would still be empty.
                        const QString provv = QStringLiteral("Provvigione%1").arg(i);
                        if (campo(provv) && ZeroGen(RealeGen(dsTesta, provv)) &&
                            TrovaGen(agenti, QStringLiteral("IdAgente"),
                                     testo(QStringLiteral("IdAgente%1").arg(i))))
                            ScriviGen(dsTesta, provv, RealeGen(agenti, QStringLiteral("PercProvvigione")));
                    }
                }
            }
        }

        // Placed outside the account block, so it also holds for an account not found, and after
        // the copy of the flag, whose final value it needs.
        if (intero(QStringLiteral("FlSpeseIncasso")) == 0)
            ScriviGen(dsTesta, QStringLiteral("SpeseIncasso"), 0.0);
        // A transport type with FlSpedizione 0 uses no carrier, so both carriers are cleared, even
        // those just inherited from the account. ChiaveGen gives the code in the type of the
        // column, number or text.
        if (!VuotoGen(campo(QStringLiteral("IdTipoTrasporto")))) {
            TXlkTable *trasporti = LkGen("lkTipiTrasporto");
            if (TrovaGen(trasporti, QStringLiteral("IdTipoTrasporto"),
                         ChiaveGen(campo(QStringLiteral("IdTipoTrasporto")))) &&
                InteroGen(trasporti, QStringLiteral("FlSpedizione")) == 0) {
                PulisciGen(dsTesta, QStringLiteral("IdSpedizione1"));
                PulisciGen(dsTesta, QStringLiteral("IdSpedizione2"));
            }
        }
        if (VuotoGen(campo(QStringLiteral("DataPagamento"))))
            ScriviGen(dsTesta, QStringLiteral("DataPagamento"), dataDoc);
        // A "0" is treated like an empty operator, because a numeric column or a default may bring
        // it as text.
        if (VuotoGen(campo(QStringLiteral("IdOperatore"))) ||
            testo(QStringLiteral("IdOperatore")) == QLatin1String("0"))
            ScriviGen(dsTesta, QStringLiteral("IdOperatore"), UtenteCorrente().Codice);

        // Zero is judged at the number of decimals set for exchange rates. A rate that came with
        // the document is not replaced.
        if (campo(QStringLiteral("Cambio")) &&
            ConfrontaValori(Formati().GetDecimali(fnCambio), RealeGen(dsTesta, QStringLiteral("Cambio")),
                            0) == 0) {
            const QString divisa = testo(QStringLiteral("IdDivisa"));
            if (IsDivisaEstera(divisa, dataDoc)) {
                // Both start at 0 and are written even if no registry service fills them. The head
                // then has no exchange date, and ControllaTestaDoc refuses it for that reason.
                TDateTime dataCambio = 0;
                double cambio = 0;
                if (IServiziRegistri *reg = ServiziRegistri())
                    reg->LeggiCambio(divisa, dataDoc, 1, dataCambio, cambio);
                ScriviGen(dsTesta, QStringLiteral("DataCambio"), dataCambio);
                ScriviGen(dsTesta, QStringLiteral("Cambio"), cambio);
            } else {
                ScriviGen(dsTesta, QStringLiteral("DataCambio"), dataDoc);
                ScriviGen(dsTesta, QStringLiteral("Cambio"), 1.0);
            }
        } else if (VuotoGen(campo(QStringLiteral("DataCambio"))) &&
                   !IsDivisaEstera(testo(QStringLiteral("IdDivisa")), dataDoc)) {
            // A head in the company's own currency that comes with its rate (the tables' default
            // 1) and no exchange date takes the document's date, as a rate of 0 would have.
            ScriviGen(dsTesta, QStringLiteral("DataCambio"), dataDoc);
        }
        // A year given by the caller is kept, even if it differs from that of the date.
        if (intero(QStringLiteral("Anno")) == 0)
            ScriviGen(dsTesta, QStringLiteral("Anno"), AnnoData(dataDoc));
        return true;
    } catch (const std::exception &e) {
        AvvisoGen(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::ControllaTestaDoc(int TipoAnagrafica, TDataSet *dsTesta)
{
    // The checks do not stop at the first problem: each refusal is shown and remembered in ok, so
    // the user sees the whole list in one run. Some unusable codes are corrected in the head on
    // the way, so the record must be open for writing.
    bool ok = true;
    const auto rifiuta = [&ok](const QString &messaggio) {
        AvvisoGen(messaggio);
        ok = false;
    };
    try {
        const auto testo = [dsTesta](const QString &nome) { return TestoGen(dsTesta, nome); };
        const auto intero = [dsTesta](const QString &nome) { return InteroGen(dsTesta, nome); };

        const int anno = intero(QStringLiteral("Anno"));
        // Both ends are accepted: 1980 and 2050 pass, 1979 and 2051 do not. A document dated
        // outside this range cannot be generated until the limits are changed.
        if (anno < 1980 || anno > 2050)
            rifiuta(TestoGen(TMsgGen::AnnoDocumento).arg(anno));

        if (TipoAnagrafica == 1) {
            const QString fornitore = testo(QStringLiteral("IdFornitore"));
            if (fornitore.isEmpty() || !TrovaGen(LkGen("lkFornitori"), QStringLiteral("IdConto"), fornitore))
                rifiuta(TestoGenValore(TMsgGen::Fornitore, fornitore));
        } else {
            // For a supplier on a customer-side document the code is still in IdCliente, but it is
            // searched among the suppliers and reported as one.
            const QString cliente = testo(QStringLiteral("IdCliente"));
            if (cliente.isEmpty() || !TrovaGen(LkGen(TipoAnagrafica == 0 ? "lkClienti" : "lkFornitori"),
                                               QStringLiteral("IdConto"), cliente))
                rifiuta(TestoGenValore(TipoAnagrafica == 0 ? TMsgGen::Cliente : TMsgGen::Fornitore, cliente));
        }

        // An exemption may be missing. Currency and payment below have no such test: an empty code
        // is searched like any other and is refused when the table does not hold it.
        const QString esenzione = testo(QStringLiteral("IdEsenzione"));
        if (!esenzione.isEmpty() && !TrovaGen(LkGen("lkAliquoteIva"), QStringLiteral("IdIva"), esenzione))
            rifiuta(TestoGenValore(TMsgGen::Esenzione, esenzione));
        const QString divisa = testo(QStringLiteral("IdDivisa"));
        if (!TrovaGen(QyGen("lkDivise"), QStringLiteral("IdDivisa"), divisa))
            rifiuta(TestoGenValore(TMsgGen::Divisa, divisa));
        const QString pagamento = testo(QStringLiteral("IdPagamento"));
        if (!TrovaGen(LkGen("lkPagamenti"), QStringLiteral("IdPagamento"), pagamento))
            rifiuta(TestoGenValore(TMsgGen::Pagamento, pagamento));

        // A supplier's list is a purchase list, on a customer-side document too: the head took it
        // from the supplier, and the pricing of such a document reads purchase lists only.
        IServiziRegistri *reg = ServiziRegistri();
        const bool listinoValido = !reg || reg->TestCodiceListino(testo(QStringLiteral("IdListino")),
                                                                  TipoAnagrafica != 0 ? 1 : 0, true);
        // Without a date the head is already refused, so the result of the list check needs adding
        // just in the other branch. It is joined with "ok &&" because a plain assignment would
        // cancel the refusals above.
        if (RealeGen(dsTesta, QStringLiteral("DataCambio")) <= 0)
            rifiuta(TestoGen(TMsgGen::DataCambio));
        else
            ok = ok && listinoValido;

        TXlkTable *destinazioni = LkGen("lkDestinazioni");
        const int dest = intero(QStringLiteral("IdDestinazione"));
        const QVariantList chiave = {testo(QStringLiteral("IdClienteTp")), testo(QStringLiteral("IdCliente")),
                                     dest};
        // 0 means no separate destination. A given one has to exist for this account and be of
        // FlTipo 0, delivery of goods; the type is read from the record the search has just found.
        if (dest != 0) {
            if (!TrovaGen(destinazioni, QStringLiteral("IdContoTp;IdConto;IdDestinazione"), chiave))
                rifiuta(TestoGenValore(TMsgGen::Destinazione, QString::number(dest)));
            else if (InteroGen(destinazioni, QStringLiteral("FlTipo")) != 0)
                rifiuta(TestoGenValore(TMsgGen::DestinazioneNonConsegna, QString::number(dest)));
        }

        // The administrative destination needs FlTipo 2. It uses the same account keys as the
        // delivery one, so a code that belongs to another customer is not found.
        if (TipoAnagrafica == 0) {
            const int destAmm = intero(QStringLiteral("IdDestinazioneAmm"));
            if (destAmm != 0) {
                if (!TrovaGen(destinazioni, QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                              QVariantList{chiave[0], chiave[1], destAmm}))
                    rifiuta(TestoGenValore(TMsgGen::DestinazioneAmm, QString::number(destAmm)));
                else if (InteroGen(destinazioni, QStringLiteral("FlTipo")) != 2)
                    rifiuta(TestoGenValore(TMsgGen::DestinazioneNonAmm, QString::number(destAmm)));
            }
            TXlkTable *agenti = LkGen("lkAgenti");
            for (int i = 1; i <= 2; ++i) {
                const QString nome = QStringLiteral("IdAgente%1").arg(i);
                const QString agente = testo(nome);
                // An unknown agent is shown as a warning and removed, and ok is not touched: the
                // document goes on without that agent.
                if (!agente.isEmpty() && !TrovaGen(agenti, QStringLiteral("IdAgente"), agente)) {
                    AvvisoGen(TestoGen(i == 1 ? TMsgGen::Agente1Testa : TMsgGen::Agente2Testa).arg(agente));
                    PulisciGen(dsTesta, nome);
                }
            }
        }

        // Codes that cannot be used are repaired, never refused.
        const auto nonUtilizzabile = [](TDataSet *lk, const QString &campo, const QVariant &valore) {
            // Unusable means not in the table or marked with FlUtilizzo 1. The search comes first
            // and leaves the lookup on the record whose flag is then read. With the table missing,
            // every code tested here counts as unusable.
            return !TrovaGen(lk, campo, valore) || InteroGen(lk, QStringLiteral("FlUtilizzo")) == 1;
        };
        // An empty transport type is tested too, unlike the carriers and the port below, because a
        // head has to have one. What cannot be used is replaced by type "1", with a warning, and
        // the head is not refused for it.
        if (CampoGen(dsTesta, QStringLiteral("IdTipoTrasporto"))) {
            const QVariant trasporto = ChiaveGen(CampoGen(dsTesta, QStringLiteral("IdTipoTrasporto")));
            if (nonUtilizzabile(LkGen("lkTipiTrasporto"), QStringLiteral("IdTipoTrasporto"), trasporto)) {
                AvvisoGen(TestoGen(TMsgGen::TipoTrasporto).arg(trasporto.toString()));
                ScriviGen(dsTesta, QStringLiteral("IdTipoTrasporto"), QStringLiteral("1"));
            }
        }
        // An empty carrier is normal and passes without a message. One that cannot be used is
        // cleared after the warning.
        for (int i = 1; i <= 2; ++i) {
            const QString nome = QStringLiteral("IdSpedizione%1").arg(i);
            const QString spedizioniere = testo(nome);
            if (!spedizioniere.isEmpty() &&
                nonUtilizzabile(LkGen("lkSpedizionieri"), QStringLiteral("IdSpedizione"), spedizioniere)) {
                AvvisoGen(
                    TestoGen(i == 1 ? TMsgGen::Spedizioniere1 : TMsgGen::Spedizioniere2).arg(spedizioniere));
                PulisciGen(dsTesta, nome);
            }
        }
        const QString porto = testo(QStringLiteral("IdPorto"));
        if (!porto.isEmpty() && nonUtilizzabile(LkGen("lkPorti"), QStringLiteral("IdPorto"), porto)) {
            AvvisoGen(TestoGen(TMsgGen::Porto).arg(porto));
            PulisciGen(dsTesta, QStringLiteral("IdPorto"));
        }
    } catch (const std::exception &e) {
        // An error during the checks counts as a refusal: the message is shown like the others and
        // the method returns false.
        rifiuta(TestoEccezione(e));
    }
    return ok;
}

// --- the row

bool TDMIGeneraDocumenti::CompletaRigoDoc(int TipoDocumento, int TipoAnagrafica, TDataSet *dsTesta,
                                          TDataSet *dsRigo, bool AssegnaPrezzo)
{
    // The steps build on one another: product data first, then the type of row, the price, the
    // amounts, and the commissions that are worked out on them. An exception from the steps is
    // shown and returns false, and the values written until then remain in the row.
    try {
        const auto campo = [dsRigo](const QString &nome) { return CampoGen(dsRigo, nome); };
        const auto testo = [dsRigo](const QString &nome) { return TestoGen(dsRigo, nome); };
        const QString prodotto = testo(QStringLiteral("IdProdotto"));

        const QString chiaveTesta = ChiaveTestaGen(TipoDocumento);
        // Ties the row to its head. The head must therefore already have its key when the row is
        // completed.
        if (!chiaveTesta.isEmpty())
            CopiaGen(dsTesta, dsRigo, chiaveTesta);
        if (testo(QStringLiteral("DsCodProdotto")).isEmpty())
            ScriviGen(dsRigo, QStringLiteral("DsCodProdotto"), prodotto);
        // The row keeps its own price list just when it has one and FlGesListinoRigo is on. In the
        // other cases the head's list replaces it, and the pricing further down reads it from
        // here.
        if (TipoDocumento == 0 || TipoDocumento == 1 || TipoDocumento == 2 || TipoDocumento == 4 ||
            TipoDocumento == 6 || TipoDocumento == 101)
            if (testo(QStringLiteral("IdListino")).isEmpty() ||
                ConfigGen("SBAS", "03", "FlGesListinoRigo") == 0)
                CopiaGen(dsTesta, dsRigo, QStringLiteral("IdListino"));

        TXlkTable *articoli = LkGen("lkArticoli");
        // A product that is not found is no error at this point, since descriptive rows have none.
        // ControllaRigoDoc refuses it later, if the type of row requires a product.
        if (TrovaGen(articoli, QStringLiteral("IdProdotto"), prodotto)) {
            if (testo(QStringLiteral("Descrizione")).isEmpty()) {
                ScriviGen(dsRigo, QStringLiteral("Descrizione"),
                          TestoGen(articoli, QStringLiteral("DsProdotto")));
                // The product's own description is written first and replaced by the translation
                // if one exists and is not empty, so a missing translation leaves a readable text.
                // Language 0 skips the search.
                const int lingua = InteroGen(dsTesta, QStringLiteral("IdLingua"));
                TXlkTable *lingue = lingua > 0 ? LkGen("lkDescrLingua") : nullptr;
                if (lingue &&
                    TrovaGen(lingue, QStringLiteral("Tabella;Codice;IdLingua"),
                             QVariantList{QStringLiteral("Articoli"), prodotto, lingua}) &&
                    !TestoGen(lingue, QStringLiteral("Descrizione")).isEmpty())
                    ScriviGen(dsRigo, QStringLiteral("Descrizione"),
                              TestoGen(lingue, QStringLiteral("Descrizione")));
            }
            IServiziMagazzino *mag = ServiziMagazzino();
            if (mag && campo(QStringLiteral("IdUM")) && testo(QStringLiteral("IdUM")).isEmpty())
                ScriviGen(dsRigo, QStringLiteral("IdUM"),
                          mag->ProponiIdUmPref(TipoDocumento, prodotto, articoli));
            // A factor of 0 or 1 is taken as not given and proposed again, while 12, for example,
            // is kept. This follows the proposal of the unit because the factor depends on the
            // unit in the row.
            if (mag && campo(QStringLiteral("FattConvProd"))) {
                const double fattore = RealeGen(dsRigo, QStringLiteral("FattConvProd"));
                if (ZeroGen(fattore) || ConfrontaValori(6, fattore, 1) == 0)
                    ScriviGen(dsRigo, QStringLiteral("FattConvProd"),
                              mag->ProponiFattConvProd(prodotto, testo(QStringLiteral("IdUM"))));
            }
            // The lookup is positioned on the product again: the unit services may have moved it.
            TrovaGen(articoli, QStringLiteral("IdProdotto"), prodotto);
            TDMISBas *servizi = DMISBas();
            // An exemption in the head makes the code be worked out again even if the row brought
            // one. Without an exemption a code already in the row is respected.
            if (servizi && campo(QStringLiteral("IdIva")) &&
                (!TestoGen(dsTesta, QStringLiteral("IdEsenzione")).isEmpty() ||
                 testo(QStringLiteral("IdIva")).isEmpty())) {
                const int tipoRigo = InteroGen(dsRigo, QStringLiteral("TipoRigo"));
                ScriviGen(dsRigo, QStringLiteral("IdIva"),
                          servizi->AssegnaCodiceIva(servizi->GetIdIvaRigoDoc(TipoDocumento, tipoRigo, dsTesta,
                                                                             articoli, prodotto, false),
                                                    tipoRigo, TipoDocumento));
            }
            // Positioned once more for the same reason as above: the VAT services just called may
            // use the same lookup, and the fields below are copied from its current record.
            TrovaGen(articoli, QStringLiteral("IdProdotto"), prodotto);
            if (testo(QStringLiteral("IdTipoRicavo")).isEmpty())
                CopiaGen(articoli, dsRigo, QStringLiteral("IdTipoRicavo"));
            if (campo(QStringLiteral("PercManodopera")) &&
                ZeroGen(RealeGen(dsRigo, QStringLiteral("PercManodopera"))))
                CopiaGen(articoli, dsRigo, QStringLiteral("PercManodopera"));
            // Packing data work the other way round from the fields above: when the product has a
            // value it replaces the row's, and the row's own survives just where the product has
            // none.
            if (!TestoGen(articoli, QStringLiteral("IdImballo")).isEmpty())
                CopiaGen(articoli, dsRigo, QStringLiteral("IdImballo"));
            if (!ZeroGen(RealeGen(articoli, QStringLiteral("QtaImballo"))))
                CopiaGen(articoli, dsRigo, QStringLiteral("QtaImballo"));
        }
        CopiaGen(dsTesta, dsRigo, QStringLiteral("DataDocumento"));

        const QString contoTp =
            TipoAnagrafica == 1 ? QStringLiteral("IdFornitoreTp") : QStringLiteral("IdClienteTp");
        const QString conto =
            TipoAnagrafica == 1 ? QStringLiteral("IdFornitore") : QStringLiteral("IdCliente");
        // The account is repeated in the row from the head, in the supplier columns for type 1 and
        // in the customer columns otherwise.
        CopiaGen(dsTesta, dsRigo, contoTp);
        CopiaGen(dsTesta, dsRigo, conto);
        TXlkTable *articoliCF = LkGen("lkArticoliCF");
        // The last key, FlUtilizzo 0, limits the search to codes that may be used. When the
        // account has its own code for the product, it replaces DsCodProdotto even if that was
        // filled above; the description is taken just if it is still empty.
        if (TrovaGen(articoliCF, QStringLiteral("IdProdotto;IdContoTp;IdConto;FlUtilizzo"),
                     QVariantList{prodotto, TestoGen(dsTesta, contoTp), TestoGen(dsTesta, conto), 0})) {
            ScriviGen(dsRigo, QStringLiteral("DsCodProdotto"),
                      TestoGen(articoliCF, QStringLiteral("DsCodProdotto")));
            // The company's table names the account's own description DsProdottoCF.
            if (testo(QStringLiteral("Descrizione")).isEmpty())
                ScriviGen(dsRigo, QStringLiteral("Descrizione"),
                          TestoGen(articoliCF, CampoGen(articoliCF, QStringLiteral("DsProdotto"))
                                                   ? QStringLiteral("DsProdotto")
                                                   : QStringLiteral("DsProdottoCF")));
        }
        CopiaGen(dsTesta, dsRigo, QStringLiteral("IdDestinazione"));

        const QString campoQta = CampoQuantitaGen(TipoDocumento);
        // A row without a type gets one from what it contains. A product with quantity 3 and price
        // 0 becomes a gift row; with price 10 a product row; a price alone is an expense item, and
        // nothing at all is descriptive text. The price tested is the one the row came with, since
        // list pricing runs further down.
        if (campo(QStringLiteral("TipoRigo")) && InteroGen(dsRigo, QStringLiteral("TipoRigo")) == 0) {
            const bool conProdotto = !prodotto.isEmpty();
            const bool conQuantita = !ZeroGen(RealeGen(dsRigo, campoQta));
            const bool conPrezzo = !ZeroGen(RealeGen(dsRigo, QStringLiteral("Prezzo")));
            QString lista;
            // Stays at -1 for the combinations not listed, such as a product without quantity. In
            // that case, or when the search for the type gives no positive number, TipoRigo is not
            // written.
            int tipo = -1;
            if (!conProdotto && !conQuantita && !conPrezzo)
                tipo = TipoRigoDescrittivo(TipoDocumento, QString(), lista);
            else if (!conProdotto && !conQuantita && conPrezzo)
                tipo = TipoRigoVoceSpesa(TipoDocumento, QString(), lista);
            else if (!conProdotto && conQuantita && conPrezzo)
                tipo = TipoRigoNonCodificato(TipoDocumento, QString(), lista);
            else if (conProdotto && conQuantita && !conPrezzo)
                tipo = TipoRigoOmaggio(TipoDocumento, QString(), lista);
            else if (conProdotto && conQuantita && conPrezzo)
                tipo = TipoRigoProdotto(TipoDocumento, QString(), lista);
            if (tipo > 0)
                ScriviGen(dsRigo, QStringLiteral("TipoRigo"), tipo);
        }

        // A price in the row is never replaced: the services are asked when the caller wants it
        // and the price is 0. This inner try keeps a pricing error from reaching the outer one,
        // which would give up the whole row.
        if (AssegnaPrezzo && campo(QStringLiteral("Prezzo")) &&
            ZeroGen(RealeGen(dsRigo, QStringLiteral("Prezzo")))) {
            // A row the price services cannot price goes on at price 0, and the user is told which.
            try {
                // The call needs these as places for its results; nothing below reads them.
                int contratto = 0, perQuantita = 0;
                TDatiListino listino;
                if (IServiziRegistri *reg = ServiziRegistri())
                    reg->AssegnaPrezzoRigoDoc(dsTesta, dsRigo, articoli, TipoDocumento, 0, 0, contratto,
                                              perQuantita, listino);
            } catch (const std::exception &e) {
                AvvisoGen(TestoGen(TMsgGen::PrezzoProdotto).arg(prodotto, TestoEccezione(e)));
                // Sets the price back to 0 in case the service wrote something before it failed,
                // so that the amounts below are calculated from a known value.
                ScriviGen(dsRigo, QStringLiteral("Prezzo"), 0.0);
            }
        }

        // Must stay between the pricing and the commissions: it reads Prezzo and writes the
        // ControvaloreNN on which the rates are calculated.
        ValorizzaRigoGen(TipoDocumento, dsTesta, dsRigo);

        // Commissions concern customers. Rows of suppliers go straight on to the account and the
        // weights.
        if (TipoAnagrafica == 0) {
            IDMIBPra *pra = PraGen();
            if (ProvvInfo.FlAgentiRigo) {
                // An agent already in the row is kept. An empty one is asked of the commission
                // service, for this customer, product, destination and date, and if the answer is
                // empty too, the head's agent is taken.
                for (int i = 1; i <= 2; ++i) {
                    const QString nome = QStringLiteral("IdAgente%1").arg(i);
                    if (!campo(nome) || !testo(nome).isEmpty())
                        continue;
                    if (pra)
                        ScriviGen(
                            dsRigo, nome,
                            pra->CalcoloIdAgente(TestoGen(dsTesta, QStringLiteral("IdCliente")), prodotto,
                                                 InteroGen(dsTesta, QStringLiteral("IdDestinazione")), i,
                                                 RealeGen(dsTesta, QStringLiteral("DataDocumento")), false));
                    if (testo(nome).isEmpty())
                        CopiaGen(dsTesta, dsRigo, nome);
                }
                if (pra) {
                    // ProvvInfo is shared by the rows of the module, so both agents are loaded
                    // again for this one; otherwise the rates would be worked out with the agents
                    // of the row before.
                    pra->InizializzaProvvAgente(1, testo(QStringLiteral("IdAgente1")), ProvvInfo);
                    pra->InizializzaProvvAgente(2, testo(QStringLiteral("IdAgente2")), ProvvInfo);
                }
            } else if (pra) {
                pra->InizializzaProvvAgente(1, TestoGen(dsTesta, QStringLiteral("IdAgente1")), ProvvInfo);
                pra->InizializzaProvvAgente(2, TestoGen(dsTesta, QStringLiteral("IdAgente2")), ProvvInfo);
            }
            if (ProvvInfo.Agente1.FLValida || ProvvInfo.Agente2.FLValida) {
                double p1 = 0, p2 = 0, p3 = 0;
                ProvvigioniRigoGen(TipoDocumento, dsTesta, dsRigo, ProvvInfo, p1, p2, p3);
                // A rate that came with the row is kept and just a zero one is filled.
                // AggiornaRigheDoc is stricter and later puts the calculated rates over differing
                // ones.
                if (campo(QStringLiteral("Provvigione1")) &&
                    ZeroGen(RealeGen(dsRigo, QStringLiteral("Provvigione1"))))
                    ScriviGen(dsRigo, QStringLiteral("Provvigione1"), p1);
                if (campo(QStringLiteral("Provvigione2")) &&
                    ZeroGen(RealeGen(dsRigo, QStringLiteral("Provvigione2"))))
                    ScriviGen(dsRigo, QStringLiteral("Provvigione2"), p2);
            }
            // Without agents by row, the head's agents replace whatever the row brought, an empty
            // code included, so head and rows name the same agents.
            if (!ProvvInfo.FlAgentiRigo) {
                CopiaGen(dsTesta, dsRigo, QStringLiteral("IdAgente1"));
                CopiaGen(dsTesta, dsRigo, QStringLiteral("IdAgente2"));
            }
        }

        // An account already in the row is not touched. The service gets head and row and writes
        // into the row itself.
        if (campo(QStringLiteral("IdConto")) && testo(QStringLiteral("IdConto")).isEmpty())
            if (TDMISBas *servizi = DMISBas())
                servizi->ImpostaContiRigoDoc(TipoDocumento, dsTesta, dsRigo);

        // Comes last because it may depend on the quantity and packing data set above, and it does
        // nothing if the row already has weights or volume.
        CalcolaPesiRigo(TipoDocumento, dsRigo, campoQta);
        return true;
    } catch (const std::exception &e) {
        AvvisoGen(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::ControllaRigoDoc(int TipoDocumento, int TipoAnagrafica, TDataSet *dsTesta,
                                           TDataSet *dsRigo)
{
    // As in the head check, refusals are collected and shown one after the other. The one early
    // exit is an unknown type of row, because the rules to apply are read from that type.
    bool ok = true;
    const auto rifiuta = [&ok](const QString &messaggio) {
        AvvisoGen(messaggio);
        ok = false;
    };
    try {
        // Kind 991 is checked as an invoice, kind 1, with a single difference: the check that
        // ordinary rows have no gift VAT code is skipped at the end.
        const bool senzaIvaMerce = TipoDocumento == 991;
        const int tipoDoc = senzaIvaMerce ? 1 : TipoDocumento;
        const bool offerta = tipoDoc == 4;
        // For account type 2, a supplier on a customer-side document, the VAT, revenue, account
        // and agent rules do not apply. Product, unit, quantity and warehouse are still checked.
        const bool contabili = TipoAnagrafica != 2;
        const auto campo = [dsRigo](const QString &nome) { return CampoGen(dsRigo, nome); };
        const auto testo = [dsRigo](const QString &nome) { return TestoGen(dsRigo, nome); };

        const int tipoRigo = InteroGen(dsRigo, QStringLiteral("TipoRigo"));
        const PTipoRigoDoc tipo = LeggiTipoRigoDoc(tipoDoc, QString(), tipoRigo);
        if (!tipo) {
            rifiuta(TestoGenValore(TMsgGen::TipoRigo, QString::number(tipoRigo)));
            return false;
        }
        const double quantita = RealeGen(dsRigo, CampoQuantitaGen(tipoDoc));
        const QString iva = testo(QStringLiteral("IdIva"));
        TXlkTable *aliquote = LkGen("lkAliquoteIva");

        // The rules are lambdas because rows with and without a product share them. They are
        // called in the order in which the user should see the messages, and each can set ok to
        // false but not back to true.
        const auto regolaIva = [&] {
            if (!TrovaGen(aliquote, QStringLiteral("IdIva"), iva))
                rifiuta(TestoGenValore(TMsgGen::CodiceIva, iva));
        };
        // The revenue type is required when FlGesContropart is on, and not on offers.
        const auto regolaRicavo = [&] {
            if (!offerta && FlGesContropart) {
                const QString ricavo = testo(QStringLiteral("IdTipoRicavo"));
                if (!TrovaGen(LkGen("lkTipiRicavo"), QStringLiteral("IdTipoRicavo"), ricavo))
                    rifiuta(TestoGenValore(TMsgGen::TipoRicavo, ricavo));
            }
        };
        const auto regolaConto = [&] {
            if (offerta)
                return;
            // The account may not be empty here, and a missing IdConto column counts as a refusal
            // as well.
            if (!ValidaLookupGen(LkGen("lkConti"), campo(QStringLiteral("IdConto")), false))
                rifiuta(TestoGenValore(TMsgGen::ContoRicavo, testo(QStringLiteral("IdConto"))));
            // This check shows its own message, so just the result is taken over. No details are
            // passed, hence their total is not compared and the last two arguments have no effect.
            if (!ControllaAnaliticaRigo(dsRigo, false, true, nullptr, 0, 0))
                ok = false;
        };
        const auto regolaAgenti = [&] {
            if (!ProvvInfo.FlAgentiRigo)
                return;
            TXlkTable *agenti = LkGen("lkAgenti");
            for (int i = 1; i <= 2; ++i) {
                // The agent may be empty, but then it may not have a commission: with no agent, a
                // rate of 0.5 is refused, while 0.001 disappears at 2 decimals and passes. Without
                // agents by row the whole rule is skipped.
                TField *agente = campo(QStringLiteral("IdAgente%1").arg(i));
                if (!ValidaLookupGen(agenti, agente, true))
                    rifiuta(TestoGenValore(i == 1 ? TMsgGen::Agente1Rigo : TMsgGen::Agente2Rigo,
                                           agente ? agente->AsString() : QString()));
                else if ((!agente || agente->AsString().isEmpty()) &&
                         ConfrontaValori(2, RealeGen(dsRigo, QStringLiteral("Provvigione%1").arg(i)), 0) != 0)
                    rifiuta(TestoGen(i == 1 ? TMsgGen::PrimoAgente : TMsgGen::SecondoAgente));
            }
        };

        if (tipo->FlProdotto) {
            const QString prodotto = testo(QStringLiteral("IdProdotto"));
            TXlkTable *articoli = LkGen("lkArticoli");
            if (!TrovaGen(articoli, QStringLiteral("IdProdotto"), prodotto))
                rifiuta(TestoGenValore(TMsgGen::Prodotto, prodotto));
            else if (InteroGen(articoli, QStringLiteral("FlStato")) == 1 &&
                     RealeGen(articoli, QStringLiteral("DataCambioStato")) <=
                         RealeGen(dsTesta, QStringLiteral("DataDocumento"))) {
                QString messaggio = TestoGenValore(TMsgGen::ProdottoObsoleto, prodotto);
                const QString alternativo = TestoGen(articoli, QStringLiteral("IdProdottoAlt"));
                if (!alternativo.isEmpty())
                    messaggio += QStringLiteral("\r\n") + TestoGen(TMsgGen::CodiceAlternativo) + alternativo;
                rifiuta(messaggio);
            }
            // The service supplies the text of the refusal. Without warehouse services the unit is
            // not checked.
            if (IServiziMagazzino *mag = ServiziMagazzino()) {
                QString errore;
                if (!mag->ValidaIdUmProdotto(prodotto, testo(QStringLiteral("IdUM")), errore, 2, false,
                                             false))
                    rifiuta(errore);
            }
            if (contabili) {
                regolaIva();
                regolaRicavo();
            }
            if (ZeroGen(quantita))
                rifiuta(TestoGen(TMsgGen::QuantitaProdotto));
            // Offers move no stock and need no warehouse, and neither does a company whose
            // FlTipoMagazzini is 2. Otherwise code 0 is searched like the others and must exist.
            if (!offerta && ConfigGen("BBAS", "01", "FlTipoMagazzini") != 2) {
                const int magazzino = InteroGen(dsRigo, QStringLiteral("IdMagazzino"));
                if (!TrovaGen(LkGen("lkMagazzini"), QStringLiteral("IdMagazzino"), magazzino))
                    rifiuta(TestoGenValore(TMsgGen::Magazzino, QString::number(magazzino)));
            }
            if (contabili) {
                regolaConto();
                regolaAgenti();
            }
        } else if (tipo->FlClasseRigo != 2) {
            // Rows without a product need a quantity and pass the same accounting rules. Class 2
            // does not enter this block at all, so such rows may be without quantity, VAT code and
            // account.
            if (ZeroGen(quantita))
                rifiuta(TestoGen(TMsgGen::QuantitaAltro));
            if (contabili) {
                regolaIva();
                regolaRicavo();
                regolaConto();
                regolaAgenti();
            }
        }

        // With an exemption in the head the rows take their VAT code from it, so comparing the
        // code with the gift rules would refuse correct rows.
        if (contabili && TestoGen(dsTesta, QStringLiteral("IdEsenzione")).isEmpty()) {
            const int classe = tipo->FlClasseRigo;
            // Requires that the VAT code exists and that its FlOmaggio has the expected value. An
            // unknown code fails here as well, so together with regolaIva it can produce two
            // messages.
            const auto omaggio = [&](int atteso, TMsgGen messaggio) {
                if (!TrovaGen(aliquote, QStringLiteral("IdIva"), iva) ||
                    InteroGen(aliquote, QStringLiteral("FlOmaggio")) != atteso)
                    rifiuta(TestoGenValore(messaggio, iva));
            };
            // Classes 0 and 3 need an ordinary code, with FlOmaggio 0; 1 and 4 need FlOmaggio 1,
            // and 5 needs 2. A class 1 row with an ordinary code is therefore refused. The other
            // classes are not checked.
            if ((classe == 0 || classe == 3) && !senzaIvaMerce)
                omaggio(0, TMsgGen::IvaNonCoerente);
            else if (classe == 1 || classe == 4)
                omaggio(1, TMsgGen::IvaOmaggi);
            else if (classe == 5)
                omaggio(2, TMsgGen::IvaOmaggi);
        }
    } catch (const std::exception &e) {
        rifiuta(TestoEccezione(e));
    }
    return ok;
}

// --- the updates

bool TDMIGeneraDocumenti::AggiornaDettagliDoc(int, TDataSet *, TDataSet *, TDataSet *)
{
    // The common part writes nothing for the details and reports success; the method is virtual,
    // so a derived module can put its own update here.
    return true;
}

bool TDMIGeneraDocumenti::AggiornaRigheDoc(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo)
{
    try {
        IServiziRegistri *reg = ServiziRegistri();
        // A row whose product does not pass this test is left as it is and counts as success, and
        // the same happens without the registry services. The row is not even opened for editing.
        if (!reg || !reg->MBASTestProdotto(1, TestoGen(dsRigo, QStringLiteral("IdProdotto"))))
            return true;
        // The row has to be a stored one on which the dataset is standing: it is opened here,
        // valued again and posted below.
        dsRigo->Edit();
        ValorizzaRigoGen(TipoDocumento, dsTesta, dsRigo);
        // The commission is worked out again for customers, recognised by the account type "CL" in
        // the head. The comparison ignores case.
        if ((TipoDocumento == 0 || TipoDocumento == 1 || TipoDocumento == 2 || TipoDocumento == 4 ||
             TipoDocumento == 6) &&
            TestoGen(dsTesta, QStringLiteral("IdClienteTp"))
                    .compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0) {
            // The agents come from the row when the company manages them there, otherwise from the
            // head, the same choice CompletaRigoDoc makes.
            TDataSet *agenti = ProvvInfo.FlAgentiRigo ? dsRigo : dsTesta;
            if (IDMIBPra *pra = PraGen()) {
                pra->InizializzaProvvAgente(1, TestoGen(agenti, QStringLiteral("IdAgente1")), ProvvInfo);
                pra->InizializzaProvvAgente(2, TestoGen(agenti, QStringLiteral("IdAgente2")), ProvvInfo);
            }
            if (ProvvInfo.Agente1.FLValida || ProvvInfo.Agente2.FLValida) {
                double p1 = 0, p2 = 0, p3 = 0;
                ProvvigioniRigoGen(TipoDocumento, dsTesta, dsRigo, ProvvInfo, p1, p2, p3);
                // If one of the two rates differs at 6 decimals, both are written. A rate typed
                // into the row is thus replaced by the calculated one, unlike in CompletaRigoDoc,
                // where just zero rates are filled.
                if (ConfrontaValori(6, p1, RealeGen(dsRigo, QStringLiteral("Provvigione1"))) != 0 ||
                    ConfrontaValori(6, p2, RealeGen(dsRigo, QStringLiteral("Provvigione2"))) != 0) {
                    ScriviGen(dsRigo, QStringLiteral("Provvigione1"), p1);
                    ScriviGen(dsRigo, QStringLiteral("Provvigione2"), p2);
                }
            }
        }
        dsRigo->Post();
        return true;
    } catch (const std::exception &e) {
        AvvisoGen(TestoEccezione(e));
        return false;
    }
}

// For orders it gives SELECT * FROM OrdiniCliRighe WHERE KOrdiniCliT = :KOrdiniCliT ORDER BY
// KOrdiniCliT, NumOrdine, KOrdiniCliR. AggiornaTestaDoc compares this list with the text in the
// query to recognise rows already read, so whoever opens them beforehand must build the text here.
// The names are joined as plain text and have to be constants of the program.
QStringList TDMIGeneraDocumenti::TestoRigheDoc(const char *Righe, const char *Chiave, const char *ChiaveRigo)
{
    const QString chiave = QLatin1String(Chiave);
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM ") + QLatin1String(Righe),
            QStringLiteral("WHERE ") + chiave + QStringLiteral(" = :") + chiave,
            QStringLiteral("ORDER BY ") + chiave + QStringLiteral(", NumOrdine, ") + QLatin1String(ChiaveRigo)};
}

namespace
{
// The direct writing of the company's totals engine while one document's totals are computed,
// then as it was; only where the company's documents service is the one that computes through it.
class TScritturaDirettaGen
{
    // Null means that the engine was not touched, and then the destructor has nothing to put back.
    TDMICalcoloTotaliDocs *FMotore = nullptr;
    bool FPrima = false;

public:
    explicit TScritturaDirettaGen(IServiziDocumenti *documenti)
    {
        // Another implementation of the service, or a null one, fails the cast, and the engine
        // keeps its way of writing.
        if (!dynamic_cast<TDMISBas *>(documenti))
            return;
        FMotore = IstanzaTotali();
        // The earlier setting is remembered and not assumed to be off, so a caller that had
        // already switched direct writing on finds it on again.
        FPrima = FMotore->ScritturaDiretta();
        FMotore->SetScritturaDiretta(true);
    }
    // Restoring in the destructor covers the exception as well: if the calculation throws, the
    // shared engine does not stay in direct writing for the next user.
    ~TScritturaDirettaGen()
    {
        if (FMotore)
            FMotore->SetScritturaDiretta(FPrima);
    }
    // A copy would restore the setting a second time, at a moment when someone else may have
    // changed it, hence no copying.
    TScritturaDirettaGen(const TScritturaDirettaGen &) = delete;
    TScritturaDirettaGen &operator=(const TScritturaDirettaGen &) = delete;
};
} // namespace

bool TDMIGeneraDocumenti::AggiornaTestaDoc(int TipoDocumento, TDataSet *dsTesta)
{
    struct TTotaliTipo {
        int Tipo;
        const char *Righe, *Chiave, *ChiaveRigo, *Totali;
        TMsgGen Lettura;
    };
    // One entry for each kind with totals: the table of its rows, the head and row keys, the
    // module's dataset for the totals and the message used when the head cannot be found. A new
    // kind needs its entry here and its totals dataset in the module's definitions.
    static const TTotaliTipo tipi[] = {
        {0, "BolleCliRighe", "KBolleCliT", "KBolleCliR", "TRSBolleTotC", TMsgGen::LetturaTestaDDT},
        {1, "FattureCliRighe", "KFattCliT", "KFattCliR", "TRSFattureTotC", TMsgGen::LetturaTestaFattura},
        {2, "OrdiniCliRighe", "KOrdiniCliT", "KOrdiniCliR", "TRSOrdiniTotC", TMsgGen::LetturaTestaOrdine},
        {4, "OfferteCliRighe", "KOfferteCliT", "KOfferteCliR", "TRSOfferteTotC",
         TMsgGen::LetturaTestaOfferta},
    };
    const TTotaliTipo *k = nullptr;
    for (const TTotaliTipo &t : tipi)
        if (t.Tipo == TipoDocumento)
            k = &t;
    // Kinds without an entry have no totals to compute, which is not an error. The marker of the
    // rows already read is left as it is in that case.
    if (!k)
        return true;
    bool ok = true;
    // Takes the marker and clears it in one step, before something can fail, so rows read for one
    // head are not used for a later one.
    const int letteDi = std::exchange(FRigheLetteDi, 0);
    try {
        const QString chiave = QLatin1String(k->Chiave);
        const int kTesta = InteroGen(dsTesta, chiave);
        // The static cast relies on "qRigheDoc" being defined as a query in the module's list;
        // with another kind of dataset there it would be wrong without notice.
        auto *righe = static_cast<TXQuery *>(DataSetModulo(QStringLiteral("qRigheDoc")));
        const QStringList testo = TestoRigheDoc(k->Righe, k->Chiave, k->ChiaveRigo);
        // Nothing wrote the rows since the invoice's step read them for this head.
        const bool lette = letteDi != 0 && letteDi == kTesta && righe->Active() && !righe->Filtered() &&
                           righe->SQL() == testo && righe->ParamByName(chiave)->AsInteger() == kTesta;
        if (!lette) {
            // The old result is closed before the text changes. The new one is opened further
            // down, once the head has been found and the totals table is empty.
            righe->Close();
            righe->SetSQL(testo);
            // The key bound: the statement is prepared once for all the documents.
            righe->ParamByName(chiave)->SetAsInteger(kTesta);
        }

        const QString clienteTp = TestoGen(dsTesta, QStringLiteral("IdClienteTp"));
        const QString cliente = TestoGen(dsTesta, QStringLiteral("IdCliente"));
        // A head being edited is already on its record, and moving it could end the edit.
        // Otherwise it is searched by its key, and a failure leaves through the exception with the
        // message of its kind.
        if (dsTesta->State() != dsEdit && dsTesta->State() != dsInsert &&
            !dsTesta->Locate(chiave, kTesta, {}))
            throw EXError(TestoGen(k->Lettura));

        TDataSet *totali = DataSetModulo(QLatin1String(k->Totali));
        // Read again empty: an open table does so through its kept statement, as a closing and an
        // opening would leave it.
        auto *tabellaTotali = dynamic_cast<TXClientTable *>(totali);
        // A record left open by an interrupted calculation is dropped first, so that it is not
        // stored with the totals of the next document.
        if (tabellaTotali && (tabellaTotali->State() == dsEdit || tabellaTotali->State() == dsInsert))
            tabellaTotali->Cancel();
        // The fallback for a dataset that is not a client table, or cannot be reopened empty:
        // pending changes are cancelled, then it is closed and opened again.
        if (!tabellaTotali || !tabellaTotali->RiapriVuota()) {
            AnnullaChiudiDataSet(*totali);
            totali->Open();
        }
        // The invoice's step may have left the cursor anywhere, so rows already read start again
        // from the first.
        if (lette)
            righe->First();
        else
            righe->Open();

        // For invoices alone, and before the totals, so that the calculation finds what this call
        // changes in the head or reads from the rows.
        if (TipoDocumento == 1)
            if (TDMISVen *vendite = DMISVen())
                vendite->AggiornaValoreContributo(dsTesta, righe);

        IServiziDocumenti *documenti = ServiziDocumenti();
        // Without the service there are no totals, and a document without them must not pass: the
        // exception becomes a message and a false result.
        if (!documenti)
            throw EXError(QStringLiteral("Calcolo totali documento non disponibile"));
        // The totals receive the head, the rows just opened and the emptied totals table; TRSQAppo
        // serves as a working query and must not be in use for something else at this time.
        TXParam_TotaliDocs p;
        p.FlTipoDocumento = TipoDocumento;
        p.DST = dsTesta;
        p.DSR = righe;
        p.DSTotDoc = nullptr;
        p.DSTotali = totali;
        p.QAppo = static_cast<TXQuery *>(DataSetModulo(QStringLiteral("TRSQAppo")));
        p.TipoOperazione = 0;
        p.FlScadenzeVariabili = false;
        // The results are written into the head's fields, so it has to be open. It is not posted
        // in this method: the caller has to do that.
        if (dsTesta->State() != dsEdit && dsTesta->State() != dsInsert)
            dsTesta->Edit();
        {
            // Nobody shows the generator's totals table, read again empty for every document: the
            // company's engine writes the records straight into its table, as it would through it.
            const TScritturaDirettaGen diretta(documenti);
            // The braces end the direct writing right after this call, so the steps below find the
            // engine as it was.
            documenti->CalcolaTotaliDocs(p, false);
        }

        // A failed update of the account's balances is shown and makes the result false, but the
        // remaining head values are still computed.
        if (IServiziRegistri *reg = ServiziRegistri();
            reg && !reg->AggiornaSaldiCF(clienteTp, cliente, TipoDocumento)) {
            AvvisoGen(TestoGen(TMsgGen::Progressivi));
            ok = false;
        }

        // A column that does not exist answers false here, unlike RealeGen, which would give 0:
        // there is nothing to fill in it, so it must not start the loop over the rows.
        const auto zero = [dsTesta](const char *nome, int decimali) {
            TField *f = CampoGen(dsTesta, QLatin1String(nome));
            return f && ConfrontaValori(decimali, f->AsFloat(), 0) == 0;
        };
        // One zero value is enough to run through the rows, but each field is written just if it
        // is zero itself. A head with PesoLordo 12.5 and no volume keeps its 12.5 and gets the
        // summed volume.
        if (zero("NumeroColli", 0) || zero("PesoLordo", 3) || zero("PesoNetto", 3) ||
            zero("TotaleVolume", 6)) {
            double colli = 0, lordo = 0, netto = 0, volumeMC = 0, volumeAltro = 0;
            // Starts again from the first row, because the calculations above have moved the
            // cursor.
            for (righe->First(); !righe->Eof(); righe->Next()) {
                colli += RealeGen(righe, QStringLiteral("NumeroImballi"));
                lordo += RealeGen(righe, QStringLiteral("PesoLordo"));
                netto += RealeGen(righe, QStringLiteral("PesoNetto"));
                // Volumes in "MC" are added apart from the others, since the two cannot be summed
                // before conversion. With 0.5 MC and 250000 in another unit, the second sum gives
                // 0.25 after the division and the head gets 0.75.
                const double volume = RealeGen(righe, QStringLiteral("Volume"));
                if (TestoGen(righe, QStringLiteral("UmVolume"))
                        .compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
                    volumeMC = Arrotonda(6, volumeMC + volume);
                else
                    volumeAltro = Arrotonda(6, volumeAltro + volume);
            }
            // Volumes in other units are taken as cubic centimetres.
            if (ConfrontaValori(6, volumeAltro, 0) > 0)
                volumeMC = Arrotonda(6, volumeMC + Arrotonda(6, volumeAltro / 1000000));
            if (zero("NumeroColli", 0))
                ScriviGen(dsTesta, QStringLiteral("NumeroColli"), colli);
            if (zero("PesoLordo", 3))
                ScriviGen(dsTesta, QStringLiteral("PesoLordo"), lordo);
            if (zero("PesoNetto", 3))
                ScriviGen(dsTesta, QStringLiteral("PesoNetto"), netto);
            if (zero("TotaleVolume", 6))
                ScriviGen(dsTesta, QStringLiteral("TotaleVolume"), volumeMC);
        }

        // Two decimals hold when the currency table is not available; otherwise the head's
        // currency decides, and the labour amounts are calculated with these values.
        int decValore = 2, decPrezzo = 2;
        if (TXQuery *divise = QyGen("lkDivise"))
            LeggiDecimaliDivisa(*divise, TestoGen(dsTesta, QStringLiteral("IdDivisa")), decValore, decPrezzo);
        if (TDMISBas *servizi = DMISBas())
            servizi->CalcolaManodoperaTestaDoc(dsTesta, 0, TipoDocumento, decPrezzo, decValore, false, true);
        // Reached just when nothing was thrown. After an error the query may stay open, but the
        // marker is already 0, so the next head closes it and reads its own rows.
        righe->Close();
    } catch (const std::exception &e) {
        AvvisoGen(TestoEccezione(e));
        return false;
    }
    return ok;
}

// --- analytic accounting of a row

bool ControllaAnaliticaRigo(TDataSet *dsRigo, bool AccettaVuotoCCR, bool MostraMessaggi,
                            TDataSet *dsDettaglio, int KRigoDoc, double Importo)
{
    // An account with FlContAnalitica 0 needs no analytic data and ends the check. A row without
    // the IdConto column, or with an account not found, goes on to the rules below.
    if (TField *conto = CampoGen(dsRigo, QStringLiteral("IdConto"))) {
        TXlkTable *conti = LkGen("lkConti");
        if (TrovaGen(conti, QStringLiteral("IdConto"), conto->AsString()) &&
            InteroGen(conti, QStringLiteral("FlContAnalitica")) == 0)
            return true;
    }
    // The setting works as a choice: 1 asks for cost centres, 2 for jobs, 3 for both, and other
    // values for neither.
    const int gesCommesse = ConfigGen("BCAN", "01", "FlGesCommesse");
    IServiziContabilita *contabilita = ServiziContabilita();
    // Without the accounting services the lookups below are null; ValidaLookupGen then lets an
    // empty code pass where empty is allowed and refuses the rest.
    IDMIBCan *can = contabilita ? contabilita->Can() : nullptr;
    // True means refused, the reverse of the method's own result. The message appears just with
    // MostraMessaggi, so the check can also be used silently.
    const auto rifiuto = [&](TXlkTable *lk, const QString &nome, bool accettaVuoto, TMsgGen messaggio) {
        TField *f = CampoGen(dsRigo, nome);
        if (ValidaLookupGen(lk, f, accettaVuoto))
            return false;
        if (MostraMessaggi)
            AvvisoGen(TestoGen(messaggio).arg(f ? f->AsString() : QString()));
        return true;
    };
    // Whether the cost centre may be empty is up to the caller, and ControllaRigoDoc does not
    // allow it. A job may be left empty.
    if ((gesCommesse == 1 || gesCommesse == 3) &&
        rifiuto(can ? can->lkContiCCR() : nullptr, QStringLiteral("IdContoCCR"), AccettaVuotoCCR,
                TMsgGen::CentroCosto))
        return false;
    if ((gesCommesse == 2 || gesCommesse == 3) &&
        rifiuto(can ? can->lkCommesse() : nullptr, QStringLiteral("IdCommessa"), true, TMsgGen::Commessa))
        return false;
    // The detail total is compared when cost centres are managed, FlDetCCR is on and the caller
    // gave a detail dataset. ControllaRigoDoc gives none, so its rows do not come through here.
    if ((gesCommesse == 1 || gesCommesse == 3) && ConfigGen("BCAN", "01", "FlDetCCR") != 0 && dsDettaglio)
        return ControllaDettaglioAnalitica(dsDettaglio, MostraMessaggi, KRigoDoc, Importo);
    // The cost or revenue item may be empty; a code that is given has to exist.
    if (ConfigGen("BCAN", "01", "FlGesVociCR") != 0)
        return !rifiuto(can ? can->lkVociCR() : nullptr, QStringLiteral("IdVoceCR"), true, TMsgGen::VoceCR);
    return true;
}

bool ControllaDettaglioAnalitica(TDataSet *dsDettaglio, bool MostraMessaggi, int KRigoDoc, double Importo)
{
    const int gesCommesse = ConfigGen("BCAN", "01", "FlGesCommesse");
    const int quadratura = ConfigGen("BCAN", "01", "FlTipoQuadratura");
    // Nothing is compared when there are no details to read, cost centres or their details are not
    // managed, or the squaring rule is 0. These cases count as correct.
    if (!dsDettaglio || (gesCommesse != 1 && gesCommesse != 3) || ConfigGen("BCAN", "01", "FlDetCCR") == 0 ||
        quadratura == 0)
        return true;
    // A detail still being edited is posted first, so that its amount enters the sum and the loop
    // can move through the records.
    if (dsDettaglio->State() == dsEdit || dsDettaglio->State() == dsInsert)
        dsDettaglio->Post();
    const int decimali = Formati().GetDecimali(fnValoreIT);
    // The loop moves the dataset, which the user may be looking at, so the place is remembered and
    // restored below if the bookmark is still valid.
    const TBookmark posizione = dsDettaglio->GetBookmark();
    double somma = 0;
    bool trovati = false;
    for (dsDettaglio->First(); !dsDettaglio->Eof(); dsDettaglio->Next())
        if (InteroGen(dsDettaglio, QStringLiteral("KRigoDoc")) == KRigoDoc) {
            somma += RealeGen(dsDettaglio, QStringLiteral("Importo"));
            trovati = true;
        }
    // Rounded once, after the sum, to the decimals of the amounts: 33.33 + 33.33 + 33.34 becomes
    // exactly 100.00 and matches the row, without remains of floating point arithmetic.
    somma = Arrotonda(decimali, somma);
    if (dsDettaglio->BookmarkValid(posizione))
        dsDettaglio->GotoBookmark(posizione);
    // A row without details is accepted whatever its amount: the rule concerns the sum of details
    // that exist, not their presence.
    if (!trovati || ConfrontaValori(decimali, somma, Importo) == 0)
        return true;
    // Both amounts are shown in the same display format, so the difference can be read from the
    // message.
    if (MostraMessaggi) {
        const QString formato = Formati().GetDisplay(fnValoreIT);
        AvvisoGen(TestoGen(TMsgGen::DettaglioAnalitica)
                      .arg(FormatFloat(formato, somma), FormatFloat(formato, Importo)));
    }
    // Under rule 1 a difference still returns true, after the message if messages are on; from 2
    // upwards it returns false. Without messages a difference under rule 1 therefore passes
    // unnoticed.
    return quadratura < 2;
}
