// The company context's initialisation on the demo company, again after the first (as after a
// change of company), against the SELECTs it runs, replayed through a forward-only QSqlQuery that
// reads every value. The statements are taken from SQLite itself during a second initialisation of
// another opening, so the baseline follows whatever the context comes to read.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "data/connection.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

sqlite3 *HandleSQLite(TXDatabase &db)
{
    const QVariant h = db.Connessione().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}

int RegistraIstruzione(unsigned tipo, void *contesto, void *istruzione, void *)
{
    if (tipo != SQLITE_TRACE_STMT)
        return 0;
    if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(istruzione))) {
        const QString testo = QString::fromUtf8(sql).trimmed();
        sqlite3_free(sql);
        if (testo.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
            testo.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
            static_cast<QStringList *>(contesto)->append(testo);
    }
    return 0;
}

// Without a main window: only a request to end, which stops the benchmark.
struct TServiziSenzaFinestra : IServiziDitta {
    bool Terminata = false;
    void TerminaApplicazione() override { Terminata = true; }
};

// The demo company opened as the start-up opens it, with its context made and initialised once.
struct TDittaDemo {
    std::unique_ptr<TConnessioniDemo> Connessioni;
    TServiziSenzaFinestra Servizi;
    std::unique_ptr<TDMIBase> Contesto;
    bool Inizializzata = false;

    explicit TDittaDemo(const TAmbienteDemo &demo, QStringList *istruzioni = nullptr)
    {
        Connessioni = ApriConnessioniDemo(demo);
        ImpostaUtenteDemo(demo, *Connessioni->Azienda);
        // The tracing takes the connection's own statement hook, which the next opening gives back.
        if (istruzioni)
            sqlite3_trace_v2(HandleSQLite(*Connessioni->Azienda), SQLITE_TRACE_STMT, &RegistraIstruzione,
                             istruzioni);
        InstallaServiziDitta(&Servizi);
        Contesto = CreaContestoDitta();
        Inizializzata = Contesto && InizializzaContestoDitta(*Contesto, false);
    }
    ~TDittaDemo()
    {
        Contesto.reset();
        InstallaServiziDitta(nullptr);
    }
    bool Pronta() const { return Inizializzata && !Servizi.Terminata; }
};

qint64 LeggiTutto(QSqlDatabase &db, const QStringList &istruzioni)
{
    qint64 valori = 0;
    for (const QString &sql : istruzioni) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            continue;
        const int colonne = q.record().count();
        while (q.next())
            for (int c = 0; c < colonne; ++c)
                valori += q.value(c).isValid();
    }
    return valori;
}

void BM_InitDatiDitta(benchmark::State &st)
{
    QTemporaryDir radice;
    const TAmbienteDemo demo = PreparaAmbienteDemo(radice.path() + QLatin1Char('/'));
    QStringList istruzioni;
    {
        TDittaDemo cattura(demo, &istruzioni);
        if (!cattura.Pronta()) {
            st.SkipWithError("inizializzazione della ditta demo non riuscita");
            return;
        }
        // What a second initialisation reads, the one timed below.
        istruzioni.clear();
        cattura.Contesto->InitDatiDitta(false);
    }
    TDittaDemo ditta(demo);
    if (!ditta.Pronta() || istruzioni.isEmpty()) {
        st.SkipWithError("inizializzazione della ditta demo non riuscita");
        return;
    }
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { ditta.Contesto->InitDatiDitta(false); },
            [&] { benchmark::DoNotOptimize(LeggiTutto(ditta.Connessioni->Azienda->Connessione(), istruzioni)); });
    tempi.Pubblica(st);
    st.counters["select"] = istruzioni.size();
}
BENCHMARK(BM_InitDatiDitta)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
