// Cash-basis amounts: the collected amount of 2,000 customer documents, each an open item of two
// instalments with collection expenses, two collections and an apportioned share, against opening
// the item's collections statement (qIncassiPart) and reading its rows alone.

#include "coppia_tempi.h"

#include "accounting/cassa/dmib_bcs.h"
#include "accounting/partite/dmib_pcf.h"
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
QString RisorsaCassa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File non trovato: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

constexpr const char *kSchemaCassa = R"(
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) PRIMARY KEY, FlScadenza SMALLINT, FlTipoPagamento VARCHAR(2),
  FlEffetto SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiMovScadenze VALUES ('RB', 1, 'RB', 1), ('FT', 1, 'RD', 0), ('SI', 2, 'RD', 0), ('IN', 4, 'RD', 0),
  ('SC', 3, 'SC', 0), ('RS', 4, 'RB', 1);
CREATE TABLE Configurazioni (Modulo VARCHAR(4), NumConfig VARCHAR(2), Opzioni TEXT, PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE MovContabili (KMovCon INTEGER PRIMARY KEY, KMovConT INTEGER NOT NULL DEFAULT 0);
)";

constexpr int NumPartite = 2000;

struct DittaBenchCassa {
    QTemporaryDir Dir;
    TXDatabase Db;
    TDMIBPCF Pcf;
    TDMIBBcs Bcs;
    std::unique_ptr<TXKP7Config> Config;
    TApplConfig ApplConfigSalvata = ApplConfig;

    DittaBenchCassa()
    {
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        const QString file = Dir.filePath(QStringLiteral("cassa.db"));
        CreaDatabaseSQLite(file, RisorsaCassa("/schema/saldi_conti.sql") + QLatin1Char('\n') +
                                     RisorsaCassa("/schema/partite.sql") + QLatin1Char('\n') +
                                     QLatin1String(kSchemaCassa) + QLatin1Char('\n') +
                                     RisorsaCassa("/schema/cassa.sql"));
        Db.SetDatabaseName(QStringLiteral("BenchCassa"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Pcf.SetDatabase(&Db);
        Bcs.SetDatabase(&Db);
        Bcs.SetPCF(&Pcf);
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
        Db.StartTransaction();
        QSqlQuery q(Db.Connessione());
        q.prepare(QStringLiteral("INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, "
                                 "IdConto, IdTipoMovimento, DataDocumento, NumDocumento, DataMovimento, Dare, Avere, DareDiv, "
                                 "AvereDiv, FlLibero01) VALUES (?, 1, 2024, ?, ?, 'CL', ?, ?, '2024-03-01 00:00:00', ?, ?, "
                                 "?, ?, ?, ?, ?)"));
        int k = 0;
        const auto riga = [&](int partita, int rata, const char *movimento, const char *data, double dare, double avere,
                              int libero) {
            const QVariantList v{++k,  partita, rata,  QStringLiteral("C%1").arg(partita % 100), QLatin1String(movimento),
                                 QString::number(partita), QLatin1String(data), dare, avere, dare, avere, libero};
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v[i]);
            if (!q.exec())
                throw EXError(q.lastError().text());
        };
        for (int p = 1; p <= NumPartite; ++p) {
            riga(p, 1, "FT", "2024-03-01 00:00:00", 200, 0, 0);
            riga(p, 1, "SI", "2024-03-01 00:00:00", 5, 0, 0);
            riga(p, 1, "IN", "2024-04-10 00:00:00", 0, 100, 0);
            riga(p, 1, "IN", "2024-05-10 00:00:00", 0, 50, 0);
            riga(p, 2, "FT", "2024-03-01 00:00:00", 100, 0, 0);
            riga(p, 2, "SC", "2024-04-15 00:00:00", 0, 30, 1);
        }
        Db.Commit();
    }
    ~DittaBenchCassa()
    {
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        ApplConfig = ApplConfigSalvata;
    }
};

void BM_CalcolaIncassatoClienti(benchmark::State &st)
{
    DittaBenchCassa d;
    const TDateTime al = EncodeDate(2024, 6, 30), data = EncodeDate(2024, 3, 1);
    TXQuery solo;
    solo.UsaDizionario = false;
    solo.SetDatabase(&d.Db);
    solo.SetSQL(TDMIBBcs::SQLIncassiPart(true));
    TCoppiaTempi t;
    double totale = 0;
    for (auto _ : st) {
        t.Misura(
            st,
            [&] {
                totale = 0;
                for (int p = 1; p <= NumPartite; ++p)
                    totale += d.Bcs.CalcolaIncassatoClienti(2024, p, 1, al, data, QString::number(p));
            },
            [&] {
                double somma = 0;
                for (int p = 1; p <= NumPartite; ++p) {
                    solo.Close();
                    solo.ParamByName(QStringLiteral("DataFine"))->SetAsDateTime(al);
                    solo.ParamByName(QStringLiteral("Esercizio"))->SetAsInteger(2024);
                    solo.ParamByName(QStringLiteral("Protocollo"))->SetAsInteger(p);
                    solo.ParamByName(QStringLiteral("DataDocumento"))->SetAsDateTime(data);
                    solo.ParamByName(QStringLiteral("NumDocumento"))->SetAsString(QString::number(p));
                    solo.Open();
                    for (; !solo.Eof(); solo.Next())
                        somma += solo.FieldByName(QStringLiteral("ImpMovimento"))->AsFloat();
                }
                solo.Close();
                benchmark::DoNotOptimize(somma);
            });
    }
    // 95 + 50 + 30 on each document.
    if (qAbs(totale - 175.0 * NumPartite) > 0.001)
        st.SkipWithError("totale inatteso");
    t.Pubblica(st, NumPartite);
}
BENCHMARK(BM_CalcolaIncassatoClienti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
