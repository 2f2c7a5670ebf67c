// The base-registries rules: copying a customer's 2,000 document recipients to another account
// against the same INSERT statements run on the connection in one transaction; and the counterpart
// of a row found 10,000 times among 5,000 counterpart rows against its SELECT run alone as many
// times.

#include "coppia_tempi.h"

#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "registries/dmib_bas.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Holds a temporary SQLite company and the module working on it. Members are destroyed in reverse
// order, so Proprietario goes before Db and Db before Dir: keep this order, or the module's owner
// would outlive the connection, and the connection its folder. Modulo is a plain pointer that is
// not deleted here.
struct DittaBenchRegistri {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;

    explicit DittaBenchRegistri(const QString &script)
    {
        // The script has to create and fill the file before the connection opens it, and the
        // module receives the connection only once it is open.
        const QString file = Dir.filePath(QStringLiteral("registri.db"));
        CreaDatabaseSQLite(file, script);
        Db.SetDatabaseName(QStringLiteral("BenchRegistri"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
    }
};

QString SchemaRecapiti()
{
    // The recursive query counts i from 0 to 1999. All rows share account and destination, so
    // FlTipoDocumento, 1000 + i, is what keeps the primary key unique. The modulo tests mix the
    // content: ElencoCC is filled on every third row and NULL on the others, IdTesto is filled on
    // every fifth and empty elsewhere.
    QString s = QStringLiteral(
        "CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, "
        "IdDestinazione SMALLINT NOT NULL, RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', "
        "PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));\n"
        "CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL "
        "DEFAULT '', "
        "IdDestinazione SMALLINT NOT NULL DEFAULT 0, FlTipoDocumento SMALLINT NOT NULL DEFAULT 0, "
        "Nominativo VARCHAR(80) NOT NULL DEFAULT '', FlTipoInvio SMALLINT NOT NULL DEFAULT 0, "
        "Recapito VARCHAR(80) NOT NULL DEFAULT '', ElencoCC TEXT, IdTesto VARCHAR(8) NOT NULL DEFAULT '', "
        "FlUtilizzo SMALLINT NOT NULL DEFAULT 0, FlRecapitoDefault SMALLINT NOT NULL DEFAULT 0, "
        "kPostIN INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, IdDestinazione, "
        "FlTipoDocumento));\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 2000) "
        "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Nominativo, "
        "FlTipoInvio, "
        "Recapito, ElencoCC, IdTesto, FlRecapitoDefault) SELECT 'CL', '00000001', 0, 1000 + i, "
        "'Ufficio ' || i, i % 2, 'ufficio' || i || '@cliente.demo.it', CASE WHEN i % 3 = 0 THEN "
        "'copia' || i || '@cliente.demo.it' END, CASE WHEN i % 5 = 0 THEN 'T' || i ELSE '' END, i % 7 = 0 FROM n;\n");
    return s;
}

void BM_Registri_CopiaRecapiti(benchmark::State &st)
{
    DittaBenchRegistri ditta(SchemaRecapiti());
    TXDatabase &db = ditta.Db;
    const auto svuota = [&] {
        // Leaves only the source account, clearing the module's target 00000002 and the baseline's
        // 00000003 together.
        db.ExecuteDirect(QStringLiteral("DELETE FROM IDMCliFor WHERE IdConto <> '00000001'"));
    };
    // The statements the copy writes, as it writes them, for another account.
    QString err;
    // An untimed first copy, whose rows serve as the model for the baseline's statements. If it
    // fails there is nothing to compare, so the benchmark stops here.
    if (!ditta.Modulo->CopiaAnagraficaRecapiti(QStringLiteral("CL"), QStringLiteral("00000001"),
                                               QStringLiteral("CL"), QStringLiteral("00000002"), true, err)) {
        st.SkipWithError(err.toStdString().c_str());
        return;
    }
    QStringList istruzioni;
    {
        // The enclosing block destroys the query before svuota deletes the rows it was reading.
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT * FROM IDMCliFor WHERE IdConto = '00000002'"));
        while (q.next()) {
            QStringList nomi, valori;
            // Names and values come from the record, so the statements follow the columns of the
            // table without listing them.
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                nomi << r.fieldName(i);
                const QVariant v = q.value(i);
                // A different account lets both sides write in the same iteration without
                // colliding on the primary key. The NULL test comes before the type test because
                // an empty ElencoCC would otherwise be written as a quoted empty string; quotes
                // inside texts are doubled.
                if (r.fieldName(i) == QLatin1String("IdConto"))
                    valori << QStringLiteral("'00000003'");
                else if (v.isNull())
                    valori << QStringLiteral("NULL");
                else if (v.typeId() == QMetaType::QString)
                    valori << QStringLiteral("N'") +
                                  v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                                  QLatin1Char('\'');
                else
                    valori << v.toString();
            }
            istruzioni << QStringLiteral("INSERT INTO IDMCliFor\n( ") + nomi.join(QStringLiteral(", ")) +
                              QStringLiteral(" )\nVALUES( ") + valori.join(QStringLiteral(", ")) +
                              QStringLiteral(" )");
        }
    }
    // Removes the model rows too, so the first iteration starts like the later ones, with the
    // source account alone.
    svuota();
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                if (!ditta.Modulo->CopiaAnagraficaRecapiti(QStringLiteral("CL"), QStringLiteral("00000001"),
                                                           QStringLiteral("CL"), QStringLiteral("00000002"),
                                                           true, err))
                    st.SkipWithError(err.toStdString().c_str());
            },
            [&] {
                // One transaction for all the inserts: without it SQLite would commit each of the
                // 2,000 on its own, and the baseline would mostly measure those commits.
                db.StartTransaction();
                for (const QString &i : std::as_const(istruzioni))
                    db.ExecuteDirect(i);
                db.Commit();
            });
        // Both targets are counted after the pair has run and before they are emptied, so a side
        // that wrote too few rows stops the benchmark instead of giving a misleading time.
        const int copiate =
            db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM IDMCliFor WHERE IdConto = '00000002'")).toInt();
        const int scritte =
            db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM IDMCliFor WHERE IdConto = '00000003'")).toInt();
        if (copiate != 2000 || scritte != 2000)
            st.SkipWithError("righe copiate diverse da 2.000");
        // The next iteration inserts the same keys again, so the rows must go first; the pause
        // keeps this deletion out of the library's own timers.
        st.PauseTiming();
        svuota();
        st.ResumeTiming();
    }
    tempi.Pubblica(st, 2000);
}
BENCHMARK(BM_Registri_CopiaRecapiti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 50 kinds of row, each with its counterparts by 4 groups, 5 activities and 5 warehouses.
QString SchemaContropartite()
{
    // i is split into mixed digits, so each combination appears once: 1237 gives T12 (1237 / 100),
    // M01 (49 % 4), A02 (247 % 5) and warehouse 2 (1237 % 5). A zero group or activity becomes an
    // empty string, the generic value the search also accepts. The insert has no column list, so
    // its nine values must follow the order of the table. The account's M02 and A03 are both among
    // the generated codes.
    return QStringLiteral(
        "CREATE TABLE ClientiProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CP', IdConto VARCHAR(8) NOT NULL "
        "PRIMARY KEY, "
        "RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdMastro VARCHAR(8) NOT NULL DEFAULT '', "
        "IdAttivita VARCHAR(3) NOT NULL DEFAULT '');\n"
        "INSERT INTO ClientiProvv (IdConto, RagioneSociale, IdMastro, IdAttivita) VALUES ('P0000001', "
        "'Prospetto', "
        "'M02', 'A03');\n"
        "CREATE TABLE Contropartite (IdTipo VARCHAR(3) NOT NULL, IdMastro VARCHAR(8) NOT NULL DEFAULT '', "
        "IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdMagazzino INTEGER NOT NULL DEFAULT 0, "
        "IdConto VARCHAR(8) NOT NULL DEFAULT '', IdContoStorno VARCHAR(8) NOT NULL DEFAULT '', "
        "IdContoCCR VARCHAR(8) NOT NULL DEFAULT '', IdVoceCR VARCHAR(8) NOT NULL DEFAULT '', "
        "IdCommessa VARCHAR(10) NOT NULL DEFAULT '', PRIMARY KEY (IdTipo, IdMastro, IdAttivita, "
        "IdMagazzino));\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 5000) "
        "INSERT INTO Contropartite SELECT printf('T%02d', i / 100), CASE WHEN (i / 25) % 4 = 0 THEN '' ELSE "
        "printf('M%02d', (i / 25) % 4) END, CASE WHEN (i / 5) % 5 = 0 THEN '' ELSE printf('A%02d', (i / 5) % "
        "5) END, "
        "i % 5, printf('07%06d', i), printf('09%06d', i), 'CCR', 'V', '' FROM n;\n");
}

void BM_Registri_TrovaContropartita(benchmark::State &st)
{
    DittaBenchRegistri ditta(SchemaContropartite());
    TDMIBbas &m = *ditta.Modulo;
    // Checked before timing, because a partly filled table would make both sides faster without
    // any error.
    if (ditta.Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Contropartite")).toInt() != 5000) {
        st.SkipWithError("contropartite diverse da 5.000");
        return;
    }
    // Kinds repeat every 50 calls and warehouses every 7, so the same pair comes back every 350
    // calls, and the 10,000 calls go over those pairs more than 28 times.
    constexpr int Chiamate = 10000;
    // The rows of one document: the same account, kinds and warehouses changing.
    const auto tipo = [](int i) { return QStringLiteral("T%1").arg(i % 50, 2, 10, QLatin1Char('0')); };
    TXQuery sola;
    sola.SetDatabase(&ditta.Db);
    sola.UsaDizionario = false;
    int trovate = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Cleared on each run because the check below expects the count of a single run:
                // the results add up to Chiamate only if every call contributes 1.
                trovate = 0;
                QString ricavo, ccr, voce, commessa;
                // Warehouses go from 0 to 6 while the table stops at 4, so 5 and 6 can only be
                // served by the rows of warehouse 0. The last argument alternates between false
                // and true.
                for (int i = 0; i < Chiamate; ++i)
                    trovate += m.TrovaContropartita(tipo(i), QStringLiteral("CP"), QStringLiteral("P0000001"),
                                                    i % 7, ricavo, ccr, voce, commessa, 0, i % 2 == 1);
            },
            [&] {
                for (int i = 0; i < Chiamate; ++i) {
                    sola.Close();
                    // M02 and A03 are the group and activity of account P0000001, written out
                    // here, so they must change together with its row in ClientiProvv. The filter
                    // matches 8 rows for warehouses 1 to 4 (two groups, two activities, two
                    // warehouses) and 4 for warehouses 0, 5 and 6.
                    sola.SetSQL(QStringList{
                        QStringLiteral("SELECT * FROM Contropartite"),
                        QStringLiteral("WHERE IdTipo = N'") + tipo(i) +
                            QStringLiteral(
                                "' AND (IdMastro = N'M02' OR IdMastro = '') AND (IdAttivita = N'A03' OR "
                                "IdAttivita = '') AND (IdMagazzino = ") +
                            QString::number(i % 7) + QStringLiteral(" OR IdMagazzino = 0)")});
                    sola.Open();
                }
                // The loop closes the query only at the start of the next call, so the last one is
                // closed here, still inside the timed part.
                sola.Close();
            });
        if (trovate != Chiamate)
            st.SkipWithError("contropartite non trovate");
    }
    // The figure passed is the size of the table, not the 10,000 calls made by each side.
    tempi.Pubblica(st, 5000);
}
// Two iterations at least, so that each side runs first once (one iteration takes seconds).
BENCHMARK(BM_Registri_TrovaContropartita)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
