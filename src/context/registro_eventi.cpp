/*
 * Writes an event to the application log, one EventiLog row per call, creating the event's
 * EventiAppl row beforehand when its code is not there yet. The free RegistraLogEventi hands the
 * entry to the registries service when one is present and otherwise to RegistraLogEventiSu. The
 * service method defined here ends in RegistraLogEventiSu too, which settles the connection and
 * turns exceptions into a warning around ScriviLogEventi, where the SQL runs.
 */
#include "context/registro_eventi.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_databases.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/query.h"

void ScriviLogEventi(TXDatabase &db, const QString &evento, int stato, const QStringList &testo)
{
    if (evento.isEmpty())
        return;
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(&db);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM EventiAppl WHERE IdEvento = :IdEvento"));
    q.ParamByName(QStringLiteral("IdEvento"))->SetAsString(evento);
    q.Open();
    // The answer is taken before the query is closed, because the same query object then carries
    // the insert statements.
    const bool esiste = q.Fields().first()->AsInteger() > 0;
    q.Close();
    if (!esiste) {
        q.SetSQL(QStringLiteral("INSERT INTO EventiAppl (IdEvento, DsEvento) VALUES (:IdEvento, :DsEvento)"));
        q.ParamByName(QStringLiteral("IdEvento"))->SetAsString(evento);
        q.ParamByName(QStringLiteral("DsEvento"))->SetAsString(QStringLiteral("Evento ") + evento);
        q.ExecSQL();
    }
    QString log;
    for (const QString &r : testo)
        log += r + QStringLiteral("\r\n");
    q.SetSQL(QStringLiteral("INSERT INTO EventiLog ( IdEvento, FlStato, Log ) VALUES( :IdEvento, :FlStato, :TestoLog )"));
    q.ParamByName(QStringLiteral("IdEvento"))->SetAsString(evento);
    q.ParamByName(QStringLiteral("FlStato"))->SetValue(stato);
    q.ParamByName(QStringLiteral("TestoLog"))->SetAsString(log);
    q.ExecSQL();
}

void RegistraLogEventiSu(TXDatabase *db, const QString &evento, int stato, const QStringList &testo)
{
    try {
        // With neither a connection passed in nor a company one, the throw below lands in this
        // function's own catch and becomes the warning.
        if (!db)
            db = DMIDataBases ? DMIDataBases->KDBBase : nullptr;
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        ScriviLogEventi(*db, evento, stato, testo);
    } catch (const std::exception &e) {
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraAvviso(QStringLiteral("Errore in registrazione log evento ") + evento + QStringLiteral("\r\n") +
                     (x ? x->Message() : QString::fromUtf8(e.what())));
    }
}

void RegistraLogEventi(const QString &evento, int stato, const QStringList &testo, TXDatabase *ripiego)
{
    // When a service answers, `ripiego` is not passed on; it counts only in the other branch.
    if (IServiziRegistri *s = ServiziRegistri())
        s->RegistraLogEventi(evento, stato, testo);
    else
        RegistraLogEventiSu(ripiego, evento, stato, testo);
}

void IServiziRegistri::RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog)
{
    RegistraLogEventiSu(nullptr, IdEvento, FlStato, TestoLog);
}
