// The search window against the work it stands on: opening it to its first painted page on
// 100,000 rows (row limit raised to 100,000) against the same SELECT opened in a query alone; and
// with the default limit, the first page on 1,000,000 rows against the same on 10,000.

#include "ambiente_bench.h"
#include "coppia_tempi.h"

#include "base/errori.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ui/controls/griglia.h"
#include "ui/lookup/finestra_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
using Orologio = std::chrono::steady_clock;

void ScriviDescrittore(const QString &file, const QString &select)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw EXError(QStringLiteral("Descrittore non scritto: ") + file);
    f.write(("Descrizione=Prova\r\nSelect=" + select +
             "\r\nCampi=5\r\nCampo00=Id;60;1;0\r\nCampo01=Codice;100;1;0\r\nCampo02=Descrizione;250;1;0\r\n"
             "Campo03=Prezzo;80;1;0\r\nCampo04=Note;200;1;0\r\n")
                .toUtf8());
}

// Closes the search window once its grid has painted, and notes when.
class TChiusuraAlDisegno : public QObject
{
  public:
    Orologio::time_point Dipinta;
    QStringList SQL;

  protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !FInAttesa) {
            auto *griglia = qobject_cast<TKDBGriglia *>(o->parent());
            auto *finestra = griglia ? qobject_cast<TFRicerca *>(griglia->window()) : nullptr;
            if (finestra && o == griglia->viewport()) {
                FInAttesa = true;
                // After this paint has run.
                QMetaObject::invokeMethod(
                    finestra,
                    [this, finestra] {
                        Dipinta = Orologio::now();
                        SQL = finestra->qFind->SQL();
                        FInAttesa = false;
                        finestra->reject();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

  private:
    bool FInAttesa = false;
};

// Seconds from the call to the first painted page.
double PrimaPagina(TXDatabase &db, const QString &codice, TChiusuraAlDisegno &chiusura)
{
    TRicerca ricerca;
    ricerca.DataBase = &db;
    ricerca.Descrittore = codice;
    QString valore;
    const auto t0 = Orologio::now();
    ApriRicerca(nullptr, ricerca, QStringLiteral("ID"), 0, QString(), valore);
    return std::chrono::duration<double>(chiusura.Dipinta - t0).count();
}

struct TAmbienteRicerca {
    QTemporaryDir Cartella;
    TXDatabase Grande;
    TChiusuraAlDisegno Chiusura;
    QString PathPrecedente;

    TAmbienteRicerca()
    {
        const QString diz = Cartella.filePath(QStringLiteral("diz")) + QLatin1Char('/');
        QDir().mkpath(diz);
        ScriviDescrittore(diz + QStringLiteral("BenchRicerca.ric"),
                          QStringLiteral("ID, CODICE, DESCRIZIONE, PREZZO, NOTE FROM ") +
                              QLatin1String(TabellaBench));
        ScriviDescrittore(diz + QStringLiteral("Grande.ric"),
                          QStringLiteral("ID, CODICE, DESCRIZIONE, PREZZO, NOTE FROM Grande"));
        ScriviDescrittore(diz + QStringLiteral("Piccola.ric"),
                          QStringLiteral("ID, CODICE, DESCRIZIONE, PREZZO, NOTE FROM Piccola"));
        // A code's table: its key is its order.
        const QString tabella = QStringLiteral(
            "CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, CODICE VARCHAR(20), DESCRIZIONE VARCHAR(60), "
            "PREZZO DOUBLE PRECISION, NOTE VARCHAR(60));\n"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO %1 SELECT i, printf('C%08d', i), 'Descrizione della riga ' || i, i * 0.5, "
            "'Nota ' || (i % 997) FROM n;\n");
        CreaDatabaseSQLite(Cartella.filePath(QStringLiteral("ricerca.db")),
                           tabella.arg(QStringLiteral("Grande")).arg(1000000) +
                               tabella.arg(QStringLiteral("Piccola")).arg(10000));
        Grande.SetTipoDataBase(tdbSQLite);
        Grande.SetPathDizionario(diz);
        Grande.Params().SetValues(QStringLiteral("Database"),
                                  Cartella.filePath(QStringLiteral("ricerca.db")));
        Grande.Open();
        PathPrecedente = Ambiente().Database().PathDizionario();
        Ambiente().Database().SetPathDizionario(diz);
        TXZoomConfig::CreateInstance(false, nullptr, 0);
        TXZoomConfig::SetConnessioneDizionario(&Grande);
        qApp->installEventFilter(&Chiusura);
    }
    ~TAmbienteRicerca()
    {
        qApp->removeEventFilter(&Chiusura);
        TXZoomConfig::SetConnessioneDizionario(nullptr);
        Ambiente().Database().SetPathDizionario(PathPrecedente);
        MaxRecordRicerca = 1000;
    }
};


void BM_Ricerca_Apertura(benchmark::State &st)
{
    TAmbienteRicerca a;
    MaxRecordRicerca = TAmbienteBench::RigheDatabase;
    // The statement the window sends, read from a first opening.
    PrimaPagina(Ambiente().Database(), QStringLiteral("BenchRicerca"), a.Chiusura);
    const QStringList sql = a.Chiusura.SQL;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        double finestra = 0, query = 0;
        auto soloQuery = [&] {
            TXQuery q;
            q.SetDatabase(&Ambiente().Database());
            q.SetSQL(sql);
            const auto t0 = Orologio::now();
            q.Open();
            query = std::chrono::duration<double>(Orologio::now() - t0).count();
            if (q.RecordCount() != TAmbienteBench::RigheDatabase)
                st.SkipWithError("righe mancanti");
        };
        if (tempi.Iterazioni % 2 == 0) {
            finestra = PrimaPagina(Ambiente().Database(), QStringLiteral("BenchRicerca"), a.Chiusura);
            soloQuery();
        } else {
            soloQuery();
            finestra = PrimaPagina(Ambiente().Database(), QStringLiteral("BenchRicerca"), a.Chiusura);
        }
        tempi.Aggiungi(st, finestra, query);
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Ricerca_Apertura)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Ricerca_Limite(benchmark::State &st)
{
    TAmbienteRicerca a;
    PrimaPagina(a.Grande, QStringLiteral("Grande"), a.Chiusura);
    PrimaPagina(a.Grande, QStringLiteral("Piccola"), a.Chiusura);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        double grande, piccola;
        if (tempi.Iterazioni % 2 == 0) {
            grande = PrimaPagina(a.Grande, QStringLiteral("Grande"), a.Chiusura);
            piccola = PrimaPagina(a.Grande, QStringLiteral("Piccola"), a.Chiusura);
        } else {
            piccola = PrimaPagina(a.Grande, QStringLiteral("Piccola"), a.Chiusura);
            grande = PrimaPagina(a.Grande, QStringLiteral("Grande"), a.Chiusura);
        }
        tempi.Aggiungi(st, grande, piccola);
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Ricerca_Limite)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
