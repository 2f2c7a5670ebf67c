// Stock reads and checks: the warehouse year of a date, the stock and the stock totals of a
// product or of one of its details or phases, the checks of a row's quantity against the stock
// with its minimum level, the conversion into the product's primary unit and the location check.
// Every figure comes from the stock procedure through InternalGetProgressivi
// (dmib_mag_impegni.cpp); nothing here writes.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

using namespace MagComune;

namespace MagComune
{

// Rounding, comparisons and messages about quantities all take their decimals from this one
// format, so a stored figure and its test agree on precision.
int DecimaliQuantita() { return Formati().GetDecimali(fnQuantita); }

QString TestoQuantita(double valore) { return FormatFloat(Formati().GetDisplay(fnQuantita), valore); }

// Without a company configuration this gives 0. The checks below apply a minimum level only for
// values other than 0 and 2.
int CalcolaScorta() { return ConfigDitta ? ConfigDitta->SBAS01().FlCalcolaScorta() : 0; }

// Load types 10 to 13 and 20 are exempt from the stock checks: a product of such a type passes
// whatever its stock is.
bool TipoCaricoSenzaGiacenza(int tipo) { return (tipo >= 10 && tipo <= 13) || tipo == 20; }

// Tells whether the row carries a product. TipoDocSenzaDocumento is the caller's marker for a call
// without a real document type (99 in the product and detail checks, 199 in the phase check); in
// that case no row type is looked up and the answer is true. A row type that is not found counts
// as a row without product, so its check is skipped.
bool TipoRigoConProdotto(int TipoDoc, int TipoDocSenzaDocumento, int TipoRigo)
{
    if (TipoDoc == TipoDocSenzaDocumento)
        return true;
    const PTipoRigoDoc t = LeggiTipoRigoDoc(TipoDoc, QString(), TipoRigo);
    return t && t->FlProdotto;
}

// Reads the minimum levels through a prepared dataset owned by the caller, which is closed before
// the parameters are set and again after the read. Pass IdVariante only with a query that has that
// parameter and the two variant columns; nullptr leaves them alone. Only the first record is used.
// Callers must test Trovato before trusting any level.
TLivelliScorta LeggiLivelliScorta(TXSQLDataSet &q, const QString &IdProdotto, int IdMagazzino,
                                  const QString *IdVariante)
{
    TLivelliScorta l;
    q.Close();
    q.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto);
    q.Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(IdMagazzino);
    // A null string is replaced by an empty one, so a row without variant is looked up with an
    // empty text and not with a null value.
    if (IdVariante)
        q.Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(IdVariante->isNull() ? QStringLiteral("")
                                                                                             : *IdVariante);
    q.Open();
    if (!q.Eof()) {
        l.Trovato = true;
        l.FlTipoCarico = Intero(&q, QStringLiteral("FlTipoCarico"));
        l.ScortaMinimaArt = Numero(&q, QStringLiteral("ScortaMinimaArt"));
        l.DispMinimaArt = Numero(&q, QStringLiteral("DispMinimaArt"));
        // A NULL level of the product's own counts as none; the warehouse's and the variant's
        // come -1 from the query when there is no row.
        l.ScortaMinimaMag = Numero(&q, QStringLiteral("ScortaMinimaMag"));
        l.DispMinimaMag = Numero(&q, QStringLiteral("DispMinimaMag"));
        if (IdVariante) {
            l.ScortaMinimaVar = Numero(&q, QStringLiteral("ScortaMinimaVar"));
            l.ScortaMinimaVarMag = Numero(&q, QStringLiteral("ScortaMinimaVarMag"));
        }
    }
    q.Close();
    return l;
}

// Equality at six decimals, used for factors and levels. It keeps a computed 1, 0 or -1 from being
// missed because of a tiny floating point difference.
bool Vale(double v, double w) { return ConfrontaValori(6, v, w) == 0; }

} // namespace MagComune

namespace
{

// The lines after the title, shared by the product and the detail check.
QString RigheMancanza(double richiesta, double giacenza, double minimo)
{
    QString m = QStringLiteral("Quantità richiesta: ") + TestoQuantita(richiesta) + QLatin1Char('\n');
    m += QStringLiteral("Giacenza attuale: ") + TestoQuantita(giacenza) + QLatin1Char('\n');
    // The minimum is listed only when it isn't zero at quantity precision, since it then explains
    // why a stock larger than the request can still be short.
    if (ConfrontaValori(DecimaliQuantita(), minimo, 0) != 0)
        m += QStringLiteral("Scorta minima: ") + TestoQuantita(minimo) + QLatin1Char('\n');
    m += QStringLiteral("Quantità mancante: ") + TestoQuantita(richiesta - (giacenza - minimo)) + QLatin1Char('\n');
    return m;
}

// Levels 1 and 2 look at the row's own warehouse; with other levels the stock is read without a
// warehouse key. Together with LivelloAccetta this gives: 1 warns on the warehouse, 2 blocks on
// the warehouse, 3 warns on the stock without warehouse.
bool LivelloPerMagazzino(int livello) { return livello == 1 || livello == 2; }

// Levels 1 and 3 only warn.
bool LivelloAccetta(int livello) { return livello == 1 || livello == 3; }

} // namespace

// --------------------------------------------------------------------------- the year of a date

bool TDMIBMag::LeggiDatiEsercizio(TDateTime DataTest, TDatiProtMaga &DatiEse)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXQuery *q = Query(QStringLiteral("qDatiProt"));
    q->Close();
    // The condition is rebuilt on a copy of the query text at each call, with the date written as
    // the database expects it, and then put back. The query must be closed while its text changes.
    QStringList sql = q->SQL();
    const QString data = db->FormatDataSQL(DataTest);
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"),
                           QStringLiteral(" DataInizio <= ") + data + QStringLiteral(" AND DataFine >= ") + data +
                               QStringLiteral(" AND FlChiusura = 0"));
    q->SetSQL(sql);
    q->Open();
    const bool trovato = !q->Eof();
    if (trovato) {
        DatiEse.Esercizio = Intero(q, QStringLiteral("Esercizio"));
        DatiEse.DataInizio = Data(q, QStringLiteral("DataInizio"));
        DatiEse.DataFine = Data(q, QStringLiteral("DataFine"));
        DatiEse.DataChiusura = Data(q, QStringLiteral("DataValutazione"));
    }
    q->Close();
    return trovato;
}

// The year lookup shared by the stock reads of this class. The starting 0 matters: it is what the
// read uses when the lookup sets no year.
int TDMIBMag::EsercizioLettura(TDateTime Data)
{
    // Outside every year the read goes on with year 0, after the year's own messages.
    int esercizio = 0;
    TrovaEsercizioDallaData(Data, esercizio, false, true, true);
    return esercizio;
}

// --------------------------------------------------------------------------- stock reads

double TDMIBMag::LeggiGiacenza(int TipoCalcolo, const QString &IdProdotto, int IdMagazzino, TDateTime DataDocumento,
                               bool GiacNetta)
{
    const int esercizio = EsercizioLettura(DataDocumento);
    TInternalGetProgressivi r;
    InitInternalGetProgressivi(r);
    r.TipoCalcolo = 0;
    r.IdProdotto = IdProdotto;
    r.Esercizio = esercizio;
    if (LivelloPerMagazzino(TipoCalcolo))
        r.IdMagazzino = IdMagazzino;
    InternalGetProgressivi(r);
    return Arrotonda(DecimaliQuantita(), GiacNetta ? r.Esistenza - r.Prenotata : r.Esistenza);
}

// Same reading as LeggiGiacenza, but keyed on the detail in DatiLotto. ChiaviDettaglio receives 1
// here and 2 in the phase read, the same numbers the totals methods use as calculation type for
// details and phases.
double TDMIBMag::LeggiGiacenzaLotto(int TipoCalcolo, const TDatiLotti &DatiLotto, bool GiacNetta)
{
    const int esercizio = EsercizioLettura(DatiLotto.DataDoc);
    TInternalGetProgressivi r;
    InitInternalGetProgressivi(r);
    ChiaviDettaglio(r, DatiLotto, 1, esercizio, LivelloPerMagazzino(TipoCalcolo));
    InternalGetProgressivi(r);
    return Arrotonda(DecimaliQuantita(), GiacNetta ? r.Esistenza - r.Prenotata : r.Esistenza);
}

// Phase stock has no net form: the reserved quantity is not taken off.
double TDMIBMag::LeggiGiacenzaFase(int TipoCalcolo, const TDatiLotti &DatiLotto)
{
    const int esercizio = EsercizioLettura(DatiLotto.DataDoc);
    TInternalGetProgressivi r;
    InitInternalGetProgressivi(r);
    ChiaviDettaglio(r, DatiLotto, 2, esercizio, LivelloPerMagazzino(TipoCalcolo));
    InternalGetProgressivi(r);
    return Arrotonda(DecimaliQuantita(), r.Esistenza);
}

// DatiProgr is both request and result: the keys and the CK flags go in, the totals come out. The
// totals are zeroed first, so nothing from an earlier call on the same structure survives.
void TDMIBMag::GetProgressiviProdotti(TGetProgressiviArt &DatiProgr, bool GiacNetta)
{
    TGetProgressiviArt &d = DatiProgr;
    d.Esistenza = d.Disponibile = d.ImpCli = d.OrdFor = d.ImpPrd = d.OrdPrd = d.Prenotato = d.PrenotatoOrd = 0;
    const int esercizio = EsercizioLettura(d.DataElab);
    TInternalGetProgressivi r;
    InitInternalGetProgressivi(r);
    // The production keys are set only while the production module is active; otherwise the
    // request keeps its initial values for them.
    if (ServiziCicli() && ServiziCicli()->ModuloProduzione_Attivo()) {
        r.IdUnitaProd = d.IdUnitaProd;
        r.FlTipoArt = d.FlTipoArt;
    }
    r.IdProdotto = d.IdProdotto;
    // One of variant, location or lot is enough to switch to the detail calculation. IdDimensioneD
    // is passed on below but doesn't make the switch by itself.
    if (!d.IdVariante.isEmpty() || !d.Gruppo.isEmpty() || !d.IdLotto.isEmpty()) {
        r.TipoCalcolo = 1;
        r.IdVariante = d.IdVariante;
        r.IdUbicazione = d.Gruppo;
        r.IdLotto = d.IdLotto;
    } else {
        r.TipoCalcolo = 0;
    }
    // Unlike LeggiGiacenza, the warehouse is passed exactly as given, with no check level to
    // filter it.
    r.IdMagazzino = d.IdMagazzino;
    r.IdDimensioneD = d.IdDimensioneD;
    r.Esercizio = esercizio;
    // Orders and commitments are requested as a block: a single CK flag asks for all four figures,
    // and the flags then choose which of them count in Disponibile.
    r.FlImpOrd = d.CKOrdCli || d.CKOrdFor || d.CKImpPrd || d.CKOrdPrd ? 1 : 0;
    InternalGetProgressivi(r);

    const int dec = DecimaliQuantita();
    d.Esistenza = Arrotonda(dec, GiacNetta ? r.Esistenza - r.Prenotata : r.Esistenza);
    d.Prenotato = Arrotonda(dec, r.Prenotata);
    d.PrenotatoOrd = Arrotonda(dec, r.PrenotataOrd);
    if (r.FlImpOrd == 1) {
        d.OrdFor = Arrotonda(dec, r.OrdFor);
        // In net mode Prenotata has already lowered the stock, and PrenotataOrd is taken off the
        // customer commitments in the same way.
        d.ImpCli = Arrotonda(dec, GiacNetta ? r.ImpCli - r.PrenotataOrd : r.ImpCli);
        d.ImpPrd = Arrotonda(dec, r.ImpPrd);
        d.OrdPrd = Arrotonda(dec, r.OrdPrd);
    }
    // Starts from the stock computed above, so it is net when GiacNetta is set. For example, stock
    // 100 with 10 reserved gives 90; with supplier orders of 30 and net customer commitments of
    // 25, both flagged, the result is 90 + 30 - 25 = 95. Unflagged figures are still returned but
    // don't move it.
    d.Disponibile = d.Esistenza;
    if (d.CKOrdFor)
        d.Disponibile += d.OrdFor;
    if (d.CKOrdCli)
        d.Disponibile -= d.ImpCli;
    if (d.CKOrdPrd)
        d.Disponibile += d.OrdPrd;
    if (d.CKImpPrd)
        d.Disponibile -= d.ImpPrd;
}

// Phase counterpart of GetProgressiviProdotti. Only production orders and commitments are handled,
// so the customer, supplier and reserved totals stay at zero.
void TDMIBMag::GetProgressiviProdottiFasi(TGetProgressiviArt &DatiProgr)
{
    TGetProgressiviArt &d = DatiProgr;
    d.Esistenza = d.Disponibile = d.ImpCli = d.OrdFor = d.ImpPrd = d.OrdPrd = d.Prenotato = d.PrenotatoOrd = 0;
    // Without a phase there is nothing to read; the caller gets all totals at zero, which were
    // reset just before this test.
    if (d.IdFase.isEmpty())
        return;
    const int esercizio = EsercizioLettura(d.DataElab);
    TInternalGetProgressivi r;
    InitInternalGetProgressivi(r);
    if (ServiziCicli() && ServiziCicli()->ModuloProduzione_Attivo()) {
        r.IdUnitaProd = d.IdUnitaProd;
        r.FlTipoArt = d.FlTipoArt;
    }
    r.TipoCalcolo = 2;
    r.IdProdotto = d.IdProdotto;
    r.IdVariante = d.IdVariante;
    r.IdUbicazione = d.Gruppo;
    r.IdLotto = d.IdLotto;
    r.IdFase = d.IdFase;
    r.IdMagazzino = d.IdMagazzino;
    r.Esercizio = esercizio;
    r.FlImpOrd = d.CKImpPrd || d.CKOrdPrd ? 1 : 0;
    InternalGetProgressivi(r);

    const int dec = DecimaliQuantita();
    d.Esistenza = d.Disponibile = Arrotonda(dec, r.Esistenza);
    if (r.FlImpOrd == 1) {
        d.ImpPrd = Arrotonda(dec, r.ImpPrd);
        d.OrdPrd = Arrotonda(dec, r.OrdPrd);
    }
    if (d.CKOrdPrd)
        d.Disponibile += d.OrdPrd;
    if (d.CKImpPrd)
        d.Disponibile -= d.ImpPrd;
}

// --------------------------------------------------------------------------- conversion

bool TDMIBMag::ConvQuantitaProdotto(const QString &IdProdotto, const QString &IdUM, double FattConvProd,
                                    double &Quantita, bool FlDivisore)
{
    double fattore = FattConvProd;
    // A factor of 1 returns at once, so the quantity isn't even rounded.
    if (Vale(fattore, 1))
        return true;
    // Zero means that the row has no factor of its own, so one is proposed from the product and
    // the unit. The second zero test also protects the division below.
    if (Vale(fattore, 0)) {
        fattore = ProponiFattConvProd(IdProdotto, IdUM);
        if (Vale(fattore, 0))
            return false;
    }
    Quantita = Arrotonda(DecimaliQuantita(), FlDivisore ? Quantita / fattore : fattore * Quantita);
    return true;
}

// --------------------------------------------------------------------------- stock checks

bool TDMIBMag::ControlloGiacenza(int TipoDoc, const QString &IdProdotto, const QString &IdUM, int IdMagazzino,
                                 int FlTipoCausale, int FlCheckGiacenza, double FattConvProd, double Qta, int TipoRigo,
                                 int StatoRigo, TDateTime vvData, bool GiacNetta)
{
    const int dec = DecimaliQuantita();
    // Only rows with StatoRigo 2, a product, a warehouse and a quantity that isn't zero at
    // quantity precision are checked.
    if (IdProdotto.isEmpty() || IdMagazzino == 0 || ConfrontaValori(dec, Qta, 0) == 0 || FlTipoCausale == 0 ||
        StatoRigo != 2 || !TipoRigoConProdotto(TipoDoc, 99, TipoRigo))
        return true;
    const TLivelliScorta livelli =
        LeggiLivelliScorta(*SQL(QStringLiteral("XSQLArticoliScorte")), IdProdotto, IdMagazzino, nullptr);
    if (livelli.Trovato && TipoCaricoSenzaGiacenza(livelli.FlTipoCarico))
        return true;
    if (MagazzinoEsclusoDisp(IdMagazzino, FlCheckGiacenza))
        return true;
    // The conversion works on a copy in the product's primary unit. If it fails, the check stops
    // with an exception, because comparing figures in different units would give a meaningless
    // answer.
    double richiesta = Qta;
    if (!ConvQuantitaProdotto(IdProdotto, IdUM, FattConvProd, richiesta, false))
        throw EXError(QStringLiteral("Impossibile convertire la quantità per controllare le giacenze"));
    const double giacenza = LeggiGiacenza(FlCheckGiacenza, IdProdotto, IdMagazzino, vvData, GiacNetta);

    double minimo = 0;
    const int calcola = CalcolaScorta();
    // The warehouse's minimum wins over the product's unless it is -1, the mark for no row. A
    // warehouse level of 0 is therefore a real level: with 0 for the warehouse and 5 for the
    // product the minimum is 0, while with -1 it is 5.
    if (calcola != 0 && calcola != 2 && livelli.Trovato)
        minimo = IdMagazzino != 0 && !Vale(livelli.ScortaMinimaMag, -1) ? livelli.ScortaMinimaMag
                                                                         : livelli.ScortaMinimaArt;
    // The request must fit in what remains above the minimum. With 10 in stock and a minimum of 3,
    // a request of 7 passes and one of 8 fails.
    if (ConfrontaValori(dec, giacenza - minimo, richiesta) >= 0)
        return true;

    QString m = QStringLiteral("Articolo <") + IdProdotto + QStringLiteral(">\n");
    if (LivelloPerMagazzino(FlCheckGiacenza))
        m += QStringLiteral("Magazzino <") + QString::number(IdMagazzino) + QStringLiteral(">\n");
    m += QStringLiteral("\nGiacenza di magazzino insufficiente\n");
    m += RigheMancanza(richiesta, giacenza, minimo);
    // The message and the result are separate: a warning level shows the message and still returns
    // true, a blocking one shows it and returns false.
    if (FlCheckGiacenza > 0)
        MostraMessaggio(m, mtInformation, mbOK);
    return LivelloAccetta(FlCheckGiacenza);
}

// Same check as ControlloGiacenza for a variant, location or lot, with a longer chain of minimum
// levels and with QtaDoc added to the stock. It works on a copy, so the keys cleared below stay
// unchanged for the caller.
bool TDMIBMag::ControlloGiacenzaLotto(int TipoDoc, const TDatiLotti &DatiLotto, const QString &IdUM,
                                      bool FlTipoCausale, int FlCheckGiacenza, int TipoRigo, int StatoRigo,
                                      double QtaDoc, bool GiacNetta)
{
    TDatiLotti d = DatiLotto;
    if (!ModuloAttivo(QStringLiteral("MBAS")))
        d.IdDimensioneD.clear();
    // The location is dropped when TestUbicazione refuses it for this product and warehouse. This
    // must come before the stock read and the choice of the minimum, since both depend on whether
    // a location is set.
    if (!d.Gruppo.isEmpty() && !TestUbicazione(d.Prodotto, d.IdMagazzino, -1))
        d.Gruppo.clear();
    const int dec = DecimaliQuantita();
    if (d.Prodotto.isEmpty() || d.IdMagazzino == 0 || ConfrontaValori(dec, d.Quantita, 0) == 0 || FlTipoCausale ||
        StatoRigo != 2 || !TipoRigoConProdotto(TipoDoc, 99, TipoRigo))
        return true;
    const TLivelliScorta livelli =
        LeggiLivelliScorta(*SQL(QStringLiteral("XSQLArticoliScorteV")), d.Prodotto, d.IdMagazzino, &d.IdVariante);
    if (livelli.Trovato && TipoCaricoSenzaGiacenza(livelli.FlTipoCarico))
        return true;
    if (MagazzinoEsclusoDisp(d.IdMagazzino, FlCheckGiacenza))
        return true;
    const double giacenza = LeggiGiacenzaLotto(FlCheckGiacenza, d, GiacNetta);
    double richiesta = d.Quantita;
    // The unit stored in the detail has precedence over the one passed for the row.
    if (!ConvQuantitaProdotto(d.Prodotto, d.IdUM.isEmpty() ? IdUM : d.IdUM, d.FattConvProd, richiesta, false))
        throw EXError(QStringLiteral("Impossibile convertire la quantità per controllare le giacenze del dettaglio"));

    double minimo = 0;
    const int calcola = CalcolaScorta();
    // Minimum levels exist for products and variants, not for a lot or a location, so with either
    // of those set the minimum stays 0.
    if (d.IdLotto.isEmpty() && d.Gruppo.isEmpty() && calcola != 0 && calcola != 2 && livelli.Trovato) {
        minimo = -1;
        // The -1 set above means that no level has been found yet. The order is variant in the
        // warehouse, variant, warehouse, product. For example, with -1 for the variant in the
        // warehouse and 4 for the variant, the minimum is 4; if both are -1, or there is no
        // variant, the warehouse's level is tried and then the product's.
        if (!d.IdVariante.isEmpty())
            minimo = !Vale(livelli.ScortaMinimaVarMag, -1) ? livelli.ScortaMinimaVarMag : livelli.ScortaMinimaVar;
        if (Vale(minimo, -1))
            minimo = d.IdMagazzino != 0 && !Vale(livelli.ScortaMinimaMag, -1) ? livelli.ScortaMinimaMag
                                                                               : livelli.ScortaMinimaArt;
    }
    // QtaDoc is added as it is, without conversion, so the caller must give it in the product's
    // primary unit. With 4 in stock and 6 in QtaDoc, a request of 10 passes. The message shows
    // this sum as the current stock.
    const double tenuta = giacenza + QtaDoc;
    if (ConfrontaValori(dec, tenuta - minimo, richiesta) >= 0)
        return true;

    QString m = QStringLiteral("Articolo <") + d.Prodotto + QStringLiteral(">\n");
    RigaMessaggio(m, "", "Variante", d.IdVariante);
    RigaMessaggio(m, "", "Ubicazione", d.Gruppo);
    RigaMessaggio(m, "", "Lotto", d.IdLotto);
    RigaMessaggio(m, "", "Dettaglio", d.IdDimensioneD);
    if (LivelloPerMagazzino(FlCheckGiacenza))
        m += QStringLiteral("Magazzino <") + QString::number(d.IdMagazzino) + QStringLiteral(">\n");
    m += QStringLiteral("\nGiacenza di magazzino insufficiente (dettaglio)\n");
    m += RigheMancanza(richiesta, tenuta, minimo);
    if (FlCheckGiacenza > 0)
        MostraMessaggio(m, mtInformation, mbOK);
    return LivelloAccetta(FlCheckGiacenza);
}

// Checks a phase against its stock, with no minimum level. With TipoCtrl 0 the row must have a
// phase, or the check passes; with other values a row without phase is checked against the stock
// of the product.
bool TDMIBMag::ControlloGiacenzaFase(int TipoCtrl, int TipoDoc, const TDatiLotti &DatiLotto, const QString &IdUM,
                                     bool FlTipoCausale, int FlCheckGiacenza, int TipoRigo, int StatoRigo)
{
    TDatiLotti d = DatiLotto;
    if (TipoCtrl == 0 && d.IdFase.isEmpty())
        return true;
    const int dec = DecimaliQuantita();
    if (d.Prodotto.isEmpty() || d.IdMagazzino == 0 || ConfrontaValori(dec, d.Quantita, 0) == 0 || FlTipoCausale ||
        StatoRigo != 2 || !TipoRigoConProdotto(TipoDoc, 199, TipoRigo))
        return true;
    if (MagazzinoEsclusoDisp(d.IdMagazzino, FlCheckGiacenza))
        return true;
    if (!d.Gruppo.isEmpty() && !TestUbicazione(d.Prodotto, d.IdMagazzino, -1))
        d.Gruppo.clear();

    double giacenza = 0;
    if (TipoCtrl == 0) {
        giacenza = LeggiGiacenzaFase(FlCheckGiacenza, d);
    } else {
        // In this mode the stock is read by product, warehouse and, if present, phase; variant,
        // lot and location are not part of the key, although the message lists them. The warehouse
        // is used whatever the check level. Product stock is read net of reservations, phase stock
        // is not.
        TGetProgressiviArt g;
        InitGetProgressiviArt(g);
        g.IdProdotto = d.Prodotto;
        g.IdMagazzino = d.IdMagazzino;
        g.DataElab = d.DataDoc;
        if (!d.IdFase.isEmpty()) {
            g.IdFase = d.IdFase;
            GetProgressiviProdottiFasi(g);
        } else {
            GetProgressiviProdotti(g, true);
        }
        giacenza = g.Esistenza;
    }

    double richiesta = d.Quantita;
    TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
    if (articoli && articoli->Locate(QStringLiteral("IdProdotto"), d.Prodotto, {})) {
        // The load type comes from the product lookup table here, not from the levels query, so
        // this exemption is tested only after the stock has been read.
        if (TipoCaricoSenzaGiacenza(Intero(articoli, QStringLiteral("FlTipoCarico"))))
            return true;
        if (!ConvQuantitaProdotto(d.Prodotto, d.IdUM.isEmpty() ? IdUM : d.IdUM, d.FattConvProd, richiesta, false))
            throw EXError(QStringLiteral("Impossibile convertire la quantità per controllare le giacenze"));
    }
    if (ConfrontaValori(dec, giacenza, richiesta) >= 0)
        return true;

    QString m = QStringLiteral(" Articolo <") + d.Prodotto + QStringLiteral(">\n");
    RigaMessaggio(m, "", "Variante", d.IdVariante);
    RigaMessaggio(m, "", "Lotto", d.IdLotto);
    RigaMessaggio(m, "", "Fase", d.IdFase);
    RigaMessaggio(m, "", "Ubicazione", d.Gruppo);
    if (LivelloPerMagazzino(FlCheckGiacenza))
        m += QStringLiteral("Magazzino <") + QString::number(d.IdMagazzino) + QStringLiteral(">\n");
    m += QStringLiteral("\nGiacenza di magazzino insufficiente per fase\n");
    m += QStringLiteral("Quantità richiesta: ") + TestoQuantita(richiesta) + QLatin1Char('\n');
    m += QStringLiteral("Giacenza attuale: ") + TestoQuantita(giacenza) + QLatin1Char('\n');
    m += QStringLiteral("Quantità mancante: ") + TestoQuantita(richiesta - giacenza) + QLatin1Char('\n');
    // Same rule as the other checks for showing and accepting, with a warning box in place of an
    // information one.
    if (FlCheckGiacenza > 0)
        MostraMessaggio(m, mtWarning, mbOK);
    return LivelloAccetta(FlCheckGiacenza);
}

// --------------------------------------------------------------------------- locations

bool TDMIBMag::CheckCollocazioniMagazzino(int IdMagazzino, const QString &IdCollocazione)
{
    if (IdMagazzino == 0 || IdCollocazione.isEmpty())
        return true;
    // The configured base location is accepted for every warehouse without a query. An empty
    // setting can't match by accident, because an empty location has already returned above.
    const QString base = ConfigTesto(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("GruppoBASE"));
    if (IdCollocazione == base)
        return true;
    // The location is a quoted literal: whatever it holds stays text.
    const QVariant n = Leggi(QStringLiteral("SELECT COUNT( IdMagazzino )\nFROM vCollocazioniMag\nWHERE IdMagazzino = ") +
                             QString::number(IdMagazzino) + QStringLiteral(" AND IdCollocazione = ") +
                             QuotedStrN(IdCollocazione));
    // A read that gives no valid value counts as location not found.
    return n.isValid() && n.toInt() > 0;
}
