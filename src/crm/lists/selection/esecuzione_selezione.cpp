/*
 * Builds the SQL that picks accounts, leads and contact persons, and writes the chosen ones into a
 * send list. The SQL functions return lists of lines, and ConCondizione puts the caller's
 * condition in place of their WHERE line. That condition is plain text, so the table aliases it
 * uses must be those of the query it goes into. PreparaListaInvio runs the selection and writes
 * one head row and its detail rows in a single transaction, while ContaAnagraficheEtichette only
 * counts.
 */
#include "crm/lists/selection/esecuzione_selezione.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/query.h"
#include "data/scrittura_righe.h"
#include "data/sql_testo.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace
{

// The query belongs to owner, which deletes it; callers must not. It is returned closed, so its
// SQL can still be changed.
TXQuery *NuovaQuery(TXDatabase &db, const QStringList &sql, QObject *owner)
{
    auto *q = new TXQuery(owner);
    q->UsaDizionario = false;
    q->SetDatabase(&db);
    q->SetSQL(sql);
    return q;
}

TXClientTable *TabellaLista(TXDatabase &db, const char *tabella, QObject *owner)
{
    auto *t = new TXClientTable(owner);
    t->SetDBConnection(&db);
    t->SetXTableName(QLatin1String(tabella));
    t->SetXWhereVuoto(QStringLiteral("IdLista = ''"));
    return t;
}

// A column the query lacks gives an empty text instead of an error.
QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

} // namespace

// alias names the table that holds the xcomId columns: C for accounts, D for leads, so "D" joins
// the sources on D.xcomIdFonte. The LEFT JOINs keep rows without a code. F, S, T, V, P and PE are
// taken by these joins and can't be used again in the same query.
QStringList JoinDescrizioniCrm(const char *alias)
{
    const QString a = QLatin1String(alias);
    return {QStringLiteral("LEFT JOIN xcom_FontiAcq F ON F.IdFonte = %1.xcomIdFonte").arg(a),
            QStringLiteral("LEFT JOIN xcom_StatoAnagr S ON S.IdStato = %1.xcomIdStato").arg(a),
            QStringLiteral("LEFT JOIN xcom_TipoAnagrafica T ON T.IdTipologia = %1.xcomIdTipologia").arg(a),
            QStringLiteral("LEFT JOIN xcom_TipoValutazione V ON V.IdValutazione = %1.xcomIdValutazione").arg(a),
            QStringLiteral("LEFT JOIN xcom_TipoPriorita P ON P.IdPriorita = %1.xcomIdPriorita").arg(a),
            QStringLiteral("LEFT JOIN xcom_TipoPeriodicita PE ON PE.IdPeriodicita = %1.xcomIdPeriodicita").arg(a)};
}

// Both forms supply the columns PreparaListaInvio looks up by name, from IdContoTp to Referente;
// dropping one breaks it. For leads the destination is a constant 0. The lines are joined as they
// stand, so a line that continues the column list needs its comma at the end of the previous line
// or at its own start.
QStringList SQLListaInvio(TTipoSelezione tipo)
{
    QStringList sql;
    if (tipo == TTipoSelezione::Conti) {
        sql << QStringLiteral("SELECT C.IdContoTp, C.IdConto, C.RagioneSociale, C.Email, C.IdDestinazione, ")
            << QStringLiteral("C.xcomEmail, C.TelFax, C.Referente, C.xcomIdPeriodicita")
            << QStringLiteral("FROM vxcom_Anagrafiche C") << JoinDescrizioniCrm("C");
    } else {
        // The lead's columns, then those of its CRM row it lacks: no name comes twice.
        sql << QStringLiteral("SELECT C.IdContoTp, C.IdConto, C.RagioneSociale, C.DatiAggiuntivi, C.Indirizzo, "
                              "C.IdCap, C.Localita, C.IdProvincia, C.IdNazione, C.Email, C.TelFax, C.Telefono1, "
                              "C.Referente, C.IdAgente1, C.IdAgente2, ")
            << QStringLiteral("cast(0 as int) as IdDestinazione, D.xcomEmail, D.xcomIdPeriodicita, F.DsFonte, "
                              "S.DsStato as DsStatoAnagr, T.DsTipologia, V.DsValutazione")
            << QStringLiteral(", 1 as FlAbilita, cast( '' as Nvarchar(50)) as  IndirizzoEmail")
            << QStringLiteral("FROM xcom_lead C")
            << QStringLiteral("LEFT JOIN xcom_DatiAggCFP D ON (D.IdContoTp = C.IdContoTp AND D.IdConto = C.IdConto "
                              "AND D.IdDestinazione = 0)")
            << JoinDescrizioniCrm("D");
    }
    // The condition line sits after the joins, so what replaces it can name their aliases as well.
    // The order by type and account decides the order in which list rows are written.
    sql << QStringLiteral("WHERE C.IdConto = 'TT'") << QStringLiteral("ORDER BY C.IdContoTp, C.IdConto");
    return sql;
}

// The person's name comes out as Referente and its Progressivo as Contatto, the names under which
// PreparaListaInvio reads them.
QStringList SQLContattiLista()
{
    return {QStringLiteral("SELECT C.IdContoTp, C.IdConto, C.RagioneSociale as Referente, C.Email, "),
            QStringLiteral("C.TelFax, CA.xcomFlPriorita, C.Progressivo as Contatto"), QStringLiteral("FROM contatti C"),
            QStringLiteral("LEFT JOIN xcom_DatiAggCont CA ON (CA.IdContoTp = C.IdContoTp AND CA.IdConto = C.IdConto "
                           "AND CA.Progressivo = C.Progressivo)"),
            QStringLiteral("WHERE C.IdConto = 'TT'"), QStringLiteral("ORDER BY C.IdContoTp, C.IdConto")};
}

// The two tables are not joined, so each state is paired with each language: 5 states and 4
// languages make 20 rows. Minimum and maximum are the same as for each table alone, but one empty
// table empties the product and makes all four values null.
QStringList SQLMinMaxSelezione()
{
    return {QStringLiteral("SELECT Min( S.IdStato ) AS MinIdStato, Max( S.IdStato ) AS MaxIdStato, "),
            QStringLiteral("Min( L.IdLingua ) AS MinIdLingua, Max( L.IdLingua ) AS MaxIdLingua"),
            QStringLiteral("FROM StatoConti S, Lingue L")};
}

// The first line must hold the complete SELECT and nothing more, because ContaAnagraficheEtichette
// overwrites it. The description joins are absent, so a condition can name only C for accounts,
// and C and D for leads.
QStringList SQLConteggioEtichette(TTipoSelezione tipo)
{
    if (tipo == TTipoSelezione::Conti)
        return {QStringLiteral("SELECT C.*"), QStringLiteral("FROM vXCOM_Anagrafiche C"),
                QStringLiteral("WHERE C.IdContoTP = ''")};
    return {QStringLiteral("SELECT C.*"), QStringLiteral("FROM xcom_Lead C"),
            QStringLiteral("LEFT JOIN xcom_DatiAggCFP D ON (D.IdContoTp = C.IdContoTp AND D.IdConto = C.IdConto AND "
                           "D.IdDestinazione = 0)"),
            QStringLiteral("WHERE C.IdContoTP = ''")};
}

// Works on its own copy of the lines, so the caller's list is not changed.
QStringList ConCondizione(QStringList sql, const QString &where)
{
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), where);
    return sql;
}

// Returns false for a code already in use, for an empty selection and for a failure, each with a
// message to the user. righe may be null and is set only on success.
bool PreparaListaInvio(TXDatabase &db, const QString &where, const TDatiListaInvio &dati, int *righe)
{
    // Owns the queries and tables made below, so each way out frees them. Declared outside the
    // try, it still holds them while the catch block rolls back.
    QObject proprietario;
    // These flags record what has been started, so the catch block undoes only that.
    bool progresso = false;
    bool riserva = false;
    int scritte = 0;
    try {
        // Asked before anything is written or reserved, so a refusal has nothing to undo.
        if (db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = ") +
                         QuotedStrN(dati.IdLista))
                .toInt() > 0) {
            MostraInformazione(QStringLiteral("Codice Lista Già presente !"));
            return false;
        }
        TXQuery *q = NuovaQuery(db, ConCondizione(SQLListaInvio(dati.Tipo), where), &proprietario);
        q->Open();
        if (q->Eof()) {
            MostraInformazione(QStringLiteral("Nessun nominativo trovato !"));
            return false;
        }
        // Sizes both the progress display and the blocks of counters.
        const int totale = q->RecordCount();
        TXQuery *qContatti = NuovaQuery(db, SQLContattiLista(), &proprietario);
        TXClientTable *testa = TabellaLista(db, "xcom_ListaInvioT", &proprietario);
        testa->Open();

        Ui().ProgressoInizio(QStringLiteral("Preparazione in corso..."), totale);
        progresso = true;
        // One transaction: a failure leaves no half list behind, and the code stays free.
        db.StartTransaction();
        testa->Append();
        testa->FieldByName(QStringLiteral("IdLista"))->SetAsString(dati.IdLista);
        testa->FieldByName(QStringLiteral("DsLista"))->SetAsString(dati.DsLista);
        testa->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(dati.DataCreazione);
        testa->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(dati.IdOperatore);
        // FlTipoLista is optional: a head table without it is still written. Leads are marked 1
        // and accounts 0.
        if (TField *f = testa->FindField(QStringLiteral("FlTipoLista")))
            f->SetAsInteger(dati.Tipo == TTipoSelezione::Lead ? 1 : 0);
        testa->Post();

        // The rows are written as the table's client dataset would write them, through one prepared
        // statement; their counters are taken in blocks, one short transaction on the counters for
        // a block instead of one for each row.
        const QString tabellaRighe = QStringLiteral("xcom_ListaInvioR");
        TXScritturaRighe scrittura(&db, tabellaRighe);
        // Imposta works with column positions, so the names are resolved once here and not again
        // for each row.
        const int cLista = scrittura.Colonna(QStringLiteral("IdLista"));
        const int cTipo = scrittura.Colonna(QStringLiteral("IdContoTp"));
        const int cConto = scrittura.Colonna(QStringLiteral("IdConto"));
        const int cDestinazione = scrittura.Colonna(QStringLiteral("IdDestinazione"));
        const int cContatto = scrittura.Colonna(QStringLiteral("Contatto"));
        const int cRagione = scrittura.Colonna(QStringLiteral("RagioneSociale"));
        const int cEmail = scrittura.Colonna(QStringLiteral("EMail"));
        const int cFax = scrittura.Colonna(QStringLiteral("TelFax"));
        const int cReferente = scrittura.Colonna(QStringLiteral("Referente"));
        // Kept by every row; each row's counter is taken when it is written.
        scrittura.Imposta(cLista, dati.IdLista);
        int passo = 0;
        int riservati = 0;
        const auto scrivi = [&](const QString &tipo, const QString &conto, int destinazione, int contatto,
                                const QString &ragione, const QString &email, const QString &fax, const QString &referente) {
            // riservati counts what is left of the block, one for each row written. passo already
            // includes the current account, hence the + 1: with 250 accounts the first row
            // reserves max(100, 250 - 1 + 1) = 250. If contact persons use these up by account
            // 120, the next block is max(100, 131) = 131; at the last account it is 100.
            if (riservati == 0) {
                // Enough for the accounts still to come; contact persons may ask for more.
                riservati = std::max(100, totale - passo + 1);
                RiservaContatori(db, tabellaRighe, riservati);
                riserva = true;
            }
            --riservati;
            scrittura.Imposta(cTipo, tipo);
            scrittura.Imposta(cConto, conto);
            scrittura.Imposta(cDestinazione, destinazione);
            scrittura.Imposta(cContatto, contatto);
            scrittura.Imposta(cRagione, ragione);
            scrittura.Imposta(cEmail, email);
            scrittura.Imposta(cFax, fax);
            scrittura.Imposta(cReferente, referente);
            scrittura.Scrivi();
            ++scritte;
        };
        // The account's fields are looked up once: the loop reads them for every row.
        const bool contatti = dati.Tipo == TTipoSelezione::Conti;
        TField *fTipo = q->FieldByName(QStringLiteral("IdContoTp"));
        TField *fConto = q->FieldByName(QStringLiteral("IdConto"));
        TField *fDestinazione = q->FieldByName(QStringLiteral("IdDestinazione"));
        TField *fRagione = q->FieldByName(QStringLiteral("RagioneSociale"));
        TField *fEmail = q->FieldByName(QStringLiteral("Email"));
        TField *fEmailCrm = q->FieldByName(QStringLiteral("xcomEmail"));
        TField *fFax = q->FieldByName(QStringLiteral("TelFax"));
        TField *fReferente = q->FieldByName(QStringLiteral("Referente"));
        for (q->First(); !q->Eof(); q->Next()) {
            // Pending events are handled at the first account and then after each hundred, so the
            // window keeps repainting without the cost of doing so on each row.
            if (passo % 100 == 0)
                QCoreApplication::processEvents();
            Ui().ProgressoAvanza(++passo);
            const QString tipo = fTipo->AsString();
            const QString conto = fConto->AsString();
            // FlContatti 0 writes the account alone, 1 only its contact persons, and other values
            // both. Leads get their own row whatever the value. With 1, an account without
            // matching contacts leaves no row in the list.
            if (!contatti || dati.FlContatti != 1) {
                // The CRM address wins over the ordinary one.
                QString email = fEmailCrm->AsString();
                if (email.isEmpty())
                    email = fEmail->AsString();
                // Contact number 0 marks the account's own row; the rows of persons carry their
                // Contatto number and destination 0.
                scrivi(tipo, conto, fDestinazione->AsString().toInt(), 0, fRagione->AsString(), email, fFax->AsString(),
                       fReferente->AsString());
            }
            if (contatti && dati.FlContatti != 0) {
                // One query object serves all the accounts: it is closed, given the condition for
                // this account and opened again. Persons keep the account's RagioneSociale, while
                // address, fax and Referente are their own.
                qContatti->Close();
                qContatti->SetSQL(ConCondizione(SQLContattiLista(),
                                                CondizioneContattiConto(tipo, conto, dati.TipologiaContatti)));
                for (qContatti->Open(); !qContatti->Eof(); qContatti->Next())
                    scrivi(tipo, conto, 0, Testo(qContatti, "Contatto").toInt(), fRagione->AsString(),
                           Testo(qContatti, "Email"), Testo(qContatti, "TelFax"), Testo(qContatti, "Referente"));
            }
        }
        // The rows are committed before the counters are released, so the block stays reserved as
        // long as rows could still need it.
        db.Commit();
        RilasciaContatori(db, QStringLiteral("xcom_ListaInvioR"));
        Ui().ProgressoFine();
        progresso = false;
        if (righe)
            *righe = scritte;
        MostraInformazione(QStringLiteral("Preparazione terminata !"));
        return true;
    } catch (const std::exception &e) {
        // The error may come before the transaction starts or after the commit, and then there is
        // nothing to roll back.
        if (db.InTransaction())
            db.Rollback();
        // riserva is set only after a reservation succeeded, so an earlier failure skips the
        // release.
        if (riserva)
            RilasciaContatori(db, QStringLiteral("xcom_ListaInvioR"));
        if (progresso)
            Ui().ProgressoFine();
        // EXError carries its text as a QString; for other exceptions what() is read as UTF-8.
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraInformazione(x ? x->Message() : QString::fromUtf8(e.what()));
        return false;
    }
}

// Replaces "SELECT C.*" with a count and keeps the tables, the joins and the condition, so the
// number matches the rows the full query would return. Errors go to the caller, unlike in
// PreparaListaInvio.
int ContaAnagraficheEtichette(TXDatabase &db, TTipoSelezione tipo, const QString &where)
{
    QStringList sql = ConCondizione(SQLConteggioEtichette(tipo), where);
    sql[0] = QStringLiteral("SELECT COUNT(*)");
    return db.ValoreSQL(sql.join(QLatin1Char('\n'))).toInt();
}
