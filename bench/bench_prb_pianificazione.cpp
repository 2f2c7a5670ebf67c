// The outcome of a planning run on 10,000 production orders (a third each unplanned, planned and
// fulfilled, three work orders, three commitment rows and two activities each) against its nine
// statements run alone with the lists already written. Each run is rolled back, so every
// iteration starts from the same rows.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "erp/production/dmis_prb.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "percorsi_prova.h"

namespace
{
// Times one call of the production rules module against the bare SQL behind it, on a temporary
// SQLite file. The fixture seeds the tables, opens the database, creates the context and then the
// module, and fills three key lists that split the orders by their remainder modulo 3. The
// benchmark joins those lists into text, runs both sides once untimed, then has them measured as a
// pair in every iteration. Each side starts its own transaction and rolls it back inside the timed
// part, so the two must stay alike in what they wrap.
constexpr int OrdiniBench = 10000;

QString LeggiPrb(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Members are destroyed in reverse order, so Dir, declared first, outlives Db: the temporary
// folder is removed after the object that works on its file.
struct DittaBenchPianificazione {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISPrb> Modulo;
    QStringList Evasi, Pianificati, NonPianificati;

    DittaBenchPianificazione()
    {
        const QString file = Dir.filePath(QStringLiteral("pianificazione.db"));
        // The modulo sign in the SQL is followed by a blank, so arg fills just the %1 that ends
        // the recursion. Order 5, for example, gets FlStato 2, work orders 51, 52 and 53,
        // commitments of types 31, 32 and 33 on row 51, and two activities on 51 with FlSchedulato
        // 0 and 1.
        CreaDatabaseSQLite(file, LeggiPrb("/schema/azienda.sql") + QLatin1Char('\n') +
                                     LeggiPrb("/schema/magazzino.sql") + QLatin1Char('\n') +
                                     LeggiPrb("/schema/cicli.sql") +
                                     QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO PRDODP (KODP, IdUnitaProd, FlStato) SELECT i, 'UP1', i % 3 FROM n;
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, FlStato)
    SELECT KODP * 10 + s.q, KODP, s.q * 10, FlStato FROM PRDODP, (SELECT 1 AS q UNION ALL SELECT 2 UNION ALL SELECT 3) s;
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, KRigoDoc, FlStatoProvvisorio)
    SELECT 31 + s.q, KODP, KODP * 10 + 1, 0 FROM PRDODP, (SELECT 0 AS q UNION ALL SELECT 1 UNION ALL SELECT 2) s;
INSERT INTO PRDODLFasiSK (KODL, KODP, FlSchedulato, FlModManuale)
    SELECT KODP * 10 + 1, KODP, s.q, 1 FROM PRDODP, (SELECT 0 AS q UNION ALL SELECT 1) s;
)")
                                         .arg(OrdiniBench));
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        // The split follows the seeded FlStato: 3 goes to NonPianificati (0), 1 to Pianificati
        // (1), 2 to Evasi (2). Over 10,000 orders the lists hold 3,333, 3,334 and 3,333 keys.
        for (int k = 1; k <= OrdiniBench; ++k)
            (k % 3 == 0 ? NonPianificati : k % 3 == 1 ? Pianificati : Evasi) << QString::number(k);
    }
    ~DittaBenchPianificazione()
    {
        // The module goes before the context that was created ahead of it; the shared current user
        // is put back to its defaults last.
        Modulo.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    bool Motore()
    {
        Db.StartTransaction();
        const bool fatto = Modulo->GestionePianificazione(&Evasi, &Pianificati, &NonPianificati);
        Db.Rollback();
        return fatto;
    }

    // The same statements with the lists in hand.
    void Riferimento(const QString &E, const QString &P, const QString &A)
    {
        Db.StartTransaction();
        // The three key sets are disjoint, so no statement touches an order another group has
        // changed. In the two FlStato tables just the fulfilled orders change value, from 2 to 4;
        // the others rewrite what they hold. The DELETE takes one of the two activities of each
        // unplanned order, 3,333 rows.
        for (const QString &sql :
             {QStringLiteral("UPDATE PRDODP SET FlStato = 0 WHERE KODP IN ( %1 )").arg(A),
              QStringLiteral("UPDATE PRDODLFasi SET FlStato = 0 WHERE KODP IN ( %1 )").arg(A),
              QStringLiteral("UPDATE MovImpegno SET FlStatoProvvisorio = 1 WHERE FlTipoDoc IN ( 31, 32, 33 ) "
                             "AND KTestaDoc IN ( %1 )")
                  .arg(A),
              QStringLiteral(
                  "DELETE FROM PRDODLFasiSK WHERE FlSchedulato = 0 AND FlModManuale = 1 AND KODP IN ( %1 )")
                  .arg(A),
              QStringLiteral("UPDATE PRDODP SET FlStato = 1 WHERE KODP IN ( %1 )").arg(P),
              QStringLiteral("UPDATE PRDODLFasi SET FlStato = 1 WHERE KODP IN ( %1 )").arg(P),
              QStringLiteral("UPDATE MovImpegno SET FlStatoProvvisorio = 0 WHERE FlTipoDoc IN ( 31, 32, 33 ) "
                             "AND KTestaDoc IN ( %1 )")
                  .arg(P),
              QStringLiteral("UPDATE PRDODP SET FlStato = 4 WHERE KODP IN ( %1 )").arg(E),
              QStringLiteral("UPDATE PRDODLFasi SET FlStato = 4 WHERE KODP IN ( %1 )").arg(E)})
            Db.ExecuteDirect(sql);
        Db.Rollback();
    }
};
} // namespace

void BM_Produzione_GestionePianificazione(benchmark::State &st)
{
    DittaBenchPianificazione ditta;
    const QString E = ditta.Evasi.join(QStringLiteral(", ")),
                  P = ditta.Pianificati.join(QStringLiteral(", ")),
                  A = ditta.NonPianificati.join(QStringLiteral(", "));
    // Warm both once.
    ditta.Motore();
    ditta.Riferimento(E, P, A);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        bool fatto = true;
        tempi.Misura(
            st, [&] { fatto = ditta.Motore(); }, [&] { ditta.Riferimento(E, P, A); });
        if (!fatto)
            st.SkipWithError("pianificazione non riuscita");
    }
    tempi.Pubblica(st, OrdiniBench);
}
BENCHMARK(BM_Produzione_GestionePianificazione)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
