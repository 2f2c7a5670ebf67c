// The automatic detail rows of a document row: its quantity spread over the product's lot and
// location balances in the company's order of priority, with the list of what the document's
// earlier rows have already taken.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"
#include "registries/dmib_bas_lotti_interno.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

using namespace BbasComune;

// Named: the units of a folder may be compiled together.
namespace DettaglioAuto
{

// The text falls back to empty both when no company configuration is loaded and when the key has
// no value, since an empty string is the default passed on.
QString TestoConfig(const QString &modulo, const QString &chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, QStringLiteral("01"), chiave, QString()) : QString();
}

// The head and row keys of each document type's rows (none: no head key).
struct TChiaviRighe {
    // GeneraDettaglioAuto takes its TipoDoc from this set; a type without an entry makes it throw
    // before it reads the row.
    int Tipo;
    // An empty name, as for type 99, makes GeneraDettaglioAuto leave KTestaDoc unwritten in the
    // detail.
    const char *Testa;
    const char *Rigo;
};
// A new document type needs more than an entry here: CausaleDiCarico counts an unlisted type as
// not loading, and GeneraDettaglioAuto picks other row fields for 96 and 99.
constexpr TChiaviRighe ChiaviRighe[] = {
    {0, "KBolleCliT", "KBolleCliR"},     {1, "KFattCliT", "KFattCliR"},   {2, "KOrdiniCliT", "KOrdiniCliR"},
    {3, "KPackingT", "KPackingR"},       {4, "KOfferteCliT", "KOfferteCliR"},
    {6, "KVenditaDettT", "KVenditaDettR"}, {10, "KBolleForT", "KBolleForR"}, {11, "KFattForT", "KFattForR"},
    {12, "KOrdiniForT", "KOrdiniForR"},  {14, "KOfferteForT", "KOfferteForR"}, {15, "KRDAT", "KRDAR"},
    {16, "KPrelieviT", "KPrelieviR"},    {96, "KMovRieD", "KMovRieDC"},   {99, "", "KMovmag"},
};

// Returns a pointer into the constant table, so the caller neither owns nor frees it; null means
// that the type has no entry.
const TChiaviRighe *Chiavi(int tipo)
{
    for (const TChiaviRighe &c : ChiaviRighe)
        if (c.Tipo == tipo)
            return &c;
    return nullptr;
}

// A code the row names for itself: empty, or the base value, names none.
QString Specifico(const QString &valore, const QString &base, bool confrontaBase = true)
{
    // With confrontaBase false the base code is not consulted, so a non-blank value equal to it
    // still counts as specific. Blanks alone count as empty.
    if (valore.trimmed().isEmpty() || (confrontaBase && StessoCodice(valore, base)))
        return QString();
    // The value goes back as it came, untrimmed; trimming serves the emptiness test alone.
    return valore;
}

// Whether the row's warehouse causal loads (FlTipoCausale 0): the document causal's, replaced for
// sales by the one its row kind takes; 99 names the warehouse causal itself.
bool CausaleDiCarico(TDMIBbas &modulo, int tipoDoc, const QString &idCausale, int tipoRigo)
{
    // The answer decides the sign with which GeneraDettaglioAuto applies the quantities earlier
    // rows have taken. Every failed lookup or blank causal answers false, so a doubtful case is
    // treated as an unload and lowers what is available.
    QString lookup;
    bool perRigo = false;
    switch (tipoDoc) {
    case 0: lookup = QStringLiteral("lkCausBolleCli"); perRigo = true; break;
    case 1: lookup = QStringLiteral("lkCausFattCli"); perRigo = true; break;
    case 6: lookup = QStringLiteral("lkCausaliVendita"); perRigo = true; break;
    case 10: lookup = QStringLiteral("lkCausBolleFor"); break;
    case 11: lookup = QStringLiteral("lkCausFattFor"); break;
    case 99: break;
    // Orders, offers and the other types of the key table have no causal to look up here, so they
    // count as not loading.
    default: return false;
    }
    QString causaleMag = tipoDoc == 99 ? idCausale : QString();
    if (!lookup.isEmpty()) {
        TXlkTable &causali = LookupDitta(lookup);
        if (idCausale.isEmpty() || !causali.Locate(QStringLiteral("IdCausale"), idCausale, {}))
            return false;
        causaleMag = Testo(&causali, QStringLiteral("IdCausaleMaga"));
        if (perRigo) {
            // The causal for the row kind is sought by document type, causal and row kind
            // together. Without a match the document causal's own warehouse causal stays in force.
            TXlkTable *scar = modulo.Lookup(QStringLiteral("lkCausaliMagScar"));
            if (scar->Locate(QStringLiteral("FlTipoDocumento;IdCausale;TipoRigo"),
                             QVariantList{tipoDoc, idCausale, tipoRigo}, {}))
                causaleMag = Testo(scar, QStringLiteral("IdCausaleMaga"));
        }
    }
    if (causaleMag.trimmed().isEmpty())
        return false;
    TXlkTable &mag = LookupDitta(QStringLiteral("lkCausMagaz"));
    return mag.Locate(QStringLiteral("IdCausale"), causaleMag, {}) &&
           Intero(&mag, QStringLiteral("FlTipoCausale")) == 0;
}

[[noreturn]] void ConversioneImpossibile(const QString &prodotto)
{
    throw EXError(QStringLiteral("Impossibile convertire quantità.\nCodice articolo: ") + prodotto);
}

// `quantita` is a local copy that is handed to the service and then returned, so the caller's
// variable keeps its value. GeneraDettaglioAuto passes `divisore` false to bring the row's total
// into the unit of the balances, and true to bring each share and the remainder back. A missing
// service ends in the same exception as a failed conversion.
double Converti(IServiziMagazzino *s, const QString &prodotto, const QString &um, double fattore, double quantita,
                bool divisore)
{
    if (!s || !s->ConvQuantitaProdotto(prodotto, um, fattore, quantita, divisore))
        ConversioneImpossibile(prodotto);
    return quantita;
}

// A detail dataset that the document keeps in the company database takes the document type; a local
// work table takes the state of an automatic detail instead.
bool DettaglioDiDitta(TDataSet *ds, TXDatabase *ditta)
{
    // A client dataset counts as the company's without a look at its database; the database test
    // below is for a TXDataSet, and one without a database counts as local.
    if (dynamic_cast<TXClientDataSet *>(ds))
        return true;
    auto *x = dynamic_cast<TXDataSet *>(ds);
    if (!x)
        return false;
    TXDatabase *db = x->Database();
    return db && (db == ditta || db->DatabaseName().compare(QLatin1String("GlobalDatabase"), Qt::CaseInsensitive) == 0);
}

// A balance's value; empty or 0 for a column the statement lacks and for NULL.
QString TestoDi(TField *f) { return f && !f->IsNull() ? f->AsString() : QString(); }
// The reservation subquery gives NULL for a balance without reservations; taking it as 0 leaves
// that balance wholly available.
double NumeroDi(TField *f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }

} // namespace DettaglioAuto

using namespace DettaglioAuto;

// The numbers are column positions in the SELECT lists of TestoSaldiLotti: 3 location priority, 4
// location, 5 lot, 6 expiry, 7 lot priority, 8 creation date. Moving a column there changes the
// sort without any error. With FlOrdLotti 1 the result is "ORDER BY 1, 2, 3, 4, 6, 5", or "ORDER
// BY 1, 2, 6, 5, 3, 4" when LottiPrima puts lots before locations.
QString OrdineSaldiLotti(int FlOrdLotti, bool LottiPrima, bool Rientro)
{
    QString lotto;
    switch (FlOrdLotti) {
    case 0: break;
    case 1: lotto = QStringLiteral("6, "); break;
    case 2: lotto = QStringLiteral("7, "); break;
    case 3: lotto = QStringLiteral("8, "); break;
    // Another value gives no ORDER BY at all, so the balances are then consumed in whatever order
    // the database returns them.
    default: return QString();
    }
    // The two spellings differ in the place of the blank and sort alike.
    const QString quattro = Rientro ? QStringLiteral(" ,4") : QStringLiteral(", 4");
    if (LottiPrima)
        return QStringLiteral("ORDER BY 1, 2, ") + lotto + QStringLiteral("5, 3") + quattro;
    return QStringLiteral("ORDER BY 1, 2, 3") + quattro + QStringLiteral(", ") + lotto + QStringLiteral("5");
}

// Builds one of three statements: the rows of one movement when KMovRie is set, whatever the
// document type; phase and lot balances together for type 96; lot balances otherwise. They return
// the same twelve columns in the same order, which the positional ORDER BY and the loop of
// GeneraDettaglioAuto rely on. Codes are quoted here, but Esercizi and LottiFase go into the text
// as they stand, so they must arrive as ready SQL lists, and Esercizi must not be empty.
QString TestoSaldiLotti(const TRichiestaSaldiLotti &r, TTipoDataBase tipo)
{
    const QString prodotto = QuotedStrN(r.IdProdotto);
    const QString data = TXDatabase::FormatDataSQL(tipo, r.Data);
    const QString ordine = OrdineSaldiLotti(r.FlOrdLotti, r.LottiPrima, r.KMovRie != 0);

    // This form sums the movement's own detail rows, so the warehouse and the open years play no
    // part and the reservation is a constant 0. It has no HAVING either: a sum of zero or less is
    // returned, and the caller's loop skips it.
    if (r.KMovRie != 0) {
        QString s = QStringLiteral(
                        "SELECT M.IdProdotto, D.IdVariante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, D.Gruppo, D.IdLotto, "
                        "L.DataScadenza, L.FlPriorita, L.DataCreazione, CAST( 0 AS INTEGER ) AS IdMagazzino , "
                        "CAST( '' AS NVARCHAR( 10 ) ) AS IdDimensioneD, SUM( D.Quantita ) AS Esistenza, "
                        "CAST( 0 AS FLOAT ) AS Prenotato FROM CLVMovRientro M INNER JOIN CLVMovRientroD MD ON "
                        "( MD.KMovRie = M.KMovRie AND MD.FlTipoQuantita = 0 ) INNER JOIN DettQtaDoc D ON "
                        "( D.FlTipoDocumento = 23 AND D.KTestaDoc = 0 AND D.KRigoDoc = MD.KMovRieD ) LEFT JOIN Lotti L "
                        "ON ( L.IdProdotto = M.IdProdotto AND L.IdLotto = D.IdLotto ) LEFT JOIN Collocazioni U ON "
                        "( U.IdCollocazione = D.Gruppo )WHERE M.KMovRie = ") +
                    QString::number(r.KMovRie) + QStringLiteral(" AND M.IdProdotto = ") + prodotto +
                    QStringLiteral(" ");
        // A lot with no record in Lotti passes, because its state reads as 0 and its expiry is
        // NULL. The expiry test is strict, so a lot whose expiry equals the given date is left
        // out.
        if (r.LottiDitta)
            s += QStringLiteral(" AND ISNULL( L.FlStato, 0 ) = 0 AND D.IdLotto <> ") + QuotedStrN(r.LottoBase) +
                 QStringLiteral(" AND ( L.DataScadenza IS NULL OR L.DataScadenza > ") + data + QStringLiteral(" ) ");
        if (r.Ubicazioni)
            s += QStringLiteral(" AND D.Gruppo <> ") + QuotedStrN(r.GruppoBase) + QStringLiteral(" ");
        if (!r.Variante.isEmpty())
            s += QStringLiteral(" AND D.IdVariante = ") + QuotedStrN(r.Variante) + QStringLiteral(" ");
        if (!r.Gruppo.isEmpty())
            s += QStringLiteral(" AND D.Gruppo = ") + QuotedStrN(r.Gruppo) + QStringLiteral(" ");
        if (!r.Lotto.isEmpty())
            s += QStringLiteral(" AND D.IdLotto = ") + QuotedStrN(r.Lotto) + QStringLiteral(" ");
        return s +
               QStringLiteral("GROUP BY M.IdProdotto, D.IdVariante, ISNULL( U.FlPriorita, 0 ), D.Gruppo, D.IdLotto, "
                              "L.DataScadenza, L.FlPriorita, L.DataCreazione ") +
               ordine;
    }

    // The conditions of the balance tables; `colonnaVariante` is the table's variant column.
    auto condizioni = [&](const QString &colonnaVariante, bool lottiFase) -> QString {
        // Each optional condition ends with AND, so that any subset can be chained; the warehouse
        // and year tests are always present and close the chain without one.
        QString c;
        if (r.LottiDitta)
            c += QStringLiteral(" ISNULL( L.FlStato, 0 ) = 0 AND LS.IdLotto <> ") + QuotedStrN(r.LottoBase) +
                 QStringLiteral(" AND ") + QStringLiteral(" ( L.DataScadenza IS NULL OR L.DataScadenza > ") + data +
                 QStringLiteral(" ) AND ");
        if (r.Ubicazioni)
            c += QStringLiteral(" LS.Gruppo <> ") + QuotedStrN(r.GruppoBase) + QStringLiteral(" AND ");
        if (!r.Variante.isEmpty())
            c += QStringLiteral(" LS.") + colonnaVariante + QStringLiteral(" = ") + QuotedStrN(r.Variante) +
                 QStringLiteral(" AND ");
        if (!r.Gruppo.isEmpty())
            c += QStringLiteral(" LS.Gruppo = ") + QuotedStrN(r.Gruppo) + QStringLiteral(" AND ");
        if (!r.Lotto.isEmpty())
            c += QStringLiteral(" LS.IdLotto = ") + QuotedStrN(r.Lotto) + QStringLiteral(" AND ");
        // The second half of the type 96 statement passes false here, so the production lots
        // narrow the phase balances and leave the lot balances whole.
        if (lottiFase && !r.LottiFase.isEmpty())
            c += QStringLiteral(" LS.IdLotto IN ( ") + r.LottiFase + QStringLiteral(" ) AND ");
        return c + QStringLiteral(" LS.IdMagazzino = ") + QString::number(r.IdMagazzino) + QStringLiteral(" AND ") +
               QStringLiteral(" LS.Esercizio IN ( ") + r.Esercizi + QStringLiteral(" ) ");
    };
    // The sum is rounded to the quantity decimals before the test. With 2 decimals a leftover of
    // 0.004 becomes 0.00 and is dropped, while 0.006 becomes 0.01 and stays.
    const QString having = QStringLiteral("HAVING ROUND( SUM( LS.Esistenza ), ") + QString::number(r.Decimali) +
                           QStringLiteral(" ) > 0");
    // Left joins keep the balances whose lot or location has no record; such a location sorts with
    // priority 0.
    const QString lottiCollocazioni =
        QStringLiteral("LEFT JOIN Lotti L ON ( L.IdProdotto = LS.IdProdotto AND L.IdLotto = LS.IdLotto ) "
                       "LEFT JOIN vCollocazioniMag U ON ( U.IdMagazzino = LS.IdMagazzino AND U.IdCollocazione = "
                       "LS.Gruppo )");

    // UNION ALL merges nothing, so a lot present in both tables comes back as two balances. The
    // single ORDER BY after the second SELECT sorts the joined result, and both halves must keep
    // their columns aligned.
    if (r.TipoDoc == 96) {
        // The phase balances and the lot balances together; the lot balances name their variant
        // "Variante", so their own condition does.
        return QStringLiteral("SELECT LS.IdProdotto, LS.IdVariante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, LS.Gruppo, "
                              "LS.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione, LS.IdMagazzino, CAST( '' AS "
                              "NVARCHAR( 10 ) ) AS IdDimensioneD, SUM( LS.Esistenza ) AS Esistenza, CAST( 0 AS FLOAT ) "
                              "AS Prenotato FROM CLVEsistenzeArtFase LS ") +
               lottiCollocazioni + QStringLiteral("WHERE LS.IdProdotto = ") + prodotto + QStringLiteral(" AND ") +
               QStringLiteral(" LS.Esistenza <> 0 AND ") + condizioni(QStringLiteral("IdVariante"), true) +
               QStringLiteral("GROUP BY LS.IdProdotto, LS.IdVariante, ISNULL( U.FlPriorita, 0 ), LS.Gruppo, "
                              "LS.IdLotto,L.DataScadenza,L.FlPriorita, L.DataCreazione, LS.IdMagazzino ") +
               having + QStringLiteral("UNION ALL ") +
               QStringLiteral("SELECT LS.IdProdotto, LS.Variante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, LS.Gruppo, "
                              "LS.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione, LS.IdMagazzino, CAST( '' AS "
                              "NVARCHAR( 10 ) ) AS IdDimensioneD,") +
               QStringLiteral(" SUM( LS.Esistenza ) AS Esistenza, CAST( 0 AS FLOAT ) AS Prenotato ") +
               QStringLiteral("FROM LottiSaldi LS ") + lottiCollocazioni + QStringLiteral("WHERE LS.IdProdotto = ") +
               prodotto + QStringLiteral(" AND ") + QStringLiteral(" LS.Esistenza <> 0 AND ") +
               condizioni(QStringLiteral("Variante"), false) +
               QStringLiteral("GROUP BY LS.IdProdotto, LS.Variante, ISNULL( U.FlPriorita, 0 ), LS.Gruppo, "
                              "LS.IdLotto,L.DataScadenza,L.FlPriorita, L.DataCreazione, LS.IdMagazzino ") +
               having + ordine;
    }

    // A lot's reservation counts once, however many open years hold a balance of it.
    return QStringLiteral("SELECT LS.IdProdotto, LS.Variante AS IdVariante, ISNULL( U.FlPriorita, 0 ) AS UBIPriorita, "
                          "LS.Gruppo, LS.IdLotto, L.DataScadenza, L.FlPriorita, L.DataCreazione, LS.IdMagazzino, "
                          "LS.IdDimensioneD, SUM( LS.Esistenza ) AS Esistenza, ( SELECT SUM( LPR.QtaPrenotata ) FROM "
                          "LPRProgressivi LPR WHERE LPR.IdProdotto = LS.IdProdotto AND LPR.IdVariante = LS.Variante AND "
                          "LPR.Gruppo = LS.Gruppo AND LPR.IdLotto = LS.IdLotto AND LPR.IdDimensioneD = "
                          "LS.IdDimensioneD ) AS Prenotato FROM LottiSaldi LS LEFT JOIN Lotti L ON ( L.IdProdotto = "
                          "LS.IdProdotto AND L.IdLotto = LS.IdLotto ) LEFT JOIN vCollocazioniMag U ON ( U.IdMagazzino = "
                          "LS.IdMagazzino AND U.IdCollocazione = LS.Gruppo )WHERE LS.IdProdotto = ") +
           prodotto + QStringLiteral(" AND ") + QStringLiteral(" LS.Esistenza <> 0 AND LS.IdDimensioneD = ") +
           QuotedStrN(r.IdDimensioneD) + QStringLiteral(" AND ") + condizioni(QStringLiteral("Variante"), false) +
           QStringLiteral("GROUP BY LS.IdProdotto, LS.Variante, ISNULL( U.FlPriorita, 0 ), LS.Gruppo, "
                          "LS.IdLotto,L.DataScadenza,L.FlPriorita, L.DataCreazione, LS.IdMagazzino, LS.IdDimensioneD ") +
           having + ordine;
}

// Walks the balances in priority order and appends to tDetQta one detail for each balance used,
// until the quantity is covered. Returns what could not be placed, in the row's unit: 10 pieces
// over balances of 6 and 3 give two details and return 1. A caller that passes the same
// tmpProgressivi for each row of a document keeps a later row from counting on stock an earlier
// one took; with null each call sees the plain balances.
double TDMIBbas::GeneraDettaglioAuto(int TipoDoc, TDataSet *tRighe, TDataSet *tDetQta, const QString &IdVariante,
                                     const QString &Gruppo, const QString &IdLotto, const QString &IdDimensioneD,
                                     double QtaTot, double QtaSaldo, int KDetOri, TDateTime DataElab,
                                     const QString &IdCausale, TStringList *tmpProgressivi, int KMovRie)
{
    const int dec = Formati().GetDecimali(fnQuantita);
    // Rounded at once, because the early returns hand this value back and the comparisons below
    // work to the same decimals.
    double Q = Arrotonda(dec, QtaTot);
    const TChiaviRighe *chiavi = Chiavi(TipoDoc);
    if (!chiavi)
        throw EXError(QStringLiteral("Generazione automatica dei lotti non prevista per il tipo documento %1")
                          .arg(TipoDoc));
    if (!tRighe || !tDetQta)
        throw EXError(QStringLiteral("Generazione automatica dei lotti: righe o dettagli del documento mancanti"));

    // The row.
    const QString prodotto = Testo(tRighe, TipoDoc == 96 ? QStringLiteral("IdComponente") : QStringLiteral("IdProdotto"));
    // Type 99 rows name their warehouse and unit fields differently, as type 96 rows do with the
    // product.
    const int magazzino = Intero(tRighe, TipoDoc == 99 ? QStringLiteral("IdMagazzino1") : QStringLiteral("IdMagazzino"));
    const QString um = Testo(tRighe, TipoDoc == 99 ? QStringLiteral("IdUmDoc") : QStringLiteral("IdUM"));
    const double fattore = Numero(tRighe, QStringLiteral("FattConvProd"));
    const int tipoRigo = Intero(tRighe, QStringLiteral("TipoRigo"));

    // The product's settings and what the company manages.
    int flOrdLotti = 0, flGesLotti = 0, flGesGruppi = 0;
    TXlkTable &articoli = LookupDitta(QStringLiteral("lkArticoli"));
    // A product that is not found keeps the three flags at 0: it is not lot managed, and its
    // balances are sorted without a lot criterion.
    if (!prodotto.isEmpty() && articoli.Locate(QStringLiteral("IdProdotto"), prodotto, {})) {
        flOrdLotti = Intero(&articoli, QStringLiteral("FlOrdLotti"));
        flGesLotti = Intero(&articoli, QStringLiteral("FlGesLotti"));
        flGesGruppi = Intero(&articoli, QStringLiteral("FlGesGruppi"));
    }
    // Lot management is read at two levels. `lotti` needs both the company and the product and
    // decides the early return below; the lot conditions of the query follow the company's flag
    // alone.
    const bool lottiDitta = Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("FlGesLotti"), 0) == 1;
    const bool gruppiDitta = Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlGesGruppi"), 0) == 1;
    const bool lotti = lottiDitta && flGesLotti == 1;
    // TestUbicazione is asked only when the company manages locations. The result also decides
    // whether Gruppo is written to the details.
    const bool ubicazioni = gruppiDitta && TestUbicazione(prodotto, magazzino, flGesGruppi);
    const QString lottoBase = TestoConfig(QStringLiteral("SLOT"), QStringLiteral("IdLottoBase"));
    const QString gruppoBase = TestoConfig(QStringLiteral("SBAS"), QStringLiteral("GruppoBASE"));
    const bool variantiDitta =
        Config(QStringLiteral("SVVA"), QStringLiteral("01"), QStringLiteral("FlGesVarianti"), 0) == 1;
    const QString varianteBase = TestoConfig(QStringLiteral("SVVA"), QStringLiteral("IdVarianteBASE"));

    // A row that names its own lot or location is not spread.
    const QString lottoRigo = Specifico(IdLotto, lottoBase);
    const QString gruppoRigo = Specifico(Gruppo, gruppoBase);
    // The whole quantity is returned as unplaced, still in the row's unit, and no detail is
    // written.
    if ((lotti && !lottoRigo.isEmpty()) || (ubicazioni && !gruppoRigo.isEmpty()))
        return Q;

    // The warehouse year of the date and the open years up to it.
    IServiziMagazzino *magazzinoSrv = ServiziMagazzino();
    int esercizio = 0;
    TDateTime inizio = 0;
    QString esercizi;
    // The order matters: the first call finds the year that the second one needs to list the open
    // years. The chain stops at the first failure, a missing service included.
    if (!magazzinoSrv || !magazzinoSrv->TrovaEsercizioDallaData(DataElab, esercizio, false, true, true) ||
        !magazzinoSrv->ElencoEserciziAperti(esercizio, DataElab, inizio, esercizi, true)) {
        // This failure is shown to the user rather than thrown, so the caller goes on with the
        // full quantity unplaced.
        MostraAvviso(QStringLiteral("Errore in lettura esercizi aperti, controllare protocolli di magazzino\n"
                                    "Generazione automatica dei lotti non possibile"));
        return Q;
    }

    // The lots of the production orders behind a subcontracting order row narrow the phase
    // balances of a component row that names its phase.
    QString lottiFase;
    // In other cases the list stays empty, and TestoSaldiLotti then adds no lot restriction to the
    // phase balances.
    if (TipoDoc == 96 && !Testo(tRighe, QStringLiteral("IdFase")).isEmpty())
        LeggiLottiODPRigoCLV(1, Intero(tRighe, QStringLiteral("KORDTR")), lottiFase);

    const bool carico = CausaleDiCarico(*this, TipoDoc, IdCausale, tipoRigo);
    // From here on Q is in the unit of the balances. Both early returns come before this line
    // because the caller expects the row's unit.
    Q = Converti(magazzinoSrv, prodotto, um, fattore, Q, false);

    TRichiestaSaldiLotti r;
    r.TipoDoc = TipoDoc;
    r.KMovRie = KMovRie;
    r.IdProdotto = prodotto;
    r.IdMagazzino = magazzino;
    r.IdDimensioneD = IdDimensioneD;
    // When the company does not manage variants the base code is not compared, so any non-blank
    // variant on the row filters the balances.
    r.Variante = Specifico(IdVariante, varianteBase, variantiDitta);
    // A specific location or lot gets this far only when its management is off for the row;
    // otherwise the method has already returned. It then works as a plain filter on the balances.
    r.Gruppo = gruppoRigo;
    r.Lotto = lottoRigo;
    r.LottiDitta = lottiDitta;
    r.Ubicazioni = ubicazioni;
    r.LottoBase = lottoBase;
    r.GruppoBase = gruppoBase;
    r.Data = DataElab;
    r.Esercizi = esercizi;
    r.LottiFase = lottiFase;
    r.Decimali = dec;
    r.FlOrdLotti = flOrdLotti;
    // Lots can come before locations only where the company manages both; otherwise the location
    // leads the sort.
    r.LottiPrima = lottiDitta && gruppiDitta &&
                   Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlPriorUbiLot"), 0) == 1;

    TXDatabase *db = Database();
    TXQuery *saldi = Query(QStringLiteral("XSQLSelLottiGiac"));
    // The query is a named one that may still hold an earlier statement, so it is closed before
    // its text is replaced. The field pointers below are fetched after Open, when the columns
    // belong to the new statement.
    saldi->Close();
    saldi->SetSQL(TestoSaldiLotti(r, db ? db->TipoDataBase() : tdbSQLServer));
    saldi->Open();

    const bool suDitta = DettaglioDiDitta(tDetQta, db);
    const QString testa = QLatin1String(chiavi->Testa);
    // With no head key the 0 is a mere placeholder, since KTestaDoc is then skipped in the loop.
    const int kTesta = testa.isEmpty() ? 0 : Intero(tRighe, testa);
    const int kRigo = Intero(tRighe, QLatin1String(chiavi->Rigo));
    // These three fields are optional: where the detail dataset lacks one, its value is silently
    // skipped.
    TField *fDimensione = tDetQta->FindField(QStringLiteral("IdDimensioneD"));
    TField *fSaldo = tDetQta->FindField(QStringLiteral("QuantitaSaldo"));
    TField *fEvasione = tDetQta->FindField(QStringLiteral("KDettDocEva"));
    // The fields are found once: a document's row may be spread over thousands of balances.
    TField *sVariante = saldi->FindField(QStringLiteral("IdVariante")), *sGruppo = saldi->FindField(QStringLiteral("Gruppo")),
           *sLotto = saldi->FindField(QStringLiteral("IdLotto")),
           *sDimensione = saldi->FindField(QStringLiteral("IdDimensioneD")),
           *sEsistenza = saldi->FindField(QStringLiteral("Esistenza")),
           *sPrenotato = saldi->FindField(QStringLiteral("Prenotato"));
    // The fields every detail takes; a missing one is said by the dataset when a detail is written.
    const char *nomeTipo = suDitta ? "FlTipoDocumento" : "Stato";
    TField *dTipo = tDetQta->FindField(QLatin1String(nomeTipo)), *dTesta = tDetQta->FindField(QStringLiteral("KTestaDoc")),
           *dRigo = tDetQta->FindField(QStringLiteral("KRigoDoc")),
           *dVariante = tDetQta->FindField(QStringLiteral("IdVariante")),
           *dLotto = tDetQta->FindField(QStringLiteral("IdLotto")), *dGruppo = tDetQta->FindField(QStringLiteral("Gruppo")),
           *dQuantita = tDetQta->FindField(QStringLiteral("Quantita")),
           *dSpedita = tDetQta->FindField(QStringLiteral("QuantitaSpe"));
    auto campo = [tDetQta](TField *f, const char *nome) { return f ? f : tDetQta->FieldByName(QLatin1String(nome)); };
    // Turns false after the first posted detail, so that QtaSaldo goes on one detail and is not
    // repeated on each of them.
    bool primo = true;
    try {
        // Q is compared to the quantity decimals, so a residue below them ends the loop. Next
        // stands in the loop header because the `continue` statements below must still advance the
        // query; without that the loop would not end.
        for (; !saldi->Eof() && ConfrontaValori(dec, Q, 0) != 0; saldi->Next()) {
            const QString variante = TestoDi(sVariante), gruppo = TestoDi(sGruppo), lotto = TestoDi(sLotto);
            // Skips the balance whose variant, location, lot and dimension are all those passed in
            // by the caller. A difference in a single code is enough for the balance to be used.
            if (StessoCodice(variante, IdVariante) && StessoCodice(gruppo, Gruppo) && StessoCodice(lotto, IdLotto) &&
                StessoCodice(TestoDi(sDimensione), IdDimensioneD))
                continue;
            double disponibile = NumeroDi(sEsistenza);
            if (tmpProgressivi) {
                const QString chiave = CreaChiaveXTmpProgressivi(prodotto, saldi, -1, QString());
                // A value that is no number counts as nothing taken.
                const double preso = tmpProgressivi->Values(chiave).toDouble();
                // Takings are added back for a loading causal and deducted otherwise. With a
                // balance of 10, 4 already taken and 1 reserved, an unload finds 10 - 4 - 1 = 5
                // and a load 10 + 4 - 1 = 13.
                disponibile += carico ? preso : -preso;
            }
            disponibile -= NumeroDi(sPrenotato);
            if (ConfrontaValori(dec, disponibile, 0) <= 0)
                continue;
            // The smaller of the two: with Q 8 and 5 available the share is 5 and 3 go on to the
            // next balance. When both are equal to the decimals Q itself is taken, so the
            // subtraction below leaves exactly 0.
            const double quota = ConfrontaValori(dec, disponibile, Q) < 0 ? disponibile : Q;
            // Converted before the row is appended: a failure leaves no half-made detail behind.
            const double quantita = Converti(magazzinoSrv, prodotto, um, fattore, quota, true);
            // The balance quantity is converted here too, ahead of Append, so that its failure
            // leaves no open record either.
            const bool conSaldo = primo && fSaldo && ConfrontaValori(dec, QtaSaldo, 0) != 0;
            const double saldo = conSaldo ? Converti(magazzinoSrv, prodotto, um, fattore, QtaSaldo, false) : 0;

            tDetQta->Append();
            if (suDitta)
                campo(dTipo, nomeTipo)->SetAsInteger(TipoDoc);
            else
                campo(dTipo, nomeTipo)->SetAsInteger(2);
            if (!testa.isEmpty())
                campo(dTesta, "KTestaDoc")->SetAsInteger(kTesta);
            campo(dRigo, "KRigoDoc")->SetAsInteger(kRigo);
            campo(dVariante, "IdVariante")->SetAsString(variante);
            campo(dLotto, "IdLotto")->SetAsString(lotto);
            // Where locations are not managed for the row, Gruppo is not assigned and keeps what
            // the dataset gives a new record.
            if (ubicazioni)
                campo(dGruppo, "Gruppo")->SetAsString(gruppo);
            if (fDimensione)
                fDimensione->SetAsString(IdDimensioneD);
            // The detail takes the quantity in the row's unit, while `quota`, in the unit of the
            // balances, is what the list and Q are updated with. The two must not be swapped.
            campo(dQuantita, "Quantita")->SetAsFloat(quantita);
            campo(dSpedita, "QuantitaSpe")->SetAsFloat(0);
            if (conSaldo)
                fSaldo->SetAsFloat(saldo);
            // Zero or a negative KDetOri means no originating detail, and the link is left unset.
            if (KDetOri > 0 && fEvasione)
                fEvasione->SetAsInteger(KDetOri);
            tDetQta->Post();
            primo = false;

            if (tmpProgressivi) {
                // The key is built from the detail just posted, which must still be the current
                // record. A later row finds this taking only if the key built from its balance
                // comes out the same.
                const QString chiave = CreaChiaveXTmpProgressivi(prodotto, tDetQta, -1, QString());
                // The shares add up under one key: an entry of "4" and a share of 5 become "9".
                // Fifteen significant digits keep the text from losing decimals that later
                // subtractions need.
                tmpProgressivi->SetValues(chiave,
                                          QString::number(tmpProgressivi->Values(chiave).toDouble() + quota, 'g', 15));
            }
            Q -= quota;
        }
    } catch (...) {
        // Only a record still being inserted is cancelled. Details posted before the failure stay
        // in the dataset, and their entries stay in the list, so undoing them is left to whoever
        // catches the exception.
        if (tDetQta->State() == dsInsert)
            tDetQta->Cancel();
        saldi->Close();
        throw;
    }
    saldi->Close();
    // A residue that vanishes at the quantity decimals is reported as a plain 0, so callers can
    // take 0 as fully placed.
    if (ConfrontaValori(dec, Q, 0) == 0)
        return 0;
    // What the balances could not cover goes back to the row's unit, as in the early returns. A
    // conversion failure here throws after the details have been posted.
    return Converti(magazzinoSrv, prodotto, um, fattore, Q, true);
}
