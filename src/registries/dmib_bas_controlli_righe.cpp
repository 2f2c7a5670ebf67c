// The checks and completions of single document rows while a document is edited: the automatic
// quantity detail of a row kept by lots or locations, the minimum orderable and purchasable
// quantities, accrual dates, a new lot's record and the date of a document's lots, the warehouse
// proposed for a row, the rows whose variable component needs a look, and the lots of the
// production orders behind a subcontracting row.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

#include <QSet>
#include <optional>

using namespace BbasComune;

namespace
{

// With no company configuration loaded this gives a null text, so the base codes read through it
// are simply empty. The setting number is fixed at "01"; settings kept under another number go
// through ConfigIntero.
QString ConfigTesto(const char *modulo, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(chiave),
                                                   QString())
                       : QString();
}
int ConfigIntero(const char *modulo, const char *numero, const char *chiave, int predefinito)
{
    return Config(QLatin1String(modulo), QLatin1String(numero), QLatin1String(chiave), predefinito);
}

// The binding of a text parameter: an empty text is a text, never NULL.
void LegaTesto(TXSQLDataSet &q, const char *nome, const QString &valore)
{
    TParam &p = q.Params.ParamByName(QLatin1String(nome));
    p.DataType = ftWideString;
    p.SetAsString(valore.isNull() ? QStringLiteral("") : valore);
}

// The quantity comparisons below hand this to ConfrontaValori, so they work at the decimals of the
// quantity format and not on raw doubles.
int DecimaliQuantita() { return Formati().GetDecimali(fnQuantita); }
QString TestoQuantita(double v) { return FormatFloat(Formati().GetDisplay(fnQuantita), v); }

// A code of blanks is no code, as the servers compare them.
bool Vuoto(const QString &codice) { return codice.trimmed().isEmpty(); }

// A null dataset is accepted and counts as not being edited. The cleanup paths rely on this,
// because they may run before any dataset was checked.
bool InModifica(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// A date written into a field; 0 is no date.
void ScriviData(TDataSet *ds, const QString &campo, TDateTime data)
{
    TField *f = ds->FieldByName(campo);
    if (data == 0)
        f->Clear();
    else
        f->SetAsDateTime(data);
}

// Where the quantity details of a document type's rows are kept, and when they are managed.
struct TDettagliTipo {
    // Matched by equality in DettagliDelTipo. A type without an entry has no automatic detail at
    // all.
    int Tipo;
    // Field of the row dataset, not of the detail: its name changes with the type, while the
    // detail always calls it Quantita.
    const char *CampoQuantita;
    const char *ChiaveTesta; // empty: the type has no head key
    // Field of the row dataset whose value is stored as KRigoDoc in the detail table; it ties a
    // detail to its row.
    const char *ChiaveRigo;
    // Written as it stands into the SELECT of CheckModDettQtaAuto, so it must remain a constant of
    // this table and never come from data.
    const char *Tabella; // on the local work database
    const char *Modulo;  // the setting that manages them (module, key); empty: always
    const char *Chiave;
};
constexpr TDettagliTipo DettagliTipi[] = {
    {2, "QuantitaOrd", "KOrdiniCliT", "KOrdiniCliR", "t_OrdCliDet", "SBAS", "FlGesOrdineCli"},
    {4, "QuantitaOrd", "KOfferteCliT", "KOfferteCliR", "t_OffCliDet", "SBAS", "FlGesOffertaCli"},
    {5, "QuantitaPrev", "KPrevT", "KPrevR", "t_ProduzRighe_Dett", "SPRL", "FlGesDisposizioni"},
    {12, "QuantitaOrd", "KOrdiniForT", "KOrdiniForR", "t_OrdForDet", "SBAS", "FlGesOrdineFor"},
    {14, "QuantitaOrd", "KOfferteForT", "KOfferteForR", "t_OffForDet", "", ""},
    {22, "QuantitaOrd", "KOrdTT", "KOrdTR", "t_CLVOrdDet", "", ""},
    {23, "Quantita", "", "KMovRieD", "t_CLVMovRieDet", "", ""},
    {114, "QuantitaOrd", "", "KRigoFor", "T_OFFFORDETGEN", "", ""},
};

// Returns a pointer into the constant table, valid for the whole run, or nullptr for an unlisted
// type; callers must test it.
const TDettagliTipo *DettagliDelTipo(int tipo)
{
    for (const TDettagliTipo &d : DettagliTipi)
        if (d.Tipo == tipo)
            return &d;
    return nullptr;
}

// The rows marked for a check of their variable component: the statement of the first one and the
// key the rows' dataset is found by (the types whose rows hang from a head: its key and NumOrdine).
struct TRigheVariabili {
    int Tipo;
    const char *ChiaveTesta; // empty for the warehouse movements
    const char *Tabella;
};
// Each type appears once, since the search in SegnalaRigheCmpVariabili does not stop at a match. A
// type with an empty head key is looked up by Esercizio, Protocollo, NumOrdine and SubNumOrdine
// instead.
constexpr TRigheVariabili RigheVariabili[] = {
    {0, "KBolleCliT", "t_RigheBolleCli"},   {1, "KFattCliT", "t_RigheFattCli"},
    {2, "KOrdiniCliT", "t_RigheOrdCli"},    {4, "KOfferteCliT", "t_RigheOffCli"},
    {10, "KBolleForT", "t_RigheBolleFor"},  {11, "KFattForT", "t_RigheFattFor"},
    {12, "KOrdiniForT", "t_RigheOrdFor"},   {14, "KOfferteForT", "t_RigheOffFor"},
    {21, "KFattureTT", "t_CLVFattureRighe"}, {101, "KParcellaT", "t_PAParcelleRighe"},
    {99, "", "t_MovMag"},                   {199, "", "t_CLVMovMag"},
};

// The quantity in the product's first unit; false when the stock module cannot convert it (or is
// not there to).
bool ConvertiQuantita(const QString &prodotto, const QString &um, double fattore, double &quantita, bool divisore)
{
    // The quantity is both input and result. The minimum checks pass divisore as false to go from
    // the document's unit to the product's first unit; CheckModDettQtaAuto passes true to go to
    // the row's original unit.
    IServiziMagazzino *m = ServiziMagazzino();
    return m && m->ConvQuantitaProdotto(prodotto, um, fattore, quantita, divisore);
}

// What the minimum checks read of a product.
struct TProdottoMinimi {
    // Stays false for an empty or unknown code. Both minimum checks then refuse the row with an
    // invalid product message, so the zeros below are not mistaken for real minimums.
    bool Trovato = false;
    // The unit both minimums are compared in; a row in another unit is converted first.
    QString IdUM1;
    // The first is the limit of ControllaMinQuantita. The second is the fallback of
    // ControllaMinQuantitaAcquistabile when the supplier has no minimum of its own.
    double QtaMinOrdine = 0, QtaMinAcquistabile = 0;
};
// While ControllaQuantitaRighe walks a document, what its rows met that cannot change on the way:
// a product, a row kind or the causal on many rows is read once. The rules run on the main thread
// only.
struct TDocumentoInCorso {
    QHash<QString, TProdottoMinimi> Prodotti;
    QHash<QPair<int, int>, bool> TipiRigo;     // (type, row kind): whether the kind takes the check
    QHash<QPair<int, QString>, int> Causali;   // (type, causal): its kind of check, -1 none
    // (product, supplier): the supplier's own minimum, empty when it has none
    QHash<QPair<QString, QString>, std::optional<double>> MinimiFornitore;
};
// Null outside a walk, and then every check reads its data afresh. During a walk it points to a
// local variable of ControllaQuantitaRighe, which must put the earlier value back before that
// variable goes away.
TDocumentoInCorso *DocumentoInCorso = nullptr;

// Answers from the running document's store when there is one, otherwise from the product lookup.
// The result is a copy, so it does not depend on where the lookup's cursor moves later.
TProdottoMinimi LeggiProdottoMinimi(const QString &codice)
{
    if (DocumentoInCorso) {
        const auto i = DocumentoInCorso->Prodotti.constFind(codice);
        if (i != DocumentoInCorso->Prodotti.constEnd())
            return *i;
    }
    TProdottoMinimi p;
    TXlkTable &articoli = LookupDitta(QStringLiteral("lkArticoli"));
    if (!codice.isEmpty() && articoli.Locate(QStringLiteral("IdProdotto"), codice, {})) {
        p.Trovato = true;
        p.IdUM1 = Testo(&articoli, QStringLiteral("IdUM1"));
        p.QtaMinOrdine = Numero(&articoli, QStringLiteral("QtaMinOrdine"));
        p.QtaMinAcquistabile = Numero(&articoli, QStringLiteral("QtaMinAcquistabile"));
    }
    // Unknown products are stored too, so a wrong code repeated on many rows is searched once.
    if (DocumentoInCorso)
        DocumentoInCorso->Prodotti.insert(codice, p);
    return p;
}

// Shared by both minimum checks, which use it differently: ControllaMinQuantita shows it and
// returns false, ControllaMinQuantitaAcquistabile throws it.
const QString TestoConversione =
    QStringLiteral("Impossibile convertire quantità, il controllo con il minimo ordinabile non sarà effettuato");

} // namespace

// --------------------------------------------------------------------------- automatic details

bool TDMIBbas::CheckModDettQtaAuto(int FlTipoDoc, bool FlCheck, bool GesVariante, bool GesGruppo, bool GesLotto,
                                   TDataSet *TTestaDoc, TDataSet *TRigheDoc, TDataSet *TDettQta, double OldQtaDoc)
{
    // With FlCheck nothing is written: false means that the row has no detail yet, or just the
    // automatic one, and true that there is nothing to do automatically. Without FlCheck the
    // detail is created or updated and the answer is true, unless an exception leaves the method.
    const QString prodotto = Testo(TRigheDoc, QStringLiteral("IdProdotto"));
    // The apparel products keep their details by size and colour, never automatically; a test
    // that fails counts as no such product.
    try {
        if (MBASTestProdotto(0, prodotto))
            return true;
    } catch (const std::exception &) {
    }
    const TDettagliTipo *tipo = DettagliDelTipo(FlTipoDoc);
    if (!tipo)
        return true;
    // An empty module name ends the test at its first character, so types 14, 22, 23 and 114 go on
    // without a setting. For the others a missing setting reads as 0, which means not managed.
    if (*tipo->Modulo && ConfigIntero(tipo->Modulo, "01", tipo->Chiave, 0) == 0)
        return true;
    const QString campoQta = QLatin1String(tipo->CampoQuantita);
    const double quantita = Numero(TRigheDoc, campoQta);
    // An unchanged quantity leaves the detail as it is. A check goes on regardless, because it
    // asks about the state of the details and not about a change.
    if (!FlCheck && ConfrontaValori(DecimaliQuantita(), quantita, OldQtaDoc) == 0)
        return true;

    // All three stay false when the product is empty or unknown, and the method then leaves with
    // true a few lines below.
    bool lotti = false, varianti = false, ubicazioni = false;
    TXlkTable &articoli = LookupDitta(QStringLiteral("lkArticoli"));
    if (!prodotto.isEmpty() && articoli.Locate(QStringLiteral("IdProdotto"), prodotto, {})) {
        // A dimension counts when the caller asks for it and the product is flagged for it; the
        // location also depends on the row's warehouse through TestUbicazione.
        lotti = GesLotto && Intero(&articoli, QStringLiteral("FlGesLotti")) == 1;
        varianti = GesVariante && Intero(&articoli, QStringLiteral("FlGesVarianti")) == 1;
        ubicazioni = GesGruppo && TestUbicazione(prodotto, Intero(TRigheDoc, QStringLiteral("IdMagazzino")),
                                                 Intero(&articoli, QStringLiteral("FlGesGruppi")));
    }
    // Variants rule out the automatic detail even when lots or locations are managed too: there is
    // a base code for the group and one for the lot, but none to propose for a variant.
    if (varianti || (!lotti && !ubicazioni))
        return true;
    // In a check, a row still being inserted is answered before its key is read or the detail
    // table queried.
    if (FlCheck && (TRigheDoc->State() == dsInsert || prodotto.isEmpty()))
        return false;

    // The key is an integer: its number is written into the statement, nothing else.
    const qint64 rigo = TRigheDoc->FieldByName(QLatin1String(tipo->ChiaveRigo))->AsLargeInt();
    // The details are copied out so that the query is closed before the caller's dataset is
    // edited. Contatore is kept to find the same record again in that dataset.
    struct TDettaglio {
        QString Variante, Gruppo, Lotto;
        qint64 Contatore = 0;
    };
    QList<TDettaglio> dettagli;
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLDettagliRigo"));
    q.Close();
    // For type 2 and row key 57 this reads FROM t_OrdCliDet WHERE KRigoDoc = 57. The table name
    // comes from the constant list and the key is a number, so no text typed by a user enters the
    // statement.
    q.SetCommandText(QStringLiteral("SELECT IdVariante, Gruppo, IdLotto, Contatore FROM ") +
                     QLatin1String(tipo->Tabella) + QStringLiteral(" WHERE KRigoDoc = ") + QString::number(rigo));
    q.Open();
    for (; !q.Eof(); q.Next())
        dettagli.append({Testo(&q, QStringLiteral("IdVariante")), Testo(&q, QStringLiteral("Gruppo")),
                         Testo(&q, QStringLiteral("IdLotto")), q.FieldByName(QStringLiteral("Contatore"))->AsLargeInt()});
    q.Close();

    // These two codes mark a detail as automatic: they are written when it is created and compared
    // when it is found again. If a setting changes, details made with the earlier code are no
    // longer recognised and are left alone.
    const QString gruppoBase = ConfigTesto("SBAS", "GruppoBASE");
    const QString lottoBase = ConfigTesto("SLOT", "IdLottoBase");
    // Type 23 keeps the quantity in the row's original unit too.
    auto scriviQuantita = [&]() {
        // Needs TDettQta already in insert or edit; both branches below call it between Append or
        // Edit and Post.
        TDettQta->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(quantita);
        if (FlTipoDoc != 23)
            return;
        // Starts from the row's quantity, so when the two units are the same apart from letter
        // case QuantitaORI equals Quantita.
        double originale = quantita;
        if (Testo(TRigheDoc, QStringLiteral("IdUmORI")).compare(Testo(TRigheDoc, QStringLiteral("IdUm")),
                                                               Qt::CaseInsensitive) != 0)
            ConvertiQuantita(prodotto, Testo(TRigheDoc, QStringLiteral("IDUMORI")),
                             Numero(TRigheDoc, QStringLiteral("FATTCONVPRODORI")), originale, true);
        TDettQta->FieldByName(QStringLiteral("QuantitaORI"))->SetAsFloat(originale);
    };

    if (dettagli.isEmpty()) {
        if (FlCheck)
            return false;
        TDettQta->Append();
        try {
            // Types 23 and 114 have no head key, so KTestaDoc is left unset for them.
            if (*tipo->ChiaveTesta)
                TDettQta->FieldByName(QStringLiteral("KTestaDoc"))
                    ->SetAsVariant(Intero(TTestaDoc, QLatin1String(tipo->ChiaveTesta)));
            TDettQta->FieldByName(QStringLiteral("KRigoDoc"))->SetAsVariant(rigo);
            // The location comes first: a product kept by both locations and lots gets the base
            // group here, and its lot is not filled.
            if (ubicazioni)
                TDettQta->FieldByName(QStringLiteral("Gruppo"))->SetAsString(gruppoBase);
            else if (lotti)
                TDettQta->FieldByName(QStringLiteral("IdLotto"))->SetAsString(lottoBase);
            scriviQuantita();
            // A new detail is marked 2. The update branch below turns just 0 into 1, so a detail
            // that is still marked 2 keeps its mark when its quantity changes.
            TDettQta->FieldByName(QStringLiteral("Stato"))->SetAsInteger(2);
            // With a blank base code in the settings the new record would carry no variant, group
            // or lot. It is then dropped instead of posted, and the method still answers true.
            if (Vuoto(Testo(TDettQta, QStringLiteral("IdVariante"))) && Vuoto(Testo(TDettQta, QStringLiteral("Gruppo"))) &&
                Vuoto(Testo(TDettQta, QStringLiteral("IdLotto"))))
                TDettQta->Cancel();
            else
                TDettQta->Post();
        } catch (...) {
            // Nothing half-made stays in the caller's details.
            if (InModifica(TDettQta))
                TDettQta->Cancel();
            throw;
        }
        return true;
    }

    // Two or more details are a split this code cannot redistribute, so they are left untouched
    // and the answer is true.
    if (dettagli.size() == 1) {
        const TDettaglio &d = dettagli.first();
        // The single detail is automatic when its base code is the one code it carries. With the
        // base group and a lot L7, for instance, neither half holds, so the detail is treated as
        // entered by hand and its quantity is not overwritten.
        const bool automatico =
            (ubicazioni && StessoCodice(d.Gruppo, gruppoBase) && Vuoto(d.Variante) && Vuoto(d.Lotto)) ||
            (lotti && StessoCodice(d.Lotto, lottoBase) && Vuoto(d.Variante) && Vuoto(d.Gruppo));
        if (automatico) {
            if (FlCheck)
                return false;
            // The detail was read from the table, but the change goes through the caller's
            // dataset; Contatore links the two.
            if (TDettQta->Locate(QStringLiteral("Contatore"), d.Contatore, {})) {
                TDettQta->Edit();
                try {
                    scriviQuantita();
                    TField *stato = TDettQta->FieldByName(QStringLiteral("Stato"));
                    if (stato->AsInteger() == 0)
                        stato->SetAsInteger(1);
                    TDettQta->Post();
                } catch (...) {
                    // Leaves the caller's dataset out of edit before the error goes on, so the
                    // half-changed detail is not posted later by someone else.
                    if (InModifica(TDettQta))
                        TDettQta->Cancel();
                    throw;
                }
            }
        }
    }
    return true;
}

// --------------------------------------------------------------------------- minimum quantities

bool TDMIBbas::EseguiControlliQuantitaMinima(int AFlTipoDocumento, const QString &AIdCausale,
                                             const QString &AIdProdotto, const QString & /*AIdUmDoc*/, int ATipoRigo,
                                             double /*AQuantita*/, double /*AFattConvProd*/, bool FlControllaTipoRigo,
                                             TXTipoControlloQuantita &ATipoControllo)
{
    // Set before any test, so each early return of false leaves the caller with no check to make.
    // The result is true exactly when the kind ends up different from cqNessuno.
    ATipoControllo = cqNessuno;
    // Just these four types have a causal with a minimum setting; the choice of lookup below
    // relies on this filter.
    if ((AFlTipoDocumento != 2 && AFlTipoDocumento != 4 && AFlTipoDocumento != 12 && AFlTipoDocumento != 14) ||
        AIdProdotto.isEmpty() || AIdCausale.isEmpty())
        return false;
    if (FlControllaTipoRigo) {
        // Kept as a function so that it runs only when the store has no answer for this type and
        // row kind.
        const auto ammesso = [&]() {
            // The three configured kinds are excluded together with kind 0. The last one defaults
            // to 0, so leaving it unset excludes nothing more.
            if (ATipoRigo == 0 || ATipoRigo == ConfigIntero("SCON", "01", "TipoRigoConai", 36) ||
                ATipoRigo == ConfigIntero("SCON", "01", "TipoRigoConaiSA", 37) ||
                ATipoRigo == ConfigIntero("BBAS", "08", "TipoRigoRAE", 0))
                return false;
            // The offers' provisional products are checked when they become products.
            if (IsTipoRigoProvvisorio(AFlTipoDocumento, ATipoRigo))
                return false;
            const PTipoRigoDoc tr = LeggiTipoRigoDoc(AFlTipoDocumento, QString(), ATipoRigo);
            // A row kind that cannot be read gives a null pointer and is not checked. Otherwise
            // all four conditions must hold.
            return tr && tr->FlTrattaQta && tr->FlProdotto && tr->FlClasseRigo != 2 && !tr->FlVociRecSpesa;
        };
        bool tipoAmmesso = false;
        if (DocumentoInCorso) {
            const QPair<int, int> chiave(AFlTipoDocumento, ATipoRigo);
            const auto i = DocumentoInCorso->TipiRigo.constFind(chiave);
            // insert returns an iterator to the stored entry, so the dereference gives the value
            // just computed. Refusals are stored as well as admissions.
            tipoAmmesso = i != DocumentoInCorso->TipiRigo.constEnd() ? *i
                                                                      : *DocumentoInCorso->TipiRigo.insert(chiave, ammesso());
        } else {
            tipoAmmesso = ammesso();
        }
        if (!tipoAmmesso)
            return false;
    }
    // The causal's kind of check; -1 when the causal does not exist.
    const auto leggiCausale = [&]() {
        // The customer types read FlMinOrdine, the default set here; the supplier types switch the
        // field to FlMinAcquisto.
        const char *lookup = nullptr;
        const char *campo = "FlMinOrdine";
        switch (AFlTipoDocumento) {
        case 2:
            lookup = "lkCausOrdCli";
            break;
        case 4:
            lookup = "lkCausOffCli";
            break;
        case 12:
            lookup = "lkCausOrdFor";
            campo = "FlMinAcquisto";
            break;
        // Reached by type 14 alone, since the other types were turned away at the start.
        default:
            lookup = "lkCausOffFor";
            campo = "FlMinAcquisto";
            break;
        }
        TXlkTable &causali = LookupDitta(QLatin1String(lookup));
        if (!causali.Locate(QStringLiteral("IdCausale"), AIdCausale, {}))
            return -1;
        return Intero(&causali, QLatin1String(campo));
    };
    int tipo = 0;
    if (DocumentoInCorso) {
        const QPair<int, QString> chiave(AFlTipoDocumento, AIdCausale);
        const auto i = DocumentoInCorso->Causali.constFind(chiave);
        tipo = i != DocumentoInCorso->Causali.constEnd() ? *i : *DocumentoInCorso->Causali.insert(chiave, leggiCausale());
    } else {
        tipo = leggiCausale();
    }
    // Kept apart from 0, although both end without a check: -1 is an unknown causal, 0 an existing
    // one that asks for none.
    if (tipo < 0)
        return false;
    // 1 warns and 2 blocks; any other value, such as 0 or 3, means no check and makes the method
    // return false.
    ATipoControllo = tipo == 1 ? cqNonVincolante : tipo == 2 ? cqVincolante : cqNessuno;
    return ATipoControllo != cqNessuno;
}

bool TDMIBbas::ControllaMinQuantita(int FlTipoDocumento, const QString &IdCausale, const QString &IdProdotto,
                                    const QString &IdUmDoc, int TipoRigo, double Quantita, double FattConvProd,
                                    bool FlControllaTipoRigo, QString &ErrMsg)
{
    // Three outcomes: true when no check applies or the quantity is enough, false when the row
    // fails a non-binding check or cannot be checked, and an EXError when a binding check finds
    // too little.
    TXTipoControlloQuantita tipo = cqNessuno;
    if (!EseguiControlliQuantitaMinima(FlTipoDocumento, IdCausale, IdProdotto, IdUmDoc, TipoRigo, Quantita,
                                       FattConvProd, FlControllaTipoRigo, tipo))
        return true;
    const TProdottoMinimi prodotto = LeggiProdottoMinimi(IdProdotto);
    if (!prodotto.Trovato) {
        ErrMsg = QStringLiteral("Codice prodotto <") + IdProdotto + QStringLiteral("> non valido.");
        return false;
    }
    double quantita = Quantita;
    // The minimum is expressed in the product's first unit. If 2 CT convert to 24 PZ and the
    // minimum is 30 PZ, the comparison is 24 against 30 and the message shows 24, not 2.
    if (IdUmDoc.compare(prodotto.IdUM1, Qt::CaseInsensitive) != 0 &&
        !ConvertiQuantita(IdProdotto, IdUmDoc, FattConvProd, quantita, false)) {
        // The user is told at once and ErrMsg is not set, so a caller that gets false here may
        // have no message to show.
        MostraInformazione(TestoConversione);
        return false;
    }
    const double minimo = prodotto.QtaMinOrdine;
    // A quantity equal to the minimum passes, and a minimum of 0 lets through any quantity that is
    // not negative.
    if (ConfrontaValori(DecimaliQuantita(), quantita, minimo) >= 0)
        return true;
    // The three texts go into one arg call, which replaces the markers together; with chained
    // calls a %3 inside a product code would be replaced in turn.
    ErrMsg = QStringLiteral("La quantità del rigo <%1> è inferiore al minimo ordinabile del prodotto %2 <%3>")
                 .arg(TestoQuantita(quantita), IdProdotto, TestoQuantita(minimo));
    // ErrMsg is filled before the throw, so the caller's text is set in the binding case too.
    if (tipo == cqVincolante)
        throw EXError(ErrMsg);
    return false;
}

bool TDMIBbas::ControllaMinQuantitaAcquistabile(const TParamCtrlMinimoAcq &ARecord, bool FlControllaTipoRigo,
                                                QString &ErrMsg)
{
    // Follows the same steps as ControllaMinQuantita but against the purchasable minimum, where
    // the supplier's own value comes before the product's.
    TXTipoControlloQuantita tipo = cqNessuno;
    if (!EseguiControlliQuantitaMinima(ARecord.FlTipoDocumento, ARecord.IdCausale, ARecord.IdProdotto,
                                       ARecord.IdUmDoc, ARecord.TipoRigo, ARecord.Quantita, ARecord.FattConvProd,
                                       FlControllaTipoRigo, tipo))
        return true;
    const TProdottoMinimi prodotto = LeggiProdottoMinimi(ARecord.IdProdotto);
    if (!prodotto.Trovato) {
        ErrMsg = QStringLiteral("Codice prodotto <") + ARecord.IdProdotto + QStringLiteral("> non valido.");
        return false;
    }
    double quantita = ARecord.Quantita;
    // A failed conversion is an exception here, whatever the kind of check, and it also ends a
    // walk started by ControllaQuantitaRighe.
    if (ARecord.IdUmDoc.compare(prodotto.IdUM1, Qt::CaseInsensitive) != 0 &&
        !ConvertiQuantita(ARecord.IdProdotto, ARecord.IdUmDoc, ARecord.FattConvProd, quantita, false))
        throw EXError(TestoConversione);

    // A product on many rows of the document asks its supplier's minimum once.
    const auto leggiMinimoFornitore = [&]() -> std::optional<double> {
        TXSQLDataSet &q = *SQL(QStringLiteral("XSQLMinQtaAcquistabile"));
        q.Close();
        LegaTesto(q, "IdProdotto", ARecord.IdProdotto);
        LegaTesto(q, "IdFornitore", ARecord.IdFornitore);
        q.Open();
        // Stays empty when the query finds no record, which is different from a supplier whose
        // minimum is 0.
        std::optional<double> m;
        if (!q.Eof())
            m = Numero(&q, QStringLiteral("QtaMinAcquistabile"));
        q.Close();
        return m;
    };
    std::optional<double> delFornitore;
    if (DocumentoInCorso) {
        // The supplier belongs to the key because the same product can have a different minimum
        // with each one.
        const QPair<QString, QString> chiave(ARecord.IdProdotto, ARecord.IdFornitore);
        const auto i = DocumentoInCorso->MinimiFornitore.constFind(chiave);
        delFornitore = i != DocumentoInCorso->MinimiFornitore.constEnd()
                           ? *i
                           : *DocumentoInCorso->MinimiFornitore.insert(chiave, leggiMinimoFornitore());
    } else {
        delFornitore = leggiMinimoFornitore();
    }
    // With 50 on the product, a supplier record of 20 gives 20, a supplier record of 0 gives 0,
    // and no record gives 50.
    const double minimo = delFornitore.value_or(prodotto.QtaMinAcquistabile);

    if (ConfrontaValori(DecimaliQuantita(), quantita, minimo) >= 0)
        return true;
    ErrMsg = QStringLiteral("La quantità del rigo <%1> è inferiore al minimo acquistabile del prodotto %2 <%3>")
                 .arg(TestoQuantita(quantita), ARecord.IdProdotto, TestoQuantita(minimo));
    if (tipo == cqVincolante)
        throw EXError(ErrMsg);
    return false;
}

bool TDMIBbas::ControllaQuantitaRighe(int AFlTipoDocumento, const QString &AIdFornitore, const QString &AIdCausale,
                                      TDataSet *ADatasetRighe, bool FlControllaTipoRigo, QString &ErrMsg)
{
    // Walks the rows from the first and stops at the first one that fails. With no dataset or no
    // rows the answer is true and ErrMsg is not touched.
    if (!ADatasetRighe)
        return true;
    // Products, row kinds and the causal are read once for the whole walk.
    TDocumentoInCorso documento;
    // Prima takes the pointer's value when the object is built, so this must come before the
    // assignment below. The destructor restores it on every way out, exceptions from a binding
    // check included, and runs before documento is destroyed because it was declared later.
    struct TRipristina {
        TDocumentoInCorso *Prima = DocumentoInCorso;
        ~TRipristina() { DocumentoInCorso = Prima; }
    } ripristina;
    DocumentoInCorso = &documento;
    bool esito = true;
    ADatasetRighe->First();
    // The row's fields, found once: a missing one reads as empty.
    const auto campo = [ADatasetRighe](const char *nome) { return ADatasetRighe->FindField(QLatin1String(nome)); };
    TField *prodotto = campo("IdProdotto"), *um = campo("IdUm"), *tipoRigo = campo("TipoRigo"),
           *quantita = campo("QuantitaOrd"), *fattore = campo("FattConvProd");
    // Covers both a field the dataset lacks and a null value. An empty product or causal means no
    // check for the row, while a missing quantity counts as 0 and fails any positive minimum.
    const auto valido = [](TField *f) { return f && !f->IsNull(); };
    while (!ADatasetRighe->Eof()) {
        TParamCtrlMinimoAcq r;
        r.FlTipoDocumento = AFlTipoDocumento;
        r.IdFornitore = AIdFornitore;
        r.IdCausale = AIdCausale;
        r.IdProdotto = valido(prodotto) ? prodotto->AsString() : QString();
        r.IdUmDoc = valido(um) ? um->AsString() : QString();
        r.TipoRigo = valido(tipoRigo) ? tipoRigo->AsInteger() : 0;
        r.Quantita = valido(quantita) ? quantita->AsFloat() : 0;
        r.FattConvProd = valido(fattore) ? fattore->AsFloat() : 0;
        // A failed non-binding check comes back as false; a binding one throws from here, and the
        // cursor stays on the offending row in that case too.
        esito = ControllaMinQuantitaAcquistabile(r, FlControllaTipoRigo, ErrMsg);
        // The caller is left on the row ErrMsg speaks of.
        if (!esito)
            break;
        ADatasetRighe->Next();
    }
    return esito;
}

// --------------------------------------------------------------------------- accrual dates

TDateTime TDMIBbas::BBAS_DataCompetenzaDoc(int TipoData, TDateTime DataDoc, TDataSet * /*Tabella*/)
{
    // No date has no month to end.
    if (DataDoc == 0 || TipoData == 0)
        return DataDoc;
    // Any TipoData other than 0 gives the last day of the month: 10 February becomes the 28th, or
    // the 29th in a leap year. EncodeDate builds a whole day, so a time in DataDoc is lost here
    // but kept when TipoData is 0.
    int anno = 0, mese = 0, giorno = 0;
    DecodeDate(DataDoc, anno, mese, giorno);
    return EncodeDate(anno, mese, DaysInAMonth(anno, mese));
}

void TDMIBbas::BBAS_AssegnaDateCompetenzaRigoDoc(int FlGestione, TDataSet *tTesta, TDataSet *tRighe,
                                                 TDateTime ADataCompetenzaContabile)
{
    // Nothing is put into edit here: the caller must have the row open, otherwise the call does
    // nothing.
    if (!InModifica(tRighe))
        return;
    const QString inizio = QStringLiteral("DataInizioComp");
    const QString fine = QStringLiteral("DataFineComp");
    // Management 1 copies the head's dates. Here and in management 2 a date already on the row is
    // kept, so calling again does not undo what the user entered.
    if (FlGestione == 1) {
        if (Data(tRighe, inizio) == 0)
            ScriviData(tRighe, inizio, Data(tTesta, inizio));
        if (Data(tRighe, fine) == 0)
            ScriviData(tRighe, fine, Data(tTesta, fine));
    } else if (FlGestione == 2) {
        // With a reference of 10 March the row gets 10 March as its start and 31 March as its end.
        // The document's date serves when no accounting accrual date is given.
        const TDateTime riferimento =
            ADataCompetenzaContabile != 0 ? ADataCompetenzaContabile : Data(tTesta, QStringLiteral("DataDocumento"));
        if (Data(tRighe, inizio) == 0)
            ScriviData(tRighe, inizio, BBAS_DataCompetenzaDoc(0, riferimento, nullptr));
        if (Data(tRighe, fine) == 0)
            ScriviData(tRighe, fine, BBAS_DataCompetenzaDoc(1, riferimento, nullptr));
    } else {
        // Any other management keeps no accrual dates, so even dates already on the row are
        // removed.
        tRighe->FieldByName(inizio)->Clear();
        tRighe->FieldByName(fine)->Clear();
    }
}

// --------------------------------------------------------------------------- lots

bool TDMIBbas::InserisciNuovoLotto(TDataSet *TabLotti, const QString &IdProdotto, const QString &IdLotto,
                                   const QString &FlTipoLotto, int FlTipoDocumento, TDateTime DataDocumento,
                                   TDateTime DataRegistrazione, bool FlRegistra)
{
    try {
        // Thrown inside the try on purpose: a missing table is reported like any other failure,
        // with a warning and false, and the handler copes with the null pointer through
        // InModifica.
        if (!TabLotti)
            throw EXError(QStringLiteral("Tabella dei lotti non indicata"));
        const QString tipoLotto = FlTipoLotto.isEmpty() ? QStringLiteral("A") : FlTipoLotto;
        TDateTime creazione = 0;
        // The setting chooses between the registration date and the document date. With any other
        // value the date stays 0 and the working date is taken below.
        switch (ConfigIntero("SLOT", "01", "FlTipoDataCreazione", 0)) {
        case 1:
            creazione = DataRegistrazione;
            break;
        case 2:
            creazione = DataDocumento;
            break;
        default:
            break;
        }
        // Also covers a chosen date that is empty. DateOf removes the time, so the expiry computed
        // from it falls on a whole day.
        creazione = creazione == 0 ? DataLavoro() : DateOf(creazione);
        // With FlRegistra the call owns the whole record: it drops a pending edit, appends and
        // posts. Without it the caller must already have the table in insert or edit, and must
        // post or cancel it.
        if (FlRegistra) {
            if (InModifica(TabLotti))
                TabLotti->Cancel();
            TabLotti->Append();
        }
        TabLotti->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(IdProdotto);
        TabLotti->FieldByName(QStringLiteral("IdLotto"))->SetAsString(IdLotto);
        TabLotti->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(creazione);
        // The far date stands for a lot that does not expire. It stays for the base lot and for
        // products without a positive number of expiry days.
        TDateTime scadenza = EncodeDate(2100, 12, 31);
        if (!StessoCodice(IdLotto, ConfigTesto("SLOT", "IdLottoBase"))) {
            TXSQLDataSet &q = *SQL(QStringLiteral("XSQLArticoli"));
            q.Close();
            LegaTesto(q, "IdProdotto", IdProdotto);
            q.Open();
            // The end of the query is tested and the value read before Close, as neither is
            // available afterwards.
            const int giorni = q.Eof() ? 0 : Intero(&q, QStringLiteral("GGScadenzaLotto"));
            q.Close();
            // Dates count in days, so a lot created on 1 March with 30 days expires on 31 March.
            if (giorni > 0)
                scadenza = creazione + giorni;
        }
        TabLotti->FieldByName(QStringLiteral("DataScadenza"))->SetAsDateTime(scadenza);
        TabLotti->FieldByName(QStringLiteral("FlTipoLotto"))->SetAsString(tipoLotto);
        TabLotti->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(FlTipoDocumento);
        if (FlRegistra)
            TabLotti->Post();
        return true;
    } catch (const std::exception &e) {
        // The record this call appended goes with the failure: the caller's table stays as it was.
        if (FlRegistra && InModifica(TabLotti))
            TabLotti->Cancel();
        // Failures end as a warning and false, not as an exception, so the caller must test the
        // result before using the lot.
        MostraAvviso(QStringLiteral("Errore in creazione anagrafica lotto <") + IdLotto + QStringLiteral(">. Errore: ") +
                     TestoEccezione(e));
        return false;
    }
}

TDateTime TDMIBbas::GetDataXLotti(int TipoData, int TipoDoc, TDataSet *dsTestaDoc, TDateTime DataDocNoTesta)
{
    // These types take the date from DataDocNoTesta whatever TipoData is, and their head dataset
    // is not read.
    const bool senzaTesta = TipoDoc == 112 || TipoDoc == 114 || TipoDoc == 214;
    // TipoData 1 asks for the date of the movement or document itself; any other value asks for
    // the date of the document it refers to, chosen below.
    if (TipoData == 1) {
        if (TipoDoc == 23 || TipoDoc == 99 || TipoDoc == 199)
            return Data(dsTestaDoc, QStringLiteral("DataMovimento"));
        // Type 96 takes the caller's date just here; for the other kind of date it reads
        // DataDocEsterno from the head.
        if (TipoDoc == 96 || senzaTesta)
            return DataDocNoTesta;
        return Data(dsTestaDoc, QStringLiteral("DataDocumento"));
    }
    switch (TipoDoc) {
    case 10:
    case 11:
    case 13:
    case 23:
    case 96:
        return Data(dsTestaDoc, QStringLiteral("DataDocEsterno"));
    case 99:
    case 199:
        // Without a reference number there is no document to date, so the movement's own date is
        // used.
        return Testo(dsTestaDoc, QStringLiteral("RifDocumento")).isEmpty()
                   ? Data(dsTestaDoc, QStringLiteral("DataMovimento"))
                   : Data(dsTestaDoc, QStringLiteral("DataDocumento"));
    default:
        return senzaTesta ? DataDocNoTesta : Data(dsTestaDoc, QStringLiteral("DataDocumento"));
    }
}

void TDMIBbas::LeggiLottiODPRigoCLV(int Tipo, int KRigo, QString &ElencoLotti)
{
    // Cleared before any return, so a row of another kind or a disabled setting gives an empty
    // list and not the caller's earlier text.
    ElencoLotti.clear();
    // Only the subcontracting order rows (kind 1) have production orders behind them.
    if (Tipo != 1 || ConfigIntero("SPRB", "01", "FlLottiODP", 0) == 0)
        return;
    const QString lottoBase = ConfigTesto("SLOT", "IdLottoBase");
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLLottiODP_CLV"));
    q.Close();
    q.Params.ParamByName(QStringLiteral("KRigo")).SetAsInteger(KRigo);
    q.Open();
    QStringList lotti;
    // Finds repeated lots quickly, while the list beside it keeps the order of the query.
    QSet<QString> visti;
    for (; !q.Eof(); q.Next()) {
        const QString lotto = Testo(&q, QStringLiteral("IdLotto"));
        // The base lot is the automatic code and identifies no real lot, so it is left out.
        if (StessoCodice(lotto, lottoBase))
            continue;
        // The literal is what is compared and stored, so the result is ready for an SQL list. Lots
        // L1, L2 and L1 give two literals separated by a comma.
        const QString letterale = QuotedStrN(lotto);
        if (!visti.contains(letterale)) {
            visti.insert(letterale);
            lotti << letterale;
        }
    }
    q.Close();
    ElencoLotti = lotti.join(QStringLiteral(", "));
}

// --------------------------------------------------------------------------- warehouse of a row

void TDMIBbas::AssegnaMagazzinoRigo(int FlTipoDocumento, int IdUtente, const QString &IdCausale, int IdMagTesta,
                                    int IdMagCausale, int IdMagProdotto, TField *CampoMagazzino)
{
    // Works only on a field whose dataset is already in insert or edit. Throughout the method 0
    // means no warehouse.
    if (!CampoMagazzino || !InModifica(CampoMagazzino->DataSet()))
        return;
    // In this mode rows carry no warehouse: a value already there is set to 0, while a null field
    // stays null.
    if (ApplConfig.FlTipoMagazzini == 2) {
        if (!CampoMagazzino->IsNull() && CampoMagazzino->AsInteger() != 0)
            CampoMagazzino->SetAsInteger(0);
        return;
    }
    TXlkTable &preferenze = LookupDitta(QStringLiteral("lkPreferenzeUtenti"));
    const int magUtente = preferenze.Locate(QStringLiteral("IdUtente"), IdUtente, {})
                              ? Intero(&preferenze, QStringLiteral("IdMagazzino"))
                              : 0;

    TXlkTable &selezione = *Lookup(QStringLiteral("lkCfgSelMagazzino"));
    const QString chiave = QStringLiteral("FlTipoDocumento;IdCausale");
    // Goes from the most specific setting to the most general: type with causal, type with an
    // empty causal, then -1 with an empty causal. The search stops at the first match, which
    // leaves the cursor on the record whose levels are read below.
    bool trovata = selezione.Locate(chiave, QVariantList{FlTipoDocumento, IdCausale}, {}) ||
                   selezione.Locate(chiave, QVariantList{FlTipoDocumento, QString()}, {}) ||
                   selezione.Locate(chiave, QVariantList{-1, QString()}, {});
    // A matching record with another FlUtilizzo is not used for its levels; the fixed order in the
    // else branch applies instead.
    trovata = trovata && Intero(&selezione, QStringLiteral("FlUtilizzo")) == 0;

    int magazzino = 0;
    if (trovata) {
        // Reads FlLivello01 to FlLivello05 until one gives a warehouse. With levels 1, 3 and 5, no
        // product warehouse and user warehouse 4, the second level gives 4 and the head's is not
        // looked at.
        for (int i = 1; i <= 5 && magazzino == 0; ++i) {
            switch (Intero(&selezione, QStringLiteral("FlLivello%1").arg(i, 2, 10, QLatin1Char('0')))) {
            case 1:
                magazzino = IdMagProdotto;
                break;
            case 2:
                magazzino = IdMagCausale;
                break;
            case 3:
                magazzino = magUtente;
                break;
            case 4:
                magazzino = ConfigIntero("BBAS", "02", "IdMagazzino", 0);
                break;
            case 5:
                magazzino = IdMagTesta;
                break;
            // An unknown or unset level leaves 0, so the loop goes on to the next one.
            default:
                break;
            }
        }
    } else {
        // Order without level settings: product, head, causal. With 0, 3 and 7 the result is 3;
        // the fixed account is read when all three are 0.
        magazzino = IdMagProdotto != 0 ? IdMagProdotto : IdMagTesta != 0 ? IdMagTesta : IdMagCausale;
        if (magazzino == 0) {
            // The fixed account is a text; one that is not a number counts as no warehouse.
            bool numero = false;
            magazzino = LeggiContoFisso(QStringLiteral("IdMagazzino")).toInt(&numero);
            if (!numero)
                magazzino = 0;
        }
    }
    // An equal value is not written again, so the row is not changed needlessly. When no source
    // gives a warehouse, 0 is written, also over a null or an earlier value.
    if (CampoMagazzino->IsNull() || CampoMagazzino->AsInteger() != magazzino)
        CampoMagazzino->SetAsInteger(magazzino);
}

// --------------------------------------------------------------------------- variable components

bool TDMIBbas::SegnalaRigheCmpVariabili(int FlTipoDocumento, TDataSet *dsRighe)
{
    // Looks for a row marked with FlControllaRigo, warns about its product and moves the caller's
    // rows onto it. Returns true when a marked row exists, false for an unlisted type or no marked
    // row.
    const TRigheVariabili *tipo = nullptr;
    for (const TRigheVariabili &r : RigheVariabili)
        if (r.Tipo == FlTipoDocumento)
            tipo = &r;
    if (!tipo)
        return false;
    QString colonne;
    // The warehouse movements have no head key, so their rows are identified by their own columns;
    // just type 199 selects SubNumOrdine.
    if (FlTipoDocumento == 99)
        colonne = QStringLiteral("Esercizio, Protocollo, NumOrdine, IdProdotto");
    else if (FlTipoDocumento == 199)
        colonne = QStringLiteral("Esercizio, Protocollo, NumOrdine, SubNumOrdine, IdProdotto");
    else
        colonne = QLatin1String(tipo->ChiaveTesta) + QStringLiteral(", NumOrdine, IdProdotto");
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLRigheCmpVariabili"));
    q.Close();
    q.SetCommandText(QStringLiteral("SELECT ") + colonne + QStringLiteral(" FROM ") + QLatin1String(tipo->Tabella) +
                     QStringLiteral(" WHERE FlControllaRigo = 1"));
    q.Open();
    if (q.Eof()) {
        q.Close();
        return false;
    }
    // The product and the key values are copied while the query is open, because it is closed
    // before the message is shown.
    const QString prodotto = Testo(&q, QStringLiteral("IdProdotto"));
    QString campi;
    QVariantList valori;
    if (*tipo->ChiaveTesta) {
        campi = QLatin1String(tipo->ChiaveTesta) + QStringLiteral(";NumOrdine");
        valori = {q.FieldByName(QLatin1String(tipo->ChiaveTesta))->AsVariant(),
                  q.FieldByName(QStringLiteral("NumOrdine"))->AsVariant()};
    } else {
        campi = QStringLiteral("Esercizio;Protocollo;NumOrdine;SubNumOrdine");
        // The values must follow the order of the field names in campi. For type 99 the last one
        // is a fixed 0, since its statement does not select SubNumOrdine.
        valori = {q.FieldByName(QStringLiteral("Esercizio"))->AsVariant(),
                  q.FieldByName(QStringLiteral("Protocollo"))->AsVariant(),
                  q.FieldByName(QStringLiteral("NumOrdine"))->AsVariant(),
                  FlTipoDocumento == 199 ? q.FieldByName(QStringLiteral("SubNumOrdine"))->AsVariant() : QVariant(0)};
    }
    q.Close();
    MostraAvviso(QStringLiteral("Attenzione: controllare componente variabile ") + prodotto);
    // Without a rows dataset the warning is still shown and the answer is still true; there is
    // just no cursor to move.
    if (dsRighe)
        dsRighe->Locate(campi, valori, {});
    return true;
}
