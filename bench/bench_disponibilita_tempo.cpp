// The availability over time: the analysis of 20,000 selection rows (200 products of 100 delivery
// dates) against the bare walk of the same selection appending as many records to an in-memory
// dataset, and the frame's InitParametri for a product with 5,000 commitments against its selection
// statement alone (with InitFrame, which opens that statement, in a counter of its own).

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "warehouse/disponibilita/analisi_disponibilita.h"
#include "warehouse/disponibilita/frame_disponibilita.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Same tables as the stock benchmarks need: company first, then warehouse. A file that cannot be
// opened adds nothing.
QString SchemaDittaTempo()
{
    QString s;
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql"}) {
        QFile f(PercorsoProva(ppRisorse, nome));
        if (f.open(QIODevice::ReadOnly))
            s += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return s;
}

// `prodotti` products with stock in the open year and `date` delivery dates of commitments each,
// `righe` commitments in all spread over them.
QString DatiTempo(int prodotti, int date, int righe)
{
    // Commitment i goes to product i % prodotti on day (i / prodotti) % date after 11 March. With
    // 200 products and 100 dates, i = 12345 is P00145, 61 days on, 11 May 2026. The product
    // changes fastest, so 200 * 100 = 20,000 rows give exactly one commitment per product and
    // date. Both counts must be above zero, since SQLite yields NULL when dividing by zero.
    // QString::arg reads the printf's %05 as marker 5, which three arguments leave alone.
    return QStringLiteral(
               "INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, FlChiusura) VALUES "
               "(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0);\n"
               "INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES (1, 'Sede');\n"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
               "INSERT INTO Articoli (IdProdotto, DsProdotto) SELECT printf('P%05d', i), 'Articolo ' || i FROM n;\n"
               "INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza) "
               "SELECT IdProdotto, 1, 0, 2026, 100 FROM Articoli;\n"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3) "
               "INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, IdProdotto, IdMagazzino, DataConsegna, ImpegnatoCli, "
               "OrdinatoFor) SELECT 2, n.i, printf('P%05d', n.i % %1), 1, "
               "datetime('2026-03-11', '+' || ((n.i / %1) % %2) || ' days'), 1 + n.i % 3, n.i % 2 FROM n;\n")
        .arg(prodotti)
        .arg(date)
        .arg(righe);
}

// A company on a temporary file together with the working date and modules of the current user,
// which both benchmarks depend on. Dir is declared first so that its folder is removed after the
// connection has gone.
struct DittaTempo {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;
    DittaTempo(const QString &nome, int prodotti, int date, int righe)
    {
        const QString file = Dir.filePath(QStringLiteral("tempo.db"));
        CreaDatabaseSQLite(file, SchemaDittaTempo() + DatiTempo(prodotti, date, righe));
        Db.SetDatabaseName(nome);
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        // The day before the earliest commitment, so the whole selection lies in the future.
        // Richiesta reads this date back, so it has to be set before any request is made.
        UtenteCorrente().Data = DataDaQDate(QDate(2026, 3, 10));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG")});
    }
    // Puts the shared user back, so the date and modules set here do not reach the next benchmark.
    // Two of these alive together would disturb each other.
    ~DittaTempo() { UtenteCorrente() = TUtenteCorrente(); }
    // Without a product the request is for all of them, with Master true; with a code it is for
    // that product alone, with Master false. The date is written by the connection in its own SQL
    // form.
    TRichiestaSelezione Richiesta(const QString &prodotto = QString()) const
    {
        TRichiestaSelezione r;
        r.DataLavoro = Db.FormatDataSQL(UtenteCorrente().Data);
        r.Master = prodotto.isEmpty();
        r.IdProdotto = prodotto;
        return r;
    }
};

void BM_DisponibilitaTempo_CaricaDati(benchmark::State &st)
{
    // 200 products of 100 dates with one commitment each, so no two commitments share a product
    // and date.
    DittaTempo ditta(QStringLiteral("BenchTempoCarica"), 200, 100, 20000);
    TXQuery sel;
    sel.UsaDizionario = false;
    sel.SetDatabase(&ditta.Db);
    sel.SetSQL(SQLSelezioneDisponibilita(ditta.Richiesta()));
    sel.Open();
    // Both datasets get their fields from the same function, so that appending a record costs the
    // same on either side and the difference left is the analysis.
    TXCustomClientDataSet dati, riferimento;
    DefinisciDatiDisponibilita(&dati);
    DefinisciDatiDisponibilita(&riferimento);
    TOpzioniAnalisi o;
    o.DataLavoro = UtenteCorrente().Data;
    // Carries the number of records from the analysis to the bare walk, which has to write as
    // many. The walk therefore needs an analysis to have run before it: with 0 it would read the
    // selection and append nothing.
    int scritti = 0;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { scritti = CaricaDatiDisponibilita(&sel, &dati, o); },
            [&] {
                // The same walk, and as many records written with the same fields, without the periods.
                riferimento.Close();
                // A new dataset each round keeps the records of earlier rounds from piling up. The
                // field pointers are looked up after this, never kept from one round to the next.
                riferimento.CreateDataSet();
                QList<TField *> campi;
                for (const char *n : {"IdProdotto", "IdVariante", "Gruppo", "IdLotto"})
                    campi << riferimento.FieldByName(QLatin1String(n));
                // Whatever is neither one of the four keys nor text is written as a number, so
                // fields added to the definition are picked up here too.
                QList<TField *> numeri;
                for (TField *f : riferimento.Fields())
                    if (!campi.contains(f) && f->DataType() != ftWideString)
                        numeri << f;
                TField *sProdotto = sel.FieldByName(QStringLiteral("IdProdotto"));
                TField *sGiacenza = sel.FieldByName(QStringLiteral("Giacenza"));
                TField *sImpegnato = sel.FieldByName(QStringLiteral("ImpegnatoCli"));
                // Records per selection row, rounded up: 20,500 records over 20,000 rows give
                // 40,499 / 20,000 = 2. The max avoids a division by zero on an empty selection.
                const int perRiga = (scritti + sel.RecordCount() - 1) / std::max(sel.RecordCount(), 1);
                int fatti = 0;
                riferimento.DisableControls();
                for (sel.First(); !sel.Eof(); sel.Next()) {
                    const QString p = sProdotto->AsString();
                    const double q = sGiacenza->AsFloat() + sImpegnato->AsFloat();
                    // Rounding up would write too many, so fatti stops at the exact total. With 2
                    // per row, 20,500 records are complete after 10,250 rows, and the rest are
                    // only read.
                    for (int k = 0; k < perRiga && fatti < scritti; ++k, ++fatti) {
                        riferimento.Append();
                        // The values have no meaning: the same text and number go into all the
                        // fields, because only the cost of writing them matters.
                        for (TField *f : campi)
                            f->SetAsString(p);
                        for (TField *f : numeri)
                            f->SetAsFloat(q);
                        riferimento.Post();
                    }
                }
                riferimento.EnableControls();
            });
    }
    tempi.Pubblica(st, sel.RecordCount());
}
BENCHMARK(BM_DisponibilitaTempo_CaricaDati)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DisponibilitaTempo_InitParametri(benchmark::State &st)
{
    // With a single product, i % 1 is always 0, so all 5,000 commitments belong to P00000, 20 on
    // each of 250 dates.
    DittaTempo ditta(QStringLiteral("BenchTempoInit"), 1, 250, 5000);
    const QString prodotto = QStringLiteral("P00000");
    TfDlgAnDispTempofr frame;
    frame.SetDatabase(&ditta.Db);
    TDlgAnDispParametri p;
    // The defaults come first and the product after them, so that they cannot overwrite it.
    InitDlgAnDispParametri(p);
    p.IdProdotto = prodotto;
    // The text is built once, outside the time, from the same kind of request for a single
    // product.
    const QString sql = SQLSelezioneDisponibilita(ditta.Richiesta(prodotto));
    TCoppiaTempi tempi;
    int righe = 0;
    double selezione = 0;
    for (auto _ : st) {
        // A fresh selection (and cache) each time, as a host's InitFrame gives it; InitParametri is
        // what is held against the statement, InitFrame's own share is published beside it.
        selezione += Secondi([&] {
            // InitFrame comes before InitParametri in each round and is timed apart, so its cost
            // stays out of the main ratio.
            if (!frame.InitFrame(nullptr, prodotto, 0, false))
                st.SkipWithError("nessuna selezione");
        });
        const double motore = Secondi([&] {
            if (!frame.InitParametri(p))
                st.SkipWithError("nessuna analisi");
        });
        // The query is created anew each round, so nothing is left open from the one before. The
        // row count goes out through righe for the final figures.
        const double riferimento = Secondi([&] {
            TXQuery q;
            q.UsaDizionario = false;
            q.SetDatabase(&ditta.Db);
            q.SetSQL(sql);
            q.Open();
            righe = q.RecordCount();
        });
        tempi.Aggiungi(st, motore, riferimento);
    }
    tempi.Pubblica(st, righe);
    // The division is made only if some reference time was gathered. With 30 ms of Motore, 10 of
    // selezione and 20 of Riferimento the counter shows 2.0, against 1.5 without InitFrame.
    // selezione is the sum over all the rounds, so it must be set against totals and not against a
    // single round.
    if (tempi.Riferimento > 0)
        st.counters["con_initframe"] = (tempi.Motore + selezione) / tempi.Riferimento;
}
BENCHMARK(BM_DisponibilitaTempo_InitParametri)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
