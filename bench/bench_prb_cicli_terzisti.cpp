// The production rules module: a copy's cycle code found among 100,000 cycles sharing its prefix
// against reading their codes alone; the removal of 1,000 subcontractor order rows of 100 orders
// against 100 rows of 10 orders (the ratio measures how the removal grows with its rows). Each
// removal is rolled back, so every iteration starts from the same rows.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/servizi_terzisti.h"
#include "data/connection.h"
#include "data/lettura_righe.h"
#include "data/script_sql.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "erp/production/dmis_prb.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "percorsi_prova.h"

namespace
{

QString LeggiSchemaPrb(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The subcontracting module's head state and the stock module's commitments, answered at once: the
// benchmark times the removal's own work.
struct TTerzistiBench : IServiziTerzisti {
    bool AggiornaStatoTestaOT(int, TDataSet *, bool) override { return true; }
};
class TMagBenchPrb : public TDMIBMag {
public:
    using TDMIBMag::TDMIBMag;
    bool AggiornaMovImpegno(int, int, int) override { return true; }
};

// Orders numbered from `primo`: `ordini` heads of `righe` rows each, every row from a work order of
// its own with one type 22 detail and two detail rows with their type 97 details.
QString DatiOrdiniBench(int primo, int ordini, int righe)
{
    const int n = ordini * righe;
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %2) "
               "INSERT INTO CLVOrdiniTeste (KOrdTT) SELECT %1 + i FROM n;\n"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3) "
               "INSERT INTO CLVOrdiniRighe (KOrdTR, KOrdTT, KRicLav, NumOrdine, QuantitaOrd) "
               "SELECT %1 * 100 + i, %1 + i / %4, %1 * 100 + i, i % %4, 10 FROM n;\n"
               "INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc, FlGeneraOrd) "
               "SELECT KOrdTR, KOrdTR, 32, KOrdTR, 1 FROM CLVOrdiniRighe WHERE KOrdTT >= %1 AND KOrdTT < %1 + %2;\n"
               "INSERT INTO PRDODLFasi (KODL, KODP, FlStato, FlFaseEsterna, DataLancio) "
               "SELECT KOrdTR, 1, 2, 1, '2026-05-04 00:00:00' FROM CLVOrdiniRighe WHERE KOrdTT >= %1 AND KOrdTT < %1 + %2;\n"
               "INSERT INTO CLVOrdiniDet (KOrdTD, KOrdTT, KOrdTR, Quantita) "
               "SELECT KOrdTR * 10 + d, KOrdTT, KOrdTR, 5 FROM CLVOrdiniRighe, (SELECT 1 AS d UNION ALL SELECT 2) "
               "WHERE KOrdTT >= %1 AND KOrdTT < %1 + %2;\n"
               "INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, Quantita) "
               "SELECT 22, KOrdTT, KOrdTR, 10 FROM CLVOrdiniRighe WHERE KOrdTT >= %1 AND KOrdTT < %1 + %2;\n"
               "INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, Quantita) "
               "SELECT 97, 0, KOrdTD, 5 FROM CLVOrdiniDet WHERE KOrdTT >= %1 AND KOrdTT < %1 + %2;\n"
               "INSERT INTO CLVOrdiniTot (KOrdTT, TipoRecord, Progressivo) "
               "SELECT KOrdTT, 'TDC', 1 FROM CLVOrdiniTeste WHERE KOrdTT >= %1 AND KOrdTT < %1 + %2;\n")
        .arg(primo)
        .arg(ordini)
        .arg(n)
        .arg(righe);
}

struct DittaBenchPrb {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISPrb> Modulo;
    TTerzistiBench Terzisti;

    explicit DittaBenchPrb(const QString &dati)
    {
        const QString file = Dir.filePath(QStringLiteral("prb.db"));
        CreaDatabaseSQLite(file, LeggiSchemaPrb("/schema/azienda.sql") + QLatin1Char('\n') +
                                     LeggiSchemaPrb("/schema/magazzino.sql") + QLatin1Char('\n') +
                                     LeggiSchemaPrb("/schema/calendari.sql") + QLatin1Char('\n') +
                                     LeggiSchemaPrb("/schema/cicli.sql") + QLatin1Char('\n') +
                                     LeggiSchemaPrb("/schema/matricole.sql") + QLatin1Char('\n') +
                                     LeggiSchemaPrb("/schema/terzisti.sql") + QLatin1Char('\n') + dati);
        ApriDittaBench(Db, file);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SPRB")});
        auto *magazzino = CreaDataModule<TMagBenchPrb>(&Proprietario);
        magazzino->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        InstallaServiziTerzisti(&Terzisti);
    }
    ~DittaBenchPrb()
    {
        InstallaServiziTerzisti(nullptr);
        Modulo.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

// TOR0 to TOR99998: the copy of TOR is TOR99999, found after reading every one of them.
void BM_Prb_GetNewCodiceCiclo(benchmark::State &st)
{
    DittaBenchPrb ditta(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
                                       "99999) INSERT INTO PRDCicli (IdCiclo) SELECT 'TOR' || i FROM n;\n"));
    const QString lettura = QStringLiteral("SELECT IdCiclo FROM PRDCicli WHERE IdCiclo LIKE ") + QuotedStrN(QStringLiteral("TOR%"));
    TCoppiaTempi tempi;
    QString codice;
    qint64 letti = 0;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { codice = ditta.Modulo->GetNewCodiceCiclo(QStringLiteral("TOR")); },
            [&] {
                letti = 0;
                TXLetturaRighe righe(ditta.Db, lettura);
                while (righe.Prossima())
                    letti += righe.Testo(0).size();
            });
        if (codice != QStringLiteral("TOR99999"))
            st.SkipWithError("codice diverso da TOR99999");
    }
    tempi.Pubblica(st, 99999);
}
BENCHMARK(BM_Prb_GetNewCodiceCiclo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 100 orders of 10 rows (from 1) and 10 orders of 10 rows (from 1,000): all the rows of either set
// removed, heads and all, then rolled back.
void BM_Prb_EliminaOrdiniTerzisti(benchmark::State &st)
{
    DittaBenchPrb ditta(QStringLiteral("INSERT INTO PRDODP (KODP, FlStato) VALUES (1, 2);\n") +
                        DatiOrdiniBench(1, 100, 10) + DatiOrdiniBench(1000, 10, 10));
    auto elenco = [](int primo, int ordini) {
        std::vector<qint64> chiavi;
        for (int i = 0; i < ordini * 10; ++i)
            chiavi.push_back(qint64(primo) * 100 + i);
        return ElencoChiaviPrb(chiavi);
    };
    const QString grande = elenco(1, 100), piccolo = elenco(1000, 10);
    TCoppiaTempi tempi;
    QString errore;
    bool riuscite = true;
    auto elimina = [&](const QString &lista) {
        ditta.Db.StartTransaction();
        const double t = Secondi([&] { riuscite = ditta.Modulo->EliminaOrdiniTerzisti(lista, errore) && riuscite; });
        ditta.Db.Rollback();
        return t;
    };
    for (auto _ : st) {
        double m, r;
        if (tempi.Iterazioni % 2 == 0) {
            m = elimina(grande);
            r = elimina(piccolo);
        } else {
            r = elimina(piccolo);
            m = elimina(grande);
        }
        tempi.Aggiungi(st, m, r);
        if (!riuscite) {
            st.SkipWithError(errore.toStdString().c_str());
            break;
        }
    }
    tempi.Pubblica(st, 1000);
}
BENCHMARK(BM_Prb_EliminaOrdiniTerzisti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
