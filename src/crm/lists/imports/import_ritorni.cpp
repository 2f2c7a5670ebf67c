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

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

int Intero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsInteger() : 0;
}

TField *Campo(TDataSet *ds, const char *campo) { return ds->FieldByName(QLatin1String(campo)); }

void ApriTabella(TXClientTable &t, TXDatabase *db, const char *tabella, const char *vuoto)
{
    t.SetDBConnection(db);
    t.SetXTableName(QLatin1String(tabella));
    t.SetXWhereVuoto(QLatin1String(vuoto));
    t.Open();
}

} // namespace

TImportRitorni::TImportRitorni(TXDatabase *Db, TDMIXCOM *Modulo) : FDb(Db), FModulo(Modulo) {}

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

TPassiImport TImportRitorni::Passi(TDateTime DataLavoro)
{
    TPassiImport p;
    p.Completamento = [this, DataLavoro](TDataSet *ds) { Completa(ds, DataLavoro); };
    return p;
}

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

void TImportRitorni::Completa(TDataSet *ds, TDateTime DataLavoro)
{
    bool abbinato = false;
    const QString ragione = RagioneSociale(Testo(ds, "IdContoTp"), Testo(ds, "IdConto"), abbinato);
    if (abbinato) {
        Campo(ds, "RagioneSociale")->SetAsString(ragione);
    } else {
        const QString email = Testo(ds, "email");
        QString tp, conto;
        int contatto = 0;
        if (!email.isEmpty() && FModulo && FModulo->TrovaAnagraficaDaMail(email, tp, conto, contatto)) {
            Campo(ds, "IdContoTp")->SetAsString(tp);
            Campo(ds, "IdConto")->SetAsString(conto);
            Campo(ds, "Contatto")->SetAsInteger(contatto);
            const QString r = RagioneSociale(tp, conto, abbinato);
            if (abbinato)
                Campo(ds, "RagioneSociale")->SetAsString(r);
        }
    }
    // A row the model gives no destination or contact is the account's own.
    for (const char *c : {"IdDestinazione", "Contatto"})
        if (Campo(ds, c)->IsNull())
            Campo(ds, c)->SetAsInteger(0);
    Campo(ds, "FlImport")->SetAsInteger(1);
    Campo(ds, "FlSelez")->SetAsInteger(abbinato ? int(SegnoSelezionato) : int(SegnoErrore));
    TField *data = Campo(ds, "Data");
    if (data->IsNull() || data->AsDateTime() == 0)
        data->SetAsDateTime(DataLavoro);
}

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

void TImportRitorni::RegistraConsenso(TDataSet *riga, TDateTime DataLavoro, int IdOperatore)
{
    const int contatto = Intero(riga, "Contatto");
    const QString tabella = contatto != 0 ? QStringLiteral("xcom_DatiAggCont") : QStringLiteral("xcom_DatiAggCFP");
    const QString chiave = QStringLiteral(" WHERE IdContoTp = ") + QuotedStrN(Testo(riga, "IdContoTp")) +
                           QStringLiteral(" AND IdConto = ") + QuotedStrN(Testo(riga, "IdConto")) +
                           (contatto != 0 ? QStringLiteral(" AND Progressivo = ") + QString::number(contatto)
                                          : QStringLiteral(" AND IdDestinazione = 0"));
    const QString data = FDb->FormatDataSQL(riga->FieldByName(QStringLiteral("Data"))->AsDateTime());
    if (FDb->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + chiave).toInt() > 0) {
        FDb->ExecuteDirect(QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET xcomFlMail = 1, xcomDataMail = ") +
                           data + chiave);
        return;
    }
    // An account or contact without its CRM row still records the opt-out: the row is created.
    FDb->ExecuteDirect(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (IdContoTp, IdConto, ") +
                       (contatto != 0 ? QStringLiteral("Progressivo") : QStringLiteral("IdDestinazione")) +
                       QStringLiteral(", xcomFlMail, xcomDataMail, xcomIdOperatore, xcomDataCre) VALUES (") +
                       QuotedStrN(Testo(riga, "IdContoTp")) + QStringLiteral(", ") +
                       QuotedStrN(Testo(riga, "IdConto")) + QStringLiteral(", ") + QString::number(contatto) +
                       QStringLiteral(", 1, ") + data + QStringLiteral(", ") + QString::number(IdOperatore) +
                       QStringLiteral(", ") + FDb->FormatDataSQL(DataLavoro) + QStringLiteral(")"));
}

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
                if (numero < 0 || !FModulo->SetProtocollo(FModulo->trsProgressivo(), 0, anno, numero, 0))
                    throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
                const double ora = OraCorrenteCRM();
                TDataSet *m = &movimento;
                m->Append();
                Campo(m, "Data")->SetAsDateTime(Par.Data);
                Campo(m, "Anno")->SetAsInteger(anno);
                Campo(m, "Numero")->SetAsInteger(numero);
                Campo(m, "IdContoTp")->SetAsString(Testo(Anteprima, "IdContoTp"));
                Campo(m, "IdConto")->SetAsString(Testo(Anteprima, "IdConto"));
                Campo(m, "IdDestinazione")->SetAsInteger(Intero(Anteprima, "IdDestinazione"));
                Campo(m, "IdContatto")->SetAsInteger(Intero(Anteprima, "Contatto"));
                Campo(m, "IdTipoAttivita")->SetAsString(Par.IdTipoAttivita);
                Campo(m, "IdTipologiaAtt")->SetAsInteger(Par.IdTipologiaAtt);
                Campo(m, "IdObiettivo")->SetAsInteger(Par.IdObiettivo);
                Campo(m, "Descrizione")->SetAsString(Par.Descrizione);
                Campo(m, "IdTipoEsito")->SetAsString(Par.IdTipoEsito);
                Campo(m, "IdTipoAttivitaSucc")->SetAsString(Par.IdTipoAttivitaSucc);
                Campo(m, "FlStato")->SetAsInteger(Par.FlStato);
                Campo(m, "Note")->SetAsString(Par.Note);
                Campo(m, "OraIni")->SetAsFloat(ora);
                Campo(m, "OraFin")->SetAsFloat(ora);
                Campo(m, "OraIns")->SetAsFloat(ora);
                Campo(m, "DataInizio")->SetAsDateTime(Par.Data);
                Campo(m, "DataFine")->SetAsDateTime(Par.Data);
                Campo(m, "IdOperatore")->SetAsInteger(IdOperatore);
                Campo(m, "FlOrigine")->SetAsInteger(2);
                Campo(m, "IdTestoChiusura")->SetAsString(testoChiusura);
                Campo(m, "FlTipoDestChiusura")->SetAsInteger(destChiusura);
                Campo(m, "FlTipoDestAttSucc")->SetAsInteger(destSucc);
                if (Par.FlStato == 1) {
                    Campo(m, "OraChiusura")->SetAsFloat(ora);
                    Campo(m, "DataChiusura")->SetAsDateTime(DataLavoro);
                }
                QSqlQuery agenti = FDb->Esegui(
                    QStringLiteral("SELECT IdAgente1, IdAgente2 FROM vXCOM_Anagrafiche WHERE IdContoTp = ") +
                    QuotedStrN(Testo(Anteprima, "IdContoTp")) + QStringLiteral(" AND IdConto = ") +
                    QuotedStrN(Testo(Anteprima, "IdConto")) + QStringLiteral(" ORDER BY IdDestinazione"));
                if (agenti.next()) {
                    Campo(m, "IdAgente1")->SetAsString(agenti.value(0).toString());
                    Campo(m, "IdAgente2")->SetAsString(agenti.value(1).toString());
                }
                agenti.finish();
                m->Post();
                const QVariant k = Campo(m, "KMovimenti")->AsVariant();

                bool qualcuno = false;
                if (Utenti && Utenti->Active())
                    for (Utenti->First(); !Utenti->Eof(); Utenti->Next()) {
                        if (Intero(Utenti, "Selez") != 1)
                            continue;
                        qualcuno = true;
                        utenti.Append();
                        Campo(&utenti, "KMovimenti")->SetAsVariant(k);
                        Campo(&utenti, "IdOperatore")->SetAsInteger(Intero(Utenti, "idOperatore"));
                        utenti.Post();
                    }
                if (!qualcuno) {
                    utenti.Append();
                    Campo(&utenti, "KMovimenti")->SetAsVariant(k);
                    Campo(&utenti, "IdOperatore")->SetAsInteger(IdOperatore);
                    utenti.Post();
                }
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
                    if (!FModulo->MOV_AttivitaSuccessiva(d))
                        throw EXError(QStringLiteral("Errore in generazione attivita successiva"));
                }
            }
            ++elaborate;
        }
        FDb->Commit();
    } catch (...) {
        for (TXClientTable *t : {&movimento, &successivo, &utenti})
            if (t->State() == dsInsert || t->State() == dsEdit)
                t->Cancel();
        if (FDb->InTransaction())
            FDb->Rollback();
        throw;
    }
    return elaborate;
}
