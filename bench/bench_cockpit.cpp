// The contacts and activities cockpit on an account with 10,000 activities (a third of them with
// three assignees): choosing the account against opening its to-do and history queries alone, and
// the timer's reload of the to-dos against the to-do query alone; another seat of the chosen
// account against its history query alone, with the statements it sends counted.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/cockpit.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "support/ui_scriptata.h"
#include "ui/controls/pagine.h"
#include "ui/forms/form_base.h"
#include "ui/forms/registri_classi.h"

#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace
{

constexpr int Attivita = 10000;
const QString Conto = QStringLiteral("00000001");

struct TCockpitBench {
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TDMIXCOM Modulo;
    UiScriptata Ui;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<Tfwlra0011f> Form;

    // The order matters: data first, then the global user and parameters, then the context and the
    // module's database, and the form last, since it is created on top of all of them.
    TCockpitBench()
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlDoList) VALUES ('TEL', 'Telefonata', 1);
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'A'), (2, 'B'), (3, 'C');
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno'), ('00000002', 'Due');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) VALUES ('CL', '00000001', 1, 'Uno');
)"));
        Ditta.Db.StartTransaction();
        // Ten activities a day, alternating between state 0 and 1: i = 25 is key 26, dated
        // 2024-01-03, state 1. Operator 1 is assigned to every activity; operators 2 and 3 are
        // added where the key is a multiple of 3, so key 3 has three assignee rows and key 4 has
        // one.
        Ditta.Esegui(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                           "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, OraIni, "
                           "OraIns, IdTipoAttivita, IdContoTp, IdConto, IdOperatore, FlStato, Descrizione) "
                           "SELECT i + 1, 2026, i + 1, datetime('2024-01-01', '+' || (i / 10) || ' days'), "
                           "datetime('2024-01-01', '+' || (i / 10) || ' days'), 9, 9, 'TEL', 'CL', "
                           "'00000001', 1, i % 2, 'Movimento ' || i FROM n;"
                           "INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) "
                           "SELECT KMovimenti, 1, 0 FROM xcom_Movimenti;"
                           "INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) "
                           "SELECT KMovimenti, u.v, 0 FROM xcom_Movimenti, (SELECT 2 AS v UNION SELECT 3) u "
                           "WHERE KMovimenti % 3 = 0;")
                .arg(Attivita));
        Ditta.Db.Commit();
        UtenteCorrente().Codice = 1;
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().FlAbilitaDD = true;
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.SetDatabase(&Ditta.Db);
        RegistraClassiCRM();
        Form.reset(static_cast<Tfwlra0011f *>(CreaForm(Tfwlra0011f::staticMetaObject, nullptr)));
        // The user's to-dos and the account's history.
        Campo("FlAttivita")->SetAsInteger(2);
        Campo("FlAttivitaSto")->SetAsInteger(1);
    }
    // The form is released while the context still exists. User and parameters are global, so they
    // are reset for whatever benchmark runs next.
    ~TCockpitBench()
    {
        Form.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    // The benchmarks drive the form through this table: writing one of its fields stands for the
    // user's choice and sets off the reloads being measured.
    TField *Campo(const char *nome) { return Form->tXcom0011f->FieldByName(QLatin1String(nome)); }
    // A query of the grid's statement, opened alone.
    std::unique_ptr<TXClientDataSet> Query(TFFGrigliaMov *f)
    {
        // The copy takes the options and the text as they are at the moment of the call and does
        // not follow the grid afterwards, so it must be made once the account and seat are chosen.
        // It is returned closed and belongs to the caller.
        auto q = std::make_unique<TXClientDataSet>();
        q->SetDBConnection(&Ditta.Db);
        q->Options = f->qRicerca->Options;
        q->SetCommandText(f->qRicerca->CommandText());
        return q;
    }
};

void BM_Cockpit_SceltaConto(benchmark::State &st)
{
    TCockpitBench b;
    b.Campo("IdConto")->SetAsString(Conto);
    // Half of the activities are still to do, 5,000. The history has a row per assignee: 10,000
    // for operator 1 plus 2 × 3,333 for the other two, 16,666 in all. A different count raises an
    // error, and the timing loop then does not run.
    if (b.Form->FFrameToDo->qRicerca->RecordCount() != Attivita / 2 ||
        b.Form->FFrameStorico->qRicerca->RecordCount() != Attivita + 2 * (Attivita / 3))
        st.SkipWithError("le liste del conto non hanno le righe attese");
    auto daFare = b.Query(b.Form->FFrameToDo);
    auto storico = b.Query(b.Form->FFrameStorico);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        // Moves to the other account outside the timing, so that the measured assignment is a real
        // change of account in each iteration.
        b.Campo("IdConto")->SetAsString(QStringLiteral("00000002"));
        const double m = Secondi([&] { b.Campo("IdConto")->SetAsString(Conto); });
        const double r = Secondi([&] {
            // Choosing the account fills both lists, so the reference opens both queries one after
            // the other.
            for (auto *q : {daFare.get(), storico.get()}) {
                q->Close();
                q->Open();
            }
        });
        tempi.Aggiungi(st, m, r);
    }
    tempi.Pubblica(st, Attivita);
}
BENCHMARK(BM_Cockpit_SceltaConto)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Cockpit_TimerToDo(benchmark::State &st)
{
    TCockpitBench b;
    b.Campo("IdConto")->SetAsString(Conto);
    auto daFare = b.Query(b.Form->FFrameToDo);
    TCoppiaTempi tempi;
    // The timer's handler is called directly, so no waiting for the interval enters the time.
    for (auto _ : st)
        tempi.Misura(
            st, [&] { b.Form->TmToDoListTimer(); },
            [&] {
                daFare->Close();
                daFare->Open();
            });
    tempi.Pubblica(st, Attivita / 2);
}
BENCHMARK(BM_Cockpit_TimerToDo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The statements a change sends, through the connection's statement hook (the time limit's
// own hook is off meanwhile).
int RegistraIstruzione(unsigned tipo, void *contesto, void *istruzione, void *)
{
    // For this event SQLite passes the prepared statement as the third argument, and the context
    // is the list given at registration. The text belongs to the statement and may be null, so it
    // is tested and then copied into a QString.
    if (tipo == SQLITE_TRACE_STMT)
        if (const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(istruzione)))
            static_cast<QStringList *>(contesto)->append(QString::fromUtf8(sql));
    return 0;
}

// Runs f once and returns the texts of the statements the connection executed meanwhile, in order
// of execution.
QStringList Istruzioni(TXDatabase &db, const std::function<void()> &f)
{
    QStringList istruzioni;
    const QVariant h = db.Connessione().driver()->handle();
    // The driver's handle is a QVariant whose data is a pointer to the sqlite3 pointer, hence the
    // double indirection. With any other driver s stays null: f still runs and the list comes back
    // empty.
    sqlite3 *s = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.data())
                                                                        : nullptr;
    if (s)
        sqlite3_trace_v2(s, SQLITE_TRACE_STMT, RegistraIstruzione, &istruzioni);
    f();
    // The hook holds the address of the local list, so it is detached before the function returns.
    if (s)
        sqlite3_trace_v2(s, 0, nullptr, nullptr);
    return istruzioni;
}

void BM_Cockpit_CambioDestinazione(benchmark::State &st)
{
    TCockpitBench b;
    b.Campo("IdConto")->SetAsString(Conto);
    // The history page is shown before the counters are attached, so the openings caused by this
    // preparation are not counted.
    b.Form->kpOperazioni->setCurrentWidget(b.Form->tsStorico);
    int daFare = 0, datiCFP = 0;
    b.Form->FFrameToDo->qRicerca->AfterOpen = [&daFare](TDataSet *) { ++daFare; };
    b.Form->FFrameDatiCFP->DatiCFP()->AfterOpen = [&datiCFP](TDataSet *) { ++datiCFP; };
    // A single change of seat, outside the timing, serves to collect the statements.
    const QStringList istruzioni =
        Istruzioni(b.Ditta.Db, [&] { b.Campo("IdDestinazione")->SetAsInteger(1); });
    // Another seat of the same account may reread only the history. The to-do list and the
    // account's data must not be opened again, and the data frame must stay on seat 0.
    if (daFare != 0 || datiCFP != 0 || b.Form->FFrameDatiCFP->vIdDestinazione() != 0)
        st.SkipWithError("un'altra sede ha riletto le attività da fare o i dati del conto");
    // The history of each seat, opened alone.
    std::unique_ptr<TXClientDataSet> storico[2];
    // The index is the seat number. Each query is copied while the form stands on its seat,
    // because the copy takes the text of that moment: seat 1 first, since it is the current one,
    // then seat 0.
    storico[1] = b.Query(b.Form->FFrameStorico);
    b.Campo("IdDestinazione")->SetAsInteger(0);
    storico[0] = b.Query(b.Form->FFrameStorico);
    TCoppiaTempi tempi;
    int sede = 0;
    for (auto _ : st) {
        // The form was left on seat 0, so the first round goes to 1 and the rounds alternate from
        // there; each assignment is a true change.
        sede = 1 - sede;
        tempi.Misura(
            st, [&] { b.Campo("IdDestinazione")->SetAsInteger(sede); },
            [&] {
                storico[sede]->Close();
                storico[sede]->Open();
            });
    }
    // The counters have gone on through all the timed changes, so this extends the earlier check
    // to every one of them.
    if (daFare != 0 || datiCFP != 0)
        st.SkipWithError("un'altra sede ha riletto le attività da fare o i dati del conto");
    tempi.Pubblica(st, b.Form->FFrameStorico->qRicerca->RecordCount());
    // The count refers to the one recorded change and does not depend on the number of iterations.
    st.counters["istruzioni"] = istruzioni.size();
}
BENCHMARK(BM_Cockpit_CambioDestinazione)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
