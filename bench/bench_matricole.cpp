// The serial-number module: 1,000 serials created from the registered codes of a class holding
// 100,000 codes, against the same with 1,000 codes; the print groups of a row of 10,000 serials,
// against reading the row's serials alone; and the serial check of a delivery note of 1,000 rows
// with 10 serials each, per row against the same document of 10 rows.

#include "coppia_tempi.h"

#include "data/campi.h"
#include "data/client_dataset.h"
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

// Times three operations of the serial-number module on temporary SQLite companies made from the
// schema scripts, one class SN and one product P1. Creating serials and checking a document are
// each run on a large and a small case, so the ratio shows how the cost grows with size; the print
// groups are compared with a bare SELECT. Each fixture adds its own script after the shared one,
// which supplies the class and product its serials refer to. All three verify their results on
// every iteration.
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

// Members are destroyed in reverse order: the module first, then the database it works on, then
// the directory with the file.
struct DittaBenchMatricole {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBMat> Modulo;

    DittaBenchMatricole(const QString &nome, const QString &script)
    {
        const QString file = Dir.filePath(QStringLiteral("matricole.db"));
        CreaDatabaseSQLite(file, SchemaMatricoleBench() + script);
        // The name comes from the caller because one benchmark keeps two of these companies open
        // at the same time.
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
    // Codes run from 1 to the number asked, without gaps, so the next free one is known: after
    // Codici(1000) the last is SN001000. Only %1 is replaced by arg; %06d reads as marker 6 and
    // stays for SQLite.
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
    // Only the creation is timed; opening the transaction and rolling it back stay outside.
    const double t = Secondi([&] {
        d.Modulo->GeneraMatricole(QStringLiteral("P1"), 45000, 1000, 0, lista, QString(), 0);
    });
    d.Db.Rollback();
    // The size is tested first, so first() is not called on an empty list. The first new serial
    // must follow the highest registered one: SN100001 after 100,000 codes, SN001001 after 1,000.
    ok = lista.size() == 1000 && lista.first() == QStringLiteral("SN%1").arg(attesi + 1, 6, 10, QLatin1Char('0'));
    return t;
}

// Both sides create 1,000 serials and differ only in how many codes are already registered, so a
// ratio near 1 means that the cost does not grow with the stored codes.
void BM_Matricole_GeneraMatricole(benchmark::State &st)
{
    DittaBenchMatricole molti(QStringLiteral("BenchMatricoleMolti"), Codici(100000));
    DittaBenchMatricole pochi(QStringLiteral("BenchMatricolePochi"), Codici(1000));
    TCoppiaTempi tempi;
    for (auto _ : st) {
        bool ok1 = false, ok2 = false;
        double m, r;
        // The order of the two sides is swapped at each iteration, so that neither always gains
        // from running second.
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
    // Multiples of 10 are left out up to 11111: 11,111 numbers less 1,111 multiples are 10,000
    // serials. They form 1,111 runs of nine, such as SN000011 to SN000019, and a last one made of
    // SN011111 alone, 1,112 groups in all. The cast starts from the third character to skip the
    // letters SN.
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
    // The filter 0, 1, 2, 0 is the document row written by RigoStampa and the same key given to
    // the module.
    sola.SetCommandText(QStringLiteral("SELECT IdProdotto, IdMatricola FROM MATDettMatricole WHERE FlTipoDocumento = 0 "
                                       "AND KTestaDoc = 1 AND KRigoDoc = 2 AND KDettDoc = 0 ORDER BY IdProdotto, "
                                       "IdMatricola"));
    TCoppiaTempi tempi;
    int righe = 0, lette = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Groups are separated by line breaks with none after the last, so their number is
                // the breaks plus one: 1,111 + 1.
                righe = ditta.Modulo
                            ->CreaGruppiMatricoleStampa(0, 1, 2, 0, QStringLiteral("Da"), QStringLiteral("a"), QString())
                            .count(QLatin1Char('\n')) +
                        1;
            },
            [&] {
                // Reset on each pass, because the check expects the 10,000 rows of a single
                // reading.
                lette = 0;
                sola.Open();
                // Each serial is turned into text and tested, so the reference also pays for
                // getting the value out and not only for moving along the rows.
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

// A delivery note of n rows of 10 pieces, each with its 10 serials: head, rows, serials.
struct BollaBench {
    std::unique_ptr<TXCustomClientDataSet> Testa = std::make_unique<TXCustomClientDataSet>();
    std::unique_ptr<TXCustomClientDataSet> Righe = std::make_unique<TXCustomClientDataSet>();
    std::unique_ptr<TXCustomClientDataSet> Matricole = std::make_unique<TXCustomClientDataSet>();

    explicit BollaBench(int n)
    {
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa->CreateDataSet();
        Testa->Append();
        Testa->Fields().at(0)->SetAsDateTime(45000);
        Testa->Post();
        // The order of these definitions is part of the contract: the rows below are filled by
        // position, so a field added or moved here needs the same change in the list of values.
        for (const char *c : {"KBolleCliT", "KBolleCliR", "TipoRigo", "IdMagazzino", "Stato"})
            Righe->FieldDefs.Add(QLatin1String(c), ftInteger);
        Righe->FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
        Righe->FieldDefs.Add(QStringLiteral("IdUm"), ftWideString, 3);
        Righe->FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        Righe->FieldDefs.Add(QStringLiteral("FattConvProd"), ftFloat);
        Righe->CreateDataSet();
        for (const char *c : {"FlTipoDocumento", "KTestaDoc", "KRigoDoc", "KDettDoc"})
            Matricole->FieldDefs.Add(QLatin1String(c), ftInteger);
        Matricole->FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        Matricole->FieldDefs.Add(QStringLiteral("IdMatricola"), ftWideString, 40);
        Matricole->CreateDataSet();
        for (int r = 1; r <= n; ++r) {
            Righe->Append();
            // By position: head key 1, row key r, TipoRigo 1, warehouse 1, Stato 0, product, unit,
            // quantity 10 and factor 1. The quantity equals the ten serials of one piece added for
            // the row.
            const QVariantList v{1, r, 1, 1, 0, QStringLiteral("P1"), QStringLiteral("PZ"), 10.0, 1.0};
            for (int i = 0; i < v.size(); ++i)
                Righe->Fields().at(i)->SetAsVariant(v[i]);
            Righe->Post();
            for (int m = 0; m < 10; ++m) {
                Matricole->Append();
                // KRigoDoc carries r, which ties the serial to its row. With m below 10, r * 10 +
                // m never repeats: row 7 has SN000070 to SN000079, row 1000 has SN010000 to
                // SN010009.
                const QVariantList w{0, 1, r, 0, 1.0, QStringLiteral("SN%1").arg(r * 10 + m, 6, 10, QLatin1Char('0'))};
                for (int i = 0; i < w.size(); ++i)
                    Matricole->Fields().at(i)->SetAsVariant(w[i]);
                Matricole->Post();
            }
        }
    }
    bool Controlla(TDMIBMat &m)
    {
        return m.ControllaMatricoleDoc(0, Matricole.get(), Testa.get(), Righe.get(), nullptr, 45000, false);
    }
};

void BM_Matricole_ControllaMatricoleDoc(benchmark::State &st)
{
    // The extra script is empty, so no serial is registered in the database; those checked exist
    // only in the in-memory documents.
    DittaBenchMatricole ditta(QStringLiteral("BenchMatricoleControllo"), QString());
    // Both documents are built once, before the loop, and checked again on each iteration, so
    // their construction is never timed.
    BollaBench grande(1000), piccola(10);
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        double m, r;
        // The check runs before ok is read, so a failure on one iteration does not shorten the
        // work of the next, and it is still remembered.
        const auto lungo = [&] { return Secondi([&] { ok = grande.Controlla(*ditta.Modulo) && ok; }); };
        const auto corto = [&] { return Secondi([&] { ok = piccola.Controlla(*ditta.Modulo) && ok; }); };
        if (tempi.Iterazioni % 2 == 0) {
            m = lungo();
            r = corto();
        } else {
            r = corto();
            m = lungo();
        }
        // Per row: the ratio is the time of a row of the long document against one of the short (the
        // iteration's own time is the clock's, not these).
        tempi.Aggiungi(st, m / 1000, r / 10);
        if (!ok)
            st.SkipWithError("controllo matricole non superato");
    }
    tempi.Pubblica(st, 1000);
}
// Real time is used here instead of manual time: the iteration lasts as long as both documents
// together, while the per-row figures reach the result only through TCoppiaTempi.
BENCHMARK(BM_Matricole_ControllaMatricoleDoc)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
