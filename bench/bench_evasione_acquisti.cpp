// The purchasing fulfilment on a company built for the purpose: the supplier-order head update on an
// order of 5,000 lines against its line query run alone, and the search of what is still requested
// over 100,000 request lines against its statement run alone.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "erp/purchasing/dmis_raf.h"
#include "erp/purchasing/evasione_acquisti.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
QString SchemaEvasioneBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

struct TDittaEvasioneBench {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TXKP7Config> Cfg;

    explicit TDittaEvasioneBench(const QString &dati)
    {
        const QString file = Dir.filePath(QStringLiteral("evasione.db"));
        CreaDatabaseSQLite(file, SchemaEvasioneBench("/schema/azienda.sql") + SchemaEvasioneBench("/schema/magazzino.sql") +
                                     dati);
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Cfg = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Cfg.get();
        InizializzaCacheTipiRigoDoc();
    }
    ~TDittaEvasioneBench()
    {
        SvuotaCacheTipiRigoDoc();
        if (ConfigDitta == Cfg.get())
            ConfigDitta = nullptr;
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

void BM_Evasione_TestaOrdine5000(benchmark::State &st)
{
    TDittaEvasioneBench ditta(QStringLiteral(R"(
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlEsportaOrd, FlEsportaBol, FlEsportaFat)
    VALUES (12, '', 1, 0, 1, 1, 1), (12, '', 3, 0, 0, 0, 0);
INSERT INTO OrdiniForTeste (KOrdiniForT, Anno, Serie, Numero, FlStato) VALUES (1, 2026, 1, 1, 1);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, TipoRigo, QuantitaOrd, FlStato)
SELECT 1, i * 1024, i, CASE WHEN i % 50 = 0 THEN 3 ELSE 1 END, 10, i % 3 FROM n;
-- Other orders around it, as a company has them.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, TipoRigo, QuantitaOrd, FlStato)
SELECT 2 + i / 100, i, 10000 + i, 1, 5, 0 FROM n;
CREATE INDEX IF NOT EXISTS IxBenchOrdiniForRigheT ON OrdiniForRighe (KOrdiniForT);
)"));
    TXClientTable teste;
    teste.SetDBConnection(&ditta.Db);
    teste.SetXTableName(QStringLiteral("OrdiniForTeste"));
    teste.SetIndexFieldNames(QStringLiteral("KOrdiniForT"));
    teste.SetXWhereVuoto(QStringLiteral("KOrdiniForT = -1"));
    teste.Open();
    TXQuery qAppo, rif;
    qAppo.SetDatabase(&ditta.Db);
    rif.SetDatabase(&ditta.Db);
    TXSQLDataSet agg;
    agg.SetSQLConnection(&ditta.Db);
    int trRAE = 0, trConai = 0, trConaiSA = 0;
    TipiRigoTasseAcq(trRAE, trConai, trConaiSA);
    const QString testo = TestoStatiRigheAcq(MembroOrdiniFor(), 1, trRAE, trConai, trConaiSA);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                if (!AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 1, &teste, false, &qAppo, &agg, &ditta.Db))
                    st.SkipWithError("aggiornamento testa fallito");
            },
            [&] {
                rif.Close();
                rif.SetSQL(testo);
                rif.Open();
                int n = 0;
                while (!rif.Eof()) {
                    n += rif.Fields().at(0)->AsInteger();
                    rif.Next();
                }
                rif.Close();
                benchmark::DoNotOptimize(n);
            });
    }
    tempi.Pubblica(st, 5000);
}

void BM_Evasione_CercaRDA100000(benchmark::State &st)
{
    TDittaEvasioneBench ditta(QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SRAF', '01', 'FlGesAccettato=1' || char(13) || char(10) ||
    'FlGesGenRDO=1');
INSERT INTO RDATeste (KRDAT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, TipoRigo, IdProdotto, QuantitaOrd, QuantitaSpe, FlIter, RifCommProd,
                      DataConsegna)
SELECT 1 + i / 100, i, i, 1, 'ART-' || (i % 1000), 10, i % 4, 1 + i % 6, 'CP-' || (i % 20),
       datetime('2026-01-01', '+' || (i % 300) || ' days') FROM n;
CREATE INDEX IF NOT EXISTS IxBenchRDARigheProdotto ON RDARighe (IdProdotto);
)"));
    TDMISRaf raf;
    raf.SetDatabase(&ditta.Db);
    TXParamMisureArt misure;
    misure.InitMisureArt();
    const TDateTime da = EncodeDate(2026, 2, 1), a = EncodeDate(2026, 9, 30);
    const QStringList testo = raf.TestoCercaRDAdaEva(QString(), QStringLiteral("ART-7"), QString(), QStringLiteral("CP-7"),
                                                     da, a, 2, misure);
    TXQuery rif;
    rif.SetDatabase(&ditta.Db);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                benchmark::DoNotOptimize(raf.CercaRDAdaEva(QString(), QStringLiteral("ART-7"), QString(),
                                                           QStringLiteral("CP-7"), da, a, 2, misure));
            },
            [&] {
                rif.Close();
                rif.SetSQL(testo);
                rif.Open();
                benchmark::DoNotOptimize(rif.Eof() ? 0. : rif.Fields().at(0)->AsFloat());
                rif.Close();
            });
    }
    tempi.Pubblica(st, 100000);
}
} // namespace

BENCHMARK(BM_Evasione_TestaOrdine5000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Evasione_CercaRDA100000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
