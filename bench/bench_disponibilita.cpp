// Stock and availability as the tables grow: a product's stock read among 1,000,000 balance rows
// against the same read among 10,000, its availability at a delivery date among 1,000,000
// commitment movements against 10,000, and the rebuild of the commitments of an order of 1,000
// rows through the embedded company's procedure against its DELETE and INSERT run bare.

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Only the company and warehouse tables are needed here. A file that cannot be opened adds nothing
// to the script.
QString SchemaDitta()
{
    QString s;
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql"}) {
        QFile f(PercorsoProva(ppRisorse, nome));
        // The line break keeps a file's last line from running into the next file's first.
        if (f.open(QIODevice::ReadOnly))
            s += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return s;
}

// Two open years, three stock warehouses; products of ten balance rows each (three warehouses,
// years and lot keys) and of ten commitment movements each (customers and suppliers, one a month),
// as many products as the rows asked need.
QString DatiDitta(int righe)
{
    // Ten rows per product, rounded down: 1,000,000 rows need 100,000 products, while 25 would
    // give 2 products and 20 rows.
    const int prodotti = righe / 10;
    // Balances: i = 7 is warehouse 2, lot key 1, year 2026, stock 17. Warehouse and year together
    // repeat after six rows, just where i / 6 changes the lot key, so a product's ten keys all
    // differ. Commitments: even i are type 2 with 3 committed to customers, odd i type 12 with 5
    // ordered from suppliers. QString::arg fills the lowest marker and reads %02 and %07 as
    // markers 2 and 7, so further .arg() calls could overwrite the printf formats.
    return QStringLiteral(
               "INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, FlChiusura) VALUES "
               "(2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0), "
               "(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0);\n"
               "INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES (1, 'Sede'), (2, 'Filiale'), (3, 'Deposito');\n"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
               "INSERT INTO Articoli (IdProdotto, DsProdotto) SELECT printf('P%07d', i), 'Articolo ' || i FROM n;\n"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10) "
               "INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza) "
               "SELECT A.IdProdotto, 1 + n.i % 3, n.i / 6, 2025 + n.i % 2, 10 + n.i FROM Articoli A, n;\n"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10) "
               "INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, "
               "DataConsegna, ImpegnatoCli, OrdinatoFor) "
               "SELECT CASE WHEN n.i % 2 = 0 THEN 2 ELSE 12 END, A.rowid, n.i, n.i % 2, A.IdProdotto, 1 + n.i % 3, "
               "printf('2026-%02d-15 00:00:00', 1 + n.i), CASE WHEN n.i % 2 = 0 THEN 3 ELSE 0 END, "
               "CASE WHEN n.i % 2 = 1 THEN 5 ELSE 0 END FROM Articoli A, n;\n")
        .arg(prodotti);
}

// Each company has its own folder and file, so two sizes can be open together under different
// names. Dir comes first among the members to be destroyed last, after the connection to the file
// in it. The extra script runs after the seed and can rely on its products.
struct DittaBenchDisponibilita {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;
    // The code must have the seed's seven digits. With 1,000,000 rows it is P0050000, halfway
    // between P0000000 and P0099999; with 10,000 it is P0000500 out of 1,000 products.
    QString Prodotto;

    DittaBenchDisponibilita(const QString &nome, int righe, const QString &extra = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("disponibilita.db"));
        CreaDatabaseSQLite(file, SchemaDitta() + DatiDitta(righe) + extra);
        Db.SetDatabaseName(nome);
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        // A product in the middle of the list.
        Prodotto = QStringLiteral("P%1").arg(righe / 20, 7, 10, QLatin1Char('0'));
    }
};

// Both sizes are multiples of ten, the rows of one product, so no row asked for is lost in the
// rounding of DatiDitta.
constexpr int Piccola = 10000;
constexpr int Grande = 1000000;

// Sets the user's modules for as long as it lives. Declared first in a benchmark, it is destroyed
// last, so the companies are torn down with the modules still set.
struct ModuliMagazzino {
    ModuliMagazzino() { UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG")}); }
    ~ModuliMagazzino() { UtenteCorrente() = TUtenteCorrente(); }
};

// A product has the same ten balances in both companies; only the number of other products
// differs. The two answers must therefore agree, and a difference in time comes from the size of
// the tables.
void BM_Disponibilita_LeggiGiacenza(benchmark::State &st)
{
    ModuliMagazzino moduli;
    auto piccola = std::make_unique<DittaBenchDisponibilita>(QStringLiteral("BenchGiacenzaPiccola"), Piccola);
    auto grande = std::make_unique<DittaBenchDisponibilita>(QStringLiteral("BenchGiacenzaGrande"), Grande);
    // A day in 2026, the later of the two open years. For that year warehouse 1 holds the balances
    // i = 3 and i = 9, with stock 13 and 19.
    const TDateTime data = DataDaQDate(QDate(2026, 5, 4));
    TCoppiaTempi tempi;
    double a = 0, b = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // A single read is too short to time well. Both sides repeat it 100 times, so
                // their ratio is not affected.
                for (int i = 0; i < 100; ++i)
                    a = grande->Modulo->LeggiGiacenza(1, grande->Prodotto, 1, data, true);
            },
            [&] {
                for (int i = 0; i < 100; ++i)
                    b = piccola->Modulo->LeggiGiacenza(1, piccola->Prodotto, 1, data, true);
            });
        // Equality alone would also accept two reads that found nothing, so zero is refused as
        // well.
        if (a != b || a <= 0)
            st.SkipWithError("giacenze diverse tra le due ditte");
    }
    tempi.Pubblica(st, Grande);
}
// To reach two seconds the library may enter the function again with more iterations, and each
// entry builds both companies from scratch. That work is outside the manual time but makes the run
// long.
BENCHMARK(BM_Disponibilita_LeggiGiacenza)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Built like the stock read, but on the commitments: they too are ten per product whatever the
// size, so the answers must match.
void BM_Disponibilita_LeggiQtaDisponibileAllaData(benchmark::State &st)
{
    ModuliMagazzino moduli;
    auto piccola = std::make_unique<DittaBenchDisponibilita>(QStringLiteral("BenchDispPiccola"), Piccola);
    auto grande = std::make_unique<DittaBenchDisponibilita>(QStringLiteral("BenchDispGrande"), Grande);
    const TDateTime data = DataDaQDate(QDate(2026, 5, 4));
    // The movements fall on the 15th of each month from January to October, so this date splits
    // them: seven come before it and three after. In warehouse 1 those of January, April and July
    // count, the October one does not.
    const TDateTime consegna = DataDaQDate(QDate(2026, 7, 31));
    TCoppiaTempi tempi;
    double a = 0, b = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                for (int i = 0; i < 100; ++i)
                    a = grande->Modulo->LeggiQtaDisponibile(12, grande->Prodotto, 1, consegna, data, true);
            },
            [&] {
                for (int i = 0; i < 100; ++i)
                    b = piccola->Modulo->LeggiQtaDisponibile(12, piccola->Prodotto, 1, consegna, data, true);
            });
        // Only equality is asked here; unlike the stock read, zero is not treated as an error.
        if (a != b)
            st.SkipWithError("disponibilità diverse tra le due ditte");
    }
    tempi.Pubblica(st, Grande);
}
BENCHMARK(BM_Disponibilita_LeggiQtaDisponibileAllaData)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Order 1 of 1,000 open rows (besides the movements of 100,000 others).
QString OrdineGrande()
{
    // This recursion starts from 1, so the rows are 1 to 1,000 and their keys 100001 to 101000,
    // far from the seed's row numbers 0 to 9. The shipped quantity goes through 0, 1 and 2 out of
    // 10, so no row is fully shipped. Products P0000001 to P0001000 exist because 100,000 seeded
    // rows make 10,000 of them.
    return QStringLiteral(
        "INSERT INTO OrdiniCliTeste (KOrdiniCliT, Anno, Numero, DataDocumento, IdCliente, FlStato) VALUES "
        "(1, 2026, 1, '2026-05-04 00:00:00', 'C1', 0);\n"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, IdProdotto, QuantitaOrd, QuantitaSpe, "
        "DataConsegna, FlStato, IdMagazzino) SELECT 1, i, 100000 + i, printf('P%07d', i), 10, i % 3, "
        "'2026-06-01 00:00:00', 0, 1 FROM n;\n");
}

// Both sides rebuild the same commitments of order 1, each removing what the other has just
// written. They can therefore take turns on one company, in either order.
void BM_Disponibilita_AggiornaImpegniIC(benchmark::State &st)
{
    DittaBenchDisponibilita ditta(QStringLiteral("BenchImpegniIC"), 100000, OrdineGrande());
    // The SELECT comes from MagComune instead of being copied here, so a change to it reaches the
    // bare side too.
    const QString inserisci = QStringLiteral("INSERT INTO MovImpegno ") + MagComune::SQLRigheImpegno(0, 2);
    TXStoredProc *sp = ditta.Modulo->ProceduraMag(QStringLiteral("spAggiornaMovImpegniIC"));
    const auto procedura = [&] {
        // The same procedure object serves all the turns, so it is closed before its parameters
        // are set again.
        sp->Close();
        sp->ParamByName(QStringLiteral("TipoDoc"))->SetAsInteger(2);
        sp->ParamByName(QStringLiteral("KTesta"))->SetAsInteger(1);
        sp->ExecProc();
    };
    // One transaction around both statements, so that the bare side pays for a single commit and
    // not for one per statement.
    const auto nude = [&] {
        ditta.Db.StartTransaction();
        ditta.Db.ExecuteDirect(
            QStringLiteral("DELETE FROM MovImpegno WHERE FlTipoDoc = 2 AND KTestaDoc = 1 AND FlFamiglia = 0"));
        // ExecuteDirect gets plain text with no parameters, so each placeholder becomes the key of
        // order 1. This holds only while all of them stand for that key. The copy is needed
        // because replace changes the string in place.
        ditta.Db.ExecuteDirect(QString(inserisci).replace(QLatin1Char('?'), QStringLiteral("1")));
        ditta.Db.Commit();
    };
    // The fresh file's first reads, and the log's checkpoints between the turns, are the
    // database's own costs: neither side is timed with them.
    procedura();
    nude();
    TCoppiaTempi tempi;
    for (auto _ : st) {
        // Moves the log into the database file and cuts it to zero length, outside the time, so
        // that each turn begins with an empty log.
        ditta.Db.ValoreSQL(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        tempi.Misura(st, procedura, nude);
        // The bound on KRigoDoc leaves out seeded movements, numbered 0 to 9, so the count proves
        // that the order's 1,000 rows are there once each after both sides have run.
        if (ditta.Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM MovImpegno WHERE FlTipoDoc = 2 AND KTestaDoc = 1 "
                                              "AND FlFamiglia = 0 AND KRigoDoc > 100000"))
                .toInt() != 1000)
            st.SkipWithError("righe d'impegno diverse da 1.000");
    }
    tempi.Pubblica(st, 1000);
}
BENCHMARK(BM_Disponibilita_AggiornaImpegniIC)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
