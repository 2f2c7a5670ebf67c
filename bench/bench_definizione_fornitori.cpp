// The definition of provisional suppliers, measured against itself on a quarter of the work: 200
// provisional suppliers against 50, each with an offer request of 10 provisional products, all taken,
// and 20 provisional price rows (two per product), with the price-list module on. It must grow with
// the suppliers, not with their square (at most 4.4). Measured in a Release build on a machine with
// a load of about 30 on 8 cores: 5.2 and 4.0.

#include "coppia_tempi.h"
#include "definizione_bench.h"
#include "percorsi_prova.h"

#include "crm/accounts/forms/definizione_fornitori_provv.h"
#include "crm/ditta_conti.h"
#include "data/script_sql.h"
#include "support/ui_scriptata.h"

#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace
{

// Measures how the definition of suppliers scales by running the same code on two companies, one
// four times the size of the other. The schema is cut out of a demo script, and each company is
// then filled by recursive queries whose codes follow from the row number. The lists handed to the
// run are built separately, so their codes and counts must agree with those rows. Time that grows
// linearly gives a ratio of 4, quadratic time one of 16. Each iteration uses up its two companies,
// so new ones are built with the clock paused.
QString SchemaFornitori()
{
    const QString sql = LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/fornitori_provv.sql"));
    QString schema = QStringLiteral("CREATE TABLE Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY "
                                    "KEY, DsProdotto VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '', DataCreazione "
                                    "DATETIME, IdTipoRicavo VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', IdTipoCosto "
                                    "VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '');\n");
    // Keeps only the table, index and ALTER TABLE statements, so the demo's own rows do not mix
    // with the generated ones. A match runs over line breaks up to the first semicolon, so a
    // semicolon inside a default or a comment would cut the statement short. The keywords must be
    // in capitals with single spaces.
    static const QRegularExpression crea(QStringLiteral("(CREATE (TABLE|UNIQUE INDEX|INDEX)|ALTER TABLE) [^;]*;"));
    for (auto it = crea.globalMatch(sql); it.hasNext();)
        schema += it.next().captured(0) + QLatin1Char('\n');
    return schema;
}

void BM_DefinizioneFornitori_Esecuzione(benchmark::State &st)
{
    UtenteDefinizioneBench();
    UiScriptata ui;
    AmbienteDefinizioneBench ambiente;
    TParametriDefinizioneFornitori par;
    par.CalcolaCodice = true;
    // The generated request rows use these same kinds: in each request nine rows are of kind 5 and
    // the tenth is of kind 6. Change the CASE in the insert together with these values.
    par.RigoProdPN = 5;
    par.RigoProdPO = 6;
    par.RigoProdDN = 1;
    par.RigoProdDO = 4;
    par.ModuloListini = true;
    par.ModuloOfferteClienti = true;
    par.EliminaListini = false;
    // Read from the current user, so it must stay after the call to UtenteDefinizioneBench.
    par.DataLavoro = UtenteCorrente().Data;
    const QString schema = SchemaFornitori();
    // One company per size: each supplier's request of ten products, their two prices each, and an
    // account price row to copy.
    const auto ditta = [&](int n, const char *nome) {
        auto d = std::make_unique<DittaConti>(schema, nome);
        // One transaction covers all the inserts, sparing SQLite a commit for each statement.
        d->Db.StartTransaction();
        // Integer division ties the rows together. Product row 25 becomes PRV000025 in request 3
        // of supplier P000002, at position 6; price rows 50 and 51 give it an ACQ price of 2 and a
        // PUB price of 3. The account price goes to the first product of each request, PRV000020
        // for that supplier. The three arg() calls use up %1, %2 and %3, while the %06 of printf
        // counts as marker 6 and survives.
        d->Esegui(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                      "INSERT INTO FornitoriProvv (IdConto, RagioneSociale) SELECT printf('P%06d', i), "
                      "'Fornitore provvisorio ' || i FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                      "INSERT INTO OfferteForTeste (KOfferteForT, Numero, IdFornitoreTp, IdFornitore) "
                      "SELECT i + 1, i + 1, 'FP', printf('P%06d', i) FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %2) "
                      "INSERT INTO ArticoliProvv (IdProdotto, DsProdotto) SELECT printf('PRV%06d', i), "
                      "'Prodotto provvisorio ' || i FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %2) "
                      "INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, TipoRigo, IdProdotto, KOfferteForR, "
                      "IdFornitoreTp, IdFornitore) SELECT i / 10 + 1, i % 10 + 1, CASE i % 10 WHEN 9 THEN 6 ELSE 5 "
                      "END, printf('PRV%06d', i), i + 1, 'FP', printf('P%06d', i / 10) FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3) "
                      "INSERT INTO ListiniProvv (IdListino, IdDivisa, IdProdotto, DataInizio, DataFine, Prezzo) "
                      "SELECT CASE i % 2 WHEN 0 THEN 'ACQ' ELSE 'PUB' END, 'EUR', printf('PRV%06d', i / 2), "
                      "'2026-01-01 00:00:00', '2026-12-31 00:00:00', 1 + i % 7 FROM n;"
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                      "INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, DataValidita, Prezzo) "
                      "SELECT 'FP', printf('P%06d', i), printf('PRV%06d', i * 10), '2026-01-01 00:00:00', 3 FROM n;")
                      .arg(n)
                      .arg(10 * n)
                      .arg(20 * n));
        d->Db.Commit();
        return d;
    };
    // Ten codes per supplier, zero-filled to six digits like the printf in the inserts, so that
    // every provisional product is in the list.
    const auto prodotti = [](int n) {
        QStringList r;
        for (int i = 0; i < 10 * n; ++i)
            r << QStringLiteral("PRV%1").arg(i, 6, 10, QLatin1Char('0'));
        return r;
    };
    const QList<TRigaDefinizione> grandi = RigheDefinizioneBench(200), piccole = RigheDefinizioneBench(50);
    const QStringList prodottiGrandi = prodotti(200), prodottiPiccoli = prodotti(50);
    TCoppiaTempi tempi;
    int giro = 0;
    for (auto _ : st) {
        // Each round defines on fresh companies: a defined supplier cannot be defined again.
        st.PauseTiming();
        // The round number gives each company a name of its own. The text behind qPrintable lives
        // only until the end of this statement.
        auto grande = ditta(200, qPrintable(QStringLiteral("DefFornitoriGrande%1").arg(giro)));
        auto piccola = ditta(50, qPrintable(QStringLiteral("DefFornitoriPiccola%1").arg(giro)));
        ++giro;
        st.ResumeTiming();
        bool ok = true;
        QString errore;
        tempi.Misura(
            st,
            [&] {
                TXDefinizioneFornitoriProvv run(&grande->Db, par, ambiente);
                // The result is accumulated, so a failure on either side stops the benchmark
                // whichever of the two ran first.
                ok &= run.Esegui(grandi, prodottiGrandi);
                errore += run.Errore;
            },
            [&] {
                TXDefinizioneFornitoriProvv run(&piccola->Db, par, ambiente);
                ok &= run.Esegui(piccole, prodottiPiccoli);
                errore += run.Errore;
            });
        if (!ok) {
            st.SkipWithError(qPrintable(QStringLiteral("la definizione non è riuscita: ") + errore));
            // SkipWithError does not leave the loop body by itself.
            break;
        }
    }
    tempi.Pubblica(st);
}
// The count is fixed because every round builds two whole companies: three rounds make six.
BENCHMARK(BM_DefinizioneFornitori_Esecuzione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
