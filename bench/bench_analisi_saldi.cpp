// The balance analysis of a customer with 5,000 open documents (orders, delivery notes, invoices
// and open items) against its four list queries opened alone; the last sales' calculated fields of
// 10,000 movements against reading the procedure's rows alone.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/tipi_documento.h"
#include "crm/accounts/analyses/analisi_saldi.h"
#include "crm/accounts/analyses/ultime_vendite.h"
#include "crm/ditta_saldi.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "support/ui_scriptata.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Times opening, filling, painting and closing the whole dialog against opening the same list
// queries by themselves. Both sides count their records, and the counts must agree before any
// timing starts.
void BM_AnalisiSaldi_Dialogo(benchmark::State &st)
{
    UiScriptata ui;
    DittaCRM ditta(false, SQLDittaSaldi(), "GlobalDatabase");
    ditta.Db.StartTransaction();
    // The recursion fills n with 0 to 1249, and each insert derives its rows from it: 1,250
    // orders, 1,250 delivery notes, 1,250 invoices and, through the join with two instalments,
    // 2,500 due items. Keys stay unique because an item takes 1000 + i * 2 + k: i = 1 gives 1002
    // and 1003. Every fifth order has an advance, every tenth invoice is an 'NC', and dates cycle
    // over 300 days from 1 January 2023.
    ditta.Esegui(QStringLiteral(
        "CREATE TEMP TABLE n AS WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < 1250) "
        "SELECT i FROM c;"
        "INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, FlStato) "
        "SELECT 1000 + i, 'OC', 2023, 5, i + 1, datetime('2023-01-01', '+' || (i % 300) || ' days'), 'C1', i % 2 FROM n;"
        "INSERT INTO OrdiniCliTot (KOrdiniCliT, TipoRecord, Progressivo, Controvalore1) "
        "SELECT 1000 + i, 'TDC', 101, 100 + i FROM n;"
        "INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, IncassatoNetto) SELECT 1000 + i, 1, 10 FROM n WHERE i % 5 = 0;"
        "INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) "
        "SELECT 1000 + i, 'DT', 2023, 5, i + 1, datetime('2023-01-01', '+' || (i % 300) || ' days'), 'C1' FROM n;"
        "INSERT INTO BolleCliTot (KBolleCliT, TipoRecord, Progressivo, Controvalore1) SELECT 1000 + i, 'TDC', 101, 50 + i FROM n;"
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) "
        "SELECT 1000 + i, CASE WHEN i % 10 = 0 THEN 'NC' ELSE 'FV' END, 2023, 5, i + 1, "
        "datetime('2023-01-01', '+' || (i % 300) || ' days'), 'C1' FROM n;"
        "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Controvalore1) SELECT 1000 + i, 'TDC', 1, 122 + i FROM n;"
        "INSERT INTO Scadenze (KScadenze, IdContoTp, IdConto, Esercizio, Protocollo, NumRata, TipoScadenza, FlStato, "
        "DataDocumento, NumDocumento, DataScadenza, IdTipoMovimento, Dare, Avere, Esposizione, EsitoEffetto) "
        "SELECT 1000 + i * 2 + r.k, 'CL', 'C1', 2023, 1000 + i, r.k + 1, 1, 0, '2023-02-01 00:00:00', i, "
        "'2023-03-01 00:00:00', 'RB', 60, 0, 0, 0 FROM n, (SELECT 0 AS k UNION ALL SELECT 1) r;"));
    ditta.Db.Commit();
    // A fixed working date keeps the result independent of the day of the run. It is global state,
    // reset at the end.
    UtenteCorrente().Data = DataDaQDate(QDate(2024, 3, 15));
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    contesto->XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(&ditta.Db);
    QWidget opener;
    opener.show();

    // One query for each entry of kSchedeSaldi, with its SQL set once here, outside the timing.
    // The runs then just bind the parameters and open.
    std::vector<std::unique_ptr<TXQuery>> liste;
    for (TSchedaSaldi s : kSchedeSaldi) {
        auto q = std::make_unique<TXQuery>();
        q->SetDatabase(&ditta.Db);
        q->UsaDizionario = false;
        q->SetSQL(SQLAnalisiSaldi(s, false, false));
        liste.push_back(std::move(q));
    }
    int righe = 0;
    const auto soleListe = [&] {
        righe = 0;
        for (auto &q : liste) {
            // Closed first, so that each run really reads the rows again instead of finding the
            // query already open.
            q->Close();
            q->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
            q->ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C1"));
            q->Open();
            righe += q->RecordCount();
        }
    };
    int righeDialogo = 0;
    const auto dialogo = [&] {
        // The dialog may be missing or destroy itself, so a QPointer is tested before use. When it
        // is null righeDialogo stays 0 and the check below fails.
        QPointer<Tfwlra0072f_001> d =
            ApriAnalisiSaldi(&opener, QStringLiteral("CL"), QStringLiteral("C1"), true, true, true, true);
        righeDialogo = 0;
        if (d) {
            for (TXQuery *q : d->FFrameDlgAnalisiRischio->qDocumenti)
                righeDialogo += q->RecordCount();
            // Lets the pending show and paint events run, so that drawing the dialog is part of
            // the measured time.
            QApplication::processEvents();
            d->close();
        }
        // Carries out any deletion that closing has deferred. No event loop runs between
        // iterations, so without this closed dialogs could pile up and weigh on later runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // One untimed run of each side fills the counters for the check and takes first-use costs out
    // of the measurement. An error reported here keeps the timing loop from being entered.
    dialogo();
    soleListe();
    // The fixture's own documents beside the 5,000.
    if (righe < 5000 || righeDialogo != righe)
        st.SkipWithError("l'analisi non ha letto i 5.000 documenti");
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, dialogo, soleListe);
    tempi.Pubblica(st, righe);
    liste.clear();
    // Back to a default user, so that benchmarks run later in the same process don't inherit the
    // fixed date.
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_AnalisiSaldi_Dialogo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Times InitForm plus a scan that reads two calculated fields per row, against running the stored
// procedure and reading one plain field per row.
void BM_UltimeVendite_CampiCalcolati(benchmark::State &st)
{
    UiScriptata ui;
    DittaCRM ditta(false, SQLDittaSaldi(), "GlobalDatabase");
    ditta.Db.StartTransaction();
    // n holds 0 to 9999, and integer division groups its rows by ten: 1,000 invoices with 10 rows
    // each. For i = 25 the row goes to invoice 1002 as number 6, with product B00025, quantity 5,
    // price 35, unit 'PZ' and discounts 5 and 5. Products enter Articoli for even i alone, so
    // B00025 has no record there and lookups meet both hits and misses.
    ditta.Esegui(QStringLiteral(
        "CREATE TEMP TABLE n AS WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < 10000) "
        "SELECT i FROM c;"
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDivisa) "
        "SELECT 1000 + i / 10, 'FV', 2023, 5, i / 10 + 1, datetime('2023-01-01', '+' || (i / 10 % 300) || ' days'), "
        "'C5', CASE WHEN i % 3 = 0 THEN 'USD' ELSE 'EUR' END FROM n WHERE i % 10 = 0;"
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, "
        "IdUm, FattConvProd, Sconto1, Sconto2) SELECT 1000 + i / 10, i % 10 + 1, printf('B%05d', i), "
        "printf('Articolo %d', i), 1 + i % 7, 10 + i % 100, 10, CASE WHEN i % 4 = 0 THEN 'CF' ELSE 'PZ' END, "
        "CASE WHEN i % 4 = 0 THEN 12 ELSE 1 END, i % 20, 5 FROM n;"
        "INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, DsProdotto2, IdUm1) "
        "SELECT printf('B%05d', i), printf('Articolo %d', i), 'Prima', 'Seconda', 'PZ' FROM n WHERE i % 2 = 0;"
        "INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C5', 'Cliente con molti articoli');"));
    ditta.Db.Commit();
    // SQLite has no stored procedures of its own, so this registration comes before anything opens
    // one.
    RegistraProceduraUltimiMovSQLite();
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    // Two discounts, matching the Sconto1 and Sconto2 filled above. These are global settings,
    // made before the dialog exists and reset after it is gone.
    ApplConfig.NumScontiR = 2;
    ApplConfig.SegnoSconto = -1;
    QWidget opener;
    std::unique_ptr<TFwlra0051f_002> d(CreaDialogo<TFwlra0051f_002>(&opener));
    // Detached from the grid on both sides: what is measured is the dataset's work.
    d->dbgUltimiMov->SetDataSource(nullptr);

    TXStoredProc sola;
    sola.SetDatabase(&ditta.Db);
    sola.SetStoredProcName(QStringLiteral("spUltimiMovCliFor"));
    sola.Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
    sola.Params().CreateParam(ftSmallint, QStringLiteral("@CLiFor"));
    sola.Params().CreateParam(ftSmallint, QStringLiteral("@Ordina"));
    // Both sides add what they read to this sum, and DoNotOptimize consumes it at the end, so the
    // reads can't be dropped as unused.
    double somma = 0;
    int righe = 0;
    const auto soleRighe = [&] {
        sola.Close();
        sola.ParamByName(QStringLiteral("@IdConto"))->SetAsString(QStringLiteral("C5"));
        sola.ParamByName(QStringLiteral("@CLiFor"))->SetAsInteger(0);
        sola.ParamByName(QStringLiteral("@Ordina"))->SetAsInteger(0);
        sola.Open();
        righe = 0;
        for (sola.First(); !sola.Eof(); sola.Next()) {
            somma += sola.FieldByName(QStringLiteral("Prezzo"))->AsFloat();
            ++righe;
        }
    };
    int righeDialogo = 0;
    const auto calcolati = [&] {
        d->InitForm(QStringLiteral("C5"), QStringLiteral("Cliente"), 0, 0);
        TDataSet *ds = d->spUltimiMov;
        // Looked up after InitForm and before the loop, so the scan pays for the values and not
        // for a search by name on each row.
        TField *netto = ds->FieldByName(QStringLiteral("_PrezzoNetto"));
        TField *ds1 = ds->FieldByName(QStringLiteral("_DsProdotto1"));
        righeDialogo = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            somma += netto->AsFloat() + ds1->AsString().size();
            ++righeDialogo;
        }
    };
    calcolati();
    soleRighe();
    // Both sides must deliver every movement, or the two times would compare different amounts of
    // work.
    if (righe != 10000 || righeDialogo != 10000)
        st.SkipWithError("la procedura non ha dato i 10.000 movimenti");
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, calcolati, soleRighe);
    tempi.Pubblica(st, righe);
    benchmark::DoNotOptimize(somma);
    // The dialog is destroyed before the global settings change under it.
    d.reset();
    ApplConfig = TApplConfig();
}
BENCHMARK(BM_UltimeVendite_CampiCalcolati)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
