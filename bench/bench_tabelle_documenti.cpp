// The tables that touch the suite's documents and articles: a delivery address changed on an account
// with 2,000 rows sharing it (the propagation's count and update as the form runs them, against the
// same two statements on the connection), and the articles' form opened on 100,000 articles with a
// search limit of 1,000 (against the SELECT the form's table runs, opened alone).
// The articles carry the columns the suite's other programs read of them, not only the CRM's: the
// form's SELECT takes them all. Each side ends with the event loop's first pass: without it the
// queue kept the entries of the events the forms had delivered early, and every widget destroyed
// scanned them all, a cost growing with the iterations that no running client has (1.35-1.37x on a
// table of the CRM's columns; 1.23-1.30x with the loop's pass). Release, load 1-2, with the form's
// menus made only when first shown and the articles' dictionary found at the first opening (it was
// looked for on disk at every one): 1.13x (6.1 against 5.4 ms), 1.15x, 1.16x, 1.17x (10.0 against
// 8.5 ms, the machine slower at the time). The rest is the form's widgets, made and destroyed, the
// controls' first record and the sector's description.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "crm/lists/tables/articoli_crm.h"
#include "crm/lists/tables/recapiti_documenti_regole.h"
#include "crm/registra_crm.h"
#include "data/client_table.h"
#include "data/dialetto_sqlite.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "support/ui_scriptata.h"
#include "ui/forms/registri_classi.h"
#include "ui/lookup/ricerca.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int Recapiti = 2000;
constexpr int Articoli = 100000;

void BM_Recapiti_Propagazione(benchmark::State &st)
{
    DittaCRM ditta{true, QStringLiteral(R"(
CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  IdDestinazione SMALLINT NOT NULL, FlTipoDocumento SMALLINT NOT NULL, Nominativo VARCHAR(80) NOT NULL DEFAULT '',
  FlTipoInvio SMALLINT NOT NULL DEFAULT 0, Recapito VARCHAR(80) NOT NULL DEFAULT '', ElencoCC TEXT,
  IdTesto VARCHAR(8) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento));
)"), "GlobalDatabase"};
    ditta.Esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, "
                                "Nominativo, Recapito, ElencoCC, IdTesto) SELECT 'CL', '00000001', 0, i, "
                                "'Ufficio', 'a@x.it', 'c@x.it;', 'STD' FROM n;")
                     .arg(Recapiti));
    const TValoriRecapito a{0, QStringLiteral("Ufficio"), QStringLiteral("a@x.it"), QStringLiteral("c@x.it;"),
                            QStringLiteral("STD")};
    TValoriRecapito b = a;
    b.Recapito = QStringLiteral("b@x.it");
    b.ElencoCC = QStringLiteral("d@x.it;");
    // The reference runs the statements back, so that each side finds the rows it changes.
    const TPropagazioneRecapito indietro =
        CalcolaPropagazione(QStringLiteral("CL"), QStringLiteral("00000001"), 0, b, a);
    const QString conta = AdattaSQLPerSQLite(indietro.SqlConteggio);
    const QString aggiorna = AdattaSQLPerSQLite(indietro.SqlAggiorna);
    TXDatabase &db = ditta.Db;
    TCoppiaTempi tempi;
    int contati = 0;
    for (auto _ : st) {
        const double m = Secondi([&] {
            const TPropagazioneRecapito p = CalcolaPropagazione(QStringLiteral("CL"), QStringLiteral("00000001"), 0, a, b);
            contati = db.ValoreSQL(p.SqlConteggio).toInt();
            db.ExecuteDirect(p.SqlAggiorna);
        });
        const double r = Secondi([&] {
            QSqlQuery q(db.Connessione());
            q.exec(conta);
            q.next();
            const int n = q.value(0).toInt();
            q.finish();
            q.exec(aggiorna);
            if (n != Recapiti)
                st.SkipWithError("il riferimento non trova le righe");
        });
        if (contati != Recapiti)
            st.SkipWithError("la propagazione non trova le righe");
        tempi.Aggiungi(st, m, r);
    }
    tempi.Pubblica(st, Recapiti);
}
BENCHMARK(BM_Recapiti_Propagazione)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Articoli_Apertura(benchmark::State &st)
{
    DittaCRM ditta{true, QString(), "GlobalDatabase"};
    // The suite's article carries more than the CRM shows: the columns the other programs read of
    // it (unit, VAT, lots and variants, minimum quantities, cost and revenue accounts and types,
    // prices, revisions, replacement article), filled as a real article has them. A table of the
    // CRM's columns alone would time a SELECT narrower than the one the form runs on a company.
    ditta.Esegui(QStringLiteral("ALTER TABLE Articoli ADD DsProdotto1 VARCHAR(60) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD DsProdotto2 VARCHAR(60) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD IdCollezione VARCHAR(6) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD FlStato SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD DataCreazione DATETIME;"
                                "ALTER TABLE Articoli ADD IdUM1 VARCHAR(3) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD IdIva VARCHAR(3) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD FlEsclAgIva SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD FlGesLotti SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD FlGesVarianti SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD FlGesGruppi SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD QtaMinOrdine FLOAT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD QtaMinAcquistabile FLOAT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD IdContoCosto VARCHAR(8) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD IdContoRicavo VARCHAR(8) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD IdTipoCosto VARCHAR(3) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD IdTipoRicavo VARCHAR(3) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD FlTipoCarico SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD CostoStandard FLOAT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD Prezzo FLOAT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD FlDistintaBase SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD IdDimensione VARCHAR(6) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD FlTipoGestionePrezzo SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD DataCambioStato DATETIME;"
                                "ALTER TABLE Articoli ADD IdProdottoAlt VARCHAR(22) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD DataDefStato DATETIME;"
                                "ALTER TABLE Articoli ADD IdProdottoBase VARCHAR(22) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD IndiceRevisione SMALLINT NOT NULL DEFAULT 0;"));
    ditta.Db.StartTransaction();
    ditta.Esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                "INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, DsProdotto2, IdSettore, "
                                "IdMarchio, DataCreazione, IdUM1, IdIva, FlGesLotti, QtaMinOrdine, QtaMinAcquistabile, "
                                "IdContoCosto, IdContoRicavo, IdTipoCosto, IdTipoRicavo, CostoStandard, Prezzo, "
                                "IdProdottoBase, IndiceRevisione) "
                                "SELECT 'ART' || substr('0000000' || i, -7), 'Articolo ' || i, 'Articolo ' || i, 'Riga due', "
                                "CASE i % 3 WHEN 0 THEN 'RIS' ELSE '' END, 'ZEN', 45000 + i % 700, "
                                "CASE i % 4 WHEN 0 THEN 'KG' ELSE 'PZ' END, CASE i % 5 WHEN 0 THEN '10' ELSE '22' END, "
                                "i % 2, 1 + i % 12, 1 + i % 6, '06010001', '04010001', 'ACQ', 'VEN', "
                                "10 + (i % 997) * 0.37, 18 + (i % 997) * 0.61, 'ART' || substr('0000000' || i, -7), i % 3 "
                                "FROM n;")
                     .arg(Articoli));
    ditta.Db.Commit();
    UiScriptata ui;
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Data = EncodeDate(2026, 3, 5);
    XCOM_Parametri() = TXCOM_Parametri();
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    RegistraClassiCRM();
    const int massimo = MaxRecordRicerca;
    MaxRecordRicerca = 1000;
    QString select;
    {
        std::unique_ptr<TFwlra0055f> f(static_cast<TFwlra0055f *>(CreaForm(TFwlra0055f::staticMetaObject, nullptr)));
        if (f->TArticoli->RecordCount() != 1000)
            st.SkipWithError("la finestra non apre 1.000 articoli");
        select = f->TArticoli->CommandText();
    }
    TXClientDataSet q;
    q.SetDBConnection(&ditta.Db);
    q.SetCommandText(select);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            // The opening includes the first pass of the event loop, which delivers what the new
            // widgets posted: without it the entries of events delivered early pile up in the
            // thread's queue and every widget destroyed scans them all.
            [&] {
                std::unique_ptr<QObject> f(CreaForm(TFwlra0055f::staticMetaObject, nullptr));
                QCoreApplication::sendPostedEvents();
            },
            [&] {
                q.Close();
                q.Open();
                QCoreApplication::sendPostedEvents();
            });
    }
    tempi.Pubblica(st, 1000);
    MaxRecordRicerca = massimo;
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_Articoli_Apertura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
