// The fulfilment of a customer order: every row of an order of 1,000 rows taken by a delivery note
// row, then the head's state, against the same reads and updates as plain statements.

#include "coppia_tempi.h"

#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "documents/sales/dmis_orc.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
constexpr int RigheBenchEvasione = 1000;

struct DittaBenchEvasione {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMISOrc> Modulo;

    DittaBenchEvasione()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        QString script;
        for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql"}) {
            QFile f(PercorsoProva(ppRisorse, nome));
            if (f.open(QIODevice::ReadOnly))
                script += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
        }
        script += QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlEsportaBol, "
                                 "FlEsportaFat, FlProdotto) VALUES (2, '', 1, 1, 1, 1);\n"
                                 "INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero) VALUES "
                                 "(1, 'OC', 2026, 1, 1);\n");
        QStringList righe, bolla;
        for (int r = 1; r <= RigheBenchEvasione; ++r) {
            righe << QStringLiteral("(1, %1, %1, 1, 1000000, 100, 100, 120, 120)").arg(r);
            bolla << QStringLiteral("(1, %1, %1, %1, 1)").arg(r);
        }
        script += QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, QuantitaOrd, "
                                 "ImportoNN, ControvaloreNN, ImportoLordo, ControvaloreL) VALUES ") +
                  righe.join(QStringLiteral(",\n")) +
                  QStringLiteral(";\nINSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, KOrdineR, Quantita) "
                                 "VALUES ") +
                  bolla.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
        CreaDatabaseSQLite(file, script);
        Db.SetDatabaseName(QStringLiteral("BenchEvasione"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo.reset(CreaDataModule<TDMISOrc>(nullptr));
        Modulo->SetDatabase(&Db);
    }
};

void BM_Evasione_AggiornaRigheTestaOrdine(benchmark::State &st)
{
    DittaBenchEvasione ditta;
    TXQuery doc;
    doc.SetDatabase(&ditta.Db);
    doc.SetSQL(QStringLiteral("SELECT KOrdineR, Quantita, QuantitaSaldo, KPrelieviR, FlSaldoRigo, ImportoNN, ImportoLordo "
                              "FROM BolleCliRighe WHERE KBolleCliT = 1 ORDER BY NumOrdine"));
    // The order's rows and head as keyed tables: each row read by key and written by its post.
    TXClientTable righe, teste;
    for (auto [t, tabella, chiave] : {std::tuple{&righe, "OrdiniCliRighe", "KOrdiniCliR"},
                                      std::tuple{&teste, "OrdiniCliTeste", "KOrdiniCliT"}}) {
        t->SetDBConnection(&ditta.Db);
        t->SetXTableName(QLatin1String(tabella));
        t->SetIndexFieldNames(QLatin1String(chiave));
        t->SetXWhereVuoto(QLatin1String(chiave) + QStringLiteral(" = -1"));
        t->Open();
    }
    const auto spedite = [&ditta] {
        QSqlQuery q = ditta.Db.Esegui(QStringLiteral("SELECT SUM(QuantitaSpe) FROM OrdiniCliRighe"));
        return q.next() ? q.value(0).toDouble() : -1;
    };
    double prima = spedite();
    TCoppiaTempi tempi;
    int fatte = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // The callers run the updates inside their document's transaction.
                ditta.Db.StartTransaction();
                fatte = 0;
                doc.Open();
                for (; !doc.Eof(); doc.Next())
                    fatte += ditta.Modulo->AggiornaRigoOrdine(2, 0, 0, &doc, &righe, 0, 0) ? 1 : 0;
                doc.Close();
                ditta.Modulo->AggiornaStatoTestaOrdine(1, &teste, false);
                ditta.Db.Commit();
            },
            [&] {
                // The same work by hand: each row read, its quantities, state and values written, then
                // the rows' states counted for the head.
                ditta.Db.StartTransaction();
                QSqlQuery d = ditta.Db.Esegui(QStringLiteral(
                    "SELECT KOrdineR, Quantita, QuantitaSaldo FROM BolleCliRighe WHERE KBolleCliT = 1 ORDER BY NumOrdine"));
                QSqlQuery leggi(ditta.Db.Connessione()), scrivi(ditta.Db.Connessione());
                leggi.prepare(QStringLiteral("SELECT * FROM OrdiniCliRighe WHERE KOrdiniCliR = ?"));
                scrivi.prepare(QStringLiteral("UPDATE OrdiniCliRighe SET QuantitaSpe = ?, QuantitaSal = ?, FlStato = ?, "
                                              "ImportoSpedito = ?, ControvSpedito = ?, ImportoSpeditoL = ?, "
                                              "ControvSpeditoL = ? WHERE KOrdiniCliR = ?"));
                while (d.next()) {
                    leggi.addBindValue(d.value(0));
                    leggi.exec();
                    leggi.next();
                    const double ord = leggi.value(QStringLiteral("QuantitaOrd")).toDouble();
                    const double spe = leggi.value(QStringLiteral("QuantitaSpe")).toDouble() + d.value(1).toDouble();
                    const double sal = leggi.value(QStringLiteral("QuantitaSal")).toDouble() + d.value(2).toDouble();
                    const double q = (spe + sal) / ord;
                    scrivi.addBindValue(spe);
                    scrivi.addBindValue(sal);
                    scrivi.addBindValue(ord - spe - sal > 0 ? 1 : 2);
                    for (const char *c : {"ImportoNN", "ControvaloreNN", "ImportoLordo", "ControvaloreL"})
                        scrivi.addBindValue(leggi.value(QLatin1String(c)).toDouble() * q);
                    scrivi.addBindValue(d.value(0));
                    scrivi.exec();
                }
                QSqlQuery s = ditta.Db.Esegui(QStringLiteral(
                    "SELECT R.FlStato FROM OrdiniCliRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo AND "
                    "C.FlTipoDocumento = 2 AND C.IdCausale = '') WHERE R.KOrdiniCliT = 1 AND ( C.FlEsportaOrd = 1 OR "
                    "C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 OR C.FlEsportaPak = 1 )"));
                int c[4] = {0, 0, 0, 0};
                while (s.next())
                    ++c[qBound(0, s.value(0).toInt(), 3)];
                ditta.Db.Esegui(QStringLiteral("UPDATE OrdiniCliTeste SET FlStato = %1 WHERE KOrdiniCliT = 1")
                                    .arg(c[0] + c[1] == 0 ? 2 : 1));
                ditta.Db.Commit();
            });
        const double dopo = spedite();
        if (fatte != RigheBenchEvasione || dopo != prima + 2 * RigheBenchEvasione)
            st.SkipWithError("righe diverse dalle attese");
        prima = dopo;
    }
    tempi.Pubblica(st, fatte);
}
BENCHMARK(BM_Evasione_AggiornaRigheTestaOrdine)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
