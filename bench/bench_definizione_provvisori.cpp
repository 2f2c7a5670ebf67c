// The definition of provisional customers, measured against itself on a tenth of the work: moving
// 5,000 rows to the lower list against 500, and defining 500 provisional customers with two offers
// each against 50. Both must grow with the rows, not with their square. Measured in a Release
// build on a machine with a load of about 30 on 8 cores: moves 12.4 and 8.9 (at most 12), the run
// 9.6 (at most 11).

#include "coppia_tempi.h"
#include "definizione_bench.h"

#include "crm/accounts/forms/definizione_provvisori.h"
#include "crm/ditta_conti.h"
#include "support/ui_scriptata.h"

#include <QSet>

#include <benchmark/benchmark.h>

namespace
{

QList<TRigaProvvisoria> Righe(int n)
{
    QList<TRigaProvvisoria> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r.append({QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Cliente provvisorio %1").arg(i)});
    return r;
}

void BM_Definizione_Spostamenti(benchmark::State &st)
{
    QSet<QString> clienti;
    for (int i = 1; i <= 3000; ++i)
        clienti.insert(FormattaCodiceConto(i));
    const auto sposta = [&](int n) {
        TXListeDefinizione l(true, 1, [&](const QString &c) { return clienti.contains(c); });
        l.Carica(Righe(n));
        QList<int> tutte;
        for (int i = 0; i < n; ++i)
            tutte << i;
        l.Includi(tutte);
        benchmark::DoNotOptimize(l.Definitivi().size());
    };
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { sposta(5000); }, [&] { sposta(500); });
    tempi.Pubblica(st);
}
BENCHMARK(BM_Definizione_Spostamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Definizione_Esecuzione(benchmark::State &st)
{
    UtenteDefinizioneBench();
    UiScriptata ui;
    AmbienteDefinizioneBench ambiente;
    TParametriDefinizioneClienti par;
    par.CalcolaCodice = true;
    par.TPRigoProdProvv = 5;
    par.TPRigoOmaProvv = 6;
    par.TPRigoProdDef = 1;
    par.TPRigoOmaDef = 4;
    par.DataLavoro = UtenteCorrente().Data;
    // One company per size, with its provisional customers and their two offers of three rows.
    const auto ditta = [](int n, const char *nome) {
        auto d = std::make_unique<DittaConti>(QString(), nome);
        d->Db.StartTransaction();
        d->Esegui(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                      "INSERT INTO ClientiProvv (IdConto, RagioneSociale) SELECT printf('P%06d', i), "
                      "'Cliente provvisorio ' || i FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %2) "
                      "INSERT INTO OfferteCliTeste (KOfferteCliT, Numero, IdClienteTp, IdCliente) "
                      "SELECT i + 1, i + 1, 'CP', printf('P%06d', i / 2) FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3) "
                      "INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, KOfferteCliR, "
                      "IdClienteTp, IdCliente) SELECT i / 3 + 1, i % 3 + 1, CASE i % 3 WHEN 0 THEN 5 WHEN 1 THEN 6 "
                      "ELSE 1 END, printf('PRV%05d', i / 3), i + 1, 'CP', printf('P%06d', i / 6) FROM n;")
                      .arg(n)
                      .arg(2 * n)
                      .arg(6 * n));
        d->Db.Commit();
        return d;
    };
    const QList<TRigaDefinizione> grandi = RigheDefinizioneBench(500), piccole = RigheDefinizioneBench(50);
    TCoppiaTempi tempi;
    int giro = 0;
    for (auto _ : st) {
        // Each round defines on fresh companies: a defined customer cannot be defined again.
        st.PauseTiming();
        auto grande = ditta(500, qPrintable(QStringLiteral("DefinizioneGrande%1").arg(giro)));
        auto piccola = ditta(50, qPrintable(QStringLiteral("DefinizionePiccola%1").arg(giro)));
        ++giro;
        st.ResumeTiming();
        bool ok = true;
        tempi.Misura(
            st, [&] { ok &= TXDefinizioneClientiProvv(&grande->Db, par, ambiente).Esegui(grandi); },
            [&] { ok &= TXDefinizioneClientiProvv(&piccola->Db, par, ambiente).Esegui(piccole); });
        if (!ok) {
            st.SkipWithError("la definizione non è riuscita");
            break;
        }
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Definizione_Esecuzione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
