/*
 * Supplies the mailing-list screens with SQL text, row filters, account checks and the few writes
 * on the tables xcom_ListaInvioT and xcom_ListaInvioR. Most functions are stateless builders that
 * return a string for the caller to run; the others query or change the database passed to them.
 * CondizioneLista is the shared piece that ties a statement to one list code. Label printing
 * depends on two functions used together: AssicuraListaCopie fills the table of copy numbers that
 * the query from SQLEtichette joins to repeat each row. Failed account lookups are reported by
 * exception, a missing contact by a false result.
 */
#include "crm/lists/mail/liste_invio.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/sql_testo.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

QString Letterale(const QString &testo) { return QuotedStrN(testo); }

// A column absent from the result and a NULL value both come back as an empty string, so callers
// only need to test for empty. The value is trimmed as well, which makes a field of blanks count
// as empty.
QString Testo(const QSqlQuery &q, const char *campo)
{
    const int i = q.record().indexOf(QLatin1String(campo));
    return i < 0 ? QString() : q.value(i).toString().trimmed();
}

} // namespace

// The account types come from the value list that the dictionary attaches to IdContoTp, as
// "value=label" entries separated by character 1.
QList<TVoceTipoConto> TipiContoDizionario(TXDatabase &db)
{
    QList<TVoceTipoConto> voci;
    const auto def = db.GetTabellaDef(QStringLiteral("xcom_ListaInvioR"), QStringLiteral(".deft"));
    const QString elenco = GetListaValori(def.get(), QStringLiteral("IdContoTp"));
    for (const QString &voce : elenco.split(QChar(1), Qt::SkipEmptyParts)) {
        const int uguale = voce.indexOf(QLatin1Char('='));
        // An entry is kept only if something precedes the first "=": "CL=Abc" gives value CL and
        // label Abc, while "=Abc" and "Abc" are dropped. Later "=" signs stay in the label.
        if (uguale > 0)
            voci << TVoceTipoConto{voce.left(uguale), voce.mid(uguale + 1)};
    }
    return voci;
}

// Collects the types to hide, then copies the rest in their original order. With tipoLista 0,
// tipoUtente 0, flFornitore 0 and versioneKP7 302, LE and FP go and FO stays; setting flFornitore
// to 1 removes FO too. A code hidden twice does no harm, since the list is only searched.
QList<TVoceTipoConto> TipiContoLista(const QList<TVoceTipoConto> &tutti, int tipoLista, int tipoUtente,
                                     int flFornitore, int versioneKP7)
{
    QStringList via;
    if (tipoLista != 0) {
        via << QStringLiteral("FO") << QStringLiteral("FP") << QStringLiteral("CP") << QStringLiteral("CL")
            << QStringLiteral("ZZ");
    } else {
        via << QStringLiteral("LE");
        if (tipoUtente != 0 || flFornitore == 1)
            via << QStringLiteral("FO") << QStringLiteral("FP");
    }
    if (versioneKP7 <= 302)
        via << QStringLiteral("FP");
    QList<TVoceTipoConto> restano;
    for (const TVoceTipoConto &v : tutti)
        if (!via.contains(v.Valore, Qt::CaseInsensitive))
            restano << v;
    return restano;
}

QString FiltroRicercaContoLista(const QString &tipo, bool abilitaDD, bool zoomCFD, const QString &filtroAgenti)
{
    // This first condition is present in every case, so each later piece can begin with AND.
    QString filtro = QStringLiteral("IdConto <> '' ");
    // Destinations other than 0 are let through only when both flags are set; with either one off,
    // just the row with IdDestinazione 0 of each account can be found.
    if (!(abilitaDD && zoomCFD))
        filtro += QStringLiteral(" AND IdDestinazione = 0 ");
    // ZZ stands for no restriction on the type, so it adds no condition.
    if (tipo != QLatin1String("ZZ"))
        filtro += QStringLiteral(" AND IdContoTp = ") + Letterale(tipo);
    // The agents' filter is joined as raw SQL, without added parentheses, so it must be a complete
    // condition that can follow AND.
    if (!filtroAgenti.trimmed().isEmpty())
        filtro += QStringLiteral(" AND ") + filtroAgenti;
    return filtro;
}

QString FiltroRicercaContattoLista(const QString &tipo, const QString &conto)
{
    return QStringLiteral(" IdContoTp = ") + Letterale(tipo) + QStringLiteral(" AND IdConto = ") + Letterale(conto) +
           QLatin1Char(' ');
}

// Without an account the result is an empty filter, not a condition on a blank code as in
// FiltroRicercaContattoLista.
QString FiltroRicercaDestinazioneLista(const QString &tipo, const QString &conto)
{
    if (conto.trimmed().isEmpty())
        return {};
    return QStringLiteral("IdContoTp = ") + Letterale(tipo) + QStringLiteral("  AND IdConto = ") + Letterale(conto) +
           QLatin1Char(' ');
}

// The closing space lets callers append "AND ..." directly. The column comes first in the text, so
// SQLEtichette can qualify it by ending its own string with "R.".
QString CondizioneLista(const QString &codice) { return QStringLiteral("IdLista = ") + Letterale(codice) + QLatin1Char(' '); }

// Returns the name, fax and e-mail for a list row, or throws if the account is not found. Type LE
// is looked up in xcom_Lead by type and code alone: destination and agents' filter are ignored
// there. For other types, an account that the agents' filter excludes raises the same error as one
// that does not exist.
TDatiContoLista ControllaContoLista(TXDatabase &db, const QString &tipo, const QString &conto, int destinazione,
                                   const QString &filtroAgenti)
{
    TDatiContoLista dati;
    if (tipo == QLatin1String("LE")) {
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT RagioneSociale, TelFax, EMail FROM xcom_Lead WHERE IdContoTp = ") +
                                Letterale(tipo) + QStringLiteral(" AND IdConto = ") + Letterale(conto));
        if (!q.next())
            throw EXError(QStringLiteral("Codice lead non trovato"));
        dati.RagioneSociale = Testo(q, "RagioneSociale");
        dati.TelFax = Testo(q, "TelFax");
        dati.EMail = Testo(q, "EMail");
        return dati;
    }
    QString sql = QStringLiteral("SELECT RagioneSociale, TelFax, EMail, xcomEMail FROM vXCOM_Anagrafiche WHERE IdContoTp = ") +
                  Letterale(tipo) + QStringLiteral(" AND IdConto = ") + Letterale(conto) +
                  QStringLiteral(" AND IdDestinazione = ") + QString::number(destinazione);
    if (!filtroAgenti.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + filtroAgenti;
    QSqlQuery q = db.Esegui(sql);
    if (!q.next())
        throw EXError(QStringLiteral("Anagrafica non trovata"));
    dati.RagioneSociale = Testo(q, "RagioneSociale");
    dati.TelFax = Testo(q, "TelFax");
    const QString ordinaria = Testo(q, "EMail");
    const QString crm = Testo(q, "xcomEMail");
    // xcomEMail wins whenever it is not blank; EMail is only the fallback.
    dati.EMail = !crm.isEmpty() ? crm : ordinaria;
    return dati;
}

// When no contact matches, nome and email keep the values the caller had in them.
bool ContattoLista(TXDatabase &db, const QString &tipo, const QString &conto, int contatto, QString &nome,
                   QString &email)
{
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT RagioneSociale, EMail FROM Contatti WHERE IdContoTp = ") +
                            Letterale(tipo) + QStringLiteral(" AND IdConto = ") + Letterale(conto) +
                            QStringLiteral(" AND Progressivo = ") + QString::number(contatto));
    if (!q.next())
        return false;
    nome = Testo(q, "RagioneSociale");
    email = Testo(q, "EMail");
    return true;
}

// Both branches supply a WHERE clause ending in a space, so ORDER BY can follow either.
QString SQLElencoListe(bool soloProprie, int utente)
{
    QString sql = QStringLiteral("SELECT * FROM xcom_ListaInvioT ");
    sql += soloProprie ? QStringLiteral("WHERE IdOperatore = '") + QString::number(utente) + QStringLiteral("' ")
                       : QStringLiteral("WHERE IdLista <> '' ");
    return sql + QStringLiteral("ORDER BY IdLista");
}

// An empty result means the code is free. Otherwise the text depends on whether the list belongs
// to this user or to another, whose number is then shown.
QString MessaggioCodicePresente(TXDatabase &db, const QString &codice, int utente)
{
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT IdOperatore FROM xcom_ListaInvioT WHERE ") + CondizioneLista(codice));
    if (!q.next())
        return {};
    const int proprietario = q.value(0).toInt();
    if (proprietario == utente)
        return QStringLiteral("Codice lista già presente ");
    return QStringLiteral("Codice lista già presente per l'utente : ") + QString::number(proprietario);
}

QString SQLStoricoLista(const QString &codice)
{
    return QStringLiteral("SELECT * FROM xcom_StoricoInvio WHERE ") + CondizioneLista(codice);
}

// One history row is enough for the list to count as used.
bool ListaUtilizzata(TXDatabase &db, const QString &codice)
{
    QSqlQuery q = db.Esegui(SQLStoricoLista(codice));
    return q.next();
}

// The rows are deleted before their header, and the statements must run in this order to keep rows
// from being left without one. The history in xcom_StoricoInvio is not touched.
QStringList IstruzioniEliminaLista(const QString &codice)
{
    return {QStringLiteral("DELETE xcom_ListaInvioR WHERE ") + CondizioneLista(codice),
            QStringLiteral("DELETE xcom_ListaInvioT WHERE ") + CondizioneLista(codice)};
}

void EliminaLista(TXDatabase &db, const QString &codice)
{
    // An open transaction is refused because the commit or rollback below would also end the work
    // of whoever opened it.
    if (db.InTransaction())
        throw EXError(QStringLiteral("Elaborazione in corso. Attendere..."));
    db.StartTransaction();
    try {
        for (const QString &s : IstruzioniEliminaLista(codice))
            db.ExecuteDirect(s);
        db.Commit();
    } catch (...) {
        // The transaction may already be closed when the exception arrives, so it is checked
        // before rolling back; the error then goes on to the caller.
        if (db.InTransaction())
            db.Rollback();
        throw;
    }
}

// Only rows with an account code count: 40 such rows at 3 labels each give 120.
int ContaEtichette(TXDatabase &db, const QString &codice, int numEtichette)
{
    const int righe = db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE ") +
                                   CondizioneLista(codice) + QStringLiteral("AND IdConto <> '' "))
                          .toInt();
    return righe * numEtichette;
}

QString SuffissoModelloEtichette(int numBande)
{
    if (numBande == 1)
        return {};
    if (numBande == 2)
        return QStringLiteral("_2");
    // Every number other than 1 and 2 ends here, zero included.
    return QStringLiteral("_3");
}

// Adds the missing copy numbers from 1 to n. With 1 and 2 in the table and n = 4, the count 2 is
// below 4, so the loop runs and inserts 3 and 4. On an empty table MAX is NULL, which toInt reads
// as 0.
void AssicuraListaCopie(TXDatabase &db, int n)
{
    const int presenti = db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ListaCopie")).toInt();
    const int massimo = db.ValoreSQL(QStringLiteral("SELECT MAX(NumCopia) FROM ListaCopie")).toInt();
    if (presenti >= n && massimo >= n)
        return;
    // Inside a caller's transaction the inserts join it, and commit or rollback is left to that
    // caller; only a transaction started here is closed here.
    const bool propria = !db.InTransaction();
    if (propria)
        db.StartTransaction();
    try {
        for (int i = 1; i <= n; ++i)
            if (db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ListaCopie WHERE NumCopia = ") + QString::number(i))
                    .toInt() == 0)
                db.ExecuteDirect(QStringLiteral("INSERT INTO ListaCopie (NumCopia) VALUES (") + QString::number(i) +
                                 QLatin1Char(')'));
        if (propria)
            db.Commit();
    } catch (...) {
        if (propria && db.InTransaction())
            db.Rollback();
        throw;
    }
}

// Gives one result row per label. The join on NumCopia <= numEtichette repeats each list row, so
// with 3 it appears as copies 1, 2 and 3; those numbers must be in ListaCopie beforehand. The
// account, contact and nation are left joins, so a list row whose account is gone still prints,
// with the name stored in the list.
QString SQLEtichette(const QString &codice, int tipoLista, int numEtichette, int ordinamento)
{
    const bool lead = tipoLista == 1;
    // The account's address for a row without contact, the contact person's otherwise.
    const QString anagrafica = lead ? QStringLiteral("xcom_Lead") : QStringLiteral("vXCOM_Anagrafiche");
    const QString legame = lead ? QStringLiteral("A.IdContoTp = R.IdContoTp AND A.IdConto = R.IdConto")
                                : QStringLiteral("A.IdContoTp = R.IdContoTp AND A.IdConto = R.IdConto AND "
                                                 "A.IdDestinazione = R.IdDestinazione");
    const auto colonna = [](const char *nome) {
        // A single arg call replaces all three %1 markers, so the result column keeps the field's
        // own name whichever table it comes from.
        return QStringLiteral("CASE WHEN R.Contatto <> 0 THEN C.%1 ELSE A.%1 END AS %1").arg(QLatin1String(nome));
    };
    QString sql = QStringLiteral("SELECT R.KConta, R.IdContoTp, R.IdConto, R.IdDestinazione, R.Contatto, "
                                 "CASE WHEN R.Contatto <> 0 THEN C.RagioneSociale ELSE "
                                 "COALESCE(A.RagioneSociale, R.RagioneSociale) END AS RagioneSociale, ") +
                  colonna("Indirizzo") + QStringLiteral(", ") + colonna("IdCap") + QStringLiteral(", ") +
                  colonna("Localita") + QStringLiteral(", ") + colonna("IdProvincia") + QStringLiteral(", ") +
                  colonna("IdNazione") +
                  QStringLiteral(", R.Referente, N.Descrizione AS DsNazione, K.NumCopia "
                                 "FROM xcom_ListaInvioR R "
                                 "INNER JOIN ListaCopie K ON K.NumCopia <= ") +
                  QString::number(numEtichette) + QStringLiteral(" LEFT JOIN ") + anagrafica + QStringLiteral(" A ON ") +
                  legame +
                  QStringLiteral(" LEFT JOIN Contatti C ON C.IdContoTp = R.IdContoTp AND C.IdConto = R.IdConto AND "
                                 "C.Progressivo = R.Contatto "
                                 "LEFT JOIN Nazioni N ON N.IdNazione = CASE WHEN R.Contatto <> 0 THEN C.IdNazione ELSE "
                                 "A.IdNazione END "
                                 "WHERE R.") +
                  CondizioneLista(codice);
    if (!lead)
        sql += QStringLiteral("AND R.IdConto <> '' ");
    // KConta before NumCopia keeps the copies of one row together even when two rows share a name.
    // In the second order, rows without a contact (Contatto 0) come before those with a positive
    // contact number.
    sql += ordinamento == 1 ? QStringLiteral("ORDER BY RagioneSociale, R.KConta, K.NumCopia")
                            : QStringLiteral("ORDER BY R.Contatto, R.IdContoTp, R.IdConto, R.KConta, K.NumCopia");
    return sql;
}

// "20100", "Milano" and "MI" give "20100 Milano (MI)"; a blank province leaves out the brackets.
QString RigaLocalitaEtichetta(const QString &cap, const QString &localita, const QString &provincia)
{
    QString riga = cap.trimmed() + QLatin1Char(' ') + localita.trimmed();
    if (!provincia.trimmed().isEmpty())
        riga += QStringLiteral(" (") + provincia.trimmed() + QLatin1Char(')');
    return riga;
}

// Unlike the labels, RagioneSociale here is always the name stored in the list row; a contact's
// name goes into Referente instead. The contact also replaces the e-mail, address and phones, even
// where its own fields are empty.
QString SQLStampaLista(const QString &codice)
{
    const auto colonna = [](const char *nome) {
        return QStringLiteral("CASE WHEN R.Contatto <> 0 THEN C.%1 ELSE A.%1 END AS %1").arg(QLatin1String(nome));
    };
    return QStringLiteral("SELECT R.IdContoTp, R.IdConto, R.IdDestinazione, R.Contatto, R.RagioneSociale, R.TelFax, "
                          "CASE WHEN R.Contatto <> 0 THEN C.EMail ELSE R.EMail END AS EMail, "
                          "CASE WHEN R.Contatto <> 0 THEN C.RagioneSociale ELSE R.Referente END AS Referente, ") +
           colonna("Indirizzo") + QStringLiteral(", ") + colonna("IdCap") + QStringLiteral(", ") + colonna("Localita") +
           QStringLiteral(", ") + colonna("IdProvincia") + QStringLiteral(", ") + colonna("Telefono1") +
           QStringLiteral(", ") + colonna("Telefono2") + QStringLiteral(", ") + colonna("TelCellulare") +
           QStringLiteral(", N.Descrizione AS DsNazione "
                          "FROM xcom_ListaInvioR R "
                          "LEFT JOIN vXCOM_Anagrafiche A ON A.IdContoTp = R.IdContoTp AND A.IdConto = R.IdConto AND "
                          "A.IdDestinazione = R.IdDestinazione "
                          "LEFT JOIN Contatti C ON C.IdContoTp = R.IdContoTp AND C.IdConto = R.IdConto AND "
                          "C.Progressivo = R.Contatto "
                          "LEFT JOIN Nazioni N ON N.IdNazione = CASE WHEN R.Contatto <> 0 THEN C.IdNazione ELSE "
                          "A.IdNazione END "
                          "WHERE R.IdLista = ") +
           QuotedStrN(codice) + QStringLiteral(" ORDER BY R.IdContoTp, R.IdConto, R.IdDestinazione, R.Contatto");
}
