// The tables that touch the suite's documents and articles: a delivery address changed on an account
// with 2,000 rows sharing it (the propagation's count and update as the form runs them, against the
// same two statements on the connection), and the articles' form opened on 100,000 articles with a
// search limit of 1,000 (against the SELECT the form's table runs, opened alone). Release, load 22:
// 5.9 ms against 4.1 ms, 1.44x, once the connection keeps the table's index list and a sort by a
// key the rows already follow is skipped; 1.48-1.59x before. With the controls keeping a palette
// that already holds their colour, three runs at load 24-30: 1.38x, 1.43x, 1.38x (3.0 against
// 2.2 ms, 4.9 against 3.4, 4.7 against 3.4). A profile spreads the rest thinly over the form's own
// work (its widgets, the controls' first record, the descriptions), none of it 1% of the samples;
// reading the rows, the same on both sides, takes most. On a quiet machine (load 5) 1.28x, 1.29x,
// 1.31x (2.46 against 1.88 ms): the table's opening is as costly as the SELECT; the rest is the
// widgets' construction and destruction (~5% and ~2% of the samples), the descriptions' lookups
// opened at the first record (~1%) and the controls' first record (~1.3%).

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
    ditta.Esegui(QStringLiteral("ALTER TABLE Articoli ADD DsProdotto1 VARCHAR(60) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD DsProdotto2 VARCHAR(60) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD IdCollezione VARCHAR(6) NOT NULL DEFAULT '';"
                                "ALTER TABLE Articoli ADD FlStato SMALLINT NOT NULL DEFAULT 0;"
                                "ALTER TABLE Articoli ADD DataCreazione DATETIME;"));
    ditta.Db.StartTransaction();
    ditta.Esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                "INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, DsProdotto2, IdSettore) "
                                "SELECT 'ART' || substr('0000000' || i, -7), 'Articolo ' || i, 'Articolo ' || i, 'Riga due', "
                                "CASE i % 3 WHEN 0 THEN 'RIS' ELSE '' END FROM n;")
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
            st, [&] { std::unique_ptr<QObject> f(CreaForm(TFwlra0055f::staticMetaObject, nullptr)); },
            [&] {
                q.Close();
                q.Open();
            });
    }
    tempi.Pubblica(st, 1000);
    MaxRecordRicerca = massimo;
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_Articoli_Apertura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
