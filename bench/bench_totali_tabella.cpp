// The totals records of a document: 1,000 calculations of an unchanged 10-row sales invoice whose
// records are stored in its totals table (a keyed client table, as the forms keep it) against the
// same 1,000 calculations without storing. After the first calculation every record is found equal
// and nothing is written, so what storing costs is reading the records back.

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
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

// Each script comes back with a newline at its end, because the constructor concatenates them into
// a single text and the next statement must start on a line of its own.
QString SchemaBenchTabella(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
}

// One invoice of 10 rows on two VAT rates and ten accounts.
QString DatiBenchTabella()
{
    // The CREATE statements give way to tables that the schema scripts, which come first in the
    // joined text, have already made. The INSERT statements further down then fill them whichever
    // of the two created them.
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
    Cambio) VALUES (2, 'FV', 2026, 1, 2, '2026-03-10 00:00:00', 'C1', 'RD', 'EUR', 1);
)");
    QStringList righe;
    // Prices run 5 to 11 and then 5, 6, 7, and each amount is twice the price, so the net amounts
    // add up to 148. Rows 0, 3, 6 and 9 go to rate 10 with 10 + 16 + 22 + 14 = 62, the other six
    // to rate 22 with 86. The accounts are 0701000 to 0701009, one for each row.
    for (int r = 0; r < 10; ++r)
        righe << QStringLiteral("(2, %1, 1, 'ART%2', 'Articolo %2', 2, %3, %4, %4, '%5', '07010%6')")
                     .arg((r + 1) * 1024)
                     .arg(r)
                     .arg(5 + r % 7)
                     .arg(2 * (5 + r % 7))
                     .arg(QLatin1String(r % 3 ? "22" : "10"))
                     .arg(r, 2, 10, QLatin1Char('0'));
    s += QStringLiteral(
             "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, "
             "Quantita, Prezzo, ImportoNetto, ImportoLordo, IdIva, IdConto) VALUES ") +
         righe.join(QLatin1Char(',')) + QStringLiteral(";\n");
    return s;
}

// Db is declared before the datasets that use it and after the folder that holds its file, so
// destruction in reverse order takes the datasets first, then the connection, then the folder.
struct DittaBenchTabella {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMICalcoloTotaliDocs> Motore;
    // Taken before the constructor body writes to the global settings, and put back by the
    // destructor.
    TApplConfig ApplConfigPrima = ApplConfig;
    TXQuery Testa;
    TXQuery Righe;
    TXClientTable Totali;
    TXQuery Appoggio;

    DittaBenchTabella()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaBenchTabella("/schema/azienda.sql") +
                                     SchemaBenchTabella("/demo/tipi_documento.sql") + DatiBenchTabella());
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        Contesto->XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(&Db);
        Contesto->ParametriConfigAuto = std::make_unique<TXParametriConfigAuto>();
        // The cache is filled once the company is open and emptied by the destructor, so that row
        // types of this temporary company do not remain for the next benchmark.
        InizializzaCacheTipiRigoDoc();
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.SegnoSconto = 1;
        Motore = std::make_unique<TDMICalcoloTotaliDocs>();
        Motore->SetDatabase(&Db);
        Testa.SetDatabase(&Db);
        Righe.SetDatabase(&Db);
        Appoggio.SetDatabase(&Db);
        // Unlike the rows, the header is opened once here and never closed between calculations,
        // so both sides of the comparison share the same open header.
        Testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste WHERE KFattCliT = 2"));
        Testa.Open();
        Righe.SetSQL(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = 2 ORDER BY NumOrdine"));
        Totali.SetDBConnection(&Db);
        Totali.SetXTableName(QStringLiteral("FattureCliTot"));
        // The only invoice has key 2, so no record of this company can meet this condition. Table
        // name, connection and condition are all set before Open.
        Totali.SetXWhereVuoto(QStringLiteral("KFattCliT = -1"));
        Totali.Open();
    }
    ~DittaBenchTabella()
    {
        // All three datasets are closed before the engine, the cache and the context go, while the
        // connection they use still exists.
        Testa.Close();
        Righe.Close();
        Totali.Close();
        Motore.reset();
        SvuotaCacheTipiRigoDoc();
        Contesto.reset();
        ApplConfig = ApplConfigPrima;
    }

    // One calculation, its records stored or not.
    double Calcola(bool memorizza)
    {
        // Closed on both sides of the comparison, so that reading the rows weighs equally on each
        // and cancels out of the difference.
        Righe.Close();
        TXParam_TotaliDocs p;
        p.FlTipoDocumento = 1;
        p.DST = &Testa;
        p.DSR = &Righe;
        // The totals table and the helper query are given together or not at all. This is the only
        // difference between the two sides; without them the parameters keep their defaults and
        // the calculation stores nothing.
        if (memorizza) {
            p.DSTotali = &Totali;
            p.QAppo = &Appoggio;
        }
        if (!Motore->CalcolaTotali(p, false))
            return -1;
        return Motore->CDati.TotaleDocumento;
    }
};

void BM_TotaliTabella_MilleRicalcoliInvariati(benchmark::State &st)
{
    DittaBenchTabella ditta;
    // This first storing calculation has to stay outside the loop. It is the one that writes the
    // records; were it timed, the inserts would be counted as part of the cost of recalculating an
    // unchanged invoice.
    if (ditta.Calcola(true) <= 0) {
        st.SkipWithError("totali non memorizzati");
        return;
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        double totale = 0;
        tempi.Misura(
            st,
            [&] {
                for (int i = 0; i < 1000; ++i)
                    totale = ditta.Calcola(true);
            },
            [&] {
                // The reference does the same thousand calculations, rows query included, so the
                // gap between the two times is the price of storing alone. Its totals are not
                // kept: the check below looks at the storing side.
                for (int i = 0; i < 1000; ++i)
                    ditta.Calcola(false);
            });
        if (totale <= 0)
            st.SkipWithError("totali non memorizzati");
    }
    // Ten is the number of rows in the invoice; the thousand repetitions are not multiplied in.
    tempi.Pubblica(st, 10);
}
// The iteration count is fixed because each iteration already holds two thousand calculations. The
// time is set by hand, since the library's own clock would add the two sides together.
BENCHMARK(BM_TotaliTabella_MilleRicalcoliInvariati)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
