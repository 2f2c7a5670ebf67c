// The validation of an edited movement and its save in one transaction (members of
// TLogicaMovimentiAttivita).

#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/email_movimento.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_allegati.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "crm/activities/editor/campi_editor.h"

#include <cmath>
#include <utility>

namespace
{

using namespace CampiEditor;

double OraHHMMSalvataggio(TDateTime momento)
{
    const double frazione = momento - std::floor(momento);
    const int minuti = static_cast<int>(std::floor(frazione * 24 * 60 + 1e-6));
    return (minuti / 60) + (minuti % 60) / 100.0;
}

// A pending row is posted when changed, dropped otherwise.
void ConfermaRigaInSospeso(TDataSet *ds)
{
    if (!ds->Active() || !InModifica(ds))
        return;
    if (ds->Modified())
        ds->Post();
    else
        ds->Cancel();
}

bool HaSelezionati(TDataSet *ds)
{
    if (!ds->Active())
        return false;
    for (ds->First(); !ds->Eof(); ds->Next())
        if (Intero(ds, "Selez") == 1)
            return true;
    return false;
}

void ApplicaModifiche(TXClientDataSet *ds, const QString &errore)
{
    if (ds->Active() && ds->ChangeCount() > 0 && ds->ApplyUpdates(0) > 0)
        throw EXError(errore);
}

void SvuotaDataSet(TDataSet *ds)
{
    if (!ds->Active())
        return;
    ds->First();
    while (!ds->IsEmpty())
        ds->Delete();
}

} // namespace

// --- validation

bool TLogicaMovimentiAttivita::VerificaDati()
{
    TDataSet *m = tMain;
    try {
        const auto rifiuta = [](const char *testo) { throw EXError(QString::fromUtf8(testo)); };
        if (Intero(m, "Numero") == 0)
            rifiuta("Numero movimento non valido");
        if (Data(m, "Data") <= 0)
            rifiuta("Data movimento non valida");
        if (Reale(m, "OraIns") == 0)
            rifiuta("Ora inserimento movimento non valida");
        if (Intero(m, "IdOperatore") == 0)
            rifiuta("Codice operatore iniziale non valido");
        if (Data(m, "DataInizio") <= 0)
            rifiuta("Data inizio attività non valida");
        if (Testo(m, "IdTipoAttivita").isEmpty())
            rifiuta("Codice attività non assegnato !");
        const bool agenda = Intero(m, "_FlAgenda") == 1;
        if (agenda && Reale(m, "OraIni") == 0)
            rifiuta("Attenzione attività abilitata su agenda, manca ora inizio attività");
        if (TField *pratica = m->FindField(QStringLiteral("NumeroPra")))
            if (pratica->OnValidate)
                pratica->OnValidate(pratica);
        if (Intero(m, "_FlPratica") == 1 && Intero(m, "NumeroPra") == 0)
            rifiuta("E' richiesto un numero di pratica. ");
        if (Intero(m, "FlStato") == 1 && Intero(m, "IdOperatoreChi") == 0)
            Campo(m, "IdOperatoreChi")->SetAsInteger(UtenteCorrente().Codice);
        // 11: the inserting user, when a CRM user, is assigned when nobody is.
        if (!HaSelezionati(cdsUteRis) &&
            cdsUteRis->Locate(QStringLiteral("idOperatore;FlTipo"), QVariantList{Intero(m, "IdOperatore"), 0}, {})) {
            cdsUteRis->Edit();
            Campo(cdsUteRis, "Selez")->SetAsInteger(1);
            cdsUteRis->Post();
        }
        if (agenda) {
            // In the selection's order; every conflict asked about on its own.
            for (cdsUteRis->First(); !cdsUteRis->Eof(); cdsUteRis->Next()) {
                if (Intero(cdsUteRis, "Selez") != 1)
                    continue;
                if (!FModulo->ControlloDisponibilitaUtente(Intero(cdsUteRis, "idOperatore"),
                                                           static_cast<int>(Chiave(m)), Data(m, "DataInizio"),
                                                           Reale(m, "OraIni"), Reale(m, "OraFin")) &&
                    Ui().Domanda(QStringLiteral("Proseguo la registrazione ?"), TTipoMessaggio::Avviso, puSi | puNo,
                                 TRispostaUi::No) != TRispostaUi::Si)
                    throw EAbort(QString());
            }
        }
        if (Intero(m, "FlTipoDestAttSucc") == 2 && InModifica(m) && !Testo(m, "IdTipoAttivitaSucc").isEmpty() &&
            Chiave(m, "KMovimentiSucc") == 0 && !HaSelezionati(cdsUteRisSucc))
            rifiuta("Non è stato selezionato nessun utente/risorsa per l'attività successiva !");
        const QString tipo = Testo(m, "IdContoTp"), conto = Testo(m, "IdConto");
        // The module's checks answer without a word: the user is told here what is missing.
        if (tipo != QLatin1String("LE") && !FModulo->TestCodiceAnagrafica(tipo, conto, Intero(m, "IdDestinazione")))
            rifiuta("Anagrafica non trovata !");
        if (Intero(m, "IdContatto") != 0 && !FModulo->TestCodiceContatto(tipo, conto, Intero(m, "IdContatto")))
            rifiuta("Contatto non trovato !");
        if (TField *attivita = m->FindField(QStringLiteral("IdTipoAttivita")))
            if (attivita->OnValidate)
                attivita->OnValidate(attivita);
        if (m->State() == dsEdit)
            Campo(m, "DataUltMod")->SetAsDateTime(UtenteCorrente().Data);
        const int stato = Intero(m, "FlStato");
        if (stato == 1 || stato == 3) {
            if (Data(m, "DataChiusura") <= 0) {
                const double ora = OraHHMMSalvataggio(OrologioCRM());
                Campo(m, "DataChiusura")->SetAsDateTime(UtenteCorrente().Data);
                Campo(m, "OraChiusura")->SetAsFloat(ora);
                if (_DaTelemarketing) {
                    Campo(m, "DataFine")->SetAsDateTime(UtenteCorrente().Data);
                    Campo(m, "OraFin")->SetAsFloat(ora);
                }
            }
        } else {
            Campo(m, "DataChiusura")->Clear();
            Campo(m, "OraChiusura")->SetAsFloat(0);
        }
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
        return false;
    }
}

// --- save

void TLogicaMovimentiAttivita::MostraMovimentoSalvato(qint64 KMovimenti)
{
    if (tMain->Locate(QStringLiteral("KMovimenti"), KMovimenti, {}))
        return;
    // A search narrowed the rows: the new movement is let into them, under the user's restriction,
    // so the editor browses what was just saved and not the row the search left it on.
    TXFiltroDataSet &filtro = tMain->XFiltro();
    QString nuovo = QStringLiteral("KMovimenti = ") + QString::number(KMovimenti);
    const QString restrizione = FiltroUtente();
    if (!restrizione.isEmpty())
        nuovo = QLatin1Char('(') + restrizione + QStringLiteral(") AND ") + nuovo;
    if (!filtro.Where.trimmed().isEmpty())
        filtro.Where = QLatin1Char('(') + filtro.Where + QStringLiteral(") OR (") + nuovo + QLatin1Char(')');
    filtro.Active = true;
    tMain->Close();
    tMain->Open();
    if (!tMain->Locate(QStringLiteral("KMovimenti"), KMovimenti, {}))
        throw EXError(QStringLiteral("Movimento registrato non trovato fra quelli visualizzati"));
}

bool TLogicaMovimentiAttivita::SalvaTabelleCollegate(int Tipo, TDataSet * /*Movimento*/)
{
    try {
        if (Tipo == opCancellazione) {
            SvuotaDataSet(cdsDocumenti);
            SvuotaDataSet(cdsTrattative);
        }
        ApplicaModifiche(cdsDocumenti, QStringLiteral("Errore in salvataggio documenti kp7"));
        ApplicaModifiche(cdsTrattative, QStringLiteral("Errore in salvataggio trattative "));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TLogicaMovimentiAttivita::SalvaAltriDati(int, TDataSet *) { return true; }

qint64 TLogicaMovimentiAttivita::GeneraAttivitaSucc(TDataSet *Movimento)
{
    try {
        ApriAggiornaDataSet(*TRSMovPre);
        TXCOM_MovAttivitaSucc d;
        d.DSMold = Movimento;
        d.DSMnew = TRSMovPre;
        d.IdTesto = XCOM_Parametri().IdTesto;
        d.IdTipoEsito = Testo(Movimento, "IdTipoEsito");
        d.DSDold = Intero(Movimento, "FlTipoDestAttSucc") == 2 ? cdsUteRisSucc : cdsUteRis;
        d.DSDnew = TRSMovimentiD;
        d.flTipoDestinatariNew = Intero(Movimento, "FlTipoDestAttSucc");
        d.FlModDataOraSucc = XCOM_Parametri().FlDataOraSucc == 1;
        d.IdTipoAttivitaSucc = Testo(Movimento, "IdTipoAttivitaSucc");
        if (!FModulo->MOV_AttivitaSuccessiva(d))
            throw EXError(QStringLiteral("Errore in generazione attività successiva"));
        return Chiave(TRSMovPre);
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
        return -1;
    }
}

bool TLogicaMovimentiAttivita::SalvaMovimento()
{
    TXDatabase *db = Database();
    if (db->InTransaction())
        return false;
    FUltimoSeguito = 0;
    FNumeroAnnunciato = 0;
    const int tipo = TipoOperazione;

    // 1
    ConfermaRigaInSospeso(cdsDocumenti);
    ConfermaRigaInSospeso(cdsTrattative);
    // 2
    if (tipo != opCancellazione && !VerificaDati())
        return false;
    // 3
    const bool conferma =
        tipo == opCancellazione
            ? Ui().Domanda(QStringLiteral("Conferma cancellazione?"), TTipoMessaggio::Conferma, puSi | puNo,
                           TRispostaUi::No) == TRispostaUi::Si
            : Ui().Domanda(QStringLiteral("Conferma registrazione?"), TTipoMessaggio::Conferma, puSi | puNo,
                           TRispostaUi::Si) == TRispostaUi::Si;
    if (!conferma)
        return false;

    // The controls keep following the datasets: the table reopens under them after an insert.
    FInSalvataggio = true;
    // The main window's bar shows the save going on; it closes before anything is told, whatever
    // the outcome. The save is one transaction: it is not stopped halfway from the bar.
    bool barraAperta = true;
    Ui().ProgressoInizio(QStringLiteral("Registrazione movimento attività"), 4);
    const auto chiudiBarra = [&barraAperta] {
        if (std::exchange(barraAperta, false))
            Ui().ProgressoFine();
    };
    const qint64 k = Chiave(tMain);
    const bool fileStore = XCOM_Parametri().FlTipoArchiviazione == 1;
    bool mainScritto = false;
    bool esito = false;
    int numeroFinale = 0;
    bool annuncia = false;
    bool chiusoOra = false;
    try {
        // 5: what the save reads is read before the transaction begins (a server cannot begin one
        // while a reader still has rows to give).
        ApriAggiornaDataSet(*TRSMovimenti);
        ApriAggiornaDataSet(*TRSMovimentiD);
        ApriAggiornaDataSet(*TRSMovPre);
        int statoMemorizzato = -1;
        if (tipo == opModifica) {
            const QVariant v = db->ValoreSQL(QStringLiteral("SELECT FlStato FROM xcom_Movimenti WHERE KMovimenti = ") +
                                             QString::number(k));
            statoMemorizzato = v.isValid() && !v.isNull() ? v.toInt() : 0;
        }
        db->StartTransaction();
        Ui().ProgressoAvanza(1);
        // 6
        db->ExecuteDirect(QStringLiteral("DELETE FROM xcom_MovimentiD WHERE Kmovimenti = '") + QString::number(k) +
                          QStringLiteral("' "));
        if (tipo == opCancellazione) {
            // 7
            if (!SalvaTabelleCollegate(tipo, tMain))
                throw EXError(QStringLiteral("Errore in salvataggio tabelle collegate"));
            // The store's files cannot come back with a rollback: they go after the commit.
            if (!fileStore && Allegati && !Allegati->EliminaRecordAllegati())
                throw EXError(QStringLiteral("Errore in eliminazione allegati"));
            if (!FModulo->SetProtocollo(FModulo->trsProgressivo(), 0, Intero(tMain, "Anno"), Intero(tMain, "Numero"),
                                        1))
                throw EXError(QStringLiteral("Errore in ripristino protocolli documento!"));
            if (!SalvaAltriDati(tipo, tMain))
                throw EXError(QStringLiteral("Errore in eliminazione dati"));
            // A deleted follow-up leaves its predecessor free to propose another, and no link to nothing.
            db->ExecuteDirect(QStringLiteral("UPDATE xcom_Movimenti SET KMovimentiSucc = 0 WHERE KMovimentiSucc = ") +
                              QString::number(k));
            tMain->Delete();
        } else {
            TDataSet *movimento = tMain;
            if (tipo == opInserimento) {
                // 8: the number may have been taken meanwhile: the next one is tried, up to 100.
                TRSMovimenti->Append();
                for (TField *f : tMain->Fields()) {
                    if (f->FieldKind() != fkData)
                        continue;
                    TField *d = TRSMovimenti->FindField(f->FieldName());
                    if (d && d->DataType() != ftBytes && d->DataType() != ftVarBytes)
                        d->SetAsVariant(f->AsVariant());
                }
                QString ultimoErrore;
                int tentativo = 0;
                for (; tentativo < 100; ++tentativo) {
                    try {
                        TRSMovimenti->Post();
                        break;
                    } catch (const std::exception &e) {
                        // Only a number already used is worth another try.
                        if (!db->IsDuplicateKeyError(e))
                            throw EXError(QStringLiteral("Errore in salvataggio movimento: ") + Messaggio(e));
                        ultimoErrore = Messaggio(e);
                        if (!InModifica(TRSMovimenti))
                            throw;
                        Campo(TRSMovimenti, "Numero")->SetAsInteger(Intero(TRSMovimenti, "Numero") + 1);
                    }
                }
                if (tentativo == 100)
                    throw EXError(QStringLiteral("Errore in salvataggio movimento: ") + ultimoErrore);
                numeroFinale = Intero(TRSMovimenti, "Numero");
                annuncia = tentativo > 0;
                if (!FModulo->SetProtocollo(FModulo->trsProgressivo(), 0, Intero(TRSMovimenti, "Anno"), numeroFinale,
                                            0))
                    throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
                movimento = TRSMovimenti;
            }
            Ui().ProgressoAvanza(2);
            // 9
            const bool chiusura = Intero(movimento, "FlStato") == 1 &&
                                  (tipo == opInserimento || statoMemorizzato != 1);
            chiusoOra = chiusura;
            for (cdsUteRis->First(); !cdsUteRis->Eof(); cdsUteRis->Next()) {
                if (Intero(cdsUteRis, "Selez") != 1)
                    continue;
                TRSMovimentiD->Append();
                Campo(TRSMovimentiD, "KMovimenti")->SetAsVariant(QVariant::fromValue<qint64>(k));
                Campo(TRSMovimentiD, "IdOperatore")->SetAsInteger(Intero(cdsUteRis, "idOperatore"));
                Campo(TRSMovimentiD, "FlTipo")->SetAsInteger(Intero(cdsUteRis, "FlTipo"));
                TRSMovimentiD->Post();
            }
            if (!fileStore && Allegati && !Allegati->SalvataggioRecordAllegati())
                throw EXError(QStringLiteral("Errore in salvataggio tabella allegati"));
            if (!SalvaAltriDati(tipo, movimento))
                throw EXError(QStringLiteral("Errore in eliminazione dati"));
            if (tipo == opModifica) {
                if (tMain->Modified()) {
                    tMain->Post();
                    mainScritto = true;
                } else {
                    tMain->Cancel();
                }
            }
            if (!SalvaTabelleCollegate(tipo, movimento))
                throw EXError(QStringLiteral("Errore in salvataggio tabelle collegate"));
            Ui().ProgressoAvanza(3);
            if (chiusura && !Testo(movimento, "IdTipoAttivitaSucc").isEmpty() &&
                Chiave(movimento, "KMovimentiSucc") == 0) {
                FUltimoSeguito = GeneraAttivitaSucc(movimento);
                if (FUltimoSeguito < 1) {
                    FUltimoSeguito = 0;
                    throw EXError(QStringLiteral("Errore in creazione attività successiva !"));
                }
            }
        }
        // 10
        db->Commit();
        Ui().ProgressoAvanza(4);
        esito = true;
    } catch (const std::exception &e) {
        // 15
        for (TXClientTable *t : {TRSMovimenti, TRSMovimentiD, TRSMovPre})
            try {
                if (t->Active() && InModifica(t))
                    t->Cancel();
                t->Close();
            } catch (...) {
            }
        try {
            if (tipo == opCancellazione && InModifica(tMain))
                tMain->Cancel();
            if (db->InTransaction())
                db->Rollback();
            // A row posted inside the undone transaction shows what is stored again.
            if (mainScritto)
                tMain->Refresh();
        } catch (...) {
        }
        FUltimoSeguito = 0;
        chiudiBarra();
        if (!dynamic_cast<const EAbort *>(&e))
            MostraAvviso(Messaggio(e));
    }

    if (esito) {
        try {
            // 11
            if (tipo == opInserimento) {
                tMain->Cancel();
                tMain->Refresh();
                MostraMovimentoSalvato(k);
            }
            chiudiBarra();
            if (annuncia) {
                FNumeroAnnunciato = numeroFinale;
                MostraInformazione(QStringLiteral("Il numero assegnato a questo documento e': ") +
                                   QString::number(numeroFinale));
            }
            if (tipo == opCancellazione && fileStore && Allegati && !Allegati->EliminaRecordAllegati())
                MostraAvviso(QStringLiteral("Errore in eliminazione allegati"));
        } catch (const std::exception &e) {
            chiudiBarra();
            MostraAvviso(Messaggio(e));
        }
    }
    chiudiBarra();
    FInSalvataggio = false;
    if (!esito)
        return false;
    // 12, 13: on the saved movement, whatever row the editor ended on.
    EmailDopoSalvataggio(*this, tipo, chiusoOra, k);
    // 16
    try {
        if (!fileStore && Allegati)
            Allegati->SettaBottoni();
        DopoScroll();
        if (FUltimoSeguito > 0 && XCOM_Parametri().FlPropAttSucc == 1) {
            const qint64 seguito = FUltimoSeguito;
            RilasciaMovimento();
            if (InitForm(seguito))
                Modifica();
        } else if (Sfogliando() && (_DaTelemarketing || _DaAnagrafica) && OnChiudi) {
            OnChiudi();
        }
    } catch (const std::exception &e) {
        MostraAvviso(Messaggio(e));
    }
    return true;
}
