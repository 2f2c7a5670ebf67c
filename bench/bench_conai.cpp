// The packaging contribution: the contribution rows of an invoice of 1,000 product rows with two
// materials each, generated into its work table, against appending the same 2,000 rows and their
// links directly; the search of free numbers after each source row must not grow with the square
// of the rows.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "documents/sales/dmis_con.h"
#include "documents/services/dmis_bas.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// Returns a whole schema file as text, to be joined with the other statements in a single script.
QString SchemaConaiBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

constexpr int RigheConaiBench = 1000;

struct TDittaConaiBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    TXDatabase Locale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISBas> Servizi;
    std::unique_ptr<TDMISCon> Con;
    // Initialised before the constructor's body runs, so it holds the settings as they were before
    // this object changes them; the destructor copies them back.
    TApplConfig ApplPrima = ApplConfig;

    TDittaConaiBench()
    {
        const QString file = Dir.filePath(QStringLiteral("conai.db"));
        // The two schema files come first because the statements after them insert into tables
        // that are not created here, such as Configurazioni, CPMaterialiT and Articoli. The one
        // product is split 70 and 30 between two materials, so each invoice row must give two
        // contribution rows.
        CreaDatabaseSQLite(file, SchemaConaiBench("/schema/azienda.sql") + SchemaConaiBench("/schema/magazzino.sql") +
                                     QStringLiteral(R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, FlAddebitoConai SMALLINT NOT NULL DEFAULT 1,
    FlEsclusioneConai SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdNazione VARCHAR(3),
    PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdDestinazione INTEGER NOT NULL,
    IdNazione VARCHAR(3) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 4);
INSERT INTO Clienti VALUES ('CL', 'C1', 1, 0);
INSERT INTO PianoConti VALUES ('CL', 'C1', 'IT');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCON', '01', 'FlGesConai=1' || char(13) || char(10) ||
    'FlGesConaiSVEN=1' || char(13) || char(10) || 'IdUm=KG');
INSERT INTO CPMaterialiT VALUES ('PL', 'Plastica'), ('CA', 'Carta e cartone');
INSERT INTO CPMaterialiD (IdMateriale, DsMateriale, IdTipoMateriale, IdIva, IdContoRicavoTp, IdContoRicavo)
    VALUES ('PL-FILM', 'Film', 'PL', '22', 'SC', '0799004'), ('CA-ONDA', 'Cartone', 'CA', '22', 'SC', '0799004');
INSERT INTO CPContributiNazione VALUES ('IT', 'EUR', 'PL', '2000-01-01 00:00:00', '2099-12-31 00:00:00', 0.15),
    ('IT', 'EUR', 'CA', '2000-01-01 00:00:00', '2099-12-31 00:00:00', 0.055);
INSERT INTO Articoli (IdProdotto, FlGesConai) VALUES ('UPS-1000', 1);
INSERT INTO CPArticoliConai VALUES ('UPS-1000', 'CA-ONDA', 70, 0), ('UPS-1000', 'PL-FILM', 30, 0);
)"));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        const QString locale = Dir.filePath(QStringLiteral("locale.db"));
        // The local database starts without a script: its only work table is created by the
        // benchmark through CreaTabella.
        CreaDatabaseSQLite(locale, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.Open();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCON")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Servizi.reset(CreaDataModule<TDMISBas>(nullptr));
        Servizi->SetDatabase(&Db);
        Con.reset(CreaDataModule<TDMISCon>(nullptr));
        Con->SetDatabase(&Db);
        // ApplConfig is global to the process, which is why its earlier content is kept in
        // ApplPrima.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.SegnoSconto = -1;
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;
        Formati().SetDecimali(fnQuantita, 3);
    }
    // The modules are released in the reverse order of their creation, while both databases, being
    // members, are still there. Only then are the global settings and the user put back.
    ~TDittaConaiBench()
    {
        Con.reset();
        Servizi.reset();
        Contesto.reset();
        ApplConfig = ApplPrima;
        UtenteCorrente() = TUtenteCorrente();
    }
};

void BM_Conai_GestioneFattura(benchmark::State &st)
{
    TDittaConaiBench ditta;
    // Two datasets on the same work table: one walks the invoice's rows while the other appends
    // the contribution rows, so that writing does not move the position of the reading.
    TXTable righe, app;
    for (TXTable *t : {&righe, &app}) {
        t->SetDatabase(&ditta.Locale);
        t->SetTableName(QStringLiteral("t_RigheFattCli"));
    }
    righe.CreaTabella();
    // Order numbers are 1024 apart, which leaves room for rows in between: source row 3 is number
    // 3072 and its contributions can take 3073 and 3074. The source rows have type 1 and positive
    // keys from 1 to 1000.
    ditta.Locale.ExecuteDirect(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO t_RigheFattCli "
        "(CONTATORE, KFattCliT, NumOrdine, KFattCliR, TipoRigo, IdProdotto, Quantita, PesoConai, Stato) SELECT 100000 + i, "
        "7, i * 1024, i, 1, 'UPS-1000', 2, 1.5, 0 FROM n")
                                   .arg(RigheConaiBench));

    // An in-memory header with one row. Its key 7 is the one carried by the invoice's rows, its
    // customer is the one inserted with country IT, and its date falls within the validity of both
    // contribution rates.
    TXCustomClientDataSet testa;
    testa.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
    for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento", "Cambio"})
        testa.FieldDefs.Add(QLatin1String(c), ftFloat);
    for (const char *c : {"IdDivisa", "IdEsenzione", "IdClienteTp", "IdCliente", "IdCausale"})
        testa.FieldDefs.Add(QLatin1String(c), ftWideString, 10);
    testa.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    testa.CreateDataSet();
    testa.Append();
    testa.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(7);
    testa.FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
    testa.FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
    testa.FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
    testa.FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C1"));
    testa.FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 6, 15));
    testa.Post();

    // Ties each contribution row to the row it comes from; two links per source row are expected.
    TXCustomClientDataSet link;
    for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoCONAI", "KTestaDoc"})
        link.FieldDefs.Add(QLatin1String(c), ftInteger);
    link.CreateDataSet();

    // New rows count downwards from -1, so their keys cannot meet the positive ones of the source
    // rows.
    int chiave = -1;
    // Gives each new row its header, its key and its state. The same function serves both sides,
    // as an argument of the generation and as the table's new-record handler in the direct run, so
    // both fill these fields alike.
    auto nuovo = [&](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(7);
        ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(chiave--);
        ds->FieldByName(QStringLiteral("Stato"))->SetAsInteger(2);
    };
    // Brings both sides to the same start: only the source rows, no links, keys again from -1. The
    // deletion goes straight to the database, so the two datasets are closed and reopened to stop
    // showing the deleted rows.
    auto azzera = [&] {
        ditta.Locale.ExecuteDirect(QStringLiteral("DELETE FROM t_RigheFattCli WHERE TipoRigo <> 1"));
        link.EmptyDataSet();
        chiave = -1;
        righe.Close();
        righe.Open();
        app.Close();
        app.Open();
    };
    // The same rows with the values a generation writes, and their links, appended one by one.
    auto diretto = [&] {
        // Attached for the direct run only and removed at its end, so the generation in the next
        // iteration finds the table without it.
        app.OnNewRecord = nuovo;
        for (righe.First(); !righe.Eof(); righe.Next()) {
            const int numero = righe.FieldByName(QStringLiteral("NumOrdine"))->AsInteger();
            const int sorgente = righe.FieldByName(QStringLiteral("KFattCliR"))->AsInteger();
            for (int m = 0; m < 2; ++m) {
                app.Append();
                // The two rows take the numbers right after their source, for example 1025 and
                // 1026 after 1024, with no search for a free one.
                app.FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(numero + 1 + m);
                app.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(36);
                app.FieldByName(QStringLiteral("DsCodProdotto"))->SetAsString(m ? QStringLiteral("PL-FILM") : QStringLiteral("CA-ONDA"));
                // Two pieces of 1.5 weigh 3: 70% is 2.1 for the cardboard and 30% is 0.9 for the
                // film. At 0.055 and 0.15 that makes 0.1155 and 0.135, which are the 0.12 and 0.14
                // written below at two decimals.
                app.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(m ? 0.9 : 2.1);
                app.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(m ? 0.15 : 0.055);
                app.FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0799004"));
                app.FieldByName(QStringLiteral("ImportoNetto"))->SetAsFloat(m ? 0.14 : 0.12);
                app.Post();
                link.Append();
                link.FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(1);
                link.FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(sorgente);
                // Read after Post from the row just written, whose key came from the new-record
                // handler. Source row 1 is linked to -1 and -2, source row 2 to -3 and -4.
                link.FieldByName(QStringLiteral("KRigoCONAI"))->SetAsInteger(app.FieldByName(QStringLiteral("KFattCliR"))->AsInteger());
                link.FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(7);
                link.Post();
            }
        }
        app.OnNewRecord = nullptr;
    };

    TCoppiaTempi tempi;
    int generate = 0;
    for (auto _ : st) {
        // Cleaning up stays outside Secondi, so neither side is charged for it.
        azzera();
        const double m = Secondi([&] {
            ditta.Con->CONAIGestione(false, 1, &testa, &righe, &link, &app, nullptr, {}, {}, {}, nuovo);
        });
        // Must be read now, because the next reset empties the links.
        generate = link.RecordCount();
        azzera();
        const double r = Secondi(diretto);
        tempi.Aggiungi(st, m, r);
        // Both sides must have produced 2,000 links, two per source row; with fewer on either side
        // the times would compare different work.
        if (generate != 2 * RigheConaiBench || link.RecordCount() != 2 * RigheConaiBench)
            st.SkipWithError("righe contributo mancanti");
    }
    // The count is that of the source rows, not of the 2,000 rows generated from them.
    tempi.Pubblica(st, RigheConaiBench);
}
BENCHMARK(BM_Conai_GestioneFattura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
