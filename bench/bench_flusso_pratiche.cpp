// The case-flow tree of one account with 200 cases, 4,000 activities and 8,000 attachments, built
// whole, against the same queries reopened and read value by value with no tree.

#include "coppia_tempi.h"

#include "crm/activities/analyses/flusso_pratiche.h"
#include "crm/activities/analyses/pratiche_regole.h"
#include "context/routine_dataset.h"
#include "crm/ditta_crm.h"
#include "data/campi.h"
#include "data/query.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace
{

struct TFlusso {
    DittaCRM Ditta{true, QString(), "FlussoPratiche"};
    TFlusso()
    {
        Ditta.Db.StartTransaction();
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, FlStatoPra, Data, IdContoTp, IdConto)
SELECT 2026, i, i, 'Pratica ' || i, i % 4, datetime('2026-01-01', '+' || (i % 300) || ' days'), 'CL', '00000001' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, IdConto, IdTipoAttivita, FlStato,
  AnnoPra, NumeroPra, Descrizione)
SELECT i, 2026, i, datetime('2026-01-01', '+' || (i % 300) || ' days'), datetime('2026-01-01', '+' || (i % 300) || ' days'),
  'CL', '00000001', 'TEL', i % 3, 2026, 1 + i % 200, 'Attività ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000)
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, Data)
SELECT i, 1 + i % 4000, 'ALL2026' || printf('%08d', i) || '.pdf', 'Documento ' || i, '2026-02-01 00:00:00' FROM n;
)"));
        Ditta.Db.Commit();
    }
};

// The baseline: the tree's queries, in the tree's order, the values the tree shows read, no node made.
void SoloQuery(TAlberoPratiche &a, const QString &condizione)
{
    const auto riapri = [](TXQuery *q, const QString &w) {
        q->Close();
        QStringList sql = q->SQL();
        SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), w);
        q->SetSQL(sql);
        q->Open();
    };
    const auto leggi = [](TDataSet *ds, std::initializer_list<const char *> campi) {
        for (const char *c : campi)
            benchmark::DoNotOptimize(ds->FieldByName(QLatin1String(c))->AsString());
    };
    riapri(a.qPratiche, condizione);
    for (a.qPratiche->First(); !a.qPratiche->Eof(); a.qPratiche->Next()) {
        leggi(a.qPratiche, {"KPratica", "AnnoPra", "NumeroPra", "Data", "DsPratica", "FlStatoPra"});
        riapri(a.qMovimenti, CondizioneMovimentiFlusso(a.qPratiche->FieldByName(QStringLiteral("AnnoPra"))->AsInteger(),
                                                       a.qPratiche->FieldByName(QStringLiteral("NumeroPra"))->AsInteger()));
        for (a.qMovimenti->First(); !a.qMovimenti->Eof(); a.qMovimenti->Next()) {
            leggi(a.qMovimenti, {"KMovimenti", "Numero", "DataInizio", "DsTipoAttivita", "Descrizione", "FlStato"});
            riapri(a.qAllegati,
                   CondizioneAllegatiFlusso(a.qMovimenti->FieldByName(QStringLiteral("KMovimenti"))->AsInteger()));
            for (a.qAllegati->First(); !a.qAllegati->Eof(); a.qAllegati->Next())
                leggi(a.qAllegati, {"KAllegato", "DsAllegato", "Descrizione"});
        }
    }
}

void BM_FlussoPratiche_Albero(benchmark::State &st)
{
    TFlusso f;
    TAlberoPratiche albero(&f.Ditta.Db), riferimento(&f.Ditta.Db);
    QTreeWidget tree;
    const QString condizione = QStringLiteral("P.IdContoTp = N'CL' AND P.IdConto = N'00000001' ");
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st,
                     [&] {
                         albero.CercaPratiche(condizione);
                         albero.Costruisci(&tree);
                     },
                     [&] { SoloQuery(riferimento, condizione); });
    st.counters["nodi"] = tree.topLevelItemCount();
    tempi.Pubblica(st);
}
BENCHMARK(BM_FlussoPratiche_Albero)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
