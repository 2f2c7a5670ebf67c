// The phase warehouse: 1,000 movement rows with their base replica written on a phase warehouse of
// 100,000 rows against the same on an empty one; the phase balances recomputed over 100,000
// movements against reading the movements and inserting the work rows alone; 1,000 inventory
// adjustments on a warehouse of 100,000 rows against the same on an empty one. Each run is rolled
// back, so every iteration starts from the same rows.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ditta_bench.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/terzisti/dmis_clv.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "percorsi_prova.h"

namespace
{

// Must agree with the limit of 1000 written out in the RigaDoc insert of SchemaTerzisti: Movimenti
// reads the note's rows by key from 1 to this number, and Confronta takes any other total as a
// failed run.
constexpr int RigheBench = 1000;
// The size of the full side, and the number of items the balance benchmark publishes its times
// over.
constexpr int MovimentiBench = 100000;

QString LeggiTerz(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A phase load causal, the product's one phase (the last: its rows are replicated), the delivery
// note of 1,000 rows, and as many earlier phase movements as asked.
QString SchemaTerzisti(int esistenti)
{
    // The arg() call binds to the last literal alone, before the concatenation, so a percent sign
    // in the schema files is never touched. It fills just the lowest-numbered marker, %1; the %05d
    // meant for SQLite's printf survives because 5 is higher, but a second arg() would consume it.
    // As an example of the seeded movements, i = 5 gives key 1000005, protocol 100, 6 January
    // 2026, warehouse 3, product Q00005, quantity 6 and value 7. None of them is for P1, the
    // product both workloads write, so they add to the size of the table and not to P1's own
    // history.
    return LeggiTerz("/schema/azienda.sql") + QLatin1Char('\n') + LeggiTerz("/schema/magazzino.sql") + QLatin1Char('\n') +
           LeggiTerz("/schema/cicli.sql") + QLatin1Char('\n') + LeggiTerz("/schema/matricole.sql") + QLatin1Char('\n') +
           LeggiTerz("/schema/terzisti.sql") + QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CLVFasi (IdFase VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY, DsFase VARCHAR(50) NOT NULL
    DEFAULT '', FlFaseEsterna SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CLVFasi (IdFase, DsFase) VALUES ('FIN', 'Finitura'), ('TOR', 'Tornitura');
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo, FlChiusura) VALUES
    (2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0, 0);
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlGesFase) VALUES ('CF', 'Carico fase', 1, 1);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, FlGesLotti) VALUES ('P1', 'Prodotto', 'PZ', 1);
INSERT INTO CLVArticoliFasi (IdProdotto, IdVariante, NumSequenza, IdFase, IdUm, Quantita, IdFasePrec, IdFaseSucc) VALUES
    ('P1', '', 10, 'TOR', 'PZ', 1, '', 'FIN'), ('P1', '', 20, 'FIN', 'PZ', 1, 'TOR', '');
CREATE TABLE TestaDoc (KBolleTT INTEGER PRIMARY KEY, ProtMagazzino INTEGER, DataDocumento DATETIME, IdCausale VARCHAR(3),
    Anno INTEGER, Serie INTEGER, Numero INTEGER, IdFornitoreTp VARCHAR(2), IdFornitore VARCHAR(8), IdDivisa VARCHAR(3),
    Cambio FLOAT, IdMagArrivo INTEGER);
INSERT INTO TestaDoc VALUES (1, 5, '2026-03-04 00:00:00', 'BL', 2026, 1, 7, 'FO', 'F1', 'EUR', 1, 0);
CREATE TABLE RigaDoc (KBolleTR INTEGER PRIMARY KEY, NumOrdine INTEGER, TipoRigo INTEGER, IdProdotto VARCHAR(22),
    IdFase VARCHAR(10), IdMagazzino INTEGER, IdUm VARCHAR(3), FattConvProd FLOAT, QuantitaMag FLOAT, Prezzo FLOAT,
    ControvaloreNN FLOAT, FlTipoProdotto INTEGER, KOrdD INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO RigaDoc SELECT i, i, 1, 'P1', 'FIN', 1, 'PZ', 1, 1 + i % 7, 2, 2 * (1 + i % 7), 0, 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO CLVMovMagazzino (KMagTR, Esercizio, Protocollo, DataMovimento, IdCausale, IdMagazzino1, IdProdotto, IdFase,
    Quantita, Valore, FlTipoDocum, KRigoDoc, RifDocumento)
SELECT 1000000 + i, 2026, 100 + i / 100, datetime('2026-01-01', (i % 300) || ' days'), 'CF', 1 + i % 3,
    printf('Q%05d', i % 5000), 'TOR', 1 + i % 9, 2 + i % 9, 20, 100000 + i, 'INV0' FROM n;
)")
               .arg(esistenti);
}

// One temporary company with the modules and datasets the workloads share. The order of the
// members matters: they are destroyed from the last to the first, so the queries and tables go
// before the connection they use, and the directory holding the database file goes last.
struct DittaBenchTerzisti {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    // Not deleted here: it is created with Proprietario as its owner, unlike the modules held by
    // unique_ptr.
    TDMIBMag *Magazzino = nullptr;
    std::unique_ptr<TDMIBClv> Cicli;
    std::unique_ptr<TDMISClv> Modulo;
    TXClientTable Mov, MovT, Esist, MovD, Det, Prot;
    TXQuery T, R;

    explicit DittaBenchTerzisti(int esistenti)
    {
        const QString file = Dir.filePath(QStringLiteral("terzisti.db"));
        CreaDatabaseSQLite(file, SchemaTerzisti(esistenti));
        ApriDittaBench(Db, file);
        // The current user is state of the whole process, set before the modules are created and
        // put back to a default one by the destructor.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCLV")});
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISClv>(nullptr));
        Modulo->SetDatabase(&Db);
        // Each table gets a condition that no seeded row meets: movement keys start at 1000001,
        // for instance, and the one ProtMagazzino row is of 2026. They are opened once and stay
        // open for both the warm-up and the timed run.
        for (auto [t, tabella, vuoto] : {std::tuple{&Mov, "CLVMovMagazzino", "KMagTR = -1"},
                                         std::tuple{&MovT, "CLVMovMagazzinoT", "Esercizio = -1"},
                                         std::tuple{&Esist, "CLVEsistenzeArtFase", "IdProdotto = ''"},
                                         std::tuple{&MovD, "CLVMovMagazzinoD", "KMagTR = -1"},
                                         std::tuple{&Det, "DettQtaDoc", "KDettQta = -1"},
                                         std::tuple{&Prot, "ProtMagazzino", "Esercizio = -1"}}) {
            t->SetDBConnection(&Db);
            t->SetXTableName(QString::fromLatin1(tabella));
            t->SetXWhereVuoto(QString::fromLatin1(vuoto));
            t->Open();
        }
        T.SetDatabase(&Db);
        // The header has a single row, so it is opened once and serves every row of the note; R is
        // reopened for each of them.
        T.SetCommandText(QStringLiteral("SELECT * FROM TestaDoc"));
        T.Open();
        R.SetDatabase(&Db);
    }
    ~DittaBenchTerzisti()
    {
        // The two modules go before the context, and all three while the connection and the
        // tables, which are members, still exist.
        Modulo.reset();
        Cicli.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    // The delivery note's 1,000 rows written, then rolled back.
    int Movimenti()
    {
        int fatti = 0;
        Db.StartTransaction();
        for (int k = 1; k <= RigheBench; ++k) {
            R.Close();
            // Read by primary key from a table that has 1,000 rows on either side, so this read
            // weighs the same on both and the difference comes from the writing.
            R.SetCommandText(QStringLiteral("SELECT * FROM RigaDoc WHERE KBolleTR = %1").arg(k));
            R.Open();
            fatti += Cicli->CLV_GeneraMovimentoMagazzinoFase(2, 20, QStringLiteral("CF"), false, &T, &R, &Mov, &Esist,
                                                             &MovD, nullptr, 1, nullptr);
        }
        // The rollback falls inside the timed call, so undoing the rows is part of both sides'
        // figures. It also lets the timed run write the same rows as the warm-up did.
        Db.Rollback();
        return fatti;
    }

    // 1,000 counted lots, then rolled back.
    int Rettifiche()
    {
        TParamCLVMovRetInvFis p;
        p.IdInventario = QStringLiteral("INV1");
        p.IdProdotto = QStringLiteral("P1");
        p.IdFase = QStringLiteral("TOR");
        p.Magazzino = 1;
        p.DataMov = EncodeDate(2026, 6, 30);
        p.IdCausaleMov = QStringLiteral("CF");
        p.Anno = 2026;
        p.QtaFis = 3;
        // The parameters only point at the fixture's tables, which outlive this local structure.
        p.TRSCLVMovMagazzino = &Mov;
        p.TRSCLVMovMagazzinoT = &MovT;
        p.TRSDettQtaDoc = &Det;
        p.TRSProtMaga = &Prot;
        p.TRSCLVEsistenzeArtFase = &Esist;
        // Declared outside the loop, so whatever a call leaves in them reaches the next one; each
        // run starts again from 0.
        int sezione = 0, protocollo = 0, fatti = 0;
        Db.StartTransaction();
        for (int i = 0; i < RigheBench; ++i) {
            // The lot is the one field that changes, from L0 to L999, which makes every call an
            // adjustment of its own.
            p.Lotto = QStringLiteral("L%1").arg(i);
            fatti += Cicli->CreaMovRettificaCLVInvFisico(false, p, sezione, protocollo);
        }
        Db.Rollback();
        return fatti;
    }
};

// The two companies are never open together: their connections share the company's name and the
// modules one context. Each side gets a company of its own, runs once to warm it and once timed.
template <class F> double SuDitta(int esistenti, F &&lavoro, int &fatti)
{
    // Building and destroying the company stay outside the measured time. The warm-up's count is
    // dropped: fatti is that of the timed run.
    DittaBenchTerzisti ditta(esistenti);
    lavoro(ditta);
    return Secondi([&] { fatti = lavoro(ditta); });
}

template <class F> void Confronta(benchmark::State &st, F &&lavoro, const char *errore)
{
    TCoppiaTempi tempi;
    for (auto _ : st) {
        int a = 0, b = 0;
        double pieno = 0, vuoto = 0;
        // The order of the two sides alternates with the parity of the iteration count, so that
        // neither always runs second. The times are still handed over as full first, empty second,
        // whichever ran first.
        if (tempi.Iterazioni % 2 == 0) {
            pieno = SuDitta(MovimentiBench, lavoro, a);
            vuoto = SuDitta(0, lavoro, b);
        } else {
            vuoto = SuDitta(0, lavoro, b);
            pieno = SuDitta(MovimentiBench, lavoro, a);
        }
        tempi.Aggiungi(st, pieno, vuoto);
        // Both totals must be exactly 1,000: a single call returning 0 instead of 1 makes 999 and
        // marks the benchmark as failed, rather than letting a run that wrote less pass for a
        // faster one.
        if (a != RigheBench || b != RigheBench)
            st.SkipWithError(errore);
    }
    tempi.Pubblica(st, RigheBench);
}

void BM_Terzisti_MovimentiConReplica(benchmark::State &st)
{
    Confronta(st, [](DittaBenchTerzisti &d) { return d.Movimenti(); }, "righe non scritte");
}
// Manual time keeps the creation of the companies, 100,000 rows included, out of the reported
// figure. Two iterations give each order one turn.
BENCHMARK(BM_Terzisti_MovimentiConReplica)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Terzisti_RettificheInventario(benchmark::State &st)
{
    Confronta(st, [](DittaBenchTerzisti &d) { return d.Rettifiche(); }, "rettifiche non scritte");
}
BENCHMARK(BM_Terzisti_RettificheInventario)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Terzisti_CalcolaSaldiMagazzinoFase(benchmark::State &st)
{
    DittaBenchTerzisti ditta(MovimentiBench);
    const QString diz = ditta.Dir.filePath(QStringLiteral("diz"));
    QDir().mkpath(diz);
    // The balances table's definition is copied under the work table's name, so the local table is
    // created with the same columns as the real one.
    QFile::copy(PercorsoProva(ppRisorse, "/dictionary/CLVEsistenzeArtFase.deft"), diz + QStringLiteral("/TMPEsistenzeFasi.deft"));
    const QString locale = ditta.Dir.filePath(QStringLiteral("locale.db"));
    CreaDatabaseSQLite(locale, QString());
    TXDatabase loc;
    loc.SetDatabaseName(QStringLiteral("LavoroLocaleBench"));
    loc.SetTipoDataBase(tdbLocale);
    loc.SetPathDizionario(diz);
    loc.Params().SetValues(QStringLiteral("Database"), locale);
    TXTable lavoro;
    // The table finds its connection by name, so loc must have been given its name before this and
    // must outlive the table, as the order of declaration ensures.
    lavoro.SetDatabaseName(loc.DatabaseName());
    lavoro.SetTableName(QStringLiteral("TMPEsistenzeFasi"));
    // The reference reads with the module's own statement, restricted to the year that is also
    // passed to the recalculation.
    const QString sql = TDMISClv::TestoMovMagSaldi(QStringLiteral(" M.Esercizio = 2026"));
    TCoppiaTempi tempi;
    for (auto _ : st) {
        int differenze = 0;
        tempi.Misura(
            st, [&] { differenze = ditta.Modulo->CalcolaSaldiMagazzinoFase(2026, QString(), 0, QString(), false, nullptr, &lavoro); },
            [&] {
                // The movements read and one work row inserted per balance key, nothing booked.
                lavoro.Close();
                // Closed first because this same table object is also handed to the recalculation.
                // Creating the table is part of the reference's time.
                lavoro.CreaTabella();
                lavoro.Open();
                TXQuery q;
                q.SetDatabase(&ditta.Db);
                q.SetCommandText(sql);
                q.Open();
                QString prec;
                while (!q.Eof()) {
                    // The separator keeps the two parts apart: without it, product A1 in warehouse
                    // 2 and product A in warehouse 12 would both read A12. It also means that no
                    // key is empty, so the first movement always differs from prec.
                    const QString k = q.FieldByName(QStringLiteral("IdProdotto"))->AsString() + QChar(1) +
                                      q.FieldByName(QStringLiteral("IdMagazzino1"))->AsString();
                    // Only the previous key is remembered, so one row per key depends on equal
                    // keys arriving next to each other. The seeded rows cover 5,000 products in 3
                    // warehouses, at most 15,000 keys for 100,000 movements.
                    if (k != prec) {
                        lavoro.Append();
                        lavoro.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(q.FieldByName(QStringLiteral("IdProdotto"))->AsString());
                        // A constant will do, and the phase can stay out of the key, because every
                        // seeded movement is of this phase.
                        lavoro.FieldByName(QStringLiteral("IdFase"))->SetAsString(QStringLiteral("TOR"));
                        lavoro.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(q.FieldByName(QStringLiteral("IdMagazzino1"))->AsInteger());
                        lavoro.FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2026);
                        lavoro.Post();
                        prec = k;
                    }
                    q.Next();
                }
            });
        // A negative result counts as failure; zero or more is accepted, whatever the number.
        if (differenze < 0)
            st.SkipWithError("ricalcolo fallito");
    }
    // Published over the movements read, not over the fewer work rows inserted.
    tempi.Pubblica(st, MovimentiBench);
}
BENCHMARK(BM_Terzisti_CalcolaSaldiMagazzinoFase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
