// The activity analysis printed to PDF on a company of 20,000 activities: all of them against the
// first 2,000, each with its query, its pages and its file. The larger may take at most 10.5 times the
// smaller: the print grows with the activities, never faster.

#include "coppia_tempi.h"

#include "context/record_ditta.h"
#include "crm/activities/analyses/stampe_analisi.h"
#include "crm/ditta_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/stampa_su.h"
#include "support/login_prova.h"
#include "support/ui_scriptata.h"
#include "ui/dati_ini.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Returns one script with the users, the accounts and the activities. The accounts are dealt out
// in turn: with 200 of them, 20,000 activities give each account 100 and the first 2,000 give each
// 10, so both prints cover the same accounts.
QString DatiAttivita(int attivita, int conti)
{
    QString sql = QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Anna'), (2, 'Bruno');\n"
                                 "INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) "
                                 "VALUES ('TEL', 'Telefonata', 1);\n");
    for (int c = 1; c <= conti; ++c)
        sql += QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale, Indirizzo, Localita) VALUES "
                              "('C%1', 'Cliente numero %1', 'Via Roma %1', 'Torino');\n")
                   .arg(c, 5, 10, QLatin1Char('0'));
    for (int k = 1; k <= attivita; ++k) {
        // The day stays between 01 and 28, so each date is valid. Activity 2000 falls on
        // 2026-03-13 under account C00001. The first arg fills every %1, the later ones the day
        // and the account.
        sql += QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, "
                              "IdConto, IdTipoAttivita, FlStato, IdOperatore, Descrizione, Note) VALUES (%1, 2026, %1, "
                              "'2026-03-02 00:00:00', '2026-03-%2 00:00:00', 'CL', 'C%3', 'TEL', 1, 1, "
                              "'Attività %1', 'Nota dell''attività %1');\n")
                   .arg(k)
                   .arg(1 + k % 28, 2, 10, QLatin1Char('0'))
                   .arg(1 + k % conti, 5, 10, QLatin1Char('0'));
        // The values go in by position, so they depend on the order of the table's columns. The
        // second alternates between 1 and 2.
        sql += QStringLiteral("INSERT INTO xcom_MovimentiD VALUES (%1, %2, 0);\n").arg(k).arg(1 + k % 2);
    }
    return sql;
}

void BM_Stampa_AnalisiMov(benchmark::State &st)
{
    UiScriptata ui;
    QTemporaryDir dir;
    TXDatabase login;
    login.SetDatabaseName(QStringLiteral("DBLogon"));
    ApriLoginProva(dir, login);
    DittaCRM ditta(true, QString(), "GlobalDatabase");
    ditta.Esegui(DatiAttivita(20000, 200));
    // A copy, not a reference: the user and the application number are global to the process, and
    // both are put back at the end for the benchmarks that run afterwards.
    const TUtenteCorrente utente = UtenteCorrente();
    const int applicazione = DatiINI().IdApplicazione;
    DatiINI().IdApplicazione = 90;
    UtenteCorrente().Codice = 1;
    UtenteCorrente().DatiDitta.Id = QStringLiteral("BENCH");
    UtenteCorrente().Cartelle.Custom = dir.filePath(QStringLiteral("custom/"));
    ApplConfig.RagioneDitta = QStringLiteral("Ditta del benchmark");

    TXCustomClientDataSet pars;
    for (const char *n : {"FlStampa", "FlOrdina", "FlNote", "FlStSelezioni"})
        pars.FieldDefs.Add(QLatin1String(n), ftSmallint);
    pars.CreateDataSet();
    pars.Append();
    for (const char *n : {"FlStampa", "FlOrdina"})
        pars.FieldByName(QLatin1String(n))->SetAsInteger(0);
    pars.FieldByName(QStringLiteral("FlNote"))->SetAsInteger(1);
    pars.FieldByName(QStringLiteral("FlStSelezioni"))->SetAsInteger(1);

    const QString pdf = dir.filePath(QStringLiteral("analisi.pdf"));
    const QString ordine = QStringLiteral("T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC");
    int pagine = 0;
    // One complete print, from the query to the file. W narrows the activities, and an empty text
    // takes them all. The report is built anew on each call, so neither side gains from what the
    // other has loaded.
    const auto stampa = [&](const QString &W) {
        std::unique_ptr<TfKP7ReportB> m = PreparaStampaAnalisiMov(nullptr, nullptr, pars, W, ordine);
        if (!m)
            throw std::runtime_error("nessun report");
        // Preparing the report may already have initialised it, so InitReport runs only when that
        // has not happened.
        if (!m->Inizializzato)
            m->InitReport(nullptr);
        // The generator works on the report owned by m, which is declared first and so outlives
        // it. The pipelines, then the optional hook, must reach the generator before Genera runs.
        TGeneratoreReport g(*m->XReport);
        for (TPipelineReport *p : m->StampaSu->Pipeline)
            g.AggiungiPipeline(p);
        if (m->StampaSu->PreparaGeneratore)
            m->StampaSu->PreparaGeneratore(g);
        TDocumentoReport d;
        g.Genera(d);
        pagine = int(d.Pagine.size());
        ScriviPdf(d, pdf);
    };
    TCoppiaTempi t;
    int pagineGrande = 0;
    for (auto _ : st) {
        t.Misura(
            st,
            [&] {
                stampa(QString());
                // Both prints write the same pagine, so the larger one's count is saved at once,
                // before the smaller print can replace it.
                pagineGrande = pagine;
            },
            [&] { stampa(QStringLiteral("T.KMovimenti <= 2000 ")); });
    }
    st.counters["pagine"] = pagineGrande;
    t.Pubblica(st, 20000);
    // Put back only after the last print, since the reports are prepared under the user and
    // application set above.
    UtenteCorrente() = utente;
    DatiINI().IdApplicazione = applicazione;
}
BENCHMARK(BM_Stampa_AnalisiMov)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
