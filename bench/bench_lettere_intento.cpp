// Intent letters: the amount a letter used by 5,000 documents has spent, against its union of the
// documents' uses run alone; and the value of 500 customer orders of 20 rows still to deliver under
// a letter, against the same per-order queries in a plain loop.

#include "coppia_tempi.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "registries/dmib_bas.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>

namespace
{

// Only what the letters' statements read, with the indexes the suite's company has on them.
const char *SchemaLettere = R"(
CREATE TABLE AliquoteIVA (IdIva VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlTipoEsportazione SMALLINT NOT NULL DEFAULT 0, FlTipoPlafond SMALLINT NOT NULL DEFAULT 0);
INSERT INTO AliquoteIVA VALUES ('22', 22, 0, 0), ('N8', 0, 1, 0), ('E10', 10, 1, 0);
CREATE TABLE TipiRigoCFG (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0, FlEsportaFat SMALLINT NOT NULL DEFAULT 1,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
INSERT INTO TipiRigoCFG (FlTipoDocumento, TipoRigo) VALUES (0, 1);
CREATE TABLE LettereIntento (KLettera INTEGER NOT NULL PRIMARY KEY, FlTipoOperazione SMALLINT NOT NULL DEFAULT 1,
    Importo DOUBLE PRECISION);
INSERT INTO LettereIntento VALUES (1, 1, 1000000);
CREATE TABLE LettereIntentoDoc (KLettera INTEGER NOT NULL, FlTipoDocumento SMALLINT NOT NULL, KTestaDoc INTEGER NOT NULL,
    Importo DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (KLettera, FlTipoDocumento, KTestaDoc));
CREATE TABLE CausaliFattCli (IdCausale VARCHAR(3) NOT NULL PRIMARY KEY, FlProforma SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CausaliFattCli VALUES ('FV', 0);
CREATE TABLE FattureCliTeste (KFattCliT INTEGER NOT NULL PRIMARY KEY, IdCausale VARCHAR(3) NOT NULL DEFAULT 'FV',
    FlContab SMALLINT NOT NULL DEFAULT 0, KFattPFDef INTEGER NOT NULL DEFAULT 0, FlTipoDoc SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE FattureCliRighe (KFattCliT INTEGER NOT NULL, NumOrdine INTEGER NOT NULL, KOrdineR INTEGER NOT NULL DEFAULT 0,
    Quantita DOUBLE PRECISION NOT NULL DEFAULT 0, QuantitaSaldo DOUBLE PRECISION NOT NULL DEFAULT 0,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (KFattCliT, NumOrdine));
CREATE INDEX FattureCliRigheOrdine ON FattureCliRighe (KOrdineR);
CREATE TABLE BolleCliTeste (KBolleCliT INTEGER NOT NULL PRIMARY KEY, KLettera INTEGER NOT NULL DEFAULT 0,
    IdEsenzione VARCHAR(3) NOT NULL DEFAULT '');
CREATE INDEX BolleCliTesteLettera ON BolleCliTeste (KLettera);
CREATE TABLE BolleCliRighe (KBolleCliT INTEGER NOT NULL, NumOrdine INTEGER NOT NULL, TipoRigo SMALLINT NOT NULL DEFAULT 1,
    IdIva VARCHAR(3) NOT NULL DEFAULT '', ControValoreNN DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlGenFattura SMALLINT NOT NULL DEFAULT 0, KFatturaR INTEGER NOT NULL DEFAULT 0, KOrdineR INTEGER NOT NULL DEFAULT 0,
    Quantita DOUBLE PRECISION NOT NULL DEFAULT 0, QuantitaSaldo DOUBLE PRECISION NOT NULL DEFAULT 0,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (KBolleCliT, NumOrdine));
CREATE INDEX BolleCliRigheOrdine ON BolleCliRighe (KOrdineR);
CREATE TABLE BolleCliTot (KBolleCliT INTEGER NOT NULL, TipoRecord VARCHAR(3) NOT NULL, Progressivo INTEGER NOT NULL,
    Controvalore1 DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (KBolleCliT, TipoRecord, Progressivo));
CREATE TABLE CausaliOrdCli (IdCausale VARCHAR(3) NOT NULL PRIMARY KEY, FlTipoEvasione SMALLINT NOT NULL DEFAULT 0,
    FlScorporo SMALLINT NOT NULL DEFAULT 0, FlAperto SMALLINT NOT NULL DEFAULT 1);
INSERT INTO CausaliOrdCli VALUES ('OQ', 0, 0, 1), ('OV', 1, 1, 1);
CREATE TABLE OrdiniCliTeste (KOrdiniCliT INTEGER NOT NULL PRIMARY KEY, IdCausale VARCHAR(3) NOT NULL DEFAULT 'OQ',
    KLettera INTEGER NOT NULL DEFAULT 0, FlStato SMALLINT NOT NULL DEFAULT 0);
CREATE INDEX OrdiniCliTesteLettera ON OrdiniCliTeste (KLettera);
CREATE TABLE OrdiniCliRighe (KOrdiniCliT INTEGER NOT NULL, NumOrdine INTEGER NOT NULL, KOrdiniCliR INTEGER NOT NULL,
    TipoRigo SMALLINT NOT NULL DEFAULT 1, IdIva VARCHAR(3) NOT NULL DEFAULT '', QuantitaOrd DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuantitaAnn DOUBLE PRECISION NOT NULL DEFAULT 0, QuantitaSal DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvaloreNN DOUBLE PRECISION NOT NULL DEFAULT 0, ImportoNN DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvSpedito DOUBLE PRECISION NOT NULL DEFAULT 0, KOrdineRigo INTEGER NOT NULL DEFAULT 0,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (KOrdiniCliT, NumOrdine));
CREATE INDEX OrdiniCliRigheRiga ON OrdiniCliRighe (KOrdiniCliR);
CREATE INDEX OrdiniCliRigheRigo ON OrdiniCliRighe (KOrdineRigo);
CREATE TABLE OrdiniCliTot (KOrdiniCliT INTEGER NOT NULL, TipoRecord VARCHAR(3) NOT NULL, Progressivo INTEGER NOT NULL,
    Controvalore1 DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (KOrdiniCliT, TipoRecord, Progressivo));

-- Letter 1 used by 4,000 unposted invoices and 1,000 delivery notes of two rows each.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)
INSERT INTO FattureCliTeste (KFattCliT, FlContab) SELECT i, i % 10 = 0 FROM n;
INSERT INTO LettereIntentoDoc SELECT 1, 1, KFattCliT, 100 + KFattCliT % 7 FROM FattureCliTeste;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO BolleCliTeste SELECT i, 1, 'N8' FROM n;
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, IdIva, ControValoreNN) SELECT KBolleCliT, 1, 'N8', 50 FROM BolleCliTeste;
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, IdIva, ControValoreNN) SELECT KBolleCliT, 2, '22', 70 FROM BolleCliTeste;
INSERT INTO BolleCliTot SELECT KBolleCliT, 'SPT', 1, 5 FROM BolleCliTeste;

-- 500 orders of 20 rows, by quantity and by value, each row delivered by one invoice row.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
INSERT INTO OrdiniCliTeste SELECT i, CASE WHEN i % 2 = 0 THEN 'OQ' ELSE 'OV' END, 2, 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, IdIva, QuantitaOrd, ControvaloreNN, ImportoNN)
SELECT T.KOrdiniCliT, n.i, T.KOrdiniCliT * 100 + n.i, CASE WHEN n.i % 3 = 0 THEN 'E10' ELSE 'N8' END, 10, 1000, 100
FROM OrdiniCliTeste T, n;
INSERT INTO OrdiniCliTot SELECT KOrdiniCliT, 'SPT', 1, 12 FROM OrdiniCliTeste;
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KOrdineR, Quantita, Prezzo)
SELECT 100000 + KOrdiniCliT, NumOrdine, KOrdiniCliR, 4, 40 FROM OrdiniCliRighe;
)";

// A temporary company file with the registries module working on it; each benchmark builds its
// own. The member order matters at destruction: Proprietario goes first, with any children it has
// as a QObject, then the connection, and last the directory holding the file.
struct TDittaLettere {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    // A plain pointer that this struct does not delete; it is null until the constructor has
    // opened the database.
    TDMIBbas *Modulo = nullptr;

    TDittaLettere()
    {
        const QString file = Dir.filePath(QStringLiteral("lettere.db"));
        CreaDatabaseSQLite(file, QString::fromUtf8(SchemaLettere));
        Db.SetDatabaseName(QStringLiteral("BenchLettere"));
        Db.SetTipoDataBase(tdbSQLite);
        // The name, type and path are set before Open, and the module receives the connection only
        // once it is open.
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
    }
};

// Finds a dataset's statement by its exact name, case included, in the module's own definitions.
// The reference sides therefore run the same SQL text as the module's datasets, and a change to a
// definition reaches them without an edit here. An unknown name gives an empty text.
QString TestoDataset(const char *nome)
{
    for (const TDefDatasetBbas &d : DefinizioniDatasetBbas())
        if (std::strcmp(d.Nome, nome) == 0)
            return QString::fromLatin1(d.Sql);
    return {};
}

void BM_Registri_TotLettIntento(benchmark::State &st)
{
    TDittaLettere d;
    TXQuery unione;
    unione.UsaDizionario = false;
    unione.SetDatabase(&d.Db);
    // The text is set once, before the loop; each pass only changes the parameters and reopens the
    // query.
    unione.SetSQL(TestoDataset("cdsLeggiDocIntento"));
    double totale = 0, riferimento = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        // The first side asks the module for the total of letter 1; the second opens the union
        // itself and adds up its ImportoAss column. Both totals are kept outside the lambdas so
        // that they can be compared after the timing.
        tempi.Misura(
            st, [&] { totale = d.Modulo->CalcolaTotLettIntento(1, 1, 0, QString()); },
            [&] {
                // Closed before the parameters change, so that the Open below runs the statement
                // again with the new values.
                unione.Close();
                for (const char *p : {"KLettera"})
                    unione.ParamByName(QLatin1String(p))->SetAsInteger(1);
                // The seeded invoices, delivery notes and orders are numbered from 1, so a zero in
                // KBolla, KFattura or KOrdine equals the key of none of them.
                for (const char *p :
                     {"FlAssegnaMulti", "KBolla", "KFattura", "KOrdine", "KRegiva", "KParcella"})
                    unione.ParamByName(QLatin1String(p))->SetAsInteger(0);
                unione.ParamByName(QStringLiteral("TRConaiSA"))->SetAsInteger(37);
                unione.Open();
                // Without this reset the sums of successive passes would pile up, and the
                // comparison with the module's total would fail from the second pass on.
                riferimento = 0;
                for (; !unione.Eof(); unione.Next())
                    riferimento += unione.FieldByName(QStringLiteral("ImportoAss"))->AsFloat();
                unione.Close();
            });
        // The orders of letter 2 are not this letter's: the two sides see the same documents.
        if (totale <= 0 || std::abs(totale - riferimento) > 0.005)
            st.SkipWithError("totali diversi");
    }
    tempi.Pubblica(st);
}
// Manual time keeps the building of the 5,000 documents out of the result, as it happens before
// the loop.
BENCHMARK(BM_Registri_TotLettIntento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The module's method works through an open dataset of orders and is given the name of the field
// that takes the value. The reference runs the queries order by order and only adds up what it
// reads, without working out a value, so it shows the cost of the reading alone.
void BM_Registri_ValoreOrdiniIntento(benchmark::State &st)
{
    TDittaLettere d;
    TXQuery ordini;
    ordini.UsaDizionario = false;
    ordini.SetDatabase(&d.Db);
    // The orders alternate between the two kinds of fulfilment: odd keys have reason OV with
    // FlTipoEvasione 1, even keys OQ with 0. The 0.5 gives ImportoAss a real number as its
    // starting value, and ORDER BY 1 puts order 1 first.
    ordini.SetSQL(QStringLiteral(
        "SELECT T.KOrdiniCliT AS KOrdineT, C.FlTipoEvasione, 0.5 AS ImportoAss FROM "
        "OrdiniCliTeste T INNER JOIN CausaliOrdCli C ON C.IdCausale = T.IdCausale ORDER BY 1"));
    // The values are written into the rows read, as the used amount's own dataset has them.
    ordini.SetReadOnly(false);
    // Opened once and left open for all passes, so the query that lists the orders is in neither
    // side's time.
    ordini.Open();
    // Ties a dataset to this connection and gives it the module's statement of that name; the
    // parameters are left for the loop to set.
    auto prepara = [&](TXSQLDataSet &q, const char *nome) {
        q.SetSQLConnection(&d.Db);
        q.SetCommandText(TestoDataset(nome));
    };
    // The three datasets are reused for all orders, so the reference changes parameters instead of
    // preparing new objects.
    TXSQLDataSet spese, righe, consegne;
    prepara(spese, "XSQLLeggiSpeseOrdiniIntento");
    prepara(righe, "XSQLLeggiRigheOrdini");
    prepara(consegne, "XSQLLeggiDocOrdini");
    double letti = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { d.Modulo->CalcolaValoreIntentoAssegnatoOrdini(&ordini, QStringLiteral("ImportoAss")); },
            [&] {
                // This sum mixes expenses with quantities. It is not a value to set against the
                // module's, only a sign that the queries returned something.
                letti = 0;
                // The keys 1 to 500 are those of the seeded orders. Each order takes one query for
                // its expenses, one for its rows and one for each row's deliveries: with 20 rows
                // read that makes 22, or 11,000 in a pass.
                for (int k = 1; k <= 500; ++k) {
                    spese.Close();
                    spese.Params.ParamByName(QStringLiteral("KOrdineT")).SetAsInteger(k);
                    spese.Open();
                    // The amount is read by position, so it must stay the first column of the
                    // statement. Each order has one seeded SPT total of 12.
                    letti += spese.Fields().at(0)->AsFloat();
                    spese.Close();
                    // The row keys are gathered first and the rows closed before the deliveries
                    // are read, so the loop has one of its three datasets open at a time. The list
                    // is new for each order and so starts empty.
                    QList<int> chiavi;
                    righe.Close();
                    // Seeded row keys are the order key times 100 plus the row number: row 5 of
                    // order 3 is 305. With 20 rows an order, the keys of two orders cannot meet.
                    righe.Params.ParamByName(QStringLiteral("KOrdineT")).SetAsInteger(k);
                    righe.Open();
                    for (; !righe.Eof(); righe.Next())
                        chiavi << righe.FieldByName(QStringLiteral("KOrdineR"))->AsInteger();
                    righe.Close();
                    // Each order row has one seeded invoice row pointing to it, with quantity 4 at
                    // price 40.
                    for (int r : chiavi) {
                        consegne.Close();
                        consegne.Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(r);
                        consegne.Open();
                        for (; !consegne.Eof(); consegne.Next())
                            letti += consegne.FieldByName(QStringLiteral("Quantita"))->AsFloat();
                        consegne.Close();
                    }
                }
            });
        // Goes back to the first order, wherever the method left the dataset, so the check below
        // looks at one order out of the 500.
        ordini.First();
        if (ordini.FieldByName(QStringLiteral("ImportoAss"))->AsFloat() <= 0 || letti <= 0)
            st.SkipWithError("valori non calcolati");
    }
    // The count passed is that of the orders, not of their 10,000 rows.
    tempi.Pubblica(st, 500);
}
BENCHMARK(BM_Registri_ValoreOrdiniIntento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
