// A project's valuation over 20,000 source rows with detail management on (10,000 customer-invoice
// rows, 5,000 open customer-order rows, 5,000 open supplier-order rows): the stored valuation against
// its own statements opened and read and its detail rows inserted alone, and the simulation of the
// same project against the stored valuation.

#include "coppia_tempi.h"

#include "accounting/barcode/dmib_pos.h"
#include "accounting/registra_contabilita.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ditta_bench.h"
#include "percorsi_prova.h"
#include "projects/progetti/dmis_com.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// The data generator puts 100 rows in each document and creates a fixed number of headers: 100
// invoices, and 50 orders of each kind. Raising one of these constants therefore means raising its
// headers too, or the rows in excess would point to documents that do not exist.
constexpr int RigheFatture = 10000;
constexpr int RigheOrdiniCli = 5000;
constexpr int RigheOrdiniFor = 5000;

// Loads one script as UTF-8 text. The constructor appends the scripts one after another, and the
// newline added here stops a closing comment in one from running into the next.
QString SchemaValori(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
}

QString DatiValori()
{
    // SQLite rejects a plain CREATE TABLE for a table that exists, so these tables must not be in
    // the schema scripts loaded first; TipiRigoCfg alone may be there already. Project PB gets
    // KProgetto 1, the key that the detail rows are deleted, inserted and counted by.
    QString s = QStringLiteral(R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdStato SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DecValore SMALLINT NOT NULL DEFAULT 2,
    DecPrezzo SMALLINT NOT NULL DEFAULT 2);
CREATE TABLE CLVFattureTeste (KFattureTT INTEGER NOT NULL PRIMARY KEY, IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno INTEGER NOT NULL DEFAULT 0, Numero INTEGER NOT NULL DEFAULT 0, DataDocumento DATETIME);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C1', 'Rossi');
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, KProgetto) VALUES ('PB', 'Grande', 'CL', 'C1', 0, 1);
INSERT INTO Articoli (IdProdotto, DsProdotto, FlTipoCarico, IdUm1, CostoStandard) VALUES
('MAT', 'Cavo', 1, 'PZ', 4), ('LAV', 'Lavorazione', 12, 'PZ', 10), ('VAR', 'Trasferta', 13, 'PZ', 2);
INSERT INTO TipiRigoCFG (FlTipoDocumento, IdCausale, TipoRigo, FlEscludiImporto) VALUES (4, '', 1, 0), (2, '', 1, 0);
INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, FlProforma) VALUES ('FV', 'Fattura', 1, 0);
)");
    // Rows take the three products in turn, each with a different FlTipoCarico, so every source
    // feeds all of them almost equally: the 10,000 invoice rows split into 3,334 MAT, 3,333 LAV
    // and 3,333 VAR.
    const char *prodotti[3] = {"MAT", "LAV", "VAR"};
    QStringList teste, righe;
    // Invoices are dated the 10th of a month, and the months go round: t = 0 is January, t = 11
    // December, t = 12 January again, all in 2025.
    for (int t = 0; t < 100; ++t)
        teste << QStringLiteral("(%1, 'FV', 2025, 1, %1, '2025-%2-10 00:00:00')").arg(t + 1).arg(1 + t % 12, 2, 10, QLatin1Char('0'));
    // Integer division picks the invoice and the remainder picks the position in it: r = 0 is row
    // 1 of invoice 1, r = 9999 is row 100 of invoice 100. KFattCliR is r + 1, unique over all
    // invoices, and the value 20 is quantity 2 at price 10.
    for (int r = 0; r < RigheFatture; ++r)
        righe << QStringLiteral("(%1, %2, 1, '%3', 2, 10, %4, 20, 'PB')").arg(r / 100 + 1).arg(r % 100 + 1).arg(QLatin1String(prodotti[r % 3])).arg(r + 1);
    s += QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES ") +
         teste.join(QLatin1Char(',')) + QStringLiteral(";\n");
    s += QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Quantita, Prezzo, KFattCliR, "
                        "ControvaloreNN, IdProgetto) VALUES ") +
         righe.join(QLatin1Char(',')) + QStringLiteral(";\n");
    // Customer and supplier orders have tables of the same shape, whose names differ only in Cli
    // or For, so one loop writes both. The lists are cleared on each turn, or the supplier orders
    // would repeat the customer rows.
    for (const char *tabella : {"Cli", "For"}) {
        teste.clear();
        righe.clear();
        const int n = QLatin1String(tabella) == QLatin1String("Cli") ? RigheOrdiniCli : RigheOrdiniFor;
        for (int t = 0; t < 50; ++t)
            teste << QStringLiteral("(%1, 'O%2', 2025, 1, %1, '2025-04-01 00:00:00')").arg(t + 1).arg(QLatin1String(tabella).left(1));
        // Each order row is left partly shipped: 10 ordered and 4 shipped at price 5, hence the
        // values 50 and 20, with 6 pieces worth 30 still to go. FlStato 0 goes with that open
        // quantity.
        for (int r = 0; r < n; ++r)
            righe << QStringLiteral("(%1, %2, 1, '%3', 10, 4, 5, 0, %4, 50, 20, 'PB')")
                         .arg(r / 100 + 1)
                         .arg(r % 100 + 1)
                         .arg(QLatin1String(prodotti[r % 3]))
                         .arg(r + 1);
        s += QStringLiteral("INSERT INTO Ordini%1Teste (KOrdini%1T, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES ")
                 .arg(QLatin1String(tabella)) +
             teste.join(QLatin1Char(',')) + QStringLiteral(";\n");
        // A single arg() fills every %1 in the statement, giving for instance OrdiniCliRighe,
        // KOrdiniCliT and KOrdiniCliR. The rows are appended after the substitution, so their text
        // is not searched for markers.
        s += QStringLiteral("INSERT INTO Ordini%1Righe (KOrdini%1T, NumOrdine, TipoRigo, IdProdotto, QuantitaOrd, QuantitaSpe, "
                            "Prezzo, FlStato, KOrdini%1R, ControvaloreNN, ControvSpedito, IdProgetto) VALUES ")
                 .arg(QLatin1String(tabella)) +
             righe.join(QLatin1Char(',')) + QStringLiteral(";\n");
    }
    return s;
}

// Builds an empty in-memory dataset from a list of column descriptions and hands its ownership to
// the caller. A description is a name, optionally followed by a colon and a type letter:
// "Quantita:f" becomes a float column, while "IdUm" has no second section and falls through to a
// string of 60 characters. The definitions must all be added before CreateDataSet, which makes the
// columns from them.
std::unique_ptr<TXCustomClientDataSet> DatasetSimulazione(const QStringList &colonne)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne) {
        const QString tipo = c.section(QLatin1Char(':'), 1);
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 60);
    }
    ds->CreateDataSet();
    return ds;
}

// Proprietario is declared after Db, so the modules created on it go before the connection they
// were given. Modulo is a plain pointer to one of them, and this struct never deletes it.
struct DittaBenchValori {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMISCom *Modulo = nullptr;

    DittaBenchValori()
    {
        const QString file = Dir.filePath(QStringLiteral("valori.db"));
        QString schema;
        for (const char *s : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/progetti.sql", "/schema/cicli.sql",
                              "/schema/matricole.sql", "/schema/terzisti.sql", "/schema/valori_progetti.sql",
                              "/schema/movimenti_contabili.sql",
                              "/demo/tipi_documento.sql"})
            schema += SchemaValori(s);
        // The data comes after all the schema scripts, since it fills tables that they create.
        CreaDatabaseSQLite(file, schema + DatiValori());
        ApriDittaBench(Db, file);
        // This option switches on the detail rows. It is stored under the same SCOM code that the
        // user's module list receives below.
        Db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCOM', '01', "
                                        "'FlGesDetValori=1')"));
        RegistraClassiContabilita();
        CreaDataModule<TDMIBPos>(&Proprietario);
        auto *magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        magazzino->SetDatabase(&Db);
        Modulo = CreaDataModule<TDMISCom>(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SCOM")});
        UtenteCorrente().Data = EncodeDate(2025, 9, 1);
        // The configuration object may not exist, hence the test. When it does, clearing it as the
        // last step drops what it held before this company was set up.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    ~DittaBenchValori()
    {
        // The context is released explicitly, ahead of the modules and the connection. The current
        // user is global and goes back to a default one, so the modules and the date set here do
        // not reach another benchmark.
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    bool Memorizzata()
    {
        // Passing no datasets makes this the stored valuation, which writes its detail rows to
        // ValoriProgettiD. The date is 0, meaning no limit, and SoloInterrogazioni sets its date
        // parameters to match.
        return Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("PB"), 0, nullptr, nullptr,
                                             false);
    }
    bool Simulata()
    {
        // Both datasets are new on every call, so rows of an earlier simulation cannot add up or
        // satisfy the check at the end. They are built inside the timed call, and their creation
        // counts as part of the simulation.
        auto testa = DatasetSimulazione(
            {QStringLiteral("KProgetto:i"), QStringLiteral("IdProgetto"), QStringLiteral("DsProgetto"), QStringLiteral("DataAgg:d"),
             QStringLiteral("ValMaterialiPC:f"), QStringLiteral("ValMaterialiCR:f"), QStringLiteral("ValFatturato:f")});
        auto dettaglio = DatasetSimulazione(
            {QStringLiteral("Contatore:i"), QStringLiteral("KProgetto:i"), QStringLiteral("KProgettoD:i"),
             QStringLiteral("FlCostoRicavo:i"), QStringLiteral("FlVoce:i"), QStringLiteral("NumOrdine:i"),
             QStringLiteral("FlTipoDocumento:i"), QStringLiteral("DataDocumento:d"), QStringLiteral("IdProdotto"),
             QStringLiteral("IdUm"), QStringLiteral("Quantita:f"), QStringLiteral("Prezzo:f"), QStringLiteral("Valore:f"),
             QStringLiteral("KRigoDoc:i"), QStringLiteral("RifDocumento"), QStringLiteral("DsProdotto")});
        // The detail is examined only if the valuation succeeds, and an empty one counts as a
        // failure: otherwise a simulation that found no rows would pass for a very fast one.
        return Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("PB"), EncodeDate(2099, 12, 31),
                                             testa.get(), dettaglio.get(), false) &&
               dettaglio->RecordCount() > 0;
    }

    // The valuation's statements opened and read to their end, the detail rows deleted and n of them
    // inserted, in one transaction: what the stored run cannot do without.
    void SoloInterrogazioni(int n)
    {
        static const char *const nomi[] = {
            "qPrevCosti", "qPrevRicavi", "qPrevRicaviValD", "qConsCostiMatM", "qConsRicMatF", "qConsRicMatFValD",
            "qConsManodopera", "XSQLConsManodoperaFattValD", "qConsCostiLV", "qConsCostiLVValD", "qConsRicLV",
            "qConsRicLVValD", "qPrevistiCosti", "qPrevistiCostiValD", "qPrevistiCostiCLV", "qPrevistiRicavi",
            "qPrevistiRicaviValD", "qFatturato", "qFatturatoValD"};
        // Without an explicit transaction SQLite would commit every insert on its own, and the
        // reference would mostly measure commits.
        Db.StartTransaction();
        // The rows of the previous valuation are removed first, so the table ends up with n rows
        // again instead of growing at each run, and the next stored valuation finds as many to
        // replace.
        Db.ExecuteDirect(QStringLiteral("DELETE FROM ValoriProgettiD WHERE KProgetto = 1"));
        double somma = 0;
        for (const char *nome : nomi) {
            // These are the module's own datasets, the ones the valuation uses, not copies. Each
            // is closed before its parameters change and again after reading, so none is left open
            // for the next valuation.
            TXSQLDataSet *q = Modulo->SQL(QLatin1String(nome));
            q->Close();
            // The statements do not all have the same parameters: FindParam gives null for one
            // that is absent, and it is skipped. DataNulla 1 with DataMax 0 asks for no date
            // limit; the last two names fall to the final branch and get 0.
            for (const char *p : {"IdProgetto", "DataNulla", "DataMax", "FlCompetenza", "TipoOrigine"})
                if (TParam *par = q->Params.FindParam(QLatin1String(p))) {
                    if (QLatin1String(p) == QLatin1String("IdProgetto"))
                        par->SetAsString(QStringLiteral("PB"));
                    else if (QLatin1String(p) == QLatin1String("DataNulla"))
                        par->SetAsInteger(1);
                    else if (QLatin1String(p) == QLatin1String("DataMax"))
                        par->SetAsDateTime(0.0);
                    else
                        par->SetAsInteger(0);
                }
            q->Open();
            const int campi = q->Fields().count();
            // Reading starts where Open leaves the cursor, on the first row, and a statement
            // without rows goes straight to Close.
            for (; !q->Eof(); q->Next())
                for (int c = 0; c < campi; ++c)
                    somma += q->Fields().at(c)->AsVariant().isNull() ? 0 : 1;
            q->Close();
        }
        TXQuery ins;
        ins.SetDatabase(&Db);
        ins.UsaDizionario = false;
        ins.SetSQL(QStringLiteral("INSERT INTO ValoriProgettiD ( KProgetto, FlCostoRicavo, FlVoce, NumOrdine, FlTipoDocumento, "
                                  "DataDocumento, IdProdotto, IdUm, Quantita, Prezzo, Valore, KRigoDoc, RifDocumento ) VALUES ( "
                                  ":KProgetto, :FlCostoRicavo, :FlVoce, :NumOrdine, :FlTipoDocumento, :DataDocumento, "
                                  ":IdProdotto, :IdUm, :Quantita, :Prezzo, :Valore, :KRigoDoc, :RifDocumento )"));
        // The rows only need plausible, varied values. With i = 13 the row has FlCostoRicavo 1,
        // FlVoce 1, NumOrdine and KRigoDoc 14 and reference FV/1/13; quantity 2 at price 10 gives
        // the value 20 in all of them.
        for (int i = 0; i < n; ++i) {
            ins.ParamByName(QStringLiteral("KProgetto"))->SetAsInteger(1);
            ins.ParamByName(QStringLiteral("FlCostoRicavo"))->SetAsInteger(i % 2);
            ins.ParamByName(QStringLiteral("FlVoce"))->SetAsInteger(i % 12);
            ins.ParamByName(QStringLiteral("NumOrdine"))->SetAsInteger(i + 1);
            ins.ParamByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(1);
            ins.ParamByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2025, 4, 1));
            ins.ParamByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("MAT"));
            ins.ParamByName(QStringLiteral("IdUm"))->SetAsString(QStringLiteral("PZ"));
            ins.ParamByName(QStringLiteral("Quantita"))->SetAsFloat(2);
            ins.ParamByName(QStringLiteral("Prezzo"))->SetAsFloat(10);
            ins.ParamByName(QStringLiteral("Valore"))->SetAsFloat(20);
            ins.ParamByName(QStringLiteral("KRigoDoc"))->SetAsInteger(i + 1);
            ins.ParamByName(QStringLiteral("RifDocumento"))->SetAsString(QStringLiteral("FV/1/%1").arg(i));
            ins.ExecSQL();
        }
        Db.Commit();
        // Using the count of non-null values here keeps the compiler from discarding the reads
        // above.
        benchmark::DoNotOptimize(somma);
    }
    int Dettagli() { return Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE KProgetto = 1")).toInt(); }
};

void BM_ValoriProgetto_Memorizzata(benchmark::State &st)
{
    DittaBenchValori ditta;
    if (!ditta.Memorizzata()) {
        st.SkipWithError("valorizzazione non eseguita");
        return;
    }
    // The count has to follow the first valuation, which creates the rows. It sets how many rows
    // the reference inserts, so that both sides write the same number.
    const int dettagli = ditta.Dettagli();
    TCoppiaTempi tempi;
    for (auto _ : st) {
        bool esito = false;
        tempi.Misura(st, [&] { esito = ditta.Memorizzata(); }, [&] { ditta.SoloInterrogazioni(dettagli); });
        if (!esito)
            st.SkipWithError("valorizzazione non eseguita");
    }
    tempi.Pubblica(st, dettagli);
}
// Three fixed iterations are enough for runs this long, and the time comes from the measured pair
// because each iteration holds both sides.
BENCHMARK(BM_ValoriProgetto_Memorizzata)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ValoriProgetto_Simulazione(benchmark::State &st)
{
    DittaBenchValori ditta;
    // A stored valuation is needed here too, though the simulation is what is measured: it
    // provides the detail count and absorbs the costs of a first run before the timing starts.
    if (!ditta.Memorizzata()) {
        st.SkipWithError("valorizzazione non eseguita");
        return;
    }
    const int dettagli = ditta.Dettagli();
    TCoppiaTempi tempi;
    for (auto _ : st) {
        bool esito = false, memorizzata = false;
        // The stored valuation is now the reference, so its outcome is checked as well: if it
        // stopped early, its short time would make the simulation look slow.
        tempi.Misura(st, [&] { esito = ditta.Simulata(); }, [&] { memorizzata = ditta.Memorizzata(); });
        if (!esito || !memorizzata)
            st.SkipWithError("valorizzazione non eseguita");
    }
    // The count is that of the stored detail rows, not of the rows in the simulation's dataset.
    tempi.Pubblica(st, dettagli);
}
BENCHMARK(BM_ValoriProgetto_Simulazione)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
