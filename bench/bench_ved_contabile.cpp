// The retail posting's set-based reads must stay what they cost alone: the collections of a group of
// 10,000 sales written in one block against running their five-select statement by itself; and the
// analytic breakdown of one revenue row over 5,000 sale rows and 300 centres against the same over
// 500 rows and 30 centres. Each run inside a transaction rolled back.

#include "coppia_tempi.h"

#include "accounting/analitica/dmib_can.h"
#include "accounting/generale/dmib_cge.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/servizi_contabilita.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ditta_bench.h"
#include "erp/retail/dmis_ved.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// Returns the whole resource as UTF-8 text. The names passed in begin with a slash and are
// completed to a path by PercorsoProva.
QString RisorsaVedContBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The CREATE statements of a demo script, without its rows; of the tables named only, when named.
QString CreateVedContBench(const char *nome, const QStringList &tabelle = {})
{
    // Takes off the comment lines and blank space ahead of a statement, so that the test for
    // CREATE sees its first word. From "-- heads", an empty line and "CREATE TABLE T (" it leaves
    // "CREATE TABLE T (". Without the multiline option ^ matches at the very start alone, so
    // comments inside the statement stay.
    static const QRegularExpression commento(QStringLiteral("^(\\s*--[^\\n]*\\n)*\\s*"));
    QString schema;
    for (QString s : DividiScriptSQL(RisorsaVedContBench(nome))) {
        s.remove(commento);
        if (!s.startsWith(QLatin1String("CREATE "), Qt::CaseInsensitive))
            continue;
        // With no names given every CREATE passes, indexes included; with names, just the CREATE
        // TABLE of those tables does.
        bool scelta = tabelle.isEmpty();
        // The blank after the name keeps a table from matching a longer name that begins the same
        // way. It also means the script must write a space between the table name and its bracket.
        for (const QString &t : tabelle)
            scelta = scelta || s.startsWith(QStringLiteral("CREATE TABLE ") + t + QLatin1Char(' '), Qt::CaseInsensitive);
        // The terminator is added back so that the chosen statements form a script again.
        if (scelta)
            schema += s + QStringLiteral(";\n");
    }
    return schema;
}

// Hands the sales module the two accounting modules the fixture creates and null for the other
// services. The pointers are borrowed: TDittaVedContBench owns the modules and sets both fields
// before it installs this object.
class TServiziVedContBench final : public IServiziContabilita {
public:
    IDMIBCan *CanModulo = nullptr;
    IDMIBCge *CgeModulo = nullptr;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBCan *Can() override { return CanModulo; }
    IDMIBCge *Cge() override { return CgeModulo; }
};

// A company in a temporary SQLite file, with the modules the posting needs and the sales module
// set up as if in the middle of a posting. Members are destroyed in reverse order, so the database
// goes before the directory that holds its file.
struct TDittaVedContBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBCan> Can;
    // The journal rows' balances.
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMISVed> Modulo;
    TServiziVedContBench Servizi;
    // Copied before the constructor body runs, hence before it changes the global ApplConfig; the
    // destructor puts it back for the next benchmark.
    TApplConfig ApplPrima = ApplConfig;

    explicit TDittaVedContBench(const QString &righe)
    {
        QString schema;
        // The newline between scripts keeps one that ends in a "--" comment from swallowing the
        // start of the next.
        for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/movimenti_contabili.sql",
                                 "/schema/saldi_conti.sql", "/schema/analitica.sql", "/schema/causali_contabili.sql"})
            schema += RisorsaVedContBench(nome) + QLatin1Char('\n');
        schema += CreateVedContBench("/demo/ditta.sql");
        // The journal rows check their accounts' state and post to their balances.
        schema += CreateVedContBench("/demo/clienti.sql", {QStringLiteral("StatoConti")});
        schema += CreateVedContBench("/demo/tabelle_conti.sql", {QStringLiteral("ContiSaldi")});
        const QString file = Dir.filePath(QStringLiteral("vendite.db"));
        // The caller's rows come last because its sales name the cause NET, which in turn names
        // the accounting cause CO. Of the accounts, the two revenue ones have FlContAnalitica 1;
        // cash, POS bank and credits have 0.
        CreaDatabaseSQLite(file, schema + QStringLiteral(R"(
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, Opzioni, Segno) VALUES ('CO', 'Corrispettivi', 3, '', 'D');
INSERT INTO CausaliVendita (IdCausale, DsCausale, IdCausaleCont) VALUES ('NET', 'Vendita al banco', 'CO');
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, FlContAnalitica) VALUES
    ('SC', '0602', 'Ricavi da servizi', 1), ('SC', '0603', 'Ricavi da posa', 1),
    ('SC', '0101', 'Cassa contanti', 0), ('SC', '0110', 'Banca c/POS', 0), ('SC', '0120', 'Crediti per corrispettivi', 0);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCAN', '01', 'FlGesCommesse=1');
)") + righe);
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // ConfigDitta is a global, not part of the fixture, so it is emptied before any module is
        // created over the new database.
        if (ConfigDitta)
            ConfigDitta->Clear();
        Can.reset(CreaDataModule<TDMIBCan>(nullptr));
        Can->SetDatabase(&Db);
        Servizi.CanModulo = Can.get();
        Cge.reset(CreaDataModule<TDMIBCge>(nullptr));
        Cge->SetDatabase(&Db);
        Servizi.CgeModulo = Cge.get();
        // Both module pointers must be in place by now, and the sales module is created only
        // afterwards. What is installed is the address of a member, so the destructor has to
        // withdraw it.
        InstallaServiziContabilita(&Servizi);
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
        Formati().SetDecimali(fnValoreIT, 2);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        for (const char *nome : {"trsMovCon", "TRSMovComT", "TRSMovComm", "TRSSaldiCom", "TRSContiSaldi", "TRSMovConT"})
            ApriAggiornaDataSet(*Modulo->DataSetModulo(QLatin1String(nome)));
        TDataSet *causali = Modulo->DataSetModulo(QStringLiteral("lkCausaliContab"));
        causali->Open();
        causali->Locate(QStringLiteral("IdCausale"), QStringLiteral("CO"), {});
        // Leaves qSel open on the head of sale 1. VenditeVedContBench numbers its sales from 1, so
        // both benchmarks have that row.
        TXQuery *sel = Modulo->Datasets().Query(QStringLiteral("qSel"));
        sel->SetSQL(QStringLiteral("SELECT C.IdCausaleCont, T.DataDocumento, T.IdDivisa, T.Cambio, C.FlScorporo, "
                                   "C.FlGenPartite, T.FlTipoIncasso, T.IdCliente, T.KVenditaDettT FROM VenditeDettT T "
                                   "INNER JOIN CausaliVendita C ON C.IdCausale = T.IdCausale WHERE T.KVenditaDettT = 1"));
        sel->Open();
        // The same trsMovCon opened above; the revenue benchmark appends its journal rows through
        // this pointer.
        Modulo->tRigheCont = Modulo->DataSetModulo(QStringLiteral("trsMovCon"));
        Modulo->IdCausale = QStringLiteral("CO");
        // Account SC 0120 is the credits account inserted with the fixed rows.
        Modulo->IdClienteTp = QStringLiteral("SC");
        Modulo->IdCliente = QStringLiteral("0120");
        Modulo->Esercizio = 2025;
        Modulo->DecValore = 2;
    }
    ~TDittaVedContBench()
    {
        // The order matters: the sales module goes while its services are still installed, the
        // services are withdrawn before the Cge and Can they point to are freed, and the context
        // goes last.
        Modulo.reset();
        InstallaServiziContabilita(nullptr);
        Cge.reset();
        Can.reset();
        Contesto.reset();
        ApplConfig = ApplPrima;
    }
};

// Writes the INSERT of sale heads with keys 1 to numero, the key serving as the document number
// too. One sale in three has collection type 99: sales 1 and 2 get 0, sale 3 gets 99. At least one
// sale is needed, or the VALUES list would be empty.
QString VenditeVedContBench(int numero)
{
    QStringList teste;
    for (int i = 1; i <= numero; ++i)
        teste << QStringLiteral("(%1, 2025, %1, '2025-03-14 00:00:00', 'NET', 'EUR', 1, %2)").arg(i).arg(i % 3 == 0 ? 99 : 0);
    return QStringLiteral("INSERT INTO VenditeDettT (KVenditaDettT, Anno, Numero, DataDocumento, IdCausale, IdDivisa, "
                          "Cambio, FlTipoIncasso) VALUES ") +
           teste.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
}

// Loads one collection row for each of 10,000 sales, then times the module's block against a plain
// read of the same statement.
void BM_VedContabile_IncassiInBlocco(benchmark::State &st)
{
    constexpr int vendite = 10000;
    QStringList incassi, chiavi;
    for (int i = 1; i <= vendite; ++i) {
        chiavi << QString::number(i);
        // The type follows the same i % 3 rule as the sale heads, so row and head agree. Cash runs
        // from 10 to 16, POS is 5 throughout, and every fifth row has a note. Sale 15 gets type
        // 99, cash 11 and the note 'Cassa 2'.
        incassi << QStringLiteral("(%1, 1, %2, '0101', %3, %3, '%4', '0110', 5, 5)")
                       .arg(i)
                       .arg(i % 3 == 0 ? 99 : 0)
                       .arg(10 + i % 7)
                       .arg(i % 5 == 0 ? QStringLiteral("Cassa 2") : QString());
    }
    TDittaVedContBench d(VenditeVedContBench(vendite) +
                         QStringLiteral("INSERT INTO VenditeDettInc (KVenditaDettT, NumRiga, FlTipoIncasso, IdContoCont, "
                                        "IncassoContN, CVLIncassoContN, NotePagCont, IdContoPOS, IncassoPOSN, "
                                        "CVLIncassoPOSN) VALUES ") +
                         incassi.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    TDMISVed &m = *d.Modulo;
    m.FlRaggIncassi = true;
    m.FlDef = false;
    // All 10,000 keys in one comma-separated list, so a single call covers the whole group.
    m.ListaChiavi = chiavi.join(QStringLiteral(", "));
    // The statement the block runs, read once from the module, then run alone.
    d.Db.StartTransaction();
    m.ScriviRigheIncassi();
    // Drops what the trial run wrote, so the first timed iteration starts from the same tables as
    // the later ones.
    d.Db.Rollback();
    TXQuery solo;
    solo.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    solo.SetSQL(m.Datasets().Query(QStringLiteral("QIncassi"))->SQL());
    TCoppiaTempi tempi;
    for (auto _ : st) {
        // Opening the transaction and rolling it back stay outside both measured halves.
        d.Db.StartTransaction();
        tempi.Misura(
            st,
            [&] {
                // Set again before each block, so every iteration starts from the same section
                // whatever the last one left.
                m.SezioneCont = 1;
                m.ScriviRigheIncassi();
            },
            [&] {
                // Reads a field of every row, so fetching is paid for as well as execution;
                // DoNotOptimize keeps the compiler from dropping the read. Close lets the next
                // iteration run the statement again.
                solo.Open();
                for (; !solo.Eof(); solo.Next())
                    benchmark::DoNotOptimize(solo.Fields().first()->AsString());
                solo.Close();
            });
        d.Db.Rollback();
    }
    tempi.Pubblica(st, vendite);
}
// With manual time the library counts the times reported through the state, not the whole loop
// body, and goes on until they add up to two seconds.
BENCHMARK(BM_VedContabile_IncassiInBlocco)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The large half has ten times the rows and ten times the centres of the small one, so work that
// grows in step with the rows should cost about ten times as much.
void BM_VedContabile_ScomposizioneRicavo(benchmark::State &st)
{
    // Sale 1: 5,000 rows on 0602 over 300 centres; sale 2: 500 rows on 0603 over 30 of them.
    QStringList centri, righe;
    for (int c = 1; c <= 300; ++c)
        centri << QStringLiteral("('C%1', 'Centro %1')").arg(c, 3, 10, QLatin1Char('0'));
    // Runs on through both loops, so the rows of 0603 take keys 5001 to 5500 and none repeats.
    int chiave = 0;
    // The centre code is padded to three digits, as in the centres above: i = 6 gives C007. Both
    // accounts have 16 or 17 rows to a centre, since 5000 / 300 and 500 / 30 are both about 16.7.
    for (int i = 0; i < 5000; ++i)
        righe << QStringLiteral("(%1, 1, '0602', 'C%2', %3)").arg(++chiave).arg(i % 300 + 1, 3, 10, QLatin1Char('0')).arg(1 + i % 13);
    for (int i = 0; i < 500; ++i)
        righe << QStringLiteral("(%1, 1, '0603', 'C%2', %3)").arg(++chiave).arg(i % 30 + 1, 3, 10, QLatin1Char('0')).arg(1 + i % 13);
    TDittaVedContBench d(VenditeVedContBench(1) + QStringLiteral("INSERT INTO ContiCCR (IdContoCCR, DsContoCCR) VALUES ") +
                         centri.join(QStringLiteral(", ")) +
                         QStringLiteral(";\nINSERT INTO VenditeDettR (KVenditaDettR, KVenditaDettT, IdConto, IdContoCCR, "
                                        "ControValoreNN) VALUES ") +
                         righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    TDMISVed &m = *d.Modulo;
    m.FlDef = true;
    m.FlCommesse = true;
    m.FlRaggIncassi = true;
    m.ListaChiavi = QStringLiteral("1");
    TDataSet *rigo = m.tRigheCont;
    TXQuery *totali = m.Datasets().Query(QStringLiteral("qTotali"));
    // Appends a journal row that credits the account with the sum of its sale rows, then has the
    // module break it down. Summing and posting are therefore timed in both halves.
    const auto ricavo = [&](const char *conto) {
        totali->Close();
        // A SUM without GROUP BY always gives one row, so the first field can be read below
        // without testing for the end.
        totali->SetSQL(QStringLiteral("SELECT SUM(ControValoreNN) AS Controvalore1 FROM VenditeDettR WHERE IdConto = '%1'")
                           .arg(QLatin1String(conto)));
        totali->Open();
        rigo->Append();
        // Called before the account and amount are set, so that these are written over whatever it
        // fills in.
        m.InizializzaRigoContabile();
        rigo->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("SC"));
        rigo->FieldByName(QStringLiteral("IdConto"))->SetAsString(QLatin1String(conto));
        // The values cycle from 1 to 13, which makes 34,980 for 0602 and 3,479 for 0603.
        rigo->FieldByName(QStringLiteral("Avere"))->SetAsFloat(totali->Fields().first()->AsFloat());
        rigo->Post();
        m.SezioneComm = 1;
        m.GeneraAnaliticaRicavo();
    };
    TCoppiaTempi tempi;
    for (auto _ : st) {
        d.Db.StartTransaction();
        tempi.Misura(st, [&] { ricavo("0602"); }, [&] { ricavo("0603"); });
        d.Db.Rollback();
        // The rollback undoes the tables underneath these datasets, so they are opened again,
        // outside the timing, before the next iteration appends to them.
        for (const char *nome : {"trsMovCon", "TRSMovComT", "TRSMovComm", "TRSSaldiCom", "TRSContiSaldi", "TRSMovConT"})
            ApriAggiornaDataSet(*m.DataSetModulo(QLatin1String(nome)));
    }
    tempi.Pubblica(st, 5000);
}
BENCHMARK(BM_VedContabile_ScomposizioneRicavo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
