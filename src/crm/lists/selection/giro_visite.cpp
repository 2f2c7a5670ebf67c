/*
 * Proposes the next periodic visit for the accounts of a selection and writes the ticked proposals
 * as CRM movements. ContiGiroVisite copies the dataset rows into plain records,
 * CercaProposteVisite finds the last activity of each account and adds the days of its
 * periodicity, and ScriviGiroVisite stores the result in one transaction. The steps share no state
 * beyond the lists and parameters passed between them. ScriviGiroVisite does not call
 * ControlloGiroVisite itself, so the caller has to run that check first.
 */
#include "crm/lists/selection/giro_visite.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <QHash>
#include <QSqlQuery>

namespace
{
// A column the dataset lacks reads as empty text, so selections with different column sets can
// share the same reading loop.
QString TestoGiro(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f ? f->AsString().trimmed() : QString();
}
TField *Campo(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }

// The tables serve to append rows, so they open on a key condition of -1 instead of loading the
// stored movements. The table is created with the given owner and never deleted here.
TXClientTable *Tabella(TXDatabase &db, const char *tabella, QObject *owner)
{
    auto *t = new TXClientTable(owner);
    t->SetDBConnection(&db);
    t->SetXTableName(QLatin1String(tabella));
    t->SetXWhereVuoto(QStringLiteral("KMovimenti = -1"));
    return t;
}
} // namespace

// Walks the dataset itself, so its cursor ends past the last row and the caller's earlier position
// is not restored.
QList<TContoGiroVisite> ContiGiroVisite(TDataSet *QDati)
{
    QList<TContoGiroVisite> conti;
    for (QDati->First(); !QDati->Eof(); QDati->Next()) {
        TContoGiroVisite c;
        c.IdContoTp = TestoGiro(QDati, "IdContoTp");
        c.IdConto = TestoGiro(QDati, "IdConto");
        // A missing column or a text that is no number gives 0.
        c.IdDestinazione = TestoGiro(QDati, "IdDestinazione").toInt();
        c.RagioneSociale = TestoGiro(QDati, "RagioneSociale");
        c.Referente = TestoGiro(QDati, "Referente");
        c.IdPeriodicita = TestoGiro(QDati, "xcomIdPeriodicita");
        conti << c;
    }
    return conti;
}

// The WHERE clause must stay the third element: CercaProposteVisite replaces sql[2] with the
// account's condition. TOP(1) with the descending order leaves the activity that started last.
QStringList SQLUltimaAttivita()
{
    return {QStringLiteral("SELECT TOP(1) Kmovimenti, Data, DataInizio, DataChiusura, IdTipoAttivita"),
            QStringLiteral("FROM xcom_movimenti"), QStringLiteral("WHERE KMovimenti = -1"),
            QStringLiteral("ORDER BY DataInizio DESC")};
}

// With an empty base type the last activity of any type counts; otherwise the periodicity runs
// from the last one of that type.
QString CondizioneUltimaAttivita(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                 const QString &IdTipoAttivitaBase)
{
    QString w = QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") +
                QuotedStrN(IdConto) + QStringLiteral(" AND IdDestinazione = ") + QString::number(IdDestinazione);
    if (!IdTipoAttivitaBase.isEmpty())
        w += QStringLiteral(" AND IdTipoAttivita = ") + QuotedStrN(IdTipoAttivitaBase) + QLatin1Char(' ');
    return w;
}

QList<TPropostaVisita> CercaProposteVisite(TXDatabase &db, const QList<TContoGiroVisite> &conti,
                                           const QString &IdTipoAttivitaBase)
{
    // The periodicities are few: read once, as the lookup would.
    QHash<QString, int> giorni;
    {
        // Codes are trimmed and upper-cased as keys, and the lookup below upper-cases the
        // account's code too, so "m1" finds "M1".
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT IdPeriodicita, Giorni FROM xcom_TipoPeriodicita"));
        while (q.next())
            giorni.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toInt());
    }
    QList<TPropostaVisita> proposte;
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(&db);
    for (const TContoGiroVisite &c : conti) {
        QStringList sql = SQLUltimaAttivita();
        sql[2] = QStringLiteral("WHERE ") + CondizioneUltimaAttivita(c.IdContoTp, c.IdConto, c.IdDestinazione,
                                                                      IdTipoAttivitaBase);
        // One query object serves the whole loop, so the previous account's result is closed
        // before the text changes.
        q.Close();
        q.SetSQL(sql);
        q.Open();
        if (q.Eof())
            continue;
        // The account's own periodicity decides the interval. An empty code is refused even if the
        // table holds a row with an empty key.
        const auto periodo = giorni.constFind(c.IdPeriodicita.toUpper());
        if (c.IdPeriodicita.isEmpty() || periodo == giorni.constEnd())
            continue;
        TPropostaVisita p;
        p.IdContoTp = c.IdContoTp;
        p.IdConto = c.IdConto;
        p.IdDestinazione = c.IdDestinazione;
        p.RagioneSociale = c.RagioneSociale;
        p.Referente = c.Referente;
        p.IdTipoAttivita = TestoGiro(&q, "IdTipoAttivita");
        TField *inizio = Campo(&q, "DataInizio");
        p.DataInizio = inizio->IsNull() ? 0 : inizio->AsDateTime();
        // The date scale counts in days: a last start on 10 March at 09:30 with 30 days proposes 9
        // April at 09:30.
        p.Giorni = *periodo;
        // Whole days keep the time of day of the last start.
        p.DataMovim = p.DataInizio + p.Giorni;
        proposte << p;
    }
    return proposte;
}

// The checks run in a fixed order and the first failure wins, so the user sees one message at a
// time. Texts made of blanks count as missing, and a date of 0 as not set.
QString ControlloGiroVisite(const TParametriGiroVisite &p, bool ricercaFatta)
{
    if (p.IdTipoAttivita.trimmed().isEmpty())
        return QStringLiteral("Impostare codice causale attività");
    if (p.Descrizione.trimmed().isEmpty())
        return QStringLiteral("Impostare descrizione attività");
    if (p.Data == 0)
        return QStringLiteral("Impostare la data !");
    if (!ricercaFatta)
        return QStringLiteral("Ricerca movimenti non effettuata !");
    return {};
}

// Works through the proposals in order: filter, protocol number, movement row, then one detail row
// per assigned user. A failure at any point leaves through the catch block, so no movement stays
// without its users.
int ScriviGiroVisite(TXDatabase &db, TDMIXCOM &modulo, const QList<TPropostaVisita> &proposte,
                     const TParametriGiroVisite &p, const std::function<void(int)> &avanzamento)
{
    // Owns both tables, which are therefore released on the normal return and on an exception
    // alike.
    QObject proprietario;
    TXClientTable *mov = Tabella(db, "xcom_Movimenti", &proprietario);
    TXClientTable *movD = Tabella(db, "xcom_MovimentiD", &proprietario);
    mov->Open();
    movD->Open();
    int anno = 0, mese = 0, giorno = 0;
    // The protocol year comes from the run's date, not from the visit's: a run dated December
    // numbers a January visit in the old year.
    DecodeDate(p.Data, anno, mese, giorno);
    int scritti = 0;
    db.StartTransaction();
    try {
        int passo = 0;
        for (const TPropostaVisita &r : proposte) {
            // Called before the filter, so the position also counts the proposals that are skipped
            // and can reach the size of the list.
            if (avanzamento)
                avanzamento(++passo);
            // Both sides are cut to the day, so a limit of 30 June still takes a visit proposed
            // for 30 June at 15:00.
            if (r.FlSelez != 1 || (p.DataFine != 0 && DateOf(r.DataMovim) > DateOf(p.DataFine)))
                continue;
            // The number is taken and the counter advanced for each movement inside the
            // transaction. A negative number or a refused update ends the whole run, not just this
            // row.
            const int numero = modulo.GetProtocollo(modulo.trsProgressivo(), 0, anno);
            if (numero < 0 || !modulo.SetProtocollo(modulo.trsProgressivo(), 0, anno, numero, 0))
                throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
            const double ora = OraCorrenteCRM();
            mov->Append();
            Campo(mov, "Data")->SetAsDateTime(p.Data);
            Campo(mov, "Anno")->SetAsInteger(anno);
            Campo(mov, "Numero")->SetAsInteger(numero);
            Campo(mov, "IdContoTp")->SetAsString(r.IdContoTp);
            Campo(mov, "IdConto")->SetAsString(r.IdConto);
            Campo(mov, "IdDestinazione")->SetAsInteger(r.IdDestinazione);
            // The type written is the one chosen for the run; the type of the last activity stays
            // in the proposal.
            Campo(mov, "IdTipoAttivita")->SetAsString(p.IdTipoAttivita);
            Campo(mov, "OraIni")->SetAsFloat(ora);
            Campo(mov, "OraFin")->SetAsFloat(ora);
            Campo(mov, "OraIns")->SetAsFloat(ora);
            Campo(mov, "DataInizio")->SetAsDateTime(r.DataMovim);
            Campo(mov, "DataFine")->SetAsDateTime(r.DataMovim);
            if (p.FlDescrizione == 1)
                Campo(mov, "Descrizione")->SetAsString(p.Descrizione);
            Campo(mov, "Note")->SetAsString(p.Note);
            Campo(mov, "IdOperatore")->SetAsInteger(p.IdOperatore);
            Campo(mov, "IdContatto")->SetAsInteger(r.Contatto);
            Campo(mov, "FlStato")->SetAsInteger(p.FlStato);
            Campo(mov, "IdTipoEsito")->SetAsString(p.IdTipoEsito);
            Campo(mov, "FlOrigine")->SetAsInteger(3);
            // State 1 is the one that carries closing data; with any other state the closing
            // columns are left untouched.
            if (p.FlStato == 1) {
                Campo(mov, "OraChiusura")->SetAsFloat(ora);
                Campo(mov, "DataChiusura")->SetAsDateTime(p.DataLavoro);
            }
            // The agents are read from the account's row with destination 0, even when the visit
            // is for another destination. Without such a row both agents stay unset.
            QSqlQuery a = db.Esegui(QStringLiteral("SELECT IdAgente1, IdAgente2 FROM vXCOM_anagrafiche WHERE IdContoTp = ") +
                                    QuotedStrN(r.IdContoTp) + QStringLiteral(" AND IdConto = ") + QuotedStrN(r.IdConto) +
                                    QStringLiteral(" AND IdDestinazione = 0"));
            if (a.next()) {
                Campo(mov, "IdAgente1")->SetAsString(a.value(0).toString());
                Campo(mov, "IdAgente2")->SetAsString(a.value(1).toString());
            }
            mov->Post();
            // The key is read back after Post because nothing here assigns it, and the detail rows
            // need it to point to their movement.
            const qint64 k = Campo(mov, "KMovimenti")->AsLargeInt();
            const QList<int> utenti = p.Utenti.isEmpty() ? QList<int>{p.IdOperatore} : p.Utenti;
            for (int u : utenti) {
                movD->Append();
                Campo(movD, "KMovimenti")->SetAsVariant(QVariant::fromValue<qint64>(k));
                Campo(movD, "IdOperatore")->SetAsInteger(u);
                movD->Post();
            }
            ++scritti;
        }
        db.Commit();
    } catch (...) {
        // The check avoids a rollback when no transaction is open any more; the original error
        // then goes on to the caller.
        if (db.InTransaction())
            db.Rollback();
        throw;
    }
    return scritti;
}
