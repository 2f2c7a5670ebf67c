// The monthly VAT totals: the rebuild of a month of 20,000 VAT rows against reading those rows and
// locating each in the VAT rows table alone; and 10,000 line updates against the same locate, edit
// and post loop on the totals table.

#include "coppia_tempi.h"

#include "accounting/generale/dmib_cge.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/valori_campo.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
// Used for both ProgressiviIva and ProgressiviIvaRic, which keeps the two tables identical. The
// primary key lists the same five columns as ChiaveBench, so the two must change together.
const char *const ColonneProgrIvaBench =
    "(Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, IdIva VARCHAR(4) COLLATE NOCASE NOT NULL, "
    "TipoRegistro SMALLINT NOT NULL, NumRegistro SMALLINT NOT NULL, Imponibile DECIMAL(18,2) NOT NULL DEFAULT 0, "
    "Imposta DECIMAL(18,2) NOT NULL DEFAULT 0, ImponibileInd DECIMAL(18,2) NOT NULL DEFAULT 0, "
    "ImpostaInd DECIMAL(18,2) NOT NULL DEFAULT 0, ImponibileComp DECIMAL(18,2) NOT NULL DEFAULT 0, "
    "ImpostaComp DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (Anno, Mese, IdIva, TipoRegistro, NumRegistro))";

struct DittaBenchProgrIva {
    // Comes first so that the directory outlives Db, which has its file open inside it.
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBCge> Modulo;
    std::unique_ptr<TXElencoTipiDocContab> Tipi;

    // dati is SQL appended after the schema and its fixed rows, so it can insert into any of these
    // tables. An empty string leaves MovIva without rows.
    explicit DittaBenchProgrIva(const QString &dati)
    {
        const QString file = Dir.filePath(QStringLiteral("progressivi.db"));
        // Document type 1 has sign 1 and type 3 has sign -1. Of the four VAT codes, 40 has the
        // rate 22 with an Indetraibilita of 40, and N8 has rate 0. The column definition closes
        // its own bracket, so the text that follows starts with the semicolon.
        CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE ProgressiviIva ") + QLatin1String(ColonneProgrIvaBench) +
                                     QStringLiteral(";\nCREATE TABLE ProgressiviIvaRic ") +
                                     QLatin1String(ColonneProgrIvaBench) + QStringLiteral(R"(;
CREATE TABLE MovIva (KRegiva INTEGER NOT NULL PRIMARY KEY, KRegIvaT INTEGER NOT NULL DEFAULT 0, Anno INTEGER NOT NULL DEFAULT 0,
  TipoRegistro SMALLINT NOT NULL DEFAULT 0, NumRegistro SMALLINT NOT NULL DEFAULT 0,
  AnnoCompetenza INTEGER NOT NULL DEFAULT 0, MeseCompetenza SMALLINT NOT NULL DEFAULT 0, DataMovimento DATETIME,
  DataDocumento DATETIME, IdIva VARCHAR(4) NOT NULL DEFAULT '', Imponibile DOUBLE PRECISION, Imposta DOUBLE PRECISION,
  IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', FlTipoDocumento SMALLINT NOT NULL DEFAULT 1, FlLibero01 SMALLINT NOT NULL DEFAULT 0,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', FlProgrIva SMALLINT NOT NULL DEFAULT 0);
CREATE INDEX MovIva_Data ON MovIva (DataMovimento);
CREATE INDEX MovIva_Competenza ON MovIva (AnnoCompetenza, MeseCompetenza);
CREATE TABLE MovIvaT (KRegIvaT INTEGER NOT NULL PRIMARY KEY, FlDetrazioneIva SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE AliquoteIva (IdIva VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0,
  Indetraibilita DOUBLE PRECISION NOT NULL DEFAULT 0, FlOmaggio SMALLINT NOT NULL DEFAULT 0,
  FlLiquidazione SMALLINT NOT NULL DEFAULT 0, AliqCompensazione DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE vTipiDocumentoContab (FlTipoDocumento SMALLINT NOT NULL PRIMARY KEY, DsTipoDocumento VARCHAR(40),
  FlSegno SMALLINT NOT NULL DEFAULT 1, FlFattura SMALLINT NOT NULL DEFAULT 0, FlNotaCredito SMALLINT NOT NULL DEFAULT 0,
  FlDifferita SMALLINT NOT NULL DEFAULT 0, FlSplitPay SMALLINT NOT NULL DEFAULT 0, FlStorno SMALLINT NOT NULL DEFAULT 0,
  FlTrasformaIva SMALLINT NOT NULL DEFAULT 0);
INSERT INTO vTipiDocumentoContab (FlTipoDocumento, DsTipoDocumento, FlSegno) VALUES (1, 'Fattura', 1), (3, 'Nota di credito', -1);
INSERT INTO AliquoteIva VALUES ('22', 22, 0, 0, 1, 0), ('10', 10, 0, 0, 1, 0), ('40', 22, 40, 0, 1, 0), ('N8', 0, 0, 0, 1, 0);
)") + dati);
        Db.SetDatabaseName(QStringLiteral("BenchProgressiviIva"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = std::make_unique<TDMIBCge>();
        Modulo->SetDatabase(&Db);
        // Built after Open, when vTipiDocumentoContab already has its rows. The module receives a
        // plain pointer, while ownership stays with this struct.
        Tipi = std::make_unique<TXElencoTipiDocContab>(&Db);
        Modulo->SetTipiDocumento(Tipi.get());
    }
    // Opens a table ready for use; the caller owns it. The benchmarks declare their tables after
    // the DittaBenchProgrIva they come from, so the tables are destroyed before the database they
    // point to. Name, key and condition are set before Open.
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave, const QString &vuoto)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(&Db);
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(vuoto);
        t->Open();
        return t;
    }
};

// The codes inserted in AliquoteIva by the constructor; a code added here needs its row there.
const char *const CodiciBench[] = {"22", "10", "40", "N8"};
const QString ChiaveBench = QStringLiteral("Anno;Mese;IdIva;TipoRegistro;NumRegistro");

void BM_ProgressiviIva_Aggiorna(benchmark::State &st)
{
    DittaBenchProgrIva ditta(QString{});
    auto progr = ditta.Tabella(QStringLiteral("ProgressiviIva"), ChiaveBench, QStringLiteral("Anno = -1"));
    auto aliquote = ditta.Tabella(QStringLiteral("AliquoteIva"), QStringLiteral("IdIva"), QString());
    // Lines of 2024 over four codes, both sides of the registers and the twelve months: 96 records.
    std::vector<TDatiIva> righe;
    for (int i = 0; i < 10000; ++i) {
        TDatiIva d;
        d.InitValori(false);
        const int mese = 1 + i % 12;
        d.Anno = 2024;
        d.TipoRegistro = (i / 12) % 2 == 0 ? 1 : 4;
        d.NumRegistro = 1;
        d.DataMovimento = EncodeDate(2024, mese, 10);
        d.DataDocumento = d.DataMovimento;
        d.IdIva = QLatin1String(CodiciBench[(i / 24) % 4]);
        d.Imponibile = 100 + i % 7;
        d.Imposta = 22;
        d.FlTipoDocumento = 1;
        righe.push_back(d);
    }
    TDatiIva vuota;
    vuota.InitValori(false);
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        // Opened before the untimed pass that creates the records and rolled back after the
        // measurement, so each iteration starts from an empty totals table and amounts do not pile
        // up.
        ditta.Db.StartTransaction();
        // The records exist, as they do for all but a month's first line.
        for (const TDatiIva &d : righe)
            ok = ditta.Modulo->AggiornaProgressiviIva(progr.get(), nullptr, aliquote.get(), vuota, d, 0, 0, 0, false) && ok;
        tempi.Misura(
            st,
            [&] {
                // The call comes before && ok so that each line is processed even after a failure;
                // with the operands swapped, the first failure would skip the rest and shorten the
                // time.
                for (const TDatiIva &d : righe)
                    ok = ditta.Modulo->AggiornaProgressiviIva(progr.get(), nullptr, aliquote.get(), vuota, d, 0, 0, 0, false) &&
                         ok;
            },
            [&] {
                for (const TDatiIva &d : righe) {
                    // The month is taken from the movement date, as the lines carry no month of
                    // their own.
                    const int mese = QDateDaData(d.DataMovimento).month();
                    progr->Locate(ChiaveBench, QVariantList{2024, mese, d.IdIva, d.TipoRegistro, d.NumRegistro}, {});
                    progr->Edit();
                    // The taxable amount is added to the four fields alike, even those for tax.
                    // The totals from this loop are not checked and the rollback discards them:
                    // what counts is the cost of the edits.
                    for (const char *c : {"Imponibile", "Imposta", "ImponibileComp", "ImpostaComp"}) {
                        TField *f = progr->FieldByName(QLatin1String(c));
                        f->SetAsFloat(f->AsFloat() + d.Imponibile);
                    }
                    progr->Post();
                }
            });
        ditta.Db.Rollback();
        // Reopened after the rollback so that the table does not go on with records the database
        // no longer has.
        progr->Close();
        progr->Open();
    }
    if (!ok)
        st.SkipWithError("aggiornamento non riuscito");
    tempi.Pubblica(st, 10000);
}
BENCHMARK(BM_ProgressiviIva_Aggiorna)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ProgressiviIva_Ricalcolo(benchmark::State &st)
{
    // 20,000 rows of March 2024 over 4 codes and 2 registers of each side, a tenth with their
    // competence in February, documents of two lines.
    QStringList righe;
    // Rows k = 19 and 20 both belong to document 10: register type 1, number 1, movement on 11
    // March, competence in February 2024 and document date 27 February. Their codes are N8 and 22,
    // their taxable amounts 105 and 106.
    for (int k = 1; k <= 20000; ++k) {
        const int doc = (k + 1) / 2;
        // The result runs from 1 to 31, so it is always a valid day of March.
        const int giorno = 1 + doc % 31;
        const bool febbraio = doc % 10 == 0;
        // With thirteen markers, %10 to %13 are read as two-digit numbers. Each arg fills the
        // lowest marker left, so the calls must keep the order of the columns named in the INSERT
        // below.
        righe << QStringLiteral("(%1, %2, 2024, %3, %4, %5, %6, '2024-03-%7 00:00:00', '2024-%8-%9 00:00:00', '%10', %11, %12, %13)")
                     .arg(k)
                     .arg(doc)
                     .arg(doc % 2 == 0 ? 1 : 4)
                     .arg(1 + doc % 2)
                     .arg(febbraio ? 2024 : 0)
                     .arg(febbraio ? 2 : 0)
                     .arg(giorno, 2, 10, QLatin1Char('0'))
                     .arg(febbraio ? QStringLiteral("02") : QStringLiteral("03"))
                     .arg(febbraio ? 27 : giorno, 2, 10, QLatin1Char('0'))
                     .arg(QLatin1String(CodiciBench[k % 4]))
                     .arg(100 + k % 7)
                     .arg(22)
                     .arg(doc % 17 == 0 ? 3 : 1);
    }
    DittaBenchProgrIva ditta(QStringLiteral("INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, "
                                            "AnnoCompetenza, MeseCompetenza, DataMovimento, DataDocumento, IdIva, "
                                            "Imponibile, Imposta, FlTipoDocumento) VALUES ") +
                             righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    auto mov = ditta.Tabella(QStringLiteral("MovIva"), QStringLiteral("KRegiva"), QStringLiteral("KRegiva = -1"));
    auto ric = ditta.Tabella(QStringLiteral("ProgressiviIvaRic"), ChiaveBench, QStringLiteral("Anno = -1"));
    auto aliquote = ditta.Tabella(QStringLiteral("AliquoteIva"), QStringLiteral("IdIva"), QString());
    TXQuery lettura;
    lettura.SetDatabase(&ditta.Db);
    lettura.UsaDizionario = false;
    // The selection for March: movement date in the month or competence in it. The last bound at
    // midnight still includes the 31st, since the stored dates have no time of day. The movement
    // dates are all in March, so the first condition alone returns the 20,000 rows.
    lettura.SetSQL(QStringList{QStringLiteral("SELECT KRegiva FROM MovIva"),
                               QStringLiteral("WHERE ( DataMovimento >= '2024-03-01 00:00:00' AND DataMovimento <= "
                                              "'2024-03-31 00:00:00' ) "),
                               QStringLiteral("OR ( AnnoCompetenza = 2024 AND MeseCompetenza = 3 ) ")});
    TCoppiaTempi tempi;
    int esito = 0, trovati = 0;
    for (auto _ : st) {
        // The rebuild runs inside a transaction that is rolled back, so each iteration finds the
        // tables as the constructor left them.
        ditta.Db.StartTransaction();
        tempi.Misura(
            st, [&] { esito = ditta.Modulo->RicalcoloProgressiviIva(false, mov.get(), ric.get(), nullptr, aliquote.get(), 2024, 3, 3); },
            [&] {
                trovati = 0;
                lettura.Open();
                // Locate returns true when it finds the row, which adds 1, so trovati ends as the
                // number of rows located.
                for (; !lettura.Eof(); lettura.Next())
                    trovati += mov->Locate(QStringLiteral("KRegiva"), InteroCampo(&lettura, QStringLiteral("KRegiva")), {});
                lettura.Close();
            });
        // Undoes what the rebuild wrote; ric is then closed and opened again so that it too starts
        // without the discarded rows.
        ditta.Db.Rollback();
        ric->Close();
        ric->Open();
    }
    // Nothing stored: every rebuilt total stands alone and the verdict is agreement.
    if (esito != 1 || trovati != 20000)
        st.SkipWithError("ricalcolo diverso dall'atteso");
    // The count is that of the VAT rows, the unit of work common to both sides.
    tempi.Pubblica(st, 20000);
}
BENCHMARK(BM_ProgressiviIva_Ricalcolo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
