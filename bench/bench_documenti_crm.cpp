// The account's documents frame: the invoices page of a customer with 10,000 invoices (each with
// its document and taxable totals) against the page's query opened alone on the same condition.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "crm/activities/editor/frame_documenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "crm/documenti_prova.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "ui/forms/registri_classi.h"
#include "support/ui_scriptata.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

void BM_Documenti_Fatture(benchmark::State &st)
{
    UiScriptata ui;
    DittaCRM ditta(true, QString::fromLatin1(SQLDocumentiProva), "GlobalDatabase");
    ditta.Db.StartTransaction();
    ditta.Esegui(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10000) "
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdPagamento) "
        "SELECT 1000 + i, CASE WHEN i % 10 = 0 THEN 'NC' ELSE 'FV' END, 2023 + i % 2, 3, i + 1, "
        "datetime('2023-01-01', '+' || (i % 700) || ' days'), 'C9', 'RB' FROM n;"
        "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1, Importo2, Controvalore1, Controvalore2) "
        "SELECT KFattCliT, 'TII', 1, 100 + Numero, 22, 100 + Numero, 22 FROM FattureCliTeste WHERE IdCliente = 'C9';"
        "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1, Controvalore1) "
        "SELECT KFattCliT, 'TDC', 1, 122 + Numero, 122 + Numero FROM FattureCliTeste WHERE IdCliente = 'C9';"
        "INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C9', 'Cliente con molte fatture');"
        "CREATE TABLE IF NOT EXISTS Versione (IdVersione INTEGER, VersionePGM INTEGER);"
        "INSERT INTO Versione VALUES (0, 50405);"
        "INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (1, 'Uno', 'FlFattureCli=1');"));
    ditta.Db.Commit();
    UtenteCorrente().Codice = 1;
    XCOM_Parametri() = TXCOM_Parametri();
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    // The user who sees the customers' invoices.
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    modulo.Leggi_parametri();
    XCOM_Parametri().AnniFlusso = 2;
    ApplConfig.EsercizioAttuale = 2024;
    TFFrameDocumenti frame;
    frame.resize(900, 400);
    frame.show();

    TXClientDataSet sola;
    sola.SetDBConnection(&ditta.Db);
    sola.SetXSQL(SQLDocumentiConto(pdFatture, false, tdbSQLite));
    const QString condizione = CondizioneDocumentiConto(QStringLiteral("CL"), QStringLiteral("C9"), 0, false, 2, 2024);
    const auto apriSola = [&] {
        sola.Close();
        sola.ImpostaSQL(condizione, OrdineDocumentiConto());
        sola.Open();
    };
    const auto apriPagina = [&] {
        // Closed, so that the same account is read again.
        frame.qDocCli->Close();
        frame.InitForm(QStringLiteral("CL"), QStringLiteral("C9"), 0);
    };
    apriPagina();
    apriSola();
    if (frame.qDocCli->RecordCount() != 10000 || sola.RecordCount() != 10000)
        st.SkipWithError("la pagina non ha letto le 10.000 fatture");
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, apriPagina, apriSola);
    tempi.Pubblica(st, 10000);
    frame.qDocCli->Close();
    UtenteCorrente() = TUtenteCorrente();
    XCOM_Parametri() = TXCOM_Parametri();
    ApplConfig = TApplConfig();
}
BENCHMARK(BM_Documenti_Fatture)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
