// The reclassified balance's print: a selection of 20,000 item rows of one model (the current and
// the reference period in turn) made into the local work table, against reading the same rows and
// appending them to the work table alone.

#include "coppia_tempi.h"

#include "accounting/bilancio/dmib_abi.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
QString SchemaBilancio(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void BM_Bilancio_PreparaStampaBilancio(benchmark::State &st)
{
    constexpr int Righe = 20000;
    QTemporaryDir dir;
    QStringList voci, selezione;
    for (int k = 1; k <= Righe; ++k) {
        voci << QStringLiteral("('CEE', 'V%1', 'Voce %1', %1, %2)").arg(k).arg(k % 100 == 0 ? 1 : 0);
        selezione << QStringLiteral("(%1, 'CEE', 'V%1', 'Voce %1', %1, %2, %3, %4, %5, %6, %7, %8)")
                         .arg(k)
                         .arg(k % 2)
                         .arg(k * 1.5)
                         .arg(k * 0.5)
                         .arg(k)
                         .arg(k * 1.25)
                         .arg(k * 0.25)
                         .arg(k);
    }
    TXDatabase db, locale;
    CreaDatabaseSQLite(dir.filePath(QStringLiteral("ditta.db")),
                       SchemaBilancio("/schema/bilancio_riclassificato.sql") + QStringLiteral(R"(
INSERT INTO RBModelli VALUES ('CEE', 'Conto economico', 2, 0);
CREATE TABLE Selezione (Riga INTEGER NOT NULL PRIMARY KEY, IdModello VARCHAR(10), IdVoce VARCHAR(15), DsVoce VARCHAR(60),
  NumOrdine INTEGER, IndPer SMALLINT, Dare FLOAT, Avere FLOAT, Saldo FLOAT, DareRet FLOAT, AvereRet FLOAT, SaldoRet FLOAT);
INSERT INTO RBVoci (IdModello, IdVoce, DsVoce, NumOrdine, FlUtilizzo) VALUES )") +
                           voci.join(QStringLiteral(",\n")) + QStringLiteral(";\nINSERT INTO Selezione VALUES ") +
                           selezione.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    db.SetDatabaseName(QStringLiteral("BenchBilancio"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("ditta.db")));
    db.Open();
    CreaDatabaseSQLite(dir.filePath(QStringLiteral("locale.db")), SchemaBilancio("/schema/locale.sql"));
    locale.SetDatabaseName(QStringLiteral("BenchBilancioLocale"));
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("locale.db")));
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Open();
    TDMIBAbi modulo;
    modulo.SetDatabase(&db);
    modulo.SetDatabaseLocale(&locale);
    TXQuery pars;
    pars.SetDatabase(&db);
    pars.UsaDizionario = false;
    pars.SetSQL(QStringLiteral("SELECT 'CEE' AS IdModello, 'P1' AS IdPeriodo, 0 AS FlTipoBil, 'P0' AS IdPeriodoR, "
                               "1 AS FlTipoBilR"));
    TXQuery lettura;
    lettura.SetDatabase(&db);
    lettura.UsaDizionario = false;
    lettura.SetSQL(QStringLiteral("SELECT * FROM Selezione ORDER BY Riga"));
    TXTable lavoro;
    lavoro.SetDatabase(&locale);
    lavoro.SetTableName(QStringLiteral("t_StBilancioRicl"));
    // One item in a hundred is out of use: the print leaves it out.
    lettura.Open();
    pars.Open();
    bool ok = modulo.PreparaStampaBilancio(0, &lettura, &pars) &&
              locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM t_StBilancioRicl")).toInt() == Righe - Righe / 100;
    TCoppiaTempi tempi;
    int copiate = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                lettura.Close();
                lettura.Open();
                pars.Close();
                pars.Open();
                ok = modulo.PreparaStampaBilancio(0, &lettura, &pars) && ok;
                lettura.Close();
            },
            [&] {
                lavoro.Close();
                // The module keeps its own handle on the work table open, as it does between runs.
                locale.ExecuteDirect(QStringLiteral("DELETE FROM t_StBilancioRicl"));
                lavoro.Open();
                lettura.Close();
                lettura.Open();
                std::vector<std::pair<TField *, TField *>> coppie;
                for (TField *f : lettura.Fields())
                    if (TField *d = lavoro.FindField(f->FieldName()))
                        coppie.emplace_back(f, d);
                copiate = 0;
                for (; !lettura.Eof(); lettura.Next()) {
                    lavoro.Append();
                    for (const auto &[da, a] : coppie)
                        a->SetAsVariant(da->AsVariant());
                    lavoro.Post();
                    ++copiate;
                }
                lettura.Close();
                lavoro.Close();
            });
    }
    if (!ok || copiate != Righe)
        st.SkipWithError("preparazione diversa dall'attesa");
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_Bilancio_PreparaStampaBilancio)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
