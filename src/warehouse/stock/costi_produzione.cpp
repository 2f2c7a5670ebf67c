// Production costs: the cost of a phase (resource, operators, setup, flat rate, outside work), of
// the work of a technical sheet or bill of materials (its cycle, or its work sheet without the phase
// warehouse), and the surcharges of a cost group cascading level by level.
#include "warehouse/stock/costi_produzione.h"
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "warehouse/cicli/dmi_bclv.h"

#include <array>
#include <cmath>

using namespace MagComune;

namespace
{

// Unit costs and rates are rounded to the price decimals, totals for a whole quantity to the value
// decimals. CalcolaCostoLavorazione picks between the two by TipoCalcolo, so both are asked afresh
// in each operation.
int DecPrezzo() { return Formati().GetDecimali(fnPrezzoIT); }
int DecValore() { return Formati().GetDecimali(fnValoreIT); }

// The smallest whole number not below a ratio; the ratio is first taken to 9 decimals, so that a
// quotient such as 1.1 / 0.1 that the binary form leaves a hair above 11 stays 11.
double InteroSuperiore(double rapporto) { return std::ceil(Arrotonda(9, rapporto)); }

// Without cycle services the production module counts as inactive, and CalcolaCostoFase then falls
// back to the costs written on the row itself.
bool ProduzioneAttiva() { return ServiziCicli() && ServiziCicli()->ModuloProduzione_Attivo(); }

// Raises instead of returning null, so callers can chain a call on the result without a check.
TDMIBClv *Cicli()
{
    TDMIBClv *c = DMIBClv();
    if (!c)
        throw EXError(QStringLiteral("Modulo dei cicli di lavorazione non disponibile"));
    return c;
}

// Closes a dataset on every path.
struct TChiudi {
    // Borrowed, not owned: the dataset must outlive the guard, and it is closed but not freed.
    TDataSet *D;
    ~TChiudi()
    {
        // A destructor that lets an exception out ends the program, and this one may already be
        // running because another exception is on its way up. A failed close is therefore
        // swallowed, and the first error is the one the caller sees.
        try {
            D->Close();
        } catch (...) {
        }
    }
};

} // namespace

// --------------------------------------------------------------------------- the phase calculator

TXCostiProduzione::TXCostiProduzione(const QString &AIdRisorsa, const QString &AIdCiclo, const QString &AIdFase,
                                     TDateTime ADataValore)
    : FIdRisorsa(AIdRisorsa), FIdCiclo(AIdCiclo), FIdFase(AIdFase), FDataValore(ADataValore)
{
}

// A flat cost too small to show at the price decimals counts as none, and the phase is then costed
// by time. Until Calcola has read the cycle the answer rests on the initial 0.
bool TXCostiProduzione::GetIsForfait() const { return ConfrontaValori(DecPrezzo(), FCostoForfait, 0) != 0; }

TXClasseCostiProduzione &TXCostiProduzione::Classe()
{
    // The static is set on first use, so it does not depend on the start-up order of other units.
    // It is returned by reference: assigning to Classe() changes the maker for every later
    // CreateInstance, and CreaCostiProduzione<T> supplies one for a subclass with the same four
    // constructor arguments.
    static TXClasseCostiProduzione classe = &CreaCostiProduzione<TXCostiProduzione>;
    return classe;
}

std::unique_ptr<TXCostiProduzione> TXCostiProduzione::CreateInstance(const QString &AIdRisorsa, const QString &AIdCiclo,
                                                                     const QString &AIdFase, TDateTime ADataValore)
{
    return Classe()(AIdRisorsa, AIdCiclo, AIdFase, ADataValore);
}

// Works in a fixed order: the phase's own values first, then the way out for a flat rate, then the
// dated rates for whatever is still 0. Moving the rate queries ahead of the cycle would let the
// cycle's values overwrite them.
void TXCostiProduzione::Calcola()
{
    TDMIBMag *m = DMIBMag();
    if (!m)
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile"));
    const int decP = DecPrezzo();
    // Both keys are needed to find the phase. With either one empty the costs keep the values they
    // had, normally 0, and the resource alone gives the rates.
    if (!FIdCiclo.isEmpty() && !FIdFase.isEmpty()) {
        TXSQLDataSet *q = m->SQL(QStringLiteral("XSQLLeggiDatiCiclo"));
        // Closed before the parameters are set, so that Open runs with the new keys even if the
        // dataset was left open.
        q->Close();
        TChiudi chiudi{q};
        q->Params.ParamByName(QStringLiteral("IdCiclo")).SetAsString(FIdCiclo);
        q->Params.ParamByName(QStringLiteral("IdFase")).SetAsString(FIdFase);
        q->Open();
        if (!q->Eof()) {
            FCostoForfait = Numero(q, QStringLiteral("CostoForfait"));
            FCostoSetup = Numero(q, QStringLiteral("CostoAggiuntivo"));
            FCostoRisorsa = Numero(q, QStringLiteral("CostoRisorsa"));
            FCostoOperatori = Numero(q, QStringLiteral("CostoOperatori"));
            // Setup time is kept as whole seconds: 1 hour, 5 minutes and 10 seconds become 3600 +
            // 300 + 10 = 3910. CalcolaCostoSetup divides by this figure when it charges setup by
            // time.
            FTempoSetup = Intero(q, QStringLiteral("SetupHH")) * 3600 + Intero(q, QStringLiteral("SetupMM")) * 60 +
                          Intero(q, QStringLiteral("SetupSS"));
            FCapacitaQta = Numero(q, QStringLiteral("CapacitaQta"));
            FFlFaseCapacita = Intero(q, QStringLiteral("FlFaseCapacita")) == 1;
        }
    }
    // The rates are zeroed because the flat cost replaces them, and the return spares both rate
    // queries. Setup cost and time stay, since CalcolaCostoFase adds setup on top of a flat rate.
    if (IsForfait()) {
        FCostoRisorsa = 0;
        FCostoOperatori = 0;
        return;
    }
    // A rate written on the phase wins; the resource's dated rate is looked up only when that one
    // is 0 at the price decimals.
    if (ConfrontaValori(decP, FCostoRisorsa, 0) == 0) {
        TXSQLDataSet *q = m->SQL(QStringLiteral("XSQLCostoRisorsa"));
        q->Close();
        TChiudi chiudi{q};
        q->Params.ParamByName(QStringLiteral("IdRisorsa")).SetAsString(FIdRisorsa);
        q->Params.ParamByName(QStringLiteral("DataRicerca")).SetAsDateTime(FDataValore);
        q->Open();
        // Only the first row counts. With no row the rate stays as it was and no error is raised.
        if (!q->Eof())
            FCostoRisorsa = Numero(q, QStringLiteral("CostoOrario"));
    }
    if (ConfrontaValori(decP, FCostoOperatori, 0) == 0) {
        TXSQLDataSet *q = m->SQL(QStringLiteral("XSQLCostoOperatori"));
        q->Close();
        TChiudi chiudi{q};
        q->Params.ParamByName(QStringLiteral("IdRisorsa")).SetAsString(FIdRisorsa);
        q->Params.ParamByName(QStringLiteral("DataRicerca")).SetAsDateTime(FDataValore);
        q->Open();
        // Each row adds people times percentage times hourly cost: 2 people at 50 percent and 20
        // an hour give 2 * (50 * 20 / 100) = 20. Rows are rounded one by one, so the total is the
        // sum of the rounded amounts. No rows leave the rate unchanged.
        for (; !q->Eof(); q->Next())
            FCostoOperatori += Arrotonda(decP, Numero(q, QStringLiteral("NumAddetti")) *
                                                   (Numero(q, QStringLiteral("Percentuale")) *
                                                    Numero(q, QStringLiteral("CostoOrario")) / 100));
    }
}

// --------------------------------------------------------------------------- the module's operations

double TDMIBMag::GetTempoOre(int HL, int ML, int SL, int MSL, int HS, int MS, int SS, int TipoCalcolo)
{
    // The sum is made in floating point so that milliseconds survive: 1 hour, 30 minutes and 500
    // ms are 5400.5 seconds, returned as 1.500139 hours.
    double secondi = HL * 3600.0 + ML * 60.0 + SL + MSL / 1000.0;
    // Setup time enters only with TipoCalcolo 1; with other values the three setup arguments are
    // ignored.
    if (TipoCalcolo == 1)
        secondi += HS * 3600.0 + MS * 60.0 + SS;
    // Six decimals of an hour are steps of 3.6 ms, so a single millisecond on its own rounds to 0.
    return Arrotonda(6, secondi / 3600);
}

// TipoCalcolo 1 gives the cost of the whole Quantita at the value decimals, any other value a unit
// cost at the price decimals. With the phase warehouse active the phases of the cycle are summed
// through CalcolaCostoFase; otherwise the rows of the work sheet are. The IdFase filter acts on
// the first route only.
double TDMIBMag::CalcolaCostoLavorazione(int KDistinta, TDateTime DataElab, double Quantita, int TipoCalcolo,
                                         const QString &IdFase)
{
    const int decP = DecPrezzo();
    const int decV = DecValore();
    // A quantity of 0 is costed as one piece, which also keeps it from reaching the setup and
    // capacity divisions.
    if (Vale(Quantita, 0))
        Quantita = 1;
    double costo = 0;
    if (ServiziCicli() && ServiziCicli()->MagazzinoFasi_Attivo()) {
        TXQuery *q = Query(QStringLiteral("qDatiCiclo"));
        TChiudi chiudi{q};
        // A result of 0 or less means there is nothing to cost and gives 0; on the other route a
        // missing head raises instead.
        if (Cicli()->LeggiCicloPerKScheda(q, tlcfTutte, KDistinta, DataElab, QString()) <= 0)
            return 0;
        for (q->First(); !q->Eof(); q->Next()) {
            // An empty IdFase takes all the phases; otherwise codes are matched without regard to
            // case.
            if (!IdFase.isEmpty() && Testo(q, QStringLiteral("IdFase")).compare(IdFase, Qt::CaseInsensitive) != 0)
                continue;
            // The production lot is passed as 0, so the additional cost of an outside phase is
            // added whole and not spread over a lot.
            double fase = CalcolaCostoFase(q, DataElab, 0, Quantita);
            // A flat rate is counted once whatever the quantity; other phases are multiplied by
            // their runs. For 25 pieces with a capacity of 10 there are 3 runs, so a phase of 2.50
            // costs 7.50. A setup of 30, which CalcolaCostoFase has split into 10 per run, comes
            // back to 30 here when FlIgnoraCapVal is off.
            if (TipoCalcolo == 1 && ConfrontaValori(decP, Numero(q, QStringLiteral("CostoForfait")), 0) == 0)
                fase = Arrotonda(decV, fase * CalcolaQuantitaPerCapacita(q, Quantita));
            costo += fase;
        }
    } else {
        TXSQLDataSet testa;
        testa.SetSQLConnection(Database());
        if (!Cicli()->GetDatiTestaDBSKByKScheda(&testa, KDistinta, DataElab))
            throw EXError(QStringLiteral("Errore in lettura distinta base"));
        const QString scheda = Testo(&testa, QStringLiteral("IdCiclo"));
        testa.Close();
        TXQuery *q = Query(QStringLiteral("qLavorazioni"));
        q->Close();
        TChiudi chiudi{q};
        q->ParamByName(QStringLiteral("IdScheda"))->SetAsString(scheda);
        q->ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral(""));
        q->Open();
        // Leaving here comes before the fixed cost is read, so a sheet's fixed cost counts only if
        // the sheet has work rows.
        if (q->Eof())
            return 0;
        TXSQLDataSet *fisso = SQL(QStringLiteral("XSQLCostoFissoScheda"));
        fisso->Close();
        fisso->Params.ParamByName(QStringLiteral("IdScheda")).SetAsString(scheda);
        fisso->Open();
        const double costoFisso = fisso->Eof() ? 0 : Numero(fisso, QStringLiteral("CostoFisso"));
        fisso->Close();
        // The fixed cost starts the sum once: it is not multiplied by Quantita, even with
        // TipoCalcolo 1. Zero or negative amounts are ignored.
        if (costoFisso > 0)
            costo = costoFisso;
        for (; !q->Eof(); q->Next()) {
            const double base = Numero(q, QStringLiteral("CostoBase"));
            const double aggiuntivo = Numero(q, QStringLiteral("CostoAggiuntivo"));
            if (ConfrontaValori(decP, base, 0) == 0 && ConfrontaValori(decP, aggiuntivo, 0) == 0)
                continue;
            // The row's own quantity multiplies the base cost only, while the quantity asked for
            // multiplies the additional cost too. Base 2, row quantity 3 and additional 1 give 7
            // for a unit and 70 for 10.
            double riga = base * Numero(q, QStringLiteral("Quantita")) + aggiuntivo;
            if (TipoCalcolo == 1)
                riga = Arrotonda(decV, riga * Quantita);
            costo += riga;
        }
    }
    return Arrotonda(TipoCalcolo == 1 ? decV : decP, costo);
}

// TipoCalcolo 1 spreads the setup over Quantita, 2 charges it whole or by the time really spent,
// and any other value gives 0, as does a null calculator.
double TDMIBMag::CalcolaCostoSetup(int TipoCalcolo, TXCostiProduzione *CostiProd, double /*LottoProduzione*/,
                                   double Quantita, double TempoSetupConsuntivo, int NumDecimali)
{
    if (!CostiProd)
        return 0;
    // A quantity of 0 divides by 1 and so charges the whole setup. CalcolaCostoFase relies on this
    // when it passes 0 for a flat rate.
    if (TipoCalcolo == 1)
        return Arrotonda(NumDecimali, CostiProd->FCostoSetup / (Vale(Quantita, 0) ? 1 : Quantita));
    if (TipoCalcolo == 2) {
        const bool perTempo =
            Config(QStringLiteral("SPRB"), QStringLiteral("02"), QStringLiteral("FlCostoSetupTempo"), 0) != 0;
        // The planned setup cost becomes a rate per second, so TempoSetupConsuntivo must be in
        // seconds like FTempoSetup. A setup of 60 planned for 1800 seconds that took 2700 costs
        // 90. If either time is 0 the planned cost is charged whole, which also avoids a division
        // by zero.
        if (perTempo && CostiProd->FTempoSetup != 0 && !Vale(TempoSetupConsuntivo, 0))
            return Arrotonda(NumDecimali,
                             TempoSetupConsuntivo * (CostiProd->FCostoSetup / CostiProd->FTempoSetup));
        return Arrotonda(NumDecimali, CostiProd->FCostoSetup);
    }
    return 0;
}

// Costs the row on which Rigo stands, without moving it, so callers can loop over the dataset.
// There are three routes: the row's own cost when production is inactive, the outside-work cost,
// and the inside cost by time and setup from the calculator.
double TDMIBMag::CalcolaCostoFase(TDataSet *Rigo, TDateTime DataElab, double LottoProduzione, double Quantita)
{
    const int decP = DecPrezzo();
    const double forfait = Numero(Rigo, QStringLiteral("CostoForfait"));
    const double aPezzo = Arrotonda(decP, Numero(Rigo, QStringLiteral("Costo")) * Numero(Rigo, QStringLiteral("Quantita")));
    if (!ProduzioneAttiva())
        return Vale(forfait, 0) ? aPezzo : forfait;
    if (Intero(Rigo, QStringLiteral("FlFaseEsterna")) == 1) {
        // The flat rate of an outside phase takes the place of everything else, the additional
        // cost included.
        if (!Vale(forfait, 0))
            return forfait;
        const double aggiuntivo = Numero(Rigo, QStringLiteral("CostoAggiuntivo"));
        // The additional cost is shared over the lot: 50 over 100 pieces adds 0.50 to each.
        // Without a lot there is nothing to divide by and the whole amount is added.
        if (ConfrontaValori(DecimaliQuantita(), LottoProduzione, 0) != 0)
            return aPezzo + Arrotonda(decP, aggiuntivo / LottoProduzione);
        return aPezzo + aggiuntivo;
    }
    std::unique_ptr<TXCostiProduzione> c =
        TXCostiProduzione::CreateInstance(Testo(Rigo, QStringLiteral("IdRisorsaPref")), Testo(Rigo, QStringLiteral("IdCiclo")),
                                          Testo(Rigo, QStringLiteral("IdFase")), DataElab);
    c->Calcola();
    double costo = 0;
    if (c->IsForfait()) {
        costo = c->FCostoForfait;
    } else {
        // The rates are hourly and an hour has 3600000 ms: 90 seconds at 40 an hour give 90000 *
        // 40 / 3600000 = 1. The time is turned into a double before multiplying, so neither
        // product nor division is done in whole numbers.
        const double ms = static_cast<double>(OreInMillisecondi(
            Intero(Rigo, QStringLiteral("LavorazioneHH")), Intero(Rigo, QStringLiteral("LavorazioneMM")),
            Intero(Rigo, QStringLiteral("LavorazioneSS")), Intero(Rigo, QStringLiteral("LavorazioneMS"))));
        costo = Arrotonda(decP, ms * c->FCostoRisorsa / 3600000);
        if (ConfrontaValori(decP, c->FCostoOperatori, 0) != 0)
            costo += Arrotonda(decP, ms * c->FCostoOperatori / 3600000);
    }
    const int setup = OreInSecondi(Intero(Rigo, QStringLiteral("SetupHH")), Intero(Rigo, QStringLiteral("SetupMM")),
                                   Intero(Rigo, QStringLiteral("SetupSS")));
    // The row's setup time only decides whether setup is charged; the amount comes from the
    // calculator. A row with no setup time pays none, even if the cycle gives a cost.
    if (setup != 0 && !Vale(c->FCostoSetup, 0)) {
        double divisore = Quantita;
        // With a capacity the setup is shared by runs instead of pieces: 25 pieces at 10 per run
        // divide it by 3, or by 2.5 when FlIgnoraCapVal is set.
        if (c->FFlFaseCapacita && !Vale(c->FCapacitaQta, 0)) {
            const double rapporto = Quantita / c->FCapacitaQta;
            const bool ignora = Config(QStringLiteral("SPRB"), QStringLiteral("02"), QStringLiteral("FlIgnoraCapVal"), 0) != 0;
            divisore = Arrotonda(DecimaliQuantita(), ignora ? rapporto : InteroSuperiore(rapporto));
        }
        // A flat rate carries the whole setup.
        if (c->IsForfait())
            divisore = 0;
        costo += CalcolaCostoSetup(1, c.get(), LottoProduzione, divisore, 0, decP);
    }
    return costo;
}

// Returns the surcharges alone, without CostoBase. Rows are taken in the order the query gives
// them, which must be by rising level, because each level from 2 up is computed on the cost
// already increased by the levels below.
double TDMIBMag::CalcolaRicarichiProduzione(const QString &IdCostoProd, const QString &IdStabilimento,
                                            TDateTime DataElab, double CostoBase, double QtaComposto,
                                            int FlValoreCosto)
{
    const int decP = DecPrezzo();
    if (Vale(QtaComposto, 0))
        QtaComposto = 1;
    TXQuery *q = Query(QStringLiteral("qCostiProdDB"));
    q->Close();
    TChiudi chiudi{q};
    QStringList sql = q->SQL();
    TXDatabase *db = Database();
    const QString data = db->FormatDataSQL(DataElab);
    // The clause is rewritten on each call with the codes as quoted literals. A row applies when
    // the date lies between DataInizio and DataFine, both ends included.
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"),
                           QStringLiteral(" CP.IdCostoProd = ") + QuotedStrN(IdCostoProd) +
                               QStringLiteral(" AND CP.DataInizio <= ") + data + QStringLiteral(" AND CP.DataFine >= ") +
                               data + QStringLiteral(" AND CP.IdStabilimento = ") + QuotedStrN(IdStabilimento));
    q->SetSQL(sql);
    q->Open();

    // The bases by level; levels 0 and 1 both stand on CostoBase.
    constexpr int Livelli = 10;
    // basi[n] is the cost once level n's surcharges are in it, and somme[n] gathers those
    // surcharges while the level is read. Both start at 0.
    std::array<double, Livelli> basi{};
    std::array<double, Livelli> somme{};
    basi[0] = CostoBase;
    double base = CostoBase;
    double totale = 0;
    int precedente = -1;
    const auto rifiuta = [&IdCostoProd] {
        throw EXError(QStringLiteral("Livelli dei costi di produzione non validi per il gruppo <%1>").arg(IdCostoProd));
    };
    for (; !q->Eof(); q->Next()) {
        const int livello = Intero(q, QStringLiteral("Livello"));
        if (livello < 0 || livello >= Livelli)
            rifiuta();
        // The first row must be at level 0 or 1, and each later one at the same level or the next.
        // Levels 1, 1, 2 pass, while 1, 3 or 2, 1 raise: after a gap basi[precedente - 1] would
        // not have been filled.
        if (precedente < 0 ? livello > 1 : livello != precedente && livello != precedente + 1)
            rifiuta();
        // The base moves up only when a level above 0 is finished. With CostoBase 100, 5 percent
        // at level 0 gives 5, 10 percent at level 1 gives 10, and 10 percent at level 2 is taken
        // on 110 and gives 11, 26 in all. The surcharge of level 0 is returned but does not raise
        // the next base.
        if (precedente >= 0 && livello != precedente && precedente > 0) {
            basi[precedente] = basi[precedente - 1] + somme[precedente];
            base = basi[precedente];
        }
        precedente = livello;
        const double costo = Numero(q, QStringLiteral("Costo"));
        double ricarico = 0;
        switch (Intero(q, QStringLiteral("TipoCosto"))) {
        case 0: ricarico = costo * base / 100; break;
        case 1: ricarico = costo * QtaComposto; break;
        case 2:
            if (Vale(costo, 0))
                throw EXError(QStringLiteral("Costo 0 non valido per il ricarico <%1> del gruppo <%2>")
                                  .arg(Testo(q, QStringLiteral("IdVoceCostoProd")), IdCostoProd));
            ricarico = base / costo * 100;
            break;
        default: ricarico = 0;
        }
        ricarico = Arrotonda(decP, ricarico);
        somme[livello] += ricarico;
        // The filter touches only the returned total: rows it leaves out have already raised the
        // bases of later levels. A negative FlValoreCosto takes every row.
        if (FlValoreCosto < 0 || Intero(q, QStringLiteral("FlValoreCosto")) == FlValoreCosto)
            totale += ricarico;
    }
    return totale;
}

double TDMIBMag::CalcolaRicarichiProduzioneProdotto(const QString &IdProdotto, const QString &IdVariante,
                                                    const QString &IdStabilimento, TDateTime DataElab,
                                                    double CostoBase, double QtaComposto, int FlValoreCosto)
{
    TXSQLDataSet testa;
    testa.SetSQLConnection(Database());
    // A product without a sheet at that date has no cost group, hence no surcharges: the answer is
    // 0, not an error.
    if (!Cicli()->GetDatiTestaDBSKByProdotto(&testa, IdProdotto, IdVariante, DataElab))
        return 0;
    const QString gruppo = Testo(&testa, QStringLiteral("IdCostoProd"));
    testa.Close();
    return CalcolaRicarichiProduzione(gruppo, IdStabilimento, DataElab, CostoBase, QtaComposto, FlValoreCosto);
}

double TDMIBMag::CalcolaRicarichiProduzioneKScheda(int KScheda, const QString &IdStabilimento, TDateTime DataElab,
                                                   double CostoBase, double QtaComposto, int FlValoreCosto)
{
    TXSQLDataSet testa;
    testa.SetSQLConnection(Database());
    // Same rule as for a product: a missing head gives 0 here, whereas CalcolaCostoLavorazione
    // raises for it.
    if (!Cicli()->GetDatiTestaDBSKByKScheda(&testa, KScheda, DataElab))
        return 0;
    const QString gruppo = Testo(&testa, QStringLiteral("IdCostoProd"));
    testa.Close();
    return CalcolaRicarichiProduzione(gruppo, IdStabilimento, DataElab, CostoBase, QtaComposto, FlValoreCosto);
}

double TDMIBMag::CalcolaQuantitaPerCapacita(TDataSet *ADatiCiclo, double Quantita)
{
    const double capacita = Numero(ADatiCiclo, QStringLiteral("CapacitaQta"));
    // Without a usable capacity the quantity comes back as it is, not rounded up: 2.5 stays 2.5,
    // while 25 with a capacity of 10 becomes 3 runs.
    if (Intero(ADatiCiclo, QStringLiteral("FlFaseCapacita")) == 0 || Vale(capacita, 0) || Vale(capacita, 1))
        return Quantita;
    return InteroSuperiore(Quantita / capacita);
}

// --------------------------------------------------------------------------- for the costing

TXQuery *TDMIBMag::QueryDatiCiclo() { return Query(QStringLiteral("qDatiCiclo")); }

TXQuery *TDMIBMag::QueryLavorazioni() { return Query(QStringLiteral("qLavorazioni")); }

// Copies the calculator's results into a plain structure, since the calculator is freed on return.
// The flat-rate answer is stored as a value because the virtual test can no longer be asked
// afterwards.
TCostiFase TDMIBMag::CostiFase(const QString &IdRisorsa, const QString &IdCiclo, const QString &IdFase,
                               TDateTime DataValore)
{
    std::unique_ptr<TXCostiProduzione> c = TXCostiProduzione::CreateInstance(IdRisorsa, IdCiclo, IdFase, DataValore);
    c->Calcola();
    TCostiFase r;
    r.FCostoRisorsa = c->FCostoRisorsa;
    r.FCostoOperatori = c->FCostoOperatori;
    r.FCostoForfait = c->FCostoForfait;
    r.FCostoSetup = c->FCostoSetup;
    r.FTempoSetup = c->FTempoSetup;
    r.FCapacitaQta = c->FCapacitaQta;
    r.FFlFaseCapacita = c->FFlFaseCapacita;
    r.FIsForfait = c->IsForfait();
    return r;
}

double TDMIBMag::CalcolaCostoSetup(int TipoCalcolo, const TCostiFase &Costi, double LottoProduzione, double Quantita,
                                   double TempoSetupConsuntivo, int NumDecimali)
{
    // The calculator only carries the rates here: it is filled, never computed again.
    TXCostiProduzione c(QString(), QString(), QString(), 0);
    // The base class is enough here, without CreateInstance, because the overload called reads
    // only setup cost and time. It does not look at the flat rate either: a caller who wants the
    // whole setup with TipoCalcolo 1 passes a Quantita of 0.
    c.FCostoRisorsa = Costi.FCostoRisorsa;
    c.FCostoOperatori = Costi.FCostoOperatori;
    c.FCostoForfait = Costi.FCostoForfait;
    c.FCostoSetup = Costi.FCostoSetup;
    c.FTempoSetup = Costi.FTempoSetup;
    c.FCapacitaQta = Costi.FCapacitaQta;
    c.FFlFaseCapacita = Costi.FFlFaseCapacita;
    return CalcolaCostoSetup(TipoCalcolo, &c, LottoProduzione, Quantita, TempoSetupConsuntivo, NumDecimali);
}
