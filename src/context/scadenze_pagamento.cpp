/*
 * Works out the due dates of a payment term and shares an amount among its instalments. Both forms
 * of CalcolaScadenzePagamento supply a way to obtain the intervals to ScadenzeDelPagamento, which
 * reads the term, the account and the exclusions and calls CalcolaDateScadenze. There candidate
 * dates are built, moved out of excluded periods, thinned by distance and written in order. A term
 * that is missing or out of limits, or an unknown exclusion code, gives a warning and -1 before
 * the schedule is touched.
 */
#include "context/scadenze_pagamento.h"

#include "base/ui_services.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <QVariantList>
#include <algorithm>
#include <functional>

namespace
{

// Twice the instalments: the extra candidates stand in for those the distance check drops.
constexpr int MaxCandidati = 2 * MaxRatePagamento;
// One visit to every month: an exclusion table that moves a date further is one that never settles.
constexpr int MaxSpostamentiEsclusione = 12;

// One possible due date, held as separate parts because Giorno may be 0 or past the month's end
// until later steps settle it. MesePrimaEsclusioni keeps the month that chooses the distance
// check, even after an exclusion moves the date; Scartato marks a date too close to the one
// before.
struct TCandidato {
    int Anno = 0;
    int Mese = 0;
    int Giorno = 0;
    TDateTime PrimaEsclusioni = 0;  // 0 when the day does not exist
    int MesePrimaEsclusioni = 0;
    bool Scartato = false;
};

bool Bisestile(int anno)
{
    return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
}

int GiorniMese(int anno, int mese)
{
    static const int giorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mese < 1 || mese > 12)
        return 0;
    return mese == 2 && Bisestile(anno) ? 29 : giorni[mese - 1];
}

void AvanzaMese(int &anno, int &mese)
{
    if (++mese > 12) {
        mese = 1;
        ++anno;
    }
}

// Years stay in a range the calendar can hold; beyond it the date cannot be written anyway.
int AnnoLimitato(qint64 anno)
{
    return static_cast<int>(std::clamp<qint64>(anno, -1000000, 1000000));
}

// The candidate's date; a day past the month's end becomes its last day; 0 when it cannot be written.
TDateTime DataCandidato(TCandidato &c)
{
    if (!IsValidDate(c.Anno, c.Mese, c.Giorno) && c.Mese >= 1 && c.Mese <= 12) {
        const int ultimo = GiorniMese(c.Anno, c.Mese);
        if (c.Giorno > ultimo)
            c.Giorno = ultimo;
    }
    return IsValidDate(c.Anno, c.Mese, c.Giorno) ? EncodeDate(c.Anno, c.Mese, c.Giorno) : 0;
}

void ApplicaGiornoFisso(TCandidato &c, int giornoFisso, bool fineMese)
{
    if (giornoFisso == 0)
        return;
    // A fixed day already past moves to the next month: 20 March with fixed day 10 gives 10 April,
    // with 25 gives 25 March. Under fineMese the month moves on, except for day 0, which in the
    // 30-day count means the end of the month before and so already lies one month ahead.
    if (fineMese ? c.Giorno != 0 : giornoFisso < c.Giorno)
        ++c.Mese;
    c.Giorno = giornoFisso;
    if (c.Mese > 12) {
        c.Mese -= 12;
        ++c.Anno;
    }
}

void LimitaFebbraio(TCandidato &c)
{
    // Must follow the fixed day, which may put a 30 in February; overruns in other months wait for
    // DataCandidato.
    if (c.Mese == 2 && c.Giorno > GiorniMese(c.Anno, 2))
        c.Giorno = GiorniMese(c.Anno, 2);
}

// Every month counts 30 days; the running value is month * 30 + day within the year.
void CandidatiCommerciali(QList<TCandidato> &candidati, TDateTime dataInizio, int giorni1,
                          const std::array<qint64, MaxCandidati + 1> &intervalli, int giornoFisso,
                          bool fineMese)
{
    int a0, m0, g0;
    DecodeDate(dataInizio, a0, m0, g0);
    if (fineMese)
        g0 = 30;
    else if (g0 == 31)
        g0 = 30;
    qint64 anno = a0;
    qint64 n = qint64(m0) * 30 + g0 + giorni1;
    for (int i = 0; i < candidati.size(); ++i) {
        // Values 30 to 389 are months 1 to 12 with days 0 to 29. 15 December plus 30 days is 360 +
        // 15 + 30 = 405: one year comes off, leaving 45, 15 January.
        if (n >= 390) {
            const qint64 anni = (n - 30) / 360;
            n -= anni * 360;
            anno += anni;
        } else if (n < 30) {
            // Only negative intervals get here: the count goes back whole years.
            const qint64 anni = (30 - n + 359) / 360;
            // Rounded up to whole years: 20 becomes 380, day 20 of December in the year before.
            n += anni * 360;
            anno -= anni;
        }
        TCandidato &c = candidati[i];
        c.Anno = AnnoLimitato(anno);
        c.Mese = static_cast<int>(n / 30);
        // Day 0 is the end of the month before: 30 January plus 30 days is 90, day 0 of month 3.
        c.Giorno = static_cast<int>(n % 30);
        ApplicaGiornoFisso(c, giornoFisso, fineMese);
        if (i == 0 && fineMese && giornoFisso == 0 && c.Giorno == 0) {
            if (--c.Mese < 1) {
                c.Mese = 12;
                --c.Anno;
            }
            c.Giorno = GiorniMese(c.Anno, c.Mese);
        }
        LimitaFebbraio(c);
        // The count goes on from the uncorrected value, so a cut in February does not shift later
        // dates: in a common year 29 January plus 30 is 89, cut to 28 February, and 30 more is
        // 119, 29 March.
        n += intervalli[i + 1];
    }
}

TDateTime FineMeseSe(bool fineMese, TDateTime data)
{
    return fineMese ? UltimoGiornoMese(data) : data;
}

void CandidatiCivili(QList<TCandidato> &candidati, TDateTime dataInizio, int giorni1,
                     const std::array<qint64, MaxCandidati + 1> &intervalli, int giornoFisso,
                     bool fineMese, int modoInizio)
{
    TDateTime p;
    if (modoInizio == 0) {
        p = FineMeseSe(fineMese, dataInizio + giorni1);
    } else {
        const TDateTime ultimo = UltimoGiornoMese(dataInizio);
        // With modoInizio 1, a start on a month's last day counts from the end of the next month:
        // 31 January from the end of February, but 30 January from 31 January.
        if (modoInizio == 1 && ultimo != 0 && DateOf(dataInizio) == ultimo)
            p = UltimoGiornoMese(ultimo + 1) + giorni1;
        else
            p = ultimo + giorni1;
    }
    for (int i = 0; i < candidati.size(); ++i) {
        TCandidato &c = candidati[i];
        DecodeDate(p, c.Anno, c.Mese, c.Giorno);
        ApplicaGiornoFisso(c, giornoFisso, fineMese);
        LimitaFebbraio(c);
        // The next date counts from p, not from the candidate, so the shift to the fixed day does
        // not build up from one instalment to the next.
        p = FineMeseSe(fineMese, p + double(intervalli[i + 1]));
    }
}

// Moves the candidate out of the excluded periods. An exclusion table that never settles leaves
// the date it had before.
void ApplicaEsclusioni(TCandidato &c, const TValoriMesi &tipo, const TValoriMesi &giorno)
{
    const int anno = c.Anno, mese = c.Mese, g = c.Giorno;
    for (int spostamenti = 0;; ++spostamenti) {
        if (c.Mese < 1 || c.Mese > 12)
            return;
        const int m = c.Mese - 1;
        switch (tipo[m]) {
        // The whole month is excluded: with day 10, 20 August becomes 10 September, and the loop
        // then tests September.
        case 1:
            c.Giorno = giorno[m];
            break;
        // The first half is excluded. A replacement day after the 15th stays in the month (8
        // August with 20 becomes 20 August); an earlier one moves on (with 5 it becomes 5
        // September).
        case 2:
            if (c.Giorno > 15)
                return;
            c.Giorno = giorno[m];
            if (giorno[m] > 15)
                return;
            break;
        // The second half is excluded: 20 December with day 10 becomes 10 January of the next
        // year.
        case 3:
            if (c.Giorno <= 15)
                return;
            c.Giorno = giorno[m];
            break;
        default:
            return;
        }
        if (spostamenti == MaxSpostamentiEsclusione) {
            c.Anno = anno;
            c.Mese = mese;
            c.Giorno = g;
            return;
        }
        AvanzaMese(c.Anno, c.Mese);
    }
}

int ValoreIntero(TDataSet &ds, const QString &campo)
{
    return ds.FieldByName(campo)->AsInteger();
}

QString Mese(int m)
{
    return QString::number(m).rightJustified(2, u'0');
}

} // namespace

// Fills scadenze from its first element; when numeroRate is not positive or dates drop out, the
// remaining elements keep the caller's values.
void CalcolaDateScadenze(int numeroRate, int giorni1Scadenza, TDateTime dataInizio,
                         const TIntervalliRate &intervalli, int giornoFisso, bool fineMese,
                         const TValoriMesi &tipoEscl, const TValoriMesi &giornoEscl,
                         const TValoriMesi &distanza, TDateRate &scadenze, int modoInizio, bool civile)
{
    const int n = qMin(numeroRate, MaxRatePagamento);
    if (n <= 0)
        return;
    // One element more than the candidates, because both builders read passi[i + 1] after the last
    // one. Element 0 is not used as a step: giorni1Scadenza places the first date.
    std::array<qint64, MaxCandidati + 1> passi{};
    for (int i = 0; i < DimensioneTabellaRate; ++i)
        passi[i] = intervalli[i];
    int q = n;
    for (int d : distanza) {
        // 0 is a real distance and enables the check. One month with a check is enough to prepare
        // twice the dates, the extra ones spaced by the last interval.
        if (d >= 0) {
            q = 2 * n;
            for (int i = n; i < q; ++i)
                passi[i] = intervalli[n - 1];
            break;
        }
    }

    QList<TCandidato> candidati(q);
    // The 30-day count needs a first delay and a first interval that are multiples of 30, 0
    // included; the later intervals are not tested.
    const bool commerciali = giorni1Scadenza % 30 == 0 && intervalli[0] % 30 == 0 && modoInizio == 0 && !civile;
    if (commerciali)
        CandidatiCommerciali(candidati, dataInizio, giorni1Scadenza, passi, giornoFisso, fineMese);
    else
        CandidatiCivili(candidati, dataInizio, giorni1Scadenza, passi, giornoFisso, fineMese, modoInizio);

    for (TCandidato &c : candidati) {
        // Day 0 becomes the last day of the month before, ahead of the exclusions because they are
        // looked up by month.
        if (c.Giorno == 0) {
            if (--c.Mese < 1) {
                c.Mese = 12;
                --c.Anno;
            }
            c.Giorno = GiorniMese(c.Anno, c.Mese);
        }
        c.PrimaEsclusioni = IsValidDate(c.Anno, c.Mese, c.Giorno) ? EncodeDate(c.Anno, c.Mese, c.Giorno) : 0;
        c.MesePrimaEsclusioni = c.Mese;
        ApplicaEsclusioni(c, tipoEscl, giornoEscl);
    }

    int scritte = 0;
    for (int i = 0; i < q && scritte < n; ++i) {
        TCandidato &c = candidati[i];
        const TDateTime data = DataCandidato(c);
        if (data == 0 || c.Scartato)
            continue;
        const int m = c.MesePrimaEsclusioni;
        // The next candidate is dropped when it falls within distanza days: with 10, 10 September
        // drops 15 September but not 21 September. A dropped candidate is skipped above and so
        // tests nothing itself.
        if (m >= 1 && m <= 12 && distanza[m - 1] >= 0 && i + 1 < q) {
            const TDateTime dopo = DataCandidato(candidati[i + 1]);
            if (data + distanza[m - 1] >= dopo)
                candidati[i + 1].Scartato = true;
        }
        scadenze[scritte++] = data;
    }
}

void RipartisciImportoRate(int numeroRate, int modo, int decimali, double imponibile, double iva,
                           const TImportiRate &percentuali, TImportiRate &importi)
{
    const int n = qBound(0, numeroRate, DimensioneTabellaRate);
    for (int i = 0; i < n; ++i)
        importi[i] = 0;
    if (n == 0)
        return;
    double totale = 0;
    // modo 0 spreads net and tax together, 1 puts the tax on top of the first instalment, 2 gives
    // it an instalment of its own. For 1000 + 220 in two equal parts: 610 and 610; 720 and 500;
    // 220 and 1000.
    if (modo == 0)
        totale = imponibile + iva;
    else if (modo == 1 || modo == 2)
        totale = imponibile;
    const bool rataIva = modo == 2 && iva != 0;
    if (rataIva && n == 1) {
        // No instalment is left for the net: the only one carries both.
        importi[0] = Arrotonda(decimali, imponibile + iva);
        return;
    }
    const int primo = rataIva ? 1 : 0;
    const int conta = n - primo;
    // -1 in the first percentage asks for equal parts, and it is read even when that instalment
    // carries the tax.
    const bool parti = ConfrontaValori(0, percentuali[0], -1) == 0;
    double dati = 0;
    for (int j = primo; j < n; ++j) {
        importi[j] = parti ? Arrotonda(decimali, totale / conta) : Arrotonda(decimali, totale * percentuali[j] / 100);
        dati += importi[j];
    }
    // The first spread instalment takes the remainder: 100 in three parts of 33.33 leaves 0.01, so
    // it becomes 33.34. Rounding again clears the binary residue of the sum.
    importi[primo] = Arrotonda(decimali, importi[primo] + (totale - dati));
    if (modo == 1)
        importi[0] += iva;
    else if (rataIva)
        importi[0] = iva;
}

namespace
{
// The term's intervals, in instalment order; false after the warning when there are too many.
using TLetturaDecorrenze = std::function<bool(TIntervalliRate &intervalli, int &righe)>;

bool DecorrenzeTroppe(const QString &idPagamento)
{
    MostraAvviso(QStringLiteral("Il pagamento <%1> ha più di %2 decorrenze: il pagamento non può "
                                "essere utilizzato")
                     .arg(idPagamento)
                     .arg(DimensioneTabellaRate));
    return false;
}

// Returns the term's instalment count, 0 included, or -1 after a warning. Datasets found closed
// are opened and stay open, moved to the rows read.
int ScadenzeDelPagamento(TDataSet &pagamenti, TDataSet &pagamentiEscl, const TLetturaDecorrenze &leggiDecorrenze,
                         TDataSet &pianoConti, TDateTime primaData, TDateTime secondaData,
                         const QString &idPagamento, const QString &idEsclusione, const QString &idContoTp,
                         const QString &idConto, TDateRate &scadenze, int modoInizio)
{
    if (!pagamenti.Active())
        pagamenti.Open();
    if (!pagamenti.Locate(QStringLiteral("IdPagamento"), idPagamento, {})) {
        MostraAvviso(QStringLiteral("Errore in lettura pagamento <") + idPagamento + QLatin1Char('>'));
        return -1;
    }
    const int tipoScadenza = ValoreIntero(pagamenti, QStringLiteral("FlTipoScadenza"));
    const bool fineMese = tipoScadenza == 1 || tipoScadenza == 4;
    int giornoFisso = ValoreIntero(pagamenti, QStringLiteral("GiornoFisso"));
    const int numeroRate = ValoreIntero(pagamenti, QStringLiteral("NumeroRate"));
    int giorni1 = ValoreIntero(pagamenti, QStringLiteral("Giorni1Scadenza"));
    const bool civile = ValoreIntero(pagamenti, QStringLiteral("FlCivile")) == 1;
    const int periodicita = ValoreIntero(pagamenti, QStringLiteral("Periodicita"));
    if (numeroRate < 0 || numeroRate > MaxRatePagamento) {
        MostraAvviso(QStringLiteral("Il pagamento <%1> prevede %2 rate: il numero di rate deve essere "
                                    "compreso tra 0 e %3")
                         .arg(idPagamento)
                         .arg(numeroRate)
                         .arg(MaxRatePagamento));
        return -1;
    }

    TIntervalliRate intervalli{};
    int righe = 0;
    if (!leggiDecorrenze(intervalli, righe))
        return -1;
    // With interval rows the first one replaces Giorni1Scadenza; without them Periodicita fills
    // the steps.
    if (righe > 0)
        giorni1 = intervalli[0];
    else
        for (int i = 0; i < numeroRate; ++i)
            intervalli[i] = periodicita;

    TValoriMesi tipoEscl{}, giornoEscl{}, distanza{};
    // -1 turns the distance check off; the zeros of the initialiser would turn it on.
    distanza.fill(-1);

    int giornoFissoConto = 0, giornoAgosto = 0, giornoDicembre = 0;
    if (!pianoConti.Active())
        pianoConti.Open();
    // An account that is not found gives no warning: its three days stay 0, which means no
    // setting.
    if (pianoConti.Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{idContoTp, idConto}, {})) {
        giornoFissoConto = ValoreIntero(pianoConti, QStringLiteral("GiornoFissoPag"));
        giornoAgosto = ValoreIntero(pianoConti, QStringLiteral("GiornoEsclAgosto"));
        giornoDicembre = ValoreIntero(pianoConti, QStringLiteral("GiornoEsclDicembre"));
    }

    if (!idEsclusione.isEmpty()) {
        if (!pagamentiEscl.Active())
            pagamentiEscl.Open();
        if (!pagamentiEscl.Locate(QStringLiteral("IdEsclusione"), idEsclusione, {})) {
            MostraAvviso(QStringLiteral("Errore in lettura esclusione <") + idEsclusione + QLatin1Char('>'));
            return -1;
        }
        for (int m = 1; m <= 12; ++m) {
            tipoEscl[m - 1] = ValoreIntero(pagamentiEscl, QStringLiteral("TipoEscl") + Mese(m));
            giornoEscl[m - 1] = ValoreIntero(pagamentiEscl, QStringLiteral("GiornoEscl") + Mese(m));
            distanza[m - 1] = ValoreIntero(pagamentiEscl, QStringLiteral("FlControlloScadenza") + Mese(m));
        }
    } else {
        // The account's August and December days count only without an exclusion code: the whole
        // of August is barred, but December just after the 15th.
        if (giornoAgosto != 0) {
            tipoEscl[7] = 1;
            giornoEscl[7] = giornoAgosto;
        }
        if (giornoDicembre != 0) {
            tipoEscl[11] = 3;
            giornoEscl[11] = giornoDicembre;
        }
    }
    // The account's fixed day wins over the term's, with or without an exclusion code.
    if (giornoFissoConto != 0)
        giornoFisso = giornoFissoConto;

    const TDateTime inizio = tipoScadenza == 2 && secondaData > 0 ? secondaData : primaData;
    CalcolaDateScadenze(numeroRate, giorni1, inizio, intervalli, giornoFisso, fineMese, tipoEscl, giornoEscl,
                        distanza, scadenze, modoInizio, civile);
    return numeroRate;
}
} // namespace

int CalcolaScadenzePagamento(TDataSet &pagamenti, TDataSet &pagamentiEscl, TXQuery &qRateD,
                             TDataSet &pianoConti, TDateTime primaData, TDateTime secondaData,
                             const QString &idPagamento, const QString &idEsclusione,
                             const QString &idContoTp, const QString &idConto, TDateRate &scadenze,
                             int modoInizio)
{
    const auto leggi = [&](TIntervalliRate &intervalli, int &righe) {
        // In key order, so that the same term always gives the same schedule.
        qRateD.Close();
        qRateD.SetSQL(QStringList{QStringLiteral("SELECT Decorrenza FROM PagamentiD "),
                                  QStringLiteral("WHERE IdPagamento = ") + QuotedStrN(idPagamento),
                                  QStringLiteral("ORDER BY IdPagamento, NumeroRata")});
        qRateD.Open();
        for (qRateD.First(); !qRateD.Eof(); qRateD.Next()) {
            if (righe == DimensioneTabellaRate) {
                qRateD.Close();
                return DecorrenzeTroppe(idPagamento);
            }
            intervalli[righe++] = ValoreIntero(qRateD, QStringLiteral("Decorrenza"));
        }
        qRateD.Close();
        return true;
    };
    return ScadenzeDelPagamento(pagamenti, pagamentiEscl, leggi, pianoConti, primaData, secondaData, idPagamento,
                                idEsclusione, idContoTp, idConto, scadenze, modoInizio);
}

int CalcolaScadenzePagamento(TDataSet &pagamenti, TDataSet &pagamentiEscl, const TIntervalliRate &decorrenze,
                             int righeDecorrenze, TDataSet &pianoConti, TDateTime primaData, TDateTime secondaData,
                             const QString &idPagamento, const QString &idEsclusione, const QString &idContoTp,
                             const QString &idConto, TDateRate &scadenze, int modoInizio)
{
    const auto date = [&](TIntervalliRate &intervalli, int &righe) {
        if (righeDecorrenze > DimensioneTabellaRate)
            return DecorrenzeTroppe(idPagamento);
        // A negative count is read as no rows, and then Periodicita applies.
        righe = std::max(righeDecorrenze, 0);
        std::copy_n(decorrenze.begin(), righe, intervalli.begin());
        return true;
    };
    return ScadenzeDelPagamento(pagamenti, pagamentiEscl, date, pianoConti, primaData, secondaData, idPagamento,
                                idEsclusione, idContoTp, idConto, scadenze, modoInizio);
}
