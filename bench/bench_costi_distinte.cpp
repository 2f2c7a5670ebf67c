// The costing of bills of materials: a costing run over 500 products, each a bill of six components
// with a cost group of two voices, against their expansions and the components' price look-ups run
// alone on one expansion service.

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "documents/services/dmis_bas.h"
#include "percorsi_prova.h"
#include "projects/costi/dmis_dba.h"
#include "projects/distinta/espandi_distinta.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Generates a company of 500 bills of materials and times a whole costing run against the bare
// work beneath it: expanding each bill and pricing its components. The company database holds the
// articles, bills and cost group, while a second, local database holds the table handed to the
// costing as its output. Both sides use the same date, the same quantity of 1 and the same
// products. After each pair the benchmark checks the run's outcome and the baseline's component
// count and total, so an empty expansion cannot pass for a fast one.
constexpr int Prodotti = 500;
// The date must fall inside the validity written by DatiCosti, 2020-01-01 to 2099-12-31, for the
// bills and for the cost group alike.
const TDateTime DataCosti = EncodeDate(2026, 2, 1);

// The closing newline keeps the last line of one script apart from the first line of the next when
// the constructor joins them.
QString SchemaCosti(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
}

// Builds the inserts as text: each list collects row tuples, joined with commas into one multi-row
// INSERT per table. Components cost 1 to 7 as standard and have price 0; products have standard
// cost 0 and price 100.
QString DatiCosti()
{
    QStringList articoli, teste, righe;
    for (int i = 0; i < 100; ++i)
        articoli << QStringLiteral("('C%1', 'Componente %1', 'PZ', %2, 0)").arg(i).arg(1 + i % 7);
    for (int p = 0; p < Prodotti; ++p) {
        articoli << QStringLiteral("('P%1', 'Prodotto %1', 'PZ', 0, 100)").arg(p, 3, 10, QLatin1Char('0'));
        teste << QStringLiteral("(%1, 'P%2', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 'CPB')")
                     .arg(p + 1)
                     .arg(p, 3, 10, QLatin1Char('0'));
        // Detail keys are p * 10 + r + 1, so bill 0 takes 1 to 6 and bill 1 takes 11 to 16; more
        // than ten components would make the keys collide. The offsets 0, 17, 34, 51, 68 and 85
        // keep the six components of a bill distinct. For p = 1 they are C1, C18, C35, C52, C69
        // and C86, with standard costs 2, 5, 1, 4, 7 and 3 and quantities 1 to 6, worth 84 in all.
        for (int r = 0; r < 6; ++r)
            righe << QStringLiteral("(%1, %2, %3, 'C%4', 'PZ', %5)").arg(p * 10 + r + 1).arg(p + 1).arg(r * 10).arg((p + r * 17) % 100).arg(1 + r);
    }
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS Varianti (IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY, "
               "DsVariante VARCHAR(50) NOT NULL DEFAULT '');\n"
               "CREATE TABLE IF NOT EXISTS PRDMaterialiTerzista (IdFornitore VARCHAR(8), IdProdotto VARCHAR(22), "
               "IdVariante VARCHAR(10), FlUtilizzo SMALLINT);\n"
               "INSERT INTO VociCostiProd VALUES ('V1', 'Spese', 1), ('V2', 'Imballo', 1);\n"
               "INSERT INTO CostiProduzione (IdCostoProd, IdVoceCostoProd, Livello, TipoCosto, Costo, DataInizio, "
               "DataFine, IdStabilimento) VALUES ('CPB', 'V1', 1, 0, 10, '2020-01-01 00:00:00', '2099-12-31 00:00:00', ''), "
               "('CPB', 'V2', 1, 1, 2, '2020-01-01 00:00:00', '2099-12-31 00:00:00', '');\n"
               "INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, CostoStandard, Prezzo) VALUES ") +
           articoli.join(QStringLiteral(",\n")) +
           QStringLiteral(";\nINSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, DataInizio, DataFine, "
                          "IdCostoProd) VALUES ") +
           teste.join(QStringLiteral(",\n")) +
           QStringLiteral(";\nINSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdUm, "
                          "Quantita) VALUES ") +
           righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
}

// The databases are declared before the modules and the table that use them, so they are destroyed
// after them, and Dir, which holds both files, goes last.
struct DittaBenchCosti {
    QTemporaryDir Dir;
    TXDatabase Db, Locale;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISDba> Modulo;
    std::unique_ptr<TDMISBas> Documenti;
    TDMIBMag *Magazzino = nullptr;
    TXTable Dati;

    DittaBenchCosti()
    {
        const QString file = Dir.filePath(QStringLiteral("costi.db"));
        QString schema;
        for (const char *s : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/cicli.sql", "/schema/distinte.sql",
                              "/schema/matricole.sql", "/schema/costi_produzione.sql"})
            schema += SchemaCosti(s);
        CreaDatabaseSQLite(file, schema + DatiCosti());
        ApriDittaBench(Db, file);
        // This script creates no table; it only gives the local connection a file to open.
        CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")), QStringLiteral("PRAGMA user_version = 0;"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();
        UtenteCorrente().Moduli.Clear(); // no production, no fiscal years: the bills at the standard cost
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        TXDistintaBaseConfig::Azzera();
        InstallaEspandiDistintaBase();
        Modulo.reset(CreaDataModule<TDMISDba>(nullptr));
        Modulo->SetDatabase(&Db);
        Modulo->SetDatabaseLocale(&Locale);
        Documenti.reset(CreaDataModule<TDMISBas>(nullptr));
        Documenti->SetDatabase(&Db);
        Dati.SetDatabase(&Locale);
        Dati.SetTableName(QStringLiteral("t_ValDBProgettiPRD"));
    }
    ~DittaBenchCosti()
    {
        // The table is closed while its local database is still open, then the modules go in the
        // reverse of the order in which the constructor made them.
        Dati.Close();
        Documenti.reset();
        Modulo.reset();
        Contesto.reset();
    }
};

void BM_Costi_Valorizzazione(benchmark::State &st)
{
    DittaBenchCosti ditta;
    // Taken after ditta is built, because its constructor creates the TDMIBase context. Fetching
    // the lookup once also keeps the search by name out of the timing.
    TXlkTable *articoli = DMIBase->Lookup(QStringLiteral("lkArticoli"));
    TCoppiaTempi tempi;
    int componenti = 0;
    double totale = 0;
    for (auto _ : st) {
        bool esito = false;
        tempi.Misura(
            st,
            [&] {
                TValorizzaDB_Parametri p;
                p.Inizializza();
                // The bounds take in P000 to P499 and leave out the components, whose codes start
                // with C and sort before P.
                p.IdProdottoDa = QStringLiteral("P000");
                p.IdProdottoA = QStringLiteral("P999");
                p.DataElaborazione = DataCosti;
                p.tDati = &ditta.Dati;
                p.QtaSvl = 1;
                esito = ditta.Modulo->ValorizzaDistinta(p, false);
            },
            [&] {
                // One service is created per run and reused for its 500 expansions, so its
                // creation counts in this side's time only once.
                std::unique_ptr<IEspandiDistintaBase> e = CreaEspandiDistintaBase(&ditta.Db);
                // The totals restart with every run; otherwise the second iteration would reach
                // 6,000 components and fail the check for 3,000.
                componenti = 0;
                totale = 0;
                for (int i = 0; i < Prodotti; ++i) {
                    e->Espandi(1, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QString(), 0, DataCosti,
                               tedbRaggruppato, 10, 3);
                    TXDistintaBaseItemCollection *items = e->Items();
                    for (int k = 0; k < items->Count(); ++k) {
                        const TXDistintaBaseItem &it = *items->GetItem(k);
                        // A component missing from the lookup is priced from a standard cost of 0
                        // instead of keeping the previous component's.
                        double standard = 0;
                        if (articoli->Locate(QStringLiteral("IdProdotto"), it.FIdComponente, {}))
                            standard = articoli->FieldByName(QStringLiteral("CostoStandard"))->AsFloat();
                        TCalcolaPrezzoDB r;
                        // The request is new for each component and initialised before its fields
                        // are set, so nothing carries over from the last one.
                        ditta.Magazzino->InitCalcolaPrezzo(r);
                        r.IdComponente = it.FIdComponente;
                        r.DataElaborazione = DataCosti;
                        r.CostoStandard = standard;
                        double prezzo = 0;
                        ditta.Magazzino->CalcolaPrezzoDB(r, prezzo, 0);
                        totale += it.FQuantita * prezzo;
                        ++componenti;
                    }
                }
            });
        // Checked once both sides have run and outside their lambdas: 500 bills of 6 components
        // must give exactly 3,000.
        if (!esito || componenti != Prodotti * 6 || totale <= 0)
            st.SkipWithError("valorizzazione incompleta");
    }
    tempi.Pubblica(st, componenti);
}
BENCHMARK(BM_Costi_Valorizzazione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
