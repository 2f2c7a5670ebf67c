// The lot rules: a row spread over 1,000 lot balances against its balance query run and the same
// details appended in a plain loop; a new lot's progressive after the highest code among 100,000
// lots against the MAX query alone.

#include "coppia_tempi.h"

#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ditta_bench.h"
#include "percorsi_prova.h"
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_lotti_interno.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Times two lot operations of the registries module on a temporary SQLite company, each beside a
// plain query doing the central part of the same work. The schema scripts are joined in the listed
// order and the generated data follows them, since its inserts need the tables. DittaBenchLotti
// turns that text into an open database, attaches the modules and sets the global user and
// configuration, which its destructor puts back. Each benchmark builds its own company, passes
// both sides to TCoppiaTempi and checks the outcome on every iteration, so a fast but wrong result
// is reported as an error.
QString SchemaLotti()
{
    QString s;
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/cicli.sql"}) {
        QFile f(PercorsoProva(ppRisorse, nome));
        if (f.open(QIODevice::ReadOnly))
            s += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return s;
}

// A product by lots in a warehouse with locations: 1,000 lots of one piece each, spread over two
// open years and two locations, each expiring on its own day; 100,000 lots of other products whose
// codes share the beginning "LT26".
QString DatiLotti()
{
    // The order of the inserts matters: the balances are selected from Lotti while it holds the
    // lots of P, before the 100,000 others are added. An even rowid gives location A and year
    // 2025, an odd one location B and year 2026. Expiry days repeat after 500 lots, so L0000 and
    // L0500 both expire on 2026-06-01. The other codes run from LT26000000 to LT26099999, six
    // digits after LT26, while class K asks for a progressive of seven.
    return QStringLiteral(
        "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SLOT', '01', 'FlGesLotti=1\r\nIdLottoBase=BASE'),"
        " ('SBAS', '01', 'FlGesGruppi=1\r\nGruppoBASE=BASE');\n"
        "INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, FlChiusura) VALUES "
        "(2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0), (2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0);\n"
        "INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni) VALUES (1, 'Sede', 1);\n"
        "INSERT INTO Collocazioni (IdCollocazione, IdMagazzino, FlPriorita) VALUES ('A', 1, 1), ('B', 1, 2);\n"
        "INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesLotti, FlGesGruppi, FlOrdLotti) VALUES ('P', 'A lotti', 1, 1, 1);\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000) "
        "INSERT INTO Lotti (IdProdotto, IdLotto, DataScadenza) SELECT 'P', printf('L%04d', i), "
        "datetime('2026-06-01', (i % 500) || ' days') FROM n;\n"
        "INSERT INTO LottiSaldi (IdProdotto, Gruppo, IdLotto, Esercizio, IdMagazzino, Esistenza) "
        "SELECT IdProdotto, CASE WHEN rowid % 2 = 0 THEN 'A' ELSE 'B' END, IdLotto, 2025 + rowid % 2, 1, 1 FROM Lotti;\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 100000) "
        "INSERT INTO Lotti (IdProdotto, IdLotto) SELECT printf('Q%03d', i % 100), printf('LT26%06d', i) FROM n;\n"
        "INSERT INTO LottiClassi (IdClasseLotto, FlUtilizzo) VALUES ('K', 0);\n"
        "INSERT INTO LottiClassiD (IdClasseLotto, NumOrdine, Criterio, Lunghezza, Valore) VALUES "
        "('K', 1, 0, 0, 'LT'), ('K', 2, 2, 2, ''), ('K', 3, 11, 7, '');\n");
}

// Members are destroyed in reverse order: the owner of the modules goes before Db, and Db before
// the directory that holds its file. Modulo is a plain pointer for calling the module and deletes
// nothing.
struct DittaBenchLotti {
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBbas *Modulo = nullptr;

    DittaBenchLotti()
    {
        const QString file = Dir.filePath(QStringLiteral("lotti.db"));
        CreaDatabaseSQLite(file, SchemaLotti() + DatiLotti());
        // The company context finds its company by this name.
        ApriDittaBench(Db, file);
        // No pointer to the stock module is kept, because the benchmarks call only the registries
        // module; the shared owner is passed to both.
        CreaDataModule<TDMIBMag>(&Proprietario)->SetDatabase(&Db);
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // The user's date, 2026-03-02, lies in the stock year 2026 set as current just below, and
        // agrees with the date both benchmarks pass to the module.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
        ApplConfig.EsercizioAttuale = 2026;
    }
    ~DittaBenchLotti()
    {
        // The context is released first, while the user and the year it was created with are still
        // in place; only then do the globals go back to neutral values.
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig.EsercizioAttuale = 0;
    }
};

// Builds an empty in-memory dataset for lot details. Both sides get one from here, so they pay the
// same cost for each appended row and their counts can be compared.
std::unique_ptr<TXCustomClientDataSet> Dettagli()
{
    auto d = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"})
        d->FieldDefs.Add(QLatin1String(c), ftWideString, 20);
    for (const char *c : {"Stato", "KTestaDoc", "KRigoDoc"})
        d->FieldDefs.Add(QLatin1String(c), ftInteger, 0);
    for (const char *c : {"Quantita", "QuantitaSpe"})
        d->FieldDefs.Add(QLatin1String(c), ftFloat, 0);
    d->CreateDataSet();
    return d;
}

// The company holds 1,000 lots of P with one piece each and the row asks for 1,000 pieces, so the
// module has to use up every balance and write one detail per lot.
void BM_Registri_DettaglioAuto(benchmark::State &st)
{
    DittaBenchLotti ditta;
    TXCustomClientDataSet righe;
    for (const char *c : {"IdProdotto", "IdUM"})
        righe.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    for (const char *c : {"IdMagazzino", "KBolleCliT", "KBolleCliR", "TipoRigo"})
        righe.FieldDefs.Add(QLatin1String(c), ftInteger, 0);
    righe.FieldDefs.Add(QStringLiteral("FattConvProd"), ftFloat, 0);
    righe.CreateDataSet();
    righe.Append();
    righe.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("P"));
    righe.FieldByName(QStringLiteral("IdUM"))->SetAsString(QStringLiteral("PZ"));
    righe.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(1);
    // The head and row keys 5 and 6 are the ones the reference loop writes into KTestaDoc and
    // KRigoDoc.
    righe.FieldByName(QStringLiteral("KBolleCliT"))->SetAsInteger(5);
    righe.FieldByName(QStringLiteral("KBolleCliR"))->SetAsInteger(6);
    righe.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
    righe.FieldByName(QStringLiteral("FattConvProd"))->SetAsFloat(1);
    righe.Post();

    // The same balance query, with the same request the rule makes.
    TRichiestaSaldiLotti r;
    r.IdProdotto = QStringLiteral("P");
    r.IdMagazzino = 1;
    r.LottiDitta = r.Ubicazioni = true;
    // BASE matches the IdLottoBase and GruppoBASE options stored in Configurazioni by the data
    // script.
    r.LottoBase = r.GruppoBase = QStringLiteral("BASE");
    r.Data = EncodeDate(2026, 3, 2);
    // Half of the lots have their balance in 2026 and half in 2025, so both years have to be named
    // for all 1,000 to be found.
    r.Esercizi = QStringLiteral("2026 ,2025");
    r.Decimali = 2;
    r.FlOrdLotti = 1;
    // The statement's text is built once, outside the timed part; the reference pays only for
    // running it and copying its rows.
    const QString testo = TestoSaldiLotti(r, tdbSQLite);
    TXQuery saldi;
    saldi.SetDatabase(&ditta.Db);
    saldi.UsaDizionario = false;

    std::unique_ptr<TXCustomClientDataSet> motore, riferimento;
    // Starts at a value the check refuses, so a result of 0 can only come from the call itself.
    double resto = -1;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        // New datasets on each iteration, created before the clock starts: details left from the
        // previous pass would add up and break the count of 1,000.
        motore = Dettagli();
        riferimento = Dettagli();
        tempi.Misura(
            st,
            [&] {
                resto = ditta.Modulo->GeneraDettaglioAuto(0, &righe, motore.get(), QString(), QString(), QString(),
                                                          QString(), 1000, 0, 0, EncodeDate(2026, 3, 2), QString(),
                                                          nullptr, 0);
            },
            [&] {
                TDataSet *d = riferimento.get();
                // Fields are looked up once per pass and not once per row, to keep name searches
                // out of the loop's cost.
                TField *stato = d->FieldByName(QStringLiteral("Stato")), *testa = d->FieldByName(QStringLiteral("KTestaDoc")),
                       *rigo = d->FieldByName(QStringLiteral("KRigoDoc")),
                       *variante = d->FieldByName(QStringLiteral("IdVariante")),
                       *lotto = d->FieldByName(QStringLiteral("IdLotto")), *gruppo = d->FieldByName(QStringLiteral("Gruppo")),
                       *dimensione = d->FieldByName(QStringLiteral("IdDimensioneD")),
                       *quantita = d->FieldByName(QStringLiteral("Quantita")),
                       *spedita = d->FieldByName(QStringLiteral("QuantitaSpe"));
                saldi.Close();
                saldi.SetSQL(testo);
                saldi.Open();
                // The source fields are looked up after Open, on each pass, because the query has
                // been closed and given its text again.
                TField *sVariante = saldi.FieldByName(QStringLiteral("IdVariante")),
                       *sLotto = saldi.FieldByName(QStringLiteral("IdLotto")),
                       *sGruppo = saldi.FieldByName(QStringLiteral("Gruppo")),
                       *sEsistenza = saldi.FieldByName(QStringLiteral("Esistenza"));
                for (; !saldi.Eof(); saldi.Next()) {
                    d->Append();
                    stato->SetAsInteger(2);
                    testa->SetAsInteger(5);
                    rigo->SetAsInteger(6);
                    variante->SetAsString(sVariante->AsString());
                    lotto->SetAsString(sLotto->AsString());
                    gruppo->SetAsString(sGruppo->AsString());
                    dimensione->SetAsString(QString());
                    quantita->SetAsFloat(sEsistenza->AsFloat());
                    spedita->SetAsFloat(0);
                    d->Post();
                }
                saldi.Close();
            });
        // 1,000 pieces asked from 1,000 lots of one piece leave a remainder of 0; both datasets
        // must hold 1,000 rows, or the two times would not be for the same work.
        if (resto != 0 || motore->RecordCount() != 1000 || riferimento->RecordCount() != 1000)
            st.SkipWithError("dettagli diversi da 1.000");
    }
    tempi.Pubblica(st, 1000);
}
BENCHMARK(BM_Registri_DettaglioAuto)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Registri_LottoDopoIlMaggiore(benchmark::State &st)
{
    DittaBenchLotti ditta;
    // Each timed pass repeats the operation 20 times on both sides, so the ratio is not affected
    // by the number.
    constexpr int Chiamate = 20;
    TXQuery massimo;
    massimo.SetDatabase(&ditta.Db);
    massimo.UsaDizionario = false;
    // The C++ literal '\\' reaches SQLite as a single backslash. The parameter used below, LT26%,
    // has no escaped character, so its final % works as the wildcard.
    massimo.SetSQL(QStringLiteral("SELECT MAX( IdLotto )\nFROM Lotti\nWHERE IdLotto LIKE :IdLotto ESCAPE '\\'"));
    QString codice;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                for (int i = 0; i < Chiamate; ++i) {
                    // A new parameter object for each call, so that a code produced by one call is
                    // not the input of the next.
                    TXParamGeneraCodiceLotto p;
                    p.IdClasseLotto = QStringLiteral("K");
                    p.DataCreazione = EncodeDate(2026, 3, 2);
                    ditta.Modulo->GeneraCodiceLottoDaClasse(p);
                    codice = p.IdLotto;
                }
            },
            [&] {
                for (int i = 0; i < Chiamate; ++i) {
                    // The query is closed before its parameter is set and opened again, so each of
                    // the 20 rounds runs the search anew.
                    massimo.Close();
                    massimo.ParamByName(QStringLiteral("IdLotto"))->SetAsString(QStringLiteral("LT26%"));
                    massimo.Open();
                }
                massimo.Close();
            });
        // The highest code is LT26099999, progressive 99999; the next is 100000, which on seven
        // digits is 0100000, hence LT26 followed by 0100000. The value checked comes from the last
        // of the 20 calls: had each call stored its lot, the progressive would have moved on.
        if (codice != QStringLiteral("LT260100000"))
            st.SkipWithError("codice del lotto inatteso");
    }
    tempi.Pubblica(st, 100000);
}
BENCHMARK(BM_Registri_LottoDopoIlMaggiore)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
