// The CRM data module: one user's agenda availability on a register of 100,000 movements against
// the same on 1,000 (the day's rows are as many in both), and the reading of the CRM parameters
// against the SELECTs it runs, replayed through a forward-only QSqlQuery that reads every value.

#include "coppia_tempi.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "data/utente_corrente.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

// A register of `movimenti` movements, ten users a day, each user once a day.
struct TRegistro {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    TRegistro(int movimenti, const char *nome) : Ditta(true, QString(), nome)
    {
        Modulo.SetDatabase(&Ditta.Db);
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, FlAgenda) VALUES ('APP', 1);
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (5, 'Rossi');
)"));
        Ditta.Db.StartTransaction();
        Ditta.Esegui(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                         "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, DataInizio, OraIni, OraFin, "
                         "IdTipoAttivita, IdContoTp, IdConto) SELECT i + 1, 2000 + i / 100000, i % 100000, "
                         "datetime('2020-01-01', '+' || (i / 10) || ' days'), 8 + (i % 10), 8.45 + (i % 10), 'APP', "
                         "'CL', '00000001' FROM n;"
                         "INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) "
                         "SELECT KMovimenti, KMovimenti % 10, 0 FROM xcom_Movimenti;")
                         .arg(movimenti));
        Ditta.Db.Commit();
    }
};

void BM_Disponibilita_CRM(benchmark::State &st)
{
    TRegistro grande(100000, "RegistroGrande");
    TRegistro piccolo(1000, "RegistroPiccolo");
    // A day inside both registers; the user has an appointment that day, the range is free.
    const TDateTime giorno = EncodeDate(2020, 2, 15);
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { benchmark::DoNotOptimize(grande.Modulo.ControlloDisponibilitaUtente(5, 0, giorno, 19, 20)); },
                     [&] { benchmark::DoNotOptimize(piccolo.Modulo.ControlloDisponibilitaUtente(5, 0, giorno, 19, 20)); });
    tempi.Pubblica(st);
}
BENCHMARK(BM_Disponibilita_CRM)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

sqlite3 *HandleSQLite(TXDatabase &db)
{
    const QVariant h = db.Connessione().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}

int RegistraSelect(unsigned tipo, void *contesto, void *istruzione, void *)
{
    if (tipo != SQLITE_TRACE_STMT)
        return 0;
    if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(istruzione))) {
        const QString testo = QString::fromUtf8(sql).trimmed();
        sqlite3_free(sql);
        if (testo.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            static_cast<QStringList *>(contesto)->append(testo);
    }
    return 0;
}

void BM_Leggi_parametri(benchmark::State &st)
{
    // The reading fills the process's CRM record (user 5 tied to an agent): given back at the end,
    // or the benchmarks after this one in the process would open their registers filtered by agent.
    const TUtenteCorrente salvato = UtenteCorrente();
    const TXCOM_Parametri parametriSalvati = XCOM_Parametri();
    const QString customSalvata = CartellaCustomCRM();
    DittaCRM ditta(true, QStringLiteral("CREATE TABLE Versione (IdVersione INTEGER PRIMARY KEY, VersionePGM VARCHAR(20));\n"
                                        "INSERT INTO Versione VALUES (0, '50405');"),
                   "DittaParametri");
    ditta.Esegui(QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '01', 'FlAnniToDo=2' || char(10) || 'PortaSMTP=587');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '02', 'FlAbilitaDD=1');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '05', 'GiorniPrima=7');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (5, 'Rossi', 'IdAgente=A1' || char(10) || 'FlPopupToDo=1');
)"));
    UtenteCorrente().Codice = 5;
    UtenteCorrente().Cartelle.Custom = ditta.Custom;
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    modulo.Leggi_parametri();
    QStringList istruzioni;
    sqlite3 *h = HandleSQLite(ditta.Db);
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, RegistraSelect, &istruzioni);
    modulo.Leggi_parametri();
    sqlite3_trace_v2(h, 0, nullptr, nullptr);

    const auto riferimento = [&] {
        for (const QString &s : istruzioni) {
            QSqlQuery q(ditta.Db.Connessione());
            q.setForwardOnly(true);
            q.exec(s);
            while (q.next())
                for (int i = 0, n = q.record().count(); i < n; ++i)
                    benchmark::DoNotOptimize(q.value(i));
        }
    };
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { modulo.Leggi_parametri(); }, riferimento);
    tempi.Pubblica(st);
    st.counters["select"] = istruzioni.size();
    UtenteCorrente() = salvato;
    XCOM_Parametri() = parametriSalvati;
    CartellaCustomCRM() = customSalvata;
}
BENCHMARK(BM_Leggi_parametri)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
