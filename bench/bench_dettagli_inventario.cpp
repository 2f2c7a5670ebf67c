// The stock engine's per-line work: a physical count's adjustments, 10,000 counted lines (1,000
// products kept by lot, ten lots each, gathered on one row per product) against 100 lines of the same
// kind, per line; and the check of a movement's quantity details, 1,000 rows of five details each
// against 10 rows, per row. Each side starts from the same empty ledger.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/record_magazzino.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "percorsi_prova.h"

namespace
{

// The four schema files are joined in this order, with the seed rows after them because those need
// the tables. A file that cannot be opened adds nothing to the text.
QString SchemaDettagli()
{
    QString s;
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/cicli.sql",
                             "/schema/costi_produzione.sql"}) {
        QFile f(PercorsoProva(ppRisorse, nome));
        // The line break keeps the last line of one file apart from the first of the next; without
        // it a closing "--" comment would swallow a statement.
        if (f.open(QIODevice::ReadOnly))
            s += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    // The recursion counts from 0 and stops when i + 1 reaches the bound, so 1,000 gives P0000 to
    // P0999. Lots use integer division: i = 1234 becomes lot L4 of product P0123. Rettifiche
    // builds its codes with the same arithmetic, so changing one side alone would leave counted
    // lines without their lot.
    return s + QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SLOT', '01', 'FlGesLotti=1
IdLottoBase=LBASE');
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo, FlChiusura) VALUES
(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0, 0);
INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES (1, 'Sede');
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlRIQuantita) VALUES ('RI', 'Rettifica', 1, 1);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000)
INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesLotti) SELECT printf('P%04d', i), 'A lotti', 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000)
INSERT INTO Lotti (IdProdotto, IdLotto) SELECT printf('P%04d', i / 10), printf('L%d', i % 10) FROM n;
)");
}

// A company on a temporary file, a second database with the caller's work tables, and the stock
// module bound to the first. Members are destroyed in reverse order, so Dir must stay first: its
// folder is removed only after the connections to the files inside it are gone.
struct DittaBenchDettagli {
    QTemporaryDir Dir;
    TXDatabase Db, Locale;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBMag *Modulo = nullptr;

    // The order matters: each file is created before it is opened, and the module gets its
    // database only once that is open.
    DittaBenchDettagli()
    {
        const QString file = Dir.filePath(QStringLiteral("dettagli.db"));
        CreaDatabaseSQLite(file, SchemaDettagli());
        ApriDittaBench(Db, file);
        // The caller's work tables, keyed by their row as a form's would be.
        const QString locale = Dir.filePath(QStringLiteral("locale.db"));
        // Righe starts empty and is filled by Controlli. t_MovMagDet gets five details per row
        // through i / 5: i = 7 is lot L2 of row 1. Five details of 2 make the quantity of 10 that
        // Controlli writes on each row. The 5,000 details stay the same for both sizes, so only
        // the number of rows checked changes.
        CreaDatabaseSQLite(locale, QStringLiteral(
                                       "CREATE TABLE Righe (KMovmag INTEGER PRIMARY KEY, IdProdotto VARCHAR(22), "
                                       "IdMagazzino1 INTEGER, Quantita FLOAT, Stato INTEGER);\n"
                                       "CREATE TABLE t_MovMagDet (KRigoDoc INTEGER, Stato INTEGER, IdVariante "
                                       "VARCHAR(10) DEFAULT '', Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20), "
                                       "Quantita FLOAT);\n"
                                       "CREATE INDEX t_MovMagDet_Rigo ON t_MovMagDet (KRigoDoc);\n"
                                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 5000)\n"
                                       "INSERT INTO t_MovMagDet (KRigoDoc, Stato, IdLotto, Quantita) SELECT i / 5, 2, "
                                       "printf('L%d', i % 5), 2 FROM n;\n"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbSQLite);
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.Open();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        // Created without an owner, so the unique_ptr alone deletes it; Modulo instead is a plain
        // pointer created under Proprietario and must not be deleted here.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // UtenteCorrente() is state shared outside this struct, so the destructor has to put it
        // back for the benchmarks that run afterwards.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    }
    // The context goes while the user's modules are still set; the module and the databases go
    // later, with the members.
    ~DittaBenchDettagli()
    {
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

// Seconds for the counted lines, from an empty ledger (emptied outside the time).
double Rettifiche(DittaBenchDettagli &d, int righe, bool &ok)
{
    // Both sizes run on the same company, so what the previous call committed has to go first.
    // Otherwise the 100 lines would find the movements and balances left by the 10,000.
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM MovMagazzino"));
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM MovMagazzinoT"));
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM DettQtaDoc"));
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM LottiSaldi"));
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM EsistenzeArt"));
    // The counter returns to its seeded value along with the rows, so that each call starts from
    // the same state as the first.
    d.Db.ExecuteDirect(QStringLiteral("UPDATE ProtMagazzino SET Progressivo = 0"));
    TXClientTable mov, movT, det, prot, esist, lotti;
    // The conditions match no row: ProtMagazzino, the one table here still holding a row, has year
    // 2026 and not -1. The tables are opened here, before the clock starts. std::tuple{...} turns
    // the literals into const char * whatever their length, which gives the list a single element
    // type.
    for (auto [t, tabella, vuoto] :
         {std::tuple{&mov, "MovMagazzino", "KMovMag = -1"}, std::tuple{&movT, "MovMagazzinoT", "Esercizio = -1"},
          std::tuple{&det, "DettQtaDoc", "KDettQta = -1"}, std::tuple{&prot, "ProtMagazzino", "Esercizio = -1"},
          std::tuple{&esist, "EsistenzeArt", "IdProdotto = ''"}, std::tuple{&lotti, "LottiSaldi", "IdProdotto = ''"}}) {
        t->SetDBConnection(&d.Db);
        t->SetXTableName(QString::fromLatin1(tabella));
        t->SetXWhereVuoto(QString::fromLatin1(vuoto));
        t->Open();
    }
    // Everything that is the same for all the lines is set once; the loop changes only product,
    // lot and quantity. The block holds the addresses of the local tables above, so it must not
    // outlive this call.
    TParamMovRetInvFis p;
    p.IdInventario = QStringLiteral("INV");
    p.Magazzino = 1;
    p.DataMov = EncodeDate(2026, 3, 31);
    p.IdCausaleMov = QStringLiteral("RI");
    p.Anno = 2026;
    p.FlIgnoraVal = true;
    p.TRSMovMagazzino = &mov;
    p.TRSMovMagazzinoT = &movT;
    p.TRSDettQtaDoc = &det;
    p.TRSProtMaga = &prot;
    p.TRSEsistenze = &esist;
    p.TRSLottiSaldi = &lotti;
    int sezione = 0, protocollo = 0;
    // One transaction covers all the lines, and its commit comes after Secondi has returned, so
    // the cost of the commit is not in the result.
    d.Db.StartTransaction();
    const double s = Secondi([&] {
        // The loop stops at the first failure. A false ok on entry skips the lines altogether, and
        // the time returned then means nothing.
        for (int i = 0; i < righe && ok; ++i) {
            // Ten consecutive lines share a product: i = 1234 counts lot L4 of P0123 with quantity
            // 1 + 1234 % 3 = 2. The quantity is never zero.
            p.IdProdotto = QStringLiteral("P%1").arg(i / 10, 4, 10, QLatin1Char('0'));
            p.Lotto = QStringLiteral("L%1").arg(i % 10);
            p.QtaFis = 1 + i % 3;
            ok = d.Modulo->CreaMovRettificaInvFisico(false, p, sezione, protocollo);
        }
    });
    d.Db.Commit();
    return s;
}

// One company serves both sizes, since Rettifiche empties it on each call. Once false, ok stays
// false: later calls do no lines and the error is reported.
void BM_Magazzino_RettificaInventario(benchmark::State &st)
{
    DittaBenchDettagli ditta;
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        double grande = 0, piccolo = 0;
        // The size that goes first changes with the parity of the count, so that warm caches do
        // not favour the same side each time.
        if (tempi.Iterazioni % 2 == 0) {
            grande = Rettifiche(ditta, 10000, ok);
            piccolo = Rettifiche(ditta, 100, ok);
        } else {
            piccolo = Rettifiche(ditta, 100, ok);
            grande = Rettifiche(ditta, 10000, ok);
        }
        // Per counted line.
        tempi.Aggiungi(st, grande / 10000, piccolo / 100);
        if (!ok)
            st.SkipWithError("rettifica non riuscita");
    }
    tempi.Pubblica(st, 10000);
}
// Manual time is needed because the loop body also empties the ledger and opens the tables, work
// that must stay out of the measure.
BENCHMARK(BM_Magazzino_RettificaInventario)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Seconds for the check of the first rows of the work rows.
double Controlli(DittaBenchDettagli &d, int righe, int volte, bool &ok)
{
    // Righe is keyed from 0 like the details' KRigoDoc, so the rows of the previous size must go
    // first or the keys would collide. The INSERT names no columns: its values follow the order of
    // the CREATE TABLE.
    d.Locale.ExecuteDirect(QStringLiteral("DELETE FROM Righe"));
    d.Locale.ExecuteDirect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
                                          "%1) INSERT INTO Righe SELECT i, printf('P%04d', i), 1, 10, 2 FROM n")
                               .arg(righe));
    // The query is opened before the clock starts and the same open query is passed to each
    // repetition, so the module must be able to go over it more than once.
    TXQuery q;
    q.SetDatabase(&d.Locale);
    q.SetCommandText(QStringLiteral("SELECT * FROM Righe"));
    q.Open();
    return Secondi([&] {
        for (int v = 0; v < volte && ok; ++v)
            ok = d.Modulo->ControllaDettaglioQta(99, &q, 0);
    });
}

// Both sizes check against the same 5,000 details, so a cost that grew with the rows passed in
// would show as a difference between the two times.
void BM_Magazzino_ControllaDettaglioQta(benchmark::State &st)
{
    DittaBenchDettagli ditta;
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        double grande = 0, piccolo = 0;
        if (tempi.Iterazioni % 2 == 0) {
            grande = Controlli(ditta, 1000, 1, ok);
            piccolo = Controlli(ditta, 10, 100, ok);
        } else {
            piccolo = Controlli(ditta, 10, 100, ok);
            grande = Controlli(ditta, 1000, 1, ok);
        }
        // Per row checked: both sides check 1,000 rows.
        tempi.Aggiungi(st, grande, piccolo);
        if (!ok)
            st.SkipWithError("controllo non riuscito");
    }
    tempi.Pubblica(st, 1000);
}
// The library repeats the rounds until about two seconds of the measured time are gathered; the
// refilling of Righe does not count towards them.
BENCHMARK(BM_Magazzino_ControllaDettaglioQta)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
