// The user group assignments: saving 2,000 of them (100 groups of 20 users) against the same delete
// and inserts run on the connection in one transaction.

#include "coppia_tempi.h"

#include "crm/lists/tables/assegnazioni_gruppi.h"
#include "data/connection.h"
#include "data/script_sql.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

QString SchemaAssegnazioni()
{
    QString s = QStringLiteral(
        "CREATE TABLE xcom_Utenti (IdOperatore SMALLINT NOT NULL PRIMARY KEY, DsOperatore VARCHAR(30), "
        "Parametri TEXT);\n"
        "CREATE TABLE xcom_GruppiUtenti (IdGruppo VARCHAR(8) NOT NULL PRIMARY KEY, DsGruppo VARCHAR(50));\n"
        "CREATE TABLE xcom_AssGruUte (IdGruppo VARCHAR(8) NOT NULL, IdOperatore SMALLINT NOT NULL, "
        "PRIMARY KEY (IdGruppo, IdOperatore));\n");
    for (int u = 1; u <= 200; ++u)
        s += QStringLiteral("INSERT INTO xcom_Utenti VALUES (%1, 'Utente %1', '');\n").arg(u);
    for (int g = 0; g < 100; ++g) {
        s += QStringLiteral("INSERT INTO xcom_GruppiUtenti VALUES ('G%1', 'Gruppo %1');\n").arg(g, 3, 10, QLatin1Char('0'));
        for (int i = 0; i < 20; ++i)
            s += QStringLiteral("INSERT INTO xcom_AssGruUte VALUES ('G%1', %2);\n")
                     .arg(g, 3, 10, QLatin1Char('0'))
                     .arg(1 + (g * 7 + i * 11) % 200);
    }
    return s;
}

void BM_Assegnazioni_Salvataggio(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("assegnazioni.db"));
    CreaDatabaseSQLite(file, SchemaAssegnazioni());
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("BenchAssegnazioni"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    TAssegnazioniGruppi a(DefinizioneUtentiGruppi());
    if (!a.Carica(db).isEmpty()) {
        st.SkipWithError("nessun gruppo");
        return;
    }
    QList<QPair<QString, int>> coppie;
    for (const TGruppoAssegnazioni &g : a.Gruppi())
        for (const TObjNodeGU &m : g.Membri)
            coppie.append({m.IdGruppo, m.IdMembro.toInt()});
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(st, [&] { a.Salva(db); },
                     [&] {
                         db.StartTransaction();
                         db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_AssGruUte"));
                         QSqlQuery q(db.Connessione());
                         q.prepare(QStringLiteral("INSERT INTO xcom_AssGruUte (IdGruppo, IdOperatore) VALUES (?, ?)"));
                         for (const auto &c : coppie) {
                             q.bindValue(0, c.first);
                             q.bindValue(1, c.second);
                             q.exec();
                         }
                         q.finish();
                         db.Commit();
                     });
        if (coppie.size() != 2000 || db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_AssGruUte")).toInt() != 2000)
            st.SkipWithError("assegnazioni diverse da 2.000");
    }
    tempi.Pubblica(st, int(coppie.size()));
}
BENCHMARK(BM_Assegnazioni_Salvataggio)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
