// Bill generation's preparation: 10,000 instalment rows of 500 customers (half of them grouping
// their bills) read, grouped and written into the local work table, against reading the same rows
// and copying them into the work table alone.

#include "coppia_tempi.h"

#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"

#include <QFile>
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

void BM_Effetti_PreparaTempGenEff(benchmark::State &st)
{
    QTemporaryDir dir;
    QStringList righe, clienti;
    for (int c = 0; c < 500; ++c)
        clienti << QStringLiteral("('CL', 'C%1', %2)").arg(c).arg(c % 2);
    for (int k = 1; k <= 10000; ++k)
        righe << QStringLiteral("(%1, 1, 2024, %2, %3, 'CL', 'C%4', 'RB', date('2024-04-01', '+%5 days') || ' 00:00:00', "
                                "%6, 0, %6, 0, 'EUR', 1, 7)")
                     .arg(k)
                     .arg(k / 2)
                     .arg(1 + k % 2)
                     .arg(k % 500)
                     .arg(k % 4 * 30)
                     .arg(100 + k % 50);
    TXDatabase db, locale;
    CreaDatabaseSQLite(dir.filePath(QStringLiteral("ditta.db")),
                       Schema("/schema/saldi_conti.sql") + Schema("/schema/partite.sql") + QStringLiteral(R"(
CREATE TABLE ProtContabili (Esercizio INTEGER NOT NULL PRIMARY KEY, DataStGiornale DATETIME, DataInizio DATETIME NOT NULL,
  DataFine DATETIME NOT NULL, NumeroMesi SMALLINT NOT NULL DEFAULT 12, EsercizioPrec INTEGER NOT NULL DEFAULT 0,
  EsercizioSucc INTEGER NOT NULL DEFAULT 0, FlChiusura SMALLINT NOT NULL DEFAULT 0, FlApertura SMALLINT NOT NULL DEFAULT 0,
  ProtStGiornale INTEGER NOT NULL DEFAULT 0, Progressivo INTEGER NOT NULL DEFAULT 0);
INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine) VALUES (2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00');
INSERT INTO ProtPartite (Esercizio, ProgrEffettoCli) VALUES (2024, 0);
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, FlScadenza SMALLINT NOT NULL DEFAULT 0,
  FlTipoPagamento VARCHAR(2), FlEffetto SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiMovScadenze VALUES ('RB', 1, 'RB', 1);
INSERT INTO CfgMovScadenze VALUES ('RB', 1, 0, 1, 0, 0), ('RB', 1, 1, 0, 1, 1);
CREATE TABLE Clienti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  FlRaggEffetti SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE Fornitori (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdBanca INTEGER, IdAgenzia INTEGER);
INSERT INTO Clienti VALUES )") + clienti.join(QStringLiteral(",\n")) +
                           QStringLiteral(";\nINSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, "
                                          "IdContoTp, IdConto, IdTipoMovimento, DataScadenza, Dare, Avere, DareDiv, AvereDiv, "
                                          "IdDivisa, IdBanca, IdAgenzia) VALUES ") +
                           righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    db.SetDatabaseName(QStringLiteral("BenchEffetti"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("ditta.db")));
    db.Open();
    CreaDatabaseSQLite(dir.filePath(QStringLiteral("locale.db")), Schema("/schema/locale.sql"));
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("locale.db")));
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Open();
    TDMIBCge cge;
    cge.SetDatabase(&db);
    TDMIBPCF modulo;
    modulo.SetDatabase(&db);
    modulo.SetCge(&cge);
    TXTable lavoro;
    lavoro.SetDatabase(&locale);
    lavoro.SetTableName(QStringLiteral("t_GenEffetti"));
    const QString dove = QStringLiteral("S.TipoScadenza = 1 AND S.EsercizioEP = 0");
    TXQuery lettura;
    lettura.SetDatabase(&db);
    lettura.SetSQL(TDMIBPCF::SQLGenEffetti(dove));
    TCoppiaTempi tempi;
    bool ok = true;
    int copiate = 0;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ok = modulo.PreparaTempGenEff(QString(), dove, &lavoro, 0, EncodeDate(2024, 3, 1)) && ok; },
            [&] {
                lavoro.Close();
                lavoro.CreaTabella();
                lavoro.Open();
                lettura.Open();
                std::vector<std::pair<TField *, TField *>> coppie;
                for (TField *f : lettura.Fields())
                    if (TField *d = lavoro.FindField(f->FieldName()))
                        coppie.emplace_back(f, d);
                TField *contatore = lavoro.FieldByName(QStringLiteral("Contatore"));
                copiate = 0;
                for (; !lettura.Eof(); lettura.Next()) {
                    lavoro.Append();
                    for (const auto &[da, a] : coppie)
                        a->SetAsVariant(da->AsVariant());
                    contatore->SetAsInteger(++copiate);
                    lavoro.Post();
                }
                lettura.Close();
                lavoro.Close();
            });
    }
    if (!ok || copiate != 10000 || locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM t_GenEffetti")).toInt() != 10000)
        st.SkipWithError("preparazione diversa dall'attesa");
    tempi.Pubblica(st, 10000);
}
BENCHMARK(BM_Effetti_PreparaTempGenEff)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
