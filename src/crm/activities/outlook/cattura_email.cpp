#include "crm/activities/outlook/cattura_email.h"

#include "base/errori.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace
{

TSceltaAzioniEmail &Scelta()
{
    static TSceltaAzioniEmail s;
    return s;
}

TXlkTable *Lk(TDMIXCOM *m, const char *nome)
{
    TXlkTable *lk = m->Lookup(QLatin1String(nome));
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    if (!lk->Active())
        lk->Open();
    return lk;
}

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// Posts a new movement; a number another user took meanwhile sends it to the next one, inside the
// same transaction, up to 100 times.
void RegistraConNumeroLibero(TXClientTable *m, TXDatabase *db)
{
    QString ultimoErrore;
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        try {
            m->Post();
            return;
        } catch (const std::exception &e) {
            if (!db->IsDuplicateKeyError(e) || (m->State() != dsInsert && m->State() != dsEdit))
                throw;
            const auto *x = dynamic_cast<const EXError *>(&e);
            ultimoErrore = x ? x->Message() : QString::fromUtf8(e.what());
            TField *numero = m->FieldByName(QStringLiteral("Numero"));
            numero->SetAsInteger(numero->AsInteger() + 1);
        }
    }
    throw EXError(QStringLiteral("Errore in salvataggio movimento: ") + ultimoErrore);
}

} // namespace

void ImpostaSceltaAzioniEmail(TSceltaAzioniEmail scelta)
{
    Scelta() = std::move(scelta);
}

const TSceltaAzioniEmail &SceltaAzioniEmail()
{
    return Scelta();
}

TCatturaEmail::TCatturaEmail(TDMIXCOM *modulo, QObject *owner) : QObject(owner), FModulo(modulo)
{
    if (!FModulo || !FModulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    TXDatabase *db = FModulo->Database();
    FModulo->CollegaDataset();
    const auto tabella = [&](const char *nome, const char *tab) {
        auto *t = new TXClientTable(this);
        t->setObjectName(QLatin1String(nome));
        t->SetDBConnection(db);
        t->SetXTableName(QLatin1String(tab));
        t->SetXWhereVuoto(QStringLiteral("KMovimenti = -1"));
        return t;
    };
    TRSMovimento = tabella("TRSMovimento", "xcom_Movimenti");
    TRSMovimentiD = tabella("TRSMovimentiD", "xcom_MovimentiD");
    TRSAllegati = tabella("TRSAllegati", "xcom_MovimentiAll");
    ArchiviaFileStore = [this](const TXCOM_Allegati &a) { FModulo->All_AggiungiFile_FS(a); };
}

TXDatabase *TCatturaEmail::Database() const
{
    return FModulo->Database();
}

void TCatturaEmail::Annulla()
{
    for (TXClientTable *t : {TRSMovimento, TRSMovimentiD, TRSAllegati}) {
        try {
            AnnullaChiudiDataSet(*t);
        } catch (const std::exception &) {
            t->Close();
        }
    }
    if (Database()->InTransaction())
        Database()->Rollback();
}

qint64 TCatturaEmail::RegistraNuovaAttivita(const TMessaggioCatturato &msg, const TEsitoAzioniEmail &esito)
{
    TXlkTable *tipi = Lk(FModulo, "lkTipoAttivita");
    if (!tipi->Locate(QStringLiteral("IdTipoAttivita"), esito._IdTipoAttivita.trimmed(), {}))
        return 0;
    const int flAttivita = tipi->FieldByName(QStringLiteral("FlAttivita"))->AsInteger();
    if (flAttivita < 0 || flAttivita > 1)
        return 0;
    const int flStato = tipi->FieldByName(QStringLiteral("FlStato"))->AsInteger();

    // An outgoing kind (1) belongs to whom it was sent to, an incoming one (0) to the sender.
    QString contoTp = esito._IdContoTp, conto = esito._IdConto.trimmed();
    int contatto = esito._IdContatto;
    if (conto.isEmpty()) {
        contoTp.clear();
        const QString indirizzo = flAttivita == 1 ? msg.A : msg.Mittente;
        // Several recipients: the first is the one the activity is about.
        const QString primo = indirizzo.section(QLatin1Char(';'), 0, 0).trimmed();
        FModulo->TrovaAnagraficaDaMail(primo, contoTp, conto, contatto);
    }
    QString referente, agente1, agente2;
    if (!conto.isEmpty()) {
        TXlkTable *contatti = Lk(FModulo, "lkContatti");
        if (contatto != 0 && contatti->Locate(QStringLiteral("IdContoTp;IdConto;Progressivo"),
                                              QVariantList{contoTp, conto, contatto}, {}))
            referente = Testo(contatti, "RagioneSociale");
        TXlkTable *ana = Lk(FModulo, "lkAnagrafica");
        if (ana->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{contoTp, conto}, {})) {
            agente1 = Testo(ana, "IdAgente1");
            agente2 = Testo(ana, "IdAgente2");
        }
    }

    TXDatabase *db = Database();
    if (db->InTransaction())
        throw EXError(QStringLiteral("Un'altra registrazione è in corso: riprovare al termine"));
    ApriAggiornaDataSet(*TRSMovimento);
    ApriAggiornaDataSet(*TRSMovimentiD);
    ApriAggiornaDataSet(*TRSAllegati);
    QString fileCopiato;
    qint64 chiave = 0;
    try {
        db->StartTransaction();
        TXClientTable *m = TRSMovimento;
        const TDateTime data = esito._DataAttivita != 0 ? esito._DataAttivita : DataLavoroCRM();
        const int anno = QDateDaData(data).year();
        const double ora = OraCorrenteCRM();
        const auto scrivi = [m](const char *campo, const QVariant &v) {
            m->FieldByName(QLatin1String(campo))->SetAsVariant(v);
        };
        m->Append();
        for (const char *campo : {"Data", "DataInizio", "DataFine"})
            m->FieldByName(QLatin1String(campo))->SetAsDateTime(data);
        scrivi("Anno", anno);
        const int numero = FModulo->GetProtocollo(FModulo->trsProgressivo(), 0, anno);
        if (numero < 0)
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        scrivi("Numero", numero);
        scrivi("IdContoTp", contoTp);
        scrivi("IdConto", conto);
        scrivi("IdContatto", contatto);
        if (XCOM_Parametri().FlAbilitaDD)
            scrivi("IdDestinazione", esito._IdDestinazione);
        if (!referente.isEmpty())
            scrivi("Referente", referente);
        scrivi("IdTipoAttivita", esito._IdTipoAttivita.trimmed());
        scrivi("OraIni", ora);
        scrivi("OraFin", ora);
        scrivi("OraIns", ora);
        scrivi("IdOperatore", UtenteCorrente().Codice);
        scrivi("FlStato", flStato);
        scrivi("FlOrigine", 4);
        scrivi("Descrizione", msg.Oggetto);
        scrivi("IdAgente1", agente1);
        scrivi("IdAgente2", agente2);
        RegistraConNumeroLibero(m, db);
        if (!FModulo->SetProtocollo(FModulo->trsProgressivo(), 0, anno,
                                    m->FieldByName(QStringLiteral("Numero"))->AsInteger(), 0))
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        chiave = m->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();

        TRSMovimentiD->Append();
        TRSMovimentiD->FieldByName(QStringLiteral("KMovimenti"))->SetAsVariant(QVariant::fromValue(chiave));
        TRSMovimentiD->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
        TRSMovimentiD->Post();

        RegistraAllegato(msg, fileCopiato);
        db->Commit();
    } catch (...) {
        Annulla();
        if (!fileCopiato.isEmpty())
            QFile::remove(fileCopiato);
        throw;
    }
    if (XCOM_Parametri().FlTipoArchiviazione == 1)
        QFile::remove(msg.File);
    return chiave;
}

bool TCatturaEmail::AllegaAMovimento(const TMessaggioCatturato &msg, qint64 KMovimenti)
{
    if (KMovimenti <= 0)
        return false;
    TXDatabase *db = Database();
    if (db->InTransaction())
        throw EXError(QStringLiteral("Un'altra registrazione è in corso: riprovare al termine"));
    ApriAggiornaDataSet(*TRSMovimento);
    if (!TRSMovimento->Locate(QStringLiteral("KMovimenti"), QVariant::fromValue(KMovimenti), {}))
        return false;
    ApriAggiornaDataSet(*TRSAllegati);
    QString fileCopiato;
    try {
        db->StartTransaction();
        RegistraAllegato(msg, fileCopiato);
        db->Commit();
    } catch (...) {
        Annulla();
        if (!fileCopiato.isEmpty())
            QFile::remove(fileCopiato);
        throw;
    }
    if (XCOM_Parametri().FlTipoArchiviazione == 1)
        QFile::remove(msg.File);
    return true;
}

void TCatturaEmail::RegistraAllegato(const TMessaggioCatturato &msg, QString &fileCopiato)
{
    TXClientTable *m = TRSMovimento;
    const qint64 chiave = m->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
    const TDateTime data = m->FieldByName(QStringLiteral("Data"))->AsDateTime();
    TXCOM_Allegati conf;
    conf.InizializzaDati();
    switch (XCOM_Parametri().FlTipoArchiviazione) {
    case 0: {
        TRSAllegati->Append();
        TRSAllegati->FieldByName(QStringLiteral("KMovimenti"))->SetAsVariant(QVariant::fromValue(chiave));
        conf.TipoAllegato = 0;
        conf.NomeFile = msg.File;
        conf.Anno = QDateDaData(data).year();
        conf.IdContoTp = Testo(m, "IdContoTp");
        conf.IdConto = Testo(m, "IdConto");
        conf.DataRegistrazione = data;
        TRSAllegati->FieldByName(QStringLiteral("Descrizione"))->SetAsString(msg.Oggetto);
        const QString nome = FModulo->All_PreparaFile(conf);
        fileCopiato = FModulo->All_SettaCartella(conf) + nome;
        TRSAllegati->FieldByName(QStringLiteral("DsAllegato"))->SetAsString(nome);
        TRSAllegati->FieldByName(QStringLiteral("Data"))->SetAsDateTime(data);
        TRSAllegati->Post();
        break;
    }
    case 1:
        conf.Classe = QStringLiteral("xcom_movimenti");
        conf.Chiave = QString::number(chiave);
        conf.NomeFile = msg.File;
        conf.Descrizione = msg.Oggetto;
        conf.IdCategoria = XCOM_Parametri().IdCategoriaDaMail;
        conf.DataRegistrazione = data;
        // Last, so that a refusal of the store still undoes the rows.
        if (!QFileInfo::exists(msg.File))
            throw EXError(QStringLiteral("Allegato non valido"));
        ArchiviaFileStore(conf);
        break;
    default:
        break;
    }
}
