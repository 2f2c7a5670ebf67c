// The totals of the demo's documents as the demo's making computes them (the totals' pass of the
// documents' step: the company opened, every document computed and its records written in one
// transaction) against writing the same records with plain INSERTs in one transaction. Both start
// from a copy of the made demo with its totals tables emptied; its generated rows are there
// already, so the step's other passes, which would add them a second time, do not run. The
// records written by the reference are those of a first, untimed pass: the scripts that run after
// the step at the demo's making change some documents' records (retail takings, supplier
// invoices' postings), so the made demo's records are not the step's own.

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
#include <utility>
#include <vector>

namespace
{

const char *const TabelleTotaliBenchDemo[] = {"BolleCliTot",   "FattureCliTot", "OrdiniCliTot",  "OfferteCliTot",
                                              "VenditeDettTot", "BolleForTot",  "FattureForTot", "OrdiniForTot",
                                              "OfferteForTot", "FattureAutTot"};

const std::pair<const char *, const char *> ChiaviTotaliBenchDemo[] = {
    {"BolleCliTot", "KBolleCliT"},     {"FattureCliTot", "KFattCliT"},   {"OrdiniCliTot", "KOrdiniCliT"},
    {"OfferteCliTot", "KOfferteCliT"}, {"VenditeDettTot", "KVenditaDettT"}, {"BolleForTot", "KBolleForT"},
    {"FattureForTot", "KFattForT"},   {"OrdiniForTot", "KOrdiniForT"},   {"OfferteForTot", "KOfferteForT"},
    {"FattureAutTot", "KFattAutT"}};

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

    // The demo without the records the step wrote (how many: record_demo).
    std::vector<TRecordTabellaBench> records;
    int totaleRecord = 0;
    const QString vuota = dir.filePath(QStringLiteral("senza_totali.db"));
    QFile::copy(demo.DBAzienda, vuota);
    SuFileBench(vuota, [&](QSqlDatabase &db) {
        // A document without records (none on a sound demo: those of the scripts after the step get
        // theirs from the step after them) goes, so that both sides write the same records.
        for (const auto &[tot, chiave] : ChiaviTotaliBenchDemo) {
            QString base = QLatin1String(tot);
            base.chop(3);
            const bool vendite = base == QLatin1String("VenditeDett");
            const QString teste = base + (vendite ? QStringLiteral("T") : QStringLiteral("Teste"));
            const QString righe = base + (vendite ? QStringLiteral("R") : QStringLiteral("Righe"));
            const QString senza = QStringLiteral("SELECT %1 FROM %2 H WHERE NOT EXISTS (SELECT 1 FROM %3 X WHERE X.%1 = H.%1)")
                                      .arg(QLatin1String(chiave), teste, QLatin1String(tot));
            Esegui(db, QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(righe, QLatin1String(chiave), senza));
            Esegui(db, QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(teste, QLatin1String(chiave), senza));
        }
        int fatti = 0;
        for (const char *t : TabelleTotaliBenchDemo) {
            const QString restano = RateVariateBench(QLatin1String(t));
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT (%2)").arg(QLatin1String(t), restano)) || !q.next())
                throw std::runtime_error(q.lastError().text().toStdString());
            fatti += q.value(0).toInt();
            Esegui(db, QStringLiteral("DELETE FROM %1 WHERE NOT (%2)").arg(QLatin1String(t), restano));
        }
        st.counters["record_demo"] = fatti;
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
    // The records of a first pass, for the reference and the check of every timed one.
    prepara();
    CompletaTotaliDemo(copia);
    if (!MessaggiDocumentiDemo().isEmpty())
        throw std::runtime_error(MessaggiDocumentiDemo().first().toStdString());
    SuFileBench(copia.DBAzienda, [&](QSqlDatabase &db) {
        for (const char *t : TabelleTotaliBenchDemo) {
            TRecordTabellaBench r;
            r.Tabella = QLatin1String(t);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE NOT (%2)").arg(r.Tabella, RateVariateBench(r.Tabella))))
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
        }
    });
    for (auto _ : st) {
        prepara();
        const double motore = Secondi([&] { CompletaTotaliDemo(copia); });
        if (!MessaggiDocumentiDemo().isEmpty())
            st.SkipWithError(MessaggiDocumentiDemo().first().toStdString().c_str());
        // The same records as the reference writes, no more and no fewer.
        int scritti = 0;
        SuFileBench(copia.DBAzienda, [&](QSqlDatabase &db) {
            for (const char *t : TabelleTotaliBenchDemo) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT (%2)")
                                .arg(QLatin1String(t), RateVariateBench(QLatin1String(t)))) ||
                    !q.next())
                    throw std::runtime_error(q.lastError().text().toStdString());
                scritti += q.value(0).toInt();
            }
        });
        if (scritti != totaleRecord)
            st.SkipWithError("il motore non ha scritto gli stessi record del riferimento");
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
