// The realignment of the lists derived from a base list of 50,000 prices with three derived lists,
// against its own work done without the module: the derived lists' deletions and the rules' call
// with the change list already made, in one transaction.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/elenco_modifiche_listino.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "erp/upkeep/dmis_lis.h"
#include "registries/dmib_bas.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// The rules' summary is not shown while measuring.
class TfdlgSegnalazioniLisBench : public TfdlgSegnalazioni {
    Q_OBJECT
public:
    // QMetaObject::newInstance can only call constructors marked Q_INVOKABLE, and the dialog
    // registry is given nothing but this class's metaobject, so the macro must stay.
    Q_INVOKABLE explicit TfdlgSegnalazioniLisBench(QWidget *owner = nullptr) : TfdlgSegnalazioni(owner) {}
    // Returns at once with 1, the value Qt gives QDialog::Accepted, so that no window waits for a
    // user inside a timed run.
    int exec() override { return 1; }
};

// Key 1 is the base list L1; keys 2, 3 and 4 are D1, D2 and D3, tied to it by IdListinoRif. Each
// derived list has one rule: a Percentuale of -10 for D1 and of 5 for D3, while D2 has a Valore of
// 1.2 with a ValoreArrot of 0.05 and is the only one with FlCopiaSconti set. The index on ListiniD
// begins with KListino, which is the column the reference's deletions filter on.
const char *SchemaListiniCollegatiBench = R"(
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
    PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    FlMonetaUE SMALLINT NOT NULL DEFAULT 0, CambioEuro FLOAT NOT NULL DEFAULT 0,
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 1, 1, 2, 2);
CREATE TABLE AliquoteIVA (IdIva VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO AliquoteIVA VALUES ('22', 22);
CREATE TABLE Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY, IdIva VARCHAR(3) NOT NULL DEFAULT '22',
    IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '', IdCategoria VARCHAR(3) NOT NULL DEFAULT '',
    IdFornitore VARCHAR(8) NOT NULL DEFAULT '', Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE ListiniCF (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdProdotto VARCHAR(22) NOT NULL,
    IdUm VARCHAR(3) NOT NULL DEFAULT '', DataValidita DATETIME NOT NULL, DataFine DATETIME,
    IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 FLOAT NOT NULL DEFAULT 0, Sconto2 FLOAT NOT NULL DEFAULT 0, Sconto3 FLOAT NOT NULL DEFAULT 0,
    Sconto4 FLOAT NOT NULL DEFAULT 0, Sconto5 FLOAT NOT NULL DEFAULT 0);
CREATE TABLE ContrattiT (KContrattoT INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE Listini (KListino INTEGER PRIMARY KEY, IdListino VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR', IdListinoRif VARCHAR(3) NOT NULL DEFAULT '',
    IdDivisaRif VARCHAR(3) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
    FlOrigine SMALLINT NOT NULL DEFAULT 0, FlCompresoIVA SMALLINT NOT NULL DEFAULT 0,
    FlCopiaSconti SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Listini VALUES (1, 'L1', 'EUR', '', '', '', 0, 0, 0), (2, 'D1', 'EUR', 'L1', 'EUR', '', 0, 0, 0),
    (3, 'D2', 'EUR', 'L1', 'EUR', '', 0, 0, 1), (4, 'D3', 'EUR', 'L1', 'EUR', '', 0, 0, 0);
CREATE TABLE ListiniD (KListino INTEGER NOT NULL, IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', DataInizio DATETIME, DataFine DATETIME,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE INDEX ListiniD_Chiave ON ListiniD (KListino, IdProdotto, IdUm, DataFine);
CREATE TABLE ListiniRegole (KListino INTEGER NOT NULL, FlTipoAgg SMALLINT NOT NULL DEFAULT 0,
    IdCodiceAgg VARCHAR(22) NOT NULL DEFAULT '', FlTipoAppl SMALLINT NOT NULL DEFAULT 0,
    Valore DOUBLE PRECISION NOT NULL DEFAULT 0, Percentuale DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlTipoArrot SMALLINT NOT NULL DEFAULT 0, ValoreArrot DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO ListiniRegole VALUES (2, -1, '', 3, 0, -10, 0, 0), (3, -1, '', 2, 1.2, 0, 1, 0.05),
    (4, -1, '', 3, 0, 5, 0, 0);
)";

// Both sides work on one database, and each is expected to leave it as it found it in size: the
// 150,000 derived rows are deleted and written again, the 50,000 base rows stay. That is what lets
// the two sides follow each other in any order without rebuilding the data.
void BM_Listini_RiallineaCollegati(benchmark::State &st)
{
    constexpr int Prezzi = 50000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("listini.db"));
    // QString::arg replaces only the lowest-numbered marker, here %1; the %06d inside printf
    // counts as marker 6 and is left for SQLite. The second statement crosses the products with
    // the numbers 1 to 4, so all four lists start with the same 50,000 prices, 200,000 rows in
    // total.
    CreaDatabaseSQLite(
        file, QString::fromLatin1(SchemaListiniCollegatiBench) +
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                 "INSERT INTO Articoli (IdProdotto, Prezzo) SELECT printf('P%06d', i), 10 + i % 100 "
                                 "FROM n;\n"
                                 "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 4) "
                                 "INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo, "
                                 "Sconto1) SELECT j, IdProdotto, 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', "
                                 "Prezzo, 3 FROM Articoli, k;\n")
                      .arg(Prezzi));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    // Declared after db, so whatever it owns is destroyed while the database object still exists.
    QObject proprietario;
    TDMIBbas *registri = InizializzaDMIBbas(&proprietario);
    registri->SetDatabase(&db);
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    // ApplConfig is shared by the whole program; these settings last until it is replaced by a
    // default one at the end of the function.
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    ApplConfig.FlMonetaConto = true;
    ApplConfig.EsercizioEURO = 2002;
    // The silent dialog takes the place of the normal one under the same name, and has to be there
    // before the first timed call.
    RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioniLisBench::staticMetaObject);
    std::unique_ptr<TDMISLis> lis(CreaDataModule<TDMISLis>(nullptr));
    lis->SetDatabase(&db);

    TParamAggiornaListini p;
    p.InitParametri();
    p.FlOrigine = 0;
    p.IdListinoBase = QStringLiteral("L1");
    p.IdDivisaBase = QStringLiteral("EUR");
    // The date falls inside the validity of all the prices, 2026-01-01 to 2100-12-31, and the same
    // value goes to both sides.
    p.DataCambio = EncodeDate(2026, 3, 2);
    // The reference's change list: every price of the base list as a new row, made beforehand.
    TXElencoModificheListino elenco(nullptr, QStringLiteral("L1"), QStringLiteral("EUR"), QString(), QString(),
                                    QString(), QString());
    for (int i = 0; i < Prezzi; ++i) {
        auto *m = new TXModificheListino;
        m->FStatoOp = 2;
        // Old and new data receive equal values, so the change list carries the base prices just
        // as the database holds them.
        for (TXListino *d : {m->FDatiOld, m->FDatiNew}) {
            // Code and price must follow the same formulas as the SQL above: for i = 42 both give
            // P000042 and 10 + 42 % 100 = 52.
            d->IdProdotto = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
            d->IdUm = QStringLiteral("PZ");
            d->DataInizio = EncodeDate(2026, 1, 1);
            d->DataFine = EncodeDate(2100, 12, 31);
            d->Prezzo = 10 + i % 100;
            d->Sconto1 = 3;
        }
        elenco.Lista.append(m);
    }
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                QString msg;
                // The call stands to the left of && so that it still runs after an earlier
                // failure, while a false in ok is never turned back to true.
                ok = lis->AggiornaListiniCollegati(p, msg) == 1 && ok;
            },
            [&] {
                db.StartTransaction();
                // These are the keys of D1, D2 and D3; key 1 is left out because the base list is
                // the source of the prices.
                for (int k : {2, 3, 4})
                    db.ExecuteDirect(QStringLiteral("DELETE FROM ListiniD WHERE KListino = %1").arg(k));
                ok = registri->AggiornaPrezziDaRegole(&elenco, p.DataCambio) && ok;
                db.Commit();
            });
    }
    // 4 * 50,000 = 200,000 rows must remain: the untouched base list and three rebuilt lists. Rows
    // deleted and not written again, or written twice, would change the count.
    if (!ok || db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ListiniD")).toInt() != 4 * Prezzi)
        st.SkipWithError("riallineamento non riuscito");
    // The work is counted in derived prices, 3 * 50,000 = 150,000.
    tempi.Pubblica(st, 3 * Prezzi);
    // The teardown keeps an order: the module goes before the normal dialog class is registered
    // again, and the context goes before ApplConfig returns to its defaults. Without these steps,
    // benchmarks run later in the same process would inherit this setup.
    lis.reset();
    RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
    contesto.reset();
    ApplConfig = TApplConfig();
}
// The number of iterations is fixed at two, so the length of the run does not depend on a minimum
// time; with manual time the library takes the durations set on the state, which is why st is
// passed to Misura.
BENCHMARK(BM_Listini_RiallineaCollegati)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#include "bench_listini_collegati.moc"
