// Bills of materials: a five-level bill of 2,060 rows expanded against its rows read with the same
// statements alone; a second expansion on the same service against the first; regrouping 100,000
// items against 10,000; and the stock module's level-by-level value of a bill of 1,030 lines
// against its expansion alone.

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "percorsi_prova.h"
#include "projects/distinta/espandi_distinta.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

QString Schema(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A bill whose rows at each level are semi-finished products of their own bill (figli[l] rows under
// each bill of level l), the last level plain components. The bills' products in the order read.
struct Albero {
    QString Script;
    QStringList Prodotti;
    int Righe = 0;
};

Albero CreaAlbero(const std::vector<int> &figli)
{
    Albero a;
    QStringList articoli{QStringLiteral("('B0', 'PZ', 0, 5)")}, teste, righe;
    QStringList livello{QStringLiteral("B0")};
    int kb = 0, kd = 0, comp = 0;
    for (size_t l = 0; l < figli.size(); ++l) {
        QStringList prossimo;
        const bool ultimo = l + 1 == figli.size();
        for (const QString &p : livello) {
            ++kb;
            a.Prodotti << p;
            teste << QStringLiteral("(%1, '%2', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00')").arg(kb).arg(p);
            for (int i = 0; i < figli[l]; ++i) {
                const QString c = ultimo ? QStringLiteral("C%1").arg(comp++ % 500) : QStringLiteral("B%1").arg(++comp + 100000);
                if (!ultimo)
                    prossimo << c;
                righe << QStringLiteral("(%1, %2, %3, '%4', 'PZ', 2)").arg(++kd).arg(kb).arg(i * 10).arg(c);
            }
        }
        livello = prossimo;
    }
    for (int i = 0; i < 500; ++i)
        articoli << QStringLiteral("('C%1', 'PZ', 0, 1.5)").arg(i);
    for (const QString &p : a.Prodotti.mid(1))
        articoli << QStringLiteral("('%1', 'PZ', 0, 0)").arg(p);
    a.Righe = righe.size();
    a.Script = QStringLiteral("INSERT INTO Articoli (IdProdotto, IdUm1, FlDistintaBase, Prezzo) VALUES ") +
               articoli.join(QStringLiteral(",\n")) + QStringLiteral(";\n") +
               QStringLiteral("INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, DataInizio, DataFine) VALUES ") +
               teste.join(QStringLiteral(",\n")) + QStringLiteral(";\n") +
               QStringLiteral("INSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdUm, "
                              "Quantita) VALUES ") +
               righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
    return a;
}

struct DittaBenchDistinte {
    QTemporaryDir Dir;
    TXDatabase Db;
    Albero A;

    explicit DittaBenchDistinte(const std::vector<int> &figli) : A(CreaAlbero(figli))
    {
        const QString file = Dir.filePath(QStringLiteral("distinte.db"));
        CreaDatabaseSQLite(file, Schema("/schema/azienda.sql") + Schema("/schema/magazzino.sql") +
                                     Schema("/schema/cicli.sql") + Schema("/schema/distinte.sql") + A.Script);
        Db.SetDatabaseName(QStringLiteral("BenchDistinte"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        UtenteCorrente().Moduli.Clear(); // no production: the bills
        TXDistintaBaseConfig::Azzera();
        InstallaEspandiDistintaBase();
    }
};

const TDateTime Data = EncodeDate(2026, 2, 1);

void BM_Distinte_Espansione(benchmark::State &st)
{
    DittaBenchDistinte ditta({10, 5, 4, 3, 2});
    TXSQLDataSet sola;
    sola.SetSQLConnection(&ditta.Db);
    sola.SetCommandText(TXDistintaBase::SQLProdotto(true));
    TCoppiaTempi tempi;
    int righe = 0, lette = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                TXEspandiDistintaBase e(&ditta.Db);
                e.Espandi(1, QStringLiteral("B0"), QString(), Data, tedbStampaTutto, 10, 3);
                righe = e.Items()->Count();
            },
            [&] {
                lette = 0;
                for (const QString &p : ditta.A.Prodotti) {
                    sola.Close();
                    sola.Params.ParamByName(QStringLiteral("Composto")).SetAsString(p);
                    sola.Params.ParamByName(QStringLiteral("Variante")).SetAsString(QStringLiteral(""));
                    sola.Params.ParamByName(QStringLiteral("Data")).SetAsDate(Data);
                    sola.Open();
                    for (; !sola.Eof(); sola.Next()) {
                        for (TField *f : sola.Fields())
                            benchmark::DoNotOptimize(f->AsVariant());
                        ++lette;
                    }
                }
                sola.Close();
            });
        if (righe != ditta.A.Righe || lette != ditta.A.Righe)
            st.SkipWithError("righe della distinta non lette tutte");
    }
    tempi.Pubblica(st, righe);
}
BENCHMARK(BM_Distinte_Espansione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_Distinte_SecondaEspansione(benchmark::State &st)
{
    DittaBenchDistinte ditta({10, 5, 4, 3, 2});
    TCoppiaTempi tempi;
    for (auto _ : st) {
        TXEspandiDistintaBase e(&ditta.Db);
        const double prima = Secondi([&] { e.Espandi(1, QStringLiteral("B0"), QString(), Data, tedbStampaTutto, 10, 3); });
        const double seconda =
            Secondi([&] { e.Espandi(3, QStringLiteral("B0"), QString(), Data, tedbStampaTutto, 10, 3); });
        tempi.Aggiungi(st, seconda, prima);
        if (e.Items()->Count() != ditta.A.Righe)
            st.SkipWithError("seconda espansione incompleta");
    }
    tempi.Pubblica(st, ditta.A.Righe);
}
BENCHMARK(BM_Distinte_SecondaEspansione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void Riempi(TXDistintaBaseItemCollection &c, int n)
{
    for (int i = 0; i < n; ++i) {
        auto it = std::make_unique<TXDistintaBaseItem>();
        // a component in ten of the items, in scattered order
        it->FIdComponente = QStringLiteral("C%1").arg((i * 7919) % (n / 10));
        it->FIdUm = QStringLiteral("PZ");
        it->FQuantita = 1;
        c.AggiungiItem(std::move(it));
    }
}

void BM_Distinte_Raggruppa(benchmark::State &st)
{
    TCoppiaTempi tempi;
    for (auto _ : st) {
        TXDistintaBaseItemCollection grande(nullptr, nullptr), piccola(nullptr, nullptr);
        Riempi(grande, 100000);
        Riempi(piccola, 10000);
        tempi.Misura(
            st, [&] { grande.Raggruppa(tedbRaggruppato); }, [&] { piccola.Raggruppa(tedbRaggruppato); });
        if (grande.Count() != 10000 || piccola.Count() != 1000)
            st.SkipWithError("raggruppamento errato");
    }
    tempi.Pubblica(st, 100000);
}
BENCHMARK(BM_Distinte_Raggruppa)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_Distinte_ValorizzaDBScalare(benchmark::State &st)
{
    DittaBenchDistinte ditta({5, 5, 4, 3, 2});
    QObject proprietario;
    TDMIBMag *m = CreaDataModule<TDMIBMag>(&proprietario);
    m->SetDatabase(&ditta.Db);
    TCoppiaTempi tempi;
    double prezzo = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                TXParamValorizzaDBScalare p;
                p.IdProdotto = QStringLiteral("B0");
                p.FlTipoValSL = 1;
                p.FlTipoValore = 3;
                p.DataElab = Data;
                p.QtaComposto = 1;
                QStringList elenco;
                if (!m->ValorizzaDBScalare(p, prezzo, elenco))
                    st.SkipWithError("valorizzazione fallita");
            },
            [&] {
                TXEspandiDistintaBase e(&ditta.Db);
                e.Espandi(1, QStringLiteral("B0"), QString(), 0, Data, tedbStampaTutto, 10, -1);
            });
    }
    tempi.Pubblica(st, ditta.A.Righe);
}
BENCHMARK(BM_Distinte_ValorizzaDBScalare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
