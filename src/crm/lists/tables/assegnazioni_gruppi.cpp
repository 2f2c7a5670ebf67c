/*
 * Keeps in memory which members belong to which groups, and rewrites the assignment table from
 * that copy. The same methods serve users and agents: a definition supplies the queries, field
 * names, kind of code and messages. Carica fills the lists of members and groups, Aggiungi and
 * Rimuovi change them in memory, and Salva deletes the stored rows and inserts the held pairs.
 * Salva must follow a successful Carica, because saving an object that holds no pairs empties the
 * table.
 */
#include "crm/lists/tables/assegnazioni_gruppi.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/errori_db.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

// A missing column and an SQL null both give a null string, so Carica can ask for FlUtilizzo of a
// table that lacks it: the text then converts to 0.
QString Testo(const QSqlQuery &q, const QString &campo)
{
    const int i = q.record().indexOf(campo);
    return i < 0 || q.value(i).isNull() ? QString() : q.value(i).toString();
}

} // namespace

const TDefinizioneAssegnazione &DefinizioneUtentiGruppi()
{
    // Carica reads the groups' query by position: 0 group code, 1 its description, 2 member code,
    // 3 its description. The RIGHT JOIN keeps groups without assignments, and the order by group
    // keeps the rows of one group together, which Carica needs. The object is static because
    // TAssegnazioniGruppi holds only a reference to it.
    static const TDefinizioneAssegnazione d{
        QStringLiteral("Assegnazione Utenti / Gruppi"),
        QStringLiteral("SELECT U.*\nFROM xcom_Utenti U\nORDER BY U.IdOperatore"),
        QStringLiteral("select G.Idgruppo, G.DsGruppo, A.IdOperatore, U.DsOperatore\n"
                       "FROM xcom_AssGruUte A\n"
                       "RIGHT JOIN xcom_GruppiUtenti G ON G.IdGruppo = A.IdGruppo\n"
                       "LEFT JOIN xcom_Utenti U ON U.IdOperatore = A.IdOperatore\n"
                       "ORDER BY G.Idgruppo, A.IdOperatore"),
        QStringLiteral("xcom_AssGruUte"),
        QStringLiteral("IdOperatore"),
        QStringLiteral("DsOperatore"),
        tnUtente,
        true,
        QStringLiteral("Nessun utente definito !"),
        QStringLiteral("Nessun gruppo utente definito !"),
        QStringLiteral("Codice utente già assegnato al gruppo !"),
        QStringLiteral("Confermi aggiornamento definizione utenti / gruppi ?"),
    };
    return d;
}

const TDefinizioneAssegnazione &DefinizioneAgentiGruppi()
{
    // The column order and the sort by group follow the users' query, since the same loop reads
    // both.
    static const TDefinizioneAssegnazione d{
        QStringLiteral("Assegnazione Agenti / Gruppi"),
        QStringLiteral("SELECT U.*\nFROM Agenti U\nORDER BY U.IdAgente"),
        QStringLiteral("select G.Idgruppo, G.DsGruppo, A.IdAgente, U.DsAgente\n"
                       "FROM xcom_AssGruAge A\n"
                       "RIGHT JOIN xcom_GruppiAgenti G ON G.IdGruppo = A.IdGruppo\n"
                       "LEFT JOIN Agenti U ON U.IdAgente = A.IdAgente\n"
                       "ORDER BY G.Idgruppo, A.IdAgente"),
        QStringLiteral("xcom_AssGruAge"),
        QStringLiteral("IdAgente"),
        QStringLiteral("DsAgente"),
        tnAgente,
        false,
        QStringLiteral("Nessun agente definito !"),
        QStringLiteral("Nessun gruppo agenti definito !"),
        QStringLiteral("Codice agente già assegnato al gruppo !"),
        QStringLiteral("Confermi aggiornamento definizione Agenti / gruppi ?"),
    };
    return d;
}

bool TAssegnazioniGruppi::CodiceVuoto(const QString &idMembro) const
{
    // Text that is no number also converts to 0, so it counts as no member, like "0" or an empty
    // text. An agent's code is not trimmed: a single blank is a code.
    if (FDef.CodiceNumerico)
        return idMembro.trimmed().toInt() == 0;
    return idMembro.isEmpty();
}

QString TAssegnazioniGruppi::Carica(TXDatabase &db)
{
    // Cleared first, so that a second loading replaces the lists instead of adding to them.
    FMembri.clear();
    FGruppi.clear();
    {
        QSqlQuery q = db.Esegui(FDef.SQLMembri);
        while (q.next()) {
            TObjNode m;
            m.IdMembro = Testo(q, FDef.CampoMembro);
            m.DsMembro = Testo(q, FDef.CampoDescrizione);
            m.FlUtilizzo = Testo(q, QStringLiteral("FlUtilizzo")).toInt();
            FMembri << m;
        }
    }
    if (FMembri.isEmpty())
        return FDef.MsgNessunMembro;
    {
        QSqlQuery q = db.Esegui(FDef.SQLGruppi);
        while (q.next()) {
            const QString idGruppo = q.value(0).toString();
            // A new group starts when the code differs from the previous row's. Rows (1, A), (1,
            // B), (2, null) give group 1 with two members and group 2 with none.
            if (FGruppi.isEmpty() || FGruppi.last().Gruppo.IdGruppo != idGruppo) {
                TGruppoAssegnazioni g;
                g.Gruppo.IdGruppo = idGruppo;
                g.Gruppo.DsGruppo = q.value(1).toString();
                g.Gruppo.TipoNodo = tnGruppo;
                FGruppi << g;
            }
            const QString idMembro = q.value(2).isNull() ? QString() : q.value(2).toString();
            // The group has been added by now, so one without assignments still appears in the
            // tree.
            if (CodiceVuoto(idMembro))
                continue;
            // The member starts as a copy of its group's node, because Rimuovi and Salva take the
            // group code from the member itself.
            TObjNodeGU m = FGruppi.last().Gruppo;
            m.IdMembro = idMembro;
            m.DsMembro = q.value(3).toString();
            m.TipoNodo = FDef.TipoMembro;
            FGruppi.last().Membri << m;
        }
    }
    if (FGruppi.isEmpty())
        return FDef.MsgNessunGruppo;
    return QString();
}

QList<TObjNode> TAssegnazioniGruppi::MembriFiltrati(TStatoAgenti stato) const
{
    if (stato == TStatoAgenti::Tutti)
        return FMembri;
    // A member whose FlUtilizzo is neither 0 nor 1 shows up only under Tutti.
    const int voluto = stato == TStatoAgenti::Attivi ? 0 : 1;
    QList<TObjNode> r;
    for (const TObjNode &m : FMembri)
        if (m.FlUtilizzo == voluto)
            r << m;
    return r;
}

bool TAssegnazioniGruppi::RilascioAccettato(bool dallaListaMembri, const TObjNodeGU *bersaglio)
{
    return dallaListaMembri && bersaglio && bersaglio->TipoNodo == tnGruppo;
}

int TAssegnazioniGruppi::IndiceGruppo(const QString &idGruppo) const
{
    for (int i = 0; i < FGruppi.size(); ++i)
        if (FGruppi[i].Gruppo.IdGruppo == idGruppo)
            return i;
    return -1;
}

bool TAssegnazioniGruppi::Assegnato(const QString &idGruppo, const QString &idMembro) const
{
    const int i = IndiceGruppo(idGruppo);
    if (i < 0)
        return false;
    for (const TObjNodeGU &m : FGruppi[i].Membri)
        if (m.IdMembro == idMembro)
            return true;
    return false;
}

TAssegnazioniGruppi::TEsitoAggiunta TAssegnazioniGruppi::Aggiungi(const QString &idGruppo, const TObjNode &membro)
{
    const int i = IndiceGruppo(idGruppo);
    // Checked before the duplicate test, so an unknown group or an empty code never reports
    // Duplicato.
    if (i < 0 || CodiceVuoto(membro.IdMembro))
        return TEsitoAggiunta::Ignorato;
    if (Assegnato(idGruppo, membro.IdMembro))
        return TEsitoAggiunta::Duplicato;
    TObjNodeGU m = FGruppi[i].Gruppo;
    m.IdMembro = membro.IdMembro;
    m.DsMembro = membro.DsMembro;
    m.TipoNodo = FDef.TipoMembro;
    FGruppi[i].Membri << m;
    return TEsitoAggiunta::Aggiunto;
}

bool TAssegnazioniGruppi::Rimuovi(const TObjNodeGU &nodo)
{
    if (nodo.TipoNodo == tnGruppo)
        return false;
    const int i = IndiceGruppo(nodo.IdGruppo);
    if (i < 0)
        return false;
    QList<TObjNodeGU> &membri = FGruppi[i].Membri;
    for (int j = 0; j < membri.size(); ++j)
        if (membri[j].IdMembro == nodo.IdMembro) {
            // The loop ends with the removal, since the positions after j have shifted.
            membri.removeAt(j);
            return true;
        }
    return false;
}

void TAssegnazioniGruppi::Salva(TXDatabase &db) const
{
    db.StartTransaction();
    try {
        // Inside the try, so that the deletion is undone too when a later insert fails.
        db.ExecuteDirect(QStringLiteral("DELETE FROM ") + FDef.TabellaAssegnazioni);
        // The codes go as bound values: an agent's code or a group's may hold a quote.
        QSqlQuery q(db.Connessione());
        const QString operazione = QStringLiteral("la scrittura di ") + FDef.TabellaAssegnazioni;
        // Prepared once and run for each pair. Table and column names cannot be bound, so they
        // come from the definition.
        if (!q.prepare(QStringLiteral("INSERT INTO %1 (IdGruppo, %2) VALUES (?, ?)")
                           .arg(FDef.TabellaAssegnazioni, FDef.CampoMembro)))
            throw EDatabaseError(db.MessaggioErrore(operazione, q.lastError()));
        // Each pair is held once (the loading reads a keyed table, Aggiungi refuses a second one),
        // so no pair needs looking for before its insert.
        for (const TGruppoAssegnazioni &g : FGruppi)
            for (const TObjNodeGU &m : g.Membri) {
                q.bindValue(0, m.IdGruppo);
                // A user's code is held as text but bound as a number.
                if (FDef.CodiceNumerico)
                    q.bindValue(1, m.IdMembro.toInt());
                else
                    q.bindValue(1, m.IdMembro);
                if (!q.exec())
                    throw EDatabaseError(db.MessaggioErrore(operazione, q.lastError()));
            }
        q.finish();
        db.Commit();
    } catch (...) {
        if (db.InTransaction())
            db.Rollback();
        // Raised again after the rollback, so the caller learns that nothing was saved.
        throw;
    }
}
