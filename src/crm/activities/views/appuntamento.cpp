#include "crm/activities/views/appuntamento.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/ore_crm.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

namespace
{

TInvioEmailAppuntamento &Invio()
{
    static TInvioEmailAppuntamento i;
    return i;
}

TXlkTable *LkAppuntamento(TDMIXCOM *m, const char *nome)
{
    TXlkTable *lk = m->Lookup(QLatin1String(nome));
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    if (!lk->Active())
        lk->Open();
    return lk;
}

QString TestoAppuntamento(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// A lookup's description of a code; empty when not found or on any error.
QString Descrizione(TDMIXCOM *m, const char *lookup, const QString &campi, const QVariant &valori,
                    const char *campoDs)
{
    try {
        TXlkTable *lk = LkAppuntamento(m, lookup);
        return lk->Locate(campi, valori, {}) ? TestoAppuntamento(lk, campoDs) : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace

void ImpostaInvioEmailAppuntamento(TInvioEmailAppuntamento invio)
{
    Invio() = std::move(invio);
}

const TInvioEmailAppuntamento &InvioEmailAppuntamento()
{
    return Invio();
}

TLogicaAppuntamento::TLogicaAppuntamento(TDMIXCOM *modulo, QObject *owner) : QObject(owner), FModulo(modulo)
{
    if (!FModulo || !FModulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    TXDatabase *db = FModulo->Database();
    FModulo->CollegaDataset();
    tXcom0020d = new TXMemTable(this);
    tXcom0020d->setObjectName(QStringLiteral("tXcom0020d"));
    tXcom0020d->SetTableName(QStringLiteral("xcom0020d"));
    tXcom0020d->SetDatabase(db);
    const auto tabella = [&](const char *nome, const char *tab, const char *vuoto) {
        auto *t = new TXClientTable(this);
        t->setObjectName(QLatin1String(nome));
        t->SetDBConnection(db);
        t->SetXTableName(QLatin1String(tab));
        t->SetXWhereVuoto(QLatin1String(vuoto));
        return t;
    };
    TRSMovimento = tabella("TRSMovimento", "xcom_Movimenti", "KMovimenti = -1");
    TRSMovimentiD = tabella("TRSMovimentiD", "xcom_MovimentiD", "Kmovimenti = -1");
    tXcom0020d->Open();
    FormatoOreHHMM(tXcom0020d);
    CollegaRegole();
}

TXDatabase *TLogicaAppuntamento::Database() const
{
    return FModulo->Database();
}

TField *TLogicaAppuntamento::F(const char *nome) const
{
    return tXcom0020d->FieldByName(QLatin1String(nome));
}

QStringList TLogicaAppuntamento::TipiConto(const QStringList &tipi, bool agente, int versioneKP7)
{
    return TipiContoToDo(tipi, agente, false, versioneKP7);
}

QString TLogicaAppuntamento::CondizioneRicercaConto(const QString &IdContoTp, const QString &filtroAgenti)
{
    QString w =
        QStringLiteral(" IdDestinazione = 0 AND  IdContoTp = ") + QuotedStr(IdContoTp) + QLatin1Char(' ');
    if (!filtroAgenti.trimmed().isEmpty())
        w += QStringLiteral(" AND ") + filtroAgenti;
    return w;
}

QString TLogicaAppuntamento::CondizioneRicercaContatto(const QString &IdContoTp, const QString &IdConto)
{
    return QStringLiteral(" IdContoTp = ") + QuotedStr(IdContoTp) + QStringLiteral(" AND IdConto = ") +
           QuotedStr(IdConto) + QLatin1Char(' ');
}

void TLogicaAppuntamento::CollegaRegole()
{
    F("IdContoTp")->OnChange = [this](TField *) {
        if (!F("IdConto")->AsString().trimmed().isEmpty()) {
            F("IdConto")->Clear();
            F("IdContatto")->SetAsInteger(0);
        }
    };
    F("IdConto")->OnValidate = [this](TField *f) {
        const QString conto = f->AsString().trimmed();
        if (conto.isEmpty())
            return;
        TXlkTable *ana = LkAppuntamento(FModulo, "lkAnagrafica");
        if (!ana->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                         QVariantList{F("IdContoTp")->AsString(), conto, F("IdDestinazione")->AsInteger()},
                         {}))
            throw EXError(QStringLiteral("Anagrafica non trovata"));
        const int tipoUtente = XCOM_Parametri().TipoUtente;
        if (tipoUtente != 0 &&
            !FModulo->Age_ControlloAgeGruCli(TestoAppuntamento(ana, "IdAgente1"), TestoAppuntamento(ana, "IdAgente2"), tipoUtente))
            throw EXError(QStringLiteral("Attenzione, agente non abilitato per l'anagrafica selezionata"));
    };
    F("IdContatto")->OnValidate = [this](TField *f) {
        if (f->AsInteger() != 0 && !FModulo->TestCodiceContatto(F("IdContoTp")->AsString(),
                                                                F("IdConto")->AsString(), f->AsInteger()))
            Abort();
    };
    F("IdOperatore2")->OnValidate = [this](TField *f) {
        if (f->AsInteger() != 0 &&
            !LkAppuntamento(FModulo, "lkUtenti")->Locate(QStringLiteral("IdOperatore"), f->AsInteger(), {}))
            throw EXError(QStringLiteral(
                "Codice operatore non valido o non configurato in gestione contatti e attività !"));
    };
    F("IdGruppo")->OnValidate = [this](TField *f) {
        const QString gruppo = f->AsString().trimmed();
        if (!gruppo.isEmpty() && F("IdOperatore2")->AsInteger() == 0 &&
            !LkAppuntamento(FModulo, "lkGruppiUtenti")->Locate(QStringLiteral("IdGruppo"), gruppo, {}))
            throw EXError(QStringLiteral("Codice gruppo utenti non valido !"));
    };
    F("IdTipoAttivita")->OnValidate = [this](TField *f) {
        TXlkTable *tipi = LkAppuntamento(FModulo, "lkTipoAttivita");
        if (!tipi->Locate(QStringLiteral("IdTipoAttivita"), f->AsString().trimmed(), {}))
            throw EXError(QStringLiteral("Codice attività non valido !"));
    };
    F("IdTipoAttivita")->OnChange = [this](TField *f) {
        TXlkTable *tipi = LkAppuntamento(FModulo, "lkTipoAttivita");
        if (!tipi->Locate(QStringLiteral("IdTipoAttivita"), f->AsString().trimmed(), {}))
            return;
        F("FlStato")->SetAsInteger(tipi->FieldByName(QStringLiteral("FlStato"))->AsInteger());
        const QString testo = TestoAppuntamento(tipi, "IdTesto");
        F("IdTesto")->SetAsString(testo.isEmpty() ? XCOM_Parametri().IdTesto : testo);
        FDurataTipo = tipi->FieldByName(QStringLiteral("DurataMinima"))->AsFloat();
        CalcolaFine();
    };
    const auto ora = [](TField *f) {
        // The check tells the user why; the refused time is then only left behind.
        if (!ControlloValiditaOra(f->AsFloat()))
            Abort();
    };
    F("OraIni")->OnValidate = ora;
    F("OraFin")->OnValidate = ora;
    F("OraIni")->OnChange = [this](TField *) {
        if (FInInit || F("OraFin")->AsFloat() == 0)
            return;
        if (Ui().Domanda(QStringLiteral("Ricalcolo nuova data/ora finale ?"), TTipoMessaggio::Informazione,
                         puSi | puNo, TRispostaUi::No) == TRispostaUi::Si)
            CalcolaFine();
    };
}

void TLogicaAppuntamento::CalcolaFine()
{
    TXCOM_DataOra periodo;
    periodo.OraInizio = F("OraIni")->AsFloat();
    periodo.OraFine = F("OraFin")->AsFloat();
    periodo.DataInizio = F("DataInizio")->AsDateTime();
    periodo.Durata = FDurataTipo;
    IncrementaDataOraFine(periodo, XCOM_Parametri().DurataMinima);
    F("OraFin")->SetAsFloat(periodo.OraFine);
    F("DataFine")->SetAsDateTime(periodo.DataFine);
    FOraFineCalcolata = periodo.OraFine;
    FDataFineCalcolata = periodo.DataFine;
}

void TLogicaAppuntamento::InitForm(const QString &IdContoTp, const QString &IdConto)
{
    FInInit = true;
    try {
        F("DataInizio")->SetAsDateTime(DataLavoroCRM());
        F("IdOperatore")->SetAsInteger(UtenteCorrente().Codice);
        F("IdContoTp")->SetAsString(IdContoTp);
        F("IdConto")->SetAsString(IdConto);
        F("OraIni")->SetAsFloat(OraCorrenteCRM());
        F("IdTipoAttivita")->SetAsString(XCOM_Parametri().IdTipoAttApt);
    } catch (...) {
        FInInit = false;
        throw;
    }
    FInInit = false;
}

QString TLogicaAppuntamento::DsAttivita()
{
    return Descrizione(FModulo, "lkTipoAttivita", QStringLiteral("IdTipoAttivita"),
                       F("IdTipoAttivita")->AsString().trimmed(), "DsTipoAttivita");
}

QString TLogicaAppuntamento::DsGruppo()
{
    const QString g = F("IdGruppo")->AsString().trimmed();
    return g.isEmpty() ? QString()
                       : Descrizione(FModulo, "lkGruppiUtenti", QStringLiteral("IdGruppo"), g, "DsGruppo");
}

QString TLogicaAppuntamento::DsUtente2()
{
    const int u = F("IdOperatore2")->AsInteger();
    return u == 0 ? QString()
                  : Descrizione(FModulo, "lkUtenti", QStringLiteral("IdOperatore"), u, "DsOperatore");
}

QString TLogicaAppuntamento::DsNome()
{
    const QString conto = F("IdConto")->AsString().trimmed();
    if (conto.isEmpty())
        return QString();
    return Descrizione(FModulo, "lkAnagrafica", QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                       QVariantList{F("IdContoTp")->AsString(), conto, F("IdDestinazione")->AsInteger()},
                       "RagioneSociale");
}

QString TLogicaAppuntamento::DsContatto()
{
    const int c = F("IdContatto")->AsInteger();
    if (c == 0)
        return QString();
    return Descrizione(FModulo, "lkContatti", QStringLiteral("IdContoTp;IdConto;Progressivo"),
                       QVariantList{F("IdContoTp")->AsString(), F("IdConto")->AsString(), c},
                       "RagioneSociale");
}

bool TLogicaAppuntamento::Registra()
{
    // 1: the group wins over the single user; nobody chosen means the creator's own appointment.
    if (F("IdOperatore2")->AsInteger() != 0 && !F("IdGruppo")->AsString().trimmed().isEmpty())
        F("IdOperatore2")->SetAsInteger(0);
    else if (F("IdOperatore2")->AsInteger() == 0 && F("IdGruppo")->AsString().trimmed().isEmpty())
        F("IdOperatore2")->SetAsInteger(F("IdOperatore")->AsInteger());
    // 2
    TXlkTable *ana = LkAppuntamento(FModulo, "lkAnagrafica");
    if (F("IdConto")->AsString().trimmed().isEmpty() ||
        !ana->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                     QVariantList{F("IdContoTp")->AsString(), F("IdConto")->AsString().trimmed(),
                                  F("IdDestinazione")->AsInteger()},
                     {}))
        throw EXError(QStringLiteral("Anagrafica non trovata"));
    const QString agente1 = TestoAppuntamento(ana, "IdAgente1"), agente2 = TestoAppuntamento(ana, "IdAgente2");
    // 3
    if (static_cast<int>(std::trunc(F("OraIni")->AsFloat())) == 0)
        throw EXError(QStringLiteral("Indicare ora inizio"));
    if (F("DataInizio")->IsNull() || F("DataInizio")->AsDateTime() == 0)
        throw EXError(QStringLiteral("Data inizio attività non valida"));
    if (F("IdTipoAttivita")->AsString().trimmed().isEmpty())
        throw EXError(QStringLiteral("Codice attività non assegnato !"));
    // 4
    const TDateTime inizio = F("DataInizio")->AsDateTime();
    F("DataFine")->SetAsDateTime(inizio);
    if (F("OraFin")->AsFloat() == 0) {
        TXlkTable *tipi = LkAppuntamento(FModulo, "lkTipoAttivita");
        if (tipi->Locate(QStringLiteral("IdTipoAttivita"), F("IdTipoAttivita")->AsString().trimmed(), {}))
            FDurataTipo = tipi->FieldByName(QStringLiteral("DurataMinima"))->AsFloat();
        CalcolaFine();
    } else if (F("OraFin")->AsFloat() < F("OraIni")->AsFloat()) {
        // The duration carried the end past midnight: the appointment ends the next day. An
        // earlier end typed on the same day would make the slot negative in the agenda.
        const bool oltreMezzanotte = F("OraFin")->AsFloat() == FOraFineCalcolata &&
                                     std::floor(FDataFineCalcolata) == std::floor(inizio) + 1;
        if (!oltreMezzanotte)
            throw EXError(QStringLiteral("L'ora fine non può precedere l'ora inizio"));
        F("DataFine")->SetAsDateTime(FDataFineCalcolata);
    }
    // 5
    TXDatabase *db = Database();
    if (db->InTransaction())
        return false;
    // 6
    if (Ui().Domanda(QStringLiteral("Confermi registrazione appuntamento ?"), TTipoMessaggio::Conferma,
                     puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
        return false;

    FKMovimenti = 0;
    try {
        // 7: what the save reads is read before the transaction begins.
        ApriAggiornaDataSet(*TRSMovimento);
        ApriAggiornaDataSet(*TRSMovimentiD);
        QList<int> membri;
        const QString gruppo = F("IdGruppo")->AsString().trimmed();
        if (!gruppo.isEmpty()) {
            QSqlQuery q = db->Esegui(QStringLiteral("SELECT IdOperatore FROM xcom_AssGruUte WHERE ") +
                                     CondizioneMembriGruppo(gruppo));
            while (q.next())
                membri << q.value(0).toInt();
            // A group emptied since it was chosen would leave the appointment to nobody.
            if (membri.isEmpty())
                throw EXError(QStringLiteral("Il gruppo utenti ") + gruppo +
                              QStringLiteral(" non ha utenti associati !"));
        }
        db->StartTransaction();
        // 8, 9
        TXClientTable *m = TRSMovimento;
        const TDateTime oggi = DataLavoroCRM();
        const int anno = QDateDaData(oggi).year();
        m->Append();
        const auto scrivi = [m](const char *campo, const QVariant &v) {
            m->FieldByName(QLatin1String(campo))->SetAsVariant(v);
        };
        m->FieldByName(QStringLiteral("Data"))->SetAsDateTime(oggi);
        scrivi("Anno", anno);
        const int numero = FModulo->GetProtocollo(FModulo->trsProgressivo(), 0, anno);
        if (numero < 0)
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        scrivi("Numero", numero);
        for (const char *campo :
             {"IdContoTp", "IdConto", "IdDestinazione", "IdTipoAttivita", "OraIni", "OraFin", "Descrizione",
              "IdOperatore", "IdGruppo", "IdContatto", "IdTesto", "FlStato"})
            scrivi(campo, F(campo)->AsVariant());
        for (const char *campo : {"DataInizio", "DataFine"})
            m->FieldByName(QLatin1String(campo))->SetAsDateTime(F(campo)->AsDateTime());
        scrivi("OraIns", OraCorrenteCRM());
        scrivi("Note", Note);
        scrivi("IdAgente1", agente1);
        scrivi("IdAgente2", agente2);
        if (F("FlStato")->AsInteger() == 1) {
            scrivi("OraChiusura", OraCorrenteCRM());
            m->FieldByName(QStringLiteral("DataChiusura"))->SetAsDateTime(oggi);
        }
        // A number taken meanwhile by another user: the next one is tried, inside the same
        // transaction, up to 100 times.
        QString ultimoErrore;
        int tentativo = 0;
        for (; tentativo < 100; ++tentativo) {
            try {
                m->Post();
                break;
            } catch (const std::exception &e) {
                if (!db->IsDuplicateKeyError(e) || (m->State() != dsInsert && m->State() != dsEdit))
                    throw;
                ultimoErrore = TestoEccezione(e);
                m->FieldByName(QStringLiteral("Numero"))
                    ->SetAsInteger(m->FieldByName(QStringLiteral("Numero"))->AsInteger() + 1);
            }
        }
        if (tentativo == 100)
            throw EXError(QStringLiteral("Errore in salvataggio movimento: ") + ultimoErrore);
        if (!FModulo->SetProtocollo(FModulo->trsProgressivo(), 0, anno,
                                    m->FieldByName(QStringLiteral("Numero"))->AsInteger(), 0))
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        const qint64 chiave = m->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
        // 10
        if (gruppo.isEmpty())
            membri = {F("IdOperatore2")->AsInteger()};
        for (int utente : membri) {
            TRSMovimentiD->Append();
            TRSMovimentiD->FieldByName(QStringLiteral("KMovimenti"))
                ->SetAsVariant(QVariant::fromValue(chiave));
            TRSMovimentiD->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(utente);
            TRSMovimentiD->FieldByName(QStringLiteral("FlTipo"))->SetAsInteger(0);
            TRSMovimentiD->Post();
        }
        // 11
        db->Commit();
        FKMovimenti = chiave;
        // 12
        if (XCOM_Parametri().FlEmailInterna == 0 && Invio() &&
            Ui().Domanda(QStringLiteral("Confermi invio email interna a destinatari ?"),
                         TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) == TRispostaUi::Si)
            Invio()(chiave, F("IdOperatore")->AsInteger());
    } catch (const std::exception &e) {
        // 13
        MostraInformazione(TestoEccezione(e));
    }
    if (db->InTransaction()) {
        for (TXClientTable *t : {TRSMovimento, TRSMovimentiD}) {
            try {
                AnnullaChiudiDataSet(*t);
            } catch (const std::exception &) {
                t->Close();
            }
        }
        db->Rollback();
        FKMovimenti = 0;
        return false;
    }
    return FKMovimenti != 0;
}
