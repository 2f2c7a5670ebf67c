// The product search and the barcodes of a product changing state. CercaBarcode: 10,000 in-store
// barcodes decoded and searched through CercaProdotto, against the account code searches the same
// barcodes need (the four that tell a barcode from a code already registered, and the general
// barcode's), each run alone as its statement. BarcodeObsoleti: a product with 1,000 barcodes
// made obsolete and back, against one UPDATE per barcode in a plain loop (a statement prepared
// once, in one transaction).

#include "coppia_tempi.h"

#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/sql_testo.h"
#include "registries/dmib_bas.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// The barcode type with key 3 describes two fields: 8 characters from position 3 and 5 from
// position 11, counted from 1. ArticoliCliFor gets 10,000 BC codes under MG, 10,000 CL codes under
// account C1 of CL, and 1,000 OB codes for the product OBS, shared among 40 FO accounts with 25
// each. KArtCF is left out of the INSERTs because SQLite numbers an INTEGER PRIMARY KEY by itself.
const char *SchemaProdotti = R"(
CREATE TABLE Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProdotto VARCHAR(100) NOT NULL DEFAULT '', FlStato SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '', IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    DsCodProdotto VARCHAR(40) COLLATE NOCASE NOT NULL, TipoCodice SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
CREATE INDEX ArticoliCliFor_Codice ON ArticoliCliFor (DsCodProdotto, IdContoTp, IdConto);
CREATE INDEX ArticoliCliFor_Prodotto ON ArticoliCliFor (IdProdotto);
CREATE TABLE TipiBarcode (IdTipoBarcode SMALLINT NOT NULL PRIMARY KEY,
    TipoCampo01 SMALLINT DEFAULT 0, PosizioneCampo01 SMALLINT DEFAULT 0, LenCampo01 SMALLINT DEFAULT 0,
    TipoCampo02 SMALLINT DEFAULT 0, PosizioneCampo02 SMALLINT DEFAULT 0, LenCampo02 SMALLINT DEFAULT 0);
INSERT INTO TipiBarcode VALUES (3, 2, 3, 8, 7, 11, 5);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000)
INSERT INTO Articoli (IdProdotto, DsProdotto) SELECT printf('P%05d', i), 'Prodotto' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000)
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, TipoCodice)
SELECT 'MG', '', printf('P%05d', i), printf('BC%06d', i), 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000)
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, TipoCodice)
SELECT 'CL', 'C1', printf('P%05d', i), printf('CL%06d', i), i % 2 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000)
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, TipoCodice)
SELECT 'FO', printf('F%03d', i % 40), 'OBS', printf('OB%06d', i), 1 FROM n;
INSERT INTO Articoli (IdProdotto, DsProdotto) VALUES ('OBS', 'Mille barcode');
)";

struct DittaProdotti {
    // Declared before Db so that the directory is removed only after the database object is
    // destroyed.
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;

    DittaProdotti()
    {
        const QString file = Dir.filePath(QStringLiteral("prodotti.db"));
        CreaDatabaseSQLite(file, QString::fromLatin1(SchemaProdotti));
        Db.SetDatabaseName(QStringLiteral("BenchProdotti"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        // Formati() is shared by the process, so its state is copied before the quantity decimals
        // are changed. Swapping these two lines would save the changed value and restore it later.
        FormatiPrima.Assegna(Formati());
        Formati().SetDecimali(fnQuantita, 3);
    }
    // The body runs before the members are destroyed, so FormatiPrima is still there to copy from.
    ~DittaProdotti() { Formati().Assegna(FormatiPrima); }
    TKFormati FormatiPrima;
};

// One account code search as its statement, alone: whether it finds a product.
bool CercaCodice(TXQuery &q, const QString &condizione)
{
    // The query object is reused, so it is closed before its text changes and again before
    // returning, leaving no open result behind. The condition must start with WHERE, because the
    // first line ends at the table name.
    q.Close();
    q.SetSQL(QStringList{QStringLiteral("SELECT IdProdotto, FlUtilizzo FROM ArticoliCliFor "), condizione});
    q.Open();
    const bool trovato = !q.IsEmpty();
    q.Close();
    return trovato;
}

void BM_Registri_CercaBarcode(benchmark::State &st)
{
    DittaProdotti ditta;
    constexpr int Barcode = 10000;
    QStringList codici;
    // Codes are built before timing. For i = 42 the code is 23BC00004200043: the prefix 23, the
    // registered code BC000042, then 00043 from 1 + 42 % 999.
    for (int i = 0; i < Barcode; ++i)
        codici << QStringLiteral("23BC%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(1 + i % 999, 5, 10, QLatin1Char('0'));
    TXQuery q;
    q.SetDatabase(&ditta.Db);
    // Shared by the two account searches below, so it is composed once and its cost stays out of
    // the timed part.
    const QString cliente = QStringLiteral(" AND IdContoTp = ") + QuotedStrN(QStringLiteral("CL")) +
                            QStringLiteral(" AND IdConto = ") + QuotedStrN(QStringLiteral("C1"));
    int trovati = 0, riferimento = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                trovati = 0;
                TDatiBarcode dati;
                // A search counts as successful when it returns something other than the text it
                // was given. The 3 in the argument list is the key of the only row in TipiBarcode.
                for (const QString &c : codici)
                    if (ditta.Modulo->CercaProdotto(nullptr, nullptr, &q, c, QStringLiteral("CL"), QStringLiteral("C1"),
                                                    {3, 0, 0, 0}, &dati) != c)
                        ++trovati;
            },
            [&] {
                riferimento = 0;
                for (const QString &c : codici) {
                    const QString codice = QStringLiteral("WHERE DsCodProdotto = ") + QuotedStrN(c);
                    // mid counts from 0, so mid(2, 8) takes the field stored as position 3, length
                    // 8: BC000042 from 23BC00004200043.
                    const QString decodificato = QStringLiteral("WHERE DsCodProdotto = ") + QuotedStrN(c.mid(2, 8));
                    // This search and the next three look for the whole barcode and find nothing,
                    // since no stored code starts with 23. Their results are dropped because only
                    // the cost of running them is wanted.
                    CercaCodice(q, codice + QStringLiteral(" AND IdContoTp = N'MG' AND IdConto = '' AND TipoCodice <> 0"));
                    CercaCodice(q, codice + QStringLiteral(" AND IdContoTp = 'FO' AND TipoCodice <> 0"));
                    CercaCodice(q, codice + cliente + QStringLiteral(" AND TipoCodice = 0"));
                    CercaCodice(q, codice + cliente + QStringLiteral(" AND TipoCodice <> 0"));
                    // The one search that matches, through the decoded code: BC000042 belongs to
                    // P00042.
                    if (CercaCodice(q, decodificato +
                                           QStringLiteral(" AND IdContoTp = N'MG' AND IdConto = '' AND TipoCodice <> 0")))
                        ++riferimento;
                }
            });
        // Both sides must find all 10,000 barcodes; otherwise the times would compare different
        // work.
        if (trovati != Barcode || riferimento != Barcode)
            st.SkipWithError("barcode non trovati");
    }
    tempi.Pubblica(st, Barcode);
}
// MinTime asks for at least two seconds of measured time, with the number of iterations left to
// the library.
BENCHMARK(BM_Registri_CercaBarcode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Registri_BarcodeObsoleti(benchmark::State &st)
{
    DittaProdotti ditta;
    std::vector<int> chiavi;
    {
        // The query lives in its own block, so it is destroyed before timing and no open SELECT
        // remains during the updates. It collects the 1,000 keys of OBS.
        QSqlQuery q = ditta.Db.Esegui(QStringLiteral("SELECT KArtCF FROM ArticoliCliFor WHERE IdProdotto = 'OBS'"));
        while (q.next())
            chiavi.push_back(q.value(0).toInt());
    }
    int stato = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Passes the present state and its opposite, so the update always has a change to
                // make: 0 to 1 on one call, 1 to 0 on the next.
                if (!ditta.Modulo->CheckBarcodeObsoleto(stato, 1 - stato, QStringLiteral("OBS")))
                    st.SkipWithError("barcode non aggiornati");
                // Flipped here and not in the plain loop, which writes whatever value stato holds
                // when it runs. Flipping in both would make this call go from 0 to 1 each time.
                stato = 1 - stato;
            },
            [&] {
                ditta.Db.StartTransaction();
                QSqlQuery q(ditta.Db.Connessione());
                // Prepared once outside the loop, so the cost of each barcode is binding and
                // running.
                q.prepare(QStringLiteral("UPDATE ArticoliCliFor SET FlUtilizzo = ? WHERE KArtCF = ?"));
                for (const int k : chiavi) {
                    q.bindValue(0, stato);
                    q.bindValue(1, k);
                    q.exec();
                }
                // Releases the statement before the commit, so it is no longer active when the
                // transaction closes.
                q.finish();
                ditta.Db.Commit();
            });
    }
    tempi.Pubblica(st, int(chiavi.size()));
}
BENCHMARK(BM_Registri_BarcodeObsoleti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
