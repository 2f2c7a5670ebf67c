// The fixed-assets module's sale computation and tax revaluations: the rows that close an asset
// sold or disposed of, its value at disposal, and the revaluations whose tax effect is still
// deferred by the number of fiscal years the company's configuration gives.
#include "accounting/cespiti/dmib_ces.h"

#include "accounting/cespiti/cespiti_comune.h"
#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/valori_campo.h"

#include <QHash>
#include <cmath>

using namespace Cespiti;

namespace
{
// The deferral that never ends within any company's fiscal years.
constexpr int SenzaLimite = 32767;

// Tells whether x differs from zero when compared at dec decimals. The sale uses it to decide
// whether a row exists, so a floating-point residue left by the subtractions does not produce a
// row of its own.
bool Diverso(int dec, double x) { return ConfrontaValori(dec, x, 0) != 0; }
} // namespace

// --------------------------------------------------------------------------- settings

bool TDMIBCes::RivalutazioneImmobiliAttiva()
{
    // The null test comes first because the settings may not be there; without them this kind of
    // revaluation is simply off. Both deferrals must be non-zero, so setting only the one for
    // depreciation does not switch it on.
    const TXKP7ConfigBCES01 *cfg = ConfigCespiti();
    return cfg && cfg->NumEserciziDiffAmmortamento() != 0 && cfg->NumEserciziDiffValoreCessione() != 0 &&
           cfg->FlRifNormativo() && cfg->FlTipoGestioneRivImm() == 1;
}

bool TDMIBCes::RivalutazioneBeniAttiva()
{
    const TXKP7ConfigBCES01 *cfg = ConfigCespiti();
    // One of the three causals is enough to switch this kind on. The statement, however, filters
    // by causal only when all three are set; with one or two it admits any causal of the classes
    // it selects.
    return cfg && cfg->NumEserciziDiffRivBeniAmm() != 0 && cfg->NumEserciziDiffRivBeniCess() != 0 &&
           (!cfg->IdCausaleRivBeniOrigine().isEmpty() || !cfg->IdCausaleRivBeniIncFondo().isEmpty() ||
            !cfg->IdCausaleRivBeniDecFondo().isEmpty());
}

// --------------------------------------------------------------------------- deferral window

std::map<int, TDMIBCes::TAnnoContabile> TDMIBCes::LeggiAnniContabili()
{
    // Maps each fiscal year to its neighbours, so that the window can be walked in memory. The
    // result is a copy owned by the caller: a run over many movements reads it once and passes it
    // to EsercizioInFinestra.
    std::map<int, TAnnoContabile> anni;
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qAnniContabili")), "qAnniContabili");
    q->Open();
    try {
        for (; !q->Eof(); q->Next())
            anni[InteroCampo(q, Campo::Esercizio())] = {InteroCampo(q, QStringLiteral("EsercizioPrec")),
                                                         InteroCampo(q, QStringLiteral("EsercizioSucc"))};
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return anni;
}

bool TDMIBCes::EsercizioInFinestra(const std::map<int, TAnnoContabile> &anni, int AEseMov, int AEseDiff, int AEseElab)
{
    // Follows the successor links instead of adding 1, since the years are a chain and not
    // necessarily consecutive numbers. With AEseMov 2020, AEseDiff 3 and successors 2021 and 2022,
    // the years tried are 2020, 2021 and 2022: processing 2022 gives true, processing 2023 gives
    // false. The movement's own year uses up the first step.
    int y = AEseMov;
    for (int i = 0; i < AEseDiff; ++i) {
        const auto it = anni.find(y);
        // A year missing from the map ends the chain and counts as inside. This is also what makes
        // the unlimited deferral work: the walk stops at the year processed or at the last known
        // year, long before the counter runs out.
        if (it == anni.end() || y == AEseElab)
            return true;
        y = it->second.Succ;
    }
    return false;
}

bool TDMIBCes::RivalutazioniFiscali_ControllaEsercizio(int AEseMov, int AEseDiff, int AEseElab)
{
    // No deferral means no window. The answer would be false from the walk too, but returning here
    // spares the reading of the years.
    if (AEseDiff <= 0)
        return false;
    return EsercizioInFinestra(LeggiAnniContabili(), AEseMov, AEseDiff, AEseElab);
}

// --------------------------------------------------------------------------- deferred revaluations

QStringList TDMIBCes::SqlMovRivalutazione(const TXParametriElaboraRivalutazione &Par)
{
    // The twenty factor columns are built once and used both in the SELECT and in the GROUP BY.
    // SQL requires the two to agree, because only Importo is aggregated.
    QString fattori;
    for (int i = 0; i < NumTotali; ++i)
        fattori += QStringLiteral("C.") + Campo::Fattore(i) + QStringLiteral(", ");
    // Drops the comma and space left after the last factor, as FROM follows directly.
    fattori.chop(2);
    QStringList sql{QStringLiteral("SELECT M.IdScheda, M.Esercizio, M.IdCausale, S.DataCessione, ") + fattori +
                        QStringLiteral(", SUM( M.Importo ) AS Importo"),
                    QStringLiteral("FROM MovCespiti M"),
                    QStringLiteral("INNER JOIN CausaliCespiti C ON C.IdCausale = M.IdCausale"),
                    QStringLiteral("INNER JOIN SchedeCespiti S ON S.IdScheda = M.IdScheda"),
                    QStringLiteral("WHERE C.FlClasse IN ( 4, 9 ) AND C.FlTipoTotali IN ( 0, 1 ) AND M.Importo <> 0")};
    // A bound of 0 is open: its condition is left out rather than written as always true.
    if (Par.IdSchedaDa != 0)
        sql << QStringLiteral("AND M.IdScheda >= :IdSchedaDa");
    if (Par.IdSchedaA != 0)
        sql << QStringLiteral("AND M.IdScheda <= :IdSchedaA");
    if (Par.EsercizioDa != 0)
        sql << QStringLiteral("AND M.Esercizio >= :EsercizioDa");
    if (Par.EsercizioA != 0)
        sql << QStringLiteral("AND M.Esercizio <= :EsercizioA");
    if (Par.KMovCes != 0)
        sql << QStringLiteral("AND M.KMovCes = :KMovCes");
    // An empty causal admits any movement, and with it the whole condition.
    if (!Par.IdCausaleRivValOrig.isEmpty() && !Par.IdCausaleRivIncFondoAmm.isEmpty() &&
        !Par.IdCausaleRivDecFondoAmm.isEmpty())
        sql << QStringLiteral("AND M.IdCausale IN ( :IdCausaleRivValOrig, :IdCausaleRivIncFondoAmm, "
                              ":IdCausaleRivDecFondoAmm )");
    // Only the real-estate run is narrowed by this column; the other kind is told apart by its
    // causals.
    if (Par.TipoRivalutazione == 1)
        sql << QStringLiteral("AND M.FlLibero02 = :TipoRivalutazione");
    // Gives one row per card, year and causal, with the amounts already summed: two movements of
    // 100 and 50 arrive as a single 150. The rounding done later therefore applies to the sum and
    // not to each movement.
    sql << QStringLiteral("GROUP BY M.IdScheda, M.Esercizio, M.IdCausale, S.DataCessione, ") + fattori;
    return sql;
}

void TDMIBCes::ElaboraMovimentiRivalutazione(const TXParametriElaboraRivalutazione &Par, TXRivalutazioniSchede &Valori)
{
    const TXKP7ConfigBCES01 *cfg = ConfigCespiti();
    // Stays 0 when there is no configuration or the kind of calculation is not one of the three.
    // The window then admits nothing, and only the disposal-year rule of calculation 1 can still
    // count a row.
    int differimento = 0;
    if (Par.TipoCalcolo == 3)
        differimento = SenzaLimite;
    else if (cfg && Par.TipoCalcolo == 1)
        differimento = Par.TipoRivalutazione == 1 ? cfg->NumEserciziDiffAmmortamento() : cfg->NumEserciziDiffRivBeniAmm();
    else if (cfg && Par.TipoCalcolo == 2)
        differimento =
            Par.TipoRivalutazione == 1 ? cfg->NumEserciziDiffValoreCessione() : cfg->NumEserciziDiffRivBeniCess();

    // The fiscal years are read once for the whole run rather than at every row.
    const std::map<int, TAnnoContabile> anni = LeggiAnniContabili();
    IServiziRegistri *registri = ServiziRegistri();
    // Remembers the fiscal year of each disposal date, so that rows sharing a date ask the service
    // once. A failed answer is kept as well and is not asked again.
    QHash<double, int> anniCessione;
    const int dec = DecimaliImporti();

    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qMovRivalutazione")), "qMovRivalutazione");
    // Replaces the text at each run, because the conditions depend on the request. The parameters
    // must be set after this and before the opening.
    q->SetCommandText(SqlMovRivalutazione(Par).join(QLatin1Char('\n')));
    // Each parameter is set under the same test that put it into the statement. A condition
    // changed in SqlMovRivalutazione must be changed here too, or a parameter stays without a
    // value or is set without existing.
    if (Par.IdSchedaDa != 0)
        Contabilita::Parametro(q, "IdSchedaDa", Par.IdSchedaDa);
    if (Par.IdSchedaA != 0)
        Contabilita::Parametro(q, "IdSchedaA", Par.IdSchedaA);
    if (Par.EsercizioDa != 0)
        Contabilita::Parametro(q, "EsercizioDa", Par.EsercizioDa);
    if (Par.EsercizioA != 0)
        Contabilita::Parametro(q, "EsercizioA", Par.EsercizioA);
    if (Par.KMovCes != 0)
        Contabilita::Parametro(q, "KMovCes", Par.KMovCes);
    if (!Par.IdCausaleRivValOrig.isEmpty() && !Par.IdCausaleRivIncFondoAmm.isEmpty() &&
        !Par.IdCausaleRivDecFondoAmm.isEmpty()) {
        Contabilita::Parametro(q, "IdCausaleRivValOrig", Par.IdCausaleRivValOrig);
        Contabilita::Parametro(q, "IdCausaleRivIncFondoAmm", Par.IdCausaleRivIncFondoAmm);
        Contabilita::Parametro(q, "IdCausaleRivDecFondoAmm", Par.IdCausaleRivDecFondoAmm);
    }
    if (Par.TipoRivalutazione == 1)
        Contabilita::Parametro(q, "TipoRivalutazione", Par.TipoRivalutazione);
    q->Open();
    try {
        // The fields are looked up by name once, before the loop, rather than twenty times at
        // every row.
        std::array<TField *, NumTotali> fattori{};
        for (int i = 0; i < NumTotali; ++i)
            fattori[std::size_t(i)] = q->FieldByName(Campo::Fattore(i));
        TField *fScheda = q->FieldByName(Campo::IdScheda());
        TField *fEsercizio = q->FieldByName(Campo::Esercizio());
        TField *fImporto = q->FieldByName(Campo::Importo());
        TField *fCessione = q->FieldByName(Campo::DataCessione());
        for (; !q->Eof(); q->Next()) {
            bool conta =
                differimento > 0 && EsercizioInFinestra(anni, fEsercizio->AsInteger(), differimento, Par.Esercizio);
            if (!conta && Par.TipoCalcolo == 1) {
                // Depreciation still counts the revaluation up to the year the asset ceased.
                const TDateTime cessione = fCessione->IsNull() ? 0 : DateOf(fCessione->AsDateTime());
                // With -1 the comparison below fails for any real year, so an asset without a
                // disposal date, or whose date has no fiscal year, gains nothing from this rule.
                int eseCessione = -1;
                if (cessione > 0) {
                    const auto it = anniCessione.constFind(cessione);
                    if (it != anniCessione.cend()) {
                        eseCessione = *it;
                    } else {
                        eseCessione = registri ? registri->LeggiEsercizio(cessione, false, false) : -1;
                        anniCessione.insert(cessione, eseCessione);
                    }
                }
                // A revaluation of 2018 deferred for 3 years leaves the window after 2020. If the
                // asset ceased in 2023, processing 2022 still counts it, because 2022 <= 2023,
                // while processing 2024 does not.
                conta = Par.Esercizio <= eseCessione;
            }
            if (!conta)
                continue;
            // A null amount or factor reads as 0, which is what it counts for.
            const double importo = fImporto->AsFloat();
            // The card's entry is created here, at its first counted row, so a card whose rows are
            // all skipped never appears in the map. Rows add up, also across the two runs that
            // RivalutazioniFiscali_ElaboraSchede makes on the same map.
            TXTotaliCespiti &tot = Valori[fScheda->AsInteger()];
            for (int i = 0; i < NumTotali; ++i) {
                const int fattore = fattori[std::size_t(i)]->AsInteger();
                // Each product is rounded before it is added, so the total is a sum of rounded
                // amounts. A factor of -1 on an amount of 150 takes 150 off that total.
                if (fattore != 0)
                    tot[std::size_t(i)] += Arrotonda(dec, importo * fattore);
            }
        }
    } catch (...) {
        // The dataset belongs to the module and is used again by the next run, so it is closed on
        // an error too before the exception goes on.
        q->Close();
        throw;
    }
    q->Close();
}

int TDMIBCes::RivalutazioniFiscali_ElaboraSchede(int AIdSchedaDa, int AIdSchedaA, int AEsercizioDa, int AEsercizioA,
                                                 int AKMovces, int AEsercizio, int ATipoCalcolo,
                                                 TXRivalutazioniSchede &ValoriRitorno)
{
    const bool immobili = RivalutazioneImmobiliAttiva();
    const bool beni = RivalutazioneBeniAttiva();
    // Returns before the clearing below, so the caller's map keeps what it held. The callers in
    // this unit pass a new map each time.
    if (!immobili && !beni)
        return 0;
    ValoriRitorno.clear();
    TXParametriElaboraRivalutazione par;
    par.TipoCalcolo = ATipoCalcolo;
    par.IdSchedaDa = AIdSchedaDa;
    par.IdSchedaA = AIdSchedaA;
    par.EsercizioDa = AEsercizioDa;
    par.EsercizioA = AEsercizioA;
    par.Esercizio = AEsercizio;
    par.KMovCes = AKMovces;
    // The real-estate run goes first, while the three causals in the parameters are still empty;
    // filling them earlier would add the causal condition to its statement.
    if (immobili) {
        par.TipoRivalutazione = 1;
        ElaboraMovimentiRivalutazione(par, ValoriRitorno);
    }
    if (beni) {
        // The configuration needs no null test here, since RivalutazioneBeniAttiva answers true
        // only when there is one.
        const TXKP7ConfigBCES01 *cfg = ConfigCespiti();
        par.IdCausaleRivValOrig = cfg->IdCausaleRivBeniOrigine();
        par.IdCausaleRivIncFondoAmm = cfg->IdCausaleRivBeniIncFondo();
        par.IdCausaleRivDecFondoAmm = cfg->IdCausaleRivBeniDecFondo();
        par.TipoRivalutazione = 2;
        ElaboraMovimentiRivalutazione(par, ValoriRitorno);
    }
    return int(ValoriRitorno.size());
}

double TDMIBCes::RivalutazioniFiscali_ElaboraMovimentiScheda(int AIdScheda, int AEsercizioDa, int AEsercizioA,
                                                             int AKMovces, int AEsercizio, int ATipoCalcolo)
{
    TXRivalutazioniSchede valori;
    RivalutazioniFiscali_ElaboraSchede(AIdScheda, AIdScheda, AEsercizioDa, AEsercizioA, AKMovces, AEsercizio,
                                       ATipoCalcolo, valori);
    // The search fails when no revaluation is handled or none of the card's movements is deferred;
    // both cases give 0. Position 13 is Totale14, as the array counts from 0.
    const auto it = valori.find(AIdScheda);
    return it == valori.end() ? 0 : std::fabs(it->second[13]);
}

double TDMIBCes::RivalutazioniFiscali_ElaboraTotaliScheda(int AIdScheda, int AEsercizioDa, int AEsercizioA,
                                                          int AKMovces, int AEsercizio, int ATipoCalcolo,
                                                          TXTotaliCespiti &Valori)
{
    // Zeroed before anything else, so the caller never reads amounts from an earlier card when
    // this one has nothing deferred.
    Valori.fill(0);
    TXRivalutazioniSchede valori;
    RivalutazioniFiscali_ElaboraSchede(AIdScheda, AIdScheda, AEsercizioDa, AEsercizioA, AKMovces, AEsercizio,
                                       ATipoCalcolo, valori);
    const auto it = valori.find(AIdScheda);
    if (it != valori.end())
        Valori = it->second;
    return Valori[0];
}

// --------------------------------------------------------------------------- sale

double TDMIBCes::CalcoloValoreCessione(int IdScheda, int EsercizioDa, int EsercizioA, int TipoCalcolo)
{
    TXTotaliCespiti totali{};
    CalcolaTotali(IdScheda, EsercizioDa, EsercizioA, TipoCalcolo, totali);
    double valore = totali[10];
    // Only the fiscal calculation is corrected. The revaluations are taken from the first year up
    // to EsercizioA, whatever EsercizioDa is, and judged as of EsercizioA with the deferral for
    // disposals. With a total of 1000 and 200 still deferred the value is 800.
    if (TipoCalcolo == 0) {
        TXRivalutazioniSchede differite;
        RivalutazioniFiscali_ElaboraSchede(IdScheda, IdScheda, 0, EsercizioA, 0, EsercizioA, 2, differite);
        const auto it = differite.find(IdScheda);
        if (it != differite.end())
            valore -= it->second[10];
    }
    return valore;
}

// Works out what remains of the asset's funds and net value, takes out the deferred revaluations,
// scales the amounts for a partial sale and deducts the sale amount. Each result that is not zero
// becomes a row in Valori, with the fiscal amount in Importo and the civil one in ImportoC. The
// order matters: the ratio of a partial sale uses the value already freed of the revaluations.
int TDMIBCes::CalcoloVendita(int IdScheda, int EsercizioDa, int EsercizioA, int TipoVen, bool FlParziale,
                             double ValoreVen, double ValoreVenC, double ImportoVen, std::vector<TDatiVenScheda> &Valori)
{
    const int dec = DecimaliImporti();
    const TXKP7ConfigBCES01 *cfg = ConfigCespiti();
    // Reads a causal through a pointer to its getter, giving an empty string when there is no
    // configuration. The rest of the method can then treat a missing configuration like a causal
    // that is not set.
    const auto chiave = [cfg](const QString &(TXKP7ConfigBCES01::*letto)() const) {
        return cfg ? (cfg->*letto)() : QString();
    };
    const auto movimenti = [this, IdScheda](const QString &causale) {
        return causale.isEmpty() ? 0.0 : TotaleMovimentiCausale(IdScheda, causale);
    };

    // The totals count from 0, so fo is Totale05 less Totale09, fa is Totale06 less Totale10, vo
    // is Totale11 and nv is Totale14.
    TXTotaliCespiti t{};
    CalcolaTotali(IdScheda, EsercizioDa, EsercizioA, 0, t);
    double fo = t[4] - t[8];
    double fa = t[5] - t[9];
    double vo = t[10];
    double nv = t[13];

    double sup = 0;
    if (!chiave(&TXKP7ConfigBCES01::IdCausaleAmmSuper).isEmpty())
        sup = movimenti(chiave(&TXKP7ConfigBCES01::IdCausaleAmmSuper)) +
              movimenti(chiave(&TXKP7ConfigBCES01::IdCausaleAmmSuperInd)) +
              movimenti(chiave(&TXKP7ConfigBCES01::IdCausaleAmmSuperS));
    // This amount gets a row of its own further down, so it leaves fo here; otherwise it would be
    // closed twice.
    fo -= sup;

    double rvo = 0, rif = 0, rdf = 0;
    {
        TXRivalutazioniSchede differite;
        RivalutazioniFiscali_ElaboraSchede(IdScheda, IdScheda, 0, EsercizioA, 0, EsercizioA, 2, differite);
        const auto it = differite.find(IdScheda);
        // The deferred totals only decide whether there is something to take out. The amounts
        // themselves are read from the card's movements by causal, each net of the movements of
        // its reversal causal.
        if (it != differite.end() && (Diverso(dec, it->second[10]) || Diverso(dec, it->second[11]))) {
            const auto netto = [&](const QString &causale, const QString &storno) {
                return causale.isEmpty() ? 0.0 : movimenti(causale) - movimenti(storno);
            };
            rvo = netto(chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniOrigine),
                        chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniOrigineStorno));
            rif = netto(chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniIncFondo),
                        chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniIncFondoStorno));
            rdf = netto(chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniDecFondo),
                        chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniDecFondoStorno));
        }
    }
    // With rvo 200, rif 50 and rdf 0, vo falls by 200, fo by 50 and nv by 150, which is the
    // revalued value less its fund. Changing one of the three lines alone would break this
    // balance.
    vo -= rvo;
    fo = fo - rif + rdf;
    nv -= rvo - (rif - rdf);

    // Without separate civil depreciation the four civil amounts stay 0, so they add no rows and
    // ImportoC is 0 everywhere.
    const bool civili = cfg && cfg->FlTipoAmmortamento() == 2;
    double cfo = 0, cfa = 0, cvo = 0, cnv = 0;
    if (civili) {
        TXTotaliCespiti c{};
        CalcolaTotali(IdScheda, EsercizioDa, EsercizioA, 1, c);
        cfo = c[4] - c[8];
        cfa = c[5] - c[9];
        cvo = c[10];
        cnv = c[13];
    }

    if (FlParziale) {
        // A fiscal value of 800 sold for 200 gives a ratio of 0.25, so a fund of 300 closes for
        // 75. A value of zero gives a ratio of 0 rather than a division by zero, and all the
        // scaled amounts become 0. The value itself is not scaled, as no row uses it.
        const double r = Diverso(dec, vo) ? ValoreVen / vo : 0;
        for (double *v : {&fo, &fa, &nv, &sup, &rvo, &rif, &rdf})
            *v = Arrotonda(dec, *v * r);
        // The civil side has its own ratio, because its value and the part sold may differ from
        // the fiscal ones.
        const double rc = Diverso(dec, cvo) ? ValoreVenC / cvo : 0;
        for (double *v : {&cfo, &cfa, &cnv})
            *v = Arrotonda(dec, *v * rc);
    }
    // Deducted after the scaling, since ImportoVen already refers to the part sold. A net value of
    // 500 less 700 leaves -200, which becomes a row of 200 with the causal in plus; a positive
    // remainder goes to the one in minus.
    nv -= ImportoVen;
    if (civili)
        cnv -= ImportoVen;

    // The list holds every row this computation can give; a fund row of a class other than sale
    // and disposal keeps the causal the caller put in its place.
    constexpr std::size_t MaxRighe = 8;
    // Eight is the most that can be written: two funds, sup, two rows between plus and minus, and
    // three revaluations. The list only grows here, so the causals the caller put in it survive
    // until the rows are filled; riga does not check the bound.
    if (Valori.size() < MaxRighe)
        Valori.resize(MaxRighe);
    std::size_t n = 0;
    // Fills the next free place and moves on. A null causal leaves the one already there; places
    // follow the rows actually written, so without a row for fo the one for fa takes the first
    // place.
    const auto riga = [&](const QString *causale, double importo, double importoC) {
        TDatiVenScheda &r = Valori[n++];
        if (causale)
            r.IdCausale = *causale;
        r.Importo = importo;
        r.ImportoC = importoC;
    };
    // One side is enough for the row to exist; the other is then written as 0 or as its residue.
    if (Diverso(dec, fo) || Diverso(dec, cfo)) {
        const QString c = TipoVen == 2   ? chiave(&TXKP7ConfigBCES01::IdCausFondoOrdS)
                          : TipoVen == 6 ? chiave(&TXKP7ConfigBCES01::IdCausFondoOrdSD)
                                         : QString();
        riga(TipoVen == 2 || TipoVen == 6 ? &c : nullptr, fo, cfo);
    }
    if (Diverso(dec, fa) || Diverso(dec, cfa)) {
        const QString c = TipoVen == 2   ? chiave(&TXKP7ConfigBCES01::IdCausFondoAntS)
                          : TipoVen == 6 ? chiave(&TXKP7ConfigBCES01::IdCausFondoAntSD)
                                         : QString();
        riga(TipoVen == 2 || TipoVen == 6 ? &c : nullptr, fa, cfa);
    }
    const QString plus = chiave(&TXKP7ConfigBCES01::IdCausPlusv);
    const QString minus = chiave(&TXKP7ConfigBCES01::IdCausMinusv);
    if (Diverso(dec, sup)) {
        const QString c = chiave(&TXKP7ConfigBCES01::IdCausaleAmmSuperS);
        riga(&c, sup, 0);
    }
    // The fiscal and civil results share a row when their signs agree and need two when they do
    // not. With nv 100 and cnv -40 the rows are minus with 100 and 0, then plus with 0 and 40.
    // Amounts are written positive, as the causal carries the direction.
    const int segnoNv = ConfrontaValori(dec, nv, 0);
    const int segnoCnv = ConfrontaValori(dec, cnv, 0);
    if (segnoNv > 0) {
        riga(&minus, nv, segnoCnv > 0 ? cnv : 0);
        if (segnoCnv < 0)
            riga(&plus, 0, -cnv);
    } else if (segnoNv < 0) {
        riga(&plus, -nv, segnoCnv < 0 ? -cnv : 0);
        if (segnoCnv > 0)
            riga(&minus, 0, cnv);
    } else if (segnoCnv > 0) {
        riga(&minus, 0, cnv);
    } else if (segnoCnv < 0) {
        riga(&plus, 0, -cnv);
    }
    // The three revaluation rows close what was taken out of vo, fo and nv above, using the
    // reversal causals. Their civil amount is 0 because the correction touched only the fiscal
    // side.
    if (Diverso(dec, rvo)) {
        const QString c = chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniOrigineStorno);
        riga(&c, rvo, 0);
    }
    if (Diverso(dec, rif)) {
        const QString c = chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniIncFondoStorno);
        riga(&c, rif, 0);
    }
    if (Diverso(dec, rdf)) {
        const QString c = chiave(&TXKP7ConfigBCES01::IdCausaleRivBeniDecFondoStorno);
        riga(&c, rdf, 0);
    }
    // Cuts the list to the rows written, dropping the unused places and any the caller had beyond
    // them.
    Valori.resize(n);
    return int(n);
}
