// The document flow: one node's children read from a work table of 100,000 rows against one of
// 1,000, and a run of 2,000 invoice roots (each with its delivery note, order and offer) against a
// run of 200 on the same company.

#include "coppia_tempi.h"
#include "percorsi_prova.h"

#include "crm/accounts/analyses/flusso_documenti_regole.h"
#include "crm/ditta_crm.h"
#include "crm/flusso_prova.h"
#include "context/routine_dataset.h"
#include "data/connection.h"
#include "data/tabella.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace FlussoDoc;

namespace
{

// A work table of `righe` rows: roots of ten rows each (a chain five deep with a second branch).
struct TLavoro {
    QTemporaryDir Dir;
    std::unique_ptr<TXDatabase> Db;
    std::unique_ptr<TMotoreFlusso> Motore;
    TLavoro(int righe, const QString &nome)
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        Db = std::make_unique<TXDatabase>();
        Db->SetDatabaseName(nome);
        Db->SetTipoDataBase(tdbLocale);
        Db->SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db->Params().SetValues(QStringLiteral("Database"), file);
        Db->Open();
        Motore = std::make_unique<TMotoreFlusso>(nullptr, Db.get());
        // The table as a run makes it: from the dictionary, with its indexes.
        TXTable *t = Motore->Tabella();
        t->SetDatabase(Db.get());
        SvuotaTabella(*t, false, false);
        Db->StartTransaction();
        QSqlQuery q(Db->Connessione());
        q.prepare(QStringLiteral("INSERT INTO T_TRACCIABDOC (LIV1, LIV2, LIV3, LIV4, LIV5, LIV6, LIV7, LIV8, LIV9, "
                                 "LIV10, TIPODOCUMENTO, KDOC, IDCAUSALE, NUMERODOC, IDCONTO, GENKEYS) VALUES (?, ?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const int radici = righe / 10;
        for (int r = 1; r <= radici; ++r) {
            const QList<TLivelli> percorsi = {
                {r}, {r, 1}, {r, 1, 1}, {r, 1, 1, 1}, {r, 1, 1, 1, 1}, {r, 2}, {r, 2, 1}, {r, 2, 2}, {r, 3}, {r, 4}};
            for (const TLivelli &lv : percorsi) {
                for (int v : lv)
                    q.addBindValue(v);
                q.addBindValue(1);
                q.addBindValue(r);
                q.addBindValue(QStringLiteral("FV"));
                q.addBindValue(r);
                q.addBindValue(QStringLiteral("00000001"));
                q.addBindValue(GenKeyS(lv));
                q.exec();
            }
        }
        q.finish();
        Db->Commit();
    }
};

void BM_FlussoDocumenti_Espansione(benchmark::State &st)
{
    TLavoro grande(100000, QStringLiteral("LavoroGrande")), piccolo(1000, QStringLiteral("LavoroPiccolo"));
    // The node of the middle root, as the tree holds it.
    const auto nodo = [](int radice) {
        TRigaFlusso r;
        r.Livelli[0] = radice;
        r.GenKeyS = GenKeyS(r.Livelli);
        return NodoRadice(r, QString());
    };
    const TObjNode g = nodo(5000), p = nodo(50);
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(
            st,
            [&] {
                for (int i = 0; i < 200; ++i)
                    benchmark::DoNotOptimize(grande.Motore->LeggiRighe(SQLFigli(g)));
            },
            [&] {
                for (int i = 0; i < 200; ++i)
                    benchmark::DoNotOptimize(piccolo.Motore->LeggiRighe(SQLFigli(p)));
            });
    tempi.Pubblica(st);
}
BENCHMARK(BM_FlussoDocumenti_Espansione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// 2,000 invoices of one customer, one a day back from 2020, each from its delivery note, order and offer.
struct TDittaFlusso {
    DittaCRM Ditta{false, QString(), "FlussoDocumenti"};
    QTemporaryDir Dir;
    LocaleFlusso Locale{Dir.path()};
    TDittaFlusso()
    {
        Ditta.Db.StartTransaction();
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente)
SELECT i, 'OF', 2020, 1, i, datetime('2020-01-01', '+' || i || ' days'), '00000001' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, KOfferteCliR, IdProdotto) SELECT i, 1, i, 'A1' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente)
SELECT i, 'OC', 2020, 1, i, datetime('2020-01-01', '+' || i || ' days'), '00000001' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, KOffertaR, IdProdotto) SELECT i, 1, i, i, 'A1' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente)
SELECT i, 'DT', 2020, 1, i, datetime('2020-01-01', '+' || i || ' days'), '00000001' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KOrdineR, KFatturaR, IdProdotto) SELECT i, 1, i, i, 'A1' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente)
SELECT i, 'FV', 2020, 1, i, datetime('2020-01-01', '+' || i || ' days'), '00000001' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto) SELECT i, 1, i, 'A1' FROM n;
CREATE INDEX BolleCliRighe_Fattura ON BolleCliRighe (KFatturaR);
)"));
        Ditta.Db.Commit();
    }
};

void BM_FlussoDocumenti_Esecuzione(benchmark::State &st)
{
    TDittaFlusso d;
    TMotoreFlusso m(&d.Ditta.Db, &d.Locale.Db);
    const auto esegui = [&](int giorni) {
        m.Parametri.TipoDocumento = 1;
        m.Parametri.IdConto = QStringLiteral("00000001");
        m.Parametri.DaData = DataDaQDate(QDate(2020, 1, 2));
        m.Parametri.AData = DataDaQDate(QDate(2020, 1, 1).addDays(giorni));
        if (m.Esegui() != giorni)
            st.SkipWithError("radici inattese");
    };
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { esegui(2000); }, [&] { esegui(200); });
    tempi.Pubblica(st);
}
BENCHMARK(BM_FlussoDocumenti_Esecuzione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
