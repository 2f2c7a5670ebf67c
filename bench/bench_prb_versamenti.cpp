// The production rules module's operator bands and deposit simulation:
// - the value of a movement of 30 days worked by three activity types, each with a day, an afternoon
//   and a night band, against the 90 band SELECTs (one per type and day) and the events SELECT run
//   alone through prepared statements, every row read;
// - the simulated deposits of 10,000 events without quantity (500 work orders, 20 events each on two
//   days, setup and work) against the simulation's query run alone, every column of every row read
//   as text. The production
//   costs answer at once: the benchmark times the module's own work.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lettura_righe.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/fasce_orarie.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "magazzino_nullo.h"
#include "percorsi_prova.h"

namespace
{
// Times two calculations of the production rules module against the SQL they rest on, run through
// prepared statements. The fixture creates a database from the schemas and the rows a benchmark
// hands it, then installs a stock service with constant costs and sets the decimals used for
// amounts. The operator benchmark takes both statement texts from the module and replaces their
// named parameters with placeholders. The simulation benchmark first lets the module run once,
// then reads the text from its query object, so the reference follows the SQL really sent. In
// both, the row counts are fixed by the seeding functions, and changing those means changing the
// expected figures.
QString SchemaVers(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

struct TCostiBenchVers : TMagazzinoNullo {
    // The same figures whatever the arguments, so the result depends on the seeded events alone
    // and no cost look-up enters the measure.
    TCostiFase CostiFase(const QString &, const QString &, const QString &, TDateTime) override
    {
        TCostiFase c;
        c.FCostoRisorsa = 36;
        c.FCostoOperatori = 18;
        c.FCostoSetup = 40;
        c.FTempoSetup = 1800;
        return c;
    }
    // Hands back the set-up cost already in the structure, 40 here, whatever the quantities and
    // times passed.
    double CalcolaCostoSetup(int, const TCostiFase &c, double, double, double, int) override { return c.FCostoSetup; }
};

// Costi is a member installed by address: the destructor has to uninstall it before the module and
// the members go. Dir is declared ahead of Db so that the folder is removed last.
struct DittaBenchVers {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISPrb> Modulo;
    TCostiBenchVers Costi;

    explicit DittaBenchVers(const QString &dati)
    {
        const QString file = Dir.filePath(QStringLiteral("vers.db"));
        // The seeding rows come last because they need the tables above them. Clienti is created
        // here with just a key and a name, enough for a query that joins it.
        CreaDatabaseSQLite(file, SchemaVers("/schema/azienda.sql") + QLatin1Char('\n') + SchemaVers("/schema/magazzino.sql") +
                                     QLatin1Char('\n') + SchemaVers("/schema/cicli.sql") + QLatin1Char('\n') +
                                     SchemaVers("/schema/matricole.sql") + QLatin1Char('\n') +
                                     SchemaVers("/schema/matricole_produzione.sql") + QLatin1Char('\n') +
                                     SchemaVers("/schema/costi_produzione.sql") + QLatin1Char('\n') +
                                     QStringLiteral("CREATE TABLE Clienti (IdConto VARCHAR(8) COLLATE NOCASE NOT NULL "
                                                    "PRIMARY KEY, RagioneSociale VARCHAR(60) NOT NULL DEFAULT '');\n") +
                                     dati);
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        InstallaServiziMagazzino(&Costi);
        // Two decimals for values and four for prices are set explicitly, so the amounts do not
        // depend on the defaults in force.
        Formati().SetDecimali(fnValoreIT, 2);
        Formati().SetDecimali(fnPrezzoIT, 4);
    }
    ~DittaBenchVers()
    {
        InstallaServiziMagazzino(nullptr);
        Modulo.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

// Three activity types with three bands each; every day of January 2026, each type's operator works
// 07:00-12:00 and 13:00-17:00, and type T3's also 21:00-01:00 across midnight.
QString DatiFasce()
{
    QString s = QStringLiteral(
        "INSERT INTO PRDRisorse (IdRisorsa, FlNonAssistita) VALUES ('R1', 0);\n"
        "INSERT INTO PRDEventiDef (IdEvento, FlTipoEvento, FlAddebitoODL) VALUES ('PRD', 0, 1);\n"
        "INSERT INTO PRDOperatori (IdOperatore, IdTipoAttivita) VALUES ('O1', 'T1'), ('O2', 'T2'), ('O3', 'T3');\n"
        "INSERT INTO PRDFasceOrarie (IdFasciaOraria, OraInizio, OraFine) VALUES (1, 6, 14), (2, 14, 22), (3, 22, 6);\n");
    // Four rows per type, since b starts at 0 while the bands in PRDFasceOrarie are 1 to 3. The
    // hourly cost differs by type and band, so a wrong band changes the result: T2 in band 3 costs
    // 20 + 2 + 3 = 25, with 42 as its CostoOrarioDF.
    for (int t = 1; t <= 3; ++t)
        for (int b = 0; b <= 3; ++b)
            s += QStringLiteral("INSERT INTO PRDTipiAttivitaD (IdTipoAttivita, IdFasciaOraria, DataInizio, DataFine, "
                                "CostoOrario, CostoOrarioS, CostoOrarioDF, PercMagS, PercMagDF) VALUES ('T%1', %2, "
                                "'2026-01-01 00:00:00', '2026-12-31 00:00:00', %3, 0, %4, 50, 0);\n")
                     .arg(t)
                     .arg(b)
                     .arg(20 + t + b)
                     .arg(40 + t);
    int k = 1;
    // Thirty days by three types, the same ninety pairs that the reference reads. Two events for
    // each pair and 29 night events make 209 rows, all on movement 1.
    for (int d = 1; d <= 30; ++d)
        for (int t = 1; t <= 3; ++t) {
            const QString giorno = QStringLiteral("2026-01-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0'));
            const QString dopo = QStringLiteral("2026-01-%1 00:00:00").arg(d + 1, 2, 10, QLatin1Char('0'));
            // Times are seconds from midnight. The opening day is always the current one, while
            // the closing day is passed in, so an event can end on the next date. The duration
            // fills both TempoEvento and TempoOperatore.
            const auto evento = [&](const QString &chiusura, int da, int a, int durata) {
                s += QStringLiteral("INSERT INTO PRDEventiJob (KEvento, KMovimentiBM, KODL, IdEvento, IdRisorsa, IdOperatore, "
                                    "DataMovimento, TempoSec, DataChiusura, TempoChiusura, TempoEvento, TempoOperatore, "
                                    "FlChiuso, FlElaborato, FlElaboratoOpe, FlAddebitoODL) VALUES (%1, 1, 1, 'PRD', 'R1', "
                                    "'O%2', '%3', %4, '%5', %6, %7, %7, 1, 1, 1, 1);\n")
                         .arg(k++)
                         .arg(t)
                         .arg(giorno)
                         .arg(da)
                         .arg(chiusura)
                         .arg(a)
                         .arg(durata);
            };
            evento(giorno, 7 * 3600, 12 * 3600, 5 * 3600);
            // This event straddles the change of band at 14:00: one hour falls in band 1 and three
            // in band 2.
            evento(giorno, 13 * 3600, 17 * 3600, 4 * 3600);
            // From 21:00 to 01:00 of the next day: one hour in band 2, three in band 3. It is left
            // out on the 30th, when it would close on the 31st, a day the reference does not read.
            if (t == 3 && d < 30)
                evento(dopo, 21 * 3600, 3600, 4 * 3600);
        }
    return s;
}

void BM_Prb_CalcolaValoreOperatoriOrario(benchmark::State &st)
{
    DittaBenchVers ditta(DatiFasce());
    QString fasce = TestoFasceGiorno();
    // The placeholders are positional, so the bindings below must follow the order in which the
    // names occur in the text: type, then day.
    fasce.replace(QStringLiteral(":IdTipoAttivita"), QStringLiteral("?")).replace(QStringLiteral(":DataInizio"), QStringLiteral("?"));
    QString eventi = TestoEventiOperatori();
    eventi.replace(QStringLiteral(":KMovimentoBM"), QStringLiteral("?")).replace(QStringLiteral(":IdOperatore"), QStringLiteral("?"));
    // Both statements are prepared once outside the loop and then bound and run again. They are
    // declared after the fixture, so they are destroyed before its connection.
    TXLetturaRighe qFasce(ditta.Db, fasce, TXLetturaRighe::TPreparata{});
    TXLetturaRighe qEventi(ditta.Db, eventi, TXLetturaRighe::TPreparata{});
    TCoppiaTempi tempi;
    double valore = 0, letto = 0;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { valore = ditta.Modulo->CalcolaValoreOperatoriOrario(QString(), 1); },
            [&] {
                // Summing a few columns makes the loop use the rows it reads; the total itself has
                // no meaning beyond being positive.
                letto = 0;
                for (int t = 1; t <= 3; ++t)
                    for (int d = 1; d <= 30; ++d) {
                        qFasce.Lega(0, QStringLiteral("T%1").arg(t));
                        qFasce.Lega(1, QStringLiteral("2026-01-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0')));
                        qFasce.Esegui();
                        while (qFasce.Prossima())
                            letto += qFasce.Intero(0) + qFasce.Reale(6);
                    }
                // Position 0 is the movement. The operator occupies positions 1 and 2, so one
                // named parameter of the module's text takes two bindings.
                qEventi.Lega(0, QStringLiteral("1"));
                qEventi.Lega(1, QString(""));
                qEventi.Lega(2, QString(""));
                qEventi.Esegui();
                while (qEventi.Prossima())
                    letto += qEventi.Intero(1) + qEventi.Intero(3);
            });
        // A zero on either side means that nothing was valued or read, and the times would then
        // compare empty work.
        if (valore <= 0 || letto <= 0)
            st.SkipWithError("nessun valore");
    }
    tempi.Pubblica(st, 90);
    st.counters["valore"] = valore;
}
BENCHMARK(BM_Prb_CalcolaValoreOperatoriOrario)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 500 work orders of one production order without request, each with 20 events without quantity on
// two days: a setup and nine work events a day, one operator and resource per order.
QString DatiSimulazione()
{
    // Everything about an event derives from its number i. With i = 30 it belongs to order 100 +
    // 30 / 20 = 101, is a setup since 30 % 10 = 0, uses R2 and operator O1, and falls on 6 January
    // because 30 % 20 = 10. Each event runs from second 28800 to 30000, which matches its 1200
    // seconds.
    return QStringLiteral(
        "INSERT INTO PRDRisorse (IdRisorsa, DsRisorsa) VALUES ('R1', 'Tornio'), ('R2', 'Fresa');\n"
        "INSERT INTO PRDEventiDef (IdEvento, FlTipoEvento, FlAddebitoODL) VALUES ('PRD', 0, 1), ('SET', 1, 1);\n"
        "INSERT INTO Articoli (IdProdotto, DsProdotto, LottoProduzione) VALUES ('CALD30', 'Caldaia 30 kW', 10);\n"
        "INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, IdCiclo) VALUES (1, 'CIC1');\n"
        "INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, IdFaseSucc) VALUES ('CIC1', 10, 'TORN', '');\n"
        "INSERT INTO PRDODP (KODP, IdProdotto, Quantita, KSchedaTecT, NumDocumento, DataDocumento, DataRichiesta) "
        "VALUES (1, 'CALD30', 1000, 1, 1, '2026-01-02 00:00:00', '2026-02-01 00:00:00');\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 500) "
        "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase, IdProdotto, Quantita, TempoLavorazione, TempoSetup) "
        "SELECT 100 + i, 1, 10, 'TORN', 'CALD30', 2, 36000, 1800 FROM n;\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000) "
        "INSERT INTO PRDEventiJob (KEvento, KODL, KODLSK, IdEvento, IdRisorsa, IdOperatore, DataMovimento, TempoSec, "
        "DataChiusura, TempoChiusura, TempoEvento, TempoRisorsa, TempoOperatore, FlChiuso, FlElaborato, FlElaboratoOpe, "
        "FlAddebitoODL, KMovimentiBM) "
        "SELECT 1 + i, 100 + i / 20, 0, CASE WHEN i % 10 = 0 THEN 'SET' ELSE 'PRD' END, "
        "CASE WHEN ( i / 20 ) % 2 = 0 THEN 'R1' ELSE 'R2' END, 'O' || ( ( i / 20 ) % 7 ), "
        "CASE WHEN i % 20 < 10 THEN '2026-01-05 00:00:00' ELSE '2026-01-06 00:00:00' END, 28800, "
        "CASE WHEN i % 20 < 10 THEN '2026-01-05 00:00:00' ELSE '2026-01-06 00:00:00' END, 30000, 1200, 1200, 1200, "
        "1, 1, 1, 1, 0 FROM n;\n");
}

void BM_Prb_SimulaVersamentoNoQta(benchmark::State &st)
{
    DittaBenchVers ditta(DatiSimulazione());
    TXCustomClientDataSet sim;
    // The caller supplies the result dataset with its fields already defined; the simulation fills
    // it by these names.
    for (const char *n : {"IdOperatore", "IdRisorsa", "IdCliente", "DsCliente", "IdFase", "IdCiclo", "NumeroORD"})
        sim.FieldDefs.Add(QLatin1String(n), ftString, 60, false);
    for (const char *n : {"KODL", "KODLSK", "KOrdiniCliR", "FlSetup"})
        sim.FieldDefs.Add(QLatin1String(n), ftInteger, 0, false);
    for (const char *n : {"TempoSetup", "TempoLavorazione", "ValoreRisorsa", "ValoreOperatori", "CostoAggiuntivo"})
        sim.FieldDefs.Add(QLatin1String(n), ftFloat, 0, false);
    sim.CreateDataSet();
    // The query as the simulation sends it to the embedded engine, its values bound in order.
    TXQuery *q = ditta.Modulo->Datasets().Query(QStringLiteral("qLeggiEventiNoQta"));
    const TDateTime data = EncodeDate(2026, 1, 31);
    // This untimed run has to come before the query's text is read, so that the text is the one
    // left by a real simulation. It also gives the row count that later runs must repeat.
    ditta.Modulo->SimulaVersamentoNoQta(data, &sim, QString());
    const int attese = sim.RecordCount();
    QString testo = q->SQL().join(QLatin1Char('\n'));
    QStringList ordine;
    // Turns each named parameter into a placeholder and notes its name, once per occurrence. From
    // "a = :DataElab" come "a = ?" and the entry DataElab. The search resumes just after the
    // replaced spot, which stays valid although the text has become shorter.
    for (qsizetype p = testo.indexOf(QLatin1Char(':')); p >= 0; p = testo.indexOf(QLatin1Char(':'), p + 1)) {
        qsizetype f = p + 1;
        while (f < testo.size() && testo[f].isLetterOrNumber())
            ++f;
        // A colon with no letter or digit after it is not a parameter and stays in the text.
        if (f > p + 1) {
            ordine << testo.mid(p + 1, f - p - 1);
            testo.replace(p, f - p, QStringLiteral("?"));
        }
    }
    TXLetturaRighe query(ditta.Db, testo, TXLetturaRighe::TPreparata{});
    const int colonne = 50; // the columns of the simulation's SELECTs
    TCoppiaTempi tempi;
    int righe = 0;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ditta.Modulo->SimulaVersamentoNoQta(data, &sim, QString()); },
            [&] {
                // DataElab must be the same day as the date passed to the module, 31 January 2026,
                // or the two sides would select different events. Any other name is bound to the
                // one remaining value.
                for (int i = 0; i < ordine.size(); ++i)
                    query.Lega(i, ordine[i] == QLatin1String("DataElab") ? QStringLiteral("2026-01-31 00:00:00")
                                                                         : QStringLiteral("INTERNO"));
                query.Esegui();
                righe = 0;
                qint64 caratteri = 0;
                while (query.Prossima()) {
                    ++righe;
                    for (int c = 0; c < colonne; ++c)
                        caratteri += query.Testo(c).size();
                }
                // Keeps the compiler from dropping the column reads, whose total is not used
                // elsewhere.
                benchmark::DoNotOptimize(caratteri);
            });
        // 500 orders by two days by setup or work give 2000 rows. The check also shows that a
        // repeated simulation replaces the rows of the previous one: if they added up, the count
        // would differ from the first run.
        if (sim.RecordCount() != attese || righe != attese || attese != 2000)
            st.SkipWithError("righe simulate diverse da quelle della query");
    }
    tempi.Pubblica(st, attese);
}
BENCHMARK(BM_Prb_SimulaVersamentoNoQta)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
