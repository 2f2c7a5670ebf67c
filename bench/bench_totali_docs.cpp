// The document totals engine on a sales invoice: the calculation of one invoice of 3,999 rows (the
// engine refuses the 4,000th) against opening and reading its rows alone, and 1,000 calculations of
// a 10-row invoice against opening and reading its rows 1,000 times. Nothing is stored.

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ditta_bench.h"
#include "documents/totals/totali_docs.h"
#include "percorsi_prova.h"
#include "ui/forms/registri_classi.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Returns one script from the resources folder, decoded as UTF-8. The added newline keeps the
// scripts apart when the constructor joins them: without it, a last line ending in a comment would
// swallow the first statement of the next script.
QString SchemaBenchTotali(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
}

// Two invoices of the same customer: 1 of 3,999 rows, 2 of 10, on two VAT rates and ten accounts.
QString DatiBenchTotali()
{
    // This text is joined after the schema scripts, so IF NOT EXISTS leaves alone a table they
    // have already created. The literal is not passed through arg(), which is why the percent
    // signs in the VAT descriptions can stand as they are.
    QString s = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa VARCHAR(30) COLLATE NOCASE, DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
CREATE TABLE IF NOT EXISTS Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', FlSoggettoRdA SMALLINT NOT NULL DEFAULT 0,
    FlRaggFattura SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
    RagioneSociale VARCHAR(80), GiornoFissoPag SMALLINT NOT NULL DEFAULT 0, GiornoEsclAgosto SMALLINT NOT NULL DEFAULT 0,
    GiornoEsclDicembre SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE IF NOT EXISTS PagamentiEscl (IdEsclusione VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY);
CREATE TABLE IF NOT EXISTS CausaliContab (IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlFatturaCEE SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS CausaliContabCF (IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL,
    NomeCampo VARCHAR(40) COLLATE NOCASE NOT NULL, ValoreCampo VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdCausale, NomeCampo));
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C1', 'Rossi Mario');
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale) VALUES ('CL', 'C1', 'Rossi Mario');
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22), ('10', 'Iva 10%', 10);
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento) VALUES ('RD', 'Rimessa diretta', 1, 'RD');
INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, IdTipoMovimento) VALUES ('RD', 'Rimessa diretta', 1, 'RD');
INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento) VALUES ('FV', 'Fattura di vendita', 1);
INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (2, 'Descrizione');
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto) VALUES (1, 1, 0, 1), (1, 2, 2, 0);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '03', 'IdRicavoForfait=0701001');
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdPagamento, IdDivisa,
    Cambio) VALUES (1, 'FV', 2026, 1, 1, '2026-03-10 00:00:00', 'C1', 'RD', 'EUR', 1),
    (2, 'FV', 2026, 1, 2, '2026-03-10 00:00:00', 'C1', 'RD', 'EUR', 1);
)");
    for (int f : {1, 2}) {
        // The capacity less one is the largest invoice the engine accepts; invoice 2 has the ten
        // rows that the second benchmark calculates a thousand times.
        const int n = f == 1 ? CapacitaRigheTotali - 1 : 10;
        QStringList righe;
        // Everything in a row derives from r, and its amounts agree: quantity 2, price 5 + r % 7,
        // net and gross twice the price. With r = 8 the row gets NumOrdine 9216, ART8, price 6,
        // amounts 12, rate 22 and account 0701008. Every third row, starting from r = 0, takes
        // rate 10 instead.
        for (int r = 0; r < n; ++r)
            righe << QStringLiteral("(%1, %2, 1, 'ART%3', 'Articolo %3', 2, %4, %5, %5, '%6', '07010%7')")
                         .arg(f)
                         .arg((r + 1) * 1024)
                         .arg(r % 50)
                         .arg(5 + r % 7)
                         .arg(2 * (5 + r % 7))
                         .arg(QLatin1String(r % 3 ? "22" : "10"))
                         .arg(r % 10, 2, 10, QLatin1Char('0'));
        s += QStringLiteral(
                 "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, "
                 "Quantita, Prezzo, ImportoNetto, ImportoLordo, IdIva, IdConto) VALUES ") +
             righe.join(QLatin1Char(',')) + QStringLiteral(";\n");
    }
    return s;
}

// Members are destroyed in reverse order, so the queries go before Db, and Db before Dir, which
// removes the folder holding the database file.
struct DittaBenchTotali {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMICalcoloTotaliDocs> Motore;
    // The member initialiser runs before the constructor body changes the global ApplConfig, so
    // this is the state to go back to. The destructor restores it for the benchmarks that follow
    // in the same process.
    TApplConfig ApplConfigPrima = ApplConfig;
    TXQuery Testa;
    TXQuery Righe;

    DittaBenchTotali()
    {
        // The file is written in full before Db opens it, and whatever is given Db comes after
        // that. The data text goes last in the script because it inserts into tables that the
        // schema creates.
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaBenchTotali("/schema/azienda.sql") +
                                     SchemaBenchTotali("/demo/tipi_documento.sql") + DatiBenchTotali());
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        Contesto->XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(&Db);
        Contesto->ParametriConfigAuto = std::make_unique<TXParametriConfigAuto>();
        InizializzaCacheTipiRigoDoc();
        // This is the code that both invoices carry in IdDivisa, so they are in the company's own
        // currency, with an exchange rate of 1.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.SegnoSconto = 1;
        Motore = std::make_unique<TDMICalcoloTotaliDocs>();
        Motore->SetDatabase(&Db);
        Testa.SetDatabase(&Db);
        Righe.SetDatabase(&Db);
    }
    ~DittaBenchTotali()
    {
        // The queries are closed while Db still exists, and the engine is released before the
        // context that was set up ahead of it.
        Testa.Close();
        Righe.Close();
        Motore.reset();
        SvuotaCacheTipiRigoDoc();
        Contesto.reset();
        ApplConfig = ApplConfigPrima;
    }

    // Selects the invoice for the calls that follow: 1 is the large one, 2 the ten-row one. The
    // header stays open and serves every later calculation, while Righe only receives its SQL,
    // because Calcola and SoloRighe both start from a closed rows query.
    void Apri(int k)
    {
        Testa.Close();
        Testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste WHERE KFattCliT = %1").arg(k));
        Testa.Open();
        Righe.Close();
        Righe.SetSQL(
            QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = %1 ORDER BY NumOrdine").arg(k));
    }
    // One calculation: the rows read afresh from the company.
    double Calcola()
    {
        // A rows query left open could serve the next calculation from what it had already
        // fetched. Closing it keeps the cost of the query inside the engine's time, as it is
        // inside the reference's.
        Righe.Close();
        TXParam_TotaliDocs p;
        p.FlTipoDocumento = 1;
        p.DST = &Testa;
        p.DSR = &Righe;
        // A failure gives -1, so the callers need a single test, <= 0, for a calculation that
        // failed and for one that found nothing to total.
        if (!Motore->CalcolaTotali(p, false))
            return -1;
        return Motore->CDati.TotaleDocumento;
    }
    // The rows query alone, opened and read to its end.
    void SoloRighe()
    {
        Righe.Close();
        Righe.Open();
        double somma = 0;
        const int campi = Righe.Fields().count();
        for (Righe.First(); !Righe.Eof(); Righe.Next())
            for (int c = 0; c < campi; ++c)
                somma += Righe.Fields().at(c)->AsVariant().isNull() ? 0 : 1;
        // The sum counts the values that are not null. Handing it to DoNotOptimize gives the loop
        // a visible result, so the compiler cannot drop the reading that is being timed.
        benchmark::DoNotOptimize(somma);
    }
};

void BM_TotaliDocs_Fattura3999Righe(benchmark::State &st)
{
    DittaBenchTotali ditta;
    ditta.Apri(1);
    // This calculation is not timed: it proves that the data yields a total, and it takes the
    // one-time costs of a first run out of the measurement.
    if (ditta.Calcola() <= 0) {
        st.SkipWithError("totali non calcolati");
        return;
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        double totale = 0;
        tempi.Misura(
            st, [&] { totale = ditta.Calcola(); }, [&] { ditta.SoloRighe(); });
        if (totale <= 0)
            st.SkipWithError("totali non calcolati");
    }
    tempi.Pubblica(st, CapacitaRigheTotali - 1);
}
// Each iteration runs the engine and its reference, so a clock around the whole iteration would
// describe neither. UseManualTime makes the library report the time handed to it instead.
BENCHMARK(BM_TotaliDocs_Fattura3999Righe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TotaliDocs_MilleFattureDieciRighe(benchmark::State &st)
{
    DittaBenchTotali ditta;
    ditta.Apri(2);
    if (ditta.Calcola() <= 0) {
        st.SkipWithError("totali non calcolati");
        return;
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        double totale = 0;
        tempi.Misura(
            st,
            [&] {
                // The header is not read again between calculations: what repeats is the rows
                // query and the engine's work. The total kept for the check below is that of the
                // last calculation.
                for (int i = 0; i < 1000; ++i)
                    totale = ditta.Calcola();
            },
            [&] {
                for (int i = 0; i < 1000; ++i)
                    ditta.SoloRighe();
            });
        if (totale <= 0)
            st.SkipWithError("totali non calcolati");
    }
    // The count passed is the ten rows of one invoice, not the 10,000 rows that each side goes
    // through in a run.
    tempi.Pubblica(st, 10);
}
BENCHMARK(BM_TotaliDocs_MilleFattureDieciRighe)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
