// The totals of the demo's documents as the demo's making computes them (the documents' step: the
// company opened, every document computed and its records written in one transaction) against
// writing the same records with plain INSERTs in one transaction. Both start from a copy of the
// made demo with its totals tables emptied.

#include "coppia_tempi.h"

#include "shell/demo.h"
#include "shell/demo_documenti.h"

#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <tuple>
#include <vector>

namespace
{

const char *const TabelleTotaliBenchDemo[] = {"BolleCliTot",   "FattureCliTot", "OrdiniCliTot",  "OfferteCliTot",
                                              "VenditeDettTot", "BolleForTot",  "FattureForTot", "OrdiniForTot",
                                              "OfferteForTot", "FattureAutTot"};

// The instalments a user changed by hand are what the step reads, not what it writes: they stay.
QString RateVariateBench(const QString &tabella)
{
    for (const auto &[tot, testa, chiave] : {std::tuple{"BolleCliTot", "BolleCliTeste", "KBolleCliT"},
                                             std::tuple{"FattureCliTot", "FattureCliTeste", "KFattCliT"},
                                             std::tuple{"OrdiniCliTot", "OrdiniCliTeste", "KOrdiniCliT"}})
        if (tabella == QLatin1String(tot))
            return QStringLiteral("TipoRecord = 'SCD' AND %1 IN (SELECT %1 FROM %2 WHERE FlScadVariate <> 0)")
                .arg(QLatin1String(chiave), QLatin1String(testa));
    return QStringLiteral("0 = 1");
}

struct TRecordTabellaBench {
    QString Tabella;
    QStringList Colonne;
    std::vector<QVariantList> Righe;
};

// Runs `lavoro` on a connection of its own to the file.
template <class F> void SuFileBench(const QString &file, F &&lavoro)
{
    const QString nome = QStringLiteral("bench_totali_demo");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        lavoro(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

void Esegui(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
}

void BM_TotaliDemo_CreazioneControInsert(benchmark::State &st)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());

    // The records the step wrote, and the demo without them.
    std::vector<TRecordTabellaBench> records;
    int totaleRecord = 0;
    const QString vuota = dir.filePath(QStringLiteral("senza_totali.db"));
    QFile::copy(demo.DBAzienda, vuota);
    SuFileBench(vuota, [&](QSqlDatabase &db) {
        for (const char *t : TabelleTotaliBenchDemo) {
            TRecordTabellaBench r;
            r.Tabella = QLatin1String(t);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            const QString restano = RateVariateBench(r.Tabella);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE NOT (%2)").arg(r.Tabella, restano)))
                throw std::runtime_error(q.lastError().text().toStdString());
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                r.Colonne << rec.fieldName(i);
            while (q.next()) {
                QVariantList v;
                for (int i = 0; i < rec.count(); ++i)
                    v << q.value(i);
                r.Righe.push_back(v);
            }
            totaleRecord += int(r.Righe.size());
            records.push_back(std::move(r));
            Esegui(db, QStringLiteral("DELETE FROM %1 WHERE NOT (%2)").arg(QLatin1String(t), restano));
        }
        Esegui(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    });

    TCoppiaTempi tempi;
    TAmbienteDemo copia = demo;
    copia.DBAzienda = dir.filePath(QStringLiteral("lavoro.db"));
    const auto prepara = [&] {
        for (const QString &f : QStringList{copia.DBAzienda, copia.DBAzienda + QStringLiteral("-wal"),
                                            copia.DBAzienda + QStringLiteral("-shm")})
            QFile::remove(f);
        QFile::copy(vuota, copia.DBAzienda);
    };
    for (auto _ : st) {
        prepara();
        const double motore = Secondi([&] { CompletaDocumentiDemo(copia); });
        if (!MessaggiDocumentiDemo().isEmpty())
            st.SkipWithError(MessaggiDocumentiDemo().first().toStdString().c_str());
        prepara();
        const double riferimento = Secondi([&] {
            SuFileBench(copia.DBAzienda, [&](QSqlDatabase &db) {
                Esegui(db, QStringLiteral("BEGIN"));
                for (const TRecordTabellaBench &r : records) {
                    QStringList segni;
                    for (int i = 0; i < r.Colonne.size(); ++i)
                        segni << QStringLiteral("?");
                    QSqlQuery q(db);
                    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(r.Tabella, r.Colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))));
                    for (const QVariantList &riga : r.Righe) {
                        for (int i = 0; i < riga.size(); ++i)
                            q.bindValue(i, riga[i]);
                        if (!q.exec())
                            throw std::runtime_error(q.lastError().text().toStdString());
                    }
                }
                Esegui(db, QStringLiteral("COMMIT"));
            });
        });
        tempi.Aggiungi(st, motore, riferimento);
    }
    tempi.Pubblica(st, totaleRecord);
}
BENCHMARK(BM_TotaliDemo_CreazioneControInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
