/*
 * Turns an agent's commission setup and a document row into the pieces of a table search, working
 * on plain values and texts without touching a database. The discounts are first reduced to net
 * prices and overall percentages. The agent's ranks then decide which columns restrict the query
 * and which of them, in rank order, form the search key. The key's values are finally expanded
 * into patterns, from the full key down to the all-generic one, so a caller can take the first
 * that matches.
 */
#include "accounting/provvigioni/regole_provvigioni.h"

#include "base/formato.h"
#include "context/record_condivisi.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_provvigioni.h"
#include "data/sql_testo.h"

#include <algorithm>
#include <set>

namespace Provvigioni
{
namespace
{
// A net changed by the first `quanti` discounts in cascade.
double Cascata(double netto, const std::array<double, 5> &sconti, int quanti, int segno)
{
    // The clamp keeps the index within the five array slots whatever count is passed; zero or a
    // negative count returns the net unchanged.
    quanti = std::clamp(quanti, 0, 5);
    // Each step works on the net left by the one before, so percentages do not add up: 100 with 10
    // and 5 and sign -1 gives 90, then 85.5.
    for (int i = 0; i < quanti; ++i)
        netto += segno * netto * sconti[size_t(i)] / 100.0;
    return netto;
}

// An amount or a discount as the table's conditions compare it: two decimals and a point.
QString NumeroSQL(double v)
{
    return VirgolaInPunto(FormatFloat(QStringLiteral("0.00"), v));
}

// One text criterion of the table: the rank the agent gives it, the column it restricts and the
// document's value for that column.
struct TCriterio {
    int Livello;
    const char *Colonna;
    QString Valore;
};
} // namespace

TScontiRiga CalcolaScontiRiga(double Prezzo, const std::array<double, 5> &ScR,
                              const std::array<double, 5> &ScT, int NumScontiR, int NumScontiT,
                              int SegnoSconto)
{
    TScontiRiga s;
    // A price that rounds to 0 at six decimals is replaced by 1, so the percentages can still be
    // worked out; the nets are then relative to 1, not real amounts.
    s.P0 = Arrotonda(6, Prezzo) == 0 ? 1.0 : Prezzo;
    s.NR = Cascata(s.P0, ScR, NumScontiR, SegnoSconto);
    s.NG = Cascata(s.NR, ScT, NumScontiT, SegnoSconto);
    if (s.P0 != 0) {
        // Multiplying by the sign makes a discount come out positive when SegnoSconto is -1: from
        // 100 to 90 gives 10, and on to 85.5 gives 14.5 overall.
        s.TotScR = (s.NR - s.P0) / s.P0 * 100.0 * SegnoSconto;
        s.TotScG = (s.NG - s.P0) / s.P0 * 100.0 * SegnoSconto;
    }
    // The head discount is measured on the row net, so 90 to 85.5 gives 5. With a row net of 0, as
    // after a 100% discount, TotScT keeps its initial 0.
    if (s.NR != 0)
        s.TotScT = (s.NG - s.NR) / s.NR * 100.0 * SegnoSconto;
    return s;
}

void ScontiSuListino(const TScontiRiga &Sconti, double PrezzoListino, int SegnoSconto, double &TotScR,
                     double &TotScG)
{
    // With a zero list price both outputs keep the values the caller had in them.
    if (PrezzoListino == 0)
        return;
    TotScR = (Sconti.NR - PrezzoListino) / PrezzoListino * 100.0 * SegnoSconto;
    TotScG = (Sconti.NG - PrezzoListino) / PrezzoListino * 100.0 * SegnoSconto;
    // With sign -1, a net above the list price would give a negative discount: 130 against a list
    // of 120 gives about -8.33, which becomes 0. A net of 90 gives 25.
    if (SegnoSconto < 0) {
        if (TotScR < 0)
            TotScR = 0;
        if (TotScG < 0)
            TotScG = 0;
    }
}

TRicercaTabella PreparaRicerca(const TAgenteInfo &Agente, const TParamCalcoloProvv &Param,
                               const TInternalParamCalcoloProvv &Interni)
{
    TRicercaTabella r;
    // Indexed by rank, with slot 0 unused. It holds the addresses of the local criteria below, so
    // they must outlive the loops at the end; the result receives copies of their texts.
    std::array<const TCriterio *, MaxLivelloProvv + 1> posizioni{};
    const TCriterio nazione{Agente.LivNazione, "IdNazione", Interni.Nazione};
    const TCriterio zona{Agente.LivZona, "IdZona", Interni.Zona};
    const TCriterio categoria{Agente.LivCateg, "IdCategoriaP", Interni.CategoriaP};
    const TCriterio prodotto{Agente.LivProdotto, "IdProdotto", Param.Prodotto};
    const TCriterio listino{Agente.LivListino, "IdListino", Param.Listino};
    const TCriterio divisa{Agente.LivDivisa, "IdDivisa", Param.Divisa};
    const TCriterio cliente{Agente.LivCliente, "IdConto", Param.Cliente};
    const TCriterio attivita{Agente.LivAttivita, "IdAttivita", Interni.Attivita};
    const TCriterio gruppo{Agente.LivGruppoPrv, "IdGruppoPrv", Interni.GruppoPrv};

    const auto codice = [&](const TCriterio &c) {
        const QString col = QLatin1String(c.Colonna);
        // An unranked criterion is not ignored: it admits only rows that leave the column empty,
        // so a row specific to some zone cannot apply to an agent who does not rank zones.
        if (c.Livello < 1) {
            r.Condizioni += QStringLiteral(" AND ") + col + QStringLiteral(" = ''");
            return;
        }
        r.Condizioni += QStringLiteral(" AND (") + col + QStringLiteral(" = ") + QuotedStrN(c.Valore) +
                        QStringLiteral(" OR ") + col + QStringLiteral(" = '')");
        // A rank beyond the table's twelve still restricts the rows but has no place in the key.
        if (c.Livello <= MaxLivelloProvv)
            posizioni[size_t(c.Livello)] = &c;
    };

    // The discount the table's bands measure.
    double sconto = 0;
    // With both discounts ranked the bands measure the overall discount; otherwise they measure
    // whichever one is ranked.
    if (Agente.LivSconto >= 1 && Agente.LivScontoT >= 1)
        sconto = Agente.TotScG;
    else if (Agente.LivSconto > 0)
        sconto = Agente.TotScR;
    else if (Agente.LivScontoT > 0)
        sconto = Agente.TotScT;

    // The order of these calls fixes the order of the conditions, and when two criteria share a
    // rank the later call takes the place in the key.
    codice(nazione);
    codice(zona);
    codice(categoria);
    codice(prodotto);
    if (Agente.LivImporto < 1)
        r.Condizioni += QStringLiteral(" AND (ImportoMin = 0 AND ImportoMax = 0)");
    else {
        // Both limits are inclusive, so an amount equal to the end of one band and the start of
        // the next matches both rows.
        const QString v = NumeroSQL(Param.ImpNN);
        r.Condizioni += QStringLiteral(" AND ( ImportoMin <= ") + v + QStringLiteral(" AND ImportoMax >= ") +
                        v + QStringLiteral(")");
    }
    if (Agente.LivSconto > 0 || Agente.LivScontoT > 0) {
        const QString s = NumeroSQL(sconto);
        // For a negative value the band is read the other way round, with its minimum nearer to
        // zero: -5 falls in a row with ScontoMin 0 and ScontoMax -10.
        if (sconto >= 0)
            r.Condizioni += QStringLiteral(" AND ( ScontoMin <= ") + s +
                            QStringLiteral(" AND ScontoMax >= ") + s + QStringLiteral(")");
        else
            r.Condizioni += QStringLiteral(" AND ( ScontoMin >= ") + s +
                            QStringLiteral(" AND ScontoMax <= ") + s + QStringLiteral(")");
    } else
        r.Condizioni += QStringLiteral(" AND (ScontoMin = 0 AND ScontoMax = 0)");
    codice(listino);
    codice(divisa);
    codice(cliente);
    codice(attivita);
    codice(gruppo);

    bool usata = false;
    // This looks at every rank, while the key loop below stops at the first gap: a single
    // criterion ranked 4 gives an empty key but still counts as a search to be made.
    for (int p = 1; p <= MaxLivelloProvv; ++p)
        usata = usata || posizioni[size_t(p)];
    // Ranks 1, 2 and 4 give a key of two columns; the criterion at 4 remains only as a condition.
    for (int p = 1; p <= MaxLivelloProvv && posizioni[size_t(p)]; ++p) {
        r.Colonne << QLatin1String(posizioni[size_t(p)]->Colonna);
        r.Valori << posizioni[size_t(p)]->Valore;
    }
    r.Nessuna = !usata && Agente.LivImporto == 0 && Agente.LivSconto == 0 && Agente.LivScontoT == 0;
    return r;
}

QString CondizioneTabella(const QString &IdAgente, int Fascia, const QString &DataSQL,
                          const QString &Condizioni)
{
    // DataSQL is inserted as it stands, so it must already be a complete SQL date expression.
    // Several start dates may satisfy the condition; choosing among them is left to whoever reads
    // the rows.
    return QStringLiteral("IdAgente = ") +
           (IdAgente.isEmpty() ? QStringLiteral("''") : QuotedStrN(IdAgente)) +
           QStringLiteral(" AND Fascia = ") + QString::number(Fascia) +
           QStringLiteral(" AND DataInizioVal <= ") + DataSQL + Condizioni;
}

std::vector<QStringList> SchemiChiave(const QStringList &Valori)
{
    const int n = int(Valori.size());
    std::vector<QStringList> schemi;
    std::set<QStringList> visti;
    // When a is smaller than da, as in (1, 0), every position stays empty, which is the
    // all-generic pattern.
    const auto aggiungi = [&](int da, int a) { // positions da..a (from 1) valued, the others generic
        QStringList s;
        for (int p = 1; p <= n; ++p)
            s << (p >= da && p <= a ? Valori[p - 1] : QString());
        if (visti.insert(s).second)
            schemi.push_back(s);
    };
    if (n == 1) {
        aggiungi(1, 1);
        aggiungi(1, 0);
        return schemi;
    }
    if (n >= 2) {
        // Slides the start of a run of valued positions and shortens its end: for A, B, C the
        // order is ABC, AB-, A--, -BC, -B-, --C.
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) {
                const int da = i + 1, a = n - k;
                bool pieno = false;
                for (int p = da; p <= a && !pieno; ++p)
                    pieno = !Valori[p - 1].isEmpty();
                // A run holding only empty values equals the all-generic pattern, which must come
                // last; shorter runs from the same start are empty too, so the inner loop can
                // stop.
                if (!pieno)
                    break;
                aggiungi(da, a);
            }
    }
    // For two or more values the non-empty prefixes were already tried above, so this adds just
    // the all-generic pattern at the end. With no values it yields the single empty list.
    for (int c = n; c >= 0; --c)
        aggiungi(1, c);
    return schemi;
}

QString RigaCapoArea(int Livello, const QString &Agente, const QString &Base, const QString &Percentuale)
{
    // The level is padded to two digits, so 3 gives "03;". The other texts are joined on rather
    // than passed through arg, so a percent sign in them is not taken as a placeholder.
    return QStringLiteral("%1;").arg(Livello, 2, 10, QLatin1Char('0')) + Agente + QLatin1Char(';') + Base +
           QLatin1Char(';') + Percentuale;
}
} // namespace Provvigioni
