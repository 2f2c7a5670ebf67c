#include "crm/lists/selection/esecuzione_selezione.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace
{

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

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

} // namespace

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
    sql << QStringLiteral("WHERE C.IdConto = 'TT'") << QStringLiteral("ORDER BY C.IdContoTp, C.IdConto");
    return sql;
}

QStringList SQLContattiLista()
{
    return {QStringLiteral("SELECT C.IdContoTp, C.IdConto, C.RagioneSociale as Referente, C.Email, "),
            QStringLiteral("C.TelFax, CA.xcomFlPriorita, C.Progressivo as Contatto"), QStringLiteral("FROM contatti C"),
            QStringLiteral("LEFT JOIN xcom_DatiAggCont CA ON (CA.IdContoTp = C.IdContoTp AND CA.IdConto = C.IdConto "
                           "AND CA.Progressivo = C.Progressivo)"),
            QStringLiteral("WHERE C.IdConto = 'TT'"), QStringLiteral("ORDER BY C.IdContoTp, C.IdConto")};
}

QStringList SQLMinMaxSelezione()
{
    return {QStringLiteral("SELECT Min( S.IdStato ) AS MinIdStato, Max( S.IdStato ) AS MaxIdStato, "),
            QStringLiteral("Min( L.IdLingua ) AS MinIdLingua, Max( L.IdLingua ) AS MaxIdLingua"),
            QStringLiteral("FROM StatoConti S, Lingue L")};
}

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

QStringList ConCondizione(QStringList sql, const QString &where)
{
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), where);
    return sql;
}

bool PreparaListaInvio(TXDatabase &db, const QString &where, const TDatiListaInvio &dati, int *righe)
{
    QObject proprietario;
    bool progresso = false;
    int scritte = 0;
    try {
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
        if (TField *f = testa->FindField(QStringLiteral("FlTipoLista")))
            f->SetAsInteger(dati.Tipo == TTipoSelezione::Lead ? 1 : 0);
        testa->Post();

        // The rows go through one prepared statement: a list of many thousand accounts is written
        // in about the time of the plain INSERTs.
        QSqlQuery riga(db.Connessione());
        if (!riga.prepare(QStringLiteral("INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, "
                                         "IdDestinazione, Contatto, RagioneSociale, EMail, TelFax, Referente) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw EXError(riga.lastError().text());
        const auto scrivi = [&](const QString &tipo, const QString &conto, int destinazione, int contatto,
                                const QString &ragione, const QString &email, const QString &fax, const QString &referente) {
            const QVariantList valori{db.GetContatore(QStringLiteral("xcom_ListaInvioR")), dati.IdLista, tipo, conto,
                                      destinazione, contatto, ragione, email, fax, referente};
            for (int i = 0; i < valori.size(); ++i)
                riga.bindValue(i, valori[i]);
            if (!riga.exec())
                throw EXError(riga.lastError().text());
            ++scritte;
        };
        int passo = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            if (passo % 100 == 0)
                QCoreApplication::processEvents();
            Ui().ProgressoAvanza(++passo);
            const bool contatti = dati.Tipo == TTipoSelezione::Conti;
            const QString tipo = Testo(q, "IdContoTp");
            const QString conto = Testo(q, "IdConto");
            if (!contatti || dati.FlContatti != 1) {
                // The CRM address wins over the ordinary one.
                QString email = Testo(q, "Email");
                if (!Testo(q, "xcomEmail").isEmpty())
                    email = Testo(q, "xcomEmail");
                scrivi(tipo, conto, Testo(q, "IdDestinazione").toInt(), 0, Testo(q, "RagioneSociale"), email,
                       Testo(q, "TelFax"), Testo(q, "Referente"));
            }
            if (contatti && dati.FlContatti != 0) {
                qContatti->Close();
                qContatti->SetSQL(ConCondizione(SQLContattiLista(),
                                                CondizioneContattiConto(tipo, conto, dati.TipologiaContatti)));
                for (qContatti->Open(); !qContatti->Eof(); qContatti->Next())
                    scrivi(tipo, conto, 0, Testo(qContatti, "Contatto").toInt(), Testo(q, "RagioneSociale"),
                           Testo(qContatti, "Email"), Testo(qContatti, "TelFax"), Testo(qContatti, "Referente"));
            }
        }
        db.Commit();
        Ui().ProgressoFine();
        progresso = false;
        if (righe)
            *righe = scritte;
        MostraInformazione(QStringLiteral("Preparazione terminata !"));
        return true;
    } catch (const std::exception &e) {
        if (db.InTransaction())
            db.Rollback();
        if (progresso)
            Ui().ProgressoFine();
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraInformazione(x ? x->Message() : QString::fromUtf8(e.what()));
        return false;
    }
}

int ContaAnagraficheEtichette(TXDatabase &db, TTipoSelezione tipo, const QString &where)
{
    QStringList sql = ConCondizione(SQLConteggioEtichette(tipo), where);
    sql[0] = QStringLiteral("SELECT COUNT(*)");
    return db.ValoreSQL(sql.join(QLatin1Char('\n'))).toInt();
}
