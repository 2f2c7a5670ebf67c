// The checks of document rows: the minimum purchasable check of a supplier order's 5,000 rows over
// 200 products, against the same reads of the supplier's minimums run alone; and the warehouse of
// 10,000 rows proposed by the company's selection rows, against the same selection lookups alone.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "percorsi_prova.h"
#include "registries/dmib_bas.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Builds a throwaway SQLite company from the schema scripts plus generated rows, then times two
// methods of the base module on it. Each benchmark prepares its rows first, so the loop holds only
// the paired work: one lambda calls the module, the other repeats just the database lookups that
// work rests on. TCoppiaTempi receives both lambdas in every iteration and publishes the result
// after the loop. The generated codes, document types and causals must agree with the literals in
// the benchmark bodies, or the module and the bare lookups would no longer face the same data.
QString LeggiSchema(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

constexpr int Prodotti = 200;

// 200 products with their minimum and a supplier's own for every other one; the supplier order
// causals, the row kinds, the warehouse selection of two types and every type, and a user's
// warehouse.
QString SchemaBench()
{
    // The schema files come first because the inserts below fill tables that this literal does not
    // create, such as Articoli. Only the literal goes through arg(), so percent signs in the files
    // stay untouched. Inside it QString reads the %04 of printf('P%04d') as marker 4; the single
    // arg() replaces the lowest marker, %1, and leaves the printf format whole. A second chained
    // arg() would overwrite it.
    return LeggiSchema("/schema/azienda.sql") + QLatin1Char('\n') + LeggiSchema("/schema/magazzino.sql") +
           QLatin1Char('\n') + LeggiSchema("/schema/cicli.sql") + QLatin1Char('\n') +
           LeggiSchema("/schema/controlli_righe.sql") +
           QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, QtaMinAcquistabile) SELECT printf('P%04d', i), 'Prodotto ' || i,
    'PZ', i % 10 FROM n;
INSERT INTO FornitoriPrefArt (IdProdotto, IdFornitore, IdCategoria, QtaMinAcquistabile)
    SELECT IdProdotto, 'F1', '', 5 FROM Articoli WHERE CAST(substr(IdProdotto, 2) AS INTEGER) % 2 = 0;
INSERT INTO CausaliOrdFor (IdCausale, DsCausale, FlMinAcquisto) VALUES ('A1', 'Ordine', 1);
CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40));
INSERT INTO TipiRigo VALUES (1, 'Prodotto');
CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL DEFAULT 1,
    FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0,
    FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0,
    FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0,
    FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0,
    BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlProdotto, FlQuantita) VALUES (12, 1, 1, 1);
CREATE TABLE PreferenzeUtenti (IdUtente INTEGER NOT NULL PRIMARY KEY, IdMagazzino VARCHAR(3));
INSERT INTO PreferenzeUtenti VALUES (2, '5');
INSERT INTO CfgSelMagazzino (FlTipoDocumento, IdCausale, FlLivello01, FlLivello02, FlLivello03, FlLivello04,
    FlLivello05, FlUtilizzo) VALUES (-1, '', 3, 1, 5, 0, 0, 0), (2, 'C0', 2, 4, 0, 0, 0, 0), (12, '', 1, 5, 0, 0, 0, 0);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '02', 'IdMagazzino=4');
)")
               .arg(Prodotti);
}

// Members are destroyed in reverse order, so Proprietario goes before Db, and Db before Dir, whose
// temporary directory holds the database file. Keep Dir first and Db ahead of whatever uses it.
struct TDittaControlli {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBbas *Modulo = nullptr;

    TDittaControlli()
    {
        const QString file = Dir.filePath(QStringLiteral("controlli.db"));
        // The file has to be created and filled before Db opens it, and Db is open before a module
        // is bound to it.
        CreaDatabaseSQLite(file, SchemaBench());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        CreaDataModule<TDMIBMag>(&Proprietario)->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        InizializzaCacheTipiRigoDoc();
    }
    // The context goes first, while the open database and the modules created with Proprietario
    // still exist.
    ~TDittaControlli() { Contesto.reset(); }
};

void BM_ControlliRighe_QuantitaRighe(benchmark::State &st)
{
    constexpr int Righe = 5000;
    TDittaControlli ditta;
    // A supplier order's rows: the products in a scattered order, every row above its minimum so that
    // the check walks them all.
    TXCustomClientDataSet righe;
    // AppendRecord below gives its values by position, so these definitions and that list must
    // keep the same order.
    righe.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    righe.FieldDefs.Add(QStringLiteral("IdUm"), ftWideString, 3);
    righe.FieldDefs.Add(QStringLiteral("TipoRigo"), ftInteger);
    righe.FieldDefs.Add(QStringLiteral("QuantitaOrd"), ftFloat);
    righe.FieldDefs.Add(QStringLiteral("FattConvProd"), ftFloat);
    righe.CreateDataSet();
    QStringList prodotti;
    for (int i = 0; i < Righe; ++i) {
        // 37 and 200 share no factor, so the sequence 0, 37, 74, 111, 148, 185, 22 and so on
        // reaches all 200 products before repeating, and 5,000 rows hold each one 25 times. The
        // zero-filled width of 4 matches the P%04d codes in the table: i = 1 gives P0037.
        prodotti << QStringLiteral("P%1").arg((i * 37) % Prodotti, 4, 10, QLatin1Char('0'));
        // Quantities run from 10 to 16, while the generated minimums reach at most 9 on the
        // product and 5 for supplier F1. Raising a minimum to 10 or more could make the check
        // refuse rows.
        righe.AppendRecord({prodotti.last(), QStringLiteral("PZ"), 1, 10.0 + i % 7, 1.0});
    }
    // The reads of the supplier's minimums, as the check makes them.
    TXSQLDataSet minimo;
    minimo.SetSQLConnection(&ditta.Db);
    minimo.SetCommandText(QStringLiteral("SELECT IdProdotto, IdFornitore, QtaMinAcquistabile FROM FornitoriPrefArt "
                                         "WHERE IdProdotto = :IdProdotto AND IdFornitore = :IdFornitore AND "
                                         "IdCategoria = '' AND QtaMinAcquistabile <> 0"));
    TCoppiaTempi tempi;
    QString err;
    double somma = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // A true result is not enough: the cursor must also stand at the end of the rows,
                // or the benchmark is marked as failed.
                if (!ditta.Modulo->ControllaQuantitaRighe(12, QStringLiteral("F1"), QStringLiteral("A1"), &righe, true,
                                                          err) ||
                    !righe.Eof())
                    st.SkipWithError("righe rifiutate");
            },
            [&] {
                // One read per row, repeated products included. Since 37 is odd and 200 even, even
                // rows get even products, which are the ones with a supplier minimum: 2,500 of the
                // 5,000 reads find a row and add 5 each, 12,500 per run.
                for (const QString &p : std::as_const(prodotti)) {
                    minimo.Close();
                    minimo.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(p);
                    minimo.Params.ParamByName(QStringLiteral("IdFornitore")).SetAsString(QStringLiteral("F1"));
                    minimo.Open();
                    if (!minimo.Eof())
                        somma += minimo.FieldByName(QStringLiteral("QtaMinAcquistabile"))->AsFloat();
                    minimo.Close();
                }
            });
    }
    benchmark::DoNotOptimize(somma);
    tempi.Pubblica(st, Righe);
}
// The loop body runs both sides, so its own clock would add them together; UseManualTime makes the
// library take the iteration time set on the state instead.
BENCHMARK(BM_ControlliRighe_QuantitaRighe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ControlliRighe_MagazzinoRigo(benchmark::State &st)
{
    constexpr int Righe = 10000;
    TDittaControlli ditta;
    // Rows of customer orders of the causal with its own selection (C0), of other causals (the
    // general selection after two misses), and of supplier orders (the type's own, after one miss).
    struct TRigo {
        int Tipo;
        QString Causale;
        int Prodotto;
    };
    std::vector<TRigo> elenco;
    // The rows are built before the loop so that formatting the causals is not timed. The pattern
    // repeats every 15 rows: 5 of type 12, and 10 of type 2, of which 2 carry C0.
    for (int i = 0; i < Righe; ++i)
        elenco.push_back({i % 3 == 2 ? 12 : 2, QStringLiteral("C%1").arg(i % 5), i % 4});
    TXCustomClientDataSet righe;
    righe.FieldDefs.Add(QStringLiteral("IdMagazzino"), ftInteger);
    righe.CreateDataSet();
    righe.AppendRecord({0});
    // A single row stays in edit state and is never posted: every call writes its warehouse into
    // the same field, which is read back at once.
    righe.Edit();
    TField *campo = righe.FieldByName(QStringLiteral("IdMagazzino"));
    // The same lookups of the selection rows, on a lookup of their own.
    TXlkTable selezione;
    selezione.SetSQLConnection(&ditta.Db);
    selezione.SetTableName(QStringLiteral("CfgSelMagazzino"));
    const QString chiave = QStringLiteral("FlTipoDocumento;IdCausale");
    TCoppiaTempi tempi;
    qint64 somma = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                for (const TRigo &r : elenco) {
                    ditta.Modulo->AssegnaMagazzinoRigo(r.Tipo, 2, r.Causale, 7, 8, r.Prodotto, campo);
                    somma += campo->AsInteger();
                }
            },
            [&] {
                for (const TRigo &r : elenco) {
                    // The alternatives stop at the first match, from the most specific key to the
                    // general one. Type 2 with C0 takes one lookup, type 12 takes two, and type 2
                    // with C1 to C4 takes three, so every 15 rows cost 2 + 10 + 24 = 36 lookups.
                    // The values must follow the field order in chiave.
                    const bool trovata = selezione.Locate(chiave, QVariantList{r.Tipo, r.Causale}, {}) ||
                                         selezione.Locate(chiave, QVariantList{r.Tipo, QString()}, {}) ||
                                         selezione.Locate(chiave, QVariantList{-1, QString()}, {});
                    somma += trovata;
                }
            });
    }
    benchmark::DoNotOptimize(somma);
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_ControlliRighe_MagazzinoRigo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
