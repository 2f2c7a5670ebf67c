// The eco-tax rows: a document of 1,000 product rows with two taxes each generated in its work
// table (2,000 tax rows and links, each placed right after its product row), against appending the
// same rows with the same values and the same links straight through the same datasets.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "ditta_bench.h"
#include "documents/services/dmis_bas.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
constexpr int RigheProdottoRAE = 1000;

QString SchemaRigheRAEBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void BM_Documenti_RAEGestioneTasse(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rae.db"));
    CreaDatabaseSQLite(file, SchemaRigheRAEBench("/schema/azienda.sql") + QLatin1Char('\n') +
                                 SchemaRigheRAEBench("/schema/magazzino.sql") + QStringLiteral(R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, FlMonetaUE SMALLINT NOT NULL DEFAULT 0,
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, FlMonetaUE) VALUES ('EUR', 1);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '08', 'FlGesRae=1' || char(13, 10) ||
    'FlGesRaeSVEN=1' || char(13, 10) || 'TipoRigoRAE=40');
INSERT INTO RAETasse (IdTassa, DsTassa, ImpTassa, IdIva) VALUES ('R1', 'Contributo RAEE R1', 12.2, '22'),
    ('R2', 'Contributo RAEE R2', 0.5, '22');
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9)
INSERT INTO Articoli (IdProdotto, FlGesRAE) SELECT 'P' || i, 1 FROM n;
INSERT INTO RAEArticoliTasse (IdProdotto, IdTassa, Quantita) SELECT IdProdotto, 'R1', 1 FROM Articoli;
INSERT INTO RAEArticoliTasse (IdProdotto, IdTassa, Quantita) SELECT IdProdotto, 'R2', 2 FROM Articoli;
)"));
    TXDatabase db;
    ApriDittaBench(db, file);
    const QString fileLocale = dir.filePath(QStringLiteral("locale.db"));
    CreaDatabaseSQLite(fileLocale, QString());
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Params().SetValues(QStringLiteral("Database"), fileLocale);
    locale.Open();
    {
        TXTable lavoro;
        lavoro.SetDatabase(&locale);
        lavoro.SetTableName(QStringLiteral("t_RigheFattCli"));
        lavoro.CreaTabella();
    }
    locale.ExecuteDirect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                        "WHERE i < %1) INSERT INTO t_RigheFattCli (Contatore, "
                                        "KFattCliT, NumOrdine, KFattCliR, TipoRigo, IdProdotto, Quantita, "
                                        "Prezzo, Stato) SELECT 1000000 + i, 1, i * 1024, i, 1, "
                                        "'P' || (i % 10), 1 + i % 5, 100, 0 FROM n")
                             .arg(RigheProdottoRAE));

    const auto applPrima = ApplConfig;
    const auto protPrima = DatiProtCont;
    const int numProtPrima = NumDatiProtCont;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    ApplConfig.FlMonetaConto = true;
    ApplConfig.SegnoSconto = 1;
    DatiProtCont[0] = TDatiProtCont();
    DatiProtCont[0].Esercizio = 2026;
    DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
    DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
    DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
    NumDatiProtCont = 1;
    {
        std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
        std::unique_ptr<TDMISBas> modulo(CreaDataModule<TDMISBas>(nullptr));
        modulo->SetDatabase(&db);

        TXCustomClientDataSet testa;
        testa.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        for (const char *c : {"IdClienteTp", "IdCliente", "IdCausale", "IdDivisa", "IdEsenzione"})
            testa.FieldDefs.Add(QLatin1String(c), ftWideString, 8);
        testa.FieldDefs.Add(QStringLiteral("Cambio"), ftFloat);
        testa.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        testa.CreateDataSet();
        testa.AppendRecord({1, QStringLiteral("CL"), QStringLiteral("C1"), QString(), QStringLiteral("EUR"),
                            QString(), 1, EncodeDate(2026, 12, 1)});
        TXCustomClientDataSet link;
        for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoRAE", "KTestaDoc"})
            link.FieldDefs.Add(QLatin1String(c), ftInteger);
        link.CreateDataSet();
        TXTable righe, app;
        for (TXTable *t : {&righe, &app}) {
            t->SetDatabase(&locale);
            t->SetTableName(QStringLiteral("t_RigheFattCli"));
            t->Open();
        }
        int contatore = 0;
        const TDataSetNotifyEvent nuovo = [&](TDataSet *ds) {
            ds->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(1);
            ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(100000 + ++contatore);
            ds->FieldByName(QStringLiteral("Stato"))->SetAsInteger(2);
        };
        const auto azzera = [&] {
            locale.ExecuteDirect(QStringLiteral("DELETE FROM t_RigheFattCli WHERE TipoRigo = 40"));
            while (!link.IsEmpty()) {
                link.First();
                link.Delete();
            }
            for (TXTable *t : {&righe, &app}) {
                t->Close();
                t->Open();
            }
        };
        // What the generation writes on a tax row, from the product row and the tax.
        struct TTassaBench {
            const char *Codice, *Descrizione;
            double Prezzo, Unita;
        };
        const TTassaBench tasse[] = {{"R1", "Contributo RAEE R1", 12.2, 1},
                                     {"R2", "Contributo RAEE R2", 0.5, 2}};
        const auto diretta = [&] {
            app.OnNewRecord = nuovo;
            for (righe.First(); !righe.Eof(); righe.Next()) {
                const int numero = InteroCampo(&righe, QStringLiteral("NumOrdine"));
                const double quantita = NumeroCampo(&righe, QStringLiteral("Quantita"));
                int n = 0;
                for (const TTassaBench &t : tasse) {
                    app.Append();
                    app.FieldByName(QStringLiteral("DsCodProdotto"))->SetAsString(QLatin1String(t.Codice));
                    app.FieldByName(QStringLiteral("Descrizione"))->SetAsString(QLatin1String(t.Descrizione));
                    app.FieldByName(QStringLiteral("IdIva"))->SetAsString(QStringLiteral("22"));
                    app.FieldByName(QStringLiteral("FlTipoCostituzione"))->SetAsInteger(1);
                    app.FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(numero + ++n);
                    app.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(40);
                    app.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(quantita * t.Unita);
                    app.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(t.Prezzo);
                    for (const char *c : {"ImportoLordo", "ImportoNetto", "ImportoNN", "ControvaloreL",
                                          "ControvaloreN", "ControvaloreNN"})
                        app.FieldByName(QLatin1String(c))->SetAsFloat(quantita * t.Unita * t.Prezzo);
                    app.Post();
                    link.AppendRecord({1, InteroCampo(&righe, QStringLiteral("KFattCliR")),
                                       InteroCampo(&app, QStringLiteral("KFattCliR")), 1});
                }
            }
            app.OnNewRecord = nullptr;
        };
        TCoppiaTempi tempi;
        for (auto _ : st) {
            azzera();
            double motore = 0, riferimento = 0;
            bool fatto = true;
            const auto generazione = [&] {
                fatto = modulo->RAEGestioneTasse(false, 1, &testa, &righe, &link, &app, {}, {}, {}, nuovo);
            };
            if (tempi.Iterazioni % 2 == 0) {
                motore = Secondi(generazione);
                const int scritte = link.RecordCount();
                azzera();
                riferimento = Secondi(diretta);
                if (scritte != 2 * RigheProdottoRAE || link.RecordCount() != scritte)
                    st.SkipWithError("righe tasse mancanti");
            } else {
                riferimento = Secondi(diretta);
                azzera();
                motore = Secondi(generazione);
                if (link.RecordCount() != 2 * RigheProdottoRAE)
                    st.SkipWithError("righe tasse mancanti");
            }
            if (!fatto)
                st.SkipWithError("generazione non riuscita");
            tempi.Aggiungi(st, motore, riferimento);
        }
        tempi.Pubblica(st, RigheProdottoRAE);
    }
    ApplConfig = applPrima;
    DatiProtCont = protPrima;
    NumDatiProtCont = numProtPrima;
}
BENCHMARK(BM_Documenti_RAEGestioneTasse)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
