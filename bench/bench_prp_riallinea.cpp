// Realigning the scheduler's activities with 10,000 work orders (twenty chunks of 500, each with the
// company-wide clean-up) against realigning 500 of them on the same company. A quarter of the work
// orders have no activity yet, a quarter a free one that is made again, a quarter a scheduled one and
// a quarter one changed by hand; a tenth of the orders are cancelled. Each run is rolled back, so
// every iteration starts from the same rows.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prp.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "percorsi_prova.h"

namespace
{
constexpr int FasiBench = 10000;
constexpr int FasiRiferimento = 500;

QString LeggiPrp(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

struct DittaBenchRiallinea {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISPrb> Prb;
    std::unique_ptr<TDMISPrp> Modulo;
    QStringList Tutte, Prime;

    DittaBenchRiallinea()
    {
        const QString file = Dir.filePath(QStringLiteral("riallinea.db"));
        CreaDatabaseSQLite(file, LeggiPrp("/schema/azienda.sql") + QLatin1Char('\n') +
                                     LeggiPrp("/schema/magazzino.sql") + QLatin1Char('\n') +
                                     LeggiPrp("/schema/cicli.sql") + QLatin1Char('\n') +
                                     LeggiPrp("/schema/matricole.sql") +
                                     QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO PRDODP (KODP, IdUnitaProd, FlStato) SELECT i, 'UP1', CASE WHEN i % 10 = 0 THEN -1 ELSE i % 4 END FROM n;
INSERT INTO PRDRichieste (KPRDRichiesta, KODP, LivPriorita) SELECT KODP, KODP, KODP % 9 FROM PRDODP WHERE KODP % 2 = 0;
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, Quantita, FlStato, IdRisorsa, TempoSetup, TempoLavorazione)
    SELECT KODP * 10 + s.q, KODP, s.q * 10, 5, CASE WHEN FlStato < 0 THEN -1 ELSE (KODP + s.q) % 3 END, 'BANCO',
           600, 3600
    FROM PRDODP, (SELECT 1 AS q UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) s;
INSERT INTO PRDODLFasiSK (KODL, KODP, FlStato, FlSchedulato, FlModManuale, QuantitaODL)
    SELECT KODL, KODP, FlStato, CASE WHEN KODL % 10 = 3 THEN 1 ELSE 0 END, CASE WHEN KODL % 10 = 4 THEN 1 ELSE 0 END, 1
    FROM PRDODLFasi WHERE KODL % 10 > 1;
)")
                                         .arg(FasiBench / 4));
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Prb.reset(CreaDataModule<TDMISPrb>(nullptr));
        Prb->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISPrp>(nullptr));
        Modulo->SetDatabase(&Db);
        for (QSqlQuery q = Db.Esegui(QStringLiteral("SELECT KODL FROM PRDODLFasi ORDER BY KODL")); q.next();)
            Tutte << q.value(0).toString();
        Prime = Tutte.mid(0, FasiRiferimento);
    }
    ~DittaBenchRiallinea()
    {
        Modulo.reset();
        Prb.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    bool Riallinea(const QStringList &lista)
    {
        Db.StartTransaction();
        const bool fatto = Modulo->RiallineaAttivita(&lista);
        Db.Rollback();
        return fatto;
    }
};
} // namespace

void BM_Schedulazione_RiallineaAttivita(benchmark::State &st)
{
    DittaBenchRiallinea ditta;
    if (ditta.Tutte.size() != FasiBench) {
        st.SkipWithError("ditta del benchmark incompleta");
        return;
    }
    // Warm both once.
    ditta.Riallinea(ditta.Tutte);
    ditta.Riallinea(ditta.Prime);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        bool fatto = true;
        tempi.Misura(
            st, [&] { fatto = ditta.Riallinea(ditta.Tutte); },
            [&] { fatto = ditta.Riallinea(ditta.Prime) && fatto; });
        if (!fatto)
            st.SkipWithError("riallineamento non riuscito");
    }
    tempi.Pubblica(st, FasiBench);
}
BENCHMARK(BM_Schedulazione_RiallineaAttivita)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
