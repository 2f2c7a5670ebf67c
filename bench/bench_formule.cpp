// The formula evaluator and the measure formulas: a parsed formula of seven variables evaluated
// 1,000,000 times against the same evaluations through a chain of std::function built once from
// the same tree; and the weights of 10,000 measure records against the 10,000 reads of their
// formula alone.

#include "coppia_tempi.h"

#include "base/errori.h"
#include "context/calc_express.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/sql_testo.h"
#include "registries/dmib_bas.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <vector>

namespace
{

using TCatena = std::function<double(const double *, std::size_t)>;

// The tree as closures, made once: the same operations and the same checks as calc, with no
// lookup or allocation per evaluation.
TCatena Catena(const TCalcExpress &c, int indice)
{
    const TCalcExpress::TNodo n = c.Nodi()[std::size_t(indice)];
    const auto controllato = [](double r) {
        if (std::isinf(r))
            throw EMathError(QStringLiteral("Errore nella formula: valore troppo grande"));
        return r;
    };
    switch (n.Tipo) {
    case TCalcExpress::lxNumero: return [v = n.Valore](const double *, std::size_t) { return v; };
    case TCalcExpress::lxVariabile:
        return [i = std::size_t(n.Indice)](const double *x, std::size_t k) {
            if (i >= k)
                throw EXError(QStringLiteral("Valore mancante"));
            return x[i];
        };
    case TCalcExpress::lxNegazione:
        return [a = Catena(c, n.Primo)](const double *x, std::size_t k) { return -a(x, k); };
    case TCalcExpress::lxSqrt:
        return [a = Catena(c, n.Primo), controllato](const double *x, std::size_t k) {
            const double v = a(x, k);
            if (v < 0)
                throw EMathError(QStringLiteral("Errore nella formula: argomento non valido per sqrt"));
            return controllato(std::sqrt(v));
        };
    default: break;
    }
    TCatena a = Catena(c, n.Primo), b = Catena(c, n.Secondo);
    switch (n.Tipo) {
    case TCalcExpress::lxPiu:
        return [a, b, controllato](const double *x, std::size_t k) { return controllato(a(x, k) + b(x, k)); };
    case TCalcExpress::lxMeno:
        return [a, b, controllato](const double *x, std::size_t k) { return controllato(a(x, k) - b(x, k)); };
    case TCalcExpress::lxPer:
        return [a, b, controllato](const double *x, std::size_t k) { return controllato(a(x, k) * b(x, k)); };
    case TCalcExpress::lxDiviso:
        return [a, b, controllato](const double *x, std::size_t k) {
            const double p = a(x, k), q = b(x, k);
            if (q == 0)
                throw EMathError(QStringLiteral("Errore nella formula: divisione per zero"));
            return controllato(p / q);
        };
    case TCalcExpress::lxPotenza:
        return [a, b, controllato](const double *x, std::size_t k) {
            const double p = a(x, k), q = b(x, k);
            if (p == 0 && q < 0)
                throw EMathError(QStringLiteral("Errore nella formula: divisione per zero"));
            if (p < 0 && q != std::trunc(q))
                throw EMathError(QStringLiteral("Errore nella formula: argomento non valido per ^"));
            return controllato(std::pow(p, q));
        };
    default: throw EXError(QStringLiteral("nodo non previsto"));
    }
}

void BM_Formule_Calc(benchmark::State &st)
{
    TCalcExpress c;
    c.SetVariables({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                    QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")});
    c.SetFormula(QStringLiteral("(a+b)*c - d/(e+1) + f^2 - sqrt(g) + a*b/(c+d)"));
    const TCatena catena = Catena(c, c.Tree);
    constexpr int Valutazioni = 1000000;
    std::vector<double> x{1.5, 2.25, 3, 4.5, 0.75, 1.125, 9};
    if (c.calc(x) != catena(x.data(), x.size())) {
        st.SkipWithError("la catena non dà il valore di calc");
        return;
    }
    double somma = 0, riferimento = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                somma = 0;
                for (int i = 0; i < Valutazioni; ++i) {
                    x[0] = i * 1e-6;
                    somma += c.calc(x);
                }
            },
            [&] {
                riferimento = 0;
                for (int i = 0; i < Valutazioni; ++i) {
                    x[0] = i * 1e-6;
                    riferimento += catena(x.data(), x.size());
                }
            });
        if (somma != riferimento)
            st.SkipWithError("valori diversi");
        benchmark::DoNotOptimize(somma);
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Formule_Calc)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Registri_FormuleMisure(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("misure.db"));
    CreaDatabaseSQLite(
        file,
        QStringLiteral("CREATE TABLE MisureFormule (IdFormula VARCHAR(10) NOT NULL PRIMARY KEY, "
                       "Formula TEXT, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);\n"
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 50) "
                       "INSERT INTO MisureFormule SELECT printf('F%02d', i), "
                       "'[3#LAR]*[3#LUN]*[3#SPE]*[DEN]*' || (1 + i % 5), i % 10 = 9 FROM n;\n"));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("BenchMisure"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    QObject proprietario;
    TDMIBbas *modulo = InizializzaDMIBbas(&proprietario);
    modulo->SetDatabase(&db);

    constexpr int Record = 10000;
    const auto codice = [](int i) {
        return QStringLiteral("F%1").arg((i % 45) / 9 * 10 + i % 9, 2, 10, QLatin1Char('0'));
    };
    TXCustomClientDataSet misure;
    misure.FieldDefs.Add(QStringLiteral("IdFormula"), ftWideString, 10);
    for (const char *n : {"NrPezzi", "PesoSpecifico", "Larghezza", "Lunghezza", "Spessore", "PesoKG",
                          "VolumeDm3", "PesoLineare"})
        misure.FieldDefs.Add(QLatin1String(n), ftFloat);
    misure.FieldDefs.Add(QStringLiteral("FlUmMisure"), ftInteger);
    misure.CreateDataSet();
    for (int i = 0; i < Record; ++i) {
        misure.Append();
        misure.FieldByName(QStringLiteral("IdFormula"))->SetAsString(codice(i));
        misure.FieldByName(QStringLiteral("NrPezzi"))->SetAsFloat(1 + i % 4);
        misure.FieldByName(QStringLiteral("PesoSpecifico"))->SetAsFloat(7.85);
        misure.FieldByName(QStringLiteral("FlUmMisure"))->SetAsInteger(1000);
        misure.FieldByName(QStringLiteral("Larghezza"))->SetAsFloat(1000 + i % 100);
        misure.FieldByName(QStringLiteral("Lunghezza"))->SetAsFloat(2000);
        misure.FieldByName(QStringLiteral("Spessore"))->SetAsFloat(5);
        misure.Post();
    }
    QString formula;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                for (misure.First(); !misure.Eof(); misure.Next()) {
                    misure.Edit();
                    modulo->CalcolaDatiFormulaMisure(false, &misure);
                    misure.Post();
                }
            },
            [&] {
                for (int i = 0; i < Record; ++i) {
                    TXQuery q;
                    q.SetDatabase(&db);
                    q.SetSQL(QStringLiteral(
                                 "SELECT Formula FROM MisureFormule WHERE FlUtilizzo = 0 AND IdFormula = ") +
                             QuotedStrN(codice(i)));
                    q.Open();
                    formula = q.Fields().at(0)->AsString();
                    q.Close();
                }
            });
        misure.Last();
        if (misure.FieldByName(QStringLiteral("PesoKG"))->AsFloat() <= 0)
            st.SkipWithError("peso non calcolato");
    }
    tempi.Pubblica(st, Record);
}
BENCHMARK(BM_Registri_FormuleMisure)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
