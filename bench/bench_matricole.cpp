// The serial-number module: 1,000 serials created from the registered codes of a class holding
// 100,000 codes, against the same with 1,000 codes; and the print groups of a row of 10,000 serials,
// against reading the row's serials alone.

#include "coppia_tempi.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "percorsi_prova.h"
#include "warehouse/serials/dmib_mat.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

QString SchemaMatricoleBench()
{
    QString s;
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/cicli.sql", "/schema/matricole.sql"}) {
        QFile f(PercorsoProva(ppRisorse, nome));
        if (f.open(QIODevice::ReadOnly))
            s += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    // SN: "SN" and a progressive of 6 from the registered codes.
    s += QStringLiteral(
        "INSERT INTO MATClassi (IdClasseMat, FlTipoClasse, FlUnivoca, Incremento) VALUES ('SN', 0, 0, 1);\n"
        "INSERT INTO MATClassiD (IdClasseMat, NumOrdine, Criterio, Lunghezza, Valore) VALUES ('SN', 1, 0, 0, 'SN'), "
        "('SN', 2, 11, 6, '0');\n"
        "INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesMatricole, IdClasseMat) VALUES ('P1', 'Caldaia', 1, 'SN');\n");
    return s;
}

struct DittaBenchMatricole {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBMat> Modulo;

    DittaBenchMatricole(const QString &nome, const QString &script)
    {
        const QString file = Dir.filePath(QStringLiteral("matricole.db"));
        CreaDatabaseSQLite(file, SchemaMatricoleBench() + script);
        Db.SetDatabaseName(nome);
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo.reset(CreaDataModule<TDMIBMat>(nullptr));
        Modulo->SetDatabase(&Db);
    }
};

// Codes SN000001 ... of the product.
QString Codici(int quanti)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) SELECT 'P1', "
                          "printf('SN%06d', i), 'SN' FROM n;\n")
        .arg(quanti);
}

// 1,000 serials created inside a transaction rolled back after, so that each run starts alike.
double Crea(DittaBenchMatricole &d, int attesi, bool &ok)
{
    QStringList lista;
    d.Db.StartTransaction();
    const double t = Secondi([&] {
        d.Modulo->GeneraMatricole(QStringLiteral("P1"), 45000, 1000, 0, lista, QString(), 0);
    });
    d.Db.Rollback();
    ok = lista.size() == 1000 && lista.first() == QStringLiteral("SN%1").arg(attesi + 1, 6, 10, QLatin1Char('0'));
    return t;
}

void BM_Matricole_GeneraMatricole(benchmark::State &st)
{
    DittaBenchMatricole molti(QStringLiteral("BenchMatricoleMolti"), Codici(100000));
    DittaBenchMatricole pochi(QStringLiteral("BenchMatricolePochi"), Codici(1000));
    TCoppiaTempi tempi;
    for (auto _ : st) {
        bool ok1 = false, ok2 = false;
        double m, r;
        if (tempi.Iterazioni % 2 == 0) {
            m = Crea(molti, 100000, ok1);
            r = Crea(pochi, 1000, ok2);
        } else {
            r = Crea(pochi, 1000, ok2);
            m = Crea(molti, 100000, ok1);
        }
        tempi.Aggiungi(st, m, r);
        if (!ok1 || !ok2)
            st.SkipWithError("matricole create diverse dalle attese");
    }
    tempi.Pubblica(st, 1000);
}
BENCHMARK(BM_Matricole_GeneraMatricole)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A delivery-note row with 10,000 serials in runs of 9 numbers and a gap.
QString RigoStampa()
{
    return Codici(11200) + QStringLiteral(
                               "INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, "
                               "IdProdotto, IdMatricola) SELECT rowid, 0, 1, 2, 0, IdProdotto, IdMatricola FROM "
                               "MATMatricole WHERE CAST(substr(IdMatricola, 3) AS INTEGER) % 10 <> 0 AND "
                               "CAST(substr(IdMatricola, 3) AS INTEGER) <= 11111;\n");
}

void BM_Matricole_CreaGruppiMatricoleStampa(benchmark::State &st)
{
    DittaBenchMatricole ditta(QStringLiteral("BenchMatricoleStampa"), RigoStampa());
    TXSQLDataSet sola;
    sola.SetSQLConnection(&ditta.Db);
    sola.SetCommandText(QStringLiteral("SELECT IdProdotto, IdMatricola FROM MATDettMatricole WHERE FlTipoDocumento = 0 "
                                       "AND KTestaDoc = 1 AND KRigoDoc = 2 AND KDettDoc = 0 ORDER BY IdProdotto, "
                                       "IdMatricola"));
    TCoppiaTempi tempi;
    int righe = 0, lette = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                righe = ditta.Modulo
                            ->CreaGruppiMatricoleStampa(0, 1, 2, 0, QStringLiteral("Da"), QStringLiteral("a"), QString())
                            .count(QLatin1Char('\n')) +
                        1;
            },
            [&] {
                lette = 0;
                sola.Open();
                for (; !sola.Eof(); sola.Next())
                    lette += sola.Fields().at(1)->AsString().size() > 0;
                sola.Close();
            });
        if (lette != 10000 || righe != 1112)
            st.SkipWithError("gruppi diversi dagli attesi");
    }
    tempi.Pubblica(st, lette);
}
BENCHMARK(BM_Matricole_CreaGruppiMatricoleStampa)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
