// The balances warehouse movements move: a purchase applied to its stock balance row and taken back
// out 10,000 times, against a loop writing the same columns on the same dataset; and the last loads
// recomputed over 100,000 movements of one product, against the recomputation's SELECT alone.

#include "coppia_tempi.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "context/dmi_base.h"
#include "ditta_bench.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "percorsi_prova.h"

namespace
{

QString SchemaMovimenti(int movimenti)
{
    auto leggi = [](const char *nome) {
        QFile f(PercorsoProva(ppRisorse, nome));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    // %1 receives the number of movements; the other percent signs are followed by a space and so
    // are no markers for arg(). Movement i has quantity 1 and price 1 + i % 50, dated i % 365 days
    // after 1 January: movement 10 falls on 11 January at price 11. They all share one balance
    // row: product VITE, warehouse 1, lot 0, year 2026.
    return leggi("/schema/azienda.sql") + QLatin1Char('\n') + leggi("/schema/magazzino.sql") +
           QStringLiteral(R"(
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlNumCarichi, FlDataUltCarico, FlPrezzoUltCar,
    FlDataPenCarico, FlPrezzoPenCar, FlAcquistiQta, FlAcquistiVal, FlPrezzoMedio) VALUES
    ('CA', 'Carico da acquisto', 1, 1, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO Articoli (IdProdotto, DsProdotto) VALUES ('VITE', 'Vite');
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio) VALUES ('VITE', 1, 0, 2026);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, IdCausale, IdMagazzino1, IdProdotto,
    Quantita, PrezzoMov, Valore)
SELECT i, 2026, i, datetime('2026-01-01', (i % 365) || ' days'), 'CA', 1, 'VITE', 1, 1 + i % 50, 1 + i % 50 FROM n;
)")
               .arg(movimenti);
}

// Reverse destruction keeps the order right: the datasets go first, then Proprietario, which was
// passed as the owner of Modulo, then Db, and at last Dir with the file. Modulo is a plain pointer
// and is not deleted here.
struct DittaBenchMovimenti {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;
    TXClientTable Mov, Esist;
    TXQuery Causali;

    explicit DittaBenchMovimenti(int movimenti)
    {
        const QString file = Dir.filePath(QStringLiteral("movimenti.db"));
        CreaDatabaseSQLite(file, SchemaMovimenti(movimenti));
        Db.SetDatabaseName(QStringLiteral("BenchMovimenti"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        // The conditions match none of the inserted rows, so the tables open without loading the
        // movements, 100,000 in the larger benchmark. The Locate() calls below then ask for the
        // one row needed from each: the movement with the highest key and its balance.
        for (auto [t, tabella, vuoto] : {std::tuple{&Mov, "MovMagazzino", "KMovMag = -1"},
                                         std::tuple{&Esist, "EsistenzeArt", "IdProdotto = ''"}}) {
            t->SetDBConnection(&Db);
            t->SetXTableName(QString::fromLatin1(tabella));
            t->SetXWhereVuoto(QString::fromLatin1(vuoto));
            t->Open();
        }
        Causali.SetDatabase(&Db);
        Causali.SetCommandText(QStringLiteral("SELECT * FROM CausaliMagaz"));
        Causali.Open();
        Mov.Locate(QStringLiteral("KMovMag"), movimenti, {});
        Esist.Locate(QStringLiteral("IdProdotto;IdMagazzino;KLotto;Esercizio"),
                     QVariantList{QStringLiteral("VITE"), 1, 0, 2026}, {});
    }
};

constexpr int Applicazioni = 10000;

void BM_Movimenti_AggiornaEsistenzeMagazzino(benchmark::State &st)
{
    DittaBenchMovimenti ditta(10);
    // The balance row stays in edit state through all the rounds and is not posted here; Cancel()
    // after the loop drops the changes.
    ditta.Esist.Edit();
    TCoppiaTempi tempi;
    bool ok = true;
    const char *colonne[] = {"Esistenza", "NumCarichi", "PrezzoUltCar", "PrezzoPenCar", "AcquistiQta", "AcquistiVal",
                             "PrezzoMedio"};
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                for (int i = 0; i < Applicazioni; ++i) {
                    // The movement is applied, then taken back, and && keeps that order. If the
                    // first call fails the second is skipped; ok stands last, so a failure in an
                    // earlier pass does not stop the calls.
                    ok = ditta.Modulo->AggiornaEsistenzeMagazzino(false, &ditta.Mov, &ditta.Causali, &ditta.Esist, false) &&
                         ditta.Modulo->AggiornaEsistenzeMagazzino(true, &ditta.Mov, &ditta.Causali, &ditta.Esist, false) && ok;
                }
            },
            [&] {
                // The same columns read and written, by name, twice per round.
                for (int i = 0; i < 2 * Applicazioni; ++i) {
                    for (const char *c : colonne) {
                        TField *f = ditta.Esist.FieldByName(QString::fromLatin1(c));
                        // Adds 1 on even passes and takes it away on odd ones, so the values do
                        // not drift over the 20,000 passes. A null counts as 0.
                        f->SetAsFloat((f->IsNull() ? 0 : f->AsFloat()) + (i % 2 ? -1 : 1));
                    }
                    for (const char *c : {"DataUltCarico", "DataPenCarico"})
                        ditta.Esist.FieldByName(QString::fromLatin1(c))->SetAsDateTime(46000 + i % 2);
                }
            });
        if (!ok)
            st.SkipWithError("aggiornamento non riuscito");
    }
    ditta.Esist.Cancel();
    tempi.Pubblica(st, Applicazioni);
}
BENCHMARK(BM_Movimenti_AggiornaEsistenzeMagazzino)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

constexpr int MovimentiProdotto = 100000;

void BM_Movimenti_RicalcoloUltimiCarichi(benchmark::State &st)
{
    // The fixture stops on the movement with key 100,000, so the other 99,999 of the product have
    // smaller keys.
    DittaBenchMovimenti ditta(MovimentiProdotto);
    ditta.Esist.Edit();
    // The module's own statement, fetched by name, so that the reference runs the same SQL and the
    // difference is what the recomputation adds around it.
    TXSQLDataSet *q = ditta.Modulo->SQL(QStringLiteral("XSQLDatiCarico"));
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ditta.Modulo->RicalcolaUltimiCarichi(&ditta.Mov, &ditta.Esist, true); },
            [&] {
                // The statement alone, to its first row.
                q->Close();
                // The values of the located movement and balance row, so both sides ask for the
                // same data. Close() comes first because the module may have left the dataset
                // open.
                q->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(2026);
                q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(QStringLiteral("VITE"));
                q->Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(1);
                q->Params.ParamByName(QStringLiteral("KMovMag")).SetAsInteger(MovimentiProdotto);
                q->Open();
                q->Close();
            });
    }
    ditta.Esist.Cancel();
    tempi.Pubblica(st, MovimentiProdotto);
}
BENCHMARK(BM_Movimenti_RicalcoloUltimiCarichi)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A 1,000-row delivery note written (header and rows, in a transaction rolled back) on a company
// whose other products have Arg movements with their balances: the time per document at 100,000
// against the time at 1,000 is the ratio to read.
void BM_Movimenti_GeneraDocumento(benchmark::State &st)
{
    const int movimenti = static_cast<int>(st.range(0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("documento.db"));
    // Movement k goes to product k % 1000: 1000 to P00000, 1001 to P00001. There are thus 1,000
    // products and balance rows at both sizes, with 1 movement per product at 1,000 and 100 at
    // 100,000: the history grows and the rest stays equal. The document's 1,000 rows touch each
    // product once. Contatori starts from the highest existing key, so that keys drawn from it do
    // not collide with those present. replace() halves the doubled percent signs of this literal
    // alone, not those of the schema text before it.
    CreaDatabaseSQLite(file, SchemaMovimenti(movimenti) + QStringLiteral(R"(
DELETE FROM EsistenzeArt;
UPDATE MovMagazzino SET IdProdotto = printf('P%%05d', KMovMag %% 1000) WHERE KMovMag > 0;
INSERT INTO Articoli (IdProdotto, DsProdotto) SELECT DISTINCT IdProdotto, IdProdotto FROM MovMagazzino;
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza)
    SELECT IdProdotto, IdMagazzino1, 0, Esercizio, SUM(Quantita) FROM MovMagazzino GROUP BY 1, 2, 3, 4;
INSERT INTO Contatori (Tabella, Contatore) SELECT 'MovMagazzino', MAX(KMovMag) FROM MovMagazzino;
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 2);
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine) VALUES (2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00');
CREATE TABLE TestaDoc (KBolleCliT INTEGER, ProtMagazzino INTEGER, DataDocumento DATETIME, IdCausale TEXT, Anno INTEGER,
    Serie INTEGER, Numero INTEGER, IdClienteTp TEXT, IdCliente TEXT, IdDivisa TEXT, Cambio FLOAT);
INSERT INTO TestaDoc VALUES (1, 900000, '2026-06-01 00:00:00', 'DT', 2026, 1, 1, 'CL', 'C1', 'EUR', 1);
CREATE TABLE RigaDoc (KBolleCliR INTEGER PRIMARY KEY, NumOrdine INTEGER, TipoRigo INTEGER, IdProdotto TEXT,
    IdMagazzino INTEGER, Quantita FLOAT, IdUm TEXT, FattConvProd FLOAT, ControvaloreNN FLOAT, Prezzo FLOAT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO RigaDoc SELECT i, i, 1, printf('P%%05d', i %% 1000), 1, 2, 'PZ', 1, 20, 10 FROM n;
)").replace(QStringLiteral("%%"), QStringLiteral("%")));
    TXDatabase db;
    ApriDittaBench(db, file);
    QObject proprietario;
    TDMIBMag *modulo = CreaDataModule<TDMIBMag>(&proprietario);
    modulo->SetDatabase(&db);
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    // The current user is shared with the other benchmarks, so it is put back to its default state
    // at the end of the function.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    TXClientTable testate, mov, esist, partite, costi;
    // As in the fixture above, the conditions match none of the inserted rows, so opening the
    // tables does not depend on the number of movements.
    for (auto [t, tabella, vuoto] :
         {std::tuple{&testate, "MovMagazzinoT", "Esercizio = -1"}, std::tuple{&mov, "MovMagazzino", "KMovMag = -1"},
          std::tuple{&esist, "EsistenzeArt", "IdProdotto = ''"}, std::tuple{&partite, "PartiteMaga", "IdProdotto=''"},
          std::tuple{&costi, "MovMagazzinoD", "KMovMag = -1"}}) {
        t->SetDBConnection(&db);
        t->SetXTableName(QString::fromLatin1(tabella));
        t->SetXWhereVuoto(QString::fromLatin1(vuoto));
        t->Open();
    }
    TXQuery testa, righe;
    testa.SetDatabase(&db);
    testa.SetCommandText(QStringLiteral("SELECT * FROM TestaDoc"));
    testa.Open();
    righe.SetDatabase(&db);
    righe.SetCommandText(QStringLiteral("SELECT * FROM RigaDoc ORDER BY KBolleCliR"));
    righe.Open();
    bool ok = true;
    for (auto _ : st) {
        // The rollback at the end of the round lets each document be written on the same movements
        // and balances. Start and rollback count in the measured time, as there is no manual
        // timing here.
        db.StartTransaction();
        // The header is generated before its rows. ok stands last here and below, so a failure
        // does not cut the round short and the time still covers a whole document.
        ok = modulo->GeneraTestaMovMagazzino(2, 0, QStringLiteral("CA"), &testa, &testate, 1, 1) && ok;
        for (righe.First(); !righe.Eof(); righe.Next())
            ok = modulo->GeneraMovimentoMagazzino(2, 0, QStringLiteral("CA"), QStringLiteral("MERCE"), true, &testa,
                                                  &righe, &mov, &esist, &partite, &costi, nullptr, nullptr) &&
                 ok;
        db.Rollback();
        if (!ok)
            st.SkipWithError("documento non scritto");
    }
    st.counters["movimenti"] = movimenti;
    UtenteCorrente() = TUtenteCorrente();
}
// Two sizes take the place of a reference loop: if the cost of a document did not depend on the
// history, the two times would be about equal.
BENCHMARK(BM_Movimenti_GeneraDocumento)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
