/*
 * Matches the lines of a mailing's return file to accounts, then records consents, activity
 * movements or both for the rows marked 1. The file reader fills the preview laid out by
 * CreaAnteprima and calls Completa, through Passi, to find the account of a row and set its mark.
 * Elabora runs later on that preview, inside one transaction, and does not repeat the matching:
 * the mark in FlSelez is what links the two phases.
 */
#include "crm/lists/imports/import_ritorni.h"

#include "base/errori.h"
#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/lists/imports/import_conti.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/sql_testo.h"

#include <QSqlQuery>

namespace {

QString TestoRitorni(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// A missing column counts as 0, which means not selected for FlSelez and the account itself for
// Contatto. CampoRitorni below raises instead, for columns that must exist.
int Intero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsInteger() : 0;
}

TField *CampoRitorni(TDataSet *ds, const char *campo) { return ds->FieldByName(QLatin1String(campo)); }

// Elabora passes KMovimenti = -1, meant to match no movement, so the table opens without existing
// rows and serves for appending.
void ApriTabella(TXClientTable &t, TXDatabase *db, const char *tabella, const char *vuoto)
{
    t.SetDBConnection(db);
    t.SetXTableName(QLatin1String(tabella));
    t.SetXWhereVuoto(QLatin1String(vuoto));
    t.Open();
}

} // namespace

TImportRitorni::TImportRitorni(TXDatabase *Db, TDMIXCOM *Modulo) : FDb(Db), FModulo(Modulo) {}

// The widths are limits: the file reader refuses a text longer than its column, so a
// nine-character code does not enter the eight-character IdConto.
void TImportRitorni::CreaAnteprima(TXCustomClientDataSet *Anteprima)
{
    Anteprima->Close();
    Anteprima->FieldDefs.Clear();
    Anteprima->FieldDefs.Add(QStringLiteral("IdContoTp"), ftWideString, 2);
    Anteprima->FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
    Anteprima->FieldDefs.Add(QStringLiteral("IdDestinazione"), ftInteger);
    Anteprima->FieldDefs.Add(QStringLiteral("Contatto"), ftInteger);
    Anteprima->FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
    Anteprima->FieldDefs.Add(QStringLiteral("email"), ftWideString, 100);
    Anteprima->FieldDefs.Add(QStringLiteral("lista"), ftWideString, 22);
    Anteprima->FieldDefs.Add(QStringLiteral("KInvioT"), ftInteger);
    Anteprima->FieldDefs.Add(QStringLiteral("Stato"), ftWideString, 8);
    Anteprima->FieldDefs.Add(QStringLiteral("FlSelez"), ftInteger);
    Anteprima->FieldDefs.Add(QStringLiteral("FlImport"), ftInteger);
    Anteprima->FieldDefs.Add(QStringLiteral("RagioneSociale"), ftWideString, 50);
    Anteprima->CreateDataSet();
    Anteprima->SetLogChanges(false);
}

// The preparation step stays empty and the reader skips it. The lambda holds this, so the object
// must outlive the reading.
TPassiImport TImportRitorni::Passi(TDateTime DataLavoro)
{
    TPassiImport p;
    p.Completamento = [this, DataLavoro](TDataSet *ds) { Completa(ds, DataLavoro); };
    return p;
}

// An empty name does not mean a missing account, so trovato carries that answer. Among several
// rows the lowest IdDestinazione gives the name.
QString TImportRitorni::RagioneSociale(const QString &IdContoTp, const QString &IdConto, bool &trovato)
{
    trovato = false;
    if (IdConto.isEmpty())
        return QString();
    QSqlQuery q = FDb->Esegui(QStringLiteral("SELECT RagioneSociale FROM vXCOM_Anagrafiche WHERE IdContoTp = ") +
                              QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto) +
                              QStringLiteral(" ORDER BY IdDestinazione"));
    if (!q.next())
        return QString();
    trovato = true;
    return q.value(0).toString();
}

// The key in the file wins; the e-mail address is tried when that key finds no account. A match by
// address replaces the row's account type, code and contact.
void TImportRitorni::Completa(TDataSet *ds, TDateTime DataLavoro)
{
    bool abbinato = false;
    const QString ragione = RagioneSociale(TestoRitorni(ds, "IdContoTp"), TestoRitorni(ds, "IdConto"), abbinato);
    if (abbinato) {
        CampoRitorni(ds, "RagioneSociale")->SetAsString(ragione);
    } else {
        const QString email = TestoRitorni(ds, "email");
        QString tp, conto;
        int contatto = 0;
        if (!email.isEmpty() && FModulo && FModulo->TrovaAnagraficaDaMail(email, tp, conto, contatto)) {
            CampoRitorni(ds, "IdContoTp")->SetAsString(tp);
            CampoRitorni(ds, "IdConto")->SetAsString(conto);
            CampoRitorni(ds, "Contatto")->SetAsInteger(contatto);
            // The address owner must also be found in the view: otherwise the row keeps the new
            // key but still gets the error mark.
            const QString r = RagioneSociale(tp, conto, abbinato);
            if (abbinato)
                CampoRitorni(ds, "RagioneSociale")->SetAsString(r);
        }
    }
    // A row the model gives no destination or contact is the account's own.
    for (const char *c : {"IdDestinazione", "Contatto"})
        if (CampoRitorni(ds, c)->IsNull())
            CampoRitorni(ds, c)->SetAsInteger(0);
    CampoRitorni(ds, "FlImport")->SetAsInteger(1);
    // Elabora skips a row marked 2, so an unmatched one is left out unless its mark is changed in
    // the preview.
    CampoRitorni(ds, "FlSelez")->SetAsInteger(abbinato ? int(SegnoSelezionato) : int(SegnoErrore));
    // A zero date counts as missing too. RegistraConsenso later stores this value in xcomDataMail.
    TField *data = CampoRitorni(ds, "Data");
    if (data->IsNull() || data->AsDateTime() == 0)
        data->SetAsDateTime(DataLavoro);
}

// Stops at the first refusal. Operation 1 passes with the activity's type, description and date
// all empty, because it writes no movement.
QString TImportRitorni::ControllaParametri(const TParametriRitorni &Par)
{
    if (Par.FlOperazione < 1 || Par.FlOperazione > 3)
        return QStringLiteral("Nessun tipologia di elaborazione selezionata");
    if (Par.FlOperazione == 2 || Par.FlOperazione == 3) {
        if (Par.IdTipoAttivita.trimmed().isEmpty())
            return QStringLiteral("Impostare codice causale attività");
        if (Par.Descrizione.trimmed().isEmpty())
            return QStringLiteral("Impostare descrizione attività");
        if (Par.Data == 0)
            return QStringLiteral("Impostare la data !");
    }
    return QString();
}

// Contatto chooses the record: 12 goes to xcom_DatiAggCont under Progressivo 12, while 0 goes to
// xcom_DatiAggCFP under IdDestinazione 0. It opens no transaction of its own and relies on the one
// started by Elabora.
void TImportRitorni::RegistraConsenso(TDataSet *riga, TDateTime DataLavoro, int IdOperatore)
{
    const int contatto = Intero(riga, "Contatto");
    const QString tabella = contatto != 0 ? QStringLiteral("xcom_DatiAggCont") : QStringLiteral("xcom_DatiAggCFP");
    const QString chiave = QStringLiteral(" WHERE IdContoTp = ") + QuotedStrN(TestoRitorni(riga, "IdContoTp")) +
                           QStringLiteral(" AND IdConto = ") + QuotedStrN(TestoRitorni(riga, "IdConto")) +
                           (contatto != 0 ? QStringLiteral(" AND Progressivo = ") + QString::number(contatto)
                                          : QStringLiteral(" AND IdDestinazione = 0"));
    const QString data = FDb->FormatDataSQL(riga->FieldByName(QStringLiteral("Data"))->AsDateTime());
    // A second preview row with the same key finds the record written by the first and updates it,
    // so the later row's date stays.
    if (FDb->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + chiave).toInt() > 0) {
        FDb->ExecuteDirect(QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET xcomFlMail = 1, xcomDataMail = ") +
                           data + chiave);
        return;
    }
    // An account or contact without its CRM row still records the opt-out: the row is created.
    FDb->ExecuteDirect(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (IdContoTp, IdConto, ") +
                       (contatto != 0 ? QStringLiteral("Progressivo") : QStringLiteral("IdDestinazione")) +
                       QStringLiteral(", xcomFlMail, xcomDataMail, xcomIdOperatore, xcomDataCre) VALUES (") +
                       QuotedStrN(TestoRitorni(riga, "IdContoTp")) + QStringLiteral(", ") +
                       QuotedStrN(TestoRitorni(riga, "IdConto")) + QStringLiteral(", ") + QString::number(contatto) +
                       QStringLiteral(", 1, ") + data + QStringLiteral(", ") + QString::number(IdOperatore) +
                       QStringLiteral(", ") + FDb->FormatDataSQL(DataLavoro) + QStringLiteral(")"));
}

// Walks the preview once and leaves its cursor at the end. Operations 2 and 3 need the module
// given to the constructor, for numbers and follow-ups; operation 1 does not use it.
int TImportRitorni::Elabora(TDataSet *Anteprima, const TParametriRitorni &Par, TDataSet *Utenti, TDateTime DataLavoro,
                            int IdOperatore, const std::function<void(int)> &Passo)
{
    const QString rifiuto = ControllaParametri(Par);
    if (!rifiuto.isEmpty())
        throw EXError(rifiuto);
    if (!Anteprima || !Anteprima->Active())
        throw EXError(QStringLiteral("Nessun dato importato da elaborare"));
    const bool consenso = Par.FlOperazione == 1 || Par.FlOperazione == 2;
    const bool attivita = Par.FlOperazione == 2 || Par.FlOperazione == 3;

    // Two data sets on one table: the follow-up gets successivo, so movimento can stay on the row
    // it starts from.
    TXClientTable movimento, successivo, utenti;
    ApriTabella(movimento, FDb, "xcom_Movimenti", "KMovimenti = -1");
    ApriTabella(successivo, FDb, "xcom_Movimenti", "KMovimenti = -1");
    ApriTabella(utenti, FDb, "xcom_MovimentiD", "KMovimenti = -1");

    // The outcome's closing text and recipients, read once for the run.
    QString testoChiusura;
    int destChiusura = 0, destSucc = 0;
    if (attivita && !Par.IdTipoEsito.isEmpty()) {
        QSqlQuery q = FDb->Esegui(QStringLiteral("SELECT IdTestoChiusura, FlTipoDestChiusura, FlTipoDestAttSucc "
                                                 "FROM xcom_Esiti WHERE IdTipoEsito = ") +
                                  QuotedStrN(Par.IdTipoEsito));
        if (q.next()) {
            testoChiusura = q.value(0).toString();
            destChiusura = q.value(1).toInt();
            destSucc = q.value(2).toInt();
        }
    }
    int anno = 0, mese = 0, giorno = 0;
    DecodeDate(Par.Data, anno, mese, giorno);

    int elaborate = 0;
    FDb->StartTransaction();
    try {
        // Counts the skipped rows too: 10 rows with 4 marked give 10 calls of Passo and a result
        // of 4.
        int n = 0;
        for (Anteprima->First(); !Anteprima->Eof(); Anteprima->Next()) {
            if (Passo)
                Passo(++n);
            if (Intero(Anteprima, "FlSelez") != SegnoSelezionato)
                continue;
            if (consenso)
                RegistraConsenso(Anteprima, DataLavoro, IdOperatore);
            if (attivita) {
                const int numero = FModulo->GetProtocollo(FModulo->trsProgressivo(), 0, anno);
                // A negative number or a refused update stops the whole run, not just this row:
                // the exception reaches the catch below.
                if (numero < 0 || !FModulo->SetProtocollo(FModulo->trsProgressivo(), 0, anno, numero, 0))
                    throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
                // Read once per row, so start, end, insertion and closing carry the same time.
                const double ora = OraCorrenteCRM();
                TDataSet *m = &movimento;
                m->Append();
                CampoRitorni(m, "Data")->SetAsDateTime(Par.Data);
                CampoRitorni(m, "Anno")->SetAsInteger(anno);
                CampoRitorni(m, "Numero")->SetAsInteger(numero);
                CampoRitorni(m, "IdContoTp")->SetAsString(TestoRitorni(Anteprima, "IdContoTp"));
                CampoRitorni(m, "IdConto")->SetAsString(TestoRitorni(Anteprima, "IdConto"));
                CampoRitorni(m, "IdDestinazione")->SetAsInteger(Intero(Anteprima, "IdDestinazione"));
                CampoRitorni(m, "IdContatto")->SetAsInteger(Intero(Anteprima, "Contatto"));
                CampoRitorni(m, "IdTipoAttivita")->SetAsString(Par.IdTipoAttivita);
                CampoRitorni(m, "IdTipologiaAtt")->SetAsInteger(Par.IdTipologiaAtt);
                CampoRitorni(m, "IdObiettivo")->SetAsInteger(Par.IdObiettivo);
                CampoRitorni(m, "Descrizione")->SetAsString(Par.Descrizione);
                CampoRitorni(m, "IdTipoEsito")->SetAsString(Par.IdTipoEsito);
                CampoRitorni(m, "IdTipoAttivitaSucc")->SetAsString(Par.IdTipoAttivitaSucc);
                CampoRitorni(m, "FlStato")->SetAsInteger(Par.FlStato);
                CampoRitorni(m, "Note")->SetAsString(Par.Note);
                CampoRitorni(m, "OraIni")->SetAsFloat(ora);
                CampoRitorni(m, "OraFin")->SetAsFloat(ora);
                CampoRitorni(m, "OraIns")->SetAsFloat(ora);
                CampoRitorni(m, "DataInizio")->SetAsDateTime(Par.Data);
                CampoRitorni(m, "DataFine")->SetAsDateTime(Par.Data);
                CampoRitorni(m, "IdOperatore")->SetAsInteger(IdOperatore);
                CampoRitorni(m, "FlOrigine")->SetAsInteger(2);
                CampoRitorni(m, "IdTestoChiusura")->SetAsString(testoChiusura);
                CampoRitorni(m, "FlTipoDestChiusura")->SetAsInteger(destChiusura);
                CampoRitorni(m, "FlTipoDestAttSucc")->SetAsInteger(destSucc);
                if (Par.FlStato == 1) {
                    CampoRitorni(m, "OraChiusura")->SetAsFloat(ora);
                    CampoRitorni(m, "DataChiusura")->SetAsDateTime(DataLavoro);
                }
                // The agents come from the account's first row by IdDestinazione; without a row
                // both columns are left unset.
                QSqlQuery agenti = FDb->Esegui(
                    QStringLiteral("SELECT IdAgente1, IdAgente2 FROM vXCOM_Anagrafiche WHERE IdContoTp = ") +
                    QuotedStrN(TestoRitorni(Anteprima, "IdContoTp")) + QStringLiteral(" AND IdConto = ") +
                    QuotedStrN(TestoRitorni(Anteprima, "IdConto")) + QStringLiteral(" ORDER BY IdDestinazione"));
                if (agenti.next()) {
                    CampoRitorni(m, "IdAgente1")->SetAsString(agenti.value(0).toString());
                    CampoRitorni(m, "IdAgente2")->SetAsString(agenti.value(1).toString());
                }
                agenti.finish();
                m->Post();
                // Read after Post because the code above does not set KMovimenti; the user rows
                // below need it to point to their movement.
                const QVariant k = CampoRitorni(m, "KMovimenti")->AsVariant();

                // With users 4 and 9 ticked the movement gets two user rows; with nobody ticked,
                // or Utenti null or closed, it gets one for the current operator.
                bool qualcuno = false;
                if (Utenti && Utenti->Active())
                    for (Utenti->First(); !Utenti->Eof(); Utenti->Next()) {
                        if (Intero(Utenti, "Selez") != 1)
                            continue;
                        qualcuno = true;
                        utenti.Append();
                        CampoRitorni(&utenti, "KMovimenti")->SetAsVariant(k);
                        CampoRitorni(&utenti, "IdOperatore")->SetAsInteger(Intero(Utenti, "idOperatore"));
                        utenti.Post();
                    }
                if (!qualcuno) {
                    utenti.Append();
                    CampoRitorni(&utenti, "KMovimenti")->SetAsVariant(k);
                    CampoRitorni(&utenti, "IdOperatore")->SetAsInteger(IdOperatore);
                    utenti.Post();
                }
                // The follow-up needs status 1 and a next activity type. movimento must still
                // stand on the row posted above, which is handed over as the old movement.
                if (Par.FlStato == 1 && !Par.IdTipoAttivitaSucc.trimmed().isEmpty()) {
                    TXCOM_MovAttivitaSucc d;
                    d.DSMold = &movimento;
                    d.DSMnew = &successivo;
                    d.DSDold = nullptr;
                    d.DSDnew = &utenti;
                    d.IdTipoEsito = Par.IdTipoEsito;
                    d.IdTipoAttivitaSucc = Par.IdTipoAttivitaSucc;
                    d.IdTipologiaAttSucc = Par.IdTipologiaAttSucc;
                    d.flTipoDestinatariNew = 0;
                    d.FlModDataOraSucc = false;
                    // A false result becomes an exception, so a movement is not kept without the
                    // follow-up it asked for.
                    if (!FModulo->MOV_AttivitaSuccessiva(d))
                        throw EXError(QStringLiteral("Errore in generazione attivita successiva"));
                }
            }
            ++elaborate;
        }
        FDb->Commit();
    } catch (...) {
        // An exception between Append and Post leaves a table in insert or edit state; the pending
        // row is dropped before the rollback.
        for (TXClientTable *t : {&movimento, &successivo, &utenti})
            if (t->State() == dsInsert || t->State() == dsEdit)
                t->Cancel();
        // Commit is inside the try as well, so after its failure the transaction may no longer be
        // open. The caller then receives the original error.
        if (FDb->InTransaction())
            FDb->Rollback();
        throw;
    }
    return elaborate;
}
