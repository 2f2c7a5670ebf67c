/*
 * Works out stock availability over time and the data a window needs to show it.
 * SQLSelezioneDisponibilita selects quantities by product, dimensions and delivery date;
 * CaricaDatiDisponibilita walks them in group and date order, keeps running totals, and writes
 * month, week and day records into a client dataset whose columns DefinisciDatiDisponibilita must
 * have set before. NodiPeriodi turns those records into tree nodes, and FiltroNodo turns a node
 * back into a filter. Other functions list the documents behind a quantity and spread quantities
 * over sizes. The order of kQuantita is shared by the SQL, the field arrays and the totals.
 */
#include "warehouse/disponibilita/analisi_disponibilita.h"

#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/sql_testo.h"

#include <QSet>
#include <unordered_map>

// Whatever an earlier use left in the parameters is dropped first, then the four dimension flags
// start switched on.
void InitDlgAnDispParametri(TDlgAnDispParametri &p)
{
    p = TDlgAnDispParametri();
    p.FlAttsbVariante = true;
    p.FlAttsbUbicazione = true;
    p.FlAttsbLotto = true;
    p.FlAttsbMagazzino = true;
}

// ---------------------------------------------------------------- the selection

namespace
{

// The order is part of the contract: the running totals are turned into a TQuantitaDisp by
// position, and the HAVING clause treats the first name apart from the other five. A new quantity
// needs changes there and in the fixed sizes of 6.
const char *const kQuantita[] = {"Giacenza", "PrenotatoNoOrd", "OrdinatoFor", "ImpegnatoCli", "ImpegnatoPrd",
                                 "OrdinatoPrd"};

// One branch of the union: its keys, its delivery date and the quantity columns it gives (the
// others 0).
QString Ramo(const QString &chiavi, const QString &data, const QHash<QString, QString> &quantita,
             const QString &resto)
{
    QString s = QStringLiteral("SELECT ") + chiavi + QStringLiteral(", ") + data + QStringLiteral(" AS DataConsegna");
    // UNION ALL matches columns by position, so each branch must give all six in the same order. A
    // branch that knows only the stock yields its sum as Giacenza and 0 under the other five
    // names.
    for (const char *q : kQuantita) {
        const QString nome = QLatin1String(q);
        s += QStringLiteral(", ") + quantita.value(nome, QStringLiteral("0")) + QStringLiteral(" AS ") + nome;
    }
    return s + QLatin1Char(' ') + resto;
}

} // namespace

QString SQLSelezioneDisponibilita(const TRichiestaSelezione &r)
{
    // The variant view joined below has an IdVariante of its own, so in that form the columns need
    // the X prefix to stay unambiguous.
    const QString x = r.Qualificata ? QStringLiteral("X.") : QString();
    const QString chiavi = QStringLiteral("IdProdotto, IdVariante, Gruppo, IdLotto, IdMagazzino, DataConsegna");
    QString s = QStringLiteral("SELECT ");
    {
        QStringList c;
        for (const QString &k : chiavi.split(QStringLiteral(", ")))
            c << x + k;
        s += c.join(QStringLiteral(", ")) + QLatin1Char(',');
    }
    QStringList somme;
    for (const char *q : kQuantita)
        somme << QStringLiteral("  SUM ( %1%2 ) AS %2").arg(x, QLatin1String(q));
    s += somme.join(QLatin1Char(',')) + QStringLiteral(" FROM (");

    // Goes into the statement as it stands, so it must already be a complete SQL expression. Stock
    // and reservations have no delivery date of their own and are dated with it.
    const QString D = r.DataLavoro;
    const QString chiaviSaldi = QStringLiteral("E.IdProdotto, E.Variante AS IdVariante, E.Gruppo, E.IdLotto, E.IdMagazzino");
    // Stock comes from two branches that exclude each other: batch balances for articles with at
    // least one of the three flags at 1, and article balances for those with all three at 0. An
    // article is therefore counted once. The flags are tested in WHERE, so a product missing from
    // Articoli falls out of both despite the LEFT JOIN.
    s += Ramo(chiaviSaldi, D, {{QStringLiteral("Giacenza"), QStringLiteral("SUM( E.Esistenza )")}},
              QStringLiteral("FROM LottiSaldi E INNER JOIN ProtMagazzino P ON ( P.Esercizio = E.Esercizio ) "
                             "LEFT JOIN Articoli A ON ( A.IdProdotto = E.IdProdotto ) "
                             "WHERE E.Esercizio > 0 AND ( A.FlGesVarianti = 1 OR A.FlGesLotti = 1 OR A.FlGesGruppi = 1 ) "
                             "AND P.FlChiusura = 0 "
                             "GROUP BY E.IdProdotto, E.Variante, E.Gruppo, E.IdLotto, E.IdMagazzino"));
    s += QStringLiteral(" UNION ALL ");
    // Empty variant, group and lot let this stock add up with the rows of the other branches that
    // leave those columns empty for the same warehouse and date.
    s += Ramo(QStringLiteral("E.IdProdotto, N'' AS IdVariante, N'' AS Gruppo, N'' AS IdLotto, E.IdMagazzino"), D,
              {{QStringLiteral("Giacenza"), QStringLiteral("SUM( E.Esistenza )")}},
              QStringLiteral("FROM EsistenzeArt E INNER JOIN ProtMagazzino P ON ( P.Esercizio = E.Esercizio ) "
                             "LEFT JOIN Articoli A ON ( A.IdProdotto = E.IdProdotto ) "
                             "WHERE A.FlGesVarianti = 0 AND A.FlGesLotti = 0 AND A.FlGesGruppi = 0 AND P.FlChiusura = 0 "
                             "GROUP BY E.IdProdotto, E.IdMagazzino"));
    s += QStringLiteral(" UNION ALL ");
    s += Ramo(QStringLiteral("L.IdProdotto, L.IdVariante, L.Gruppo, L.IdLotto, L.IdMagazzino"), D,
              {{QStringLiteral("PrenotatoNoOrd"), QStringLiteral("SUM( L.QtaPrenotataNoOrd )")}},
              QStringLiteral("FROM LPRProgressivi L INNER JOIN Articoli A ON ( A.IdProdotto = L.IdProdotto ) "
                             "GROUP BY L.IdProdotto, L.IdVariante, L.Gruppo, L.IdLotto, L.IdMagazzino"));
    s += QStringLiteral(" UNION ALL ");
    // The only branch with real delivery dates. Movements tied to a phase stay out. With
    // FlStatoProvv at 1 the condition reads 1 = 1 and lets provisional rows in; with another value
    // only rows with FlStatoProvvisorio = 0 pass.
    s += Ramo(QStringLiteral("IdProdotto, IdVariante, Gruppo, IdLotto, IdMagazzino"), QStringLiteral("DataConsegna"),
              {{QStringLiteral("OrdinatoFor"), QStringLiteral("SUM( OrdinatoFor )")},
               {QStringLiteral("ImpegnatoCli"), QStringLiteral("SUM( ImpegnatoCli )")},
               {QStringLiteral("ImpegnatoPrd"), QStringLiteral("SUM( ImpegnatoPrd )")},
               {QStringLiteral("OrdinatoPrd"), QStringLiteral("SUM( OrdinatoPrd )")}},
              QStringLiteral("FROM MovImpegno WHERE IdFase = '' AND ( ") + QString::number(r.FlStatoProvv) +
                  QStringLiteral(" = 1 OR FlStatoProvvisorio = 0 ) "
                                 "GROUP BY IdProdotto, IdVariante, Gruppo, IdLotto, IdMagazzino, DataConsegna"));
    s += QStringLiteral(") AS X ");
    if (r.Qualificata)
        s += QStringLiteral("LEFT JOIN vVMVariantiStr VV ON ( VV.IdVariante = X.IdVariante ) ");

    // Remembers whether a WHERE has been opened, so that the dimension condition knows if it
    // continues with AND or has to open its own.
    bool ristretta = false;
    // Without a master the selection is for one product. With a master it is for the products in
    // the list, and an empty list means no restriction on the product at all.
    if (!r.Master) {
        s += QStringLiteral(" WHERE %1IdProdotto =  ").arg(x) + QuotedStrN(r.IdProdotto);
        ristretta = true;
    } else if (!r.Lista.isEmpty()) {
        // The list items are joined unchanged, so they must arrive as quoted literals, as
        // ListaProdottiMaster makes them.
        s += QStringLiteral(" WHERE %1IdProdotto IN ( SELECT IdProdotto FROM Articoli WHERE IdProdotto IN ( ").arg(x) +
             r.Lista.join(QStringLiteral(", ")) + QStringLiteral(" ) ) ");
        ristretta = true;
    }
    // Used only in the qualified form, since the view it may refer to is joined only there. The
    // text is a bare condition, without WHERE or AND, and a condition with OR must bring its own
    // parentheses.
    if (r.Qualificata && !r.WDim.isEmpty())
        s += ristretta ? QStringLiteral(" AND ") + r.WDim : QStringLiteral("WHERE ") + r.WDim;

    {
        QStringList c;
        for (const QString &k : chiavi.split(QStringLiteral(", ")))
            c << x + k;
        s += QStringLiteral(" GROUP BY ") + c.join(QStringLiteral(", ")) + QLatin1Char(' ');
        // Drops keys whose six sums are all zero. Each sum is tested by itself, so a stock of 5
        // and a customer commitment of 5 do not cancel out and the row stays.
        s += QStringLiteral("HAVING ( SUM( %1Giacenza ) <> 0 ) ").arg(x);
        // Starts at 1 because Giacenza, at position 0, has already opened the clause.
        for (int i = 1; i < 6; ++i)
            s += QStringLiteral("    OR ( SUM ( %1%2 ) <> 0 ) ").arg(x, QLatin1String(kQuantita[i]));
        s += QStringLiteral("ORDER BY ") + c.join(QStringLiteral(", "));
    }
    return s;
}

// Collects the products of another dataset as quoted literals for TRichiestaSelezione. A null or
// closed dataset, or one with neither column, gives an empty list, which the selection reads as no
// restriction. Duplicates are kept, as they change nothing inside an IN.
QStringList ListaProdottiMaster(TDataSet *master)
{
    QStringList lista;
    if (!master || !master->Active())
        return lista;
    // When the dataset has both columns the component wins over the product.
    TField *campo = master->FindField(QStringLiteral("IdComponente"));
    if (!campo)
        campo = master->FindField(QStringLiteral("IdProdotto"));
    if (!campo)
        return lista;
    master->DisableControls();
    try {
        for (master->First(); !master->Eof(); master->Next()) {
            const QString v = campo->AsString();
            if (!v.isEmpty())
                lista << QuotedStrN(v);
        }
        // The master is left on its first row, not on the one it stood on before the call.
        master->First();
    } catch (...) {
        master->EnableControls();
        throw;
    }
    master->EnableControls();
    return lista;
}

QString ChiaveDimensioni(const QString &prodotto, const QString &variante, const QString &gruppo,
                         const QString &lotto, int magazzino)
{
    // A separator that does not occur in ordinary codes keeps the parts from running together:
    // product AB with variant C and product A with variant BC give different keys.
    const QChar sep(1);
    return prodotto + sep + variante + sep + gruppo + sep + lotto + sep + QString::number(magazzino);
}

// ---------------------------------------------------------------- periods

TPeriodo PeriodoAnalisi(TDateTime P)
{
    // Year and month come straight from the date; only the two week numbers are adjusted, so that
    // a date never leaves its own month or year.
    TPeriodo p;
    int giorno = 0;
    DecodeDate(P, p.Anno, p.Mese, giorno);
    p.Settimana = SettimanaDelMeseISO(P);
    // The last days of a month that fall in the next month's first week stay in this month, last.
    if (p.Settimana == 1 && giorno >= 22)
        p.Settimana = 5;
    p.SettAnno = SettimanaDellAnnoISO(P);
    // The first days of a year that fall in the last week of the year before count as its first.
    if ((p.SettAnno == 53 || p.SettAnno == 54) && giorno <= 7)
        p.SettAnno = 1;
    return p;
}

// The Sunday that closes an ISO week. 4 January is always in week 1, so its Monday is the starting
// point. For week 10 of 2024 that Monday is 1 January, and 9 * 7 + 6 = 69 days later comes 10
// March.
TDateTime DomenicaSettimanaISO(int anno, int settimana)
{
    const QDate quattro(anno, 1, 4);
    const QDate lunedi = quattro.addDays(1 - quattro.dayOfWeek());
    return DataDaQDate(lunedi.addDays(qint64(settimana - 1) * 7 + 6));
}

// ---------------------------------------------------------------- values

TValoriAnalisi ValoriAnalisi(const TQuantitaDisp &q, double ScortaMin, double ScortaMax, int tipoScorta,
                             bool sottraiPrenotato, int decimali)
{
    TValoriAnalisi v;
    v.GiacNetta = q.Giacenza;
    // Only the minimum and maximum kinds take a reserve off the stock; for another value the net
    // stock is the stock itself.
    if (tipoScorta == tsMinima || tipoScorta == tsMassima) {
        v.Scorta = tipoScorta == tsMinima ? ScortaMin : ScortaMax;
        v.GiacNetta = Arrotonda(decimali, q.Giacenza - v.Scorta);
    }
    // With stock 100, a minimum reserve of 20, commitments of 30 and 10 and orders of 15 and 5,
    // the net stock is 80 and the availability 80 - 30 - 10 + 15 + 5 = 60. A reservation of 8,
    // when it is to be deducted, brings it to 52.
    v.Disponibile =
        Arrotonda(decimali, v.GiacNetta - q.ImpegnatoCli - q.ImpegnatoPrd + q.OrdinatoFor + q.OrdinatoPrd);
    if (sottraiPrenotato)
        v.Disponibile -= q.PrenotatoNoOrd;
    return v;
}

// ---------------------------------------------------------------- the walk

void DefinisciDatiDisponibilita(TXCustomClientDataSet *dati)
{
    // Clearing first lets this run again on the same dataset. It has to come before
    // CaricaDatiDisponibilita, which creates the dataset from these definitions and then looks the
    // columns up by name.
    TFieldDefs &d = dati->FieldDefs;
    d.Clear();
    d.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    d.Add(QStringLiteral("IdVariante"), ftWideString, 22);
    d.Add(QStringLiteral("Gruppo"), ftWideString, 12);
    d.Add(QStringLiteral("IdLotto"), ftWideString, 30);
    d.Add(QStringLiteral("IdMagazzino"), ftInteger);
    d.Add(QStringLiteral("DataConsegna"), ftDateTime);
    for (const char *q : kQuantita)
        d.Add(QLatin1String(q), ftFloat);
    for (const char *n : {"TipoRecord", "Anno", "Mese", "Settimana", "SettAnno"})
        d.Add(QLatin1String(n), ftInteger);
    d.Add(QStringLiteral("DataAnalisi"), ftDateTime);
    d.Add(QStringLiteral("ScortaMin"), ftFloat);
    d.Add(QStringLiteral("ScortaMax"), ftFloat);
    // The underscored columns are plain stored fields, filled once at loading. They do not follow
    // a later change to the quantities.
    d.Add(QStringLiteral("_Disponibile"), ftFloat);
    d.Add(QStringLiteral("_DsVariante"), ftWideString, 50);
    d.Add(QStringLiteral("_dsMagazzino"), ftWideString, 50);
    d.Add(QStringLiteral("_Scorta"), ftFloat);
    d.Add(QStringLiteral("_GiacNetta"), ftFloat);
}

// The sort that the walk in CaricaDatiDisponibilita depends on. A dimension that is not kept must
// be left out: with only the warehouse on, the result is IdProdotto;IdMagazzino;DataConsegna. Were
// the lot still in it, the dates inside one product and warehouse would start again at each lot.
QString OrdineSelezione(const TOpzioniAnalisi &o)
{
    QString s = QStringLiteral("IdProdotto");
    if (o.Variante)
        s += QStringLiteral(";IdVariante");
    if (o.Ubicazione)
        s += QStringLiteral(";Gruppo");
    if (o.Lotto)
        s += QStringLiteral(";IdLotto");
    if (o.Magazzino)
        s += QStringLiteral(";IdMagazzino");
    return s + QStringLiteral(";DataConsegna");
}

namespace
{

// Serves both as the row being read and as a record to be written. TipoRecord is 0 for a month, 1
// for a week and 2 for a day. Q holds running totals, not the quantity of the period alone.
// Consegna is filled for day records only and stays 0 in the others.
struct TRecordDisp {
    QString Prodotto, Variante, Gruppo, Lotto;
    int Magazzino = 0;
    TDateTime Consegna = 0;
    TQuantitaDisp Q;
    int TipoRecord = 0;
    TPeriodo Periodo;
    TDateTime DataAnalisi = 0;
    double ScortaMin = 0, ScortaMax = 0;
};

// A column that is missing or null counts as 0, which is what lets the reserve columns be
// optional.
double Numero(TField *f) { return f && !f->IsNull() ? f->AsFloat() : 0; }
QString Testo(TField *f) { return f ? f->AsString() : QString(); }

} // namespace

// Makes one pass over the selection, building the records in memory, then a second one writing
// them. On screen, with Stampa off, it gives months, weeks and days; a print gives only days if
// analytic and only months if not. It returns the number of records; a null or closed selection
// leaves an empty but open dataset and gives 0.
int CaricaDatiDisponibilita(TDataSet *sel, TXCustomClientDataSet *dati, const TOpzioniAnalisi &o)
{
    if (dati->Active())
        dati->Close();
    // A filter or sort left by the previous display would otherwise act on the new records as
    // well.
    dati->SetFiltered(false);
    dati->SetFilter(QString());
    dati->SetIndexFieldNames(QString());
    dati->CreateDataSet();
    if (!sel || !sel->Active())
        return 0;

    std::vector<TRecordDisp> record;

    // Only a client dataset can be sorted again here. Another kind of dataset must already arrive
    // in this order.
    if (auto *cs = dynamic_cast<TXCustomClientDataSet *>(sel))
        cs->SetIndexFieldNames(OrdineSelezione(o));
    TField *fProdotto = sel->FieldByName(QStringLiteral("IdProdotto"));
    TField *fVariante = sel->FieldByName(QStringLiteral("IdVariante"));
    TField *fGruppo = sel->FieldByName(QStringLiteral("Gruppo"));
    TField *fLotto = sel->FieldByName(QStringLiteral("IdLotto"));
    TField *fMagazzino = sel->FieldByName(QStringLiteral("IdMagazzino"));
    TField *fConsegna = sel->FieldByName(QStringLiteral("DataConsegna"));
    std::array<TField *, 6> fQuantita{};
    for (int i = 0; i < 6; ++i)
        fQuantita[size_t(i)] = sel->FieldByName(QLatin1String(kQuantita[i]));
    TField *fScortaMin = sel->FindField(QStringLiteral("_ScortaMin"));
    TField *fScortaMax = sel->FindField(QStringLiteral("_ScortaMax"));

    // The selection comes ordered by group and delivery date, and a period date is never earlier
    // than the one before it in its group: a group's month and day records can only be its last
    // ones. Weeks are looked up among those of the current month, since a month's first days may
    // belong to a week numbered after the next ones.
    std::unordered_map<qint64, TPeriodo> periodi;
    TRecordDisp precedente;
    bool primo = true;
    std::array<double, 6> totali{};
    // Positions in the record vector, -1 when the group has none yet. They are indexes and not
    // pointers, because the vector may move its contents as it grows.
    long mese = -1, giorno = -1;
    std::vector<size_t> settimaneMese;
    long chiaveMese = 0;
    sel->DisableControls();
    try {
        for (sel->First(); !sel->Eof(); sel->Next()) {
            TRecordDisp r;
            r.Prodotto = Testo(fProdotto);
            // A dimension that is not kept is blanked, so its rows fall into one group: with lots
            // off, 5 pieces of one lot and 7 of another add up to 12.
            r.Variante = o.Variante ? Testo(fVariante) : QString();
            r.Gruppo = o.Ubicazione ? Testo(fGruppo) : QString();
            r.Lotto = o.Lotto ? Testo(fLotto) : QString();
            r.Magazzino = o.Magazzino && !fMagazzino->IsNull() ? fMagazzino->AsInteger() : 0;
            // A filter value counts only when its dimension is kept and the value is given. Rows
            // left out here touch neither the totals nor the previous row, so they cannot open a
            // new group.
            if ((o.Variante && !o.IdVariante.isEmpty() && r.Variante != o.IdVariante) ||
                (o.Ubicazione && !o.Gruppo.isEmpty() && r.Gruppo != o.Gruppo) ||
                (o.Lotto && !o.IdLotto.isEmpty() && r.Lotto != o.IdLotto) ||
                (o.Magazzino && o.IdMagazzino > 0 && r.Magazzino != o.IdMagazzino))
                continue;
            // A new group (product, variant, location, lot, warehouse): the totals start again.
            if (primo || r.Prodotto != precedente.Prodotto || r.Variante != precedente.Variante ||
                r.Gruppo != precedente.Gruppo || r.Lotto != precedente.Lotto || r.Magazzino != precedente.Magazzino) {
                totali.fill(0);
                mese = giorno = -1;
                // Has to be emptied here too: if the new group begins in the month where the last
                // one ended, the month test further down sees no change, and the weeks of the
                // other group would be overwritten.
                settimaneMese.clear();
            }
            primo = false;
            // A total is rounded at each addition; adding nothing leaves it as it was.
            for (size_t i = 0; i < 6; ++i)
                if (const double q = Numero(fQuantita[i]); q != 0)
                    totali[i] = Arrotonda(o.Decimali, totali[i] + q);
            // By position, in the order of kQuantita.
            r.Q = {totali[0], totali[1], totali[2], totali[3], totali[4], totali[5]};
            const TDateTime consegna = fConsegna->IsNull() ? 0 : DateOf(fConsegna->AsDateTime());
            // Overdue and undated rows count as due on the working date. With 10 March as the
            // working date, rows due on 2 March and on 10 March share the day record of 10 March.
            // Raising dates to a fixed minimum keeps them in order, as the walk needs.
            const TDateTime P = consegna < o.DataLavoro ? o.DataLavoro : consegna;
            // Many rows share a date, so its period is worked out once and then looked up by day
            // number.
            auto pp = periodi.find(qint64(P));
            if (pp == periodi.end())
                pp = periodi.emplace(qint64(P), PeriodoAnalisi(P)).first;
            r.Periodo = pp->second;
            r.ScortaMin = Numero(fScortaMin);
            r.ScortaMax = Numero(fScortaMax);
            // Year and month in one number that stays distinct across years: December 2024 gives
            // 24300 and January 2025 gives 24301.
            const long questoMese = long(r.Periodo.Anno) * 12 + r.Periodo.Mese;

            // Each period's record ends with the totals of its last delivery date.
            if (!(o.Stampa && o.Analitica)) {
                if (mese < 0 || record[size_t(mese)].Periodo.Anno * 12L + record[size_t(mese)].Periodo.Mese != questoMese) {
                    TRecordDisp m = r;
                    m.TipoRecord = 0;
                    // Week numbers of 0 place the month before its weeks in the order used by
                    // NodiPeriodi.
                    m.Periodo.Settimana = 0;
                    m.Periodo.SettAnno = 0;
                    m.DataAnalisi =
                        EncodeDate(r.Periodo.Anno, r.Periodo.Mese, DaysInAMonth(r.Periodo.Anno, r.Periodo.Mese));
                    mese = long(record.size());
                    record.push_back(std::move(m));
                }
                // Totals run on from period to period. With stock 10 on 10 March, a supplier order
                // of 5 due on 20 March and a customer commitment of 8 due on 3 April, the March
                // record ends with 10 and 5, and the April one with 10, 5 and 8.
                record[size_t(mese)].Q = r.Q;
            }
            if (!o.Stampa) {
                if (questoMese != chiaveMese) {
                    settimaneMese.clear();
                    chiaveMese = questoMese;
                }
                // The size of the vector means not found, and it is also the position the new week
                // will take once it is pushed. That is why the index can be stored in
                // settimaneMese before the push.
                size_t trovata = record.size();
                // Searched from the end, where the week of the previous row usually is.
                for (auto it = settimaneMese.rbegin(); it != settimaneMese.rend(); ++it)
                    if (record[*it].Periodo.Settimana == r.Periodo.Settimana) {
                        trovata = *it;
                        break;
                    }
                if (trovata == record.size()) {
                    TRecordDisp s = r;
                    s.TipoRecord = 1;
                    s.DataAnalisi = DomenicaSettimanaISO(r.Periodo.Anno, r.Periodo.SettAnno);
                    settimaneMese.push_back(trovata);
                    record.push_back(std::move(s));
                }
                record[trovata].Q = r.Q;
            }
            if (!(o.Stampa && !o.Analitica)) {
                if (giorno < 0 || record[size_t(giorno)].Consegna != P) {
                    TRecordDisp g = r;
                    g.TipoRecord = 2;
                    // The day keeps the raised date, not the original one. It is what the next row
                    // is compared with and what goes into DataConsegna, so overdue quantities show
                    // on the working date.
                    g.Consegna = P;
                    g.DataAnalisi = P;
                    giorno = long(record.size());
                    record.push_back(std::move(g));
                }
                record[size_t(giorno)].Q = r.Q;
            }
            precedente = std::move(r);
        }
    } catch (...) {
        // Controls are switched back on before the exception goes on, or the grids bound to the
        // selection would stay frozen.
        sel->EnableControls();
        throw;
    }
    sel->EnableControls();

    // Written in the order first met; the caller orders them.
    TField *dProdotto = dati->FieldByName(QStringLiteral("IdProdotto"));
    TField *dVariante = dati->FieldByName(QStringLiteral("IdVariante"));
    TField *dGruppo = dati->FieldByName(QStringLiteral("Gruppo"));
    TField *dLotto = dati->FieldByName(QStringLiteral("IdLotto"));
    TField *dMagazzino = dati->FieldByName(QStringLiteral("IdMagazzino"));
    TField *dConsegna = dati->FieldByName(QStringLiteral("DataConsegna"));
    std::array<TField *, 6> dQuantita{};
    for (int i = 0; i < 6; ++i)
        dQuantita[size_t(i)] = dati->FieldByName(QLatin1String(kQuantita[i]));
    TField *dTipo = dati->FieldByName(QStringLiteral("TipoRecord"));
    TField *dAnno = dati->FieldByName(QStringLiteral("Anno"));
    TField *dMese = dati->FieldByName(QStringLiteral("Mese"));
    TField *dSettimana = dati->FieldByName(QStringLiteral("Settimana"));
    TField *dSettAnno = dati->FieldByName(QStringLiteral("SettAnno"));
    TField *dAnalisi = dati->FieldByName(QStringLiteral("DataAnalisi"));
    TField *dScortaMin = dati->FieldByName(QStringLiteral("ScortaMin"));
    TField *dScortaMax = dati->FieldByName(QStringLiteral("ScortaMax"));
    TField *dDisponibile = dati->FieldByName(QStringLiteral("_Disponibile"));
    TField *dDsVariante = dati->FieldByName(QStringLiteral("_DsVariante"));
    TField *dDsMagazzino = dati->FieldByName(QStringLiteral("_dsMagazzino"));
    TField *dScorta = dati->FieldByName(QStringLiteral("_Scorta"));
    TField *dGiacNetta = dati->FieldByName(QStringLiteral("_GiacNetta"));
    // Descriptions are asked for once per variant and once per warehouse, however many records
    // carry them.
    QHash<QString, QString> dsVarianti;
    QHash<int, QString> dsMagazzini;
    dati->DisableControls();
    try {
        for (const TRecordDisp &r : record) {
            dati->Append();
            dProdotto->SetAsString(r.Prodotto);
            dVariante->SetAsString(r.Variante);
            dGruppo->SetAsString(r.Gruppo);
            dLotto->SetAsString(r.Lotto);
            dMagazzino->SetAsInteger(r.Magazzino);
            // Month and week records have no date of their own, so their DataConsegna stays null.
            if (r.Consegna != 0)
                dConsegna->SetAsDateTime(r.Consegna);
            // Same order as dQuantita, which was filled from kQuantita.
            const std::array<double, 6> q{r.Q.Giacenza,     r.Q.PrenotatoNoOrd, r.Q.OrdinatoFor,
                                          r.Q.ImpegnatoCli, r.Q.ImpegnatoPrd,   r.Q.OrdinatoPrd};
            for (size_t i = 0; i < 6; ++i)
                dQuantita[i]->SetAsFloat(q[i]);
            dTipo->SetAsInteger(r.TipoRecord);
            dAnno->SetAsInteger(r.Periodo.Anno);
            dMese->SetAsInteger(r.Periodo.Mese);
            dSettimana->SetAsInteger(r.Periodo.Settimana);
            dSettAnno->SetAsInteger(r.Periodo.SettAnno);
            dAnalisi->SetAsDateTime(r.DataAnalisi);
            dScortaMin->SetAsFloat(r.ScortaMin);
            dScortaMax->SetAsFloat(r.ScortaMax);
            // Worked out on the running totals, so each record shows the availability at the end
            // of its period and not the change within it.
            const TValoriAnalisi v =
                ValoriAnalisi(r.Q, r.ScortaMin, r.ScortaMax, o.TipoScorta, o.SottraiPrenotato, o.Decimali);
            dDisponibile->SetAsFloat(v.Disponibile);
            dScorta->SetAsFloat(v.Scorta);
            dGiacNetta->SetAsFloat(v.GiacNetta);
            // Both callbacks are optional; without one, or with an empty variant or warehouse 0,
            // the description stays empty.
            if (!r.Variante.isEmpty() && o.DsVariante) {
                auto it = dsVarianti.find(r.Variante);
                if (it == dsVarianti.end())
                    it = dsVarianti.insert(r.Variante, o.DsVariante(r.Variante));
                dDsVariante->SetAsString(*it);
            }
            if (r.Magazzino != 0 && o.DsMagazzino) {
                auto it = dsMagazzini.find(r.Magazzino);
                if (it == dsMagazzini.end())
                    it = dsMagazzini.insert(r.Magazzino, o.DsMagazzino(r.Magazzino));
                dDsMagazzino->SetAsString(*it);
            }
            dati->Post();
        }
    } catch (...) {
        // Only the record half written is dropped; those already posted stay in the dataset when
        // the exception goes on.
        if (dati->State() == dsInsert)
            dati->Cancel();
        dati->EnableControls();
        throw;
    }
    dati->EnableControls();
    return int(record.size());
}

// ---------------------------------------------------------------- the tree

QVector<TNodoPeriodo> NodiPeriodi(TXCustomClientDataSet *dati, const QString &indiceDopo)
{
    // Builds the nodes as a flat list in which Padre is a position in the same list. A dataset
    // that is null or closed gives no nodes.
    QVector<TNodoPeriodo> nodi;
    if (!dati || !dati->Active())
        return nodi;
    dati->DisableControls();
    try {
        // The parent positions below rely on this order. Within one product the month comes first
        // because its SettAnno is 0, and a week, having no date, comes before its days.
        dati->SetIndexFieldNames(QStringLiteral("IdProdotto;Anno;Mese;SettAnno;DataConsegna;TipoRecord"));
        TField *fTipo = dati->FieldByName(QStringLiteral("TipoRecord"));
        TField *fAnno = dati->FieldByName(QStringLiteral("Anno"));
        TField *fMese = dati->FieldByName(QStringLiteral("Mese"));
        TField *fSettimana = dati->FieldByName(QStringLiteral("Settimana"));
        TField *fSettAnno = dati->FieldByName(QStringLiteral("SettAnno"));
        TField *fConsegna = dati->FieldByName(QStringLiteral("DataConsegna"));
        QSet<QString> visti;
        int ultimoMese = -1, ultimaSettimana = -1;
        for (dati->First(); !dati->Eof(); dati->Next()) {
            TNodoPeriodo n;
            n.TipoRecord = fTipo->AsInteger();
            n.Anno = fAnno->AsInteger();
            n.Mese = fMese->AsInteger();
            n.Settimana = fSettimana->AsInteger();
            n.SettAnno = fSettAnno->AsInteger();
            n.DataGiorno = fConsegna->IsNull() ? 0 : fConsegna->AsDateTime();
            // The text stays empty for months and weeks, so the key below carries no day for them.
            if (n.DataGiorno != 0)
                DataInTesto(8, n.SDataGiorno, n.DataGiorno);
            // Products and dimensions are not part of the key, so a period found in several groups
            // gives one node. The month of March 2024 has the key 20240300, and its second week
            // 20240321: year and month, then week, then record type.
            const QString chiave = QStringLiteral("%1%2%3").arg(n.Anno, 4, 10, QLatin1Char('0')).arg(n.Mese, 2, 10, QLatin1Char('0')).arg(n.Settimana) +
                                   n.SDataGiorno + QString::number(n.TipoRecord);
            if (visti.contains(chiave))
                continue;
            visti.insert(chiave);
            switch (n.TipoRecord) {
            case 0:
                n.Tipo = tnMese;
                n.Testo = QStringLiteral("%1/%2").arg(n.Anno, 4, 10, QLatin1Char('0')).arg(n.Mese, 2, 10, QLatin1Char('0'));
                ultimoMese = int(nodi.size());
                break;
            case 1:
                n.Tipo = tnSettimana;
                // The first number is the week of the year and the second the week of the month,
                // as in 10/2.
                n.Testo = QStringLiteral("Sett. %1/%2").arg(n.SettAnno).arg(n.Settimana);
                n.Padre = ultimoMese;
                ultimaSettimana = int(nodi.size());
                break;
            // A type other than 0 and 1 is treated as a day. It hangs under the last week met, or
            // gets -1 if there has been none, as in an analytic print.
            default:
                n.Tipo = tnGiorno;
                n.Testo = n.SDataGiorno;
                n.Padre = ultimaSettimana;
                break;
            }
            nodi.append(n);
        }
        dati->SetIndexFieldNames(indiceDopo);
    } catch (...) {
        dati->EnableControls();
        throw;
    }
    dati->EnableControls();
    return nodi;
}

// The base filter is put straight in front, so it must be empty or end with its own AND. Each case
// also fixes TipoRecord, because month, week and day records repeat the same running totals and
// would otherwise show up together.
QString FiltroNodo(const TNodoPeriodo &n, const QString &filtroBase)
{
    switch (n.Tipo) {
    case tnMese:
        return filtroBase + QStringLiteral("Anno = %1 AND Mese = %2 AND TipoRecord = 0").arg(n.Anno).arg(n.Mese);
    case tnSettimana:
        return filtroBase + QStringLiteral("Anno = %1 AND Mese = %2 AND Settimana = %3 AND TipoRecord = 1")
                                .arg(n.Anno)
                                .arg(n.Mese)
                                .arg(n.Settimana);
    case tnGiorno: {
        QString data;
        // Written with the same format number that NodiPeriodi uses for the text of the day.
        DataInTesto(8, data, n.DataGiorno);
        return filtroBase + QStringLiteral("TipoRecord = 2 AND DataConsegna = '") + data + QLatin1Char('\'');
    }
    }
    return filtroBase;
}

// Searches forward from the node after the selected one, wraps round, and tries the selected one
// last. With five texts and number 3 selected the order is 4, 0, 1, 2, 3. A selection of -1 starts
// from 0, and an empty list skips the loop and so the division by n.
int TrovaNodo(const QStringList &testi, int selezionato, const QString &testo)
{
    const int n = int(testi.size());
    for (int k = 1; k <= n; ++k) {
        const int i = (selezionato + k) % n;
        if (testi[i].contains(testo, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------- documents

int TipoRecDaColonna(const QString &campo)
{
    // The position is the TipoRec used by SQLDettaglioDisponibilita and TestoTipoRecord, so the
    // three must keep the same order. A column not listed gives -1, which the detail statement
    // reads as every kind.
    static const char *const colonne[] = {"ImpegnatoCli", "OrdinatoFor", "ImpegnatoPrd", "OrdinatoPrd"};
    for (int i = 0; i < 4; ++i)
        if (campo.compare(QLatin1String(colonne[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TestoTipoRecord(int TipoRec)
{
    switch (TipoRec) {
    case 0: return QStringLiteral("Impegnato da clienti");
    case 1: return QStringLiteral("Ordinato a fornitori");
    case 2: return QStringLiteral("Impegnato in produzione");
    case 3: return QStringLiteral("Ordinato a produzione");
    }
    return QString();
}

QString RiferimentoDocumento(int TipoDoc, const QString &IdCausale, int Protocollo, int Anno, int Serie)
{
    const QString semplice = IdCausale + QLatin1Char('-') + QString::number(Protocollo);
    int tipo = 0;
    QString prefisso;
    // The prefix follows the document type, but several types share one numbering kind: 98 goes
    // with 5, and both 20 and 97 go with 22. Types not listed show only the causal and the number,
    // joined by a hyphen.
    switch (TipoDoc) {
    case 2: tipo = 2; prefisso = QStringLiteral("Ordine C. "); break;
    case 3: tipo = 3; prefisso = QStringLiteral("Packing "); break;
    case 5:
    case 98: tipo = 5; prefisso = QStringLiteral("Disp. "); break;
    case 12: tipo = 12; prefisso = QStringLiteral("Ordine F. "); break;
    case 20: tipo = 22; prefisso = QStringLiteral("OT. Sp. "); break;
    case 22:
    case 97: tipo = 22; prefisso = QStringLiteral("OT. "); break;
    default: return semplice;
    }
    return prefisso + ImpostaRiferimentoDoc(tipo, IdCausale, Anno, Serie, Protocollo, semplice, true);
}

// Tells the caller how to open a document without opening it. Type 2 has an action of its own,
// while the others listed go through a menu module. An unlisted type keeps the default action,
// though the key is filled in all the same.
TAperturaDocumento AperturaDocumento(int TipoDoc, qint64 KTestaDoc)
{
    TAperturaDocumento a;
    a.Chiave = KTestaDoc;
    const QString k = QString::number(KTestaDoc);
    const auto menu = [&](const char *modulo, const char *scelta) {
        a.Azione = TAperturaDocumento::Menu;
        a.Modulo = QLatin1String(modulo);
        // The key is appended to the choice text: type 12 with key 42 gives module SORF and choice
        // SORF0001F;42.
        a.Scelta = QLatin1String(scelta) + k;
    };
    switch (TipoDoc) {
    case 2: a.Azione = TAperturaDocumento::OrdineCliente; break;
    case 3: menu("SPKG", "SPKG0001F;"); break;
    case 5:
    case 98: menu("SPRL", "SPRL0001F;"); break;
    case 12: menu("SORF", "SORF0001F;"); break;
    case 20:
    case 22:
    case 97: menu("SCLV", "SCLV0001F;"); break;
    default: break;
    }
    return a;
}

// Lists the documents behind a quantity, one row per document and kind. Only the source of the
// rows depends on the database; the columns it must give and everything around it are common.
QString SQLDettaglioDisponibilita(bool sqlite)
{
    QString sorgente;
    if (!sqlite) {
        sorgente = QStringLiteral("FROM dbo.fnMovImpegno( :IdProdotto, :FlProvvisori)  R\n");
    } else {
        // The database function's rows: one branch per kind, the rows of that kind's quantity.
        static const char *const colonne[] = {"ImpegnatoCli", "OrdinatoFor", "ImpegnatoPrd", "OrdinatoPrd"};
        // A movement gives one row for each of its quantities that is not 0: with 10 in
        // ImpegnatoCli and 4 in OrdinatoPrd it appears as kind 0 with 10 and as kind 3 with 4.
        QStringList rami;
        for (int i = 0; i < 4; ++i)
            rami << QStringLiteral(
                        "SELECT %1 AS TipoRec, M.DataMovimento, M.Anno, M.Serie, M.Protocollo, M.KTestaDoc, "
                        "M.IdCausale, M.IdContoTp, M.IdConto, M.FlTipoDoc AS TipoDoc, M.%2 AS Quantita, M.IdFase, "
                        "M.IdProgetto, COALESCE( P.DsProgetto, '' ) AS DsProgetto, M.DataConsegna, M.IdMagazzino, "
                        "M.IdVariante, M.Gruppo, M.IdLotto, M.IdProdotto "
                        "FROM MovImpegno M LEFT JOIN Progetti P ON ( P.IdProgetto = M.IdProgetto ) "
                        "WHERE M.IdProdotto = :IdProdotto AND ( :FlProvvisori = 1 OR M.FlStatoProvvisorio = 0 ) "
                        "AND M.%2 <> 0")
                        .arg(i)
                        .arg(QLatin1String(colonne[i]));
        sorgente = QStringLiteral("FROM ( ") + rami.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ) R\n");
    }
    // TipoRec -1, warehouse 0 and empty texts mean no restriction. The date test is <= because the
    // records hold running totals: for 20 March the statement returns everything due up to that
    // day, overdue rows included. The delivery date is not in the grouping, so lines of one
    // document with different dates are added together.
    return QStringLiteral(
               "SELECT R.TipoRec, R.DataMovimento, R.Anno, R.Serie, R.Protocollo, R.KTestaDoc, R.IdCausale, "
               "R.IdContoTp, R.IdConto,\n"
               "R.TipoDoc, SUM( R.Quantita ) AS Quantita, C.RagioneSociale, R.IdProgetto, R.DsProgetto\n") +
           sorgente +
           QStringLiteral(
               "LEFT JOIN PianoConti C ON ( C.IdContoTp = R.IdContoTp AND C.IdConto = R.IdConto )\n"
               "WHERE R.IdFase = '' AND ( :TipoRec = -1 OR R.TipoRec = :TipoRec )\n"
               " AND IdProdotto = :IdProdotto AND R.DataConsegna <= :DataConsegna\n"
               " AND ( :IdMagazzino = 0 OR R.IdMagazzino = :IdMagazzino )\n"
               " AND ( :IdVariante = '' OR R.IdVariante = :IdVariante )\n"
               " AND ( :Gruppo = '' OR R.Gruppo = :Gruppo )\n"
               " AND ( :IdLotto = '' OR R.IdLotto = :IdLotto )\n"
               "GROUP BY R.TipoRec, R.DataMovimento, R.Anno, R.Serie, R.Protocollo, R.KTestaDoc, R.IdCausale, "
               "R.IdContoTp, R.IdConto, R.TipoDoc, C.RagioneSociale, R.IdProgetto, R.DsProgetto\n"
               "ORDER BY R.TipoRec, R.TipoDoc, R.DataMovimento, R.Anno, R.Serie, R.Protocollo");
}

// ---------------------------------------------------------------- the apparel variant

QString PrefissoCampoQta(int TipoQta)
{
    // The first half of a size column's name; two digits for the size follow, as in
    // ImpegnatoCliD07. The numbers are those of TipoQtaDaColonna, and one outside 1 to 6 stands
    // for the stock.
    switch (TipoQta) {
    case 1: return QStringLiteral("ImpegnatoCliD");
    case 2: return QStringLiteral("OrdinatoForD");
    case 3: return QStringLiteral("ImpegnatoPrdD");
    case 4: return QStringLiteral("OrdinatoPrdD");
    case 5: return QStringLiteral("PrenotatoNoOrdD");
    case 6: return QStringLiteral("_DisponibileD");
    }
    return QStringLiteral("GiacenzaD");
}

// Numbered from 1 because 0 is kept for the stock and for columns not listed. These are not the
// numbers of TipoRecDaColonna: ImpegnatoCli is 1 here and 0 there.
int TipoQtaDaColonna(const QString &campo)
{
    static const char *const colonne[] = {"ImpegnatoCli", "OrdinatoFor", "ImpegnatoPrd", "OrdinatoPrd",
                                          "PrenotatoNoOrd", "_Disponibile"};
    for (int i = 0; i < 6; ++i)
        if (campo.compare(QLatin1String(colonne[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// Commitments share one colour and orders another, whether they come from outside or from
// production; a number outside 1 to 6 gives 0.
unsigned ColoreTipoQta(int TipoQta)
{
    switch (TipoQta) {
    case 1:
    case 3: return 0x000080;
    case 2:
    case 4: return 0x008000;
    case 5: return 0x808000;
    case 6: return 0xFF0000;
    }
    return 0;
}

// Cuts the leading characters and the blanks around the rest: AB RED with a length of 2 gives RED.
// A negative length counts as 0, and one longer than the text gives an empty string.
QString VarianteSenzaSettore(const QString &variante, int LungSettore)
{
    return variante.mid(std::max(LungSettore, 0)).trimmed();
}

TValoriTaglia ValoriTaglia(const TQuantitaDisp &q, bool sottraiPrenotato, int decimali)
{
    TValoriTaglia v;
    v.Impegnato = Arrotonda(decimali, q.ImpegnatoCli + q.ImpegnatoPrd);
    v.Ordinato = Arrotonda(decimali, q.OrdinatoFor + q.OrdinatoPrd);
    // Unlike ValoriAnalisi, no reserve is taken off and rounding comes once at the end. With stock
    // 10, a supplier order of 5 and commitments of 8 and 1, ordered is 5, committed 9 and
    // available 6, or 4 with a reservation of 2 deducted.
    double d = q.Giacenza + q.OrdinatoFor + q.OrdinatoPrd - q.ImpegnatoCli - q.ImpegnatoPrd;
    if (sottraiPrenotato)
        d -= q.PrenotatoNoOrd;
    v.Disponibile = Arrotonda(decimali, d);
    return v;
}

// One row per product and variant with the sizes laid out in columns, up to 20 for each quantity,
// plus totals over all sizes. Group, lot, warehouse and date split the rows only when they are
// asked for.
QString SQLTaglieDisponibilita(bool sqlite)
{
    // On SQL Server the parameters pass through variables of the same names, as the other
    // statements of the apparel module do; on SQLite they are bound where they are used.
    const auto p = [sqlite](const char *nome) -> QString {
        return (sqlite ? QStringLiteral(":") : QStringLiteral("@")) + QLatin1String(nome);
    };
    QString s;
    if (!sqlite)
        s = QStringLiteral(
            "DECLARE @IdProdotto NVARCHAR(22), @IdVariante NVARCHAR(22), @Gruppo NVARCHAR(12), @IdLotto NVARCHAR(30), "
            "@DataConsegna DATETIME, @FlConsegnaNulla INT, @DataElab DATETIME, @IdMagazzino INT\n"
            "SELECT @IdProdotto = :IdProdotto, @IdVariante = :IdVariante, @Gruppo = :Gruppo, @IdLotto = :IdLotto, "
            "@DataConsegna = :DataConsegna, @FlConsegnaNulla = :FlConsegnaNulla, @DataElab = :DataElab, "
            "@IdMagazzino = :IdMagazzino\n");
    // When no value is given, the expression becomes a constant and the rows of all groups fall
    // together. The same text must appear in both SELECT and GROUP BY, so it is built once here,
    // and likewise for the next three.
    const QString gruppo = QStringLiteral("CASE WHEN %1 = '' THEN '' ELSE Q.Gruppo END").arg(p("Gruppo"));
    const QString lotto = QStringLiteral("CASE WHEN %1 = '' THEN '' ELSE Q.IdLotto END").arg(p("IdLotto"));
    const QString magazzino = QStringLiteral("CASE WHEN %1 = 0 THEN 0 ELSE Q.IdMagazzino END").arg(p("IdMagazzino"));
    const QString consegna =
        QStringLiteral("CASE WHEN %1 = 1 THEN NULL ELSE Q.DataConsegna END").arg(p("FlConsegnaNulla"));
    QStringList struttura;
    for (int i = 1; i <= 5; ++i)
        struttura << QStringLiteral("VV.IdDimensioneT%1").arg(i, 2, 10, QLatin1Char('0'))
                  << QStringLiteral("VV.IdDimensione%1").arg(i, 2, 10, QLatin1Char('0'));
    s += QStringLiteral("SELECT Q.IdProdotto, Q.IdVariante, A.IdDimensione, S.IdDimensioneT, ") + gruppo +
         QStringLiteral(" AS Gruppo, ") + lotto + QStringLiteral(" AS IdLotto, ") + magazzino +
         QStringLiteral(" AS IdMagazzino, ") + consegna + QStringLiteral(" AS DataConsegna");
    // Cutting three characters drops the VV. prefix to give the column its name. COALESCE is
    // needed because the view is reached by a LEFT JOIN and may have no row for the variant.
    for (const QString &c : struttura)
        s += QStringLiteral(", COALESCE( %1, '' ) AS %2").arg(c, c.mid(3));
    // The size's NumSequenza picks the column: 12 pieces in stock of the size with sequence 3 go
    // into GiacenzaD03, and its code into IdDimensioneD03.
    for (int n = 1; n <= 20; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        s += QStringLiteral(", MAX( CASE WHEN T.NumSequenza = %1 THEN Q.IdDimensioneD ELSE '' END ) AS IdDimensioneD%2")
                 .arg(n)
                 .arg(nn);
        for (const char *q : kQuantita)
            s += QStringLiteral(", SUM( CASE WHEN T.NumSequenza = %1 THEN Q.%2 ELSE 0 END ) AS %2D%3")
                     .arg(n)
                     .arg(QLatin1String(q), nn);
    }
    // These totals do not look at the sequence, so they also include sizes numbered above 20.
    for (const char *q : kQuantita)
        s += QStringLiteral(", SUM( Q.%1 ) AS Tot%1").arg(QLatin1String(q));
    const QString elab = p("DataElab");
    // The first branch names the columns and the others follow by position. Rows without a size
    // are left out, overdue movements are raised to the elaboration date as
    // CaricaDatiDisponibilita does, and since 0 = 1 is false, provisional movements never enter.
    s += QStringLiteral(
             "\nFROM ( SELECT E.IdProdotto, E.Variante AS IdVariante, E.Gruppo, E.IdLotto, E.IdMagazzino, "
             "E.IdDimensioneD, %1 AS DataConsegna, E.Esistenza AS Giacenza, 0 AS PrenotatoNoOrd, 0 AS OrdinatoFor, "
             "0 AS ImpegnatoCli, 0 AS ImpegnatoPrd, 0 AS OrdinatoPrd "
             "FROM LottiSaldi E INNER JOIN ProtMagazzino P ON ( P.Esercizio = E.Esercizio ) "
             "WHERE E.Esercizio > 0 AND P.FlChiusura = 0 AND E.IdDimensioneD <> '' "
             "UNION ALL SELECT L.IdProdotto, L.IdVariante, L.Gruppo, L.IdLotto, L.IdMagazzino, L.IdDimensioneD, %1, "
             "0, L.QtaPrenotataNoOrd, 0, 0, 0, 0 FROM LPRProgressivi L WHERE L.IdDimensioneD <> '' "
             "UNION ALL SELECT M.IdProdotto, M.IdVariante, M.Gruppo, M.IdLotto, M.IdMagazzino, M.IdDimensioneD, "
             "CASE WHEN M.DataConsegna < %1 THEN %1 ELSE M.DataConsegna END, 0, 0, M.OrdinatoFor, M.ImpegnatoCli, "
             "M.ImpegnatoPrd, M.OrdinatoPrd FROM MovImpegno M "
             "WHERE M.IdFase = '' AND ( 0 = 1 OR M.FlStatoProvvisorio = 0 ) AND M.IdDimensioneD <> '' ) Q\n")
             .arg(elab);
    // A size's place depends on both the sector's IdDimensioneT and the article's IdDimensione.
    // These are inner joins, so a quantity whose size is not in the article's own scale does not
    // appear.
    s += QStringLiteral(
        "INNER JOIN Articoli A ON ( A.IdProdotto = Q.IdProdotto )\n"
        "INNER JOIN VMSettori S ON ( S.IdSettore = A.IdSettore )\n"
        "INNER JOIN VMDimensioniD T ON ( T.IdDimensioneT = S.IdDimensioneT AND T.IdDimensione = A.IdDimensione "
        "AND T.IdDimensioneD = Q.IdDimensioneD )\n"
        "LEFT JOIN vVMVariantiStr VV ON ( VV.IdVariante = Q.IdVariante )\n");
    s += QStringLiteral("WHERE Q.IdProdotto = %1 AND Q.IdVariante = %2\n").arg(p("IdProdotto"), p("IdVariante"));
    s += QStringLiteral(" AND ( %1 = '' OR Q.Gruppo = %1 ) AND ( %2 = '' OR Q.IdLotto = %2 )\n")
             .arg(p("Gruppo"), p("IdLotto"));
    // With FlConsegnaNulla at 1 all dates are summed into one row with a null date. Otherwise the
    // date must be equal, so these are the quantities of one day and not running totals.
    s += QStringLiteral(" AND ( %1 = 0 OR Q.IdMagazzino = %1 ) AND ( %2 = 1 OR Q.DataConsegna = %3 )\n")
             .arg(p("IdMagazzino"), p("FlConsegnaNulla"), p("DataConsegna"));
    // The braces and XWHERE are a placeholder for an extra condition; it has to be filled in or
    // dropped before the database reads the statement.
    s += QStringLiteral("{ AND ( XWHERE ) }\n");
    s += QStringLiteral("GROUP BY Q.IdProdotto, Q.IdVariante, A.IdDimensione, S.IdDimensioneT, ") + gruppo +
         QStringLiteral(", ") + lotto + QStringLiteral(", ") + magazzino + QStringLiteral(", ") + consegna +
         QStringLiteral(", ") + struttura.join(QStringLiteral(", ")) + QLatin1Char('\n');
    // Sorted by position, so the first eight columns of the SELECT, from IdProdotto to
    // DataConsegna, must keep their places.
    s += QStringLiteral("ORDER BY 1, 2, 3, 4, 5, 6, 7, 8");
    return s;
}
